/*
 * Keeps two masks per entry address in a fixed table with linear probing. The setters take a slot
 * through Insert, the readers go through SceneryLODFind, and both rely on Probe. Slots are not
 * freed singly, since a hole would cut off entries that were probed past it; only a full clear
 * empties them. A slot pointer therefore stands for its entry only until the next clear.
 */
#include "engine/render/lodmemo.h"

#include <cstring>

namespace {

SSceneryLOD s_aSceneryLOD[kSceneryLODSlots];
uint32_t s_lSceneryLODUsed = 0;

// The entry's slot, or the empty slot where it would go. The table is never full (it is emptied
// at three quarters), so the probe ends.
SSceneryLOD* Probe(const void* entry)
{
    uint32_t i = SceneryLODStart(entry);
    // The mask wraps the probe from slot 32767 to slot 0.
    while (s_aSceneryLOD[i].m_pEntry && s_aSceneryLOD[i].m_pEntry != entry)
        i = (i + 1) & (kSceneryLODSlots - 1);
    return &s_aSceneryLOD[i];
}

SSceneryLOD* Insert(const void* entry)
{
    SSceneryLOD* slot = Probe(entry);
    if (slot->m_pEntry)
        return slot;
    if (s_lSceneryLODUsed >= kSceneryLODFull) {
        SceneryLODClear();
        // The clear removed the entries that were probed past, so the search must start over: a
        // slot further along would not be reached by later probes.
        slot = Probe(entry);
    }
    slot->m_pEntry = entry;
    slot->m_nOverride = 0;
    slot->m_nApplied = 0;
    ++s_lSceneryLODUsed;
    return slot;
}

}  // namespace

uint32_t SceneryLODStart(const void* entry)
{
    // Address 0x1000 gives 256 x 31153 = 7975168, whose low 15 bits are slot 12544.
    const auto address = uint32_t(reinterpret_cast<uintptr_t>(entry) >> 4);
    return (address * 31153u) & (kSceneryLODSlots - 1);
}

SSceneryLOD* SceneryLODFind(const void* entry)
{
    if (!entry)
        return nullptr;
    SSceneryLOD* slot = Probe(entry);
    return slot->m_pEntry ? slot : nullptr;
}

uint8_t SceneryLODOverride(const void* entry)
{
    const SSceneryLOD* slot = SceneryLODFind(entry);
    return slot ? slot->m_nOverride : 0;
}

uint8_t SceneryLODApplied(const void* entry)
{
    const SSceneryLOD* slot = SceneryLODFind(entry);
    return slot ? slot->m_nApplied : 0;
}

void SceneryLODSetOverride(const void* entry, uint8_t mask)
{
    if (!entry)
        return;
    // A zero mask takes no slot, because an entry without one already reads as 0.
    if (SSceneryLOD* slot = mask ? Insert(entry) : SceneryLODFind(entry))
        slot->m_nOverride = mask;
}

void SceneryLODSetApplied(const void* entry, uint8_t mask)
{
    if (!entry)
        return;
    if (SSceneryLOD* slot = mask ? Insert(entry) : SceneryLODFind(entry))
        slot->m_nApplied = mask;
}

void SceneryLODForget(const void* entry)
{
    if (SSceneryLOD* slot = SceneryLODFind(entry)) {
        slot->m_nOverride = 0;
        slot->m_nApplied = 0;
    }
}

void SceneryLODClear()
{
    std::memset(s_aSceneryLOD, 0, sizeof(s_aSceneryLOD));
    s_lSceneryLODUsed = 0;
}

uint32_t SceneryLODUsed()
{
    return s_lSceneryLODUsed;
}
