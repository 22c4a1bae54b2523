// The hired hands' shared life on a running day: needs on their seeded
// schedule, feeding and curing, dizziness, hypnosis, panic, impatience,
// placement scores, and the way home from every state at time-up.
#include "source/game/DelvorWorker.h"

#include <functional>
#include <ostream>

#include "source/scenes/SceneGame.h"
#include "source/scenes/Tutorial.h"

#include "tests/source/game/WorkerSite.h"

using workertest::WorkerSite;

namespace {

// Adds to the site's helpers one that starts a test from a digger already at work, not from the
// waiting area.
class Workers : public WorkerSite {
protected:
    // A digger at work on a deep hole of dirt.
    DelvorDigger* DiggingDigger() {
        DelvorDigger* digger = Digger();
        DelvorHole* hole = Hole();
        Place(digger, hole);
        // EXPECT rather than ASSERT, so the digger is still returned when it never starts digging
        // within StepUntil's budget.
        EXPECT_GT(StepUntil([&] { return digger->GetActivity() == DelvorWorker::ACTIVITY_DIGGING; }), 0);
        return digger;
    }
};

}  // namespace

TEST_F(Workers, ANeedComesOnItsScheduleAndFeedingResumesWork) {
    DelvorDigger* digger = Digger();
    // Base 4000 for food, 6000 for water, + a draw from an empty range (1).
    const bool food = digger->IsNextNeedFood();
    const int due = food ? 4001 : 6001;
    // Read before any frame has run, so the timer still holds the whole drawn value.
    EXPECT_EQ(digger->GetNeedTimer(), due);
    // In the waiting area the timer does not run.
    m_pHarness->Step(300);
    EXPECT_EQ(digger->GetNeedTimer(), due);
    DelvorHole* hole = Hole();
    Place(digger, hole);
    // The timer runs only while the digger walks and digs, so these frames hold the whole need
    // time.
    const int frames = StepUntil([&] { return digger->GetActivity() == DelvorWorker::ACTIVITY_ASKING; });
    // The need's time of walking and digging at 16 ms a frame.
    EXPECT_GE(frames, due / 16);
    // Worked example: a food need of 4001 ms gives 4001 / 16 = 250, so between 250 and 252 frames
    // are allowed.
    EXPECT_LE(frames, due / 16 + 2);
    if (food) {
        EXPECT_EQ(digger->GetRequest(), DelvorWorker::REQUEST_FOOD);
        EXPECT_TRUE(digger->GetSubRequest() == DelvorWorker::SUB_APPLE ||
                    digger->GetSubRequest() == DelvorWorker::SUB_SANDWICH);
    } else {
        EXPECT_EQ(digger->GetRequest(), DelvorWorker::REQUEST_WATER);
        EXPECT_EQ(digger->GetSubRequest(), DelvorWorker::SUB_CANTEEN);
    }
    EXPECT_EQ(Count("SOUND_DIGGER_ASK"), 1);
    EXPECT_EQ(digger->GetImageCode(), DelvorWorker::IMAGE_STANDING);
    // Asking at a hole, the worker turns dizzy unless fed in time.
    EXPECT_GT(digger->GetNeedTimer(), 1900);
    EXPECT_LE(digger->GetNeedTimer(), 2000);
    const int funds = Level()->GetFunds();
    digger->Eat();
    EXPECT_EQ(digger->GetActivity(), food ? DelvorWorker::ACTIVITY_EATING : DelvorWorker::ACTIVITY_DRINKING);
    EXPECT_EQ(digger->GetRequest(), DelvorWorker::REQUEST_NONE);
    // A need answered in time pays 40.
    EXPECT_EQ(Level()->GetFunds(), funds + 40);
    EXPECT_EQ(Count("SOUND_DIGGER_FED"), 1);
    // The eating or drinking must end within 200 frames.
    EXPECT_GT(StepUntil([&] { return digger->GetActivity() == DelvorWorker::ACTIVITY_DIGGING; }, 200), 0);
    // Back at work, the next need has been drawn again from at least the 4000 ms base.
    EXPECT_GT(digger->GetNeedTimer(), 3900);
}

TEST_F(Workers, AnUnmetNeedTurnsDizzyAndTheCureAsksAgain) {
    DelvorDigger* digger = DiggingDigger();
    DelvorHole* hole = digger->GetHole();
    ASSERT_GT(StepUntil([&] { return digger->GetActivity() == DelvorWorker::ACTIVITY_ASKING; }), 0);
    const int sub = digger->GetSubRequest();
    const int frames = StepUntil([&] { return digger->GetActivity() == DelvorWorker::ACTIVITY_DIZZY; });
    // 2000 / 16 = 125, so 124 to 127 frames pass from the ask to dizziness.
    EXPECT_GE(frames, 2000 / 16 - 1);
    EXPECT_LE(frames, 2000 / 16 + 2);
    EXPECT_EQ(digger->GetImageCode(), DelvorWorker::IMAGE_DIZZY);
    EXPECT_FALSE(digger->IsWorkerHealthy());
    // Dizzy, the need stays open and the timer stops.
    const int timer = digger->GetNeedTimer();
    m_pHarness->Step(100);
    EXPECT_EQ(digger->GetNeedTimer(), timer);
    // The cure brings back the pending request.
    digger->Unhypnotize();
    EXPECT_EQ(digger->GetActivity(), DelvorWorker::ACTIVITY_ASKING);
    // The pending request follows the sub-request kept from the ask: a canteen means water, and an
    // apple or sandwich means food.
    EXPECT_EQ(digger->GetRequest(), sub == DelvorWorker::SUB_CANTEEN ? DelvorWorker::REQUEST_WATER : DelvorWorker::REQUEST_FOOD);
    EXPECT_EQ(digger->GetSubRequest(), sub);
    EXPECT_EQ(Count("SOUND_WORKER_UNHYPNOTIZE"), 1);
    // Feeding a dizzy worker pays the penalty.
    ASSERT_GT(StepUntil([&] { return digger->GetActivity() == DelvorWorker::ACTIVITY_DIZZY; }), 0);
    const int funds = Level()->GetFunds();
    digger->Eat();
    EXPECT_EQ(Level()->GetFunds(), funds - 4);
    EXPECT_GT(StepUntil([&] { return digger->GetActivity() == DelvorWorker::ACTIVITY_DIGGING; }, 200), 0);
    // Cured and fed, the digger goes back to the hole it was at, not to a new one.
    EXPECT_EQ(digger->GetHole(), hole);
}

// The waits that end in a fine stand still while the day is paused or a
// lesson's note is up: a need asked for does not turn dizzy, a worker kept
// waiting for a hole does not grow impatient, and both go on from where
// they stood once the player may answer again.
TEST_F(Workers, TheWaitsThatEndInAFineStandStillUnderTheMenuAndALesson) {
    // One way to stop the game and let it go on again, run under a scoped trace with its name.
    struct Hold {
        const char* what;
        std::function<void(SceneGame*)> start;
        std::function<void(SceneGame*)> end;
    };
    const Hold holds[] = {
        {"the menu", [](SceneGame* level) { level->Pause(true); }, [](SceneGame* level) { level->Pause(false); }},
        {"a lesson's note", [](SceneGame* level) { level->ShowTutorial(18, true); },
         [this](SceneGame* level) {
             ASSERT_GE(StepUntil([&] { return level->GetTutorialVisibleState() == Tutorial::PHASE_SHOWN; }), 0);
             ASSERT_TRUE(level->AdvanceStateIfTutorialAllowsClick(nullptr));
             ASSERT_GE(StepUntil([&] { return !level->IsTutorialActive(); }), 0);
         }},
    };
    for (const Hold& hold : holds) {
        SCOPED_TRACE(hold.what);
        // Each pass builds its own digger, waiting worker and hole after Open, so the two holds do
        // not share workers.
        Open(Vars());
        DelvorDigger* digger = DiggingDigger();
        DelvorDigger* waiting = Digger();
        // A second hole stands free with nobody placed, so the waiting worker has something to
        // grow impatient about.
        Hole(500.0f);
        // Starts the waiting worker's impatience count; in the impatience test it comes due after
        // about 9000 ms.
        waiting->ResetMood();
        ASSERT_GT(StepUntil([&] { return digger->GetActivity() == DelvorWorker::ACTIVITY_ASKING; }), 0);
        const int timer = digger->GetNeedTimer();
        const int funds = Level()->GetFunds();
        hold.start(Level());
        // Longer than the need takes to turn dizzy and a worker to grow impatient.
        m_pHarness->Step(12000 / 16);
        EXPECT_EQ(digger->GetActivity(), DelvorWorker::ACTIVITY_ASKING);
        // A need timer frozen to the millisecond shows that none of the 750 frames reached it.
        EXPECT_EQ(digger->GetNeedTimer(), timer);
        EXPECT_FALSE(waiting->IsImpatient());
        // Unchanged funds show that no fine came due during the hold.
        EXPECT_EQ(Level()->GetFunds(), funds);
        hold.end(Level());
        const int timerAfter = digger->GetNeedTimer();
        // Ending the lesson steps frames, so up to 600 ms of aging is allowed between the two
        // reads.
        EXPECT_GT(timerAfter, timer - 600) << "the need aged on the way out of the hold";
        const int frames = StepUntil([&] { return digger->GetActivity() == DelvorWorker::ACTIVITY_DIZZY; });
        // Dizziness still comes from what is left of the timer; with 1950 ms left, 1950 / 16 =
        // 121, so 120 to 123 frames.
        EXPECT_GE(frames, timerAfter / 16 - 1);
        EXPECT_LE(frames, timerAfter / 16 + 2);
    }
}

TEST_F(Workers, AForcedNeedAndThePartnerWhoAsksTogether) {
    DelvorHole* hole = Hole();
    DelvorDigger* first = Digger();
    DelvorDigger* second = Digger();
    Place(first, hole);
    Place(second, hole);
    ASSERT_GT(StepUntil([&] {
                  return first->GetActivity() == DelvorWorker::ACTIVITY_DIGGING &&
                         second->GetActivity() == DelvorWorker::ACTIVITY_DIGGING;
              }),
              0);
    // The second argument picks the need: false gives the water and canteen checked below, true
    // the apple. 50 ms is about 3 frames, well within the budget of 10.
    first->ForceHungerThirst(50, false);
    // 900 ms is far off, so the second digger would not ask now on its own timer.
    second->ForceHungerThirst(900, true);
    ASSERT_GT(StepUntil([&] { return first->GetActivity() == DelvorWorker::ACTIVITY_ASKING; }, 10), 0);
    EXPECT_EQ(first->GetRequest(), DelvorWorker::REQUEST_WATER);
    EXPECT_EQ(first->GetSubRequest(), DelvorWorker::SUB_CANTEEN);
    // The partner, within the threshold of its own need, asks with it
    // (10 ms later: within the same frame or the next).
    EXPECT_LE(StepUntil([&] { return second->GetActivity() == DelvorWorker::ACTIVITY_ASKING; }, 1), 1);
    EXPECT_EQ(second->GetActivity(), DelvorWorker::ACTIVITY_ASKING);
    EXPECT_EQ(second->GetSubRequest(), DelvorWorker::SUB_APPLE);
}

TEST_F(Workers, HypnosisAndItsCure) {
    DelvorDigger* digger = DiggingDigger();
    // Only a working digger can be hypnotised; once it is hypnotised, CanBeHypnotized turns false,
    // so a second Hypnotize is refused.
    ASSERT_TRUE(digger->CanBeHypnotized());
    digger->Hypnotize();
    EXPECT_EQ(digger->GetActivity(), DelvorWorker::ACTIVITY_HYPNOTIZED);
    EXPECT_EQ(digger->GetRequest(), DelvorWorker::REQUEST_MEDICINE);
    EXPECT_EQ(digger->GetImageCode(), DelvorWorker::IMAGE_HYPNOTIZED);
    ASSERT_NE(digger->GetHypnoSpiral(), nullptr);
    EXPECT_TRUE(digger->GetHypnoSpiral()->IsVisible());
    // The spiral is placed under the digger's own parent, beside the digger.
    EXPECT_EQ(digger->GetHypnoSpiral()->GetParent(), digger->GetParent());
    EXPECT_FALSE(digger->CanBeHypnotized());
    // Hypnotised, the digger does not dig.
    m_pHarness->Step(50);
    EXPECT_EQ(digger->GetActivity(), DelvorWorker::ACTIVITY_HYPNOTIZED);
    digger->Unhypnotize();
    EXPECT_FALSE(digger->GetHypnoSpiral()->IsVisible());
    EXPECT_EQ(digger->GetActivity(), DelvorWorker::ACTIVITY_DIGGING);
    EXPECT_EQ(digger->GetRequest(), DelvorWorker::REQUEST_NONE);
    EXPECT_EQ(Count("SOUND_WORKER_UNHYPNOTIZE"), 1);
}

TEST_F(Workers, PanicShowsItsPictureAndEndsInWork) {
    DelvorDigger* digger = DiggingDigger();
    DelvorHole* hole = digger->GetHole();
    // Panic is set on the hole, and the hole's digger reports it.
    hole->CausePanic(true);
    EXPECT_TRUE(digger->IsPanicked());
    // The idle image is refreshed explicitly; the picture checked next depends on this call.
    digger->SetIdleImage(true);
    EXPECT_EQ(digger->GetImageCode(), DelvorWorker::IMAGE_PANICKING);
    // A panicking worker's needs wait.
    const int timer = digger->GetNeedTimer();
    m_pHarness->Step(20);
    EXPECT_EQ(digger->GetNeedTimer(), timer);
    hole->CausePanic(false);
    // Lifting the panic returns the digger to digging with no frame stepped.
    EXPECT_EQ(digger->GetActivity(), DelvorWorker::ACTIVITY_DIGGING);
}

TEST_F(Workers, ImpatienceShowsWhileAHoleWaitsAndCostsThePlacement) {
    DelvorDigger* digger = Digger();
    // With no hole open yet, the idle picture stays neutral.
    digger->SetIdleImage(true);
    EXPECT_EQ(digger->GetImageCode(), DelvorWorker::IMAGE_NEUTRAL);
    DelvorHole* hole = Hole();
    digger->ResetMood();
    // Once a hole exists and the mood is reset, the idle picture shows the worker standing ready.
    digger->SetIdleImage(true);
    EXPECT_EQ(digger->GetImageCode(), DelvorWorker::IMAGE_STANDING);
    // 9000 / 16 + 2 = 564 frames, just past the 9000 ms of waiting that makes the worker
    // impatient.
    m_pHarness->Step(9000 / 16 + 2);
    EXPECT_TRUE(digger->IsImpatient());
    digger->SetIdleImage(true);
    EXPECT_EQ(digger->GetImageCode(), DelvorWorker::IMAGE_IMPATIENT);
    // With the flag false, the neutral picture shows even though the worker is still impatient.
    digger->SetIdleImage(false);
    EXPECT_EQ(digger->GetImageCode(), DelvorWorker::IMAGE_NEUTRAL);
    Level()->AddPointsByType(16, false);
    Place(digger, hole);
    EXPECT_TRUE(digger->IsPlacedWhileImpatient());
    ASSERT_GT(StepUntil([&] { return digger->GetActivity() == DelvorWorker::ACTIVITY_DIGGING; }), 0);
    EXPECT_EQ(Level()->GetFunds(), 1000 - 30);
    // The impatient-placement flag is cleared once the digger is at work.
    EXPECT_FALSE(digger->IsPlacedWhileImpatient());
}

TEST_F(Workers, OnlyTheFirstPlacementFromTheWaitingAreaScores) {
    DelvorDigger* digger = Digger();
    DelvorHole* first = Hole(300.0f);
    DelvorHole* second = Hole(500.0f);
    Place(digger, first);
    ASSERT_GT(StepUntil([&] { return digger->GetActivity() == DelvorWorker::ACTIVITY_DIGGING; }), 0);
    // The first placement from the waiting area scores 10.
    EXPECT_EQ(Level()->GetFunds(), 10);
    Place(digger, second);
    // Moving the digger takes it off the first hole before it reaches the second.
    EXPECT_EQ(first->GetNumWorkers(), 0);
    ASSERT_GT(StepUntil([&] { return digger->GetActivity() == DelvorWorker::ACTIVITY_DIGGING; }), 0);
    EXPECT_EQ(digger->GetHole(), second);
    // A move between holes adds nothing to the 10 already scored.
    EXPECT_EQ(Level()->GetFunds(), 10);
}

TEST_F(Workers, SentHomeTheWorkerBreaksAndEndsInTheWaitingArea) {
    DelvorDigger* digger = DiggingDigger();
    DelvorHole* hole = digger->GetHole();
    // The day is set to wind down before the hole sends its diggers away.
    Level()->SetGameState(SceneGame::STATE_WINDING_DOWN);
    hole->SendDiggersHome();
    EXPECT_EQ(digger->GetActivity(), DelvorWorker::ACTIVITY_SENT_HOME);
    // Sent home, the digger drops its hole at once, before it has walked anywhere.
    EXPECT_EQ(digger->GetHole(), nullptr);
    ASSERT_GT(StepUntil([&] { return AtHome(digger); }), 0);
    EXPECT_EQ(digger->GetActivity(), DelvorWorker::ACTIVITY_SENT_HOME);
    // The break ends within 500 ms of reaching home: 500 / 16 + 3 = 34 frames of budget.
    EXPECT_GT(StepUntil([&] { return digger->GetActivity() == DelvorWorker::ACTIVITY_BREAK_OVER; }, 500 / 16 + 3), 0);
    EXPECT_TRUE(AtHome(digger));
}

// ---- time-up

namespace {

// One scenario: a name for the test and a setter that puts the digger and the picker into one
// state before time-up.
struct TimeUpCase {
    const char* name;
    std::function<void(WorkerSite&, DelvorDigger*, DelvorPicker*)> set;
};

// Lets gtest print a case by its name, not by its bytes.
void PrintTo(const TimeUpCase& c, std::ostream* os) { *os << c.name; }

class TimeUp : public Workers, public ::testing::WithParamInterface<TimeUpCase> {
public:
    // The fixture's helpers for the scenario table.
    void Run(const std::function<bool()>& done) { ASSERT_GT(StepUntil(done), 0); }
    void SetUp() override {
        Workers::SetUp();
        // Start is skipped when the base SetUp has already skipped the test.
        if (!IsSkipped())
            Start(Vars(2, 1));
    }
    DelvorHole* Dirt() {
        DelvorHole* hole = Hole(300.0f);
        AtLongestDirt(hole);
        return hole;
    }
    DelvorHole* Rock() {
        DelvorHole* hole = Hole(500.0f);
        // EXPECT, not ASSERT, so a missed rock layer still returns the hole.
        EXPECT_TRUE(AtRock(hole));
        return hole;
    }
    void PlaceOn(DelvorWorker* worker, DelvorHole* hole) { Place(worker, hole); }
    void Frames(int n) { m_pHarness->Step(n); }
};

// A setter is only ever called by the TimeUp test with the fixture itself, so this downcast holds.
TimeUp* Site(WorkerSite& site) { return static_cast<TimeUp*>(&site); }

void Digging(WorkerSite& s, DelvorDigger* d, DelvorPicker* p) {
    Site(s)->PlaceOn(d, Site(s)->Dirt());
    Site(s)->PlaceOn(p, Site(s)->Rock());
    // Both workers are placed first, so each has a hole before the wait begins.
    Site(s)->Run([&] { return d->GetActivity() == 2 && p->GetActivity() == 3; });
}

const TimeUpCase kTimeUpCases[] = {
    {"Waiting", [](WorkerSite&, DelvorDigger*, DelvorPicker*) {}},
    {"WalkingToAHole",
     [](WorkerSite& s, DelvorDigger* d, DelvorPicker* p) {
         Site(s)->PlaceOn(d, Site(s)->Dirt());
         Site(s)->PlaceOn(p, Site(s)->Rock());
         // After three frames both are still on their way, so time-up finds them walking.
         Site(s)->Frames(3);
     }},
    {"Working", Digging},
    {"Asking",
     [](WorkerSite& s, DelvorDigger* d, DelvorPicker* p) {
         Digging(s, d, p);
         // The digger is given a food need and the picker a water need, each due in 20 ms.
         d->ForceHungerThirst(20, true);
         p->ForceHungerThirst(20, false);
         Site(s)->Run([&] { return d->GetActivity() == 4 && p->GetActivity() == 4; });
     }},
    {"Eating",
     [](WorkerSite& s, DelvorDigger* d, DelvorPicker* p) {
         Digging(s, d, p);
         d->ForceHungerThirst(20, true);
         p->ForceHungerThirst(20, false);
         Site(s)->Run([&] { return d->GetActivity() == 4 && p->GetActivity() == 4; });
         // Fed as soon as both ask, so time-up finds them in their meal, not in their asks.
         d->Eat();
         p->Eat();
     }},
    {"Dizzy",
     [](WorkerSite& s, DelvorDigger* d, DelvorPicker* p) {
         Digging(s, d, p);
         d->ForceHungerThirst(20, true);
         p->ForceHungerThirst(20, false);
         // No Eat here: both asks go unanswered until Run's condition holds.
         Site(s)->Run([&] { return d->GetActivity() == 8 && p->GetActivity() == 8; });
     }},
    {"Hypnotised",
     [](WorkerSite& s, DelvorDigger* d, DelvorPicker* p) {
         Digging(s, d, p);
         d->Hypnotize();
         p->Hypnotize();
     }},
    {"Panicking",
     [](WorkerSite& s, DelvorDigger* d, DelvorPicker* p) {
         Digging(s, d, p);
         d->GetHole()->CausePanic(true);
         p->GetHole()->CausePanic(true);
     }},
    {"Celebrating",
     [](WorkerSite& s, DelvorDigger* d, DelvorPicker*) {
         Site(s)->PlaceOn(d, Site(s)->Dirt());
         Site(s)->Run([&] { return d->GetActivity() == 2; });
         // Only the digger celebrates; the picker is left in the waiting area.
         d->Celebrate(d->GetStroke());
     }},
    {"StrandedWithoutAHole",
     [](WorkerSite&, DelvorDigger* d, DelvorPicker* p) {
         for (DelvorWorker* w : {static_cast<DelvorWorker*>(d), static_cast<DelvorWorker*>(p)}) {
             // A two-node route from where the worker stands to y 300, with no hole at its end.
             DVNode* route = DVPathFinder::CreateNode(w->GetX(), w->GetY(), nullptr);
             DVPathFinder::CreateNode(w->GetX(), 300.0f, route);
             w->Walk(route, nullptr);
         }
     }},
};

}  // namespace

TEST_P(TimeUp, EveryWorkerReachesTheWaitingArea) {
    DelvorDigger* digger = Digger();
    DelvorPicker* picker = Picker();
    GetParam().set(*this, digger, picker);
    // Skips the time-up when a setter's Run failed, so no further checks follow.
    if (HasFatalFailure())
        return;
    Level()->SetGameState(SceneGame::STATE_TIME_UP);
    EXPECT_GT(StepUntil([&] { return Level()->AreAllWorkersInWaitArea(); }), 0);
    // And they stay there.
    m_pHarness->Step(200);
    EXPECT_TRUE(AtHome(digger));
    EXPECT_TRUE(AtHome(picker));
    EXPECT_EQ(digger->GetHole(), nullptr);
    EXPECT_EQ(picker->GetHole(), nullptr);
}

// Each case is named after its own name field, so each state shows up as its own test.
INSTANTIATE_TEST_SUITE_P(States, TimeUp, ::testing::ValuesIn(kTimeUpCases),
                         [](const ::testing::TestParamInfo<TimeUpCase>& info) { return std::string(info.param.name); });

TEST_F(Workers, AWalkThatEndsAfterTimeUpOutsideTheWaitingAreaGoesOnHome) {
    DelvorDigger* digger = Digger();
    // Time is already up when the walk starts, so the walk's end outside the waiting area still
    // has to send the digger home.
    Level()->SetGameState(SceneGame::STATE_TIME_UP);
    DVNode* route = DVPathFinder::CreateNode(digger->GetX(), digger->GetY(), nullptr);
    DVPathFinder::CreateNode(digger->GetX(), 300.0f, route);
    digger->Walk(route, nullptr);
    EXPECT_GT(StepUntil([&] { return AtHome(digger); }), 0);
}
