/*
 * Keeps an array of weapons and its two counts in step for whoever owns them; nothing is stored
 * here. The sum of the counts is also the next free index, so adding, removing and repairing must
 * leave the weapons packed from index 0. Whether a weapon is a long gun is asked of its template
 * each time, not remembered in the list.
 */
#include "game/actors/weaponstoragelist.h"

#include "engine/objects/itemweapon.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "game/player/items/tk3itemweapon.h"

#include <SDL3/SDL_log.h>

namespace {

bool WeaponTypeIsRifle(int type)
{
    return type >= 2 && type <= 6;
}

// Null for no weapon and for a template of another class, so such a weapon is counted with the
// others and cannot fire.
ZItemTemplateWeapon* WeaponTemplateOf(ZTK3ItemWeapon* weapon)
{
    return weapon ? dynamic_cast<ZItemTemplateWeapon*>(weapon->GetItemTemplate()) : nullptr;
}

}  // namespace

bool WeaponStorageIsRifle(ZTK3ItemWeapon* weapon)
{
    ZItemTemplateWeapon* t = WeaponTemplateOf(weapon);
    return t && WeaponTypeIsRifle(t->GetWeaponType());
}

bool WeaponStorageTemplateIsRifle(ZTK3ItemTemplateWeapon* weapon)
{
    return weapon && WeaponTypeIsRifle(weapon->GetWeaponType());
}

ETK3ItemType WeaponStorageKind(ZTK3ItemWeapon* weapon)
{
    return weapon ? weapon->GetTK3ItemType() : NumTK3ItemTypes;
}

bool WeaponStorageCanFire(ZTK3ItemWeapon* weapon)
{
    ZItemTemplateWeapon* t = WeaponTemplateOf(weapon);
    return t && t->CanFireProjectiles();
}

int WeaponStorageCount(int32_t longGuns, int32_t others)
{
    // Negative counts are taken as 0 and the sum is made in 64 bits, so damaged saved counts
    // cannot overflow: -3 and 5 give 5, 20 and 20 give 28.
    const int64_t n = int64_t(longGuns < 0 ? 0 : longGuns) + int64_t(others < 0 ? 0 : others);
    return n > SWeaponStorageList::kMax ? SWeaponStorageList::kMax : int(n);
}

bool WeaponStorageAdd(ZTK3ItemWeapon** weapons, int32_t& longGuns, int32_t& others, ZTK3ItemWeapon* weapon)
{
    const int n = WeaponStorageCount(longGuns, others);
    if (!weapon || n >= SWeaponStorageList::kMax)
        return false;
    // With 3 long guns and 2 others the weapon goes to index 5. Counts that are too low would
    // overwrite a stored weapon.
    weapons[n] = weapon;
    if (WeaponStorageIsRifle(weapon))
        ++longGuns;
    else
        ++others;
    return true;
}

bool WeaponStorageRemove(ZTK3ItemWeapon** weapons, int32_t& longGuns, int32_t& others, ZTK3ItemWeapon* weapon)
{
    if (!weapon)
        return false;
    int at = -1;
    // Searches all 28 places, not just the counted ones, so a weapon beyond the counts is found
    // too.
    for (int i = 0; i < SWeaponStorageList::kMax; ++i)
        if (weapons[i] == weapon) {
            at = i;
            break;
        }
    if (at < 0)
        return false;
    const int n = WeaponStorageCount(longGuns, others);
    const int last = n > 0 ? n - 1 : 0;
    if (n > 1 && at < last)
        weapons[at] = weapons[last];
    // With 5 stored and the weapon at index 1, index 4 moves to 1 and is cleared; the last weapon
    // is simply cleared itself.
    weapons[at < last ? last : at] = nullptr;
    if (WeaponStorageIsRifle(weapon)) {
        if (longGuns > 0)
            --longGuns;
    } else if (others > 0) {
        --others;
    }
    return true;
}

void WeaponStorageRepair(ZTK3ItemWeapon** weapons, int32_t& longGuns, int32_t& others, const char* area)
{
    const int32_t savedLong = longGuns, savedOther = others;
    int kept = 0;
    longGuns = others = 0;
    for (int i = 0; i < SWeaponStorageList::kMax; ++i) {
        ZTK3ItemWeapon* weapon = weapons[i];
        // Cleared before the weapon is written back, as the target can be this same place. A,
        // null, B, A becomes A, B with two kept.
        weapons[i] = nullptr;
        bool twice = false;
        for (int k = 0; k < kept && !twice; ++k)
            twice = weapons[k] == weapon;
        if (!weapon || twice)
            continue;
        weapons[kept++] = weapon;
        if (WeaponStorageIsRifle(weapon))
            ++longGuns;
        else
            ++others;
    }
    if (savedLong != longGuns || savedOther != others)
        SDL_Log("%s: saved weapon counts %d and %d do not match the %d weapons stored; counted again", area,
                int(savedLong), int(savedOther), kept);
}
