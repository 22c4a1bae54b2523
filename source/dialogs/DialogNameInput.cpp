/*
 * Collects the name for a new player profile and creates that profile. The constructor binds the
 * OK button, the input field and its return key to the same confirm path, and binds Cancel only
 * when at least one profile already exists. Every edit re-evaluates whether OK is enabled from the
 * trimmed text. Confirm turns down an empty or duplicate name. Otherwise it adds the player, makes
 * it current, saves, refreshes the selection scene and fades the dialog out.
 */
#include "source/dialogs/DialogNameInput.h"

#include "engine/core/UTF8String.h"
#include "engine/io/PlayerManager.h"
#include "engine/math/AnchorPoint.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/sprite/Button.h"
#include "engine/sprite/LabelInput.h"
#include "source/dialogs/DialogPlayerSelect.h"
#include "source/dialogs/DialogYesNo.h"
#include "source/main/DelvorPlayer.h"
#include "source/scenes/DVUpgradeHandler.h"
#include "source/scenes/SceneSelection.h"
#include "source/utils/Utils.h"

using namespace ZQ2;

const char* const DIALOG_NEWPLAYER = "DIALOG_NEWPLAYER";
const char* const DIALOG_PLAYER_EXISTS = "CTEXT_PLAYER_EXISTS";

const RTTI* const DialogNameInput::rttis[] = {&DialogDelvor::rtti, nullptr};
const RTTI DialogNameInput::rtti("DialogNameInput", DialogNameInput::rttis);

ObjectInitializer DialogNameInput::m_ObjectInitializer("DialogNameInput", &DialogNameInput::OnData);

namespace {

const char* const kInput = "INPUT_NAME";
const char* const kOk = "BUTTON_OK";
const char* const kCancel = "BUTTON_CANCEL";
const char* const kExistsHeader = "CTEXT_PLAYER_EXISTS_HEADER";
const char* const kTick = "SOUND_TICK";
const char* const kTickSection = "default";

// Removes whitespace at both ends, so "  Rook  " becomes "Rook" and a name of only spaces becomes
// empty, which keeps OK disabled.
std::string Trimmed(std::string text) {
    UTF8String name(std::move(text));
    name.TrimWhiteSpace(true, true);
    return name;
}

}  // namespace

DialogNameInput::DialogNameInput(AbstractProperty* data) : DialogDelvor(data) {
    m_pOk = DynamicCast<Button>(BindComponent(kOk, this, &DialogNameInput::OnOkClick));
    m_pCancel = DynamicCast<Button>(GetComponent(kCancel));
    m_pInput = DynamicCast<LabelInput>(BindComponent(kInput, this, &DialogNameInput::OnInputChange));
    // The return key in the field confirms the same way the OK button does.
    if (m_pInput)
        m_pInput->m_ReturnCallback.SetTargetAndMethod(this, &DialogNameInput::OnOkClick);

    const PlayerManager* players = PlayerManager::g_Instance;
    // Cancel is bound only when a profile already exists, so the player can back out of adding
    // another one.
    if (players && players->GetPlayers().size() > 0) {
        BindComponent(kCancel, this, &DialogNameInput::OnCancelClick);
    } else {
        // The first profile is compulsory: OK stands alone in the middle.
        if (m_pCancel)
            m_pCancel->SetObsolete(true);
        Update();
        if (m_pOk) {
            m_pOk->SetAnchorPoint(ANCHOR_TOP);
            m_pOk->SetX(GetWidth() / 2.0f);
        }
    }
    // With no usable name at the start, OK begins disabled. OnInputChange turns it on and off
    // after that.
    if (m_pOk && TrimmedName().empty())
        m_pOk->SetEnabled(false);
}

BaseObject* DialogNameInput::OnData(AbstractProperty* data) { return new DialogNameInput(data); }

void DialogNameInput::OnActivate() {
    DialogDelvor::OnActivate();
    CreateStandardShowAnimation();
    FocusInput();
}

// Any press or release on the dialog gives focus back to the field, so typing keeps landing in the
// name.
bool DialogNameInput::OnMouseLeftDown(const MouseMessageData& m) {
    FocusInput();
    return DialogDelvor::OnMouseLeftDown(m);
}

bool DialogNameInput::OnMouseLeftUp(const MouseMessageData& m) {
    FocusInput();
    return DialogDelvor::OnMouseLeftUp(m);
}

void DialogNameInput::FocusInput() {
    if (m_pInput)
        m_pInput->SetFocus(true);
}

std::string DialogNameInput::TrimmedName() const { return m_pInput ? Trimmed(m_pInput->GetText()) : std::string(); }

// Static callback: dialog is the object the button was bound to. If it is not a DialogNameInput,
// nothing happens.
void DialogNameInput::OnOkClick(BaseObject* dialog, BaseObject*) {
    if (auto* self = DynamicCast<DialogNameInput>(dialog))
        self->Confirm();
}

void DialogNameInput::OnCancelClick(BaseObject* dialog, BaseObject* sender) {
    DialogDelvor::CreateStandardHideAnimation(dialog, sender);
}

void DialogNameInput::OnInputChange(BaseObject* dialog, BaseObject*) {
    auto* self = DynamicCast<DialogNameInput>(dialog);
    if (!self)
        return;
    // Each change plays the tick, recomputes OK from the trimmed text and marks the field as
    // changed.
    Utils::PlaySound(kTick, kTickSection);
    if (self->m_pOk)
        self->m_pOk->SetEnabled(!self->TrimmedName().empty());
    if (self->m_pInput)
        self->m_pInput->SetChanged(true);
}

void DialogNameInput::Confirm() {
    const std::string name = TrimmedName();
    PlayerManager* players = PlayerManager::g_Instance;
    Scene* main = SceneManager::g_Instance ? SceneManager::g_Instance->GetCurrentMainScene() : nullptr;
    // An empty name, or no player manager, leaves everything as it was and only returns focus to
    // the field.
    if (name.empty() || !players) {
        FocusInput();
        return;
    }
    // A name that already exists is not added. A message about it opens over the current main
    // scene, and the dialog stays open.
    if (players->HasPlayer(name)) {
        if (DialogYesNo* message =
                CreateMessageDialog(DIALOG_PLAYER_EXISTS, kExistsHeader, nullptr, nullptr, main))
            main->ActivateDialog(message);
        FocusInput();
        return;
    }
    // The new player is added, made current and handed to the upgrade handler before saving, so
    // the saved data already has it as the current player.
    players->AddPlayer(new DelvorPlayer(name));
    players->ChangePlayer(name);
    DVUpgradeHandler::UseCurrentPlayer();
    PlayerManager::SaveToDisk();
    // The player select dialog underneath is closed, and a selection scene refreshes its shown
    // player.
    if (main)
        main->RemoveDialog(DIALOG_PLAYERSELECT);
    if (auto* menu = DynamicCast<SceneSelection>(main))
        menu->UpdatePlayerInfo();
    CreateStandardHideAnimation();
    FocusInput();
}
