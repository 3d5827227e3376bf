/*
 * Hands out equal-sized slots from one array in constant time. Init fills a stack with the indices
 * 0 to count - 1, and m_lInUse splits it: the free indices start there. Alloc takes the index at
 * the split and moves it up; DeAlloc moves it down and writes the index back. Init may be called
 * again, since SetUp first releases what the pool held.
 */
#include "engine/foundation/mempool.h"

#include "engine/foundation/fataltrap.h"

CMemPool::~CMemPool()
{
    DeInit();
}

void CMemPool::SetUp(uint32_t itemSize, uint32_t count, uint32_t alignment)
{
    DeInit();
    if (count > kMaxItems)
        ZFatalTrap("mem pool: %u items, at most %u", count, kMaxItems);
    if (alignment == 0 || (alignment & (alignment - 1)) != 0)
        ZFatalTrap("mem pool: alignment %u is not a power of two", alignment);
    // Works only for powers of two: 20 bytes at alignment 16 give (20 + 15) & ~15 = 32.
    m_lStride = (itemSize + alignment - 1) & ~(alignment - 1);
    m_lCount = count;
}

void CMemPool::Init(uint32_t itemSize, uint32_t count, uint32_t alignment)
{
    SetUp(itemSize, count, alignment);
    size_t itemsBytes = static_cast<size_t>(m_lStride) * m_lCount;
    itemsBytes += itemsBytes & 1;  // the stack of 16-bit indices follows at an even offset
    m_pItems = new uint8_t[itemsBytes + sizeof(uint16_t) * m_lCount];
    m_pStack = reinterpret_cast<uint16_t*>(m_pItems + itemsBytes);
    m_lOwned = 1;
    InitAllocTable();
}

void CMemPool::Init(uint32_t itemSize, uint32_t count, void* storage, uint32_t alignment)
{
    SetUp(itemSize, count, alignment);
    m_pItems = static_cast<uint8_t*>(storage);
    m_pStack = new uint16_t[m_lCount ? m_lCount : 1];
    m_lOwned = 0;
    InitAllocTable();
}

void CMemPool::InitAllocTable()
{
    for (uint32_t i = 0; i < m_lCount; ++i)
        m_pStack[i] = static_cast<uint16_t>(i);
    m_lInUse = 0;
}

void* CMemPool::Alloc()
{
    int index;
    return Alloc(index);
}

void* CMemPool::Alloc(int& index)
{
    if (m_lInUse >= m_lCount) {
        index = -1;
        return nullptr;
    }
    index = m_pStack[m_lInUse++];
    return m_pItems + static_cast<size_t>(index) * m_lStride;
}

void CMemPool::DeAlloc(void* item)
{
    if (!item)
        return;
    if (m_lInUse == 0)
        ZFatalTrap("mem pool: more items given back than handed out");
    // Rounds down to the slot, so byte 64 at stride 32 is index 2; the item must come from this
    // pool.
    size_t index = static_cast<size_t>(static_cast<uint8_t*>(item) - m_pItems) / m_lStride;
    m_pStack[--m_lInUse] = static_cast<uint16_t>(index);
}

void CMemPool::DeInit()
{
    // An owned block also contains the stack, so one delete frees both.
    if (m_lOwned)
        delete[] m_pItems;
    else
        delete[] m_pStack;
    m_pItems = nullptr;
    m_pStack = nullptr;
    m_lCount = 0;
    m_lInUse = 0;
    m_lOwned = 0;
}
