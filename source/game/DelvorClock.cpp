/*
 * Runs the dig site's day timer as a sprite: each Tick counts the flash overlay down, then, while
 * the level scene's game runs outside a lesson, either advances the day's time and turns the hand
 * or, once the hourglass sand is shown, drains the hourglass instead. InitTimer must come first; a
 * total of zero means no time limit, and every time path then stays still. The hourglass builds
 * its sand and falling-grain sprites on first use, redraws the sand picture only when another row
 * has drained, and tears all of it down when its time is gone or it is cancelled.
 */
#include "source/game/DelvorClock.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/graphics/Image.h"
#include "engine/graphics/ImageUtils.h"
#include "engine/graphics/Renderer.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/ObjectInitializer.h"
#include "engine/modifier/ModifierContainer.h"
#include "engine/modifier/ModifierFrame.h"
#include "engine/scene/SceneManager.h"
#include "engine/sprite/AnimTree.h"
#include "engine/sprite/GameTree.h"
#include "engine/sprite/ResourceLookup.h"
#include "source/scenes/SceneGame.h"
#include "source/utils/Utils.h"

namespace {
const char* const kSection = "delvor";
const char* const kFrameName = "CLOCK_FRAME";
const char* const kFrameBackName = "CLOCK_FRAME_BACK";
const char* const kSandName = "TIMER_SAND";
const char* const kSandMaskName = "TIMER_SAND_MASK";
const char* const kSparklesName = "TIMER_SAND_SPARKLES";
// How long the frame overlay stays up for one flash.
constexpr int kFlashShowMs = 600;
constexpr float kPi = 3.14159265358979f;

// Null when there is no scene manager or the current scene is not a SceneGame; Tick then only
// plays out a running flash.
SceneGame* CurrentLevel() {
    ZQ2::SceneManager* scenes = ZQ2::SceneManager::g_Instance;
    return scenes ? ZQ2::DynamicCast<SceneGame>(scenes->GetCurrentScene()) : nullptr;
}

ZQ2::ImageFrame* FirstFrame(const char* name) {
    ZQ2::Image* image = ZQ2::ResourceLookup::GetImage(name, kSection, nullptr);
    return image ? image->GetFrame() : nullptr;
}

float ConstantX(const char* key) { return static_cast<float>(ZQ2::BasicProperties::GetInteger(key)); }

// Hides the sprite and marks it obsolete before dropping this reference, so the scene stops
// drawing it.
void Retire(ZQ2::SmartPtr<ZQ2::Sprite>& sprite) {
    if (!sprite)
        return;
    sprite->SetVisible(false);
    sprite->SetObsolete(true);
    sprite = nullptr;
}
}  // namespace

const ZQ2::RTTI* const DelvorClock::rttis[] = {&ZQ2::Sprite::rtti, nullptr};
const ZQ2::RTTI DelvorClock::rtti("DelvorClock", DelvorClock::rttis);
ZQ2::ObjectInitializer DelvorClock::m_ObjectInitializer("DelvorClock", &DelvorClock::OnData);

DelvorClock::DelvorClock(ZQ2::AbstractProperty* data) : ZQ2::Sprite(data) { SetupPieces(); }

DelvorClock::~DelvorClock() { ReleaseSand(); }

ZQ2::BaseObject* DelvorClock::OnData(ZQ2::AbstractProperty* data) { return new DelvorClock(data); }

void DelvorClock::SetupPieces() {
    // The hand is taken to be the clock's first child; the frame overlay stays hidden until a
    // flash.
    m_spHand = ZQ2::DynamicCast<ZQ2::Sprite>(GetFirstChild());
    m_spFrame = ZQ2::DynamicCast<ZQ2::Sprite>(GetChild(kFrameName, false));
    if (m_spFrame)
        m_spFrame->SetVisible(false);
}

void DelvorClock::InitTimer(int seconds) {
    // The same value also seeds the flash limit; RunDayTime later lowers it to whole seconds.
    m_iTotal = seconds * 1000;
    m_iFlashLimit = seconds * 1000;
    m_iElapsed = 0;
    m_fHandRotation = 0.0f;
    if (m_spHand)
        m_spHand->SetRotation(0.0f);
    // A new day starts without a running hourglass.
    CancelHourglass();
}

bool DelvorClock::IsTimeToStartFlash() const {
    if (m_iTotal == 0)
        return false;
    // Integer seconds left, compared with the limit; a clock without a total never flashes.
    return (m_iTotal - m_iElapsed) / 1000 < m_iFlashLimit;
}

void DelvorClock::UseHourglass(int ms) {
    // Setting the flag stops RunDayTime from the next Tick on; the hourglass's own countdown waits
    // for SetSandShown(true).
    m_bHourglass = true;
    m_iHourglassLeft = ms;
    m_iHourglassTotal = ms;
    DoFlash(true);
}

void DelvorClock::CancelHourglass() {
    m_bHourglass = false;
    m_bSandShown = false;
    m_iHourglassLeft = 0;
    m_iHourglassTotal = 0;
    ReleaseSand();
}

void DelvorClock::SetState(int state) {
    if (state == m_iState)
        return;
    m_iState = state;
    // The sprite frame changes only when the state does.
    SetCurrentFrame(state);
}

void DelvorClock::Tick(int deltaMs) {
    ZQ2::Sprite::Tick(deltaMs);
    if (m_bFlashing) {
        m_iFlashRemainingMs -= deltaMs;
        if (m_iFlashRemainingMs <= 0)
            DoFlashFinished();
    }
    SceneGame* level = CurrentLevel();
    if (!level)
        return;
    const bool running = level->IsGameRunning() && !level->IsTutorialActive();
    // The day's time and the hourglass never run in the same Tick: a set hourglass flag holds the
    // day still, even before its sand is shown.
    if (running && !level->IsTimerExpired() && !m_bHourglass)
        RunDayTime(deltaMs);
    else if (running && m_bHourglass && m_bSandShown)
        RunHourglass(deltaMs);
    // Asked on every Tick for as long as the time stays used up.
    if (IsTimeUsedUp())
        level->CheckForStageDone();
}

void DelvorClock::RunDayTime(int deltaMs) {
    // A day without a time limit has no clock to run.
    if (m_iTotal == 0)
        return;
    m_iElapsed += deltaMs;
    // Half a turn over the day: with a total of 60000 ms, 30000 ms elapsed gives pi/2.
    m_fHandRotation = static_cast<float>(m_iElapsed) / static_cast<float>(m_iTotal) * kPi;
    if (m_spHand)
        m_spHand->SetRotation(m_fHandRotation);
    const int remaining = m_iTotal - m_iElapsed;
    // Waits for the last 10 s, for the previous 600 ms flash to end, and for the seconds left to
    // drop below the limit.
    if (remaining > FLASH_WINDOW_MS || m_bFlashing || !IsTimeToStartFlash())
        return;
    // One flash for each whole second left.
    m_iFlashLimit = remaining / 1000;
    DoFlash(false);
}

void DelvorClock::RunHourglass(int deltaMs) {
    // A run whose time is gone already ends at once rather than keeping
    // the clock stopped.
    if (m_iHourglassLeft > 0)
        m_iHourglassLeft -= deltaMs;
    UpdateHourglassSand();
}

void DelvorClock::UpdateHourglassSand() {
    // Creating is a no-op once the sand exists, and drawing skips unchanged rows, so this is cheap
    // on each Tick.
    if (m_iHourglassLeft > 0) {
        CreateSand();
        DrawSand();
        return;
    }
    // Clamped so that GetHourglassTimeLeft never reports a negative value.
    m_iHourglassLeft = 0;
    m_bSandShown = false;
    m_bHourglass = false;
    ReleaseSand();
    // The next hourglass may be turned now.
    if (SceneGame* level = CurrentLevel())
        level->ShowHourglass();
}

int DelvorClock::GetSandRowsDrained(int left, int total, int height) {
    if (height <= 0)
        return 0;
    // No time, or none left, means every row is drained; zero height means nothing to drain.
    if (total <= 0 || left <= 0)
        return height;
    // The rows still full are the fraction left of the height, rounded up,
    // so that the last grain shows until the time has run out and a full
    // hourglass starts with every row; 64 bits keep long runs exact.
    const int64_t kept = (static_cast<int64_t>(std::min(left, total)) * height + total - 1) / total;
    return height - static_cast<int>(kept);
}

void DelvorClock::CreateSand() {
    // Called on every hourglass Tick; only the first call builds the pieces.
    if (m_spSand)
        return;
    ZQ2::ImageFrame* sand = FirstFrame(kSandName);
    const float x = ConstantX("TIMER_SAND_X");
    const float y = ConstantX("TIMER_SAND_Y");
    // The sand sprite starts without a picture; DrawSand supplies one.
    m_spSand = new ZQ2::Sprite(x, y, nullptr);
    ZQ2::Image* grains = ZQ2::ResourceLookup::GetImage(kSparklesName, kSection, nullptr);
    m_spSandSparkles = new ZQ2::Sprite(x, y, grains);
    // The grains fall from the neck under the sand, centred on it.
    if (sand && grains && grains->GetFrame()) {
        // For sand 40 wide and grains 10 wide the grains sit 15 pixels in, just below the sand's
        // bottom.
        const int across = sand->GetWidth() - grains->GetFrame()->GetWidth();
        m_spSandSparkles->SetLocation(x + static_cast<float>(across / 2), y + static_cast<float>(sand->GetHeight()));
    }
    // Under the rim, which hides the sand's edges, and under the flash.
    ZQ2::GameNode* rim = GetChild(kFrameBackName, false);
    ZQ2::GameNode* before = rim ? rim : m_spFrame.Get();
    // The same anchor is used for both pieces; with neither rim nor frame they go under the clock
    // itself.
    for (ZQ2::Sprite* piece : {m_spSandSparkles.Get(), m_spSand.Get()}) {
        if (before)
            ZQ2::GameTree::LinkNodeBefore(before, piece);
        else
            ZQ2::GameTree::LinkNodeUnder(this, piece);
    }
    SceneGame* level = CurrentLevel();
    // Without a level animation container the grains are shown but not animated.
    if (!level || !level->GetAnimContainer())
        return;
    m_spSandModifier = new ZQ2::ModifierContainer(std::string(), false);
    ZQ2::AnimTree::LinkNodeUnder(level->GetAnimContainer(), m_spSandModifier.Get());
    const int frameMs = ZQ2::BasicProperties::GetInteger("TIME_HOURGLASS_SAND_SPARKLES_FRAMERATE");
    ZQ2::AnimTree::LinkNodeUnder(m_spSandModifier.Get(),
                                 new ZQ2::ModifierFrame(frameMs, ZQ2::ModifierFrame::LOOP_ENDLESS, ZQ2::FRAME_FORWARD),
                                 m_spSandSparkles.Get());
}

// The sand's picture: the full sand with its top drained rows cleared, its
// alpha limited by the mask moved down by the same rows. The mask's top
// edge is the sand's surface, so the surface sinks as the time runs out.
void DelvorClock::DrawSand() {
    ZQ2::ImageFrame* sand = FirstFrame(kSandName);
    ZQ2::ImageFrame* mask = FirstFrame(kSandMaskName);
    ZQ2::Renderer* renderer = ZQ2::Renderer::g_Instance;
    if (!m_spSand || !sand || !mask || !renderer)
        return;
    const int width = sand->GetWidth();
    const int height = sand->GetHeight();
    // An odd speed loses its half: this function rounds the kept rows up.
    const int drained = GetSandRowsDrained(m_iHourglassLeft, m_iHourglassTotal, height);
    // Only a sunken surface changes the picture.
    if (m_spSandImage && drained == m_iSandRowsDrawn)
        return;
    ZQ2::SmartPtr<ZQ2::Image> picture(renderer->CreateImageUnmanaged(width, height, true, 1, 1));
    ZQ2::ImageFrame* frame = picture ? picture->GetFrame() : nullptr;
    // A failed image or copy leaves the previous picture in place.
    if (!frame || !ZQ2::ImageUtils::CopyImage(*sand, 0, 0, width, height, *frame, 0, 0))
        return;
    const ZQ2::ImageUtils::Channels alpha(ZQ2::COLORCHANNEL_ALPHA);
    if (drained > 0)
        ZQ2::ImageUtils::FillRectColorChannel(*frame, 0, 0, width, drained, alpha, 0);
    const int maskWidth = std::min(mask->GetWidth(), width);
    // Clipped so that the mask, shifted down by the drained rows, stays inside the picture.
    const int maskHeight = std::min(mask->GetHeight(), height - drained);
    if (maskWidth > 0 && maskHeight > 0)
        ZQ2::ImageUtils::CopyMinColorChannel(*mask, ZQ2::COLORCHANNEL_ALPHA, 0, 0, maskWidth, maskHeight, *frame, 0,
                                             drained);
    m_spSand->SetImage(picture.Get());
    m_spSandImage = picture;
    m_iSandRowsDrawn = drained;
}

void DelvorClock::ReleaseSand() {
    if (m_spSandModifier) {
        m_spSandModifier->SetObsolete(true);
        m_spSandModifier = nullptr;
    }
    Retire(m_spSand);
    Retire(m_spSandSparkles);
    m_spSandImage = nullptr;
    // Forces the next DrawSand to build a fresh picture.
    m_iSandRowsDrawn = -1;
}

void DelvorClock::DoFlash(bool hourglass) {
    m_bFlashing = true;
    m_iFlashRemainingMs = kFlashShowMs;
    // A blue flash also marks the hourglass as in use.
    if (hourglass)
        m_bHourglass = true;
    PlaySound(hourglass ? "SOUND_HOURGLASS" : "SOUND_TIMER_TICK");
    if (!m_spFrame)
        return;
    ZQ2::Image* image =
        ZQ2::ResourceLookup::GetImage(hourglass ? "TIMER_FRAME_BLUE" : "TIMER_FRAME_RED", kSection, nullptr);
    if (image)
        m_spFrame->SetImage(image);
    m_spFrame->SetVisible(true);
}

void DelvorClock::DoFlashFinished() {
    m_bFlashing = false;
    m_iFlashRemainingMs = 0;
    if (m_spFrame)
        m_spFrame->SetVisible(false);
}

void DelvorClock::PlaySound(const char* name) const {
    Utils::PlaySound(name, kSection);
}
