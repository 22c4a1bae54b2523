/*
 * Runs a worker's life at the dig: his activity, his hunger and thirst, the requests shown in his
 * hole's balloon, eating, dizziness and hypnosis, walking between the waiting area and holes, and
 * the start of a drag. Tick counts his need timer down while he walks, works or asks. When it
 * first runs out, he asks for food or water and the timer is re-armed with the delay to dizziness;
 * if it runs out again with the request still open, he goes dizzy. Timed actions are modifier
 * chains under the level's animation container, each ending in a static Do callback that casts
 * back to the worker and calls its On method. Chains he keeps in members are referenced and ended
 * with EndHeld.
 */
#include "source/game/DelvorWorker.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Random.h"
#include "engine/framework/MouseMessageData.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/ObjectInitializer.h"
#include "engine/modifier/ModifierContainer.h"
#include "engine/modifier/ModifierDelay.h"
#include "engine/modifier/ModifierFrame.h"
#include "engine/modifier/ModifierFunction.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/sprite/AnimTree.h"
#include "engine/sprite/GameTree.h"
#include "engine/sprite/ResourceLookup.h"
#include "source/game/DelvorHole.h"
#include "source/scenes/DVUpgradeHandler.h"
#include "source/scenes/SceneGame.h"
#include "source/utils/Utils.h"

namespace {

const char* const kSection = "delvor";
// These are the score types passed to AddPointsByType, plus the context action sent when a cure
// lands.
constexpr int kScorePlacement = 0;
constexpr int kScoreColorMatch = 1;
constexpr int kScoreFoodGiven = 5;
constexpr int kScoreTwoItems = 9;
constexpr int kTutorialCure = 17;
// A partner this close to its own need asks together with the worker.
constexpr int kForcedNeedMs = 10;

// A plain linear search; an empty list gives false.
bool IsOneOf(int value, std::initializer_list<int> codes) {
    for (int code : codes)
        if (value == code)
            return true;
    return false;
}

int Constant(const char* key) { return ZQ2::BasicProperties::GetInteger(key); }


}  // namespace

const ZQ2::RTTI* const DelvorWorker::rttis[] = {&DelvorCharacter::rtti, nullptr};
const ZQ2::RTTI DelvorWorker::rtti("DelvorWorker", DelvorWorker::rttis);
ZQ2::ObjectInitializer DelvorWorker::m_ObjectInitializer("DelvorWorker", &DelvorWorker::OnData);

DelvorWorker::DelvorWorker(float x, float y, ZQ2::Image* image, ZQ2::BaseObject* target,
                           ZQ2::iGuiMethod::Method callback)
    : DelvorCharacter(x, y, image) {
    SetTargetAndMethod(target, callback);
}

DelvorWorker::DelvorWorker(ZQ2::AbstractProperty* node) : DelvorCharacter(node) {}

// Ends every chain and the spiral he holds; DoHypnoAnimation(false) ends m_pHypnoModifier.
DelvorWorker::~DelvorWorker() {
    EndHeld(m_pStroke);
    DoHypnoAnimation(false);
    EndHeld(m_pSpiral);
    EndHeld(m_pActivityModifier);
}

ZQ2::BaseObject* DelvorWorker::OnData(ZQ2::AbstractProperty* node) { return new DelvorWorker(node); }

// ---- small helpers

void DelvorWorker::PlayDelvorSound(const std::string& name) {
    Utils::PlaySound(name, kSection);
}

// Without an upgrade handler every upgrade counts as 0, so the upgrade terms drop out of the sums
// that use them.
int DelvorWorker::CurrentUpgradeValue(int type) {
    DVUpgradeHandler* upgrades = DVUpgradeHandler::g_Instance;
    return upgrades ? upgrades->GetCurrentUpgradeValue(type) : 0;
}

bool DelvorWorker::IsMirrored() const { return IsFlipImageHorizontal(); }

// Without a hole he faces unflipped.
void DelvorWorker::SetFlipFromHole() { SetFlipImageHorizontal(GetHole() && GetHole()->ShouldFlipWorker(this)); }

bool DelvorWorker::IsDragged() const {
    SceneGame* level = Level();
    return level && level->GetWorkerToDrag() == this;
}

// Returns null without a level or an animation container, and takes no reference. Callers that
// keep the container in a member add one themselves.
ZQ2::ModifierContainer* DelvorWorker::NewRootContainer() {
    SceneGame* level = Level();
    if (!level || !level->GetAnimContainer())
        return nullptr;
    auto* container = new ZQ2::ModifierContainer(std::string(), true);
    ZQ2::AnimTree::LinkNodeUnder(level->GetAnimContainer(), container);
    return container;
}

// The stroke plays forward, calls half, plays backward and calls finished. m_pStroke is set before
// the null check, so it is null when no container could be made.
void DelvorWorker::StartStroke(int frameMs, ZQ2::iGuiMethod::Method half, ZQ2::iGuiMethod::Method finished) {
    ZQ2::ModifierContainer* stroke = NewRootContainer();
    m_pStroke = stroke;
    if (!stroke)
        return;
    stroke->AddRef();
    ZQ2::Modifier* down =
        ZQ2::AnimTree::LinkNodeUnder(stroke, new ZQ2::ModifierFrame(frameMs, 1, ZQ2::FRAME_FORWARD), this);
    ZQ2::Modifier* middle = ZQ2::AnimTree::LinkNodeUnder(down, new ZQ2::ModifierFunction(this, half, std::string()));
    ZQ2::Modifier* up =
        ZQ2::AnimTree::LinkNodeUnder(middle, new ZQ2::ModifierFrame(frameMs, 1, ZQ2::FRAME_BACKWARD), this);
    ZQ2::AnimTree::LinkNodeUnder(up, new ZQ2::ModifierFunction(this, finished, std::string()));
}

// The qualified call runs this class's ClearCurrentRoutine even when a subclass such as
// DelvorPicker overrides it, and only when no stroke is held. The hypno animation is ended in both
// cases.
void DelvorWorker::ClearStrokeOrRoutine() {
    if (m_pStroke)
        EndHeld(m_pStroke);
    else
        DelvorWorker::ClearCurrentRoutine();
    DoHypnoAnimation(false);
}

bool DelvorWorker::SendHomeAtWhistle() {
    SceneGame* level = Level();
    if (!level || !level->ShouldSendDiggerHome(GetHole()))
        return false;
    GetHole()->SendDiggersHome();
    return true;
}

// Returns true when he was sent home at the whistle or turned to his need, checked in that order.
bool DelvorWorker::StrokeInterrupted() {
    if (SendHomeAtWhistle())
        return true;
    if (!HasPersonalNeed())
        return false;
    SetupHungerState();
    return true;
}

// He stops working unless a need is open, and then, on an artifact layer, a hungry partner is sent
// home. A finished layer sends him to the waiting area and off the hole only when he has no need
// of his own. The day-over check runs last because it may send him home.
void DelvorWorker::StandAfterStroke(DelvorHole* hole, bool adjustPosition, bool layerDone) {
    SceneGame* level = Level();
    SetFlipImageHorizontal(hole && hole->ShouldFlipWorker(this));
    if (!IsHungryOrThirsty()) {
        SetActivity(ACTIVITY_STOPPED);
        if (hole && hole->IsCurrentHoleLayerAnArtifact())
            hole->SendOtherWorkerHomeIfHungry(this);
    }
    if (adjustPosition)
        AdjustCharacterPosition(0.0f, 0.0f);
    RemoveAllAnimTreeModifiers();
    SetupRequestBalloon();
    if (level)
        level->DoIntroTutorialAction(nullptr);
    if (hole && layerDone && !HasPersonalNeed()) {
        if (level)
            level->MoveWorkerToWaitingArea(this);
        hole->RemoveWorker(this);
    }
    if (hole)
        hole->DisplayHole();
    SendHomeIfDayOver();
}

// The sign of code picks the mirroring and its size the format, so -3 uses formats[3], flipped. An
// index past count or an empty format keeps the current image, and the code goes to
// DelvorCharacter either way. Names are cut at 95 characters.
void DelvorWorker::ShowStrip(const char* const* formats, int count, int number, int code) {
    const int index = code < 0 ? -code : code;
    if (index < count && formats[index][0] != '\0') {
        char name[96];
        std::snprintf(name, sizeof name, formats[index], number);
        SetImage(ZQ2::ResourceLookup::GetImage(name, kSection, nullptr));
        SetCurrentFrame(0);
        SetFlipImageHorizontal(code < 0);
    }
    DelvorCharacter::SetCharacterImage(code);
}

// An open request or asking shows him standing, and digging or the given working activity maps to
// its own picture code. The code comes back negated when his hole flips him.
int DelvorWorker::RestoreImageCode(int workingActivity) const {
    int code = IMAGE_RESTORE;
    if (m_iRequest != REQUEST_NONE || m_iActivity == ACTIVITY_ASKING)
        code = IMAGE_STANDING;
    else if (m_iActivity == ACTIVITY_DIGGING || m_iActivity == workingActivity)
        code = 9;
    else if (m_iActivity == 5)
        code = IMAGE_ACTIVITY;
    else if (m_iActivity == ACTIVITY_EATING)
        code = IMAGE_EATING;
    else if (m_iActivity == ACTIVITY_DRINKING)
        code = IMAGE_DRINKING;
    else if (m_iActivity == ACTIVITY_DIZZY)
        code = IMAGE_DIZZY;
    else if (m_iActivity == ACTIVITY_HYPNOTIZED)
        code = IMAGE_HYPNOTIZED;
    return GetHole() && GetHole()->ShouldFlipWorker(const_cast<DelvorWorker*>(this)) ? -code : code;
}

void DelvorWorker::SetHole(DelvorHole* hole) { SetCurrentHole(hole); }

// The current hole comes back null when it is not a DelvorHole.
DelvorHole* DelvorWorker::GetHole() const { return ZQ2::DynamicCast<DelvorHole>(GetCurrentHole()); }

void DelvorWorker::Cleanup() {
    if (GetHole())
        GetHole()->CleanupWorker(this);
}

// ---- activity

void DelvorWorker::SetActivity(int activity) {
    // previous is kept so that an interrupted meal can be told apart further down.
    const int previous = m_iActivity;
    m_iActivity = activity;
    SceneGame* level = Level();
    const bool restful = IsOneOf(activity, {ACTIVITY_FREE, ACTIVITY_ASKING, ACTIVITY_PANICKING, 13});
    // Only the listed activities, while the game runs, restart the idle routine with a fresh mood;
    // any other activity only clears the idle modifier.
    if (!level || level->GetGameState() != SceneGame::STATE_RUNNING || !restful) {
        ClearIdleModifier();
        return;
    }
    ResetMood();
    ClearCurrentRoutine();
    EndActivityRoutine();
    StartIdleRoutine();
    // Panic that breaks off eating or drinking re-arms the need timer, as OnEatFinished would
    // have.
    if (activity == ACTIVITY_PANICKING && (previous == ACTIVITY_EATING || previous == ACTIVITY_DRINKING))
        SetupHungerThirst(GetGender(), nullptr);
}

// Ends any previous chain first, so at most one activity chain is held; returns null when no
// container could be made.
ZQ2::Modifier* DelvorWorker::CreateActivityModifer() {
    EndActivityRoutine();
    m_pActivityModifier = NewRootContainer();
    if (m_pActivityModifier)
        m_pActivityModifier->AddRef();
    return m_pActivityModifier;
}

void DelvorWorker::EndActivityRoutine() { ClearActivityModifer(); }

void DelvorWorker::ClearActivityModifer() { EndHeld(m_pActivityModifier); }

// Off restores his picture. On shows the activity picture, flipped as his hole wants, and switches
// its frames in a held chain.
void DelvorWorker::DoActivityAnimation(bool on) {
    EndActivityRoutine();
    if (!on) {
        SetCharacterImage(IMAGE_RESTORE);
        return;
    }
    const bool flip = GetHole() && GetHole()->ShouldFlipWorker(this);
    SetCharacterImage(flip ? -IMAGE_ACTIVITY : IMAGE_ACTIVITY);
    if (ZQ2::Modifier* container = CreateActivityModifer())
        ZQ2::AnimTree::LinkNodeUnder(
            container, new ZQ2::ModifierFrame(m_iActivityFrameMs, -1, ZQ2::FRAME_SWITCH), this);
}

// ---- request balloon and requests

void DelvorWorker::SetupRequestBalloon() {
    if (GetHole())
        GetHole()->SetupRequestBalloon();
}

void DelvorWorker::ShowRequestBalloon(bool show) {
    if (GetHole())
        GetHole()->ShowRequestBalloon(show);
}

// The balloon is hidden while the level reports the Vuvivedod at his hole; otherwise it shows only
// for the listed activities.
bool DelvorWorker::ShouldShowReqBalloon() const {
    SceneGame* level = Level();
    if (level && level->IsVuvivedodAtHole(GetHole()))
        return false;
    return IsOneOf(m_iActivity, {ACTIVITY_FREE, ACTIVITY_DIGGING, ACTIVITY_ASKING, ACTIVITY_DIZZY, ACTIVITY_HYPNOTIZED});
}

void DelvorWorker::ClearRequests() {
    m_iRequest = REQUEST_NONE;
    m_iSubRequest = SUB_NONE;
    ShowRequestBalloon(false);
    SetCharacterImage(IMAGE_NEUTRAL);
}

bool DelvorWorker::DoesWorkerNeedItem(ClickObject* item) const {
    return item && item->MatchesRequest(GetRequest(), m_iSubRequest);
}

// ---- needs

void DelvorWorker::ForceHungerThirst(int time, bool food) {
    m_iNeedTimer = time;
    m_bNextNeedFood = food;
    m_iForcedRequest = food ? REQUEST_FOOD : REQUEST_WATER;
    m_iForcedSubRequest = food ? SUB_APPLE : SUB_CANTEEN;
}

// Only ever raises the timer. With a minimum of 3000 and 1000 left, the timer becomes 3000 and the
// request is cleared; with 5000 left, both the timer and the request are kept.
void DelvorWorker::PadHungerAfterPlacement() {
    const int least = Constant("WORKER_MIN_HUNGER_AFTER_PLACEMENT");
    if (least <= m_iNeedTimer)
        return;
    m_iNeedTimer = least;
    m_iRequest = REQUEST_NONE;
}

// The level passed in wins over his own. A chance outside 0 to 1 is reset from the level's
// variables, or to 0.5 without a level.
void DelvorWorker::ArmNeedTimer(const NeedKeys& keys, ZQ2::BaseObject* levelObject) {
    auto* level = ZQ2::DynamicCast<SceneGame>(levelObject);
    if (!level)
        level = Level();
    if (m_fHungerChance < 0.0f || m_fHungerChance > 1.0f)
        m_fHungerChance = level ? level->GetVariables().fHungerChance : 0.5f;
    ZQ2::Random* random = ZQ2::Random::Instance();
    m_bNextNeedFood = m_fHungerChance > random->NextFloat();
    // The chance moves 0.2 away from the need just drawn, so food and water tend to alternate: 0.5
    // drawing food becomes 0.3. It can leave the range: 0.1 drawing food gives -0.1, which the
    // check above resets on the next call.
    m_fHungerChance += m_bNextNeedFood ? -0.2f : 0.2f;
    const int base = Constant(m_bNextNeedFood ? keys.pHungerBase : keys.pThirstBase);
    const int range = Constant(m_bNextNeedFood ? keys.pHungerRange : keys.pThirstRange);
    // A range of 1 or less leaves nothing to draw from: its minimum stands.
    const int drawn = range > 1 ? random->GetInt(1, range) : 1;
    const int upgrade = CurrentUpgradeValue(m_bNextNeedFood ? 11 : 12);
    int variation = 0;
    if (level)
        variation = m_bNextNeedFood ? level->GetVariables().iHungerVariation : level->GetVariables().iThirstVariation;
    // The timer is the sum of the base, the upgrade, the draw from 1 to range and the level's
    // variation.
    m_iNeedTimer = base + upgrade + drawn + variation;
}

// Walking to a hole, digging or picking counts down while the game runs and the timer has not
// expired; once it has, only a request above 7 keeps counting. Asking counts down only with a need
// open and a hole, and any other activity never does.
bool DelvorWorker::ShouldWorkUpHunger() const {
    if (IsOneOf(m_iActivity, {ACTIVITY_WALKING_TO_HOLE, ACTIVITY_DIGGING, ACTIVITY_PICKING})) {
        SceneGame* level = Level();
        return level && level->IsGameRunning() && (!level->IsTimerExpired() || m_iRequest > 7);
    }
    if (m_iActivity == ACTIVITY_ASKING)
        return m_iRequest >= REQUEST_FOOD && GetHole();
    return false;
}

// While the level holds requests, an open need stops counting, so he cannot go dizzy in the
// meantime.
bool DelvorWorker::IsNeedWaitHeld() const {
    SceneGame* level = Level();
    return m_iRequest >= REQUEST_FOOD && level && level->AreRequestsHeld();
}

void DelvorWorker::Tick(int deltaMs) {
    // A walk to a hole that has lost its walk modifier would never end on its own, so EndCutWalk
    // puts him at his place first.
    if (GetState() == STATE_WALKING && !GetWalkModifier() && GetHole())
        EndCutWalk();
    if (ShouldWorkUpHunger() && !IsNeedWaitHeld()) {
        m_iNeedTimer -= deltaMs;
        // Asking or going dizzy stops him where he stands: a need that falls
        // due on the way waits for his arrival.
        if (m_iNeedTimer < 1 && GetState() == STATE_WALKING) {
            m_iNeedTimer = 0;
        } else if (m_iNeedTimer < 1) {
            SceneGame* level = Level();
            // When the tutorial refuses the need, the timer is simply re-armed.
            if (level && level->TutorialShouldPreventHunger(this)) {
                SetupHungerThirst(GetGender(), nullptr);
            } else {
                // The first expiry asks and hands on the overshoot, so a timer at -30 shortens the
                // dizzy delay by 30. A second expiry with the request still open makes him dizzy.
                if (m_iRequest < REQUEST_FOOD) {
                    AskForNeed(m_iNeedTimer);
                } else {
                    SetActivity(ACTIVITY_DIZZY);
                    SetupHungerState();
                    if (level)
                        level->DoIntroTutorialAction(nullptr);
                }
                SetupRequestBalloon();
            }
        }
    }
    DelvorCharacter::Tick(deltaMs);
}

void DelvorWorker::AskForNeed(int remainder) {
    // A forced request wins once and is then cleared; a food need is an apple or a sandwich at
    // random.
    if (m_iForcedRequest != 0) {
        m_iRequest = m_iForcedRequest;
        m_iSubRequest = m_iForcedSubRequest;
        m_iForcedRequest = 0;
        m_iForcedSubRequest = 0;
    } else if (m_bNextNeedFood) {
        m_iRequest = REQUEST_FOOD;
        m_iSubRequest = ZQ2::Random::Instance()->GetInt(0, 2) == 1 ? SUB_APPLE : SUB_SANDWICH;
    } else {
        m_iRequest = REQUEST_WATER;
        m_iSubRequest = SUB_CANTEEN;
    }
    // The dizzy delay is read before his state changes.
    const int dizzyAfter = GetWorkerDizzySpeed();
    PlayDelvorSound("SOUND_DIGGER_ASK");
    // A partner close to his own need is pushed to ask at the same time.
    MakeOtherWorkerHungryIfPossible();
    ResetMood();
    SetActivity(ACTIVITY_ASKING);
    AdjustCharacterPosition(0.0f, 0.0f);
    SetCharacterImage(IMAGE_STANDING);
    SetFlipFromHole();
    SceneGame* level = Level();
    m_iNeedTimer = dizzyAfter + remainder + (level ? level->GetVariables().iDizzyVariation : 0);
}

void DelvorWorker::MakeOtherWorkerHungryIfPossible() {
    // A lone worker has no partner to push.
    if (!GetHole() || GetHole()->GetNumWorkers() == 1)
        return;
    DelvorWorker* other = GetHole()->GetOtherWorker(this);
    if (!other)
        return;
    // Only a partner who is under the threshold, counting down, and has no need open is set to 10
    // ms, so his timer runs out within his next ticks.
    if (other->m_iNeedTimer < Constant("DIGGER_MIN_FORCE_HUNGER_THRESHOLD") && other->ShouldWorkUpHunger() &&
        other->m_iRequest < REQUEST_FOOD)
        other->m_iNeedTimer = kForcedNeedMs;
}

// Nothing happens without a hole; a dizzy worker starts the dizzy animation.
void DelvorWorker::SetupHungerState() {
    if (!GetHole())
        return;
    if (m_iActivity == ACTIVITY_DIZZY) {
        Dizzy(IMAGE_DIZZY);
        return;
    }
    // A worker that arrives at a hole with its need still open goes on asking.
    if (m_iActivity == ACTIVITY_WALKING_TO_HOLE && IsHungryOrThirsty()) {
        SetActivity(ACTIVITY_ASKING);
        SetCharacterImage(IMAGE_STANDING);
        SetFlipFromHole();
    }
}

// ---- eating

void DelvorWorker::Eat() {
    // The score is told whether he was dizzy when fed.
    RemoveAllAnimTreeModifiers();
    ClearCurrentRoutine();
    AdjustCharacterPosition(0.0f, 0.0f);
    SceneGame* level = Level();
    if (level)
        level->AddPointsByType(kScoreFoodGiven, m_iActivity == ACTIVITY_DIZZY, this);
    // A hypnotized worker counts as given medicine, which is not food, so he takes the drinking
    // picture and activity.
    const int need = m_iActivity == ACTIVITY_HYPNOTIZED ? REQUEST_MEDICINE : m_iRequest;
    const bool food = need == REQUEST_FOOD;
    SetCharacterImage(Mirrored(food ? IMAGE_EATING : IMAGE_DRINKING));
    SetActivity(food ? ACTIVITY_EATING : ACTIVITY_DRINKING);
    PlayDelvorSound("SOUND_DIGGER_FED");
    // The eating frames switch 2 * m_iEatLoops times in a held chain, and then DoEatFinished runs.
    if (ZQ2::Modifier* container = CreateActivityModifer()) {
        ZQ2::Modifier* frames = ZQ2::AnimTree::LinkNodeUnder(
            container, new ZQ2::ModifierFrame(m_iEatFrameMs, 2 * m_iEatLoops, ZQ2::FRAME_SWITCH), this);
        ZQ2::AnimTree::LinkNodeUnder(frames,
                                     new ZQ2::ModifierFunction(this, &DelvorWorker::DoEatFinished, std::string()));
    }
    if (level)
        level->DoIntroTutorialAction(nullptr);
    if (GetHole()) {
        AdjustCharacterPosition(0.0f, 0.0f);
        // A partner in activity 13 is set back to stopped once this worker is fed.
        DelvorWorker* other = GetHole()->GetOtherWorker(this);
        if (other && other->GetActivity() == 13)
            other->SetActivity(ACTIVITY_STOPPED);
    }
    // The request is cleared last, after need has been read from it.
    m_iRequest = REQUEST_NONE;
    m_iSubRequest = SUB_NONE;
}

void DelvorWorker::DoEatFinished(ZQ2::BaseObject* target, ZQ2::BaseObject*) {
    if (auto* worker = ZQ2::DynamicCast<DelvorWorker>(target))
        worker->OnEatFinished();
}

void DelvorWorker::OnEatFinished() {
    // The need timer is re-armed first, whatever follows.
    SetupHungerThirst(GetGender(), nullptr);
    EndActivityRoutine();
    SceneGame* level = Level();
    // Once time is up, a walking worker is on his way home and is left to it.
    if (level && level->GetGameState() >= SceneGame::STATE_TIME_UP && GetState() == STATE_WALKING)
        return;
    if (SendHomeIfDayOver())
        return;
    if (!GetHole()) {
        SetCharacterImage(IMAGE_STANDING);
        return;
    }
    AdjustCharacterPosition(0.0f, 0.0f);
    // He goes back to work only if his hole still needs him.
    Work(CanWorkOnHole());
}

// ---- dizziness and hypnosis

void DelvorWorker::Dizzy(int imageCode) {
    // The dizzy chain is not kept in a member. Hypnosis and dizziness differ here only in picture
    // and frame time.
    RemoveAllAnimTreeModifiers();
    SetCharacterImage(Mirrored(imageCode));
    if (GetHole())
        AdjustCharacterPosition(0.0f, 0.0f);
    const int frameMs = imageCode == IMAGE_HYPNOTIZED ? m_iHypnoFrameMs : m_iDizzyFrameMs;
    if (ZQ2::ModifierContainer* container = NewRootContainer())
        ZQ2::AnimTree::LinkNodeUnder(
            container, new ZQ2::ModifierFrame(frameMs, ZQ2::ModifierFrame::LOOP_ENDLESS, ZQ2::FRAME_FORWARD), this);
}

// Needs a hole, none of the listed activities, and an activity below ACTIVITY_SENT_HOME.
bool DelvorWorker::CanBeHypnotized() const {
    return GetHole() && !IsOneOf(m_iActivity, {ACTIVITY_DIZZY, ACTIVITY_HYPNOTIZED, ACTIVITY_CELEBRATING, 12}) &&
           m_iActivity < ACTIVITY_SENT_HOME;
}

void DelvorWorker::Hypnotize() {
    // Routines end before the activity changes, so nothing from the old activity runs on. The hole
    // then rechecks its work and its balloon.
    EndActivityRoutine();
    ClearCurrentRoutine();
    SetActivity(ACTIVITY_HYPNOTIZED);
    PlayDelvorSound("SOUND_DIGGER_ASK");
    if (GetHole()) {
        GetHole()->CheckIfVuvivedodStopsWork();
        GetHole()->SetupRequestBalloon();
    }
    ShowHypnoSpiral(true);
    Dizzy(IMAGE_HYPNOTIZED);
}

void DelvorWorker::ShowHypnoSpiral(bool show) {
    // The spiral is made once and referenced, and it is linked in front of him only when he has a
    // parent. Each time it is shown it moves to GetY() - GetHeight() above his X.
    if (show) {
        if (!m_pSpiral) {
            m_pSpiral = new ZQ2::Sprite(0.0f, 0.0f, ZQ2::ResourceLookup::GetImage("VUVIVEDOD_HYPNO_SPIRAL", kSection, nullptr));
            m_pSpiral->AddRef();
            if (GetParent())
                ZQ2::GameTree::LinkNodeBefore(this, m_pSpiral);
        }
        m_pSpiral->SetVisible(true);
        m_pSpiral->SetLocation(GetX(), GetY() - GetHeight());
    } else if (m_pSpiral) {
        m_pSpiral->SetVisible(false);
    }
    DoHypnoAnimation(show);
}

void DelvorWorker::DoHypnoAnimation(bool on) {
    // Ends the previous spiral animation first; without a spiral, nothing new starts.
    EndHeld(m_pHypnoModifier);
    if (!on || !m_pSpiral)
        return;
    m_pHypnoModifier = NewRootContainer();
    if (!m_pHypnoModifier)
        return;
    m_pHypnoModifier->AddRef();
    ZQ2::AnimTree::LinkNodeUnder(m_pHypnoModifier,
                                 new ZQ2::ModifierFrame(Constant("VUVIVEDOD_HYPNO_SPIRAL_FRAMESPEED"),
                                                        ZQ2::ModifierFrame::LOOP_ENDLESS, ZQ2::FRAME_FORWARD),
                                 m_pSpiral);
}

void DelvorWorker::Unhypnotize() {
    // affected marks a worker who was dizzy or hypnotized. Only then does he trigger the tutorial
    // cure, the two-item score and the sound.
    const bool affected = m_iActivity == ACTIVITY_DIZZY || m_iActivity == ACTIVITY_HYPNOTIZED;
    int pending = m_iSubRequest;
    // On an artifact layer, a cured worker's pending need is dropped and he comes back free.
    if (affected && GetHole() && GetHole()->IsCurrentHoleLayerAnArtifact())
        pending = SUB_NONE;
    SceneGame* level = Level();
    if (level && affected) {
        level->DoContextTutorialAction(kTutorialCure, this);
        if (level->GetDovidiTwoItems() == 1)
            level->AddPointsByType(kScoreTwoItems, false, this);
    }
    // The pending sub-request decides what he asks for again; any other value leaves request and
    // activity as they are.
    if (pending == SUB_CANTEEN) {
        m_iRequest = REQUEST_WATER;
        SetActivity(ACTIVITY_ASKING);
    } else if (pending == SUB_APPLE || pending == SUB_SANDWICH) {
        m_iRequest = REQUEST_FOOD;
        SetActivity(ACTIVITY_ASKING);
    } else if (pending == SUB_NONE) {
        m_iRequest = REQUEST_NONE;
        SetActivity(ACTIVITY_FREE);
    }
    if (affected)
        PlayDelvorSound("SOUND_WORKER_UNHYPNOTIZE");
    ShowHypnoSpiral(false);
    EndActivityRoutine();
    if (SendHomeIfDayOver())
        return;
    if (!GetHole()) {
        SetCharacterImage(IMAGE_STANDING);
        return;
    }
    AdjustCharacterPosition(0.0f, 0.0f);
    // He works only when his hole needs him, the hypnosis is gone and no request is open.
    Work(CanWorkOnHole() && m_iActivity != ACTIVITY_HYPNOTIZED && m_iRequest == REQUEST_NONE);
}

// ---- moods and idle pictures

bool DelvorWorker::IsImpatient() const {
    // He is impatient once more than the level's impatience time has passed since his mood was
    // last reset.
    SceneGame* level = Level();
    return level && level->GetElapsedTime(m_iMoodTimestamp) > level->GetImpatienceTime();
}

void DelvorWorker::ResetMood() {
    SceneGame* level = Level();
    m_iMoodTimestamp = level ? level->GetCurrentTimestamp() : 0;
}

// Away from home, he shows panic, impatience or standing only when idle. At home he stays neutral
// unless he is idle while a hole needs a worker and the game runs.
void DelvorWorker::SetIdleImage(bool idle) {
    SceneGame* level = Level();
    int code = IMAGE_STANDING;
    if (!IsInHomeArea()) {
        if (idle)
            code = IsPanicked() ? IMAGE_PANICKING : (IsImpatient() ? IMAGE_IMPATIENT : IMAGE_STANDING);
    } else if (!idle || !level || !level->IsHoleThatNeedsWorker(this) || !level->IsGameRunning()) {
        code = IMAGE_NEUTRAL;
    } else {
        code = IsImpatient() ? IMAGE_IMPATIENT : IMAGE_STANDING;
    }
    SetCharacterImage(code);
    SetFlipFromHole();
}

// Panic uses its own range of idle times.
void DelvorWorker::GetIdleTime(int& min, int& max) const {
    if (!IsPanicked()) {
        ClickObject::GetIdleTime(min, max);
        return;
    }
    min = Constant("TIME_PANIC_ANIMATION_MIN");
    max = Constant("TIME_PANIC_ANIMATION_MAX");
}

// ---- walking, the waiting area and going home

void DelvorWorker::Walk(DVNode* route, ClickObject* target) {
    // A hole target moves his place. He leaves the old hole, joins the new one only when it
    // differs, frees his waiting spot, and remembers whether he was impatient, for the placement
    // score.
    if (auto* hole = ZQ2::DynamicCast<DelvorHole>(target)) {
        if (GetHole() && GetHole() != hole)
            GetHole()->RemoveWorker(this);
        if (GetHole() != hole)
            hole->AddWorker(this);
        ClearWaitAreaIndex();
        SetActivity(ACTIVITY_WALKING_TO_HOLE);
        SetupRequestBalloon();
        m_bPlacedImpatient = IsImpatient();
    }
    // Whatever sends him off, he no longer waits for an order.
    if (SceneGame* level = Level())
        level->GetClickHandler().ClearOperator(this);
    DelvorCharacter::Walk(route, target);
    ShowShovel();
}

// Returns true on every path. previouslyAway is read before m_bAway is updated, so PayPlacement
// sees where he came from.
bool DelvorWorker::DoWalkFinished() {
    SetState(STATE_ELSEWHERE);
    ClearCurrentRoutine();
    SetFootPoint(GetX(), GetY());
    SceneGame* level = Level();
    const bool previouslyAway = m_bAway;
    m_bAway = !IsCharacterInWaitingArea();
    if (m_bAway && level)
        level->DoIntroTutorialAction(this);
    // At the whistle, only a worker outside the waiting area sends his hole's diggers home.
    if (level && level->ShouldSendDiggerHome(GetHole())) {
        if (!IsCharacterInWaitingArea())
            GetHole()->SendDiggersHome();
        return true;
    }
    const bool home = IsInHomeArea();
    SetCharacterImage(home ? IMAGE_NEUTRAL : IMAGE_STANDING);
    ResetMood();
    if (home)
        SetHomePositionZOrder();
    ShowShovel();
    if (level && level->GetGameState() == SceneGame::STATE_WORKERS_WALK_IN) {
        level->DoWorkerWalkFinished();
        return true;
    }
    if (m_iActivity == ACTIVITY_SENT_HOME) {
        TakeABreak();
        return true;
    }
    if (SendHomeIfDayOver())
        return true;
    if (HasPersonalNeed()) {
        // His balloon was hidden on the way: he asks again at the hole.
        SetupHungerState();
        SetupRequestBalloon();
        return true;
    }
    SetActivity(ACTIVITY_FREE);
    if (!GetHole()) {
        SetCharacterImage(IMAGE_NEUTRAL);
        return true;
    }
    PayPlacement(previouslyAway);
    const bool timeLeft = level && (!level->IsTimerExpired() || level->GetGameState() == SceneGame::STATE_TIME_UP);
    // Work may change his hole, so the hole is held here and redrawn afterwards.
    ZQ2::SmartPtr<DelvorHole> hole(GetHole());
    Work(CanWorkOnHole() && timeLeft);
    hole->DisplayHole();
    return true;
}

// A walk to a hole ended by anything but its arrival (a meal, a need, the
// villain) must not leave him standing in a walking state, which nothing
// would ever end, away from the hole he holds a place at: he stands at his
// place there, as if arrived, and goes on with what he was given then.
void DelvorWorker::EndCutWalk() {
    // Only a worker holding a slot at a hole is moved, and he stands at that slot's action spot.
    DelvorHole* hole = GetHole();
    const int slot = hole ? hole->GetWorkerIndex(this) : -1;
    if (slot < 0)
        return;
    const ZQ2::Point_t<float> spot = hole->GetActionDest(slot);
    SetState(3);
    SetLocation(spot.x, spot.y);
    // A walk to the hole finishes as a normal arrival; any other activity keeps what it was given.
    if (m_iActivity == ACTIVITY_WALKING_TO_HOLE) {
        DoWalkFinished();
        return;
    }
    SetState(STATE_ELSEWHERE);
    SetFootPoint(GetX(), GetY());
    // He took his place, if not by his own feet: it is paid as an arrival.
    const bool previouslyAway = m_bAway;
    m_bAway = true;
    if (!HasPersonalNeed())
        PayPlacement(previouslyAway);
    SetFlipFromHole();
    ShowShovel();
    // A visible spiral follows him to the new spot.
    if (m_pSpiral && m_pSpiral->IsVisible())
        m_pSpiral->SetLocation(GetX(), GetY() - GetHeight());
    hole->SetupRequestBalloon();
    hole->DisplayHole();
}

// Only the first placement from the waiting area scores; a move from one
// hole to another does not.
void DelvorWorker::PayPlacement(bool previouslyAway) {
    SceneGame* level = Level();
    if (!previouslyAway && level && GetHole()) {
        level->AddPointsByType(kScorePlacement, m_bPlacedImpatient, this);
        if (IsColorMatch())
            level->AddPointsByType(kScoreColorMatch, false, GetHole());
    }
    // The impatience flag counts for one placement only.
    m_bPlacedImpatient = false;
}

// Acts only once time is up, and never on a walker or on a worker in the waiting area. A worker at
// a hole sends all of that hole's diggers home.
bool DelvorWorker::SendHomeIfDayOver() {
    SceneGame* level = Level();
    if (!level || level->GetGameState() < SceneGame::STATE_TIME_UP || GetState() == STATE_WALKING)
        return false;
    if (IsCharacterInWaitingArea())
        return false;
    if (GetHole())
        GetHole()->SendDiggersHome();
    else
        level->SendDiggerHome(this);
    return true;
}

// After TIME_DIGGER_WORK_BREAK his break ends: he becomes ACTIVITY_BREAK_OVER and the level moves
// him to the waiting area. The chain is not kept in a member.
void DelvorWorker::TakeABreak() {
    RemoveAllAnimTreeModifiers();
    ClearCurrentRoutine();
    ZQ2::ModifierContainer* container = NewRootContainer();
    if (!container)
        return;
    ZQ2::Modifier* delay =
        ZQ2::AnimTree::LinkNodeUnder(container, new ZQ2::ModifierDelay(Constant("TIME_DIGGER_WORK_BREAK")), this);
    ZQ2::AnimTree::LinkNodeUnder(delay,
                                 new ZQ2::ModifierFunction(this, &DelvorWorker::DoBreakFinished, std::string()));
}

void DelvorWorker::DoBreakFinished(ZQ2::BaseObject* target, ZQ2::BaseObject*) {
    if (auto* worker = ZQ2::DynamicCast<DelvorWorker>(target))
        worker->OnBreakFinished();
}

void DelvorWorker::OnBreakFinished() {
    SetActivity(ACTIVITY_BREAK_OVER);
    if (SceneGame* level = Level())
        level->MoveWorkerToWaitingArea(this);
}

// His X must lie between the area's left edge and that edge plus its width, and his top must equal
// the wait-area line exactly. With the edge at 100 and a width of 300, X 250 is inside.
bool DelvorWorker::IsCharacterInWaitingArea() const {
    SceneGame* level = Level();
    if (!level)
        return false;
    int x = 0;
    int y = 0;
    int width = 0;
    level->GetWaitArea(x, y, width);
    const float left = static_cast<float>(x);
    return left <= GetX() && GetX() <= left + static_cast<float>(width) &&
           GetY() - GetHeight() == static_cast<float>(GetWaitAreaY());
}

bool DelvorWorker::IsCharacterInHoldingArea() const {
    SceneGame* level = Level();
    if (!level)
        return false;
    // The holding area extends left from DIGGER_HOLDAREA_X by one DIGGER_WAITAREA_DELTA_X per
    // worker: 800 with 3 workers at 40 gives 680 to 800.
    const float right = static_cast<float>(Constant("DIGGER_HOLDAREA_X"));
    const float left = right - static_cast<float>(level->GetNumWorkers(0) * Constant("DIGGER_WAITAREA_DELTA_X"));
    return left <= GetX() && GetX() <= right && GetY() - GetHeight() == static_cast<float>(GetWaitAreaY());
}

// Without a wait slot nothing happens. The slot's y is replaced by GetWaitAreaY, and the foot line
// is that value plus his height, floored.
void DelvorWorker::SnapWorkerBackToWaitArea() {
    SceneGame* level = Level();
    if (!level || m_iWaitAreaIndex < 0)
        return;
    int x = 0;
    int y = 0;
    level->GetWaitAreaCoordinates(m_iWaitAreaIndex, x, y);
    y = GetWaitAreaY();
    const float footY = std::floor(static_cast<float>(y) + GetHeight());
    SetLocation(static_cast<float>(x), footY);
    SetFootPoint(static_cast<float>(x), footY);
    // He is briefly put in state 3 while his z-order and shadow are fixed, and ends at home.
    SetState(3);
    AdjustZOrder();
    RelocateShadow(static_cast<float>(x), footY);
    SetState(STATE_HOME);
}

// A second call finds no slot and does nothing.
void DelvorWorker::ClearWaitAreaIndex() {
    if (m_iWaitAreaIndex < 0)
        return;
    if (SceneGame* level = Level())
        level->FreeDiggerFromWaitArea(m_iWaitAreaIndex, GetFreeSpotCharacter());
    m_iWaitAreaIndex = -1;
}

// Places him among the nodes after BG_FRONT, just before the first worker further right or the
// TABLE_VURU node, so workers at home line up left to right. With no such node he goes last;
// without BG_FRONT nothing changes.
void DelvorWorker::SetHomePositionZOrder() {
    ZQ2::GameNode* parent = GetParent();
    ZQ2::GameNode* front = parent ? parent->GetChild("BG_FRONT", false) : nullptr;
    if (!front)
        return;
    ZQ2::GameNode* before = nullptr;
    for (ZQ2::GameNode* node = front->GetNextSibling(); node; node = node->GetNextSibling()) {
        if (node == this)
            continue;
        auto* worker = ZQ2::DynamicCast<DelvorWorker>(node);
        if ((worker && worker->GetX() > GetX()) || node->GetName() == "TABLE_VURU") {
            before = node;
            break;
        }
    }
    if (before)
        ZQ2::GameTree::LinkNodeBefore(before, this);
    else
        ZQ2::GameTree::LinkNodeUnder(parent, this);
    RelocateShadow(GetX(), GetY());
}

// With the bottom-left anchor, placing him at y + height puts his top at y.
void DelvorWorker::SetupCharacter(const std::string& image, float x, float y, int walkSpeed) {
    SetImage(ZQ2::ResourceLookup::GetImage(image, kSection, nullptr));
    SetAnchorPoint(ZQ2::ANCHOR_BOTTOMLEFT);
    SetLocation(x, y + GetHeight());
    SetWalkSpeed(walkSpeed);
    SetFootPoint(GetX(), GetY());
}

// ---- input

bool DelvorWorker::HasRolloverHighlight() const {
    ZQ2::SceneManager* scenes = ZQ2::SceneManager::g_Instance;
    ZQ2::Scene* scene = scenes ? scenes->GetCurrentScene() : nullptr;
    // Highlights only in scenes whose name starts with LEVEL, and never while he is being dragged.
    return scene && scene->GetName().rfind("LEVEL", 0) == 0 && !IsDragged();
}

// At a hole the direction is (0, -1); otherwise it is (1, 0).
void DelvorWorker::GetActionDirection(int& dx, int& dy) {
    dx = GetHole() ? 0 : 1;
    dy = GetHole() ? -1 : 0;
}

bool DelvorWorker::OnMouseLeftDown(const ZQ2::MouseMessageData& m) {
    SceneGame* level = Level();
    // A drag starts only in an unpaused, running game, from his home position, and when the
    // tutorial allows it.
    if (!level || level->IsGamePaused() || !IsInHomePosition() || level->GetGameState() > SceneGame::STATE_RUNNING ||
        !level->TutorialCanDragWorkerNow())
        return false;
    ClickObject* villain = level->GetVuvivedod();
    // Only a villain in sight stands between the pointer and the worker.
    if (villain && villain->IsVisible() && villain->Sprite::IsInside(m.GetX(), m.GetY()))
        return false;
    // A press outside his sprite is not handled here.
    if (!Sprite::IsInside(m.GetX(), m.GetY()))
        return false;
    // The level now treats him as the worker being dragged.
    level->SetWorkerToDrag(this);
    return true;
}

bool DelvorWorker::OnMouseLeftUp(const ZQ2::MouseMessageData& m) {
    // While he is dragged, the release is not passed on to ClickObject.
    if (!Level() || IsDragged())
        return false;
    return ClickObject::OnMouseLeftUp(m);
}
