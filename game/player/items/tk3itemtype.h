// The game item kinds (ETK3ItemType), named by the kind-name table, and the item categories with
// the number of items of each that the player may carry at once. The kinds and names come from
// tk3itemtypes.py (tk3itemtypelist.inc is made from its list).
#pragma once

#include <cstdint>

enum ETK3ItemType : int32_t {
#define KVN_TK3_ITEM_TYPE(e, v, name) e = v,
#include "game/player/items/tk3itemtypelist.inc"
    NumTK3ItemTypes = 321
};

enum ETK3ItemCategory : int32_t {
    eCatPistol = 0,
    eCatSMG = 1,
    eCatLargeWeapon = 2,
    eCatKnife = 3,
    eCatBomb = 4,
    eCatSyringe = 5,
    eCatFiberWire = 6,
    eCatNoCategory = 8
};

// One record of the kind-name table: the value (always the record's index) and the name.
struct STK3ItemTypeName {
    int64_t m_iValue;
    const char* m_pName;
};

extern const STK3ItemTypeName g_aTK3ItemTypeNameList[NumTK3ItemTypes];
