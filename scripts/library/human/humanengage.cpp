// The engagement in the open: closing in beyond the engage distance, stepping back from a target
// that comes near, punching one that comes too close, side steps, bursts, and the answer to a
// backup call over the radio; the fire on the move the movement functions call back.
#include "scripts/library/human/human.h"

#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/human/humanmsgrecords.h"
#include "script/scriptmsgids.h"

#include <cstring>

namespace {

// This bit lives in m_lAttackFlags while the four below live in m_lEngageFlags, so sharing the
// value 1 with kHmSideStepLeft causes no clash. A flag set or tested on the wrong word would
// silently act as another one.
constexpr uint32_t kHmStopAimingOnTheMove = 1u << 0;
constexpr uint32_t kHmSideStepLeft = 1u << 0;
constexpr uint32_t kHmSideStepRight = 1u << 1;
constexpr uint32_t kHmAlertVisionSet = 1u << 2;
constexpr uint32_t kHmTargetLost = 1u << 3;

// Reads the fight target afresh on each call, so code that resumes after a wait sees the present
// target and not the one from before the wait.
uint32_t HmFightTarget(_ScriptState* ctx)
{
    return PcVars(ctx)->m_rFightTarget;
}

// This is the perception's remembered sighting, not a new line-of-sight test. The engagement run
// clears the bit itself when it gives the target up for lost.
bool HmTargetVisibleFlag(_ScriptState* ctx)
{
    return (PcVars(ctx)->m_lPerceptionFlags & kPcSuspectInSight) != 0;
}

// Widens the vision once the last sighting says so.
void HmWidenVision(_ScriptState* ctx)
{
    SHmAttackVars* a = HmAttackVars(ctx);
    // The flag keeps the native call to one per entry of the engagement, since
    // EngageTargetState_enter clears it. It also opens the objectnotvisible handling, which
    // ignores a vanished player until the vision has been widened here.
    if (Alllevels_Perceptionconverter_HasLastVisualKindBit(ctx, 18) && !(a->m_lEngageFlags & kHmAlertVisionSet)) {
        BF_NATIVE(Ztk3Actor__Setvisionrangeandfov)(BfOwnGeom(ctx),
                                                   PcStatics().m_DifficultySettings.ActorAlertVisionRange, 180.0f);
        a->m_lEngageFlags |= kHmAlertVisionSet;
    }
}

}  // namespace

// Stepping away from a target that came near: backwards, else a jump back, else a side step at
// random, facing the target before and after. The full-body shooting is on for the move and off
// again however it ends; each switch is made busy.
float Alllevels_Human_RetreatFromTarget(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    BfBusy(ctx, true);
    BF_NATIVE(Zactor__Setshootintogroundinfullbody)(BfOwnGeom(ctx), 1);
    BfBusy(ctx, false);
    BF_ARGS(SBfCopyArgs) = {1, 10.0f, HmFightTarget(ctx), 0};
    KVN_CALL(HumanInUse()->m_TurnToFaceObject);
    BF_ARGS(SHmAnimIfArgs) = {1, HumanInUse()->m_Statics.savedAnim_Movement_Walk_Backwards, 0};
    KVN_CALL(HumanInUse()->m_PlayAnimationIfAllowed);
    // A zero result means the animation was not played, and only then is the next way of stepping
    // back tried. The result must be read before BF_ARGS is filled again for the following call.
    if (!BF_ARGS(SHmAnimIfArgs).m_lResult) {
        BF_ARGS(SHmAnimIfArgs) = {1, HumanInUse()->m_Statics.savedAnim_AI_JumpBack, 0};
        KVN_CALL(HumanInUse()->m_PlayAnimationIfAllowed);
        if (!BF_ARGS(SHmAnimIfArgs).m_lResult) {
            // The direction given here does not matter, because F163 draws its own. F163 also
            // switches the full-body shooting on and off itself, so on this path it is already off
            // before the closing turn.
            BF_ARGS(SHmSideStepArgs) = {0, 0};
            KVN_CALL(HumanInUse()->m_RepositionAndFireState_F163);
        }
    }
    BF_ARGS(SBfCopyArgs) = {1, 10.0f, HmFightTarget(ctx), 0};
    KVN_CALL(HumanInUse()->m_TurnToFaceObject);
    KVN_CLEANUP();
    BfBusy(ctx, true);
    BF_NATIVE(Zactor__Setshootintogroundinfullbody)(BfOwnGeom(ctx), 0);
    BfBusy(ctx, false);
    KVN_RETURN();
    KVN_END();
}

// A step to the left (0) or, mirrored, to the right (1); any other direction steps nowhere. The
// full-body shooting is on for the step and off again however it ends.
float Alllevels_Human_SideStep(_ScriptState* ctx)
{
    KVN_BEGIN(SHmSideStepArgs, kBfCallee);
    // Set first so that a direction other than 0 or 1 reports a step not taken. The engagement run
    // reads this result to decide whether the aim cooldown starts over.
    self->m_Locals.m_lResult = 0;
    BF_NATIVE(Zactor__Setshootintogroundinfullbody)(BfOwnGeom(ctx), 1);
    if (self->m_Locals.m_iDirection == 0 || self->m_Locals.m_iDirection == 1) {
        BF_ARGS(SHmAnimIfArgs) = {self->m_Locals.m_iDirection == 1 ? 0x8001u : 1u,
                                  HumanInUse()->m_Statics.savedAnim_Movement_Walk_Left, 0};
        KVN_CALL(HumanInUse()->m_PlayAnimationIfAllowed);
        self->m_Locals.m_lResult = BF_ARGS(SHmAnimIfArgs).m_lResult ? 1u : 0u;
    }
    KVN_CLEANUP();
    BF_NATIVE(Zactor__Setshootintogroundinfullbody)(BfOwnGeom(ctx), 0);
    KVN_RETURN();
    KVN_END();
}

// One answer to a backup call per 3 s for the module's characters; the weapon lowered for the
// radio comes up again however the answer ends.
float Alllevels_Human_RepositionAndFireState_F161(_ScriptState* ctx)
{
    KVN_BEGIN(SHmBackupArgs, kBfCallee);
    // Cleared ahead of the first return, so the closing part raises the weapon only if this very
    // call lowered it. A character that was not aiming is left that way.
    self->m_Locals.m_lLowered = 0;
    if (HmVars(ctx)->m_nRadioChannel == -1) {
        KVN_RETURN();
    }
    {
        SHumanStatics& st = HumanInUse()->m_Statics;
        const float now = PcNow();
        // All four conditions must hold: a request is open, the armed flag is set, the character
        // is in view and more than 3 s have passed. With the last answer at 10.0, a call at 13.0
        // is refused and one at 13.1 is answered. A refused request stays open for a later call or
        // another character.
        self->m_Locals.m_lAnswer = st.savedBackupRequested && (PcVars(ctx)->m_lPerceptionFlags & kPcArmed) &&
                                           BF_NATIVE(Zgeom__Isinview)(BfOwnGeom(ctx)) &&
                                           st.savedLastBackupResponseTime + 3.0f < now
                                       ? 1u
                                       : 0u;
        if (self->m_Locals.m_lAnswer) {
            // The request is closed and the time stamped before the first wait below. Done after
            // the animations, a second character could find the request still open in the shared
            // statics and answer it as well.
            st.savedBackupRequested = 0;
            st.savedLastBackupResponseTime = now;
        }
    }
    if (self->m_Locals.m_lAnswer) {
        if (HmFlags(ctx) & kHmIsAiming) {
            self->m_Locals.m_lLowered = 1;
            BF_ARGS(SHmAimArgs) = {0.0f, 0};
            KVN_CALL(*BfSlot<HmAimWeaponAtObject>(ctx));
        }
        BF_ARGS(SBfAnimArgs) = {1, BasefuncInUse()->m_Statics.m_nAnimStandRelaxed, 0};
        KVN_CALL(*BfSlot<BfPlayIdleAnimationSegment>(ctx));
        BF_NATIVE(Ztk3Actor__Playactorspeech)(BfOwnGeom(ctx), 71, 0);
        BF_ARGS(SBfUbArgs) = {HumanInUse()->m_Statics.savedAnim_UpperBody_Headset, 0};
        KVN_CALL(*BfSlot<BfPlayScriptUbAnimationAndWait>(ctx));
    }
    KVN_CLEANUP();
    if (self->m_Locals.m_lLowered) {
        // Cleared before the call, which can wait, so the weapon is raised once for the one time
        // it was lowered.
        self->m_Locals.m_lLowered = 0;
        BF_ARGS(SHmAimArgs) = {0.0f, HmFightTarget(ctx)};
        KVN_CALL(*BfSlot<HmAimWeaponAtObject>(ctx));
    }
    KVN_RETURN();
    KVN_END();
}

// Closing in: the follow stops at 0.8 of the engage distance, firing on the move.
float Alllevels_Human_RepositionAndFireState_F162(_ScriptState* ctx)
{
    KVN_BEGIN(SHmResultArgs, kBfCallee);
    BF_ARGS(SHmBackupArgs) = {};
    KVN_CALL(HumanInUse()->m_RepositionAndFireState_F161);
    // Each closing run starts with firing allowed. The callback sets this bit when it has to lower
    // the weapon, and a bit left over from an earlier move would keep this one silent.
    HmAttackVars(ctx)->m_lAttackFlags &= ~kHmStopAimingOnTheMove;
    // Stopping short of the full engage distance keeps the character from closing in again at the
    // target's first step away. With an engage distance of 1000 the run starts beyond 1000 and is
    // given -800, which leaves about 200 of slack.
    BF_NATIVE(Zactor__Setstopdistance)(BfOwnGeom(ctx), -0.8f * HmVars(ctx)->m_fEngageDistance);
    BF_ARGS(SBfFollowArgs) = {20.0f, -0.8f * HmVars(ctx)->m_fEngageDistance, HmFightTarget(ctx), 0,
                              &HumanInUse()->m_AimAndFireAtTarget, {}, {}, 0.0f};
    KVN_CALL(*BfSlot<BfFollowObjectRunning>(ctx));
    self->m_Locals.m_lResult = BF_ARGS(SBfFollowArgs).m_lResult;
    KVN_RETURN();
    KVN_END();
}

// A side step at random, the other way when the first is refused.
float Alllevels_Human_RepositionAndFireState_F163(_ScriptState* ctx)
{
    KVN_BEGIN(SHmSideStepArgs, kBfCallee);
    self->m_Locals.m_lResult = 0;
    BF_NATIVE(Zactor__Setshootintogroundinfullbody)(BfOwnGeom(ctx), 1);
    BF_ARGS(SBfCopyArgs) = {1, 10.0f, HmFightTarget(ctx), 0};
    KVN_CALL(HumanInUse()->m_TurnToFaceObject);
    // Overwrites whatever direction the caller passed. A draw of 0.3 gives 1, the mirrored step to
    // the right, and a draw of 0.7 gives 0, the step to the left.
    self->m_Locals.m_iDirection = BF_NATIVE(Engine__Random)() < 0.5f ? 1 : 0;
    BF_ARGS(SHmAnimIfArgs) = {self->m_Locals.m_iDirection ? 0x8001u : 1u,
                              HumanInUse()->m_Statics.savedAnim_Movement_Walk_Left, 0};
    KVN_CALL(HumanInUse()->m_PlayAnimationIfAllowed);
    self->m_Locals.m_lResult = BF_ARGS(SHmAnimIfArgs).m_lResult ? 1u : 0u;
    if (!self->m_Locals.m_lResult) {
        // The two modes are swapped against the first try, so a refused right step becomes a left
        // one and the other way round. If this is refused too, the result stays 0 and the
        // character has not moved.
        BF_ARGS(SHmAnimIfArgs) = {self->m_Locals.m_iDirection ? 1u : 0x8001u,
                                  HumanInUse()->m_Statics.savedAnim_Movement_Walk_Left, 0};
        KVN_CALL(HumanInUse()->m_PlayAnimationIfAllowed);
        self->m_Locals.m_lResult = BF_ARGS(SHmAnimIfArgs).m_lResult ? 1u : 0u;
    }
    KVN_CLEANUP();
    BF_NATIVE(Zactor__Setshootintogroundinfullbody)(BfOwnGeom(ctx), 0);
    KVN_RETURN();
    KVN_END();
}

// The punch at a target within reach.
float Alllevels_Human_RepositionAndFireState_F164(_ScriptState* ctx)
{
    KVN_BEGIN(SHmTargetArgs, kBfCallee);
    // A target of 0 lowers the weapon for the punch. The target comes in as an argument and is
    // kept in the locals across the waits, so the weapon is raised again at the one that was
    // punched.
    BF_ARGS(SHmAimArgs) = {0.0f, 0};
    KVN_CALL(*BfSlot<HmAimWeaponAtObject>(ctx));
    BF_ARGS(SBfCopyArgs) = {1, 10.0f, self->m_Locals.m_rTarget, 0};
    KVN_CALL(HumanInUse()->m_TurnToFaceObject);
    BF_NATIVE(Ztk3Actor__Punch)(BfOwnGeom(ctx));
    KVN_SLEEP(1.0f);
    BF_ARGS(SHmAimArgs) = {0.0f, self->m_Locals.m_rTarget};
    KVN_CALL(*BfSlot<HmAimWeaponAtObject>(ctx));
    KVN_RETURN();
    KVN_END();
}

// Called back while the character runs: aims and fires at a visible target in front, else
// lowers the weapon and keeps it down for the rest of the move.
float Alllevels_Human_AimAndFireAtTarget(_ScriptState* ctx)
{
    KVN_BEGIN(SHmFloatResultArgs, kBfCallee);
    // If the target is out of sight or behind while the weapon is already down, neither branch
    // acts and the bit stays clear, so aiming can still begin later in the same move.
    if (!(HmAttackVars(ctx)->m_lAttackFlags & kHmStopAimingOnTheMove) && HmTargetVisibleFlag(ctx) &&
        Alllevels_Human_IsObjectInFront(ctx, HmFightTarget(ctx))) {
        if (!(HmFlags(ctx) & kHmIsAiming)) {
            BF_ARGS(SHmAimArgs) = {0.0f, HmFightTarget(ctx)};
            KVN_CALL(*BfSlot<HmAimWeaponAtObject>(ctx));
        }
        HmVars(ctx)->m_fAimDelayBase = 2.0f;
        BF_ARGS(SHmFloatResultArgs) = {0.0f};
        KVN_CALL(*BfSlot<HmGetAimDelay>(ctx));
        self->m_Locals.m_fResult = BF_ARGS(SHmFloatResultArgs).m_fResult;
        {
            uint32_t hit = 0;
            float at[3] = {};
            // The aim delay doubles as the verdict: it is kept when the weapon is in position and
            // on the target, and replaced by -1 otherwise. A delay of 0.6 that passes both tests
            // is handed to the fire call as 0.6, and a delay of 0 still fires, since the test
            // below is for 0 or more.
            self->m_Locals.m_fResult =
                BF_NATIVE(Ztk3Actor__Isaiminposition)(BfOwnGeom(ctx)) &&
                        BF_NATIVE(Ztk3Actor__Isaimingattarget)(BfOwnGeom(ctx), HmFightTarget(ctx),
                                                               self->m_Locals.m_fResult, &hit, at)
                    ? self->m_Locals.m_fResult
                    : -1.0f;
        }
        if (self->m_Locals.m_fResult >= 0.0f) {
            BF_ARGS(SHmShotsArgs) = {1, self->m_Locals.m_fResult, 0};
            KVN_CALL(*BfSlot<HmFireWeaponWithPrecision>(ctx));
        }
    } else if (HmFlags(ctx) & kHmIsAiming) {
        BF_ARGS(SHmAimArgs) = {0.0f, 0};
        KVN_CALL(*BfSlot<HmAimWeaponAtObject>(ctx));
        // Without this bit, a target flickering in and out of sight would have the weapon raised
        // and lowered over and over during the run. F162 and the waypoint run in
        // EngageTargetState_run clear it before they set off.
        HmAttackVars(ctx)->m_lAttackFlags |= kHmStopAimingOnTheMove;
    }
    KVN_RETURN();
    KVN_END();
}

// Clears the four engage flags on entry, so a side step still pending or a lost mark from an
// earlier engagement is not acted on, and the vision can be widened again.
float Alllevels_Human_EngageTargetState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    HmAttackVars(ctx)->m_lEngageFlags &= ~0xFu;
    Alllevels_Human_SetRandomAggressiveMood(ctx);
    KVN_RETURN();
    KVN_END();
}

// Undoes what the run leaves in place, the facing locked on the target and the raised weapon, so
// the next state does not inherit them.
float Alllevels_Human_EngageTargetState_destroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    KVN_CALL(*BfSlot<HmSetRandomAngryMood>(ctx));
    BF_NATIVE(Zlink__Lockfacing)(BfOwnGeom(ctx), 0);
    BF_ARGS(SHmAimArgs) = {0.0f, 0};
    KVN_CALL(*BfSlot<HmAimWeaponAtObject>(ctx));
    KVN_RETURN();
    KVN_END();
}

// Two nested loops. The outer one checks the target, measures the range and moves the character
// into it; the inner one turns, fires and clears the line of fire until the range no longer suits.
// Values needed across waits are kept in the attack variables: m_afOwn[0] is the distance,
// m_afOwn[1] the obstacle's stop distance, m_alOwn[2] the turn's result, m_alOwn[3] whether the
// aim cooldown carries on, and m_alOwn[4] the shot's result.
float Alllevels_Human_EngageTargetState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    BF_ARGS(SBfCopyArgs) = {1, 10.0f, HmFightTarget(ctx), 0};
    KVN_CALL(HumanInUse()->m_TurnToFaceObject);
    BF_ARGS(SHmWaitArgs) = {1};
    KVN_CALL(HumanInUse()->m_DrawWeapon);
    if (!HmTargetVisibleFlag(ctx)) {
        BF_ARGS(SHmAnyArgs) = {};
        KVN_CALL(*BfSlot<HmStartHuntingTarget>(ctx));
    }
    for (;;) {
        // Step 3: the check, then the range.
        if (BF_NATIVE(Zactor__Isdead)(HmFightTarget(ctx))) {
            // The dead target is dropped before the change of state, so nothing that follows reads
            // it as the current fight target.
            Alllevels_Perceptionconverter_SetFightTarget(ctx, 0, 0);
            KVN_CHANGE_STATE(HmState(kHm_StandDownState));
        }
        // The inner loop can break on its very first test, so this wait is what guarantees that
        // each outer pass gives up the frame.
        KVN_SLEEP(kBfWaitFrame);
        HmWidenVision(ctx);
        HmAttackVars(ctx)->m_afOwn[0] = BF_NATIVE(Zgeom__Getdistancetoobject)(BfOwnGeom(ctx), HmFightTarget(ctx));
        // The distance is not measured again between the range steps. At 80 the character punches,
        // then also retreats, and the inner loop breaks at once on the old 80 so that the outer
        // loop measures anew. At 180 it only retreats and goes on to fire. At 1500 with an engage
        // distance of 1000 it closes in, unless the last sighting has bit 18.
        if (HmAttackVars(ctx)->m_afOwn[0] <= 100.0f) {
            BF_ARGS(SHmTargetArgs) = {HmFightTarget(ctx)};
            KVN_CALL(HumanInUse()->m_RepositionAndFireState_F164);
        }
        BF_ARGS(SHmAimArgs) = {0.0f, HmFightTarget(ctx)};
        KVN_CALL(*BfSlot<HmAimWeaponAtObject>(ctx));
        if (HmAttackVars(ctx)->m_afOwn[0] < 250.0f) {
            KVN_CALL(HumanInUse()->m_RetreatFromTarget);
        } else if (HmAttackVars(ctx)->m_afOwn[0] > HmVars(ctx)->m_fEngageDistance &&
                   !Alllevels_Perceptionconverter_HasLastVisualKindBit(ctx, 18)) {
            KVN_CALL(HumanInUse()->m_RepositionAndFireState_F162);
        }
        // The character may just have moved, so the first firing pass has to set the aim cooldown
        // anew.
        HmAttackVars(ctx)->m_alOwn[3] = 0;
        BF_NATIVE(Zlink__Lockfacing)(BfOwnGeom(ctx), HmFightTarget(ctx));
        // Step 7: the firing loop, left for the check when the target is dead, within reach, or
        // out of range while no path runs.
        for (;;) {
            // The range counts as lost only while the path status is 0; with a path running, the
            // character keeps firing although the target is beyond the engage distance.
            if (BF_NATIVE(Zactor__Isdead)(HmFightTarget(ctx)) || HmAttackVars(ctx)->m_afOwn[0] <= 100.0f ||
                (PcVars(ctx)->m_lPathStatus == 0 && HmAttackVars(ctx)->m_afOwn[0] >= HmVars(ctx)->m_fEngageDistance))
                break;
            KVN_SLEEP(kBfWaitFrame);
            HmWidenVision(ctx);
            BF_ARGS(SBfCopyArgs) = {1, 10.0f, HmFightTarget(ctx), 0};
            KVN_CALL(HumanInUse()->m_TurnToFaceObject);
            HmAttackVars(ctx)->m_alOwn[2] = BF_ARGS(SBfCopyArgs).m_lResult;
            // The cooldown carries on only if the previous pass left the character in place and
            // this turn gave a nonzero result. After a step or on a first pass m_alOwn[3] is 0,
            // and the cooldown is set again.
            if (!(HmAttackVars(ctx)->m_alOwn[3] && HmAttackVars(ctx)->m_alOwn[2]))
                Alllevels_Human_UpdateAimCooldownByWeapon(ctx);
            HmAttackVars(ctx)->m_alOwn[3] = 1;
            BF_ARGS(SHmShootArgs) = {2, 999.0f, HmFightTarget(ctx), 0, 0.0f};
            KVN_CALL(*BfSlot<HmAimAtTargetOrPosition>(ctx));
            HmAttackVars(ctx)->m_alOwn[4] = BF_ARGS(SHmShootArgs).m_lResult;
            // A nonzero result withdraws the lost mark before the check at the end of the pass, so
            // that mark no longer starts the hunt.
            if (HmAttackVars(ctx)->m_alOwn[4])
                HmAttackVars(ctx)->m_lEngageFlags &= ~kHmTargetLost;
            // No shot although the target can be seen: the character tries to get a clear line by
            // a run, a new position or a side step. The other branch covers both a shot that went
            // well and a target out of view.
            if (!HmAttackVars(ctx)->m_alOwn[4] &&
                BF_NATIVE(Ztk3Actor__Isobjectvisible)(BfOwnGeom(ctx), HmFightTarget(ctx))) {
                BF_ARGS(SHmBackupArgs) = {};
                KVN_CALL(HumanInUse()->m_RepositionAndFireState_F161);
                {
                    const float stop = BF_NATIVE(Ztk3Actor__Calculatestopdistancetoavoidobstacle)(BfOwnGeom(ctx));
                    HmAttackVars(ctx)->m_afOwn[1] = stop;
                }
                // Stop distances are negative here, so this asks for a magnitude above 200: -350
                // starts the run, while -150 leaves it to the choices below.
                if (HmAttackVars(ctx)->m_afOwn[1] < -200.0f) {
                    BF_NATIVE(Zactor__Setstopdistance)(BfOwnGeom(ctx), HmAttackVars(ctx)->m_afOwn[1]);
                    HmAttackVars(ctx)->m_lAttackFlags &= ~kHmStopAimingOnTheMove;
                    BF_ARGS(SBfWaypointArgs) = {HmFightTarget(ctx), 0, &HumanInUse()->m_AimAndFireAtTarget, 0, 0};
                    KVN_CALL(BasefuncInUse()->m_RunToWaypoint);
                    if (PcVars(ctx)->m_lPathStatus != 1)
                        HmAttackVars(ctx)->m_alOwn[3] = 0;
                } else if (BF_NATIVE(Engine__Random)() > 0.8f) {
                    // Only asks. The spot comes back as a changeposition message, whose handler
                    // leaves this state, and until then the firing loop carries on.
                    BF_NATIVE(Fightcontroller__Requestnewposition)(BfOwnGeom(ctx));
                } else if (HmVars(ctx)->m_rAimHitObject) {
                    {
                        // Works on a copy because the call below turns the point into the
                        // character's own frame in place, and the stored hit position must stay as
                        // it was.
                        float local[3] = {HmVars(ctx)->m_afAimHitPosition[0], HmVars(ctx)->m_afAimHitPosition[1],
                                          HmVars(ctx)->m_afAimHitPosition[2]};
                        BF_NATIVE(Zgeom__Getlocalpoint)(BfOwnGeom(ctx), local);
                        // The sign of the first local coordinate picks the side: a hit at -30
                        // gives a step to the left, one at 30 or exactly 0 a step to the right.
                        BF_ARGS(SHmSideStepArgs) = {local[0] < 0.0f ? 0 : 1, 0};
                    }
                    KVN_CALL(HumanInUse()->m_SideStep);
                    // Inverted on purpose: a step that was played stores 0 and so restarts the aim
                    // cooldown, while a refused one stores 1 and lets it run on.
                    HmAttackVars(ctx)->m_alOwn[3] = BF_ARGS(SHmSideStepArgs).m_lResult ? 0u : 1u;
                } else {
                    BF_ARGS(SHmSideStepArgs) = {0, 0};
                    KVN_CALL(HumanInUse()->m_RepositionAndFireState_F163);
                    HmAttackVars(ctx)->m_alOwn[3] = BF_ARGS(SHmSideStepArgs).m_lResult ? 0u : 1u;
                }
            } else {
                if (HmAttackVars(ctx)->m_lEngageFlags & (kHmSideStepLeft | kHmSideStepRight)) {
                    // The direction is read before the bits are cleared on the next line. If shots
                    // came from both sides, right wins and both requests are settled by this one
                    // step.
                    BF_ARGS(SHmSideStepArgs) = {(HmAttackVars(ctx)->m_lEngageFlags & kHmSideStepRight) ? 1 : 0, 0};
                    // Cleared before the step and not after it, so a shot that arrives while the
                    // step plays is kept for the next pass.
                    HmAttackVars(ctx)->m_lEngageFlags &= ~(kHmSideStepLeft | kHmSideStepRight);
                    HmAttackVars(ctx)->m_alOwn[3] = 0;
                    KVN_CALL(HumanInUse()->m_SideStep);
                }
                KVN_SLEEP(PcStatics().m_DifficultySettings.BurstLength + 0.2f * BF_NATIVE(Engine__Random)());
            }
            // While the player is outside the navigation area the mark stays set and the loop goes
            // on; the hunt starts on the first pass that finds the player inside it.
            if ((HmAttackVars(ctx)->m_lEngageFlags & kHmTargetLost) &&
                BF_NATIVE(Silevelcontrol__Isteskerinsidepathfinder)()) {
                // Clears the sighting by hand, because the perception message that reports the
                // loss is swallowed while the lost mark is set. The weapon and the facing lock are
                // released before the hunt begins, as they would hold the character on the old
                // target.
                PcVars(ctx)->m_lPerceptionFlags &= ~kPcSuspectInSight;
                BF_ARGS(SHmAimArgs) = {0.0f, 0};
                KVN_CALL(*BfSlot<HmAimWeaponAtObject>(ctx));
                BF_NATIVE(Zlink__Lockfacing)(BfOwnGeom(ctx), 0);
                BF_ARGS(SHmAnyArgs) = {};
                KVN_CALL(*BfSlot<HmStartHuntingTarget>(ctx));
            }
            // Measured at the end of the pass, after any run or step, so the loop's own test
            // judges the distance from where the character now stands.
            HmAttackVars(ctx)->m_afOwn[0] =
                BF_NATIVE(Zgeom__Getdistancetoobject)(BfOwnGeom(ctx), HmFightTarget(ctx));
        }
    }
    KVN_END_RUN();
}

// Runs to the spot the fight controller gave, firing on the move, then engages again.
float Alllevels_Human_RepositionAndFireState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    BF_ARGS(SHmAimArgs) = {0.0f, HmFightTarget(ctx)};
    KVN_CALL(*BfSlot<HmAimWeaponAtObject>(ctx));
    {
        // The message handler wrote this position before it changed to this state; the run only
        // reads it.
        const float* at = HmAttackVars(ctx)->m_afRepositionTarget;
        BF_ARGS(SBfPositionFollowArgs) = {{at[0], at[1], at[2]}, 0, &HumanInUse()->m_AimAndFireAtTarget};
    }
    KVN_CALL(BasefuncInUse()->m_RunToPositionWithFollowUp);
    BF_ARGS(SBfCopyArgs) = {1, 10.0f, HmFightTarget(ctx), 0};
    KVN_CALL(HumanInUse()->m_TurnToFaceObject);
    BF_ARGS(SHmAimArgs) = {0.0f, HmFightTarget(ctx)};
    KVN_CALL(*BfSlot<HmAimWeaponAtObject>(ctx));
    BF_NATIVE(Zlink__Lockfacing)(BfOwnGeom(ctx), HmFightTarget(ctx));
    KVN_CHANGE_STATE(HmState(kHm_EngageTargetState));
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

// A new position from the fight controller sends the character there; a shot of the player asks
// for a side step away from the side it came from; the player slipping out of sight inside the
// navigation area marks the target lost, and while it is lost the lost-sight perception waits for
// the run's own check. The rest goes on to the attack's handler.
void Alllevels_Human_EngageTargetState_messages(_ScriptState* ctx, unsigned short id, void* payload)
{
    switch (id) {
    case kScriptMsg_perception: {
        PerceptionRecord r{};
        if (payload)
            std::memcpy(&r, payload, sizeof r);
        // Swallowed so that the attack's handler does not react to the loss ahead of the run,
        // which does its own clean-up first.
        if (r.m_lKind == LostSource && (HmAttackVars(ctx)->m_lEngageFlags & kHmTargetLost))
            return;
        break;
    }
    case kScriptMsg_objectnotvisible: {
        uint32_t who = 0;
        if (payload)
            std::memcpy(&who, payload, sizeof who);
        // Without a perception converter this is 0, and since a who of 0 is turned away first, the
        // two cannot match by accident.
        const uint32_t tesker = PerceptionconverterInUse() ? PcStatics().m_rTesker : 0;
        if (who == 0 || who != tesker || HmFightTarget(ctx) != tesker ||
            !(HmAttackVars(ctx)->m_lEngageFlags & kHmAlertVisionSet))
            break;
        if (Alllevels_Perceptionconverter_HasLastVisualKindBit(ctx, 18) &&
            BF_NATIVE(Silevelcontrol__Isteskerinsidepathfinder)())
            HmAttackVars(ctx)->m_lEngageFlags |= kHmTargetLost;
        // Once the message concerns the player as fight target with widened vision, it ends here
        // even if the mark was not set, and the attack's handler does not see it.
        return;
    }
    case kScriptMsg_fightcontroller_changeposition: {
        SHmPositionMsg m{};
        if (payload)
            std::memcpy(&m, payload, sizeof m);
        // Must be stored before the change of state, since the repositioning run takes its
        // destination from there.
        std::memcpy(HmAttackVars(ctx)->m_afRepositionTarget, m.m_afPosition, sizeof m.m_afPosition);
        KvHandlerChangeState(ctx, HmState(kHm_RepositionAndFireState));
        return;
    }
    case kScriptMsg_tk3underfire: {
        SHmUnderFireMsg m{};
        if (payload)
            std::memcpy(&m, payload, sizeof m);
        if (m.m_rShooter != 0 && PerceptionconverterInUse() && m.m_rShooter == PcStatics().m_rTesker) {
            // Only noted here, since a message handler cannot wait for an animation. The firing
            // loop plays the step on a pass where the line of fire is not blocked.
            HmAttackVars(ctx)->m_lEngageFlags |= m.m_nSide ? kHmSideStepRight : kHmSideStepLeft;
            return;
        }
        break;
    }
    default: break;
    }
    KvPassOn(ctx, HmState(kHm_EngageTargetState), id, payload);
}

// The repositioning run goes on when the target drops out of sight; the rest is the engagement's.
void Alllevels_Human_RepositionAndFireState_messages(_ScriptState* ctx, unsigned short id, void* payload)
{
    // A perception message without a payload cannot be told apart by kind, so it is passed on like
    // the rest.
    if (id == kScriptMsg_perception && payload) {
        PerceptionRecord r{};
        std::memcpy(&r, payload, sizeof r);
        if (r.m_lKind == LostSource)
            return;
    }
    KvPassOn(ctx, HmState(kHm_RepositionAndFireState), id, payload);
}
