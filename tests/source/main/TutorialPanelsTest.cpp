// Every tutorial note as the real game draws it over the first day: each
// fits the screen with its arrow, its text fits the note and stands out from
// it, and each arrow's tip lies on what the note talks about; one note with
// its arrow is compared with a committed reference picture.
// DELVOR_UPDATE_REFERENCE=1 writes the reference anew.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/io/BasicProperties.h"
#include "engine/io/PlayerManager.h"
#include "engine/math/Region_t.h"
#include "engine/sprite/Label.h"
#include "source/dialogs/DialogStageStart.h"
#include "source/game/DelvorHole.h"
#include "source/main/DelvorMain.h"
#include "source/main/DelvorPlayer.h"
#include "source/scenes/SceneGame.h"
#include "source/scenes/Tutorial.h"
#include "tests/ReferenceImage.h"
#include "tests/engine/io/SaveFolder.h"
#include "tests/source/AppHarness.h"
#include "tests/source/GameTestSupport.h"
#include "tests/source/dialogs/TextContrast.h"

using gametest::AppHarness;

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int START_FRAMES = 20000;
// The tip may fall this far outside what it points at and still point at it.
constexpr float kTipSlack = 6.0f;

class TutorialPanels : public ::testing::Test {
protected:
    void SetUp() override {
        if (savefolder::Fresh().empty())
            GTEST_SKIP() << "the save folder was fixed before this test could redirect it";
        m_pGame = std::make_unique<AppHarness>(1234);
        m_pLevel = EnterRunningFirstDay();
    }
    void TearDown() override {
        m_pGame.reset();
        gametest::ResetPlayPosition();
    }

    // The first day running, for a player who has seen no note.
    SceneGame* EnterRunningFirstDay() {
        AppHarness& game = *m_pGame;
        if (!game.Started() || !game.StepUntilLoaded(START_FRAMES) ||
            game.StepUntilScene("SCENE_SELECTION", START_FRAMES) < 0)
            return nullptr;
        // A player of this test's own, whatever others saved before it.
        ZQ2::PlayerManager::g_Instance->AddPlayer(new DelvorPlayer("Notes"));
        ZQ2::PlayerManager::g_Instance->ChangePlayer("Notes");
        auto* level = ZQ2::DynamicCast<SceneGame>(ZQ2::SceneManager::g_Instance->CreateScene("LEVEL1_1"));
        DelvorMain::StartScene("LEVEL1_1");
        game.SetDrawing(false);
        if (game.StepUntil([&] { return level->GetGameState() == SceneGame::STATE_START_DIALOG; }, 3000) < 0)
            return nullptr;
        // The question is not for this player: the start dialog leads into the day.
        DelvorPlayer::GetCurrent()->SetShownTutorialQuestion(true);
        DialogStageStart::OnDialogClose(level->GetDialog("DIALOG_STAGESTART"), nullptr);
        // The dialog gone and its dimming with it, nothing else over the site.
        if (game.StepUntil([&] { return level->GetActiveDialogs().empty() && level->IsGameRunning(); }, 600) < 0)
            return nullptr;
        game.Step(30);
        return level;
    }

    // Note t in, its fade over.
    Tutorial* Show(int t) {
        m_pLevel->ShowTutorial(t, true);
        Tutorial* lesson = m_pLevel->GetTutorial();
        if (!lesson || m_pGame->StepUntil([&] { return lesson->GetPhase() == Tutorial::PHASE_SHOWN; }, 600) < 0)
            return nullptr;
        return lesson;
    }

    std::vector<uint32_t> Picture() {
        m_pGame->SetDrawing(true);
        m_pGame->Step(1);
        std::vector<uint32_t> picture = reference_image::ReadBack(kWidth, kHeight);
        m_pGame->SetDrawing(false);
        return picture;
    }

    std::unique_ptr<AppHarness> m_pGame;
    SceneGame* m_pLevel = nullptr;
};

// The screen box of the part of a sprite that takes clicks, or its own box.
ZQ2::Region_t<float> ClickBox(ZQ2::Sprite* sprite) {
    const float w = sprite->GetWidth();
    const float h = sprite->GetHeight();
    bool any = false;
    ZQ2::Region_t<float> box;
    for (float ly = -h; ly < 2.0f * h; ly += 2.0f) {
        for (float lx = -w; lx < 2.0f * w; lx += 2.0f) {
            const float x = sprite->GetScreenX() + lx;
            const float y = sprite->GetScreenY() + ly;
            if (!sprite->IsInside(x, y))
                continue;
            if (!any)
                box = ZQ2::Region_t<float>(x, y, x, y);
            box.AddPoint(x, y);
            any = true;
        }
    }
    if (!any)
        box = ZQ2::Region_t<float>(sprite->GetScreenX(), sprite->GetScreenY(), sprite->GetScreenX() + w,
                                   sprite->GetScreenY() + h);
    return box;
}

// Where the arrow's point lies on the screen: at the edge of its picture
// that its direction word names, inset to the drawn tip.
void ArrowTip(Tutorial& lesson, const std::string& direction, float& x, float& y) {
    ZQ2::Sprite* arrow = lesson.GetArrow();
    const float size = arrow->GetWidth();
    const float cx = arrow->GetScreenX() + size * 0.5f;
    const float cy = arrow->GetScreenY() + size * 0.5f;
    float dx = 0.0f;
    float dy = 0.0f;
    if (direction.find('N') != std::string::npos)
        dy = -1.0f;
    if (direction.find('S') != std::string::npos)
        dy = 1.0f;
    if (direction.find('W') != std::string::npos)
        dx = -1.0f;
    if (direction.find('E') != std::string::npos)
        dx = 1.0f;
    const float reach = (size * 0.5f - 4.0f) / std::sqrt(dx * dx + dy * dy);
    x = cx + dx * reach;
    y = cy + dy * reach;
}

}  // namespace

TEST_F(TutorialPanels, EveryNoteFitsTheScreenAndItsArrowPointsAtWhatItTalksAbout) {
    ASSERT_NE(m_pLevel, nullptr);
    // What each note with an arrow talks about.
    const std::map<int, const char*> targets = {
        {1, "FUNDS_GOAL_TEXT"}, {2, "CLOCK"},       {3, "HOLE3"},       {4, "HOLE4"},
        {5, "HOLE4"},           {6, "ITEM_APPLE"},  {7, "HOLE3"},       {8, "HOLE3"},
        {9, "HOLE3"},           {10, "ITEM_BRUSH"}, {11, "HOLE3"},      {12, "BG_ARTIFACT_CRATE"},
        {14, "HOLE4"},          {16, "ITEM_BIN_COOKIE"},
    };
    for (int t = 0; t < Tutorial::COUNT; ++t) {
        SCOPED_TRACE("note " + std::to_string(t));
        Tutorial* lesson = Show(t);
        ASSERT_NE(lesson, nullptr);
        const ZQ2::Region_t<float> note = lesson->CalculateBoundingBox(true, true, nullptr);
        EXPECT_GE(note.minX, 0.0f);
        EXPECT_GE(note.minY, 0.0f);
        EXPECT_LE(note.maxX, static_cast<float>(kWidth));
        EXPECT_LE(note.maxY, static_cast<float>(kHeight));
        ZQ2::Label* text = lesson->GetLabel();
        EXPECT_FALSE(text->GetText().empty());
        EXPECT_LE(text->GetY() + text->GetHeight(), lesson->GetHeight() - 8.0f) << "the text runs off the note";
        const auto target = targets.find(t);
        EXPECT_EQ(lesson->IsArrowShown(), target != targets.end());
        if (target == targets.end())
            continue;
        auto* pointedAt = ZQ2::DynamicCast<ZQ2::Sprite>(m_pLevel->GetChild(target->second, true));
        ASSERT_NE(pointedAt, nullptr) << target->second;
        const std::string direction = ZQ2::BasicProperties::GetString(Tutorial::GetKeyPrefix(t) + "_ARROW");
        float x = 0.0f;
        float y = 0.0f;
        ArrowTip(*lesson, direction, x, y);
        const ZQ2::Region_t<float> box = ClickBox(pointedAt);
        EXPECT_TRUE(x >= box.minX - kTipSlack && x <= box.maxX + kTipSlack && y >= box.minY - kTipSlack &&
                    y <= box.maxY + kTipSlack)
            << "the tip at " << x << "," << y << " misses " << target->second << " at " << box.minX << ","
            << box.minY << " to " << box.maxX << "," << box.maxY;
        // The note does not hide what it points at.
        const float mx = (box.minX + box.maxX) * 0.5f;
        const float my = (box.minY + box.maxY) * 0.5f;
        EXPECT_FALSE(mx >= lesson->GetScreenX() && mx <= lesson->GetScreenX() + lesson->GetWidth() &&
                     my >= lesson->GetScreenY() && my <= lesson->GetScreenY() + lesson->GetHeight())
            << target->second << " lies under the note";
    }
}

// The note asking for the first digger, over the site, with its arrow on
// HOLE3; its text reads at least 4.5 to 1 against the note.
TEST_F(TutorialPanels, TheNoteWithItsArrowOverTheSite) {
    ASSERT_NE(m_pLevel, nullptr);
    Tutorial* lesson = Show(3);
    ASSERT_NE(lesson, nullptr);
    reference_image::ExpectMatchesReference(reference_image::TestDataPath("game/tutorial-note-arrow.png"), kWidth,
                                            kHeight, Picture());

    ZQ2::Label* text = lesson->GetLabel();
    const ZQ2::Region_t<float> box = text->CalculateBoundingBox(false, true, nullptr);
    text->SetVisible(false);
    const std::vector<uint32_t> behind = Picture();
    text->SetVisible(true);
    const std::set<uint32_t> backdrop = text_contrast::ColoursIn(behind, kWidth, kHeight, box);
    const std::set<uint32_t> ink = text_contrast::InkColours(text->GetFont());
    ASSERT_FALSE(backdrop.empty());
    ASSERT_FALSE(ink.empty());
    const text_contrast::Worst worst = text_contrast::WorstContrast(ink, backdrop);
    EXPECT_GE(worst.ratio, 4.5) << reference_image::Hex(worst.ink) << " on " << reference_image::Hex(worst.backdrop);
}
