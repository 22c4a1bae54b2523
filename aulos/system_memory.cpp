/*
 * Allocates memory for the sound system from pools that either pass requests to malloc-style
 * callbacks or carve them from a map of fixed-size blocks, one map byte per block, set to 1 while
 * the block is used. A null pool means the current device's pool. A plain block pool keeps a
 * header in front of each allocation inside its own memory. A custom pool keeps only the map and
 * takes each header, and the map itself, from the default pool, so nothing here writes to its base
 * memory. Every public entry takes the pool's mutex and then calls the unlocked helpers, which
 * keep the byte and block counts and their peaks.
 */
#include "aulos/system_memory.h"

#include "aulos/ausnd_device.h"
#include "aulos/system_string.h"

#include <cstdlib>
#include <cstring>

// Plain C-library wrappers that ResetPool installs as a pool's callbacks, so a closed or
// never-set-up pool allocates through malloc.
void* F_Malloc(unsigned int size)
{
    return std::malloc(size);
}

void* F_ReAlloc(void* ptr, unsigned int size)
{
    return std::realloc(ptr, size);
}

void F_Free(void* ptr)
{
    std::free(ptr);
}

namespace
{
constexpr uint32_t kHeaderSize = sizeof(AUSND_MEMHEADER);

AUSND_MEMPOOL* PoolOrDefault(AUSND_MEMPOOL* pool)
{
    return pool ? pool : &AUSND_CurrentDevice->pool;
}

uint32_t BlocksFor(const AUSND_MEMPOOL* pool, uint32_t bytes)
{
    // Rounds up to whole blocks, and a zero-byte request still takes one block: with a block size
    // of 256, 300 bytes give (300+255)/256 = 2 blocks and 0 bytes give 1.
    const uint32_t blocks = (bytes + pool->blocksize - 1) / pool->blocksize;
    return blocks ? blocks : 1;
}

bool RunIsFree(const AUSND_MEMPOOL* pool, uint32_t first, uint32_t count)
{
    // Compares count against numblocks - first, so first + count is never computed past the map
    // and cannot wrap.
    if (first > pool->numblocks || count > pool->numblocks - first)
        return false;
    for (uint32_t i = first; i < first + count; ++i)
    {
        if (pool->map[i])
            return false;
    }
    return true;
}

// First fit from block 0; -1 when no run is long enough.
int64_t FindRun(const AUSND_MEMPOOL* pool, uint32_t count)
{
    uint32_t run = 0;
    for (uint32_t i = 0; i < pool->numblocks; ++i)
    {
        // A used block restarts the count. With map 1,0,0,1,0,0,0 and count 3, the run reaches 3
        // at i = 6, so the run starts at 6 + 1 - 3 = 4.
        run = pool->map[i] ? 0 : run + 1;
        if (run == count)
            return static_cast<int64_t>(i) + 1 - count;
    }
    return -1;
}

void MarkRun(AUSND_MEMPOOL* pool, uint32_t first, uint32_t count, uint8_t used)
{
    std::memset(pool->map + first, used, count);
}

void AddToStats(AUSND_MEMPOOL* pool, uint32_t size, uint32_t blocks)
{
    pool->bytesinuse += size;
    if (pool->bytesinuse > pool->peakbytes)
        pool->peakbytes = pool->bytesinuse;
    pool->blocksinuse += blocks;
    if (pool->blocksinuse > pool->peakblocks)
    {
        // peakoverhead is taken only when the block peak rises: it is the bytes held in whole
        // blocks at that moment minus the bytes actually requested.
        pool->peakblocks = pool->blocksinuse;
        pool->peakblockbytes = pool->peakblocks * pool->blocksize;
        pool->peakoverhead = pool->peakblockbytes - pool->bytesinuse;
    }
}

void RemoveFromStats(AUSND_MEMPOOL* pool, uint32_t size, uint32_t blocks)
{
    pool->bytesinuse -= size;
    pool->blocksinuse -= blocks;
}

void ResetPool(AUSND_MEMPOOL* pool)
{
    // A custom pool's map came from the default pool in AUSND_Memory_InitCustomPool, so it goes
    // back there. The default pool is never custom, so this never locks a mutex the caller already
    // holds.
    if (pool->custom && pool->map)
        AUSND_Memory_Pool_Free(nullptr, pool->map);
    pool->map = nullptr;
    pool->data = nullptr;
    pool->datasize = 0;
    pool->numblocks = 0;
    pool->blocksinuse = 0;
    pool->peakblocks = 0;
    pool->bytesinuse = 0;
    pool->peakbytes = 0;
    pool->peakblockbytes = 0;
    pool->peakoverhead = 0;
    pool->custom = 0;
    pool->blocksize = 0;
    pool->alloc = F_Malloc;
    pool->realloc = F_ReAlloc;
    pool->free = F_Free;
}

// The checks both pool set-ups make before they touch the pool: memory to
// manage first, then a block size.
bool PoolArgumentsUsable(bool memoryGiven, int blocksize)
{
    if (!memoryGiven)
    {
        AUSND_ErrorNo = AUSND_ERR_MEMORY;
        return false;
    }
    if (blocksize <= 0)
    {
        AUSND_ErrorNo = AUSND_ERR_INVALID_PARAM;
        return false;
    }
    return true;
}

AUSND_MEMHEADER* HeaderOf(const AUSND_MEMPOOL* pool, void* ptr)
{
    // In a custom pool the pointer the caller holds is the header record itself, and the block run
    // is known only through header->first.
    if (pool->custom)
        return static_cast<AUSND_MEMHEADER*>(ptr);
    return reinterpret_cast<AUSND_MEMHEADER*>(static_cast<uint8_t*>(ptr) - kHeaderSize);
}

void* UserPointer(const AUSND_MEMPOOL* pool, AUSND_MEMHEADER* header)
{
    if (pool->custom)
        return header;
    return reinterpret_cast<uint8_t*>(header) + kHeaderSize;
}

void* AllocLocked(AUSND_MEMPOOL* pool, unsigned int size)
{
    // Only plain block and callback pools put the header in front of the user bytes. The size
    // check rejects sizes that would wrap the 32-bit total.
    const uint32_t headerbytes = pool->custom ? 0 : kHeaderSize;
    if (size > UINT32_MAX - kHeaderSize)
        return nullptr;
    const uint32_t total = size + headerbytes;

    AUSND_MEMHEADER* header = nullptr;
    uint32_t blocks = 0;
    uint32_t first = 0;
    // Callback path: blocks and first stay 0, so this allocation is counted in bytes only.
    if (pool->alloc && !pool->custom)
    {
        header = static_cast<AUSND_MEMHEADER*>(pool->alloc(total));
        if (!header)
            return nullptr;
    }
    else
    {
        // A pool with no callback and no block size, for example one that failed to initialise,
        // refuses every request.
        if (!pool->blocksize)
            return nullptr;
        blocks = BlocksFor(pool, total);
        const int64_t found = FindRun(pool, blocks);
        if (found < 0)
            return nullptr;
        first = static_cast<uint32_t>(found);
        if (pool->custom)
        {
            // The header comes from the default pool, which takes its own mutex. This cannot
            // deadlock because a custom pool is never the default one.
            header = static_cast<AUSND_MEMHEADER*>(AUSND_Memory_Pool_Alloc(nullptr, kHeaderSize));
            if (!header)
                return nullptr;
        }
        else
        {
            header = reinterpret_cast<AUSND_MEMHEADER*>(pool->data + static_cast<size_t>(first) * pool->blocksize);
        }
        // The run is marked only after the header exists, so a failed header allocation leaves the
        // map untouched.
        MarkRun(pool, first, blocks, 1);
    }
    header->size = size;
    header->blocks = blocks;
    header->first = first;
    header->spare = 0;
    AddToStats(pool, size, blocks);
    return UserPointer(pool, header);
}
} // namespace

void* AUSND_Memory_Pool_Alloc(AUSND_MEMPOOL* pool, unsigned int size)
{
    pool = PoolOrDefault(pool);
    std::lock_guard<std::mutex> guard(pool->lock);
    return AllocLocked(pool, size);
}

void* AUSND_Memory_Pool_Calloc(AUSND_MEMPOOL* pool, unsigned int size, const char* /*file*/, int /*line*/)
{
    pool = PoolOrDefault(pool);
    if (pool->custom)
        return nullptr; // its blocks are not memory of ours to clear
    void* ptr = AUSND_Memory_Pool_Alloc(pool, size);
    // Clears size bytes from the user pointer, past the header, so the header fields survive.
    if (ptr)
        std::memset(ptr, 0, size);
    return ptr;
}

void AUSND_Memory_Pool_Free(AUSND_MEMPOOL* pool, void* ptr)
{
    if (!ptr)
        return;
    pool = PoolOrDefault(pool);
    std::lock_guard<std::mutex> guard(pool->lock);
    AUSND_MEMHEADER* header = HeaderOf(pool, ptr);
    // Stats go down before the branch, so each of the three ways of releasing keeps them balanced.
    RemoveFromStats(pool, header->size, header->blocks);
    if (pool->custom)
    {
        MarkRun(pool, header->first, header->blocks, 0);
        AUSND_Memory_Pool_Free(nullptr, header);
        return;
    }
    // Callback pools hand the header back to the callback, because the callback allocated it
    // together with the user bytes.
    if (pool->free && pool->alloc)
    {
        pool->free(header);
        return;
    }
    MarkRun(pool, header->first, header->blocks, 0);
}

void* AUSND_Memory_Pool_ReAlloc(AUSND_MEMPOOL* pool, void* ptr, unsigned int size, const char* /*file*/,
                                int /*line*/)
{
    pool = PoolOrDefault(pool);
    // A null pointer makes this a plain allocation, as realloc does.
    if (!ptr)
        return AUSND_Memory_Pool_Alloc(pool, size);
    std::lock_guard<std::mutex> guard(pool->lock);
    if (size > UINT32_MAX - kHeaderSize)
        return nullptr;
    AUSND_MEMHEADER* header = HeaderOf(pool, ptr);
    const uint32_t oldsize = header->size;
    const uint32_t oldblocks = header->blocks;
    const uint32_t oldfirst = header->first;
    const uint32_t headerbytes = pool->custom ? 0 : kHeaderSize;
    RemoveFromStats(pool, oldsize, oldblocks);

    // Callback path: the header moves with the data, so only its size needs updating. Its blocks
    // stay 0, matching the 0 added back to the stats.
    if (pool->realloc && pool->alloc && !pool->custom)
    {
        AUSND_MEMHEADER* moved = static_cast<AUSND_MEMHEADER*>(pool->realloc(header, size + kHeaderSize));
        if (!moved)
        {
            AddToStats(pool, oldsize, oldblocks); // the old block is still the caller's
            return nullptr;
        }
        moved->size = size;
        AddToStats(pool, size, 0);
        return UserPointer(pool, moved);
    }

    const uint32_t blocks = BlocksFor(pool, size + headerbytes);
    // The old run is cleared first so the new size can reuse it, whether it grows in place or a
    // search finds a run that overlaps it.
    MarkRun(pool, oldfirst, oldblocks, 0);
    uint32_t first = oldfirst;
    if (!RunIsFree(pool, oldfirst, blocks))
    {
        // First fit over the whole map. With the old blocks now free, the result may overlap the
        // old run.
        const int64_t found = FindRun(pool, blocks);
        if (found < 0)
        {
            // No room: the caller's block stays valid and keeps its blocks.
            MarkRun(pool, oldfirst, oldblocks, 1);
            AddToStats(pool, oldsize, oldblocks);
            return nullptr;
        }
        first = static_cast<uint32_t>(found);
    }
    MarkRun(pool, first, blocks, 1);
    if (!pool->custom && first != oldfirst)
    {
        AUSND_MEMHEADER* moved =
            reinterpret_cast<AUSND_MEMHEADER*>(pool->data + static_cast<size_t>(first) * pool->blocksize);
        // Uses memmove because the new run may overlap the old one. It copies the header and the
        // smaller of the two sizes, so shrinking drops the tail and growing leaves new bytes as
        // they were.
        F_memmove(moved, header, kHeaderSize + (oldsize < size ? oldsize : size));
        header = moved;
    }
    header->size = size;
    header->blocks = blocks;
    header->first = first;
    AddToStats(pool, size, blocks);
    return UserPointer(pool, header);
}

void* AUSND_Memory_Alloc(unsigned int size)
{
    return AUSND_Memory_Pool_Alloc(nullptr, size);
}

void* AUSND_Memory_Calloc(unsigned int size)
{
    return AUSND_Memory_Pool_Calloc(nullptr, size, __FILE__, __LINE__);
}

void* AUSND_Memory_ReAlloc(void* ptr, unsigned int size)
{
    return AUSND_Memory_Pool_ReAlloc(nullptr, ptr, size, __FILE__, __LINE__);
}

void AUSND_Memory_Free(void* ptr)
{
    AUSND_Memory_Pool_Free(nullptr, ptr);
}

bool AUSND_Memory_InitPool(AUSND_MEMPOOL* pool, void* memory, int length, int blocksize)
{
    if (!PoolArgumentsUsable(pool && memory && length > 0, blocksize))
        return false;
    std::lock_guard<std::mutex> guard(pool->lock);
    ResetPool(pool);

    const uintptr_t base = reinterpret_cast<uintptr_t>(memory);
    // Rounds the start up to 16 bytes. For example, base 0x1009 gives 0x1010, so 7 bytes of
    // padding come off the length.
    const uintptr_t start = (base + 15) & ~static_cast<uintptr_t>(15);
    if (start - base >= static_cast<uintptr_t>(length))
    {
        AUSND_ErrorNo = AUSND_ERR_INVALID_PARAM;
        return false;
    }
    const uint64_t usable = static_cast<uint64_t>(length) - (start - base);
    const uint64_t size = static_cast<uint64_t>(blocksize);
    // The map (one byte a block, padded to keep the data 16-byte aligned) and
    // the blocks themselves must both fit inside the caller's memory.
    uint64_t blocks = usable / (size + 1);
    auto mapBytes = [](uint64_t n) { return (n + 15) & ~static_cast<uint64_t>(15); };
    // The first guess counts one map byte per block. For example, with 4096 usable bytes and
    // 256-byte blocks that is 4096/257 = 15 blocks, and 16 map bytes + 15*256 = 3856 fits, so 15
    // blocks stay.
    while (blocks > 0 && mapBytes(blocks) + blocks * size > usable)
        --blocks;
    if (blocks == 0 || blocks * size > UINT32_MAX)
    {
        AUSND_ErrorNo = AUSND_ERR_INVALID_PARAM;
        return false;
    }

    pool->map = reinterpret_cast<uint8_t*>(start);
    pool->data = pool->map + mapBytes(blocks);
    pool->numblocks = static_cast<uint32_t>(blocks);
    pool->datasize = static_cast<uint32_t>(blocks * size);
    pool->blocksize = static_cast<uint32_t>(blocksize);
    // Clearing the callbacks is what sends AllocLocked down the block path.
    pool->alloc = nullptr;
    pool->realloc = nullptr;
    pool->free = nullptr;
    // Zeroes the padded map and every block, so a fresh pool starts with all blocks free.
    std::memset(pool->map, 0, static_cast<size_t>(mapBytes(blocks)) + pool->datasize);
    return true;
}

bool AUSND_Memory_InitCustomPool(AUSND_MEMPOOL* pool, void* base, int length, int blocksize)
{
    // The default pool holds the custom pool's map and headers, so it cannot be one itself.
    if (!PoolArgumentsUsable(pool && length > 0 && pool != &AUSND_CurrentDevice->pool, blocksize))
        return false;
    std::lock_guard<std::mutex> guard(pool->lock);
    ResetPool(pool);
    // Rounds up to whole blocks, then down to a multiple of 4. A length of 1000 with blocks of 64
    // gives 16 blocks, while 700 with blocks of 256 gives 3, which rounds to 0 and is refused.
    const uint32_t blocks = ((static_cast<uint32_t>(length) + blocksize - 1) / blocksize) & ~3u;
    if (blocks == 0)
    {
        AUSND_ErrorNo = AUSND_ERR_INVALID_PARAM;
        return false;
    }
    // The map is zeroed, so every block starts free. This works because the default pool is never
    // custom, and Calloc refuses custom pools.
    uint8_t* map = static_cast<uint8_t*>(AUSND_Memory_Pool_Calloc(nullptr, blocks, __FILE__, __LINE__));
    if (!map)
    {
        AUSND_ErrorNo = AUSND_ERR_MEMORY;
        return false;
    }
    pool->map = map;
    pool->data = static_cast<uint8_t*>(base);
    pool->numblocks = blocks;
    pool->datasize = blocks * static_cast<uint32_t>(blocksize);
    pool->blocksize = static_cast<uint32_t>(blocksize);
    pool->custom = 1;
    pool->alloc = nullptr;
    pool->realloc = nullptr;
    pool->free = nullptr;
    return true;
}

void AUSND_Memory_ClosePool(AUSND_MEMPOOL* pool)
{
    pool = PoolOrDefault(pool);
    std::lock_guard<std::mutex> guard(pool->lock);
    ResetPool(pool);
}

unsigned int AUSND_Memory_Pool_GetAvailable(AUSND_MEMPOOL* pool)
{
    pool = PoolOrDefault(pool);
    std::lock_guard<std::mutex> guard(pool->lock);
    // A callback pool has no blocks, so it always reports 0 here.
    return (pool->numblocks - pool->blocksinuse) * pool->blocksize;
}

unsigned int AUSND_Memory_GetFree()
{
    return AUSND_Memory_Pool_GetAvailable(nullptr);
}

int AUSND_Memory_FindFreeBlocks(AUSND_MEMPOOL* pool, int from, int to, int count, int* longest)
{
    pool = PoolOrDefault(pool);
    std::lock_guard<std::mutex> guard(pool->lock);
    if (longest)
        *longest = 0;
    if (from < 0)
        from = 0;
    // The run count starts at from, so a free run reaching back before from counts only its part
    // inside the range.
    if (to > static_cast<int>(pool->numblocks))
        to = static_cast<int>(pool->numblocks);
    int run = 0;
    for (int i = from; i < to; ++i)
    {
        run = pool->map[i] ? 0 : run + 1;
        if (longest && run > *longest)
            *longest = run;
        // A count of 0 or less only measures the longest run and returns -1.
        if (count > 0 && run == count)
            return i + 1 - count;
    }
    return -1;
}

bool AUSND_SetMemorySystem(void* poolmem, int poollen, AUSND_ALLOCCALLBACK useralloc,
                           AUSND_REALLOCCALLBACK userrealloc, AUSND_FREECALLBACK userfree)
{
    AUSND_ClearErrorOnOwner();
    AUSND_Device* dev = AUSND_CurrentDevice;
    if (dev->initialised)
    {
        AUSND_ErrorNo = AUSND_ERR_BUSY;
        return false;
    }
    const bool anyCallback = useralloc || userrealloc || userfree;
    const bool allCallbacks = useralloc && userrealloc && userfree;
    // Memory without callbacks becomes a block pool of 256-byte blocks. The length must be a
    // multiple of 256, and the device is reset afterwards.
    if (poolmem && poollen > 0 && !anyCallback)
    {
        if (poollen % 256 != 0)
        {
            AUSND_ErrorNo = AUSND_ERR_INVALID_PARAM;
            return false;
        }
        if (!AUSND_Memory_InitPool(&dev->pool, poolmem, poollen, 256))
            return false;
        AUSND_Device_Reset();
        return true;
    }
    // All three callbacks without memory: the pool is closed, then the callbacks are set under a
    // second lock. Until then it briefly uses malloc.
    if (!poolmem && poollen == 0 && allCallbacks)
    {
        AUSND_Memory_ClosePool(&dev->pool);
        std::lock_guard<std::mutex> guard(dev->pool.lock);
        dev->pool.alloc = useralloc;
        dev->pool.realloc = userrealloc;
        dev->pool.free = userfree;
        return true;
    }
    // Nothing given restores the malloc defaults. Every other mix, such as only some callbacks or
    // memory together with callbacks, is refused.
    if (!poolmem && poollen == 0 && !anyCallback)
    {
        AUSND_Memory_ClosePool(&dev->pool);
        return true;
    }
    AUSND_ErrorNo = AUSND_ERR_INVALID_PARAM;
    return false;
}

void AUSND_GetMemoryStats(unsigned int* current, unsigned int* max)
{
    AUSND_ClearErrorOnOwner();
    AUSND_MEMPOOL* pool = &AUSND_CurrentDevice->pool;
    std::lock_guard<std::mutex> guard(pool->lock);
    // A block pool reports whole blocks, including the slack in each block's last bytes. A
    // callback pool reports the bytes requested.
    const bool blockpool = !pool->alloc && pool->blocksize;
    if (current)
        *current = blockpool ? pool->blocksinuse * pool->blocksize : pool->bytesinuse;
    if (max)
        *max = blockpool ? pool->peakblocks * pool->blocksize : pool->peakbytes;
}
