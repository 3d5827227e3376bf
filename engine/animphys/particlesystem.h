// ConstrainedParticleSystem: the point-mass physics core of ragdolls and rigid bodies. Particles
// joined by distance constraints and by minimum/maximum-distance ("special") constraints move
// by Verlet steps with damping and gravity, are relaxed Gauss–Seidel style and collide with the
// world triangles cached around them. Positions are world units; velocities between moves are
// world units per 1/50 s. A particle of mass 10000 or more is pinned. Main thread only.
#pragma once

#include <cstdint>

class ISerializerStream;
class ZFastBoxColi;
class ZLNKOBJ;
class ZWaterBoxManager;

struct Particle {
    // Random x in [−1, 1) per axis (the system object's FRand1), ok_x = oldx = x, v 0, mass 1.
    Particle();
    void Init(const float* pos, const float* vel, float mass);

    float ok_x[3];
    float x[3];
    float oldx[3];
    float v[3];
    float mass;
};

struct ParticleConstraint {
    void Init(Particle* a, Particle* b, float dist);
    void Init(Particle* a, Particle* b);  // rest length = the current distance
    void ComputeDistance();

    Particle* m_pA = nullptr;
    Particle* m_pB = nullptr;
    float m_fDist = 0.0f;
};

// What a ragdoll move reports to its caller; the caller clears it before each move.
struct SRagdollCollisionInfo {
    struct SContact {
        uint8_t m_bHit;
        uint64_t m_rGeom;
        float m_afCaller[8];
    };
    uint8_t m_bCaller;
    uint8_t m_bInWater;
    uint64_t m_rWaterBox;
    uint16_t m_anCaller[2];
    SContact m_aContacts[6];
};

// Particles at or above this mass are pinned.
constexpr float kPinnedMass = 10000.0f;
// Gravity: (4/3)·g_lGravity·h² per step of h seconds (2000 units per second squared).
extern int32_t g_lGravity;

class ConstrainedParticleSystem {
public:
    // The counted form: `count` particles, 4 × count constraint slots and 150 special slots;
    // kind 3 clears the human flag.
    ConstrainedParticleSystem(int kind, int count);
    ConstrainedParticleSystem();
    virtual void Init() {}
    virtual ~ConstrainedParticleSystem();
    virtual void InitOkX();
    ConstrainedParticleSystem(const ConstrainedParticleSystem&) = delete;
    ConstrainedParticleSystem& operator=(const ConstrainedParticleSystem&) = delete;

    // Accessors; i lies in [0, m_iNumParticles) (not checked).
    void SetParticlePos(int i, const float* p);
    void GetParticlePos(int i, float* p) const;
    void SetParticleOKPos(int i, const float* p);
    void GetParticleOKPos(int i, float* p) const;
    void SetParticleOldPos(int i, const float* p);
    void GetParticleOldPos(int i, float* p) const;
    void SetParticleVel(int i, const float* v);
    void GetParticleVel(int i, float* v) const;
    void GetParticleValues(int i, float* pos, float* vel, float* mass) const;
    void GetParticleValues(int i, float* pos, float* vel, float* mass, float* oldpos) const;
    void SetParticleValues(int i, const float* pos, const float* vel, float mass, const float* oldpos);
    float GetDistance(int a, int b) const;
    void SetNumParticles(int count, bool flag);
    void SetNumConstraints(int count) { m_iNumConstraints = count; }
    void SetNumSpecConstraints(int count) { m_iNumSpecialConstraints = count; }

    // The human figure (default construction): rest lengths and the fifteen special constraints
    // from the current positions. Slot 14 draws its pair from the system object's generator.
    void ComputeDistances();
    // The figure's joint limits, elbow handedness and knee and foot separation (one pass).
    void EnforceJointLimits();
    // The head and limb capsules of the figure against the cached world triangles.
    void CollideLineBetweenParticles3(SRagdollCollisionInfo* info);
    // Drives the triple product (c − a)·((d − a) × (e − a)) towards zero when it is positive.
    void EnforceCrossDotConstraint(int a, int c, int d, int e);

    // The figure's joint-limit cones, built once by the first default construction: frames and
    // the cotangents of their half-angles.
    static float t[8][9];
    static float alphax[8];
    static float alphay[8];
    static bool bTransformsInited;

    // Set-up; out-of-range indices are ignored.
    void InitParticle(int i, const float* pos, const float* vel, float mass);
    void InitConstraint(int index, int a, int b);
    void InitSpecialConstraint(int index, int a, int b, float dist);

    // Moving.
    float MoveRagdoll(SRagdollCollisionInfo* info, float dt, bool flag);
    void MoveRigidBody(float dt);
    void ProjectConstraints2(int count);
    void ZeroOut(int count);
    void FindFaces();
    int HandleCollision(SRagdollCollisionInfo* info);
    void BlowBomb(const float* centre, float strength);
    void BlowDirBomb(const float* centre, float strength, const float* dir);

    // Saving and loading. Counts and particle indices read from a stream are checked against
    // the allocation; a bad stream leaves the system as it was where it went wrong.
    void LoadSave(ISerializerStream& stream, bool flag);
    void LoadSaveParticles(ISerializerStream& stream, bool flag);
    void LoadSaveConstraints(ISerializerStream& stream, bool flag);

    // The allocated sizes (counts may be lowered below them, never raised above).
    int ParticleCapacity() const { return m_iParticleCapacity; }
    int ConstraintCapacity() const { return m_iConstraintCapacity; }
    int SpecialCapacity() const { return m_iSpecialCapacity; }

    Particle* particles = nullptr;
    ParticleConstraint* constraints = nullptr;
    ParticleConstraint* specialConstraints = nullptr;
    int32_t m_iNumParticles = 0;
    int32_t m_iNumConstraints = 0;
    int32_t m_iNumSpecialConstraints = 0;
    uint8_t m_bHuman = 0;
    float m_fLastTimeStep = -1.0f;
    float m_fDamping = 0.01f;
    ZFastBoxColi* m_pBoxColi = nullptr;
    uint8_t m_bNearWater = 0;
    uint8_t m_bInWater = 0;
    uint8_t m_bPrevInWater = 0;
    ZLNKOBJ* m_pOwner = nullptr;

    static ZWaterBoxManager* m_pWaterBoxManager;

private:
    void DefaultConstruct();
    // One water step of a particle (near-water flag set).
    void WaterIntegrate(Particle& p, SRagdollCollisionInfo* info, float e, float g, float h);
    // The swept test of particle 5 against the cached triangles.
    void SweepParticle5();

    int32_t m_iParticleCapacity = 0;
    int32_t m_iConstraintCapacity = 0;
    int32_t m_iSpecialCapacity = 0;
};

// Joint-limit helpers of the human figure; particle indices into `particles`, frames in the
// engine's matrix layout. They give up silently on degenerate input.
void MakeBaseTransformation(float* frame, float* cotA, float* cotB, float a0, float a1, float b0, float b1);
void AdjustPlane2(int joint, int child, const float* frame, Particle* particles);
void AdjustCone4(int joint, int refA, int refB, int child, const float* frame, float cotA, float cotB,
                 Particle* particles);
void AdjustCone5(int joint, int refA, int refB, int child, const float* frame, float cotA, float cotB,
                 Particle* particles);
void AdjustCone6(int joint, int refA, int refB, int child, const float* frame, float cotA, float cotB,
                 Particle* particles);
void ZeroOutPoints2(float* a, float* b, float ma, float mb, const float* normal);

// Constraint primitives over particle positions (x) and masses.
void AdjustPart2(Particle* a, Particle* b, float ma, float mb, float rest);
void AdjustPart2rigid(Particle* a, Particle* b, float ma, float mb, float rest);
void AdjustSpecialConstraint(Particle* a, Particle* b, float ma, float mb, float dist);
