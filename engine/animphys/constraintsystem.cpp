// ZConstraintSystem: building the bodies, groups and constraint arrays from a description, and
// the Verlet integration of one body.
#include "engine/animphys/constraintbody.h"

#include "engine/animphys/fysixvec.h"
#include "engine/foundation/zmathvector.h"

#include <cstring>

namespace Fysix {

// Turns a description into flat arrays shared by several identical bodies, and advances one body's
// particles in time. Init checks the description, fills the first body's slots as a template, lays
// out groups and constraints, copies the template to the other bodies and then places each one.
// Group factors and rest lengths come last, because they need the finished settings and positions.
// Constraint properties belong to the system, while particles and, where fracture has spare slots,
// constraint indices belong to each body.
bool PP_::Valid() const
{
    // Counts and indices are stored in 16 bits, so larger totals are refused here before they can
    // wrap in Init.
    const size_t particles = m_Particles.size();
    if (particles == 0 || m_Bodies.empty() || particles > 0xFFFF || m_Groups.size() > 0xFFFF ||
        m_Bodies.size() > 0xFFFF || m_Constraints.size() > 0xFFFF)
        return false;
    // Init reserves manifold slots for each constraint: with a manifold of 3, 21845 constraints
    // just fit (65535) and 21846 do not.
    if (static_cast<size_t>(m_nManifold) * m_Constraints.size() > 0xFFFF)
        return false;
    // Spare slots are reserved for each body, so they multiply too: 10 bodies of 60 particles and
    // 4 spares take 640 slots.
    if (m_Bodies.size() * (particles + m_nExtraSlots) > 0xFFFF)
        return false;
    // Group numbers may not fall from one constraint to the next. Init gives each group one
    // contiguous range, and a group that came up again later would overwrite its first range.
    uint32_t lastGroup = 0;
    for (const SConstraint& c : m_Constraints) {
        if (c.m_lGroup >= m_Groups.size() || c.m_lGroup < lastGroup || c.m_nA >= particles || c.m_nB >= particles)
            return false;
        lastGroup = c.m_lGroup;
    }
    return true;
}

SLoadSave::~SLoadSave()
{
    Reset();
}

// Nulling the pointers lets Reset run again, as it does from the destructor, without a double
// delete.
void SLoadSave::Reset()
{
    delete[] m_pParticles;
    delete[] m_pIndices;
    m_pParticles = nullptr;
    m_pIndices = nullptr;
    m_nParticles = 0;
    m_nIndices = 0;
}

ZConstraintSystem::ZConstraintSystem()
{
    Clear();
}

ZConstraintSystem::~ZConstraintSystem()
{
    Clear();
}

void ZConstraintSystem::Clear()
{
    delete[] m_pBodies;
    delete[] m_pParticles;
    delete[] m_pGroups;
    delete[] m_pIndices;
    delete[] m_pProps;
    m_pBodies = nullptr;
    m_pParticles = nullptr;
    m_pGroups = nullptr;
    m_pIndices = nullptr;
    m_pProps = nullptr;
    m_nParticlesPerBody = m_nBodies = m_nParticleSlots = m_nGroups = m_nConstraintSlots = m_nExtraSlots = 0;
    m_vGravity[0] = m_vGravity[1] = m_vGravity[2] = 0.0f;
    // The manifold stays: a system initialises once.
}

// Zero marks a system that has not been initialised. An out-of-range value such as 5 is stored
// before it is refused, so later calls fail as well.
bool ZConstraintSystem::InitManifold(unsigned manifold)
{
    if (m_lManifold != 0)
        return false;
    m_lManifold = manifold;
    return manifold >= 1 && manifold <= 3;
}

// Clear comes first, so a failed Init leaves no bodies or particles. That includes a second Init
// on a built system: its arrays are released and the manifold check then returns false.
bool ZConstraintSystem::Init(const PP_& pp)
{
    Clear();
    if (pp.m_Bodies.empty() || pp.m_Particles.empty() || !pp.Valid())
        return false;
    m_nIterations = pp.m_nIterations;
    m_fVelocityRetention = pp.m_fVelocityRetention;
    std::memcpy(m_vGravity, pp.m_vGravity, sizeof(m_vGravity));
    m_fGravityFactor = 0.0016f;
    m_fVelocityFactor = 25.0f;
    if (!InitManifold(pp.m_nManifold))
        return false;

    m_nParticlesPerBody = static_cast<uint16_t>(pp.m_Particles.size());
    m_nExtraSlots = pp.m_nExtraSlots;
    m_nBodies = static_cast<uint16_t>(pp.m_Bodies.size());
    m_nParticleSlots = static_cast<uint16_t>(m_nBodies * SlotsPerBody());
    // The parentheses zero the array, so spare slots stay empty until a fracture fills them.
    m_pParticles = new SParticleState[m_nParticleSlots]();
    for (int i = 0; i < m_nParticlesPerBody; ++i) {
        const PP_::SParticle& p = pp.m_Particles[i];
        SParticleState& s = m_pParticles[i];
        std::memcpy(s.x, p.m_vPos, sizeof(s.x));
        std::memcpy(s.prev, p.m_vPos, sizeof(s.prev));
        // The lock is carried inside the mass, and solvers and Integration recognise it by
        // comparing with kLockMass.
        s.mass = p.m_fMass + (p.m_lLocked ? kLockMass : 0.0f);
        s.radius = p.m_fRadius;
        s.counter = 0;
    }

    m_nGroups = static_cast<uint16_t>(pp.m_Groups.size());
    m_pGroups = new ZConstraintGroup[m_nGroups ? m_nGroups : 1];
    for (int g = 0; g < m_nGroups; ++g) {
        const PP_::SGroup& src = pp.m_Groups[g];
        ZConstraintGroup& group = m_pGroups[g];
        group.m_pSystem = this;
        group.m_lType = src.m_nType;
        group.m_fStiffness = src.m_fStiffness;
        group.m_fSlack = src.m_fSlack;
        group.m_fBreakStrain = src.m_fBreakStrain;
        group.m_bEnabled = src.m_nEnabled ? 1 : 0;
    }

    m_nConstraintSlots = static_cast<uint16_t>(m_lManifold * pp.m_Constraints.size());
    m_pIndices = new SConstraintIndex[m_nConstraintSlots ? m_nConstraintSlots : 1]();
    m_pProps = new SConstraintProps[m_nConstraintSlots ? m_nConstraintSlots : 1]();
    unsigned e = 0;
    int current = -1;
    for (const PP_::SConstraint& c : pp.m_Constraints) {
        // A new group starts behind the previous group's reserved copies. With a manifold of 2 and
        // groups of 3 and 2 constraints, the first fills 0 to 2 and reserves 3 to 5, the second
        // fills 6 and 7 and reserves 8 and 9. Reserved slots keep zero indices here.
        if (static_cast<int>(c.m_lGroup) != current) {
            if (current >= 0)
                e += (m_lManifold - 1) * m_pGroups[current].m_nCount;
            current = static_cast<int>(c.m_lGroup);
            m_pGroups[current].m_nFirst = static_cast<uint16_t>(e);
            m_pGroups[current].m_nCount = 0;
        }
        m_pIndices[e] = {c.m_nA, c.m_nB};
        ++m_pGroups[current].m_nCount;
        ++e;
        const uint32_t type = m_pGroups[current].m_lType;
        // These counts decide which particles HandleFracture may split, and they must be complete
        // before the template is copied to the other bodies.
        if (type == 1 || type == 3) {
            ++m_pParticles[c.m_nA].counter;
            ++m_pParticles[c.m_nB].counter;
        }
    }

    for (int b = 1; b < m_nBodies; ++b)
        std::memcpy(&m_pParticles[b * SlotsPerBody()], m_pParticles, m_nParticlesPerBody * sizeof(SParticleState));

    m_pBodies = new ZConstraintBody[m_nBodies];
    for (int b = 0; b < m_nBodies; ++b) {
        const PP_::SBody& src = pp.m_Bodies[b];
        ZConstraintBody& body = m_pBodies[b];
        body.m_pSystem = this;
        body.m_nExtraInUse = 0;
        body.m_nFirstSlot = static_cast<uint16_t>(b * SlotsPerBody());
        // The record's x, y and z axes become the logical rows x, y, z (stored z, y, x).
        float rotation[9];
        std::memcpy(rotation, src.m_mAxes + 6, 3 * sizeof(float));
        std::memcpy(rotation + 3, src.m_mAxes + 3, 3 * sizeof(float));
        std::memcpy(rotation + 6, src.m_mAxes, 3 * sizeof(float));
        for (int i = 0; i < m_nParticlesPerBody; ++i) {
            SParticleState& s = m_pParticles[body.m_nFirstSlot + i];
            float turned[3];
            vmmul(turned, pp.m_Particles[i].m_vPos, rotation);
            for (int k = 0; k < 3; ++k) {
                s.x[k] = turned[k] + src.m_vPos[k];
                // Equal current and previous positions mean that the body starts without velocity.
                s.prev[k] = s.x[k];
            }
        }
        // HandleFracture rewrites constraint ends, so each body needs its own indices; with a
        // shared array, a split in one body would repoint the others.
        if (m_nExtraSlots != 0) {
            body.m_pOwnIndices = new SConstraintIndex[m_nConstraintSlots ? m_nConstraintSlots : 1]();
            std::memcpy(body.m_pOwnIndices, m_pIndices, m_nConstraintSlots * sizeof(SConstraintIndex));
        }
    }
    InitGroups();
    InitConstraints();
    return true;
}

void ZConstraintSystem::InitGroups()
{
    for (int g = 0; g < m_nGroups; ++g)
        m_pGroups[g].Init();
}

// Measures rest lengths on the first body as placed, so the described pose is the rest pose. The
// results serve every body, since all are built from the same particles.
void ZConstraintSystem::InitConstraints()
{
    for (int e = 0; e < m_nConstraintSlots; ++e) {
        const SParticleState& a = m_pParticles[m_pIndices[e].a];
        const SParticleState& b = m_pParticles[m_pIndices[e].b];
        float d[3];
        VSub(d, b.x, a.x);
        m_pProps[e].restSq = VDot(d, d);
        const float sum = a.mass + b.mass;
        // b's share of the mass is the part of a correction that end a takes, so a moves more when
        // b is heavier.
        m_pProps[e].massRatio = sum == 0.0f ? kLockMass : b.mass / sum;
    }
}

void ZConstraintSystem::Integration(ZConstraintBody& body, const float* delta)
{
    const int count = body.ParticlesInUse();
    for (int i = 0; i < count; ++i) {
        SParticleState& p = m_pParticles[body.m_nFirstSlot + i];
        // Locked particles follow delta alone: gravity, velocity and the previous position play no
        // part.
        if (p.mass >= kLockMass) {
            for (int k = 0; k < 3; ++k)
                p.x[k] += delta[k];
            continue;
        }
        for (int k = 0; k < 3; ++k) {
            // Velocity is not stored but is the step from prev to x, so it must be read before
            // prev is overwritten. With x = 1.0, prev = 0.9, a retention of 0.5 and no gravity, x
            // becomes 1.05 and prev 1.0.
            const float d = p.x[k] - p.prev[k];
            p.prev[k] = p.x[k];
            p.x[k] = p.x[k] + d * m_fVelocityRetention + m_vGravity[k] * m_fGravityFactor;
        }
    }
}

}  // namespace Fysix
