#include "engine/foundation/allocatornormal.h"

#include "engine/foundation/asanmark.h"
#include "engine/foundation/syspages.h"
#include "engine/foundation/zmalloc.h"

#include <new>

ZAllocatorNormal::ZAllocatorNormal(void* start, uint32_t size)
    : m_pStart(static_cast<uint8_t*>(start)), m_lSize(size), m_pHeap(nullptr)
{
    alignas(ZMalloc) static unsigned char s_Allocator[sizeof(ZMalloc)];
    static bool s_bBuilt = false;
    if (s_bBuilt)
        reinterpret_cast<ZMalloc*>(s_Allocator)->~ZMalloc();
    m_pHeap = ::new (s_Allocator) ZMalloc();
    s_bBuilt = true;
    ClearAndAdd();
}

int ZAllocatorNormal::SetAllocDirection(int direction)
{
    return m_pHeap->SetAllocDirection(direction);
}

void* ZAllocatorNormal::Alloc(size_t size, uint8_t*& blockStart, uint8_t*& blockEnd)
{
    return m_pHeap->Alloc(size, blockStart, blockEnd);
}

bool ZAllocatorNormal::Free(void* p)
{
    if (!Owns(p))
        return false;
    m_pHeap->Free(p);
    return true;
}

bool ZAllocatorNormal::Shrink(void* p, size_t newSize)
{
    if (!Owns(p))
        return false;
    m_pHeap->Shrink(p, newSize);
    return true;
}

void ZAllocatorNormal::Reset()
{
    m_pHeap->Reset();
    ClearAndAdd();
}

void ZAllocatorNormal::ClearAndAdd()
{
    // Pages of the system's heap mapping are given back rather than written: they read as zero
    // and cost nothing until the heap uses them again.
    // The wipe drops every block without a delete: under AddressSanitizer the element counts
    // that new[] marked in front of arrays still alive would stay marked over memory handed out
    // again, so the whole arena is cleared of marks first.
    if (m_pStart && m_lSize >= ZMalloc::kBlockOverhead + 32 && m_lSize <= 0x7FFFFFF0u) {
        KVN_ASAN_UNPOISON(m_pStart, m_lSize);
        SysPagesZero(m_pStart, m_lSize);
    }
    m_pHeap->AddClearedBlock(m_pStart, m_lSize);
}

uint32_t ZAllocatorNormal::GetFreeTotal()
{
    return m_pHeap->GetBlockSize() - static_cast<uint32_t>(m_pHeap->GetBytesInUse());
}

uint32_t ZAllocatorNormal::GetLargestBlock()
{
    return m_pHeap->GetLargestFreeBlockSize();
}

void ZAllocatorNormal::AddTemporaryBlock(void* start, uint32_t size)
{
    m_pHeap->AddBlock(start, size);
}
