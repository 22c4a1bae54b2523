// A day's level entered and left again and again in the real game, as a long
// run does: what the visits leave behind must level off. The harness plays on
// the capture sound output, which once kept every block it mixed (about 10 MB
// for each minute of play).
#include <gtest/gtest.h>

#include <string>

#include "aulos/ausnd.h"
#include "engine/scene/SceneManager.h"
#include "engine/sprite/GameNode.h"
#include "source/main/DelvorMain.h"
#include "tests/engine/io/SaveFolder.h"
#include "tests/source/AppHarness.h"
#include "tests/source/GameTestSupport.h"

using gametest::AppHarness;

namespace {

constexpr int START_FRAMES = 20000;
constexpr int VISITS = 4;
// 32 seconds a visit: the visits together mix more than twice what the
// capture keeps, so it has dropped blocks on its own by the last.
constexpr int FRAMES_A_VISIT = 2000;

class LevelVisits : public ::testing::Test {
protected:
    void SetUp() override {
        if (savefolder::Fresh().empty())
            GTEST_SKIP() << "the save folder was fixed before this test could redirect it";
    }
    void TearDown() override { gametest::ResetPlayPosition(); }
};

unsigned int CapturedFrames() {
    unsigned int frames = 0;
    AUSND_Capture_GetData(&frames);
    return frames;
}

}  // namespace

TEST_F(LevelVisits, EnteringAndLeavingADayHoldsNoMoreEachTime) {
    AppHarness game(2026u);
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(game.StepUntilLoaded(START_FRAMES));
    ASSERT_GE(game.StepUntilScene("SCENE_SELECTION", START_FRAMES), 0);
    ZQ2::SceneManager* scenes = ZQ2::SceneManager::g_Instance;
    const std::string name = "LEVEL1_2";
    size_t nodesAfterFirst = 0;
    for (int visit = 1; visit <= VISITS; ++visit) {
        SCOPED_TRACE(visit);
        DelvorMain::m_nCurCountry = 1;
        DelvorMain::m_nCurDay = 2;
        ASSERT_TRUE(scenes->CreateScene(name));
        DelvorMain::StartScene(name);
        game.SetDrawing(false);
        ASSERT_GE(game.StepUntil([&] { return game.CurrentSceneName() == name; }, 3000), 0);
        game.Step(FRAMES_A_VISIT);
        scenes->EnterScene("SCENE_SELECTION");
        game.Step(2);
        scenes->RemoveScene(name);
        game.Step(2);
        if (visit == 1)
            nodesAfterFirst = ZQ2::GameNode::CountLiveNodes();
        EXPECT_EQ(ZQ2::GameNode::CountLiveNodes(), nodesAfterFirst);
        EXPECT_LE(CapturedFrames(), AUSND_CAPTURE_DEFAULT_LIMIT);
    }
    // The sound ran all along: the capture is full, not empty.
    EXPECT_EQ(CapturedFrames(), AUSND_CAPTURE_DEFAULT_LIMIT);
}
