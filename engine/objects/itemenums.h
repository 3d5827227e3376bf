// The item enumerations kept in scene data and saved games: item states (also used as bits of a
// state set), how many hands an item takes, its size class and where a state event puts its
// geometry.
#pragma once

#include "engine/foundation/rtpenum.h"

#include <cstdint>

enum ITEMSTATE : int32_t {
    IS_NORMAL = 1,
    IS_HIDE = 2,
    IS_SHOW = 4,
    IS_ACTIVATE = 8,
    IS_ACTIVATE2 = 16,
    IS_EXTRA1 = 32,
    IS_EXTRA2 = 64,
    IS_LASTITEM = 128,
    IS_FORCE32 = 0x7fffffff,
};

enum ITEMHANDS : int32_t { IH_NONE = 0, IH_ONEHANDED = 1, IH_TWOHANDED = 2, IH_FORCE32 = 0x7fffffff };

enum ITEMSIZE : int32_t { ITEMSIZE_SMALL = 0, ITEMSIZE_LARGE = 1, ITEMSIZE_FORCE32 = 0x7fffffff };

enum ITEMDEST : int32_t { ID_ITEM = 0, ID_PARENT = 1, ID_OWNER = 2, ID_ROOT = 3, ID_FORCE32 = 0x7fffffff };

extern const ZEnumInfo g_ItemStateInfo;
extern const ZEnumInfo g_ItemHandsInfo;
extern const ZEnumInfo g_ItemSizeInfo;
extern const ZEnumInfo g_ItemDestInfo;

template <>
const ZEnumInfo& GetEnumInfo<ITEMSTATE>();
template <>
const ZEnumInfo& GetEnumInfo<ITEMHANDS>();
template <>
const ZEnumInfo& GetEnumInfo<ITEMSIZE>();
template <>
const ZEnumInfo& GetEnumInfo<ITEMDEST>();
