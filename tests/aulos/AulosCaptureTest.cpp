// The capture output's memory bound: a long run keeps only the newest
// frames, in order, however many blocks it mixes.
#include "tests/aulos/AulosTestSupport.h"

#include <algorithm>
#include <vector>

namespace
{
class AulosCapture : public CaptureDevice
{
protected:
    void TearDown() override
    {
        AUSND_Capture_SetLimit(AUSND_CAPTURE_DEFAULT_LIMIT);
        CaptureDevice::TearDown();
    }

    // A looped ramp 0..999: the frame mixed n-th carries FullGain(n % 1000) on the left.
    static void PlayRamp()
    {
        std::vector<int16_t> ramp(1000);
        for (size_t i = 0; i < ramp.size(); ++i)
            ramp[i] = static_cast<int16_t>(i);
        AUSND_SAMPLE* sample = Mono16(ramp, AUSND_LOOP_NORMAL);
        ASSERT_NE(sample, nullptr);
        EXPECT_TRUE(AUSND_Sample_SetLoopPoints(sample, 0, 1000));
        EXPECT_GE(AUSND_PlaySound(AUSND_CHANNEL_FREE, sample), 0);
    }
};
} // namespace

TEST_F(AulosCapture, KeepsOnlyTheNewestFramesInOrder)
{
    const unsigned int limit = 3000; // not a whole number of 1024-frame blocks
    AUSND_Capture_SetLimit(limit);
    EXPECT_EQ(AUSND_Capture_GetLimit(), limit);
    PlayRamp();
    // Read below the limit, above it, and past twice it, where mixing itself
    // drops the oldest blocks.
    int mixed = 0;
    for (int total : {1, 2, 5, 9, 14})
    {
        SCOPED_TRACE(total);
        MixBlocks(total - mixed);
        mixed = total;
        const unsigned int expected = std::min<unsigned int>(limit, static_cast<unsigned int>(mixed) * 1024);
        unsigned int frames = 0;
        const int16_t* data = AUSND_Capture_GetData(&frames);
        ASSERT_EQ(frames, expected);
        const int first = mixed * 1024 - static_cast<int>(frames);
        for (unsigned int i = 0; i < frames; ++i)
            ASSERT_EQ(data[2 * i], FullGain((first + static_cast<int>(i)) % 1000)) << i;
    }
}

TEST_F(AulosCapture, ALowerLimitDropsTheOldestAtOnceAndNoLimitKeepsAll)
{
    AUSND_Capture_SetLimit(0);
    PlayRamp();
    MixBlocks(6);
    unsigned int frames = 0;
    AUSND_Capture_GetData(&frames);
    EXPECT_EQ(frames, 6u * 1024);
    AUSND_Capture_SetLimit(100);
    const int16_t* data = AUSND_Capture_GetData(&frames);
    ASSERT_EQ(frames, 100u);
    EXPECT_EQ(data[0], FullGain((6 * 1024 - 100) % 1000));
}

// The game's tests run whole campaigns on this output: by default it holds
// no more than a minute however long the run.
TEST_F(AulosCapture, ByDefaultALongRunHoldsAMinute)
{
    EXPECT_EQ(AUSND_Capture_GetLimit(), AUSND_CAPTURE_DEFAULT_LIMIT);
    PlayRamp();
    const unsigned int blocks = 3 * AUSND_CAPTURE_DEFAULT_LIMIT / 1024;
    MixBlocks(static_cast<int>(blocks));
    unsigned int frames = 0;
    const int16_t* data = AUSND_Capture_GetData(&frames);
    ASSERT_EQ(frames, AUSND_CAPTURE_DEFAULT_LIMIT);
    EXPECT_EQ(data[2 * (frames - 1)], FullGain((blocks * 1024 - 1) % 1000));
}
