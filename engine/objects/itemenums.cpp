/*
 * Gives the item enumerations their names at run time. Each table is a linked list in an array,
 * where an entry points at the one before it, and an info object holds the last entry as the way
 * in. The GetEnumInfo specializations lead from the enum type to that object.
 */
#include "engine/objects/itemenums.h"

namespace {

// The values must equal those of the enum in the header.
const ZEnumItem kState[] = {{nullptr, 1, "IS_NORMAL"},       {&kState[0], 2, "IS_HIDE"},
                            {&kState[1], 4, "IS_SHOW"},       {&kState[2], 8, "IS_ACTIVATE"},
                            {&kState[3], 16, "IS_ACTIVATE2"}, {&kState[4], 32, "IS_EXTRA1"},
                            {&kState[5], 64, "IS_EXTRA2"},    {&kState[6], 128, "IS_LASTITEM"},
                            {&kState[7], 0x7fffffff, "IS_FORCE32"}};
const ZEnumItem kHands[] = {{nullptr, 0, "IH_NONE"},
                            {&kHands[0], 1, "IH_ONEHANDED"},
                            {&kHands[1], 2, "IH_TWOHANDED"},
                            {&kHands[2], 0x7fffffff, "IH_FORCE32"}};
const ZEnumItem kSize[] = {{nullptr, 0, "ITEMSIZE_SMALL"},
                           {&kSize[0], 1, "ITEMSIZE_LARGE"},
                           {&kSize[1], 0x7fffffff, "ITEMSIZE_FORCE32"}};
const ZEnumItem kDest[] = {{nullptr, 0, "ID_ITEM"},
                           {&kDest[0], 1, "ID_PARENT"},
                           {&kDest[1], 2, "ID_OWNER"},
                           {&kDest[2], 3, "ID_ROOT"},
                           {&kDest[3], 0x7fffffff, "ID_FORCE32"}};

}  // namespace

// Index 8 is the last of nine entries. An entry appended to a table is not reachable until the
// index here moves with it.
const ZEnumInfo g_ItemStateInfo = {&kState[8], "ITEMSTATE", 4};
const ZEnumInfo g_ItemHandsInfo = {&kHands[3], "ITEMHANDS", 4};
const ZEnumInfo g_ItemSizeInfo = {&kSize[2], "ITEMSIZE", 4};
const ZEnumInfo g_ItemDestInfo = {&kDest[4], "ITEMDEST", 4};

template <>
const ZEnumInfo& GetEnumInfo<ITEMSTATE>()
{
    return g_ItemStateInfo;
}
template <>
const ZEnumInfo& GetEnumInfo<ITEMHANDS>()
{
    return g_ItemHandsInfo;
}
template <>
const ZEnumInfo& GetEnumInfo<ITEMSIZE>()
{
    return g_ItemSizeInfo;
}
template <>
const ZEnumInfo& GetEnumInfo<ITEMDEST>()
{
    return g_ItemDestInfo;
}
