// The guard watching a player at a door: one who picks its lock (WarnAboutLockpickingState) and
// one who looks through its keyhole (KeyholeReactionState). Both are warned in rounds of 3.5 s
// while they go on (the module's one warner speaking at the second and third), aimed at from the
// third round and turned on from the fourth. After the picking the warner watches the player at
// the stored level 2, rebuking him every 10 s within 400, until he is 600 away and out of sight.
#include "scripts/library/guard/guard.h"

#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/civilian/civiliancalls.h"
#include "scripts/library/human/humanslots.h"

#include <cstring>

namespace {

// The warning rounds: what they watch (0 the picked door, 1 the keyhole), then their own.
struct SGdRoundArgs {
    // The one input of a round call, read before each round. Callers pass 0 for the two fields
    // after it, and WarnInRounds sets them itself before its loop.
    uint32_t m_lKeyhole;
    float m_fDeadline;
    int32_t m_iRound;
};
// The watch after the picking.
struct SGdWatchLocals {
    float m_fNextRebuke;
    float m_fDistance;
};

// Measured from the player to the picked door, not to the guard.
constexpr float kGdPickerNear = 300.0f;
constexpr float kGdWatchFar = 600.0f;
constexpr float kGdRebukeNear = 400.0f;

// The loop condition of WarnInRounds. For the door it goes by distance alone, so a player who
// stops picking but stays within 300 of the door is still warned; for the keyhole the rounds end
// as soon as he no longer looks through it.
bool GdRoundsGoOn(_ScriptState* ctx, uint32_t keyhole)
{
    if (keyhole)
        return BF_NATIVE(Silevelcontrol__Isteskerloookingthroughkeyhole)() != 0;
    return BF_NATIVE(Scene__Getdistancebetweenobjects)(CvPlayer(), CvVars(ctx)->m_rProtectedDoor) < kGdPickerNear;
}

float GdDistanceToPlayer(_ScriptState* ctx)
{
    return BF_NATIVE(Zgeom__Getdistancetoobject)(BfOwnGeom(ctx), CvPlayer());
}

// While the player goes on: a round every kCvLockpickRound seconds, faced every 0.2 s; the
// weapon comes down when he stops.
float Alllevels_Guard_WarnInRounds(_ScriptState* ctx)
{
    // The frame type here must be the one whose size GuardFillLockpickStates registers for this
    // function. The same holds for each KVN_BEGIN in the file.
    KVN_BEGIN(SGdRoundArgs, kBfCallee);
    self->m_Locals.m_fDeadline = PcNow() + kCvLockpickRound;
    self->m_Locals.m_iRound = 1;
    while (GdRoundsGoOn(ctx, self->m_Locals.m_lKeyhole)) {
        KVN_CHECK_TIMEOUT();
        CV_TURN_TO(CvPlayer(), 1u);
        if (PcNow() > self->m_Locals.m_fDeadline) {
            // Tested before the count is raised, so the player is first turned on when round 4 has
            // run out. With rounds of 3.5 s that is after about 14 s: round 2 starts at 3.5, round
            // 3 at 7, round 4 at 10.5. Time spent inside the calls comes on top.
            if (self->m_Locals.m_iRound >= 4) {
                BF_ARGS(SHmActorArgs) = {CvPlayer()};
                KVN_CALL(*BfSlot<HmMakeActorVisible>(ctx));
            }
            // Counted from now and not from the old deadline, so a slow turn or aim lengthens the
            // round and no missed round is made up for.
            self->m_Locals.m_fDeadline = PcNow() + kCvLockpickRound;
            self->m_Locals.m_iRound += 1;
            CvSpeakLockpickRound(ctx, self->m_Locals.m_iRound);
            if (self->m_Locals.m_iRound >= 3) {
                BF_ARGS(SHmAimArgs) = {0.0f, CvPlayer()};
                KVN_CALL(*BfSlot<HmAimWeaponAtObject>(ctx));
            }
        }
        KVN_SLEEP(0.2f);
    }
    // A zero target lowers the weapon. This runs however few rounds there were, also when the
    // player stopped before the third and nothing was aimed.
    BF_ARGS(SHmAimArgs) = {0.0f, 0};
    KVN_CALL(*BfSlot<HmAimWeaponAtObject>(ctx));
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Guard_WarnAboutLockpickingState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    Alllevels_Human_SetRandomAngryMood(ctx);
    // The claim taken here is given back by the state's exit function. The watch loop and the
    // cover search both test it, so a guard that loses it drops out of the watch.
    CvTakeLockpickingWarner(ctx);
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Guard_WarnAboutLockpickingState_destroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    CvReleaseLockpickingWarner(ctx);
    BF_NATIVE(Ztk3Actor__Enableubholdanims)(BfOwnGeom(ctx));
    KVN_RETURN();
    KVN_END();
}

void Alllevels_Guard_WarnAboutLockpickingState_messages(_ScriptState* ctx, unsigned short id, void* payload)
{
    // The door protection comes in addition to the normal handling: the message is passed on in
    // either case.
    if (id == kScriptMsg_perception)
        CvProtectDoorOnLockpickPerception(ctx, payload);
    KvPassOn(ctx, GdState(kGd_WarnAboutLockpickingState), id, payload);
}

float Alllevels_Guard_WarnAboutLockpickingState_run(_ScriptState* ctx)
{
    KVN_BEGIN(SGdWatchLocals, kBfCallee);
    // The run goes to the stored spot of the perception, not to the player, who may have moved
    // since. At 100 or nearer the guard stays where it is.
    if (BF_NATIVE(Zgeom__Getdistancetopos)(BfOwnGeom(ctx), PcVars(ctx)->m_StoredPerception.m_afPosition) > 100.0f) {
        BF_NATIVE(Zactor__Setstopdistance)(BfOwnGeom(ctx), -100.0f);
        BF_ARGS(SBfPositionFollowArgs) = {};
        std::memcpy(BF_ARGS(SBfPositionFollowArgs).m_afPosition, PcVars(ctx)->m_StoredPerception.m_afPosition,
                    sizeof PcVars(ctx)->m_StoredPerception.m_afPosition);
        KVN_CALL(BasefuncInUse()->m_RunToPositionWithFollowUp);
    }
    CV_TURN_TO(CvPlayer(), 1u);
    // Asked only after the run and the turn. If the player has stopped picking by then, the
    // warnings are skipped and the watch starts directly.
    if (BF_NATIVE(Silevelcontrol__Isteskerlockpicking)()) {
        // While the door protection has not been sent, the guard tries it here, and on success
        // turns on the player at once, ahead of the first warning round.
        if (!(CvVars(ctx)->m_nCivilianFlags & kCvDoorProtectSent)) {
            if (GdProtectPickedDoor(ctx)) {
                BF_ARGS(SHmActorArgs) = {CvPlayer()};
                KVN_CALL(*BfSlot<HmMakeActorVisible>(ctx));
            }
            KVN_CHECK_TIMEOUT();
        }
        BF_ARGS(SGdRoundArgs) = {0, 0.0f, 0};
        KVN_CALL(GuardInUse()->m_WarnInRounds);
    }
    // The watch.
    PcVars(ctx)->m_StoredPerception.m_lLevel = Strange;
    CV_TURN_TO(CvPlayer(), 1u);
    self->m_Locals.m_fNextRebuke = PcNow() + 10.0f;
    self->m_Locals.m_fDistance = GdDistanceToPlayer(ctx);
    // The watch ends when the player is both far and unseen, or when the claim is lost. At 650 but
    // visible he is still watched, and so he is at 300 behind a wall; at 650 and hidden the loop
    // stops.
    while (!(self->m_Locals.m_fDistance >= kGdWatchFar && !BF_NATIVE(Ztk3Actor__Isteskervisible)(BfOwnGeom(ctx))) &&
           CvIsLockpickingWarner(ctx)) {
        KVN_CHECK_TIMEOUT();
        GdVars(ctx)->m_lGuardFlags &= ~kGdLockpickSearchPending;
        CV_TURN_TO(CvPlayer(), 1u);
        // A rebuke and a new idle segment wait until the running idle animation has ended, so the
        // gap between rebukes is 10 s or somewhat more.
        if (!BF_NATIVE(Zlink__Checkanimrunning)(BfOwnGeom(ctx), BfVars(ctx)->m_hIdleAnim)) {
            if (PcNow() > self->m_Locals.m_fNextRebuke) {
                // Restarted even when the player turns out to be too far for a rebuke. At 450 the
                // guard only turns towards the source, and the next chance comes 10 s later even
                // if the player steps closer at once.
                self->m_Locals.m_fNextRebuke = PcNow() + 10.0f;
                for (;;) {
                    CV_TURN_TO(PcVars(ctx)->m_StoredPerception.m_rSource, 1u);
                    // The result has to be read right after the turn, before the argument area is
                    // filled for another call. A nonzero result means turning again after a short
                    // sleep.
                    if (!BF_ARGS(SBfCopyArgs).m_lResult)
                        break;
                    KVN_SLEEP(0.01f);
                }
                if (self->m_Locals.m_fDistance < kGdRebukeNear) {
                    CvSpeak(ctx, 68);
                    GD_DENY_GESTURE();
                }
            }
            BF_ARGS(SBfAnimArgs) = CvStandRelaxedArgs();
            KVN_CALL(*BfSlot<BfPlayIdleAnimationSegment>(ctx));
        }
        KVN_SLEEP(0.5f);
        self->m_Locals.m_fDistance = GdDistanceToPlayer(ctx);
    }
    // Each pass of the watch clears this flag first, so it is still set here only if it was raised
    // during the last pass, or before a watch that made no pass at all.
    if ((GdVars(ctx)->m_lGuardFlags & kGdLockpickSearchPending) && CvIsLockpickingWarner(ctx)) {
        BF_ARGS(SHmCoverSearchArgs) = {};
        std::memcpy(BF_ARGS(SHmCoverSearchArgs).m_afCentre, PcVars(ctx)->m_StoredPerception.m_afPosition,
                    sizeof PcVars(ctx)->m_StoredPerception.m_afPosition);
        KVN_CALL(*BfSlot<HmSearchAroundCovers>(ctx));
    }
    KVN_CALL(*BfSlot<GdEnterIdle>(ctx));
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

// Unlike the lockpicking state this one takes no warner claim and has no watch afterwards: the
// guard runs to the player himself, warns while he looks through the keyhole and goes back to
// idle.
float Alllevels_Guard_KeyholeReactionState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    Alllevels_Human_SetRandomAngryMood(ctx);
    if (GdDistanceToPlayer(ctx) > 100.0f) {
        BF_NATIVE(Zactor__Setstopdistance)(BfOwnGeom(ctx), -100.0f);
        BF_ARGS(SBfWaypointArgs) = {CvPlayer(), 0, nullptr, 0, 0};
        KVN_CALL(BasefuncInUse()->m_RunToWaypoint);
    }
    CV_TURN_TO(CvPlayer(), 1u);
    if (BF_NATIVE(Silevelcontrol__Isteskerloookingthroughkeyhole)()) {
        BF_ARGS(SGdRoundArgs) = {1, 0.0f, 0};
        KVN_CALL(GuardInUse()->m_WarnInRounds);
    }
    KVN_CALL(*BfSlot<GdEnterIdle>(ctx));
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

_FUNCTIONCONTROLLER GdLockpickDesc(ScriptFunction code, uint16_t frame)
{
    return {code, frame, 0, 0, nullptr};
}

}  // namespace

void GuardFillLockpickStates(SGuardRecords* r)
{
    SGdState& w = r->m_aStates[kGd_WarnAboutLockpickingState];
    w.m_Run = GdLockpickDesc(&Alllevels_Guard_WarnAboutLockpickingState_run, KvFrameSize<SGdWatchLocals>());
    r->m_WarnAboutLockpickingEnter =
        GdLockpickDesc(&Alllevels_Guard_WarnAboutLockpickingState_enter, KvFrameSize<KvNoLocals>());
    r->m_WarnAboutLockpickingDestroy =
        GdLockpickDesc(&Alllevels_Guard_WarnAboutLockpickingState_destroy, KvFrameSize<KvNoLocals>());
    // These pointers lead into the record itself, so it must stay at its address once filled; a
    // copy would still point to the old one.
    w.m_State.m_pEnter = &r->m_WarnAboutLockpickingEnter;
    w.m_State.m_pExit = &r->m_WarnAboutLockpickingDestroy;
    w.m_State.m_pfnHandler = &Alllevels_Guard_WarnAboutLockpickingState_messages;
    r->m_WarnInRounds = GdLockpickDesc(&Alllevels_Guard_WarnInRounds, KvFrameSize<SGdRoundArgs>());
    r->m_aStates[kGd_KeyholeReactionState].m_Run =
        GdLockpickDesc(&Alllevels_Guard_KeyholeReactionState_run, KvFrameSize<KvNoLocals>());
}
