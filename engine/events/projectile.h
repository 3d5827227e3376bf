// The record a weapon hands each projectile it fires with "Activate". The projectile events
// that take it are ZProjectile (bullets, zprojectile.h) and ZProjectileBallistic (thrown and
// launched projectiles), both on the shared base in zprojectilebase.h.
#pragma once

#include <cstdint>

class ZItemTemplateWeapon;

struct CProjectileActivate {
    uint64_t m_rShooter = 0;
    uint64_t m_rWeapon = 0;
    float m_fMuzzleVelocity = 0.0f;       // units per second; a bullet flies at 0.01 of it per tick scale
    float m_fRange = 0.0f;
    uint8_t m_bIsFireBomb = 0;            // explodes at its first impact
    uint8_t m_bCanPenetrate = 0;
    float m_vTarget[3] = {0.0f, 0.0f, 0.0f};  // all zero: no target
    float m_fPrecision = 0.0f;            // degrees
    int32_t m_lMaterialEnumId = 0;
    ZItemTemplateWeapon* m_pWeaponTemplate = nullptr;
};
