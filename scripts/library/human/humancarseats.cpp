// A person's side of the car seats: a seat reserved in the car's script and entered at once,
// the person attached to it and seated with its idle (mirrored on the right-hand seats).
#include "scripts/library/human/human.h"
#include "scripts/library/human/humancars.h"

#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/controllers/car.h"

#include <SDL3/SDL_log.h>

namespace {

uint32_t CarScript(uint32_t car)
{
    return ScriptSF::FindScriptStateByRef(car, "alllevels.vehicles.car");
}

_ScriptState* CarState(uint32_t script)
{
    _ScriptState* car = script ? ScriptSF::GetAlienScriptState(script) : nullptr;
    return car && car->m_pInstanceVars ? car : nullptr;
}

}  // namespace

// Slot 81. A car without a script ends the calling thread (the call in its script fails).
float Alllevels_Human_ReserveCarSeatAndEnter(_ScriptState* ctx)
{
    KVN_BEGIN(SHmCarArgs, kBfCallee);
    self->m_Locals.m_iResult = -1;
    if (!CarInUse()) {
        KVN_CHANGE_STATE(ScriptRuntimeRecordsInUse()->m_pTerminate);
    }
    if (HmCarReserveRefused(ctx)) {
        KVN_RETURN();
    }
    BF_ARGS(SCarReserveArgs) = {-1};
    KVN_ALIEN_CALL(CarScript(self->m_Locals.m_rCar), &CarInUse()->m_ReserveCarSeat);
    self->m_Locals.m_iResult = BF_ARGS(SCarReserveArgs).m_iResult;
    if (self->m_Locals.m_iResult < 0) {
        KVN_RETURN();
    }
    BF_ARGS(SHmEnterCarArgs) = {self->m_Locals.m_iResult, self->m_Locals.m_rCar};
    if (BfSlot<HmEnterCarSeat>(ctx)) {
        KVN_CALL(*BfSlot<HmEnterCarSeat>(ctx));
    }
    KVN_RETURN();
    KVN_END();
}

// Slot 83, open to the level scripts: a seat outside 0-3 is refused before anything is written
// (the car's record has four seat bytes). A car without a script ends the calling thread.
float Alllevels_Human_EnterCarSeat(_ScriptState* ctx)
{
    KVN_BEGIN(SHmEnterCarArgs, kBfCallee);
    if (self->m_Locals.m_iSeat < 0 || self->m_Locals.m_iSeat >= kCarSeats) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Scripts: seat %d of a car refused",
                     static_cast<int>(self->m_Locals.m_iSeat));
        KVN_RETURN();
    }
    if (!CarInUse()) {
        KVN_CHANGE_STATE(ScriptRuntimeRecordsInUse()->m_pTerminate);
    }
    KvHold(ctx, true);
    BF_NATIVE(Silevelcontrol__Showonmap)(BfOwnGeom(ctx), 0);
    HmVars(ctx)->m_rCarScript = CarScript(self->m_Locals.m_rCar);
    HmVars(ctx)->m_cCarSeat = static_cast<int8_t>(self->m_Locals.m_iSeat);
    if (!CarState(HmVars(ctx)->m_rCarScript)) {
        KvHold(ctx, false);
        KVN_CHANGE_STATE(ScriptRuntimeRecordsInUse()->m_pTerminate);
    }
    CarVars(CarState(HmVars(ctx)->m_rCarScript))->m_anSeatTaken[self->m_Locals.m_iSeat] = 1;
    BF_NATIVE(Zactor__Clearreservation)(BfOwnGeom(ctx));
    BF_NATIVE(Ztk3Actor__Setinterruptable)(BfOwnGeom(ctx), 0);
    BF_NATIVE(Zactor__Lockmovement)(BfOwnGeom(ctx));
    BF_ARGS(SCarSeatArgs) = {self->m_Locals.m_iSeat, BfOwnGeom(ctx), 0};
    KVN_ALIEN_CALL(HmVars(ctx)->m_rCarScript, &CarInUse()->m_AttachToCarSeat);
    Alllevels_Basefunc_PlayIdleAnimationRange(ctx, (self->m_Locals.m_iSeat & 1) ? 0x8001u : 1u,
                                              HmVars(ctx)->m_nCarSeatedAnimation, 0.0f, -1.0f, 1.0f);
    KvHold(ctx, false);
    KVN_RETURN();
    KVN_END();
}
