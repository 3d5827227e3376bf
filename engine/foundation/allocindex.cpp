/*
 * Pops and pushes indices on a free list threaded through the table itself, with m_lHead as its
 * top. Clean builds the list, New pops from it and Free pushes back. A head of -1 means the list
 * is empty.
 */
#include "engine/foundation/allocindex.h"

#include "engine/foundation/fataltrap.h"

ZAllocIndex::ZAllocIndex(uint32_t bits)
{
    if (bits > 30)
        ZFatalTrap("alloc index: 2^%u indices", bits);
    m_lSize = 1u << bits;
    m_pTable = new uint32_t[m_lSize];
    Clean();
}

ZAllocIndex::~ZAllocIndex()
{
    delete[] m_pTable;
}

void ZAllocIndex::Clean()
{
    for (uint32_t i = 0; i + 1 < m_lSize; ++i)
        m_pTable[i] = i + 1;
    // The last free word links to itself, which ends the list.
    m_pTable[m_lSize - 1] = m_lSize - 1;
    m_lHead = 0;
    m_lCount = 0;
}

uint32_t ZAllocIndex::New()
{
    const uint32_t mask = m_lSize - 1;
    for (;;) {
        if (m_lHead < 0)
            ZFatalTrap("alloc index: all %u indices in use", m_lSize);
        uint32_t index = static_cast<uint32_t>(m_lHead);
        uint32_t link = m_pTable[index] & mask;
        m_lHead = link == index ? -1 : static_cast<int32_t>(link);
        // With 4 indices, word 0 starts as 1 and becomes 4: index 0, handed out once.
        uint32_t word = index | ((m_pTable[index] + m_lSize) & ~mask);
        m_pTable[index] = word;
        if ((word & ~mask) == 0)
            continue;  // its use count wrapped: dropped
        ++m_lCount;
        return index;
    }
}

void ZAllocIndex::Free(uint32_t index)
{
    const uint32_t mask = m_lSize - 1;
    index &= mask;
    uint32_t successor = m_lHead < 0 ? index : static_cast<uint32_t>(m_lHead);
    m_pTable[index] = (m_pTable[index] & ~mask) | successor;
    m_lHead = static_cast<int32_t>(index);
    --m_lCount;
}
