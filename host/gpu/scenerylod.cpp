/*
 * Remembers two small masks per entry address in a fixed hash table with linear probing; single
 * entries are never removed, so an empty slot ends a search.
 */
#include "host/gpu/scenerylod.h"

#include <cstring>

namespace {

SSceneryLodSlot s_aSceneryLOD[kSceneryLodSlots];
uint32_t s_lSceneryLODUsed = 0;

// Drops the low four address bits and wraps by mask, which needs a power-of-two table: 0x1000
// gives 256 * 31153, slot 12544.
uint32_t StartSlot(uintptr_t address)
{
    return (uint32_t(address >> 4) * 31153u) & (kSceneryLodSlots - 1);
}

SSceneryLodSlot* Probe(uintptr_t address)
{
    uint32_t slot = StartSlot(address);
    for (uint32_t n = 0; n < kSceneryLodSlots; ++n) {
        SSceneryLodSlot* s = &s_aSceneryLOD[slot];
        if (s->m_lEntry == address || s->m_lEntry == 0)
            return s;
        slot = (slot + 1) & (kSceneryLodSlots - 1);
    }
    return nullptr;
}

}  // namespace

SSceneryLodSlot* SceneryLodFind(const void* entry)
{
    const auto address = reinterpret_cast<uintptr_t>(entry);
    if (!address)
        return nullptr;
    SSceneryLodSlot* s = Probe(address);
    return s && s->m_lEntry == address ? s : nullptr;
}

SSceneryLodSlot* SceneryLodInsert(const void* entry)
{
    const auto address = reinterpret_cast<uintptr_t>(entry);
    if (!address)
        return nullptr;
    if (SSceneryLodSlot* s = SceneryLodFind(entry))
        return s;
    // Clearing early leaves free slots, so the Probe below cannot return null. Slot pointers
    // obtained before a clear no longer describe their entries.
    if (s_lSceneryLODUsed >= kSceneryLodClearAt)
        SceneryLodClear();
    SSceneryLodSlot* s = Probe(address);
    s->m_lEntry = address;
    s->m_nOverride = 0;
    s->m_nApplied = 0;
    ++s_lSceneryLODUsed;
    return s;
}

uint32_t SceneryLodUsed()
{
    return s_lSceneryLODUsed;
}

void SceneryLodClear()
{
    std::memset(s_aSceneryLOD, 0, sizeof(s_aSceneryLOD));
    s_lSceneryLODUsed = 0;
}
