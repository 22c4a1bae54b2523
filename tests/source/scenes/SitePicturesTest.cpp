// One day of each country as the real game draws it (Mesa through SDL's
// offscreen driver), with every hole asking for a digger so that its meter
// and balloon show and the crew lined up in the waiting area, compared with
// a committed reference picture; and the site's labels read against the
// country's backdrop. DELVOR_UPDATE_REFERENCE=1 writes the references anew.
// The marks on a hole that Vuru and Dovidi are sent to stand clear of the
// hole's balloon, whatever it asks for, and of its meter. The time-up cloud
// leaves every balloon and everything the player clicks in sight.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "engine/graphics/Image.h"
#include "engine/graphics/ImageFrame.h"
#include "engine/sprite/Button.h"
#include "engine/sprite/Label.h"
#include "source/game/ClickObject.h"
#include "source/game/DelvorClock.h"
#include "source/game/DelvorHole.h"
#include "source/game/DelvorReqBalloon.h"
#include "source/game/Dovidi.h"
#include "source/game/Vuru.h"
#include "engine/resource/ResourceManager.h"
#include "source/main/DelvorMain.h"
#include "source/scenes/LevelEffects.h"
#include "source/scenes/SceneGame.h"
#include "tests/source/RealDayFixture.h"
#include "tests/source/SiteSetup.h"
#include "tests/source/game/HoleMarks.h"

namespace {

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

template <class Base>
class SiteDay : public realday::Fixture<Base> {
protected:
    // Started, loaded, a player chosen and the day entered and begun.
    SceneGame* StartDay(int country, int day) {
        if (!this->ReachSelection())
            return nullptr;
        DelvorMain::m_nCurCountry = country;
        DelvorMain::m_nCurDay = day;
        SceneGame* level = this->EnterDay(SceneGame::GetLevelNameFromData(country, day));
        return this->BeginDay(level, realday::Fixture<Base>::Until::DialogGone) ? level : nullptr;
    }
    // Every hole surveyed, so that each shows its meter; the number of holes.
    static int SurveyEveryHole(SceneGame* level) {
        int holes = 0;
        for (int n = 1; n <= SceneGame::MAX_HOLES; ++n) {
            if (DelvorHole* hole = level->GetHole(n, false)) {
                if (hole->GetState() == 100)
                    hole->SurveyHole();
                ++holes;
            }
        }
        return holes;
    }
};

using SitePictures = SiteDay<::testing::TestWithParam<Day>>;
using HoleMarks = SiteDay<::testing::Test>;
using TimeUpCloud = SiteDay<::testing::TestWithParam<Day>>;

// Every place a hole's balloon takes: a hole's tool, a digger's need on
// either side or both, Vuru's one tool or two.
using R = DelvorReqBalloon;
const std::pair<int, int> kBalloonRequests[] = {
    {R::REQUEST_SHOVEL, 0},
    {R::REQUEST_APPLE, 0},  {0, R::REQUEST_CANTEEN}, {R::REQUEST_APPLE, R::REQUEST_CANTEEN}, {R::REQUEST_MEDICINE, 0},
    {R::REQUEST_SIFTER, 0}, {R::REQUEST_SIFTER, R::REQUEST_BRUSH}};

// Shown, and every node above it too.
bool Shown(ZQ2::GameNode* node) {
    for (; node; node = node->GetParent())
        if (!node->IsVisible())
            return false;
    return true;
}

// The box of what a sprite's picture draws on screen over all its frames,
// its clear pixels left out.
ZQ2::RegionF DrawnOnScreen(ZQ2::Sprite* sprite) {
    const ZQ2::RegionF frame = holemarks::ScreenBox(sprite);
    ZQ2::RegionF drawn = ZQ2::RegionF::Empty();
    const ZQ2::Image* image = sprite->GetImage();
    for (int f = 0; image && f < image->GetFrameCount(); ++f) {
        const ZQ2::ImageFrame* pixels = image->GetFrame(f);
        for (int y = 0; pixels && pixels->GetPixelData<uint32_t>(0, 0) && y < pixels->GetHeight(); ++y) {
            for (int x = 0; x < pixels->GetWidth(); ++x) {
                if (*pixels->GetPixelData<uint32_t>(x, y) >> 24 == 0)
                    continue;
                drawn.AddPoint(frame.minX + static_cast<float>(x), frame.minY + static_cast<float>(y));
                drawn.AddPoint(frame.minX + static_cast<float>(x + 1), frame.minY + static_cast<float>(y + 1));
            }
        }
    }
    return drawn;
}

// The colour of each solid pixel of a sprite's picture.
std::set<uint32_t> SolidColours(ZQ2::Sprite* sprite) {
    std::set<uint32_t> colours;
    const ZQ2::ImageFrame* pixels = sprite->GetImage() ? sprite->GetImage()->GetFrame() : nullptr;
    for (int y = 0; pixels && pixels->GetPixelData<uint32_t>(0, 0) && y < pixels->GetHeight(); ++y) {
        for (int x = 0; x < pixels->GetWidth(); ++x) {
            const uint32_t argb = *pixels->GetPixelData<uint32_t>(x, y);
            if (argb >> 24 == 0xFFu)
                colours.insert(argb & 0xFFFFFFu);
        }
    }
    return colours;
}

// What the player can click or must read on the site and what lies under
// the box: every shown clickable figure, item, balloon and button.
void CollectCovered(ZQ2::GameNode* node, const ZQ2::RegionF& box, std::ostringstream& covered) {
    for (ZQ2::GameNode* child = node->GetFirstChild(); child; child = child->GetNextSibling()) {
        CollectCovered(child, box, covered);
        const bool clickable = ZQ2::DynamicCast<ClickObject>(child) || ZQ2::DynamicCast<ZQ2::Button>(child);
        if (!clickable || !Shown(child))
            continue;
        const ZQ2::RegionF under = holemarks::ScreenBox(child);
        if (holemarks::Overlap(box, under))
            covered << "\n  " << (child->GetName().empty() ? child->GetRTTI().GetName() : child->GetName()) << " "
                    << holemarks::Describe(under);
    }
}

}  // namespace

TEST_P(SitePictures, EveryCountrysSiteShowsItsHolesMetersAndCrewClearOfEachOther) {
    const Day& d = GetParam();
    SceneGame* level = StartDay(d.country, d.day);
    ASSERT_NE(level, nullptr);
    // Every hole surveyed: each shows its meter and asks for a digger.
    EXPECT_EQ(SurveyEveryHole(level), level->GetExpectedNumHolesInScene());
    ASSERT_GE(m_pGame->StepUntil([&] { return level->AreAllWorkersInWaitArea(); }, 2000), 0);
    m_pGame->Step(2);
    ExpectPicture(d.picture);

    // The labels over the country's backdrop stand out at least 4.5 to 1,
    // each read with only itself hidden.
    for (const char* name : {"FUNDS_EARNED_TEXT", "FUNDS_GOAL_TEXT", "DAY_TEXT"}) {
        SCOPED_TRACE(name);
        ExpectStandOut({ZQ2::DynamicCast<ZQ2::Label>(level->GetChild(name, true))});
    }
}

INSTANTIATE_TEST_SUITE_P(Countries, SitePictures, ::testing::ValuesIn(kDays),
                         [](const ::testing::TestParamInfo<Day>& info) {
                             return "Country" + std::to_string(info.param.country);
                         });

// Vuru on her way to a hole and Dovidi booked for it: each figure's mark
// shows in its own picture, and neither covers the other, the hole's meter,
// or its balloon in any of the places a request puts it.
TEST_F(HoleMarks, TheMarksOnAHoleSentToStandClearOfItsBalloonAndMeter) {
    SceneGame* level = StartDay(1, 1);
    ASSERT_NE(level, nullptr);
    SurveyEveryHole(level);
    DelvorHole* hole = nullptr;
    for (int n = 1; n <= SceneGame::MAX_HOLES && !hole; ++n)
        hole = level->GetHole(n, false);
    ASSERT_NE(hole, nullptr);
    level->GetVuru()->SetNextDestination(hole);
    level->GetDovidi()->AddToStack(hole);
    level->GetClickHandler().UpdateCheckMarks();
    const auto& marks = level->GetClickHandler().GetMarks();
    ASSERT_EQ(marks.size(), 2);
    ZQ2::ResourceManager* resources = ZQ2::ResourceManager::g_Instance;
    EXPECT_EQ(marks[0]->GetImage(), resources->FindImage("OBJ_CHECKMARK_VURU", "delvor"));
    EXPECT_EQ(marks[1]->GetImage(), resources->FindImage("OBJ_CHECKMARK_DOVIDI", "delvor"));
    ASSERT_NE(marks[0]->GetImage(), nullptr);
    ASSERT_NE(marks[1]->GetImage(), nullptr);
    ASSERT_TRUE(hole->GetMeter()->IsVisible());

    DelvorReqBalloon* balloon = hole->GetRequestBalloon();
    for (const auto& request : kBalloonRequests) {
        SCOPED_TRACE(std::to_string(request.first) + "+" + std::to_string(request.second));
        balloon->SetLocation(hole->GetX(), hole->GetY());
        ASSERT_TRUE(balloon->SetupRequestBalloon(request.first, request.second));
        EXPECT_EQ(holemarks::Clashes(level), "");
    }
}

// Time runs out while Vuru waits at the top left hole for the tools she
// asked for, as on the days of Siam and Peru where her balloon was lost
// under the cloud: the cloud and its words, which stay up until she has
// them, cover none of the balloons any hole can show in any of its places
// and nothing the player clicks, and the words stand out at least 4.5 to 1
// from the cloud behind them.
TEST_P(TimeUpCloud, LeavesEveryBalloonInSightWhileTheDayWaitsForVurusTools) {
    const Day& d = GetParam();
    SceneGame* level = StartDay(d.country, d.day);
    ASSERT_NE(level, nullptr);
    SurveyEveryHole(level);
    DelvorHole* hole = level->GetHole(1, false);
    ASSERT_NE(hole, nullptr);
    gametest::DigToFirstFind(hole);
    Vuru* vuru = level->GetVuru();
    ASSERT_TRUE(level->GetClickHandler().ProcessClick(hole));
    ASSERT_GE(m_pGame->StepUntil([&] {
        return vuru->GetHole() == hole && vuru->GetVuruState() == Vuru::VURU_WAITING_FOR_TOOLS &&
               vuru->GetState() != DelvorCharacter::STATE_WALKING;
    }, 3000), 0);
    level->GetClock()->InitTimer(1);
    LevelEffects* effects = level->GetEffects();
    ASSERT_NE(effects, nullptr);
    auto words = [&] { return effects->GetTimeUpText(); };
    ASSERT_GE(m_pGame->StepUntil([&] { return words() && Shown(words()); }, 3000), 0);
    ASSERT_EQ(words()->GetImage(), ZQ2::ResourceManager::g_Instance->FindImage("END_GAME_TEXT", "delvor"));
    ZQ2::Sprite* cloud = ZQ2::DynamicCast<ZQ2::Sprite>(words()->GetParent());
    ASSERT_NE(cloud, nullptr);
    ASSERT_TRUE(hole->GetRequestBalloon() && Shown(hole->GetRequestBalloon()));
    ExpectPicture(d.picture);

    // The words against the cloud as drawn behind them.
    const ZQ2::RegionF wordsBox = DrawnOnScreen(words());
    words()->SetVisible(false);
    const std::set<uint32_t> paper = text_contrast::ColoursIn(Picture(), realday::kWidth, realday::kHeight, wordsBox);
    words()->SetVisible(true);
    const std::set<uint32_t> ink = SolidColours(words());
    ASSERT_FALSE(paper.empty());
    ASSERT_FALSE(ink.empty());
    const text_contrast::Worst worst = text_contrast::WorstContrast(ink, paper);
    EXPECT_GE(worst.ratio, 4.5) << reference_image::Hex(worst.ink) << " on " << reference_image::Hex(worst.backdrop);

    // Nothing clickable under the cloud as it stands, then each hole's
    // balloon in each of its places.
    const ZQ2::RegionF drawn = DrawnOnScreen(cloud);
    ASSERT_FALSE(drawn.IsEmpty());
    std::ostringstream covered;
    CollectCovered(level, drawn, covered);
    EXPECT_EQ(covered.str(), "") << "under the cloud " << holemarks::Describe(drawn);
    for (int n = 1; n <= SceneGame::MAX_HOLES; ++n) {
        DelvorHole* at = level->GetHole(n, false);
        DelvorReqBalloon* balloon = at ? at->GetRequestBalloon() : nullptr;
        if (!balloon)
            continue;
        for (const auto& [first, second] : kBalloonRequests) {
            balloon->SetLocation(at->GetX(), at->GetY());
            ASSERT_TRUE(balloon->SetupRequestBalloon(first, second));
            const ZQ2::RegionF box = balloon->CalculateBoundingBox(true, true, nullptr);
            EXPECT_FALSE(holemarks::Overlap(drawn, box))
                << at->GetName() << " asking " << first << "+" << second << ": " << holemarks::Describe(box)
                << " under the cloud " << holemarks::Describe(drawn);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Countries, TimeUpCloud,
                         ::testing::Values(Day{3, 9, "time-up-siam.png"}, Day{6, 9, "time-up-peru.png"}),
                         [](const ::testing::TestParamInfo<Day>& info) {
                             return "Country" + std::to_string(info.param.country);
                         });
