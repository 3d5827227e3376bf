/*
 * Maps prim handles to memory blocks through two parallel arrays, one of addresses and one of
 * sizes, indexed by the same handle. PrimRead and PrimWrite get their block from PrimBlock and
 * copy bytes only when the whole range lies inside it. PrimRelease frees no memory itself: it
 * lowers a count in the installed handle table or queues the handle.
 */
#include "engine/render/primhandles.h"

#include "engine/foundation/fataltrap.h"

unsigned char* g_apPrimHandleToPointerTable[kPrimHandleCount];
uint32_t g_alPrimHandleToSizeTable[kPrimHandleCount];
uint32_t g_lPrimHandleToPointerCount = 0;
uint32_t g_lPrimHandleToPointerFreeFront = 0;
uint32_t g_lPrimHandleToPointerFreeBack = kPrimHandleLast;
SHandleTableEntry* g_pPrimHandleTable = nullptr;
uint32_t g_lPrimHandleTableCount = 0;
uint32_t g_lPrimToFreeCount = 0;
uint32_t g_lPrimToFreeList[kPrimReleaseQueueSize];

void PrimHandlesClear()
{
    // Only the two lookup arrays are reset here; the free indexes and the release queue keep their
    // values.
    std::memset(g_apPrimHandleToPointerTable, 0, sizeof g_apPrimHandleToPointerTable);
    std::memset(g_alPrimHandleToSizeTable, 0, sizeof g_alPrimHandleToSizeTable);
}

unsigned char* PrimBlock(uint32_t handle, uint32_t* size)
{
    if (size)
        *size = 0;
    if (handle == 0 || handle >= kPrimHandleCount)
        return nullptr;
    unsigned char* block = g_apPrimHandleToPointerTable[handle];
    if (block && size)
        *size = g_alPrimHandleToSizeTable[handle];
    return block;
}

bool PrimRead(uint32_t handle, uint32_t offset, void* out, uint32_t bytes)
{
    uint32_t size = 0;
    const unsigned char* block = PrimBlock(handle, &size);
    // The offset is tested first so that size - offset can't wrap around. With size 64 and offset
    // 60, a read of 8 bytes fails because only 4 are left.
    if (!block || offset > size || bytes > size - offset)
        return false;
    std::memcpy(out, block + offset, bytes);
    return true;
}

bool PrimWrite(uint32_t handle, uint32_t offset, const void* in, uint32_t bytes)
{
    uint32_t size = 0;
    unsigned char* block = PrimBlock(handle, &size);
    if (!block || offset > size || bytes > size - offset)
        return false;
    std::memcpy(block + offset, in, bytes);
    return true;
}

void PrimRelease(uint32_t handle)
{
    handle &= 0x7FFFFFFFu;
    if (handle == 0)
        return;
    if (g_pPrimHandleTable) {
        if (handle < g_lPrimHandleTableCount && g_pPrimHandleTable[handle].m_lRefCount != 0)
            --g_pPrimHandleTable[handle].m_lRefCount;
        return;
    }
    if (g_lPrimToFreeCount >= kPrimReleaseQueueSize)
        ZFatalTrap("render: more than %u prims released before the next prim pack", kPrimReleaseQueueSize);
    g_lPrimToFreeList[g_lPrimToFreeCount++] = handle;
}
