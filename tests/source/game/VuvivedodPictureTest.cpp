// The villain as the player sees him in the real game: out of his smoke at
// the cook's table, in the middle of stealing a sandwich; and standing
// beside a worker at a hole of the site's left column, where the worker's
// request hangs over the worker's own head, not over his.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/graphics/Image.h"
#include "engine/graphics/ImageFrame.h"
#include "engine/math/Region_t.h"
#include "source/game/DelvorDigger.h"
#include "source/game/DelvorHole.h"
#include "source/game/DelvorItem.h"
#include "source/game/DelvorReqBalloon.h"
#include "source/game/Vuvivedod.h"
#include "source/scenes/LevelEffects.h"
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

ZQ2::Region_t<float> Box(ZQ2::GameNode* node) { return node->CalculateBoundingBox(false, true, nullptr); }

bool Overlap(const ZQ2::Region_t<float>& a, const ZQ2::Region_t<float>& b) {
    return a.minX < b.maxX && b.minX < a.maxX && a.minY < b.maxY && b.minY < a.maxY;
}

// The tip of a balloon's tail on the screen: the middle of its picture's
// lowest drawn row.
bool TailTip(ZQ2::Sprite* balloon, float& x, float& y) {
    const ZQ2::ImageFrame* frame = balloon->GetImage() ? balloon->GetImage()->GetFrame() : nullptr;
    if (!frame || !frame->GetPixelData<uint32_t>(0, 0))
        return false;
    for (int row = frame->GetHeight() - 1; row >= 0; --row) {
        int first = -1;
        int last = -1;
        for (int column = 0; column < frame->GetWidth(); ++column) {
            if (*frame->GetPixelData<uint32_t>(column, row) >> 24 == 0)
                continue;
            first = first < 0 ? column : first;
            last = column;
        }
        if (first >= 0) {
            const ZQ2::Region_t<float> box = Box(balloon);
            x = box.minX + (first + last + 1) / 2.0f;
            y = box.minY + static_cast<float>(row);
            return true;
        }
    }
    return false;
}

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

// A thirsty digger at the left of each hole of the left column of Peru's
// site, the villain come to hypnotise him: the digger's balloon points at
// the digger's head and keeps clear of the villain.
TEST_F(VillainPicture, AWorkersRequestHangsOverHisOwnHeadNotOverHimBesideIt) {
    ASSERT_TRUE(ReachSelection());
    DelvorMain::m_nCurCountry = 6;
    DelvorMain::m_nCurDay = 9;
    SceneGame* level = EnterDay(SceneGame::GetLevelNameFromData(6, 9));
    ASSERT_TRUE(BeginDay(level, Until::DialogGone));
    Vuvivedod* him = level->GetVillain();
    ASSERT_NE(him, nullptr);
    int used = 0;
    for (int n : {3, 5}) {
        SCOPED_TRACE("hole " + std::to_string(n));
        DelvorHole* hole = level->GetHole(n, false);
        ASSERT_NE(hole, nullptr);
        if (hole->GetState() == DelvorHole::HOLE_SURVEY)
            hole->SurveyHole();
        DelvorDigger* digger = nullptr;
        int seen = 0;
        for (const auto& worker : level->GetWorkers()) {
            auto* candidate = ZQ2::DynamicCast<DelvorDigger>(worker.Get());
            if (candidate && seen++ == used)
                digger = candidate;
        }
        ++used;
        ASSERT_NE(digger, nullptr);
        level->SetWorkerToDrag(digger);
        ASSERT_TRUE(level->DropWorkerOnHole(hole));
        ASSERT_GE(m_pGame->StepUntil([&] { return digger->GetState() != DelvorCharacter::STATE_WALKING; }, 2000), 0);
        ASSERT_EQ(hole->GetWorkerIndex(digger), 0);
        digger->ForceHungerThirst(300, false);
        DelvorReqBalloon* balloon = hole->GetRequestBalloon();
        // The placement's score floats off first.
        ASSERT_GE(m_pGame->StepUntil([&] {
            return balloon->IsVisible() && level->GetEffects()->GetScoreLabelCount() == 0;
        }, 600), 0);
        // Where he stands to hypnotise the digger.
        int x = 0;
        int y = 0;
        ASSERT_TRUE(level->AreThereDiggersToHypnotize(x, y, nullptr));
        him->SetVisible(true);
        him->SetLocation(static_cast<float>(x), static_cast<float>(y));
        m_pGame->Step(1);

        float tipX = 0.0f;
        float tipY = 0.0f;
        ASSERT_TRUE(TailTip(balloon, tipX, tipY));
        const ZQ2::Region_t<float> worker = Box(digger);
        EXPECT_GE(tipX, worker.minX);
        EXPECT_LE(tipX, worker.maxX);
        EXPECT_GE(tipY, worker.minY - 4.0f);
        EXPECT_LE(tipY, worker.minY + (worker.maxY - worker.minY) / 3.0f);
        EXPECT_FALSE(Overlap(Box(balloon), Box(him)));
        if (n == 3)
            ExpectPicture("villain-beside-asking-worker.png");
    }
}
