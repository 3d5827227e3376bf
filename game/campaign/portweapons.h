// The player's weapon keys as the in-game GUI reads them: the weapon-cycle key of the frame, the
// quick key it selects with, and the empty-weapon request that opens the inventory.
#pragma once

#include <cstdint>

class ZTesker3;

// The first of the seven cycle actions pressed this frame (CycleCCs, CyclePistols, CycleSmgs,
// CycleAssaultRifles, CycleSnipers, CycleBinoculars, CycleCoins) as 0 to 6; 7 when none.
int PortWeaponCycle();
// Selects the next weapon of the cycle class `index`. Nothing selects yet (the inventory menu
// and the hot-key setting are not in the game): every index does nothing.
void PortWeaponQuickKey(int index);
// The weapons control reports a weapon shot empty; the GUI takes the request once a frame
// (0 when none is pending).
void PortRequestAmmoInventory(uint32_t weaponRef);
uint32_t PortTakeEmptyWeaponRequest();
// True when `weaponRef` is the player's right- or left-hand item and every weapon in the
// player's hands holds no round and has no carried clips left.
bool SelectedWeaponsEmpty(ZTesker3* player, uint32_t weaponRef);
