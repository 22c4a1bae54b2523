// The villain on a running day: his levers, each of his deeds with its
// consequence, a target that goes before his deed, bonking him, and his
// limits over a whole seeded day.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/graphics/Image.h"
#include "engine/graphics/ImageDataOpenGL.h"
#include "engine/io/BasicProperties.h"
#include "engine/modifier/ModifierFrame.h"
#include "engine/sprite/AnimTree.h"
#include "source/game/DelvorClock.h"
#include "source/game/DVClickHandler.h"
#include "source/game/DelvorGenerator.h"
#include "source/game/DelvorItem.h"
#include "source/game/ModifierSnicker.h"
#include "source/game/Vuvivedod.h"
#include "tests/source/MadePictures.h"
#include "tests/source/game/ItemTestSupport.h"
#include "tests/source/game/WorkerSite.h"

namespace {

using gametest::LevelHarness;
using gametest::SoundLog;
using gametest::Var;
using gametest::VillainVars;

constexpr int kHitScore = 40;
constexpr int kItemScore = -20;
constexpr int kArtifactScore = -50;

void SetConstant(const std::string& key, int value) {
    ZQ2::SmartPtr<ZQ2::PropertyValue> constant(new ZQ2::PropertyValue(key, value));
    ZQ2::BasicProperties::OnInteger(constant.Get());
}

class Villain : public workertest::WorkerSite {
protected:
    void SetUp() override {
        if (savefolder::Fresh().empty())
            GTEST_SKIP() << "the save folder was fixed before this test could redirect it";
        ZQ2::ResourceLookup::SetImageSource(&workertest::PictureLog::Get);
    }
    // A villain day with these weights and further level keys; every worker
    // waits in its place.
    void StartVillain(const std::string& vars, unsigned seed = 1234, bool withVillain = true) {
        Open(Vars() + vars, "LEVEL1_1", seed, true,
             withVillain ? gametest::VillainComponentsXml() : std::string(), gametest::VillainConstantsXml());
    }
    Vuvivedod* Him() const { return Level()->GetVillain(); }
    DelvorItem* Item(const char* name) const {
        return ZQ2::DynamicCast<DelvorItem>(Level()->GetChild(name, true));
    }
    // A hole whose current layer is its artifact, dug out and shown.
    DelvorHole* ArtifactHole(float x = 300.0f) {
        DelvorHole* hole = Hole(x);
        // Two artifacts: the first lies above the bottom, so the hole goes on after it.
        hole->SetupHole(0, 0, 2);
        hole->SetHoleState(DelvorHole::HOLE_REQUEST);
        while (!hole->IsCurrentHoleLayerAnArtifact())
            hole->AdvanceCurrentHoleDepth();
        hole->CreateArtifact();
        return hole;
    }
    // A digger working at the hole.
    DelvorDigger* DiggerAt(DelvorHole* hole) {
        DelvorDigger* digger = Digger();
        Place(digger, hole);
        EXPECT_GT(StepUntil([&] { return digger->GetHole() == hole && digger->CanBeHypnotized(); }), 0);
        return digger;
    }
    // Frames until he has done his next deed, or -1; m_iDeedScore is what
    // the funds changed by in the frame of the deed.
    int UntilDeed(int budget = 1500) {
        const int before = Him()->GetDeedsToday();
        int funds = Level()->GetFunds();
        return StepUntil(
            [&] {
                m_iDeedScore = Level()->GetFunds() - funds;
                funds = Level()->GetFunds();
                return Him()->GetDeedsToday() > before;
            },
            budget);
    }
    // Funds well below the goal, so that a penalty shows in full.
    void Fund() {
        Level()->AddPointsByType(16, false);
        ASSERT_GT(Level()->GetFunds(), 100);
        ASSERT_LT(Level()->GetFunds(), Level()->GetVariables().iPointsWin);
    }
    int m_iDeedScore = 0;
    static std::string Weights(int item, int artifact, int hypnotize, int mass) {
        return VillainVars(item, artifact, hypnotize, mass);
    }
};

// ---- the levers

TEST_F(Villain, LevelKeysWinOverConstantsAndWithoutThemTheConstantsApply) {
    struct Lever {
        int lever;
        const char* key;
        const char* constant;
    };
    const Lever levers[] = {
        {SceneGame::LEVER_INITIAL_WAIT_MIN, "vuvivedod_initial_wait_min", "VUVIVEDOD_INITIALWAIT_MINIMUM"},
        {SceneGame::LEVER_IDLE_WAIT_MIN, "vuvivedod_idle_wait_min", "VUVIVEDOD_IDLEWAIT_MINIMUM"},
        {SceneGame::LEVER_IDLE_WAIT_RANGE, "vuvivedod_idle_wait_range", "VUVIVEDOD_IDLEWAIT_RANGE"},
        {SceneGame::LEVER_PERCENT_CHANCE_MOVE, "vuvivedod_percent_chance_move", "VUVIVEDOD_IDLEWAIT_PERCENTTOMOVE"},
        {SceneGame::LEVER_HYPNOTIZE_SPEED, "vuvivedod_hypnotize_speed", "VUVIVEDOD_HYPNO_SPEED"},
        {SceneGame::LEVER_MAX_DEEDS_TRIP, "vuvivedod_max_deeds_trip", "VUVIVEDOD_MAX_DEEDS_PERTRIP"},
        {SceneGame::LEVER_MAX_DEEDS_TOTAL, "vuvivedod_max_deeds_total", "VUVIVEDOD_MAX_DEEDS_TOTAL"},
        {SceneGame::LEVER_PRE_DEED_DELAY, "vuvivedod_pre_deed_delay", "VUVIVEDOD_PRE_DEED_DELAY"},
        {SceneGame::LEVER_PRE_MASS_HYPNO_DELAY, "vuvivedod_pre_mass_hypno_delay", "VUVIVEDOD_PRE_MASS_HYPNO_DELAY"},
        {SceneGame::LEVER_MASS_HYPNO_SPEED, "vuvivedod_mass_hypno_speed", "VUVIVEDOD_MASS_HYPNO_SPEED"},
        {SceneGame::LEVER_STEAL_ITEM_FRAMESPEED, "vuvivedod_steal_item_frame_speed", "VUVIVEDOD_STEAL_ITEM_FRAMESPEED"},
        {SceneGame::LEVER_STEAL_ARTIFACT_FRAMESPEED, "vuvivedod_steal_artifact_frame_speed",
         "VUVIVEDOD_STEAL_ARTIFACT_FRAMESPEED"},
        {SceneGame::LEVER_MAX_BONKS, "vuvivedod_max_bonks", "VUVIVEDOD_MAX_BONKS_PER_DAY"},
        {SceneGame::LEVER_BETWEEN_DEEDS_MIN, "vuvivedod_time_between_deeds_min", "VUVIVEDOD_TIME_BETWEEN_DEEDS_MIN"},
        {SceneGame::LEVER_BETWEEN_DEEDS_MAX, "vuvivedod_time_between_deeds_max", "VUVIVEDOD_TIME_BETWEEN_DEEDS_MAX"},
        {SceneGame::LEVER_CLICKS_TO_BONK, "vuvivedod_num_clicks_to_bonk", "VUVIVEDOD_NUM_CLICKS_TO_BONK"},
        {SceneGame::LEVER_BONK_DELAY, "vuvivedod_bonk_delay", "VUVIVEDOD_BONK_DELAY"},
    };
    static_assert(std::size(levers) == SceneGame::LEVER_COUNT, "every lever is in the table");
    // The weights from constants, every other lever from the level.
    std::string keys = "<Boolean id=\"has_vuvivedod\" value=\"true\"/>";
    for (const Lever& lever : levers)
        keys += Var(lever.key, 7000 + lever.lever);
    StartVillain(keys);
    for (const Lever& lever : levers)
        EXPECT_EQ(Level()->GetVuvivedodLever(lever.lever), 7000 + lever.lever) << lever.key;
    EXPECT_EQ(Level()->GetVuvivedodChanceDeedWeight(0), ZQ2::BasicProperties::GetInteger("VUVIVEDOD_DEED_CHANCE_STEALITEM"));
    EXPECT_EQ(Level()->GetVuvivedodChanceDeedWeight(1), 5);

    // Without the keys the constants stand, the weights from the level.
    StartVillain(Weights(1, 2, 3, 4));
    for (const Lever& lever : levers)
        EXPECT_EQ(Level()->GetVuvivedodLever(lever.lever), ZQ2::BasicProperties::GetInteger(lever.constant))
            << lever.constant;
    for (int kind = 0; kind < 4; ++kind)
        EXPECT_EQ(Level()->GetVuvivedodChanceDeedWeight(kind), kind + 1);
    EXPECT_NE(Him(), nullptr);
    EXPECT_TRUE(Level()->HasMedicine());

    // A day without him reads no lever and has no villain.
    StartVillain(Var("vuvivedod_max_bonks", 9), 1234, false);
    EXPECT_EQ(Him(), nullptr);
    EXPECT_EQ(Level()->GetVuvivedodLever(SceneGame::LEVER_MAX_BONKS), 0);
    EXPECT_FALSE(Level()->IsVuvivedodAtHole(Hole()));
    EXPECT_FALSE(Level()->IsVuvivedodAtHole(nullptr));
}

TEST_F(Villain, LeverValuesByNumber) {
    StartVillain(Weights(3, 4, 5, 6) + Var("vuvivedod_initial_wait_min", 111) + Var("vuvivedod_idle_wait_min", 222) +
                 Var("vuvivedod_idle_wait_range", 0) + Var("vuvivedod_num_clicks_to_bonk", 5) + Var("vuvivedod_max_deeds_trip", 1) +
                 Var("vuvivedod_time_between_deeds_min", 70) + Var("vuvivedod_time_between_deeds_max", 70));
    Vuvivedod* him = Him();
    EXPECT_EQ(him->GetLeverValue(Vuvivedod::VALUE_MOVE_WEIGHTS), 6 + 4);
    EXPECT_EQ(him->GetLeverValue(Vuvivedod::VALUE_WAIT_MIN), 111);
    // An empty range gives its minimum, and between-deeds minimum = maximum gives that value.
    EXPECT_EQ(him->GetLeverValue(Vuvivedod::VALUE_WAIT_RANDOM), 0);
    EXPECT_EQ(him->GetLeverValue(Vuvivedod::VALUE_BETWEEN_DEEDS), 70);
    EXPECT_EQ(him->GetLeverValue(Vuvivedod::VALUE_CLICKS_TO_BONK), 5);
    EXPECT_EQ(him->GetLeverValue(Vuvivedod::VALUE_HYPNO_FRAMESPEED), 50);
    EXPECT_EQ(him->GetLeverValue(99), 0);
    // Once he has made a trip, his waits are the idle ones.
    ASSERT_GT(UntilDeed(), 0);
    ASSERT_GT(StepUntil([&] { return him->GetVillainState() == Vuvivedod::VSTATE_IN_TENT; }), 0);
    EXPECT_EQ(him->GetLeverValue(Vuvivedod::VALUE_WAIT_MIN), 222);
    // A maximum below its minimum gives the minimum too.
    Level()->SetVuvivedodLever(SceneGame::LEVER_BETWEEN_DEEDS_MAX, 10);
    EXPECT_EQ(Level()->GetVuvivedodWaitBetweenDeeds(), 70);
}

// Bad values from data: the day runs, nothing divides by zero, and with no
// weight he never leaves his tent.
TEST_F(Villain, BadLeverValuesRunWithoutACrash) {
    struct Case {
        const char* what;
        std::string vars;
        bool leaves;
    };
    const Case cases[] = {
        {"every weight 0", Weights(0, 0, 0, 0), false},
        {"negative weights", Weights(-5, -1, -9, -3), false},
        {"empty ranges", Weights(1, 1, 1, 1) + Var("vuvivedod_idle_wait_range", 0) +
                             Var("vuvivedod_time_between_deeds_min", 0) + Var("vuvivedod_time_between_deeds_max", 0),
         true},
        {"zero times and speeds", Weights(1, 0, 0, 0) + Var("vuvivedod_initial_wait_min", 0) +
                                      Var("vuvivedod_pre_deed_delay", 0) + Var("vuvivedod_steal_item_frame_speed", 0) +
                                      Var("vuvivedod_bonk_delay", -10) + Var("vuvivedod_num_clicks_to_bonk", 0),
         true},
        {"negative ranges", Weights(1, 0, 0, 0) + Var("vuvivedod_idle_wait_range", -400) +
                                Var("vuvivedod_time_between_deeds_min", 900) +
                                Var("vuvivedod_time_between_deeds_max", -900),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartVillain(c.vars);
        bool seen = false;
        for (int frame = 0; frame < 1200; ++frame) {
            m_pHarness->Step(1);
            seen = seen || Him()->IsVisible();
            if (Him()->CanBonkNow())
                Him()->DoBonk();
        }
        EXPECT_EQ(seen, c.leaves);
        Level()->SetGameState(SceneGame::STATE_TIME_UP);
        m_pHarness->Step(60);
        EXPECT_FALSE(Him()->IsVisible());
        EXPECT_EQ(Him()->GetTargetItem(), nullptr);
        EXPECT_EQ(Him()->GetTargetHole(), nullptr);
    }
}

// ---- the deeds

TEST_F(Villain, EachDeedHappensWithItsConsequence) {
    struct Case {
        int deed;
        unsigned seed;
    };
    const Case cases[] = {{Vuvivedod::DEED_STEAL_ITEM, 11},
                          {Vuvivedod::DEED_STEAL_ARTIFACT, 22},
                          {Vuvivedod::DEED_HYPNOTIZE, 33},
                          {Vuvivedod::DEED_MASS_HYPNOSIS, 44}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deed);
        // Every weight but this deed's is 0; every deed is possible.
        int w[4] = {0, 0, 0, 0};
        w[c.deed] = 10;
        StartVillain(Weights(w[0], w[1], w[2], w[3]) + Var("vuvivedod_max_deeds_trip", 1) + Var("points_win", 5000) +
                         Var("points_expert", 9000),
                     c.seed);
        Fund();
        DelvorHole* artifactHole = ArtifactHole(300.0f);
        const int depth = artifactHole->GetCurrentDepth();
        DelvorHole* diggers = Hole(500.0f);
        DelvorDigger* first = DiggerAt(diggers);
        DelvorDigger* second = DiggerAt(diggers);
        DelvorHole* third = Hole(120.0f);
        DelvorDigger* other = DiggerAt(third);
        ASSERT_GT(UntilDeed(), 0);
        EXPECT_EQ(Him()->GetDeed(), c.deed);
        switch (c.deed) {
            case Vuvivedod::DEED_STEAL_ITEM: {
                EXPECT_EQ(m_iDeedScore, kItemScore);
                DelvorItem* brush = Item("ITEM_BRUSH2");
                DelvorItem* apple = Item("ITEM_APPLE2");
                DelvorItem* stolen = brush->IsOnTable() ? apple : brush;
                EXPECT_FALSE(stolen->IsOnTable());
                EXPECT_EQ(Him()->GetItemTypeToSteal(), DelvorItem::GetTypeFromName(stolen->GetName()));
                // Only items with a "2" in their names are taken; the stolen one comes back.
                EXPECT_TRUE(Item("ITEM_SIFTER")->IsOnTable());
                EXPECT_GT(StepUntil([&] { return stolen->IsOnTable() && stolen->IsVisible(); }), 0);
                break;
            }
            case Vuvivedod::DEED_STEAL_ARTIFACT:
                EXPECT_EQ(m_iDeedScore, kArtifactScore);
                EXPECT_EQ(artifactHole->GetCurrentDepth(), depth + 1);
                EXPECT_EQ(artifactHole->GetArtifactSprite(), nullptr);
                EXPECT_EQ(artifactHole->GetHoleState(), DelvorHole::HOLE_REQUEST);
                break;
            case Vuvivedod::DEED_HYPNOTIZE: {
                // One hole's workers, not the others'.
                DelvorDigger* at = first->GetActivity() == DelvorWorker::ACTIVITY_HYPNOTIZED ? first : other;
                DelvorHole* hole = at->GetHole();
                for (int slot = 0; slot < DelvorHole::SLOT_COUNT; ++slot) {
                    if (DelvorWorker* worker = hole->GetWorkerAtHoleLocation(slot)) {
                        EXPECT_EQ(worker->GetActivity(), DelvorWorker::ACTIVITY_HYPNOTIZED);
                    }
                }
                DelvorDigger* spared = at == first ? other : first;
                EXPECT_NE(spared->GetActivity(), DelvorWorker::ACTIVITY_HYPNOTIZED);
                // Medicine cures.
                EXPECT_EQ(at->GetRequest(), DelvorWorker::REQUEST_MEDICINE);
                EXPECT_TRUE(hole->UseItem(Item("ITEM_MEDICINE")));
                EXPECT_NE(at->GetActivity(), DelvorWorker::ACTIVITY_HYPNOTIZED);
                break;
            }
            default:
                EXPECT_EQ(m_iDeedScore, 0);
                for (DelvorDigger* worker : {first, second, other})
                    EXPECT_EQ(worker->GetActivity(), DelvorWorker::ACTIVITY_HYPNOTIZED);
                break;
        }
        // He snickers and vanishes to his tent, holding nothing.
        EXPECT_GT(StepUntil([&] { return Him()->GetVillainState() == Vuvivedod::VSTATE_IN_TENT; }), 0);
        EXPECT_FALSE(Him()->IsVisible());
        EXPECT_TRUE(Him()->IsInTent());
        EXPECT_EQ(Him()->GetTargetHole(), nullptr);
        EXPECT_EQ(Him()->GetTargetItem(), nullptr);
        EXPECT_NE(std::find(SoundLog::asked.begin(), SoundLog::asked.end(), "delvor/SOUND_VUVIVEDOD_LAUGH"),
                  SoundLog::asked.end());
    }
}

// Beside a hole at the site's left edge his place would be partly out of the
// picture: he stands wholly inside it all the same.
TEST_F(Villain, HeStandsWhollyInsideThePictureBesideAHoleAtItsEdge) {
    // His pictures, four frames of 80 x 120 each.
    struct Shapes {
        static std::string Key(const std::string& name, const std::string&) {
            return name.rfind("VUVIVEDOD_", 0) == 0 ? name : std::string();
        }
        static ZQ2::Image* Make(const std::string&) {
            return new ZQ2::Image(new ZQ2::ImageDataOpenGL(320, 120, 320, 120, true), 4, 4);
        }
    };
    const gametest::MadePictures<Shapes> pictures;
    StartVillain(Weights(0, 0, 10, 0) + Var("vuvivedod_max_deeds_trip", 1));
    DiggerAt(Hole(0.0f));
    ASSERT_GT(StepUntil([&] { return Him()->GetVillainState() == Vuvivedod::VSTATE_DEED; }, 1500), 0);
    EXPECT_GT(Him()->GetWidth(), 0.0f);
    EXPECT_GE(Him()->GetX(), 0.0f);
    EXPECT_LE(Him()->GetX() + Him()->GetWidth(), 800.0f);
    EXPECT_GE(Him()->GetY() - Him()->GetHeight(), 0.0f);
    EXPECT_LE(Him()->GetY(), 600.0f);
}

TEST_F(Villain, WhileHeStandsAtAHoleItsWorkersAskForNothing) {
    StartVillain(Weights(0, 0, 10, 0) + Var("vuvivedod_pre_deed_delay", 5000));
    DelvorHole* hole = Hole(500.0f);
    DelvorDigger* digger = DiggerAt(hole);
    ASSERT_GT(StepUntil([&] { return Him()->GetVillainState() == Vuvivedod::VSTATE_PRE_DEED; }), 0);
    EXPECT_TRUE(Level()->IsVuvivedodAtHole(hole));
    EXPECT_FALSE(digger->ShouldShowReqBalloon());
    EXPECT_FALSE(Level()->IsVuvivedodAtHole(Hole(100.0f)));
}

// A target that goes away before his deed ends it without effect.
TEST_F(Villain, ATargetGoneBeforeTheDeedEndsItWithoutEffect) {
    struct Case {
        const char* what;
        int deed;
        std::function<void(Vuvivedod*, SceneGame*)> takeAway;
    };
    const Case cases[] = {
        {"item carried off", Vuvivedod::DEED_STEAL_ITEM,
         [](Vuvivedod* him, SceneGame*) {
             // Taken off the table and not made again before his deed.
             him->GetTargetItem()->SetGenerator(nullptr);
             him->GetTargetItem()->SetOnTable(false);
         }},
        {"artifact taken out", Vuvivedod::DEED_STEAL_ARTIFACT,
         [](Vuvivedod* him, SceneGame*) { him->GetTargetHole()->FinishExcavation(); }},
        {"workers gone", Vuvivedod::DEED_HYPNOTIZE,
         [](Vuvivedod* him, SceneGame*) { him->GetTargetHole()->RemoveAllWorkers(); }},
        {"day over", Vuvivedod::DEED_MASS_HYPNOSIS,
         [](Vuvivedod*, SceneGame* level) { level->SetGameState(SceneGame::STATE_TIME_UP); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int w[4] = {0, 0, 0, 0};
        w[c.deed] = 10;
        StartVillain(Weights(w[0], w[1], w[2], w[3]) + Var("vuvivedod_pre_deed_delay", 2000) +
                     Var("vuvivedod_pre_mass_hypno_delay", 2000) + Var("points_win", 5000) + Var("points_expert", 9000));
        Fund();
        ArtifactHole(300.0f);
        DelvorDigger* digger = DiggerAt(Hole(500.0f));
        ASSERT_GT(StepUntil([&] { return Him()->GetVillainState() == Vuvivedod::VSTATE_PRE_DEED; }), 0);
        const int funds = Level()->GetFunds();
        c.takeAway(Him(), Level());
        EXPECT_GT(StepUntil([&] { return !Him()->IsVisible(); }), 0);
        EXPECT_EQ(Him()->GetDeedsToday(), 0);
        EXPECT_EQ(Level()->GetFunds(), funds);
        EXPECT_NE(digger->GetActivity(), DelvorWorker::ACTIVITY_HYPNOTIZED);
        EXPECT_EQ(Him()->GetTargetHole(), nullptr);
        EXPECT_EQ(Him()->GetTargetItem(), nullptr);
    }
}

// ---- bonking

TEST_F(Villain, TheSetClicksBonkHimAndPayTypeEight) {
    StartVillain(Weights(10, 0, 0, 0) + Var("vuvivedod_num_clicks_to_bonk", 3) +
                 Var("vuvivedod_pre_deed_delay", 5000) + Var("points_win", 5000) + Var("points_expert", 9000));
    Vuvivedod* him = Him();
    EXPECT_FALSE(him->CanBonkNow());  // in his tent
    ASSERT_GT(StepUntil([&] { return him->GetVillainState() == Vuvivedod::VSTATE_PRE_DEED; }), 0);
    const int funds = Level()->GetFunds();
    DVClickHandler& router = Level()->GetClickHandler();
    for (int click = 1; click <= 2; ++click) {
        router.ProcessClick(him);
        EXPECT_EQ(him->GetBonkHits(), click);
        EXPECT_EQ(him->GetVillainState(), Vuvivedod::VSTATE_PRE_DEED);
    }
    EXPECT_EQ(Level()->GetFunds(), funds);
    router.ProcessClick(him);
    EXPECT_EQ(him->GetVillainState(), Vuvivedod::VSTATE_BONKED);
    EXPECT_EQ(Level()->GetFunds(), funds + kHitScore);
    EXPECT_EQ(Level()->GetLastScoreExtra(8), -1);
    EXPECT_EQ(him->GetNumTimesBonked(), 1);
    EXPECT_EQ(him->GetTargetItem(), nullptr);
    // Stunned he takes no further hit, then he is gone without his deed.
    EXPECT_FALSE(him->CanBonkNow());
    router.ProcessClick(him);
    EXPECT_EQ(Level()->GetFunds(), funds + kHitScore);
    EXPECT_GT(StepUntil([&] { return him->GetVillainState() == Vuvivedod::VSTATE_IN_TENT; }), 0);
    EXPECT_EQ(him->GetDeedsToday(), 0);
    EXPECT_TRUE(Item("ITEM_BRUSH2")->IsOnTable());
    EXPECT_TRUE(Item("ITEM_APPLE2")->IsOnTable());
}

// The maxima of deeds per trip, deeds per day and bonks per day hold over a
// whole seeded day, with a player who bonks him whenever he can.
TEST_F(Villain, HisLimitsHoldOverAWholeDay) {
    struct Case {
        int perTrip;
        int perDay;
        int bonks;
        bool bonking;
        unsigned seed;
    };
    const Case cases[] = {{2, 5, 0, false, 5}, {1, 3, 0, false, 6}, {0, 0, 2, true, 7}, {3, 0, 1, true, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        StartVillain(Weights(5, 0, 0, 0) + Var("vuvivedod_max_deeds_trip", c.perTrip) +
                         Var("vuvivedod_max_deeds_total", c.perDay) + Var("vuvivedod_max_bonks", c.bonks) +
                         Var("vuvivedod_num_clicks_to_bonk", 1),
                     c.seed);
        Level()->GetClock()->InitTimer(60);
        Vuvivedod* him = Him();
        int mostInATrip = 0;
        int bonks = 0;
        int hidingFrames = 0;
        int trips = 0;
        bool wasOut = false;
        while (Level()->GetGameState() == SceneGame::STATE_RUNNING) {
            m_pHarness->Step(1);
            mostInATrip = std::max(mostInATrip, him->GetDeedsThisTrip());
            trips += him->IsVisible() && !wasOut;
            wasOut = him->IsVisible();
            // The player bonks him on his second deed of a trip.
            if (c.bonking && him->CanBonkNow() && him->GetDeedsThisTrip() == 1) {
                him->DoBonk();
                ++bonks;
            }
            hidingFrames = him->IsActiveToday() ? 0 : hidingFrames + 1;
            if (!him->IsActiveToday() && hidingFrames > 60) {
                EXPECT_FALSE(him->IsVisible());
            }
        }
        EXPECT_GT(trips, c.bonks == 1 ? 0 : 1);
        if (c.perTrip > 0) {
            EXPECT_LE(mostInATrip, c.perTrip);
        }
        if (c.perDay > 0) {
            EXPECT_EQ(him->GetDeedsToday(), c.perDay);
        }
        if (c.bonks > 0) {
            EXPECT_EQ(bonks, c.bonks);
            EXPECT_EQ(him->GetNumTimesBonked(), c.bonks);
            EXPECT_FALSE(him->IsActiveToday());
        }
        // The day is over: he is gone.
        EXPECT_GT(StepUntil([&] { return him->GetVillainState() == Vuvivedod::VSTATE_RESTING; }), 0);
        EXPECT_FALSE(him->IsVisible());
    }
}

// A pause holds him wherever it falls: with the day paused every other
// frame, each step his chains ask for comes due in a paused frame. He waits
// for the day to run again; the pause neither ends his day nor drops the
// deed he stands ready for.
TEST_F(Villain, APauseNeverEndsHisDayNorDropsHisDeed) {
    struct Case {
        const char* where;
        int state;
    };
    const Case cases[] = {{"waiting in his tent", Vuvivedod::VSTATE_START},
                          {"standing ready for his deed", Vuvivedod::VSTATE_PRE_DEED}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        StartVillain(Weights(10, 0, 0, 0) + Var("points_win", 5000) + Var("points_expert", 9000));
        auto there = [&] { return Him()->GetVillainState() == c.state; };
        ASSERT_TRUE(there() || StepUntil(there) > 0);
        for (int frame = 0; frame < 1500 && Him()->GetDeedsToday() == 0; ++frame) {
            Level()->Pause(frame % 2 == 0);
            m_pHarness->Step(1);
        }
        Level()->Pause(false);
        EXPECT_EQ(Him()->GetDeedsToday(), 1);
        EXPECT_TRUE(Him()->IsActiveToday());
        EXPECT_NE(Him()->GetVillainState(), Vuvivedod::VSTATE_RESTING);
    }
}

// Hidden in his tent or in his smoke, he takes no click from a worker
// standing under him; in sight, he stands between the pointer and the worker.
TEST_F(Villain, OnlyInSightDoesHeTakeTheClickOfWhatLiesUnderHim) {
    itemtest::NamedPictures pictures;  // every picture 8 x 10
    StartVillain(Weights(0, 0, 0, 0));
    DelvorWorker* worker = Level()->GetWorkers()[0].Get();
    ASSERT_TRUE(worker->IsInHomePosition());
    const ZQ2::Point_t<float> at = worker->ToGlobal(4.0f, 5.0f);
    ASSERT_TRUE(worker->Sprite::IsInside(at.x, at.y));
    SetConstant("VUVIVEDOD_TENT_X", static_cast<int>(at.x) - 4);
    SetConstant("VUVIVEDOD_TENT_Y", static_cast<int>(at.y) - 5);
    Him()->GotoTent();
    ASSERT_TRUE(Him()->Sprite::IsInside(at.x, at.y));
    ASSERT_FALSE(Him()->IsVisible());
    EXPECT_TRUE(worker->OnMouseLeftDown(ZQ2::MouseMessageData(at.x, at.y, 0, false)));
    EXPECT_EQ(Level()->GetWorkerToDrag(), worker);
    Level()->SetWorkerToDrag(nullptr);
    Him()->SetVisible(true);
    EXPECT_FALSE(worker->OnMouseLeftDown(ZQ2::MouseMessageData(at.x, at.y, 0, false)));
    EXPECT_EQ(Level()->GetWorkerToDrag(), nullptr);
    Him()->SetVisible(false);
}

TEST_F(Villain, StartBeforeTheDayKeepsHimOffUntilTheDayRuns) {
    StartVillain(Weights(10, 0, 0, 0));
    Vuvivedod* him = Him();
    EXPECT_EQ(him->GetVillainState(), Vuvivedod::VSTATE_START);
    him->Start(true);
    EXPECT_EQ(him->GetVillainState(), Vuvivedod::VSTATE_OFF);
    m_pHarness->Step(600);
    EXPECT_FALSE(him->IsVisible());
    EXPECT_TRUE(him->IsInTent());
}

// A replay in the middle of his hypnosis puts him back in his tent with
// nothing of his left on the site.
TEST_F(Villain, AReplayInTheMiddleOfADeedLeavesNothingOfHisBehind) {
    StartVillain(Weights(0, 0, 10, 0) + Var("vuvivedod_hypnotize_speed", 5000));
    DelvorDigger* digger = DiggerAt(Hole(500.0f));
    Vuvivedod* him = Him();
    ASSERT_GT(StepUntil([&] { return him->GetVillainState() == Vuvivedod::VSTATE_DEED; }), 0);
    ASSERT_NE(him->GetHypnoSpiral(), nullptr);
    EXPECT_TRUE(him->GetHypnoSpiral()->IsVisible());
    Level()->ReplayLevel();
    EXPECT_EQ(him->GetVillainState(), Vuvivedod::VSTATE_OFF);
    EXPECT_TRUE(him->IsActiveToday());
    EXPECT_EQ(him->GetNumTimesBonked(), 0);
    EXPECT_FALSE(him->IsVisible());
    EXPECT_FALSE(him->GetHypnoSpiral()->IsVisible());
    EXPECT_FALSE(Level()->GetCloud(2)->IsVisible());
    EXPECT_EQ(him->GetTargetHole(), nullptr);
    m_pHarness->Step(400);
    EXPECT_NE(digger->GetActivity(), DelvorWorker::ACTIVITY_HYPNOTIZED);
    EXPECT_EQ(him->GetDeedsToday(), 0);
}

TEST_F(Villain, TheSnickerShakesHisStandingFrames) {
    StartVillain(Weights(10, 0, 0, 0));
    ZQ2::SmartPtr<ModifierSnicker> snicker(new ModifierSnicker(0));
    ZQ2::AnimTree::LinkNodeUnder(Level()->GetAnimContainer(), snicker.Get());
    ZQ2::Modifier* frames = snicker->Init(Him(), nullptr);
    ASSERT_NE(frames, nullptr);
    EXPECT_EQ(snicker->GetFrameSpeed(), 40);
    EXPECT_EQ(ZQ2::DynamicCast<ZQ2::ModifierFrame>(frames)->GetLoopCount(), 1);
    snicker->SetObsolete(true);
}

}  // namespace
