#pragma once
// Judges a click on the site the way a player hears and sees it: a click
// that gives an order must have it carried out (a figure sets off or takes
// it on its list, an item is taken, a worker chosen or placed, the villain
// bonked, the hourglass turned) or refused with the refusal sound. A click
// that gives an order and does neither is a silent order. An item is taken
// when it is picked up into Dovidi's hands, even where her hands look the
// same after (an item of a kind she held, once the day is over, for the one
// she drops).
//
// The clicks that give no order: any click outside the day's working time
// (before its start, after the holes are finished), under the menu or a
// dialog (the day's opening one still fading out takes clicks), or handled
// in the frame that ends the working time or brings the menu or a dialog; a
// click the lessons hold back while a note is up, or on the note itself; a
// click on Dovidi; on Vuru or a worker who holds no place at a hole (at
// one, the click is the hole's; a waiting worker is picked up by the press
// and put back by the release; one on his break or his way home takes no
// order); on the villain when he cannot be bonked;
// on the bin while Dovidi stands at home with nothing to throw away; on bare
// ground.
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

    ClickJudge(AppHarness& game, SceneGame* level) : m_Game(game), m_pLevel(level) {}

    // Just before a click is posted at (x, y): what it stands for and how
    // the site stood.
    void Before(float x, float y) {
        ClickObject* clicked = FrontMostAt(x, y);
        m_bOrder = GivesOrder(clicked);
        m_iLastState = SceneGame::STATE_HOLES_FINISHED;
        m_pItem = ZQ2::DynamicCast<DelvorItem>(clicked);
        m_Before = Take();
        m_iSounds = m_Game.Sounds().size();
        m_bPending = true;
    }
    // Just before the release that chooses a waiting worker: he is chosen,
    // in working time, when the lessons let him be.
    void BeforeChoice(DelvorWorker* worker) {
        m_iLastState = SceneGame::STATE_RUNNING;
        m_bOrder = SiteTakesClicks(SceneGame::STATE_RUNNING) && worker->IsInHomePosition() &&
                   m_pLevel->GetClickHandler().GetOperator() != worker && m_pLevel->TutorialAllowsHighlight(worker);
        m_Before = Take();
        m_iSounds = m_Game.Sounds().size();
        m_bPending = true;
    }
    // Just before the hourglass is pressed: it is turned.
    void BeforeHourglass() {
        m_iLastState = SceneGame::STATE_RUNNING;
        m_bOrder = SiteTakesClicks(SceneGame::STATE_RUNNING);
        m_Before = Take();
        m_iSounds = m_Game.Sounds().size();
        m_bPending = true;
    }
    // Just before a drag's release at (x, y): let go over a hole, or over a
    // figure at one, the dragged worker must be placed there or the drop
    // refused aloud; let go anywhere else he only goes back.
    void BeforeDrop(float x, float y) {
        m_pDropped = m_pLevel->GetWorkerToDrag();
        m_iLastState = SceneGame::STATE_RUNNING;
        ClickObject* over = FrontMostAt(x, y, m_pDropped);
        m_bOrder = m_pDropped && SiteTakesClicks(SceneGame::STATE_RUNNING) && DVClickHandler::OrderedHole(over) &&
                   m_pLevel->TutorialAllowsHighlight(over);
        m_Before = Take();
        m_iSounds = m_Game.Sounds().size();
        m_bPending = true;
    }
    bool IsPending() const { return m_bPending; }
    // Once the frame that took the click has run.
    eVerdict After() {
        m_bPending = false;
        DelvorWorker* dropped = m_pDropped;
        m_pDropped = nullptr;
        DelvorItem* item = m_pItem;
        m_pItem = nullptr;
        // The site must have taken orders all through the frame that handled
        // the click: the whistle, a menu or a dialog in that frame undoes what
        // it did (a worker dropped on a hole goes home at the whistle).
        if (!m_bOrder || !SiteTakesClicks(m_iLastState))
            return NO_ORDER;
        // The click's own sound tells an order taken on a list, which the
        // same frame may already have set off on; the pickup's, with the
        // item in her hands, a pickup that leaves them looking the same (an
        // item of a kind she held, after the whistle, for the one dropped).
        const std::vector<std::string>& sounds = m_Game.Sounds();
        bool taken = false;
        for (size_t i = m_iSounds; i < sounds.size(); ++i) {
            if (sounds[i] == "delvor/SOUND_CHOOSE_FAIL")
                return REFUSED_ALOUD;
            taken = taken || sounds[i] == "delvor/SOUND_INGAME_CLICK" ||
                    (sounds[i] == "delvor/SOUND_DOVIDI_PICKUP_ITEM" && InDovidisHands(item));
        }
        if (dropped)
            return dropped->GetHole() ? CARRIED_OUT : SILENT;
        return taken || !(Take() == m_Before) ? CARRIED_OUT : SILENT;
    }

private:
    // What a click changes when it is carried out, however little.
    struct Snapshot {
        std::vector<const void*> pointers;
        std::vector<int> numbers;
        bool operator==(const Snapshot& other) const {
            return pointers == other.pointers && numbers == other.numbers;
        }
    };

    Snapshot Take() const {
        Snapshot shot;
        shot.pointers.push_back(m_pLevel->GetClickHandler().GetOperator());
        shot.pointers.push_back(m_pLevel->GetWorkerToDrag());
        for (DelvorBoss* boss : {static_cast<DelvorBoss*>(m_pLevel->GetDovidi()), static_cast<DelvorBoss*>(m_pLevel->GetVuru())}) {
            shot.pointers.push_back(boss->GetNextDestination());
            for (ClickObject* entry : boss->GetStack())
                shot.pointers.push_back(entry);
            shot.pointers.push_back(nullptr);
            for (int hand = 0; hand < DelvorBoss::MAX_ITEMS; ++hand)
                shot.pointers.push_back(boss->GetItemInHand(hand));
            shot.numbers.push_back(boss->GetState());
            shot.numbers.push_back(boss->GetBossActivity());
            shot.numbers.push_back(boss->GetVuruState());
        }
        for (const auto& worker : m_pLevel->GetWorkers()) {
            shot.pointers.push_back(worker->GetCurrentHole());
            shot.numbers.push_back(worker->GetState());
            shot.numbers.push_back(worker->GetActivity());
        }
        if (Vuvivedod* villain = m_pLevel->GetVillain()) {
            shot.numbers.push_back(villain->GetVillainState());
            shot.numbers.push_back(villain->GetBonkHits());
            shot.numbers.push_back(villain->IsVisible() ? 1 : 0);
        }
        if (DelvorClock* clock = m_pLevel->GetClock()) {
            shot.numbers.push_back(clock->IsHourglassInUse() ? 1 : 0);
            shot.numbers.push_back(clock->GetTotalTime());
        }
        return shot;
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
    bool InDovidisHands(const DelvorItem* item) const {
        for (int hand = 0; item && hand < DelvorBoss::MAX_ITEMS; ++hand)
            if (m_pLevel->GetDovidi()->GetItemInHand(hand) == item)
                return true;
        return false;
    }
    bool DovidiHasNothingToThrow() const {
        Dovidi* dovidi = m_pLevel->GetDovidi();
        return dovidi->IsInHomePosition() && dovidi->GetNumItems() == 0 &&
               dovidi->GetBossActivity() == DelvorBoss::ACTIVITY_NONE;
    }

    AppHarness& m_Game;
    SceneGame* m_pLevel;
    Snapshot m_Before;
    size_t m_iSounds = 0;
    bool m_bOrder = false;
    int m_iLastState = SceneGame::STATE_RUNNING;  // the last state in which the click gives its order
    bool m_bPending = false;
    DelvorWorker* m_pDropped = nullptr;  // the worker let go, not held: one of the level's
    DelvorItem* m_pItem = nullptr;       // the item clicked, not held: one of the level's
};

}  // namespace gametest
