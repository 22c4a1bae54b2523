// One day of each country as the real game draws it (Mesa through SDL's
// offscreen driver), with every hole asking for a digger so that its meter
// and balloon show and the crew lined up in the waiting area, compared with
// a committed reference picture; and the site's labels read against the
// country's backdrop. DELVOR_UPDATE_REFERENCE=1 writes the references anew.
#include <gtest/gtest.h>

#include <string>

#include "engine/sprite/Label.h"
#include "source/game/DelvorHole.h"
#include "source/main/DelvorMain.h"
#include "source/scenes/SceneGame.h"
#include "tests/source/RealDayFixture.h"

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

class SitePictures : public realday::Fixture<::testing::TestWithParam<Day>> {
protected:
    // Started, loaded, a player chosen and the day entered and begun.
    SceneGame* StartDay(int country, int day) {
        if (!ReachSelection())
            return nullptr;
        DelvorMain::m_nCurCountry = country;
        DelvorMain::m_nCurDay = day;
        SceneGame* level = EnterDay(SceneGame::GetLevelNameFromData(country, day));
        return BeginDay(level, Until::DialogGone) ? level : nullptr;
    }
};

}  // namespace

TEST_P(SitePictures, EveryCountrysSiteShowsItsHolesMetersAndCrewClearOfEachOther) {
    const Day& d = GetParam();
    SceneGame* level = StartDay(d.country, d.day);
    ASSERT_NE(level, nullptr);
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
