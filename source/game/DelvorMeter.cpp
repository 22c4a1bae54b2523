/*
 * Draws the dig gauge beside one hole and drives that hole's digging. Init binds a hole and builds
 * two dirt sprites and an arrow. SetupMeter, reached through Show, rebuilds the whole gauge from
 * the hole's state: a dirt column clipped into dug and undug parts, rock and artifact icons for
 * the next GAUGE_LAYERS layers, and extra stars for artifacts beyond them. Tick banks elapsed time
 * and, once per update slice, turns the speeds of the digging diggers into progress. Progress
 * counts QUARTERS_PER_LAYER units per layer and is capped at the end of the current dirt run. The
 * arrow pulse and the sparkles are modifier chains under the level's animation container, and the
 * last step of each restarts it.
 */
#include "source/game/DelvorMeter.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Random.h"
#include "engine/io/BasicProperties.h"
#include "engine/modifier/ModifierContainer.h"
#include "engine/modifier/ModifierDelay.h"
#include "engine/modifier/ModifierFrame.h"
#include "engine/modifier/ModifierFunction.h"
#include "engine/modifier/ModifierScale.h"
#include "engine/modifier/ModifierVisible.h"
#include "engine/sprite/AnimTree.h"
#include "engine/sprite/GameTree.h"
#include "engine/sprite/ResourceLookup.h"
#include "source/game/DelvorDigger.h"
#include "source/game/DelvorHole.h"
#include "source/scenes/SceneGame.h"

namespace {

const char* const kSection = "delvor";
// Hole states: above this the hole asks for help or is being worked.
constexpr int kHoleStateSurvey = 100;
// The activity of a digger that digs.
constexpr int kActivityDigging = 2;
// Each digger's speed counts this many times in the running sum.
constexpr float kSpeedWeight = 16.0f;
// Sparkles wait for their artifact off the gauge.
constexpr float kSparkleParkX = -50.0f;
// The first day's lessons: the dirt layers each held hole keeps before its
// find, and the tutorial steps that let it dig on.
constexpr int kHole3HoldLayers = 4;
constexpr int kHole3FedStep = 8;
constexpr int kHole4HoldLayers = 6;
// HOLE4 holds through the notes read before its second digger is asked for:
// a find reached meanwhile would send its one digger home and leave that
// lesson waiting for a lone digger who never comes.
constexpr int kHole4JoinedStep = 17;

ZQ2::Image* DelvorImage(const std::string& name) { return ZQ2::ResourceLookup::GetImage(name, kSection, nullptr); }

// Properties are integers; converting once here keeps all the layout arithmetic in floats.
float Constant(const char* name) { return static_cast<float>(ZQ2::BasicProperties::GetInteger(name)); }

// These are the three artifact letters, the same ones GetArtifactResNameFromType turns into image
// names.
bool IsArtifactLetter(char letter) { return letter == 'G' || letter == 'S' || letter == 'B'; }

// Takes a reference on the new container for the caller, which keeps it in a member until it ends
// the chain.
ZQ2::ModifierContainer* NewContainerUnder(ZQ2::ModifierContainer* root) {
    auto* container = new ZQ2::ModifierContainer(std::string(), true);
    ZQ2::AnimTree::LinkNodeUnder(root, container);
    container->AddRef();
    return container;
}

}  // namespace

// Registers DelvorMeter in the RTTI chain beneath ClickObject and lets property nodes named
// DelvorMeter be built through OnData.
const ZQ2::RTTI* const DelvorMeter::rttis[] = {&ClickObject::rtti, nullptr};
const ZQ2::RTTI DelvorMeter::rtti("DelvorMeter", DelvorMeter::rttis);
ZQ2::ObjectInitializer DelvorMeter::m_ObjectInitializer("DelvorMeter", &DelvorMeter::OnData);

// The update slice is read once, at construction; a later change to TIME_SLICE_METER_UPDATE
// reaches only meters built after it.
DelvorMeter::DelvorMeter(ZQ2::AbstractProperty* node)
    : ClickObject(node), m_iUpdateSlice(ZQ2::BasicProperties::GetInteger("TIME_SLICE_METER_UPDATE")) {}

DelvorMeter::DelvorMeter(float x, float y, ZQ2::Image* image, ZQ2::BaseObject* target,
                         ZQ2::iGuiMethod::Method callback)
    : ClickObject(x, y, image, target, callback),
      m_iUpdateSlice(ZQ2::BasicProperties::GetInteger("TIME_SLICE_METER_UPDATE")) {}

// Both held chains end in function steps aimed at this meter, so they are ended before it goes.
DelvorMeter::~DelvorMeter() {
    EndHeld(m_pArrowPulse);
    EndHeld(m_pSparkleModifier);
}

ZQ2::BaseObject* DelvorMeter::OnData(ZQ2::AbstractProperty* node) { return new DelvorMeter(node); }

void* DelvorMeter::QueryInterface(const ZQ2::RTTI& which) { return ClickObject::QueryInterface(which); }

ClickObject* DelvorMeter::GetParentHole() { return m_pHole; }

void DelvorMeter::SetHole(DelvorHole* hole) { m_pHole = hole; }

// A sprite goes in front of before only when before is a direct child of this meter; any other
// value, null included, appends it under the meter.
ZQ2::Sprite* DelvorMeter::AddSprite(const std::string& image, float x, float y, ZQ2::GameNode* before) {
    auto* sprite = new ZQ2::Sprite(x, y, DelvorImage(image));
    if (before && before->GetParent() == this)
        ZQ2::GameTree::LinkNodeBefore(before, sprite);
    else
        ZQ2::GameTree::LinkNodeUnder(this, sprite);
    return sprite;
}

// Marks the sprite obsolete rather than unlinking it here, and clears the member either way; a
// null pointer does nothing.
void DelvorMeter::Retire(ZQ2::SmartPtr<ZQ2::Sprite>& sprite) {
    if (sprite)
        sprite->SetObsolete(true);
    sprite = nullptr;
}

// Retires every entry from keep onward and shrinks the vector to keep; a keep at or past the size
// leaves the vector as it is.
void DelvorMeter::RetireIcons(std::vector<Icon>& icons, size_t keep) {
    for (size_t i = keep; i < icons.size(); ++i) {
        Retire(icons[i].spIcon);
        Retire(icons[i].spShadow);
    }
    if (icons.size() > keep)
        icons.resize(keep);
}

// Retiring before re-adding lets Init run again without leaving old dirt or arrow sprites behind.
// Both dirt sprites share one image and origin: LayOutDirt clips one to the undug part and the
// other to the dug part.
void DelvorMeter::Init(DelvorHole* hole) {
    SetHole(hole);
    for (ZQ2::SmartPtr<ZQ2::Sprite>& dirt : m_spDirt) {
        Retire(dirt);
        dirt = AddSprite("METER_DIRT", Constant("METER_DIRT_X"), Constant("METER_DIRT_Y"), nullptr);
    }
    Retire(m_spArrow);
    m_spArrow = AddSprite("METER_ARROW", Constant("METER_ARROW_ORIGIN_X"), Constant("METER_ARROW_ORIGIN_Y"), nullptr);
    m_spArrow->SetAnchorPoint(ZQ2::ANCHOR_CENTER);
    // If the meter is already visible, the gauge is laid out again at once.
    Show(IsVisible());
}

void DelvorMeter::Show(bool visible) {
    // Layout comes first, so the meter never appears with stale sprites.
    if (visible)
        SetupMeter();
    SetVisible(visible);
}

// Counts consecutive 'D' layers from index and stops at the first other letter. A missing hole or
// a non-dirt layer at index gives 0; with layers D, D, R from index, the count is 2.
int DelvorMeter::CountDirtFrom(int index) const {
    int count = 0;
    while (m_pHole && m_pHole->GetHoleLayer(index + count) == 'D')
        ++count;
    return count;
}

void DelvorMeter::SetupMeter() {
    // The meter is placed even without a hole; everything after this needs one.
    SetLocation(Constant("HOLE_METER_X"), Constant("HOLE_METER_Y"));
    if (!m_pHole)
        return;
    const int depth = m_pHole->GetCurrentDepth();
    LayOutDirt(CountDirtFrom(depth));
    std::string window;
    // window receives up to GAUGE_LAYERS layer letters, and count is how many the hole gave. The
    // extra stars are searched from index depth + count - 1: depth 5 and count 4 give 8.
    const int count = m_pHole->GetHoleContentsSnapshot(window, GAUGE_LAYERS, 0);
    LayOutIcons(window);
    LayOutExtraStars(depth + count - 1);
}

// left is the share of the current dirt run still to dig. Take a run of 2 layers, progress worth
// one layer and a height of 200: left is 0.5 and dug is 100. The undug sprite is then clipped to
// rows 100 to 200, the dug one to rows 0 to 100, and the arrow moves down 100. A run of 0 counts
// as fully dug, and the clamp keeps progress beyond the run from drawing outside the sprite.
void DelvorMeter::LayOutDirt(int dirtRun) {
    const float height = Constant("METER_DIRT_HEIGHT");
    float left = 0.0f;
    if (dirtRun > 0)
        left = 1.0f - m_fProgress / static_cast<float>(QUARTERS_PER_LAYER * dirtRun);
    left = std::clamp(left, 0.0f, 1.0f);
    const float dug = height * (1.0f - left);
    if (ZQ2::Sprite* rest = m_spDirt[0].Get()) {
        rest->SetClipRect(0.0f, dug, rest->GetWidth(), height - dug);
        rest->SetVisible(left > 0.0f);
    }
    if (ZQ2::Sprite* done = m_spDirt[1].Get()) {
        done->SetClipRect(0.0f, 0.0f, done->GetWidth(), dug);
        done->SetAlpha(DUG_DIRT_ALPHA);
        done->SetVisible(dug > 0.0f);
    }
    if (m_spArrow)
        m_spArrow->SetLocation(Constant("METER_ARROW_ORIGIN_X"), Constant("METER_ARROW_ORIGIN_Y") + dug);
}

// Grows the vector up to index, leaving any skipped entries empty, and creates the shadow and icon
// sprites once, shadow first, both ahead of the arrow. Images are set on every call, so an entry
// reused for another kind of layer changes its look.
DelvorMeter::Icon& DelvorMeter::IconAt(std::vector<Icon>& icons, size_t index, const std::string& image,
                                       const std::string& shadow) {
    if (index >= icons.size())
        icons.resize(index + 1);
    Icon& icon = icons[index];
    if (!icon.spIcon) {
        icon.spShadow = AddSprite(shadow, 0.0f, 0.0f, m_spArrow.Get());
        icon.spIcon = AddSprite(image, 0.0f, 0.0f, m_spArrow.Get());
    }
    icon.spShadow->SetImage(DelvorImage(shadow));
    icon.spIcon->SetImage(DelvorImage(image));
    return icon;
}

// Icons run rightwards from the right edge of the dirt sprite. A rock takes METER_ROCK_WIDTH, an
// artifact METER_STAR_WIDTH, and any other letter takes no room. Only the first rock in the window
// is the hole's current rock; later rocks are shown with their full toughness.
void DelvorMeter::LayOutIcons(const std::string& window) {
    const float rockWidth = Constant("METER_ROCK_WIDTH");
    const float starWidth = Constant("METER_STAR_WIDTH");
    const float y = Constant("METER_DIRT_Y");
    float x = Constant("METER_DIRT_X") + (m_spDirt[0] ? m_spDirt[0]->GetWidth() : 0.0f);
    const int currentRock = m_pHole->GetCurrentRockIndex();
    size_t rocks = 0;
    size_t artifacts = 0;
    for (char layer : window) {
        if (layer == 'R') {
            const int index = currentRock + static_cast<int>(rocks);
            Icon& icon = IconAt(m_Rocks, rocks++, "METER_ROCK", "METER_SHADOW_ROCK");
            const int total = m_pHole->GetRockTotalToughness(index);
            const int remaining = index == currentRock ? m_pHole->GetCurrentRockToughness() : total;
            // A rock icon shrinks with the toughness left, so 2 of 8 gives a scale of 0.25. A
            // total of 0 shows full size instead of dividing by zero.
            const float scale = total > 0 ? std::clamp(static_cast<float>(remaining) / total, 0.0f, 1.0f) : 1.0f;
            icon.spShadow->SetLocation(x, y);
            icon.spIcon->SetLocation(x, y);
            icon.spIcon->SetScale(scale);
            x += rockWidth;
        } else if (IsArtifactLetter(layer)) {
            // GetArtifact creates the entry when it is missing, so the index used on the next line
            // is always in range.
            ZQ2::Sprite* sprite = GetArtifact(static_cast<int>(artifacts));
            Icon& icon = m_Artifacts[artifacts++];
            SetArtifactImage(sprite, layer);
            icon.spShadow->SetImage(DelvorImage("METER_SHADOW_ARTIFACT_" + GetArtifactResNameFromType(layer)));
            icon.spShadow->SetLocation(x, y);
            sprite->SetLocation(x, y);
            x += starWidth;
        }
    }
    // Drops icons left over from a window that held more rocks or artifacts than this one.
    RetireIcons(m_Rocks, rocks);
    RetireIcons(m_Artifacts, artifacts);
}

// Each search continues from the index the previous one returned and stops when it returns a
// negative one. The stars line up from the origin, DELTA_X apart, and all share the back shadow
// image.
void DelvorMeter::LayOutExtraStars(int windowEnd) {
    const float x0 = Constant("METER_EXTRA_STARS_ORIGIN_X");
    const float y0 = Constant("METER_EXTRA_STARS_ORIGIN_Y");
    const float dx = Constant("METER_EXTRA_STARS_DELTA_X");
    size_t stars = 0;
    char letter = 0;
    for (int i = m_pHole->GetNextArtifactIndex(windowEnd, letter); i >= 0;
         i = m_pHole->GetNextArtifactIndex(i, letter)) {
        const std::string image = "METER_ARTIFACT_" + GetArtifactResNameFromType(letter);
        Icon& icon = IconAt(m_ExtraStars, stars, image, "METER_SHADOW_ARTIFACT_BACK");
        const float x = x0 + dx * static_cast<float>(stars++);
        icon.spShadow->SetLocation(x, y0);
        icon.spIcon->SetLocation(x, y0);
    }
    RetireIcons(m_ExtraStars, stars);
}

// A negative index gives null. A missing entry is created with bronze images, which callers such
// as LayOutIcons replace through SetArtifactImage.
ZQ2::Sprite* DelvorMeter::GetArtifact(int index) {
    if (index < 0)
        return nullptr;
    const size_t at = static_cast<size_t>(index);
    if (at < m_Artifacts.size() && m_Artifacts[at].spIcon)
        return m_Artifacts[at].spIcon.Get();
    return IconAt(m_Artifacts, at, "METER_ARTIFACT_BRONZE", "METER_SHADOW_ARTIFACT_BRONZE").spIcon.Get();
}

void DelvorMeter::SetArtifactImage(ZQ2::Sprite* sprite, char letter) {
    if (sprite)
        sprite->SetImage(DelvorImage("METER_ARTIFACT_" + GetArtifactResNameFromType(letter)));
}

// Any other letter gives an empty name, so an image name built from it ends in the bare prefix.
std::string DelvorMeter::GetArtifactResNameFromType(char letter) {
    switch (letter) {
        case 'G':
            return "GOLD";
        case 'S':
            return "SILVER";
        case 'B':
            return "BRONZE";
        default:
            return std::string();
    }
}

// An index out of range gives null rather than touching m_Rocks.
ZQ2::Sprite* DelvorMeter::GetRockIcon(int i) const {
    return i >= 0 && i < GetRockIconCount() ? m_Rocks[static_cast<size_t>(i)].spIcon.Get() : nullptr;
}

// ---- the arrow's pulse

void DelvorMeter::PulseArrow(bool on) {
    // Ending the chain can stop the arrow mid-grow, so its scale is put back to 1.
    if (!on) {
        EndHeld(m_pArrowPulse);
        if (m_spArrow)
            m_spArrow->SetScale(1.0f);
        return;
    }
    SceneGame* level = Level();
    // An arrow that already pulses is left alone, so repeated calls never stack chains.
    if (m_pArrowPulse || !m_spArrow || !level || !level->GetAnimContainer())
        return;
    const int time = ZQ2::BasicProperties::GetInteger("TIME_METER_ARROW_PULSE");
    // A pulse of no length would end and restart within one frame forever.
    if (time <= 0)
        return;
    m_pArrowPulse = NewContainerUnder(level->GetAnimContainer());
    // The arrow grows from 1 to 2, shrinks back over the same time, and then the function step
    // restarts the pulse; it loops until PulseArrow(false).
    ZQ2::Modifier* grow =
        ZQ2::AnimTree::LinkNodeUnder(m_pArrowPulse, new ZQ2::ModifierScale(1.0f, 2.0f, time, false), m_spArrow.Get());
    ZQ2::Modifier* shrink =
        ZQ2::AnimTree::LinkNodeUnder(grow, new ZQ2::ModifierScale(2.0f, 1.0f, time, false), m_spArrow.Get());
    ZQ2::AnimTree::LinkNodeUnder(shrink, new ZQ2::ModifierFunction(this, &DelvorMeter::OnArrowPulseFinished, {}));
}

void DelvorMeter::DoArrowPulseFinished() {
    // The finished chain is ended first because PulseArrow(true) does nothing while m_pArrowPulse
    // is still set.
    EndHeld(m_pArrowPulse);
    PulseArrow(true);
}

void DelvorMeter::OnArrowPulseFinished(ZQ2::BaseObject* target, ZQ2::BaseObject*) {
    // The chain targets the meter itself; the cast keeps any other target from being called into.
    if (auto* meter = ZQ2::DynamicCast<DelvorMeter>(target))
        meter->DoArrowPulseFinished();
}

// ---- the sparkles over the artifacts

void DelvorMeter::StartSparkles(bool on) {
    // Clearing and hiding first leaves at most one sparkle chain running. With on false, that is
    // all the call does.
    ClearSparkleModifier();
    HideSparkles();
    if (!on)
        return;
    CreateSparkles();
    SceneGame* level = Level();
    if (m_Artifacts.empty() || !level || !level->GetAnimContainer())
        return;
    ZQ2::Random* random = ZQ2::Random::Instance();
    const int delay = DrawIdleDelay(ZQ2::BasicProperties::GetInteger("TIME_HOLE_SPARKLE_DELAY_MIN"),
                                    ZQ2::BasicProperties::GetInteger("TIME_HOLE_SPARKLE_DELAY_MAX"));
    // Pairs one random artifact icon with one random sparkle. An empty entry in either stops the
    // sparkles until the next call.
    ZQ2::Sprite* icon = m_Artifacts[static_cast<size_t>(random->GetInt(0, GetArtifactIconCount()))].spIcon.Get();
    ZQ2::Sprite* sparkle = m_aspSparkles[random->GetInt(0, SPARKLES)].Get();
    if (!icon || !sparkle)
        return;
    // Sparkles have a centred anchor, so this puts the sparkle on the middle of the icon.
    sparkle->SetLocation(icon->GetX() + icon->GetWidth() * 0.5f, icon->GetY() + icon->GetHeight() * 0.5f);
    sparkle->SetCurrentFrame(0);
    m_pSparkleModifier = NewContainerUnder(level->GetAnimContainer());
    // After the drawn delay the sparkle is shown and its frames play. The function step then hides
    // it and starts another round.
    ZQ2::Modifier* wait = ZQ2::AnimTree::LinkNodeUnder(m_pSparkleModifier, new ZQ2::ModifierDelay(delay), sparkle);
    ZQ2::AnimTree::LinkNodeUnder(wait, new ZQ2::ModifierVisible(true), sparkle);
    ZQ2::Modifier* frames =
        ZQ2::AnimTree::LinkNodeUnder(wait, new ZQ2::ModifierFrame(SPARKLE_FRAME_MS, 1, ZQ2::FRAME_FORWARD), sparkle);
    ZQ2::AnimTree::LinkNodeUnder(frames, new ZQ2::ModifierFunction(this, &DelvorMeter::DoSparkleFinished, {}));
}

void DelvorMeter::CreateSparkles() {
    // Only empty slots are filled, so a second call keeps the existing sparkles. Image names are
    // numbered from 01, and each sparkle waits hidden at kSparkleParkX.
    for (int i = 0; i < SPARKLES; ++i) {
        if (m_aspSparkles[i])
            continue;
        char name[32];
        std::snprintf(name, sizeof name, "METER_SPARKLE_%02d", i + 1);
        m_aspSparkles[i] = AddSprite(name, kSparkleParkX, 0.0f, nullptr);
        m_aspSparkles[i]->SetAnchorPoint(ZQ2::ANCHOR_CENTER);
        m_aspSparkles[i]->SetVisible(false);
    }
}

void DelvorMeter::HideSparkles() {
    for (ZQ2::SmartPtr<ZQ2::Sprite>& sparkle : m_aspSparkles)
        if (sparkle && sparkle->IsVisible())
            sparkle->SetVisible(false);
}

void DelvorMeter::InitSparkles() {
    // Drops the pointers without marking the sprites obsolete, unlike CleanupSparkles.
    for (ZQ2::SmartPtr<ZQ2::Sprite>& sparkle : m_aspSparkles)
        sparkle = nullptr;
}

void DelvorMeter::CleanupSparkles() {
    for (ZQ2::SmartPtr<ZQ2::Sprite>& sparkle : m_aspSparkles)
        Retire(sparkle);
}

void DelvorMeter::ClearSparkleModifier() { EndHeld(m_pSparkleModifier); }

void DelvorMeter::OnSparkleFinished() {
    HideSparkles();
    StartSparkles(true);
}

void DelvorMeter::DoSparkleFinished(ZQ2::BaseObject* target, ZQ2::BaseObject*) {
    if (auto* meter = ZQ2::DynamicCast<DelvorMeter>(target))
        meter->OnSparkleFinished();
}

// ---- digging

// The first day's lessons need two holes to hold back: HOLE3 stops a few
// layers short of its find until its digger has been fed, HOLE4 short of its
// find until a second digger has joined.
bool DelvorMeter::TutorialDoPhantomDig() {
    SceneGame* level = Level();
    if (!level || !m_pHole || !level->IsTutorialActive())
        return false;
    // dirtAhead counts the dirt layers left from the layer the rounded progress has reached. For
    // HOLE3 at step 5 with 3 layers left, the dig holds; at step 8 it goes on. Returning true
    // makes Tick skip digging; other holes, and play outside the tutorial, never hold.
    const int step = level->GetTutorialStepState();
    const int dirtAhead = CountDirtFrom(m_pHole->GetCurrentDepth() + GetRoundedDigProgress());
    const std::string& name = m_pHole->GetName();
    if (name == "HOLE3")
        return dirtAhead < kHole3HoldLayers && step < kHole3FedStep;
    if (name == "HOLE4")
        return dirtAhead < kHole4HoldLayers && m_pHole->GetNumWorkers() < 2 && step < kHole4JoinedStep;
    return false;
}

// Digging needs a running, unpaused game, a hole past its survey states, and dirt as the hole's
// current layer.
bool DelvorMeter::CanDig() const {
    SceneGame* level = Level();
    if (!level || !level->IsGameRunning() || !m_pHole)
        return false;
    if (level->GetAnimContainer() && level->GetAnimContainer()->IsPaused())
        return false;
    return m_pHole->GetHoleState() > kHoleStateSurvey && m_pHole->IsCurrentHoleLayerDirt();
}

// sum is a running total, so each later digger adds less. With m_iAccumulated at 160 and two
// digging diggers of speed 1, sum goes 16 then 32, and the increment is 10 plus 5, that is 15
// times QUARTERS_PER_LAYER. A larger speed value gives a smaller increment. Only workers whose
// RTTI name is DelvorDigger and who are digging count, which keeps the static_cast matched to the
// checked type.
float DelvorMeter::DigIncrement() const {
    const float time = static_cast<float>(m_iAccumulated);
    float sum = 0.0f;
    float increment = 0.0f;
    for (int slot = 0; slot < DelvorHole::SLOT_COUNT; ++slot) {
        DelvorWorker* worker = m_pHole->GetWorkerAtHoleLocation(slot);
        if (!worker || worker->GetRTTI().GetName() != "DelvorDigger" || worker->GetActivity() != kActivityDigging)
            continue;
        sum += kSpeedWeight * static_cast<float>(static_cast<DelvorDigger*>(worker)->GetUpgradedDigSpeed());
        // A speed of 0 or below would divide by zero or dig backwards.
        if (sum > 0.0f)
            increment += QUARTERS_PER_LAYER * time / sum;
    }
    return increment;
}

void DelvorMeter::Tick(int deltaMs) {
    ClickObject::Tick(deltaMs);
    // A tutorial hold stops the clock too: no time is banked while it lasts.
    if (!CanDig() || TutorialDoPhantomDig())
        return;
    const int depth = m_pHole->GetCurrentDepth();
    // The layer the progress has reached is no longer dirt, so the run is done: progress restarts
    // and the hole moves past the dug layers, with no digging this tick.
    if (m_pHole->GetHoleLayer(depth + GetRoundedDigProgress()) != 'D') {
        m_fProgress = 0.0f;
        m_pHole->AdvanceHolePastDirt();
        return;
    }
    m_iAccumulated += deltaMs;
    // Time turns into progress only once more than one slice has built up.
    if (m_iAccumulated <= m_iUpdateSlice)
        return;
    const float increment = DigIncrement();
    if (increment > 0.0f) {
        // A long slice never carries the dig past the end of this dirt run.
        const float end = static_cast<float>(QUARTERS_PER_LAYER * CountDirtFrom(depth));
        m_fProgress = std::min(m_fProgress + increment, end);
        // Show(true) also makes the meter visible as soon as digging gains ground.
        Show(true);
    }
    // The bank is emptied even when no digger dug, so idle time never turns into a later burst.
    m_iAccumulated = 0;
}
