#pragma once
// The scripted player of the play harness: it plays a day of the real game
// as a decent player would, through real clicks and drags at the positions
// the scene shows. It buys from the shop, opens the day, answers the
// tutorial's question with "No" and clicks its notes away, works the site
// (surveys, diggers and pickers to the holes, meals and medicine, Vuru's
// tools, the villain bonked, the hourglass turned late in the day), plays the
// card game with its memory and clicks the end dialog's way on. Called once
// a frame; every step is reproducible from the harness's seed.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/framework/MouseMessageData.h"
#include "engine/sprite/Button.h"
#include "engine/sprite/Dialog.h"
#include "engine/sprite/GameNode.h"
#include "source/dialogs/DialogMiniGame.h"
#include "source/dialogs/DialogUpgrade.h"
#include "source/dialogs/DialogYesNo.h"
#include "source/game/DelvorClock.h"
#include "source/game/DelvorDigger.h"
#include "source/game/DelvorHole.h"
#include "source/game/DelvorItem.h"
#include "source/game/DelvorPicker.h"
#include "source/game/Dovidi.h"
#include "source/game/Vuru.h"
#include "source/game/Vuvivedod.h"
#include "source/scenes/SceneGame.h"
#include "source/scenes/Tutorial.h"
#include "tests/source/AppHarness.h"
#include "tests/source/CardPlayer.h"
#include "tests/source/NodeQueries.h"

namespace gametest {

class ScriptedPlayer {
public:
    // The site is looked at every this many frames, as a player glances.
    static constexpr int SITE_EVERY = 8;
    // Frames a dialog is left alone after a click on it, while it fades.
    static constexpr int DIALOG_PAUSE = 30;

    // shopChoice picks which of the shop's offers is bought (counted round).
    ScriptedPlayer(AppHarness& game, SceneGame* level, int shopChoice = 0)
        : m_Game(game), m_pLevel(level), m_iShopChoice(shopChoice) {}

    // One frame's look: a dialog answered, a note clicked away, a card
    // turned or, every few frames, one thing done on the site.
    void Act() {
        ++m_iFrame;
        if (m_iFrame < m_iDialogsFrom)
            return;
        if (AnswerDialogs())
            return;
        if (ClickNoteAway())
            return;
        if (m_iFrame % SITE_EVERY == 0)
            PlaySite();
    }

    // ---- the pieces of a day, each usable alone

    // True when a dialog took this frame's look.
    bool AnswerDialogs() {
        for (const auto& entry : m_pLevel->GetActiveDialogs()) {
            ZQ2::Dialog* dialog = entry.Get();
            if (!dialog)
                continue;
            if (auto* board = ZQ2::DynamicCast<DialogMiniGame>(dialog)) {
                m_Cards.Act(m_Game, board);
                return true;
            }
            if (!dialog->IsInputListenerActive())
                continue;
            if (auto* shop = ZQ2::DynamicCast<DialogUpgrade>(dialog))
                return Buy(shop);
            if (auto* question = ZQ2::DynamicCast<DialogYesNo>(dialog)) {
                if (dialog->GetName() != "TEXT_SHOW_TUTORIAL")
                    continue;
                if (m_bLessons)
                    return ClickAndPause(question->GetYesButton());
                ++m_iTutorialNos;
                return ClickAndPause(question->GetNoButton());
            }
            if (dialog->GetName() == "DIALOG_STAGESTART")
                return ClickAndPause(dialog->GetComponent("BUTTON_PLAY"));
            if (dialog->GetName() == "DIALOG_STAGEEND" && m_bLeaveAtEnd)
                return ClickAndPause(dialog->GetComponent("BUTTON_TRYAGAIN"));
        }
        return false;
    }

    // A context lesson holds the site until its note is clicked.
    bool ClickNoteAway() {
        if (m_pLevel->GetTutorialVisibleState() != Tutorial::PHASE_SHOWN)
            return false;
        m_Game.ClickMiddle(*m_pLevel->GetTutorial());
        m_iDialogsFrom = m_iFrame + DIALOG_PAUSE;
        return true;
    }

    // One look at the site and at most one action. Once time is up only
    // Vuru's work at her hole is left to finish, with the tools she asks for.
    void PlaySite() {
        ++m_iTicks;
        const int dayState = m_pLevel->GetGameState();
        if (dayState == SceneGame::STATE_TIME_UP || dayState == SceneGame::STATE_WINDING_DOWN) {
            if (!DeliverTools())
                ThrowAwayWhatNobodyTakes();
            return;
        }
        if (!m_pLevel->IsGameRunning() || m_pLevel->GetWorkerToDrag())
            return;
        // Vuru's tools before meals: every find waits for her.
        if (BonkVillain() || TurnHourglass() || DeliverTools() || FeedSomeone() || ThrowAwayWhatNobodyTakes())
            return;
        SendToAHole();
    }

    // Whether the end dialog's way on is clicked (else the day waits there).
    void SetLeaveAtEnd(bool leave) { m_bLeaveAtEnd = leave; }
    // Whether the first day's question on the lessons is answered yes.
    void SetWantsLessons(bool yes) { m_bLessons = yes; }

    int m_iDrags = 0;
    int m_iFeeds = 0;
    int m_iBonkClicks = 0;
    int m_iTutorialNos = 0;
    int m_iPurchases = 0;
    int m_aiDeliveries[2] = {0, 0};
    // Orders given again while they still stood on a figure's list: each
    // one a dropped order the day could not have done without.
    int m_iOrdersGivenTwice = 0;
    std::string m_sOrderGivenTwice;  // what the last of them was given on
    const CardPlayer& Cards() const { return m_Cards; }

private:
    void Click(ClickObject* object) {
        float x = 0;
        float y = 0;
        if (!PointOn(object, x, y))
            return;
        if (AlreadyOrdered(object)) {
            ++m_iOrdersGivenTwice;
            m_sOrderGivenTwice = ZQ2::DynamicCast<Vuru>(object) ? "Vuru" : object->GetName();
        }
        m_Game.Post(ZQ2::MESSAGE_MOUSE_MOVED, new ZQ2::MouseMessageData(x, y, 0, false));
        m_Game.Click(x, y);
    }
    // In the middle of a dialog's button, then the dialog is left to fade.
    bool ClickAndPause(ZQ2::GameNode* button) {
        auto* sprite = ZQ2::DynamicCast<ZQ2::Sprite>(button);
        if (!sprite)
            return false;
        m_Game.ClickMiddle(*sprite);
        m_iDialogsFrom = m_iFrame + DIALOG_PAUSE;
        return true;
    }
    bool Buy(DialogUpgrade* shop) {
        const int offers = static_cast<int>(shop->GetOffers().size());
        if (offers == 0)
            return false;
        ++m_iPurchases;
        return ClickAndPause(shop->GetComponent("UPGRADE_ITEM" + std::to_string(1 + m_iShopChoice % offers)));
    }
    void Drag(DelvorWorker* worker, DelvorHole* hole) {
        float wx = 0;
        float wy = 0;
        float hx = 0;
        float hy = 0;
        if (!PointOn(worker, wx, wy) || !PointOn(hole, hx, hy))
            return;
        m_Game.Post(ZQ2::MESSAGE_MOUSE_MOVED, new ZQ2::MouseMessageData(wx, wy, 0, false));
        m_Game.Post(ZQ2::MESSAGE_MOUSE_LEFT_DOWN, new ZQ2::MouseMessageData(wx, wy, 0, false));
        m_Game.Step(1);
        m_Game.Post(ZQ2::MESSAGE_MOUSE_MOVED, new ZQ2::MouseMessageData(hx, hy, 0, false));
        m_Game.Step(1);
        m_Game.Post(ZQ2::MESSAGE_MOUSE_LEFT_UP, new ZQ2::MouseMessageData(hx, hy, 0, false));
        ++m_iDrags;
    }
    // An item of the type on its table: a tool by its very name, as Vuru
    // takes no other, a meal by its name's beginning.
    DelvorItem* Item(int type) {
        std::string name;
        DelvorItem::GetNameFromType(type, name);
        const bool meal = type == DelvorItem::TYPE_APPLE || type == DelvorItem::TYPE_SANDWICH ||
                          type == DelvorItem::TYPE_CANTEEN;
        std::vector<DelvorItem*> items;
        CollectNodes(m_pLevel, items);
        for (DelvorItem* item : items) {
            const bool named = meal ? item->GetName().rfind(name, 0) == 0 : item->GetName() == name;
            if (named && item->IsVisible() && item->IsOnTable())
                return item;
        }
        return nullptr;
    }
    std::vector<DelvorHole*> Holes() {
        std::vector<DelvorHole*> holes;
        CollectNodes(m_pLevel, holes);
        return holes;
    }
    DelvorWorker* FreeWorker(bool digger) {
        for (const auto& w : m_pLevel->GetWorkers()) {
            const bool isDigger = ZQ2::DynamicCast<DelvorDigger>(w.Get()) != nullptr;
            if (isDigger == digger && w->IsInHomePosition() && !w->HasPersonalNeed() &&
                w->GetState() != DelvorCharacter::STATE_WALKING)
                return w.Get();
        }
        return nullptr;
    }

    // The villain first, once he has done a deed on this trip: every click
    // on him counts towards his bonk.
    bool BonkVillain() {
        Vuvivedod* villain = m_pLevel->GetVillain();
        if (!villain || !villain->CanBonkNow() || villain->GetDeedsThisTrip() == 0)
            return false;
        Click(villain);
        ++m_iBonkClicks;
        return true;
    }

    // An owned hourglass is turned once the day's last third has begun.
    bool TurnHourglass() {
        auto* button = ZQ2::DynamicCast<ZQ2::Button>(m_pLevel->GetChild("BUTTON_HOURGLASS", true));
        DelvorClock* clock = m_pLevel->GetClock();
        if (!button || !clock || !button->IsVisible() || !button->IsEnabled())
            return false;
        if (clock->GetElapsedTime() * 3 < m_pLevel->GetVariables().iTotalSeconds * 1000 * 2)
            return false;
        m_Game.ClickMiddle(*button);
        return true;
    }

    // The item a worker's need asks for: the very meal, water or medicine.
    DelvorItem* ItemFor(const DelvorWorker& worker) {
        switch (worker.GetRequest()) {
        case DelvorWorker::REQUEST_MEDICINE:
            return Item(DelvorItem::TYPE_MEDICINE);
        case DelvorWorker::REQUEST_WATER:
            return Item(DelvorItem::TYPE_CANTEEN);
        default:
            return Item(worker.GetSubRequest() == DelvorWorker::SUB_APPLE ? DelvorItem::TYPE_APPLE
                                                                          : DelvorItem::TYPE_SANDWICH);
        }
    }

    // A worker's need, food, water or medicine, carried by Dovidi; asked
    // again only when the first answer has not come a while later.
    bool FeedSomeone() {
        // With both hands full she could not take the meal from the table.
        Dovidi* dovidi = m_pLevel->GetDovidi();
        if (dovidi->GetNumItems() + dovidi->GetNumItemsInStack() >= DelvorBoss::MAX_ITEMS)
            return false;
        for (const auto& w : m_pLevel->GetWorkers()) {
            if (w->GetRequest() < DelvorWorker::REQUEST_FOOD ||
                (m_Fed.count(w.Get()) && m_Fed[w.Get()] + 120 > m_iTicks))
                continue;
            DelvorItem* food = ItemFor(*w);
            if (!food)
                continue;
            Click(food);
            Click(w.Get());
            m_Fed[w.Get()] = m_iTicks;
            ++m_iFeeds;
            return true;
        }
        return false;
    }

    // The tool an answer to Vuru's request code is.
    static int ToolFor(int code) {
        return code == Vuru::REQUEST_SIFTER  ? DelvorItem::TYPE_SIFTER
               : code == Vuru::REQUEST_BRUSH ? DelvorItem::TYPE_BRUSH
                                             : DelvorItem::TYPE_BOTTLE;
    }
    // Whether Dovidi holds what answers the request, by the game's own rule.
    static bool Holds(Dovidi* dovidi, int code) {
        for (int hand = 0; hand < DelvorBoss::MAX_ITEMS; ++hand) {
            ClickObject* item = dovidi->GetItemInHand(hand);
            if (item && item->MatchesRequest(code, -1))
                return true;
        }
        return false;
    }

    static bool HoldsEverythingFor(Vuru* vuru, Dovidi* dovidi) {
        int first = 0;
        int second = 0;
        vuru->GetVuruRequests(first, second);
        for (int code : {first, second})
            if (code != 0 && !Holds(dovidi, code))
                return false;
        return first != 0 || second != 0;
    }
    static bool OnHerList(Dovidi* dovidi, Vuru* vuru) {
        return OnList(dovidi, vuru) || OnList(dovidi, vuru->GetHole());
    }

    // Whether the click would give again an order that stands on the list
    // of a figure who stands still: a click on Vuru or a worker sends Dovidi
    // to the figure's hole, a click on an item or a hole goes to Dovidi's
    // list or to Vuru's. An order on the list of a figure at work is still
    // being carried out.
    bool AlreadyOrdered(ClickObject* object) const {
        Dovidi* dovidi = m_pLevel->GetDovidi();
        Vuru* vuru = m_pLevel->GetVuru();
        const bool dovidiStands = StandsStill(dovidi);
        const bool vuruStands =
            vuru->GetVuruState() == Vuru::VURU_IDLE && vuru->GetState() != DelvorCharacter::STATE_WALKING;
        if (auto* figure = ZQ2::DynamicCast<DelvorCharacter>(object))
            return dovidiStands && figure->GetCurrentHole() && OnList(dovidi, figure->GetCurrentHole());
        return (dovidiStands && OnList(dovidi, object)) || (vuruStands && OnList(vuru, object));
    }
    static bool OnList(const DelvorCharacter* figure, const ClickObject* entry) {
        for (ClickObject* listed : figure->GetStack())
            if (listed == entry)
                return true;
        return false;
    }
    // Neither walking nor busy with an errand.
    static bool StandsStill(const Dovidi* dovidi) {
        return dovidi->GetBossActivity() == DelvorBoss::ACTIVITY_NONE &&
               dovidi->GetState() != DelvorCharacter::STATE_WALKING;
    }

    // Sends Dovidi with the tools Vuru waits for, fetching only those she
    // does not hold yet; true when she went. An errand she dropped (she
    // stands still a second later, whatever her list still holds) is sent
    // again: an order left on her list may be one she will never carry out.
    bool DeliverTools() {
        Vuru* vuru = m_pLevel->GetVuru();
        Dovidi* dovidi = m_pLevel->GetDovidi();
        if (vuru->GetVuruState() != Vuru::VURU_WAITING_FOR_TOOLS) {
            m_bToolsOnTheWay = false;
            return false;
        }
        m_iToolsWait = StandsStill(dovidi) ? m_iToolsWait + 1 : 0;
        // She holds what Vuru asks for, but Vuru is not on her list.
        if (HoldsEverythingFor(vuru, dovidi) && !OnHerList(dovidi, vuru)) {
            Click(vuru);
            return true;
        }
        if (m_iToolsWait < 8 && (m_bToolsOnTheWay || dovidi->GetNumItemsInStack() > 0))
            return false;
        int first = 0;
        int second = 0;
        const int count = vuru->GetVuruRequests(first, second);
        std::vector<DelvorItem*> fetch;
        for (int code : {first, second}) {
            if (code == 0 || Holds(dovidi, code))
                continue;
            DelvorItem* tool = Item(ToolFor(code));
            if (!tool)
                return false;  // the toolmaker is still at work
            fetch.push_back(tool);
        }
        // Hands full of something else: into the bin with it first.
        if (static_cast<int>(fetch.size()) > DelvorBoss::MAX_ITEMS - dovidi->GetNumItems())
            return ClickBin();
        for (DelvorItem* tool : fetch)
            Click(tool);
        Click(vuru);
        m_bToolsOnTheWay = true;
        m_iToolsWait = 0;
        ++m_aiDeliveries[count == 2 ? 1 : 0];
        return true;
    }

    // What Dovidi brought home, a meal for a worker fed meanwhile say, goes
    // in the bin after a moment: her hands are wanted.
    bool ThrowAwayWhatNobodyTakes() {
        Dovidi* dovidi = m_pLevel->GetDovidi();
        const bool holdsForNobody = dovidi->GetNumItems() > 0 && dovidi->GetStack().empty() &&
                                    dovidi->GetBossActivity() == DelvorBoss::ACTIVITY_NONE && !Wanted(dovidi);
        m_iHeldAtHome = holdsForNobody ? m_iHeldAtHome + 1 : 0;
        if (m_iHeldAtHome < 4)
            return false;
        m_iHeldAtHome = 0;
        return ClickBin();
    }
    bool ClickBin() {
        std::vector<DelvorItem*> items;
        CollectNodes(m_pLevel, items);
        for (DelvorItem* item : items) {
            if (!item->IsBin())
                continue;
            Click(item);
            return true;
        }
        return false;
    }

    // Whether anything in Dovidi's hands answers a need or Vuru's request.
    bool Wanted(Dovidi* dovidi) {
        Vuru* vuru = m_pLevel->GetVuru();
        const bool vuruWaits = vuru->GetVuruState() == Vuru::VURU_WAITING_FOR_TOOLS;
        for (int hand = 0; hand < DelvorBoss::MAX_ITEMS; ++hand) {
            ClickObject* item = dovidi->GetItemInHand(hand);
            if (!item)
                continue;
            for (const auto& w : m_pLevel->GetWorkers())
                if (w->DoesWorkerNeedItem(item))
                    return true;
            int request = 0;
            if (vuruWaits && vuru->DoesVuruNeedItem(item, request))
                return true;
        }
        return false;
    }

    // A digger or a picker for a hole that asks for one; else Vuru to the
    // hole whose find waits for her, or to a new hole.
    bool SendToAHole() {
        DelvorHole* survey = nullptr;
        DelvorHole* waitsForVuru = nullptr;
        for (DelvorHole* hole : Holes()) {
            const int state = hole->GetHoleState();
            if (state == DelvorHole::HOLE_SURVEY && !survey)
                survey = hole;
            if (state != DelvorHole::HOLE_REQUEST)
                continue;
            const int request = hole->GetHoleRequestFromState();
            if (request == DelvorHole::REQUEST_VURU && !waitsForVuru)
                waitsForVuru = hole;
            if (request == DelvorHole::REQUEST_DIGGER || request == DelvorHole::REQUEST_PICKER) {
                DelvorWorker* worker = FreeWorker(request == DelvorHole::REQUEST_DIGGER);
                if (worker && hole->CanAddWorker(worker)) {
                    Drag(worker, hole);
                    return true;
                }
            }
        }
        Vuru* vuru = m_pLevel->GetVuru();
        if (vuru->GetVuruState() != Vuru::VURU_IDLE || vuru->GetHole())
            return false;
        DelvorHole* next = waitsForVuru ? waitsForVuru : survey;
        if (!next)
            return false;
        Click(next);
        return true;
    }

    AppHarness& m_Game;
    SceneGame* m_pLevel;
    int m_iShopChoice;
    CardPlayer m_Cards;
    std::map<DelvorWorker*, int> m_Fed;
    int m_iFrame = 0;
    int m_iDialogsFrom = 0;
    int m_iTicks = 0;
    bool m_bToolsOnTheWay = false;
    int m_iToolsWait = 0;
    int m_iHeldAtHome = 0;
    bool m_bLeaveAtEnd = true;
    bool m_bLessons = false;
};

}  // namespace gametest
