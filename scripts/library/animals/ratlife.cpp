// The rat's life: patrolling between random waypoints with idle clips, freezing at strange
// sounds, running to a waypoint on the far side of a frightening one until well away, its
// reactions and its death. A pass of a loop in which no game time went by waits a frame.
#include "scripts/library/animals/rat.h"

#include "engine/script/scriptmsgrecords.h"
#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/basefuncnatives.h"

namespace {

float RatRnd()
{
    return BF_NATIVE(Engine__Random)();
}

// The base's PlayAnimationSegmentAndWait (slot 39) with flags 1.
void RatAnimArgs(ScriptFrame* frame, int16_t anim)
{
    reinterpret_cast<KvFrame<SBfAnimArgs>*>(frame->m_pCallee)->m_Locals = {1, anim, 0};
}

// The seconds a loop waits when nothing found a waypoint on the far side.
constexpr float kRatNoWayWait = 0.5f;

}  // namespace

float Alllevels_Rat_EnterIdle(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    if (!PcVars(ctx)->m_pIdleState) {
        KVN_RETURN();
    }
    PcVars(ctx)->m_StoredPerception.m_lLevel = 0;
    KVN_CHANGE_STATE(PcVars(ctx)->m_pIdleState);
    KVN_RETURN();
    KVN_END();
}

// An interesting sound is taken as a strange one.
float Alllevels_Rat_ReactToInterestingPerception(_ScriptState* ctx)
{
    KVN_BEGIN(SPcRecordArgs, kKvMinCallee);
    if (PcVars(ctx)->m_pInterestingState && PcVars(ctx)->m_pStrangeState) {
        KVN_CHANGE_STATE(PcVars(ctx)->m_pStrangeState);
    }
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Rat_ReactToStrangePerception(_ScriptState* ctx)
{
    KVN_BEGIN(SPcRecordArgs, kKvMinCallee);
    if (PcVars(ctx)->m_pStrangeState) {
        KVN_CHANGE_STATE(PcVars(ctx)->m_pStrangeState);
    }
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Rat_ReactToSuspiciousPerception(_ScriptState* ctx)
{
    KVN_BEGIN(SPcRecordArgs, kKvMinCallee);
    if (PcVars(ctx)->m_pSuspiciousState && PcVars(ctx)->m_pThreateningState) {
        KVN_CHANGE_STATE(PcVars(ctx)->m_pThreateningState);
    }
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Rat_ReactToThreateningPerception(_ScriptState* ctx)
{
    KVN_BEGIN(SPcRecordArgs, kKvMinCallee);
    if (PcVars(ctx)->m_pThreateningState) {
        KVN_CHANGE_STATE(PcVars(ctx)->m_pThreateningState);
    }
    KVN_RETURN();
    KVN_END();
}

// A hook for derived rats.
float Alllevels_Rat_WaitForDeath(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Rat_PlayRareIdleAnimation(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    RatAnimArgs(&self->m_Header,
                RatRnd() < 0.2f ? RatVars(ctx)->m_nAnimStandTense : RatVars(ctx)->m_nAnimStandRelaxed);
    KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Rat_PatrolToRandomWaypoint(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    BF_ARGS(SBfWaypointArgs) = {BF_NATIVE(Zlist__Getrndref)(RatVars(ctx)->m_rPatrolWaypoints), 0, nullptr, 0, 0};
    if (RatRnd() < 0.5f) {
        KVN_CALL(BasefuncInUse()->m_WalkToWaypoint);
    } else {
        KVN_CALL(BasefuncInUse()->m_RunToWaypoint);
    }
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Rat_MoveAwayFromObject(_ScriptState* ctx)
{
    KVN_BEGIN(SRatObjectArgs, kBfCallee);
    {
        SRatPointArgs& a = BF_ARGS(SRatPointArgs);
        a = {};
        BF_NATIVE(Scene__Getobjectposition)(a.m_afPoint, self->m_Locals.m_rObject);
    }
    KVN_CALL(RatInUse()->m_MoveToWaypointAwayFromPoint);
    self->m_Locals.m_lMoved = BF_ARGS(SRatPointArgs).m_lMoved;
    KVN_RETURN();
    KVN_END();
}

// The first waypoint in list order on the far side of the rat from the point, however far.
float Alllevels_Rat_MoveToWaypointAwayFromPoint(_ScriptState* ctx)
{
    KVN_BEGIN(SRatPointArgs, kBfCallee);
    self->m_Locals.m_lMoved = 0;
    {
        const uint32_t list = RatVars(ctx)->m_rPatrolWaypoints;
        const uint32_t n = BF_NATIVE(Zlist__Getcount)(list);
        float own[3] = {}, toward[3] = {};
        BF_NATIVE(Zgeom__Getposition)(own, BfOwnGeom(ctx));
        BF_NATIVE(Math__Vsub)(toward, self->m_Locals.m_afPoint, own);
        for (uint32_t i = 0; i < n; ++i) {
            float q[3] = {}, away[3] = {};
            BF_NATIVE(Scene__Getobjectposition)(q, BF_NATIVE(Zlist__Getref)(list, i));
            BF_NATIVE(Math__Vsub)(away, q, own);
            if (BF_NATIVE(Math__Vdot)(toward, away) < 0.0f) {
                SBfPositionFollowArgs& run = BF_ARGS(SBfPositionFollowArgs);
                run = {};
                for (int k = 0; k < 3; ++k)
                    run.m_afPosition[k] = q[k];
                self->m_Locals.m_lMoved = 1;
                break;
            }
        }
    }
    if (self->m_Locals.m_lMoved) {
        KVN_CALL(BasefuncInUse()->m_RunToPositionWithFollowUp);
    }
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Rat_PatrolState_run(_ScriptState* ctx)
{
    KVN_BEGIN(SRatRunLocals, kBfCallee);
    for (;;) {
        self->m_Locals.m_fPassStart = PcNow();
        if (RatRnd() < 0.3f) {
            KVN_CALL(RatInUse()->m_PatrolToRandomWaypoint);
        } else {
            KVN_CALL(*BfSlot<RatPlayRareIdleAnimation>(ctx));
        }
        KVN_CHECK_TIMEOUT();
        if (PcNow() == self->m_Locals.m_fPassStart) {
            KVN_SLEEP(kBfWaitFrame);
        }
    }
    KVN_END_RUN();
}

float Alllevels_Rat_RareIdleState_run(_ScriptState* ctx)
{
    KVN_BEGIN(SRatRunLocals, kBfCallee);
    RatAnimArgs(&self->m_Header, RatVars(ctx)->m_nAnimStandTense);
    KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
    KVN_CHANGE_STATE(RatState(kRat_MoveAwayFromObjectState));
    KVN_END_RUN();
}

float Alllevels_Rat_ScaredState_run(_ScriptState* ctx)
{
    KVN_BEGIN(SRatRunLocals, kKvMinCallee);
    KVN_CHANGE_STATE(RatState(kRat_MoveAwayFromObjectState));
    KVN_END_RUN();
}

// Runs away from the stored perception's source until it is more than 300 away. Without a
// waypoint on the far side the rat waits half a second before it tries again.
float Alllevels_Rat_MoveAwayFromObjectState_run(_ScriptState* ctx)
{
    KVN_BEGIN(SRatRunLocals, kBfCallee);
    for (;;) {
        self->m_Locals.m_fPassStart = PcNow();
        BF_ARGS(SRatObjectArgs) = {PcVars(ctx)->m_StoredPerception.m_rSource, 0};
        KVN_CALL(*BfSlot<RatMoveAwayFromObject>(ctx));
        if (!BF_ARGS(SRatObjectArgs).m_lMoved) {
            KVN_SLEEP(kRatNoWayWait);
        }
        self->m_Locals.m_fDistance =
            BF_NATIVE(Zgeom__Getdistancetoobject)(BfOwnGeom(ctx), PcVars(ctx)->m_StoredPerception.m_rSource);
        if (self->m_Locals.m_fDistance > 300.0f) {
            RatAnimArgs(&self->m_Header, RatVars(ctx)->m_nAnimStandTense);
            KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
            self->m_Locals.m_fDistance =
                BF_NATIVE(Zgeom__Getdistancetoobject)(BfOwnGeom(ctx), PcVars(ctx)->m_StoredPerception.m_rSource);
            if (self->m_Locals.m_fDistance > 300.0f) {
                KVN_CHANGE_STATE(RatState(kRat_PatrolState));
            }
        }
        KVN_CHECK_TIMEOUT();
        if (PcNow() == self->m_Locals.m_fPassStart) {
            KVN_SLEEP(kBfWaitFrame);
        }
    }
    KVN_END_RUN();
}

// Ends the rat's forked threads.
float Alllevels_Rat_DeathState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    {
        SScriptKillThread kill{0};
        ScriptSF::SendCommand(BfOwnGeom(ctx), kScriptMsg_killthread, &kill, BfOwnGeom(ctx));
    }
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Rat_DeathState_run(_ScriptState* ctx)
{
    KVN_BEGIN(SRatRunLocals, kBfCallee);
    RatAnimArgs(&self->m_Header, (RatVars(ctx)->m_Base.m_lHumanFlags & kRatKilledByHeadShot)
                                     ? RatVars(ctx)->m_nAnimHitHeadShot
                                     : RatVars(ctx)->m_nAnimDie);
    KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
    KVN_CALL(*BfSlot<RatWaitForDeath>(ctx));
    KVN_CHANGE_STATE(ScriptRuntimeRecordsInUse()->m_pTerminate);
    KVN_END_RUN();
}

// A dying rat notices only its clip's end.
void Alllevels_Rat_DeathState_messages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id == kScriptMsg_lnkanimend)
        KvPassToClass(ctx, id, payload);
}

// A hit kills; a head hit plays its own clip.
void Alllevels_Rat_ProcessMessage(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id != kScriptMsg_actordamage || !RatInUse() || !ctx || !ctx->m_pInstanceVars) {
        KvPassToClass(ctx, id, payload);
        return;
    }
    if (payload && static_cast<const SScriptActorDamage*>(payload)->m_iHitZone == 1)
        RatVars(ctx)->m_Base.m_lHumanFlags |= kRatKilledByHeadShot;
    KvHandlerChangeState(ctx, RatState(kRat_DeathState));
}
