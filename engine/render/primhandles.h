// The global prim handle table: handle h (below 0x9FFF + 1) names the record at table[h] in
// the installed prim buffer. File prims come first (0 .. count - 1, entry 0 always null), then
// persistent run-time prims counting up, and temporary run-time prims counting down from
// 0x9FFF. Beside every pointer the table keeps the size of the block it names, so that every
// field read through a handle can be checked against its block.
//
// While a prim buffer is being installed or compacted, g_pPrimHandleTable points at its handle
// table and FreePrimData decrements reference counts there; at all other times releases go to
// the release queue, which the next compaction processes.
#pragma once

#include <cstdint>
#include <cstring>

constexpr uint32_t kPrimHandleCount = 40960;        // entries of the handle table
constexpr uint32_t kPrimHandleLast = 0x9FFF;        // the first temporary run-time handle
constexpr uint32_t kPrimReleaseQueueSize = 256;
constexpr uint32_t kPrimRunTimeArea = 65536;        // bytes behind the file's data
constexpr uint32_t kPrimChainLimit = kPrimHandleCount;   // steps of a chain walk at most

// One entry of a prim file's handle table (16 bytes, little-endian).
struct SHandleTableEntry {
    uint32_t m_lOffset;     // of the block from the buffer start
    uint32_t m_lSize;       // of the block in bytes
    uint32_t m_lRefCount;   // 0: the block is dropped by compaction
    uint32_t m_lExtra;      // copied, never interpreted
};
static_assert(sizeof(SHandleTableEntry) == 16);

extern unsigned char* g_apPrimHandleToPointerTable[kPrimHandleCount];
extern uint32_t g_alPrimHandleToSizeTable[kPrimHandleCount];
extern uint32_t g_lPrimHandleToPointerCount;
extern uint32_t g_lPrimHandleToPointerFreeFront;
extern uint32_t g_lPrimHandleToPointerFreeBack;
extern SHandleTableEntry* g_pPrimHandleTable;
extern uint32_t g_lPrimHandleTableCount;            // entries of g_pPrimHandleTable
extern uint32_t g_lPrimToFreeCount;
extern uint32_t g_lPrimToFreeList[kPrimReleaseQueueSize];

// Clears every pointer and size of the table.
void PrimHandlesClear();

// Releases a prim handle (bit 31 cleared; 0 ignored): while a handle table is set its entry's
// reference count drops by one (never below 0), otherwise the handle joins the release queue
// (a 257th entry is fatal).
void PrimRelease(uint32_t handle);

// The block of a handle and its size; null for 0, for a handle past the table, for a handle
// naming nothing and for a bit-31 handle (an address in 31 bits cannot name memory here).
unsigned char* PrimBlock(uint32_t handle, uint32_t* size = nullptr);

// Fields of a prim's block, read and written only when they lie inside it. The readers answer
// false (and leave `out` alone) otherwise.
bool PrimRead(uint32_t handle, uint32_t offset, void* out, uint32_t bytes);
bool PrimWrite(uint32_t handle, uint32_t offset, const void* in, uint32_t bytes);

template <class T>
inline T PrimField(uint32_t handle, uint32_t offset, T fallback = T())
{
    T value = fallback;
    PrimRead(handle, offset, &value, sizeof value);
    return value;
}

// The same for a record already in hand, with its size.
template <class T>
inline T BlockField(const unsigned char* block, uint32_t size, uint32_t offset, T fallback = T())
{
    T value = fallback;
    if (block && offset <= size && sizeof(T) <= size - offset)
        std::memcpy(&value, block + offset, sizeof value);
    return value;
}
