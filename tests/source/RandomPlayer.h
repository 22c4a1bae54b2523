#pragma once
// A player who clicks quickly and not always sensibly: one action every 0.1
// to 1.5 s of game time, each drawn from a seed, through the game's own mouse
// input at the points where the site shows its objects: a hole, an item on a
// table, the bin, Vuru, Dovidi, a worker, a waiting worker dragged to a hole
// or chosen (pressed beside him, let go on him), the villain, the hourglass. It goes on after the whistle as before. Every
// action is logged with the time, the day's state and its clock, so that a
// day that stood still can be played again and read. Each click is judged
// once the frame that took it has run (ClickJudge.h): an order neither
// carried out nor refused aloud is counted as a silent order.
#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "engine/framework/MouseMessageData.h"
#include "engine/sprite/Button.h"
#include "source/game/DelvorClock.h"
#include "source/game/DelvorDigger.h"
#include "source/game/DelvorHole.h"
#include "source/game/DelvorItem.h"
#include "source/game/DelvorWorker.h"
#include "source/game/Dovidi.h"
#include "source/game/Vuru.h"
#include "source/game/Vuvivedod.h"
#include "source/scenes/SceneGame.h"
#include "tests/source/AppHarness.h"
#include "tests/source/ClickJudge.h"
#include "tests/source/NodeQueries.h"
#include "tests/source/SiteBooks.h"

namespace gametest {

class RandomPlayer {
public:
    static constexpr int MIN_PAUSE_MS = 100;
    static constexpr int MAX_PAUSE_MS = 1500;

    RandomPlayer(AppHarness& game, SceneGame* level, unsigned seed)
        : m_Game(game), m_pLevel(level), m_Draw(seed), m_Judge(game, level) {
        m_iNextMs = Pause();
    }

    // Called once a frame, after it was stepped: the last click judged,
    // then the next step of a drag, or an action when its moment came.
    void Act() {
        if (!BeginFrame())
            ActWhenDue();
    }
    // The frame's start: the time moves on and the last click is judged;
    // true when the frame goes to a drag under way.
    bool BeginFrame() {
        m_iNowMs += AppHarness::FRAME_MS;
        JudgeLastClick();
        return GoOnDragging();
    }
    void ActWhenDue() {
        if (m_iNowMs < m_iNextMs)
            return;
        m_iNextMs = m_iNowMs + Pause();
        ActOnce();
    }
    // One kind of action drawn among those the site offers now.
    void ActOnce() {
        for (int tries = 0; tries < ACTION_COUNT * 2; ++tries)
            if (Try(static_cast<eAction>(Pick(ACTION_COUNT))))
                return;
    }
    int NowMs() const { return m_iNowMs; }
    // The next action of its own waits a drawn pause from now.
    void Defer() { m_iNextMs = m_iNowMs + Pause(); }

    // A click where the sprite shows, judged unless told otherwise.
    bool ClickOn(ZQ2::Sprite* sprite, const std::string& what, bool judged = true) {
        float x = 0;
        float y = 0;
        if (!sprite || !PointOn(sprite, x, y))
            return false;
        char point[32];
        std::snprintf(point, sizeof point, " @%.0f,%.0f", x, y);
        Record("click " + what + point);
        m_Game.Post(ZQ2::MESSAGE_MOUSE_MOVED, new ZQ2::MouseMessageData(x, y, 0, false));
        if (judged)
            m_Judge.Before(x, y);
        m_Game.Click(x, y);
        return true;
    }
    // A worker pressed on; the pointer goes to the target in the next frame
    // and is let go there in the one after.
    bool DragTo(DelvorWorker* worker, ZQ2::Sprite* target, const std::string& what) {
        float wx = 0;
        float wy = 0;
        if (!worker || !target || !PointOn(worker, wx, wy) || !PointOn(target, m_fDropX, m_fDropY))
            return false;
        char points[64];
        std::snprintf(points, sizeof points, " (%.0f,%.0f -> %.0f,%.0f)", wx, wy, m_fDropX, m_fDropY);
        Record("drag " + Name(worker) + " -> " + what + points);
        m_Game.Post(ZQ2::MESSAGE_MOUSE_MOVED, new ZQ2::MouseMessageData(wx, wy, 0, false));
        m_Game.Post(ZQ2::MESSAGE_MOUSE_LEFT_DOWN, new ZQ2::MouseMessageData(wx, wy, 0, false));
        m_iDragStep = 1;
        return true;
    }
    std::string Name(DelvorWorker* worker) const { return SiteBooks::WorkerName(m_pLevel, worker); }
    static std::string Name(DelvorHole* hole) {
        return hole->GetName() + "[" + std::to_string(hole->GetHoleState()) + "]";
    }
    int Pick(size_t count) { return std::uniform_int_distribution<int>(0, static_cast<int>(count) - 1)(m_Draw); }
    template <class T>
    T* PickOf(const std::vector<T*>& from) {
        return from.empty() ? nullptr : from[static_cast<size_t>(Pick(from.size()))];
    }
    // Whether a drag is half done: the button is still down.
    bool IsDragging() const { return m_iDragStep > 0; }
    // A click of the last frame still to be judged.
    bool IsJudging() const { return m_Judge.IsPending(); }

    // The orders given by a click that was neither carried out nor refused
    // aloud, and the first of them with the actions that led to it.
    int SilentOrders() const { return m_iSilentOrders; }
    const std::string& FirstSilentOrder() const { return m_sFirstSilent; }

    // "#n t=...ms st=... clk=...: what @x,y", one line an action, the time
    // counted from the day's opening.
    const std::vector<std::string>& Log() const { return m_Log; }
    std::string LastActions(size_t count) const {
        std::string text;
        for (size_t i = m_Log.size() > count ? m_Log.size() - count : 0; i < m_Log.size(); ++i)
            text += m_Log[i] + "\n";
        return text;
    }

    // The shown nodes of a kind.
    template <class T>
    std::vector<T*> Shown() {
        std::vector<T*> all;
        CollectNodes(m_pLevel, all);
        std::vector<T*> shown;
        for (T* node : all)
            if (node->IsVisible())
                shown.push_back(node);
        return shown;
    }
    // The shown workers, or only those waiting in the waiting row.
    std::vector<DelvorWorker*> Workers(bool waitingOnly) {
        std::vector<DelvorWorker*> found;
        for (const auto& worker : m_pLevel->GetWorkers())
            if (worker->IsVisible() && (!waitingOnly || worker->IsInHomePosition()))
                found.push_back(worker.Get());
        return found;
    }

private:
    enum eAction { HOLE, ITEM, BIN, VURU, DOVIDI, WORKER, DRAG, CHOOSE, VILLAIN, HOURGLASS, ACTION_COUNT };

    int Pause() { return std::uniform_int_distribution<int>(MIN_PAUSE_MS, MAX_PAUSE_MS)(m_Draw); }
    bool Try(eAction action) {
        switch (action) {
        case HOLE: {
            DelvorHole* hole = PickOf(Shown<DelvorHole>());
            return hole && ClickOn(hole, "hole " + Name(hole));
        }
        case ITEM: {
            std::vector<DelvorItem*> onTables;
            for (DelvorItem* item : Shown<DelvorItem>())
                if (!item->IsBin() && item->IsOnTable())
                    onTables.push_back(item);
            DelvorItem* item = PickOf(onTables);
            return item && ClickOn(item, "item " + item->GetName());
        }
        case BIN:
            for (DelvorItem* item : Shown<DelvorItem>())
                if (item->IsBin())
                    return ClickOn(item, "bin");
            return false;
        case VURU:
            return ClickOn(m_pLevel->GetVuru(), "Vuru");
        case DOVIDI:
            return ClickOn(m_pLevel->GetDovidi(), "Dovidi");
        case WORKER: {
            DelvorWorker* worker = PickOf(Workers(false));
            return worker && ClickOn(worker, "worker " + Name(worker));
        }
        case DRAG:
            return StartDrag();
        case CHOOSE:
            return Choose(PickOf(Workers(true)));
        case VILLAIN: {
            Vuvivedod* villain = m_pLevel->GetVillain();
            return villain && villain->IsVisible() && ClickOn(villain, "villain");
        }
        case HOURGLASS: {
            auto* button = ZQ2::DynamicCast<ZQ2::Button>(m_pLevel->GetChild("BUTTON_HOURGLASS", true));
            if (!button || !button->IsVisible() || !button->IsEnabled())
                return false;
            m_Judge.BeforeHourglass();
            return ClickOn(button, "hourglass", false);
        }
        default:
            return false;
        }
    }

    void JudgeLastClick() {
        if (!m_Judge.IsPending() || m_Judge.After() != ClickJudge::SILENT)
            return;
        ++m_iSilentOrders;
        m_Log.back() += " -> a silent order";
        if (m_sFirstSilent.empty())
            m_sFirstSilent = "silent order: " + m_Log.back() + "\nsite: " + SiteBooks::Describe(m_pLevel) +
                             "\nlast actions:\n" + LastActions(20);
    }

    // A waiting worker chosen rather than picked up: the button pressed on
    // bare ground beside him and let go on him.
    bool Choose(DelvorWorker* worker) {
        float x = 0;
        float y = 0;
        float bx = 0;
        float by = 0;
        if (!worker || !PointOn(worker, x, y) || !BareGroundNear<ClickObject>(m_pLevel, x, y, bx, by))
            return false;
        char points[64];
        std::snprintf(points, sizeof points, " (%.0f,%.0f -> %.0f,%.0f)", bx, by, x, y);
        Record("choose " + Name(worker) + points);
        m_Game.Post(ZQ2::MESSAGE_MOUSE_MOVED, new ZQ2::MouseMessageData(bx, by, 0, false));
        m_Game.Post(ZQ2::MESSAGE_MOUSE_LEFT_DOWN, new ZQ2::MouseMessageData(bx, by, 0, false));
        m_Game.Post(ZQ2::MESSAGE_MOUSE_MOVED, new ZQ2::MouseMessageData(x, y, 0, false));
        m_Judge.BeforeChoice(worker, x, y);
        m_Game.Post(ZQ2::MESSAGE_MOUSE_LEFT_UP, new ZQ2::MouseMessageData(x, y, 0, false));
        return true;
    }
    // A waiting worker dragged to a hole.
    bool StartDrag() {
        DelvorHole* hole = PickOf(Shown<DelvorHole>());
        return hole && DragTo(PickOf(Workers(true)), hole, Name(hole));
    }
    bool GoOnDragging() {
        if (m_iDragStep == 0)
            return false;
        const int type = m_iDragStep == 1 ? ZQ2::MESSAGE_MOUSE_MOVED : ZQ2::MESSAGE_MOUSE_LEFT_UP;
        if (type == ZQ2::MESSAGE_MOUSE_LEFT_UP)
            m_Judge.BeforeDrop(m_fDropX, m_fDropY);
        m_Game.Post(type, new ZQ2::MouseMessageData(m_fDropX, m_fDropY, 0, false));
        m_iDragStep = m_iDragStep == 1 ? 2 : 0;
        return true;
    }

    void Record(const std::string& what) {
        DelvorClock* clock = m_pLevel->GetClock();
        char line[320];
        std::snprintf(line, sizeof line, "#%zu t=%dms st=%d clk=%d: %s", m_Log.size() + 1, m_iNowMs,
                      m_pLevel->GetGameState(), clock ? clock->GetElapsedTime() : -1, what.c_str());
        m_Log.push_back(line);
    }

    AppHarness& m_Game;
    SceneGame* m_pLevel;
    std::mt19937 m_Draw;
    int m_iNowMs = 0;
    int m_iNextMs = 0;
    int m_iDragStep = 0;
    float m_fDropX = 0;
    float m_fDropY = 0;
    std::vector<std::string> m_Log;
    ClickJudge m_Judge;
    int m_iSilentOrders = 0;
    std::string m_sFirstSilent;
};

}  // namespace gametest
