#include "engine/objects/itemweapon.h"

#include "engine/scene/classregistry.h"

KVN_GEOM_CLASS_DEFINE(ZItemTemplate, ZItemTemplate::kClass, "ZGROUP")
KVN_GEOM_CLASS_DEFINE(ZItemTemplateWeapon, ZItemTemplateWeapon::kClass, "ZItemTemplate")
KVN_GEOM_CLASS_DEFINE(ZItemTemplateAmmo, ZItemTemplateAmmo::kClass, "ZItemTemplate")
KVN_GEOM_CLASS_DEFINE(ZItemWeapon, ZItemWeapon::kClass, "ZItem")

namespace {

const bool s_bRegistered = ZRegisterGeomClass<ZItemTemplate>() && ZRegisterGeomClass<ZItemTemplateWeapon>() &&
                           ZRegisterGeomClass<ZItemTemplateAmmo>() && ZRegisterGeomClass<ZItemWeapon>();

template <class T>
T* Resolve(uint32_t ref)
{
    ZGEOM* geom = ref ? ZGEOM::RefToPtr(ref) : nullptr;
    return geom && geom->IsA<T>() ? static_cast<T*>(geom) : nullptr;
}

}  // namespace

ZItemTemplateWeapon* ZItemWeapon::GetWeaponTemplate() const
{
    return Resolve<ZItemTemplateWeapon>(m_rTemplate);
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
