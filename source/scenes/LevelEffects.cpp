// The level's effects: set-up and tear-down, the dim background, the
// wobbling screen, the replay fade, the hourglass's flight, the flags, and
// the helpers every chain shares.
#include "source/scenes/LevelEffects.h"

#include <set>

#include "engine/core/Platform.h"
#include "engine/graphics/Font.h"
#include "engine/io/BasicProperties.h"
#include "engine/modifier/ModifierAlpha.h"
#include "engine/modifier/ModifierContainer.h"
#include "engine/modifier/ModifierDelegate.h"
#include "engine/modifier/ModifierLocationLine.h"
#include "engine/modifier/ModifierMethod.h"
#include "engine/modifier/ModifierRotation.h"
#include "engine/modifier/ModifierScale.h"
#include "engine/modifier/ModifierSkew.h"
#include "engine/modifier/ModifierSound.h"
#include "engine/sound/Sound.h"
#include "engine/sprite/AnimTree.h"
#include "engine/sprite/Button.h"
#include "engine/sprite/GameTree.h"
#include "engine/sprite/Label.h"
#include "engine/sprite/ResourceLookup.h"
#include "engine/sprite/Sprite.h"
#include "source/game/DelvorClock.h"
#include "source/game/DelvorHole.h"
#include "source/scenes/ModifierGodRays.h"
#include "source/scenes/SceneGame.h"

namespace {

// Alpha for the dim background, about half of kOpaque.
constexpr int kDimAlpha = 128;
constexpr int kOpaque = 255;
constexpr int kReplayFadeMs = 1000;
// Degrees to radians, pi over 180.
constexpr float kRadiansPerDegree = 0.017453292f;

// Each missing piece of data is named in the log once in a run.
void ReportMissing(const char* kind, const std::string& name, const std::string& where) {
    static std::set<std::string> reported;
    // The key joins kind, section and name, so one name missing from two sections is reported
    // twice.
    if (!reported.insert(std::string(kind) + "/" + where + "/" + name).second)
        return;
    ZQ2::Platform::OutputDebugStringFormat("level effects: no %s \"%s\" in \"%s\"\n", kind, name.c_str(),
                                           where.c_str());
}

// One half of a screen-effect loop: from a value to another on one axis.
struct Swing {
    float from;
    float to;
    // Duration of this half, in milliseconds.
    int ms;
};

}  // namespace

const ZQ2::RTTI* const LevelEffects::rttis[] = {&ZQ2::BaseObject::rtti, nullptr};
const ZQ2::RTTI LevelEffects::rtti("LevelEffects", LevelEffects::rttis);

const char* const LevelEffects::SECTION = "delvor";

LevelEffects::LevelEffects(SceneGame* scene) : m_pScene(scene) {}

// Clear ends everything without calling the scene back.
LevelEffects::~LevelEffects() { Clear(); }

// ---- the chain each animation runs in

LevelEffects::Chain::~Chain() { End(); }

ZQ2::ModifierContainer* LevelEffects::Chain::Restart(ZQ2::Modifier* parent) {
    // The old container is marked obsolete first, so each Chain has at most one running container.
    // With a null parent the chain stays ended, and callers return early on the null.
    End();
    if (!parent)
        return nullptr;
    m_spContainer = new ZQ2::ModifierContainer(std::string(), true);
    ZQ2::AnimTree::LinkNodeUnder(parent, m_spContainer.Get());
    return m_spContainer.Get();
}

void LevelEffects::Chain::End() {
    if (!m_spContainer)
        return;
    // Removal is left to the animation tree; dropping the SmartPtr lets go of this Chain's
    // reference.
    m_spContainer->SetObsolete(true);
    m_spContainer = nullptr;
}

// ---- set-up and tear-down

void LevelEffects::Setup() {
    // Each part is made only once, so calling Setup again adds nothing.
    if (!m_spBackground) {
        m_spBackground = NewSprite(0.0f, 0.0f, "BACKGROUND", "scenegame", false);
    }
    // Without an animation container, no effect container is made; a later Setup tries again.
    if (!m_pEffect && AnimRoot()) {
        m_pEffect = new ZQ2::ModifierContainer("Effect", false);
        // The explicit reference is matched by the Release in Clear.
        m_pEffect->AddRef();
        ZQ2::AnimTree::LinkNodeUnder(AnimRoot(), m_pEffect);
    }
}

void LevelEffects::EndDayChains() { StopChains(true); }

void LevelEffects::EndAllChains() {
    StopChains(true);
    HideReplayFade();
}

void LevelEffects::Clear() {
    // Nothing is called back: the scene is going.
    StopChains(false);
    HideReplayFade();
    m_bEffectOn = false;
    Drop(m_spBackground);
    if (m_pEffect) {
        m_pEffect->SetObsolete(true);
        m_pEffect->Release();
        m_pEffect = nullptr;
    }
}

// Settling has to come before the steps below: EndHourglassAnimation drops the sprite that the
// scene is handed first.
void LevelEffects::StopChains(bool settle) {
    if (settle && m_pScene) {
        // A flight cut short ends as a landing does; the scene has given
        // back an hourglass that added no time before the chains end.
        if (m_HourglassChain.IsRunning())
            m_pScene->DoHourglassAnimationFinished(m_spHourglass.Get());
        // The figures would go on cheering or sulking into the new day.
        if (m_WinLossChain.IsRunning())
            m_pScene->DoEndDayWinLossAnimationHalfFinished();
    }
    EndHourglassAnimation();
    HideTimerExpiredGraphics();
    HideAllHolesBanner();
    EndStageAnimation();
    HideWinLossBanner();
    HideTrophy();
    Drop(m_spPassedGoal);
    m_PassedGoalChain.End();
    EndScoreLabels();
    // Hidden last; with on false, the before argument is not used.
    ShowDimBackground(false, nullptr);
}

// Eight named chains plus one per score label. A flying hourglass and two rising scores give 3.
int LevelEffects::CountRunningChains() const {
    int running = 0;
    for (const Chain* chain : {&m_ReplayChain, &m_HourglassChain, &m_TimerExpiredChain, &m_AllHolesChain,
                               &m_EndStageChain, &m_WinLossChain, &m_TrophyChain, &m_PassedGoalChain})
        running += chain->IsRunning() ? 1 : 0;
    for (const ScoreLabel& score : m_ScoreLabels)
        running += score.chain.IsRunning() ? 1 : 0;
    return running;
}

// ---- the data the effects read

ZQ2::Image* LevelEffects::FindImage(const std::string& name, const std::string& section) {
    ZQ2::Image* image = ZQ2::ResourceLookup::GetImage(name, section, nullptr);
    if (!image)
        ReportMissing("picture", name, section);
    return image;
}

ZQ2::Font* LevelEffects::FindFont(const std::string& name, const std::string& section) {
    auto* font = ZQ2::DynamicCast<ZQ2::Font>(ZQ2::ResourceLookup::GetResource(name, section));
    if (!font)
        ReportMissing("font", name, section);
    return font;
}

ZQ2::Sound* LevelEffects::FindSound(const std::string& name, const std::string& section) {
    auto* sound = ZQ2::DynamicCast<ZQ2::Sound>(ZQ2::ResourceLookup::GetResource(name, section));
    if (!sound)
        ReportMissing("sound", name, section);
    return sound;
}

int LevelEffects::ReadInteger(const std::string& name) {
    // A missing name is reported, but GetInteger is still called, and its answer for that name is
    // returned.
    if (!ZQ2::BasicProperties::HasInteger(name))
        ReportMissing("integer", name, "constants");
    return ZQ2::BasicProperties::GetInteger(name);
}

float LevelEffects::ReadFloat(const std::string& name) {
    // Float first, then integer, then 0. An integer 2 under the name gives 2.0f.
    if (ZQ2::BasicProperties::HasFloat(name))
        return ZQ2::BasicProperties::GetFloat(name);
    // A whole number written as an integer means the same.
    if (ZQ2::BasicProperties::HasInteger(name))
        return static_cast<float>(ZQ2::BasicProperties::GetInteger(name));
    ReportMissing("float", name, "constants");
    return 0.0f;
}

std::string LevelEffects::ReadText(const std::string& key) {
    std::string text = ZQ2::BasicProperties::GetString(key);
    // Empty text counts as missing only when the key is absent, so a key set to empty text is not
    // reported.
    if (text.empty() && !ZQ2::BasicProperties::HasString(key))
        ReportMissing("text", key, "constants");
    return text;
}

void LevelEffects::PlaySound(const std::string& name) {
    // A missing sound plays nothing and is reported once by FindSound.
    if (ZQ2::Sound* sound = FindSound(name, SECTION))
        sound->PlaySample(1.0f, 0.0f, 1.0f, false);
}

// ---- shared helpers

ZQ2::SmartPtr<ZQ2::Sprite> LevelEffects::NewSprite(float x, float y, const std::string& image,
                                                   const std::string& section, bool visible) {
    // FindImage may give null; the sprite is built with it all the same.
    ZQ2::SmartPtr<ZQ2::Sprite> sprite = new ZQ2::Sprite(x, y, FindImage(image, section));
    sprite->SetVisible(visible);
    return sprite;
}

ZQ2::Modifier* LevelEffects::Then(ZQ2::Modifier* parent, ZQ2::Modifier* m, ZQ2::GameNode* client) {
    // A modifier that finds no place is deleted here rather than lost.
    const ZQ2::SmartPtr<ZQ2::Modifier> held(m);
    return ZQ2::AnimTree::LinkNodeUnder(parent, m, client);
}

ZQ2::Modifier* LevelEffects::ThenFinish(ZQ2::Modifier* parent, Finish finish) {
    // Like every step in these chains, the delegate is linked under parent, and it calls finish on
    // this object.
    return Then(parent, new ZQ2::ModifierDelegate<LevelEffects>(this, finish));
}

ZQ2::Modifier* LevelEffects::ThenSound(ZQ2::Modifier* parent, const std::string& name) {
    // The chain does not wait for the sound to end.
    return Then(parent, new ZQ2::ModifierSound(FindSound(name, SECTION), true));
}

ZQ2::GameNode* LevelEffects::FindComponent(const char* name) const {
    ZQ2::GameNode* node = m_pScene ? m_pScene->GetChild(name, true) : nullptr;
    // The report names the scene, or "no scene" when there is none.
    if (!node)
        ReportMissing("component", name, m_pScene ? m_pScene->GetName() : std::string("no scene"));
    return node;
}

ZQ2::Modifier* LevelEffects::AnimRoot() const { return m_pScene ? m_pScene->GetAnimContainer() : nullptr; }

void LevelEffects::LinkAfterOrUnder(ZQ2::GameNode* anchor, ZQ2::GameNode* node) const {
    // The anchor must itself be linked; otherwise the node goes under the scene.
    if (anchor && anchor->GetParent())
        ZQ2::GameTree::LinkNodeAfter(anchor, node);
    else if (m_pScene)
        ZQ2::GameTree::LinkNodeUnder(m_pScene, node);
}

// ---- the dim background

void LevelEffects::ShowDimBackground(bool on, ZQ2::GameNode* before) {
    ZQ2::Sprite* background = m_spBackground.Get();
    if (!background)
        return;
    if (!on) {
        background->SetVisible(false);
        return;
    }
    // Stretched over the whole 800 by 600 screen in black, at alpha 128.
    background->SetWidth(SCREEN_WIDTH);
    background->SetHeight(SCREEN_HEIGHT);
    background->SetAlpha(kDimAlpha);
    background->SetColor(0);
    background->SetVisible(true);
    // Linking a linked node moves it: it dims whatever is drawn before it.
    if (before && before->GetParent())
        ZQ2::GameTree::LinkNodeBefore(before, background);
    else if (m_pScene)
        ZQ2::GameTree::LinkNodeUnder(m_pScene, background);
}

// ---- the wobbling screen

void LevelEffects::ShowEffect(bool on) {
    if (m_pEffect)
        m_pEffect->SetAllChildrenObsolete();
    // Needs both the container and the scene. Without either, the effect is off and the scene's
    // rotation, scale and skew go back to rest.
    m_bEffectOn = on && m_pEffect && m_pScene;
    if (!m_bEffectOn) {
        ResetSceneTransform();
        return;
    }
    AddRotMod();
    AddScaleXMod();
    AddScaleYMod();
    AddSkewXMod();
    AddSkewYMod();
}

void LevelEffects::ResetSceneTransform() {
    if (!m_pScene)
        return;
    m_pScene->SetRotation(0.0f);
    m_pScene->SetScale(1.0f);
    m_pScene->SetSkewX(0.0f);
    m_pScene->SetSkewY(0.0f);
}

void LevelEffects::AddRotMod() {
    if (!m_bEffectOn)
        return;
    // Three degrees either way, eased at both ends.
    constexpr float kSwing = 3.0f * kRadiansPerDegree;
    // Each half takes 8.1 s, so one full swing takes 16.2 s.
    constexpr int kMs = 8100;
    auto* there = new ZQ2::ModifierRotation(-kSwing, kSwing, kMs);
    there->SetEase(true);
    auto* back = new ZQ2::ModifierRotation(kSwing, -kSwing, kMs);
    back->SetEase(true);
    ZQ2::Modifier* m = Then(m_pEffect, there, m_pScene);
    m = Then(m, back, m_pScene);
    // The method step calls AddRotMod again, so the loop repeats until ShowEffect clears
    // m_bEffectOn and the guard above stops it.
    Then(m, ZQ2::ConstructModifierMethod(this, &LevelEffects::AddRotMod));
}

namespace {

// The two halves of a loop on one axis of the scale or the skew.
template <class M>
ZQ2::Modifier* SwingOneAxis(const Swing& swing, bool xAxis) {
    auto* m = new M(swing.from, swing.to, swing.ms, true);
    // Only one axis is moved: x when xAxis is true, y otherwise.
    m->SetApplyX(xAxis);
    m->SetApplyY(!xAxis);
    return m;
}

}  // namespace

void LevelEffects::AddScaleXMod() {
    if (!m_bEffectOn)
        return;
    // 0.8 to 1.2 in 800 ms and back in 500 ms, a 1.3 s cycle. Y below takes 2.1 s, skew x 1.4 s,
    // skew y 1.1 s.
    ZQ2::Modifier* m = Then(m_pEffect, SwingOneAxis<ZQ2::ModifierScale>({0.8f, 1.2f, 800}, true), m_pScene);
    m = Then(m, SwingOneAxis<ZQ2::ModifierScale>({1.2f, 0.8f, 500}, true), m_pScene);
    Then(m, ZQ2::ConstructModifierMethod(this, &LevelEffects::AddScaleXMod));
}

void LevelEffects::AddScaleYMod() {
    if (!m_bEffectOn)
        return;
    ZQ2::Modifier* m = Then(m_pEffect, SwingOneAxis<ZQ2::ModifierScale>({0.7f, 1.5f, 1200}, false), m_pScene);
    m = Then(m, SwingOneAxis<ZQ2::ModifierScale>({1.5f, 0.7f, 900}, false), m_pScene);
    Then(m, ZQ2::ConstructModifierMethod(this, &LevelEffects::AddScaleYMod));
}

void LevelEffects::AddSkewXMod() {
    if (!m_bEffectOn)
        return;
    ZQ2::Modifier* m = Then(m_pEffect, SwingOneAxis<ZQ2::ModifierSkew>({0.4f, -0.4f, 900}, true), m_pScene);
    m = Then(m, SwingOneAxis<ZQ2::ModifierSkew>({-0.4f, 0.4f, 500}, true), m_pScene);
    Then(m, ZQ2::ConstructModifierMethod(this, &LevelEffects::AddSkewXMod));
}

void LevelEffects::AddSkewYMod() {
    if (!m_bEffectOn)
        return;
    ZQ2::Modifier* m = Then(m_pEffect, SwingOneAxis<ZQ2::ModifierSkew>({0.2f, -0.2f, 700}, false), m_pScene);
    m = Then(m, SwingOneAxis<ZQ2::ModifierSkew>({-0.2f, 0.2f, 400}, false), m_pScene);
    Then(m, ZQ2::ConstructModifierMethod(this, &LevelEffects::AddSkewYMod));
}

// ---- the replay fade

void LevelEffects::DoReplayLevelAnimation() {
    // An earlier fade sprite is dropped first, so a second replay leaves only one black sprite.
    Drop(m_spReplayFade);
    ZQ2::ModifierContainer* chain = m_ReplayChain.Restart(AnimRoot());
    if (!chain)
        return;
    m_spReplayFade = NewSprite(0.0f, 0.0f, "BACKGROUND", "scenegame", true);
    ZQ2::Sprite* fade = m_spReplayFade.Get();
    fade->SetWidth(SCREEN_WIDTH);
    fade->SetHeight(SCREEN_HEIGHT);
    // Starts as transparent black.
    fade->SetAlpha(0);
    fade->SetColor(0);
    // After the scene node: over the scene and every dialog in it.
    LinkAfterOrUnder(m_pScene, fade);
    // Fades to opaque over 1000 ms, then restarts the level unseen. It then fades back to clear
    // over 1000 ms and reports the end.
    ZQ2::Modifier* m = Then(chain, new ZQ2::ModifierAlpha(0, kOpaque, kReplayFadeMs), fade);
    m = ThenFinish(m, &LevelEffects::OnReplayFadedOut);
    m = Then(m, new ZQ2::ModifierAlpha(kOpaque, 0, kReplayFadeMs), fade);
    ThenFinish(m, &LevelEffects::OnReplayFadedIn);
}

bool LevelEffects::OnReplayFadedOut(ZQ2::BaseObject*, ZQ2::BaseObject*) {
    m_pScene->ReplayLevel();
    return true;
}

bool LevelEffects::OnReplayFadedIn(ZQ2::BaseObject*, ZQ2::BaseObject*) {
    m_pScene->RestartLevelAnimationFinished();
    return true;
}

void LevelEffects::HideReplayFade() {
    if (m_spReplayFade)
        m_spReplayFade->SetAlpha(kOpaque);
    Drop(m_spReplayFade);
    m_ReplayChain.End();
}

// ---- the hourglass's flight

void LevelEffects::DoHourglassAnimation() {
    ZQ2::ModifierContainer* chain = m_HourglassChain.Restart(AnimRoot());
    if (!chain)
        return;
    // An hourglass already made is reused, so a second call flies it on from where it stands.
    if (!m_spHourglass) {
        // Start is the button's position plus the table's. A button at (40, 30) on a table at
        // (200, 400) starts at (240, 430).
        float x = 0.0f;
        float y = 0.0f;
        if (ZQ2::Button* button = m_pScene->GetHourglassButton()) {
            x += button->GetX();
            y += button->GetY();
        }
        if (ZQ2::GameNode* table = FindComponent("TABLE_VURU")) {
            x += table->GetX();
            y += table->GetY();
        }
        m_spHourglass = NewSprite(x, y, "OBJ_HOURGLASS", SECTION, true);
        m_spHourglass->SetCurrentFrame(0);
        m_spHourglass->SetPivotPoint(ZQ2::ANCHOR_CENTER);
        // Drawn just after ARTIFACT_Z_ORDER_START, or under the scene when that is missing or
        // unlinked.
        LinkAfterOrUnder(FindComponent("ARTIFACT_Z_ORDER_START"), m_spHourglass.Get());
    }
    ZQ2::Sprite* hourglass = m_spHourglass.Get();
    // Without a clock it turns where it stands.
    const DelvorClock* clock = m_pScene->GetClock();
    const float toX = clock ? clock->GetX() : hourglass->GetX();
    const float toY = clock ? clock->GetY() : hourglass->GetY();
    // The turn and the flight both hang straight under the chain container; only the flight
    // carries the finish step.
    Then(chain, new ZQ2::ModifierRotation(ReadInteger("TIME_HOURGLASS_ROTATE"), true, 0.0f), hourglass);
    ZQ2::Modifier* flight = Then(chain,
                                 new ZQ2::ModifierLocationLine(hourglass->GetX(), hourglass->GetY(), toX, toY,
                                                               ReadInteger("TIME_HOURGLASS_ACTIVATE"), false),
                                 hourglass);
    ThenFinish(flight, &LevelEffects::OnHourglassArrived);
}

bool LevelEffects::OnHourglassArrived(ZQ2::BaseObject*, ZQ2::BaseObject*) {
    m_pScene->DoHourglassAnimationFinished(m_spHourglass.Get());
    return true;
}

void LevelEffects::EndHourglassAnimation() {
    Drop(m_spHourglass);
    m_HourglassChain.End();
}

// ---- the flags

void LevelEffects::StartFlagFlapAnimation() {
    // Holes are numbered 1 to MAX_HOLES inclusive.
    for (int n = 1; n <= SceneGame::MAX_HOLES; ++n) {
        DelvorHole* hole = m_pScene->GetHole(n, false);
        if (hole && hole->GetState() == DelvorHole::HOLE_SURVEY)
            hole->DoFlagFlapAnimation();
    }
}

// ---- what is shown now

ZQ2::Label* LevelEffects::GetTrophyLabel(int i) const { return i >= 0 && i < 3 ? m_aspTrophyLabels[i].Get() : nullptr; }

ZQ2::Label* LevelEffects::GetScoreLabel(int i) const {
    // Counts i down along the list: i of 1 gives the second label. A negative i never reaches 0
    // and gives null.
    for (const ScoreLabel& score : m_ScoreLabels)
        if (i-- == 0)
            return score.spLabel.Get();
    return nullptr;
}
