// ZConstraintBody: one step of a body (integration, relaxation, world collision, fracture), its
// energy and strain, particle locks and moves, linkage, and its saved state.
#include "engine/animphys/constraintbody.h"

#include "engine/animphys/fysixvec.h"
#include "engine/animphys/physgeom.h"
#include "engine/foundation/boxfaces.h"

#include <cmath>
#include <cstring>

namespace Fysix {

ZConstraintBody::~ZConstraintBody()
{
    // The linkage only refers to the other body, which is not freed with it. The particles belong
    // to the system's array.
    delete m_pLinkage;
    delete[] m_pOwnIndices;
}

int ZConstraintBody::ParticlesInUse() const
{
    // Extra particles follow the listed ones, so 10 listed and 2 extra make indices 0 to 11 valid.
    // A body without a system has none, which makes Particle return null for every index.
    return m_pSystem ? m_pSystem->m_nParticlesPerBody + m_nExtraInUse : 0;
}

SParticleState* ZConstraintBody::Particle(int i)
{
    // The index is relative to the body: with a first slot of 24, particle 3 is slot 27 of the
    // system's array.
    return (i >= 0 && i < ParticlesInUse()) ? &m_pSystem->m_pParticles[m_nFirstSlot + i] : nullptr;
}

const SParticleState* ZConstraintBody::Particle(int i) const
{
    return (i >= 0 && i < ParticlesInUse()) ? &m_pSystem->m_pParticles[m_nFirstSlot + i] : nullptr;
}

SConstraintIndex* ZConstraintBody::Indices()
{
    // Bodies without an array of their own read the system's shared one, so a write through this
    // pointer would then change the constraints of all of them.
    return m_pOwnIndices ? m_pOwnIndices : m_pSystem->m_pIndices;
}

const SConstraintIndex* ZConstraintBody::Indices() const
{
    return m_pOwnIndices ? m_pOwnIndices : m_pSystem->m_pIndices;
}

SSimulateResult ZConstraintBody::Simulate(const float* position, const ZFastBoxColi* faces)
{
    SSimulateResult result;
    float delta[3];
    // The reference's move since the last step has to be taken before m_vRefPos is overwritten
    // below.
    VSub(delta, position, m_vRefPos);
    // The swept test works on the motion from prev to x as the previous step left it, before
    // Integration advances the particles.
    if (faces)
        result.collided = HandleCollision(faces, true, false);
    m_pSystem->Integration(*this, delta);
    std::memcpy(m_vRefPos, position, sizeof(m_vRefPos));
    for (int pass = 0; pass < m_pSystem->m_nIterations; ++pass) {
        // The link is solved ahead of the groups in each pass, so the groups can spread its pull
        // through the body. An unlinked linkage has state -1 and is skipped.
        if (m_pLinkage && m_pLinkage->m_fState == 0.0f && m_pLinkage->m_pOther)
            ZConstraintGroup::LinkSolver(*this, *m_pLinkage);
        for (int g = 0; g < m_pSystem->m_nGroups; ++g) {
            if (m_pSystem->m_pGroups[g].Enabled())
                m_pSystem->m_pGroups[g].Solve(*this);
        }
    }
    // Relaxation can push particles into faces, so the sphere test comes after it.
    if (faces)
        result.collided |= HandleCollision(faces, false, true);
    // Fracture is judged on the relaxed positions. Every enabled group gets its turn even after
    // one has broken, so a step can split one constraint per group.
    for (int g = 0; g < m_pSystem->m_nGroups; ++g) {
        ZConstraintGroup& group = m_pSystem->m_pGroups[g];
        if (group.Enabled() && group.HandleFracture(*this, m_nLastFractured, m_vFractureDisp))
            result.fractured = true;
    }
    result.energy = KineticEnergy();
    return result;
}

namespace {

// The swept segment of a particle moving by d: along d, lengthened by the radius.
void FysixSweptSegment(float* segment, const float* d, float radius)
{
    const float length = std::sqrt(VDot(d, d));
    // A move of length 3 with radius 1 is scaled by 4/3 to a segment of length 4, so the surface
    // of the particle is swept, not just its centre. No motion gives a zero segment.
    const float scale = length > 0.0f ? (length + radius) / length : 0.0f;
    for (int k = 0; k < 3; ++k)
        segment[k] = d[k] * scale;
}

}  // namespace

bool ZConstraintBody::HandleCollision(const ZFastBoxColi* faces, bool swept, bool sphere)
{
    if ((!swept && !sphere) || !faces || faces->m_iFaceCount <= 0)
        return false;
    bool result = false;
    const int faceCount = faces->m_iFaceCount;
    // Covers the listed particles only; those in extra slots are not tested.
    for (int i = 0; i < m_pSystem->m_nParticlesPerBody; ++i) {
        SParticleState& p = m_pSystem->m_pParticles[m_nFirstSlot + i];
        if (p.mass >= kLockMass || p.radius < 0.0f)
            continue;
        float d[3];
        VSub(d, p.x, p.prev);
        // Motion shorter than about 0.001 is treated as rest, since the limit is on the squared
        // length.
        if (VDot(d, d) < 0.000001f)
            continue;
        float segment[3];
        if (swept)
            FysixSweptSegment(segment, d, p.radius);
        for (int f = 0; f < faceCount; ++f) {
            const SFastBoxColiTri* tri = faces->GetFace(f);
            // Faces are one-sided: one whose normal points along the motion is being left or
            // passed from behind and cannot stop the particle.
            if (!tri || VDot(tri->m_vNormal, d) > 0.0f)
                continue;
            float correction[3];
            bool contact = false;
            bool sphereContact = false;
            if (swept) {
                float hit[3];
                float t = 0.0f;
                if (IntersectTriangleAndLine3(hit, p.prev, segment, tri->m_vP0, tri->m_mInverse, &t, false)) {
                    // Moves the end of the segment back to the hit. Head on, with prev at 0, x at
                    // 3, radius 1 and a hit at 2, t is 0.5 and the segment 4, so x moves by -2 to
                    // 1, one radius short of the face.
                    for (int k = 0; k < 3; ++k)
                        correction[k] = (t - 1.0f) * segment[k];
                    contact = true;
                }
            }
            // The sphere test is tried only when the swept test found no hit on this face.
            if (!contact && sphere && p.radius > 0.0f) {
                float normal[3];
                float depth = 0.0f;
                if (IntersectTriangleAndSphere(tri->m_vP0, p.x, p.radius, normal, &depth)) {
                    for (int k = 0; k < 3; ++k)
                        correction[k] = -depth * normal[k];
                    contact = sphereContact = true;
                }
            }
            if (!contact)
                continue;
            float along = VDot(correction, tri->m_vNormal);
            if (sphereContact && along < 0.0f) {
                // A centre that came from the front of the face and has passed its plane goes
                // back out to the front, a radius off the plane, not on out through the back.
                float rel[3];
                VSub(rel, p.prev, tri->m_vP0);
                if (VDot(rel, tri->m_vNormal) >= 0.0f) {
                    VSub(rel, p.x, tri->m_vP0);
                    // With radius 1 and the centre 0.25 behind the plane, along becomes 1.25 and
                    // the centre ends 1 in front.
                    along = p.radius - VDot(rel, tri->m_vNormal);
                }
            }
            // Only the part along the face normal is applied, so motion along the face survives
            // and the particle can slide: for normal (0, 1, 0), a correction of (0.5, 2, 0)
            // becomes (0, 2, 0).
            for (int k = 0; k < 3; ++k)
                correction[k] = tri->m_vNormal[k] * along;
            if (VDot(correction, correction) <= 0.000001f)
                continue;
            VAddScaled(p.x, correction, 1.0f);
            // Faces later in the list must be tested against the corrected motion, so it is
            // measured again, and the swept segment with it.
            VSub(d, p.x, p.prev);
            if (VDot(d, d) >= 0.000001f) {
                result = true;
                if (swept)
                    FysixSweptSegment(segment, d, p.radius);
            }
        }
    }
    return result;
}

// Relaxes the groups without links, collision or fracture. The optional integration uses a zero
// move because the reference position stays where it is.
bool ZConstraintBody::Stabilize(bool integrate, int count)
{
    if (integrate) {
        const float zero[3] = {0.0f, 0.0f, 0.0f};
        m_pSystem->Integration(*this, zero);
    }
    for (int pass = 0; pass < count; ++pass) {
        for (int g = 0; g < m_pSystem->m_nGroups; ++g) {
            if (m_pSystem->m_pGroups[g].Enabled())
                m_pSystem->m_pGroups[g].Solve(*this);
        }
    }
    return true;
}

float ZConstraintBody::KineticEnergy() const
{
    const float factor = m_pSystem->m_fVelocityFactor;
    float sum = 0.0f;
    const int count = ParticlesInUse();
    for (int i = 0; i < count; ++i) {
        const SParticleState& p = m_pSystem->m_pParticles[m_nFirstSlot + i];
        // The lock offset in the mass would swamp the sum.
        if (p.mass >= kLockMass)
            continue;
        float v[3];
        VSub(v, p.x, p.prev);
        // The factor turns the distance covered in a step into a speed. With factor 25, a move of
        // 0.04 is speed 1, and a mass of 2 then gives an energy of 1 after the halving below.
        sum += p.mass * factor * factor * VDot(v, v);
    }
    return 0.5f * sum;
}

float ZConstraintBody::AverageStrain(uint16_t* particle) const
{
    float strainSum = 0.0f;
    int countSum = 0;
    uint16_t largest = 0;
    bool reported = false;
    for (int g = 0; g < m_pSystem->m_nGroups; ++g) {
        const ZConstraintGroup& group = m_pSystem->m_pGroups[g];
        float strain = 0.0f;
        int count = 0;
        uint16_t p = 0;
        if (!group.Enabled() || !group.Strain(*this, strain, count, p))
            continue;
        reported = true;
        strainSum += strain;
        countSum += count;
        // Reports the highest particle index among the groups, not the most strained particle.
        if (p > largest)
            largest = p;
    }
    if (particle)
        *particle = largest;
    // The average is per constraint, not per group: 0.6 over 3 constraints and 0.4 over 1 give 1.0
    // / 4 = 0.25.
    return (reported && countSum > 0) ? strainSum / static_cast<float>(countSum) : 0.0f;
}

void ZConstraintBody::SetReferencePosition(const float* position)
{
    // Moves no particles. The next Simulate measures its delta from here, so the jump to this
    // position is not felt as motion.
    std::memcpy(m_vRefPos, position, sizeof(m_vRefPos));
}

bool ZConstraintBody::IsLocked(int i) const
{
    const SParticleState* p = Particle(i);
    return p && p->mass >= kLockMass;
}

void ZConstraintBody::LockParticle(int i)
{
    SParticleState* p = Particle(i);
    // Adding the offset twice would leave the particle locked after one release.
    if (!p || p->mass >= kLockMass)
        return;
    // Velocity is the difference between x and prev, so making them equal stops the particle.
    std::memcpy(p->prev, p->x, sizeof(p->prev));
    // The own mass stays readable under the offset: 2 becomes 1000002, and ReleaseParticle
    // subtracts its way back to 2.
    p->mass += kLockMass;
}

bool ZConstraintBody::ReleaseParticle(int i)
{
    SParticleState* p = Particle(i);
    // The comparison is strict, so a locked particle whose own mass is 0 stays locked.
    if (!p || !(p->mass > kLockMass))
        return false;
    std::memcpy(p->prev, p->x, sizeof(p->prev));
    p->mass -= kLockMass;
    return true;
}

void ZConstraintBody::ReleaseAllParticles()
{
    const int count = ParticlesInUse();
    for (int i = 0; i < count; ++i)
        ReleaseParticle(i);
}

void ZConstraintBody::GetParticlePos(float* out, int i) const
{
    // A bad index leaves the output untouched, so callers should set it beforehand.
    if (const SParticleState* p = Particle(i))
        std::memcpy(out, p->x, 3 * sizeof(float));
}

void ZConstraintBody::GetParticleMass(float* out, int i) const
{
    if (const SParticleState* p = Particle(i))
        *out = p->mass;
}

void ZConstraintBody::GetParticleRadius(float* out, int i) const
{
    if (const SParticleState* p = Particle(i))
        *out = p->radius;
}

bool ZConstraintBody::MoveParticle(int i, const float* delta, bool force, bool alsoPrevious)
{
    SParticleState* p = Particle(i);
    // force also moves locked particles, which stay locked.
    if (!p || (!force && p->mass >= kLockMass))
        return false;
    VAddScaled(p->x, delta, 1.0f);
    // Without this the displacement counts as velocity in the next step. With it the particle
    // rests at the new place, losing any speed it had.
    if (alsoPrevious)
        std::memcpy(p->prev, p->x, sizeof(p->prev));
    return true;
}

void ZConstraintBody::Linkage(ZConstraintBody* other, uint16_t i, uint16_t j)
{
    if (!other) {
        // Unlinking keeps the object and marks it inactive; a later link reuses it.
        if (m_pLinkage)
            m_pLinkage->m_fState = -1.0f;
        return;
    }
    const SParticleState* mine = Particle(i);
    const SParticleState* theirs = other->Particle(j);
    if (!mine || !theirs)
        return;
    if (!m_pLinkage)
        m_pLinkage = new SLinkage();
    // The ratio is this particle's share of the mass: 1 against 3 gives 0.25, and a locked
    // particle against a light one comes close to 1. Only this body records the link; the other is
    // not changed here.
    const float sum = mine->mass + theirs->mass;
    *m_pLinkage = {j, i, 0.0f, sum == 0.0f ? kLockMass : mine->mass / sum, other};
}

void ZConstraintBody::Save(SLoadSave& state) const
{
    // Releases what an earlier save left, so one state can be used repeatedly.
    state.Reset();
    std::memcpy(state.m_vRefPos, m_vRefPos, sizeof(m_vRefPos));
    const int count = ParticlesInUse();
    state.m_nParticles = static_cast<uint16_t>(count);
    state.m_pParticles = new SLoadSave::SParticle[count ? count : 1];
    for (int i = 0; i < count; ++i) {
        const SParticleState& p = m_pSystem->m_pParticles[m_nFirstSlot + i];
        // prev is not saved, so a loaded body starts at rest. The mass is stored with any lock
        // offset, so locks survive.
        std::memcpy(state.m_pParticles[i].pos, p.x, sizeof(p.x));
        state.m_pParticles[i].mass = p.mass;
        state.m_pParticles[i].counter = p.counter;
    }
    // Shared indices are left out, and the state then has an index count of 0.
    if (m_pOwnIndices) {
        state.m_nIndices = m_pSystem->m_nConstraintSlots;
        state.m_pIndices = new SConstraintIndex[state.m_nIndices ? state.m_nIndices : 1];
        std::memcpy(state.m_pIndices, m_pOwnIndices, state.m_nIndices * sizeof(SConstraintIndex));
    }
}

void ZConstraintBody::Load(const SLoadSave& state)
{
    // A saved state that does not fit this body's slots is not taken.
    const int listed = m_pSystem->m_nParticlesPerBody;
    // All checks come before the first write, so a refused state leaves the body as it was. With
    // 10 listed and 4 extra slots, 10 to 14 particles are accepted.
    if (state.m_nParticles < listed || state.m_nParticles > m_pSystem->SlotsPerBody() ||
        (state.m_nParticles && !state.m_pParticles))
        return;
    const bool indices = m_pOwnIndices && state.m_nIndices != 0;
    if (indices) {
        if (state.m_nIndices != m_pSystem->m_nConstraintSlots || !state.m_pIndices)
            return;
        for (int e = 0; e < state.m_nIndices; ++e) {
            // Both ends must name a saved particle, because the solvers use them as particle
            // indices.
            if (state.m_pIndices[e].a >= state.m_nParticles || state.m_pIndices[e].b >= state.m_nParticles)
                return;
        }
    }
    // Particles beyond the listed ones become extras in use: 12 saved with 10 listed gives 2.
    m_nExtraInUse = static_cast<uint16_t>(state.m_nParticles - listed);
    std::memcpy(m_vRefPos, state.m_vRefPos, sizeof(m_vRefPos));
    for (int i = 0; i < state.m_nParticles; ++i) {
        SParticleState& p = m_pSystem->m_pParticles[m_nFirstSlot + i];
        std::memcpy(p.x, state.m_pParticles[i].pos, sizeof(p.x));
        std::memcpy(p.prev, p.x, sizeof(p.prev));
        p.mass = state.m_pParticles[i].mass;
        p.counter = state.m_pParticles[i].counter;
    }
    if (indices)
        std::memcpy(m_pOwnIndices, state.m_pIndices, state.m_nIndices * sizeof(SConstraintIndex));
}

}  // namespace Fysix
