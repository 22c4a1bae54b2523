/*
 * Routes a click to an order. The clicked object is mapped to the hole it stands for, a figure is
 * chosen as operator, and the hole is either started at once or queued on that figure's stack.
 * ProcessClick checks the game state and the tutorial, handles a drop for a dragged worker and
 * clicks on items and bins, then calls DetermineOperator and ProcessNextAction. FindActionInQueue
 * later works through a figure's stack when that figure is free. After each change
 * UpdateCheckMarks rebuilds the marks on the holes Vuru and Dovidi are heading for; old marks are
 * flagged obsolete.
 */
#include "source/game/DVClickHandler.h"

#include "engine/io/BasicProperties.h"
#include "engine/scene/SceneManager.h"
#include "engine/sprite/GameTree.h"
#include "engine/sprite/ResourceLookup.h"
#include "source/game/DelvorBoss.h"
#include "source/game/Dovidi.h"
#include "source/game/DelvorHole.h"
#include "source/game/DelvorWorker.h"
#include "source/game/Vuru.h"
#include "source/scenes/SceneGame.h"
#include "source/utils/Utils.h"

namespace {

const char* const kSection = "delvor";
const char* const kSoundClick = "SOUND_INGAME_CLICK";
const char* const kSoundFail = "SOUND_CHOOSE_FAIL";
// A hole whose state is above this counts, in ProcessClick, as Vuru waiting there for Dovidi.
constexpr int kHoleNeedsHelp = 100;

// Compares the exact RTTI name, so an object of a type derived from DelvorHole under another name
// fails here, whereas the DynamicCast in OrderedHole accepts it.
bool IsHoleByName(const ClickObject* object) { return object && object->GetRTTI().GetName() == "DelvorHole"; }

}  // namespace

ClickObject* DVClickHandler::OrderedHole(ClickObject* object) {
    if (!object)
        return nullptr;
    if (ZQ2::DynamicCast<DelvorHole>(object))
        return object;
    if (object->IsReqBalloon() || object->IsMeter())
        return object->GetParentHole();
    // A worker belongs to the hole he works at, Vuru to the one she stands at;
    // Dovidi only passes through.
    if (ZQ2::DynamicCast<DelvorWorker>(object) || ZQ2::DynamicCast<Vuru>(object))
        return static_cast<DelvorCharacter*>(object)->GetCurrentHole();
    // Anything else, items and bins included, orders no hole.
    return nullptr;
}

DVClickHandler::~DVClickHandler() { ClearMarks(); }

SceneGame* DVClickHandler::Level() {
    ZQ2::SceneManager* scenes = ZQ2::SceneManager::g_Instance;
    // Unlike ClickObject::Level, this reads the scene manager's current scene, so it is null
    // whenever that scene is not a SceneGame.
    return scenes ? ZQ2::DynamicCast<SceneGame>(scenes->GetCurrentScene()) : nullptr;
}

void DVClickHandler::PlaySound(const char* name) {
    Utils::PlaySound(name, kSection);
}

bool DVClickHandler::ProcessClick(ClickObject* object) {
    SceneGame* level = Level();
    if (!level || !object || !object->IsClickable() || !object->IsVisible())
        return false;
    const int state = level->GetGameState();
    // Only states from STATE_RUNNING to STATE_HOLES_FINISHED inclusive take clicks, and the
    // tutorial must allow this object.
    if (state < SceneGame::STATE_RUNNING || state > SceneGame::STATE_HOLES_FINISHED ||
        !level->AdvanceStateIfTutorialAllowsClick(object))
        return false;
    ClickObject* hole = OrderedHole(object);
    // While a worker is dragged, a click that orders a hole drops him there and returns the
    // level's answer. Any other click cancels the drag and still counts as taken.
    if (level->GetWorkerToDrag()) {
        if (hole)
            return level->DropWorkerOnHole(hole);
        level->SetWorkerToDrag(nullptr);
        return true;
    }
    ClickObject* target = hole ? hole : object;
    // This can bonk the target instead and return without choosing anyone; the click is then taken
    // only if an operator was already set.
    DetermineOperator(target);
    if (!m_pOperator)
        return false;
    if (target->IsItem()) {
        if (!target->IsBin())
            return target->DoPickupItem();
        target->DumpObjects();
        return true;
    }
    // Tests the clicked object, not the target: only a click on Vuru herself, at a hole whose
    // state is above kHoleNeedsHelp, sends Dovidi there.
    if (ZQ2::DynamicCast<Vuru>(object) && hole && hole->GetState() > kHoleNeedsHelp) {
        // Vuru waiting at her hole asks for Dovidi, whoever was chosen before.
        SetOperator(level->GetDovidi());
        ProcessNextAction(hole, nullptr);
        return true;
    }
    if (ZQ2::DynamicCast<DelvorBoss>(target))
        return false;
    if (target->GetRTTI().GetName() == "DelvorDigger" && target == m_pOperator)
        return false;
    // A worker away from the holes is chosen, or not, and sent nowhere.
    if (ZQ2::DynamicCast<DelvorWorker>(target))
        return true;
    // True whatever ProcessNextAction returns; a refusal is heard as the fail sound instead.
    ProcessNextAction(target, nullptr);
    return true;
}

void DVClickHandler::SetOperator(ClickObject* candidate) {
    // Null and the current operator are ignored, so a null candidate never clears the operator and
    // marks are rebuilt only on a real change.
    if (!candidate || candidate == m_pOperator)
        return;
    m_pOperator = candidate;
    UpdateCheckMarks();
}

void DVClickHandler::DetermineOperator(ClickObject* target) {
    SceneGame* level = Level();
    ClickObject* vuru = level ? level->GetVuru() : nullptr;
    ClickObject* candidate = nullptr;
    // After the whistle the workers only go home: none takes orders.
    const bool pastWhistle = level && level->GetGameState() > SceneGame::STATE_RUNNING;
    // A worker chosen earlier who can no longer take an order (the whistle
    // blew, or he left the waiting row) would take every click meant for Dovidi.
    auto* chosenWorker = ZQ2::DynamicCast<DelvorWorker>(m_pOperator);
    const bool chosenGone = chosenWorker && (pastWhistle || !chosenWorker->IsInHomePosition());
    // Dovidi becomes the default when there is no operator, Vuru is the operator, or the chosen
    // worker is gone. Otherwise the default is null, and unless a case below picks someone the
    // current operator stays.
    if (!m_pOperator || m_pOperator == vuru || chosenGone)
        candidate = level ? level->GetDovidi() : nullptr;
    if (!target) {
        SetOperator(candidate);
        return;
    }
    // An item hands the order to its boss if it has one. A bonkable target is bonked with no
    // operator change. Vuru answers targets that ask for her. A worker at home is chosen, while a
    // worker away from home leaves everything as it was. After the whistle a clicked worker falls
    // through to the default.
    if (target->IsItem()) {
        if (ClickObject* boss = target->GetBoss())
            candidate = boss;
    } else if (target->CanBonkNow()) {
        target->DoBonk();
        return;
    } else if (target->ShouldVuruRespond()) {
        candidate = vuru;
    } else if (auto* worker = ZQ2::DynamicCast<DelvorWorker>(target); worker && !pastWhistle) {
        candidate = worker->IsInHomePosition() ? worker : nullptr;
        if (!candidate)
            return;
    }
    SetOperator(candidate);
}

int DVClickHandler::Refuse() {
    PlaySound(kSoundFail);
    return ACTION_REFUSED;
}

int DVClickHandler::ProcessNextAction(ClickObject* target, ClickObject*) {
    // Non-holes are turned away silently, before any sound. The static_cast to DelvorHole further
    // down relies on this name check.
    if (!IsHoleByName(target))
        return ACTION_REFUSED;
    auto* figure = ZQ2::DynamicCast<DelvorCharacter>(m_pOperator);
    SceneGame* level = Level();
    if (!figure || !level)
        return Refuse();
    // Once the timer is up, Dovidi only goes to a hole where Vuru is.
    if (figure == level->GetDovidi() && level->IsTimerExpired() && !level->IsVuruAtHole(target))
        return Refuse();
    // Vuru at work at her hole finishes there first: work left half done
    // would finish behind her back and call her off her new way.
    Vuru* vuru = figure == level->GetVuru() ? level->GetVuru() : nullptr;
    // A figure that is neither walking nor Vuru at work starts now: the level runs DoAction, the
    // destination is set, marks are rebuilt and the click sounds. Everyone else reaches the stack
    // branch below.
    if (figure->GetState() != DelvorCharacter::STATE_WALKING && !(vuru && vuru->IsAtWork())) {
        if (ZQ2::DynamicCast<DelvorWorker>(figure) && !static_cast<DelvorHole*>(target)->CanAddWorker(figure))
            return Refuse();
        if (vuru && level->GetGameState() > SceneGame::STATE_RUNNING)
            return Refuse();
        level->DoAction(target, figure);
        figure->SetNextDestination(target);
        UpdateCheckMarks();
        PlaySound(kSoundClick);
        return ACTION_STARTED;
    }
    if (!figure->CanAddHoleToStack(target))
        return Refuse();
    figure->AddToStack(target);
    PlaySound(kSoundClick);
    UpdateCheckMarks();
    return ACTION_QUEUED;
}

// Works through the stack from the front and returns true as soon as the figure is sent somewhere:
// home, to a hole or to a table. Entries done on the spot are removed, and the loop stays at the
// same index because the next entry shifts into it. Entries that are neither holes nor items are
// skipped and kept. For example, with [item A at the current table, hole H], A is picked up and
// removed, then H is removed, DoAction(H) runs, and the result is true.
bool DVClickHandler::FindActionInQueue(ClickObject* character) {
    auto* figure = ZQ2::DynamicCast<DelvorCharacter>(character);
    SceneGame* level = Level();
    if (!figure || !level)
        return false;
    int index = 0;
    while (index < figure->GetStack().size()) {
        ClickObject* entry = figure->GetStack()[index];
        if (entry->IsBin()) {
            if (!figure->IsInHomePosition()) {
                figure->WalkHome();
                return true;
            }
            // Emptied hands start no job of their own: the next entry is
            // carried out at once, or it would wait for an order that never comes.
            entry->DoPickupItem();
            figure->RemoveFromStack(index);
            figure->UpdateCheckMarks();
            continue;
        }
        if (!entry->IsItem()) {
            if (!ZQ2::DynamicCast<DelvorHole>(entry)) {
                ++index;
                continue;
            }
            figure->RemoveFromStack(index);
            level->DoAction(entry, figure);
            return true;
        }
        if (entry->GetTable() != figure->GetCurrentTable()) {
            figure->WalkToTable(entry->GetTable());
            return true;
        }
        // Hands full at the table: the order is refused aloud, not dropped unheard.
        if (figure->GetNumItemsFree() != 0)
            entry->DoPickupItem();
        else
            PlaySound(kSoundFail);
        figure->RemoveFromStack(index);
        figure->UpdateCheckMarks();
    }
    return false;
}

bool DVClickHandler::ClearOperator(ClickObject* object) {
    // Forgets the operator only if it is the object given; returns whether it did.
    if (!object || object != m_pOperator)
        return false;
    m_pOperator = nullptr;
    return true;
}

// ---- check marks

void DVClickHandler::ClearMarks() {
    // Each mark is flagged obsolete, then the list's references are dropped.
    for (auto& mark : m_Marks)
        mark->SetObsolete(true);
    m_Marks.clear();
}

void DVClickHandler::UpdateCheckMarks() {
    // With marks switched off nothing is rebuilt, and marks already shown stay.
    if (!m_bShowMarks)
        return;
    // Rebuilt from scratch: every stack entry and the next destination of Vuru and of Dovidi are
    // offered. AddCheckMark ignores nulls and non-holes, so items and an empty destination add
    // nothing.
    ClearMarks();
    SceneGame* level = Level();
    if (!level)
        return;
    DelvorCharacter* vuru = level->GetVuru();
    DelvorCharacter* dovidi = level->GetDovidi();
    for (DelvorCharacter* figure : {vuru, dovidi}) {
        if (!figure)
            continue;
        const bool forVuru = figure == vuru;
        for (ClickObject* entry : figure->GetStack())
            AddCheckMark(entry, forVuru);
        AddCheckMark(figure->GetNextDestination(), forVuru);
    }
}

void DVClickHandler::AddCheckMark(ClickObject* object, bool forVuru) {
    if (!ZQ2::DynamicCast<DelvorHole>(object))
        return;
    const char* image = forVuru ? (m_bIcons ? "OBJ_ICON_VURU" : "OBJ_CHECKMARK_VURU")
                                : (m_bIcons ? "OBJ_ICON_DOVIDI" : "OBJ_CHECKMARK_DOVIDI");
    // Vuru and Dovidi read separate offset keys, so both marks can show on one hole.
    const int x = ZQ2::BasicProperties::GetInteger(forVuru ? "CHECKMARK_VURU_HOLE_X" : "CHECKMARK_DOVIDI_HOLE_X");
    const int y = ZQ2::BasicProperties::GetInteger(forVuru ? "CHECKMARK_VURU_HOLE_Y" : "CHECKMARK_DOVIDI_HOLE_Y");
    ZQ2::SmartPtr<ZQ2::Sprite> mark = new ZQ2::Sprite(static_cast<float>(x), static_cast<float>(y),
                                                      ZQ2::ResourceLookup::GetImage(image, kSection, nullptr));
    mark->SetVisible(true);
    ZQ2::GameTree::LinkNodeUnder(object, mark.Get());
    // Kept here so that ClearMarks can reach the sprite later.
    m_Marks.push_back(mark);
}
