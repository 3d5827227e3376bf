// Item templates and weapon items, as far as shots against breakable glass use them: a weapon
// item names its weapon template and its ammunition template, and the weapon template gives the
// damage and the impact of a shot at a distance from its ranges and the ammunition's damage.
// Stand-in: no states, creation from templates, firing, sounds or properties yet.
#pragma once

#include "engine/objects/zitem.h"
#include "engine/scene/zgroup.h"

#include <cstdint>

class ZItemWeapon;

class ZItemTemplate : public ZGROUP {
public:
    using ZGROUP::ZGROUP;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 1050579;
};

class ZItemTemplateAmmo : public ZItemTemplate {
public:
    using ZItemTemplate::ZItemTemplate;
    KVN_GEOM_CLASS_IDENTITY()
    virtual float GetNearDamage() { return m_fNearDamage; }
    virtual float GetFarDamage() { return m_fFarDamage; }

    float m_fNearDamage = 0.0f;
    float m_fFarDamage = 0.0f;

    static constexpr unsigned kClass = 1050581;
};

class ZItemTemplateWeapon : public ZItemTemplate {
public:
    using ZItemTemplate::ZItemTemplate;
    KVN_GEOM_CLASS_IDENTITY()
    virtual float GetNearRange() { return m_fNearRange; }
    virtual float GetFarRange() { return m_fFarRange; }
    // The ammunition's near damage inside the near range, its far damage beyond the far range and
    // a straight blend between, times the damage multiplier; 0 without ammunition.
    virtual float CalcDamage(const ZItemWeapon* weapon, float distance);
    // The impact strength inside the near range, none beyond the far range, a straight blend
    // between.
    virtual float CalcImpact(const ZItemWeapon* weapon, float distance);

    float m_fNearRange = 0.0f;   // already in world units
    float m_fFarRange = 0.0f;
    float m_fDamageMultiplier = 1.0f;
    float m_fImpact = 0.0f;

    static constexpr unsigned kClass = 1050580;
};

class ZItemWeapon : public ZItem {
public:
    using ZItem::ZItem;
    KVN_GEOM_CLASS_IDENTITY()
    // The weapon template (null when unset, gone or of another class).
    ZItemTemplateWeapon* GetWeaponTemplate() const;
    // The ammunition template loaded (null likewise).
    ZItemTemplateAmmo* GetAmmoTemplate() const;

    uint32_t m_rTemplate = 0;       // stand-in until items keep their template
    uint32_t m_rAmmoTemplate = 0;

    static constexpr unsigned kClass = 1050578;
};
