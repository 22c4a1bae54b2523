/*
 * Keeps one player's campaign record and reads and writes it as a separate save game named after
 * the player. The record holds each level's best money, expert goal and artifacts, the upgrade
 * records, the tutorial and vignette flags, each country's minigame cards and the trophy state.
 * Building a player from the player list first sets every default through Initialize, and then
 * LoadData lays over it what the save file holds. Each load part keeps the defaults for anything
 * missing and logs and drops saved numbers outside their range. The accessors never index outside
 * the arrays: a bad level or upgrade index gets a scratch or shared empty record.
 */
#include "source/main/DelvorPlayer.h"

#include <cstdio>

#include "engine/core/Platform.h"
#include "engine/core/SmartPtr.h"
#include "engine/io/PlayerManager.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyStore.h"
#include "engine/io/PropertyValue.h"
#include "engine/resource/ResourceManager.h"
#include "engine/scene/SceneManager.h"
#include "source/dialogs/DialogMiniGame.h"
#include "source/main/DelvorMain.h"
#include "source/scenes/DVUpgradeHandler.h"
#include "source/scenes/SceneStory.h"
#include "source/scenes/SceneTrophy.h"

using namespace ZQ2;

// This is the save game name under which PlayerManager stores and finds each player's file.
const char* const SAVEGAME_DELVOR = "delvor";

const RTTI* const DelvorPlayer::rttis[] = {&AbstractPlayer::rtti, nullptr};
const RTTI DelvorPlayer::rtti("DelvorPlayer", DelvorPlayer::rttis);

// OnData is registered under the type name that Save writes, so a player read back from the list
// is made as a DelvorPlayer.
ObjectInitializer DelvorPlayer::m_ObjectInitializer("DelvorPlayer", &DelvorPlayer::OnData);

namespace {

std::string Format(const char* format, int a) {
    char text[64];
    std::snprintf(text, sizeof text, format, a);
    return text;
}

std::string Format(const char* format, int a, int b) {
    char text[64];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// Gives the level's node name, for example "LEVEL2_3" for country 2, day 3.
std::string LevelName(int country, int day) {
    std::string name;
    DelvorMain::GetCountryName(name, country, day);
    return name;
}

// Gives "MG_" plus the upper-case country name, for example "MG_EGYPT" for country 2. A country
// outside the table gives just "MG_".
std::string MiniGameNodeName(int country) {
    std::string name;
    DelvorMain::GetCountryResourceName(country, name);
    return "MG_" + name;
}

PropertyNode* AddNode(PropertyNode& parent, const std::string& name) {
    auto* node = new PropertyNode(name, "Node");
    parent.InsertProperty(node);
    return node;
}

void AddInt(PropertyNode* node, const std::string& name, int value) {
    node->InsertProperty(new PropertyValue(name, value));
}

void AddBool(PropertyNode* node, const std::string& name, bool value) { node->InsertBoolean(name, value, false); }

// The child node, or null when missing (the dummy node counts as missing).
const PropertyNode* FindNode(const PropertyNode& parent, const std::string& name) {
    if (!parent.HasProperty(name))
        return nullptr;
    const PropertyNode* node = parent.GetNode(name);
    return node != &dummyPropertyNode ? node : nullptr;
}

int IntOf(const PropertyNode* node, const std::string& name) { return node->GetValue(name)->ToInt(); }
bool BoolOf(const PropertyNode* node, const std::string& name) { return node->GetValue(name)->ToBoolean(); }

// The range is half-open, from 0 up to count - 1. The 1-based country and day are checked as
// country - 1 and day - 1.
bool InRange(int value, int count) { return value >= 0 && value < count; }

// A damaged or edited file must not steer the game where it never goes: a
// saved number outside its range is dropped, with a line in the log.
void ReportOutOfRange(const PropertyNode* node, const std::string& name, int value) {
    Platform::OutputDebugStringFormat("player profile: %s of %s is %d, out of its range; read as its default\n",
                                      name.c_str(), node->GetName().c_str(), value);
}

// The saved number from low to high. An absent one reads as 0, as any
// missing value; one out of its range reads as the field's default, what
// the field holds when the file has no record of it at all (0 for most):
// 0 itself is a real value for some fields, an expert goal any total beats
// or an unlocked day.
int RangedInt(const PropertyNode* node, const std::string& name, int low, int high, int fieldDefault = 0) {
    if (!node->HasProperty(name))
        return 0;
    const int value = IntOf(node, name);
    if (value >= low && value <= high)
        return value;
    ReportOutOfRange(node, name, value);
    return fieldDefault;
}

// What a level holds while the file has no record of it: locked, except the
// first day, which is always open.
DelvorPlayer::LevelInformation UnsavedLevel(int country, int day) {
    DelvorPlayer::LevelInformation level;
    // A total of 0 marks a day that is open but not yet won. GetHighestLevelBeaten needs at least
    // 1, and SaveLevels stops at the first negative total.
    if (country == 1 && day == 1)
        level.iMoneyTotal = 0;
    return level;
}

// A saved card is no card or a value a deal makes.
bool IsSavedCard(const PropertyNode* node, const std::string& name) {
    // The card value is read before this check, and the caller checks only that the name is
    // present.
    const int value = IntOf(node, name);
    if (value == DelvorPlayer::NO_CARD || DialogMiniGame::IsCardValue(value))
        return true;
    ReportOutOfRange(node, name, value);
    return false;
}

}  // namespace

DelvorPlayer::DelvorPlayer(const std::string& name) : AbstractPlayer(name) { Initialize(); }

// The defaults come first, so anything the save file lacks keeps its unsaved value.
DelvorPlayer::DelvorPlayer(AbstractProperty* node) : AbstractPlayer(node) {
    Initialize();
    LoadData(node);
}

BaseObject* DelvorPlayer::OnData(AbstractProperty* node) { return new DelvorPlayer(node); }

// Returns null when there is no player manager or when the current player is not a DelvorPlayer.
DelvorPlayer* DelvorPlayer::GetCurrent() {
    if (!PlayerManager::g_Instance)
        return nullptr;
    return DynamicCast<DelvorPlayer>(PlayerManager::g_Instance->GetCurrentPlayer());
}

void DelvorPlayer::Initialize() {
    InitLevelInfo();
    InitUpgradeInfo();
    InitTutorialInfo();
    InitVignetteInfo();
    InitMiniGameData();
    m_iLastTrophy = 0;
    m_bSawFinalTrophy = false;
    m_sStoryScene.clear();
}

// ---- records

DelvorPlayer::LevelInformation& DelvorPlayer::Level(int country, int day) {
    // An out-of-range level gets a scratch record that is reset on each such call. Writes through
    // it are lost, and it never returns values from an earlier call.
    if (!InRange(country - 1, COUNTRY_COUNT) || !InRange(day - 1, DAY_COUNT)) {
        m_ScratchLevel = LevelInformation();
        return m_ScratchLevel;
    }
    return m_Levels[country - 1][day - 1];
}

const DelvorPlayer::LevelInformation& DelvorPlayer::Level(int country, int day) const {
    // The const form returns one shared default record instead of a scratch one.
    static const LevelInformation none;
    if (!InRange(country - 1, COUNTRY_COUNT) || !InRange(day - 1, DAY_COUNT))
        return none;
    return m_Levels[country - 1][day - 1];
}

DelvorPlayer::UpgradeInformation& DelvorPlayer::Upgrade(int index) {
    if (!InRange(index, UPGRADE_COUNT)) {
        m_ScratchUpgrade = UpgradeInformation();
        return m_ScratchUpgrade;
    }
    return m_Upgrades[index];
}

const DelvorPlayer::UpgradeInformation& DelvorPlayer::Upgrade(int index) const {
    static const UpgradeInformation none;
    return InRange(index, UPGRADE_COUNT) ? m_Upgrades[index] : none;
}

bool DelvorPlayer::IsExpertAtLevel(int country, int day) const {
    const LevelInformation& level = Level(country, day);
    // The total must be strictly above the goal. A total of 500 against a goal of 500 is not
    // expert, while any total of 1 or more beats a goal of 0.
    return level.iMoneyTotal > level.iExpert;
}

void DelvorPlayer::SetSeenTutorial(int step, bool seen) {
    if (InRange(step, TUTORIAL_STEPS))
        m_bTutorialSeen[step] = seen;
}

bool DelvorPlayer::HasSeenTutorial(int step) const { return InRange(step, TUTORIAL_STEPS) && m_bTutorialSeen[step]; }

bool DelvorPlayer::HasSeenVignette(int vignette) const {
    return InRange(vignette, VIGNETTE_COUNT) && m_bVignetteSeen[vignette];
}

void DelvorPlayer::SetSeenVignette(int vignette, bool seen) {
    if (InRange(vignette, VIGNETTE_COUNT))
        m_bVignetteSeen[vignette] = seen;
}

// Any negative country means the current one. A country of 0 is kept as it is and then fails the
// range checks of the card accessors.
int DelvorPlayer::CardCountry(int country) { return country < 0 ? DelvorMain::m_nCurCountry : country; }

int DelvorPlayer::GetMiniGameCardValue(int column, int row, int country) const {
    country = CardCountry(country);
    if (!InRange(country - 1, COUNTRY_COUNT) || !InRange(row, CARD_ROWS) || !InRange(column, CARD_COLUMNS))
        return NO_CARD;
    return m_iCards[country - 1][row][column];
}

void DelvorPlayer::SetMiniGameCardValue(int column, int row, int value, int country) {
    country = CardCountry(country);
    if (!InRange(country - 1, COUNTRY_COUNT) || !InRange(row, CARD_ROWS) || !InRange(column, CARD_COLUMNS))
        return;
    m_iCards[country - 1][row][column] = value;
}

// ---- defaults

void DelvorPlayer::InitLevelInfo() {
    // Every day up to DAY_COUNT is reset, including days past a country's own last day.
    for (int country = 1; country <= COUNTRY_COUNT; ++country) {
        for (int day = 1; day <= DAY_COUNT; ++day)
            m_Levels[country - 1][day - 1] = UnsavedLevel(country, day);
    }
}

void DelvorPlayer::InitUpgradeInfo() {
    for (auto& upgrade : m_Upgrades)
        upgrade = UpgradeInformation();
}

void DelvorPlayer::InitTutorialInfo() {
    m_bShowedTutorialYesNo = false;
    m_bDoTutorial = true;
    for (bool& seen : m_bTutorialSeen)
        seen = false;
}

void DelvorPlayer::InitVignetteInfo() {
    for (bool& seen : m_bVignetteSeen)
        seen = false;
}

void DelvorPlayer::InitMiniGameData() {
    for (auto& country : m_iCards) {
        for (auto& row : country) {
            for (int& card : row)
                card = NO_CARD;
        }
    }
}

// ---- rules

void DelvorPlayer::SetLevelData(int money, int expert, int artifacts, int country, int day) {
    // A country or day below 1 means the current one.
    if (country < 1)
        country = DelvorMain::m_nCurCountry;
    if (day < 1)
        day = DelvorMain::m_nCurDay;
    LevelInformation& level = Level(country, day);
    // Money and artifacts only ever rise, and the expert goal is replaced each time. One case
    // keeps the goal: a day already won being unlocked again with money 0 and UNLOCK_EXPERT. For a
    // day at total 800 and goal 600, the call (0, UNLOCK_EXPERT) changes nothing, while (300, 700)
    // keeps 800 and sets the goal to 700.
    const bool merelyUnlockedAgain = expert == UNLOCK_EXPERT && money == 0 && level.iMoneyTotal >= 1;
    if (money > level.iMoneyTotal)
        level.iMoneyTotal = money;
    if (!merelyUnlockedAgain)
        level.iExpert = expert;
    if (artifacts > level.iArtifacts)
        level.iArtifacts = artifacts;
}

int DelvorPlayer::GetTotalMoneyEarned() const {
    int total = 0;
    for (int country = 1; country <= COUNTRY_COUNT; ++country) {
        for (int day = 1; day <= DelvorMain::GetMaxDayForCountry(country); ++day) {
            // Only positive totals count, so a locked day's negative total never lowers the sum.
            if (Level(country, day).iMoneyTotal > 0)
                total += Level(country, day).iMoneyTotal;
        }
    }
    return total;
}

int DelvorPlayer::GetTotalArtifactsFound() const {
    int total = 0;
    for (int country = 1; country <= COUNTRY_COUNT; ++country) {
        for (int day = 1; day <= DelvorMain::GetMaxDayForCountry(country); ++day)
            total += Level(country, day).iArtifacts;
    }
    return total;
}

// Scans in campaign order and stops at the first day with a total under 1. If all four days of
// country 1 are won and country 2, day 1 is not, the result is (1, 4). If country 1, day 1 is not
// won, it stays (-1, -1).
void DelvorPlayer::GetHighestLevelBeaten(int& country, int& day) const {
    country = -1;
    day = -1;
    for (int c = 1; c <= COUNTRY_COUNT; ++c) {
        for (int d = 1; d <= DelvorMain::GetMaxDayForCountry(c); ++d) {
            if (Level(c, d).iMoneyTotal < 1)
                return;
            country = c;
            day = d;
        }
    }
}

// The game counts as beaten once the last country's day DAY_COUNT has a positive total.
bool DelvorPlayer::HasBeatenGame() const { return Level(COUNTRY_COUNT, DAY_COUNT).iMoneyTotal > 0; }

bool DelvorPlayer::DoIntroTutorial() const {
    return DelvorMain::m_nCurCountry == 1 && DelvorMain::m_nCurDay == 1 && m_bDoTutorial;
}

bool DelvorPlayer::CanShowTutorial(int step) const {
    if (!InRange(step, TUTORIAL_STEPS) || m_bTutorialSeen[step])
        return false;
    // Steps after LAST_GUIDED_STEP are shown even to a player who turned the tutorial down, as
    // long as they are unseen.
    return step > LAST_GUIDED_STEP || m_bDoTutorial;
}

bool DelvorPlayer::ShouldShowTutorialYesNoDialog() const {
    if (m_bShowedTutorialYesNo)
        return false;
    // The question is asked only on country 1, day 1, and never again once it has been shown.
    return DelvorMain::m_nCurCountry == 1 && DelvorMain::m_nCurDay == 1;
}

// With force set, a vignette already seen is shown again. Seen flags are not changed here.
bool DelvorPlayer::ShouldShowStory(int vignette, std::string& name, bool force) {
    if (HasSeenVignette(vignette) && !force)
        return false;
    // Only one story scene is recorded at a time, so the previous one is removed before a new one
    // is made.
    RemoveStory();
    if (ResourceManager* resources = ResourceManager::g_Instance) {
        std::string section;
        SceneStory::GetVignetteWaitingSection(vignette, section);
        // Asks the loader for the sections this story needs. The wait itself is left to the
        // caller.
        resources->WaitingFor("story");
        resources->WaitingFor(section);
        resources->WaitingFor("sceneancientmap");
    }
    SceneStory::GetStoryNameFromID(vignette, name);
    SceneManager* scenes = SceneManager::g_Instance;
    if (scenes && !scenes->GetScene(name))
        scenes->CreateScene(name);
    m_sStoryScene = name;
    return true;
}

void DelvorPlayer::RemoveStory() {
    SceneManager* scenes = SceneManager::g_Instance;
    // The name is cleared even when the scene is already gone, so a later call does nothing.
    if (!m_sStoryScene.empty() && scenes && scenes->GetScene(m_sStoryScene))
        scenes->RemoveScene(m_sStoryScene);
    m_sStoryScene.clear();
}

// ---- player list and save game

void DelvorPlayer::Save(AbstractProperty* node) {
    AbstractPlayer::Save(node);
    // Writes the game's own type name, so reading the list back goes through OnData.
    if (node)
        node->SetTypeName("DelvorPlayer");
}

void DelvorPlayer::UnLoadData() {
    if (DVUpgradeHandler::g_Instance)
        DVUpgradeHandler::g_Instance->RemoveAllBoughtUpgrades(false);
}

// The node is not used: the record goes to its own save game file under the current player's name.
// The upgrade records come from the upgrade handler, not from m_Upgrades.
void DelvorPlayer::SaveData(AbstractProperty*) {
    PlayerManager* players = PlayerManager::g_Instance;
    AbstractPlayer* current = players ? players->GetCurrentPlayer() : nullptr;
    if (!current)
        return;
    PropertyStore store;
    SaveLevels(store);
    if (DVUpgradeHandler::g_Instance)
        DVUpgradeHandler::g_Instance->SaveUpgrades(store);
    SaveTutorial(store);
    SaveVignettes(store);
    SaveMiniGames(store);
    SaveTrophies(store);
    players->SaveSaveGameToDisk(store, SAVEGAME_DELVOR, current->GetName());
}

void DelvorPlayer::SaveLevels(PropertyNode& root) const {
    for (int country = 1; country <= COUNTRY_COUNT; ++country) {
        for (int day = 1; day <= DelvorMain::GetMaxDayForCountry(country); ++day) {
            const LevelInformation& level = Level(country, day);
            // Saving stops at the first locked day. Later days are not written, and LoadLevels,
            // which also stops at the first missing node, leaves them at their defaults.
            if (level.iMoneyTotal < 0)
                return;
            PropertyNode* node = AddNode(root, LevelName(country, day));
            AddInt(node, "total", level.iMoneyTotal);
            AddInt(node, "expert", level.iExpert);
            AddInt(node, "artifacts", level.iArtifacts);
        }
    }
}

void DelvorPlayer::SaveTutorial(PropertyNode& root) const {
    PropertyNode* node = AddNode(root, "Tutorial");
    // A yes never followed by the first step is not kept: the question comes again.
    const bool askAgain = m_bDoTutorial && !m_bTutorialSeen[0];
    // When the question is to come again, both tutorial answers are saved as false.
    AddBool(node, "showed_tutorialYesNo", askAgain ? false : m_bShowedTutorialYesNo);
    AddBool(node, "do_tutorial", askAgain ? false : m_bDoTutorial);
    for (int step = 0; step < TUTORIAL_STEPS; ++step)
        AddBool(node, Format("tut_%d", step), m_bTutorialSeen[step]);
}

void DelvorPlayer::SaveVignettes(PropertyNode& root) const {
    PropertyNode* node = AddNode(root, "Vignettes");
    for (int vignette = 0; vignette < VIGNETTE_COUNT; ++vignette)
        AddBool(node, Format("vig_%d", vignette), m_bVignetteSeen[vignette]);
}

void DelvorPlayer::SaveMiniGames(PropertyNode& root) const {
    for (int country = 1; country <= COUNTRY_COUNT; ++country) {
        const auto& cards = m_iCards[country - 1];
        // A country whose first card is NO_CARD is not written at all. In a written country only
        // real cards are stored, and missing ones load back as NO_CARD.
        if (cards[0][0] == NO_CARD)
            continue;
        PropertyNode* node = AddNode(root, MiniGameNodeName(country));
        for (int row = 0; row < CARD_ROWS; ++row) {
            for (int column = 0; column < CARD_COLUMNS; ++column) {
                if (cards[row][column] != NO_CARD)
                    AddInt(node, Format("Card%d_%d", row, column), cards[row][column]);
            }
        }
    }
}

void DelvorPlayer::SaveTrophies(PropertyNode& root) const {
    PropertyNode* node = AddNode(root, "Trophies");
    AddInt(node, "lasttrophy", m_iLastTrophy);
    AddBool(node, "sawfinaltrophy", m_bSawFinalTrophy);
}

void DelvorPlayer::LoadData(AbstractProperty*) {
    PlayerManager* players = PlayerManager::g_Instance;
    // A player with no name, or with no save file yet, keeps Initialize's defaults.
    if (!players || GetName().empty())
        return;
    PropertyStore store;
    if (!players->LoadSaveGameFromDisk(store, SAVEGAME_DELVOR, GetName()))
        return;
    LoadLevels(store);
    LoadUpgrades(store);
    LoadTutorial(store);
    LoadVignettes(store);
    LoadMiniGames(store);
    LoadTrophies(store);
    // Upgrades are set up here only for the current player. Otherwise ParseCommand sets them up
    // later, once the upgrade list has been read.
    if (DVUpgradeHandler::g_Instance && GetCurrent() == this)
        DVUpgradeHandler::g_Instance->SetupUserUpgrades();
}

void DelvorPlayer::LoadLevels(const PropertyNode& root) {
    for (int country = 1; country <= COUNTRY_COUNT; ++country) {
        for (int day = 1; day <= DelvorMain::GetMaxDayForCountry(country); ++day) {
            const PropertyNode* node = FindNode(root, LevelName(country, day));
            if (!node)
                return;
            const LevelInformation unsaved = UnsavedLevel(country, day);
            LevelInformation& level = Level(country, day);
            // A total below LOCKED or above MAX_LEVEL_COUNT reads as the unsaved value. That value
            // is 0 for country 1, day 1, so a bad total there opens the day again.
            level.iMoneyTotal = RangedInt(node, "total", LOCKED, MAX_LEVEL_COUNT, unsaved.iMoneyTotal);
            level.iExpert = RangedInt(node, "expert", 0, MAX_LEVEL_COUNT, unsaved.iExpert);
            level.iArtifacts = RangedInt(node, "artifacts", 0, MAX_LEVEL_COUNT, unsaved.iArtifacts);
        }
    }
}

void DelvorPlayer::LoadUpgrades(const PropertyNode& root) {
    // Records behind the last saved one must not survive from before.
    InitUpgradeInfo();
    for (int index = 1; index <= UPGRADE_COUNT; ++index) {
        const PropertyNode* node = FindNode(root, Format("Upgrade%d", index));
        if (!node)
            return;
        UpgradeInformation& upgrade = Upgrade(index - 1);
        upgrade.sUpgradeID = node->GetPropString("upgrade_id");
        // An absent or out-of-range country reads as 0. The day's upper bound then falls back to
        // DAY_COUNT; for country 2 the day is kept only from 1 to 6.
        upgrade.iCountry = RangedInt(node, "achieved_country", 1, COUNTRY_COUNT);
        upgrade.iDay = RangedInt(node, "achieved_day", 1,
                                 upgrade.iCountry != 0 ? DelvorMain::GetMaxDayForCountry(upgrade.iCountry) : DAY_COUNT);
        // These flags are read whether or not they are present in the node.
        upgrade.bUsed = BoolOf(node, "used");
        upgrade.bCheat = BoolOf(node, "cheat");
    }
}

void DelvorPlayer::LoadTutorial(const PropertyNode& root) {
    const PropertyNode* node = FindNode(root, "Tutorial");
    if (!node)
        return;
    m_bShowedTutorialYesNo = BoolOf(node, "showed_tutorialYesNo");
    m_bDoTutorial = BoolOf(node, "do_tutorial");
    for (int step = 0; step < TUTORIAL_STEPS; ++step)
        m_bTutorialSeen[step] = BoolOf(node, Format("tut_%d", step));
}

void DelvorPlayer::LoadVignettes(const PropertyNode& root) {
    const PropertyNode* node = FindNode(root, "Vignettes");
    if (!node)
        return;
    for (int vignette = 0; vignette < VIGNETTE_COUNT; ++vignette)
        m_bVignetteSeen[vignette] = BoolOf(node, Format("vig_%d", vignette));
}

void DelvorPlayer::LoadMiniGames(const PropertyNode& root) {
    for (int country = 1; country <= COUNTRY_COUNT; ++country) {
        const PropertyNode* node = FindNode(root, MiniGameNodeName(country));
        if (!node)
            continue;
        for (int row = 0; row < CARD_ROWS; ++row) {
            for (int column = 0; column < CARD_COLUMNS; ++column) {
                const std::string name = Format("Card%d_%d", row, column);
                if (node->HasProperty(name) && IsSavedCard(node, name))
                    m_iCards[country - 1][row][column] = IntOf(node, name);
            }
        }
    }
}

void DelvorPlayer::LoadTrophies(const PropertyNode& root) {
    const PropertyNode* node = FindNode(root, "Trophies");
    // The trophy number may reach TROPHY_COUNT itself. Without a Trophies node, both values go
    // back to their defaults.
    m_iLastTrophy = node ? RangedInt(node, "lasttrophy", 0, SceneTrophy::TROPHY_COUNT) : 0;
    m_bSawFinalTrophy = node && BoolOf(node, "sawfinaltrophy");
}
