// MPEG decoding speed: the sound system's own layer II and III decoders
// against libmpg123 (its generic decoder and the default, vectorised one) and
// libmad, single threaded, on the same files (made here by lame and twolame).
// Every side turns the whole file into 16-bit interleaved stereo, frame index
// included, inside the timed loop; each run's output is checked against
// libmpg123's (sample count, RMS difference within 1 LSB) before its time
// counts. Each result carries "realtime": seconds of audio decoded per second
// of work.
#include "aulos/format_mpeg.h"

#include <benchmark/benchmark.h>
#include <mad.h>
#include <mpg123.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
struct Encoded
{
    std::vector<uint8_t> bytes;
    double seconds = 0;
};

typedef std::vector<int16_t> Pcm;

// 20 seconds of a stereo tone mix with noise at 44.1 kHz, encoded by `command`.
Encoded Make(const std::string& name, const std::string& command)
{
    const std::string dir = "/tmp/aulos_mpeg_bench_";
    const std::string raw = dir + "signal.raw";
    {
        std::ofstream out(raw, std::ios::binary);
        uint32_t noise = 5;
        for (int i = 0; i < 44100 * 20; ++i)
            for (int c = 0; c < 2; ++c)
            {
                noise = noise * 1664525u + 1013904223u;
                const int v = static_cast<int>(8000.0 * std::sin(i * 0.02 * (c + 1)) +
                                               5000.0 * std::sin(i * 0.173)) +
                              static_cast<int>(noise >> 21) - 1024;
                const int16_t s = static_cast<int16_t>(v);
                out.write(reinterpret_cast<const char*>(&s), 2);
            }
    }
    const std::string path = dir + name;
    std::string full = command;
    full.replace(full.find("IN"), 2, raw);
    full.replace(full.find("OUT"), 3, path);
    if (std::system((full + " >/dev/null 2>&1").c_str()) != 0)
        std::fprintf(stderr, "encoder failed: %s\n", full.c_str());
    std::ifstream in(path, std::ios::binary);
    Encoded e;
    e.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    e.seconds = 20.0;
    return e;
}

const Encoded& Mp3()
{
    static const Encoded e =
        Make("bench.mp3", "lame --quiet -r -s 44.1 --bitwidth 16 --signed --little-endian -b 128 IN OUT");
    return e;
}

const Encoded& Mp2()
{
    static const Encoded e = Make("bench.mp2", "twolame --quiet -r -s 44100 -N 2 -b 192 IN OUT");
    return e;
}

void Realtime(benchmark::State& state, double seconds)
{
    state.counters["realtime"] =
        benchmark::Counter(seconds, benchmark::Counter::kIsIterationInvariantRate);
}

// ---------------------------------------------------------------- the decoders, whole file to PCM

// Ours: the exact-length open builds the frame table, then every frame decodes.
bool DecodeOurs(const Encoded& e, Pcm& pcm)
{
    pcm.clear();
    AUSND_FILE* file = AUSND_File_Open(reinterpret_cast<const char*>(e.bytes.data()), AUSND_FILE_MEMORY,
                                       static_cast<int>(e.bytes.size()));
    uint32_t mode = AUSND_MPEGACCURATE;
    int rate = 0;
    uint32_t dataLength = 0;
    uint32_t pcmBytes = 0;
    AUSND_MPEG* mp = nullptr;
    int block = 0;
    uint32_t dataOffset = 0;
    uint32_t ms = 0;
    AUSND_MPEGOFFSETS table{nullptr, 0, 0};
    if (!file || !AUSND_Mpeg_Open(file, &mode, &rate, &dataLength, &pcmBytes, &mp, &block, &dataOffset, &ms, &table,
                                  nullptr, nullptr))
    {
        AUSND_File_Close(file);
        return false;
    }
    int16_t frame[2304];
    bool ok = true;
    for (int k = 0; k < table.count && ok; ++k)
    {
        const uint32_t at = dataOffset + table.offsets[k];
        uint32_t bytes = 0;
        ok = AUSND_Mpeg_DecodeFrame(mp, e.bytes.data() + at, static_cast<uint32_t>(e.bytes.size() - at), frame,
                                    &bytes);
        pcm.insert(pcm.end(), frame, frame + bytes / 2);
    }
    AUSND_Mpeg_Close(mp);
    AUSND_Mpeg_FreeOffsets(&table);
    AUSND_File_Close(file);
    return ok;
}

// libmpg123 as a player sets it up: 16-bit stereo at the file's rate, its
// default flags (gapless on) unless `gapless` is false.
mpg123_handle* NewMpg123(const char* decoder, bool gapless)
{
    static const bool s_init = mpg123_init() == MPG123_OK;
    if (!s_init)
        return nullptr;
    int error = 0;
    mpg123_handle* mh = mpg123_new(decoder, &error);
    if (!mh)
        return nullptr;
    mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    if (!gapless)
        mpg123_param(mh, MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0);
    mpg123_format_none(mh);
    mpg123_format(mh, 44100, MPG123_STEREO, MPG123_ENC_SIGNED_16);
    return mh;
}

bool DecodeMpg123(mpg123_handle* mh, const Encoded& e, Pcm& pcm)
{
    pcm.clear();
    if (mpg123_open_feed(mh) != MPG123_OK || mpg123_feed(mh, e.bytes.data(), e.bytes.size()) != MPG123_OK)
        return false;
    bool ok = true;
    for (;;)
    {
        off_t frame = 0;
        unsigned char* audio = nullptr;
        size_t bytes = 0;
        const int r = mpg123_decode_frame(mh, &frame, &audio, &bytes);
        if (r == MPG123_NEED_MORE || r == MPG123_DONE)
            break;
        if (r != MPG123_OK && r != MPG123_NEW_FORMAT)
        {
            ok = false;
            break;
        }
        const int16_t* values = reinterpret_cast<const int16_t*>(audio);
        pcm.insert(pcm.end(), values, values + bytes / 2);
    }
    // Gapless decoding holds the last frame back until the stream is known to end.
    if (ok)
    {
        unsigned char rest[1 << 14];
        size_t bytes = 0;
        mpg123_set_filesize(mh, static_cast<off_t>(e.bytes.size()));
        while (mpg123_read(mh, rest, sizeof rest, &bytes) == MPG123_OK && bytes > 0)
        {
            const int16_t* values = reinterpret_cast<const int16_t*>(rest);
            pcm.insert(pcm.end(), values, values + bytes / 2);
        }
    }
    mpg123_close(mh);
    return ok;
}

int16_t MadTo16(mad_fixed_t v)
{
    v += 1L << (MAD_F_FRACBITS - 16);
    if (v >= MAD_F_ONE)
        v = MAD_F_ONE - 1;
    else if (v < -MAD_F_ONE)
        v = -MAD_F_ONE;
    return static_cast<int16_t>(v >> (MAD_F_FRACBITS + 1 - 16));
}

// libmad reads the last frame only with MAD_BUFFER_GUARD zero bytes after
// it, which its users append.
const std::vector<uint8_t>& Guarded(const Encoded& e)
{
    static std::vector<std::pair<const Encoded*, std::vector<uint8_t>>> s_done;
    for (const auto& done : s_done)
        if (done.first == &e)
            return done.second;
    std::vector<uint8_t> bytes = e.bytes;
    bytes.resize(bytes.size() + MAD_BUFFER_GUARD, 0);
    s_done.emplace_back(&e, std::move(bytes));
    return s_done.back().second;
}

// libmad has no notion of the encoder's Info frame; a player skips it as ours does.
bool DecodeMad(const Encoded& e, Pcm& pcm)
{
    const std::vector<uint8_t>& bytes = Guarded(e);
    pcm.clear();
    mad_stream stream;
    mad_frame frame;
    mad_synth synth;
    mad_stream_init(&stream);
    mad_frame_init(&frame);
    mad_synth_init(&synth);
    mad_stream_buffer(&stream, bytes.data(), bytes.size());
    bool first = true;
    for (;;)
    {
        if (mad_frame_decode(&frame, &stream) != 0)
        {
            if (MAD_RECOVERABLE(stream.error))
                continue;
            break;
        }
        const bool info = first && AUSND_Mpeg_XingFrames(stream.this_frame,
                                                          static_cast<uint32_t>(stream.bufend - stream.this_frame)) >= 0;
        first = false;
        if (info)
            continue;
        mad_synth_frame(&synth, &frame);
        const unsigned n = synth.pcm.length;
        const unsigned right = synth.pcm.channels > 1 ? 1 : 0;
        const size_t at = pcm.size();
        pcm.resize(at + 2 * n);
        for (unsigned i = 0; i < n; ++i)
        {
            pcm[at + 2 * i] = MadTo16(synth.pcm.samples[0][i]);
            pcm[at + 2 * i + 1] = MadTo16(synth.pcm.samples[right][i]);
        }
    }
    mad_synth_finish(&synth);
    mad_frame_finish(&frame);
    mad_stream_finish(&stream);
    return true;
}

// ---------------------------------------------------------------- checking the output

// libmpg123's generic decoder, once with its gaps trimmed and once without:
// what every run must reproduce.
struct Reference
{
    Pcm full;
    Pcm gapless;
};

const Reference& ReferenceOf(const Encoded& e)
{
    static std::vector<std::pair<const Encoded*, Reference>> s_done;
    for (const auto& done : s_done)
        if (done.first == &e)
            return done.second;
    Reference r;
    for (int pass = 0; pass < 2; ++pass)
    {
        mpg123_handle* mh = NewMpg123("generic", pass == 1);
        if (mh)
        {
            DecodeMpg123(mh, e, pass == 1 ? r.gapless : r.full);
            mpg123_delete(mh);
        }
    }
    s_done.emplace_back(&e, std::move(r));
    return s_done.back().second;
}

// Empty when `got` matches `want`, else what is wrong.
std::string Compare(const Pcm& got, const Pcm& want)
{
    if (want.empty())
        return "no reference output from libmpg123";
    if (got.size() != want.size())
        return "sample count " + std::to_string(got.size() / 2) + " against " + std::to_string(want.size() / 2);
    double sum = 0;
    for (size_t i = 0; i < got.size(); ++i)
    {
        const double d = static_cast<double>(got[i]) - want[i];
        sum += d * d;
    }
    const double rms = std::sqrt(sum / static_cast<double>(got.size()));
    if (rms > 1.0)
        return "RMS difference " + std::to_string(rms) + " LSB";
    return std::string();
}

// Runs `decode` in the timed loop; a run whose output is wrong stops the benchmark.
template <typename Decode>
void Run(benchmark::State& state, const Encoded& e, const Pcm& want, Decode decode)
{
    Pcm pcm;
    pcm.reserve(want.size() + 8192);
    for (auto _ : state)
    {
        if (!decode(pcm))
        {
            state.SkipWithError("decoding failed");
            return;
        }
        benchmark::DoNotOptimize(pcm.data());
        state.PauseTiming();
        const std::string wrong = Compare(pcm, want);
        state.ResumeTiming();
        if (!wrong.empty())
        {
            state.SkipWithError(wrong.c_str());
            return;
        }
    }
    Realtime(state, e.seconds);
}

void Ours(benchmark::State& state, const Encoded& e)
{
    AUSND_Mpeg_Init();
    Run(state, e, ReferenceOf(e).full, [&](Pcm& pcm) { return DecodeOurs(e, pcm); });
}

void Mpg123(benchmark::State& state, const Encoded& e, const char* decoder)
{
    mpg123_handle* mh = NewMpg123(decoder, true);
    if (!mh)
    {
        state.SkipWithError("libmpg123 lacks the decoder");
        return;
    }
    state.SetLabel(mpg123_current_decoder(mh) ? mpg123_current_decoder(mh) : "?");
    Run(state, e, ReferenceOf(e).gapless, [&](Pcm& pcm) { return DecodeMpg123(mh, e, pcm); });
    mpg123_delete(mh);
}

void Mad(benchmark::State& state, const Encoded& e)
{
    Run(state, e, ReferenceOf(e).full, [&](Pcm& pcm) { return DecodeMad(e, pcm); });
}

void BM_LayerIII_Aulos(benchmark::State& state) { Ours(state, Mp3()); }
void BM_LayerIII_Mpg123Generic(benchmark::State& state) { Mpg123(state, Mp3(), "generic"); }
void BM_LayerIII_Mpg123Default(benchmark::State& state) { Mpg123(state, Mp3(), nullptr); }
void BM_LayerIII_Mad(benchmark::State& state) { Mad(state, Mp3()); }
void BM_LayerII_Aulos(benchmark::State& state) { Ours(state, Mp2()); }
void BM_LayerII_Mpg123Generic(benchmark::State& state) { Mpg123(state, Mp2(), "generic"); }
void BM_LayerII_Mpg123Default(benchmark::State& state) { Mpg123(state, Mp2(), nullptr); }
void BM_LayerII_Mad(benchmark::State& state) { Mad(state, Mp2()); }
} // namespace

BENCHMARK(BM_LayerIII_Aulos)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayerIII_Mpg123Generic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayerIII_Mpg123Default)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayerIII_Mad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayerII_Aulos)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayerII_Mpg123Generic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayerII_Mpg123Default)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayerII_Mad)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
