/*
 * Keeps two glow sprites behind the trophy cross-fading. They are built on the first tick at the
 * trophy's end position. Each tick sets the current glow's alpha from the countdown and gives the
 * other glow the complement. When the countdown runs out, the index moves to the other glow. The
 * destructor marks both glows obsolete.
 */
#include "source/scenes/ModifierGodRays.h"

#include <cstdio>

#include "engine/sprite/GameTree.h"
#include "engine/sprite/Sprite.h"
#include "source/scenes/LevelEffects.h"

namespace {

constexpr int kOpaque = 255;

}  // namespace

const ZQ2::RTTI* const ModifierGodRays::rttis[] = {&ZQ2::Modifier::rtti, nullptr};
const ZQ2::RTTI ModifierGodRays::rtti("ModifierGodRays", ModifierGodRays::rttis);

ModifierGodRays::ModifierGodRays(int intervalMs, ZQ2::Sprite* sprite)
    : m_iInterval(intervalMs), m_iCountdown(intervalMs), m_spBefore(sprite) {
    m_nOptions |= OPTION_BLOCKING;
}

ModifierGodRays::~ModifierGodRays() {
    for (auto& glow : m_aspGlows) {
        if (!glow)
            continue;
        glow->SetObsolete(true);
        glow = nullptr;
    }
}

void ModifierGodRays::BuildGlows() {
    // The trophy comes to rest there; the glows stand behind its centre.
    const auto x = static_cast<float>(LevelEffects::ReadInteger("TROPHY_END_X"));
    const auto y = static_cast<float>(LevelEffects::ReadInteger("TROPHY_END_Y"));
    for (int k = 0; k < GLOW_COUNT; ++k) {
        char name[32];
        // The names are numbered from 01, so k=0 loads GODRAYS_GLOW01.
        std::snprintf(name, sizeof name, "GODRAYS_GLOW%02d", k + 1);
        m_aspGlows[k] = new ZQ2::Sprite(x, y, LevelEffects::FindImage(name, "delvor"));
        m_aspGlows[k]->SetAnchorPoint(ZQ2::ANCHOR_CENTER);
        // The glows are linked only when the trophy is already in a tree. Otherwise they are built
        // but not linked.
        if (m_spBefore && m_spBefore->GetParent())
            ZQ2::GameTree::LinkNodeBefore(m_spBefore.Get(), m_aspGlows[k].Get());
    }
    SetAlphas(kOpaque);
}

void ModifierGodRays::SetAlphas(int shown) {
    for (int k = 0; k < GLOW_COUNT; ++k)
        if (m_aspGlows[k])
            m_aspGlows[k]->SetAlpha(k == m_iIndex ? shown : kOpaque - shown);
}

void ModifierGodRays::StartGodRays() { SetAlphas(kOpaque); }

void ModifierGodRays::Tick(int elapsedMs) {
    if (!m_aspGlows[0])
        BuildGlows();
    m_iCountdown -= elapsedMs;
    if (m_iCountdown > 0 && m_iInterval > 0) {
        // The product is taken in long long so countdown*255 cannot overflow. Example: interval
        // 400 and countdown 100 give 63 for the current glow and 192 for the other.
        SetAlphas(static_cast<int>(static_cast<long long>(m_iCountdown) * kOpaque / m_iInterval));
        return;
    }
    // The countdown is reset, not added to, so leftover time is dropped. The new current glow was
    // just at about 255, so the switch does not flicker. An interval of 0 or less switches on
    // every tick.
    m_iCountdown = m_iInterval;
    m_iIndex = (m_iIndex + 1) % GLOW_COUNT;
    SetAlphas(kOpaque);
}
