// The attachments of a bone modifier: geoms carried by its bones.
#include "engine/animphys/bonemodifier.h"

#include <cstring>

void ZBoneModifyBase::GetIKBone(const void* /*bones*/, const void* /*convBones*/, int /*boneIndex*/, float* rotation,
                                float* position)
{
    static const float kIdentity[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    std::memcpy(rotation, kIdentity, sizeof kIdentity);
    position[0] = position[1] = position[2] = 0.0f;
}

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
