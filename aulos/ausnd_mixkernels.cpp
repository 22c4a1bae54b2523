// Vector forms of the mixer's kernels and the choice among them. The source
// frames are read one by one (positions step by any 32.32 amount) or
// gathered, touching only the bytes the scalar kernel reads; the weighing and
// the sums run four or eight frames at a time with the scalar integer
// arithmetic, so the output is the same bit for bit.
#include "aulos/ausnd_mixkernels.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define AUSND_MIX_X86 1
#endif

#ifdef AUSND_MIX_X86
namespace
{
using AUSND_Mix::MixRun;

// The 16-bit multiplies hold gains of 0 to 32767 (the mixer's are 0 to 255);
// anything else goes through the scalar kernel.
bool GainsFit(const AUSND_MIXGAINS& g)
{
    return g.left >= 0 && g.left <= 32767 && g.right >= 0 && g.right <= 32767 && g.average >= 0 &&
           g.average <= 32767;
}

// Runs shorter than these lose more to a kernel's set-up than its vectors
// gain (the tracker's short loops at high pitches make many): they take the
// next narrower kernel.
const int kSse2MinRun = 8;
const int kAvx2MinRun = 32;

// ---------------------------------------------------------------- SSE2

// Interpolation weights of four positions whose low words are `lo`: each lane
// holds 32767 - w (low half) and w (high half); with the current value added
// once more, current * (32768 - w) + next * w comes out of one multiply-add
// without overflow.
inline __m128i Weights(__m128i lo)
{
    const __m128i w = _mm_srli_epi32(lo, 17);
    return _mm_or_si128(_mm_sub_epi32(_mm_set1_epi32(32767), w), _mm_slli_epi32(w, 16));
}

// Lanes of (current, next) pairs weighed into int32 values.
inline __m128i Interpolate(__m128i pairs, __m128i weights)
{
    const __m128i current = _mm_srai_epi32(_mm_slli_epi32(pairs, 16), 16);
    return _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(pairs, weights), current), 15);
}

// The reads below load the source values one by one and put them together
// in registers: written to memory one by one and loaded as one vector, they
// would stall each vector load for longer than the scalar kernel takes over
// the same frames.
template <typename U>
inline U Load(const void* at)
{
    U value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

inline __m128i Lanes(int32_t a, int32_t b, int32_t c, int32_t d)
{
    return _mm_unpacklo_epi64(_mm_unpacklo_epi32(_mm_cvtsi32_si128(a), _mm_cvtsi32_si128(b)),
                              _mm_unpacklo_epi32(_mm_cvtsi32_si128(c), _mm_cvtsi32_si128(d)));
}

// Bytes as sign-extended 16-bit values: the low eight, or the high eight.
inline __m128i WidenLow(__m128i bytes)
{
    return _mm_srai_epi16(_mm_unpacklo_epi8(bytes, bytes), 8);
}

inline __m128i WidenHigh(__m128i bytes)
{
    return _mm_srai_epi16(_mm_unpackhi_epi8(bytes, bytes), 8);
}

// Four (current, next) pairs of a mono source as 32-bit lanes, current low.
inline __m128i MonoPairs(const int8_t* data, const int64_t* at)
{
    // The two bytes at each position, two positions to a 32-bit word.
    const auto twice = [&](int k) {
        const uint32_t first = Load<uint16_t>(data + at[k]);
        const uint32_t second = Load<uint16_t>(data + at[k + 1]);
        return static_cast<int32_t>(first | second << 16);
    };
    return WidenLow(_mm_unpacklo_epi32(_mm_cvtsi32_si128(twice(0)), _mm_cvtsi32_si128(twice(2))));
}

inline __m128i MonoPairs(const int16_t* data, const int64_t* at)
{
    return Lanes(Load<int32_t>(data + at[0]), Load<int32_t>(data + at[1]), Load<int32_t>(data + at[2]),
                 Load<int32_t>(data + at[3]));
}

// Two frames of a stereo source with the frames after them (l r l' r' each)
// as 16-bit values: frames at[k] and at[k + 1].
inline __m128i StereoQuads(const int16_t* data, const int64_t* at, int k)
{
    return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(data + 2 * at[k])),
                              _mm_loadl_epi64(reinterpret_cast<const __m128i*>(data + 2 * at[k + 1])));
}

// The (current, next) pairs of four frames of a stereo source as lanes
// l0 r0 l1 r1 (in `first`) and l2 r2 l3 r3 (in `second`).
inline void StereoPairs(const int8_t* data, const int64_t* at, __m128i& first, __m128i& second)
{
    const __m128i quads = Lanes(Load<int32_t>(data + 2 * at[0]), Load<int32_t>(data + 2 * at[1]),
                                Load<int32_t>(data + 2 * at[2]), Load<int32_t>(data + 2 * at[3]));
    first = WidenLow(quads);
    second = WidenHigh(quads);
}

inline void StereoPairs(const int16_t* data, const int64_t* at, __m128i& first, __m128i& second)
{
    first = StereoQuads(data, at, 0);
    second = StereoQuads(data, at, 2);
}

// l r l' r' to l l' r r' in each frame.
inline __m128i PairUp(__m128i quads)
{
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(quads, 0xD8), 0xD8);
}

// Lanes 0 and 2 of a and of b, then lanes 1 and 3 of each.
inline __m128i Evens(__m128i a, __m128i b)
{
    return _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(a), _mm_castsi128_ps(b), _MM_SHUFFLE(2, 0, 2, 0)));
}

inline __m128i Odds(__m128i a, __m128i b)
{
    return _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(a), _mm_castsi128_ps(b), _MM_SHUFFLE(3, 1, 3, 1)));
}

// Four source frames at p, p + step, ... as int32 lanes of left and right.
template <typename T, bool kStereoSrc, bool kInterp>
inline void Read4(const T* data, int64_t p, int64_t step, __m128i weights, __m128i& l, __m128i& r)
{
    const int64_t at[4] = {p >> 32, (p + step) >> 32, (p + 2 * step) >> 32, (p + 3 * step) >> 32};
    if (!kInterp)
    {
        if (kStereoSrc)
        {
            l = Lanes(data[2 * at[0]], data[2 * at[1]], data[2 * at[2]], data[2 * at[3]]);
            r = Lanes(data[2 * at[0] + 1], data[2 * at[1] + 1], data[2 * at[2] + 1], data[2 * at[3] + 1]);
            return;
        }
        l = Lanes(data[at[0]], data[at[1]], data[at[2]], data[at[3]]);
        r = l;
        return;
    }
    if (kStereoSrc)
    {
        __m128i first;
        __m128i second;
        StereoPairs(data, at, first, second);
        const __m128i a = Interpolate(PairUp(first), _mm_shuffle_epi32(weights, _MM_SHUFFLE(1, 1, 0, 0)));
        const __m128i b = Interpolate(PairUp(second), _mm_shuffle_epi32(weights, _MM_SHUFFLE(3, 3, 2, 2)));
        l = Evens(a, b);
        r = Odds(a, b);
        return;
    }
    l = Interpolate(MonoPairs(data, at), weights);
    r = l;
}

// Shifts by the sample width's scale: 8 bits for 16-bit sources.
template <typename T>
inline __m128i Scaled(__m128i product)
{
    return sizeof(T) == 2 ? _mm_srai_epi32(product, 8) : product;
}

inline void AddTo(int32_t* out, __m128i v)
{
    __m128i* at = reinterpret_cast<__m128i*>(out);
    _mm_storeu_si128(at, _mm_add_epi32(_mm_loadu_si128(at), v));
}

template <typename T, bool kStereoSrc, bool kInterp, bool kStereoOut>
void MixRunSse2(int32_t* out, const void* src, int64_t& pos, int64_t step, int count, const AUSND_MIXGAINS& g)
{
    if (count < kSse2MinRun || !GainsFit(g))
        return MixRun<T, kStereoSrc, kInterp, kStereoOut>(out, src, pos, step, count, g);
    const T* data = static_cast<const T*>(src);
    int64_t p = pos;
    // Gains sit in the low halves of the lanes, zero above: a multiply-add
    // then gives value * gain for values that fit 16 bits, as all here do.
    const __m128i stereoGains = _mm_setr_epi32(g.left, g.right, g.left, g.right);
    const __m128i monoGains = _mm_set1_epi32(g.average);
    const uint32_t lo = static_cast<uint32_t>(p);
    const uint32_t lostep = static_cast<uint32_t>(step);
    __m128i fractions = _mm_setr_epi32(static_cast<int>(lo), static_cast<int>(lo + lostep),
                                       static_cast<int>(lo + 2 * lostep), static_cast<int>(lo + 3 * lostep));
    const __m128i fractionStep = _mm_set1_epi32(static_cast<int>(4 * lostep));
    int n = 0;
    for (; n + 4 <= count; n += 4)
    {
        __m128i l;
        __m128i r;
        Read4<T, kStereoSrc, kInterp>(data, p, step, kInterp ? Weights(fractions) : fractions, l, r);
        if (kStereoOut)
        {
            AddTo(out, Scaled<T>(_mm_madd_epi16(_mm_unpacklo_epi32(l, r), stereoGains)));
            AddTo(out + 4, Scaled<T>(_mm_madd_epi16(_mm_unpackhi_epi32(l, r), stereoGains)));
            out += 8;
        }
        else
        {
            const __m128i s = kStereoSrc ? _mm_srai_epi32(_mm_add_epi32(l, r), 1) : l;
            AddTo(out, Scaled<T>(_mm_madd_epi16(s, monoGains)));
            out += 4;
        }
        p += 4 * step;
        fractions = _mm_add_epi32(fractions, fractionStep);
    }
    MixRun<T, kStereoSrc, kInterp, kStereoOut>(out, data, p, step, count - n, g);
    pos = p;
}

// ---------------------------------------------------------------- AVX2: 16-bit sources, interpolating

#if defined(__GNUC__)
#define AUSND_TARGET_AVX2 __attribute__((target("avx2")))
#else
#define AUSND_TARGET_AVX2
#endif

// The positions of eight frames as two sets of 32-bit lanes, the index (high
// word) and the fraction (low word), advanced together with a carry.
struct Positions8
{
    __m256i hi;
    __m256i lo;
};

// Built in registers, as the SSE2 lanes are: words stored one by one and
// loaded as a vector would stall each call.
AUSND_TARGET_AVX2 inline Positions8 FirstPositions(int64_t p, int64_t step)
{
    const __m256i first = _mm256_setr_epi64x(p, p + step, p + 2 * step, p + 3 * step);
    const __m256 a = _mm256_castsi256_ps(first);
    const __m256 b = _mm256_castsi256_ps(_mm256_add_epi64(first, _mm256_set1_epi64x(4 * step)));
    // Each 128-bit half picks its own words, giving positions 0 1 4 5 | 2 3 6 7;
    // the permute puts them in order.
    const __m256i hi = _mm256_castps_si256(_mm256_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
    const __m256i lo = _mm256_castps_si256(_mm256_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
    return Positions8{_mm256_permute4x64_epi64(hi, _MM_SHUFFLE(3, 1, 2, 0)),
                      _mm256_permute4x64_epi64(lo, _MM_SHUFFLE(3, 1, 2, 0))};
}

AUSND_TARGET_AVX2 inline void Advance(Positions8& at, __m256i stepHi, __m256i stepLo)
{
    const __m256i bias = _mm256_set1_epi32(static_cast<int>(0x80000000u));
    const __m256i lo = _mm256_add_epi32(at.lo, stepLo);
    // An unsigned wrap of the low word carries one into the high word.
    const __m256i carry = _mm256_cmpgt_epi32(_mm256_xor_si256(at.lo, bias), _mm256_xor_si256(lo, bias));
    at.hi = _mm256_sub_epi32(_mm256_add_epi32(at.hi, stepHi), carry);
    at.lo = lo;
}

AUSND_TARGET_AVX2 inline __m256i Weights8(__m256i lo)
{
    const __m256i w = _mm256_srli_epi32(lo, 17);
    return _mm256_or_si256(_mm256_sub_epi32(_mm256_set1_epi32(32767), w), _mm256_slli_epi32(w, 16));
}

AUSND_TARGET_AVX2 inline __m256i Interpolate8(__m256i pairs, __m256i weights)
{
    const __m256i current = _mm256_srai_epi32(_mm256_slli_epi32(pairs, 16), 16);
    return _mm256_srai_epi32(_mm256_add_epi32(_mm256_madd_epi16(pairs, weights), current), 15);
}

AUSND_TARGET_AVX2 inline void AddTo8(int32_t* out, __m256i v)
{
    __m256i* at = reinterpret_cast<__m256i*>(out);
    _mm256_storeu_si256(at, _mm256_add_epi32(_mm256_loadu_si256(at), v));
}

// Eight interpolated frames of a mono source as int32 lanes.
AUSND_TARGET_AVX2 inline __m256i ReadMono8(const int16_t* data, const Positions8& at)
{
    // Each lane gathers the current value and the next one, the four bytes the scalar kernel reads.
    const __m256i pairs = _mm256_i32gather_epi32(reinterpret_cast<const int*>(data), at.hi, 2);
    return Interpolate8(pairs, Weights8(at.lo));
}

// Four interpolated frames of a stereo source, from the indices and weights
// of `index` and `weights`, as lanes left, right, left, right ...
AUSND_TARGET_AVX2 inline __m256i ReadStereo4(const int16_t* data, __m128i index, __m256i weights)
{
    // Each 64-bit lane gathers a frame and the next one, the bytes the scalar kernel reads.
    const __m256i frames = _mm256_i32gather_epi64(reinterpret_cast<const long long*>(data), index, 4);
    // l r l' r' to l l' r r': (current, next) pairs of each side.
    const __m256i pairs = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(frames, 0xD8), 0xD8);
    return Interpolate8(pairs, weights);
}

template <bool kStereoSrc, bool kStereoOut>
AUSND_TARGET_AVX2 void MixRunAvx2(int32_t* out, const void* src, int64_t& pos, int64_t step, int count,
                                  const AUSND_MIXGAINS& g)
{
    // Gathers index with signed 32-bit lanes; far positions take the SSE2 kernel.
    const int64_t last = pos + static_cast<int64_t>(count) * step;
    const int64_t far = int64_t{1} << 29;
    if (count < kAvx2MinRun || !GainsFit(g) || pos < 0 || last < 0 || (pos >> 32) >= far || (last >> 32) >= far)
        return MixRunSse2<int16_t, kStereoSrc, true, kStereoOut>(out, src, pos, step, count, g);
    const int16_t* data = static_cast<const int16_t*>(src);
    int64_t p = pos;
    Positions8 at = FirstPositions(p, step);
    const uint64_t advance = static_cast<uint64_t>(8 * step);
    const __m256i stepHi = _mm256_set1_epi32(static_cast<int>(advance >> 32));
    const __m256i stepLo = _mm256_set1_epi32(static_cast<int>(static_cast<uint32_t>(advance)));
    const __m256i stereoGains = _mm256_setr_epi32(g.left, g.right, g.left, g.right, g.left, g.right, g.left, g.right);
    const __m256i monoGains = _mm256_set1_epi32(g.average);
    int n = 0;
    for (; n + 8 <= count; n += 8)
    {
        if (kStereoSrc)
        {
            const __m256i weights = Weights8(at.lo);
            const __m256i first = _mm256_permutevar8x32_epi32(weights, _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3));
            const __m256i second = _mm256_permutevar8x32_epi32(weights, _mm256_setr_epi32(4, 4, 5, 5, 6, 6, 7, 7));
            const __m256i a = ReadStereo4(data, _mm256_castsi256_si128(at.hi), first);
            const __m256i b = ReadStereo4(data, _mm256_extracti128_si256(at.hi, 1), second);
            AddTo8(out, _mm256_srai_epi32(_mm256_madd_epi16(a, stereoGains), 8));
            AddTo8(out + 8, _mm256_srai_epi32(_mm256_madd_epi16(b, stereoGains), 8));
            out += 16;
        }
        else if (kStereoOut)
        {
            const __m256i s = ReadMono8(data, at);
            // s0 s0 s1 s1 | s4 s4 s5 s5 and s2 s2 s3 s3 | s6 s6 s7 s7, put back in frame order.
            const __m256i low = _mm256_srai_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi32(s, s), stereoGains), 8);
            const __m256i high = _mm256_srai_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi32(s, s), stereoGains), 8);
            AddTo8(out, _mm256_permute2x128_si256(low, high, 0x20));
            AddTo8(out + 8, _mm256_permute2x128_si256(low, high, 0x31));
            out += 16;
        }
        else
        {
            AddTo8(out, _mm256_srai_epi32(_mm256_madd_epi16(ReadMono8(data, at), monoGains), 8));
            out += 8;
        }
        p += 8 * step;
        Advance(at, stepHi, stepLo);
    }
    MixRunSse2<int16_t, kStereoSrc, true, kStereoOut>(out, data, p, step, count - n, g);
    pos = p;
}

bool CpuHasAvx2()
{
#if defined(__GNUC__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

// ---------------------------------------------------------------- the tables

template <template <typename, bool, bool, bool> class Set>
AUSND_MIXKERNEL Pick(bool sixteen, bool stereoSrc, bool interp, bool stereoOut)
{
    static const AUSND_MIXKERNEL s_table[16] = {
        Set<int8_t, false, false, false>::Run, Set<int8_t, false, false, true>::Run,
        Set<int8_t, false, true, false>::Run,  Set<int8_t, false, true, true>::Run,
        Set<int8_t, true, false, false>::Run,  Set<int8_t, true, false, true>::Run,
        Set<int8_t, true, true, false>::Run,   Set<int8_t, true, true, true>::Run,
        Set<int16_t, false, false, false>::Run, Set<int16_t, false, false, true>::Run,
        Set<int16_t, false, true, false>::Run,  Set<int16_t, false, true, true>::Run,
        Set<int16_t, true, false, false>::Run,  Set<int16_t, true, false, true>::Run,
        Set<int16_t, true, true, false>::Run,   Set<int16_t, true, true, true>::Run,
    };
    return s_table[(sixteen ? 8 : 0) | (stereoSrc ? 4 : 0) | (interp ? 2 : 0) | (stereoOut ? 1 : 0)];
}

template <typename T, bool kStereoSrc, bool kInterp, bool kStereoOut>
struct ScalarSet
{
    static constexpr AUSND_MIXKERNEL Run = MixRun<T, kStereoSrc, kInterp, kStereoOut>;
};

template <typename T, bool kStereoSrc, bool kInterp, bool kStereoOut>
struct Sse2Set
{
    static constexpr AUSND_MIXKERNEL Run = MixRunSse2<T, kStereoSrc, kInterp, kStereoOut>;
};

// Interpolating 16-bit sources into stereo, and mono sources into mono, go
// eight frames at a time; the rest keep their SSE2 kernels.
template <typename T, bool kStereoSrc, bool kInterp, bool kStereoOut>
struct Avx2Set
{
    static constexpr bool kWide = sizeof(T) == 2 && kInterp && (kStereoOut || !kStereoSrc);
    static constexpr AUSND_MIXKERNEL Run = kWide ? MixRunAvx2<kStereoSrc, kStereoOut>
                                                 : MixRunSse2<T, kStereoSrc, kInterp, kStereoOut>;
};
} // namespace

AUSND_MIXKERNELSET AUSND_Mixer_BestKernelSet()
{
    static const AUSND_MIXKERNELSET s_best = CpuHasAvx2() ? AUSND_MIXKERNELS_AVX2 : AUSND_MIXKERNELS_SSE2;
    return s_best;
}

AUSND_MIXKERNEL AUSND_Mixer_Kernel(AUSND_MIXKERNELSET set, bool sixteen, bool stereoSrc, bool interp, bool stereoOut)
{
    if (set == AUSND_MIXKERNELS_BEST || (set == AUSND_MIXKERNELS_AVX2 && AUSND_Mixer_BestKernelSet() != set))
        set = AUSND_Mixer_BestKernelSet();
    switch (set)
    {
    case AUSND_MIXKERNELS_SCALAR:
        return Pick<ScalarSet>(sixteen, stereoSrc, interp, stereoOut);
    case AUSND_MIXKERNELS_AVX2:
        return Pick<Avx2Set>(sixteen, stereoSrc, interp, stereoOut);
    default:
        return Pick<Sse2Set>(sixteen, stereoSrc, interp, stereoOut);
    }
}

#else // not x86: the scalar kernels only

namespace
{
template <typename T>
AUSND_MIXKERNEL ScalarKernel(bool stereoSrc, bool interp, bool stereoOut)
{
    using AUSND_Mix::MixRun;
    if (stereoSrc)
        return interp ? (stereoOut ? MixRun<T, true, true, true> : MixRun<T, true, true, false>)
                      : (stereoOut ? MixRun<T, true, false, true> : MixRun<T, true, false, false>);
    return interp ? (stereoOut ? MixRun<T, false, true, true> : MixRun<T, false, true, false>)
                  : (stereoOut ? MixRun<T, false, false, true> : MixRun<T, false, false, false>);
}
} // namespace

AUSND_MIXKERNELSET AUSND_Mixer_BestKernelSet()
{
    return AUSND_MIXKERNELS_SCALAR;
}

AUSND_MIXKERNEL AUSND_Mixer_Kernel(AUSND_MIXKERNELSET, bool sixteen, bool stereoSrc, bool interp, bool stereoOut)
{
    return sixteen ? ScalarKernel<int16_t>(stereoSrc, interp, stereoOut)
                   : ScalarKernel<int8_t>(stereoSrc, interp, stereoOut);
}
#endif
