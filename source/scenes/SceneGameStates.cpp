// The level scene: the day's states, pausing, the menu and leaving the level.
#include "source/scenes/SceneGame.h"

#include "source/scenes/LevelEffects.h"
#include "source/scenes/Tutorial.h"

#include "engine/framework/Message.h"
#include "engine/framework/TemplateMessageData.h"
#include "engine/modifier/ModifierContainer.h"
#include "engine/resource/ResourceManager.h"
#include "engine/scene/SceneManager.h"
#include "engine/sprite/Button.h"
#include "source/dialogs/DialogUpgrade.h"
#include "source/dialogs/DialogYesNo.h"
#include "source/game/DelvorClock.h"
#include "source/game/DelvorItem.h"
#include "source/game/DelvorHole.h"
#include "source/game/DelvorWorker.h"
#include "source/game/Dovidi.h"
#include "source/game/Vuru.h"
#include "source/game/Vuvivedod.h"
#include "source/main/DelvorMain.h"

// ---- the day's states

void SceneGame::StartLevel() {
    // A replay may come in the middle of any animation of the day before;
    // an hourglass still on its way to the clock added no time to it.
    GiveBackTurnedHourglass();
    m_spEffects->EndDayChains();
    ClearBinArtifacts();
    if (m_spVuru)
        m_spVuru->PutBossInHomePosition();
    if (m_spDovidi)
        m_spDovidi->PutBossInHomePosition();
    if (Vuvivedod* villain = GetVillain())
        villain->Start(true);
    m_bSiteHeld = false;
    m_Cursor.SetType(ZQ2::CURSOR_ARROW);
    m_Cursor.SetUsed(true);
    if (m_pHourglassButton)
        m_pHourglassButton->SetEnabled(false);
    InitDiggerWaitArea(m_Vars.iDiggersMale + m_Vars.iDiggersFemale, m_Vars.iPickers);
    SetupCrush();
    SetGameState(STATE_SETUP);
    if (m_pClock)
        m_pClock->InitTimer(m_Vars.iTotalSeconds);
    m_iFunds = 0;
    UpdateFundsEarnedText();
    m_iArtifactsToday = 0;
    m_iTrophy = 0;
    m_iPassedGoalAnimations = 0;
    m_iTotalArtifactsAtStart = GetTotalArtifactsFound();
    SetupHoles();
    SetupDovidiTable();
    ShowHourglass();
}

void SceneGame::SetGameState(int state) {
    const int previous = m_iGameState;
    m_iGameState = state;
    if (state > STATE_RUNNING && m_spWorkerToDrag)
        SetWorkerToDrag(nullptr);
    // After the whistle no worker takes orders: none stays chosen.
    if (state > STATE_RUNNING)
        m_ClickHandler.ClearOperator(ZQ2::DynamicCast<DelvorWorker>(m_ClickHandler.GetOperator()));
    // The day ends before the turned hourglass has reached the clock.
    if (state > STATE_RUNNING && previous == STATE_RUNNING)
        GiveBackTurnedHourglass();
    // Once the day stops running, the villain leaves the site for good.
    if (Vuvivedod* villain = GetVillain(); villain && state > STATE_RUNNING && previous <= STATE_RUNNING)
        villain->EndDay();
    switch (state) {
        case STATE_WORKERS_WALK_IN: m_iWorkerWalksFinished = 0; break;
        case STATE_RUNNING:
            if (previous == STATE_START_DIALOG || previous == STATE_TUTORIAL_QUESTION) {
                m_iBossWalksFinished = 0;
                if (Vuvivedod* villain = GetVillain())
                    villain->Start(false);
                StartIdleAnimations();
                StartFlagFlapAnimation();
            }
            break;
        case STATE_TIME_UP:
            MoveAllWorkersToWaitingArea(-1);
            m_spEffects->ShowTimerExpiredGraphic();
            HideUnusedHoleRequests();
            break;
        case STATE_DOVIDI_GOING_HOME: SendDovidiHomeAtGameEnd(); break;
        case STATE_END_STAGE: m_spEffects->DoEndStageAnimation(); break;
        case STATE_MINIGAME: ActivateDialog(ConstructDialog("DIALOG_MINIGAME_" + std::to_string(m_iCountry))); break;
        case STATE_TROPHY: m_spEffects->DoTrophyAnimation(); break;
        case STATE_WIN_LOSS: m_spEffects->DoEndDayWinLossAnimation(); break;
        case STATE_END_DIALOG:
            ClearPlayerRequests();
            ClearBossAnimations();
            ActivateDialog(ConstructDialog("DIALOG_STAGEEND"));
            break;
        default: break;
    }
    // The hourglass can be used only while the day runs.
    ShowHourglass();
}

bool SceneGame::IsTimerExpired() const { return m_pClock && m_pClock->IsTimeUsedUp(); }

void SceneGame::DoReplayLevelAnimation() { m_spEffects->DoReplayLevelAnimation(); }

void SceneGame::RestartLevelAnimationFinished() {
    m_spEffects->HideReplayFade();
    DoStartStageAnimation();
}

void SceneGame::ShowUpgradeDialog() {
    // With nothing left to sell the shop could never close: the day starts.
    ZQ2::Dialog* shop = DialogUpgrade::HasOffers() ? ConstructDialog("DIALOG_UPGRADE") : nullptr;
    if (!shop) {
        DoStartStageAnimation();
        return;
    }
    SetGameState(STATE_UPGRADE_SHOP);
    Pause(true);
    ActivateDialog(shop);
}

void SceneGame::OnUpgradeDialogClosed(ZQ2::BaseObject* scene, ZQ2::BaseObject* dialog) {
    ZQ2::Dialog::CloseDialog_Callback(dialog, nullptr);
    auto* level = ZQ2::DynamicCast<SceneGame>(scene);
    if (!level && ZQ2::SceneManager::g_Instance)
        level = ZQ2::DynamicCast<SceneGame>(ZQ2::SceneManager::g_Instance->GetCurrentScene());
    if (!level || level->GetGameState() != STATE_UPGRADE_SHOP)
        return;
    level->Pause(false);
    level->DoStartStageAnimation();
}

void SceneGame::DoStartStageAnimation() { MoveAllWorkersToWaitingArea(STATE_WORKERS_WALK_IN); }

void SceneGame::MoveAllWorkersToWaitingArea(int state) {
    if (state == -1) {
        SendAllWorkersHome();
        return;
    }
    SetGameState(state);
    for (const auto& worker : m_Workers) {
        worker->ClearCurrentRoutine();
        worker->ResetImage();
        MoveWorkerToWaitingArea(worker.Get());
        // A worker already in its place starts no walk, so no arrival
        // would ever count it: it has arrived now.
        if (state == STATE_WORKERS_WALK_IN && !worker->GetWalkModifier())
            ++m_iWorkerWalksFinished;
        if (auto* hole = ZQ2::DynamicCast<DelvorHole>(worker->GetCurrentHole()))
            hole->RemoveWorker(worker.Get());
        worker->SetCurrentHole(nullptr);
    }
    if (state == STATE_WORKERS_WALK_IN && AllWorkersHaveWalkedIn())
        ShowStartStageDialog();
}

bool SceneGame::AllWorkersHaveWalkedIn() const {
    return m_iWorkerWalksFinished >= static_cast<int>(m_Workers.size());
}

void SceneGame::SendAllWorkersHome() {
    // Time is up: whatever a worker does, it stops and walks to its place.
    const ZQ2::ZQVector<ZQ2::SmartPtr<DelvorWorker>> workers(m_Workers);
    for (const auto& worker : workers) {
        if (worker->IsCharacterInWaitingArea() && worker->GetState() != DelvorCharacter::STATE_WALKING)
            continue;
        worker->ClearCurrentRoutine();
        worker->ClearActivityModifer();
        worker->ShowHypnoSpiral(false);
        worker->SetCharacterImage(2);
        if (DelvorHole* hole = worker->GetHole())
            hole->RemoveWorker(worker.Get());
        SendDiggerHome(worker.Get());
    }
}

void SceneGame::DoWorkerWalkFinished() {
    ++m_iWorkerWalksFinished;
    if (AllWorkersHaveWalkedIn())
        ShowStartStageDialog();
}

void SceneGame::DoBossWalkFinished() {
    if (++m_iBossWalksFinished == 3)
        MoveAllWorkersToWaitingArea(STATE_WORKERS_WALK_IN);
}

void SceneGame::ShowStartStageDialog() {
    if (m_iGameState != STATE_WORKERS_WALK_IN)
        return;
    ActivateDialog(ConstructDialog("DIALOG_STAGESTART"));
    SetGameState(STATE_START_DIALOG);
}

void SceneGame::OnStartStageDialogClosed() {
    RemoveDialog("DIALOG_STAGESTART");
    SetGameState(STATE_RUNNING);
}

void SceneGame::CheckForStageDone() {
    if (m_pHourglassButton)
        m_pHourglassButton->SetEnabled(false);
    if (m_iGameState < STATE_BUILT || m_iGameState > STATE_WINDING_DOWN)
        return;
    if (IsTimerExpired() && m_iGameState == STATE_RUNNING)
        SetGameState(STATE_TIME_UP);
    if (m_iGameState != STATE_WINDING_DOWN || !AreAllWorkersInWaitArea() || !IsVuruDoneWithTasks())
        return;
    const bool dovidiHome = !m_spDovidi || (m_spDovidi->IsInHomePosition() &&
                                            m_spDovidi->GetState() == DelvorCharacter::STATE_HOME);
    SetGameState(dovidiHome ? STATE_END_STAGE : STATE_DOVIDI_GOING_HOME);
}

void SceneGame::SendDovidiHomeAtGameEnd() {
    Dovidi* dovidi = m_spDovidi.Get();
    if (!dovidi || m_iGameState != STATE_DOVIDI_GOING_HOME || dovidi->GetState() == DelvorCharacter::STATE_WALKING)
        return;
    // An item nobody will be given any more must not keep her at its table.
    if (dovidi->IsWaitingForItemGeneration())
        dovidi->SetBossActivity(DelvorBoss::ACTIVITY_NONE);
    // Already standing at home: her arrival's rule ends the winding down.
    if (dovidi->IsInHomePosition()) {
        dovidi->DoWalkFinished();
        return;
    }
    // The bin queues itself and sends her home, where she drops what she holds.
    if (auto* bin = ZQ2::DynamicCast<DelvorItem>(GetChild("ITEM_BIN_COOKIE", true)))
        bin->DumpObjects();
    if (dovidi->GetState() != DelvorCharacter::STATE_WALKING)
        dovidi->WalkHome();
}

// The whistle goes; the bubble stays over the site while it winds down.
void SceneGame::DoTimerExpiredFinished() {
    m_spEffects->HideTimerExpiredWhistle();
    if (m_iGameState == STATE_TIME_UP)
        SetGameState(STATE_WINDING_DOWN);
}

void SceneGame::DoAllHolesFinishedAnimation(bool force) { m_spEffects->DoAllHolesFinishedAnimation(force); }

// The stage ends once the site is home, as after the whistle: Vuru may
// still be on her way back from the last hole when the banner goes.
void SceneGame::DoHolesFinishedAnimationFinished() {
    m_spEffects->HideAllHolesBanner();
    SetGameState(STATE_WINDING_DOWN);
    CheckForStageDone();
}

void SceneGame::DoEndStageAnimationFinished() {
    m_spEffects->EndStageAnimation();
    ClearBinArtifacts();
    ShowDimBackground(false, nullptr);
    SetGameState(STATE_MINIGAME);
}

void SceneGame::StartFlagFlapAnimation() { m_spEffects->StartFlagFlapAnimation(); }

void SceneGame::OnMiniGameClosed() {
    RemoveDialog("DIALOG_MINIGAME_" + std::to_string(m_iCountry));
    SaveGameResults();
    SetGameState(STATE_WIN_LOSS);
}

void SceneGame::DoEndDayWinLossAnimationHalfFinished() {
    for (const auto& worker : m_Workers)
        worker->EndWinLossAnimation();
    for (ZQ2::GameNode* node : {static_cast<ZQ2::GameNode*>(m_spVuru.Get()),
                                static_cast<ZQ2::GameNode*>(m_spDovidi.Get()), GetChild("COOKIE", true)})
        if (auto* figure = ZQ2::DynamicCast<ClickObject>(node))
            figure->EndWinLossAnimation();
}

void SceneGame::DoEndDayWinLossAnimationFinished() {
    m_spEffects->HideWinLossBanner();
    int trophy = 0;
    if (EarnedTrophy(trophy)) {
        m_iTrophy = trophy;
        SetGameState(STATE_TROPHY);
        return;
    }
    SetGameState(STATE_END_DIALOG);
}

void SceneGame::DoTrophyAnimationFinished() {
    m_spEffects->HideTrophy();
    SetGameState(STATE_END_DIALOG);
}

void SceneGame::OnStageEndDialogClosed() {
    RemoveDialog("DIALOG_STAGEEND");
    SetGameState(STATE_LEAVING);
}

void SceneGame::OnStageDialogClosed(ZQ2::BaseObject* scene, ZQ2::BaseObject* dialog) {
    auto* level = ZQ2::DynamicCast<SceneGame>(scene);
    auto* closed = ZQ2::DynamicCast<ZQ2::Dialog>(dialog);
    if (level && closed)
        level->RemoveDialog(closed->GetName());
    // Some days open with a lesson of their own, shown to each player once.
    const int tutorial = level ? GetDayStartContextTutorial(level->GetCountry(), level->GetDay()) : -1;
    if (tutorial >= 0 && level->GetGameState() == STATE_RUNNING && level->CanShowTutorial(tutorial))
        level->ShowTutorial(tutorial, true);
}

void SceneGame::Tick(int deltaMs) {
    SceneDelvor::Tick(deltaMs);
    // The animations of the day's end move the day on by themselves.
    switch (m_bPaused ? -1 : m_iGameState) {
        case STATE_WINDING_DOWN: CheckForStageDone(); break;
        // Should her walk home ever be cut short, she sets out again.
        case STATE_DOVIDI_GOING_HOME: SendDovidiHomeAtGameEnd(); break;
        // The lessons let no click through without a note: one that waits
        // for nothing on its way asks again.
        case STATE_RUNNING:
            if (m_spTutorial)
                m_spTutorial->ShowAgainIfStalled();
            break;
        default: break;
    }
    if (!m_bMenuRequest && !m_bMenuButtonRequest)
        return;
    if (!m_bPaused) {
        ActivateDialog(ConstructDialog("DIALOG_MENU"));
        Pause(true);
    }
    m_bMenuRequest = false;
    m_bMenuButtonRequest = false;
}

void SceneGame::Pause(bool on) {
    // A menu or question over the site lets go of a dragged worker: his
    // release would go to it, and he would hang over it.
    if (on && m_spWorkerToDrag)
        SetWorkerToDrag(nullptr);
    m_bPaused = on;
    if (GetAnimContainer())
        GetAnimContainer()->SetPaused(m_bPaused || m_bSiteHeld);
    // The note fades by modifiers of its own, outside the site's animations:
    // under a menu it would go on to the next lesson unseen.
    if (m_spTutorial)
        m_spTutorial->SetSuspended(on);
    ShowHourglass();
}

void SceneGame::HoldSite(bool on) {
    m_bSiteHeld = on;
    if (GetAnimContainer())
        GetAnimContainer()->SetPaused(m_bPaused || m_bSiteHeld);
}

void SceneGame::ShowDimBackground(bool on, ZQ2::GameNode* before) { m_spEffects->ShowDimBackground(on, before); }

void SceneGame::ShowEffect(bool on) { m_spEffects->ShowEffect(on); }

void SceneGame::HandleAction(ZQ2::GameNode* component) {
    if (!component)
        return;
    if (component == m_pMenuButton)
        m_bMenuButtonRequest = true;
    else if (component->GetName() == "BUTTON_MENU")
        m_bMenuRequest = true;
}

void SceneGame::OnActionClick(ZQ2::BaseObject* scene, ZQ2::BaseObject* sender) {
    if (auto* level = ZQ2::DynamicCast<SceneGame>(scene))
        level->HandleAction(ZQ2::DynamicCast<ZQ2::GameNode>(sender));
}

void SceneGame::ProcessMessage(const ZQ2::Message& message) {
    const int number = message.GetNumber();
    if (number == ZQ2::MESSAGE_ACTIVE_CHANGED) {
        auto* active = message.GetData<ZQ2::TemplateMessageData<bool>>();
        if (!active || active->GetValue())
            return;
    } else if (number != ZQ2::MESSAGE_PAUSE_KEY) {
        return;
    }
    if (IsGameInProgress() && !IsActiveDialog("DIALOG_MENU"))
        m_bMenuRequest = true;
}

bool SceneGame::HandleCloseMessage() {
    const bool wasPaused = m_bPaused;
    DelvorMain::ShowQuitMessage(nullptr, nullptr);
    if (wasPaused || !IsActiveDialog(DelvorMain::QUIT_MESSAGE_KEY))
        return true;
    // The day stands still under the question; only a pause made here is
    // lifted by "No", so a menu beneath it keeps the day held.
    if (auto* question = ZQ2::DynamicCast<DialogYesNo>(GetDialog(DelvorMain::QUIT_MESSAGE_KEY)))
        question->SetNoMethod(question, &SceneGame::OnQuitQuestionNo);
    Pause(true);
    return true;
}

void SceneGame::OnQuitQuestionNo(ZQ2::BaseObject* question, ZQ2::BaseObject*) {
    ZQ2::Dialog::CloseDialog_Callback(question, nullptr);
    if (SceneGame* level = GetCurrentLevel())
        level->Pause(false);
}

void SceneGame::OnDialogMenuOrPauseClosed(ZQ2::BaseObject* scene, ZQ2::BaseObject* dialog) {
    ZQ2::Dialog::CloseDialog_Callback(dialog, nullptr);
    auto* level = ZQ2::DynamicCast<SceneGame>(scene);
    if (!level && ZQ2::SceneManager::g_Instance)
        level = ZQ2::DynamicCast<SceneGame>(ZQ2::SceneManager::g_Instance->GetCurrentScene());
    if (level)
        level->Pause(false);
}

void SceneGame::OnStop(ZQ2::BaseObject*, ZQ2::BaseObject*) {
    if (ZQ2::ResourceManager::g_Instance)
        ZQ2::ResourceManager::g_Instance->ClearLoadProgress();
    DelvorMain::m_nPrevCountry = DelvorMain::m_nCurCountry;
    DelvorMain::m_nPrevDay = DelvorMain::m_nCurDay;
    ZQ2::SceneManager* scenes = ZQ2::SceneManager::g_Instance;
    if (!scenes)
        return;
    if (auto* level = ZQ2::DynamicCast<SceneGame>(scenes->GetCurrentScene()))
        level->Pause(true);
    scenes->CreateSceneTransition("TRANSITION_DEFAULT");
    scenes->EnterScene(g_strNextScreen);
}
