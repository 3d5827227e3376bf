// CRagdoll2: set-up on a character's bones, activation, grabbing, hits and the time-out switch.
#include "engine/animphys/ragdoll.h"
#include "engine/animphys/ragdollcontainer.h"

#include "engine/actors/lnkobj.h"
#include "engine/animphys/physicstrace.h"
#include "engine/foundation/shadowkernel.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/render/primcontrol.h"

#include <cmath>
#include <cstring>

// By the placement table below: one side of the spine, the head, the left and right hands, then
// the left and right feet.
const int CRagdoll2::kContactParticles[6] = {5, 0, 11, 10, 15, 14};

namespace {

// Bone ids of the engine's bone enumeration, in the order of CRagdoll2::EBone (the foretwists
// are found by name).
const int s_aBoneIds[CRagdoll2::kLeftForetwist] = {2, 3, 4, 6, 7, 17, 18, 19, 20, 22, 23, 24, 25, 9, 10, 11, 13, 14, 15};

// The bone each particle is placed on; particles 5 and 6 sit beside the spine.
const CRagdoll2::EBone s_aParticleBones[16] = {
    CRagdoll2::kHead,        CRagdoll2::kNeck,         CRagdoll2::kRightUpperArm, CRagdoll2::kLeftUpperArm,
    CRagdoll2::kRightForearm, CRagdoll2::kSpine,       CRagdoll2::kSpine,         CRagdoll2::kLeftForearm,
    CRagdoll2::kRightThigh,  CRagdoll2::kLeftThigh,    CRagdoll2::kRightHand,     CRagdoll2::kLeftHand,
    CRagdoll2::kRightCalf,   CRagdoll2::kLeftCalf,     CRagdoll2::kRightFoot,     CRagdoll2::kLeftFoot,
};

// Turns a failed lookup into kNoBone. ReadBone and WriteBone then need just their comparison with
// the count, provided no count exceeds kNoBone.
uint16_t BoneNumber(int found)
{
    return found >= 0 && found < CRagdoll2::kNoBone ? static_cast<uint16_t>(found) : CRagdoll2::kNoBone;
}

float FrameSeconds()
{
    return g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f;
}

// Answers 0 when anything on the way is missing, which makes ComputeParticlePositions return
// without touching the particles.
int PrimBoneCount(const ZLNKOBJ* lnk)
{
    ZPrimControlBase* control = ZPrimControlBase::Instance();
    return control && lnk && lnk->m_pBaseGeom ? control->GetNrBones(lnk->m_pBaseGeom->GetPrim()) : 0;
}

}  // namespace

void RagdollRootMatPos(const ZLNKOBJ* lnk, float* matrix, float* position)
{
    // The outputs start from defined values in case the call leaves any of them unwritten.
    mreset(matrix);
    position[0] = position[1] = position[2] = 0.0f;
    lnk->GetRootMatPos(matrix, position);
}

CRagdoll2::CRagdoll2(bool drag) : m_bDrag(drag) {}

CRagdoll2::~CRagdoll2()
{
    End();
}

void CRagdoll2::End()
{
    delete m_pParticles;
    // Clearing the pointer lets the destructor call End again without harm, and the methods that
    // test it then do nothing.
    m_pParticles = nullptr;
}

bool CRagdoll2::Setup(const ZLNKOBJ* lnk)
{
    if (!lnk)
        return false;
    // The flags and m_nFixed are cleared together, since the count must equal the number of
    // entries marked as fixed.
    std::memset(m_aFix, 0, sizeof(m_aFix));
    m_nFixed = 0;
    // The link object is borrowed, not owned, and has to be set before InitIndices and
    // CreateParticles, which both read it.
    m_pLnkObj = const_cast<ZLNKOBJ*>(lnk);
    ZPrimControlBase* control = ZPrimControlBase::Instance();
    const uint32_t prim = lnk->m_pBaseGeom ? lnk->m_pBaseGeom->GetPrim() : 0;
    m_pBindPose = control ? static_cast<const ZBone*>(control->GetLocalPrimBones(prim)) : nullptr;
    m_iBoneCount = PrimBoneCount(lnk);
    if (g_pSysInterface)
        m_ActivationTime = g_pSysInterface->m_FrameTime;
    m_bResumeRootBlend = false;
    InitIndices();
    CreateParticles();
    m_Info.m_bCaller = 0;
    m_Info.m_bInWater = 0;
    return true;
}

bool CRagdoll2::Init(const ZLNKOBJ* lnk, const ZBone* bones, int count)
{
    if (!Setup(lnk))
        return false;
    // Until the animation model is initialised the caller's count is replaced by the prim's own,
    // so the pose passed in must hold that many bones.
    if (!lnk->m_AnimModel.m_bInitialised)
        count = m_iBoneCount;
    ComputeParticlePositions(count, bones);
    return true;
}

void CRagdoll2::InitIndices()
{
    if (!m_pLnkObj)
        return;
    for (int b = 0; b < kLeftForetwist; ++b)
        m_anBones[b] = BoneNumber(m_pLnkObj->GetBoneNrFromId(s_aBoneIds[b]));
    // A name lookup answers 0 (the root, never a named bone) when the name is missing.
    const int left = m_pLnkObj->GetBoneNrFromName("LEFT_FORETWIST");
    const int right = m_pLnkObj->GetBoneNrFromName("RIGHT_FORETWIST");
    m_anBones[kLeftForetwist] = left > 0 ? BoneNumber(left) : kNoBone;
    m_anBones[kRightForetwist] = right > 0 ? BoneNumber(right) : kNoBone;
}

// Refreshes the bone numbers, bind pose and count for the new prim. The particles stay as they
// are, with the rest lengths measured before.
void CRagdoll2::PrimChanged(uint32_t prim)
{
    InitIndices();
    ZPrimControlBase* control = ZPrimControlBase::Instance();
    m_pBindPose = control ? static_cast<const ZBone*>(control->GetLocalPrimBones(prim)) : nullptr;
    m_iBoneCount = control ? control->GetNrBones(prim) : 0;
}

void CRagdoll2::CreateParticles()
{
    // A repeated Setup replaces the old system, so values kept in it, such as damping and special
    // constraints, have to be set again.
    delete m_pParticles;
    m_pParticles = new ConstrainedParticleSystem();
    m_pParticles->m_pOwner = m_pLnkObj;
}

int CRagdoll2::ReadBone(int which, int count) const
{
    const int bone = m_anBones[which];
    // A missing bone reads as the root, so with a count above 0 the index can be used directly.
    return bone < count ? bone : 0;
}

int CRagdoll2::WriteBone(int which, int count) const
{
    const int bone = m_anBones[which];
    // Here -1 keeps a missing bone distinct from bone 0.
    return bone < count ? bone : -1;
}

// Finds the 16 particle positions for a pose: each bone position, given relative to the root, is
// turned by the root matrix and moved by the root position. The pose must hold at least one bone,
// because missing ones fall back to bone 0.
void CRagdoll2::ParticlePlaces(const ZBone* bones, int count, float (*out)[3]) const
{
    float rootMat[9];
    float rootPos[3];
    RagdollRootMatPos(m_pLnkObj, rootMat, rootPos);
    float halfWidth = 10.0f;
    const SBoneDefinition* defs = m_pLnkObj->GetBoneDefinitions();
    const int spine = ReadBone(kSpine, count);
    if (defs && spine < m_iBoneCount)
        halfWidth = std::fmax(defs[spine].m_vHalfSize[1], 10.0f);
    for (int i = 0; i < 16; ++i) {
        const ZBone& bone = bones[ReadBone(s_aParticleBones[i], count)];
        float local[3] = {bone.m_Pos[0], bone.m_Pos[1], bone.m_Pos[2]};
        // Both particles use the spine bone, so they are moved apart along the second row of its
        // matrix. A half width of 15 puts them 12 units to either side; the minimum of 10 gives 8.
        if (i == 5 || i == 6)
            vaddscalar(local, bone.m_Mat + 3, (i == 5 ? -0.8f : 0.8f) * halfWidth);
        vmmul(out[i], local, rootMat);
        vaddscalar(out[i], rootPos, 1.0f);
    }
}

// Places the particles twice: first in the bind pose, to measure the rest lengths, then in the
// caller's pose, where the simulation starts. Without a bind pose or bone definitions the caller's
// pose serves for both.
void CRagdoll2::ComputeParticlePositions(int count, const ZBone* bones)
{
    // Bone numbers are read only below both the caller's count and the prim's.
    if (count > m_iBoneCount)
        count = m_iBoneCount;
    if (!m_pLnkObj || !m_pParticles || !bones || count <= 0)
        return;
    // Two bones are looked up as a quick test of whether the stored numbers still fit the link
    // object; if either differs, all are looked up again.
    if (m_anBones[kRightHand] != BoneNumber(m_pLnkObj->GetBoneNrFromId(25)) ||
        m_anBones[kLeftFoot] != BoneNumber(m_pLnkObj->GetBoneNrFromId(11)))
        InitIndices();
    ConstrainedParticleSystem& ps = *m_pParticles;
    float places[16][3];
    const float still[3] = {0.0f, 0.0f, 0.0f};
    // Rest lengths and joint data from the bind pose, made absolute over the parents.
    const SBoneDefinition* defs = m_pLnkObj->GetBoneDefinitions();
    const int bound = count;
    if (m_pBindPose && defs && bound > 0) {
        ZBone* pose = new ZBone[static_cast<size_t>(bound)];
        for (int b = 0; b < bound; ++b) {
            int32_t parent;
            // The parent number is copied out of the raw bytes at offset 12 of the definition.
            std::memcpy(&parent, reinterpret_cast<const uint8_t*>(&defs[b]) + 12, 4);
            pose[b] = m_pBindPose[b];
            // A parent has to come before its child, as its absolute pose is needed below. Bone 0
            // and bones that break this order keep their local values.
            if (b == 0 || parent < 0 || parent >= b)
                continue;
            // The absolute pose is the bone's own matrix times the parent's, and its position
            // turned by the parent's matrix and added to the parent's position.
            mmmul(pose[b].m_Mat, m_pBindPose[b].m_Mat, pose[parent].m_Mat);
            vmmul(pose[b].m_Pos, m_pBindPose[b].m_Pos, pose[parent].m_Mat);
            vaddscalar(pose[b].m_Pos, pose[parent].m_Pos, 1.0f);
        }
        ParticlePlaces(pose, bound, places);
        delete[] pose;
        for (int i = 0; i < 16; ++i)
            ps.InitParticle(i, places[i], still, ps.particles[i].mass);
    } else {
        ParticlePlaces(bones, count, places);
        for (int i = 0; i < 16; ++i)
            ps.InitParticle(i, places[i], still, ps.particles[i].mass);
    }
    // Has to run between the two placements. After the second one it would take the current pose
    // as the rest shape, with whatever bends and stretches the animation has.
    ps.ComputeDistances();
    ParticlePlaces(bones, count, places);
    for (int i = 0; i < 16; ++i)
        ps.InitParticle(i, places[i], still, ps.particles[i].mass);
    ps.InitOkX();
    ps.FindFaces();
    ps.ZeroOut(10);
    float dir[3];
    // Only m_vGroundToPelvis is kept; dir is scratch space.
    GetLocalPelvis(dir, m_vGroundToPelvis);
}

void CRagdoll2::ComputeParticlePositionsSub(const ZBone* bones, bool velocityOnly)
{
    if (!m_pLnkObj || !m_pParticles || !bones)
        return;
    float places[16][3];
    // Uses the prim's bone count, so the array must hold that many bones.
    ParticlePlaces(bones, m_iBoneCount, places);
    const float ft = FrameSeconds();
    // Turns movement over one frame into movement per 0.02 s: in a frame of 0.04 s the factor is
    // 0.5, and 8 units become 4. A frame time of 0 takes a fixed factor instead of dividing by it.
    const float scale = ft > 0.0f ? 0.02f / ft : 0.02f;
    for (int i = 0; i < 16; ++i) {
        Particle& p = m_pParticles->particles[i];
        // A full reset puts the particles at rest in the pose. With velocityOnly set, x and oldx
        // stay and the velocity is taken from the way between oldx and the new place.
        if (!velocityOnly) {
            std::memcpy(p.x, places[i], 12);
            std::memcpy(p.oldx, places[i], 12);
            p.v[0] = p.v[1] = p.v[2] = 0.0f;
            continue;
        }
        for (int k = 0; k < 3; ++k)
            p.v[k] = (places[i][k] - p.oldx[k]) * scale;
    }
}

// Starts the simulation, with velocities from the given pose when fromBones is set. Nothing
// happens before Setup has made the particles.
void CRagdoll2::Activate(const ZBone* bones, bool fromBones)
{
    if (!m_pParticles || !m_pLnkObj)
        return;
    ConstrainedParticleSystem& ps = *m_pParticles;
    float dir[3];
    if (PcPhysics()) {
        if (fromBones)
            ComputeParticlePositionsSub(bones, true);
        ps.ZeroOut(5);
        ps.FindFaces();
        if (!fromBones) {
            ps.HandleCollision(&m_Info);
            // The particles start at rest wherever the collision pass left them; with oldx equal
            // to x its corrections do not look like movement.
            for (int i = 0; i < ps.m_iNumParticles; ++i) {
                Particle& p = ps.particles[i];
                p.v[0] = p.v[1] = p.v[2] = 0.0f;
                std::memcpy(p.oldx, p.x, 12);
            }
        }
        ps.InitOkX();
        GetLocalPelvis(dir, m_vGroundToPelvis);
    } else if (fromBones) {
        // With pc_physics off and fromBones false neither branch runs, and the particles go on
        // from their present state.
        ComputeParticlePositionsSub(bones, true);
        ps.InitOkX();
        ps.FindFaces();
        ps.ZeroOut(5);
        GetLocalPelvis(dir, m_vGroundToPelvis);
    }
    // A value of 0 leaves the time-out off. EnableTimeOut uses the same start values for the
    // counters, so the two should be changed together.
    m_iTimeOutCounter = ZRagdollContainer::GetTimeOutValue();
    m_bTimeOut = m_iTimeOutCounter > 0;
    m_iRestCounter = 0;
    m_fRestThreshold = 50.0f;
    m_fMotion = 2500.0f;
    m_bActive = true;
    float mat[9];
    RagdollRootMatPos(m_pLnkObj, mat, m_vLastRootPos);
    RagdollGuardCounter(this) = 0;
    PhysicsTraceCount(ePhysicsTraceRagdollActivated);
}

void CRagdoll2::EnableTimeOut(bool on)
{
    const int value = ZRagdollContainer::GetTimeOutValue();
    if (value == 0) {
        m_bTimeOut = false;
        return;
    }
    // The counters restart only when the time-out goes from off to on; asking again while it is on
    // does not prolong it.
    if (on && !m_bTimeOut) {
        m_iTimeOutCounter = value;
        m_iRestCounter = 0;
        m_fRestThreshold = 50.0f;
        m_fMotion = 2500.0f;
    }
    m_bTimeOut = on;
}

// Fixes a particle to a target or updates the target, and is meant to be called again as the
// target moves. False means that the particle is not held.
bool CRagdoll2::FixParticle(int i, const float* target)
{
    if (i < 0 || i >= 16 || !target)
        return false;
    SFix& fix = m_aFix[i];
    if (!fix.m_bFixed) {
        fix.m_bFixed = true;
        fix.m_iStuck = 0;
        ++m_nFixed;
    } else if (m_pParticles && vdist(m_pParticles->particles[i].x, target) > 50.0f) {
        // Twenty calls in a row with the particle more than 50 units from the target release it.
        // One closer call sets the count back to 0, and a call after the release starts a new
        // hold.
        if (++fix.m_iStuck >= 20) {
            fix.m_bFixed = false;
            --m_nFixed;
            return false;
        }
    } else {
        fix.m_iStuck = 0;
    }
    std::memcpy(fix.m_vTarget, target, 12);
    return true;
}

void CRagdoll2::UnfixParticle(int i)
{
    // Testing the flag keeps a second release from lowering the count again.
    if (i < 0 || i >= 16 || !m_aFix[i].m_bFixed)
        return;
    m_aFix[i].m_bFixed = false;
    --m_nFixed;
}

void CRagdoll2::Hit(const float* point, const float* dir, float force)
{
    if (!m_pParticles)
        return;
    // Tilts the blow upwards by 0.3 of its length, so (10, 0, 0) becomes (10, 3, 0); the direction
    // need not be of unit length.
    const float lifted[3] = {dir[0], dir[1] + 0.3f * vlen(dir), dir[2]};
    m_pParticles->BlowDirBomb(point, ZRagdollContainer::GetForceMultValue() * force, lifted);
}

void CRagdoll2::GetParticlePos(float* out, int i) const
{
    // Without particles or with an index outside 0 to 15 the output is left alone, so the caller
    // should preset it. GetParticleVel behaves the same.
    if (m_pParticles && i >= 0 && i < 16)
        m_pParticles->GetParticlePos(i, out);
}

void CRagdoll2::GetParticleVel(float* out, int i) const
{
    if (m_pParticles && i >= 0 && i < 16)
        m_pParticles->GetParticleVel(i, out);
}

void CRagdoll2::SetDamping(float damping)
{
    if (m_pParticles)
        m_pParticles->m_fDamping = damping < 0.0f ? 0.0f : (damping > 1.0f ? 1.0f : damping);
}

void CRagdoll2::ReinitializeSpecialConstraint(int index, int a, int b, float dist)
{
    if (m_pParticles)
        m_pParticles->InitSpecialConstraint(index, a, b, dist);
}
