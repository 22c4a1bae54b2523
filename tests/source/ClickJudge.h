#pragma once
// Judges a click on the site the way a player hears and sees it: a click
// that gives an order must have it carried out or refused with the refusal
// sound. A click that gives an order and does neither is a silent order.
// Each kind of order is carried out by what it does, and by nothing else:
// - an item: it comes into Dovidi's hands or onto her list, or she starts
//   to wait at its table for it to be made; a pickup heard with the item in
//   her hands counts even where her hands look the same after (an item of
//   a kind she held, after the whistle, for the one she dropped);
// - the bin: her hands emptied, or the bin on her list while she walks or
//   waits at a table, and so will come home, or she came home empty-handed
//   (the bin taken from her list on the arrival);
// - a hole: it comes onto Dovidi's or Vuru's list, or a figure sets off to
//   it (her next destination, a walk begun to her spot there, or a worker
//   given his place there), or Vuru starts a task there;
// - a worker chosen: he is the one who takes the next order, or already
//   on his way to a hole the same release sent him to;
// - a worker dropped: he is placed at the hole;
// - the villain: bonked, and he takes a click on what is drawn over him
//   while he can be bonked (on an item, as well as the item's order);
// - the hourglass: turned.
// A change of who takes the next order is the choice of a worker only.
//
// The clicks that give no order: any click outside the day's working time
// (before its start, after the holes are finished), under the menu or a
// dialog (the day's opening one still fading out takes clicks), or handled
// in the frame that blows the whistle, ends the working time or brings the
// menu or a dialog; a
// click the lessons hold back while a note is up, or on the note itself; a
// click on Dovidi; on Vuru or a worker who holds no place at a hole (at
// one, the click is the hole's; a waiting worker is picked up by the press
// and put back by the release; one on his break or his way home takes no
// order); on the villain when he cannot be bonked;
// on the bin while Dovidi stands at home with nothing to throw away; on bare
// ground.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "source/game/DVClickHandler.h"
#include "source/game/DelvorClock.h"
#include "source/game/DelvorHole.h"
#include "source/game/DelvorItem.h"
#include "source/game/DelvorWorker.h"
#include "source/game/Dovidi.h"
#include "source/game/Vuru.h"
#include "source/game/Vuvivedod.h"
#include "source/scenes/SceneGame.h"
#include "source/scenes/Tutorial.h"
#include "tests/source/AppHarness.h"
#include "tests/source/NodeQueries.h"

namespace gametest {

class ClickJudge {
public:
    enum eVerdict { NO_ORDER, CARRIED_OUT, REFUSED_ALOUD, SILENT };

    static constexpr const char* REFUSAL = "delvor/SOUND_CHOOSE_FAIL";
    static constexpr const char* PICKUP = "delvor/SOUND_DOVIDI_PICKUP_ITEM";
    // A walk ends on the spot it was planned to, give or take its rounding.
    static constexpr float SPOT_TOLERANCE = 1.5f;

    ClickJudge(AppHarness& game, SceneGame* level) : m_Game(game), m_pLevel(level) {}

    // Just before a click is posted at (x, y): what it stands for and how
    // the site stood.
    void Before(float x, float y) {
        ClickObject* clicked = FrontMostAt(x, y);
        ClickObject* hole = DVClickHandler::OrderedHole(clicked);
        // The villain under the pointer takes a click on whatever of the
        // site is drawn over him while he can be bonked (a note keeps its
        // clicks); an item gives its own order too.
        Vuvivedod* villain = m_pLevel->GetVillain();
        const bool villainTakes = clicked && villain && clicked != villain && !ZQ2::DynamicCast<Tutorial>(clicked) &&
                                  GivesOrder(villain) && villain->ZQ2::Sprite::IsInside(x, y);
        if (villainTakes && !clicked->IsItem())
            Begin(VILLAIN, villain, SceneGame::STATE_HOLES_FINISHED);
        else if (!GivesOrder(clicked))
            Begin(NONE, nullptr, SceneGame::STATE_HOLES_FINISHED);
        else if (hole)
            Begin(HOLE, hole, SceneGame::STATE_HOLES_FINISHED);
        else if (clicked->IsBin())
            Begin(BIN, clicked, SceneGame::STATE_HOLES_FINISHED);
        else if (clicked->IsItem())
            Begin(ITEM, clicked, SceneGame::STATE_HOLES_FINISHED);
        else
            Begin(VILLAIN, clicked, SceneGame::STATE_HOLES_FINISHED);
        m_bBonkToo = villainTakes && clicked->IsItem() && m_eOrder != NONE;
    }
    // Just before the release at (x, y) that chooses a waiting worker: he is
    // chosen, in working time, when the lessons let him be. A figure walking
    // by in front of him takes the click instead.
    void BeforeChoice(DelvorWorker* worker, float x, float y) {
        if (FrontMostAt(x, y) != worker) {
            Before(x, y);
            return;
        }
        const bool order = SiteTakesClicks(SceneGame::STATE_RUNNING) && worker->IsInHomePosition() &&
                           m_pLevel->GetClickHandler().GetOperator() != worker &&
                           m_pLevel->TutorialAllowsHighlight(worker);
        Begin(order ? CHOICE : NONE, worker, SceneGame::STATE_RUNNING);
    }
    // Just before the hourglass is pressed: it is turned.
    void BeforeHourglass() {
        Begin(SiteTakesClicks(SceneGame::STATE_RUNNING) ? HOURGLASS : NONE, nullptr, SceneGame::STATE_RUNNING);
    }
    // Just before a drag's release at (x, y): let go over a hole, or over a
    // figure at one, the dragged worker must be placed there or the drop
    // refused aloud; let go anywhere else he only goes back.
    void BeforeDrop(float x, float y) {
        DelvorWorker* dropped = m_pLevel->GetWorkerToDrag();
        ClickObject* over = FrontMostAt(x, y, dropped);
        ClickObject* hole = DVClickHandler::OrderedHole(over);
        const bool order = dropped && hole && SiteTakesClicks(SceneGame::STATE_RUNNING) &&
                           m_pLevel->TutorialAllowsHighlight(over);
        Begin(order ? DROP : NONE, hole, SceneGame::STATE_RUNNING);
        m_pDropped = dropped;
    }
    bool IsPending() const { return m_bPending; }
    // Once the frame that took the click has run.
    eVerdict After() {
        m_bPending = false;
        // The site must have taken orders all through the frame that handled
        // the click: the whistle, a menu or a dialog in that frame undoes what
        // it did (a worker dropped on a hole goes home at the whistle, a hole
        // leaves Dovidi's list).
        if (m_eOrder == NONE || !SiteTakesClicks(m_iLastState))
            return NO_ORDER;
        if (Heard(REFUSAL))
            return REFUSED_ALOUD;
        return CarriedOut() && (!m_bBonkToo || Bonked()) ? CARRIED_OUT : SILENT;
    }

private:
    enum eOrder { NONE, ITEM, BIN, HOLE, CHOICE, DROP, VILLAIN, HOURGLASS };

    // Where the order's target stood with the site's figures, and the rest
    // of the site an order changes.
    struct Mark {
        int iInHands = 0;
        int iHeld = 0;
        bool bHome = false;  // Dovidi at her home spot
        int iOnDovidisList = 0;
        int iOnVurusList = 0;
        int iActivity = 0;
        bool abSetOff[2] = {false, false};  // Dovidi's and Vuru's
        std::vector<const DelvorWorker*> workersThere;
        int iVuruState = 0;
        ClickObject* pVuruHole = nullptr;
        int iBonks = 0;
        int iTimesBonked = 0;
        int iVillainState = 0;
        bool bHourglass = false;
    };

    void Begin(eOrder order, ClickObject* target, int lastState) {
        m_eOrder = order;
        m_pTarget = target;
        m_pDropped = nullptr;
        m_bBonkToo = false;
        // Given in working time, an order does not outlast the whistle: it
        // takes the workers home, and the holes off Dovidi's list.
        m_iLastState = m_pLevel->GetGameState() <= SceneGame::STATE_RUNNING ? SceneGame::STATE_RUNNING : lastState;
        m_Before = Take();
        m_iSounds = m_Game.Sounds().size();
        m_bPending = true;
    }

    Mark Take() const {
        Mark mark;
        Dovidi* dovidi = m_pLevel->GetDovidi();
        Vuru* vuru = m_pLevel->GetVuru();
        for (int hand = 0; hand < DelvorBoss::MAX_ITEMS; ++hand)
            mark.iInHands += m_pTarget && dovidi->GetItemInHand(hand) == m_pTarget ? 1 : 0;
        mark.iHeld = dovidi->GetNumItems();
        mark.bHome = dovidi->IsInHomePosition();
        mark.iOnDovidisList = Count(dovidi->GetStack(), m_pTarget);
        mark.iOnVurusList = Count(vuru->GetStack(), m_pTarget);
        mark.iActivity = dovidi->GetBossActivity();
        if (m_eOrder == HOLE) {
            mark.abSetOff[0] = SetsOff(dovidi);
            mark.abSetOff[1] = SetsOff(vuru);
            for (const auto& worker : m_pLevel->GetWorkers())
                if (worker->GetHole() == m_pTarget)
                    mark.workersThere.push_back(worker.Get());
        }
        mark.iVuruState = vuru->GetVuruState();
        mark.pVuruHole = vuru->GetCurrentHole();
        if (Vuvivedod* villain = m_pLevel->GetVillain()) {
            mark.iBonks = villain->GetBonkHits();
            mark.iTimesBonked = villain->GetNumTimesBonked();
            mark.iVillainState = villain->GetVillainState();
        }
        if (DelvorClock* clock = m_pLevel->GetClock())
            mark.bHourglass = clock->IsHourglassInUse();
        return mark;
    }

    bool CarriedOut() const {
        const Mark now = Take();
        const Mark& was = m_Before;
        Dovidi* dovidi = m_pLevel->GetDovidi();
        switch (m_eOrder) {
        case ITEM: {
            const bool waits = now.iActivity == DelvorBoss::ACTIVITY_WAITING_FOR_ITEM &&
                               was.iActivity != DelvorBoss::ACTIVITY_WAITING_FOR_ITEM &&
                               dovidi->IsAtTable(m_pTarget->GetTable());
            return now.iInHands > was.iInHands || (Heard(PICKUP) && now.iInHands > 0) ||
                   now.iOnDovidisList > was.iOnDovidisList || waits;
        }
        case BIN: {
            const bool underWay = OnAWalk(dovidi) || now.iActivity == DelvorBoss::ACTIVITY_WAITING_FOR_ITEM;
            const bool cameHome = now.bHome && !was.bHome && now.iHeld == 0;
            return (was.iHeld > 0 && now.iHeld == 0) || (now.iOnDovidisList > was.iOnDovidisList && underWay) ||
                   cameHome;
        }
        case HOLE: {
            const bool listed = now.iOnDovidisList > was.iOnDovidisList || now.iOnVurusList > was.iOnVurusList;
            const bool setOff = (now.abSetOff[0] && !was.abSetOff[0]) || (now.abSetOff[1] && !was.abSetOff[1]);
            bool placed = false;
            for (const DelvorWorker* worker : now.workersThere)
                placed = placed || std::count(was.workersThere.begin(), was.workersThere.end(), worker) == 0;
            const bool vuruStarts = now.pVuruHole == m_pTarget && now.iVuruState != was.iVuruState;
            return listed || setOff || placed || vuruStarts;
        }
        case CHOICE: {
            // The release that chooses a digger goes on to what lies under
            // him, which may send him off at once: then he is no longer chosen.
            auto* worker = static_cast<DelvorWorker*>(m_pTarget);
            return m_pLevel->GetClickHandler().GetOperator() == worker || (worker->GetHole() && Walking(worker));
        }
        case DROP:
            return m_pDropped && m_pDropped->GetHole() == m_pTarget;
        case VILLAIN:
            return Bonked();
        case HOURGLASS:
            return now.bHourglass && !was.bHourglass;
        default:
            return false;
        }
    }

    // A hit that fells him starts his count of hits anew.
    bool Bonked() const {
        const Mark now = Take();
        return now.iBonks > m_Before.iBonks || now.iTimesBonked > m_Before.iTimesBonked;
    }

    // The figure is sent to the target: it is her next destination, or she
    // walks to her spot at it (a walk from her list names no destination).
    bool SetsOff(DelvorBoss* figure) const {
        if (figure->GetNextDestination() == m_pTarget)
            return true;
        if (!OnAWalk(figure))
            return false;
        const ZQ2::Point_t<float> spot = m_pTarget->GetActionDest(m_pLevel->GetDestType(m_pTarget, figure));
        const ZQ2::Point_t<float>& end = figure->GetWalkEnd();
        return std::fabs(end.x - spot.x) <= SPOT_TOLERANCE && std::fabs(end.y - spot.y) <= SPOT_TOLERANCE;
    }
    static bool Walking(const DelvorCharacter* figure) { return figure->GetState() == DelvorCharacter::STATE_WALKING; }
    static bool OnAWalk(const DelvorCharacter* figure) { return Walking(figure) && figure->GetWalkModifier(); }
    static int Count(const ZQ2::ZQVector<ClickObject*>& list, const ClickObject* entry) {
        return entry ? static_cast<int>(std::count(list.begin(), list.end(), entry)) : 0;
    }
    // Whether the game played the sound since the click.
    bool Heard(const char* sound) const {
        const std::vector<std::string>& sounds = m_Game.Sounds();
        const size_t from = m_iSounds <= sounds.size() ? m_iSounds : 0;
        return std::find(sounds.begin() + static_cast<long>(from), sounds.end(), sound) != sounds.end();
    }

    // The site's object a click at (x, y) reaches first: the front-most
    // shown click object there, in drawing order, but for the one carried.
    ClickObject* FrontMostAt(float x, float y, const ClickObject* carried = nullptr) const {
        std::vector<ClickObject*> objects;
        CollectNodes(m_pLevel, objects);
        ClickObject* front = nullptr;
        for (ClickObject* object : objects)
            if (object != carried && Shown(object) && object->ZQ2::Sprite::IsInside(x, y))
                front = object;
        return front;
    }
    static bool Shown(ZQ2::GameNode* node) {
        for (; node; node = node->GetParent())
            if (!node->IsVisible())
                return false;
        return true;
    }

    // The day's working time, with no menu and no dialog over the site (one
    // fading out still takes the clicks).
    bool SiteTakesClicks(int lastState) const {
        const int state = m_pLevel->GetGameState();
        return state >= SceneGame::STATE_RUNNING && state <= lastState && !m_pLevel->IsGamePaused() &&
               m_pLevel->GetActiveDialogs().empty();
    }

    bool GivesOrder(ClickObject* object) const {
        if (!object || !SiteTakesClicks(SceneGame::STATE_HOLES_FINISHED) || ZQ2::DynamicCast<Tutorial>(object))
            return false;
        if (!m_pLevel->TutorialAllowsHighlight(object))
            return false;
        // A hole, its balloon or meter, or Vuru or a worker at it stands for
        // the hole. A waiting worker is picked up by the press and put back
        // by the release.
        if (DVClickHandler::OrderedHole(object))
            return true;
        if (auto* item = ZQ2::DynamicCast<DelvorItem>(object))
            return !item->IsBin() || !DovidiHasNothingToThrow();
        if (auto* villain = ZQ2::DynamicCast<Vuvivedod>(object))
            return villain->CanBonkNow();
        return false;
    }
    bool DovidiHasNothingToThrow() const {
        Dovidi* dovidi = m_pLevel->GetDovidi();
        return dovidi->IsInHomePosition() && dovidi->GetNumItems() == 0 &&
               dovidi->GetBossActivity() == DelvorBoss::ACTIVITY_NONE;
    }

    AppHarness& m_Game;
    SceneGame* m_pLevel;
    eOrder m_eOrder = NONE;
    ClickObject* m_pTarget = nullptr;  // the order's hole, item, worker or villain, not held: one of the level's
    DelvorWorker* m_pDropped = nullptr;  // the worker let go, not held: one of the level's
    bool m_bBonkToo = false;             // an item's click that the villain takes as well
    Mark m_Before;
    size_t m_iSounds = 0;
    int m_iLastState = SceneGame::STATE_RUNNING;  // the last state in which the click gives its order
    bool m_bPending = false;
};

}  // namespace gametest
