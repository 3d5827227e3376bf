// ZBoneExtend: creation, the mapper, writing particles into bones, link deformations and the
// "Collision" and "Fracture" messages.
#include "engine/animphys/boneextend.h"

#include "engine/animphys/fysixvec.h"
#include "engine/animphys/physgeom.h"
#include "engine/foundation/boxfaces.h"
#include "engine/foundation/shadowkernel.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/geom.h"
#include "engine/scene/messageresolver.h"

#include <cmath>
#include <cstring>

namespace {

// Both messages are sent by an object to itself: this one carries no data, the next an
// SBodyFracture.
ZMessageResolver s_msgBodyCollision("Collision");
ZMessageResolver s_msgBodyFracture("Fracture");

}  // namespace

ZBoneExtend::~ZBoneExtend()
{
    // Inside a destructor the virtual call resolves to this class's version, so the mapper array
    // has to be freed here, before the base destructor runs.
    DestroyMapper();
    if (m_pCollision) {
        delete[] m_pCollision->m_pRegions;
        delete m_pCollision->m_pCollider;
        delete m_pCollision;
        m_pCollision = nullptr;
    }
}

bool ZBoneExtend::Create(const Fysix::PP_& pp, const SBoneMapper* mapper, uint16_t count)
{
    // A mapper already in place counts as created: the call succeeds and the new arguments are
    // ignored.
    if (m_pMapper)
        return true;
    if (!ZDynamicsExtend::Create(pp, mapper, count))
        return false;
    // This has to follow the base Create, since the region array is sized by the system's body
    // count. The trailing () zeroes each region, so only the enabled flag needs setting; the
    // collider stays null.
    if (!m_pCollision && m_pBodyStates) {
        m_pCollision = new SCollisionData();
        m_pCollision->m_pRegions = new SRegion[m_System.m_nBodies]();
        for (int b = 0; b < m_System.m_nBodies; ++b)
            m_pCollision->m_pRegions[b].m_bEnabled = 1;
    }
    return true;
}

bool ZBoneExtend::CreateMapper(const SBoneMapper* mapper, uint16_t count)
{
    // Rejected input returns before DestroyMapper, so the mapper in use survives a failed call.
    if (count == 0 || !mapper)
        return false;
    DestroyMapper();
    m_pMapper = new SBoneMapper[count];
    for (int i = 0; i < count; ++i)
        m_pMapper[i] = mapper[i];
    m_nMapper = count;
    return true;
}

void ZBoneExtend::DestroyMapper()
{
    // The zeroed count makes EntryParticle return null for each index and the mapper loops do
    // nothing, and the null pointer makes a repeated call harmless.
    delete[] m_pMapper;
    m_pMapper = nullptr;
    m_nMapper = 0;
}

// `entry` is an index into the mapper, not a bone or particle number; an index out of range gives
// null.
Fysix::SParticleState* ZBoneExtend::EntryParticle(Fysix::ZConstraintBody& body, int entry)
{
    return (entry >= 0 && entry < m_nMapper) ? body.Particle(m_pMapper[entry].m_nParticle) : nullptr;
}

void ZBoneExtend::Update(uint16_t body, ZGEOM* geom, ZBone* bones, int boneCount)
{
    const SBodyState* state = State(body);
    if (state && state->m_bBoneUpdate == 1 && bones)
        UpdateBones(body, geom, bones, boneCount);
}

// World positions go in first and are made local last. m_nParent indexes both the mapper and
// `bones`, so the two numberings must agree for parents, and 0 means no parent. A parent beyond
// boneCount costs the bone only its rotation; the position is still written.
void ZBoneExtend::UpdateBones(uint16_t body, const ZGEOM* lnk, ZBone* bones, int boneCount)
{
    Fysix::ZConstraintBody* b = Body(body);
    if (!b || !bones)
        return;
    for (int i = 0; i < m_nMapper; ++i) {
        const SBoneMapper& entry = m_pMapper[i];
        if (entry.m_nBone == 0 || entry.m_nBone >= boneCount)
            continue;
        const Fysix::SParticleState* own = EntryParticle(*b, i);
        if (!own)
            continue;
        ZBone& bone = bones[entry.m_nBone];
        std::memcpy(bone.m_Pos, own->x, sizeof(bone.m_Pos));
        const Fysix::SParticleState* parent = entry.m_nParent ? EntryParticle(*b, entry.m_nParent) : nullptr;
        const Fysix::SParticleState* child =
            (entry.m_nChildren && entry.m_pChildren) ? EntryParticle(*b, entry.m_pChildren[0]) : nullptr;
        if (parent && child && entry.m_nParent < boneCount) {
            float a[3];
            float c[3];
            Fysix::VSub(a, bone.m_Pos, parent->x);
            Fysix::VSub(c, child->x, bone.m_Pos);
            vnorm(a);
            vnorm(c);
            if (lnk) {
                lnk->GetLocalVect(a);
                lnk->GetLocalVect(c);
            }
            // For unit vectors the cross product's length is the sine of the bend and the dot
            // product its cosine: a = (1,0,0), c = (0,1,0) give axis (0,0,1), sine 1, cosine 0.
            float axis[3];
            vcross(axis, a, c);
            const float s = vnorm(axis);
            float r[9];
            mrotaxis2(Fysix::VDot(a, c), -s, axis, r);
            float rotation[9];
            // The parent's matrix is read as it stands, so a parent's entry must precede its
            // children's for this update's turn to pass down the chain.
            mmmul(rotation, bones[entry.m_nParent].m_Mat, r);
            std::memcpy(bone.m_Mat, rotation, sizeof(rotation));
        }
        // Kept until last because the directions above need the bone's position in the same space
        // as the particles.
        if (lnk)
            lnk->GetLocalPoint(bone.m_Pos);
    }
}

// Entries whose parent is entry 0 count as having none: in a chain 0-1-2-3 only entry 2 adds a
// link, giving 1. The sum is capped at 65535 instead of wrapping.
uint16_t ZBoneExtend::GetLinks() const
{
    unsigned links = 0;
    for (int i = 0; i < m_nMapper; ++i) {
        if (m_pMapper[i].m_nParent)
            links += m_pMapper[i].m_nChildren;
    }
    return static_cast<uint16_t>(links > 0xFFFF ? 0xFFFF : links);
}

void ZBoneExtend::LinkDeformations(uint16_t body, SLinkDeformation* out)
{
    Fysix::ZConstraintBody* b = Body(body);
    if (!b || !out)
        return;
    const int links = GetLinks();
    int n = 0;
    for (int i = 0; i < m_nMapper && n < links; ++i) {
        const SBoneMapper& entry = m_pMapper[i];
        if (!entry.m_nParent || !entry.m_nChildren || !entry.m_pChildren)
            continue;
        const Fysix::SParticleState* own = EntryParticle(*b, i);
        const Fysix::SParticleState* parent = EntryParticle(*b, entry.m_nParent);
        // n advances in the loop header, so the `continue` paths below still use up their output
        // slot.
        for (int k = 0; k < entry.m_nChildren && n < links; ++k, ++n) {
            const int childEntry = entry.m_pChildren[k];
            const Fysix::SParticleState* child = EntryParticle(*b, childEntry);
            out[n].m_nBone = childEntry < m_nMapper ? m_pMapper[childEntry].m_nBone : 0;
            if (!own || !parent || !child) {
                out[n].m_fValue = 1.0f;
                continue;
            }
            // A child at or above the lock mass reports 1 wherever it is, which reads as not bent.
            if (child->mass >= Fysix::kLockMass) {
                out[n].m_fValue = 1.0f;
                continue;
            }
            float d[3];
            float e[3];
            Fysix::VSub(d, own->x, parent->x);
            Fysix::VSub(e, child->x, own->x);
            // The segments are not normalised, so the value scales with their lengths: two
            // straight ones of 0.5 give 0.25, a right angle 0. Only the sign is independent of
            // length.
            out[n].m_fValue = Fysix::VDot(d, e);
        }
    }
}

void ZBoneExtend::Collision(uint16_t, ZGEOM* geom)
{
    if (geom)
        geom->SendCommand(geom, s_msgBodyCollision.Id(), nullptr);
}

void ZBoneExtend::Fracture(uint16_t body, ZGEOM* geom)
{
    Fysix::ZConstraintBody* b = Body(body);
    if (!geom || !b)
        return;
    // The data lives on this stack frame, so a receiver must copy what it wants to keep.
    SBodyFracture fracture = {};
    fracture.m_rGeom = geom->GetRef();
    // The body records a particle number; the message carries the bone that FindBone gives for it.
    fracture.m_nBone = FindBone(b->m_nLastFractured);
    std::memcpy(fracture.m_vDisplacement, b->m_vFractureDisp, sizeof(fracture.m_vDisplacement));
    geom->SendCommand(geom, s_msgBodyFracture.Id(), &fracture);
}
