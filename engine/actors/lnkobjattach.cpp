// Records hung on a link object's bones.
#include "engine/actors/lnkobj.h"

#include "engine/scene/basegeom.h"

#include <SDL3/SDL_log.h>

bool ZLNKOBJ::AttachBaseGeomToBone(ZBaseGeom* record, int bone, const float*, const float*)
{
    if (!record)
        return false;
    if (m_nBoneAttachments >= kBoneAttachments) {
        SDL_Log("actors: no room for a further record on a bone of %s", m_pBaseGeom->DisplayName());
        return false;
    }
    m_aBoneAttachments[m_nBoneAttachments++] = {record, bone};
    return true;
}

bool ZLNKOBJ::DetachBaseGeomFromBone(ZBaseGeom* record, int bone)
{
    for (int i = 0; i < m_nBoneAttachments; ++i) {
        if (m_aBoneAttachments[i].m_pRecord == record && m_aBoneAttachments[i].m_iBone == bone) {
            m_aBoneAttachments[i] = m_aBoneAttachments[--m_nBoneAttachments];
            m_aBoneAttachments[m_nBoneAttachments] = {};
            return true;
        }
    }
    return false;
}
