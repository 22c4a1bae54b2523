#pragma once
// A player who clicks quickly and not always sensibly: one action every 0.1
// to 1.5 s of game time, each drawn from a seed, through the game's own mouse
// input at the points where the site shows its objects: a hole, an item on a
// table, the bin, Vuru, Dovidi, a worker, a waiting worker dragged to a hole,
// the villain, the hourglass. It goes on after the whistle as before. Every
// action is logged with the time, the day's state and its clock, so that a
// day that stood still can be played again and read.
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
#include "tests/source/NodeQueries.h"

namespace gametest {

class RandomPlayer {
public:
    static constexpr int MIN_PAUSE_MS = 100;
    static constexpr int MAX_PAUSE_MS = 1500;

    RandomPlayer(AppHarness& game, SceneGame* level, unsigned seed) : m_Game(game), m_pLevel(level), m_Draw(seed) {
        m_iNextMs = Pause();
    }

    // Called once a frame, after it was stepped: the next step of a drag,
    // or an action when its moment came.
    void Act() {
        m_iNowMs += AppHarness::FRAME_MS;
        if (GoOnDragging())
            return;
        if (m_iNowMs < m_iNextMs)
            return;
        m_iNextMs = m_iNowMs + Pause();
        ActOnce();
    }
    // Whether a drag is half done: the button is still down.
    bool IsDragging() const { return m_iDragStep > 0; }

    // "#n t=...ms st=... clk=...: what @x,y", one line an action, the time
    // counted from the day's opening.
    const std::vector<std::string>& Log() const { return m_Log; }
    std::string LastActions(size_t count) const {
        std::string text;
        for (size_t i = m_Log.size() > count ? m_Log.size() - count : 0; i < m_Log.size(); ++i)
            text += m_Log[i] + "\n";
        return text;
    }

private:
    enum eAction { HOLE, ITEM, BIN, VURU, DOVIDI, WORKER, DRAG, VILLAIN, HOURGLASS, ACTION_COUNT };

    int Pause() { return std::uniform_int_distribution<int>(MIN_PAUSE_MS, MAX_PAUSE_MS)(m_Draw); }
    int Pick(size_t count) { return std::uniform_int_distribution<int>(0, static_cast<int>(count) - 1)(m_Draw); }
    template <class T>
    T* PickOf(const std::vector<T*>& from) {
        return from.empty() ? nullptr : from[static_cast<size_t>(Pick(from.size()))];
    }

    // One kind of action drawn among those the site offers now.
    void ActOnce() {
        for (int tries = 0; tries < ACTION_COUNT * 2; ++tries)
            if (Try(static_cast<eAction>(Pick(ACTION_COUNT))))
                return;
    }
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
        case VILLAIN: {
            Vuvivedod* villain = m_pLevel->GetVillain();
            return villain && villain->IsVisible() && ClickOn(villain, "villain");
        }
        case HOURGLASS: {
            auto* button = ZQ2::DynamicCast<ZQ2::Button>(m_pLevel->GetChild("BUTTON_HOURGLASS", true));
            return button && button->IsVisible() && button->IsEnabled() && ClickOn(button, "hourglass");
        }
        default:
            return false;
        }
    }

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
    std::vector<DelvorWorker*> Workers(bool waitingOnly) {
        std::vector<DelvorWorker*> found;
        for (const auto& worker : m_pLevel->GetWorkers())
            if (worker->IsVisible() && (!waitingOnly || worker->IsInHomePosition()))
                found.push_back(worker.Get());
        return found;
    }
    std::string Name(DelvorWorker* worker) const {
        const auto& workers = m_pLevel->GetWorkers();
        int index = 0;
        while (index < workers.size() && workers[index].Get() != worker)
            ++index;
        const bool digger = ZQ2::DynamicCast<DelvorDigger>(worker) != nullptr;
        return (digger ? "digger#" : "picker#") + std::to_string(index);
    }
    static std::string Name(DelvorHole* hole) {
        return hole->GetName() + "[" + std::to_string(hole->GetHoleState()) + "]";
    }

    bool ClickOn(ZQ2::Sprite* sprite, const std::string& what) {
        float x = 0;
        float y = 0;
        if (!sprite || !PointOn(sprite, x, y))
            return false;
        char point[32];
        std::snprintf(point, sizeof point, " @%.0f,%.0f", x, y);
        Record("click " + what + point);
        m_Game.Post(ZQ2::MESSAGE_MOUSE_MOVED, new ZQ2::MouseMessageData(x, y, 0, false));
        m_Game.Click(x, y);
        return true;
    }

    // A waiting worker pressed on; the pointer goes to a hole in the next
    // frame and is let go there in the one after.
    bool StartDrag() {
        DelvorWorker* worker = PickOf(Workers(true));
        DelvorHole* hole = PickOf(Shown<DelvorHole>());
        float wx = 0;
        float wy = 0;
        if (!worker || !hole || !PointOn(worker, wx, wy) || !PointOn(hole, m_fDropX, m_fDropY))
            return false;
        char points[64];
        std::snprintf(points, sizeof points, " (%.0f,%.0f -> %.0f,%.0f)", wx, wy, m_fDropX, m_fDropY);
        Record("drag " + Name(worker) + " -> " + Name(hole) + points);
        m_Game.Post(ZQ2::MESSAGE_MOUSE_MOVED, new ZQ2::MouseMessageData(wx, wy, 0, false));
        m_Game.Post(ZQ2::MESSAGE_MOUSE_LEFT_DOWN, new ZQ2::MouseMessageData(wx, wy, 0, false));
        m_iDragStep = 1;
        return true;
    }
    bool GoOnDragging() {
        if (m_iDragStep == 0)
            return false;
        const int type = m_iDragStep == 1 ? ZQ2::MESSAGE_MOUSE_MOVED : ZQ2::MESSAGE_MOUSE_LEFT_UP;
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
};

}  // namespace gametest
