#pragma once
// The level scene: one day at a dig site, built from the day's scene node
// and its `variables`. It runs the day's numbered states, scores every
// action by type against the goal and the expert goal, and stores the
// day's result in the player's profile.
#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/SmartPtr.h"
#include "engine/core/UTF8String.h"
#include "engine/core/ZQVector.h"
#include "engine/framework/MouseCursorCounter.h"
#include "engine/math/Point_t.h"
#include "engine/framework/iMessageListener.h"
#include "source/game/DVClickHandler.h"
#include "source/game/DVPathFinder.h"
#include "source/scenes/SceneDelvor.h"

namespace ZQ2 {
class Button;
class Label;
class PropertyVector;
class Sprite;
}  // namespace ZQ2
class ClickObject;
class DelvorCharacter;
class DelvorClock;
class DelvorHole;
class DelvorItem;
class DelvorUpgrade;
class DelvorWorker;
class Dovidi;
class LevelEffects;
class Tutorial;
class Vuru;
class Vuvivedod;

class SceneGame : public SceneDelvor, public ZQ2::iMessageListener {
public:
    static const ZQ2::RTTI* const rttis[];
    static const ZQ2::RTTI rtti;
    static ZQ2::ObjectInitializer m_ObjectInitializer;

    static constexpr int SCORE_TYPE_COUNT = 19;
    static constexpr int MAX_ARTIFACTS_PER_HOLE = 8;
    static constexpr int LAST_COUNTRY = 7;
    static constexpr int FINAL_TROPHY = 12;
    // The artifact count of a trophy that is not earned by count.
    static constexpr int TROPHY_WITHOUT_COUNT = -100;
    static constexpr int MAX_HOLES = 8;
    static constexpr int CLOUD_COUNT = 3;
    // The ranges the level data's depths and counts are held to: far beyond
    // any day's, and small enough that a hole's layers, rocks and timers are
    // built without overflow or a huge allocation.
    static constexpr int MAX_DEPTH = 100;
    static constexpr int MAX_ROCKS_PER_HOLE = 100;
    // A rock's toughness is held in a signed byte.
    static constexpr int MAX_PICKS_PER_ROCK = 127;
    static constexpr int MAX_ARTIFACTS = MAX_HOLES * MAX_ARTIFACTS_PER_HOLE;
    // A worker's need timers vary by at most a day's length either way.
    static constexpr int MAX_NEED_VARIATION_MS = 24 * 60 * 60 * 1000;

    enum eGameState {
        STATE_BUILT = 0,
        STATE_SETUP = 1,
        STATE_UPGRADE_SHOP = 2,
        STATE_WORKERS_WALK_IN = 4,
        STATE_START_DIALOG = 5,
        STATE_TUTORIAL_QUESTION = 6,
        STATE_RUNNING = 7,
        STATE_TIME_UP = 8,
        STATE_WINDING_DOWN = 9,
        STATE_HOLES_FINISHED = 10,
        STATE_DOVIDI_GOING_HOME = 11,
        STATE_END_STAGE = 12,
        STATE_MINIGAME = 13,
        STATE_TROPHY = 14,
        STATE_WIN_LOSS = 15,
        STATE_END_DIALOG = 16,
        STATE_LEAVING = 17,
    };

    // The day's tuning from the node's `variables`; each member keeps its
    // default when the key is missing.
    struct LevelVariables {
        int iPointsWin = 0;
        int iPointsExpert = 0;
        int iTotalSeconds = 0;
        int iDiggersMale = 2;
        int iDiggersFemale = 0;
        int iDiggerColors = 0;
        int iPickers = 0;
        bool bHasVuvivedod = false;
        int iSprayBottle = 0;
        float fChanceVuruWantsTwoItems = 0.5f;
        float fChanceBottleMultiColor = 0.5f;
        int aiHolesWithArtifacts[MAX_ARTIFACTS_PER_HOLE] = {};
        int iArtifactsGold = 0;
        int iArtifactsSilver = 0;
        int iArtifactsBronze = 0;
        int iTimeSurvey = 10000;
        float fRockChance = 0.0f;
        int iMinRocks = 0;
        int iMaxRocks = 0;
        int iMinPicks = 1;
        int iMaxPicks = 1;
        int iMinDepth = 12;
        int iMaxDepth = 12;
        float fHungerChance = 0.5f;
        int iHungerVariation = 0;
        int iThirstVariation = 0;
        int iDizzyVariation = 0;
        int iTimeUntilImpatient = 0;
        int iMiniGameTries = 3;
        int iMiniGamePreview = 3000;
        int iMiniGameCards = 4;
        // The villain's deed weights: item, artifact, one hole's hypnosis, mass hypnosis.
        int aiDeedWeights[4] = {};
    };

    // The scene OnStop enters.
    static std::string g_strNextScreen;

    explicit SceneGame(ZQ2::AbstractProperty* data);
    ~SceneGame() override;
    SceneGame(const SceneGame&) = delete;
    SceneGame& operator=(const SceneGame&) = delete;
    static ZQ2::BaseObject* OnData(ZQ2::AbstractProperty* data);
    const ZQ2::RTTI& GetRTTI() const override { return rtti; }

    void Initialize() override;
    void OnActivate() override;
    void OnEnter() override;
    void OnDeactivate() override;
    void Tick(int deltaMs) override;
    void ProcessMessage(const ZQ2::Message& message) override;
    // Shows the quit question; a day that was not paused is paused under it
    // and goes on when the answer is "No".
    bool HandleCloseMessage() override;
    static void OnQuitQuestionNo(ZQ2::BaseObject* question, ZQ2::BaseObject* sender);

    // ---- level data and naming
    const LevelVariables& GetVariables() const { return m_Vars; }
    int GetCountry() const { return m_iCountry; }
    int GetDay() const { return m_iDay; }
    int GetHoleCount(int artifacts) const;
    void SetHoleCount(int artifacts, int holes);
    // Type 0 bronze, 1 silver, 2 gold.
    int GetArtifactCount(int type) const;
    void SetArtifactCount(int type, int count);
    int GetTotalArtifactsInScene() const;
    int GetExpectedNumHolesInScene() const;
    int GetNumMiniGameMisses() const { return m_Vars.iMiniGameTries; }
    const std::vector<int>& GetDiggerColorOrder() const { return m_DiggerColors; }
    const std::string& GetWaitAreaSlots() const { return m_sWaitSlots; }

    static std::string GetLevelNameFromData(int country, int day);
    std::string GetCurrentLevelName() const { return GetLevelNameFromData(m_iCountry, m_iDay); }
    static std::string GetLevelSection(int country);
    std::string GetCurLevelMusic() const;
    static std::string GetCountryResourceName(int country);
    std::string GetCurrentCountryResourceName() const { return GetCountryResourceName(m_iCountry); }
    static std::string GetCountryNameFromID(int country);
    std::string GetCurrentCountryName() const { return GetCountryNameFromID(m_iCountry); }
    static int GetNumArtifactsInLevel(int country);
    // One colour type per digger, every entry set.
    static std::vector<int> GetColorDiggerOrder(int country, int day, int diggers, int colors);
    static int ClampCountry(int country);
    // The level being played: the main scene, also while the transition
    // into it still runs; null when the main scene is not a level.
    static SceneGame* GetCurrentLevel();

    // ---- the day's states
    int GetGameState() const { return m_iGameState; }
    void SetGameState(int state);
    bool IsGameRunning() const { return !m_bPaused && m_iGameState == STATE_RUNNING; }
    bool IsGameInProgress() const { return m_iGameState >= STATE_RUNNING && m_iGameState <= STATE_WIN_LOSS; }
    bool HasStageStarted() const { return m_iGameState > STATE_TUTORIAL_QUESTION; }
    bool HasStageEnded() const { return m_iGameState > STATE_WINDING_DOWN; }
    bool IsTimerExpired() const;
    bool IsGamePaused() const { return m_bPaused; }
    DelvorClock* GetClock() const { return m_pClock; }
    DVPathFinder& GetPathFinder() { return m_PathFinder; }
    DVClickHandler& GetClickHandler() { return m_ClickHandler; }

    void StartLevel();
    void ReplayLevel() { StartLevel(); }
    // The replay as the player sees it: a fade to black, the restart, a fade back.
    void DoReplayLevelAnimation();
    void RestartLevelAnimationFinished();
    // A shop day opens with the upgrade shop, the level paused behind it;
    // without the shop dialog the day opens at once.
    void ShowUpgradeDialog();
    // The shop's close: the level goes on to the day's opening.
    static void OnUpgradeDialogClosed(ZQ2::BaseObject* scene, ZQ2::BaseObject* dialog);
    void DoStartStageAnimation();
    void MoveAllWorkersToWaitingArea(int state);
    void SendAllWorkersHome();
    void DoWorkerWalkFinished();
    void DoBossWalkFinished();
    void ShowStartStageDialog();
    bool AllWorkersHaveWalkedIn() const;
    void OnStartStageDialogClosed();
    void CheckForStageDone();
    // Sends the carrier home at the end of the day unless she is on her way.
    void SendDovidiHomeAtGameEnd();
    void DoTimerExpiredFinished();
    // Every hole worked to its end: the day's bonus, then the end of the day.
    void DoAllHolesFinishedAnimation(bool force);
    // The ends of the day's animations: each lets go of its sprites and moves the day on.
    void DoHolesFinishedAnimationFinished();
    void DoEndStageAnimationFinished();
    void OnMiniGameClosed();
    // Halfway through the win or loss banner the figures stop their poses.
    void DoEndDayWinLossAnimationHalfFinished();
    void DoEndDayWinLossAnimationFinished();
    void DoTrophyAnimationFinished();
    // Every hole waiting for its survey waves its flag.
    void StartFlagFlapAnimation();
    void OnStageEndDialogClosed();
    // The end of the day-start dialog's fade: it leaves the level it opened on.
    static void OnStageDialogClosed(ZQ2::BaseObject* scene, ZQ2::BaseObject* dialog);

    void Pause(bool on);
    // A note of the tutorial holds the site's animations while it is read;
    // a pause that ends meanwhile leaves them held.
    void HoldSite(bool on);
    // The level's animations; they live as long as the scene.
    LevelEffects* GetEffects() const { return m_spEffects.Get(); }
    // Dims the site behind a dialog, or under the scene's top when no node is given.
    void ShowDimBackground(bool on, ZQ2::GameNode* before);
    // The wobbling screen.
    void ShowEffect(bool on);
    void HandleAction(ZQ2::GameNode* component);
    // The click of a scene button, passed on to HandleAction.
    static void OnActionClick(ZQ2::BaseObject* scene, ZQ2::BaseObject* sender);
    void OnMenuClick() { m_bMenuRequest = true; }
    // Dovidi's two-item flag as she reports it; -1 while there is no Dovidi.
    void SetDovidiTwoItems(int flag) { m_iDovidiTwoItems = flag; }
    static void OnDialogMenuOrPauseClosed(ZQ2::BaseObject* scene, ZQ2::BaseObject* dialog);
    // Leaves the level: the current position becomes the previous one and
    // the next screen is entered through "TRANSITION_DEFAULT".
    static void OnStop(ZQ2::BaseObject* scene, ZQ2::BaseObject* sender);

    // ---- scoring
    int GetFunds() const { return m_iFunds; }
    int GetScoreValue(int type, bool penalty) const;
    int GetArtifactScore(int type) const;
    // The guide upgrade's bonus on an artifact score type (11 to 13).
    static int GetGuideBonus(int type);
    void AddPointsByType(int type, bool penalty, ZQ2::Sprite* sprite = nullptr, int extra = -1);
    // The money label that floats up from where a score of the type was earned.
    void AnimateScore(int amount, int scoreType, bool flag, ZQ2::Sprite* at, int extra);
    // The extra of the latest award of a type (for a find, the crate lid
    // its score rises from), -1 before any.
    int GetLastScoreExtra(int type) const;
    // Told of every award as it is made (its type, whether a penalty, what
    // it was earned at), for whoever keeps the day's accounts; one at a time.
    using ScoreWatcher = std::function<void(int type, bool penalty, const ZQ2::Sprite* at)>;
    void SetScoreWatcher(ScoreWatcher watcher) { m_ScoreWatcher = std::move(watcher); }
    // Told of every item a carrier hands over, as its target takes it, for
    // the same accounts.
    using DeliveryWatcher = std::function<void(const ClickObject* target, const ClickObject* item)>;
    void SetDeliveryWatcher(DeliveryWatcher watcher) { m_DeliveryWatcher = std::move(watcher); }
    void NoteDelivery(const ClickObject* target, const ClickObject* item) const {
        if (m_DeliveryWatcher)
            m_DeliveryWatcher(target, item);
    }
    bool PassedGoal(int oldFunds, int newFunds) const;
    bool PassedExpert(int oldFunds, int newFunds) const;
    bool ExceededGoal() const;
    bool ExceededExpert() const;
    bool EarnedTrophy(int& trophy) const;
    static int GetHighestTrophyForNumArtifacts(int count);
    // The artifacts found in all that a trophy needs; TROPHY_WITHOUT_COUNT
    // for the last trophy and for numbers that name no trophy.
    static int GetNumArtifactsForTrophy(int trophy);
    int GetTrophyEarned() const { return m_iTrophy; }
    int GetArtifactsFoundToday() const { return m_iArtifactsToday; }
    void SetArtifactsFoundToday(int count) { m_iArtifactsToday = count; }
    int GetPassedGoalAnimations() const { return m_iPassedGoalAnimations; }
    std::string GetPointsText() const;
    std::string GetPointsToWinText() const;
    std::string GetPointsExpertText() const;
    std::string GetNumArtifactsFoundText() const;
    std::string GetTotalPointsText() const;
    std::string GetTotalArtifactsFoundText() const;
    void UpdateFundsEarnedText();
    static int GetTotalArtifactsFound();
    static int GetTotalMoneyEarned();
    void SaveGameResults();
    void SaveHighScore();

    // ---- the site's characters
    Vuru* GetVuru() const { return m_spVuru.Get(); }
    Dovidi* GetDovidi() const { return m_spDovidi.Get(); }
    ClickObject* GetVuvivedod() const { return m_spVuvivedod.Get(); }
    // Holds one reference to each; the villain may be null.
    void SetCharacters(Vuru* vuru, Dovidi* dovidi, ClickObject* villain);
    const ZQ2::ZQVector<ZQ2::SmartPtr<DelvorWorker>>& GetWorkers() const { return m_Workers; }
    void SetVuvivedodChanceDeedWeight(int kind, int weight);
    int GetVuvivedodChanceDeedWeight(int kind) const;

    // ---- the waiting area
    int AddWorkerToWaitArea(DelvorWorker* worker);
    void FreeDiggerFromWaitArea(int index, char letter);
    void GetWaitArea(int& x, int& y, int& width) const;
    void GetWaitAreaCoordinates(int index, int& x, int& y) const;
    void MoveWorkerToWaitingArea(DelvorWorker* worker);
    void SendDiggerHome(DelvorWorker* worker);
    bool AreAllWorkersInWaitArea() const;
    bool AreAllWorkersOffScreen() const;
    bool IsAWorkerInWaitingArea(DelvorWorker* except) const;
    // 1 male diggers, 2 female diggers, 3 all diggers, 4 pickers, else all.
    int GetNumWorkers(int kind) const;
    bool HasPicker() const { return m_Vars.iMinRocks > 0 || m_Vars.iMaxRocks > 0; }

    // ---- dragging and dropping
    DelvorWorker* GetWorkerToDrag() const { return m_spWorkerToDrag.Get(); }
    void SetWorkerToDrag(DelvorWorker* worker);
    bool OnMouseMoved(const ZQ2::MouseMessageData& m) override;
    bool OnMouseMoved(float x, float y);
    bool OnMouseLeftUp(const ZQ2::MouseMessageData& m) override;
    bool OnMouseLeftUp();
    bool DropWorkerOnHole(ClickObject* hole);
    // The pointing hand over a click object, else the arrow.
    void IsOverClickObject(bool over);
    int GetCursorType() const { return m_Cursor.GetType(); }

    // ---- the tutorial (SceneGameTutorial.cpp): the panels, their question
    // on the first day, and the gates that hold the site back while they run
    void ShowTutorial(int tutorial, bool show);
    bool CanShowTutorial(int tutorial) const;
    int GetTutorialState() const;
    // The step that decides which click may pass; -1 without a tutorial.
    int GetTutorialStepState() const;
    bool IsTutorialActive() const;
    int GetTutorialVisibleState() const;
    Tutorial* GetTutorial() const { return m_spTutorial.Get(); }
    void ShowTutorialYesNoDialog();
    // The day-start dialog's close callback when the question is to come.
    static void DoTutorialYesNo(ZQ2::BaseObject* scene, ZQ2::BaseObject* dialog);
    static void OnTutorialYes(ZQ2::BaseObject* question, ZQ2::BaseObject* sender);
    static void OnTutorialNo(ZQ2::BaseObject* question, ZQ2::BaseObject* sender);
    // The question's fade is over: the first lesson, when wanted.
    static void OnTutorialQuestionClosed(ZQ2::BaseObject* scene, ZQ2::BaseObject* dialog);
    // The lesson of a later day that the day's opening brings, if any.
    static int GetDayStartContextTutorial(int country, int day);
    void DoContextTutorialAction(int tutorial, ClickObject* object);
    void DoIntroTutorialAction(DelvorWorker* worker);
    void TutorialForceHunger(DelvorWorker* except);
    bool TutorialShouldPreventHunger(DelvorWorker* worker) const;
    bool TutorialShouldPreventHunger(ClickObject* worker) const;
    bool TutorialCanDragWorkerNow() const;
    bool TutorialAreAllDiggersHungry() const;
    bool TutorialChooseVuruRequests();
    bool TutorialIsHoleWithArtifact() const;
    void TutorialRestartDiggersCleanup();
    void TutorialGetItemChosen(std::string& name) const;
    bool TutorialAllowsHighlight(ClickObject* object) const;
    bool AdvanceStateIfTutorialAllowsClick(ClickObject* object);

    // ---- directing the characters
    int GetDestType(ClickObject* target, ClickObject* character) const;
    void DoAction(ClickObject* target, ClickObject* character);
    bool IsVuruAtHole(ClickObject* hole) const;
    bool IsVuruGoingToHole(ClickObject* hole) const;
    bool IsVuruCuringDigger() const;
    bool IsVuruDoneWithTasks() const;

    // ---- holes
    DelvorHole* GetHole(int n, bool all) const;
    int GetNumHoles() const;
    int GetRandomHole() const;
    bool AreAllHolesFinished() const;
    bool IsHoleThatNeedsWorker(DelvorWorker* worker) const;
    void GetHoleWorkerNeeds(bool& digger, bool& picker) const;
    void ResetWorkerPrevNeeds();
    void ResetWorkerPatienceBasedOnHoleNeeds();
    int GetImpatienceTime() const;
    // The site's requests stand still while the day is paused or a lesson
    // runs: the player is reading, or may not yet answer, so no wait that
    // ends in a fine goes on. The clock, which times how long a worker or
    // Vuru is kept waiting, stands still then too.
    bool AreRequestsHeld() const { return m_bPaused || IsTutorialActive(); }

    // ---- the hourglass and time
    void SetHourglass();
    void ShowHourglass();
    void UseHourglass();
    static void OnUseHourglass(ZQ2::BaseObject* scene, ZQ2::BaseObject* sender);
    // The flying hourglass has reached the clock: it is spent, and its sand
    // starts. A flight cut short after its hourglass was given back starts
    // nothing.
    void DoHourglassAnimationFinished(ZQ2::Sprite* sprite);
    // The hourglass turned in this day has not reached the clock, and the
    // day ends or is left: it has added no time, so the player has it again.
    void GiveBackTurnedHourglass();
    // The hourglass turned and flying to the clock, null when none flies.
    DelvorUpgrade* GetTurnedHourglass() const { return m_spTurnedHourglass.Get(); }
    ZQ2::Button* GetHourglassButton() const { return m_pHourglassButton; }
    int GetElapsedTime(int since) const;
    int GetCurrentTimestamp() const;

    // ---- other queries and the site's set-up
    ZQ2::Sprite* GetLidSprite(int i) const;
    ZQ2::Point_t<float> GetLidCoordinates(int i) const;
    bool HasMedicine() const;
    void ClearPlayerRequests();
    void SetupCrush();
    void SetupDovidiTable();
    void SetupGenerators();
    void CleanupGenerators();
    void ActivateListeners(bool on);
    void AddOrRemoveListener(bool on, ZQ2::GameNode* object);
    void StartIdleAnimations();
    void ClearBossAnimations();
    void HideUnusedHoleRequests();
    ZQ2::Sprite* GetCloud(int i);
    void ClearClouds();
    void AddArtifactToBin(int n);
    // The day's finds leave the screen (the parade is over, or the day starts again).
    void ClearBinArtifacts();
    const ZQ2::ZQVector<ZQ2::SmartPtr<ZQ2::Sprite>>& GetBinArtifacts() const { return m_BinArtifacts; }
    void ClearTableHighlights(ClickObject* item);
    void RemoveItemsOfTypeFromTable(int type);
    void RedisplayItemsWithUpgrades();

    // ---- what the workers ask of the day. A stand-in for the villain until
    // he lands: he holds no worker back.
    bool ShouldSendDiggerHome(DelvorHole* hole) const {
        return hole && (m_iGameState == STATE_TIME_UP || m_iGameState == STATE_WINDING_DOWN);
    }
    int GetDovidiTwoItems() const { return m_iDovidiTwoItems; }

    // ---- the villain: his levers and the site queries that pick his deeds' targets (SceneGameVillain.cpp)
    enum eVillainLever {
        LEVER_INITIAL_WAIT_MIN,
        LEVER_IDLE_WAIT_MIN,
        LEVER_IDLE_WAIT_RANGE,
        LEVER_PERCENT_CHANCE_MOVE,
        LEVER_HYPNOTIZE_SPEED,
        LEVER_MAX_DEEDS_TRIP,
        LEVER_MAX_DEEDS_TOTAL,
        LEVER_PRE_DEED_DELAY,
        LEVER_PRE_MASS_HYPNO_DELAY,
        LEVER_MASS_HYPNO_SPEED,
        LEVER_STEAL_ITEM_FRAMESPEED,
        LEVER_STEAL_ARTIFACT_FRAMESPEED,
        LEVER_MAX_BONKS,
        LEVER_BETWEEN_DEEDS_MIN,
        LEVER_BETWEEN_DEEDS_MAX,
        LEVER_CLICKS_TO_BONK,
        LEVER_BONK_DELAY,
        LEVER_COUNT
    };
    Vuvivedod* GetVillain() const;
    int GetVuvivedodLever(int lever) const;
    void SetVuvivedodLever(int lever, int value);
    // A wait in [minimum, maximum) of the between-deeds levers; an empty range gives the minimum.
    int GetVuvivedodWaitBetweenDeeds() const;
    bool IsVuvivedodAtHole(DelvorHole* hole) const;
    void DoMassHypnosis();
    void ClearAllHypnoSpirals();
    // item, when given, receives the drawn item itself.
    bool CanStealItemNow(int& x, int& y, int& itemType, DelvorItem** item = nullptr);
    bool CanStealArtifactNow(int& x, int& y, int& holeIndex);
    bool AreThereDiggersToHypnotize(int& x, int& y, DelvorHole** hole);

private:
    void StartMusic();
    void AddZOrderMarkers();
    void ReadVariables(ZQ2::PropertyVector* vars);
    void DeriveBronze();
    void SetupScoring();
    void InitDiggerWaitArea(int diggers, int pickers);
    void SetupHoles();
    void DealArtifacts();
    void AddSiteBlocks();
    void SetLabelText(const char* name, const std::string& text);
    ZQ2::GameNode* FindComponent(const char* name);
    // The villain's deed weights and levers: each level key wins over its constant.
    void SetupVuvivedodLevers(ZQ2::PropertyVector* vars);
    void CreateVuvivedod();
    // The data text under key with its one number filled in.
    static std::string NumberText(const char* key, int value);
    void LinkNear(ZQ2::GameNode* node, const char* name, bool after);
    void CreateCharacters();
    void FindLids();
    void CreateWorkers();
    void LinkWorker(DelvorWorker* worker);
    // The DelvorItem children of a table, by their item flag.
    std::vector<ClickObject*> GetTableItems(const char* table);
    static void PlaySound(const char* name);
    static void SaveCurrentPlayer();

    LevelVariables m_Vars;
    ZQ2::SmartPtr<LevelEffects> m_spEffects;
    ZQ2::Button* m_pMenuButton = nullptr;
    bool m_bMenuButtonRequest = false;
    bool m_bMenuRequest = false;
    bool m_bPaused = false;
    bool m_bSiteHeld = false;
    bool m_bListening = false;
    int m_iGameState = STATE_BUILT;
    bool m_bMusicMissingReported = false;
    int m_iDovidiTwoItems = -1;
    int m_iFunds = 0;
    int m_iCountry = 1;
    int m_iDay = 1;
    int m_iArtifactsToday = 0;
    int m_iTotalArtifactsAtStart = -1;
    int m_iTrophy = 0;
    int m_iBossWalksFinished = 0;
    int m_iWorkerWalksFinished = 0;
    int m_iPassedGoalAnimations = 0;
    int m_aiScoreValues[SCORE_TYPE_COUNT] = {};
    int m_aiPenaltyValues[SCORE_TYPE_COUNT] = {};
    ZQ2::UTF8String m_asScoreTexts[SCORE_TYPE_COUNT];
    ScoreWatcher m_ScoreWatcher;
    DeliveryWatcher m_DeliveryWatcher;
    std::array<int, SCORE_TYPE_COUNT> m_aiLastScoreExtras = [] {
        std::array<int, SCORE_TYPE_COUNT> none{};
        none.fill(-1);
        return none;
    }();
    std::vector<int> m_DiggerColors;
    std::string m_sWaitSlots;
    std::vector<int> m_HoleArtifacts;
    DelvorClock* m_pClock = nullptr;
    DVPathFinder m_PathFinder;
    DVClickHandler m_ClickHandler;
    ZQ2::Button* m_pHourglassButton = nullptr;
    ZQ2::SmartPtr<DelvorUpgrade> m_spTurnedHourglass;
    ZQ2::SmartPtr<Vuru> m_spVuru;
    ZQ2::SmartPtr<Dovidi> m_spDovidi;
    ZQ2::SmartPtr<ClickObject> m_spVuvivedod;
    int m_aiVillainLevers[LEVER_COUNT] = {};
    ZQ2::ZQVector<ZQ2::SmartPtr<DelvorWorker>> m_Workers;
    ZQ2::SmartPtr<DelvorWorker> m_spWorkerToDrag;
    bool m_bPrevNeedDigger = false;
    bool m_bPrevNeedPicker = false;
    ZQ2::MouseCursorCounter m_Cursor;
    ZQ2::Sprite* m_apLids[2] = {};
    ZQ2::Point_t<float> m_aLidCentres[2];
    ZQ2::SmartPtr<ZQ2::Sprite> m_aspClouds[CLOUD_COUNT];
    ZQ2::ZQVector<ZQ2::SmartPtr<ZQ2::Sprite>> m_BinArtifacts;
    // Made on the first showing of the day, kept until the scene goes.
    ZQ2::SmartPtr<Tutorial> m_spTutorial;
    // Pieces that are missing from the scene's data, each reported once.
    std::vector<std::string> m_ReportedMissing;
};
