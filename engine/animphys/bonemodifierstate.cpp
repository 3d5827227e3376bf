// The bone modifier's life cycle, hidden bones and the once-a-frame step of the ragdoll or the
// dynamics extension that drives the bones.
#include "engine/animphys/bonemodifier.h"

#include "engine/actors/lnkobj.h"
#include "engine/animphys/boneextend.h"
#include "engine/animphys/ragdoll.h"
#include "engine/foundation/shadowkernel.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/render/render.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/basegeomscene.h"
#include "engine/scene/geomcontrol.h"

#include <SDL3/SDL_log.h>

namespace {

uint8_t s_nNextDecalId = 0;

}  // namespace

// Slots come from an 8-bit counter that wraps to 0 after 255, so a slot is distinct only among 256
// modifiers created in a row.
ZBoneModifyBase::ZBoneModifyBase(int boneCount) : m_bSlot(s_nNextDecalId++), m_iBoneCount(boneCount) {}

ZBoneModifyBase::~ZBoneModifyBase()
{
    ReturnRagdoll();
}

// True only when nothing else holds the pose: an attached dynamics extension rules it out even at
// rest, as do an active ragdoll and the passive state.
bool ZBoneModifyBase::DoAnimations() const
{
    return !m_pDynamicsExtend && !IsRagdollActive() && !m_bPassive;
}

bool ZBoneModifyBase::HideBone(ZGEOM* geom, uint32_t boneId, bool hide)
{
    if (boneId >= kHideableBones) {
        SDL_Log("animation: bone id %u cannot be hidden (ids below %u only)", boneId, kHideableBones);
        return false;
    }
    // The draw collects the body again with the new set of hidden bones.
    if (geom && geom->m_pBaseGeom) {
        if (ZRender* render = SceneRenderTarget())
            render->RemoveBaseGeom(geom->m_pBaseGeom);
    }
    // One bit per bone id, so id 5 uses mask 0x20. The old bit is read before the write, so the
    // caller learns the previous state.
    const uint32_t bit = 1u << boneId;
    const bool was = (m_lHiddenBoneIds & bit) != 0;
    m_lHiddenBoneIds = hide ? (m_lHiddenBoneIds | bit) : (m_lHiddenBoneIds & ~bit);
    return was;
}

bool ZBoneModifyBase::Update(ZLNKOBJ* lnk, float* matrix, float* position)
{
    if (!g_pSysInterface)
        return false;
    const uint32_t frame = g_pSysInterface->m_lFrameCount;
    const int32_t now = g_pSysInterface->m_FrameTime.secs;
    if (frame == m_lLastUpdateFrame)
        return false;
    const float dt = float(now - m_tLastUpdate) / 1024.0f;
    // Both stamps are taken before the early returns below, so a body that wakes after a long rest
    // is stepped by the time since the last call, not by the whole rest.
    m_lLastUpdateFrame = frame;
    m_tLastUpdate = now;

    if (!m_pRagdoll && !m_pDynamicsExtend)
        return false;
    const ZDynamicsExtend::SBodyState* state =
        m_pDynamicsExtend ? m_pDynamicsExtend->State(m_nDynamicsBody) : nullptr;
    const bool extensionAwake = state && state->m_bAwake;
    if (IsRagdollActive() || extensionAwake)
        m_bPassive = false;
    if (m_bPassive)
        return false;
    // The outputs are reset only from here on; the earlier false returns leave the caller's matrix
    // and position as they were.
    mreset(matrix);
    position[0] = position[1] = position[2] = 0.0f;

    if (m_pDynamicsExtend) {
        m_pDynamicsExtend->Move(m_nDynamicsBody, lnk, dt);
        // The state is fetched again because the move may have put the body to rest.
        state = m_pDynamicsExtend->State(m_nDynamicsBody);
        if (state && state->m_bAwake)
            return true;
        // At rest: the last pose becomes the body's default pose.
        if (lnk) {
            if (const ZBone* bones = GetBones(lnk))
                lnk->SetDefaultBones(bones, lnk->GetBoneDefinitions());
            if (lnk->m_pBaseGeom)
                EngineGeomControl.GeomMoved(lnk->m_pBaseGeom);
        }
        // The frame in which the body settles still reports true, and later frames stop at the
        // passive test until the ragdoll or the extension wakes.
        m_bPassive = true;
        return true;
    }
    if (IsRagdollActive() && !m_pRagdoll->Move(matrix, position, dt)) {
        ForceRagdollDeactivation(lnk);
        return false;
    }
    return true;
}
