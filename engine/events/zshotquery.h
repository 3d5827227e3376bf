// The records a bullet hands the objects it hits, as the shot-activation events read them: the
// "ProjectileHit" record and the "CanPenetrate" query.
#pragma once

#include <cstdint>

struct COLI;
class ZEventBase;
class ZGEOM;
class ZItemTemplateWeapon;

// "ProjectileHit": the hit, the bullet, its weapon, shooter and the weapon's item template (geom
// refs, 0 for none) and the distance flown.
struct SShotHitView {
    COLI* m_pColi;
    uint64_t m_rBullet;
    uint64_t m_rWeapon;
    uint64_t m_rShooter;
    uint64_t m_rTemplate;
    float m_fDistance;
};

// "CanPenetrate": the receiver sets the answer to 1 to let the bullet pass.
struct SShotPenetrateView {
    ZItemTemplateWeapon* m_pWeaponTemplate;
    ZEventBase* m_pProjectile;
    uint8_t m_bAnswer;
    int32_t m_nHits;
    ZGEOM* m_pWeapon;
};
