// The level scene: the villain's levers, his creation, and the site queries
// that find the targets of his deeds.
#include "source/scenes/SceneGame.h"

#include <algorithm>
#include <vector>

#include "engine/core/Random.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/PropertyValue.h"
#include "engine/io/PropertyVector.h"
#include "engine/sprite/GameTree.h"
#include "engine/sprite/ResourceLookup.h"
#include "source/game/DelvorHole.h"
#include "source/game/DelvorItem.h"
#include "source/game/DelvorWorker.h"
#include "source/game/Vuvivedod.h"

namespace {

// Ties one slot index to the level-file key and the constant name that supply its value.
struct LeverKeys {
    int iLever;
    const char* sLevelKey;
    const char* sConstant;
};

// The between-deeds levers are read under one name each, in the level and
// among the constants alike.
constexpr LeverKeys kLevers[] = {
    {SceneGame::LEVER_INITIAL_WAIT_MIN, "vuvivedod_initial_wait_min", "VUVIVEDOD_INITIALWAIT_MINIMUM"},
    {SceneGame::LEVER_IDLE_WAIT_MIN, "vuvivedod_idle_wait_min", "VUVIVEDOD_IDLEWAIT_MINIMUM"},
    {SceneGame::LEVER_IDLE_WAIT_RANGE, "vuvivedod_idle_wait_range", "VUVIVEDOD_IDLEWAIT_RANGE"},
    {SceneGame::LEVER_PERCENT_CHANCE_MOVE, "vuvivedod_percent_chance_move", "VUVIVEDOD_IDLEWAIT_PERCENTTOMOVE"},
    {SceneGame::LEVER_HYPNOTIZE_SPEED, "vuvivedod_hypnotize_speed", "VUVIVEDOD_HYPNO_SPEED"},
    {SceneGame::LEVER_MAX_DEEDS_TRIP, "vuvivedod_max_deeds_trip", "VUVIVEDOD_MAX_DEEDS_PERTRIP"},
    {SceneGame::LEVER_MAX_DEEDS_TOTAL, "vuvivedod_max_deeds_total", "VUVIVEDOD_MAX_DEEDS_TOTAL"},
    {SceneGame::LEVER_PRE_DEED_DELAY, "vuvivedod_pre_deed_delay", "VUVIVEDOD_PRE_DEED_DELAY"},
    {SceneGame::LEVER_PRE_MASS_HYPNO_DELAY, "vuvivedod_pre_mass_hypno_delay", "VUVIVEDOD_PRE_MASS_HYPNO_DELAY"},
    {SceneGame::LEVER_MASS_HYPNO_SPEED, "vuvivedod_mass_hypno_speed", "VUVIVEDOD_MASS_HYPNO_SPEED"},
    {SceneGame::LEVER_STEAL_ITEM_FRAMESPEED, "vuvivedod_steal_item_frame_speed", "VUVIVEDOD_STEAL_ITEM_FRAMESPEED"},
    {SceneGame::LEVER_STEAL_ARTIFACT_FRAMESPEED, "vuvivedod_steal_artifact_frame_speed",
     "VUVIVEDOD_STEAL_ARTIFACT_FRAMESPEED"},
    {SceneGame::LEVER_MAX_BONKS, "vuvivedod_max_bonks", "VUVIVEDOD_MAX_BONKS_PER_DAY"},
    {SceneGame::LEVER_BETWEEN_DEEDS_MIN, "vuvivedod_time_between_deeds_min", "VUVIVEDOD_TIME_BETWEEN_DEEDS_MIN"},
    {SceneGame::LEVER_BETWEEN_DEEDS_MAX, "vuvivedod_time_between_deeds_max", "VUVIVEDOD_TIME_BETWEEN_DEEDS_MAX"},
    {SceneGame::LEVER_CLICKS_TO_BONK, "vuvivedod_num_clicks_to_bonk", "VUVIVEDOD_NUM_CLICKS_TO_BONK"},
    {SceneGame::LEVER_BONK_DELAY, "vuvivedod_bonk_delay", "VUVIVEDOD_BONK_DELAY"},
};

// The four deed weights go to m_Vars.aiDeedWeights at indices 0 to 3; they are read in the same
// way as the levers.
constexpr LeverKeys kWeights[] = {
    {0, "vuvivedod_chance_steal_item", "VUVIVEDOD_DEED_CHANCE_STEALITEM"},
    {1, "vuvivedod_chance_steal_artifact", "VUVIVEDOD_DEED_CHANCE_STEALARTIFACT"},
    {2, "vuvivedod_chance_hypnotize", "VUVIVEDOD_DEED_CHANCE_HYPNOTIZE"},
    {3, "vuvivedod_chance_mass_hypnotize", "VUVIVEDOD_DEED_CHANCE_MASSHYPNOTIZE"},
};

// The level key when the level has it, else the constant.
int ReadLever(ZQ2::PropertyVector* vars, const LeverKeys& keys) {
    // Falls back to the constant when vars is null, the key is missing, or the entry is not a
    // PropertyValue.
    auto* value = vars ? ZQ2::DynamicCast<ZQ2::PropertyValue>(vars->GetProperty(keys.sLevelKey)) : nullptr;
    return value ? value->ToInt() : ZQ2::BasicProperties::GetInteger(keys.sConstant);
}

// Where he stands in his tent's picture.
constexpr int kTentDoorX = 24;
// CreateVuvivedod subtracts these from VUVIVEDOD_TENT_X and _Y. For example, a TENT_X of 500
// places the tent sprite at 476.
constexpr int kTentDoorY = 8;

// A stealable item together with its site coordinates: its own position plus the configured offset
// plus its table's position.
struct StealSpot {
    DelvorItem* pItem;
    float fX;
    float fY;
};

}  // namespace

// With vars null, every weight and lever comes from the constants. Slots not listed in the tables
// are left unchanged.
void SceneGame::SetupVuvivedodLevers(ZQ2::PropertyVector* vars) {
    for (const LeverKeys& keys : kWeights)
        m_Vars.aiDeedWeights[keys.iLever] = ReadLever(vars, keys);
    for (const LeverKeys& keys : kLevers)
        m_aiVillainLevers[keys.iLever] = ReadLever(vars, keys);
}

Vuvivedod* SceneGame::GetVillain() const { return ZQ2::DynamicCast<Vuvivedod>(m_spVuvivedod.Get()); }

int SceneGame::GetVuvivedodLever(int lever) const {
    // An index out of range reads as 0, and SetVuvivedodLever ignores it, so the array is never
    // indexed outside its bounds.
    return lever >= 0 && lever < LEVER_COUNT ? m_aiVillainLevers[lever] : 0;
}

void SceneGame::SetVuvivedodLever(int lever, int value) {
    if (lever >= 0 && lever < LEVER_COUNT)
        m_aiVillainLevers[lever] = value;
}

int SceneGame::GetVuvivedodWaitBetweenDeeds() const {
    const int min = m_aiVillainLevers[LEVER_BETWEEN_DEEDS_MIN];
    const int max = m_aiVillainLevers[LEVER_BETWEEN_DEEDS_MAX];
    // An empty or reversed range from data gives its minimum.
    return max <= min ? min : ZQ2::Random::Instance()->GetInt(min, max);
}

// He stands in front of the whole site, after its front layer; his tent
// belongs to the level's art, and a level without one gets it here.
void SceneGame::CreateVuvivedod() {
    // The scene's smart pointer takes the villain before Init, at position 0,0.
    auto* villain = new Vuvivedod(0.0f, 0.0f, nullptr);
    m_spVuvivedod = villain;
    villain->Init();
    LinkNear(villain, "BG_FRONT", true);
    // A tent is made only if the tree has no node with this name. The new sprite takes that name,
    // so a second call finds it and adds no other.
    if (GetChild("VUVIVEDOD_TENT", true))
        return;
    // He waits standing in its doorway.
    auto* tent = new ZQ2::Sprite(static_cast<float>(ZQ2::BasicProperties::GetInteger("VUVIVEDOD_TENT_X") - kTentDoorX),
                                 static_cast<float>(ZQ2::BasicProperties::GetInteger("VUVIVEDOD_TENT_Y") - kTentDoorY),
                                 ZQ2::ResourceLookup::GetImage("VUVIVEDOD_TENT", "delvor", nullptr));
    tent->SetName("VUVIVEDOD_TENT");
    LinkNear(tent, "BG_FRONT", false);
}

bool SceneGame::IsVuvivedodAtHole(DelvorHole* hole) const {
    Vuvivedod* villain = GetVillain();
    // False for a null hole or when no villain exists.
    return hole && villain && villain->GetTargetHole() == hole;
}

void SceneGame::DoMassHypnosis() {
    // Hypnosis changes the workers' holes' balloons: the list is taken first.
    std::vector<DelvorWorker*> targets;
    for (const auto& worker : m_Workers)
        if (worker->CanBeHypnotized())
            targets.push_back(worker.Get());
    // Hypnotizing the collected workers after the first loop keeps the scan from seeing balloons
    // that changed partway through.
    for (DelvorWorker* worker : targets)
        worker->Hypnotize();
}

void SceneGame::ClearAllHypnoSpirals() {
    // Clears the spiral on every worker, whether or not it was hypnotized.
    for (const auto& worker : m_Workers)
        worker->ShowHypnoSpiral(false);
}

bool SceneGame::CanStealItemNow(int& x, int& y, int& itemType, DelvorItem** item) {
    std::vector<StealSpot> spots;
    const float offsetX = static_cast<float>(ZQ2::BasicProperties::GetInteger("VUVIVEDOD_STEAL_ITEM_OFFSET_X"));
    const float offsetY = static_cast<float>(ZQ2::BasicProperties::GetInteger("VUVIVEDOD_STEAL_ITEM_OFFSET_Y"));
    // A missing table is skipped. Only visible, on-table items whose name contains '2' become
    // candidates.
    for (const char* name : {"TABLE_DOVIDI", "TABLE_COOKIE"}) {
        ZQ2::GameNode* table = GetChild(name, true);
        if (!table)
            continue;
        for (ZQ2::GameNode* child = table->GetFirstChild(); child; child = child->GetNextSibling()) {
            auto* candidate = ZQ2::DynamicCast<DelvorItem>(child);
            if (candidate && candidate->IsVisible() && candidate->IsOnTable() &&
                candidate->GetName().find('2') != std::string::npos)
                spots.push_back({candidate, candidate->GetX() + offsetX + table->GetX(),
                                 candidate->GetY() + offsetY + table->GetY()});
        }
    }
    // With no candidate, false is returned and the outputs are left untouched.
    if (spots.empty())
        return false;
    const StealSpot& spot = spots[ZQ2::Random::Instance()->GetInt(0, static_cast<int>(spots.size()))];
    x = static_cast<int>(spot.fX);
    y = static_cast<int>(spot.fY);
    // The item's type is derived from its name; the item pointer is written only when the caller
    // asked for it.
    itemType = DelvorItem::GetTypeFromName(spot.pItem->GetName());
    if (item)
        *item = spot.pItem;
    return true;
}

bool SceneGame::CanStealArtifactNow(int& x, int& y, int& holeIndex) {
    std::vector<int> candidates;
    // Holes are numbered 1 to MAX_HOLES, and only those reporting CanStealArtifactNow become
    // candidates.
    for (int n = 1; n <= MAX_HOLES; ++n)
        if (DelvorHole* hole = GetHole(n, false); hole && hole->CanStealArtifactNow())
            candidates.push_back(n);
    if (candidates.empty())
        return false;
    holeIndex = candidates[ZQ2::Random::Instance()->GetInt(0, static_cast<int>(candidates.size()))];
    // He is sent to action destination 4 of the chosen hole.
    const ZQ2::Point_t<float> spot = GetHole(holeIndex, false)->GetActionDest(4);
    x = static_cast<int>(spot.x);
    y = static_cast<int>(spot.y);
    return true;
}

bool SceneGame::AreThereDiggersToHypnotize(int& x, int& y, DelvorHole** hole) {
    std::vector<DelvorWorker*> candidates;
    // A candidate must be hypnotizable and assigned to a hole, so the hole read below is never
    // null.
    for (const auto& worker : m_Workers)
        if (worker->CanBeHypnotized() && worker->GetHole())
            candidates.push_back(worker.Get());
    if (candidates.empty())
        return false;
    DelvorWorker* worker = candidates[ZQ2::Random::Instance()->GetInt(0, static_cast<int>(candidates.size()))];
    DelvorHole* at = worker->GetHole();
    // A negative worker index is clamped to spot 0. The hypnosis offset constants are then added
    // to that spot's coordinates.
    const ZQ2::Point_t<float> spot = at->GetActionDest(std::max(at->GetWorkerIndex(worker), 0));
    x = static_cast<int>(spot.x) + ZQ2::BasicProperties::GetInteger("VUVIVEDOD_HYPNOSIS_OFFSET_X");
    y = static_cast<int>(spot.y) + ZQ2::BasicProperties::GetInteger("VUVIVEDOD_HYPNOSIS_OFFSET_Y");
    if (hole)
        *hole = at;
    return true;
}
