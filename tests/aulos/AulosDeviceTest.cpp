/*
 * Drives the sound system's device lifecycle through its public calls, mostly on the capture
 * output: range checks on init, the set-up calls that are refused while a device runs, how mixer,
 * output and buffer choices are rewritten, and whether repeated init and close hand every byte
 * back to the pool. Each fixture test starts with the capture output selected. After each one the
 * fixture closes the device and then restores the autodetect quality mixer and the capture output,
 * so a test that changes them leaves nothing behind. The last two tests check error numbers: calls
 * on the thread that started the system clear the number first, while other threads keep their
 * own.
 */
#include "aulos/ausnd.h"
#include "aulos/ausnd_device.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{
// Appends the low `bytes` bytes of value, least significant first; PutLE(bank, 64, 2) pushes 0x40
// then 0x00, and PutLE(bank, 0x30000, 4) pushes 00 00 03 00.
void PutLE(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A sound bank in memory holding one short silent 16-bit mono sound.
std::vector<uint8_t> OneSoundBank()
{
    // One count sets the frame count, both byte sizes (samples * 2 = 128) and the zero data
    // appended at the end, so the sizes written always agree with the bytes present.
    const uint32_t samples = 64;
    std::vector<uint8_t> bank = {'A', 'S', 'B', '3'};
    PutLE(bank, 1, 4);           // sounds
    PutLE(bank, 64, 4);          // header area
    PutLE(bank, samples * 2, 4); // data
    PutLE(bank, 0x30000, 4);     // version
    PutLE(bank, 0, 4);           // flags
    PutLE(bank, 64, 2);
    // The name field is a fixed 30 bytes: the array initialiser zero-fills everything after
    // "quiet", and all 30 bytes are copied.
    char name[30] = "quiet";
    bank.insert(bank.end(), name, name + sizeof(name));
    PutLE(bank, samples, 4);
    PutLE(bank, samples * 2, 4);
    PutLE(bank, 0, 4); // loop start
    PutLE(bank, 0, 4); // loop end
    PutLE(bank, AUSND_16BITS | AUSND_MONO, 4);
    PutLE(bank, 22050, 4);
    PutLE(bank, 200, 2); // volume
    PutLE(bank, 128, 2); // pan
    PutLE(bank, 100, 2); // priority
    PutLE(bank, 1, 2);   // channels
    // The sound's 128 data bytes, all zero, so the one sound is silent.
    bank.resize(bank.size() + samples * 2, 0);
    return bank;
}

class AulosDevice : public ::testing::Test
{
protected:
    // An ASSERT in SetUp stops the test before its body if the capture output cannot be chosen.
    void SetUp() override { ASSERT_TRUE(AUSND_SetOutput(AUSND_OUTPUT_CAPTURE)); }
    void TearDown() override
    {
        // Close comes first because SetMixer and SetOutput are refused with AUSND_ERR_BUSY while a
        // device is initialised.
        AUSND_Close();
        AUSND_SetMixer(AUSND_MIXER_QUALITY_AUTODETECT);
        AUSND_SetOutput(AUSND_OUTPUT_CAPTURE);
    }
};
} // namespace

TEST_F(AulosDevice, InitRefusesRatesAndChannelCountsOutOfRange)
{
    struct Case
    {
        int rate;
        int channels;
        bool accepted;
    };
    // The first four cases sit one step past each limit and must fail with
    // AUSND_ERR_INVALID_PARAM; the last two sit exactly on the limits (4000 and 65535 Hz, 0 and
    // 1024 channels) and must be accepted.
    for (const Case& c : {Case{3999, 32, false}, Case{65536, 32, false}, Case{44100, 1025, false},
                          Case{44100, -1, false}, Case{4000, 0, true}, Case{65535, 1024, true}})
    {
        EXPECT_EQ(AUSND_Init(c.rate, c.channels, 0), c.accepted) << c.rate << " " << c.channels;
        EXPECT_EQ(AUSND_GetError(), c.accepted ? AUSND_ERR_NONE : AUSND_ERR_INVALID_PARAM);
        if (c.accepted)
        {
            // Only a device that started reports a channel count, and it must be the one asked
            // for.
            EXPECT_EQ(AUSND_GetMaxChannels(), c.channels);
        }
        // Closed after every case, failed or not, so the next Init starts from a closed device.
        AUSND_Close();
    }
}

TEST_F(AulosDevice, SetUpCallsAreRefusedOnceInitialised)
{
    // Before init these two fail because of their argument, so the error is
    // AUSND_ERR_INVALID_PARAM; after init the same kind of call reports AUSND_ERR_BUSY instead.
    EXPECT_FALSE(AUSND_SetMixer(5));
    EXPECT_EQ(AUSND_GetError(), AUSND_ERR_INVALID_PARAM);
    EXPECT_FALSE(AUSND_SetMinHardwareChannels(-1));
    EXPECT_EQ(AUSND_GetError(), AUSND_ERR_INVALID_PARAM);

    // Out-of-range sizes are clamped rather than refused: 10 is raised to 25 and 130 is lowered to
    // 125.
    ASSERT_TRUE(AUSND_SetBufferSize(10));
    EXPECT_EQ(AUSND_CurrentDevice->buffersize, 25);
    ASSERT_TRUE(AUSND_SetBufferSize(130));
    EXPECT_EQ(AUSND_CurrentDevice->buffersize, 125);

    ASSERT_TRUE(AUSND_Init(44100, 8, 0));
    EXPECT_EQ(AUSND_CurrentDevice->buffersize, 46); // always 50 ms, rewritten from whole blocks
    EXPECT_FALSE(AUSND_SetMixer(AUSND_MIXER_QUALITY_AUTODETECT));
    EXPECT_EQ(AUSND_GetError(), AUSND_ERR_BUSY);
    EXPECT_FALSE(AUSND_SetOutput(AUSND_OUTPUT_NOSOUND));
    EXPECT_EQ(AUSND_GetError(), AUSND_ERR_BUSY);
    EXPECT_FALSE(AUSND_SetBufferSize(100));
    EXPECT_FALSE(AUSND_SetHWND(nullptr));
    EXPECT_FALSE(AUSND_SetDriver(0));
    EXPECT_FALSE(AUSND_SetMaxHardwareChannels(4));
    unsigned int caps = 0;
    EXPECT_FALSE(AUSND_GetDriverCaps(0, &caps));
    // Only this last refusal's error number is checked; the calls before it only have to return
    // false.
    EXPECT_FALSE(AUSND_SetMemorySystem(nullptr, 0, nullptr, nullptr, nullptr));
    EXPECT_EQ(AUSND_GetError(), AUSND_ERR_BUSY);

    AUSND_Close();
    // Close resets the size to -1, so a buffer size chosen before one init does not carry over to
    // the next.
    EXPECT_EQ(AUSND_CurrentDevice->buffersize, -1);
}

TEST_F(AulosDevice, MixerChoiceIsRewrittenAtStart)
{
    struct Case
    {
        int chosen;
        int running;
    };
    // Both autodetect choices resolve to a C mixer when the device starts, while an explicit mono
    // mixer is kept as chosen.
    for (const Case& c : {Case{AUSND_MIXER_QUALITY_AUTODETECT, AUSND_MIXER_QUALITY_C},
                          Case{AUSND_MIXER_AUTODETECT, AUSND_MIXER_C}, Case{AUSND_MIXER_MONO, AUSND_MIXER_MONO}})
    {
        ASSERT_TRUE(AUSND_SetMixer(c.chosen));
        ASSERT_TRUE(AUSND_Init(44100, 4, 0));
        EXPECT_EQ(AUSND_GetMixer(), c.running);
        AUSND_Close();
        EXPECT_EQ(AUSND_GetMixer(), c.running); // survives the close
    }
}

TEST_F(AulosDevice, RepeatedInitAndCloseStartClean)
{
    for (int cycle = 0; cycle < 3; ++cycle)
    {
        ASSERT_TRUE(AUSND_Init(44100, 32, 0));
        // A looping 16-bit sample is played and mixed once so that exactly one channel counts as
        // playing before the second Init.
        AUSND_SAMPLE* sample = AUSND_Sample_Alloc(-1, 5000, AUSND_16BITS | AUSND_LOOP_NORMAL, 44100, 255, 128, 128);
        ASSERT_NE(sample, nullptr);
        ASSERT_GE(AUSND_PlaySound(AUSND_CHANNEL_FREE, sample), 0);
        ASSERT_TRUE(AUSND_Update());
        EXPECT_EQ(AUSND_GetChannelsPlaying(), 1);
        // A second init while running closes the first device first.
        ASSERT_TRUE(AUSND_Init(22050, 16, 0));
        // The second Init leaves no channel of the first device playing and runs at the new rate.
        EXPECT_EQ(AUSND_GetChannelsPlaying(), 0);
        EXPECT_EQ(AUSND_GetOutputRate(), 22050);
        AUSND_Close();
        // Once closed, Update reports failure because no device is running.
        EXPECT_FALSE(AUSND_Update());
    }
    // Starts at 1 so that a call that leaves the value untouched fails the check instead of
    // passing by chance.
    unsigned int current = 1;
    AUSND_GetMemoryStats(&current, nullptr);
    EXPECT_EQ(current, 0u); // everything went back to the pool
}

TEST_F(AulosDevice, CallsBeforeInitReportNotInitialised)
{
    AUSND_Close();
    // A null sample is reported as AUSND_ERR_INVALID_PARAM, not as a closed system; the calls
    // after it report AUSND_ERR_UNINITIALIZED.
    EXPECT_EQ(AUSND_PlaySound(AUSND_CHANNEL_FREE, nullptr), -1);
    EXPECT_EQ(AUSND_GetError(), AUSND_ERR_INVALID_PARAM);
    EXPECT_FALSE(AUSND_SetVolume(0, 10));
    EXPECT_EQ(AUSND_GetError(), AUSND_ERR_UNINITIALIZED);
    EXPECT_FALSE(AUSND_StopSound(AUSND_CHANNEL_ALL));
    EXPECT_EQ(AUSND_GetError(), AUSND_ERR_UNINITIALIZED);
    EXPECT_EQ(AUSND_GetMaxSamples(), 0);
    EXPECT_EQ(AUSND_GetError(), AUSND_ERR_UNINITIALIZED);
    EXPECT_EQ(AUSND_GetCPUUsage(), 0.0f);
    EXPECT_EQ(AUSND_GetChannelsPlaying(), 0);
    EXPECT_EQ(AUSND_DSP_GetSFXUnit(), nullptr);
    EXPECT_EQ(AUSND_DSP_Create(nullptr, 0, nullptr), nullptr);
    EXPECT_EQ(AUSND_GetOutputHandle(), nullptr);
    EXPECT_EQ(AUSND_GetError(), AUSND_ERR_UNINITIALIZED);
    // The version is answered even with no device running.
    EXPECT_FLOAT_EQ(AUSND_GetVersion(), 1.00f);
}

TEST_F(AulosDevice, CloseWithoutAnyOutputInstalledIsSafe)
{
    // Saved and put back afterwards so later tests still find the capture output; with it null,
    // two Close calls in a row must leave no error.
    AUSND_OUTPUT* saved = AUSND_CurrentDevice->output;
    AUSND_CurrentDevice->output = nullptr; // as in a fresh process
    AUSND_Close();
    AUSND_Close();
    EXPECT_EQ(AUSND_GetError(), AUSND_ERR_NONE);
    AUSND_CurrentDevice->output = saved;
}

TEST_F(AulosDevice, WithoutSoftwareChannelsNothingMixes)
{
    // Zero software channels is a valid start, but no primary channel or sample is made, so an
    // update captures no frames.
    ASSERT_TRUE(AUSND_Init(44100, 0, 0));
    EXPECT_EQ(AUSND_CurrentDevice->primarychannel, nullptr);
    EXPECT_EQ(AUSND_CurrentDevice->primarysample, nullptr);
    AUSND_Capture_Clear();
    EXPECT_TRUE(AUSND_Update());
    // Starts at 1 so that an untouched value cannot pass as zero.
    unsigned int frames = 1;
    AUSND_Capture_GetData(&frames);
    EXPECT_EQ(frames, 0u);
}

TEST_F(AulosDevice, DriversAndOutputs)
{
    EXPECT_TRUE(AUSND_SetOutput(AUSND_OUTPUT_DEFAULT));
    // Choosing the default output reports the SDL output as the one in use.
    EXPECT_EQ(AUSND_GetOutput(), AUSND_OUTPUT_SDL);
    ASSERT_TRUE(AUSND_SetOutput(AUSND_OUTPUT_NOSOUND_NONREALTIME));
    EXPECT_EQ(AUSND_GetNumDrivers(), 1);
    // The no-sound output lists one driver: -1 names it, while index 1 is past the end and returns
    // null with AUSND_ERR_INVALID_PARAM.
    EXPECT_STREQ(AUSND_GetDriverName(-1), "No Sound Driver");
    EXPECT_EQ(AUSND_GetDriverName(1), nullptr);
    EXPECT_EQ(AUSND_GetError(), AUSND_ERR_INVALID_PARAM);

    ASSERT_TRUE(AUSND_SetOutput(AUSND_OUTPUT_CAPTURE));
    // An unknown driver index is accepted but falls back to the no-sound output.
    EXPECT_TRUE(AUSND_SetDriver(5)); // no such driver: no sound at all
    EXPECT_EQ(AUSND_GetOutput(), AUSND_OUTPUT_NOSOUND);
}

TEST_F(AulosDevice, NonRealTimeOutputMixesOneBlockPerUpdate)
{
    ASSERT_TRUE(AUSND_SetOutput(AUSND_OUTPUT_NOSOUND_NONREALTIME));
    ASSERT_TRUE(AUSND_Init(44100, 4, 0));
    // The non-realtime output forces manual updates and starts no mixer thread, so the mixer only
    // advances inside Update.
    EXPECT_TRUE(AUSND_CurrentDevice->initflags & AUSND_INIT_MANUALUPDATE);
    EXPECT_EQ(AUSND_CurrentDevice->mixerthread, nullptr);
    const int before = AUSND_CurrentDevice->mixer->currentblock;
    AUSND_Update();
    // The mixer alternates between two blocks: one Update moves to (before + 1) % 2, and a second
    // one comes back to before.
    EXPECT_EQ(AUSND_CurrentDevice->mixer->currentblock, (before + 1) % 2);
    AUSND_Update();
    EXPECT_EQ(AUSND_CurrentDevice->mixer->currentblock, before);
}

TEST_F(AulosDevice, CaptureWritesAWaveFile)
{
    ASSERT_TRUE(AUSND_Init(44100, 4, 0));
    AUSND_Capture_Clear();
    // After Clear, one Update captures exactly one block of 1024 stereo 16-bit frames.
    AUSND_Update();
    const std::string path = ::testing::TempDir() + "aulos_capture.wav";
    ASSERT_TRUE(AUSND_Capture_WriteWAV(path.c_str()));
    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    unsigned char header[44];
    ASSERT_EQ(std::fread(header, 1, sizeof(header), file), sizeof(header));
    std::fclose(file);
    std::remove(path.c_str());
    EXPECT_EQ(std::string(reinterpret_cast<char*>(header), 4), "RIFF");
    EXPECT_EQ(header[22], 2); // channels
    // Only three rate bytes are read; they are enough for 44100.
    EXPECT_EQ(header[24] | header[25] << 8 | header[26] << 16, 44100);
    // The data size field: 1024 frames * 2 channels * 2 bytes = 4096.
    EXPECT_EQ(header[40] | header[41] << 8 | header[42] << 16 | header[43] << 24, 1024 * 4);
    EXPECT_FALSE(AUSND_Capture_WriteWAV(nullptr));
}

TEST_F(AulosDevice, RecordingAndCDHaveNoDeviceHere)
{
    // Before init the recording driver cannot be set (AUSND_ERR_UNINITIALIZED) and the position is
    // -1.
    EXPECT_FALSE(AUSND_Record_SetDriver(0));
    EXPECT_EQ(AUSND_GetError(), AUSND_ERR_UNINITIALIZED);
    EXPECT_EQ(AUSND_Record_GetPosition(), -1);
    ASSERT_TRUE(AUSND_Init(44100, 4, 0));
    EXPECT_EQ(AUSND_Record_GetNumDrivers(), 1);
    AUSND_SAMPLE* sample = AUSND_Sample_Alloc(-1, 1000, AUSND_16BITS, 44100, 255, 128, 128);
    // After init one recording driver is listed, yet starting a recording fails with
    // AUSND_ERR_RECORD; a null sample fails with AUSND_ERR_INVALID_PARAM instead.
    EXPECT_FALSE(AUSND_Record_StartSample(sample, 0));
    EXPECT_EQ(AUSND_GetError(), AUSND_ERR_RECORD);
    EXPECT_FALSE(AUSND_Record_StartSample(nullptr, 0));
    EXPECT_EQ(AUSND_GetError(), AUSND_ERR_INVALID_PARAM);
    EXPECT_TRUE(AUSND_Record_Stop());

    // Opening, ejecting and closing the CD succeed, while play fails and every track length is 0.
    EXPECT_TRUE(AUSND_CD_Open(0));
    EXPECT_FALSE(AUSND_CD_Play(0, 1));
    EXPECT_EQ(AUSND_CD_GetTrackLength(0, 1), 0);
    EXPECT_TRUE(AUSND_CD_Eject(0));
    EXPECT_TRUE(AUSND_CD_Close(0));

    unsigned char block[120] = {1, 2, 3};
    unsigned char back[120] = {};
    // The 120-byte reverb block is stored and handed back: back[2] coming out as 3 shows the bytes
    // were copied through.
    EXPECT_TRUE(AUSND_Reverb_SetProperties(block));
    EXPECT_TRUE(AUSND_Reverb_GetProperties(back));
    EXPECT_EQ(back[2], 3);
    EXPECT_FALSE(AUSND_Reverb_SetProperties(nullptr));
    EXPECT_EQ(AUSND_FX_Enable(0, 1), -1);
    EXPECT_EQ(AUSND_GetError(), AUSND_ERR_INVALID_PARAM);
}

// Each call made on the thread that started the system drops the error number
// an earlier call left, whatever it answers itself.
TEST_F(AulosDevice, CallsOnTheOwnerThreadStartFromNoError)
{
    ASSERT_TRUE(AUSND_Init(44100, 4, 0));
    // The clear unit gives the DSP entries below a real unit to work on.
    AUSND_DSPUNIT* clear = AUSND_DSP_GetClearUnit();
    ASSERT_NE(clear, nullptr);
    float listener[3] = {};
    unsigned int current = 0;
    unsigned int peak = 0;
    // Read back here so the SetLimit entry writes the current limit unchanged.
    const unsigned int limit = AUSND_Capture_GetLimit();
    const std::string wave = ::testing::TempDir() + "aulos_owner_thread.wav";
    const std::vector<uint8_t> bank = OneSoundBank();
    // The bank is opened as a stream in memory so the SetSubStreamEx entry has a real stream with
    // one sub-stream.
    AUSND_STREAM* bankstream = AUSND_Stream_Open(reinterpret_cast<const char*>(bank.data()),
                                                 AUSND_LOADMEMORY | AUSND_2D, 0, static_cast<int>(bank.size()));
    ASSERT_NE(bankstream, nullptr) << AUSND_GetError();
    // Each entry pairs the name shown on failure with one call; lambdas that use the locals above
    // capture them by reference.
    const std::pair<const char*, std::function<void()>> calls[] = {
        {"GetVersion", [] { AUSND_GetVersion(); }},
        {"GetOutput", [] { AUSND_GetOutput(); }},
        {"GetDriver", [] { AUSND_GetDriver(); }},
        {"GetMixer", [] { AUSND_GetMixer(); }},
        {"GetOutputRate", [] { AUSND_GetOutputRate(); }},
        {"GetMaxChannels", [] { AUSND_GetMaxChannels(); }},
        {"GetSFXMasterVolume", [] { AUSND_GetSFXMasterVolume(); }},
        {"GetNumHWChannels", [] { AUSND_GetNumHWChannels(nullptr, nullptr, nullptr); }},
        {"GetNumHardwareChannels", [] { AUSND_GetNumHardwareChannels(); }},
        {"GetMemoryStats", [&] { AUSND_GetMemoryStats(&current, &peak); }},
        {"File_SetCallbacks", [] { AUSND_File_SetCallbacks(nullptr, nullptr, nullptr, nullptr, nullptr); }},
        {"3D_Listener_GetAttributes",
         [&] {
             AUSND_3D_Listener_GetAttributes(listener, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
         }},
        {"3D_Listener_SetCurrent", [] { AUSND_3D_Listener_SetCurrent(0, 1); }},
        {"3D_SetDopplerFactor", [] { AUSND_3D_SetDopplerFactor(1.0f); }},
        {"3D_SetDistanceFactor", [] { AUSND_3D_SetDistanceFactor(1.0f); }},
        {"3D_SetRolloffFactor", [] { AUSND_3D_SetRolloffFactor(1.0f); }},
        {"DSP_GetPriority", [&] { AUSND_DSP_GetPriority(clear); }},
        {"DSP_SetActive", [&] { AUSND_DSP_SetActive(clear, true); }},
        {"DSP_GetActive", [&] { AUSND_DSP_GetActive(clear); }},
        {"DSP_GetSpectrum", [] { AUSND_DSP_GetSpectrum(); }},
        {"DSP_GetBufferLength", [] { AUSND_DSP_GetBufferLength(); }},
        {"DSP_GetBufferLengthTotal", [] { AUSND_DSP_GetBufferLengthTotal(); }},
        {"Record_GetDriver", [] { AUSND_Record_GetDriver(); }},
        {"Record_GetPosition", [] { AUSND_Record_GetPosition(); }},
        {"Record_Stop", [] { AUSND_Record_Stop(); }},
        {"CD_Init", [] { AUSND_CD_Init(); }},
        {"CD_Open", [] { AUSND_CD_Open(0); }},
        {"CD_Play", [] { AUSND_CD_Play(0, 1); }},
        {"CD_Stop", [] { AUSND_CD_Stop(0); }},
        {"CD_Eject", [] { AUSND_CD_Eject(0); }},
        {"CD_SetPlayMode", [] { AUSND_CD_SetPlayMode(0, 0); }},
        {"CD_SetPaused", [] { AUSND_CD_SetPaused(0, true); }},
        {"CD_GetPaused", [] { AUSND_CD_GetPaused(0); }},
        {"CD_SetVolume", [] { AUSND_CD_SetVolume(0, 100); }},
        {"CD_GetVolume", [] { AUSND_CD_GetVolume(0); }},
        {"CD_SetTrackTime", [] { AUSND_CD_SetTrackTime(0, 10); }},
        {"CD_GetTrackTime", [] { AUSND_CD_GetTrackTime(0); }},
        {"CD_GetTrack", [] { AUSND_CD_GetTrack(0); }},
        {"CD_GetNumTracks", [] { AUSND_CD_GetNumTracks(0); }},
        {"CD_GetTrackLength", [] { AUSND_CD_GetTrackLength(0, 1); }},
        {"CD_Close", [] { AUSND_CD_Close(0); }},
        {"Stream_BytesToSamples", [] { AUSND_Stream_BytesToSamples(400, AUSND_16BITS, 1); }},
        {"Stream_SamplesToBytes", [] { AUSND_Stream_SamplesToBytes(100, AUSND_16BITS, 1); }},
        {"Stream_Net_SetProxy", [] { AUSND_Stream_Net_SetProxy(""); }},
        {"Capture_GetData", [] { AUSND_Capture_GetData(nullptr); }},
        {"Capture_GetChannels", [] { AUSND_Capture_GetChannels(); }},
        {"Capture_Clear", [] { AUSND_Capture_Clear(); }},
        {"Capture_GetLimit", [] { AUSND_Capture_GetLimit(); }},
        {"Capture_SetLimit", [&] { AUSND_Capture_SetLimit(limit); }},
        {"Capture_WriteWAV", [&] { EXPECT_TRUE(AUSND_Capture_WriteWAV(wave.c_str())); }},
        // Kept playing: the switch makes no other call that would clear the error.
        {"Stream_SetSubStreamEx", [&] { EXPECT_TRUE(AUSND_Stream_SetSubStreamEx(bankstream, 0, false, true)); }},
    };
    for (const auto& call : calls)
    {
        // A stale number is planted before every call, so only a call that clears it on entry
        // leaves AUSND_ERR_NONE, whether it succeeded or not.
        AUSND_ErrorNo = AUSND_ERR_VERSION; // as an earlier call left it
        call.second();
        EXPECT_EQ(AUSND_GetError(), AUSND_ERR_NONE) << call.first;
    }
    // The WriteWAV entry made a file, and the stream stays open for the table, so both are cleaned
    // up only after the loop.
    EXPECT_TRUE(AUSND_Stream_Close(bankstream));
    std::remove(wave.c_str());
}

// A plain test outside the fixture, so it selects the output itself and closes the device at the
// end.
TEST(AulosErrorThreaded, ErrorNumbersBelongToTheirThread)
{
    ASSERT_TRUE(AUSND_SetOutput(AUSND_OUTPUT_CAPTURE));
    ASSERT_TRUE(AUSND_Init(44100, 4, 0));
    // Channel 99 on a four-channel device fails and leaves AUSND_ERR_INVALID_PARAM on the owner
    // thread.
    EXPECT_FALSE(AUSND_SetVolume(99, 1));
    ASSERT_EQ(AUSND_GetError(), AUSND_ERR_INVALID_PARAM);

    int afterFailure = -1;
    int afterSuccess = -1;
    std::thread other([&] {
        AUSND_SetVolume(99, 1);
        // The failing call sets this thread's own number.
        afterFailure = AUSND_GetError();
        AUSND_SetVolume(0, 1); // other threads do not reset their number first
        afterSuccess = AUSND_GetError();
    });
    other.join();
    EXPECT_EQ(afterFailure, AUSND_ERR_INVALID_PARAM);
    EXPECT_EQ(afterSuccess, AUSND_ERR_INVALID_PARAM);
    EXPECT_EQ(AUSND_GetError(), AUSND_ERR_INVALID_PARAM); // untouched by the other thread

    // A new thread reads AUSND_ERR_NONE: its number does not inherit the owner's error.
    std::thread clean([&] { afterFailure = AUSND_GetError(); });
    clean.join();
    EXPECT_EQ(afterFailure, AUSND_ERR_NONE);

    EXPECT_TRUE(AUSND_SetVolume(0, 1)); // the owner thread starts every call from 0
    EXPECT_EQ(AUSND_GetError(), AUSND_ERR_NONE);
    AUSND_Close();
}
