// The day-start and day-end dialogs, the floating scores, the time-up cloud
// and the parade of the day's finds, as the real game draws them over the
// first days of Greece (Mesa through SDL's offscreen driver), each compared
// with a committed reference picture, and every text of the dialogs read
// against what is drawn behind it. DELVOR_UPDATE_REFERENCE=1 writes the
// references anew.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/io/BasicProperties.h"
#include "engine/math/Region_t.h"
#include "engine/sprite/Dialog.h"
#include "engine/sprite/Label.h"
#include "engine/sprite/ResourceLookup.h"
#include "engine/sprite/Sprite.h"
#include "source/dialogs/DialogStageStart.h"
#include "source/game/DelvorClock.h"
#include "source/game/DelvorWorker.h"
#include "source/scenes/LevelEffects.h"
#include "source/scenes/SceneGame.h"
#include "tests/source/RealDayFixture.h"

namespace {

class DayDialogPictures : public realday::Fixture<> {
protected:
    // Started, loaded, a player chosen and the first day of Greece entered.
    SceneGame* EnterFirstDay() { return ReachSelection() ? EnterDay("LEVEL1_1") : nullptr; }

    // The dialog's texts of those names, each read against what is drawn
    // behind it.
    void ExpectTextsStandOut(ZQ2::Dialog* dialog, const std::vector<const char*>& names) {
        std::vector<ZQ2::Label*> labels;
        for (const char* name : names) {
            auto* label = ZQ2::DynamicCast<ZQ2::Label>(dialog->GetComponent(name));
            ASSERT_NE(label, nullptr) << name;
            labels.push_back(label);
        }
        ExpectStandOut(labels);
    }
};

}  // namespace

TEST_F(DayDialogPictures, TheStartAndTheWonEndDialogOverTheFirstDay) {
    SceneGame* level = EnterFirstDay();
    ASSERT_NE(level, nullptr);
    m_pGame->SetDrawing(false);
    ASSERT_TRUE(ReachStartDialog(level));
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
    ASSERT_TRUE(BeginDay(level));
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
    ASSERT_TRUE(BeginDay(level));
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

// Time runs out on the second day with nothing done and nothing earned:
// the cloud over the site says the day is over and praises nothing.
TEST_F(DayDialogPictures, TheTimeUpCloudOfADayWithNothingDone) {
    ASSERT_TRUE(ReachSelection());
    SceneGame* level = EnterDay("LEVEL1_2");
    ASSERT_TRUE(BeginDay(level, Until::DialogGone));
    level->GetClock()->InitTimer(1);
    auto cloudText = [&] { return level->GetEffects() ? level->GetEffects()->GetTimeUpText() : nullptr; };
    ASSERT_GE(m_pGame->StepUntil([&] { return cloudText() && cloudText()->IsVisible(); }, 3000), 0);
    EXPECT_EQ(level->GetFunds(), 0);
    EXPECT_EQ(cloudText()->GetImage(), ZQ2::ResourceLookup::GetImage("END_GAME_TEXT_NOTASKS", "delvor", nullptr));
    const std::vector<uint32_t> drawn = Picture();
    const std::string reference = reference_image::TestDataPath("game/time-up-nothing-done.png");
    reference_image::ExpectMatchesReference(reference, realday::kWidth, realday::kHeight, drawn);
    // The words are too small a part of the screen to count against all of
    // it: they are held to the reference in their own box.
    const ZQ2::Region_t<float> box = cloudText()->CalculateBoundingBox(false, true, nullptr);
    reference_image::ExpectBoxMatchesReference(reference, realday::kWidth, realday::kHeight, drawn,
                                               static_cast<int>(box.minX), static_cast<int>(box.minY),
                                               static_cast<int>(box.maxX), static_cast<int>(box.maxY));
}
