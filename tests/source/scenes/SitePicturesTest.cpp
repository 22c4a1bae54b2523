// One day of each country as the real game draws it (Mesa through SDL's
// offscreen driver), with every hole asking for a digger so that its meter
// and balloon show and the crew lined up in the waiting area, compared with
// a committed reference picture; and the site's labels read against the
// country's backdrop. DELVOR_UPDATE_REFERENCE=1 writes the references anew.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/framework/GameWindow.h"
#include "engine/io/PlayerManager.h"
#include "engine/math/Region_t.h"
#include "engine/scene/SceneManager.h"
#include "engine/sprite/Label.h"
#include "source/dialogs/DialogStageStart.h"
#include "source/game/DelvorHole.h"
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
constexpr int START_FRAMES = 20000;

// A day of each country without a shop before it, with the most holes the
// country's days of that kind use.
struct Day {
    int country;
    int day;
    const char* picture;
};
const Day kDays[] = {{1, 1, "site-greece.png"}, {2, 5, "site-egypt.png"}, {3, 9, "site-siam.png"},
                     {4, 9, "site-tahiti.png"}, {5, 9, "site-usa.png"},   {6, 9, "site-peru.png"},
                     {7, 9, "site-atlantis.png"}};

class SitePictures : public ::testing::TestWithParam<Day> {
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

    // Started, loaded, a player chosen and the day entered and begun.
    SceneGame* StartDay(int country, int day) {
        if (!m_pGame->Started() || !m_pGame->StepUntilLoaded(START_FRAMES))
            return nullptr;
        if (m_pGame->StepUntil([&] { return m_pGame->CurrentSceneName() == "SCENE_SELECTION"; }, START_FRAMES) < 0)
            return nullptr;
        gametest::SeenEveryTutorial(
                ZQ2::DynamicCast<DelvorPlayer>(ZQ2::PlayerManager::g_Instance->AddPlayer(new DelvorPlayer("Ann"))));
        DelvorMain::m_nCurCountry = country;
        DelvorMain::m_nCurDay = day;
        const std::string name = SceneGame::GetLevelNameFromData(country, day);
        auto* level = ZQ2::DynamicCast<SceneGame>(ZQ2::SceneManager::g_Instance->CreateScene(name));
        if (!level)
            return nullptr;
        DelvorMain::StartScene(name);
        m_pGame->SetDrawing(false);
        if (m_pGame->StepUntil([&] { return level->GetGameState() == SceneGame::STATE_START_DIALOG; }, 3000) < 0)
            return nullptr;
        ZQ2::Dialog* dialog = level->GetDialog("DIALOG_STAGESTART");
        if (!dialog || m_pGame->StepUntil([&] { return dialog->IsInputListenerActive(); }, 600) < 0)
            return nullptr;
        DialogStageStart::OnDialogClose(dialog, nullptr);
        if (m_pGame->StepUntil([&] { return level->IsGameRunning() && !level->GetDialog("DIALOG_STAGESTART"); },
                               600) < 0)
            return nullptr;
        return level;
    }

    // Late in a long run the game may come up full screen, drawn at the
    // offscreen desktop's size: the pictures are of a window of the game's
    // own size.
    bool InAWindowOfTheGamesSize() {
        ZQ2::GameWindow* window = ZQ2::GameWindow::g_Instance;
        if (!window)
            return false;
        if (window->IsFullscreen())
            window->SetFullscreenTo(false);
        return m_pGame->StepUntil([&] {
            const ZQ2::RectangleI bounds = window->GetCurrentClientBounds();
            return !window->IsFullscreen() && bounds.width == kWidth && bounds.height == kHeight;
        }, 60) >= 0;
    }

    std::vector<uint32_t> Picture() {
        EXPECT_TRUE(InAWindowOfTheGamesSize());
        m_pGame->SetDrawing(true);
        m_pGame->Step(1);
        return reference_image::ReadBack(kWidth, kHeight);
    }

    std::unique_ptr<AppHarness> m_pGame;
};

}  // namespace

TEST_P(SitePictures, EveryCountrysSiteShowsItsHolesMetersAndCrewClearOfEachOther) {
    const Day& d = GetParam();
    SceneGame* level = StartDay(d.country, d.day);
    // A game that came up at another size than its own once more, afresh.
    if (level && !InAWindowOfTheGamesSize()) {
        m_pGame.reset();
        gametest::ResetPlayPosition();
        m_pGame = std::make_unique<AppHarness>(1234);
        level = StartDay(d.country, d.day);
    }
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(InAWindowOfTheGamesSize()) << "the game draws at another size than its own";
    // Every hole surveyed: each shows its meter and asks for a digger.
    int holes = 0;
    for (int n = 1; n <= SceneGame::MAX_HOLES; ++n) {
        if (DelvorHole* hole = level->GetHole(n, false)) {
            if (hole->GetState() == 100)
                hole->SurveyHole();
            ++holes;
        }
    }
    EXPECT_EQ(holes, level->GetExpectedNumHolesInScene());
    ASSERT_GE(m_pGame->StepUntil([&] { return level->AreAllWorkersInWaitArea(); }, 2000), 0);
    m_pGame->Step(2);
    reference_image::ExpectMatchesReference(reference_image::TestDataPath(std::string("game/") + d.picture), kWidth,
                                            kHeight, Picture());

    // The labels over the country's backdrop stand out at least 4.5 to 1.
    for (const char* name : {"FUNDS_EARNED_TEXT", "FUNDS_GOAL_TEXT", "DAY_TEXT"}) {
        SCOPED_TRACE(name);
        auto* label = ZQ2::DynamicCast<ZQ2::Label>(level->GetChild(name, true));
        ASSERT_NE(label, nullptr);
        ASSERT_FALSE(label->GetText().empty());
        const ZQ2::Region_t<float> box = label->CalculateBoundingBox(false, true, nullptr);
        label->SetVisible(false);
        const std::vector<uint32_t> behind = Picture();
        label->SetVisible(true);
        const std::set<uint32_t> backdrop = text_contrast::ColoursIn(behind, kWidth, kHeight, box);
        const std::set<uint32_t> ink = text_contrast::InkColours(label->GetFont());
        ASSERT_FALSE(backdrop.empty());
        ASSERT_FALSE(ink.empty());
        const text_contrast::Worst worst = text_contrast::WorstContrast(ink, backdrop);
        EXPECT_GE(worst.ratio, 4.5) << reference_image::Hex(worst.ink) << " on " << reference_image::Hex(worst.backdrop);
    }
}

INSTANTIATE_TEST_SUITE_P(Countries, SitePictures, ::testing::ValuesIn(kDays),
                         [](const ::testing::TestParamInfo<Day>& info) {
                             return "Country" + std::to_string(info.param.country);
                         });
