/*
 * A story scene shows a row of page components one at a time and leaves for the scene named by its
 * next_scene data. On activation it waits for the story sections, plays either the finishing music
 * sequence or the vignette sound, shows page 1 and starts the god-ray fade. The continue button
 * steps through the pages and leaves after the last; skip leaves at once. Leaving marks the story
 * seen for the current player, queues sections and sets the current country and day when the
 * target is a level. Static helpers turn story ids into scene names and section names and back, in
 * matching numbering.
 */
#include "source/scenes/SceneStory.h"

#include <cctype>
#include <cstdio>

#include "engine/io/BasicProperties.h"
#include "engine/io/PropertyNode.h"
#include "engine/modifier/ModifierAlpha.h"
#include "engine/modifier/ModifierContainer.h"
#include "engine/modifier/ModifierDelay.h"
#include "engine/modifier/ModifierFunction.h"
#include "engine/modifier/ModifierSound.h"
#include "engine/resource/ResourceManager.h"
#include "engine/scene/SceneManager.h"
#include "engine/sound/SoundManager.h"
#include "engine/sound/SoundStream.h"
#include "engine/sprite/AnimTree.h"
#include "engine/sprite/Label.h"
#include "source/main/DelvorMain.h"
#include "source/main/DelvorPlayer.h"
#include "source/scenes/ModifierTypeText.h"
#include "source/scenes/StoryPage.h"
#include "source/scenes/StoryText.h"

using namespace ZQ2;

const RTTI* const SceneStory::rttis[] = {&SceneDelvor::rtti, nullptr};
const RTTI SceneStory::rtti("SceneStory", SceneStory::rttis);

ObjectInitializer SceneStory::m_ObjectInitializer("SceneStory", &SceneStory::OnData);

namespace {

// The finishing story's scene name, compared with the scene's own name.
const char* const kFinish = "STORY_FINISH";
const char* const kMusicSection = "music";

// Null when there is no resource manager or the resource is not a stream.
SoundStream* FindStream(const char* name, const char* section) {
    ResourceManager* resources = ResourceManager::g_Instance;
    return resources ? DynamicCast<SoundStream>(resources->GetResource(name, section)) : nullptr;
}

void Queue(const std::string& section) {
    // Empty section names are skipped.
    if (ResourceManager::g_Instance && !section.empty())
        ResourceManager::g_Instance->WaitingFor(section);
}

// Page 3 gives "SCENE_PAGE_3"; pages are looked up by these names.
std::string PageName(int page) {
    char text[32];
    std::snprintf(text, sizeof text, "SCENE_PAGE_%d", page);
    return text;
}

}  // namespace

SceneStory::SceneStory(AbstractProperty* data) : SceneDelvor(data) {
    PropertyNode* node = data ? data->ToNode() : nullptr;
    // Without the property the next scene stays empty, and GotoNextScene then marks the story seen
    // but stays put.
    if (node && node->HasProperty("next_scene"))
        m_strNextScene = node->GetPropString("next_scene");
}

SceneStory::~SceneStory() {
    // Ends the typing, god-ray and music chains.
    ClearModifiers();
    ClearContainer(m_spGodRays);
    ClearContainer(m_spMusic);
}

BaseObject* SceneStory::OnData(AbstractProperty* data) { return new SceneStory(data); }

void SceneStory::Initialize() {
    SceneDelvor::Initialize();
    BindComponent("BUTTON_NEXT", this, &SceneStory::OnContinueClick);
    // The skip button is optional; the god-ray components may be absent, and StartGodRays then
    // stays off.
    if (GetComponent("BUTTON_SKIP"))
        BindComponent("BUTTON_SKIP", this, &SceneStory::OnSkipClick);
    m_spGodRays1 = GetComponent("GOD_RAYS1");
    m_spGodRays2 = GetComponent("GOD_RAYS2");
}

void SceneStory::OnActivate() {
    // The pages are built on the first activation: their pictures must be in.
    std::string section;
    GetVignetteWaitingSection(GetStoryIDFromName(GetName()), section);
    DelvorMain::WaitForSection("story");
    // The vignette's own section is waited for too unless it is empty or is "story" again; an
    // unknown id leaves it empty.
    if (!section.empty() && section != "story")
        DelvorMain::WaitForSection(section);
    SceneDelvor::OnActivate();
    m_iCurPage = 1;
    SoundManager* sound = SoundManager::g_Instance;
    // The finishing story fades the current stream out over 500, then after a 500 wait plays the
    // win music, pauses 2000 and hands over to DoFinishMusic.
    if (GetName() == kFinish) {
        if (sound)
            sound->SetStreamVolumeTimed(0.0f, 500);
        ModifierContainer* music = NewContainer(m_spMusic);
        Modifier* delay = music->LinkNode(new ModifierDelay(500), this);
        Modifier* win = AnimTree::LinkNodeUnder(delay, new ModifierSound("MUSIC_WIN_GAME", "level_atlantis", false));
        Modifier* pause = AnimTree::LinkNodeUnder(win, new ModifierDelay(2000));
        AnimTree::LinkNodeUnder(pause, new ModifierFunction(this, &SceneStory::DoFinishMusic, std::string()));
    } else if (m_spGodRays1) {
        SoundStream* stream = FindStream("SOUND_VIGNETTE_GIVE_ARTIFACTS", "default");
        if (sound && stream)
            sound->CrossFadeStream(500, 3.0f, 100, stream, 200, SoundManager::STREAM_MODE);
    }
    // The page is set to 1 before showing, so every activation starts from the first page.
    ShowCurSlide();
    StartGodRays(true);
}

void SceneStory::OnDeactivate() {
    StartGodRays(false);
    ClearModifiers();
    SceneDelvor::OnDeactivate();
}

void SceneStory::DoFinishMusic(BaseObject*, BaseObject*) {
    SoundStream* stream = FindStream("MUSIC_MAP_SELECTION", kMusicSection);
    if (SoundManager::g_Instance && stream)
        SoundManager::g_Instance->CrossFadeStream(1000, 0.7f, 100, stream, 600, SoundManager::STREAM_MODE);
}

// ---- pages

void SceneStory::ShowCurSlide() {
    int n = 1;
    // Pages are counted by walking names until one is missing: with SCENE_PAGE_1 to 4 present the
    // loop stops at 5 and the count is 4. Nodes that are not StoryPage still count but are not
    // shown or hidden.
    for (; GameNode* node = GetComponent(PageName(n)); ++n) {
        if (auto* page = DynamicCast<StoryPage>(node))
            page->ShowPage(n == m_iCurPage);
    }
    m_iPageCount = n - 1;
}

bool SceneStory::AdvanceSlide() {
    // Compared with the count from the last ShowCurSlide; past the last page false is returned and
    // the caller leaves.
    ++m_iCurPage;
    if (m_iCurPage > m_iPageCount)
        return false;
    ShowCurSlide();
    return true;
}

void SceneStory::OnContinueClick(BaseObject* scene, BaseObject*) {
    auto* self = DynamicCast<SceneStory>(scene);
    if (self && !self->AdvanceSlide())
        self->GotoNextScene();
}

void SceneStory::OnSkipClick(BaseObject* scene, BaseObject*) {
    if (auto* self = DynamicCast<SceneStory>(scene))
        self->GotoNextScene();
}

void SceneStory::DoAnimation(Label* label) {
    // A typing cut short leaves part of the text: a page shown again types
    // it whole.
    if (auto* text = DynamicCast<StoryText>(label))
        text->SetText(text->GetFullText());
    ModifierContainer* typing = NewContainer(m_spTyping);
    // A wait of TIME_STORY_DELAY, then the text is typed into the label, then DoAnimationFinished
    // runs.
    Modifier* delay = typing->LinkNode(new ModifierDelay(BasicProperties::GetInteger("TIME_STORY_DELAY")), this);
    Modifier* type = AnimTree::LinkNodeUnder(delay, new ModifierTypeText(label, true), label);
    AnimTree::LinkNodeUnder(type, new ModifierFunction(this, &SceneStory::DoAnimationFinished, std::string()));
}

void SceneStory::DoAnimationFinished(BaseObject*, BaseObject*) {}

// Only the typing chain; the god rays and music have their own containers.
void SceneStory::ClearModifiers() { ClearContainer(m_spTyping); }

// ---- leaving

void SceneStory::UpdatePlayerInfo() {
    if (DelvorPlayer* player = DelvorPlayer::GetCurrent())
        player->SetSeenVignette(GetStoryIDFromName(GetName()), true);
}

void SceneStory::GotoNextScene() {
    // The story is marked seen before anything can stop the leaving.
    UpdatePlayerInfo();
    Queue("delvor");
    const std::string& next = m_strNextScene;
    int country = 0;
    int day = 0;
    // Only a target starting with "LEVEL" that parses into a country and day queues that country's
    // section and becomes the current country and day.
    if (next.rfind("LEVEL", 0) == 0 && DelvorMain::GetCountryAndDayFromName(next, country, day)) {
        std::string section;
        DelvorMain::GetCountrySpecificSection(country, section);
        Queue(section);
        DelvorMain::m_nCurCountry = country;
        DelvorMain::m_nCurDay = day;
    }
    SceneManager* scenes = SceneManager::g_Instance;
    if (!scenes || next.empty())
        return;
    // A missing target is built first, after waiting for the section two known scenes need; if it
    // cannot be made the scene stays.
    if (!scenes->GetScene(next)) {
        if (next == "SCENE_ANCIENT_MAP")
            DelvorMain::WaitForSection("sceneancientmap");
        if (next == "SCENE_TROPHY")
            DelvorMain::WaitForSection("trophy_room");
        if (!scenes->CreateScene(next))
            return;
    }
    EnterWithTransition(next);
}

// ---- god rays

void SceneStory::StartGodRays(bool start) {
    ClearContainer(m_spGodRays);
    // Without the first ray nothing runs.
    if (!start || !m_spGodRays1)
        return;
    // m_iGodRay is the ray fading in: it starts at alpha 0, the other at 255. With 0, ray 1 goes 0
    // to 255 while ray 2 goes 255 to 0, and the finish call flips the index.
    GameNode* rays[2] = {m_spGodRays1.Get(), m_spGodRays2.Get()};
    for (int i = 0; i < 2; ++i) {
        if (auto* sprite = DynamicCast<Sprite>(rays[i]))
            sprite->SetAlpha(i == m_iGodRay ? 0 : 255);
    }
    const int time = BasicProperties::GetInteger("TIME_VIGNETTE_GOD_RAYS_FRAMERATE");
    ModifierContainer* container = NewContainer(m_spGodRays);
    // The finish call hangs under the fade-out when the second ray exists, else under the fade-in.
    Modifier* last = container->LinkNode(new ModifierAlpha(0, 255, time), rays[m_iGodRay]);
    if (rays[1 - m_iGodRay])
        last = container->LinkNode(new ModifierAlpha(255, 0, time), rays[1 - m_iGodRay]);
    AnimTree::LinkNodeUnder(last, new ModifierFunction(this, &SceneStory::DoGodRaysFinished, std::string()));
}

void SceneStory::OnGodRaysFinished() {
    // Flipping the index makes the next round fade the other way, so the rays swap back and forth.
    m_iGodRay = 1 - m_iGodRay;
    StartGodRays(true);
}

void SceneStory::DoGodRaysFinished(BaseObject* scene, BaseObject*) {
    if (auto* self = DynamicCast<SceneStory>(scene))
        self->OnGodRaysFinished();
}

// ---- names

void SceneStory::GetStoryNameFromID(int id, std::string& name) {
    // Ids between the two ends map in pairs: an odd id gives STORYk_1 and an even one STORYk_10,
    // with k = (id + 1) / 2, so 3 gives "STORY2_1" and 4 "STORY2_10". Ids outside the range leave
    // the name unchanged.
    if (id == INTRO_ID) {
        name = "STORY_INTRO";
        return;
    }
    if (id == FINISH_ID) {
        name = kFinish;
        return;
    }
    if (id < INTRO_ID || id > FINISH_ID)
        return;
    char text[32];
    std::snprintf(text, sizeof text, "STORY%d_%d", (id + 1) / 2, id % 2 == 1 ? 1 : 10);
    name = text;
}

// Each pair of ids shares one section: 3 and 4 both give "story_2". Ids outside the range leave
// the section unchanged.
void SceneStory::GetVignetteWaitingSection(int id, std::string& section) {
    if (id == INTRO_ID) {
        section = "story_intro";
        return;
    }
    if (id == FINISH_ID) {
        section = "story";
        return;
    }
    if (id < INTRO_ID || id > FINISH_ID)
        return;
    char text[32];
    std::snprintf(text, sizeof text, "story_%d", (id - 1) / 2 + 1);
    section = text;
}

// "STORY7_1A" reads as "STORY7_1": its first and last numbers.
int SceneStory::GetStoryIDFromName(const std::string& name) {
    if (name == "STORY_INTRO")
        return INTRO_ID;
    if (name == kFinish)
        return FINISH_ID;
    // Any other name must start with "STORY"; else -1.
    if (name.rfind("STORY", 0) != 0)
        return -1;
    int numbers[2] = {-1, -1};
    int count = 0;
    for (std::size_t i = 0; i < name.size();) {
        if (!std::isdigit(static_cast<unsigned char>(name[i]))) {
            ++i;
            continue;
        }
        int value = 0;
        // A run of digits stops once its value reaches 1000, and the digits after it count as a
        // new number.
        for (; i < name.size() && std::isdigit(static_cast<unsigned char>(name[i])) && value < 1000; ++i)
            value = value * 10 + (name[i] - '0');
        // The first number goes to slot 0; every later one overwrites slot 1, so slot 1 ends with
        // the last.
        numbers[count == 0 ? 0 : 1] = value;
        ++count;
    }
    if (count < 2)
        return -1;
    // The reverse of GetStoryNameFromID: "STORY2_10" gives 2 * 2 - 2 + 2 = 4 and "STORY2_1" gives
    // 3. A result outside the id range gives -1.
    const int id = 2 * numbers[0] - 2 + (numbers[1] == 10 ? 2 : numbers[1]);
    return id >= INTRO_ID && id <= FINISH_ID ? id : -1;
}
