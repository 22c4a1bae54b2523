// A whole day of the first dig in Greece played by a scripted player
// through the real game: clicks and drags at the objects' positions, read
// from the scene, with fixed frames and a seeded random source.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/framework/MouseMessageData.h"
#include "engine/io/PlayerManager.h"
#include "engine/resource/ResourceManager.h"
#include "engine/sprite/GameNode.h"
#include "source/game/DelvorDigger.h"
#include "source/game/DelvorHole.h"
#include "source/game/DelvorItem.h"
#include "source/game/DelvorPicker.h"
#include "source/game/Dovidi.h"
#include "source/game/Vuru.h"
#include "source/game/Vuvivedod.h"
#include "source/main/DelvorPlayer.h"
#include "source/scenes/SceneGame.h"
#include "tests/engine/io/SaveFolder.h"
#include "tests/source/AppHarness.h"
#include "tests/source/DayEntry.h"
#include "tests/source/game/HoleMarks.h"
#include "tests/source/game/VillainDay.h"
#include "tests/source/GameTestSupport.h"
#include "tests/source/ScriptedPlayer.h"

using gametest::AppHarness;
using gametest::ScriptedPlayer;

namespace {

class DayRun : public ::testing::Test {
protected:
    void SetUp() override {
        if (savefolder::Fresh().empty())
            GTEST_SKIP() << "the save folder was fixed before this test could redirect it";
    }
};

}  // namespace

// Plays the day from its start dialog to its end; the number of frames, or
// -1 when the day did not end within its time and a margin for the walks home.
int PlayDay(AppHarness& game, SceneGame* level, ScriptedPlayer& player, const std::function<void()>& watch = {}) {
    if (game.StepUntil([&] { return level->GetGameState() == SceneGame::STATE_START_DIALOG; }, 3000) < 0)
        return -1;
    level->OnStartStageDialogClosed();
    game.SetDrawing(false);
    const int dayFrames = level->GetVariables().iTotalSeconds * 1000 / AppHarness::FRAME_MS;
    int frame = 0;
    return game.StepUntil(
        [&] {
            if (++frame % 8 == 0)
                player.PlaySite();
            if (watch)
                watch();
            return level->GetGameState() >= SceneGame::STATE_MINIGAME;
        },
        dayFrames + 2000);
}

// Watches the day for its end of stage and whether the whole site was home
// by then: every worker in its place, Vuru idle and Dovidi at home. A parade
// with no time to take ends within the frame that starts it, so the first
// frame at or past the end of the stage is the one looked at.
struct EndStageWatch {
    explicit EndStageWatch(SceneGame* level) : m_pLevel(level) {}
    void operator()() {
        if (m_bSeen || m_pLevel->GetGameState() < SceneGame::STATE_END_STAGE)
            return;
        m_bSeen = true;
        m_bEveryoneHome = m_pLevel->GetVuru()->GetVuruState() == Vuru::VURU_IDLE &&
                          m_pLevel->GetVuru()->GetState() != DelvorCharacter::STATE_WALKING &&
                          m_pLevel->GetDovidi()->IsInHomePosition();
        for (const auto& worker : m_pLevel->GetWorkers())
            m_bEveryoneHome = m_bEveryoneHome && worker->IsCharacterInWaitingArea() &&
                              worker->GetState() != DelvorCharacter::STATE_WALKING;
    }
    SceneGame* m_pLevel;
    bool m_bSeen = false;
    bool m_bEveryoneHome = false;
};

// The scripted player's plain rules do not win every day: on some seeds a
// meal left in Dovidi's hands keeps Vuru's tools away for the rest of the day.
// This seed is one on which the whole site's work takes place.
TEST_F(DayRun, TheScriptedPlayerWinsTheFirstDay) {
    AppHarness game(3);
    SceneGame* level = gametest::EnterFirstDay(game);
    ASSERT_NE(level, nullptr);
    ScriptedPlayer player(game, level);
    bool toolWork = false;
    EndStageWatch endStage(level);
    // The marks on the holes Vuru and Dovidi are sent to, by picture, and
    // the first frame on which one covered its hole's balloon or meter.
    std::map<ZQ2::Image*, int> marks;
    std::string clashes;
    const int frames = PlayDay(game, level, player, [&] {
        toolWork = toolWork || level->GetVuru()->GetVuruState() == Vuru::VURU_USING_TOOL;
        endStage();
        for (const auto& mark : level->GetClickHandler().GetMarks())
            ++marks[mark->GetImage()];
        if (clashes.empty())
            clashes = holemarks::Clashes(level);
    });
    ASSERT_GT(frames, 0);
    EXPECT_GE(level->GetFunds(), level->GetVariables().iPointsWin);
    EXPECT_TRUE(endStage.m_bSeen);
    EXPECT_TRUE(endStage.m_bEveryoneHome);
    // Every part of the site's work took place.
    auto played = [&](const char* sound) {
        return std::count(game.Sounds().begin(), game.Sounds().end(), std::string("delvor/") + sound);
    };
    EXPECT_GT(played("SOUND_VURU_SURVEYS"), 0);
    EXPECT_GT(player.m_iDrags, 0);
    EXPECT_GT(player.m_iFeeds, 0);
    EXPECT_GT(player.m_aiDeliveries[0], 0);
    EXPECT_GT(player.m_aiDeliveries[1], 0);
    EXPECT_TRUE(toolWork);
    EXPECT_GT(played("SOUND_VURU_PHOTOGRAPHS"), 0);
    EXPECT_GT(played("SOUND_ARTIFACT_FLIES_TO_CRATE"), 0);
    // The orders were heard, and the holes they went to marked.
    EXPECT_GT(played("SOUND_INGAME_CLICK"), 0);
    EXPECT_EQ(marks.count(nullptr), 0u) << "a mark without a picture";
    ZQ2::ResourceManager* resources = ZQ2::ResourceManager::g_Instance;
    EXPECT_GT(marks[resources->FindImage("OBJ_CHECKMARK_VURU", "delvor")], 0);
    EXPECT_GT(marks[resources->FindImage("OBJ_CHECKMARK_DOVIDI", "delvor")], 0);
    EXPECT_EQ(clashes, "");
}

// The first day with the villain switched on in its data, as a day of a
// later country would have him: he comes out to steal artifacts and to
// hypnotise, the scripted player bonks him and cures with medicine.
SceneGame* EnterVillainDay(AppHarness& game) {
    if (!gametest::ReachSelection(game))
        return nullptr;
    const villainday::Levers levers = {
        {"vuvivedod_chance_steal_item", 0},   {"vuvivedod_chance_steal_artifact", 3},
        {"vuvivedod_chance_hypnotize", 3},    {"vuvivedod_chance_mass_hypnotize", 1},
        {"vuvivedod_initial_wait_min", 5000}, {"vuvivedod_idle_wait_min", 9000},
        {"vuvivedod_num_clicks_to_bonk", 2},  {"vuvivedod_max_bonks", 3},
    };
    if (!villainday::SwitchOn("LEVEL1_1", levers))
        return nullptr;
    return gametest::EnterDayKnowingTheGame("LEVEL1_1");
}

TEST_F(DayRun, TheScriptedPlayerBonksTheVillainAndStillWins) {
    AppHarness game(4321);
    SceneGame* level = EnterVillainDay(game);
    ASSERT_NE(level, nullptr);
    ScriptedPlayer player(game, level);
    int deeds = 0;
    const int frames = PlayDay(game, level, player, [&] {
        if (Vuvivedod* villain = level->GetVillain())
            deeds = villain->GetDeedsToday();
    });
    Vuvivedod* villain = level->GetVillain();
    ASSERT_NE(villain, nullptr);
    ASSERT_GT(frames, 0);
    EXPECT_GE(level->GetFunds(), level->GetVariables().iPointsWin);
    EXPECT_GT(deeds, 0);
    EXPECT_GT(villain->GetNumTimesBonked(), 0);
    // Clicks meant for what he stands over land on him too, so the hits are
    // counted by their sound: every bonk took the set two.
    EXPECT_GT(player.m_iBonkClicks, 0);
    auto played = [&](const char* sound) {
        return std::count(game.Sounds().begin(), game.Sounds().end(), std::string("delvor/") + sound);
    };
    EXPECT_GE(played("SOUND_VUVIVEDOD_BONK"), villain->GetNumTimesBonked() * 2);
    EXPECT_GT(played("SOUND_VUVIVEDOD_LAUGH"), 0);
}

class DayRunSeeds : public DayRun, public ::testing::WithParamInterface<unsigned> {};

TEST_P(DayRunSeeds, TheDayEndsWithoutAStall) {
    AppHarness game(GetParam());
    SceneGame* level = gametest::EnterFirstDay(game);
    ASSERT_NE(level, nullptr);
    ScriptedPlayer player(game, level);
    EndStageWatch endStage(level);
    EXPECT_GT(PlayDay(game, level, player, std::ref(endStage)), 0) << "stalled in state " << level->GetGameState();
    EXPECT_TRUE(endStage.m_bSeen);
    EXPECT_TRUE(endStage.m_bEveryoneHome);
}

// A day takes several times longer under the sanitizers: they play the
// first seeds only.
#ifdef DELVOR_SANITIZED
constexpr unsigned kDaySeeds[] = {1, 2, 3, 5};
#else
constexpr unsigned kDaySeeds[] = {1, 2, 3, 5, 8, 13, 21, 34, 55, 89};
#endif
INSTANTIATE_TEST_SUITE_P(Seeds, DayRunSeeds, ::testing::ValuesIn(kDaySeeds));
