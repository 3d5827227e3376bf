/*
 * Holds the state of a system of point masses joined by distance constraints, and the solvers that
 * keep it in shape. Motion is stored as the gap between x and oldx, while ok_x is the start of the
 * next collision sweep and v the velocity that MoveRagdoll works from. MoveRagdoll relaxes
 * constraints softly through ZeroOut before it integrates; MoveRigidBody only integrates, and
 * ProjectConstraints2 sets lengths exactly. Constraints point into the particle array, so that
 * array must stay in place while they are used.
 */
#include "engine/animphys/particlesystem.h"

#include "engine/foundation/boxfaces.h"
#include "engine/foundation/sysinterface.h"
#include "engine/objects/waterboxmanager.h"
#include "engine/objects/zboxprimwater.h"

#include <cmath>
#include <cstring>

// Both movers multiply this by the square of the step and by about 1.3333, then subtract it from
// x[1].
int32_t g_lGravity = 1500;
ZWaterBoxManager* ConstrainedParticleSystem::m_pWaterBoxManager = nullptr;

namespace {

float Rand1()
{
    return g_pSysInterface ? g_pSysInterface->FRand1(nullptr, 0) : 0.0f;
}

// The difference b − a and its length; coincident particles get a random separation.
float Separation(const Particle* a, const Particle* b, float* d)
{
    for (int i = 0; i < 3; ++i)
        d[i] = b->x[i] - a->x[i];
    float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    int guard = 0;
    // The callers divide by the length, so it must not be near zero. d and len are replaced
    // together, and the particles themselves are not moved.
    while (len < 0.000001f) {
        for (int i = 0; i < 3; ++i)
            d[i] = Rand1();
        len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        // Without a system object every draw is 0: any fixed direction separates them.
        if (++guard > 64) {
            d[0] = 1.0f;
            d[1] = d[2] = 0.0f;
            len = 1.0f;
        }
    }
    return len;
}

}  // namespace

Particle::Particle()
{
    for (int i = 0; i < 3; ++i)
        x[i] = Rand1();
    // Equal positions mean no displacement in the first move.
    std::memcpy(ok_x, x, sizeof(x));
    std::memcpy(oldx, x, sizeof(x));
    v[0] = v[1] = v[2] = 0.0f;
    mass = 1.0f;
}

// oldx is set to the position itself, so `vel` reaches MoveRagdoll through v but not
// MoveRigidBody. ok_x is left as it was; InitOkX or SetParticleOKPos brings it to the new place.
void Particle::Init(const float* pos, const float* vel, float m)
{
    std::memcpy(x, pos, sizeof(x));
    std::memcpy(oldx, pos, sizeof(x));
    std::memcpy(v, vel, sizeof(v));
    mass = m;
}

void ParticleConstraint::Init(Particle* a, Particle* b, float dist)
{
    m_pA = a;
    m_pB = b;
    m_fDist = dist;
}

// The present distance becomes the rest length, so both particles must be in place before this
// call.
void ParticleConstraint::Init(Particle* a, Particle* b)
{
    m_pA = a;
    m_pB = b;
    ComputeDistance();
}

void ParticleConstraint::ComputeDistance()
{
    // Without both particles the former m_fDist stays.
    if (!m_pA || !m_pB)
        return;
    const float d[3] = {m_pB->x[0] - m_pA->x[0], m_pB->x[1] - m_pA->x[1], m_pB->x[2] - m_pA->x[2]};
    m_fDist = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

// Removes 60 % of the length error, shared so that the lighter particle moves more. With masses of
// 1, length 12 and rest 10, k is 0.05, each end moves 0.6 and the length becomes 10.8.
void AdjustPart2(Particle* a, Particle* b, float ma, float mb, float rest)
{
    float d[3];
    const float len = Separation(a, b, d);
    const float k = 0.6f * (len - rest) / ((ma + mb) * len);
    for (int i = 0; i < 3; ++i) {
        a->x[i] += d[i] * (k * mb);
        b->x[i] -= d[i] * (k * ma);
    }
}

// Sets the length exactly: a moves by its mass share, then b is placed at `rest` from the new a.
// With equal masses, length 12 and rest 10, a moves 1 and b ends 10 away from it.
void AdjustPart2rigid(Particle* a, Particle* b, float ma, float mb, float rest)
{
    float d[3];
    const float len = Separation(a, b, d);
    const float inv = 1.0f / len;
    const float n[3] = {d[0] * inv, d[1] * inv, d[2] * inv};
    const float move = (len - rest) * mb / (ma + mb);
    for (int i = 0; i < 3; ++i) {
        a->x[i] += n[i] * move;
        b->x[i] = a->x[i] + n[i] * rest;
    }
}

// The sign of `dist` selects the limit: positive is a least distance, negative a greatest one, and
// a pair within its limit is left alone. A correction removes 0.85 * 0.6 = 51 % of the error; with
// equal masses, dist 10 and length 8, the length becomes 9.02.
void AdjustSpecialConstraint(Particle* a, Particle* b, float ma, float mb, float dist)
{
    float d[3];
    const float len = Separation(a, b, d);
    if ((dist > 0.0f && len > dist) || (dist < 0.0f && len < -dist))
        return;
    const float r = std::fabs(dist);
    const float k = 0.85f * (len - r) / ((ma + mb) * len);
    for (int i = 0; i < 3; ++i) {
        a->x[i] += d[i] * (0.6f * k * mb);
        b->x[i] -= d[i] * (0.6f * k * ma);
    }
}

// The constraint counts start at full capacity, so the Init functions accept every slot at once;
// the solvers pass over slots that lack a particle. A count of zero or less allocates nothing.
ConstrainedParticleSystem::ConstrainedParticleSystem(int kind, int count)
{
    if (count <= 0)
        return;
    particles = new Particle[count];
    m_iNumParticles = m_iParticleCapacity = count;
    m_iNumConstraints = m_iConstraintCapacity = 4 * count;
    constraints = new ParticleConstraint[m_iConstraintCapacity];
    m_iNumSpecialConstraints = m_iSpecialCapacity = 150;
    specialConstraints = new ParticleConstraint[m_iSpecialCapacity];
    if (kind == 3)
        m_bHuman = 0;
    InitOkX();
}

ConstrainedParticleSystem::ConstrainedParticleSystem()
{
    DefaultConstruct();
}

// The arrays and the triangle cache belong to the system; the owner does not and is only
// forgotten.
ConstrainedParticleSystem::~ConstrainedParticleSystem()
{
    delete[] particles;
    delete[] constraints;
    delete[] specialConstraints;
    delete m_pBoxColi;
    particles = nullptr;
    constraints = nullptr;
    specialConstraints = nullptr;
    m_pBoxColi = nullptr;
    m_pOwner = nullptr;
}

void ConstrainedParticleSystem::InitOkX()
{
    for (int i = 0; i < m_iNumParticles; ++i)
        std::memcpy(particles[i].ok_x, particles[i].x, sizeof(particles[i].x));
}

// These accessors copy three floats and do not check the index. Setting x alone leaves oldx
// behind, so MoveRigidBody reads the jump as speed; to place a particle at rest, set oldx and ok_x
// as well.
void ConstrainedParticleSystem::SetParticlePos(int i, const float* p) { std::memcpy(particles[i].x, p, 12); }
void ConstrainedParticleSystem::GetParticlePos(int i, float* p) const { std::memcpy(p, particles[i].x, 12); }
void ConstrainedParticleSystem::SetParticleOKPos(int i, const float* p) { std::memcpy(particles[i].ok_x, p, 12); }
void ConstrainedParticleSystem::GetParticleOKPos(int i, float* p) const { std::memcpy(p, particles[i].ok_x, 12); }
// Matters to MoveRigidBody; MoveRagdoll overwrites oldx from v when it starts.
void ConstrainedParticleSystem::SetParticleOldPos(int i, const float* p) { std::memcpy(particles[i].oldx, p, 12); }
void ConstrainedParticleSystem::GetParticleOldPos(int i, float* p) const { std::memcpy(p, particles[i].oldx, 12); }
void ConstrainedParticleSystem::SetParticleVel(int i, const float* v) { std::memcpy(particles[i].v, v, 12); }
void ConstrainedParticleSystem::GetParticleVel(int i, float* v) const { std::memcpy(v, particles[i].v, 12); }

void ConstrainedParticleSystem::GetParticleValues(int i, float* pos, float* vel, float* mass) const
{
    std::memcpy(pos, particles[i].x, 12);
    std::memcpy(vel, particles[i].v, 12);
    *mass = particles[i].mass;
}

void ConstrainedParticleSystem::GetParticleValues(int i, float* pos, float* vel, float* mass, float* oldpos) const
{
    GetParticleValues(i, pos, vel, mass);
    std::memcpy(oldpos, particles[i].oldx, 12);
}

// ok_x is not part of these values and keeps its former position.
void ConstrainedParticleSystem::SetParticleValues(int i, const float* pos, const float* vel, float mass,
                                                  const float* oldpos)
{
    std::memcpy(particles[i].x, pos, 12);
    std::memcpy(particles[i].v, vel, 12);
    particles[i].mass = mass;
    std::memcpy(particles[i].oldx, oldpos, 12);
}

float ConstrainedParticleSystem::GetDistance(int a, int b) const
{
    const float* p = particles[a].x;
    const float* q = particles[b].x;
    const float d[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
    return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

// Changes only how many particles are in use. The array is not resized, so `count` must lie within
// the allocated capacity.
void ConstrainedParticleSystem::SetNumParticles(int count, bool)
{
    m_iNumParticles = count;
}

void ConstrainedParticleSystem::InitParticle(int i, const float* pos, const float* vel, float mass)
{
    if (i < 0 || i >= m_iNumParticles)
        return;
    particles[i].Init(pos, vel, mass);
}

// Indices out of range are ignored. Particles are checked against the capacity, not the number in
// use, and the rest length is measured from their present positions.
void ConstrainedParticleSystem::InitConstraint(int index, int a, int b)
{
    if (index < 0 || index >= m_iNumConstraints || index >= m_iConstraintCapacity)
        return;
    if (a < 0 || b < 0 || a >= m_iParticleCapacity || b >= m_iParticleCapacity)
        return;
    constraints[index].Init(&particles[a], &particles[b]);
}

void ConstrainedParticleSystem::InitSpecialConstraint(int index, int a, int b, float dist)
{
    if (index < 0 || index >= m_iNumSpecialConstraints || index >= m_iSpecialCapacity)
        return;
    if (a < 0 || b < 0 || a >= m_iParticleCapacity || b >= m_iParticleCapacity)
        return;
    specialConstraints[index].Init(&particles[a], &particles[b], dist);
}

// Each iteration applies the joint limits once, then four passes over both tables; MoveRagdoll's
// count of 3 thus gives 12 passes. Ordinary constraints come after the special ones, so their
// lengths have the last word in a pass.
void ConstrainedParticleSystem::ZeroOut(int count)
{
    for (int iteration = 0; iteration < count; ++iteration) {
        if (m_bHuman)
            EnforceJointLimits();
        for (int pass = 0; pass < 4; ++pass) {
            for (int i = 0; i < m_iNumSpecialConstraints; ++i) {
                ParticleConstraint& c = specialConstraints[i];
                if (c.m_pA && c.m_pB)
                    AdjustSpecialConstraint(c.m_pA, c.m_pB, c.m_pA->mass, c.m_pB->mass, c.m_fDist);
            }
            for (int i = 0; i < m_iNumConstraints; ++i) {
                ParticleConstraint& c = constraints[i];
                if (c.m_pA && c.m_pB)
                    AdjustPart2(c.m_pA, c.m_pB, c.m_pA->mass, c.m_pB->mass, c.m_fDist);
            }
        }
    }
}

// One step from x - oldx; v is neither read nor written. Constraints are left to
// ProjectConstraints2.
void ConstrainedParticleSystem::MoveRigidBody(float dt)
{
    // Scales the last displacement to the new step: after 0.02 s, a step of 0.04 s gives 2. The
    // limits 0.2 and 5 keep an uneven frame from stopping or flinging the body, and a first step
    // uses 1.
    float r = m_fLastTimeStep > 0.0f ? dt / m_fLastTimeStep : 1.0f;
    r = r < 0.2f ? 0.2f : (r > 5.0f ? 5.0f : r);
    m_fLastTimeStep = dt;
    // Damping keeps 96 % of the motion per 1/20 second.
    const float e = std::pow(0.96f, dt * 19.999998f) * r;
    const float g = dt * dt * static_cast<float>(g_lGravity) * 1.333333f;
    for (int i = 0; i < m_iNumParticles; ++i) {
        Particle& p = particles[i];
        float d[3];
        for (int k = 0; k < 3; ++k) {
            d[k] = p.x[k] - p.oldx[k];
            p.oldx[k] = p.x[k];
        }
        if (p.mass >= kPinnedMass)
            continue;
        for (int k = 0; k < 3; ++k)
            p.x[k] += d[k] * e;
        p.x[1] -= g;
    }
}

// Particles 1 to 4 are treated as a tetrahedron that must not turn inside out, which the distance
// constraints cannot detect since mirror images have equal lengths. Orientation is therefore
// repaired first, then the lengths are set.
void ConstrainedParticleSystem::ProjectConstraints2(int count)
{
    if (m_iNumParticles >= 5) {
        Particle* p = particles;
        float A[3];
        float B[3];
        float C[3];
        for (int k = 0; k < 3; ++k) {
            A[k] = p[1].x[k] - p[4].x[k];
            B[k] = p[2].x[k] - p[4].x[k];
            C[k] = p[3].x[k] - p[4].x[k];
        }
        const float BxA[3] = {B[1] * A[2] - B[2] * A[1], B[2] * A[0] - B[0] * A[2], B[0] * A[1] - B[1] * A[0]};
        // Six times the signed volume; a negative value means the corners have changed handedness.
        const float s = C[0] * BxA[0] + C[1] * BxA[1] + C[2] * BxA[2];
        if (s < 0.0f) {
            int chosen = 0;
            float most = 0.0f;
            for (int i = 1; i <= 4; ++i) {
                float m = 0.0f;
                for (int k = 0; k < 3; ++k) {
                    const float d = p[i].x[k] - p[i].oldx[k];
                    m += d * d;
                }
                if (m > most) {
                    most = m;
                    chosen = i;
                }
            }
            const int next = chosen == 0 ? 1 : (chosen == 4 ? 1 : chosen + 1);
            // Exchanging two corners flips the sign again. The one that moved farthest changes
            // places with the next: 2 with 3, 4 with 1. Whole particles are exchanged, mass and
            // history included, while constraints keep pointing to the same slots.
            const Particle keep = p[chosen];
            p[chosen] = p[next];
            p[next] = keep;
        }
    }
    // Each constraint is met exactly in turn, but a later one sharing a particle can disturb it,
    // hence the repeated passes.
    for (int pass = 0; pass < count; ++pass) {
        for (int i = 0; i < m_iNumConstraints; ++i) {
            ParticleConstraint& c = constraints[i];
            if (c.m_pA && c.m_pB)
                AdjustPart2rigid(c.m_pA, c.m_pB, c.m_pA->mass, c.m_pB->mass, c.m_fDist);
        }
    }
}

// Pushes particles away from the centre by 500 * strength / distance: strength 1 at distance 50
// gives 10. Both oldx and v change, so either mover picks up the push.
void ConstrainedParticleSystem::BlowBomb(const float* centre, float strength)
{
    if (strength < 0.001f || m_iNumParticles <= 0)
        return;
    for (int i = 0; i < m_iNumParticles; ++i) {
        Particle& p = particles[i];
        float d[3] = {p.x[0] - centre[0], p.x[1] - centre[1], p.x[2] - centre[2]};
        float q = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        // Within 10 units the factor stays at 5 * strength, so the push shrinks towards zero at
        // the centre instead of growing without bound.
        if (q < 100.0f)
            q = 100.0f;
        const float k = 500.0f * strength / q;
        for (int j = 0; j < 3; ++j) {
            d[j] *= k;
            p.oldx[j] -= d[j];
            p.v[j] += d[j];
        }
    }
}

// Shares a push of 500 * strength along `dir` among the particles, nearer ones getting more. A
// direction of almost no length falls back to the radial blast. Only v changes, which MoveRagdoll
// reads.
void ConstrainedParticleSystem::BlowDirBomb(const float* centre, float strength, const float* dir)
{
    if (strength < 0.001f)
        return;
    const float len = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
    if (len < 0.0001f) {
        BlowBomb(centre, strength);
        return;
    }
    const float n[3] = {dir[0] / len, dir[1] / len, dir[2] / len};
    float sum = 0.0f;
    for (int i = 0; i < m_iNumParticles; ++i) {
        const float* x = particles[i].x;
        const float d[3] = {x[0] - centre[0], x[1] - centre[1], x[2] - centre[2]};
        // The 1 added to the distance keeps the weight finite at the centre. Particles at
        // distances 0 and 4 weigh 1 and 0.2, so strength 1 gives them about 416.7 and 83.3,
        // together 500.
        sum += 1.0f / (std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) + 1.0f);
    }
    if (sum <= 0.0f)
        return;
    for (int i = 0; i < m_iNumParticles; ++i) {
        Particle& p = particles[i];
        const float d[3] = {p.x[0] - centre[0], p.x[1] - centre[1], p.x[2] - centre[2]};
        const float k = 500.0f * strength / (sum * (std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) + 1.0f));
        for (int j = 0; j < 3; ++j)
            p.v[j] += n[j] * k;
    }
}
