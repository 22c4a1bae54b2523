// A lost day played again through the real game: the day runs out with
// nothing done on the site, the card game is played, and the end dialog's
// Try Again is clicked with the mouse, once, twice, or on and on through the
// fades that follow. The globe shows, then the site as the crew walks in;
// until the day's opening dialog is up its clock stands and its site does
// nothing of its own, and the dialog comes within a bound.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/math/Point_t.h"
#include "engine/sprite/Dialog.h"
#include "engine/sprite/Sprite.h"
#include "source/dialogs/DialogMiniGame.h"
#include "source/game/DelvorClock.h"
#include "source/game/DelvorHole.h"
#include "source/game/DelvorReqBalloon.h"
#include "source/game/DelvorWorker.h"
#include "source/game/Dovidi.h"
#include "source/game/Vuru.h"
#include "source/game/Vuvivedod.h"
#include "source/main/DelvorMain.h"
#include "source/scenes/LevelEffects.h"
#include "source/scenes/SceneGame.h"
#include "tests/engine/io/SaveFolder.h"
#include "tests/source/AppHarness.h"
#include "tests/source/DayEntry.h"
#include "tests/source/GameTestSupport.h"
#include "tests/source/NodeQueries.h"
#include "tests/source/ScriptedPlayer.h"

using gametest::AppHarness;
using gametest::ScriptedPlayer;

namespace {

// A whole day run out, its parade, card game and verdict; only stops a hang.
constexpr int kLostDayFrames = 40000;
// From the click to the opening dialog: two changes of scene, each of which
// may wait on the loader, the globe's pause and the crew's walk in.
constexpr int kOpeningFrames = 2 * AppHarness::SCENE_CHANGE_FRAMES + 3000;
// The crew's walk in, from the day entered to its opening dialog: about 3 s.
constexpr int kWalkInFrames = 600;
// The opening dialog comes in and takes input within this.
constexpr int kComeInFrames = 120;

struct Clicks {
    const char* what;
    int again;  // further clicks on the spot of Try Again; -1: until the dialog is up
    int every;  // frames between two clicks
};

const Clicks kClicks[] = {
    {"one click", 0, 0},
    {"a double click", 1, 3},
    {"clicks on through the fades", -1, 4},
};

struct LostDay {
    int country;
    int day;
    const Clicks* clicks;
};

// Each day with each way of clicking; under the sanitizers, which take many
// times as long to lose a whole day, each day with one of them.
std::vector<LostDay> LostDays() {
    std::vector<LostDay> days;
#ifdef DELVOR_SANITIZED
    days.push_back({3, 2, &kClicks[1]});
    days.push_back({6, 4, &kClicks[2]});
#else
    for (const auto& [country, day] : {std::pair{3, 2}, std::pair{6, 4}})
        for (const Clicks& clicks : kClicks)
            days.push_back({country, day, &clicks});
#endif
    return days;
}

class TryAgain : public ::testing::TestWithParam<LostDay> {
protected:
    void SetUp() override {
        if (savefolder::Fresh().empty())
            GTEST_SKIP() << "the save folder was fixed before this test could redirect it";
    }
    void TearDown() override { gametest::ResetPlayPosition(); }
};

void PrintTo(const LostDay& lost, std::ostream* out) {
    *out << "day " << lost.country << "-" << lost.day << ", " << lost.clicks->what;
}

std::string CaseName(const ::testing::TestParamInfo<LostDay>& info) {
    std::string name = "Day" + std::to_string(info.param.country) + "_" + std::to_string(info.param.day);
    for (const char* c = info.param.clicks->what; *c; ++c)
        if (std::isalpha(static_cast<unsigned char>(*c)))
            name += *c;
    return name;
}

// What a site does of its own accord, in words: its clock and funds, the
// scores and fines floating up, the requests shown, the villain, each
// worker's activity, request and need, and Vuru's and Dovidi's orders.
std::string SiteActivity(SceneGame* level) {
    const DelvorClock* clock = level->GetClock();
    std::string text = "clock " + std::to_string(clock ? clock->GetElapsedTime() : -1) +
                       (clock && clock->IsHourglassInUse() ? " under an hourglass" : "") + ", funds " +
                       std::to_string(level->GetFunds()) + ", scores shown " +
                       std::to_string(level->GetEffects()->GetScoreLabelCount());
    std::vector<DelvorReqBalloon*> balloons;
    gametest::CollectNodes(level, balloons);
    int requests = 0;
    for (const DelvorReqBalloon* balloon : balloons)
        requests += balloon->IsVisible() ? 1 : 0;
    text += ", requests shown " + std::to_string(requests);
    if (const Vuvivedod* villain = level->GetVillain())
        text += ", villain " + std::to_string(villain->GetVillainState()) + (villain->IsVisible() ? " in sight" : "");
    for (const auto& worker : level->GetWorkers())
        text += ", worker " + std::to_string(worker->GetActivity()) + "/" + std::to_string(worker->GetRequest()) +
                "/" + std::to_string(worker->GetNeedTimer());
    text += ", Vuru " + std::to_string(level->GetVuru()->GetVuruState()) + " with " +
            std::to_string(level->GetVuru()->GetStack().size()) + " orders, Dovidi " +
            std::to_string(level->GetDovidi()->GetBossActivity()) + " with " +
            std::to_string(level->GetDovidi()->GetStack().size()) + " orders";
    std::vector<DelvorHole*> holes;
    gametest::CollectNodes(level, holes);
    for (const DelvorHole* hole : holes)
        text += ", " + hole->GetName() + " " + std::to_string(hole->GetHoleState());
    return text;
}

// The day entered by a player who knows the game, opened, left to run out
// with nothing done on the site, its card game played: its end dialog takes
// input. Null when the game never got there.
SceneGame* LoseDay(AppHarness& game, int country, int day) {
    if (!gametest::ReachSelection(game))
        return nullptr;
    DelvorMain::m_nCurCountry = country;
    DelvorMain::m_nCurDay = day;
    SceneGame* level =
        gametest::EnterDayKnowingTheGame("LEVEL" + std::to_string(country) + "_" + std::to_string(day));
    if (!level)
        return nullptr;
    game.SetDrawing(false);
    ScriptedPlayer player(game, level);
    player.SetLeaveAtEnd(false);
    int wait = 0;
    const int frames = game.StepUntil(
        [&] {
            bool cards = false;
            for (const auto& dialog : level->GetActiveDialogs())
                cards = cards || ZQ2::DynamicCast<DialogMiniGame>(dialog.Get()) != nullptr;
            if (wait > 0)
                --wait;
            else if (player.AnswerDialogs() && !cards)
                wait = ScriptedPlayer::DIALOG_PAUSE;
            ZQ2::Dialog* end = level->GetDialog("DIALOG_STAGEEND");
            return end && level->IsActiveDialog(end) && end->IsInputListenerActive();
        },
        kLostDayFrames);
    return frames < 0 ? nullptr : level;
}

}  // namespace

TEST_P(TryAgain, TheDayOpensAfreshWithItsDialogBeforeItsClockOrSiteRuns) {
    const LostDay& c = GetParam();
    AppHarness game(1234);
    SceneGame* lost = LoseDay(game, c.country, c.day);
    ASSERT_NE(lost, nullptr) << "the day never came to its end dialog";
    ASSERT_FALSE(lost->ExceededGoal());
    const std::string name = lost->GetName();
    auto* tryAgain = ZQ2::DynamicCast<ZQ2::Sprite>(lost->GetDialog("DIALOG_STAGEEND")->GetComponent("BUTTON_TRYAGAIN"));
    ASSERT_NE(tryAgain, nullptr);
    const ZQ2::Point_t<float> at = tryAgain->ToGlobal(tryAgain->GetWidth() * 0.5f, tryAgain->GetHeight() * 0.5f);
    const std::string atLoss = SiteActivity(lost);
    game.ClickMiddle(*tryAgain);

    // The new day is known by the globe shown in between: it may stand
    // where the lost one stood in memory.
    bool globeShown = false;
    SceneGame* level = nullptr;
    std::string atEntry;
    int clicks = 0;
    int enteredAt = -1;
    for (int frame = 1;; ++frame) {
        ASSERT_LE(frame, kOpeningFrames) << "no opening dialog; the scene is " << game.CurrentSceneName();
        if (clicks != c.clicks->again && c.clicks->every > 0 && frame % c.clicks->every == 0) {
            game.Click(at.x, at.y);
            ++clicks;
        }
        game.Step(1);
        globeShown = globeShown || game.CurrentSceneName() == "SCENE_MAP";
        // The lost day, held by the fade that covers it, stands as it ended.
        if (!globeShown) {
            ASSERT_EQ(lost->GetGameState(), SceneGame::STATE_LEAVING);
            ASSERT_EQ(SiteActivity(lost), atLoss) << "the lost day acted, frame " << frame;
            continue;
        }
        SceneGame* shown = SceneGame::GetCurrentLevel();
        // Set up as the fade into it begins.
        if (!shown || shown->GetGameState() < SceneGame::STATE_SETUP)
            continue;
        if (!level) {
            level = shown;
            atEntry = SiteActivity(level);
            ASSERT_EQ(level->GetName(), name);
        }
        ASSERT_EQ(shown, level);
        if (enteredAt < 0 && game.CurrentScene() == level)
            enteredAt = frame;
        const bool dialogUp = level->IsActiveDialog("DIALOG_STAGESTART");
        SCOPED_TRACE("frame " + std::to_string(frame) + " after the click, day state " +
                     std::to_string(level->GetGameState()));
        ASSERT_EQ(level->GetClock()->GetElapsedTime(), 0) << "the clock ran";
        ASSERT_EQ(SiteActivity(level), atEntry) << "the site acted";
        if (dialogUp) {
            EXPECT_EQ(level->GetGameState(), SceneGame::STATE_START_DIALOG);
            break;
        }
        ASSERT_LE(level->GetGameState(), SceneGame::STATE_WORKERS_WALK_IN);
        ASSERT_TRUE(enteredAt < 0 || frame - enteredAt <= kWalkInFrames) << "no opening dialog after the crew's walk in";
    }
    ZQ2::Dialog* opening = level->GetDialog("DIALOG_STAGESTART");
    EXPECT_GE(game.StepUntil([&] { return opening->IsInputListenerActive(); }, kComeInFrames), 0)
        << "the opening dialog never came in";
    EXPECT_EQ(level->GetClock()->GetElapsedTime(), 0);
    EXPECT_EQ(SiteActivity(level), atEntry);
}

INSTANTIATE_TEST_SUITE_P(SiamAndPeru, TryAgain, ::testing::ValuesIn(LostDays()), CaseName);
