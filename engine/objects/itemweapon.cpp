// The weapon, ammunition and container stand-ins: their item classes and the shot values.
#include "engine/objects/itemweapon.h"

namespace {

template <class T>
T* Resolve(uint32_t ref)
{
    ZGEOM* geom = ref ? ZGEOM::RefToPtr(ref) : nullptr;
    return geom && geom->IsA<T>() ? static_cast<T*>(geom) : nullptr;
}

}  // namespace

unsigned ZItemTemplateAmmo::GetItemClassId() const
{
    return ZItemAmmo::kClass;
}

unsigned ZItemTemplateWeapon::GetItemClassId() const
{
    return ZItemWeapon::kClass;
}

unsigned ZItemTemplateContainer::GetItemClassId() const
{
    return ZItemContainer::kClass;
}

ZGEOM* ZItemTemplateAmmo::GetProjectile()
{
    return m_rProjectile ? ZGEOM::RefToPtr(m_rProjectile) : nullptr;
}

ZItemTemplateWeapon* ZItemWeapon::GetWeaponTemplate() const
{
    return Resolve<ZItemTemplateWeapon>(static_cast<uint32_t>(m_rTemplate));
}

ZItemTemplateAmmo* ZItemWeapon::GetAmmoTemplate() const
{
    return Resolve<ZItemTemplateAmmo>(m_rAmmoTemplate);
}

float ZItemTemplateWeapon::CalcDamage(const ZItemWeapon* weapon, float distance)
{
    ZItemTemplateAmmo* ammo = weapon ? weapon->GetAmmoTemplate() : nullptr;
    if (!ammo)
        return 0.0f;
    const float nearDamage = ammo->GetNearDamage();
    const float farDamage = ammo->GetFarDamage();
    float damage;
    if (distance <= m_fNearRange)
        damage = nearDamage;
    else if (distance > m_fFarRange)
        damage = farDamage;
    else
        damage = nearDamage - (distance - m_fNearRange) / (m_fFarRange - m_fNearRange) * (nearDamage - farDamage);
    return damage * m_fDamageMultiplier;
}

float ZItemTemplateWeapon::CalcImpact(const ZItemWeapon*, float distance)
{
    float factor;
    if (distance <= m_fNearRange)
        factor = 1.0f;
    else if (distance > m_fFarRange)
        factor = 0.0f;
    else
        factor = 1.0f - (distance - m_fNearRange) / (m_fFarRange - m_fNearRange);
    return factor * m_fImpact;
}
