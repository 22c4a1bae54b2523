#pragma once
// A fixture for tests of the real game's pictures: the game started with a
// fresh save folder in a window of its own size, a player who has seen every
// tutorial note, a day entered and begun, and the window read back.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/framework/GameWindow.h"
#include "engine/io/PlayerManager.h"
#include "engine/math/Region_t.h"
#include "engine/scene/SceneManager.h"
#include "engine/sprite/Dialog.h"
#include "engine/sprite/Label.h"
#include "source/dialogs/DialogStageStart.h"
#include "source/main/DelvorMain.h"
#include "source/main/DelvorPlayer.h"
#include "source/scenes/SceneGame.h"
#include "tests/ReferenceImage.h"
#include "tests/engine/io/SaveFolder.h"
#include "tests/source/AppHarness.h"
#include "tests/source/GameTestSupport.h"
#include "tests/source/dialogs/TextContrast.h"

namespace realday {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
// Frames enough for the loader and the splash; the limit only stops a hang.
constexpr int START_FRAMES = 20000;

// Base is ::testing::Test, or ::testing::TestWithParam<T> for a table of cases.
template <class Base = ::testing::Test>
class Fixture : public Base {
protected:
    void SetUp() override {
        if (savefolder::Fresh().empty())
            GTEST_SKIP() << "the save folder was fixed before this test could redirect it";
        m_pGame = std::make_unique<gametest::AppHarness>(1234);
    }
    void TearDown() override { m_pGame.reset(); }

    // Started, loaded and at the choice of player, in a window of the
    // game's own size.
    bool ReachSelection() {
        if (!m_pGame->Started() || !m_pGame->StepUntilLoaded(START_FRAMES))
            return false;
        if (m_pGame->StepUntilScene("SCENE_SELECTION", START_FRAMES) < 0)
            return false;
        return ExpectWindowOfTheGamesSize();
    }

    // A player who knows the game chosen and the day's scene entered.
    SceneGame* EnterDay(const std::string& name) {
        gametest::SeenEveryTutorial(
            ZQ2::DynamicCast<DelvorPlayer>(ZQ2::PlayerManager::g_Instance->AddPlayer(new DelvorPlayer("Ann"))));
        auto* level = ZQ2::DynamicCast<SceneGame>(ZQ2::SceneManager::g_Instance->CreateScene(name));
        if (!level)
            return nullptr;
        DelvorMain::StartScene(name);
        return level;
    }

    // Frames until the dialog has come in and takes input.
    bool TakesInput(ZQ2::Dialog* dialog) {
        return dialog && m_pGame->StepUntil([&] { return dialog->IsInputListenerActive(); }, 600) >= 0;
    }

    // Frames until the dialog takes input, and one more.
    bool Settle(SceneGame* level, const char* name) {
        const bool in = TakesInput(level->GetDialog(name));
        m_pGame->Step(1);
        return in;
    }

    bool ReachStartDialog(SceneGame* level) {
        return m_pGame->StepUntil([&] { return level->GetGameState() == SceneGame::STATE_START_DIALOG; }, 3000) >= 0;
    }

    // How far past the start dialog: the day running, or also the dialog
    // gone from over it.
    enum class Until { Running, DialogGone };

    // Past the start dialog into the running day, drawing nothing.
    bool BeginDay(SceneGame* level, Until until = Until::Running) {
        m_pGame->SetDrawing(false);
        if (!level || !ReachStartDialog(level))
            return false;
        ZQ2::Dialog* dialog = level->GetDialog("DIALOG_STAGESTART");
        if (!TakesInput(dialog))
            return false;
        DialogStageStart::OnDialogClose(dialog, nullptr);
        return m_pGame->StepUntil([&] {
            return level->IsGameRunning() && (until == Until::Running || !level->GetDialog("DIALOG_STAGESTART"));
        }, 600) >= 0;
    }

    // The pictures are of a window of the game's own size: a game that came
    // up full screen draws at the desktop's size.
    static bool ExpectWindowOfTheGamesSize() {
        const ZQ2::GameWindow* window = ZQ2::GameWindow::g_Instance;
        const ZQ2::RectangleI client = window ? window->GetCurrentClientBounds() : ZQ2::RectangleI();
        const bool games = window && !window->IsFullscreen() && client.width == kWidth && client.height == kHeight;
        EXPECT_TRUE(games) << "the window: " << client.width << " x " << client.height
                           << (window && window->IsFullscreen() ? ", full screen" : "");
        return games;
    }

    // One frame drawn and read back.
    std::vector<uint32_t> Picture() {
        ExpectWindowOfTheGamesSize();
        m_pGame->SetDrawing(true);
        m_pGame->Step(1);
        return reference_image::ReadBack(kWidth, kHeight);
    }

    // The next frame against the committed picture of that name.
    void ExpectPicture(const std::string& file) {
        reference_image::ExpectMatchesReference(reference_image::TestDataPath("game/" + file), kWidth, kHeight,
                                                Picture());
    }

    // Each label stands out at least 4.5 to 1 from every colour drawn behind
    // its box, with all of them hidden.
    void ExpectStandOut(const std::vector<ZQ2::Label*>& labels) {
        std::vector<ZQ2::Region_t<float>> boxes;
        for (ZQ2::Label* label : labels) {
            ASSERT_NE(label, nullptr);
            ASSERT_FALSE(label->GetText().empty()) << label->GetName();
            boxes.push_back(label->CalculateBoundingBox(false, true, nullptr));
        }
        for (ZQ2::Label* label : labels)
            label->SetVisible(false);
        const std::vector<uint32_t> behind = Picture();
        for (size_t i = 0; i < labels.size(); ++i) {
            SCOPED_TRACE(labels[i]->GetName());
            labels[i]->SetVisible(true);
            const std::set<uint32_t> backdrop = text_contrast::ColoursIn(behind, kWidth, kHeight, boxes[i]);
            const std::set<uint32_t> ink = text_contrast::InkColours(labels[i]->GetFont());
            ASSERT_FALSE(backdrop.empty());
            ASSERT_FALSE(ink.empty());
            const text_contrast::Worst worst = text_contrast::WorstContrast(ink, backdrop);
            EXPECT_GE(worst.ratio, 4.5) << reference_image::Hex(worst.ink) << " on "
                                        << reference_image::Hex(worst.backdrop);
        }
    }

    std::unique_ptr<gametest::AppHarness> m_pGame;
};

}  // namespace realday
