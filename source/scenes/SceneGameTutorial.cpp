// The level scene: the tutorial's question on the first day, its panels,
// and the gates through which the site asks whether a click, a highlight,
// a drag or a worker's hunger may happen while a lesson runs.
#include "source/scenes/SceneGame.h"

#include "engine/io/PlayerManager.h"
#include "source/dialogs/DialogYesNo.h"
#include "source/game/DelvorHole.h"
#include "source/game/DelvorWorker.h"
#include "source/game/Dovidi.h"
#include "source/game/Vuru.h"
#include "source/main/DelvorPlayer.h"
#include "source/scenes/Tutorial.h"

namespace {

// The same key names the question's text and, in OnTutorialQuestionClosed, the dialog to remove,
// so both uses must change together.
const char* const kQuestionKey = "TEXT_SHOW_TUTORIAL";
const char* const kQuestionTitleKey = "TEXT_SHOW_TUTORIAL_TITLE";
// The one context lesson with an extra check in DoContextTutorialAction: it is skipped when the
// picked-up object already matches a hole's request.
constexpr int kItemPickedUp = 16;
// TutorialForceHunger passes this to ForceHungerThirst for each worker it makes hungry or thirsty.
constexpr int kHungerMs = 300;
// Vuru's two tools of the first find: the sifter and the brush.
constexpr int kVuruWantsSifter = 4;
// TutorialChooseVuruRequests writes these into Vuru's request slots 0 and 1 while lesson 9 runs.
constexpr int kVuruWantsBrush = 5;

// This may be null when there is no current player, so every caller checks it.
DelvorPlayer* Player() { return DelvorPlayer::GetCurrent(); }

// A worker that already asks for food or water is left alone by TutorialForceHunger and is never
// blocked by TutorialShouldPreventHunger.
bool AsksForFoodOrWater(const DelvorWorker* worker) {
    return worker->GetRequest() == DelvorWorker::REQUEST_FOOD || worker->GetRequest() == DelvorWorker::REQUEST_WATER;
}

}  // namespace

// ---- the panels

void SceneGame::ShowTutorial(int tutorial, bool show) {
    // Hiding never deletes the Tutorial; the same object is reused by the next show, and the
    // number passed in is ignored.
    if (!show) {
        // The site's wish: a note is not taken away before it is read.
        if (m_spTutorial)
            m_spTutorial->HideWhenRead();
        return;
    }
    // The Tutorial is created on its first show and kept for the scene's life. Until then
    // m_spTutorial is null, which is why every getter below checks for it.
    if (!m_spTutorial) {
        m_spTutorial = new Tutorial();
        m_spTutorial->Initialize(this);
    }
    m_spTutorial->ShowTutorial(tutorial);
}

bool SceneGame::CanShowTutorial(int tutorial) const {
    const DelvorPlayer* player = Player();
    return player && player->CanShowTutorial(tutorial);
}

// Gives -1 when no lesson was ever shown, or when the player no longer allows the current lesson.
// Otherwise it gives that lesson's number.
int SceneGame::GetTutorialState() const {
    if (!m_spTutorial || !CanShowTutorial(m_spTutorial->GetCurTutorial()))
        return -1;
    return m_spTutorial->GetCurTutorial();
}

// -1 before any lesson has been shown.
int SceneGame::GetTutorialStepState() const { return m_spTutorial ? m_spTutorial->GetStepState() : -1; }

bool SceneGame::IsTutorialActive() const { return m_spTutorial && m_spTutorial->IsActive(); }

// -1 when no lesson exists or its note is hidden; otherwise the note's phase.
int SceneGame::GetTutorialVisibleState() const {
    if (!m_spTutorial || !m_spTutorial->IsVisible())
        return -1;
    return m_spTutorial->GetPhase();
}

// ---- the question of the first day

void SceneGame::ShowTutorialYesNoDialog() {
    // The state is set before the dialog exists because AnswerTutorialQuestion ignores answers in
    // any other state. It is reset below if creation fails.
    SetGameState(STATE_TUTORIAL_QUESTION);
    DialogYesNo* question = CreateYesNoDialog(kQuestionKey, kQuestionTitleKey, nullptr, &SceneGame::OnTutorialYes,
                                              nullptr, &SceneGame::OnTutorialNo, this);
    if (!question) {
        // Without its dialog the day starts as any other.
        SetGameState(STATE_RUNNING);
        return;
    }
    ActivateDialog(question);
}

// Callback from a closing start dialog. It always removes that dialog, and asks the tutorial
// question only if the level is still in STATE_START_DIALOG.
void SceneGame::DoTutorialYesNo(ZQ2::BaseObject* scene, ZQ2::BaseObject* dialog) {
    auto* level = ZQ2::DynamicCast<SceneGame>(scene);
    if (!level)
        return;
    if (auto* closed = ZQ2::DynamicCast<ZQ2::Dialog>(dialog))
        level->RemoveDialog(closed->GetName());
    if (level->GetGameState() == STATE_START_DIALOG)
        level->ShowTutorialYesNoDialog();
}

namespace {

// Both answers: the question fades, the day runs, and its close shows the
// first lesson when it was wanted.
void AnswerTutorialQuestion(ZQ2::BaseObject* question, bool yes) {
    // After the first answer the state is STATE_RUNNING, so a second button press on the same
    // dialog returns here and does nothing.
    auto* dialog = ZQ2::DynamicCast<DialogYesNo>(question);
    SceneGame* level = SceneGame::GetCurrentLevel();
    if (!dialog || !level || level->GetGameState() != SceneGame::STATE_TUTORIAL_QUESTION)
        return;
    if (DelvorPlayer* player = DelvorPlayer::GetCurrent()) {
        // Only a no marks the question as shown. Either answer is saved to disk at once.
        if (!yes)
            player->SetShownTutorialQuestion(true);
        player->SetDoTutorial(yes);
        ZQ2::PlayerManager::SaveToDisk();
    }
    level->SetGameState(SceneGame::STATE_RUNNING);
    // The hide animation calls OnTutorialQuestionClosed when it ends; that callback removes the
    // dialog and may open lesson 0.
    dialog->SetTargetAndMethod(level, &SceneGame::OnTutorialQuestionClosed);
    dialog->CreateStandardHideAnimation();
}

}  // namespace

void SceneGame::OnTutorialYes(ZQ2::BaseObject* question, ZQ2::BaseObject*) { AnswerTutorialQuestion(question, true); }

void SceneGame::OnTutorialNo(ZQ2::BaseObject* question, ZQ2::BaseObject*) { AnswerTutorialQuestion(question, false); }

void SceneGame::OnTutorialQuestionClosed(ZQ2::BaseObject* scene, ZQ2::BaseObject*) {
    auto* level = ZQ2::DynamicCast<SceneGame>(scene);
    if (!level)
        return;
    level->RemoveDialog(kQuestionKey);
    // Lesson 0 is shown only if the player's settings allow it and the day is still running when
    // the fade finishes.
    if (level->CanShowTutorial(0) && level->GetGameState() == STATE_RUNNING)
        level->ShowTutorial(0, true);
}

// A fixed table of day-start lessons. Country 1 maps day 2 to 19, day 3 to 21 and day 4 to 18;
// country 2 maps day 1 to 20; every other pair gives -1.
int SceneGame::GetDayStartContextTutorial(int country, int day) {
    if (country == 1) {
        switch (day) {
            case 2: return 19;
            case 3: return 21;
            case 4: return 18;
            default: return -1;
        }
    }
    return country == 2 && day == 1 ? 20 : -1;
}

// ---- what the site tells the tutorial

void SceneGame::DoContextTutorialAction(int tutorial, ClickObject* object) {
    // The player's permission is checked first, then any running non-context lesson, then the item
    // check.
    if (!CanShowTutorial(tutorial))
        return;
    // The first day's lessons are not cut short by a hint.
    if (IsTutorialActive() && !m_spTutorial->IsContext())
        return;
    // Example: if a worker picks up an object that hole 2 requested, the loop returns and no hint
    // is shown.
    if (tutorial == kItemPickedUp && object) {
        for (int n = 1; n <= MAX_HOLES; ++n) {
            DelvorHole* hole = GetHole(n, false);
            if (hole && hole->DoesObjectMatchRequest(object))
                return;
        }
    }
    ShowTutorial(tutorial, true);
}

void SceneGame::DoIntroTutorialAction(DelvorWorker* worker) {
    const DelvorPlayer* player = Player();
    if (!m_spTutorial || !player || !player->DoIntroTutorial())
        return;
    // The current lesson decides the reaction. Lessons 3, 11 and 14 hide their note. Lesson 5
    // first forces hunger on the other workers, then hides. Lesson 7 opens lesson 8 only once its
    // own note is hidden.
    switch (m_spTutorial->GetCurTutorial()) {
        case 3: case 11: case 14: ShowTutorial(0, false); break;
        case 5:
            TutorialForceHunger(worker);
            ShowTutorial(0, false);
            break;
        case 7:
            if (m_spTutorial->GetPhase() == Tutorial::PHASE_HIDDEN)
                ShowTutorial(8, true);
            break;
        default: break;
    }
}

void SceneGame::TutorialForceHunger(DelvorWorker* except) {
    for (const auto& worker : m_Workers) {
        // Skipped: null entries, the excepted worker, workers not at a hole, and those already
        // asking, so no one gets a second need forced.
        if (!worker || worker.Get() == except || !worker->GetCurrentHole() || AsksForFoodOrWater(worker.Get()))
            continue;
        worker->ForceHungerThirst(kHungerMs, true);
    }
}

// Returns true, blocking hunger, only while a lesson is active and the worker neither has a forced
// need nor already asks for food or water.
bool SceneGame::TutorialShouldPreventHunger(DelvorWorker* worker) const {
    if (!IsTutorialActive() || !worker)
        return false;
    // A hunger the lesson itself called for comes as asked.
    if (worker->HasForcedNeed())
        return false;
    return !AsksForFoodOrWater(worker);
}

bool SceneGame::TutorialShouldPreventHunger(ClickObject* worker) const {
    return TutorialShouldPreventHunger(ZQ2::DynamicCast<DelvorWorker>(worker));
}

// Outside a lesson dragging is always allowed. During one, it is allowed only on steps 4, 6 and
// 16, and only while the note is fully shown.
bool SceneGame::TutorialCanDragWorkerNow() const {
    if (!IsTutorialActive())
        return true;
    const int step = m_spTutorial->GetStepState();
    return m_spTutorial->GetPhase() == Tutorial::PHASE_SHOWN && (step == 4 || step == 6 || step == 16);
}

// Null entries are skipped, so an empty list counts as all hungry.
bool SceneGame::TutorialAreAllDiggersHungry() const {
    for (const auto& worker : m_Workers) {
        if (worker && worker->GetRequest() != DelvorWorker::REQUEST_FOOD)
            return false;
    }
    return true;
}

// Returns whether the requests were set, which happens only during lesson 9 with a Vuru present.
bool SceneGame::TutorialChooseVuruRequests() {
    if (!m_spTutorial || m_spTutorial->GetCurTutorial() != 9 || !m_spVuru)
        return false;
    m_spVuru->SetRequest(0, kVuruWantsSifter);
    m_spVuru->SetRequest(1, kVuruWantsBrush);
    return true;
}

bool SceneGame::TutorialIsHoleWithArtifact() const {
    for (int n = 1; n <= MAX_HOLES; ++n) {
        DelvorHole* hole = GetHole(n, false);
        if (hole && hole->IsCurrentHoleLayerAnArtifact())
            return true;
    }
    return false;
}

// Only the first existing hole is cleaned; the loop returns right after it.
void SceneGame::TutorialRestartDiggersCleanup() {
    for (int n = 1; n <= MAX_HOLES; ++n) {
        if (DelvorHole* hole = GetHole(n, false)) {
            hole->DoDiggersCleanHole();
            return;
        }
    }
}

void SceneGame::TutorialGetItemChosen(std::string& name) const {
    // Cleared first, so the caller gets an empty name unless Dovidi holds exactly one item.
    name.clear();
    if (!m_spDovidi || m_spDovidi->GetNumItems() != 1)
        return;
    m_spDovidi->GetItemName(0, name);
    // Slot 1 is read only when slot 0 gives an empty name.
    if (name.empty())
        m_spDovidi->GetItemName(1, name);
}

bool SceneGame::TutorialAllowsHighlight(ClickObject* object) const {
    // With no lesson running, everything may light up.
    if (!IsTutorialActive())
        return true;
    // What the note asks to be clicked lights up; a note that asks only
    // for itself lights nothing on the site.
    return m_spTutorial->WouldAllowClick(object);
}

bool SceneGame::AdvanceStateIfTutorialAllowsClick(ClickObject* object) {
    // Before any lesson has been created every click is allowed. Otherwise the Tutorial decides,
    // and may advance its step when it allows the click.
    return !m_spTutorial || m_spTutorial->AdvanceStateIfTutorialAllowsClick(object);
}
