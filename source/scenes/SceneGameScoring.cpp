// The level scene: scoring by type, goals, trophies and the day's results.
#include "source/scenes/SceneGame.h"

#include "engine/core/Random.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/HighScoreManager.h"
#include "engine/io/PlayerManager.h"
#include "source/main/DelvorMain.h"
#include "source/main/DelvorPlayer.h"
#include "source/main/DelvorScoreEntry.h"
#include "source/scenes/DVUpgradeHandler.h"
#include "source/scenes/LevelEffects.h"
#include "source/scenes/SceneTrophy.h"

namespace {

// One row of the score table: the data keys for a type's value and penalty, and the key of the
// text shown with it.
struct ScoreRow {
    const char* value;
    const char* penalty;  // null: the penalty is the value
    const char* text;
};

// Indexed by score type, so the row order is the type numbering that callers pass in, such as 4
// for a tool and 9 for two tools. Types 11 to 13 have no value key because their value is drawn
// when it is awarded.
const ScoreRow kScoreRows[SceneGame::SCORE_TYPE_COUNT] = {
    {"SCORE_PLACE_DIGGER", "SCORE_PENALTY_PLACE_DIGGER", "TEXT_SCORE_PLACE_DIGGER"},
    {"SCORE_MATCH_DIGGER_COLOR", nullptr, "TEXT_SCORE_MATCH_DIGGER_COLOR"},
    {"SCORE_DIGGER_LOVE_MATCH", nullptr, "TEXT_SCORE_MATCH_DIGGER_LOVE"},
    {"SCORE_VURU_SURVEYS_HOLE", nullptr, "TEXT_SCORE_VURU_SURVEYS_HOLE"},
    {"SCORE_DOVIDI_GIVES_TOOL", "SCORE_PENALTY_DOVIDI_GIVES_TOOL", "TEXT_SCORE_DOVIDI_GIVES_TOOL"},
    {"SCORE_COOKIE_GIVES_FOOD", "SCORE_PENALTY_COOKIE_GIVES_FOOD", "TEXT_SCORE_COOKIE_GIVES_FOOD"},
    {"SCORE_VURU_DOCUMENT_ARTIFACT", "SCORE_PENALTY_VURU_DOCUMENT_ARTIFACT", "TEXT_SCORE_VURU_DOCUMENT_ARTIFACT"},
    {"SCORE_VURU_HELPS_DIGGER", nullptr, "TEXT_SCORE_VURU_HELPS_DIGGER"},
    {"SCORE_HIT_VUVIVEDOD", nullptr, "TEXT_SCORE_HIT_VUVIVEDOD"},
    {"SCORE_DOVIDI_GIVES_TWO_TOOLS", nullptr, "TEXT_SCORE_DOVIDI_GIVES_TWO_TOOLS"},
    {"SCORE_COOKIE_GIVES_TWO_MEALS", nullptr, "TEXT_SCORE_COOKIE_GIVES_TWO_MEALS"},
    {nullptr, nullptr, "TEXT_SCORE_ARTIFACT_IN_CRATE_BRONZE"},
    {nullptr, nullptr, "TEXT_SCORE_ARTIFACT_IN_CRATE_SILVER"},
    {nullptr, nullptr, "TEXT_SCORE_ARTIFACT_IN_CRATE_GOLD"},
    {"SCORE_VUVIVEDOD_STEALS_ITEM", nullptr, "TEXT_SCORE_VUVIVEDOD_STEALS_ITEM"},
    {"SCORE_VUVIVEDOD_STEALS_ARTIFACT", nullptr, "TEXT_SCORE_VUVIVEDOD_STEALS_ARTIFACT"},
    {"SCORE_FINISHED_ALL_HOLES", nullptr, "TEXT_SCORE_FINISHED_ALL_HOLES"},
    {"SCORE_MINIGAME_MATCH", nullptr, "TEXT_SCORE_MINIGAME_MATCH"},
    {"SCORE_MINIGAME_WIN", nullptr, "TEXT_SCORE_MINIGAME_WIN"},
};

// The artifact-in-crate types, bronze 11 to gold 13, which are scored by a random draw plus the
// guide bonus.
constexpr int kTypeArtifactBronze = 11;
constexpr int kTypeArtifactGold = 13;
// The expert figure written for a level that SaveGameResults unlocks.
constexpr int kUnlockExpert = 10000;

// Null when no player is current, so every caller checks the result before using it.
DelvorPlayer* Player() { return DelvorPlayer::GetCurrent(); }

int DrawInclusive(int low, int high) {
    // An empty range gives its low end.
    if (high < low)
        return low;
    // The upper end is passed as high + 1 so that high itself can be drawn, as the name says.
    return ZQ2::Random::Instance()->GetInt(low, high + 1);
}

}  // namespace

// ---- scoring

void SceneGame::SetupScoring() {
    // Runs once per type and fills the value, penalty and text arrays that GetScoreValue and the
    // score animation read.
    for (int type = 0; type < SCORE_TYPE_COUNT; ++type) {
        const ScoreRow& row = kScoreRows[type];
        m_asScoreTexts[type] = ZQ2::BasicProperties::GetString(row.text);
        // A type with no value key stores -1 for both its value and its penalty. GetScoreValue
        // never reads these entries, because it handles types 11 to 13 before it looks at the
        // arrays.
        if (!row.value) {
            m_aiScoreValues[type] = -1;
            m_aiPenaltyValues[type] = -1;
            continue;
        }
        m_aiScoreValues[type] = ZQ2::BasicProperties::GetInteger(row.value);
        // Without a penalty key, a penalty costs what the award would have given.
        m_aiPenaltyValues[type] = row.penalty ? ZQ2::BasicProperties::GetInteger(row.penalty) : m_aiScoreValues[type];
    }
}

// The artifact types are checked before the range test, so they never read the -1 that
// SetupScoring stored for them.
int SceneGame::GetScoreValue(int type, bool penalty) const {
    if (type >= kTypeArtifactBronze && type <= kTypeArtifactGold)
        return GetArtifactScore(type) + GetGuideBonus(type);
    if (type < 0 || type >= SCORE_TYPE_COUNT)
        return 0;
    return penalty ? m_aiPenaltyValues[type] : m_aiScoreValues[type];
}

int SceneGame::GetGuideBonus(int type) {
    // Without an upgrade handler, no bonus is given.
    DVUpgradeHandler* upgrades = DVUpgradeHandler::g_Instance;
    if (!upgrades || type < kTypeArtifactBronze || type > kTypeArtifactGold)
        return 0;
    // Once for bronze, twice for silver, three times for gold.
    return upgrades->GetCurrentUpgradeValue(DelvorUpgrade::TYPE_GUIDE) * (type - kTypeArtifactBronze + 1);
}

// A new draw is made on each call, so two calls for the same type can give different amounts.
int SceneGame::GetArtifactScore(int type) const {
    static const char* const kRanges[3][2] = {
        {"SCORE_ARTIFACT_IN_CRATE_BRONZE_MIN", "SCORE_ARTIFACT_IN_CRATE_BRONZE_MAX"},
        {"SCORE_ARTIFACT_IN_CRATE_SILVER_MIN", "SCORE_ARTIFACT_IN_CRATE_SILVER_MAX"},
        {"SCORE_ARTIFACT_IN_CRATE_GOLD_MIN", "SCORE_ARTIFACT_IN_CRATE_GOLD_MAX"},
    };
    if (type < kTypeArtifactBronze || type > kTypeArtifactGold)
        return 0;
    const auto& range = kRanges[type - kTypeArtifactBronze];
    return DrawInclusive(ZQ2::BasicProperties::GetInteger(range[0]), ZQ2::BasicProperties::GetInteger(range[1]));
}

// The extra is recorded before the watcher and the animation run, so either of them can read
// GetLastScoreExtra for this same award.
void SceneGame::AddPointsByType(int type, bool penalty, ZQ2::Sprite* sprite, int extra) {
    if (type >= 0 && type < SCORE_TYPE_COUNT)
        m_aiLastScoreExtras[static_cast<size_t>(type)] = extra;
    if (m_ScoreWatcher)
        m_ScoreWatcher(type, penalty, sprite);
    const int value = GetScoreValue(type, penalty);
    AnimateScore(value, type, penalty, sprite, extra);
    if (value > 0)
        PlaySound("SOUND_INGAME_EARN_FUNDS");
    int bonus = 0;
    // While Dovidi carries two items, a tool (type 4) or a meal (type 5) also earns the two-item
    // bonus, type 9 or 10. The bonus is added even when the main award is a penalty.
    if (m_iDovidiTwoItems == 1 && (type == 4 || type == 5)) {
        const int bonusType = type == 4 ? 9 : 10;
        bonus = GetScoreValue(bonusType, false);
        AnimateScore(bonus, bonusType, false, nullptr, -1);
    }
    const int oldFunds = m_iFunds;
    const int newFunds = oldFunds + value + bonus;
    const int goal = m_Vars.iPointsWin;
    const int expert = m_Vars.iPointsExpert;
    // A penalty never takes the funds back below a target they had already reached. With goal 1000
    // and expert 2000, funds of 1050 less 100 stop at 1000, and funds of 2100 less 200 stop at
    // 2000. The expert target is checked first, so funds of 2100 less 1500 also stop at 2000.
    // Below the goal, the funds are clamped at 0, so 50 less 100 gives 0.
    if (oldFunds >= expert && newFunds < expert)
        m_iFunds = expert;
    else if (oldFunds >= goal && newFunds < goal)
        m_iFunds = goal;
    else if (newFunds < 0)
        m_iFunds = 0;
    else
        m_iFunds = newFunds;
    UpdateFundsEarnedText();
    // When one award crosses both targets, only one animation plays.
    if (PassedGoal(oldFunds, m_iFunds) || PassedExpert(oldFunds, m_iFunds)) {
        ++m_iPassedGoalAnimations;
        m_spEffects->DoPassedGoalAnimation();
    }
}

// The scene passes this on to its effects, which live as long as the scene does.
void SceneGame::AnimateScore(int amount, int scoreType, bool flag, ZQ2::Sprite* at, int extra) {
    m_spEffects->AnimateScore(amount, scoreType, flag, at, extra);
}

int SceneGame::GetLastScoreExtra(int type) const {
    if (type < 0 || type >= SCORE_TYPE_COUNT)
        return -1;
    return m_aiLastScoreExtras[static_cast<size_t>(type)];
}

// True only when the funds rise through the goal. With a goal of 1000, a move from 900 to 1000
// counts, but a move from 1000 to 1200 does not.
bool SceneGame::PassedGoal(int oldFunds, int newFunds) const {
    return m_Vars.iPointsWin > oldFunds && m_Vars.iPointsWin <= newFunds;
}

bool SceneGame::PassedExpert(int oldFunds, int newFunds) const {
    return m_Vars.iPointsExpert > oldFunds && m_Vars.iPointsExpert <= newFunds;
}

// Holds only once the day is past winding down, so funds earned during the running day never count
// as a win.
bool SceneGame::ExceededGoal() const { return m_iGameState > STATE_WINDING_DOWN && m_iFunds >= m_Vars.iPointsWin; }

bool SceneGame::ExceededExpert() const {
    return m_iGameState > STATE_WINDING_DOWN && m_iFunds >= m_Vars.iPointsExpert;
}

bool SceneGame::EarnedTrophy(int& trophy) const {
    // A total of -1 means the day's starting artifact count was never recorded, and then no trophy
    // can be earned.
    if (m_iTotalArtifactsAtStart == -1 || !ExceededGoal())
        return false;
    DelvorPlayer* player = Player();
    // The last day of the last country gives the final trophy instead of a trophy earned by
    // artifact count.
    if (m_iCountry == LAST_COUNTRY && m_iDay == DelvorMain::GetMaxDayForCountry(LAST_COUNTRY)) {
        trophy = FINAL_TROPHY;
        // Revealed the first time the game is beaten, never again.
        return player && !player->HasSeenFinalTrophy();
    }
    // A trophy is earned only when the day's finds move the player's total past a new threshold.
    // The trophy given is the highest one now reached.
    const int before = GetHighestTrophyForNumArtifacts(m_iTotalArtifactsAtStart);
    const int now = GetHighestTrophyForNumArtifacts(GetTotalArtifactsFound());
    if (before == now)
        return false;
    trophy = now;
    return true;
}

// The trophy room's thresholds decide a day's trophy too.
int SceneGame::GetHighestTrophyForNumArtifacts(int count) { return SceneTrophy::GetHighestTrophyForNumArtifacts(count); }

int SceneGame::GetNumArtifactsForTrophy(int trophy) { return SceneTrophy::GetNumArtifactsForTrophy(trophy); }

std::string SceneGame::GetPointsText() const { return NumberText("TEXT_EARNED", m_iFunds); }

std::string SceneGame::GetPointsToWinText() const {
    return NumberText("TEXT_GOAL", m_Vars.iPointsWin);
}

std::string SceneGame::GetPointsExpertText() const {
    return NumberText("TEXT_EXPERT", m_Vars.iPointsExpert);
}

std::string SceneGame::GetNumArtifactsFoundText() const {
    return NumberText("TEXT_ARTIFACTS_FOUND", m_iArtifactsToday);
}

std::string SceneGame::GetTotalPointsText() const {
    return NumberText("TEXT_TOTAL_EARNED", GetTotalMoneyEarned());
}

std::string SceneGame::GetTotalArtifactsFoundText() const {
    return NumberText("TEXT_TOTAL_ARTIFACTS_FOUND", GetTotalArtifactsFound());
}

// Without the funds label in the scene, neither label is touched.
void SceneGame::UpdateFundsEarnedText() {
    if (!GetChild("FUNDS_EARNED_TEXT", true))
        return;
    SetLabelText("FUNDS_EARNED_TEXT", GetPointsText());
    // Once the funds are above the goal, the goal label shows the expert target instead.
    if (m_iFunds > m_Vars.iPointsWin)
        SetLabelText("FUNDS_GOAL_TEXT", GetPointsExpertText());
}

int SceneGame::GetTotalArtifactsFound() {
    DelvorPlayer* player = Player();
    return player ? player->GetTotalArtifactsFound() : 0;
}

int SceneGame::GetTotalMoneyEarned() {
    DelvorPlayer* player = Player();
    return player ? player->GetTotalMoneyEarned() : 0;
}

// Only a won day is saved. A lost day leaves the stored results unchanged.
void SceneGame::SaveGameResults() {
    DelvorPlayer* player = Player();
    if (!player || !ExceededGoal())
        return;
    const int previous = player->GetMoneyTotal(m_iCountry, m_iDay);
    player->SetLevelData(m_iFunds, m_Vars.iPointsExpert, m_iArtifactsToday, m_iCountry, m_iDay);
    // A high score is entered only when today's funds beat the stored total for this level.
    if (previous < m_iFunds)
        SaveHighScore();
    int nextCountry = m_iCountry;
    int nextDay = m_iDay + 1;
    // After the last day of a country comes day 1 of the next country; for example, the last day
    // of country 3 leads to country 4, day 1.
    if (nextDay > DelvorMain::GetMaxDayForCountry(m_iCountry)) {
        ++nextCountry;
        nextDay = 1;
    }
    // Beating the last country unlocks nothing beyond it.
    if (nextCountry <= LAST_COUNTRY && player->GetMoneyTotal(nextCountry, nextDay) < 0)
        player->SetLevelData(0, kUnlockExpert, 0, nextCountry, nextDay);
    // All of the player's changes reach the disk only here, after the unlock step.
    ZQ2::PlayerManager::SaveToDisk();
}

void SceneGame::SaveHighScore() {
    ZQ2::HighScoreManager* scores = ZQ2::HighScoreManager::g_Instance;
    DelvorPlayer* player = Player();
    if (!scores || !player)
        return;
    int country = 0;
    int day = 0;
    // The entry is labelled with the highest level the player has beaten, not with the level just
    // played.
    player->GetHighestLevelBeaten(country, day);
    std::string countryName = GetCountryNameFromID(country);
    const std::string text = countryName + " " + NumberText("TEXT_DAY_2", day);
    ZQ2::HighScoreTable* table = scores->GetHighScoreTable("default");
    // The "default" table is created the first time a score is entered.
    if (!table) {
        table = new ZQ2::HighScoreTable(10, true);
        scores->AddHighScoreTable("default", table);
    }
    // The entry records the player's total money over all levels, not the funds earned today.
    table->AddScore(ZQ2::SmartPtr<ZQ2::HighScoreEntry>(new DelvorScoreEntry(player->GetTotalMoneyEarned(), text)));
}
