// The card minigame at the end of a day, on a headless level whose day ends
// at once: the deal and where it is kept, the preview, pairs turned by
// clicks, misses, the win and the loss, the clicks that must do nothing, and
// board data that breaks the board's rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Platform.h"
#include "engine/core/Random.h"
#include "engine/framework/MouseMessageData.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/ImageDataOpenGL.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/DataManager.h"
#include "engine/sprite/Label.h"
#include "engine/sprite/ResourceLookup.h"
#include "engine/sprite/Sprite.h"
#include "source/dialogs/DialogMiniGame.h"
#include "source/main/DelvorMain.h"
#include "source/main/DelvorPlayer.h"
#include "source/scenes/LevelEffects.h"
#include "source/scenes/SceneGame.h"
#include "tests/engine/io/SaveFolder.h"
#include "tests/source/MadePictures.h"
#include "tests/source/GameHarness.h"

using gametest::LevelHarness;
using gametest::SoundLog;
using gametest::Var;

namespace {

constexpr int kCell = DialogMiniGame::MAX_ROWS * DialogMiniGame::MAX_COLUMNS;
// Enough frames for any one sequence of the short timings below.
constexpr int kSequenceFrames = 200;

// Short timings, so that every sequence ends within a few dozen frames.
std::string MiniGameConstantsXml(int columns, int rows) {
    std::string xml;
    const std::pair<const char*, int> values[] = {
        {"MINIGAME_GREECE_NUM_CARDS_X", columns}, {"MINIGAME_GREECE_NUM_CARDS_Y", rows},
        {"MINIGAME_CARD_WIDTH", 68}, {"MINIGAME_CARD_HEIGHT", 68}, {"MINIGAME_CARD_DELTA_X", 15},
        {"MINIGAME_CARD_DELTA_Y", 15}, {"TIME_MINIGAME_BEFORE_PREVIEW_DELAY", 96},
        {"TIME_MINIGAME_CARD_FLIP_FRAMESPEED", 16}, {"TIME_MINIGAME_CARD_FLIP_DELAY", 160},
        {"TIME_MINIGAME_MATCH_REMOVE", 96}, {"TIME_MINIGAME_END_GAME_FADE", 96},
        {"TIME_MINIGAME_END_GAME_DELAY", 160}, {"TIME_MINIGAME_LOSE_GAME_PRE_FLIP_DELAY", 96},
        {"TIME_MINIGAME_LOSE_GAME_POST_FLIP_DELAY", 160}, {"SCORE_MINIGAME_MATCH", 10}, {"SCORE_MINIGAME_WIN", 50},
    };
    for (const auto& value : values)
        xml += "<Integer id=\"" + std::string(value.first) + "\" value=\"" + std::to_string(value.second) + "\"/>";
    return xml +
           "<String id=\"TEXT_MINIGAME_MISSES\" value=\"Tries: %d\"/>"
           "<String id=\"TEXT_MINIGAME_MONEYEARNED\" value=\"Earned %d\"/>"
           "<String id=\"TEXT_MINIGAME_YOUWIN\" value=\"Won\"/>"
           "<String id=\"TEXT_MINIGAME_YOULOSE\" value=\"Lost\"/>"
           "<String id=\"TEXT_MINIGAME_YOUBLANKED\" value=\"Blank\"/>";
}

const char* const kMiniGameDialogXml =
    "<Node id=\"dialogs\">"
    "<DialogMiniGame id=\"DIALOG_MINIGAME_1\" x=\"30\" y=\"20\" width=\"740\" height=\"560\">"
    "<Vector id=\"components\">"
    "<Label name=\"MISSES\" x=\"220\" y=\"500\" width=\"300\" height=\"26\"/>"
    "</Vector></DialogMiniGame></Node>";

// Every picture of the minigame, one of its own per name and of the real
// size: a card and its faces 68 square, the turning strip seven frames of
// 80 x 100, so that the hit tests see cards where they are drawn.
struct CardShapes {
    static std::string Key(const std::string& name, const std::string&) {
        return name.rfind("MINIGAME_", 0) == 0 ? name : std::string();
    }
    static ZQ2::Image* Make(const std::string& name) {
        const bool strip = name.find("_BACK_ANI_") != std::string::npos;
        const unsigned w = strip ? 80 : 68;
        const unsigned h = strip ? 100 : 68;
        const int frames = strip ? 7 : 1;
        return new ZQ2::Image(new ZQ2::ImageDataOpenGL(w * frames, h, w * frames, h, true), frames, frames);
    }
};
using CardPictures = gametest::MadePictures<CardShapes>;

std::vector<std::string> g_Log;
void CaptureLog(const std::string& line) { g_Log.push_back(line); }

bool Asked(const std::string& sound) {
    return std::find(SoundLog::asked.begin(), SoundLog::asked.end(), sound) != SoundLog::asked.end();
}

int CountAsked(const std::string& sound) {
    return static_cast<int>(std::count(SoundLog::asked.begin(), SoundLog::asked.end(), sound));
}

// A day of Greece that ends as soon as it starts, on to its card game.
class MiniGame : public ::testing::Test {
protected:
    void SetUp() override {
        if (savefolder::Fresh().empty())
            GTEST_SKIP() << "the save folder was fixed before this test could redirect it";
        g_Log.clear();
        ZQ2::Platform::SetOutputDebugStringCallback(&CaptureLog);
    }
    void TearDown() override {
        ZQ2::Platform::SetOutputDebugStringCallback(nullptr);
        m_pHarness.reset();
        gametest::ResetPlayPosition();
    }

    // The game opened and come in; null when the day never got there.
    DialogMiniGame* Open(int tries, int preview, int each, int columns = 4, int rows = 2, int goal = 0) {
        m_pHarness.reset();
        // The first day of Greece, which opens without the shop.
        DelvorMain::m_nCurCountry = 1;
        DelvorMain::m_nCurDay = 1;
        m_pHarness = std::make_unique<LevelHarness>(Var("points_win", goal) + Var("total_seconds", 1) +
                                                    Var("minigame_num_tries", tries) +
                                                    Var("minigame_preview_time", preview) +
                                                    Var("minigame_cards_of_each_type", each),
                                                    "LEVEL1_1", 1234, true, std::string(),
                                                    MiniGameConstantsXml(columns, rows));
        const std::string path = ::testing::TempDir() + "minigame.xml";
        std::ofstream(path) << "<?xml version=\"1.0\"?>\n<root>" << kMiniGameDialogXml << "</root>\n";
        ZQ2::DataManager::g_Instance->AddFile(path);
        ZQ2::DataManager::g_Instance->Reload();
        if (!m_pHarness->OpenDay() || m_pHarness->StepUntilState(SceneGame::STATE_MINIGAME, 2000) < 0)
            return nullptr;
        DialogMiniGame* game = Game();
        if (!game || !StepUntil([&] { return game->IsInputListenerActive(); }))
            return nullptr;
        return game;
    }
    // Opened with no preview, and ready for the first card.
    DialogMiniGame* OpenPlaying(int tries, int each, int columns = 4, int rows = 2, int goal = 0) {
        DialogMiniGame* game = Open(tries, 0, each, columns, rows, goal);
        return game && StepUntil([&] { return game->IsWaitingForCard(); }) ? game : nullptr;
    }

    SceneGame* Level() const { return m_pHarness->Level(); }
    DialogMiniGame* Game() const {
        return ZQ2::DynamicCast<DialogMiniGame>(Level()->GetDialog("DIALOG_MINIGAME_1"));
    }
    bool StepUntil(const std::function<bool()>& done, int maxFrames = kSequenceFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done())
                return true;
            m_pHarness->Step(1);
        }
        return done();
    }

    // A click in the middle of the card's cell.
    void Click(DialogMiniGame* game, int x, int y) {
        ZQ2::Sprite* back = game->GetCardBack(x, y);
        ASSERT_NE(back, nullptr);
        m_pHarness->World().ClickAt(back->GetScreenX() + 34.0f, back->GetScreenY() + 34.0f);
    }
    // Two cells of one picture (same is true) or of two pictures, among the
    // cards on the board.
    static bool FindTwo(DialogMiniGame* game, bool same, int& a, int& b) {
        std::vector<int> cards;
        for (int i = 0; i < game->GetColumns() * game->GetRows(); ++i)
            if (game->IsCardOnBoard(i % game->GetColumns(), i / game->GetColumns()))
                cards.push_back(i);
        for (int i : cards)
            for (int j : cards)
                if (i < j && (Value(game, i) == Value(game, j)) == same) {
                    a = i;
                    b = j;
                    return true;
                }
        return false;
    }
    static int Value(DialogMiniGame* game, int index) {
        return game->GetCardValue(index % game->GetColumns(), index / game->GetColumns());
    }
    void ClickIndex(DialogMiniGame* game, int index) { Click(game, index % game->GetColumns(), index / game->GetColumns()); }
    // Turns the two cards and waits until the pair's sequence is over.
    bool TurnPair(DialogMiniGame* game, int a, int b) {
        ClickIndex(game, a);
        ClickIndex(game, b);
        return StepUntil([&] { return game->GetNumCardsFlipped() == 0 && !game->IsAnimating(); });
    }
    std::string Shows(DialogMiniGame* game, int x, int y) {
        return CardPictures::NameOf(game->GetCardBack(x, y)->GetImage());
    }
    // Every card on the board shows its face, or (faces false) its plain back.
    ::testing::AssertionResult AllCards(DialogMiniGame* game, bool faces) {
        for (int y = 0; y < game->GetRows(); ++y) {
            for (int x = 0; x < game->GetColumns(); ++x) {
                if (!game->IsCardOnBoard(x, y))
                    continue;
                const std::string shows = Shows(game, x, y);
                ZQ2::Sprite* face = game->GetCardFace(x, y);
                const bool faceShown = face && face->IsVisible();
                if (faces ? (shows != "MINIGAME_GENERIC_FACE_BLANK" || !faceShown)
                          : (shows != "MINIGAME_CARD_BACK_GREECE" || faceShown))
                    return ::testing::AssertionFailure() << "card " << x << "," << y << " shows " << shows
                                                         << (faceShown ? " with" : " without") << " its face";
            }
        }
        return ::testing::AssertionSuccess();
    }

    std::unique_ptr<LevelHarness> m_pHarness;
    CardPictures m_Pictures;
};

// How many cards of each value a deal holds.
std::map<int, int> Counts(const int values[kCell]) {
    std::map<int, int> counts;
    for (int i = 0; i < kCell; ++i)
        if (values[i] != DialogMiniGame::NO_CARD)
            ++counts[values[i]];
    return counts;
}

}  // namespace

// 8 x 5 with four of each picture takes ten of the country's own pictures
// and no generic one; with two of each, all ten and ten of the eleven
// generic ones (the country's own generic card among them), one left out.
TEST(MiniGameDeal, TheCountrysPicturesComeFirstAndGenericOnesFillTheRest) {
    struct Case {
        int each;
        int own;
        int generic;
    };
    for (const Case& c : {Case{4, 10, 0}, Case{2, 10, 10}}) {
        for (const unsigned seed : {1u, 77u, 1234u}) {
            SCOPED_TRACE(testing::Message() << c.each << " of each, seed " << seed);
            ZQ2::Random::Instance()->SetSeed(seed);
            DialogMiniGame::BoardShape shape;
            shape.iCardsOfEach = c.each;
            int values[kCell];
            DialogMiniGame::Deal(shape, 3, values);
            const std::map<int, int> counts = Counts(values);
            int own = 0;
            int generic = 0;
            for (const auto& [value, count] : counts) {
                EXPECT_EQ(count, c.each) << value;
                const bool isOwn = value >= 100 && value <= 109;
                const bool isGeneric = (value >= 0 && value <= 9) || value == 53;
                EXPECT_TRUE(isOwn || isGeneric) << value;
                own += isOwn ? 1 : 0;
                generic += isGeneric ? 1 : 0;
            }
            EXPECT_EQ(own, c.own);
            EXPECT_EQ(generic, c.generic);
        }
    }
    // The same seed deals the same board.
    int first[kCell];
    int again[kCell];
    ZQ2::Random::Instance()->SetSeed(9);
    DialogMiniGame::Deal(DialogMiniGame::BoardShape(), 1, first);
    ZQ2::Random::Instance()->SetSeed(9);
    DialogMiniGame::Deal(DialogMiniGame::BoardShape(), 1, again);
    EXPECT_TRUE(std::equal(first, first + kCell, again));
}

TEST(MiniGameDeal, EveryValueNamesAPictureOfItsSection) {
    struct Case {
        int value;
        const char* name;
        const char* section;
    };
    for (const Case& c : {Case{100, "MINIGAME_PERU_FACE_1", "minigame_peru"},
                          Case{109, "MINIGAME_PERU_FACE_10", "minigame_peru"},
                          Case{0, "MINIGAME_GENERIC_FACE_1", "minigame"},
                          Case{9, "MINIGAME_GENERIC_FACE_10", "minigame"},
                          Case{56, "MINIGAME_GENERIC_FACE_57", "minigame"}}) {
        std::string name;
        std::string section;
        ASSERT_TRUE(DialogMiniGame::GetCardFaceImageName(c.value, 6, name, section)) << c.value;
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(section, c.section);
    }
    for (const int none : {-1, 10, 58, 99, 110}) {
        std::string name;
        std::string section;
        EXPECT_FALSE(DialogMiniGame::GetCardFaceImageName(none, 6, name, section)) << none;
    }
}

// Board numbers the fixed grid cannot hold fall back to the default 8 x 5
// board of four of each picture.
TEST(MiniGameDeal, BadBoardDataFallsBackToTheDefaults) {
    struct Case {
        const char* what;
        int columns;
        int rows;
        int each;
    };
    const Case cases[] = {
        {"no columns", 0, 4, 2},          {"negative columns", -3, 4, 2},  {"nine columns", 9, 4, 2},
        {"no rows", 6, 0, 2},             {"six rows", 6, 6, 2},           {"negative rows", 6, -1, 2},
        {"no cards of each", 6, 4, 0},    {"negative cards", 6, 4, -2},    {"odd cards of each", 6, 4, 3},
        {"cells no multiple", 3, 3, 2},   {"more pictures than 21", 8, 5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DialogMiniGame::BoardShape shape;
        shape.iColumns = c.columns;
        shape.iRows = c.rows;
        shape.iCardsOfEach = c.each;
        EXPECT_FALSE(shape.Check().empty());
    }
    DialogMiniGame::BoardShape good;
    good.iColumns = 3;
    good.iRows = 4;
    good.iCardsOfEach = 6;
    EXPECT_EQ(good.Check(), "");
}

// A board laid from bad data names the fault in one line of the log, and the
// default board is played as usual.
TEST_F(MiniGame, BadBoardDataIsNamedOnceAndTheDefaultBoardIsPlayed) {
    struct Case {
        const char* what;
        int columns;
        int rows;
        int each;
    };
    for (const Case& c : {Case{"nine columns", 9, 2, 2}, Case{"six rows", 4, 6, 2}, Case{"zero each", 4, 2, 0},
                          Case{"negative each", 4, 2, -4}, Case{"odd each", 4, 2, 3}}) {
        SCOPED_TRACE(c.what);
        g_Log.clear();
        DialogMiniGame* game = OpenPlaying(3, c.each, c.columns, c.rows);
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->GetColumns(), 8);
        EXPECT_EQ(game->GetRows(), 5);
        int values[kCell];
        for (int i = 0; i < kCell; ++i)
            values[i] = game->GetCardValue(i % 8, i / 8);
        for (const auto& [value, count] : Counts(values))
            EXPECT_EQ(count, 4) << value;
        EXPECT_EQ(std::count_if(g_Log.begin(), g_Log.end(),
                                [](const std::string& l) { return l.find("card minigame") != std::string::npos; }),
                  1);
        // The board is played as usual.
        int a = 0;
        int b = 0;
        ASSERT_TRUE(FindTwo(game, true, a, b));
        ASSERT_TRUE(TurnPair(game, a, b));
        EXPECT_FALSE(game->IsCardOnBoard(a % 8, a / 8));
    }
}

// The deal is the profile's card grid of the country, written anew at every
// opening, and kept through a save.
TEST_F(MiniGame, TheDealIsKeptInTheProfileAndSaved) {
    DialogMiniGame* game = Open(3, 0, 4, 8, 5);
    ASSERT_NE(game, nullptr);
    DelvorPlayer* player = m_pHarness->Player();
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(player->GetMiniGameCardValue(x, y, 1), game->GetCardValue(x, y)) << x << "," << y;
    player->SaveData(nullptr);
    ZQ2::SmartPtr<DelvorPlayer> again(new DelvorPlayer("Ann"));
    again->LoadData(nullptr);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(again->GetMiniGameCardValue(x, y, 1), game->GetCardValue(x, y)) << x << "," << y;
    // A smaller board leaves the rest of the grid without cards.
    game = Open(3, 0, 2, 4, 2);
    ASSERT_NE(game, nullptr);
    EXPECT_NE(m_pHarness->Player()->GetMiniGameCardValue(3, 1, 1), DialogMiniGame::NO_CARD);
    EXPECT_EQ(m_pHarness->Player()->GetMiniGameCardValue(4, 0, 1), DialogMiniGame::NO_CARD);
    EXPECT_EQ(m_pHarness->Player()->GetMiniGameCardValue(0, 2, 1), DialogMiniGame::NO_CARD);
}

// With a preview every face shows for the preview's time, then every card
// turns down and the game starts; clicks in between turn nothing. Without
// one the game starts as soon as the dialog has appeared, with no reveal.
TEST_F(MiniGame, ThePreviewShowsTheFacesForItsTimeOrNotAtAll) {
    DialogMiniGame* game = Open(3, 800, 2);
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(StepUntil([&] { return AllCards(game, true); }));
    EXPECT_EQ(game->GetGameState(), DialogMiniGame::GAME_PREVIEW);
    EXPECT_EQ(CountAsked("minigame/SOUND_MINIGAME_REVEAL_CARDS"), 2);
    Click(game, 0, 0);
    EXPECT_EQ(game->GetNumCardsFlipped(), 0);
    // The faces stay up for the preview's 800 ms (50 frames), less a frame.
    m_pHarness->Step(48);
    EXPECT_TRUE(AllCards(game, true));
    EXPECT_EQ(game->GetGameState(), DialogMiniGame::GAME_PREVIEW);
    ASSERT_TRUE(StepUntil([&] { return game->GetGameState() == DialogMiniGame::GAME_PLAYING; }));
    EXPECT_TRUE(AllCards(game, false));
    EXPECT_TRUE(game->IsWaitingForCard());

    game = Open(3, 0, 2);
    ASSERT_NE(game, nullptr);
    // The delay after the fade-in, and no more.
    ASSERT_TRUE(StepUntil([&] { return game->GetGameState() == DialogMiniGame::GAME_PLAYING; }, 8));
    EXPECT_TRUE(AllCards(game, false));
    EXPECT_FALSE(Asked("minigame/SOUND_MINIGAME_REVEAL_CARDS"));
}

// Without a preview no card has shown its face yet: still every face's
// picture is at hand before the board takes a click, so that none turns up
// blank while its picture loads.
TEST_F(MiniGame, EveryFacesPictureIsLoadedBeforeTheBoardTakesAClick) {
    DialogMiniGame* game = OpenPlaying(3, 2);
    ASSERT_NE(game, nullptr);
    int faces = 0;
    for (int y = 0; y < game->GetRows(); ++y) {
        for (int x = 0; x < game->GetColumns(); ++x) {
            std::string name;
            std::string section;
            if (!DialogMiniGame::GetCardFaceImageName(game->GetCardValue(x, y), 1, name, section))
                continue;
            EXPECT_TRUE(CardPictures::WasMade(name)) << name;
            ++faces;
        }
    }
    EXPECT_EQ(faces, game->GetColumns() * game->GetRows());
}

// A pair pays "SCORE_MINIGAME_MATCH" once both cards are up, the flip delay
// is over and the cards have shrunk away: above the second card.
TEST_F(MiniGame, AMatchIsPaidAtTheSecondCardWhenItLeavesTheBoard) {
    DialogMiniGame* game = OpenPlaying(3, 2);
    ASSERT_NE(game, nullptr);
    int a = 0;
    int b = 0;
    ASSERT_TRUE(FindTwo(game, true, a, b));
    const int funds = Level()->GetFunds();
    ClickIndex(game, a);
    EXPECT_EQ(CountAsked("minigame/SOUND_MINIGAME_FLIP_CARD"), 1);
    ClickIndex(game, b);
    EXPECT_EQ(game->GetNumCardsFlipped(), 2);
    // Both turn up; the match is known once the second is up, and waits out
    // the flip delay (10 frames); then the cards shrink away (6 frames) and
    // only then does the pair pay.
    ZQ2::Sprite* first = game->GetCardBack(a % 4, a / 4);
    ZQ2::Sprite* second = game->GetCardBack(b % 4, b / 4);
    ASSERT_TRUE(StepUntil([&] { return Asked("minigame/SOUND_MINIGAME_MATCH"); }));
    m_pHarness->Step(8);
    EXPECT_EQ(second->GetScaleX(), 1.0f);
    EXPECT_EQ(Level()->GetFunds(), funds);
    ASSERT_TRUE(StepUntil([&] { return second->GetScaleX() < 1.0f; }, 4));
    EXPECT_TRUE(second->IsVisible());
    EXPECT_EQ(Level()->GetFunds(), funds);
    ASSERT_TRUE(StepUntil([&] { return Level()->GetFunds() != funds; }, 8));
    EXPECT_EQ(Level()->GetFunds(), funds + 10);
    EXPECT_FALSE(second->IsVisible());
    EXPECT_FALSE(first->IsVisible());
    // The money rises beside the second card, over the cards.
    ASSERT_EQ(Level()->GetEffects()->GetScoreLabelCount(), 1);
    const ZQ2::Label* paid = Level()->GetEffects()->GetScoreLabel(0);
    EXPECT_EQ(paid->GetParent(), second->GetParent());
    auto distance = [&](const ZQ2::Sprite* card) {
        return std::hypot(paid->GetX() - card->GetX(), paid->GetY() - card->GetY());
    };
    EXPECT_LT(distance(second), distance(first));
    EXPECT_EQ(game->GetNumCardsFlipped(), 0);
    EXPECT_EQ(game->GetTriesLeft(), 3);
    EXPECT_EQ(game->CountFlippedCards(), 2);
}

// The money of a pair that ends in the top row rises inside the dialog's
// frame, not out over the site.
TEST_F(MiniGame, AMatchsMoneyStaysInsideTheDialog) {
    DialogMiniGame* game = OpenPlaying(3, 2, 4, 6);
    ASSERT_NE(game, nullptr);
    const int columns = game->GetColumns();
    // A pair with a card in the top row, turned second.
    int first = -1;
    int top = -1;
    for (int i = 0; i < columns && top < 0; ++i)
        for (int j = columns; j < columns * game->GetRows() && top < 0; ++j)
            if (Value(game, i) == Value(game, j)) {
                top = i;
                first = j;
            }
    ASSERT_GE(top, 0);
    const ZQ2::Sprite* second = game->GetCardBack(top, 0);
    const int funds = Level()->GetFunds();
    ClickIndex(game, first);
    ClickIndex(game, top);
    ASSERT_TRUE(StepUntil([&] { return Level()->GetFunds() != funds; }, 120));
    ASSERT_EQ(Level()->GetEffects()->GetScoreLabelCount(), 1);
    const ZQ2::Label* paid = Level()->GetEffects()->GetScoreLabel(0);
    ASSERT_EQ(paid->GetParent(), second->GetParent());
    for (int frame = 0; frame < 100 && Level()->GetEffects()->GetScoreLabelCount() == 1; ++frame) {
        EXPECT_GE(paid->GetY(), 16.0f);
        m_pHarness->Step(1);
    }
}

TEST_F(MiniGame, AMissCostsATryAndTurnsBothCardsBack) {
    DialogMiniGame* game = OpenPlaying(3, 2);
    ASSERT_NE(game, nullptr);
    int a = 0;
    int b = 0;
    ASSERT_TRUE(FindTwo(game, false, a, b));
    const int funds = Level()->GetFunds();
    ASSERT_TRUE(TurnPair(game, a, b));
    EXPECT_TRUE(Asked("minigame/SOUND_MINIGAME_MATCH_FAIL"));
    EXPECT_EQ(game->GetTriesLeft(), 2);
    EXPECT_EQ(game->GetMissesLabel()->GetText(), "Tries: 2");
    EXPECT_EQ(Level()->GetFunds(), funds);
    EXPECT_TRUE(AllCards(game, false));
    EXPECT_TRUE(game->FlippedNoCards());
    EXPECT_EQ(game->GetGameState(), DialogMiniGame::GAME_PLAYING);
}

// Clicks that turn nothing: on a card that left the board (its sprite stays
// behind, hidden and shrunk), on the card already turned, on a third card
// while two are turned, and beside the cards.
TEST_F(MiniGame, ClicksThatMustTurnNothing) {
    DialogMiniGame* game = OpenPlaying(3, 2);
    ASSERT_NE(game, nullptr);
    int a = 0;
    int b = 0;
    ASSERT_TRUE(FindTwo(game, true, a, b));
    ASSERT_TRUE(TurnPair(game, a, b));
    const int funds = Level()->GetFunds();
    ZQ2::MouseMessageData onRemoved(game->GetCardBack(a % 4, a / 4)->GetScreenX(),
                                    game->GetCardBack(a % 4, a / 4)->GetScreenY(), 0, false);
    EXPECT_FALSE(game->OnMouseLeftUp(onRemoved));
    ClickIndex(game, a);
    ClickIndex(game, b);
    EXPECT_EQ(game->GetNumCardsFlipped(), 0);
    m_pHarness->Step(kSequenceFrames);
    EXPECT_EQ(Level()->GetFunds(), funds);

    int c = 0;
    int d = 0;
    ASSERT_TRUE(FindTwo(game, false, c, d));
    ClickIndex(game, c);
    ClickIndex(game, c);
    EXPECT_EQ(game->GetNumCardsFlipped(), 1);
    ClickIndex(game, d);
    int e = 0;
    for (e = 0; e < 8 && (e == c || e == d || !game->IsCardOnBoard(e % 4, e / 4)); ++e) {
    }
    ASSERT_LT(e, 8);
    ClickIndex(game, e);
    int first = 0;
    int second = 0;
    game->GetCardsFlipped(first, second);
    EXPECT_EQ(first, c);
    EXPECT_EQ(second, d);
    EXPECT_EQ(CountAsked("minigame/SOUND_MINIGAME_FLIP_CARD"), 4);
    ZQ2::MouseMessageData beside(game->GetScreenX() + 2.0f, game->GetScreenY() + 2.0f, 0, false);
    EXPECT_FALSE(game->OnMouseLeftUp(beside));
}

// Clearing the board pays the win at once and shows it with the money the
// game made; the dialog then closes itself, the day's results are kept and
// the level goes on to its win or loss.
TEST_F(MiniGame, AClearedBoardPaysTheWinAndTheCloseMovesTheLevelOn) {
    DialogMiniGame* game = OpenPlaying(3, 2, 2, 2, 30);
    ASSERT_NE(game, nullptr);
    const int funds = Level()->GetFunds();
    int a = 0;
    int b = 0;
    ASSERT_TRUE(FindTwo(game, true, a, b));
    ASSERT_TRUE(TurnPair(game, a, b));
    ASSERT_TRUE(FindTwo(game, true, a, b));
    ClickIndex(game, a);
    ClickIndex(game, b);
    ASSERT_TRUE(StepUntil([&] { return game->GetGameState() == DialogMiniGame::GAME_FINISHED; }));
    EXPECT_TRUE(game->IsPuzzleComplete());
    EXPECT_EQ(Level()->GetFunds(), funds + 10 + 10 + 50);
    ASSERT_NE(game->GetMessageLabel(), nullptr);
    EXPECT_EQ(game->GetMessageLabel()->GetText(), "Won\nEarned 70");
    EXPECT_TRUE(Asked("minigame/SOUND_MINIGAME_BOARD_CLEARED"));
    ASSERT_TRUE(StepUntil([&] { return Level()->GetGameState() >= SceneGame::STATE_WIN_LOSS; }));
    EXPECT_FALSE(Level()->IsActiveDialog("DIALOG_MINIGAME_1"));
    EXPECT_TRUE(Asked("scenegame/SOUND_UI_RESUME"));
    EXPECT_EQ(m_pHarness->Player()->GetMoneyTotal(1, 1), Level()->GetFunds());
}

// Out of tries: blanked when no pair was found, else lost; each with its
// message and sound, every card left turned face up before the message
// goes, the money of the pairs found still counted. Fewer than one try in
// the data still leaves one, and its miss ends the game.
TEST_F(MiniGame, ALossWithOrWithoutAPairShowsEveryCardLeft) {
    struct Case {
        const char* what;
        int tries;
        bool pairFirst;
        const char* message;
        const char* sound;
    };
    for (const Case& c : {Case{"blanked", 1, false, "Blank\nEarned 0", "minigame/SOUND_MINIGAME_NO_MATCHES"},
                          Case{"lost after a pair", 1, true, "Lost\nEarned 10", "minigame/SOUND_MINIGAME_GAME_OVER"},
                          Case{"no tries in the data", 0, false, "Blank\nEarned 0", "minigame/SOUND_MINIGAME_NO_MATCHES"},
                          Case{"negative tries", -2, true, "Lost\nEarned 10", "minigame/SOUND_MINIGAME_GAME_OVER"}}) {
        SCOPED_TRACE(c.what);
        DialogMiniGame* game = OpenPlaying(c.tries, 2);
        ASSERT_NE(game, nullptr);
        int a = 0;
        int b = 0;
        if (c.pairFirst) {
            ASSERT_TRUE(FindTwo(game, true, a, b));
            ASSERT_TRUE(TurnPair(game, a, b));
        }
        ASSERT_TRUE(FindTwo(game, false, a, b));
        ClickIndex(game, a);
        ClickIndex(game, b);
        ASSERT_TRUE(StepUntil([&] { return game->GetGameState() == DialogMiniGame::GAME_LOST; }));
        EXPECT_EQ(game->GetMissesLabel()->GetText(), "Tries: 0");
        ASSERT_NE(game->GetMessageLabel(), nullptr);
        EXPECT_EQ(game->GetMessageLabel()->GetText(), c.message);
        EXPECT_TRUE(Asked(c.sound));
        ASSERT_TRUE(StepUntil([&] { return game->GetGameState() == DialogMiniGame::GAME_FINISHED; }));
        EXPECT_TRUE(AllCards(game, true));
        EXPECT_EQ(game->GetNumCardsFlipped(), 0);
        ASSERT_TRUE(StepUntil([&] { return Level()->GetGameState() >= SceneGame::STATE_WIN_LOSS; }));
    }
}

// The pointer shows a hand over a card that can be turned, and the arrow
// while cards turn; between pairs the hand comes back.
TEST_F(MiniGame, PointerFeedbackComesBackBetweenPairs) {
    DialogMiniGame* game = OpenPlaying(3, 2);
    ASSERT_NE(game, nullptr);
    ZQ2::Sprite* card = game->GetCardBack(0, 0);
    const ZQ2::MouseMessageData over(card->GetScreenX() + 34.0f, card->GetScreenY() + 34.0f, 0, false);
    const ZQ2::MouseMessageData beside(game->GetScreenX() + 2.0f, game->GetScreenY() + 2.0f, 0, false);
    EXPECT_TRUE(game->OnMouseMoved(over));
    EXPECT_EQ(Level()->GetCursorType(), ZQ2::CURSOR_HAND_POINT);
    EXPECT_TRUE(game->OnMouseMoved(beside));
    EXPECT_EQ(Level()->GetCursorType(), ZQ2::CURSOR_ARROW);
    int a = 0;
    int b = 0;
    ASSERT_TRUE(FindTwo(game, false, a, b));
    ClickIndex(game, a);
    EXPECT_FALSE(game->OnMouseMoved(over));
    EXPECT_EQ(Level()->GetCursorType(), ZQ2::CURSOR_ARROW);
    ASSERT_TRUE(StepUntil([&] { return game->IsWaitingForCard(); }));
    ClickIndex(game, b);
    ASSERT_TRUE(StepUntil([&] { return game->IsWaitingForCard(); }));
    const int c = a == 0 || b == 0 ? 5 : 0;
    ZQ2::Sprite* other = game->GetCardBack(c % 4, c / 4);
    EXPECT_TRUE(game->OnMouseMoved(
        ZQ2::MouseMessageData(other->GetScreenX() + 34.0f, other->GetScreenY() + 34.0f, 0, false)));
    EXPECT_EQ(Level()->GetCursorType(), ZQ2::CURSOR_HAND_POINT);
}
