/*
 * Handles items that the carrier fetches from the food and tool tables, and bin items that empty
 * his hands. An item's name prefix gives its type, and the type fixes its table, its default and
 * upgraded pictures, and which requests it answers. A click runs DoPickupItem. A busy carrier
 * queues the item, an idle one walks to the right table, and he waits while the item is off the
 * table; otherwise the item is handed over. Taking an item off its table makes its generator
 * produce another.
 */
#include "source/game/DelvorItem.h"

#include <cstdio>
#include <iterator>

#include "engine/io/ObjectInitializer.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyValue.h"
#include "engine/sprite/GameTree.h"
#include "engine/sprite/ResourceLookup.h"
#include "source/game/DelvorGenerator.h"
#include "source/game/DelvorHole.h"
#include "source/game/Dovidi.h"
#include "source/game/Vuru.h"
#include "source/scenes/DVUpgradeHandler.h"
#include "source/scenes/SceneGame.h"
#include "source/utils/Utils.h"

namespace {

const char* const kSection = "delvor";
// Optional property in an item's data that switches on the highlight sheet.
const char* const PROP_HIGHLIGHT = "highlight";
constexpr int kNoUpgrade = -1;

// One row per item type, giving the name prefix, the default picture key, the table, and the
// upgrade type that selects upgraded pictures.
struct ItemKind {
    const char* sPrefix;
    const char* sDefaultImage;
    int iTable;
    int iUpgradeType;
};

// Indexed by item type.
constexpr ItemKind kKinds[] = {
    {"", "", DelvorItem::TABLE_NONE, kNoUpgrade},
    {"ITEM_SIFTER", "OBJ_SIFTER", DelvorItem::TABLE_TOOLS, 8},
    {"ITEM_BRUSH", "OBJ_BRUSH", DelvorItem::TABLE_TOOLS, 9},
    {"ITEM_BOTTLE", "OBJ_BOTTLE", DelvorItem::TABLE_TOOLS, kNoUpgrade},
    {"ITEM_MEDICINE", "OBJ_MEDICINE", DelvorItem::TABLE_TOOLS, kNoUpgrade},
    {"ITEM_CANTEEN", "OBJ_CANTEEN", DelvorItem::TABLE_FOOD, 12},
    {"ITEM_SANDWICH", "OBJ_SANDWICH", DelvorItem::TABLE_FOOD, 11},
    {"ITEM_APPLE", "OBJ_APPLE", DelvorItem::TABLE_FOOD, 11},
};
// Eight rows, including the empty TYPE_NONE row at index 0.
constexpr int kTypeCount = static_cast<int>(std::size(kKinds));

// The order the prefixes are tried in: the first match wins.
constexpr int kPrefixOrder[] = {
    DelvorItem::TYPE_CANTEEN, DelvorItem::TYPE_APPLE, DelvorItem::TYPE_SANDWICH, DelvorItem::TYPE_SIFTER,
    DelvorItem::TYPE_BRUSH,   DelvorItem::TYPE_MEDICINE, DelvorItem::TYPE_BOTTLE,
};

// The request kinds that items answer, and the levels that tell food from food.
constexpr int kRequestSifter = 4;
constexpr int kRequestBrush = 5;
constexpr int kRequestBottle = 6;
constexpr int kRequestBottleMulti = 7;
constexpr int kRequestFood = 8;
constexpr int kRequestDrink = 9;
constexpr int kRequestMedicine = 10;
// Sub-request values that tell which meal or drink a food or drink request wants.
constexpr int kFoodApple = 100;
constexpr int kFoodSandwich = 101;
constexpr int kDrinkCanteen = 102;

// Carrier activity values: kActivityNone means he is free to act on a click.
constexpr int kActivityNone = 0;
constexpr int kActivityWaitingForItem = 3;

void PlaySound(const char* name) {
    Utils::PlaySound(name, kSection);
}

// Matches only at position 0. For example, ITEM_APPLE_2 starts with ITEM_APPLE, but
// ITEM_BIN_COOKIE matches no item prefix.
bool StartsWith(const std::string& name, const char* prefix) { return name.rfind(prefix, 0) == 0; }

// After the whistle only Vuru's hole takes deliveries: a meal for a worker who
// walked off, or a tool she no longer asks for, would fill the carrier's hands
// for good and keep the tools Vuru waits for, and so the day's end, away.
void DropWhatNobodyTakes(SceneGame* level, DelvorBoss* carrier) {
    Vuru* vuru = level->GetVuru();
    DelvorHole* hole = vuru ? vuru->GetHole() : nullptr;
    // Keeps an item only if Vuru's hole would accept it. With no Vuru, or no hole, every hand is
    // emptied.
    for (int hand = 0; hand < DelvorBoss::MAX_ITEMS; ++hand) {
        ClickObject* item = carrier->GetItemInHand(hand);
        if (item && !(hole && hole->DoesObjectMatchRequest(item)))
            carrier->RemoveItem(item);
    }
}

}  // namespace

// ClickObject is the only parent in the RTTI chain, and the list ends with null.
const ZQ2::RTTI* const DelvorItem::rttis[] = {&ClickObject::rtti, nullptr};
const ZQ2::RTTI DelvorItem::rtti("DelvorItem", DelvorItem::rttis);
// Registers OnData as the factory for DelvorItem entries in loaded data.
ZQ2::ObjectInitializer DelvorItem::m_ObjectInitializer("DelvorItem", &DelvorItem::OnData);

DelvorItem::DelvorItem(float x, float y, ZQ2::Image* image, ZQ2::BaseObject* target,
                       ZQ2::iGuiMethod::Method callback)
    : ClickObject(x, y, image, target, callback) {
    Init();
}

// The highlight flag must be read before Init, since Init acts on it.
DelvorItem::DelvorItem(ZQ2::AbstractProperty* node) : ClickObject(node) {
    ZQ2::PropertyNode* data = node ? node->ToNode() : nullptr;
    if (data && data->HasProperty(PROP_HIGHLIGHT))
        m_bHighlight = data->GetValue(PROP_HIGHLIGHT)->ToBoolean();
    Init();
}

DelvorItem::~DelvorItem() = default;

ZQ2::BaseObject* DelvorItem::OnData(ZQ2::AbstractProperty* node) { return new DelvorItem(node); }

// A highlighted item swaps its own image for the highlight sheet and shows its real picture on a
// child sprite. That picture is the upgraded one when found, otherwise the original image. Frames
// 0 and 1 of the sheet are used by SetHighlightState.
void DelvorItem::Init() {
    if (!m_bHighlight)
        return;
    ZQ2::Image* picture = GetUpgradedImage();
    if (!picture)
        picture = GetImage();
    m_spPicture = new ZQ2::Sprite(0.0f, 0.0f, picture);
    m_spPicture->SetCurrentFrame(0);
    ZQ2::GameTree::LinkNodeUnder(this, m_spPicture.Get());
    SetImage(ZQ2::ResourceLookup::GetImage("OBJ_HIGHLIGHT", kSection, nullptr));
}

// ---- names, tables and pictures

int DelvorItem::GetTypeFromName(const std::string& name) {
    for (int type : kPrefixOrder)
        if (StartsWith(name, kKinds[type].sPrefix))
            return type;
    return TYPE_NONE;
}

// A type outside the rows leaves the name unchanged.
void DelvorItem::GetNameFromType(int type, std::string& name) {
    if (type > TYPE_NONE && type < kTypeCount)
        name = kKinds[type].sPrefix;
}

void DelvorItem::GetDefaultItemImage(std::string& key) const {
    const int type = GetTypeFromName(GetName());
    if (type != TYPE_NONE)
        key = kKinds[type].sDefaultImage;
}

// For example, brush at level 2 gives OBJ_BRUSH_UP2, and the bottle at any level gives OBJ_BOTTLE.
// A type out of range gives an empty key.
std::string DelvorItem::GetUpgradedImageKey(int type, int level) {
    if (type <= TYPE_NONE || type >= kTypeCount)
        return std::string();
    const std::string key = kKinds[type].sDefaultImage;
    if (level <= 0 || kKinds[type].iUpgradeType == kNoUpgrade)
        return key;
    char upgraded[64];
    std::snprintf(upgraded, sizeof upgraded, "%s_UP%d", key.c_str(), level);
    return upgraded;
}

// Items without an upgrade type look up the level-0 key, which is their default picture.
ZQ2::Image* DelvorItem::GetUpgradedImage() const {
    const int type = GetTypeFromName(GetName());
    if (type == TYPE_NONE)
        return nullptr;
    int level = 0;
    const int upgradeType = kKinds[type].iUpgradeType;
    if (upgradeType != kNoUpgrade && DVUpgradeHandler::g_Instance)
        level = DVUpgradeHandler::g_Instance->GetTopUpgradeOfType(upgradeType);
    return ZQ2::ResourceLookup::GetImage(GetUpgradedImageKey(type, level), kSection, nullptr);
}

// Only highlighted items have a child picture to change; a failed lookup keeps the current
// picture.
void DelvorItem::RedisplayWithUpgrades() {
    if (!m_spPicture)
        return;
    if (ZQ2::Image* picture = GetUpgradedImage())
        m_spPicture->SetImage(picture);
}

// Food prefixes are tested first, then tools; bin names fall to TABLE_NONE.
int DelvorItem::GetTable() const {
    for (const char* prefix : {"ITEM_CANTEEN", "ITEM_SANDWICH", "ITEM_APPLE"})
        if (HasPrefix(prefix))
            return TABLE_FOOD;
    for (const char* prefix : {"ITEM_SIFTER", "ITEM_BRUSH", "ITEM_BOTTLE", "ITEM_MEDICINE"})
        if (HasPrefix(prefix))
            return TABLE_TOOLS;
    return TABLE_NONE;
}

// Tools and medicine match their exact name; food and drink match by prefix and sub-request. For
// example, a food request at level 101 takes a sandwich and refuses an apple. Both bottle requests
// take the one bottle.
bool DelvorItem::MatchesRequest(int request, int level) const {
    const std::string& name = GetName();
    switch (request) {
    case kRequestSifter:
        return name == "ITEM_SIFTER";
    case kRequestBrush:
        return name == "ITEM_BRUSH";
    case kRequestBottle:
    case kRequestBottleMulti:
        return name == "ITEM_BOTTLE";
    case kRequestFood:
        return (HasPrefix("ITEM_APPLE") && level == kFoodApple) || (HasPrefix("ITEM_SANDWICH") && level == kFoodSandwich);
    case kRequestDrink:
        return HasPrefix("ITEM_CANTEEN") && level == kDrinkCanteen;
    case kRequestMedicine:
        return name == "ITEM_MEDICINE";
    default:
        return false;
    }
}

ZQ2::Image* DelvorItem::GetItemImage() { return m_spPicture ? m_spPicture->GetImage() : GetImage(); }

// ---- table state

void DelvorItem::SetHighlightState(bool on) {
    if (!m_bHighlight)
        return;
    SceneGame* level = Level();
    const bool lit = on && level && level->TutorialAllowsHighlight(this);
    SetCurrentFrame(lit ? 1 : 0);
}

// Taking an item off the table asks its generator for a replacement, and always clears the
// highlight.
void DelvorItem::SetOnTable(bool on) {
    m_bOnTable = on;
    SetVisible(on);
    if (!on && m_spGenerator)
        m_spGenerator->GenerateItem(this);
    SetHighlightState(false);
}

void DelvorItem::SetGenerator(DelvorGenerator* generator) { m_spGenerator = generator; }

// ---- the carrier

DelvorBoss* DelvorItem::LocateParent() const {
    if (m_pCarrier)
        return m_pCarrier;
    const std::string& name = GetName();
    const bool carried = HasPrefix("ITEM_APPLE") || HasPrefix("ITEM_SANDWICH") || HasPrefix("ITEM_CANTEEN") ||
                         name == "ITEM_BIN_COOKIE" || name == "ITEM_SIFTER" || name == "ITEM_BRUSH" ||
                         name == "ITEM_BIN_DOVIDI" || name == "ITEM_MEDICINE" || name == "ITEM_BOTTLE";
    SceneGame* level = Level();
    if (carried && level)
        m_pCarrier = level->GetDovidi();
    return m_pCarrier;
}

ClickObject* DelvorItem::GetBoss() { return LocateParent(); }

bool DelvorItem::IsAvailable() const {
    DelvorBoss* carrier = LocateParent();
    return carrier && carrier->GetState() != DelvorCharacter::STATE_WALKING;
}

// Refused with the fail sound when there is no carrier, his stack is full, or the item is already
// queued or held.
void DelvorItem::AddItemToParentQueue() {
    DelvorBoss* carrier = LocateParent();
    if (!carrier || !carrier->IsRoomForMoreItemsInStack() || carrier->IsItemAlreadyInQueueOrInHands(this)) {
        PlaySound("SOUND_CHOOSE_FAIL");
        return;
    }
    carrier->AddToStack(this);
    PlaySound("SOUND_INGAME_CLICK");
}

// Returns true only when a bin is used or the item reaches his hands; queuing, walking and waiting
// all return false.
bool DelvorItem::DoPickupItem() {
    if (IsBin()) {
        DumpObjects();
        return true;
    }
    SceneGame* level = Level();
    DelvorBoss* carrier = LocateParent();
    // Once the game state reaches STATE_NO_MORE_PICKUPS, clicks on items are ignored.
    if (!level || !carrier || level->GetGameState() >= STATE_NO_MORE_PICKUPS)
        return false;
    // A busy carrier only queues the item, and a second click on the same item just fails.
    if (carrier->GetBossActivity() != kActivityNone) {
        if (carrier->IsItemAlreadyInQueueOrInHands(this))
            PlaySound("SOUND_CHOOSE_FAIL");
        else
            AddItemToParentQueue();
        return false;
    }
    // Room is made only for an item she will take: the one at the table she
    // stands at, or one she can still be sent for; dropped for a refusal, a
    // meal would be lost for nothing.
    const bool willTake = carrier->IsAtTable(GetTable()) || !carrier->IsItemAlreadyInQueueOrInHands(this);
    if (carrier->GetNumItemsFree() == 0 && level->IsTimerExpired() && willTake)
        DropWhatNobodyTakes(level, carrier);
    // Still full after any drop, so the item is refused.
    if (carrier->GetNumItemsFree() == 0) {
        PlaySound("SOUND_CHOOSE_FAIL");
        return false;
    }
    // Away from the item's table, he queues it and walks there; the pickup happens later.
    if (!carrier->IsAtTable(GetTable())) {
        AddItemToParentQueue();
        carrier->WalkToTable(GetTable());
        return false;
    }
    // At the table but the item is not laid out yet, so he waits for it.
    if (!m_bOnTable) {
        carrier->SetBossActivity(kActivityWaitingForItem);
        return false;
    }
    carrier->AddItem(this);
    PlaySound("SOUND_DOVIDI_PICKUP_ITEM");
    return true;
}

// Bin click: a free carrier at home empties his hands, with the discard sound only if he held
// anything. Away from home, he queues the bin and walks home. A busy carrier just queues it.
void DelvorItem::DumpObjects() {
    DelvorBoss* carrier = LocateParent();
    if (!carrier)
        return;
    if (carrier->GetBossActivity() != kActivityNone) {
        if (carrier->IsItemAlreadyInQueueOrInHands(this))
            PlaySound("SOUND_CHOOSE_FAIL");
        else
            AddItemToParentQueue();
        return;
    }
    if (carrier->IsInHomePosition()) {
        if (carrier->GetNumItems() > 0)
            PlaySound("SOUND_DOVIDI_DISCARD");
        carrier->ClearItems();
        return;
    }
    AddItemToParentQueue();
    carrier->WalkHome();
}
