/*
 * Keeps two lists of DelvorUpgrade: the master list filled from data, and the owned list filled by
 * AcquireUpgrade. The owned entries are the same objects as in the master list, so a used flag set
 * on an owned upgrade also shows through the master list. Queries filter the owned list by type,
 * by used flag and by country, compared with DelvorMain::m_nCurCountry. m_sOwner names the player
 * the owned list was built for. SetupUserUpgradesForCurrentPlayer compares it with the current
 * player and rebuilds from that player's records; WriteUserRecords and SaveUpgrades copy the list
 * back into the records and into a PropertyStore.
 */
#include "source/scenes/DVUpgradeHandler.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyStore.h"
#include "engine/io/PropertyValue.h"
#include "source/main/DelvorMain.h"
#include "source/main/DelvorPlayer.h"

using namespace ZQ2;

// A null-terminated parent list with BaseObject as the only parent.
const RTTI* const DVUpgradeHandler::rttis[] = {&BaseObject::rtti, nullptr};
const RTTI DVUpgradeHandler::rtti("DVUpgradeHandler", DVUpgradeHandler::rttis);

namespace {

// Whether an upgrade sold in one country applies where the player is now.
bool AppliesHere(const DelvorUpgrade& upgrade) {
    // A country of 0 or less applies everywhere; an upgrade of country 3 counts only while
    // m_nCurCountry is 3.
    return upgrade.GetCountry() <= 0 || upgrade.GetCountry() == DelvorMain::m_nCurCountry;
}

// Upgrades whose type name was not in the list keep type 0 and count for
// no type, 0 included.
bool IsKnownType(int type) { return type > DelvorUpgrade::TYPE_NONE && type < DelvorUpgrade::TYPE_COUNT; }

// Empty when there is no current player; SetupUserUpgradesForCurrentPlayer then leaves the owned
// list as it is.
std::string CurrentPlayerName() {
    DelvorPlayer* player = DelvorPlayer::GetCurrent();
    return player ? std::string(player->GetName()) : std::string();
}

}  // namespace

void DVUpgradeHandler::AddUpgradeToMasterList(DelvorUpgrade* upgrade) {
    // The profile knows an upgrade by its identifier only; an empty one
    // would end the player's records.
    if (upgrade && !upgrade->GetID().empty())
        m_MasterList.push_back(SmartPtr<DelvorUpgrade>(upgrade));
}

// A null upgrade returns null before the owned list can be rebuilt.
DelvorUpgrade* DVUpgradeHandler::AcquireUpgrade(DelvorUpgrade* upgrade, int country, int day) {
    if (!upgrade)
        return nullptr;
    // A purchase goes into the current player's own list, never into a
    // list left behind by another player.
    SetupUserUpgradesForCurrentPlayer();
    // Zero means the current country or day: with current country 2, AcquireUpgrade(u, 0, 4)
    // records (2, 4). Negative values are stored as given.
    upgrade->SetWhenAchieved(country != 0 ? country : DelvorMain::m_nCurCountry, day != 0 ? day : DelvorMain::m_nCurDay);
    // The same master object can be appended twice; nothing here looks for it first.
    m_OwnedList.push_back(SmartPtr<DelvorUpgrade>(upgrade));
    return upgrade;
}

// A linear search that takes the first match by identifier; with no match the owned list is left
// unchanged.
DelvorUpgrade* DVUpgradeHandler::AcquireUpgrade(const std::string& id, int country, int day) {
    for (const SmartPtr<DelvorUpgrade>& upgrade : m_MasterList)
        if (upgrade->GetID() == id)
            return AcquireUpgrade(upgrade.Get(), country, day);
    return nullptr;
}

int DVUpgradeHandler::GetCurrentUpgradeValue(int type) const {
    if (!IsKnownType(type))
        return 0;
    // Effects come from data: their sum is taken wide and held to an int.
    int64_t sum = 0;
    // A used hourglass adds nothing, so spending one lowers GetNumHourGlasses until it is given
    // back.
    for (const SmartPtr<DelvorUpgrade>& upgrade : m_OwnedList) {
        if (upgrade->GetType() != type || upgrade->IsUsed())
            continue;
        // Hourglasses count in every country.
        if (type == DelvorUpgrade::TYPE_HOURGLASS || AppliesHere(*upgrade))
            sum += upgrade->GetEffect();
    }
    // Two effects of 2000000000 sum to 4000000000 in the int64_t, which is held to 2147483647
    // instead of wrapping.
    return static_cast<int>(std::clamp<int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The hourglass stays used; only GiveBackHourglass can unspend it.
int DVUpgradeHandler::UseHourglass() {
    const DelvorUpgrade* hourglass = TakeHourglass();
    return hourglass ? hourglass->GetEffect() : 0;
}

DelvorUpgrade* DVUpgradeHandler::TakeHourglass() {
    // The spent hourglass is kept, flagged as used, not removed: it still
    // marks its shop day as bought from, so that a replayed day sells no
    // second upgrade, and an owned one is never offered again.
    for (const SmartPtr<DelvorUpgrade>& upgrade : m_OwnedList) {
        if (upgrade->GetType() != DelvorUpgrade::TYPE_HOURGLASS || upgrade->IsUsed())
            continue;
        upgrade->SetUsed(true);
        return upgrade.Get();
    }
    return nullptr;
}

// A pointer to a master upgrade that the player does not own fails the IsOwned check, even when
// its type and flag match.
bool DVUpgradeHandler::GiveBackHourglass(DelvorUpgrade* hourglass) {
    if (!hourglass || hourglass->GetType() != DelvorUpgrade::TYPE_HOURGLASS || !hourglass->IsUsed() ||
        !IsOwned(hourglass))
        return false;
    hourglass->SetUsed(false);
    return true;
}

// Any type value is matched, known or not, and a used upgrade is removed just like an unused one.
int DVUpgradeHandler::RemoveUpgrade(int type) {
    for (int i = 0; i < m_OwnedList.size(); ++i) {
        if (m_OwnedList[i]->GetType() != type)
            continue;
        const int effect = m_OwnedList[i]->GetEffect();
        // Only the entry at i is erased and the loop returns at once, so the index shift after the
        // erase never affects the loop.
        m_OwnedList.erase(m_OwnedList.begin() + i, m_OwnedList.begin() + i + 1);
        return effect;
    }
    return 0;
}

int DVUpgradeHandler::GetTopUpgradeOfType(int type) const {
    int level = 0;
    if (!IsKnownType(type))
        return level;
    for (const SmartPtr<DelvorUpgrade>& upgrade : m_OwnedList) {
        if (upgrade->GetType() != type)
            continue;
        // A cheat upgrade skips the country filter and counts in every country.
        if (!upgrade->IsCheat() && !AppliesHere(*upgrade))
            continue;
        if (upgrade->IsUsed())
            continue;
        const std::string& id = upgrade->GetID();
        // A '2' always raises the level to 2, but a '1' raises it only from 0. With "x2" followed
        // by "x1" the level stays 2. An identifier holding both digits, such as "x12", gives 1
        // while the level is still 0.
        if (id.find('1') != std::string::npos && level == 0)
            level = 1;
        else if (id.find('2') != std::string::npos)
            level = 2;
    }
    return level;
}

// Used upgrades match too. Since AcquireUpgrade stores the current country and day in place of a
// 0, the stored values are the real ones.
bool DVUpgradeHandler::IsUpgradeAlreadyAcquiredForDay(int country, int day) const {
    return std::any_of(m_OwnedList.begin(), m_OwnedList.end(), [country, day](const SmartPtr<DelvorUpgrade>& upgrade) {
        int boughtCountry = 0;
        int boughtDay = 0;
        upgrade->GetWhenAchieved(boughtCountry, boughtDay);
        return boughtCountry == country && boughtDay == day;
    });
}

// Compares objects by address, not by identifier.
bool DVUpgradeHandler::IsOwned(const DelvorUpgrade* upgrade) const {
    return std::any_of(m_OwnedList.begin(), m_OwnedList.end(),
                       [upgrade](const SmartPtr<DelvorUpgrade>& owned) { return owned.Get() == upgrade; });
}

// Only upgrades whose country is greater than 0 and equal to the current one are offered, so
// upgrades for every country never appear. A max of 0 or less returns an empty list.
void DVUpgradeHandler::GetUpgradesforDialog(int max, UpgradeList* out) const {
    if (!out)
        return;
    out->clear();
    for (const SmartPtr<DelvorUpgrade>& upgrade : m_MasterList) {
        if (out->size() >= max)
            return;
        if (upgrade->GetCountry() > 0 && upgrade->GetCountry() == DelvorMain::m_nCurCountry && !IsOwned(upgrade.Get()))
            out->push_back(upgrade);
    }
}

// A dropped upgrade is a shared master object, so its used flag is cleared: bought again later, it
// starts unused. Kept persistent upgrades keep their flag.
void DVUpgradeHandler::RemoveAllBoughtUpgrades(bool keepPersistent) {
    UpgradeList kept;
    for (const SmartPtr<DelvorUpgrade>& upgrade : m_OwnedList) {
        if (keepPersistent && upgrade->IsPersistent())
            kept.push_back(upgrade);
        else
            upgrade->SetUsed(false);
    }
    m_OwnedList = kept;
    // An emptied list belongs to no one: the next use rebuilds it for the
    // player who is current then.
    if (!keepPersistent)
        m_sOwner.clear();
}

// Reads the records in order and stops at the first empty identifier; the records after it are
// never read.
void DVUpgradeHandler::SetupUserUpgrades() {
    RemoveAllBoughtUpgrades(false);
    DelvorPlayer* player = DelvorPlayer::GetCurrent();
    if (!player)
        return;
    // Set before the loop: each AcquireUpgrade below calls SetupUserUpgradesForCurrentPlayer,
    // which finds this owner already current and does not rebuild again. Set after the loop, the
    // rebuild would recurse.
    m_sOwner = std::string(player->GetName());
    for (int index = 0; index < MAX_OWNED; ++index) {
        std::string id;
        player->GetUpgradeID(index, id);
        if (id.empty())
            return;
        // An identifier not in the master list is skipped; for a found one the saved used flag is
        // restored.
        if (DelvorUpgrade* upgrade = AcquireUpgrade(id, player->GetCountryAchieved(index), player->GetDayAchieved(index)))
            upgrade->SetUsed(player->IsUsed(index));
    }
}

void DVUpgradeHandler::SetupUserUpgradesForCurrentPlayer() {
    const std::string current = CurrentPlayerName();
    if (!current.empty() && current != m_sOwner)
        SetupUserUpgrades();
}

void DVUpgradeHandler::UseCurrentPlayer() {
    if (g_Instance)
        g_Instance->SetupUserUpgradesForCurrentPlayer();
}

void DVUpgradeHandler::WriteUserRecords() {
    SetupUserUpgradesForCurrentPlayer();
    DelvorPlayer* player = DelvorPlayer::GetCurrent();
    if (!player)
        return;
    // Owned upgrades past MAX_OWNED are not recorded in the profile.
    const int count = std::min(m_OwnedList.size(), MAX_OWNED);
    for (int index = 0; index < MAX_OWNED; ++index) {
        // The records past the owned count are cleared so that a shorter list leaves no old
        // identifier behind for SetupUserUpgrades to read back.
        if (index >= count) {
            player->SetUpgradeID(index, std::string());
            player->SetCountryAchieved(index, 0);
            player->SetDayAchieved(index, 0);
            player->SetUsed(index, false);
            player->SetCheat(index, false);
            continue;
        }
        const DelvorUpgrade& upgrade = *m_OwnedList[index];
        int country = 0;
        int day = 0;
        upgrade.GetWhenAchieved(country, day);
        player->SetUpgradeID(index, upgrade.GetID());
        player->SetCountryAchieved(index, country);
        player->SetDayAchieved(index, day);
        player->SetUsed(index, upgrade.IsUsed());
        player->SetCheat(index, upgrade.IsCheat());
    }
}

void DVUpgradeHandler::SaveUpgrades(PropertyStore& store) {
    // Runs first, so the profile records and the store describe the same owned list.
    WriteUserRecords();
    const int count = std::min(m_OwnedList.size(), MAX_OWNED);
    for (int index = 0; index < count; ++index) {
        const DelvorUpgrade& upgrade = *m_OwnedList[index];
        char name[32];
        // Node names start at 1: Upgrade1 up to Upgrade21.
        std::snprintf(name, sizeof name, "Upgrade%d", index + 1);
        auto* node = new PropertyNode(name, "Node");
        store.InsertProperty(node);
        int country = 0;
        int day = 0;
        upgrade.GetWhenAchieved(country, day);
        node->InsertProperty(new PropertyValue("id", std::string(name)));
        node->InsertProperty(new PropertyValue("upgrade_id", upgrade.GetID()));
        node->InsertProperty(new PropertyValue("achieved_country", country));
        node->InsertProperty(new PropertyValue("achieved_day", day));
        node->InsertBoolean("used", upgrade.IsUsed(), false);
        // The cheat flag is written only when it is set.
        if (upgrade.IsCheat())
            node->InsertBoolean("cheat", true, false);
    }
}
