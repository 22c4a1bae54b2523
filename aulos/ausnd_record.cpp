// Recording into a sample and CD audio. This platform has neither an input
// device nor CD tracks behind them: the calls keep their checks and report
// that recording is not possible and that no track plays.
#include "aulos/ausnd_device.h"

#include <cstring>

namespace
{
// Every call in this file reaches the device state through this accessor, which returns the
// current device.
AUSND_Device* Dev()
{
    return AUSND_CurrentDevice;
}

// Stores the error code in AUSND_ErrorNo and returns false, so a caller can set the error and fail
// in one statement.
bool Fail(int error)
{
    AUSND_ErrorNo = error;
    return false;
}

// Enumerates recording drivers only when a query needs them and the device still counts zero
// drivers. A device that is not initialised or has no output fails with AUSND_ERR_UNINITIALIZED.
bool EnsureRecordDrivers()
{
    AUSND_Device* dev = Dev();
    if (!dev->initialised || !dev->output)
        return Fail(AUSND_ERR_UNINITIALIZED);
    if (dev->numrecorddrivers == 0)
        dev->output->Record_EnumerateDrivers();
    return true;
}

// Holds the mode last given to AUSND_CD_SetPlayMode; no other call in this file reads it.
signed char g_nCDPlayMode = 0;
} // namespace

bool AUSND_Record_EnumerateDrivers()
{
    AUSND_ClearErrorOnOwner();
    AUSND_Device* dev = Dev();
    if (!dev->initialised || !dev->output)
        return Fail(AUSND_ERR_UNINITIALIZED);
    // Zeroing the count makes this call always enumerate again. EnsureRecordDrivers, by contrast,
    // enumerates only while the count is zero.
    dev->numrecorddrivers = 0;
    return dev->output->Record_EnumerateDrivers();
}

int AUSND_Record_GetNumDrivers()
{
    AUSND_ClearErrorOnOwner();
    if (!EnsureRecordDrivers())
        return 0;
    return Dev()->numrecorddrivers;
}

const char* AUSND_Record_GetDriverName(int id)
{
    AUSND_ClearErrorOnOwner();
    if (!EnsureRecordDrivers())
        return nullptr;
    // Only ids at or past the driver count are refused; a negative id is clamped to driver 0 on
    // the next line.
    if (id >= Dev()->numrecorddrivers)
    {
        Fail(AUSND_ERR_INVALID_PARAM);
        return nullptr;
    }
    return Dev()->recorddrivernames[id < 0 ? 0 : id];
}

bool AUSND_Record_SetDriver(int outputtype)
{
    AUSND_ClearErrorOnOwner();
    if (!EnsureRecordDrivers())
        return false;
    AUSND_Device* dev = Dev();
    // An out-of-range type selects driver 0 instead of failing. With 2 drivers, for example, 5 and
    // -1 both become 0.
    dev->recorddriver = (outputtype < 0 || outputtype >= dev->numrecorddrivers) ? 0 : outputtype;
    return dev->output->Record_Initialize(dev->recorddriver);
}

int AUSND_Record_GetDriver()
{
    AUSND_ClearErrorOnOwner();
    // A driver index that is still negative, meaning none has been chosen, reads as 0.
    return Dev()->recorddriver < 0 ? 0 : Dev()->recorddriver;
}

bool AUSND_Record_StartSample(AUSND_SAMPLE* sample, signed char loop)
{
    AUSND_ClearErrorOnOwner();
    if (!sample)
        return Fail(AUSND_ERR_INVALID_PARAM);
    AUSND_Device* dev = Dev();
    if (!dev->initialised || !dev->output)
        return Fail(AUSND_ERR_UNINITIALIZED);
    if (dev->recorddriver < 0)
        dev->recorddriver = 0;
    // Any recording already running is stopped before the new sample's state replaces it.
    AUSND_Record_Stop();
    dev->recording = true;
    dev->recordposition = 0;
    dev->recordloop = loop != 0;
    dev->recordsample = sample;
    // A failed start rolls the flags back, so AUSND_Record_Fill finds no recording and copies
    // nothing.
    if (!dev->output->Record_Start(sample->length, sample->mode, sample->deffreq))
    {
        dev->recording = false;
        dev->recordsample = nullptr;
        return false;
    }
    return true;
}

bool AUSND_Record_Stop()
{
    AUSND_ClearErrorOnOwner();
    AUSND_Device* dev = Dev();
    if (!dev->initialised || !dev->output)
        return false;
    if (dev->recording)
        dev->output->Record_Stop();
    dev->recording = false;
    dev->recordsample = nullptr;
    return true;
}

int AUSND_Record_GetPosition()
{
    AUSND_ClearErrorOnOwner();
    AUSND_Device* dev = Dev();
    if (!dev->initialised)
        return -1;
    return static_cast<int>(dev->recordposition);
}

// Copies `length` captured frames, taken from frame `position` of the output's record buffer, into
// the sample at recordposition, splitting the copy at the sample's end. For example, with 16-bit
// stereo (4 bytes a frame), length 1000, recordposition 900 and 300 frames: the first pass copies
// 400 bytes and wraps to 0. A non-looping recording then stops; a looping one copies the other 800
// bytes from 0.
void AUSND_Record_Fill(uint32_t position, uint32_t length)
{
    AUSND_Device* dev = Dev();
    AUSND_SAMPLE* sample = dev->recordsample;
    if (!dev->recording || !sample || sample->length == 0)
        return;
    const uint32_t framebytes = ((sample->mode & AUSND_16BITS) ? 2 : 1) * ((sample->mode & AUSND_STEREO) ? 2 : 1);
    uint32_t srcoffset = position * framebytes;
    uint32_t remaining = length * framebytes;
    // The loop ends once every byte is copied, or once a non-looping recording has filled the
    // sample.
    while (remaining > 0 && dev->recording)
    {
        const uint32_t room = (sample->length - dev->recordposition) * framebytes;
        const uint32_t n = remaining < room ? remaining : room;
        void* rp1 = nullptr;
        void* rp2 = nullptr;
        uint32_t rl1 = 0;
        uint32_t rl2 = 0;
        void* sp1 = nullptr;
        void* sp2 = nullptr;
        uint32_t sl1 = 0;
        uint32_t sl2 = 0;
        if (!dev->output->Record_Lock(srcoffset, n, &rp1, &rp2, &rl1, &rl2) ||
            !sample->LockData(sample, dev->recordposition * framebytes, n, &sp1, &sp2, &sl1, &sl2))
            return;
        // Both sides may wrap: copy through a byte cursor over the two pieces of each.
        for (uint32_t i = 0; i < n; ++i)
        {
            const uint8_t* from = i < rl1 ? static_cast<uint8_t*>(rp1) + i : static_cast<uint8_t*>(rp2) + (i - rl1);
            uint8_t* to = i < sl1 ? static_cast<uint8_t*>(sp1) + i : static_cast<uint8_t*>(sp2) + (i - sl1);
            // A byte is copied only when both its source piece and its destination piece exist.
            if ((i < rl1 ? rp1 : rp2) && (i < sl1 ? sp1 : sp2))
                *to = *from;
        }
        AUSND_Sample_AdjustLoopPoints(sample);
        dev->output->Record_Unlock(rp1, rp2, rl1, rl2);
        sample->UnlockData(sample, sp1, sp2, sl1, sl2);
        dev->recordposition += n / framebytes;
        srcoffset += n;
        remaining -= n;
        // Reaching the sample's end wraps the write position to 0; only a looping recording keeps
        // going.
        if (dev->recordposition >= sample->length)
        {
            dev->recordposition = 0;
            if (!dev->recordloop)
                dev->recording = false;
        }
    }
}

// The CD calls keep the error-clearing convention but report fixed results: opening and stopping
// succeed, while playing, pausing and volume always fail.
bool AUSND_CD_Init()
{
    AUSND_ClearErrorOnOwner();
    return true;
}

bool AUSND_CD_Open(char /*drive*/)
{
    AUSND_ClearErrorOnOwner();
    return true; // counts the CD's track files: there are none
}

bool AUSND_CD_Play(char /*drive*/, int /*track*/)
{
    AUSND_ClearErrorOnOwner();
    return false;
}

bool AUSND_CD_Stop(char /*drive*/)
{
    AUSND_ClearErrorOnOwner();
    return true;
}

bool AUSND_CD_Eject(char /*drive*/)
{
    AUSND_ClearErrorOnOwner();
    return true;
}

bool AUSND_CD_SetPlayMode(char /*drive*/, signed char mode)
{
    AUSND_ClearErrorOnOwner();
    g_nCDPlayMode = mode;
    return true;
}

bool AUSND_CD_SetPaused(char /*drive*/, bool /*paused*/)
{
    AUSND_ClearErrorOnOwner();
    return false;
}

bool AUSND_CD_GetPaused(char /*drive*/)
{
    AUSND_ClearErrorOnOwner();
    return false;
}

bool AUSND_CD_SetVolume(char /*drive*/, int /*volume*/)
{
    AUSND_ClearErrorOnOwner();
    return false;
}

int AUSND_CD_GetVolume(char /*drive*/)
{
    AUSND_ClearErrorOnOwner();
    return 0;
}

bool AUSND_CD_SetTrackTime(char /*drive*/, unsigned int /*ms*/)
{
    AUSND_ClearErrorOnOwner();
    return false;
}

unsigned int AUSND_CD_GetTrackTime(char /*drive*/)
{
    AUSND_ClearErrorOnOwner();
    return 0;
}

int AUSND_CD_GetTrack(char /*drive*/)
{
    AUSND_ClearErrorOnOwner();
    return 0;
}

int AUSND_CD_GetNumTracks(char /*drive*/)
{
    // Reports one track, although AUSND_CD_Play never plays any.
    AUSND_ClearErrorOnOwner();
    return 1;
}

int AUSND_CD_GetTrackLength(char /*drive*/, int /*track*/)
{
    AUSND_ClearErrorOnOwner();
    return 0;
}

bool AUSND_CD_Close(char /*drive*/)
{
    AUSND_ClearErrorOnOwner();
    return true;
}
