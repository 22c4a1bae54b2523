/*
 * A dialog that fades in on activation and fades out on a left click anywhere on it or on its
 * BUTTON_OK. After the fade-out, the level is told its minigame closed, but only if it is still in
 * the minigame state. m_bClosing, which OnActivate resets, allows one close per activation.
 */
#include "source/dialogs/DialogLevelStandIn.h"

#include "source/scenes/SceneGame.h"

using namespace ZQ2;

const RTTI* const DialogLevelStandIn::rttis[] = {&DialogDelvor::rtti, nullptr};
const RTTI DialogLevelStandIn::rtti("DialogLevelStandIn", DialogLevelStandIn::rttis);

// Registered under the type name DialogMiniGame, so data naming that type builds this class.
ObjectInitializer DialogLevelStandIn::m_MiniGameInitializer("DialogMiniGame", &DialogLevelStandIn::OnMiniGameData);

DialogLevelStandIn::DialogLevelStandIn(AbstractProperty* data) : DialogDelvor(data) {
    BindComponent("BUTTON_OK", this, &DialogLevelStandIn::OnButton);
}

BaseObject* DialogLevelStandIn::OnMiniGameData(AbstractProperty* data) { return new DialogLevelStandIn(data); }

void DialogLevelStandIn::OnActivate() {
    DialogDelvor::OnActivate();
    m_bClosing = false;
    CreateStandardShowAnimation();
}

// Every left release closes the dialog after the base handler runs, and the event always counts as
// handled.
bool DialogLevelStandIn::OnMouseLeftUp(const MouseMessageData& m) {
    DialogDelvor::OnMouseLeftUp(m);
    Close();
    return true;
}

void DialogLevelStandIn::OnButton(BaseObject* dialog, BaseObject*) {
    if (auto* self = DynamicCast<DialogLevelStandIn>(dialog))
        self->Close();
}

// A second click while the dialog fades changes nothing.
void DialogLevelStandIn::Close() {
    if (m_bClosing)
        return;
    m_bClosing = true;
    // The target is null because the closed callback is static and finds the level on its own.
    SetTargetAndMethod(nullptr, &DialogLevelStandIn::OnMiniGameClosed);
    CreateStandardHideAnimation();
}

// The game state is checked because the level may have left the minigame while the dialog faded.
void DialogLevelStandIn::OnMiniGameClosed(BaseObject*, BaseObject*) {
    SceneGame* level = SceneGame::GetCurrentLevel();
    if (level && level->GetGameState() == SceneGame::STATE_MINIGAME)
        level->OnMiniGameClosed();
}
