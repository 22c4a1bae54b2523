/*
 * Drives one digger on the dig site: Init picks gendered constants, the coloured picture strips
 * and a shovel sprite that stays with the digger. Digging runs stroke by stroke: Dig starts a
 * stroke on a hole whose current layer is dirt, the half-way callback plays a dig sound or raises
 * a need balloon, and the end callback calls Dig again until the layer is no longer dirt or the
 * day's timer has expired. Celebrating plays its strip once and then tells the hole and sends the
 * digger home if the day is over. Static callbacks cast their target back to a DelvorDigger before
 * calling the member.
 */
#include "source/game/DelvorDigger.h"

#include <cstdio>
#include <string>

#include "engine/core/Random.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/ObjectInitializer.h"
#include "engine/modifier/ModifierContainer.h"
#include "engine/modifier/ModifierFrame.h"
#include "engine/modifier/ModifierFunction.h"
#include "engine/sprite/AnimTree.h"
#include "engine/sprite/GameTree.h"
#include "engine/sprite/ResourceLookup.h"
#include "source/game/DelvorHole.h"
#include "source/scenes/SceneGame.h"

namespace {

constexpr int kStripCount = 20;
// Indexed by picture code; each pattern takes the digger's colour number, and the empty entries
// have no strip.
const char* const kMaleStrips[kStripCount] = {
    "",
    "DIGGER_MALE%d_WAIT",
    "DIGGER_MALE%d_ASK",
    "DIGGER_MALE%d_WALK_BACK",
    "",
    "DIGGER_MALE%d_WALK_FRONT",
    "",
    "DIGGER_MALE%d_WALK_SIDE",
    "",
    "DIGGER_MALE%d_DIG",
    "DIGGER_MALE%d_DIZZY",
    "DIGGER_MALE%d_EAT",
    "DIGGER_MALE%d_DRINK",
    "DIGGER_MALE%d_HYPNO",
    "DIGGER_MALE%d_ACTIVITY",
    "DIGGER_MALE%d_IMPATIENT",
    "DIGGER_MALE%d_CELEBRATE",
    "DIGGER_MALE%d_WIN",
    "DIGGER_MALE%d_LOSE",
    "DIGGER_MALE%d_IMPATIENT",
};
const char* const kFemaleStrips[kStripCount] = {
    "",
    "DIGGER_FEMALE%d_WAIT",
    "DIGGER_FEMALE%d_ASK",
    "DIGGER_FEMALE%d_WALK_BACK",
    "",
    "DIGGER_FEMALE%d_WALK_FRONT",
    "",
    "DIGGER_FEMALE%d_WALK_SIDE",
    "",
    "DIGGER_FEMALE%d_DIG",
    "DIGGER_FEMALE%d_DIZZY",
    "DIGGER_FEMALE%d_EAT",
    "DIGGER_FEMALE%d_DRINK",
    "DIGGER_FEMALE%d_HYPNO",
    "DIGGER_FEMALE%d_ACTIVITY",
    "DIGGER_FEMALE%d_IMPATIENT",
    "DIGGER_FEMALE%d_CELEBRATE",
    "DIGGER_FEMALE%d_WIN",
    "DIGGER_FEMALE%d_LOSE",
    "DIGGER_FEMALE%d_IMPATIENT",
};

constexpr int kHoleWorked = 102;
constexpr int kFlippedDigShift = -15;
// The lesson that waits for the first find.
constexpr int kTutorialWaitForFind = 8;

int Constant(const std::string& key) { return ZQ2::BasicProperties::GetInteger(key); }

}  // namespace

const ZQ2::RTTI* const DelvorDigger::rttis[] = {&DelvorWorker::rtti, nullptr};
const ZQ2::RTTI DelvorDigger::rtti("DelvorDigger", DelvorDigger::rttis);
ZQ2::ObjectInitializer DelvorDigger::m_ObjectInitializer("DelvorDigger", &DelvorDigger::OnData);

DelvorDigger::DelvorDigger(float x, float y, ZQ2::Image* image, int gender)
    : DelvorWorker(x, y, image), m_iGender(gender) {}

DelvorDigger::DelvorDigger(ZQ2::AbstractProperty* node) : DelvorWorker(node) {}

DelvorDigger::~DelvorDigger() { EndHeld(m_pShovel); }

ZQ2::BaseObject* DelvorDigger::OnData(ZQ2::AbstractProperty* node) { return new DelvorDigger(node); }

void DelvorDigger::Init(int x, int y, ZQ2::BaseObject* level, int colour) {
    SetActivity(ACTIVITY_FREE);
    SetRequest(REQUEST_NONE);
    SetupHungerThirst(m_iGender, level);
    SetHoldArea(static_cast<float>(x), static_cast<float>(y));
    m_iColor = colour;
    // Gender 1 is male and any other value female; the prefix builds keys such as
    // DIGGER_MALE_WALKSPEED.
    const std::string g = m_iGender == 1 ? "MALE" : "FEMALE";
    char strip[64];
    // Fills the standing strip's pattern with the colour; a pattern DIGGER_MALE%d_WAIT with colour
    // 2 gives DIGGER_MALE2_WAIT.
    std::snprintf(strip, sizeof strip, (m_iGender == 1 ? kMaleStrips : kFemaleStrips)[IMAGE_STANDING], m_iColor);
    SetupCharacter(strip, static_cast<float>(x), static_cast<float>(y), Constant("DIGGER_" + g + "_WALKSPEED"));
    m_iDigFrameMs = Constant("DIGGER_" + g + "_DIG_FRAMESPEED");
    m_iActivityFrameMs = Constant("DIGGER_" + g + "_ACTIVITY_FRAMESPEED");
    m_iDizzyFrameMs = Constant("DIGGER_DIZZY_FRAMESPEED");
    m_iHypnoFrameMs = Constant("DIGGER_HYPNOTIZED_FRAMESPEED");
    m_iEatFrameMs = Constant("DIGGER_EATDRINK_FRAMESPEED");
    m_iEatLoops = Constant("DIGGER_EATDRINK_NUMLOOPS");
    SetWalkPixelsPerFrame(Constant("DIGGER_WALK_PIXELS_PER_FRAME"));
    SetCurrentFrame(0);
    // The shovel is made only once, so a repeated Init keeps the existing one.
    if (m_pShovel)
        return;
    m_pShovel = new ZQ2::Sprite(0.0f, 0.0f, ZQ2::ResourceLookup::GetImage("DIGGER_SHOVEL", "delvor", nullptr));
    // The digger holds this reference itself and hands it to EndHeld on destruction.
    m_pShovel->AddRef();
    m_pShovel->SetVisible(false);
    m_pShovel->SetName("SHOVEL");
    m_pShovel->SetAnchorPoint(ZQ2::ANCHOR_BOTTOMLEFT);
}

void DelvorDigger::SetupHungerThirst(int gender, ZQ2::BaseObject* level) {
    static const NeedKeys kMale = {"DIGGER_MALE_HUNGER_BASE", "DIGGER_MALE_HUNGER_RANGE", "DIGGER_MALE_THIRST_BASE",
                                   "DIGGER_MALE_THIRST_RANGE"};
    static const NeedKeys kFemale = {"DIGGER_FEMALE_HUNGER_BASE", "DIGGER_FEMALE_HUNGER_RANGE",
                                     "DIGGER_FEMALE_THIRST_BASE", "DIGGER_FEMALE_THIRST_RANGE"};
    ArmNeedTimer(gender == 1 ? kMale : kFemale, level);
}

int DelvorDigger::GetWorkerDizzySpeed() const {
    const std::string g = m_iGender == 1 ? "MALE" : "FEMALE";
    // Only a food or water request makes the digger dizzy; any other request gives 0.
    if (GetRequest() == REQUEST_FOOD)
        return Constant("DIGGER_" + g + "_HUNGER_DIZZY");
    if (GetRequest() == REQUEST_WATER)
        return Constant("DIGGER_" + g + "_THIRST_DIZZY");
    return 0;
}

int DelvorDigger::GetWaitAreaY() const { return Constant("DIGGER_WAITAREA_Y"); }

bool DelvorDigger::WorkerNeededAtHole(DelvorHole* hole) const {
    // A null hole never needs a worker.
    return hole && hole->CanBeWorked() && hole->IsCurrentHoleLayerDirt();
}

bool DelvorDigger::ShouldVuruRespond() const { return GetHole() && GetHole()->ShouldVuruRespond(); }

bool DelvorDigger::IsAvailable() const {
    const int activity = GetActivity();
    // Unavailable while walking or in any of the listed activities.
    return GetState() != STATE_WALKING && activity != ACTIVITY_WALKING_TO_HOLE && activity != 5 && activity != 12 &&
           activity != ACTIVITY_SENT_HOME && activity != ACTIVITY_BREAK_OVER;
}

int DelvorDigger::GetAdjustedIdleFrameSpeed() const {
    const int speed = ClickObject::GetAdjustedIdleFrameSpeed();
    // An impatient digger's idle strip runs at half the frame time, by integer division: 151 gives
    // 75.
    return IsImpatient() ? speed / 2 : speed;
}

void DelvorDigger::SetCharacterImage(int code) {
    // The restore code is replaced by the picture for the activity being restored, with digging
    // passed as its argument.
    if (code == IMAGE_RESTORE)
        code = RestoreImageCode(ACTIVITY_DIGGING);
    ShowStrip(m_iGender == 1 ? kMaleStrips : kFemaleStrips, kStripCount, m_iColor, code);
}

void DelvorDigger::ClearCurrentRoutine() { ClearStrokeOrRoutine(); }

void DelvorDigger::GetHoldArea(float& x, float& y) const {
    x = m_fHoldX;
    y = m_fHoldY;
}

void DelvorDigger::SetHoldArea(float x, float y) {
    m_fHoldX = x;
    m_fHoldY = y;
}

void DelvorDigger::ChangeMood(bool reset, bool) {
    // The mood is reset only when asked and the digger has no hole.
    if (reset && !GetHole())
        ResetMood();
}

bool DelvorDigger::IsColorMatch() const {
    DelvorHole* hole = GetHole();
    SceneGame* level = Level();
    // A match needs exactly two workers on the hole and a level using at least two digger colours.
    if (!hole || hole->GetNumWorkers() != 2 || !level || level->GetVariables().iDiggerColors < 2)
        return false;
    auto* other = ZQ2::DynamicCast<DelvorDigger>(hole->GetOtherWorker(const_cast<DelvorDigger*>(this)));
    return other && other->m_iColor == m_iColor;
}

void DelvorDigger::ShowShovel() {
    if (!m_pShovel)
        return;
    // Shown only in the waiting area, standing and not dragged; otherwise it is just hidden.
    const bool show = IsCharacterInWaitingArea() && GetState() != STATE_WALKING && !IsDragged();
    m_pShovel->SetVisible(show);
    if (!show)
        return;
    // Placed next to the digger in its parent's list before it is moved onto the digger's
    // position.
    if (GetParent())
        ZQ2::GameTree::LinkNodeBefore(this, m_pShovel);
    m_pShovel->SetLocation(GetX(), GetY());
}

// ---- digging

void DelvorDigger::Dig(bool start) {
    // Old stroke modifiers and routines go first, so a stroke started earlier cannot call back
    // into this one.
    RemoveAllAnimTreeModifiers();
    EndActivityRoutine();
    SceneGame* level = Level();
    // Held by a smart pointer so the hole stays alive through the callbacks below.
    ZQ2::SmartPtr<DelvorHole> hole(GetHole());
    // A stroke starts only when asked, on a dirt layer, while the timer still runs; every other
    // case falls through to standing.
    if (start && level && hole && hole->IsCurrentHoleLayerDirt() && !level->IsTimerExpired()) {
        SetActivity(ACTIVITY_DIGGING);
        hole->SetHoleState(kHoleWorked);
        SetCharacterImage(9);
        SetFlipImageHorizontal(hole->ShouldFlipWorker(this));
        // A mirrored digger is shifted so the flipped dig picture still lines up with the hole.
        if (IsMirrored())
            AdjustCharacterPosition(static_cast<float>(kFlippedDigShift), 0.0f);
        ClearCurrentRoutine();
        StartStroke(GetUpgradedDigSpeed(), &DelvorDigger::DoDigHalfFinished, &DelvorDigger::DoDigFinished);
        return;
    }
    SetCharacterImage(IMAGE_STANDING);
    // Anything but dirt is moved past, so the hole's next layer is exposed.
    if (hole && !hole->IsCurrentHoleLayerDirt())
        hole->AdvanceHolePastDirt();
    // The first find of the lesson: its panel comes now, or once the panel
    // still on the screen has gone.
    if (level && hole && hole->IsCurrentHoleLayerAnArtifact() && level->IsTutorialActive() &&
        level->GetTutorialState() == kTutorialWaitForFind)
        level->ShowTutorial(kTutorialWaitForFind + 1, level->GetTutorialVisibleState() + 1 < 2);
    // The last argument tells StandAfterStroke that the hole's current layer is no longer dirt.
    StandAfterStroke(hole.Get(), IsMirrored(), hole && !hole->IsCurrentHoleLayerDirt());
}

void DelvorDigger::DoDigHalfFinished(ZQ2::BaseObject* target, ZQ2::BaseObject*) {
    if (auto* digger = ZQ2::DynamicCast<DelvorDigger>(target))
        digger->OnDigHalfFinished();
}

void DelvorDigger::DoDigFinished(ZQ2::BaseObject* target, ZQ2::BaseObject*) {
    if (auto* digger = ZQ2::DynamicCast<DelvorDigger>(target))
        digger->OnDigFinished();
}

void DelvorDigger::OnDigHalfFinished() {
    // A whistle takes priority; a need raises its balloon instead of the sound.
    if (SendHomeAtWhistle())
        return;
    if (HasPersonalNeed()) {
        SetupRequestBalloon();
        return;
    }
    // The random number is appended to the key, e.g. SOUND_DIGGER_DIG3.
    PlayDelvorSound("SOUND_DIGGER_DIG" + std::to_string(ZQ2::Random::Instance()->GetInt(1, 4)));
}

void DelvorDigger::OnDigFinished() {
    // An interrupted stroke neither continues nor stands.
    if (StrokeInterrupted())
        return;
    // Recursing through Dig keeps the strokes coming while the layer is dirt; Dig(false) stands
    // the digger up.
    Dig(GetHole() && GetHole()->IsCurrentHoleLayerDirt());
    if (HasPersonalNeed())
        SetupRequestBalloon();
}

// ---- celebrating

bool DelvorDigger::Celebrate(ZQ2::Modifier* container) {
    DelvorHole* hole = GetHole();
    const bool flip = hole && hole->ShouldFlipWorker(this);
    // A negative code asks for the flipped celebrate picture.
    SetCharacterImage(flip ? -16 : 16);
    SetActivity(ACTIVITY_CELEBRATING);
    // Without a container the picture and activity change but nothing calls OnCelebrateFinished.
    if (!container)
        return true;
    // The strip plays once, then the function modifier linked under it calls DoCelebrateFinished.
    ZQ2::Modifier* frames = ZQ2::AnimTree::LinkNodeUnder(
        container, new ZQ2::ModifierFrame(Constant("DIGGER_CELEBRATE_FRAMESPEED"), 1, ZQ2::FRAME_FORWARD), this);
    ZQ2::AnimTree::LinkNodeUnder(frames,
                                 new ZQ2::ModifierFunction(this, &DelvorDigger::DoCelebrateFinished, std::string()));
    return true;
}

void DelvorDigger::DoCelebrateFinished(ZQ2::BaseObject* target, ZQ2::BaseObject*) {
    if (auto* digger = ZQ2::DynamicCast<DelvorDigger>(target))
        digger->OnCelebrateFinished();
}

void DelvorDigger::OnCelebrateFinished() {
    SceneGame* level = Level();
    // Once time is up, a digger already walking keeps its walk and skips the end of its
    // celebration.
    if (level && level->GetGameState() >= SceneGame::STATE_TIME_UP && GetState() == STATE_WALKING)
        return;
    SetActivity(ACTIVITY_STOPPED);
    if (GetHole())
        GetHole()->CelebrateFinished();
    SendHomeIfDayOver();
}
