// The player profile: its defaults, the rules over level results, tutorial
// and progress, and the "delvor" save game written and read back.
#include "source/main/DelvorPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <vector>

#include "engine/core/Platform.h"
#include "engine/io/ObjectFactory.h"
#include "engine/io/PlayerManager.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyStore.h"
#include "engine/io/PropertyValue.h"
#include "source/main/DelvorMain.h"
#include "source/main/DelvorScoreEntry.h"
#include "source/scenes/DVUpgradeHandler.h"
#include "tests/engine/io/SaveFolder.h"

using namespace ZQ2;

namespace {

// Restores the play position the rules read.
void ResetPosition() {
    // The current country and day are static and shared by every test in the process; the rules
    // tests move them to 2-3, 4 or day 2, so each test puts them back to 1-1 and the next test
    // starts at the first level.
    DelvorMain::m_nCurCountry = 1;
    DelvorMain::m_nCurDay = 1;
}

// Each test gets a new profile in memory, held by a smart pointer, with no player manager or save
// folder; the SaveGame tests below set those up.
class PlayerRules : public ::testing::Test {
protected:
    // gtest runs TearDown even after a failed expectation, so the play position is restored
    // whatever the test did.
    void TearDown() override { ResetPosition(); }
    SmartPtr<DelvorPlayer> m_spPlayer{new DelvorPlayer("Ann")};
};

}  // namespace

// Only level 1-1 starts open, with a total of 0; every other level reads -1 as locked, and no
// beaten level gives -1 for both country and day.
TEST_F(PlayerRules, NewPlayerStandsAtTheFirstLevel) {
    DelvorPlayer& p = *m_spPlayer;
    EXPECT_EQ(p.GetMoneyTotal(1, 1), 0);
    EXPECT_EQ(p.GetMoneyTotal(1, 2), -1);
    EXPECT_EQ(p.GetMoneyTotal(7, 10), -1);
    EXPECT_EQ(p.GetExpertLevel(3, 5), 100000);
    EXPECT_EQ(p.GetArtifactsFound(3, 5), 0);
    int country = 0;
    int day = 0;
    p.GetHighestLevelBeaten(country, day);
    EXPECT_EQ(country, -1);
    EXPECT_EQ(day, -1);
    EXPECT_EQ(p.GetTotalMoneyEarned(), 0);
    EXPECT_EQ(p.GetTotalArtifactsFound(), 0);
    EXPECT_FALSE(p.HasBeatenGame());
    EXPECT_TRUE(p.ShouldShowTutorialYesNoDialog());
    EXPECT_TRUE(p.DoIntroTutorial());
    EXPECT_EQ(p.GetMiniGameCardValue(0, 0, 1), -1);
    // The id starts as "x" so the test shows that reading an empty upgrade slot overwrites it with
    // an empty string instead of leaving it as it was.
    std::string id = "x";
    p.GetUpgradeID(20, id);
    EXPECT_EQ(id, "");
    EXPECT_EQ(p.GetLastTrophy(), 0);
}

// The arguments run as total, expert goal, artifacts, country, day; across two results for 1-1,
// total and artifacts keep the larger value (500 over 300, 3 over 2).
TEST_F(PlayerRules, LevelResultsKeepTheBestAndUnlockingKeepsABeatenLevel) {
    DelvorPlayer& p = *m_spPlayer;
    p.SetLevelData(500, 800, 3, 1, 1);
    p.SetLevelData(300, 900, 2, 1, 1);
    EXPECT_EQ(p.GetMoneyTotal(1, 1), 500);
    EXPECT_EQ(p.GetExpertLevel(1, 1), 900);  // the goal is always the latest
    EXPECT_EQ(p.GetArtifactsFound(1, 1), 3);

    // A zero total with the goal 10000 and no artifacts is the record a newly opened level gets,
    // here 1-2.
    p.SetLevelData(0, 10000, 0, 1, 2);  // unlocks the next level
    EXPECT_EQ(p.GetMoneyTotal(1, 2), 0);
    EXPECT_EQ(p.GetExpertLevel(1, 2), 10000);
    // Sent again to a level that already holds a result, the unlocking record changes neither its
    // total nor its goal.
    p.SetLevelData(0, 10000, 0, 1, 1);  // unlocking a beaten level again
    EXPECT_EQ(p.GetMoneyTotal(1, 1), 500);
    EXPECT_EQ(p.GetExpertLevel(1, 1), 900);

    // A country and day of 0 write to the current position, here 2-3; there 700 against a goal of
    // 600 counts as expert, while 1-1's 500 against 900 does not.
    DelvorMain::m_nCurCountry = 2;
    DelvorMain::m_nCurDay = 3;
    p.SetLevelData(700, 600, 1, 0, 0);  // the current level
    EXPECT_EQ(p.GetMoneyTotal(2, 3), 700);
    EXPECT_TRUE(p.IsExpertAtLevel(2, 3));
    EXPECT_FALSE(p.IsExpertAtLevel(1, 1));
}

// The highest beaten level follows country 1's days 1 to 4 in order; 2-2, beaten without 2-1, does
// not extend that run.
TEST_F(PlayerRules, ProgressCountsTheUnbrokenRunOfBeatenLevels) {
    DelvorPlayer& p = *m_spPlayer;
    for (int day = 1; day <= 4; ++day)
        p.SetLevelData(100 * day, 1000, day, 1, day);
    p.SetLevelData(50, 1000, 1, 2, 2);  // beaten out of order: not part of the run
    int country = 0;
    int day = 0;
    p.GetHighestLevelBeaten(country, day);
    EXPECT_EQ(country, 1);
    EXPECT_EQ(day, 4);
    // The sums take every level with a result, inside the run or not: 1050 in money and 11
    // artifacts.
    EXPECT_EQ(p.GetTotalMoneyEarned(), 100 + 200 + 300 + 400 + 50);
    EXPECT_EQ(p.GetTotalArtifactsFound(), 1 + 2 + 3 + 4 + 1);
    EXPECT_FALSE(p.HasBeatenGame());
    // A total written straight to 7-10 marks the game as beaten, with no earlier levels needed.
    p.SetMoneyTotal(7, 10, 1);
    EXPECT_TRUE(p.HasBeatenGame());
}

// Once the tutorial is declined, step 3 is blocked but step 17 can still show until it is marked
// seen; step 22 stays hidden even with the tutorial on.
TEST_F(PlayerRules, TutorialStepsAndHints) {
    DelvorPlayer& p = *m_spPlayer;
    p.SetDoTutorial(false);  // declined
    EXPECT_FALSE(p.CanShowTutorial(3));
    EXPECT_TRUE(p.CanShowTutorial(17));
    p.SetSeenTutorial(17, true);
    EXPECT_FALSE(p.CanShowTutorial(17));
    EXPECT_FALSE(p.DoIntroTutorial());

    p.SetDoTutorial(true);
    EXPECT_TRUE(p.CanShowTutorial(3));
    p.SetSeenTutorial(3, true);
    EXPECT_FALSE(p.CanShowTutorial(3));
    EXPECT_FALSE(p.CanShowTutorial(22));

    // On day 2 neither the yes/no question nor the intro is offered, and on day 1 the question
    // goes once it has been shown.
    DelvorMain::m_nCurDay = 2;
    EXPECT_FALSE(p.ShouldShowTutorialYesNoDialog());
    EXPECT_FALSE(p.DoIntroTutorial());
    DelvorMain::m_nCurDay = 1;
    p.SetShownTutorialQuestion(true);
    EXPECT_FALSE(p.ShouldShowTutorialYesNoDialog());
}

// A country of -1 means the current one, here 4, when writing and when reading a card; arguments
// run column, row, value, country.
TEST_F(PlayerRules, CardsOfTheCurrentCountryAndRecordsOutOfRange) {
    DelvorPlayer& p = *m_spPlayer;
    DelvorMain::m_nCurCountry = 4;
    p.SetMiniGameCardValue(7, 4, 12, -1);
    EXPECT_EQ(p.GetMiniGameCardValue(7, 4, 4), 12);
    EXPECT_EQ(p.GetMiniGameCardValue(7, 4, -1), 12);
    // Positions outside the tables neither read nor write past them.
    p.SetMiniGameCardValue(8, 0, 5, 1);
    p.SetMoneyTotal(8, 1, 5);
    p.SetUpgradeID(21, "far");
    EXPECT_EQ(p.GetMiniGameCardValue(8, 0, 1), -1);
    EXPECT_EQ(p.GetMoneyTotal(8, 1), -1);
    EXPECT_EQ(p.GetMoneyTotal(1, 11), -1);
    std::string id;
    p.GetUpgradeID(21, id);
    EXPECT_EQ(id, "");
    EXPECT_FALSE(p.HasSeenVignette(16));
}

namespace {

// Each test starts from a fresh save folder, with the player manager and the upgrade handler
// created as singletons; SaveData and LoadData use both of them.
class SaveGame : public ::testing::Test {
protected:
    void SetUp() override {
        if (savefolder::Fresh().empty())
            GTEST_SKIP() << "the save folder was fixed before this test could redirect it";
        PlayerManager::CreateInstance(false, "1");
        DVUpgradeHandler::CreateInstance();
        // The fixture keeps only a plain pointer to the profile it handed to the manager.
        m_pPlayer = DynamicCast<DelvorPlayer>(PlayerManager::g_Instance->AddPlayer(new DelvorPlayer("Ann")));
    }
    // Singletons go in the reverse order of their creation, then the play position is reset.
    void TearDown() override {
        DVUpgradeHandler::ReleaseInstance();
        PlayerManager::ReleaseInstance();
        ResetPosition();
    }

    // The save game as written.
    static SmartPtr<PropertyStore> Written() {
        // The store comes straight from the file through the manager; if reading fails, the check
        // records a failure and an empty store is still returned.
        SmartPtr<PropertyStore> store(new PropertyStore);
        EXPECT_TRUE(PlayerManager::g_Instance->LoadSaveGameFromDisk(*store, "delvor", "Ann"));
        return store;
    }

    // Names are kept in store order, so the tests compare the order of the written groups as well
    // as which groups are there.
    static std::vector<std::string> NodeNames(const PropertyStore& store) {
        std::vector<std::string> names;
        for (const auto& child : store)
            names.push_back(child->GetName());
        return names;
    }

    // A second profile under the same name reads the file from disk, so what it holds comes only
    // from what was saved and not from the first profile's memory.
    SmartPtr<DelvorPlayer> Reloaded() const {
        SmartPtr<DelvorPlayer> again(new DelvorPlayer("Ann"));
        again->LoadData(nullptr);
        return again;
    }

    DelvorPlayer* m_pPlayer = nullptr;
};

}  // namespace

TEST_F(SaveGame, LevelsAreWrittenUpToTheFirstLockedOne) {
    m_pPlayer->SetLevelData(500, 800, 2, 1, 1);
    m_pPlayer->SetLevelData(0, 10000, 0, 1, 2);
    m_pPlayer->SaveData(nullptr);
    SmartPtr<PropertyStore> store = Written();
    // Levels from 1-3 on are locked and left out; no card or upgrade groups appear, since none
    // were set.
    EXPECT_EQ(NodeNames(*store), (std::vector<std::string>{"LEVEL1_1", "LEVEL1_2", "Tutorial", "Vignettes", "Trophies"}));
    PropertyNode* level = store->GetNode("LEVEL1_2");
    EXPECT_EQ(level->GetValue("total")->ToInt(), 0);
    EXPECT_EQ(level->GetValue("expert")->ToInt(), 10000);
    EXPECT_EQ(store->GetNode("LEVEL1_1")->GetValue("total")->ToInt(), 500);
}

// Countries 1 and 2 get a result for every day and 3-1 is opened; the upgrades are added to the
// master list before they are acquired with a country and day.
TEST_F(SaveGame, EverythingComesBack) {
    DelvorPlayer& p = *m_pPlayer;
    for (int country = 1; country <= 2; ++country) {
        for (int day = 1; day <= DelvorMain::GetMaxDayForCountry(country); ++day)
            p.SetLevelData(country * 100 + day, 50 + day, day, country, day);
    }
    p.SetLevelData(0, 10000, 0, 3, 1);
    DVUpgradeHandler* upgrades = DVUpgradeHandler::g_Instance;
    for (const char* id : {"SHOVEL", "BOOTS"}) {
        SmartPtr<DelvorUpgrade> upgrade(new DelvorUpgrade);
        upgrade->SetID(id);
        upgrades->AddUpgradeToMasterList(upgrade.Get());
    }
    upgrades->AcquireUpgrade("SHOVEL", 1, 2)->SetUsed(true);
    upgrades->AcquireUpgrade("BOOTS", 2, 4)->SetCheat(true);
    p.SetShownTutorialQuestion(true);
    p.SetDoTutorial(true);
    p.SetSeenTutorial(0, true);
    p.SetSeenTutorial(21, true);
    p.SetSeenVignette(0, true);
    p.SetSeenVignette(15, true);
    p.SetMiniGameCardValue(0, 0, 3, 2);
    p.SetMiniGameCardValue(7, 4, 9, 2);
    p.SetLastTrophy(6);
    p.SetSeenFinalTrophy(true);
    p.SaveData(nullptr);
    // The handler copies what it wrote into the profile.
    EXPECT_EQ(p.GetCountryAchieved(1), 2);
    EXPECT_TRUE(p.IsCheat(1));

    SmartPtr<DelvorPlayer> again = Reloaded();
    // Every country 1 to 7 and day 1 to 10 is compared, so locked levels must also come back as
    // -1.
    for (int country = 1; country <= 7; ++country) {
        for (int day = 1; day <= 10; ++day) {
            EXPECT_EQ(again->GetMoneyTotal(country, day), p.GetMoneyTotal(country, day)) << country << "/" << day;
            EXPECT_EQ(again->GetExpertLevel(country, day), p.GetExpertLevel(country, day)) << country << "/" << day;
            EXPECT_EQ(again->GetArtifactsFound(country, day), p.GetArtifactsFound(country, day));
        }
    }
    // Upgrade slots follow the order of acquiring: slot 0 holds SHOVEL from 1-2 (used), slot 1
    // holds BOOTS (cheat), and slot 2 is empty.
    std::string id;
    again->GetUpgradeID(0, id);
    EXPECT_EQ(id, "SHOVEL");
    EXPECT_EQ(again->GetCountryAchieved(0), 1);
    EXPECT_EQ(again->GetDayAchieved(0), 2);
    EXPECT_TRUE(again->IsUsed(0));
    EXPECT_FALSE(again->IsCheat(0));
    again->GetUpgradeID(1, id);
    EXPECT_EQ(id, "BOOTS");
    EXPECT_TRUE(again->IsCheat(1));
    again->GetUpgradeID(2, id);
    EXPECT_EQ(id, "");
    EXPECT_TRUE(again->HasShownTutorialQuestion());
    EXPECT_TRUE(again->IsDoTutorial());
    EXPECT_TRUE(again->HasSeenTutorial(0));
    EXPECT_TRUE(again->HasSeenTutorial(21));
    EXPECT_FALSE(again->HasSeenTutorial(1));
    EXPECT_TRUE(again->HasSeenVignette(0));
    EXPECT_TRUE(again->HasSeenVignette(15));
    EXPECT_FALSE(again->HasSeenVignette(7));
    EXPECT_EQ(again->GetMiniGameCardValue(0, 0, 2), 3);
    EXPECT_EQ(again->GetMiniGameCardValue(7, 4, 2), 9);
    EXPECT_EQ(again->GetMiniGameCardValue(1, 0, 2), -1);
    EXPECT_EQ(again->GetLastTrophy(), 6);
    EXPECT_TRUE(again->HasSeenFinalTrophy());
}

TEST_F(SaveGame, OnlyCountriesWithCardsAreWritten) {
    // This fills all 40 places, 8 columns by 5 rows, of country 2, written as MG_EGYPT with one
    // value per card.
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 8; ++column)
            m_pPlayer->SetMiniGameCardValue(column, row, row * 8 + column, 2);
    }
    m_pPlayer->SetMiniGameCardValue(3, 3, 1, 5);  // no card at row 0, column 0: not written
    m_pPlayer->SaveData(nullptr);
    SmartPtr<PropertyStore> store = Written();
    EXPECT_TRUE(store->HasProperty("MG_EGYPT"));
    EXPECT_FALSE(store->HasProperty("MG_USA"));
    EXPECT_FALSE(store->HasProperty("MG_GREECE"));
    EXPECT_EQ(store->GetNode("MG_EGYPT")->GetCount(), 40);
    // The card set at 3-3 of country 5 was not written, so it reads back as -1.
    EXPECT_EQ(Reloaded()->GetMiniGameCardValue(3, 3, 5), -1);
}

// A yes to the tutorial saved before step 0 is seen reloads as never asked and tutorial off, so
// the question comes again; a no reloads as asked.
TEST_F(SaveGame, AYesToTheTutorialWithoutItsFirstStepIsAskedAgain) {
    m_pPlayer->SetShownTutorialQuestion(true);
    m_pPlayer->SetDoTutorial(true);
    m_pPlayer->SaveData(nullptr);
    EXPECT_TRUE(m_pPlayer->HasShownTutorialQuestion());  // memory is unchanged
    SmartPtr<DelvorPlayer> again = Reloaded();
    EXPECT_FALSE(again->HasShownTutorialQuestion());
    EXPECT_FALSE(again->IsDoTutorial());
    EXPECT_TRUE(again->ShouldShowTutorialYesNoDialog());

    m_pPlayer->SetDoTutorial(false);  // a no is kept
    m_pPlayer->SaveData(nullptr);
    EXPECT_TRUE(Reloaded()->HasShownTutorialQuestion());
}

TEST_F(SaveGame, MissingOrDamagedSaveGamesLeaveTheDefaults) {
    // With no file yet, the defaults stand: 1-1 open at 0 and 1-2 locked.
    SmartPtr<DelvorPlayer> fresh = Reloaded();  // nothing saved yet
    EXPECT_EQ(fresh->GetMoneyTotal(1, 1), 0);
    EXPECT_EQ(fresh->GetMoneyTotal(1, 2), -1);

    // A gap ends the reading of levels; absent groups keep their defaults.
    PropertyStore store;
    for (const char* name : {"LEVEL1_1", "LEVEL1_3"}) {
        auto* node = new PropertyNode(name, "Node");
        store.InsertProperty(node);
        node->InsertProperty(new PropertyValue("total", 70));
    }
    PlayerManager::g_Instance->SaveSaveGameToDisk(store, "delvor", "Ann");
    SmartPtr<DelvorPlayer> gap = Reloaded();
    EXPECT_EQ(gap->GetMoneyTotal(1, 1), 70);
    EXPECT_EQ(gap->GetArtifactsFound(1, 1), 0);
    EXPECT_EQ(gap->GetMoneyTotal(1, 3), -1);
    EXPECT_TRUE(gap->IsDoTutorial());

    const std::string file = PlayerManager::g_Instance->GetSaveGameFileName("delvor", "Ann");
    // The temporary stream writes an element with no end over the save file and flushes it when
    // the statement ends; the whole file is then rejected and 1-1 is back to 0.
    std::ofstream(file) << "<root><Node id=\"LEVEL1_1\"";
    EXPECT_EQ(Reloaded()->GetMoneyTotal(1, 1), 0);
}

namespace {

// Once the callback is set, every debug output line lands here; the range test checks it case by
// case.
std::vector<std::string> g_Log;
void Capture(const std::string& line) { g_Log.push_back(line); }

// A save game of one beaten level, one upgrade, one card and a trophy, with
// one number replaced.
void WriteSaveWith(const std::string& nodeName, const std::string& key, const std::string& value) {
    PropertyStore store;
    const auto add = [&store](const char* name, std::vector<std::pair<std::string, std::string>> values) {
        auto* node = new PropertyNode(name, "Node");
        store.InsertProperty(node);
        for (const auto& [k, v] : values)
            node->InsertProperty(new PropertyValue(k, std::string("Integer"), v));
    };
    add("LEVEL1_1", {{"total", "100"}, {"expert", "50"}, {"artifacts", "3"}});
    add("LEVEL1_2", {{"total", "0"}, {"expert", "10000"}, {"artifacts", "0"}});
    add("Upgrade1", {{"achieved_country", "1"}, {"achieved_day", "2"}});
    store.GetNode("Upgrade1")->InsertProperty(new PropertyValue("upgrade_id", std::string("String"), "SHOVEL"));
    add("MG_GREECE", {{"Card0_0", "3"}});
    add("Trophies", {{"lasttrophy", "4"}});
    store.GetNode(nodeName)->GetValue(key)->SetValue(value);
    PlayerManager::g_Instance->SaveSaveGameToDisk(store, "delvor", "Ann");
}

}  // namespace

// A save's numbers outside their ranges read as their fields' defaults, as
// for a level or record the file does not hold, each with a line in the
// log; numbers at the ends of their ranges read as saved. A damaged total
// unlocks no day, a damaged expert goal grants no expert result.
TEST_F(SaveGame, NumbersOutsideTheirRangesReadAsTheirFieldsDefaults) {
    using Read = int (*)(const DelvorPlayer&);
    // Captureless lambdas convert to plain function pointers, so each case can hold its reader in
    // a struct.
    const Read total = [](const DelvorPlayer& p) { return p.GetMoneyTotal(1, 1); };
    const Read nextTotal = [](const DelvorPlayer& p) { return p.GetMoneyTotal(1, 2); };
    const Read expert = [](const DelvorPlayer& p) { return p.GetExpertLevel(1, 1); };
    const Read expertResult = [](const DelvorPlayer& p) { return p.IsExpertAtLevel(1, 1) ? 1 : 0; };
    const Read artifacts = [](const DelvorPlayer& p) { return p.GetArtifactsFound(1, 1); };
    const Read country = [](const DelvorPlayer& p) { return p.GetCountryAchieved(0); };
    const Read day = [](const DelvorPlayer& p) { return p.GetDayAchieved(0); };
    const Read card = [](const DelvorPlayer& p) { return p.GetMiniGameCardValue(0, 0, 1); };
    const Read trophy = [](const DelvorPlayer& p) { return p.GetLastTrophy(); };
    const std::string most = std::to_string(DelvorPlayer::MAX_LEVEL_COUNT);
    struct Case {
        const char* node;
        const char* key;
        std::string value;
        Read read;
        int expected;
        bool logged;
    };
    // A total of -2 locks 1-2 but reads as 0 at 1-1, the first day; -1 at 1-1 is taken as locked
    // without a log line.
    const Case cases[] = {
        {"LEVEL1_2", "total", "-2", nextTotal, DelvorPlayer::LOCKED, true},
        {"LEVEL1_2", "total", "99999999999", nextTotal, DelvorPlayer::LOCKED, true},
        {"LEVEL1_1", "total", "-2", total, 0, true},  // the first day is always open
        {"LEVEL1_1", "total", "99999999999", total, 0, true},
        {"LEVEL1_1", "total", "-1", total, -1, false},
        {"LEVEL1_1", "expert", "-1", expert, DelvorPlayer::DEFAULT_EXPERT, true},
        {"LEVEL1_1", "expert", "-1", expertResult, 0, true},
        {"LEVEL1_1", "expert", std::to_string(DelvorPlayer::MAX_LEVEL_COUNT + 1), expert,
         DelvorPlayer::DEFAULT_EXPERT, true},
        {"LEVEL1_1", "expert", "0", expert, 0, false},
        {"LEVEL1_1", "artifacts", "-5", artifacts, 0, true},
        {"LEVEL1_1", "artifacts", std::to_string(DelvorPlayer::MAX_LEVEL_COUNT + 1), artifacts, 0, true},
        {"LEVEL1_1", "artifacts", most, artifacts, DelvorPlayer::MAX_LEVEL_COUNT, false},
        {"Upgrade1", "achieved_country", "8", country, 0, true},
        {"Upgrade1", "achieved_country", "-3", country, 0, true},
        {"Upgrade1", "achieved_day", "5", day, 0, true},  // Greece has four days
        {"Upgrade1", "achieved_day", "4", day, 4, false},
        {"MG_GREECE", "Card0_0", "12", card, -1, true},
        {"MG_GREECE", "Card0_0", "-7", card, -1, true},
        {"MG_GREECE", "Card0_0", "109", card, 109, false},
        {"Trophies", "lasttrophy", "-20000", trophy, 0, true},
        {"Trophies", "lasttrophy", "13", trophy, 0, true},
        {"Trophies", "lasttrophy", "12", trophy, 12, false},
    };
    // The callback is cleared after the loop because the log and the capture function outlive the
    // test.
    Platform::SetOutputDebugStringCallback(&Capture);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.node) + " " + c.key + " " + c.value);
        WriteSaveWith(c.node, c.key, c.value);
        // The log is emptied after writing and before reloading, so only lines from reading count;
        // a line matches when it names both the key and the node.
        g_Log.clear();
        SmartPtr<DelvorPlayer> again = Reloaded();
        EXPECT_EQ(c.read(*again), c.expected);
        const bool logged = std::any_of(g_Log.begin(), g_Log.end(), [&c](const std::string& line) {
            return line.find(c.key) != std::string::npos && line.find(c.node) != std::string::npos;
        });
        EXPECT_EQ(logged, c.logged);
    }
    Platform::SetOutputDebugStringCallback(nullptr);
}

// SaveToDisk writes the player list; a new manager rebuilds the profile from it and reads its save
// game, so the current profile carries 1-1's total of 321.
TEST_F(SaveGame, ThePlayerListRebuildsTheProfileWithItsSaveGame) {
    m_pPlayer->SetLevelData(321, 800, 2, 1, 1);
    PlayerManager::SaveToDisk();
    PlayerManager::ReleaseInstance();
    PlayerManager::CreateInstance(false, "1");
    PlayerManager::g_Instance->LoadFromDisk();
    DelvorPlayer* current = DelvorPlayer::GetCurrent();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(std::string(current->GetName()), "Ann");
    EXPECT_EQ(current->GetMoneyTotal(1, 1), 321);
}

// Given only a score and text, the entry takes the fixture player's name and is not prefilled,
// while one given a name counts as prefilled.
TEST_F(SaveGame, ScoreEntriesKeepTheirExtraText) {
    SmartPtr<DelvorScoreEntry> mine(new DelvorScoreEntry(900, "Egypt 3"));
    EXPECT_EQ(std::string(mine->GetName()), "Ann");
    EXPECT_FALSE(mine->IsPrefilled());
    SmartPtr<DelvorScoreEntry> initial(new DelvorScoreEntry("Bob", 100, "Greece 1"));
    EXPECT_TRUE(initial->IsPrefilled());

    SmartPtr<PropertyNode> node(new PropertyNode("entry"));
    mine->Save(node);
    // The type name "DelvorScore" lets the object factory rebuild a score entry from the node,
    // with its score and extra text.
    EXPECT_EQ(node->GetTypeName(), "DelvorScore");
    SmartPtr<BaseObject> rebuilt(ObjectFactory::Instance()->CreateObject(node));
    auto* entry = DynamicCast<DelvorScoreEntry>(rebuilt.Get());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetExtra(), "Egypt 3");
    EXPECT_EQ(entry->GetScore(), 900);
}
