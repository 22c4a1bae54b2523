// The software mixer: channels are summed into a 32-bit mix buffer block by
// block through the chain of processing units, and the last unit clips the sum
// into the primary mix buffer sample that the output plays.
#include "aulos/ausnd_device.h"
#include "aulos/ausnd_mixkernels.h"
#include "aulos/system_string.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Every function reads the device through this call at the moment it runs, so each one sees
// whichever device is current then, not the one that was current when a channel or unit was set
// up.
AUSND_Device* Dev()
{
    return AUSND_CurrentDevice;
}

} // namespace

// Entry i is floor(16 * sqrt(i)): equal-power panning on the mixer's 8-bit gains.
const int AUSND_Software_PanTable[256] = {
    0, 16, 22, 27, 32, 35, 39, 42, 45, 48, 50, 53, 55, 57, 59, 61,
    64, 65, 67, 69, 71, 73, 75, 76, 78, 80, 81, 83, 84, 86, 87, 89,
    90, 91, 93, 94, 96, 97, 98, 99, 101, 102, 103, 104, 106, 107, 108, 109,
    110, 112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125, 126,
    128, 128, 129, 130, 131, 132, 133, 134, 135, 136, 137, 138, 139, 140, 141, 142,
    143, 144, 144, 145, 146, 147, 148, 149, 150, 150, 151, 152, 153, 154, 155, 155,
    156, 157, 158, 159, 160, 160, 161, 162, 163, 163, 164, 165, 166, 167, 167, 168,
    169, 170, 170, 171, 172, 173, 173, 174, 175, 176, 176, 177, 178, 178, 179, 180,
    181, 181, 182, 183, 183, 184, 185, 185, 186, 187, 187, 188, 189, 189, 190, 191,
    192, 192, 193, 193, 194, 195, 195, 196, 197, 197, 198, 199, 199, 200, 201, 201,
    202, 203, 203, 204, 204, 205, 206, 206, 207, 208, 208, 209, 209, 210, 211, 211,
    212, 212, 213, 214, 214, 215, 215, 216, 217, 217, 218, 218, 219, 219, 220, 221,
    221, 222, 222, 223, 224, 224, 225, 225, 226, 226, 227, 227, 228, 229, 229, 230,
    230, 231, 231, 232, 232, 233, 234, 234, 235, 235, 236, 236, 237, 237, 238, 238,
    239, 240, 240, 241, 241, 242, 242, 243, 243, 244, 244, 245, 245, 246, 246, 247,
    247, 248, 248, 249, 249, 250, 250, 251, 251, 252, 252, 253, 253, 254, 254, 255,
};

namespace
{
// ---------------------------------------------------------------- mixing kernels

using AUSND_Mix::Accumulate;
using AUSND_Mix::ReadFrame;
using AUSND_Mix::Scale;
// GainsOf fills these in the order left, right, average; stereo-output mixers test left and right,
// mono-output mixers test only average.
typedef AUSND_MIXGAINS Gains;

// Reads count frames from pos, stepping by step, and keeps the largest absolute scaled value on
// each side; the peaks come in by reference, so the several runs WalkChannel hands over across
// loop edges add up to one maximum. It advances pos but writes no output.
template <typename T, bool kStereoSrc, bool kInterp>
void PeakRun(const void* src, int64_t& pos, int64_t step, int count, const Gains& g, int32_t& peakl, int32_t& peakr)
{
    const T* data = static_cast<const T*>(src);
    for (int n = 0; n < count; ++n)
    {
        int32_t l;
        int32_t r;
        ReadFrame<T, kStereoSrc, kInterp>(data, pos, l, r);
        const int32_t vl = std::abs(Scale<T>(l, g.left));
        const int32_t vr = std::abs(Scale<T>(r, g.right));
        peakl = vl > peakl ? vl : peakl;
        peakr = vr > peakr ? vr : peakr;
        pos += step;
    }
}

// The mixing of a channel that carries the resonant low-pass: each source
// value goes through the filter before it is weighed.
typedef void (*FilterKernel)(int32_t* out, const void* data, int64_t& pos, int64_t step, int count, const Gains& g,
                             AUSND_CHANNEL* ch);

// A two-pole recursive step: y = c0·x + c1·y[n-1] + c2·y[n-2], with history[0] the newest output.
// The clamp comes before the store, so the history never holds a value beyond the limit and a
// ringing filter cannot feed on itself without bound.
inline int32_t FilterStep(float x, const float* coef, float* history, float limit)
{
    float y = coef[0] * x + coef[1] * history[0] + coef[2] * history[1];
    // Resonance can ring far above the source; the limit keeps it from running away.
    y = y > limit ? limit : (y < -limit ? -limit : y);
    history[1] = history[0];
    history[0] = y;
    return static_cast<int32_t>(y);
}

// Filtered version of the plain kernels: each source value passes through FilterStep and then
// Accumulate. A stereo source keeps two histories, filterhistory[0..1] for the left side and
// [2..3] for the right; a mono source uses only the first pair. The position is walked in a local
// copy and stored back once at the end.
template <typename T, bool kStereoSrc, bool kInterp, bool kStereoOut>
void MixRunFiltered(int32_t* out, const void* src, int64_t& pos, int64_t step, int count, const Gains& g,
                    AUSND_CHANNEL* ch)
{
    const T* data = static_cast<const T*>(src);
    // The clamp is 65535 for two-byte sample types and 255 for one-byte types.
    const float limit = sizeof(T) == 2 ? 65535.0f : 255.0f;
    int64_t p = pos;
    for (int n = 0; n < count; ++n)
    {
        int32_t l;
        int32_t r;
        ReadFrame<T, kStereoSrc, kInterp>(data, p, l, r);
        l = FilterStep(static_cast<float>(l), ch->filtercoef, ch->filterhistory, limit);
        // For a mono source the right side simply repeats the filtered left value, so Accumulate
        // receives the same value on both sides.
        r = kStereoSrc ? FilterStep(static_cast<float>(r), ch->filtercoef, ch->filterhistory + 2, limit) : l;
        Accumulate<T, kStereoSrc, kStereoOut>(out, l, r, g);
        p += step;
    }
    pos = p;
}

// Interpolation and output width are template arguments because MixRing knows them at compile
// time; sample width and source layout come from the sample's mode at run time.
template <bool kInterp, bool kStereoOut>
FilterKernel ChooseFilterKernel(bool sixteen, bool stereo)
{
    if (sixteen)
        return stereo ? MixRunFiltered<int16_t, true, kInterp, kStereoOut>
                      : MixRunFiltered<int16_t, false, kInterp, kStereoOut>;
    return stereo ? MixRunFiltered<int8_t, true, kInterp, kStereoOut> : MixRunFiltered<int8_t, false, kInterp, kStereoOut>;
}

typedef void (*PeakKernel)(const void* data, int64_t& pos, int64_t step, int count, const Gains& g, int32_t& peakl,
                           int32_t& peakr);

// Chooses one of eight instantiations from three run-time flags, so that PeakLevels reads samples
// the same way the active mixer does.
PeakKernel ChoosePeakKernel(bool sixteen, bool stereo, bool interp)
{
    if (interp)
    {
        if (sixteen)
            return stereo ? PeakRun<int16_t, true, true> : PeakRun<int16_t, false, true>;
        return stereo ? PeakRun<int8_t, true, true> : PeakRun<int8_t, false, true>;
    }
    if (sixteen)
        return stereo ? PeakRun<int16_t, true, false> : PeakRun<int16_t, false, false>;
    return stereo ? PeakRun<int8_t, true, false> : PeakRun<int8_t, false, false>;
}

// A multichannel sample stores each channel in its own mono area, so its sub-channels read mono
// data even when the stereo flag is set.
bool SourceIsStereo(const AUSND_CHANNEL* ch)
{
    // A multichannel sub-channel reads its own mono area.
    return (ch->sample->mode & AUSND_STEREO) && !(ch->sample->mode & AUSND_MULTICHANNEL);
}

// ---------------------------------------------------------------- walking a channel

struct Cursor
{
    // Fixed point with the whole frame index in the high 32 bits and the fraction in the low 32;
    // 1.5 frames is 0x1'8000'0000.
    int64_t pos;   // 32.32
    // Always a magnitude; the sign of travel lives in direction, and WalkChannel negates the step
    // for backward runs.
    int64_t speed; // 32.32, magnitude
    // The value 2 means backward and any other value means forward; the channel code only ever
    // stores 1 or 2.
    int32_t direction;
};

// Joins the split channel fields into 64-bit values: mixpos and speedhi supply the high halves,
// mixposlo and speedlo the low halves.
Cursor CursorOf(const AUSND_CHANNEL* ch)
{
    Cursor c;
    c.pos = static_cast<int64_t>((static_cast<uint64_t>(ch->mixpos) << 32) | ch->mixposlo);
    c.speed = static_cast<int64_t>((static_cast<uint64_t>(ch->speedhi) << 32) | ch->speedlo);
    c.direction = ch->direction;
    return c;
}

// Writes back position and direction only; walking a channel never changes its speed.
void StoreCursor(AUSND_CHANNEL* ch, const Cursor& c)
{
    ch->mixpos = static_cast<uint32_t>(static_cast<uint64_t>(c.pos) >> 32);
    ch->mixposlo = static_cast<uint32_t>(c.pos);
    ch->direction = c.direction;
}

// Walks a channel's sample for `length` output frames, handing the runs
// between loop boundaries to `run(pos, step, count)`; returns true when a
// one-shot sample ended.
template <typename Run>
bool WalkChannel(const AUSND_CHANNEL* ch, Cursor& c, int length, Run run)
{
    const AUSND_SAMPLE* sample = ch->sample;
    // Sample length and loop bounds are shifted into the same 32.32 units as the cursor so they
    // can be compared directly.
    const int64_t samplelen = static_cast<int64_t>(sample->length) << 32;
    // A loop with zero length counts as no loop at all; when both loop flags are set, the
    // bidirectional loop wins.
    const bool bidi = (ch->mode & AUSND_LOOP_BIDI) && sample->looplen > 0;
    const bool normal = !bidi && (ch->mode & AUSND_LOOP_NORMAL) && sample->looplen > 0;
    const bool looping = bidi || normal;
    const int64_t loopstart = static_cast<int64_t>(sample->loopstart) << 32;
    const int64_t looplen = static_cast<int64_t>(sample->looplen) << 32;
    const int64_t loopend = loopstart + looplen;

    // A position outside [0, length) restarts from frame 0 instead of reading outside the sample.
    if (c.pos >= samplelen || c.pos < 0)
        c.pos = 0;

    // done counts output frames already handed to run; it is passed as the offset, so each run
    // writes at out + done frames.
    int done = 0;
    while (done < length)
    {
        const int left = length - done;
        const bool forward = c.direction != 2;
        // At most 256/2^32 of a frame per output frame, so the channel barely moves. The rest of
        // the block goes out as one run without edge checks, and the division below never divides
        // by a zero speed.
        if (c.speed <= 256)
        {
            run(c.pos, forward ? c.speed : -c.speed, left, done);
            return false;
        }
        // Loop-off samples play to their ends; looping ones to the loop's edge,
        // or to the end when the position already lies past the loop.
        int64_t distance;
        int64_t edge;
        if (forward)
        {
            // Moving forward, the edge is the loop end while the position is inside or before the
            // loop; otherwise it is the sample end.
            edge = (looping && c.pos < loopend) ? loopend : samplelen;
            distance = edge - c.pos;
        }
        else
        {
            // Moving backward, the edge is the loop start when looping, otherwise frame 0; a
            // position already below loopstart gives a distance of zero or less.
            edge = looping ? loopstart : 0;
            distance = c.pos - edge;
        }
        // Output frames needed to reach or pass the edge, rounded up: a distance of 10 frames at
        // speed 3.0 needs (10+3-1)/3 = 4 frames, which leaves the cursor 2 frames past the edge.
        const int64_t needed = distance <= 0 ? 0 : (distance + c.speed - 1) / c.speed;
        // The edge lies beyond this block, so the remaining frames play in one run and the walk
        // stops.
        if (needed > left)
        {
            run(c.pos, forward ? c.speed : -c.speed, left, done);
            return false;
        }
        const int count = static_cast<int>(needed);
        // A count of zero (already at or past the edge) skips the run but still applies the wrap
        // or turn below. After a step longer than a loop, the next pass finds a distance of zero
        // or less and wraps again.
        if (count > 0)
            run(c.pos, forward ? c.speed : -c.speed, count, done);
        done += count;

        if (bidi)
        {
            // Turn round at the edge, mirroring the overshoot so that the next
            // reads stay inside the loop however fast the channel plays.
            c.pos = 2 * edge - c.pos;
            // A mirrored position below frame 0 is pinned at frame 0. Example of the turn itself:
            // forward with loopend at frame 100 and the cursor at 102 gives 98, now moving
            // backward.
            if (c.pos < 0)
                c.pos = 0;
            // Flips the direction.
            c.direction = forward ? 2 : 1;
        }
        else if (normal)
        {
            // A normal loop moves back by one loop length and keeps the overshoot: loopstart 10,
            // looplen 20, cursor at 31 becomes 11; backward, a cursor below loopstart moves up by
            // one loop length.
            c.pos += forward ? -looplen : looplen;
        }
        else
        {
            // A one-shot sample reached its end; the frames left in the block are not written, and
            // the caller ends the channel.
            return true;
        }
    }
    return false;
}

// Copies the gains that RecomputeGains last stored, so a mix reads one consistent set of values.
Gains GainsOf(const AUSND_CHANNEL* ch)
{
    return Gains{ch->leftvolume, ch->rightvolume, ch->averagevolume};
}

// The mixers of the table: plain or interpolating, stereo or mono output.
template <bool kInterp, bool kStereoOut>
void MixRing(void* buffer, AUSND_LINK* ring, int length)
{
    // Nothing to mix for an empty or negative length.
    if (length < 1)
        return;
    // The ring is circular, with the ring head itself as the sentinel that ends the walk.
    for (AUSND_LINK* link = ring->next; link != ring; link = link->next)
    {
        AUSND_CHANNEL* ch = AUSND_ChannelOfLink(link);
        // ChannelAlloc sets sampledata to null and only ChannelPlaySound sets it, so an allocated
        // but unplayed channel is skipped here, as are paused channels and channels without a
        // sample.
        if (!ch->sample || (ch->flags & AUSND_CHANNEL_PAUSED) || !ch->sampledata)
            continue;
        const bool sixteen = (ch->sample->mode & AUSND_16BITS) != 0;
        const AUSND_MIXKERNEL kernel =
            AUSND_Mixer_Kernel(AUSND_MIXKERNELS_BEST, sixteen, SourceIsStereo(ch), kInterp, kStereoOut);
        // A filtered channel uses the filter kernel instead of the plain kernel for every run.
        const FilterKernel filter =
            ch->filtered ? ChooseFilterKernel<kInterp, kStereoOut>(sixteen, SourceIsStereo(ch)) : nullptr;
        const Gains gains = GainsOf(ch);
        // Stereo output is silent only when both side gains are zero; mono output goes by the
        // average gain.
        const bool silent = kStereoOut ? (gains.left == 0 && gains.right == 0) : gains.average == 0;
        int32_t* out = static_cast<int32_t*>(buffer);
        const void* data = ch->sampledata;
        // The walk works on a copy of the cursor, which StoreCursor writes back afterwards.
        Cursor c = CursorOf(ch);
        // offset is in frames; interleaved stereo output holds two int32 values per frame, hence
        // the factor of 2.
        const bool ended = WalkChannel(ch, c, length, [&](int64_t& pos, int64_t step, int count, int offset) {
            if (filter)
            {
                // The filter keeps running through silence, so that its history stays true.
                filter(out + offset * (kStereoOut ? 2 : 1), data, pos, step, count, gains, ch);
                return;
            }
            // A silent channel still advances by step·count, so it keeps time and comes back in
            // place when its gain returns.
            if (silent)
            {
                pos += step * count;
                return;
            }
            kernel(out + offset * (kStereoOut ? 2 : 1), data, pos, step, count, gains);
        });
        StoreCursor(ch, c);
        // An ended one-shot drops its sample and priority but stays on its ring; ChannelIsPlaying
        // then reports false, and MixRing skips the channel from the next block on.
        if (ended)
        {
            ch->sample = nullptr;
            ch->priority = 0;
        }
    }
}

// Peak levels the channel will reach over the next `length` frames, found by
// walking its sample as the mixer would, without moving it.
void PeakLevels(const AUSND_CHANNEL* ch, int length, int32_t& peakl, int32_t& peakr)
{
    // Zero peaks are returned for channels that would not be mixed.
    peakl = 0;
    peakr = 0;
    if (!ch->sample || !ch->sampledata || (ch->flags & AUSND_CHANNEL_PAUSED))
        return;
    // Only the two quality mixer types interpolate, so the peaks are read the same way the active
    // mixer reads.
    const bool interp = Dev()->mixertype == AUSND_MIXER_QUALITY_C || Dev()->mixertype == AUSND_MIXER_QUALITY_MONO;
    const PeakKernel kernel =
        ChoosePeakKernel((ch->sample->mode & AUSND_16BITS) != 0, SourceIsStereo(ch), interp);
    const Gains gains = GainsOf(ch);
    // This cursor copy is never stored, so measuring leaves the channel's position unchanged.
    Cursor c = CursorOf(ch);
    WalkChannel(ch, c, length, [&](int64_t& pos, int64_t step, int count, int) {
        kernel(ch->sampledata, pos, step, count, gains, peakl, peakr);
    });
}

// Saturates the 32-bit sum to the int16 range: 40000 becomes 32767 and -50000 becomes -32768.
int16_t Clip(int32_t sum)
{
    return static_cast<int16_t>(sum < -32768 ? -32768 : (sum > 32767 ? 32767 : sum));
}

// The C mixers need no setup, but the table entry must point to something that returns true.
bool InitializeNothing()
{
    return true;
}

uint32_t BytesPerValue(uint32_t mode)
{
    return (mode & AUSND_16BITS) ? 2 : 1;
}

// Needs both the multichannel flag and more than one channel; a one-channel sample is treated like
// any mono sample.
bool IsMultichannel(const AUSND_SAMPLE* sample)
{
    return (sample->mode & AUSND_MULTICHANNEL) && sample->channels > 1;
}

// ---------------------------------------------------------------- channel operations

AUSND_CRITICALSECTION Section()
{
    // Null when no mixer is set, that is, before AUSND_Software_Initialize or after
    // AUSND_Software_Close.
    return Dev()->mixer ? Dev()->mixer->criticalsection : nullptr;
}

// A pan of -1 sets both sides to the full actual volume and skips the 3D scale. Otherwise the
// volume is first scaled by volumescale3d/255 (200 at a scale of 128 gives 100) and then split
// through the pan table, the left side reading the table from the far end.
void RecomputeGains(AUSND_CHANNEL* ch)
{
    const int v = ch->actualvolume;
    const int pan = ch->actualpan;
    if (pan == -1)
    {
        ch->leftvolume = v;
        ch->rightvolume = v;
        ch->averagevolume = v;
        return;
    }
    const int g = v * ch->volumescale3d / 255;
    ch->leftvolume = AUSND_Software_PanTable[255 - pan] * g / 255;
    ch->rightvolume = AUSND_Software_PanTable[pan] * g / 255;
    ch->averagevolume = (ch->leftvolume + ch->rightvolume) / 2;
}

// New channels start on the idle ring. A level history holds two int32 peaks (left, right) per mix
// block: a 4096-frame mix with 1024-frame blocks gives 4 blocks, so 8 values.
bool ChannelInit(AUSND_CHANNEL* ch)
{
    AUSND_Device* dev = Dev();
    AUSND_ScopedSection section(Section());
    AUSND_Link_AddTail(&dev->idlering, &ch->link);
    if ((dev->initflags & AUSND_INIT_LEVELHISTORY) && dev->blocklength > 0)
    {
        const unsigned int blocks = static_cast<unsigned int>(dev->totalmixlength / dev->blocklength);
        ch->levelhistory = static_cast<int32_t*>(AUSND_Memory_Calloc(blocks * 2 * sizeof(int32_t)));
    }
    return true;
}

// Unlinks the channel from whichever ring holds it and releases its level history.
void ChannelClose(AUSND_CHANNEL* ch)
{
    AUSND_ScopedSection section(Section());
    AUSND_Link_Remove(&ch->link);
    AUSND_Memory_Free(ch->levelhistory);
    ch->levelhistory = nullptr;
}

// A link can sit on only one ring, so it is removed before it joins the idle ring, and the unit's
// channel count drops to match.
void MoveToIdle(AUSND_CHANNEL* ch)
{
    if (ch->unit)
        --ch->unit->numchannels;
    ch->unit = nullptr;
    AUSND_Link_Remove(&ch->link);
    AUSND_Link_AddTail(&Dev()->idlering, &ch->link);
}

// The channel keeps its new sample but no data pointer, so MixRing ignores it until
// ChannelPlaySound sets one.
bool ChannelAlloc(AUSND_CHANNEL* ch, AUSND_SAMPLE* sample)
{
    // A stolen channel leaves its unit before it takes the new sample.
    AUSND_ScopedSection section(Section());
    MoveToIdle(ch);
    ch->flags &= ~AUSND_CHANNEL_MUSIC;
    ch->sample = sample;
    ch->sampledata = nullptr;
    ch->mixpos = 0;
    ch->mixposlo = 0;
    return true;
}

// Walks the channel and its sub-channels through nextsub; each takes the next area of
// sample->data, for example 1000 frames of 16-bit data give areas of 2008 bytes, so the second
// sub-channel starts at data + 2008.
bool ChannelPlaySound(AUSND_DSPUNIT* unit, AUSND_CHANNEL* ch, AUSND_SAMPLE* sample)
{
    AUSND_ScopedSection section(Section());
    // Each channel area is the sample's frames plus 8 spare bytes, which SampleAlloc's spare
    // allowance covers.
    const uint32_t area = sample->length * BytesPerValue(sample->mode) + 8;
    uint8_t* data = static_cast<uint8_t*>(sample->data);
    for (AUSND_CHANNEL* c = ch; c; c = c->nextsub)
    {
        c->sampledata = data;
        data += area;
        // A start offset at or beyond the loop end restarts at frame 0; the offset is used once
        // and then cleared.
        if (c->startoffset >= sample->loopstart + sample->looplen)
            c->startoffset = 0;
        c->mixpos = c->startoffset;
        c->mixposlo = 0;
        c->direction = (c->flags & AUSND_CHANNEL_REVERSED) ? 2 : 1;
        c->startoffset = 0;
        // A cutoff of -1 never equals a clamped cutoff, so the next
        // AUSND_Software_SetChannelFilter always computes fresh coefficients.
        c->filtered = 0;
        c->filtercutoff = -1;
        std::memset(c->filterhistory, 0, sizeof(c->filterhistory));
        // Clears the same number of values that ChannelInit allocated.
        if (c->levelhistory && Dev()->blocklength > 0)
            std::memset(c->levelhistory, 0,
                        static_cast<size_t>(Dev()->totalmixlength / Dev()->blocklength) * 2 * sizeof(int32_t));
        // Music-flagged channels are not moved onto the unit's ring and not counted in its
        // numchannels.
        if (c->flags & AUSND_CHANNEL_MUSIC)
            continue;
        MoveToIdle(c);
        AUSND_Link_Remove(&c->link);
        AUSND_Link_AddTail(&unit->channelring, &c->link);
        c->unit = unit;
        ++unit->numchannels;
    }
    return true;
}

// Moves the channel to the idle ring so no unit mixes it any more, and rewinds it to frame 0.
bool ChannelStopSound(AUSND_CHANNEL* ch)
{
    AUSND_ScopedSection section(Section());
    MoveToIdle(ch);
    ch->flags &= ~AUSND_CHANNEL_MUSIC;
    ch->mixpos = 0;
    ch->mixposlo = 0;
    return true;
}

// The speed is a 32.32 magnitude; backward says whether the requested frequency was negative.
void StoreSpeed(AUSND_CHANNEL* ch, uint64_t speed, bool backward)
{
    AUSND_ScopedSection section(Section());
    ch->speedhi = static_cast<uint32_t>(speed >> 32);
    ch->speedlo = static_cast<uint32_t>(speed);
    // Only a change of sign turns the channel round: reapplying the same
    // frequency must not undo the turns of a ping-pong loop.
    const bool wasBackward = (ch->flags & AUSND_CHANNEL_REVERSED) != 0;
    if (backward == wasBackward)
        return;
    // Flipped rather than set: a ping-pong channel that is currently moving backward turns forward
    // when the sign changes.
    ch->direction = ch->direction == 2 ? 1 : 2;
    if (backward)
        ch->flags |= AUSND_CHANNEL_REVERSED;
    else
        ch->flags &= ~AUSND_CHANNEL_REVERSED;
}

// The frequency times frequencyscale is clamped in magnitude to 100..705600 and divided by the mix
// rate into 32.32 form: 22050 at 44100 gives whole 0 and fraction 2^31, that is, half a source
// frame per output frame.
bool ChannelSetFrequency(AUSND_CHANNEL* ch, int freq)
{
    const int64_t effective = static_cast<int64_t>(static_cast<double>(freq) * ch->frequencyscale);
    int64_t magnitude = effective < 0 ? -effective : effective;
    magnitude = magnitude < 100 ? 100 : (magnitude > 705600 ? 705600 : magnitude);
    const uint64_t rate = static_cast<uint64_t>(Dev()->mixrate);
    const uint64_t whole = static_cast<uint64_t>(magnitude) / rate;
    const uint64_t fraction = ((static_cast<uint64_t>(magnitude) % rate) << 32) / rate;
    StoreSpeed(ch, (whole << 32) | fraction, effective < 0);
    return true;
}

// Same as ChannelSetFrequency in floating point; 44100 at a 44100 rate gives 1.0, stored as 2^32,
// with any fraction below 2^-32 truncated.
bool ChannelSetFrequencyEx(AUSND_CHANNEL* ch, float freq)
{
    const double effective = static_cast<double>(freq) * ch->frequencyscale;
    double magnitude = std::fabs(effective);
    magnitude = magnitude < 100.0 ? 100.0 : (magnitude > 705600.0 ? 705600.0 : magnitude);
    const double speed = magnitude / Dev()->mixrate;
    StoreSpeed(ch, static_cast<uint64_t>(speed * 4294967296.0), effective < 0.0);
    return true;
}

// A muted channel stores volume 0 whatever vol was asked for.
bool ChannelSetVolume(AUSND_CHANNEL* ch, int vol)
{
    AUSND_ScopedSection section(Section());
    ch->actualvolume = (ch->flags & AUSND_CHANNEL_MUTED) ? 0 : vol;
    RecomputeGains(ch);
    return true;
}

bool ChannelSetPan(AUSND_CHANNEL* ch, int pan)
{
    AUSND_ScopedSection section(Section());
    ch->actualpan = pan;
    RecomputeGains(ch);
    return true;
}

// Positions past the sample's end are refused; the fractional part is reset to zero.
bool ChannelSetCurrentPosition(AUSND_CHANNEL* ch, uint32_t pos)
{
    AUSND_ScopedSection section(Section());
    if (!ch->sample || pos >= ch->sample->length)
        return false;
    ch->mixpos = pos;
    ch->mixposlo = 0;
    return true;
}

// Returns the whole frame only; the fraction in mixposlo is dropped.
uint64_t ChannelGetCurrentPosition(AUSND_CHANNEL* ch)
{
    AUSND_ScopedSection section(Section());
    return ch->mixpos;
}

bool ChannelIsPlaying(AUSND_CHANNEL* ch)
{
    AUSND_ScopedSection section(Section());
    return ch->sample != nullptr;
}

// With a level history, reads the slot after currentblock, which LevelHistoryUnit wrote when that
// block was last mixed; without one, it measures the next block length of frames from the current
// position. Peaks are divided by 65536 and capped at 1, so a peak of 32768 reads 0.5.
bool ChannelGetCurrentLevels(AUSND_CHANNEL* ch, float* l, float* r)
{
    AUSND_Device* dev = Dev();
    AUSND_ScopedSection section(Section());
    int32_t peakl = 0;
    int32_t peakr = 0;
    if ((dev->initflags & AUSND_INIT_LEVELHISTORY) && ch->levelhistory && dev->mixer && dev->blocklength > 0)
    {
        const int blocks = dev->totalmixlength / dev->blocklength;
        const int next = (dev->mixer->currentblock + 1) % blocks;
        peakl = ch->levelhistory[next * 2];
        peakr = ch->levelhistory[next * 2 + 1];
    }
    else
    {
        PeakLevels(ch, dev->blocklength, peakl, peakr);
    }
    auto level = [](int32_t peak) {
        const float v = static_cast<float>(peak) / 65536.0f;
        return v > 1.0f ? 1.0f : v;
    };
    *l = level(peakl);
    *r = level(peakr);
    return true;
}

// Only playing channels get their 3D state updated.
bool ChannelSet3DAttributes(AUSND_CHANNEL* ch)
{
    AUSND_ScopedSection section(Section());
    if (ch->sample)
        AUSND_Channel_Update3D(ch);
    return true;
}

// ---------------------------------------------------------------- software sample memory

uint32_t DataBytes(const AUSND_SAMPLE* sample)
{
    // Total bytes of the sample data, excluding the per-area gaps: 1000 frames of 16-bit stereo
    // give 4000.
    uint32_t size = sample->length * BytesPerValue(sample->mode);
    if (sample->mode & AUSND_STEREO)
        size *= 2;
    else if (IsMultichannel(sample))
        size *= static_cast<uint32_t>(sample->channels);
    return size;
}

// IMA ADPCM and ADPCM28 samples are refused. The size is worked out in 64 bits so that an
// oversized request is rejected instead of wrapping around.
bool SampleAlloc(AUSND_SAMPLE* sample)
{
    if (sample->mode & (AUSND_IMAADPCM | AUSND_ADPCM28))
    {
        AUSND_ErrorNo = AUSND_ERR_FILE_FORMAT;
        return false;
    }
    const uint64_t size = static_cast<uint64_t>(sample->length) * BytesPerValue(sample->mode) *
                          ((sample->mode & AUSND_STEREO) ? 2 : (IsMultichannel(sample) ? sample->channels : 1));
    // The spare covers the 16 bytes ahead of the data, 8 bytes per multichannel area and room
    // behind the data: 64 + 8 per channel, or 72 for a single area.
    const uint64_t spare = IsMultichannel(sample) ? 64 + 8 * static_cast<uint64_t>(sample->channels) : 72;
    if (size + spare > UINT32_MAX)
    {
        AUSND_ErrorNo = AUSND_ERR_MEMORY;
        return false;
    }
    uint8_t* base = static_cast<uint8_t*>(AUSND_Memory_Calloc(static_cast<unsigned int>(size + spare)));
    if (!base)
    {
        AUSND_ErrorNo = AUSND_ERR_MEMORY;
        return false;
    }
    // Sixteen bytes ahead of the data and spare bytes behind it let the mixers
    // read a few frames beyond either end.
    sample->data = base + 16;
    // The mode is rewritten as signed, so the stored data is treated as signed from here on.
    sample->mode = (sample->mode & ~static_cast<uint32_t>(AUSND_UNSIGNED)) | AUSND_SIGNED;
    return true;
}

// Releases any lock copy, then the whole block, which starts 16 bytes before the data pointer.
void SampleFree(AUSND_SAMPLE* sample)
{
    if (sample->locktemp)
    {
        AUSND_Memory_Free(sample->locktemp);
        sample->locktemp = nullptr;
    }
    if (sample->data)
        AUSND_Memory_Free(static_cast<uint8_t*>(sample->data) - 16);
    sample->data = nullptr;
}

bool SampleLock(AUSND_SAMPLE* sample, uint32_t offset, uint32_t length, void** ptr1, void** ptr2, uint32_t* len1,
                uint32_t* len2)
{
    // Offsets are in bytes of DataBytes; an offset past the end, or a sample without data, fails.
    const uint32_t size = DataBytes(sample);
    if (!sample->data || offset > size)
        return false;
    if (IsMultichannel(sample))
    {
        // One area per channel: hand out an interleaved copy that the unlock spreads back.
        if (length > size - offset)
            length = size - offset;
        // Even a zero-length lock gets a one-byte copy, so locktemp is set and the unlock path
        // runs.
        uint8_t* temp = static_cast<uint8_t*>(AUSND_Memory_Alloc(length ? length : 1));
        if (!temp)
            return false;
        const uint32_t bpv = BytesPerValue(sample->mode);
        const uint32_t channels = static_cast<uint32_t>(sample->channels);
        const uint32_t area = sample->length * bpv + 8;
        const uint8_t* data = static_cast<const uint8_t*>(sample->data);
        for (uint32_t b = 0; b + bpv <= length; b += bpv)
        {
            // Value index v maps to channel v % channels and frame v / channels: with 2 channels
            // of 16-bit data, byte 6 is value 3, so channel 1, frame 1, at area + 2.
            const uint32_t value = (offset + b) / bpv;
            std::memcpy(temp + b, data + (value % channels) * area + (value / channels) * bpv, bpv);
        }
        sample->locktemp = temp;
        sample->lockoffset = offset;
        sample->locklength = length;
        *ptr1 = temp;
        *len1 = length;
        *ptr2 = nullptr;
        *len2 = 0;
        return true;
    }
    // Ordinary samples hand out direct pointers with wrap-around: size 1000, offset 800 and length
    // 400 give 200 bytes at offset 800 and 200 bytes from the start.
    uint8_t* data = static_cast<uint8_t*>(sample->data);
    *ptr1 = data + offset;
    *len1 = length < size - offset ? length : size - offset;
    const uint32_t rest = length - *len1;
    *ptr2 = rest ? data : nullptr;
    *len2 = rest < offset ? rest : offset;
    return true;
}

// Spreads a multichannel lock copy back with the same mapping SampleLock used and frees it; the
// result is that of AUSND_Sample_AdjustLoopPoints.
bool SampleUnlock(AUSND_SAMPLE* sample, void*, void*, uint32_t, uint32_t)
{
    if (sample->locktemp)
    {
        const uint32_t bpv = BytesPerValue(sample->mode);
        const uint32_t channels = static_cast<uint32_t>(sample->channels);
        const uint32_t area = sample->length * bpv + 8;
        uint8_t* data = static_cast<uint8_t*>(sample->data);
        const uint8_t* temp = static_cast<const uint8_t*>(sample->locktemp);
        for (uint32_t b = 0; b + bpv <= sample->locklength; b += bpv)
        {
            const uint32_t value = (sample->lockoffset + b) / bpv;
            std::memcpy(data + (value % channels) * area + (value / channels) * bpv, temp + b, bpv);
        }
        AUSND_Memory_Free(sample->locktemp);
        sample->locktemp = nullptr;
    }
    return AUSND_Sample_AdjustLoopPoints(sample);
}

// ---------------------------------------------------------------- processing units

void* ClearUnit(void* block, void* /*current*/, int length, void* /*param*/)
{
    // Clears length frames at the start of this block and hands that start on as the new current
    // buffer.
    Dev()->mixer->Clear(block, length);
    return block;
}

// For each software channel with a history, stores the peaks of the next length frames into the
// slot of the block being mixed; the buffers pass through untouched.
void* LevelHistoryUnit(void* block, void* current, int length, void* /*param*/)
{
    AUSND_Device* dev = Dev();
    AUSND_ScopedSection section(Section());
    const int slot = dev->mixer->currentblock;
    for (int i = 0; i < dev->softwarechannels; ++i)
    {
        AUSND_CHANNEL* ch = &dev->channels[i];
        if (!ch->levelhistory)
            continue;
        int32_t peakl = 0;
        int32_t peakr = 0;
        PeakLevels(ch, length, peakl, peakr);
        ch->levelhistory[slot * 2] = peakl;
        ch->levelhistory[slot * 2 + 1] = peakr;
    }
    (void)block;
    return current;
}

// Each queued entry whose time is zero or more and not later than the song's time fires once; its
// time becomes -1 first, so it cannot fire again. An entry without a routine is consumed all the
// same.
void FireSongCallbacks(SongRecord* song)
{
    for (AUSND_SONGCALLBACK* queue : song->callbacks)
    {
        if (!queue)
            continue;
        for (int i = 0; i < AUSND_SONG_CALLBACKQUEUE_LENGTH; ++i)
        {
            AUSND_SONGCALLBACK& entry = queue[i];
            if (entry.time < 0 || static_cast<uint32_t>(entry.time) > song->time)
                continue;
            entry.time = -1;
            if (entry.routine)
                entry.routine(song, entry.param);
        }
    }
}

// Mixes each running song in chunks split at tick boundaries: with length 1024, 300 frames to the
// next tick and a tick length of 882, it mixes 300, ticks, mixes 724 and leaves 158 for the next
// block. A tick length of zero or less runs to the end of the block.
void* MusicUnit(void* /*block*/, void* current, int length, void* /*param*/)
{
    AUSND_Device* dev = Dev();
    const int channels = dev->mixer->channels;
    const int blocks = dev->blocklength > 0 ? dev->totalmixlength / dev->blocklength : 1;
    for (AUSND_LINK* link = dev->songring.next; link && link != &dev->songring; link = link->next)
    {
        // The link on songring is cast directly to the SongRecord that holds it.
        SongRecord* song = reinterpret_cast<SongRecord*>(link);
        if (!song->playing || song->paused || !song->tick || song->speed == 0.0f)
            continue;
        FireSongCallbacks(song);
        int32_t* out = static_cast<int32_t*>(current);
        int left = length;
        while (left > 0)
        {
            if (song->samplestonexttick <= 0)
            {
                song->tick(song);
                song->samplestonexttick = song->ticklength > 0 ? song->ticklength : left;
            }
            const int n = song->samplestonexttick < left ? song->samplestonexttick : left;
            {
                // The section is held only while mixing the chunk, not while the tick function
                // runs.
                AUSND_ScopedSection section(Section());
                dev->mixer->Mix(out, &song->channelring, n);
            }
            out += n * channels;
            left -= n;
            song->samplestonexttick -= n;
        }
        // One history entry per block, indexed by historyblock, which wraps at the number of
        // blocks in the mix buffer.
        if (song->history)
            song->history[song->historyblock] = AUSND_SONGHISTORY{song->time, song->row, song->order};
        song->time += AUSND_AdvanceClock(song->timefraction, length, dev->mixrate);
        song->historyblock = (song->historyblock + 1) % blocks;
    }
    return current;
}

// Clips the mixed block into the primary sample at the same block position: stereo frames are 4
// bytes, so block 2 of 1024 frames starts at byte 8192. Only the first locked span is filled.
void* ClipAndCopyUnit(void* /*block*/, void* current, int length, void* /*param*/)
{
    AUSND_Device* dev = Dev();
    AUSND_SAMPLE* primary = dev->primarysample;
    if (!primary)
        return current;
    const uint32_t frameBytes = static_cast<uint32_t>(dev->mixer->channels) * 2;
    const uint32_t offset = static_cast<uint32_t>(dev->mixer->currentblock * dev->blocklength) * frameBytes;
    void* ptr1 = nullptr;
    void* ptr2 = nullptr;
    uint32_t len1 = 0;
    uint32_t len2 = 0;
    if (!primary->LockData(primary, offset, static_cast<uint32_t>(length) * frameBytes, &ptr1, &ptr2, &len1, &len2))
        return current;
    if (ptr1)
        dev->mixer->ClipCopy(ptr1, current, static_cast<int>(len1 / frameBytes));
    primary->UnlockData(primary, ptr1, ptr2, len1, len2);
    return current;
}

// ---------------------------------------------------------------- the no-sound mixer thread

int MixerThread(void* /*param*/)
{
    AUSND_Device* dev = Dev();
    AUSND_SAMPLE* primary = dev->primarysample;
    AUSND_CHANNEL* channel = dev->primarychannel;
    while (!dev->mixerstop)
    {
        if (!primary || !channel || dev->blocklength <= 0 || primary->length == 0)
        {
            AUSND_Time_Sleep(1);
            continue;
        }
        const uint64_t position = channel->ops.GetCurrentPosition(channel) % primary->length;
        const int block = static_cast<int>(position / static_cast<uint64_t>(dev->blocklength));
        while (dev->mixer->currentblock != block && !dev->mixerstop)
            AUSND_Output_MixNextBlock();
        AUSND_Time_Sleep(10);
    }
    // Set on the way out so the closing side can see that the thread ended.
    dev->mixerfinished = true;
    return 0;
}
} // namespace

// ---------------------------------------------------------------- the mixer table

AUSND_MIXER AUSND_MixerTable[AUSND_MIXER_COUNT] = {
    {"AUSND_MIXER_AUTODETECT", nullptr, nullptr, nullptr, nullptr, nullptr, 16, 2, nullptr, nullptr, 0, 0, nullptr},
    {"AUSND_MIXER_BLENDMODE", nullptr, nullptr, nullptr, nullptr, nullptr, 16, 2, nullptr, nullptr, 0, 0, nullptr},
    {"AUSND_MIXER_MMXP5", nullptr, nullptr, nullptr, nullptr, nullptr, 16, 2, nullptr, nullptr, 0, 0, nullptr},
    {"AUSND_MIXER_MMXP6", nullptr, nullptr, nullptr, nullptr, nullptr, 16, 2, nullptr, nullptr, 0, 0, nullptr},
    {"AUSND_MIXER_QUALITY_AUTODETECT", nullptr, nullptr, nullptr, nullptr, nullptr, 16, 2, nullptr, nullptr, 0, 0,
     nullptr},
    {"AUSND_MIXER_QUALITY_FPU", nullptr, nullptr, nullptr, nullptr, nullptr, 16, 2, nullptr, nullptr, 0, 0, nullptr},
    {"AUSND_MIXER_QUALITY_MMXP5", nullptr, nullptr, nullptr, nullptr, nullptr, 16, 2, nullptr, nullptr, 0, 0,
     nullptr},
    {"AUSND_MIXER_QUALITY_MMXP6", nullptr, nullptr, nullptr, nullptr, nullptr, 16, 2, nullptr, nullptr, 0, 0,
     nullptr},
    {"AUSND_MIXER_MONO", InitializeNothing, nullptr, AUSND_Mixer_Clear_Int32C_Mono, MixRing<false, false>, AUSND_Mixer_ClipCopy_Int32C_Mono, 32, 1, nullptr,
     nullptr, 0, 4, nullptr},
    {"AUSND_MIXER_QUALITY_MONO", InitializeNothing, nullptr, AUSND_Mixer_Clear_Int32C_Mono, MixRing<true, false>, AUSND_Mixer_ClipCopy_Int32C_Mono, 32, 1,
     nullptr, nullptr, 0, 4, nullptr},
    {"AUSND_MIXER_C", InitializeNothing, nullptr, AUSND_Mixer_Clear_Int32C, MixRing<false, true>, AUSND_Mixer_ClipCopy_Int32C, 32, 2, nullptr,
     nullptr, 0, 5, nullptr},
    {"AUSND_MIXER_QUALITY_C", InitializeNothing, nullptr, AUSND_Mixer_Clear_Int32C, MixRing<true, true>, AUSND_Mixer_ClipCopy_Int32C, 32, 2,
     nullptr, nullptr, 0, 5, nullptr},
    {"AUSND_MIXER_QUALITY_C_CUBIC", nullptr, nullptr, nullptr, nullptr, nullptr, 16, 2, nullptr, nullptr, 0, 0,
     nullptr},
    {"AUSND_MIXER_QUALITY_C_SPLINE", nullptr, nullptr, nullptr, nullptr, nullptr, 16, 2, nullptr, nullptr, 0, 0,
     nullptr},
};

// The channel table that the software mixer gives every software channel.
void AUSND_Software_SetChannelFunctions(AUSND_CHANNEL* ch)
{
    ch->ops.Init = ChannelInit;
    ch->ops.Close = ChannelClose;
    ch->ops.Alloc = ChannelAlloc;
    ch->ops.PlaySound = ChannelPlaySound;
    ch->ops.StopSound = ChannelStopSound;
    ch->ops.SetFrequency = ChannelSetFrequency;
    ch->ops.SetFrequencyEx = ChannelSetFrequencyEx;
    ch->ops.SetVolume = ChannelSetVolume;
    ch->ops.SetPan = ChannelSetPan;
    ch->ops.SetCurrentPosition = ChannelSetCurrentPosition;
    ch->ops.GetCurrentPosition = ChannelGetCurrentPosition;
    ch->ops.GetCurrentLevels = ChannelGetCurrentLevels;
    ch->ops.IsPlaying = ChannelIsPlaying;
    ch->ops.Set3DAttributes = ChannelSet3DAttributes;
}

// Software samples live in memory, so no upload step is needed.
void AUSND_Software_SetSampleFunctions(AUSND_SAMPLE* sample)
{
    sample->AllocData = SampleAlloc;
    sample->FreeData = SampleFree;
    sample->UploadData = nullptr;
    sample->LockData = SampleLock;
    sample->UnlockData = SampleUnlock;
}

// A negative cutoff only switches the filter off and keeps the last coefficients and cutoff. The
// cutoff is capped at 255 and the resonance kept to 0..127; unchanged values only switch the
// filter back on.
void AUSND_Software_SetChannelFilter(AUSND_CHANNEL* ch, int cutoff, int resonance)
{
    if (!ch)
        return;
    AUSND_ScopedSection section(Section());
    if (cutoff < 0)
    {
        ch->filtered = 0;
        return;
    }
    cutoff = std::min(cutoff, 255);
    resonance = std::max(0, std::min(resonance, 127));
    ch->filtered = 1;
    if (cutoff == ch->filtercutoff && resonance == ch->filterresonance)
        return;
    ch->filtercutoff = static_cast<int16_t>(cutoff);
    ch->filterresonance = static_cast<int16_t>(resonance);
    // The two-pole low-pass of the trackers: 110 Hz * 2^(0.25 + cutoff / 24),
    // damped less as the resonance rises (24 dB over the resonance range).
    const double rate = Dev()->mixrate > 0 ? Dev()->mixrate : 44100;
    // Cutoff 0 gives about 131 Hz; cutoff 255 gives about 206,600 Hz, which the next line limits
    // to half the mix rate, 22050 at 44100.
    double frequency = 110.0 * std::pow(2.0, 0.25 + cutoff / 24.0);
    frequency = std::min(frequency, rate / 2.0);
    // The damping is 1 at resonance 0 and about 0.0645 at resonance 127.
    const double damping = std::pow(10.0, -resonance * 24.0 / (128.0 * 20.0));
    const double r = rate / (2.0 * 3.14159265358979323846 * frequency);
    const double d = damping * r + damping - 1.0;
    const double e = r * r;
    const double scale = 1.0 + d + e;
    // The three coefficients add up to (1 + d + e) / scale = 1, so a constant input passes through
    // FilterStep at unit gain.
    ch->filtercoef[0] = static_cast<float>(1.0 / scale);
    ch->filtercoef[1] = static_cast<float>((d + e + e) / scale);
    ch->filtercoef[2] = static_cast<float>(-e / scale);
}

// param is the unit itself, set during initialisation, so each unit mixes only its own channel
// ring into the current buffer.
void* AUSND_Software_MixSFX(void* /*block*/, void* current, int length, void* param)
{
    AUSND_DSPUNIT* unit = static_cast<AUSND_DSPUNIT*>(param);
    AUSND_ScopedSection section(Section());
    if (!AUSND_Link_IsEmpty(&unit->channelring))
        Dev()->mixer->Mix(current, &unit->channelring, length);
    return current;
}

// The autodetect types fall back to the C mixers; a type whose table entry has no Mix function
// fails the initialisation.
bool AUSND_Software_Initialize()
{
    AUSND_Device* dev = Dev();
    AUSND_Link_Init(&dev->idlering);
    if (dev->softwarechannels == 0)
        return true;
    if (dev->mixertype == AUSND_MIXER_AUTODETECT)
        dev->mixertype = AUSND_MIXER_C;
    else if (dev->mixertype == AUSND_MIXER_QUALITY_AUTODETECT)
        dev->mixertype = AUSND_MIXER_QUALITY_C;
    if (dev->mixertype < 0 || dev->mixertype >= AUSND_MIXER_COUNT || !AUSND_MixerTable[dev->mixertype].Mix)
    {
        AUSND_ErrorNo = AUSND_ERR_INIT;
        return false;
    }
    AUSND_MIXER* mixer = &AUSND_MixerTable[dev->mixertype];
    if (mixer->Initialize && !mixer->Initialize())
    {
        AUSND_ErrorNo = AUSND_ERR_INIT;
        return false;
    }

    if (dev->blocklength == 0)
    {
        // Default block: a fortieth of a second, rounded down to a multiple of 256 frames and no
        // less than 256. At 44100 this gives 1102, rounded down to 1024, about 23.2 ms.
        dev->blocklength = dev->mixrate / 40 / 256 * 256;
        if (dev->blocklength < 256)
            dev->blocklength = 256;
    }
    dev->blocktime = static_cast<float>(dev->blocklength) * 1000.0f / static_cast<float>(dev->mixrate);
    // For any output type other than 7, the buffer size in ms becomes frames, rounded down to
    // whole blocks and at least two blocks: 200 ms at 44100 gives 8820, so 8192. Type 7 keeps the
    // totalmixlength it already has.
    if (dev->outputtype != 7)
    {
        int total = static_cast<int>(static_cast<int64_t>(dev->mixrate) * dev->buffersize / 1000);
        total = total / dev->blocklength * dev->blocklength;
        if (total < 2 * dev->blocklength)
            total = 2 * dev->blocklength;
        dev->totalmixlength = total;
    }
    // The buffer size is worked back from whole blocks, so 8192 frames at 44100 report 185 ms.
    dev->buffersize = static_cast<int32_t>(static_cast<int64_t>(dev->totalmixlength) * 1000 / dev->mixrate);

    // The 256 extra bytes leave room for the 16-byte alignment below.
    const unsigned int bytes =
        static_cast<unsigned int>(dev->totalmixlength) * mixer->channels * mixer->bits / 8 + 256;
    mixer->mixbuffer = AUSND_Memory_Calloc(bytes);
    if (!mixer->mixbuffer)
    {
        AUSND_ErrorNo = AUSND_ERR_MEMORY;
        return false;
    }
    mixer->mixbufferaligned =
        reinterpret_cast<void*>((reinterpret_cast<uintptr_t>(mixer->mixbuffer) + 15) & ~static_cast<uintptr_t>(15));
    mixer->criticalsection = AUSND_CriticalSection_Create();
    mixer->currentblock = 0;
    dev->mixer = mixer;

    dev->unitclear = AUSND_DSP_CreateUnit(ClearUnit, AUSND_DSP_PRIORITY_CLEAR, nullptr);
    if (dev->initflags & AUSND_INIT_LEVELHISTORY)
        dev->unitlevels = AUSND_DSP_CreateUnit(LevelHistoryUnit, AUSND_DSP_PRIORITY_CLEAR, nullptr);
    dev->unitsfx = AUSND_DSP_CreateUnit(AUSND_Software_MixSFX, AUSND_DSP_PRIORITY_SFX, nullptr);
    dev->unitmusic = AUSND_DSP_CreateUnit(MusicUnit, AUSND_DSP_PRIORITY_MUSIC, nullptr);
    dev->unitclipcopy = AUSND_DSP_CreateUnit(ClipAndCopyUnit, AUSND_DSP_PRIORITY_CLIPANDCOPY, nullptr);
    if (!dev->unitclear || !dev->unitsfx || !dev->unitmusic || !dev->unitclipcopy ||
        ((dev->initflags & AUSND_INIT_LEVELHISTORY) && !dev->unitlevels))
    {
        AUSND_ErrorNo = AUSND_ERR_MEMORY;
        return false;
    }
    // MixSFX receives its own unit as param, which it needs to find the unit's channel ring.
    dev->unitsfx->param = dev->unitsfx;
    AUSND_DSPUNIT* builtins[] = {dev->unitclear, dev->unitlevels, dev->unitsfx, dev->unitmusic, dev->unitclipcopy};
    // The level unit exists only with a level history, so a null entry is skipped.
    for (AUSND_DSPUNIT* unit : builtins)
    {
        if (unit)
            AUSND_DSP_SetActive(unit, true);
    }
    return true;
}

bool AUSND_Software_Start()
{
    AUSND_Device* dev = Dev();
    // Outputs that don't ask for a mixer thread start without one, which still counts as success.
    if (!dev->output || !dev->output->mixerthread || !dev->mixer)
        return true;
    dev->mixerstop = false;
    dev->mixerfinished = false;
    dev->mixerthread = AUSND_Thread_Create(MixerThread, nullptr, 0, 0);
    if (!dev->mixerthread)
    {
        dev->mixerfinished = true;
        AUSND_ErrorNo = AUSND_ERR_INIT;
        return false;
    }
    return true;
}

// The stop flag is raised first so the thread's loop ends. The idle ring is then emptied under the
// section before that section is freed; blocklength returns to 0 so the next initialisation
// computes it again.
void AUSND_Software_Close()
{
    AUSND_Device* dev = Dev();
    dev->mixerstop = true;
    if (dev->mixerthread)
    {
        // The thread looks at the stop request at least every 10 ms: wait for it, never kill it.
        AUSND_Thread_Destroy(dev->mixerthread);
        dev->mixerthread = nullptr;
    }
    dev->mixerfinished = true;

    AUSND_MIXER* mixer = dev->mixer;
    if (!mixer)
        return;
    {
        AUSND_ScopedSection section(mixer->criticalsection);
        while (dev->idlering.next && !AUSND_Link_IsEmpty(&dev->idlering))
            AUSND_Link_Remove(dev->idlering.next);
    }
    AUSND_FFT_Free();
    AUSND_DSP_FreeAll();
    AUSND_CriticalSection_Free(mixer->criticalsection);
    mixer->criticalsection = nullptr;
    if (mixer->Close)
        mixer->Close();
    AUSND_Memory_Free(mixer->mixbuffer);
    mixer->mixbuffer = nullptr;
    mixer->mixbufferaligned = nullptr;
    dev->mixer = nullptr;
    dev->blocklength = 0;
}

// Runs every active unit in ring order, each receiving the block start and the previous unit's
// current buffer. The byte offset is position × bits/8 × channels: 32-bit stereo at frame 2048
// gives 16384.
void AUSND_Software_Fill(int position, int length)
{
    AUSND_Device* dev = Dev();
    if (!dev->primarysample || !dev->mixer)
        return;
    std::lock_guard<std::recursive_mutex> guard(dev->unitlock);
    dev->mixing = true;
    AUSND_MIXER* mixer = dev->mixer;
    void* block = static_cast<uint8_t*>(mixer->mixbufferaligned) +
                  static_cast<size_t>(position) * static_cast<size_t>(mixer->bits / 8 * mixer->channels);
    void* current = block;
    for (AUSND_LINK* link = dev->unitring.next; link != &dev->unitring; link = link->next)
    {
        AUSND_DSPUNIT* unit = AUSND_UnitOfLink(link);
        if (unit->active && unit->callback)
            current = unit->callback(block, current, length, unit->param);
    }
    dev->mixing = false;
}

// Refreshes the 3D state of every software channel that has a sample, under the mixer section.
void AUSND_Software_Update()
{
    AUSND_Device* dev = Dev();
    if (!dev->channels)
        return;
    AUSND_ScopedSection section(Section());
    for (int i = 0; i < dev->softwarechannels; ++i)
    {
        if (dev->channels[i].sample)
            AUSND_Channel_Update3D(&dev->channels[i]);
    }
}

// Each pass moves the ring's first channel to the idle ring, so the loop ends once the unit's ring
// is empty.
void AUSND_Software_DetachUnitChannels(AUSND_DSPUNIT* unit)
{
    AUSND_ScopedSection section(Section());
    while (!AUSND_Link_IsEmpty(&unit->channelring))
    {
        AUSND_CHANNEL* ch = AUSND_ChannelOfLink(unit->channelring.next);
        MoveToIdle(ch);
        ch->sample = nullptr;
        ch->priority = 0;
    }
}

// Mixes the current block, advances currentblock with wrap-around, and returns that block's frames
// in the primary sample: block 3 of 1024 stereo frames starts 6144 int16 values in. With no sample
// data it returns null, but the block is still mixed and the counter still advances.
const int16_t* AUSND_Output_MixNextBlock()
{
    AUSND_Device* dev = Dev();
    AUSND_MIXER* mixer = dev->mixer;
    if (!mixer || !dev->primarysample || dev->blocklength <= 0)
        return nullptr;
    const int blocks = dev->totalmixlength / dev->blocklength;
    const int block = mixer->currentblock;
    AUSND_Time_StampIn(&dev->mixstamp);
    AUSND_Software_Fill(block * dev->blocklength, dev->blocklength);
    dev->mixcpuusage = AUSND_Time_StampOut(&dev->mixstamp, 90);
    mixer->currentblock = (block + 1) % blocks;
    if (!dev->primarysample->data)
        return nullptr;
    return static_cast<const int16_t*>(dev->primarysample->data) +
           static_cast<size_t>(block) * dev->blocklength * mixer->channels;
}

bool AUSND_DSP_MixBuffers(void* destbuffer, void* srcbuffer, int len, int freq, int vol, int pan, unsigned int mode)
{
    AUSND_ClearErrorOnOwner();
    AUSND_Device* dev = Dev();
    if (!dev->initialised || !dev->mixer)
    {
        AUSND_ErrorNo = AUSND_ERR_UNINITIALIZED;
        return false;
    }
    if (!destbuffer || !srcbuffer || len <= 0)
    {
        AUSND_ErrorNo = AUSND_ERR_INVALID_PARAM;
        return false;
    }
    // The mode is reduced to sample width plus stereo or mono, with 16-bit taking precedence over
    // 8-bit.
    if (mode & AUSND_2D)
        mode &= ~static_cast<unsigned int>(AUSND_HW3D);
    if (mode & AUSND_16BITS)
        mode &= ~static_cast<unsigned int>(AUSND_8BITS);
    mode &= (mode & AUSND_STEREO) ? (AUSND_16BITS | AUSND_8BITS | AUSND_STEREO)
                                  : (AUSND_16BITS | AUSND_8BITS | AUSND_MONO);

    // A temporary one-shot channel over the caller's data, read without
    // interpolation because the caller's buffer has no spare frames.
    AUSND_SAMPLE sample{};
    sample.data = srcbuffer;
    sample.length = static_cast<uint32_t>(len);
    sample.looplen = sample.length;
    // The mode carries no loop flag, so WalkChannel treats the data as a one-shot and stops at its
    // end.
    sample.mode = mode | AUSND_LOOP_OFF;
    AUSND_CHANNEL ch{};
    ch.sample = &sample;
    ch.sampledata = srcbuffer;
    ch.mode = sample.mode;
    ch.volumescale3d = 255;
    ch.frequencyscale = 1.0f;
    ch.actualvolume = vol < 0 ? 0 : (vol > 255 ? 255 : vol);
    // Values below -1 clamp to 0 and values above 255 to 255; -1 itself stays and means no
    // panning.
    ch.actualpan = pan < -1 ? 0 : (pan > 255 ? 255 : pan);
    RecomputeGains(&ch);
    const uint64_t rate = static_cast<uint64_t>(dev->mixrate);
    const uint64_t f = static_cast<uint64_t>(freq < 100 ? 100 : (freq > 705600 ? 705600 : freq));
    // The same 32.32 speed conversion as ChannelSetFrequency, but without frequencyscale.
    ch.speedhi = static_cast<uint32_t>(f / rate);
    ch.speedlo = static_cast<uint32_t>(((f % rate) << 32) / rate);
    ch.direction = 1;
    // The ring and channel live only for this call; MixRing is called directly instead of going
    // through the unit chain.
    AUSND_LINK ring;
    AUSND_Link_Init(&ring);
    AUSND_Link_AddTail(&ring, &ch.link);
    if (dev->mixer->channels == 2)
        MixRing<false, true>(destbuffer, &ring, len);
    else
        MixRing<false, false>(destbuffer, &ring, len);
    return true;
}

// ---------------------------------------------------------------- clear and clip helpers

void AUSND_Mixer_Clear_Int32C(void* buffer, int length)
{
    // Two int32 values per stereo frame, so 8 bytes each.
    if (length > 0)
        std::memset(buffer, 0, static_cast<size_t>(length) * 8);
}

void AUSND_Mixer_Clear_Int32C_Mono(void* buffer, int length)
{
    if (length > 0)
        std::memset(buffer, 0, static_cast<size_t>(length) * 4);
}

// Two int16 values per frame, 4 bytes each.
void AUSND_Mixer_Clear_Int16C(void* buffer, int length)
{
    if (length > 0)
        std::memset(buffer, 0, static_cast<size_t>(length) * 4);
}

// length counts frames, so 2·length values are saturated into int16.
void AUSND_Mixer_ClipCopy_Int32C(void* dest, const void* src, int length)
{
    int16_t* d = static_cast<int16_t*>(dest);
    const int32_t* s = static_cast<const int32_t*>(src);
    for (int i = 0; i < length * 2; ++i)
        d[i] = Clip(s[i]);
}

void AUSND_Mixer_ClipCopy_Int32C_Mono(void* dest, const void* src, int length)
{
    int16_t* d = static_cast<int16_t*>(dest);
    const int32_t* s = static_cast<const int32_t*>(src);
    for (int i = 0; i < length; ++i)
        d[i] = Clip(s[i]);
}

// No clipping is needed: the data is already int16, two values per frame.
void AUSND_Mixer_ClipCopy_Int16C(void* dest, const void* src, int length)
{
    if (length > 0)
        std::memcpy(dest, src, static_cast<size_t>(length) * 4);
}

// Averages each left/right pair into one value; the sum is computed in int, so two full-scale
// 16-bit values give (32767 + 32767) >> 1 = 32767 without overflow.
void AUSND_Mixer_ClipCopy_StereoToMono(void* dest, const void* src, int count, unsigned int mode)
{
    if (count <= 0)
        return;
    if (mode & AUSND_16BITS)
    {
        int16_t* d = static_cast<int16_t*>(dest);
        const int16_t* s = static_cast<const int16_t*>(src);
        for (int i = 0; i < count; ++i)
            d[i] = static_cast<int16_t>((s[i * 2] + s[i * 2 + 1]) >> 1);
        return;
    }
    if (mode & AUSND_UNSIGNED)
    {
        uint8_t* d = static_cast<uint8_t*>(dest);
        const uint8_t* s = static_cast<const uint8_t*>(src);
        for (int i = 0; i < count; ++i)
            d[i] = static_cast<uint8_t>((s[i * 2] + s[i * 2 + 1]) >> 1);
        return;
    }
    int8_t* d = static_cast<int8_t*>(dest);
    const int8_t* s = static_cast<const int8_t*>(src);
    for (int i = 0; i < count; ++i)
        d[i] = static_cast<int8_t>((s[i * 2] + s[i * 2 + 1]) >> 1);
}
