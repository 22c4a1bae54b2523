// The file layer and the asynchronous open thread of the sound system.
#include "aulos/system_file.h"

#include "aulos/ausnd_device.h"

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>

namespace
{
// The five user callbacks are set together by AUSND_File_SetCallbacks, so they are either all set
// or all null; the user-kind paths below test only one of them before calling.
AUSND_OPENCALLBACK g_pOpen = nullptr;
AUSND_CLOSECALLBACK g_pClose = nullptr;
AUSND_READCALLBACK g_pRead = nullptr;
AUSND_SEEKCALLBACK g_pSeek = nullptr;
AUSND_TELLCALLBACK g_pTell = nullptr;

// Strips flag bits such as AUSND_FILE_SWAP from kind, so each switch sees only the storage kind.
int Kind(const AUSND_FILE* file)
{
    return file->kind & AUSND_FILE_KINDMASK;
}

// Clamps in 64 bits before narrowing, so an overflowing target cannot wrap. For example, with high
// 100, a value of -5 gives 0 and 150 gives 100.
int32_t ClampTo(int64_t value, int64_t low, int64_t high)
{
    return static_cast<int32_t>(value < low ? low : (value > high ? high : value));
}

// ---------------------------------------------------------------- underlying data

bool OpenDisk(AUSND_FILE* file, const char* name)
{
    // The length is measured by seeking to the end and back. On any failure the open handle stays
    // in file->disk, where ReleaseRecord closes it.
    file->disk = std::fopen(name, "rb");
    if (!file->disk)
        return false;
    if (std::fseek(file->disk, 0, SEEK_END) != 0)
        return false;
    const auto size = std::ftell(file->disk);
    // Sizes above INT32_MAX are refused because length is an int32_t.
    if (size < 0 || size > INT32_MAX || std::fseek(file->disk, 0, SEEK_SET) != 0)
        return false;
    file->length = static_cast<int32_t>(size);
    return true;
}

bool OpenUser(AUSND_FILE* file, const char* name)
{
    // A user open needs the full callback set.
    if (!AUSND_File_UsingFileCallbacks())
        return false;
    file->userhandle = g_pOpen(name);
    if (!file->userhandle)
        return false;
    // Origins 2 and 0 match the numbering that ReallySeek uses for end and start. The seek results
    // are not checked, and a negative tell is stored as length 0.
    g_pSeek(file->userhandle, 0, 2);
    const int size = g_pTell(file->userhandle);
    g_pSeek(file->userhandle, 0, 0);
    file->length = size < 0 ? 0 : size;
    return true;
}

// Handles a record whose open failed partway, since each resource is released on its own. The
// explicit destructor call pairs with the placement new in AUSND_File_Open.
void ReleaseRecord(AUSND_FILE* file)
{
    if (file->disk)
        std::fclose(file->disk);
    if (file->userhandle && g_pClose)
        g_pClose(file->userhandle);
    AUSND_Memory_Free(file->buffer);
    file->~AUSND_FILE();
    AUSND_Memory_Free(file);
}

// Reverses the byte order of each whole 2- or 4-byte item and leaves other sizes untouched. With
// size 4 and 10 bytes, the items at 0 and 4 are reversed and bytes 8 and 9 are left as they are.
void SwapItems(uint8_t* data, int bytes, int size)
{
    if (size != 2 && size != 4)
        return;
    for (int i = 0; i + size <= bytes; i += size)
    {
        for (int a = 0, b = size - 1; a < b; ++a, --b)
        {
            const uint8_t t = data[i + a];
            data[i + a] = data[i + b];
            data[i + b] = t;
        }
    }
}

// Points the buffer and the disk file at a position again: the next read
// loads the block that holds it.
void Resync(AUSND_FILE* file, int32_t position)
{
    // Rounds down to the block start. A position 10 bytes into the third block seeks to
    // 2*AUSND_FILE_BUFFERSIZE and leaves bufferoffset at 10. The fseek result is not checked.
    const int32_t block = position / AUSND_FILE_BUFFERSIZE * AUSND_FILE_BUFFERSIZE;
    std::fseek(file->disk, block, SEEK_SET);
    file->bufferoffset = position - block;
    file->refill = 1;
}

// A failed read leaves the position where it was.
int ReadBuffered(AUSND_FILE* file, uint8_t* dest, int wanted)
{
    // bufferoffset is the position inside the current block, and refill means the buffer does not
    // hold that block yet. While refill is set, the disk file sits at the block's start, so the
    // next fread loads exactly that block.
    int total = 0;
    while (total < wanted)
    {
        const int left = wanted - total;
        // The direct path is taken only when the read starts on a block boundary with nothing
        // loaded. It reads as many whole blocks as fit, and the disk then ends on a boundary
        // again.
        if (left >= AUSND_FILE_BUFFERSIZE && file->bufferoffset == 0 && file->refill)
        {
            // Whole blocks go straight to the caller; the buffer stays unloaded.
            const size_t straight = static_cast<size_t>(left / AUSND_FILE_BUFFERSIZE * AUSND_FILE_BUFFERSIZE);
            if (std::fread(dest + total, 1, straight, file->disk) != straight)
            {
                // file->position is advanced only by the caller, so this rewinds to where the read
                // began. Bytes already copied into dest are discarded.
                Resync(file, file->position);
                return -1;
            }
            total += static_cast<int>(straight);
            continue;
        }
        // The chunk is the rest of the current block, cut to what is still wanted. With
        // bufferoffset 100 and 50 bytes wanted, the chunk is 50.
        int chunk = AUSND_FILE_BUFFERSIZE - file->bufferoffset;
        if (chunk > left)
            chunk = left;
        if (file->refill)
        {
            // A block at the end of the file is short; it must still hold
            // what this read takes from it.
            const size_t got = std::fread(file->buffer, 1, AUSND_FILE_BUFFERSIZE, file->disk);
            if (got < static_cast<size_t>(file->bufferoffset + chunk))
            {
                Resync(file, file->position);
                return -1;
            }
            file->refill = 0;
        }
        std::memcpy(dest + total, file->buffer + file->bufferoffset, static_cast<size_t>(chunk));
        total += chunk;
        file->bufferoffset += chunk;
        // Once a block is used up, the disk file already sits at the next block, so marking refill
        // keeps the invariant.
        if (file->bufferoffset == AUSND_FILE_BUFFERSIZE)
        {
            file->bufferoffset = 0;
            file->refill = 1;
        }
    }
    return total;
}

int ReallyRead(AUSND_FILE* file, void* buffer, int size, int count)
{
    // size*count is formed in 64 bits so a large request cannot overflow an int, and it is then
    // capped at INT32_MAX.
    const int64_t asked = static_cast<int64_t>(size) * count;
    int bytes = asked > INT32_MAX ? INT32_MAX : static_cast<int>(asked);
    const int remaining = file->length - file->position;
    int result = 0;
    switch (Kind(file))
    {
    case AUSND_FILE_MEMORY:
        // Memory and buffered reads are cut to the bytes left before length. A disk read relies on
        // fread to stop at the end of the file.
        if (bytes > remaining)
            bytes = remaining < 0 ? 0 : remaining;
        std::memcpy(buffer, file->memory + file->position, static_cast<size_t>(bytes));
        result = bytes;
        file->position += bytes;
        break;
    case AUSND_FILE_DISK:
        // A short fread returns fewer bytes without an error, and position moves by what was
        // actually read.
        result = static_cast<int>(std::fread(buffer, 1, static_cast<size_t>(bytes), file->disk));
        file->position += result;
        break;
    case AUSND_FILE_USER:
        result = g_pRead ? g_pRead(buffer, bytes, file->userhandle) : -1;
        file->position += bytes;
        break;
    case AUSND_FILE_BUFFERED:
        if (bytes > remaining)
            bytes = remaining < 0 ? 0 : remaining;
        // When nothing remains, the buffered kind reports -1, which sets the error flag below.
        result = bytes > 0 ? ReadBuffered(file, static_cast<uint8_t*>(buffer), bytes) : -1;
        if (result > 0)
            file->position += result;
        break;
    default:
        result = -1;
        break;
    }
    // Swapping works on the bytes actually read, grouped by the item size the caller passed.
    if (result > 0 && (file->kind & AUSND_FILE_SWAP))
        SwapItems(static_cast<uint8_t*>(buffer), result, size);
    // error reflects only the most recent read.
    file->error = result < 0 ? 1 : 0;
    return result;
}

// Origins 0, 1 and 2 are relative to the start, the current position and the length. The target is
// clamped to [0, length], so seeking past the end lands at the end instead of failing.
int ReallySeek(AUSND_FILE* file, int offset, int origin)
{
    int64_t target = 0;
    switch (origin)
    {
    case 0:
        target = offset;
        break;
    case 1:
        target = static_cast<int64_t>(file->position) + offset;
        break;
    case 2:
        target = static_cast<int64_t>(file->length) + offset;
        break;
    default:
        return -1;
    }
    const int32_t to = ClampTo(target, 0, file->length);
    switch (Kind(file))
    {
    case AUSND_FILE_MEMORY:
        file->position = to;
        return to;
    case AUSND_FILE_DISK:
        if (std::fseek(file->disk, to, SEEK_SET) != 0)
            return -1;
        file->position = to;
        return to;
    case AUSND_FILE_USER:
        if (!g_pSeek || g_pSeek(file->userhandle, to, 0) != 0)
            return -1;
        file->position = to;
        return to;
    case AUSND_FILE_BUFFERED:
    {
        // Only a target inside the buffer's own block may move the buffer
        // offset; anywhere else, backward included, the disk file seeks.
        const int32_t blockstart = file->position - file->bufferoffset;
        const int32_t inblock = to - blockstart;
        if (inblock >= 0 && inblock < AUSND_FILE_BUFFERSIZE)
        {
            file->bufferoffset = inblock;
            file->position = to;
            return to;
        }
        // Resync sets refill, so the next read loads the block that holds the new position.
        Resync(file, to);
        file->position = to;
        return to;
    }
    default:
        return -1;
    }
}

// ---------------------------------------------------------------- request worker

struct FileRequest
{
    // A type of -1 is set by AUSND_File_ClearQueue; the worker still takes such an entry off the
    // ring but runs nothing.
    int type; // 0 read, 1 seek, -1 cancelled
    AUSND_FILE* file;
    void* buffer;
    int size;
    int count;
    int offset;
    int origin;
    // Set while the worker runs the entry, so AUSND_File_ClearQueue leaves an entry in progress
    // alone.
    bool busy;
};

// produced and consumed only grow, and their unsigned difference is the number of queued entries
// even after they wrap. Each one is taken modulo the ring length to pick a slot.
struct RequestQueue
{
    std::mutex lock;
    std::condition_variable wake;
    std::condition_variable done;
    FileRequest entries[AUSND_FILE_QUEUELENGTH]{};
    unsigned int produced = 0;
    unsigned int consumed = 0;
    bool running = false;
    AUSND_THREADHANDLE thread = nullptr;
};

RequestQueue& Queue()
{
    // A function-local static, built on first use.
    static RequestQueue s_queue;
    return s_queue;
}

// The worker holds the lock except while running a request. The entry keeps its slot until
// consumed is increased, so Enqueue cannot overwrite a request that is still running.
int ReadThread(void*)
{
    RequestQueue& q = Queue();
    std::unique_lock<std::mutex> hold(q.lock);
    while (q.running)
    {
        q.wake.wait(hold, [&q] { return !q.running || q.consumed != q.produced; });
        while (q.running && q.consumed != q.produced)
        {
            FileRequest& r = q.entries[q.consumed % AUSND_FILE_QUEUELENGTH];
            r.busy = true;
            hold.unlock();
            if (r.type == 0)
                ReallyRead(r.file, r.buffer, r.size, r.count);
            else if (r.type == 1)
                ReallySeek(r.file, r.offset, r.origin);
            hold.lock();
            r.busy = false;
            // pending is decreased for cancelled entries too, which keeps WaitForPending from
            // waiting forever after AUSND_File_ClearQueue.
            --r.file->pending;
            ++q.consumed;
            // done wakes both WaitForPending waiters and Enqueue calls waiting for a free slot.
            q.done.notify_all();
        }
    }
    return 0;
}

// Repeated calls return the current state. A failed start leaves thread null, so a later call
// tries again.
bool StartWorker()
{
    RequestQueue& q = Queue();
    std::lock_guard<std::mutex> hold(q.lock);
    if (q.thread)
        return q.running;
    q.running = true;
    q.thread = AUSND_Thread_Create(ReadThread, nullptr, -1, 2048);
    // This needs a current device. With a non-real-time output, a thread that was created sees
    // running false and returns.
    if (!q.thread || AUSND_Output_IsNonRealTime(AUSND_CurrentDevice->outputtype))
    {
        // No worker may run: files stay blocking.
        q.running = false;
        q.thread = nullptr;
    }
    return q.running;
}

void WaitForPending(AUSND_FILE* file)
{
    // The unlocked check of the atomic counter skips taking the lock when nothing is queued for
    // this file.
    if (file->pending.load() == 0)
        return;
    RequestQueue& q = Queue();
    std::unique_lock<std::mutex> hold(q.lock);
    q.done.wait(hold, [file] { return file->pending.load() == 0; });
}

// Queues one request; false when the ring is full (the caller then waits).
bool Enqueue(const FileRequest& request)
{
    // Despite the comment above, a full ring is not reported: this waits on done until a slot
    // frees and returns true every time.
    RequestQueue& q = Queue();
    std::unique_lock<std::mutex> hold(q.lock);
    q.done.wait(hold, [&q] { return q.produced - q.consumed < AUSND_FILE_QUEUELENGTH; });
    q.entries[q.produced % AUSND_FILE_QUEUELENGTH] = request;
    // pending rises under the lock before the entry becomes visible, so the worker's later
    // decrease always has a matching increase.
    ++request.file->pending;
    ++q.produced;
    q.wake.notify_all();
    return true;
}

// ---------------------------------------------------------------- asynchronous opens

struct AsyncState
{
    std::mutex lock; // the list is filled by callers and emptied by the open thread
    std::condition_variable wake;
    // A sentinel for a circular doubly linked list, which is empty when head.next points back to
    // head.
    AUSND_ASYNCITEM head{&head, &head, nullptr, 0, nullptr};
    // AUSND_Async_ShutDown sets 1 and waits until the open thread writes 2 on its way out.
    int shutdown = 0; // 0 running, 1 requested, 2 acknowledged
    AUSND_THREADHANDLE thread = nullptr;
    bool inline_only = false; // no thread may exist: items open at once
};

AsyncState& Async()
{
    static AsyncState s_async;
    return s_async;
}

void Unlink(AUSND_ASYNCITEM* item)
{
    item->prev->next = item->next;
    item->next->prev = item->prev;
    // The null links let AUSND_Async_Remove tell that an item is no longer listed.
    item->next = nullptr;
    item->prev = nullptr;
}

void RunItem(AUSND_ASYNCITEM* item)
{
    if (item->open)
        item->open(item);
}

// When the list is empty the thread wakes at least every 50 ms to recheck shutdown. An item
// without a target is dropped after a 25 ms sleep and is not put back.
int AsyncThread(void*)
{
    AsyncState& a = Async();
    std::unique_lock<std::mutex> hold(a.lock);
    while (a.shutdown == 0)
    {
        if (a.head.next == &a.head)
        {
            a.wake.wait_for(hold, std::chrono::milliseconds(50));
            continue;
        }
        AUSND_ASYNCITEM* item = a.head.next;
        Unlink(item);
        hold.unlock();
        if (item->target)
            RunItem(item);
        else
            AUSND_Time_Sleep(25);
        hold.lock();
    }
    a.shutdown = 2;
    a.wake.notify_all();
    return 0;
}
} // namespace

// ---------------------------------------------------------------- public file calls

void AUSND_File_SetCallbacks(AUSND_OPENCALLBACK useropen, AUSND_CLOSECALLBACK userclose, AUSND_READCALLBACK userread,
                             AUSND_SEEKCALLBACK userseek, AUSND_TELLCALLBACK usertell)
{
    AUSND_ClearErrorOnOwner();
    // The callbacks are all or nothing: if any one is null, every stored callback is cleared.
    const bool all = useropen && userclose && userread && userseek && usertell;
    g_pOpen = all ? useropen : nullptr;
    g_pClose = all ? userclose : nullptr;
    g_pRead = all ? userread : nullptr;
    g_pSeek = all ? userseek : nullptr;
    g_pTell = all ? usertell : nullptr;
}

bool AUSND_File_UsingFileCallbacks()
{
    return g_pOpen && g_pClose && g_pRead && g_pSeek && g_pTell;
}

AUSND_FILE* AUSND_File_Open(const char* name, int kind, int length)
{
    if (!name)
        return nullptr;
    void* memory = AUSND_Memory_Calloc(sizeof(AUSND_FILE));
    if (!memory)
    {
        AUSND_ErrorNo = AUSND_ERR_MEMORY;
        return nullptr;
    }
    AUSND_FILE* file = new (memory) AUSND_FILE{};
    // For the memory kind, name is the data pointer itself and length is its size in bytes. Every
    // file starts out blocking, and an endoffset of -1 means there is no end limit.
    file->kind = static_cast<uint8_t>(kind);
    file->blocking = 1;
    file->endoffset = -1;
    bool opened = true;
    switch (kind & AUSND_FILE_KINDMASK)
    {
    case AUSND_FILE_MEMORY:
        opened = length > 0;
        file->memory = reinterpret_cast<const uint8_t*>(name);
        file->length = length;
        break;
    case AUSND_FILE_DISK:
        opened = OpenDisk(file, name);
        break;
    case AUSND_FILE_USER:
        opened = OpenUser(file, name);
        break;
    case AUSND_FILE_BUFFERED:
        file->buffer = static_cast<uint8_t*>(AUSND_Memory_Alloc(AUSND_FILE_BUFFERSIZE));
        file->refill = 1;
        // A failed buffer allocation records a memory error and, through opened, fails the open.
        if (!file->buffer)
            AUSND_ErrorNo = AUSND_ERR_MEMORY;
        opened = file->buffer && OpenDisk(file, name);
        break;
    default:
        break;
    }
    if (!opened)
    {
        // A failed open of any kind frees the partial record and returns null.
        ReleaseRecord(file);
        return nullptr;
    }
    return file;
}

void AUSND_File_Close(AUSND_FILE* file)
{
    if (!file)
        return;
    // Queued requests hold the record's pointer, so they must finish before it is freed.
    WaitForPending(file);
    ReleaseRecord(file);
}

int AUSND_File_Read(void* buffer, int size, int count, AUSND_FILE* file)
{
    if (!file || !buffer)
        return -1;
    // A non-positive size is treated as 1, and a non-positive count reads nothing.
    if (size <= 0)
        size = 1;
    if (count <= 0)
        return 0;
    if (file->endoffset >= 0)
    {
        // endoffset is inclusive and logicalposition is absolute. With endoffset 99,
        // logicalposition 90, size 4 and count 5, available is 10, so count drops to 2.
        const int64_t available = static_cast<int64_t>(file->endoffset) + 1 - file->logicalposition;
        if (static_cast<int64_t>(size) * count > available)
            count = available > 0 ? static_cast<int>(available / size) : 0;
    }
    int result = 0;
    if (file->blocking)
    {
        WaitForPending(file);
        result = count > 0 ? ReallyRead(file, buffer, size, count) : 0;
    }
    else
    {
        Enqueue(FileRequest{0, file, buffer, size, count, 0, 0, false});
        // A non-blocking read reports the full request size before any data arrives, so buffer
        // must stay valid until the worker runs the request.
        result = size * count;
    }
    if (result > 0)
        file->logicalposition += result;
    return result;
}

int AUSND_File_Seek(AUSND_FILE* file, int offset, int origin)
{
    if (!file)
        return -1;
    int64_t target = offset;
    // Origin 0 is relative to startoffset, origin 1 to logicalposition, and origin 2 to one past
    // endoffset, or to length when there is no end limit.
    if (origin == 0)
        target += file->startoffset;
    else if (origin == 1)
        target += file->logicalposition;
    else if (origin == 2)
        target += file->endoffset >= 0 ? static_cast<int64_t>(file->endoffset) + 1 : file->length;
    else
        return -1;
    // Forward seeks stop one past endoffset; an end-relative target is not capped here.
    if (file->endoffset >= 0 && origin != 2 && target > static_cast<int64_t>(file->endoffset) + 1)
        target = static_cast<int64_t>(file->endoffset) + 1;
    const int32_t absolute = ClampTo(target, 0, file->length);
    int result = 0;
    if (file->blocking)
    {
        WaitForPending(file);
        result = ReallySeek(file, absolute, 0);
    }
    else
    {
        // A queued seek always reports the clamped target, since the worker's result is not
        // returned.
        Enqueue(FileRequest{1, file, nullptr, 0, 0, absolute, 0, false});
        result = absolute;
    }
    if (result >= 0)
        file->logicalposition = result;
    return result;
}

int AUSND_File_Tell(AUSND_FILE* file)
{
    if (!file)
        return 0;
    // A non-blocking file answers from logicalposition without waiting, because queued requests
    // may not have run yet.
    if (!file->blocking)
        return file->logicalposition - file->startoffset;
    WaitForPending(file);
    if (Kind(file) == AUSND_FILE_USER && g_pTell)
        return g_pTell(file->userhandle) - file->startoffset;
    return file->position - file->startoffset;
}

int AUSND_File_GetChar(AUSND_FILE* file)
{
    uint8_t c = 0;
    // 0 is returned on failure, which looks the same as reading a zero byte.
    if (AUSND_File_Read(&c, 1, 1, file) != 1)
        return 0;
    return c;
}

int AUSND_File_GetWord(AUSND_FILE* file)
{
    uint8_t w[2] = {0, 0};
    if (!file || AUSND_File_Read(w, 2, 1, file) != 2)
        return 0;
    // The word is put together low byte first from the bytes as read, after any swap that
    // AUSND_FILE_SWAP applied.
    return w[0] | (w[1] << 8);
}

void AUSND_File_SetStartOffset(AUSND_FILE* file, int offset)
{
    if (file)
        file->startoffset = offset < 0 ? 0 : offset;
}

void AUSND_File_SetEndOffset(AUSND_FILE* file, int offset)
{
    // Any negative offset means there is no end limit.
    if (file)
        file->endoffset = offset < 0 ? -1 : offset;
}

void AUSND_File_SetBlocking(AUSND_FILE* file, bool blocking)
{
    if (!file)
        return;
    if (blocking)
    {
        WaitForPending(file);
        file->blocking = 1;
        return;
    }
    // logicalposition starts from the real position so that queued reads and seeks track it. If no
    // worker can run, the file stays blocking.
    file->logicalposition = file->position;
    file->blocking = StartWorker() ? 0 : 1;
}

void AUSND_File_ClearQueue(AUSND_FILE* file)
{
    RequestQueue& q = Queue();
    std::lock_guard<std::mutex> hold(q.lock);
    // Entries for this file that are not yet started are marked cancelled but stay in the ring
    // until the worker reaches them.
    for (unsigned int i = q.consumed; i != q.produced; ++i)
    {
        FileRequest& r = q.entries[i % AUSND_FILE_QUEUELENGTH];
        if (r.file == file && !r.busy)
            r.type = -1;
    }
}

void AUSND_File_WaitForQueueToDrain(AUSND_FILE* file)
{
    if (file)
        WaitForPending(file);
}

void AUSND_File_ShutDown()
{
    RequestQueue& q = Queue();
    AUSND_THREADHANDLE thread = nullptr;
    {
        std::lock_guard<std::mutex> hold(q.lock);
        q.running = false;
        // The handle is taken under the lock and destroyed outside it, so the worker can still
        // take the lock while it finishes.
        thread = q.thread;
        q.thread = nullptr;
        q.wake.notify_all();
    }
    AUSND_Thread_Destroy(thread);
}

// ---------------------------------------------------------------- asynchronous open thread

void AUSND_Async_Init()
{
    AsyncState& a = Async();
    std::lock_guard<std::mutex> hold(a.lock);
    // Resets the list to empty and clears the shutdown state; items that were listed are
    // forgotten.
    a.head.next = &a.head;
    a.head.prev = &a.head;
    a.shutdown = 0;
}

bool AUSND_Async_CreateThread()
{
    AsyncState& a = Async();
    std::lock_guard<std::mutex> hold(a.lock);
    if (a.thread)
        return true;
    a.shutdown = 0;
    a.thread = AUSND_Thread_Create(AsyncThread, nullptr, 1, 16384);
    if (!a.thread)
    {
        AUSND_ErrorNo = AUSND_ERR_MEMORY;
        return false;
    }
    // With a non-real-time output the thread still exists, but items are run at once instead of
    // being queued.
    a.inline_only = AUSND_Output_IsNonRealTime(AUSND_CurrentDevice->outputtype);
    return true;
}

bool AUSND_Async_Add(AUSND_ASYNCITEM* item)
{
    if (!item || !AUSND_Async_CreateThread())
        return false;
    AsyncState& a = Async();
    {
        std::lock_guard<std::mutex> hold(a.lock);
        if (!a.inline_only)
        {
            // Items are appended at the tail, so the thread opens them in the order they were
            // added.
            item->next = &a.head;
            item->prev = a.head.prev;
            a.head.prev->next = item;
            a.head.prev = item;
            a.wake.notify_all();
            return true;
        }
    }
    // In inline-only mode the item opens on the caller's thread before this returns.
    RunItem(item);
    return true;
}

bool AUSND_Async_Remove(AUSND_ASYNCITEM* item)
{
    AsyncState& a = Async();
    std::lock_guard<std::mutex> hold(a.lock);
    // An item the thread has already taken is unlinked, so removing it returns false.
    if (!item || !item->next)
        return false;
    Unlink(item);
    return true;
}

void AUSND_Async_ShutDown()
{
    AsyncState& a = Async();
    AUSND_THREADHANDLE thread = nullptr;
    {
        std::unique_lock<std::mutex> hold(a.lock);
        if (!a.thread)
            return;
        if (!a.inline_only)
        {
            a.shutdown = 1;
            a.wake.notify_all();
            // The wait ends only when the open thread has left its loop and written 2. In
            // inline-only mode the handle is destroyed without this handshake.
            a.wake.wait(hold, [&a] { return a.shutdown == 2; });
        }
        thread = a.thread;
        a.thread = nullptr;
        a.inline_only = false;
    }
    AUSND_Thread_Destroy(thread);
}
