// The hole's layer string: how it is drawn with its rocks, what the current
// layer is, and how digging, picking and excavating move down through it.
#include "source/game/DelvorHole.h"

#include <algorithm>
#include <vector>

#include "engine/core/Random.h"
#include "engine/sprite/GameTree.h"
#include "source/game/DelvorHoleShared.h"
#include "source/game/DelvorMeter.h"
#include "source/game/DelvorReqBalloon.h"
#include "source/scenes/SceneGame.h"

using namespace delvorhole;

namespace {

// Builds and walks a hole's layer string, one character per layer: runs of dirt each ending in a
// gold, silver or bronze artifact, with rocks swapped into some dirt cells. m_iCurrentDepth marks
// the current layer; Dig moves through dirt, Pick wears a rock's toughness down until it breaks,
// and FinishExcavation steps past an artifact and picks the next state. Rock toughness sits in a
// separate table indexed by rock number, with m_iCurrentRockToughness as the working count for the
// rock in use. SetupHole comes first, since every query and step reads the string it builds.
constexpr int kScoreArtifactStolen = 15;
constexpr int kTutorialSurvey = 4;

}  // namespace

// ---- the layer string

void DelvorHole::SetupHole(int gold, int silver, int bronze) {
    SceneGame* level = Level();
    const int minDepth = level ? level->GetVariables().iMinDepth : 0;
    const int maxDepth = level ? level->GetVariables().iMaxDepth : 0;
    // Negative counts are treated as none.
    gold = std::max(gold, 0);
    silver = std::max(silver, 0);
    bronze = std::max(bronze, 0);

    std::vector<int> lengths;
    for (int i = 0; i < gold + silver + bronze; ++i)
        lengths.push_back(std::max(Draw(minDepth, maxDepth + 1) + 1, 1));
    m_sLayers.clear();
    for (int length : lengths) {
        // The run is written as dirt and its last cell then becomes the artifact, so a run of 3 is
        // two dirt cells and a find.
        m_sLayers.append(static_cast<size_t>(length), LAYER_DIRT);
        char letter = LAYER_GOLD;
        // Gold is chosen only when no silver or bronze is left, so every gold find lies below all
        // silver and bronze ones; while both remain, a draw of 5 or less from Draw(0, 10) gives
        // bronze.
        if (silver > 0 && bronze > 0)
            letter = Draw(0, 10) <= 5 ? LAYER_BRONZE : LAYER_SILVER;
        else if (bronze > 0)
            letter = LAYER_BRONZE;
        else if (silver > 0)
            letter = LAYER_SILVER;
        (letter == LAYER_BRONZE ? bronze : letter == LAYER_SILVER ? silver : gold)--;
        m_sLayers.back() = letter;
    }

    // Rock state is cleared before SetupRocks, which writes rocks into the new string's dirt
    // cells.
    m_RockToughness.clear();
    m_iRockCount = 0;
    m_iCurrentRock = 0;
    m_iCurrentRockToughness = 0;
    m_iCurrentDepth = 0;
    SetupRocks();

    m_iDigsSinceArtifact = 0;
    m_iArtifactsTaken = 0;
    // The state is set before ResetHoleImage because its redraw picks the picture by state.
    SetHoleState(m_iStartState);
    SetTotalDigs();
    // Workers left from the previous setup are removed.
    for (int slot = 0; slot < SLOT_COUNT; ++slot)
        if (m_aspWorkers[slot])
            RemoveWorker(m_aspWorkers[slot].Get());
    ResetHoleImage();

    ZQ2::GameNode* start = level ? level->GetChild("BALLOON_Z_ORDER_START", true) : nullptr;
    // Linking moves a linked balloon; unlinking first would let go of its icons.
    if (start && m_spBalloon)
        ZQ2::GameTree::LinkNodeAfter(start, m_spBalloon.Get());
}

void DelvorHole::SetupRocks() {
    SceneGame* level = Level();
    if (!level)
        return;
    const SceneGame::LevelVariables& vars = level->GetVariables();
    if (vars.iMaxRocks == 0)
        return;
    // The chance roll only matters when iMinRocks is 0; a nonzero minimum always gives rocks.
    const bool chance = vars.fRockChance > ZQ2::Random::Instance()->NextFloat();
    if (!chance && vars.iMinRocks == 0)
        return;
    const int count = Draw(std::max(vars.iMinRocks, 1), vars.iMaxRocks + 1);
    // One spare entry past the last rock; entries for rocks never placed stay 0.
    m_RockToughness.assign(static_cast<size_t>(count) + 1, 0);
    m_iRockCount = count;
    const int layers = GetLayerCount();
    int placed = 0;
    for (int rock = 0; rock < count; ++rock) {
        bool accepted = false;
        // Each rock gets up to three random draws per layer to find a free dirt cell; a string of
        // no layers places none.
        for (int tries = 0; tries < 3 * layers && !accepted; ++tries) {
            const int index = Draw(0, layers);
            if (m_sLayers[index] != LAYER_DIRT || !CanPlaceRockHere(index))
                continue;
            m_sLayers[index] = LAYER_ROCK;
            const int toughness = Draw(vars.iMinPicks, vars.iMaxPicks + 1);
            // Clamped to 0..127 to fit the signed char table.
            m_RockToughness[rock] = static_cast<signed char>(std::clamp(toughness, 0, 127));
            accepted = true;
        }
        // A rock that finds no place ends the placing for the rest.
        if (!accepted)
            break;
        ++placed;
    }
    // The first rock's toughness becomes the working count only if at least one rock was placed.
    if (placed > 0)
        SetCurrentRockIndex(0);
}

bool DelvorHole::CanPlaceRockHere(int index) const {
    const int layers = GetLayerCount();
    // A side whose neighbour is not dirt, or lies past either end, sets no limit; a side that
    // starts with dirt must hold ROCK_DIRT_RUN dirt cells in a row, so a rock never leaves a
    // shorter dirt gap beside it. With a run of 2, one dirt cell then an artifact on the right
    // refuses the spot.
    for (int step : {-1, 1}) {
        const int next = index + step;
        if (next < 0 || next >= layers || m_sLayers[next] != LAYER_DIRT)
            continue;
        for (int k = 1; k <= ROCK_DIRT_RUN; ++k) {
            const int at = index + k * step;
            if (at < 0 || at >= layers || m_sLayers[at] != LAYER_DIRT)
                return false;
        }
    }
    return true;
}

void DelvorHole::SetTotalDigs() {
    SceneGame* level = Level();
    if (!level)
        return;
    // Redrawn from the level's depth range at setup and after each excavation.
    m_iTotalDigs = Draw(level->GetVariables().iMinDepth, level->GetVariables().iMaxDepth + 1);
}

// ---- layer queries

bool DelvorHole::IsArtifactLetter(char letter) {
    return letter == LAYER_GOLD || letter == LAYER_SILVER || letter == LAYER_BRONZE;
}

char DelvorHole::GetCurrentHoleLayer() const {
    if (m_sLayers.empty() || !CanBeWorked())
        return LAYER_NONE;
    // The layer read is offset by the meter's rounded dig progress.
    const int progress = m_spMeter ? m_spMeter->GetRoundedDigProgress() : 0;
    return GetHoleLayer(m_iCurrentDepth + progress);
}

bool DelvorHole::IsCurrentHoleLayerAnArtifact() const { return IsArtifactLetter(GetCurrentHoleLayer()); }

char DelvorHole::GetHoleLayer(int index) const {
    // Indexes past either end give 0.
    if (index < 0 || index >= GetLayerCount())
        return 0;
    return m_sLayers[index];
}

int DelvorHole::GetNextArtifactIndex(int index, char& letter) const {
    const int layers = GetLayerCount();
    if (index >= layers)
        return -1;
    // Searches strictly after index, from 0 when index is negative; letter is written only on a
    // hit, and -1 means no artifact below.
    for (int at = std::max(index + 1, 0); at < layers; ++at) {
        if (IsArtifactLetter(m_sLayers[at])) {
            letter = m_sLayers[at];
            return at;
        }
    }
    return -1;
}

int DelvorHole::GetDigsToNextArtifact() const {
    int digs = 0;
    // Counts from the current layer itself, with rocks counted like dirt: two dirt cells then a
    // find gives 2, and with no find below it counts to the end.
    for (int at = m_iCurrentDepth; at < GetLayerCount() && !IsArtifactLetter(m_sLayers[at]); ++at)
        ++digs;
    return digs;
}

int DelvorHole::GetHoleContentsSnapshot(std::string& out, int count, int offset) const {
    const int start = m_iCurrentDepth + offset;
    int copied = count;
    // Trimmed at the end: 10 layers, depth 6, offset 1 and count 5 give start 7 and 3 cells.
    if (start + count >= GetLayerCount())
        copied = GetLayerCount() - start;
    copied = std::max(copied, 0);
    // A start before the first layer yields an empty string.
    out = start >= 0 && copied > 0 ? m_sLayers.substr(start, copied) : std::string();
    return static_cast<int>(out.size());
}

// ---- rocks

int DelvorHole::GetRockTotalToughness(int index) const {
    // No rocks at all gives NO_ROCK_TOUGHNESS, while a bad index into a filled table gives 0.
    if (m_RockToughness.empty())
        return NO_ROCK_TOUGHNESS;
    if (index < 0 || index >= static_cast<int>(m_RockToughness.size()))
        return 0;
    return m_RockToughness[index];
}

void DelvorHole::SetRockTotalToughness(int index, char toughness) {
    if (index >= 0 && index < static_cast<int>(m_RockToughness.size()))
        m_RockToughness[index] = static_cast<signed char>(toughness);
}

void DelvorHole::SetCurrentRockIndex(int index) {
    m_iCurrentRock = index;
    // The index is stored even when out of range; the working toughness is then left as it was.
    if (index < 0 || index >= m_iRockCount)
        return;
    m_iCurrentRockToughness = m_RockToughness.empty() ? static_cast<int>(LAYER_NONE) : m_RockToughness[index];
}

// ---- progress

void DelvorHole::AdvanceCurrentHoleDepth() {
    ++m_iCurrentDepth;
    if (!m_spMeter)
        return;
    // The meter's arrow and sparkles follow whether the new layer is an artifact.
    const bool artifact = IsCurrentHoleLayerAnArtifact();
    m_spMeter->PulseArrow(artifact);
    m_spMeter->StartSparkles(artifact);
}

void DelvorHole::AdvanceHolePastDirt() {
    while (GetHoleLayer(m_iCurrentDepth) == LAYER_DIRT)
        ++m_iCurrentDepth;
    if (m_spMeter) {
        // Progress restarts at zero for the layer reached.
        if (m_spMeter->GetDigProgress() != 0.0f)
            m_spMeter->SetDigProgress(0.0f);
        const bool artifact = IsCurrentHoleLayerAnArtifact();
        m_spMeter->PulseArrow(artifact);
        m_spMeter->StartSparkles(artifact);
    }
    DisplayHole();
}

void DelvorHole::Pick(int power) {
    if (!IsCurrentHoleLayerRock())
        return;
    // Toughness 5 and power 2 go to 3, then 1, then below 1 on the third pick, when the rock
    // breaks and the hole moves past it.
    m_iCurrentRockToughness -= power;
    if (m_iCurrentRockToughness < 1) {
        m_iCurrentRockToughness = 0;
        AdvanceCurrentRockIndex();
        AdvanceCurrentHoleDepth();
    }
    DisplayHole();
}

int DelvorHole::GetUpgradedPickPower(int power) { return power + UpgradeValue(kUpgradePick); }

bool DelvorHole::Dig(int count) {
    // Outside the working state nothing moves; the result still says whether the hole is on dirt.
    if (GetState() != HOLE_WORKING)
        return IsCurrentHoleLayerDirt();
    // Stops at the first non-dirt cell: a count of 3 with two dirt cells before a find advances
    // twice and returns false.
    for (int i = 0; i < count && IsCurrentHoleLayerDirt(); ++i) {
        AdvanceCurrentHoleDepth();
        ++m_iDigsSinceArtifact;
    }
    DisplayHole();
    return IsCurrentHoleLayerDirt();
}

void DelvorHole::FinishExcavation() {
    // Steps past the artifact layer; reaching the end finishes the hole.
    AdvanceCurrentHoleDepth();
    SceneGame* level = Level();
    if (m_iCurrentDepth >= GetLayerCount()) {
        SetHoleState(HOLE_FINISHED);
        // The single-hole sound is skipped when every hole is done, and the level's all-finished
        // call is made either way.
        if (!level || !level->AreAllHolesFinished())
            PlayHoleSound("SOUND_HOLE_FINISHED");
        if (level)
            level->DoAllHolesFinishedAnimation(false);
    } else {
        SetHoleState(HOLE_REQUEST);
        if (level)
            level->ResetWorkerPatienceBasedOnHoleNeeds();
    }
    // Counters move after the state change and before the redraw, which reads them through
    // GetHoleFrame.
    ++m_iArtifactsTaken;
    m_iDigsSinceArtifact = 0;
    SetTotalDigs();
    CleanupArtifact();
    DisplayHole();
}

void DelvorHole::StealArtifact() {
    // Scores the theft, then ends the layer like a normal excavation.
    if (SceneGame* level = Level())
        level->AddPointsByType(kScoreArtifactStolen, false);
    FinishExcavation();
}

void DelvorHole::SurveyHole() {
    // Leaving survey stops the flag and redraws before the workers' patience is reset.
    SetHoleState(HOLE_REQUEST);
    StopFlagFlapAnimation();
    DisplayHole();
    SceneGame* level = Level();
    if (!level)
        return;
    level->ResetWorkerPatienceBasedOnHoleNeeds();
    // The lesson that asked for the survey moves on to placing a digger.
    if (level->GetTutorialState() == kTutorialSurvey)
        level->ShowTutorial(kTutorialSurvey + 1, true);
}
