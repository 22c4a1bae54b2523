// The villain's deeds: drawing the next one by its weight among those that
// can be done now, checking that its target is still there, and doing it.
#include <algorithm>

#include "engine/core/Random.h"
#include "engine/io/BasicProperties.h"
#include "source/game/DelvorHole.h"
#include "source/game/DelvorItem.h"
#include "source/game/DelvorWorker.h"
#include "source/game/Vuvivedod.h"
#include "source/scenes/SceneGame.h"

namespace {

// Passed to AddPointsByType as the score type booked when an item is stolen.
constexpr int kScoreItemStolen = 14;
// Deed weights above this are cut to it, so that their sum cannot overflow.
constexpr int kMaxWeight = 1000000;

// Reads a named integer from the basic properties; here it gives the fixed place where a mass
// hypnosis is done.
int Constant(const char* key) { return ZQ2::BasicProperties::GetInteger(key); }

}  // namespace

// ---- choosing a deed

bool Vuvivedod::CanTakeATrip() const {
    // He can set out only while he is active today and the level is running, and only while
    // today's deed count is under its lever. A lever of 0 or less sets no limit; with a lever of
    // 3, a fourth deed is refused.
    SceneGame* level = Level();
    if (!m_bActiveToday || !level || !level->IsGameRunning())
        return false;
    const int maxTotal = GetLeverValue(VALUE_MAX_DEEDS_TOTAL);
    return maxTotal <= 0 || m_iDeedsToday < maxTotal;
}

bool Vuvivedod::SetupNextDeed() {
    SceneGame* level = Level();
    if (!level)
        return false;
    int weights[DEED_COUNT];
    int total = 0;
    for (int kind = 0; kind < DEED_COUNT; ++kind) {
        // Negative weights count as 0. The cap keeps the sum of the four weights at 4,000,000 or
        // less.
        weights[kind] = std::clamp(level->GetVuvivedodChanceDeedWeight(kind), 0, kMaxWeight);
        total += weights[kind];
    }
    int x = 0;
    int y = 0;
    int kind = -1;
    // Draws among the deeds still in the pool. A deed that can't be done now has its weight
    // removed, and the draw is repeated until one can be done or the pool is empty.
    while (total > 0) {
        // Deeds of weight 0 have empty intervals and are never drawn.
        const int r = ZQ2::Random::Instance()->GetInt(0, total);
        int sum = 0;
        // Walks the running sums. With weights 2, 0, 5, 1 (total 8), r of 0 or 1 picks steal item,
        // 2 to 6 picks hypnotize, and 7 picks mass hypnosis.
        for (kind = 0; kind < DEED_COUNT; ++kind) {
            sum += weights[kind];
            if (weights[kind] > 0 && r < sum)
                break;
        }
        bool possible = false;
        switch (kind) {
            case DEED_STEAL_ARTIFACT: {
                int index = 0;
                possible = level->CanStealArtifactNow(x, y, index);
                if (possible)
                    SetHole(level->GetHole(index, false));
                break;
            }
            case DEED_STEAL_ITEM: {
                DelvorItem* item = nullptr;
                possible = level->CanStealItemNow(x, y, m_iItemType, &item);
                if (possible)
                    m_spItem = item;
                break;
            }
            // Both hypnosis deeds share one check. Single hypnosis aims at the hole found; mass
            // hypnosis drops any hole and is done at the fixed place.
            default: {
                DelvorHole* hole = nullptr;
                possible = level->AreThereDiggersToHypnotize(x, y, &hole);
                if (possible && kind == DEED_HYPNOTIZE) {
                    SetHole(hole);
                } else if (possible) {
                    SetHole(nullptr);
                    x = Constant("VUVIVEDOD_MASS_HYPNOSIS_X");
                    y = Constant("VUVIVEDOD_MASS_HYPNOSIS_Y");
                }
                break;
            }
        }
        if (possible)
            break;
        // With weights 2, 0, 5, 1 and hypnotize impossible, the pool becomes 2, 0, 0, 1 with total
        // 3.
        total -= weights[kind];
        weights[kind] = 0;
    }
    // No deed can be done now: nothing is moved, and false tells the caller.
    if (total <= 0)
        return false;
    // He is hidden and moved to the deed's spot first, so the poof chain reveals him there. It
    // then enters VSTATE_PRE_DEED with m_iDeed already set.
    SetVisible(false);
    Place(static_cast<float>(x), static_cast<float>(y));
    SetState(STATE_ELSEWHERE);
    m_iDeed = kind;
    DoPoof(VSTATE_PRE_DEED);
    return true;
}

// Checks the chosen deed's target against the level as it is now, so a deed is done only while its
// target still qualifies.
bool Vuvivedod::IsTargetStillThere() const {
    SceneGame* level = Level();
    if (!level)
        return false;
    switch (m_iDeed) {
        case DEED_STEAL_ITEM:
            return m_spItem && m_spItem->IsVisible() && m_spItem->IsOnTable() && m_spItem->GetParent();
        case DEED_STEAL_ARTIFACT: return m_spHole && m_spHole->CanStealArtifactNow();
        case DEED_HYPNOTIZE:
            if (!m_spHole)
                return false;
            // One hypnotisable worker in any slot of the hole is enough.
            for (int slot = 0; slot < DelvorHole::SLOT_COUNT; ++slot) {
                DelvorWorker* worker = m_spHole->GetWorkerAtHoleLocation(slot);
                if (worker && worker->CanBeHypnotized())
                    return true;
            }
            return false;
        case DEED_MASS_HYPNOSIS:
            for (const auto& worker : level->GetWorkers())
                if (worker->CanBeHypnotized())
                    return true;
            return false;
        default: return false;
    }
}

// ---- the deeds

void Vuvivedod::StealItems() {
    SceneGame* level = Level();
    if (!m_spItem || !level)
        return;
    // Off the table, the item goes back to its generator to be made again.
    m_spItem->SetOnTable(false);
    level->AddPointsByType(kScoreItemStolen, false, this, -1);
}

void Vuvivedod::StealArtifact() {
    if (m_spHole)
        m_spHole->StealArtifact();
}

void Vuvivedod::Hypnotize() {
    if (!m_spHole)
        return;
    // All slots are read before any worker is hypnotised, so hypnotising one worker does not
    // change which workers the second loop sees.
    DelvorWorker* workers[DelvorHole::SLOT_COUNT] = {};
    for (int slot = 0; slot < DelvorHole::SLOT_COUNT; ++slot)
        workers[slot] = m_spHole->GetWorkerAtHoleLocation(slot);
    for (DelvorWorker* worker : workers)
        if (worker && worker->CanBeHypnotized())
            worker->Hypnotize();
}

// The level does the mass hypnosis itself.
void Vuvivedod::MassHypnotize() {
    if (SceneGame* level = Level())
        level->DoMassHypnosis();
}
