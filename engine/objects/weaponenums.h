// The weapon enumerations kept in scene data and saved games: how a weapon fires (single bits,
// so a template can hold a set of them) and what kind of weapon it is.
#pragma once

#include "engine/foundation/rtpenum.h"

#include <cstdint>

enum WEAPONOPERATION : int32_t {
    WO_MANUAL = 1,
    WO_SEMIAUTO = 2,
    WO_FULLAUTO = 4,
    WO_FULLAUTO3 = 8,
    WO_FORCE32 = 0x7fffffff,
};

enum WEAPONTYPE : int32_t {
    WT_PISTOL = 0,
    WT_REVOLVER = 1,
    WT_SUBMACHINEGUN = 2,
    WT_MACHINEGUN = 3,
    WT_RIFLE = 4,
    WT_PUMPGUN = 5,
    WT_SHOTGUN = 6,
    WT_ROCKETLAUNCHER = 7,
    WT_KNIFE = 8,
    WT_PIANO = 9,
    WT_OTHER = 10,
    WT_GRENADE = 11,
    WT_MOLOTOV = 12,
    WT_CLOSECOMBAT = 13,
    WT_FORCE32 = 0x7fffffff,
};

// How much a round hurts: kills or puts to sleep.
enum eDamageType : int32_t { LETHAL = 0, TRANQUILIZING = 1 };

extern const ZEnumInfo g_WeaponOperationInfo;
extern const ZEnumInfo g_WeaponTypeInfo;
extern const ZEnumInfo g_DamageTypeInfo;

template <>
const ZEnumInfo& GetEnumInfo<WEAPONOPERATION>();
template <>
const ZEnumInfo& GetEnumInfo<WEAPONTYPE>();
template <>
const ZEnumInfo& GetEnumInfo<eDamageType>();

// The operation after `current` in the fire-selector cycle manual, semi-automatic, three-round
// burst, automatic, manual; a value outside the four stays as it is.
WEAPONOPERATION NextWeaponOperationInCycle(WEAPONOPERATION current);
