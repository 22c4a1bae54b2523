#include "aulos/ausnd_mixkernels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// A source with room around it, as the mixer's sample memory has: full-scale
// extremes first (where the 16-bit multiplies would overflow if done wrong),
// then noise.
std::vector<uint8_t> Source(size_t bytes)
{
    std::vector<uint8_t> data(bytes + 128);
    const uint8_t extremes[] = {0x00, 0x80, 0xFF, 0x7F, 0x00, 0x80, 0x01, 0x80, 0xFF, 0x7F, 0xFF, 0x7F};
    uint32_t noise = 77;
    for (size_t i = 0; i < data.size(); ++i)
    {
        noise = noise * 1664525u + 1013904223u;
        data[i] = i >= 64 && i - 64 < sizeof extremes ? extremes[i - 64] : static_cast<uint8_t>(noise >> 24);
    }
    return data;
}

struct Voice
{
    const char* name;
    int64_t pos;  // 32.32 frames
    int64_t step; // 32.32 frames per output frame, negative backwards
    int count;
    AUSND_MIXGAINS gains;
};

const Voice kRuns[] = {
    {"one to one", 0, int64_t{1} << 32, 37, {200, 120, 160}},
    {"one to one off a fraction", (int64_t{3} << 32) | 0x9000'0000, int64_t{1} << 32, 40, {255, 255, 255}},
    {"slower than the output", 12345, 0x7FFF'1234, 61, {91, 180, 135}},
    {"faster than the output", 0x1'8000'0000, 0x2'3456'789A, 45, {255, 0, 127}},
    {"backwards", int64_t{90} << 32, -0x0'C123'4567, 70, {64, 200, 132}},
    {"barely moving", int64_t{5} << 32, 3, 33, {128, 128, 128}},
    {"a fraction near one", 0xFFFF'FFFF, 0xFFFF'FFFF, 41, {255, 255, 255}},
    {"shorter than a vector", 0x7000'0000, 0x1'1000'0000, 3, {100, 50, 75}},
    {"silent gains", 0, 0x8000'0000, 19, {0, 0, 0}},
    {"gains past sixteen bits", int64_t{2} << 32, 0x9000'0000, 27, {40000, -5, 33000}},
    {"nothing", int64_t{4} << 32, int64_t{1} << 32, 0, {200, 200, 200}},
};

struct Shape
{
    bool sixteen;
    bool stereoSrc;
    bool interp;
    bool stereoOut;

    std::string Name() const
    {
        return std::string(sixteen ? "16-bit " : "8-bit ") + (stereoSrc ? "stereo" : "mono") +
               (interp ? " interpolated" : " plain") + (stereoOut ? " into stereo" : " into mono");
    }
};

std::vector<Shape> AllShapes()
{
    std::vector<Shape> shapes;
    for (int i = 0; i < 16; ++i)
        shapes.push_back(Shape{(i & 8) != 0, (i & 4) != 0, (i & 2) != 0, (i & 1) != 0});
    return shapes;
}

// Runs the kernel of `set` over an output that already holds a sum, and
// returns the output and the position reached.
std::pair<std::vector<int32_t>, int64_t> Mix(AUSND_MIXKERNELSET set, const Shape& shape, const Voice& run,
                                            const std::vector<uint8_t>& source)
{
    const int channels = shape.stereoOut ? 2 : 1;
    std::vector<int32_t> out(static_cast<size_t>(run.count * channels + 8));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<int32_t>(i * 7919) - 40000;
    int64_t pos = run.pos;
    AUSND_Mixer_Kernel(set, shape.sixteen, shape.stereoSrc, shape.interp, shape.stereoOut)(
        out.data(), source.data() + 64, pos, run.step, run.count, run.gains);
    return {out, pos};
}
} // namespace

// Every vector kernel against the scalar one on the same voices: the same
// sums, the same end position, and nothing written past the run.
TEST(AulosMixKernels, VectorKernelsMatchTheScalarOnesBitForBit)
{
    const std::vector<uint8_t> source = Source(4 * 200);
    std::vector<AUSND_MIXKERNELSET> sets = {AUSND_MIXKERNELS_SSE2, AUSND_MIXKERNELS_BEST};
    if (AUSND_Mixer_BestKernelSet() == AUSND_MIXKERNELS_SCALAR)
        GTEST_SKIP() << "no vector kernels on this processor";
    for (AUSND_MIXKERNELSET set : sets)
        for (const Shape& shape : AllShapes())
            for (const Voice& run : kRuns)
            {
                SCOPED_TRACE(std::string(run.name) + ", " + shape.Name() + ", set " + std::to_string(set));
                const auto want = Mix(AUSND_MIXKERNELS_SCALAR, shape, run, source);
                const auto got = Mix(set, shape, run, source);
                EXPECT_EQ(got.second, want.second);
                EXPECT_EQ(got.first, want.first);
            }
}

// A whole second of a voice at the benchmark's awkward rate, long enough for
// the fractions' carries to wrap many times over.
TEST(AulosMixKernels, LongRunsStayInStepWithTheScalarKernel)
{
    const std::vector<uint8_t> source = Source(4 * 30000);
    const Voice run{"long", 0x0'1234'5678, (int64_t{22187} << 32) / 44100, 44100, {173, 88, 130}};
    for (bool stereoSrc : {false, true})
    {
        const Shape shape{true, stereoSrc, true, true};
        SCOPED_TRACE(shape.Name());
        const auto want = Mix(AUSND_MIXKERNELS_SCALAR, shape, run, source);
        const auto got = Mix(AUSND_MIXKERNELS_BEST, shape, run, source);
        EXPECT_EQ(got.second, want.second);
        EXPECT_EQ(got.first, want.first);
    }
}

TEST(AulosMixKernels, AskingForAMissingSetGivesOneThatRuns)
{
    const AUSND_MIXKERNELSET best = AUSND_Mixer_BestKernelSet();
    EXPECT_EQ(AUSND_Mixer_Kernel(AUSND_MIXKERNELS_BEST, true, false, true, true),
              AUSND_Mixer_Kernel(best, true, false, true, true));
    if (best != AUSND_MIXKERNELS_AVX2)
    {
        EXPECT_EQ(AUSND_Mixer_Kernel(AUSND_MIXKERNELS_AVX2, true, false, true, true),
                  AUSND_Mixer_Kernel(best, true, false, true, true));
    }
}
