// The level scene: its level data and defaults, the day's states walked
// through the harness, the pause and menu rules, scoring with its floors,
// the stored results, and the naming helpers.
#include "source/scenes/SceneGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <set>

#include "engine/app/Application.h"
#include "engine/core/Random.h"
#include "engine/io/DataManager.h"
#include "engine/io/HighScoreTable.h"
#include "engine/io/LookupMisses.h"
#include "engine/scene/SceneManager.h"
#include "engine/sprite/Dialog.h"
#include "engine/sprite/Label.h"
#include "source/dialogs/DialogUpgrade.h"
#include "source/dialogs/DialogYesNo.h"
#include "source/game/DelvorClock.h"
#include "source/game/DelvorHole.h"
#include "source/game/DelvorWorker.h"
#include "source/game/Dovidi.h"
#include "source/game/Vuru.h"
#include "source/scenes/DVUpgradeHandler.h"
#include "tests/engine/io/SaveFolder.h"
#include "tests/source/GameHarness.h"
#include "tests/source/dialogs/MenuDialogsSupport.h"
#include "tests/source/UpgradeTestSupport.h"

using gametest::LevelHarness;
using gametest::Var;

namespace {

// Goal and expert goal default to 100 and 200 points. The seconds are always given.
std::string DayVars(int seconds, int goal = 100, int expert = 200) {
    return Var("points_win", goal) + Var("points_expert", expert) + Var("total_seconds", seconds);
}

// Steps through the time-up and the site's winding down (the workers may
// still be walking in) to the mini-game; false when it is not reached.
bool StepToMiniGame(LevelHarness& h) {
    // The state is checked before each step, so a level already in the mini-game returns true
    // without stepping. After 1000 frames the function gives up.
    for (int i = 0; i < 1000; ++i) {
        if (h.Level()->GetGameState() == SceneGame::STATE_MINIGAME)
            return true;
        h.Step(1);
    }
    return false;
}

// The in-level menu's dialogs joined to the level's data.
void AddMenuDialogs() {
    // The dialogs are wrapped in one root element and written to the test's temporary folder. The
    // file is added to the data and the data reloaded, so the level can find the dialogs.
    const std::string path = ::testing::TempDir() + "level_menu_dialogs.xml";
    std::ofstream(path) << "<?xml version=\"1.0\"?>\n<root>" << gametest::MenuDialogsXml() << "</root>\n";
    ZQ2::DataManager::g_Instance->AddFile(path);
    ZQ2::DataManager::g_Instance->Reload();
}

class Level : public ::testing::Test {
protected:
    void SetUp() override {
        if (savefolder::Fresh().empty())
            GTEST_SKIP() << "the save folder was fixed before this test could redirect it";
    }
};

}  // namespace

TEST_F(Level, VariablesAreReadAndMissingKeysKeepTheirDefaults) {
    LevelHarness h(DayVars(60) + Var("num_pickers", 2) + Var("num_holes_with_2_artifacts", 3) +
                   Var("num_holes_with_5_artifacts", 1) + Var("num_artifacts_gold", 2) +
                   Var("num_artifacts_silver", 3));
    const SceneGame::LevelVariables& v = h.Level()->GetVariables();
    EXPECT_EQ(v.iPointsWin, 100);
    EXPECT_EQ(v.iTotalSeconds, 60);
    EXPECT_EQ(v.iPickers, 2);
    // Two male diggers comes from the defaults, since this day does not set it.
    EXPECT_EQ(v.iDiggersMale, 2);
    EXPECT_EQ(v.iDiggerColors, 3);    // the constant
    EXPECT_EQ(v.iTimeSurvey, 8000);   // the constant
    EXPECT_EQ(v.iMiniGameTries, 5);   // the constant
    // Three holes of 2 artifacts and one hole of 5 make 3 × 2 + 5 = 11 artifacts over 3 + 1 = 4
    // holes.
    EXPECT_EQ(h.Level()->GetTotalArtifactsInScene(), 11);
    EXPECT_EQ(h.Level()->GetExpectedNumHolesInScene(), 4);
    EXPECT_EQ(h.Level()->GetArtifactCount(0), 6);  // bronze derived: 11 - 2 - 3
    // Country 1 and day 1 come from the level name LEVEL1_1.
    EXPECT_EQ(h.Level()->GetCountry(), 1);
    EXPECT_EQ(h.Level()->GetDay(), 1);
    // Every worker has taken its place in the day's walk-in.
    EXPECT_EQ(h.Level()->GetWaitAreaSlots(), "XXXX");
}

TEST_F(Level, ANodeWithoutVariablesRunsOnTheBuiltInDefaults) {
    // Two of the site's three holes take part in the day.
    const std::string holes =
        "<DelvorHole name=\"HOLE1\" x=\"100\" y=\"200\" width=\"40\" height=\"40\"/>"
        "<DelvorHole name=\"HOLE2\" x=\"200\" y=\"200\" width=\"40\" height=\"40\" startstate=\"inactive\"/>"
        "<DelvorHole name=\"HOLE3\" x=\"300\" y=\"200\" width=\"40\" height=\"40\"/>";
    // Empty variables on LEVEL1_2 with seed 7. The day, 2, comes from the name.
    LevelHarness h("", "LEVEL1_2", 7, false, holes);
    const SceneGame::LevelVariables& v = h.Level()->GetVariables();
    EXPECT_EQ(v.iMiniGameTries, 3);
    EXPECT_EQ(v.iMiniGamePreview, 3000);
    EXPECT_EQ(v.iMiniGameCards, 4);
    EXPECT_EQ(v.iTimeSurvey, 10000);
    EXPECT_EQ(h.Level()->GetDay(), 2);
    // No hole counts: every usable hole holds three artifacts, the inactive
    // one none, and no more are counted than the holes hold.
    EXPECT_EQ(h.Level()->GetNumHoles(), 2);
    // Both usable holes hold three artifacts, so the total is 2 × 3 = 6.
    EXPECT_EQ(h.Level()->GetHoleCount(3), 2);
    EXPECT_EQ(h.Level()->GetTotalArtifactsInScene(), 6);
    for (const int n : {1, 3}) {
        const std::string& layers = h.Level()->GetHole(n, false)->GetLayers();
        // The letters counted are the finds in the hole's layer string. Each hole must hold
        // exactly three.
        EXPECT_EQ(std::count_if(layers.begin(), layers.end(), [](char c) { return c == 'B' || c == 'S' || c == 'G'; }),
                  3)
            << "HOLE" << n << " " << layers;
    }
    EXPECT_TRUE(h.Level()->GetHole(2, true)->GetLayers().empty());
    // No time limit: the day runs on and never ends by time.
    ASSERT_TRUE(h.OpenDay());
    // 200 frames pass with the day still running and the clock not flashing.
    h.Step(200);
    EXPECT_EQ(h.Level()->GetGameState(), SceneGame::STATE_RUNNING);
    EXPECT_FALSE(h.Level()->GetClock()->IsFlashing());
}

TEST_F(Level, TheDayWalksItsStatesAndTimeRunsOutExactly) {
    LevelHarness h(DayVars(2));
    // Two seconds make a short day that runs out within the test.
    SceneGame* level = h.Level();
    ASSERT_TRUE(h.OpenDay());
    ASSERT_EQ(level->GetGameState(), SceneGame::STATE_RUNNING);
    level->AddPointsByType(16, false);  // 1000: past both goals
    // 2000 ms at 16 ms a frame: the 125th frame reaches the total.
    EXPECT_EQ(h.StepUntilStateChanges(400), 125);
    // The clock stops exactly at 2000 ms, not a frame past it.
    EXPECT_EQ(level->GetClock()->GetElapsedTime(), 2000);
    EXPECT_EQ(level->GetGameState(), SceneGame::STATE_TIME_UP);
    // The time-up graphic's end, which the next frame would bring.
    level->DoTimerExpiredFinished();
    EXPECT_EQ(level->GetGameState(), SceneGame::STATE_WINDING_DOWN);
    // Nobody is left on the site and nothing was found: the end of the stage
    // has nothing to parade and passes within the frame.
    h.Step(1);
    EXPECT_EQ(level->GetGameState(), SceneGame::STATE_MINIGAME);
    // Closing the mini-game moves to the win or loss, and about 600 frames bring the end dialog.
    level->OnMiniGameClosed();
    EXPECT_EQ(level->GetGameState(), SceneGame::STATE_WIN_LOSS);
    EXPECT_GT(h.StepUntilState(SceneGame::STATE_END_DIALOG, 600), 0);
    level->OnStageEndDialogClosed();
    EXPECT_EQ(level->GetGameState(), SceneGame::STATE_LEAVING);
    // The 1000 points are stored as the money for country 1, day 1.
    EXPECT_EQ(h.Player()->GetMoneyTotal(1, 1), 1000);

    // Replay: a fresh day from its set-up.
    level->ReplayLevel();
    // Replay resets the funds and the clock, and goes back to set-up. The restart animation's end
    // then leads straight to the start dialog.
    EXPECT_EQ(level->GetGameState(), SceneGame::STATE_SETUP);
    EXPECT_EQ(level->GetFunds(), 0);
    EXPECT_EQ(level->GetClock()->GetElapsedTime(), 0);
    level->RestartLevelAnimationFinished();
    EXPECT_EQ(level->GetGameState(), SceneGame::STATE_START_DIALOG);
}

TEST_F(Level, TheDayStartDialogComesWhenTheLastWorkerHasWalkedIn) {
    // Two default males, a woman and a picker make four workers.
    LevelHarness h(DayVars(60) + Var("num_diggers_female", 1) + Var("num_pickers", 1));
    SceneGame* level = h.Level();
    ASSERT_EQ(level->GetWorkers().size(), 4u);
    int frames = 0;
    // While the walk-in lasts, at least one worker must still be walking each frame. Otherwise the
    // day would be waiting on nobody.
    for (; level->GetGameState() == SceneGame::STATE_WORKERS_WALK_IN && frames < 1000; ++frames) {
        const auto& workers = level->GetWorkers();
        ASSERT_TRUE(std::any_of(workers.begin(), workers.end(), [](const auto& worker) {
            return worker->GetState() == DelvorCharacter::STATE_WALKING;
        })) << "everyone had arrived at frame " << frames << " and the day still waited";
        h.Step(1);
    }
    // The walk-in takes more than ten frames. Once it ends, every worker is in its place and none
    // is walking.
    EXPECT_GT(frames, 10);
    EXPECT_EQ(level->GetGameState(), SceneGame::STATE_START_DIALOG);
    for (const auto& worker : level->GetWorkers()) {
        EXPECT_TRUE(worker->IsCharacterInWaitingArea());
        EXPECT_NE(worker->GetState(), DelvorCharacter::STATE_WALKING);
    }
}

TEST_F(Level, ADayWithoutWorkersOpensAtOnce) {
    // With no workers there is no walk-in, so the start dialog is up without a single step.
    LevelHarness h(DayVars(60) + Var("num_diggers_male", 0) + Var("num_diggers_female", 0) + Var("num_pickers", 0));
    EXPECT_TRUE(h.Level()->GetWorkers().empty());
    EXPECT_EQ(h.Level()->GetGameState(), SceneGame::STATE_START_DIALOG);
}

TEST_F(Level, EveryDayAndEveryReplayBeginsWithVuruAndDovidiAtHome) {
    LevelHarness h(DayVars(60));
    SceneGame* level = h.Level();
    ASSERT_NE(level->GetVuru(), nullptr);
    ASSERT_NE(level->GetDovidi(), nullptr);
    EXPECT_TRUE(level->GetVuru()->IsInHomePosition());
    EXPECT_TRUE(level->GetDovidi()->IsInHomePosition());
    EXPECT_EQ(level->GetDovidi()->GetState(), DelvorCharacter::STATE_HOME);
    ASSERT_TRUE(h.OpenDay());

    // Replay with both figures away and one worker back where it came from:
    // the others start no walk and count as arrived, so the day waits for
    // that one alone.
    level->GetVuru()->SetLocation(20.0f, 200.0f);
    level->GetDovidi()->SetLocation(30.0f, 250.0f);
    DelvorWorker* worker = level->GetWorkers()[0].Get();
    float x = 0.0f;
    float y = 0.0f;
    // The first worker is put back at its holding area. SetRealPosToCurPos makes it count as
    // having stood there, so the replay walks only this worker in.
    worker->GetHoldArea(x, y);
    worker->SetLocation(x, y + worker->GetHeight());
    worker->SetRealPosToCurPos();
    ASSERT_TRUE(worker->IsCharacterInHoldingArea());
    level->ReplayLevel();
    EXPECT_TRUE(level->GetVuru()->IsInHomePosition());
    EXPECT_TRUE(level->GetDovidi()->IsInHomePosition());
    level->RestartLevelAnimationFinished();
    EXPECT_EQ(level->GetGameState(), SceneGame::STATE_WORKERS_WALK_IN);
    EXPECT_GT(h.StepUntilState(SceneGame::STATE_START_DIALOG), 0);
    EXPECT_TRUE(worker->IsCharacterInWaitingArea());
}

TEST_F(Level, AShopDayOpensWithTheUpgradeShopAndItsCloseOpensTheDay) {
    // Country 1, day 2 is a shop day. The shop holds the game paused, and no start dialog shows
    // behind it.
    DelvorMain::m_nCurCountry = 1;
    DelvorMain::m_nCurDay = 2;
    LevelHarness h(DayVars(60), "LEVEL1_2");
    SceneGame* level = h.Level();
    EXPECT_EQ(level->GetGameState(), SceneGame::STATE_UPGRADE_SHOP);
    EXPECT_TRUE(level->IsActiveDialog("DIALOG_UPGRADE"));
    EXPECT_TRUE(level->IsGamePaused());
    EXPECT_FALSE(level->IsActiveDialog("DIALOG_STAGESTART"));
    h.Step(40);  // past the fade-in
    ZQ2::Dialog* shop = level->GetDialog("DIALOG_UPGRADE");
    ASSERT_NE(shop, nullptr);
    // A click on the dialog's body, off every item, keeps the shop open.
    h.World().ClickOn(shop);
    h.Step(1);
    EXPECT_TRUE(level->IsActiveDialog("DIALOG_UPGRADE")) << "a click beside the items closes nothing";
    ZQ2::GameNode* item = shop->GetComponent("UPGRADE_ITEM2");
    ASSERT_NE(item, nullptr);
    // Picking the second item buys SHOP_BB and starts the fade-out. The state stays at the shop
    // until the fade ends.
    h.World().ClickOn(item);
    h.Step(1);
    EXPECT_EQ(level->GetGameState(), SceneGame::STATE_UPGRADE_SHOP) << "still fading out";
    // This click arrives during the fade, and the owned list still holds just the one purchase.
    h.World().ClickOn(shop->GetComponent("UPGRADE_ITEM1"));  // a second click while it fades changes nothing
    ASSERT_EQ(DVUpgradeHandler::g_Instance->GetOwnedList().size(), 1);
    EXPECT_EQ(DVUpgradeHandler::g_Instance->GetOwnedList()[0]->GetID(), "SHOP_BB");
    // After the fade the shop is gone and the game unpaused, and the walk-in goes on.
    h.Step(40);
    EXPECT_FALSE(level->IsActiveDialog("DIALOG_UPGRADE"));
    EXPECT_FALSE(level->IsGamePaused());
    EXPECT_EQ(level->GetGameState(), SceneGame::STATE_WORKERS_WALK_IN) << "the day's opening went on from the shop";
    EXPECT_GT(h.StepUntilState(SceneGame::STATE_START_DIALOG), 0);
}

TEST_F(Level, WithFewerThanThreeOffersTheEmptyItemsStayQuietAndWithNoneNoShopOpens) {
    DelvorMain::m_nCurCountry = 1;
    DelvorMain::m_nCurDay = 2;
    LevelHarness h(DayVars(60), "LEVEL1_2");
    SceneGame* level = h.Level();
    auto* shop = ZQ2::DynamicCast<DialogUpgrade>(level->GetDialog("DIALOG_UPGRADE"));
    ASSERT_NE(shop, nullptr);
    h.Step(40);
    // Two of Greece's three upgrades owned: one is left for the first item.
    DVUpgradeHandler* upgrades = DVUpgradeHandler::g_Instance;
    // Owning two of the three shop upgrades leaves one offer. OnActivate rebuilds the offers from
    // what is owned.
    upgrades->AcquireUpgrade("SHOP_BA", 1, 3);
    upgrades->AcquireUpgrade("SHOP_BC", 1, 4);
    shop->OnActivate();
    ASSERT_EQ(shop->GetOffers().size(), 1);
    EXPECT_TRUE(shop->GetComponent("UPGRADE_ITEM1")->IsVisible());
    for (const char* item : {"UPGRADE_ITEM2", "UPGRADE_ITEM3"}) {
        ZQ2::GameNode* empty = shop->GetComponent(item);
        EXPECT_FALSE(empty->IsVisible()) << item;
        EXPECT_EQ(ZQ2::DynamicCast<ZQ2::Label>(shop->GetComponent(std::string(item) + "_TITLE"))->GetText(), "");
        // A point inside an empty item finds no offer, and its release is not taken as a purchase.
        const float x = empty->GetScreenX() + 40.0f;
        const float y = empty->GetScreenY() + 40.0f;
        EXPECT_EQ(shop->GetOfferAt(x, y), nullptr) << item;
        EXPECT_FALSE(shop->OnMouseLeftUp(gametest::Mouse(x, y))) << item;
    }
    // Still two owned, so the empty items bought nothing.
    EXPECT_EQ(upgrades->GetOwnedList().size(), 2);

    // With the last one owned too, the next shop day starts as any day.
    upgrades->AcquireUpgrade("SHOP_BB", 1, 2);
    DelvorMain::m_nCurDay = 3;
    ZQ2::SceneManager::g_Instance->EnterScene("SCENE_TEST");
    h.Step(1);
    ZQ2::SceneManager::g_Instance->EnterScene("LEVEL1_2");
    h.Step(1);
    EXPECT_EQ(level->GetGameState(), SceneGame::STATE_WORKERS_WALK_IN);
    EXPECT_FALSE(level->IsGamePaused());
    EXPECT_GT(h.StepUntilState(SceneGame::STATE_START_DIALOG), 0);
}

TEST_F(Level, NoShopOnAPlainDayOrADayWhoseUpgradeWasBought) {
    DelvorMain::m_nCurCountry = 1;
    // Day 1 of country 1 is not a shop day.
    DelvorMain::m_nCurDay = 1;
    LevelHarness h(DayVars(60));
    SceneGame* level = h.Level();
    EXPECT_EQ(level->GetGameState(), SceneGame::STATE_WORKERS_WALK_IN) << "day 1 has no shop";
    EXPECT_FALSE(level->IsActiveDialog("DIALOG_UPGRADE"));

    // Day 3 of Greece is a shop day, but its upgrade is owned already.
    ZQ2::SmartPtr<DelvorUpgrade> upgrade(new DelvorUpgrade);
    upgrade->SetID("UPGRADE_SHOVEL1");
    // The purchase is tied to country 1, day 3 only. The same day in another country, or another
    // day here, reports no purchase.
    DVUpgradeHandler::g_Instance->AcquireUpgrade(upgrade.Get(), 1, 3);
    EXPECT_FALSE(DVUpgradeHandler::g_Instance->IsUpgradeAlreadyAcquiredForDay(1, 4));
    EXPECT_FALSE(DVUpgradeHandler::g_Instance->IsUpgradeAlreadyAcquiredForDay(2, 3));
    DelvorMain::m_nCurDay = 3;
    ZQ2::SceneManager::g_Instance->EnterScene("SCENE_TEST");
    h.Step(1);
    // Re-entering on day 3 finds its upgrade bought and opens no shop.
    ZQ2::SceneManager::g_Instance->EnterScene("LEVEL1_1");
    h.Step(1);
    EXPECT_EQ(level->GetGameState(), SceneGame::STATE_WORKERS_WALK_IN);
    EXPECT_FALSE(level->IsActiveDialog("DIALOG_UPGRADE"));
    EXPECT_FALSE(level->IsGamePaused());
}

TEST_F(Level, LostFocusPausesOnlyWhileTheDayIsInProgress) {
    LevelHarness h(DayVars(60));
    SceneGame* level = h.Level();
    ASSERT_GE(h.StepUntilState(SceneGame::STATE_START_DIALOG), 0);
    // Losing focus while the start dialog is up pauses nothing.
    h.LoseFocus();  // during the day-start dialog: nothing
    h.Step(1);
    EXPECT_FALSE(level->IsGamePaused());
    level->OnStartStageDialogClosed();
    h.Step(10);
    const int elapsed = level->GetClock()->GetElapsedTime();
    // Once the day runs, losing focus pauses it. The clock then holds its elapsed time over ten
    // frames, until the menu-or-pause close resumes it.
    h.LoseFocus();
    h.Step(1);
    EXPECT_TRUE(level->IsGamePaused());
    EXPECT_FALSE(level->IsGameRunning());
    h.Step(10);
    EXPECT_EQ(level->GetClock()->GetElapsedTime(), elapsed);
    SceneGame::OnDialogMenuOrPauseClosed(level, nullptr);
    EXPECT_FALSE(level->IsGamePaused());
}

TEST_F(Level, TheMenuButtonOpensTheMenuAndHoldsTheDay) {
    LevelHarness h(DayVars(60));
    AddMenuDialogs();
    SceneGame* level = h.Level();
    ASSERT_TRUE(h.OpenDay());
    h.Step(10);
    ZQ2::GameNode* button = level->GetChild("Menu_Button", true);
    ASSERT_NE(button, nullptr);
    // Clicking the menu button opens the menu and pauses the day. The clock holds its elapsed time
    // over ten frames.
    h.World().ClickOn(button);
    h.Step(1);
    EXPECT_TRUE(level->IsActiveDialog("DIALOG_MENU"));
    EXPECT_TRUE(level->IsGamePaused());
    const int elapsed = level->GetClock()->GetElapsedTime();
    h.Step(10);
    EXPECT_EQ(level->GetClock()->GetElapsedTime(), elapsed);
}

TEST_F(Level, TheQuitQuestionHoldsTheDayAndNoLetsItGoOn) {
    LevelHarness h(DayVars(60));
    ZQ2::Application::g_ApplicationRunning = true;
    SceneGame* level = h.Level();
    ASSERT_TRUE(h.OpenDay());
    h.Step(10);
    // The close message is handled by asking the quit question. The question is active and the day
    // is paused with its clock held.
    EXPECT_TRUE(level->HandleCloseMessage());
    auto* question = ZQ2::DynamicCast<DialogYesNo>(level->GetDialog(DelvorMain::QUIT_MESSAGE_KEY));
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(level->IsActiveDialog(question));
    EXPECT_TRUE(level->IsGamePaused());
    const int elapsed = level->GetClock()->GetElapsedTime();
    h.Step(10);
    EXPECT_EQ(level->GetClock()->GetElapsedTime(), elapsed) << "the day runs on under the question";

    // Answering no closes the question and unpauses the day, so the clock moves on.
    gametest::Click(question->GetNoButton());
    h.Step(1);
    EXPECT_FALSE(level->IsActiveDialog(DelvorMain::QUIT_MESSAGE_KEY));
    EXPECT_FALSE(level->IsGamePaused());
    h.Step(10);
    EXPECT_GT(level->GetClock()->GetElapsedTime(), elapsed);

    // Asked over the menu, "No" leaves the day held by the menu.
    h.LoseFocus();
    h.Step(1);
    ASSERT_TRUE(level->IsGamePaused());
    EXPECT_TRUE(level->HandleCloseMessage());
    question = ZQ2::DynamicCast<DialogYesNo>(level->GetDialog(DelvorMain::QUIT_MESSAGE_KEY));
    ASSERT_NE(question, nullptr);
    gametest::Click(question->GetNoButton());
    h.Step(1);
    EXPECT_TRUE(level->IsGamePaused());
}

// Depths and counts far outside any day's are held to their ranges, and the
// holes are laid out from the held values: every find under the same depth
// of dirt, the rocks as tough as the held picks.
TEST_F(Level, DepthsAndCountsAreHeldToTheirRanges) {
    const char* const keys[] = {"min_excavation_depth",    "max_excavation_depth",    "min_rocks_per_hole",
                                "max_rocks_per_hole",      "min_picks_per_rock",      "max_picks_per_rock",
                                "num_artifacts_gold",      "num_artifacts_silver",    "digger_hunger_variation",
                                "digger_thirst_variation", "digger_dizzy_variation"};
    const std::string holes = "<DelvorHole name=\"HOLE1\" x=\"100\" y=\"200\" width=\"40\" height=\"40\"/>"
                              "<DelvorHole name=\"HOLE2\" x=\"300\" y=\"200\" width=\"40\" height=\"40\"/>";
    struct Case {
        int given;
        int depth;
        int rocks;
        int picks;
        int artifacts;
        int variation;
    };
    // Every key is set to INT_MAX, then to INT_MIN. Both the min and the max of each range are
    // held at the same edge, so the day's depth, rocks and picks are fixed. Variations are held to
    // plus or minus MAX_NEED_VARIATION_MS.
    const Case cases[] = {
        {INT_MAX, SceneGame::MAX_DEPTH, SceneGame::MAX_ROCKS_PER_HOLE, SceneGame::MAX_PICKS_PER_ROCK,
         SceneGame::MAX_ARTIFACTS, SceneGame::MAX_NEED_VARIATION_MS},
        {INT_MIN, 0, 0, 0, 0, -SceneGame::MAX_NEED_VARIATION_MS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        std::string vars = DayVars(60);
        for (const char* key : keys)
            vars += Var(key, c.given);
        LevelHarness h(vars, "LEVEL1_2", 7, true, holes);
        const SceneGame::LevelVariables& v = h.Level()->GetVariables();
        EXPECT_EQ(v.iMinDepth, c.depth);
        EXPECT_EQ(v.iMaxDepth, c.depth);
        EXPECT_EQ(v.iMinRocks, c.rocks);
        EXPECT_EQ(v.iMaxRocks, c.rocks);
        EXPECT_EQ(v.iMinPicks, c.picks);
        EXPECT_EQ(v.iMaxPicks, c.picks);
        EXPECT_EQ(v.iArtifactsGold, c.artifacts);
        EXPECT_EQ(v.iArtifactsSilver, c.artifacts);
        EXPECT_EQ(v.iHungerVariation, c.variation);
        EXPECT_EQ(v.iThirstVariation, c.variation);
        EXPECT_EQ(v.iDizzyVariation, c.variation);
        for (const int n : {1, 2}) {
            const DelvorHole* hole = h.Level()->GetHole(n, false);
            ASSERT_NE(hole, nullptr);
            const std::string& layers = hole->GetLayers();
            // No hole counts: three finds, each under depth + 1 layers.
            EXPECT_EQ(layers.size(), 3u * static_cast<size_t>(c.depth + 1)) << "HOLE" << n;
            const int rocks = static_cast<int>(std::count(layers.begin(), layers.end(), 'R'));
            EXPECT_LE(rocks, c.rocks) << "HOLE" << n;
            // Rocks appear only when the held count allows any, and every rock's toughness equals
            // the held pick count.
            EXPECT_EQ(rocks > 0, c.rocks > 0) << "HOLE" << n << " " << layers;
            for (int rock = 0; rock < rocks; ++rock)
                EXPECT_EQ(hole->GetRockTotalToughness(rock), c.picks) << "HOLE" << n << " rock " << rock;
        }
    }
}

TEST_F(Level, PointsKeepTheirFloors) {
    LevelHarness h(DayVars(60, 100, 200));
    SceneGame* level = h.Level();
    level->AddPointsByType(0, true);  // -30 from 0
    EXPECT_EQ(level->GetFunds(), 0);
    // Ten additions of 10 reach exactly the goal of 100, which plays the first goal animation.
    for (int i = 0; i < 10; ++i)
        level->AddPointsByType(0, false);
    EXPECT_EQ(level->GetFunds(), 100);
    EXPECT_EQ(level->GetPassedGoalAnimations(), 1);
    level->AddPointsByType(0, true);  // back below the goal: held at it
    EXPECT_EQ(level->GetFunds(), 100);
    // A type-16 addition is worth 1000 and passes the expert goal: 100 + 1000 = 1100, and a second
    // animation.
    level->AddPointsByType(16, false);  // past the expert goal
    EXPECT_EQ(level->GetFunds(), 1100);
    EXPECT_EQ(level->GetPassedGoalAnimations(), 2);
    // The penalties are stopped at the expert goal of 200.
    level->AddPointsByType(4, true);  // -500 twice: held at the expert goal
    level->AddPointsByType(4, true);
    level->AddPointsByType(4, true);
    EXPECT_EQ(level->GetFunds(), 200);
    const auto& asked = gametest::SoundLog::asked;
    EXPECT_NE(std::find(asked.begin(), asked.end(), "delvor/SOUND_INGAME_EARN_FUNDS"), asked.end());
    // The penalties float up as lost money.
    EXPECT_NE(std::find(asked.begin(), asked.end(), "delvor/SOUND_FUNDING_LOST"), asked.end());
}

TEST_F(Level, DovidisTwoItemFlagAddsTheTwoItemValueToToolsAndFood) {
    struct Case {
        int flag;
        int type;
        int funds;
    };
    // Tool 50, two tools 7; food 40, two meals 3; placing a digger 10 has no bonus.
    const Case cases[] = {{-1, 4, 50}, {0, 4, 50}, {1, 4, 57}, {-1, 5, 40}, {1, 5, 43}, {1, 0, 10}};
    for (const Case& c : cases) {
        LevelHarness h(DayVars(60, 1000, 2000));
        h.Level()->SetDovidiTwoItems(c.flag);
        h.Level()->AddPointsByType(c.type, false);
        EXPECT_EQ(h.Level()->GetFunds(), c.funds) << "flag " << c.flag << " type " << c.type;
    }
}

TEST_F(Level, ArtifactScoresDrawInclusiveRangesAndEmptyRangesGiveTheirMinimum) {
    LevelHarness h(DayVars(60));
    std::set<int> seen;
    // 200 draws of type 11 hit every value from 20 to 22, both ends included.
    for (int i = 0; i < 200; ++i)
        seen.insert(h.Level()->GetScoreValue(11, false));
    EXPECT_EQ(seen, (std::set<int>{20, 21, 22}));
    // Type 13 always gives 90 and type 12 always gives 0.
    EXPECT_EQ(h.Level()->GetScoreValue(13, false), 90);
    EXPECT_EQ(h.Level()->GetScoreValue(12, false), 0);
}

TEST_F(Level, TheGuideAddsItsBonusOnceTwiceOrThreeTimesByArtifact) {
    LevelHarness h(DayVars(60));
    struct Case {
        int type;
        int times;
    };
    const Case cases[] = {{11, 1}, {12, 2}, {13, 3}, {3, 0}};
    for (const Case& c : cases) {
        // Each case starts with nothing bought. The same seed before both draws makes the random
        // part equal, so any difference is the guides' bonus.
        DVUpgradeHandler::g_Instance->RemoveAllBoughtUpgrades(false);
        ZQ2::Random::Instance()->SetSeed(77);
        const int plain = h.Level()->GetScoreValue(c.type, false);
        // Two guides of 10 and 5 add 15 each time: once for type 11, twice for 12, three times for
        // 13, and never for type 3.
        upgradetest::Own(DelvorUpgrade::TYPE_GUIDE, 10);
        upgradetest::Own(DelvorUpgrade::TYPE_GUIDE, 5);
        ZQ2::Random::Instance()->SetSeed(77);
        EXPECT_EQ(h.Level()->GetScoreValue(c.type, false), plain + 15 * c.times) << c.type;
    }
    // A guide hired in another country does not come along.
    DelvorMain::m_nCurCountry = 2;
    // The guides are still owned from the last case. The score with them in country 2 equals the
    // score after removing them, so they count nothing there.
    ZQ2::Random::Instance()->SetSeed(77);
    const int abroad = h.Level()->GetScoreValue(13, false);
    DVUpgradeHandler::g_Instance->RemoveAllBoughtUpgrades(false);
    ZQ2::Random::Instance()->SetSeed(77);
    EXPECT_EQ(h.Level()->GetScoreValue(13, false), abroad);
}

TEST_F(Level, ResultsAreStoredOnlyForAWonDayAndUnlockTheNextOne) {
    {
        // A lost day stores no money for day 1. Day 2 keeps -1, while after the win it holds 0,
        // showing the next day unlocked.
        LevelHarness lost(DayVars(1, 100, 200));
        ASSERT_TRUE(lost.OpenDay());
        ASSERT_TRUE(StepToMiniGame(lost));
        lost.Level()->OnMiniGameClosed();
        EXPECT_EQ(lost.Player()->GetMoneyTotal(1, 1), 0);
        EXPECT_EQ(lost.Player()->GetMoneyTotal(1, 2), -1);
    }
    LevelHarness won(DayVars(1, 100, 200));
    ASSERT_TRUE(won.OpenDay());
    // 1000 points pass both goals, and four artifacts are recorded for the day.
    won.Level()->AddPointsByType(16, false);
    won.Level()->SetArtifactsFoundToday(4);
    ASSERT_TRUE(StepToMiniGame(won));
    won.Level()->OnMiniGameClosed();
    EXPECT_EQ(won.Player()->GetMoneyTotal(1, 1), 1000);
    EXPECT_EQ(won.Player()->GetArtifactsFound(1, 1), 4);
    EXPECT_EQ(won.Player()->GetMoneyTotal(1, 2), 0);
    ZQ2::HighScoreTable* table = ZQ2::HighScoreManager::g_Instance->GetHighScoreTable("default");
    ASSERT_NE(table, nullptr);
    // The profile was written: a fresh copy reads it back.
    ZQ2::SmartPtr<DelvorPlayer> again(new DelvorPlayer("Ann"));
    again->LoadData(nullptr);
    EXPECT_EQ(again->GetMoneyTotal(1, 1), 1000);
}

TEST_F(Level, TheLastDayOfTheLastCountryUnlocksNothingAndRevealsTheFinalTrophyOnce) {
    // The name of the last day of country 7 starts the level there.
    const std::string last = SceneGame::GetLevelNameFromData(7, DelvorMain::GetMaxDayForCountry(7));
    LevelHarness h(DayVars(1, 100, 200), last);
    SceneGame* level = h.Level();
    EXPECT_EQ(level->GetCountry(), 7);
    ASSERT_TRUE(h.OpenDay());
    level->AddPointsByType(16, false);
    ASSERT_TRUE(StepToMiniGame(h));
    level->OnMiniGameClosed();
    int trophy = 0;
    // The final trophy is earned only until the player has seen it.
    EXPECT_TRUE(level->EarnedTrophy(trophy));
    EXPECT_EQ(trophy, SceneGame::FINAL_TROPHY);
    h.Player()->SetSeenFinalTrophy(true);
    EXPECT_FALSE(level->EarnedTrophy(trophy));
    // No country 8 day is unlocked, and the country is clamped to 1 through 7.
    EXPECT_EQ(h.Player()->GetMoneyTotal(8, 1), -1);
    EXPECT_EQ(SceneGame::ClampCountry(8), 7);
    EXPECT_EQ(SceneGame::ClampCountry(0), 1);
}

TEST_F(Level, AWonDayEarnsTheTrophyItsArtifactsReachAndOnlyThen) {
    struct Case {
        int found;
        int trophy;  // 0: none
    };
    // Worked cases: 4 finds reach no threshold, 6 pass 5 for trophy 1, and 13 pass 12 for trophy
    // 2.
    for (const Case& c : {Case{4, 0}, Case{6, 1}, Case{13, 2}}) {
        LevelHarness h(DayVars(1, 100, 200));
        // Thresholds 5, 12 and 20; the trophies without data need 0 and
        // fall to anyone past the third.
        EXPECT_EQ(SceneGame::GetHighestTrophyForNumArtifacts(4), 0);
        EXPECT_EQ(SceneGame::GetHighestTrophyForNumArtifacts(12), 2);
        EXPECT_EQ(SceneGame::GetHighestTrophyForNumArtifacts(20), 11);
        ASSERT_TRUE(h.OpenDay());
        h.Level()->AddPointsByType(16, false);
        h.Level()->SetArtifactsFoundToday(c.found);
        ASSERT_TRUE(StepToMiniGame(h));
        h.Level()->OnMiniGameClosed();
        int trophy = 0;
        // EarnedTrophy answers true only when a trophy was reached. After the end dialog the
        // stored trophy matches the case.
        EXPECT_EQ(h.Level()->EarnedTrophy(trophy), c.trophy != 0) << c.found;
        EXPECT_GT(h.StepUntilState(SceneGame::STATE_END_DIALOG, 600), 0) << c.found;
        EXPECT_EQ(h.Level()->GetTrophyEarned(), c.trophy) << c.found;
    }
}

TEST(LevelNames, EveryCountryAndDay) {
    const char* const upper[] = {"GREECE", "EGYPT", "SIAM", "TAHITI", "USA", "PERU", "ATLANTIS"};
    const char* const lower[] = {"greece", "egypt", "siam", "tahiti", "usa", "peru", "atlantis"};
    // For every country and day, the level name reads back to the same country and day.
    for (int country = 1; country <= 7; ++country) {
        EXPECT_EQ(SceneGame::GetCountryResourceName(country), upper[country - 1]);
        EXPECT_EQ(SceneGame::GetLevelSection(country), std::string("level_") + lower[country - 1]);
        for (int day = 1; day <= DelvorMain::GetMaxDayForCountry(country); ++day) {
            const std::string name = SceneGame::GetLevelNameFromData(country, day);
            int c = 0;
            int d = 0;
            ASSERT_TRUE(DelvorMain::GetCountryAndDayFromName(name, c, d)) << name;
            EXPECT_EQ(c, country);
            EXPECT_EQ(d, day);
        }
    }
    // A two-digit day is written as is.
    EXPECT_EQ(SceneGame::GetLevelNameFromData(1, 10), "LEVEL1_10");
    // Countries 0 and 8 have no resource name, and country 8 has no level section.
    EXPECT_EQ(SceneGame::GetCountryResourceName(0), "");
    EXPECT_EQ(SceneGame::GetCountryResourceName(8), "");
    EXPECT_EQ(SceneGame::GetLevelSection(8), "");
}

TEST_F(Level, NamingHelpersReadTheirKeys) {
    LevelHarness h(DayVars(60));
    EXPECT_EQ(h.Level()->GetCurLevelMusic(), "MUSIC_GREECE");
    EXPECT_EQ(h.Level()->GetCurrentCountryName(), "Greece");
    EXPECT_EQ(SceneGame::GetNumArtifactsInLevel(1), 30);
    EXPECT_EQ(h.Level()->GetPointsToWinText(), "Goal: 100");
    // A player with no day beaten has no country: no text is looked up for one.
    ZQ2::LookupMisses::Clear();
    for (int country : {-1, 0, SceneGame::LAST_COUNTRY + 1})
        EXPECT_EQ(SceneGame::GetCountryNameFromID(country), "") << country;
    EXPECT_TRUE(ZQ2::LookupMisses::Get().empty());
}

// The counters' texts come from the data, so they may ask for what the
// scene never passes; such a conversion shows as written.
TEST_F(Level, CounterTextsShowConversionsTheyAreNotGivenAsWritten) {
    LevelHarness h(DayVars(60), "LEVEL1_1", 1234, true, std::string(),
                   "<String id=\"TEXT_ARTIFACTS_FOUND\" value=\"Found %s%n: %d\"/>"
                   "<String id=\"TEXT_TOTAL_EARNED\" value=\"%d of %d %s\"/>"
                   "<String id=\"TEXT_TOTAL_ARTIFACTS_FOUND\" value=\"%*d %1$d %ld %%\"/>");
    // Only the %d the scene passes a value for is replaced, here with 0. %s and %n stay as
    // written.
    EXPECT_EQ(h.Level()->GetNumArtifactsFoundText(), "Found %s%n: 0");
    // The first %d takes the total money earned. The second %d and the %s stay as written.
    EXPECT_EQ(h.Level()->GetTotalPointsText(), std::to_string(h.Level()->GetTotalMoneyEarned()) + " of %d %s");
    // Only %% is turned into %, and the other conversions stay as written.
    EXPECT_EQ(h.Level()->GetTotalArtifactsFoundText(), "%*d %1$d %ld %");
}

TEST_F(Level, DiggerColoursFillEveryDigger) {
    LevelHarness h(DayVars(60));
    struct Case {
        int country, day, diggers, colors;
    };
    // Zero diggers give an empty order. Every colour lies between 1 and 4, a single colour allows
    // at most one distinct value, and country 1 before day 3 uses at most two.
    for (const Case& c : {Case{1, 1, 0, 3}, Case{1, 1, 1, 3}, Case{1, 2, 5, 3}, Case{1, 3, 6, 3}, Case{2, 1, 6, 1}}) {
        const std::vector<int> order = SceneGame::GetColorDiggerOrder(c.country, c.day, c.diggers, c.colors);
        ASSERT_EQ(order.size(), static_cast<size_t>(c.diggers));
        for (int colour : order) {
            EXPECT_GE(colour, 1);
            EXPECT_LE(colour, 4);
        }
        const size_t distinct = std::set<int>(order.begin(), order.end()).size();
        if (c.colors == 1) {
            EXPECT_LE(distinct, 1u);
        }
        if (c.country == 1 && c.day < 3) {
            EXPECT_LE(distinct, 2u);
        }
    }
}

TEST(LevelNames, AScoreOfDigitsDoesNotOverflowTheDay) {
    int country = 0;
    int day = 0;
    // A day of twenty digits still parses as true with country 1 and a positive day.
    EXPECT_TRUE(DelvorMain::GetCountryAndDayFromName("LEVEL1_11111111111111111111", country, day));
    EXPECT_EQ(country, 1);
    EXPECT_GT(day, 0);
}
