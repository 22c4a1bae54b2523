#pragma once
// One day of the real game played by the random player from its start until
// a while after the whistle, then left to the scripted player, who serves
// what is still asked for until the day reaches its card game. The day ended
// by itself when it got there without any order given twice; with help when
// the scripted player had to give again an order that already stood on a
// figure's list; never when it did not get there within a bound after the
// clock ran out. A day that did not end is told with its seed, the state of
// its site and the random player's last actions.
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "source/game/DelvorClock.h"
#include "source/game/DelvorHole.h"
#include "source/game/DelvorWorker.h"
#include "source/game/Dovidi.h"
#include "source/game/Vuru.h"
#include "source/main/DelvorMain.h"
#include "source/scenes/SceneGame.h"
#include "tests/source/AppHarness.h"
#include "tests/source/DayEntry.h"
#include "tests/source/NodeQueries.h"
#include "tests/source/RandomPlayer.h"
#include "tests/source/ScriptedPlayer.h"

namespace gametest {

class RandomDay {
public:
    enum eEnding { ENDED = 0, ENDED_WITH_HELP = 1, NEVER_ENDED = 2, NOT_STARTED = 3 };

    // The random player goes on after the whistle for a while drawn up to this.
    static constexpr int MAX_AFTER_WHISTLE_MS = 40000;
    // Once the random player stopped, the day reaches its card game within this.
    static constexpr int SERVE_MS = 180000;
    // The frames a day's opening may take; the limit only stops a hang.
    static constexpr int OPEN_FRAMES = 6000;

    RandomDay(AppHarness& game, unsigned seed) : m_Game(game), m_iSeed(seed) {}

    // Day "country-day" from the choice of player (the game just started),
    // entered by a new player who knows the game.
    eEnding Play(int country, int day) {
        m_sDay = std::to_string(country) + "-" + std::to_string(day);
        if (!ReachSelection(m_Game))
            return Finish(NOT_STARTED, "the game never reached the choice of player");
        DelvorMain::m_nCurCountry = country;
        DelvorMain::m_nCurDay = day;
        m_pLevel = EnterDayKnowingTheGame("LEVEL" + std::to_string(country) + "_" + std::to_string(day));
        if (!m_pLevel)
            return Finish(NOT_STARTED, "the day has no scene");
        m_Game.SetDrawing(false);
        m_pHelper = std::make_unique<ScriptedPlayer>(m_Game, m_pLevel, static_cast<int>(m_iSeed));
        if (m_Game.StepUntil([&] {
                m_pHelper->Act();
                return m_pLevel->GetGameState() >= SceneGame::STATE_RUNNING;
            }, OPEN_FRAMES) < 0)
            return Finish(NOT_STARTED, "the day never opened");
        PlayAtRandom();
        if (!Serve())
            return Finish(NEVER_ENDED, "the day never reached its card game");
        return Finish(m_pHelper->m_iOrdersGivenTwice > 0 ? ENDED_WITH_HELP : ENDED, "");
    }

    eEnding Ending() const { return m_eEnding; }
    // The day, its seed and what went wrong, with the site and the last actions.
    const std::string& Report() const { return m_sReport; }
    int OrdersGivenTwice() const { return m_pHelper ? m_pHelper->m_iOrdersGivenTwice : 0; }
    const RandomPlayer* Player() const { return m_pPlayer.get(); }

    static const char* Name(eEnding ending) {
        static const char* const names[] = {"ended by itself", "ended with help", "never ended", "not started"};
        return names[ending];
    }

private:
    // Random actions until the whistle and a drawn while after it.
    void PlayAtRandom() {
        std::mt19937 draw(m_iSeed ^ 0x9e3779b9u);
        const int afterWhistleMs = std::uniform_int_distribution<int>(0, MAX_AFTER_WHISTLE_MS)(draw);
        m_pPlayer = std::make_unique<RandomPlayer>(m_Game, m_pLevel, m_iSeed);
        // Time runs longer than the day's only by the hourglasses turned.
        const int dayFrames = m_pLevel->GetVariables().iTotalSeconds * 1000 / AppHarness::FRAME_MS * 3;
        int afterWhistle = 0;
        for (int frame = 0; frame < dayFrames; ++frame) {
            m_Game.Step(1);
            const int state = m_pLevel->GetGameState();
            if (state >= SceneGame::STATE_MINIGAME)
                return;
            if (state >= SceneGame::STATE_TIME_UP)
                afterWhistle += AppHarness::FRAME_MS;
            if (afterWhistle >= afterWhistleMs && !m_pPlayer->IsDragging())
                return;
            m_pPlayer->Act();
        }
    }

    // The scripted player serves until the card game.
    bool Serve() {
        return m_Game.StepUntil([&] {
            const int given = m_pHelper->m_iOrdersGivenTwice;
            m_pHelper->Act();
            if (given == 0 && m_pHelper->m_iOrdersGivenTwice > 0)
                m_sHelped = "given again on " + m_pHelper->m_sOrderGivenTwice + " where " + Site();
            return m_pLevel->GetGameState() >= SceneGame::STATE_MINIGAME;
        }, SERVE_MS / AppHarness::FRAME_MS) >= 0;
    }

    eEnding Finish(eEnding ending, const std::string& why) {
        m_eEnding = ending;
        if (ending == ENDED)
            return ending;
        m_sReport = "day " + m_sDay + ", seed " + std::to_string(m_iSeed) + ": " + Name(ending);
        if (!why.empty())
            m_sReport += " (" + why + ")";
        if (ending == ENDED_WITH_HELP)
            m_sReport += ", " + std::to_string(OrdersGivenTwice()) + " orders given twice, the first " + m_sHelped;
        if (m_pLevel && ending != NOT_STARTED)
            m_sReport += "\n" + Site();
        if (m_pPlayer)
            m_sReport += "\nlast actions:\n" + m_pPlayer->LastActions(40);
        return ending;
    }

    // Where the day stands: its state and clock, the two leading figures,
    // the holes and the workers.
    std::string Site() const {
        SceneGame* level = m_pLevel;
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
                HoleName(vuru->GetHole()) + " with " + std::to_string(vuru->GetStack().size()) + " on her list";
        Dovidi* dovidi = level->GetDovidi();
        text += "; Dovidi activity " + std::to_string(dovidi->GetBossActivity()) + " walk " +
                std::to_string(dovidi->GetState()) + " holds";
        for (int hand = 0; hand < DelvorBoss::MAX_ITEMS; ++hand)
            if (ClickObject* item = dovidi->GetItemInHand(hand))
                text += " " + item->GetName();
        text += ", her list";
        for (ClickObject* entry : dovidi->GetStack())
            text += " " + entry->GetName();
        std::vector<DelvorHole*> holes;
        CollectNodes(level, holes);
        text += "; holes";
        for (DelvorHole* hole : holes)
            text += " " + hole->GetName() + "[" + std::to_string(hole->GetHoleState()) + "]";
        text += "; workers";
        for (const auto& worker : level->GetWorkers())
            text += " (activity " + std::to_string(worker->GetActivity()) + " walk " +
                    std::to_string(worker->GetState()) + " at " + HoleName(worker->GetCurrentHole()) +
                    (worker->IsInHomePosition() ? " waiting" : "") + ")";
        return text;
    }
    static std::string HoleName(ClickObject* hole) { return hole ? hole->GetName() : std::string("-"); }

    AppHarness& m_Game;
    unsigned m_iSeed;
    std::string m_sDay;
    SceneGame* m_pLevel = nullptr;
    std::unique_ptr<ScriptedPlayer> m_pHelper;
    std::unique_ptr<RandomPlayer> m_pPlayer;
    eEnding m_eEnding = NOT_STARTED;
    std::string m_sReport;
    std::string m_sHelped;
};

}  // namespace gametest
