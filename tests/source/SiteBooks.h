#pragma once
// The site's books, kept by the tests after every frame of a day: what the
// site's objects hold of one another must agree, and an order leaves a
// figure's list only carried out or refused aloud. Each rule is checked as
// a player would see its break: a worker held by two holes, a walker who
// stands still, a chosen worker who can no longer take orders, an order
// lying on the list of a figure who stands idle, an order struck off a
// list unheard, an item gone from Dovidi's hands by no way the site gives
// it, a placement paid twice or not at all, lessons that hold the site with
// nothing to read or await or that go back on their way.
// A break is told with its frame, its rule and the site.
//
// The placement: a worker sent to a hole from the waiting row is paid once,
// on his arrival there (his walk cut short and set at his place counts as
// one), and nothing else is paid as a placement. Where nothing is paid the
// books expect nothing: an arrival with a need open (hungry, thirsty, sick),
// or after the whistle, when he is sent home.
//
// Dovidi's hands: an item leaves them handed over to a target that takes
// it, her count of items used rising by one for each; thrown away at the
// bin at her home, both hands with the discard sound; after the whistle,
// dropped as nobody takes it, to pick up the item clicked, there or at its
// table; or cleared at the day's end once she is home. Any other way it is
// lost.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "source/game/DelvorClock.h"
#include "source/game/DelvorHole.h"
#include "source/game/DelvorItem.h"
#include "source/game/DelvorWorker.h"
#include "source/game/Dovidi.h"
#include "source/game/Vuru.h"
#include "source/scenes/SceneGame.h"
#include "source/scenes/Tutorial.h"
#include "tests/source/AppHarness.h"
#include "tests/source/NodeQueries.h"

namespace gametest {

class SiteBooks {
public:
    // A state that can only last while the frame that makes it is not yet
    // over counts as a break once it has lasted this many frames.
    static constexpr int GRACE_FRAMES = 2;
    // A worker at his place stands this close to the hole's spot for him.
    static constexpr float SPOT_TOLERANCE = 1.5f;

    static constexpr const char* REFUSAL = "delvor/SOUND_CHOOSE_FAIL";
    static constexpr const char* DISCARD = "delvor/SOUND_DOVIDI_DISCARD";
    static constexpr const char* PICKUP = "delvor/SOUND_DOVIDI_PICKUP_ITEM";
    // The lessons may hold the site with no note up and none of the figures
    // they wait for seen walking or at work for this many frames (3 s): the
    // moment one task ends and the next note comes.
    static constexpr int LESSON_QUIET_FRAMES = 188;
    // The score type of a worker's placement.
    static constexpr int SCORE_PLACEMENT = 0;

    SiteBooks(AppHarness& game, SceneGame* level) : m_Game(game), m_pLevel(level) {
        CollectNodes(level, m_Holes);
        // The list is shared with the level, which may outlive the books.
        level->SetScoreWatcher([paid = m_pPaid](int type, bool, const ZQ2::Sprite* at) {
            if (type == SCORE_PLACEMENT)
                paid->push_back(at);
        });
        level->SetDeliveryWatcher([taken = m_pTaken](const ClickObject*, const ClickObject* item) {
            taken->push_back(item);
        });
        // Books opened on a worker on his way to a hole count him as sent
        // from the waiting row: he is paid on arrival if so, and never before.
        for (const auto& held : level->GetWorkers()) {
            DelvorWorker* worker = held.Get();
            Placement& placement = m_Placements[worker];
            placement.pHole = worker->GetHole();
            placement.bWaited = !placement.pHole && worker->IsInHomePosition();
            placement.bArrived = placement.pHole && !Walking(worker);
            placement.bOwed = placement.pHole && Walking(worker);
        }
        Remember();
    }

    // Checks the books after a frame; false when a rule broke, the first
    // break of the day kept in FirstBreak.
    bool Check() {
        ++m_iFrame;
        m_Found.clear();
        if (m_pLevel->GetGameState() >= SceneGame::STATE_RUNNING) {
            CheckHoles();
            CheckWalkers();
            CheckChosen();
            CheckDragged();
            CheckLists();
            CheckWhatLeftTheLists();
            CheckHands();
            CheckPlacements();
            CheckLessons();
        }
        Remember();
        if (m_Found.empty())
            return true;
        ++m_iBrokenFrames;
        if (m_sFirstBreak.empty())
            m_sFirstBreak = "frame " + std::to_string(m_iFrame) + ": " + m_Found + "\nsite: " + Describe(m_pLevel);
        return false;
    }

    int BrokenFrames() const { return m_iBrokenFrames; }
    const std::string& FirstBreak() const { return m_sFirstBreak; }
    int Frame() const { return m_iFrame; }

    // Where the day stands: its state and clock, the two leading figures,
    // the holes and the workers.
    static std::string Describe(SceneGame* level) {
        DelvorClock* clock = level->GetClock();
        std::string text = "state " + std::to_string(level->GetGameState()) + ", clock " +
                           std::to_string(clock ? clock->GetElapsedTime() : -1) + " of " +
                           std::to_string(clock ? clock->GetTotalTime() : -1);
        Vuru* vuru = level->GetVuru();
        int first = 0;
        int second = 0;
        vuru->GetVuruRequests(first, second);
        text += "; Vuru " + std::to_string(vuru->GetVuruState()) + " walk " + std::to_string(vuru->GetState()) +
                " asking " + std::to_string(first) + "," + std::to_string(second) + " for " +
                Name(vuru->GetHole()) + ", her list" + List(vuru->GetStack());
        Dovidi* dovidi = level->GetDovidi();
        text += "; Dovidi activity " + std::to_string(dovidi->GetBossActivity()) + " walk " +
                std::to_string(dovidi->GetState()) + " to " + Name(dovidi->GetNextDestination()) + " holds";
        for (int hand = 0; hand < DelvorBoss::MAX_ITEMS; ++hand)
            if (ClickObject* item = dovidi->GetItemInHand(hand))
                text += " " + item->GetName();
        text += ", her list" + List(dovidi->GetStack());
        std::vector<DelvorHole*> holes;
        CollectNodes(level, holes);
        text += "; holes";
        for (DelvorHole* hole : holes)
            text += " " + hole->GetName() + "[" + std::to_string(hole->GetHoleState()) + "," +
                    std::to_string(hole->GetNumWorkers()) + "]";
        text += "; workers";
        for (const auto& worker : level->GetWorkers())
            text += " (" + WorkerName(level, worker.Get()) + " activity " + std::to_string(worker->GetActivity()) +
                    " walk " + std::to_string(worker->GetState()) + " at " + Name(worker->GetCurrentHole()) +
                    (worker->IsInHomePosition() ? " waiting" : "") + ")";
        ClickObject* chosen = level->GetClickHandler().GetOperator();
        text += "; chosen " + (chosen ? chosen->GetName() : std::string("-"));
        return text;
    }

    static std::string WorkerName(SceneGame* level, const DelvorWorker* worker) {
        const auto& workers = level->GetWorkers();
        for (int index = 0; index < workers.size(); ++index)
            if (workers[index].Get() == worker)
                return "worker#" + std::to_string(index);
        return "worker?";
    }

private:
    static std::string Name(const ClickObject* object) { return object ? object->GetName() : std::string("-"); }
    static std::string List(const ZQ2::ZQVector<ClickObject*>& list) {
        std::string text;
        for (ClickObject* entry : list)
            text += " " + entry->GetName();
        return text.empty() ? " empty" : text;
    }
    std::string Name(const DelvorWorker* worker) const { return WorkerName(m_pLevel, worker); }
    void Break(const std::string& rule) { m_Found += (m_Found.empty() ? "" : "; ") + rule; }
    static bool Walking(const DelvorCharacter* figure) { return figure->GetState() == DelvorCharacter::STATE_WALKING; }
    // Walking and moving: a walk under way.
    static bool OnAWalk(const DelvorCharacter* figure) { return Walking(figure) && figure->GetWalkModifier(); }
    int State() const { return m_pLevel->GetGameState(); }

    // Every worker a hole holds has that hole for his own, and every worker
    // with a hole is held by it: so none is held by two, and a hole counts
    // just the workers at it or on their way to it. Each stands at his place
    // there unless he is still walking to it.
    void CheckHoles() {
        for (DelvorHole* hole : m_Holes) {
            for (int slot = 0; slot < DelvorHole::SLOT_COUNT; ++slot) {
                DelvorWorker* worker = hole->GetWorkerAtHoleLocation(slot);
                if (worker && worker->GetHole() != hole)
                    Break(hole->GetName() + " holds " + Name(worker) + ", whose hole is " + Name(worker->GetHole()));
            }
        }
        for (const auto& held : m_pLevel->GetWorkers()) {
            DelvorWorker* worker = held.Get();
            DelvorHole* hole = worker->GetHole();
            if (!hole)
                continue;
            const int slot = hole->GetWorkerIndex(worker);
            if (slot < 0) {
                Break(Name(worker) + "'s hole " + hole->GetName() + " does not hold him");
                continue;
            }
            if (Walking(worker))
                continue;
            // His foot, not his picture, which his work shifts aside.
            const ZQ2::Point_t<float> spot = hole->GetActionDest(slot);
            const ZQ2::Point_t<float>& foot = worker->GetFootPoint();
            if (std::fabs(foot.x - spot.x) > SPOT_TOLERANCE || std::fabs(foot.y - spot.y) > SPOT_TOLERANCE)
                Lasting("away" + Name(worker), Name(worker) + " is held by " + hole->GetName() +
                                                    " but stands away from his place there" + Place(worker, spot));
        }
    }

    // A figure in the walking state has a walk under way: one without would
    // stand there for ever.
    void CheckWalkers() {
        std::vector<DelvorCharacter*> figures = {m_pLevel->GetVuru(), m_pLevel->GetDovidi()};
        for (const auto& worker : m_pLevel->GetWorkers())
            figures.push_back(worker.Get());
        for (DelvorCharacter* figure : figures) {
            if (Walking(figure) && !figure->GetWalkModifier())
                Lasting("still" + figure->GetName() + std::to_string(reinterpret_cast<uintptr_t>(figure)),
                        figure->GetName() + " stands still in the walking state");
        }
        for (const auto& worker : m_pLevel->GetWorkers())
            if (worker->GetActivity() == DelvorWorker::ACTIVITY_WALKING_TO_HOLE && !Walking(worker.Get()))
                Lasting("towalk" + Name(worker.Get()), Name(worker.Get()) + " is walking to a hole but not walking");
    }

    // The chosen figure can take an order now: Dovidi, Vuru, or a worker
    // who waits in the waiting row in working time.
    void CheckChosen() {
        ClickObject* chosen = m_pLevel->GetClickHandler().GetOperator();
        if (!chosen || chosen == m_pLevel->GetDovidi() || chosen == m_pLevel->GetVuru())
            return;
        auto* worker = ZQ2::DynamicCast<DelvorWorker>(chosen);
        if (!worker) {
            Break("the chosen figure " + chosen->GetName() + " is none of the site's figures");
            return;
        }
        if (State() > SceneGame::STATE_RUNNING)
            Break(Name(worker) + " is still chosen after the whistle");
        else if (!worker->IsInHomePosition())
            Break(Name(worker) + " is chosen but no longer waits for an order");
    }

    // The worker on the pointer came from the waiting row, holds no place
    // at a hole, and is carried only in working time.
    void CheckDragged() {
        DelvorWorker* dragged = m_pLevel->GetWorkerToDrag();
        if (!dragged)
            return;
        if (dragged->GetHole() || Walking(dragged))
            Break(Name(dragged) + " is dragged while " + (Walking(dragged) ? "walking" : "held by a hole"));
        if (State() > SceneGame::STATE_RUNNING)
            Break(Name(dragged) + " is still dragged after the whistle");
    }

    // Every entry on a list is one its figure can still carry out, and a
    // figure with entries on its list does not stand idle.
    void CheckLists() {
        Dovidi* dovidi = m_pLevel->GetDovidi();
        for (ClickObject* entry : dovidi->GetStack()) {
            if (!ZQ2::DynamicCast<DelvorItem>(entry) && !ZQ2::DynamicCast<DelvorHole>(entry))
                Break("Dovidi's list holds " + entry->GetName() + ", which she cannot carry out");
        }
        if (!dovidi->GetStack().empty() && !Walking(dovidi) && dovidi->GetBossActivity() == DelvorBoss::ACTIVITY_NONE)
            Lasting("dovidi idle", "Dovidi stands idle with orders on her list");
        Vuru* vuru = m_pLevel->GetVuru();
        for (ClickObject* entry : vuru->GetStack()) {
            if (!ZQ2::DynamicCast<DelvorHole>(entry))
                Break("Vuru's list holds " + entry->GetName() + ", which she cannot carry out");
        }
        // Her list waits while she works at her hole, tools awaited included.
        const bool busy = vuru->GetHole() && vuru->GetVuruState() != Vuru::VURU_IDLE && !vuru->IsWaitingInVain();
        if (!vuru->GetStack().empty() && !Walking(vuru) && !busy)
            Lasting("vuru idle", "Vuru stands idle with holes on her list");
    }

    // An order leaves a list carried out or refused aloud: an item taken
    // into her hands, the bin's order with her hands emptied, a hole with
    // the figure setting off (a walk from the list has no destination of its
    // own to check). The one order a list gives up refused is an item she
    // reaches with her hands full, and each refusal heard answers for one
    // such item only.
    void CheckWhatLeftTheLists() {
        int refusals = Heard(REFUSAL);
        const bool dayEnd = State() >= SceneGame::STATE_DOVIDI_GOING_HOME;
        Dovidi* dovidi = m_pLevel->GetDovidi();
        const std::vector<ClickObject*> hands = Hands();
        const bool handsFull = dovidi->GetNumItemsFree() == 0;
        for (ClickObject* entry : Gone(m_DovidiList, dovidi->GetStack())) {
            if (dayEnd)
                continue;
            const bool taken = std::count(hands.begin(), hands.end(), entry) >
                               std::count(m_DovidiHands.begin(), m_DovidiHands.end(), entry);
            if (entry->IsItem() && !entry->IsBin() && !taken && handsFull && refusals > 0) {
                --refusals;
                continue;
            }
            if (entry->IsBin()) {
                if (dovidi->GetNumItems() != 0)
                    Break("the bin's order left Dovidi's list while she kept what she carries");
            } else if (ZQ2::DynamicCast<DelvorHole>(entry)) {
                if (!Walking(dovidi) && dovidi->GetCurrentHole() != entry)
                    Break(entry->GetName() + " left Dovidi's list, and she does not go there");
            } else if (!taken) {
                Break(entry->GetName() + " left Dovidi's list, and she did not take it" +
                      (handsFull ? ", nor was it refused aloud" : ""));
            }
        }
        Vuru* vuru = m_pLevel->GetVuru();
        for (ClickObject* entry : Gone(m_VuruList, vuru->GetStack())) {
            if (!dayEnd && !Walking(vuru) && vuru->GetCurrentHole() != entry)
                Break(entry->GetName() + " left Vuru's list, and she does not go there");
        }
    }

    // Each item that left Dovidi's hands went by a way the site gives it.
    void CheckHands() {
        Dovidi* dovidi = m_pLevel->GetDovidi();
        const std::vector<ClickObject*> hands = Hands();
        std::vector<ClickObject*> gone = Gone(m_DovidiHands, hands);
        const std::vector<const ClickObject*> taken = *m_pTaken;
        m_pTaken->clear();
        for (const ClickObject* item : taken) {
            const auto left = std::find(gone.begin(), gone.end(), item);
            if (left == gone.end())
                Break(item->GetName() + " was handed over, and it stayed in Dovidi's hands");
            else
                gone.erase(left);
        }
        const int used = dovidi->GetItemsUsed() - m_iItemsUsed;
        if (!taken.empty() && used != static_cast<int>(taken.size()))
            Break("Dovidi handed over " + std::to_string(taken.size()) + " items and counted " +
                  std::to_string(used) + " used");
        else if (taken.empty() && used > 0)
            Break("Dovidi counted " + std::to_string(used) + " items used with none handed over");
        if (gone.empty())
            return;
        // At home, or set off from there in the same frame: her last stand.
        const ZQ2::Point_t<float> home = dovidi->GetHomePosition();
        const ZQ2::Point_t<float>& stood = dovidi->GetFootPoint();
        const bool fromHome = dovidi->IsInHomePosition() || (stood.x == home.x && stood.y == home.y);
        if (fromHome && hands.empty() && (Heard(DISCARD) > 0 || State() >= SceneGame::STATE_DOVIDI_GOING_HOME))
            return;
        if (DroppedForAPickup(gone, hands))
            return;
        std::string names;
        for (const ClickObject* item : gone)
            names += " " + item->GetName();
        Break("Dovidi lost" + names + ": neither handed over, thrown away nor dropped for another");
    }
    // After the whistle she drops what nobody takes, only to pick up the
    // item clicked, there and then or at its table, where she sets off to:
    // Vuru's hole wanted none of it before the frame or after.
    bool DroppedForAPickup(const std::vector<ClickObject*>& dropped, const std::vector<ClickObject*>& hands) const {
        const bool whistle = m_pLevel->IsTimerExpired() || State() >= SceneGame::STATE_TIME_UP;
        if (!whistle)
            return false;
        // The item picked up may be of a kind she held, and dropped.
        const bool pickedUp = Heard(PICKUP) > 0 && !hands.empty();
        bool fetched = false;
        const auto& list = m_pLevel->GetDovidi()->GetStack();
        for (ClickObject* entry : Gone(std::vector<ClickObject*>(list.begin(), list.end()), m_DovidiList))
            fetched = fetched || (entry->IsItem() && !entry->IsBin());
        if (!pickedUp && !fetched)
            return false;
        for (ClickObject* item : dropped)
            if (std::count(m_VuruWanted.begin(), m_VuruWanted.end(), item) > 0 && VuruWants(item))
                return false;
        return true;
    }
    bool VuruWants(ClickObject* item) const {
        DelvorHole* hole = m_pLevel->GetVuru()->GetHole();
        return hole && hole->DoesObjectMatchRequest(item);
    }

    // A worker's placement as the books follow it.
    struct Placement {
        bool bWaited = false;   // last seen waiting in the waiting row, sent nowhere since
        bool bOwed = false;     // sent to a hole from there, not arrived yet
        bool bArrived = false;  // held by his hole and standing, as of the last frame
        DelvorHole* pHole = nullptr;
    };

    // Each placement from the waiting row is paid once, on the arrival, and
    // nothing else is paid as one.
    void CheckPlacements() {
        const std::vector<const ZQ2::Sprite*>& paid = *m_pPaid;
        const bool running = State() == SceneGame::STATE_RUNNING;
        for (const auto& held : m_pLevel->GetWorkers()) {
            DelvorWorker* worker = held.Get();
            Placement& placement = m_Placements[worker];
            DelvorHole* hole = worker->GetHole();
            const int times = static_cast<int>(std::count(paid.begin(), paid.end(), worker));
            // Dropped on a hole, he is placed and arrives in one frame; paid
            // on arrival, he may have left again in the same frame (the hole
            // was finished, the whistle blew).
            const bool owed =
                placement.bOwed || (placement.bWaited && ((hole && hole != placement.pHole) || times > 0));
            const bool arrived = hole && !Walking(worker);
            const bool arrival = arrived && (!placement.bArrived || hole != placement.pHole);
            if (times > 1)
                Break(Name(worker) + " was paid his placement " + std::to_string(times) + " times at once");
            else if (times == 1 && !owed)
                Break(Name(worker) + " was paid a placement he was owed none for" +
                      " (paid it before, or not sent from the waiting row since)");
            else if (times == 1 && hole && Walking(worker))
                Break(Name(worker) + " was paid his placement on his way to " + hole->GetName());
            if (arrival && owed && times == 0 && running && !worker->HasPersonalNeed())
                Break(Name(worker) + " arrived at " + hole->GetName() +
                      " with no need open and was not paid his placement");
            placement.bOwed = owed && hole && !arrival && times == 0;
            placement.bArrived = arrived;
            placement.pHole = hole;
            if (!hole)
                placement.bWaited = placement.bWaited || worker->IsInHomePosition();
            else
                placement.bWaited = false;
        }
        m_pPaid->clear();
    }

    static std::string Place(const DelvorWorker* worker, ZQ2::Point_t<float> spot) {
        char text[160];
        std::snprintf(text, sizeof text, " (his foot %.0f,%.0f, drawn at %.0f,%.0f, his place %.0f,%.0f, activity %d)",
                      worker->GetFootPoint().x, worker->GetFootPoint().y, worker->GetX(), worker->GetY(), spot.x,
                      spot.y, worker->GetActivity());
        return text;
    }

    // While the first day's lessons hold the site, a note is up or a figure
    // the last one sent is seen walking or at work: else nothing the player
    // does moves on. The lessons go forward only: a note shown again, or a
    // step gone back, is due only when they were stalled so, as the books
    // saw the site in the frame before.
    void CheckLessons() {
        Tutorial* lesson = m_pLevel->GetTutorial();
        const bool holding = lesson && lesson->IsActive() && !lesson->IsContext();
        if (!holding) {
            m_iLessonQuiet = 0;
            return;
        }
        const int note = lesson->GetCurTutorial();
        const int step = lesson->GetStepState();
        const bool up = lesson->GetPhase() != Tutorial::PHASE_HIDDEN;
        const bool shownAgain = up && !m_bLessonUp && note == m_iLessonNote;
        const bool back = note < m_iLessonNote || (note == m_iLessonNote && step < m_iLessonStep);
        if ((shownAgain || back) && m_iLessonQuiet == 0 && m_iLessonNote >= 0)
            Break("the lessons went back from note " + std::to_string(m_iLessonNote) + " step " +
                  std::to_string(m_iLessonStep) + " to note " + std::to_string(note) + " step " +
                  std::to_string(step) + " while " + AwaitedFigures(m_iLessonNote) + " was on the way");
        // A pause holds the lessons with the rest of the site.
        if (up || LessonAwaitedBusy(note))
            m_iLessonQuiet = 0;
        else if (!m_pLevel->IsGamePaused())
            ++m_iLessonQuiet;
        if (m_iLessonQuiet > LESSON_QUIET_FRAMES)
            Break("the lessons hold the site at note " + std::to_string(note) + " step " + std::to_string(step) +
                  " with no note up, and " + AwaitedFigures(note) + " neither walking nor at work");
        m_iLessonNote = note;
        m_iLessonStep = step;
        m_bLessonUp = up;
    }

    // Whom a note sends, and so whom the site waits for once it is gone: Vuru
    // to survey and to the find, Dovidi with the meal and the tools, the
    // digger who eats, and then digs on.
    static bool AwaitsVuru(int note) { return note == 4 || note == 9; }
    static bool AwaitsDovidi(int note) { return note == 7 || note == 8 || note == 11; }
    static bool AwaitsEater(int note) { return note == 7 || note == 8; }
    static bool AwaitsDigger(int note) { return note == 8; }
    static std::string AwaitedFigures(int note) {
        std::string names = AwaitsVuru(note) ? "Vuru" : "";
        if (AwaitsDovidi(note))
            names += std::string(names.empty() ? "" : " or ") + "Dovidi";
        if (AwaitsEater(note))
            names += std::string(names.empty() ? "" : " or ") + (AwaitsDigger(note) ? "a digger" : "a digger eating");
        return names.empty() ? "nobody" : names;
    }
    bool LessonAwaitedBusy(int note) const {
        Vuru* vuru = m_pLevel->GetVuru();
        const int task = vuru->GetVuruState();
        const bool vuruWorks = vuru->GetHole() && (task == Vuru::VURU_SURVEYING || task == Vuru::VURU_TAKING_NOTES ||
                                                   task == Vuru::VURU_USING_TOOL || task == Vuru::VURU_PROCESSING);
        if (AwaitsVuru(note) && (OnAWalk(vuru) || vuruWorks))
            return true;
        Dovidi* dovidi = m_pLevel->GetDovidi();
        if (AwaitsDovidi(note) &&
            (OnAWalk(dovidi) || dovidi->GetBossActivity() == DelvorBoss::ACTIVITY_WAITING_FOR_ITEM))
            return true;
        if (!AwaitsEater(note))
            return false;
        for (const auto& worker : m_pLevel->GetWorkers()) {
            const int activity = worker->GetActivity();
            const bool eats = activity == DelvorWorker::ACTIVITY_EATING || activity == DelvorWorker::ACTIVITY_DRINKING;
            const bool digs = activity == DelvorWorker::ACTIVITY_DIGGING || activity == DelvorWorker::ACTIVITY_PICKING;
            if (worker->GetHole() && !Walking(worker.Get()) && (eats || (digs && AwaitsDigger(note))))
                return true;
        }
        return false;
    }

    std::vector<ClickObject*> Hands() const {
        std::vector<ClickObject*> hands;
        for (int hand = 0; hand < DelvorBoss::MAX_ITEMS; ++hand)
            if (ClickObject* item = m_pLevel->GetDovidi()->GetItemInHand(hand))
                hands.push_back(item);
        return hands;
    }
    // What the list held before and holds no more, counted as a multiset.
    template <class List>
    static std::vector<ClickObject*> Gone(const std::vector<ClickObject*>& before, const List& now) {
        std::vector<ClickObject*> gone;
        std::map<ClickObject*, int> left;
        for (ClickObject* entry : now)
            ++left[entry];
        for (ClickObject* entry : before) {
            if (left[entry] > 0)
                --left[entry];
            else
                gone.push_back(entry);
        }
        return gone;
    }
    // How often the game played a sound since the last frame's check.
    int Heard(const char* sound) const {
        // The harness may have forgotten its sounds since: then all are new.
        const std::vector<std::string>& sounds = m_Game.Sounds();
        const size_t from = m_iSoundsSeen <= sounds.size() ? m_iSoundsSeen : 0;
        return static_cast<int>(std::count(sounds.begin() + static_cast<long>(from), sounds.end(), sound));
    }

    // A state that breaks a rule only once it outlasts the frame that made it.
    void Lasting(const std::string& key, const std::string& rule) {
        int& since = m_Since[key];
        if (since == 0 || m_Last[key] != m_iFrame - 1)
            since = m_iFrame;
        m_Last[key] = m_iFrame;
        if (m_iFrame - since + 1 >= GRACE_FRAMES)
            Break(rule);
    }

    void Remember() {
        const auto& dovidi = m_pLevel->GetDovidi()->GetStack();
        m_DovidiList.assign(dovidi.begin(), dovidi.end());
        const auto& vuru = m_pLevel->GetVuru()->GetStack();
        m_VuruList.assign(vuru.begin(), vuru.end());
        m_DovidiHands = Hands();
        m_VuruWanted.clear();
        for (ClickObject* item : m_DovidiHands)
            if (VuruWants(item))
                m_VuruWanted.push_back(item);
        m_iItemsUsed = m_pLevel->GetDovidi()->GetItemsUsed();
        m_pTaken->clear();
        m_iSoundsSeen = m_Game.Sounds().size();
    }

    AppHarness& m_Game;
    SceneGame* m_pLevel;
    std::vector<DelvorHole*> m_Holes;
    int m_iFrame = 0;
    int m_iBrokenFrames = 0;
    std::string m_Found;
    std::string m_sFirstBreak;
    std::vector<ClickObject*> m_DovidiList;
    std::vector<ClickObject*> m_VuruList;
    std::vector<ClickObject*> m_DovidiHands;
    std::vector<ClickObject*> m_VuruWanted;  // what in her hands Vuru's hole wanted, as of the last frame
    int m_iItemsUsed = 0;
    size_t m_iSoundsSeen = 0;
    std::map<std::string, int> m_Since;
    std::map<std::string, int> m_Last;
    // Filled by the level's watchers, which may outlive the books.
    std::shared_ptr<std::vector<const ZQ2::Sprite*>> m_pPaid = std::make_shared<std::vector<const ZQ2::Sprite*>>();
    std::shared_ptr<std::vector<const ClickObject*>> m_pTaken = std::make_shared<std::vector<const ClickObject*>>();
    std::map<const DelvorWorker*, Placement> m_Placements;
    int m_iLessonNote = -1;
    int m_iLessonStep = -1;
    bool m_bLessonUp = false;
    int m_iLessonQuiet = 0;  // frames the lessons held the site with nothing to read or await
};

}  // namespace gametest
