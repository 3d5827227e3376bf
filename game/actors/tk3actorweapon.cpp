// The game actor's own weapon: taking one, its template (whose own reload animation the actor
// reloads with), reloading it and the spread of its shots.
#include "engine/actors/lnkaction.h"
#include "engine/objects/zitem.h"
#include "engine/objects/itemweapon.h"
#include "engine/scene/geom.h"
#include "game/actors/tk3actor.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "game/player/items/tk3itemweapon.h"

#include <cmath>

// Puts the template's reload animation in the slot that belongs to its weapon type, in place of
// the one held there. With no name, an unknown animation or another type the slots stay as they
// were.
void ZTK3Actor::UpdateReloadAnims(ZItemTemplate* itemTemplate)
{
    if (!itemTemplate || !itemTemplate->IsA<ZTK3ItemTemplateWeapon>())
        return;
    auto* weaponTemplate = static_cast<ZTK3ItemTemplateWeapon*>(itemTemplate);
    const char* name = weaponTemplate->GetAnimNameActorReload(0);
    ZAnimVariationHandle handle;
    if (!name || !*name || !GetAnimVariationHandle(handle, name))
        return;
    switch (weaponTemplate->GetWeaponType()) {
    case 0: m_aAnimHandles[kReloadPistol] = handle; break;
    case 1:
        // One animation serves both revolver slots, just as types 3 and 4 share the rifle slot.
        m_aAnimHandles[kReloadRevolverLeft] = handle;
        m_aAnimHandles[kReloadRevolverRight] = handle;
        break;
    case 2: m_aAnimHandles[kReloadSmg] = handle; break;
    case 3:
    case 4: m_aAnimHandles[kReloadRifle] = handle; break;
    case 5: m_aAnimHandles[kReloadPumpgun] = handle; break;
    case 6: m_aAnimHandles[kReloadShotgun] = handle; break;
    default: break;
    }
}

void ZTK3Actor::SetWeaponTemplate(unsigned long ref)
{
    if (ZGEOM* geom = ref ? ZGEOM::RefToPtr(ref) : nullptr; geom && geom->IsA<ZItemTemplate>())
        UpdateReloadAnims(static_cast<ZItemTemplate*>(geom));
    // The reference is kept even if it does not resolve to a template; only the animations depend
    // on that.
    m_rWeaponTemplate = ref;
}

// A weapon already held is not replaced: ResetWeapon has to come first. Setting the created flag
// makes CreateWeapon return this weapon instead of making another.
void ZTK3Actor::SetWeapon(unsigned long ref)
{
    if (m_rWeapon != 0)
        return;
    ZGEOM* geom = ZGEOM::RefToPtr(ref);
    if (!geom || !geom->IsA<ZItemWeapon>())
        return;
    ZItemTemplateWeapon* weaponTemplate = static_cast<ZItemWeapon*>(geom)->GetWeaponTemplate();
    if (geom->IsA<ZTK3ItemWeapon>())
        UpdateReloadAnims(weaponTemplate);
    m_rWeapon = ref;
    SetFlag(kFlagWeaponCreated, true);
    m_rWeaponTemplate = weaponTemplate ? weaponTemplate->GetRef() : 0;
}

// The template reference is kept, so CreateWeapon can make a new weapon from it afterwards.
void ZTK3Actor::ResetWeapon()
{
    m_rWeapon = 0;
    SetFlag(kFlagWeaponCreated, false);
}

bool ZTK3Actor::CanHolsterWeapon() const
{
    ZGEOM* geom = ZGEOM::RefToPtr(m_rWeaponTemplate);
    return geom && geom->IsA<ZItemTemplateWeapon>() && IsHolsterType(static_cast<ZItemTemplateWeapon*>(geom)->GetWeaponType());
}

bool ZTK3Actor::ReloadWeapon(bool force)
{
    ZItem* item = GetRHandItem();
    if (!item || !item->IsA<ZItemWeapon>())
        return false;
    auto* weapon = static_cast<ZItemWeapon*>(item);
    ZItemTemplateWeapon* weaponTemplate = weapon->GetWeaponTemplate();
    if (!weaponTemplate || !weaponTemplate->CanHaveMagazines())
        return false;
    // Unless forced, a reload waits until no more than a third of the magazine is left: of 30
    // rounds, 10 allow it and 11 do not.
    if (!force && weapon->GetProjectilesPerMagazine() < 3 * weapon->GetProjectilesInMagazine())
        return false;
    // Another link action in progress blocks the reload, even a forced one.
    if (GetCurrentLnkAction())
        return false;
    Reload(item);
    return true;
}

// Spreads a shot along the matrix's first two rows and scales the result to length d. Beyond 120
// the height is shifted and the length is fixed instead: r3 of 0.5 adds 1.5 and gives 120, r3 of
// -0.5 takes off 2.5 and gives 140. A zero offset stays zero.
void ZTK3Actor::ShotSpreadOffset(const float* matrix, float d, float r1, float r2, float r3, float* offset)
{
    for (int i = 0; i < 3; ++i)
        offset[i] = r1 * matrix[i] + r2 * matrix[3 + i];
    float length = d;
    if (d > 120.0f) {
        const float t = 3.0f * r3;
        offset[1] += t < 0.0f ? t - 1.0f : t;
        length = t < 0.0f ? 140.0f : 120.0f;
    }
    const float n = std::sqrt(offset[0] * offset[0] + offset[1] * offset[1] + offset[2] * offset[2]);
    const float scale = n > 0.0f ? length / n : 0.0f;
    for (int i = 0; i < 3; ++i)
        offset[i] *= scale;
}
