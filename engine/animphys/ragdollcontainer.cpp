// ZRagdollContainer: lending the four ordinary ragdolls and the drag ragdoll.
#include "engine/animphys/ragdollcontainer.h"

#include "engine/actors/lnkobj.h"
#include "engine/animphys/bonemodifier.h"

// MaxNumberOfRagdolls caps this at the size of the array, so a larger value alone lends no more
// ragdolls, while a smaller one holds some back.
const int32_t ZRagdollContainer::g_lMaxRagdolls = 4;
const int32_t ZRagdollContainer::g_lTimeOut = 1000;
const float ZRagdollContainer::g_fFlymo = 1.0f;
const float ZRagdollContainer::g_fForceMult = 0.3f;
const float ZRagdollContainer::g_fNailGun = 0.0f;

ZRagdollContainer::ZRagdollContainer()
    : m_aRagdolls{CRagdoll2(false), CRagdoll2(false), CRagdoll2(false), CRagdoll2(false)}, m_DragRagdoll(true)
{
}

void ZRagdollContainer::ReleaseDrag()
{
    // The owner freezes the body in its last pose and gives the ragdoll back; a body whose
    // modifier no longer holds it only loses the simulation.
    ZLNKOBJ* owner = m_DragRagdoll.GetLinkObject();
    ZBoneModifyBase* modifier = owner ? owner->m_pBoneModify : nullptr;
    if (modifier && modifier->m_pRagdoll == &m_DragRagdoll)
        modifier->ForceRagdollDeactivation(owner);
    m_DragRagdoll.Deactivate();
}

// The drag ragdoll has no in-use mark; its own state decides. Moving refuses the request, and
// active but at rest takes it from its present owner first. An ordinary one stays marked until
// DeactivateRagdoll.
CRagdoll2* ZRagdollContainer::GetRagdoll(bool drag)
{
    if (drag) {
        if (m_DragRagdoll.IsMoving())
            return nullptr;
        if (m_DragRagdoll.IsActive())
            ReleaseDrag();
        return &m_DragRagdoll;
    }
    for (int i = 0; i < MaxNumberOfRagdolls(); ++i) {
        if (!m_abInUse[i]) {
            m_abInUse[i] = 1;
            return &m_aRagdolls[i];
        }
    }
    return nullptr;
}

// For an ordinary ragdoll only the mark is cleared; its simulation is not stopped here.
void ZRagdollContainer::DeactivateRagdoll(CRagdoll2* ragdoll)
{
    if (ragdoll == &m_DragRagdoll) {
        m_DragRagdoll.Deactivate();
        return;
    }
    for (int i = 0; i < kRagdolls; ++i)
        if (ragdoll == &m_aRagdolls[i])
            m_abInUse[i] = 0;
}

// Counts ordinary ragdolls only: with one of four lent the result is 3.
int ZRagdollContainer::NumberOfAvailableRagdolls() const
{
    int free = 0;
    for (int i = 0; i < MaxNumberOfRagdolls(); ++i)
        free += m_abInUse[i] ? 0 : 1;
    return free;
}

bool ZRagdollContainer::IsDragdollAvailable() const
{
    return !m_DragRagdoll.IsMoving();
}

bool ZRagdollContainer::DeactivateDragdoll()
{
    // Read before the release, so the result tells whether the ragdoll was at rest on entry; an
    // inactive one that is not moving also gives true.
    const bool still = !m_DragRagdoll.IsMoving();
    if (still && m_DragRagdoll.IsActive())
        ReleaseDrag();
    return still;
}
