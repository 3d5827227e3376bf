// The civilian's perception reactions: ReactToPerceivedEvent's rules, the strange-level state,
// the sound response, the distraction sound, the walk to a puzzling player, the warning of a
// player who throws things, the interest in a notorious player, hand gestures and the speech
// tables of SpeakWarning and SpeakStandDown.
#include "scripts/library/civilian/civiliancalls.h"
#include "scripts/library/civilian/civilianstates.h"

#include "script/scriptmsgids.h"

#include <cstring>

namespace {

// The stored perception's source, as the runs face it.
uint32_t CvStoredSource(_ScriptState* ctx)
{
    return PcVars(ctx)->m_StoredPerception.m_rSource;
}

using CvReactToDroppedWeapon = KvSlot<127, SHmAnyArgs>;

}  // namespace

bool CvRebukeDue(float t, float next, float score)
{
    return t > next + 30.0f || (score > 1.0f && t > next) || score > 2.0f;
}

// Levels 1 to 4 give speeches 5 to 8, so level 2 gives 6. Any other level gives 0, which
// SpeakWarning takes as nothing to say.
uint32_t CvWarningSpeech(uint32_t level)
{
    return level >= 1 && level <= 4 ? level + 4 : 0;
}

// Levels 1 to 3 give speeches 9 to 11. Level 4 has a warning but no stand-down, so it gives 0
// here.
uint32_t CvStandDownSpeech(uint32_t level)
{
    return level >= 1 && level <= 3 ? level + 8 : 0;
}

float Alllevels_Civilian_SpeakWarning(_ScriptState* ctx)
{
    KVN_BEGIN(SCvLevelArgs, 0);
    // The level comes from the caller's arguments but the kind from the stored perception, so a
    // heard help request silences the warning whatever level is passed.
    if (PcVars(ctx)->m_StoredPerception.m_lKind != HeardHelpRequest && CvWarningSpeech(self->m_Locals.m_lLevel))
        CvSpeak(ctx, CvWarningSpeech(self->m_Locals.m_lLevel));
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Civilian_SpeakStandDown(_ScriptState* ctx)
{
    KVN_BEGIN(SCvLevelArgs, 0);
    // Keeps the same two conditions as SpeakWarning, but for level 4 the table's 0 leaves the
    // civilian silent.
    if (PcVars(ctx)->m_StoredPerception.m_lKind != HeardHelpRequest && CvStandDownSpeech(self->m_Locals.m_lLevel))
        CvSpeak(ctx, CvStandDownSpeech(self->m_Locals.m_lLevel));
    KVN_RETURN();
    KVN_END();
}

// The first matching rule acts; the function returns when its action returns.
float Alllevels_Civilian_ReactToPerceivedEvent(_ScriptState* ctx)
{
    KVN_BEGIN(SCvEventArgs, kBfCallee);
    {
        const PerceptionRecord& r = self->m_Locals.m_Record;
        // Both lookups are done before any rule because the rules near the end choose by what the
        // source is: another civilian, a useable object or neither.
        self->m_Locals.m_rCivilian = ScriptSF::FindScriptStateByRef(r.m_rSource, "alllevels.civilian");
        self->m_Locals.m_rUseable = ScriptSF::FindScriptStateByRef(r.m_rSource, "alllevels.useable.useable_object");
        // A known suspect who is the player only becomes the fight target. No gesture, speech or
        // state change is started from here.
        if (r.m_lKind == SeenKnownSuspect && r.m_rSource == CvPlayer()) {
            Alllevels_Perceptionconverter_SetFightTarget(ctx, r.m_lSuit, CvPlayer());
            KVN_RETURN();
        }
        // A radio report sets a target only when it carries a suit. Without one it still ends
        // here, so no later rule sees it.
        if (r.m_lKind == RadioReport) {
            if (r.m_lSuit)
                Alllevels_Perceptionconverter_SetFightTarget(ctx, r.m_lSuit, r.m_rSource);
            KVN_RETURN();
        }
    }
    // Stands before the general sound rule, so a distraction is investigated whatever its level.
    if (self->m_Locals.m_Record.m_lKind == HeardDistraction) {
        KVN_CALL(*BfSlot<CvInvestigateDistractionSound>(ctx));
        KVN_RETURN();
    }
    if (self->m_Locals.m_Record.m_lKind == SeenWeapon) {
        BF_ARGS(SHmResultArgs) = {0};
        KVN_CALL(*BfSlot<CvShouldReactToVisibleWeapon>(ctx));
        // The answer is copied into the locals because the argument area it came back in is filled
        // again for the calls below.
        self->m_Locals.m_lAnswer = BF_ARGS(SHmResultArgs).m_lResult;
        // An unarmed civilian goes on only when the slot answered nonzero and the reason is a gun
        // lying about. An armed one goes on whatever the answer.
        if (!CvArmed(ctx) && !(self->m_Locals.m_lAnswer && self->m_Locals.m_Record.m_lReason == ReasonGunLyingAbout)) {
            KVN_RETURN();
        }
        // An armed civilian who may not pick things up, or has no free hand, hands the weapon's
        // reference to the dropped-weapon slot instead.
        if (CvArmed(ctx) && (!CvPickupAllowed(ctx) || !CV_NATIVE(Ztk3Actor__Hasfreehand)(BfOwnGeom(ctx)))) {
            BF_ARGS(SHmAnyArgs) = {{self->m_Locals.m_Record.m_rSource}};
            KVN_CALL(*BfSlot<CvReactToDroppedWeapon>(ctx));
            KVN_RETURN();
        }
        // Reached by an armed civilian who may pick up and has a free hand, or by an unarmed one.
        // The test matters for the unarmed one, who does nothing when no hand is free.
        if (CV_NATIVE(Ztk3Actor__Hasfreehand)(BfOwnGeom(ctx))) {
            BF_ARGS(SHmPickupArgs) = {};
            BF_ARGS(SHmPickupArgs).m_lWalkFirst = (CvVars(ctx)->m_nCivilianFlags & kCvWeaponPickupOption) ? 1u : 0u;
            BF_ARGS(SHmPickupArgs).m_rWeapon = self->m_Locals.m_Record.m_rSource;
            KVN_CALL(*BfSlot<HmHandleWeaponPickup>(ctx));
        }
        KVN_RETURN();
    }
    if (self->m_Locals.m_Record.m_lKind == SeenSuspiciousContainer) {
        // When pickup is not allowed the container is ignored, yet the event still ends here and
        // does not reach the closing gesture.
        if (CvPickupAllowed(ctx)) {
            BF_ARGS(SHmRetrieveArgs) = {self->m_Locals.m_Record.m_rSource, 0, 0};
            KVN_CALL(*BfSlot<HmRetrieveItem>(ctx));
        }
        KVN_RETURN();
    }
    if (self->m_Locals.m_Record.m_lReason == ReasonPeeking) {
        KVN_CHANGE_STATE(CvPlace(ctx, kCvPlaceKeyholeReaction));
        KVN_RETURN();
    }
    // Only two levels are answered: Strange moves to the sound response state, Suspicious just
    // speaks a warning. A sound of another level ends here without a reaction.
    if (PerceptionIsSound(self->m_Locals.m_Record.m_lKind)) {
        if (self->m_Locals.m_Record.m_lLevel == Strange) {
            BF_ARGS(SCvSuitReasonArgs) = {self->m_Locals.m_Record.m_lSuit, self->m_Locals.m_Record.m_lReason};
            KVN_CALL(*BfSlot<CvRespondToSuspiciousSound>(ctx));
        } else if (self->m_Locals.m_Record.m_lLevel == Suspicious) {
            BF_ARGS(SCvSuitReasonArgs) = {self->m_Locals.m_Record.m_lSuit, self->m_Locals.m_Record.m_lReason};
            KVN_CALL(*BfSlot<CvSpeakWarningForPerceptionLevel>(ctx));
        }
        KVN_RETURN();
    }
    // Recognition below or above Interesting gets no reaction from this function, but it still
    // stops the later rules from running.
    if (self->m_Locals.m_Record.m_lReason == ReasonRecognised) {
        if (self->m_Locals.m_Record.m_lLevel == Interesting) {
            KVN_CALL(*BfSlot<CvReactToInterestingNotoriety>(ctx));
        }
        KVN_RETURN();
    }
    if (self->m_Locals.m_Record.m_lKind == SeenBloodTrail) {
        {
            bool follow = false;
            Alllevels_Civilian_ChooseBloodTrail(ctx, self->m_Locals.m_Record, &follow);
            // The choice is kept in the locals and then picks the state: nonzero follows the
            // trail, zero hides.
            self->m_Locals.m_lAnswer = follow ? 1u : 0u;
        }
        if (self->m_Locals.m_lAnswer) {
            KVN_CHANGE_STATE(CvState(kCv_FollowBloodTrailState));
        } else {
            KVN_CHANGE_STATE(HmState(kHm_HideFromThreatState));
        }
        KVN_RETURN();
    }
    // Only one civilian sharing these statics walks to the player at a time. While the walker is
    // set, another doubted disguise is not consumed here and goes on to the rules below, possibly
    // as far as the closing grumble.
    if (self->m_Locals.m_Record.m_lReason == ReasonDisguiseDoubted && CivilianInUse()->m_Statics.savedPuzzlingSourceWalker == 0) {
        KVN_CHANGE_STATE(CvState(kCv_WalkToPuzzlingSourceState));
        KVN_RETURN();
    }
    if (self->m_Locals.m_Record.m_lKind == SeenBloodStain) {
        // An armed civilian goes to the state held in its run-to-disturbance place, an unarmed one
        // to the civilian's own run-and-follow-up state.
        if (CvArmed(ctx)) {
            KVN_CHANGE_STATE(CvPlace(ctx, kCvPlaceRunToDisturbance));
        } else {
            KVN_CHANGE_STATE(CvState(kCv_RunToPositionThenFollowUpState));
        }
        KVN_RETURN();
    }
    if (self->m_Locals.m_Record.m_lReason == ReasonSpecialAction) {
        KVN_CHANGE_STATE(CvState(kCv_WarnTeskerState));
        KVN_RETURN();
    }
    // The kind is not limited to bodies: whatever event is left by now with a civilian as its
    // source comes here, except a reported dead body, which goes on to the rules below.
    if (self->m_Locals.m_rCivilian && self->m_Locals.m_Record.m_lKind != DeadBodyReported) {
        // The call runs on the source's script, not on this one, and names this civilian as the
        // finder.
        CV_ALIEN_CALL(self->m_Locals.m_rCivilian, CvAlienSlot(self->m_Locals.m_rCivilian, CvReactToBodyFound::kIndex),
                      SCvBodyFoundArgs,
                      a.m_rFinder = ScriptSF::FindScriptStateByRef(BfOwnGeom(ctx), "alllevels.civilian"));
        // The finder's own reaction follows only for a body it has seen that is not a body bag.
        if (self->m_Locals.m_Record.m_lKind == SeenBody &&
            !CV_NATIVE(Ztk3Actor__Isbodybag)(BfOwnGeom(ctx), self->m_Locals.m_Record.m_rSource)) {
            BF_ARGS(SCvGeomArgs) = {self->m_Locals.m_Record.m_rSource};
            KVN_CALL(*BfSlot<CvReactToVisibleBody>(ctx));
        }
        KVN_RETURN();
    }
    if (!self->m_Locals.m_rCivilian && self->m_Locals.m_Record.m_lKind == SeenBody) {
        KVN_CALL(CivilianInUse()->m_ReportDeadBody);
        KVN_RETURN();
    }
    if (self->m_Locals.m_rUseable) {
        // Calls slot 6 of the object's own table with this civilian as the user, the same call
        // TurnToFaceDisturbanceState makes for a useable source.
        CV_ALIEN_CALL(self->m_Locals.m_rUseable, CvAlienSlot(self->m_Locals.m_rUseable, 6), SUseUserArgs,
                      a.m_rUser = ScriptSF::FindScriptStateByRef(BfOwnGeom(ctx), "alllevels.basefunc"));
        KVN_RETURN();
    }
    // The last resort for an event no rule claimed: a grumble if gesture arguments can be made for
    // it, otherwise just standing.
    if (CvGestureArgs(ctx, BF_ARGS(SBfUbArgs), HumanInUse()->m_Statics.savedAnim_UpperBody_Grumble)) {
        KVN_CALL(*BfSlot<BfPlayScriptUbAnimationAndWait>(ctx));
    } else {
        CV_STAND();
    }
    KVN_RETURN();
    KVN_END();
}

// The strange level: faces the source, reacts, goes idle.
float Alllevels_Civilian_PerceptionReactionState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    CV_TURN_TO(CvStoredSource(ctx), 1u);
    // The rules work on a copy of the stored perception, so a change to the stored one while an
    // action is running does not alter the event being handled. The zeros clear the two lookups
    // and the answer.
    BF_ARGS(SCvEventArgs) = {PcVars(ctx)->m_StoredPerception, 0, 0, 0};
    KVN_CALL(*BfSlot<CvReactToPerceivedEvent>(ctx));
    KVN_CALL(*BfSlot<CvEnterIdle>(ctx));
    // Each run in this file closes with this sleep after EnterIdle instead of returning.
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

float Alllevels_Civilian_RespondToSuspiciousSound(_ScriptState* ctx)
{
    KVN_BEGIN(SCvSuitReasonArgs, kBfCallee);
    // The suit and reason passed in are not used. The response state reads the stored perception,
    // which must therefore already hold this sound.
    KVN_CHANGE_STATE(CvState(kCv_SoundResponseState));
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Civilian_SpeakWarningForPerceptionLevel(_ScriptState* ctx)
{
    KVN_BEGIN(SCvSuitReasonArgs, kBfCallee);
    // The level is taken from the stored perception, not from the arguments, which carry only suit
    // and reason.
    BF_ARGS(SCvLevelArgs) = {PcVars(ctx)->m_StoredPerception.m_lLevel};
    KVN_CALL(*BfSlot<CvSpeakWarning>(ctx));
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Civilian_SoundResponseState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    Alllevels_Human_SetRandomPuzzledMood(ctx);
    BF_ARGS(SCvLevelArgs) = {PcVars(ctx)->m_StoredPerception.m_lLevel};
    KVN_CALL(*BfSlot<CvSpeakWarning>(ctx));
    {
        SHmTakeCoverArgs& a = BF_ARGS(SHmTakeCoverArgs);
        // Everything but the position is cleared first, so nothing left in the argument area by
        // the speech call reaches the cover call.
        a = {};
        std::memcpy(a.m_afPosition, PcVars(ctx)->m_StoredPerception.m_afPosition, sizeof a.m_afPosition);
    }
    KVN_CALL(HumanInUse()->m_TakePositionInCover);
    CV_STAND();
    // The level is filled in again because the calls in between use the argument area.
    // CvTakeSoundElsewhere keeps the stored level, so warning and stand-down match.
    BF_ARGS(SCvLevelArgs) = {PcVars(ctx)->m_StoredPerception.m_lLevel};
    KVN_CALL(*BfSlot<CvSpeakStandDown>(ctx));
    KVN_CALL(*BfSlot<CvEnterIdle>(ctx));
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

// A new sound of the stored level more than 200 from the stored position replaces the stored
// perception and starts the response again.
bool CvTakeSoundElsewhere(_ScriptState* ctx, const void* payload)
{
    if (!payload || !ctx || !ctx->m_pInstanceVars)
        return false;
    PerceptionRecord r;
    // The payload must point to a whole PerceptionRecord. It is copied out before any field is
    // read.
    std::memcpy(&r, payload, sizeof r);
    PerceptionRecord& stored = PcVars(ctx)->m_StoredPerception;
    // The new sound must classify to the level already being answered; one of another level is
    // left to the handler's normal path. The distance must be strictly above 200: exactly 200 is
    // refused, and the negated test also refuses a distance that is not a number.
    if (!PerceptionIsSound(r.m_lKind) || Alllevels_Perceptionconverter_ClassifySoundPerception(ctx, r) != stored.m_lLevel ||
        !(CV_NATIVE(Math__Vdist)(r.m_afPosition, stored.m_afPosition) > 200.0f))
        return false;
    // The level is saved before the record is overwritten and then put back, so the incoming
    // record's own level field is never used. Later sounds are measured from the new position.
    const uint32_t level = stored.m_lLevel;
    stored = r;
    stored.m_lLevel = level;
    return true;
}

void Alllevels_Civilian_SoundResponseState_messages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id == kScriptMsg_perception && CvTakeSoundElsewhere(ctx, payload)) {
        // Changing to the state already running starts its run afresh with the new position. The
        // return keeps the message from being handled a second time by KvPassOn.
        KvHandlerChangeState(ctx, CvState(kCv_SoundResponseState));
        return;
    }
    KvPassOn(ctx, CvState(kCv_SoundResponseState), id, payload);
}

float Alllevels_Civilian_InvestigateDistractionSound(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    Alllevels_Human_SetRandomPuzzledMood(ctx);
    // Set before the walk starts, since the walk's arguments below carry only the position.
    CV_NATIVE(Zactor__Setstopdistance)(BfOwnGeom(ctx), -70.0f);
    BF_ARGS(SCvLevelArgs) = {PcVars(ctx)->m_StoredPerception.m_lLevel};
    KVN_CALL(*BfSlot<CvSpeakWarning>(ctx));
    {
        SBfPositionFollowArgs& a = BF_ARGS(SBfPositionFollowArgs);
        a = {};
        std::memcpy(a.m_afPosition, PcVars(ctx)->m_StoredPerception.m_afPosition, sizeof a.m_afPosition);
    }
    KVN_CALL(BasefuncInUse()->m_WalkToPositionWithFollowUp);
    // With the sub-animation locked the grumble is left out and the civilian just stands.
    if (CV_NATIVE(Ztk3Actor__Isubanimlocked)(BfOwnGeom(ctx))) {
        CV_STAND();
    } else {
        CV_GESTURE(HumanInUse()->m_Statics.savedAnim_UpperBody_Grumble);
    }
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Civilian_WalkToPuzzlingSourceState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    Alllevels_Human_SetRandomPuzzledMood(ctx);
    // Claims the walk for this civilian. ReactToPerceivedEvent tests this value, and the state's
    // destroy releases it.
    CivilianInUse()->m_Statics.savedPuzzlingSourceWalker = BfOwnGeom(ctx);
    Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, CvPlayer());
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Civilian_WalkToPuzzlingSourceState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    CV_GESTURE(HumanInUse()->m_Statics.savedAnim_UpperBody_Grumble);
    CV_NATIVE(Zactor__Setstopdistance)(BfOwnGeom(ctx), -200.0f);
    // The walk goes to the player, not to the stored source.
    BF_ARGS(SBfWaypointArgs) = {CvPlayer(), 0, nullptr, 0, 0};
    KVN_CALL(BasefuncInUse()->m_WalkToWaypoint);
    KVN_CALL(*BfSlot<CvEnterIdle>(ctx));
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

float Alllevels_Civilian_WalkToPuzzlingSourceState_destroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, 0);
    // Without this release no civilian sharing the statics could enter the state again.
    CivilianInUse()->m_Statics.savedPuzzlingSourceWalker = 0;
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Civilian_WarnTeskerState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // The whole record is replaced on entry, so a score left by earlier use does not bring on a
    // rebuke.
    CvStateVars(ctx)->m_Footsteps = {0.0f, 0.0f, PcNow() + 5.0f};
    KVN_RETURN();
    KVN_END();
}

// While the player keeps throwing things near or in view: turns with them and rebukes by the
// score and the time.
float Alllevels_Civilian_WarnTeskerState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    Alllevels_Human_SetRandomPuzzledMood(ctx);
    CV_TURN_TO(CvStoredSource(ctx), 0u);
    Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, CvPlayer());
    // Tested afresh on each pass. The visibility check is made only when the player is 500 or
    // farther away, so a near player counts even when unseen.
    while (CV_NATIVE(Silevelcontrol__Isteskerthrowingstuff)() &&
           (CV_NATIVE(Zgeom__Getdistancetoobject)(BfOwnGeom(ctx), CvPlayer()) < 500.0f ||
            CV_NATIVE(Ztk3Actor__Isteskervisible)(BfOwnGeom(ctx)))) {
        CV_TURN_TO(CvStoredSource(ctx), 1u);
        // The turn leaves its result in the argument area, so it is read before another call.
        // About twenty passes with a nonzero result bring the score to 1.0 and about forty to 2.0.
        if (BF_ARGS(SBfCopyArgs).m_lResult)
            CvStateVars(ctx)->m_Footsteps.m_fScore += 0.05f;
        // While the idle animation runs, no rebuke is considered and no new idle is started, but
        // the score above still grows on each pass.
        if (CV_NATIVE(Zlink__Checkanimrunning)(BfOwnGeom(ctx), BfVars(ctx)->m_hIdleAnim)) {
            KVN_SLEEP(0.5f);
            continue;
        }
        if (CvRebukeDue(PcNow(), CvStateVars(ctx)->m_Footsteps.m_fNextRebukeTime,
                        CvStateVars(ctx)->m_Footsteps.m_fScore)) {
            // Time and score are reset before the turning and the animation, so the 10 counts from
            // the decision to rebuke, not from its end.
            CvStateVars(ctx)->m_Footsteps.m_fNextRebukeTime = PcNow() + 10.0f;
            CvStateVars(ctx)->m_Footsteps.m_fScore = 0.0f;
            // Repeats the turn until it reports zero, so the speech starts only then. The short
            // sleep gives up control between tries, and the score is left alone here.
            for (;;) {
                CV_TURN_TO(CvStoredSource(ctx), 1u);
                if (!BF_ARGS(SBfCopyArgs).m_lResult)
                    break;
                KVN_SLEEP(0.01f);
            }
            CvSpeak(ctx, 21);
            BF_ARGS(SBfAnimArgs) = CvDenyAccessArgs();
            KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
        }
        BF_ARGS(SBfAnimArgs) = CvStandRelaxedArgs();
        KVN_CALL(*BfSlot<BfPlayIdleAnimationSegment>(ctx));
        KVN_SLEEP(0.5f);
    }
    CV_TURN_TO(CvStoredSource(ctx), 0u);
    KVN_CALL(HumanInUse()->m_RunIdleBehaviour);
    KVN_CALL(*BfSlot<CvEnterIdle>(ctx));
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

float Alllevels_Civilian_ReactToInterestingNotoriety(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // At 31 or more the civilian first walks to the player; at 30 or less it makes its gestures on
    // the spot.
    if (PerceptionconverterInUse()->m_Statics.m_iNotoriety > 30) {
        CV_NATIVE(Zactor__Setstopdistance)(BfOwnGeom(ctx), -150.0f);
        BF_ARGS(SBfWaypointArgs) = {CvPlayer(), 0, nullptr, 0, 0};
        KVN_CALL(BasefuncInUse()->m_WalkToWaypoint);
    }
    KVN_CALL(*BfSlot<CvPlayHandGesture>(ctx));
    BF_ARGS(SBfAnimArgs) = {1, HumanInUse()->m_Statics.savedAnim_UpperBody_Shrug_Shoulder, 0};
    KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
    KVN_RETURN();
    KVN_END();
}

// The hand flag is set with a small item in the left hand; a large item in the hand that holds
// one plays no gesture.
float Alllevels_Civilian_PlayHandGesture(_ScriptState* ctx)
{
    KVN_BEGIN(SHmResultArgs, kBfCallee);
    {
        uint32_t flag = 0;
        bool play = true;
        const uint32_t left = CV_NATIVE(Item__Getlhanditem)(BfOwnGeom(ctx));
        if (left) {
            if (CV_NATIVE(Item__Isitemlarge)(left))
                play = false;
            else
                flag = 1;
        } else {
            // The right hand is looked at only when the left is empty. A small item on the left
            // with a large one on the right still plays, with flag 1.
            const uint32_t right = CV_NATIVE(Item__Getrhanditem)(BfOwnGeom(ctx));
            if (right && CV_NATIVE(Item__Isitemlarge)(right))
                play = false;
        }
        // One value carries both answers: 0 or 1 is the hand flag, 2 means no gesture. Empty hands
        // give 0, a small left item 1, a large left item 2. It is set before it is read, so
        // callers need not fill it in.
        self->m_Locals.m_lResult = play ? flag : 2u;
    }
    if (self->m_Locals.m_lResult != 2u) {
        BF_ARGS(SBfUbArgs) = {BF_NATIVE(Engine__Random)() < 0.5f ? HumanInUse()->m_Statics.savedAnim_UpperBody_Grumble
                                                                 : HumanInUse()->m_Statics.savedAnim_UpperBody_ScratchHead,
                              self->m_Locals.m_lResult};
        KVN_CALL(*BfSlot<BfPlayScriptUbAnimationAndWait>(ctx));
    }
    KVN_RETURN();
    KVN_END();
}
