// The bone modifier's ragdoll: borrowed from the scene's ragdoll container, switched on and off,
// frozen into the body's default pose, and always given back.
#include "engine/animphys/bonemodifier.h"

#include "engine/actors/lnkobj.h"
#include "engine/foundation/shadowkernel.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/geomcontrol.h"

#include <cstring>
#include <vector>

namespace {

constexpr float kDragDamping = 0.15f;
constexpr float kNormalDamping = 0.01f;

}  // namespace

bool ZBoneModifyBase::IsRagdollActive() const
{
    const ZRagdollContainer* store = m_pRagdoll ? ZRagdollContainer::Instance() : nullptr;
    return store && store->RagdollIsActive(m_pRagdoll);
}

bool ZBoneModifyBase::IsRagdollMoving() const
{
    const ZRagdollContainer* store = m_pRagdoll ? ZRagdollContainer::Instance() : nullptr;
    return store && store->RagdollIsMoving(m_pRagdoll);
}

int ZBoneModifyBase::NumberOfAvailableRagdolls()
{
    const ZRagdollContainer* store = ZRagdollContainer::Instance();
    return store ? store->NumberOfAvailableRagdolls() : 0;
}

bool ZBoneModifyBase::IsDragdollAvailable()
{
    const ZRagdollContainer* store = ZRagdollContainer::Instance();
    return store && store->IsDragdollAvailable();
}

void ZBoneModifyBase::ReturnRagdoll()
{
    if (!m_pRagdoll)
        return;
    if (ZRagdollContainer* store = ZRagdollContainer::Instance())
        store->ReturnRagdoll(m_pRagdoll);
    m_pRagdoll = nullptr;
    m_bDragdoll = false;
}

bool ZBoneModifyBase::InitRagdoll(ZLNKOBJ* lnk)
{
    if (m_pRagdoll || !lnk || m_iBoneCount > kRagdollBonesMax)
        return false;
    ZRagdollContainer* store = ZRagdollContainer::Instance();
    CRagdoll2* ragdoll = store ? store->GetRagdoll(false) : nullptr;
    if (!ragdoll)
        return false;
    m_pRagdoll = ragdoll;
    m_bDragdoll = false;
    store->RagdollInit(ragdoll, lnk, GetBones(lnk), m_iBoneCount);
    m_bPassive = false;
    return true;
}

bool ZBoneModifyBase::ActivateRagdoll(ZLNKOBJ* lnk, bool on, float timeOut, bool drag)
{
    if (m_iBoneCount > kRagdollBonesMax)
        return false;
    ZRagdollContainer* store = ZRagdollContainer::Instance();
    if (!on) {
        if ((IsRagdollActive() || m_bPassive) && lnk && lnk->m_pBaseGeom)
            EngineGeomControl.GeomMoved(lnk->m_pBaseGeom);
        ReturnRagdoll();
        m_bPassive = false;
        return true;
    }
    if (!store)
        return false;
    const float damping = drag ? kDragDamping : kNormalDamping;
    if (m_pRagdoll) {
        store->RagdollSetTimeOut(m_pRagdoll, timeOut, damping);
        if (!store->RagdollIsActive(m_pRagdoll))
            store->RagdollActivate(m_pRagdoll, GetBones(lnk), true);
        return true;
    }
    CRagdoll2* ragdoll = store->GetRagdoll(drag);
    if (!ragdoll)
        return false;
    m_pRagdoll = ragdoll;
    m_bDragdoll = drag;
    store->RagdollInit(ragdoll, lnk, GetBones(lnk), m_iBoneCount);
    store->RagdollActivate(ragdoll, GetBones(lnk), false);
    if (lnk && lnk->m_pBaseGeom)
        EngineGeomControl.GeomMoved(lnk->m_pBaseGeom);
    store->RagdollSetTimeOut(ragdoll, timeOut, damping);
    m_bPassive = false;
    return true;
}

void ZBoneModifyBase::ForceRagdollDeactivation(ZLNKOBJ* lnk)
{
    if (!m_pRagdoll)
        return;
    ZRagdollContainer* store = ZRagdollContainer::Instance();
    const ZBone* current = GetBones(lnk);
    if (store && lnk && current && m_iBoneCount > 0) {
        std::vector<ZBone> pose(current, current + m_iBoneCount);
        store->RagdollWriteBones(m_pRagdoll, pose.data(), m_iBoneCount);
        lnk->SetDefaultBones(pose.data(), lnk->GetBoneDefinitions());
    }
    ReturnRagdoll();
    m_bPassive = true;
    if (lnk && lnk->m_pBaseGeom)
        EngineGeomControl.GeomMoved(lnk->m_pBaseGeom);
}
