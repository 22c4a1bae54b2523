// The drawing order of the real game's site where things cross: a worker
// dragged by the player is drawn over whatever he passes over, the
// tutorial's note included; the carrier is drawn under the request balloons
// and under the scores that float up beside her.
#include <gtest/gtest.h>

#include <string>

#include "engine/math/Region_t.h"
#include "engine/sprite/GameNode.h"
#include "engine/sprite/Label.h"
#include "source/game/DelvorHole.h"
#include "source/game/DelvorReqBalloon.h"
#include "source/game/DelvorWorker.h"
#include "source/game/Dovidi.h"
#include "source/scenes/LevelEffects.h"
#include "source/scenes/SceneGame.h"
#include "source/scenes/Tutorial.h"
#include "tests/source/RealDayFixture.h"

namespace {

class SiteDrawingOrder : public realday::Fixture<> {
protected:
    // Returns null if selection is not reached or if LEVEL1_1 does not begin and lose its dialog.
    SceneGame* StartFirstDay() {
        if (!ReachSelection())
            return nullptr;
        SceneGame* level = EnterDay("LEVEL1_1");
        return BeginDay(level, Until::DialogGone) ? level : nullptr;
    }
};

ZQ2::Region_t<float> Box(ZQ2::GameNode* node) { return node->CalculateBoundingBox(true, true, nullptr); }

bool Overlap(const ZQ2::Region_t<float>& a, const ZQ2::Region_t<float>& b) {
    // Strict comparisons, so boxes that only share an edge do not overlap: x spans 0 to 10 and 10
    // to 20 do not count.
    return a.minX < b.maxX && b.minX < a.maxX && a.minY < b.maxY && b.minY < a.maxY;
}

ZQ2::Point_t<float> Centre(ZQ2::GameNode* node) {
    const ZQ2::Region_t<float> box = Box(node);
    return {(box.minX + box.maxX) / 2.0f, (box.minY + box.maxY) / 2.0f};
}

// The names of the visible nodes drawn after the node that cover part of it.
std::string DrawnOver(ZQ2::GameNode* node) {
    std::string over;
    const ZQ2::Region_t<float> box = Box(node);
    // Only later siblings are checked, since among siblings the later one is drawn on top.
    for (ZQ2::GameNode* later = node->GetNextSibling(); later; later = later->GetNextSibling()) {
        if (later->IsVisible() && Overlap(box, Box(later)))
            over += " " + later->GetRTTI().GetName() + "(" + later->GetName() + ")";
    }
    return over;
}

// Whether a is drawn before b, its later sibling.
bool DrawnBefore(ZQ2::GameNode* a, ZQ2::GameNode* b) {
    // Also false when b comes before a or is not a sibling of a.
    for (ZQ2::GameNode* later = a->GetNextSibling(); later; later = later->GetNextSibling())
        if (later == b)
            return true;
    return false;
}

}  // namespace

TEST_F(SiteDrawingOrder, TheCarrierIsDrawnUnderTheBalloonsAndTheScoresBesideHer) {
    SceneGame* level = StartFirstDay();
    ASSERT_NE(level, nullptr);
    Dovidi* carrier = level->GetDovidi();
    ASSERT_NE(carrier, nullptr);
    // Adds points so that at least one score label floats up beside the carrier.
    level->AddPointsByType(4, true);
    ASSERT_GE(level->GetEffects()->GetScoreLabelCount(), 1);
    for (int i = 0; i < level->GetEffects()->GetScoreLabelCount(); ++i)
        EXPECT_TRUE(DrawnBefore(carrier, level->GetEffects()->GetScoreLabel(i))) << i;
    // Every hole asks for a digger.
    int balloons = 0;
    for (int n = 1; n <= SceneGame::MAX_HOLES; ++n) {
        DelvorHole* hole = level->GetHole(n, false);
        if (!hole)
            continue;
        // Surveying the hole makes it ask for a digger, which shows its balloon.
        if (hole->GetState() == DelvorHole::HOLE_SURVEY)
            hole->SurveyHole();
        DelvorReqBalloon* balloon = hole->GetRequestBalloon();
        ASSERT_NE(balloon, nullptr);
        if (!balloon->IsVisible())
            continue;
        ++balloons;
        EXPECT_TRUE(DrawnBefore(carrier, balloon)) << n;
    }
    EXPECT_GT(balloons, 0);
}

TEST_F(SiteDrawingOrder, ADraggedWorkerIsDrawnOverWhateverHePassesOver) {
    SceneGame* level = StartFirstDay();
    ASSERT_NE(level, nullptr);
    ASSERT_GE(level->GetWorkers().size(), 2u);
    level->ShowTutorial(0, true);
    Tutorial* note = level->GetTutorial();
    ASSERT_NE(note, nullptr);
    // Waits up to 600 steps for the note to be fully shown; a negative result fails the test.
    ASSERT_GE(m_pGame->StepUntil([&] { return note->GetPhase() == Tutorial::PHASE_SHOWN; }, 600), 0);

    DelvorWorker* worker = level->GetWorkers()[0].Get();
    DelvorWorker* other = level->GetWorkers()[1].Get();
    level->SetWorkerToDrag(worker);
    struct Place {
        const char* what;
        ZQ2::GameNode* node;
    };
    const Place places[] = {{"the note", note},
                            {"the clock", level->GetChild("CLOCK", true)},
                            {"the carrier", level->GetDovidi()},
                            {"a waiting worker", other}};
    for (const Place& place : places) {
        SCOPED_TRACE(place.what);
        ASSERT_NE(place.node, nullptr);
        const ZQ2::Point_t<float> at = Centre(place.node);
        // Moving the pointer to each place's centre drags the worker over it.
        level->OnMouseMoved(at.x, at.y);
        m_pGame->Step(1);
        ASSERT_EQ(level->GetWorkerToDrag(), worker);
        // Checks that the worker really covers the place, so the empty DrawnOver result below
        // tests something.
        EXPECT_TRUE(Overlap(Box(worker), Box(place.node)));
        EXPECT_EQ(DrawnOver(worker), "");
    }
}
