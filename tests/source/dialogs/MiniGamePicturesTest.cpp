// The card minigame of Greece as the real game draws it after the first day
// (Mesa through SDL's offscreen driver): a board in play, a pair gone and a
// card turned up, compared with a committed reference picture; and its
// texts, the tries left and the end message, read against what is drawn
// behind them. DELVOR_UPDATE_REFERENCE=1 writes the reference anew.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/framework/GameWindow.h"
#include "engine/math/Region_t.h"
#include "engine/sprite/Label.h"
#include "source/dialogs/DialogMiniGame.h"
#include "source/scenes/SceneGame.h"
#include "tests/ReferenceImage.h"
#include "tests/engine/io/SaveFolder.h"
#include "tests/source/AppHarness.h"
#include "tests/source/CardGameRun.h"
#include "tests/source/GameTestSupport.h"
#include "tests/source/dialogs/TextContrast.h"

using gametest::AppHarness;
using gametest::CardGameRun;

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

class MiniGamePictures : public ::testing::Test {
protected:
    void SetUp() override {
        if (savefolder::Fresh().empty())
            GTEST_SKIP() << "the save folder was fixed before this test could redirect it";
        m_pGame = std::make_unique<AppHarness>(1234);
    }
    void TearDown() override {
        m_pGame.reset();
        gametest::ResetPlayPosition();
    }

    std::vector<uint32_t> Picture() {
        ZQ2::GameWindow* window = ZQ2::GameWindow::g_Instance;
        EXPECT_TRUE(window && !window->IsFullscreen() && window->GetWidth() == kWidth && window->GetHeight() == kHeight)
            << "the window: " << (window ? window->GetWidth() : 0) << " x " << (window ? window->GetHeight() : 0)
            << (window && window->IsFullscreen() ? ", full screen" : "");
        m_pGame->SetDrawing(true);
        m_pGame->Step(1);
        return reference_image::ReadBack(kWidth, kHeight);
    }

    // The label stands out at least 4.5 to 1 from every colour drawn behind
    // its box, itself hidden.
    void ExpectStandsOut(ZQ2::Label* label) {
        ASSERT_NE(label, nullptr);
        ASSERT_FALSE(label->GetText().empty());
        const ZQ2::Region_t<float> box = label->CalculateBoundingBox(false, true, nullptr);
        label->SetVisible(false);
        const std::vector<uint32_t> behind = Picture();
        label->SetVisible(true);
        const std::set<uint32_t> backdrop = text_contrast::ColoursIn(behind, kWidth, kHeight, box);
        const std::set<uint32_t> ink = text_contrast::InkColours(label->GetFont());
        ASSERT_FALSE(backdrop.empty());
        ASSERT_FALSE(ink.empty());
        const text_contrast::Worst worst = text_contrast::WorstContrast(ink, backdrop);
        EXPECT_GE(worst.ratio, 4.5) << reference_image::Hex(worst.ink) << " on " << reference_image::Hex(worst.backdrop);
    }

    std::unique_ptr<AppHarness> m_pGame;
};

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
    reference_image::ExpectMatchesReference(reference_image::TestDataPath("game/minigame-board-greece.png"), kWidth,
                                            kHeight, Picture());
    ExpectStandsOut(game->GetMissesLabel());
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
    reference_image::ExpectMatchesReference(reference_image::TestDataPath("game/minigame-lost-greece.png"), kWidth,
                                            kHeight, Picture());
    ExpectStandsOut(game->GetMessageLabel());
}
