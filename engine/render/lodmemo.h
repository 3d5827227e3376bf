// The views' level-of-detail memo: per geom view entry (found by its address) an override level
// mask and the mask its prim instances were last made for. It lives for the process and is
// emptied only when three quarters of its slots are taken; a freed entry's slot is kept but its
// masks are zeroed, so that an entry made later at the same address starts afresh.
#pragma once

#include <cstdint>

struct SSceneryLOD {
    const void* m_pEntry;   // null: an empty slot
    uint8_t m_nOverride;
    uint8_t m_nApplied;
};

constexpr uint32_t kSceneryLODSlots = 32768;
constexpr uint32_t kSceneryLODFull = 0x6000;

// The first slot probed for an entry: ((address >> 4) x 31153) mod 32768, the product in 32 bits.
uint32_t SceneryLODStart(const void* entry);
// The entry's slot, or null when it has none.
SSceneryLOD* SceneryLODFind(const void* entry);
// The masks of an entry without a slot are 0.
uint8_t SceneryLODOverride(const void* entry);
uint8_t SceneryLODApplied(const void* entry);
// Store a mask; a slot is taken only for a non-zero mask (the table is emptied first when full).
void SceneryLODSetOverride(const void* entry, uint8_t mask);
void SceneryLODSetApplied(const void* entry, uint8_t mask);
// The entry was freed: both masks 0.
void SceneryLODForget(const void* entry);
void SceneryLODClear();
uint32_t SceneryLODUsed();
