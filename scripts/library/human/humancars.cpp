// A person's ride in a scripted car. The car's script keeps the seats; the person reaches into
// it by alien calls for the seat, the pose to walk to, the door animations, the attaching and
// the exit pose. The seat index is checked against the car's four seats before it indexes the
// person's animations or the car's seat bytes. A car whose script is gone while the person walks
// to it or gets out ends the person's thread.
#include "scripts/library/human/humancars.h"
#include "scripts/library/human/humanoutofcontrol.h"

#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/controllers/car.h"

#include <SDL3/SDL_log.h>

namespace {

SHumanCarRecords* s_pHumanCar = nullptr;

_FUNCTIONCONTROLLER CarRideDesc(ScriptFunction code, uint16_t frame)
{
    return {code, frame, 0, 0, nullptr};
}

uint32_t CarRideScript(uint32_t car)
{
    return ScriptSF::FindScriptStateByRef(car, "alllevels.vehicles.car");
}

// The car's instance, when its script still runs.
SCarVars* CarRideVars(uint32_t script)
{
    _ScriptState* car = script ? ScriptSF::GetAlienScriptState(script) : nullptr;
    return car && car->m_pInstanceVars ? CarVars(car) : nullptr;
}

int CarRideSeat(_ScriptState* ctx)
{
    return HmCarSeatIndex(HmVars(ctx)->m_cCarSeat);
}

// The seat's get-in or get-out animation: its own (given back for the caller to play), or the
// even seat's mirrored, started here (0 given back). A seat outside the four plays none.
int16_t CarRideSeatAnimation(_ScriptState* ctx, const int16_t* anims)
{
    const int seat = CarRideSeat(ctx);
    if (seat < 0)
        return 0;
    if (anims[seat] != 0)
        return anims[seat];
    Alllevels_Basefunc_PlayIdleAnimationRange(ctx, 32769u, anims[seat & ~1], 0.0f, -1.0f, 1.0f);
    return 0;
}


bool CarRideAnimEnd(unsigned short id)
{
    return id == kScriptMsg_lnkanimend || id == kScriptMsg_scriptlnkubanimend;
}

}  // namespace

int HmCarSeatIndex(int32_t seat)
{
    return seat >= 0 && seat < kCarSeats ? static_cast<int>(seat) : -1;
}

bool HmCarReserveRefused(const _ScriptState* ctx)
{
    if (!(ctx->m_nFlags & _ScriptState::kHandler) && !ctx->m_pAlien)
        return false;
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Scripts: a car seat cannot be reserved from a message handler");
    return true;
}

SHumanCarRecords* HumanCarInUse()
{
    return s_pHumanCar;
}

void HumanCarUse(SHumanCarRecords* r)
{
    s_pHumanCar = r;
    if (!r)
        return;
    r->m_ReserveSeatAndEnterCar = CarRideDesc(&Alllevels_Human_ReserveSeatAndEnterCar, KvFrameSize<SHmReserveSeatArgs>());
    r->m_ExitCar = CarRideDesc(&Alllevels_Human_ExitCar, KvFrameSize<SHmExitCarArgs>());
    r->m_ReturnToPreviousState = CarRideDesc(&Alllevels_Human_ReturnToPreviousState, KvFrameSize<KvNoLocals>());
}

// A full car (-1) or a refused call does nothing more. Without a car class in the module the thread ends.
float Alllevels_Human_ReserveSeatAndEnterCar(_ScriptState* ctx)
{
    KVN_BEGIN(SHmReserveSeatArgs, kBfCallee);
    self->m_Locals.m_iSeat = -1;
    if (!CarInUse()) {
        KVN_CHANGE_STATE(ScriptRuntimeRecordsInUse()->m_pTerminate);
    }
    if (HmCarReserveRefused(ctx)) {
        KVN_RETURN();
    }
    BF_ARGS(SCarReserveArgs) = {-1};
    KVN_ALIEN_CALL(CarRideScript(self->m_Locals.m_rCar), &CarInUse()->m_ReserveCarSeat);
    self->m_Locals.m_iSeat = BF_ARGS(SCarReserveArgs).m_iResult;
    if (self->m_Locals.m_iSeat == -1) {
        KVN_RETURN();
    }
    BF_ARGS(SHmWalkToCarArgs) = {self->m_Locals.m_lRun, self->m_Locals.m_rCar, self->m_Locals.m_iSeat,
                                 self->m_Locals.m_pAfterState};
    if (BfSlot<HmStartWalkingToCar>(ctx)) {
        KVN_CALL(*BfSlot<HmStartWalkingToCar>(ctx));
    }
    KVN_RETURN();
    KVN_END();
}

// Slot 82. A seat outside the car's four is refused with nothing written.
float Alllevels_Human_StartWalkingToCar(_ScriptState* ctx)
{
    KVN_BEGIN(SHmWalkToCarArgs, kBfCallee);
    if (HmCarSeatIndex(self->m_Locals.m_iSeat) < 0) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Scripts: seat %d of a car refused",
                     static_cast<int>(self->m_Locals.m_iSeat));
        KVN_RETURN();
    }
    HmVars(ctx)->m_pAfterCarState = self->m_Locals.m_pAfterState;
    HmVars(ctx)->m_rCarScript = CarRideScript(self->m_Locals.m_rCar);
    HmVars(ctx)->m_cCarSeat = static_cast<int8_t>(self->m_Locals.m_iSeat);
    HmFlags(ctx) = self->m_Locals.m_lRun ? (HmFlags(ctx) | kHmRunToCar) : (HmFlags(ctx) & ~kHmRunToCar);
    PcVars(ctx)->m_pIdleState = HmState(kHm_WalkToCarState);
    if (BfSlot<PcEnterIdle>(ctx)) {
        KVN_CALL(*BfSlot<PcEnterIdle>(ctx));
    }
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Human_ExitCar(_ScriptState* ctx)
{
    KVN_BEGIN(SHmExitCarArgs, kBfCallee);
    HmVars(ctx)->m_pAfterCarState = self->m_Locals.m_pAfterState;
    PcVars(ctx)->m_pIdleState = HmState(kHm_ExitCarState);
    if (BfSlot<PcEnterIdle>(ctx)) {
        KVN_CALL(*BfSlot<PcEnterIdle>(ctx));
    }
    KVN_RETURN();
    KVN_END();
}

// The seat taken in the car, a second's pause, and the walk or run to the seat's pose.
float Alllevels_Human_WalkToCarState_run(_ScriptState* ctx)
{
    KVN_BEGIN(SHmCarRunLocals, kBfCallee);
    if (!CarInUse() || !CarRideVars(HmVars(ctx)->m_rCarScript)) {
        KVN_CHANGE_STATE(ScriptRuntimeRecordsInUse()->m_pTerminate);
    }
    if (CarRideSeat(ctx) >= 0)
        CarRideVars(HmVars(ctx)->m_rCarScript)->m_anSeatTaken[CarRideSeat(ctx)] = 1;
    BF_ARGS(SCarSeatArgs) = {HmVars(ctx)->m_cCarSeat, 0, 0};
    KVN_ALIEN_CALL(HmVars(ctx)->m_rCarScript, &CarInUse()->m_GetCarSeatPose);
    self->m_Locals.m_rPose = BF_ARGS(SCarSeatArgs).m_rResult;
    KVN_SLEEP(1.0f);
    BF_NATIVE(Zactor__Ignorereservations)(BfOwnGeom(ctx));
    BF_ARGS(SBfWaypointArgs) = {};
    BF_ARGS(SBfWaypointArgs).m_rWaypoint = self->m_Locals.m_rPose;
    BF_ARGS(SBfWaypointArgs).m_lOption = 1;
    if (HmFlags(ctx) & kHmRunToCar) {
        KVN_CALL(BasefuncInUse()->m_RunToWaypoint);
    } else {
        KVN_CALL(BasefuncInUse()->m_WalkToWaypoint);
    }
    BF_NATIVE(Zactor__Usereservations)(BfOwnGeom(ctx));
    KVN_CHANGE_STATE(HmState(kHm_EnterCarState));
    KVN_END_RUN();
}

// Off the map and held in place; the door, the get-in, the seat and the seated idle (mirrored on
// the odd seats); then the after-state, or the ride.
float Alllevels_Human_EnterCarState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (!CarInUse()) {
        KVN_CHANGE_STATE(ScriptRuntimeRecordsInUse()->m_pTerminate);
    }
    BF_NATIVE(Silevelcontrol__Showonmap)(BfOwnGeom(ctx), 0);
    BF_NATIVE(Zactor__Clearreservation)(BfOwnGeom(ctx));
    BF_NATIVE(Ztk3Actor__Setinterruptable)(BfOwnGeom(ctx), 0);
    BF_NATIVE(Zactor__Lockmovement)(BfOwnGeom(ctx));
    KvHold(ctx, true);
    BF_ARGS(SCarSeatArgs) = {HmVars(ctx)->m_cCarSeat, 0, 0};
    KVN_ALIEN_CALL(HmVars(ctx)->m_rCarScript, &CarInUse()->m_PlaySeatEnterAnimation);
    BF_ARGS(SBfAnimArgs) = {1, CarRideSeatAnimation(ctx, HmVars(ctx)->m_anCarSeatEnterAnimations), 0};
    if (BF_ARGS(SBfAnimArgs).m_nAnim != 0) {
        KVN_CALL(*BfSlot<BfPlayIdleAnimationSegment>(ctx));
    }
    KvHold(ctx, false);
    BF_ARGS(SBfWaitArgs) = {nullptr, 0};
    KVN_CALL(BasefuncInUse()->m_WaitForIdleAnimation);
    KvHold(ctx, true);
    BF_ARGS(SCarSeatArgs) = {HmVars(ctx)->m_cCarSeat, BfOwnGeom(ctx), 0};
    KVN_ALIEN_CALL(HmVars(ctx)->m_rCarScript, &CarInUse()->m_AttachToCarSeat);
    Alllevels_Basefunc_PlayIdleAnimationRange(ctx, (HmVars(ctx)->m_cCarSeat & 1) ? 32769u : 1u,
                                              HmVars(ctx)->m_nCarSeatedAnimation, 0.0f, -1.0f, 1.0f);
    KvHold(ctx, false);
    if (HmVars(ctx)->m_pAfterCarState) {
        PcVars(ctx)->m_pIdleState = HmVars(ctx)->m_pAfterCarState;
        if (BfSlot<PcEnterIdle>(ctx)) {
            KVN_CALL(*BfSlot<PcEnterIdle>(ctx));
        }
        for (;;) {
            KVN_SLEEP(-1.0f);
        }
    }
    KVN_CHANGE_STATE(HmState(kHm_SeatedInCarState));
    KVN_END_RUN();
}

// Off the seat at its exit pose, the door and the get-out; back in control and on the map, the
// seat freed and the after-state taken up. Without a car only the idle.
float Alllevels_Human_ExitCarState_run(_ScriptState* ctx)
{
    KVN_BEGIN(SHmCarRunLocals, kBfCallee);
    if (HmVars(ctx)->m_rCarScript == 0) {
        if (BfSlot<PcEnterIdle>(ctx)) {
            KVN_CALL(*BfSlot<PcEnterIdle>(ctx));
        }
        for (;;) {
            KVN_SLEEP(-1.0f);
        }
    }
    if (!CarInUse()) {
        KVN_CHANGE_STATE(ScriptRuntimeRecordsInUse()->m_pTerminate);
    }
    BF_ARGS(SCarSeatArgs) = {HmVars(ctx)->m_cCarSeat, 0, 0};
    KVN_ALIEN_CALL(HmVars(ctx)->m_rCarScript, &CarInUse()->m_GetCarSeatExit);
    self->m_Locals.m_rPose = BF_ARGS(SCarSeatArgs).m_rResult;
    KvHold(ctx, true);
    BF_NATIVE(Zactor__Setshootintoground)(BfOwnGeom(ctx), 0);
    BF_ARGS(SCarSeatArgs) = {HmVars(ctx)->m_cCarSeat, BfOwnGeom(ctx), 0};
    KVN_ALIEN_CALL(HmVars(ctx)->m_rCarScript, &CarInUse()->m_DetachFromCarSeat);
    BF_NATIVE(Zactor__Copytoref)(BfOwnGeom(ctx), self->m_Locals.m_rPose);
    BF_ARGS(SCarSeatArgs) = {HmVars(ctx)->m_cCarSeat, 0, 0};
    KVN_ALIEN_CALL(HmVars(ctx)->m_rCarScript, &CarInUse()->m_PlaySeatExitAnimation);
    BF_ARGS(SBfAnimArgs) = {1, CarRideSeatAnimation(ctx, HmVars(ctx)->m_anCarSeatExitAnimations), 0};
    if (BF_ARGS(SBfAnimArgs).m_nAnim != 0) {
        KVN_CALL(*BfSlot<BfPlayIdleAnimationSegment>(ctx));
    }
    KvHold(ctx, false);
    BF_ARGS(SBfWaitArgs) = {nullptr, 0};
    KVN_CALL(BasefuncInUse()->m_WaitForIdleAnimation);
    BF_NATIVE(Ztk3Actor__Setinterruptable)(BfOwnGeom(ctx), 1);
    BF_NATIVE(Zactor__Unlockmovement)(BfOwnGeom(ctx));
    BF_NATIVE(Zactor__Setshootintoground)(BfOwnGeom(ctx), 1);
    BF_NATIVE(Silevelcontrol__Showonmap)(BfOwnGeom(ctx), 1);
    if (!CarRideVars(HmVars(ctx)->m_rCarScript)) {
        KVN_CHANGE_STATE(ScriptRuntimeRecordsInUse()->m_pTerminate);
    }
    if (CarRideSeat(ctx) >= 0)
        CarRideVars(HmVars(ctx)->m_rCarScript)->m_anSeatTaken[CarRideSeat(ctx)] = 0;
    HmVars(ctx)->m_cCarSeat = -1;
    PcVars(ctx)->m_pIdleState = HmVars(ctx)->m_pAfterCarState;
    HmVars(ctx)->m_rCarScript = 0;
    if (BfSlot<PcEnterIdle>(ctx)) {
        KVN_CALL(*BfSlot<PcEnterIdle>(ctx));
    }
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

// Getting in or out: death still ends it, the animation ends reach the class; the rest is dropped.
void Alllevels_Human_EnterCarState_messages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id == kScriptMsg_actordead) {
        HmToDeadState(ctx);
        return;
    }
    if (CarRideAnimEnd(id))
        KvPassOn(ctx, HmState(kHm_EnterCarState), id, payload);
}

// Seated: only the animation ends reach the class (death too is dropped).
void Alllevels_Human_SeatedInCarState_messages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (CarRideAnimEnd(id))
        KvPassOn(ctx, HmState(kHm_SeatedInCarState), id, payload);
}

void Alllevels_Human_ExitCarState_messages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id == kScriptMsg_actordead) {
        HmToDeadState(ctx);
        return;
    }
    if (CarRideAnimEnd(id))
        KvPassOn(ctx, HmState(kHm_ExitCarState), id, payload);
}
