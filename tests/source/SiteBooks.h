#pragma once
// The site's books, kept by the tests after every frame of a day: what the
// site's objects hold of one another must agree, and an order leaves a
// figure's list only carried out or refused aloud. Each rule is checked as
// a player would see its break: a worker held by two holes, a walker who
// stands still, a chosen worker who can no longer take orders, an order
// lying on the list of a figure who stands idle, an order struck off a
// list unheard, lessons that hold the site with nothing to read or await.
// A break is told with its frame, its rule and the site.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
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
    static constexpr const char* DELIVERY = "delvor/SOUND_DOVIDI_DELIVER";
    static constexpr const char* DISCARD = "delvor/SOUND_DOVIDI_DISCARD";

    SiteBooks(AppHarness& game, SceneGame* level) : m_Game(game), m_pLevel(level) {
        CollectNodes(level, m_Holes);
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
    // own to check); and what leaves her hands is delivered or thrown away,
    // unless the day's end takes it.
    void CheckWhatLeftTheLists() {
        const bool refused = Heard(REFUSAL);
        const bool dayEnd = State() >= SceneGame::STATE_DOVIDI_GOING_HOME;
        Dovidi* dovidi = m_pLevel->GetDovidi();
        const std::vector<ClickObject*> hands = Hands();
        for (ClickObject* entry : Gone(m_DovidiList, dovidi->GetStack())) {
            if (refused || dayEnd)
                continue;
            if (entry->IsBin()) {
                if (dovidi->GetNumItems() != 0)
                    Break("the bin's order left Dovidi's list while she kept what she carries");
            } else if (ZQ2::DynamicCast<DelvorHole>(entry)) {
                if (!Walking(dovidi) && dovidi->GetCurrentHole() != entry)
                    Break(entry->GetName() + " left Dovidi's list, and she does not go there");
            } else if (std::count(hands.begin(), hands.end(), entry) <=
                       std::count(m_DovidiHands.begin(), m_DovidiHands.end(), entry)) {
                Break(entry->GetName() + " left Dovidi's list, and she did not take it");
            }
        }
        const bool gaveAway = Heard(DELIVERY) || Heard(DISCARD) || dayEnd || m_pLevel->IsTimerExpired();
        if (!gaveAway && !Gone(m_DovidiHands, hands).empty())
            Break("what Dovidi carried left her hands neither delivered nor thrown away");
        Vuru* vuru = m_pLevel->GetVuru();
        for (ClickObject* entry : Gone(m_VuruList, vuru->GetStack())) {
            if (!refused && !dayEnd && !Walking(vuru) && vuru->GetCurrentHole() != entry)
                Break(entry->GetName() + " left Vuru's list, and she does not go there");
        }
    }

    static std::string Place(const DelvorWorker* worker, ZQ2::Point_t<float> spot) {
        char text[160];
        std::snprintf(text, sizeof text, " (his foot %.0f,%.0f, drawn at %.0f,%.0f, his place %.0f,%.0f, activity %d)",
                      worker->GetFootPoint().x, worker->GetFootPoint().y, worker->GetX(), worker->GetY(), spot.x,
                      spot.y, worker->GetActivity());
        return text;
    }

    // While the first day's lessons hold the site, a note is up or what the
    // last one asked for is on its way: else nothing the player does moves on.
    void CheckLessons() {
        Tutorial* lesson = m_pLevel->GetTutorial();
        if (lesson && lesson->IsStalled())
            Lasting("lessons", "the lessons hold the site at step " + std::to_string(lesson->GetStepState()) +
                                   " with no note up and nothing on its way");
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
    // A sound the game played since the last frame's check.
    bool Heard(const char* sound) const {
        // The harness may have forgotten its sounds since: then all are new.
        const std::vector<std::string>& sounds = m_Game.Sounds();
        const size_t from = m_iSoundsSeen <= sounds.size() ? m_iSoundsSeen : 0;
        return std::find(sounds.begin() + static_cast<long>(from), sounds.end(), sound) != sounds.end();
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
    size_t m_iSoundsSeen = 0;
    std::map<std::string, int> m_Since;
    std::map<std::string, int> m_Last;
};

}  // namespace gametest
