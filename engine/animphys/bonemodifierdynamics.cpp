// The dynamics slot of a bone modifier: the bone extension body that swings the object's bones.
#include "engine/animphys/bonemodifier.h"

#include "engine/animphys/boneextend.h"

void ZBoneModifyBase::SetDynamicsExtend(ZBoneExtend* extension, uint16_t body)
{
    m_pDynamicsExtend = extension;
    m_nDynamicsBody = extension ? body : 0;
}

void ZBoneModifyBase::UpdateDynamics(ZGEOM* geom, float dt, ZBone* bones, int boneCount)
{
    if (!m_pDynamicsExtend)
        return;
    m_pDynamicsExtend->Move(m_nDynamicsBody, geom, dt);
    m_pDynamicsExtend->Update(m_nDynamicsBody, geom, bones, boneCount);
}
