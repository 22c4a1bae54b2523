// One day of each country as the real game draws it (Mesa through SDL's
// offscreen driver), with every hole asking for a digger so that its meter
// and balloon show and the crew lined up in the waiting area, compared with
// a committed reference picture; and the site's labels read against the
// country's backdrop. DELVOR_UPDATE_REFERENCE=1 writes the references anew.
// The marks on a hole that Vuru and Dovidi are sent to stand clear of the
// hole's balloon, whatever it asks for, and of its meter.
#include <gtest/gtest.h>

#include <string>

#include "engine/sprite/Label.h"
#include "source/game/DelvorHole.h"
#include "source/game/DelvorReqBalloon.h"
#include "source/game/Dovidi.h"
#include "source/game/Vuru.h"
#include "engine/resource/ResourceManager.h"
#include "source/main/DelvorMain.h"
#include "source/scenes/SceneGame.h"
#include "tests/source/RealDayFixture.h"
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

    // Every place the balloon takes: a hole's tool, a digger's need on
    // either side or both, Vuru's two tools.
    using R = DelvorReqBalloon;
    const std::pair<int, int> requests[] = {{R::REQUEST_SHOVEL, 0},         {R::REQUEST_APPLE, 0},
                                            {0, R::REQUEST_CANTEEN},        {R::REQUEST_APPLE, R::REQUEST_CANTEEN},
                                            {R::REQUEST_SIFTER, R::REQUEST_BRUSH}, {R::REQUEST_MEDICINE, 0}};
    DelvorReqBalloon* balloon = hole->GetRequestBalloon();
    for (const auto& request : requests) {
        SCOPED_TRACE(std::to_string(request.first) + "+" + std::to_string(request.second));
        balloon->SetLocation(hole->GetX(), hole->GetY());
        ASSERT_TRUE(balloon->SetupRequestBalloon(request.first, request.second));
        EXPECT_EQ(holemarks::Clashes(level), "");
    }
}
