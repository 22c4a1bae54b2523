// The IT loader: instruments with their note maps, envelopes and new-note
// actions, plain or compressed samples, and packed patterns, played by the
// shared tracker player.
#include "aulos/aumus_player.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// Loads an IT module into an AUMUS_SONG and the AUMUS_PLAYER that plays it. AUMUS_LoadIT reads the
// header, order list and the three pointer tables, then hands each pointer to LoadSample,
// LoadInstrument or LoadPattern in that order. Samples come first, then instruments (only in
// instrument mode), then patterns. Failures set AUSND_ErrorNo through Bad or NotIT and end the
// load. kEffects turns a pattern's command number into the player's effect code; index 0 and any
// number above 26 mean no effect.
const uint8_t kEffects[27] = {FX_NONE,          FX_SPEED,          FX_JUMP,          FX_BREAK,
                              FX_S3M_VOLSLIDE,  FX_S3M_PORTADOWN,  FX_S3M_PORTAUP,   FX_TONEPORTA,
                              FX_VIBRATO,       FX_TREMOR,         FX_ARPEGGIO,      FX_VIBRATO_VOLSLIDE,
                              FX_PORTA_VOLSLIDE, FX_CHANNELVOL,    FX_CHANNELVOLSLIDE, FX_OFFSET,
                              FX_PANSLIDE,      FX_RETRIG,         FX_TREMOLO,       FX_S3M_SPECIAL,
                              FX_TEMPO,         FX_FINEVIBRATO,    FX_GLOBALVOL,     FX_GLOBALVOLSLIDE,
                              FX_PAN,           FX_PANBRELLO,      FX_ZXX};

// Bits of the song header's flags word, tested when the player is set up.
enum ITFlags
{
    IT_INSTRUMENTS = 4,
    IT_LINEAR = 8,
    IT_OLDEFFECTS = 16,
    IT_COMPATGXX = 32
};

// Sets the bad-file error and returns false, so a failing step can end with return Bad().
bool Bad()
{
    AUSND_ErrorNo = AUSND_ERR_FILE_BAD;
    return false;
}

// Same as Bad, but for an instrument or sample header whose signature does not match.
bool NotIT()
{
    AUSND_ErrorNo = AUSND_ERR_FILE_FORMAT;
    return false;
}

// Reads one envelope in the file's layout: flags, point count, loop and sustain bounds, 25
// value/tick nodes and a pad byte. Loop and sustain are only enabled when their bounds fit inside
// the kept points.
void ReadEnvelope(AUMUS_Reader& file, AUMUS_ENVELOPE& env, bool volume)
{
    env = AUMUS_ENVELOPE{};
    const uint8_t flags = file.U8();
    int points = file.U8();
    const int loopstart = file.U8();
    const int loopend = file.U8();
    const int susstart = file.U8();
    const int susend = file.U8();
    for (int i = 0; i < 25; ++i)
    {
        const int value = static_cast<int8_t>(file.U8());
        // The value byte is taken as signed. A volume byte of 200 reads as -56 and is clamped to
        // 0; other envelopes are held to -32..32.
        env.value[i] = static_cast<int8_t>(volume ? std::max(0, std::min(value, 64)) : std::max(-32, std::min(value, 32)));
        env.tick[i] = file.U16LE();
    }
    // The pad byte is consumed so the next envelope starts at its own first byte.
    file.U8();
    points = std::min(points, 25);
    // Points stop at the first tick that falls. With ticks 0, 10, 5 and a count of 3, only 2
    // points are kept.
    for (int i = 1; i < points; ++i)
    {
        if (env.tick[i] < env.tick[i - 1])
        {
            points = i; // ticks must rise
            break;
        }
    }
    env.points = static_cast<uint8_t>(points);
    // With bit 0 clear, or no points, the flags stay zero and the player ignores the node data.
    if (!(flags & 1) || points < 1)
        return;
    env.flags = AUMUS_ENV_ON;
    // The tracker marks a filter envelope with bit 7; bit 3 is taken as well.
    if (flags & (0x80 | 8))
        env.flags |= AUMUS_ENV_FILTER;
    // Both loop ends must be kept points. With 3 points, loopend 3 is out of range and no loop is
    // set.
    if ((flags & 2) && loopstart <= loopend && loopend < points)
    {
        env.flags |= AUMUS_ENV_LOOP;
        env.loopstart = static_cast<uint8_t>(loopstart);
        env.loopend = static_cast<uint8_t>(loopend);
    }
    if ((flags & 4) && susstart <= susend && susend < points)
    {
        env.flags |= AUMUS_ENV_SUSTAIN;
        env.sustainstart = static_cast<uint8_t>(susstart);
        env.sustainend = static_cast<uint8_t>(susend);
    }
}

bool LoadInstrument(AUMUS_SONG* song, AUMUS_PLAYER* player, AUMUS_Reader& file, int index, uint32_t offset)
{
    // Reads the instrument header at offset into player->instruments[index], clamping every field
    // to the range the player expects.
    AUMUS_INSTRUMENT& ins = player->instruments[index];
    if (!file.Seek(offset) || !file.Has(0x226))
        return Bad();
    if (std::memcmp(file.At(offset), "IMPI", 4) != 0)
        return NotIT();
    file.Skip(17);
    // The new-note action and duplicate check fields are read raw here and range-checked below,
    // after the name.
    ins.nna = file.U8();
    ins.dct = file.U8();
    ins.dca = file.U8();
    // The fadeout is capped at 1024 and scaled by 64. A file value of 256 gives 16384, and the
    // largest result is 65536.
    ins.fadeout = std::min<int>(file.U16LE(), 1024) * 64;
    ins.pitchpansep = static_cast<int8_t>(std::max(-32, std::min<int>(static_cast<int8_t>(file.U8()), 32)));
    ins.pitchpancentre = static_cast<uint8_t>(std::min<int>(file.U8(), AUMUS_NOTE_MAX - 1));
    ins.globalvolume = static_cast<uint8_t>(std::min<int>(file.U8(), 128));
    const int pan = file.U8();
    // With bit 7 set there is no default pan (-1). Otherwise 32 gives 128, and 64 gives 256, which
    // is capped to 255.
    ins.defpan = (pan & 0x80) ? -1 : static_cast<int16_t>(std::min((pan & 0x7F) * 4, 255));
    ins.volumeswing = static_cast<uint8_t>(std::min<int>(file.U8(), 100));
    ins.panswing = static_cast<uint8_t>(std::min<int>(file.U8(), 64));
    file.Skip(4);
    file.Read(ins.name, 26);
    // The top bit says the instrument sets the value at all.
    const int cutoff = file.U8();
    const int resonance = file.U8();
    // 0x85 gives 5; 0x05 gives -1, meaning the instrument leaves that value alone.
    ins.cutoff = static_cast<int16_t>((cutoff & 0x80) ? (cutoff & 0x7F) : -1);
    ins.resonance = static_cast<int16_t>((resonance & 0x80) ? (resonance & 0x7F) : -1);
    // Out-of-range action values fall back to 0 instead of failing the load.
    ins.nna = static_cast<uint8_t>(ins.nna <= 3 ? ins.nna : 0);
    ins.dct = static_cast<uint8_t>(ins.dct <= 3 ? ins.dct : 0);
    ins.dca = static_cast<uint8_t>(ins.dca <= 2 ? ins.dca : 0);
    // The note/sample keyboard table starts 0x40 bytes into the header, whatever the fields above
    // consumed.
    file.Seek(offset + 0x40);
    uint8_t keyboard[AUMUS_NOTE_MAX][2];
    file.Read(keyboard, sizeof(keyboard));
    // The tables are kept in this player's note numbering, an octave below the file's.
    for (int n = 0; n < AUMUS_NOTE_MAX; ++n)
    {
        const int filenote = std::min(n + 12, AUMUS_NOTE_MAX - 1);
        const int note = keyboard[filenote][0];
        const int sample = keyboard[filenote][1];
        // For n = 48 the file's entry 60 is read. A target note of 60 stores 49, and a note out of
        // range keeps the entry's own position. Results never fall below 1.
        ins.notemap[n] = static_cast<uint8_t>(std::max((note < AUMUS_NOTE_MAX ? note : filenote) - 11, 1));
        // Sample numbers above the song's sample count become 0.
        ins.notesample[n] = static_cast<uint8_t>(sample <= song->numsamples ? sample : 0);
    }
    // The three envelopes follow the keyboard table directly. Only the first is clamped as a
    // volume envelope.
    ReadEnvelope(file, ins.envelopes[0], true);
    ReadEnvelope(file, ins.envelopes[1], false);
    ReadEnvelope(file, ins.envelopes[2], false);
    return true;
}

bool LoadSample(AUMUS_SONG* song, AUMUS_PLAYER* player, AUMUS_Reader& file, int index, uint32_t offset)
{
    AUMUS_SAMPLEINFO& info = player->sampleinfo[index];
    // These defaults are set before any check, so a sample whose header fails still has usable
    // values.
    info.defpan = -1;
    info.globalvolume = 64;
    if (!file.Seek(offset) || !file.Has(0x50))
        return Bad();
    if (std::memcmp(file.At(offset), "IMPS", 4) != 0)
        return NotIT();
    file.Skip(17);
    info.globalvolume = static_cast<uint8_t>(std::min<int>(file.U8(), 64));
    const uint8_t flags = file.U8();
    const int volume = std::min<int>(file.U8(), 64);
    char name[27] = {};
    file.Read(name, 26);
    const uint8_t convert = file.U8();
    const uint8_t pan = file.U8();
    if (pan & 0x80)
        info.defpan = static_cast<int16_t>(std::min((pan & 0x7F) * 4, 255));
    uint32_t length = file.U32LE();
    uint32_t loopstart = file.U32LE();
    uint32_t loopend = file.U32LE();
    // The speed is capped at 9999999. A stored 0 becomes 8363 when the sample is made.
    const int c5speed = static_cast<int>(std::min<uint32_t>(file.U32LE(), 9999999));
    const uint32_t susstart = file.U32LE();
    const uint32_t susend = file.U32LE();
    const uint32_t pointer = file.U32LE();
    info.vibrate = file.U8();
    info.vibdepth = file.U8();
    info.vibsweep = file.U8();
    info.vibtype = file.U8();
    // Flag bits: 1 has data, 2 sixteen-bit, 8 compressed, 16 loop, 32 sustain loop, 64 ping-pong
    // loop, 128 ping-pong sustain.
    const bool sixteen = (flags & 2) != 0;
    if (!(flags & 1))
        length = 0;
    // No sample keeps more than 64 Mi frames.
    length = std::min<uint32_t>(length, 64u << 20);
    bool bidi = (flags & 64) != 0;
    // Loop 100..300 gives 200. A loop whose end is not past its start is dropped.
    uint32_t looplen = (flags & 16) && loopend > loopstart ? loopend - loopstart : 0;
    if (!looplen && (flags & 32) && susend > susstart)
    {
        // Only one loop is played: the sustain loop stands in when there is no other.
        loopstart = susstart;
        looplen = susend - susstart;
        bidi = (flags & 128) != 0;
    }
    const uint32_t bytes = sixteen ? 2 : 1;
    // No more samples than the data can hold: plain ones byte for byte,
    // compressed ones at least one bit each.
    const uint32_t available = pointer < file.Size() ? file.Size() - pointer : 0;
    // Given 100 bytes after the pointer, a plain 16-bit sample keeps at most 50 frames and a
    // compressed one at most 800.
    length = static_cast<uint32_t>(std::min<uint64_t>(length, (flags & 8) ? uint64_t(available) * 8 : available / bytes));
    std::vector<uint8_t> data(static_cast<size_t>(length) * bytes);
    if (length && pointer < file.Size())
    {
        const uint8_t* src = file.At(pointer);
        if (flags & 8)
        {
            // A sample that does not decode keeps zeros past what did; the song
            // still loads, and the decoder's error number is not the loader's.
            const int loadererror = AUSND_ErrorNo;
            // Bit 2 of convert selects the 2.15 format, which sums the deltas twice.
            const bool it215 = (convert & 4) != 0;
            if (sixteen)
                AUMUS_IT_Decompress16(src, available, data.data(), static_cast<int>(length), it215);
            else
                AUMUS_IT_Decompress8(src, available, data.data(), static_cast<int>(length), it215);
            AUSND_ErrorNo = loadererror;
        }
        else
        {
            std::memcpy(data.data(), src, std::min<size_t>(data.size(), available));
            // With convert bit 0 clear the data is unsigned. Flipping the top bit of each frame's
            // last byte makes it signed; for 16-bit frames that is the high byte.
            if (!(convert & 1))
            {
                for (uint32_t i = 0; i < length; ++i)
                    data[i * bytes + bytes - 1] ^= 0x80;
            }
        }
    }
    else
    {
        // A pointer at or past the end of the file yields an empty sample.
        length = 0;
    }
    AUSND_SAMPLE* sample = AUMUS_MakeSample(data.data(), length, sixteen, loopstart, looplen, bidi,
                                            c5speed > 0 ? c5speed : 8363, volume);
    if (!sample)
        return false;
    // name is zero-filled and only 26 bytes are read, so the 27 bytes copied end in a terminator.
    std::memcpy(sample->name, name, 27);
    song->samples[index] = sample;
    return true;
}

uint8_t Note(uint8_t b)
{
    // The file's C-5 (60) plays a sample at its own speed, as note 49 does here.
    if (b < AUMUS_NOTE_MAX)
        return static_cast<uint8_t>(std::max(b - 11, 1));
    // File notes of AUMUS_NOTE_MAX and up are events: 255 is note off, 254 is note cut, and any
    // other value is a fade.
    if (b == 255)
        return AUMUS_NOTE_OFF;
    if (b == 254)
        return AUMUS_NOTE_CUT;
    return AUMUS_NOTE_FADE;
}

bool LoadPattern(AUMUS_SONG* song, AUMUS_Reader& file, int index, uint32_t offset)
{
    // A zero pointer means no stored pattern: the song gets 64 empty rows.
    if (offset == 0)
        return AUMUS_AllocPattern(song, index, 64);
    if (!file.Seek(offset) || !file.Has(8))
        return Bad();
    const uint32_t length = file.U16LE();
    const int rows = file.U16LE();
    if (rows < 1 || rows > 200)
        return Bad();
    file.Skip(4);
    if (!AUMUS_AllocPattern(song, index, rows))
        return false;
    // The packed length is trusted only up to the end of the file.
    const uint32_t end = std::min(file.Size(), file.Tell() + length);
    // Each channel keeps its last mask and last values, because later entries may reuse them
    // without storing them again.
    uint8_t lastmask[64] = {};
    uint8_t last[64][AUMUS_CELLSIZE] = {};
    uint8_t* cells = song->patterns[index].cells;
    int row = 0;
    while (file.Tell() < end && row < rows)
    {
        // A zero byte ends the row. Otherwise its low bits select the channel, and bit 7 says a
        // new mask follows.
        const uint8_t var = file.U8();
        if (var == 0)
        {
            ++row;
            continue;
        }
        // Channel bytes 1..64 map to channels 0..63; the mask keeps any larger byte in range.
        const int ch = (var - 1) & 63;
        uint8_t mask = lastmask[ch];
        if (var & 128)
            mask = lastmask[ch] = file.U8();
        uint8_t* remembered = last[ch];
        // Mask bits 1, 2, 4 and 8 read a new note, instrument, volume and effect into the
        // channel's memory.
        if (mask & 1)
            remembered[0] = Note(file.U8());
        if (mask & 2)
            remembered[1] = file.U8();
        // The volume is stored plus one, so 0 can mean an empty field. File 0 becomes 1, and 254
        // and 255 both become 255.
        if (mask & 4)
            remembered[2] = static_cast<uint8_t>(std::min(file.U8() + 1, 255));
        if (mask & 8)
        {
            const uint8_t command = file.U8();
            remembered[3] = command <= 26 ? kEffects[command] : static_cast<uint8_t>(FX_NONE);
            remembered[4] = file.U8();
        }
        // Rows are numchannels cells wide, which the IT loader sets to 64.
        uint8_t* cell = cells + (static_cast<size_t>(row) * song->numchannels + ch) * AUMUS_CELLSIZE;
        // Bits 16, 32, 64 and 128 copy the remembered field without reading anything. The low bits
        // copy the value just read.
        if (mask & (1 | 16))
            cell[0] = remembered[0];
        if (mask & (2 | 32))
            cell[1] = remembered[1];
        if (mask & (4 | 64))
            cell[2] = remembered[2];
        if (mask & (8 | 128))
        {
            cell[3] = remembered[3];
            cell[4] = remembered[4];
        }
    }
    return true;
}
} // namespace

// Returns false without touching AUSND_ErrorNo when the signature is missing. After that, errors
// are reported through Bad or by the allocators.
bool AUMUS_LoadIT(AUMUS_SONG* song, AUMUS_Reader& file)
{
    if (!file.Has(4) || std::memcmp(file.At(0), "IMPM", 4) != 0)
        return false;
    if (!file.Has(192))
        return Bad();
    std::memcpy(song->name, file.At(4), 26);
    song->name[26] = 0;
    // From offset 32: order, instrument, sample and pattern counts, 4 skipped bytes, the flags, 2
    // more skipped bytes, then the volumes, speed and tempo.
    file.Seek(32);
    const int ordercount = file.U16LE();
    const int instruments = file.U16LE();
    const int samples = file.U16LE();
    const int patterns = file.U16LE();
    file.Skip(4);
    const int flags = file.U16LE();
    file.Skip(2);
    const int globalvolume = file.U8();
    const int mixvolume = file.U8();
    const int speed = file.U8();
    const int tempo = file.U8();
    if (instruments > 255 || samples > 255 || patterns > 256)
        return Bad();
    // The 64 channel pans are followed by the 64 channel volumes; the orders start right after
    // them at 192.
    file.Seek(64);
    uint8_t pans[64], volumes[64];
    file.Read(pans, 64);
    file.Read(volumes, 64);

    // Orders: 255 ends the list, 254 is skipped; at most 256 are kept.
    int orders = 0;
    bool ended = false;
    // playedbefore[i] counts the orders kept before file entry i. File orders 0, 254, 1, 255, 2
    // keep {0, 1} and give 0, 1, 1, 2, 2. The table goes to AUMUS_RemapJumps.
    std::vector<uint16_t> playedbefore(256, 0);
    for (int i = 0; i < ordercount; ++i)
    {
        if (i < 256)
            playedbefore[static_cast<size_t>(i)] = static_cast<uint16_t>(orders);
        const uint8_t o = file.U8();
        if (o == 255)
            ended = true;
        if (ended || o == 254 || orders >= AUMUS_MAXORDERS)
            continue;
        song->orderlist[orders++] = o;
    }
    // The pointer tables follow the orders directly: instruments, then samples, then patterns.
    std::vector<uint32_t> insptr(static_cast<size_t>(instruments));
    std::vector<uint32_t> smpptr(static_cast<size_t>(samples));
    std::vector<uint32_t> patptr(static_cast<size_t>(patterns));
    for (auto& p : insptr)
        p = file.U32LE();
    for (auto& p : smpptr)
        p = file.U32LE();
    for (auto& p : patptr)
        p = file.U32LE();
    // All header reads so far are checked here at once, before anything is allocated.
    if (file.IsShort())
        return Bad();

    int highest = 0;
    for (int i = 0; i < orders; ++i)
        highest = std::max<int>(highest, song->orderlist[i]);
    // The song holds enough patterns for every order. With 10 stored and an order naming 12, there
    // are 13, and 10..12 stay empty.
    const int patterncount = std::max(patterns, highest + 1);

    song->type = AUMUS_TYPE_IT;
    song->numorders = orders;
    song->restartorder = 0;
    // A mix volume of 48 gives 96; 128 and above give 256.
    song->mastervolume = std::min(mixvolume * 2, 256);
    song->defaultspeed = speed ? speed : 6;
    song->defaulttempo = tempo >= 32 ? tempo : 125;
    song->defaultglobalvolume = std::min(globalvolume, 128);
    for (int c = 0; c < 64; ++c)
    {
        // Bit 7 is masked off. Values above 64 become 128; others are scaled by 4 and capped, so
        // 32 gives 128 and 64 gives 255.
        song->defaultpan[c] = static_cast<uint8_t>(std::min((pans[c] & 0x7F) > 64 ? 128 : (pans[c] & 0x7F) * 4, 255));
        song->defaultvolume[c] = static_cast<uint8_t>(std::min<int>(volumes[c], 64));
    }
    // Every IT song has the format's 64 channels, used or not.
    if (!AUMUS_AllocChannels(song, 64) || !AUMUS_AllocPatterns(song, patterncount) ||
        !AUMUS_AllocSamples(song, samples))
        return false;
    // Instrument mode needs both the flag and at least one instrument; otherwise patterns address
    // samples directly.
    const bool instrumentmode = (flags & IT_INSTRUMENTS) && instruments > 0;
    song->numinstruments = instrumentmode ? instruments : 0;
    AUMUS_PLAYER* player = AUMUS_Player_Create(song, instrumentmode ? instruments : 0);
    if (!player)
        return false;
    // At least one entry is allocated, so a song without samples still gets a non-null table.
    player->sampleinfo =
        static_cast<AUMUS_SAMPLEINFO*>(std::calloc(static_cast<size_t>(std::max(samples, 1)), sizeof(AUMUS_SAMPLEINFO)));
    if (!player->sampleinfo)
        return false;
    player->linear = (flags & IT_LINEAR) != 0;
    player->oldeffects = (flags & IT_OLDEFFECTS) != 0;
    player->compatgxx = (flags & IT_COMPATGXX) != 0;
    player->globalvolume_max = 128;
    player->flags = flags;
    // Samples are loaded first; instruments check their sample numbers against song->numsamples.
    for (int i = 0; i < samples; ++i)
    {
        if (!LoadSample(song, player, file, i, smpptr[static_cast<size_t>(i)]))
            return false;
    }
    for (int i = 0; instrumentmode && i < instruments; ++i)
    {
        if (!LoadInstrument(song, player, file, i, insptr[static_cast<size_t>(i)]))
            return false;
    }
    // Pattern numbers past the stored table get a zero offset and load as empty.
    for (int p = 0; p < patterncount; ++p)
    {
        const uint32_t offset = p < patterns ? patptr[static_cast<size_t>(p)] : 0;
        if (!LoadPattern(song, file, p, offset))
            return false;
    }
    AUMUS_RemapJumps(song, FX_JUMP, playedbefore.data(), std::min(ordercount, 256));
    return true;
}
