// The light sets of geom draw entries, kept until the mesh-cache generation changes.
#include "host/gpu/gpulighting.h"

#include "host/gpu/meshcache.h"

#include <SDL3/SDL.h>

namespace {

// A null key marks a free slot. A slot with a key but m_bValid 0 belongs to a forgotten geom and
// still counts as taken.
struct SLightCacheEntrySDL {
    const ZGeomDrawEntry* m_pKey;
    uint8_t m_bValid;
    SLightSetSDL m_Set;
};

// A hash table with linear probing, keyed by the entry's address. The capacity is a power of two
// (1024, then doubled), which lets the probes wrap with a mask.
struct SLightCacheSDL {
    SLightCacheEntrySDL* m_pEntries = nullptr;
    uint32_t m_lCapacity = 0;
    uint32_t m_lCount = 0;
    uint32_t m_lGeneration = 0;
};

SLightCacheSDL s_LightCache;

// Also finds forgotten sets, so callers check m_bValid. The probe ends because GrowLightCache
// keeps at least half the slots free.
SLightCacheEntrySDL* FindLightSet(const ZGeomDrawEntry* key)
{
    if (!s_LightCache.m_pEntries || !key)
        return nullptr;
    const uint32_t mask = s_LightCache.m_lCapacity - 1;
    for (uint32_t i = MeshCacheSlot(key, 4, s_LightCache.m_lCapacity);; i = (i + 1) & mask) {
        SLightCacheEntrySDL& e = s_LightCache.m_pEntries[i];
        if (e.m_pKey == key)
            return &e;
        if (!e.m_pKey)
            return nullptr;
    }
}

// Makes room for one more key before an insert: with 1024 slots the 512th key still fits, the
// 513th doubles the table.
bool GrowLightCache()
{
    if (s_LightCache.m_lCapacity >= 2 * s_LightCache.m_lCount + 2)
        return true;
    const uint32_t capacity = s_LightCache.m_lCapacity ? s_LightCache.m_lCapacity * 2 : 1024;
    auto* entries = static_cast<SLightCacheEntrySDL*>(SDL_calloc(capacity, sizeof(SLightCacheEntrySDL)));
    // The old table is still whole, so the sets stored so far remain usable.
    if (!entries)
        return false;
    // A key's slot depends on the capacity, so each key is placed anew. Forgotten ones move along
    // too.
    for (uint32_t i = 0; i < s_LightCache.m_lCapacity; ++i) {
        const SLightCacheEntrySDL& e = s_LightCache.m_pEntries[i];
        if (!e.m_pKey)
            continue;
        for (uint32_t j = MeshCacheSlot(e.m_pKey, 4, capacity);; j = (j + 1) & (capacity - 1)) {
            if (!entries[j].m_pKey) {
                entries[j] = e;
                break;
            }
        }
    }
    SDL_free(s_LightCache.m_pEntries);
    s_LightCache.m_pEntries = entries;
    s_LightCache.m_lCapacity = capacity;
    return true;
}

}  // namespace

// Takes over the current mesh-cache generation, so that sets stored from now on count as current.
void LightsCacheClear()
{
    SDL_free(s_LightCache.m_pEntries);
    s_LightCache = SLightCacheSDL();
    s_LightCache.m_lGeneration = MeshCacheGeneration();
}

// Null for a stale generation, an unknown geom or a forgotten one. The pointer holds only until
// the table grows or is cleared.
const SLightSetSDL* LightsForGeom(const ZGeomDrawEntry* entry)
{
    if (s_LightCache.m_lGeneration != MeshCacheGeneration())
        return nullptr;
    const SLightCacheEntrySDL* e = FindLightSet(entry);
    return e && e->m_bValid ? &e->m_Set : nullptr;
}

// Returns the slot to fill, already marked valid, so the caller must write the set at once. A
// known geom gets its old contents back, with the serial that LightsGather counts on from; a new
// one gets zeros. Null when the entry is null or the table cannot grow.
SLightSetSDL* LightsStoreForGeom(const ZGeomDrawEntry* entry)
{
    if (!entry)
        return nullptr;
    if (s_LightCache.m_lGeneration != MeshCacheGeneration())
        LightsCacheClear();
    if (SLightCacheEntrySDL* e = FindLightSet(entry)) {
        e->m_bValid = 1;
        return &e->m_Set;
    }
    if (!GrowLightCache())
        return nullptr;
    const uint32_t mask = s_LightCache.m_lCapacity - 1;
    for (uint32_t i = MeshCacheSlot(entry, 4, s_LightCache.m_lCapacity);; i = (i + 1) & mask) {
        SLightCacheEntrySDL& e = s_LightCache.m_pEntries[i];
        if (!e.m_pKey) {
            SDL_zero(e);
            e.m_pKey = entry;
            e.m_bValid = 1;
            ++s_LightCache.m_lCount;
            return &e.m_Set;
        }
    }
}

void LightsForgetGeom(const ZGeomDrawEntry* entry)
{
    // The slot keeps its key (the probe chains stay whole); the set is no longer valid.
    if (SLightCacheEntrySDL* e = FindLightSet(entry))
        e->m_bValid = 0;
}

// Includes forgotten geoms, whose slots stay taken.
uint32_t LightsCacheCount()
{
    return s_LightCache.m_lCount;
}
