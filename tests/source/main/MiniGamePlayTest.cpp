// The card minigame after the first day of Greece in the real game, played
// with clicks on its cards: a miss, pairs paid where they leave the board,
// clicks that turn nothing, a cleared board and a lost game, each with its
// sounds and message, and the close that stores the day and moves it on.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/io/BasicProperties.h"
#include "engine/sprite/Label.h"
#include "source/dialogs/DialogMiniGame.h"
#include "source/main/DelvorPlayer.h"
#include "source/scenes/SceneGame.h"
#include "source/utils/TextFormat.h"
#include "tests/engine/io/SaveFolder.h"
#include "tests/source/AppHarness.h"
#include "tests/source/CardGameRun.h"
#include "tests/source/GameTestSupport.h"

using gametest::AppHarness;
using gametest::CardGameRun;

namespace {

class CardGamePlay : public ::testing::Test {
protected:
    void SetUp() override {
        if (savefolder::Fresh().empty())
            GTEST_SKIP() << "the save folder was fixed before this test could redirect it";
    }
    void TearDown() override { gametest::ResetPlayPosition(); }
};

int Heard(const AppHarness& game, const std::string& sound) {
    return static_cast<int>(std::count(game.Sounds().begin(), game.Sounds().end(), "minigame/" + sound));
}

std::string Text(const char* key) { return ZQ2::BasicProperties::GetString(key); }

std::string Earned(int money) { return TextFormat(Text("TEXT_MINIGAME_MONEYEARNED")).Int(money).ToString(); }

// Every card left on the board shows its face.
bool AllFacesUp(DialogMiniGame* game) {
    for (int y = 0; y < game->GetRows(); ++y)
        for (int x = 0; x < game->GetColumns(); ++x)
            if (game->IsCardOnBoard(x, y) && !(game->GetCardFace(x, y) && game->GetCardFace(x, y)->IsVisible()))
                return false;
    return true;
}

}  // namespace

TEST_F(CardGamePlay, AMissPairsAndAClearedBoard) {
    AppHarness app(1234);
    CardGameRun run(app);
    DialogMiniGame* game = run.Open(true);
    ASSERT_NE(game, nullptr);
    SceneGame* level = run.Level();
    const int match = level->GetScoreValue(DialogMiniGame::SCORE_MATCH, false);
    const int win = level->GetScoreValue(DialogMiniGame::SCORE_WIN, false);
    ASSERT_GT(match, 0);
    const int tries = game->GetTriesLeft();
    ASSERT_GE(tries, 2);

    // A miss: both cards turn back and a try is gone.
    ASSERT_TRUE(run.TurnTwo(game, false));
    EXPECT_EQ(game->GetTriesLeft(), tries - 1);
    EXPECT_EQ(Heard(app, "SOUND_MINIGAME_MATCH_FAIL"), 1);
    EXPECT_TRUE(game->FlippedNoCards());

    // Two cards up, and a third click while they are: nothing more turns.
    int a = 0;
    int b = 0;
    CardGameRun::FindTwo(game, true, a, b);
    const int funds = level->GetFunds();
    run.Click(game, a);
    run.Click(game, b);
    int c = 0;
    for (c = 0; c == a || c == b; ++c) {
    }
    run.Click(game, c);
    // The clicks reach the game with the next frame.
    app.Step(1);
    EXPECT_EQ(game->GetNumCardsFlipped(), 2);
    EXPECT_EQ(Heard(app, "SOUND_MINIGAME_FLIP_CARD"), 4);
    ASSERT_GE(app.StepUntil([&] { return game->IsWaitingForCard(); }, 600), 0);
    EXPECT_EQ(level->GetFunds(), funds + match);
    // The pair's cards are gone; clicks where they were turn nothing.
    run.Click(game, a);
    run.Click(game, b);
    app.Step(1);
    EXPECT_EQ(game->GetNumCardsFlipped(), 0);
    EXPECT_EQ(Heard(app, "SOUND_MINIGAME_FLIP_CARD"), 4);

    // Every other pair, then the win at once with the board cleared.
    int pairs = 1;
    while (game->GetGameState() == DialogMiniGame::GAME_PLAYING) {
        ASSERT_TRUE(run.TurnTwo(game, true));
        ++pairs;
    }
    EXPECT_EQ(pairs, game->GetColumns() * game->GetRows() / 2);
    EXPECT_EQ(game->GetGameState(), DialogMiniGame::GAME_FINISHED);
    EXPECT_EQ(level->GetFunds(), funds + pairs * match + win);
    EXPECT_EQ(Heard(app, "SOUND_MINIGAME_BOARD_CLEARED"), 1);
    ASSERT_NE(game->GetMessageLabel(), nullptr);
    EXPECT_EQ(game->GetMessageLabel()->GetText(),
              Text("TEXT_MINIGAME_YOUWIN") + "\n" + Earned(pairs * match + win));

    // It closes itself; the day's results are stored and the level goes on.
    ASSERT_TRUE(run.StepUntilState(SceneGame::STATE_WIN_LOSS));
    EXPECT_FALSE(level->IsActiveDialog("DIALOG_MINIGAME_1"));
    ASSERT_TRUE(level->ExceededGoal());
    EXPECT_EQ(DelvorPlayer::GetCurrent()->GetMoneyTotal(1, 1), level->GetFunds());
}

// Out of tries after a pair: lost, not blanked; every card left turns face
// up before the message goes, and the pair's money is still counted.
TEST_F(CardGamePlay, ALossAfterAPair) {
    AppHarness app(1234);
    CardGameRun run(app);
    DialogMiniGame* game = run.Open();
    ASSERT_NE(game, nullptr);
    SceneGame* level = run.Level();
    const int match = level->GetScoreValue(DialogMiniGame::SCORE_MATCH, false);
    ASSERT_TRUE(run.TurnTwo(game, true));
    while (game->GetGameState() == DialogMiniGame::GAME_PLAYING)
        ASSERT_TRUE(run.TurnTwo(game, false));
    EXPECT_EQ(game->GetGameState(), DialogMiniGame::GAME_LOST);
    EXPECT_EQ(game->GetTriesLeft(), 0);
    EXPECT_EQ(Heard(app, "SOUND_MINIGAME_GAME_OVER"), 1);
    EXPECT_EQ(Heard(app, "SOUND_MINIGAME_NO_MATCHES"), 0);
    ASSERT_NE(game->GetMessageLabel(), nullptr);
    EXPECT_EQ(game->GetMessageLabel()->GetText(),
              Text("TEXT_MINIGAME_YOULOSE") + "\n" + Earned(match));
    ASSERT_GE(app.StepUntil([&] { return game->GetGameState() == DialogMiniGame::GAME_FINISHED; }, 600), 0);
    EXPECT_TRUE(AllFacesUp(game));
    // Still shown while the message waits.
    EXPECT_TRUE(level->IsActiveDialog("DIALOG_MINIGAME_1"));
    ASSERT_TRUE(run.StepUntilState(SceneGame::STATE_WIN_LOSS));
    EXPECT_FALSE(level->IsActiveDialog("DIALOG_MINIGAME_1"));
}
