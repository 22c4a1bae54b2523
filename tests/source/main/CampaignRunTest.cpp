// The game played through by the scripted player from the main menu of a
// fresh install: a new player named at the menu, the vignettes, the map, the
// days (a lost day played again), the shops, the card games, the villain
// bonked, the ancient map's pieces and, after the last vignette, the trophy
// room. In the end the profile shows every day beaten and every trophy its
// finds earned, and no day left more live nodes or loaded resources behind
// than the days like it. The sanitized builds, many times slower, play the
// first two countries only.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <utility>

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

#ifdef DELVOR_SANITIZED
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// Frames enough for sixty days, a fifth of them played twice, and the
// stories between; a game that stands still stops the run long before.
constexpr int kCampaignFrames = 4000000;

class CampaignRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (savefolder::Fresh().empty())
            GTEST_SKIP() << "the save folder was fixed before this test could redirect it";
        m_pGame = std::make_unique<AppHarness>(2024);
        m_pRun = std::make_unique<CampaignRun>(*m_pGame, 2024);
        ASSERT_TRUE(m_pRun->ReachMenu());
        m_pRun->OnDayEnd([this](const DayPlay& play) { Record(play); });
        m_pRun->OnMapReady([this] {
            if (m_sLastDay.empty())
                return;
            m_Leftovers.Count(m_iLastCountry, DelvorMain::m_nCurCountry, m_sLastDay);
            m_sLastDay.clear();
        });
    }
    void TearDown() override {
        m_pRun.reset();
        m_pGame.reset();
        gametest::ResetPlayPosition();
    }

    void Record(const DayPlay& play) {
        if (play.bWon)
            m_Won.insert({play.iCountry, play.iDay});
        m_iLosses += play.bWon ? 0 : 1;
        const gametest::ScriptedPlayer* player = m_pRun->Player();
        if (player->m_iPurchases > 0)
            m_Bought.insert({play.iCountry, play.iDay});
        m_iTutorialNos += player->m_iTutorialNos;
        m_iDaysWithCards += player->Cards().Turns() > 0 ? 1 : 0;
        m_iBonks += static_cast<int>(
            std::count(m_pGame->Sounds().begin(), m_pGame->Sounds().end(), "delvor/SOUND_VUVIVEDOD_BONK"));
        m_pGame->ForgetSounds();
        m_sLastDay = std::to_string(play.iCountry) + "-" + std::to_string(play.iDay);
        m_iLastCountry = play.iCountry;
        std::printf("day %s: %d of %d%s\n", m_sLastDay.c_str(), play.iFunds, play.iGoal, play.bWon ? "" : ", lost");
    }

    // Every day of the first `countries` won, in the run and in the profile,
    // with everything a day holds played, and nothing left behind.
    void ExpectCountriesPlayed(int countries) {
        DelvorPlayer* player = DelvorPlayer::GetCurrent();
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->GetName(), "Ann");
        size_t days = 0;
        for (int country = 1; country <= countries; ++country) {
            for (int day = 1; day <= DelvorMain::GetMaxDayForCountry(country); ++day) {
                ++days;
                EXPECT_EQ(m_Won.count({country, day}), 1u) << country << "-" << day;
                DelvorMain::m_nCurCountry = country;
                DelvorMain::m_nCurDay = day;
                EXPECT_EQ(m_Bought.count({country, day}), DelvorMain::IsUpgradeShopLevel() ? 1u : 0u)
                    << "the shop of " << country << "-" << day;
            }
        }
        EXPECT_EQ(m_Won.size(), days);
        for (const DayPlay& play : m_pRun->Days()) {
            if (!play.bWon)
                continue;
            EXPECT_GE(player->GetMoneyTotal(play.iCountry, play.iDay), play.iGoal)
                << play.iCountry << "-" << play.iDay;
        }
        EXPECT_LT(m_iLosses * 2, static_cast<int>(days)) << "lost days are played again, but not this often";
        EXPECT_EQ(m_iTutorialNos, 1);
        EXPECT_TRUE(player->HasShownTutorialQuestion());
        EXPECT_FALSE(player->IsDoTutorial());
        EXPECT_EQ(m_iDaysWithCards, static_cast<int>(m_pRun->Days().size()));
        EXPECT_TRUE(m_Leftovers.Grown().empty()) << m_Leftovers.Grown().front();
    }

    std::unique_ptr<AppHarness> m_pGame;
    std::unique_ptr<CampaignRun> m_pRun;
    std::set<std::pair<int, int>> m_Won;
    std::set<std::pair<int, int>> m_Bought;
    int m_iLosses = 0;
    int m_iTutorialNos = 0;
    int m_iDaysWithCards = 0;
    int m_iBonks = 0;
    gametest::DayLeftovers m_Leftovers;
    std::string m_sLastDay;
    int m_iLastCountry = 0;
};

}  // namespace

TEST_F(CampaignRunTest, GreeceAndEgyptArePlayedThroughToTheMapOfSiam) {
    ASSERT_TRUE(m_pRun->PlayUntil(
        [&] { return m_pGame->CurrentSceneName() == "SCENE_MAP" && DelvorMain::m_nCurCountry == 3; }, kCampaignFrames))
        << m_pRun->Describe();
    ExpectCountriesPlayed(2);
    for (int vignette = 0; vignette < 5; ++vignette)
        EXPECT_TRUE(DelvorPlayer::GetCurrent()->HasSeenVignette(vignette)) << vignette;
}

TEST_F(CampaignRunTest, ANewPlayerPlaysTheWholeGameToTheTrophyRoom) {
    if (kSanitized)
        GTEST_SKIP() << "the sanitized builds play Greece and Egypt only";
    ASSERT_TRUE(m_pRun->PlayToTheEnd(kCampaignFrames)) << m_pRun->Describe();
    ExpectCountriesPlayed(DelvorMain::COUNTRY_COUNT);
    DelvorPlayer* player = DelvorPlayer::GetCurrent();
    EXPECT_TRUE(player->HasBeatenGame());
    for (int vignette = 0; vignette < DelvorPlayer::VIGNETTE_COUNT; ++vignette)
        EXPECT_TRUE(player->HasSeenVignette(vignette)) << vignette;
    EXPECT_GT(m_iBonks, 0);

    // The trophy room shows every trophy the finds earned, and the last.
    auto* room = ZQ2::DynamicCast<SceneTrophy>(m_pGame->CurrentScene());
    ASSERT_NE(room, nullptr);
    const int highest = SceneTrophy::GetHighestTrophyForNumArtifacts(player->GetTotalArtifactsFound());
    EXPECT_GT(highest, 0);
    EXPECT_EQ(player->GetLastTrophy(), highest);
    EXPECT_TRUE(player->HasSeenFinalTrophy());
    for (int n = 1; n <= SceneTrophy::TROPHY_COUNT; ++n)
        EXPECT_EQ(room->HasAcquiredTrophy(n), n <= highest || n == SceneTrophy::FINAL_TROPHY) << n;
}
