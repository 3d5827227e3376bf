// The player's weapon keys as the in-game GUI reads them: the weapon-cycle key of the frame, the
// quick key it selects with, and the empty-weapon request that opens the inventory.
#pragma once

#include <cstdint>

class ZTesker3;

// The first of the seven cycle actions pressed this frame (CycleCCs, CyclePistols, CycleSmgs,
// CycleAssaultRifles, CycleSnipers, CycleBinoculars, CycleCoins) as 0 to 6; 7 when none.
int PortWeaponCycle();
// The weapon category of an item type: 0 close combat, 1 pistols, 2 submachine guns, 3 rifles
// and shotguns, 4 sniper rifles, 5 binoculars, 6 coins, 7 anything else.
int PortWeaponCategory(int type);
// The hot key of cycle index `index` with "weapon_hotkeys" on, outside link actions, binocular and
// scope modes and movement guides: 5 uses the binoculars, 6 the coin (one is added when the player
// carries none), 0 to 4 the next type of that category the player carries, in inventory order
// after the one the key chose last (wrapping), each selected in the inventory menu first.
void PortWeaponQuickKey(int index);
// The player uses the first item of that type he carries; false when he carries none.
bool UseType(ZTesker3* player, int type);
// The types of the player's items of the category in inventory order, one per item, at most 32.
int TypesOfCategory(ZTesker3* player, int category, int* out);
constexpr int kPortMaxCategoryTypes = 32;
// Forgets the type each category's key chose last.
void PortWeaponQuickKeyReset();
// The weapons control reports a weapon shot empty; the GUI takes the request once a frame
// (0 when none is pending).
void PortRequestAmmoInventory(uint32_t weaponRef);
uint32_t PortTakeEmptyWeaponRequest();
// True when `weaponRef` is the player's right- or left-hand item and every weapon in the
// player's hands holds no round and has no carried clips left.
bool SelectedWeaponsEmpty(ZTesker3* player, uint32_t weaponRef);
