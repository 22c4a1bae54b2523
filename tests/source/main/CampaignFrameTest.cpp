// The campaign's frame played in the real game: a new profile meets the
// opening vignette, the map at Greece's first day and Greece's own vignette,
// wins its first day and sees the map open the second; Greece's last day
// won leads through its closing vignette and the ancient map to the map
// turned to Egypt, whose arrows refuse the countries still shut; a day of
// another country lets go of the last country's pictures, which load again
// when that country is played again.
#include <gtest/gtest.h>

#include <string>

#include "engine/io/PlayerManager.h"
#include "engine/io/ResourceObject.h"
#include "engine/io/ResourceSection.h"
#include "engine/resource/ResourceManager.h"
#include "engine/sprite/Button.h"
#include "engine/sprite/Label.h"
#include "source/dialogs/DialogUpgrade.h"
#include "source/game/DelvorClock.h"
#include "source/main/DelvorMain.h"
#include "source/main/DelvorPlayer.h"
#include "source/scenes/SceneAncientMap.h"
#include "source/scenes/SceneGame.h"
#include "source/scenes/SceneMap.h"
#include "source/scenes/SceneSelection.h"
#include "source/scenes/SceneStory.h"
#include "source/scenes/StoryPage.h"
#include "tests/engine/io/SaveFolder.h"
#include "tests/source/AppHarness.h"
#include "tests/source/GameTestSupport.h"

using gametest::AppHarness;
using namespace ZQ2;

namespace {

constexpr int START_FRAMES = 20000;

class Campaign : public ::testing::Test {
protected:
    void SetUp() override {
        if (savefolder::Fresh().empty())
            GTEST_SKIP() << "the save folder was fixed before this test could redirect it";
    }
    void TearDown() override { gametest::ResetPlayPosition(); }
};

bool ReachMenu(AppHarness& game) {
    return game.Started() && game.StepUntilLoaded(START_FRAMES) &&
           game.StepUntil([&] { return game.CurrentSceneName() == "SCENE_SELECTION"; }, START_FRAMES) >= 0;
}

DelvorPlayer* NewPlayer() {
    PlayerManager::g_Instance->AddPlayer(new DelvorPlayer("Ann"));
    PlayerManager::g_Instance->ChangePlayer("Ann");
    return DelvorPlayer::GetCurrent();
}

bool Reach(AppHarness& game, const std::string& scene, int frames = 900) {
    return game.StepUntil([&] { return game.CurrentSceneName() == scene; }, frames) >= 0;
}

void ClickOn(AppHarness& game, GameNode* node) {
    ASSERT_NE(node, nullptr);
    game.Click(node->GetScreenX() + 20.0f, node->GetScreenY() + 20.0f);
}

template <class T>
T* Current() {
    return DynamicCast<T>(SceneManager::g_Instance->GetCurrentScene());
}

// The day played to a won end, its shop (if any) answered with the first
// offer, and the end dialog's way on clicked.
void WinTheDay(AppHarness& game, SceneGame* level) {
    auto shopOrStart = [&] {
        return level->GetGameState() == SceneGame::STATE_START_DIALOG || level->IsActiveDialog("DIALOG_UPGRADE");
    };
    ASSERT_GE(game.StepUntil(shopOrStart, 2000), 0);
    if (auto* shop = DynamicCast<DialogUpgrade>(level->GetDialog("DIALOG_UPGRADE"))) {
        if (level->IsActiveDialog(shop)) {
            game.Step(60);
            GameNode* item = shop->GetComponent("UPGRADE_ITEM1");
            ClickOn(game, item);
        }
    }
    ASSERT_GE(game.StepUntil([&] { return level->GetGameState() == SceneGame::STATE_START_DIALOG; }, 2000), 0);
    level->OnStartStageDialogClosed();
    // Past the goal, and a short day.
    for (int round = 0; round < 100 && level->GetFunds() <= level->GetVariables().iPointsWin; ++round) {
        for (int type = 0; type < SceneGame::SCORE_TYPE_COUNT; ++type)
            level->AddPointsByType(type, false);
    }
    level->GetClock()->InitTimer(2);
    ASSERT_GE(game.StepUntil([&] { return level->GetGameState() == SceneGame::STATE_MINIGAME; }, 2000), 0);
    level->OnMiniGameClosed();
    ASSERT_GE(game.StepUntil([&] { return level->GetGameState() == SceneGame::STATE_END_DIALOG; }, 3000), 0);
    ASSERT_TRUE(level->ExceededGoal());
    Dialog* end = level->GetDialog("DIALOG_STAGEEND");
    ASSERT_NE(end, nullptr);
    ASSERT_GE(game.StepUntil([&] { return end->IsInputListenerActive(); }, 600), 0);
    ClickOn(game, end->GetComponent("BUTTON_TRYAGAIN"));
}

}  // namespace

TEST_F(Campaign, ANewPlayerMeetsTheStoriesTheMapAndGreecesFirstTwoDays) {
    AppHarness game(4321);
    ASSERT_TRUE(ReachMenu(game));
    DelvorPlayer* player = NewPlayer();
    auto* menu = Current<SceneSelection>();
    ASSERT_NE(menu, nullptr);
    SceneSelection::OnPlayClick(menu, nullptr);

    // The opening vignette types its first page in; a click on Skip leaves it.
    ASSERT_TRUE(Reach(game, "STORY_INTRO"));
    auto* intro = Current<SceneStory>();
    ASSERT_NE(intro, nullptr);
    auto* text = DynamicCast<Label>(
        DynamicCast<StoryPage>(intro->GetComponent("SCENE_PAGE_1"))->GetChild("TEXT", false));
    ASSERT_NE(text, nullptr);
    ASSERT_GE(game.StepUntil([&] { return text->GetText().size() > 10; }, 600), 0);
    EXPECT_LT(text->GetText().size(), BasicProperties::GetString("TEXT_STORY_INTRO_1").size()) << "typed, not shown whole";
    ClickOn(game, intro->GetComponent("BUTTON_SKIP"));
    ASSERT_TRUE(Reach(game, "SCENE_MAP"));
    EXPECT_TRUE(player->HasSeenVignette(0));
    EXPECT_EQ(DelvorMain::m_nCurCountry, 1);
    EXPECT_EQ(DelvorMain::m_nCurDay, 1);

    // Greece's first day opens with Greece's vignette, which leads into it.
    auto* map = Current<SceneMap>();
    ASSERT_NE(map, nullptr);
    ASSERT_GE(game.StepUntil([&] { return !map->IsAnimating(); }, 600), 0);
    ClickOn(game, map->GetComponent("BUTTON_PLAY"));
    ASSERT_TRUE(Reach(game, "STORY1_1"));
    auto* greece = Current<SceneStory>();
    ASSERT_NE(greece, nullptr);
    game.Step(30);
    ClickOn(game, greece->GetComponent("BUTTON_NEXT"));
    game.Step(2);
    EXPECT_EQ(greece->GetCurrentPage(), 2);
    ClickOn(game, greece->GetComponent("BUTTON_NEXT"));
    ASSERT_TRUE(Reach(game, "LEVEL1_1"));
    EXPECT_TRUE(player->HasSeenVignette(1));

    // Won, the day leads to the map, which opens the second day first.
    auto* first = Current<SceneGame>();
    ASSERT_NE(first, nullptr);
    WinTheDay(game, first);
    ASSERT_TRUE(Reach(game, "SCENE_MAP"));
    map = Current<SceneMap>();
    EXPECT_TRUE(map->IsAnimating());
    EXPECT_FALSE(map->GetDayButton(2)->IsEnabled());
    ASSERT_GE(game.StepUntil([&] { return !map->IsAnimating(); }, 900), 0);
    EXPECT_TRUE(map->GetDayButton(2)->IsEnabled());
    EXPECT_EQ(DelvorMain::m_nCurDay, 2);
    ClickOn(game, map->GetComponent("BUTTON_PLAY"));
    ASSERT_TRUE(Reach(game, "LEVEL1_2"));
    auto* second = Current<SceneGame>();
    ASSERT_GE(game.StepUntil([&] { return second->IsActiveDialog("DIALOG_UPGRADE"); }, 900), 0) << "the shop";
}

TEST_F(Campaign, GreecesLastDayLeadsThroughItsStoryAndTheAncientMapToEgypt) {
    AppHarness game(4321);
    ASSERT_TRUE(ReachMenu(game));
    DelvorPlayer* player = NewPlayer();
    for (int day = 1; day <= 3; ++day)
        player->SetMoneyTotal(1, day, 400);
    player->SetMoneyTotal(1, 4, 0);
    for (int vignette : {0, 1})
        player->SetSeenVignette(vignette, true);
    SceneSelection::OnPlayClick(Current<SceneSelection>(), nullptr);
    ASSERT_TRUE(Reach(game, "SCENE_MAP"));
    auto* map = Current<SceneMap>();
    EXPECT_EQ(DelvorMain::m_nCurDay, 4);
    EXPECT_FALSE(map->GetComponent("GLOBE_ARROW_FWD") &&
                 DynamicCast<Button>(map->GetComponent("GLOBE_ARROW_FWD"))->IsEnabled());
    ASSERT_GE(game.StepUntil([&] { return !map->IsAnimating(); }, 600), 0);
    ClickOn(game, map->GetComponent("BUTTON_PLAY"));
    ASSERT_TRUE(Reach(game, "LEVEL1_4"));
    WinTheDay(game, Current<SceneGame>());

    // Greece's closing vignette, then its piece of the ancient map.
    ASSERT_TRUE(Reach(game, "STORY1_10"));
    auto* closing = Current<SceneStory>();
    ClickOn(game, closing->GetComponent("BUTTON_SKIP"));
    ASSERT_TRUE(Reach(game, "SCENE_ANCIENT_MAP"));
    EXPECT_TRUE(player->HasSeenVignette(2));
    auto* ancient = Current<SceneAncientMap>();
    ASSERT_NE(ancient, nullptr);
    EXPECT_TRUE(ancient->GetPiece(1)->IsVisible());
    EXPECT_FALSE(ancient->GetPiece(2)->IsVisible());
    ASSERT_GE(game.StepUntil([&] { return ancient->IsRevealed(); }, 900), 0);
    ClickOn(game, ancient->GetComponent("BUTTON_CONTINUE"));

    // The map flies on to Egypt, open now; its arrows go back to Greece only.
    ASSERT_TRUE(Reach(game, "SCENE_MAP"));
    map = Current<SceneMap>();
    ASSERT_GE(game.StepUntil([&] { return !map->IsAnimating(); }, 1200), 0);
    EXPECT_EQ(DelvorMain::m_nCurCountry, 2);
    EXPECT_EQ(DelvorMain::m_nCurDay, 1);
    EXPECT_EQ(map->GetGlobeFrame(), SceneMap::GLOBE_FRAMES[2]);
    EXPECT_EQ(player->GetMoneyTotal(2, 1), 0);
    auto* forward = DynamicCast<Button>(map->GetComponent("GLOBE_ARROW_FWD"));
    auto* back = DynamicCast<Button>(map->GetComponent("GLOBE_ARROW_BACK"));
    EXPECT_FALSE(forward->IsEnabled());
    EXPECT_TRUE(back->IsEnabled());
    SceneMap::OnGlobeForward(map, nullptr);
    EXPECT_FALSE(map->IsAnimating()) << "Siam is still shut";
    ClickOn(game, back);
    ASSERT_GE(game.StepUntil([&] { return map->IsAnimating(); }, 30), 0);
    ASSERT_GE(game.StepUntil([&] { return !map->IsAnimating(); }, 1200), 0);
    EXPECT_EQ(DelvorMain::m_nCurCountry, 1);
    EXPECT_EQ(map->GetGlobeFrame(), SceneMap::GLOBE_FRAMES[1]);
}

// The pictures of Greece's site and vignettes, in after a day of Greece, are
// unloaded when a day of Egypt starts, though the Greek day's scene is long
// gone by then; they stay registered and come back when asked for again.
TEST_F(Campaign, ADayOfAnotherCountryLetsGoOfTheLastCountrysPictures) {
    AppHarness game(4321);
    ASSERT_TRUE(ReachMenu(game));
    DelvorPlayer* player = NewPlayer();
    for (int day = 1; day <= 4; ++day)
        player->SetMoneyTotal(1, day, 400);
    player->SetMoneyTotal(2, 1, 0);
    for (int vignette = 0; vignette < DelvorPlayer::VIGNETTE_COUNT; ++vignette)
        player->SetSeenVignette(vignette, true);
    ResourceManager* resources = ResourceManager::g_Instance;
    auto loaded = [&](const char* name) {
        int count = 0;
        if (ResourceSection* section = resources->GetSection(name)) {
            for (const auto& resource : section->GetResources())
                count += resource.second->IsLoaded() ? 1 : 0;
        }
        return count;
    };
    for (const char* section : {"level_greece", "story_1"})
        resources->WaitingFor(section);
    ASSERT_TRUE(game.StepUntilLoaded(START_FRAMES));
    ASSERT_GT(loaded("level_greece"), 0);
    ASSERT_GT(loaded("story_1"), 0);

    SceneSelection::OnPlayClick(Current<SceneSelection>(), nullptr);
    ASSERT_TRUE(Reach(game, "SCENE_MAP"));
    auto* map = Current<SceneMap>();
    ASSERT_GE(game.StepUntil([&] { return !map->IsAnimating(); }, 600), 0);
    ASSERT_EQ(DelvorMain::m_nCurCountry, 2);
    ClickOn(game, map->GetComponent("BUTTON_PLAY"));
    ASSERT_TRUE(Reach(game, "LEVEL2_1"));
    EXPECT_EQ(loaded("level_greece"), 0);
    EXPECT_EQ(loaded("story_1"), 0);
    EXPECT_GT(loaded("level_egypt"), 0);

    ASSERT_NE(resources->GetSection("level_greece"), nullptr) << "still registered";
    EXPECT_TRUE(resources->WaitingFor("level_greece"));
    ASSERT_TRUE(game.StepUntilLoaded(START_FRAMES));
    EXPECT_EQ(loaded("level_greece"), static_cast<int>(resources->GetSection("level_greece")->GetResources().size()));
}
