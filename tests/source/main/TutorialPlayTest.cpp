// The tutorial in the real game, frame by frame: a new player's first day
// asks the question; "Yes" leads through every lesson by real clicks and
// drags, with only the asked-for click let through at each step and the two
// held holes holding back, at once or at a reader's pace, and reading costs
// no fine; a drop the lesson does not take lets go of the digger; "No" and a
// seen lesson are remembered across a restart; the lessons of later days
// stop the site until clicked, the one on the bin by a click on the bin; a
// note the site is done with stays until it has been read.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>

#include "engine/framework/Message.h"
#include "engine/framework/TemplateMessageData.h"
#include "engine/io/PlayerManager.h"
#include "engine/modifier/ModifierContainer.h"
#include "engine/sprite/Label.h"
#include "source/dialogs/DialogStageStart.h"
#include "source/dialogs/DialogYesNo.h"
#include "source/game/DelvorClock.h"
#include "source/game/DelvorDigger.h"
#include "source/game/DelvorHole.h"
#include "source/game/DelvorItem.h"
#include "source/game/DelvorMeter.h"
#include "source/game/DelvorWorker.h"
#include "source/game/Dovidi.h"
#include "source/game/Vuru.h"
#include "source/main/DelvorMain.h"
#include "source/main/DelvorPlayer.h"
#include "source/scenes/SceneGame.h"
#include "source/scenes/Tutorial.h"
#include "tests/engine/io/SaveFolder.h"
#include "tests/source/AppHarness.h"
#include "tests/source/GameTestSupport.h"
#include "tests/source/NodeQueries.h"
#include "tests/source/ScriptedPlayer.h"
#include "tests/source/SiteBooks.h"
#include "tests/source/SiteSetup.h"

using gametest::AppHarness;
using ::testing::AllOf;
using ::testing::HasSubstr;

namespace {

constexpr int START_FRAMES = 20000;
// Long enough for any walk, survey or dig the lessons wait for.
constexpr int WAIT_FRAMES = 6000;

class TutorialPlay : public ::testing::Test {
protected:
    void SetUp() override {
        if (savefolder::Fresh().empty())
            GTEST_SKIP() << "the save folder was fixed before this test could redirect it";
    }
    void TearDown() override { gametest::ResetPlayPosition(); }

    // Started and loaded, at the main menu; a new player "name" is current
    // unless the saved list already has players.
    SceneGame* EnterFirstDay(AppHarness& game, const char* name = "Ann") {
        if (!game.Started() || !game.StepUntilLoaded(START_FRAMES))
            return nullptr;
        if (game.StepUntilScene("SCENE_SELECTION", START_FRAMES) < 0)
            return nullptr;
        if (name)
            ZQ2::PlayerManager::g_Instance->AddPlayer(new DelvorPlayer(name));
        gametest::ResetPlayPosition();
        auto* level = ZQ2::DynamicCast<SceneGame>(ZQ2::SceneManager::g_Instance->CreateScene("LEVEL1_1"));
        DelvorMain::StartScene("LEVEL1_1");
        // The lessons are followed through the scene's nodes, never its
        // picture: the day is stepped without drawing it.
        game.SetDrawing(false);
        return level;
    }

    // The day-start dialog closed by its play button once it has come in.
    static bool CloseStartDialog(AppHarness& game, SceneGame* level) {
        if (game.StepUntil([&] { return level->GetGameState() == SceneGame::STATE_START_DIALOG; }, 3000) < 0)
            return false;
        ZQ2::Dialog* start = level->GetDialog("DIALOG_STAGESTART");
        if (!start || game.StepUntil([&] { return start->IsInputListenerActive(); }, 600) < 0)
            return false;
        ZQ2::GameNode* play = start->GetComponent("BUTTON_PLAY");
        game.Click(play->GetScreenX() + 10.0f, play->GetScreenY() + 10.0f);
        return true;
    }

    // The tutorial question, once it takes clicks; null when it never came.
    static DialogYesNo* Question(AppHarness& game, SceneGame* level) {
        if (game.StepUntil([&] { return level->IsActiveDialog("TEXT_SHOW_TUTORIAL"); }, 600) < 0)
            return nullptr;
        auto* question = ZQ2::DynamicCast<DialogYesNo>(level->GetDialog("TEXT_SHOW_TUTORIAL"));
        if (!question || game.StepUntil([&] { return question->IsInputListenerActive(); }, 600) < 0)
            return nullptr;
        return question;
    }

    // The first day running for a player who was asked about the lessons
    // before and said no; null when a step of the way did not come.
    SceneGame* RunFirstDayWithoutLessons(AppHarness& game) {
        SceneGame* level = EnterFirstDay(game);
        if (!level)
            return nullptr;
        DelvorPlayer::GetCurrent()->SetShownTutorialQuestion(true);
        if (!CloseStartDialog(game, level) || game.StepUntil([&] { return level->IsGameRunning(); }, 600) < 0)
            return nullptr;
        return level;
    }

    // The first day entered and its question answered "Yes"; null when a
    // step of the way did not come.
    SceneGame* StartLessons(AppHarness& game) {
        SceneGame* level = EnterFirstDay(game);
        if (!level || !CloseStartDialog(game, level))
            return nullptr;
        DialogYesNo* question = Question(game, level);
        if (!question)
            return nullptr;
        ClickButton(game, question->GetYesButton());
        return level;
    }

    static void ClickButton(AppHarness& game, ZQ2::Sprite* button) {
        game.Click(button->GetScreenX() + button->GetWidth() * 0.5f, button->GetScreenY() + button->GetHeight() * 0.5f);
    }

    // The scripted player plays the rest of the day, up to its end dialog.
    static void ExpectTheDayToReachItsEndDialog(AppHarness& game, SceneGame* level) {
        gametest::ScriptedPlayer player(game, level);
        player.SetLeaveAtEnd(false);
        const int dayFrames = level->GetVariables().iTotalSeconds * 1000 / AppHarness::FRAME_MS;
        EXPECT_GE(game.StepUntil(
                      [&] {
                          player.Act();
                          return level->GetGameState() >= SceneGame::STATE_END_DIALOG;
                      },
                      dayFrames + 10000),
                  0)
            << "the day stood at state " << level->GetGameState();
    }

    // The menu opened by the window losing its focus and closed by its
    // resume button; false when it never took clicks or never let go.
    static bool OpenAndResumeMenu(AppHarness& game, SceneGame* level) {
        level->ProcessMessage(ZQ2::Message(ZQ2::MESSAGE_ACTIVE_CHANGED, new ZQ2::TemplateMessageData<bool>(false)));
        ZQ2::Sprite* resume = nullptr;
        const int in = game.StepUntil(
            [&] {
                for (const auto& dialog : level->GetActiveDialogs())
                    if (dialog && dialog->GetName() == "DIALOG_MENU" && dialog->IsInputListenerActive())
                        resume = ZQ2::DynamicCast<ZQ2::Sprite>(dialog->GetComponent("BUTTON_RESUME"));
                return resume != nullptr;
            },
            600);
        if (in < 0)
            return false;
        ClickButton(game, resume);
        return game.StepUntil([&] { return !level->IsGamePaused(); }, 600) >= 0;
    }
};

using gametest::PointOn;

// The lessons and the site as the player sees them.
class Site {
public:
    Site(AppHarness& game, SceneGame* level) : m_Game(game), m_pLevel(level) {}

    AppHarness& Game() const { return m_Game; }
    Tutorial* Lesson() const { return m_pLevel->GetTutorial(); }
    int Step() const { return m_pLevel->GetTutorialStepState(); }
    DelvorHole* Hole(int n) const { return m_pLevel->GetHole(n, true); }
    ClickObject* Item(const char* name) const { return ZQ2::DynamicCast<ClickObject>(m_pLevel->GetChild(name, true)); }
    bool Shows(int t) const {
        return Lesson() && Lesson()->GetCurTutorial() == t && Lesson()->GetPhase() == Tutorial::PHASE_SHOWN;
    }

    // Until lesson t is on the screen and takes clicks.
    bool AwaitLesson(int t, int frames = WAIT_FRAMES) {
        return m_Game.StepUntil(
                   [&] {
                       Watch();
                       return Shows(t);
                   },
                   frames) >= 0;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            m_Game.Step(1);
            Watch();
        }
    }

    void ClickOn(ZQ2::Sprite* sprite) {
        float x = 0.0f;
        float y = 0.0f;
        ASSERT_TRUE(PointOn(sprite, x, y)) << sprite->GetName();
        m_Game.Click(x, y);
        m_Game.Step(1);
    }
    void ClickPanel() {
        m_Game.Click(Lesson()->GetScreenX() + Lesson()->GetWidth() * 0.5f,
                     Lesson()->GetScreenY() + Lesson()->GetHeight() * 0.5f);
        m_Game.Step(1);
    }
    // A click on a figure where no other click object lies, so that the
    // figure itself takes it; anywhere on it when it is covered all over.
    void ClickOnFigure(ClickObject* figure) {
        const ZQ2::Point_t<float> at = PointOnFigure(figure);
        m_Game.Click(at.x, at.y);
        m_Game.Step(1);
    }
    // A free digger dragged and let go over another figure.
    void DragOnto(DelvorWorker* worker, ClickObject* figure) {
        const ZQ2::Point_t<float> at = PointOnFigure(figure);
        Press(worker);
        Release(at.x, at.y);
    }
    // A real drag: pressed on the worker, moved and released over the hole.
    void Drag(DelvorWorker* worker, DelvorHole* hole) {
        float hx = 0.0f;
        float hy = 0.0f;
        ASSERT_TRUE(PointOn(hole, hx, hy));
        Press(worker);
        Release(hx, hy);
    }
    void Press(DelvorWorker* worker) {
        float wx = 0.0f;
        float wy = 0.0f;
        ASSERT_TRUE(PointOn(worker, wx, wy));
        m_Game.Post(ZQ2::MESSAGE_MOUSE_LEFT_DOWN, new ZQ2::MouseMessageData(wx, wy, 0, false));
        m_Game.Step(1);
        ASSERT_EQ(m_pLevel->GetWorkerToDrag(), worker) << "the drag did not start";
    }
    // Moved there with the button held, and let go.
    void Release(float x, float y) {
        m_Game.Post(ZQ2::MESSAGE_MOUSE_MOVED, new ZQ2::MouseMessageData(x, y, 0, false));
        m_Game.Step(1);
        m_Game.Post(ZQ2::MESSAGE_MOUSE_LEFT_UP, new ZQ2::MouseMessageData(x, y, 0, false));
        m_Game.Step(1);
    }
    // A point of the site where no click object lies.
    ZQ2::Point_t<float> BareGround() const {
        std::vector<ClickObject*> objects;
        gametest::CollectNodes(m_pLevel, objects);
        for (float y = 120.0f; y < 560.0f; y += 10.0f) {
            for (float x = 20.0f; x < 780.0f; x += 10.0f) {
                const bool covered = std::any_of(objects.begin(), objects.end(), [&](ClickObject* object) {
                    return object->IsVisible() && object->IsInside(x, y);
                });
                if (!covered)
                    return {x, y};
            }
        }
        ADD_FAILURE() << "no bare ground on the site";
        return {0.0f, 0.0f};
    }
    // A worker standing in the waiting area, free to be dragged.
    DelvorWorker* FreeWorker() const {
        for (const auto& worker : m_pLevel->GetWorkers()) {
            if (worker && worker->IsInHomePosition() && !worker->GetCurrentHole())
                return worker.Get();
        }
        return nullptr;
    }

    template <class Seen>
    DelvorHole* HoleWhere(Seen seen) const { return gametest::FirstHoleWhere(m_pLevel, seen); }
    DelvorWorker* WorkerAt(int n) const {
        for (int slot = 0; slot < DelvorHole::SLOT_COUNT; ++slot)
            if (DelvorWorker* worker = Hole(n)->GetWorkerAtHoleLocation(slot))
                return worker;
        return nullptr;
    }

    // The click or drag the note on the screen asks for, done at once.
    void Answer() {
        ClickObject* apple = Item("ITEM_APPLE");
        switch (Step()) {
        case 4: DragFreeWorker(Hole(3)); break;
        case 5: ClickOnIf(HoleWhere([](DelvorHole* h) { return h->GetHoleState() == DelvorHole::HOLE_SURVEY; })); break;
        case 6: DragFreeWorker(Hole(4)); break;
        case 7: ClickOn(apple); break;
        case 8: ClickOnIf(HoleWhere(AsksForFood)); break;
        case 10: case 13: ClickOnIf(HoleWhere([](DelvorHole* h) { return h->IsCurrentHoleLayerAnArtifact(); })); break;
        case 11: ClickOn(Item("ITEM_SIFTER")); break;
        case 12: ClickOn(Item("ITEM_BRUSH")); break;
        case 16: DragFreeWorker(HoleWhere([](DelvorHole* h) { return h->GetNumWorkers() == 1; })); break;
        default: ClickPanel(); break;
        }
    }
    // Every note answered as it asks until note t is up; an answer not
    // taken is given again a little later (a digger still on his way home,
    // a hole not yet calling). False when a note never came.
    bool PlayTo(int t) {
        for (int answers = 0; answers < kMaxAnswers; ++answers) {
            const int came = m_Game.StepUntil(
                [&] {
                    Watch();
                    return Lesson() && Lesson()->GetPhase() == Tutorial::PHASE_SHOWN;
                },
                WAIT_FRAMES);
            if (came < 0)
                return false;
            if (Shows(t))
                return true;
            const int step = Step();
            Answer();
            if (Step() == step)
                Frames(kRetryFrames);
        }
        return false;
    }
    // Each frame watched on which the lessons held the site with no note up
    // and nothing on its way, and each step that fell back (a note asked
    // again); empty when neither came.
    const std::string& Stalls() const { return m_sStalls; }

    // None of these clicks passes the gate now, and none moves the step on.
    void ExpectRefused(const std::vector<std::pair<const char*, ClickObject*>>& others) {
        const int step = Step();
        for (const auto& [what, object] : others) {
            EXPECT_FALSE(m_pLevel->AdvanceStateIfTutorialAllowsClick(object)) << "step " << step << ": " << what;
            EXPECT_EQ(Step(), step) << what;
        }
    }

    // The dirt layers a hole has left before its next find.
    int DirtAhead(DelvorHole* hole) const {
        int depth = hole->GetCurrentDepth() + (hole->GetMeter() ? hole->GetMeter()->GetRoundedDigProgress() : 0);
        int count = 0;
        while (hole->GetHoleLayer(depth + count) == 'D')
            ++count;
        return count;
    }

    // What the held holes did while they were to hold.
    bool m_bHole3DugPastHold = false;
    bool m_bHole4DugPastHold = false;

private:
    static constexpr int kMaxAnswers = 80;
    static constexpr int kRetryFrames = 30;

    static bool AsksForFood(DelvorHole* hole) { return gametest::HoleAsksFor(hole, DelvorWorker::REQUEST_FOOD); }
    void ClickOnIf(ClickObject* object) {
        if (object)
            ClickOn(object);
    }
    void DragFreeWorker(DelvorHole* hole) {
        if (DelvorWorker* free = FreeWorker(); free && hole)
            Drag(free, hole);
    }
    ZQ2::Point_t<float> PointOnFigure(ClickObject* figure) const {
        std::vector<ClickObject*> objects;
        gametest::CollectNodes(m_pLevel, objects);
        const float w = figure->GetWidth();
        const float h = figure->GetHeight();
        for (float ly = -h; ly <= 2 * h; ly += h / 8) {
            for (float lx = -w; lx <= 2 * w; lx += w / 8) {
                const ZQ2::Point_t<float> p = figure->ToGlobal(lx, ly);
                if (!figure->IsInside(p.x, p.y))
                    continue;
                const bool covered = std::any_of(objects.begin(), objects.end(), [&](ClickObject* other) {
                    return other != figure && other->IsVisible() &&
                           (other->IsInside(p.x, p.y) || other->Sprite::IsInside(p.x, p.y));
                });
                if (!covered)
                    return p;
            }
        }
        ZQ2::Point_t<float> any;
        EXPECT_TRUE(PointOn(figure, any.x, any.y)) << figure->GetName();
        return any;
    }

    void Watch() {
        if (!m_pLevel->IsTutorialActive())
            return;
        const int step = Step();
        if (step < m_iLastStep)
            m_sStalls += "step " + std::to_string(m_iLastStep) + " fell back to " + std::to_string(step) + "; ";
        m_iLastStep = step;
        if (Lesson()->GetPhase() == Tutorial::PHASE_HIDDEN && !Lesson()->IsAwaitedOnItsWay())
            m_sStalls += "no note and nothing on its way at step " + std::to_string(step) + "; ";
        DelvorHole* hole3 = Hole(3);
        DelvorHole* hole4 = Hole(4);
        if (step < 8 && hole3->IsCurrentHoleLayerAnArtifact())
            m_bHole3DugPastHold = true;
        if (step < 15 && hole4->GetNumWorkers() < 2 && hole4->IsCurrentHoleLayerAnArtifact())
            m_bHole4DugPastHold = true;
    }

    AppHarness& m_Game;
    SceneGame* m_pLevel;
    int m_iLastStep = -1;
    std::string m_sStalls;
};

// A new player who reads every note for 10 to 30 seconds before doing what
// it asks, as a person does, while the site works on. The site is read as
// a person sees it: the flag, the hungry digger's balloon, the find, the
// hole where Vuru waits, the hole where one digger works alone. Every frame
// it watches the money and how long each note stays.
class SlowReader {
public:
    SlowReader(AppHarness& game, SceneGame* level, unsigned seed)
        : m_Game(game), m_pLevel(level), m_Site(game, level), m_Random(seed), m_iFunds(level->GetFunds()) {}

    // Every note read and answered until the lessons end; false when a note
    // waits for good (Stuck says where).
    bool FollowLessons() {
        if (!Until([&] { return m_pLevel->IsTutorialActive(); }))
            return false;
        while (m_pLevel->IsTutorialActive()) {
            if (!Until([&] { return Shown() >= 0 || !m_pLevel->IsTutorialActive(); }))
                return false;
            const int t = Shown();
            if (t < 0)
                break;
            m_abRead[t] = true;
            Frames(Pause(kReadMinFrames, kReadMaxFrames));
            // It may have gone while it was read: the site moved on.
            if (!m_Site.Shows(t))
                continue;
            const int step = m_Site.Step();
            if (++m_aiAnswers[t] > kTries)
                return false;
            Answer(t);
            // Refused: read again. Done: the note goes, at once or when the
            // walk, survey or meal it waits for is over.
            if (m_Site.Step() != step && !Until([&] { return !m_Site.Shows(t); }))
                return false;
        }
        Watch();
        return true;
    }

    bool Read(int t) const { return m_abRead[t]; }
    // Each fall of the money while the lessons ran, with its note and step;
    // empty when none fell.
    const std::string& Fines() const { return m_sFines; }
    // Each note that went, not passed, before it had been up long enough to
    // read; empty when every note stayed.
    const std::string& NotesCutShort() const { return m_sCutShort; }

    std::string Stuck() const {
        std::string where = "lesson " + std::to_string(m_Site.Lesson() ? m_Site.Lesson()->GetCurTutorial() : -1) +
                            ", step " + std::to_string(m_Site.Step()) + "; workers at the holes:";
        for (int n = 3; n <= 4; ++n)
            where += " HOLE" + std::to_string(n) + " " + std::to_string(m_Site.Hole(n)->GetNumWorkers());
        return where + (m_Site.FreeWorker() ? ", a free digger" : ", no free digger");
    }

private:
    // 10 to 30 seconds of reading, in frames.
    static constexpr int kReadMinFrames = 10000 / AppHarness::FRAME_MS;
    static constexpr int kReadMaxFrames = 30000 / AppHarness::FRAME_MS;
    // A note answered this often and still there waits for what cannot come.
    static constexpr int kTries = 3;
    // A note is read at 15 characters a second. The frames of a click are
    // not watched: a note's time up may be seen this much short.
    static constexpr int kCharactersPerSecond = 15;
    static constexpr int kUnwatchedMs = 8 * AppHarness::FRAME_MS;

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            m_Game.Step(1);
            Watch();
        }
    }
    bool Until(const std::function<bool()>& done) {
        return m_Game.StepUntil(
                   [&] {
                       Watch();
                       return done();
                   },
                   WAIT_FRAMES) >= 0;
    }
    void Watch() {
        const int funds = m_pLevel->GetFunds();
        if (funds < m_iFunds)
            m_sFines += "$" + std::to_string(m_iFunds - funds) + " at " + Where() + "; ";
        m_iFunds = funds;
        const int shown = Shown();
        if (shown >= 0 && shown == m_iUp) {
            m_iUpMs += AppHarness::FRAME_MS;
            return;
        }
        if (m_iUp >= 0 && m_Site.Step() == m_iUpStep && m_iUpMs + kUnwatchedMs < m_iReadingMs)
            m_sCutShort += "note " + std::to_string(m_iUp) + " after " + std::to_string(m_iUpMs) + " of " +
                           std::to_string(m_iReadingMs) + " ms; ";
        m_iUp = shown;
        m_iUpMs = 0;
        m_iUpStep = m_Site.Step();
        m_iReadingMs = shown >= 0 ? m_Site.Lesson()->GetLabel()->GetText().Length() * 1000 / kCharactersPerSecond : 0;
    }
    std::string Where() const {
        Tutorial* lesson = m_Site.Lesson();
        return "note " + std::to_string(lesson ? lesson->GetCurTutorial() : -1) + " step " +
               std::to_string(m_Site.Step());
    }

    int Pause(int min, int max) { return std::uniform_int_distribution<int>(min, max)(m_Random); }

    int Shown() const {
        Tutorial* lesson = m_Site.Lesson();
        return lesson && lesson->GetPhase() == Tutorial::PHASE_SHOWN ? lesson->GetCurTutorial() : -1;
    }

    template <class Seen>
    DelvorHole* HoleWhere(Seen seen) const { return gametest::FirstHoleWhere(m_pLevel, seen); }
    static bool AsksForFood(DelvorHole* hole) { return gametest::HoleAsksFor(hole, DelvorWorker::REQUEST_FOOD); }

    void ClickOn(ClickObject* object) {
        if (object)
            m_Site.ClickOn(object);
    }
    void DragFreeDiggerTo(DelvorHole* hole) {
        DelvorWorker* free = m_Site.FreeWorker();
        if (free && hole)
            m_Site.Drag(free, hole);
    }

    void Answer(int t) {
        switch (t) {
        case 3: DragFreeDiggerTo(m_Site.Hole(3)); break;
        case 4: ClickOn(HoleWhere([](DelvorHole* h) { return h->GetHoleState() == DelvorHole::HOLE_SURVEY; })); break;
        case 5: DragFreeDiggerTo(m_Site.Hole(4)); break;
        case 6: ClickOn(m_Site.Item("ITEM_APPLE")); break;
        case 7: ClickOn(HoleWhere(AsksForFood)); break;
        case 9: ClickOn(HoleWhere([](DelvorHole* h) { return h->IsCurrentHoleLayerAnArtifact(); })); break;
        case 10:
            ClickOn(m_Site.Item("ITEM_SIFTER"));
            Frames(Pause(60, 180));
            ClickOn(m_Site.Item("ITEM_BRUSH"));
            break;
        case 11: ClickOn(m_pLevel->GetVuru()->GetHole()); break;
        case 14:
            // First where the balloon asks for a digger, which the lesson
            // does not take; then where it asks.
            if (m_aiAnswers[t] == 1)
                DragFreeDiggerTo(m_Site.Hole(3));
            else
                DragFreeDiggerTo(HoleWhere([](DelvorHole* h) { return h->GetNumWorkers() == 1; }));
            break;
        default: m_Site.ClickPanel(); break;
        }
    }

    AppHarness& m_Game;
    SceneGame* m_pLevel;
    Site m_Site;
    std::mt19937 m_Random;
    bool m_abRead[Tutorial::INTRO_COUNT] = {};
    int m_aiAnswers[Tutorial::INTRO_COUNT] = {};
    int m_iFunds;
    std::string m_sFines;
    // The note on the screen, the step it came at, its time up and to read.
    int m_iUp = -1;
    int m_iUpStep = -1;
    int m_iUpMs = 0;
    int m_iReadingMs = 0;
    std::string m_sCutShort;
};

}  // namespace

TEST_F(TutorialPlay, YesLeadsThroughEveryLessonByTheClicksEachAsksFor) {
    AppHarness game(1234);
    SceneGame* level = EnterFirstDay(game);
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(CloseStartDialog(game, level));
    DialogYesNo* question = Question(game, level);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(level->GetGameState(), SceneGame::STATE_TUTORIAL_QUESTION);
    ClickButton(game, question->GetYesButton());
    Site site(game, level);
    ASSERT_TRUE(site.AwaitLesson(0, 600));
    EXPECT_EQ(level->GetGameState(), SceneGame::STATE_RUNNING);
    EXPECT_FALSE(level->IsActiveDialog("TEXT_SHOW_TUTORIAL"));
    DelvorHole* hole3 = site.Hole(3);
    DelvorHole* hole4 = site.Hole(4);
    ClickObject* apple = site.Item("ITEM_APPLE");
    ClickObject* sifter = site.Item("ITEM_SIFTER");
    ClickObject* brush = site.Item("ITEM_BRUSH");
    ASSERT_TRUE(hole3 && hole4 && apple && sifter && brush);
    // The clock waits while the lessons run.
    const int clockAtStart = level->GetClock()->GetElapsedTime();

    // Steps 1 to 3: the note itself, and nothing on the site.
    for (int t = 0; t <= 2; ++t) {
        ASSERT_TRUE(site.AwaitLesson(t));
        EXPECT_EQ(site.Step(), t + 1);
        site.ExpectRefused({{"HOLE3", hole3}, {"HOLE4", hole4}, {"the apple", apple}, {"Vuru", level->GetVuru()}});
        site.ClickPanel();
        EXPECT_EQ(site.Step(), t + 2);
    }

    // Step 4: a digger onto HOLE3; the note, a drop-less hole and the apple are refused.
    ASSERT_TRUE(site.AwaitLesson(3));
    site.ExpectRefused({{"the note", nullptr}, {"HOLE3 with nobody dragged", hole3}, {"the apple", apple}});
    site.ClickPanel();
    EXPECT_EQ(site.Step(), 4) << "a click on the note passed";
    DelvorWorker* first = site.FreeWorker();
    ASSERT_NE(first, nullptr);
    site.Drag(first, hole3);
    EXPECT_EQ(site.Step(), 5);
    EXPECT_EQ(first->GetCurrentHole(), hole3);

    // Step 5: the survey of HOLE4; HOLE3 (already surveyed) is refused.
    ASSERT_TRUE(site.AwaitLesson(4));
    site.ExpectRefused({{"HOLE3", hole3}, {"the note", nullptr}, {"the sifter", sifter}});
    site.ClickOn(hole4);
    EXPECT_EQ(site.Step(), 6);

    // Step 6: the other digger onto HOLE4, once surveyed; HOLE3 has a digger.
    ASSERT_TRUE(site.AwaitLesson(5));
    EXPECT_EQ(hole4->GetHoleState(), DelvorHole::HOLE_REQUEST);
    site.ExpectRefused({{"HOLE4 with nobody dragged", hole4}, {"the apple", apple}, {"the note", nullptr}});
    DelvorWorker* second = site.FreeWorker();
    ASSERT_NE(second, nullptr);
    site.Drag(second, hole4);
    EXPECT_EQ(site.Step(), 7);

    // Step 7: the apple, for the digger at HOLE3 whom the lesson made hungry.
    ASSERT_TRUE(site.AwaitLesson(6));
    site.ExpectRefused({{"HOLE3", hole3}, {"the sifter", sifter}, {"the note", nullptr}});
    site.ClickOn(apple);
    EXPECT_EQ(site.Step(), 8);

    // Step 8: the hungry digger's hole; HOLE4's digger is not hungry.
    ASSERT_TRUE(site.AwaitLesson(7));
    ASSERT_GE(game.StepUntil([&] { return first->GetSubRequest() == DelvorWorker::SUB_APPLE; }, WAIT_FRAMES), 0);
    site.ExpectRefused({{"HOLE4", hole4}, {"the note", nullptr}, {"the brush", brush}});
    EXPECT_FALSE(site.m_bHole3DugPastHold);
    site.ClickOn(hole3);
    EXPECT_EQ(site.Step(), 9);

    // Step 9: the note, once the digger has eaten.
    ASSERT_TRUE(site.AwaitLesson(8));
    site.ExpectRefused({{"HOLE3", hole3}, {"the apple", apple}});
    site.ClickPanel();
    EXPECT_EQ(site.Step(), 10);

    // Step 10: HOLE3 digs on to its find and Vuru is sent to it.
    ASSERT_TRUE(site.AwaitLesson(9));
    EXPECT_TRUE(hole3->IsCurrentHoleLayerAnArtifact());
    site.ExpectRefused({{"HOLE4", hole4}, {"the note", nullptr}, {"the sifter", sifter}});
    site.ClickOn(hole3);
    EXPECT_EQ(site.Step(), 11);

    // Steps 11 and 12: the sifter and the brush, each once.
    ASSERT_TRUE(site.AwaitLesson(10));
    int wants[2] = {0, 0};
    level->GetVuru()->GetVuruRequests(wants[0], wants[1]);
    EXPECT_EQ(wants[0], Vuru::REQUEST_SIFTER);
    EXPECT_EQ(wants[1], Vuru::REQUEST_BRUSH);
    site.ExpectRefused({{"the apple", apple}, {"HOLE3", hole3}, {"the note", nullptr}});
    site.ClickOn(sifter);
    EXPECT_EQ(site.Step(), 12);
    ASSERT_GE(game.StepUntil([&] { return level->GetDovidi()->GetNumItems() == 1; }, WAIT_FRAMES), 0);
    site.ExpectRefused({{"the sifter again", sifter}, {"the apple", apple}});
    site.ClickOn(brush);
    EXPECT_EQ(site.Step(), 13);

    // Step 13: the hole where Vuru waits, for Dovidi to take her the tools.
    ASSERT_TRUE(site.AwaitLesson(11));
    site.ExpectRefused({{"HOLE4", hole4}, {"the note", nullptr}, {"the apple", apple}});
    site.ClickOn(hole3);
    EXPECT_EQ(site.Step(), 14);

    // Steps 14 and 15: two notes read once Vuru sets to work.
    for (int t = 12; t <= 13; ++t) {
        ASSERT_TRUE(site.AwaitLesson(t));
        site.ExpectRefused({{"HOLE3", hole3}, {"HOLE4", hole4}});
        site.ClickPanel();
        EXPECT_EQ(site.Step(), t + 3);
    }

    // Step 16: the digger freed by HOLE3's find joins HOLE4's.
    ASSERT_TRUE(site.AwaitLesson(14));
    EXPECT_FALSE(site.m_bHole4DugPastHold);
    EXPECT_EQ(site.DirtAhead(hole4) >= 1, true);
    site.ExpectRefused({{"HOLE4 with nobody dragged", hole4}, {"the note", nullptr}});
    DelvorWorker* free = nullptr;
    ASSERT_GE(game.StepUntil([&] { return (free = site.FreeWorker()) != nullptr; }, WAIT_FRAMES), 0);
    site.Drag(free, hole4);
    EXPECT_EQ(site.Step(), 17);

    // Step 17: the last note ends the lessons and records them all.
    ASSERT_TRUE(site.AwaitLesson(15));
    EXPECT_EQ(level->GetClock()->GetElapsedTime(), clockAtStart);
    DelvorPlayer* player = DelvorPlayer::GetCurrent();
    for (int t = 0; t < Tutorial::INTRO_COUNT; ++t)
        EXPECT_TRUE(player->HasSeenTutorial(t)) << t;
    EXPECT_FALSE(player->ShouldShowTutorialYesNoDialog());
    site.ClickPanel();
    EXPECT_FALSE(level->IsTutorialActive());
    game.Step(60);
    EXPECT_EQ(level->GetTutorialVisibleState(), -1);

    // The day runs as any other: the clock goes, HOLE4 digs to its find.
    EXPECT_GT(level->GetClock()->GetElapsedTime(), clockAtStart);
    EXPECT_GE(game.StepUntil([&] { return hole4->IsCurrentHoleLayerAnArtifact(); }, WAIT_FRAMES), 0);
    EXPECT_TRUE(level->TutorialAllowsHighlight(hole3));
    EXPECT_TRUE(level->AdvanceStateIfTutorialAllowsClick(hole3));
}

namespace {

// A figure standing at a hole while a note that names a hole is up: a click
// on it is a click on its hole, a digger let go over it is let go over its
// hole, and the lesson takes either only when the site then does what the
// note asks; otherwise it is refused and the note stays. The rows are
// played in one day, in the order their notes come.
enum eFigure { DIGGER_AT_HOLE3, DIGGER_AT_HOLE4, VURU_AT_HOLE3 };
enum eGesture { CLICK, DROP };
struct FigureAtHole {
    int iNote;
    const char* pWhat;
    eFigure eWho;
    eGesture eHow;
    bool bTaken;
};
constexpr FigureAtHole kFiguresAtHoles[] = {
    {4, "a click on the digger at HOLE3, which has no flag", DIGGER_AT_HOLE3, CLICK, false},
    {5, "a drop onto the digger at HOLE3, which has its digger", DIGGER_AT_HOLE3, DROP, false},
    {7, "a click on the digger at HOLE4, who is not hungry", DIGGER_AT_HOLE4, CLICK, false},
    {7, "a click on the hungry digger at HOLE3", DIGGER_AT_HOLE3, CLICK, true},
    {9, "a click on the digger at HOLE4", DIGGER_AT_HOLE4, CLICK, false},
    {9, "a click on the digger still at HOLE3 as its find comes up", DIGGER_AT_HOLE3, CLICK, false},
    {11, "a click on the digger at HOLE4", DIGGER_AT_HOLE4, CLICK, false},
    {11, "a click on Vuru waiting at HOLE3", VURU_AT_HOLE3, CLICK, true},
    {14, "a drop onto Vuru at work at HOLE3", VURU_AT_HOLE3, DROP, false},
    {14, "a click on the digger at HOLE4, with nobody dragged", DIGGER_AT_HOLE4, CLICK, false},
    {14, "a drop onto the digger working alone at HOLE4", DIGGER_AT_HOLE4, DROP, true},
};
// The note whose find comes up with its digger still at the hole.
constexpr int kNoteOfTheFind = 9;

ClickObject* Figure(Site& site, SceneGame* level, eFigure who) {
    switch (who) {
    case DIGGER_AT_HOLE3: return site.WorkerAt(3);
    case DIGGER_AT_HOLE4: return site.WorkerAt(4);
    default: return level->GetVuru()->GetCurrentHole() == site.Hole(3) ? level->GetVuru() : nullptr;
    }
}

bool IsDovidiSentTo(Dovidi* dovidi, ClickObject* hole) {
    const auto& stack = dovidi->GetStack();
    return dovidi->IsNextDestination(hole) || std::find(stack.begin(), stack.end(), hole) != stack.end();
}

// What a note asks of the site is under way once its click was taken.
bool IsAskedUnderWay(Site& site, SceneGame* level, int note) {
    switch (note) {
    case 7: case 11: return IsDovidiSentTo(level->GetDovidi(), site.Hole(3));
    case 14: return site.Hole(4)->GetNumWorkers() == 2;
    default: return false;
    }
}

void TryFigureAtHole(Site& site, SceneGame* level, const FigureAtHole& row) {
    SCOPED_TRACE(row.pWhat);
    ASSERT_TRUE(site.PlayTo(row.iNote)) << site.Stalls();
    ClickObject* figure = Figure(site, level, row.eWho);
    ASSERT_NE(figure, nullptr) << "nobody stands there";
    const int step = site.Step();
    if (row.eHow == DROP) {
        DelvorWorker* free = nullptr;
        ASSERT_GE(site.Game().StepUntil([&] { return (free = site.FreeWorker()) != nullptr; }, WAIT_FRAMES), 0);
        site.DragOnto(free, figure);
        EXPECT_EQ(level->GetWorkerToDrag(), nullptr);
    } else {
        site.ClickOnFigure(figure);
    }
    if (row.bTaken) {
        EXPECT_EQ(site.Step(), step + 1) << "the lesson refused it";
        EXPECT_TRUE(IsAskedUnderWay(site, level, row.iNote)) << "the lesson went on, the site did not";
        return;
    }
    EXPECT_EQ(site.Step(), step) << "the lesson took it";
    site.Frames(2);
    EXPECT_TRUE(site.Shows(row.iNote)) << "the note went";
}

void TryFiguresAtHoles(Site& site, SceneGame* level, int fromNote, int toNote) {
    for (const FigureAtHole& row : kFiguresAtHoles) {
        if (row.iNote < fromNote || row.iNote >= toNote)
            continue;
        ASSERT_NO_FATAL_FAILURE(TryFigureAtHole(site, level, row));
    }
}

}  // namespace

// Every figure at a hole named by a note, clicked or dropped onto, among
// them the digger still standing at the find that note 9 sends Vuru to:
// the lessons go on to their closing note without ever holding the site
// with no note up and nothing on its way, and the day runs to its end.
// The find comes up with its digger still there when note 8 is clicked
// away just before it: the frame is taken from the same day played first
// without that click; a day whose digger leaves too soon is played again
// with the next seed.
TEST_F(TutorialPlay, AFigureAtAHoleIsTakenForItsHoleAndOnlyWhenTheSiteDoesWhatTheNoteAsks) {
    constexpr unsigned kFirstSeed = 1234;
    constexpr unsigned kSeeds = 8;
    for (unsigned seed = kFirstSeed; seed < kFirstSeed + kSeeds; ++seed) {
        SCOPED_TRACE(seed);
        int toFind = -1;
        int fade = 0;
        {
            ASSERT_FALSE(savefolder::Fresh().empty());
            AppHarness game(seed);
            SceneGame* level = StartLessons(game);
            ASSERT_NE(level, nullptr);
            Site site(game, level);
            ASSERT_NO_FATAL_FAILURE(TryFiguresAtHoles(site, level, 0, kNoteOfTheFind - 1));
            ASSERT_TRUE(site.PlayTo(kNoteOfTheFind - 1)) << site.Stalls();
            toFind = game.StepUntil([&] { return site.Hole(3)->IsCurrentHoleLayerAnArtifact(); }, WAIT_FRAMES);
            fade = ZQ2::BasicProperties::GetInteger("TUTORIAL_TIME_FADE") / AppHarness::FRAME_MS;
        }
        ASSERT_GT(toFind, fade + 1) << "the find came before note 8 could go";

        ASSERT_FALSE(savefolder::Fresh().empty());
        AppHarness game(seed);
        SceneGame* level = StartLessons(game);
        ASSERT_NE(level, nullptr);
        Site site(game, level);
        ASSERT_NO_FATAL_FAILURE(TryFiguresAtHoles(site, level, 0, kNoteOfTheFind - 1));
        ASSERT_TRUE(site.PlayTo(kNoteOfTheFind - 1)) << site.Stalls();
        // Its fade ends just after the find has come up.
        site.Frames(toFind - fade + 1);
        ASSERT_TRUE(site.Shows(kNoteOfTheFind - 1));
        ASSERT_FALSE(site.Hole(3)->IsCurrentHoleLayerAnArtifact());
        site.ClickPanel();
        ASSERT_TRUE(site.AwaitLesson(kNoteOfTheFind));
        if (!site.WorkerAt(3))
            continue;
        ASSERT_NO_FATAL_FAILURE(TryFiguresAtHoles(site, level, kNoteOfTheFind, Tutorial::INTRO_COUNT));
        ASSERT_TRUE(site.PlayTo(Tutorial::LAST_INTRO)) << site.Stalls();
        site.ClickPanel();
        EXPECT_FALSE(level->IsTutorialActive());
        EXPECT_EQ(site.Stalls(), "");

        ExpectTheDayToReachItsEndDialog(game, level);
        return;
    }
    FAIL() << "in no day tried did the find come up with its digger still at it";
}

// The lessons wait with no note up only while what they wait for is on its
// way. Each wait cut short (the walk called off that Vuru or Dovidi was
// sent on) brings the note that asked for it back within a few frames.
TEST_F(TutorialPlay, ALessonWhoseAwaitedWalkIsCalledOffShowsItsNoteAgain) {
    struct Wait {
        int iNote;
        const char* pWhat;
        bool bVuru;
    };
    const Wait waits[] = {
        {4, "Vuru on her way to survey HOLE4", true},
        {7, "Dovidi on her way with the apple", false},
        {9, "Vuru on her way to the find", true},
        {11, "Dovidi on her way with the tools", false},
    };
    for (const Wait& wait : waits) {
        SCOPED_TRACE(wait.pWhat);
        ASSERT_FALSE(savefolder::Fresh().empty());
        AppHarness game(1234);
        SceneGame* level = StartLessons(game);
        ASSERT_NE(level, nullptr);
        Site site(game, level);
        ASSERT_TRUE(site.PlayTo(wait.iNote)) << site.Stalls();
        const int asked = site.Step();
        site.Answer();
        ASSERT_EQ(site.Step(), asked + 1);
        DelvorCharacter* walker = wait.bVuru ? static_cast<DelvorCharacter*>(level->GetVuru()) : level->GetDovidi();
        ASSERT_GE(game.StepUntil([&] { return level->GetTutorialVisibleState() == -1; }, 600), 0);
        ASSERT_EQ(walker->GetState(), DelvorCharacter::STATE_WALKING);
        EXPECT_TRUE(level->GetTutorial()->IsAwaitedOnItsWay());
        EXPECT_EQ(site.Stalls(), "");

        walker->ClearCurrentRoutine();
        EXPECT_FALSE(level->GetTutorial()->IsAwaitedOnItsWay());
        EXPECT_TRUE(site.AwaitLesson(wait.iNote, 60)) << "no note came back";
        EXPECT_EQ(site.Step(), asked);
    }
}

// The site's books tell a note asked again out of turn, while Dovidi is
// still on her way with the apple it sent her for, from the same note asked
// again once her walk was called off, which is due.
TEST_F(TutorialPlay, TheBooksTellANoteAskedAgainWhileItsErrandIsUnderWay) {
    for (const bool calledOff : {false, true}) {
        SCOPED_TRACE(calledOff ? "her walk called off" : "Dovidi on her way");
        ASSERT_FALSE(savefolder::Fresh().empty());
        AppHarness game(1234);
        SceneGame* level = StartLessons(game);
        ASSERT_NE(level, nullptr);
        Site site(game, level);
        ASSERT_TRUE(site.PlayTo(7)) << site.Stalls();
        site.Answer();
        ASSERT_GE(game.StepUntil([&] { return level->GetTutorialVisibleState() == -1; }, 600), 0);
        ASSERT_EQ(level->GetDovidi()->GetState(), DelvorCharacter::STATE_WALKING);
        gametest::SiteBooks books(game, level);
        game.Step(1);
        books.Check();
        if (calledOff) {
            // Seen from the end of a frame: the walk called off, she stands
            // where she was, then the note.
            level->GetDovidi()->ClearCurrentRoutine();
            level->GetDovidi()->SetState(DelvorCharacter::STATE_ELSEWHERE);
            books.Check();
        } else {
            level->GetTutorial()->ShowTutorial(7);
        }
        ASSERT_GE(game.StepUntil([&] {
            books.Check();
            return site.Shows(7);
        }, 600), 0) << "the note never came back; the books: " << books.FirstBreak();
        if (calledOff)
            EXPECT_EQ(books.FirstBreak(), "");
        else
            EXPECT_THAT(books.FirstBreak(),
                        AllOf(HasSubstr("the lessons went back from note 7"), HasSubstr("while Dovidi")));
    }
}

// A digger let go where no drop is taken (a hole the lesson does not ask
// for, the note, his own place, bare ground) goes back to his place with his
// shovel and the lesson waits on; a menu opened during a drag lets go of him.
TEST_F(TutorialPlay, ADropNobodyTakesPutsTheDiggerBackWithHisShovel) {
    AppHarness game(1234);
    SceneGame* level = StartLessons(game);
    ASSERT_NE(level, nullptr);
    Site site(game, level);
    for (int t = 0; t <= 2; ++t) {
        ASSERT_TRUE(site.AwaitLesson(t, t == 0 ? 600 : WAIT_FRAMES));
        site.ClickPanel();
    }
    ASSERT_TRUE(site.AwaitLesson(3));
    auto* digger = ZQ2::DynamicCast<DelvorDigger>(site.FreeWorker());
    ASSERT_NE(digger, nullptr);
    ASSERT_NE(digger->GetShovel(), nullptr);
    const float x = digger->GetX();
    const float y = digger->GetY();
    ZQ2::Point_t<float> hole4;
    ASSERT_TRUE(PointOn(site.Hole(4), hole4.x, hole4.y));
    ZQ2::Point_t<float> ownPlace;
    ASSERT_TRUE(PointOn(digger, ownPlace.x, ownPlace.y));
    Tutorial* note = site.Lesson();
    const ZQ2::Point_t<float> onNote = note->ToGlobal(note->GetWidth() * 0.5f, note->GetHeight() * 0.5f);
    const std::pair<const char*, ZQ2::Point_t<float>> releases[] = {
        {"HOLE4, which the lesson does not ask for", hole4},
        {"the note", onNote},
        {"his own place", ownPlace},
        {"bare ground", site.BareGround()},
    };
    auto expectBack = [&] {
        EXPECT_EQ(level->GetWorkerToDrag(), nullptr);
        EXPECT_EQ(digger->GetX(), x);
        EXPECT_EQ(digger->GetY(), y);
        EXPECT_TRUE(digger->IsInHomePosition());
        EXPECT_TRUE(digger->GetShovel()->IsVisible());
        EXPECT_EQ(digger->GetShovel()->GetX(), x);
        EXPECT_EQ(digger->GetShovel()->GetY(), y);
        EXPECT_EQ(site.Step(), 4);
    };
    for (const auto& [where, at] : releases) {
        SCOPED_TRACE(where);
        site.Press(digger);
        EXPECT_FALSE(digger->GetShovel()->IsVisible()) << "he carries it";
        site.Release(at.x, at.y);
        expectBack();
    }

    site.Press(digger);
    level->ProcessMessage(ZQ2::Message(ZQ2::MESSAGE_PAUSE_KEY, nullptr));
    game.Step(1);
    ASSERT_TRUE(level->IsActiveDialog("DIALOG_MENU"));
    expectBack();
    SceneGame::OnDialogMenuOrPauseClosed(level, level->GetDialog("DIALOG_MENU"));
    game.Step(1);

    // The drop the lesson asks for still goes.
    site.Drag(digger, site.Hole(3));
    EXPECT_EQ(site.Step(), 5);
    EXPECT_EQ(digger->GetCurrentHole(), site.Hole(3));
}

// "No": the day runs with no note, the answer is kept on disk, and the next
// visit to the first day does not ask again; a second player is asked.
TEST_F(TutorialPlay, NoIsRememberedAcrossARestartAndOnlyForThatPlayer) {
    {
        AppHarness game(1234);
        SceneGame* level = EnterFirstDay(game);
        ASSERT_NE(level, nullptr);
        ASSERT_TRUE(CloseStartDialog(game, level));
        DialogYesNo* question = Question(game, level);
        ASSERT_NE(question, nullptr);
        ClickButton(game, question->GetNoButton());
        game.Step(60);
        EXPECT_EQ(level->GetGameState(), SceneGame::STATE_RUNNING);
        EXPECT_EQ(level->GetTutorial(), nullptr);
        EXPECT_FALSE(level->IsTutorialActive());
        EXPECT_FALSE(DelvorPlayer::GetCurrent()->ShouldShowTutorialYesNoDialog());
    }
    {
        AppHarness game(1234);
        SceneGame* level = EnterFirstDay(game, nullptr);
        ASSERT_NE(level, nullptr);
        ASSERT_NE(DelvorPlayer::GetCurrent(), nullptr);
        EXPECT_EQ(DelvorPlayer::GetCurrent()->GetName(), "Ann");
        ASSERT_TRUE(CloseStartDialog(game, level));
        game.Step(60);
        EXPECT_FALSE(level->IsActiveDialog("TEXT_SHOW_TUTORIAL"));
        EXPECT_EQ(level->GetGameState(), SceneGame::STATE_RUNNING);
        EXPECT_EQ(level->GetTutorial(), nullptr);

        ZQ2::PlayerManager::g_Instance->AddPlayer(new DelvorPlayer("Bo"));
    ZQ2::PlayerManager::g_Instance->ChangePlayer("Bo");
        EXPECT_TRUE(DelvorPlayer::GetCurrent()->ShouldShowTutorialYesNoDialog());
    }
}

// Each lesson of a later moment stops the site's animations once it is in,
// keeps them stopped through the menu, lets them go on at its click, and is
// not shown to the same player twice.
TEST_F(TutorialPlay, EachContextLessonHoldsTheSiteUntilClickedAndComesOnce) {
    AppHarness game(1234);
    SceneGame* level = RunFirstDayWithoutLessons(game);
    ASSERT_NE(level, nullptr);
    Site site(game, level);
    for (int t = Tutorial::INTRO_COUNT + 1; t < Tutorial::COUNT; ++t) {
        SCOPED_TRACE(t);
        level->DoContextTutorialAction(t, nullptr);
        // While it fades in, a click on it is swallowed and nothing passes the gate.
        ASSERT_EQ(level->GetTutorialVisibleState(), Tutorial::PHASE_FADING_IN);
        const int step = site.Step();
        site.ClickPanel();
        EXPECT_FALSE(level->AdvanceStateIfTutorialAllowsClick(nullptr));
        EXPECT_EQ(site.Step(), step);
        ASSERT_TRUE(site.AwaitLesson(t, 600));
        EXPECT_TRUE(level->GetAnimContainer()->IsPaused());
        EXPECT_TRUE(level->IsTutorialActive());
        EXPECT_FALSE(level->TutorialAllowsHighlight(site.Hole(3)));
        const int clock = level->GetClock()->GetElapsedTime();
        ASSERT_TRUE(OpenAndResumeMenu(game, level));
        game.Step(30);
        EXPECT_EQ(level->GetTutorialVisibleState(), Tutorial::PHASE_SHOWN);
        EXPECT_TRUE(level->GetAnimContainer()->IsPaused()) << "the site runs under the lesson after the menu";
        EXPECT_EQ(level->GetClock()->GetElapsedTime(), clock);
        site.ClickPanel();
        EXPECT_FALSE(level->GetAnimContainer()->IsPaused());
        ASSERT_GE(game.StepUntil([&] { return !level->IsTutorialActive() && level->GetTutorialVisibleState() == -1; },
                                 600),
                  0);
        // Once seen, never again.
        level->DoContextTutorialAction(t, nullptr);
        game.Step(30);
        EXPECT_EQ(level->GetTutorialVisibleState(), -1);
        EXPECT_GT(level->GetClock()->GetElapsedTime(), clock);
    }
    // An item some hole asks for brings no lesson; the context of a pick-up
    // with nothing asked for comes.
    ZQ2::PlayerManager::g_Instance->AddPlayer(new DelvorPlayer("Bo"));
    ZQ2::PlayerManager::g_Instance->ChangePlayer("Bo");
    EXPECT_TRUE(level->CanShowTutorial(Tutorial::INTRO_COUNT + 1));
    level->DoContextTutorialAction(Tutorial::INTRO_COUNT, site.Item("ITEM_SIFTER"));
    EXPECT_TRUE(site.AwaitLesson(Tutorial::INTRO_COUNT, 600));
}

// The note on what Dovidi carries unasked asks for a click on the bin: the
// bin lights up under the pointer, takes the click, the note goes, the site
// runs again and she throws the item away.
TEST_F(TutorialPlay, TheBinNoteTakesTheClickOnTheBin) {
    AppHarness game(1234);
    SceneGame* level = RunFirstDayWithoutLessons(game);
    ASSERT_NE(level, nullptr);
    Site site(game, level);
    ClickObject* sifter = site.Item("ITEM_SIFTER");
    ClickObject* bin = site.Item("ITEM_BIN_COOKIE");
    ASSERT_TRUE(sifter && bin);
    Dovidi* dovidi = level->GetDovidi();
    // Once the opening's dialog has gone and she stands free at her place.
    auto settled = [&] {
        return level->GetActiveDialogs().empty() && dovidi->GetState() != DelvorCharacter::STATE_WALKING &&
               dovidi->GetBossActivity() == DelvorBoss::ACTIVITY_NONE;
    };
    ASSERT_GE(game.StepUntil(settled, WAIT_FRAMES), 0);
    site.ClickOn(sifter);
    ASSERT_TRUE(site.AwaitLesson(Tutorial::INTRO_COUNT));
    ASSERT_EQ(dovidi->GetNumItems(), 1);
    EXPECT_TRUE(level->GetAnimContainer()->IsPaused());
    EXPECT_TRUE(level->TutorialAllowsHighlight(bin));
    EXPECT_FALSE(level->TutorialAllowsHighlight(site.Hole(3)));
    site.ExpectRefused({{"HOLE3", site.Hole(3)}, {"the apple", site.Item("ITEM_APPLE")}});

    site.ClickOn(bin);
    EXPECT_FALSE(site.Shows(Tutorial::INTRO_COUNT)) << "the bin did not take the click";
    EXPECT_FALSE(level->GetAnimContainer()->IsPaused());
    EXPECT_GE(game.StepUntil([&] { return dovidi->GetNumItems() == 0; }, WAIT_FRAMES), 0)
        << "she kept what nobody asked for";
    EXPECT_GE(game.StepUntil([&] { return !level->IsTutorialActive(); }, 600), 0);
}

// A note the site is done with before its click stays until it has been up
// long enough to read, at 15 characters a second, and the menu's time does
// not count; a note whose click was taken goes at once.
TEST_F(TutorialPlay, ANoteTheSiteIsDoneWithStaysUntilRead) {
    AppHarness game(1234);
    SceneGame* level = RunFirstDayWithoutLessons(game);
    ASSERT_NE(level, nullptr);
    Site site(game, level);

    // "A fed digger digs on...", whose find came before it was read.
    level->ShowTutorial(8, true);
    ASSERT_TRUE(site.AwaitLesson(8, 600));
    Tutorial* note = site.Lesson();
    const int readingMs = note->GetLabel()->GetText().Length() * 1000 / 15;
    ASSERT_GT(readingMs, 1000);
    level->ShowTutorial(8, false);
    const int beforeMenu = note->GetShownMs();
    ASSERT_TRUE(OpenAndResumeMenu(game, level));
    EXPECT_LE(note->GetShownMs() - beforeMenu, 2 * AppHarness::FRAME_MS) << "the menu's time was counted";
    game.Step((readingMs - note->GetShownMs()) / AppHarness::FRAME_MS - 2);
    EXPECT_TRUE(site.Shows(8)) << "gone after " << note->GetShownMs() << " of " << readingMs << " ms";
    game.Step(4);
    EXPECT_EQ(note->GetPhase(), Tutorial::PHASE_FADING_OUT);

    // Vuru's tools: the sifter's click taken, the note goes when told.
    level->ShowTutorial(10, true);
    ASSERT_TRUE(site.AwaitLesson(10, 600));
    ASSERT_TRUE(level->AdvanceStateIfTutorialAllowsClick(site.Item("ITEM_SIFTER")));
    level->ShowTutorial(10, false);
    EXPECT_EQ(note->GetPhase(), Tutorial::PHASE_FADING_OUT);
}

// The lessons at a person's pace: every note read for 10 to 30 seconds
// before it is answered, while the site works on; each lesson still finds
// what it asks for, no reading costs a fine, no note goes unread, the
// closing note comes, and the day runs to its end.
class TutorialSlowReader : public TutorialPlay, public ::testing::WithParamInterface<unsigned> {};

TEST_P(TutorialSlowReader, ReadingEveryNoteFirstLeadsToTheClosingNoteAndTheDaysEnd) {
    AppHarness game(GetParam());
    SceneGame* level = StartLessons(game);
    ASSERT_NE(level, nullptr);

    SlowReader reader(game, level, GetParam());
    ASSERT_TRUE(reader.FollowLessons()) << reader.Stuck();
    EXPECT_TRUE(reader.Read(Tutorial::LAST_INTRO));
    EXPECT_EQ(reader.Fines(), "") << "the lessons fined their reader";
    EXPECT_EQ(reader.NotesCutShort(), "");

    ExpectTheDayToReachItsEndDialog(game, level);
}

#ifdef DELVOR_SANITIZED
constexpr unsigned kReaderSeeds[] = {1, 2};
#else
constexpr unsigned kReaderSeeds[] = {1, 2, 3, 4};
#endif
INSTANTIATE_TEST_SUITE_P(Seeds, TutorialSlowReader, ::testing::ValuesIn(kReaderSeeds));
