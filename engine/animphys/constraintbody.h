// Fysix: the data-driven particle physics of physics-animated objects (cables, chains, lamps,
// curtains). A ZConstraintSystem is built once from a pre-processed description (PP_) and holds
// identical ZConstraintBody copies, one per placed object. Constraints are grouped
// (ZConstraintGroup), each group with its own stiffness, compression slack, break strain and
// solver. Bodies integrate with Verlet at fixed steps, relax their groups, collide their particles
// with cached world triangles, link particle-to-particle with another body and fracture: an
// over-stretched constraint splits a particle into one of the body's extra slots.
// Particle indices given to a body are body-relative. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

class ZFastBoxColi;

namespace Fysix {

// A locked particle carries this offset in its mass.
constexpr float kLockMass = 1000000.0f;

// The pre-processed description, as read from the scene's dynamics data.
struct PP_ {
    struct SParticle {
        float m_vPos[3];
        float m_fMass;
        float m_fRadius;  // negative: no world collision
        uint32_t m_lLocked;
    };
    struct SGroup {
        uint16_t m_nType;
        uint16_t m_nEnabled;
        float m_fStiffness;
        float m_fSlack;
        float m_fBreakStrain;
    };
    struct SConstraint {
        uint32_t m_lGroup;
        uint16_t m_nA;
        uint16_t m_nB;
    };
    struct SBody {
        float m_vPos[3];
        float m_mAxes[9];  // x, y and z axes (in that order): the logical rows of the body's rotation
    };

    float m_vGravity[3] = {};
    uint16_t m_nManifold = 0;
    uint16_t m_nIterations = 0;
    float m_fVelocityRetention = 1.0f;
    uint16_t m_nExtraSlots = 0;
    std::vector<SParticle> m_Particles;
    std::vector<SGroup> m_Groups;
    std::vector<SConstraint> m_Constraints;  // sorted by group
    std::vector<SBody> m_Bodies;

    // Whether the description can be built without any index or count leaving its range:
    // particle and group numbers in range, constraints sorted by group, and the slot counts
    // (manifold × constraints, bodies × (particles + extra slots)) within 16 bits.
    bool Valid() const;
};

// One particle slot.
struct SParticleState {
    float x[3];
    float prev[3];
    float mass;      // kLockMass added while locked
    float radius;
    int32_t counter;  // constraints of groups of type 1 or 3 ending here
};

struct SConstraintIndex {
    uint16_t a;
    uint16_t b;
};

struct SConstraintProps {
    float restSq;
    float massRatio;
};

// A body's saved state.
struct SLoadSave {
    struct SParticle {
        float pos[3];
        float mass;
        int32_t counter;
    };
    static_assert(sizeof(SParticle) == 20, "a saved particle is 20 bytes");
    float m_vRefPos[3] = {};
    uint16_t m_nParticles = 0;
    SParticle* m_pParticles = nullptr;  // owned
    uint16_t m_nIndices = 0;
    SConstraintIndex* m_pIndices = nullptr;  // owned

    SLoadSave() = default;
    ~SLoadSave();
    SLoadSave(const SLoadSave&) = delete;
    SLoadSave& operator=(const SLoadSave&) = delete;
    // Frees both arrays and zeroes the counts.
    void Reset();
};

struct SSimulateResult {
    float energy = 0.0f;
    bool collided = false;
    bool fractured = false;
};

class ZConstraintSystem;
class ZConstraintBody;

struct SLinkage {
    uint16_t m_nOther;     // the other body's particle
    uint16_t m_nThis;      // this body's particle
    float m_fState;        // 0 active; −1 after unlinking
    float m_fMassRatio;
    ZConstraintBody* m_pOther;
};

class ZConstraintGroup {
public:
    using Solver = void (ZConstraintGroup::*)(ZConstraintBody& body, const SConstraintProps& props,
                                              const SConstraintIndex& index);

    ZConstraintGroup() = default;
    virtual ~ZConstraintGroup() = default;

    // The three factors and the solver from stiffness and slack.
    void Init();
    bool Enabled() const { return m_bEnabled == 1 && m_fStiffness != 0.0f; }
    // The solver over the group's constraints, in order.
    void Solve(ZConstraintBody& body);
    void QuickSolver(ZConstraintBody& body, const SConstraintProps& props, const SConstraintIndex& index);
    void NormalSolver(ZConstraintBody& body, const SConstraintProps& props, const SConstraintIndex& index);
    static void LinkSolver(ZConstraintBody& body, const SLinkage& linkage);
    // Splits at most one over-stretched constraint of the group; true when one broke.
    bool HandleFracture(ZConstraintBody& body, uint16_t& particle, float* displacement);
    // Type 1 groups only: summed positive strain (halved), the constraint count and the first
    // particle of the last stretched constraint.
    bool Strain(const ZConstraintBody& body, float& strain, int& count, uint16_t& particle) const;
    bool IsQuick() const { return m_pSolver == &ZConstraintGroup::QuickSolver; }

    ZConstraintSystem* m_pSystem = nullptr;
    uint32_t m_lType = 0;
    uint8_t m_bEnabled = 1;
    Solver m_pSolver = &ZConstraintGroup::QuickSolver;
    uint16_t m_nFirst = 0;
    uint16_t m_nCount = 0;
    float m_fStiffness = 1.0f;
    float m_fSlack = 0.0f;
    float m_fBreakStrain = 0.0f;
    float m_fCompressionFactor = 1.0f;
    float m_fBreakFactor = 1.0f;
    float m_fStrainFactor = 1.0f;
};

class ZConstraintBody {
public:
    ZConstraintBody() = default;
    virtual ~ZConstraintBody();
    ZConstraintBody(const ZConstraintBody&) = delete;
    ZConstraintBody& operator=(const ZConstraintBody&) = delete;

    // One fixed step towards the body's new reference position; faces: the cached world
    // triangles or null.
    SSimulateResult Simulate(const float* position, const ZFastBoxColi* faces);
    bool HandleCollision(const ZFastBoxColi* faces, bool swept, bool sphere);
    bool Stabilize(bool integrate, int count);
    float KineticEnergy() const;
    float AverageStrain(uint16_t* particle) const;

    void SetReferencePosition(const float* position);
    void Save(SLoadSave& state) const;
    void Load(const SLoadSave& state);

    bool IsLocked(int i) const;
    void LockParticle(int i);
    bool ReleaseParticle(int i);
    void ReleaseAllParticles();
    void GetParticlePos(float* out, int i) const;
    void GetParticleMass(float* out, int i) const;
    void GetParticleRadius(float* out, int i) const;
    bool MoveParticle(int i, const float* delta, bool force, bool alsoPrevious);
    void Linkage(ZConstraintBody* other, uint16_t i, uint16_t j);

    // Slots in use: listed particles and extra particles in use.
    int ParticlesInUse() const;
    // Body-relative particle i, or null when i names no slot of the body in use.
    SParticleState* Particle(int i);
    const SParticleState* Particle(int i) const;
    // The constraint index array the body solves with (its own when it has one).
    SConstraintIndex* Indices();
    const SConstraintIndex* Indices() const;

    ZConstraintSystem* m_pSystem = nullptr;
    SLinkage* m_pLinkage = nullptr;
    SConstraintIndex* m_pOwnIndices = nullptr;
    uint16_t m_nFirstSlot = 0;
    uint16_t m_nExtraInUse = 0;
    uint16_t m_nLastFractured = 0;
    float m_vFractureDisp[3] = {};
    float m_vRefPos[3] = {};
};

class ZConstraintSystem {
public:
    ZConstraintSystem();
    ~ZConstraintSystem();
    ZConstraintSystem(const ZConstraintSystem&) = delete;
    ZConstraintSystem& operator=(const ZConstraintSystem&) = delete;

    bool Init(const PP_& pp);
    bool InitManifold(unsigned manifold);
    void InitGroups();
    void InitConstraints();
    void Clear();
    void Integration(ZConstraintBody& body, const float* delta);

    ZConstraintBody* Body(int b) { return b >= 0 && b < m_nBodies ? &m_pBodies[b] : nullptr; }
    int SlotsPerBody() const { return m_nParticlesPerBody + m_nExtraSlots; }

    ZConstraintBody* m_pBodies = nullptr;
    SParticleState* m_pParticles = nullptr;
    ZConstraintGroup* m_pGroups = nullptr;
    SConstraintIndex* m_pIndices = nullptr;
    SConstraintProps* m_pProps = nullptr;
    uint16_t m_nParticlesPerBody = 0;
    uint16_t m_nBodies = 0;
    uint16_t m_nParticleSlots = 0;
    uint16_t m_nGroups = 0;
    uint16_t m_nConstraintSlots = 0;
    uint16_t m_nExtraSlots = 0;
    float m_vGravity[3] = {};
    uint32_t m_lManifold = 0;
    uint16_t m_nIterations = 1;
    float m_fGravityFactor = 0.0016f;
    float m_fVelocityFactor = 25.0f;
    float m_fVelocityRetention = 1.0f;
};

}  // namespace Fysix
