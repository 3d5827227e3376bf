/*
 * Threads a fixed array of entries through one link field, so each entry sits either on the free
 * list or on one animation's list. FindEntry and AllocEntry mark entries as used, and Update
 * reclaims the unmarked ones, so pointers handed out may be reused after it.
 */
#include "engine/animphys/statecache.h"

#include <cstddef>
#include <new>

namespace Animation {

StateCache::StateCache(unsigned animations, unsigned entries, unsigned floatsPerEntry)
    : m_nAnimations(animations), m_nCapacity(entries), m_nFloats(floatsPerEntry)
{
    m_ppLists = new (std::nothrow) StreamPacker::BlockCache*[animations ? animations : 1]();
    m_pEntries = new (std::nothrow) StreamPacker::BlockCache[entries ? entries : 1]();
    m_pValues = new (std::nothrow) float[size_t(entries ? entries : 1) * (floatsPerEntry ? floatsPerEntry : 1)];
    if (!IsValid())
        return;
    for (unsigned i = 0; i < entries; ++i) {
        // Each entry owns a fixed slice for life: with 32 floats per entry, entry 3 starts at
        // float 96.
        m_pEntries[i].m_pValues = m_pValues + size_t(i) * floatsPerEntry;
        m_pEntries[i].m_pNext = i + 1 < entries ? &m_pEntries[i + 1] : nullptr;
    }
    m_pFree = entries ? m_pEntries : nullptr;
}

StateCache::~StateCache()
{
    delete[] m_ppLists;
    delete[] m_pEntries;
    delete[] m_pValues;
}

StreamPacker::BlockCache* StateCache::FindEntry(int anim, int block)
{
    if (anim < 0 || unsigned(anim) >= m_nAnimations)
        return nullptr;
    for (StreamPacker::BlockCache* e = m_ppLists[anim]; e; e = e->m_pNext) {
        if (e->m_sBlock == block) {
            ++e->m_iUseCount;
            ++m_nHits;
            return e;
        }
    }
    ++m_nMisses;
    return nullptr;
}

StreamPacker::BlockCache* StateCache::AllocEntry(int anim, int block)
{
    // Nothing is evicted when the pool is empty, and an existing entry for the block is not looked
    // for, so call FindEntry first.
    if (anim < 0 || unsigned(anim) >= m_nAnimations || !m_pFree)
        return nullptr;
    StreamPacker::BlockCache* e = m_pFree;
    m_pFree = e->m_pNext;
    ++m_nUsed;
    e->m_sBlock = int16_t(block);
    // Counts as a use, so a new entry survives the next Update.
    e->m_iUseCount = 1;
    e->m_pNext = m_ppLists[anim];
    m_ppLists[anim] = e;
    return e;
}

void StateCache::Update()
{
    for (unsigned a = 0; a < m_nAnimations; ++a) {
        // Pointing at the link itself lets the head be unlinked like any other entry.
        StreamPacker::BlockCache** link = &m_ppLists[a];
        while (StreamPacker::BlockCache* e = *link) {
            if (e->m_iUseCount == 0) {
                *link = e->m_pNext;
                e->m_pNext = m_pFree;
                m_pFree = e;
                --m_nUsed;
            } else {
                e->m_iUseCount = 0;
                link = &e->m_pNext;
            }
        }
    }
    m_nHits = 0;
    m_nMisses = 0;
}

}  // namespace Animation
