// The child states of the flight and the alarm run: running to a cover, hiding (in a cover, at a
// hiding place, by a protector or where the character stands), grabbing a gun lying about with a
// run or a forward roll, the timed hiding when the way leads toward the player, running to the
// one who answered the call for help and calming down; and their message handlers: the help
// answers, a gun seen, the crouched hit names, a cover gone bad, the path notice of the roll.
#include "scripts/library/human/humanflight.h"

#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/human/humaneveryday.h"
#include "scripts/library/human/humanmsgrecords.h"

#include <cstring>

namespace {

constexpr uint32_t kFleeProfessional = kPcArmed;       // isProfessional
constexpr uint32_t kFleeOnCamera = kPcInEventCamera;  // isOnCamera

// Yields 0 while no perception converter is in use. An empty perception source is 0 as well, so a
// plain comparison of the two would match; HmForwardsUnansweredHelp tests the source for nonzero
// first, and the direction check tests the player.
uint32_t FleePlayer()
{
    return PerceptionconverterInUse() ? PcStatics().m_rTesker : 0;
}
bool FleeIsProfessional(_ScriptState* ctx)
{
    return (PcVars(ctx)->m_lPerceptionFlags & kFleeProfessional) != 0;
}
uint32_t FleeCoverList()
{
    return BasefuncInUse() ? BasefuncInUse()->m_Statics.m_rCoverList : 0;
}
// Acts from perception level 3 upward and clears the bits 4, 16 and 32 (4 + 16 + 32 = 52) from the
// visible types, leaving the other bits as they were. Below level 3 nothing is touched.
void FleeHideVisibleTypesAtThreat(_ScriptState* ctx)
{
    if (PcVars(ctx)->m_StoredPerception.m_lLevel >= 3) {
        const int types = BF_NATIVE(Ztk3Actor__Getvisibletypes)(BfOwnGeom(ctx));
        BF_NATIVE(Ztk3Actor__Setvisibletypes)(BfOwnGeom(ctx), types & ~52);
    }
}
// The record of the cover search against the perceived object: range 1000, direction 5.
SBfCoverArgs FleeCoverSearch(_ScriptState* ctx)
{
    SBfCoverArgs a{1000.0f, 5, {}, {}};
    BF_NATIVE(Zgeom__Getposition)(a.m_afPosition, PcVars(ctx)->m_StoredPerception.m_rSource);
    // The result starts at index -1, the value the cover states compare against for "no cover
    // found", so an untouched result reads as a failed search.
    a.m_Result.m_iIndex = -1;
    return a;
}
// Shared by the roll and the plain pick-up. The old weapon is reset before the chosen one is set,
// and the settings are loaded from the template of the weapon now set; without a template that
// load is skipped, but the flag, the time and the fight target are still written. The stored
// perception must still describe the opponent, because the fight target is taken from it.
void FleeTakeUpChosenWeapon(_ScriptState* ctx, uint32_t profile)
{
    const uint32_t me = BfOwnGeom(ctx);
    BF_NATIVE(Ztk3Actor__Resetweapon)(me);
    BF_NATIVE(Ztk3Actor__Setweapon)(me, HmVars(ctx)->m_rChosenWeapon);
    if (const uint32_t t = BF_NATIVE(Ztk3Actor__Getweapontemplate)(me)) {
        SHmWeaponSettingsArgs a{FleeIsProfessional(ctx) ? 1u : 0u, t, static_cast<int32_t>(profile)};
        BfCallNow(ctx, BfSlot<HmLoadWeaponSettings>(ctx), a);
    }
    HmFlags(ctx) |= kHmWeaponPulled;
    HmVars(ctx)->m_fLastFightTargetTime = PcNow();
    Alllevels_Perceptionconverter_SetFightTarget(ctx, PcVars(ctx)->m_StoredPerception.m_lSuit,
                                                PcVars(ctx)->m_StoredPerception.m_rSource);
}
// Undoes the two locks EquipWeaponFromItem takes at its start. The movement lock and the animation
// lock belong together, so a way out of the roll has to pass through here.
void FleeUnlock(_ScriptState* ctx)
{
    BF_NATIVE(Zactor__Unlockmovement)(BfOwnGeom(ctx));
    BF_NATIVE(Ztk3Actor__Lockubanim)(BfOwnGeom(ctx), 1);
}

}  // namespace

// Sends a copy of the stored perception, so the level change stays out of the character's own
// record. The level is set to 3, not raised: a known suspect who is the player, stored at level 4
// with reason 0, goes out at level 3 with reason 14, while the stored record keeps level 4.
void Alllevels_Human_ForwardPerceptionToTarget(_ScriptState* ctx, uint32_t receiver)
{
    PerceptionRecord& p = PcVars(ctx)->m_StoredPerception;
    PerceptionRecord sent = p;
    if (p.m_lKind == HeardShot || p.m_lKind == HeardBulletImpact || p.m_lKind == 38u ||
        (p.m_lKind == SeenKnownSuspect && p.m_rSource == FleePlayer()))
        sent.m_lLevel = 3;
    // The reason is written to the stored record too, and this happens even when the receiver is 0
    // and nothing is sent. A reason that is already set is left alone.
    if (p.m_lReason == 0)
        p.m_lReason = sent.m_lReason = 14;
    if (receiver)
        ScriptSF::SendCommand(receiver, kScriptMsg_perception, &sent, BfOwnGeom(ctx));
}

// True for a player perception of level 4 or more that is under 30 seconds old and whose reason is
// neither 4 nor 6. The reason 14 left by an earlier forwarding does not block it, so the same
// perception can be passed on again.
bool HmForwardsUnansweredHelp(_ScriptState* ctx)
{
    const PerceptionRecord& p = PcVars(ctx)->m_StoredPerception;
    return p.m_rSource != 0 && p.m_rSource == FleePlayer() && p.m_lLevel >= 4 && p.m_lReason != 4 &&
           p.m_lReason != 6 && PcNow() - p.m_fTime < 30.0f;
}

// True means the way to the target leads toward the player, and the callers then switch to the
// timed hiding instead of running. It needs a player perception of level 4 or more, the camera
// flag and a distance under 800; failing one of these, the run goes ahead.
bool Alllevels_Human_CheckPerceptionDirection(_ScriptState* ctx, const float* target)
{
    const uint32_t player = FleePlayer();
    const uint32_t me = BfOwnGeom(ctx);
    const PerceptionRecord& p = PcVars(ctx)->m_StoredPerception;
    if (player == 0 || p.m_rSource != player || p.m_lLevel < 4 || !(PcVars(ctx)->m_lPerceptionFlags & kFleeOnCamera) ||
        !(BF_NATIVE(Zgeom__Getdistancetoobject)(me, player) < 800.0f))
        return false;
    // Notoriety lowers the chance that the direction is looked at: at 40 the draw must exceed (40
    // + 10) * 0.01 = 0.5. Each call draws anew, so the same target can be refused in one pass of
    // hiding and accepted in the next.
    if (!(BF_NATIVE(Engine__Random)() > static_cast<float>(PcStatics().m_iNotoriety + 10) * 0.01f))
        return false;
    float own[3] = {}, at[3] = {}, toPlayer[3] = {}, toTarget[3] = {};
    float there[3] = {target[0], target[1], target[2]};
    BF_NATIVE(Zgeom__Getposition)(own, me);
    BF_NATIVE(Zgeom__Getposition)(at, player);
    BF_NATIVE(Math__Vsub)(toPlayer, at, own);
    BF_NATIVE(Math__Vsub)(toTarget, there, own);
    BF_NATIVE(Math__Vnorm)(toPlayer);
    BF_NATIVE(Math__Vnorm)(toTarget);
    // With both vectors normalised the dot product is the cosine of the angle between them; 0.7 is
    // about 45 degrees. A target straight behind the player gives 1 and counts, one at a right
    // angle gives 0 and does not.
    return BF_NATIVE(Math__Vdot)(toPlayer, toTarget) >= 0.7f;
}

// The draw matters for zones 0 to 3 alone: zone 2 with a draw of 0.8 gives the left animation,
// with 0.3 the right. Zones 4 to 6 are left and higher ones right whatever the draw, which is why
// the damage handler passes a plain 0 for them.
const char* HmHidingHitAnimation(uint32_t zone, float draw)
{
    if (zone <= 3)
        return draw > 0.5f ? "/Hit/Left_Crouch" : "/Hit/Right_Crouch";
    return zone <= 6 ? "/Hit/Left_Crouch" : "/Hit/Right_Crouch";
}

// The forward roll to a gun: both locks are released on every way out, the way into the attack
// too, so the attacker is free to move and aim.
float Alllevels_Human_EquipWeaponFromItem(_ScriptState* ctx)
{
    KVN_BEGIN(SHmEquipArgs, kBfCallee);
    BF_NATIVE(Zactor__Lockmovement)(BfOwnGeom(ctx));
    BF_NATIVE(Ztk3Actor__Lockubanim)(BfOwnGeom(ctx), 0);
    // Somebody already owns the item, so the roll does not begin. The locks were taken just above
    // and have to be given back before returning.
    if (BF_NATIVE(Item__Getowner)(self->m_Locals.m_rItem) != 0) {
        FleeUnlock(ctx);
        KVN_RETURN();
    }
    // The roll is played in two pieces, 0 to 3 and 3 to 21, so that the gun is put into the hand
    // between them, while the character is going over it.
    BF_ARGS(SBfAnimRangeArgs) = {1, HumanInUse()->m_Statics.savedAnim_Movement_Run_Barrelroll, 0.0f, 3.0f, 1.0f, 0};
    KVN_CALL(*BfSlot<BfPlayAnimationRangeAndWait>(ctx));
    BF_ARGS(SHmItemArgs) = {BfOwnGeom(ctx), self->m_Locals.m_rItem};
    KVN_CALL(HumanInUse()->m_AttachItemToRightHand);
    // Kept in the locals because the answer is needed after the second half of the roll, when the
    // arguments of another call have been written.
    self->m_Locals.m_lAttached = BF_ARGS(SHmItemArgs).m_lResult;
    BF_ARGS(SBfAnimRangeArgs) = {1, HumanInUse()->m_Statics.savedAnim_Movement_Run_Barrelroll, 3.0f, 21.0f, 1.0f, 0};
    KVN_CALL(*BfSlot<BfPlayAnimationRangeAndWait>(ctx));
    FleeUnlock(ctx);
    // The roll is played to its end even when the gun could not be attached. In that case the
    // function returns without a change of state and without touching weapon settings or fight
    // target.
    if (!self->m_Locals.m_lAttached) {
        KVN_RETURN();
    }
    FleeTakeUpChosenWeapon(ctx, 1);
    KVN_CHANGE_STATE(HmPlace(ctx, kHmPlaceAttackTarget));
    KVN_END();
}

float Alllevels_Human_ShoutForHelp(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // Runs as the follow-up of the alarm run. Before the next shout is due it sleeps 0.1 and
    // returns; once due, each call has a chance of 0.2 to shout.
    if (!(reinterpret_cast<SHmShoutVars*>(ctx->m_pStateVars)->m_fNextShoutTime < PcNow())) {
        KVN_SLEEP(0.1f);
        KVN_RETURN();
    }
    if (BF_NATIVE(Engine__Random)() < 0.2f) {
        // The pause of 2 seconds starts with an actual shout. A call whose draw fails leaves the
        // time alone, so the next call may draw again at once.
        reinterpret_cast<SHmShoutVars*>(ctx->m_pStateVars)->m_fNextShoutTime = PcNow() + 2.0f;
        if (BF_NATIVE(Engine__Random)() > 0.5f)
            BF_NATIVE(Ztk3Actor__Playactorspeech)(BfOwnGeom(ctx), 4, 15);
        else
            BF_NATIVE(Ztk3Actor__Generateaudioevent)(BfOwnGeom(ctx), 15);
    }
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Human_RunToHidingCoverState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    Alllevels_Human_SetRandomDistressedMood(ctx);
    FleeHideVisibleTypesAtThreat(ctx);
    // The search is made here, and its result is stored in the cover slot for the run step, which
    // reads the slot without searching itself.
    BF_ARGS(SBfCoverArgs) = FleeCoverSearch(ctx);
    KVN_CALL(*BfSlot<BfFindBestCoverFromPosition>(ctx));
    BfVars(ctx)->m_CoverSlot = BF_ARGS(SBfCoverArgs).m_Result;
    // Those without the professional flag put a drawn weapon away before running; professionals
    // keep theirs out.
    if (BF_NATIVE(Ztk3Actor__Isweapondrawn)(BfOwnGeom(ctx)) && !FleeIsProfessional(ctx))
        Alllevels_Human_ResetWeaponState(ctx);
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Human_RunToHidingCoverState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // The search in the enter step found nothing, so there is no position to run to and the
    // general hiding takes over, with its choice of protectors and hiding places.
    if (BfVars(ctx)->m_CoverSlot.m_iIndex == -1) {
        KVN_CHANGE_STATE(HmState(kHm_HideFromThreatState));
    }
    // Position and direction are read into the slot first, since both the direction check and the
    // run below use them.
    BF_NATIVE(Coverlist__Getcoverposdir)(FleeCoverList(), &BfVars(ctx)->m_CoverSlot);
    if (Alllevels_Human_CheckPerceptionDirection(ctx, BfVars(ctx)->m_CoverSlot.m_vPos)) {
        KVN_CHANGE_STATE(HmState(kHm_TimedPerceptionCheckState));
    }
    {
        SBfFaceArgs& a = BF_ARGS(SBfFaceArgs);
        a = {};
        std::memcpy(a.m_afPosition, BfVars(ctx)->m_CoverSlot.m_vPos, sizeof a.m_afPosition);
        std::memcpy(a.m_afDirection, BfVars(ctx)->m_CoverSlot.m_vDir, sizeof a.m_afDirection);
        a.m_pFollowUp = &HumanFlightInUse()->m_F165;
    }
    KVN_CALL(BasefuncInUse()->m_RunToPositionAndFace);
    // The hide time is an absolute clock value: now plus the civilian hide time of the difficulty.
    // It is computed after the run, so time spent running does not shorten the stay in the cover.
    BF_ARGS(SHmHideUntilArgs) = {PcNow() + PcStatics().m_DifficultySettings.CivilianHideTime, 0, {}};
    KVN_CALL(HumanFlightInUse()->m_F167);
    KVN_CHANGE_STATE(HmState(kHm_HideFromThreatState));
    KVN_END_RUN();
}

float Alllevels_Human_FleeCoverStates_destroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // The slot is handed back when the state ends, whichever way it was left; without a cover list
    // there is nothing to hand it back to.
    if (FleeCoverList())
        BF_NATIVE(Coverlist__Releasecover)(FleeCoverList(), &BfVars(ctx)->m_CoverSlot);
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Human_HideFromThreatState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    Alllevels_Human_SetRandomAnxiousMood(ctx);
    FleeHideVisibleTypesAtThreat(ctx);
    if (BF_NATIVE(Ztk3Actor__Isweapondrawn)(BfOwnGeom(ctx)) && !FleeIsProfessional(ctx))
        Alllevels_Human_ResetWeaponState(ctx);
    // The deadline lies 30 to 50 seconds ahead: a draw of 0.5 gives 30 + 10 = 40. The run step
    // tests it at the start of each pass, and the message handler may move it.
    HmFleeVars(ctx)->m_fHideUntilTime = PcNow() + 30.0f + BF_NATIVE(Engine__Random)() * 20.0f;
    KVN_RETURN();
    KVN_END();
}

// A pass of hiding: to a protector, to a hiding place of the scene, to a cover or where the
// character stands; out of the camera's view during a fight it hides without fighting back.
float Alllevels_Human_HideFromThreatState_run(_ScriptState* ctx)
{
    KVN_BEGIN(SHmHideRunLocals, kBfCallee);
    {
        const PerceptionRecord& p = PcVars(ctx)->m_StoredPerception;
        // The escape direction points from the player to the character and steers the search for a
        // protector. It stays zero unless the perception is of the player at exactly level 4. It
        // is worked out once, before the loop, so later movement does not change it.
        std::memset(self->m_Locals.m_afEscape, 0, sizeof self->m_Locals.m_afEscape);
        if (p.m_lLevel == 4 && p.m_rSource != 0 && p.m_rSource == FleePlayer()) {
            float own[3] = {}, at[3] = {};
            BF_NATIVE(Zgeom__Getposition)(own, BfOwnGeom(ctx));
            BF_NATIVE(Zgeom__Getposition)(at, p.m_rSource);
            BF_NATIVE(Math__Vsub)(self->m_Locals.m_afEscape, own, at);
        }
    }
    for (;;) {
        KVN_CHECK_TIMEOUT();
        // Help is looked at before the deadline, so an accepted call wins when both hold in the
        // same pass.
        if (HmFleeVars(ctx)->m_lFleeFlags & kHmHelpAccepted) {
            KVN_CHANGE_STATE(HmState(kHm_RunToHelperState));
        }
        if (!(HmFleeVars(ctx)->m_fHideUntilTime > PcNow())) {
            KVN_CHANGE_STATE(HmState(kHm_HelpRequestAcceptedState));
        }
        // During a fight no protector is looked for; the candidate stays 0 and the pass falls
        // through to hiding places or a cover.
        self->m_Locals.m_rCandidate =
            BF_NATIVE(Fightcontroller__Iscombathappening)()
                ? 0u
                : BF_NATIVE(Ztk3Actor__Findclosestcharactertype)(BfOwnGeom(ctx), 34, self->m_Locals.m_afEscape, 3000.0f);
        // Cleared in each pass and set again once the way to a protector is accepted, so it does
        // not keep naming the one from an earlier pass.
        HmFleeVars(ctx)->m_rApproachedActor = 0;
        if (self->m_Locals.m_rCandidate) {
            BF_NATIVE(Zgeom__Getposition)(self->m_Locals.m_afPosition, self->m_Locals.m_rCandidate);
            if (Alllevels_Human_CheckPerceptionDirection(ctx, self->m_Locals.m_afPosition)) {
                KVN_CHANGE_STATE(HmState(kHm_TimedPerceptionCheckState));
            }
            HmFleeVars(ctx)->m_rApproachedActor = self->m_Locals.m_rCandidate;
            {
                SBfFollowArgs& a = BF_ARGS(SBfFollowArgs);
                a = {};
                a.m_fMargin = 20.0f;
                a.m_fStop = -200.0f;
                a.m_rObject = self->m_Locals.m_rCandidate;
                a.m_pFollowUp = &HumanFlightInUse()->m_F165;
            }
            KVN_CALL(*BfSlot<BfFollowObjectRunning>(ctx));
            KVN_CALL(*BfSlot<HmAskForHelp>(ctx));
        } else if (BfVars(ctx)->m_rHidingPlaces &&
                   (BF_NATIVE(Zgeom__Isinview)(BfOwnGeom(ctx)) || !BF_NATIVE(Fightcontroller__Iscombathappening)())) {
            // Reached when the scene has hiding places and the character is in view or no fight is
            // on. In a fight and out of view this branch is skipped in favour of the cover search.
            // The place is drawn at random, so a later pass may send the character elsewhere.
            self->m_Locals.m_rCandidate = BF_NATIVE(Zlist__Getrndref)(BfVars(ctx)->m_rHidingPlaces);
            BF_NATIVE(Zgeom__Getposition)(self->m_Locals.m_afPosition, self->m_Locals.m_rCandidate);
            if (Alllevels_Human_CheckPerceptionDirection(ctx, self->m_Locals.m_afPosition)) {
                KVN_CHANGE_STATE(HmState(kHm_TimedPerceptionCheckState));
            }
            BF_ARGS(SBfWaypointArgs) = {self->m_Locals.m_rCandidate, 0, &HumanFlightInUse()->m_F165, 0, 0};
            KVN_CALL(BasefuncInUse()->m_RunToWaypoint);
        } else {
            BF_ARGS(SBfCoverArgs) = FleeCoverSearch(ctx);
            KVN_CALL(*BfSlot<BfFindBestCoverFromPosition>(ctx));
            BfVars(ctx)->m_CoverSlot = BF_ARGS(SBfCoverArgs).m_Result;
            // With no cover found the character hides where it stands, using the state's own
            // deadline rather than a fresh one.
            if (BfVars(ctx)->m_CoverSlot.m_iIndex == -1) {
                BF_ARGS(SHmHideUntilArgs) = {HmFleeVars(ctx)->m_fHideUntilTime, 0, {}};
                KVN_CALL(HumanFlightInUse()->m_F167);
            } else {
                BF_NATIVE(Coverlist__Getcoverposdir)(FleeCoverList(), &BfVars(ctx)->m_CoverSlot);
                if (Alllevels_Human_CheckPerceptionDirection(ctx, BfVars(ctx)->m_CoverSlot.m_vPos)) {
                    KVN_CHANGE_STATE(HmState(kHm_TimedPerceptionCheckState));
                }
                {
                    SBfFaceArgs& a = BF_ARGS(SBfFaceArgs);
                    a = {};
                    std::memcpy(a.m_afPosition, BfVars(ctx)->m_CoverSlot.m_vPos, sizeof a.m_afPosition);
                    std::memcpy(a.m_afDirection, BfVars(ctx)->m_CoverSlot.m_vDir, sizeof a.m_afDirection);
                    a.m_pFollowUp = &HumanFlightInUse()->m_F165;
                }
                KVN_CALL(BasefuncInUse()->m_RunToPositionAndFace);
                // Given back as soon as the run and turn are over, because the next pass may
                // search again and overwrite the slot.
                BF_NATIVE(Coverlist__Releasecover)(FleeCoverList(), &BfVars(ctx)->m_CoverSlot);
            }
        }
        if (BF_NATIVE(Fightcontroller__Iscombathappening)() && !BF_NATIVE(Zgeom__Isinview)(BfOwnGeom(ctx))) {
            // Hiding without fighting back until the time runs out or the camera finds it.
            BF_ARGS(SHmHideUntilArgs) = {HmFleeVars(ctx)->m_fHideUntilTime, 1, 0, {}};
            KVN_CALL(HumanFlightInUse()->m_F167);
        }
    }
    KVN_END_RUN();
}

float Alllevels_Human_GrabWeaponState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // Sets up the roll: a professional allowed to roll has a chance of 0.2 to ask for a path
    // notice. When the notice arrives, this state's message handler queues EquipWeaponFromItem;
    // without it the run ends in the ordinary pick-up below.
    if (FleeIsProfessional(ctx) && (HmFlags(ctx) & kHmMayRollToWeapon) && BF_NATIVE(Engine__Random)() < 0.2f)
        BF_NATIVE(Zactor__Setpathnotify)(BfOwnGeom(ctx), -60.0f);
    BF_NATIVE(Zactor__Setstopdistance)(BfOwnGeom(ctx), -50.0f);
    BF_ARGS(SBfWaypointArgs) = {HmVars(ctx)->m_rChosenWeapon, 0, nullptr, 0, 0};
    KVN_CALL(BasefuncInUse()->m_RunToWaypoint);
    BF_ARGS(SHmPickUpArgs) = {HmVars(ctx)->m_rChosenWeapon, 0, 0, 0, 0};
    KVN_CALL(HumanEverydayInUse()->m_PickUpItemWithRightHand);
    // A failed pick-up leads back to the flight. The weapon and the fight target are set after
    // this test, so they stay unchanged on failure.
    if (!BF_ARGS(SHmPickUpArgs).m_lResult) {
        KVN_CHANGE_STATE(HmState(kHm_FleeFromThreatState));
    }
    KvHold(ctx, true);
    FleeTakeUpChosenWeapon(ctx, FleeIsProfessional(ctx) ? 1u : 0u);
    KvHold(ctx, false);
    KVN_CHANGE_STATE(HmPlace(ctx, kHmPlaceAttackTarget));
    KVN_END_RUN();
}

float Alllevels_Human_TimedPerceptionCheckState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // Used when the way to safety would lead toward the player: the character stays put for the
    // civilian hide time. Losing the camera's view ends this early through the message handler.
    BF_ARGS(SHmHideUntilArgs) = {PcNow() + PcStatics().m_DifficultySettings.CivilianHideTime, 0, {}};
    KVN_CALL(HumanFlightInUse()->m_F167);
    KVN_END_RUN();
}

float Alllevels_Human_RunToHelperState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // The run is skipped when the rescuer is already within 300. The rescuer must have been stored
    // by the flee handler before this state starts.
    if (BF_NATIVE(Zgeom__Getdistancetoobject)(BfOwnGeom(ctx), HmFleeVars(ctx)->m_rRescuer) > 300.0f) {
        {
            SBfFollowArgs& a = BF_ARGS(SBfFollowArgs);
            a = {};
            a.m_fMargin = 20.0f;
            a.m_fStop = -300.0f;
            a.m_rObject = HmFleeVars(ctx)->m_rRescuer;
        }
        KVN_CALL(*BfSlot<BfFollowObjectRunning>(ctx));
    }
    // The turn toward the perceived object comes before the pointing animation, so that the
    // gesture points its way. The rescuer gets the perception in between.
    BF_ARGS(SBfCopyArgs) = {8, 10.0f, PcVars(ctx)->m_StoredPerception.m_rSource, 0};
    KVN_CALL(HumanInUse()->m_TurnToFaceObject);
    Alllevels_Human_ForwardPerceptionToTarget(ctx, HmFleeVars(ctx)->m_rRescuer);
    BF_ARGS(SBfAnimArgs) = {1, HumanInUse()->m_Statics.savedAnim_AI_Point_Direction, 0};
    KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
    KVN_CHANGE_STATE(HmState(kHm_HelpRequestAcceptedState));
    KVN_END_RUN();
}

float Alllevels_Human_HelpRequestAcceptedState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // Level 2 closes the flight: the direction check and the forwarding of unanswered help need
    // level 4, and hiding the visible types needs level 3, so none of them acts on this perception
    // any more.
    PcVars(ctx)->m_StoredPerception.m_lLevel = 2;
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Human_HelpRequestAcceptedState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // The character stays scared for as long as a fight goes on anywhere the controller counts,
    // plays the animation once more after it, and then returns to idle. With no fight on, it is
    // that single animation and idle.
    while (BF_NATIVE(Fightcontroller__Iscombathappening)()) {
        KVN_CHECK_TIMEOUT();
        BF_ARGS(SHmAnyArgs) = {};
        KVN_CALL(*BfSlot<HmPlayScaredStandAnimation>(ctx));
    }
    BF_ARGS(SHmAnyArgs) = {};
    KVN_CALL(*BfSlot<HmPlayScaredStandAnimation>(ctx));
    KVN_CALL(*BfSlot<PcEnterIdle>(ctx));
    KVN_END_RUN();
}

float Alllevels_Human_ShoutForHelpState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    {
        auto* s = reinterpret_cast<SHmShoutVars*>(ctx->m_pStateVars);
        s->m_lShoutFlags &= ~1u;
        // Zero makes the first shout due as soon as the run starts; a value left from an earlier
        // alarm could hold it back.
        s->m_fNextShoutTime = 0.0f;
    }
    // The alarm overwrites level and kind of the stored perception but keeps its source. At level
    // 3 it no longer passes the level 4 tests of the flight.
    PcVars(ctx)->m_StoredPerception.m_lLevel = 3;
    PcVars(ctx)->m_StoredPerception.m_lKind = 22;
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Human_ShoutForHelpState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // ShoutForHelp goes along as the follow-up of the run, which is how the shouts come while the
    // character is on its way.
    BF_ARGS(SBfWaypointArgs) = {HmVars(ctx)->m_rAlarmWaypoint, 0, &HumanFlightInUse()->m_ShoutForHelp, 0, 0};
    KVN_CALL(BasefuncInUse()->m_RunToWaypoint);
    BF_ARGS(SBfAnimArgs) = {1, HumanInUse()->m_Statics.savedAnim_Movement_Ambient_Stand_Scared, 0};
    KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
    KVN_END_RUN();
}

// The flee handler, under every child state's own.
void Alllevels_Human_FleeFromThreatState_messages(_ScriptState* ctx, unsigned short id, void* payload)
{
    const _STATECONTROLLER* own = HmState(kHm_FleeFromThreatState);
    switch (id) {
    case kScriptMsg_helprequestaccepted: {
        SHmHelpAcceptedMsg m{};
        if (payload)
            std::memcpy(&m, payload, sizeof m);
        SHmFleeVars* f = HmFleeVars(ctx);
        // Stored before the change of state, since RunToHelperState reads it. An empty payload
        // leaves the zeroed message: rescuer 0 and no call to come.
        f->m_rRescuer = m.m_rHelper;
        // The low byte alone decides: 0x01 calls the character over, 0x100 does not. A helper who
        // does not call it over is sent the perception instead, if that is still fresh enough.
        if (m.m_lComeToMe & 0xFFu) {
            f->m_lFleeFlags |= kHmHelpAccepted;
            KvHandlerChangeState(ctx, HmState(kHm_RunToHelperState));
        } else if (HmForwardsUnansweredHelp(ctx)) {
            Alllevels_Human_ForwardPerceptionToTarget(ctx, f->m_rRescuer);
        }
        return;
    }
    case kScriptMsg_perception: {
        PerceptionRecord r{};
        if (payload)
            std::memcpy(&r, payload, sizeof r);
        // A gun reported with reason 21 matters to a character without weapon settings. If the
        // fight-back call agrees, the gun becomes the chosen weapon before the state changes,
        // because the grab reads it at once; otherwise the sighting is just noted in a flag. The
        // message is passed on either way.
        if (r.m_lKind == SeenWeapon && r.m_lReason == 21 && !(BfVars(ctx)->m_lBaseFlags & kBfHasWeaponSettings)) {
            SHmFightBackArgs a{r.m_rSource, 0};
            BfCallNow(ctx, &HumanFlightInUse()->m_F166, a);
            if (a.m_lResult) {
                HmVars(ctx)->m_rChosenWeapon = r.m_rSource;
                KvHandlerChangeState(ctx, HmState(kHm_GrabWeaponState));
            } else {
                HmFleeVars(ctx)->m_lFleeFlags |= kHmWeaponInSight;
            }
        }
        break;
    }
    case kScriptMsg_actordamage: {
        if (!payload)
            break;
        // The message is changed in place, so the handlers it is passed to see the new animation
        // and zone. The animation is picked from the original zone first: a hit in zone 17 while
        // hiding and crouching gets the right crouch animation, counts as a headshot and then
        // travels on as zone 1.
        auto* m = static_cast<SHmDamageMsg*>(payload);
        const uint32_t flags = HmFleeVars(ctx)->m_lFleeFlags;
        if (flags & kHmHidingInPlace)
            m->m_pHitAnim = HmHidingHitAnimation(m->m_lHitZone, m->m_lHitZone <= 3 ? BF_NATIVE(Engine__Random)() : 0.0f);
        if ((flags & kHmCrouching) && (m->m_lHitZone == 17 || m->m_lHitZone == 21)) {
            BF_NATIVE(Silevelcontrol__Incheadshots)();
            m->m_lHitZone = 1;
        }
        break;
    }
    default: break;
    }
    KvPassOn(ctx, own, id, payload);
}

void Alllevels_Human_HideFromThreatState_messages(_ScriptState* ctx, unsigned short id, void* payload)
{
    // The cover is no longer good, so a new one is searched by way of the cover state, and the
    // message stops here.
    if (id == kScriptMsg_coverbad) {
        KvHandlerChangeState(ctx, HmState(kHm_RunToHidingCoverState));
        return;
    }
    if (id == kScriptMsg_perception && payload) {
        PerceptionRecord r{};
        std::memcpy(&r, payload, sizeof r);
        // Perceiving the same source again sets a new deadline 10 to 30 seconds from now. This
        // replaces the old one rather than adding to it, so it can also shorten the hiding: with
        // 45 seconds left, a draw of 0 leaves 10.
        if (r.m_rSource == PcVars(ctx)->m_StoredPerception.m_rSource)
            HmFleeVars(ctx)->m_fHideUntilTime = PcNow() + 10.0f + BF_NATIVE(Engine__Random)() * 20.0f;
    }
    KvPassOn(ctx, HmState(kHm_HideFromThreatState), id, payload);
}

void Alllevels_Human_RunToHidingCoverState_messages(_ScriptState* ctx, unsigned short id, void* payload)
{
    // The state asks for itself again, as the cover search sits in its enter step and the run step
    // would go on using the old slot.
    if (id == kScriptMsg_coverbad) {
        KvHandlerChangeState(ctx, HmState(kHm_RunToHidingCoverState));
        return;
    }
    KvPassOn(ctx, HmState(kHm_RunToHidingCoverState), id, payload);
}

void Alllevels_Human_GrabWeaponState_messages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id == kScriptMsg_pathnotify) {
        // If the roll cannot be played here the notice is simply used up and the run to the gun
        // continues to the normal pick-up.
        if (BF_NATIVE(Ztk3Actor__Canplayanimpf)(BfOwnGeom(ctx), HumanInUse()->m_Statics.savedAnim_Movement_Run_Barrelroll, 1)) {
            KvHandlerArgs<SHmEquipArgs> call(KvFunctionOf<SHmEquipArgs>{&HumanFlightInUse()->m_EquipWeaponFromItem});
            call->m_rItem = HmVars(ctx)->m_rChosenWeapon;
            call.Queue(ctx);
        }
        return;
    }
    // A gun seen on the way to the chosen one does not start the run over.
    if (id == kScriptMsg_perception && payload) {
        PerceptionRecord r{};
        std::memcpy(&r, payload, sizeof r);
        // Stopped here because the flee handler below could otherwise replace the chosen weapon
        // and ask for this state anew.
        if (r.m_lKind == SeenWeapon)
            return;
    }
    KvPassOn(ctx, HmState(kHm_GrabWeaponState), id, payload);
}

void Alllevels_Human_TimedPerceptionCheckState_messages(_ScriptState* ctx, unsigned short id, void* payload)
{
    // The change of state does not end the handling; the camera message is still passed on to the
    // handlers below.
    if (id == kScriptMsg_cam_leavecamera)
        KvHandlerChangeState(ctx, HmState(kHm_HideFromThreatState));
    KvPassOn(ctx, HmState(kHm_TimedPerceptionCheckState), id, payload);
}

void Alllevels_Human_RunToHelperState_messages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id == kScriptMsg_helprequestaccepted) {
        SHmHelpAcceptedMsg m{};
        if (payload)
            std::memcpy(&m, payload, sizeof m);
        // A second helper calling the character over gets the perception, but the run still goes
        // to the first one. Returning here keeps the flee handler from overwriting the rescuer
        // halfway.
        if (m.m_lComeToMe & 0xFFu)
            Alllevels_Human_ForwardPerceptionToTarget(ctx, m.m_rHelper);
        else if (HmForwardsUnansweredHelp(ctx))
            Alllevels_Human_ForwardPerceptionToTarget(ctx, HmFleeVars(ctx)->m_rRescuer);
        return;
    }
    KvPassOn(ctx, HmState(kHm_RunToHelperState), id, payload);
}

void Alllevels_Human_ShoutForHelpState_messages(_ScriptState* ctx, unsigned short id, void* payload)
{
    // The alarm stopped: the run ends where the character is; an alarm going on changes nothing.
    if (id == kScriptMsg_firealarm && payload) {
        // The first byte tells whether the alarm is on; 0 stops the run and goes to idle. A
        // message without payload skips this block and is passed on.
        if (static_cast<const uint8_t*>(payload)[0] == 0) {
            Alllevels_Human_StopMovingAtDistance(ctx, 70.0f);
            Alllevels_Perceptionconverter_CallEnterIdle(ctx);
        }
        return;
    }
    KvPassOn(ctx, HmState(kHm_ShoutForHelpState), id, payload);
}
