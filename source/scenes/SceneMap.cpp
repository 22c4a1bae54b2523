/*
 * Runs the globe map scene's setup, activation, button handling, open-level queries and the start
 * of a day, and leaves the animation of the day just played to SetupMapAnimation and its steps.
 * Initialize binds the buttons and labels from the scene data. It also builds an expert star under
 * each day button and a spot and plane under the globe. OnActivate clamps the play position held
 * in DelvorMain's static fields, starts the stinger-then-music chain and calls SetupMapAnimation.
 * Three modifier containers hold separate chains (map animation, sparkle loop, music), so clearing
 * one leaves the others running. StartGame queues the sections the game needs, unloads the other
 * countries and enters either the country's opening story or the level scene.
 */
#include "source/scenes/SceneMap.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Platform.h"
#include "engine/core/Random.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/PlayerManager.h"
#include "engine/modifier/ModifierContainer.h"
#include "engine/modifier/ModifierDelay.h"
#include "engine/modifier/ModifierFrame.h"
#include "engine/modifier/ModifierFunction.h"
#include "engine/modifier/ModifierSound.h"
#include "engine/modifier/ModifierVisible.h"
#include "engine/resource/ResourceManager.h"
#include "engine/scene/SceneManager.h"
#include "engine/sound/SoundManager.h"
#include "engine/sound/SoundStream.h"
#include "engine/sprite/AnimTree.h"
#include "engine/sprite/Button.h"
#include "engine/sprite/GameTree.h"
#include "engine/sprite/Label.h"
#include "engine/sprite/Sprite.h"
#include "source/main/DelvorMain.h"
#include "source/main/DelvorPlayer.h"
#include "source/scenes/DVUpgradeHandler.h"
#include "source/scenes/SceneStory.h"

using namespace ZQ2;

// The parent list names SceneDelvor and ends with nullptr, which marks its end.
const RTTI* const SceneMap::rttis[] = {&SceneDelvor::rtti, nullptr};
const RTTI SceneMap::rtti("SceneMap", SceneMap::rttis);

ObjectInitializer SceneMap::m_ObjectInitializer("SceneMap", &SceneMap::OnData);

const char* const SceneMap::SECTION = "scenemap";
const int SceneMap::GLOBE_FRAMES[COUNTRY_COUNT + 1] = {0, 1, 5, 17, 29, 35, 39, 42};

// Static, so it outlives the scene. StartGame records whether the player was already expert at the
// day about to be played, and on return DetermineAnimationFlags treats expert as newly earned only
// when this was false.
bool SceneMap::m_bAlreadyExpert = false;
// Also static; StartGame overwrites it with the current level's scene name before entering that
// scene.
std::string SceneMap::m_strLevel = "LEVEL1_1";

namespace {

// Where the sparkles of the map glint: on the globe's rim and the book's
// edge, clear of the country's words and of the buttons.
constexpr int kSparkleSpots[][2] = {{72, 150}, {300, 118}, {336, 260}, {110, 380}, {338, 368},
                                    {430, 70}, {760, 96},  {394, 300}, {772, 320}, {600, 52}};
// Counts the rows of the table, ten here, so the random spot pick in StartSparkle stays in step if
// spots are added.
constexpr int kSparkleSpotCount = static_cast<int>(sizeof kSparkleSpots / sizeof kSparkleSpots[0]);
// Frame time given to each ModifierFrame of a sparkle's glint.
constexpr int kSparkleFrameTime = 45;

}  // namespace

SceneMap::SceneMap(AbstractProperty* data) : SceneDelvor(data) {}

// Clears all three modifier chains, since their function steps hold this scene as their target.
SceneMap::~SceneMap() {
    ClearModifiers();
    ClearContainer(m_spSparkle);
    ClearContainer(m_spMusic);
}

BaseObject* SceneMap::OnData(AbstractProperty* data) { return new SceneMap(data); }

DelvorPlayer* SceneMap::Player() { return DelvorPlayer::GetCurrent(); }

std::string SceneMap::CountryKey(int country) {
    std::string name;
    DelvorMain::GetCountryResourceName(country, name);
    return name;
}

// Looks images up in this scene's own section; returns null while no resource manager exists.
Image* SceneMap::MapImage(const std::string& name) {
    ResourceManager* resources = ResourceManager::g_Instance;
    return resources ? resources->GetImage(name, SECTION) : nullptr;
}

// Formats one integer into a 48-character buffer, truncating anything longer; "BUTTON_DAY_%02d"
// with 3 gives BUTTON_DAY_03.
std::string SceneMap::Numbered(const char* format, int n) {
    char text[48];
    std::snprintf(text, sizeof text, format, n);
    return text;
}

// Before the flight to a new country the map still shows the one just left.
int SceneMap::DisplayCountry() { return std::clamp(GetCountryToDisplay(), 1, COUNTRY_COUNT); }


void SceneMap::Initialize() {
    SceneDelvor::Initialize();
    // Each static callback receives this scene as its first argument and casts it back to
    // SceneMap.
    m_spBack = DynamicCast<Button>(BindComponent("BUTTON_BACK", this, &SceneMap::OnBackClick));
    m_spPlay = DynamicCast<Button>(BindComponent("BUTTON_PLAY", this, &SceneMap::OnPlayClick));
    m_spForward = DynamicCast<Button>(BindComponent("GLOBE_ARROW_FWD", this, &SceneMap::OnGlobeForward));
    m_spBackward = DynamicCast<Button>(BindComponent("GLOBE_ARROW_BACK", this, &SceneMap::OnGlobeBack));
    // The star position is read from the basic properties and is relative to its day button, since
    // each star is linked under the button.
    const float starX = static_cast<float>(BasicProperties::GetInteger("MAP_EXPERT_TAG_X"));
    const float starY = static_cast<float>(BasicProperties::GetInteger("MAP_EXPERT_TAG_Y"));
    for (int day = 1; day <= DAY_COUNT; ++day) {
        // A missing day button leaves both its button slot and its star slot null.
        Button* button = DynamicCast<Button>(BindComponent(Numbered("BUTTON_DAY_%02d", day), this, &SceneMap::OnBookButton));
        m_aspDays[day - 1] = button;
        if (!button)
            continue;
        // The tag carries the day number, 1 to DAY_COUNT, on the button that sends the click.
        button->SetTag(day);
        Sprite* star = new Sprite(starX, starY, MapImage("EXPERT_STAR"));
        // Stars start hidden until the map display or the expert step of OnStateChange shows them.
        star->SetVisible(false);
        GameTree::LinkNodeUnder(button, star);
        m_aspStars[day - 1] = star;
    }
    m_spGlobe = DynamicCast<Sprite>(GetComponent("GLOBE_SPIN"));
    if (m_spGlobe) {
        // The spot and the plane are children of the globe, so their coordinates are in the
        // globe's pixels, which PlaneParking relies on.
        m_spSpot = new Sprite(0.0f, 0.0f, MapImage("GLOBE_SPOT_GREECE"));
        m_spSpot->SetVisible(false);
        GameTree::LinkNodeUnder(m_spGlobe.Get(), m_spSpot.Get());
        m_spPlane = new Sprite(0.0f, 0.0f, MapImage("GLOBE_PLANE"));
        // Centring anchor and pivot makes the mirror from FacePlane's negative x scale turn the
        // plane about its centre.
        m_spPlane->SetAnchorPoint(ANCHOR_CENTER);
        m_spPlane->SetPivotPoint(ANCHOR_CENTER);
        m_spPlane->SetScaleX(PLANE_SCALE);
        m_spPlane->SetScaleY(PLANE_SCALE);
        m_spPlane->SetVisible(false);
        GameTree::LinkNodeUnder(m_spGlobe.Get(), m_spPlane.Get());
    }
    m_spBook = DynamicCast<Sprite>(GetComponent("BOOK_IMAGE"));
    m_spCountry = DynamicCast<Label>(GetComponent("LABEL_COUNTRY"));
    m_spDescription = DynamicCast<Label>(GetComponent("LABEL_DESCRIPTION"));
    m_spCircle = DynamicCast<Sprite>(GetComponent("DAY_CIRCLE"));
    for (int i = 0; i < SPARKLE_COUNT; ++i) {
        // Sparkle sprites are optional; StartSparkle picks only from the ones found here, and each
        // starts hidden.
        m_aspSparkles[i] = DynamicCast<Sprite>(GetComponent(Numbered("START_SPARKLE%02d", i + 1)));
        if (m_aspSparkles[i])
            m_aspSparkles[i]->SetVisible(false);
    }
}

// ---- activation

// Past the last country stands for its last day, the day played last.
void SceneMap::ClampPlayPosition() {
    // Example: country 8, past the last, becomes 7, with the day set to country 7's last day.
    if (DelvorMain::m_nCurCountry > COUNTRY_COUNT) {
        DelvorMain::m_nCurCountry = COUNTRY_COUNT;
        DelvorMain::m_nCurDay = DelvorMain::GetMaxDayForCountry(COUNTRY_COUNT);
    }
    // Country 0 or below becomes 1. The day is then clamped into that country's range, so day 12
    // in a country whose last day is 10 becomes 10.
    DelvorMain::m_nCurCountry = std::max(DelvorMain::m_nCurCountry, 1);
    const int last = DelvorMain::GetMaxDayForCountry(DelvorMain::m_nCurCountry);
    DelvorMain::m_nCurDay = std::clamp(DelvorMain::m_nCurDay, 1, last);
    // The previous position gets only the past-the-end fix; a negative previous value stays, since
    // SetupMapAnimation reads a negative previous day as arriving from the menu.
    if (DelvorMain::m_nPrevCountry > COUNTRY_COUNT) {
        DelvorMain::m_nPrevCountry = COUNTRY_COUNT;
        DelvorMain::m_nPrevDay = DelvorMain::GetMaxDayForCountry(COUNTRY_COUNT);
    }
}

void SceneMap::OnActivate() {
    // The map's own pictures are set up on its first activation.
    DelvorMain::WaitForSection(SECTION);
    SceneDelvor::OnActivate();
    SceneManager* scenes = SceneManager::g_Instance;
    std::string previous;
    // The country scene just played is removed here, so by the time UnloadOtherCountries runs only
    // the map still holds a reference to its pictures.
    if (scenes && DelvorMain::GetPrevCountryName(previous) && scenes->GetScene(previous))
        scenes->RemoveScene(previous);
    // Clamped before SetupMapAnimation reads the position.
    ClampPlayPosition();
    // Fades the playing stream to silence over 500 ms, the same time the delay below waits before
    // the stinger.
    if (SoundManager::g_Instance)
        SoundManager::g_Instance->SetStreamVolumeTimed(0.0f, 500);
    // The music chain waits 500 ms, plays the stinger, then calls DoStingerFinished, which
    // cross-fades to the map music.
    ModifierContainer* music = NewContainer(m_spMusic);
    Modifier* delay = music->LinkNode(new ModifierDelay(500), this);
    Modifier* stinger = AnimTree::LinkNodeUnder(delay, new ModifierSound("SOUND_MAP_STINGER", SECTION, false));
    AnimTree::LinkNodeUnder(stinger, new ModifierFunction(this, &SceneMap::DoStingerFinished, std::string()));
    // Decides from the previous and current positions which animation plays; when arriving from
    // the menu it also chooses the position.
    SetupMapAnimation();
    // A replayed stage leaves the sparkles off, since the map only waits and restarts the game.
    if (!DelvorMain::ShouldReplayStage())
        StartSparkle(true);
    // The owned upgrades belong to the player now playing: rebuilt whenever
    // they were built for anyone else, whatever this scene remembers.
    const AbstractPlayer* current = PlayerManager::g_Instance ? PlayerManager::g_Instance->GetCurrentPlayer() : nullptr;
    if (current && std::string(current->GetName()) != m_strPlayer)
        m_strPlayer = current->GetName();
    DVUpgradeHandler::UseCurrentPlayer();
    if (DelvorPlayer* player = Player())
        player->RemoveStory();
}

void SceneMap::OnDeactivate() {
    // Stops the sparkle loop so no sparkle chain keeps restarting while the scene is inactive.
    StartSparkle(false);
    SceneDelvor::OnDeactivate();
}

void SceneMap::DoStingerFinished(BaseObject*, BaseObject*) {
    ResourceManager* resources = ResourceManager::g_Instance;
    // Nothing plays if no manager exists or the music resource is not a SoundStream.
    auto* stream = resources ? DynamicCast<SoundStream>(resources->GetResource("MUSIC_MAP_SELECTION", "music")) : nullptr;
    if (SoundManager::g_Instance && stream)
        SoundManager::g_Instance->CrossFadeStream(500, 1.0f, 100, stream, 0, SoundManager::STREAM_MODE);
}

// ---- which levels are open

bool SceneMap::IsLevelOpen(int country, int day) {
    // A negative money total marks a closed level, and zero or more is open.
    // DetermineAnimationFlags also reads zero as newly opened. With no player, nothing is open.
    const DelvorPlayer* player = Player();
    return player && player->GetMoneyTotal(country, day) >= 0;
}

int SceneMap::GetLastPlayableDay(int country) {
    // Scans from the country's last day downward so the highest open day wins; returns 1 even when
    // no day is open.
    for (int day = DelvorMain::GetMaxDayForCountry(country); day >= 1; --day) {
        if (IsLevelOpen(country, day))
            return day;
    }
    return 1;
}

void SceneMap::SetCountryToLastPlayableCountry() {
    // Picks the highest country whose first day is open and sets day 1; if none is open, the
    // position is left unchanged.
    for (int country = COUNTRY_COUNT; country >= 1; --country) {
        if (IsLevelOpen(country, 1)) {
            DelvorMain::m_nCurCountry = country;
            DelvorMain::m_nCurDay = 1;
            return;
        }
    }
}

bool SceneMap::SetDayToLastPlayableDay() {
    const int country = DelvorMain::m_nCurCountry;
    // The day itself is moved through CircleDay. Returns false and leaves the circle alone when no
    // day of the country is open.
    for (int day = DelvorMain::GetMaxDayForCountry(country); day >= 1; --day) {
        if (IsLevelOpen(country, day)) {
            CircleDay(day);
            return true;
        }
    }
    return false;
}

int SceneMap::GetCountryToDisplay() {
    // A negative previous country falls back to the current one.
    return DelvorMain::m_nPrevCountry >= 0 ? DelvorMain::m_nPrevCountry : DelvorMain::m_nCurCountry;
}

int SceneMap::GetDayToDisplay() {
    return DelvorMain::m_nPrevDay >= 0 ? DelvorMain::m_nPrevDay : DelvorMain::m_nCurDay;
}

bool SceneMap::GetShowNewDayEnabled(int country, int day) const {
    // Only the current day can be held back: while m_bShowNewDay is false the newly opened day
    // stays hidden, until STATE_NEW_DAY_SHOWN sets it true.
    if (country != DelvorMain::m_nCurCountry || day != DelvorMain::m_nCurDay)
        return true;
    return m_bShowNewDay;
}

bool SceneMap::ShowThisDayAsExpert(int country, int day) const {
    // Only the day just played is held back, so its star waits for the expert step; this returns
    // true for every other day.
    if (country != DelvorMain::m_nPrevCountry || day != DelvorMain::m_nPrevDay)
        return true;
    return m_bAlreadyExpert;
}

// ---- buttons

void SceneMap::EnableButton(Button* button, bool enabled) {
    // Null buttons are skipped, since any button may be missing from the scene data.
    if (button)
        button->SetEnabled(enabled);
}

void SceneMap::EnableGlobeButtons(int country) {
    // Forward needs a next country whose day 1 is open and no running animation, so on country 7
    // it is always off; backward mirrors this for the country before.
    EnableButton(m_spForward.Get(), country < COUNTRY_COUNT && IsLevelOpen(country + 1, 1) && !m_bAnimating);
    EnableButton(m_spBackward.Get(), country > 1 && IsLevelOpen(country - 1, 1) && !m_bAnimating);
}

void SceneMap::SetAnimating(bool animating) {
    // While animating, all four buttons are off. On stopping, the globe arrows are recomputed for
    // the current country rather than simply switched on.
    m_bAnimating = animating;
    if (animating) {
        EnableButton(m_spForward.Get(), false);
        EnableButton(m_spBackward.Get(), false);
    } else {
        EnableGlobeButtons(DelvorMain::m_nCurCountry);
    }
    EnableButton(m_spBack.Get(), !animating);
    EnableButton(m_spPlay.Get(), !animating);
}

ModifierContainer* SceneMap::GetNewModifier() { return NewContainer(m_spAnimation); }

void SceneMap::ClearModifiers() { ClearContainer(m_spAnimation); }

void SceneMap::OnBackClick(BaseObject* scene, BaseObject*) {
    auto* self = DynamicCast<SceneMap>(scene);
    // Clicks during an animation are ignored.
    if (self && self->m_bAnimating)
        return;
    if (ResourceManager* resources = ResourceManager::g_Instance) {
        // Resets the load progress and queues the selection scene's section before the transition.
        resources->ClearLoadProgress();
        resources->WaitingFor("sceneselection");
    }
    EnterWithTransition("SCENE_SELECTION");
}

void SceneMap::OnPlayClick(BaseObject* scene, BaseObject*) {
    auto* self = DynamicCast<SceneMap>(scene);
    if (self && !self->m_bAnimating)
        self->StartGame();
}

// ---- starting a day

// Only the country about to be played keeps its site's and its vignettes'
// pictures. The day left behind is gone by now whatever way led here (the
// map removes it as it activates, the menu as it does), so every other
// country's sections, and the opening vignette's, are unloaded, not removed:
// they stay registered and load again when they are shown again, to this
// player or to another.
void SceneMap::UnloadOtherCountries(int country) {
    ResourceManager* resources = ResourceManager::g_Instance;
    if (!resources)
        return;
    std::string section;
    // The opening vignette's section is unloaded even when country 1 is about to be played.
    SceneStory::GetVignetteWaitingSection(SceneStory::INTRO_ID, section);
    resources->UnloadSection(section);
    for (int other = 1; other <= COUNTRY_COUNT; ++other) {
        if (other == country)
            continue;
        DelvorMain::GetCountrySpecificSection(other, section);
        resources->UnloadSection(section);
        // Each country's first vignette has id 2 * country - 1, the same id StartGame asks
        // ShouldShowStory about; country 3 gives 5.
        SceneStory::GetVignetteWaitingSection(2 * other - 1, section);
        resources->UnloadSection(section);
    }
}

void SceneMap::StartGame() {
    // Clamped first so the section queued and the level name built below belong to a real country
    // and day.
    ClampPlayPosition();
    const int country = DelvorMain::m_nCurCountry;
    std::string levelSection;
    DelvorMain::GetCountrySpecificSection(country, levelSection);
    if (ResourceManager* resources = ResourceManager::g_Instance) {
        // The game scene's section, the shared section and the country's own section are queued
        // for loading.
        resources->ClearLoadProgress();
        resources->WaitingFor("scenegame");
        resources->WaitingFor("delvor");
        resources->WaitingFor(levelSection);
    }
    SceneManager* scenes = SceneManager::g_Instance;
    if (!scenes)
        return;
    std::string previous;
    if (DelvorMain::GetPrevCountryName(previous) && scenes->GetScene(previous))
        scenes->RemoveScene(previous);
    UnloadOtherCountries(country);
    // The previous position is set to -1 before leaving, so a map reached without it being set
    // again counts as reached from the menu.
    DelvorMain::m_nPrevCountry = -1;
    DelvorMain::m_nPrevDay = -1;
    const DelvorPlayer* constPlayer = Player();
    // Recorded before play, so that on return DetermineAnimationFlags can tell whether expert was
    // earned on this day.
    m_bAlreadyExpert = constPlayer && constPlayer->IsExpertAtLevel(country, DelvorMain::m_nCurDay);
    std::string story;
    DelvorPlayer* player = Player();
    // On day 1 the country's opening story is entered instead of the level, when the player should
    // see it and its scene exists.
    if (DelvorMain::m_nCurDay == 1 && player && player->ShouldShowStory(2 * country - 1, story, false) &&
        scenes->GetScene(story)) {
        EnterWithTransition(story);
        return;
    }
    // Writes the current level's scene name into the static m_strLevel.
    DelvorMain::GetCurCountryName(m_strLevel);
    // Uses the existing scene or creates it; if neither works, the buttons are unlocked again and
    // the map stays.
    if (!scenes->GetScene(m_strLevel) && !scenes->CreateScene(m_strLevel)) {
        // A day without data stays closed rather than leave the player nowhere.
        Platform::OutputDebugStringFormat("map: no level \"%s\" to start\n", m_strLevel.c_str());
        SetAnimating(false);
        return;
    }
    EnterWithTransition(m_strLevel);
}

// ---- sparkles

void SceneMap::StartSparkle(bool start) {
    // Any earlier sparkle chain is cleared first, so calling StartSparkle(true) twice never runs
    // two loops, and StartSparkle(false) just stops.
    ClearContainer(m_spSparkle);
    if (!start)
        return;
    // Indices of the sparkle sprites found in Initialize; missing ones are left out of the pick.
    int present[SPARKLE_COUNT];
    int count = 0;
    for (int i = 0; i < SPARKLE_COUNT; ++i) {
        if (m_aspSparkles[i])
            present[count++] = i;
    }
    if (count == 0)
        return;
    Random* random = Random::Instance();
    // Each glint waits a random delay between 700 and 2800 ms and uses a randomly picked sprite
    // and a randomly picked spot from the table.
    const int delayMs = random->GetInt(700, 2800);
    Sprite* sparkle = m_aspSparkles[present[random->GetInt(0, count)]].Get();
    const int spot = random->GetInt(0, kSparkleSpotCount);
    sparkle->SetX(static_cast<float>(kSparkleSpots[spot][0]));
    sparkle->SetY(static_cast<float>(kSparkleSpots[spot][1]));
    ModifierContainer* container = NewContainer(m_spSparkle);
    // Under the delay hang showing the sprite, running its frames forward and switching frames;
    // the finish callback hangs under that last frame step.
    Modifier* delay = container->LinkNode(new ModifierDelay(delayMs), this);
    AnimTree::LinkNodeUnder(delay, new ModifierVisible(true), sparkle);
    AnimTree::LinkNodeUnder(delay, new ModifierFrame(kSparkleFrameTime, 1, FRAME_FORWARD), sparkle);
    Modifier* second = AnimTree::LinkNodeUnder(delay, new ModifierFrame(kSparkleFrameTime, 1, FRAME_SWITCH), sparkle);
    AnimTree::LinkNodeUnder(second, new ModifierFunction(this, &SceneMap::DoSparkleFinished, std::string()));
}

void SceneMap::OnSparkleFinished() {
    // Hides every sparkle, not only the one shown, then starts the next glint, so the loop runs
    // until StartSparkle(false).
    for (const auto& sparkle : m_aspSparkles) {
        if (sparkle)
            sparkle->SetVisible(false);
    }
    StartSparkle(true);
}

void SceneMap::DoSparkleFinished(BaseObject* scene, BaseObject*) {
    if (auto* self = DynamicCast<SceneMap>(scene))
        self->OnSparkleFinished();
}
