// The villain's routine: his states and their enter actions, the chains of
// his smoke, snicker and stun, his place, counts and levers, and bonking.
// His deeds and their choice are in VuvivedodDeeds.cpp.
#include "source/game/Vuvivedod.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/core/Random.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/ImageFrame.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/ObjectInitializer.h"
#include "engine/modifier/ModifierContainer.h"
#include "engine/modifier/ModifierDelay.h"
#include "engine/modifier/ModifierDelegate.h"
#include "engine/modifier/ModifierFrame.h"
#include "engine/sprite/AnimTree.h"
#include "engine/sprite/GameTree.h"
#include "engine/sprite/ResourceLookup.h"
#include "source/game/DelvorHole.h"
#include "source/game/DelvorItem.h"
#include "source/game/ModifierSnicker.h"
#include "source/scenes/SceneGame.h"
#include "source/utils/Utils.h"

namespace {

// Section name used for every image and sound lookup in this file, so all of his resources resolve
// within one group.
const char* const kSection = "delvor";
// Held in m_iRequestedState when no state is waiting. SetVillainState, Start and DoBonk reset it,
// so a request left by an older chain never fires after a newer state has been set.
constexpr int kNoRequest = -100;
// Score type passed to AddPointsByType when a hit fells him in DoBonk.
constexpr int kScoreHit = 8;
// The cloud of the level that is his puff of smoke, and its frames: it
// swells over frames 0 to 7, he appears or vanishes, and it thins over 7 to 10.
constexpr int kPoofCloud = 2;
// The swelling run ends on this frame and the thinning run starts on it, so the two cloud runs in
// DoPoof meet at one frame.
constexpr int kPoofSwellEnd = 7;
constexpr int kPoofLastFrame = 10;
// Passes of a steal picture, and of the snicker.
constexpr int kStealLoops = 2;
// Passes given to ModifierSnicker in EnterSnicker.
constexpr int kSnickerLoops = 3;
// Frame time of the endless stunned loop in EnterBonked.
constexpr int kStunnedFrameMs = 120;

// The site's picture, which he never leaves.
constexpr float kPictureWidth = 800.0f;
constexpr float kPictureHeight = 600.0f;
// SetCharacterImage indexes this array with the image code itself, so the entries follow the order
// of those codes. Place scans every entry to find his largest picture.
const char* const kImageKeys[] = {"VUVIVEDOD_DEFAULT", "VUVIVEDOD_STEAL_ITEM", "VUVIVEDOD_STEAL_ARTIFACT",
                                  "VUVIVEDOD_HYPNO", "VUVIVEDOD_STUNNED"};

// Reads an integer tuning value by key. Callers floor frame speeds at 1 so that a zero or negative
// entry cannot stall an animation.
int Constant(const char* key) { return ZQ2::BasicProperties::GetInteger(key); }

// Floors every delay at MIN_WAIT_MS, so a lever of 0 or -50 still yields a real wait of
// MIN_WAIT_MS.
int Wait(int ms) { return std::max(ms, Vuvivedod::MIN_WAIT_MS); }

// Two lever values added without overflow, whatever the data holds.
int Sum(int a, int b) {
    // Widened to long long, the sum cannot overflow before it is clamped back: INT_MAX plus 10
    // gives INT_MAX, and -5 plus 3 gives -2.
    const long long sum = static_cast<long long>(a) + b;
    return static_cast<int>(std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void PlayVillainSound(const char* name) { Utils::PlaySound(name, kSection); }

}  // namespace

const ZQ2::RTTI* const Vuvivedod::rttis[] = {&DelvorCharacter::rtti, nullptr};
const ZQ2::RTTI Vuvivedod::rtti("Vuvivedod", Vuvivedod::rttis);
// Registers OnData under the name "Vuvivedod", so a data node of that name builds one of him. The
// RTTI above names DelvorCharacter as his parent type.
ZQ2::ObjectInitializer Vuvivedod::m_ObjectInitializer("Vuvivedod", &Vuvivedod::OnData);

// His whole routine: each state and what entering it does.
const Vuvivedod::StateEntry Vuvivedod::kStates[] = {
    {VSTATE_OFF, &Vuvivedod::EnterOff},
    {VSTATE_START, &Vuvivedod::EnterStart},                  // wait in the tent for the first trip
    {VSTATE_CHOOSE, &Vuvivedod::EnterChoose},                // draw a deed; poof in at its spot
    {VSTATE_PRE_DEED, &Vuvivedod::EnterPreDeed},             // stand there a moment
    {VSTATE_DEED, &Vuvivedod::EnterDeed},                    // steal or hypnotise
    {VSTATE_SNICKER, &Vuvivedod::EnterSnicker},              // laugh at the player
    {VSTATE_BETWEEN_DEEDS, &Vuvivedod::EnterBetweenDeeds},   // linger, then the next deed of the trip
    {VSTATE_POOF_AWAY, &Vuvivedod::EnterPoofAway},           // vanish back to the tent
    {VSTATE_IN_TENT, &Vuvivedod::EnterInTent},               // idle wait before the next trip
    {VSTATE_RESTING, &Vuvivedod::EnterResting},              // no more trips today
    {VSTATE_BONKED, &Vuvivedod::EnterBonked},                // stunned by the player
    {VSTATE_STUNNED_POOF, &Vuvivedod::EnterStunnedPoof},     // and gone, out of reach
};

Vuvivedod::Vuvivedod(float x, float y, ZQ2::Image* image) : DelvorCharacter(x, y, image) {}

Vuvivedod::Vuvivedod(ZQ2::AbstractProperty* node) : DelvorCharacter(node) {}

// Releases the counted routine held in m_pRoutine, then flags the spiral and head sprites as
// obsolete if they were ever created.
Vuvivedod::~Vuvivedod() {
    EndHeld(m_pRoutine);
    if (m_spSpiral)
        m_spSpiral->SetObsolete(true);
    if (m_spHead)
        m_spHead->SetObsolete(true);
}

ZQ2::BaseObject* Vuvivedod::OnData(ZQ2::AbstractProperty* node) { return new Vuvivedod(node); }

// The picture is set before GotoTent because GotoTent adds GetHeight() to the tent's y. With the
// bottom-left anchor, his y is his bottom edge, which is what Place assumes.
void Vuvivedod::Init() {
    SetCharacterImage(IMAGE_DEFAULT);
    SetAnchorPoint(ZQ2::ANCHOR_BOTTOMLEFT);
    SetState(STATE_HOME);
    GotoTent();
    SetVisible(false);
}

// Applies any state left waiting in m_iRequestedState. The request is copied and cleared before it
// is entered, so a request made while entering that state is not lost.
void Vuvivedod::Tick(int deltaMs) {
    DelvorCharacter::Tick(deltaMs);
    if (m_iRequestedState == kNoRequest)
        return;
    // A pause holds his next step until the day runs again: entered now, it
    // would find the day not running and end his trip, or his day.
    if (SceneGame* level = Level(); level && level->IsGamePaused())
        return;
    const int state = m_iRequestedState;
    m_iRequestedState = kNoRequest;
    SetVillainState(state);
}

// beforeLevel selects OFF (withdrawn) or START (a wait before his first trip). The counters are
// reset before OnStateChange runs the chosen state's enter action directly. SetNumTimesBonked(0)
// runs after m_bActiveToday is set, so a bonk cap cannot deactivate him with zero bonks.
void Vuvivedod::Start(bool beforeLevel) {
    m_iVillainState = beforeLevel ? VSTATE_OFF : VSTATE_START;
    m_iRequestedState = kNoRequest;
    Init();
    m_iDeedsTrip = 0;
    m_iDeedsToday = 0;
    m_bMadeTrip = false;
    m_bActiveToday = true;
    SetNumTimesBonked(0);
    m_iBonkHits = 0;
    OnStateChange();
}

// Clearing m_bActiveToday stops further trips. States already leaving or finished are left to run
// out. Tent states go straight to resting. Anywhere on the site he poofs away, and EnterInTent
// then sends him to resting because the flag is off.
void Vuvivedod::EndDay() {
    m_bActiveToday = false;
    switch (m_iVillainState) {
        case VSTATE_OFF:
        case VSTATE_RESTING:
        case VSTATE_POOF_AWAY:
        case VSTATE_STUNNED_POOF: return;
        case VSTATE_START:
        case VSTATE_IN_TENT: SetVillainState(VSTATE_RESTING); return;
        case VSTATE_CHOOSE:
            // Still inside his cloud: he never came out.
            if (!IsVisible()) {
                SetVillainState(VSTATE_RESTING);
                return;
            }
            SetVillainState(VSTATE_POOF_AWAY);
            return;
        default: SetVillainState(VSTATE_POOF_AWAY); return;
    }
}

// ---- the state routine

// A state set here supersedes any that a step of the old chain asked for.
void Vuvivedod::SetVillainState(int state) {
    m_iVillainState = state;
    m_iRequestedState = kNoRequest;
    OnStateChange();
}

// Linear search of kStates. Only the first matching entry runs, and a state with no entry does
// nothing.
void Vuvivedod::OnStateChange() {
    for (const StateEntry& entry : kStates) {
        if (entry.iState == m_iVillainState) {
            (this->*entry.pEnter)();
            return;
        }
    }
}

// Out of sight at his tent, holding nothing and doing nothing.
void Vuvivedod::Withdraw() {
    // The routine is cleared first, so no step of the old chain runs after he is hidden at the
    // tent.
    ClearCurrentRoutine();
    ReleaseTargets();
    ShowSpiral(false);
    ShowHead(nullptr, false);
    GotoTent();
    SetVisible(false);
}

// OFF and RESTING withdraw the same way. They differ only in the state he reports.
void Vuvivedod::EnterOff() { Withdraw(); }

// The wait is the minimum plus a random draw. For example, a minimum of 3000 and a draw of 1200
// waits 4200 ms before CHOOSE. m_bMadeTrip is still false here, so the initial minimum lever
// applies.
void Vuvivedod::EnterStart() {
    ClearCurrentRoutine();
    GotoTent();
    SetVisible(false);
    DoDelay(Sum(GetLeverValue(VALUE_WAIT_MIN), GetLeverValue(VALUE_WAIT_RANDOM)), VSTATE_CHOOSE);
}

// Decision order: no trip allowed ends him (poof away if seen, otherwise rest). A true return from
// SetupNextDeed leaves what it set up in charge. Otherwise a visible villain poofs away, and a
// hidden one waits in the tent or rests, depending on the weights.
void Vuvivedod::EnterChoose() {
    if (!CanTakeATrip()) {
        if (IsVisible())
            SetVillainState(VSTATE_POOF_AWAY);
        else
            SetVillainState(VSTATE_RESTING);
        return;
    }
    if (SetupNextDeed())
        return;
    ReleaseTargets();
    if (IsVisible()) {
        SetVillainState(VSTATE_POOF_AWAY);
        return;
    }
    // Nothing to do now; with every weight 0 nothing ever will be.
    bool anyWeight = false;
    if (SceneGame* level = Level())
        for (int kind = 0; kind < DEED_COUNT; ++kind)
            anyWeight = anyWeight || level->GetVuvivedodChanceDeedWeight(kind) > 0;
    SetVillainState(anyWeight ? VSTATE_IN_TENT : VSTATE_RESTING);
}

// Mass hypnosis has its own lead-in lever. Every other deed uses the pre-deed delay.
void Vuvivedod::EnterPreDeed() {
    SetCharacterImage(IMAGE_DEFAULT);
    const int wait = m_iDeed == DEED_MASS_HYPNOSIS ? GetLeverValue(VALUE_PRE_MASS_HYPNO_DELAY)
                                                   : GetLeverValue(VALUE_PRE_DEED_DELAY);
    DoDelay(wait, VSTATE_DEED);
}

// A new routine is requested first, and its absence aborts the deed just like a vanished target or
// a stopped game.
void Vuvivedod::EnterDeed() {
    ZQ2::ModifierContainer* routine = NewRoutine();
    if (!routine || !IsTargetStillThere() || !Level() || !Level()->IsGameRunning()) {
        // What he came for is gone: the deed ends without effect.
        ReleaseTargets();
        SetVillainState(VSTATE_POOF_AWAY);
        return;
    }
    // The modifier whose end triggers DoDeedDone. For a steal this is the picture run itself; for
    // hypnosis it is the separate delay.
    ZQ2::Modifier* last = nullptr;
    switch (m_iDeed) {
        case DEED_STEAL_ITEM:
        case DEED_STEAL_ARTIFACT: {
            const bool item = m_iDeed == DEED_STEAL_ITEM;
            SetCharacterImage(item ? IMAGE_STEAL_ITEM : IMAGE_STEAL_ARTIFACT);
            PlayVillainSound("SOUND_VUVIVEDOD_STEAL");
            const int lever = item ? SceneGame::LEVER_STEAL_ITEM_FRAMESPEED : SceneGame::LEVER_STEAL_ARTIFACT_FRAMESPEED;
            // The lever frame speed is floored at 1, so a zero entry cannot stall the steal
            // picture.
            const int speed = std::max(Level()->GetVuvivedodLever(lever), 1);
            // The steal picture plays kStealLoops passes, and the deed lands when the last pass
            // ends.
            last = ZQ2::AnimTree::LinkNodeUnder(routine, new ZQ2::ModifierFrame(speed, kStealLoops, ZQ2::FRAME_FORWARD),
                                                this);
            break;
        }
        default: {
            SetCharacterImage(IMAGE_HYPNO);
            PlayVillainSound("SOUND_VUVIVEDOD_HYPNOTIZE");
            if (m_iDeed == DEED_MASS_HYPNOSIS)
                ShowHead("VUVIVEDOD_HYPNO_HEAD_STATIC", true);
            else
                ShowSpiral(true);
            const int frameMs = std::max(GetLeverValue(VALUE_HYPNO_FRAMESPEED), 1);
            // The endless picture loop and the delay are both linked directly under the routine
            // and run side by side. The delay alone decides when the deed lands.
            ZQ2::AnimTree::LinkNodeUnder(
                routine, new ZQ2::ModifierFrame(frameMs, ZQ2::ModifierFrame::LOOP_ENDLESS, ZQ2::FRAME_FORWARD), this);
            const int length = m_iDeed == DEED_MASS_HYPNOSIS ? GetLeverValue(VALUE_MASS_HYPNO_SPEED)
                                                             : GetLeverValue(VALUE_HYPNO_SPEED);
            last = ZQ2::AnimTree::LinkNodeUnder(routine, new ZQ2::ModifierDelay(Wait(length)));
            break;
        }
    }
    ZQ2::AnimTree::LinkNodeUnder(last, new ZQ2::ModifierDelegate<Vuvivedod>(this, &Vuvivedod::DoDeedDone), this);
}

// A chain step that fires after the state has moved on, for example after a bonk, does nothing.
// Targets are released only after the deed functions have used them, and the count rises only for
// deeds that took effect.
bool Vuvivedod::DoDeedDone(ZQ2::BaseObject*, ZQ2::BaseObject*) {
    if (m_iVillainState != VSTATE_DEED)
        return true;
    ShowSpiral(false);
    if (!IsTargetStillThere()) {
        ReleaseTargets();
        RequestState(VSTATE_POOF_AWAY);
        return true;
    }
    switch (m_iDeed) {
        case DEED_STEAL_ITEM: StealItems(); break;
        case DEED_STEAL_ARTIFACT: StealArtifact(); break;
        case DEED_HYPNOTIZE: Hypnotize(); break;
        default: MassHypnotize(); break;
    }
    UpdateDeedCount();
    ReleaseTargets();
    RequestState(VSTATE_SNICKER);
    return true;
}

// The picture and laugh play even without a routine. Only the snicker chain and its hand-off to
// DoAnimationFinished need one.
void Vuvivedod::EnterSnicker() {
    ZQ2::ModifierContainer* routine = NewRoutine();
    SetCharacterImage(IMAGE_DEFAULT);
    PlayVillainSound("SOUND_VUVIVEDOD_LAUGH");
    if (!routine)
        return;
    const bool mass = m_iDeed == DEED_MASS_HYPNOSIS;
    if (mass)
        ShowHead("VUVIVEDOD_HYPNO_HEAD_SNICKER", true);
    auto* snicker = new ModifierSnicker(kSnickerLoops);
    ZQ2::AnimTree::LinkNodeUnder(routine, snicker, this);
    // The head goes to the snicker only for mass hypnosis, so it shakes along with him. The
    // delegate hangs under whatever modifier Init returns.
    ZQ2::Modifier* shaking = snicker->Init(this, mass ? m_spHead.Get() : nullptr);
    ZQ2::AnimTree::LinkNodeUnder(shaking, new ZQ2::ModifierDelegate<Vuvivedod>(this, &Vuvivedod::DoAnimationFinished),
                                 this);
}

// He stays visible here, so the next CHOOSE poofs him away rather than resting him if no further
// deed is found.
void Vuvivedod::EnterBetweenDeeds() {
    ShowHead(nullptr, false);
    SetCharacterImage(IMAGE_DEFAULT);
    DoDelay(GetLeverValue(VALUE_BETWEEN_DEEDS), VSTATE_CHOOSE);
}

// Setting m_bMadeTrip switches VALUE_WAIT_MIN from the initial lever to the idle lever for all
// later waits. He is visible, so DoPoof makes him vanish.
void Vuvivedod::EnterPoofAway() {
    m_bMadeTrip = true;
    ShowSpiral(false);
    ShowHead(nullptr, false);
    ReleaseTargets();
    DoPoof(VSTATE_IN_TENT);
}

// The per-trip count resets on every return to the tent. An inactive day turns this into resting
// instead of another wait.
void Vuvivedod::EnterInTent() {
    ClearCurrentRoutine();
    ReleaseTargets();
    GotoTent();
    SetVisible(false);
    m_iDeedsTrip = 0;
    if (!m_bActiveToday) {
        SetVillainState(VSTATE_RESTING);
        return;
    }
    DoDelay(Sum(GetLeverValue(VALUE_WAIT_MIN), GetLeverValue(VALUE_WAIT_RANDOM)), VSTATE_CHOOSE);
}

void Vuvivedod::EnterResting() { Withdraw(); }

// Counting the bonk may end his day through SetNumTimesBonked. Hits restart at 0 for the next
// stun. When the delay ends, DoAnimationFinished moves him to STUNNED_POOF.
void Vuvivedod::EnterBonked() {
    ZQ2::ModifierContainer* routine = NewRoutine();
    ShowHead(nullptr, false);
    SetCharacterImage(IMAGE_STUNNED);
    PlayVillainSound("SOUND_VUVIVEDOD_BONK");
    IncNumTimesBonked();
    m_iBonkHits = 0;
    if (!routine)
        return;
    ZQ2::AnimTree::LinkNodeUnder(
        routine, new ZQ2::ModifierFrame(kStunnedFrameMs, ZQ2::ModifierFrame::LOOP_ENDLESS, ZQ2::FRAME_FORWARD), this);
    ZQ2::Modifier* wait = ZQ2::AnimTree::LinkNodeUnder(routine, new ZQ2::ModifierDelay(Wait(GetLeverValue(VALUE_BONK_DELAY))));
    ZQ2::AnimTree::LinkNodeUnder(wait, new ZQ2::ModifierDelegate<Vuvivedod>(this, &Vuvivedod::DoAnimationFinished), this);
}

// Like EnterPoofAway, but targets were already released by DoBonk. The trip count is cleared here
// as well as in EnterInTent.
void Vuvivedod::EnterStunnedPoof() {
    m_bMadeTrip = true;
    m_iDeedsTrip = 0;
    DoPoof(VSTATE_IN_TENT);
}

// One finish handler serves every chain, so the current state decides the follow-up. In CHOOSE it
// follows the poof in, and in the poof states it enters the state DoPoof stored in m_iAfterPoof.
bool Vuvivedod::DoAnimationFinished(ZQ2::BaseObject*, ZQ2::BaseObject*) {
    switch (m_iVillainState) {
        case VSTATE_CHOOSE: RequestState(VSTATE_PRE_DEED); break;
        case VSTATE_SNICKER: {
            // With another deed allowed, he moves on to it only by the chance of moving.
            const bool move = ShouldDoAnotherDeedThisTrip() &&
                              ZQ2::Random::Instance()->GetInt(0, 100) < GetLeverValue(VALUE_PERCENT_MOVE);
            RequestState(move ? VSTATE_BETWEEN_DEEDS : VSTATE_POOF_AWAY);
            break;
        }
        case VSTATE_BONKED: RequestState(VSTATE_STUNNED_POOF); break;
        case VSTATE_POOF_AWAY:
        case VSTATE_STUNNED_POOF: RequestState(m_iAfterPoof); break;
        default: break;
    }
    return true;
}

// ---- the pieces of his chains

ZQ2::ModifierContainer* Vuvivedod::NewRoutine() {
    ClearCurrentRoutine();
    SceneGame* level = Level();
    if (!level || !level->GetAnimContainer())
        return nullptr;
    m_pRoutine = new ZQ2::ModifierContainer(std::string(), true);
    m_pRoutine->AddRef();
    ZQ2::AnimTree::LinkNodeUnder(level->GetAnimContainer(), m_pRoutine);
    return m_pRoutine;
}

// A routine cut short must not leave his smoke hanging over the site.
void Vuvivedod::ClearCurrentRoutine() {
    // Because every new routine passes through here, a poof interrupted by a bonk or EndDay never
    // leaves the cloud showing.
    EndHeld(m_pRoutine);
    DelvorCharacter::ClearCurrentRoutine();
    SceneGame* level = Level();
    if (ZQ2::Sprite* cloud = level ? level->GetCloud(kPoofCloud) : nullptr)
        cloud->SetVisible(false);
}

// m_iPoofStep set to -1 marks a plain wait, so OnVuvivedodAnimation hands straight over to the
// state stored in m_iAfterPoof. The field is reused here as the target state of the wait.
void Vuvivedod::DoDelay(int ms, int nextState) {
    ZQ2::ModifierContainer* routine = NewRoutine();
    if (!routine)
        return;
    m_iAfterPoof = nextState;
    ZQ2::Modifier* wait = ZQ2::AnimTree::LinkNodeUnder(routine, new ZQ2::ModifierDelay(Wait(ms)));
    ZQ2::AnimTree::LinkNodeUnder(wait, new ZQ2::ModifierDelegate<Vuvivedod>(this, &Vuvivedod::DoVuvivedodAnimation));
    m_iPoofStep = -1;
}

// Poof in (he is hidden now) or poof away (he is seen now): the cloud swells
// over his spot, he appears or vanishes, the cloud thins.
void Vuvivedod::DoPoof(int afterState) {
    ZQ2::ModifierContainer* routine = NewRoutine();
    m_iAfterPoof = afterState;
    m_bPoofIn = !IsVisible();
    m_iPoofStep = 0;
    SceneGame* level = Level();
    ZQ2::Sprite* cloud = level ? level->GetCloud(kPoofCloud) : nullptr;
    if (!routine)
        return;
    PlayVillainSound("SOUND_VUVIVEDOD_LEAVE");
    const int speed = std::max(Constant("VUVIVEDOD_POOF_FRAMESPEED"), 1);
    // A fresh delegate is made for each link, since each node is linked into the chain only once.
    auto step = [this] { return new ZQ2::ModifierDelegate<Vuvivedod>(this, &Vuvivedod::DoVuvivedodAnimation); };
    ZQ2::Modifier* last = ZQ2::AnimTree::LinkNodeUnder(routine, step(), this);
    if (cloud)
        last = ZQ2::AnimTree::LinkNodeUnder(
            last, new ZQ2::ModifierFrame(speed, 0, kPoofSwellEnd, 1, ZQ2::FRAME_FORWARD), cloud);
    last = ZQ2::AnimTree::LinkNodeUnder(last, step(), this);
    if (cloud)
        last = ZQ2::AnimTree::LinkNodeUnder(
            last, new ZQ2::ModifierFrame(speed, kPoofSwellEnd, kPoofLastFrame, 1, ZQ2::FRAME_FORWARD), cloud);
    last = ZQ2::AnimTree::LinkNodeUnder(last, step(), this);
    ZQ2::AnimTree::LinkNodeUnder(last, new ZQ2::ModifierDelegate<Vuvivedod>(this, &Vuvivedod::DoAnimationFinished), this);
}

bool Vuvivedod::DoVuvivedodAnimation(ZQ2::BaseObject*, ZQ2::BaseObject*) {
    OnVuvivedodAnimation();
    return true;
}

// Each call advances m_iPoofStep, so successive delegates of one poof see steps 0, 1 and 2. Any
// later step does nothing.
void Vuvivedod::OnVuvivedodAnimation() {
    // A plain wait hands over to the state it was for.
    if (m_iPoofStep < 0) {
        RequestState(m_iAfterPoof);
        return;
    }
    SceneGame* level = Level();
    ZQ2::Sprite* cloud = level ? level->GetCloud(kPoofCloud) : nullptr;
    const int step = m_iPoofStep++;
    if (step == 0 && cloud) {
        // The cloud's middle over his middle.
        cloud->SetAnchorPoint(ZQ2::ANCHOR_CENTER);
        // With the bottom-left anchor, his y is his bottom edge. At (100, 400) with a 60 by 80
        // picture, the cloud centres at (130, 360).
        cloud->SetX(GetX() + GetWidth() * 0.5f);
        cloud->SetY(GetY() - GetHeight() * 0.5f);
        cloud->SetCurrentFrame(0);
        cloud->SetVisible(true);
        // Linked right after him in the game tree so that the cloud sits beside his own node.
        if (GetParent())
            ZQ2::GameTree::LinkNodeAfter(this, cloud);
        return;
    }
    if (step == 1) {
        SetVisible(m_bPoofIn);
        // On vanishing he is put back at the tent spot, which is where IsInTent looks.
        if (!m_bPoofIn)
            GotoTent();
        return;
    }
    if (step == 2 && cloud)
        cloud->SetVisible(false);
}

// The sprite is made once and reused. Turning it off only hides it. Each time it is shown, a new
// endless frame loop is added under the current routine, so the loop ends with that routine.
void Vuvivedod::ShowSpiral(bool on) {
    if (!on) {
        if (m_spSpiral)
            m_spSpiral->SetVisible(false);
        return;
    }
    if (!m_spSpiral) {
        m_spSpiral = new ZQ2::Sprite(0.0f, 0.0f, ZQ2::ResourceLookup::GetImage("VUVIVEDOD_HYPNO_SPIRAL", kSection, nullptr));
        m_spSpiral->SetAnchorPoint(ZQ2::ANCHOR_CENTER);
    }
    if (GetParent())
        ZQ2::GameTree::LinkNodeAfter(this, m_spSpiral.Get());
    // Placed past his right edge and above his top, shifted by the tuned offsets.
    m_spSpiral->SetX(GetX() + GetWidth() + static_cast<float>(Constant("VUVIVEDOD_SPIRAL_OFFSET_X")));
    m_spSpiral->SetY(GetY() - GetHeight() + static_cast<float>(Constant("VUVIVEDOD_SPIRAL_OFFSET_Y")));
    m_spSpiral->SetVisible(true);
    if (m_pRoutine)
        ZQ2::AnimTree::LinkNodeUnder(
            m_pRoutine,
            new ZQ2::ModifierFrame(std::max(Constant("VUVIVEDOD_HYPNO_SPIRAL_FRAMESPEED"), 1),
                                   ZQ2::ModifierFrame::LOOP_ENDLESS, ZQ2::FRAME_FORWARD),
            m_spSpiral.Get());
}

// A null image or off only hides the head. Otherwise the image is swapped and restarted at frame 0
// on every call, centred over him and raised above his top by the tuned offset.
void Vuvivedod::ShowHead(const char* image, bool on) {
    if (!on || !image) {
        if (m_spHead)
            m_spHead->SetVisible(false);
        return;
    }
    if (!m_spHead) {
        m_spHead = new ZQ2::Sprite(0.0f, 0.0f, nullptr);
        m_spHead->SetAnchorPoint(ZQ2::ANCHOR_BOTTOM);
    }
    m_spHead->SetImage(ZQ2::ResourceLookup::GetImage(image, kSection, nullptr));
    m_spHead->SetCurrentFrame(0);
    if (GetParent())
        ZQ2::GameTree::LinkNodeAfter(this, m_spHead.Get());
    m_spHead->SetX(GetX() + GetWidth() * 0.5f);
    m_spHead->SetY(GetY() - GetHeight() + static_cast<float>(Constant("VUVIVEDOD_HEAD_OFFSET_Y")));
    m_spHead->SetVisible(true);
}

// He never walks: his place is set directly, and he keeps his drawing
// place in front of the site.
void Vuvivedod::Place(float x, float y) {
    // Beside a hole at the site's edge he would stand partly out of the
    // picture: wherever he goes, his largest picture stays whole in it.
    float width = 0.0f;
    float height = 0.0f;
    // Largest width and height across all his pictures. Keys with no image or frame are skipped.
    for (const char* key : kImageKeys) {
        const ZQ2::Image* image = ZQ2::ResourceLookup::GetImage(key, kSection, nullptr);
        const ZQ2::ImageFrame* frame = image ? image->GetFrame() : nullptr;
        if (!frame)
            continue;
        width = std::max(width, static_cast<float>(frame->GetWidth()));
        height = std::max(height, static_cast<float>(frame->GetHeight()));
    }
    // For a largest width of 120, x = 750 becomes 680. A picture wider than the site pins x to 0.
    x = std::clamp(x, 0.0f, std::max(0.0f, kPictureWidth - width));
    // y is his bottom, so it must be at least his height for his top to stay on the picture: with
    // a height of 150, y = 90 becomes 150. The min with 600 keeps the clamp's bounds ordered when
    // the height exceeds the site.
    y = std::clamp(y, std::min(height, kPictureHeight), kPictureHeight);
    // The ClickObject versions are called by name, and the foot point follows the same place.
    ClickObject::SetX(x);
    ClickObject::SetY(y);
    SetFootPoint(x, y);
}

void Vuvivedod::ReleaseTargets() {
    // Clearing the hole through SetHole lets the old hole restore its request balloon.
    SetHole(nullptr);
    m_spItem = nullptr;
}

// ---- his place, his hole and his counts

void Vuvivedod::GotoTent() {
    const float x = static_cast<float>(Constant("VUVIVEDOD_TENT_X"));
    // The tent's y is raised by his height because his y is his bottom edge. m_TentPos records the
    // requested spot.
    const float y = static_cast<float>(Constant("VUVIVEDOD_TENT_Y")) + GetHeight();
    Place(x, y);
    m_TentPos.Set(x, y);
}

// Exact comparison with the spot recorded by GotoTent.
bool Vuvivedod::IsInTent() const { return GetX() == m_TentPos.x && GetY() == m_TentPos.y; }

void Vuvivedod::SetHole(DelvorHole* hole) {
    if (m_spHole.Get() == hole)
        return;
    // The old hole is held in a local pointer so that it can still be called after m_spHole has
    // moved on.
    ZQ2::SmartPtr<DelvorHole> old = m_spHole;
    m_spHole = hole;
    // His hole's workers ask for nothing while he is there; the old hole's
    // balloon comes back.
    if (old)
        old->SetupRequestBalloon();
    if (hole)
        hole->SetupRequestBalloon();
}

void Vuvivedod::CausePanic(bool on) {
    // Forwards to his hole, and does nothing without one.
    if (m_spHole)
        m_spHole->CausePanic(on);
}

void Vuvivedod::UpdateDeedCount() {
    ++m_iDeedsTrip;
    ++m_iDeedsToday;
}

bool Vuvivedod::ShouldDoAnotherDeedThisTrip() const {
    SceneGame* level = Level();
    if (!level || !level->IsGameRunning() || !m_bActiveToday)
        return false;
    const int maxTrip = GetLeverValue(VALUE_MAX_DEEDS_TRIP);
    const int maxTotal = GetLeverValue(VALUE_MAX_DEEDS_TOTAL);
    // A cap of 0 or less means no limit. With a trip cap of 2, one deed allows another and two do
    // not.
    return (maxTrip <= 0 || m_iDeedsTrip < maxTrip) && (maxTotal <= 0 || m_iDeedsToday < maxTotal);
}

void Vuvivedod::SetNumTimesBonked(int n) {
    m_iTimesBonked = n;
    const int maxBonks = GetLeverValue(VALUE_MAX_BONKS);
    // Reaching the cap ends his day. Resetting the count to 0 never reactivates him, and a cap of
    // 0 or less never stops him.
    if (maxBonks > 0 && m_iTimesBonked >= maxBonks)
        m_bActiveToday = false;
}

void Vuvivedod::IncNumTimesBonked() { SetNumTimesBonked(m_iTimesBonked + 1); }

// With CLICKS_TO_BONK at 3, the third hit fells him. With 0 or less, the first hit does.
bool Vuvivedod::DoHitsExceedMaxHitsAllowed() const { return m_iBonkHits >= GetLeverValue(VALUE_CLICKS_TO_BONK); }

int Vuvivedod::GetLeverValue(int lever) const {
    SceneGame* level = Level();
    // Without a level every value is 0, so waits fall to MIN_WAIT_MS and the deed caps act as no
    // limit.
    if (!level)
        return 0;
    auto get = [level](int which) { return level->GetVuvivedodLever(which); };
    switch (lever) {
        case VALUE_MOVE_WEIGHTS:
            return Sum(level->GetVuvivedodChanceDeedWeight(3), level->GetVuvivedodChanceDeedWeight(1));
        // The minimum wait depends on whether he has already made a trip today.
        case VALUE_WAIT_MIN: return get(m_bMadeTrip ? SceneGame::LEVER_IDLE_WAIT_MIN : SceneGame::LEVER_INITIAL_WAIT_MIN);
        case VALUE_WAIT_RANGE: return get(SceneGame::LEVER_IDLE_WAIT_RANGE);
        case VALUE_WAIT_RANDOM: {
            // A range of 0 or less from data gives nothing extra.
            const int range = get(SceneGame::LEVER_IDLE_WAIT_RANGE);
            return range <= 0 ? 0 : ZQ2::Random::Instance()->GetInt(0, range);
        }
        case VALUE_PERCENT_MOVE: return get(SceneGame::LEVER_PERCENT_CHANCE_MOVE);
        case VALUE_MAX_DEEDS_TOTAL: return get(SceneGame::LEVER_MAX_DEEDS_TOTAL);
        case VALUE_MAX_DEEDS_TRIP: return get(SceneGame::LEVER_MAX_DEEDS_TRIP);
        case VALUE_HYPNO_FRAMESPEED: return Constant("VUVIVEDOD_HYPNO_FRAMESPEED");
        case VALUE_PRE_DEED_DELAY: return get(SceneGame::LEVER_PRE_DEED_DELAY);
        case VALUE_PRE_MASS_HYPNO_DELAY: return get(SceneGame::LEVER_PRE_MASS_HYPNO_DELAY);
        case VALUE_HYPNO_SPEED: return get(SceneGame::LEVER_HYPNOTIZE_SPEED);
        case VALUE_MASS_HYPNO_SPEED: return get(SceneGame::LEVER_MASS_HYPNO_SPEED);
        case VALUE_BETWEEN_DEEDS: return level->GetVuvivedodWaitBetweenDeeds();
        case VALUE_CLICKS_TO_BONK: return get(SceneGame::LEVER_CLICKS_TO_BONK);
        case VALUE_BONK_DELAY: return get(SceneGame::LEVER_BONK_DELAY);
        case VALUE_MAX_BONKS: return get(SceneGame::LEVER_MAX_BONKS);
        default: return 0;
    }
}

// ---- bonking

bool Vuvivedod::CanBonkNow() const {
    // Only a visible villain who is not already stunned, or poofing away stunned, can be hit.
    return IsVisible() && m_iVillainState != VSTATE_BONKED && m_iVillainState != VSTATE_STUNNED_POOF;
}

void Vuvivedod::DoBonk() {
    if (!CanBonkNow())
        return;
    ++m_iBonkHits;
    if (!DoHitsExceedMaxHitsAllowed()) {
        // A hit that does not yet fell him: he flinches.
        PlayVillainSound("SOUND_VUVIVEDOD_BONK");
        return;
    }
    // The state is set directly, and any pending request is dropped, so a deed finishing in the
    // same tick cannot override the stun. The spiral is hidden and points are awarded before
    // EnterBonked runs.
    m_iVillainState = VSTATE_BONKED;
    m_iRequestedState = kNoRequest;
    ShowSpiral(false);
    if (SceneGame* level = Level())
        level->AddPointsByType(kScoreHit, false, this, -1);
    OnStateChange();
    ReleaseTargets();
}

// ---- pictures

void Vuvivedod::SetCharacterImage(int code) {
    // Codes outside IMAGE_DEFAULT to IMAGE_STUNNED fall back to the default picture. The base
    // class is told the chosen index, and the new picture restarts at frame 0.
    const int index = code >= IMAGE_DEFAULT && code <= IMAGE_STUNNED ? code : IMAGE_DEFAULT;
    DelvorCharacter::SetCharacterImage(index);
    SetImage(ZQ2::ResourceLookup::GetImage(kImageKeys[index], kSection, nullptr));
    SetCurrentFrame(0);
}

void Vuvivedod::GetActionDirection(int& dx, int& dy) {
    // He has no facing, so both directions stay 0.
    dx = 0;
    dy = 0;
}
