// The bone modifier in saved games: its flags, hidden bones, scale, attached geoms, an active
// ragdoll and the aim blend speed. Loading takes at most twelve attached geoms and a ragdoll
// only when the container has one of the saved kind free (else the saved one is read past).
#include "engine/animphys/bonemodifier.h"

#include "engine/animphys/ragdoll.h"
#include "engine/animphys/ragdollcontainer.h"
#include "engine/foundation/serializer.h"
#include "engine/foundation/sysinterface.h"

#include <SDL3/SDL_log.h>

namespace {

bool Failed(ISerializerStream& stream)
{
    return !stream.IsSaving() && static_cast<IInputSerializerStream&>(stream).IsFailed();
}

}  // namespace

bool ZBoneModifyBase::LoadSave(ISerializerStream& stream, bool saving)
{
    unsigned short bones = static_cast<unsigned short>(m_iBoneCount > 0xffff ? 0xffff : m_iBoneCount);
    unsigned int attached = static_cast<unsigned int>(m_iAttachments);
    stream.Exchange("m_lNumActiveBones", bones);
    stream.Exchange("lNrAttachedGeoms", attached);
    stream.Exchange("m_bPassive", m_bPassive);
    stream.Exchange("m_bIsPlayer", m_bIsPlayer);
    stream.Exchange("m_lHiddenBoneIds", m_lHiddenBoneIds);
    stream.Exchange("m_fGlobalScale", m_fGlobalScale);
    if (Failed(stream))
        return false;
    if (!saving) {
        // A body whose skeleton changed since the save (its link object reports it) keeps its
        // own bone count.
        if (attached > unsigned(kAttachmentsMax)) {
            SDL_Log("animation: saved bone modifier lists %u attached geoms (at most %d)", attached, kAttachmentsMax);
            return false;
        }
        m_iAttachments = 0;
        // The save holds no step time: the last step counts from the clock the load has just
        // put back, so the first step after the load is one frame long, not the clock's age.
        if (g_pSysInterface)
            m_tLastUpdate = g_pSysInterface->m_FrameTime.secs;
    }
    for (unsigned int i = 0; i < attached; ++i) {
        SAttachment loaded = {};
        SAttachment& a = saving ? m_aAttachments[i] : loaded;
        stream.Exchange("m_rBaseGeom", a.m_rGeom);
        stream.Exchange("m_lBoneId", a.m_lBone);
        stream.ExchangeArray("m_vOffset", a.m_Pos, 3);
        stream.ExchangeArray("m_mOffset", a.m_Mat, 9);
        if (Failed(stream))
            return false;
        if (!saving)
            AddAttachment(a.m_rGeom, a.m_lBone, a.m_Mat, a.m_Pos);
    }

    bool useRagdoll = saving && IsRagdollActive();
    stream.Exchange("bUseRagdoll", useRagdoll);
    if (Failed(stream))
        return false;
    // A body saved without a ragdoll has none once loaded, whatever it borrowed since the save.
    if (!saving && !useRagdoll)
        ReturnRagdoll();
    if (useRagdoll) {
        bool drag = m_bDragdoll;
        stream.Exchange("bIsDragdoll", drag);
        if (Failed(stream))
            return false;
        if (saving) {
            m_pRagdoll->LoadSave(stream, true);
        } else {
            ReturnRagdoll();
            ZRagdollContainer* store = Ragdolls();
            CRagdoll2* ragdoll = store ? store->GetRagdoll(drag) : nullptr;
            if (ragdoll) {
                m_pRagdoll = ragdoll;
                m_bDragdoll = drag;
                ragdoll->LoadSave(stream, false);
                if (!ragdoll->IsActive()) {
                    SDL_Log("animation: saved ragdoll has no character to lie on");
                    ReturnRagdoll();
                }
            } else {
                // None of the kind is free: the body stays as it is and the saved ragdoll is
                // read past, so that the rest of the body still loads.
                SDL_Log("animation: no free %s for a saved body", drag ? "drag ragdoll" : "ragdoll");
                CRagdoll2 scratch(drag);
                scratch.LoadSave(stream, false);
                scratch.Deactivate();
            }
            if (Failed(stream)) {
                ReturnRagdoll();
                return false;
            }
        }
    }
    stream.Exchange("m_fAimBlendSpeed", m_fAimBlendSpeed);
    return !Failed(stream);
}
