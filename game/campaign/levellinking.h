// The campaign record's level table: one row per campaign level in campaign order; and the items
// brought into the level in the suitcase.
#pragma once

#include <cstdint>

// One kind of item in the suitcase.
struct sSuitcaseItem {
    int32_t m_iType = 0;
    int32_t m_iCount = 0;
    uint64_t m_lFlags = 0;  // the item's bit set (upgrades and the like)
};

class ZLevelLinking {
public:
    static constexpr int kLevelCount = 13;
    static constexpr int kLevelColumns = 8;
    static constexpr int kSuitcaseItems = 64;

    // Column 0 the level code, column 2 the first scene, column 4 non-empty when the mission
    // offers a loadout.
    static const char* s_asLevelname[kLevelCount][kLevelColumns];

    // The suitcase holds what was put in it (no campaign record or loadout fills it yet): the
    // record of the first item of a type, false (and `out` untouched) when none is packed.
    static bool GetSuitcaseItem(int type, sSuitcaseItem& out);
    // A full suitcase refuses the item.
    static bool PutItemInSuitcase(const sSuitcaseItem& item);
    static void ClearSuitcase() { s_nSuitcaseItems = 0; }

    static sSuitcaseItem s_aSuitcase[kSuitcaseItems];
    static int s_nSuitcaseItems;
};
