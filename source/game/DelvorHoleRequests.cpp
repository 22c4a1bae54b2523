// Who the hole asks for and answers: Vuru's and the villain's business at
// the hole, the request balloon, and the items and figures delivered to it.
#include "source/game/DelvorHole.h"

#include <algorithm>

#include "source/game/DelvorHoleShared.h"
#include "source/game/DelvorReqBalloon.h"
#include "source/game/DelvorWorker.h"
#include "source/game/Vuru.h"
#include "source/scenes/SceneGame.h"

using namespace delvorhole;

namespace {

// Vuru's state while she asks for tools at a hole.
constexpr int kVuruRequesting = 3;
// Decides what the hole asks for and what it accepts. SetupRequestBalloon picks one asker in
// order, Vuru at the hole, then the workers in its slots, then the hole's own state, and fills the
// balloon's two entries. DoesObjectMatchRequest applies the same order to a clicked object and
// reports the slot it serves; UseItem then acts on it. m_abServed, cleared by StartDelivery and
// EndDelivery, keeps one slot from being served twice in a delivery.
constexpr int kVuruWaiting = 4;

}  // namespace

// ---- Vuru and the villain

Vuru* DelvorHole::GetLevelVuru() const {
    SceneGame* level = Level();
    return level ? level->GetVuru() : nullptr;
}

bool DelvorHole::IsVuruAtHole() const {
    Vuru* vuru = GetLevelVuru();
    return vuru && vuru->GetCurrentHole() == this;
}

bool DelvorHole::IsVuruGoingToHole() const {
    Vuru* vuru = GetLevelVuru();
    if (!vuru)
        return false;
    const auto& stack = vuru->GetStack();
    // Vuru counts as coming when the hole is her next stop or anywhere on her stack of later
    // stops.
    return vuru->GetNextDestination() == this || std::find(stack.begin(), stack.end(), this) != stack.end();
}

bool DelvorHole::CanVuruProcessHole() const {
    if (GetNumWorkers() != 0)
        return false;
    // Only a hole with no workers qualifies: one waiting at an artifact, or one still to be
    // surveyed.
    return (GetState() == HOLE_REQUEST && IsCurrentHoleLayerAnArtifact()) || GetState() == HOLE_SURVEY;
}

bool DelvorHole::ShouldVuruRespond() const {
    SceneGame* level = Level();
    if (IsVuruAtHole() || IsVuruGoingToHole() || GetNumWorkers() != 0)
        return false;
    // Once the level timer has run out Vuru no longer answers.
    if (level && level->IsTimerExpired())
        return false;
    return CanVuruProcessHole();
}

bool DelvorHole::CanStealArtifactNow() const {
    // Needs the artifact sprite too, so a find not yet created cannot be stolen.
    return IsCurrentHoleLayerAnArtifact() && !IsVuruAtHole() && m_spArtifact;
}

int DelvorHole::GetBlockIndexForHole(int index) const { return index >= 0 && index < 3 ? m_aiBlocks[index] : -1; }

void DelvorHole::ActivateSlotBlock(int slot, bool active) {
    SceneGame* level = Level();
    // A negative block entry means the slot has no path block to toggle.
    if (level && m_aiBlocks[slot] >= 0)
        level->GetPathFinder().ActivateBlock(m_aiBlocks[slot], active);
}

// ---- requests

bool DelvorHole::SetupRequestBalloon() {
    // One request per slot; 0 leaves that entry empty.
    int requests[SLOT_COUNT] = {0, 0};
    if (IsVuruAtHole()) {
        Vuru* vuru = GetLevelVuru();
        const int state = vuru->GetVuruState();
        // Her requests show only while she is asking or waiting.
        if (state == kVuruRequesting || state == kVuruWaiting)
            vuru->GetVuruRequests(requests[0], requests[1]);
    } else if (GetNumWorkers() > 0) {
        for (int slot = 0; slot < SLOT_COUNT; ++slot) {
            DelvorWorker* worker = m_aspWorkers[slot].Get();
            if (!worker || !worker->ShouldShowReqBalloon())
                continue;
            const int request = worker->GetRequest();
            // For food and water the balloon shows the sub-request instead.
            requests[slot] = request == kFood || request == kWater ? worker->GetSubRequest() : request;
            if (worker->HasPersonalNeed())
                worker->SetHasAsked(true);
        }
    } else {
        SceneGame* level = Level();
        const int request = GetHoleRequestFromState();
        // The hole's own request shows while the game is still running, and after that only as a
        // Vuru request she is already heading to.
        const bool pastRunning = level && level->GetGameState() > SceneGame::STATE_RUNNING;
        if (!pastRunning || (request == REQUEST_VURU && IsVuruGoingToHole()))
            requests[0] = request;
    }
    if (!m_spBalloon)
        return false;
    m_spBalloon->SetLocation(GetX(), GetY());
    // Placed at the hole before filling; the balloon's own result is returned.
    return m_spBalloon->SetupRequestBalloon(requests[0], requests[1]);
}

bool DelvorHole::DoesObjectMatchRequest(ClickObject* object, int& slot) {
    if (!object)
        return false;
    if (ZQ2::DynamicCast<Vuru>(object))
        return CanVuruProcessHole();
    // While she is there only her needs count, and she sets the slot.
    if (IsVuruAtHole())
        return GetLevelVuru()->DoesVuruNeedItem(object, slot);
    if (GetNumWorkers() == 0)
        return false;
    for (int at = 0; at < SLOT_COUNT; ++at) {
        DelvorWorker* worker = m_aspWorkers[at].Get();
        // One still on his way is served once there: a meal would stop him
        // short of the hole he holds a place at.
        if (!worker || m_abServed[at] || !IsWorkerAtHole(at))
            continue;
        const int activity = worker->GetActivity();
        // Workers digging or panicking take nothing; the first slot that matches wins.
        if (activity == kWorking || activity == kPanicking || !worker->DoesWorkerNeedItem(object))
            continue;
        slot = at;
        return true;
    }
    return false;
}

bool DelvorHole::DoesObjectMatchRequest(ClickObject* object) {
    int slot = -1;
    return DoesObjectMatchRequest(object, slot);
}

bool DelvorHole::DoesItemMatchRequest(const std::string& name) {
    SceneGame* level = Level();
    ZQ2::GameNode* table = level ? level->GetChild("TABLE_DOVIDI", true) : nullptr;
    if (!table)
        return false;
    for (ZQ2::GameNode* child = table->GetFirstChild(); child; child = child->GetNextSibling()) {
        // Only the first child whose name begins with name is tested, even if a later one would
        // match.
        if (child->GetName().rfind(name, 0) == 0)
            return DoesObjectMatchRequest(ZQ2::DynamicCast<ClickObject>(child));
    }
    return false;
}

bool DelvorHole::UseItem(ClickObject* object) {
    int slot = -1;
    if (!DoesObjectMatchRequest(object, slot))
        return false;
    Vuru* vuru = ZQ2::DynamicCast<Vuru>(object);
    if (vuru || IsVuruAtHole()) {
        if (!vuru)
            vuru = GetLevelVuru();
        // At survey, or when Vuru is not asking for tools, the match is accepted with nothing
        // changed.
        if (GetState() == HOLE_SURVEY || vuru->GetVuruState() != kVuruRequesting)
            return true;
        if (!vuru->UseTool(slot))
            return false;
        ++m_iToolsUsed;
        // A used tool sets the hole working and hides the balloon.
        SetHoleState(HOLE_WORKING);
        ShowRequestBalloon(false);
        return true;
    }
    if (slot < 0 || slot >= SLOT_COUNT)
        return false;
    // Marked before acting so the same slot is not matched again in this delivery.
    m_abServed[slot] = true;
    DelvorWorker* worker = m_aspWorkers[slot].Get();
    const int request = worker->GetRequest();
    if (request == kFood || request == kWater)
        worker->Eat();
    else if (request == kMedicine)
        worker->Unhypnotize();
    else if (request == REQUEST_VURU)
        return true;
    // The balloon shows again only if it was filled.
    ShowRequestBalloon(SetupRequestBalloon());
    return true;
}

bool DelvorHole::IsAction(ClickObject* object) {
    if (auto* worker = ZQ2::DynamicCast<DelvorWorker>(object))
        return worker->IsAvailable() && CanAddWorker(worker) && worker->GetHole() != this;
    // Vuru is recognised by type name, other objects by IsItem.
    const bool itemOrVuru = object && (object->IsItem() || object->GetRTTI().GetName() == "Vuru");
    return itemOrVuru && DoesObjectMatchRequest(object);
}

void DelvorHole::StartDelivery() {
    // A new delivery also resets the tool count; EndDelivery clears only the served flags.
    m_iToolsUsed = 0;
    m_abServed[0] = m_abServed[1] = false;
}

void DelvorHole::EndDelivery() { m_abServed[0] = m_abServed[1] = false; }
