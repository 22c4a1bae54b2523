// The level scene: construction, the level data it reads, its naming
// helpers, and its set-up and life cycle.
#include "source/scenes/SceneGame.h"

#include "source/scenes/LevelEffects.h"
#include "source/scenes/Tutorial.h"

#include "engine/core/Platform.h"
#include "engine/core/Random.h"
#include "engine/framework/GameWindow.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/PropertyValue.h"
#include "engine/io/PropertyVector.h"
#include "engine/scene/SceneManager.h"
#include "engine/sound/SoundManager.h"
#include "engine/sound/SoundStream.h"
#include "engine/sprite/Button.h"
#include "engine/sprite/Label.h"
#include "engine/sprite/ResourceLookup.h"
#include "engine/sprite/GameTree.h"
#include "source/game/DelvorClock.h"
#include "source/game/DelvorDigger.h"
#include "source/game/DelvorGenerator.h"
#include "source/game/DelvorItem.h"
#include "source/game/DelvorHole.h"
#include "source/game/DelvorPicker.h"
#include "source/game/Dovidi.h"
#include "source/game/Vuru.h"
#include "source/game/Vuvivedod.h"
#include "source/main/DelvorMain.h"
#include "source/scenes/DVUpgradeHandler.h"
#include "source/utils/TextFormat.h"

namespace {

// Upper bound for each entry of aiHolesWithArtifacts, so a count of 12 holes read from the data
// becomes 8.
constexpr int kUsableHoles = 8;
// The site has room for no more workers than this, and no day lasts longer.
constexpr int kMaxWorkers = 16;
// One day in seconds: total_seconds ends up between 0 and 86400.
constexpr int kMaxDaySeconds = 24 * 60 * 60;

// Seven names indexed by country minus one, so country 1 gives "GREECE" and country 2 "EGYPT".
const char* const kCountryUpper[] = {"GREECE", "EGYPT", "SIAM", "TAHITI", "USA", "PERU", "ATLANTIS"};

// Reads a key only when the vector holds it; the default stands otherwise.
void ReadInt(ZQ2::PropertyVector* vars, const char* key, int& out) {
    // A key that is present but does not hold a plain value also leaves out as it was.
    auto* value = ZQ2::DynamicCast<ZQ2::PropertyValue>(vars->GetProperty(key));
    if (value)
        out = value->ToInt();
}

void ReadFloat(ZQ2::PropertyVector* vars, const char* key, float& out) {
    auto* value = ZQ2::DynamicCast<ZQ2::PropertyValue>(vars->GetProperty(key));
    if (value)
        out = value->ToFloat();
}

void ReadBool(ZQ2::PropertyVector* vars, const char* key, bool& out) {
    auto* value = ZQ2::DynamicCast<ZQ2::PropertyValue>(vars->GetProperty(key));
    if (value)
        out = value->ToBoolean();
}

}  // namespace

// Registers SceneGame both as a SceneDelvor and as a message listener for the engine's type
// checks.
const ZQ2::RTTI* const SceneGame::rttis[] = {&SceneDelvor::rtti, &ZQ2::iMessageListener::rtti, nullptr};
const ZQ2::RTTI SceneGame::rtti("SceneGame", SceneGame::rttis);

ZQ2::ObjectInitializer SceneGame::m_ObjectInitializer("SceneGame", &SceneGame::OnData);

std::string SceneGame::g_strNextScreen;

SceneGame::SceneGame(ZQ2::AbstractProperty* data) : SceneDelvor(data), m_spEffects(new LevelEffects(this)) {
    ZQ2::PropertyNode* node = data ? data->ToNode() : nullptr;
    ZQ2::PropertyVector* vars = node && node->HasProperty("variables") ? node->GetVector("variables") : nullptr;
    if (vars)
        ReadVariables(vars);
    SetupScoring();
    m_PathFinder.ClearBlocks();
    int country = 0;
    int day = 0;
    // A name that does not parse, or that gives a country of 0 or less, keeps the member defaults;
    // otherwise the country is clamped into 1..LAST_COUNTRY and a day of 0 becomes day 1.
    if (data && DelvorMain::GetCountryAndDayFromName(data->GetName(), country, day) && country > 0) {
        m_iCountry = ClampCountry(country);
        m_iDay = std::max(day, 1);
    }
}

SceneGame::~SceneGame() {
    // Effects are cleared first, then the villain lets go of its hole and the items let go of
    // their generators, and only then are the holes emptied.
    m_spEffects->Clear();
    if (Vuvivedod* villain = GetVillain())
        villain->SetHole(nullptr);
    CleanupGenerators();
    // Holes and their workers hold each other; the cycle is broken here.
    for (int n = 1; n <= MAX_HOLES; ++n) {
        if (DelvorHole* hole = GetHole(n, true)) {
            hole->RemoveAllWorkers();
            hole->CleanupHole();
        }
    }
    // The listener is removed only if OnActivate registered it and the window still exists.
    if (m_bListening && ZQ2::GameWindow::g_Instance)
        ZQ2::GameWindow::g_Instance->GetMessageHandler().RemoveMessageListener(this);
}

ZQ2::BaseObject* SceneGame::OnData(ZQ2::AbstractProperty* data) { return new SceneGame(data); }
// ---- level data

void SceneGame::ReadVariables(ZQ2::PropertyVector* vars) {
    // Engine-wide defaults are loaded first so that the level's own keys, read after them,
    // override them; vuru_time_to_survey_hole overrides TIME_SURVEY the same way.
    m_Vars.iDiggerColors = ZQ2::BasicProperties::GetInteger("NUM_DIGGER_COLORS");
    m_Vars.iTimeSurvey = ZQ2::BasicProperties::GetInteger("TIME_SURVEY");
    m_Vars.iMiniGameTries = ZQ2::BasicProperties::GetInteger("MINIGAME_NUM_MISSES");
    m_Vars.iMiniGamePreview = ZQ2::BasicProperties::GetInteger("TIME_MINIGAME_PREVIEW_DELAY");
    m_Vars.iMiniGameCards = ZQ2::BasicProperties::GetInteger("MINIGAME_CARDS_OF_EACH_TYPE");
    ReadInt(vars, "points_win", m_Vars.iPointsWin);
    ReadInt(vars, "points_expert", m_Vars.iPointsExpert);
    ReadInt(vars, "total_seconds", m_Vars.iTotalSeconds);
    ReadInt(vars, "num_diggers_male", m_Vars.iDiggersMale);
    ReadInt(vars, "num_diggers_female", m_Vars.iDiggersFemale);
    ReadInt(vars, "num_digger_colors", m_Vars.iDiggerColors);
    ReadInt(vars, "num_pickers", m_Vars.iPickers);
    ReadBool(vars, "has_vuvivedod", m_Vars.bHasVuvivedod);
    // The lever setup reads the same vector and runs only when has_vuvivedod is true.
    if (m_Vars.bHasVuvivedod)
        SetupVuvivedodLevers(vars);
    ReadInt(vars, "spray_bottle", m_Vars.iSprayBottle);
    ReadFloat(vars, "chance_vuru_wants_two_items", m_Vars.fChanceVuruWantsTwoItems);
    ReadFloat(vars, "chance_bottle_multi_color", m_Vars.fChanceBottleMultiColor);
    // Keys run from num_holes_with_1_artifacts up to MAX_ARTIFACTS_PER_HOLE, and each one is
    // stored at index k minus one.
    for (int k = 1; k <= MAX_ARTIFACTS_PER_HOLE; ++k) {
        const std::string key = "num_holes_with_" + std::to_string(k) + "_artifacts";
        ReadInt(vars, key.c_str(), m_Vars.aiHolesWithArtifacts[k - 1]);
    }
    ReadInt(vars, "num_artifacts_gold", m_Vars.iArtifactsGold);
    ReadInt(vars, "num_artifacts_silver", m_Vars.iArtifactsSilver);
    ReadInt(vars, "vuru_time_to_survey_hole", m_Vars.iTimeSurvey);
    ReadFloat(vars, "rock_chance_per_hole", m_Vars.fRockChance);
    ReadInt(vars, "min_rocks_per_hole", m_Vars.iMinRocks);
    ReadInt(vars, "max_rocks_per_hole", m_Vars.iMaxRocks);
    ReadInt(vars, "min_picks_per_rock", m_Vars.iMinPicks);
    ReadInt(vars, "max_picks_per_rock", m_Vars.iMaxPicks);
    ReadInt(vars, "min_excavation_depth", m_Vars.iMinDepth);
    ReadInt(vars, "max_excavation_depth", m_Vars.iMaxDepth);
    ReadFloat(vars, "digger_hunger_chance", m_Vars.fHungerChance);
    ReadInt(vars, "digger_hunger_variation", m_Vars.iHungerVariation);
    ReadInt(vars, "digger_thirst_variation", m_Vars.iThirstVariation);
    ReadInt(vars, "digger_dizzy_variation", m_Vars.iDizzyVariation);
    ReadInt(vars, "time_until_digger_impatient", m_Vars.iTimeUntilImpatient);
    ReadInt(vars, "minigame_num_tries", m_Vars.iMiniGameTries);
    ReadInt(vars, "minigame_preview_time", m_Vars.iMiniGamePreview);
    ReadInt(vars, "minigame_cards_of_each_type", m_Vars.iMiniGameCards);
    // Counts below zero would size lists negatively later on.
    m_Vars.iDiggersMale = std::max(m_Vars.iDiggersMale, 0);
    m_Vars.iDiggersFemale = std::max(m_Vars.iDiggersFemale, 0);
    m_Vars.iPickers = std::max(m_Vars.iPickers, 0);
    for (int& holes : m_Vars.aiHolesWithArtifacts)
        holes = std::clamp(holes, 0, kUsableHoles);
    // After this each worker count lies between 0 and 16, so 20 male diggers become 16.
    m_Vars.iDiggersMale = std::min(m_Vars.iDiggersMale, kMaxWorkers);
    m_Vars.iDiggersFemale = std::min(m_Vars.iDiggersFemale, kMaxWorkers);
    m_Vars.iPickers = std::min(m_Vars.iPickers, kMaxWorkers);
    m_Vars.iTotalSeconds = std::clamp(m_Vars.iTotalSeconds, 0, kMaxDaySeconds);
    // The holes draw from these ranges with their upper ends plus one.
    m_Vars.iMinDepth = std::clamp(m_Vars.iMinDepth, 0, MAX_DEPTH);
    m_Vars.iMaxDepth = std::clamp(m_Vars.iMaxDepth, 0, MAX_DEPTH);
    m_Vars.iMinRocks = std::clamp(m_Vars.iMinRocks, 0, MAX_ROCKS_PER_HOLE);
    m_Vars.iMaxRocks = std::clamp(m_Vars.iMaxRocks, 0, MAX_ROCKS_PER_HOLE);
    m_Vars.iMinPicks = std::clamp(m_Vars.iMinPicks, 0, MAX_PICKS_PER_ROCK);
    m_Vars.iMaxPicks = std::clamp(m_Vars.iMaxPicks, 0, MAX_PICKS_PER_ROCK);
    // Bronze is what the holes hold beyond these two.
    m_Vars.iArtifactsGold = std::clamp(m_Vars.iArtifactsGold, 0, MAX_ARTIFACTS);
    m_Vars.iArtifactsSilver = std::clamp(m_Vars.iArtifactsSilver, 0, MAX_ARTIFACTS);
    // Added to the workers' need timers.
    for (int* variation : {&m_Vars.iHungerVariation, &m_Vars.iThirstVariation, &m_Vars.iDizzyVariation})
        *variation = std::clamp(*variation, -MAX_NEED_VARIATION_MS, MAX_NEED_VARIATION_MS);
    // Bronze is derived last, from the hole counts and gold and silver as they stand after
    // clamping.
    DeriveBronze();
}

void SceneGame::DeriveBronze() {
    // Example: 2 holes of 1 artifact and 3 holes of 2 give a total of 8, so with gold 2 and silver
    // 3 bronze is 3.
    m_Vars.iArtifactsBronze = GetTotalArtifactsInScene() - m_Vars.iArtifactsGold - m_Vars.iArtifactsSilver;
}

// Counts outside 1..MAX_ARTIFACTS_PER_HOLE read as 0 holes.
int SceneGame::GetHoleCount(int artifacts) const {
    if (artifacts < 1 || artifacts > MAX_ARTIFACTS_PER_HOLE)
        return 0;
    return m_Vars.aiHolesWithArtifacts[artifacts - 1];
}

void SceneGame::SetHoleCount(int artifacts, int holes) {
    if (artifacts < 1 || artifacts > MAX_ARTIFACTS_PER_HOLE)
        return;
    // A new hole count changes the total, so bronze is derived again while gold and silver stay as
    // they were.
    m_Vars.aiHolesWithArtifacts[artifacts - 1] = std::clamp(holes, 0, kUsableHoles);
    DeriveBronze();
}

// Type 0 is bronze, 1 silver and 2 gold; any other type reads as 0.
int SceneGame::GetArtifactCount(int type) const {
    switch (type) {
        case 0: return m_Vars.iArtifactsBronze;
        case 1: return m_Vars.iArtifactsSilver;
        case 2: return m_Vars.iArtifactsGold;
        default: return 0;
    }
}

// Unlike SetHoleCount, this stores the count as given, without clamping and without deriving
// bronze again, so a later DeriveBronze overwrites a bronze value set here.
void SceneGame::SetArtifactCount(int type, int count) {
    switch (type) {
        case 0: m_Vars.iArtifactsBronze = count; break;
        case 1: m_Vars.iArtifactsSilver = count; break;
        case 2: m_Vars.iArtifactsGold = count; break;
        default: break;
    }
}

int SceneGame::GetTotalArtifactsInScene() const {
    int total = 0;
    // Counts artifacts rather than holes: each hole count is weighted by its artifact number.
    for (int k = 1; k <= MAX_ARTIFACTS_PER_HOLE; ++k)
        total += k * m_Vars.aiHolesWithArtifacts[k - 1];
    return total;
}

int SceneGame::GetExpectedNumHolesInScene() const {
    // Sums the hole counts unweighted, so 2 holes of 1 and 3 holes of 2 make 5 holes.
    int holes = 0;
    for (int count : m_Vars.aiHolesWithArtifacts)
        holes += count;
    return holes;
}
// The data text under key with its one number filled in.
std::string SceneGame::NumberText(const char* key, int value) {
    // The format string comes from the data and takes one integer, as the day label does with
    // TEXT_DAY.
    return TextFormat(ZQ2::BasicProperties::GetString(key)).Int(value).ToString();
}

// ---- naming

std::string SceneGame::GetLevelNameFromData(int country, int day) {
    // Country 2, day 3 gives "LEVEL2_3".
    return "LEVEL" + std::to_string(country) + "_" + std::to_string(day);
}

std::string SceneGame::GetLevelSection(int country) {
    std::string lower;
    DelvorMain::GetCountryResourceLowercaseName(country, lower);
    // A country with no lowercase name gives an empty section rather than a bare "level_".
    return lower.empty() ? std::string() : "level_" + lower;
}

std::string SceneGame::GetCurLevelMusic() const { return "MUSIC_" + GetCurrentCountryResourceName(); }

std::string SceneGame::GetCountryResourceName(int country) {
    if (country < 1 || country > LAST_COUNTRY)
        return std::string();
    return kCountryUpper[country - 1];
}

// A player with no day beaten has no country to name: nothing is looked up.
std::string SceneGame::GetCountryNameFromID(int country) {
    if (country < 1 || country > LAST_COUNTRY)
        return std::string();
    // Country 3 looks up "TEXT_COUNTRY3".
    return ZQ2::BasicProperties::GetString("TEXT_COUNTRY" + std::to_string(country));
}

int SceneGame::GetNumArtifactsInLevel(int country) {
    // A country out of range looks up "NUM_ARTIFACTS_" with no suffix.
    return ZQ2::BasicProperties::GetInteger("NUM_ARTIFACTS_" + GetCountryResourceName(country));
}

int SceneGame::ClampCountry(int country) { return std::clamp(country, 1, LAST_COUNTRY); }

SceneGame* SceneGame::GetCurrentLevel() {
    ZQ2::SceneManager* scenes = ZQ2::SceneManager::g_Instance;
    // Null when there is no scene manager or when the current main scene is not a level.
    return scenes ? ZQ2::DynamicCast<SceneGame>(scenes->GetCurrentMainScene()) : nullptr;
}

std::vector<int> SceneGame::GetColorDiggerOrder(int country, int day, int diggers, int colors) {
    // A digger count of zero or less returns an empty list without drawing any random numbers.
    std::vector<int> order(static_cast<size_t>(std::max(diggers, 0)));
    if (order.empty())
        return order;
    // At least one type is assumed, so the colour draws below always have a range to draw from.
    const int types = std::max(ZQ2::BasicProperties::GetInteger("NUM_DIGGER_TYPES_FEMALE"), 1);
    ZQ2::Random* random = ZQ2::Random::Instance();
    const int first = random->GetInt(0, types) + 1;
    if (country == 1 && day < 3) {
        // Early days pair two neighbouring colours; further diggers alternate.
        const int second = first + 1 > types ? 1 : first + 1;
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i % 2 == 0 ? first : second;
    } else if (colors == 1) {
        std::fill(order.begin(), order.end(), first);
    } else {
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i < 2 ? first : random->GetInt(0, types) + 1;
    }
    // Three passes of swaps with random positions scatter the fixed colours, which otherwise would
    // stay at the front of the list.
    for (int round = 0; round < 3; ++round)
        for (size_t i = 0; i < order.size(); ++i)
            std::swap(order[i], order[static_cast<size_t>(random->GetInt(0, diggers))]);
    return order;
}

void SceneGame::InitDiggerWaitArea(int diggers, int pickers) {
    // One 'O' per digger followed by one 'P' per picker: 3 diggers and 2 pickers give "OOOPP".
    m_sWaitSlots.assign(static_cast<size_t>(diggers), 'O');
    m_sWaitSlots.append(static_cast<size_t>(pickers), 'P');
}

void SceneGame::SetupHoles() {
    // Counts from the level data win; the fallback runs only when every hole count is zero.
    int holes = GetExpectedNumHolesInScene();
    if (holes == 0) {
        // Without counts every hole the site really uses holds three; holes
        // the day leaves inactive take no part.
        holes = GetNumHoles();
        std::fill(std::begin(m_Vars.aiHolesWithArtifacts), std::end(m_Vars.aiHolesWithArtifacts), 0);
        // Index 2 holds the three-artifact count: with 6 holes the total becomes 18, all bronze
        // unless gold and silver were set.
        m_Vars.aiHolesWithArtifacts[2] = holes;
        DeriveBronze();
    }
    m_HoleArtifacts.clear();
    // The list holds one entry per hole, giving its artifact count: counts of 2 one-artifact holes
    // and 1 two-artifact hole give [1, 1, 2].
    for (int k = 1; k <= MAX_ARTIFACTS_PER_HOLE; ++k)
        m_HoleArtifacts.insert(m_HoleArtifacts.end(), static_cast<size_t>(m_Vars.aiHolesWithArtifacts[k - 1]), k);
    ZQ2::Random* random = ZQ2::Random::Instance();
    // In both branches holes equals the list's length, so each swap index stays inside the list.
    for (size_t i = 0; i < m_HoleArtifacts.size(); ++i)
        std::swap(m_HoleArtifacts[i], m_HoleArtifacts[static_cast<size_t>(random->GetInt(0, holes))]);
    DealArtifacts();
}

// Each usable hole takes the next count of the shuffled list, every
// artifact drawn gold, silver or bronze from what is left of each.
void SceneGame::DealArtifacts() {
    int goldLeft = m_Vars.iArtifactsGold;
    int silverLeft = m_Vars.iArtifactsSilver;
    int remaining = GetTotalArtifactsInScene();
    size_t next = 0;
    ZQ2::Random* random = ZQ2::Random::Instance();
    // Holes that GetHole(n, false) does not return are skipped without using up a list entry;
    // dealing stops when the list runs out, so later holes get no SetupHole call.
    for (int n = 1; n <= MAX_HOLES && next < m_HoleArtifacts.size(); ++n) {
        DelvorHole* hole = GetHole(n, false);
        if (!hole)
            continue;
        int gold = 0;
        int silver = 0;
        int bronze = 0;
        // remaining also bounds the loop, so a hole never takes more than the scene total still
        // undealt.
        for (int k = 0; k < m_HoleArtifacts[next] && remaining > 0; ++k, --remaining) {
            // Draws are weighted by what is left: with 2 gold, 1 silver and 5 artifacts remaining,
            // r of 0 or 1 is gold, r of 2 is silver and anything higher is bronze, which needs no
            // counter of its own.
            const int r = random->GetInt(0, remaining);
            if (r < goldLeft) {
                ++gold;
                --goldLeft;
            } else if (r < goldLeft + silverLeft) {
                ++silver;
                --silverLeft;
            } else {
                ++bronze;
            }
        }
        ++next;
        hole->SetupHole(gold, silver, bronze);
    }
}

ZQ2::GameNode* SceneGame::FindComponent(const char* name) {
    ZQ2::GameNode* node = GetChild(name, true);
    if (node)
        return node;
    // A missing component is reported once per name for the life of the scene; later lookups stay
    // silent and still return null.
    if (std::find(m_ReportedMissing.begin(), m_ReportedMissing.end(), name) == m_ReportedMissing.end()) {
        m_ReportedMissing.emplace_back(name);
        ZQ2::Platform::OutputDebugStringFormat("level %s: no component \"%s\"\n", GetCurrentLevelName().c_str(), name);
    }
    return nullptr;
}

void SceneGame::SetLabelText(const char* name, const std::string& text) {
    // A component that is missing or is not a label leaves the text as it was.
    auto* label = ZQ2::DynamicCast<ZQ2::Label>(FindComponent(name));
    if (label)
        label->SetText(text);
}

// ---- life cycle

void SceneGame::AddSiteBlocks() {
    // The blocks are rebuilt from nothing on each call, so repeated calls do not stack them.
    m_PathFinder.ClearBlocks();
    // The block around Vuru's table starts 35 left of the table at y 100 and is 100 wider and 50
    // taller than the sprite; without the table, only the fixed block at x 0 is added.
    if (auto* table = ZQ2::DynamicCast<ZQ2::Sprite>(FindComponent("TABLE_VURU")))
        m_PathFinder.AddBlock(table->GetX() - 35.0f, 100.0f, table->GetWidth() + 100.0f, table->GetHeight() + 50.0f,
                              true);
    m_PathFinder.AddBlock(0.0f, 95.0f, 120.0f, 30.0f, true);
}

// CreateWorkers relies on m_Vars read in the constructor and links workers next to TABLE_VURU;
// AddSiteBlocks then replaces the blocks the constructor cleared.
void SceneGame::Initialize() {
    SceneDelvor::Initialize();
    // The menu button is optional; without it, OnActionClick gets no button bound to it here.
    m_pMenuButton = ZQ2::DynamicCast<ZQ2::Button>(FindComponent("Menu_Button"));
    if (m_pMenuButton)
        m_pMenuButton->SetTargetAndMethod(this, &SceneGame::OnActionClick);
    SetHourglass();
    m_pClock = ZQ2::DynamicCast<DelvorClock>(FindComponent("CLOCK"));
    CreateCharacters();
    SetupGenerators();
    FindLids();
    CreateWorkers();
    AddSiteBlocks();
    SetLabelText("FUNDS_GOAL_TEXT", GetPointsToWinText());
    SetLabelText("DAY_TEXT", NumberText("TEXT_DAY", m_iDay));
    UpdateFundsEarnedText();
    AddZOrderMarkers();
    m_spEffects->Setup();
    // The screen effect turns and scales the scene about its middle.
    SetPivotPoint(ZQ2::ANCHOR_CENTER);
}

// Balloons and finds are linked after these invisible markers, so that
// they are drawn over the site and under the menu button.
void SceneGame::AddZOrderMarkers() {
    ZQ2::GameNode* menu = GetChild("Menu_Button", true);
    for (const char* name : {"BALLOON_Z_ORDER_START", "ARTIFACT_Z_ORDER_START"}) {
        // Markers already present in the scene data are kept as they are, so a second call adds
        // none.
        if (GetChild(name, true))
            continue;
        auto* marker = new ZQ2::Sprite(0.0f, 0.0f, nullptr);
        marker->SetName(name);
        marker->SetVisible(false);
        if (menu)
            ZQ2::GameTree::LinkNodeBefore(menu, marker);
        else
            ZQ2::GameTree::LinkNodeUnder(this, marker);
    }
}

// Links node next to the named component, or under the scene when the
// component is missing.
void SceneGame::LinkNear(ZQ2::GameNode* node, const char* name, bool after) {
    ZQ2::GameNode* anchor = FindComponent(name);
    if (!anchor)
        ZQ2::GameTree::LinkNodeUnder(this, node);
    else if (after)
        ZQ2::GameTree::LinkNodeAfter(anchor, node);
    else
        ZQ2::GameTree::LinkNodeBefore(anchor, node);
}

void SceneGame::CreateCharacters() {
    // Both characters are made at the origin and initialised before they are linked; the scene's
    // smart pointers keep them alive.
    m_spVuru = new Vuru(0.0f, 0.0f, nullptr);
    m_spVuru->Init();
    LinkNear(m_spVuru.Get(), "TABLE_VURU", true);
    m_spDovidi = new Dovidi(0.0f, 0.0f, nullptr);
    m_spDovidi->Init();
    LinkNear(m_spDovidi.Get(), "ITEM_BIN_COOKIE", false);
    if (m_Vars.bHasVuvivedod)
        CreateVuvivedod();
}

// The cook's table is 3; every other item comes from the toolmaker.
void SceneGame::SetupGenerators() {
    // The cookie generator is looked up anywhere in the scene, the toolmaker only under
    // TABLE_DOVIDI; either may be null, and an item then gets a null generator.
    auto* cookie = ZQ2::DynamicCast<DelvorGenerator>(GetChild("COOKIE", true));
    ZQ2::GameNode* table = GetChild("TABLE_DOVIDI", true);
    auto* toolmaker = table ? ZQ2::DynamicCast<DelvorGenerator>(table->GetChild("TOOLMAKER", true)) : nullptr;
    for (const char* name : {"TABLE_COOKIE", "TABLE_DOVIDI"})
        for (ClickObject* object : GetTableItems(name))
            if (auto* item = ZQ2::DynamicCast<DelvorItem>(object))
                item->SetGenerator(item->GetTable() == 3 ? cookie : toolmaker);
}

void SceneGame::CleanupGenerators() {
    // Run from the destructor, so that no item is left holding a generator once the scene is gone.
    for (const char* name : {"TABLE_COOKIE", "TABLE_DOVIDI"})
        for (ClickObject* object : GetTableItems(name))
            if (auto* item = ZQ2::DynamicCast<DelvorItem>(object))
                item->SetGenerator(nullptr);
}

void SceneGame::FindLids() {
    ZQ2::GameNode* table = FindComponent("TABLE_VURU");
    ZQ2::GameNode* crate = table ? table->GetChild("BG_ARTIFACT_CRATE", true) : nullptr;
    auto* tableSprite = ZQ2::DynamicCast<ZQ2::Sprite>(table);
    auto* crateSprite = ZQ2::DynamicCast<ZQ2::Sprite>(crate);
    if (!tableSprite || !crateSprite)
        return;
    int lids = 0;
    // Only the first two children whose names begin with "LID_0" are taken; any other child is
    // skipped.
    for (ZQ2::GameNode* child = crate->GetFirstChild(); child && lids < 2; child = child->GetNextSibling()) {
        auto* lid = ZQ2::DynamicCast<ZQ2::Sprite>(child);
        if (!lid || child->GetName().rfind("LID_0", 0) != 0)
            continue;
        m_apLids[lids] = lid;
        // The centre adds the crate's and the table's offsets to the lid's position plus half its
        // size: a lid at x 10 with width 40, in a crate at 20 on a table at 300, gives x 350.
        m_aLidCentres[lids].Set(lid->GetX() + crateSprite->GetX() + tableSprite->GetX() + lid->GetWidth() * 0.5f,
                                lid->GetY() + crateSprite->GetY() + tableSprite->GetY() + lid->GetHeight() * 0.5f);
        ++lids;
    }
}

void SceneGame::CreateWorkers() {
    // Workers from an earlier call are marked obsolete before the list is emptied.
    for (auto& worker : m_Workers)
        worker->SetObsolete(true);
    m_Workers.clear();
    const int diggers = m_Vars.iDiggersMale + m_Vars.iDiggersFemale;
    InitDiggerWaitArea(diggers, m_Vars.iPickers);
    // Colours are drawn for the diggers only; pickers get none.
    m_DiggerColors = GetColorDiggerOrder(m_iCountry, m_iDay, diggers, m_Vars.iDiggerColors);
    // Workers line up leftward from DIGGER_HOLDAREA_X, and after the last digger the gap between
    // diggers and pickers is used instead of the digger gap.
    int x = ZQ2::BasicProperties::GetInteger("DIGGER_HOLDAREA_X");
    for (int i = 0; i < diggers; ++i) {
        ZQ2::SmartPtr<DelvorDigger> digger = new DelvorDigger(0.0f, 0.0f, nullptr);
        // The first iDiggersMale diggers get gender 1 and the rest gender 2.
        digger->SetGender(i < m_Vars.iDiggersMale ? 1 : 2);
        // Linking comes before Init, so each worker is already in the tree when it is initialised.
        LinkWorker(digger.Get());
        digger->Init(x, digger->GetWaitAreaY(), this, m_DiggerColors[static_cast<size_t>(i)]);
        x -= ZQ2::BasicProperties::GetInteger(i + 1 < diggers ? "DIGGER_WAITAREA_DELTA_X"
                                                               : "BETWEEN_PICKER_DIGGER_WAITAREA_DELTA_X");
        m_Workers.push_back(digger.Get());
    }
    for (int i = 0; i < m_Vars.iPickers; ++i) {
        ZQ2::SmartPtr<DelvorPicker> picker = new DelvorPicker(0.0f, 0.0f, nullptr);
        LinkWorker(picker.Get());
        picker->Init(x, picker->GetWaitAreaY(), this);
        x -= ZQ2::BasicProperties::GetInteger("PICKER_WAITAREA_DELTA_X");
        m_Workers.push_back(picker.Get());
    }
}

// Each worker is drawn behind the one made before it; the first goes right
// after Vuru's table.
void SceneGame::LinkWorker(DelvorWorker* worker) {
    if (m_Workers.empty())
        LinkNear(worker, "TABLE_VURU", true);
    else
        ZQ2::GameTree::LinkNodeBefore(m_Workers.back().Get(), worker);
}

void SceneGame::OnActivate() {
    SceneDelvor::OnActivate();
    // The flag keeps repeated activations from registering the listener twice.
    if (!m_bListening && ZQ2::GameWindow::g_Instance) {
        ZQ2::GameWindow::g_Instance->GetMessageHandler().AddMessageListener(this);
        m_bListening = true;
    }
    // Each activation starts unpaused; the music and then the level are started after the
    // listeners.
    m_bPaused = false;
    ActivateListeners(true);
    StartMusic();
    StartLevel();
}

// The country's music takes over from whatever played before the day.
void SceneGame::StartMusic() {
    std::string section;
    DelvorMain::GetCountrySpecificSection(m_iCountry, section);
    auto* music = ZQ2::DynamicCast<ZQ2::SoundStream>(ZQ2::ResourceLookup::GetResource(GetCurLevelMusic(), section));
    // A missing stream is reported only once per scene, and whatever music is already playing goes
    // on.
    if (!music) {
        if (m_bMusicMissingReported)
            return;
        m_bMusicMissingReported = true;
        ZQ2::Platform::OutputDebugStringFormat("level %s: no music \"%s\" in \"%s\"\n", GetCurrentLevelName().c_str(),
                                               GetCurLevelMusic().c_str(), section.c_str());
        return;
    }
    if (ZQ2::SoundManager::g_Instance)
        ZQ2::SoundManager::g_Instance->CrossFadeStream(1000, 0.7f, 100, music, 600, ZQ2::SoundManager::STREAM_MODE);
}

void SceneGame::OnEnter() {
    SceneDelvor::OnEnter();
    DVUpgradeHandler* upgrades = DVUpgradeHandler::g_Instance;
    // On an upgrade shop level the upgrade dialog comes first, unless this country and day's
    // upgrade has already been taken; the start animation is then not run from here.
    if (DelvorMain::IsUpgradeShopLevel() && upgrades &&
        !upgrades->IsUpgradeAlreadyAcquiredForDay(DelvorMain::m_nCurCountry, DelvorMain::m_nCurDay)) {
        ShowUpgradeDialog();
        return;
    }
    DoStartStageAnimation();
}

void SceneGame::OnDeactivate() {
    // The day is left: nothing of its animations stays on the screen, and
    // an hourglass still on its way to the clock added no time to it.
    GiveBackTurnedHourglass();
    m_spEffects->EndAllChains();
    RemoveDialog("TEXT_MENU_STOP");
    RemoveDialog("DIALOG_MENU");
    // The day-end dialog leads away while it still fades: a day played again
    // must not find it there.
    RemoveDialog("DIALOG_STAGEEND");
    ActivateListeners(false);
    m_Cursor.SetUsed(false);
    // The listener is removed only if it was registered, and the flag is cleared either way.
    if (m_bListening && ZQ2::GameWindow::g_Instance)
        ZQ2::GameWindow::g_Instance->GetMessageHandler().RemoveMessageListener(this);
    m_bListening = false;
    // The base deactivation runs last, after the scene's own cleanup.
    SceneDelvor::OnDeactivate();
}
