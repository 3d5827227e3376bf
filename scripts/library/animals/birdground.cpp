// The bird on the ground: LandedState and its idle children on a patch of ground (walking and
// running about between standing clips) or on a perch, the watcher thread that drives the bird
// off when the player comes near, dying on the ground, and the ground functions of the class.
#include "scripts/library/animals/bird.h"

#include "engine/script/scriptmsgrecords.h"
#include "script/scriptmsgids.h"

namespace {

float GroundRnd()
{
    return BB_NATIVE(Engine__Random)();
}

SBirdGroundVars& Ground(_ScriptState* ctx)
{
    return BirdStateVars(ctx)->m_Ground;
}

void SecondaryClip(ScriptFrame* frame, int16_t anim)
{
    reinterpret_cast<KvFrame<SBbClipArgs>*>(frame->m_pCallee)->m_Locals = {anim};
}

// The walk or run about inside the box spot (steps 1 and 2 of ConfigureBoidFlocking).
void StartWalking(_ScriptState* ctx, float maxSpeed, int16_t anim)
{
    const uint32_t g = ctx->m_rGeom;
    BB_NATIVE(Ztk3Boid__Setforceconstraint)(g, 1.0f, 0.0f, 1.0f);
    BB_NATIVE(Ztk3Boid__Resetspeed)(g);
    BB_NATIVE(Ztk3Boid__Enableseparation)(g, 50.0f, 1);
    BB_NATIVE(Ztk3Boid__Enablewander2D)(g, 0.3f, 50.0f, 0.0f, 75.0f, 1);
    BB_NATIVE(Ztk3Boid__Enablestayinbox)(g, BirdVars(ctx)->m_rLandingSpot, 1);
    BB_NATIVE(Ztk3Boid__Updatelocalspace)(g, 1);
    BB_NATIVE(Ztk3Boid__Setminmaxforce)(g, 0.0f, 100.0f);
    BB_NATIVE(Ztk3Boid__Setminmaxspeed)(g, 40.0f, maxSpeed);
    BB_NATIVE(Ztk3Boid__Shootintoground)(g);
    Alllevels_Baseboid_PlayPrimaryAnimationSegment(ctx, anim, 5, 0.0f, -1.0f, 1.0f);
}

void StopWalking(_ScriptState* ctx)
{
    const uint32_t g = ctx->m_rGeom;
    BB_NATIVE(Ztk3Boid__Setminmaxspeed)(g, 0.0f, 0.0f);
    BB_NATIVE(Ztk3Boid__Shootintoground)(g);
    BB_NATIVE(Ztk3Boid__Updatelocalspace)(g, 0);
    BB_NATIVE(Ztk3Boid__Disableallbehaviors)(g);
}

// Scared off: the call, then slot 5 (it leaves the state).
void FlyOff(_ScriptState* ctx)
{
    Alllevels_Bird_PlaySecondSound(ctx);
    if (_FUNCTIONCONTROLLER* fly = KvOwnSlot<BirdFlyToNewPosition>(ctx).m_pDescriptor)
        KvHandlerCall(ctx, fly);
}

void Die(_ScriptState* ctx, int32_t hitZone)
{
    Ground(ctx).m_iHitZone = hitZone;
    if (_FUNCTIONCONTROLLER* die = KvOwnSlot<BirdDieAndLand>(ctx).m_pDescriptor)
        KvHandlerCall(ctx, die);
}

// The watcher's locals in the idle states' runs.
struct SBirdIdleRun {
    float m_fX;
};

}  // namespace

// Forks the watcher when the bird watches for the player; a fork the runtime cannot make is
// tried again the next frame. The idle states' runs call it first, before their first cycle.
float Alllevels_Bird_ForkWatcher(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    if (!(BirdVars(ctx)->m_lBirdFlags & kBirdWatchesForPlayer)) {
        KVN_RETURN();
    }
    for (;;) {
        KVN_FORK(BirdState(kBird_WatchForPlayerState));
        if (KvForkedState())
            break;
        KVN_SLEEP(kBbWaitFrame);
    }
    BirdVars(ctx)->m_pWatchThread = KvForkedState();
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Bird_LandedState_run(_ScriptState* ctx)
{
    KVN_BEGIN(uint32_t, kKvMinCallee);
    {
        const uint32_t g = ctx->m_rGeom;
        BB_NATIVE(Ztk3Boid__Disableallbehaviors)(g);
        self->m_Locals = BB_NATIVE(Scene__Isbox)(BirdVars(ctx)->m_rLandingSpot) != 0 ? 1u : 0u;
        if (self->m_Locals)
            BB_NATIVE(Ztk3Boid__Shootintoground)(g);
        BB_NATIVE(Ztk3Boid__Enablebanking)(g, 0);
        BB_NATIVE(Ztk3Boid__Setminmaxspeed)(g, 0.0f, 0.0f);
        BB_NATIVE(Ztk3Boid__Resetspeed)(g);
    }
    if (self->m_Locals) {
        KVN_CHANGE_STATE(BirdState(kBird_LandedWatchState));
    } else {
        KVN_CHANGE_STATE(BirdState(kBird_StandingIdleState));
    }
    KVN_END_RUN();
}

float Alllevels_Bird_LandedWatchState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    Ground(ctx).m_fFlyAwayChance = 0.0f;
    Ground(ctx).m_fWalkBias = 0.5f;
    KVN_RETURN();
    KVN_END();
}

// Runs, walks or stands by the bias, then leaves on its own with the growing chance.
float Alllevels_Bird_LandedWatchState_run(_ScriptState* ctx)
{
    KVN_BEGIN(SBirdIdleRun, kBbCallee);
    KVN_CALL(BirdInUse()->m_ForkWatcher);
    for (;;) {
        {
            SBirdGroundVars& gv = Ground(ctx);
            gv.m_fWalkBias = gv.m_fWalkBias < 0.0f ? 0.0f : (gv.m_fWalkBias > 1.0f ? 1.0f : gv.m_fWalkBias);
            self->m_Locals.m_fX = GroundRnd() + gv.m_fWalkBias;
        }
        if (self->m_Locals.m_fX >= 0.95f) {
            KVN_CALL(BirdInUse()->m_ConfigureBoidFlockingWithClip);
            Ground(ctx).m_fWalkBias -= 0.1f;
        } else if (self->m_Locals.m_fX >= 0.5f) {
            KVN_CALL(BirdInUse()->m_aSlots[BirdConfigureBoidFlocking::kIndex]);
            Ground(ctx).m_fWalkBias -= 0.1f;
        } else {
            KVN_CALL(BirdInUse()->m_aSlots[BirdPlayRandomStandingAnimation::kIndex]);
            Ground(ctx).m_fWalkBias += 0.1f;
            // A standing clip that did not start took no time: the pass waits a frame.
            if (BaseboidVars(ctx)->m_iSecondaryAnimId == 0) {
                KVN_SLEEP(kBbWaitFrame);
            }
        }
        if (GroundRnd() < Ground(ctx).m_fFlyAwayChance) {
            SecondaryClip(&self->m_Header, BirdVars(ctx)->m_nAnimRunForward);
            KVN_CALL(BaseboidInUse()->m_Anims.m_ClipUntilDone);
            if (KvOwnSlot<BirdFlyToNewPosition>(ctx).m_pDescriptor) {
                KVN_CALL(*KvOwnSlot<BirdFlyToNewPosition>(ctx).m_pDescriptor);
            }
        }
        Ground(ctx).m_fFlyAwayChance += 0.05f;
    }
    KVN_END_RUN();
}

// Ends a running watcher.
float Alllevels_Bird_LandedWatchState_exit(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    {
        SScriptKillThread kill{0};
        ScriptSF::SendCommand(ctx->m_rGeom, kScriptMsg_killthread, &kill, ctx->m_rGeom);
    }
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Bird_StandingIdleState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    Ground(ctx).m_fFlyAwayChance = 0.0f;
    KVN_RETURN();
    KVN_END();
}

// Standing clips for ever: the chance grows and is drawn against nothing, so a perched bird
// leaves only through its messages.
float Alllevels_Bird_StandingIdleState_run(_ScriptState* ctx)
{
    KVN_BEGIN(SBirdIdleRun, kBbCallee);
    KVN_CALL(BirdInUse()->m_ForkWatcher);
    for (;;) {
        KVN_CALL(BirdInUse()->m_aSlots[BirdPlayRandomStandingAnimation::kIndex]);
        self->m_Locals.m_fX = GroundRnd();
        Ground(ctx).m_fFlyAwayChance += 0.05f;
        if (BaseboidVars(ctx)->m_iSecondaryAnimId == 0) {
            KVN_SLEEP(kBbWaitFrame);
        }
    }
    KVN_END_RUN();
}

float Alllevels_Bird_DieAndLandState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBbCallee);
    {
        const uint32_t g = ctx->m_rGeom;
        BB_NATIVE(Ztk3Boid__Disableallbehaviors)(g);
        BB_NATIVE(Ztk3Boid__Die)(g);
        BB_NATIVE(Ztk3Boid__Enablefallbehavior)(g, 0.0f, -982.0f, 0.0f, 1);
        BB_NATIVE(Ztk3Boid__Setminmaxforce)(g, 0.0f, 0.0f);
        BB_NATIVE(Ztk3Boid__Setminmaxspeed)(g, 0.0f, 0.0f);
        Alllevels_Bird_StopSound(ctx);
        Alllevels_Bird_ActivateListedObjectsNow(ctx);
    }
    if (Ground(ctx).m_iHitZone == 1) {
        SecondaryClip(&self->m_Header, BirdVars(ctx)->m_nAnimHeadShot);
        KVN_CALL(BaseboidInUse()->m_Anims.m_ClipUntilDone);
    } else {
        BB_ARGS(SBbSegmentArgs) = {BirdVars(ctx)->m_nAnimDie, GroundRnd() > 0.5f ? 1 : 0x8001, 0.0f, -1.0f, 1.0f};
        KVN_CALL(BaseboidInUse()->m_Anims.m_SegmentUntilDone);
    }
    BB_NATIVE(Ztk3Boid__Disableboid)(ctx->m_rGeom);
    KVN_CHANGE_STATE(ScriptRuntimeRecordsInUse()->m_pTerminate);
    KVN_END_RUN();
}

// The watcher thread: the player within playerNearDistance sends 2062 and ends it.
float Alllevels_Bird_WatchForPlayerState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    for (;;) {
        if (BB_NATIVE(Zgeom__Getdistancetoobject)(ctx->m_rGeom, BaseboidTesker()) < BirdVars(ctx)->m_fPlayerNearDistance) {
            ScriptSF::SendCommand(ctx->m_rGeom, kScriptMsg_stopcheckforteskerthread, nullptr, ctx->m_rGeom);
            KVN_CHANGE_STATE(ScriptRuntimeRecordsInUse()->m_pTerminate);
        }
        KVN_SLEEP(0.1f);
    }
    KVN_END_RUN();
}

void Alllevels_Bird_WatchForPlayerState_messages(_ScriptState* ctx, unsigned short id, void*)
{
    if (id == kScriptMsg_killthread)
        KvHandlerChangeState(ctx, ScriptRuntimeRecordsInUse()->m_pTerminate);
}

void Alllevels_Bird_LandedState_messages(_ScriptState* ctx, unsigned short id, void* payload)
{
    switch (id) {
    case kScriptMsg_scarysound: FlyOff(ctx); return;
    case kScriptMsg_actordamage: {
        int32_t zone = 0;
        if (payload)
            zone = static_cast<const SScriptActorDamage*>(payload)->m_iHitZone;
        Die(ctx, zone);
        return;
    }
    case kScriptMsg_actordead: Die(ctx, 1); return;
    default: KvPassToClass(ctx, id, payload); return;
    }
}

// LandedWatchState and StandingIdleState: the watcher's word drives the bird off.
void Alllevels_Bird_IdleState_messages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id == kScriptMsg_stopcheckforteskerthread) {
        FlyOff(ctx);
        return;
    }
    Alllevels_Bird_LandedState_messages(ctx, id, payload);
}

void Alllevels_Bird_DieAndLandState_messages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id == kScriptMsg_lnkanimend)
        Alllevels_Bird_LandedState_messages(ctx, id, payload);
}

float Alllevels_Bird_PlayRandomStandingAnimation(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    SecondaryClip(&self->m_Header,
                  GroundRnd() < 0.5f ? BirdVars(ctx)->m_nAnimStandPecking : BirdVars(ctx)->m_nAnimStandRelaxed);
    KVN_CALL(BaseboidInUse()->m_Anims.m_ClipUntilDone);
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Bird_PeckAtGroundRandomly(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    while (GroundRnd() < 0.8f) {
        SecondaryClip(&self->m_Header, BirdVars(ctx)->m_nAnimStandPecking);
        KVN_CALL(BaseboidInUse()->m_Anims.m_ClipUntilDone);
        KVN_CHECK_TIMEOUT();
    }
    KVN_RETURN();
    KVN_END();
}

// Walks about for 1 to 5 s; left while it waits, it still stops the walk.
float Alllevels_Bird_ConfigureBoidFlocking(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    StartWalking(ctx, 60.0f, BirdVars(ctx)->m_nAnimWalkForward);
    KVN_SLEEP(1.0f + 4.0f * GroundRnd());
    KVN_CLEANUP();
    StopWalking(ctx);
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Bird_ConfigureBoidFlockingWithClip(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    StartWalking(ctx, 120.0f, BirdVars(ctx)->m_nAnimRunForward);
    KVN_SLEEP(1.0f + 4.0f * GroundRnd());
    KVN_CLEANUP();
    StopWalking(ctx);
    KVN_RETURN();
    KVN_END();
}
