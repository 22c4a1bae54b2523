#pragma once
// The random player on the first day with the lessons: each note on the
// screen is read for a drawn 1 to 25 s, then answered as it asks (one time
// in two), clicked away or left for something else on the site; answered,
// the hole it names is clicked, or a figure standing there, or the worker
// it asks for dragged onto the hole or onto a figure at it. A note still up
// after that is read again, and from its fourth reading on it is answered
// each time, so that the reader's slowness has a bound. While no note is up
// the player goes on as everywhere, at random.
#include <map>
#include <random>
#include <string>
#include <vector>

#include "source/game/DelvorHole.h"
#include "source/game/DelvorItem.h"
#include "source/game/DelvorWorker.h"
#include "source/game/Vuru.h"
#include "source/scenes/SceneGame.h"
#include "source/scenes/Tutorial.h"
#include "tests/source/RandomPlayer.h"
#include "tests/source/SiteSetup.h"

namespace gametest {

class LessonReader {
public:
    static constexpr int MIN_READ_MS = 1000;
    static constexpr int MAX_READ_MS = 25000;
    // The reading of a note from which it is always answered.
    static constexpr int MAX_TRIES = 4;
    // The notes of a day: each step of the lessons, and each note of a later
    // moment, which come once.
    static constexpr int NOTES = Tutorial::LAST_STEP_OF_INTRO + 1 + Tutorial::COUNT - Tutorial::INTRO_COUNT;
    // What a note may send a figure to do before the next one comes: a walk
    // across the site and the work at its end.
    static constexpr int ERRAND_MS = 30000;
    // The longest the lessons may hold the clock at this reader's pace: every
    // note read as long as may be, as often as it may be before answered,
    // and its errand after. Beyond it the lessons hang.
    static constexpr int LONGEST_LESSONS_MS = NOTES * (MAX_TRIES * MAX_READ_MS + ERRAND_MS);

    LessonReader(RandomPlayer& player, SceneGame* level, unsigned seed)
        : m_Player(player), m_pLevel(level), m_Draw(seed ^ 0x5bd1e995u) {}

    // Once a frame, in place of the random player's own.
    void Act() {
        if (m_Player.BeginFrame() || Reading())
            return;
        m_Player.ActWhenDue();
    }

private:
    // Whether the frame went to a note on the screen: read, or answered.
    bool Reading() {
        Tutorial* lesson = m_pLevel->GetTutorial();
        if (!lesson || lesson->GetPhase() != Tutorial::PHASE_SHOWN) {
            m_iNote = -1;
            return false;
        }
        const int note = lesson->GetCurTutorial() * 100 + lesson->GetStepState();
        if (note != m_iNote) {
            m_iNote = note;
            m_iReadUntil = m_Player.NowMs() + Draw(MIN_READ_MS, MAX_READ_MS);
        }
        if (m_Player.NowMs() < m_iReadUntil)
            return true;
        m_iReadUntil = m_Player.NowMs() + Draw(MIN_READ_MS, MAX_READ_MS);
        m_Player.Defer();
        // Mostly what the note asks, else the note clicked away or the site;
        // read often enough, only what it asks.
        switch (++m_Tries[note] >= MAX_TRIES ? 2 : Draw(0, 3)) {
        case 0: m_Player.ClickOn(lesson, "note " + std::to_string(lesson->GetCurTutorial())); break;
        case 1: m_Player.ActOnce(); break;
        default: Answer(lesson); break;
        }
        return true;
    }

    // What the note asks, or near it: the hole it names or a figure there.
    void Answer(Tutorial* lesson) {
        switch (lesson->GetStepState()) {
        case 4: DragFreeWorkerTo(m_pLevel->GetHole(3, false)); break;
        case 5: ClickAt(HoleWhere([](DelvorHole* h) { return h->GetHoleState() == DelvorHole::HOLE_SURVEY; })); break;
        case 6: DragFreeWorkerTo(m_pLevel->GetHole(4, false)); break;
        case 7: ClickItem("ITEM_APPLE"); break;
        case 8: ClickAt(HoleWhere([](DelvorHole* h) { return HoleAsksFor(h, DelvorWorker::REQUEST_FOOD); })); break;
        case 10: ClickAt(HoleWhere([](DelvorHole* h) { return h->IsCurrentHoleLayerAnArtifact(); })); break;
        case 11: ClickItem(Draw(0, 1) ? "ITEM_SIFTER" : "ITEM_BRUSH"); break;
        case 12: {
            std::string carried;
            m_pLevel->TutorialGetItemChosen(carried);
            ClickItem(carried == "ITEM_SIFTER" ? "ITEM_BRUSH" : "ITEM_SIFTER");
            break;
        }
        case 13: ClickAt(m_pLevel->GetVuru()->GetHole()); break;
        case 16: DragFreeWorkerTo(HoleWhere([](DelvorHole* h) { return h->GetNumWorkers() == 1; })); break;
        default: m_Player.ClickOn(lesson, "note " + std::to_string(lesson->GetCurTutorial())); break;
        }
    }

    // The hole, or one of the figures standing there.
    void ClickAt(DelvorHole* hole) {
        if (!hole)
            return;
        std::vector<DelvorCharacter*> there = FiguresAt(hole);
        if (there.empty() || Draw(0, 1) == 0) {
            m_Player.ClickOn(hole, "hole " + RandomPlayer::Name(hole));
            return;
        }
        DelvorCharacter* figure = m_Player.PickOf(there);
        m_Player.ClickOn(figure, figure->GetName() + " at " + hole->GetName());
    }
    // A waiting worker dropped on the hole, or on a figure standing there.
    void DragFreeWorkerTo(DelvorHole* hole) {
        DelvorWorker* worker = m_Player.PickOf(m_Player.Workers(true));
        if (!hole || !worker)
            return;
        std::vector<DelvorCharacter*> there = FiguresAt(hole);
        if (there.empty() || Draw(0, 1) == 0) {
            m_Player.DragTo(worker, hole, RandomPlayer::Name(hole));
            return;
        }
        DelvorCharacter* figure = m_Player.PickOf(there);
        m_Player.DragTo(worker, figure, figure->GetName() + " at " + hole->GetName());
    }
    void ClickItem(const std::string& name) {
        for (DelvorItem* item : m_Player.Shown<DelvorItem>())
            if (item->GetName().rfind(name, 0) == 0 && item->IsOnTable()) {
                m_Player.ClickOn(item, "item " + item->GetName());
                return;
            }
    }

    std::vector<DelvorCharacter*> FiguresAt(DelvorHole* hole) const {
        std::vector<DelvorCharacter*> there;
        Vuru* vuru = m_pLevel->GetVuru();
        if (vuru->GetCurrentHole() == hole && vuru->GetState() != DelvorCharacter::STATE_WALKING)
            there.push_back(vuru);
        for (const auto& worker : m_pLevel->GetWorkers())
            if (worker->GetHole() == hole && worker->GetState() != DelvorCharacter::STATE_WALKING)
                there.push_back(worker.Get());
        return there;
    }
    template <class Seen>
    DelvorHole* HoleWhere(Seen seen) const { return gametest::FirstHoleWhere(m_pLevel, seen); }
    int Draw(int min, int max) { return std::uniform_int_distribution<int>(min, max)(m_Draw); }

    RandomPlayer& m_Player;
    SceneGame* m_pLevel;
    std::mt19937 m_Draw;
    int m_iNote = -1;
    int m_iReadUntil = 0;
    std::map<int, int> m_Tries;  // how often each note was read to its end, by note and step
};

}  // namespace gametest
