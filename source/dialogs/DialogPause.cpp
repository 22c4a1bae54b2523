/*
 * A pause overlay that silences the game while it is open. On activation it plays the pause sound
 * and fades the music out. After a delay it also mutes all sound, unless the dialog is already
 * closing. Closing by the resume button or any click cancels that pending mute, brings the music
 * and sound back, and hands control to the game scene once the hide animation is set up. Two
 * flags, m_bMutePending and m_bClosing, keep the delayed mute and repeated closes from clashing.
 */
#include "source/dialogs/DialogPause.h"

#include "engine/modifier/ModifierDelay.h"
#include "engine/modifier/ModifierFunction.h"
#include "engine/sound/SoundManager.h"
#include "source/main/DelvorMain.h"
#include "source/scenes/SceneGame.h"
#include "source/utils/Utils.h"

using namespace ZQ2;

const RTTI* const DialogPause::rttis[] = {&DialogDelvor::rtti, nullptr};
const RTTI DialogPause::rtti("DialogPause", DialogPause::rttis);

ObjectInitializer DialogPause::m_ObjectInitializer("DialogPause", &DialogPause::OnData);

namespace {

const char* const SECTION_SCENE_GAME = "scenegame";
const char* const kPauseSound = "SOUND_UI_PAUSE";
const char* const kResumeSound = "SOUND_UI_RESUME";

void PlayGameSound(const char* name) {
    Utils::PlaySound(name, SECTION_SCENE_GAME);
}

}  // namespace

DialogPause::DialogPause(AbstractProperty* data) : DialogDelvor(data) {
    BindComponent("BUTTON_RESUME", this, &DialogPause::OnDialogClose);
    SetPlaySounds(false);
}

BaseObject* DialogPause::OnData(AbstractProperty* data) { return new DialogPause(data); }

void DialogPause::OnActivate() {
    DialogDelvor::OnActivate();
    CreateStandardShowAnimation();
    PlayGameSound(kPauseSound);
    // The music fades to silence over MUSIC_FADE_MS instead of stopping at once.
    if (SoundManager* sound = SoundManager::g_Instance)
        sound->SetStreamVolumeTimed(0.0f, MUSIC_FADE_MS);
    // Both flags are reset on each activation, so a dialog that is shown again behaves like a
    // fresh one.
    m_bMutePending = true;
    m_bClosing = false;
    // The modifiers run in order: first the delay, then OnAppearFinished, which applies the mute.
    AddModifier(new ModifierDelay(MUTE_DELAY_MS));
    AddModifier(new ModifierFunction(this, &DialogPause::OnAppearFinished, std::string()));
}

// A release anywhere on the dialog resumes the game, the same as the resume button.
bool DialogPause::OnMouseLeftUp(const MouseMessageData&) {
    OnDialogClose(this, nullptr);
    return true;
}

void DialogPause::OnAppearFinished(BaseObject* dialog, BaseObject*) {
    auto* self = DynamicCast<DialogPause>(dialog);
    // The mute is skipped when the dialog began closing before the delay ran out.
    if (!self || !self->m_bMutePending)
        return;
    self->m_bMutePending = false;
    if (SoundManager* sound = SoundManager::g_Instance)
        sound->SetMuted(true);
}

void DialogPause::OnDialogClose(BaseObject* dialog, BaseObject*) {
    auto* self = DynamicCast<DialogPause>(dialog);
    // A second click during the fade-out changes nothing.
    if (!self || self->m_bClosing)
        return;
    self->m_bClosing = true;
    // A mute still waiting would otherwise run after the unmute below.
    self->m_bMutePending = false;
    if (SoundManager* sound = SoundManager::g_Instance) {
        // The music fades back to full volume, and the stream restarts in RESUME_STREAM_MODE.
        sound->SetStreamVolumeTimed(1.0f, MUSIC_FADE_MS);
        sound->PlayStream(nullptr, false, RESUME_STREAM_MODE);
    }
    PlayGameSound(kResumeSound);
    if (SoundManager* sound = SoundManager::g_Instance)
        sound->SetMuted(false);
    // The game scene's callback is set before the hide animation starts.
    self->SetTargetAndMethod(DelvorMain::m_SceneGame, &SceneGame::OnDialogMenuOrPauseClosed);
    self->CreateStandardHideAnimation();
}
