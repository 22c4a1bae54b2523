/*
 * Closes a played day. On activation it comes in over the dimmed level the same way the day-start
 * dialog does, stops the music, and fills in the verdict and the point and artifact totals. The
 * verdict also sets the go-on button's picture and the result sound. Going on restores the sound
 * and hands control to the level. Only when the level is still waiting on this dialog does it
 * record the previous day, move the campaign on, pause the level and pick the next scene. The
 * main-menu way out stops the level instead. m_bClosing makes each way out act once.
 */
#include "source/dialogs/DialogStageEnd.h"

#include <string>

#include "engine/io/BasicProperties.h"
#include "engine/resource/ResourceManager.h"
#include "engine/scene/SceneManager.h"
#include "engine/sound/SoundManager.h"
#include "engine/sprite/Button.h"
#include "engine/sprite/ResourceLookup.h"
#include "source/dialogs/DialogStageStart.h"
#include "source/main/DelvorMain.h"
#include "source/main/DelvorPlayer.h"
#include "source/scenes/SceneGame.h"
#include "source/utils/Utils.h"

using namespace ZQ2;

const RTTI* const DialogStageEnd::rttis[] = {&DialogDelvor::rtti, nullptr};
const RTTI DialogStageEnd::rtti("DialogStageEnd", DialogStageEnd::rttis);

ObjectInitializer DialogStageEnd::m_ObjectInitializer("DialogStageEnd", &DialogStageEnd::OnData);

namespace {

const char* const kSectionDefault = "default";
const char* const kSectionDelvor = "delvor";
const char* const kSectionMap = "scenemap";
const char* const kGoOnButton = "BUTTON_TRYAGAIN";

// Beating the expert goal is checked first, so a day that beats both goals gets the expert text.
const char* VerdictKey(const SceneGame& level) {
    if (level.ExceededExpert())
        return "TEXT_DAY_END_EXCEED_EXPERT";
    if (level.ExceededGoal())
        return "TEXT_DAY_END_EXCEED_GOAL";
    return "TEXT_DAY_END_LOST";
}

// The transition is created before the scene starts, so the change to that scene uses it.
void EnterWithTransition(const std::string& scene, const char* transition) {
    if (SceneManager* scenes = SceneManager::g_Instance)
        scenes->CreateSceneTransition(transition);
    DelvorMain::StartScene(scene);
}

}  // namespace

DialogStageEnd::DialogStageEnd(AbstractProperty* data) : DialogDelvor(data) {
    BindComponent(kGoOnButton, this, &DialogStageEnd::OnDialogClose);
    BindComponent("BUTTON_MAINMENU", this, &DialogStageEnd::OnDialogMainMenu);
}

BaseObject* DialogStageEnd::OnData(AbstractProperty* data) { return new DialogStageEnd(data); }

void DialogStageEnd::OnActivate() {
    DialogDelvor::OnActivate();
    m_bClosing = false;
    SceneGame* level = SceneGame::GetCurrentLevel();
    DialogStageStart::ComeInOverLevel(*this, level, &DialogStageEnd::OnAppearFinished);
    if (SoundManager* sound = SoundManager::g_Instance)
        sound->StopStream();
    if (!level)
        return;
    FillTexts(*level);
    ShowVerdict(level->ExceededGoal());
}

void DialogStageEnd::FillTexts(const SceneGame& level) {
    DialogStageStart::SetLabelText(*this, "HEADER", DialogStageStart::GetHeaderText(level));
    DialogStageStart::SetLabelText(*this, "STAGE_RESULT", BasicProperties::GetString(VerdictKey(level)));
    DialogStageStart::SetLabelText(*this, "STAGE_GOAL", level.GetPointsToWinText());
    DialogStageStart::SetLabelText(*this, "STAGE_EXPERT", level.GetPointsExpertText());
    DialogStageStart::SetLabelText(*this, "STAGE_ACHIEVED", level.GetPointsText());
    DialogStageStart::SetLabelText(*this, "STAGE_ARTIFACTS_FOUND", level.GetNumArtifactsFoundText());
    DialogStageStart::SetLabelText(*this, "TOTAL_ACHIEVED", level.GetTotalPointsText());
    DialogStageStart::SetLabelText(*this, "TOTAL_ARTIFACTS_FOUND", level.GetTotalArtifactsFoundText());
}

// The one button that goes on says "Continue" after a won day and "Try
// Again" after a lost one.
void DialogStageEnd::ShowVerdict(bool won) {
    auto* button = DynamicCast<Button>(GetComponent(kGoOnButton));
    Image* picture =
        ResourceLookup::GetImage(won ? "BUTTON_CONTINUE" : "BUTTON_TRYAGAIN", kSectionDefault, nullptr);
    if (button && picture)
        button->SetImage(picture);
    Utils::PlaySound(won ? "SOUND_LEVEL_DONE_WON" : "SOUND_LEVEL_DONE_LOST", kSectionDelvor);
}

// A click beside the two buttons goes nowhere: the way on is a choice.
bool DialogStageEnd::OnMouseLeftUp(const MouseMessageData& m) { return DialogDelvor::OnMouseLeftUp(m); }

void DialogStageEnd::OnAppearFinished(BaseObject*, BaseObject*) {}

void DialogStageEnd::OnDialogClose(BaseObject* dialog, BaseObject*) {
    auto* self = DynamicCast<DialogStageEnd>(dialog);
    if (!self || self->m_bClosing)
        return;
    self->m_bClosing = true;
    SceneGame* level = SceneGame::GetCurrentLevel();
    DialogStageStart::RestoreLevelSound(level);
    // The level's callback is set before the hide animation, as in the pause dialog.
    self->SetTargetAndMethod(level, &SceneGame::OnDialogMenuOrPauseClosed);
    self->CreateStandardHideAnimation();
    // The campaign moves on only from the end-dialog state. In any other state the click just
    // closes the dialog.
    if (!level || level->GetGameState() != SceneGame::STATE_END_DIALOG)
        return;
    // Result, country and day come from the level itself, read before the campaign state is moved.
    const bool won = level->ExceededGoal();
    const int country = level->GetCountry();
    const int day = level->GetDay();
    // The day just played becomes the previous one: the map's Play lets go
    // of its scene once another day starts.
    DelvorMain::m_nPrevCountry = DelvorMain::m_nCurCountry;
    DelvorMain::m_nPrevDay = DelvorMain::m_nCurDay;
    DelvorMain::MoveOnAfterDay(country, day, won);
    // The level is marked as leaving and paused before the scene switch, so it does not run on
    // behind the transition.
    level->SetGameState(SceneGame::STATE_LEAVING);
    level->Pause(true);
    EnterNextScene(country, day, won);
}

void DialogStageEnd::EnterNextScene(int country, int day, bool won) {
    // Only a won day at or past the country's last day, with a country number from 1 to
    // COUNTRY_COUNT, can lead to a story. For example, winning country 2's last day asks about
    // vignette 4.
    const bool closesCountry = won && country >= 1 && country <= DelvorMain::COUNTRY_COUNT &&
                               day >= DelvorMain::GetMaxDayForCountry(country);
    DelvorPlayer* player = DelvorPlayer::GetCurrent();
    std::string story;
    // A story without a scene to show it would leave the player on the
    // finished day: the map takes its place.
    if (closesCountry && player && player->ShouldShowStory(GetClosingVignette(country), story, false) &&
        SceneManager::g_Instance && SceneManager::g_Instance->GetScene(story)) {
        EnterWithTransition(story, "TRANSITION_DEFAULT");
        return;
    }
    // On the way to the map, the load progress is cleared and the map's resources are waited for
    // first.
    if (ResourceManager::g_Instance)
        ResourceManager::g_Instance->ClearLoadProgress();
    DelvorMain::WaitForSection(kSectionMap);
    EnterWithTransition("SCENE_MAP", "TRANSITION_DAWN");
}

void DialogStageEnd::OnDialogMainMenu(BaseObject* dialog, BaseObject*) {
    auto* self = DynamicCast<DialogStageEnd>(dialog);
    if (!self || self->m_bClosing)
        return;
    self->m_bClosing = true;
    SceneGame* level = SceneGame::GetCurrentLevel();
    // The next screen is set before OnStop, so the stopping level leads to the selection scene.
    SceneGame::g_strNextScreen = "SCENE_SELECTION";
    SceneGame::OnStop(level, self);
    DialogStageStart::RestoreLevelSound(level);
}
