/*
 * Builds headless test days as XML catalogue strings and drives them frame by frame. The constant
 * and scene builders produce the text that LevelHarness passes to GameWorld: level constants with
 * the worker constants appended, then any extra data, then the scene node. The constructor seeds
 * Random, makes sure the player, high-score and upgrade singletons exist, adds the shop upgrades
 * and a player who has seen every tutorial note, then creates and enters the scene and runs one
 * frame. Tests then advance time only through Step and its helpers, and each frame is a fixed
 * FRAME_MS. The villain builders add his constants, his tables and generators, and his switches
 * and deed weights to a level.
 */
#pragma once
// A headless day at the dig site for the game's tests: the game world of
// GameTestSupport with the level's constants, texts and scene node, one
// player profile in the test's save folder, a seeded random source and
// frames of a fixed 16 ms. Every step is reproducible from the seed.
#include <string>
#include <utility>

#include "engine/core/Random.h"
#include "engine/framework/Message.h"
#include "engine/framework/TemplateMessageData.h"
#include "engine/io/HighScoreManager.h"
#include "engine/io/PlayerManager.h"
#include "source/main/DelvorMain.h"
#include "source/main/DelvorPlayer.h"
#include "source/scenes/DVUpgradeHandler.h"
#include "source/scenes/SceneGame.h"
#include "tests/source/GameTestSupport.h"

namespace gametest {

// Each Step frame advances the world by this many milliseconds, so a TIME_SURVEY of 8000 passes
// after 8000 / 16 = 500 frames.
constexpr int FRAME_MS = 16;

// DelvorWorker, DelvorDigger, DelvorPicker: needs that come on a fixed schedule (ranges of 1 and below draw nothing), strokes of
// ten frames.
inline std::string WorkerConstantsXml() {
    // The values are written as Integer elements joined with no separator, in the order of the
    // table below.
    std::string xml;
    const std::pair<const char*, int> values[] = {
        {"DIGGER_MALE_WALKSPEED", 400}, {"DIGGER_FEMALE_WALKSPEED", 400}, {"PICKER_WALKSPEED", 400},
        {"DIGGER_MALE_DIG_FRAMESPEED", 160}, {"DIGGER_FEMALE_DIG_FRAMESPEED", 160}, {"PICKER_PICK_FRAMESPEED", 160},
        {"DIGGER_MALE_ACTIVITY_FRAMESPEED", 100}, {"DIGGER_FEMALE_ACTIVITY_FRAMESPEED", 100},
        {"DIGGER_DIZZY_FRAMESPEED", 100}, {"DIGGER_HYPNOTIZED_FRAMESPEED", 100}, {"PICKER_DIZZY_FRAMESPEED", 100},
        {"PICKER_HYPNOTIZED_FRAMESPEED", 100}, {"DIGGER_EATDRINK_FRAMESPEED", 100}, {"DIGGER_EATDRINK_NUMLOOPS", 2},
        {"PICKER_EATDRINK_FRAMESPEED", 100}, {"PICKER_EATDRINK_NUMLOOPS", 2}, {"DIGGER_WALK_PIXELS_PER_FRAME", 20},
        {"PICKER_WALK_PIXELS_PER_FRAME", 20}, {"DIGGER_CELEBRATE_FRAMESPEED", 100},
        {"DIGGER_MALE_HUNGER_BASE", 4000}, {"DIGGER_MALE_HUNGER_RANGE", 1}, {"DIGGER_MALE_THIRST_BASE", 6000},
        {"DIGGER_MALE_THIRST_RANGE", 1}, {"DIGGER_FEMALE_HUNGER_BASE", 4000}, {"DIGGER_FEMALE_HUNGER_RANGE", -5},
        {"DIGGER_FEMALE_THIRST_BASE", 6000}, {"DIGGER_FEMALE_THIRST_RANGE", 0}, {"PICKER_HUNGER_BASE", 4000},
        {"PICKER_HUNGER_RANGE", 0}, {"PICKER_THIRST_BASE", 6000}, {"PICKER_THIRST_RANGE", -3},
        {"DIGGER_MALE_HUNGER_DIZZY", 2000}, {"DIGGER_MALE_THIRST_DIZZY", 2000}, {"DIGGER_FEMALE_HUNGER_DIZZY", 2000},
        {"DIGGER_FEMALE_THIRST_DIZZY", 2000}, {"PICKER_HUNGER_DIZZY", 2000}, {"PICKER_THIRST_DIZZY", 2000},
        {"NUM_PICKER_TYPES", 3}, {"TIME_DIGGER_WORK_BREAK", 500}, {"WORKER_MIN_HUNGER_AFTER_PLACEMENT", 3000},
        {"DIGGER_MIN_FORCE_HUNGER_THRESHOLD", 1000},
        {"SCORE_MATCH_DIGGER_COLOR", 15}, {"SCORE_PENALTY_COOKIE_GIVES_FOOD", -4},
        {"TIME_IDLE_ANIMATION_MIN", 1000}, {"TIME_IDLE_ANIMATION_MAX", 2000}, {"TIME_BLINK_ANIMATION_MIN", 1000},
        {"TIME_BLINK_ANIMATION_MAX", 2000}, {"TIME_PANIC_ANIMATION_MIN", 500}, {"TIME_PANIC_ANIMATION_MAX", 1000},
        {"IDLE_FRAMESPEED", 100},
    };
    // For example, {"PICKER_WALKSPEED", 400} becomes <Integer id="PICKER_WALKSPEED" value="400"/>.
    for (const auto& value : values)
        xml += "<Integer id=\"" + std::string(value.first) + "\" value=\"" + std::to_string(value.second) + "\"/>";
    return xml;
}

// The tuning a level test reads: the values are chosen so that sums are easy.
inline std::string LevelConstantsXml() {
    // The TEXT_ strings keep their %d so that tests can compare formatted labels, and the worker
    // constants are appended after the level's own.
    return "<Integer id=\"NUM_DIGGER_COLORS\" value=\"3\"/>"
           "<Integer id=\"NUM_DIGGER_TYPES_FEMALE\" value=\"4\"/>"
           "<Integer id=\"TIME_SURVEY\" value=\"8000\"/>"
           "<Integer id=\"MINIGAME_NUM_MISSES\" value=\"5\"/>"
           "<Integer id=\"TIME_MINIGAME_PREVIEW_DELAY\" value=\"2000\"/>"
           "<Integer id=\"MINIGAME_CARDS_OF_EACH_TYPE\" value=\"2\"/>"
           "<Integer id=\"SCORE_PLACE_DIGGER\" value=\"10\"/>"
           "<Integer id=\"SCORE_PENALTY_PLACE_DIGGER\" value=\"-30\"/>"
           "<Integer id=\"SCORE_DOVIDI_GIVES_TOOL\" value=\"50\"/>"
           "<Integer id=\"SCORE_PENALTY_DOVIDI_GIVES_TOOL\" value=\"-500\"/>"
           "<Integer id=\"SCORE_FINISHED_ALL_HOLES\" value=\"1000\"/>"
           "<Integer id=\"SCORE_COOKIE_GIVES_FOOD\" value=\"40\"/>"
           "<Integer id=\"SCORE_DOVIDI_GIVES_TWO_TOOLS\" value=\"7\"/>"
           "<Integer id=\"SCORE_COOKIE_GIVES_TWO_MEALS\" value=\"3\"/>"
           "<Integer id=\"SCORE_ARTIFACT_IN_CRATE_BRONZE_MIN\" value=\"20\"/>"
           "<Integer id=\"SCORE_ARTIFACT_IN_CRATE_BRONZE_MAX\" value=\"22\"/>"
           "<Integer id=\"SCORE_ARTIFACT_IN_CRATE_GOLD_MIN\" value=\"90\"/>"
           "<Integer id=\"SCORE_ARTIFACT_IN_CRATE_GOLD_MAX\" value=\"80\"/>"
           "<Integer id=\"NUM_ARTIFACTS_GREECE\" value=\"30\"/>"
           "<Integer id=\"BOSS_START_STAGE_WALKSPEED\" value=\"250\"/>"
           "<Integer id=\"TROPHY_NUM_ARTIFACTS_1\" value=\"5\"/>"
           "<Integer id=\"TROPHY_NUM_ARTIFACTS_2\" value=\"12\"/>"
           "<Integer id=\"TROPHY_NUM_ARTIFACTS_3\" value=\"20\"/>"
           "<Integer id=\"TIME_IDLE_ANIMATION_MIN\" value=\"3000\"/>"
           "<Integer id=\"TIME_IDLE_ANIMATION_MAX\" value=\"6000\"/>"
           "<Integer id=\"TIME_BLINK_ANIMATION_MIN\" value=\"1000\"/>"
           "<Integer id=\"TIME_BLINK_ANIMATION_MAX\" value=\"2000\"/>"
           "<Integer id=\"IDLE_FRAMESPEED\" value=\"100\"/>"
           "<Integer id=\"WORKER_WAITAREA_X\" value=\"100\"/>"
           "<Integer id=\"WORKER_WAITAREA_WIDTH\" value=\"400\"/>"
           "<Integer id=\"DIGGER_WAITAREA_Y\" value=\"500\"/>"
           "<Integer id=\"PICKER_WAITAREA_Y\" value=\"500\"/>"
           "<Integer id=\"DIGGER_WAITAREA_DELTA_X\" value=\"40\"/>"
           "<Integer id=\"PICKER_WAITAREA_DELTA_X\" value=\"30\"/>"
           "<Integer id=\"BETWEEN_PICKER_DIGGER_WAITAREA_DELTA_X\" value=\"50\"/>"
           "<Integer id=\"DIGGER_HOLDAREA_X\" value=\"-20\"/>"
           "<Integer id=\"SCORE_DIGGER_LOVE_MATCH\" value=\"25\"/>"
           "<Boolean id=\"CRUSH_MATCHING\" value=\"true\"/>"
           "<Integer id=\"TIME_UNTIL_DIGGER_IMPATIENT\" value=\"9000\"/>"
           "<Integer id=\"VUVIVEDOD_DEED_CHANCE_STEALITEM\" value=\"5\"/>"
           "<Integer id=\"VUVIVEDOD_DEED_CHANCE_STEALARTIFACT\" value=\"5\"/>"
           "<Integer id=\"VUVIVEDOD_DEED_CHANCE_HYPNOTIZE\" value=\"0\"/>"
           "<Integer id=\"VUVIVEDOD_DEED_CHANCE_MASSHYPNOTIZE\" value=\"0\"/>"
           "<String id=\"TEXT_GOAL\" value=\"Goal: %d\"/>"
           "<String id=\"TEXT_EXPERT\" value=\"Expert: %d\"/>"
           "<String id=\"TEXT_EARNED\" value=\"Earned: %d\"/>"
           "<String id=\"TEXT_DAY\" value=\"Day %d\"/>"
           "<String id=\"TEXT_DAY_2\" value=\"day %d\"/>"
           "<String id=\"TEXT_COUNTRY1\" value=\"Greece\"/>"
           "<String id=\"TEXT_SCORE_PLACE_DIGGER\" value=\"Digger placed\"/>" + WorkerConstantsXml();
}

// A level scene node with the given `variables` body (no vector when empty)
// and further scene components after the standard ones.
inline std::string LevelXml(const std::string& name, const std::string& variables, bool withVector = true,
                            const std::string& components = std::string()) {
    // The scene is 800 by 600 and takes its id from `name`, which is the name later given to
    // CreateScene and EnterScene.
    std::string xml = "<Node id=\"scenes\"><SceneGame id=\"" + name + "\" width=\"800\" height=\"600\">";
    // When withVector is false, no variables vector is written at all, which differs from an empty
    // one.
    if (withVector)
        xml += "<Vector id=\"variables\">" + variables + "</Vector>";
    // The labels, menu button and clock are always present, and `components` goes inside the same
    // scenecomponents vector after the clock.
    xml += "<Vector id=\"scenecomponents\">"
           "<Label name=\"FUNDS_EARNED_TEXT\" x=\"10\" y=\"10\" width=\"200\" height=\"20\"/>"
           "<Label name=\"FUNDS_GOAL_TEXT\" x=\"10\" y=\"30\" width=\"200\" height=\"20\"/>"
           "<Label name=\"DAY_TEXT\" x=\"10\" y=\"50\" width=\"200\" height=\"20\"/>"
           "<Button name=\"Menu_Button\" x=\"700\" y=\"10\" width=\"80\" height=\"30\"/>"
           "<DelvorClock name=\"CLOCK\" x=\"600\" y=\"500\" width=\"60\" height=\"60\">"
           "  <Vector id=\"children\">"
           "    <Sprite name=\"CLOCK_HAND\" x=\"30\" y=\"30\" width=\"4\" height=\"25\"/>"
           "    <Sprite name=\"CLOCK_FRAME_BACK\" x=\"0\" y=\"0\" width=\"60\" height=\"60\"/>"
           "    <Sprite name=\"CLOCK_FRAME\" x=\"0\" y=\"0\" width=\"60\" height=\"60\"/>"
           "  </Vector>"
           "</DelvorClock>" +
           components + "</Vector></SceneGame></Node>";
    return xml;
}

// Owns one GameWorld for one headless day. The scene and the player belong to their managers, so
// this class keeps only plain pointers to them. Copying is deleted because the destructor releases
// singletons.
class LevelHarness {
public:
    // variables: the body of the level's `variables` vector; components:
    // more scene components; extraData: more catalogue elements (constants).
    explicit LevelHarness(const std::string& variables, const std::string& level = "LEVEL1_1",
                          unsigned seed = 1234, bool withVector = true, const std::string& components = std::string(),
                          const std::string& extraData = std::string())
        : m_World(LevelConstantsXml() + extraData + LevelXml(level, variables, withVector, components)) {
        // The seed is set before any object is built, so any random draw made while the scene is
        // created already comes from it.
        ZQ2::Random::Instance()->SetSeed(seed);
        // An existing player manager is kept, and a new one is created only when none exists.
        if (!ZQ2::PlayerManager::g_Instance)
            ZQ2::PlayerManager::CreateInstance(false, "1");
        if (!ZQ2::HighScoreManager::g_Instance)
            ZQ2::HighScoreManager::CreateInstance(false, "1");
        // The upgrade handler is created every time, and the shop upgrades go into its master list
        // right away.
        DVUpgradeHandler::CreateInstance();
        AddShopUpgrades();
        // AddPlayer returns the base type, so DynamicCast recovers the DelvorPlayer that
        // SeenEveryTutorial needs.
        m_pPlayer = ZQ2::DynamicCast<DelvorPlayer>(ZQ2::PlayerManager::g_Instance->AddPlayer(new DelvorPlayer("Ann")));
        // The site's own rules under test: no tutorial note holds it.
        SeenEveryTutorial(m_pPlayer);
        ZQ2::SceneManager* scenes = ZQ2::SceneManager::g_Instance;
        // The scene must be created before it is entered, and its pointer comes from the scene
        // manager that holds it.
        m_pLevel = ZQ2::DynamicCast<SceneGame>(scenes->CreateScene(level));
        scenes->EnterScene(level);
        // One frame runs so that the entered scene has stepped once before the test first checks
        // its state.
        Step(1);
    }
    // The singletons are released in the reverse order of their creation: the upgrade handler
    // first, then the high-score and player managers.
    ~LevelHarness() {
        DVUpgradeHandler::ReleaseInstance();
        ZQ2::HighScoreManager::ReleaseInstance();
        ZQ2::PlayerManager::ReleaseInstance();
    }
    LevelHarness(const LevelHarness&) = delete;
    LevelHarness& operator=(const LevelHarness&) = delete;

    // Every frame is exactly FRAME_MS, so a test repeats identically for a given seed.
    void Step(int frames) {
        for (int i = 0; i < frames; ++i)
            m_World.Frame(FRAME_MS);
    }
    // Frames until the state changes or the frame budget is spent.
    int StepUntilStateChanges(int maxFrames) {
        // The state is read once before stepping, and each frame's state is compared with this
        // value.
        const int from = m_pLevel->GetGameState();
        // The loop counts from 1, so a change on the third frame returns 3. A budget of 0 returns
        // -1 without stepping.
        for (int i = 1; i <= maxFrames; ++i) {
            Step(1);
            if (m_pLevel->GetGameState() != from)
                return i;
        }
        return -1;
    }
    // Frames until the day reaches the state; the number of frames, 0 when
    // it is there already, or -1 when the budget ran out first.
    int StepUntilState(int state, int maxFrames = 1000) {
        // The state is checked before each step, so a budget of 2 checks three times and steps at
        // most twice. On failure, no frame is stepped past the budget.
        for (int i = 0; i <= maxFrames; ++i) {
            if (m_pLevel->GetGameState() == state)
                return i;
            if (i < maxFrames)
                Step(1);
        }
        return -1;
    }
    // The day's opening as the player sees it: the workers walk in, then the
    // day-start dialog comes and is closed. False when it never came.
    bool OpenDay(int maxFrames = 1000) {
        // The workers' walk-in is spent here, inside the wait for the start dialog.
        if (StepUntilState(SceneGame::STATE_START_DIALOG, maxFrames) < 0)
            return false;
        // The close handler is called directly instead of a click, and the day goes on from there.
        m_pLevel->OnStartStageDialogClosed();
        return true;
    }
    void LoseFocus() {
        // The focus loss arrives as the same message the scene receives when the window goes
        // inactive, with a value of false.
        m_pLevel->ProcessMessage(
            ZQ2::Message(ZQ2::MESSAGE_ACTIVE_CHANGED, new ZQ2::TemplateMessageData<bool>(false)));
    }

    // Three upgrades for every country's shop, of no effect on the day.
    static void AddShopUpgrades() {
        // Country numbers run from 1 to COUNTRY_COUNT inclusive.
        for (int country = 1; country <= DelvorUpgrade::COUNTRY_COUNT; ++country) {
            for (const char* letter : {"A", "B", "C"}) {
                ZQ2::SmartPtr<DelvorUpgrade> upgrade(new DelvorUpgrade);
                // The ID letter is 'A' plus the country number, so country 1 gives SHOP_BA,
                // SHOP_BB and SHOP_BC, and country 2 gives SHOP_CA and so on.
                upgrade->SetID(std::string("SHOP_") + static_cast<char>('A' + country) + letter);
                // Each upgrade is of the guide type and is bound to its country.
                upgrade->SetType(DelvorUpgrade::TYPE_GUIDE);
                upgrade->SetCountry(country);
                DVUpgradeHandler::g_Instance->AddUpgradeToMasterList(upgrade.Get());
            }
        }
    }

    // The returned pointer stays owned by the scene manager.
    SceneGame* Level() const { return m_pLevel; }
    DelvorPlayer* Player() const { return m_pPlayer; }
    GameWorld& World() { return m_World; }

private:
    // This member is declared first, so the world is built from the catalogue before the
    // constructor body runs against it.
    GameWorld m_World;
    SceneGame* m_pLevel = nullptr;  // held by the scene manager
    DelvorPlayer* m_pPlayer = nullptr;
};

// One `variables` entry.
inline std::string Var(const std::string& key, int value) {
    // The integer is written in decimal, so Var("x", -3) gives <Integer id="x" value="-3"/>.
    return "<Integer id=\"" + key + "\" value=\"" + std::to_string(value) + "\"/>";
}

// ---- a villain level: his constants with short waits, the tables with
// items he may steal (named with a "2") and their generators.

inline std::string VillainConstantsXml() {
    // This builder follows the same pattern as the worker constants: one Integer element per pair,
    // joined in table order.
    std::string xml;
    const std::pair<const char*, int> values[] = {
        {"VUVIVEDOD_TENT_X", 500}, {"VUVIVEDOD_TENT_Y", 60}, {"VUVIVEDOD_MASS_HYPNOSIS_X", 330},
        {"VUVIVEDOD_MASS_HYPNOSIS_Y", 430}, {"VUVIVEDOD_STEAL_ITEM_OFFSET_X", -40},
        {"VUVIVEDOD_STEAL_ITEM_OFFSET_Y", 50}, {"VUVIVEDOD_HYPNOSIS_OFFSET_X", -56}, {"VUVIVEDOD_HYPNOSIS_OFFSET_Y", 10},
        {"VUVIVEDOD_POOF_FRAMESPEED", 30}, {"VUVIVEDOD_SNICKER_FRAMESPEED", 40}, {"VUVIVEDOD_HYPNO_FRAMESPEED", 50},
        {"VUVIVEDOD_INITIALWAIT_MINIMUM", 1000}, {"VUVIVEDOD_IDLEWAIT_MINIMUM", 1000}, {"VUVIVEDOD_IDLEWAIT_RANGE", 500},
        {"VUVIVEDOD_IDLEWAIT_PERCENTTOMOVE", 100}, {"VUVIVEDOD_HYPNO_SPEED", 500}, {"VUVIVEDOD_MAX_DEEDS_PERTRIP", 0},
        {"VUVIVEDOD_MAX_DEEDS_TOTAL", 0}, {"VUVIVEDOD_PRE_DEED_DELAY", 200}, {"VUVIVEDOD_PRE_MASS_HYPNO_DELAY", 300},
        {"VUVIVEDOD_MASS_HYPNO_SPEED", 600}, {"VUVIVEDOD_STEAL_ITEM_FRAMESPEED", 50},
        {"VUVIVEDOD_STEAL_ARTIFACT_FRAMESPEED", 50}, {"VUVIVEDOD_MAX_BONKS_PER_DAY", 0},
        {"VUVIVEDOD_TIME_BETWEEN_DEEDS_MIN", 300}, {"VUVIVEDOD_TIME_BETWEEN_DEEDS_MAX", 600},
        {"VUVIVEDOD_NUM_CLICKS_TO_BONK", 2}, {"VUVIVEDOD_BONK_DELAY", 400}, {"SCORE_HIT_VUVIVEDOD", 40},
        {"SCORE_VUVIVEDOD_STEALS_ITEM", -20}, {"SCORE_VUVIVEDOD_STEALS_ARTIFACT", -50},
        {"TOOLMAKER_GENERATOR_FRAMESPEED", 40}, {"COOKIE_GENERATOR_FRAMESPEED", 50}, {"COOKIE_GENERATOR_NUMLOOPS", 2},
        {"TIME_ITEM_GENERATOR_FLIGHT", 160},
    };
    for (const auto& value : values)
        xml += "<Integer id=\"" + std::string(value.first) + "\" value=\"" + std::to_string(value.second) + "\"/>";
    return xml;
}

// These components are passed as the `components` argument of LevelXml, so they follow the clock
// in the scene's component list.
inline std::string VillainComponentsXml() {
    // The positions of the toolmaker and the items are relative to their table sprite, while the
    // COOKIE generator and BG_FRONT sit at the top level.
    return "<Sprite name=\"TABLE_DOVIDI\" x=\"520\" y=\"300\" width=\"140\" height=\"40\"><Vector id=\"children\">"
           "  <DelvorGenerator name=\"TOOLMAKER\" x=\"-52\" y=\"-4\" width=\"40\" height=\"40\"/>"
           "  <DelvorItem name=\"ITEM_SIFTER\" x=\"2\" y=\"-18\" width=\"32\" height=\"32\"/>"
           "  <DelvorItem name=\"ITEM_BRUSH2\" x=\"34\" y=\"-18\" width=\"32\" height=\"32\"/>"
           "  <DelvorItem name=\"ITEM_MEDICINE\" x=\"98\" y=\"-18\" width=\"32\" height=\"32\"/>"
           "</Vector></Sprite>"
           "<Sprite name=\"TABLE_COOKIE\" x=\"20\" y=\"150\" width=\"110\" height=\"40\"><Vector id=\"children\">"
           "  <DelvorItem name=\"ITEM_APPLE2\" x=\"6\" y=\"-18\" width=\"32\" height=\"32\"/>"
           "  <DelvorItem name=\"ITEM_CANTEEN\" x=\"74\" y=\"-18\" width=\"32\" height=\"32\"/>"
           "</Vector></Sprite>"
           "<DelvorGenerator name=\"COOKIE\" x=\"134\" y=\"146\" width=\"40\" height=\"40\"/>"
           "<Sprite name=\"BG_FRONT\" x=\"0\" y=\"0\" width=\"1\" height=\"1\" visible=\"false\"/>";
}

// The villain switched on, with these deed weights: item, artifact, one hole, every worker.
inline std::string VillainVars(int item, int artifact, int hypnotize, int mass) {
    // The villain is switched on by the Boolean, and the four weights follow as variables entries;
    // a weight of 0 leaves that deed out of the draw.
    return "<Boolean id=\"has_vuvivedod\" value=\"true\"/>" + Var("vuvivedod_chance_steal_item", item) +
           Var("vuvivedod_chance_steal_artifact", artifact) + Var("vuvivedod_chance_hypnotize", hypnotize) +
           Var("vuvivedod_chance_mass_hypnotize", mass);
}

}  // namespace gametest
