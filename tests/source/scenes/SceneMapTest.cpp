// The globe map: which animation the day just played calls for, where the
// map stands when entered from the menu, the arrows between open countries,
// the day buttons, the replay of a lost day, the vignette before a
// country's first day, the play position kept inside the campaign, and the
// owned upgrades following the player.
#include "source/scenes/SceneMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyValue.h"
#include "engine/sprite/Button.h"
#include "engine/sprite/Sprite.h"
#include "source/scenes/DVUpgradeHandler.h"
#include "source/scenes/DelvorUpgrade.h"
#include "tests/engine/io/SaveFolder.h"
#include "tests/source/scenes/FrontSceneSupport.h"

using namespace ZQ2;

namespace {

// Equals TIME_MAP_SCENE_REPLAY_STAGE in MapData (300); the replay test runs 60 short of it and
// expects the level to start within 200 more.
constexpr int kReplayDelay = 300;

// Builds the scene data each Map test loads: timing and offset integers, the SceneMap components
// by name, and an empty SceneDelvor for each scene a test may expect to be started.
std::string MapData() {
    std::string xml =
        "<Integer id=\"MAP_GLOBE_SPIN_FRAMERATE\" value=\"10\"/>"
        "<Integer id=\"TIME_MAP_CIRCLE_FADE\" value=\"40\"/>"
        "<Integer id=\"TIME_MAP_CIRCLE_FADE_DELAY\" value=\"20\"/>"
        "<Integer id=\"TIME_MAP_NEWDAY_CIRCLE\" value=\"60\"/>"
        "<Integer id=\"TIME_MAP_NEWDAY_FADE\" value=\"60\"/>"
        "<Integer id=\"TIME_MAP_EXPERT_STAR_FRAMERATE\" value=\"20\"/>"
        "<Integer id=\"TIME_MAP_SCENE_REPLAY_STAGE\" value=\"300\"/>"
        "<Integer id=\"MAP_CIRCLE_X\" value=\"-8\"/><Integer id=\"MAP_CIRCLE_Y\" value=\"-6\"/>"
        "<Integer id=\"MAP_EXPERT_TAG_X\" value=\"30\"/><Integer id=\"MAP_EXPERT_TAG_Y\" value=\"-10\"/>"
        "<Node id=\"scenes\"><SceneMap id=\"SCENE_MAP\"><Vector id=\"scenecomponents\">"
        "<Sprite name=\"GLOBE_SPIN\" width=\"100\" height=\"100\"/>"
        "<Button name=\"GLOBE_ARROW_BACK\" x=\"10\" y=\"300\" width=\"40\" height=\"40\"/>"
        "<Button name=\"GLOBE_ARROW_FWD\" x=\"60\" y=\"300\" width=\"40\" height=\"40\"/>"
        "<Sprite name=\"BOOK_IMAGE\" x=\"400\" y=\"50\" width=\"100\" height=\"60\"/>"
        "<Label name=\"LABEL_COUNTRY\" x=\"400\" y=\"120\" width=\"200\" height=\"30\"/>"
        "<Label name=\"LABEL_DESCRIPTION\" x=\"400\" y=\"160\" width=\"200\" height=\"30\"/>";
    // Lays the ten day buttons out in two rows of five, zero-padding only names below 10; day 7
    // gives BUTTON_DAY_07 at x 400+50*(6%5)=450, y 300+60*(6/5)=360, and day 10 gives
    // BUTTON_DAY_10 at x 600, y 360.
    for (int day = 1; day <= 10; ++day)
        xml += "<Button name=\"BUTTON_DAY_" + std::string(day < 10 ? "0" : "") + std::to_string(day) + "\" x=\"" +
               std::to_string(400 + 50 * ((day - 1) % 5)) + "\" y=\"" + std::to_string(300 + 60 * ((day - 1) / 5)) +
               "\" width=\"40\" height=\"40\"/>";
    // DAY_CIRCLE starts hidden; the tests expect it 8 to the left of the circled button, the same
    // offset as MAP_CIRCLE_X.
    xml += "<Sprite name=\"DAY_CIRCLE\" width=\"50\" height=\"50\" visible=\"false\"/>"
           "<Button name=\"BUTTON_BACK\" x=\"10\" y=\"500\" width=\"80\" height=\"30\"/>"
           "<Button name=\"BUTTON_PLAY\" x=\"600\" y=\"500\" width=\"80\" height=\"30\"/>"
           "<Sprite name=\"START_SPARKLE01\" width=\"10\" height=\"10\"/>"
           "</Vector></SceneMap>"
           "<SceneDelvor id=\"SCENE_SELECTION\"/><SceneDelvor id=\"STORY2_1\"/>";
    // Declares LEVELc_d for all seven countries and ten days, so a started level such as LEVEL7_10
    // always has a scene even where a country has fewer days.
    for (int country = 1; country <= 7; ++country) {
        for (int day = 1; day <= 10; ++day)
            xml += "<SceneDelvor id=\"LEVEL" + std::to_string(country) + "_" + std::to_string(day) + "\"/>";
    }
    // Closes the scenes Node opened in the first literal.
    return xml + "</Node>";
}

// Each test gets its own FrontWorld built from MapData; the DelvorMain position and SceneMap flags
// are statics the tests set themselves.
class Map : public ::testing::Test {
protected:
    Map() : m_Front(MapData()) {}

    // Dereferences without a check, so the FrontWorld must have a player.
    DelvorPlayer& Player() { return *m_Front.Player(); }
    // Opens the days given (money total 0) and wins the ones before them.
    void OpenUpTo(int country, int day) {
        // Earlier countries are won through GetMaxDayForCountry; OpenUpTo(2, 3) sets 400 on every
        // day of country 1 and on days 1 and 2 of country 2, 0 on day 3, and leaves later days
        // untouched.
        for (int c = 1; c <= country; ++c) {
            const int last = c < country ? DelvorMain::GetMaxDayForCountry(c) : day;
            for (int d = 1; d <= last; ++d)
                Player().SetMoneyTotal(c, d, (c == country && d == day) ? 0 : 400);
        }
    }
    // May return null, which the first animation test asserts against.
    SceneMap* EnterMap() { return m_Front.Enter<SceneMap>("SCENE_MAP"); }
    // Writes global statics that outlive the call; a previous position of -1 is the entry from the
    // menu.
    void SetPosition(int prevCountry, int prevDay, int country, int day) {
        DelvorMain::m_nPrevCountry = prevCountry;
        DelvorMain::m_nPrevDay = prevDay;
        DelvorMain::m_nCurCountry = country;
        DelvorMain::m_nCurDay = day;
    }
    // Returns false if the map is still animating after maxMs.
    bool Settled(SceneMap* map, int maxMs = 2000) {
        return m_Front.RunUntil([&] { return !map->IsAnimating(); }, maxMs, 10);
    }
    // The cast result is used unchecked, so name must be a Button in MapData, such as
    // GLOBE_ARROW_FWD or BUTTON_PLAY.
    static bool Enabled(SceneMap* map, const char* name) {
        return DynamicCast<Button>(map->GetComponent(name))->IsEnabled();
    }

    gametest::FrontWorld m_Front;
};

}  // namespace

TEST_F(Map, TheDayJustPlayedPicksTheAnimation) {
    struct Case {
        const char* what;
        int prevCountry, prevDay, country, day;
        int nextMoney;
        bool expertBefore;
        int state;
    };
    // Each row gives the position before and after the day played, the money already on the new
    // day, and the state expected; 350 marks a day played before, 0 one just opened.
    const Case cases[] = {
        {"from the menu", -1, -1, 1, 1, 0, false, SceneMap::STATE_IDLE},
        {"a day won, the next just opened", 1, 1, 1, 2, 0, false, SceneMap::STATE_NEW_DAY},
        {"a day won, the next played before", 1, 1, 1, 2, 350, false, SceneMap::STATE_CIRCLE},
        {"a country's last day won", 1, 4, 2, 1, 0, false, SceneMap::STATE_LEAVING},
        {"an expert day", 1, 1, 1, 2, 0, true, SceneMap::STATE_EXPERT_STAR},
        {"a day lost", 1, 2, 1, 2, 0, false, SceneMap::STATE_IDLE},
    };
    SceneMap* map = EnterMap();
    ASSERT_NE(map, nullptr);
    // Every case starts from cleared level info with day 1-1 won at 900.
    for (const Case& c : cases) {
        Player().InitLevelInfo();
        Player().SetMoneyTotal(1, 1, 900);
        // An expert level of 500 sits below the 900 earned, so only the expert row reaches it;
        // 100000 cannot be reached.
        Player().SetExpertLevel(1, 1, c.expertBefore ? 500 : 100000);
        Player().SetMoneyTotal(c.country, c.day, c.nextMoney);
        SetPosition(c.prevCountry, c.prevDay, c.country, c.day);
        // The flag is static and survives earlier cases, so each case starts with it false.
        SceneMap::m_bAlreadyExpert = false;
        // The flags must be computed before the state is derived from them.
        map->DetermineAnimationFlags();
        EXPECT_EQ(map->DetermineAnimStateFromFlags(), c.state) << c.what;
    }
}

TEST_F(Map, FromTheMenuTheMapStandsAtTheLastOpenDayOrAfterTheGameAtTheStart) {
    OpenUpTo(2, 3);
    SceneMap* map = EnterMap();
    EXPECT_EQ(DelvorMain::m_nCurCountry, 2);
    EXPECT_EQ(DelvorMain::m_nCurDay, 3);
    EXPECT_FALSE(map->IsAnimating());
    // GLOBE_FRAMES is indexed by country number.
    EXPECT_EQ(map->GetGlobeFrame(), SceneMap::GLOBE_FRAMES[2]);
    EXPECT_TRUE(map->GetDayCircle()->IsVisible());
    EXPECT_EQ(map->GetDayCircle()->GetX(), map->GetDayButton(3)->GetX() - 8);
    // Egypt has six days; the later ones are shut, the others open.
    EXPECT_TRUE(map->GetDayButton(6)->IsVisible());
    EXPECT_FALSE(map->GetDayButton(7)->IsVisible());
    EXPECT_TRUE(map->GetDayButton(3)->IsEnabled());
    EXPECT_FALSE(map->GetDayButton(4)->IsEnabled());

    // The map is deactivated before entering it again, as a scene change would do.
    map->OnDeactivate();
    // With the last day of the last country won, entry from the menu resets to 1-1 whatever
    // position was set.
    Player().SetMoneyTotal(7, 10, 800);
    SetPosition(-1, -1, 5, 5);
    map = EnterMap();
    map->OnActivate();
    EXPECT_EQ(DelvorMain::m_nCurCountry, 1);
    EXPECT_EQ(DelvorMain::m_nCurDay, 1);
}

TEST_F(Map, TheArrowsTurnTheGlobeBetweenOpenCountriesOnly) {
    OpenUpTo(1, 2);
    SceneMap* map = EnterMap();
    EXPECT_FALSE(Enabled(map, "GLOBE_ARROW_FWD"));
    EXPECT_FALSE(Enabled(map, "GLOBE_ARROW_BACK"));
    // Country 2 is not open yet, so the forward arrow starts no turn and the position stays.
    SceneMap::OnGlobeForward(map, nullptr);
    EXPECT_FALSE(map->IsAnimating()) << "Egypt is shut";
    EXPECT_EQ(DelvorMain::m_nCurCountry, 1);

    // Winning days 3 and 4 of country 1 and opening 2-1 opens country 2; ShowMap re-evaluates the
    // arrows.
    Player().SetMoneyTotal(1, 3, 400);
    Player().SetMoneyTotal(1, 4, 400);
    Player().SetMoneyTotal(2, 1, 0);
    map->ShowMap();
    EXPECT_TRUE(Enabled(map, "GLOBE_ARROW_FWD"));
    SceneMap::OnGlobeForward(map, nullptr);
    EXPECT_TRUE(map->IsAnimating());
    EXPECT_FALSE(Enabled(map, "GLOBE_ARROW_FWD"));
    EXPECT_FALSE(Enabled(map, "BUTTON_PLAY"));
    std::vector<int> frames;
    // Records each distinct globe frame, so the expected list shows the turn stepping through
    // every frame once.
    ASSERT_TRUE(m_Front.RunUntil([&] {
        if (frames.empty() || frames.back() != map->GetGlobeFrame())
            frames.push_back(map->GetGlobeFrame());
        return !map->IsAnimating();
    }, 2000, 10));
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(DelvorMain::m_nCurCountry, 2);
    EXPECT_EQ(DelvorMain::m_nCurDay, 1);
    // Only one day of country 2 is open, so forward stays disabled.
    EXPECT_FALSE(Enabled(map, "GLOBE_ARROW_FWD")) << "Siam is shut";
    EXPECT_TRUE(Enabled(map, "GLOBE_ARROW_BACK"));
    EXPECT_TRUE(Enabled(map, "BUTTON_PLAY"));

    // Back to Greece, whose days are all won: its first day is circled. The
    // plane flies there facing west, and lands beside the site.
    const float parkedX = map->GetPlane()->GetX();
    SceneMap::OnGlobeBack(map, nullptr);
    // A negative X scale is the plane facing west; it must appear before the plane leaves its
    // parked X.
    ASSERT_TRUE(m_Front.RunUntil([&] { return map->GetPlane()->GetScaleX() < 0.0f; }, 200, 10));
    ASSERT_TRUE(m_Front.RunUntil([&] { return map->GetPlane()->GetX() != parkedX; }, 200, 10)) << "it climbs";
    ASSERT_TRUE(Settled(map));
    // After landing the plane is back at its parked X and faces east again.
    EXPECT_EQ(map->GetPlane()->GetX(), parkedX);
    EXPECT_GT(map->GetPlane()->GetScaleX(), 0.0f);
    EXPECT_EQ(DelvorMain::m_nCurCountry, 1);
    EXPECT_EQ(DelvorMain::m_nCurDay, 1);
    EXPECT_EQ(map->GetGlobeFrame(), SceneMap::GLOBE_FRAMES[1]);
}

TEST_F(Map, AWonDayShowsTheNewDayAndIgnoresClicksMeanwhile) {
    OpenUpTo(1, 2);
    Player().SetExpertLevel(1, 1, 300);
    SetPosition(1, 1, 1, 2);
    SceneMap::m_bAlreadyExpert = false;
    SceneMap* map = EnterMap();
    EXPECT_TRUE(map->IsAnimating());
    EXPECT_FALSE(map->GetDayButton(2)->IsEnabled()) << "shown once its animation opens it";
    EXPECT_FALSE(Enabled(map, "BUTTON_PLAY"));
    // Play and a day button both arrive during the animation; the scene staying SCENE_MAP shows
    // both were ignored.
    SceneMap::OnPlayClick(map, nullptr);
    SceneMap::OnBookButton(map, map->GetDayButton(1));
    EXPECT_EQ(DelvorMain::m_strCurScene, "SCENE_MAP");
    // The star of day 1 appears during the new-day animation, before it settles.
    ASSERT_TRUE(m_Front.RunUntil([&] { return map->GetExpertStar(1)->IsVisible(); }, 500, 10))
        << "the expert star of the day just won";
    ASSERT_TRUE(Settled(map));
    EXPECT_TRUE(map->GetDayButton(2)->IsEnabled());
    EXPECT_EQ(DelvorMain::m_nCurDay, 2);
    EXPECT_EQ(map->GetDayCircle()->GetX(), map->GetDayButton(2)->GetX() - 8);
    EXPECT_EQ(map->GetDayCircle()->GetAlpha(), 255);
    EXPECT_TRUE(SceneMap::m_bAlreadyExpert);

    // A day button moves the circle; the circled day's button plays it.
    SceneMap::OnBookButton(map, map->GetDayButton(1));
    ASSERT_TRUE(Settled(map));
    EXPECT_EQ(DelvorMain::m_nCurDay, 1);
    SceneMap::OnBookButton(map, map->GetDayButton(3));
    // Day 3 has no money total set, so its button neither moves the circle nor starts a level.
    EXPECT_EQ(DelvorMain::m_nCurDay, 1) << "a shut day";
    SceneMap::OnBookButton(map, map->GetDayButton(1));
    // The scene change from clicking the circled day lands only after a frame runs.
    m_Front.World().Frame(0);
    EXPECT_EQ(DelvorMain::m_strCurScene, "LEVEL1_1");
}

TEST_F(Map, AWonCountryFliesOnToTheNext) {
    OpenUpTo(2, 1);
    SetPosition(1, 4, 2, 1);
    SceneMap* map = EnterMap();
    // The globe starts on the country left and turns to the next while settling.
    EXPECT_EQ(map->GetGlobeFrame(), SceneMap::GLOBE_FRAMES[1]) << "the country left shows first";
    ASSERT_TRUE(Settled(map));
    EXPECT_EQ(map->GetGlobeFrame(), SceneMap::GLOBE_FRAMES[2]);
    EXPECT_EQ(DelvorMain::m_nCurCountry, 2);
    EXPECT_EQ(DelvorMain::m_nCurDay, 1);
    EXPECT_TRUE(map->GetSpot()->IsVisible());
    EXPECT_TRUE(map->GetDayButton(1)->IsEnabled());
    EXPECT_TRUE(Enabled(map, "GLOBE_ARROW_BACK"));
}

TEST_F(Map, ALostDayIsPlayedAgainAfterTheReplayDelay) {
    OpenUpTo(1, 3);
    SetPosition(1, 3, 1, 3);
    // Marks the day as lost, so the map starts its replay delay on entry.
    DelvorMain::SetReplayStage(true);
    SceneMap* map = EnterMap();
    EXPECT_TRUE(map->IsAnimating());
    // Still short of the delay, so the map must not have started the level yet.
    m_Front.Run(kReplayDelay - 60);
    EXPECT_EQ(DelvorMain::m_strCurScene, "SCENE_MAP");
    ASSERT_TRUE(m_Front.RunUntil([&] { return DelvorMain::m_strCurScene == "LEVEL1_3"; }, 200));
}

TEST_F(Map, APositionPastTheLastCountryIsKeptInsideTheCampaign) {
    OpenUpTo(7, 10);
    Player().SetMoneyTotal(7, 10, 600);
    // After the last day of the last country was played again.
    SetPosition(7, 10, 8, 1);
    DelvorMain::SetReplayStage(true);
    SceneMap* map = EnterMap();
    EXPECT_EQ(DelvorMain::m_nCurCountry, 7);
    EXPECT_EQ(DelvorMain::m_nCurDay, 10);
    EXPECT_EQ(map->GetGlobeFrame(), SceneMap::GLOBE_FRAMES[7]);
    ASSERT_TRUE(m_Front.RunUntil([&] { return DelvorMain::m_strCurScene != "SCENE_MAP"; }, 1000));
    EXPECT_EQ(DelvorMain::m_strCurScene, "LEVEL7_10");
}

TEST_F(Map, ACountrysFirstDayOpensWithItsVignetteOnce) {
    OpenUpTo(2, 1);
    SceneMap* map = EnterMap();
    ASSERT_EQ(DelvorMain::m_nCurCountry, 2);
    // Country 2's first day shows its vignette scene first; the switch needs a frame.
    SceneMap::OnPlayClick(map, nullptr);
    m_Front.World().Frame(0);
    EXPECT_EQ(DelvorMain::m_strCurScene, "STORY2_1");

    // With the vignette marked seen, play starts the level directly, no frame needed, and records
    // it in m_strLevel.
    Player().SetSeenVignette(3, true);
    map = EnterMap();
    SceneMap::OnPlayClick(map, nullptr);
    EXPECT_EQ(DelvorMain::m_strCurScene, "LEVEL2_1");
    EXPECT_EQ(SceneMap::m_strLevel, "LEVEL2_1");
}

TEST_F(Map, BackLeadsToTheMenu) {
    SceneMap* map = EnterMap();
    SceneMap::OnBackClick(map, nullptr);
    EXPECT_EQ(DelvorMain::m_strCurScene, "SCENE_SELECTION");
}

// ---- the owned upgrades follow the player through the map

namespace {

// Replaces the player manager with one holding Ann and a handler whose master list has the single
// upgrade SIFT_1.
class MapUpgrades : public Map {
protected:
    void SetUp() override {
        if (savefolder::Fresh().empty())
            GTEST_SKIP() << "the save folder was fixed before this test could redirect it";
        // Players that save into the fresh folder.
        PlayerManager::ReleaseInstance();
        // Releases the fixture's player manager first, so the only players are the ones added
        // here.
        PlayerManager::CreateInstance(false, "1");
        PlayerManager::g_Instance->AddPlayer(new DelvorPlayer("Ann"));
        DVUpgradeHandler::CreateInstance();
        // Builds SIFT_1 through DelvorUpgrade::OnData from the same properties a data file would
        // give.
        SmartPtr<PropertyNode> node(new PropertyNode("SIFT_1", "DelvorUpgrade"));
        node->InsertProperty(new PropertyValue("type", std::string("sift"), true));
        node->InsertProperty(new PropertyValue("country", std::string("greece"), true));
        node->InsertProperty(new PropertyValue("effect", std::string("-100"), true));
        SmartPtr<BaseObject> built(DelvorUpgrade::OnData(node.Get()));
        DVUpgradeHandler::g_Instance->AddUpgradeToMasterList(DynamicCast<DelvorUpgrade>(built.Get()));
    }
    // Only the upgrade handler is released here.
    void TearDown() override { DVUpgradeHandler::ReleaseInstance(); }

    // Owned-list IDs in list order, for comparison with an expected vector.
    static std::vector<std::string> Owned() {
        std::vector<std::string> ids;
        for (const auto& upgrade : DVUpgradeHandler::g_Instance->GetOwnedList())
            ids.push_back(upgrade->GetID());
        return ids;
    }
};

}  // namespace

TEST_F(MapUpgrades, APurchaseSurvivesAChangeOfPlayerAndBack) {
    PlayerManager* players = PlayerManager::g_Instance;
    players->AddPlayer(new DelvorPlayer("Bea"));
    SceneMap* map = EnterMap();
    // The first entry remembers the current player and hands the handler to Ann.
    EXPECT_EQ(map->GetRememberedPlayer(), "Ann");
    EXPECT_EQ(DVUpgradeHandler::g_Instance->GetOwner(), "Ann");

    // Ann buys in a shop day, then leaves the day through its menu.
    DelvorMain::m_nCurDay = 2;
    DVUpgradeHandler::g_Instance->AcquireUpgrade("SIFT_1", 0, 0);
    EXPECT_EQ(Owned(), std::vector<std::string>{"SIFT_1"});
    // Deactivating before the player change lets the next activation see a different player.
    map->OnDeactivate();

    players->ChangePlayer("Bea");
    // Bea's activation switches the handler to her, whose owned list is empty.
    map->OnActivate();
    EXPECT_EQ(map->GetRememberedPlayer(), "Bea");
    EXPECT_TRUE(Owned().empty()) << "Bea owns nothing of Ann's";
    map->OnDeactivate();

    players->ChangePlayer("Ann");
    // Returning to Ann brings her SIFT_1 back, so the purchase outlived the change of player.
    map->OnActivate();
    EXPECT_EQ(map->GetRememberedPlayer(), "Ann");
    EXPECT_EQ(Owned(), std::vector<std::string>{"SIFT_1"});
}
