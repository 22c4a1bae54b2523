// The S3M loader and its playing by the shared tracker player, against libxmp.
#include "MusicTestSupport.h"

#include <algorithm>
#include <functional>

namespace
{
int Letter(char c)
{
    return c - 'A' + 1;
}

ModuleSong S3MSong()
{
    ModuleSong song;
    song.name = "s3m song";
    song.channels = 4;
    song.samples.push_back(SineSample("sine", 2048, 32));
    song.samples.push_back(SquareSample("square", 1000, 50));
    song.samples[1].volume = 48;
    song.samples[1].c2spd = 16726;
    song.samples.push_back(SineSample("sixteen", 800, 40));
    song.samples[2].sixteen = true;
    song.samples[2].c2spd = 22050;
    song.AddPatterns(3);
    song.orders = {0, 1, 2};
    song.Cell(0, 0, 0) = {49, 1, 0, 0, 0};
    song.Cell(0, 0, 1) = {61, 2, 0, 0, 0};
    song.Cell(0, 4, 2) = {37, 3, 33, 0, 0};
    return song;
}
} // namespace

// Writes the song as S3M and checks that the loader reports the same header and sample facts as
// libxmp reading the very same bytes.
TEST_F(MusicTest, S3mLoaderFactsEqualLibxmp)
{
    const std::vector<uint8_t> bytes = WriteS3M(S3MSong());
    AUMUS_SONG* song = Load(bytes);
    ASSERT_NE(song, nullptr) << AUSND_GetError();
    XmpReference xmp(bytes);
    ASSERT_TRUE(xmp.Loaded());
    const xmp_module& ref = xmp.Module();
    EXPECT_STREQ(AUMUS_GetName(song), ref.name);
    EXPECT_EQ(AUMUS_GetType(song), AUMUS_TYPE_S3M);
    EXPECT_EQ(AUMUS_GetNumChannels(song), ref.chn);
    EXPECT_EQ(AUMUS_GetNumOrders(song), PlayedOrder(ref, ref.len));
    EXPECT_EQ(AUMUS_GetNumPatterns(song), ref.pat);
    EXPECT_EQ(AUMUS_GetNumSamples(song), ref.smp);
    for (int i = 0; i < ref.smp; ++i)
    {
        SCOPED_TRACE("sample " + std::to_string(i));
        const AUSND_SAMPLE* s = AUMUS_GetSample(song, i);
        ASSERT_NE(s, nullptr);
        const xmp_sample& rs = ref.xxs[i];
        EXPECT_EQ(static_cast<int>(s->length), rs.len);
        EXPECT_EQ((s->mode & AUSND_16BITS) != 0, (rs.flg & XMP_SAMPLE_16BIT) != 0);
        EXPECT_EQ(static_cast<int>(s->loopstart), rs.lps);
        // The loader keeps a loop as a start and a length, libxmp as a start and an end, so the
        // end compared is their sum.
        EXPECT_EQ(static_cast<int>(s->loopstart + s->looplen), rs.lpe);
        EXPECT_EQ(s->defvol, ref.xxi[i].sub[0].vol);
        // libxmp stores pitch as semitones (xpo) and 1/128-semitone steps (fin), so 12 × 128 =
        // 1536 steps make an octave above 8363 Hz: xpo 0 and fin 0 give 8363 Hz, xpo 12 gives
        // 16726 Hz.
        const double hz = 8363.0 * std::pow(2.0, (ref.xxi[i].sub[0].xpo * 128 + ref.xxi[i].sub[0].fin) / 1536.0);
        // Half a percent of slack: at 8363 Hz that allows about 42 Hz either way.
        EXPECT_NEAR(s->deffreq, hz, hz * 0.005);
    }
}

// Drives one song through most S3M effects and compares its played timeline with libxmp's in S3M
// mode.
TEST_F(MusicTest, TimelineOfS3mEffectsEqualsLibxmp)
{
    ModuleSong s = S3MSong();
    // Order 254 is the S3M skip marker, so the orders play patterns 0, 1, 2 and then 1 again.
    s.orders = {0, 1, 254, 2, 1};
    // Pattern 1: speed, tempo, slides of every kind, vibrato, tremolo, arpeggio.
    s.Cell(1, 0, 0) = {49, 1, 0, static_cast<uint8_t>(Letter('A')), 5};
    s.Cell(1, 0, 1) = {52, 2, 0, static_cast<uint8_t>(Letter('T')), 140};
    s.Cell(1, 1, 0) = {0, 0, 0, static_cast<uint8_t>(Letter('E')), 0x08};
    s.Cell(1, 2, 0) = {0, 0, 0, static_cast<uint8_t>(Letter('F')), 0x06};
    s.Cell(1, 3, 0) = {0, 0, 0, static_cast<uint8_t>(Letter('F')), 0xF4};
    s.Cell(1, 4, 0) = {0, 0, 0, static_cast<uint8_t>(Letter('E')), 0xE3};
    s.Cell(1, 5, 0) = {56, 0, 0, static_cast<uint8_t>(Letter('G')), 0x10};
    s.Cell(1, 6, 0) = {0, 0, 0, static_cast<uint8_t>(Letter('G')), 0x10};
    s.Cell(1, 7, 0) = {0, 0, 0, static_cast<uint8_t>(Letter('H')), 0x44};
    s.Cell(1, 8, 1) = {0, 0, 0, static_cast<uint8_t>(Letter('D')), 0x04};
    s.Cell(1, 9, 1) = {0, 0, 0, static_cast<uint8_t>(Letter('D')), 0x30};
    s.Cell(1, 10, 1) = {0, 0, 0, static_cast<uint8_t>(Letter('D')), 0xF2};
    s.Cell(1, 11, 1) = {0, 0, 0, static_cast<uint8_t>(Letter('D')), 0x2F};
    s.Cell(1, 12, 2) = {44, 1, 0, static_cast<uint8_t>(Letter('J')), 0x47};
    s.Cell(1, 13, 3) = {49, 2, 40, static_cast<uint8_t>(Letter('R')), 0x48};
    s.Cell(1, 14, 3) = {0, 0, 0, static_cast<uint8_t>(Letter('U')), 0x48};
    s.Cell(1, 15, 2) = {49, 3, 0, static_cast<uint8_t>(Letter('O')), 0x02};
    s.Cell(1, 16, 1) = {0, 0, 0, static_cast<uint8_t>(Letter('V')), 0x30};
    s.Cell(1, 17, 0) = {0, 0, 0, static_cast<uint8_t>(Letter('S')), 0xC2};
    s.Cell(1, 18, 0) = {49, 1, 0, static_cast<uint8_t>(Letter('S')), 0xD2};
    s.Cell(1, 19, 2) = {0, 0, 0, static_cast<uint8_t>(Letter('X')), 0x20};
    s.Cell(1, 20, 1) = {0, 0, 0, static_cast<uint8_t>(Letter('S')), 0xE1};
    s.Cell(1, 22, 3) = {0, 0, 0, static_cast<uint8_t>(Letter('C')), 0x10};
    // Pattern 2: a pattern loop, a retrigger, a volume column, then a jump.
    s.Cell(2, 10, 0) = {49, 1, 0, static_cast<uint8_t>(Letter('S')), 0xB0};
    s.Cell(2, 11, 1) = {49, 2, 0, static_cast<uint8_t>(Letter('Q')), 0x03};
    s.Cell(2, 12, 0) = {0, 0, 0, static_cast<uint8_t>(Letter('S')), 0xB2};
    s.Cell(2, 13, 2) = {0, 0, 41, 0, 0};
    s.Cell(2, 14, 2) = {0, 0, 0, static_cast<uint8_t>(Letter('K')), 0x02};
    s.Cell(2, 14, 3) = {0, 0, 0, static_cast<uint8_t>(Letter('B')), 4};
    CompareTimeline(WriteS3M(s), XMP_MODE_S3M, 4000, 400);
}

// The orders hold both markers and name pattern 5, which the song never stored.
TEST_F(MusicTest, S3mOrderMarkersAndMissingPatternsAreHandled)
{
    ModuleSong s = S3MSong();
    s.orders = {0, 254, 1, 5, 255, 2};
    AUMUS_SONG* song = Load(WriteS3M(s));
    ASSERT_NE(song, nullptr);
    EXPECT_EQ(AUMUS_GetNumOrders(song), 4); // the markers are dropped
    EXPECT_EQ(AUMUS_GetNumPatterns(song), 6); // pattern 5 is made empty
    EXPECT_EQ(AUMUS_GetPatternLength(song, 2), 64);
    ASSERT_TRUE(AUMUS_PlaySong(song));
    // The song must still be playing after 200 mixed blocks, with the empty pattern among its
    // orders.
    MixBlocks(200);
    EXPECT_TRUE(AUMUS_IsPlaying(song));
}

// Stored patterns that no order plays are not the song's: it has the highest
// pattern its orders name, plus one, as libxmp counts them too.
TEST_F(MusicTest, S3mPatternsNoOrderPlaysAreNotCounted)
{
    // Adding three patterns stores six, yet the orders name only 0, 1 and 2, so the count is 2 + 1
    // = 3.
    ModuleSong s = S3MSong();
    s.AddPatterns(3);
    s.orders = {1, 254, 0, 2, 255};
    const std::vector<uint8_t> bytes = WriteS3M(s);
    AUMUS_SONG* song = Load(bytes);
    ASSERT_NE(song, nullptr);
    EXPECT_EQ(AUMUS_GetNumPatterns(song), 3);
    XmpReference xmp(bytes);
    ASSERT_TRUE(xmp.Loaded());
    EXPECT_EQ(AUMUS_GetNumPatterns(song), xmp.Module().pat);
}

namespace
{
// Where the writer put a pattern's or a sample header's parapointer.
size_t S3mPointerAt(const std::vector<uint8_t>& bytes, size_t index)
{
    // The S3M header is 96 bytes, followed by the order list, whose length is the little-endian
    // count at bytes 32 and 33; then come two-byte parapointers, sample headers first and patterns
    // after, so index samples + p names pattern p.
    return 96 + (bytes[32] | (bytes[33] << 8)) + 2 * index;
}

size_t S3mParagraph(const std::vector<uint8_t>& bytes, size_t index)
{
    const size_t at = S3mPointerAt(bytes, index);
    // A parapointer counts 16-byte paragraphs, so a stored 0x0040 points at byte 1024.
    return 16 * static_cast<size_t>(bytes[at] | (bytes[at + 1] << 8));
}
} // namespace

// Files written by old trackers are often shorter than their own numbers say:
// what is there loads, and the rest is silence.
TEST_F(MusicTest, S3mShorterThanItSaysLoadsWhatIsThere)
{
    // The extra cells make row 62, channel 3 the last stored cell of pattern 0, and give pattern 2
    // a cell so that losing it shows.
    ModuleSong s = S3MSong();
    s.Cell(0, 61, 1) = {50, 1, 0, 0, 0};
    s.Cell(0, 62, 3) = {52, 2, 0, 0, 0};
    s.Cell(2, 0, 0) = {49, 1, 0, 0, 0};
    const std::vector<uint8_t> written = WriteS3M(s);
    const size_t samples = s.samples.size();
    // Pattern parapointers follow the sample ones, so index samples is pattern 0's.
    const size_t pattern0 = S3mParagraph(written, samples);
    const size_t pattern0data = pattern0 + 2;
    // A packed pattern starts with a two-byte little-endian length, counted here from the byte
    // after it.
    const size_t pattern0end = pattern0data + (written[pattern0] | (written[pattern0 + 1] << 8));
    // Pattern 0 ends with its last cell (row 62, channel 3: three bytes) and the ends of rows 62 and 63.
    const size_t lastcell = pattern0end - 2 - 3;
    // The flag 32 | 3 says a note and an instrument follow for channel 3, which confirms the
    // layout before any damage.
    ASSERT_EQ(written[lastcell], 32 | 3);

    // Each case damages a copy of the written file and names the cells and samples the loader is
    // then expected to have lost.
    struct Case
    {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
        bool lastcellkept;
        std::vector<int> silentpatterns;
        std::vector<int> emptysamples;
    };
    const Case cases[] = {
        {"a packed length that ends inside the last cell, junk after it",
         [&](std::vector<uint8_t>& b) {
             // The length stops after the last cell's flag and note, leaving its instrument byte
             // outside the pattern: with lastcell 500 and pattern0data 300 it is 202.
             const uint32_t shorter = static_cast<uint32_t>(lastcell + 2 - pattern0data);
             b[pattern0] = static_cast<uint8_t>(shorter);
             b[pattern0 + 1] = static_cast<uint8_t>(shorter >> 8);
             // The varying junk means that reading past the shortened length would give wrong
             // cells rather than the written ones.
             for (size_t i = lastcell + 2; i < pattern0end; ++i)
                 b[i] = static_cast<uint8_t>(0xE1 + i);
         },
         false, {}, {}},
        {"the file cut inside the last cell", [&](std::vector<uint8_t>& b) { b.resize(lastcell + 2); }, false, {1, 2},
         {0, 1, 2}},
        {"a pattern parapointer past the end",
         [&](std::vector<uint8_t>& b) {
             // Index samples + 2 is pattern 2's parapointer; 0xFFFF paragraphs points far past the
             // file.
             const size_t at = S3mPointerAt(b, samples + 2);
             b[at] = b[at + 1] = 0xFF;
         },
         true, {2}, {}},
        {"a sample header parapointer past the end",
         [&](std::vector<uint8_t>& b) {
             // Index 1 is the parapointer of the second sample's header.
             const size_t at = S3mPointerAt(b, 1);
             b[at] = b[at + 1] = 0xFF;
         },
         true, {}, {1}},
    };
    const auto contains = [](const std::vector<int>& list, int value) {
        return std::find(list.begin(), list.end(), value) != list.end();
    };
    // Every damaged copy must still load, and each cell must match the written one unless the case
    // says it was lost, in which case it must read as empty.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = written;
        c.damage(bytes);
        // A refused file counts as a failure, but the remaining cases still run.
        AUMUS_SONG* song = Load(bytes);
        if (!song)
        {
            ADD_FAILURE() << "refused with error " << AUSND_GetError();
            continue;
        }
        ASSERT_EQ(AUMUS_GetNumPatterns(song), 3);
        const int channels = song->numchannels;
        for (int p = 0; p < 3; ++p)
        {
            for (int row = 0; row < 64; ++row)
            {
                for (int ch = 0; ch < channels; ++ch)
                {
                    const bool lost =
                        contains(c.silentpatterns, p) || (p == 0 && row == 62 && ch == 3 && !c.lastcellkept);
                    // ModuleCell{} holds note 0 and instrument 0, which is what a lost cell must
                    // read as.
                    const ModuleCell made = lost ? ModuleCell{} : s.Cell(p, row, ch);
                    // Cells are stored row by row, numchannels to a row and AUMUS_CELLSIZE bytes
                    // each; the first two bytes are the note and the instrument.
                    const uint8_t* cell = song->patterns[p].cells + (row * channels + ch) * AUMUS_CELLSIZE;
                    EXPECT_EQ(cell[0], made.note) << "pattern " << p << " row " << row << " channel " << ch;
                    EXPECT_EQ(cell[1], made.instrument) << "pattern " << p << " row " << row << " channel " << ch;
                }
            }
        }
        for (int i = 0; i < AUMUS_GetNumSamples(song); ++i)
            EXPECT_EQ(AUMUS_GetSample(song, i)->length == 0, contains(c.emptysamples, i)) << "sample " << i;
        ASSERT_TRUE(AUMUS_PlaySong(song));
        // Playing the partly lost song must not stop it within 100 blocks.
        MixBlocks(100);
        EXPECT_TRUE(AUMUS_IsPlaying(song));
    }
}

// The cut keeps only 100 bytes, barely past the 96-byte header, so the order list and the
// parapointers are gone.
TEST_F(MusicTest, S3mCutAndBadHeadersAreRefused)
{
    std::vector<uint8_t> bytes = WriteS3M(S3MSong());
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + 100);
    EXPECT_EQ(Load(cut), nullptr);
    EXPECT_EQ(AUSND_GetError(), AUSND_ERR_FILE_BAD);
    bytes[64] = bytes[65] = bytes[66] = bytes[67] = 255; // every channel off
    EXPECT_EQ(Load(bytes), nullptr);
    EXPECT_EQ(AUSND_GetError(), AUSND_ERR_FILE_BAD);
}
