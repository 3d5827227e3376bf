// KeepNearTarget, the M01 module's own function: the watch of an escort's walk. While the target
// is within 600 it does nothing; farther away the escort stops, turns, looks, greets, stands three
// seconds, runs back towards a target still above 450 away, and takes the walk up again under the
// same watch. Each such walk nests under the one it watches; the walk at the nesting bound runs
// without the watch, so a target held far away cannot nest frames without end. No class of the
// module passes it.
#include "scripts/missions/m01/m01module.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptsection.h"
#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/civilian/civiliancalls.h"
#include "scripts/library/human/human.h"

namespace M01 {

namespace {

struct SKeepNearLocals {
    uint32_t m_lNested;  // this call counted a nested walk
};

SEscortguardVars* M1Escort(_ScriptState* ctx)
{
    return reinterpret_cast<SEscortguardVars*>(ctx->m_pInstanceVars);
}

float M1KeepNearTarget(_ScriptState* ctx)
{
    KVN_BEGIN(SKeepNearLocals, kBfCallee);
    self->m_Locals.m_lNested = 0;
    if (!ctx->m_pInstanceVars || !BasefuncInUse() || !HumanInUse()) {
        KVN_RETURN();
    }
    if (BF_NATIVE(Zgeom__Getdistancetoobject)(BfOwnGeom(ctx), M1Escort(ctx)->m_rAgent) <= 600.0f) {
        // Once a pass of the walk: the walk's wait calls its watch again at once, so a watch that
        // finds nothing to do would run over and over until the run's time is up.
        KVN_SLEEP(kBfWaitFrame);
        KVN_RETURN();
    }
    BF_NATIVE(Zactor__Stoppath)(BfOwnGeom(ctx));
    CV_TURN_TO(M1Escort(ctx)->m_rAgent, 0);
    Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, M1Escort(ctx)->m_rAgent);
    BF_ARGS(SBfAnimArgs) = {32769, M1Escort(ctx)->m_nAnimGreeting, 0};
    KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
    Alllevels_Basefunc_StartAnimationSegment(ctx, 5, BasefuncInUse()->m_Statics.m_nAnimStandRelaxed);
    KVN_SLEEP(3.0f);
    if (BF_NATIVE(Zgeom__Getdistancetoobject)(BfOwnGeom(ctx), M1Escort(ctx)->m_rAgent) > 450.0f) {
        BF_ARGS(SBfFollowArgs) = {20.0f, -200.0f, M1Escort(ctx)->m_rAgent, 0, nullptr, {}, {}, 0.0f};
        KVN_CALL(*BfSlot<BfFollowObjectRunning>(ctx));
        BF_ARGS(SBfAnimArgs) = {32769, M1Escort(ctx)->m_nAnimGreeting, 0};
        KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
    }
    {
        SEscortguardVars* v = M1Escort(ctx);
        self->m_Locals.m_lNested = 1;
        v->m_nWatchDepth = static_cast<uint8_t>(v->m_nWatchDepth + 1);
        BF_ARGS(SBfWaypointArgs) = {v->m_rCurrentSpot, 0, v->m_nWatchDepth < kM1WatchDepth ? &g_KeepNearTarget : nullptr,
                                    0, 0};
    }
    KVN_CALL(BasefuncInUse()->m_WalkToWaypoint);
    KVN_CLEANUP();
    if (self->m_Locals.m_lNested && ctx->m_pInstanceVars && M1Escort(ctx)->m_nWatchDepth > 0)
        M1Escort(ctx)->m_nWatchDepth = static_cast<uint8_t>(M1Escort(ctx)->m_nWatchDepth - 1);
    self->m_Locals.m_lNested = 0;
    KVN_RETURN();
    KVN_END();
}

}  // namespace

KVN_SCRIPT_DATA(M01) _FUNCTIONCONTROLLER g_KeepNearTarget = {&M1KeepNearTarget, KvFrameSize<SKeepNearLocals>(), 0, 0,
                                                             nullptr};

}  // namespace M01
