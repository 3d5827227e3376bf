// ZProjectile ("Projectile"): a fired bullet. Each frame it flies its geom in straight steps,
// tests the swept line against the scene and the crowd, lets doors and marked objects decide
// whether it passes, sets off the impact effects and the messages characters, doors, explosives
// and scripts react to, warns characters it passed close to and plays the near-miss sound for
// players.
#pragma once

#include "engine/events/zprojectilebase.h"

#include <cstddef>
#include <cstdint>

class ZGEOM;

// "CanPenetrate": the hit object sets m_bAnswer to 1 to let the bullet through.
struct SCanPenetrate {
    ZItemTemplateWeapon* m_pWeaponTemplate;
    ZProjectileBase* m_pProjectile;
    uint8_t m_bAnswer;
    alignas(8) int32_t m_nHits;
    ZGEOM* m_pWeapon;
};
static_assert(sizeof(SCanPenetrate) == 40 && offsetof(SCanPenetrate, m_nHits) == 24, "\"canpenetrate\" layout");

// "ProjectileHit".
struct SProjectileHit {
    COLI* m_pColi;
    uint64_t m_rProjectile;
    uint64_t m_rWeapon;
    uint64_t m_rShooter;
    uint64_t m_rWeaponTemplate;
    float m_fDistance;
};
static_assert(sizeof(SProjectileHit) == 48 && offsetof(SProjectileHit, m_fDistance) == 40, "\"projectilehit\" layout");

// Message 2339 ("tk3underfire").
struct SUnderFire {
    uint64_t m_bRightSide;  // a bool in eight bytes
    uint64_t m_rShooter;
    uint64_t m_rWeapon;
    float m_vStart[3];
    float m_vDirection[3];
};
static_assert(sizeof(SUnderFire) == 48 && offsetof(SUnderFire, m_vStart) == 24, "\"tk3underfire\" layout");

class ZProjectile : public ZProjectileBase {
public:
    enum : unsigned short { kMsgUnderFire = 2339, kMsgHitObject = 2375 };

    ZProjectile();

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void Init() override;
    void CopyData(ZEventBase* source) override;
    void Reset() override;
    void FrameUpdate() override;
    void SetProjectileInfo(const CProjectileActivate* info) override;
    void ShotImpact(COLI* coli) override;
    // The base's, and the ref to skip next.
    bool PostLoad(ISerializerStream& stream) override;

    // The distance that can be flown before a hit (x when nothing is hit); m_pColi holds the hit.
    float CheckHit(float x);
    void SendUnderFireWarning(float radius, float angleDegrees);
    void PlayerBulletMissController(float step);
    // The door that owns a geom (it or its nearest ancestor below the root with a door event).
    static ZGEOM* GetDoorGeom(ZGEOM* geom);

    // Virtual property "bCanPenetrate" (level data): flag 0x1.
    static void GetCanPenetrate(ZProjectile& self, bool& value);
    static void SetCanPenetrate(ZProjectile& self, const bool& value);

    // Properties (after the base class's), in this order.
    uint64_t m_rMissSound = 0;
    float m_fSpeed = 1.0f;
    float m_fDistance = 0.0f;
    float m_fRange = 20000.0f;
    uint64_t m_rIgnore = 0;
    float m_fLastTime = 0.0f;
    float m_vStart[3] = {0.0f, 0.0f, 0.0f};
    int32_t m_nHits = 0;

    unsigned short m_msgUnderFire = 0;  // registered, not sent

    static float m_fWarningStartRadius;
    static float m_fWarningAngle;
    static const RTP::ZPropertyInfo Info;
};
