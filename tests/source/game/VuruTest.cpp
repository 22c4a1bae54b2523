// The archaeologist at a real hole: the survey, the notes and her drawn
// requests, the tools brought to her (one at a time or one queued while the
// hole is worked), the photograph and the crate; her pictures and what the
// router and the holes ask of her.
#include "source/game/Vuru.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/math/Matrix3x3.h"
#include "engine/modifier/ModifierContainer.h"
#include "engine/sprite/AnimTree.h"

#include "engine/sprite/GameTree.h"
#include "engine/sprite/Label.h"
#include "source/game/DVPathFinder.h"
#include "source/game/DelvorClock.h"
#include "source/game/DelvorHole.h"
#include "source/game/DelvorItem.h"
#include "source/game/DelvorReqBalloon.h"
#include "source/game/Dovidi.h"
#include "source/scenes/SceneGame.h"
#include "tests/engine/io/SaveFolder.h"
#include "tests/source/UpgradeTestSupport.h"
#include "tests/source/game/BossTestSupport.h"
#include "tests/source/game/ItemTestSupport.h"

using bosstest::FakeItem;
using bosstest::Played;
using gametest::LevelHarness;
using gametest::Var;

namespace {

std::string FloatVar(const std::string& key, float value) {
    return "<Float id=\"" + key + "\" value=\"" + std::to_string(value) + "\"/>";
}

std::string VuruConstantsXml() {
    return Var("VURU_WALKSPEED", 90) + Var("VURU_HOME_X", 50) + Var("VURU_HOME_Y", 100) +
           Var("VURU_WALK_PIXELS_PER_FRAME", 10) + Var("VURU_TENT_X", 20) + Var("VURU_TENT_Y", 30) +
           Var("TIME_NOTES", 480) + Var("TIME_NOTES_FRAME", 100) + Var("TIME_SURVEY_FRAME", 100) +
           Var("VURU_ACTIVITY_FRAMESPEED", 100) + Var("TIME_PHOTO_PAUSE_BEFORE_PIC", 160) +
           Var("TIME_PHOTO_PAUSE_DURING_PIC", 160) + Var("TIME_PHOTO_PAUSE_AFTER_PIC", 160) +
           Var("TIME_PHOTO_LOWER_CAMERA_FRAMERATE", 50) + Var("TIME_PHOTO_ZOOM_UP", 320) +
           Var("TIME_ARTIFACT_TO_CRATE_BRIEF_DELAY", 160) + Var("TIME_ITEM_ZOOM_TO_BIN", 320) +
           Var("TIME_ARTIFACT_LID_FRAMERATE", 50) + FloatVar("HOLE_ARTIFACT_SCALE", 2.0f) +
           Var("TIME_SIFTING_ONEP", 320) + Var("TIME_BRUSHING_ONEP", 400) + Var("TIME_BRUSHING_PERFRAME", 100) +
           Var("TIME_BOTTLE_FRAMESPEED", 50) + Var("BOTTLE_NUM_LOOPS", 2) + Var("TIME_VURU_IDLE_FRAMESPEED_READ_MAP", 100) +
           Var("TIME_IDLE_MAP_READ_FRAMERATE", 100) + Var("VURU_IDLE_MAP_READ_NUM_LOOPS", 2) +
           Var("TIME_HOLE_SPARKLE_DELAY_MIN", 100) + Var("TIME_HOLE_SPARKLE_DELAY_MAX", 200);
}

class Archaeologist : public ::testing::Test {
protected:
    void SetUp() override {
        if (savefolder::Fresh().empty())
            GTEST_SKIP() << "the save folder was fixed before this test could redirect it";
    }
    void TearDown() override {
        if (m_pHarness)
            m_pHarness->Level()->SetCharacters(nullptr, nullptr, nullptr);
        if (m_spVuru)
            m_spVuru->Cleanup();
        for (DelvorHole* hole : {m_spHole.Get(), m_spOther.Get()}) {
            if (!hole)
                continue;
            hole->RemoveAllWorkers();
            hole->CleanupHole();
        }
        m_spHole = nullptr;
        m_spOther = nullptr;
        m_spVuru = nullptr;
        m_spDovidi = nullptr;
        m_pHarness.reset();
    }
    // A day whose one hole is one dirt layer over a bronze artifact.
    void Start(const std::string& variables, unsigned seed = 1234, const std::string& extraData = std::string()) {
        m_pHarness = std::make_unique<LevelHarness>(
            Var("total_seconds", 600) + Var("min_excavation_depth", 1) + Var("max_excavation_depth", 1) +
                Var("vuru_time_to_survey_hole", 480) + variables,
            "LEVEL1_1", seed, true, std::string(), bosstest::BossConstantsXml() + VuruConstantsXml() + extraData);
        m_Pictures.Define("VURU_DEFAULT", 30, 50, 1);
        m_Pictures.Define("VURU_CAMERA", 30, 50, 4);
        m_spVuru = new Vuru(0.0f, 0.0f, nullptr);
        m_spDovidi = new Dovidi(0.0f, 0.0f, nullptr);
        ZQ2::GameTree::LinkNodeUnder(m_pHarness->Level(), m_spVuru.Get());
        m_pHarness->Level()->SetCharacters(m_spVuru.Get(), m_spDovidi.Get(), nullptr);
        m_spVuru->Init();
        m_spHole = new DelvorHole(300.0f, 200.0f, nullptr);
        ZQ2::GameTree::LinkNodeUnder(m_pHarness->Level(), m_spHole.Get());
        m_spHole->SetupHole(0, 0, 1);
    }
    // A second hole, to the right of the first, waiting for its survey; the
    // day runs, so that clicks are routed.
    void AddSurveyHole() {
        m_spOther = new DelvorHole(500.0f, 200.0f, nullptr);
        ZQ2::GameTree::LinkNodeUnder(m_pHarness->Level(), m_spOther.Get());
        m_spOther->SetupHole(0, 0, 1);
        m_spOther->SetHoleState(DelvorHole::HOLE_SURVEY);
        m_pHarness->Level()->SetGameState(SceneGame::STATE_RUNNING);
    }
    bool Click(DelvorHole* hole) { return m_pHarness->Level()->GetClickHandler().ProcessClick(hole); }
    // Frames until she stands at the hole in the state given, or -1.
    // The nameplate of a find dug out of the hole standing at (x, y), once
    // Vuru has taken it out; null when she never does.
    ZQ2::Sprite* PlateOfAFindAt(float x, float y) {
        std::string names;
        for (int n = 1; n <= 30; ++n) {
            char key[64];
            std::snprintf(key, sizeof key, "TEXT_ARTIFACT_GREECE_%02d", n);
            names += "<String id=\"" + std::string(key) + "\" value=\"Find number " + std::to_string(n) + "\"/>";
        }
        Start(FloatVar("chance_vuru_wants_two_items", 0.0f), 1234, names);
        m_spHole->SetLocation(x, y);
        DigToArtifact();
        Arrive();
        if (FramesUntil(Vuru::VURU_WAITING_FOR_TOOLS) <= 0)
            return nullptr;
        int first = 0;
        int second = 0;
        if (m_spVuru->GetVuruRequests(first, second) != 1 || !Deliver(first) || FramesUntil(Vuru::VURU_PROCESSING) <= 0)
            return nullptr;
        for (int i = 0; i < 200 && !m_spVuru->GetArtifactNameplate(); ++i)
            m_pHarness->Step(1);
        return m_spVuru->GetArtifactNameplate();
    }

    int FramesUntilAt(DelvorHole* hole, int state, int budget = 600) {
        for (int i = 1; i <= budget; ++i) {
            m_pHarness->Step(1);
            if (m_spVuru->GetHole() == hole && m_spVuru->GetVuruState() == state &&
                m_spVuru->GetState() != DelvorCharacter::STATE_WALKING)
                return i;
        }
        return -1;
    }
    // A second hole, to the right of the first, at its artifact; the day
    // runs, so that clicks are routed.
    void AddArtifactHole() {
        AddSurveyHole();
        DigToArtifact(m_spOther.Get());
    }
    // The hole (the first by default) dug down to its artifact, asking for Vuru.
    void DigToArtifact(DelvorHole* hole = nullptr) {
        if (!hole)
            hole = m_spHole.Get();
        hole->SetHoleState(DelvorHole::HOLE_WORKING);
        hole->Dig(1000);
        hole->SetHoleState(DelvorHole::HOLE_REQUEST);
        hole->CreateArtifact();
        ASSERT_TRUE(hole->IsCurrentHoleLayerAnArtifact());
    }
    // She arrives at the hole as a walk's last steps do.
    void Arrive() {
        m_spVuru->SetLocation(m_spHole->GetX(), m_spHole->GetY());
        m_spVuru->UseItem(m_spHole.Get());
        m_spVuru->DoWalkFinished();
    }
    // Frames until her state is the one given, or -1.
    int FramesUntil(int state, int budget = 400) {
        for (int i = 1; i <= budget; ++i) {
            m_pHarness->Step(1);
            if (m_spVuru->GetVuruState() == state)
                return i;
        }
        return -1;
    }
    // The carrier hands her a tool at the hole.
    bool Deliver(int code) {
        ZQ2::SmartPtr<FakeItem> tool(new FakeItem("ITEM_TOOL", m_spDovidi.Get()));
        tool->m_iKind = code;
        return m_spHole->UseItem(tool.Get());
    }

    bosstest::Pictures m_Pictures;
    std::unique_ptr<LevelHarness> m_pHarness;
    ZQ2::SmartPtr<Vuru> m_spVuru;
    ZQ2::SmartPtr<Dovidi> m_spDovidi;
    ZQ2::SmartPtr<DelvorHole> m_spHole;
    ZQ2::SmartPtr<DelvorHole> m_spOther;
};

}  // namespace

TEST_F(Archaeologist, StartsInTheTentWithNoHandsAndHerOwnPictures) {
    Start("");
    EXPECT_EQ(m_spVuru->GetX(), 20.0f);
    EXPECT_EQ(m_spVuru->GetY(), 80.0f);
    EXPECT_EQ(m_spVuru->GetHomePosition(), ZQ2::Point_t<float>(50.0f, 150.0f));
    EXPECT_EQ(m_spVuru->GetWalkSpeed(), 90);
    EXPECT_EQ(m_spVuru->GetMaxItems(), 0);
    EXPECT_TRUE(m_spVuru->VuruCuresHypnotizedDigger());
    EXPECT_TRUE(m_spVuru->MatchesRequest(3, -1));
    EXPECT_FALSE(m_spVuru->MatchesRequest(4, -1));
    struct Case {
        int code;
        const char* key;
    };
    for (const Case c : {Case{1, "VURU_DEFAULT"}, Case{2, "VURU_IDLE_HOLE"}, Case{3, "VURU_WALK_BACK"},
                         Case{5, "VURU_WALK_FRONT"}, Case{7, "VURU_WALK_SIDE"}, Case{14, "VURU_ACTIVITY"},
                         Case{17, "VURU_WIN"}, Case{18, "VURU_LOSE"}, Case{19, "VURU_IDLE"}}) {
        EXPECT_EQ(Vuru::GetImageKey(c.code), c.key) << c.code;
        m_spVuru->SetCharacterImage(-c.code);
        EXPECT_EQ(m_spVuru->GetImage(), m_Pictures.Get(c.key)) << c.code;
        EXPECT_TRUE(m_spVuru->IsFlipImageHorizontal());
    }
    for (int code : {4, 6, 8, 9, 16})
        EXPECT_EQ(Vuru::GetImageKey(code), "") << code;
    int dx = 9;
    int dy = 9;
    m_spVuru->GetActionDirection(dx, dy);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, -1);
}

TEST_F(Archaeologist, SheSurveysAHoleThatAsksForItAndIsBusyMeanwhile) {
    Start("");
    m_spHole->SetHoleState(DelvorHole::HOLE_SURVEY);
    Arrive();
    EXPECT_EQ(m_spVuru->GetVuruState(), Vuru::VURU_SURVEYING);
    EXPECT_FALSE(m_spVuru->IsAvailable());
    EXPECT_EQ(m_spVuru->GetHole(), m_spHole.Get());
    EXPECT_EQ(m_spVuru->GetImage(), m_Pictures.Get("VURU_SURVEY"));
    EXPECT_EQ(Played("SOUND_VURU_SURVEYS"), 1);
    // 480 ms of survey, give or take the frame the chain hands over in.
    const int frames = FramesUntil(Vuru::VURU_IDLE);
    EXPECT_GE(frames, 30);
    EXPECT_LE(frames, 32);
    EXPECT_EQ(m_spHole->GetHoleState(), DelvorHole::HOLE_REQUEST);
    EXPECT_EQ(m_spVuru->GetHole(), nullptr);
    EXPECT_TRUE(m_spVuru->IsAvailable());
}

TEST_F(Archaeologist, AnArtifactIsNotedWorkedWithTwoToolsPhotographedAndCrated) {
    Start(FloatVar("chance_vuru_wants_two_items", 1.0f));
    DigToArtifact();
    Arrive();
    EXPECT_EQ(m_spVuru->GetVuruState(), Vuru::VURU_TAKING_NOTES);
    EXPECT_EQ(m_spVuru->GetImage(), m_Pictures.Get("VURU_NOTES"));
    EXPECT_GT(m_spVuru->GetArtifactValue(), 0);
    ASSERT_GT(FramesUntil(Vuru::VURU_WAITING_FOR_TOOLS), 0);
    int first = 0;
    int second = 0;
    ASSERT_EQ(m_spVuru->GetVuruRequests(first, second), 2);
    EXPECT_NE(first, second);
    EXPECT_TRUE(m_spVuru->HasRolloverHighlight());
    EXPECT_TRUE(m_spHole->GetRequestBalloon()->IsVisible());

    // A tool she did not ask for is refused.
    EXPECT_FALSE(Deliver(first == 4 || second == 4 ? 6 : 4));
    const int fundsBefore = m_pHarness->Level()->GetFunds();
    ASSERT_TRUE(Deliver(first));
    EXPECT_EQ(m_pHarness->Level()->GetFunds() - fundsBefore, 50) << "one tool delivered";
    EXPECT_EQ(m_spHole->GetHoleState(), DelvorHole::HOLE_WORKING);
    EXPECT_EQ(m_spVuru->GetImageCode(), DelvorBoss::IMAGE_ACTIVITY);
    // Back to waiting for the second tool once the first is used.
    while (m_spHole->GetHoleState() == DelvorHole::HOLE_WORKING)
        m_pHarness->Step(1);
    EXPECT_EQ(m_spVuru->GetVuruState(), Vuru::VURU_WAITING_FOR_TOOLS);
    EXPECT_FALSE(m_spVuru->AreRequestsMet());
    ASSERT_TRUE(Deliver(second));
    ASSERT_GT(FramesUntil(Vuru::VURU_PROCESSING), 0);
    EXPECT_TRUE(m_spVuru->AreRequestsMet());

    // The photograph, the artifact to the crate, and she is free again.
    const int fundsBeforeCrate = m_pHarness->Level()->GetFunds();
    ASSERT_GT(FramesUntil(Vuru::VURU_IDLE, 200), 0);
    EXPECT_EQ(Played("SOUND_VURU_PHOTOGRAPHS"), 1);
    EXPECT_EQ(Played("SOUND_ARTIFACT_FLIES_TO_CRATE"), 1);
    // A bronze find is paid from the bronze range (the day's only hole, now
    // finished, adds its 1000); its score rises from the lid it flew into,
    // not from wherever her noted value would point.
    const int paid = m_pHarness->Level()->GetFunds() - fundsBeforeCrate - 1000;
    EXPECT_GE(paid, 20);
    EXPECT_LE(paid, 22);
    EXPECT_EQ(m_pHarness->Level()->GetLastScoreExtra(11), 0);
    EXPECT_EQ(m_pHarness->Level()->GetArtifactsFoundToday(), 1);
    EXPECT_EQ(m_spHole->GetHoleState(), DelvorHole::HOLE_FINISHED);
    EXPECT_EQ(m_spVuru->GetHole(), nullptr);
    EXPECT_EQ(m_spVuru->GetArtifactValue(), -1);
}

TEST_F(Archaeologist, ASecondToolBroughtWhileTheFirstIsUsedWaitsInHerQueue) {
    Start(FloatVar("chance_vuru_wants_two_items", 1.0f));
    DigToArtifact();
    Arrive();
    ASSERT_GT(FramesUntil(Vuru::VURU_WAITING_FOR_TOOLS), 0);
    int first = 0;
    int second = 0;
    m_spVuru->GetVuruRequests(first, second);
    ASSERT_TRUE(Deliver(first));
    ASSERT_TRUE(Deliver(second));
    ASSERT_EQ(m_spVuru->GetToolQueue().size(), 1);
    EXPECT_EQ(m_spVuru->GetToolQueue()[0], second);
    // Both are used one after the other, then the artifact is processed.
    ASSERT_GT(FramesUntil(Vuru::VURU_PROCESSING), 0);
    EXPECT_TRUE(m_spVuru->GetToolQueue().empty());
    EXPECT_TRUE(m_spVuru->AreRequestsMet());
    EXPECT_EQ(m_spHole->GetToolsUsed(), 2);
}

TEST_F(Archaeologist, OneRequestMetGoesStraightToThePhotograph) {
    Start(FloatVar("chance_vuru_wants_two_items", 0.0f));
    DigToArtifact();
    Arrive();
    ASSERT_GT(FramesUntil(Vuru::VURU_WAITING_FOR_TOOLS), 0);
    int first = 0;
    int second = 0;
    ASSERT_EQ(m_spVuru->GetVuruRequests(first, second), 1);
    EXPECT_EQ(second, 0);
    ASSERT_TRUE(Deliver(first));
    ASSERT_GT(FramesUntil(Vuru::VURU_PROCESSING), 0);
    ASSERT_GT(FramesUntil(Vuru::VURU_IDLE, 200), 0);
    EXPECT_EQ(m_spHole->GetHoleState(), DelvorHole::HOLE_FINISHED);
}

// The find's name stands on a plate drawn over everything on the site, so
// that neither she nor a pit behind it hides the lettering; at the site's
// right edge the plate stays on the screen; it goes with the find.
TEST_F(Archaeologist, TheFindsNameStandsOnAPlateOverTheWholeSite) {
    ZQ2::Sprite* plate = PlateOfAFindAt(760.0f, 200.0f);
    ASSERT_NE(plate, nullptr);
    SceneGame* level = m_pHarness->Level();
    EXPECT_EQ(plate->GetParent(), level);
    EXPECT_EQ(plate->GetNextSibling(), nullptr) << "something of the site is drawn over the name";
    auto* label = ZQ2::DynamicCast<ZQ2::Label>(plate->GetFirstChild());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(std::string(label->GetText()), "Find number " + std::to_string(m_spHole->GetArtifactNumber()));
    EXPECT_TRUE(plate->IsVisible());
    EXPECT_GE(label->GetScreenX(), 0.0f);
    EXPECT_LE(label->GetScreenX() + label->GetWidth(), level->GetWidth());
    ASSERT_GT(FramesUntil(Vuru::VURU_IDLE, 200), 0);
    EXPECT_EQ(m_spVuru->GetArtifactNameplate(), nullptr);
}

// The name is lettered sharp: plate and lettering stand on whole pixels,
// unscaled, wherever the find lies (a hole may stand between two pixels).
TEST_F(Archaeologist, TheFindsNameStandsOnWholePixelsUnscaled) {
    ZQ2::Sprite* plate = PlateOfAFindAt(333.5f, 211.25f);
    ASSERT_NE(plate, nullptr);
    auto* label = ZQ2::DynamicCast<ZQ2::Label>(plate->GetFirstChild());
    ASSERT_NE(label, nullptr);
    for (ZQ2::Sprite* sprite : {plate, static_cast<ZQ2::Sprite*>(label)}) {
        SCOPED_TRACE(sprite == plate ? "the plate" : "the lettering");
        ZQ2::Matrix3x3 toScreen;
        sprite->BuildLocalToScreenTransformation(toScreen);
        EXPECT_EQ(toScreen(0, 2), std::floor(toScreen(0, 2)));
        EXPECT_EQ(toScreen(1, 2), std::floor(toScreen(1, 2)));
        EXPECT_EQ(toScreen(0, 0), 1.0f);
        EXPECT_EQ(toScreen(1, 1), 1.0f);
        EXPECT_EQ(toScreen(0, 1), 0.0f);
        EXPECT_EQ(toScreen(1, 0), 0.0f);
    }
    EXPECT_EQ(label->GetTextBounds().x, std::floor(label->GetTextBounds().x));
    EXPECT_EQ(label->GetTextBounds().y, std::floor(label->GetTextBounds().y));
    for (const ZQ2::FontLine& line : label->GetDrawSettings().GetLines()) {
        EXPECT_EQ(line.GetPosition().x, std::floor(line.GetPosition().x));
        EXPECT_EQ(line.GetPosition().y, std::floor(line.GetPosition().y));
    }
}

TEST_F(Archaeologist, DrawnRequestsFollowTheDaysBottleSetting) {
    struct Case {
        int bottles;
        float multi;
        std::set<int> allowed;
    };
    for (const Case& c : {Case{0, 1.0f, {4, 5}}, Case{1, 1.0f, {4, 5, 6}}, Case{2, 1.0f, {4, 5, 7}},
                          Case{2, 0.0f, {4, 5, 6}}}) {
        Start(Var("spray_bottle", c.bottles) + FloatVar("chance_vuru_wants_two_items", 1.0f) +
              FloatVar("chance_bottle_multi_color", c.multi));
        std::set<int> seen;
        for (int draw = 0; draw < 60; ++draw) {
            m_spVuru->SetupVuruRequests();
            int first = 0;
            int second = 0;
            ASSERT_EQ(m_spVuru->GetVuruRequests(first, second), 2);
            EXPECT_NE(first, second);
            EXPECT_FALSE(first >= 6 && second >= 6) << "never two bottles";
            seen.insert(first);
            seen.insert(second);
        }
        EXPECT_EQ(seen, c.allowed) << c.bottles << " " << c.multi;
        TearDown();
    }
}

TEST_F(Archaeologist, RequestsAreServedSlotBySlot) {
    Start("");
    m_spVuru->SetRequest(0, 4);
    m_spVuru->SetRequest(1, 7);
    EXPECT_EQ(m_spVuru->GetNumRequests(), 2);
    ZQ2::SmartPtr<FakeItem> bottle(new FakeItem("ITEM_BOTTLE", m_spDovidi.Get()));
    bottle->m_iKind = 7;
    int request = 0;
    EXPECT_TRUE(m_spVuru->DoesVuruNeedItem(bottle.Get(), request));
    EXPECT_EQ(request, 7);
    m_spVuru->RemoveRequest(5);  // absent: nothing changes
    EXPECT_EQ(m_spVuru->GetNumRequests(), 2);
    m_spVuru->RemoveRequest(4);
    int first = -1;
    int second = -1;
    EXPECT_EQ(m_spVuru->GetVuruRequests(first, second), 2);
    EXPECT_EQ(first, 0);
    EXPECT_FALSE(m_spVuru->AreRequestsMet());
    EXPECT_TRUE(m_spVuru->DoesVuruNeedItem(bottle.Get(), request)) << "the open second slot still counts";
    m_spVuru->RemoveRequest(7);
    EXPECT_TRUE(m_spVuru->AreRequestsMet());
    EXPECT_FALSE(m_spVuru->DoesVuruNeedItem(bottle.Get(), request));
}

TEST_F(Archaeologist, SheQueuesOtherHolesOnlyAndTakesNoneThatRefusesHer) {
    Start("");
    ZQ2::SmartPtr<ClickObject> plain(new ClickObject(0.0f, 0.0f, nullptr, nullptr, nullptr));
    EXPECT_TRUE(m_spVuru->CanAddHoleToStack(m_spHole.Get()));
    EXPECT_FALSE(m_spVuru->CanAddHoleToStack(plain.Get()));
    m_spVuru->AddToStack(m_spHole.Get());
    EXPECT_TRUE(m_spVuru->IsHoleInStack(m_spHole.Get()));
    EXPECT_FALSE(m_spVuru->CanAddHoleToStack(m_spHole.Get()));
    m_spVuru->RemoveFromStack(0);
    // A hole still being dug has nothing for her.
    EXPECT_FALSE(m_spVuru->UseItem(m_spHole.Get()));
    EXPECT_EQ(m_spVuru->GetHole(), nullptr);
    EXPECT_EQ(m_spVuru->GetVuruState(), Vuru::VURU_IDLE);
}

TEST_F(Archaeologist, ThePhotographRaisesTheCameraFlashesOnceAndLowersIt) {
    Start("");
    ZQ2::SmartPtr<ZQ2::ModifierContainer> container(new ZQ2::ModifierContainer(std::string(), false));
    ZQ2::AnimTree::LinkNodeUnder(m_pHarness->Level()->GetAnimContainer(), container.Get());
    ZQ2::SmartPtr<ModifierVuruTakesPhoto> photo(new ModifierVuruTakesPhoto());
    ZQ2::AnimTree::LinkNodeUnder(container.Get(), photo.Get(), m_spVuru.Get());
    m_pHarness->Step(1);
    EXPECT_EQ(m_spVuru->GetImage(), m_Pictures.Get("VURU_CAMERA"));
    std::vector<int> frames;
    int steps = 0;
    for (; steps < 200 && !photo->IsDone(); ++steps) {
        if (frames.empty() || frames.back() != m_spVuru->GetCurrentFrame())
            frames.push_back(m_spVuru->GetCurrentFrame());
        m_pHarness->Step(1);
    }
    EXPECT_TRUE(photo->IsDone());
    EXPECT_EQ(frames, (std::vector<int>{0, 1, 0, 2, 3}));
    EXPECT_EQ(Played("SOUND_VURU_PHOTOGRAPHS"), 1);
    // 160 ms before, during and after the picture, then two frames of 50 ms.
    EXPECT_GE(steps * gametest::FRAME_MS, 480 + 100 - 2 * gametest::FRAME_MS);
    EXPECT_LE(steps * gametest::FRAME_MS, 480 + 100 + 3 * gametest::FRAME_MS);
    container->SetObsolete(true);
}

// ---- upgrades

TEST_F(Archaeologist, WalkUpgradesSpeedUpTheirOwnCharacterAndTheCameraShortensHerNotes) {
    Start("");
    m_pHarness->Level()->SetGameState(SceneGame::STATE_RUNNING);
    const int vuru = m_spVuru->GetEffectiveWalkSpeed();
    const int dovidi = m_spDovidi->GetEffectiveWalkSpeed();
    struct Case {
        int type;
        int effect;
        int vuruGain;
        int dovidiGain;
    };
    const Case cases[] = {
        {DelvorUpgrade::TYPE_DOVIDI, 30, 0, 30},
        {DelvorUpgrade::TYPE_VURU, 25, 25, 0},
        {DelvorUpgrade::TYPE_DIGGER_WALK, 15, 0, 0},
        {DelvorUpgrade::TYPE_VURU_CAMERA, 75, 0, 0},
    };
    for (const Case& c : cases) {
        DVUpgradeHandler::g_Instance->RemoveAllBoughtUpgrades(false);
        upgradetest::Own(c.type, c.effect);
        EXPECT_EQ(m_spVuru->GetEffectiveWalkSpeed(), vuru + c.vuruGain) << c.type;
        EXPECT_EQ(m_spDovidi->GetEffectiveWalkSpeed(), dovidi + c.dovidiGain) << c.type;
        // The camera's effect is her share of the notes' time, in per cent.
        EXPECT_EQ(Vuru::GetUpgradedArtifactTime(), c.type == DelvorUpgrade::TYPE_VURU_CAMERA ? 360 : 480) << c.type;
    }

    // A walk of 180 pixels reaches its end after 180 / speed seconds, to the frame.
    DVUpgradeHandler::g_Instance->RemoveAllBoughtUpgrades(false);
    upgradetest::Own(DelvorUpgrade::TYPE_VURU, 30);
    const int speed = m_spVuru->GetEffectiveWalkSpeed();
    ASSERT_EQ(speed, vuru + 30);
    m_spVuru->SetLocation(0.0f, 300.0f);
    DVNode* route = DVPathFinder::CreateNode(0.0f, 300.0f, nullptr);
    DVPathFinder::CreateNode(0.0f, 120.0f, route);
    m_spVuru->Walk(route, nullptr);
    int frames = 0;
    while (m_spVuru->GetY() > 120.5f && frames < 1000) {
        m_pHarness->Step(1);
        ++frames;
    }
    const int predicted = (180 * 1000 / speed + gametest::FRAME_MS - 1) / gametest::FRAME_MS;
    EXPECT_NEAR(frames, predicted, 1) << "speed " << speed;
}

// Called away from a hole where she waited for tools, she arrives with no
// hole of her own: the wait is dropped, so the day's end is not held for it.
TEST_F(Archaeologist, AWaitForToolsCalledAwayFromItsHoleEndsWithTheWalk) {
    Start(FloatVar("chance_vuru_wants_two_items", 1.0f));
    DigToArtifact();
    Arrive();
    ASSERT_GT(FramesUntil(Vuru::VURU_WAITING_FOR_TOOLS), 0);
    EXPECT_FALSE(m_pHarness->Level()->IsVuruDoneWithTasks());
    m_spVuru->SetHole(nullptr, false);
    m_spVuru->DoWalkFinished();
    EXPECT_EQ(m_spVuru->GetVuruState(), Vuru::VURU_IDLE);
    m_pHarness->Step(400);
    EXPECT_TRUE(m_pHarness->Level()->IsVuruDoneWithTasks());
}

// ---- sent to another hole while at a hole

// A hole clicked while she surveys, early or late in the survey, waits in
// her queue: the survey ends where it began, with its score, and she goes on
// to the clicked hole and surveys it too; so does a hole clicked while she
// walks back to her place afterwards.
TEST_F(Archaeologist, AHoleClickedWhileSheSurveysOrWalksBackIsSurveyedNext) {
    // Frames gone by since her 30-frame survey began when the second hole is clicked.
    for (int since : {2, 27, 40}) {
        SCOPED_TRACE(since);
        Start("");
        AddSurveyHole();
        m_spHole->SetHoleState(DelvorHole::HOLE_SURVEY);
        ASSERT_TRUE(Click(m_spHole.Get()));
        ASSERT_GT(FramesUntilAt(m_spHole.Get(), Vuru::VURU_SURVEYING), 0);
        m_pHarness->Step(since);
        const bool surveying = m_spVuru->GetVuruState() == Vuru::VURU_SURVEYING;
        EXPECT_EQ(surveying, since < 30);
        EXPECT_TRUE(Click(m_spOther.Get()));
        EXPECT_TRUE(!surveying || m_spVuru->GetHole() == m_spHole.Get()) << "she stays for the survey";
        EXPECT_GT(FramesUntilAt(m_spOther.Get(), Vuru::VURU_SURVEYING), 0);
        EXPECT_EQ(m_spHole->GetHoleState(), DelvorHole::HOLE_REQUEST);
        EXPECT_GE(FramesUntil(Vuru::VURU_IDLE), 0);
        EXPECT_EQ(m_spOther->GetHoleState(), DelvorHole::HOLE_REQUEST);
        EXPECT_EQ(Played("SOUND_VURU_SURVEYS"), 2);
        TearDown();
    }
}

// A hole clicked while she takes her notes at a find waits in her queue
// while she waits for her tools there, and is surveyed once the find is
// crated.
TEST_F(Archaeologist, AHoleClickedWhileSheTakesNotesWaitsUntilTheFindIsCrated) {
    Start(FloatVar("chance_vuru_wants_two_items", 1.0f));
    AddSurveyHole();
    DigToArtifact();
    ASSERT_TRUE(Click(m_spHole.Get()));
    ASSERT_GT(FramesUntilAt(m_spHole.Get(), Vuru::VURU_TAKING_NOTES), 0);
    EXPECT_TRUE(Click(m_spOther.Get()));
    EXPECT_GT(FramesUntilAt(m_spHole.Get(), Vuru::VURU_WAITING_FOR_TOOLS), 0);
    m_pHarness->Step(60);
    EXPECT_EQ(m_spVuru->GetHole(), m_spHole.Get());
    EXPECT_EQ(m_spVuru->GetVuruState(), Vuru::VURU_WAITING_FOR_TOOLS);
    EXPECT_EQ(m_spOther->GetHoleState(), DelvorHole::HOLE_SURVEY);
    ASSERT_TRUE(Deliver(Vuru::REQUEST_SIFTER));
    ASSERT_GT(FramesUntilAt(m_spHole.Get(), Vuru::VURU_WAITING_FOR_TOOLS), 0);
    ASSERT_TRUE(Deliver(Vuru::REQUEST_BRUSH));
    EXPECT_GT(FramesUntilAt(m_spOther.Get(), Vuru::VURU_SURVEYING, 1200), 0);
    EXPECT_EQ(Played("SOUND_ARTIFACT_FLIES_TO_CRATE"), 1);
}

// Called away while she waits for tools, she lets go of the hole at once:
// it asks for her again and takes no tool for her, and she surveys the hole
// she was sent to.
TEST_F(Archaeologist, CalledAwayWhileWaitingForToolsSheLetsGoOfTheHole) {
    Start(FloatVar("chance_vuru_wants_two_items", 1.0f));
    AddSurveyHole();
    DigToArtifact();
    ASSERT_TRUE(Click(m_spHole.Get()));
    ASSERT_GT(FramesUntilAt(m_spHole.Get(), Vuru::VURU_WAITING_FOR_TOOLS), 0);
    ZQ2::SmartPtr<FakeItem> sifter(new FakeItem("ITEM_SIFTER", m_spDovidi.Get()));
    sifter->m_iKind = Vuru::REQUEST_SIFTER;
    ASSERT_TRUE(m_spHole->DoesObjectMatchRequest(sifter.Get()));

    EXPECT_TRUE(Click(m_spOther.Get()));
    EXPECT_EQ(m_spVuru->GetHole(), nullptr);
    EXPECT_EQ(m_spVuru->GetNumRequests(), 0);
    EXPECT_FALSE(m_spHole->DoesObjectMatchRequest(sifter.Get()));
    EXPECT_TRUE(m_spHole->ShouldVuruRespond());
    EXPECT_GT(FramesUntilAt(m_spOther.Get(), Vuru::VURU_SURVEYING), 0);
}

// ---- a tool at work at her hole

// A hole clicked while the tool she was handed is worked at her hole, early
// or late in the work, waits in her queue: she stays for the work, waits
// there for a second tool she asked for, crates the find and goes on to the
// clicked hole. Sent off at once, she would leave the work to end behind her
// back.
TEST_F(Archaeologist, AHoleClickedWhileHerToolIsWorkedWaitsUntilTheFindIsCrated) {
    struct Case {
        int requests;
        int since;  // frames since the handover; the work takes 17 or 25
    };
    for (const Case c : {Case{1, 0}, Case{1, 14}, Case{2, 0}, Case{2, 14}}) {
        SCOPED_TRACE(std::to_string(c.requests) + " requests, clicked after " + std::to_string(c.since));
        Start(FloatVar("chance_vuru_wants_two_items", c.requests == 2 ? 1.0f : 0.0f));
        AddSurveyHole();
        DigToArtifact();
        ASSERT_TRUE(Click(m_spHole.Get()));
        ASSERT_GT(FramesUntilAt(m_spHole.Get(), Vuru::VURU_WAITING_FOR_TOOLS), 0);
        int first = 0;
        int second = 0;
        ASSERT_EQ(m_spVuru->GetVuruRequests(first, second), c.requests);
        ASSERT_TRUE(Deliver(first));
        m_pHarness->Step(c.since);
        ASSERT_EQ(m_spHole->GetHoleState(), DelvorHole::HOLE_WORKING);

        EXPECT_TRUE(Click(m_spOther.Get()));
        EXPECT_EQ(m_spVuru->GetHole(), m_spHole.Get()) << "she stays for the work";
        EXPECT_NE(m_spVuru->GetState(), DelvorCharacter::STATE_WALKING);
        EXPECT_TRUE(m_spVuru->IsHoleInStack(m_spOther.Get()));
        if (c.requests == 2) {
            for (int frame = 0; frame < 100 && m_spHole->GetHoleState() == DelvorHole::HOLE_WORKING; ++frame)
                m_pHarness->Step(1);
            m_pHarness->Step(30);
            EXPECT_EQ(m_spVuru->GetHole(), m_spHole.Get());
            EXPECT_EQ(m_spVuru->GetVuruState(), Vuru::VURU_WAITING_FOR_TOOLS);
            EXPECT_TRUE(m_spHole->GetRequestBalloon()->IsVisible());
            ASSERT_TRUE(Deliver(second));
        }
        EXPECT_GT(FramesUntilAt(m_spOther.Get(), Vuru::VURU_SURVEYING, 1200), 0);
        EXPECT_EQ(Played("SOUND_ARTIFACT_FLIES_TO_CRATE"), 1);
        TearDown();
    }
}

// The end of a tool's work at a hole she was taken from leaves her alone,
// whether she is still on her way to the other hole, taking her notes there
// or waiting there for her own tools: her walk and her work there go on,
// and the hole she left asks for her again.
TEST_F(Archaeologist, AToolsWorkEndingAtAHoleSheLeftLeavesHerAlone) {
    enum When { ON_HER_WAY, TAKING_NOTES, WAITING };
    for (const When when : {ON_HER_WAY, TAKING_NOTES, WAITING}) {
        SCOPED_TRACE(when);
        // A sifting that outlasts her walk and her notes at the other hole.
        Start(FloatVar("chance_vuru_wants_two_items", 1.0f), 1234, Var("TIME_SIFTING_ONEP", 20000));
        AddArtifactHole();
        DigToArtifact();
        ASSERT_TRUE(Click(m_spHole.Get()));
        ASSERT_GT(FramesUntilAt(m_spHole.Get(), Vuru::VURU_WAITING_FOR_TOOLS), 0);
        ASSERT_TRUE(Deliver(Vuru::REQUEST_SIFTER));
        // Taken off by a walk the router no longer starts while a tool is at work.
        m_pHarness->Level()->DoAction(m_spOther.Get(), m_spVuru.Get());
        m_spVuru->SetNextDestination(m_spOther.Get());
        ASSERT_EQ(m_spVuru->GetHole(), nullptr);
        if (when == ON_HER_WAY) {
            m_pHarness->Step(20);
            ASSERT_EQ(m_spVuru->GetState(), DelvorCharacter::STATE_WALKING);
        } else {
            ASSERT_GT(FramesUntilAt(m_spOther.Get(), when == WAITING ? Vuru::VURU_WAITING_FOR_TOOLS
                                                                      : Vuru::VURU_TAKING_NOTES),
                      0);
        }
        ASSERT_EQ(m_spHole->GetHoleState(), DelvorHole::HOLE_WORKING);

        m_spHole->OnSiftBrushFinished();
        EXPECT_EQ(m_spHole->GetHoleState(), DelvorHole::HOLE_REQUEST);
        EXPECT_TRUE(m_spHole->ShouldVuruRespond());
        EXPECT_GT(FramesUntilAt(m_spOther.Get(), Vuru::VURU_WAITING_FOR_TOOLS), 0);
        EXPECT_EQ(m_spVuru->GetNumRequests(), 2);
        EXPECT_EQ(Played("SOUND_VURU_TAKES_NOTES"), 2) << "her notes at each hole, none cut off and begun again";
        TearDown();
    }
}

// Her notes lead to a wait for tools only once her requests are drawn: a
// wait with nothing asked for could be ended by no delivery.
TEST_F(Archaeologist, NotesEndInAWaitOnlyWithRequestsDrawn) {
    Start("");
    DigToArtifact();
    Arrive();
    ASSERT_EQ(m_spVuru->GetVuruState(), Vuru::VURU_TAKING_NOTES);
    m_spVuru->DetermineNextVuruTask();
    EXPECT_EQ(m_spVuru->GetVuruState(), Vuru::VURU_TAKING_NOTES);
    ASSERT_GT(FramesUntil(Vuru::VURU_WAITING_FOR_TOOLS), 0);
    EXPECT_GT(m_spVuru->GetNumRequests(), 0);
}

// At the day's end a wait for tools is work left only while a tool can still
// end it: one asked for, or one at work at her hole. A wait for nothing, at
// her hole or at none, holds nobody.
TEST_F(Archaeologist, AWaitForToolsIsWorkLeftOnlyWhileAToolCanEndIt) {
    struct Case {
        const char* what;
        bool asked;
        int holeState;
        bool atHole;
        bool workLeft;
    };
    const Case cases[] = {
        {"a tool asked for", true, DelvorHole::HOLE_REQUEST, true, true},
        {"her tool at work", false, DelvorHole::HOLE_WORKING, true, true},
        {"nothing asked for at her hole", false, DelvorHole::HOLE_REQUEST, true, false},
        {"nothing asked for and no hole", false, DelvorHole::HOLE_REQUEST, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start(FloatVar("chance_vuru_wants_two_items", 0.0f));
        DigToArtifact();
        Arrive();
        ASSERT_GT(FramesUntil(Vuru::VURU_WAITING_FOR_TOOLS), 0);
        if (!c.asked)
            m_spVuru->RemoveRequest(m_spVuru->GetRequest(0));
        m_spHole->SetHoleState(c.holeState);
        if (!c.atHole)
            m_spVuru->SetHole(nullptr, false);
        EXPECT_EQ(m_spVuru->IsWaitingInVain(), !c.workLeft);
        EXPECT_EQ(m_pHarness->Level()->IsVuruDoneWithTasks(), !c.workLeft);
        TearDown();
    }
}

// After the whistle only her hole takes deliveries. A carrier whose hands are
// full of what nobody takes any more (a meal for a worker who walked off, a
// tool she no longer asks for) could never fetch the tool she waits for, and
// the day could never end: asked for an item, she lets go of those first.
TEST_F(Archaeologist, AfterTheWhistleTheCarrierLetsGoOfWhatNobodyTakesToFetchHerTool) {
    Start(FloatVar("chance_vuru_wants_two_items", 0.0f));
    ZQ2::GameTree::LinkNodeUnder(m_pHarness->Level(), m_spDovidi.Get());
    DigToArtifact();
    Arrive();
    ASSERT_GT(FramesUntil(Vuru::VURU_WAITING_FOR_TOOLS), 0);
    int wanted = 0;
    int second = 0;
    ASSERT_EQ(m_spVuru->GetVuruRequests(wanted, second), 1);
    auto item = [this](const std::string& name) {
        ZQ2::SmartPtr<DelvorItem> made(new DelvorItem(itemtest::SiteNode("DelvorItem", name, "X", 0.0f, 0.0f)));
        ZQ2::GameTree::LinkNodeUnder(m_pHarness->Level(), made.Get());
        return made;
    };
    const char* const tools[] = {"ITEM_SIFTER", "ITEM_BRUSH", "ITEM_BOTTLE"};
    ZQ2::SmartPtr<DelvorItem> tool = item(tools[std::min(wanted, 6) - 4]);
    ZQ2::SmartPtr<DelvorItem> otherTool = item(tools[wanted == 4 ? 1 : 0]);
    ZQ2::SmartPtr<DelvorItem> apple = item("ITEM_APPLE");
    ZQ2::SmartPtr<DelvorItem> canteen = item("ITEM_CANTEEN");
    ZQ2::SmartPtr<DelvorItem> sandwich = item("ITEM_SANDWICH");
    m_spDovidi->AddItem(apple.Get());
    m_spDovidi->AddItem(canteen.Get());

    // While the day runs her full hands still have takers: the click is refused.
    EXPECT_FALSE(tool->DoPickupItem());
    EXPECT_EQ(m_spDovidi->GetNumItems(), 2);
    EXPECT_TRUE(m_spDovidi->GetStack().empty());

    // Time runs out.
    SceneGame* level = m_pHarness->Level();
    level->SetGameState(SceneGame::STATE_RUNNING);
    m_pHarness->Step(1);
    DelvorClock* clock = level->GetClock();
    ASSERT_NE(clock, nullptr);
    ASSERT_GT(clock->GetElapsedTime(), 0);
    clock->SubtractTime(clock->GetElapsedTime() - clock->GetTotalTime());
    ASSERT_TRUE(level->IsTimerExpired());
    ASSERT_EQ(m_spVuru->GetVuruState(), Vuru::VURU_WAITING_FOR_TOOLS);

    // Now the meals go and her tool is booked: she sets off for the table.
    EXPECT_FALSE(tool->DoPickupItem());
    EXPECT_EQ(m_spDovidi->GetNumItems(), 0);
    ASSERT_EQ(m_spDovidi->GetStack().size(), 1);
    EXPECT_EQ(m_spDovidi->GetStack()[0], tool.Get());
    EXPECT_EQ(m_spDovidi->GetState(), DelvorCharacter::STATE_WALKING);

    // What her hole still wants stays in hand; only the rest is let go.
    m_spDovidi->RemoveFromStack(0);
    m_spDovidi->SetBossActivity(DelvorBoss::ACTIVITY_NONE);
    m_spDovidi->AddItem(tool.Get());
    m_spDovidi->AddItem(sandwich.Get());
    EXPECT_FALSE(otherTool->DoPickupItem());
    EXPECT_TRUE(m_spDovidi->IsHolding(tool.Get()));
    EXPECT_FALSE(m_spDovidi->IsHolding(sandwich.Get()));
    EXPECT_EQ(m_spDovidi->GetNumItems(), 1);
}
