// The music core: songs in the device's song ring, their public interface,
// callbacks, channels and the tick timing that every tracker player shares.
#include "aulos/aumus_song.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

const int32_t AUMUS_PeriodTable[132] = {
    27392, 25856, 24384, 23040, 21696, 20480, 19328, 18240, 17216, 16256, 15360, 14496, 13696, 12928, 12192,
    11520, 10848, 10240, 9664,  9120,  8608,  8128,  7680,  7248,  6848,  6464,  6096,  5760,  5424,  5120,
    4832,  4560,  4304,  4064,  3840,  3624,  3424,  3232,  3048,  2880,  2712,  2560,  2416,  2280,  2152,
    2032,  1920,  1812,  1712,  1616,  1524,  1440,  1356,  1280,  1208,  1140,  1076,  1016,  960,   906,
    856,   808,   762,   720,   678,   640,   604,   570,   538,   508,   480,   453,   428,   404,   381,
    360,   339,   320,   302,   285,   269,   254,   240,   226,   214,   202,   190,   180,   170,   160,
    151,   143,   135,   127,   120,   113,   107,   101,   95,    90,    85,    80,    75,    71,    67,
    63,    60,    56,    53,    50,    47,    45,    42,    40,    37,    35,    33,    31,    30,    28,
    26,    25,    23,    22,    21,    20,    18,    17,    16,    15,    15,    14};

const uint8_t AUMUS_SineTable[32] = {0,   24,  49,  74,  97,  120, 141, 161, 180, 197, 212, 224, 235, 244, 250, 253,
                                     255, 253, 250, 244, 235, 224, 212, 197, 180, 161, 141, 120, 97,  74,  49,  24};

namespace
{
const int kFineTuneHz[16] = {8363, 8413, 8463, 8529, 8581, 8651, 8723, 8757,
                             7895, 7941, 7985, 8046, 8107, 8169, 8232, 8280};
// AUMUS_OutputVirtualChannel divides this by a channel's effective period to get its playback
// frequency. For example, a period of 428 gives 14317056 / 428 = 33451 in integer division.
const int kAmigaClock = 14317056;

// Every helper here reads the current device through this call. Song state therefore lives in
// whichever device is current when the call is made.
AUSND_Device* Dev()
{
    return AUSND_CurrentDevice;
}

// Returns false when there is no current device as well as before initialisation. Entry points
// that check it report AUSND_ERR_UNINITIALIZED.
bool Initialised()
{
    return Dev() && Dev()->initialised;
}

// Sets AUSND_ErrorNo and hands back the given value, so a failure path can record its error and
// return in one statement.
template <typename T>
T Fail(int error, T result)
{
    AUSND_ErrorNo = error;
    return result;
}

// A song the public calls may use: not null and fully loaded.
AUMUS_SONG* Valid(AUMUS_SONG* song)
{
    // The owner's error is cleared first, so a call that succeeds leaves no stale error behind.
    // Testing ready also rejects a song whose background load is still running or has failed.
    AUSND_ClearErrorOnOwner();
    if (!song || !song->ready)
    {
        AUSND_ErrorNo = AUSND_ERR_INVALID_PARAM;
        return nullptr;
    }
    return song;
}

// One object shared by every caller of AUMUS_DummyVirtualChannel, which resets it on each call.
AUMUS_VCHANNEL g_DummyVChannel{};
// Set on the first call to AUMUS_DummySample and returned unchanged after that.
AUSND_SAMPLE* g_pDummySample = nullptr;

// The device's unit lock. Because it is recursive, a thread that already holds it can take it
// again without blocking.
std::recursive_mutex& MixLock()
{
    return Dev()->unitlock;
}

// Stops the sound through the virtual channel's handle. Then, inside the mixer's critical section,
// it strips the reserved and music flags and moves the channel back to the device's idle ring.
// Clearing vc->real makes a second release return at once. The song argument is not used.
void ReleaseRealChannel(AUMUS_SONG* song, AUMUS_VCHANNEL* vc)
{
    AUSND_CHANNEL* ch = vc->real;
    if (!ch)
        return;
    AUSND_StopSound(vc->handle);
    {
        // A null section is passed when the device has no mixer, so the flag and ring changes then
        // run without it.
        AUSND_ScopedSection section(Dev()->mixer ? Dev()->mixer->criticalsection : nullptr);
        ch->flags &= ~(AUSND_CHANNEL_RESERVED | AUSND_CHANNEL_MUSIC);
        // Only a channel that is linked into some ring is moved. A channel whose next pointer is
        // null is left where it is.
        if (ch->link.next)
        {
            AUSND_Link_Remove(&ch->link);
            AUSND_Link_AddTail(&Dev()->idlering, &ch->link);
        }
        ch->startoffset = 0;
    }
    (void)song;
    vc->real = nullptr;
}

// The virtual channels live in song->vtable, so nothing is freed here. Each channel's list is only
// emptied once its real channels are released.
void ReleaseAllChannels(AUMUS_SONG* song)
{
    for (int i = 0; song->channels && i < song->numchannels; ++i)
    {
        for (AUMUS_VCHANNEL* vc = song->channels[i].vchannels; vc; vc = vc->next)
            ReleaseRealChannel(song, vc);
        song->channels[i].vchannels = nullptr;
    }
}

// A slot time of -1 marks the slot free; AUMUS_CheckCallback treats any time of 0 or more as
// pending. Resetting write to 0 makes the next queued call start at slot 0. Queues that were never
// allocated are skipped.
void EmptyQueues(AUMUS_SONG* song)
{
    for (int q = 0; q < AUMUS_QUEUES; ++q)
    {
        if (song->callbacks[q])
        {
            for (int i = 0; i < AUSND_SONG_CALLBACKQUEUE_LENGTH; ++i)
                song->callbacks[q][i] = AUSND_SONGCALLBACK{-1, nullptr, nullptr};
        }
        if (song->records[q])
            song->records[q]->write = 0;
    }
}

// The caller holds MixLock. Channels are released before the stop hook runs. Setting finished as
// well as clearing playing makes AUMUS_IsFinished report true after a stop.
void StopLocked(AUMUS_SONG* song)
{
    ReleaseAllChannels(song);
    if (song->stophook)
        song->stophook(song);
    song->playing = 0;
    song->finished = 1;
}

// Runs under MixLock from DestroySong just before the song is deleted, so apart from samples no
// pointer is reset. The stop hook runs only when there is loader work, and it runs before freework
// frees that work.
void FreeSongData(AUMUS_SONG* song)
{
    ReleaseAllChannels(song);
    if (song->stophook && song->work)
        song->stophook(song);
    for (int i = 0; song->samples && i < song->numsamples; ++i)
    {
        AUSND_SAMPLE* sample = song->samples[i];
        if (!sample)
            continue;
        // The sample free clears every song's pointers to it, this table's included.
        if (sample->songowned || song->type == AUMUS_TYPE_ASB)
            AUSND_Sample_Free(sample);
    }
    std::free(song->samples);
    song->samples = nullptr;
    for (int i = 0; song->patterns && i < song->numpatterns; ++i)
        std::free(song->patterns[i].cells);
    std::free(song->patterns);
    std::free(song->channels);
    std::free(song->vtable);
    for (int q = 0; q < AUMUS_QUEUES; ++q)
    {
        std::free(song->callbacks[q]);
        delete song->records[q];
    }
    std::free(song->history);
    if (song->work && song->freework)
        song->freework(song->work);
}

// Undoes what a loader that gave up made, so that the next loader starts afresh.
void ForgetLoaderWork(AUMUS_SONG* song)
{
    ReleaseAllChannels(song);
    if (song->stophook && song->work)
        song->stophook(song);
    for (int i = 0; song->samples && i < song->numsamples; ++i)
    {
        if (song->samples[i] && song->samples[i]->songowned)
            AUSND_Sample_Free(song->samples[i]);
    }
    std::free(song->samples);
    for (int i = 0; song->patterns && i < song->numpatterns; ++i)
        std::free(song->patterns[i].cells);
    std::free(song->patterns);
    std::free(song->channels);
    if (song->work && song->freework)
        song->freework(song->work);
    song->samples = nullptr;
    song->numsamples = 0;
    song->patterns = nullptr;
    song->numpatterns = 0;
    song->channels = nullptr;
    song->numchannels = 0;
    song->numinstruments = 0;
    song->numorders = 0;
    song->work = nullptr;
    song->freework = nullptr;
    song->tick = nullptr;
    song->playhook = nullptr;
    song->stophook = nullptr;
    song->type = AUMUS_TYPE_NONE;
}

// Fires a queued callback from the mixer: the parameter carries the queue and the value.
void FireQueued(SongRecord* record, void* param)
{
    // The cast relies on AUMUS_SONG deriving from SongRecord.
    AUMUS_SONG* song = static_cast<AUMUS_SONG*>(record);
    // The parameter packs the queue above bit 8 and the value in the low byte. For example, queue
    // 4 with value 0x10 arrives as 0x410. A queue out of range, or one with no callback, fires
    // nothing.
    const uintptr_t packed = reinterpret_cast<uintptr_t>(param);
    const int queue = static_cast<int>(packed >> 8);
    AUMUS_CALLBACKRECORD* rec = queue < AUMUS_QUEUES ? song->records[queue] : nullptr;
    if (rec && rec->callback)
        rec->callback(song, static_cast<unsigned char>(packed & 0xFF));
}

// Zxx maps to queue 0, row to 1 and order to 2. Any other kind maps to 3 plus the parameter's low
// byte, so instrument 5 lands in queue 8.
int QueueOf(int kind, int parameter)
{
    switch (kind)
    {
    case AUMUS_CALLBACK_ZXX:
        return 0;
    case AUMUS_CALLBACK_ROW:
        return 1;
    case AUMUS_CALLBACK_ORDER:
        return 2;
    default:
        return 3 + (parameter & 0xFF);
    }
}

// Needs a ready song and a step of at least 0. A step of 0 on the row or order queue makes
// AUMUS_CheckCallback skip every call, and a null callback turns the queue off. Setting a callback
// empties the queue's pending slots. Without that, slots queued earlier would fire the new
// callback, because FireQueued looks the callback up when it runs.
bool SetCallback(AUMUS_SONG* song, int queue, AUMUS_CALLBACK callback, int step)
{
    if (!Valid(song) || step < 0)
        return Fail(AUSND_ERR_INVALID_PARAM, false);
    std::lock_guard<std::recursive_mutex> guard(MixLock());
    // The record and its slot ring are allocated the first time a queue is used. Both are freed by
    // FreeSongData.
    if (!song->records[queue])
    {
        song->records[queue] = new (std::nothrow) AUMUS_CALLBACKRECORD{};
        song->callbacks[queue] = static_cast<AUSND_SONGCALLBACK*>(
            std::calloc(AUSND_SONG_CALLBACKQUEUE_LENGTH, sizeof(AUSND_SONGCALLBACK)));
        if (!song->records[queue] || !song->callbacks[queue])
            return Fail(AUSND_ERR_MEMORY, false);
    }
    for (int i = 0; i < AUSND_SONG_CALLBACKQUEUE_LENGTH; ++i)
        song->callbacks[queue][i] = AUSND_SONGCALLBACK{-1, nullptr, nullptr};
    song->records[queue]->write = 0;
    song->records[queue]->callback = callback;
    song->records[queue]->step = step;
    return true;
}

// Reads a whole song file through the file layer (the user's file callbacks
// when set): error 9 when it cannot be opened, 11 when it reads short. The
// length known at open bounds the reads: the buffered disk file reports a read
// past its end as a failure, not as an empty read.
bool ReadWholeFile(const char* name, std::vector<uint8_t>& out)
{
    // Uses the user's file callbacks when they are set, and the buffered disk file otherwise.
    AUSND_FILE* file = AUSND_File_Open(name, AUSND_File_UsingFileCallbacks() ? AUSND_FILE_USER : AUSND_FILE_BUFFERED, 0);
    if (!file)
        return Fail(AUSND_ERR_FILE_NOTFOUND, false);
    // A negative length counts as 0. That gives an empty buffer and a true result without any
    // read.
    const int length = std::max(file->length, 0);
    bool ok = true;
    try
    {
        out.resize(static_cast<size_t>(length));
    }
    catch (const std::bad_alloc&)
    {
        ok = Fail(AUSND_ERR_MEMORY, false);
    }
    for (int done = 0; ok && done < length;)
    {
        // Reads in chunks of at most eight file buffers.
        const int want = std::min(length - done, static_cast<int>(AUSND_FILE_BUFFERSIZE) * 8);
        const int n = AUSND_File_Read(out.data() + done, 1, want, file);
        // A read that returns nothing fails with AUSND_ERR_FILE_BAD; without that check the loop
        // would never end.
        if (n <= 0)
            ok = Fail(AUSND_ERR_FILE_BAD, false);
        else
            done += n;
    }
    AUSND_File_Close(file);
    return ok;
}

// data and size point either into filedata or into the caller's memory. samplelist is passed only
// to the ASB loader.
struct LoadRequest
{
    std::vector<uint8_t> filedata; // the file's contents when loaded by name
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    unsigned int mode = 0;
    std::vector<int> samplelist;
    // A background load keeps what it was asked for until the open thread runs it.
    std::string name;
    const char* memory = nullptr;
    int offset = 0;
    int length = 0;
};

// Finds the data, tries every loader in turn and applies the mode's loop flags.
bool LoadInto(AUMUS_SONG* song, LoadRequest& request, int offset, int length)
{
    // The offset and length are applied here. For example, with 1000 bytes, offset 200 and length
    // 500, the loaders see 500 bytes from byte 200; with length 0 they see the remaining 800. An
    // offset past the end fails.
    uint32_t start = offset > 0 ? static_cast<uint32_t>(offset) : 0;
    uint32_t size = request.size;
    if (start > size)
        return Fail(AUSND_ERR_FILE_BAD, false);
    size -= start;
    if (length > 0 && static_cast<uint32_t>(length) < size)
        size = static_cast<uint32_t>(length);
    const uint8_t* data = request.data + start;

    using Loader = bool (*)(AUMUS_SONG*, AUMUS_Reader&);
    const Loader loaders[] = {AUMUS_LoadS3M, AUMUS_LoadXM, AUMUS_LoadIT, AUMUS_LoadMOD};
    AUMUS_Reader asb(data, size);
    // Each loader that rejects the format leaves AUSND_ErrorNo at AUSND_ERR_FILE_FORMAT, so the
    // next one is tried. Any other error, or a success, ends the search. The ASB loader goes
    // first, then the four in the order listed, each after ForgetLoaderWork clears what the last
    // one left.
    AUSND_ErrorNo = AUSND_ERR_FILE_FORMAT;
    bool loaded = AUMUS_LoadASB(song, asb, request.mode, request.samplelist.data(),
                                static_cast<int>(request.samplelist.size()));
    for (Loader loader : loaders)
    {
        if (loaded || AUSND_ErrorNo != AUSND_ERR_FILE_FORMAT)
            break;
        ForgetLoaderWork(song);
        AUMUS_Reader file(data, size);
        loaded = loader(song, file);
    }
    if (!loaded)
        return false;
    // A song with no orders is refused, so every ready song has at least one order for the play
    // and position calls to index.
    if (song->numorders <= 0)
        return Fail(AUSND_ERR_FILE_BAD, false);
    // ASB samples are left unmarked; FreeSongData frees them by the song's type instead.
    for (int i = 0; song->type != AUMUS_TYPE_ASB && i < song->numsamples; ++i)
    {
        if (song->samples[i])
            song->samples[i]->songowned = 1;
    }
    // AUMUS_LOAD_LOOP wins when both flags are given. With neither, the looping value from the
    // loader or from AllocSong's default of 1 stays.
    if (request.mode & AUMUS_LOAD_LOOP)
        song->looping = 1;
    else if (request.mode & AUMUS_LOAD_NOLOOP)
        song->looping = 0;
    return true;
}

// In memory mode the size becomes offset plus length. LoadInto then takes exactly length bytes
// from offset: offset 16 and length 4096 give a size of 4112, less 16. A length of 0 or less is
// refused in memory mode. In file mode the whole file is read and cut later.
bool PrepareRequest(LoadRequest& request, const char* nameordata, int offset, int length, unsigned int mode)
{
    request.mode = mode;
    if (mode & AUSND_LOADMEMORY)
    {
        request.data = reinterpret_cast<const uint8_t*>(nameordata);
        request.size = static_cast<uint32_t>(std::max(0, offset) + std::max(0, length));
        if (length <= 0)
            return Fail(AUSND_ERR_INVALID_PARAM, false);
        return true;
    }
    if (!ReadWholeFile(nameordata, request.filedata))
        return false;
    request.data = request.filedata.data();
    request.size = static_cast<uint32_t>(request.filedata.size());
    return true;
}

// The song is linked at the head of the device's song ring before any data is loaded, which is why
// AUMUS_StopAllSongs skips songs that are not ready. A nextrow or nextorder of -1 means no jump is
// pending.
AUMUS_SONG* AllocSong()
{
    AUMUS_SONG* song = new (std::nothrow) AUMUS_SONG();
    if (!song)
        return Fail(AUSND_ERR_MEMORY, static_cast<AUMUS_SONG*>(nullptr));
    AUSND_Device* dev = Dev();
    AUSND_Link_Init(&song->channelring);
    // The history ring has one entry per mix block, for example 8 entries for a total mix of 8192
    // and blocks of 1024. It is made only for real-time outputs. Without it, the position getters
    // report the live values.
    const int blocks = dev->blocklength > 0 ? dev->totalmixlength / dev->blocklength : 0;
    if (blocks > 0 && !AUSND_Output_IsNonRealTime(dev->outputtype))
        song->history = static_cast<AUSND_SONGHISTORY*>(std::calloc(static_cast<size_t>(blocks), sizeof(AUSND_SONGHISTORY)));
    song->maxchannels = AUSND_GetMaxChannels();
    song->speed = 1.0f;
    song->panseparation = 1.0f;
    song->looping = 1;
    song->mastervolume = 256;
    song->nextrow = -1;
    song->nextorder = -1;
    std::lock_guard<std::recursive_mutex> guard(MixLock());
    AUSND_Link_InsertBefore(dev->songring.next, &song->link);
    return song;
}

// Waits for a background load of the song to end, or calls it off while it is still queued.
void SettleBackgroundLoad(AUMUS_SONG* song)
{
    if (song->opening && AUSND_Async_Remove(&song->asyncitem))
        song->opening = 0;
    while (song->opening)
        AUSND_Time_Sleep(1);
    delete static_cast<LoadRequest*>(song->asyncrequest);
    song->asyncrequest = nullptr;
}

// The order matters. The load is settled first. Then, under the lock, playback stops and the song
// leaves the ring, so AUMUS_StopAllSongs no longer sees it. Only after that are its data and the
// song freed.
void DestroySong(AUMUS_SONG* song)
{
    SettleBackgroundLoad(song);
    {
        std::lock_guard<std::recursive_mutex> guard(MixLock());
        song->playing = 0;
        AUSND_Link_Remove(&song->link);
        FreeSongData(song);
    }
    delete song;
}
} // namespace

int AUMUS_FineTune2Hz(int finetune)
{
    // The low four bits pick the entry, so any int is in range: -1 & 15 = 15 gives 8280.
    return kFineTuneHz[finetune & 15];
}

AUSND_SAMPLE* AUMUS_DummySample()
{
    // Made on the first call as a function-local static; every later call returns the same object.
    if (!g_pDummySample)
    {
        static AUSND_SAMPLE dummy{};
        std::strcpy(dummy.name, "Invalid Sample");
        dummy.index = -2;
        dummy.deffreq = 8363;
        g_pDummySample = &dummy;
    }
    return g_pDummySample;
}

void AUMUS_ReleaseVirtualChannel(AUMUS_CHANNEL* channel, AUMUS_VCHANNEL* vc)
{
    // Walks the list through pointers to the links, so the head and inner entries unlink the same
    // way. A vc not in the list leaves the list as it was but is still released.
    for (AUMUS_VCHANNEL** link = &channel->vchannels; *link; link = &(*link)->next)
    {
        if (*link != vc)
            continue;
        *link = vc->next;
        break;
    }
    vc->next = nullptr;
    ReleaseRealChannel(nullptr, vc);
}

AUMUS_VCHANNEL* AUMUS_DummyVirtualChannel()
{
    // Each call wipes the shared object, so values written to it by an earlier caller are lost.
    g_DummyVChannel = AUMUS_VCHANNEL{};
    return &g_DummyVChannel;
}

// Copies what is left and zero-fills the rest. A loader parsing a truncated file therefore reads
// zeros and can check the short flag afterwards. The position moves by the full n even on a short
// read. The result is true only when all n bytes were present.
bool AUMUS_Reader::Read(void* dest, uint32_t n)
{
    uint8_t* out = static_cast<uint8_t*>(dest);
    const uint32_t have = std::min(n, Left());
    if (have)
        std::memcpy(out, m_pData + m_iPos, have);
    if (have < n)
    {
        std::memset(out + have, 0, n - have);
        m_bShort = true;
    }
    m_iPos += n;
    return have == n;
}

void AUMUS_SetBPM(SongRecord* record, int bpm)
{
    AUMUS_SetBPM(static_cast<AUMUS_SONG*>(record), bpm);
}

// Ticks per second are tempo × 2 / 5 × speed, and ticklength is the number of mix samples per
// tick. For example, tempo 125 at speed 1 gives 50 ticks a second, which at 44100 Hz is 882
// samples. At speed 0 the tick rate falls below 0.01, so bpm is stored but ticklength keeps its
// old value.
void AUMUS_SetBPM(AUMUS_SONG* song, int tempo)
{
    if (!song)
        return;
    tempo = std::max(tempo, 1);
    song->bpm = static_cast<float>(tempo);
    const float ticks = static_cast<float>(tempo) * 2.0f / 5.0f * song->speed;
    if (ticks >= 0.01f)
        song->ticklength = static_cast<int32_t>(static_cast<float>(Dev()->mixrate) / ticks);
}

namespace
{
int ChannelRangeFor(const AUSND_SAMPLE* sample)
{
    // A sample whose data the output holds can only be played on that output's
    // own voices: AUSND_PlaySound refuses it on a mixer channel. No output of
    // this platform has such voices, so those ranges are empty and its note
    // stays silent on the dummy voice rather than failing later at the trigger.
    if (!sample || !(sample->mode & (AUSND_HW3D | AUSND_HW2D)))
        return AUSND_RANGE_SOFTWARE;
    return (sample->mode & AUSND_HW3D) ? AUSND_RANGE_HW3D : AUSND_RANGE_HW2D;
}
} // namespace

AUMUS_VCHANNEL* AUMUS_SpawnNewVirtualChannel(AUMUS_SONG* song, AUMUS_CHANNEL* channel, const AUSND_SAMPLE* sample)
{
    // The song reaches a virtual channel through the vtable entry with the same index as the real
    // channel. A channel whose index falls outside the vtable, or a failed allocation (for example
    // an empty range), gives nullptr.
    AUSND_CHANNEL* ch = AUSND_Channel_Alloc(AUSND_CHANNEL_FREE, ChannelRangeFor(sample), nullptr, 255, -1, true);
    if (!ch || ch->index < 0 || ch->index >= song->numvtable)
        return nullptr;
    AUMUS_VCHANNEL* vc = &song->vtable[ch->index];
    *vc = AUMUS_VCHANNEL{};
    vc->real = ch;
    vc->index = ch->index;
    // The channel index stands in as the handle until AUMUS_OutputVirtualChannel gets one from
    // AUSND_PlaySound.
    vc->handle = ch->index;
    vc->envvolume = 64;
    vc->envpan = 128;
    vc->fadeout = 1024;
    // New virtual channels go to the front of the list, so AUMUS_GetRealChannel sees the newest
    // one.
    vc->next = channel->vchannels;
    channel->vchannels = vc;
    AUSND_ScopedSection section(Dev()->mixer ? Dev()->mixer->criticalsection : nullptr);
    // Marking the channel and moving it into the song's ring ties it to the song until
    // ReleaseRealChannel returns it to the idle ring.
    ch->flags |= AUSND_CHANNEL_RESERVED | AUSND_CHANNEL_MUSIC;
    AUSND_Link_Remove(&ch->link);
    AUSND_Link_AddTail(&song->channelring, &ch->link);
    return vc;
}

void AUMUS_CheckCallback(AUMUS_SONG* song, int kind, int parameter)
{
    const int queue = QueueOf(kind, parameter);
    AUMUS_CALLBACKRECORD* rec = song->records[queue];
    if (!rec || !rec->callback)
        return;
    // Row and order calls fire only on multiples of the step. A step of 4 fires on rows 0, 4, 8
    // and so on, and a step of 0 never fires.
    if ((kind == AUMUS_CALLBACK_ROW || kind == AUMUS_CALLBACK_ORDER) && (rec->step == 0 || parameter % rec->step))
        return;
    const unsigned char value = static_cast<unsigned char>(parameter & 0xFF);
    AUSND_Device* dev = Dev();
    // Non-real-time outputs get the call at once; real-time ones queue it to fire when the mixer
    // reaches it.
    if (AUSND_Output_IsNonRealTime(dev->outputtype))
    {
        rec->callback(song, value);
        return;
    }
    AUSND_SONGCALLBACK& slot = song->callbacks[queue][rec->write];
    if (slot.time >= 0)
    {
        ++rec->dropped; // the ring is full: the oldest pending call stays
        return;
    }
    // The due time is the mix buffer's length in milliseconds, plus the song time, minus the block
    // time, and never below 0. For example, 8820 samples at 44100 Hz is 200 ms; with a song time
    // of 1000 and a block time of 950, the call is due at 250.
    const float bufferms = dev->mixrate > 0 ? 1000.0f * static_cast<float>(dev->totalmixlength) /
                                                  static_cast<float>(dev->mixrate)
                                            : 0.0f;
    const float due = bufferms + static_cast<float>(song->time) - dev->blocktime;
    slot.time = static_cast<int32_t>(std::max(0.0f, due));
    slot.routine = FireQueued;
    // This packing is the one that FireQueued unpacks.
    slot.param = reinterpret_cast<void*>(static_cast<uintptr_t>((queue << 8) | value));
    rec->write = (rec->write + 1) % AUSND_SONG_CALLBACKQUEUE_LENGTH;
}

void AUMUS_OutputVirtualChannel(AUMUS_SONG* song, AUMUS_VCHANNEL* vc, AUSND_SAMPLE* sample)
{
    // A virtual channel without a real channel has nothing to drive.
    if (!vc->real)
        return;
    // The effective period is the base period plus its delta. A result of 0 drops the frequency
    // update for this call.
    const int period = vc->period + vc->perioddelta;
    if (period == 0)
        vc->flags &= static_cast<uint8_t>(~AUMUS_FREQ);
    // When the effective volume is under minvolume and more channels are playing than maxchannels,
    // every other request is replaced by a stop. Quiet channels are dropped this way first.
    if (vc->volume + vc->volumedelta < song->minvolume && AUSND_GetChannelsPlaying() > song->maxchannels)
        vc->flags = AUMUS_STOP;
    if ((vc->flags & AUMUS_TRIGGER) && sample && sample->data)
    {
        // The handle changes only when AUSND_PlaySound succeeds; on failure the old handle is
        // kept.
        const int handle = AUSND_PlaySound(vc->index, sample);
        if (handle >= 0)
            vc->handle = handle;
        // Playing moves the channel into the effects mix; it belongs to the song's ring.
        AUSND_CHANNEL* ch = vc->real;
        AUSND_ScopedSection section(Dev()->mixer ? Dev()->mixer->criticalsection : nullptr);
        if (ch->unit)
            --ch->unit->numchannels;
        ch->unit = nullptr;
        AUSND_Link_Remove(&ch->link);
        AUSND_Link_AddTail(&song->channelring, &ch->link);
        ch->flags |= AUSND_CHANNEL_MUSIC | AUSND_CHANNEL_RESERVED;
    }
    else if (vc->flags & AUMUS_TRIGGER)
    {
        vc->flags |= AUMUS_STOP;
    }
    if (vc->flags & AUMUS_VOLUME)
        AUSND_SetVolumeAbsolute(vc->handle, std::max(0, vc->volume + vc->volumedelta) * song->mastervolume >> 7);
    if (vc->flags & AUMUS_PAN)
        AUSND_SetPan(vc->handle,
                     static_cast<int>(static_cast<float>(vc->pan - 128) * song->panseparation + 128.0f));
    if (vc->flags & AUMUS_FREQ)
        AUSND_SetFrequency(vc->handle, period > 0 ? kAmigaClock / period : kAmigaClock);
    // Once the sound is stopped, the start offset is reset and the song's flags are set on the
    // channel again, so it stays reserved for the song.
    if ((vc->flags & AUMUS_STOP) && !(vc->flags & AUMUS_TRIGGER))
    {
        AUSND_StopSound(vc->handle);
        vc->real->startoffset = 0;
        AUSND_ScopedSection section(Dev()->mixer ? Dev()->mixer->criticalsection : nullptr);
        vc->real->flags |= AUSND_CHANNEL_MUSIC | AUSND_CHANNEL_RESERVED;
    }
}

// Applies pending jumps at the start of a row. It returns false once the song has been stopped.
// Because finished is also set when a looping song wraps, turning looping off later stops it at
// the next row.
bool AUMUS_StartRow(AUMUS_SONG* song)
{
    if (song->finished && !song->looping)
    {
        StopLocked(song);
        return false;
    }
    if (song->nextorder >= 0)
    {
        song->order = song->nextorder;
        song->nextorder = -1;
        // An order past the end wraps to the restart order, or to 0 if the restart order is out of
        // range. A song that is not looping stops here.
        if (song->order >= song->numorders)
        {
            song->finished = 1;
            song->order = song->restartorder < song->numorders ? song->restartorder : 0;
            if (!song->looping)
            {
                StopLocked(song);
                return false;
            }
        }
        // The order callback may set a new order. It is taken at once and clamped to the last
        // order, so the callback's jump replaces the one just made.
        AUMUS_CheckCallback(song, AUMUS_CALLBACK_ORDER, song->order);
        if (song->nextorder >= 0)
        {
            song->order = std::min(song->nextorder, song->numorders - 1);
            song->nextorder = -1;
        }
    }
    // Also catches an order that was left out of range without going through a pending jump.
    if (song->order >= song->numorders)
    {
        song->finished = 1;
        song->order = song->restartorder < song->numorders ? song->restartorder : 0;
    }
    if (song->nextrow >= 0)
    {
        song->row = song->nextrow;
        song->nextrow = -1;
        // As with orders, a row the callback sets takes over at once.
        AUMUS_CheckCallback(song, AUMUS_CALLBACK_ROW, song->row);
        if (song->nextrow >= 0)
        {
            song->row = song->nextrow;
            song->nextrow = -1;
        }
    }
    const int pattern = song->orderlist[song->order];
    // A row past the end of its pattern restarts at 0. An order naming a pattern that does not
    // exist keeps its row.
    if (pattern < song->numpatterns && song->row >= song->patterns[pattern].rows)
        song->row = 0;
    return true;
}

void AUMUS_AdvanceRow(AUMUS_SONG* song)
{
    // Does nothing when a jump is already pending, so a break or jump set during the row wins over
    // the normal step.
    if (song->nextrow >= 0)
        return;
    song->nextrow = song->row + 1;
    const int pattern = song->orderlist[song->order];
    // A pattern that does not exist counts as 64 rows. For example, from row 63 the next row is 0
    // and the next order is the one after.
    const int rows = pattern < song->numpatterns ? song->patterns[pattern].rows : 64;
    if (song->nextrow < rows)
        return;
    song->nextrow = 0;
    song->nextorder = song->order + 1;
    if (song->nextorder >= song->numorders)
    {
        song->finished = 1;
        song->nextorder = song->restartorder < song->numorders ? song->restartorder : 0;
    }
}

void AUMUS_AdvanceTick(AUMUS_SONG* song)
{
    // A row speed of 0 would never end a row, so the song is marked finished instead.
    if (song->rowspeed == 0)
    {
        song->finished = 1;
        song->tickcount = -1;
        return;
    }
    ++song->tickcount;
    // A pattern delay lengthens one row only. Speed 6 with delay 2 counts ticks 0 to 7, then wraps
    // to 0 and clears the delay.
    if (song->tickcount >= song->rowspeed + song->patterndelay)
    {
        song->patterndelay = 0;
        song->tickcount = 0;
    }
}

bool AUMUS_AllocPatterns(AUMUS_SONG* song, int count)
{
    // At least one entry is allocated, so a count of 0 still gives a table, while numpatterns
    // keeps the true count. Zeroed entries have 0 rows and no cells.
    song->patterns = static_cast<AUMUS_PATTERN*>(std::calloc(static_cast<size_t>(std::max(count, 1)), sizeof(AUMUS_PATTERN)));
    if (!song->patterns)
        return Fail(AUSND_ERR_MEMORY, false);
    song->numpatterns = count;
    return true;
}

bool AUMUS_AllocPattern(AUMUS_SONG* song, int index, int rows)
{
    AUMUS_PATTERN& p = song->patterns[index];
    p.rows = rows;
    // Each row holds one cell of AUMUS_CELLSIZE bytes per channel, so numchannels must be set
    // before this is called. The index is not checked.
    p.cells = static_cast<uint8_t*>(
        std::calloc(static_cast<size_t>(rows) * static_cast<size_t>(song->numchannels), AUMUS_CELLSIZE));
    if (!p.cells)
        return Fail(AUSND_ERR_MEMORY, false);
    return true;
}

bool AUMUS_AllocSamples(AUMUS_SONG* song, int count)
{
    // As with patterns, a count of 0 still allocates one entry; empty entries are null.
    song->samples = static_cast<AUSND_SAMPLE**>(std::calloc(static_cast<size_t>(std::max(count, 1)), sizeof(AUSND_SAMPLE*)));
    if (!song->samples)
        return Fail(AUSND_ERR_MEMORY, false);
    song->numsamples = count;
    return true;
}

AUMUS_CHANNEL* AUMUS_AllocChannels(AUMUS_SONG* song, int count)
{
    // Zeroed channels have empty virtual channel lists. The count must be set before
    // AUMUS_AllocPattern sizes its cells.
    song->channels = static_cast<AUMUS_CHANNEL*>(std::calloc(static_cast<size_t>(std::max(count, 1)), sizeof(AUMUS_CHANNEL)));
    if (!song->channels)
        return Fail(AUSND_ERR_MEMORY, static_cast<AUMUS_CHANNEL*>(nullptr));
    song->numchannels = count;
    return song->channels;
}

AUSND_SAMPLE* AUMUS_MakeSample(const void* data, uint32_t length, bool sixteen, uint32_t loopstart,
                               uint32_t looplen, bool bidi, int deffreq, int defvol)
{
    const unsigned int format = (sixteen ? AUSND_16BITS : AUSND_8BITS) | AUSND_MONO | AUSND_SIGNED | AUSND_2D;
    // An empty sample is a header without data. It plays nothing because
    // AUMUS_OutputVirtualChannel needs sample data to trigger.
    if (length == 0)
    {
        AUSND_SAMPLE* empty = AUSND_Sample_AllocHeader(-2, format | AUSND_LOOP_OFF);
        if (!empty)
            return Fail(AUSND_ERR_MEMORY, static_cast<AUSND_SAMPLE*>(nullptr));
        empty->songowned = 1;
        empty->deffreq = deffreq;
        empty->defvol = defvol;
        empty->defpan = -1;
        empty->defpri = 255;
        return empty;
    }
    // A loop that leaves the data is cut to it; one that is too short or empty is off.
    if (loopstart >= length)
        looplen = 0;
    else
        looplen = std::min(looplen, length - loopstart);
    const bool loops = looplen >= 3;
    unsigned int mode = format | (loops ? (bidi ? AUSND_LOOP_BIDI : AUSND_LOOP_NORMAL) : AUSND_LOOP_OFF);
    AUSND_SAMPLE* sample = AUSND_Sample_AllocEx(-2, static_cast<int>(length), mode, deffreq, defvol, -1, 255, 0);
    if (!sample)
        return Fail(AUSND_ERR_MEMORY, static_cast<AUSND_SAMPLE*>(nullptr));
    sample->songowned = 1; // freed with the song even when its loader fails later
    if (!AUSND_Sample_Upload(sample, data, format))
    {
        AUSND_Sample_Free(sample);
        return Fail(AUSND_ERR_MEMORY, static_cast<AUSND_SAMPLE*>(nullptr));
    }
    if (loops)
        AUSND_Sample_SetLoopPoints(sample, static_cast<int>(loopstart), static_cast<int>(loopstart + looplen - 1));
    else
    {
        sample->loopstart = 0;
        sample->looplen = length;
    }
    return sample;
}

// Rewrites the parameter, in byte 4, of every cell whose effect byte (byte 3) matches. The new
// value is the playedbefore entry for that parameter, capped at 255; a parameter outside the table
// becomes 255. For example, parameter 2 with playedbefore[2] = 5 becomes 5. Patterns without cells
// are skipped.
void AUMUS_RemapJumps(AUMUS_SONG* song, uint8_t jumpeffect, const uint16_t* playedbefore, int count)
{
    for (int p = 0; p < song->numpatterns; ++p)
    {
        uint8_t* cell = song->patterns[p].cells;
        const int cells = song->patterns[p].rows * song->numchannels;
        for (int i = 0; cell && i < cells; ++i, cell += AUMUS_CELLSIZE)
        {
            if (cell[3] == jumpeffect)
                cell[4] = static_cast<uint8_t>(cell[4] < count ? std::min<int>(playedbefore[cell[4]], 255) : 255);
        }
    }
}

namespace
{
// Runs on the open thread (at once on the caller's thread with the non-real-time outputs).
void LoadInBackground(AUSND_ASYNCITEM* item)
{
    AUMUS_SONG* song = static_cast<AUMUS_SONG*>(item->target);
    LoadRequest& request = *static_cast<LoadRequest*>(song->asyncrequest);
    const char* source = request.memory ? request.memory : request.name.c_str();
    const bool ok = PrepareRequest(request, source, request.offset, request.length, request.mode) &&
                    LoadInto(song, request, request.offset, request.length);
    if (ok)
        song->ready = 1;
    else
        song->failed = 1;
    song->opening = 0;
}

// Ownership of the request moves to song->asyncrequest; SettleBackgroundLoad deletes it. The song
// is returned at once with ready still 0, so AUMUS_GetOpenState reports -2 until the load ends.
AUMUS_SONG* QueueBackgroundLoad(AUMUS_SONG* song, std::unique_ptr<LoadRequest> request, const char* nameordata,
                                int offset, int length, unsigned int mode)
{
    // The caller's name may not outlive this call; memory data must.
    if (mode & AUSND_LOADMEMORY)
        request->memory = nameordata;
    else
        request->name = std::string(nameordata).substr(0, 255);
    request->offset = offset;
    request->length = length;
    request->mode = mode & ~static_cast<unsigned int>(AUSND_NONBLOCKING);
    song->asyncrequest = request.release();
    song->asyncitem.target = song;
    song->asyncitem.type = 1;
    song->asyncitem.open = LoadInBackground;
    // opening must be set before the item is queued, since the open thread clears it when it
    // finishes.
    song->opening = 1;
    if (!AUSND_Async_Add(&song->asyncitem))
    {
        // A song that no thread will load would report "loading" for ever.
        song->opening = 0;
        // With opening cleared, DestroySong neither waits nor tries to remove the item. It frees
        // the request and the song.
        DestroySong(song);
        return Fail(AUSND_ERR_MEMORY, static_cast<AUMUS_SONG*>(nullptr));
    }
    return song;
}
} // namespace

// ---------------------------------------------------------------- public interface

AUMUS_SONG* AUMUS_LoadSong(const char* name)
{
    return AUMUS_LoadSongEx(name, 0, 0, 0, nullptr, 0);
}

AUMUS_SONG* AUMUS_LoadSongEx(const char* nameordata, int offset, int length, unsigned int mode,
                             const int* samplelist, int samplelistnum)
{
    AUSND_ClearErrorOnOwner();
    if (!Initialised())
        return Fail(AUSND_ERR_UNINITIALIZED, static_cast<AUMUS_SONG*>(nullptr));
    if (!nameordata)
        return Fail(AUSND_ERR_INVALID_PARAM, static_cast<AUMUS_SONG*>(nullptr));
    // The sample list is copied, so the caller's array need not outlive the call, even for a
    // background load.
    auto request = std::unique_ptr<LoadRequest>(new (std::nothrow) LoadRequest());
    if (!request)
        return Fail(AUSND_ERR_MEMORY, static_cast<AUMUS_SONG*>(nullptr));
    if (samplelist && samplelistnum > 0)
        request->samplelist.assign(samplelist, samplelist + samplelistnum);
    AUMUS_SONG* song = AllocSong();
    if (!song)
        return nullptr;
    // The vtable has one entry per device channel, which lets AUMUS_SpawnNewVirtualChannel index
    // it by the real channel's index.
    song->vtable = static_cast<AUMUS_VCHANNEL*>(
        std::calloc(static_cast<size_t>(std::max(Dev()->totalchannels, 1)), sizeof(AUMUS_VCHANNEL)));
    song->numvtable = Dev()->totalchannels;
    if (!song->vtable)
    {
        DestroySong(song);
        return Fail(AUSND_ERR_MEMORY, static_cast<AUMUS_SONG*>(nullptr));
    }

    if (mode & AUSND_NONBLOCKING)
        return QueueBackgroundLoad(song, std::move(request), nameordata, offset, length, mode);

    if (!PrepareRequest(*request, nameordata, offset, length, mode) || !LoadInto(song, *request, offset, length))
    {
        // The load's error is kept and set again after DestroySong, so the caller sees that error
        // whatever the clean-up does.
        const int error = AUSND_ErrorNo;
        DestroySong(song);
        return Fail(error, static_cast<AUMUS_SONG*>(nullptr));
    }
    song->ready = 1;
    return song;
}

// Returns 0 when the song is ready, -3 when its load failed, -2 while it is still loading, and -1
// for null.
int AUMUS_GetOpenState(AUMUS_SONG* song)
{
    AUSND_ClearErrorOnOwner();
    if (!song)
        return Fail(AUSND_ERR_INVALID_PARAM, -1);
    if (song->ready)
        return 0;
    return song->failed ? -3 : -2;
}

// Takes a song that is not ready as well, so a loading or failed song can be freed; DestroySong
// first waits for or cancels its load.
bool AUMUS_FreeSong(AUMUS_SONG* song)
{
    AUSND_ClearErrorOnOwner();
    if (!song)
        return Fail(AUSND_ERR_INVALID_PARAM, false);
    DestroySong(song);
    return true;
}

bool AUMUS_PlaySong(AUMUS_SONG* song)
{
    AUSND_ClearErrorOnOwner();
    if (!Initialised())
        return Fail(AUSND_ERR_UNINITIALIZED, false);
    if (!Valid(song))
        return false;
    std::lock_guard<std::recursive_mutex> guard(MixLock());
    // Releases any channels from an earlier run before the position is reset.
    StopLocked(song);
    song->paused = 0;
    song->row = song->order = 0;
    // Setting both to 0 rather than -1 makes the first AUMUS_StartRow take order 0 and row 0 as
    // jumps and fire their callbacks.
    song->nextrow = song->nextorder = 0;
    song->globalvolume = song->defaultglobalvolume;
    song->tickcount = 0;
    song->samplestonexttick = 0;
    song->rowspeed = song->defaultspeed;
    song->patterndelay = 0;
    song->finished = 0;
    song->time = 0;
    // Calls queued in the earlier run are dropped so they do not fire during the new one.
    EmptyQueues(song);
    // If the play hook fails, the song stays stopped, with playing at 0 and finished at 0.
    if (song->playhook && !song->playhook(song))
        return false;
    AUMUS_SetBPM(song, song->defaulttempo);
    for (int i = 0; song->channels && i < song->numchannels; ++i)
    {
        song->channels[i] = AUMUS_CHANNEL{};
        // The defaults come from 64-entry tables, so channel 65 uses entry 1.
        song->channels[i].defpan = song->defaultpan[i & 63];
        song->channels[i].defvol = song->defaultvolume[i & 63];
    }
    song->historyblock = Dev()->mixer ? Dev()->mixer->currentblock.load() : 0;
    song->playing = 1;
    return true;
}

bool AUMUS_StopSong(SongRecord* record)
{
    return AUMUS_StopSong(static_cast<AUMUS_SONG*>(record));
}

bool AUMUS_StopSong(AUMUS_SONG* song)
{
    if (!Valid(song))
        return false;
    std::lock_guard<std::recursive_mutex> guard(MixLock());
    StopLocked(song);
    return true;
}

void AUMUS_StopAllSongs()
{
    AUSND_ClearErrorOnOwner();
    AUSND_Device* dev = Dev();
    std::lock_guard<std::recursive_mutex> guard(dev->unitlock);
    // Each ring link is taken as the start of a SongRecord. Only ready songs are stopped, so songs
    // still loading are left alone.
    for (AUSND_LINK* link = dev->songring.next; link && link != &dev->songring; link = link->next)
    {
        AUMUS_SONG* song = static_cast<AUMUS_SONG*>(reinterpret_cast<SongRecord*>(link));
        if (song->ready)
            StopLocked(song);
    }
}

bool AUMUS_SetZxxCallback(AUMUS_SONG* song, AUMUS_CALLBACK callback)
{
    return SetCallback(song, QueueOf(AUMUS_CALLBACK_ZXX, 0), callback, 1);
}

bool AUMUS_SetRowCallback(AUMUS_SONG* song, AUMUS_CALLBACK callback, int rowstep)
{
    return SetCallback(song, QueueOf(AUMUS_CALLBACK_ROW, 0), callback, rowstep);
}

bool AUMUS_SetOrderCallback(AUMUS_SONG* song, AUMUS_CALLBACK callback, int orderstep)
{
    return SetCallback(song, QueueOf(AUMUS_CALLBACK_ORDER, 0), callback, orderstep);
}

bool AUMUS_SetInstCallback(AUMUS_SONG* song, AUMUS_CALLBACK callback, int instrument)
{
    // The range is checked before Valid runs, so the error is cleared here first. Instrument n
    // uses queue 3 + n.
    if (instrument < 0 || instrument > 255)
    {
        AUSND_ClearErrorOnOwner();
        return Fail(AUSND_ERR_INVALID_PARAM, false);
    }
    return SetCallback(song, QueueOf(AUMUS_CALLBACK_INSTRUMENT, instrument), callback, 1);
}

// The sample number must be from 0 to 0xFFFF, and MIDI songs are refused. The table grows as
// needed, with new slots null. The sample being replaced is not freed here. A new sample takes
// over the old one's default frequency, volume, pan and middle C. A null sample empties the slot.
bool AUMUS_SetSample(AUMUS_SONG* song, int sampno, AUSND_SAMPLE* sample)
{
    if (!Valid(song) || song->type == AUMUS_TYPE_MIDI || sampno < 0 || sampno > 0xFFFF)
        return Fail(AUSND_ERR_INVALID_PARAM, false);
    std::lock_guard<std::recursive_mutex> guard(MixLock());
    AUSND_SAMPLE* old = sampno < song->numsamples ? song->samples[sampno] : nullptr;
    if (sampno >= song->numsamples)
    {
        auto** grown = static_cast<AUSND_SAMPLE**>(
            std::realloc(song->samples, static_cast<size_t>(sampno + 1) * sizeof(AUSND_SAMPLE*)));
        if (!grown)
            return Fail(AUSND_ERR_MEMORY, false);
        for (int i = song->numsamples; i <= sampno; ++i)
            grown[i] = nullptr;
        song->samples = grown;
        song->numsamples = sampno + 1;
    }
    song->samples[sampno] = sample;
    if (sample && old)
    {
        sample->deffreq = old->deffreq;
        sample->defvol = old->defvol;
        sample->defpan = old->defpan;
        sample->middlec = old->middlec;
    }
    return true;
}

// AUMUS_OutputVirtualChannel uses both values to drop quiet channels when too many are playing.
bool AUMUS_OptimizeChannels(AUMUS_SONG* song, int maxchannels, int minvolume)
{
    if (!Valid(song))
        return false;
    song->maxchannels = std::max(maxchannels, 0);
    song->minvolume = std::max(minvolume, 0);
    return true;
}

bool AUMUS_SetOrder(AUMUS_SONG* song, int order)
{
    if (!Valid(song))
        return false;
    std::lock_guard<std::recursive_mutex> guard(MixLock());
    // Every ready song has at least one order, so the clamp is always in range. For example, 99
    // with 20 orders becomes 19, and -5 becomes 0. The jump takes effect at the next row start.
    song->nextorder = std::max(0, std::min(order, song->numorders - 1));
    song->nextrow = 0;
    song->tickcount = 0;
    return true;
}

bool AUMUS_SetMasterVolume(AUMUS_SONG* song, int volume)
{
    if (!Valid(song))
        return false;
    song->mastervolume = std::max(0, std::min(volume, 256));
    return true;
}

bool AUMUS_SetMasterSpeed(AUMUS_SONG* song, float speed)
{
    if (!Valid(song))
        return false;
    std::lock_guard<std::recursive_mutex> guard(MixLock());
    // Speed is clamped to 0 to 10 and the tick length is recomputed from the stored tempo. At
    // speed 0 AUMUS_SetBPM keeps the old tick length.
    song->speed = std::max(0.0f, std::min(speed, 10.0f));
    AUMUS_SetBPM(song, static_cast<int>(song->bpm));
    return true;
}

bool AUMUS_SetPanSeperation(AUMUS_SONG* song, float pansep)
{
    if (!Valid(song))
        return false;
    // Separation is clamped to 0 to 1. At 0 every channel is centred at 128; at 1 pans are kept as
    // they are.
    song->panseparation = std::max(0.0f, std::min(pansep, 1.0f));
    return true;
}

int AUMUS_SetLooping(AUMUS_SONG* song, bool looping)
{
    if (!Valid(song))
        return -1;
    song->looping = looping ? 1 : 0;
    return 1;
}

bool AUMUS_SetPaused(AUMUS_SONG* song, bool pause)
{
    if (!Valid(song))
        return false;
    song->paused = pause ? 1 : 0;
    return true;
}

int AUMUS_SetUserData(AUMUS_SONG* song, unsigned int userdata)
{
    if (!Valid(song))
        return -1;
    song->userdata = userdata;
    return 1;
}

bool AUMUS_SetReverb()
{
    AUSND_ClearErrorOnOwner();
    // Never succeeds; it only clears the error.
    return false;
}

const char* AUMUS_GetName(AUMUS_SONG* song)
{
    return Valid(song) ? song->name : nullptr;
}

int AUMUS_GetType(AUMUS_SONG* song)
{
    AUSND_ClearErrorOnOwner();
    // Unlike Valid, this sets no error for a null or unready song and returns 0.
    return song && song->ready ? song->type : 0;
}

bool AUMUS_IsFinished(AUMUS_SONG* song)
{
    return Valid(song) && song->finished;
}

bool AUMUS_IsPlaying(AUMUS_SONG* song)
{
    return Valid(song) && song->playing;
}

bool AUMUS_GetPaused(AUMUS_SONG* song)
{
    return Valid(song) && song->paused;
}

int AUMUS_GetNumOrders(AUMUS_SONG* song)
{
    return Valid(song) ? song->numorders : 0;
}

int AUMUS_GetNumPatterns(AUMUS_SONG* song)
{
    AUSND_ClearErrorOnOwner();
    return song && song->ready ? song->numpatterns : 0;
}

int AUMUS_GetNumInstruments(AUMUS_SONG* song)
{
    return Valid(song) ? song->numinstruments : 0;
}

int AUMUS_GetNumSamples(AUMUS_SONG* song)
{
    return Valid(song) ? song->numsamples : 0;
}

int AUMUS_GetNumChannels(AUMUS_SONG* song)
{
    return Valid(song) ? song->numchannels : 0;
}

AUSND_SAMPLE* AUMUS_GetSample(AUMUS_SONG* song, int sampno)
{
    if (!Valid(song) || sampno < 0 || sampno >= song->numsamples)
        return Fail(AUSND_ERR_INVALID_PARAM, static_cast<AUSND_SAMPLE*>(nullptr));
    return song->samples[sampno];
}

int AUMUS_GetPatternLength(AUMUS_SONG* song, int orderno)
{
    if (!Valid(song) || !song->patterns || song->numpatterns <= 0)
        return Fail(AUSND_ERR_INVALID_PARAM, 0);
    // The order number is checked against AUMUS_MAXORDERS. An entry naming a pattern that does not
    // exist gives length 0.
    if (orderno < 0 || orderno >= AUMUS_MAXORDERS)
        return Fail(AUSND_ERR_INVALID_PARAM, 0);
    const int pattern = song->orderlist[orderno];
    return pattern < song->numpatterns ? song->patterns[pattern].rows : 0;
}

int AUMUS_GetMasterVolume(AUMUS_SONG* song)
{
    return Valid(song) ? song->mastervolume : -1;
}

int AUMUS_GetGlobalVolume(AUMUS_SONG* song)
{
    return Valid(song) ? song->globalvolume : -1;
}

int AUMUS_GetSpeed(AUMUS_SONG* song)
{
    return Valid(song) ? song->rowspeed : -1;
}

int AUMUS_GetBPM(AUMUS_SONG* song)
{
    return Valid(song) ? static_cast<int>(song->bpm) : -1;
}

int AUMUS_GetPattern(AUMUS_SONG* song)
{
    // Only the order's low byte indexes the order list.
    return Valid(song) ? song->orderlist[song->order & 0xFF] : -1;
}

int AUMUS_GetOrder(AUMUS_SONG* song)
{
    if (!Valid(song))
        return -1;
    // With a history ring, the order, row and time come from the entry for historyblock; otherwise
    // they are the live values.
    return song->history ? song->history[song->historyblock].order : song->order;
}

int AUMUS_GetRow(AUMUS_SONG* song)
{
    if (!Valid(song))
        return -1;
    return song->history ? song->history[song->historyblock].row : song->row;
}

unsigned int AUMUS_GetTime(AUMUS_SONG* song)
{
    if (!Valid(song))
        return static_cast<unsigned int>(-1);
    return song->history ? song->history[song->historyblock].time : song->time;
}

int AUMUS_GetRealChannel(AUMUS_SONG* song, int channel)
{
    if (!Valid(song) || channel < 0 || channel >= song->numchannels)
        return Fail(AUSND_ERR_INVALID_PARAM, -1);
    // The list's head is the channel spawned most recently, so its device channel index is
    // returned; -1 means no real channel is playing.
    const AUMUS_VCHANNEL* vc = song->channels[channel].vchannels;
    return vc && vc->real ? vc->index : -1;
}

unsigned int AUMUS_GetUserData(AUMUS_SONG* song)
{
    return Valid(song) ? song->userdata : 0;
}
