/*
 * Steps the globe frame by frame from one country's globe frame toward another's. It plays a start
 * sound on the first tick and a stop sound at the end. When the frame passes the end frame, it
 * writes the country reached into DelvorMain's current and previous country and clears both days.
 */
#include "source/scenes/ModifierGlobeRotate.h"

#include <algorithm>

#include "engine/io/BasicProperties.h"
#include "source/main/DelvorMain.h"
#include "source/scenes/SceneMap.h"
#include "source/utils/Utils.h"

const ZQ2::RTTI* const ModifierGlobeRotate::rttis[] = {&ZQ2::Modifier::rtti, nullptr};
const ZQ2::RTTI ModifierGlobeRotate::rtti("ModifierGlobeRotate", ModifierGlobeRotate::rttis);

namespace {

// Keeps the index into GLOBE_FRAMES between 0 and COUNTRY_COUNT.
int ClampCountry(int country) { return std::clamp(country, 0, SceneMap::COUNTRY_COUNT); }

}  // namespace

ModifierGlobeRotate::ModifierGlobeRotate(SceneMap* map, bool forward, int from, int to)
    : m_pMap(map), m_bForward(forward) {
    m_nOptions |= OPTION_BLOCKING;
    if (from < 0)
        from = DelvorMain::m_nPrevCountry >= 0 ? DelvorMain::m_nPrevCountry : DelvorMain::m_nCurCountry;
    if (to < 0)
        to = DelvorMain::m_nCurCountry;
    m_iFromCountry = ClampCountry(from);
    m_iFrame = SceneMap::GLOBE_FRAMES[m_iFromCountry];
    m_iEnd = SceneMap::GLOBE_FRAMES[ClampCountry(to)];
    m_iFrameTime = std::max(1, ZQ2::BasicProperties::GetInteger("MAP_GLOBE_SPIN_FRAMERATE"));
    m_iCountdown = m_iFrameTime;
    if (m_pMap)
        m_pMap->ShowGlobeFrame(m_iFrame);
}

void ModifierGlobeRotate::Tick(int elapsedMs) {
    if (!m_bStarted) {
        m_bStarted = true;
        // The sound plays on the first tick rather than in the constructor, so it starts when the
        // modifier actually runs.
        Utils::PlaySound("SOUND_MAP_GLOBE_ROTATE", "scenemap");
    }
    m_iCountdown -= elapsedMs;
    // At most one frame is stepped per tick. The leftover is carried: frame time 40 and a tick of
    // 50 leave -10, then +40 gives 30.
    if (m_iCountdown >= 1)
        return;
    m_iFrame += m_bForward ? 1 : -1;
    // The end frame itself is shown; only the step beyond it ends the turn. Example: forward from
    // 10 to 12 shows 11 and 12, then 13 ends the turn without being shown.
    const bool passed = m_bForward ? m_iFrame > m_iEnd : m_iFrame < m_iEnd;
    if (!passed) {
        m_iCountdown += m_iFrameTime;
        if (m_pMap)
            m_pMap->ShowGlobeFrame(m_iFrame);
        return;
    }
    // The country reached is the one turned from, one on: counting from the
    // previous country would go astray when there is none.
    const int reached = std::clamp(m_iFromCountry + (m_bForward ? 1 : -1), 1, SceneMap::COUNTRY_COUNT);
    DelvorMain::m_nPrevCountry = reached;
    DelvorMain::m_nCurCountry = reached;
    // Both days are reset to -1, so the new country starts without a chosen day.
    DelvorMain::m_nPrevDay = -1;
    DelvorMain::m_nCurDay = -1;
    Utils::PlaySound("SOUND_MAP_GLOBE_STOP", "scenemap");
    EndModifier();
}
