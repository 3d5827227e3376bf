// The car's drive: IdleState takes a path request (held while the player stands in a warning
// zone), FollowPathState drives to the path's end and tells the notify target, and the class
// handler slows, stops and restarts the car for the player's warning zones with one warning
// sound per zone entry.
#include "scripts/library/controllers/car.h"

#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "scripts/library/perception/perceptionnatives.h"

#include <cstring>

namespace {

uint8_t& DriveFlags(_ScriptState* ctx)
{
    return CarVars(ctx)->m_nCarFlags;
}

void DriveChangeTo(_ScriptState* ctx, _STATECONTROLLER* state)
{
    if (state)
        KvHandlerChangeState(ctx, state);
}

// A zone entry: the car stops or slows (unless it stands at the end of its path), and the warning
// sound starts unless the sound of an earlier entry is still held.
void DriveEnterZone(_ScriptState* ctx, bool stop)
{
    SCarVars* v = CarVars(ctx);
    const bool finished = (v->m_nCarFlags & kCarPathFinished) != 0;
    v->m_nCarFlags |= kCarInWarningZone;
    if (finished)
        return;
    if (stop)
        PC_NATIVE(Zcar__Tempstop)(ctx->m_rGeom, 0.0f);
    else
        PC_NATIVE(Zcar__Settargetspeedmultiplier)(ctx->m_rGeom, 0.2f, 2.0f);
    if (v->m_hWarningSoundRef == 0)
        v->m_hWarningSoundRef = PC_NATIVE(Audio__Playsound3D)(static_cast<int32_t>(v->m_rWarningSound), ctx->m_rGeom);
}

template <class L>
L& DriveCallee(ScriptFrame* header)
{
    return reinterpret_cast<KvFrame<L>*>(header->m_pCallee)->m_Locals;
}

// The waits of the drive end while a message is being delivered to the running state.
bool DriveDelivering(const _ScriptState* ctx)
{
    return (ctx->m_nFlags & _ScriptState::kHandler) != 0;
}

}  // namespace

void Alllevels_Vehicles_Car_ProcessMessage(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (!ctx || !ctx->m_pInstanceVars)
        return;
    SCarVars* v = CarVars(ctx);
    switch (id) {
    case kScriptMsg_lnkanimend: {
        uint32_t anim = 0;
        if (payload)
            std::memcpy(&anim, payload, 4);
        if (anim == v->m_hCurrentAnimation)
            v->m_nCarFlags |= kCarAnimationEnded;
        return;
    }
    case kScriptMsg_pathfinished: v->m_nCarFlags |= kCarPathFinished; return;
    case kScriptMsg_run_over_tesker:
        if (!(v->m_nCarFlags & kCarPathFinished))
            PC_NATIVE(Zcar__Hittesker)(ctx->m_rGeom);
        return;
    case kScriptMsg_tesker_stop_box_enter: DriveEnterZone(ctx, true); return;
    case kScriptMsg_tesker_slow_box_enter: DriveEnterZone(ctx, false); return;
    case kScriptMsg_tesker_stop_box_exit:
        v->m_hWarningSoundRef = 0;
        v->m_nCarFlags &= static_cast<uint8_t>(~kCarInWarningZone);
        if (!(v->m_nCarFlags & kCarPathFinished))
            PC_NATIVE(Zcar__Continue_)(ctx->m_rGeom);
        else if ((v->m_nCarFlags & kCarPathPending) && CarDriveInUse())
            DriveChangeTo(ctx, &CarDriveInUse()->m_FollowPath);
        return;
    case kScriptMsg_tesker_slow_box_exit:
        v->m_hWarningSoundRef = 0;
        v->m_nCarFlags &= static_cast<uint8_t>(~kCarInWarningZone);
        if (!(v->m_nCarFlags & kCarPathFinished))
            PC_NATIVE(Zcar__Settargetspeedmultiplier)(ctx->m_rGeom, 1.0f, 1.0f);
        return;
    default: return;
    }
}

// A path request; in a warning zone it is only kept (bit 2), to start on the stop box's exit.
void Alllevels_Vehicles_Car_IdleState_messages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id != kScriptMsg_car_follow_path || !ctx->m_pInstanceVars) {
        KvPassOn(ctx, CarDriveInUse() ? &CarDriveInUse()->m_Idle : nullptr, id, payload);
        return;
    }
    SCarFollowPathMsg m{};
    if (payload)
        std::memcpy(&m, payload, sizeof m);
    SCarVars* v = CarVars(ctx);
    v->m_rPath = m.m_rPath;
    v->m_fPathSpeedMultiplier = m.m_fSpeedMultiplier;
    v->m_nCarFlags = static_cast<uint8_t>((v->m_nCarFlags & ~kCarStartAtPathStart) |
                                          ((m.m_lStartAtStart & 1) ? kCarStartAtPathStart : 0));
    v->m_rPathNotifyTarget = m.m_rNotifyTarget;
    if (v->m_nCarFlags & kCarInWarningZone)
        v->m_nCarFlags |= kCarPathPending;
    else if (CarDriveInUse())
        DriveChangeTo(ctx, &CarDriveInUse()->m_FollowPath);
}

float Alllevels_Vehicles_Car_IdleState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

float Alllevels_Vehicles_Car_FollowPathState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, KvFrameSize<SCarPathArgs>() < kKvMinCallee ? kKvMinCallee : KvFrameSize<SCarPathArgs>());
    DriveFlags(ctx) &= static_cast<uint8_t>(~kCarPathPending);
    DriveCallee<SCarSpeedArgs>(&self->m_Header) = {CarVars(ctx)->m_fPathSpeedMultiplier};
    KVN_CALL(CarDriveInUse()->m_SetCarSpeedMultiplier);
    DriveCallee<SCarPathArgs>(&self->m_Header) = {(DriveFlags(ctx) & kCarStartAtPathStart) ? 1u : 0u, CarVars(ctx)->m_rPath, {}};
    KVN_CALL(CarDriveInUse()->m_FollowPathFunction);
    if (CarVars(ctx)->m_rPathNotifyTarget)
        ScriptSF::SendCommand(CarVars(ctx)->m_rPathNotifyTarget, kScriptMsg_car_path_finished, nullptr, ctx->m_rGeom);
    KVN_CHANGE_STATE(&CarDriveInUse()->m_Idle);
    KVN_END_RUN();
}

float Alllevels_Vehicles_Car_SetCarPath(_ScriptState* ctx)
{
    KVN_BEGIN(SCarPathArgs, 0);
    PC_NATIVE(Zcar__Setpath)(ctx->m_rGeom, self->m_Locals.m_rPath, self->m_Locals.m_lStartAtStart ? 1 : 0);
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Vehicles_Car_SetCarSpeedMultiplier(_ScriptState* ctx)
{
    KVN_BEGIN(SCarSpeedArgs, 0);
    PC_NATIVE(Zcar__Setspeedmultiplier)(ctx->m_rGeom, self->m_Locals.m_fValue);
    KVN_RETURN();
    KVN_END();
}

// The path, then its end point, driven to and waited for.
float Alllevels_Vehicles_Car_FollowPath(_ScriptState* ctx)
{
    KVN_BEGIN(SCarPathArgs, KvFrameSize<SCarPathArgs>() < kKvMinCallee ? kKvMinCallee : KvFrameSize<SCarPathArgs>());
    DriveCallee<SCarPathArgs>(&self->m_Header) = {self->m_Locals.m_lStartAtStart, self->m_Locals.m_rPath, {}};
    KVN_CALL(CarDriveInUse()->m_SetCarPath);
    PC_NATIVE(Zcar__Getpathendpoint)(self->m_Locals.m_afEnd, ctx->m_rGeom);
    DriveCallee<SCarMoveArgs>(&self->m_Header) = {{self->m_Locals.m_afEnd[0], self->m_Locals.m_afEnd[1], self->m_Locals.m_afEnd[2]}};
    KVN_CALL(CarDriveInUse()->m_MoveCarToAndWait);
    KVN_RETURN();
    KVN_END();
}

// The class's own: the move passes 1 (the module-level function of the same name passes 0).
float Alllevels_Vehicles_Car_MoveCarToAndWait(_ScriptState* ctx)
{
    KVN_BEGIN(SCarMoveArgs, 0);
    DriveFlags(ctx) &= static_cast<uint8_t>(~kCarPathFinished);
    PC_NATIVE(Zcar__Moveto)(ctx->m_rGeom, self->m_Locals.m_afPosition, 1);
    while (!(DriveFlags(ctx) & kCarPathFinished) && !DriveDelivering(ctx)) {
        KVN_SLEEP(kCarNextFrame);
    }
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Vehicles_Car_WaitUntilCarAnimEnds(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    while (!(DriveFlags(ctx) & kCarAnimationEnded) && !DriveDelivering(ctx)) {
        KVN_SLEEP(kCarNextFrame);
    }
    KVN_RETURN();
    KVN_END();
}
