// The upgrade handler's rules: upgrades read from their data, the value of
// a type by country, the used and cheat flags, the level of the best
// upgrade, the shop's offers, the hourglasses and the profile's 21 records.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/core/SmartPtr.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/PlayerManager.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyStore.h"
#include "engine/io/PropertyValue.h"
#include "source/main/DelvorMain.h"
#include "source/main/DelvorPlayer.h"
#include "source/scenes/DVUpgradeHandler.h"
#include "source/scenes/DelvorUpgrade.h"
#include "tests/engine/io/SaveFolder.h"

using namespace ZQ2;

namespace {

// Short names for the two types these tests use most.
constexpr int kDiggerWalk = DelvorUpgrade::TYPE_DIGGER_WALK;
constexpr int kSift = DelvorUpgrade::TYPE_SIFT;

// The fixture creates a new handler for each test, so master and owned lists never carry over. It
// sets country 1 and day 2, so an acquire with zero country or day resolves to (1, 2). TearDown
// resets the globals to country 1, day 1.
class Upgrades : public ::testing::Test {
protected:
    void SetUp() override {
        DVUpgradeHandler::CreateInstance();
        DelvorMain::m_nCurCountry = 1;
        DelvorMain::m_nCurDay = 2;
    }
    void TearDown() override {
        DVUpgradeHandler::ReleaseInstance();
        DelvorMain::m_nCurCountry = 1;
        DelvorMain::m_nCurDay = 1;
    }

    // Valid only between SetUp and TearDown, while the singleton exists.
    static DVUpgradeHandler& Handler() { return *DVUpgradeHandler::g_Instance; }

    // A master-list upgrade built from its data node, as the game builds it.
    static DelvorUpgrade* Define(const std::string& id, const char* type, const char* country, int effect,
                                 bool cheat = false) {
        // Type, country and effect are stored as text, just as they would be read from data. The
        // cheat flag is added only when it is set.
        SmartPtr<PropertyNode> node(new PropertyNode(id, "DelvorUpgrade"));
        node->InsertProperty(new PropertyValue("type", std::string(type), true));
        node->InsertProperty(new PropertyValue("country", std::string(country), true));
        node->InsertProperty(new PropertyValue("effect", std::to_string(effect), true));
        if (cheat)
            node->InsertBoolean("cheat", true, true);
        // The upgrade is built through OnData and then added to the master list. The test for an
        // empty ID shows that this add can refuse it.
        SmartPtr<BaseObject> built(DelvorUpgrade::OnData(node.Get()));
        auto* upgrade = DynamicCast<DelvorUpgrade>(built.Get());
        Handler().AddUpgradeToMasterList(upgrade);
        return upgrade;
    }

    // Turns a list into IDs, so that a single EXPECT_EQ checks both content and order and prints
    // readable names when it fails.
    static std::vector<std::string> Ids(const DVUpgradeHandler::UpgradeList& list) {
        std::vector<std::string> ids;
        for (const auto& upgrade : list)
            ids.push_back(upgrade->GetID());
        return ids;
    }
};

}  // namespace

TEST(DelvorUpgradeData, KeysAreReadWhenPresentAndUnknownNamesLeaveZero) {
    BasicProperties::CreateInstance();
    // Registers the two text keys, so the upgrade's label and desc resolve to the strings instead
    // of the keys.
    for (const auto& [key, text] : std::vector<std::pair<const char*, const char*>>{
             {"TEXT_BOOTS", "Light Boots"}, {"TEXT_BOOTS_DESC", "Faster."}}) {
        SmartPtr<PropertyValue> value(new PropertyValue(key, "String", text));
        BasicProperties::OnString(value.Get());
    }
    SmartPtr<PropertyNode> node(new PropertyNode("EGYPT_BOOTS2", "DelvorUpgrade"));
    for (const auto& [key, value] : std::vector<std::pair<const char*, const char*>>{
             {"type", "digger_walk"}, {"effect", "25"}, {"country", "egypt"}, {"image", "ICON_BOOTS"},
             {"label", "TEXT_BOOTS"}, {"desc", "TEXT_BOOTS_DESC"}, {"persistent", "true"}})
        node->InsertProperty(new PropertyValue(key, std::string(value), true));
    SmartPtr<DelvorUpgrade> boots(new DelvorUpgrade(node.Get()));
    EXPECT_EQ(boots->GetID(), "EGYPT_BOOTS2");
    EXPECT_EQ(boots->GetType(), kDiggerWalk);
    EXPECT_EQ(boots->GetEffect(), 25);
    // The country name "egypt" maps to 2.
    EXPECT_EQ(boots->GetCountry(), 2);
    EXPECT_EQ(boots->GetImageKey(), "ICON_BOOTS");
    EXPECT_EQ(boots->GetLabel(), "Light Boots");
    EXPECT_EQ(boots->GetDesc(), "Faster.");
    EXPECT_TRUE(boots->IsPersistent());
    EXPECT_FALSE(boots->IsCheat());
    EXPECT_FALSE(boots->IsUsed());
    // Released here, so the rest of the test does not depend on registered strings.
    BasicProperties::ReleaseInstance();

    // Names are compared exactly; one not in the list leaves the field alone.
    SmartPtr<PropertyNode> odd(new PropertyNode("ODD", "DelvorUpgrade"));
    odd->InsertProperty(new PropertyValue("type", std::string("Digger_Walk"), true));
    odd->InsertProperty(new PropertyValue("country", std::string("narnia"), true));
    SmartPtr<DelvorUpgrade> none(new DelvorUpgrade(odd.Get()));
    // "Digger_Walk" differs from "digger_walk" only in case, yet it still gives type 0.
    EXPECT_EQ(none->GetType(), 0);
    EXPECT_EQ(none->GetCountry(), 0);
    none->SetType(std::string("guide"));
    // An unknown name after a known one leaves TYPE_GUIDE in place.
    none->SetType(std::string("nothing"));
    EXPECT_EQ(none->GetType(), DelvorUpgrade::TYPE_GUIDE);
    none->SetCountry(std::string("atlantis"));
    EXPECT_EQ(none->GetCountry(), 7);
    // The name table is indexed by type number, so its names must stay in type order. Only a
    // non-zero result is checked, not that each name maps back to its own index.
    for (int type = 1; type < DelvorUpgrade::TYPE_COUNT; ++type)
        EXPECT_NE(DelvorUpgrade::GetTypeFromName(std::vector<const char*>{
                      "", "dovidi", "vuru", "vuru_camera", "cookie", "toolmaker", "digger_walk", "digger_dig", "sift",
                      "brush", "picker_pick", "digger_eat", "digger_drink", "hourglass", "guide"}[type]),
                  0);
}

TEST_F(Upgrades, NothingOwnedYieldsZeroEverywhere) {
    Define("GREECE_SIFT1", "sift", "greece", -800);
    // Same type and country as the line before, but an empty ID, so only the first reaches the
    // master list.
    Define("", "sift", "greece", -800);
    EXPECT_EQ(Handler().GetMasterList().size(), 1) << "an upgrade without identifier cannot be kept in a profile";
    // The loop runs up to TYPE_COUNT itself, so a type past the last one also gives 0.
    for (int type = 0; type <= DelvorUpgrade::TYPE_COUNT; ++type) {
        EXPECT_EQ(Handler().GetCurrentUpgradeValue(type), 0) << type;
        EXPECT_EQ(Handler().GetTopUpgradeOfType(type), 0) << type;
    }
    EXPECT_FALSE(Handler().IsHourGlass());
    EXPECT_EQ(Handler().GetNumHourGlasses(), 0);
    // UseHourglass returns 0 when there is no hourglass to spend.
    EXPECT_EQ(Handler().UseHourglass(), 0);
}

TEST_F(Upgrades, ValuesCountInTheirOwnCountryButHourglassesEverywhere) {
    struct Case {
        const char* type;
        const char* country;
        bool used;
        bool cheat;
        int here;  // the current country
        int expected;
    };
    const Case cases[] = {
        {"digger_walk", "egypt", false, false, 2, 15},   // bought and used in Egypt
        {"digger_walk", "egypt", false, false, 3, 0},    // Egypt's boots do nothing in Siam
        {"digger_walk", "egypt", true, false, 2, 0},     // a used upgrade adds nothing
        {"digger_walk", "egypt", false, true, 3, 0},     // a cheat does not lift the country rule of values
        {"hourglass", "egypt", false, false, 3, 15},     // hourglasses count everywhere
        {"hourglass", "egypt", true, false, 2, 0},       // a used hourglass is gone
        {"hourglass", "egypt", true, true, 2, 0},        // a used cheat hourglass keeps counting, but adds nothing
    };
    for (const Case& c : cases) {
        // Passing false drops every owned upgrade, so each case starts with nothing bought.
        Handler().RemoveAllBoughtUpgrades(false);
        DelvorUpgrade* upgrade = Define(std::string("X_") + c.type, c.type, c.country, 15, c.cheat);
        // Every case is acquired for country 2 (egypt) on day 4. The pointer that AcquireUpgrade
        // returns is used to set the used flag.
        Handler().AcquireUpgrade(upgrade, 2, 4)->SetUsed(c.used);
        // Only the current country changes between cases. The upgrade's own country stays egypt.
        DelvorMain::m_nCurCountry = c.here;
        const int type = DelvorUpgrade::GetTypeFromName(c.type);
        EXPECT_EQ(Handler().GetCurrentUpgradeValue(type), c.expected)
            << c.type << " from " << c.country << " used " << c.used << " cheat " << c.cheat << " in " << c.here;
    }
}

TEST_F(Upgrades, EffectsOfOneTypeAddUpAndOtherTypesStayApart) {
    // All three are acquired with country and day 0, so they take SetUp's country 1 and day 2. The
    // sums below count only when greece is country 1.
    Handler().AcquireUpgrade(Define("GREECE_SIFT1", "sift", "greece", -800), 0, 0);
    Handler().AcquireUpgrade(Define("GREECE_SIFT2", "sift", "greece", -400), 0, 0);
    Handler().AcquireUpgrade(Define("GREECE_BOOTS1", "digger_walk", "greece", 15), 0, 0);
    // -800 + -400 = -1200. Effects of one type add up, and bought order does not matter.
    EXPECT_EQ(Handler().GetCurrentUpgradeValue(kSift), -1200);
    EXPECT_EQ(Handler().GetCurrentUpgradeValue(kDiggerWalk), 15);
    EXPECT_EQ(Handler().GetCurrentUpgradeValue(DelvorUpgrade::TYPE_BRUSH), 0);
    // Zero for country or day means the current ones.
    int country = -1;
    int day = -1;
    Handler().GetOwnedList()[0]->GetWhenAchieved(country, day);
    EXPECT_EQ(country, 1);
    EXPECT_EQ(day, 2);
    EXPECT_TRUE(Handler().IsUpgradeAlreadyAcquiredForDay(1, 2));
    EXPECT_FALSE(Handler().IsUpgradeAlreadyAcquiredForDay(1, 3));
    // An ID that is not in the master list gives nullptr, not an owned upgrade.
    EXPECT_EQ(Handler().AcquireUpgrade("NO_SUCH", 1, 3), nullptr);
}

TEST_F(Upgrades, TheTopLevelIsTwoOverOneInAnyOrder) {
    struct Case {
        std::vector<const char*> owned;
        int expected;
    };
    const Case cases[] = {
        {{"SIFT2", "SIFT1"}, 2}, {{"SIFT1", "SIFT2"}, 2}, {{"SIFT1"}, 1}, {{"SIFT"}, 0}, {{}, 0},
    };
    for (const Case& c : cases) {
        // The owned list is cleared, but the master list keeps every Define from earlier cases.
        Handler().RemoveAllBoughtUpgrades(false);
        for (const char* id : c.owned)
            Handler().AcquireUpgrade(Define(id, "sift", "greece", -100), 1, 2);
        // SIFT2 gives 2 and SIFT1 gives 1, in either bought order. SIFT without a trailing number
        // gives 0.
        EXPECT_EQ(Handler().GetTopUpgradeOfType(kSift), c.expected) << c.owned.size();
    }
    // Used upgrades and those of another country do not count, unless a cheat.
    Handler().RemoveAllBoughtUpgrades(false);
    Handler().AcquireUpgrade(Define("EGYPT_SIFT2", "sift", "egypt", -100), 2, 2);
    EXPECT_EQ(Handler().GetTopUpgradeOfType(kSift), 0);
    Handler().AcquireUpgrade(Define("EGYPT_SIFT1", "sift", "egypt", -100, true), 2, 2);
    // The cheat flag lets an upgrade from another country count toward the top level. For values
    // it does not, as the egypt cheat case of the earlier test shows.
    EXPECT_EQ(Handler().GetTopUpgradeOfType(kSift), 1);
    // A used GREECE_SIFT2 would otherwise raise the level to 2, so the level staying at 1 shows
    // that used upgrades are skipped.
    Handler().AcquireUpgrade(Define("GREECE_SIFT2", "sift", "greece", -100), 1, 2)->SetUsed(true);
    EXPECT_EQ(Handler().GetTopUpgradeOfType(kSift), 1);
}

TEST_F(Upgrades, TheShopOffersUnownedUpgradesOfTheCountryInMasterOrder) {
    // Greece is the current country (1). The egypt upgrade, the upgrade without a country, and the
    // bought GREECE_A1 must never appear among the offers.
    Define("EGYPT_A1", "sift", "egypt", -1);
    DelvorUpgrade* first = Define("GREECE_A1", "sift", "greece", -1);
    Define("GREECE_B1", "brush", "greece", -1);
    Define("NOWHERE", "brush", "", -1);
    Define("GREECE_C1", "vuru", "greece", 1);
    Define("GREECE_D1", "dovidi", "greece", 1);
    Define("GREECE_E1", "guide", "greece", 1);
    Handler().AcquireUpgrade(first, 1, 2);
    DVUpgradeHandler::UpgradeList offers;
    // The list is filled before the call to show that the call clears it rather than appending to
    // it.
    offers.push_back(SmartPtr<DelvorUpgrade>(first));  // emptied first
    Handler().GetUpgradesforDialog(3, &offers);
    // A limit of 3 keeps the first three eligible upgrades in master-list order, so GREECE_E1 is
    // left out.
    EXPECT_EQ(Ids(offers), (std::vector<std::string>{"GREECE_B1", "GREECE_C1", "GREECE_D1"}));
    Handler().GetUpgradesforDialog(10, &offers);
    // With room for ten, all four come back, including the guide: offers are not filtered by type.
    EXPECT_EQ(Ids(offers), (std::vector<std::string>{"GREECE_B1", "GREECE_C1", "GREECE_D1", "GREECE_E1"}));
    DelvorMain::m_nCurCountry = 3;
    Handler().GetUpgradesforDialog(3, &offers);
    EXPECT_TRUE(offers.empty()) << "an upgrade without a country is never offered";
}

TEST_F(Upgrades, HourglassesAreCountedAndUsedFirstBoughtFirst) {
    struct Case {
        std::vector<int> effects;
        int count;
    };
    // In these cases an effect of 30000 counts as an hourglass and 29999 does not.
    const Case cases[] = {{{30000, 30000}, 2}, {{30000, 29999}, 1}, {{30000}, 1}, {{29999}, 0}};
    for (const Case& c : cases) {
        Handler().RemoveAllBoughtUpgrades(false);
        int n = 0;
        for (int effect : c.effects)
            Handler().AcquireUpgrade(Define("HG" + std::to_string(n++), "hourglass", "greece", effect), 1, 2);
        EXPECT_EQ(Handler().GetNumHourGlasses(), c.count) << c.effects.size();
        // IsHourGlass stays true even when the count is 0, as in the 29999 case, so the two calls
        // differ.
        EXPECT_TRUE(Handler().IsHourGlass());
    }
    Handler().RemoveAllBoughtUpgrades(false);
    Handler().AcquireUpgrade(Define("HG_FIRST", "hourglass", "greece", 20000), 1, 2);
    Handler().AcquireUpgrade(Define("BOOTS", "digger_walk", "greece", 15), 1, 3);
    Handler().AcquireUpgrade(Define("HG_SECOND", "hourglass", "egypt", 30000), 2, 2);
    // The first hourglass bought is spent first, whatever its country. The boots bought in between
    // are skipped.
    EXPECT_EQ(Handler().UseHourglass(), 20000);
    EXPECT_EQ(Handler().GetNumHourGlasses(), 1);
    EXPECT_EQ(Handler().UseHourglass(), 30000);
    EXPECT_FALSE(Handler().IsHourGlass());
    // Once every hourglass is spent, UseHourglass returns 0.
    EXPECT_EQ(Handler().UseHourglass(), 0);
}

// A spent hourglass stays owned, flagged as used: its shop day stays bought
// from, so a replayed day sells nothing, and the shop never offers it again.
TEST_F(Upgrades, ASpentHourglassStaysBoughtForItsDayAndIsNotOfferedAgain) {
    DelvorUpgrade* hourglass = Define("HG_GREECE", "hourglass", "greece", 30000);
    Define("GREECE_SIFT1", "sift", "greece", -800);
    Handler().AcquireUpgrade(hourglass, 1, 3);
    ASSERT_EQ(Handler().UseHourglass(), 30000);
    EXPECT_EQ(Ids(Handler().GetOwnedList()), std::vector<std::string>{"HG_GREECE"});
    EXPECT_TRUE(hourglass->IsUsed());
    EXPECT_TRUE(Handler().IsUpgradeAlreadyAcquiredForDay(1, 3));
    EXPECT_FALSE(Handler().IsHourGlass());
    // On a later day the shop offers the sift but never the spent hourglass.
    DelvorMain::m_nCurDay = 4;
    DVUpgradeHandler::UpgradeList offers;
    Handler().GetUpgradesforDialog(3, &offers);
    EXPECT_EQ(Ids(offers), std::vector<std::string>{"GREECE_SIFT1"});
}

// An hourglass spent without adding its time is given back unspent; only an
// owned, spent hourglass can be given back.
TEST_F(Upgrades, OnlyAnOwnedSpentHourglassIsGivenBack) {
    DelvorUpgrade* first = Define("HG_FIRST", "hourglass", "greece", 30000);
    DelvorUpgrade* second = Define("HG_SECOND", "hourglass", "egypt", 30000);
    DelvorUpgrade* notOwned = Define("HG_SHOP", "hourglass", "siam", 30000);
    DelvorUpgrade* boots = Define("BOOTS", "digger_walk", "greece", 15);
    Handler().AcquireUpgrade(first, 1, 2);
    Handler().AcquireUpgrade(second, 2, 2);
    Handler().AcquireUpgrade(boots, 1, 3);
    // TakeHourglass returns the upgrade itself instead of its effect, so the test can give that
    // same object back.
    ASSERT_EQ(Handler().TakeHourglass(), first);
    ASSERT_EQ(Handler().GetNumHourGlasses(), 1);
    boots->SetUsed(true);
    notOwned->SetUsed(true);
    struct Case {
        const char* what;
        DelvorUpgrade* upgrade;
    };
    // The four refusals are a null pointer, an owned hourglass that is unspent, a spent hourglass
    // that is not owned, and a spent upgrade that is not an hourglass.
    for (const Case& c : {Case{"nothing", nullptr}, Case{"an unspent hourglass", second},
                          Case{"an hourglass not owned", notOwned}, Case{"no hourglass", boots}}) {
        EXPECT_FALSE(Handler().GiveBackHourglass(c.upgrade)) << c.what;
        EXPECT_EQ(Handler().GetNumHourGlasses(), 1) << c.what;
    }
    // A refused give-back leaves the used flags as they were.
    EXPECT_TRUE(notOwned->IsUsed());
    EXPECT_TRUE(boots->IsUsed());

    EXPECT_TRUE(Handler().GiveBackHourglass(first));
    EXPECT_FALSE(first->IsUsed());
    EXPECT_EQ(Handler().GetNumHourGlasses(), 2);
    // The first give-back cleared its used flag, so it is no longer spent and is refused.
    EXPECT_FALSE(Handler().GiveBackHourglass(first)) << "given back twice";
    // The first bought is spent first again.
    EXPECT_EQ(Handler().TakeHourglass(), first);
}

// An upgrade whose type name is not in the list (the case differs) has
// type 0, and type 0 is never counted.
TEST_F(Upgrades, AnUpgradeOfAnUnknownTypeCountsForNoType) {
    DelvorUpgrade* odd = Define("GREECE_ODD1", "Dovidi", "greece", 25);
    ASSERT_EQ(odd->GetType(), DelvorUpgrade::TYPE_NONE);
    Handler().AcquireUpgrade(odd, 1, 2);
    // The effect of 25 shows up under no type: not 0, not DOVIDI, and not the out-of-range types
    // on either side.
    for (const int type : std::vector<int>{-1, 0, DelvorUpgrade::TYPE_DOVIDI, DelvorUpgrade::TYPE_COUNT}) {
        EXPECT_EQ(Handler().GetCurrentUpgradeValue(type), 0) << type;
        EXPECT_EQ(Handler().GetTopUpgradeOfType(type), 0) << type;
    }
}

// Effects come from data: their sum is taken wide and held to the ends of
// an int.
TEST_F(Upgrades, EffectsAddUpWithoutOverflow) {
    struct Case {
        std::vector<int> effects;
        int expected;
    };
    const int most = std::numeric_limits<int>::max();
    const int least = std::numeric_limits<int>::min();
    const Case cases[] = {
        {{-4, least}, least}, {{most, 1}, most}, {{most, most, least}, most - 1}, {{least, most, -1}, -2}};
    for (const Case& c : cases) {
        Handler().RemoveAllBoughtUpgrades(false);
        int n = 0;
        for (int effect : c.effects)
            Handler().AcquireUpgrade(Define("SIFT" + std::to_string(n++), "sift", "greece", effect), 1, 2);
        EXPECT_EQ(Handler().GetCurrentUpgradeValue(kSift), c.expected) << c.effects.size() << " from " << c.effects[0];
    }
}

TEST_F(Upgrades, RemovingAllKeepsThePersistentOnesOnlyWhenAsked) {
    // Built with the constructor rather than Define, so it has only the persistent flag, with no
    // type or country. keep holds it for the whole test.
    SmartPtr<PropertyNode> node(new PropertyNode("KEEP", "DelvorUpgrade"));
    node->InsertBoolean("persistent", true, true);
    SmartPtr<DelvorUpgrade> keep(new DelvorUpgrade(node.Get()));
    Handler().AddUpgradeToMasterList(keep.Get());
    Handler().AcquireUpgrade(keep.Get(), 1, 2);
    Handler().AcquireUpgrade(Define("GO", "sift", "greece", -1), 1, 3);
    // With true, persistent upgrades survive and the rest are dropped. With false, everything
    // goes.
    Handler().RemoveAllBoughtUpgrades(true);
    EXPECT_EQ(Ids(Handler().GetOwnedList()), (std::vector<std::string>{"KEEP"}));
    Handler().RemoveAllBoughtUpgrades(false);
    EXPECT_TRUE(Handler().GetOwnedList().empty());
}

// ---- the profile's records

namespace {

class UpgradeRecords : public Upgrades {
protected:
    // Ann's records come from the player manager, so every test here starts from empty records.
    // The master list holds 25 sift upgrades, UA to UY, and two hourglasses.
    void SetUp() override {
        Upgrades::SetUp();
        if (savefolder::Fresh().empty())
            GTEST_SKIP() << "the save folder was fixed before this test could redirect it";
        PlayerManager::CreateInstance(false, "1");
        m_pPlayer = DynamicCast<DelvorPlayer>(PlayerManager::g_Instance->AddPlayer(new DelvorPlayer("Ann")));
        for (int i = 0; i < 25; ++i)
            Define("U" + std::string(1, static_cast<char>('A' + i)), "sift", "greece", -1);
        Define("HG_A", "hourglass", "greece", 30000);
        Define("HG_B", "hourglass", "greece", 30000);
    }
    void TearDown() override {
        if (PlayerManager::g_Instance)
            PlayerManager::ReleaseInstance();
        Upgrades::TearDown();
    }
    // Reads the ID stored in Ann's record at that index. An unset record reads as "".
    std::string Record(int index) const {
        std::string id;
        m_pPlayer->GetUpgradeID(index, id);
        return id;
    }
    DelvorPlayer* m_pPlayer = nullptr;
};

}  // namespace

TEST_F(UpgradeRecords, AnEmptyFirstRecordLeavesNothingOwned) {
    // Only record 1 is set. Reading stops at the first empty record, so record 0 ends it and UB is
    // never read.
    m_pPlayer->SetUpgradeID(1, "UB");
    Handler().SetupUserUpgrades();
    EXPECT_TRUE(Handler().GetOwnedList().empty());
    // The handler records which player it loaded from.
    EXPECT_EQ(Handler().GetOwner(), "Ann");
}

TEST_F(UpgradeRecords, RecordsBecomeOwnedUpgradesWithTheirCountryDayAndUse) {
    m_pPlayer->SetUpgradeID(0, "UB");
    m_pPlayer->SetCountryAchieved(0, 1);
    m_pPlayer->SetDayAchieved(0, 3);
    // An ID that is not in the master list is skipped, and reading goes on to the records after
    // it.
    m_pPlayer->SetUpgradeID(1, "NOT_IN_THE_LIST");
    m_pPlayer->SetUpgradeID(2, "HG_A");
    // The used flag comes back from the record, so HG_A is already spent once loaded.
    m_pPlayer->SetUsed(2, true);
    m_pPlayer->SetUpgradeID(3, "UC");
    Handler().SetupUserUpgrades();
    EXPECT_EQ(Ids(Handler().GetOwnedList()), (std::vector<std::string>{"UB", "HG_A", "UC"}));
    // Record 0 brings its country 1 and day 3 back as the day it was bought.
    EXPECT_TRUE(Handler().IsUpgradeAlreadyAcquiredForDay(1, 3));
    EXPECT_FALSE(Handler().IsHourGlass());
}

TEST_F(UpgradeRecords, TheSaveWritesNodesAndRecordsAndClearsTheRecordsBehind) {
    // Three records from before, and a sixth left behind by a longer list.
    for (int i = 0; i < 3; ++i)
        m_pPlayer->SetUpgradeID(i, i == 2 ? "HG_B" : "UA");
    m_pPlayer->SetCountryAchieved(2, 1);
    m_pPlayer->SetDayAchieved(2, 3);
    // Record 5 lies past the empty record 3, so loading never reads it.
    m_pPlayer->SetUpgradeID(5, "UB");
    Handler().SetupUserUpgrades();
    // Acquired after loading, HG_A comes after HG_B in the owned list.
    Handler().AcquireUpgrade("HG_A", 1, 4)->SetCheat(true);
    ASSERT_EQ(Handler().UseHourglass(), 30000);  // HG_B, the first acquired
    PropertyStore store;
    Handler().SaveUpgrades(store);
    EXPECT_EQ(Record(0), "UA");
    EXPECT_EQ(Record(1), "UA");
    EXPECT_EQ(Record(2), "HG_B");
    EXPECT_TRUE(m_pPlayer->IsUsed(2));
    EXPECT_EQ(Record(3), "HG_A");
    EXPECT_TRUE(m_pPlayer->IsCheat(3));
    EXPECT_FALSE(m_pPlayer->IsUsed(3));
    // The day comes from AcquireUpgrade's fourth argument.
    EXPECT_EQ(m_pPlayer->GetDayAchieved(3), 4);
    // Records past the owned count are cleared, and that includes record 5, which loading skipped.
    EXPECT_EQ(Record(4), "");
    EXPECT_EQ(Record(5), "");
    // The nodes are numbered from 1, so record 2 is written as "Upgrade3".
    PropertyNode* spent = store.GetNode("Upgrade3");
    ASSERT_NE(spent, nullptr);
    EXPECT_EQ(spent->GetPropString("id"), "Upgrade3");
    EXPECT_EQ(spent->GetPropString("upgrade_id"), "HG_B");
    EXPECT_EQ(spent->GetValue("achieved_country")->ToInt(), 1);
    EXPECT_EQ(spent->GetValue("achieved_day")->ToInt(), 3);
    EXPECT_TRUE(spent->GetValue("used")->ToBoolean());
    // The cheat property is written only when the flag is set.
    EXPECT_FALSE(spent->HasProperty("cheat"));
    PropertyNode* cheat = store.GetNode("Upgrade4");
    ASSERT_NE(cheat, nullptr);
    EXPECT_FALSE(cheat->GetValue("used")->ToBoolean());
    EXPECT_TRUE(cheat->GetValue("cheat")->ToBoolean());
    // Four upgrades are owned, so no fifth node is written.
    EXPECT_FALSE(store.HasProperty("Upgrade5"));

    // Read back, the spent hourglass is owned and used: no hourglass, but
    // its day stays bought from.
    Handler().SetupUserUpgrades();
    EXPECT_EQ(Ids(Handler().GetOwnedList()), (std::vector<std::string>{"UA", "UA", "HG_B", "HG_A"}));
    // HG_B comes back spent, so only the unspent cheat HG_A counts.
    EXPECT_EQ(Handler().GetNumHourGlasses(), 1);
    EXPECT_TRUE(Handler().IsUpgradeAlreadyAcquiredForDay(1, 3));
    EXPECT_EQ(Handler().UseHourglass(), 30000);  // HG_A
    EXPECT_EQ(Handler().UseHourglass(), 0);
}

TEST_F(UpgradeRecords, NoSaveWritesPastTheTwentyFirstRecord) {
    Handler().SetupUserUpgrades();
    for (int i = 0; i < 25; ++i)
        Handler().AcquireUpgrade("U" + std::string(1, static_cast<char>('A' + i)), 1, 2);
    PropertyStore store;
    Handler().SaveUpgrades(store);
    // The nodes stop at Upgrade21, which is 21 records, indices 0 to 20.
    EXPECT_TRUE(store.HasProperty("Upgrade21"));
    EXPECT_FALSE(store.HasProperty("Upgrade22"));
    // Index 20 is 'A' + 20 = 'U', the 21st upgrade bought.
    EXPECT_EQ(Record(20), "UU");
    EXPECT_EQ(Handler().GetOwnedList().size(), 25) << "the list itself is not cut";
}

TEST_F(UpgradeRecords, AListBuiltForAnotherPlayerIsNeverSavedUnderThisOne) {
    PlayerManager::g_Instance->AddPlayer(new DelvorPlayer("Bob"));
    m_pPlayer->SetUpgradeID(0, "UA");
    Handler().SetupUserUpgrades();
    // The current player changes behind the handler's back.
    PlayerManager::g_Instance->ChangePlayer("Bob");
    auto* bob = DynamicCast<DelvorPlayer>(PlayerManager::g_Instance->GetCurrentPlayer());
    bob->SetUpgradeID(0, "UB");
    Handler().AcquireUpgrade("UC", 1, 2);
    PropertyStore store;
    Handler().SaveUpgrades(store);
    std::string id;
    bob->GetUpgradeID(0, id);
    // Bob's own record 0 survives, and UC follows it. Ann's UA is not written into Bob's records.
    EXPECT_EQ(id, "UB");
    bob->GetUpgradeID(1, id);
    EXPECT_EQ(id, "UC");
    EXPECT_EQ(Handler().GetOwner(), "Bob");
    EXPECT_EQ(Record(0), "UA") << "Ann's records are not touched";
}
