/*
 * Tracks which offset ranges are free, using a table with one link per free range. Reset starts
 * with a single range; allocations shrink or remove links, and Free grows a neighbouring link or
 * adds a new one. Ranges in use are not recorded, so Free depends on the caller's offset and size
 * being right. The table has no order, which lets the last link fill the place of a removed one.
 */
#include "engine/foundation/offsetalloc.h"

#include "engine/foundation/fataltrap.h"

#include <SDL3/SDL_log.h>

ZOffsetAlloc::ZOffsetAlloc(uint32_t start, uint32_t end, uint32_t capacity, ZLink* table)
    : m_pLinks(table), m_lCount(0), m_lCapacity(capacity), m_bExternalTable(table != nullptr)
{
    if (!m_pLinks)
        m_pLinks = new ZLink[capacity ? capacity : 1];
    // Matches the single link allocated above for capacity 0; a caller's table of capacity 0
    // records nothing.
    if (m_lCapacity == 0)
        m_lCapacity = m_bExternalTable ? 0 : 1;
    Reset(start, end);
}

ZOffsetAlloc::~ZOffsetAlloc()
{
    if (!m_bExternalTable)
        delete[] m_pLinks;
}

void ZOffsetAlloc::Reset(uint32_t start, uint32_t end)
{
    if (end <= start)
        ZFatalTrap("offset alloc: empty region %u..%u", start, end);
    m_lCount = 0;
    Append(start, end - start);
}

void ZOffsetAlloc::Append(uint32_t offset, uint32_t size)
{
    if (m_lCount >= m_lCapacity) {
        SDL_Log("memory: offset table full (%u ranges), %u bytes at offset %u are lost", m_lCapacity, size, offset);
        return;
    }
    m_pLinks[m_lCount].m_lOffset = offset;
    m_pLinks[m_lCount].m_lSize = size;
    ++m_lCount;
}

void ZOffsetAlloc::CopyLastToCurrent(ZLink* link)
{
    // If link is itself the last one, it is copied onto itself and just the count drops.
    --m_lCount;
    *link = m_pLinks[m_lCount];
}

uint32_t ZOffsetAlloc::Alloc(uint32_t size, int /*flag*/)
{
    ZLink* best = nullptr;
    for (uint32_t i = 0; i < m_lCount; ++i) {
        ZLink& l = m_pLinks[i];
        if (l.m_lSize == size) {
            uint32_t offset = l.m_lOffset;
            // An exact fit removes the link, so no range of size 0 is left behind.
            CopyLastToCurrent(&l);
            return offset;
        }
        if (l.m_lSize > size && (!best || l.m_lSize < best->m_lSize))
            best = &l;
    }
    if (!best)
        return kNoRoom;
    // With free sizes 100 and 40, a request for 30 cuts the 40 and leaves 10.
    uint32_t offset = best->m_lOffset;
    best->m_lOffset += size;
    best->m_lSize -= size;
    return offset;
}

uint32_t ZOffsetAlloc::AllocHi(uint32_t size)
{
    ZLink* best = nullptr;
    for (uint32_t i = 0; i < m_lCount; ++i) {
        ZLink& l = m_pLinks[i];
        if (l.m_lSize == size) {
            uint32_t offset = l.m_lOffset;
            CopyLastToCurrent(&l);
            return offset;
        }
        // Height decides only among larger ranges; an exact fit is taken at once, wherever it
        // lies.
        if (l.m_lSize > size && (!best || l.m_lOffset > best->m_lOffset))
            best = &l;
    }
    if (!best)
        return kNoRoom;
    // The link keeps its start: 20 cut from offset 100, size 50 leaves size 30, and the piece
    // begins at 130.
    best->m_lSize -= size;
    return best->m_lOffset + best->m_lSize;
}

void ZOffsetAlloc::Free(uint32_t offset, uint32_t size)
{
    uint32_t end = offset + size;
    for (uint32_t i = 0; i < m_lCount; ++i) {
        ZLink& l = m_pLinks[i];
        if (l.m_lOffset == end) {
            // The freed range lies just below this link.
            l.m_lOffset = offset;
            l.m_lSize += size;
            // Earlier links matched neither end, so the search goes on from i + 1. Freeing 40 to
            // 60 between links 60 to 100 and 0 to 40 leaves one link, 0 to 100.
            for (uint32_t j = i + 1; j < m_lCount; ++j) {
                ZLink& below = m_pLinks[j];
                if (below.m_lOffset + below.m_lSize == offset) {
                    l.m_lOffset = below.m_lOffset;
                    l.m_lSize += below.m_lSize;
                    CopyLastToCurrent(&below);
                    break;
                }
            }
            return;
        }
        if (l.m_lOffset + l.m_lSize == offset) {
            // The freed range lies just above this link.
            l.m_lSize += size;
            for (uint32_t j = i + 1; j < m_lCount; ++j) {
                ZLink& above = m_pLinks[j];
                if (above.m_lOffset == end) {
                    l.m_lSize += above.m_lSize;
                    CopyLastToCurrent(&above);
                    break;
                }
            }
            return;
        }
    }
    Append(offset, size);
}

void ZOffsetAlloc::AddFreeSpace(uint32_t offset, uint32_t size)
{
    // No merging here, unlike in Free, so a range next to a free one stays a separate link.
    Append(offset, size);
}

uint32_t ZOffsetAlloc::GetLargestFreeBlock() const
{
    // Stays 0 when nothing is free.
    uint32_t largest = 0;
    for (uint32_t i = 0; i < m_lCount; ++i)
        if (m_pLinks[i].m_lSize > largest)
            largest = m_pLinks[i].m_lSize;
    return largest;
}
