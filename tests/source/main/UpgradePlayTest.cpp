// Upgrades in the real game: the shop of Greece's second day bought from
// with the pointer, and the owned upgrades kept in the profile's files
// across players and across a restart of the application.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Platform.h"
#include "engine/io/PlayerManager.h"
#include "engine/scene/SceneTransition.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyStore.h"
#include "engine/sprite/Label.h"
#include "engine/sprite/ResourceLookup.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/Button.h"
#include "platform/QuitSignal.h"
#include "source/dialogs/DialogMiniGame.h"
#include "source/dialogs/DialogUpgrade.h"
#include "source/dialogs/DialogYesNo.h"
#include "source/game/DelvorClock.h"
#include "source/game/Dovidi.h"
#include "source/game/DelvorItem.h"
#include "source/main/DelvorMain.h"
#include "source/main/DelvorPlayer.h"
#include "source/scenes/DVUpgradeHandler.h"
#include "source/scenes/SceneGame.h"
#include "tests/engine/io/SaveFolder.h"
#include "tests/source/AppHarness.h"
#include "tests/source/ScriptedPlayer.h"

using gametest::AppHarness;
using namespace ZQ2;

namespace {

constexpr int START_FRAMES = 20000;

class UpgradePlay : public ::testing::Test {
protected:
    void SetUp() override {
        if (savefolder::Fresh().empty())
            GTEST_SKIP() << "the save folder was fixed before this test could redirect it";
    }
};

// Started and loaded up to the main menu.
bool ReachMenu(AppHarness& game) {
    return game.Started() && game.StepUntilLoaded(START_FRAMES) &&
           game.StepUntilScene("SCENE_SELECTION", START_FRAMES) >= 0;
}

// The player chosen as the menus choose one.
void Choose(const std::string& name) {
    PlayerManager* players = PlayerManager::g_Instance;
    if (!players->HasPlayer(name))
        players->AddPlayer(new DelvorPlayer(name));
    players->ChangePlayer(name);
    DVUpgradeHandler::UseCurrentPlayer();
}

std::vector<std::string> OwnedIds() {
    std::vector<std::string> ids;
    for (const auto& upgrade : DVUpgradeHandler::g_Instance->GetOwnedList())
        ids.push_back(upgrade->GetID());
    return ids;
}

DialogUpgrade* Shop(SceneGame* level) {
    for (const auto& dialog : level->GetActiveDialogs())
        if (auto* shop = DynamicCast<DialogUpgrade>(dialog.Get()))
            return shop;
    return nullptr;
}

std::string Text(Dialog* dialog, const std::string& name) {
    auto* label = DynamicCast<Label>(dialog->GetComponent(name));
    return label ? std::string(label->GetText()) : std::string("<no label " + name + ">");
}

Point_t<float> Centre(Dialog* dialog, int item) {
    auto* sprite = DynamicCast<Sprite>(dialog->GetComponent("UPGRADE_ITEM" + std::to_string(item)));
    return sprite->ToGlobal(sprite->GetWidth() / 2.0f, sprite->GetHeight() / 2.0f);
}

void MoveTo(AppHarness& game, Point_t<float> at) {
    game.Post(MESSAGE_MOUSE_MOVED, new MouseMessageData(at.x, at.y, 0, false));
    game.Step(1);
}

// Day 1-3 entered, drawing off, by Ann who knows the game and owns the
// hourglasses named (id and country) and the day's upgrade, which its shop
// has sold already; null when the menu or the day was never reached.
SceneGame* EnterDayOneThreeWithHourglasses(AppHarness& game,
                                           const std::vector<std::pair<std::string, int>>& hourglasses) {
    if (!ReachMenu(game))
        return nullptr;
    Choose("Ann");
    gametest::SeenEveryTutorial(DelvorPlayer::GetCurrent());
    DVUpgradeHandler* upgrades = DVUpgradeHandler::g_Instance;
    for (const auto& [id, country] : hourglasses)
        if (!upgrades->AcquireUpgrade(id, country, 2))
            return nullptr;
    if (!upgrades->AcquireUpgrade("GREECE_SIFT1", 1, 3))
        return nullptr;
    DelvorMain::m_nCurCountry = 1;
    DelvorMain::m_nCurDay = 3;
    auto* level = DynamicCast<SceneGame>(SceneManager::g_Instance->CreateScene("LEVEL1_3"));
    if (!level)
        return nullptr;
    DelvorMain::StartScene("LEVEL1_3");
    game.SetDrawing(false);
    return level;
}

}  // namespace

TEST_F(UpgradePlay, GreecesSecondDaySellsOneOfThreeUpgradesOnceAndTheTablesShowIt) {
    AppHarness game(1234);
    ASSERT_TRUE(ReachMenu(game));
    Choose("Ann");
    DelvorMain::m_nCurCountry = 1;
    DelvorMain::m_nCurDay = 2;
    auto* level = DynamicCast<SceneGame>(SceneManager::g_Instance->CreateScene("LEVEL1_2"));
    ASSERT_NE(level, nullptr);
    DelvorMain::StartScene("LEVEL1_2");
    ASSERT_GE(game.StepUntil([&] { return Shop(level) != nullptr; }, 600), 0) << "no shop on day 1-2";
    DialogUpgrade* shop = Shop(level);
    EXPECT_EQ(level->GetGameState(), SceneGame::STATE_UPGRADE_SHOP);
    // The first three Greek upgrades of the list, with their titles.
    std::vector<std::string> offered;
    for (const auto& offer : shop->GetOffers()) {
        offered.push_back(offer->GetID());
        EXPECT_EQ(offer->GetCountry(), 1) << offer->GetID();
    }
    ASSERT_EQ(offered, (std::vector<std::string>{"GREECE_SIFT1", "GREECE_HOURGLASS1", "GREECE_DOVIDI1"}));
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(Text(shop, "UPGRADE_ITEM" + std::to_string(n) + "_TITLE"), shop->GetOffers()[n - 1]->GetLabel());
    const std::string standard = Text(shop, "UPGRADE_DESC");
    EXPECT_EQ(standard, "Choose one upgrade for your dig.");
    game.Step(60);  // the fade-in is over

    // Hovering shows each description; leaving brings the default back.
    for (int n = 1; n <= 3; ++n) {
        MoveTo(game, Centre(shop, n));
        EXPECT_EQ(Text(shop, "UPGRADE_DESC"), shop->GetOffers()[n - 1]->GetDesc()) << n;
        EXPECT_FALSE(shop->GetOffers()[n - 1]->GetDesc().empty());
    }
    const Point_t<float> outside = shop->ToGlobal(20.0f, 300.0f);
    MoveTo(game, outside);
    EXPECT_EQ(Text(shop, "UPGRADE_DESC"), standard);

    // A click beside the items buys nothing and leaves the shop open.
    game.Click(outside.x, outside.y);
    game.Step(2);
    EXPECT_TRUE(OwnedIds().empty());
    ASSERT_EQ(Shop(level), shop);

    // A click on the first item buys it at once, for this day.
    const Point_t<float> first = Centre(shop, 1);
    game.Click(first.x, first.y);
    game.Step(1);
    EXPECT_EQ(OwnedIds(), std::vector<std::string>{"GREECE_SIFT1"});
    EXPECT_TRUE(DVUpgradeHandler::g_Instance->IsUpgradeAlreadyAcquiredForDay(1, 2));
    EXPECT_EQ(DVUpgradeHandler::g_Instance->GetCurrentUpgradeValue(DelvorUpgrade::TYPE_SIFT), -800);
    auto* table = level->GetChild("TABLE_DOVIDI", true);
    auto* sifter = table ? DynamicCast<DelvorItem>(table->GetChild("ITEM_SIFTER", true)) : nullptr;
    ASSERT_NE(sifter, nullptr);
    EXPECT_EQ(sifter->GetItemImage(), ResourceLookup::GetImage("OBJ_SIFTER_UP1", "delvor", nullptr));
    // ... and into the profile's file before the day even starts.
    PropertyStore written;
    ASSERT_TRUE(PlayerManager::g_Instance->LoadSaveGameFromDisk(written, "delvor", "Ann"));
    ASSERT_TRUE(written.HasProperty("Upgrade1"));
    EXPECT_EQ(written.GetNode("Upgrade1")->GetPropString("upgrade_id"), "GREECE_SIFT1");
    EXPECT_GE(game.StepUntil([&] { return level->GetGameState() == SceneGame::STATE_WORKERS_WALK_IN; }, 300), 0);
    EXPECT_EQ(Shop(level), nullptr);

    // Replayed, the day opens without a shop.
    DelvorMain::StartScene("SCENE_MAP");
    ASSERT_GE(game.StepUntil([&] { return game.CurrentSceneName() == "SCENE_MAP"; }, AppHarness::SCENE_CHANGE_FRAMES),
              0);
    DelvorMain::StartScene("LEVEL1_2");
    ASSERT_GE(game.StepUntil([&] { return game.CurrentSceneName() == "LEVEL1_2"; }, AppHarness::SCENE_CHANGE_FRAMES),
              0);
    const int frames = game.StepUntil(
        [&] { return Shop(level) != nullptr || level->GetGameState() == SceneGame::STATE_START_DIALOG; }, 1500);
    ASSERT_GE(frames, 0);
    EXPECT_EQ(Shop(level), nullptr);
    EXPECT_EQ(OwnedIds(), std::vector<std::string>{"GREECE_SIFT1"});
}

TEST_F(UpgradePlay, OwnedUpgradesComeBackAfterARestartAndStayWithTheirPlayer) {
    {
        AppHarness game(1234);
        ASSERT_TRUE(ReachMenu(game));
        DVUpgradeHandler* upgrades = DVUpgradeHandler::g_Instance;
        Choose("Ann");
        ASSERT_NE(upgrades->AcquireUpgrade("GREECE_SIFT1", 1, 2), nullptr);
        ASSERT_NE(upgrades->AcquireUpgrade("GREECE_HOURGLASS1", 1, 3), nullptr);
        ASSERT_NE(upgrades->AcquireUpgrade("EGYPT_HOURGLASS1", 2, 6), nullptr);
        // Ann to Bob and back, the map never visited.
        Choose("Bob");
        EXPECT_TRUE(OwnedIds().empty());
        ASSERT_NE(upgrades->AcquireUpgrade("GREECE_DOVIDI1", 1, 2), nullptr);
        Choose("Ann");
        EXPECT_EQ(OwnedIds(), (std::vector<std::string>{"GREECE_SIFT1", "GREECE_HOURGLASS1", "EGYPT_HOURGLASS1"}));
        EXPECT_EQ(upgrades->GetNumHourGlasses(), 2);
        EXPECT_EQ(upgrades->UseHourglass(), 30000);
        Application::g_Instance->SaveData();
    }
    AppHarness game(1234);
    ASSERT_TRUE(ReachMenu(game));
    ASSERT_EQ(PlayerManager::g_Instance->GetCurrentPlayer()->GetName(), "Ann");
    ASSERT_EQ(OwnedIds(), (std::vector<std::string>{"GREECE_SIFT1", "GREECE_HOURGLASS1", "EGYPT_HOURGLASS1"}));
    int country = 0;
    int day = 0;
    DVUpgradeHandler::g_Instance->GetOwnedList()[2]->GetWhenAchieved(country, day);
    EXPECT_EQ(country, 2);
    EXPECT_EQ(day, 6);
    EXPECT_TRUE(DVUpgradeHandler::g_Instance->GetOwnedList()[1]->IsUsed());
    EXPECT_EQ(DVUpgradeHandler::g_Instance->GetNumHourGlasses(), 1) << "the used hourglass stays used";
    Choose("Bob");
    EXPECT_EQ(OwnedIds(), std::vector<std::string>{"GREECE_DOVIDI1"});
    // The map rebuilds nothing for the player it was built for.
    DelvorMain::StartScene("SCENE_MAP");
    ASSERT_GE(game.StepUntil([&] { return game.CurrentSceneName() == "SCENE_MAP"; }, AppHarness::SCENE_CHANGE_FRAMES),
              0);
    EXPECT_EQ(DVUpgradeHandler::g_Instance->GetOwner(), "Bob");
    EXPECT_EQ(OwnedIds(), std::vector<std::string>{"GREECE_DOVIDI1"});
}


// The hourglass turned as the day's last moments run out: the press stops
// the clock at once, the whole time of the hourglass is added before the
// whistle, and the day, lost all the same, is tried again with the
// hourglass that is left on Vuru's table.
TEST_F(UpgradePlay, AnHourglassPressedAsTheTimeRunsOutAddsItsTimeAndTryAgainShowsWhatIsLeft) {
    AppHarness game(1234);
    SceneGame* level = EnterDayOneThreeWithHourglasses(game, {{"GREECE_HOURGLASS1", 1}, {"EGYPT_HOURGLASS1", 2}});
    ASSERT_NE(level, nullptr);
    DVUpgradeHandler* upgrades = DVUpgradeHandler::g_Instance;

    // The dialogs and the card game answered as a player does; nothing is
    // done on the site, so the day is lost.
    auto player = std::make_unique<gametest::ScriptedPlayer>(game, level);
    int wait = 0;
    auto answer = [&] {
        if (wait > 0) {
            --wait;
            return;
        }
        bool cards = false;
        for (const auto& dialog : level->GetActiveDialogs())
            cards = cards || DynamicCast<DialogMiniGame>(dialog.Get()) != nullptr;
        if (player->AnswerDialogs() && !cards)
            wait = gametest::ScriptedPlayer::DIALOG_PAUSE;
    };
    auto play = [&](const std::function<bool()>& until, int frames) {
        for (int i = 1; i <= frames; ++i) {
            game.Step(1);
            answer();
            if (until())
                return i;
        }
        return -1;
    };
    auto left = [&] {
        const DelvorClock* clock = level->GetClock();
        return clock ? clock->GetTotalTime() - clock->GetElapsedTime() : -1;
    };
    ASSERT_GE(play([&] { return level->IsGameRunning() && left() >= 0 && left() <= 3 * AppHarness::FRAME_MS; },
                   30000),
              0);
    auto* button = DynamicCast<Button>(level->GetHourglassButton());
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->IsEnabled());
    auto* count = DynamicCast<Label>(button->GetChild("HOURGLASS_COUNT", true));
    ASSERT_NE(count, nullptr);
    EXPECT_TRUE(count->IsVisible());

    // Pressed, and held for longer than the day had left.
    const int remaining = left();
    const Point_t<float> at = button->ToGlobal(button->GetWidth() * 0.5f, button->GetHeight() * 0.5f);
    game.Post(MESSAGE_MOUSE_MOVED, new MouseMessageData(at.x, at.y, 0, false));
    game.Post(MESSAGE_MOUSE_LEFT_DOWN, new MouseMessageData(at.x, at.y, 0, false));
    game.Step(10);
    EXPECT_EQ(level->GetGameState(), SceneGame::STATE_RUNNING) << "the day ran out under the press";
    EXPECT_EQ(left(), remaining) << "the clock stops at the press";
    EXPECT_EQ(upgrades->GetNumHourGlasses(), 1);
    game.Post(MESSAGE_MOUSE_LEFT_UP, new MouseMessageData(at.x, at.y, 0, false));
    game.Step(1);
    EXPECT_TRUE(level->GetDovidi()->IsInHomePosition()) << "the release reached the site";

    // Its whole time passes before the whistle.
    const int frames = play([&] { return level->GetGameState() != SceneGame::STATE_RUNNING; }, 30000);
    ASSERT_GE(frames, 0);
    EXPECT_EQ(level->GetGameState(), SceneGame::STATE_TIME_UP);
    EXPECT_GE((frames + 11) * AppHarness::FRAME_MS, 30000 + remaining);
    PropertyStore written;
    ASSERT_TRUE(PlayerManager::g_Instance->LoadSaveGameFromDisk(written, "delvor", "Ann"));
    ASSERT_NE(written.GetNode("Upgrade1"), nullptr);
    EXPECT_TRUE(written.GetNode("Upgrade1")->GetValue("used")->ToBoolean());

    // Lost: Try Again leads through the map to the same day, afresh.
    ASSERT_GE(play([&] { return game.CurrentScene() != level; }, 20000), 0);
    EXPECT_FALSE(level->ExceededGoal());
    // The day was left already: the next scene of its name is the new day
    // (which may well stand where the old one stood in memory).
    ASSERT_GE(game.StepUntil([&] { return game.CurrentSceneName() == "LEVEL1_3"; }, AppHarness::SCENE_CHANGE_FRAMES),
              0);
    level = DynamicCast<SceneGame>(game.CurrentScene());
    ASSERT_NE(level, nullptr);
    player = std::make_unique<gametest::ScriptedPlayer>(game, level);
    ASSERT_GE(play([&] { return level->GetGameState() == SceneGame::STATE_START_DIALOG; }, 3000), 0);
    button = DynamicCast<Button>(level->GetHourglassButton());
    count = DynamicCast<Label>(button->GetChild("HOURGLASS_COUNT", true));
    EXPECT_EQ(upgrades->GetNumHourGlasses(), 1);
    EXPECT_TRUE(button->IsVisible()) << "the hourglass left";
    EXPECT_FALSE(count->IsVisible()) << "one hourglass has no count";
    ASSERT_GE(play([&] { return level->IsGameRunning(); }, 3000), 0);
    EXPECT_TRUE(button->IsVisible());
    EXPECT_TRUE(button->IsEnabled());
}

namespace {

// The game's own handlers of SIGINT and SIGTERM for as long as it lives;
// the test program's come back after it.
class QuitSignalHandlers {
public:
    QuitSignalHandlers() {
        sigaction(SIGINT, nullptr, &m_Interrupt);
        sigaction(SIGTERM, nullptr, &m_Terminate);
        platform::QuitSignal::Install();
    }
    ~QuitSignalHandlers() {
        platform::QuitSignal::TakePending();
        sigaction(SIGINT, &m_Interrupt, nullptr);
        sigaction(SIGTERM, &m_Terminate, nullptr);
    }
    QuitSignalHandlers(const QuitSignalHandlers&) = delete;
    QuitSignalHandlers& operator=(const QuitSignalHandlers&) = delete;

private:
    struct sigaction m_Interrupt {};
    struct sigaction m_Terminate {};
};

// The signal sent to the game, which its main loop takes.
void EndBySignal(int signal) {
    const QuitSignalHandlers handlers;
    // Taken by this thread's handler before raise returns.
    ASSERT_EQ(std::raise(signal), 0);
    Application::g_Instance->RunMainLoop();
    EXPECT_FALSE(Application::g_ApplicationRunning);
}

// Whether the player's first upgrade is written as spent.
bool SpentOnDisk() {
    PropertyStore written;
    if (!PlayerManager::g_Instance->LoadSaveGameFromDisk(written, "delvor", "Ann"))
        return false;
    PropertyNode* record = written.GetNode("Upgrade1");
    return record && record->GetValue("used")->ToBoolean();
}

}  // namespace

// The game ends while a turned hourglass flies to the clock: by the window's
// close button and "Yes" (the question holds the day and the flight), or by
// a signal, also while the day is being left. The game's own end, its main
// loop and its last save, then leaves the hourglass unspent in the player's
// file, as leaving the day does.
TEST_F(UpgradePlay, AnHourglassStillFlyingWhenTheGameEndsIsSavedUnspent) {
    struct Case {
        const char* name;
        std::function<void(AppHarness&, SceneGame*)> end;
    };
    const Case cases[] = {
        {"window closed, yes",
         [](AppHarness& game, SceneGame* level) {
             // As the window's close button: the request goes through the event loop.
             Platform::PostQuitMessage(0);
             DialogYesNo* question = nullptr;
             ASSERT_GE(game.StepUntil(
                           [&] {
                               question = DynamicCast<DialogYesNo>(level->GetDialog(DelvorMain::QUIT_MESSAGE_KEY));
                               return question && level->IsActiveDialog(question) && question->IsInputListenerActive();
                           },
                           600),
                       0);
             game.Step(gametest::ScriptedPlayer::DIALOG_PAUSE);
             ASSERT_NE(level->GetTurnedHourglass(), nullptr) << "the question holds the flight";
             game.ClickMiddle(*question->GetYesButton());
             game.Step(1);
             ASSERT_FALSE(Application::g_ApplicationRunning);
         }},
        {"SIGTERM", [](AppHarness&, SceneGame*) { EndBySignal(SIGTERM); }},
        {"SIGINT", [](AppHarness&, SceneGame*) { EndBySignal(SIGINT); }},
        {"SIGTERM while the day is left",
         [](AppHarness& game, SceneGame* level) {
             // The day held, and a fade that covers it before it lets go of
             // it, as one that waits for the loader does.
             level->Pause(true);
             SceneManager::g_Instance->CreateSceneTransition("TRANSITION_DAWN");
             DelvorMain::StartScene("SCENE_SELECTION");
             ASSERT_GE(game.StepUntil([&] { return DynamicCast<SceneTransition>(game.CurrentScene()) != nullptr; },
                                      AppHarness::SCENE_CHANGE_FRAMES),
                       0);
             ASSERT_NE(SceneGame::GetCurrentLevel(), level);
             ASSERT_NE(level->GetTurnedHourglass(), nullptr) << "the fade holds the flight";
             EndBySignal(SIGTERM);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(savefolder::Fresh().empty());
        AppHarness game(1234);
        SceneGame* level = EnterDayOneThreeWithHourglasses(game, {{"GREECE_HOURGLASS1", 1}});
        ASSERT_NE(level, nullptr);
        gametest::ScriptedPlayer player(game, level);
        ASSERT_GE(game.StepUntil(
                      [&] {
                          player.AnswerDialogs();
                          return level->IsGameRunning() && level->GetActiveDialogs().empty();
                      },
                      AppHarness::SCENE_CHANGE_FRAMES),
                  0);
        auto* button = DynamicCast<Button>(level->GetHourglassButton());
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->IsEnabled());
        game.ClickMiddle(*button);
        game.Step(1);
        ASSERT_NE(level->GetTurnedHourglass(), nullptr);
        ASSERT_TRUE(SpentOnDisk()) << "written as spent at the turn";

        c.end(game, level);
        if (HasFatalFailure())
            return;
        // The rest of the application's run: its last save.
        Application::g_Instance->SaveData();
        EXPECT_TRUE(DVUpgradeHandler::g_Instance->IsHourGlass());
        EXPECT_FALSE(SpentOnDisk());
    }
}
