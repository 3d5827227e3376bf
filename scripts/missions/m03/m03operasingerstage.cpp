// M03_M03_Operasinger on the stage: she waits for the last actor, plays her scene, sings the
// rehearsal's fixed cycle, gets angry when the player in a performer's costume stands wrong or
// misses his cue, and dies at the shot: in the play (she gets up, the secretary applauds) or for
// real (an accident the level control hears at once, the choreographer 5 s later and the
// secretary after him). Which follows from the shot rules on the damage report.
#include "scripts/missions/m03/m03characters.h"

#include "engine/script/scriptsection.h"
#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "scripts/library/perception/perceptionconverter.h"

namespace M03 {

namespace {

// Gives a reference into the instance record, so callers set and clear bits through it directly.
// The record must exist: the message handlers test m_pInstanceVars before they get here.
uint16_t& Flags(_ScriptState* ctx)
{
    return SgVars(ctx)->m_nSingerFlags;
}
_STATECONTROLLER* St(EOperasingerState s)
{
    return OperasingerState(s);
}
void Change(_ScriptState* ctx, EOperasingerState s)
{
    KvHandlerChangeState(ctx, St(s));
}
// On along the handler chain from the stage group (its parents, then the class handler).
void PassOn(_ScriptState* ctx, unsigned short id, void* payload)
{
    KvPassOn(ctx, St(kSg_LeaveStagePerceptionState), id, payload);
}

// A real shot at her outside the play: the library's dead state.
void DieNow(_ScriptState* ctx)
{
    // Without a dead state for her place nothing changes, yet ShotRules still counts the report as
    // handled.
    if (_STATECONTROLLER* dead = BfPlace(ctx, kBfPlaceDead))
        KvHandlerChangeState(ctx, dead);
}

// The shot rules. False: the report goes on along the handler chain.
bool ShotRules(_ScriptState* ctx, unsigned short id, const void* payload)
{
    SOperasingerVars* v = SgVars(ctx);
    const uint32_t player = M3Player();
    // The player test also keeps a report whose shooter word is 0 from matching when there is no
    // player. Once kSgDead is set, further reports are refused here and left to the caller.
    if ((v->m_nSingerFlags & kSgDead) || M3Word(id, payload, 11) != 1 || player == 0 ||
        M3Word(id, payload, 7) != player)
        return false;
    const bool actor = v->m_nSingerFlags & kSgPlayerActor;
    const bool cue = v->m_nSingerFlags & kSgMayShoot;
    // The stage pistol does no real harm. Fired by a player without the actor's part, the report
    // is swallowed; fired by the actor it is remembered in kSgStagePistolHit, so the later
    // missed-cue message does not anger her. kSgDead stays clear, which is what lets her get up
    // again after the death scene.
    if (M3Word(id, payload, 13) == v->m_rStagePistol) {
        if (!actor)
            return true;
        v->m_nSingerFlags |= kSgStagePistolHit;
        if (cue)
            Change(ctx, kSg_TheatricalDeathState);
        else if (!(v->m_nSingerFlags & kSgBusy))
            Change(ctx, kSg_AngryAtTeskerState);
        return true;
    }
    if (actor && cue) {
        // The flag has to be set before the change: the death state's enter reads it to store the
        // danger, and its run reads it to choose between getting up and the accident.
        v->m_nSingerFlags |= kSgDead;
        Change(ctx, kSg_TheatricalDeathState);
    } else if (cue) {
        v->m_nSingerFlags |= kSgDead;  // the actor's shot brings the death
    } else {
        DieNow(ctx);
    }
    return true;
}

// A perception of level 2 or more on the stage is told to the stage controller; every one goes on.
void ReportAndPassOn(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (M3Word(id, payload, 6) >= Strange)
        M3TellGeom(ctx, SgVars(ctx)->m_rStageController, kScriptMsg_evm03_tellalltoleavestage);
    PassOn(ctx, id, payload);
}

bool Free(_ScriptState* ctx)
{
    // Box checks ask this first, so a scolding in progress is not started again by the player
    // moving about, and a dead singer does not scold.
    return !(Flags(ctx) & (kSgBusy | kSgDead));
}

}  // namespace

// The common end of the stage handlers: each of the others takes its own messages first and hands
// the rest down to here, directly or through another, and what is unknown here goes on to the
// stage group's chain.
void SgStageMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (!ctx->m_pInstanceVars) {
        PassOn(ctx, id, payload);
        return;
    }
    SOperasingerVars* v = SgVars(ctx);
    switch (id) {
    case kScriptMsg_perception:
        ReportAndPassOn(ctx, id, payload);
        return;
    case kScriptMsg_actordamage:
        if (!ShotRules(ctx, id, payload))
            PassOn(ctx, id, payload);
        return;
    case kScriptMsg_evm03_actorshotsinger:
        // A real shot marks her dead; either way the death of the play follows (busy with the
        // player or not, only that one change is asked: the dead state asked before it would be
        // left at once).
        if (!(v->m_nSingerFlags & kSgDead) && (M3Byte(id, payload) & 1u))
            v->m_nSingerFlags |= kSgDead;
        // The payload bit can add the real death but not take it back. If ShotRules set kSgDead at
        // the cue, a message with the bit clear still ends in the accident, because the death
        // state looks at the flag alone.
        Change(ctx, kSg_TheatricalDeathState);
        return;
    case kScriptMsg_evm03_tkshouldhavefiredshootnow:
        // A stage pistol hit since the rehearsal began means the cue was not missed. The busy and
        // dead tests keep this message from breaking into a scolding or a death.
        if ((v->m_nSingerFlags & kSgPlayerActor) && !(v->m_nSingerFlags & (kSgBusy | kSgDead | kSgStagePistolHit)))
            Change(ctx, kSg_AngryAtTeskerState);
        return;
    case kScriptMsg_evm03_singerstartrehearsalcamera: {
        // With no descriptor in the camera slot there is nothing to call, so the message is
        // dropped.
        if (!KvOwnSlot<BfStartEventCameraWithPosition>(ctx).m_pDescriptor)
            return;
        KvHandlerArgs<SBfEventCameraArgs> call(KvOwnSlot<BfStartEventCameraWithPosition>(ctx));
        call.Locals() = {1, 9.0f, v->m_rCameraLookAt, BfOwnGeom(ctx), 0, 0, 0};
        call.Queue(ctx);
        return;
    }
    case kScriptMsg_evm03_rehearsal:
        if (!(v->m_nSingerFlags & kSgDead)) {
            // Stored before the change because later states read it: number 1 selects the sung
            // cycle in SgSingRehearsalRun and the speech stop in SgAngryRun, other numbers the
            // ambient animation alone.
            v->m_nPerformanceNumber = M3Byte(id, payload);
            Change(ctx, kSg_ActBoysState);
        }
        return;
    default:
        PassOn(ctx, id, payload);
        return;
    }
}

void SgStageAreaMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id == kScriptMsg_checkinsideleave) {
        if (ctx->m_pInstanceVars && M3Word(id, payload, 0) == SgVars(ctx)->m_rStageAreaBox && Free(ctx)) {
            // Leaving the stage allows no further warnings: SgAngryRun adds one before its test,
            // so 3 becomes 4, which is past the limit of 3, and she goes straight on to report
            // him.
            SgVars(ctx)->m_cWarningCount = 3;
            Change(ctx, kSg_AngryAtTeskerState);
        }
        return;
    }
    SgStageMessages(ctx, id, payload);
}

void SgActMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id == kScriptMsg_evm03_actboys) {
        // Ends the wait of SgActBoysRun. If this message does not come before that run has
        // finished its stands, she leaves the stage instead.
        Change(ctx, kSg_SingRehearsalState);
        return;
    }
    SgStageAreaMessages(ctx, id, payload);
}

// Hands on to SgStageMessages and not to SgStageAreaMessages, so while she sings the stage area
// box has no effect. Stepping out of the actor's place or into her space costs one ordinary
// warning.
void SgRehearsalMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id == kScriptMsg_checkinsideenter || id == kScriptMsg_checkinsideleave) {
        if (!ctx->m_pInstanceVars || !Free(ctx))
            return;
        const uint32_t box = M3Word(id, payload, 0);
        const SOperasingerVars* v = SgVars(ctx);
        if ((id == kScriptMsg_checkinsideenter && box == v->m_rSingerSpaceBox) ||
            (id == kScriptMsg_checkinsideleave && box == v->m_rActorPlaceBox))
            Change(ctx, kSg_AngryAtTeskerState);
        return;
    }
    SgStageMessages(ctx, id, payload);
}

void SgLookOutMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id == kScriptMsg_evm03_lookforlastactor) {
        if (ctx->m_pInstanceVars)
            Flags(ctx) |= kSgLookForLast;
        return;
    }
    SgStageMessages(ctx, id, payload);
}

void SgDeathMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (ctx->m_pInstanceVars && (id == kScriptMsg_actordamage || id == kScriptMsg_perception)) {
        // After a real death both reports are swallowed, so nothing pulls her out of the scene. In
        // the death of the play the flag is clear and the shot rules still hold, so a real shot
        // can still kill her.
        if (Flags(ctx) & kSgDead)
            return;
        if (id == kScriptMsg_actordamage) {
            if (!ShotRules(ctx, id, payload))
                PassOn(ctx, id, payload);
        } else {
            ReportAndPassOn(ctx, id, payload);
        }
        return;
    }
    SgStageMessages(ctx, id, payload);
}

void SgAccidentMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    // Dropped whatever the flags say, since a new reaction would break off the timed messages of
    // SgAccidentKillRun.
    if (id == kScriptMsg_perception || id == kScriptMsg_actordamage)
        return;
    if (id == kScriptMsg_evm03_guardrunningdead) {
        // Cuts the long wait short. If this comes 20 s into the accident, the secretary hears at
        // about 21 s instead of 50 s.
        Change(ctx, kSg_FinishDeathReturnToIdleState);
        return;
    }
    SgDeathMessages(ctx, id, payload);
}

// Like the accident's handler but without the guard's message, so a repeat of it does not restart
// the one-second wait.
void SgFinishMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id == kScriptMsg_perception || id == kScriptMsg_actordamage)
        return;
    SgDeathMessages(ctx, id, payload);
}

// Waits a frame when the animation or stand just played ended at once (a missing one), so a loop
// of them never spins within the frame.
#define KVN_SG_NO_SPIN_(since)                                                                                       \
    if (BF_NATIVE(Engine__Gettime)() <= (since)) {                                                                   \
        KVN_SLEEP(0.0f);                                                                                             \
    }
// Expands to two statements, the arguments and then the call that takes them, so it needs braces
// when used under an if or a loop.
#define KVN_SG_PLAY_(anim)                                                                                           \
    BF_ARGS(SBfAnimArgs) = {1, (anim), 0};                                                                           \
    KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx))
#define KVN_SG_STAND_()                                                                                              \
    BF_ARGS(SHmDurationArgs) = {0, 0.0f, 0};                                                                         \
    KVN_CALL(HumanInUse()->m_PlayStandAnimationByTension)

float SgLeaveStagePerceptionEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    Alllevels_Perceptionconverter_SetScriptPriority(ctx, 0);
    // The perception converter's idle state is replaced for the time on stage: when it sends her
    // back to idle, she goes to the leaving state.
    PcVars(ctx)->m_pIdleState = St(kSg_LeaveStageState);
    SgVars(ctx)->m_cWarningCount = 0;
    M3Store(ctx, 29, Interesting);
    Flags(ctx) = static_cast<uint16_t>((Flags(ctx) & ~kSgDead) | kSgOnStageWay);
    KVN_RETURN();
    KVN_END();
}

float SgLeaveStagePerceptionDestroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    Flags(ctx) &= static_cast<uint16_t>(~kSgOnStageWay);
    SgVars(ctx)->m_cWarningCount = 0;
    // Undoes the level stored on entry only if nothing stronger came in meanwhile. A level above
    // Interesting belongs to a reaction still under way and keeps its priority.
    if (M3StoredLevel(ctx) <= Interesting) {
        M3Store(ctx, 39, Neutral);
        M03_ClearPriorityOverride(ctx);
    }
    KVN_RETURN();
    KVN_END();
}

float SgParkRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    for (;;) {
        // The loop puts her back to sleep should the sleep ever end, so the state is left only by
        // a change from outside.
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

float SgReturnToStageRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // She does not announce herself when she comes back from a scolding, nor over a speech that is
    // still playing.
    if (!(Flags(ctx) & kSgWasAngry) && BF_NATIVE(Ztk3Actor__Isspeechplaying)(BfOwnGeom(ctx)) == 0)
        SgSayReadyToRehearse(ctx);
    BF_ARGS(SBfWaypointArgs) = {SgVars(ctx)->m_rStageWaypoint, 1, nullptr, 0, 0};
    // Running needs both the hurry flag and more than 500 units to go; at exactly 500, or without
    // the flag, she walks.
    if ((Flags(ctx) & kSgHurry) &&
        BF_NATIVE(Scene__Getdistancebetweenobjects)(BfOwnGeom(ctx), SgVars(ctx)->m_rStageWaypoint) > 500.0f) {
        KVN_CALL(BasefuncInUse()->m_RunToWaypoint);
    } else {
        KVN_CALL(BasefuncInUse()->m_WalkToWaypoint);
    }
    // Sent after the walk or run call has finished, since the stage controller is told here that
    // she has arrived.
    M3TellGeom(ctx, SgVars(ctx)->m_rStageController, kScriptMsg_evm03_actorarrived);
    Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, SgVars(ctx)->m_rChoreographer);
    KVN_SLEEP(0.0f);
    KVN_CHANGE_STATE(St(kSg_LookForLastActorState));
    KVN_END_RUN();
}

float SgReturnToStageDestroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // The mark set by SgAngryDestroy lasts for one return; the next one may open with her line
    // again.
    Flags(ctx) &= static_cast<uint16_t>(~kSgWasAngry);
    Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, 0);
    KVN_RETURN();
    KVN_END();
}

float SgLeaveStageEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    Flags(ctx) &= static_cast<uint16_t>(~kSgHurry);
    M3Tell(ctx, SgVars(ctx)->m_rBodyguard, kScriptMsg_evm03_bodyguardfollowme);
    KVN_RETURN();
    KVN_END();
}

float SgLeaveStageRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // The controller hears before the complaint is spoken, so the others need not wait for her
    // line to end. She sets off on her path after it.
    M3TellGeom(ctx, SgVars(ctx)->m_rStageController, kScriptMsg_evm03_tellalltoleavestage);
    KVN_CALL(*BfSlot<SgSayComplaintSlot>(ctx));
    KVN_CHANGE_STATE(St(kSg_StartFollowPathState));
    KVN_END_RUN();
}

struct SSgStandLocals {
    // Time at which the current pass began, compared after the stand to see whether any time went
    // by.
    float m_fSince;
};

float SgLookForLastActorRun(_ScriptState* ctx)
{
    KVN_BEGIN(SSgCountLocals, kBfCallee);
    // Waits for twenty stands, then gives up and leaves the stage. The counters live in the
    // frame's locals because the loop body contains calls that take time.
    for (self->m_Locals.m_iPass = 0; self->m_Locals.m_iPass < 20; ++self->m_Locals.m_iPass) {
        if (Flags(ctx) & kSgLookForLast) {
            // Cleared before the four look-round animations, so a request that arrives while they
            // play is kept for the next pass.
            Flags(ctx) &= static_cast<uint16_t>(~kSgLookForLast);
            for (self->m_Locals.m_iInner = 0; self->m_Locals.m_iInner < 4; ++self->m_Locals.m_iInner) {
                BF_ARGS(SBfUbArgs) = {HumanInUse()->m_Statics.savedAnim_UpperBody_LookLeftRight, 0};
                KVN_CALL(*BfSlot<BfPlayScriptUbAnimationAndWait>(ctx));
            }
        }
        KVN_SG_STAND_();
    }
    KVN_CHANGE_STATE(St(kSg_LeaveStageState));
    KVN_END_RUN();
}

float SgStageControllerStandRun(_ScriptState* ctx)
{
    KVN_BEGIN(SSgStandLocals, kBfCallee);
    for (;;) {
        self->m_Locals.m_fSince = BF_NATIVE(Engine__Gettime)();
        // Repeated at every pass, so the controller goes on being told until something moves her
        // out of this state.
        M3Tell(ctx, SgVars(ctx)->m_rStageController, kScriptMsg_evm03_rehersalover);
        KVN_SG_STAND_();
        KVN_SG_NO_SPIN_(self->m_Locals.m_fSince);
    }
    KVN_END_RUN();
}

float SgActBoysEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // A hit from an earlier rehearsal must not excuse a missed cue in this one.
    Flags(ctx) &= static_cast<uint16_t>(~kSgStagePistolHit);
    KVN_RETURN();
    KVN_END();
}

float SgActBoysRun(_ScriptState* ctx)
{
    KVN_BEGIN(SSgCountLocals, kBfCallee);
    Alllevels_Basefunc_StartAnimationSegment(ctx, 5, BasefuncInUse()->m_Statics.m_nAnimStandRelaxed);
    KVN_SLEEP(2.0f);
    KVN_CALL(g_Operasinger.m_MoveToTargetIfEnabled);
    // Ten stands are the time limit for the boys' scene; the message that starts the singing
    // normally arrives within them through SgActMessages.
    for (self->m_Locals.m_iPass = 0; self->m_Locals.m_iPass < 10; ++self->m_Locals.m_iPass) {
        KVN_SG_STAND_();
    }
    KVN_CHANGE_STATE(St(kSg_LeaveStageState));
    KVN_END_RUN();
}

// The check of entering the rehearsal is made as its run's first step: the player in the actor's
// costume out of his place, or in another's costume in her space, angers her at once.
float SgSingRehearsalEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    KVN_RETURN();
    KVN_END();
}

namespace {

bool OutOfPlace(uint16_t f)
{
    return ((f & kSgPlayerActor) && !(f & kSgInActorPlace)) || ((f & kSgPlayerOtherActor) && (f & kSgInSingerSpace));
}

}  // namespace

float SgSingRehearsalRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // The message handler sees only crossings of the boxes. A player who already stood wrong when
    // the singing began sends none, so the flags are tested once here.
    if (OutOfPlace(Flags(ctx))) {
        KVN_CHANGE_STATE(St(kSg_AngryAtTeskerState));
    }
    for (;;) {
        // Done at the start of each cycle, so any drift from the animations is taken back before
        // she begins again.
        BF_ARGS(SBfCopyArgs) = {0, 10.0f, SgVars(ctx)->m_rSingingMark, 0};
        KVN_CALL(*BfSlot<BfCopyActorToReference>(ctx));
        // Number 1 asks for 3 + 8 + 3 + 17 + 25 + 3 + 200 = 259 s in all. The real cycle is
        // somewhat longer, because each part finishes the animation cycle it has begun.
        if (SgVars(ctx)->m_nPerformanceNumber == 1) {
            BF_ARGS(SSgAmbientArgs) = {3.0f, 0.0f, 0.0f};
            KVN_CALL(g_Operasinger.m_PlayAmbientAnimationForDuration);
            // Two loops between get-in and get-out, for 8 s; the remaining fields are working
            // space that SingFor fills in itself.
            BF_ARGS(SSgSingArgs) = {2, 8.0f, 0.0f, 0, 0.0f};
            KVN_CALL(*BfSlot<SgF184Slot>(ctx));
            BF_ARGS(SSgSingArgs) = {2, 3.0f, 0.0f, 0, 0.0f};
            KVN_CALL(g_Operasinger.m_PlaySingingAnimationForDuration);
            BF_ARGS(SSgSingArgs) = {2, 17.0f, 0.0f, 0, 0.0f};
            KVN_CALL(*BfSlot<SgF184Slot>(ctx));
            BF_ARGS(SSgAmbientArgs) = {25.0f, 0.0f, 0.0f};
            KVN_CALL(g_Operasinger.m_PlayAmbientAnimationForDuration);
            BF_ARGS(SSgSingArgs) = {2, 3.0f, 0.0f, 0, 0.0f};
            KVN_CALL(g_Operasinger.m_PlaySingingAnimationForDuration);
            BF_ARGS(SSgAmbientArgs) = {200.0f, 0.0f, 0.0f};
            KVN_CALL(g_Operasinger.m_PlayAmbientAnimationForDuration);
        } else {
            BF_ARGS(SSgAmbientArgs) = {100.0f, 0.0f, 0.0f};
            KVN_CALL(g_Operasinger.m_PlayAmbientAnimationForDuration);
        }
    }
    KVN_END_RUN();
}

namespace {

// A singing cycle (get-in, `count` loops, get-out) while the time lasts, the time tested only
// before each whole cycle.
float SingFor(_ScriptState* ctx, int16_t getIn, int16_t loop, int16_t getOut)
{
    KVN_BEGIN(SSgSingArgs, kBfCallee);
    // The arguments double as the frame's locals. With a duration of 8 s and a cycle of 5 s,
    // cycles start at 0 and 5 s and the call ends at 10 s; a duration of 0 plays nothing.
    self->m_Locals.m_fEnd = BF_NATIVE(Engine__Gettime)() + self->m_Locals.m_fDuration;
    while (BF_NATIVE(Engine__Gettime)() < self->m_Locals.m_fEnd) {
        self->m_Locals.m_fSince = BF_NATIVE(Engine__Gettime)();
        KVN_SG_PLAY_(getIn);
        for (self->m_Locals.m_iLoop = 0; self->m_Locals.m_iLoop < self->m_Locals.m_iCount; ++self->m_Locals.m_iLoop) {
            KVN_SG_PLAY_(loop);
        }
        KVN_SG_PLAY_(getOut);
        KVN_SG_NO_SPIN_(self->m_Locals.m_fSince);
    }
    KVN_RETURN();
    KVN_END();
}

}  // namespace

float SgReportTeskerStateF184(_ScriptState* ctx)
{
    const SOperasingerVars* v = SgVars(ctx);
    // The animation numbers are not kept in the frame of SingFor but handed in by this wrapper;
    // the first set serves here, the second in SgPlaySingingAnimationForDuration.
    return SingFor(ctx, v->m_anAnims[kSgSingGetIn1], v->m_anAnims[kSgSingLoop1], v->m_anAnims[kSgSingGetOut1]);
}

float SgPlaySingingAnimationForDuration(_ScriptState* ctx)
{
    const SOperasingerVars* v = SgVars(ctx);
    return SingFor(ctx, v->m_anAnims[kSgSingGetIn2], v->m_anAnims[kSgSingLoop2], v->m_anAnims[kSgSingGetOut2]);
}

float SgPlayAmbientAnimationForDuration(_ScriptState* ctx)
{
    KVN_BEGIN(SSgAmbientArgs, kBfCallee);
    self->m_Locals.m_fEnd = BF_NATIVE(Engine__Gettime)() + self->m_Locals.m_fDuration;
    // The time is tested between animations, so the last one plays to its end even when that
    // passes the duration.
    while (BF_NATIVE(Engine__Gettime)() < self->m_Locals.m_fEnd) {
        self->m_Locals.m_fSince = BF_NATIVE(Engine__Gettime)();
        KVN_SG_PLAY_(SgVars(ctx)->m_anAnims[kSgBoundAmbient]);
        KVN_SG_NO_SPIN_(self->m_Locals.m_fSince);
    }
    KVN_RETURN();
    KVN_END();
}

float SgAngryEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // Held until the state's destroy. It makes Free fail and holds back the missed-cue and early
    // stage-pistol anger, so one scolding counts as one warning.
    Flags(ctx) |= kSgBusy;
    KVN_RETURN();
    KVN_END();
}

float SgAngryDestroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // Being angry turns into having been angry, which SgReturnToStageRun reads to leave out her
    // greeting.
    Flags(ctx) = static_cast<uint16_t>((Flags(ctx) & ~kSgBusy) | kSgWasAngry);
    KVN_RETURN();
    KVN_END();
}

float SgAngryRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // Counted before the test: the first and second offence bring a scolding, the third the
    // report. SgLeaveStagePerceptionEnter and its destroy set the count back to 0.
    SgVars(ctx)->m_cWarningCount = static_cast<int8_t>(SgVars(ctx)->m_cWarningCount + 1);
    if (SgVars(ctx)->m_nPerformanceNumber == 1) {
        KVN_CALL(*BfSlot<SgStopSpeechSlot>(ctx));
    }
    BF_ARGS(SBfCopyArgs) = {1, 10.0f, M3Player(), 0};
    KVN_CALL(HumanInUse()->m_TurnToFaceObject);
    if (SgVars(ctx)->m_cWarningCount >= 3) {
        KVN_CHANGE_STATE(St(kSg_ReportTeskerState));
    }
    // A draw below 0.5 takes the first gesture: 0.3 gives 0.6 and kSgAngry1, 0.7 gives 1.4 and
    // kSgAngry2. The segment is started without waiting, so the spoken line runs over it.
    Alllevels_Basefunc_StartAnimationSegment(
        ctx, 5, SgVars(ctx)->m_anAnims[PC_NATIVE(Engine__Random)() * 2.0f < 1.0f ? kSgAngry1 : kSgAngry2]);
    KVN_CALL(*BfSlot<SgSayAngryLineSlot>(ctx));
    KVN_CHANGE_STATE(St(kSg_StageControllerStandState));
    KVN_END_RUN();
}

float SgTheatricalDeathEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // Only a real death is stored as a danger caused by the player. The controller is told below
    // in both cases, as the scene is over either way.
    if (Flags(ctx) & kSgDead)
        Alllevels_Perceptionconverter_StorePerception(ctx, M3Player(), 0, Dangerous, 2);
    M3Tell(ctx, SgVars(ctx)->m_rStageController, kScriptMsg_evm03_operasingerisdead);
    KVN_RETURN();
    KVN_END();
}

float SgTheatricalDeathRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    KVN_SG_PLAY_(SgVars(ctx)->m_anAnims[kSgDeathDie]);
    // Read after the fall has played, so a real shot marked during the fall still turns the play
    // into the accident.
    if (Flags(ctx) & kSgDead) {
        KVN_SG_PLAY_(SgVars(ctx)->m_anAnims[kSgDieOnKnee]);
        KVN_CHANGE_STATE(St(kSg_AccidentKillNotifyState));
    }
    Alllevels_Basefunc_StartAnimationSegment(ctx, 5, SgVars(ctx)->m_anAnims[kSgDeathLoop]);
    KVN_SLEEP(6.0f);
    KVN_SG_PLAY_(SgVars(ctx)->m_anAnims[kSgDeathGetUp]);
    M3Tell(ctx, SgVars(ctx)->m_rSecretary, kScriptMsg_evm03_secretaryapplaudactor);
    KVN_CHANGE_STATE(St(kSg_StageControllerStandState));
    KVN_END_RUN();
}

float SgAccidentKillEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // Counted and told on entry, ahead of the run's waits, so neither is lost when the guard's
    // message ends the run early.
    BF_NATIVE(Silevelcontrol__Incaccidentkillignoredamage)(BfOwnGeom(ctx));
    M3Tell(ctx, SgVars(ctx)->m_rLevelControl, kScriptMsg_evm03_singerdead);
    KVN_RETURN();
    KVN_END();
}

float SgAccidentKillRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    KVN_SLEEP(5.0f);
    M3TellByte(ctx, SgVars(ctx)->m_rChoreographer, kScriptMsg_evm03_dialogchoreactor, 1);
    // With the player as the actor the secretary hears 5 s after the accident, right after the
    // choreographer; otherwise at 5 + 45 = 50 s.
    if (!(Flags(ctx) & kSgPlayerActor)) {
        KVN_SLEEP(45.0f);
    }
    M3Tell(ctx, SgVars(ctx)->m_rSecretary, kScriptMsg_evm03_singerdead);
    if (BfPlace(ctx, kBfPlaceDead)) {
        KVN_CHANGE_STATE(BfPlace(ctx, kBfPlaceDead));
    }
    // Reached when there is no dead state for her place; she then stays in this state.
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

float SgFinishDeathRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // The short form of the accident's end: the secretary is told after one second, and the dead
    // state follows if there is one.
    KVN_SLEEP(1.0f);
    M3Tell(ctx, SgVars(ctx)->m_rSecretary, kScriptMsg_evm03_singerdead);
    if (BfPlace(ctx, kBfPlaceDead)) {
        KVN_CHANGE_STATE(BfPlace(ctx, kBfPlaceDead));
    }
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

#undef KVN_SG_STAND_
#undef KVN_SG_PLAY_
#undef KVN_SG_NO_SPIN_

}  // namespace M03
