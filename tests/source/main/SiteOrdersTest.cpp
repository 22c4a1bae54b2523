// Orders given by mouse on the site of a real day, in the disorder of a
// quick player: a worker sent to a hole by clicks and what befalls him on
// his way, clicks on workers after the whistle, and Dovidi's list after the
// bin or with her hands full. Every order is carried out or refused, no
// worker stands still in a walk, the site's books hold on every frame, and
// every day ends.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/framework/MouseMessageData.h"
#include "engine/sprite/Button.h"
#include "source/game/DVClickHandler.h"
#include "source/game/DelvorClock.h"
#include "source/game/DelvorDigger.h"
#include "source/game/DelvorHole.h"
#include "source/game/DelvorItem.h"
#include "source/game/DelvorReqBalloon.h"
#include "source/game/Dovidi.h"
#include "source/game/Vuru.h"
#include "source/main/DelvorMain.h"
#include "source/scenes/DelvorUpgrade.h"
#include "source/scenes/SceneGame.h"
#include "source/utils/Utils.h"
#include "tests/engine/io/SaveFolder.h"
#include "tests/source/AppHarness.h"
#include "tests/source/ClickJudge.h"
#include "tests/source/DayEntry.h"
#include "tests/source/NodeQueries.h"
#include "tests/source/ScriptedPlayer.h"
#include "tests/source/SiteBooks.h"
#include "tests/source/UpgradeTestSupport.h"

using gametest::AppHarness;
using gametest::ClickJudge;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

constexpr int MS = AppHarness::FRAME_MS;
// Bounds that only stop a hang: a walk, an errand, a layer dug, the wind-down.
constexpr int WALK_FRAMES = 1000;
constexpr int ERRAND_FRAMES = 2500;
constexpr int DIG_FRAMES = 6000;
constexpr int WIND_DOWN_FRAMES = 180000 / MS;
// A walker who has not moved for this many frames stands still.
constexpr int STILL_FRAMES = 10;

bool Walking(const DelvorCharacter* figure) { return figure->GetState() == DelvorCharacter::STATE_WALKING; }

bool Holds(const DelvorBoss* carrier, const ClickObject* item) {
    for (int hand = 0; hand < DelvorBoss::MAX_ITEMS; ++hand)
        if (item && carrier->GetItemInHand(hand) == item)
            return true;
    return false;
}

// Standing at his place at the hole, not on his way to it.
bool StandsAt(const DelvorWorker* worker, const DelvorHole* hole) {
    return worker->GetHole() == hole && !Walking(worker) && !worker->IsCharacterInWaitingArea();
}

// The hole's balloon shows the worker's request.
bool Asks(const DelvorWorker* worker, const DelvorHole* hole) {
    const DelvorReqBalloon* balloon = hole->GetRequestBalloon();
    return balloon && balloon->IsVisible() && balloon->IsItemShown(hole->GetWorkerIndex(worker));
}

// Surveyed and asking for a digger.
void ReadyForDigger(DelvorHole* hole) {
    if (hole->GetHoleState() == DelvorHole::HOLE_SURVEY)
        hole->SurveyHole();
    hole->SetHoleState(DelvorHole::HOLE_REQUEST);
    hole->DisplayHole();
}

// Dug down to the layer the first find lies under, or to the find itself.
void ToFind(DelvorHole* hole, bool stopAbove) {
    ReadyForDigger(hole);
    int find = 0;
    while (find < hole->GetLayerCount() && !DelvorHole::IsArtifactLetter(hole->GetHoleLayer(find)))
        ++find;
    const int depth = stopAbove ? find - 1 : find;
    while (hole->GetCurrentDepth() < depth)
        hole->AdvanceCurrentHoleDepth();
    hole->SetHoleState(DelvorHole::HOLE_REQUEST);
    if (!stopAbove)
        hole->CreateArtifact();
    hole->DisplayHole();
}

class SiteOrders : public ::testing::Test {
protected:
    void SetUp() override {
        if (savefolder::Fresh().empty())
            GTEST_SKIP() << "the save folder was fixed before this test could redirect it";
    }
    void TearDown() override {
        CloseBooks();
        m_pLevel = nullptr;
        m_pGame.reset();
    }
    // The site's books held on every frame of the day just played.
    void CloseBooks() {
        if (m_pBooks) {
            EXPECT_EQ(m_pBooks->BrokenFrames(), 0) << m_pBooks->FirstBreak();
        }
        m_pBooks.reset();
    }

    // The first break the books found, and fresh books from here on: for a
    // test that breaks them on purpose.
    std::string TakeBooksBreak() {
        const std::string found = m_pBooks->FirstBreak();
        m_pBooks = std::make_unique<gametest::SiteBooks>(*m_pGame, m_pLevel);
        return found;
    }

    // The day begun, its start dialog closed.
    bool Begin(int country, int day) {
        const std::string scene = "LEVEL" + std::to_string(country) + "_" + std::to_string(day);
        CloseBooks();
        m_pLevel = nullptr;
        m_pGame.reset();
        m_Still.clear();
        m_bStoodStill = false;
        savefolder::Fresh();
        m_pGame = std::make_unique<AppHarness>(1);
        if (!gametest::ReachSelection(*m_pGame))
            return false;
        DelvorMain::m_nCurCountry = country;
        DelvorMain::m_nCurDay = day;
        m_pLevel = gametest::EnterDayKnowingTheGame(scene);
        if (!m_pLevel)
            return false;
        // A later day may open with the shop: the scripted player buys.
        gametest::ScriptedPlayer player(*m_pGame, m_pLevel);
        if (m_pGame->StepUntil([&] {
                player.AnswerDialogs();
                return m_pLevel->GetGameState() == SceneGame::STATE_START_DIALOG;
            }, 3000) < 0) {
            ADD_FAILURE() << "the day never opened: state " << m_pLevel->GetGameState() << ", scene "
                          << m_pGame->CurrentSceneName();
            return false;
        }
        m_pLevel->OnStartStageDialogClosed();
        m_pGame->SetDrawing(false);
        m_pBooks = std::make_unique<gametest::SiteBooks>(*m_pGame, m_pLevel);
        Step(2);
        m_pVuru = m_pLevel->GetVuru();
        m_pDovidi = m_pLevel->GetDovidi();
        return m_pVuru && m_pDovidi;
    }

    // Frames, each followed by a look at the walkers.
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) {
            m_pGame->Step(1);
            Watch();
        }
    }
    bool StepUntil(const std::function<bool()>& done, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            Step(1);
            if (done())
                return true;
        }
        return false;
    }
    void Watch() {
        m_pBooks->Check();
        for (const auto& worker : m_pLevel->GetWorkers()) {
            Still& still = m_Still[worker.Get()];
            const bool same = worker->GetX() == still.x && worker->GetY() == still.y;
            still.frames = Walking(worker.Get()) && same ? still.frames + 1 : 0;
            still.x = worker->GetX();
            still.y = worker->GetY();
            if (still.frames >= STILL_FRAMES)
                m_bStoodStill = true;
        }
    }

    // A click where the object shows, as the player's mouse makes it.
    void Click(ClickObject* object) {
        float x = 0;
        float y = 0;
        ASSERT_TRUE(object && gametest::PointOn(object, x, y));
        m_pGame->Post(ZQ2::MESSAGE_MOUSE_MOVED, new ZQ2::MouseMessageData(x, y, 0, false));
        m_pGame->Click(x, y);
        Step(1);
    }
    // A waiting worker chosen rather than picked up: the button pressed on
    // the bare ground beside him and released on him.
    void Choose(DelvorWorker* worker) {
        float x = 0;
        float y = 0;
        ASSERT_TRUE(gametest::PointOn(worker, x, y));
        float bx = 0;
        float by = 0;
        ASSERT_TRUE(gametest::BareGroundNear<ClickObject>(m_pLevel, x, y, bx, by));
        m_pGame->Post(ZQ2::MESSAGE_MOUSE_MOVED, new ZQ2::MouseMessageData(bx, by, 0, false));
        m_pGame->Post(ZQ2::MESSAGE_MOUSE_LEFT_DOWN, new ZQ2::MouseMessageData(bx, by, 0, false));
        Step(1);
        m_pGame->Post(ZQ2::MESSAGE_MOUSE_MOVED, new ZQ2::MouseMessageData(x, y, 0, false));
        m_pGame->Post(ZQ2::MESSAGE_MOUSE_LEFT_UP, new ZQ2::MouseMessageData(x, y, 0, false));
        Step(1);
    }
    // A waiting worker sent to a hole by clicks: chosen, then the hole clicked.
    bool SendByClicks(DelvorWorker* worker, DelvorHole* hole) {
        Choose(worker);
        Click(hole);
        return Walking(worker) && worker->GetHole() == hole;
    }
    void Drag(DelvorWorker* worker, DelvorHole* hole) {
        float hx = 0;
        float hy = 0;
        CarryOver(worker, hole, hx, hy);
        m_pGame->Post(ZQ2::MESSAGE_MOUSE_LEFT_UP, new ZQ2::MouseMessageData(hx, hy, 0, false));
        Step(1);
    }
    // A worker pressed on and carried over the hole, not let go yet; (hx, hy)
    // is where the pointer stands.
    void CarryOver(DelvorWorker* worker, DelvorHole* hole, float& hx, float& hy) {
        float wx = 0;
        float wy = 0;
        ASSERT_TRUE(gametest::PointOn(worker, wx, wy) && gametest::PointOn(hole, hx, hy));
        m_pGame->Post(ZQ2::MESSAGE_MOUSE_MOVED, new ZQ2::MouseMessageData(wx, wy, 0, false));
        m_pGame->Post(ZQ2::MESSAGE_MOUSE_LEFT_DOWN, new ZQ2::MouseMessageData(wx, wy, 0, false));
        Step(1);
        m_pGame->Post(ZQ2::MESSAGE_MOUSE_MOVED, new ZQ2::MouseMessageData(hx, hy, 0, false));
        Step(1);
    }

    DelvorWorker* Digger(int n) {
        for (const auto& worker : m_pLevel->GetWorkers())
            if (ZQ2::DynamicCast<DelvorDigger>(worker.Get()) && n-- == 0)
                return worker.Get();
        return nullptr;
    }
    DelvorHole* Hole(int n) { return m_pLevel->GetHole(n, false); }
    // An item on its table (or anywhere) by its name's beginning, or the bin.
    DelvorItem* Item(const std::string& name, bool onTable = true) {
        std::vector<DelvorItem*> items;
        gametest::CollectNodes(m_pLevel, items);
        for (DelvorItem* item : items) {
            const bool named =
                name.empty() ? item->IsBin() : item->GetName().rfind(name, 0) == 0 && (item->IsOnTable() || !onTable);
            if (named && item->IsVisible())
                return item;
        }
        return nullptr;
    }
    DelvorItem* Bin() { return Item(""); }
    // The tool of her first request still open.
    DelvorItem* ToolVuruWants(bool onTable = true) {
        const int code = m_pVuru->GetRequest(0) ? m_pVuru->GetRequest(0) : m_pVuru->GetRequest(1);
        return Item(code == Vuru::REQUEST_SIFTER ? "ITEM_SIFTER" : code == Vuru::REQUEST_BRUSH ? "ITEM_BRUSH" : "ITEM_BOTTLE",
                    onTable);
    }

    // Vuru called by mouse to the hole's find, waiting there for her tool.
    bool VuruWaitsAt(DelvorHole* hole) {
        ToFind(hole, false);
        Click(hole);
        return StepUntil([&] {
            return m_pVuru->GetHole() == hole && m_pVuru->GetVuruState() == Vuru::VURU_WAITING_FOR_TOOLS &&
                   !Walking(m_pVuru);
        }, ERRAND_FRAMES);
    }
    bool DovidiIdle() const {
        return !Walking(m_pDovidi) && m_pDovidi->GetBossActivity() == DelvorBoss::ACTIVITY_NONE &&
               m_pDovidi->GetStack().empty();
    }
    // The refusal sound played since the game had played the first `since` sounds.
    bool RefusalHeardSince(size_t since) const {
        const std::vector<std::string>& sounds = m_pGame->Sounds();
        return std::find(sounds.begin() + static_cast<std::ptrdiff_t>(since), sounds.end(),
                         "delvor/SOUND_CHOOSE_FAIL") != sounds.end();
    }
    // Whoever takes the next order changes, with no order given: all that
    // the frame of a lost click may show.
    void ChangeTheChosen() {
        DVClickHandler& router = m_pLevel->GetClickHandler();
        if (!router.ClearOperator(router.GetOperator()))
            router.DetermineOperator(nullptr);
    }
    // The judge's verdicts on one order: first with its click lost in a
    // frame that changes who takes the next order, then with it given.
    std::pair<ClickJudge::eVerdict, ClickJudge::eVerdict> Judged(const std::function<void(ClickJudge&)>& before,
                                                                 const std::function<void()>& give) {
        ClickJudge judge(*m_pGame, m_pLevel);
        before(judge);
        ChangeTheChosen();
        Step(1);
        const ClickJudge::eVerdict lost = judge.After();
        before(judge);
        give();
        Step(1);
        return {lost, judge.After()};
    }
    void ClickAt(float x, float y) {
        m_pGame->Post(ZQ2::MESSAGE_MOUSE_MOVED, new ZQ2::MouseMessageData(x, y, 0, false));
        m_pGame->Click(x, y);
    }

    // The day's clock run out: the whistle.
    void Whistle() {
        DelvorClock* clock = m_pLevel->GetClock();
        clock->SubtractTime(clock->GetElapsedTime() - clock->GetTotalTime());
        ASSERT_TRUE(StepUntil([&] { return m_pLevel->GetGameState() >= SceneGame::STATE_TIME_UP; }, 100));
    }
    // The scripted player serves what is asked until the day moves past its
    // winding down; false when it never does.
    bool DayEnds() {
        if (m_pLevel->GetGameState() < SceneGame::STATE_TIME_UP)
            Whistle();
        gametest::ScriptedPlayer player(*m_pGame, m_pLevel);
        int frame = 0;
        return StepUntil([&] {
            if (++frame % gametest::ScriptedPlayer::SITE_EVERY == 0)
                player.PlaySite();
            return m_pLevel->GetGameState() > SceneGame::STATE_WINDING_DOWN;
        }, WIND_DOWN_FRAMES);
    }

    // The day ends, and no worker ever stood still in a walking state.
    void ExpectTheDayEnds() {
        EXPECT_TRUE(DayEnds()) << "the day stands in state " << m_pLevel->GetGameState();
        EXPECT_FALSE(m_bStoodStill) << "a worker stood still in a walking state";
    }

    std::unique_ptr<AppHarness> m_pGame;
    std::unique_ptr<gametest::SiteBooks> m_pBooks;
    SceneGame* m_pLevel = nullptr;
    Vuru* m_pVuru = nullptr;
    Dovidi* m_pDovidi = nullptr;
    bool m_bStoodStill = false;

private:
    struct Still {
        float x = -1.0f;
        float y = -1.0f;
        int frames = 0;
    };
    std::map<const DelvorWorker*, Still> m_Still;
};

}  // namespace

// Day 1-1 after the whistle: a thirsty digger back in the waiting area is
// clicked, then a hole that asks for a digger, then Vuru waiting for her
// tool, while Dovidi carries his water. He stays where he is (a digger set
// off now and met by the water on his way once stood frozen and the day
// never ended), and the click on Vuru sends Dovidi to her.
TEST_F(SiteOrders, AfterTheWhistleAClickedWorkerTakesNoOrderAndVurusClickIsDovidis) {
    ASSERT_TRUE(Begin(1, 1));
    DelvorHole* left = Hole(3);
    DelvorHole* right = Hole(4);
    DelvorWorker* digger = Digger(0);
    ASSERT_TRUE(left && right && digger);
    ASSERT_TRUE(VuruWaitsAt(right));
    ReadyForDigger(left);
    Drag(digger, left);
    ASSERT_TRUE(StepUntil([&] { return StandsAt(digger, left); }, WALK_FRAMES));
    digger->ForceHungerThirst(MS, false);
    ASSERT_TRUE(StepUntil([&] { return digger->GetRequest() == DelvorWorker::REQUEST_WATER; }, 100));
    DelvorItem* water = Item("ITEM_CANTEEN");
    Click(water);
    ASSERT_TRUE(StepUntil([&] { return Holds(m_pDovidi, water) && DovidiIdle(); }, ERRAND_FRAMES));
    Whistle();
    ASSERT_TRUE(StepUntil([&] { return digger->IsCharacterInWaitingArea() && !Walking(digger); }, ERRAND_FRAMES));
    ASSERT_EQ(digger->GetRequest(), DelvorWorker::REQUEST_WATER);

    Click(digger);
    Click(left);
    Click(m_pVuru);
    const auto& list = m_pDovidi->GetStack();
    EXPECT_TRUE(m_pDovidi->GetNextDestination() == right || std::find(list.begin(), list.end(), right) != list.end())
        << "the click on Vuru went elsewhere";
    EXPECT_FALSE(StepUntil([&] { return Walking(digger) || digger->GetHole(); }, WALK_FRAMES))
        << "the digger took an order after the whistle";
    ExpectTheDayEnds();
}

// A digger sent to a hole by clicks, whose thirst falls due on his way,
// walks on and asks for water there: asking stopped him short, back where
// he set off, still counted at the hole and frozen in his walk.
TEST_F(SiteOrders, AThirstFallingDueOnTheWayIsAskedOnArrival) {
    ASSERT_TRUE(Begin(1, 1));
    DelvorHole* left = Hole(3);
    DelvorWorker* digger = Digger(0);
    ASSERT_TRUE(left && digger);
    ReadyForDigger(left);
    ASSERT_TRUE(SendByClicks(digger, left)) << "the clicks did not send him";
    digger->ForceHungerThirst(10 * MS, false);
    ASSERT_TRUE(StepUntil([&] { return digger->GetRequest() == DelvorWorker::REQUEST_WATER; }, WALK_FRAMES));
    EXPECT_TRUE(StandsAt(digger, left)) << "he asked before he arrived";
    EXPECT_TRUE(Asks(digger, left));
    ExpectTheDayEnds();
}

// A thirsty digger in the waiting area is sent by clicks to a hole, and
// Dovidi with his water gets there first: she keeps it, he asks on arrival
// and drinks at the hole. Served on the way, he drank back where he had set
// off, frozen in his walk, and then dug his hole from there.
TEST_F(SiteOrders, AWorkerOnHisWayIsServedOnlyOnceThere) {
    ASSERT_TRUE(Begin(1, 1));
    DelvorHole* left = Hole(3);
    DelvorHole* right = Hole(4);
    DelvorWorker* digger = Digger(0);
    DelvorWorker* thirsty = Digger(1);
    ASSERT_TRUE(left && right && digger && thirsty);
    // Thirsty at a hole whose find his partner digs down to: he is sent
    // back to the waiting area with his need.
    ToFind(left, true);
    Drag(digger, left);
    Drag(thirsty, left);
    ASSERT_TRUE(StepUntil([&] { return StandsAt(digger, left) && StandsAt(thirsty, left); }, WALK_FRAMES));
    thirsty->ForceHungerThirst(MS, false);
    ASSERT_TRUE(StepUntil([&] {
        return thirsty->IsCharacterInWaitingArea() && !Walking(thirsty) && thirsty->GetHole() == nullptr;
    }, DIG_FRAMES)) << "the find was never reached";
    ASSERT_EQ(thirsty->GetRequest(), DelvorWorker::REQUEST_WATER);

    ReadyForDigger(right);
    DelvorItem* water = Item("ITEM_CANTEEN");
    Click(water);
    ASSERT_TRUE(StepUntil([&] { return Holds(m_pDovidi, water) && DovidiIdle(); }, ERRAND_FRAMES));
    // He walks slowly, so that Dovidi is sure to meet him on his way.
    thirsty->SetWalkSpeed(thirsty->GetWalkSpeed() / 4);
    ASSERT_TRUE(SendByClicks(thirsty, right)) << "the clicks did not send him";
    Click(right);
    ASSERT_TRUE(StepUntil([&] { return m_pDovidi->GetCurrentHole() == right; }, WALK_FRAMES));
    ASSERT_TRUE(Walking(thirsty)) << "Dovidi came too late to meet him on his way";
    EXPECT_TRUE(Holds(m_pDovidi, water)) << "she served him on his way";

    ASSERT_TRUE(StepUntil([&] { return StandsAt(thirsty, right); }, WALK_FRAMES));
    EXPECT_EQ(thirsty->GetRequest(), DelvorWorker::REQUEST_WATER);
    EXPECT_TRUE(Asks(thirsty, right));
    ASSERT_TRUE(StepUntil([&] { return DovidiIdle(); }, ERRAND_FRAMES));
    Click(right);
    EXPECT_TRUE(StepUntil([&] { return thirsty->GetActivity() == DelvorWorker::ACTIVITY_DRINKING; }, ERRAND_FRAMES));
    EXPECT_TRUE(StandsAt(thirsty, right));
    ExpectTheDayEnds();
}

// A digger on his way to a hole hypnotised, as the villain's mass hypnosis
// does: he stands hypnotised at the hole he was going to, not frozen in his
// walk where he set off, and his placement is paid as on his arrival.
TEST_F(SiteOrders, AWorkerCalledOffHisWayStandsAtHisHole) {
    ASSERT_TRUE(Begin(1, 1));
    DelvorHole* left = Hole(3);
    DelvorWorker* digger = Digger(0);
    ASSERT_TRUE(left && digger);
    ReadyForDigger(left);
    ASSERT_TRUE(SendByClicks(digger, left)) << "the clicks did not send him";
    Step(5);
    ASSERT_TRUE(Walking(digger) && digger->CanBeHypnotized());
    const int funds = m_pLevel->GetFunds();
    digger->Hypnotize();
    Step(2);
    EXPECT_TRUE(StandsAt(digger, left));
    EXPECT_EQ(digger->GetActivity(), DelvorWorker::ACTIVITY_HYPNOTIZED);
    EXPECT_GT(m_pLevel->GetFunds(), funds) << "his placement was never paid";
    Step(4 * STILL_FRAMES);
    ExpectTheDayEnds();
}

// Day 1-1: the sandwich and the apple fetched, the bin clicked, and while
// Dovidi walks home to it the tool Vuru waits for and Vuru clicked. After
// the bin she fetches the tool and brings it: she stood idle at home with
// both orders on her list.
TEST_F(SiteOrders, AfterTheBinDovidiGoesOnWithHerList) {
    ASSERT_TRUE(Begin(1, 1));
    DelvorHole* right = Hole(4);
    ASSERT_TRUE(right && VuruWaitsAt(right));
    DelvorItem* tool = ToolVuruWants();
    ASSERT_TRUE(tool);
    Click(Item("ITEM_SANDWICH"));
    Click(Item("ITEM_APPLE"));
    ASSERT_TRUE(StepUntil([&] { return m_pDovidi->GetNumItems() == 2 && DovidiIdle(); }, ERRAND_FRAMES));
    Click(Bin());
    ASSERT_TRUE(Walking(m_pDovidi));
    Click(tool);
    Click(m_pVuru);
    EXPECT_TRUE(StepUntil([&] { return right->GetHoleState() == DelvorHole::HOLE_WORKING; }, ERRAND_FRAMES))
        << "the tool never reached Vuru; Dovidi's list holds " << m_pDovidi->GetStack().size();
    ExpectTheDayEnds();
}

// Day 5-7: the tool Vuru waits for clicked, a waiting digger clicked, Vuru
// clicked: the tool is brought, whether the digger was clicked after the
// whistle or in working time. The digger took the click on Vuru and every
// later one, while Dovidi stood holding the tool.
TEST_F(SiteOrders, AClickOnVuruSendsDovidiWhateverWorkerWasClicked) {
    for (const bool afterWhistle : {true, false}) {
        SCOPED_TRACE(afterWhistle ? "after the whistle" : "in working time");
        ASSERT_TRUE(Begin(5, 7));
        DelvorHole* hole = nullptr;
        for (int n = 1; !hole && n <= SceneGame::MAX_HOLES; ++n)
            hole = Hole(n);
        DelvorWorker* digger = Digger(0);
        ASSERT_TRUE(digger && VuruWaitsAt(hole));
        DelvorItem* tool = ToolVuruWants();
        ASSERT_TRUE(tool);
        if (afterWhistle)
            Whistle();
        Click(tool);
        ASSERT_TRUE(StepUntil([&] { return Holds(m_pDovidi, tool) && DovidiIdle(); }, ERRAND_FRAMES));
        ASSERT_TRUE(StepUntil([&] { return digger->IsCharacterInWaitingArea() && !Walking(digger); }, ERRAND_FRAMES));
        if (afterWhistle)
            Click(digger);
        else
            Choose(digger);
        Click(m_pVuru);
        EXPECT_TRUE(StepUntil([&] { return hole->GetHoleState() == DelvorHole::HOLE_WORKING; }, ERRAND_FRAMES))
            << "the tool never reached Vuru";
        ExpectTheDayEnds();
    }
}

// Day 1-1: Dovidi holds the sandwich; the sifter is clicked and, while she
// walks to it, the apple. With the sifter her hands are full when she
// reaches the apple: the order is refused with the refusal sound, where
// it was dropped unheard.
TEST_F(SiteOrders, AnOrderHerFullHandsCannotTakeIsRefusedAloud) {
    ASSERT_TRUE(Begin(1, 1));
    Click(Item("ITEM_SANDWICH"));
    ASSERT_TRUE(StepUntil([&] { return m_pDovidi->GetNumItems() == 1 && DovidiIdle(); }, ERRAND_FRAMES));
    Click(Item("ITEM_SIFTER"));
    ASSERT_TRUE(Walking(m_pDovidi));
    Click(Item("ITEM_APPLE"));
    ASSERT_EQ(m_pDovidi->GetNumItemsInStack(), 2) << "the apple was not taken on her list";
    const size_t before = m_pGame->Sounds().size();
    ASSERT_TRUE(StepUntil([&] { return m_pDovidi->GetNumItems() == 2 && DovidiIdle(); }, ERRAND_FRAMES));
    EXPECT_TRUE(RefusalHeardSince(before));
    ExpectTheDayEnds();
}

// Day 1-1: Dovidi holds the water for a thirsty digger at the right hole.
// The other digger is chosen by a click, then dragged to the left hole, and
// the right hole is clicked: Dovidi brings the water and the dragged one
// stays where he was put. Chosen and placed, he took the click and walked
// off to the right hole while Dovidi stood still.
TEST_F(SiteOrders, AWorkerChosenThenDraggedTakesNoMoreOrders) {
    ASSERT_TRUE(Begin(1, 1));
    DelvorHole* left = Hole(3);
    DelvorHole* right = Hole(4);
    DelvorWorker* chosen = Digger(0);
    DelvorWorker* thirsty = Digger(1);
    ASSERT_TRUE(left && right && chosen && thirsty);
    ReadyForDigger(right);
    Drag(thirsty, right);
    ASSERT_TRUE(StepUntil([&] { return StandsAt(thirsty, right); }, WALK_FRAMES));
    thirsty->ForceHungerThirst(MS, false);
    ASSERT_TRUE(StepUntil([&] { return thirsty->GetRequest() == DelvorWorker::REQUEST_WATER; }, 100));
    DelvorItem* water = Item("ITEM_CANTEEN");
    Click(water);
    ASSERT_TRUE(StepUntil([&] { return Holds(m_pDovidi, water) && DovidiIdle(); }, ERRAND_FRAMES));

    ReadyForDigger(left);
    Choose(chosen);
    ASSERT_EQ(m_pLevel->GetClickHandler().GetOperator(), chosen) << "the click did not choose him";
    Drag(chosen, left);
    ASSERT_TRUE(StandsAt(chosen, left)) << "the drag did not place him";
    EXPECT_NE(m_pLevel->GetClickHandler().GetOperator(), chosen);
    Click(right);
    EXPECT_TRUE(StandsAt(chosen, left)) << "he took the click meant for Dovidi";
    EXPECT_TRUE(StepUntil([&] { return thirsty->GetActivity() == DelvorWorker::ACTIVITY_DRINKING; }, ERRAND_FRAMES))
        << "the water never came";
    ExpectTheDayEnds();
}

// Day 1-1: a digger sent to the left hole by clicks is pressed on while he
// still passes along the waiting row, and let go over the right hole. He
// walks on to the left hole, held by it alone: picked up as if waiting, he
// ended held by both, and the left hole counted a digger who never came.
TEST_F(SiteOrders, AWorkerOnHisFirstLegIsNotPickedUp) {
    ASSERT_TRUE(Begin(1, 1));
    DelvorHole* left = Hole(3);
    DelvorHole* right = Hole(4);
    DelvorWorker* digger = Digger(0);
    ASSERT_TRUE(left && right && digger);
    ReadyForDigger(left);
    ReadyForDigger(right);
    ASSERT_TRUE(SendByClicks(digger, left)) << "the clicks did not send him";
    ASSERT_TRUE(digger->IsCharacterInWaitingArea() && Walking(digger)) << "he left the waiting row at once";
    Drag(digger, right);
    EXPECT_EQ(right->GetWorkerIndex(digger), -1) << "the right hole holds him";
    EXPECT_TRUE(StepUntil([&] { return StandsAt(digger, left); }, WALK_FRAMES)) << "he never reached the left hole";
    EXPECT_GE(left->GetWorkerIndex(digger), 0);
    EXPECT_EQ(right->GetNumWorkers(), 0);
    ExpectTheDayEnds();
}

// Day 1-1: the sandwich clicked, and the bin while Dovidi walks to it. She
// takes the sandwich, goes home and empties her hands there, as after a
// click on the bin at home: the bin's order was struck off her list as she
// took the sandwich, and she kept it.
TEST_F(SiteOrders, TheBinClickedWhileDovidiFetchesEmptiesHerHandsAtHome) {
    ASSERT_TRUE(Begin(1, 1));
    Click(Item("ITEM_SANDWICH"));
    ASSERT_TRUE(Walking(m_pDovidi));
    Click(Bin());
    ASSERT_EQ(m_pDovidi->GetNumItemsInStack(), 2) << "the bin was not taken on her list";
    ASSERT_TRUE(StepUntil([&] { return m_pDovidi->IsInHomePosition() && DovidiIdle(); }, ERRAND_FRAMES));
    EXPECT_EQ(m_pDovidi->GetNumItems(), 0) << "she kept what she carried";
    ExpectTheDayEnds();
}

// Day 1-1: a digger sent to the empty left hole by clicks, and the other
// dragged there after him: each stands at his own dig spot, the one the
// hole holds him in. The walker went to the second spot while the hole held
// him in the first, and the dragged one was put on the second, on him.
TEST_F(SiteOrders, TwoDiggersAtOneHoleStandAtTheirOwnSpots) {
    ASSERT_TRUE(Begin(1, 1));
    DelvorHole* left = Hole(3);
    DelvorWorker* walker = Digger(0);
    DelvorWorker* dropped = Digger(1);
    ASSERT_TRUE(left && walker && dropped);
    ReadyForDigger(left);
    ASSERT_TRUE(SendByClicks(walker, left)) << "the clicks did not send him";
    ASSERT_TRUE(StepUntil([&] { return StandsAt(walker, left); }, WALK_FRAMES));
    Drag(dropped, left);
    ASSERT_TRUE(StandsAt(dropped, left)) << "the drag did not place him";
    for (DelvorWorker* digger : {walker, dropped}) {
        const ZQ2::Point_t<float> spot = left->GetActionDest(left->GetWorkerIndex(digger));
        EXPECT_NEAR(digger->GetFootPoint().x, spot.x, 1.0f) << (digger == walker ? "the walker" : "the dropped one");
        EXPECT_NEAR(digger->GetFootPoint().y, spot.y, 1.0f) << (digger == walker ? "the walker" : "the dropped one");
    }
    EXPECT_NE(walker->GetFootPoint().x, dropped->GetFootPoint().x) << "both stand on one spot";
    ExpectTheDayEnds();
}

// Siam, day 4: both diggers at a hole hypnotised; medicine and the hole
// clicked, then again as soon as the medicine is back on its table. One
// medicine is booked at a time: the second order is refused aloud while the
// first is on her list or in her hands, and given again once she has
// delivered, it wakes the other digger.
TEST_F(SiteOrders, ASecondMedicineForTheSameHoleIsRefusedAloudThenBrought) {
    ASSERT_TRUE(Begin(3, 4));
    DelvorWorker* first = Digger(0);
    DelvorWorker* second = Digger(1);
    ASSERT_TRUE(first && second);
    DelvorHole* hole = nullptr;
    for (int n = 1; !hole && n <= SceneGame::MAX_HOLES; ++n) {
        if (DelvorHole* candidate = Hole(n)) {
            ReadyForDigger(candidate);
            if (candidate->CanAddWorker(first))
                hole = candidate;
        }
    }
    ASSERT_TRUE(hole) << "no hole takes a digger";
    Drag(first, hole);
    Drag(second, hole);
    ASSERT_TRUE(StepUntil([&] { return StandsAt(first, hole) && StandsAt(second, hole); }, WALK_FRAMES));
    first->Hypnotize();
    second->Hypnotize();
    Step(2);
    const auto hypnotised = [](DelvorWorker* digger) {
        return digger->GetActivity() == DelvorWorker::ACTIVITY_HYPNOTIZED;
    };
    ASSERT_TRUE(hypnotised(first) && hypnotised(second));

    Click(Item("ITEM_MEDICINE"));
    Click(hole);
    Step(100);
    // Taken from the table, the medicine comes back to it after a while.
    ASSERT_TRUE(StepUntil([&] { return Item("ITEM_MEDICINE") != nullptr; }, ERRAND_FRAMES));
    ASSERT_TRUE(Holds(m_pDovidi, Item("ITEM_MEDICINE")) || m_pDovidi->GetNumItemsInStack() > 0)
        << "the first medicine was delivered before the second order";
    const size_t before = m_pGame->Sounds().size();
    Click(Item("ITEM_MEDICINE"));
    EXPECT_TRUE(RefusalHeardSince(before)) << "the second medicine was not refused aloud";
    Click(hole);
    ASSERT_TRUE(StepUntil([&] { return !hypnotised(first) || !hypnotised(second); }, ERRAND_FRAMES));
    ASSERT_TRUE(StepUntil([&] { return DovidiIdle(); }, ERRAND_FRAMES));
    Click(Item("ITEM_MEDICINE"));
    Click(hole);
    EXPECT_TRUE(StepUntil([&] { return !hypnotised(first) && !hypnotised(second); }, ERRAND_FRAMES))
        << "the second medicine never came";
    ExpectTheDayEnds();
}

// Day 1-1: a digger dragged onto the hole not yet surveyed, which takes
// nobody: he goes back to his place, and the refusal is heard. He went back
// without a sound, the one order by mouse refused unheard.
TEST_F(SiteOrders, ADropTheHoleRefusesIsRefusedAloud) {
    ASSERT_TRUE(Begin(1, 1));
    DelvorHole* right = Hole(4);
    DelvorWorker* digger = Digger(0);
    ASSERT_TRUE(right && digger);
    ASSERT_EQ(right->GetHoleState(), DelvorHole::HOLE_SURVEY);
    const size_t before = m_pGame->Sounds().size();
    Drag(digger, right);
    EXPECT_EQ(right->GetWorkerIndex(digger), -1);
    EXPECT_TRUE(digger->IsInHomePosition()) << "he did not go back to his place";
    EXPECT_TRUE(RefusalHeardSince(before));
    ExpectTheDayEnds();
}

// The books hold each placement from the waiting row to one payment, on the
// arrival: a digger paid on his way, one paid twice and one set down at a
// hole unpaid are each told; the placement paid on the arrival is not.
TEST_F(SiteOrders, TheBooksHoldAPlacementToOnePaymentOnTheArrival) {
    ASSERT_TRUE(Begin(1, 1));
    DelvorHole* left = Hole(3);
    DelvorHole* right = Hole(4);
    DelvorWorker* first = Digger(0);
    DelvorWorker* second = Digger(1);
    ASSERT_TRUE(left && right && first && second);
    ReadyForDigger(left);
    ReadyForDigger(right);
    ASSERT_TRUE(SendByClicks(first, left));
    m_pLevel->AddPointsByType(gametest::SiteBooks::SCORE_PLACEMENT, false, first);
    Step(1);
    EXPECT_THAT(TakeBooksBreak(), HasSubstr("paid his placement on his way to HOLE3"));

    ASSERT_TRUE(StepUntil([&] { return StandsAt(first, left); }, WALK_FRAMES));
    EXPECT_EQ(TakeBooksBreak(), "") << "the placement paid on his arrival";
    m_pLevel->AddPointsByType(gametest::SiteBooks::SCORE_PLACEMENT, false, first);
    Step(1);
    EXPECT_THAT(TakeBooksBreak(), HasSubstr("paid a placement he was owed none for"));

    // Set down at his place as a drop does, but never paid.
    const ZQ2::Point_t<float> spot = right->GetActionDest(right->GetFreeDigSpot());
    second->SetLocation(spot.x, spot.y);
    right->AddWorker(second);
    second->SetFootPoint(second->GetX(), second->GetY());
    Step(1);
    EXPECT_THAT(TakeBooksBreak(), HasSubstr("arrived at HOLE4 with no need open and was not paid his placement"));
}

// A refusal answers for the one order it refuses, an item Dovidi reaches
// with her hands full: struck off her list with the refusal, that item is
// excused, and the bin struck off with it in the same frame is not.
TEST_F(SiteOrders, TheBooksLetARefusalAnswerForItsOwnOrderOnly) {
    ASSERT_TRUE(Begin(1, 1));
    DelvorItem* canteen = Item("ITEM_CANTEEN");
    ASSERT_TRUE(canteen && Bin());
    m_pDovidi->AddItem(Item("ITEM_APPLE"));
    m_pDovidi->AddItem(Item("ITEM_SANDWICH"));
    ASSERT_EQ(m_pDovidi->GetNumItemsFree(), 0);
    m_pDovidi->AddToStack(canteen);
    m_pDovidi->AddToStack(Bin());
    m_pBooks->Check();
    // Both struck off, one refusal heard: the books are read between frames.
    m_pDovidi->RemoveFromStack(0);
    m_pDovidi->RemoveFromStack(0);
    Utils::PlaySound("SOUND_CHOOSE_FAIL", "delvor");
    m_pBooks->Check();
    const std::string found = TakeBooksBreak();
    EXPECT_THAT(found, HasSubstr("the bin's order left Dovidi's list while she kept what she carries"));
    EXPECT_THAT(found, Not(HasSubstr("ITEM_CANTEEN")));
    m_pDovidi->ClearItems();
}

// The click judge still hears a lost order: a click on an item and a drop
// on a hole that never reach the game are silent orders.
TEST_F(SiteOrders, TheClickJudgeTellsAnOrderThatNeverArrivedAsSilent) {
    ASSERT_TRUE(Begin(1, 1));
    gametest::ClickJudge judge(*m_pGame, m_pLevel);
    float x = 0;
    float y = 0;
    ASSERT_TRUE(gametest::PointOn(Item("ITEM_APPLE"), x, y));
    judge.Before(x, y);
    Step(1);
    EXPECT_EQ(judge.After(), gametest::ClickJudge::SILENT);

    DelvorHole* left = Hole(3);
    DelvorWorker* digger = Digger(0);
    ReadyForDigger(left);
    CarryOver(digger, left, x, y);
    ASSERT_EQ(m_pLevel->GetWorkerToDrag(), digger);
    judge.BeforeDrop(x, y);
    Step(1);
    EXPECT_EQ(judge.After(), gametest::ClickJudge::SILENT);
    m_pGame->Post(ZQ2::MESSAGE_MOUSE_LEFT_UP, new ZQ2::MouseMessageData(x, y, 0, false));
    Step(1);
}

// The judge holds each kind of order to what it does: a click on an item,
// the bin, a hole or the hourglass, a waiting worker chosen or one dropped
// on a hole is carried out when the game takes it, and silent when it never
// arrives, even in a frame that changed who takes the next order, which
// once passed for any order carried out.
TEST_F(SiteOrders, TheClickJudgeHoldsEachOrderToWhatItDoes) {
    const auto expect = [](const std::string& order, std::pair<ClickJudge::eVerdict, ClickJudge::eVerdict> verdicts) {
        EXPECT_EQ(verdicts.first, ClickJudge::SILENT) << order << ", lost";
        EXPECT_EQ(verdicts.second, ClickJudge::CARRIED_OUT) << order << ", given";
    };
    float x = 0;
    float y = 0;
    const auto at = [&](ClickJudge& judge) { judge.Before(x, y); };
    const auto click = [&] { ClickAt(x, y); };
    ASSERT_TRUE(Begin(1, 1));

    ASSERT_NE(upgradetest::Own(DelvorUpgrade::TYPE_HOURGLASS, 30000), nullptr);
    m_pLevel->ShowHourglass();
    ASSERT_TRUE(gametest::PointOn(m_pLevel->GetHourglassButton(), x, y));
    expect("the hourglass", Judged([](ClickJudge& judge) { judge.BeforeHourglass(); }, click));

    ASSERT_TRUE(gametest::PointOn(Hole(4), x, y));
    expect("a hole", Judged(at, click));

    DelvorWorker* chosen = Digger(0);
    ASSERT_TRUE(gametest::PointOn(chosen, x, y));
    expect("a worker chosen",
           Judged([&](ClickJudge& judge) { judge.BeforeChoice(chosen, x, y); }, [&] { Choose(chosen); }));

    DelvorHole* left = Hole(3);
    ReadyForDigger(left);
    CarryOver(Digger(1), left, x, y);
    ASSERT_EQ(m_pLevel->GetWorkerToDrag(), Digger(1));
    expect("a worker dropped", Judged([&](ClickJudge& judge) { judge.BeforeDrop(x, y); }, [&] {
        m_pGame->Post(ZQ2::MESSAGE_MOUSE_LEFT_UP, new ZQ2::MouseMessageData(x, y, 0, false));
    }));

    // She sets off for the apple, and so takes the bin on her list.
    ASSERT_TRUE(gametest::PointOn(Item("ITEM_APPLE"), x, y));
    expect("an item", Judged(at, click));
    m_pDovidi->AddItem(Item("ITEM_CANTEEN"));
    ASSERT_TRUE(gametest::PointOn(Bin(), x, y));
    expect("the bin", Judged(at, click));
}

// The books account for each item that leaves Dovidi's hands. A delivery
// hands over what its target takes and counts it used; one that takes the
// other item along, an item gone from her hands as she stands, a delivery
// told but never counted and one told of an item she kept are each told.
TEST_F(SiteOrders, TheBooksAccountForEveryItemThatLeavesDovidisHands) {
    ASSERT_TRUE(Begin(1, 1));
    DelvorItem* apple = Item("ITEM_APPLE");
    DelvorItem* sandwich = Item("ITEM_SANDWICH");
    ASSERT_TRUE(apple && sandwich);
    // Her hands emptied behind the books' back, and fresh books from there.
    const auto emptyHands = [&] {
        m_pDovidi->ClearItems();
        TakeBooksBreak();
    };

    m_pDovidi->AddItem(apple);
    m_pDovidi->AddItem(sandwich);
    Step(1);
    m_pDovidi->RemoveItem(sandwich);
    Step(1);
    EXPECT_THAT(TakeBooksBreak(), HasSubstr("Dovidi lost ITEM_SANDWICH"));

    m_pLevel->NoteDelivery(Hole(3), apple);
    m_pDovidi->RemoveItem(apple);
    Step(1);
    EXPECT_THAT(TakeBooksBreak(), HasSubstr("handed over 1 items and counted 0 used"));

    m_pDovidi->AddItem(apple);
    Step(1);
    m_pLevel->NoteDelivery(Hole(3), apple);
    Step(1);
    EXPECT_THAT(TakeBooksBreak(), HasSubstr("ITEM_APPLE was handed over, and it stayed in Dovidi's hands"));
    emptyHands();

    // Vuru's tool handed over at her hole, the apple kept; then the same
    // delivery losing the apple along.
    std::vector<DelvorHole*> finds = {Hole(3), Hole(4)};
    for (const bool loseTheApple : {false, true}) {
        const auto waits = [&] {
            return !Walking(m_pVuru) && m_pVuru->GetVuruState() == Vuru::VURU_WAITING_FOR_TOOLS &&
                   (m_pVuru->GetRequest(0) || m_pVuru->GetRequest(1));
        };
        const auto free = [&] { return !Walking(m_pVuru) && !m_pVuru->GetHole(); };
        ASSERT_TRUE(StepUntil([&] { return waits() || free(); }, DIG_FRAMES));
        if (!waits()) {
            ASSERT_TRUE(VuruWaitsAt(finds.back()));
            finds.pop_back();
        }
        DelvorHole* hole = m_pVuru->GetHole();
        DelvorItem* tool = ToolVuruWants(false);
        ASSERT_NE(tool, nullptr);
        m_pDovidi->AddItem(apple);
        m_pDovidi->AddItem(tool);
        Step(1);
        ASSERT_TRUE(m_pDovidi->UseItem(hole));
        ASSERT_EQ(m_pDovidi->GetNumItems(), 1);
        if (loseTheApple)
            m_pDovidi->RemoveItem(apple);
        Step(1);
        const std::string found = TakeBooksBreak();
        if (loseTheApple)
            EXPECT_THAT(found, HasSubstr("Dovidi lost ITEM_APPLE"));
        else
            EXPECT_EQ(found, "") << "the tool handed over alone";
        emptyHands();
    }
}

// After the whistle, with her hands full away from the tools, a click on the
// brush she already carries is refused aloud and she keeps both items, as
// before the whistle: making room for it once dropped the canteen for
// nothing.
TEST_F(SiteOrders, AfterTheWhistleAnItemSheCarriesIsRefusedWithoutDroppingTheOther) {
    ASSERT_TRUE(Begin(1, 1));
    DelvorItem* brush = Item("ITEM_BRUSH");
    DelvorItem* canteen = Item("ITEM_CANTEEN");
    ASSERT_TRUE(brush && canteen);
    Click(brush);
    ASSERT_TRUE(StepUntil([&] { return Holds(m_pDovidi, brush); }, ERRAND_FRAMES));
    Click(canteen);
    ASSERT_TRUE(StepUntil([&] { return Holds(m_pDovidi, canteen) && !Walking(m_pDovidi); }, ERRAND_FRAMES));
    Whistle();
    ASSERT_TRUE(StepUntil([&] { return Item("ITEM_BRUSH") != nullptr; }, ERRAND_FRAMES)) << "no brush came back";
    const size_t before = m_pGame->Sounds().size();
    Click(Item("ITEM_BRUSH"));
    EXPECT_TRUE(RefusalHeardSince(before));
    EXPECT_TRUE(Holds(m_pDovidi, brush) && Holds(m_pDovidi, canteen));
    ExpectTheDayEnds();
}
