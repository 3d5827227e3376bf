/*
 * Answers script questions about weapons and sets their rounds. A REF is first turned into a typed
 * pointer, or null when its geom is missing or of another class, and the natives then work on that
 * pointer alone. Some natives take the weapon and others its template, so a script gets from one
 * to the other with Getweapontemplate.
 */
#include "game/natives/tk3weapon.h"

#include "engine/objects/itemweapon.h"
#include "engine/script/scriptrefs.h"
#include "game/player/items/tk3itemcontainer.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "game/player/items/tk3itemtool.h"
#include "game/player/items/tk3itemweapon.h"

#include <cstdint>

namespace {

ZItemWeapon* WeaponOf(REF ref)
{
    ZGEOM* geom = GetGeom(ref);
    return geom && geom->IsA<ZItemWeapon>() ? static_cast<ZItemWeapon*>(geom) : nullptr;
}

ZItemTemplateWeapon* WeaponTemplateOf(REF ref)
{
    ZGEOM* geom = GetGeom(ref);
    return geom && geom->IsA<ZItemTemplateWeapon>() ? static_cast<ZItemTemplateWeapon*>(geom) : nullptr;
}

// The template of a weapon that fires projectiles, or null.
ZItemWeapon* LoadableWeaponOf(REF ref)
{
    ZItemWeapon* weapon = WeaponOf(ref);
    ZItemTemplateWeapon* t = weapon ? weapon->GetWeaponTemplate() : nullptr;
    // The answer is the weapon, not its template: the template only decides whether rounds may be
    // set, and the callers then set them on the weapon.
    return t && t->CanFireProjectiles() ? weapon : nullptr;
}

}  // namespace

REF Tk3Weapon__Getweapontemplate(REF weapon)
{
    // A REF that is no weapon reaches this lookup as null, so the lookup has to accept null.
    ZTK3ItemTemplateWeapon* t = ZTK3ItemTool::GetTK3ItemTemplateWeapon(WeaponOf(weapon));
    return t ? REF(t->GetRef()) : 0;
}

int Tk3Weapon__Getweapontype(REF weaponTemplate)
{
    ZItemTemplateWeapon* t = WeaponTemplateOf(weaponTemplate);
    if (!t)
        return 0;
    switch (t->GetWeaponType()) {
    case WT_PISTOL:
    case WT_REVOLVER:
        return 2;
    case WT_SUBMACHINEGUN:
        return 3;
    case WT_MACHINEGUN:
    case WT_RIFLE:
    case WT_PUMPGUN:
    case WT_SHOTGUN:
        return 4;
    default:
        return 1;
    }
}

float Tk3Weapon__Gettimebetweenshots(REF weaponTemplate)
{
    ZItemTemplateWeapon* t = WeaponTemplateOf(weaponTemplate);
    return t ? t->GetTimeBetweenShots() : 1.0f;
}

int Tk3Weapon__Getweaponoperations(REF weaponTemplate)
{
    ZItemTemplateWeapon* t = WeaponTemplateOf(weaponTemplate);
    return t ? int(t->GetWeaponOperations()) : 0;
}

int Tk3Weapon__Weaponfiresprojectiles(REF weapon)
{
    ZItemWeapon* w = WeaponOf(weapon);
    ZItemTemplateWeapon* t = w ? w->GetWeaponTemplate() : nullptr;
    return t && t->CanFireProjectiles() ? 1 : 0;
}

int Tk3Weapon__Getprojectilesinmagazine(REF weapon)
{
    ZItemWeapon* w = WeaponOf(weapon);
    return w ? w->GetProjectilesInMagazine() : 0;
}

int Tk3Weapon__Emptyweapon(REF weapon)
{
    ZItemWeapon* w = LoadableWeaponOf(weapon);
    if (!w)
        return 0;
    w->SetProjectilesInMagazine(0);
    // The chambered round is held apart from the magazine count. With the count alone at 0, a
    // bullet would stay in the chamber.
    w->SetBulletInChamber(false);
    return 1;
}

int Tk3Weapon__Setprojectilesinmagazine(REF weapon, int count, int chambered)
{
    ZItemWeapon* w = LoadableWeaponOf(weapon);
    if (!w)
        return 0;
    // The count is narrowed to int8_t, so 0 to 127 arrive unchanged. The chambered round is not
    // taken out of the count: 7 with chambered 1 sets a magazine of 7 and a bullet in the chamber
    // as well.
    w->SetProjectilesInMagazine(int8_t(count));
    w->SetBulletInChamber(chambered != 0);
    return 1;
}

int Tk3Weapon__Weaponissmall(REF weapon)
{
    ZItemWeapon* w = WeaponOf(weapon);
    ZItemTemplateWeapon* t = w ? w->GetWeaponTemplate() : nullptr;
    // Small is any type whose value lies below WT_MACHINEGUN, so the answer hangs on the order of
    // the enum, and a type inserted before that value becomes small too.
    return t && t->GetWeaponType() < WT_MACHINEGUN ? 1 : 0;
}

int Tk3Weapon__Issniper(REF weapon)
{
    ZTK3ItemTemplateWeapon* t = ZTK3ItemTool::GetTK3ItemTemplateWeapon(WeaponOf(weapon));
    return t && t->HasSniperMode() ? 1 : 0;
}

int Tk3Weapon__Isdetectable(REF item)
{
    ZGEOM* geom = GetGeom(item);
    if (!geom || !geom->IsA<ZTK3ItemContainer>())
        return 0;
    return static_cast<ZTK3ItemContainer*>(geom)->IsDetectable() ? 1 : 0;
}
