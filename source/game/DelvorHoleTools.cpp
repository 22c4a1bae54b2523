// Vuru's tool work on an artifact: the sifter, the brush and the spray
// bottle, their dust clouds and timings, and what ends the work.
#include "source/game/DelvorHole.h"

#include <algorithm>
#include <string>

#include "engine/graphics/Image.h"
#include "engine/modifier/ModifierContainer.h"
#include "engine/modifier/ModifierFrame.h"
#include "engine/modifier/ModifierLocationLine.h"
#include "engine/modifier/ModifierMethod.h"
#include "engine/sprite/AnimTree.h"
#include "engine/sprite/GameTree.h"
#include "source/game/DelvorHoleShared.h"
#include "source/game/Vuru.h"
#include "source/scenes/SceneGame.h"

using namespace delvorhole;

namespace {

// Frame time of the dust cloud's animation. StartDustFrames loops it without end, so it runs until
// its modifier is ended.
constexpr int kDustFrameMs = 100;
constexpr int kBrushFrameMs = 100;
// The one-worker sift time is split evenly over these moves. For example, a sift time of 3200
// gives 16 moves of 200 each.
constexpr int kSiftMoves = 16;
// Sideways distance from the sifter's starting x. The first move covers it once, and every later
// move covers it twice, swinging from one side to the other.
constexpr float kSiftReach = 10.0f;

// Highest upgrade level owned of a type, or 0 with no upgrade handler. It only picks the tool's
// picture; UpgradeValue is what changes its time.
int TopUpgrade(int type) {
    DVUpgradeHandler* upgrades = DVUpgradeHandler::g_Instance;
    return upgrades ? upgrades->GetTopUpgradeOfType(type) : 0;
}

}  // namespace

// ---- Vuru's tool work

int DelvorHole::GetUpgradedSiftTime(int workers) {
    // Any worker count other than 2 reads the one-worker key. The upgrade value is added to the
    // base time, and adds 0 when there is no upgrade handler.
    return Constant(workers == 2 ? "TIME_SIFTING_TWOP" : "TIME_SIFTING_ONEP") + UpgradeValue(kUpgradeSift);
}

int DelvorHole::GetUpgradedBrushTime(int workers) {
    return Constant(workers == 2 ? "TIME_BRUSHING_TWOP" : "TIME_BRUSHING_ONEP") + UpgradeValue(kUpgradeBrush);
}

int DelvorHole::GetUpgradedPickTime(int workers) {
    return Constant(workers == 2 ? "TIME_PICKING_TWOP" : "TIME_PICKING_ONEP") + UpgradeValue(kUpgradePick);
}

// Counts the whole animation loops that fit the brush time, with both divisions truncating. For
// example, 3500 at 100 per frame is 35 frames, which over 6 frames gives 5 loops. A zero frame
// time or frame count returns 0 instead of dividing by zero.
int DelvorHole::GetBrushLoops(int brushTime, int timePerFrame, int frames) {
    if (timePerFrame == 0 || frames == 0)
        return 0;
    return brushTime / timePerFrame / frames;
}

// Replaces any earlier tool sprite. The kind is clamped to the three table rows, so a kind below 0
// shows the sifter and one above 2 shows the bottle.
void DelvorHole::CreateTool(int kind) {
    Retire(m_spTool);
    static const char* const kNames[] = {"ITEM_SIFTER", "ITEM_BRUSH", "ITEM_BOTTLE"};
    static const char* const kX[] = {"HOLE_SIFTER_X", "HOLE_BRUSH_X", "HOLE_BOTTLE_X"};
    static const char* const kY[] = {"HOLE_SIFTER_Y", "HOLE_BRUSH_Y", "HOLE_BOTTLE_Y"};
    kind = std::clamp(kind, 0, 2);
    std::string name = kNames[kind];
    // The bottle never gets an upgraded picture. A sifter at level 2, for example, looks up
    // ITEM_SIFTER_UP2.
    const int level = kind == TOOL_BOTTLE ? 0 : TopUpgrade(kind == TOOL_SIFTER ? kUpgradeSift : kUpgradeBrush);
    if (level > 0)
        name = Numbered("%s_UP%d", name, level);
    m_spTool = NewSprite(ConstantX(kX[kind]), ConstantX(kY[kind]), DelvorImage(name));
    // The tool is linked right after the dirt overlay while that is shown, otherwise after the
    // artifact. With neither, it goes under the hole itself.
    ZQ2::GameNode* after = m_spArtifactDirt && m_spArtifactDirt->IsVisible() ? m_spArtifactDirt.Get() : m_spArtifact.Get();
    if (after)
        ZQ2::GameTree::LinkNodeAfter(after, m_spTool.Get());
    else
        ZQ2::GameTree::LinkNodeUnder(this, m_spTool.Get());
    m_spTool->SetVisible(true);
}

// Drops the previous cloud first. A spray cloud is linked before the tool and sift or brush dust
// after it; with no tool, the cloud goes under the hole.
void DelvorHole::CreateDustCloud(int kind) {
    CleanupDustCloud();
    static const char* const kNames[] = {"DUST_SIFT", "DUST_BRUSH", "DUST_BOTTLE"};
    static const char* const kX[] = {"HOLE_DUST_SIFT_X", "HOLE_DUST_BRUSH_X", "HOLE_DUST_BOTTLE_X"};
    static const char* const kY[] = {"HOLE_DUST_SIFT_Y", "HOLE_DUST_BRUSH_Y", "HOLE_DUST_BOTTLE_Y"};
    kind = std::clamp(kind, 0, 2);
    m_spDust = NewSprite(ConstantX(kX[kind]), ConstantX(kY[kind]), DelvorImage(kNames[kind]));
    if (!m_spTool)
        ZQ2::GameTree::LinkNodeUnder(this, m_spDust.Get());
    else if (kind == TOOL_BOTTLE)
        ZQ2::GameTree::LinkNodeBefore(m_spTool.Get(), m_spDust.Get());
    else
        ZQ2::GameTree::LinkNodeAfter(m_spTool.Get(), m_spDust.Get());
    m_spDust->SetVisible(true);
}

void DelvorHole::StartDustFrames() {
    ZQ2::ModifierContainer* container = NewLevelContainer(m_pDustModifier);
    if (container && m_spDust)
        ZQ2::AnimTree::LinkNodeUnder(container, new ZQ2::ModifierFrame(kDustFrameMs, kEndless, ZQ2::FRAME_FORWARD),
                                     m_spDust.Get());
}

// The tool must exist before the dust cloud, because CreateDustCloud links the cloud relative to
// it. Vuru, when present, starts her activity animation and drops the request this tool answers.
void DelvorHole::StartToolWork(int kind, int request) {
    CreateTool(kind);
    CreateDustCloud(kind);
    StartDustFrames();
    if (Vuru* vuru = GetLevelVuru()) {
        vuru->DoActivityAnimation(true);
        vuru->RemoveRequest(request);
    }
}

void DelvorHole::DoSifter() {
    SetHoleState(HOLE_WORKING);
    StartToolWork(TOOL_SIFTER, kSifter);
    PlayHoleSound("SOUND_VURU_SIFTS");
    // This always uses the one-worker time. The integer division drops the remainder, so the moves
    // together can fall short of the sift time by up to 15.
    const int step = GetUpgradedSiftTime(1) / kSiftMoves;
    ZQ2::ModifierContainer* container = NewLevelContainer(m_pToolModifier);
    if (!container)
        return;
    const float x0 = m_spTool->GetX();
    const float y = m_spTool->GetY();
    ZQ2::Modifier* last = container;
    float from = x0;
    // Even moves go left and odd moves go right, each starting where the last one ended. After 16
    // moves the sifter rests 10 to the right of where it began.
    for (int move = 0; move < kSiftMoves; ++move) {
        const float to = move % 2 == 0 ? x0 - kSiftReach : x0 + kSiftReach;
        // Linking each move under the one before chains the moves in order. The finish call linked
        // under the last move runs when the sixteenth move ends.
        last = ZQ2::AnimTree::LinkNodeUnder(last, new ZQ2::ModifierLocationLine(from, y, to, y, step, false),
                                            m_spTool.Get());
        from = to;
    }
    ZQ2::AnimTree::LinkNodeUnder(last, ZQ2::ConstructModifierMethod(this, &DelvorHole::OnSiftBrushFinished));
}

void DelvorHole::DoBrush() {
    StartToolWork(TOOL_BRUSH, kBrush);
    PlayHoleSound("SOUND_VURU_BRUSHES");
    ZQ2::ModifierContainer* container = NewLevelContainer(m_pToolModifier);
    if (!container)
        return;
    ZQ2::Image* brush = m_spTool->GetImage();
    const int loops =
        GetBrushLoops(GetUpgradedBrushTime(1), Constant("TIME_BRUSHING_PERFRAME"), brush ? brush->GetFrameCount() : 1);
    ZQ2::Modifier* last = container;
    // With zero loops, the finish call goes straight under the container, so brushing ends at
    // once.
    if (loops > 0)
        last = ZQ2::AnimTree::LinkNodeUnder(container, new ZQ2::ModifierFrame(kBrushFrameMs, loops, ZQ2::FRAME_FORWARD),
                                            m_spTool.Get());
    ZQ2::AnimTree::LinkNodeUnder(last, ZQ2::ConstructModifierMethod(this, &DelvorHole::OnSiftBrushFinished));
}

// If either of Vuru's two request slots holds kBottle, that request is removed; otherwise
// kBottleMulti is removed. With no Vuru, kBottle is chosen but nothing is removed.
void DelvorHole::DoBottle() {
    Vuru* vuru = GetLevelVuru();
    // Either bottle request is answered by the one bottle.
    const int request = vuru && vuru->GetRequest(0) != kBottle && vuru->GetRequest(1) != kBottle ? kBottleMulti : kBottle;
    StartToolWork(TOOL_BOTTLE, request);
    PlayHoleSound("SOUND_VURU_SPRAYS");
    ZQ2::ModifierContainer* container = NewLevelContainer(m_pToolModifier);
    if (!container)
        return;
    ZQ2::Modifier* last = container;
    // As with the brush, a loop count of zero or less links the finish call directly.
    const int loops = Constant("BOTTLE_NUM_LOOPS");
    if (loops > 0)
        last = ZQ2::AnimTree::LinkNodeUnder(
            container, new ZQ2::ModifierFrame(Constant("TIME_BOTTLE_FRAMESPEED"), loops, ZQ2::FRAME_FORWARD),
            m_spTool.Get());
    ZQ2::AnimTree::LinkNodeUnder(last, ZQ2::ConstructModifierMethod(this, &DelvorHole::OnSiftBrushFinished));
}

void DelvorHole::ClearToolModifier() { EndHeld(m_pToolModifier); }

// The end of every tool chain: sifter, brush and bottle all link this call last. The tool, its
// dust and the dirt over the artifact all go, and the hole returns to asking.
void DelvorHole::OnSiftBrushFinished() {
    ClearToolModifier();
    CleanupDustCloud();
    Retire(m_spTool);
    Retire(m_spArtifactDirt);
    SetHoleState(HOLE_REQUEST);
    Vuru* vuru = GetLevelVuru();
    // Only the Vuru still at this hole goes on with it: one gone elsewhere
    // keeps her walk and her work there, and the hole asks for her again.
    if (!vuru || vuru->GetHole() != this) {
        ShowRequestBalloon(SetupRequestBalloon());
        return;
    }
    vuru->DoActivityAnimation(false);
    vuru->DetermineNextVuruTask();
    vuru->DoWalkFinished();
}
