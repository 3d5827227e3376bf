#include "engine/foundation/tests/zmallocsimplereference.h"

#include <cstring>

ZMallocSimpleReference::ZMallocSimpleReference(uint32_t capacity, uint32_t headerSize)
    : m_lHeaderSize(headerSize), m_lCapacity(capacity), m_Table(capacity)
{
}

ZMallocSimpleReference::SFreeLink* ZMallocSimpleReference::AllocFreeLink()
{
    if (m_lCount >= m_lCapacity)
        return nullptr;
    SFreeLink* link = &Links()[m_lCount++];
    link->m_pStart = nullptr;
    link->m_lLength = 0;
    return link;
}

void ZMallocSimpleReference::FreeFreeLink(SFreeLink* link)
{
    *link = Links()[--m_lCount];
}

void ZMallocSimpleReference::AddBlock(void* start, uint32_t length)
{
    m_lTotal += length;
    if (SFreeLink* link = AllocFreeLink()) {
        link->m_pStart = static_cast<uint8_t*>(start);
        link->m_lLength = length;
    }
}

void* ZMallocSimpleReference::Alloc(uint32_t size, uint8_t*& blockStart, uint8_t*& blockEnd)
{
    if (size == 0 || m_lCount == 0 || size > 0x7FFFFFFFu - 2 * m_lHeaderSize)
        return nullptr;
    uint32_t length = (size + m_lHeaderSize + m_lHeaderSize - 1) & ~(m_lHeaderSize - 1);
    SFreeLink* best = nullptr;
    uint32_t bestWaste = 0;
    for (uint32_t i = 0; i < m_lCount; ++i) {
        SFreeLink& l = Links()[i];
        if (l.m_lLength < length)
            continue;
        uint32_t waste = l.m_lLength - length;
        if (waste < 8) {
            best = &l;
            bestWaste = waste;
            break;
        }
        if (!best || waste < bestWaste) {
            best = &l;
            bestWaste = waste;
        }
    }
    if (!best)
        return nullptr;
    if (bestWaste < 8)
        length += bestWaste;
    uint8_t* block = best->m_pStart;
    std::memcpy(block, &length, sizeof length);
    best->m_pStart += length;
    best->m_lLength -= length;
    if (best->m_lLength == 0)
        FreeFreeLink(best);
    blockStart = block;
    blockEnd = block + length;
    return block + m_lHeaderSize;
}

void ZMallocSimpleReference::Free(void* p)
{
    if (!p)
        return;
    uint8_t* block = static_cast<uint8_t*>(p) - m_lHeaderSize;
    uint32_t length;
    std::memcpy(&length, block, sizeof length);
    SFreeLink* merged = nullptr;
    for (uint32_t i = 0; i < m_lCount; ++i) {
        SFreeLink& l = Links()[i];
        uint8_t* start = merged ? merged->m_pStart : block;
        uint32_t len = merged ? merged->m_lLength : length;
        bool after = start + len == l.m_pStart;         // the range starts right after
        bool before = l.m_pStart + l.m_lLength == start;  // the range ends right before
        if (&l == merged || (!after && !before))
            continue;
        uint8_t* unionStart = before ? l.m_pStart : start;
        uint32_t unionLength = len + l.m_lLength;
        l.m_pStart = unionStart;
        l.m_lLength = unionLength;
        if (!merged) {
            merged = &l;
            continue;
        }
        // A second range touches the first merged one: it takes the whole union.
        FreeFreeLink(merged);
        return;
    }
    if (merged)
        return;
    if (SFreeLink* link = AllocFreeLink()) {
        link->m_pStart = block;
        link->m_lLength = length;
    }
}

uint32_t ZMallocSimpleReference::AllocSize(const void* p) const
{
    uint32_t length;
    std::memcpy(&length, static_cast<const uint8_t*>(p) - m_lHeaderSize, sizeof length);
    return length - m_lHeaderSize;
}
