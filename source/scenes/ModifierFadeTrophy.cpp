/*
 * Reveals a trophy with a timed fade. On its first tick it lays an alpha-0 copy of the trophy's
 * image, set to the earned frame, under the trophy. It then lets go of the trophy. Each tick
 * raises the copy's alpha by the share of time used. When the modifier is destroyed, the trophy's
 * own frame is set to earned and the copy is marked obsolete.
 */
#include "source/scenes/ModifierFadeTrophy.h"

#include "engine/sprite/GameTree.h"
#include "engine/sprite/Sprite.h"
#include "source/scenes/DelvorTrophy.h"

const ZQ2::RTTI* const ModifierFadeTrophy::rttis[] = {&ZQ2::Modifier::rtti, nullptr};
const ZQ2::RTTI ModifierFadeTrophy::rtti("ModifierFadeTrophy", ModifierFadeTrophy::rttis);

ModifierFadeTrophy::ModifierFadeTrophy(int milliseconds, ZQ2::GameNode* trophy)
    : m_spTrophy(ZQ2::DynamicCast<ZQ2::Sprite>(trophy)),
      m_iRemaining(milliseconds),
      m_iTotal(milliseconds > 0 ? milliseconds : 1) {
    m_nOptions |= OPTION_BLOCKING;
}

// Laid over the trophy when the fade starts, so that a fade still waiting
// its turn changes nothing when the reveal is cut short.
void ModifierFadeTrophy::LayOverlay() {
    if (!m_spTrophy)
        return;
    m_spOverlay = new ZQ2::Sprite(0.0f, 0.0f, m_spTrophy->GetImage());
    m_spOverlay->SetAlpha(0);
    m_spOverlay->SetCurrentFrame(DelvorTrophy::FRAME_EARNED);
    m_spOverlay->SetVisible(true);
    ZQ2::GameTree::LinkNodeUnder(m_spTrophy.Get(), m_spOverlay.Get());
    // A null m_spTrophy marks the fade as started. From here on the trophy is reached only as the
    // overlay's parent.
    m_spTrophy = nullptr;
}

ModifierFadeTrophy::~ModifierFadeTrophy() {
    if (!m_spOverlay)
        return;
    if (auto* trophy = ZQ2::DynamicCast<ZQ2::Sprite>(m_spOverlay->GetParent()))
        trophy->SetCurrentFrame(DelvorTrophy::FRAME_EARNED);
    m_spOverlay->SetObsolete(true);
    m_spOverlay = nullptr;
}

void ModifierFadeTrophy::Tick(int elapsedMs) {
    if (m_spTrophy)
        LayOverlay();
    m_iRemaining -= elapsedMs;
    if (m_iRemaining <= 0) {
        EndModifier();
        return;
    }
    if (m_spOverlay) {
        const float left = static_cast<float>(m_iRemaining) / static_cast<float>(m_iTotal);
        // Example: total 1000 and remaining 250 give left 0.25, so the alpha is 255-63=192.
        m_spOverlay->SetAlpha(255 - static_cast<int>(left * 255.0f));
    }
}
