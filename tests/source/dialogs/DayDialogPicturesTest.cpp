// The day-start and day-end dialogs, and the floating scores and the parade
// of the day's finds, as the real game draws them over the first day of
// Greece (Mesa through SDL's offscreen driver), each compared with a
// committed reference picture, and every text of the dialogs read against
// what is drawn behind it. DELVOR_UPDATE_REFERENCE=1 writes the references
// anew.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/io/BasicProperties.h"
#include "engine/io/PlayerManager.h"
#include "engine/math/Region_t.h"
#include "engine/sprite/Dialog.h"
#include "engine/sprite/Label.h"
#include "source/dialogs/DialogStageStart.h"
#include "source/game/DelvorClock.h"
#include "source/game/DelvorWorker.h"
#include "source/main/DelvorMain.h"
#include "source/main/DelvorPlayer.h"
#include "source/scenes/SceneGame.h"
#include "tests/ReferenceImage.h"
#include "tests/engine/io/SaveFolder.h"
#include "tests/source/AppHarness.h"
#include "tests/source/GameTestSupport.h"
#include "tests/source/dialogs/TextContrast.h"

using gametest::AppHarness;

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
// Frames enough for the loader and the splash; the limit only stops a hang.
constexpr int START_FRAMES = 20000;

class DayDialogPictures : public ::testing::Test {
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

    // Started, loaded, a player chosen and the first day of Greece entered.
    SceneGame* EnterFirstDay() {
        if (!m_pGame->Started() || !m_pGame->StepUntilLoaded(START_FRAMES))
            return nullptr;
        if (m_pGame->StepUntil([&] { return m_pGame->CurrentSceneName() == "SCENE_SELECTION"; }, START_FRAMES) < 0)
            return nullptr;
        gametest::SeenEveryTutorial(
            ZQ2::DynamicCast<DelvorPlayer>(ZQ2::PlayerManager::g_Instance->AddPlayer(new DelvorPlayer("Ann"))));
        auto* level = ZQ2::DynamicCast<SceneGame>(ZQ2::SceneManager::g_Instance->CreateScene("LEVEL1_1"));
        DelvorMain::StartScene("LEVEL1_1");
        return level;
    }

    // Frames until the dialog has come in and takes input, and one more.
    bool Settle(SceneGame* level, const char* name) {
        ZQ2::Dialog* dialog = level->GetDialog(name);
        const bool in =
            dialog && m_pGame->StepUntil([&] { return dialog->IsInputListenerActive(); }, 600) >= 0;
        m_pGame->Step(1);
        return in;
    }

    // Past the start dialog into the running day, drawing nothing.
    bool StartTheDay(SceneGame* level) {
        m_pGame->SetDrawing(false);
        if (m_pGame->StepUntil([&] { return level->GetGameState() == SceneGame::STATE_START_DIALOG; }, 3000) < 0 ||
            !Settle(level, "DIALOG_STAGESTART"))
            return false;
        DialogStageStart::OnDialogClose(level->GetDialog("DIALOG_STAGESTART"), nullptr);
        return m_pGame->StepUntil([&] { return level->IsGameRunning(); }, 600) >= 0;
    }

    std::vector<uint32_t> Picture() {
        m_pGame->SetDrawing(true);
        m_pGame->Step(1);
        return reference_image::ReadBack(kWidth, kHeight);
    }

    void ExpectPicture(const char* file) {
        reference_image::ExpectMatchesReference(reference_image::TestDataPath(std::string("game/") + file), kWidth,
                                                kHeight, Picture());
    }

    // Each text of the dialog stands out at least 4.5 to 1 from every colour
    // drawn behind its box, with all its texts hidden.
    void ExpectTextsStandOut(ZQ2::Dialog* dialog, const std::vector<const char*>& labels) {
        std::vector<ZQ2::Label*> found;
        for (const char* name : labels) {
            auto* label = ZQ2::DynamicCast<ZQ2::Label>(dialog->GetComponent(name));
            ASSERT_NE(label, nullptr) << name;
            ASSERT_FALSE(label->GetText().empty()) << name;
            found.push_back(label);
        }
        std::vector<ZQ2::Region_t<float>> boxes;
        for (ZQ2::Label* label : found) {
            boxes.push_back(label->CalculateBoundingBox(false, true, nullptr));
            label->SetVisible(false);
        }
        const std::vector<uint32_t> behind = Picture();
        for (size_t i = 0; i < found.size(); ++i) {
            SCOPED_TRACE(labels[i]);
            found[i]->SetVisible(true);
            const std::set<uint32_t> backdrop = text_contrast::ColoursIn(behind, kWidth, kHeight, boxes[i]);
            const std::set<uint32_t> ink = text_contrast::InkColours(found[i]->GetFont());
            ASSERT_FALSE(backdrop.empty());
            ASSERT_FALSE(ink.empty());
            const text_contrast::Worst worst = text_contrast::WorstContrast(ink, backdrop);
            EXPECT_GE(worst.ratio, 4.5) << reference_image::Hex(worst.ink) << " on "
                                        << reference_image::Hex(worst.backdrop);
        }
    }

    std::unique_ptr<AppHarness> m_pGame;
};

}  // namespace

TEST_F(DayDialogPictures, TheStartAndTheWonEndDialogOverTheFirstDay) {
    SceneGame* level = EnterFirstDay();
    ASSERT_NE(level, nullptr);
    m_pGame->SetDrawing(false);
    ASSERT_GE(m_pGame->StepUntil([&] { return level->GetGameState() == SceneGame::STATE_START_DIALOG; }, 3000), 0);
    ASSERT_TRUE(Settle(level, "DIALOG_STAGESTART"));
    ExpectPicture("day-start-dialog.png");
    ExpectTextsStandOut(level->GetDialog("DIALOG_STAGESTART"), {"HEADER", "STAGE_DESC", "STAGE_GOAL", "STAGE_EXPERT"});

    DialogStageStart::OnDialogClose(level->GetDialog("DIALOG_STAGESTART"), nullptr);
    m_pGame->SetDrawing(false);
    // Past the goal, and a short day.
    for (int type = 0; type < SceneGame::SCORE_TYPE_COUNT; ++type)
        level->AddPointsByType(type, false);
    level->SetArtifactsFoundToday(3);
    level->GetClock()->InitTimer(2);
    ASSERT_GE(m_pGame->StepUntil([&] { return level->GetGameState() == SceneGame::STATE_MINIGAME; }, 2000), 0);
    level->OnMiniGameClosed();
    ASSERT_GE(m_pGame->StepUntil([&] { return level->GetGameState() == SceneGame::STATE_END_DIALOG; }, 2000), 0);
    ASSERT_TRUE(level->ExceededGoal());
    ASSERT_TRUE(Settle(level, "DIALOG_STAGEEND"));
    ExpectPicture("day-end-dialog-won.png");
    ExpectTextsStandOut(level->GetDialog("DIALOG_STAGEEND"),
                        {"HEADER", "STAGE_RESULT", "STAGE_GOAL", "STAGE_EXPERT", "STAGE_ACHIEVED",
                         "STAGE_ARTIFACTS_FOUND", "TOTAL_ACHIEVED", "TOTAL_ARTIFACTS_FOUND"});
}

// A colour match pays above the digger who made it, and a tool brought
// late costs money beside the carrier, with its reason beneath.
TEST_F(DayDialogPictures, ScoresFloatUpFromWhereTheyWereWon) {
    SceneGame* level = EnterFirstDay();
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(StartTheDay(level));
    ASSERT_FALSE(level->GetWorkers().empty());
    level->AddPointsByType(1, false, level->GetWorkers()[0].Get());
    level->AddPointsByType(4, true);
    // On their way up, still bright.
    m_pGame->Step(12);
    ExpectPicture("day-floating-scores.png");
}

// The day's finds rise from the crate into a grid over the dimmed site.
TEST_F(DayDialogPictures, TheDaysFindsParadeIntoAGrid) {
    SceneGame* level = EnterFirstDay();
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(StartTheDay(level));
    constexpr int kFinds = 9;
    for (int n = 1; n <= kFinds; ++n)
        level->AddArtifactToBin(n);
    level->GetClock()->InitTimer(1);
    ASSERT_GE(m_pGame->StepUntil([&] { return level->GetGameState() == SceneGame::STATE_END_STAGE; }, 3000), 0);
    // Every find has risen into its cell, and none has begun to fade.
    const int placedMs = kFinds * ZQ2::BasicProperties::GetInteger("ANIMATION_END_TIME");
    m_pGame->Step(placedMs / 16 + 20);
    ASSERT_EQ(level->GetGameState(), SceneGame::STATE_END_STAGE);
    ExpectPicture("day-parade.png");
}
