/*
 * Implements the public sound API over one global device record. Set-up calls are accepted only
 * before initialisation. AUSND_Init and AUSND_Close build and tear down the channel array, the
 * primary channel and the subsystems, and per-channel setters and getters work on the channels in
 * between. Callers name channels by integer handles that pack an array index with a reuse count;
 * AUSND_Channel_Validate checks that count, so a handle goes stale once its channel is stopped or
 * replayed. Channel work runs through each channel's ops table under the mixer's critical section,
 * except on the primary channel. Errors go to a thread-local code that the owner thread's next
 * call clears.
 */
#include "aulos/ausnd.h"

#include "aulos/ausnd_device.h"
#include "aulos/system_string.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

// Each thread keeps its own error code; Fail sets it on any thread, but most entry points clear it
// only when called on the thread recorded by AUSND_Init.
thread_local int AUSND_ErrorNo = AUSND_ERR_NONE;

namespace
{
// The single device record; AUSND_CurrentDevice points here and every function reaches it through
// that pointer.
AUSND_Device g_Device;

// Handle layout: the low 12 bits are the channel's index in the array, and bits 12 to 30 carry the
// channel's reuse count.
constexpr int kHandleIndexMask = 0xFFF;
constexpr int kHandleRefMask = 0x7FFFF000;
// Largest count that fits the 19 reference bits; IssueHandle wraps back to 1 past it, so an issued
// handle never has all reference bits zero.
constexpr int kRefCountMax = 0x7FFFF;
// Upper bound on the channels one multichannel sample may spread over in AUSND_PlaySoundEx.
constexpr int kMaxSubChannels = 15;
} // namespace

AUSND_Device* AUSND_CurrentDevice = &g_Device;

// True only on the thread whose id AUSND_Init stored.
bool AUSND_IsOwnerThread()
{
    return AUSND_CurrentDevice->ownerthread.load() == AUSND_Thread_GetCurrentID();
}

// On other threads the error code is left as it was, so it can still hold a failure from an
// earlier call.
void AUSND_ClearErrorOnOwner()
{
    if (AUSND_IsOwnerThread())
        AUSND_ErrorNo = AUSND_ERR_NONE;
}

// For these outputs AUSND_Init forces manual updates, and AUSND_Update derives elapsed time from
// mixed frames instead of the clock.
bool AUSND_Output_IsNonRealTime(int outputtype)
{
    return outputtype == AUSND_OUTPUT_NOSOUND_NONREALTIME || outputtype == AUSND_OUTPUT_CAPTURE;
}

// Default and SDL share one table and capture has its own; every other value, unknown ones
// included, gets the silent output.
AUSND_OUTPUT* AUSND_Output_ForType(int outputtype)
{
    if (outputtype == AUSND_OUTPUT_SDL || outputtype == AUSND_OUTPUT_DEFAULT)
        return &AUSND_Output_SDL;
    if (outputtype == AUSND_OUTPUT_CAPTURE)
        return &AUSND_Output_Capture;
    return &AUSND_Output_NoSound;
}

// Converts mixed frames to whole milliseconds and carries the remainder in fraction, so no time is
// lost across calls. Example at 44100 Hz with 1024 frames: 1024000 gives 23 ms with remainder
// 9700. The next call has 1033700, again 23 ms, remainder 19400, until the carried remainder
// yields a 24th ms. Non-positive frames or rate return 0 and leave fraction alone.
uint32_t AUSND_AdvanceClock(uint32_t& fraction, int frames, int mixrate)
{
    if (frames <= 0 || mixrate <= 0)
        return 0;
    const uint64_t total = static_cast<uint64_t>(fraction) + static_cast<uint64_t>(frames) * 1000u;
    fraction = static_cast<uint32_t>(total % static_cast<uint64_t>(mixrate));
    return static_cast<uint32_t>(total / static_cast<uint64_t>(mixrate));
}

// Makes the song ring an empty circular list; AUSND_Init calls it only while the ring's next
// pointer is still null, so songs already linked survive re-initialisation.
void AUSND_Device_Reset()
{
    AUSND_Link_Init(&AUSND_CurrentDevice->songring);
}

namespace
{
AUSND_Device* Dev()
{
    return AUSND_CurrentDevice;
}

// The mixer's lock, or null while no mixer exists.
AUSND_CRITICALSECTION MixerSection()
{
    return Dev()->mixer ? Dev()->mixer->criticalsection : nullptr;
}

bool IsPrimaryHandle(int handle);

// The mix never reads the primary channel, and the output's own lock is taken
// by its operations (SDL's device lock is held around every mix): calls on it
// stay outside the mixer's lock so that the two are never taken in both orders.
AUSND_CRITICALSECTION SectionFor(int handle)
{
    return IsPrimaryHandle(handle) ? nullptr : MixerSection();
}

// Records the error and returns false for bool entry points; FailHandle does the same with -1 for
// handle-returning ones.
bool Fail(int error)
{
    AUSND_ErrorNo = error;
    return false;
}

int FailHandle(int error)
{
    AUSND_ErrorNo = error;
    return -1;
}

// Callers pass 0..255 for volumes, pans and levels.
int Clamp(int value, int low, int high)
{
    return value < low ? low : (value > high ? high : value);
}

bool IsPrimaryHandle(int handle)
{
    // Only the low 16 bits are compared, read as signed, so the primary is recognised whatever the
    // higher bits hold.
    return static_cast<int16_t>(handle & 0xFFFF) == AUSND_CHANNEL_PRIMARY;
}

// Stamps the channel with a handle built from its index and current reuse count, then bumps the
// count so the next handle differs. Example: index 5 with count 3 gives 0x3005 and leaves count 4,
// and any older handle for index 5 then fails AUSND_Channel_Validate. The primary keeps its fixed
// handle.
int IssueHandle(AUSND_CHANNEL* ch)
{
    if (ch->index == AUSND_CHANNEL_PRIMARY)
        return ch->handle = AUSND_CHANNEL_PRIMARY;
    ch->handle = ch->index | (ch->refcount << 12);
    if (++ch->refcount > kRefCountMax)
        ch->refcount = 1;
    return ch->handle;
}

// The value sent to the output. Absolute channels pass their volume straight through; the rest are
// scaled by the SFX master. Example: volume 200 with master 128 gives 25600 / 255 = 100.
int MasterScaled(const AUSND_CHANNEL* ch)
{
    if (ch->flags & AUSND_CHANNEL_ABSOLUTEVOLUME)
        return ch->volume;
    return ch->volume * Dev()->sfxmastervolume / 255;
}

// Applies one operation to the channels that a handle names: every channel for
// AUSND_CHANNEL_ALL, else the one channel; linked sub-channels follow when
// asked to always, or for handles with reference bits. The last result counts.
template <typename Apply>
bool ForChannels(int handle, bool alwaysFollowSubs, Apply apply)
{
    // Taken before the handle is checked, so validation and every apply run under one hold of the
    // lock.
    AUSND_ScopedSection section(SectionFor(handle));
    if (handle == AUSND_CHANNEL_ALL)
    {
        if (!Dev()->channels)
            return Fail(AUSND_ERR_UNINITIALIZED);
        bool result = true;
        // The sub-channels are channels of the array too: each is handled once.
        for (int i = 0; i < Dev()->totalchannels; ++i)
            result = apply(&Dev()->channels[i]);
        return result;
    }
    AUSND_CHANNEL* ch = AUSND_Channel_Validate(handle);
    if (!ch)
        return false;
    // A bare index with no reference bits touches only that channel unless the caller asks to
    // follow sub-channels; a full handle always reaches the whole group.
    const bool followSubs = alwaysFollowSubs || (handle & kHandleRefMask) != 0;
    bool result = apply(ch);
    if (followSubs)
    {
        for (AUSND_CHANNEL* sub = ch->nextsub; sub; sub = sub->nextsub)
            result = apply(sub);
    }
    return result;
}

template <typename Read, typename Result>
Result ReadChannel(int handle, Result fallback, Read read)
{
    // Reads take the same lock as writes; a bad handle yields the fallback, with the error left by
    // AUSND_Channel_Validate.
    AUSND_ScopedSection section(SectionFor(handle));
    AUSND_CHANNEL* ch = AUSND_Channel_Validate(handle);
    if (!ch)
        return fallback;
    return read(ch);
}

// Whether one of the channel's state bits is set; false for a bad handle.
bool ReadChannelFlag(int handle, uint32_t flag)
{
    return ReadChannel(handle, false, [flag](AUSND_CHANNEL* ch) { return (ch->flags & flag) != 0; });
}

bool SetVolumeCh(AUSND_CHANNEL* ch, int vol)
{
    // Clearing the absolute flag puts the channel back under the SFX master.
    ch->flags &= ~AUSND_CHANNEL_ABSOLUTEVOLUME;
    ch->volume = Clamp(vol, 0, 255);
    // A muted channel keeps the new volume on record, but the output is not told until unmuted.
    if (ch->flags & AUSND_CHANNEL_MUTED)
        return true;
    return ch->ops.SetVolume(ch, MasterScaled(ch));
}

bool SetPanCh(AUSND_CHANNEL* ch, int pan)
{
    // Scales the distance from centre by the pan separation; -1 passes through untouched. Example:
    // pan 255 with separation 0.5 gives 127 * 0.5 + 128 = 191.5, truncated to 191. The record
    // keeps the scaled value, so AUSND_GetPan then reports 191.
    if (pan != -1)
    {
        pan = Clamp(pan, 0, 255);
        pan = static_cast<int>((static_cast<float>(pan) - 128.0f) * Dev()->panseparation + 128.0f);
    }
    ch->pan = pan;
    return ch->ops.SetPan(ch, pan);
}

bool SetFrequencyCh(AUSND_CHANNEL* ch, int freq)
{
    // Skips the output call when nothing changed; AUSND_Channel_Alloc sets the record to -1 first,
    // so a new sound always sends its frequency.
    if (freq == ch->frequency)
        return true;
    ch->frequency = freq;
    return ch->ops.SetFrequency(ch, freq);
}

// Keeps the record's flag in step with the output's pause state; AUSND_GetPaused reads the flag.
bool SetPausedCh(AUSND_CHANNEL* ch, bool paused)
{
    if (paused)
        ch->flags |= AUSND_CHANNEL_PAUSED;
    else
        ch->flags &= ~AUSND_CHANNEL_PAUSED;
    return ch->ops.SetPaused(ch, paused);
}

// Only the record changes and no output call is made, so it never fails.
bool SetFlag(AUSND_CHANNEL* ch, uint32_t flag, bool on)
{
    if (on)
        ch->flags |= flag;
    else
        ch->flags &= ~flag;
    return true;
}

// Copies only the components that differ and calls the output only if something changed; either
// pointer may be null to leave that vector alone.
bool Set3DAttributesCh(AUSND_CHANNEL* ch, const float* pos, const float* vel)
{
    bool changed = false;
    for (int i = 0; i < 3; ++i)
    {
        if (pos && ch->pos[i] != pos[i])
        {
            ch->pos[i] = pos[i];
            changed = true;
        }
        if (vel && ch->vel[i] != vel[i])
        {
            ch->vel[i] = vel[i];
            changed = true;
        }
    }
    if (!changed)
        return true;
    return ch->ops.Set3DAttributes(ch);
}

// Stops a channel and every sub-channel chained after it, dissolving the group; the next link is
// saved first because the chain is cut as the walk goes. A fresh handle is issued before the
// output stops, so handles given out for the sound are already stale. The STOPPING flag keeps
// AUSND_Channel_Alloc from choosing the channel while its stop runs.
void StopCh(AUSND_CHANNEL* ch)
{
    while (ch)
    {
        AUSND_CHANNEL* next = ch->nextsub;
        ch->flags |= AUSND_CHANNEL_STOPPING;
        IssueHandle(ch);
        ch->ops.StopSound(ch);
        ch->flags &= ~AUSND_CHANNEL_STOPPING;
        ch->sample = nullptr;
        ch->priority = 0;
        ch->issub = 0;
        ch->nextsub = nullptr;
        ch = next;
    }
}

void StopAllChannels()
{
    AUSND_Device* dev = Dev();
    // Does nothing before the channel array exists.
    if (!dev->channels)
        return;
    AUSND_ScopedSection section(MixerSection());
    for (int i = 0; i < dev->totalchannels; ++i)
        StopCh(&dev->channels[i]);
}

void InitChannelRecord(AUSND_CHANNEL* ch, int index)
{
    // Zeroes the record, then gives the defaults that the getters report before any sound plays.
    // The silent output's functions are installed first, so every ops entry is callable even if no
    // other set is installed. The count starts at 1, so the first issued handle has non-zero
    // reference bits.
    std::memset(static_cast<void*>(ch), 0, sizeof(*ch));
    ch->index = index;
    AUSND_Output_NoSound_SetChannelFunctions(ch);
    ch->refcount = 1;
    ch->frequency = 44100;
    ch->volume = 255;
    ch->volumescale3d = 255;
    ch->frequencyscale = 1.0f;
    ch->pan = 128;
    ch->mindistance = 1.0f;
    ch->maxdistance = 1000000.0f;
    ch->direction = 1;
}

float Length3(const float* v)
{
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

// Frees each sample left in the table, then the table itself, and zeroes the count.
void ReleaseSampleTable()
{
    AUSND_Device* dev = Dev();
    if (!dev->samples)
        return;
    for (int i = 0; i < dev->numsamples; ++i)
    {
        if (dev->samples[i])
            AUSND_Sample_Free(dev->samples[i]);
    }
    AUSND_Memory_Free(dev->samples);
    dev->samples = nullptr;
    dev->numsamples = 0;
}
} // namespace

// ---------------------------------------------------------------- set-up

bool AUSND_SetOutput(int outputtype)
{
    AUSND_ClearErrorOnOwner();
    AUSND_Device* dev = Dev();
    // The set-up calls here refuse with BUSY once the device is initialised; they only record
    // choices for the next AUSND_Init.
    if (dev->initialised)
        return Fail(AUSND_ERR_BUSY);
    if (outputtype == AUSND_OUTPUT_DEFAULT)
        outputtype = AUSND_OUTPUT_SDL;
    dev->outputtype = outputtype;
    dev->output = AUSND_Output_ForType(outputtype);
    // Forgetting the enumeration makes the next driver query enumerate the new output's drivers.
    dev->driversenumerated = 0;
    return true;
}

bool AUSND_EnumerateDrivers()
{
    AUSND_ClearErrorOnOwner();
    AUSND_Device* dev = Dev();
    if (!dev->output)
        return Fail(AUSND_ERR_UNINITIALIZED);
    // The count is reset before enumeration; on failure it stays zero and driversenumerated stays
    // unset, so the next query retries.
    dev->numdrivers = 0;
    if (!dev->output->EnumerateDrivers())
        return false;
    dev->driversenumerated = 1;
    return true;
}

bool AUSND_SetDriver(int driver)
{
    AUSND_ClearErrorOnOwner();
    AUSND_Device* dev = Dev();
    if (dev->initialised)
        return Fail(AUSND_ERR_BUSY);
    if (!dev->output)
        return Fail(AUSND_ERR_UNINITIALIZED);
    // Enumerates on demand so numdrivers is meaningful; a failed enumeration leaves zero drivers.
    if (!dev->driversenumerated)
        AUSND_EnumerateDrivers();
    if (driver >= 0 && driver < dev->numdrivers)
    {
        dev->selecteddriver = driver;
        return true;
    }
    // Any out-of-range driver, including any driver on an output that has none, switches to the
    // silent output instead of failing, and the call still reports success.
    AUSND_SetOutput(AUSND_OUTPUT_NOSOUND);
    return true;
}

bool AUSND_SetMixer(int mixer)
{
    // Unlike the other set-up calls, this one clears the error on any thread.
    AUSND_ErrorNo = AUSND_ERR_NONE;
    AUSND_Device* dev = Dev();
    if (dev->initialised)
        return Fail(AUSND_ERR_BUSY);
    if (mixer != AUSND_MIXER_AUTODETECT && mixer != AUSND_MIXER_QUALITY_AUTODETECT && mixer != AUSND_MIXER_MONO &&
        mixer != AUSND_MIXER_QUALITY_MONO)
        return Fail(AUSND_ERR_INVALID_PARAM);
    dev->mixertype = mixer;
    return true;
}

bool AUSND_SetBufferSize(int ms)
{
    AUSND_ClearErrorOnOwner();
    AUSND_Device* dev = Dev();
    if (dev->initialised)
        return Fail(AUSND_ERR_BUSY);
    // Rounds down to a multiple of 25 ms, with 25 ms as the floor. Example: 60 becomes 50, 24
    // becomes 25 and 99 becomes 75.
    dev->buffersize = ms <= 24 ? 25 : ms / 25 * 25;
    return true;
}

bool AUSND_SetHWND(void* hwnd)
{
    AUSND_ClearErrorOnOwner();
    if (Dev()->initialised)
        return Fail(AUSND_ERR_BUSY);
    Dev()->hwnd = hwnd;
    return true;
}

bool AUSND_SetMinHardwareChannels(int min)
{
    AUSND_ClearErrorOnOwner();
    if (Dev()->initialised)
        return Fail(AUSND_ERR_BUSY);
    // Zero is allowed; AUSND_Init drops a hardware count below this minimum to zero.
    if (min < 0)
        return Fail(AUSND_ERR_INVALID_PARAM);
    Dev()->minhwchannels = min;
    return true;
}

bool AUSND_SetMaxHardwareChannels(int max)
{
    AUSND_ClearErrorOnOwner();
    if (Dev()->initialised)
        return Fail(AUSND_ERR_BUSY);
    // AUSND_Init caps each hardware count at this value, so zero disables hardware channels.
    if (max < 0)
        return Fail(AUSND_ERR_INVALID_PARAM);
    Dev()->maxhwchannels = max;
    return true;
}

// ---------------------------------------------------------------- life cycle

namespace
{
// Allocates the sample table and channel array, then lays out three adjacent index ranges:
// software first, then 3D hardware, then 2D hardware. Each range's next index starts at its first.
// Example with 32 software, 0 hw3d and 4 hw2d channels: software is 0..31, hw3d has first 32 and
// last 31 (empty), and hw2d is 32..35. Records past totalchannels, counted by extrachannels, are
// not set up here.
bool CreateChannels()
{
    AUSND_Device* dev = Dev();
    dev->totalchannels = dev->softwarechannels + dev->hw3dchannels + dev->hw2dchannels;
    dev->numsamples = 256;
    dev->samples = static_cast<AUSND_SAMPLE**>(AUSND_Memory_Calloc(sizeof(AUSND_SAMPLE*) * dev->numsamples));
    const unsigned int records = static_cast<unsigned int>(dev->totalchannels + dev->extrachannels);
    dev->channels = static_cast<AUSND_CHANNEL*>(AUSND_Memory_Calloc(sizeof(AUSND_CHANNEL) * records));
    if (!dev->samples || !dev->channels)
        return Fail(AUSND_ERR_MEMORY);

    const int sw = dev->softwarechannels;
    dev->ranges[AUSND_RANGE_SOFTWARE] = {0, sw - 1, 0};
    dev->ranges[AUSND_RANGE_HW3D] = {sw, sw + dev->hw3dchannels - 1, sw};
    const int hw2dfirst = sw + dev->hw3dchannels;
    dev->ranges[AUSND_RANGE_HW2D] = {hw2dfirst, hw2dfirst + dev->hw2dchannels - 1, hw2dfirst};

    for (int i = 0; i < dev->totalchannels; ++i)
    {
        AUSND_CHANNEL* ch = &dev->channels[i];
        InitChannelRecord(ch, i);
        // The index alone decides the ops: indices below the software count mix in software, and
        // the rest belong to the output.
        if (i < sw)
            AUSND_Software_SetChannelFunctions(ch);
        else
            dev->output->SetChannelFunctions(ch);
        // Drives each channel through init, stop and the record's defaults, so the ops' own state
        // starts out matching the record.
        ch->ops.Init(ch);
        ch->ops.StopSound(ch);
        ch->ops.SetVolume(ch, 255);
        ch->ops.SetFrequency(ch, 44100);
        ch->ops.SetPan(ch, 128);
    }
    return true;
}

// Builds the primary channel outside the channel array, so range searches in AUSND_Channel_Alloc
// never pick it and only its fixed handle reaches it. It takes the output's ops, runs at the mix
// rate and plays a sample of length totalmixlength allocated here.
bool CreatePrimary(int mixrate)
{
    AUSND_Device* dev = Dev();
    AUSND_CHANNEL* primary = static_cast<AUSND_CHANNEL*>(AUSND_Memory_Calloc(sizeof(AUSND_CHANNEL)));
    if (!primary)
        return Fail(AUSND_ERR_MEMORY);
    InitChannelRecord(primary, AUSND_CHANNEL_PRIMARY);
    primary->handle = AUSND_CHANNEL_PRIMARY;
    dev->primarychannel = primary;
    dev->output->SetChannelFunctions(primary);
    primary->ops.Init(primary);
    primary->ops.StopSound(primary);
    primary->ops.SetVolume(primary, 255);
    primary->ops.SetFrequency(primary, mixrate);
    primary->ops.SetPan(primary, -1);

    const bool mono = dev->mixertype == AUSND_MIXER_MONO || dev->mixertype == AUSND_MIXER_QUALITY_MONO;
    unsigned int mode = mono ? 0x80084032u : 0x80084052u;
    if (dev->initflags & AUSND_INIT_OUTPUTFX)
        mode |= AUSND_ENABLEFX;
    dev->primarysample = AUSND_Sample_Alloc(-2, dev->totalmixlength, mode, mixrate, 255, -1, 255);
    if (!dev->primarysample)
    {
        // Without the sample the device stays uninitialised and AUSND_Init reports failure, with
        // the error left by AUSND_Sample_Alloc.
        dev->initialised = false;
        return false;
    }
    F_strncpy(dev->primarysample->name, "AUSND Primary MixBuffer", 255);
    // Must be set before AUSND_PlaySound, which refuses an uninitialised device.
    dev->initialised = true;
    if (AUSND_PlaySound(AUSND_CHANNEL_PRIMARY, dev->primarysample) == -1)
        return false;
    // The primary stays reserved for as long as the device runs.
    AUSND_SetReserved(AUSND_CHANNEL_PRIMARY, true);
    return true;
}
} // namespace

// Accepts mix rates of 4000..65535 and 0..1024 software channels. It then rebuilds the device in
// this order: output start-up, hardware limits, buffer size, software mixer, channels, primary
// channel, decoders, songs and streams. A failing step returns false and leaves the later steps
// undone.
bool AUSND_Init(int mixrate, int maxsoftwarechannels, unsigned int flags)
{
    AUSND_ErrorNo = AUSND_ERR_NONE;
    if (mixrate < 4000 || mixrate > 65535 || maxsoftwarechannels < 0 || maxsoftwarechannels > 1024)
        return Fail(AUSND_ERR_INVALID_PARAM);

    // Any earlier session is shut down before the record is reset.
    AUSND_Close();

    AUSND_Device* dev = Dev();
    dev->initialised = false;
    // From here on, only this thread's calls clear the error code.
    dev->ownerthread = AUSND_Thread_GetCurrentID();
    AUSND_ErrorNo = AUSND_ERR_NONE;
    dev->numsamples = 256;
    dev->softwarechannels = maxsoftwarechannels;
    dev->mixrate = mixrate;
    dev->initflags = flags;
    dev->extrachannels = 0;
    dev->sfxmastervolume = 255;
    dev->lastupdatetime = 0;
    dev->updatefraction = 0;
    dev->mixcpuusage = 0.0f;
    if (!dev->songring.next)
        AUSND_Device_Reset();
    dev->mixstamp = AUSND_TIMESTAMP{};

    AUSND_CD_Init();
    AUSND_DSP_Init();
    // Re-selects the recorded output type, so dev->output is set even if AUSND_SetOutput was never
    // called; a DEFAULT type becomes SDL.
    AUSND_SetOutput(dev->outputtype);

    AUSND_OUTPUT* output = dev->output;
    // Support flags start on; limitHardware below turns off each one whose channel count ends up
    // below one.
    output->hw3dsupport = 1;
    output->hw2dsupport = 1;
    dev->largebuffer = 0;
    if (!output->Initialize(mixrate))
        return false;

    // Applies the user's hardware limits to a count: capped at the maximum, dropped to zero below
    // the minimum, with support turned off when none remain. Example with min 8 and max 16: 20
    // becomes 16, and 4 becomes 0 and turns support off.
    auto limitHardware = [dev](int32_t& count, int32_t& support) {
        if (count > dev->maxhwchannels)
            count = dev->maxhwchannels;
        if (count < dev->minhwchannels)
            count = 0;
        if (count < 1)
            support = 0;
    };
    limitHardware(dev->hw3dchannels, output->hw3dsupport);
    limitHardware(dev->hw2dchannels, output->hw2dsupport);

    // Every output of this platform mixes in software with a 50 ms ring.
    if (dev->buffersize == -1)
        dev->buffersize = (dev->outputtype == 1 || dev->largebuffer) ? 100 : 50;
    // The request is kept before it is overridden. For output types other than 5 the working size
    // is forced to 25 and then doubled. Type 5 keeps its request, so its default of 50 becomes
    // 100.
    dev->requestedbuffersize = dev->buffersize;
    if (dev->outputtype != 5)
        dev->buffersize = 25;
    dev->buffersize *= 2;

    if (!AUSND_Software_Initialize())
        return false;
    if (!CreateChannels())
        return false;
    // The primary channel exists only with software channels; without them the device is marked
    // initialised directly.
    if (dev->softwarechannels > 0)
    {
        if (!CreatePrimary(mixrate))
            return false;
    }
    else
    {
        dev->initialised = true;
    }

    AUSND_Mpeg_Init();
    AUSND_OggVorbis_Init();
    // Reapplies the stored tempo of every song on the ring, stopping at the head node that closes
    // the circle; the cast relies on the link being the first part of SongRecord.
    for (AUSND_LINK* link = dev->songring.next; link && link != &dev->songring; link = link->next)
    {
        SongRecord* song = reinterpret_cast<SongRecord*>(link);
        AUMUS_SetBPM(song, static_cast<int>(song->bpm));
    }

    // The software mixer starts only when a primary channel exists.
    if (dev->primarychannel && !AUSND_Software_Start())
        return false;

    AUSND_Async_Init();
    // Non-real-time outputs advance only when AUSND_Update is called, so manual update is forced
    // on.
    if (AUSND_Output_IsNonRealTime(dev->outputtype))
        dev->initflags |= AUSND_INIT_MANUALUPDATE;
    if (!AUSND_Stream_Init())
        return Fail(AUSND_ERR_INIT);
    // A first update runs before returning; in manual mode it records the time the next update
    // measures from.
    AUSND_Update();
    return true;
}

// Shuts down in dependency order. Recording, songs, channels and streams stop before the primary
// channel and software mixer close. Samples are freed before channel ops close, and the output
// closes before channel memory is released. AUSND_Init calls it first, so it also runs when
// nothing was initialised.
void AUSND_Close()
{
    AUSND_ErrorNo = AUSND_ERR_NONE;
    AUSND_Device* dev = Dev();
    if (dev->initialised)
    {
        // After a session the working buffer size has been overridden and doubled, so it goes back
        // to -1 for Init to choose again; before any session, a size from AUSND_SetBufferSize is
        // kept.
        dev->driversenumerated = 0;
        dev->buffersize = -1;
    }

    AUSND_Record_Stop();
    AUMUS_StopAllSongs();
    StopAllChannels();
    AUSND_Stream_ShutDown();
    AUSND_Stream_Net_Shutdown();
    AUSND_Async_ShutDown();
    AUSND_CD_Close(0);
    if (dev->primarychannel)
    {
        StopCh(dev->primarychannel);
        dev->primarychannel->ops.Close(dev->primarychannel);
    }
    AUSND_Software_Close();

    dev->initialised = false;
    if (dev->primarysample)
    {
        AUSND_Sample_Free(dev->primarysample);
        dev->primarysample = nullptr;
    }
    ReleaseSampleTable();

    if (dev->channels)
    {
        for (int i = 0; i < dev->totalchannels; ++i)
            dev->channels[i].ops.Close(&dev->channels[i]);
    }
    if (dev->output)
        dev->output->Close();
    AUSND_Memory_Free(dev->channels);
    dev->channels = nullptr;
    AUSND_Memory_Free(dev->primarychannel);
    dev->primarychannel = nullptr;
    dev->totalchannels = 0;
    dev->softwarechannels = 0;

    dev->driversenumerated = 0;
    dev->numdrivers = 0;
    AUSND_File_ShutDown();
    AUSND_ErrorNo = AUSND_ERR_NONE;
}

// Runs the software mixer's update. In manual-update mode it then advances streams by the elapsed
// milliseconds. Non-real-time outputs count one block of mixed frames per call through
// AUSND_AdvanceClock; real-time ones use the clock difference since the last call, which is 0 on
// the first call. Returns the output's own update result, or false when uninitialised.
bool AUSND_Update()
{
    AUSND_ClearErrorOnOwner();
    AUSND_Device* dev = Dev();
    if (!dev->initialised)
        return false;
    AUSND_Software_Update();
    if (dev->initflags & AUSND_INIT_MANUALUPDATE)
    {
        const uint64_t now = AUSND_Time_Get();
        int elapsed = 0;
        if (AUSND_Output_IsNonRealTime(dev->outputtype))
            elapsed = static_cast<int>(AUSND_AdvanceClock(dev->updatefraction, dev->blocklength, dev->mixrate));
        else if (dev->lastupdatetime && now > dev->lastupdatetime)
            elapsed = static_cast<int>(now - dev->lastupdatetime);
        AUSND_Stream_Update(elapsed);
        AUSND_Stream_UpdateBusy = false;
        dev->lastupdatetime = now;
    }
    return dev->output->Update();
}

// ---------------------------------------------------------------- global settings

void AUSND_SetSpeakerMode(unsigned int speakermode)
{
    AUSND_ClearErrorOnOwner();
    AUSND_Device* dev = Dev();
    if (!dev->output)
        return;
    // Speaker mode 2 sets separation 0, so every later pan collapses to the centre 128; any other
    // mode restores full separation, overriding AUSND_SetPanSeperation.
    dev->panseparation = speakermode == 2 ? 0.0f : 1.0f;
    dev->speakermode = static_cast<int32_t>(speakermode);
    dev->output->SetSpeakerMode(static_cast<int>(speakermode));
}

void AUSND_SetSFXMasterVolume(int volume)
{
    AUSND_ClearErrorOnOwner();
    AUSND_Device* dev = Dev();
    // The master is stored even before initialisation. Channels holding a sample that songs don't
    // own and whose volume isn't absolute get their volume re-sent at the new scale.
    dev->sfxmastervolume = Clamp(volume, 0, 255);
    if (!dev->channels)
        return;
    AUSND_ScopedSection section(MixerSection());
    for (int i = 0; i < dev->totalchannels; ++i)
    {
        AUSND_CHANNEL* ch = &dev->channels[i];
        if (!ch->sample || ch->sample->songowned || (ch->flags & AUSND_CHANNEL_ABSOLUTEVOLUME))
            continue;
        SetVolumeCh(ch, ch->volume);
    }
}

void AUSND_SetPanSeperation(float pansep)
{
    AUSND_ClearErrorOnOwner();
    // Clamped to 0..1 and only stored; pans already set keep their scaled value.
    Dev()->panseparation = pansep < 0.0f ? 0.0f : (pansep > 1.0f ? 1.0f : pansep);
}

// ---------------------------------------------------------------- queries

int AUSND_GetError()
{
    return AUSND_ErrorNo;
}

float AUSND_GetVersion()
{
    AUSND_ClearErrorOnOwner();
    return 1.00f;
}

int AUSND_GetOutput()
{
    AUSND_ClearErrorOnOwner();
    return Dev()->outputtype;
}

void* AUSND_GetOutputHandle()
{
    AUSND_ClearErrorOnOwner();
    if (!Dev()->initialised)
    {
        Fail(AUSND_ERR_UNINITIALIZED);
        return nullptr;
    }
    return Dev()->output->GetHandle();
}

int AUSND_GetDriver()
{
    AUSND_ClearErrorOnOwner();
    // A negative selection reads as driver 0.
    return Dev()->selecteddriver < 0 ? 0 : Dev()->selecteddriver;
}

int AUSND_GetMixer()
{
    AUSND_ClearErrorOnOwner();
    return Dev()->mixertype;
}

int AUSND_GetNumDrivers()
{
    AUSND_ClearErrorOnOwner();
    if (!Dev()->output)
        return 0;
    if (!Dev()->driversenumerated)
        AUSND_EnumerateDrivers();
    return Dev()->numdrivers;
}

const char* AUSND_GetDriverName(int id)
{
    // Enumerates first if needed. Negative ids read as driver 0, and ids at or past the count fail
    // with a null name.
    const int count = AUSND_GetNumDrivers();
    if (id >= count)
    {
        Fail(AUSND_ERR_INVALID_PARAM);
        return nullptr;
    }
    return Dev()->drivernames[id < 0 ? 0 : id];
}

bool AUSND_GetDriverCaps(int id, unsigned int* caps)
{
    AUSND_ClearErrorOnOwner();
    AUSND_Device* dev = Dev();
    // Capabilities can only be queried before AUSND_Init.
    if (dev->initialised)
        return Fail(AUSND_ERR_BUSY);
    if (!dev->output)
        return Fail(AUSND_ERR_UNINITIALIZED);
    if (!caps)
        return Fail(AUSND_ERR_INVALID_PARAM);
    *caps = 0;
    dev->output->GetCaps(id, caps);
    return true;
}

int AUSND_GetOutputRate()
{
    AUSND_ClearErrorOnOwner();
    return Dev()->mixrate;
}

int AUSND_GetMaxChannels()
{
    AUSND_ClearErrorOnOwner();
    return Dev()->totalchannels;
}

int AUSND_GetMaxSamples()
{
    AUSND_ClearErrorOnOwner();
    if (!Dev()->initialised)
    {
        Fail(AUSND_ERR_UNINITIALIZED);
        return 0;
    }
    return Dev()->numsamples;
}

int AUSND_GetSFXMasterVolume()
{
    AUSND_ClearErrorOnOwner();
    return Dev()->sfxmastervolume;
}

bool AUSND_GetNumHWChannels(int* num2d, int* num3d, int* total)
{
    AUSND_ClearErrorOnOwner();
    AUSND_Device* dev = Dev();
    if (num2d)
        *num2d = dev->hw2dchannels;
    if (num3d)
        *num3d = dev->hw3dchannels;
    if (total)
        *total = dev->ranges[AUSND_RANGE_HW2D].last - dev->ranges[AUSND_RANGE_HW3D].first + 1;
    return true;
}

int AUSND_GetNumHardwareChannels()
{
    AUSND_ClearErrorOnOwner();
    // Reports only the 3D hardware count.
    return Dev()->hw3dchannels;
}

int AUSND_GetChannelsPlaying()
{
    AUSND_ClearErrorOnOwner();
    AUSND_Device* dev = Dev();
    if (!dev->initialised)
    {
        Fail(AUSND_ERR_UNINITIALIZED);
        return 0;
    }
    // Counts playing records in the array only; the primary channel is not included.
    AUSND_ScopedSection section(MixerSection());
    int count = 0;
    for (int i = 0; i < dev->totalchannels; ++i)
    {
        if (dev->channels[i].ops.IsPlaying(&dev->channels[i]))
            ++count;
    }
    return count;
}

float AUSND_GetCPUUsage()
{
    AUSND_ClearErrorOnOwner();
    if (!Dev()->initialised)
    {
        Fail(AUSND_ERR_UNINITIALIZED);
        return 0.0f;
    }
    // Sum of the mixer's and the streams' CPU usage.
    return Dev()->mixcpuusage.load() + Dev()->streamcpuusage;
}

// ---------------------------------------------------------------- channels

AUSND_CHANNEL* AUSND_Channel_Validate(int handle)
{
    // Turns a handle into its channel record, or null with the error set. Primary handles map to
    // the primary channel, and other handles must be non-negative with an index inside the array.
    // A bare index is accepted whatever the channel holds. A handle with reference bits must equal
    // the channel's current handle, so it fails once StopCh or a later play reissues it.
    AUSND_Device* dev = Dev();
    if (!dev->channels)
    {
        Fail(AUSND_ERR_UNINITIALIZED);
        return nullptr;
    }
    if (IsPrimaryHandle(handle))
    {
        // Without a primary channel this returns null with the error set.
        if (!dev->primarychannel)
            Fail(AUSND_ERR_INVALID_PARAM);
        return dev->primarychannel;
    }
    if (handle < 0 || (handle & kHandleIndexMask) >= dev->totalchannels)
    {
        Fail(AUSND_ERR_INVALID_PARAM);
        return nullptr;
    }
    AUSND_CHANNEL* ch = &dev->channels[handle & kHandleIndexMask];
    if ((handle & kHandleRefMask) && handle != ch->handle)
    {
        Fail(AUSND_ERR_INVALID_PARAM);
        return nullptr;
    }
    return ch;
}

AUSND_CHANNEL* AUSND_Channel_Alloc(int requested, int range, AUSND_SAMPLE* sample, int priority, int excluded,
                                   bool stopduplicates)
{
    // Picks a channel for a sample. requested is a handle or index to use directly, or
    // AUSND_CHANNEL_FREE to search range, and excluded is an index the search skips. On success
    // the channel is set up from the sample's defaults with random variation and placed at the
    // listener; a null sample only allocates.
    AUSND_Device* dev = Dev();
    if (!dev->initialised || !dev->channels)
    {
        Fail(AUSND_ERR_UNINITIALIZED);
        return nullptr;
    }
    const bool direct = requested != AUSND_CHANNEL_FREE;
    if (direct && requested != AUSND_CHANNEL_PRIMARY &&
        (requested < 0 || (requested & kHandleIndexMask) >= dev->totalchannels))
    {
        Fail(AUSND_ERR_INVALID_PARAM);
        return nullptr;
    }
    // Held through the search and setup, so the mixer never sees a half-prepared channel.
    AUSND_ScopedSection section(SectionFor(requested));

    // Data that the output holds cannot be mixed, and the mixer's data cannot be played by the output.
    const bool hardwareSample = sample && (sample->mode & (AUSND_HW3D | AUSND_HW2D));
    bool softwareChannel = range == AUSND_RANGE_SOFTWARE;
    if (direct)
        softwareChannel = requested != AUSND_CHANNEL_PRIMARY && (requested & kHandleIndexMask) < dev->softwarechannels;
    if (sample && hardwareSample == softwareChannel)
    {
        Fail(AUSND_ERR_CHANNEL_ALLOC);
        return nullptr;
    }

    AUSND_CHANNEL* chosen = nullptr;
    if (direct)
    {
        chosen = requested == AUSND_CHANNEL_PRIMARY ? dev->primarychannel : &dev->channels[requested & kHandleIndexMask];
    }
    else
    {
        AUSND_CHANNELRANGE& r = dev->ranges[range];
        // With stopduplicates, the first playing copy of an FXREADY sample in the range is stopped
        // before the search.
        if (stopduplicates && sample && (sample->mode & AUSND_FXREADY))
        {
            for (int i = r.first; i <= r.last; ++i)
            {
                if (dev->channels[i].sample == sample && dev->channels[i].ops.IsPlaying(&dev->channels[i]))
                {
                    StopCh(&dev->channels[i]);
                    break;
                }
            }
        }
        AUSND_CHANNEL* quietest = nullptr;
        // Round-robin search that starts at next and wraps, visiting each index of the range once.
        // The first idle channel that is not reserved, stopping or excluded wins at once. Failing
        // that, the busy candidate with the lowest priority is remembered, ties going to the lower
        // average volume; channels with priority 256 or more are never candidates. Example: range
        // 0..3 with next 2 visits 2, 3, 0, 1.
        int i = r.next;
        for (int k = 0; k <= r.last - r.first; ++k)
        {
            AUSND_CHANNEL* ch = &dev->channels[i];
            if (!(ch->flags & (AUSND_CHANNEL_RESERVED | AUSND_CHANNEL_STOPPING)) && i != excluded)
            {
                if (!ch->ops.IsPlaying(ch))
                {
                    chosen = ch;
                    break;
                }
                if (ch->priority < 256 &&
                    (!quietest || ch->priority < quietest->priority ||
                     (ch->priority == quietest->priority && ch->averagevolume < quietest->averagevolume)))
                    quietest = ch;
            }
            i = i >= r.last ? r.first : i + 1;
        }
        // A busy channel is stolen only when its priority does not exceed the new sound's.
        if (!chosen && quietest && quietest->priority <= priority)
            chosen = quietest;
        // The next search starts after the chosen channel, wrapping: choosing 3 in 0..3 sets next
        // to 0.
        if (chosen)
            r.next = chosen->index >= r.last ? r.first : chosen->index + 1;
    }
    if (!chosen)
    {
        Fail(AUSND_ERR_CHANNEL_ALLOC);
        return nullptr;
    }

    // A channel still heading a group is stopped, so its old sub-channels are released before
    // reuse.
    if (chosen->nextsub)
        StopCh(chosen);
    if (!chosen->ops.Alloc(chosen, sample))
    {
        Fail(AUSND_ERR_CHANNEL_ALLOC);
        return nullptr;
    }
    if (!sample)
        return chosen;

    // Marks the channel while its settings are applied; the flag is cleared at the end.
    chosen->flags |= AUSND_CHANNEL_SETTINGUP;
    chosen->volumescale3d = 255;
    chosen->frequencyscale = 1.0f;
    chosen->priority = priority;
    chosen->mode = sample->mode;
    chosen->mindistance = sample->mindistance;
    chosen->maxdistance = sample->maxdistance;
    chosen->nextsub = nullptr;
    // Guarantees that SetFrequencyCh sees a change and sends the frequency.
    chosen->frequency = -1;

    int freq = sample->deffreq;
    int vol = sample->defvol;
    int pan = sample->defpan;
    // rand() % (2 * var) - var spreads the value over -var..var-1. Example: deffreq 44100 with
    // varfreq 100 gives 44000..44199. Frequency never drops below 101, volume and pan are clamped
    // to 0..255, and a pan of -1 is not varied.
    if (sample->varfreq > 0)
    {
        freq += std::rand() % (2 * sample->varfreq) - sample->varfreq;
        if (freq < 101)
            freq = 101;
    }
    if (sample->varvol > 0)
        vol = Clamp(vol + std::rand() % (2 * sample->varvol) - sample->varvol, 0, 255);
    if (sample->varpan > 0 && pan != -1)
        pan = Clamp(pan + std::rand() % (2 * sample->varpan) - sample->varpan, 0, 255);
    SetFrequencyCh(chosen, freq);
    SetVolumeCh(chosen, vol);
    SetPanCh(chosen, pan);

    const AUSND_LISTENER& listener = dev->listeners[dev->currentlistener];
    const float still[3] = {0.0f, 0.0f, 0.0f};
    // Moving z off the listener's makes Set3DAttributesCh see a change, so the output's
    // Set3DAttributes always runs; the copy then puts the channel exactly at the listener's
    // position with zero velocity.
    chosen->pos[2] = listener.pos[2] + 1.0f;
    Set3DAttributesCh(chosen, listener.pos, still);
    // Only software samples get their 3D volume, pitch and pan computed here.
    if (!hardwareSample)
        AUSND_Channel_Update3D(chosen);
    chosen->flags &= ~AUSND_CHANNEL_SETTINGUP;
    return chosen;
}

int AUSND_PlaySoundEx(int channel, AUSND_SAMPLE* sample, AUSND_DSPUNIT* unit, signed char startpaused)
{
    // Plays a sample and returns its handle, or -1. A multichannel software sample takes one
    // channel per sample channel, up to 15, linked as a head with sub-channels. A given unit must
    // pass AUSND_DSP_VerifyUnit and gets the SFX mix callback; otherwise the device's default SFX
    // unit is used.
    AUSND_ClearErrorOnOwner();
    AUSND_Device* dev = Dev();
    if (!sample)
        return FailHandle(AUSND_ERR_INVALID_PARAM);
    int subcount = 1;
    if ((sample->mode & AUSND_MULTICHANNEL) && !(sample->mode & (AUSND_HW2D | AUSND_HW3D)))
        subcount = sample->channels;
    if (subcount > kMaxSubChannels || subcount < 1)
        return FailHandle(AUSND_ERR_INVALID_PARAM);
    if (!dev->initialised)
        return FailHandle(AUSND_ERR_UNINITIALIZED);

    // ALL replays the sample on every index in turn and returns the result of the last.
    if (channel == AUSND_CHANNEL_ALL)
    {
        int result = -1;
        for (int i = 0; i < dev->totalchannels; ++i)
            result = AUSND_PlaySoundEx(i, sample, unit, startpaused);
        return result;
    }

    if (unit)
    {
        std::lock_guard<std::recursive_mutex> guard(dev->unitlock);
        if (!AUSND_DSP_VerifyUnit(unit))
            return FailHandle(AUSND_ERR_INVALID_PARAM);
        unit->callback = AUSND_Software_MixSFX;
        unit->param = unit;
    }
    else
    {
        unit = dev->unitsfx;
    }

    AUSND_ScopedSection section(SectionFor(channel));
    // Counts heads of groups already holding this sample; at the limit the call returns -1 without
    // setting an error. A limit of 0 allows no playbacks, and a negative one means unlimited.
    if (sample->maxplaybacks >= 0)
    {
        int playing = 0;
        for (int i = 0; i < dev->totalchannels; ++i)
        {
            const AUSND_CHANNEL& ch = dev->channels[i];
            if (ch.sample == sample && !ch.issub)
                ++playing;
        }
        if (playing >= sample->maxplaybacks)
            return -1;
    }

    const bool hardware = (sample->mode & (AUSND_HW3D | AUSND_HW2D)) != 0;
    // The range follows the sample's mode: 3D hardware wins over 2D hardware, otherwise software.
    const int range =
        hardware ? ((sample->mode & AUSND_HW3D) ? AUSND_RANGE_HW3D : AUSND_RANGE_HW2D) : AUSND_RANGE_SOFTWARE;
    AUSND_CHANNEL* ch = AUSND_Channel_Alloc(channel, range, sample, sample->defpri, -1, true);
    if (!ch)
        return -1;
    const bool wasReserved = (ch->flags & AUSND_CHANNEL_RESERVED) != 0;
    AUSND_CHANNEL* last = ch;
    for (int n = 1; n < subcount; ++n)
    {
        // Each channel already in the group is reserved during the loop so later allocations
        // cannot take it; the head's index is also excluded from the search.
        last->flags |= AUSND_CHANNEL_RESERVED;
        AUSND_CHANNEL* sub = AUSND_Channel_Alloc(AUSND_CHANNEL_FREE, range, sample, sample->defpri, ch->index, false);
        if (sub)
        {
            sub->issub = 1;
            last->nextsub = sub;
            last = sub;
            continue;
        }
        // On failure the temporary reservations are undone, the head keeps only a reservation it
        // had before, and the partly built group is stopped.
        for (AUSND_CHANNEL* c = ch->nextsub; c; c = c->nextsub)
            c->flags &= ~AUSND_CHANNEL_RESERVED;
        if (!wasReserved)
            ch->flags &= ~AUSND_CHANNEL_RESERVED;
        StopCh(ch);
        return -1;
    }
    if (subcount > 1)
    {
        for (AUSND_CHANNEL* c = ch->nextsub; c; c = c->nextsub)
            c->flags &= ~AUSND_CHANNEL_RESERVED;
        if (!wasReserved)
            ch->flags &= ~AUSND_CHANNEL_RESERVED;
    }

    // Playback starts paused; the requested pause state is then set on every channel of the group,
    // head first.
    SetPausedCh(ch, true);
    if (!ch->ops.PlaySound(unit, ch, sample))
        return FailHandle(AUSND_ERR_PLAY);
    for (AUSND_CHANNEL* c = ch; c; c = c->nextsub)
        SetPausedCh(c, startpaused != 0);

    if (channel == AUSND_CHANNEL_PRIMARY)
        return AUSND_CHANNEL_PRIMARY;
    // A full handle passed in gets the channel's current handle back; a bare index or FREE gets a
    // newly issued handle.
    if (channel >= 0 && (channel & kHandleRefMask))
        return ch->handle;
    return IssueHandle(ch);
}

int AUSND_PlaySound(int channel, AUSND_SAMPLE* sample)
{
    if (!sample)
    {
        AUSND_ClearErrorOnOwner();
        return FailHandle(AUSND_ERR_INVALID_PARAM);
    }
    // Plays on the device's default SFX unit, unpaused.
    return AUSND_PlaySoundEx(channel, sample, nullptr, 0);
}

bool AUSND_StopSound(int channel)
{
    AUSND_ClearErrorOnOwner();
    AUSND_ScopedSection section(SectionFor(channel));
    // ALL stops every channel. One handle stops that channel and any group it heads. Either way
    // the stopped channels get new handles.
    if (channel == AUSND_CHANNEL_ALL)
    {
        if (!Dev()->channels)
            return Fail(AUSND_ERR_UNINITIALIZED);
        StopAllChannels();
        return true;
    }
    AUSND_CHANNEL* ch = AUSND_Channel_Validate(channel);
    if (!ch)
        return false;
    StopCh(ch);
    return true;
}

// ---------------------------------------------------------------- setters

bool AUSND_SetFrequency(int channel, int freq)
{
    AUSND_ClearErrorOnOwner();
    // The frequency, surround, mute, priority, reserve, pause, loop and position setters follow
    // sub-channels even for a bare index; the volume, pan, levels, 3D, reverb and envelope setters
    // don't.
    return ForChannels(channel, true, [freq](AUSND_CHANNEL* ch) { return SetFrequencyCh(ch, freq); });
}

bool AUSND_SetFrequencyEx(int channel, float freq)
{
    AUSND_ClearErrorOnOwner();
    return ForChannels(channel, true, [freq](AUSND_CHANNEL* ch) {
        // The record keeps the truncated integer, which AUSND_GetFrequency reports; the output
        // gets the fractional value.
        ch->frequency = static_cast<int>(freq);
        return ch->ops.SetFrequencyEx(ch, freq);
    });
}

bool AUSND_SetVolume(int channel, int vol)
{
    AUSND_ClearErrorOnOwner();
    return ForChannels(channel, false, [vol](AUSND_CHANNEL* ch) { return SetVolumeCh(ch, vol); });
}

bool AUSND_SetVolumeAbsolute(int channel, int vol)
{
    AUSND_ClearErrorOnOwner();
    return ForChannels(channel, false, [vol](AUSND_CHANNEL* ch) {
        // The absolute flag makes the SFX master skip this channel, both here and in
        // AUSND_SetSFXMasterVolume.
        ch->flags |= AUSND_CHANNEL_ABSOLUTEVOLUME;
        ch->volume = Clamp(vol, 0, 255);
        if (ch->flags & AUSND_CHANNEL_MUTED)
            return true;
        return ch->ops.SetVolume(ch, ch->volume);
    });
}

bool AUSND_SetPan(int channel, int pan)
{
    AUSND_ClearErrorOnOwner();
    return ForChannels(channel, false, [pan](AUSND_CHANNEL* ch) { return SetPanCh(ch, pan); });
}

bool AUSND_SetSurround(int channel, bool surround)
{
    AUSND_ClearErrorOnOwner();
    return ForChannels(channel, true,
                       [surround](AUSND_CHANNEL* ch) { return SetFlag(ch, AUSND_CHANNEL_SURROUND, surround); });
}

bool AUSND_SetMute(int channel, bool mute)
{
    AUSND_ClearErrorOnOwner();
    return ForChannels(channel, true, [mute](AUSND_CHANNEL* ch) {
        SetFlag(ch, AUSND_CHANNEL_MUTED, mute);
        // Unmuting restores the master-scaled volume, even for an absolute one.
        return ch->ops.SetVolume(ch, mute ? 0 : ch->volume * Dev()->sfxmastervolume / 255);
    });
}

bool AUSND_SetPriority(int channel, int priority)
{
    AUSND_ClearErrorOnOwner();
    return ForChannels(channel, true, [priority](AUSND_CHANNEL* ch) {
        // Priorities of 256 and above keep a channel from being stolen by AUSND_Channel_Alloc.
        ch->priority = priority;
        return true;
    });
}

bool AUSND_SetReserved(int channel, bool reserved)
{
    AUSND_ClearErrorOnOwner();
    // Reserved channels are skipped by AUSND_Channel_Alloc's search but can still be named
    // directly.
    return ForChannels(channel, true,
                       [reserved](AUSND_CHANNEL* ch) { return SetFlag(ch, AUSND_CHANNEL_RESERVED, reserved); });
}

bool AUSND_SetPaused(int channel, bool paused)
{
    AUSND_ClearErrorOnOwner();
    return ForChannels(channel, true, [paused](AUSND_CHANNEL* ch) { return SetPausedCh(ch, paused); });
}

bool AUSND_SetLoopMode(int channel, unsigned int loopmode)
{
    AUSND_ClearErrorOnOwner();
    return ForChannels(channel, true, [loopmode](AUSND_CHANNEL* ch) {
        // Only the loop bits of the mode are replaced; the rest of the channel's mode stays.
        ch->mode = (ch->mode & ~static_cast<uint32_t>(AUSND_LOOPBITS)) | (loopmode & AUSND_LOOPBITS);
        return ch->ops.SetMode(ch, ch->mode);
    });
}

bool AUSND_SetCurrentPosition(int channel, unsigned int offset)
{
    AUSND_ClearErrorOnOwner();
    return ForChannels(channel, true, [offset](AUSND_CHANNEL* ch) {
        // The offset must fall inside the channel's sample; a channel without one fails.
        if (!ch->sample || offset >= ch->sample->length)
            return Fail(AUSND_ERR_INVALID_PARAM);
        return ch->ops.SetCurrentPosition(ch, offset);
    });
}

bool AUSND_SetLevels(int channel, int frontleft, int center, int frontright, int backleft, int backright, int lfe)
{
    AUSND_ClearErrorOnOwner();
    // Each level is clamped to 0..255 before the six are passed to each channel.
    const int levels[6] = {Clamp(frontleft, 0, 255), Clamp(center, 0, 255), Clamp(frontright, 0, 255),
                           Clamp(backleft, 0, 255),  Clamp(backright, 0, 255), Clamp(lfe, 0, 255)};
    return ForChannels(channel, false, [&levels](AUSND_CHANNEL* ch) { return ch->ops.SetLevels(ch, levels); });
}

bool AUSND_3D_SetAttributes(int channel, const float* pos, const float* vel)
{
    AUSND_ClearErrorOnOwner();
    return ForChannels(channel, false, [pos, vel](AUSND_CHANNEL* ch) { return Set3DAttributesCh(ch, pos, vel); });
}

bool AUSND_3D_SetMinMaxDistance(int channel, float min, float max)
{
    AUSND_ClearErrorOnOwner();
    // Rejects a negative minimum or a minimum above the maximum, but equal values are allowed;
    // only the record changes and no output call is made.
    if (min < 0.0f || min > max)
        return Fail(AUSND_ERR_INVALID_PARAM);
    return ForChannels(channel, false, [min, max](AUSND_CHANNEL* ch) {
        ch->mindistance = min;
        ch->maxdistance = max;
        return true;
    });
}

bool AUSND_Reverb_SetChannelProperties(int channel, const void* properties72)
{
    AUSND_ClearErrorOnOwner();
    if (!properties72)
        return Fail(AUSND_ERR_INVALID_PARAM);
    return ForChannels(channel, false, [properties72](AUSND_CHANNEL* ch) {
        // The channel keeps a fixed-size copy that AUSND_Reverb_GetChannelProperties returns.
        std::memcpy(ch->reverb, properties72, sizeof(ch->reverb));
        return ch->ops.Reverb_SetProperties(ch, properties72);
    });
}

// ---------------------------------------------------------------- getters

bool AUSND_IsPlaying(int channel)
{
    AUSND_ClearErrorOnOwner();
    return ReadChannel(channel, false, [](AUSND_CHANNEL* ch) { return ch->ops.IsPlaying(ch); });
}

AUSND_SAMPLE* AUSND_GetCurrentSample(int channel)
{
    AUSND_ClearErrorOnOwner();
    return ReadChannel(channel, static_cast<AUSND_SAMPLE*>(nullptr), [](AUSND_CHANNEL* ch) { return ch->sample; });
}

int AUSND_GetVolume(int channel)
{
    AUSND_ClearErrorOnOwner();
    return ReadChannel(channel, 0, [](AUSND_CHANNEL* ch) { return static_cast<int>(ch->volume); });
}

int AUSND_GetPan(int channel)
{
    AUSND_ClearErrorOnOwner();
    return ReadChannel(channel, 0, [](AUSND_CHANNEL* ch) { return static_cast<int>(ch->pan); });
}

int AUSND_GetFrequency(int channel)
{
    AUSND_ClearErrorOnOwner();
    return ReadChannel(channel, 0, [](AUSND_CHANNEL* ch) { return static_cast<int>(ch->frequency); });
}

bool AUSND_GetMute(int channel)
{
    AUSND_ClearErrorOnOwner();
    return ReadChannelFlag(channel, AUSND_CHANNEL_MUTED);
}

bool AUSND_GetPaused(int channel)
{
    AUSND_ClearErrorOnOwner();
    return ReadChannelFlag(channel, AUSND_CHANNEL_PAUSED);
}

bool AUSND_GetSurround(int channel)
{
    AUSND_ClearErrorOnOwner();
    return ReadChannelFlag(channel, AUSND_CHANNEL_SURROUND);
}

bool AUSND_GetReserved(int channel)
{
    AUSND_ClearErrorOnOwner();
    return ReadChannelFlag(channel, AUSND_CHANNEL_RESERVED);
}

int AUSND_GetPriority(int channel)
{
    AUSND_ClearErrorOnOwner();
    return ReadChannel(channel, 0, [](AUSND_CHANNEL* ch) { return static_cast<int>(ch->priority); });
}

unsigned int AUSND_GetLoopMode(int channel)
{
    AUSND_ClearErrorOnOwner();
    return ReadChannel(channel, 0u, [](AUSND_CHANNEL* ch) { return ch->mode & AUSND_LOOPBITS; });
}

unsigned int AUSND_GetCurrentPosition(int channel)
{
    AUSND_ClearErrorOnOwner();
    return ReadChannel(channel, 0u,
                       [](AUSND_CHANNEL* ch) { return static_cast<unsigned int>(ch->ops.GetCurrentPosition(ch)); });
}

bool AUSND_GetCurrentLevels(int channel, float* l, float* r)
{
    AUSND_ClearErrorOnOwner();
    return ReadChannel(channel, false, [l, r](AUSND_CHANNEL* ch) {
        float left = 0.0f;
        float right = 0.0f;
        const bool ok = ch->ops.GetCurrentLevels(ch, &left, &right);
        if (l)
            *l = left;
        if (r)
            *r = right;
        return ok;
    });
}

int AUSND_GetAmplitude(int channel)
{
    AUSND_ClearErrorOnOwner();
    return ReadChannel(channel, 0, [](AUSND_CHANNEL* ch) {
        // Reports 0 for a channel that is not playing, whatever average it last held.
        return ch->ops.IsPlaying(ch) ? static_cast<int>(ch->averagevolume) : 0;
    });
}

int AUSND_GetNumSubChannels(int channel)
{
    AUSND_ClearErrorOnOwner();
    return ReadChannel(channel, 0, [](AUSND_CHANNEL* ch) {
        // Counts the channel itself plus each sub-channel linked after it; named by a
        // sub-channel's index, it counts that sub-channel and those after it.
        int count = 1;
        for (AUSND_CHANNEL* sub = ch->nextsub; sub; sub = sub->nextsub)
            ++count;
        return count;
    });
}

int AUSND_GetSubChannel(int channel, int subchannel)
{
    AUSND_ClearErrorOnOwner();
    return ReadChannel(channel, -1, [subchannel](AUSND_CHANNEL* ch) {
        // Walks subchannel links from the channel, 0 meaning the channel itself, and returns that
        // channel's array index, or -1 past the end.
        if (subchannel < 0)
            return -1;
        AUSND_CHANNEL* sub = ch;
        for (int n = 0; sub && n < subchannel; ++n)
            sub = sub->nextsub;
        return sub ? static_cast<int>(sub->index) : -1;
    });
}

bool AUSND_3D_GetAttributes(int channel, float* pos, float* vel)
{
    AUSND_ClearErrorOnOwner();
    return ReadChannel(channel, false, [pos, vel](AUSND_CHANNEL* ch) {
        if (pos)
            std::memcpy(pos, ch->pos, sizeof(ch->pos));
        if (vel)
            std::memcpy(vel, ch->vel, sizeof(ch->vel));
        return true;
    });
}

bool AUSND_3D_GetMinMaxDistance(int channel, float* min, float* max)
{
    AUSND_ClearErrorOnOwner();
    return ReadChannel(channel, false, [min, max](AUSND_CHANNEL* ch) {
        if (min)
            *min = ch->mindistance;
        if (max)
            *max = ch->maxdistance;
        return true;
    });
}

bool AUSND_Reverb_GetChannelProperties(int channel, void* properties72)
{
    AUSND_ClearErrorOnOwner();
    if (!properties72)
        return Fail(AUSND_ERR_INVALID_PARAM);
    return ReadChannel(channel, false, [properties72](AUSND_CHANNEL* ch) {
        std::memcpy(properties72, ch->reverb, sizeof(ch->reverb));
        return true;
    });
}

// ---------------------------------------------------------------- effects

int AUSND_FX_Enable(int channel, unsigned int fxtype)
{
    AUSND_ClearErrorOnOwner();
    return ReadChannel(channel, -1, [fxtype](AUSND_CHANNEL* ch) {
        // Effects can be enabled only on an idle or paused channel; otherwise, or when the ops
        // refuse, the error is set and -1 returned.
        const bool idle = !ch->ops.IsPlaying(ch) || (ch->flags & AUSND_CHANNEL_PAUSED);
        const int id = idle ? ch->ops.FX_Enable(ch, fxtype) : -1;
        if (id == -1)
            Fail(AUSND_ERR_INVALID_PARAM);
        return id;
    });
}

bool AUSND_FX_Disable(int channel)
{
    AUSND_ClearErrorOnOwner();
    return ReadChannel(channel, false, [](AUSND_CHANNEL* ch) { return ch->ops.FX_Disable(ch); });
}

namespace
{
// Hands an effect's parameters to the channel that the effect id names.
template <size_t N>
bool SetEffectParameters(int fxid, const float (&params)[N])
{
    AUSND_ClearErrorOnOwner();
    // Ids with any of bits 16..23 set are refused, and the low 16 bits name the channel. The
    // setters below pass their parameters as floats in argument order, with the count taken from
    // the array size, for example 7 for chorus.
    if (fxid & 0x00FF0000)
        return Fail(AUSND_ERR_INVALID_PARAM);
    const int channel = fxid & 0xFFFF;
    return ReadChannel(channel, false, [fxid, &params](AUSND_CHANNEL* ch) {
        return ch->ops.FX_SetParameters(ch, fxid, params, static_cast<int>(N));
    });
}

float F(int value)
{
    return static_cast<float>(value);
}
} // namespace

bool AUSND_FX_SetChorus(int fxid, float wetdrymix, float depth, float feedback, float frequency, int waveform,
                        float delay, int phase)
{
    const float params[] = {wetdrymix, depth, feedback, frequency, F(waveform), delay, F(phase)};
    return SetEffectParameters(fxid, params);
}

bool AUSND_FX_SetCompressor(int fxid, float gain, float attack, float release, float threshold, float ratio,
                            float predelay)
{
    const float params[] = {gain, attack, release, threshold, ratio, predelay};
    return SetEffectParameters(fxid, params);
}

bool AUSND_FX_SetDistortion(int fxid, float gain, float edge, float postEQcenterfrequency, float postEQbandwidth,
                            float prelowpasscutoff)
{
    const float params[] = {gain, edge, postEQcenterfrequency, postEQbandwidth, prelowpasscutoff};
    return SetEffectParameters(fxid, params);
}

bool AUSND_FX_SetEcho(int fxid, float wetdrymix, float feedback, float leftdelay, float rightdelay, int pandelay)
{
    const float params[] = {wetdrymix, feedback, leftdelay, rightdelay, F(pandelay)};
    return SetEffectParameters(fxid, params);
}

bool AUSND_FX_SetFlanger(int fxid, float wetdrymix, float depth, float feedback, float frequency, int waveform,
                         float delay, int phase)
{
    const float params[] = {wetdrymix, depth, feedback, frequency, F(waveform), delay, F(phase)};
    return SetEffectParameters(fxid, params);
}

bool AUSND_FX_SetGargle(int fxid, int ratehz, int waveshape)
{
    // Both gargle parameters are integers carried as floats through F.
    const float params[] = {F(ratehz), F(waveshape)};
    return SetEffectParameters(fxid, params);
}

bool AUSND_FX_SetI3DL2Reverb(int fxid, int room, int roomHF, float roomrollofffactor, float decaytime,
                             float decayHFratio, int reflections, float reflectionsdelay, int reverb,
                             float reverbdelay, float diffusion, float density, float HFreference)
{
    const float params[] = {F(room),         F(roomHF), roomrollofffactor, decaytime,
                            decayHFratio,    F(reflections), reflectionsdelay, F(reverb),
                            reverbdelay,     diffusion,      density,          HFreference};
    return SetEffectParameters(fxid, params);
}

bool AUSND_FX_SetParamEQ(int fxid, float center, float bandwidth, float gain)
{
    const float params[] = {center, bandwidth, gain};
    return SetEffectParameters(fxid, params);
}

bool AUSND_FX_SetWavesReverb(int fxid, float ingain, float reverbmix, float reverbtime, float highfreqRTratio)
{
    const float params[] = {ingain, reverbmix, reverbtime, highfreqRTratio};
    return SetEffectParameters(fxid, params);
}

// ---------------------------------------------------------------- envelopes

bool AUSND_SetADSR(int channel, int attackms, int decayms, int sustainlevel, int releasems)
{
    AUSND_ClearErrorOnOwner();
    // Envelope values reach each channel's ops unchanged.
    return ForChannels(channel, false, [=](AUSND_CHANNEL* ch) {
        return ch->ops.SetADSR(ch, attackms, decayms, sustainlevel, releasems);
    });
}

bool AUSND_SetADSRKeyoff(int channel)
{
    AUSND_ClearErrorOnOwner();
    return ForChannels(channel, false, [](AUSND_CHANNEL* ch) { return ch->ops.SetADSRKeyoff(ch); });
}

// ---------------------------------------------------------------- 3D

void AUSND_Channel_Update3D(AUSND_CHANNEL* ch)
{
    // Recomputes a software channel's 3D volume scale, pitch scale and pan from every listener.
    // Music channels, channels without a sample and stereo samples are skipped, and 2D channels
    // only reset both scales. Volume uses the best gain over all listeners; Doppler and pan are
    // computed only when there is a single listener.
    AUSND_Device* dev = Dev();
    if (!ch->sample || (ch->flags & AUSND_CHANNEL_MUSIC) || (ch->sample->mode & AUSND_STEREO))
        return;
    int pan = ch->pan;
    if (ch->mode & AUSND_2D)
    {
        ch->volumescale3d = 255;
        ch->frequencyscale = 1.0f;
    }
    else
    {
        float bestscale = 0.0f;
        float freqscale = 1.0f;
        for (int n = 0; n < dev->numlisteners; ++n)
        {
            const AUSND_LISTENER& listener = dev->listeners[n];
            const float rel[3] = {ch->pos[0] - listener.pos[0], ch->pos[1] - listener.pos[1],
                                  ch->pos[2] - listener.pos[2]};
            const float d = Length3(rel);
            if (dev->numlisteners == 1 && dev->dopplerfactor > 0.0f)
            {
                // Previous positions are each position minus its velocity, so d - dprev is the
                // change in distance over one velocity step. With v = 340 * distancefactor, an
                // approach of 10 units at factors of 1 gives (340 + 10) / 340 ≈ 1.029. Receding
                // lowers the scale, never below 0.00001.
                const float relprev[3] = {(ch->pos[0] - ch->vel[0]) - (listener.pos[0] - listener.vel[0]),
                                          (ch->pos[1] - ch->vel[1]) - (listener.pos[1] - listener.vel[1]),
                                          (ch->pos[2] - ch->vel[2]) - (listener.pos[2] - listener.vel[2])};
                const float dprev = Length3(relprev);
                const float v = 340.0f * dev->distancefactor;
                freqscale = (v - (d - dprev) * dev->dopplerfactor) / v;
                if (freqscale < 0.00001f)
                    freqscale = 0.00001f;
            }
            // Distance is held to [mindistance, maxdistance] before any gain is computed.
            float dc = d < ch->mindistance ? ch->mindistance : (d > ch->maxdistance ? ch->maxdistance : d);
            float gain = 1.0f;
            // Non-zero rolloff gives inverse-distance gain, with distance past the minimum
            // stretched by the rolloff factor. Example at min 1 and distance 5: rolloff 1 gives
            // 0.2, while rolloff 2 stretches to 9 and gives about 0.111. Zero rolloff fades
            // linearly from 1 at the minimum to 0 at the maximum, or keeps full gain when the two
            // are equal.
            if (dev->rolloffscale != 0.0f)
            {
                if (dc > ch->mindistance && dev->rolloffscale != 1.0f)
                    dc = (dc - ch->mindistance) * dev->rolloffscale + ch->mindistance;
                gain = ch->mindistance / (dc > 0.00001f ? dc : 0.00001f);
            }
            else if (ch->maxdistance > ch->mindistance)
            {
                gain = (ch->maxdistance - dc) / (ch->maxdistance - ch->mindistance);
            }
            gain = gain < 0.0f ? 0.0f : (gain > 1.0f ? 1.0f : gain);
            if (gain * 255.0f > bestscale)
                bestscale = gain * 255.0f;
            if (dev->numlisteners == 1)
            {
                // A sound at the listener's own position has no direction: it sits in the middle.
                float side = 0.0f;
                if (d > 0.0f)
                    side = (rel[0] * listener.right[0] + rel[1] * listener.right[1] + rel[2] * listener.right[2]) / d;
                const int p = Clamp(static_cast<int>(side * 128.0f + 128.0f), 0, 255);
                pan = static_cast<int>((static_cast<float>(p) - 128.0f) * dev->panseparation + 128.0f);
            }
        }
        // Stored as a 0..255 scale; the ops calls below then re-send the base frequency, the
        // master-scaled volume and this pan.
        ch->volumescale3d = static_cast<int32_t>(bestscale);
        ch->frequencyscale = freqscale;
    }
    ch->ops.SetFrequency(ch, ch->frequency);
    ch->ops.SetVolume(ch, MasterScaled(ch));
    ch->ops.SetPan(ch, pan);
}

void AUSND_3D_Listener_SetAttributes(const float* pos, const float* vel, float fx, float fy, float fz, float tx,
                                     float ty, float tz)
{
    AUSND_ClearErrorOnOwner();
    AUSND_LISTENER& l = Dev()->listeners[Dev()->currentlistener];
    // A null pos or vel keeps the stored vector.
    l.front[0] = fx;
    l.front[1] = fy;
    l.front[2] = fz;
    l.top[0] = tx;
    l.top[1] = ty;
    l.top[2] = tz;
    if (pos)
        std::memcpy(l.pos, pos, sizeof(l.pos));
    if (vel)
        std::memcpy(l.vel, vel, sizeof(l.vel));
    // The right vector is top × front. Example: top (0,1,0) and front (0,0,1) give right (1,0,0).
    l.right[0] = l.top[1] * l.front[2] - l.top[2] * l.front[1];
    l.right[1] = l.top[2] * l.front[0] - l.top[0] * l.front[2];
    l.right[2] = l.top[0] * l.front[1] - l.top[1] * l.front[0];
    // The previous position is position minus velocity.
    for (int i = 0; i < 3; ++i)
        l.previouspos[i] = l.pos[i] - l.vel[i];
}

void AUSND_3D_Listener_GetAttributes(float* pos, float* vel, float* fx, float* fy, float* fz, float* tx, float* ty,
                                     float* tz)
{
    AUSND_ClearErrorOnOwner();
    const AUSND_LISTENER& l = Dev()->listeners[Dev()->currentlistener];
    if (pos)
        std::memcpy(pos, l.pos, sizeof(l.pos));
    if (vel)
        std::memcpy(vel, l.vel, sizeof(l.vel));
    // Each orientation component is written only where its pointer is non-null.
    float* outs[6] = {fx, fy, fz, tx, ty, tz};
    const float values[6] = {l.front[0], l.front[1], l.front[2], l.top[0], l.top[1], l.top[2]};
    for (int i = 0; i < 6; ++i)
    {
        if (outs[i])
            *outs[i] = values[i];
    }
}

void AUSND_3D_Listener_SetCurrent(int current, int numlisteners)
{
    AUSND_ClearErrorOnOwner();
    // An out-of-range listener count becomes 1, and a current index outside the count makes the
    // call change nothing at all.
    if (numlisteners < 1 || numlisteners > AUSND_MAXLISTENERS)
        numlisteners = 1;
    if (current < 0 || current >= numlisteners)
        return;
    Dev()->currentlistener = current;
    Dev()->numlisteners = numlisteners;
}

void AUSND_3D_SetDopplerFactor(float scale)
{
    AUSND_ClearErrorOnOwner();
    // Doppler shifting in AUSND_Channel_Update3D runs only while this is positive.
    Dev()->dopplerfactor = scale;
}

void AUSND_3D_SetDistanceFactor(float scale)
{
    AUSND_ClearErrorOnOwner();
    // Stored as the reciprocal, so the sound speed in Update3D is 340 divided by the scale: 0.5
    // gives 680. Scales below 0.00001, zero and negative ones included, store 100000.
    Dev()->distancefactor = scale < 0.00001f ? 100000.0f : 1.0f / scale;
}

void AUSND_3D_SetRolloffFactor(float scale)
{
    AUSND_ClearErrorOnOwner();
    // Clamped to 0..10; 0 selects the linear fade in Update3D.
    Dev()->rolloffscale = scale < 0.0f ? 0.0f : (scale > 10.0f ? 10.0f : scale);
}

bool AUSND_Reverb_SetProperties(const void* properties120)
{
    AUSND_ClearErrorOnOwner();
    // With no output chosen yet, the table for the recorded output type is used, so reverb can be
    // set before AUSND_SetOutput.
    AUSND_OUTPUT* output = Dev()->output ? Dev()->output : AUSND_Output_ForType(Dev()->outputtype);
    return output->Reverb_SetProperties(properties120);
}

bool AUSND_Reverb_GetProperties(void* properties120)
{
    AUSND_ClearErrorOnOwner();
    AUSND_OUTPUT* output = Dev()->output ? Dev()->output : AUSND_Output_ForType(Dev()->outputtype);
    return output->Reverb_GetProperties(properties120);
}
