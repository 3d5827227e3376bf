/*
 * Keeps the launcher's loadout in one file-wide value, turns it to and from a short text, and
 * writes it into the campaign. The launcher edits it through the setters, which settle conflicts
 * between upgrades and equipment, or through the pointers to the plain choices.
 * ApplyLauncherLoadout then reads the finished value and passes each chosen item through
 * StoreItem, by way of PackWeapon for the five loadout weapons. Upgrades and equipment are held as
 * 64-bit masks indexed by the bit numbers in the tables, not by table position.
 */
#include "host/launcher/loadout.h"

#include "game/campaign/levellinking.h"

#include <SDL3/SDL_stdinc.h>

#include <initializer_list>

namespace {

// A zeroed value is the empty loadout, which is how LoadoutFromText resets it. m_iLongGun is 0 for
// none or a weapon row from 1 to 4. m_iExtraWeapon is 0 for none or an extra weapon row from 1 to
// 21. m_auUpgrades is indexed by weapon row, the pistol being row 0.
struct SLoadout {
    bool m_bCarryBrassling;
    int m_iLongGun;
    int m_iExtraWeapon;
    uint64_t m_auUpgrades[5];
    uint64_t m_uEquipment;
};

SLoadout s_Loadout;

// The one must be 64 bits wide before the shift: the tables use bits up to 45, past the end of a
// 32-bit int.
constexpr uint64_t Bit(int bit)
{
    return uint64_t(1) << bit;
}

// Compares as long and narrows only afterwards, so a huge number in the text ends at a limit
// instead of wrapping.
int ClampInt(long value, int lo, int hi)
{
    return value < lo ? lo : value > hi ? hi : int(value);
}

// Fits upgrade u (step 1), or takes it off, then one pass in table order drops what now conflicts
// with u or lost the part it needs.
void SetUpgradeMask(uint64_t& mask, const SLoadoutWeapon& weapon, const SLoadoutUpgrade& u, bool on)
{
    if (on) {
        // The upgrade's own exclusions go first, then its bit is set. With the pistol's bit 4 on,
        // fitting bit 7 clears 4 and sets 7.
        mask = (mask & ~u.m_uExcludes) | Bit(u.m_iBit);
        if (u.m_iRequires)
            mask |= Bit(u.m_iRequires);
    } else {
        mask &= ~Bit(u.m_iBit);
    }
    for (int i = 0; i < weapon.m_iUpgradeCount; ++i) {
        const SLoadoutUpgrade& v = weapon.m_pUpgrades[i];
        // The first test catches conflicts listed only on the other side. The shotgun's silencer
        // (bit 9) excludes ammo bits 5 and 6, but those rows do not name 9, so fitting 5 drops the
        // silencer here. The second test drops dependants: taking off the pistol's bit 14 also
        // drops 15, which needs it. One pass is enough while a needed part has no needs or
        // exclusions of its own.
        if ((on && (v.m_uExcludes & Bit(u.m_iBit))) || (v.m_iRequires && !(mask & Bit(v.m_iRequires))))
            mask &= ~Bit(v.m_iBit);
    }
}

// The applied mask of an item the campaign has not chosen one for counts as none.
uint64_t AppliedMask(const sSuitcaseItem& item)
{
    return item.upgrade_mask == sSuitcaseItem::kNoUpgradeMask ? 0 : item.upgrade_mask;
}

// Stores an item back (merged) and, when asked, puts it in the suitcase. The stored record keeps
// the suitcase mark the campaign already has, so that its suitcase count stays that of the marks.
void StoreItem(ZLevelLinking& campaign, sSuitcaseItem item, bool replaceAvailable, bool pack)
{
    sSuitcaseItem held{};
    item.in_suitcase = campaign.GetAvailableItem(item.item_type, held) >= 0 ? held.in_suitcase : 0;
    campaign.AddAvailableItem(item, replaceAvailable);
    if (pack)
        campaign.PutItemInSuitcase(item.item_type);
}

void PackWeapon(ZLevelLinking& campaign, int row)
{
    const SLoadoutWeapon& weapon = LoadoutTables::weapons[row];
    sSuitcaseItem item{};
    if (campaign.GetAvailableItem(weapon.m_iItemType, item) < 0)
        return;
    // The launcher's mask replaces the campaign's choice of fitted upgrades, while the owned ones
    // are only added to, so nothing already owned is lost.
    const uint64_t mask = s_Loadout.m_auUpgrades[row];
    item.upgrade_mask = mask;
    item.upgrades_available |= mask;
    constexpr int kDualBit = 12;
    constexpr int kDualType = 3;
    // Bit 12 means the pair only on item type 2, so the type is tested along with the bit.
    const bool dual = weapon.m_iItemType == 2 && (mask & Bit(kDualBit));
    StoreItem(campaign, item, true, !dual);
    if (dual) {
        // The pair is its own item; the single pistol stays out of the suitcase.
        item.item_type = kDualType;
        // The second store reuses the record with its new type, so the pair carries the same masks
        // as the single pistol. StoreItem looks up the suitcase mark again for type 3, and the
        // mark of type 2 does not leak over.
        StoreItem(campaign, item, true, true);
    }
}

}  // namespace

int LoadoutWeaponCount()
{
    return 5;
}

const char* LoadoutWeaponName(int row)
{
    return LoadoutTables::weapons[row].m_pszName;
}

// Hands out the address of the live value, so a widget can edit it in place. The address stays
// good for the whole run, and LoadoutFromText changes what it points to.
bool* LoadoutCarryBrassling()
{
    return &s_Loadout.m_bCarryBrassling;
}

int* LoadoutLongGun()
{
    return &s_Loadout.m_iLongGun;
}

int LoadoutExtraWeaponCount()
{
    return 22;
}

const char* LoadoutExtraWeaponName(int row)
{
    return LoadoutTables::extraWeapons[row].m_pszName;
}

int* LoadoutExtraWeapon()
{
    return &s_Loadout.m_iExtraWeapon;
}

int LoadoutUpgradeCount(int row)
{
    return LoadoutTables::weapons[row].m_iUpgradeCount;
}

const char* LoadoutUpgradeName(int row, int index)
{
    return LoadoutTables::weapons[row].m_pUpgrades[index].m_pszName;
}

bool LoadoutUpgradeOn(int row, int index)
{
    return (s_Loadout.m_auUpgrades[row] & Bit(LoadoutTables::weapons[row].m_pUpgrades[index].m_iBit)) != 0;
}

void LoadoutSetUpgrade(int row, int index, bool on)
{
    // Works on this row's mask alone; the same bit number on another weapon is a separate choice.
    const SLoadoutWeapon& weapon = LoadoutTables::weapons[row];
    SetUpgradeMask(s_Loadout.m_auUpgrades[row], weapon, weapon.m_pUpgrades[index], on);
}

// Of two conflicting upgrades the later one in the table stays.
void LoadoutSetAllUpgrades(int row, bool on)
{
    uint64_t& mask = s_Loadout.m_auUpgrades[row];
    // Starts from nothing, so the result depends on the table and not on what was fitted before.
    mask = 0;
    if (!on)
        return;
    const SLoadoutWeapon& weapon = LoadoutTables::weapons[row];
    for (int i = 0; i < weapon.m_iUpgradeCount; ++i)
        SetUpgradeMask(mask, weapon, weapon.m_pUpgrades[i], true);
}

uint64_t LoadoutUpgradeMask(int row)
{
    return s_Loadout.m_auUpgrades[row];
}

int LoadoutEquipmentCount()
{
    return int(SDL_arraysize(LoadoutTables::equipmentNames));
}

const char* LoadoutEquipmentName(int index)
{
    return LoadoutTables::equipmentNames[index].m_pszName;
}

bool LoadoutEquipmentOn(int index)
{
    return (s_Loadout.m_uEquipment & Bit(LoadoutTables::equipmentNames[index].m_iBit)) != 0;
}

// Entries of one item type exclude each other (the vests, the lockpicks).
void LoadoutSetEquipment(int index, bool on)
{
    const SLoadoutEquipment& entry = LoadoutTables::equipmentNames[index];
    s_Loadout.m_uEquipment &= ~Bit(entry.m_iBit);
    if (!on)
        return;
    // This loop also clears the entry's own bit, so the bit must be set after it. With the flak
    // vest on (0x80), choosing the Kevlar vest clears bits 3, 7 and 10 and leaves 0x08.
    for (const SLoadoutEquipment& other : LoadoutTables::equipmentNames)
        if (other.m_iItemType == entry.m_iItemType)
            s_Loadout.m_uEquipment &= ~Bit(other.m_iBit);
    s_Loadout.m_uEquipment |= Bit(entry.m_iBit);
}

void LoadoutSetAllEquipment(bool on)
{
    s_Loadout.m_uEquipment = 0;
    if (!on)
        return;
    // Goes through the setter so that the item type rule holds: of several entries sharing a type,
    // the last in the table remains.
    for (int i = 0; i < LoadoutEquipmentCount(); ++i)
        LoadoutSetEquipment(i, true);
}

uint64_t LoadoutEquipmentMask()
{
    return s_Loadout.m_uEquipment;
}

void LoadoutToText(char* buffer, size_t size)
{
    if (!buffer || size == 0)
        return;
    const SLoadout& l = s_Loadout;
    const int used = SDL_snprintf(buffer, size, "%d,%d,%llx,%llx,%llx,%llx,%llx,%llx", l.m_bCarryBrassling ? 1 : 0, l.m_iLongGun,
                                  (unsigned long long)l.m_auUpgrades[0], (unsigned long long)l.m_auUpgrades[1],
                                  (unsigned long long)l.m_auUpgrades[2], (unsigned long long)l.m_auUpgrades[3],
                                  (unsigned long long)l.m_auUpgrades[4], (unsigned long long)l.m_uEquipment);
    // SDL_snprintf returns the length it wanted to write, so a value of size or more means the
    // text was cut and there is no room to append. An empty loadout gives "0,0,0,0,0,0,0,0"; extra
    // weapon 8 adds ",8".
    if (l.m_iExtraWeapon > 0 && used >= 0 && size_t(used) < size)
        SDL_snprintf(buffer + used, size - size_t(used), ",%d", l.m_iExtraWeapon);
}

void LoadoutFromText(const char* text)
{
    // The reset comes before any reading, so fields absent from the text are zero. "1,2" gives the
    // pistol and long gun row 2, with no upgrades, equipment or extra weapon.
    s_Loadout = SLoadout{};
    if (!text || !*text)
        return;
    char* end = nullptr;
    s_Loadout.m_bCarryBrassling = SDL_strtol(text, &end, 10) != 0;
    if (*end != ',')
        return;
    s_Loadout.m_iLongGun = ClampInt(SDL_strtol(end + 1, &end, 10), 0, 4);
    // The order of this list is the order of the fields in the text and must match LoadoutToText.
    for (uint64_t* mask : {&s_Loadout.m_auUpgrades[0], &s_Loadout.m_auUpgrades[1], &s_Loadout.m_auUpgrades[2],
                           &s_Loadout.m_auUpgrades[3], &s_Loadout.m_auUpgrades[4], &s_Loadout.m_uEquipment}) {
        if (*end != ',')
            return;
        *mask = SDL_strtoull(end + 1, &end, 16);
    }
    if (*end != ',')
        return;
    s_Loadout.m_iExtraWeapon = ClampInt(SDL_strtol(end + 1, &end, 10), 0, 21);
}

bool LoadoutTextValid(const char* text)
{
    if (!text || !*text)
        return false;
    // carry, long gun, five upgrade masks, equipment, extra weapon: the form LoadoutToText writes.
    const char* p = text;
    for (int field = 0; field < 9; ++field) {
        const bool hex = field >= 2 && field <= 7;
        char* end = nullptr;
        const unsigned long long value = hex ? SDL_strtoull(p, &end, 16) : SDL_strtoull(p, &end, 10);
        // SDL_strtoull would itself accept a sign or leading space, so these are refused by hand.
        // An empty field leaves end at p, which makes "1,2," fail.
        if (end == p || *p == '-' || *p == '+' || *p == ' ')
            return false;
        if ((field == 0 && value > 1) || (field == 1 && value > 4) || (field == 8 && value > 21))
            return false;
        // The text may end after any field from the second on: "1,2" passes, "1" does not. A comma
        // after the ninth field runs out of the loop and fails.
        if (*end == '\0')
            return field >= 1;
        if (*end != ',')
            return false;
        p = end + 1;
    }
    return false;
}

void ApplyLauncherLoadout(ZLevelLinking& campaign)
{
    if (s_Loadout.m_bCarryBrassling)
        PackWeapon(campaign, 0);
    // The widgets write through a plain pointer, so the range is tested again here before it
    // serves as a row.
    if (s_Loadout.m_iLongGun >= 1 && s_Loadout.m_iLongGun <= 4)
        PackWeapon(campaign, s_Loadout.m_iLongGun);
    if (s_Loadout.m_iExtraWeapon >= 1 && s_Loadout.m_iExtraWeapon <= 21) {
        const int type = LoadoutTables::extraWeapons[s_Loadout.m_iExtraWeapon].m_iItemType;
        sSuitcaseItem item{};
        item.item_type = type;
        // An extra weapon the campaign already holds keeps the upgrades it owns.
        StoreItem(campaign, item, false, true);
    }
    for (const SLoadoutEquipment& entry : LoadoutTables::equipmentNames) {
        if (!(s_Loadout.m_uEquipment & Bit(entry.m_iBit)))
            continue;
        sSuitcaseItem item{};
        if (campaign.GetAvailableItem(entry.m_iItemType, item) < 0)
            continue;
        // The new bit joins what the item already has applied. Going through AppliedMask keeps the
        // "none chosen" marker from being mixed in as if it were a set of upgrades.
        item.upgrade_mask = AppliedMask(item) | Bit(entry.m_iBit);
        item.upgrades_available |= Bit(entry.m_iBit);
        // Only item type 1, the lockpicks, is put in the suitcase; the other equipment is just
        // made available.
        StoreItem(campaign, item, true, entry.m_iItemType == 1);
    }
}
