// The bone modifier's ragdoll: borrowed from the render module's ragdoll container, switched on
// and off, frozen into the body's default pose, and always given back.
#include "engine/animphys/bonemodifier.h"

#include "engine/actors/lnkobj.h"
#include "engine/animphys/ragdoll.h"
#include "engine/animphys/ragdollcontainer.h"
#include "engine/foundation/shadowkernel.h"
#include "engine/render/drawbase.h"
#include "engine/render/renderbasedll.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/geomcontrol.h"

#include <vector>

namespace {

// Damping given to a ragdoll when it is switched on: the first value for a dragged body, the
// second otherwise.
constexpr float kDragDamping = 0.15f;
constexpr float kNormalDamping = 0.01f;

// The link object's draw entry moved (its bounds and shadow are collected again).
void Moved(ZLNKOBJ* lnk)
{
    if (lnk && lnk->m_pBaseGeom)
        EngineGeomControl.GeomMoved(lnk->m_pBaseGeom);
}

}  // namespace

// Null without a render module; callers then treat it as having no ragdoll to lend.
ZRagdollContainer* ZBoneModifyBase::Ragdolls()
{
    return g_pRenderDll ? g_pRenderDll->GetRagdollContainer() : nullptr;
}

bool ZBoneModifyBase::IsRagdollActive() const
{
    return m_pRagdoll && m_pRagdoll->IsActive();
}

bool ZBoneModifyBase::IsRagdollMoving() const
{
    return m_pRagdoll && m_pRagdoll->IsMoving();
}

int ZBoneModifyBase::NumberOfAvailableRagdolls()
{
    const ZRagdollContainer* store = Ragdolls();
    return store ? store->NumberOfAvailableRagdolls() : 0;
}

bool ZBoneModifyBase::IsDragdollAvailable()
{
    const ZRagdollContainer* store = Ragdolls();
    return store && store->IsDragdollAvailable();
}

// Gives the borrowed ragdoll back and can be called when none is held. The pointer is cleared last
// because both calls before it need it; it is cleared even if the container is gone.
void ZBoneModifyBase::ReturnRagdoll()
{
    if (!m_pRagdoll)
        return;
    // A ragdoll given back while it simulates would come out of the container still active.
    m_pRagdoll->Deactivate();
    if (ZRagdollContainer* store = Ragdolls())
        store->DeactivateRagdoll(m_pRagdoll);
    m_pRagdoll = nullptr;
    m_bDragdoll = false;
}

// Borrows an ordinary ragdoll and prepares it from the current bones without calling Activate. A
// later ActivateRagdoll finds it held and goes straight to activation. Refused when one is already
// held or the skeleton has more than kRagdollBonesMax bones.
bool ZBoneModifyBase::InitRagdoll(ZLNKOBJ* lnk)
{
    if (m_pRagdoll || !lnk || m_iBoneCount > kRagdollBonesMax)
        return false;
    ZRagdollContainer* store = Ragdolls();
    CRagdoll2* ragdoll = store ? store->GetRagdoll(false) : nullptr;
    if (!ragdoll)
        return false;
    // Stored before Init so that ReturnRagdoll can hand it back if Init fails.
    m_pRagdoll = ragdoll;
    m_bDragdoll = false;
    if (!ragdoll->Init(lnk, GetBones(lnk), m_iBoneCount)) {
        ReturnRagdoll();
        return false;
    }
    m_bPassive = false;
    return true;
}

// Switching on reuses a held ragdoll or borrows a new one; switching off restores the bones where
// needed and gives the ragdoll back. Switching off succeeds even if nothing was held, but a
// skeleton above the bone limit returns false either way.
bool ZBoneModifyBase::ActivateRagdoll(ZLNKOBJ* lnk, bool on, bool timeOut, bool drag)
{
    if (m_iBoneCount > kRagdollBonesMax)
        return false;
    if (!on) {
        // The body takes its animated bones again (the draw collects them anew).
        if (IsRagdollActive() || m_bPassive) {
            // The passive flag counts as well: after ForceRagdollDeactivation no ragdoll is held,
            // yet the body still lies in the frozen pose and has to be released from it.
            if (lnk) {
                lnk->ResetInactiveBones();
                if (lnk->m_pBaseGeom && lnk->m_pBaseGeom->m_bForceDefaultBones) {
                    if (auto* draw = dynamic_cast<ZOldDrawBase*>(IDraw::Instance()))
                        draw->CreateDefaultBones(nullptr, lnk, 0);
                }
            }
            Moved(lnk);
        }
        ReturnRagdoll();
        m_bPassive = false;
        return true;
    }
    const float damping = drag ? kDragDamping : kNormalDamping;
    // A held ragdoll keeps its kind: the drag argument changes only the damping here, while
    // m_bDragdoll stays as it was.
    if (m_pRagdoll) {
        // Activation resets the time-out, so the one asked for is set after it.
        if (!m_pRagdoll->IsActive())
            m_pRagdoll->Activate(GetBones(lnk), true);
        m_pRagdoll->EnableTimeOut(timeOut);
        m_pRagdoll->SetDamping(damping);
        return true;
    }
    ZRagdollContainer* store = Ragdolls();
    // The drag flag selects the kind asked of the container. Without a link object none is
    // borrowed, so a failed call has nothing to give back.
    CRagdoll2* ragdoll = store && lnk ? store->GetRagdoll(drag) : nullptr;
    if (!ragdoll)
        return false;
    m_pRagdoll = ragdoll;
    m_bDragdoll = drag;
    const ZBone* bones = GetBones(lnk);
    if (!ragdoll->Init(lnk, bones, m_iBoneCount)) {
        ReturnRagdoll();
        return false;
    }
    ragdoll->Activate(bones, false);
    Moved(lnk);
    ragdoll->EnableTimeOut(timeOut);
    ragdoll->SetDamping(damping);
    m_bPassive = false;
    return true;
}

// Ends the simulation but keeps the body lying as it fell, by writing the ragdoll's pose into the
// default bones.
void ZBoneModifyBase::ForceRagdollDeactivation(ZLNKOBJ* lnk)
{
    if (!m_pRagdoll)
        return;
    const ZBone* current = GetBones(lnk);
    if (lnk && current && m_iBoneCount > 0) {
        // The ragdoll writes into a copy, because the current bones are read-only here. This has
        // to come before ReturnRagdoll, which deactivates the ragdoll and drops the pointer.
        std::vector<ZBone> pose(current, current + m_iBoneCount);
        m_pRagdoll->HandleCalcMatsMsg(pose.data(), false, m_iBoneCount);
        lnk->SetDefaultBones(pose.data(), lnk->GetBoneDefinitions());
    }
    ReturnRagdoll();
    // Set even when there were no bones to freeze; it lets a later switch-off restore the animated
    // bones.
    m_bPassive = true;
    Moved(lnk);
}

void ZBoneModifyBase::HitRagdoll(const float* point, const float* dir, float force)
{
    if (m_pRagdoll)
        m_pRagdoll->Hit(point, dir, force);
}

// False without a ragdoll, otherwise the ragdoll's own answer.
bool ZBoneModifyBase::FixParticle(int i, const float* position)
{
    return m_pRagdoll && m_pRagdoll->FixParticle(i, position);
}

void ZBoneModifyBase::UnfixParticle(int i)
{
    if (m_pRagdoll)
        m_pRagdoll->UnfixParticle(i);
}

bool ZBoneModifyBase::GetParticlePos(float* out, int i) const
{
    // Zeroed first, so the caller reads a defined position even when the result is false. Valid
    // indices are 0 to 15, and the ragdoll must have a particle system.
    out[0] = out[1] = out[2] = 0.0f;
    if (!m_pRagdoll || !m_pRagdoll->GetParticleSystem() || i < 0 || i >= 16)
        return false;
    m_pRagdoll->GetParticlePos(out, i);
    return true;
}

bool ZBoneModifyBase::GetParticleVel(float* out, int i) const
{
    // Same rule as for positions: a false result leaves a zero velocity.
    out[0] = out[1] = out[2] = 0.0f;
    if (!m_pRagdoll || !m_pRagdoll->GetParticleSystem() || i < 0 || i >= 16)
        return false;
    m_pRagdoll->GetParticleVel(out, i);
    return true;
}

const SRagdollCollisionInfo* ZBoneModifyBase::GetCollisionInfo() const
{
    // Points into the borrowed ragdoll, so it must not be kept after the ragdoll is given back.
    return m_pRagdoll ? &m_pRagdoll->m_Info : nullptr;
}

void ZBoneModifyBase::ReinitializeSpecialConstraint(int index, int a, int b, float dist)
{
    // Without a ragdoll the request is dropped, not remembered for the next one.
    if (m_pRagdoll)
        m_pRagdoll->ReinitializeSpecialConstraint(index, a, b, dist);
}
