// ZPhysicsLinkage: registration, set-up on the bone, following it, and the releases.
#include "engine/animphys/physicslinkage.h"

#include "engine/actors/lnkobj.h"
#include "engine/animphys/boneextend.h"
#include "engine/animphys/bonemodifier.h"
#include "engine/animphys/clothgeom.h"
#include "engine/animphys/physanimgeom.h"
#include "engine/animphys/rigidbody.h"
#include "engine/foundation/shadowkernel.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/messageresolver.h"

#include <cstring>

namespace {

// Keeps an object at a fixed offset from one bone of a link object until it is released. Init2
// finds the bone, records the offset and either hands the object to the link object's bone
// modifier or turns on its own frame update; Update then rebuilds the world placement from the
// offset and the bone. For an object with a rigid body, Update also remembers the bone's last
// large motion. The release paths go through Drop first and then thaw the body, relying on flags
// that Drop leaves set.
const ZRoutineRegistration<ZPhysicsLinkage> s_Registration("ZGEOM_PhysicsLinkage", "PhysicsLinkage", "ZGEOM", 0);

ZMessageResolver s_msgProjectileHit("ProjectileHit");
ZMessageResolver s_msgFracture("Fracture");
ZMessageResolver s_msgReleaseLinkage("ReleaseLinkage");
ZMessageResolver s_msgFreeze("Freeze");
ZMessageResolver s_msgThaw("Thaw");
ZMessageResolver s_msgSetVelocity("SetVelocity");
ZMessageResolver s_msgActivate("Activate");

using RTP::kMember;
using RTP::kSceneStream;

const RTP::ZPropertyBase s_BoneName = {nullptr, nullptr, kSceneStream, kMember<&ZPhysicsLinkage::m_sBoneName>};
const RTP::ZPropertyBase s_LinkObject = {&s_BoneName, nullptr, kSceneStream,
                                         kMember<&ZPhysicsLinkage::m_rLinkObject>};

constexpr const char* kAnimatedEvent = "PhysicsBasedAnimated";

// The placement of a geom in world space.
void WorldPlacement(const ZGEOM* geom, float* matrix, float* position)
{
    // GetRootMatPos transforms the values it is given, so starting from identity and zero yields
    // the geom's own world placement.
    mreset(matrix);
    position[0] = position[1] = position[2] = 0.0f;
    geom->GetRootMatPos(matrix, position);
}

float RowChange2(const float* a, const float* b)
{
    const float d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    return vlen2(d);
}

}  // namespace

const char* const ZPhysicsLinkage::NAME = "PhysicsLinkage";
const RTP::ZPropertyInfo ZPhysicsLinkage::Info = {&s_LinkObject, &ZEventBase::Info, "ZGEOM_PhysicsLinkage"};

ZPhysicsLinkage::~ZPhysicsLinkage()
{
    delete m_pBoneMotion;   // the bone name releases itself
}

bool ZPhysicsLinkage::PostLoad(ISerializerStream&)
{
    // Only tests that the reference resolves; whether it is a ZLNKOBJ is checked by
    // VerifyLinkObject, first called from Init2.
    m_bFlags = ZGEOM::RefToPtr(m_rLinkObject) ? (m_bFlags | kLinkPresent) : (m_bFlags & ~kLinkPresent);
    return true;
}

// Resolves the reference anew on each call and brings kLinkPresent in line with the result, so the
// flag also drops when the link object has gone. out may be null.
bool ZPhysicsLinkage::VerifyLinkObject(ZLNKOBJ** out)
{
    ZGEOM* geom = ZGEOM::RefToPtr(m_rLinkObject);
    ZLNKOBJ* lnk = geom && geom->IsA<ZLNKOBJ>() ? static_cast<ZLNKOBJ*>(geom) : nullptr;
    m_bFlags = lnk ? (m_bFlags | kLinkPresent) : (m_bFlags & ~kLinkPresent);
    if (out)
        *out = lnk;
    return lnk != nullptr;
}

void ZPhysicsLinkage::Init2()
{
    ZLNKOBJ* lnk = nullptr;
    VerifyLinkObject(&lnk);
    // Bone 0 stands for not found here, so an object cannot be hung on bone 0.
    m_nBone = lnk ? uint16_t(lnk->GetBoneNrFromName(m_sBoneName)) : 0;
    if (!lnk || m_nBone == 0 || !m_pGeom) {
        // With the flags cleared, Update and Command do nothing if they are still called on the
        // removed event.
        m_bFlags = 0;
        Remove();
        return;
    }
    ZBoneModifyBase* modifier = lnk->m_pBoneModify;
    // Exactly one side moves the object: when the modifier accepts it, the own frame update is
    // switched off.
    if (modifier && modifier->ConnectPhysicsLinkage(m_pGeom)) {
        m_bFlags |= kDrivenByModifier;
        DeactivateFrameUpdate();
    } else {
        ActivateFrameUpdate(false);
    }
    auto* mine = dynamic_cast<ZPhysicsBasedAnimated*>(m_pGeom->FindEvent(kAnimatedEvent));
    auto* theirs = dynamic_cast<ZPhysicsBasedAnimated*>(lnk->FindEvent(kAnimatedEvent));
    if (mine && mine->Linkage(theirs, m_nBone))
        m_bFlags |= kLinkedAnimated;
    if (m_pGeom->IsA<ZCloth>())
        m_bFlags |= kCloth;

    // Identity and zero remain when the bones are missing or the bone is not active; the offset is
    // then taken from the link object's origin.
    float boneMat[9];
    float bonePos[3];
    mreset(boneMat);
    bonePos[0] = bonePos[1] = bonePos[2] = 0.0f;
    const ZBone* bones = modifier ? modifier->GetBones(lnk) : lnk->GetGlobalPrimBones();
    if (bones && m_nBone < lnk->NumActiveBones()) {
        std::memcpy(boneMat, bones[m_nBone].m_Mat, sizeof boneMat);
        std::memcpy(bonePos, bones[m_nBone].m_Pos, sizeof bonePos);
    }
    // The object's placement in the link object's space.
    float objMat[9], objPos[3], lnkMat[9], lnkPos[3];
    WorldPlacement(m_pGeom, objMat, objPos);
    WorldPlacement(lnk, lnkMat, lnkPos);
    float m[9], p[3];
    // The steps from here to m_vRelative undo, in reverse order, what Update applies. Multiplying
    // by the transpose inverts a matrix only if it is a pure rotation, so the offset relies on
    // unscaled matrices. Without rotation, an object at x = 10, a link object at 4 and a bone at 5
    // within it give p = 6 and an offset of 1; Update gets back 1 + 5 + 4 = 10.
    mmtmul(m, objMat, lnkMat);
    const float d[3] = {objPos[0] - lnkPos[0], objPos[1] - lnkPos[1], objPos[2] - lnkPos[2]};
    vmtmul(p, d, lnkMat);
    mmtmul(m_mRelative, m, boneMat);
    const float off[3] = {p[0] - bonePos[0], p[1] - bonePos[1], p[2] - bonePos[2]};
    vmtmul(m_vRelative, off, boneMat);

    if (lnk->FindEvent(kAnimatedEvent))
        m_bFlags |= kShotsToLink;
    if (m_pGeom->FindEvent(CRigidBody::NAME)) {
        m_bFlags |= kRigidBody;
        SendToBody(s_msgFreeze.Id(), nullptr);
        // Frees the earlier record if Init2 runs again.
        delete m_pBoneMotion;
        m_pBoneMotion = new SRigidBodyVelocity;
        // Previous and current start out equal, so a release before any large bone motion passes
        // on two identical placements.
        std::memcpy(m_pBoneMotion->m_mPrevious, boneMat, sizeof boneMat);
        std::memcpy(m_pBoneMotion->m_mCurrent, boneMat, sizeof boneMat);
        std::memcpy(m_pBoneMotion->m_vPreviousPos, bonePos, sizeof bonePos);
        std::memcpy(m_pBoneMotion->m_vCurrentPos, bonePos, sizeof bonePos);
    }
}

void ZPhysicsLinkage::FrameUpdate()
{
    ZLNKOBJ* lnk = nullptr;
    if (!VerifyLinkObject(&lnk))
        return;
    // Uses the same bone source as Init2 did for the offset; mixing the two sources would shift
    // the object.
    Update(lnk->m_pBoneModify ? lnk->m_pBoneModify->GetBones(lnk) : lnk->GetGlobalPrimBones());
}

// Takes the bones from the caller and checks the link object itself, so it does not depend on
// FrameUpdate having run.
void ZPhysicsLinkage::Update(const ZBone* bones)
{
    if (!(m_bFlags & kLinkPresent) || !bones || !m_pGeom)
        return;
    ZGEOM* geom = ZGEOM::RefToPtr(m_rLinkObject);
    if (!geom || !geom->IsA<ZLNKOBJ>()) {
        m_bFlags &= ~kLinkPresent;
        return;
    }
    auto* lnk = static_cast<ZLNKOBJ*>(geom);
    if (m_nBone >= lnk->NumActiveBones())
        return;
    const ZBone& bone = bones[m_nBone];
    float m[9], p[3];
    mmmul(m, m_mRelative, bone.m_Mat);
    vmmul(p, m_vRelative, bone.m_Mat);
    for (int k = 0; k < 3; ++k)
        p[k] += bone.m_Pos[k];
    // From link object space to world space, then into the parent's space if there is a parent,
    // since the object's placement is set relative to it.
    lnk->GetRootMatPos(m, p);
    if (ZGEOM* parent = m_pGeom->ParentGroup())
        parent->GetLocalMatPos(m, p);
    // An object linked through the physics-animated objects gets only its position here; its
    // orientation is left alone.
    if (m_bFlags & kLinkedAnimated)
        m_pGeom->SetPos(p);
    else
        m_pGeom->SetMatPos(m, p);

    if ((m_bFlags & kRigidBody) && m_pBoneMotion) {
        // The new placement is compared with the last one stored, not with the last frame, so slow
        // motion adds up until it counts. A bone moving 0.6 per frame gives a squared distance of
        // 0.36 and is skipped, then 1.44 and is stored. Rotation and position are tested
        // separately and may date from different frames.
        SRigidBodyVelocity& v = *m_pBoneMotion;
        // Rows x, y, z (stored at 6, 3, 0) in that order.
        if (RowChange2(bone.m_Mat + 6, v.m_mCurrent + 6) >= kRowChange2 ||
            RowChange2(bone.m_Mat + 3, v.m_mCurrent + 3) >= kRowChange2 ||
            RowChange2(bone.m_Mat + 0, v.m_mCurrent + 0) >= kRowChange2) {
            std::memcpy(v.m_mPrevious, v.m_mCurrent, sizeof v.m_mPrevious);
            std::memcpy(v.m_mCurrent, bone.m_Mat, sizeof v.m_mCurrent);
        }
        if (vdist2(bone.m_Pos, v.m_vCurrentPos) >= kPosChange2) {
            std::memcpy(v.m_vPreviousPos, v.m_vCurrentPos, sizeof v.m_vPreviousPos);
            std::memcpy(v.m_vCurrentPos, bone.m_Pos, sizeof v.m_vCurrentPos);
        }
    }
}

int ZPhysicsLinkage::Command(unsigned short id, void* data)
{
    if (!(m_bFlags & kLinkPresent) || id == 0)
        return 0;
    if (id == s_msgProjectileHit.Id()) {
        if (data)
            ProjectileHit(*static_cast<const SHitInfo*>(data));
    } else if (id == s_msgFracture.Id()) {
        if (data)
            ReleaseLinkage(*static_cast<const SBodyFracture*>(data));
    } else if (id == s_msgReleaseLinkage.Id()) {
        ReleaseLinkage();
    }
    return 0;
}

bool ZPhysicsLinkage::ProjectileHit(const SHitInfo& hit)
{
    ZGEOM* lnk = ZGEOM::RefToPtr(m_rLinkObject);
    // Passes the hit on only if the link object had a PhysicsBasedAnimated event at set-up and the
    // linkage has not been disconnected since.
    if ((m_bFlags & kShotsToLink) && lnk && m_pGeom)
        m_pGeom->SendCommand(lnk, s_msgProjectileHit.Id(), const_cast<SHitInfo*>(&hit));
    return true;
}

void ZPhysicsLinkage::SendToBody(unsigned short id, void* data)
{
    // The body is looked up for each message, so no pointer to it is kept that could outlive it.
    ZEventBase* body = m_pGeom ? m_pGeom->FindEvent(CRigidBody::NAME) : nullptr;
    if (body && id != 0)
        body->Call(ZEventBase::kCommand, data, id);
}

void ZPhysicsLinkage::DisconnectLinkage()
{
    ZLNKOBJ* lnk = nullptr;
    if (VerifyLinkObject(&lnk)) {
        if ((m_bFlags & kDrivenByModifier) && lnk->m_pBoneModify && m_pGeom)
            lnk->m_pBoneModify->DisconnectPhysicsLinkage(m_pGeom);
    }
    // Clearing kDrivenByModifier keeps a second call, such as End after Drop, from disconnecting
    // from the modifier again. kRigidBody must survive, because both releases read it after Drop.
    m_bFlags &= ~(kShotsToLink | kDrivenByModifier);
}

void ZPhysicsLinkage::End()
{
    DisconnectLinkage();
}

void ZPhysicsLinkage::Drop()
{
    DisconnectLinkage();
    DeactivateFrameUpdate();
    Remove();
}

void ZPhysicsLinkage::RemoveLinkage()
{
    Drop();
}

void ZPhysicsLinkage::ReleaseLinkage()
{
    ZGEOM* lnk = ZGEOM::RefToPtr(m_rLinkObject);
    Drop();
    if (!(m_bFlags & kRigidBody))
        return;
    SendToBody(s_msgThaw.Id(), nullptr);
    if (!m_pBoneMotion || !lnk)
        return;
    // Works on a copy, because the stored motion is in the link object's space and GetRootMatPos
    // converts it to world space in place.
    SRigidBodyVelocity motion = *m_pBoneMotion;
    lnk->GetRootMatPos(motion.m_mPrevious, motion.m_vPreviousPos);
    lnk->GetRootMatPos(motion.m_mCurrent, motion.m_vCurrentPos);
    SendToBody(s_msgSetVelocity.Id(), &motion);
}

bool ZPhysicsLinkage::ReleaseLinkage(const SBodyFracture& fracture)
{
    // A fracture of some other body leaves the linkage as it is.
    if (fracture.m_rGeom != m_rLinkObject.m_rRef)
        return false;
    if (fracture.m_nBone == m_nBone) {
        ReleaseLinkage();
        return true;
    }
    // The body broke at a different bone: the object still drops, but its rigid body is thawed and
    // activated without receiving the bone's velocity.
    Drop();
    if (m_bFlags & kRigidBody) {
        SendToBody(s_msgThaw.Id(), nullptr);
        SendToBody(s_msgActivate.Id(), nullptr);
    }
    return true;
}
