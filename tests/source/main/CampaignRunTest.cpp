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
#include <vector>

#include "engine/io/BasicProperties.h"
#include "engine/io/PlayerManager.h"
#include "source/main/DelvorMain.h"
#include "source/main/DelvorPlayer.h"
#include "source/scenes/DVUpgradeHandler.h"
#include "source/scenes/SceneStory.h"
#include "source/scenes/SceneTrophy.h"
#include "source/scenes/StoryPage.h"
#include "source/scenes/StoryText.h"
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
        EXPECT_EQ(m_pRun->BooksBroken(), 0) << m_pRun->FirstBooksBreak();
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

// Peru's last day won, its closing vignette, the ancient map made whole and
// the vignette it leads to, the globe and Atlantis's first day: read page by
// page, every page on the way shows once, Atlantis's opening among them.
TEST_F(CampaignRunTest, FromPerusLastDayToAtlantisEveryStoryPageShowsOnce) {
    ZQ2::PlayerManager* players = ZQ2::PlayerManager::g_Instance;
    players->AddPlayer(new DelvorPlayer("Ann"));
    players->ChangePlayer("Ann");
    DVUpgradeHandler::UseCurrentPlayer();
    DelvorPlayer* player = DelvorPlayer::GetCurrent();
    ASSERT_NE(player, nullptr);
    gametest::SeenEveryTutorial(player);
    // Every day before Peru's last won, every vignette before its closing seen.
    for (int country = 1; country <= 6; ++country)
        for (int day = 1; day <= DelvorMain::GetMaxDayForCountry(country); ++day)
            player->SetMoneyTotal(country, day, country == 6 && day == 10 ? 0 : 1000);
    for (int vignette = 0; vignette < 12; ++vignette)
        player->SetSeenVignette(vignette, true);

    struct Shown {
        std::string story;
        int page;
        std::string text;
    };
    std::vector<Shown> shown;
    m_pRun->OnFrame([&] {
        auto* story = ZQ2::DynamicCast<SceneStory>(m_pGame->CurrentScene());
        if (!story)
            return;
        const int page = story->GetCurrentPage();
        if (!shown.empty() && shown.back().story == story->GetName() && shown.back().page == page)
            return;
        auto* sheet = ZQ2::DynamicCast<StoryPage>(story->GetComponent("SCENE_PAGE_" + std::to_string(page)));
        auto* text = sheet ? ZQ2::DynamicCast<StoryText>(sheet->GetChild("TEXT", true)) : nullptr;
        if (sheet && sheet->IsVisible())
            shown.push_back({story->GetName(), page, text ? text->GetFullText() : std::string()});
    });
    m_pRun->ReadStories(true);
    ASSERT_TRUE(m_pRun->StartDay(6, 10));
    ASSERT_TRUE(m_pRun->PlayUntil([&] { return m_pGame->CurrentSceneName() == "LEVEL7_1"; }, 400000))
        << m_pRun->Describe();

    std::string seen;
    for (const Shown& page : shown)
        seen += "\n  " + page.story + " " + std::to_string(page.page) + ": " + page.text;
    SCOPED_TRACE("pages shown:" + seen);
    // Each story read from its first page to its last, each page once.
    std::vector<std::string> stories;
    for (size_t i = 0; i < shown.size(); ++i) {
        const bool first = i == 0 || shown[i - 1].story != shown[i].story;
        if (first)
            stories.push_back(shown[i].story);
        EXPECT_EQ(shown[i].page, first ? 1 : shown[i - 1].page + 1) << shown[i].story;
        EXPECT_FALSE(shown[i].text.empty()) << shown[i].story << " " << shown[i].page;
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(shown[j].text, shown[i].text) << "shown twice";
    }
    EXPECT_EQ(stories, (std::vector<std::string>{"STORY6_10", "STORY7_1A"}));
    // Atlantis's opening, every page of it, is among them.
    for (int page = 1; ZQ2::BasicProperties::HasString("TEXT_STORY7_1_" + std::to_string(page)); ++page) {
        const std::string text = ZQ2::BasicProperties::GetString("TEXT_STORY7_1_" + std::to_string(page));
        int times = 0;
        for (const Shown& each : shown)
            times += each.text == text ? 1 : 0;
        EXPECT_EQ(times, 1) << "Atlantis's opening, page " << page << ": " << text;
    }
    EXPECT_TRUE(player->HasSeenVignette(12));
    EXPECT_TRUE(player->HasSeenVignette(13));
}
