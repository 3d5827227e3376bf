// The views' level-of-detail memo: per geom view entry (by address) an override level mask and
// the mask last applied. Open addressing over 32768 slots; the table is emptied whole when an
// insertion finds 24576 slots used.
#pragma once

#include <cstdint>

struct SSceneryLodSlot {
    uintptr_t m_lEntry;   // 0: empty
    uint8_t m_nOverride;
    uint8_t m_nApplied;
};

constexpr uint32_t kSceneryLodSlots = 32768;
constexpr uint32_t kSceneryLodClearAt = 0x6000;

// The slot of the entry, null when it has none.
SSceneryLodSlot* SceneryLodFind(const void* entry);
// The entry's slot, made when missing (after emptying a table of 24576 used slots).
SSceneryLodSlot* SceneryLodInsert(const void* entry);
uint32_t SceneryLodUsed();
void SceneryLodClear();
