// The game actor's own weapon made from its template: an item of a template owned by the actor,
// made once, loaded, and hidden when the actor can no longer hold it.
#include "engine/objects/itemtemplate.h"
#include "engine/objects/itemweapon.h"
#include "engine/objects/zitem.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "engine/scene/zroom.h"
#include "game/actors/tk3actor.h"

namespace {

// The four characters "ITEM" as a little-endian word.
constexpr unsigned kItemTag = 1230259533;
static_assert(kItemTag == 'ITEM');

}  // namespace

ZItemTemplate* ZTK3Actor::GetItemTemplate(unsigned long ref)
{
    ZGEOM* geom = ref ? ZGEOM::RefToPtr(ref) : nullptr;
    return geom && geom->IsA<ZItemTemplate>() ? static_cast<ZItemTemplate*>(geom) : nullptr;
}

// The item is created under the scene root and then handed to the actor, moving under the actor's
// parent when that is a group. The inventory is added first, so it is there even if the template
// turns out to be missing and null is returned.
ZItem* ZTK3Actor::CreateItemFromItemTemplate(unsigned long ref)
{
    if (!FindEvent("Inventory"))
        AddEvent("ZGEOM_Inventory");
    ZItemTemplate* itemTemplate = GetItemTemplate(ref);
    if (!itemTemplate)
        return nullptr;
    ZGROUP* root = g_pEngineData ? static_cast<ZGROUP*>(g_pEngineData->m_pRoot) : nullptr;
    ZItem* item = itemTemplate->CreateItem(root, kItemTag, false, false);
    if (!item)
        return nullptr;
    ZGEOM* parent = ParentGroup();
    item->SetItemOwner(GetRef(), parent && parent->IsA<ZGROUP>() ? static_cast<ZGROUP*>(parent) : nullptr, true,
                       true);
    return item;
}

void ZTK3Actor::LoadWeapon(ZItemWeapon* weapon)
{
    if (!weapon)
        return;
    weapon->SetProjectilesInMagazine(weapon->GetProjectilesPerMagazine());
    weapon->SetBulletInChamber(true);
}

// Makes the weapon on the first call and returns the same reference after that.
unsigned long ZTK3Actor::CreateWeapon()
{
    if (m_lMFlagsLoadSaveMask & kFlagWeaponCreated)
        return m_rWeapon;
    ZItem* item = CreateItemFromItemTemplate(GetWeaponTemplate());
    m_rWeapon = item ? item->GetRef() : 0;
    // Set even when no item could be made, so a failed attempt is not repeated until ResetWeapon
    // clears the flag; until then the result is 0.
    SetFlag(kFlagWeaponCreated, true);
    if (item && item->IsA<ZItemWeapon>()) {
        auto* weapon = static_cast<ZItemWeapon*>(item);
        ZItemTemplateWeapon* weaponTemplate = weapon->GetWeaponTemplate();
        // Only a weapon that fires projectiles and has a first ammunition template is filled.
        if (weaponTemplate && weaponTemplate->CanFireProjectiles() && weaponTemplate->GetAmmoTemplate(0))
            LoadWeapon(weapon);
    }
    return m_rWeapon;
}

// Leaves a weapon the actor already has in the state it is in; only one made by this call is
// hidden.
void ZTK3Actor::CreateAndHideWeapon()
{
    if (m_rWeaponTemplate == 0 || m_rWeapon != 0)
        return;
    ZGEOM* made = ZGEOM::RefToPtr(CreateWeapon());
    if (made && made->IsA<ZItem>())
        static_cast<ZItem*>(made)->SetState(IS_HIDE, nullptr);
}
