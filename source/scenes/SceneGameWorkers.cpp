// The level scene: the workers' waiting area, and dragging workers to holes.
#include "source/scenes/SceneGame.h"

#include "engine/framework/MouseMessageData.h"
#include "engine/io/BasicProperties.h"
#include "engine/sprite/GameTree.h"
#include "source/game/DelvorHole.h"
#include "source/game/DelvorWorker.h"

// ---- the waiting area

int SceneGame::AddWorkerToWaitArea(DelvorWorker* worker) {
    if (!worker)
        return -1;
    if (m_sWaitSlots.empty())
        InitDiggerWaitArea(m_Vars.iDiggersMale + m_Vars.iDiggersFemale, m_Vars.iPickers);
    const size_t index = m_sWaitSlots.find(worker->GetFreeSpotCharacter());
    if (index == std::string::npos)
        return -1;
    m_sWaitSlots[index] = 'X';
    worker->SetWaitAreaIndex(static_cast<int>(index));
    return static_cast<int>(index);
}

void SceneGame::FreeDiggerFromWaitArea(int index, char letter) {
    if (index >= 0 && static_cast<size_t>(index) < m_sWaitSlots.size())
        m_sWaitSlots[static_cast<size_t>(index)] = letter;
}

void SceneGame::GetWaitArea(int& x, int& y, int& width) const {
    x = ZQ2::BasicProperties::GetInteger("WORKER_WAITAREA_X");
    y = ZQ2::BasicProperties::GetInteger("DIGGER_WAITAREA_Y");
    width = ZQ2::BasicProperties::GetInteger("WORKER_WAITAREA_WIDTH");
}

void SceneGame::GetWaitAreaCoordinates(int index, int& x, int& y) const {
    const int diggers = m_Vars.iDiggersMale + m_Vars.iDiggersFemale;
    const int pickers = m_Vars.iPickers;
    const int diggerStep = ZQ2::BasicProperties::GetInteger("DIGGER_WAITAREA_DELTA_X");
    const int pickerStep = ZQ2::BasicProperties::GetInteger("PICKER_WAITAREA_DELTA_X");
    const int between = ZQ2::BasicProperties::GetInteger("BETWEEN_PICKER_DIGGER_WAITAREA_DELTA_X");
    int width = diggers * diggerStep;
    if (pickers > 0)
        width += (pickers - 1) * pickerStep + between;
    const int start = ZQ2::BasicProperties::GetInteger("WORKER_WAITAREA_X") +
                      (ZQ2::BasicProperties::GetInteger("WORKER_WAITAREA_WIDTH") - width) / 2;
    const int offset =
        index < diggers ? index * diggerStep : (diggers - 1) * diggerStep + (index - diggers) * pickerStep + between;
    x = width + start - offset;
    y = ZQ2::BasicProperties::GetInteger("DIGGER_WAITAREA_Y");
}

void SceneGame::MoveWorkerToWaitingArea(DelvorWorker* worker) {
    if (!worker)
        return;
    const bool holding = worker->IsCharacterInHoldingArea();
    if (!holding && !worker->GetCurrentHole())
        return;
    if (auto* hole = ZQ2::DynamicCast<DelvorHole>(worker->GetCurrentHole()))
        hole->OpenSpotOf(worker);
    int x = 0;
    int y = 0;
    GetWaitAreaCoordinates(AddWorkerToWaitArea(worker), x, y);
    worker->WalkToSpot(x, y + static_cast<int>(worker->GetHeight()), 0, 0, -1, -1);
    if (!holding) {
        ResetWorkerPatienceBasedOnHoleNeeds();
        return;
    }
    if (ZQ2::GameNode* back = GetChild("BG_BACK", true))
        ZQ2::GameTree::LinkNodeAfter(back, worker);
}

void SceneGame::SendDiggerHome(DelvorWorker* worker) {
    if (!worker)
        return;
    worker->SetActivity(15);
    int x = 0;
    int y = 0;
    if (auto* hole = ZQ2::DynamicCast<DelvorHole>(worker->GetCurrentHole()))
        hole->OpenSpotOf(worker);
    // A worker that kept its place walks back to it.
    const int index = worker->GetWaitAreaIndex() >= 0 ? worker->GetWaitAreaIndex() : AddWorkerToWaitArea(worker);
    GetWaitAreaCoordinates(index, x, y);
    worker->WalkToSpot(x, y + static_cast<int>(worker->GetHeight()), 0, 0, -1, -1);
}

bool SceneGame::AreAllWorkersInWaitArea() const {
    for (const auto& worker : m_Workers)
        if (!worker->IsCharacterInWaitingArea() || worker->GetState() == DelvorCharacter::STATE_WALKING)
            return false;
    return true;
}

bool SceneGame::AreAllWorkersOffScreen() const {
    for (const auto& worker : m_Workers)
        if (!worker->IsCharacterInHoldingArea() || worker->GetState() == DelvorCharacter::STATE_WALKING)
            return false;
    return true;
}

bool SceneGame::IsAWorkerInWaitingArea(DelvorWorker* except) const {
    for (const auto& worker : m_Workers)
        if (worker.Get() != except && worker->IsCharacterInWaitingArea())
            return true;
    return false;
}

int SceneGame::GetNumWorkers(int kind) const {
    switch (kind) {
        case 1: return m_Vars.iDiggersMale;
        case 2: return m_Vars.iDiggersFemale;
        case 3: return m_Vars.iDiggersMale + m_Vars.iDiggersFemale;
        case 4: return m_Vars.iPickers;
        default: return m_Vars.iDiggersMale + m_Vars.iDiggersFemale + m_Vars.iPickers;
    }
}

// ---- dragging and dropping

void SceneGame::SetWorkerToDrag(DelvorWorker* worker) {
    if (DelvorWorker* old = m_spWorkerToDrag.Get()) {
        // Keep the old one alive while it is put back.
        ZQ2::SmartPtr<DelvorWorker> hold = old;
        m_spWorkerToDrag = nullptr;
        old->SnapWorkerBackToWaitArea();
        if (old->GetShadow())
            old->GetShadow()->SetVisible(true);
        old->ShowShovel();
        old->StartIdleRoutine();
    }
    m_spWorkerToDrag = worker;
    if (!worker)
        return;
    // Picked up, he is no longer the worker chosen by a click: the drag is
    // his order, and a choice left standing would take the next click.
    m_ClickHandler.ClearOperator(worker);
    // Over everything of the site, the tutorial's note included: the clock,
    // the carrier, the bin and the waiting crew all come after the menu
    // button, and the note is brought to the front each time it shows.
    ZQ2::GameNode* menu = GetChild("Menu_Button", true);
    if (menu && menu->GetParent())
        ZQ2::GameTree::LinkNodeUnder(menu->GetParent(), worker);
    if (worker->GetShadow())
        worker->GetShadow()->SetVisible(false);
    // He takes his tool along; it waits at his place no longer.
    worker->ShowShovel();
    worker->ClearIdleModifier();
}

bool SceneGame::OnMouseMoved(const ZQ2::MouseMessageData& m) {
    SceneDelvor::OnMouseMoved(m);
    return OnMouseMoved(m.GetX(), m.GetY());
}

bool SceneGame::OnMouseMoved(float x, float y) {
    m_Cursor.SetType(ZQ2::CURSOR_ARROW);
    DelvorWorker* worker = m_spWorkerToDrag.Get();
    if (m_bPaused || !worker)
        return false;
    worker->SetLocation(x - worker->GetWidth() * 0.5f, y + worker->GetHeight() * 0.5f);
    return false;
}

// The release that nothing else took: a drag ends here all the same, so
// that a worker is never left hanging on the pointer.
bool SceneGame::OnMouseLeftUp(const ZQ2::MouseMessageData& m) {
    if (m_spWorkerToDrag)
        return OnMouseLeftUp();
    return SceneDelvor::OnMouseLeftUp(m);
}

bool SceneGame::OnMouseLeftUp() {
    if (m_spWorkerToDrag) {
        SetWorkerToDrag(nullptr);
        return true;
    }
    PlaySound("SOUND_CHOOSE_FAIL");
    return false;
}

bool SceneGame::DropWorkerOnHole(ClickObject* target) {
    ZQ2::SmartPtr<DelvorWorker> worker = m_spWorkerToDrag;
    auto* hole = ZQ2::DynamicCast<DelvorHole>(target);
    if (!worker || !hole || !hole->CanAddWorker(worker.Get())) {
        // A hole that will not take him says so, as any refused order does.
        if (worker && hole)
            PlaySound("SOUND_CHOOSE_FAIL");
        SetWorkerToDrag(nullptr);
        return false;
    }
    // The drag ends here without the snap back: the worker goes to the hole.
    m_spWorkerToDrag = nullptr;
    if (worker->GetShadow())
        worker->GetShadow()->SetVisible(true);
    const ZQ2::Point_t<float> spot = hole->GetActionDest(hole->GetFreeDigSpot());
    worker->SetState(3);
    worker->SetLocation(spot.x, spot.y);
    worker->SetState(DelvorCharacter::STATE_ELSEWHERE);
    hole->AddWorker(worker.Get());
    worker->ClearWaitAreaIndex();
    worker->SetPlacedWhileImpatient(worker->IsImpatient());
    worker->PadHungerAfterPlacement();
    if (hole->GetNumWorkers() == 2) {
        auto* first = ZQ2::DynamicCast<DelvorWorker>(hole->GetWorkerAtHoleLocation(0));
        auto* second = ZQ2::DynamicCast<DelvorWorker>(hole->GetWorkerAtHoleLocation(1));
        if (first && second && first->HasLoveFlag() && second->HasLoveFlag()) {
            AddPointsByType(2, false);
            first->SetLoveFlag(false);
            second->SetLoveFlag(false);
        }
    }
    ResetWorkerPrevNeeds();
    return worker->DoWalkFinished();
}

void SceneGame::IsOverClickObject(bool over) { m_Cursor.SetType(over ? ZQ2::CURSOR_HAND_POINT : ZQ2::CURSOR_ARROW); }
