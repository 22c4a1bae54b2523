// Days of the real game played by a player who clicks quickly and not always
// sensibly, on through the whistle, then served by the scripted player: each
// reaches its card game, and none needs an order given twice; the site's
// books hold on every frame, every click's order is carried out or refused
// aloud, and the clock runs out in time. The first day is played with the
// lessons too, each note read for a while and then answered, clicked away
// or left for something else.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "source/game/DelvorClock.h"
#include "source/game/DelvorItem.h"
#include "source/game/Dovidi.h"
#include "source/game/Vuru.h"
#include "source/scenes/SceneGame.h"
#include "tests/engine/io/SaveFolder.h"
#include "tests/source/AppHarness.h"
#include "tests/source/DayEntry.h"
#include "tests/source/GameTestSupport.h"
#include "tests/source/NodeQueries.h"
#include "tests/source/RandomDay.h"
#include "tests/source/ScriptedPlayer.h"

using gametest::AppHarness;
using gametest::ScriptedPlayer;

namespace {

struct DayAndSeed {
    int iCountry;
    int iDay;
    unsigned iSeed;
    bool bLessons = false;
};

class RandomPlay : public ::testing::TestWithParam<DayAndSeed> {
protected:
    void SetUp() override {
        if (savefolder::Fresh().empty())
            GTEST_SKIP() << "the save folder was fixed before this test could redirect it";
    }
    void TearDown() override { gametest::ResetPlayPosition(); }
};

std::string DayName(const ::testing::TestParamInfo<DayAndSeed>& info) {
    return "Day" + std::to_string(info.param.iCountry) + "_" + std::to_string(info.param.iDay) +
           (info.param.bLessons ? "Lessons" : "") + "Seed" + std::to_string(info.param.iSeed);
}

}  // namespace

// After the whistle Vuru waits for a tool while Dovidi stands at home with
// that tool on her list, an order nothing will carry out: the scripted
// player does not wait on it for ever but gives it again, and counts it.
TEST_F(RandomPlay, TheScriptedPlayerGivesAgainAnOrderDovidiDropped) {
    AppHarness game(5);
    SceneGame* level = gametest::EnterFirstDay(game);
    ASSERT_NE(level, nullptr);
    ASSERT_GE(game.StepUntil([&] { return level->GetGameState() == SceneGame::STATE_START_DIALOG; }, 3000), 0);
    level->OnStartStageDialogClosed();
    game.SetDrawing(false);
    Vuru* vuru = level->GetVuru();
    Dovidi* dovidi = level->GetDovidi();
    int frame = 0;
    ScriptedPlayer player(game, level);
    ASSERT_GE(game.StepUntil([&] {
        if (vuru->GetVuruState() == Vuru::VURU_WAITING_FOR_TOOLS)
            return true;
        if (++frame % ScriptedPlayer::SITE_EVERY == 0)
            player.PlaySite();
        return false;
    }, 60000), 0) << "Vuru never asked for a tool";
    DelvorClock* clock = level->GetClock();
    clock->SubtractTime(clock->GetElapsedTime() - clock->GetTotalTime());
    const auto idle = [&] {
        return dovidi->IsInHomePosition() && dovidi->GetStack().empty() && dovidi->GetNumItems() == 0 &&
               dovidi->GetBossActivity() == DelvorBoss::ACTIVITY_NONE;
    };
    ASSERT_GE(game.StepUntil(idle, 3000), 0) << "Dovidi never came home empty-handed";
    ASSERT_EQ(vuru->GetVuruState(), Vuru::VURU_WAITING_FOR_TOOLS);
    std::vector<DelvorItem*> items;
    gametest::CollectNodes(level, items);
    std::string wanted;
    DelvorItem::GetNameFromType(vuru->GetRequest(0) == Vuru::REQUEST_SIFTER  ? DelvorItem::TYPE_SIFTER
                                : vuru->GetRequest(0) == Vuru::REQUEST_BRUSH ? DelvorItem::TYPE_BRUSH
                                                                             : DelvorItem::TYPE_BOTTLE,
                                wanted);
    for (DelvorItem* item : items)
        if (item->GetName() == wanted && item->IsOnTable())
            dovidi->AddToStack(item);
    ASSERT_EQ(dovidi->GetNumItemsInStack(), 1);

    ScriptedPlayer helper(game, level);
    frame = 0;
    EXPECT_GE(game.StepUntil([&] {
        if (++frame % ScriptedPlayer::SITE_EVERY == 0)
            helper.PlaySite();
        return level->GetGameState() > SceneGame::STATE_WINDING_DOWN;
    }, 120000 / AppHarness::FRAME_MS), 0) << "the day stands in state " << level->GetGameState();
    EXPECT_GE(helper.m_iOrdersGivenTwice, 1);
}

TEST_P(RandomPlay, TheDayReachesItsCardGameWithEveryOrderCarriedOut) {
    const DayAndSeed& param = GetParam();
    gametest::AppHarness game(param.iSeed);
    gametest::RandomDay day(game, param.iSeed);
    day.Play(param.iCountry, param.iDay, param.bLessons);
    EXPECT_TRUE(day.Clean()) << day.Report();
}

// The first day and an early or a late day of each country, three
// seeds each, and the first day with the lessons; under the sanitizers a
// few of them.
namespace {

std::vector<DayAndSeed> Cases() {
#ifdef DELVOR_SANITIZED
    return {{1, 1, 1}, {5, 7, 2}, {1, 1, 1, true}};
#else
    std::vector<DayAndSeed> cases;
    for (const auto& [country, day] : {std::pair{1, 1}, {1, 3}, {2, 2}, {3, 5}, {4, 3}, {5, 7}, {6, 10}, {7, 10}})
        for (unsigned seed : {1u, 2u, 3u})
            cases.push_back({country, day, seed});
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u})
        cases.push_back({1, 1, seed, true});
    // Clicks judged right at the whistle: an item of a kind Dovidi holds,
    // clicked while the day winds down (click 210), and a drop let go in
    // the frame the clock runs out (click 224).
    cases.push_back({1, 1, 58});
    cases.push_back({3, 8, 54});
    // A click on a hole's balloon drawn over the villain, while he cannot be
    // bonked (click 121): the hole's order, not swallowed by him.
    cases.push_back({5, 6, 71});
    // Orders judged by what they do, in the moments where that is easy to
    // get wrong: the release that chooses a digger going on to the one
    // walking behind him (click 97), and Dovidi setting off from home in the
    // frame she threw her tool away; a choice taken by a digger walking by in
    // front (click 121); a click on a worker drawn over the villain, which he
    // takes (click 73); a hole's order given in the frame of the whistle
    // (click 292); after the whistle, a meal dropped for a canteen of a kind
    // she held (click 250).
    cases.push_back({1, 2, 3});
    cases.push_back({3, 1, 2});
    cases.push_back({7, 6, 2});
    cases.push_back({7, 3, 31});
    cases.push_back({4, 7, 8});
    // The lessons: the bin clicked as Dovidi comes home empty-handed (click
    // 150), and a slow reader whose lessons hold the clock three times as
    // long as the day lasts.
    cases.push_back({1, 1, 114, true});
    cases.push_back({1, 1, 647, true});
    return cases;
#endif
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Days, RandomPlay, ::testing::ValuesIn(Cases()), DayName);
