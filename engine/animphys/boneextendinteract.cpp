// ZBoneExtend: hits, pushes, grabs and releases of mapped particles, strain, the bone/particle
// look-ups and linkage with another extension.
#include "engine/animphys/boneextend.h"

#include "engine/animphys/fysixvec.h"

namespace {

// Lets outside events act on mapped particles: hits and pushes move them, grabs lock them onto a
// point, and releases free them and enable the collision region again. Calls that start from a
// point scan the mapper and compare squared distances, which gives the same order without square
// roots. Index 0 means "none" for particles and bones alike, so grabs and releases refuse it.
// Calls that move particles wake the body afterwards.
float BoneExtDistSq(const float* a, const float* b)
{
    float d[3];
    Fysix::VSub(d, a, b);
    return Fysix::VDot(d, d);
}

}  // namespace

// Shifts the nearest particle by impulse * 2 / mass: an impulse of 10 on mass 4 moves it 5 units.
// Locked particles take part in the search, so when one is nearest nothing moves, though the body
// is still woken.
void ZBoneExtend::Hit(uint16_t body, const float* point, const float* impulse)
{
    Fysix::ZConstraintBody* b = Body(body);
    if (!b)
        return;
    int nearest = 0;
    float best = 0.0f;
    bool found = false;
    for (int i = 0; i < m_nMapper; ++i) {
        const Fysix::SParticleState* p = EntryParticle(*b, i);
        if (!p)
            continue;
        const float d = BoneExtDistSq(p->x, point);
        if (!found || d < best) {
            found = true;
            best = d;
            nearest = m_pMapper[i].m_nParticle;
        }
    }
    if (const Fysix::SParticleState* p = b->Particle(nearest)) {
        // Mass 0 would divide by zero below, and a locked particle has to keep its place.
        if (p->mass < Fysix::kLockMass && p->mass != 0.0f) {
            const float scale = 2.0f / p->mass;
            const float delta[3] = {impulse[0] * scale, impulse[1] * scale, impulse[2] * scale};
            b->MoveParticle(nearest, delta, false, false);
        }
    }
    WakeUp(body);
}

// A radius of 0 means no limit. Otherwise the limit is inclusive: with radius 5 a squared distance
// of 25 still counts. On a tie the earlier mapper entry wins, and 0 is returned when nothing is in
// reach.
uint16_t ZBoneExtend::FindNearestParticle(uint16_t body, const float* point, float radius)
{
    Fysix::ZConstraintBody* b = Body(body);
    if (!b)
        return 0;
    const float limit = radius * radius;
    bool found = false;
    float best = 0.0f;
    uint16_t nearest = 0;
    for (int i = 0; i < m_nMapper; ++i) {
        const Fysix::SParticleState* p = EntryParticle(*b, i);
        if (!p)
            continue;
        const float d = BoneExtDistSq(p->x, point);
        if (radius != 0.0f && d > limit)
            continue;
        if (!found || d < best) {
            found = true;
            best = d;
            nearest = m_pMapper[i].m_nParticle;
        }
    }
    return nearest;
}

// The delta is applied once per mapper entry, without looking at mass as Hit does.
void ZBoneExtend::Push(uint16_t body, const float* delta)
{
    Fysix::ZConstraintBody* b = Body(body);
    if (!b)
        return;
    for (int i = 0; i < m_nMapper; ++i)
        b->MoveParticle(m_pMapper[i].m_nParticle, delta, false, false);
    WakeUp(body);
}

namespace {

// MoveParticle takes a displacement, so the target is turned into one: from x = 1 to a point at x
// = 4 the delta is 3.
void BoneExtMoveOnto(Fysix::ZConstraintBody& b, uint16_t particle, const float* point)
{
    float x[3] = {};
    b.GetParticlePos(x, particle);
    float delta[3];
    Fysix::VSub(delta, point, x);
    b.MoveParticle(particle, delta, true, true);
}

}  // namespace

// Starts a grab. The index is written to `particle` only on success; the caller keeps it to drag
// the particle with the other overload.
bool ZBoneExtend::Grab(uint16_t body, uint16_t& particle, const float* point, float radius)
{
    Fysix::ZConstraintBody* b = Body(body);
    if (!b)
        return false;
    const uint16_t found = FindNearestParticle(body, point, radius);
    if (found == 0)
        return false;
    b->LockParticle(found);
    BoneExtMoveOnto(*b, found, point);
    WakeUp(body);
    particle = found;
    return true;
}

// Continues a grab: only a particle that is already locked is moved, so one released in the
// meantime is refused.
bool ZBoneExtend::Grab(uint16_t body, const float* point, uint16_t particle)
{
    Fysix::ZConstraintBody* b = Body(body);
    if (!b || particle == 0 || !b->IsLocked(particle))
        return false;
    BoneExtMoveOnto(*b, particle, point);
    WakeUp(body);
    return true;
}

// The fit skips locked particles and disables the region when none are left, so a release has to
// enable it again. The box itself is refitted by the next query.
void ZBoneExtend::Reenable(uint16_t body)
{
    if (SRegion* region = Region(body))
        region->m_bEnabled = 1;
    WakeUp(body);
}

bool ZBoneExtend::Release(uint16_t body, const float* point, float radius)
{
    return Release(body, FindNearestParticle(body, point, radius));
}

bool ZBoneExtend::Release(uint16_t body, uint16_t particle)
{
    Fysix::ZConstraintBody* b = Body(body);
    if (!b || particle == 0)
        return false;
    // The body is woken only if something was really let go. The result is true either way: it
    // says that the body exists and the index is not 0.
    if (b->ReleaseParticle(particle))
        Reenable(body);
    return true;
}

void ZBoneExtend::ReleaseSystem(uint16_t body)
{
    Fysix::ZConstraintBody* b = Body(body);
    if (!b)
        return;
    b->ReleaseAllParticles();
    Reenable(body);
}

// The body reports a particle along with its strain, and the mapper turns it into a bone; `bone`
// may be null, and gets 0 when no entry names the particle.
float ZBoneExtend::Strain(uint16_t body, uint16_t* bone)
{
    Fysix::ZConstraintBody* b = Body(body);
    if (!b) {
        if (bone)
            *bone = 0;
        return 0.0f;
    }
    uint16_t particle = 0;
    const float strain = b->AverageStrain(&particle);
    if (bone)
        *bone = FindBone(particle);
    return strain;
}

// The first matching entry wins when several share a particle; FindPar does the same in the other
// direction.
uint16_t ZBoneExtend::FindBone(uint16_t particle) const
{
    for (int i = 0; i < m_nMapper; ++i) {
        if (m_pMapper[i].m_nParticle == particle)
            return m_pMapper[i].m_nBone;
    }
    return 0;
}

uint16_t ZBoneExtend::FindPar(uint16_t bone) const
{
    for (int i = 0; i < m_nMapper; ++i) {
        if (m_pMapper[i].m_nBone == bone)
            return m_pMapper[i].m_nParticle;
    }
    return 0;
}

void ZBoneExtend::Linkage(uint16_t body, uint16_t bone, ZBoneExtend* other, uint16_t otherBody, uint16_t otherBone)
{
    Fysix::ZConstraintBody* b = Body(body);
    Fysix::ZConstraintBody* o = other ? other->Body(otherBody) : nullptr;
    if (!b || !o)
        return;
    // Each bone goes through its own extension's mapper, as the two number their particles
    // separately. An unmapped bone is passed on as particle 0.
    b->Linkage(o, FindPar(bone), other->FindPar(otherBone));
}
