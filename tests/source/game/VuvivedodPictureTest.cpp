// The villain as the player sees him in the real game: out of his smoke at
// the cook's table, in the middle of stealing a sandwich.
#include <gtest/gtest.h>

#include "source/game/DelvorItem.h"
#include "source/game/Vuvivedod.h"
#include "source/scenes/SceneGame.h"
#include "tests/source/RealDayFixture.h"
#include "tests/source/game/VillainDay.h"

namespace {

class VillainPicture : public realday::Fixture<> {
protected:
    // The first day of Greece with the villain after its sandwich, running.
    SceneGame* EnterRunningVillainDay() {
        if (!ReachSelection())
            return nullptr;
        const villainday::Levers levers = {
            {"vuvivedod_chance_steal_item", 1},  {"vuvivedod_chance_steal_artifact", 0},
            {"vuvivedod_chance_hypnotize", 0},   {"vuvivedod_chance_mass_hypnotize", 0},
            {"vuvivedod_initial_wait_min", 500}, {"vuvivedod_idle_wait_range", 0},
            {"vuvivedod_pre_deed_delay", 300},   {"vuvivedod_steal_item_frame_speed", 200},
        };
        if (!villainday::SwitchOn("LEVEL1_1", levers, {"ITEM_SANDWICH"}))
            return nullptr;
        SceneGame* level = EnterDay("LEVEL1_1");
        return BeginDay(level) ? level : nullptr;
    }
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
    ExpectPicture("villain-steals-item.png");
}
