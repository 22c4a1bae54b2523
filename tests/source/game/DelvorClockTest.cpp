// The day's clock: its hand over the day, the flash in the last seconds,
// a day without a time limit, and the hourglass that stops the time while
// its sand runs out.
#include "source/game/DelvorClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/graphics/Image.h"
#include "engine/graphics/ImageDataOpenGL.h"
#include "engine/sprite/Button.h"
#include "engine/sprite/GameTree.h"
#include "engine/sprite/ResourceLookup.h"
#include "tests/engine/graphics/RecordingRenderer.h"
#include "tests/engine/io/SaveFolder.h"
#include "tests/source/GameHarness.h"
#include "tests/source/UpgradeTestSupport.h"

using gametest::LevelHarness;
using gametest::Var;

namespace {

class Clock : public ::testing::Test {
protected:
    void SetUp() override {
        if (savefolder::Fresh().empty())
            GTEST_SKIP() << "the save folder was fixed before this test could redirect it";
    }
};

// Steps until the clock has counted at least ms.
void RunTo(LevelHarness& h, int ms) {
    while (h.Level()->GetClock()->GetElapsedTime() < ms)
        h.Step(1);
}

}  // namespace

TEST_F(Clock, HandTurnsHalfATurnOverTheDayAndFlashesOnlyInTheLastSeconds) {
    LevelHarness h(Var("total_seconds", 20));
    ASSERT_TRUE(h.OpenDay());
    DelvorClock* clock = h.Level()->GetClock();
    RunTo(h, 5000);
    EXPECT_NEAR(clock->GetHandRotation(), clock->GetElapsedTime() / 20000.0f * 3.14159265f, 1e-4);
    RunTo(h, 9900);
    EXPECT_FALSE(clock->IsFlashing());
    RunTo(h, 10001);
    EXPECT_TRUE(clock->IsFlashing());
    const auto* frame = clock->GetChild("CLOCK_FRAME", false);
    EXPECT_TRUE(frame->IsVisible());
    EXPECT_EQ(gametest::SoundLog::asked.back(), "delvor/SOUND_TIMER_TICK");
    h.Step(60);
    EXPECT_FALSE(frame->IsVisible() && !clock->IsFlashing());
    RunTo(h, 20000);
    EXPECT_NEAR(clock->GetHandRotation(), 3.14159265f, 1e-3);
}

TEST_F(Clock, ADayWithoutTimeLimitNeverFlashesNorEnds) {
    LevelHarness h(Var("total_seconds", 0));
    ASSERT_TRUE(h.OpenDay());
    h.Step(1000);
    DelvorClock* clock = h.Level()->GetClock();
    EXPECT_FALSE(clock->IsFlashing());
    EXPECT_FALSE(clock->IsTimeToStartFlash());
    EXPECT_EQ(clock->GetHandRotation(), 0.0f);
    EXPECT_FALSE(std::isnan(clock->GetHandRotation()));
    EXPECT_EQ(h.Level()->GetGameState(), SceneGame::STATE_RUNNING);
}

TEST_F(Clock, HourglassStopsTheDayAndSubtractTimeLengthensIt) {
    LevelHarness h(Var("total_seconds", 30));
    ASSERT_TRUE(h.OpenDay());
    DelvorClock* clock = h.Level()->GetClock();
    RunTo(h, 1000);
    const int elapsed = clock->GetElapsedTime();
    clock->UseHourglass(480);
    clock->SetSandShown(true);
    h.Step(30);
    EXPECT_EQ(clock->GetElapsedTime(), elapsed);
    EXPECT_FALSE(clock->IsHourglassInUse());
    h.Step(1);
    EXPECT_EQ(clock->GetElapsedTime(), elapsed + gametest::FRAME_MS);
    clock->SubtractTime(5000);
    EXPECT_EQ(clock->GetTotalTime(), 35000);

    // An hourglass taken back before its sand ran stops the day no longer.
    clock->UseHourglass(480);
    h.Step(5);
    EXPECT_EQ(clock->GetElapsedTime(), elapsed + gametest::FRAME_MS);
    clock->CancelHourglass();
    EXPECT_FALSE(clock->IsHourglassInUse());
    EXPECT_EQ(clock->GetHourglassTimeLeft(), 0);
    h.Step(1);
    EXPECT_EQ(clock->GetElapsedTime(), elapsed + 2 * gametest::FRAME_MS);
}

namespace {

constexpr int kSandSize = 8;
constexpr uint32_t kSandColour = 0xFFC08030u;

// A renderer whose unmanaged images are plain pixel buffers, so that the
// sand the clock draws can be read back without a GL context.
class PixelRenderer : public GraphicsTestSupport::RecordingRenderer {
public:
    PixelRenderer() : RecordingRenderer(64, 64) {}
    ZQ2::ImageData* CreateImageDataUnmanaged(int width, int height, bool alpha) override {
        auto* data = new ZQ2::ImageDataOpenGL(width, height, width, height, false);
        data->SetHasAlpha(alpha);
        return data;
    }
};

// The clock's pictures: opaque sand, a mask that lets all of it show but
// its top-left pixel (the surface's mark), two frames of grains and the
// blue flash.
struct SandPictures {
    static inline std::map<std::string, ZQ2::SmartPtr<ZQ2::Image>> images;
    static ZQ2::Image* Get(const std::string& name, const std::string& section, const std::string*) {
        if (section != "delvor")
            return nullptr;
        auto found = images.find(name);
        return found == images.end() ? nullptr : found->second.Get();
    }
    static void Make(const std::string& name, int width, int frames, uint32_t pixel, bool markCorner = false) {
        auto* data = new ZQ2::ImageDataOpenGL(width * frames, width, width * frames, width, true);
        data->Lock(false);
        for (int y = 0; y < width; ++y)
            for (int x = 0; x < width * frames; ++x)
                *data->GetPixelData<uint32_t>(x, y) = pixel;
        if (markCorner)
            *data->GetPixelData<uint32_t>(0, 0) = 0u;
        data->Unlock();
        images[name] = new ZQ2::Image(data, frames, frames);
    }
};

// Opaque pixels of the picture the sprite shows.
int OpaquePixels(const ZQ2::Sprite* sprite) {
    ZQ2::ImageFrame* frame = sprite && sprite->GetImage() ? sprite->GetImage()->GetFrame() : nullptr;
    if (!frame || !frame->GetImageData()->Lock(true))
        return -1;
    int count = 0;
    for (int y = 0; y < frame->GetHeight(); ++y)
        for (int x = 0; x < frame->GetWidth(); ++x)
            count += (*frame->GetPixelData<uint32_t>(x, y) >> 24) == 0xFF ? 1 : 0;
    frame->GetImageData()->Unlock();
    return count;
}

std::string Int(const char* key, int value) {
    return "<Integer id=\"" + std::string(key) + "\" value=\"" + std::to_string(value) + "\"/>";
}

class Sand : public Clock {
protected:
    void SetUp() override {
        Clock::SetUp();
        if (IsSkipped())
            return;
        ZQ2::Renderer::RemoveInstance();
        m_pRenderer = new PixelRenderer;
        m_pRenderer->AddRef();
        ZQ2::Renderer::g_Instance = m_pRenderer;
        SandPictures::Make("TIMER_SAND", kSandSize, 1, kSandColour);
        SandPictures::Make("TIMER_SAND_MASK", kSandSize, 1, 0xFFFFFFFFu, true);
        SandPictures::Make("TIMER_SAND_SPARKLES", 4, 2, kSandColour);
        SandPictures::Make("TIMER_FRAME_BLUE", 60, 1, 0xFF3060C0u);
        ZQ2::ResourceLookup::SetImageSource(&SandPictures::Get);
        const std::string table =
            "<Sprite name=\"TABLE_VURU\" x=\"600\" y=\"100\" width=\"100\" height=\"40\"><Vector id=\"children\">"
            "  <Button name=\"BUTTON_HOURGLASS\" x=\"10\" y=\"10\" width=\"20\" height=\"20\"/></Vector></Sprite>";
        m_pHarness = std::make_unique<LevelHarness>(Var("total_seconds", 60), "LEVEL1_1", 1234, true, table,
                                                    Int("TIME_HOURGLASS_SAND_SPARKLES_FRAMERATE", 50) + Int("TIME_HOURGLASS_ACTIVATE", 160) +
                                                        Int("TIMER_SAND_X", 30) + Int("TIMER_SAND_Y", 10));
        ASSERT_TRUE(m_pHarness->OpenDay());
        RunTo(*m_pHarness, 1000);
    }
    void TearDown() override {
        m_pHarness.reset();
        ZQ2::ResourceLookup::SetImageSource(nullptr);
        SandPictures::images.clear();
        if (ZQ2::Renderer::g_Instance == m_pRenderer)
            ZQ2::Renderer::RemoveInstance();
    }
    SceneGame* Level() const { return m_pHarness->Level(); }
    DelvorClock* Clock() const { return Level()->GetClock(); }

    std::unique_ptr<LevelHarness> m_pHarness;
    PixelRenderer* m_pRenderer = nullptr;  // held by the renderer instance
};

}  // namespace

TEST_F(Sand, DrainsWhileTheDayStandsAndGoesWithTheRunThenTheButtonComesBack) {
    DelvorClock* clock = Clock();
    upgradetest::Own(DelvorUpgrade::TYPE_HOURGLASS, 1600);
    upgradetest::Own(DelvorUpgrade::TYPE_HOURGLASS, 1600);
    const int elapsed = clock->GetElapsedTime();
    Level()->UseHourglass();
    ASSERT_TRUE(clock->IsHourglassInUse());
    // The run starts with the blue flash and its sound.
    const auto* frame = static_cast<ZQ2::Sprite*>(clock->GetChild("CLOCK_FRAME", false));
    EXPECT_TRUE(clock->IsFlashing());
    EXPECT_TRUE(frame->IsVisible());
    EXPECT_EQ(frame->GetImage(), SandPictures::images["TIMER_FRAME_BLUE"].Get());
    EXPECT_EQ(gametest::SoundLog::asked.back(), "delvor/SOUND_HOURGLASS");

    // The sand starts once the turned hourglass has flown to the clock.
    for (int frame = 0; frame < 200 && !clock->GetSandSprite(); ++frame)
        m_pHarness->Step(1);
    // Held here, so that they can be looked at once the clock lets them go.
    const ZQ2::SmartPtr<ZQ2::Sprite> sand(clock->GetSandSprite());
    const ZQ2::SmartPtr<ZQ2::Sprite> grains(clock->GetSandSparkles());
    ASSERT_TRUE(sand);
    ASSERT_TRUE(grains);
    // Under the rim; the grains fall from the sand's bottom edge.
    ZQ2::GameNode* rim = clock->GetChild("CLOCK_FRAME_BACK", false);
    EXPECT_EQ(ZQ2::GameTree::GetSiblingBefore(rim), sand.Get());
    EXPECT_EQ(ZQ2::GameTree::GetSiblingBefore(sand.Get()), grains.Get());
    EXPECT_EQ(grains->GetX(), 30.0f + (kSandSize - 4) / 2);
    EXPECT_EQ(grains->GetY(), 10.0f + kSandSize);
    // Full sand but the mask's mark.
    const int full = kSandSize * kSandSize - 1;
    EXPECT_EQ(OpaquePixels(sand.Get()), full);

    // The sand sinks row by row, the mask's mark with its surface, and the
    // grains play while the day stands.
    int last = full;
    int lowest = full;
    const int startFrame = grains->GetCurrentFrame();
    bool grainsMoved = false;
    while (clock->GetSandSprite()) {
        const int now = OpaquePixels(sand.Get());
        EXPECT_LE(now, last);
        EXPECT_EQ(now % kSandSize, kSandSize - 1) << "whole rows drain and the mark sinks with them";
        last = now;
        lowest = std::min(lowest, now);
        grainsMoved = grainsMoved || grains->GetCurrentFrame() != startFrame;
        EXPECT_EQ(clock->GetElapsedTime(), elapsed);
        EXPECT_FALSE(Level()->GetHourglassButton()->IsEnabled());
        m_pHarness->Step(1);
    }
    EXPECT_EQ(lowest, kSandSize - 1) << "the last row shows until the time has run out";
    EXPECT_TRUE(grainsMoved);

    // The run is over: the sand is gone, the button is back for the second
    // hourglass and the day's time runs again.
    EXPECT_FALSE(clock->IsHourglassInUse());
    EXPECT_EQ(clock->GetHourglassTimeLeft(), 0);
    EXPECT_EQ(clock->GetSandSprite(), nullptr);
    EXPECT_EQ(sand->GetParent(), nullptr) << "taken off the clock";
    EXPECT_EQ(grains->GetParent(), nullptr);
    EXPECT_TRUE(Level()->GetHourglassButton()->IsEnabled());
    m_pHarness->Step(1);
    EXPECT_EQ(clock->GetElapsedTime(), elapsed + gametest::FRAME_MS);
}

TEST_F(Sand, ANewDayOrARunWithoutTimeLeavesNoSandAndAStoppedClock) {
    DelvorClock* clock = Clock();
    clock->UseHourglass(5000);
    clock->SetSandShown(true);
    m_pHarness->Step(3);
    const ZQ2::SmartPtr<ZQ2::Sprite> sand(clock->GetSandSprite());
    ASSERT_TRUE(sand);
    clock->InitTimer(20);
    EXPECT_EQ(clock->GetSandSprite(), nullptr);
    EXPECT_EQ(clock->GetSandSparkles(), nullptr);
    m_pHarness->Step(1);
    EXPECT_EQ(sand->GetParent(), nullptr);
    EXPECT_FALSE(clock->IsHourglassInUse());
    EXPECT_EQ(clock->GetElapsedTime(), gametest::FRAME_MS);

    // An hourglass of no time ends at the next frame rather than keeping
    // the clock stopped.
    clock->UseHourglass(0);
    clock->SetSandShown(true);
    m_pHarness->Step(1);
    EXPECT_FALSE(clock->IsHourglassInUse());
    m_pHarness->Step(1);
    EXPECT_EQ(clock->GetElapsedTime(), 2 * gametest::FRAME_MS);
}

TEST(SandRows, FollowTheTimeLeftRoundedSoThatTheLastRowStaysToTheEnd) {
    struct Case {
        int left, total, height, drained;
    };
    const Case cases[] = {
        {1000, 1000, 12, 0}, {999, 1000, 12, 0},  {917, 1000, 12, 0},  {916, 1000, 12, 1},
        {500, 1000, 12, 6},  {1, 1000, 12, 11},   {0, 1000, 12, 12},   {-16, 1000, 12, 12},
        {2000, 1000, 12, 0}, {500, 0, 12, 12},    {500, 1000, 0, 0},   {2000000000, 2000000000, 12, 0},
        {1000000000, 2000000000, 12, 6},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DelvorClock::GetSandRowsDrained(c.left, c.total, c.height), c.drained)
            << c.left << " of " << c.total << " over " << c.height;
}
