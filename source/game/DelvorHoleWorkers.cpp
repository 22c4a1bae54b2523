// The diggers and pickers at a hole: its two work spots, who may join, who
// is sent away, and what the workers there are doing.
#include "source/game/DelvorHole.h"

#include <algorithm>
#include <iterator>

#include "engine/modifier/ModifierContainer.h"
#include "engine/modifier/ModifierDelay.h"
#include "engine/sprite/AnimTree.h"
#include "source/game/DelvorHoleShared.h"
#include "source/game/DelvorWorker.h"
#include "source/scenes/SceneGame.h"

using namespace delvorhole;

// ---- workers

int DelvorHole::GetNumWorkers() const {
    // Counts filled slots, including a worker still walking to the hole, so the result runs from 0
    // to SLOT_COUNT.
    return static_cast<int>(std::count_if(std::begin(m_aspWorkers), std::end(m_aspWorkers),
                                          [](const auto& worker) { return worker.Get() != nullptr; }));
}

// An index outside the slots gives null rather than reading past the array.
DelvorWorker* DelvorHole::GetWorkerAtHoleLocation(int slot) const {
    return slot >= 0 && slot < SLOT_COUNT ? m_aspWorkers[slot].Get() : nullptr;
}

// Gives -1 for a null worker or one this hole does not hold.
int DelvorHole::GetWorkerIndex(const DelvorWorker* worker) const {
    if (!worker)
        return -1;
    for (int slot = 0; slot < SLOT_COUNT; ++slot)
        if (m_aspWorkers[slot].Get() == worker)
            return slot;
    return -1;
}

// Returns the lowest empty slot, or -1 when the hole is full.
int DelvorHole::GetFreeDigSpot() const {
    for (int slot = 0; slot < SLOT_COUNT; ++slot)
        if (!m_aspWorkers[slot])
            return slot;
    return -1;
}

// Works only with two slots: slot 0 maps to 1 and slot 1 to 0. The result is null for an unknown
// worker or an empty partner slot.
DelvorWorker* DelvorHole::GetOtherWorker(const DelvorWorker* worker) const {
    const int slot = GetWorkerIndex(worker);
    return slot < 0 ? nullptr : m_aspWorkers[1 - slot].Get();
}

// Holding a slot is not enough: a worker still walking there does not count as at the hole.
bool DelvorHole::IsWorkerAtHole(int slot) const {
    DelvorWorker* worker = GetWorkerAtHoleLocation(slot);
    return worker && worker->GetState() != kWalking;
}

// An empty hole takes any worker. With one worker present, the newcomer must share his class name.
// The final count check turns anyone away from a full hole.
bool DelvorHole::CanAddWorker(DelvorWorker* worker) {
    if (!worker)
        return false;
    if (GetNumWorkers() == 1) {
        DelvorWorker* present = m_aspWorkers[0] ? m_aspWorkers[0].Get() : m_aspWorkers[1].Get();
        if (present->GetRTTI().GetName() != worker->GetRTTI().GetName())
            return false;
    }
    return worker->WorkerNeededAtHole(this) && GetNumWorkers() < SLOT_COUNT;
}

bool DelvorHole::CanAddWorker(ClickObject* figure) { return CanAddWorker(ZQ2::DynamicCast<DelvorWorker>(figure)); }

// Does nothing for a null worker, a full hole, or a worker already held here.
void DelvorHole::AddWorker(DelvorWorker* worker) {
    const int slot = GetFreeDigSpot();
    if (!worker || slot < 0 || GetWorkerIndex(worker) >= 0)
        return;
    // A worker holds a place at one hole only: the one he held before lets
    // him go, or it would count a worker who never comes. Play never gets
    // here with a worker held elsewhere (only a worker standing in the
    // waiting row, who holds no place, is sent to a hole): this guards
    // callers to come, and no test reaches it.
    if (DelvorHole* former = worker->GetHole(); former && former != this)
        former->RemoveWorker(worker);
    // The slot is filled before the worker's back-pointer is set, so GetWorkerIndex finds him from
    // then on.
    m_aspWorkers[slot] = worker;
    worker->SetHole(this);
    ActivateSlotBlock(slot, true);
}

void DelvorHole::AddWorker(ClickObject* figure) { AddWorker(ZQ2::DynamicCast<DelvorWorker>(figure)); }

// The slot must be filled, because the worker is dereferenced. The local copy keeps him alive once
// the slot lets go. His hole is cleared only if it still points here, so a worker already given
// another hole keeps it.
void DelvorHole::ClearSlot(int slot) {
    ZQ2::SmartPtr<DelvorWorker> worker = m_aspWorkers[slot];
    m_aspWorkers[slot] = nullptr;
    if (worker->GetHole() == this)
        worker->SetHole(nullptr);
}

// Unlike CleanupWorker, this also blocks the slot off and rebuilds the request balloon, even when
// another worker stays.
void DelvorHole::RemoveWorker(DelvorWorker* worker) {
    const int slot = GetWorkerIndex(worker);
    if (slot < 0)
        return;
    ClearSlot(slot);
    // A finished or not yet surveyed hole keeps its state when its last worker goes.
    if (GetNumWorkers() == 0 && GetState() == HOLE_WORKING) {
        SetHoleState(HOLE_REQUEST);
        if (IsCurrentHoleLayerAnArtifact())
            CreateArtifact();
    }
    ActivateSlotBlock(slot, false);
    SetupRequestBalloon();
}

// Only empties the slot: no hole state, slot block or balloon changes. Suited to tearing the hole
// down.
void DelvorHole::CleanupWorker(DelvorWorker* worker) {
    const int slot = GetWorkerIndex(worker);
    if (slot >= 0)
        ClearSlot(slot);
}

void DelvorHole::RemoveAllWorkers() {
    for (int slot = 0; slot < SLOT_COUNT; ++slot)
        if (m_aspWorkers[slot])
            ClearSlot(slot);
}

// The local SmartPtr keeps the worker alive after RemoveWorker drops the slot's reference. The
// level is told before that removal.
void DelvorHole::SendDiggerHome(DelvorWorker* worker) {
    if (GetWorkerIndex(worker) < 0)
        return;
    ZQ2::SmartPtr<DelvorWorker> held(worker);
    if (SceneGame* level = Level())
        level->SendDiggerHome(worker);
    RemoveWorker(worker);
}

// Each slot is read afresh, since SendDiggerHome empties the slot it handles before the next is
// checked.
void DelvorHole::SendDiggersHome() {
    for (int slot = 0; slot < SLOT_COUNT; ++slot)
        if (m_aspWorkers[slot])
            SendDiggerHome(m_aspWorkers[slot].Get());
}

// Sends to the waiting area every worker other than the one given who is dizzy, drinking, eating,
// or asking with a nonzero sub-request. His activity modifier is cleared first.
void DelvorHole::SendOtherWorkerHomeIfHungry(DelvorWorker* worker) {
    for (int slot = 0; slot < SLOT_COUNT; ++slot) {
        ZQ2::SmartPtr<DelvorWorker> other = m_aspWorkers[slot];
        if (!other || other.Get() == worker)
            continue;
        const int activity = other->GetActivity();
        const bool needy = activity == kDizzy || activity == kDrinking || activity == kEating ||
                           (activity == kAskingForNeed && other->GetSubRequest() != 0);
        if (!needy)
            continue;
        other->ClearActivityModifer();
        if (SceneGame* level = Level())
            level->MoveWorkerToWaitingArea(other.Get());
        RemoveWorker(other.Get());
    }
}

// RemoveWorker already returns a working hole to asking once its last worker leaves. The steps
// after the loop also cover a hole in other states, and patience is reset only when every worker
// has moved.
void DelvorHole::SendWorkersToWaitArea() {
    SceneGame* level = Level();
    for (int slot = 0; slot < SLOT_COUNT; ++slot) {
        ZQ2::SmartPtr<DelvorWorker> worker = m_aspWorkers[slot];
        if (!worker)
            continue;
        if (level)
            level->MoveWorkerToWaitingArea(worker.Get());
        RemoveWorker(worker.Get());
    }
    if (CanBeWorked())
        SetHoleState(HOLE_REQUEST);
    if (level)
        level->ResetWorkerPatienceBasedOnHoleNeeds();
    if (IsCurrentHoleLayerAnArtifact())
        CreateArtifact();
    DisplayHole();
}

// Counts only kWorking; workers asking, eating or panicking are left out.
int DelvorHole::GetNumWorkersWorking() const {
    int count = 0;
    for (const auto& worker : m_aspWorkers)
        if (worker && worker->GetActivity() == kWorking)
            ++count;
    return count;
}

// A worker can clean when working, or when asking for something that is not a personal need of his
// own.
int DelvorHole::GetNumWorkersWhoCanCleanHole() const {
    int count = 0;
    for (const auto& worker : m_aspWorkers) {
        if (!worker)
            continue;
        const int activity = worker->GetActivity();
        if (activity == kWorking || (activity == kAskingForNeed && !worker->HasPersonalNeed()))
            ++count;
    }
    return count;
}

int DelvorHole::GetNumWorkersHealthy() const {
    int count = 0;
    for (const auto& worker : m_aspWorkers)
        if (worker && worker->IsWorkerHealthy())
            ++count;
    return count;
}

// An onlyFrom of -1 changes every worker without a personal need. Otherwise only workers already
// in activity or in onlyFrom change. For example, (kWorking, kAskingForNeed) leaves an eating
// worker alone. The count includes workers already in activity.
int DelvorHole::SetWorkerActivity(int activity, int onlyFrom) {
    int count = 0;
    for (const auto& worker : m_aspWorkers) {
        if (!worker || worker->HasPersonalNeed())
            continue;
        const int current = worker->GetActivity();
        if (onlyFrom != -1 && current != activity && current != onlyFrom)
            continue;
        worker->SetActivity(activity);
        ++count;
    }
    return count;
}

// True if any one worker in that activity is impatient; an empty hole gives false.
bool DelvorHole::AreWorkersAtHoleImpatient(int activity) const {
    return std::any_of(std::begin(m_aspWorkers), std::end(m_aspWorkers), [activity](const auto& worker) {
        return worker && worker->GetActivity() == activity && worker->IsImpatient();
    });
}

// Idle here means no worker is dizzy or hypnotised, so an empty hole counts as idle.
bool DelvorHole::AreAllWorkersAtHoleIdle() const {
    return std::none_of(std::begin(m_aspWorkers), std::end(m_aspWorkers), [](const auto& worker) {
        return worker && (worker->GetActivity() == kDizzy || worker->GetActivity() == kHypnotised);
    });
}

// Workers with a personal need, or in kNoRestart, keep their current animation.
void DelvorHole::RestartDiggers() {
    for (const auto& worker : m_aspWorkers)
        if (worker && !worker->HasPersonalNeed() && worker->GetActivity() != kNoRestart)
            worker->DoActivityAnimation(true);
}

void DelvorHole::ShowWorkersWorking(bool show) {
    for (const auto& worker : m_aspWorkers)
        if (worker)
            worker->DoActivityAnimation(show);
}

// Slot 0 is checked first, so with two medicine requests its worker is chosen.
DelvorWorker* DelvorHole::GetDiggerToUnhypnotize() const {
    for (const auto& worker : m_aspWorkers)
        if (worker && worker->GetRequest() == kMedicine)
            return worker.Get();
    return nullptr;
}

// Needs both slots filled. Food and water must also match on sub-request, which names the meal;
// any other request matches on kind alone.
bool DelvorHole::DoWorkersHaveSameRequest() const {
    DelvorWorker* first = m_aspWorkers[0].Get();
    DelvorWorker* second = m_aspWorkers[1].Get();
    if (!first || !second || first->GetRequest() != second->GetRequest())
        return false;
    const int request = first->GetRequest();
    if (request == kFood || request == kWater)
        return first->GetSubRequest() == second->GetSubRequest();
    return true;
}

// Only the slot-1 worker is mirrored, and only once he has stopped walking.
bool DelvorHole::ShouldFlipWorker(const DelvorWorker* worker) const {
    return worker && GetWorkerIndex(worker) == 1 && worker->GetState() != kWalking;
}

// Two able cleaners use the _2P wait, and any other number uses the single wait. The delay runs on
// this hole under m_pCleanStepModifier's container.
void DelvorHole::DoCleanHoleStep() {
    const int wait = Constant(GetNumWorkersWhoCanCleanHole() == 2 ? "TIME_DIGGER_CLEAN_HOLE_2P" : "TIME_DIGGER_CLEAN_HOLE");
    ZQ2::ModifierContainer* container = NewLevelContainer(m_pCleanStepModifier);
    if (container)
        ZQ2::AnimTree::LinkNodeUnder(container, new ZQ2::ModifierDelay(wait), this);
}

// The tool and dust stay while at least one worker is still in kWorking.
void DelvorHole::CheckIfVuvivedodStopsWork() {
    if (GetNumWorkersWorking() != 0)
        return;
    CleanupDustCloud();
    Retire(m_spTool);
}

// With hypnotise, healthy workers start panicking. Without it, panicking workers lose their idle
// modifier and are unhypnotised. The balloon is rebuilt only if a worker changed, and the result
// is true only when both happen.
bool DelvorHole::CausePanic(bool hypnotise) {
    bool changed = false;
    for (const auto& worker : m_aspWorkers) {
        if (!worker)
            continue;
        if (hypnotise && worker->IsWorkerHealthy()) {
            worker->SetActivity(kPanicking);
            changed = true;
        } else if (!hypnotise && worker->GetActivity() == kPanicking) {
            worker->ClearIdleModifier();
            worker->Unhypnotize();
            changed = true;
        }
    }
    return changed && SetupRequestBalloon();
}

// Needs room for one more worker and a dirt layer on top; NeedPickerAtHole is the same for rock.
bool DelvorHole::NeedDiggerAtHole() const { return CanBeWorked() && GetNumWorkers() <= 1 && IsCurrentHoleLayerDirt(); }

bool DelvorHole::NeedPickerAtHole() const { return CanBeWorked() && GetNumWorkers() <= 1 && IsCurrentHoleLayerRock(); }

// The counter is reset before any worker can report back through CelebrateFinished. All
// celebrations share one container under the level's animations. If no worker celebrates, the
// workers go to the waiting area at once.
void DelvorHole::WorkersCelebrateFindingArtifact() {
    m_iCelebrationsFinished = 0;
    SceneGame* level = Level();
    ZQ2::SmartPtr<ZQ2::ModifierContainer> container;
    if (level && level->GetAnimContainer()) {
        container = new ZQ2::ModifierContainer(std::string(), true);
        ZQ2::AnimTree::LinkNodeUnder(level->GetAnimContainer(), container.Get());
    }
    bool celebrated = false;
    for (const auto& worker : m_aspWorkers)
        if (worker && worker->Celebrate(container.Get()))
            celebrated = true;
    if (!celebrated) {
        SendWorkersToWaitArea();
        return;
    }
    if (CanBeWorked())
        SetHoleState(HOLE_REQUEST);
    if (IsCurrentHoleLayerAnArtifact())
        CreateArtifact();
    DisplayHole();
}

// Each finished celebration reports here. The workers leave once the count equals the number still
// held.
void DelvorHole::CelebrateFinished() {
    ++m_iCelebrationsFinished;
    if (m_iCelebrationsFinished == GetNumWorkers())
        SendWorkersToWaitArea();
}
