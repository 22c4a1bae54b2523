// Decoding of the tracker's compressed sample data: blocks of a bit stream
// of variable-width deltas, integrated once (2.14) or twice (2.15).
#include "aulos/aumus.h"
#include "aulos/ausnd_device.h"

#include <cstring>

namespace
{
// Reads bits least significant first from one block; past its end it gives
// zeros and remembers that the block was short.
class BitReader
{
public:
    // Decodes IT 2.14/2.15 compressed samples into a zeroed buffer. The data is split into blocks,
    // each with a 16-bit byte count, and a BitReader walks each block. Decompress turns the
    // block's variable-width codes into deltas, switching widths as the codes demand. It sums the
    // deltas once, or twice for 2.15. It resets the width and sums per block. The two exported
    // wrappers choose the 8- or 16-bit Variant and move the result into AUSND_ErrorNo.
    BitReader(const uint8_t* data, uint32_t size) : m_pData(data), m_iSize(size) {}

    // Builds a value of bits bits from the block, lowest bit first, across byte edges. Bits past
    // the block read as 0 and set the overrun flag.
    uint32_t Read(int bits)
    {
        uint32_t value = 0;
        for (int i = 0; i < bits; ++i)
        {
            uint32_t bit = 0;
            if (m_iByte < m_iSize)
                bit = (m_pData[m_iByte] >> m_iBit) & 1u;
            else
                m_bOverrun = true;
            value |= bit << i;
            if (++m_iBit == 8)
            {
                m_iBit = 0;
                ++m_iByte;
            }
        }
        return value;
    }

    bool Overrun() const { return m_bOverrun; }

private:
    bool m_bOverrun = false;
    const uint8_t* m_pData;
    uint32_t m_iSize;
    uint32_t m_iByte = 0;
    int m_iBit = 0;
};

// Parameters that differ between 8-bit and 16-bit sample data.
struct Variant
{
    // Frames decoded from one block before the widths and sums start again.
    int blocksamples;
    int topwidth;  // 9 or 17
    int changebits; // 3 or 4
    int window;     // width changes above the border: 8 or 16
    int valuebits;  // 8 or 16
};

const Variant kEight{0x8000, 9, 3, 8, 8};
const Variant kSixteen{0x4000, 17, 4, 16, 16};

// Treats the top bit of a bits-wide value as its sign. With 4 bits, 0xE gives -2 and 0x7 gives 7.
int32_t SignExtend(uint32_t value, int bits)
{
    const uint32_t sign = 1u << (bits - 1);
    return static_cast<int32_t>((value ^ sign) - sign);
}

// AUSND_ERR_NONE when every sample was decoded, else the error to report.
template <typename T>
int Decompress(const Variant& v, const uint8_t* src, uint32_t srclen, T* dest, int len, bool it215)
{
    // dest is zeroed first, so frames after a corrupt block read as silence.
    if (!src || !dest || len < 0)
        return AUSND_ERR_INVALID_PARAM;
    std::memset(dest, 0, static_cast<size_t>(len) * sizeof(T));
    uint32_t pos = 0;
    int done = 0;
    while (done < len)
    {
        // pos never passes srclen, because each block is clipped to the bytes left; this check
        // finds a missing block header.
        if (srclen - pos < 2)
            return AUSND_ERR_FILE_BAD;
        const uint32_t blockbytes = static_cast<uint32_t>(src[pos] | (src[pos + 1] << 8));
        pos += 2;
        const uint32_t available = srclen - pos < blockbytes ? srclen - pos : blockbytes;
        BitReader bits(src + pos, available);
        pos += available;
        const int count = len - done < v.blocksamples ? len - done : v.blocksamples;
        // Each block starts at the full width with both running sums at 0.
        int width = v.topwidth;
        T d1 = 0;
        T d2 = 0;
        for (int i = 0; i < count;)
        {
            if (width < 1 || width > v.topwidth)
                return AUSND_ERR_FILE_BAD;
            const uint32_t value = bits.Read(width);
            // A block whose samples need more bits than it holds is corrupt.
            if (bits.Overrun())
                return AUSND_ERR_FILE_BAD;
            int32_t delta = 0;
            if (width <= 6)
            {
                // At widths 1..6 the most negative code announces a width change. The new width is
                // read in changebits bits plus one, skipping the current width. For example, at
                // width 4 a read of 5 gives 6, and a read of 3 gives 4, which becomes 5.
                if (value == (1u << (width - 1)))
                {
                    const int next = static_cast<int>(bits.Read(v.changebits)) + 1;
                    width = next < width ? next : next + 1;
                    continue;
                }
                delta = SignExtend(value, width);
            }
            else if (width < v.topwidth)
            {
                // At 8-bit width 7, border is (0xFF >> 2) - 4 = 59. Codes 60..67 select widths
                // 1..8 with 7 skipped: 6 stays 6, and 7 becomes 8.
                const uint32_t border = ((v.valuebits == 8 ? 0xFFu : 0xFFFFu) >> (v.topwidth - width)) -
                                        static_cast<uint32_t>(v.window / 2);
                if (value > border && value <= border + static_cast<uint32_t>(v.window))
                {
                    const int next = static_cast<int>(value - border);
                    width = next < width ? next : next + 1;
                    continue;
                }
                delta = SignExtend(value, width);
            }
            else
            {
                // At the top width a set high bit makes the low byte plus one the new width. 0x103
                // gives width 4, and a width above topwidth is rejected when the loop comes round.
                if (value & (1u << v.valuebits))
                {
                    width = static_cast<int>(value & 0xFF) + 1;
                    continue;
                }
                delta = SignExtend(value & ((1u << v.valuebits) - 1), v.valuebits);
            }
            // The sums wrap in T. 2.14 stores the first sum, and 2.15 stores the second.
            d1 = static_cast<T>(d1 + delta);
            d2 = static_cast<T>(d2 + d1);
            dest[done + i] = it215 ? d2 : d1;
            ++i;
        }
        done += count;
    }
    return AUSND_ERR_NONE;
}

// Turns a Decompress result into true, or into false with AUSND_ErrorNo set.
bool Report(int error)
{
    if (error == AUSND_ERR_NONE)
        return true;
    AUSND_ErrorNo = error;
    return false;
}
} // namespace

bool AUMUS_IT_Decompress8(const void* src, uint32_t srclen, void* dest, int len, bool it215)
{
    // Decodes len 8-bit frames from srclen bytes into dest.
    AUSND_ClearErrorOnOwner();
    return Report(
        Decompress(kEight, static_cast<const uint8_t*>(src), srclen, static_cast<int8_t*>(dest), len, it215));
}

bool AUMUS_IT_Decompress16(const void* src, uint32_t srclen, void* dest, int len, bool it215)
{
    // Decodes len 16-bit frames; dest must hold len int16_t values.
    AUSND_ClearErrorOnOwner();
    return Report(
        Decompress(kSixteen, static_cast<const uint8_t*>(src), srclen, static_cast<int16_t*>(dest), len, it215));
}
