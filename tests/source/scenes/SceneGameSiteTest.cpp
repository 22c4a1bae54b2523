// What the level offers the site's objects: the waiting places and their
// coordinates, dragging a worker onto a hole, the crush, the carrier's
// table, the holes of the day, directed walks, the hourglass button and
// the medicine rule.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/io/PlayerManager.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyStore.h"
#include "engine/io/PropertyValue.h"
#include "engine/sprite/Button.h"
#include "engine/sprite/InputHandler.h"
#include "engine/sprite/Label.h"
#include "engine/sprite/GameTree.h"
#include "source/dialogs/DialogUpgrade.h"
#include "source/game/DelvorClock.h"
#include "source/game/DelvorDigger.h"
#include "source/game/DelvorGenerator.h"
#include "source/game/DelvorItem.h"
#include "source/game/DelvorHole.h"
#include "source/game/DelvorPicker.h"
#include "source/game/HourglassButton.h"
#include "source/game/Dovidi.h"
#include "source/game/Vuru.h"
#include "source/scenes/LevelEffects.h"
#include "tests/engine/io/SaveFolder.h"
#include "tests/source/GameHarness.h"
#include "tests/source/UpgradeTestSupport.h"

using gametest::LevelHarness;
using gametest::SoundLog;
using gametest::Var;

namespace {

// The site every Site test loads. It has three holes with HOLE2 starting inactive, the carrier's
// table, and Vuru's table. Vuru's table holds the hourglass button, and the button holds the label
// that shows its count. The hole tests rely on this layout: two holes count for the day, and HOLE2
// is found only when inactive holes are asked for.
const char* const kHoles =
    "<DelvorHole name=\"HOLE1\" x=\"100\" y=\"200\" width=\"40\" height=\"40\"/>"
    "<DelvorHole name=\"HOLE2\" x=\"200\" y=\"200\" width=\"40\" height=\"40\" startstate=\"inactive\"/>"
    "<DelvorHole name=\"HOLE3\" x=\"300\" y=\"200\" width=\"40\" height=\"40\"/>"
    "<Sprite name=\"TABLE_DOVIDI\" x=\"500\" y=\"300\" width=\"100\" height=\"40\"/>"
    "<Sprite name=\"TABLE_VURU\" x=\"600\" y=\"100\" width=\"100\" height=\"40\">"
    "  <Vector id=\"children\">"
    "    <HourglassButton name=\"BUTTON_HOURGLASS\" x=\"10\" y=\"10\" width=\"20\" height=\"20\">"
    "      <Vector id=\"children\"><Label name=\"HOURGLASS_COUNT\" x=\"0\" y=\"0\" width=\"20\" height=\"20\"/>"
    "      </Vector>"
    "    </HourglassButton>"
    "  </Vector>"
    "</Sprite>";

// An item lying on a table.
class TableItem : public ClickObject {
public:
    // No position and null arguments. The name is the only thing that sets one item apart, and the
    // table test expects each named item to show or hide differently.
    explicit TableItem(const std::string& name) : ClickObject(0.0f, 0.0f, nullptr, nullptr, nullptr) {
        SetName(name);
    }
    // All three queries answer true whatever the item's state, so the item passes every check on
    // being an item that is available and on a table.
    bool IsItem() const override { return true; }
    bool IsAvailable() const override { return true; }
    bool IsOnTable() const override { return true; }
    // The highlight is kept in a flag instead of drawn, so a test can read whether the level lit
    // or unlit the item.
    void SetHighlightState(bool lit) override { m_bLit = lit; }
    // The flag starts lit, so reading false afterwards shows that the level itself turned the
    // highlight off.
    bool m_bLit = true;
};

// A site object that counts the releases of the left button that reach it.
class ReleaseCounter : public ClickObject {
public:
    ReleaseCounter() : ClickObject(0.0f, 0.0f, nullptr, nullptr, nullptr) {}
    // A release counts only when it lands inside the object's bounds. The method returns false
    // whatever it counts.
    bool OnMouseLeftUp(const ZQ2::MouseMessageData& m) override {
        m_iReleases += IsInside(m.GetX(), m.GetY()) ? 1 : 0;
        return false;
    }
    int m_iReleases = 0;
};

class Site : public ::testing::Test {
protected:
    // The tests write the player's save file and read it back. When the save folder cannot be
    // redirected, the whole test is skipped rather than run against a fixed folder.
    void SetUp() override {
        if (savefolder::Fresh().empty())
            GTEST_SKIP() << "the save folder was fixed before this test could redirect it";
    }
    // Builds a fresh level each time: a 600-second day plus the case's variables, level LEVEL1_1,
    // seed 1234 and the kHoles site. The day is opened, then the sound log is emptied so that
    // sound checks see only sounds from the test body.
    void Start(const std::string& variables) {
        m_pHarness = std::make_unique<LevelHarness>(Var("total_seconds", 600) + variables, "LEVEL1_1", 1234, true,
                                                    kHoles);
        ASSERT_TRUE(m_pHarness->OpenDay());
        SoundLog::asked.clear();
    }
    SceneGame* Level() const { return m_pHarness->Level(); }
    // Stops the walk-in and frees every waiting place.
    void FreePlaces() {
        // Each worker drops its walk-in routine and gives up its place index. After this the slot
        // string shows every place as free.
        for (const auto& worker : Level()->GetWorkers()) {
            worker->ClearCurrentRoutine();
            worker->ClearWaitAreaIndex();
        }
    }
    // The index goes straight into the worker list, so callers keep it below the worker count.
    DelvorWorker* Worker(int i) const { return Level()->GetWorkers()[i].Get(); }
    // One press or release of the left button, as the frame's input takes it.
    static void Mouse(int message, ZQ2::Point_t<float> at) {
        ZQ2::InputHandler* input = ZQ2::InputHandler::g_Instance;
        // The message is handed to the global input handler, and its update runs at once with no
        // elapsed time. The press or release is therefore handled before the test checks its
        // effects.
        input->ProcessMessage(ZQ2::Message(message, new ZQ2::MouseMessageData(at.x, at.y, 0, false)));
        input->OnUpdate(0);
    }
    // The used flag of the player's first upgrade as written to disk.
    static bool UsedOnDisk() {
        ZQ2::PropertyStore written;
        // Returns false both when no save file can be loaded and when it has no Upgrade1 record.
        if (!ZQ2::PlayerManager::g_Instance->LoadSaveGameFromDisk(written, "delvor", "Ann"))
            return false;
        ZQ2::PropertyNode* record = written.GetNode("Upgrade1");
        return record && record->GetValue("used")->ToBoolean();
    }
    // Puts a worker on its waiting place the way the walk-in does.
    void Wait(DelvorWorker* worker) {
        int x = 0;
        int y = 0;
        // The index that AddWorkerToWaitArea returns feeds GetWaitAreaCoordinates directly, so the
        // worker stands exactly on the place it was given.
        Level()->GetWaitAreaCoordinates(Level()->AddWorkerToWaitArea(worker), x, y);
        worker->ClearCurrentRoutine();
        worker->SetState(DelvorCharacter::STATE_HOME);
        // The worker's location is its place's y plus its own height, matching how the walk-in
        // leaves a worker.
        worker->SetLocation(static_cast<float>(x), static_cast<float>(y) + worker->GetHeight());
    }

    // Reset between loop cases, so each Start builds its level only after the previous one is
    // gone.
    std::unique_ptr<LevelHarness> m_pHarness;
};

}  // namespace

TEST_F(Site, WaitingPlacesFillFromTheRightAndPickersSitApart) {
    struct Case {
        int males, pickers, index, x;
    };
    // Area 100..500, diggers 40 apart, pickers 30, 50 between the rows.
    const Case cases[] = {
        {3, 0, 0, 360}, {3, 0, 2, 280},  // no pickers: the row is 3 x 40 wide
        {2, 2, 0, 380}, {2, 2, 1, 340}, {2, 2, 2, 290}, {2, 2, 3, 260},
    };
    // Worked example for 2 diggers and 2 pickers: the diggers sit at 380 and 340, 40 apart. The
    // pickers' row starts 50 further left at 290, and the next picker is 30 further at 260.
    for (const Case& c : cases) {
        Start(Var("num_diggers_male", c.males) + Var("num_pickers", c.pickers));
        int x = 0;
        int y = 0;
        Level()->GetWaitAreaCoordinates(c.index, x, y);
        EXPECT_EQ(x, c.x) << c.males << " diggers, " << c.pickers << " pickers, place " << c.index;
        EXPECT_EQ(y, 500);
        // Dropping the harness ends this level before the next case starts one with different
        // counts.
        m_pHarness.reset();
    }
}

TEST_F(Site, WorkersTakeThePlacesOfTheirKindUntilNoneIsLeft) {
    Start(Var("num_diggers_male", 1) + Var("num_diggers_female", 1) + Var("num_pickers", 1));
    ASSERT_EQ(Level()->GetWorkers().size(), 3);
    EXPECT_EQ(Level()->GetWaitAreaSlots(), "XXX");  // taken in the walk-in
    FreePlaces();
    // Each character in the slot string stands for one place. X marks a taken place, O a free
    // digger place and P a free picker place. With two diggers and one picker, the picker's place
    // comes last.
    EXPECT_EQ(Level()->GetWaitAreaSlots(), "OOP");
    EXPECT_NE(ZQ2::DynamicCast<DelvorPicker>(Worker(2)), nullptr);
    EXPECT_EQ(Level()->GetNumWorkers(1), 1);
    EXPECT_EQ(Level()->GetNumWorkers(2), 1);
    EXPECT_EQ(Level()->GetNumWorkers(3), 2);
    EXPECT_EQ(Level()->GetNumWorkers(4), 1);
    // Asked with 0, the count covers all three workers.
    EXPECT_EQ(Level()->GetNumWorkers(0), 3);
    // The picker gets the picker place, index 2. Asking again for the same picker returns -1
    // because no picker place is left.
    EXPECT_EQ(Level()->AddWorkerToWaitArea(Worker(2)), 2);
    EXPECT_EQ(Level()->AddWorkerToWaitArea(Worker(2)), -1);  // the one picker place is taken
    // A digger gets the first free digger place, index 0. The index is also stored on the worker
    // itself.
    EXPECT_EQ(Level()->AddWorkerToWaitArea(Worker(1)), 0);
    EXPECT_EQ(Worker(1)->GetWaitAreaIndex(), 0);
    EXPECT_EQ(Level()->AddWorkerToWaitArea(Worker(0)), 1);
    EXPECT_EQ(Level()->GetWaitAreaSlots(), "XXX");
    // Clearing only the worker's own index frees its place in the slot string. The string
    // therefore follows the workers' indices.
    Worker(1)->ClearWaitAreaIndex();
    EXPECT_EQ(Level()->GetWaitAreaSlots(), "OXX");
    EXPECT_EQ(Worker(1)->GetWaitAreaIndex(), -1);
}

TEST_F(Site, ADroppedWorkerGoesToTheHoleAndAFullHoleSendsItBack) {
    Start(Var("num_diggers_male", 3));
    FreePlaces();
    for (int i = 0; i < 3; ++i)
        Wait(Worker(i));
    EXPECT_TRUE(Level()->AreAllWorkersInWaitArea());
    DelvorHole* hole = Level()->GetHole(1, false);
    ASSERT_NE(hole, nullptr);
    hole->SetupHole(1, 0, 0);  // dirt over a gold piece: diggers are wanted
    // Each pass drags a waiting worker over the hole and drops it. The worker takes the next hole
    // position and the hole becomes its current hole. It gives up its waiting place, which is why
    // that place's index reads -1.
    for (int i = 0; i < 2; ++i) {
        Level()->SetWorkerToDrag(Worker(i));
        Level()->OnMouseMoved(50.0f, 50.0f);
        Level()->DropWorkerOnHole(hole);
        EXPECT_EQ(hole->GetWorkerAtHoleLocation(i), Worker(i));
        EXPECT_EQ(Worker(i)->GetCurrentHole(), hole);
        EXPECT_EQ(Worker(i)->GetWaitAreaIndex(), -1);
    }
    // Places 0 and 1 were freed by the two drops; only the third worker still waits.
    EXPECT_EQ(Level()->GetWaitAreaSlots(), "OOX");
    EXPECT_FALSE(Level()->AreAllWorkersInWaitArea());
    // With nullptr any waiting worker counts. Given worker 2, the only one waiting, the answer is
    // false, so the worker passed in is left out of the check.
    EXPECT_TRUE(Level()->IsAWorkerInWaitingArea(nullptr));
    EXPECT_FALSE(Level()->IsAWorkerInWaitingArea(Worker(2)));
    // The third is refused and snaps back to its place.
    const float x = Worker(2)->GetX();
    Level()->SetWorkerToDrag(Worker(2));
    Level()->OnMouseMoved(50.0f, 50.0f);
    EXPECT_NE(Worker(2)->GetX(), x);
    // This hole takes only two workers. The third drop returns false, ends the drag and snaps the
    // worker back.
    EXPECT_FALSE(Level()->DropWorkerOnHole(hole));
    EXPECT_EQ(Level()->GetWorkerToDrag(), nullptr);
    EXPECT_EQ(Worker(2)->GetX(), x);
    EXPECT_TRUE(Worker(2)->IsCharacterInWaitingArea());
}

TEST_F(Site, ReleasingTheButtonEndsADragOrFailsAloud) {
    Start(Var("num_diggers_male", 2));
    FreePlaces();
    Wait(Worker(0));
    Level()->SetWorkerToDrag(Worker(0));
    // A release that ends a drag returns true and plays nothing.
    EXPECT_TRUE(Level()->OnMouseLeftUp());
    EXPECT_EQ(Level()->GetWorkerToDrag(), nullptr);
    EXPECT_TRUE(SoundLog::asked.empty());
    // With nothing dragged, the release returns false and asks for exactly one sound, the
    // choose-fail sound.
    EXPECT_FALSE(Level()->OnMouseLeftUp());
    ASSERT_EQ(SoundLog::asked.size(), 1);
    EXPECT_EQ(SoundLog::asked.back(), "delvor/SOUND_CHOOSE_FAIL");
    // A pause lets go of the dragged worker, who stays at his place.
    Level()->SetWorkerToDrag(Worker(0));
    // Pausing clears the drag. The mouse move after it leaves the worker where it stood.
    Level()->Pause(true);
    EXPECT_EQ(Level()->GetWorkerToDrag(), nullptr);
    const float x = Worker(0)->GetX();
    Level()->OnMouseMoved(10.0f, 10.0f);
    EXPECT_EQ(Worker(0)->GetX(), x);
    // The cursor follows the flag it is given: a pointing hand over a click object, the arrow
    // otherwise.
    Level()->IsOverClickObject(true);
    EXPECT_EQ(ZQ2::MouseCursorCounter::GetSelectedCursorType(), ZQ2::CURSOR_HAND_POINT);
    Level()->IsOverClickObject(false);
    EXPECT_EQ(ZQ2::MouseCursorCounter::GetSelectedCursorType(), ZQ2::CURSOR_ARROW);
}

TEST_F(Site, TheCrushPairsOneManAndOneWomanWhoScoreTogetherAtAHole) {
    // Two men and two women meet the conditions for a crush, so the day's start has already
    // flagged exactly two lovers.
    Start(Var("num_diggers_male", 2) + Var("num_diggers_female", 2) + Var("points_win", 1000) +
          Var("points_expert", 2000));
    // The start of the day has set up the crush.
    std::vector<DelvorWorker*> lovers;
    for (const auto& worker : Level()->GetWorkers())
        if (worker->HasLoveFlag())
            lovers.push_back(worker.Get());
    ASSERT_EQ(lovers.size(), 2);
    // The man comes before the woman in the worker list.
    EXPECT_EQ(lovers[0]->GetGender(), 1);
    EXPECT_EQ(lovers[1]->GetGender(), 2);
    DelvorHole* hole = Level()->GetHole(3, false);
    FreePlaces();
    hole->SetupHole(1, 0, 0);  // dirt over a gold piece: diggers are wanted
    // Both lovers are placed at the same hole, one after the other, from their waiting places.
    for (DelvorWorker* lover : lovers) {
        Wait(lover);
        Level()->SetWorkerToDrag(lover);
        Level()->DropWorkerOnHole(hole);
    }
    // Each placement pays, the second one a colour match too when the two share a colour.
    const int colour = lovers[0]->IsColorMatch() ? Level()->GetScoreValue(1, false) : 0;
    // Each of the two placements pays GetScoreValue(0). The colour bonus is added only when the
    // first lover reports a colour match. Placing both also clears their love flags.
    EXPECT_EQ(Level()->GetFunds(), 25 + 2 * Level()->GetScoreValue(0, false) + colour);
    EXPECT_FALSE(lovers[0]->HasLoveFlag());
    EXPECT_FALSE(lovers[1]->HasLoveFlag());
}

TEST_F(Site, NoCrushWithoutBothGendersOrWithFewerThanFourDiggers) {
    // Four men, with no women, fails the both-genders condition. Two men and a woman make only
    // three diggers. SetupCrush is called again explicitly, and in neither case may it flag
    // anyone.
    for (const std::string& vars : {Var("num_diggers_male", 4), Var("num_diggers_male", 2) + Var("num_diggers_female", 1)}) {
        Start(vars);
        Level()->SetupCrush();
        for (const auto& worker : Level()->GetWorkers())
            EXPECT_FALSE(worker->HasLoveFlag());
        m_pHarness.reset();
    }
}

TEST_F(Site, MedicineNeedsTheVillainAndOneOfHisHypnosisWeights) {
    struct Case {
        bool villain;
        int hypnotize, mass;
        bool medicine;
    };
    // The two theft weights are 5 in the constants; they never decide.
    const Case cases[] = {
        {false, 3, 3, false}, {true, 0, 0, false}, {true, 1, 0, true}, {true, 0, 1, true},
    };
    for (const Case& c : cases) {
        Start("<Boolean id=\"has_vuvivedod\" value=\"true\"/>" + Var("vuvivedod_chance_hypnotize", c.hypnotize) +
              Var("vuvivedod_chance_mass_hypnotize", c.mass));
        EXPECT_EQ(Level()->GetVuvivedodChanceDeedWeight(0), 5);
        // The villain is a bare click object, since only whether one is passed matters. Vuru and
        // the carrier are passed back unchanged.
        ZQ2::SmartPtr<ClickObject> villain = new ClickObject(0.0f, 0.0f, nullptr, nullptr, nullptr);
        Level()->SetCharacters(Level()->GetVuru(), Level()->GetDovidi(), c.villain ? villain.Get() : nullptr);
        EXPECT_EQ(Level()->HasMedicine(), c.medicine) << c.villain << " " << c.hypnotize << " " << c.mass;
        m_pHarness.reset();
    }
}

TEST_F(Site, TheCarriersTableOffersTheBottleAndMedicineOnlyWhenTheDayUsesThem) {
    // The bottle is set to 0 for the day. The test expects both the bottle and the medicine to be
    // hidden while the brush stays.
    Start(Var("spray_bottle", 0));
    ZQ2::GameNode* table = Level()->GetChild("TABLE_DOVIDI", true);
    ASSERT_NE(table, nullptr);
    std::vector<ZQ2::SmartPtr<TableItem>> items;
    for (const char* name : {"ITEM_BOTTLE", "ITEM_MEDICINE", "ITEM_BRUSH", "ITEM_SIFTER"}) {
        items.emplace_back(new TableItem(name));
        // The items are linked under the carrier's table before SetupDovidiTable runs, so the
        // set-up finds them there.
        ZQ2::GameTree::LinkNodeUnder(table, items.back().Get());
    }
    Level()->SetupDovidiTable();
    EXPECT_FALSE(items[0]->IsVisible());
    EXPECT_FALSE(items[1]->IsVisible());
    EXPECT_TRUE(items[2]->IsVisible());
    // Picking one item up unlights the others on its table.
    Level()->ClearTableHighlights(items[2].Get());
    EXPECT_TRUE(items[2]->m_bLit);
    EXPECT_FALSE(items[3]->m_bLit);
    Level()->RemoveItemsOfTypeFromTable(2);  // brushes
    EXPECT_FALSE(items[2]->IsVisible());
    // Removing brushes hides only the brush; the sifter stays visible.
    EXPECT_TRUE(items[3]->IsVisible());
}

TEST_F(Site, HolesOfTheDayLeaveOutTheInactiveOnes) {
    Start("");
    // HOLE2 starts inactive, so only HOLE1 and HOLE3 count. With false, GetHole hides the inactive
    // hole. With true, it finds that hole too but still nothing past the last hole.
    EXPECT_EQ(Level()->GetNumHoles(), 2);
    EXPECT_EQ(Level()->GetHole(2, false), nullptr);
    EXPECT_NE(Level()->GetHole(2, true), nullptr);
    EXPECT_EQ(Level()->GetHole(4, true), nullptr);
    for (int i = 0; i < 20; ++i) {
        // The random pick returns 1 or 2, not the hole numbers 1 and 3. It counts among the day's
        // two holes.
        const int n = Level()->GetRandomHole();
        EXPECT_TRUE(n == 1 || n == 2) << n;
    }
    EXPECT_FALSE(Level()->AreAllHolesFinished());
    // Moving just the two active holes to this state is enough to finish them all. The inactive
    // HOLE2 is not waited for.
    Level()->GetHole(1, false)->SetState(103);
    Level()->GetHole(3, false)->SetState(103);
    EXPECT_TRUE(Level()->AreAllHolesFinished());
    EXPECT_EQ(Level()->GetImpatienceTime(), 9000);
}

TEST_F(Site, ADirectedCharacterWalksToTheHolesApproachPoint) {
    Start("");
    DelvorHole* hole = Level()->GetHole(1, false);
    Dovidi* dovidi = Level()->GetDovidi();
    ASSERT_NE(dovidi, nullptr);
    // The destination type depends on both the target and the character. The same hole gives a
    // different value for the carrier than for Vuru, and a character as the target gives 0.
    EXPECT_EQ(Level()->GetDestType(hole, dovidi), 2);
    EXPECT_EQ(Level()->GetDestType(hole, Level()->GetVuru()), 5);
    EXPECT_EQ(Level()->GetDestType(dovidi, Level()->GetVuru()), 0);
    // Sending the carrier to the hole sets it walking at once.
    Level()->DoAction(hole, dovidi);
    EXPECT_EQ(dovidi->GetState(), DelvorCharacter::STATE_WALKING);
    // A next action for HOLE3 with no character leaves Vuru neither bound for HOLE1 nor holding
    // any task.
    Level()->GetClickHandler().ProcessNextAction(Level()->GetHole(3, false), nullptr);
    EXPECT_FALSE(Level()->IsVuruGoingToHole(hole));
    EXPECT_TRUE(Level()->IsVuruDoneWithTasks());
}

TEST_F(Site, TheHourglassButtonIsBoundAndHiddenWithoutAnHourglass) {
    Start("");
    ZQ2::Button* button = Level()->GetHourglassButton();
    ASSERT_NE(button, nullptr);
    // Nothing is owned, so showing the hourglass hides the button and disables it.
    Level()->ShowHourglass();
    EXPECT_FALSE(button->IsVisible());
    EXPECT_FALSE(button->IsEnabled());
    // Nothing to use: the clock keeps running.
    Level()->UseHourglass();
    EXPECT_FALSE(Level()->GetClock()->IsHourglassInUse());
    // With no hourglass turned, the clock's elapsed time still equals the current timestamp.
    EXPECT_EQ(Level()->GetElapsedTime(0), Level()->GetCurrentTimestamp());
}

TEST_F(Site, TheHourglassButtonServesOwnedHourglassesOnlyWhileTheDayRuns) {
    Start("");
    ZQ2::Button* button = Level()->GetHourglassButton();
    ASSERT_NE(button, nullptr);
    auto* count = ZQ2::DynamicCast<ZQ2::Label>(button->GetChild("HOURGLASS_COUNT", true));
    ASSERT_NE(count, nullptr);
    ASSERT_EQ(Level()->GetGameState(), SceneGame::STATE_RUNNING);
    // Two hourglasses of 30000 each are owned, so the count label reads 2.
    upgradetest::Own(DelvorUpgrade::TYPE_HOURGLASS, 30000);
    upgradetest::Own(DelvorUpgrade::TYPE_HOURGLASS, 30000);
    Level()->ShowHourglass();
    EXPECT_TRUE(button->IsVisible());
    EXPECT_TRUE(button->IsEnabled());
    EXPECT_EQ(count->GetText(), "2");
    EXPECT_TRUE(count->IsVisible());
    // A pause disables the button, and resuming enables it again.
    Level()->Pause(true);
    EXPECT_FALSE(button->IsEnabled()) << "paused";
    Level()->Pause(false);
    EXPECT_TRUE(button->IsEnabled());

    // One used: the clock stands for its time and the count follows.
    const int before = Level()->GetCurrentTimestamp();
    // Turning one leaves one owned. The count label shows 1 but is hidden, and the button stays
    // visible but disabled.
    Level()->UseHourglass();
    EXPECT_TRUE(Level()->GetClock()->IsHourglassInUse());
    EXPECT_EQ(DVUpgradeHandler::g_Instance->GetNumHourGlasses(), 1);
    EXPECT_EQ(count->GetText(), "1");
    EXPECT_FALSE(count->IsVisible());
    EXPECT_TRUE(button->IsVisible());
    EXPECT_FALSE(button->IsEnabled()) << "the clock is stopped already";
    // A second turn while the first runs is ignored and uses nothing.
    Level()->UseHourglass();
    EXPECT_EQ(DVUpgradeHandler::g_Instance->GetNumHourGlasses(), 1) << "a second turn waits for the first";
    // At 16 ms a frame this is 1873 frames, or 29968 ms, just short of the 30000. The timestamp
    // has not moved. Four more frames bring it to 30032 ms, and the sand has run out.
    m_pHarness->Step(30000 / gametest::FRAME_MS - 2);
    EXPECT_EQ(Level()->GetCurrentTimestamp(), before);
    EXPECT_FALSE(button->IsEnabled());
    m_pHarness->Step(4);
    EXPECT_FALSE(Level()->GetClock()->IsHourglassInUse());
    EXPECT_TRUE(button->IsEnabled()) << "the sand has run through";
    m_pHarness->Step(10);
    EXPECT_GT(Level()->GetCurrentTimestamp(), before);

    // The last one used: the button goes.
    Level()->UseHourglass();
    EXPECT_FALSE(DVUpgradeHandler::g_Instance->IsHourGlass());
    EXPECT_FALSE(button->IsVisible());
    EXPECT_FALSE(button->IsEnabled());
}

// The hourglass is turned by the press itself, so that the clock stops at
// the click; the last one stays on the table until the press is released,
// so that the release goes to no site object under it.
TEST_F(Site, TheHourglassIsTurnedAtThePressAndItsReleaseGoesNowhereElse) {
    Start("");
    upgradetest::Own(DelvorUpgrade::TYPE_HOURGLASS, 30000);
    Level()->ShowHourglass();
    auto* button = ZQ2::DynamicCast<HourglassButton>(Level()->GetHourglassButton());
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->IsEnabled());
    ZQ2::GameNode* table = Level()->GetChild("TABLE_VURU", true);
    ZQ2::SmartPtr<ReleaseCounter> under(new ReleaseCounter);
    // The counter covers 590 to 710 across and 90 to 150 down. That takes in the whole table at
    // 600 to 700 by 100 to 140, and the button inside it.
    under->SetLocation(590.0f, 90.0f);
    under->SetWidth(120.0f);
    under->SetHeight(60.0f);
    ZQ2::GameTree::LinkNodeBefore(table, under.Get());
    // The button's centre in global coordinates, since the button is 20 by 20 and the press and
    // release use the screen position.
    const ZQ2::Point_t<float> on = button->ToGlobal(10.0f, 10.0f);

    // The press alone turns the only hourglass. None is owned afterwards, yet the button stays
    // visible until the release.
    Mouse(ZQ2::MESSAGE_MOUSE_LEFT_DOWN, on);
    EXPECT_TRUE(Level()->GetClock()->IsHourglassInUse()) << "turned at the press";
    EXPECT_FALSE(DVUpgradeHandler::g_Instance->IsHourGlass());
    const int pressed = Level()->GetCurrentTimestamp();
    m_pHarness->Step(20);
    EXPECT_EQ(Level()->GetCurrentTimestamp(), pressed) << "the clock stands from the press on";
    EXPECT_TRUE(button->IsVisible()) << "the last hourglass waits for its release";
    EXPECT_FALSE(button->IsEnabled());

    Mouse(ZQ2::MESSAGE_MOUSE_LEFT_UP, on);
    // The release that ends the button's press must not reach the counter underneath.
    EXPECT_EQ(under->m_iReleases, 0) << "the release fell through to the site";
    EXPECT_FALSE(button->IsVisible());
    // A release that belongs to no press on it is not the button's.
    Mouse(ZQ2::MESSAGE_MOUSE_LEFT_UP, on);
    EXPECT_EQ(under->m_iReleases, 1);
    under->SetObsolete(true);
}

// An hourglass adds its time once it has flown to the clock. A day that
// ends, starts again or is left while it flies gives it back, as unspent
// in the player's file as in the game; once it has arrived it stays spent.
TEST_F(Site, AnHourglassTurnedButNotAtTheClockWhenTheDayEndsIsGivenBack) {
    struct Case {
        const char* name;
        bool arrived;  // the hourglass reached the clock before the end
        std::function<void(SceneGame*)> end;
    };
    // Four ways to end or leave the day while the hourglass is still flying, and one where it has
    // already arrived.
    const Case cases[] = {
        {"time up", false, [](SceneGame* level) { level->SetGameState(SceneGame::STATE_TIME_UP); }},
        {"every hole finished", false, [](SceneGame* level) { level->SetGameState(SceneGame::STATE_HOLES_FINISHED); }},
        {"played again", false, [](SceneGame* level) { level->ReplayLevel(); }},
        {"left", false, [](SceneGame*) { ZQ2::SceneManager::g_Instance->EnterScene("SCENE_TEST"); }},
        {"time up after the arrival", true,
         [](SceneGame* level) { level->SetGameState(SceneGame::STATE_TIME_UP); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start("");
        DVUpgradeHandler* upgrades = DVUpgradeHandler::g_Instance;
        upgradetest::Own(DelvorUpgrade::TYPE_HOURGLASS, 30000);
        // The owned hourglass is written first, so the file holds the record that the turn then
        // marks as used.
        upgrades->WriteUserRecords();
        Level()->UseHourglass();
        ASSERT_NE(Level()->GetTurnedHourglass(), nullptr);
        ASSERT_TRUE(UsedOnDisk()) << "written as spent at the turn";
        if (c.arrived) {
            // Up to 200 single frames are stepped until the level no longer reports a turned
            // hourglass.
            for (int frame = 0; frame < 200 && Level()->GetTurnedHourglass(); ++frame)
                m_pHarness->Step(1);
            ASSERT_EQ(Level()->GetTurnedHourglass(), nullptr);
        }
        c.end(Level());
        // One frame lets the ending take effect before the checks.
        m_pHarness->Step(1);
        EXPECT_EQ(Level()->GetTurnedHourglass(), nullptr);
        EXPECT_FALSE(Level()->GetEffects()->IsHourglassFlying());
        // The hourglass is owned again and unspent on disk exactly when it had not arrived. Once
        // arrived, it stays spent in both places.
        EXPECT_EQ(upgrades->IsHourGlass(), !c.arrived);
        EXPECT_EQ(UsedOnDisk(), c.arrived);
        if (!c.arrived) {
            EXPECT_FALSE(Level()->GetClock()->IsHourglassInUse()) << "no sand runs for a returned hourglass";
        }
        m_pHarness.reset();
    }
}

// An hourglass bought in a shop and spent on its own day keeps the day
// bought from: the day played again opens no shop, and the shop of a later
// day of the country never sells the spent one again. The player's file,
// written as it is spent, keeps it spent.
TEST_F(Site, ASpentHourglassKeepsItsShopDayBoughtFrom) {
    // Country 1, day 3 is a shop day, so the level opens with the upgrade dialog.
    DelvorMain::m_nCurCountry = 1;
    DelvorMain::m_nCurDay = 3;
    m_pHarness = std::make_unique<LevelHarness>(Var("total_seconds", 600), "LEVEL1_1", 1234, true, kHoles);
    DVUpgradeHandler* upgrades = DVUpgradeHandler::g_Instance;
    auto* shop = ZQ2::DynamicCast<DialogUpgrade>(Level()->GetDialog("DIALOG_UPGRADE"));
    ASSERT_NE(shop, nullptr) << "no shop on a shop day";
    // An hourglass upgrade for country 1 is added to the master list, so the shop can hand it over
    // when it closes.
    ZQ2::SmartPtr<DelvorUpgrade> hourglass(new DelvorUpgrade);
    hourglass->SetID("GREECE_HOURGLASS1");
    hourglass->SetType(DelvorUpgrade::TYPE_HOURGLASS);
    hourglass->SetEffect(30000);
    hourglass->SetCountry(1);
    upgrades->AddUpgradeToMasterList(hourglass.Get());
    // 40 frames carry the shop past its fade-in.
    m_pHarness->Step(40);
    // Closing the shop with the hourglass chosen buys it, and the day then opens.
    DialogUpgrade::OnDialogClose(shop, hourglass.Get());
    ASSERT_TRUE(m_pHarness->OpenDay());
    ZQ2::Button* button = Level()->GetHourglassButton();
    ASSERT_TRUE(button->IsEnabled());
    gametest::Click(button);
    ASSERT_TRUE(Level()->GetClock()->IsHourglassInUse());
    // The purchase is recorded against country 1, day 3.
    EXPECT_TRUE(upgrades->IsUpgradeAlreadyAcquiredForDay(1, 3));
    // Spent for good once it has reached the clock.
    for (int frame = 0; frame < 200 && Level()->GetTurnedHourglass(); ++frame)
        m_pHarness->Step(1);
    ASSERT_EQ(Level()->GetTurnedHourglass(), nullptr);

    ZQ2::PropertyStore written;
    // The saved record holds this upgrade's id and is marked used.
    ASSERT_TRUE(ZQ2::PlayerManager::g_Instance->LoadSaveGameFromDisk(written, "delvor", "Ann"));
    ZQ2::PropertyNode* record = written.GetNode("Upgrade1");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetPropString("upgrade_id"), "GREECE_HOURGLASS1");
    EXPECT_TRUE(record->GetValue("used")->ToBoolean()) << "spent, but not yet on disk";

    // The day left and played again.
    ZQ2::SceneManager::g_Instance->EnterScene("SCENE_TEST");
    m_pHarness->Step(1);
    ZQ2::SceneManager::g_Instance->EnterScene("LEVEL1_1");
    m_pHarness->Step(1);
    EXPECT_NE(Level()->GetGameState(), SceneGame::STATE_UPGRADE_SHOP);
    EXPECT_FALSE(Level()->IsActiveDialog("DIALOG_UPGRADE"));
    EXPECT_FALSE(upgrades->IsHourGlass());
    EXPECT_FALSE(button->IsVisible());

    // On day 4, the offers for the dialog's item count must never include the spent hourglass.
    DelvorMain::m_nCurDay = 4;
    DVUpgradeHandler::UpgradeList offers;
    upgrades->GetUpgradesforDialog(DialogUpgrade::ITEM_COUNT, &offers);
    for (const auto& offer : offers)
        EXPECT_NE(offer.Get(), hourglass.Get());
}

TEST_F(Site, TableItemsComeFromTheCookOrTheToolmaker) {
    // The cook's generator stands apart from its table, while the toolmaker's generator is linked
    // on the table with the brush. Each item still finds its own generator.
    const std::string tables =
        "<DelvorGenerator name=\"COOKIE\" x=\"10\" y=\"10\" width=\"20\" height=\"20\"/>"
        "<Sprite name=\"TABLE_COOKIE\" x=\"0\" y=\"100\" width=\"100\" height=\"40\"><Vector id=\"children\">"
        "  <DelvorItem name=\"ITEM_APPLE1\" x=\"5\" y=\"5\" width=\"10\" height=\"10\"/></Vector></Sprite>"
        "<Sprite name=\"TABLE_DOVIDI\" x=\"200\" y=\"100\" width=\"100\" height=\"40\"><Vector id=\"children\">"
        "  <DelvorGenerator name=\"TOOLMAKER\" x=\"5\" y=\"5\" width=\"20\" height=\"20\"/>"
        "  <DelvorItem name=\"ITEM_BRUSH\" x=\"30\" y=\"5\" width=\"10\" height=\"10\"/></Vector></Sprite>";
    m_pHarness = std::make_unique<LevelHarness>(Var("total_seconds", 600), "LEVEL1_1", 1234, true, tables);
    auto* apple = ZQ2::DynamicCast<DelvorItem>(Level()->GetChild("ITEM_APPLE1", true));
    auto* brush = ZQ2::DynamicCast<DelvorItem>(Level()->GetChild("ITEM_BRUSH", true));
    ASSERT_NE(apple, nullptr);
    ASSERT_NE(brush, nullptr);
    EXPECT_EQ(apple->GetGenerator(), Level()->GetChild("COOKIE", true));
    EXPECT_EQ(brush->GetGenerator(), Level()->GetChild("TOOLMAKER", true));
    // After cleanup the apple no longer refers to any generator.
    Level()->CleanupGenerators();
    EXPECT_EQ(apple->GetGenerator(), nullptr);
}

TEST_F(Site, OpeningTheDayWavesTheFlagsOfTheHolesWaitingForTheirSurvey) {
    // HOLE1 starts waiting for its survey; HOLE2 does not.
    const std::string holes =
        "<DelvorHole name=\"HOLE1\" x=\"100\" y=\"200\" width=\"40\" height=\"40\" startstate=\"survey\"/>"
        "<DelvorHole name=\"HOLE2\" x=\"200\" y=\"200\" width=\"40\" height=\"40\"/>";
    // A flag whose frames take no time stays still: ended at once, it would
    // start again within the same frame for ever.
    for (int frameMs : {120, 0}) {
        SCOPED_TRACE(frameMs);
        m_pHarness.reset();
        // The second variable string sets the flag's frame time for this case.
        m_pHarness = std::make_unique<LevelHarness>(Var("total_seconds", 600), "LEVEL1_1", 1234, true, holes,
                                                    Var("TIME_HOLE_FLAG_FLAP_FRAMERATE", frameMs));
        // A negative return means the start dialog was never reached.
        ASSERT_GE(m_pHarness->StepUntilState(SceneGame::STATE_START_DIALOG), 0);
        DelvorHole* survey = Level()->GetHole(1, false);
        DelvorHole* requesting = Level()->GetHole(2, false);
        ASSERT_NE(survey, nullptr);
        ASSERT_NE(requesting, nullptr);
        ASSERT_EQ(survey->GetState(), DelvorHole::HOLE_SURVEY);
        ASSERT_NE(requesting->GetState(), DelvorHole::HOLE_SURVEY);
        // No flag waves before the start dialog is closed.
        EXPECT_TRUE(survey->GetPitSprite()->GetAnimTreeModifiers().empty());
        Level()->OnStartStageDialogClosed();
        m_pHarness->Step(5);
        // After five frames, the survey hole's flag carries animation modifiers at 120 ms a frame
        // and none at 0. The other hole never gets any.
        EXPECT_EQ(survey->GetPitSprite()->GetAnimTreeModifiers().empty(), frameMs == 0);
        EXPECT_TRUE(requesting->GetPitSprite()->GetAnimTreeModifiers().empty());
    }
}
