// The whole game played through by the scripted player from the main menu
// of a fresh install: a new player named at the menu, the vignettes, the
// map, all sixty days (a lost day played again), the shops, the card games,
// the villain bonked, the ancient map's pieces and the trophy room after the
// last vignette. In the end the profile shows every day beaten and every
// trophy its finds earned, and no day left more live nodes or loaded
// resources behind than the days before it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>

#include "source/main/DelvorMain.h"
#include "source/main/DelvorPlayer.h"
#include "source/scenes/SceneTrophy.h"
#include "tests/engine/io/SaveFolder.h"
#include "tests/source/AppHarness.h"
#include "tests/source/CampaignRun.h"
#include "tests/source/DayLeftovers.h"
#include "tests/source/GameTestSupport.h"

using gametest::AppHarness;
using gametest::CampaignRun;
using gametest::DayPlay;

namespace {

// Frames enough for sixty days, a fifth of them played twice, and the
// stories between; a game that stands still stops the run long before.
constexpr int kCampaignFrames = 4000000;

class CampaignRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (savefolder::Fresh().empty())
            GTEST_SKIP() << "the save folder was fixed before this test could redirect it";
    }
    void TearDown() override { gametest::ResetPlayPosition(); }
};

}  // namespace

TEST_F(CampaignRunTest, ANewPlayerPlaysTheWholeGameToTheTrophyRoom) {
    AppHarness game(2024);
    CampaignRun run(game, 2024);
    ASSERT_TRUE(run.ReachMenu());

    std::set<std::pair<int, int>> won;
    std::set<std::pair<int, int>> bought;
    int losses = 0;
    int tutorialNos = 0;
    int daysWithCards = 0;
    int bonks = 0;
    gametest::DayLeftovers leftovers;
    std::string lastDay;
    int lastCountry = 0;
    run.OnDayEnd([&](const DayPlay& play) {
        if (play.bWon)
            won.insert({play.iCountry, play.iDay});
        losses += play.bWon ? 0 : 1;
        const gametest::ScriptedPlayer* player = run.Player();
        if (player->m_iPurchases > 0)
            bought.insert({play.iCountry, play.iDay});
        tutorialNos += player->m_iTutorialNos;
        daysWithCards += player->Cards().Turns() > 0 ? 1 : 0;
        bonks += static_cast<int>(
            std::count(game.Sounds().begin(), game.Sounds().end(), "delvor/SOUND_VUVIVEDOD_BONK"));
        game.ForgetSounds();
        lastDay = std::to_string(play.iCountry) + "-" + std::to_string(play.iDay);
        lastCountry = play.iCountry;
        std::printf("day %s: %d of %d%s\n", lastDay.c_str(), play.iFunds, play.iGoal, play.bWon ? "" : ", lost");
    });
    run.OnMapReady([&] {
        if (lastDay.empty())
            return;
        leftovers.Count(lastCountry, DelvorMain::m_nCurCountry, lastDay);
        lastDay.clear();
    });

    ASSERT_TRUE(run.PlayToTheEnd(kCampaignFrames)) << run.Describe();

    // Every day beaten, in the run and in the profile.
    DelvorPlayer* player = DelvorPlayer::GetCurrent();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->GetName(), "Ann");
    EXPECT_EQ(won.size(), 60u);
    for (const DayPlay& play : run.Days()) {
        if (!play.bWon)
            continue;
        EXPECT_GE(player->GetMoneyTotal(play.iCountry, play.iDay), play.iGoal) << play.iCountry << "-" << play.iDay;
    }
    EXPECT_TRUE(player->HasBeatenGame());
    EXPECT_LT(losses, 30) << "lost days are played again, but not this often";
    for (int vignette = 0; vignette < DelvorPlayer::VIGNETTE_COUNT; ++vignette)
        EXPECT_TRUE(player->HasSeenVignette(vignette)) << vignette;

    // Everything a day holds took place.
    EXPECT_EQ(tutorialNos, 1);
    EXPECT_TRUE(player->HasShownTutorialQuestion());
    EXPECT_FALSE(player->IsDoTutorial());
    for (int country = 1; country <= DelvorMain::COUNTRY_COUNT; ++country) {
        for (int day = 1; day <= DelvorMain::GetMaxDayForCountry(country); ++day) {
            DelvorMain::m_nCurCountry = country;
            DelvorMain::m_nCurDay = day;
            EXPECT_EQ(bought.count({country, day}), DelvorMain::IsUpgradeShopLevel() ? 1u : 0u)
                << "the shop of " << country << "-" << day;
        }
    }
    EXPECT_EQ(daysWithCards, static_cast<int>(run.Days().size()));
    EXPECT_GT(bonks, 0);

    // The trophy room shows every trophy the finds earned, and the last.
    auto* room = ZQ2::DynamicCast<SceneTrophy>(game.CurrentScene());
    ASSERT_NE(room, nullptr);
    const int highest = SceneTrophy::GetHighestTrophyForNumArtifacts(player->GetTotalArtifactsFound());
    EXPECT_GT(highest, 0);
    EXPECT_EQ(player->GetLastTrophy(), highest);
    EXPECT_TRUE(player->HasSeenFinalTrophy());
    for (int n = 1; n <= SceneTrophy::TROPHY_COUNT; ++n)
        EXPECT_EQ(room->HasAcquiredTrophy(n), n <= highest || n == SceneTrophy::FINAL_TROPHY) << n;

    EXPECT_TRUE(leftovers.Grown().empty()) << leftovers.Grown().front();
}
