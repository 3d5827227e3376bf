// The level's one event camera: the module's statics say which runs, for whom and how long; a
// higher priority cancels a lower one's owner, and the camera runs in a thread of its own.
#include "scripts/library/basefunc/basefunc.h"

#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/basefuncnatives.h"

namespace {

// Asks a lower-priority camera's owner to end it; true when a camera still runs afterwards.
bool CameraTakenAfterCancel(_ScriptState* ctx, int32_t priority)
{
    SBasefuncStatics& s = BasefuncInUse()->m_Statics;
    if (s.m_iEventCameraType != 0 && s.m_iEventCameraPriority < priority)
        ScriptSF::SendCommand(s.m_rEventCameraOwner, kScriptMsg_canceleventcamera, nullptr, BfOwnGeom(ctx));
    return s.m_iEventCameraType != 0;
}

void CameraSet(const SBfEventCameraArgs& a, int32_t type, uint32_t lookAt, int32_t position, uint32_t bone)
{
    SBasefuncStatics& s = BasefuncInUse()->m_Statics;
    s.m_iEventCameraPosition = position;
    s.m_rEventCameraSubject = a.m_rSubject;
    s.m_rEventCameraLookAt = lookAt;
    s.m_iEventCameraType = type;
    s.m_iEventCameraPriority = a.m_iPriority;
    s.m_fEventCameraDuration = a.m_fDuration;
    s.m_hEventCameraBoneAnimation = bone;
}

void CameraFree()
{
    SBasefuncStatics& s = BasefuncInUse()->m_Statics;
    s.m_iEventCameraType = 0;
    s.m_iEventCameraPriority = 0;
}

// The three starts differ only in what they write into the statics (the frame's kind: 0 the
// type given, 7 with a position code, 5 with a bone animation).
float EventCameraStart(_ScriptState* ctx)
{
    KVN_BEGIN(SBfEventCameraArgs, 0);
    if (!BasefuncInUse()) {
        KVN_RETURN();
    }
    if (BasefuncInUse()->m_Statics.m_iEventCameraType != 0) {
        if (BasefuncInUse()->m_Statics.m_iEventCameraPriority < self->m_Locals.m_iPriority) {
            CameraTakenAfterCancel(ctx, self->m_Locals.m_iPriority);
            KVN_CHECK_TIMEOUT();
        }
        if (BasefuncInUse()->m_Statics.m_iEventCameraType != 0) {
            KVN_RETURN();
        }
    }
    {
        const SBfEventCameraArgs& a = self->m_Locals;
        if (a.m_iKind == 5)
            CameraSet(a, 5, 0, 0, a.m_hBoneAnimation);
        else if (a.m_iKind == 7)
            CameraSet(a, 7, a.m_rLookAt, a.m_iCode, 0);
        else
            CameraSet(a, a.m_iCode, a.m_rLookAt, 0, 0);
    }
    for (;;) {
        KVN_FORK(&BasefuncInUse()->m_EventCamera.m_State);
        if (KvForkedState())
            break;
        KVN_SLEEP(kBfWaitFrame);
    }
    KVN_RETURN();
    KVN_END();
}

float EventCameraStartAs(_ScriptState* ctx, int32_t kind)
{
    auto* self = reinterpret_cast<KvFrame<SBfEventCameraArgs>*>(__kv_rt_frame(ctx));
    if ((self->m_Header.m_nLabel & 0x7FFF) == 0)
        self->m_Locals.m_iKind = kind;
    return EventCameraStart(ctx);
}

}  // namespace

float Alllevels_Basefunc_StartEventCamera(_ScriptState* ctx)
{
    return EventCameraStartAs(ctx, 0);
}

float Alllevels_Basefunc_StartEventCameraWithPosition(_ScriptState* ctx)
{
    return EventCameraStartAs(ctx, 7);
}

float Alllevels_Basefunc_StartEventCameraWithAnimation(_ScriptState* ctx)
{
    return EventCameraStartAs(ctx, 5);
}

// The camera's thread: started by its type, ended after its duration (a duration of 0 at the
// thread's next run); one the engine does not start frees the statics at once.
float Alllevels_Basefunc_EventCameraState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    if (!BasefuncInUse() || !ctx->m_pStateVars) {
        KVN_CHANGE_STATE(ScriptRuntimeRecordsInUse()->m_pTerminate);
    }
    {
        SBasefuncStatics& s = BasefuncInUse()->m_Statics;
        s.m_rEventCameraOwner = BfOwnGeom(ctx);
        int handle = 0;
        if (s.m_iEventCameraType == 5)
            handle = BF_NATIVE(Silevelcontrol__Starteventcamerawithcameraboneanim)(
                s.m_rEventCameraSubject, static_cast<int>(s.m_hEventCameraBoneAnimation), s.m_iEventCameraPosition);
        else if (s.m_iEventCameraType == 7)
            handle = BF_NATIVE(Silevelcontrol__Starteventcameralookatgeom)(s.m_rEventCameraSubject, s.m_rEventCameraLookAt,
                                                                           s.m_iEventCameraPosition);
        else
            handle = BF_NATIVE(Silevelcontrol__Starteventcamera)(s.m_rEventCameraSubject, s.m_iEventCameraType,
                                                                 s.m_rEventCameraLookAt, s.m_iEventCameraPosition);
        reinterpret_cast<SBasefuncStateVars*>(ctx->m_pStateVars)->m_hEventCamera = static_cast<uint32_t>(handle);
    }
    if (reinterpret_cast<SBasefuncStateVars*>(ctx->m_pStateVars)->m_hEventCamera != 0) {
        KVN_SLEEP(BasefuncInUse()->m_Statics.m_fEventCameraDuration);
        BF_NATIVE(Silevelcontrol__Endeventcamera)(
            static_cast<int>(reinterpret_cast<SBasefuncStateVars*>(ctx->m_pStateVars)->m_hEventCamera));
    }
    CameraFree();
    KVN_CHANGE_STATE(ScriptRuntimeRecordsInUse()->m_pTerminate);
    KVN_END_RUN();
}

void Alllevels_Basefunc_EventCameraState_messages(_ScriptState* ctx, unsigned short id, void*)
{
    if (id != kScriptMsg_canceleventcamera || !BasefuncInUse() || !ctx->m_pStateVars)
        return;
    BF_NATIVE(Silevelcontrol__Endeventcamera)(
        static_cast<int>(reinterpret_cast<SBasefuncStateVars*>(ctx->m_pStateVars)->m_hEventCamera));
    CameraFree();
    KvHandlerChangeState(ctx, ScriptRuntimeRecordsInUse()->m_pTerminate);
}
