/*
 * Vuru is a DelvorBoss who goes to a hole, surveys it or takes notes on its artifact, and then
 * asks for one or two tools. Once her requests are met, she photographs the find and sends it
 * flying into a crate. m_iVuruState chooses each step. DoWalkFinished dispatches on it after every
 * walk and again when each timed step finishes, and DetermineNextVuruTask advances it. Each timed
 * step runs inside one activity container under the level's animation container. NewActivity ends
 * the old container first, so only one of her chains runs at a time. Tools handed over while the
 * hole is working wait in m_ToolQueue.
 */
#include "source/game/Vuru.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "engine/core/Random.h"
#include "engine/graphics/Font.h"
#include "engine/graphics/Image.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/ObjectInitializer.h"
#include "engine/modifier/ModifierContainer.h"
#include "engine/modifier/ModifierDelay.h"
#include "engine/modifier/ModifierFrame.h"
#include "engine/modifier/ModifierFunction.h"
#include "engine/modifier/ModifierLocationLine.h"
#include "engine/modifier/ModifierMethod.h"
#include "engine/modifier/ModifierScale.h"
#include "engine/sprite/AnimTree.h"
#include "engine/sprite/GameTree.h"
#include "engine/sprite/Label.h"
#include "engine/sprite/ResourceLookup.h"
#include "source/game/DelvorHole.h"
#include "source/scenes/DVUpgradeHandler.h"
#include "source/scenes/SceneGame.h"
#include "source/utils/Utils.h"

namespace {

// Her sounds, pictures and the artifact font are all looked up under this section.
const char* const kSection = "delvor";
// Upgrade slots read from the upgrade handler: slot 2 gives her walk speed, and slot 3 gives a
// percentage of the note-taking time.
constexpr int kUpgradeVuruWalk = 2;
constexpr int kUpgradeNotes = 3;
// Score types of her work.
constexpr int kScoreSurvey = 3;
// Given for each tool handed to her, with her impatience passed along.
constexpr int kScoreTool = 4;
// Find scores by layer letter: 'G' scores gold, 'S' scores silver, and any other letter scores
// bronze.
constexpr int kScoreBronze = 11;
constexpr int kScoreSilver = 12;
constexpr int kScoreGold = 13;
// The crate lid a photographed find flies into; its floating score rises there.
constexpr int kArtifactLid = 0;
// The request kind a hole matches her against.
constexpr int kRequestKindVuru = 3;
// While the tutorial stands at step 11, the first tool used moves it to step 12.
constexpr int kTutorialToolUsed = 11;
constexpr int kTutorialAfterTool = 12;
// In this game state DoWalkFinished goes straight to the base class and starts no work.
constexpr int kGameStateBossesWalkIn = 3;
// A second request drawn equal to the first is drawn again, at most this often.
constexpr int kRedraws = 32;

// Reads an integer property as stored, with no clamping; callers clamp where a bad value matters.
int Constant(const char* key) { return ZQ2::BasicProperties::GetInteger(key); }

// A frame time of 0 would turn pictures endlessly within one frame.
int FrameTime(const char* key) { return std::max(1, Constant(key)); }

bool IsBottle(int code) { return code == Vuru::REQUEST_BOTTLE || code == Vuru::REQUEST_BOTTLE_MULTI; }

// Both bottle codes ask for the one bottle.
bool SameTool(int a, int b) { return a == b || (IsBottle(a) && IsBottle(b)); }

void PlayDelvorSound(const char* name) {
    Utils::PlaySound(name, kSection);
}

ZQ2::Image* DelvorImage(const std::string& key) { return ZQ2::ResourceLookup::GetImage(key, kSection, nullptr); }

// The find's name stands on a plate of its own, drawn over the whole site
// (a figure or a dark pit behind it would swallow the lettering), centred
// over the find but kept on the screen: a name is wider than a find, and
// holes lie near the site's edges.
constexpr float kNameWidth = 300.0f;
constexpr float kNameHeight = 30.0f;
constexpr float kNameAboveFind = 30.0f;

// Example: on an 800-wide level, a 300-wide plate over a find at x=50 gets left=-100 and is
// clamped to 0, while a find at x=780 gets left=630 and is clamped to 500. With a 50-high plate
// and a find at y=100, top = 100-30-10 = 60.
ZQ2::Sprite* NewNameplate(SceneGame* level, ZQ2::Sprite* artifact, ZQ2::Font* font, const std::string& text) {
    float x = artifact->GetX();
    float y = artifact->GetY();
    // A find under some other node has coordinates relative to that node, so the parent's offset
    // brings them into level space.
    if (ZQ2::GameNode* parent = artifact->GetParent(); parent && parent != level) {
        x += artifact->GetParentX();
        y += artifact->GetParentY();
    }
    auto* plate = new ZQ2::Sprite(0.0f, 0.0f, DelvorImage("ARTIFACT_NAME_PLATE"));
    // Without a plate picture, the fallback 300 by 30 box is used for centring and clamping.
    const float width = plate->GetImage() ? plate->GetWidth() : kNameWidth;
    const float height = plate->GetImage() ? plate->GetHeight() : kNameHeight;
    // Plate and lettering stand on whole pixels: between two, every letter
    // would be smeared over both.
    auto* label = new ZQ2::Label(font, 0.0f, std::floor((height - kNameHeight) / 2.0f), width, kNameHeight,
                                 ZQ2::TEXTWRAP_AUTOWIDTH);
    label->SetText(text);
    label->SetVisible(true);
    label->Update();
    // The label is updated first so that its auto width fits the text. Only then can it be centred
    // on the plate.
    label->SetLocation(std::floor((width - label->GetWidth()) / 2.0f), label->GetY());
    ZQ2::GameTree::LinkNodeUnder(plate, label);
    const float screen = level->GetWidth();
    float left = x - width / 2.0f;
    // std::clamp needs its low bound at or below its high bound, so a plate as wide as the screen
    // or wider is left unclamped.
    if (screen > width)
        left = std::clamp(left, 0.0f, screen - width);
    const float top = std::max(0.0f, y - kNameAboveFind - (height - kNameHeight) / 2.0f);
    plate->SetLocation(std::floor(left), std::floor(top));
    plate->SetVisible(true);
    ZQ2::GameTree::LinkNodeUnder(level, plate);
    return plate;
}

}  // namespace

// Vuru's type chain leads to DelvorBoss. The initializer builds a Vuru from data through OnData.
const ZQ2::RTTI* const Vuru::rttis[] = {&DelvorBoss::rtti, nullptr};
const ZQ2::RTTI Vuru::rtti("Vuru", Vuru::rttis);
ZQ2::ObjectInitializer Vuru::m_ObjectInitializer("Vuru", &Vuru::OnData);

Vuru::Vuru(float x, float y, ZQ2::Image* image, ZQ2::BaseObject* target, ZQ2::iGuiMethod::Method callback)
    : DelvorBoss(x, y, image, target, callback) {}

Vuru::Vuru(ZQ2::AbstractProperty* node) : DelvorBoss(node) {}

// The held activity is released, and the nameplate is marked obsolete so that it is not left on
// the site.
Vuru::~Vuru() {
    EndActivity();
    if (m_spArtifactText)
        m_spArtifactText->SetObsolete(true);
}

ZQ2::BaseObject* Vuru::OnData(ZQ2::AbstractProperty* node) { return new Vuru(node); }

const std::string& Vuru::GetImageKey(int code) {
    // The table is built once, on first use. Any slot no IMAGE_ code fills stays an empty string.
    static const std::array<std::string, IMAGE_CODE_COUNT + 1> keys = [] {
        std::array<std::string, IMAGE_CODE_COUNT + 1> table;
        table[IMAGE_STANDING] = "VURU_DEFAULT";
        table[IMAGE_STANDING_EMPTY] = "VURU_IDLE_HOLE";
        table[IMAGE_WALK_BACK] = "VURU_WALK_BACK";
        table[IMAGE_WALK_FRONT] = "VURU_WALK_FRONT";
        table[IMAGE_WALK_SIDE] = "VURU_WALK_SIDE";
        table[IMAGE_ACTIVITY] = "VURU_ACTIVITY";
        table[IMAGE_WIN] = "VURU_WIN";
        table[IMAGE_LOSE] = "VURU_LOSE";
        table[IMAGE_IDLE] = "VURU_IDLE";
        return table;
    }();
    // Codes below 0 or above IMAGE_CODE_COUNT fall back to the key in slot 0.
    return code >= 0 && code <= IMAGE_CODE_COUNT ? keys[code] : keys[0];
}

// She is set up at her home spot with its walk speed, then GotoTent places her at the tent, so she
// starts there.
void Vuru::Init() {
    const int speed = Constant("VURU_WALKSPEED");
    const int y = Constant("VURU_HOME_Y");
    const int x = Constant("VURU_HOME_X");
    SetupCharacter("VURU_DEFAULT", static_cast<float>(x), static_cast<float>(y), speed);
    SetWalkPixelsPerFrame(Constant("VURU_WALK_PIXELS_PER_FRAME"));
    GotoTent();
}

void Vuru::GotoTent() {
    SetX(static_cast<float>(Constant("VURU_TENT_X")));
    // The tent's Y is offset by her own height before the real position is set to match the
    // current one.
    SetY(static_cast<float>(Constant("VURU_TENT_Y")) + GetHeight());
    SetRealPosToCurPos();
}

// ---- her hole

void Vuru::SetHole(DelvorHole* hole, bool blocks) {
    // With blocks set, the old hole's path block is freed before the new hole's block is taken, so
    // she holds at most one block through these calls.
    SceneGame* level = Level();
    if (blocks && level && m_spHole)
        level->GetPathFinder().ActivateBlock(m_spHole->GetBlockIndexForHole(0), false);
    m_spHole = hole;
    SetCurrentHole(hole);
    if (blocks && level && hole)
        level->GetPathFinder().ActivateBlock(hole->GetBlockIndexForHole(0), true);
}

// IsAtWork is true only while she works a hole she still has.
bool Vuru::IsAtWork() const {
    switch (m_iVuruState) {
    case VURU_SURVEYING:
    case VURU_TAKING_NOTES:
    case VURU_USING_TOOL:
    case VURU_PROCESSING:
        return m_spHole != nullptr;
    case VURU_WAITING_FOR_TOOLS:
        // A tool handed over is worked while she still counts as waiting (a
        // second tool may yet come): called off then, she would leave the
        // work to end behind her back.
        return m_spHole && m_spHole->GetHoleState() == DelvorHole::HOLE_WORKING;
    default:
        return false;
    }
}

// Her requests, her tools and her hold on the path are let go, and the hole
// asks for her again: no balloon of hers is left for tools nobody will use.
void Vuru::LeaveHole() {
    // The hole is kept in a local smart pointer because SetHole(nullptr) below clears m_spHole,
    // and the balloon still has to be asked for afterwards.
    ZQ2::SmartPtr<DelvorHole> hole = m_spHole;
    EndActivity();
    std::fill(std::begin(m_aiRequests), std::end(m_aiRequests), 0);
    m_iNumRequests = 0;
    m_bRequestsMet = false;
    m_ToolQueue.clear();
    SetVuruState(VURU_IDLE);
    SetHole(nullptr, true);
    hole->ShowRequestBalloon(hole->SetupRequestBalloon());
}

void Vuru::Walk(DVNode* route, ClickObject* target) {
    // A walk back to her own hole keeps her work there. A walk to anything else drops the hole,
    // her requests and her queued tools first.
    if (m_spHole && target != m_spHole.Get())
        LeaveHole();
    DelvorBoss::Walk(route, target);
}

bool Vuru::IsHoleInStack(DelvorHole* hole) const {
    const auto& stack = GetStack();
    // A null hole is never reported as stacked.
    return hole && std::find(stack.begin(), stack.end(), hole) != stack.end();
}

bool Vuru::CanAddHoleToStack(ClickObject* target) {
    auto* hole = ZQ2::DynamicCast<DelvorHole>(target);
    // The exact type name is compared, so objects of types derived from DelvorHole are not
    // stacked.
    if (!hole || target->GetRTTI().GetName() != "DelvorHole")
        return false;
    return hole != m_spHole.Get() && hole != GetCurrentHole() && !IsHoleInStack(hole);
}

// ---- her requests

int Vuru::GetVuruRequests(int& first, int& second) const {
    // The count comes from the second slot alone. For example, {sifter, 0} gives 1, and any
    // nonzero second slot gives 2.
    first = m_aiRequests[0];
    second = m_aiRequests[1];
    return second != 0 ? 2 : 1;
}

void Vuru::SetRequest(int slot, int code) {
    if (slot < 0 || slot >= REQUEST_SLOTS)
        return;
    m_aiRequests[slot] = code;
    // The nonzero slots are counted again instead of adding one, so overwriting a filled slot does
    // not count it twice.
    m_iNumRequests = static_cast<int>(std::count_if(std::begin(m_aiRequests), std::end(m_aiRequests),
                                                    [](int request) { return request != 0; }));
    // Setting a slot to 0 leaves the met flag as it was.
    if (m_iNumRequests > 0)
        m_bRequestsMet = false;
}

int Vuru::GetRequest(int slot) const { return slot >= 0 && slot < REQUEST_SLOTS ? m_aiRequests[slot] : 0; }

void Vuru::RemoveRequest(int code) {
    if (code == 0)
        return;
    // Only the first slot holding the code is cleared. If both slots hold it, a second delivery is
    // needed.
    int* found = std::find(std::begin(m_aiRequests), std::end(m_aiRequests), code);
    if (found == std::end(m_aiRequests))
        return;
    *found = 0;
    if (m_iNumRequests > 0)
        --m_iNumRequests;
    // Requests count as met once the last open slot is cleared.
    m_bRequestsMet = m_iNumRequests == 0;
}

bool Vuru::DoesVuruNeedItem(ClickObject* item, int& request) {
    if (!item)
        return false;
    // A slot already served is empty; the other may still be open.
    for (int code : m_aiRequests) {
        // Slot 0 is tried first. On no match, request is left untouched.
        if (code != 0 && item->MatchesRequest(code, -1)) {
            request = code;
            return true;
        }
    }
    return false;
}

bool Vuru::IsWaitingInVain() const {
    // IsWaitingInVain is true while she waits with nothing asked, nothing queued and no work going
    // on at her hole, so no delivery can move her on.
    if (m_iVuruState != VURU_WAITING_FOR_TOOLS || m_iNumRequests > 0 || !m_ToolQueue.empty())
        return false;
    return !m_spHole || m_spHole->GetHoleState() != DelvorHole::HOLE_WORKING;
}

// Codes are drawn as offsets from REQUEST_SIFTER. SetupVuruRequests passes 2 without spray bottles
// and 3 with them.
int Vuru::DrawRequest(int kinds) const { return REQUEST_SIFTER + ZQ2::Random::Instance()->GetInt(0, kinds); }

void Vuru::SetupVuruRequests() {
    SceneGame* level = Level();
    // Clearing comes first, so every early return leaves no stale request.
    std::fill(std::begin(m_aiRequests), std::end(m_aiRequests), 0);
    m_iNumRequests = 0;
    m_bRequestsMet = false;
    if (!level)
        return;
    // In the tutorial only the count is set, to 2, and both slots stay empty. The nonzero count
    // still leads DetermineNextVuruTask from notes into a wait.
    if (level->TutorialChooseVuruRequests()) {
        m_iNumRequests = 2;
        level->ShowTutorial(10, true);
        return;
    }
    const SceneGame::LevelVariables& vars = level->GetVariables();
    const int bottles = vars.iSprayBottle;
    ZQ2::Random* random = ZQ2::Random::Instance();
    // A second request comes when the level's chance beats a fresh random float.
    const int count = vars.fChanceVuruWantsTwoItems > random->NextFloat() ? 2 : 1;
    const int kinds = bottles < 1 ? 2 : 3;
    for (int slot = 0; slot < count; ++slot) {
        int code = DrawRequest(kinds);
        // The second slot is redrawn while it asks for the same tool as the first, at most 32
        // times.
        for (int redraw = 0; slot == 1 && SameTool(code, m_aiRequests[0]) && redraw < kRedraws; ++redraw)
            code = DrawRequest(kinds);
        // If it still matches, it takes the other of sifter and brush. For example, a first slot
        // of bottle or brush gives sifter, and a first slot of sifter gives brush.
        if (slot == 1 && SameTool(code, m_aiRequests[0]))
            code = m_aiRequests[0] == REQUEST_SIFTER ? REQUEST_BRUSH : REQUEST_SIFTER;
        // The multi-colour bottle needs more than one bottle on the level. It is chosen after the
        // sameness check, which already treats both bottle codes as one tool.
        if (code == REQUEST_BOTTLE && bottles > 1 && vars.fChanceBottleMultiColor > random->NextFloat())
            code = REQUEST_BOTTLE_MULTI;
        SetRequest(slot, code);
    }
}

// ---- mood

bool Vuru::IsImpatient() const {
    SceneGame* level = Level();
    // Without a level she is never impatient.
    return level && level->GetElapsedTime(0) - m_iMoodResetTime > level->GetImpatienceTime();
}

void Vuru::ResetMood() {
    SceneGame* level = Level();
    m_iMoodResetTime = level ? level->GetCurrentTimestamp() : 0;
}

int Vuru::GetUpgradedArtifactTime() {
    // Example: TIME_NOTES 4000 with an upgrade value of 75 gives 3000. A value of 0 means no
    // upgrade and keeps 4000.
    const int time = Constant("TIME_NOTES");
    DVUpgradeHandler* upgrades = DVUpgradeHandler::g_Instance;
    const int percent = upgrades ? upgrades->GetCurrentUpgradeValue(kUpgradeNotes) : 0;
    return percent != 0 ? time * percent / 100 : time;
}

int Vuru::GetUpgradedWalkSpeed() const {
    DVUpgradeHandler* upgrades = DVUpgradeHandler::g_Instance;
    return upgrades ? upgrades->GetCurrentUpgradeValue(kUpgradeVuruWalk) : 0;
}

// ---- pictures

void Vuru::SetCharacterImage(int code) {
    // A negative code asks for the same picture mirrored. For example, -IMAGE_WALK_SIDE shows the
    // side walk flipped. The base class still gets the signed code.
    const bool mirrored = code < 0;
    const int picture = mirrored ? -code : code;
    DelvorBoss::SetCharacterImage(code);
    const std::string& key = GetImageKey(picture);
    // An empty key keeps the current picture but still sets the mirroring.
    if (!key.empty())
        SetImage(DelvorImage(key));
    SetFlipImageHorizontal(mirrored);
    OnChangeVuruAnimState();
}

void Vuru::ResetImage() {
    // At a hole and busy, she stands empty-handed. Otherwise, in her home area, the idle routine
    // is started before the plain standing picture is set.
    if (m_spHole && m_iVuruState != VURU_IDLE) {
        SetCharacterImage(IMAGE_STANDING_EMPTY);
        return;
    }
    if (IsInHomeArea())
        StartIdleRoutine();
    SetCharacterImage(IMAGE_STANDING);
}

void Vuru::SetIdleImage(bool idle) {
    const bool waiting = m_iVuruState == VURU_WAITING_FOR_TOOLS;
    if (!idle) {
        SetCharacterImage(waiting ? IMAGE_STANDING_EMPTY : IMAGE_STANDING);
        return;
    }
    if (!waiting) {
        SetCharacterImage(IMAGE_IDLE);
        return;
    }
    // Waiting at a hole she blinks, and taps her foot once impatient.
    SetImage(DelvorImage(IsImpatient() ? "VURU_IMPATIENT" : "VURU_IDLE_HOLE"));
    OnChangeVuruAnimState();
}

int Vuru::GetAdjustedIdleFrameSpeed() const {
    // At a hole she idles at the base class's pace. Elsewhere she idles at her map-reading frame
    // time.
    if (m_iVuruState == VURU_WAITING_FOR_TOOLS)
        return ClickObject::GetAdjustedIdleFrameSpeed();
    return Constant("TIME_VURU_IDLE_FRAMESPEED_READ_MAP");
}

void Vuru::StartIdleRoutine() {
    if (m_iVuruState == VURU_WAITING_FOR_TOOLS) {
        ClickObject::StartIdleRoutine();
        return;
    }
    // Away from the holes she reads her map now and then; without a wait
    // between readings the cycle would restart within one frame.
    int min = 0;
    int max = 0;
    GetIdleTime(min, max);
    // With no idle wait configured, the idle modifier is cleared and no routine runs.
    if (std::max(min, max) <= 0) {
        ClearIdleModifier();
        return;
    }
    ZQ2::ModifierContainer* container = CreateIdleModifier();
    if (!container)
        return;
    // The random delay runs first. The start callback and the map-reading frames are linked under
    // it, so they begin when it ends. The end callback follows the frames.
    ZQ2::Modifier* delay = ZQ2::AnimTree::LinkNodeUnder(container, new ZQ2::ModifierDelay(DrawIdleDelay(min, max)), this);
    ZQ2::AnimTree::LinkNodeUnder(delay, new ZQ2::ModifierFunction(this, &ClickObject::DoIdleAnimationStart, std::string()));
    ZQ2::Modifier* frames = ZQ2::AnimTree::LinkNodeUnder(
        delay,
        new ZQ2::ModifierFrame(FrameTime("TIME_IDLE_MAP_READ_FRAMERATE"),
                               std::max(1, Constant("VURU_IDLE_MAP_READ_NUM_LOOPS")), ZQ2::FRAME_FORWARD),
        this);
    ZQ2::AnimTree::LinkNodeUnder(frames, new ZQ2::ModifierFunction(this, &ClickObject::DoIdleAnimationEnd, std::string()));
}

bool Vuru::MatchesRequest(int kind, int) const { return kind == kRequestKindVuru; }

bool Vuru::HasRolloverHighlight() const {
    // She is highlighted only while her hole asks for tools and she waits for them.
    return m_spHole && m_spHole->GetHoleState() == DelvorHole::HOLE_REQUEST && m_iVuruState == VURU_WAITING_FOR_TOOLS;
}

void Vuru::GetActionDirection(int& dx, int& dy) {
    // At home she acts upward, as (0,-1). Elsewhere she acts to her left, as (-1,0).
    const bool home = GetState() == STATE_HOME;
    dx = home ? 0 : -1;
    dy = home ? -1 : 0;
}

void Vuru::SetVuruState(int state) {
    m_iVuruState = state;
    // Using a tool stops any idle animation.
    if (state == VURU_USING_TOOL)
        ClearIdleModifier();
}

// ---- her work chains

ZQ2::ModifierContainer* Vuru::NewActivity() {
    // The previous chain is ended first, so callers never run two at once. Without a level or its
    // animation container, nullptr is returned and callers build nothing.
    EndActivity();
    SceneGame* level = Level();
    if (!level || !level->GetAnimContainer())
        return nullptr;
    m_pActivityModifier = new ZQ2::ModifierContainer(std::string(), true);
    // The container is kept in a raw member, so it takes its own reference. EndActivity hands it
    // to EndHeld.
    m_pActivityModifier->AddRef();
    ZQ2::AnimTree::LinkNodeUnder(level->GetAnimContainer(), m_pActivityModifier);
    return m_pActivityModifier;
}

void Vuru::EndActivity() { EndHeld(m_pActivityModifier); }

// The work picture loops endlessly while a delay of timeMs runs beside it and then calls method.
// Every method passed here starts with EndActivity, which stops the loop. Negative times count as
// 0. Without a container, the picture and sound still change but method is never called.
void Vuru::PlayWork(const char* image, const char* frameKey, const char* sound, int timeMs, void (Vuru::*method)()) {
    SetImage(DelvorImage(image));
    SetCurrentFrame(0);
    OnChangeVuruAnimState();
    PlayDelvorSound(sound);
    ZQ2::ModifierContainer* container = NewActivity();
    if (!container)
        return;
    ZQ2::AnimTree::LinkNodeUnder(
        container, new ZQ2::ModifierFrame(FrameTime(frameKey), ZQ2::ModifierFrame::LOOP_ENDLESS, ZQ2::FRAME_FORWARD), this);
    ZQ2::Modifier* delay = ZQ2::AnimTree::LinkNodeUnder(container, new ZQ2::ModifierDelay(std::max(0, timeMs)));
    ZQ2::AnimTree::LinkNodeUnder(delay, ZQ2::ConstructModifierMethod(this, method));
}

void Vuru::DoActivityAnimation(bool on) {
    // Turning the activity off ends its chain and leaves her standing empty-handed.
    if (!on) {
        EndActivity();
        SetCharacterImage(IMAGE_STANDING_EMPTY);
        return;
    }
    SetCharacterImage(IMAGE_ACTIVITY);
    SetCurrentFrame(0);
    if (ZQ2::ModifierContainer* container = NewActivity())
        ZQ2::AnimTree::LinkNodeUnder(container,
                                     new ZQ2::ModifierFrame(FrameTime("VURU_ACTIVITY_FRAMESPEED"),
                                                            ZQ2::ModifierFrame::LOOP_ENDLESS, ZQ2::FRAME_FORWARD),
                                     this);
}

void Vuru::RebuildRequestBalloon() {
    if (m_spHole)
        m_spHole->SetupRequestBalloon();
}

// ---- what next

void Vuru::DetermineNextVuruTask() {
    // Example: she arrives idle at a hole asking for her over an artifact and moves to
    // TAKING_NOTES. After her notes she moves to WAITING_FOR_TOOLS if requests were drawn. The
    // first tool moves her to USING_TOOL, and an empty queue then moves her to PROCESSING.
    DelvorHole* hole = m_spHole.Get();
    // A hole that does not match her sends her idle.
    if (!hole || !hole->DoesObjectMatchRequest(this)) {
        SetVuruState(VURU_IDLE);
        return;
    }
    const int holeState = hole->GetHoleState();
    if (holeState == DelvorHole::HOLE_SURVEY) {
        SetVuruState(VURU_SURVEYING);
        return;
    }
    // For any other hole state, or a layer that is not an artifact, her state stays as it is.
    if (holeState != DelvorHole::HOLE_REQUEST || !hole->IsCurrentHoleLayerAnArtifact())
        return;
    switch (m_iVuruState) {
    case VURU_WAITING_FOR_TOOLS:
        SetVuruState(VURU_USING_TOOL);
        break;
    case VURU_USING_TOOL:
        if (m_ToolQueue.empty())
            SetVuruState(VURU_PROCESSING);
        break;
    case VURU_TAKING_NOTES:
        // Only notes that ended with requests drawn lead to a wait: a wait
        // for nothing could be met by no delivery.
        if (m_iNumRequests == 0)
            break;
        SetVuruState(VURU_WAITING_FOR_TOOLS);
        hole->SetupRequestBalloon();
        break;
    default:
        SetVuruState(VURU_TAKING_NOTES);
        break;
    }
}

bool Vuru::UseItem(ClickObject* target) {
    auto* hole = ZQ2::DynamicCast<DelvorHole>(target);
    // The hole is set before the target is asked to take her. If the target refuses, any hole is
    // dropped, even when the target was not a hole.
    if (hole)
        SetHole(hole, true);
    if (target && target->UseItem(this)) {
        if (hole)
            DetermineNextVuruTask();
        return true;
    }
    SetHole(nullptr, true);
    return false;
}

bool Vuru::UseTool(int code) {
    ClearIdleModifier();
    DelvorHole* hole = m_spHole.Get();
    SceneGame* level = Level();
    if (!hole)
        return false;
    // Points are given before the hole state or the code is checked, so a queued tool scores when
    // it is handed over.
    if (level)
        level->AddPointsByType(kScoreTool, IsImpatient(), this, -1);
    // While the hole is busy, the tool waits in the queue. DoWalkFinished takes it up after the
    // work ends.
    if (hole->GetHoleState() == DelvorHole::HOLE_WORKING) {
        m_ToolQueue.push_back(code);
        return true;
    }
    if (level && level->GetTutorialState() == kTutorialToolUsed)
        level->ShowTutorial(kTutorialAfterTool, true);
    switch (code) {
    case REQUEST_SIFTER:
        hole->DoSifter();
        return true;
    case REQUEST_BRUSH:
        hole->DoBrush();
        return true;
    case REQUEST_BOTTLE:
    case REQUEST_BOTTLE_MULTI:
        hole->DoBottle();
        return true;
    default:
        return false;
    }
}

bool Vuru::DoWalkFinished() {
    // Reached after every walk and at the end of each work step. Her routine, idle modifier and
    // next destination are cleared before dispatching on her state.
    ClearCurrentRoutine();
    SetRealPosToCurPos();
    ClearIdleModifier();
    SetNextDestination(nullptr);
    SceneGame* level = Level();
    if (level && level->GetGameState() == kGameStateBossesWalkIn)
        return DelvorBoss::DoWalkFinished();
    if (!m_spHole) {
        // Called away from a hole where she waited for tools, she keeps no
        // task of it: a wait kept would hold the day's end for ever.
        if (m_iVuruState == VURU_WAITING_FOR_TOOLS)
            SetVuruState(VURU_IDLE);
        return DelvorBoss::DoWalkFinished();
    }
    // She stands at her hole: no longer walking.
    SetState(IsInHomeArea() ? STATE_HOME : STATE_ELSEWHERE);
    switch (m_iVuruState) {
    case VURU_SURVEYING:
    case VURU_TAKING_NOTES:
        RebuildRequestBalloon();
        if (level)
            level->GetClickHandler().UpdateCheckMarks();
        // Surveying and note-taking share the balloon and check-mark refresh, then start their own
        // timed step.
        if (m_iVuruState == VURU_SURVEYING)
            SurveyHole();
        else
            PreProcessArtifact();
        return true;
    case VURU_WAITING_FOR_TOOLS:
        ResetMood();
        SetCharacterImage(IMAGE_STANDING_EMPTY);
        StartIdleRoutine();
        return true;
    case VURU_USING_TOOL:
        if (!m_ToolQueue.empty()) {
            // The queue is taken from its back, so the tool handed over last is used first. For
            // example, a queue of [sifter, brush] uses the brush first.
            const int code = m_ToolQueue.back();
            m_ToolQueue.pop_back();
            UseTool(code);
            return true;
        }
        // With requests still open after a tool, she goes back to waiting, with a fresh mood and
        // the balloon rebuilt.
        if (!m_bRequestsMet) {
            SetVuruState(VURU_WAITING_FOR_TOOLS);
            ResetMood();
            SetCharacterImage(IMAGE_STANDING_EMPTY);
            StartIdleRoutine();
            RebuildRequestBalloon();
            return true;
        }
        SetVuruState(VURU_PROCESSING);
        [[fallthrough]];
    case VURU_PROCESSING:
        RebuildRequestBalloon();
        ProcessArtifact();
        return true;
    default:
        return DelvorBoss::DoWalkFinished();
    }
}

// ---- survey and notes

void Vuru::SurveyHole() {
    SceneGame* level = Level();
    // Without a level, the survey takes no time.
    const int time = level ? level->GetVariables().iTimeSurvey : 0;
    PlayWork("VURU_SURVEY", "TIME_SURVEY_FRAME", "SOUND_VURU_SURVEYS", time, &Vuru::DoSurveyFinished);
}

void Vuru::DoSurveyFinished() {
    // Her hole is kept in a local smart pointer across SetHole(nullptr) so the hole can still be
    // told the survey is done. DoWalkFinished then finds no hole and hands her to the base class.
    EndActivity();
    SetVuruState(VURU_IDLE);
    if (SceneGame* level = Level())
        level->AddPointsByType(kScoreSurvey, false, nullptr, -1);
    ZQ2::SmartPtr<DelvorHole> hole = m_spHole;
    SetHole(nullptr, true);
    if (hole)
        hole->SurveyHole();
    DoWalkFinished();
}

void Vuru::PreProcessArtifact() {
    SceneGame* level = Level();
    if (level && m_spHole) {
        const char letter = m_spHole->GetCurrentHoleLayer();
        // The find's value is taken from its layer before the notes start.
        const int type = letter == 'G' ? kScoreGold : letter == 'S' ? kScoreSilver : kScoreBronze;
        m_iArtifactValue = level->GetArtifactScore(type);
    }
    PlayWork("VURU_NOTES", "TIME_NOTES_FRAME", "SOUND_VURU_TAKES_NOTES", GetUpgradedArtifactTime(),
             &Vuru::DoPreProcessArtifactFinished);
}

void Vuru::DoPreProcessArtifactFinished() {
    EndActivity();
    SetCharacterImage(IMAGE_STANDING_EMPTY);
    // Requests are drawn before DetermineNextVuruTask, so the move from notes to waiting sees
    // their count.
    SetupVuruRequests();
    DetermineNextVuruTask();
    DoWalkFinished();
}

// ---- photograph and crate

void Vuru::ProcessArtifact() {
    ZQ2::ModifierContainer* container = NewActivity();
    if (!container)
        return;
    // Each step is linked under the one before it, so they run in turn: photo, name, zoom wait,
    // hide, short wait, flight, flight wait, finish. The zoom and the flight are linked into the
    // container by their own steps and run alongside the delays that follow them, which use the
    // same time properties.
    ZQ2::Modifier* last = ZQ2::AnimTree::LinkNodeUnder(container, new ModifierVuruTakesPhoto(), this);
    last = ZQ2::AnimTree::LinkNodeUnder(last, ZQ2::ConstructModifierMethod(this, &Vuru::DoShowArtifactText));
    last = ZQ2::AnimTree::LinkNodeUnder(last, new ZQ2::ModifierDelay(std::max(0, Constant("TIME_PHOTO_ZOOM_UP"))));
    last = ZQ2::AnimTree::LinkNodeUnder(last, ZQ2::ConstructModifierMethod(this, &Vuru::DoProcessArtifactHideArtifact));
    last = ZQ2::AnimTree::LinkNodeUnder(
        last, new ZQ2::ModifierDelay(std::max(0, Constant("TIME_ARTIFACT_TO_CRATE_BRIEF_DELAY"))));
    last = ZQ2::AnimTree::LinkNodeUnder(last, ZQ2::ConstructModifierMethod(this, &Vuru::DoArtifactFliesToCrate));
    last = ZQ2::AnimTree::LinkNodeUnder(last, new ZQ2::ModifierDelay(std::max(0, Constant("TIME_ITEM_ZOOM_TO_BIN"))));
    ZQ2::AnimTree::LinkNodeUnder(last, ZQ2::ConstructModifierMethod(this, &Vuru::DoProcessArtifactFinished));
}

void Vuru::DoShowArtifactText() {
    SetCharacterImage(IMAGE_STANDING_EMPTY);
    SceneGame* level = Level();
    if (!m_spHole || !level)
        return;
    m_spHole->MoveArtifactToFront(true);
    ZQ2::Sprite* artifact = m_spHole->GetArtifactSprite();
    if (!artifact)
        return;
    const float scale = ZQ2::BasicProperties::GetFloat("HOLE_ARTIFACT_SCALE");
    // A scale of 0 or less skips the zoom. The zoom runs from 1 to that scale over
    // TIME_PHOTO_ZOOM_UP, the same time as the delay that follows in the chain.
    if (m_pActivityModifier && scale > 0.0f)
        ZQ2::AnimTree::LinkNodeUnder(m_pActivityModifier,
                                     new ZQ2::ModifierScale(1.0f, scale, std::max(0, Constant("TIME_PHOTO_ZOOM_UP")), false),
                                     artifact);
    char key[64];
    // For example, country resource name C and artifact 7 give TEXT_ARTIFACT_C_07. A key longer
    // than 63 characters is cut short.
    std::snprintf(key, sizeof key, "TEXT_ARTIFACT_%s_%02d", level->GetCurrentCountryResourceName().c_str(),
                  m_spHole->GetArtifactNumber());
    auto* font = ZQ2::DynamicCast<ZQ2::Font>(ZQ2::ResourceLookup::GetResource("FONT_Artifacts", kSection));
    m_spArtifactText = NewNameplate(level, artifact, font, ZQ2::BasicProperties::GetString(key));
}

void Vuru::DoProcessArtifactHideArtifact() {
    // The nameplate is hidden, marked obsolete and dropped, and the hole's balloon is hidden with
    // it.
    if (m_spArtifactText) {
        m_spArtifactText->SetVisible(false);
        m_spArtifactText->SetObsolete(true);
        m_spArtifactText = nullptr;
    }
    if (m_spHole)
        m_spHole->ShowRequestBalloon(false);
}

void Vuru::DoArtifactFliesToCrate() {
    SceneGame* level = Level();
    ZQ2::Sprite* artifact = m_spHole ? m_spHole->GetArtifactSprite() : nullptr;
    if (!level || !artifact || !m_pActivityModifier)
        return;
    PlayDelvorSound("SOUND_ARTIFACT_FLIES_TO_CRATE");
    const ZQ2::Point_t<float> lid = level->GetLidCoordinates(kArtifactLid);
    // The find moves in a line from where it stands to crate lid 0, over TIME_ITEM_ZOOM_TO_BIN,
    // the same time as the delay that follows in the chain. The lid, if it has a sprite, switches
    // its frame once.
    ZQ2::AnimTree::LinkNodeUnder(m_pActivityModifier,
                                 new ZQ2::ModifierLocationLine(artifact->GetX(), artifact->GetY(), lid.x, lid.y,
                                                               std::max(0, Constant("TIME_ITEM_ZOOM_TO_BIN")), false),
                                 artifact);
    if (ZQ2::Sprite* cover = level->GetLidSprite(kArtifactLid))
        ZQ2::AnimTree::LinkNodeUnder(
            m_pActivityModifier, new ZQ2::ModifierFrame(FrameTime("TIME_ARTIFACT_LID_FRAMERATE"), 1, ZQ2::FRAME_SWITCH),
            cover);
}

void Vuru::DoProcessArtifactFinished() {
    EndActivity();
    // The hole is kept locally, scored by its layer with the floating score rising at lid 0, and
    // added to the bin. m_spHole is cleared before the hole finishes its excavation, and her find
    // value is reset to -1.
    SetVuruState(VURU_IDLE);
    SceneGame* level = Level();
    ZQ2::SmartPtr<DelvorHole> hole = m_spHole;
    if (level && hole) {
        const char letter = hole->GetCurrentHoleLayer();
        const int type = letter == 'G' ? kScoreGold : letter == 'S' ? kScoreSilver : kScoreBronze;
        level->AddPointsByType(type, false, nullptr, kArtifactLid);
        level->AddArtifactToBin(hole->GetArtifactNumber());
    }
    SetHole(nullptr, true);
    m_iArtifactValue = -1;
    if (hole)
        hole->FinishExcavation();
    DoWalkFinished();
}

// ---- the photograph

const ZQ2::RTTI* const ModifierVuruTakesPhoto::rttis[] = {&ZQ2::Modifier::rtti, nullptr};
const ZQ2::RTTI ModifierVuruTakesPhoto::rtti("ModifierVuruTakesPhoto", ModifierVuruTakesPhoto::rttis);

ModifierVuruTakesPhoto::ModifierVuruTakesPhoto() { m_nOptions |= OPTION_BLOCKING; }

// Starts a phase with timeMs left on its clock.
void ModifierVuruTakesPhoto::Enter(int phase, int timeMs) {
    m_iPhase = phase;
    m_iTimeLeft = timeMs;
}

void ModifierVuruTakesPhoto::Tick(int elapsedMs) {
    // A client that is not Vuru ends the photo at once.
    auto* vuru = ZQ2::DynamicCast<Vuru>(GetClient());
    if (!vuru) {
        EndModifier();
        return;
    }
    // The first tick only raises the camera and starts the pause. It spends none of the elapsed
    // time.
    if (m_iPhase == PHASE_START) {
        vuru->SetImage(DelvorImage("VURU_CAMERA"));
        vuru->SetCurrentFrame(0);
        vuru->OnChangeVuruAnimState();
        Enter(PHASE_BEFORE, Constant("TIME_PHOTO_PAUSE_BEFORE_PIC"));
        return;
    }
    // Time left over carries into the next phase, because each phase sets its clock only when the
    // previous one runs out.
    m_iTimeLeft -= elapsedMs;
    if (m_iTimeLeft > 0)
        return;
    ZQ2::Image* image = vuru->GetImage();
    const int frames = image && image->GetFrameCount() > 0 ? image->GetFrameCount() : 1;
    switch (m_iPhase) {
    case PHASE_BEFORE:
        // The picture is taken: the flash frame, with its sound.
        PlayDelvorSound("SOUND_VURU_PHOTOGRAPHS");
        // A one-frame camera picture stays on frame 0.
        vuru->SetCurrentFrame(std::min(1, frames - 1));
        Enter(PHASE_DURING, Constant("TIME_PHOTO_PAUSE_DURING_PIC"));
        return;
    case PHASE_DURING:
        vuru->SetCurrentFrame(0);
        Enter(PHASE_AFTER, Constant("TIME_PHOTO_PAUSE_AFTER_PIC"));
        return;
    case PHASE_AFTER:
        Enter(PHASE_LOWERING, FrameTime("TIME_PHOTO_LOWER_CAMERA_FRAMERATE"));
        if (frames > 2)
            vuru->SetCurrentFrame(2);
        return;
    default:
        // Lowering steps through frames 2 and up, one per frame time. Example: with 5 frames it
        // shows 2, 3 and 4, then ends. With 2 frames the lowering never started at frame 2, so the
        // modifier ends at once.
        if (vuru->GetCurrentFrame() + 1 < frames && vuru->GetCurrentFrame() >= 2) {
            vuru->SetCurrentFrame(vuru->GetCurrentFrame() + 1);
            m_iTimeLeft += FrameTime("TIME_PHOTO_LOWER_CAMERA_FRAMERATE");
            return;
        }
        EndModifier();
        return;
    }
}
