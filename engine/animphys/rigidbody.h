// CRigidBody ("ZGEOM_QRigidBody", "QRigidBody"): the event that makes a scene object fall,
// tumble, slide and rest against the static world, ride elevators and make impact sounds. The
// body is four particles of a ConstrainedParticleSystem at the corners of a tetrahedron fitted
// to the object's size; every vertex of the object's hull is a fixed barycentric blend of the
// four, rebuilt each step, tested against the collision strips near the body and pushed back
// through the same weights. Main thread only.
#pragma once

#include "engine/animphys/particlesystem.h"
#include "engine/foundation/timetype.h"
#include "engine/scene/baseconrout.h"
#include "engine/scene/zgeomref.h"

#include <cstddef>
#include <cstdint>

class ZBaseGeom;
class ZCollisionBox;

// The motion of whatever a body is released from during one step.
struct SRigidBodyVelocity {
    float m_mPrevious[9];
    float m_mCurrent[9];
    float m_vPreviousPos[3];
    float m_vCurrentPos[3];
};

// An explosion: centre and strength.
struct SExplosion {
    float m_vCentre[3];
    float m_fStrength;
};

struct COLI;

// A projectile hit, as the bullet sends it with "ProjectileHit": the shot's line (direction: the
// segment, point: the hit), the refs of the bullet, the weapon that fired it, the shooter and
// the weapon's item template, and the distance the bullet flew.
struct SHitInfo {
    COLI* m_pColi;
    uint64_t m_rProjectile;
    uint64_t m_rWeapon;
    uint64_t m_rShooter;
    uint64_t m_rWeaponTemplate;
    float m_fDistance;
};
static_assert(sizeof(SHitInfo) == 48 && offsetof(SHitInfo, m_rWeapon) == 16 && offsetof(SHitInfo, m_fDistance) == 40,
              "\"projectilehit\" layout");

class CRigidBody : public ZBaseConRout {
public:
    enum : uint8_t {
        kFlagSetUp = 0x01,
        kFlagMoving = 0x02,
        kFlagFrozen = 0x04,
        kFlagRemoveAfterUse = 0x08,
        kFlagImpactEvent = 0x10,
        kFlagCoin = 0x20,
    };
    static constexpr uint16_t kNotPooled = 0xffff;
    static constexpr int kMaxVerticesPc = 500;
    static constexpr int kMaxVerticesConsole = 80;

    struct SVertexRep {
        float w[4];
        float sum2;
    };

    CRigidBody();
    ~CRigidBody() override;

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    bool PostLoad(ISerializerStream& stream) override;
    void Init() override;
    void Init2() override;
    void CopyData(ZEventBase* source) override;
    void FrameUpdate() override;
    int Command(unsigned short id, void* data) override;
    void End() override;
    virtual void SetVelocity(const SRigidBodyVelocity& velocity);

    void Setup() { Init(); }
    void Setup2();
    void Enable();
    void Disable();
    void DisableRemove(bool remove);
    void SetupTransform();
    void SetPos(const float* position);
    void Impact(const float* point, const float* dir);
    void ImpactWeights(const float* dir, const float* weights);
    void HandleHit(SHitInfo* hit);
    void HandleExplodeBomb(SExplosion* explosion);
    float KineticEnergy(float* meanVelocity) const;
    float GetElevatorDeltaY();
    void UpdateElevatorState();

    // The step: moves the body by h seconds (capped by the caller); the motion measure.
    float Move(float h);
    // The hull of the object in its own space, in `buffer` (room for the limit); the count, 0
    // when there is none or too many.
    int GetVertices(float (*buffer)[3], bool boxOnly);
    // The tetrahedron's corners (object space, centred on the origin) for the object's size.
    void Tetrahedron(float (*corners)[3]) const;
    static void TetrahedronForSize(const float* size, float (*corners)[3]);
    void InitParticles();
    void InitVertexReps(const float (*vertices)[3], int count);
    void SetMatPosFromTetrahedron();

    // After a contact: an impact sound when one is left and the body was free of contact for
    // 154 ticks; the contact time is noted in any case.
    void PlaySound();

    void SetRemoveAfterUse(const bool& on);
    void SetFrozen(const bool& on);

    uint16_t m_nPoolId = kNotPooled;
    ConstrainedParticleSystem m_Particles;
    float m_vLastCentre[3] = {};
    float m_vLocalCentroid[3] = {};
    float m_mMatrix[9];
    float m_vPosition[3] = {};
    SVertexRep* m_pVertexReps = nullptr;
    uint32_t m_lVertexCount = 0;
    ZBaseGeom* m_pImpactGeom = nullptr;
    uint32_t m_lImpactMaterial = 0;
    float m_vPrevPosition[3] = {};
    uint16_t m_nLifeCountdown = 0;
    uint16_t m_nRestCounter = 0;
    float m_fMotion = 0.0f;
    float m_fRestThreshold = 0.0f;
    float m_fLastKineticEnergy = 0.0f;
    TIMETYPE m_tLastContact;
    uint16_t m_nImpactSoundsLeft = 0;
    uint32_t m_lSoundMaterial = 0;
    uint8_t m_nFlags = kFlagRemoveAfterUse | kFlagImpactEvent;
    ZGEOMREF m_rElevator;
    bool m_bNoImpactEvent = false;

    static int m_MaterialProperty_SoundMaterial;
    static const char* const NAME;
    static const RTP::ZPropertyInfo Info;

private:
    void CheckCollision4a(ZCollisionBox* box);
    void CheckCollision4b(ZCollisionBox* box);
    // Lifts the whole tetrahedron (positions and history alike) out of the deepest surface a hull
    // vertex still lies under after the passes and takes away the body's mean speed into that
    // surface; true when it moved.
    bool SettleOnContacts(ZCollisionBox* box);
    // The world point of vertex representation `rep` over the current particle positions.
    void VertexPoint(const SVertexRep& rep, float* out) const;
    void MeanPosition(float* out) const;
};

// Is-a tests by class name through the geom class registry; false while the class is not
// registered.
bool GeomIsClass(const ZGEOM* geom, const char* className);
