// The launcher's loadout: the pistol, one long gun, one extra weapon, free upgrades for the five
// loadout weapons and equipment, kept as one set of values, saved as a short text and written into
// the campaign's available items and suitcase when a quick start begins. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

class ZLevelLinking;

// One upgrade of a loadout weapon: its bit of the weapon's upgrade flags, the upgrade it needs
// (0 = none) and the upgrades it cannot go with.
struct SLoadoutUpgrade {
    int m_iBit;
    const char* m_pszName;
    int m_iRequires;
    uint64_t m_uExcludes;
};

struct SLoadoutWeapon {
    const char* m_pszName;
    int m_iItemType;
    const SLoadoutUpgrade* m_pUpgrades;
    int m_iUpgradeCount;
};

struct SLoadoutExtraWeapon {
    const char* m_pszName;
    int m_iItemType;
};

struct SLoadoutEquipment {
    const char* m_pszName;
    int m_iItemType;
    int m_iBit;
};

// The tables (loadouttables.cpp).
namespace LoadoutTables {
extern const SLoadoutWeapon weapons[5];
extern const SLoadoutExtraWeapon extraWeapons[22];
extern const SLoadoutEquipment equipmentNames[11];
}  // namespace LoadoutTables

// Indexes are not checked: callers pass rows and indexes from the counts.
int LoadoutWeaponCount();
const char* LoadoutWeaponName(int row);
bool* LoadoutCarryBrassling();
int* LoadoutLongGun();
int LoadoutExtraWeaponCount();
const char* LoadoutExtraWeaponName(int row);
int* LoadoutExtraWeapon();
int LoadoutUpgradeCount(int row);
const char* LoadoutUpgradeName(int row, int index);
bool LoadoutUpgradeOn(int row, int index);
void LoadoutSetUpgrade(int row, int index, bool on);
void LoadoutSetAllUpgrades(int row, bool on);
// The weapon row's upgrade mask (the upgrade rows and tests read it whole).
uint64_t LoadoutUpgradeMask(int row);
int LoadoutEquipmentCount();
const char* LoadoutEquipmentName(int index);
bool LoadoutEquipmentOn(int index);
void LoadoutSetEquipment(int index, bool on);
void LoadoutSetAllEquipment(bool on);
uint64_t LoadoutEquipmentMask();

// "%d,%d" carry and long gun, five ",%llx" upgrade masks, ",%llx" equipment, ",%d" extra weapon
// when there is one; cut to the buffer.
void LoadoutToText(char* buffer, size_t size);
// Replaces the whole loadout; reading stops at the first number not followed by ','.
void LoadoutFromText(const char* text);
// True for a text in the form LoadoutToText writes (at least carry and long gun, each number in
// its range, nothing after).
bool LoadoutTextValid(const char* text);

// Writes the loadout into the campaign's available items and the suitcase; items the campaign
// has not got are skipped.
void ApplyLauncherLoadout(ZLevelLinking& campaign);
