// The attachments of a bone modifier: geoms carried by its bones, each at an offset in its bone's
// frame; at most twelve, each geom once.
#include "engine/animphys/bonemodifier.h"

#include "engine/actors/lnkobj.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/render/drawbase.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/geom.h"

#include <cstring>

namespace {

ZOldDrawBase* OwnerDraw()
{
    return dynamic_cast<ZOldDrawBase*>(IDraw::Instance());
}

}  // namespace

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
    m_aAttachments[i] = m_aAttachments[--m_iAttachments];
}

bool ZBoneModifyBase::AttachBaseGeomToBone(ZGEOM* geom, uint32_t boneId, const float* matrix, const float* vector)
{
    if (!geom || m_iAttachments >= kAttachmentsMax)
        return false;
    const unsigned long ref = geom->GetRef();
    for (int i = 0; i < m_iAttachments; ++i) {
        if (m_aAttachments[i].m_rGeom == ref)
            return false;
    }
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
        if (m_aAttachments[i].m_rGeom == ref && m_aAttachments[i].m_lBone == boneId) {
            RemoveAttachment(i);
            if (ZOldDrawBase* draw = OwnerDraw())
                draw->DisableOwnerDraw(geom->m_pBaseGeom);
            return true;
        }
    }
    return false;
}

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
    if (m_fAimFactor != 0.0f && !forcesDefault && record->m_lBone == uint32_t(kAimBoneId)) {
        // Aimed: from a point 160 up towards the aim point, the z row kept downward.
        const float from[3] = {0.0f, 160.0f, 0.0f};
        float x[3] = {m_vAimPoint[0] - from[0], m_vAimPoint[1] - from[1], m_vAimPoint[2] - from[2]};
        vnorm(x);
        const float down[3] = {0.0f, -1.0f, 0.0f};
        float y[3];
        float z[3];
        vcross(y, down, x);
        vnorm(y);
        vcross(z, x, y);
        vnorm(z);
        std::memcpy(matrix + 6, x, sizeof x);
        std::memcpy(matrix + 3, y, sizeof y);
        std::memcpy(matrix + 0, z, sizeof z);
        for (int k = 0; k < 3; ++k)
            position[k] = from[k] + 20.0f * x[k];
        return true;
    }
    float boneMat[9];
    float bonePos[3];
    const int index = lnk ? lnk->GetBoneNrFromId(int(record->m_lBone)) : -1;
    if (!GetIKBoneMatPos(boneMat, bonePos, index, lnk, nullptr)) {
        mreset(boneMat);
        bonePos[0] = bonePos[1] = bonePos[2] = 0.0f;
    }
    float offset[3];
    vmmul(offset, record->m_Pos, boneMat);
    for (int k = 0; k < 3; ++k)
        position[k] = bonePos[k] + offset[k];
    mmmul(matrix, record->m_Mat, boneMat);
    return true;
}
