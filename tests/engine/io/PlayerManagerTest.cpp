/*
 * Tests the player manager's profiles, list file and save games on disk. It uses TestPlayer, a
 * profile type registered with the factory, so saved profiles come back as TestPlayer and keep
 * their score. The fixture gives each test a fresh save folder, and Make releases, creates and
 * loads the manager, so a second Make reads whatever the first one saved. The tests cover file
 * names and suffixes, changes of current player, refusal of empty names, version and parse
 * failures, repair of bad text, and a save killed midway.
 */
#include "engine/io/PlayerManager.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "engine/io/FileArchive.h"
#include "engine/io/ObjectInitializer.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyStore.h"
#include "engine/io/PropertyValue.h"
#include "tests/engine/io/SaveFolder.h"

using namespace ZQ2;
namespace fs = std::filesystem;

namespace {

// A profile with one number of its own, written when it is not zero.
class TestPlayer : public AbstractPlayer {
public:
    explicit TestPlayer(const std::string& name) : AbstractPlayer(name) {}
    explicit TestPlayer(AbstractProperty* prop) : AbstractPlayer(prop) {}
    static BaseObject* OnData(AbstractProperty* prop) { return new TestPlayer(prop); }

    // The type name is set after the base save so the list names TestPlayer and loading goes
    // through OnData.
    void Save(AbstractProperty* node) override {
        AbstractPlayer::Save(node);
        node->SetTypeName("TestPlayer");
    }
    void SaveData(AbstractProperty* node) override {
        // A zero score writes nothing, which is what leaves a profile without a file.
        if (m_iScore != 0)
            node->ToNode()->InsertProperty(new PropertyValue("score", m_iScore));
    }
    // Each load and unload is counted so tests can see when the manager loads or drops a profile.
    void LoadData(AbstractProperty* node) override {
        m_iScore = node->ToNode()->GetValue("score")->ToInt();
        ++m_iLoads;
    }
    void UnLoadData() override { ++m_iUnloads; }

    int m_iScore = 0;
    int m_iLoads = 0;
    int m_iUnloads = 0;
};

// Registers "TestPlayer" with the factory during static initialisation, before any test loads a
// list that names it.
const ObjectInitializer g_TestPlayerInitializer("TestPlayer", &TestPlayer::OnData);

class Players : public ::testing::Test {
protected:
    void SetUp() override {
        m_sFolder = savefolder::Fresh();
        if (m_sFolder.empty())
            GTEST_SKIP() << "the save folder was fixed before this test could redirect it";
    }
    void TearDown() override {
        PlayerManager::ReleaseInstance();
        FileArchive::ReleaseInstance();
    }
    // Releasing first means each call starts from what is on disk, not from the previous manager
    // in memory.
    static PlayerManager* Make(bool encipher, const std::string& version = "1.0") {
        PlayerManager::ReleaseInstance();
        PlayerManager::CreateInstance(encipher, version);
        PlayerManager::g_Instance->LoadFromDisk();
        return PlayerManager::g_Instance;
    }
    // Valid only while a manager exists; the cast holds because every player these tests add is a
    // TestPlayer.
    static TestPlayer* Current() { return static_cast<TestPlayer*>(PlayerManager::g_Instance->GetCurrentPlayer()); }

    std::string m_sFolder;
};

}  // namespace

// With enciphering every file gets ".!", and "a/b" is escaped to "a#2Fb" so it stays one file
// name.
TEST_F(Players, FilesLieBelowTheSaveFolderEscapedAndEnciphered) {
    PlayerManager* players = Make(true);
    players->AddPlayer(new TestPlayer("Ann"));
    auto* slash = static_cast<TestPlayer*>(players->AddPlayer(new TestPlayer("a/b")));
    Current()->m_iScore = 5;
    slash->m_iScore = 6;
    PlayerManager::SaveToDisk();
    players->SavePlayerData(slash);
    SmartPtr<PropertyStore> game(new PropertyStore);
    game->InsertProperty(new PropertyValue("level", 3));
    players->SaveSaveGameToDisk(*game, "delvor", "Ann");

    EXPECT_TRUE(fs::exists(m_sFolder + "/players/players.plrs.!"));
    EXPECT_TRUE(fs::exists(m_sFolder + "/players/Ann.plr.!"));
    EXPECT_TRUE(fs::exists(m_sFolder + "/players/a#2Fb.plr.!"));
    EXPECT_TRUE(fs::exists(m_sFolder + "/savegames/Ann/delvor.sav.!"));
    // The save-game path is built for any player name, escaped the same way, whether or not the
    // file exists.
    EXPECT_EQ(players->GetSaveGameFileName("delvor", "a/b"), m_sFolder + "/savegames/a#2Fb/delvor.sav.!");
    EXPECT_TRUE(players->IsSaveGameAvailable("delvor", "Ann"));
}

// Whatever the data archive's type, the files come back as they were saved.
TEST_F(Players, ListProfilesAndSaveGamesRoundTripUnderEveryArchiveType) {
    // Same loop as the score tests: every archive type with and without enciphering, each in a
    // fresh folder.
    for (int global = ARCHIVE_FILE; global <= ARCHIVE_ENCRYPT_ZIP; ++global) {
        for (bool encipher : {false, true}) {
            SCOPED_TRACE(std::to_string(global) + (encipher ? " enciphered" : " plain"));
            m_sFolder = savefolder::Fresh();
            FileArchive::CreateInstance("/nonexistent/data.dat", static_cast<eArchiveType>(global));
            PlayerManager* players = Make(encipher);
            players->AddPlayer(new TestPlayer("Ann & \"Bo\" <x>"));
            players->AddPlayer(new TestPlayer("Cy"));
            // Cy is made current before saving, so the reload must restore both the current player
            // and, through LoadData, its score 1200.
            players->ChangePlayer("Cy");
            Current()->m_iScore = 1200;
            SmartPtr<PropertyStore> game(new PropertyStore);
            game->InsertProperty(new PropertyValue("level", 7));
            players->SaveSaveGameToDisk(*game, "delvor", "Cy");
            PlayerManager::SaveToDisk();

            players = Make(encipher);
            ASSERT_EQ(players->GetPlayers().size(), 2);
            EXPECT_EQ(players->GetPlayers()[0]->GetName(), "Ann & \"Bo\" <x>");
            ASSERT_NE(Current(), nullptr);
            EXPECT_EQ(Current()->GetName(), "Cy");
            EXPECT_EQ(Current()->m_iScore, 1200);
            SmartPtr<PropertyStore> back(new PropertyStore);
            ASSERT_TRUE(players->LoadSaveGameFromDisk(*back, "delvor", "Cy"));
            EXPECT_EQ(back->GetValue("level")->ToInt(), 7);
            FileArchive::ReleaseInstance();
        }
    }
}

TEST_F(Players, CurrentPlayerFollowsAddChangeAndRemove) {
    PlayerManager* players = Make(false);
    auto* ann = static_cast<TestPlayer*>(players->AddPlayer(new TestPlayer("Ann")));
    // The first player added becomes current without being loaded.
    EXPECT_EQ(Current(), ann);
    EXPECT_EQ(ann->m_iLoads, 0);  // made current without loading
    players->AddPlayer(new TestPlayer("Bo"));
    EXPECT_EQ(Current(), ann);
    EXPECT_TRUE(players->HasPlayer("Bo"));
    // Names are matched case-sensitively.
    EXPECT_FALSE(players->HasPlayer("bo"));

    ann->m_iScore = 3;
    // Changing to the same player saves it first, so the score 3 survives the unload and reload.
    players->ChangePlayer("Ann");  // saves, unloads and loads the same player
    EXPECT_EQ(ann->m_iUnloads, 1);
    EXPECT_EQ(ann->m_iLoads, 1);
    EXPECT_EQ(ann->m_iScore, 3);

    SmartPtr<PropertyStore> game(new PropertyStore);
    game->InsertProperty(new PropertyValue("level", 1));
    players->SaveSaveGameToDisk(*game, "delvor", "Ann");
    players->SaveSaveGameToDisk(*game, "delvor", "Bo");
    // Removing the current player leaves none current and deletes its save-game folder and
    // profile, while Bo's save game stays.
    players->RemovePlayer("Ann");
    EXPECT_EQ(Current(), nullptr);
    EXPECT_FALSE(players->HasPlayer("Ann"));
    EXPECT_FALSE(fs::exists(m_sFolder + "/savegames/Ann"));
    EXPECT_FALSE(fs::exists(m_sFolder + "/players/Ann.plr"));
    EXPECT_TRUE(fs::exists(m_sFolder + "/savegames/Bo/delvor.sav"));

    // An unknown name leaves no player current.
    players->ChangePlayer("nobody");
    EXPECT_EQ(Current(), nullptr);
}

// A player without a name would own the save-game folder of every player.
TEST_F(Players, EmptyNamesAreRefusedAndNeverReachTheFolders) {
    PlayerManager* players = Make(false);
    players->AddPlayer(new TestPlayer("Bo"));
    SmartPtr<PropertyStore> game(new PropertyStore);
    players->SaveSaveGameToDisk(*game, "delvor", "Bo");
    // An empty name is refused with nullptr; removing by an empty name afterwards touches neither
    // the list nor Bo's save game.
    EXPECT_EQ(players->AddPlayer(new TestPlayer("")), nullptr);
    EXPECT_EQ(players->GetPlayers().size(), 1);
    players->RemovePlayer("");
    players->RemoveAllSaveGames("");
    EXPECT_TRUE(fs::exists(m_sFolder + "/savegames/Bo/delvor.sav"));
    EXPECT_EQ(players->GetPlayers().size(), 1);
}

TEST_F(Players, AProfileWithoutDataGetsNoFile) {
    PlayerManager* players = Make(false);
    players->AddPlayer(new TestPlayer("Quiet"));
    // The list is always written; Quiet's zero score writes no data, so there is no profile file.
    PlayerManager::SaveToDisk();
    EXPECT_TRUE(fs::exists(m_sFolder + "/players/players.plrs"));
    EXPECT_FALSE(fs::exists(m_sFolder + "/players/Quiet.plr"));
}

TEST_F(Players, AnotherVersionIsIgnoredAndAnUnreadableListIsSetAside) {
    PlayerManager* players = Make(false, "1.0");
    players->AddPlayer(new TestPlayer("Ann"));
    PlayerManager::SaveToDisk();
    // A list of another version loads as empty; saving then writes an empty 2.0 list, so "1.0"
    // finds nothing either.
    EXPECT_TRUE(Make(false, "2.0")->GetPlayers().empty());
    PlayerManager::SaveToDisk();  // now in version 2.0, empty
    EXPECT_TRUE(Make(false, "1.0")->GetPlayers().empty());

    const std::string list = m_sFolder + "/players/players.plrs";
    { std::ofstream(list) << "<root><unclosed"; }
    // A list that does not parse is renamed with ".unreadable", leaving no list under the old
    // name.
    players = Make(false, "1.0");
    EXPECT_TRUE(players->GetPlayers().empty());
    EXPECT_TRUE(fs::exists(list + ".unreadable"));
    EXPECT_FALSE(fs::exists(list));
}

// A name that is not UTF-8, in a list whose declaration is broken, reads
// mended, and the list saved from it reads back whole.
TEST_F(Players, ANameThatIsNotUtf8ReadsMendedAndTheListSavedFromItReadsBack) {
    const std::string list = m_sFolder + "/players/players.plrs";
    Make(false, "1.0");
    // The declaration is malformed and one name holds a stray byte; loading still succeeds, and
    // currentplayer picks Bo.
    std::ofstream(list, std::ios::binary)
        << "<#?xml version=\"1encoding=\"utf-8\"?>\n"
           "<root><Players id=\"players\" version=\"1.0\" currentplayer=\"Bo\"><Vector id=\"playernames\">"
           "<TestPlayer name=\"An\xEE\"/><TestPlayer name=\"Bo\"/></Vector></Players></root>\n";
    // The first pass reads the hand-written list, the second the list saved from it.
    for (int load = 1; load <= 2; ++load) {
        SCOPED_TRACE(load);
        PlayerManager* players = Make(false, "1.0");
        ASSERT_EQ(players->GetPlayers().size(), 2);
        EXPECT_EQ(players->GetPlayers()[0]->GetName(), "An\xEF\xBF\xBD");
        ASSERT_NE(Current(), nullptr);
        EXPECT_EQ(Current()->GetName(), "Bo");
        PlayerManager::SaveToDisk();
    }
    EXPECT_FALSE(fs::exists(list + ".unreadable"));
}

// A save is replaced in one step: killed at any moment, the child leaves
// the previous list and profile or the new ones, both readable.
TEST_F(Players, KillingASavingProcessNeverLeavesAnUnreadableFile) {
    // A fixed seed makes the kill points the same on every run.
    std::mt19937 random(1234);
    for (int round = 0; round < 6; ++round) {
        // The pipe carries one byte after each finished save, so the parent knows how many saves
        // completed before it kills.
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child closes the read end and the parent the write end, so the parent's read
            // returns end of file once the child is gone.
            close(pipeFds[0]);
            PlayerManager::ReleaseInstance();
            // The child is a copy of this process and writes to the same save folder; it makes 30
            // players and saves 200 times with a rising score.
            PlayerManager::CreateInstance(true, "1.0");
            for (int i = 0; i < 30; ++i)
                PlayerManager::g_Instance->AddPlayer(new TestPlayer("player " + std::to_string(i)));
            for (int save = 1; save <= 200; ++save) {
                Current()->m_iScore = save;
                PlayerManager::SaveToDisk();
                const char tick = 1;
                // _exit leaves without running gtest's exit handling or static destructors in the
                // copy.
                if (write(pipeFds[1], &tick, 1) != 1)
                    _exit(2);
            }
            _exit(0);
        }
        close(pipeFds[1]);
        // Waits for 0 to 150 completed saves, fewer than the 200 the child makes, then kills it
        // mid-run.
        const int ticks = std::uniform_int_distribution<int>(0, 150)(random);
        char tick = 0;
        for (int i = 0; i < ticks && read(pipeFds[0], &tick, 1) == 1; ++i) {
        }
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        close(pipeFds[0]);

        // From the second round on, the folder already holds an earlier round's list, so even a
        // child killed before its first save leaves 30 players.
        PlayerManager* players = Make(true, "1.0");
        // Only the first round, killed before any save finished, can find no list.
        if (ticks == 0 && players->GetPlayers().empty())
            continue;  // killed before its first save completed
        ASSERT_EQ(players->GetPlayers().size(), 30) << "round " << round;
        ASSERT_NE(Current(), nullptr);
        // After at least one finished save the score is at least 1, whether the list read is the
        // last finished one or a newer one.
        EXPECT_GE(Current()->m_iScore, ticks > 0 ? 1 : 0);
        EXPECT_FALSE(fs::exists(m_sFolder + "/players/players.plrs.!.unreadable"));
    }
}
