// The level's animations: every chain ends in its finish at the frame its
// steps add up to and leaves no node behind, also when the day is replayed
// in its middle or the scene goes; every chain runs to its end without its
// data; the shimmer stops by itself, the glow cross-fades, the screen
// wobbles until switched off, and scores float up from where they were won.
#include "source/scenes/LevelEffects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/modifier/ModifierContainer.h"
#include "engine/sprite/AnimTree.h"
#include "engine/sprite/GameTree.h"
#include "engine/sprite/Label.h"
#include "engine/sprite/Sprite.h"
#include "source/game/DelvorClock.h"
#include "source/game/DelvorWorker.h"
#include "source/game/Dovidi.h"
#include "source/game/Vuru.h"
#include "source/main/DelvorMain.h"
#include "source/scenes/ModifierGodRays.h"
#include "source/scenes/ModifierShimmer.h"
#include "source/scenes/SceneGame.h"
#include "tests/engine/io/SaveFolder.h"
#include "tests/source/GameHarness.h"
#include "tests/source/UpgradeTestSupport.h"
#include "tests/source/game/BossTestSupport.h"

using gametest::FRAME_MS;
using gametest::LevelHarness;
using gametest::Var;

namespace {

// The frame, counted from the first after the start, in which steps run one
// after another end: each takes its time in whole frames, at least one, and
// the next starts in the frame in which the one before it ends.
int ChainFrames(const std::vector<int>& steps) {
    int frames = 1;
    for (int ms : steps)
        frames += std::max(1, (ms + FRAME_MS - 1) / FRAME_MS) - 1;
    return frames;
}

std::string EffectDataXml() {
    return Var("TIME_FINISH_UP_NOTASKS_STALL", 320) + Var("FINISH_HOLES_TEXT_X", 200) +
           Var("FINISH_HOLES_TEXT_Y", 250) + Var("FINISH_HOLES_SHIMMER_OFFSET_X", 180) +
           Var("FINISH_HOLES_SHIMMER_OFFSET_Y", 230) + Var("TIME_ALL_HOLES_ANIM_FADE", 320) +
           Var("TIME_ALL_HOLES_ANIM_VISIBLE_DELAY", 800) + Var("TIME_ALL_HOLES_ANIM_SHIMMER_FRAME_RATE", 96) +
           Var("ANIMATION_END_INITIAL_X", 100) + Var("ANIMATION_END_INITIAL_Y", 100) +
           Var("ANIMATION_END_DELTA_X", 200) + Var("ANIMATION_END_DELTA_Y", 200) + Var("ANIMATION_END_TIME", 160) +
           Var("ANIMATION_END_DELAY", 480) + Var("TIME_ANIMATION_END_SCROLL", 240) +
           Var("ANIMATION_END_DEST_X", 700) + Var("ANIMATION_END_DEST_Y", 150) +
           "<Float id=\"HOLE_ARTIFACT_SCALE\" value=\"0.5\"/>" + Var("TIME_WIN_ANIMATION_FRAMERATE", 64) +
           Var("TIME_WIN_ANIMATION_PAUSE", 480) + Var("TIME_LOSE_ANIMATION", 960) +
           Var("TIME_WINLOSE_ANIMATION_PAUSE_AT_END", 320) + Var("TROPHY_INITIAL_X", 400) +
           Var("TROPHY_INITIAL_Y", 700) + Var("TROPHY_INTERMEDIATE_X", 400) + Var("TROPHY_INTERMEDIATE_Y", 150) +
           Var("TROPHY_END_X", 400) + Var("TROPHY_END_Y", 220) + Var("TIME_TROPHY_FADE_UP", 640) +
           Var("TIME_TROPHY_FADE_DOWN", 320) + Var("TIME_TROPHY_VISIBLE_DELAY", 960) +
           Var("TIME_TROPHIES_ANIM_SHIMMER_FRAME_RATE", 160) + Var("TIME_PASSED_GOAL_FRAMERATE", 48) +
           Var("TIME_HOURGLASS_ROTATE", 800) + Var("TIME_HOURGLASS_ACTIVATE", 640) +
           "<String id=\"TEXT_TROPHY_ARTIFACTS\" value=\"artifacts found\"/>"
           "<String id=\"TEXT_TROPHY_WON\" value=\"The game is won\"/>"
           "<String id=\"TEXT_TROPHY_EARNED\" value=\"Trophy earned\"/>"
           "<String id=\"TEXT_SCORE_PENALTY_PLACE_DIGGER\" value=\"Wrong place\"/>";
}

// Vuru's table with the hourglass button.
const char* const kVuruTable =
    "<Sprite name=\"TABLE_VURU\" x=\"600\" y=\"100\" width=\"100\" height=\"40\">"
    "  <Vector id=\"children\"><Button name=\"BUTTON_HOURGLASS\" x=\"10\" y=\"10\" width=\"20\" height=\"20\"/>"
    "  </Vector>"
    "</Sprite>";

// The pictures whose frames or size the chains go by; every other name is a
// picture of one frame.
struct PictureSize {
    const char* name;
    int width;
    int height;
    int frames;
};
const PictureSize kPictures[] = {
    {"WHISTLE_ANIM", 40, 40, 11},        {"WHISTLE_STEAM_ANIM", 30, 30, 4}, {"WHISTLE_STEAM_TEXT_BUBBLE", 120, 60, 2},
    {"BLING_WON_GAME", 200, 100, 6},     {"BLING_WON_EXPERT", 200, 100, 3}, {"BLING_EXPERT_GOAL", 60, 30, 5},
    {"TROPHY_GAME_1", 100, 80, 1},       {"OBJ_HOURGLASS", 20, 30, 1},
};

std::string LastLevel() { return SceneGame::GetLevelNameFromData(7, DelvorMain::GetMaxDayForCountry(7)); }

class Effects : public ::testing::Test {
public:
    void SetUp() override {
        if (savefolder::Fresh().empty())
            GTEST_SKIP() << "the save folder was fixed before this test could redirect it";
    }
    void TearDown() override {
        m_pHarness.reset();
        m_pPictures.reset();
        gametest::ResetPlayPosition();
    }
    // A running day; with data, the effects' constants and pictures.
    void Start(const std::string& level = "LEVEL1_1", bool withData = true) {
        m_pHarness.reset();
        m_pPictures.reset();
        if (withData) {
            m_pPictures = std::make_unique<bosstest::Pictures>();
            for (const PictureSize& p : kPictures)
                m_pPictures->Define(p.name, p.width, p.height, p.frames);
        }
        m_pHarness = std::make_unique<LevelHarness>(
            Var("points_win", 100) + Var("points_expert", 200) + Var("total_seconds", 600), level, 1234, true,
            kVuruTable, withData ? EffectDataXml() : std::string());
        ASSERT_TRUE(m_pHarness->OpenDay());
        ASSERT_EQ(Level()->GetGameState(), SceneGame::STATE_RUNNING);
        // The figures make their shadows the first time they are moved; the
        // animations' own nodes are what the tests count.
        Level()->GetVuru()->PutBossInHomePosition();
        Level()->GetDovidi()->PutBossInHomePosition();
    }

    SceneGame* Level() const { return m_pHarness->Level(); }
    LevelEffects* Fx() const { return Level()->GetEffects(); }
    void Step(int frames) { m_pHarness->Step(frames); }
    ZQ2::Image* Image(const std::string& name) const {
        return ZQ2::ResourceLookup::GetImage(name, LevelEffects::SECTION, nullptr);
    }
    // Until no chain runs any more and the purge has let go of what they dropped.
    bool Settle(int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            if (Fx()->CountRunningChains() == 0) {
                Step(2);
                return true;
            }
            Step(1);
        }
        return false;
    }
    bool StepUntil(const std::function<bool()>& done, int maxFrames) {
        for (int i = 0; i < maxFrames && !done(); ++i)
            Step(1);
        return done();
    }
    // A won day with a trophy to show, the trophy chain started (and, when
    // its data gives it no time, over).
    void ReachTrophy() {
        Level()->AddPointsByType(16, false);
        // Six artifacts found in all pass the first trophy's five.
        m_pHarness->Player()->SetLevelData(0, 10000, 6, 1, 2);
        Level()->SetGameState(SceneGame::STATE_WIN_LOSS);
        ASSERT_TRUE(StepUntil([&] { return Level()->GetGameState() != SceneGame::STATE_WIN_LOSS; }, 600));
        EXPECT_NE(Level()->GetTrophyEarned(), 0);
    }

    std::unique_ptr<bosstest::Pictures> m_pPictures;
    std::unique_ptr<LevelHarness> m_pHarness;
};

struct ChainCase {
    const char* what;
    std::function<void(Effects&)> prepare;
    std::function<void(Effects&)> start;
    std::function<bool(Effects&)> finished;
    // The steps on the way to the finish, in ms.
    std::vector<int> steps;
    // Looked at in the frame before the finish.
    std::function<void(Effects&)> beforeFinish = {};
    // What lets the day move on after the finish.
    std::function<void(Effects&)> release = {};
    std::string level = "LEVEL1_1";
};

bool Left(Effects& t, int state) { return t.Level()->GetGameState() != state; }

std::vector<ChainCase> Chains() {
    const auto setState = [](int state) { return [state](Effects& t) { t.Level()->SetGameState(state); }; };
    const auto leftState = [](int state) { return [state](Effects& t) { return Left(t, state); }; };
    const auto addFinds = [](int count) {
        return [count](Effects& t) {
            for (int n = 1; n <= count; ++n)
                t.Level()->AddArtifactToBin(n);
        };
    };
    const auto won = [](Effects& t) {
        for (int i = 0; i < 10; ++i)
            t.Level()->AddPointsByType(0, false);  // 100: the goal, not the expert goal
    };
    const auto bannerIs = [](const char* picture) {
        return [picture](Effects& t) {
            ASSERT_NE(t.Fx()->GetWinLossBanner(), nullptr);
            EXPECT_EQ(t.Fx()->GetWinLossBanner()->GetImage(), t.Image(picture));
        };
    };
    // Whistle frames 0-4 and 4-10, the steam's four frames, the fade.
    const std::vector<int> whistle{350, 0, 490, 0, 280, 400};
    const std::vector<int> trophy{480, 960, 0, 325, 0};
    std::vector<int> withTasks = whistle;
    withTasks.push_back(0);
    std::vector<int> noTasks = whistle;
    noTasks.insert(noTasks.end(), {320, 0});
    std::vector<int> scroll;
    for (int i = 0; i < 6; ++i)
        scroll.insert(scroll.end(), {0, 160});
    scroll.insert(scroll.end(), {240, 0, 0, 160, 480, 160, 0});
    return {
        {"time-up with Vuru still at work",
         [](Effects& t) {
             t.Level()->GetVuru()->SetRequest(0, Vuru::REQUEST_SIFTER);
             t.Level()->GetVuru()->SetVuruState(Vuru::VURU_WAITING_FOR_TOOLS);
         },
         setState(SceneGame::STATE_TIME_UP), leftState(SceneGame::STATE_TIME_UP), withTasks,
         [](Effects& t) { EXPECT_FALSE(t.Fx()->GetTimeUpBubble()->IsVisible()); },
         [](Effects& t) {
             // The whistle has gone; the bubble stays over the winding-down site.
             EXPECT_EQ(t.Fx()->GetWhistle(), nullptr);
             ASSERT_NE(t.Fx()->GetTimeUpText(), nullptr);
             EXPECT_EQ(t.Fx()->GetTimeUpText()->GetImage(), t.Image("END_GAME_TEXT"));
             EXPECT_TRUE(t.Fx()->GetTimeUpBubble()->IsVisible());
             EXPECT_TRUE(t.Fx()->GetTimeUpText()->IsVisible());
             t.Level()->GetVuru()->SetVuruState(Vuru::VURU_IDLE);
         }},
        {"time-up with nothing left to do", {}, setState(SceneGame::STATE_TIME_UP),
         leftState(SceneGame::STATE_TIME_UP), noTasks,
         [](Effects& t) {
             EXPECT_EQ(t.Fx()->GetTimeUpText()->GetImage(), t.Image("END_GAME_TEXT_NOTASKS"));
             EXPECT_EQ(t.Fx()->GetWhistle()->GetAlpha(), 0);
         }},
        {"all holes finished", {}, [](Effects& t) { t.Level()->DoAllHolesFinishedAnimation(true); },
         leftState(SceneGame::STATE_HOLES_FINISHED), {320, 800, 500, 0}},
        {"parade of no finds", {}, setState(SceneGame::STATE_END_STAGE), leftState(SceneGame::STATE_END_STAGE), {0},
         [](Effects& t) { EXPECT_FALSE(t.Fx()->GetBackground()->IsVisible()); }},
        {"parade of three finds", addFinds(3), setState(SceneGame::STATE_END_STAGE),
         leftState(SceneGame::STATE_END_STAGE), {0, 160, 0, 160, 0, 160, 480, 160, 0},
         [](Effects& t) {
             EXPECT_TRUE(t.Fx()->GetBackground()->IsVisible());
             const auto& finds = t.Level()->GetBinArtifacts();
             EXPECT_EQ(finds[2]->GetX(), 500.0f);
             EXPECT_EQ(finds[2]->GetY(), 100.0f);
         }},
        {"parade of more finds than fit, scrolling a row", addFinds(7), setState(SceneGame::STATE_END_STAGE),
         leftState(SceneGame::STATE_END_STAGE), scroll,
         [](Effects& t) {
             const auto& finds = t.Level()->GetBinArtifacts();
             for (int i = 0; i < 7; ++i)
                 EXPECT_EQ(finds[i]->IsVisible(), i >= 3) << "find " << i;
             EXPECT_EQ(finds[3]->GetY(), 100.0f);
             EXPECT_EQ(finds[6]->GetX(), 100.0f);
             EXPECT_EQ(finds[6]->GetY(), 300.0f);
         }},
        {"won", won, setState(SceneGame::STATE_WIN_LOSS), leftState(SceneGame::STATE_WIN_LOSS), {384, 480, 0, 0},
         bannerIs("BLING_WON_GAME")},
        {"won past the expert goal", [](Effects& t) { t.Level()->AddPointsByType(16, false); },
         setState(SceneGame::STATE_WIN_LOSS), leftState(SceneGame::STATE_WIN_LOSS), {192, 480, 0, 0},
         bannerIs("BLING_WON_EXPERT")},
        {"lost", {}, setState(SceneGame::STATE_WIN_LOSS), leftState(SceneGame::STATE_WIN_LOSS),
         {480, 480, 0, 320, 0}, bannerIs("BLING_LOST_GAME")},
        {"trophy with its artifact count", [](Effects& t) { t.ReachTrophy(); },
         [](Effects& t) { t.Fx()->DoTrophyAnimation(); }, leftState(SceneGame::STATE_TROPHY), trophy,
         [](Effects& t) {
             ASSERT_NE(t.Fx()->GetTrophyLabel(0), nullptr);
             EXPECT_EQ(t.Fx()->GetTrophyLabel(0)->GetText(), "5");
             EXPECT_EQ(t.Fx()->GetTrophyLabel(1)->GetText(), "artifacts found");
             EXPECT_EQ(t.Fx()->GetTrophyLabel(2)->GetText(), "Trophy earned");
             EXPECT_EQ(t.Fx()->GetGodRays(), nullptr) << "the glow went before the fade";
         }},
        {"the last trophy, without a count", [](Effects& t) { t.ReachTrophy(); },
         [](Effects& t) { t.Fx()->DoTrophyAnimation(); }, leftState(SceneGame::STATE_TROPHY), trophy,
         [](Effects& t) {
             EXPECT_EQ(t.Fx()->GetTrophyLabel(0), nullptr);
             EXPECT_EQ(t.Fx()->GetTrophyLabel(2), nullptr);
             ASSERT_NE(t.Fx()->GetTrophyLabel(1), nullptr);
             EXPECT_EQ(t.Fx()->GetTrophyLabel(1)->GetText(), "The game is won");
         },
         {}, LastLevel()},
        {"passed-goal banner", {}, [](Effects& t) { t.Level()->AddPointsByType(16, false); },
         [](Effects& t) { return t.Fx()->GetPassedGoalBanner() == nullptr; }, {240, 0}},
        {"hourglass flight", [](Effects&) { upgradetest::Own(DelvorUpgrade::TYPE_HOURGLASS, 30000); },
         [](Effects& t) { t.Level()->UseHourglass(); }, [](Effects& t) { return !t.Fx()->IsHourglassFlying(); },
         {640, 0},
         [](Effects& t) {
             // The clock stands still from the turn on; its sand waits for the hourglass.
             EXPECT_TRUE(t.Level()->GetClock()->IsHourglassInUse());
             EXPECT_EQ(t.Level()->GetClock()->GetHourglassTimeLeft(), 30000);
         },
         // The sand that then runs is the clock's own, and goes with a new day.
         [](Effects& t) { t.Level()->GetClock()->InitTimer(60); }},
        {"replay fade", {}, [](Effects& t) { t.Level()->DoReplayLevelAnimation(); },
         [](Effects& t) { return t.Fx()->GetReplayFade() == nullptr; }, {1000, 0, 1000, 0},
         [](Effects& t) {
             EXPECT_EQ(t.Level()->GetGameState(), SceneGame::STATE_SETUP) << "restarted in the dark";
             EXPECT_EQ(t.Fx()->GetReplayFade()->GetParent(), t.Level()->GetParent()) << "over the whole scene";
         },
         [](Effects& t) { EXPECT_EQ(t.Level()->GetGameState(), SceneGame::STATE_START_DIALOG); }},
        {"floating score", {},
         [](Effects& t) { t.Level()->AddPointsByType(0, false, t.Level()->GetWorkers()[0].Get()); },
         [](Effects& t) { return t.Fx()->GetScoreLabelCount() == 0; }, {1000, 500, 0}},
    };
}

}  // namespace

TEST_F(Effects, EveryChainEndsInItsFinishAtItsTimeAndLeavesNoNodeBehind) {
    for (const ChainCase& c : Chains()) {
        SCOPED_TRACE(c.what);
        Start(c.level);
        const size_t nodes = ZQ2::GameNode::CountLiveNodes();
        if (c.prepare)
            c.prepare(*this);
        c.start(*this);
        const int frames = ChainFrames(c.steps);
        Step(frames - 1);
        ASSERT_FALSE(c.finished(*this)) << "finished before frame " << frames;
        if (c.beforeFinish)
            c.beforeFinish(*this);
        Step(1);
        ASSERT_TRUE(c.finished(*this)) << "not finished in frame " << frames;
        if (c.release)
            c.release(*this);
        ASSERT_TRUE(Settle());
        EXPECT_EQ(ZQ2::GameNode::CountLiveNodes(), nodes);
        EXPECT_FALSE(Fx()->GetBackground()->IsVisible());
    }
}

TEST_F(Effects, AReplayInTheMiddleOfAChainEndsItAndLetsGoOfItsSprites) {
    for (const ChainCase& c : Chains()) {
        // The replay fade runs on through the restart it causes.
        if (c.what == std::string("replay fade"))
            continue;
        SCOPED_TRACE(c.what);
        Start(c.level);
        const size_t nodes = ZQ2::GameNode::CountLiveNodes();
        if (c.prepare)
            c.prepare(*this);
        c.start(*this);
        Step(ChainFrames(c.steps) / 2);
        Level()->ReplayLevel();
        EXPECT_EQ(Fx()->CountRunningChains(), 0);
        EXPECT_TRUE(Level()->GetBinArtifacts().empty());
        Step(2);
        EXPECT_EQ(ZQ2::GameNode::CountLiveNodes(), nodes);
        EXPECT_FALSE(Fx()->GetBackground()->IsVisible());
    }
}

TEST_F(Effects, EveryChainRunsToItsEndWithoutItsData) {
    for (const ChainCase& c : Chains()) {
        SCOPED_TRACE(c.what);
        Start(c.level, false);
        const size_t nodes = ZQ2::GameNode::CountLiveNodes();
        if (c.prepare)
            c.prepare(*this);
        c.start(*this);
        ASSERT_TRUE(StepUntil([&] { return c.finished(*this); }, 600));
        if (c.release)
            c.release(*this);
        ASSERT_TRUE(Settle());
        EXPECT_EQ(ZQ2::GameNode::CountLiveNodes(), nodes);
    }
}

TEST_F(Effects, LeavingTheSceneInTheMiddleOfItsAnimationsLetsGoOfEveryNode) {
    const size_t before = ZQ2::GameNode::CountLiveNodes();
    Start();
    upgradetest::Own(DelvorUpgrade::TYPE_HOURGLASS, 30000);
    Level()->UseHourglass();
    Level()->AddPointsByType(16, false);
    Level()->AddArtifactToBin(1);
    Level()->ShowEffect(true);
    Level()->DoReplayLevelAnimation();
    Fx()->ShowTimerExpiredGraphic();
    Fx()->DoTrophyAnimation();
    Step(10);
    ASSERT_GT(Fx()->CountRunningChains(), 4);
    m_pHarness.reset();
    EXPECT_EQ(ZQ2::GameNode::CountLiveNodes(), before);
}

TEST_F(Effects, AReplayDuringTheHourglassFlightStartsTheDayWithItsClockRunning) {
    Start();
    upgradetest::Own(DelvorUpgrade::TYPE_HOURGLASS, 30000);
    Level()->UseHourglass();
    Step(10);
    ASSERT_TRUE(Fx()->IsHourglassFlying());
    Level()->ReplayLevel();
    Level()->RestartLevelAnimationFinished();
    ASSERT_TRUE(m_pHarness->OpenDay());
    EXPECT_FALSE(Fx()->IsHourglassFlying());
    EXPECT_FALSE(Level()->GetClock()->IsHourglassInUse()) << "the new day has no hourglass running";
    const int elapsed = Level()->GetClock()->GetElapsedTime();
    Step(10);
    EXPECT_GT(Level()->GetClock()->GetElapsedTime(), elapsed) << "and its clock runs";
}

TEST_F(Effects, TheShimmerCyclesItsPicturesAndStopsWhenTheDayLeavesTheBanner) {
    Start();
    Level()->SetGameState(SceneGame::STATE_HOLES_FINISHED);
    ZQ2::SmartPtr<ZQ2::Sprite> glow = new ZQ2::Sprite(0.0f, 0.0f, Image("FINISH_HOLE_SHIMMER_1"));
    ZQ2::SmartPtr<ModifierShimmer> shimmer = new ModifierShimmer(96, glow.Get());
    ZQ2::AnimTree::LinkNodeUnder(Level()->GetAnimContainer(), shimmer.Get());
    const int held = glow->GetRefCount();
    // Six frames of 16 ms make up each 96 ms picture; the seventh picture is the first again.
    for (int picture : {2, 3, 4, 5, 6, 1, 2}) {
        Step(6);
        EXPECT_EQ(glow->GetImage(), Image("FINISH_HOLE_SHIMMER_" + std::to_string(picture)));
    }
    Step(3);
    Level()->SetGameState(SceneGame::STATE_BUILT);
    Step(2);
    EXPECT_FALSE(shimmer->IsDone()) << "it looks at the day when its picture is due";
    Step(1);
    EXPECT_TRUE(shimmer->IsDone());
    EXPECT_EQ(shimmer->GetSprite(), nullptr);
    EXPECT_EQ(glow->GetRefCount(), held - 1);
    EXPECT_EQ(glow->GetImage(), Image("FINISH_HOLE_SHIMMER_2"));
}

TEST_F(Effects, TheGodRaysCrossFadeFromOneGlowToTheOther) {
    Start();
    const size_t nodes = ZQ2::GameNode::CountLiveNodes();
    auto* trophy = new ZQ2::Sprite(400.0f, 200.0f, Image("TROPHY_GAME_1"));
    ZQ2::GameTree::LinkNodeUnder(Level(), trophy);
    ZQ2::SmartPtr<ModifierGodRays> rays = new ModifierGodRays(160, trophy);
    struct Tick {
        int ms;
        int index;
        int shown;  // alpha of the glow at the index; the other has the rest
    };
    // 144 ms of 160 left: 229; 80 left: 127; none: the other glow takes over;
    // 120 ms of the next round left: 191.
    for (const Tick& t : {Tick{16, 0, 229}, Tick{64, 0, 127}, Tick{80, 1, 255}, Tick{40, 1, 191}}) {
        rays->Tick(t.ms);
        ASSERT_NE(rays->GetGlow(0), nullptr);
        EXPECT_EQ(rays->GetIndex(), t.index);
        EXPECT_EQ(rays->GetGlow(t.index)->GetAlpha(), t.shown) << t.ms;
        EXPECT_EQ(rays->GetGlow(1 - t.index)->GetAlpha(), 255 - t.shown) << t.ms;
    }
    // Both glows stand behind the trophy, at its resting place.
    EXPECT_EQ(rays->GetGlow(0)->GetNextSibling(), rays->GetGlow(1));
    EXPECT_EQ(rays->GetGlow(1)->GetNextSibling(), trophy);
    EXPECT_EQ(rays->GetGlow(0)->GetY(), 220.0f);
    rays->StartGodRays();
    EXPECT_EQ(rays->GetGlow(1)->GetAlpha(), 255);
    EXPECT_EQ(rays->GetGlow(0)->GetAlpha(), 0);
    // Without an interval the glows swap every tick rather than divide by it.
    ZQ2::SmartPtr<ModifierGodRays> still = new ModifierGodRays(0, trophy);
    still->Tick(16);
    still->Tick(16);
    EXPECT_EQ(still->GetIndex(), 0);
    still = nullptr;
    rays = nullptr;
    trophy->SetObsolete(true);
    Step(1);
    EXPECT_EQ(ZQ2::GameNode::CountLiveNodes(), nodes);
}

TEST_F(Effects, TheScreenWobblesUntilItIsSwitchedOff) {
    Start();
    ZQ2::ModifierContainer* loops = Fx()->GetEffectContainer();
    ASSERT_NE(loops, nullptr);
    const auto running = [&] {
        int count = 0;
        for (ZQ2::Modifier* m = loops->GetFirstChild(); m; m = m->GetNextSibling())
            count += m->IsObsolete() ? 0 : 1;
        return count;
    };
    Level()->ShowEffect(true);
    EXPECT_TRUE(Fx()->IsEffectOn());
    Step(30);
    EXPECT_NE(Level()->GetRotation(), 0.0f);
    EXPECT_NE(Level()->GetScaleX(), Level()->GetScaleY());
    EXPECT_NE(Level()->GetSkewX(), 0.0f);
    EXPECT_NE(Level()->GetSkewY(), 0.0f);
    EXPECT_EQ(running(), 5);
    // Past a whole round of the slowest loop: each has started itself again.
    Step(17000 / FRAME_MS);
    EXPECT_EQ(running(), 5);
    EXPECT_LE(std::abs(Level()->GetRotation()), 3.0f * 0.0175f) << "three degrees either way";
    Level()->ShowEffect(false);
    EXPECT_EQ(Level()->GetRotation(), 0.0f);
    EXPECT_EQ(Level()->GetScaleX(), 1.0f);
    EXPECT_EQ(Level()->GetScaleY(), 1.0f);
    EXPECT_EQ(Level()->GetSkewX(), 0.0f);
    EXPECT_EQ(Level()->GetSkewY(), 0.0f);
    Step(1);
    EXPECT_EQ(loops->GetFirstChild(), nullptr);
    Step(10);
    EXPECT_EQ(Level()->GetRotation(), 0.0f);
}

TEST_F(Effects, ScoresFloatUpFromWhereTheyWereWon) {
    Start();
    DelvorWorker* worker = Level()->GetWorkers()[0].Get();
    struct Case {
        const char* what;
        int type;
        bool penalty;
        float workerX;  // the worker given, placed here; below 0 none
        std::vector<std::string> texts;
        float x;  // of the first label
    };
    // Money labels are 25 pixels a character, beside the place they rise from.
    const float workerCentre = 300.0f + worker->GetWidth() / 2.0f;
    const float rightCentre = 780.0f + worker->GetWidth() / 2.0f;
    const Case cases[] = {
        {"the day's bonus in the middle", 16, false, -1.0f, {"$1000"}, 400.0f + 62.5f},
        {"over the worker", 0, false, 300.0f, {"$10"}, workerCentre + 37.5f},
        {"over a worker at the right edge", 0, false, 780.0f, {"$10"}, rightCentre - 37.5f},
        {"a penalty names itself", 0, true, 300.0f, {"-$30", "Wrong place"}, workerCentre + 50.0f},
        {"no worker, no label", 0, false, -1.0f, {}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Settle());
        if (c.workerX >= 0.0f)
            worker->SetLocation(c.workerX, 400.0f);
        Level()->AddPointsByType(c.type, c.penalty, c.workerX >= 0.0f ? worker : nullptr);
        ASSERT_EQ(Fx()->GetScoreLabelCount(), static_cast<int>(c.texts.size()));
        for (int i = 0; i < Fx()->GetScoreLabelCount(); ++i)
            EXPECT_EQ(Fx()->GetScoreLabel(i)->GetText(), c.texts[static_cast<size_t>(i)]);
        if (!c.texts.empty()) {
            EXPECT_EQ(Fx()->GetScoreLabel(0)->GetX(), c.x);
        }
    }
    // A score type the day does not know shows nothing.
    Fx()->AnimateScore(5, 19, false, worker, -1);
    Fx()->AnimateScore(5, -1, false, worker, -1);
    EXPECT_EQ(Fx()->GetScoreLabelCount(), 0);
}

// A score won at the top of the site rises no higher than the status boxes'
// bottom, where it would be read over them: both lines of a penalty, all the
// way up, keeping their order.
TEST_F(Effects, ScoresNeverRiseOverTheStatusBoxes) {
    Start();
    auto* day = ZQ2::DynamicCast<ZQ2::Label>(Level()->GetChild("DAY_TEXT", true));
    ASSERT_NE(day, nullptr);
    const float statusBottom = day->GetY() + day->GetMaxHeight();
    DelvorWorker* worker = Level()->GetWorkers()[0].Get();
    for (const float feet : {90.0f, 150.0f, 400.0f}) {
        SCOPED_TRACE(feet);
        ASSERT_TRUE(Settle());
        worker->SetLocation(300.0f, feet);
        Level()->AddPointsByType(0, true, worker);
        ASSERT_EQ(Fx()->GetScoreLabelCount(), 2);
        ZQ2::Label* money = Fx()->GetScoreLabel(0);
        ZQ2::Label* reason = Fx()->GetScoreLabel(1);
        const float start = money->GetY();
        float highest = start;
        for (int frame = 0; frame < 100 && Fx()->GetScoreLabelCount() == 2; ++frame) {
            EXPECT_GT(money->GetY(), statusBottom);
            EXPECT_FLOAT_EQ(reason->GetY(), money->GetY() + 25.0f);
            highest = std::min(highest, money->GetY());
            Step(1);
        }
        // Low on the site the score still makes its whole climb.
        if (feet == 400.0f) {
            EXPECT_NEAR(start - highest, 100.0f, 2.0f);
        }
    }
}

// A status box placed or sized past any screen leaves no room below it for
// a score to be placed in, a span no int holds (which the sanitizer build
// catches); a score won then is still made.
TEST_F(Effects, AStatusBoxOfAnAbsurdPlaceOrSizeLeavesAScoreNoRoom) {
    Start();
    auto* day = ZQ2::DynamicCast<ZQ2::Label>(Level()->GetChild("DAY_TEXT", true));
    ASSERT_NE(day, nullptr);
    DelvorWorker* worker = Level()->GetWorkers()[0].Get();
    worker->SetLocation(300.0f, 400.0f);
    const float y = day->GetY();
    for (const bool low : {true, false}) {
        SCOPED_TRACE(low ? "placed far below" : "sized far down");
        ASSERT_TRUE(Settle());
        day->SetLocation(day->GetX(), low ? 5555555526.0f : y);
        day->SetMaxHeight(low ? 0.0f : 3000000000.0f);
        Level()->AddPointsByType(0, false, worker);
        EXPECT_EQ(Fx()->GetScoreLabelCount(), 1);
    }
}

// The banner over every hole finished gives way to the stage's end only once
// the site is home: Vuru may still be walking back from the last hole.
TEST_F(Effects, AfterTheAllHolesBannerTheStageEndsOnceVuruIsHome) {
    Start();
    Level()->GetVuru()->SetState(DelvorCharacter::STATE_WALKING);
    Level()->SetGameState(SceneGame::STATE_HOLES_FINISHED);
    Level()->DoHolesFinishedAnimationFinished();
    EXPECT_EQ(Level()->GetGameState(), SceneGame::STATE_WINDING_DOWN);
    Step(5);
    EXPECT_EQ(Level()->GetGameState(), SceneGame::STATE_WINDING_DOWN);
    Level()->GetVuru()->SetState(DelvorCharacter::STATE_HOME);
    Step(3);
    EXPECT_GE(Level()->GetGameState(), SceneGame::STATE_END_STAGE);
}
