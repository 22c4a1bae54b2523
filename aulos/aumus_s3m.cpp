// The S3M loader: samples, packed patterns and channel settings of a module
// of up to 32 channels, played by the shared tracker player.
#include "aulos/aumus_player.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// Loads an S3M module into an AUMUS_SONG with an AUMUS_PLAYER in sample mode. AUMUS_LoadS3M reads
// the header and the channel settings, packing enabled channels into a channelmap. It then reads
// the orders and the paragraph pointers, and loads each sample and each pattern an order names.
// LoadPattern uses the channelmap to drop cells of disabled channels. kEffects maps command
// numbers 1..26 to player effects; 0 and larger numbers give none.
const uint8_t kEffects[27] = {FX_NONE,          FX_SPEED,          FX_JUMP,          FX_BREAK,
                              FX_S3M_VOLSLIDE,  FX_S3M_PORTADOWN,  FX_S3M_PORTAUP,   FX_TONEPORTA,
                              FX_VIBRATO,       FX_TREMOR,         FX_ARPEGGIO,      FX_VIBRATO_VOLSLIDE,
                              FX_PORTA_VOLSLIDE, FX_CHANNELVOL,    FX_CHANNELVOLSLIDE, FX_OFFSET,
                              FX_PANSLIDE,      FX_RETRIG,         FX_TREMOLO,       FX_S3M_SPECIAL,
                              FX_TEMPO,         FX_FINEVIBRATO,    FX_GLOBALVOL,     FX_GLOBALVOLSLIDE,
                              FX_PAN,           FX_PANBRELLO,      FX_ZXX};

// Sets the bad-file error and returns false.
bool Bad()
{
    AUSND_ErrorNo = AUSND_ERR_FILE_BAD;
    return false;
}

// The high nibble is the octave and the low nibble the semitone: 0x45 gives 4 * 12 + 5 + 1 = 54.
// 255 is an empty note, 254 a cut, and a semitone above 11 or an octave above 9 gives 0.
uint8_t Note(uint8_t b)
{
    if (b == 255)
        return 0;
    if (b == 254)
        return AUMUS_NOTE_CUT;
    const int octave = b >> 4;
    const int semitone = b & 15;
    if (semitone > 11 || octave > 9)
        return 0;
    return static_cast<uint8_t>(octave * 12 + semitone + 1);
}

bool LoadPattern(AUMUS_SONG* song, AUMUS_Reader& file, int index, uint32_t offset, const int* channelmap)
{
    // The 64 rows are allocated before any check, so a pattern that cannot be read stays in the
    // song as silence.
    if (!AUMUS_AllocPattern(song, index, 64))
        return false;
    // No pointer, or one past the end of a file cut short: the pattern is silent.
    if (offset == 0 || !file.Seek(offset) || !file.Has(2))
        return true;
    const uint32_t packed = file.U16LE();
    const uint32_t end = std::min(file.Size(), file.Tell() + packed);
    uint8_t* cells = song->patterns[index].cells;
    for (int row = 0; row < 64 && file.Tell() < end;)
    {
        // Bits 0..4 of this byte pick the file channel; 32, 64 and 128 say a note and instrument,
        // a volume, or an effect follow.
        const uint8_t what = file.U8();
        if (what == 0)
        {
            ++row;
            continue;
        }
        // Each entry rewrites the whole cell, with absent fields left at zero.
        uint8_t cell[AUMUS_CELLSIZE] = {0, 0, 0, 0, 0};
        if (what & 32)
        {
            cell[0] = Note(file.U8());
            cell[1] = file.U8();
        }
        if (what & 64)
            cell[2] = static_cast<uint8_t>(0x10 + std::min<int>(file.U8(), 64));
        if (what & 128)
        {
            const uint8_t command = file.U8();
            cell[3] = command <= 26 ? kEffects[command] : static_cast<uint8_t>(FX_NONE);
            cell[4] = file.U8();
        }
        // Old trackers wrote packed lengths short of the data and left junk
        // in the padding: a cell that runs past the end is not the pattern's,
        // and the rows after it stay silent.
        if (file.Tell() > end)
            break;
        // Cells of disabled channels are read, to keep the stream in step, and then dropped.
        const int channel = channelmap[what & 31];
        if (channel >= 0)
            std::memcpy(cells + (static_cast<size_t>(row) * song->numchannels + channel) * AUMUS_CELLSIZE, cell,
                        AUMUS_CELLSIZE);
    }
    return true;
}

bool LoadSample(AUMUS_SONG* song, AUMUS_PLAYER* player, AUMUS_Reader& file, int index, uint32_t offset,
                bool signeddata)
{
    AUMUS_SAMPLEINFO& info = player->sampleinfo[index];
    info.defpan = -1;
    info.globalvolume = 64;
    // A header the file ends in reads as zeros past the end: no data, silence.
    file.Seek(offset);
    const uint8_t type = file.U8();
    file.Skip(12);
    // The data position is a 24-bit paragraph number. A high byte of 1 and a low word of 2 give
    // 0x10002 * 16 = 0x100020.
    const uint32_t hi = file.U8();
    const uint32_t lo = file.U16LE();
    const uint32_t dataoffset = ((hi << 16) | lo) * 16;
    uint32_t length = file.U32LE();
    uint32_t loopstart = file.U32LE();
    const uint32_t loopend = file.U32LE();
    const int volume = std::min<int>(file.U8(), 64);
    file.Skip(2);
    const uint8_t flags = file.U8();
    const int c2spd = file.U16LE();
    file.Skip(2 + 12);
    char name[29] = {};
    file.Read(name, 28);
    const bool sixteen = (flags & 4) != 0;
    // Only type 1 headers carry sample data; any other type loads as an empty sample.
    if (type != 1)
        length = 0;
    const uint32_t bytes = sixteen ? 2 : 1;
    // Data cut off by the end of the file shortens the sample.
    const uint32_t available = dataoffset < file.Size() ? (file.Size() - dataoffset) / bytes : 0;
    // With 1000 bytes after the data offset, a 16-bit sample keeps at most 500 frames.
    length = std::min(length, available);
    std::vector<uint8_t> data(static_cast<size_t>(length) * bytes);
    if (length)
    {
        file.Seek(dataoffset);
        file.Read(data.data(), static_cast<uint32_t>(data.size()));
        if (!signeddata)
        {
            // Unsigned data becomes signed by flipping the top bit of each frame's last byte.
            for (uint32_t i = 0; i < length; ++i)
                data[i * bytes + bytes - 1] ^= 0x80;
        }
    }
    uint32_t looplen = loopend > loopstart ? loopend - loopstart : 0;
    if (!(flags & 1))
        looplen = 0;
    // Loops shorter than 3 frames are dropped. Loop 10..12 gives no loop, and its start resets to
    // 0.
    if (looplen < 3)
        loopstart = 0;
    AUSND_SAMPLE* sample = AUMUS_MakeSample(data.data(), length, sixteen, loopstart, looplen < 3 ? 0 : looplen,
                                            false, c2spd ? c2spd : 8363, volume);
    if (!sample)
        return false;
    std::memcpy(sample->name, name, 28);
    song->samples[index] = sample;
    return true;
}
} // namespace

bool AUMUS_LoadS3M(AUMUS_SONG* song, AUMUS_Reader& file)
{
    // Returns false without setting an error when the 96-byte header or its signature at 44 is
    // missing.
    if (!file.Has(96) || std::memcmp(file.At(44), "SCRM", 4) != 0)
        return false;
    std::memcpy(song->name, file.At(0), 28);
    song->name[28] = 0;
    file.Seek(32);
    const int ordercount = file.U16LE();
    const int instruments = file.U16LE();
    const int patterns = file.U16LE();
    const int flags = file.U16LE();
    const int version = file.U16LE();
    const int ffi = file.U16LE();
    file.Seek(48);
    const int globalvolume = file.U8();
    const int speed = file.U8();
    const int tempo = file.U8();
    const int mastervolume = file.U8();
    file.U8();
    // A value of 252 here says a table of 32 channel pans follows the pointer tables.
    const int panflag = file.U8();
    if (instruments > 255 || patterns > 256)
        return Bad();

    int channelmap[32];
    int channels = 0;
    // Settings below 16 are enabled channels, packed in order. 0, 8, 255, 1 map to 0, 1, -1, 2,
    // panned 0, 255, none, 0.
    const uint8_t* settings = file.At(64);
    for (int i = 0; i < 32; ++i)
    {
        channelmap[i] = settings[i] < 16 ? channels++ : -1;
        if (channelmap[i] >= 0)
            song->defaultpan[channelmap[i]] = settings[i] < 8 ? 0 : 255;
    }
    // A song without an enabled channel cannot be played.
    if (channels == 0)
        return Bad();

    // Order entries past 256 are skipped; markers 254 and 255 are dropped.
    file.Seek(96);
    int orders = 0;
    int highest = -1;
    std::vector<uint16_t> playedbefore(256, 0);
    for (int i = 0; i < ordercount; ++i)
    {
        if (i < 256)
            playedbefore[static_cast<size_t>(i)] = static_cast<uint16_t>(orders);
        const uint8_t o = file.U8();
        // Unlike IT, 255 does not end the list; both markers are only skipped.
        if (o >= 254 || orders >= AUMUS_MAXORDERS)
            continue;
        song->orderlist[orders++] = o;
        highest = std::max<int>(highest, o);
    }
    // The instrument pointers, then the pattern pointers, follow the order bytes, each a 16-bit
    // paragraph number.
    const uint32_t pointers = 96 + static_cast<uint32_t>(ordercount);
    file.Seek(pointers);
    std::vector<uint32_t> insptr(static_cast<size_t>(instruments));
    std::vector<uint32_t> patptr(static_cast<size_t>(patterns));
    for (auto& p : insptr)
        p = static_cast<uint32_t>(file.U16LE()) * 16;
    for (auto& p : patptr)
        p = static_cast<uint32_t>(file.U16LE()) * 16;
    if (panflag == 252)
    {
        for (int i = 0; i < 32; ++i)
        {
            const uint8_t pan = file.U8();
            // Only entries with bit 0x20 set override the left/right default. The low nibble is
            // scaled by 16, so 7 gives 112 and 15 gives 240.
            if ((pan & 0x20) && channelmap[i] >= 0)
                song->defaultpan[channelmap[i]] = static_cast<uint8_t>((pan & 15) * 16);
        }
    }
    if (file.IsShort())
        return Bad();
    // With bit 7 of the master volume clear the song is mono: every channel is centred, whatever
    // the tables said.
    if (!(mastervolume & 0x80))
    {
        for (int c = 0; c < channels; ++c)
            song->defaultpan[c] = 128;
    }

    song->type = AUMUS_TYPE_S3M;
    song->numorders = orders;
    song->restartorder = 0;
    song->mastervolume = 256;
    song->defaultspeed = speed ? speed : 6;
    song->defaulttempo = tempo >= 32 ? tempo : 125;
    // S3M global volume runs to 64, matching globalvolume_max below.
    song->defaultglobalvolume = std::min(globalvolume, 64);
    for (int c = 0; c < 64; ++c)
        song->defaultvolume[c] = 64;
    song->numinstruments = 0;
    // The song has the patterns its orders name: stored patterns no order
    // plays are left out, and those named beyond the stored ones are empty.
    const int patterncount = highest + 1;
    if (!AUMUS_AllocChannels(song, channels) || !AUMUS_AllocPatterns(song, patterncount) ||
        !AUMUS_AllocSamples(song, instruments))
        return false;
    AUMUS_PLAYER* player = AUMUS_Player_Create(song, 0);
    if (!player)
        return false;
    player->sampleinfo = static_cast<AUMUS_SAMPLEINFO*>(
        std::calloc(static_cast<size_t>(std::max(instruments, 1)), sizeof(AUMUS_SAMPLEINFO)));
    if (!player->sampleinfo)
        return false;
    // Fast volume slides come from flag 0x40 or from the version word's low 12 bits being 0x300.
    player->fastslides = (flags & 0x40) || (version & 0xFFF) == 0x300;
    player->globalvolume_max = 64;
    for (int i = 0; i < instruments; ++i)
    {
        // A file format value of 1 marks signed sample data.
        if (!LoadSample(song, player, file, i, insptr[static_cast<size_t>(i)], ffi == 1))
            return false;
    }
    for (int p = 0; p < patterncount; ++p)
    {
        const uint32_t offset = p < patterns ? patptr[static_cast<size_t>(p)] : 0;
        if (!LoadPattern(song, file, p, offset, channelmap))
            return false;
    }
    AUMUS_RemapJumps(song, FX_JUMP, playedbefore.data(), std::min(ordercount, 256));
    return true;
}
