// The software mixer's inner loops: one run of a channel's source weighed by
// its gains and added into the 32-bit mix buffer. The scalar forms below are
// the definition; the vector forms (ausnd_mixkernels.cpp), chosen for the
// processor at run time, give the same sums bit for bit.
#pragma once

#include <cstdint>

// The gains of one channel as the kernels use them (8-bit scale).
struct AUSND_MIXGAINS
{
    int32_t left;
    int32_t right;
    int32_t average;
};

// Adds `count` output frames, read from `data` at the 32.32 position `pos`
// moving by `step` per frame, into `out`; leaves `pos` past the last one.
typedef void (*AUSND_MIXKERNEL)(int32_t* out, const void* data, int64_t& pos, int64_t step, int count,
                                const AUSND_MIXGAINS& g);

enum AUSND_MIXKERNELSET
{
    AUSND_MIXKERNELS_SCALAR,
    AUSND_MIXKERNELS_SSE2,
    AUSND_MIXKERNELS_AVX2,
    AUSND_MIXKERNELS_BEST // the widest set the processor runs
};

// The widest kernel set this processor runs.
AUSND_MIXKERNELSET AUSND_Mixer_BestKernelSet();
// The kernel of `set` (a set the processor lacks falls back to the best it has)
// for an 8- or 16-bit, mono or stereo source, plain or interpolating, into
// mono or stereo output.
AUSND_MIXKERNEL AUSND_Mixer_Kernel(AUSND_MIXKERNELSET set, bool sixteen, bool stereoSrc, bool interp, bool stereoOut);

namespace AUSND_Mix
{
// A 16-bit source value times an 8-bit gain is scaled back by 8 bits; an 8-bit
// value times the gain already lands on the same scale.
template <typename T>
inline int32_t Scale(int32_t value, int32_t gain)
{
    if (sizeof(T) == 2)
        return (value * gain) >> 8;
    return value * gain;
}

// The source value(s) at a 32.32 position; the interpolating form weighs the
// next frame by the top 15 bits of the fraction.
template <typename T, bool kStereoSrc, bool kInterp>
inline void ReadFrame(const T* data, int64_t pos, int32_t& left, int32_t& right)
{
    const int64_t i = pos >> 32;
    if (kStereoSrc)
    {
        const T* frame = data + 2 * i;
        left = frame[0];
        right = frame[1];
        if (kInterp)
        {
            const int32_t w = static_cast<int32_t>(static_cast<uint32_t>(pos) >> 17);
            left = (left * (32768 - w) + frame[2] * w) >> 15;
            right = (right * (32768 - w) + frame[3] * w) >> 15;
        }
        return;
    }
    int32_t s = data[i];
    if (kInterp)
    {
        const int32_t w = static_cast<int32_t>(static_cast<uint32_t>(pos) >> 17);
        s = (s * (32768 - w) + data[i + 1] * w) >> 15;
    }
    left = s;
    right = s;
}

// Adds one weighed source frame to the output and moves past it.
template <typename T, bool kStereoSrc, bool kStereoOut>
inline void Accumulate(int32_t*& out, int32_t l, int32_t r, const AUSND_MIXGAINS& g)
{
    if (kStereoOut)
    {
        out[0] += Scale<T>(l, g.left);
        out[1] += Scale<T>(r, g.right);
        out += 2;
        return;
    }
    const int32_t s = kStereoSrc ? (l + r) >> 1 : l;
    out[0] += Scale<T>(s, g.average);
    out += 1;
}

template <typename T, bool kStereoSrc, bool kInterp, bool kStereoOut>
void MixRun(int32_t* out, const void* src, int64_t& pos, int64_t step, int count, const AUSND_MIXGAINS& g)
{
    const T* data = static_cast<const T*>(src);
    int64_t p = pos;
    for (int n = 0; n < count; ++n)
    {
        int32_t l;
        int32_t r;
        ReadFrame<T, kStereoSrc, kInterp>(data, p, l, r);
        Accumulate<T, kStereoSrc, kStereoOut>(out, l, r, g);
        p += step;
    }
    pos = p;
}
} // namespace AUSND_Mix
