#pragma once
// One day of the real game played by the random player from its start until
// a while after the whistle, then left to the scripted player, who serves
// what is still asked for until the day reaches its card game. The day ended
// by itself when it got there without any order given twice; with help when
// the scripted player had to give again an order that already stood on a
// figure's list; never when it did not get there within a bound after the
// clock ran out. The site's books are checked after every frame, each click
// of the random player is judged, and the clock must run out in time: once
// it runs, within the day's length and the hourglasses the player owns, the
// time the day stands paused or a note holds it aside. The lessons hold it
// as long as they go on, which the books watch; a hold longer than the
// lesson reader's pace allows is a hang. A day with anything of that is
// told with its seed, the state of its site and the random player's last
// actions.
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
#include "source/scenes/DVUpgradeHandler.h"
#include "source/scenes/DelvorUpgrade.h"
#include "source/scenes/SceneGame.h"
#include "tests/source/AppHarness.h"
#include "tests/source/DayEntry.h"
#include "tests/source/LessonReader.h"
#include "tests/source/NodeQueries.h"
#include "tests/source/RandomPlayer.h"
#include "tests/source/ScriptedPlayer.h"
#include "tests/source/SiteBooks.h"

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
    // An hourglass's flight to the clock, which stands still meanwhile.
    static constexpr int HOURGLASS_FLIGHT_MS = 5000;
    // The frames between the clock's end and the whistle.
    static constexpr int WHISTLE_MS = 1000;

    RandomDay(AppHarness& game, unsigned seed) : m_Game(game), m_iSeed(seed) {}

    // Day "country-day" from the choice of player (the game just started),
    // entered by a new player who knows the game, or on the first day by
    // one who has never played and takes the lessons.
    eEnding Play(int country, int day, bool lessons = false) {
        m_bLessons = lessons && country == 1 && day == 1;
        m_sDay = std::to_string(country) + "-" + std::to_string(day) + (m_bLessons ? " with the lessons" : "");
        if (!ReachSelection(m_Game))
            return Finish(NOT_STARTED, "the game never reached the choice of player");
        DelvorMain::m_nCurCountry = country;
        DelvorMain::m_nCurDay = day;
        const std::string scene = "LEVEL" + std::to_string(country) + "_" + std::to_string(day);
        m_pLevel = m_bLessons ? EnterDayAsNewPlayer(scene) : EnterDayKnowingTheGame(scene);
        if (!m_pLevel)
            return Finish(NOT_STARTED, "the day has no scene");
        m_Game.SetDrawing(false);
        m_pHelper = std::make_unique<ScriptedPlayer>(m_Game, m_pLevel, static_cast<int>(m_iSeed));
        m_pHelper->SetWantsLessons(m_bLessons);
        if (m_Game.StepUntil([&] {
                m_pHelper->Act();
                return m_pLevel->GetGameState() >= SceneGame::STATE_RUNNING;
            }, OPEN_FRAMES) < 0)
            return Finish(NOT_STARTED, "the day never opened");
        m_pBooks = std::make_unique<SiteBooks>(m_Game, m_pLevel);
        PlayAtRandom();
        if (!Serve())
            return Finish(NEVER_ENDED, "the day never reached its card game");
        return Finish(m_pHelper->m_iOrdersGivenTwice > 0 ? ENDED_WITH_HELP : ENDED, "");
    }

    // Frames in which a rule of the site's books was broken.
    int BooksBroken() const { return m_pBooks ? m_pBooks->BrokenFrames() : 0; }
    int SilentOrders() const { return m_pPlayer ? m_pPlayer->SilentOrders() : 0; }
    // The whistle did not come in time: the clock ran longer than the day
    // and the hourglasses, or never ran because it was held past a hang.
    bool ClockNeverRanOut() const { return !m_sClockStuck.empty(); }
    // Ended by itself, with the books kept, every order heard and the clock run out.
    bool Clean() const {
        return m_eEnding == ENDED && BooksBroken() == 0 && SilentOrders() == 0 && !ClockNeverRanOut();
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
        LessonReader reader(*m_pPlayer, m_pLevel, m_iSeed);
        const int runMs = ClockRunMs();
        int ranMs = 0;
        int heldMs = 0;
        int afterWhistle = 0;
        for (;;) {
            Step();
            const int state = m_pLevel->GetGameState();
            if (state == SceneGame::STATE_RUNNING)
                (ClockHeld() ? heldMs : ranMs) += AppHarness::FRAME_MS;
            if (ranMs > runMs) {
                m_sClockStuck = "it ran " + std::to_string(ranMs) + " ms, past its " + std::to_string(runMs) + " ms";
                return;
            }
            if (heldMs > LessonReader::LONGEST_LESSONS_MS) {
                m_sClockStuck = "it was held " + std::to_string(heldMs) + " ms, past the lessons' longest " +
                                std::to_string(LessonReader::LONGEST_LESSONS_MS) + " ms";
                return;
            }
            if (state >= SceneGame::STATE_MINIGAME)
                return;
            if (state >= SceneGame::STATE_TIME_UP)
                afterWhistle += AppHarness::FRAME_MS;
            if (afterWhistle >= afterWhistleMs && !m_pPlayer->IsDragging() && !m_pPlayer->IsJudging())
                return;
            if (m_bLessons)
                reader.Act();
            else
                m_pPlayer->Act();
        }
    }

    // The longest the clock may run: the day's length and the hourglasses
    // the player owns, each with its flight to the clock.
    int ClockRunMs() const {
        const DVUpgradeHandler* upgrades = DVUpgradeHandler::g_Instance;
        const int hourglassMs = upgrades ? upgrades->GetCurrentUpgradeValue(DelvorUpgrade::TYPE_HOURGLASS) : 0;
        const int hourglasses = upgrades ? upgrades->GetNumHourGlasses() : 0;
        return m_pLevel->GetVariables().iTotalSeconds * 1000 + hourglassMs + hourglasses * HOURGLASS_FLIGHT_MS +
               WHISTLE_MS;
    }
    // The day stands paused, or a note holds the clock (the lessons hold it
    // all through, and each later note while it is up).
    bool ClockHeld() const { return m_pLevel->IsGamePaused() || m_pLevel->IsTutorialActive(); }

    // The scripted player serves until the card game.
    bool Serve() {
        return m_Game.StepUntil([&] {
            m_pBooks->Check();
            const int given = m_pHelper->m_iOrdersGivenTwice;
            m_pHelper->Act();
            if (given == 0 && m_pHelper->m_iOrdersGivenTwice > 0)
                m_sHelped = "given again on " + m_pHelper->m_sOrderGivenTwice + " where " + Site();
            return m_pLevel->GetGameState() >= SceneGame::STATE_MINIGAME;
        }, SERVE_MS / AppHarness::FRAME_MS) >= 0;
    }

    void Step() {
        m_Game.Step(1);
        m_pBooks->Check();
    }

    eEnding Finish(eEnding ending, const std::string& why) {
        m_eEnding = ending;
        if (Clean())
            return ending;
        m_sReport = "day " + m_sDay + ", seed " + std::to_string(m_iSeed) + ": " + Name(ending);
        if (!why.empty())
            m_sReport += " (" + why + ")";
        if (ending == ENDED_WITH_HELP)
            m_sReport += ", " + std::to_string(OrdersGivenTwice()) + " orders given twice, the first " + m_sHelped;
        if (ClockNeverRanOut())
            m_sReport += ", the clock never ran out (" + m_sClockStuck + ")";
        if (m_pLevel && ending != NOT_STARTED)
            m_sReport += "\n" + Site();
        if (BooksBroken() > 0)
            m_sReport += "\nthe books broke in " + std::to_string(BooksBroken()) + " frames, first at " +
                         m_pBooks->FirstBreak();
        if (SilentOrders() > 0)
            m_sReport += "\n" + std::to_string(SilentOrders()) + " silent orders, the first " +
                         m_pPlayer->FirstSilentOrder();
        if (m_pPlayer)
            m_sReport += "\nlast actions:\n" + m_pPlayer->LastActions(40);
        return ending;
    }

    std::string Site() const { return SiteBooks::Describe(m_pLevel); }

    AppHarness& m_Game;
    unsigned m_iSeed;
    std::string m_sDay;
    SceneGame* m_pLevel = nullptr;
    std::unique_ptr<ScriptedPlayer> m_pHelper;
    std::unique_ptr<RandomPlayer> m_pPlayer;
    std::unique_ptr<SiteBooks> m_pBooks;
    bool m_bLessons = false;
    std::string m_sClockStuck;  // how the clock failed to run out, empty while it did not
    eEnding m_eEnding = NOT_STARTED;
    std::string m_sReport;
    std::string m_sHelped;
};

}  // namespace gametest
