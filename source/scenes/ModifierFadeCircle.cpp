/*
 * Drives the map's day circle as a blocking modifier that counts the time it has run. The sequence
 * is a pause, then an optional fade out over m_iFade, then one day change, then a fade in over the
 * same time. It ends with the circle fully opaque. All changes go through SceneMap: its day circle
 * sprite, its day, and its animation state.
 */
#include "source/scenes/ModifierFadeCircle.h"

#include <algorithm>

#include "engine/io/BasicProperties.h"
#include "engine/sprite/Sprite.h"
#include "source/scenes/SceneMap.h"

const ZQ2::RTTI* const ModifierFadeCircle::rttis[] = {&ZQ2::Modifier::rtti, nullptr};
const ZQ2::RTTI ModifierFadeCircle::rtti("ModifierFadeCircle", ModifierFadeCircle::rttis);

ModifierFadeCircle::ModifierFadeCircle(SceneMap* map, int day, bool fadeIn)
    : m_pMap(map), m_iDay(day), m_bFadeOut(fadeIn) {
    m_nOptions |= OPTION_BLOCKING;
    m_iDelay = std::max(0, ZQ2::BasicProperties::GetInteger("TIME_MAP_CIRCLE_FADE_DELAY"));
    // The fade time is at least 1, so the divisions in Tick never divide by zero.
    m_iFade = std::max(1, ZQ2::BasicProperties::GetInteger("TIME_MAP_CIRCLE_FADE"));
}

void ModifierFadeCircle::SetCircleAlpha(int alpha) {
    ZQ2::Sprite* circle = m_pMap ? m_pMap->GetDayCircle() : nullptr;
    if (circle)
        circle->SetAlpha(std::clamp(alpha, 0, 255));
}

void ModifierFadeCircle::ChangeDay() {
    m_bChanged = true;
    if (!m_pMap)
        return;
    if (m_iDay < 1)
        m_pMap->SetDayToLastPlayableDay();
    else
        m_pMap->CircleDay(m_iDay);
    m_pMap->SetAnimState(SceneMap::STATE_CIRCLE);
    m_pMap->OnStateChange();
    SetCircleAlpha(0);
}

void ModifierFadeCircle::Tick(int elapsedMs) {
    m_iElapsed += elapsedMs;
    // Example: delay 500, fade 1000, with the fade out on. Time 500 to 1500 fades out, and at 1000
    // the alpha is 255-127=128. The day changes at 1500, and the circle fades in until 2500.
    const int outEnd = m_iDelay + (m_bFadeOut ? m_iFade : 0);
    if (m_iElapsed < m_iDelay)
        return;
    if (m_iElapsed < outEnd) {
        SetCircleAlpha(255 - 255 * (m_iElapsed - m_iDelay) / m_iFade);
        return;
    }
    // The day changes only once, even though every later tick passes this point.
    if (!m_bChanged)
        ChangeDay();
    const int inTime = m_iElapsed - outEnd;
    if (inTime < m_iFade) {
        SetCircleAlpha(255 * inTime / m_iFade);
        return;
    }
    SetCircleAlpha(255);
    EndModifier();
}
