// The entries a view keeps for the draw entries it uses. Only the prim-instance view entry is
// here, with the fields the sort lists read; the views' other entries are not here yet.
#pragma once

#include "engine/render/drawresource.h"

#include <cstdint>

struct ZPrimInstDrawEntry;
struct SDrawSortEntry;
struct ZOldDrawInfo;

enum : uint8_t {
    kViewFlagReenter = 0x08,   // the instance's key changes: its sort entries are made afresh
};

struct ZPrimInstViewEntry : ZOldDrawResource {
    ZPrimInstViewEntry() : ZOldDrawResource(eDrawKindPrimInstance) {}

    // Adds the instance's figures to the record (none so far).
    void GetDrawInfo(const SDrawSortEntry* /*sortEntry*/, ZOldDrawInfo* /*info*/) const {}

    ZPrimInstDrawEntry* m_pDrawEntry = nullptr;
    uint16_t m_nListMask = 0;     // bit n: the instance has a sort entry from draw id list n
    uint8_t m_nSortPriority = 0;
    uint8_t m_nListIndex = 0xFF;
};

// The draw id list index of a sort key (bits 24-27; 0 stands for the main list, 15).
inline uint32_t SortKeyList(uint32_t key)
{
    const uint32_t list = (key >> 24) & 0xF;
    return list ? list : 15;
}
