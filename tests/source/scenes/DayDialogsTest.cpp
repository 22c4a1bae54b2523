// The dialogs that open and close a day, on a headless level: what the
// day-start dialog shows and how it starts the day, the day-end dialog's
// verdict, picture and sound, and where closing it takes the campaign.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>

#include "engine/graphics/Image.h"
#include "engine/graphics/ImageDataOpenGL.h"
#include "engine/io/DataManager.h"
#include "engine/scene/SceneManager.h"
#include "engine/sprite/Button.h"
#include "engine/sprite/Label.h"
#include "engine/sprite/ResourceLookup.h"
#include "source/dialogs/DialogStageEnd.h"
#include "source/dialogs/DialogStageStart.h"
#include "source/dialogs/DialogUpgrade.h"
#include "source/main/DelvorMain.h"
#include "source/main/DelvorPlayer.h"
#include "engine/sprite/Sprite.h"
#include "source/scenes/LevelEffects.h"
#include "source/scenes/SceneGame.h"
#include "tests/engine/io/SaveFolder.h"
#include "tests/source/MadePictures.h"
#include "tests/source/GameHarness.h"

using gametest::LevelHarness;
using gametest::SoundLog;
using gametest::Var;

namespace {

// Past the burst that brings a dialog in, and past a fade that takes it out.
constexpr int SHOW_FRAMES = 40;
constexpr int HIDE_FRAMES = 30;

// Builds the XML body that Start wraps in a root element: the strings the dialogs' labels are
// expected to show, both day dialogs with the components the tests look up by name, and four bare
// 800 by 600 scenes. For example, label("HEADER", 10) makes a 380 by 20 label at x 10, y 10.
std::string DayDialogsXml() {
    auto label = [](const char* name, int y) {
        return std::string("<Label name=\"") + name + "\" x=\"10\" y=\"" + std::to_string(y) +
               "\" width=\"380\" height=\"20\"/>";
    };
    auto button = [](const char* name, int x) {
        // Every button sits at y 250 and is 30 high, so inside a 300-high dialog it spans y 250 to
        // 280. A click 60 pixels below a dialog's top therefore never lands on one.
        return std::string("<Button name=\"") + name + "\" x=\"" + std::to_string(x) +
               "\" y=\"250\" width=\"80\" height=\"30\"/>";
    };
    auto scene = [](const char* name) {
        return std::string("<SceneDelvor id=\"") + name + "\" width=\"800\" height=\"600\"/>";
    };
    // TEXT_DAY_START_1_1 and TEXT_DAY_START_1_4 are the introductions the start-dialog test
    // expects for Greece days 1 and 4. The three TEXT_DAY_END strings are the end dialog's
    // verdicts, and the %d strings carry the counts, e.g. "In all 1000" after a scored day.
    return "<String id=\"TEXT_DAY_NO_NUMBER\" value=\"Day\"/>"
           "<String id=\"TEXT_COUNTRY7\" value=\"Atlantis\"/>"
           "<String id=\"TEXT_DAY_START_1_1\" value=\"Greece opens.\"/>"
           "<String id=\"TEXT_DAY_START_1_4\" value=\"Greece ends.\"/>"
           "<String id=\"TEXT_DAY_END_EXCEED_EXPERT\" value=\"Expert!\"/>"
           "<String id=\"TEXT_DAY_END_EXCEED_GOAL\" value=\"Won!\"/>"
           "<String id=\"TEXT_DAY_END_LOST\" value=\"Lost.\"/>"
           "<String id=\"TEXT_ARTIFACTS_FOUND\" value=\"Found %d\"/>"
           "<String id=\"TEXT_TOTAL_EARNED\" value=\"In all %d\"/>"
           "<String id=\"TEXT_TOTAL_ARTIFACTS_FOUND\" value=\"All finds %d\"/>"
           "<Node id=\"dialogs\">"
           "<DialogStageStart id=\"DIALOG_STAGESTART\" x=\"200\" y=\"100\" width=\"400\" height=\"300\">"
           "<Vector id=\"components\">" +
           label("HEADER", 10) + label("STAGE_DESC", 40) + label("STAGE_GOAL", 70) + label("STAGE_EXPERT", 100) +
           button("BUTTON_PLAY", 160) +
           "</Vector></DialogStageStart>"
           "<DialogStageEnd id=\"DIALOG_STAGEEND\" x=\"200\" y=\"100\" width=\"400\" height=\"300\">"
           "<Vector id=\"components\">" +
           label("HEADER", 10) + label("STAGE_RESULT", 30) + label("STAGE_GOAL", 50) + label("STAGE_EXPERT", 70) +
           label("STAGE_ACHIEVED", 90) + label("STAGE_ARTIFACTS_FOUND", 110) + label("TOTAL_ACHIEVED", 130) +
           label("TOTAL_ARTIFACTS_FOUND", 150) + button("BUTTON_TRYAGAIN", 40) + button("BUTTON_MAINMENU", 240) +
           "</Vector></DialogStageEnd>"
           "</Node>"
           "<Node id=\"scenes\">" +
           scene("SCENE_MAP") + scene("SCENE_SELECTION") + scene("STORY1_10") + scene("STORY7_10") + "</Node>";
}

// The two buttons' pictures, each its own, so that a test can tell which
// one a button shows.
struct ButtonShapes {
    // Only the continue and try-again buttons get a key, section/name such as
    // default/BUTTON_CONTINUE, which is what NameOf reports in the end-dialog test; every other
    // button name gets an empty key.
    static std::string Key(const std::string& name, const std::string& section) {
        return name == "BUTTON_CONTINUE" || name == "BUTTON_TRYAGAIN" ? section + "/" + name : std::string();
    }
    // Each call builds a new image on its own 320 by 30 OpenGL data, so no two keys share a
    // picture object.
    static ZQ2::Image* Make(const std::string&) {
        return new ZQ2::Image(new ZQ2::ImageDataOpenGL(320, 30, 320, 30, true), 4, 4);
    }
};
using ButtonPictures = gametest::MadePictures<ButtonShapes>;

// Reads a label's text by component name. A missing dialog, a missing component or a component
// that is not a Label all give a placeholder naming the component, so a failed comparison shows
// what was absent instead of dereferencing null.
std::string Text(ZQ2::Dialog* dialog, const char* component) {
    auto* label = dialog ? ZQ2::DynamicCast<ZQ2::Label>(dialog->GetComponent(component)) : nullptr;
    if (!label)
        return "<no label " + std::string(component) + ">";
    return label->GetText();
}

// True if the sound was requested at any point since SoundLog::asked was last cleared; the log
// keeps growing, so tests that count a sound clear it first.
bool Asked(const std::string& sound) {
    return std::find(SoundLog::asked.begin(), SoundLog::asked.end(), sound) != SoundLog::asked.end();
}

// The site dimmed behind a dialog.
bool Dimmed(const SceneGame* level) {
    // A level with no effects object, or effects with no background, counts as not dimmed.
    const ZQ2::Sprite* dim = level->GetEffects() ? level->GetEffects()->GetBackground() : nullptr;
    return dim && dim->IsVisible();
}

std::string CurrentScene() {
    ZQ2::Scene* scene = ZQ2::SceneManager::g_Instance->GetCurrentScene();
    // Gives an empty name when no scene is current, so a comparison fails instead of crashing.
    return scene ? scene->GetName() : std::string();
}

// A day of the given level with the day dialogs' data, entered from the play
// position of that level.
class DayDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        if (savefolder::Fresh().empty())
            GTEST_SKIP() << "the save folder was fixed before this test could redirect it";
    }
    // The level goes first, then the play position in DelvorMain, which is static and would
    // otherwise carry over into the next test.
    void TearDown() override {
        m_pHarness.reset();
        gametest::ResetPlayPosition();
    }

    // Builds a fresh level for the given country and day with the given goal and expert scores,
    // loads the dialog data over it and returns it. It may be called several times in one test
    // because the previous harness is released first. The previous country and day are set to -1
    // so the closing test can see the finished day become the previous one.
    SceneGame* Start(int country, int day, int goal, int expert) {
        m_pHarness.reset();
        DelvorMain::m_nCurCountry = country;
        DelvorMain::m_nCurDay = day;
        DelvorMain::m_nPrevCountry = -1;
        DelvorMain::m_nPrevDay = -1;
        const std::string level = SceneGame::GetLevelNameFromData(country, day);
        // The goal and expert scores reach the level as points_win and points_expert, which the
        // dialogs show, e.g. 300 and 500 as "Goal: 300" and "Expert: 500".
        m_pHarness = std::make_unique<LevelHarness>(
            Var("points_win", goal) + Var("points_expert", expert) + Var("total_seconds", 1), level);
        const std::string path = ::testing::TempDir() + "day_dialogs.xml";
        // The unnamed ofstream is flushed and closed at the end of this statement, so the file is
        // complete before AddFile and Reload read it; each Start overwrites the same file.
        std::ofstream(path) << "<?xml version=\"1.0\"?>\n<root>" << DayDialogsXml() << "</root>\n";
        ZQ2::DataManager::g_Instance->AddFile(path);
        ZQ2::DataManager::g_Instance->Reload();
        // The map and selection scenes are created here so that they exist when the end dialog's
        // buttons lead to them.
        for (const char* scene : {"SCENE_MAP", "SCENE_SELECTION"})
            ZQ2::SceneManager::g_Instance->CreateScene(scene);
        // A shop day's shop closes with nothing bought: the day then opens.
        if (auto* shop = ZQ2::DynamicCast<DialogUpgrade>(Level()->GetDialog("DIALOG_UPGRADE")))
            DialogUpgrade::OnDialogClose(shop, nullptr);
        return Level();
    }
    SceneGame* Level() const { return m_pHarness->Level(); }
    DialogStageStart* StartDialog() const {
        return ZQ2::DynamicCast<DialogStageStart>(Level()->GetDialog("DIALOG_STAGESTART"));
    }
    DialogStageEnd* EndDialog() const {
        return ZQ2::DynamicCast<DialogStageEnd>(Level()->GetDialog("DIALOG_STAGEEND"));
    }
    // The day-start dialog in, and its play button ready.
    DialogStageStart* OpenStartDialog() {
        // A negative result means the state was never reached, and the caller's ASSERT_NE then
        // stops the test.
        if (m_pHarness->StepUntilState(SceneGame::STATE_START_DIALOG) < 0)
            return nullptr;
        m_pHarness->Step(SHOW_FRAMES);
        return StartDialog();
    }
    // The day played with the funds that the finished-holes score gives (or
    // none) through to the day-end dialog, which has come in.
    DialogStageEnd* PlayToEndDialog(bool score) {
        // Any state that is never reached makes this return nullptr. The start dialog is closed
        // through its handler rather than by a click, points are added while the day runs, and the
        // mini-game is ended by telling the level it closed.
        DialogStageStart* start = OpenStartDialog();
        if (!start)
            return nullptr;
        DialogStageStart::OnDialogClose(start, nullptr);
        // Every test that plays to the end uses a goal of 100, so 1000 points wins and none loses.
        if (score)
            Level()->AddPointsByType(16, false);  // 1000
        // Waits up to 2000 frames for the day to reach its mini-game state.
        if (m_pHarness->StepUntilState(SceneGame::STATE_MINIGAME, 2000) < 0)
            return nullptr;
        Level()->OnMiniGameClosed();
        if (m_pHarness->StepUntilState(SceneGame::STATE_END_DIALOG) < 0)
            return nullptr;
        m_pHarness->Step(SHOW_FRAMES);
        return EndDialog();
    }

    std::unique_ptr<LevelHarness> m_pHarness;
    // This member is declared after m_pHarness, so it would be destroyed first. TearDown resets
    // the harness earlier, so the level is already gone when the pictures go.
    ButtonPictures m_Pictures;
};

}  // namespace

// Each case rebuilds the level; 300 and 500 are the goal and expert figures the labels must show.
TEST_F(DayDialogs, TheStartDialogNamesTheDayItsIntroductionAndItsGoals) {
    struct Case {
        int country;
        int day;
        const char* header;
        const char* introduction;
    };
    for (const Case& c : {Case{1, 1, "Greece Day 1", "Greece opens."}, Case{1, 4, "Greece Day 4", "Greece ends."}}) {
        SCOPED_TRACE(c.header);
        Start(c.country, c.day, 300, 500);
        DialogStageStart* start = OpenStartDialog();
        ASSERT_NE(start, nullptr);
        EXPECT_TRUE(Level()->IsActiveDialog(start));
        EXPECT_EQ(Text(start, "HEADER"), c.header);
        EXPECT_EQ(Text(start, "STAGE_DESC"), c.introduction);
        EXPECT_EQ(Text(start, "STAGE_GOAL"), "Goal: 300");
        EXPECT_EQ(Text(start, "STAGE_EXPERT"), "Expert: 500");
        EXPECT_TRUE(Asked("scenegame/SOUND_UI_PAUSE"));
        EXPECT_TRUE(Asked("delvor/SOUND_LEVEL_START_DIALOG"));
        EXPECT_TRUE(Dimmed(Level()));
        EXPECT_EQ(Level()->GetGameState(), SceneGame::STATE_START_DIALOG);
    }
}

// The play button and a click anywhere else on the dialog start the day in
// the same way: at once, with the resume sound, and the dialog fades away.
TEST_F(DayDialogs, AClickAnywhereOnTheStartDialogStartsTheDayAsPlayDoes) {
    // Runs the same checks for a click on the play button and for a click at 300, 60 inside the
    // dialog. That second click misses the button, which spans x 160 to 240 and y 250 to 280.
    for (const bool onPlay : {true, false}) {
        SCOPED_TRACE(onPlay ? "the play button" : "beside it");
        Start(1, 1, 300, 500);
        DialogStageStart* start = OpenStartDialog();
        ASSERT_NE(start, nullptr);
        // Cleared after the dialog is in, so the resume count below covers only the clicks.
        SoundLog::asked.clear();
        ZQ2::GameNode* play = start->GetComponent("BUTTON_PLAY");
        ASSERT_NE(play, nullptr);
        if (onPlay)
            m_pHarness->World().ClickOn(play);
        else
            m_pHarness->World().ClickAt(start->GetScreenX() + 300.0f, start->GetScreenY() + 60.0f);
        // Checked straight after the click, before any frame is stepped: the day starts at once,
        // not when the fade ends.
        EXPECT_EQ(Level()->GetGameState(), SceneGame::STATE_RUNNING);
        EXPECT_FALSE(Dimmed(Level()));
        EXPECT_EQ(std::count(SoundLog::asked.begin(), SoundLog::asked.end(), "scenegame/SOUND_UI_RESUME"), 1);
        m_pHarness->World().ClickOn(play);  // a second click while it fades
        // Still one, so the fading dialog has not acted on the second click.
        EXPECT_EQ(std::count(SoundLog::asked.begin(), SoundLog::asked.end(), "scenegame/SOUND_UI_RESUME"), 1);
        m_pHarness->Step(HIDE_FRAMES);
        EXPECT_FALSE(Level()->IsActiveDialog("DIALOG_STAGESTART"));
        EXPECT_EQ(Level()->GetGameState(), SceneGame::STATE_RUNNING);
        EXPECT_FALSE(Level()->IsGamePaused());
    }
}

TEST_F(DayDialogs, TheEndDialogGivesTheVerdictWithItsButtonAndSound) {
    struct Case {
        const char* what;
        int expert;
        bool score;
        const char* verdict;
        const char* picture;
        const char* sound;
    };
    // With a goal of 100 and 1000 earned, an expert figure of 200 is beaten too, which gives
    // Expert!. An expert figure of 2000 is not beaten, which gives Won!. With nothing earned, 0
    // falls short of 100 and the verdict is Lost. The single BUTTON_TRYAGAIN component shows the
    // continue picture after a win and its own picture after a loss.
    const Case cases[] = {
        {"expert goal beaten", 200, true, "Expert!", "default/BUTTON_CONTINUE", "delvor/SOUND_LEVEL_DONE_WON"},
        {"goal beaten", 2000, true, "Won!", "default/BUTTON_CONTINUE", "delvor/SOUND_LEVEL_DONE_WON"},
        {"lost", 2000, false, "Lost.", "default/BUTTON_TRYAGAIN", "delvor/SOUND_LEVEL_DONE_LOST"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start(1, 1, 100, c.expert);
        DialogStageEnd* end = PlayToEndDialog(c.score);
        ASSERT_NE(end, nullptr);
        EXPECT_TRUE(Level()->IsActiveDialog(end));
        EXPECT_EQ(Text(end, "HEADER"), "Greece Day 1");
        EXPECT_EQ(Text(end, "STAGE_RESULT"), c.verdict);
        EXPECT_EQ(Text(end, "STAGE_GOAL"), "Goal: 100");
        EXPECT_EQ(Text(end, "STAGE_EXPERT"), "Expert: " + std::to_string(c.expert));
        EXPECT_EQ(Text(end, "STAGE_ACHIEVED"), c.score ? "Earned: 1000" : "Earned: 0");
        EXPECT_EQ(Text(end, "STAGE_ARTIFACTS_FOUND"), "Found 0");
        EXPECT_EQ(Text(end, "TOTAL_ACHIEVED"), c.score ? "In all 1000" : "In all 0");
        EXPECT_EQ(Text(end, "TOTAL_ARTIFACTS_FOUND"), "All finds 0");
        auto* button = ZQ2::DynamicCast<ZQ2::Button>(end->GetComponent("BUTTON_TRYAGAIN"));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(ButtonPictures::NameOf(button->GetImage()), c.picture);
        const bool won = c.score;
        EXPECT_TRUE(Asked(c.sound));
        EXPECT_FALSE(Asked(won ? "delvor/SOUND_LEVEL_DONE_LOST" : "delvor/SOUND_LEVEL_DONE_WON"));
        EXPECT_TRUE(Asked("scenegame/SOUND_UI_PAUSE"));
        EXPECT_TRUE(Dimmed(Level()));
        // Unlike the day's start, a click beside the buttons chooses nothing.
        m_pHarness->World().ClickAt(end->GetScreenX() + 300.0f, end->GetScreenY() + 60.0f);
        // Relative to the dialog, the click at 300, 60 is above both buttons, which sit at y 250
        // to 280 and x 40 to 120 and 240 to 320. After the fade time the dialog must still be
        // active and the state unchanged.
        m_pHarness->Step(HIDE_FRAMES);
        EXPECT_TRUE(Level()->IsActiveDialog(end));
        EXPECT_EQ(Level()->GetGameState(), SceneGame::STATE_END_DIALOG);
    }
}

// Continue (or try again) moves the play position on from the day just
// played and leads to the map, or to the country's closing story after its
// last day; the finished day becomes the previous one.
TEST_F(DayDialogs, ClosingTheEndDialogMovesThePlayPositionAndEntersTheNextScene) {
    struct Case {
        const char* what;
        int country;
        int day;
        bool score;
        bool storySeen;
        int nextCountry;
        int nextDay;
        const char* scene;
    };
    // Greece's last day is day 4: winning it moves the position to country 2, day 1, and enters
    // STORY1_10 unless that story is marked seen. A lost day keeps its position and asks for a
    // replay. Country 7, day 10 has nowhere further to go, so the position stays 7, 10 and
    // STORY7_10 follows.
    const Case cases[] = {
        {"a won day", 1, 1, true, false, 1, 2, "SCENE_MAP"},
        {"Greece's last day", 1, 4, true, false, 2, 1, "STORY1_10"},
        {"Greece's last day with its story seen", 1, 4, true, true, 2, 1, "SCENE_MAP"},
        {"a lost last day", 1, 4, false, false, 1, 4, "SCENE_MAP"},
        {"the last day of the last country", 7, 10, true, false, 7, 10, "STORY7_10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start(c.country, c.day, 100, 2000);
        // Marks or clears, for each case, the closing story that GetClosingVignette gives for the
        // country being played.
        m_pHarness->Player()->SetSeenVignette(DialogStageEnd::GetClosingVignette(c.country), c.storySeen);
        DialogStageEnd* end = PlayToEndDialog(c.score);
        ASSERT_NE(end, nullptr);
        ZQ2::GameNode* goOn = end->GetComponent("BUTTON_TRYAGAIN");
        ASSERT_NE(goOn, nullptr);
        m_pHarness->World().ClickOn(goOn);
        // Checked right after the click: the level is already leaving and paused, and the position
        // has moved before any frame passes.
        EXPECT_EQ(Level()->GetGameState(), SceneGame::STATE_LEAVING);
        EXPECT_TRUE(Level()->IsGamePaused());
        EXPECT_EQ(DelvorMain::m_nCurCountry, c.nextCountry);
        EXPECT_EQ(DelvorMain::m_nCurDay, c.nextDay);
        // Only the lost day asks for a replay.
        EXPECT_EQ(DelvorMain::ShouldReplayStage(), !c.score);
        EXPECT_EQ(DelvorMain::m_nPrevCountry, c.country);
        EXPECT_EQ(DelvorMain::m_nPrevDay, c.day);
        m_pHarness->World().ClickOn(goOn);  // a second click while it fades
        // The second click while the dialog fades must not move the position a second time.
        EXPECT_EQ(DelvorMain::m_nCurDay, c.nextDay);
        // Two frames are enough for the next scene to become current.
        m_pHarness->Step(2);
        EXPECT_EQ(CurrentScene(), c.scene);
    }
}

// The same day played again after a loss starts over with its start dialog;
// the end dialog of the lost day is gone.
TEST_F(DayDialogs, ALostDayPlayedAgainOpensAfreshWithoutItsEndDialog) {
    // Here the lost day's end dialog is closed through its handler, which does what try again did
    // in the test above: it leads to the map with the replay flag set.
    Start(1, 1, 100, 2000);
    DialogStageEnd* end = PlayToEndDialog(false);
    ASSERT_NE(end, nullptr);
    DialogStageEnd::OnDialogClose(end, nullptr);
    m_pHarness->Step(2);
    ASSERT_EQ(CurrentScene(), "SCENE_MAP");
    ASSERT_TRUE(DelvorMain::ShouldReplayStage());
    // The level is entered again by its own scene name. Re-entering must drop the old end dialog
    // and unpause the day so that the start dialog can come in again.
    ZQ2::SceneManager::g_Instance->EnterScene(Level()->GetName());
    m_pHarness->Step(1);
    EXPECT_FALSE(Level()->IsActiveDialog("DIALOG_STAGEEND"));
    EXPECT_FALSE(Level()->IsGamePaused());
    EXPECT_NE(OpenStartDialog(), nullptr);
    EXPECT_TRUE(Level()->IsActiveDialog("DIALOG_STAGESTART"));
}

// Greece day 2 is won, then left through the main menu. The next screen is set to the selection at
// once, with the resume sound. The position stays at 1, 2 instead of moving on as continue would.
TEST_F(DayDialogs, MainMenuLeavesTheDayForTheMenuAndKeepsThePlayPosition) {
    Start(1, 2, 100, 2000);
    DialogStageEnd* end = PlayToEndDialog(true);
    ASSERT_NE(end, nullptr);
    // Cleared so that the resume sound can only come from the menu click.
    SoundLog::asked.clear();
    ZQ2::GameNode* menu = end->GetComponent("BUTTON_MAINMENU");
    ASSERT_NE(menu, nullptr);
    m_pHarness->World().ClickOn(menu);
    EXPECT_EQ(SceneGame::g_strNextScreen, "SCENE_SELECTION");
    EXPECT_TRUE(Asked("scenegame/SOUND_UI_RESUME"));
    EXPECT_EQ(DelvorMain::m_nCurCountry, 1);
    EXPECT_EQ(DelvorMain::m_nCurDay, 2);
    EXPECT_FALSE(DelvorMain::ShouldReplayStage());
    m_pHarness->Step(2);
    EXPECT_EQ(CurrentScene(), "SCENE_SELECTION");
}
