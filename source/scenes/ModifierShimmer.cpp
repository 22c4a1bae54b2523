/*
 * Cycles a sprite through numbered shimmer images on a timed countdown. Before each step it checks
 * the current level's state. Once there is no level, or its state is neither holes finished nor
 * trophy, the shimmer releases the sprite and ends.
 */
#include "source/scenes/ModifierShimmer.h"

#include <string>

#include "engine/sprite/Sprite.h"
#include "source/scenes/LevelEffects.h"
#include "source/scenes/SceneGame.h"

const ZQ2::RTTI* const ModifierShimmer::rttis[] = {&ZQ2::Modifier::rtti, nullptr};
const ZQ2::RTTI ModifierShimmer::rtti("ModifierShimmer", ModifierShimmer::rttis);

ModifierShimmer::ModifierShimmer(int intervalMs, ZQ2::Sprite* sprite)
    : m_iInterval(intervalMs), m_iCountdown(intervalMs), m_spSprite(sprite) {
    m_nOptions |= OPTION_BLOCKING;
}

ModifierShimmer::~ModifierShimmer() = default;

void ModifierShimmer::Tick(int elapsedMs) {
    m_iCountdown -= elapsedMs;
    // Nothing happens until the countdown has run out.
    if (m_iCountdown > 0)
        return;
    if (AdvanceFrame())
        return;
    m_spSprite = nullptr;
    EndModifier();
}

bool ModifierShimmer::AdvanceFrame() {
    SceneGame* level = SceneGame::GetCurrentLevel();
    if (!level)
        return false;
    const int state = level->GetGameState();
    if (state != SceneGame::STATE_HOLES_FINISHED && state != SceneGame::STATE_TROPHY)
        return false;
    // Adding the interval keeps any overshoot, so the pace stays steady.
    m_iCountdown += m_iInterval;
    // The frames cycle 1 to 6 (6%6+1=1). The count starts at 1, so the first step shows picture 2.
    m_iFrame = m_iFrame % FRAME_COUNT + 1;
    // A missing picture leaves the one shown before.
    ZQ2::Image* image = LevelEffects::FindImage("FINISH_HOLE_SHIMMER_" + std::to_string(m_iFrame), "delvor");
    if (image && m_spSprite)
        m_spSprite->SetImage(image);
    return true;
}
