// Records carried by a link object's bones: the bone modifier keeps them.
#include "engine/actors/lnkobj.h"

#include "engine/animphys/bonemodifier.h"
#include "engine/scene/basegeom.h"

#include <SDL3/SDL_log.h>

// The modifier works with the record's geom and not with the record, which is why the four methods
// here test m_pGeom before calling it.
bool ZLNKOBJ::AttachBaseGeomToBone(ZBaseGeom* record, int bone, const float* matrix, const float* position)
{
    if (!record || !record->m_pGeom || !m_pBoneModify)
        return false;
    if (!m_pBoneModify->AttachBaseGeomToBone(record->m_pGeom, uint32_t(bone), matrix, position)) {
        SDL_Log("actors: %s cannot carry %s on bone %d", m_pBaseGeom->DisplayName(), record->DisplayName(), bone);
        return false;
    }
    return true;
}

bool ZLNKOBJ::DetachBaseGeomFromBone(ZBaseGeom* record, int bone)
{
    return record && record->m_pGeom && m_pBoneModify &&
           m_pBoneModify->DetachBaseGeomFromBone(record->m_pGeom, uint32_t(bone));
}

uint32_t ZLNKOBJ::GetAttachedBaseGeomBoneId(ZBaseGeom* record)
{
    // A null record, a bare record and a missing modifier all give 0, the same as a record that is
    // not carried.
    return record && record->m_pGeom && m_pBoneModify ? m_pBoneModify->GetAttachedBaseGeomBoneId(record->m_pGeom) : 0;
}

bool ZLNKOBJ::GetAttachedGeomMatPos(ZBaseGeom* record, float* matrix, float* position)
{
    // When an early test fails, matrix and position keep their old contents, so the caller must
    // check the answer before using them.
    return record && record->m_pGeom && m_pBoneModify &&
           m_pBoneModify->FindAttachedGeomMatPos(matrix, position, record->m_pGeom, this);
}
