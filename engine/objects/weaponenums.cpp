/*
 * Publishes the names and values of three enumerations and steps a weapon through its fire modes.
 * Each table is a chain in which an item points to the one before it; the info object holds the
 * last item, and GetEnumInfo finds that object by enum type.
 */
#include "engine/objects/weaponenums.h"

namespace {

const ZEnumItem kOperation[] = {{nullptr, 1, "WO_MANUAL"},
                                {&kOperation[0], 2, "WO_SEMIAUTO"},
                                {&kOperation[1], 4, "WO_FULLAUTO"},
                                {&kOperation[2], 8, "WO_FULLAUTO3"},
                                {&kOperation[3], 0x7fffffff, "WO_FORCE32"}};
// The values repeat those of the enum in the header and must change together with them.
const ZEnumItem kType[] = {{nullptr, 0, "WT_PISTOL"},           {&kType[0], 1, "WT_REVOLVER"},
                           {&kType[1], 2, "WT_SUBMACHINEGUN"},  {&kType[2], 3, "WT_MACHINEGUN"},
                           {&kType[3], 4, "WT_RIFLE"},          {&kType[4], 5, "WT_PUMPGUN"},
                           {&kType[5], 6, "WT_SHOTGUN"},        {&kType[6], 7, "WT_ROCKETLAUNCHER"},
                           {&kType[7], 8, "WT_KNIFE"},          {&kType[8], 9, "WT_PIANO"},
                           {&kType[9], 10, "WT_OTHER"},         {&kType[10], 11, "WT_GRENADE"},
                           {&kType[11], 12, "WT_MOLOTOV"},      {&kType[12], 13, "WT_CLOSECOMBAT"},
                           {&kType[13], 0x7fffffff, "WT_FORCE32"}};
const ZEnumItem kDamage[] = {{nullptr, 0, "LETHAL"}, {&kDamage[0], 1, "TRANQUILIZING"}};

}  // namespace

// The index names the last item of the table. An item appended to the table stays out of the chain
// until this index moves to it.
const ZEnumInfo g_WeaponOperationInfo = {&kOperation[4], "WEAPONOPERATION", 4};
const ZEnumInfo g_WeaponTypeInfo = {&kType[14], "WEAPONTYPE", 4};
const ZEnumInfo g_DamageTypeInfo = {&kDamage[1], "eDamageType", 4};

template <>
const ZEnumInfo& GetEnumInfo<WEAPONOPERATION>()
{
    return g_WeaponOperationInfo;
}
template <>
const ZEnumInfo& GetEnumInfo<WEAPONTYPE>()
{
    return g_WeaponTypeInfo;
}
template <>
const ZEnumInfo& GetEnumInfo<eDamageType>()
{
    return g_DamageTypeInfo;
}

WEAPONOPERATION NextWeaponOperationInCycle(WEAPONOPERATION current)
{
    // The cycle runs 1, 2, 8, 4 and back to 1, so it cannot be computed by shifting the bit. A set
    // of several modes, such as 1 | 2 = 3, matches no case and comes back unchanged.
    switch (current) {
    case WO_MANUAL:
        return WO_SEMIAUTO;
    case WO_SEMIAUTO:
        return WO_FULLAUTO3;
    case WO_FULLAUTO3:
        return WO_FULLAUTO;
    case WO_FULLAUTO:
        return WO_MANUAL;
    default:
        return current;
    }
}
