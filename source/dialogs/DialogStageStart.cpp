/*
 * Opens a day with its header, introduction and goals, and provides the shared pieces the day-end
 * dialog reuses: the header text, the way both dialogs come in over the dimmed level, the way the
 * sound comes back, and label filling. Closing restores the sound and then either hands the level
 * the tutorial question or starts the day. m_bClosing keeps a second click from repeating this.
 */
#include "source/dialogs/DialogStageStart.h"

#include "engine/io/BasicProperties.h"
#include "engine/modifier/ModifierDelay.h"
#include "engine/modifier/ModifierFunction.h"
#include "engine/sound/SoundManager.h"
#include "engine/sprite/Label.h"
#include "source/main/DelvorPlayer.h"
#include "source/scenes/SceneGame.h"
#include "source/utils/TextFormat.h"
#include "source/utils/Utils.h"

using namespace ZQ2;

const RTTI* const DialogStageStart::rttis[] = {&DialogDelvor::rtti, nullptr};
const RTTI DialogStageStart::rtti("DialogStageStart", DialogStageStart::rttis);

ObjectInitializer DialogStageStart::m_ObjectInitializer("DialogStageStart", &DialogStageStart::OnData);

namespace {

const char* const kSectionSceneGame = "scenegame";
const char* const kSectionDelvor = "delvor";

// The day's introduction, one text a day of each country.
std::string IntroductionKey(int country, int day) {
    // For example, country 3, day 2 gives "TEXT_DAY_START_3_2".
    return TextFormat("TEXT_DAY_START_%d_%d").Int(country).Int(day).ToString();
}

}  // namespace

DialogStageStart::DialogStageStart(AbstractProperty* data) : DialogDelvor(data) {
    BindComponent("BUTTON_PLAY", this, &DialogStageStart::OnDialogClose);
}

BaseObject* DialogStageStart::OnData(AbstractProperty* data) { return new DialogStageStart(data); }

void DialogStageStart::OnActivate() {
    DialogDelvor::OnActivate();
    // The flag is reset on every activation, so a reused dialog can close again.
    m_bClosing = false;
    SceneGame* level = SceneGame::GetCurrentLevel();
    ComeInOverLevel(*this, level, &DialogStageStart::OnAppearFinished);
    if (level)
        FillTexts(*level);
    Utils::PlaySound("SOUND_LEVEL_START_DIALOG", kSectionDelvor);
}

void DialogStageStart::FillTexts(const SceneGame& level) {
    SetLabelText(*this, "HEADER", GetHeaderText(level));
    SetLabelText(*this, "STAGE_DESC", BasicProperties::GetString(IntroductionKey(level.GetCountry(), level.GetDay())));
    SetLabelText(*this, "STAGE_GOAL", level.GetPointsToWinText());
    SetLabelText(*this, "STAGE_EXPERT", level.GetPointsExpertText());
}

bool DialogStageStart::OnMouseLeftUp(const MouseMessageData&) {
    OnDialogClose(this, nullptr);
    return true;
}

void DialogStageStart::OnAppearFinished(BaseObject*, BaseObject*) {}

void DialogStageStart::OnDialogClose(BaseObject* dialog, BaseObject*) {
    auto* self = DynamicCast<DialogStageStart>(dialog);
    if (!self || self->m_bClosing)
        return;
    self->m_bClosing = true;
    SceneGame* level = SceneGame::GetCurrentLevel();
    RestoreLevelSound(level);
    // A new player's first day asks about the tutorial once this dialog has gone.
    DelvorPlayer* player = DelvorPlayer::GetCurrent();
    // On the tutorial branch the state is not moved to running here. The level's tutorial callback
    // decides what happens next.
    if (level && player && player->ShouldShowTutorialYesNoDialog()) {
        self->SetTargetAndMethod(level, &SceneGame::DoTutorialYesNo);
        self->CreateStandardHideAnimation();
        return;
    }
    self->SetTargetAndMethod(level, &SceneGame::OnStageDialogClosed);
    self->CreateStandardHideAnimation();
    // Only a level still in its start-dialog state is set running, so a level in any other state
    // keeps that state.
    if (level && level->GetGameState() == SceneGame::STATE_START_DIALOG)
        level->SetGameState(SceneGame::STATE_RUNNING);
}

std::string DialogStageStart::GetHeaderText(const SceneGame& level) {
    // Country name, the day word and the day number, separated by spaces.
    return TextFormat("%s %s %d")
        .Str(level.GetCurrentCountryName())
        .Str(BasicProperties::GetString("TEXT_DAY_NO_NUMBER"))
        .Int(level.GetDay())
        .ToString();
}

void DialogStageStart::ComeInOverLevel(DialogDelvor& dialog, SceneGame* level, iGuiMethod::Method appeared) {
    // The dialog is passed along with the dimming, so the dimmed background is tied to it. A null
    // level skips the dimming only.
    if (level)
        level->ShowDimBackground(true, &dialog);
    dialog.CreateBurstShowAnimation();
    Utils::PlaySound("SOUND_UI_PAUSE", kSectionSceneGame);
    if (SoundManager* sound = SoundManager::g_Instance)
        sound->SetStreamVolumeTimed(0.0f, MUSIC_FADE_MS);
    // The delay runs before the appeared callback, so the callback comes APPEAR_DELAY_MS after the
    // burst begins.
    dialog.AddModifier(new ModifierDelay(APPEAR_DELAY_MS));
    dialog.AddModifier(new ModifierFunction(&dialog, appeared, std::string()));
}

void DialogStageStart::RestoreLevelSound(SceneGame* level) {
    if (SoundManager* sound = SoundManager::g_Instance) {
        sound->SetStreamVolumeTimed(1.0f, MUSIC_FADE_MS);
        // The music fades back to full and the stream resumes, then the sound is unmuted and the
        // dimming is removed.
        sound->PlayStream(nullptr, false, RESUME_STREAM_MODE);
    }
    Utils::PlaySound("SOUND_UI_RESUME", kSectionSceneGame);
    if (SoundManager* sound = SoundManager::g_Instance)
        sound->SetMuted(false);
    if (level)
        level->ShowDimBackground(false, nullptr);
}


void DialogStageStart::SetLabelText(Dialog& dialog, const char* component, const std::string& text) {
    if (auto* label = DynamicCast<Label>(dialog.GetComponent(component)))
        label->SetText(text);
}
