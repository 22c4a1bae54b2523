// The main menu on a small catalogue: the new-player dialog when nobody has
// a profile, the greeting, the more-games switches and page, the clean-up
// after a level, the trophy room by click, the seeded sparkles, the shimmer
// and sparkle loops with parts of their data missing, and the map's stand-in.
#include "source/scenes/SceneSelection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Platform.h"
#include "engine/core/Random.h"
#include "engine/framework/GameWindow.h"
#include "engine/framework/SettingsManager.h"
#include "engine/io/GameSettings.h"
#include "engine/io/PlayerManager.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyValue.h"
#include "engine/modifier/ModifierContainer.h"
#include "engine/sprite/Button.h"
#include "engine/sprite/Label.h"
#include "engine/sprite/Sprite.h"
#include "platform/BrowserLauncher.h"
#include "source/dialogs/DialogSettings.h"
#include "source/main/DelvorMain.h"
#include "source/main/DelvorPlayer.h"
#include "source/scenes/DVUpgradeHandler.h"
#include "source/scenes/SceneGame.h"
#include "tests/source/GameTestSupport.h"

using namespace ZQ2;
using gametest::GameWorld;

namespace {

// Builds the data of one 100 by 40 button at the given x and y; the trophies button at 100, 500 is
// the one the trophy test's release at (110, 510) is aimed at, 10 pixels in from each of its
// coordinates.
std::string Button(const char* name, int x, int y) {
    return std::string("<Button name=\"") + name + "\" x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
           "\" width=\"100\" height=\"40\"/>";
}

// The logo with its two shimmer layers and the three sparkles.
const char* const kDecorations =
    "<Sprite name=\"LOGO_MM\" x=\"200\" y=\"50\">"
    "  <Vector id=\"children\">"
    "    <Sprite name=\"SHINE1\" width=\"10\" height=\"10\"/>"
    "    <Sprite name=\"SHINE2\" width=\"10\" height=\"10\"/>"
    "  </Vector>"
    "</Sprite>"
    "<Sprite name=\"START_SPARKLE01\" width=\"10\" height=\"10\"/>"
    "<Sprite name=\"START_SPARKLE02\" width=\"10\" height=\"10\"/>"
    "<Sprite name=\"START_SPARKLE03\" width=\"10\" height=\"10\"/>";

// Builds the whole world's data: shimmer timings with delays between 1000 and 2000 ms, the menu
// with its player label, eight buttons and the given decorations, a level scene and the trophy
// scene for the clean-up and trophy tests, and the new-player dialog. Passing other decorations is
// how the parameterised fixture leaves parts out.
std::string Catalogue(const std::string& decorations = kDecorations) {
    return "<Integer id=\"TIME_SELECTION_SHINE_FRAMERATE\" value=\"50\"/>"
           "<Integer id=\"TIME_SELECTION_SHINE_DELAY_MIN\" value=\"1000\"/>"
           "<Integer id=\"TIME_SELECTION_SHINE_DELAY_MAX\" value=\"2000\"/>"
           "<Node id=\"scenes\">"
           "  <SceneSelection id=\"SCENE_SELECTION\" width=\"800\" height=\"600\">"
           "    <Vector id=\"scenecomponents\">"
           "      <Label name=\"LABEL_PLAYERNAME\" x=\"10\" y=\"10\" width=\"300\" height=\"30\"/>" +
           Button("BUTTON_PLAY", 300, 300) + Button("BUTTON_HELP", 100, 400) + Button("BUTTON_SETTINGS", 300, 400) +
           Button("BUTTON_HIGHSCORES", 500, 400) + Button("BUTTON_TROPHIES", 100, 500) +
           Button("BUTTON_CHANGENAME", 500, 500) + Button("BUTTON_MOREGAMES", 650, 10) +
           Button("BUTTON_QUIT", 300, 500) + decorations +
           "    </Vector>"
           "  </SceneSelection>"
           "  <SceneGame id=\"LEVEL2_3\" width=\"800\" height=\"600\"/>"
           "  <SceneDelvor id=\"SCENE_TROPHY\" width=\"800\" height=\"600\"/>"
           "</Node>"
           "<Node id=\"dialogs\">"
           "  <DialogNameInput id=\"DIALOG_NEWPLAYER\" width=\"400\" height=\"200\">"
           "    <Vector id=\"components\">"
           "      <Button name=\"BUTTON_OK\" x=\"40\" y=\"150\" width=\"80\" height=\"30\"/>"
           "      <Button name=\"BUTTON_CANCEL\" x=\"240\" y=\"150\" width=\"80\" height=\"30\"/>"
           "    </Vector>"
           "  </DialogNameInput>"
           "</Node>";
}

// The world is built in the constructor, before SetUp runs, so a derived fixture chooses the
// decorations by passing them to this constructor.
class MainMenu : public ::testing::Test {
protected:
    explicit MainMenu(const std::string& decorations = kDecorations) : m_World(Catalogue(decorations)) {}

    // The player manager starts with no players, so the menu opens the new-player dialog unless a
    // test adds one. The random instance is replaced by one with a fixed seed so the sparkle and
    // spot choices repeat from run to run. AddRef gives the global its own reference, which
    // ReleaseInstance in TearDown drops.
    void SetUp() override {
        PlayerManager::CreateInstance(false, "1");
        DVUpgradeHandler::CreateInstance();
        Random::ReleaseInstance();
        Random::g_Instance = new Random(20261211);
        Random::g_Instance->AddRef();
        SettingsManager::CreateInstance(new GameSettings);
    }
    // Singletons are released in the reverse order of SetUp. DelvorMain's play position is static
    // and outlives the fixture, so it is put back to -1, -1, 1, 1; these are the values the
    // clean-up test expects the menu itself to set.
    void TearDown() override {
        SettingsManager::ReleaseInstance();
        Random::ReleaseInstance();
        DVUpgradeHandler::ReleaseInstance();
        PlayerManager::ReleaseInstance();
        DelvorMain::m_nPrevCountry = -1;
        DelvorMain::m_nPrevDay = -1;
        DelvorMain::m_nCurCountry = 1;
        DelvorMain::m_nCurDay = 1;
    }

    // Loads a single boolean "showmoregames" key into the current settings through a property
    // node, the same way preferences are read.
    static void ShowMoreGames(bool show) {
        SmartPtr<PropertyNode> keys(new PropertyNode("settings"));
        keys->InsertProperty(new PropertyValue("showmoregames", "Boolean", show ? "true" : "false"));
        SettingsManager::g_Instance->GetSettings()->Load(keys.Get());
    }

    // The scene is reused if it exists and created otherwise, then entered, and one zero-length
    // frame lets the entry finish. EXPECT rather than ASSERT is used because gtest's ASSERT macros
    // can only be used in functions that return void.
    SceneSelection* Enter() {
        SceneManager* scenes = SceneManager::g_Instance;
        auto* menu = DynamicCast<SceneSelection>(scenes->GetScene("SCENE_SELECTION"));
        if (!menu)
            menu = DynamicCast<SceneSelection>(scenes->CreateScene("SCENE_SELECTION"));
        EXPECT_NE(menu, nullptr);
        scenes->EnterScene("SCENE_SELECTION");
        m_World.Frame(0);
        return menu;
    }

    // The cast is not checked, so the catalogue must keep the player-name component a Label.
    std::string Greeting(SceneSelection* menu) const {
        return DynamicCast<Label>(menu->GetComponent(LABEL_PLAYERNAME))->GetText();
    }

    GameWorld m_World;
};

}  // namespace

// SetUp added no profile, so entering the menu must ask for a name at once and leave the greeting
// blank.
TEST_F(MainMenu, WithoutAPlayerTheNameDialogOpensAtOnceAndTheGreetingIsEmpty) {
    SceneSelection* menu = Enter();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->IsActiveDialog("DIALOG_NEWPLAYER"));
    EXPECT_EQ(Greeting(menu), "");
}

// With a player added and made current before entry, the dialog stays shut and the label shows
// that player's name.
TEST_F(MainMenu, TheCurrentPlayerIsGreeted) {
    PlayerManager::g_Instance->AddPlayer(new DelvorPlayer("Ann"));
    PlayerManager::g_Instance->ChangePlayer("Ann");
    SceneSelection* menu = Enter();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->IsActiveDialog("DIALOG_NEWPLAYER"));
    EXPECT_EQ(Greeting(menu), "Ann");
}

// For each value the menu scene is removed and a frame is run, so the following Enter builds a new
// scene that reads the setting as it is built. When the setting is false the button is both hidden
// and has no click handler bound, not only hidden.
TEST_F(MainMenu, TheMoreGamesButtonFollowsItsSetting) {
    for (bool show : {false, true}) {
        SCOPED_TRACE(show);
        ShowMoreGames(show);
        SceneManager::g_Instance->RemoveScene("SCENE_SELECTION");
        m_World.Frame(0);
        SceneSelection* menu = Enter();
        ASSERT_NE(menu, nullptr);
        auto* button = DynamicCast<ZQ2::Button>(menu->GetComponent("BUTTON_MOREGAMES"));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->IsVisible(), show);
        EXPECT_EQ(button->GetMethod() == &SceneSelection::OnMoreGamesClick, show);
    }
}

namespace {

// What the preferences say about the more-games button, and where a click on
// it leads (empty: the button is hidden and not bound).
struct MoreGamesCase {
    // Shown by SCOPED_TRACE so a failure names its case.
    const char* name;
    std::vector<std::pair<const char*, const char*>> keys;  // name, then text of a boolean or string
    // The address the click must hand to the browser; empty means the button is hidden and a click
    // does nothing.
    std::string address;
    // What the recorded launcher reports back; false plays a system with no browser to open.
    bool browserOpens = true;
};

// The addresses the game hands to the browser, which is never started.
struct RecordedBrowser {
    // The launcher records each address and returns m_bOpens, so no browser is started. It
    // captures this, which is why copying is deleted: a copy would still leave the launcher
    // writing into the original object.
    RecordedBrowser() {
        platform::BrowserLauncher::SetLauncher([this](const std::string& address) {
            m_Opened.push_back(address);
            return m_bOpens;
        });
    }
    // Clearing the launcher keeps later tests from calling into a destroyed object.
    ~RecordedBrowser() { platform::BrowserLauncher::SetLauncher(nullptr); }
    RecordedBrowser(const RecordedBrowser&) = delete;
    RecordedBrowser& operator=(const RecordedBrowser&) = delete;
    std::vector<std::string> m_Opened;
    bool m_bOpens = true;
};

// The game's window (SDL's offscreen one) for the length of a test.
struct MenuWindow {
    // An 800 by 600 window, the size the full-screen case checks the window returns to.
    MenuWindow() { GameWindow::CreateInstance("Delvor menu", 800, 600, false, true, 0, nullptr); }
    ~MenuWindow() { GameWindow::RemoveInstance(); }
    MenuWindow(const MenuWindow&) = delete;
    MenuWindow& operator=(const MenuWindow&) = delete;
};

}  // namespace

// Each case starts with the window and the settings both in full screen and fresh
// DelvorGameSettings, so keys loaded for one case never carry over into the next. The case where
// the browser does not open still expects its address to be recorded and full screen to be left.
TEST_F(MainMenu, MoreGamesLeavesFullScreenAndOpensItsPageInTheBrowser) {
    RecordedBrowser browser;
    const MenuWindow window;
    ASSERT_NE(GameWindow::g_Instance, nullptr);
    const std::vector<MoreGamesCase> cases = {
        {"the game's page by default", {}, DelvorGameSettings::DEFAULT_VISIT_URL},
        {"the game's page as the preferences set it", {{"VISITURL", "https://example.org/ours"}},
         "https://example.org/ours"},
        {"an engine address set wins", {{"moregamesurl", "https://example.org/more"}}, "https://example.org/more"},
        {"no browser to open it", {}, DelvorGameSettings::DEFAULT_VISIT_URL, false},
        {"the game's link switch", {{"SHOWLINK", "false"}}, ""},
        {"the engine's switch", {{"showmoregames", "false"}}, ""},
    };
    for (const MoreGamesCase& c : cases) {
        SCOPED_TRACE(c.name);
        browser.m_bOpens = c.browserOpens;
        GameWindow::g_Instance->SetFullscreenTo(true);
        SettingsManager::ReleaseInstance();
        SettingsManager::CreateInstance(new DelvorGameSettings);
        SmartPtr<PropertyNode> keys(new PropertyNode("settings"));
        for (const auto& [key, value] : c.keys) {
            // The text "true" or "false" is typed as Boolean and anything else as String; for
            // example SHOWLINK "false" becomes a boolean, while an address becomes a string.
            const bool flag = std::string(value) == "true" || std::string(value) == "false";
            keys->InsertProperty(new PropertyValue(key, flag ? "Boolean" : "String", value));
        }
        GameSettings* settings = SettingsManager::g_Instance->GetSettings();
        settings->Load(keys.Get());
        settings->SetFullscreen(true);
        // The scene is rebuilt so the button reflects this case's settings.
        SceneManager::g_Instance->RemoveScene("SCENE_SELECTION");
        m_World.Frame(0);
        SceneSelection* menu = Enter();
        ASSERT_NE(menu, nullptr);
        auto* button = DynamicCast<ZQ2::Button>(menu->GetComponent("BUTTON_MOREGAMES"));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->IsVisible(), !c.address.empty());
        // Only addresses opened by this click are compared.
        browser.m_Opened.clear();
        gametest::Click(button);
        // For a hidden button the click must open nothing and leave full screen on, both in the
        // settings and in the window.
        if (c.address.empty()) {
            EXPECT_TRUE(browser.m_Opened.empty());
            EXPECT_TRUE(settings->IsFullscreen());
            EXPECT_TRUE(GameWindow::g_Instance->IsFullscreen());
            continue;
        }
        EXPECT_EQ(browser.m_Opened, std::vector<std::string>{c.address});
        EXPECT_FALSE(settings->IsFullscreen());
        // The window itself, not only its flag, is back at the game's size.
        EXPECT_FALSE(GameWindow::g_Instance->IsFullscreen());
        const RectangleI bounds = GameWindow::g_Instance->GetCurrentClientBounds();
        EXPECT_EQ(bounds.width, 800);
        EXPECT_EQ(bounds.height, 600);
    }
}

// The level scene is named after the previous position set below, country 2 and day 3. Entering
// the menu must remove that scene and reset all four position fields.
TEST_F(MainMenu, ReturningFromALevelRemovesItsSceneAndResetsThePlayPosition) {
    SceneManager* scenes = SceneManager::g_Instance;
    ASSERT_NE(scenes->CreateScene("LEVEL2_3"), nullptr);
    DelvorMain::m_nPrevCountry = 2;
    DelvorMain::m_nPrevDay = 3;
    DelvorMain::m_nCurCountry = 2;
    DelvorMain::m_nCurDay = 4;
    Enter();
    EXPECT_EQ(scenes->GetScene("LEVEL2_3"), nullptr);
    EXPECT_EQ(DelvorMain::m_nPrevCountry, -1);
    EXPECT_EQ(DelvorMain::m_nPrevDay, -1);
    EXPECT_EQ(DelvorMain::m_nCurCountry, 1);
    EXPECT_EQ(DelvorMain::m_nCurDay, 1);
}

// A release at (5, 5) lands on the label rather than a button, so it is not handled and the trophy
// room is not created. A release at (110, 510) lands on the trophies button, so it is handled, the
// room is created and it becomes the current scene.
TEST_F(MainMenu, AReleaseOnTheTrophiesOpensTheTrophyRoom) {
    SceneSelection* menu = Enter();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->OnMouseLeftUp(gametest::Mouse(5.0f, 5.0f)));
    EXPECT_EQ(SceneManager::g_Instance->GetScene("SCENE_TROPHY"), nullptr);
    EXPECT_TRUE(menu->OnMouseLeftUp(gametest::Mouse(110.0f, 510.0f)));
    EXPECT_NE(SceneManager::g_Instance->GetScene("SCENE_TROPHY"), nullptr);
    EXPECT_EQ(DelvorMain::m_strCurScene, "SCENE_TROPHY");
}

// Every sparkle starts hidden at SPARKLE_SCALE. With the fixed seed, 400 starts must use all 3
// sparkles and all 15 spots. Each chosen sparkle must sit exactly at its spot's coordinates.
TEST_F(MainMenu, EverySparkleAndEverySpotCanBeChosen) {
    SceneSelection* menu = Enter();
    ASSERT_NE(menu, nullptr);
    for (int i = 0; i < SceneSelection::SPARKLE_COUNT; ++i) {
        EXPECT_FALSE(menu->GetSparkle(i)->IsVisible());
        EXPECT_FLOAT_EQ(menu->GetSparkle(i)->GetScaleX(), SceneSelection::SPARKLE_SCALE);
    }
    std::set<int> sparkles;
    std::set<int> spots;
    for (int i = 0; i < 400; ++i) {
        menu->StartSparkle(true);
        const int sparkle = menu->GetLastSparkle();
        const int spot = menu->GetLastSpot();
        ASSERT_GE(sparkle, 0);
        ASSERT_LT(sparkle, SceneSelection::SPARKLE_COUNT);
        ASSERT_GE(spot, 0);
        ASSERT_LT(spot, SceneSelection::SPOT_COUNT);
        EXPECT_EQ(menu->GetSparkle(sparkle)->GetX(), SceneSelection::SPOTS[spot][0]);
        EXPECT_EQ(menu->GetSparkle(sparkle)->GetY(), SceneSelection::SPOTS[spot][1]);
        sparkles.insert(sparkle);
        spots.insert(spot);
    }
    EXPECT_EQ(sparkles.size(), 3u);
    EXPECT_EQ(spots.size(), 15u);
    // Spot 14, the last one, is checked on its own so the chosen spot is known to reach the top of
    // its range.
    EXPECT_TRUE(spots.count(14));
}

// The loop ends as soon as the held modifier changes, which means the next sparkle has started;
// 3000 ms is past the 2000 ms maximum delay. The flag `shown` records whether the chosen sparkle
// was ever visible during its round. Once the round is over, no sparkle may remain visible.
TEST_F(MainMenu, ASparkleShowsAfterItsDelayAndTheNextOneFollows) {
    SceneSelection* menu = Enter();
    ASSERT_NE(menu, nullptr);
    const ModifierContainer* first = menu->GetSparkleModifier();
    ASSERT_NE(first, nullptr);
    Sprite* sparkle = menu->GetSparkle(menu->GetLastSparkle());
    bool shown = false;
    // The longest delay, then frame animations with no frames to show.
    for (int t = 0; t < 3000 && menu->GetSparkleModifier() == first; t += 50) {
        m_World.Frame(50);
        shown = shown || sparkle->IsVisible();
    }
    EXPECT_NE(menu->GetSparkleModifier(), first);
    EXPECT_TRUE(shown);
    for (int i = 0; i < SceneSelection::SPARKLE_COUNT; ++i)
        EXPECT_FALSE(menu->GetSparkle(i)->IsVisible()) << i;

    // Leaving the menu stops the shimmer and the sparkles.
    menu->OnDeactivate();
    // Deactivation must clear both modifiers, not merely pause them.
    EXPECT_EQ(menu->GetSparkleModifier(), nullptr);
    EXPECT_EQ(menu->GetShimmerModifier(), nullptr);
}

// Both layers are visible on entry. After one round the held shimmer modifier changes, and both
// layers must then stay hidden until the next round begins.
TEST_F(MainMenu, TheShimmerRestartsAfterItsDelayAndHidesItsLayersUntilTheNext) {
    SceneSelection* menu = Enter();
    ASSERT_NE(menu, nullptr);
    GameNode* logo = menu->GetComponent("LOGO_MM");
    ASSERT_NE(logo, nullptr);
    GameNode* first = logo->GetFirstChild();
    ASSERT_NE(first, nullptr);
    GameNode* second = first->GetNextSibling();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(first->IsVisible());
    EXPECT_TRUE(second->IsVisible());
    const ModifierContainer* shimmer = menu->GetShimmerModifier();
    ASSERT_NE(shimmer, nullptr);
    // The longest delay of the data, then animations with no frames.
    for (int t = 0; t < 2500 && menu->GetShimmerModifier() == shimmer; t += 50)
        m_World.Frame(50);
    EXPECT_NE(menu->GetShimmerModifier(), shimmer);
    EXPECT_FALSE(first->IsVisible());
    EXPECT_FALSE(second->IsVisible());
}

// Stopping the shimmer and the sparkles stops their chains: neither a
// sparkle nor a shimmer layer shows again (a chain left running would go on
// beside the one the next visit starts).
TEST_F(MainMenu, StoppedShimmerAndSparklesShowNothingMore) {
    // The stop calls come first. The five nodes are then hidden by hand, so any node that shows
    // again during the 3000 ms that follow must have been shown by a chain that is still running.
    SceneSelection* menu = Enter();
    ASSERT_NE(menu, nullptr);
    GameNode* logo = menu->GetComponent("LOGO_MM");
    ASSERT_NE(logo, nullptr);
    const std::vector<GameNode*> decorations = {logo->GetFirstChild(), logo->GetFirstChild()->GetNextSibling(),
                                                menu->GetSparkle(0), menu->GetSparkle(1), menu->GetSparkle(2)};
    menu->StartShimmer(false);
    menu->StartSparkle(false);
    for (GameNode* node : decorations)
        node->SetVisible(false);
    bool shown = false;
    // Past the longest delays of both.
    for (int t = 0; t < 3000; t += 50) {
        m_World.Frame(50);
        for (GameNode* node : decorations)
            shown = shown || node->IsVisible();
    }
    EXPECT_FALSE(shown);
}

namespace {

// A global, because the debug-output hook takes a plain function pointer; it is cleared in SetUp.
std::vector<std::string> g_Warnings;

void CaptureWarning(const std::string& message) { g_Warnings.push_back(message); }

// The menu's data with some of its decorations left out: what still runs.
struct Decorations {
    const char* name;
    std::string data;
    // Whether the shimmer loop keeps running; it needs both layers.
    bool shimmers;
    std::set<int> sparkles;  // the sparkles that may show, none when they stay off
    size_t warnings;         // one for each part that is missing
};

// gtest prints a parameter with PrintTo when one exists, so a failure shows the case name rather
// than the struct's bytes.
void PrintTo(const Decorations& parts, std::ostream* out) { *out << parts.name; }

// Indexed 0 to 2 by Sparkles.
const char* const kSparkleSprites[] = {"<Sprite name=\"START_SPARKLE01\" width=\"10\" height=\"10\"/>",
                                       "<Sprite name=\"START_SPARKLE02\" width=\"10\" height=\"10\"/>",
                                       "<Sprite name=\"START_SPARKLE03\" width=\"10\" height=\"10\"/>"};

// Logo(2) gives layers SHINE1 and SHINE2; Logo(0) gives a logo with an empty child list.
std::string Logo(int layers) {
    std::string children;
    for (int i = 1; i <= layers; ++i)
        children += "<Sprite name=\"SHINE" + std::to_string(i) + "\" width=\"10\" height=\"10\"/>";
    return "<Sprite name=\"LOGO_MM\" x=\"200\" y=\"50\"><Vector id=\"children\">" + children + "</Vector></Sprite>";
}

// Indices are not checked and must be between 0 and 2.
std::string Sparkles(std::initializer_list<int> which) {
    std::string sprites;
    for (int i : which)
        sprites += kSparkleSprites[i];
    return sprites;
}

// GetParam can be called in the constructor, so the world is built from the case's data.
class MainMenuDecorations : public MainMenu, public ::testing::WithParamInterface<Decorations> {
protected:
    MainMenuDecorations() : MainMenu(GetParam().data) {}

    // Capture starts before the test calls Enter, so warnings raised while the scene is created
    // and entered are counted. It is unhooked before the base TearDown runs.
    void SetUp() override {
        MainMenu::SetUp();
        g_Warnings.clear();
        Platform::SetOutputDebugStringCallback(&CaptureWarning);
    }
    void TearDown() override {
        Platform::SetOutputDebugStringCallback(nullptr);
        MainMenu::TearDown();
    }

    // A round ends when its loop starts the next: the held container changes.
    // The old one is held on, so a new one can never come at its address.
    struct Rounds {
        SmartPtr<ModifierContainer> m_spHeld;
        int m_iCount = 0;
        // A change to null, when a loop stops, also counts as one round.
        void See(ModifierContainer* now) {
            if (now == m_spHeld.Get())
                return;
            m_spHeld = now;
            ++m_iCount;
        }
    };
};

}  // namespace

// Warnings are counted right after entry and again after 20 s of 50 ms frames; the two counts must
// match, so a missing part is reported once rather than on every round. A running loop must reach
// at least 8 shimmer rounds or at least 6 sparkle rounds, and a loop that is off must never start.
TEST_P(MainMenuDecorations, WhatIsThereKeepsLoopingAndWhatIsMissingStaysOffSaidOnce) {
    const Decorations& parts = GetParam();
    SceneSelection* menu = Enter();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(g_Warnings.size(), parts.warnings);
    Rounds shimmer;
    Rounds sparkle;
    // Holding the modifiers started by entry means those do not count as rounds.
    shimmer.m_spHeld = menu->GetShimmerModifier();
    sparkle.m_spHeld = menu->GetSparkleModifier();
    std::set<int> shown;
    // Twenty seconds: at least ten rounds of each with the data's delays.
    for (int t = 0; t < 20000; t += 50) {
        m_World.Frame(50);
        shimmer.See(menu->GetShimmerModifier());
        const int before = sparkle.m_iCount;
        sparkle.See(menu->GetSparkleModifier());
        // A round that ended in null has no sparkle to record.
        if (sparkle.m_iCount != before && menu->GetSparkleModifier())
            shown.insert(menu->GetLastSparkle());
    }
    if (parts.shimmers) {
        EXPECT_GE(shimmer.m_iCount, 8);
    } else {
        EXPECT_EQ(menu->GetShimmerModifier(), nullptr);
        EXPECT_EQ(shimmer.m_iCount, 0);
    }
    if (parts.sparkles.empty()) {
        EXPECT_EQ(menu->GetSparkleModifier(), nullptr);
        EXPECT_EQ(sparkle.m_iCount, 0);
    } else {
        EXPECT_GE(sparkle.m_iCount, 6);
        EXPECT_FALSE(shown.empty());
        // std::includes needs both ranges sorted, which a std::set always is; every sparkle shown
        // must be one of the case's allowed sparkles.
        EXPECT_TRUE(std::includes(parts.sparkles.begin(), parts.sparkles.end(), shown.begin(), shown.end()));
    }
    EXPECT_EQ(g_Warnings.size(), parts.warnings) << "said once, not at every round";
}

// Warning counts are one per missing part. NoSparkles lacks three sprites, giving 3.
// NoShimmerLayers lacks two layers and sparkles 0 and 2, so 2 + 2 = 4. NoLogo gives 2, one for
// each layer. The lambda names each instance after its case, and those names use only characters
// gtest accepts.
INSTANTIATE_TEST_SUITE_P(
    MissingParts, MainMenuDecorations,
    ::testing::Values(Decorations{"Everything", Logo(2) + Sparkles({0, 1, 2}), true, {0, 1, 2}, 0},
                      Decorations{"NoSecondSparkle", Logo(2) + Sparkles({0, 2}), true, {0, 2}, 1},
                      Decorations{"NoSparkles", Logo(2), true, {}, 3},
                      Decorations{"OneShimmerLayer", Logo(1) + Sparkles({0, 1, 2}), true, {0, 1, 2}, 1},
                      Decorations{"NoShimmerLayers", Logo(0) + Sparkles({1}), false, {1}, 4},
                      Decorations{"NoLogo", Sparkles({0, 1, 2}), false, {0, 1, 2}, 2}),
    [](const ::testing::TestParamInfo<Decorations>& info) { return std::string(info.param.name); });
