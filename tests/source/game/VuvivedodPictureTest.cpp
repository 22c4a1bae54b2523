// The villain as the player sees him in the real game: out of his smoke at
// the cook's table, in the middle of stealing a sandwich.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/io/PlayerManager.h"
#include "engine/sprite/Dialog.h"
#include "source/dialogs/DialogStageStart.h"
#include "source/game/DelvorItem.h"
#include "source/game/Vuvivedod.h"
#include "source/main/DelvorMain.h"
#include "source/main/DelvorPlayer.h"
#include "source/scenes/SceneGame.h"
#include "tests/ReferenceImage.h"
#include "tests/engine/io/SaveFolder.h"
#include "tests/source/AppHarness.h"
#include "tests/source/GameTestSupport.h"
#include "tests/source/game/VillainDay.h"

using gametest::AppHarness;

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int START_FRAMES = 20000;

class VillainPicture : public ::testing::Test {
protected:
    void SetUp() override {
        if (savefolder::Fresh().empty())
            GTEST_SKIP() << "the save folder was fixed before this test could redirect it";
        m_pGame = std::make_unique<AppHarness>(1234);
    }
    void TearDown() override {
        m_pGame.reset();
        gametest::ResetPlayPosition();
    }

    // The first day of Greece with the villain after its sandwich, running.
    SceneGame* EnterRunningVillainDay() {
        if (!m_pGame->Started() || !m_pGame->StepUntilLoaded(START_FRAMES))
            return nullptr;
        if (m_pGame->StepUntil([&] { return m_pGame->CurrentSceneName() == "SCENE_SELECTION"; }, START_FRAMES) < 0)
            return nullptr;
        const villainday::Levers levers = {
            {"vuvivedod_chance_steal_item", 1},  {"vuvivedod_chance_steal_artifact", 0},
            {"vuvivedod_chance_hypnotize", 0},   {"vuvivedod_chance_mass_hypnotize", 0},
            {"vuvivedod_initial_wait_min", 500}, {"vuvivedod_idle_wait_range", 0},
            {"vuvivedod_pre_deed_delay", 300},   {"vuvivedod_steal_item_frame_speed", 200},
        };
        if (!villainday::SwitchOn("LEVEL1_1", levers, {"ITEM_SANDWICH"}))
            return nullptr;
        gametest::SeenEveryTutorial(
                ZQ2::DynamicCast<DelvorPlayer>(ZQ2::PlayerManager::g_Instance->AddPlayer(new DelvorPlayer("Ann"))));
        auto* level = ZQ2::DynamicCast<SceneGame>(ZQ2::SceneManager::g_Instance->CreateScene("LEVEL1_1"));
        DelvorMain::StartScene("LEVEL1_1");
        m_pGame->SetDrawing(false);
        if (!level ||
            m_pGame->StepUntil([&] { return level->GetGameState() == SceneGame::STATE_START_DIALOG; }, 3000) < 0)
            return nullptr;
        ZQ2::Dialog* dialog = level->GetDialog("DIALOG_STAGESTART");
        if (!dialog || m_pGame->StepUntil([&] { return dialog->IsInputListenerActive(); }, 600) < 0)
            return nullptr;
        DialogStageStart::OnDialogClose(dialog, nullptr);
        return m_pGame->StepUntil([&] { return level->IsGameRunning(); }, 600) >= 0 ? level : nullptr;
    }

    std::unique_ptr<AppHarness> m_pGame;
};

}  // namespace

TEST_F(VillainPicture, HeStealsASandwichFromTheCooksTable) {
    SceneGame* level = EnterRunningVillainDay();
    ASSERT_NE(level, nullptr);
    Vuvivedod* him = level->GetVillain();
    ASSERT_NE(him, nullptr);
    // The level has no tent of its own: the scene puts his up.
    EXPECT_NE(level->GetChild("VUVIVEDOD_TENT", true), nullptr);
    ASSERT_GT(m_pGame->StepUntil([&] { return him->GetVillainState() == Vuvivedod::VSTATE_DEED; }, 600), 0);
    ASSERT_NE(him->GetTargetItem(), nullptr);
    EXPECT_EQ(him->GetTargetItem()->GetName(), "ITEM_SANDWICH2");
    // Two frames of his grab in.
    m_pGame->Step(25);
    m_pGame->SetDrawing(true);
    m_pGame->Step(1);
    reference_image::ExpectMatchesReference(reference_image::TestDataPath("game/villain-steals-item.png"), kWidth,
                                            kHeight, reference_image::ReadBack(kWidth, kHeight));
}
