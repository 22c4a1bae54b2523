// The money labels that float up from where a score was won, as the real
// game draws them (Mesa through SDL's offscreen driver): scores won
// together keep apart all the way up, each reads at 4.5 to 1 over what lies
// behind it while it rises, and among the cards of the card game a score
// stays inside the game's frame, in a dialog of any height; a cleared
// board's money rises inside its result box, clear of its words.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/graphics/Font.h"
#include "engine/math/Region_t.h"
#include "engine/sprite/Dialog.h"
#include "engine/sprite/Label.h"
#include "source/dialogs/DialogMiniGame.h"
#include "source/game/DelvorWorker.h"
#include "source/game/Dovidi.h"
#include "source/scenes/LevelEffects.h"
#include "source/scenes/SceneGame.h"
#include "tests/source/CardGameRun.h"
#include "tests/source/RealDayFixture.h"

namespace {

using Box = ZQ2::Region_t<float>;

// The text of a floating score as its font draws it: centred on the
// label's x, one line from its top.
Box Drawn(ZQ2::Label* label) {
    const ZQ2::Font* font = label->GetFont();
    const float width = font->GetStringWidth(label->GetText(), 0.0f, ZQ2::FONTWIDTH_BOX, 0, -1);
    return Box(label->GetX() - width / 2.0f, label->GetY(), label->GetX() + width / 2.0f,
               label->GetY() + font->GetLineHeight());
}

// The same on the screen, wherever the label is linked.
Box OnScreen(ZQ2::Label* label) {
    const Box drawn = Drawn(label);
    const float dx = label->GetScreenX() - label->GetX();
    const float dy = label->GetScreenY() - label->GetY();
    return Box(drawn.minX + dx, drawn.minY + dy, drawn.maxX + dx, drawn.maxY + dy);
}

bool Overlap(const Box& a, const Box& b) {
    return a.minX < b.maxX && b.minX < a.maxX && a.minY < b.maxY && b.minY < a.maxY;
}

// The money and the reason beneath it, 25 pixels lower, are one score.
bool OneScore(const ZQ2::Label* money, const ZQ2::Label* reason) {
    return reason->GetX() == money->GetX() && std::abs(reason->GetY() - money->GetY() - 25.0f) < 0.5f;
}

std::vector<ZQ2::Label*> Scores(SceneGame* level) {
    std::vector<ZQ2::Label*> labels;
    for (int i = 0; i < level->GetEffects()->GetScoreLabelCount(); ++i)
        labels.push_back(level->GetEffects()->GetScoreLabel(i));
    return labels;
}

// a over b, both RGB, a drawn with alpha (0 to 1).
uint32_t Over(uint32_t a, uint32_t b, double alpha) {
    uint32_t rgb = 0;
    for (int shift : {16, 8, 0}) {
        const double c = alpha * ((a >> shift) & 0xFFu) + (1.0 - alpha) * ((b >> shift) & 0xFFu);
        rgb |= static_cast<uint32_t>(c + 0.5) << shift;
    }
    return rgb;
}

// Scores won together at one moment of the first day.
struct Burst {
    const char* name;
    std::function<void(SceneGame*)> win;
};

DelvorWorker* Worker(SceneGame* level, int i) { return level->GetWorkers()[static_cast<size_t>(i)].Get(); }

const Burst kBursts[] = {
    {"TwoFindsIntoTheCrate",
     [](SceneGame* level) {
         level->AddPointsByType(11, false, nullptr, 0);
         level->AddPointsByType(12, false, nullptr, 1);
         level->AddPointsByType(13, false, nullptr, 0);
     }},
    {"TheCarriersDeliveries",
     [](SceneGame* level) {
         level->AddPointsByType(4, true);
         level->AddPointsByType(5, true);
         level->AddPointsByType(9, false);
         level->AddPointsByType(10, false);
     }},
    {"AWorkersPenaltyAndMatch",
     [](SceneGame* level) {
         level->AddPointsByType(0, true, Worker(level, 0));
         level->AddPointsByType(1, false, Worker(level, 0));
     }},
    {"TwoWorkersSideBySideHighOnTheSite",
     [](SceneGame* level) {
         Worker(level, 0)->SetLocation(60.0f, 180.0f);
         Worker(level, 1)->SetLocation(90.0f, 190.0f);
         level->AddPointsByType(0, true, Worker(level, 0));
         level->AddPointsByType(0, true, Worker(level, 1));
         level->AddPointsByType(1, false, Worker(level, 1));
     }},
};

class FloatingScores : public realday::Fixture<::testing::TestWithParam<Burst>> {
protected:
    SceneGame* StartFirstDay() {
        if (!ReachSelection())
            return nullptr;
        SceneGame* level = EnterDay("LEVEL1_1");
        return BeginDay(level, Until::DialogGone) && level->GetWorkers().size() >= 2 ? level : nullptr;
    }
};

}  // namespace

TEST_P(FloatingScores, ScoresWonTogetherKeepApartAllTheWayUp) {
    SceneGame* level = StartFirstDay();
    ASSERT_NE(level, nullptr);
    GetParam().win(level);
    const int count = level->GetEffects()->GetScoreLabelCount();
    ASSERT_GE(count, 2);
    for (int frame = 0; level->GetEffects()->GetScoreLabelCount() == count; ++frame) {
        const std::vector<ZQ2::Label*> labels = Scores(level);
        for (size_t i = 0; i < labels.size(); ++i) {
            for (size_t j = i + 1; j < labels.size(); ++j) {
                if (labels[i]->GetParent() != labels[j]->GetParent() || OneScore(labels[i], labels[j]))
                    continue;
                EXPECT_FALSE(Overlap(Drawn(labels[i]), Drawn(labels[j])))
                    << "frame " << frame << ": \"" << labels[i]->GetText() << "\" and \""
                    << labels[j]->GetText() << "\"";
            }
        }
        if (HasFailure())
            return;
        m_pGame->Step(1);
    }
}

// Each label's face over its own dark ring, both drawn at the label's alpha
// over every colour behind its text, late in its climb.
TEST_P(FloatingScores, EachScoreReadsOverWhatLiesBehindItWhileItRises) {
    SceneGame* level = StartFirstDay();
    ASSERT_NE(level, nullptr);
    GetParam().win(level);
    m_pGame->Step(58);
    const std::vector<ZQ2::Label*> labels = Scores(level);
    ASSERT_FALSE(labels.empty());
    for (ZQ2::Label* label : labels)
        label->SetVisible(false);
    const std::vector<uint32_t> behind = Picture();
    for (ZQ2::Label* label : labels) {
        label->SetVisible(true);
        SCOPED_TRACE(std::string(label->GetText()));
        const std::set<uint32_t> backdrop = text_contrast::ColoursIn(behind, realday::kWidth, realday::kHeight,
                                                                     Drawn(label));
        const std::set<uint32_t> face = text_contrast::LayerColours(label->GetFont(), 0);
        const std::set<uint32_t> ring = text_contrast::LayerColours(label->GetFont(), 1);
        ASSERT_FALSE(backdrop.empty());
        ASSERT_FALSE(face.empty());
        ASSERT_FALSE(ring.empty());
        const double alpha = static_cast<double>(label->GetAlpha()) / 255.0;
        text_contrast::Worst worst;
        for (uint32_t ground : backdrop) {
            for (uint32_t dark : ring) {
                const uint32_t under = Over(dark, ground, alpha);
                for (uint32_t letter : face) {
                    const double ratio = text_contrast::Contrast(Over(letter, under, alpha), under);
                    if (ratio < worst.ratio)
                        worst = {ratio, letter, ground};
                }
            }
        }
        EXPECT_GE(worst.ratio, 4.5) << reference_image::Hex(worst.ink) << " over " << reference_image::Hex(worst.backdrop)
                                    << " at alpha " << label->GetAlpha();
    }
}

INSTANTIATE_TEST_SUITE_P(Bursts, FloatingScores, ::testing::ValuesIn(kBursts),
                         [](const ::testing::TestParamInfo<Burst>& info) { return info.param.name; });

namespace {

class CardGameScores : public realday::Fixture<> {};

}  // namespace

// A match in a corner of the board pays beside the card, inside the
// dialog's frame and clear of the game's own words.
TEST_F(CardGameScores, AMatchPaysInsideTheGamesFrameClearOfItsWords) {
    gametest::CardGameRun run(*m_pGame);
    DialogMiniGame* game = run.Open();
    ASSERT_NE(game, nullptr);
    SceneGame* level = run.Level();
    const float frame = 24.0f;
    for (int row : {0, game->GetRows() - 1}) {
        for (int column : {0, game->GetColumns() - 1}) {
            SCOPED_TRACE("card " + std::to_string(column) + ", " + std::to_string(row));
            ZQ2::Sprite* card = game->GetCardBack(column, row);
            level->AddPointsByType(17, false, card, -1);
            const std::vector<ZQ2::Label*> labels = Scores(level);
            ASSERT_FALSE(labels.empty());
            const Box box = Drawn(labels.back());
            EXPECT_GE(box.minX, frame);
            EXPECT_LE(box.maxX, game->GetWidth() - frame);
            EXPECT_GE(box.minY, frame);
            EXPECT_LE(box.maxY, game->GetHeight() - frame);
            for (ZQ2::GameNode* node = card->GetParent()->GetFirstChild(); node; node = node->GetNextSibling()) {
                auto* words = ZQ2::DynamicCast<ZQ2::Label>(node);
                if (!words || !words->IsVisible() || std::find(labels.begin(), labels.end(), words) != labels.end())
                    continue;
                EXPECT_FALSE(Overlap(box, words->CalculateBoundingBox(false, true, card->GetParent())))
                    << std::string(words->GetText());
            }
        }
    }
}

// Two scores won at one card keep apart in a dialog of any height, even one
// whose span below its heading no int holds.
TEST_F(CardGameScores, TwoScoresAtOneCardKeepApartInADialogOfAnyHeight) {
    gametest::CardGameRun run(*m_pGame);
    DialogMiniGame* game = run.Open();
    ASSERT_NE(game, nullptr);
    SceneGame* level = run.Level();
    ZQ2::Sprite* card = game->GetCardBack(0, game->GetRows() - 1);
    for (const float height : {game->GetHeight(), 3000000000.0f}) {
        SCOPED_TRACE(height);
        ASSERT_GE(m_pGame->StepUntil([&] { return level->GetEffects()->GetScoreLabelCount() == 0; }, 600), 0);
        game->SetHeight(height);
        level->AddPointsByType(17, false, card, -1);
        level->AddPointsByType(17, false, card, -1);
        const std::vector<ZQ2::Label*> labels = Scores(level);
        ASSERT_EQ(labels.size(), 2u);
        EXPECT_FALSE(Overlap(Drawn(labels[0]), Drawn(labels[1])));
    }
}

// The board cleared, whatever the deal: the last pair's money and the win's
// rise inside the result box and clear of its words all the way up.
TEST_F(CardGameScores, TheLastPairAndTheWinRiseInsideTheResultBoxClearOfItsWords) {
    for (const unsigned seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // One game at a time: the last one goes before the next starts.
        m_pGame.reset();
        m_pGame = std::make_unique<gametest::AppHarness>(seed);
        gametest::CardGameRun run(*m_pGame);
        DialogMiniGame* game = run.Open();
        ASSERT_NE(game, nullptr);
        SceneGame* level = run.Level();
        while (game->CountFlippedCards() + 2 < game->GetColumns() * game->GetRows())
            ASSERT_TRUE(run.TurnTwo(game, true));
        ASSERT_GE(m_pGame->StepUntil([&] { return level->GetEffects()->GetScoreLabelCount() == 0; }, 600), 0);
        ASSERT_TRUE(run.TurnTwo(game, true));
        ASSERT_EQ(game->GetGameState(), DialogMiniGame::GAME_FINISHED);
        ASSERT_EQ(level->GetEffects()->GetScoreLabelCount(), 2);
        ZQ2::Label* words = game->GetMessageLabel();
        ASSERT_NE(words, nullptr);
        words->Update();
        const Box text = words->CalculateBoundingBox(false, true, nullptr);
        const Box box = game->GetMessagePanel()->CalculateBoundingBox(false, true, nullptr);
        for (int frame = 0; level->GetEffects()->GetScoreLabelCount() == 2; ++frame) {
            for (ZQ2::Label* label : Scores(level)) {
                const Box score = OnScreen(label);
                EXPECT_FALSE(Overlap(score, text)) << "frame " << frame << ": " << std::string(label->GetText());
                EXPECT_TRUE(score.minX >= box.minX && score.maxX <= box.maxX && score.minY >= box.minY &&
                            score.maxY <= box.maxY)
                    << "frame " << frame << ": " << std::string(label->GetText()) << " at " << score.minX << ","
                    << score.minY << " to " << score.maxX << "," << score.maxY;
            }
            if (HasFailure())
                return;
            m_pGame->Step(1);
        }
    }
}
