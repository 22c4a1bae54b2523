// The menu over a running day as the real game draws it (Mesa through SDL's
// offscreen driver): whatever the site shows when the player opens it, the
// site stands still under the menu and every pixel of it around the menu's
// panel is the site's own, dimmed by the menu's darkening; nothing of the
// site is drawn over that darkening.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/graphics/Image.h"
#include "engine/graphics/ImageFrame.h"
#include "engine/io/BasicProperties.h"
#include "engine/sprite/Dialog.h"
#include "source/dialogs/DialogDelvor.h"
#include "source/game/DelvorClock.h"
#include "source/game/DelvorWorker.h"
#include "source/scenes/LevelEffects.h"
#include "source/scenes/SceneGame.h"
#include "source/scenes/Tutorial.h"
#include "tests/source/RealDayFixture.h"

namespace {

// What the site shows when the menu is opened.
struct Moment {
    const char* name;
    // Brings the running first day to the moment; false when it cannot.
    std::function<bool(SceneGame*, gametest::AppHarness&)> reach;
};

bool TimeUpCloud(SceneGame* level, gametest::AppHarness& game) {
    level->GetClock()->InitTimer(1);
    if (game.StepUntil([&] { return level->GetGameState() == SceneGame::STATE_TIME_UP; }, 600) < 0)
        return false;
    // The whistle has blown and faded; the cloud says what is left to do.
    game.Step(120);
    return level->GetGameState() >= SceneGame::STATE_TIME_UP;
}

// A note with its arrow fading out: the next note follows it at once.
bool NoteFadingIntoTheNext(SceneGame* level, gametest::AppHarness& game) {
    level->ShowTutorial(0, true);
    Tutorial* note = level->GetTutorial();
    if (!note || game.StepUntil([&] { return note->GetPhase() == Tutorial::PHASE_SHOWN; }, 600) < 0)
        return false;
    note->HideTutorial();
    game.Step(2);
    return note->GetPhase() == Tutorial::PHASE_FADING_OUT;
}

bool ScoresInFlight(SceneGame* level, gametest::AppHarness& game) {
    if (level->GetWorkers().empty())
        return false;
    level->AddPointsByType(1, false, level->GetWorkers()[0].Get());
    level->AddPointsByType(4, true);
    level->AddPointsByType(11, false, nullptr, 0);
    game.Step(10);
    return level->GetEffects()->GetScoreLabel(0) != nullptr;
}

const Moment kMoments[] = {{"TimeUpCloud", TimeUpCloud},
                           {"NoteFadingIntoTheNext", NoteFadingIntoTheNext},
                           {"ScoresInFlight", ScoresInFlight}};

class PauseMenuPictures : public realday::Fixture<::testing::TestWithParam<Moment>> {};

int Channel(uint32_t argb, int shift) { return static_cast<int>((argb >> shift) & 0xFFu); }

}  // namespace

TEST_P(PauseMenuPictures, TheSiteStandsStillAndIsDimmedWholeAroundTheMenu) {
    ASSERT_TRUE(ReachSelection());
    SceneGame* level = EnterDay("LEVEL1_1");
    ASSERT_TRUE(BeginDay(level, Until::DialogGone));
    ASSERT_TRUE(GetParam().reach(level, *m_pGame));

    level->HandleAction(level->GetChild("Menu_Button", true));
    m_pGame->Step(1);
    auto* menu = ZQ2::DynamicCast<DialogDelvor>(level->GetDialog("DIALOG_MENU"));
    ASSERT_TRUE(TakesInput(menu));
    ASSERT_TRUE(level->IsGamePaused());
    ASSERT_NE(menu->GetSavedDialogImage(), nullptr);
    const ZQ2::ImageFrame* panel = menu->GetSavedDialogImage()->GetFrame();
    ASSERT_NE(panel, nullptr);
    const float left = menu->GetComponentRoot()->GetX();
    const float top = menu->GetComponentRoot()->GetY();
    auto onPanel = [&](int x, int y) {
        return x >= left && x < left + panel->GetWidth() && y >= top && y < top + panel->GetHeight();
    };

    // The site under the menu, without the menu, and a while later.
    menu->SetVisible(false);
    const std::vector<uint32_t> site = Picture();
    m_pGame->Step(40);
    const std::vector<uint32_t> later = Picture();
    menu->SetVisible(true);
    const std::vector<uint32_t> dimmed = Picture();

    const int keep = 255 - ZQ2::BasicProperties::GetInteger("DIALOG_BACKGROUND_ALPHA");
    int moved = 0;
    int bright = 0;
    for (int y = 0; y < realday::kHeight; ++y) {
        for (int x = 0; x < realday::kWidth; ++x) {
            const size_t i = static_cast<size_t>(y) * realday::kWidth + static_cast<size_t>(x);
            if (reference_image::Distance(site[i], later[i]) > 4)
                ++moved;
            if (onPanel(x, y))
                continue;
            for (int shift : {16, 8, 0}) {
                if (std::abs(Channel(dimmed[i], shift) - Channel(later[i], shift) * keep / 255) > 3) {
                    ++bright;
                    break;
                }
            }
        }
    }
    EXPECT_EQ(moved, 0) << "pixels of the site that changed under the menu";
    EXPECT_EQ(bright, 0) << "pixels around the menu that are not the site dimmed";
}

INSTANTIATE_TEST_SUITE_P(Moments, PauseMenuPictures, ::testing::ValuesIn(kMoments),
                         [](const ::testing::TestParamInfo<Moment>& info) { return info.param.name; });
