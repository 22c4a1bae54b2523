/*
 * Holds the game's stored settings and the dialog that edits them. DelvorGameSettings adds a
 * show-link flag and a visit address to the base settings, and Load reads them only when the node
 * has them. DialogSettings is itself a settings object: it copies the stored settings on creation
 * and keeps its edits in its own sliders and switch. Volume changes are heard at once as a
 * preview. OK copies the dialog into the stored settings, saves them and applies fullscreen.
 * Cancel, and the end of OK, set the sound back to the stored volumes.
 */
#include "source/dialogs/DialogSettings.h"

#include "engine/core/Platform.h"
#include "engine/framework/GameWindow.h"
#include "engine/framework/SettingsManager.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyValue.h"
#include "engine/sound/SoundManager.h"
#include "engine/sprite/Slider.h"
#include "engine/sprite/Switch.h"
#include "source/dialogs/DialogMenu.h"
#include "source/utils/Utils.h"

using namespace ZQ2;

const char* const PROP_SHOWLINK = "SHOWLINK";
const char* const PROP_VISITURL = "VISITURL";

// ---- DelvorGameSettings

const RTTI* const DelvorGameSettings::rttis[] = {&GameSettings::rtti, nullptr};
const RTTI DelvorGameSettings::rtti("DelvorGameSettings", DelvorGameSettings::rttis);

const char* const DelvorGameSettings::DEFAULT_VISIT_URL = "https://www.delvor-game.example/";

// Default settings: effects at full volume, music at DEFAULT_MUSIC_VOLUME and the default visit
// address.
DelvorGameSettings::DelvorGameSettings() : m_sVisitURL(DEFAULT_VISIT_URL) {
    GameSettings::SetSoundVolume(1.0f);
    GameSettings::SetMusicVolume(DEFAULT_MUSIC_VOLUME);
}

// The base settings load first. The two extra keys overwrite the defaults only when present, so a
// node without them keeps the defaults.
void DelvorGameSettings::Load(AbstractProperty* node) {
    GameSettings::Load(node);
    PropertyNode* keys = node ? node->ToNode() : nullptr;
    if (!keys)
        return;
    if (keys->HasProperty(PROP_SHOWLINK))
        m_bShowLink = keys->GetValue(PROP_SHOWLINK)->ToBoolean();
    if (keys->HasProperty(PROP_VISITURL))
        m_sVisitURL = keys->GetValue(PROP_VISITURL)->GetValue();
}

// Returns null when there is no settings manager, or when its settings are of another type.
// Callers must handle that case.
DelvorGameSettings* DelvorGameSettings::Instance() {
    GameSettings* settings = SettingsManager::g_Instance ? SettingsManager::g_Instance->GetSettings() : nullptr;
    if (!settings || !settings->GetRTTI().DerivesFrom(DelvorGameSettings::rtti))
        return nullptr;
    return static_cast<DelvorGameSettings*>(settings);
}

// ---- DialogSettings

const RTTI* const DialogSettings::rttis[] = {&DialogDelvor::rtti, nullptr};
const RTTI DialogSettings::rtti("DialogSettings", DialogSettings::rttis);

ObjectInitializer DialogSettings::m_ObjectInitializer("DialogSettings", &DialogSettings::OnData);

namespace {

const char* const kSoundSlider = "SLIDER_FXVOL";
const char* const kMusicSlider = "SLIDER_MUSICVOL";
const char* const kFullscreenSwitch = "SWITCH_FULLSCREEN";
const char* const kDragSound = "SOUND_UI_SLIDER_DRAG";
const char* const kDragSoundSection = "default";

void ShowValue(Slider* slider, float value) {
    if (!slider)
        return;
    slider->SetValue(value);
    slider->UpdateButtonPosByValue();
}

// The stored volumes, heard again.
void RestoreStoredVolumes() {
    DelvorGameSettings* stored = DelvorGameSettings::Instance();
    SoundManager* sound = SoundManager::g_Instance;
    if (!stored || !sound)
        return;
    sound->SetOverallSampleVolume(stored->GetSoundVolume());
    sound->SetOverallStreamVolume(stored->GetMusicVolume());
}

}  // namespace

DialogSettings::DialogSettings(AbstractProperty* data) : DialogDelvor(data) {
    // With stored settings, the dialog starts as a copy of them. Without them, the fullscreen
    // switch still shows the window's actual state.
    if (DelvorGameSettings* stored = Instance())
        GameSettings::CopyFrom(stored);
    else
        SetFullscreen(false);
    BindComponent(kSoundSlider, this, &DialogSettings::OnSoundVolumeChange);
    BindComponent("BUTTON_OK", this, &DialogSettings::OnOkClick);
    BindComponent("BUTTON_CANCEL", this, &DialogSettings::OnClose);
    BindComponent(kMusicSlider, this, &DialogSettings::OnMusicVolumeChange);
    BindComponent("BUTTON_CREDITS", this, &DialogSettings::OnCreditsClick);
    Switch* fullscreen = GetFullscreenSwitch();
    // When the window cannot switch modes, the fullscreen switch is disabled, but it still shows
    // the current state.
    if (fullscreen && !(GameWindow::g_Instance && GameWindow::g_Instance->CanToggle()))
        fullscreen->SetEnabled(false);
}

BaseObject* DialogSettings::OnData(AbstractProperty* data) { return new DialogSettings(data); }

Slider* DialogSettings::GetSoundSlider() const { return DynamicCast<Slider>(GetComponent(kSoundSlider)); }
Slider* DialogSettings::GetMusicSlider() const { return DynamicCast<Slider>(GetComponent(kMusicSlider)); }
Switch* DialogSettings::GetFullscreenSwitch() const { return DynamicCast<Switch>(GetComponent(kFullscreenSwitch)); }

void DialogSettings::OnActivate() {
    DialogDelvor::OnActivate();
    CreateStandardShowAnimation();
}

bool DialogSettings::IsFullscreen() const {
    Switch* fullscreen = GetFullscreenSwitch();
    return fullscreen && fullscreen->IsChecked();
}

float DialogSettings::GetSoundVolume() const {
    Slider* slider = GetSoundSlider();
    // The sliders are the live values. The stored field is used only when a slider component is
    // missing.
    return slider ? slider->GetValue() : DelvorGameSettings::GetSoundVolume();
}

float DialogSettings::GetMusicVolume() const {
    Slider* slider = GetMusicSlider();
    return slider ? slider->GetValue() : DelvorGameSettings::GetMusicVolume();
}

void DialogSettings::SetFullscreen(bool) {
    // The switch shows whether the window really is fullscreen at the moment the call is made.
    if (Switch* fullscreen = GetFullscreenSwitch())
        fullscreen->SetChecked(GameWindow::g_Instance && GameWindow::g_Instance->IsFullscreen());
}

void DialogSettings::SetSoundVolume(float volume) {
    DelvorGameSettings::SetSoundVolume(volume);
    ShowValue(GetSoundSlider(), volume);
}

void DialogSettings::SetMusicVolume(float volume) {
    DelvorGameSettings::SetMusicVolume(volume);
    ShowValue(GetMusicSlider(), volume);
}

// While the thumb of the effects slider is held down, a drag sound plays at most once every
// DRAG_SOUND_INTERVAL_MS. The music slider has no such sound.
void DialogSettings::Tick(int) {
    Slider* slider = GetSoundSlider();
    Button* thumb = slider ? slider->GetThumb() : nullptr;
    if (!thumb || !thumb->IsStateSet(SPRITESTATE_PRESSED))
        return;
    const unsigned int now = Platform::GetMilliseconds();
    // Unsigned subtraction keeps the elapsed time correct even after the millisecond counter wraps
    // around.
    if (now - m_uLastDragSound <= DRAG_SOUND_INTERVAL_MS)
        return;
    m_uLastDragSound = now;
    Utils::PlaySound(kDragSound, kDragSoundSection);
}

// Moving the slider changes the mixer at once, as a preview. Nothing is stored until OK.
void DialogSettings::OnSoundVolumeChange(BaseObject* dialog, BaseObject*) {
    auto* self = DynamicCast<DialogSettings>(dialog);
    if (self && SoundManager::g_Instance)
        SoundManager::g_Instance->SetOverallSampleVolume(self->GetSoundVolume());
}

void DialogSettings::OnMusicVolumeChange(BaseObject* dialog, BaseObject*) {
    auto* self = DynamicCast<DialogSettings>(dialog);
    if (self && SoundManager::g_Instance)
        SoundManager::g_Instance->SetOverallStreamVolume(self->GetMusicVolume());
}

void DialogSettings::OnOkClick(BaseObject* dialog, BaseObject* sender) {
    auto* self = DynamicCast<DialogSettings>(dialog);
    if (!self)
        return;
    // The stored settings receive the dialog's values and are saved. Without stored settings
    // nothing is saved, but fullscreen is still applied.
    if (DelvorGameSettings* stored = Instance()) {
        stored->CopyFrom(self);
        SettingsManager::g_Instance->SaveToRegistry();
    }
    if (GameWindow::g_Instance)
        GameWindow::g_Instance->SetFullscreenTo(self->IsFullscreen());
    // OK ends through OnClose too. Its restore then replays the volumes just stored, which are the
    // same ones already being heard.
    OnClose(dialog, sender);
}

void DialogSettings::OnClose(BaseObject* dialog, BaseObject*) {
    auto* self = DynamicCast<DialogSettings>(dialog);
    if (!self)
        return;
    // On Cancel this undoes the preview: for example, a slider dragged to 0.2 over a stored 0.8
    // goes back to 0.8.
    RestoreStoredVolumes();
    DialogDelvor::CreateStandardHideAnimation(self, nullptr);
}

// The credits open on the current scene, and the settings dialog is not closed.
void DialogSettings::OnCreditsClick(BaseObject*, BaseObject*) { DialogMenu::OpenOnCurrentScene("DIALOG_CREDITS"); }
