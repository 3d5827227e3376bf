// Projectile events ("Projectile"): a bullet's geom carries one; a weapon activates it with a
// CProjectileActivate record. For now the event only takes the record in (shooter, weapon,
// speed, range, flags, target, precision, material, weapon template) and counts its
// activations: it does not fly, collide or hit anything yet.
#pragma once

#include "engine/scene/baseconrout.h"

#include <cstdint>

class ZItemTemplateWeapon;

// What a weapon hands each projectile it fires.
struct CProjectileActivate {
    uint64_t m_rShooter = 0;
    uint64_t m_rWeapon = 0;
    float m_fMuzzleVelocity = 0.0f;       // the template's value; the projectile scales it by 0.01
    float m_fRange = 0.0f;
    uint8_t m_bIsFireBomb = 0;
    uint8_t m_bCanPenetrate = 0;
    float m_vTarget[3] = {0.0f, 0.0f, 0.0f};
    float m_fPrecision = 0.0f;            // degrees
    int32_t m_lMaterialEnumId = 0;
    ZItemTemplateWeapon* m_pWeaponTemplate = nullptr;
};

class ZProjectileBase : public ZBaseConRout {
public:
    ZProjectileBase();

    int Command(unsigned short id, void* data) override;
    void Reset() override;
    virtual void SetTarget(const float* point);
    virtual void SetProjectileInfo(const CProjectileActivate* info);

    CProjectileActivate m_Info;
    bool m_bShooterIsPlayer = false;
    bool m_bHasTarget = false;
    int32_t m_lActivations = 0;
    unsigned short m_msgActivate = 0;
};

class ZProjectile : public ZProjectileBase {
};
