// The card minigame of Greece as the real game draws it after the first day
// (Mesa through SDL's offscreen driver): a board in play, a pair gone and a
// card turned up, compared with a committed reference picture; and its
// texts, the tries left and the end message, read against what is drawn
// behind them. DELVOR_UPDATE_REFERENCE=1 writes the reference anew.
#include <gtest/gtest.h>

#include "engine/sprite/Label.h"
#include "source/dialogs/DialogMiniGame.h"
#include "tests/source/CardGameRun.h"
#include "tests/source/RealDayFixture.h"

using gametest::CardGameRun;

namespace {

using MiniGamePictures = realday::Fixture<>;

}  // namespace

TEST_F(MiniGamePictures, ABoardOfGreeceInPlay) {
    CardGameRun run(*m_pGame);
    DialogMiniGame* game = run.Open();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->GetColumns(), 6);
    EXPECT_EQ(game->GetRows(), 4);
    ASSERT_TRUE(run.TurnTwo(game, true));
    ASSERT_EQ(game->CountFlippedCards(), 2);
    int a = 0;
    int b = 0;
    CardGameRun::FindTwo(game, false, a, b);
    run.Click(game, b);
    ASSERT_GE(m_pGame->StepUntil([&] { return game->IsWaitingForCard(); }, 600), 0);
    // The money of the pair has floated away.
    m_pGame->Step(90);
    ExpectPicture("minigame-board-greece.png");
    ExpectStandOut({game->GetMissesLabel()});
}

// The end message, fully faded in, reads over the cards turned face up.
TEST_F(MiniGamePictures, TheEndMessageReadsOverTheCards) {
    CardGameRun run(*m_pGame);
    DialogMiniGame* game = run.Open();
    ASSERT_NE(game, nullptr);
    while (game->GetGameState() == DialogMiniGame::GAME_PLAYING)
        ASSERT_TRUE(run.TurnTwo(game, false));
    ASSERT_GE(m_pGame->StepUntil([&] { return game->GetGameState() == DialogMiniGame::GAME_FINISHED; }, 600), 0);
    m_pGame->Step(20);
    ASSERT_NE(game->GetMessageLabel(), nullptr);
    EXPECT_EQ(game->GetMessageLabel()->GetAlpha(), 255);
    ExpectPicture("minigame-lost-greece.png");
    ExpectStandOut({game->GetMessageLabel()});
}
