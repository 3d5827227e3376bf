// The module-level car functions every module carries: a level script runs them in the car's
// script (by alien call), so they act on that car's instance; every wait ends while a message is
// being delivered to the running state. ReportCharacterKilled needs no car.
#include "scripts/library/controllers/car.h"

#include "scripts/library/perception/perceptionnatives.h"

namespace {

uint8_t& ModuleCarFlags(_ScriptState* ctx)
{
    return CarVars(ctx)->m_nCarFlags;
}

bool ModuleCarDelivering(const _ScriptState* ctx)
{
    return (ctx->m_nFlags & _ScriptState::kHandler) != 0;
}

}  // namespace

float Car_ReportCharacterKilled(_ScriptState* ctx)
{
    KVN_BEGIN(SCarKilledArgs, 0);
    PC_NATIVE(Silevelcontrol__Characterkilled)(self->m_Locals.m_rCharacter);
    KVN_RETURN();
    KVN_END();
}

float Car_MoveCarToWithoutWaiting(_ScriptState* ctx)
{
    KVN_BEGIN(SCarMoveArgs, 0);
    if (ctx->m_pInstanceVars) {
        ModuleCarFlags(ctx) &= static_cast<uint8_t>(~kCarPathFinished);
        PC_NATIVE(Zcar__Moveto)(ctx->m_rGeom, self->m_Locals.m_afPosition, 1);
    }
    KVN_RETURN();
    KVN_END();
}

// The module's own: the move passes 0 (the class's function of the same name passes 1).
float Car_MoveCarToAndWait(_ScriptState* ctx)
{
    KVN_BEGIN(SCarMoveArgs, 0);
    if (!ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    ModuleCarFlags(ctx) &= static_cast<uint8_t>(~kCarPathFinished);
    PC_NATIVE(Zcar__Moveto)(ctx->m_rGeom, self->m_Locals.m_afPosition, 0);
    while (!(ModuleCarFlags(ctx) & kCarPathFinished) && !ModuleCarDelivering(ctx)) {
        KVN_SLEEP(kCarNextFrame);
    }
    KVN_RETURN();
    KVN_END();
}

float Car_StopCar(_ScriptState* ctx)
{
    KVN_BEGIN(SCarSpeedArgs, 0);
    PC_NATIVE(Zcar__Stop)(ctx->m_rGeom, self->m_Locals.m_fValue);
    KVN_RETURN();
    KVN_END();
}

float Car_WaitUntilCarStartsMoving(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    while (ctx->m_pInstanceVars && (ModuleCarFlags(ctx) & kCarPathFinished) && !ModuleCarDelivering(ctx)) {
        KVN_SLEEP(kCarNextFrame);
    }
    KVN_RETURN();
    KVN_END();
}

float Car_WaitUntilCarArrives(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    while (ctx->m_pInstanceVars && !(ModuleCarFlags(ctx) & kCarPathFinished) && !ModuleCarDelivering(ctx)) {
        KVN_SLEEP(kCarNextFrame);
    }
    KVN_RETURN();
    KVN_END();
}
