// The weapon list the guards' rack and the player's weapon storages share: up to 28 weapons,
// densely packed in storage order, counted as long guns (weapon types 2 to 6) and other weapons.
#pragma once

#include "game/player/items/tk3itemtype.h"

#include <cstdint>

class ZTK3ItemWeapon;
class ZTK3ItemTemplateWeapon;

struct SWeaponStorageList {
    static constexpr int kMax = 28;
    static constexpr int kRow = 14;
};

// Template weapon type 2 to 6.
bool WeaponStorageIsRifle(ZTK3ItemWeapon* weapon);
bool WeaponStorageTemplateIsRifle(ZTK3ItemTemplateWeapon* weapon);
// The weapon's game item kind; NumTK3ItemTypes for none.
ETK3ItemType WeaponStorageKind(ZTK3ItemWeapon* weapon);
// Whether the weapon's template can fire projectiles.
bool WeaponStorageCanFire(ZTK3ItemWeapon* weapon);
// Appends and counts; false when 28 are stored (or no weapon).
bool WeaponStorageAdd(ZTK3ItemWeapon** weapons, int32_t& longGuns, int32_t& others, ZTK3ItemWeapon* weapon);
// Moves the last stored weapon into the weapon's place and uncounts it; false when absent.
bool WeaponStorageRemove(ZTK3ItemWeapon** weapons, int32_t& longGuns, int32_t& others, ZTK3ItemWeapon* weapon);
// The stored weapons; the counts summed, never above 28.
int WeaponStorageCount(int32_t longGuns, int32_t others);
// A saved list as loaded: weapons that did not come back (or came back twice) are dropped, the
// rest packed in their order and counted again. One line when the saved counts said otherwise.
void WeaponStorageRepair(ZTK3ItemWeapon** weapons, int32_t& longGuns, int32_t& others, const char* area);
