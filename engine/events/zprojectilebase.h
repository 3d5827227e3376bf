// ZProjectileBase: what bullets (ZProjectile) and thrown or launched projectiles
// (ZProjectileBallistic) share: the activation by "Activate" with a CProjectileActivate record,
// aiming and spread, the shooter and weapon, the state flags, a working line-test record and the
// surface effects of an impact (sound, hole or bone mark, blood, entry and exit debris).
#pragma once

#include "engine/events/projectile.h"
#include "engine/scene/baseconrout.h"

#include <cstdint>

struct COLI;
class ZGEOM;
class ZItemTemplateWeapon;

// What "EXPLODE_Explode_Impact" carries to the explosion event on a projectile's geom.
struct SExplosionImpact {
    float m_vPoint[3];
    float m_vVelocity[3];
    float m_vNormal[3];
    uint64_t m_rShooter;
    uint64_t m_rHitGeom;
};

class ZProjectileBase : public ZBaseConRout {
public:
    // m_nFlags.
    enum : uint32_t {
        kCanPenetrate = 0x1,
        kAtRest = 0x2,          // thrown projectiles only
        kExploded = 0x4,        // thrown projectiles only
        kFinished = 0x8,
        kExplodeOnImpact = 0x20,
        kFuseWarned = 0x40,     // thrown projectiles only
    };
    // The two reading forms of material values.
    enum EMaterialRead { eFirstEntry, eEnumEntry };

    ZProjectileBase();
    ~ZProjectileBase() override;

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    // "Activate": Reset, SetProjectileInfo, then at once a FrameUpdate so that the projectile
    // flies its first step in the frame it was fired. Every message counts as handled (1).
    int Command(unsigned short id, void* data) override;
    // Shooter and weapon cleared, flags 0x2, 0x4, 0x8 and 0x40 cleared.
    void Reset() override;
    // Refs read from a saved game that name no live geom become 0 (see SavedGeomRef).
    bool PostLoad(ISerializerStream& stream) override;

    // Turns the geom so that it flies towards the root-space point.
    virtual void SetTarget(const float* point);
    // Takes the activation record in (see the .cpp for the order of its effects).
    virtual void SetProjectileInfo(const CProjectileActivate* info);
    // The surface effects of a hit described by `coli` (zprojectileimpact.cpp).
    virtual void ShotImpact(COLI* coli);

    // Spreads the geom's orientation by two FRand1 draws of up to `degrees` each.
    void SetPrecision(float degrees);
    // The hole of a hit, or the mark on a character's bone.
    void CreateBulletMark(COLI* coli, int material, int enumId);
    // The material's hole size, varied by one FRand draw when it has a variation; at least 2.
    float BulletHoleSize(int material) const;
    // Sends `record` with the id of "EXPLODE_Explode_Impact" to the projectile's own geom.
    void SendExplodeImpact(SExplosionImpact& record);

    // The material's value of a property in the form given; false when the property id is -1,
    // there is no database or the value lies outside it. Row = material - 1 (0 reads row one).
    bool ReadMaterialValue(int property, int material, EMaterialRead form, int32_t* value) const;
    // The same in the first-entry form, for readers without a projectile.
    static bool ReadFirstMaterialValue(int property, int material, int32_t* value);
    // A geom ref read from outside: kept when it names a slot in use (a direct ref names its slot
    // unchecked, so the slot is checked here), 0 otherwise.
    static uint64_t SavedGeomRef(uint64_t ref);
    // The weapon template as its ref in saved games; a ref that names no weapon template reads
    // as none.
    static void GetWeaponTemplateRef(ZProjectileBase& self, uint32_t& ref);
    static void SetWeaponTemplateRef(ZProjectileBase& self, const uint32_t& ref);
    // The geom's position in root space.
    static void RootPosition(const ZGEOM* geom, float* out);
    // Looks up the material property ids and the scene's decal and crowd objects again.
    static void RefreshClassValues();

    // Properties (save game only), in this order.
    bool m_bShooterIsPlayer = false;
    uint64_t m_rShooter = 0;
    uint64_t m_rWeapon = 0;
    int32_t m_MaterialEnumId = 0;
    ZItemTemplateWeapon* m_pWeaponTemplate = nullptr;
    uint32_t m_nFlags = 0;

    unsigned short m_msgActivate = 0;
    unsigned short m_msgCanPenetrate = 0;
    unsigned short m_msgProjectileHit = 0;
    unsigned short m_msgExplodeWarning = 0;
    // The working line-test record, owned by the event.
    COLI* m_pColi = nullptr;

    // Class-wide: material property ids (-1 none) and the scene's objects (0 none).
    static int m_MaterialProperty_SoundEnter;
    static int m_MaterialProperty_DebrisEnter;
    static int m_MaterialProperty_DebrisExit;
    static int m_MaterialProperty_BulletHole;
    static int m_MaterialProperty_BulletHoleSize;
    static int m_MaterialProperty_BulletHoleSizeVariation;
    static int m_MaterialProperty_BloodSplatter;
    static uint64_t m_rBulletMarks;
    static uint64_t m_rCrowd;
    static uint64_t m_rBloodSplatters;

    static const RTP::ZPropertyInfo Info;
};

// Tuning of entry debris: how far towards the mirrored ray (0 none) and the spread in degrees.
extern float g_fImpactMirrorFactor;
extern float g_fImpactRandomFactor;
