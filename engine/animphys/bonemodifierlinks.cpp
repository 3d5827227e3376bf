// The attachments of a bone modifier: geoms carried by its bones, each at an offset in its bone's
// frame; at most twelve, each geom once.
#include "engine/animphys/bonemodifier.h"

#include "engine/actors/lnkobj.h"
#include "engine/actors/player.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/render/drawbase.h"
#include "engine/render/primcontrol.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/geom.h"

#include <cstring>

namespace {

// Null when no draw is present or the current one is of another class; attaching and detaching
// then still work and skip only the owner-draw switch.
ZOldDrawBase* OwnerDraw()
{
    return dynamic_cast<ZOldDrawBase*>(IDraw::Instance());
}

// The player character looking through its own eyes.
bool FirstPersonPlayer(const ZLNKOBJ* lnk)
{
    // The base geom is tested here because FindAttachedGeomMatPos reads its prim number without a
    // further check once this returns true.
    return lnk && lnk->m_pBaseGeom && lnk->IsA<ZPlayer>() &&
           const_cast<ZPlayer*>(static_cast<const ZPlayer*>(lnk))->IsFirstPersonCamera();
}

}  // namespace

// Appends without looking for duplicates; AttachBaseGeomToBone does that search before calling.
// Both pointers must be valid, since nine matrix floats and three position floats are copied from
// them. When the table is full nothing is stored.
bool ZBoneModifyBase::AddAttachment(unsigned long geom, uint32_t bone, const float* matrix, const float* position)
{
    if (m_iAttachments >= kAttachmentsMax)
        return false;
    SAttachment& a = m_aAttachments[m_iAttachments++];
    a.m_rGeom = geom;
    a.m_lBone = bone;
    std::memcpy(a.m_Mat, matrix, sizeof a.m_Mat);
    std::memcpy(a.m_Pos, position, sizeof a.m_Pos);
    return true;
}

void ZBoneModifyBase::RemoveAttachment(int i)
{
    if (i < 0 || i >= m_iAttachments)
        return;
    // The last record fills the gap, so the order of attachments is not kept. With four records,
    // removing slot 1 moves slot 3 into it and leaves three. A loop that removes while walking
    // must look at the same slot again.
    m_aAttachments[i] = m_aAttachments[--m_iAttachments];
}

bool ZBoneModifyBase::AttachBaseGeomToBone(ZGEOM* geom, uint32_t boneId, const float* matrix, const float* vector)
{
    // The room check comes first, so the result of AddAttachment further down need not be tested.
    if (!geom || m_iAttachments >= kAttachmentsMax)
        return false;
    const unsigned long ref = geom->GetRef();
    for (int i = 0; i < m_iAttachments; ++i) {
        if (m_aAttachments[i].m_rGeom == ref)
            return false;
    }
    // A missing matrix or vector means no offset: the geom then takes the bone's own orientation
    // or origin.
    float identity[9];
    mreset(identity);
    const float zero[3] = {};
    AddAttachment(ref, boneId, matrix ? matrix : identity, vector ? vector : zero);
    if (ZOldDrawBase* draw = OwnerDraw())
        draw->EnableOwnerDraw(geom->m_pBaseGeom);
    return true;
}

bool ZBoneModifyBase::DetachBaseGeomFromBone(ZGEOM* geom, uint32_t boneId)
{
    if (!geom)
        return false;
    const unsigned long ref = geom->GetRef();
    for (int i = 0; i < m_iAttachments; ++i) {
        // Geom and bone must both match. Naming the right geom with another bone returns false and
        // leaves the attachment in place.
        if (m_aAttachments[i].m_rGeom == ref && m_aAttachments[i].m_lBone == boneId) {
            RemoveAttachment(i);
            if (ZOldDrawBase* draw = OwnerDraw())
                draw->DisableOwnerDraw(geom->m_pBaseGeom);
            return true;
        }
    }
    return false;
}

// Returns 0 for a null or unattached geom, which is also the answer for a geom attached with bone
// id 0.
uint32_t ZBoneModifyBase::GetAttachedBaseGeomBoneId(const ZGEOM* geom) const
{
    if (!geom)
        return 0;
    const unsigned long ref = const_cast<ZGEOM*>(geom)->GetRef();
    for (int i = 0; i < m_iAttachments; ++i) {
        if (m_aAttachments[i].m_rGeom == ref)
            return m_aAttachments[i].m_lBone;
    }
    return 0;
}

// Counts the attached geoms and, on the way, drops records whose reference no longer resolves, so
// a call can shrink the table. With a null array it only counts; otherwise the array needs room
// for every attachment, at most kAttachmentsMax.
int ZBoneModifyBase::GetAttachedBaseGeomsNoGroupTraverse(ZGEOM** geoms, ZLNKOBJ* /*lnk*/)
{
    int written = 0;
    for (int i = 0; i < m_iAttachments;) {
        ZGEOM* geom = ZGEOM::RefToPtr(m_aAttachments[i].m_rGeom);
        if (!geom) {
            RemoveAttachment(i);   // the record moved into slot i is looked at next
            continue;
        }
        if (geoms)
            geoms[written] = geom;
        ++written;
        ++i;
    }
    return written;
}

// Computes where an attached geom belongs: the stored offset carried through its bone's matrix and
// position, or a pose built from the aim point alone. The outputs are left untouched when it
// returns false.
bool ZBoneModifyBase::FindAttachedGeomMatPos(float* matrix, float* position, const ZGEOM* geom,
                                             const ZLNKOBJ* lnk) const
{
    if (!geom)
        return false;
    const unsigned long ref = const_cast<ZGEOM*>(geom)->GetRef();
    const SAttachment* record = nullptr;
    for (int i = 0; i < m_iAttachments && !record; ++i) {
        if (m_aAttachments[i].m_rGeom == ref)
            record = &m_aAttachments[i];
    }
    if (!record)
        return false;
    const bool forcesDefault = lnk && lnk->m_pBaseGeom && lnk->m_pBaseGeom->m_bForceDefaultBones;
    // Needs a non-zero aim factor, a body not forced to default bones and a geom on the aim bone.
    // The record's own offset matrix and position play no part in this branch.
    if (m_fAimFactor != 0.0f && !forcesDefault && record->m_lBone == uint32_t(kAimBoneId)) {
        // Aimed: from a point 160 up, the forward row (elements 0-2) towards the aim point, the
        // x row kept as near straight down as that allows.
        const float from[3] = {0.0f, 160.0f, 0.0f};
        float forward[3] = {m_vAimPoint[0] - from[0], m_vAimPoint[1] - from[1], m_vAimPoint[2] - from[2]};
        vnorm(forward);
        float down[3] = {0.0f, -1.0f, 0.0f};
        float side[3];
        vcross(side, forward, down);
        vnorm(side);
        // Crossing again makes the three rows perpendicular; the straight-down vector it replaces
        // is generally not at right angles to the aim direction.
        vcross(down, side, forward);
        vnorm(down);
        std::memcpy(matrix + 0, forward, sizeof forward);
        std::memcpy(matrix + 3, side, sizeof side);
        std::memcpy(matrix + 6, down, sizeof down);
        // The geom sits 20 units along the aim from the start point: an aim point of (0, 160, 100)
        // gives forward (0, 0, 1) and position (0, 160, 20).
        for (int k = 0; k < 3; ++k)
            position[k] = from[k] + 20.0f * forward[k];
        return true;
    }
    float boneMat[9];
    float bonePos[3];
    const int index = lnk ? lnk->GetBoneNrFromId(int(record->m_lBone)) : -1;
    if (FirstPersonPlayer(lnk)) {
        // The drawn body is bent away from the camera: carried geoms follow the unbent bones the
        // draw keeps in the body's second bone set.
        ZPrimControlBase* store = ZPrimControlBase::Instance();
        const ZBone* unbent = GetDrawBones(lnk, true);
        const void* conv = store ? store->GetConvBones(lnk->m_pBaseGeom->m_lPrim) : nullptr;
        const_cast<ZBoneModifyBase*>(this)->GetIKBone(unbent, conv, index, boneMat, bonePos);
    } else if (!GetIKBoneMatPos(boneMat, bonePos, index, lnk, nullptr)) {
        // Without a usable bone the record's offset is taken as the final matrix and position, so
        // the outputs are still filled.
        mreset(boneMat);
        bonePos[0] = bonePos[1] = bonePos[2] = 0.0f;
    }
    float offset[3];
    // The stored position is in the bone's frame, so it is turned by the bone matrix before the
    // bone's position is added. With an unturned bone at (10, 0, 0), an offset of (0, 5, 0) ends
    // at (10, 5, 0).
    vmmul(offset, record->m_Pos, boneMat);
    for (int k = 0; k < 3; ++k)
        position[k] = bonePos[k] + offset[k];
    // The order matters: the geom's offset matrix is applied first, then the bone's.
    mmmul(matrix, record->m_Mat, boneMat);
    return true;
}
