// The hunt for a target lost from sight: the run to where it was last perceived, the trail of the
// player's reachable positions for the difficulty's time (and on while he stays near in the
// hunted dress), the search on foot with the weapon raised whenever the target is in front, the
// chase of a player hiding behind the next door, and the report of the last sighting by radio.
#include "scripts/library/human/human.h"

#include "scripts/library/basefunc/basefuncnatives.h"
#include "script/scriptmsgids.h"

#include <cmath>
#include <cstring>

namespace {

// A bit of m_lAttackFlags; the chase clears it just before it rushes the player.
constexpr uint32_t kHmStopAimingOnTheMove = 1u << 0;

// May be 0, so the callers that compare it with HmHuntPlayer test it for 0 first.
uint32_t HmHuntTarget(_ScriptState* ctx)
{
    return PcVars(ctx)->m_rFightTarget;
}

// Gives 0 when no perception converter is in use. A comparison with it needs a nonzero handle on
// the other side, or two zeros would pass for the player.
uint32_t HmHuntPlayer()
{
    return PerceptionconverterInUse() ? PcStatics().m_rTesker : 0;
}

// A different handle from HmHuntPlayer: this one serves the death and room tests, the other the
// comparisons with targets and sources.
uint32_t HmHuntPlayerActor()
{
    return PerceptionconverterInUse() ? PcStatics().m_rTeskerActor : 0;
}

// Points into the stored perception itself. Writing through it moves the sighting that the search,
// the cover search and the radio report use later.
float* HmStoredPosition(_ScriptState* ctx)
{
    return PcVars(ctx)->m_StoredPerception.m_afPosition;
}

// Copies with memcpy, so the two positions must not overlap.
void HmCopy3(float* to, const float* from)
{
    std::memcpy(to, from, 3 * sizeof(float));
}

// Height counts as well: two points 30 apart on the ground and 40 in height are 50 apart, which is
// not yet over the trail's limit of 50.
float HmDist3(const float* a, const float* b)
{
    const float x = a[0] - b[0], y = a[1] - b[1], z = a[2] - b[2];
    return std::sqrt(x * x + y * y + z * z);
}

// A run from the last sighting keeps its distance when the sighting says so.
void HmHuntStopDistance(_ScriptState* ctx)
{
    // Otherwise the stop distance is left as it was. The hunt calls this anew ahead of its runs,
    // not once for the whole trail.
    if (Alllevels_Perceptionconverter_HasLastVisualKindBit(ctx, 18))
        BF_NATIVE(Zactor__Setstopdistance)(BfOwnGeom(ctx), -200.0f);
}

bool HmPlayerInAnyCloset()
{
    return BF_NATIVE(Silevelcontrol__Isteskerincloset)(0) != 0;
}

// The player no one can reach, or one close in front: step back, shut his door, step aside.
bool HmHuntMustBackOff(_ScriptState* ctx, float distance)
{
    // At 150 with the target in front the answer is yes; at 250 it is yes only if the player can't
    // be reached.
    return !BF_NATIVE(Silevelcontrol__Isteskerinreachableposition)() ||
           (distance < 200.0f && BF_NATIVE(Ztk3Actor__Objectisinfront)(BfOwnGeom(ctx), HmHuntTarget(ctx)));
}

}  // namespace

SHmHuntVars* HmHuntVars(_ScriptState* ctx)
{
    // Valid only while the current state's memory has this layout. The hunt, the search and the
    // chase all read it so, which is how the hiding door found in the search reaches the chase.
    return reinterpret_cast<SHmHuntVars*>(ctx->m_pStateVars);
}

// Slot 120: the hunt.
float Alllevels_Human_StartHuntingTarget(_ScriptState* ctx)
{
    KVN_BEGIN(SHmAnyArgs, kKvMinCallee);
    KVN_CHANGE_STATE(HmState(kHm_HuntTargetState));
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Human_HuntTargetState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    {
        SHmHuntVars* h = HmHuntVars(ctx);
        // The dress counts as matching until the trail compares it, and a stop request left from
        // before is dropped.
        h->m_lHuntFlags = (h->m_lHuntFlags | kHmHuntDressMatches | kHmHuntTracking) & ~kHmHuntStopTracking;
        // Starts the clock that the standstill test and the handler's test for a found body
        // measure from.
        h->m_fLastTrackTime = PcNow();
        // The target's real position at the start; the trail later compares the reachable position
        // with it to tell whether the player has moved on.
        BF_NATIVE(Scene__Getobjectposition)(h->m_afLastKnownPosition, HmHuntTarget(ctx));
    }
    // A player in a closet in this very room needs no trail, so the hunt is left for the closet
    // approach at once.
    if (HmPlayerInAnyCloset() &&
        BF_NATIVE(Zgeom__Getcurrentroom)(BfOwnGeom(ctx)) == BF_NATIVE(Zgeom__Getcurrentroom)(HmHuntPlayerActor())) {
        KVN_CHANGE_STATE(HmState(kHm_ApproachHidingClosetState));
    }
    Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, 0);
    BF_NATIVE(Fightcontroller__Huntingtarget)(BfOwnGeom(ctx), static_cast<uint32_t>(HmVars(ctx)->m_nRadioChannel),
                                              HmHuntTarget(ctx));
    BF_ARGS(SHmResultArgs) = {0};
    KVN_CALL(HumanInUse()->m_ConsiderJoiningFight);
    // Set again after the wait above. While it is clear the handler takes the trail for finished
    // and answers shots at the player by going back to the fight.
    HmHuntVars(ctx)->m_lHuntFlags |= kHmHuntTracking;
    // Done for the player alone, and the destroy step sets the value 8 under the same condition.
    // The two tests have to stay alike.
    if (HmHuntTarget(ctx) != 0 && HmHuntTarget(ctx) == HmHuntPlayer())
        BF_NATIVE(Ztk3Actor__Setvisibletypes)(BfOwnGeom(ctx), 12);
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Human_HuntTargetState_destroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    if (HmHuntTarget(ctx) != 0 && HmHuntTarget(ctx) == HmHuntPlayer())
        BF_NATIVE(Ztk3Actor__Setvisibletypes)(BfOwnGeom(ctx), 8);
    // Ends a run still under way, so it does not carry on into the next state.
    Alllevels_Human_StopMovingAtDistance(ctx, 70.0f);
    KVN_RETURN();
    KVN_END();
}

// Each change of state ends the run; the next step comes only when a change was refused.
float Alllevels_Human_HuntTargetState_run(_ScriptState* ctx)
{
    KVN_BEGIN(SHmHuntRunLocals, kBfCallee);
    // An unarmed character does not hunt; it flees before any run is started.
    if (!(PcVars(ctx)->m_lPerceptionFlags & kPcArmed)) {
        KVN_CHANGE_STATE(HmPlace(ctx, kHmPlaceFleeFromThreat));
    }
    if (BF_NATIVE(Zactor__Isdead)(HmHuntPlayerActor())) {
        Alllevels_Human_StopMovingAtDistance(ctx, 70.0f);
        KVN_CHANGE_STATE(HmState(kHm_StandDownState));
    }
    // The run to the last perceived position, else to where the level says the player can be
    // reached.
    HmHuntStopDistance(ctx);
    BF_ARGS(SBfPositionArgs) = {};
    // The position goes in after the record has been cleared; the other way round the clearing
    // would wipe it.
    HmCopy3(BF_ARGS(SBfPositionArgs).m_afPosition, HmStoredPosition(ctx));
    KVN_CALL(*BfSlot<BfRunToPosition>(ctx));
    if (!BF_ARGS(SBfPositionArgs).m_lResult) {
        HmHuntStopDistance(ctx);
        // Overwrites the stored sighting, so from here on the hunt, its report and its cover
        // search refer to the reachable position.
        BF_NATIVE(Silevelcontrol__Getreachableteskerpfpos)(HmStoredPosition(ctx));
        BF_ARGS(SBfPositionArgs) = {};
        HmCopy3(BF_ARGS(SBfPositionArgs).m_afPosition, HmStoredPosition(ctx));
        KVN_CALL(*BfSlot<BfRunToPosition>(ctx));
    }
    {
        const float now = PcNow();
        // Counted from the time of the sighting and not from now: seen at 100 with a track time of
        // 20 the trail ends at 120, so arriving here at 108 leaves 12 seconds.
        self->m_Locals.m_fTrackEnd =
            PcVars(ctx)->m_StoredPerception.m_fTime + PcStatics().m_DifficultySettings.HuntTargetTrackTime;
        self->m_Locals.m_lStillTracking = now < self->m_Locals.m_fTrackEnd ? 1u : 0u;
        // Starts at 0 so that the distance test can't end the trail before the first pass has
        // measured it, even if the track time is already over.
        self->m_Locals.m_fDistance = 0.0f;
        SHmHuntVars* h = HmHuntVars(ctx);
        h->m_lHuntFlags = (h->m_lHuntFlags & ~kHmHuntStopTracking) | kHmHuntDressMatches;
        h->m_fLastTrackTime = now;
    }
    // The trail, checked every 0.1 s: while the track time lasts, and after it while the target
    // stays within 1000 in the hunted dress.
    for (;;) {
        {
            // During the track time only a stop request ends the trail. Afterwards distance and
            // dress count too: at 999 in the hunted dress it goes on, at exactly 1000 it ends.
            const uint32_t flags = HmHuntVars(ctx)->m_lHuntFlags;
            if (self->m_Locals.m_lStillTracking ? (flags & kHmHuntStopTracking) != 0
                                                : self->m_Locals.m_fDistance >= 1000.0f ||
                                                      !(flags & kHmHuntDressMatches) || (flags & kHmHuntStopTracking))
                break;
        }
        KVN_CHECK_TIMEOUT();
        BF_ARGS(SHmAnyArgs) = {};
        KVN_CALL(*BfSlot<HmF121>(ctx));
        // Tested on each pass as at the start, since the player may die during any of the waits.
        if (BF_NATIVE(Zactor__Isdead)(HmHuntPlayerActor())) {
            Alllevels_Human_StopMovingAtDistance(ctx, 70.0f);
            KVN_CHANGE_STATE(HmState(kHm_StandDownState));
        }
        if (HmPlayerInAnyCloset()) {
            BF_NATIVE(Zactor__Setstopdistance)(BfOwnGeom(ctx), 200.0f + 100.0f * BF_NATIVE(Engine__Random)());
            BF_ARGS(SBfPositionFollowArgs) = {};
            HmCopy3(BF_ARGS(SBfPositionFollowArgs).m_afPosition, HmStoredPosition(ctx));
            KVN_CALL(BasefuncInUse()->m_RunToPositionWithFollowUp);
            // Ends the trail at the next loop test. The rest of this pass still runs, so the
            // elevator test can still change the state first.
            HmHuntVars(ctx)->m_lHuntFlags |= kHmHuntStopTracking;
        } else {
            BF_NATIVE(Silevelcontrol__Getreachableteskerpfpos)(self->m_Locals.m_afReachable);
            // Compared with the last position that a run was accepted for. Small steps of the
            // player add up until he is more than 50 away from it, and a new run starts.
            if (HmDist3(HmHuntVars(ctx)->m_afLastKnownPosition, self->m_Locals.m_afReachable) > 50.0f) {
                // The player moved on: after him.
                HmHuntStopDistance(ctx);
                BF_ARGS(SBfPositionArgs) = {};
                HmCopy3(BF_ARGS(SBfPositionArgs).m_afPosition, self->m_Locals.m_afReachable);
                KVN_CALL(*BfSlot<BfRunToPosition>(ctx));
                // Both positions move only when the run was accepted. After a refusal the old ones
                // stay, so the next pass can try again.
                if (BF_ARGS(SBfPositionArgs).m_lResult) {
                    HmCopy3(HmHuntVars(ctx)->m_afLastKnownPosition, self->m_Locals.m_afReachable);
                    HmCopy3(HmStoredPosition(ctx), self->m_Locals.m_afReachable);
                }
                // Renewed even if the run was refused, because the player did move; the standstill
                // test below must not count this time.
                HmHuntVars(ctx)->m_fLastTrackTime = PcNow();
            }
            if (PcVars(ctx)->m_lPathStatus != 0) {
                // The last run has ended: somewhere around him.
                BF_NATIVE(Pathfinder__Getposaroundpos)(self->m_Locals.m_afAround, self->m_Locals.m_afReachable, 200.0f);
                // Noted before the run and whatever its result, so the test for more than 50 does
                // not fire again for the same position.
                HmCopy3(HmHuntVars(ctx)->m_afLastKnownPosition, self->m_Locals.m_afReachable);
                BF_ARGS(SBfPositionArgs) = {};
                HmCopy3(BF_ARGS(SBfPositionArgs).m_afPosition, self->m_Locals.m_afAround);
                KVN_CALL(*BfSlot<BfRunToPosition>(ctx));
                // The stored position follows the character's new goal. If that goal was refused,
                // the run goes back to the stored position and its own result is not looked at.
                if (BF_ARGS(SBfPositionArgs).m_lResult) {
                    HmCopy3(HmStoredPosition(ctx), self->m_Locals.m_afAround);
                } else {
                    BF_ARGS(SBfPositionArgs) = {};
                    HmCopy3(BF_ARGS(SBfPositionArgs).m_afPosition, HmStoredPosition(ctx));
                    KVN_CALL(*BfSlot<BfRunToPosition>(ctx));
                }
            }
        }
        KVN_SLEEP(0.1f);
        {
            SHmHuntVars* h = HmHuntVars(ctx);
            // Time, distance and dress are measured after the sleep, so the loop test decides on
            // fresh values.
            self->m_Locals.m_lStillTracking = PcNow() < self->m_Locals.m_fTrackEnd ? 1u : 0u;
            self->m_Locals.m_fDistance = BF_NATIVE(Zgeom__Getdistancetoobject)(BfOwnGeom(ctx), HmHuntTarget(ctx));
            // Compares the dress worn at the stored sighting with the one worn now. The handler
            // reads the same bit: seeing the target while it is clear ends the trail.
            if (PcVars(ctx)->m_StoredPerception.m_lSuit == BF_NATIVE(Silevelcontrol__Getcurrentteskersuit)())
                h->m_lHuntFlags |= kHmHuntDressMatches;
            else
                h->m_lHuntFlags &= ~kHmHuntDressMatches;
            // Close and well off the facing once a run has ended: the trail ends.
            if (PcVars(ctx)->m_lPathStatus != 0 && self->m_Locals.m_fDistance < 400.0f &&
                std::fabs(BF_NATIVE(Zgeom__Getangletoobject)(BfOwnGeom(ctx), HmHuntTarget(ctx))) > 80.0f)
                h->m_lHuntFlags |= kHmHuntStopTracking;
            // The test for nonzero matters: with both outside any elevator the two values would be
            // equal at 0 and pass for a shared one.
            const uint32_t own = BF_NATIVE(Ztk3Actor__Isinelevator)(BfOwnGeom(ctx));
            self->m_Locals.m_lPlayerElevator = BF_NATIVE(Silevelcontrol__Isteskerinelevator)();
            self->m_Locals.m_lOnElevatorRoof = own != 0 && own == self->m_Locals.m_lPlayerElevator &&
                                                       BF_NATIVE(Silevelcontrol__Isteskertopofelevator)()
                                                   ? 1u
                                                   : 0u;
        }
        if (self->m_Locals.m_lOnElevatorRoof) {
            KVN_CHANGE_STATE(HmState(kHm_ReactInElevatorState));
        }
        // A player standing still near by, outside elevators and closets: search on foot.
        if (PcNow() - HmHuntVars(ctx)->m_fLastTrackTime > 1.0f && self->m_Locals.m_fDistance < 600.0f &&
            self->m_Locals.m_lPlayerElevator == 0 && !HmPlayerInAnyCloset()) {
            // The clock is renewed whenever the player moves more than 50. Last renewed at 50.0,
            // with the time now 51.2 and the distance 400, he counts as standing still.
            KVN_CHANGE_STATE(HmState(kHm_SearchForTargetState));
        }
    }
    // The end of the trail.
    HmHuntVars(ctx)->m_lHuntFlags &= ~kHmHuntTracking;
    // The run is allowed to finish before the turn, so the two movements don't compete. The
    // tracking bit is already clear, so the handler answers shots during this wait.
    BF_ARGS(SBfWaitArgs) = {nullptr, 0};
    KVN_CALL(BasefuncInUse()->m_WaitForMovementToFinish);
    BF_ARGS(SBfCopyArgs) = {1, 10.0f, HmHuntTarget(ctx), 0};
    KVN_CALL(HumanInUse()->m_TurnToFaceObject);
    // Uses the distance measured on the trail's last pass, taken before the wait and the turn
    // above.
    if (HmHuntMustBackOff(ctx, self->m_Locals.m_fDistance)) {
        KVN_CALL(HumanInUse()->m_RetreatFromTarget);
        BF_NATIVE(Silevelcontrol__Forcecloselastteskerdoor)();
        BF_ARGS(SHmSideStepArgs) = {0, 0};
        KVN_CALL(HumanInUse()->m_RepositionAndFireState_F163);
    }
    // Sent before the cover search, so that others on the channel learn the position while it is
    // fresh.
    KVN_CALL(HumanInUse()->m_ReportPerceptionOverRadio);
    BF_ARGS(SHmCoverSearchArgs) = {};
    HmCopy3(BF_ARGS(SHmCoverSearchArgs).m_afCentre, HmStoredPosition(ctx));
    KVN_CALL(*BfSlot<HmSearchAroundCovers>(ctx));
    // The closet approach needs the same room, a player in a closet and exactly one exit; if any
    // of these fails, the character stands down.
    if (BF_NATIVE(Zgeom__Getcurrentroom)(BfOwnGeom(ctx)) == BF_NATIVE(Zgeom__Getcurrentroom)(HmHuntTarget(ctx)) &&
        HmPlayerInAnyCloset() &&
        BF_NATIVE(Zgeom__Numberofexitsfromgeomscurrentroom)(BfOwnGeom(ctx), HmHuntTarget(ctx)) == 1) {
        KVN_CHANGE_STATE(HmState(kHm_ApproachHidingClosetState));
    }
    KVN_CHANGE_STATE(HmState(kHm_StandDownState));
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

float Alllevels_Human_SearchForTargetState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    {
        SHmHuntVars* h = HmHuntVars(ctx);
        // The target counts as recognised at first, so the first walk may raise the weapon before
        // the dress has been compared. Clearing the door bit allows one new look behind the next
        // door per search.
        h->m_lSearchFlags = (h->m_lSearchFlags & ~kHmSearchDoorChecked) | kHmSearchTargetRecognized;
        h->m_rHidingDoor = 0;
    }
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Human_SearchForTargetState_destroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // Aiming at object 0 lowers the weapon. The run does this too on its normal way out, but a
    // change of state from the handler or from UpdateAimAtTarget skips that part, and this step
    // covers it.
    BF_ARGS(SHmAimArgs) = {0.0f, 0};
    KVN_CALL(*BfSlot<HmAimWeaponAtObject>(ctx));
    PcVars(ctx)->m_lMoveSet = 0;
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Human_SearchForTargetState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, HmHuntTarget(ctx));
    BF_ARGS(SHmAimArgs) = {0.0f, HmHuntTarget(ctx)};
    KVN_CALL(*BfSlot<HmAimWeaponAtObject>(ctx));
    // Kept for the walks of the search and put back to 0 before the cover search, or by the
    // destroy step if the state ends earlier.
    PcVars(ctx)->m_lMoveSet = 9;
    BF_ARGS(SBfPositionFollowArgs) = {};
    HmCopy3(BF_ARGS(SBfPositionFollowArgs).m_afPosition, HmStoredPosition(ctx));
    // The follow-up goes on adjusting the weapon during the walk, so the aim set above is just its
    // starting point.
    BF_ARGS(SBfPositionFollowArgs).m_pFollowUp = &HumanInUse()->m_UpdateAimAtTarget;
    KVN_CALL(BasefuncInUse()->m_WalkToPositionWithFollowUp);
    // Result 1 leads to a second walk, to the reachable position. Its record is cleared and gets
    // no follow-up, so the aim is not adjusted on that stretch.
    if (BF_ARGS(SBfPositionFollowArgs).m_lResult == 1) {
        BF_ARGS(SBfPositionFollowArgs) = {};
        BF_NATIVE(Silevelcontrol__Getreachableteskerpfpos)(BF_ARGS(SBfPositionFollowArgs).m_afPosition);
        KVN_CALL(BasefuncInUse()->m_WalkToPositionWithFollowUp);
    }
    BF_ARGS(SBfCopyArgs) = {1, 10.0f, HmHuntTarget(ctx), 0};
    KVN_CALL(HumanInUse()->m_TurnToFaceObject);
    // Both the player's handle and his present dress go into the question, so the same player in
    // another dress may fail it.
    BF_ARGS(SPcSameTargetArgs) = {BF_NATIVE(Silevelcontrol__Getcurrentteskersuit)(), HmHuntPlayer(), 0};
    KVN_CALL(*BfSlot<PcIsSameTargetAndDress>(ctx));
    if (BF_ARGS(SPcSameTargetArgs).m_lResult)
        HmHuntVars(ctx)->m_lSearchFlags |= kHmSearchTargetRecognized;
    else
        HmHuntVars(ctx)->m_lSearchFlags &= ~kHmSearchTargetRecognized;
    // Only a recognised target is approached at his real position; otherwise the character stays
    // where the first walk ended.
    if (HmHuntVars(ctx)->m_lSearchFlags & kHmSearchTargetRecognized) {
        BF_ARGS(SBfPositionFollowArgs) = {};
        BF_NATIVE(Scene__Getobjectposition)(BF_ARGS(SBfPositionFollowArgs).m_afPosition, HmHuntTarget(ctx));
        BF_ARGS(SBfPositionFollowArgs).m_pFollowUp = &HumanInUse()->m_UpdateAimAtTarget;
        KVN_CALL(BasefuncInUse()->m_WalkToPositionWithFollowUp);
        if (BF_ARGS(SBfPositionFollowArgs).m_lResult == 1) {
            BF_ARGS(SBfPositionFollowArgs) = {};
            BF_NATIVE(Silevelcontrol__Getreachableteskerpfpos)(BF_ARGS(SBfPositionFollowArgs).m_afPosition);
            KVN_CALL(BasefuncInUse()->m_WalkToPositionWithFollowUp);
        }
    }
    // The distance is measured anew because the walks have moved the character since any earlier
    // reading.
    if (HmHuntMustBackOff(ctx, BF_NATIVE(Zgeom__Getdistancetoobject)(BfOwnGeom(ctx), HmHuntTarget(ctx)))) {
        KVN_CALL(HumanInUse()->m_RetreatFromTarget);
        BF_NATIVE(Silevelcontrol__Forcecloselastteskerdoor)();
        BF_ARGS(SHmSideStepArgs) = {0, 0};
        KVN_CALL(HumanInUse()->m_RepositionAndFireState_F163);
    }
    KVN_CALL(HumanInUse()->m_ReportPerceptionOverRadio);
    PcVars(ctx)->m_lMoveSet = 0;
    // The weapon comes down before the cover search, which is done without aiming at the target.
    BF_ARGS(SHmAimArgs) = {0.0f, 0};
    KVN_CALL(*BfSlot<HmAimWeaponAtObject>(ctx));
    BF_ARGS(SHmCoverSearchArgs) = {};
    HmCopy3(BF_ARGS(SHmCoverSearchArgs).m_afCentre, HmStoredPosition(ctx));
    KVN_CALL(*BfSlot<HmSearchAroundCovers>(ctx));
    KVN_CHANGE_STATE(HmState(kHm_StandDownState));
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

// Called back by the walks of the search: the weapon up while the recognised target is less than
// 80 degrees off the facing, down otherwise (exactly 80 changes nothing); once per search the
// look whether the player hides behind the next door.
float Alllevels_Human_UpdateAimAtTarget(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    {
        const float a = std::fabs(BF_NATIVE(Zgeom__Getangletoobject)(BfOwnGeom(ctx), HmHuntTarget(ctx)));
        const bool recognized = (HmHuntVars(ctx)->m_lSearchFlags & kHmSearchTargetRecognized) != 0;
        const bool aiming = (HmFlags(ctx) & kHmIsAiming) != 0;
        // The record doubles as the decision: aim time 0 means call, -1 means leave the weapon
        // alone. At 30 degrees, recognised and not aiming, the target stays in it and the weapon
        // goes up; at 100 while aiming the object becomes 0 and it comes down; at 30 while already
        // aiming the time becomes -1.
        BF_ARGS(SHmAimArgs) = {0.0f, HmHuntTarget(ctx)};
        if ((a > 80.0f || !recognized) && aiming)
            BF_ARGS(SHmAimArgs).m_rObject = 0;
        else if (!(a < 80.0f && !aiming && recognized))
            BF_ARGS(SHmAimArgs).m_fAimTime = -1.0f;  // nothing to change
    }
    if (BF_ARGS(SHmAimArgs).m_fAimTime == 0.0f) {
        KVN_CALL(*BfSlot<HmAimWeaponAtObject>(ctx));
    }
    // Spaces out the callbacks, so the angle is not judged again at once.
    KVN_SLEEP(0.05f);
    if (!(HmHuntVars(ctx)->m_lSearchFlags & kHmSearchDoorChecked)) {
        // Set before the question is asked, so a negative answer also uses up the one look of this
        // search.
        HmHuntVars(ctx)->m_lSearchFlags |= kHmSearchDoorChecked;
        // Fills in the door and its position, which the chase reads from the same state memory; it
        // must not be entered without them.
        if (BF_NATIVE(Ztk3Actor__Isteskerhidingbehindnextdoor)(BfOwnGeom(ctx), &HmHuntVars(ctx)->m_rHidingDoor,
                                                               HmHuntVars(ctx)->m_afHidingDoorPosition)) {
            KVN_CHANGE_STATE(HmState(kHm_ChaseAndFireState));
        }
    }
    // Comes after the aim decision, so a change of dress takes effect on the weapon at the next
    // call.
    BF_ARGS(SPcSameTargetArgs) = {BF_NATIVE(Silevelcontrol__Getcurrentteskersuit)(), HmHuntPlayer(), 0};
    KVN_CALL(*BfSlot<PcIsSameTargetAndDress>(ctx));
    if (BF_ARGS(SPcSameTargetArgs).m_lResult)
        HmHuntVars(ctx)->m_lSearchFlags |= kHmSearchTargetRecognized;
    else
        HmHuntVars(ctx)->m_lSearchFlags &= ~kHmSearchTargetRecognized;
    BF_ARGS(SHmAnyArgs) = {};
    KVN_CALL(*BfSlot<HmF121>(ctx));
    KVN_RETURN();
    KVN_END();
}

// The player behind a door: a stand point on the line from him through the door, three times his
// distance from it beyond; then side steps to the character's side of that line until one is
// refused, when seven times in ten the door is forced shut and else the player is rushed.
float Alllevels_Human_ChaseAndFireState_run(_ScriptState* ctx)
{
    KVN_BEGIN(SHmChaseRunLocals, kBfCallee);
    {
        SHmChaseRunLocals& l = self->m_Locals;
        float* door = HmHuntVars(ctx)->m_afHidingDoorPosition;
        BF_NATIVE(Scene__Getobjectposition)(l.m_afPlayer, HmHuntPlayer());
        // The door takes the player's height, which makes the direction level and puts the stand
        // point at his height too.
        door[1] = l.m_afPlayer[1];
        // With the player at 0 and the door at 100 along one axis the direction is 100 and the
        // stand point 100 + 3 * 100 = 400, on the far side of the door from him.
        for (int i = 0; i < 3; ++i) {
            l.m_afDirection[i] = door[i] - l.m_afPlayer[i];
            l.m_afStand[i] = door[i] + 3.0f * l.m_afDirection[i];
        }
    }
    BF_NATIVE(Zactor__Setstopdistance)(BfOwnGeom(ctx), -100.0f);
    BF_ARGS(SBfPositionFollowArgs) = {};
    HmCopy3(BF_ARGS(SBfPositionFollowArgs).m_afPosition, self->m_Locals.m_afStand);
    BF_ARGS(SBfPositionFollowArgs).m_pFollowUp = &HumanInUse()->m_UpdateAimAtTarget;
    KVN_CALL(BasefuncInUse()->m_WalkToPositionWithFollowUp);
    BF_ARGS(SBfCopyArgs) = {1, 10.0f, HmHuntTarget(ctx), 0};
    KVN_CALL(HumanInUse()->m_TurnToFaceObject);
    BF_ARGS(SHmAimArgs) = {0.0f, HmHuntTarget(ctx)};
    KVN_CALL(*BfSlot<HmAimWeaponAtObject>(ctx));
    KVN_CALL(HumanInUse()->m_RetreatFromTarget);
    {
        SHmChaseRunLocals& l = self->m_Locals;
        float own[3] = {};
        BF_NATIVE(Zgeom__Getposition)(own, BfOwnGeom(ctx));
        const float rx = own[0] - l.m_afPlayer[0], rz = own[2] - l.m_afPlayer[2];
        // The sign tells on which side of the line the character stands. With the direction (100,
        // 0, 0), 50 to the positive z side gives 5000 and side 0, the other side gives -5000 and
        // side 1; exactly on the line is side 0. It is taken once, after the retreat, and kept for
        // all the side steps.
        l.m_iSide = rz * l.m_afDirection[0] - rx * l.m_afDirection[2] < 0.0f ? 1 : 0;
    }
    // The loop has no exit of its own: it lasts until the state changes, for instance when the
    // handler sees the suspect.
    for (;;) {
        // Stands at the top so that each pass waits, including those that come back through
        // continue.
        KVN_SLEEP(kBfWaitFrame);
        BF_ARGS(SBfCopyArgs) = {1, 10.0f, HmHuntTarget(ctx), 0};
        KVN_CALL(HumanInUse()->m_TurnToFaceObject);
        BF_ARGS(SHmSideStepArgs) = {self->m_Locals.m_iSide, 0};
        KVN_CALL(HumanInUse()->m_SideStep);
        // A step that worked leads to another turn and step; the door or the rush comes only after
        // a refusal.
        if (BF_ARGS(SHmSideStepArgs).m_lResult)
            continue;
        if (BF_NATIVE(Engine__Random)() > 0.3f) {
            // Goes to the door that UpdateAimAtTarget stored when it started the chase.
            ScriptSF::SendCommand(HmHuntVars(ctx)->m_rHidingDoor, kScriptMsg_doorforceclose, nullptr, BfOwnGeom(ctx));
        } else {
            {
                // Only a negative answer is applied; zero or more leaves the stop distance
                // unchanged.
                const float stop = BF_NATIVE(Ztk3Actor__Calculatestopdistancetoavoidobstacle)(BfOwnGeom(ctx));
                if (stop < 0.0f)
                    BF_NATIVE(Zactor__Setstopdistance)(BfOwnGeom(ctx), stop);
            }
            HmHuntVars(ctx)->m_lAttackFlags &= ~kHmStopAimingOnTheMove;
            // The fire procedure goes along as follow-up, so the character can shoot while running
            // and not just on arrival.
            BF_ARGS(SBfWaypointArgs) = {HmHuntTarget(ctx), 0, &HumanInUse()->m_AimAndFireAtTarget, 0, 0};
            KVN_CALL(BasefuncInUse()->m_RunToWaypoint);
        }
    }
    KVN_END_RUN();
}

// The last sighting over the radio (kind 36 at level 2); without a channel nothing goes out.
float Alllevels_Human_ReportPerceptionOverRadio(_ScriptState* ctx)
{
    KVN_BEGIN(SHmReportLocals, kBfCallee);
    if (HmVars(ctx)->m_nRadioChannel == -1) {
        KVN_RETURN();
    }
    {
        PerceptionRecord& r = self->m_Locals.m_Record;
        // Cleared first, so the fields not set below go out as zero and not as leftovers.
        r = {};
        r.m_lKind = 36;
        HmCopy3(r.m_afPosition, HmStoredPosition(ctx));
        r.m_rSource = HmHuntTarget(ctx);
        r.m_lLevel = 2;
        r.m_lSuit = PcVars(ctx)->m_StoredPerception.m_lSuit;
        // The time of the report, not of the sighting, although position and dress come from the
        // stored perception.
        r.m_fTime = PcNow();
        // Passes a pointer to the record, which is why it is kept in m_Locals: it has to stay
        // alive until the send has returned.
        BF_ARGS(SHmRadioArgs) = {kScriptMsg_perception, &r};
    }
    KVN_CALL(HumanInUse()->m_SendRadioMessage);
    KVN_RETURN();
    KVN_END();
}

// The hunt's handler (the search and the chase share it), for perceptions, before the attack's:
// the target seen in another dress ends the trail; the target or a human shield seen ends the
// hunt with a shot when the weapon is up and no hostage is held; a body found near the target
// sends the character searching; after the trail another's shot at the player brings the fight
// back.
void Alllevels_Human_HuntStates_messages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id == kScriptMsg_perception && payload) {
        PerceptionRecord r{};
        // Works on a copy, so the tests below don't depend on the payload staying unchanged while
        // they make their calls.
        std::memcpy(&r, payload, sizeof r);
        SHmHuntVars* h = HmHuntVars(ctx);
        const uint32_t target = HmHuntTarget(ctx);
        const uint32_t player = HmHuntPlayer();
        // Does not end the handling: the same perception goes on to the tests below and may also
        // change the state.
        if (PerceptionIsVisual(r.m_lKind) && r.m_rSource == target && !(h->m_lHuntFlags & kHmHuntDressMatches)) {
            h->m_lHuntFlags |= kHmHuntStopTracking;
            Alllevels_Human_StopMovingAtDistance(ctx, 70.0f);
        }
        if (r.m_lKind == SeenKnownSuspect || r.m_lKind == SeenHumanShield) {
            Alllevels_Human_StopMovingAtDistance(ctx, 70.0f);
            // The shot comes before the change of state. A weapon that is down, or a held hostage,
            // prevents the shot but not the attack.
            if ((HmFlags(ctx) & kHmIsAiming) && BF_NATIVE(Silevelcontrol__Gethumanshieldtarget)() == 0)
                BF_NATIVE(Ztk3Actor__Fireweapon)(BfOwnGeom(ctx), 1, 999.0f, 1);
            KvHandlerChangeState(ctx, HmPlace(ctx, kHmPlaceAttackTarget));
        } else if (r.m_lKind == SeenBody && r.m_fTime > h->m_fLastTrackTime + 1.0f &&
                   BF_NATIVE(Scene__Getdistancebetweenobjects)(target, r.m_rSource) < 500.0f &&
                   BF_NATIVE(Silevelcontrol__Isteskerinelevator)() == 0) {
            // With the last track at 50.0 a body seen at 51.5 counts and one at 50.8 does not. It
            // must also lie less than 500 from the target, with the player outside elevators.
            KvHandlerChangeState(ctx, HmState(kHm_SearchForTargetState));
        } else if (!(h->m_lHuntFlags & kHmHuntTracking) && (r.m_lKind == HeardSilencedShot || r.m_lKind == HeardShot) &&
                   r.m_rSource != player) {
            // Beyond 1000 the shooter's target is asked for with the radio channel, nearer by
            // without it.
            const uint32_t shooting = r.m_fDistance > 1000.0f
                                          ? BF_NATIVE(Fightcontroller__Querytarget)(
                                                r.m_rSource, static_cast<uint32_t>(HmVars(ctx)->m_nRadioChannel))
                                          : BF_NATIVE(Fightcontroller__Querytargetclose)(r.m_rSource);
            // The test for nonzero keeps a shooter without a target from matching a player handle
            // of 0.
            if (shooting != 0 && shooting == player) {
                // Perception and fight target are both set before the change of state, so the
                // attack starts with the player as its target.
                Alllevels_Perceptionconverter_StorePerception(ctx, player, 0, 4, SeenKnownSuspect);
                Alllevels_Perceptionconverter_SetFightTarget(ctx, BF_NATIVE(Silevelcontrol__Getcurrentteskersuit)(),
                                                             player);
                KvHandlerChangeState(ctx, HmPlace(ctx, kHmPlaceAttackTarget));
            }
        }
    }
    // Runs for each message, including those that changed the state above, so the next handler
    // sees them too.
    KvPassOn(ctx, HmState(kHm_ChaseAndFireState), id, payload);
}
