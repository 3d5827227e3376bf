// A poodle's life with its owner: its needs, the leash and the random walks near the owner, the
// idle behaviour, postures and turns, following the owner, asking to be carried, and relieving
// itself (droppings from a list). The reactions are in poodlereact.cpp.
#include "scripts/library/animals/poodle.h"

#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/basefuncnatives.h"

#include <cstring>

namespace {

// The owner's level script answers these (the ids are the level's).
enum : unsigned short {
    kPdMsgAskPickUp = kScriptMsg_evsmdog_canyoupickmeup,
    // Comes back from the owner and is handled in PdAskMessages.
    kPdMsgPickUpResponse = kScriptMsg_evsmdog_pickupresponse,
    kPdMsgPickedUp = kScriptMsg_evsmdog_pickmeup,
    // Received while the poodle is in CarriedByOwnerState; it ends the carry.
    kPdMsgSlip = kScriptMsg_evsmdog_slip,
    kPdMsgStartShitting = kScriptMsg_evsmdog_startshitting,
    kPdMsgEndShitting = kScriptMsg_evsmdog_endshitting,
};

// Used throughout as a fraction from 0 to 1; the loop counts and chances below depend on that
// range.
float PdRandom()
{
    return BF_NATIVE(Engine__Random)();
}
uint32_t& PdFlags(_ScriptState* ctx)
{
    return BfVars(ctx)->m_lHumanFlags;
}
// Without an owner nothing is sent, so callers need no check. The payload points at the parameter
// and is valid only during the send.
void PdSend(_ScriptState* ctx, unsigned short id, uint32_t word, bool withWord)
{
    const uint32_t owner = PoodleVars(ctx)->m_rOwner;
    if (owner != 0)
        ScriptSF::SendScriptCommand(owner, id, withWord ? &word : nullptr, BfOwnGeom(ctx));
}
// Shared by the asking and the carried state: the first stores the carry point, the second reads
// it.
SPdCarryVars& PdCarry(_ScriptState* ctx)
{
    return PoodleStateVars(ctx)->m_Carry;
}

}  // namespace

// Expands to two statements, so it needs braces when it is the body of an if or a loop.
#define KVN_PD_PLAY(field)                                                \
    BF_ARGS(SBfAnimArgs) = {1, PoodleVars(ctx)->field, 0};                \
    KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx))
// Goes through the slot, so an override of EnterIdle is respected.
#define KVN_PD_ENTER_IDLE() KVN_CALL(*BfSlot<PdEnterIdle>(ctx))

// The turn for an angle: 180 exactly takes the left turn.
int16_t* PoodleTurnFor(SPoodleVars* v, float a, bool quick)
{
    // Expects an angle from 0 to 360. Nearly straight ahead needs no turn, and a null result says
    // so.
    if (a < 22.5f || a >= 337.5f)
        return nullptr;
    // The 45 and 135 degree turns have one animation each, so quick makes no difference to them.
    if (a < 67.5f)
        return &v->m_nAnimTurnRight45;
    if (a < 112.5f)
        return quick ? &v->m_nAnimTurnRight90Quick : &v->m_nAnimTurnRight90;
    if (a < 157.5f)
        return &v->m_nAnimTurnRight135;
    // Only the quick half turn has a right-hand version: at 170 degrees quick gives the right
    // turn, while the plain one goes left just as it does at 190.
    if (a < 180.0f)
        return quick ? &v->m_nAnimTurnRight180Quick : &v->m_nAnimTurnLeft180;
    if (a < 202.5f)
        return quick ? &v->m_nAnimTurnLeft180Quick : &v->m_nAnimTurnLeft180;
    if (a < 247.5f)
        return &v->m_nAnimTurnLeft135;
    if (a < 292.5f)
        return quick ? &v->m_nAnimTurnLeft90Quick : &v->m_nAnimTurnLeft90;
    return &v->m_nAnimTurnLeft45;
}

float Alllevels_Poodle_PlayTurnAnimation(_ScriptState* ctx)
{
    KVN_BEGIN(SPdTurnArgs, kBfCallee);
    {
        const int16_t* anim = PoodleTurnFor(PoodleVars(ctx), self->m_Locals.m_fAngle, self->m_Locals.m_lQuick != 0);
        // Animation 0 stands for "no turn", so a null from PoodleTurnFor and an id of 0 both skip
        // the play below.
        BF_ARGS(SBfAnimArgs) = {1, anim ? *anim : int16_t(0), 0};
    }
    if (BF_ARGS(SBfAnimArgs).m_nAnim != 0) {
        KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
    }
    KVN_RETURN();
    KVN_END();
}

// Leaves 1 in m_lResult when a turn was called for and 0 when the poodle already faced the object,
// so the caller can tell the two apart.
float Alllevels_Poodle_TurnTowardsObject(_ScriptState* ctx)
{
    KVN_BEGIN(SPdTurnTowardsArgs, kBfCallee);
    {
        // Without an object the angle is 10, which lies inside the dead zone, so there is no turn
        // and the result is 0.
        float angle = self->m_Locals.m_rObject ? BF_NATIVE(Zgeom__Getangletoobject)(BfOwnGeom(ctx), self->m_Locals.m_rObject)
                                               : 10.0f;
        // Brings the angle into the range PoodleTurnFor expects: -90 becomes 270 and picks the
        // left 90 turn.
        if (angle < 0.0f)
            angle += 360.0f;
        self->m_Locals.m_lResult = angle > 22.5f && angle < 337.5f ? 1u : 0u;
        BF_ARGS(SPdTurnArgs) = {self->m_Locals.m_lQuick, angle};
    }
    if (self->m_Locals.m_lResult) {
        KVN_CALL(*BfSlot<PdPlayTurnAnimation>(ctx));
    }
    KVN_RETURN();
    KVN_END();
}

// Need 1 (which grows to 100 in 5 s and is never reset) sends the poodle back to its owner
// whenever it is the greatest: needs 2-4 are served only above it.
float Alllevels_Poodle_ChangeStateByMaxNeed(_ScriptState* ctx)
{
    KVN_BEGIN(SPdWordArgs, kBfCallee);
    self->m_Locals.m_lWord = BF_NATIVE(Ztk3Actor__Getmaxneed)(BfOwnGeom(ctx), 80.0f);
    // An answer of 0 is treated like need 1: back to the idle state.
    if (self->m_Locals.m_lWord <= 1) {
        // A poodle already in its idle state is not sent there again, which would restart it.
        if (PcVars(ctx)->m_pIdleState && ctx->m_pCurrent != PcVars(ctx)->m_pIdleState) {
            KVN_CHANGE_STATE(PcVars(ctx)->m_pIdleState);
        }
        KVN_RETURN();
    }
    // Reset before the state change, so the same need does not call again as soon as the poodle is
    // back.
    BF_NATIVE(Ztk3Actor__Setneed)(BfOwnGeom(ctx), self->m_Locals.m_lWord, 0.0f);
    if (self->m_Locals.m_lWord == 4) {
        KVN_CHANGE_STATE(PoodleState(kPd_FollowOwnerState));
    } else if (self->m_Locals.m_lWord == 3) {
        if (PdFlags(ctx) & kPdCanRelieveSelf) {
            KVN_CHANGE_STATE(PoodleState(kPd_RelieveSelfState));
        }
        // Not allowed to relieve itself: the need goes to 50 instead of 0, below the 80 asked for
        // above, and so comes up again sooner.
        BF_NATIVE(Ztk3Actor__Setneed)(BfOwnGeom(ctx), 3, 50.0f);
    } else if (!(PdFlags(ctx) & kPdPickUpRequested)) {
        // Need 2. While a request is still open no second one is made, though the need has been
        // reset all the same.
        KVN_CHANGE_STATE(PoodleState(kPd_AskToBePickedUpState));
    }
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Poodle_ReturnToOwnerIfTooFar(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // The leash counts in hundreds of the world's units: a leash of 4 lets the poodle be 400 away.
    if (BF_NATIVE(Zgeom__Getdistancetoobject)(BfOwnGeom(ctx), PoodleVars(ctx)->m_rOwner) >
        static_cast<float>(PoodleVars(ctx)->m_iLeashDistance) * 100.0f) {
        // This moves the poodle only about half the time, so one call may leave it too far away;
        // the callers come back on later passes.
        KVN_CALL(PoodleInUse()->m_MoveRandomlyAroundOwner);
    }
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Poodle_MoveRandomlyAroundOwner(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (PdRandom() > 0.5f) {
        // Half the leash along each axis: with a leash of 4 the offset is at most 200 each way, or
        // about 283 on the diagonal, inside the limit of 400. The leading 1 forces running.
        BF_ARGS(SPdRandomPositionArgs) = {1, PoodleVars(ctx)->m_iLeashDistance * 50, PoodleVars(ctx)->m_rOwner};
        KVN_CALL(*BfSlot<PdChooseRandomPositionNearOwner>(ctx));
    }
    KVN_RETURN();
    KVN_END();
}

// A point up to `range` off the centre along each ground axis, clipped to what is reachable
// from the centre.
float Alllevels_Poodle_ChooseRandomPositionNearOwner(_ScriptState* ctx)
{
    KVN_BEGIN(SPdRandomPositionArgs, kBfCallee);
    {
        const SPdRandomPositionArgs a = self->m_Locals;
        float p[3] = {};
        BF_NATIVE(Zgeom__Getposition)(p, a.m_rCentre);
        // Only the ground axes 0 and 2 are moved; the height stays that of the centre.
        p[0] += static_cast<float>(BF_NATIVE(Engine__Randomrange)(-a.m_iRange, a.m_iRange));
        p[2] += static_cast<float>(BF_NATIVE(Engine__Randomrange)(-a.m_iRange, a.m_iRange));
        float clipped[3] = {};
        BF_NATIVE(Pathfinder__Getclosestwallpos)(clipped, a.m_rCentre, p);
        // Cleared as a whole first, because just the position is filled in.
        BF_ARGS(SBfPositionFollowArgs) = {};
        std::memcpy(BF_ARGS(SBfPositionFollowArgs).m_afPosition, clipped, 12);
        // The argument is overwritten with the decision: nonzero always runs, zero runs half the
        // time. Keeping it in the frame lets the choice below read it.
        self->m_Locals.m_lRun = (PdRandom() > 0.5f || a.m_lRun) ? 1u : 0u;
    }
    if (self->m_Locals.m_lRun) {
        KVN_CALL(BasefuncInUse()->m_RunToPositionWithFollowUp);
    } else {
        KVN_CALL(BasefuncInUse()->m_WalkToPositionWithFollowUp);
    }
    // Stamped after the walk has returned, so it marks the end of the move and not its start.
    PoodleVars(ctx)->m_fLastMoveTime = PcNow();
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Poodle_PlaySitAnimation(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    KVN_PD_PLAY(m_nAnimWaitSit);
    // Postures are 0 standing, 1 sitting, 2 lying. The new one is written after the play, so an
    // interrupted play leaves the old value.
    PoodleVars(ctx)->m_lPosture = 1;
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Poodle_PlaySitOrLieAnimation(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // A standing poodle sits down first; one that sits or lies goes straight to the lying
    // animation.
    if (PoodleVars(ctx)->m_lPosture == 0) {
        KVN_PD_PLAY(m_nAnimWaitSit);
        PoodleVars(ctx)->m_lPosture = 1;
    }
    BF_ARGS(SBfAnimArgs) = {1, PdRandom() < 0.5f ? PoodleVars(ctx)->m_nAnimWaitLiePlay : PoodleVars(ctx)->m_nAnimWaitLie,
                            0};
    KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
    PoodleVars(ctx)->m_lPosture = 2;
    KVN_RETURN();
    KVN_END();
}

// Brings the poodle back to its feet: from lying it passes through the sit, while from sitting
// only the posture is reset.
float Alllevels_Poodle_PlayPostureAnimation(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (PoodleVars(ctx)->m_lPosture == 2) {
        KVN_PD_PLAY(m_nAnimWaitSit);
    }
    PoodleVars(ctx)->m_lPosture = 0;
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Poodle_PlayBark(_ScriptState* ctx)
{
    KVN_BEGIN(SPdBarkArgs, kBfCallee);
    // The flag decides about the sound alone; the bark animation plays either way.
    if (self->m_Locals.m_lAudible)
        BF_NATIVE(Ztk3Actor__Playsound)(BfOwnGeom(ctx), self->m_Locals.m_lEvent);
    KVN_PD_PLAY(m_nAnimUbBark);
    KVN_RETURN();
    KVN_END();
}

// One pass of the idle behaviour, chosen by r = random x 10 in bands of one.
float Alllevels_Poodle_PlayIdleBehavior(_ScriptState* ctx)
{
    KVN_BEGIN(SPdIdleLocals, kBfCallee);
    // Each pass begins with a possible walk near the owner, so the chosen behaviour is played in
    // changing places.
    KVN_CALL(PoodleInUse()->m_MoveRandomlyAroundOwner);
    // Sets the odds: lying about has three bands in ten, sniffing two, and the others one each.
    self->m_Locals.m_fR = PdRandom() * 10.0f;
    if (self->m_Locals.m_fR < 1.0f) {
        KVN_CALL(PoodleInUse()->m_PlaySitOrLieAnimation);
        KVN_SLEEP(1.0f + PdRandom());
    } else if (self->m_Locals.m_fR < 2.0f) {
        KVN_CALL(PoodleInUse()->m_PlaySitAnimation);
        if (PdRandom() > 0.5f) {
            // Silent barks: the first 0 leaves out the sound, so the event number is not used.
            BF_ARGS(SPdBarkArgs) = {0, 0};
            KVN_CALL(*BfSlot<PdPlayBark>(ctx));
        }
        KVN_SLEEP(1.0f + PdRandom());
        if (PdRandom() > 0.5f) {
            BF_ARGS(SPdBarkArgs) = {0, 0};
            KVN_CALL(*BfSlot<PdPlayBark>(ctx));
        }
    } else if (self->m_Locals.m_fR < 5.0f) {
        KVN_CALL(PoodleInUse()->m_PlaySitOrLieAnimation);
        // One to three rounds: a random 0.5 gives 2.5, cut to 2. The counter lives in the frame
        // because a C++ local would not last through the calls and sleeps.
        for (self->m_Locals.m_iN = static_cast<int32_t>(PdRandom() * 3.0f + 1.0f); self->m_Locals.m_iN > 0;
             --self->m_Locals.m_iN) {
            // Each lying play is bracketed; a roll that may not play is not.
            if (PdRandom() < 0.5f) {
                BF_NATIVE(Zactor__Setshootintogroundinfullbody)(BfOwnGeom(ctx), 1);
                KVN_PD_PLAY(m_nAnimWaitLiePlay);
                BF_NATIVE(Zactor__Setshootintogroundinfullbody)(BfOwnGeom(ctx), 0);
            } else if (BF_NATIVE(Zlink__Canplayanim)(BfOwnGeom(ctx), PoodleVars(ctx)->m_nAnimWaitLieRoll, 1)) {
                BF_NATIVE(Zactor__Setshootintogroundinfullbody)(BfOwnGeom(ctx), 1);
                KVN_PD_PLAY(m_nAnimWaitLieRoll);
                BF_NATIVE(Zactor__Setshootintogroundinfullbody)(BfOwnGeom(ctx), 0);
            }
            KVN_CALL(*BfSlot<PdReturnToOwnerIfTooFar>(ctx));
            KVN_SLEEP(PdRandom() * 0.5f);
        }
    } else if (self->m_Locals.m_fR < 6.0f) {
        KVN_PD_PLAY(m_nAnimWaitScratch);
    } else if (self->m_Locals.m_fR < 7.0f) {
        KVN_CALL(PoodleInUse()->m_PlaySitAnimation);
        KVN_PD_PLAY(m_nAnimUbYawn);
    } else if (self->m_Locals.m_fR < 8.0f) {
        // Without room for the turn the whole band is skipped, the walk after it included.
        if (BF_NATIVE(Zlink__Canplayanim)(BfOwnGeom(ctx), PoodleVars(ctx)->m_nAnimWaitTurn, 1)) {
            KVN_PD_PLAY(m_nAnimWaitTurn);
            KVN_CALL(PoodleInUse()->m_MoveRandomlyAroundOwner);
        }
    } else {
        // Two to four sniffing walks: a random 0.5 gives 3.5, cut to 3.
        self->m_Locals.m_iN = static_cast<int32_t>(PdRandom() * 3.0f + 2.0f);
        self->m_Locals.m_fPassStart = 0.0f;  // sniffing walks made
        // Asked before each walk, because the one before has moved the poodle and may have used up
        // the room.
        while (self->m_Locals.m_iN >= 1 &&
               BF_NATIVE(Zlink__Canplayanim)(BfOwnGeom(ctx), PoodleVars(ctx)->m_nAnimWalkSniff, 1)) {
            BF_NATIVE(Zactor__Setshootintogroundinfullbody)(BfOwnGeom(ctx), 1);
            KVN_PD_PLAY(m_nAnimWalkSniff);
            BF_NATIVE(Zactor__Setshootintogroundinfullbody)(BfOwnGeom(ctx), 0);
            KVN_CALL(*BfSlot<PdReturnToOwnerIfTooFar>(ctx));
            --self->m_Locals.m_iN;
            self->m_Locals.m_fPassStart = 1.0f;
        }
        if (self->m_Locals.m_fPassStart != 0.0f) {
            KVN_CALL(PoodleInUse()->m_MoveRandomlyAroundOwner);
        }
    }
    KVN_RETURN();
    KVN_END();
}

// The dropping is the next of the list; an index at or past the count (a restored state, a list
// that got shorter) starts the list over instead of reading past its end.
float Alllevels_Poodle_PerformPoopingSequence(_ScriptState* ctx)
{
    KVN_BEGIN(SPdPoopLocals, kBfCallee);
    {
        SPoodleVars* v = PoodleVars(ctx);
        // Stays 0 when the list is empty: the animation still plays, nothing is placed, and the
        // closing message carries 0.
        self->m_Locals.m_rDropping = 0;
        const int32_t count = BF_NATIVE(Zlist__Getcount)(v->m_rDroppingsList);
        if (count != 0) {
            // With 3 droppings the index runs 0, 1, 2 and then 3, which the test below turns back
            // to 0, so the oldest one is moved and used again.
            v->m_iDroppingsIndex += 1;
            if (v->m_iDroppingsIndex >= count || v->m_iDroppingsIndex < 0)
                v->m_iDroppingsIndex = 0;
            self->m_Locals.m_rDropping = BF_NATIVE(Zlist__Getref)(v->m_rDroppingsList, v->m_iDroppingsIndex);
        }
        PdSend(ctx, kPdMsgStartShitting, BfOwnGeom(ctx), true);
    }
    // The animation is split at 180 so that the dropping can be put in place between the two
    // halves.
    BF_ARGS(SBfAnimRangeArgs) = {1, PoodleVars(ctx)->m_nAnimShit, 0.0f, 180.0f, 1.0f, 0};
    KVN_CALL(*BfSlot<BfPlayAnimationRangeAndWait>(ctx));
    // Has to stand between the two plays; earlier or later, the dropping would appear out of step
    // with the animation.
    if (PoodleVars(ctx)->m_iDroppingsIndex != -1 && self->m_Locals.m_rDropping != 0)
        BF_NATIVE(Zgeom__Copyobjectposdir)(self->m_Locals.m_rDropping, PoodleVars(ctx)->m_rDroppingsSpot);
    BF_ARGS(SBfAnimRangeArgs) = {1, PoodleVars(ctx)->m_nAnimShit, 180.0f, 365.0f, 1.0f, 0};
    KVN_CALL(*BfSlot<BfPlayAnimationRangeAndWait>(ctx));
    // Names the dropping just placed, where the opening message named the poodle.
    PdSend(ctx, kPdMsgEndShitting, self->m_Locals.m_rDropping, true);
    KVN_RETURN();
    KVN_END();
}

namespace {

// Frame of the looping state functions. The values have to outlast sleeps and calls, which is why
// they are not C++ locals.
struct SPdRunLocals {
    float m_fPassStart;
    // A loop counter in most runs; PdRelieveRun uses it as a yes or no for having found a spot.
    int32_t m_iN;
    float m_fSpeed;
};

#define KVN_PD_STATE_FN_(name) float name(_ScriptState* ctx)

KVN_PD_STATE_FN_(PdStayEnter)
{
    KVN_BEGIN(KvNoLocals, 0);
    // Makes this state the idle state on every entry, so whatever was set there before is
    // replaced.
    PcVars(ctx)->m_pIdleState = PoodleState(kPd_StayWithOwnerState);
    KVN_RETURN();
    KVN_END();
}

// A junction with no behaviour of its own: each return to idle comes through here and goes on to
// barking or wandering.
KVN_PD_STATE_FN_(PdStayRun)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    PcVars(ctx)->m_StoredPerception.m_lLevel = 0;
    // Tested first, so once the owner is dead the poodle no longer reaches the wandering and its
    // needs.
    if (PdFlags(ctx) & kPdOwnerDead) {
        KVN_CHANGE_STATE(PoodleState(kPd_AlertBarkState));
    }
    KVN_CHANGE_STATE(PoodleState(kPd_WanderNearOwnerState));
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

// A pass in which no game time went by waits a frame (nothing it played took any). So does one
// that is about to serve a need: need 1 sends the poodle round through StayWithOwnerState back
// into this loop, which would otherwise go round again and again within the frame.
KVN_PD_STATE_FN_(PdWanderRun)
{
    KVN_BEGIN(SPdRunLocals, kBfCallee);
    for (;;) {
        // Taken before any work, so the comparisons below can tell whether the pass used up game
        // time.
        self->m_Locals.m_fPassStart = PcNow();
        KVN_CALL(*BfSlot<PdReturnToOwnerIfTooFar>(ctx));
        if (PdFlags(ctx) & kPdPlaysIdleBehavior) {
            KVN_CALL(PoodleInUse()->m_PlayIdleBehavior);
        }
        // Asks with 50, while ChangeStateByMaxNeed asks again with 80 and acts on its own answer.
        if (BF_NATIVE(Ztk3Actor__Getmaxneed)(BfOwnGeom(ctx), 50.0f) != 0) {
            if (PcNow() == self->m_Locals.m_fPassStart) {
                KVN_SLEEP(kBfWaitFrame);
            }
            KVN_CALL(PoodleInUse()->m_ChangeStateByMaxNeed);
        }
        KVN_CHECK_TIMEOUT();
        if (PcNow() == self->m_Locals.m_fPassStart) {
            KVN_SLEEP(kBfWaitFrame);
        }
    }
    KVN_END_RUN();
}

KVN_PD_STATE_FN_(PdFollowOwnerRun)
{
    KVN_BEGIN(SPdRunLocals, kBfCallee);
    for (;;) {
        BF_ARGS(SBfFollowArgs) = {20.0f, -100.0f, PoodleVars(ctx)->m_rOwner, 0, nullptr, {}, {}, 0.0f};
        KVN_CALL(*BfSlot<BfFollowObjectRunning>(ctx));
        // On stairs the waiting and hopping are left out, and the poodle goes straight to idle
        // after catching up.
        if (!BF_NATIVE(Zactor__Isonstairs)(PoodleVars(ctx)->m_rOwner)) {
            self->m_Locals.m_fSpeed = BF_NATIVE(Zactor__Getboidspeed)(PoodleVars(ctx)->m_rOwner);
            if (self->m_Locals.m_fSpeed == 0.0f) {
                // Practically always five rounds: 5.0 plus a fraction is cut to 5. Each is
                // followed by a pause of up to a third of a second.
                for (self->m_Locals.m_iN = static_cast<int32_t>(PdRandom() + 5.0f); self->m_Locals.m_iN > 0;
                     --self->m_Locals.m_iN) {
                    KVN_PD_PLAY(m_nAnimFollowWait);
                    KVN_SLEEP(PdRandom() / 3.0f);
                }
            } else {
                // One or two rounds: a random 0.6 gives 2.2, cut to 2. Following again after each
                // keeps up with an owner who is still moving.
                for (self->m_Locals.m_iN = static_cast<int32_t>(PdRandom() * 2.0f + 1.0f); self->m_Locals.m_iN > 0;
                     --self->m_Locals.m_iN) {
                    KVN_PD_PLAY(m_nAnimFollowForward);
                    BF_ARGS(SBfFollowArgs) = {20.0f, -150.0f, PoodleVars(ctx)->m_rOwner, 0, nullptr, {}, {}, 0.0f};
                    KVN_CALL(*BfSlot<BfFollowObjectRunning>(ctx));
                }
            }
        }
        KVN_PD_ENTER_IDLE();
        // Reached when EnterIdle found no idle state to change to; the frame's wait keeps the loop
        // from spinning.
        KVN_SLEEP(kBfWaitFrame);
    }
    KVN_END_RUN();
}

KVN_PD_STATE_FN_(PdThroughDoorRun)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    for (;;) {
        {
            float behind[3] = {};
            // A point 300 behind the owner in the owner's own axes, worked out afresh on each pass
            // because the owner moves.
            BF_NATIVE(Zgeom__Getobjectrelpos)(behind, PoodleVars(ctx)->m_rOwner, 0.0f, 0.0f, -300.0f);
            BF_ARGS(SBfPositionFollowArgs) = {};
            // Clipped from the owner's position, so a wall behind the owner shortens the way
            // instead of putting the goal beyond it.
            BF_NATIVE(Pathfinder__Getclosestwallpos)(BF_ARGS(SBfPositionFollowArgs).m_afPosition,
                                                     PoodleVars(ctx)->m_rOwner, behind);
        }
        KVN_CALL(BasefuncInUse()->m_RunToPositionWithFollowUp);
        KVN_PD_ENTER_IDLE();
        KVN_SLEEP(kBfWaitFrame);
    }
    KVN_END_RUN();
}

// Asks the owner (2161 with the own geom) and waits up to 20 s for the answer (2162).
KVN_PD_STATE_FN_(PdAskRun)
{
    KVN_BEGIN(SPdRunLocals, kBfCallee);
    for (;;) {
        // Raised before the message goes out, so that an answer handled during the send could
        // clear it without being overwritten here.
        PdFlags(ctx) |= kPdPickUpRequested;
        PdSend(ctx, kPdMsgAskPickUp, BfOwnGeom(ctx), true);
        // Nothing polls for the answer: PdAskMessages leaves the state when it arrives, and
        // running through all 20 waits means there was none.
        for (self->m_Locals.m_iN = 0; self->m_Locals.m_iN < 20; ++self->m_Locals.m_iN) {
            KVN_SLEEP(1.0f);
        }
        PdFlags(ctx) &= ~kPdPickUpRequested;
        KVN_PD_ENTER_IDLE();
        KVN_SLEEP(kBfWaitFrame);
    }
    KVN_END_RUN();
}

void PdAskMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id == kPdMsgPickUpResponse) {
        // Starts as zeros, so an answer without a payload counts as a refusal.
        uint32_t words[2] = {};
        if (payload)
            std::memcpy(words, payload, sizeof words);
        // Only the low byte is the answer; the second word is the point where the poodle is to be
        // picked up.
        if (words[0] & 0xFF) {
            // Stored before the change of state, because PdCarriedRun runs to this point first.
            PdCarry(ctx).m_rCarryPoint = words[1];
            KvHandlerChangeState(ctx, PoodleState(kPd_CarriedByOwnerState));
        } else {
            // Cleared before going idle, so that a later need 2 finds no open request and can ask
            // again.
            PdFlags(ctx) &= ~kPdPickUpRequested;
            if (_FUNCTIONCONTROLLER* f = BfSlot<PdF75>(ctx))
                KvHandlerCall(ctx, f);
        }
        return;
    }
    KvPassOn(ctx, PoodleState(kPd_AskToBePickedUpState), id, payload);
}

// However the request is left (the answer, the 20 s, a reaction, the owner at a door), it is
// over: need 2 may ask again later. The carry is a child, so entering it keeps the request.
KVN_PD_STATE_FN_(PdAskDestroy)
{
    KVN_BEGIN(KvNoLocals, 0);
    PdFlags(ctx) &= ~kPdPickUpRequested;
    KVN_RETURN();
    KVN_END();
}

KVN_PD_STATE_FN_(PdCarriedEnter)
{
    KVN_BEGIN(KvNoLocals, 0);
    // Starts at 0 so that PdCarriedDestroy does not act on a value left over from earlier use of
    // the state variables.
    PdCarry(ctx).m_lBeingCarried = 0;
    KVN_RETURN();
    KVN_END();
}

KVN_PD_STATE_FN_(PdCarriedRun)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    for (;;) {
        BF_ARGS(SBfWaypointArgs) = {PdCarry(ctx).m_rCarryPoint, 1, nullptr, 0, 0};
        KVN_CALL(BasefuncInUse()->m_RunToWaypoint);
        // The run ends near the point; this puts the poodle exactly on it, before the owner is
        // told and the paired animations begin.
        BF_NATIVE(Zactor__Copytoref)(BfOwnGeom(ctx), PdCarry(ctx).m_rCarryPoint);
        PdSend(ctx, kPdMsgPickedUp, 0, false);
        // Off while the poodle is lifted, and back on once it has been put down.
        BF_NATIVE(Zactor__Setshootintoground)(BfOwnGeom(ctx), 0);
        KVN_PD_PLAY(m_nAnimPickUpDog);
        // From here until it is cleared, PdCarriedMessages drops everything except a slip and the
        // end of an animation.
        PdCarry(ctx).m_lBeingCarried = 1;
        KVN_PD_PLAY(m_nAnimPatDog);
        KVN_PD_PLAY(m_nAnimPutDownDog);
        BF_NATIVE(Zactor__Setshootintoground)(BfOwnGeom(ctx), 1);
        PdCarry(ctx).m_lBeingCarried = 0;
        KVN_PD_ENTER_IDLE();
        KVN_SLEEP(kBfWaitFrame);
    }
    KVN_END_RUN();
}

KVN_PD_STATE_FN_(PdCarriedDestroy)
{
    KVN_BEGIN(KvNoLocals, 0);
    PdFlags(ctx) &= ~kPdPickUpRequested;
    // Covers leaving in the middle of the carry, by a slip for instance: the ground setting that
    // the run would have restored is restored here.
    if (PdCarry(ctx).m_lBeingCarried) {
        BF_NATIVE(Zactor__Setshootintoground)(BfOwnGeom(ctx), 1);
        PdCarry(ctx).m_lBeingCarried = 0;
    }
    KVN_RETURN();
    KVN_END();
}

void PdCarriedMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id == kPdMsgSlip) {
        if (_FUNCTIONCONTROLLER* f = BfSlot<PdF75>(ctx))
            KvHandlerCall(ctx, f);
        return;
    }
    // Let through even during the carry, since the plays in PdCarriedRun wait for their
    // animations. It skips the asking state's handler and is passed on from there.
    if (id == kScriptMsg_lnkanimend) {
        KvPassOn(ctx, PoodleState(kPd_AskToBePickedUpState), id, payload);
        return;
    }
    // Still on the way to the owner: a new answer counts as it does while asking, so a refusal
    // calls the carry off.
    if (!PdCarry(ctx).m_lBeingCarried)
        PdAskMessages(ctx, id, payload);
}

KVN_PD_STATE_FN_(PdRelieveRun)
{
    KVN_BEGIN(SPdRunLocals, kBfCallee);
    for (;;) {
        self->m_Locals.m_fPassStart = PcNow();
        self->m_Locals.m_iN = 0;
        // Half the passes look for a spot to lift a leg. The other half, and those that find no
        // spot, go on to the droppings.
        if (PdRandom() < 0.5f) {
            _sCover& cover = BfVars(ctx)->m_CoverSlot;
            BF_NATIVE(Coverlist__Getpisscover)(&cover, BasefuncInUse()->m_Statics.m_rCoverList, BfOwnGeom(ctx), 500.0f);
            // An index of -1 means the search found nothing.
            if (cover.m_iIndex != -1) {
                BF_NATIVE(Coverlist__Getpissposdir)(BasefuncInUse()->m_Statics.m_rCoverList, BfOwnGeom(ctx), &cover);
                self->m_Locals.m_iN = 1;
            }
        }
        if (self->m_Locals.m_iN) {
            BF_ARGS(SBfPositionFollowArgs) = {};
            std::memcpy(BF_ARGS(SBfPositionFollowArgs).m_afPosition, BfVars(ctx)->m_CoverSlot.m_vPos, 12);
            KVN_CALL(BasefuncInUse()->m_RunToPositionWithFollowUp);
            {
                // The run brings the poodle close; this walk then takes it to the exact position
                // and direction before the animation starts.
                SBfInterpolatedArgs& a = BF_ARGS(SBfInterpolatedArgs);
                a = {};
                a.m_lMode = 1;
                a.m_nAnim = PoodleVars(ctx)->m_nAnimWalk;
                std::memcpy(a.m_afPosition, BfVars(ctx)->m_CoverSlot.m_vPos, 12);
                std::memcpy(a.m_afDirection, BfVars(ctx)->m_CoverSlot.m_vDir, 12);
                a.m_fArrival = -1.0f;
                a.m_fFirst = 0.0f;
                a.m_fLast = -1.0f;
                a.m_fSpeed = 1.0f;
            }
            KVN_CALL(*BfSlot<BfPlayInterpolatedAnimationAndWait>(ctx));
            KVN_PD_PLAY(m_nAnimPiss);
        } else {
            KVN_CALL(*BfSlot<PdPerformPoopingSequence>(ctx));
        }
        KVN_CALL(*BfSlot<PdReturnToOwnerIfTooFar>(ctx));
        // Normally the way out: need 3 was reset before this state was entered, so need 1 or
        // another need moves the poodle on.
        KVN_CALL(PoodleInUse()->m_ChangeStateByMaxNeed);
        // A pass in which nothing took any time waits a frame, as in PdWanderRun.
        if (PcNow() == self->m_Locals.m_fPassStart) {
            KVN_SLEEP(kBfWaitFrame);
        }
    }
    KVN_END_RUN();
}

KVN_PD_STATE_FN_(PdStopBloodTrailEnter)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    BF_ARGS(SPcLevelArgs) = {0};
    KVN_CALL(*BfSlot<PcSetAlertLevel>(ctx));
    KVN_RETURN();
    KVN_END();
}

KVN_PD_STATE_FN_(PdStopBloodTrailRun)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // Done before the change below, which leaves this state.
    BF_NATIVE(Ztk3Actor__Setleavebloodtrail)(BfOwnGeom(ctx), 0);
    KVN_CHANGE_STATE(BfPlace(ctx, kBfPlaceDead));  // virtual state 3: a derived class's own
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

KVN_PD_STATE_FN_(PdDieEnter)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // Reported on entry, ahead of the death handling and animation in PdDieRun, so the kill counts
    // even if these are cut short.
    BF_NATIVE(Silevelcontrol__Characterkilled)(BfOwnGeom(ctx));
    BF_ARGS(SPcLevelArgs) = {0};
    KVN_CALL(*BfSlot<PcSetAlertLevel>(ctx));
    // 0 in place of an object: the dead poodle has nothing left to look at.
    Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, 0);
    KVN_RETURN();
    KVN_END();
}

KVN_PD_STATE_FN_(PdDieRun)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    KVN_CALL(*BfSlot<BfHandleDeath>(ctx));
    BF_ARGS(SBfAnimArgs) = {1, PoodleVars(ctx)->m_nAnimDie, 0};
    KVN_CALL(*BfSlot<BfPlayIdleAnimationSegment>(ctx));
    // Comes after the animation has been started; from then on the state only sleeps and never
    // ends by itself.
    BF_NATIVE(Ztk3Actor__Die)(BfOwnGeom(ctx));
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

// Drops every message but the end of an animation, so a dead poodle no longer reacts to anything
// it is sent.
void PdDieMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id == kScriptMsg_lnkanimend)
        KvPassOn(ctx, PoodleState(kPd_DieState), id, payload);
}

#undef KVN_PD_STATE_FN_

}  // namespace

// States not listed here are looked up among the reactions, so a new state needs an entry in one
// of the two places.
ScriptFunction PoodleRunOf(int state)
{
    switch (state) {
    case kPd_DieState: return &PdDieRun;
    case kPd_StayWithOwnerState: return &PdStayRun;
    case kPd_AskToBePickedUpState: return &PdAskRun;
    case kPd_WanderNearOwnerState: return &PdWanderRun;
    case kPd_FollowOwnerThroughDoorState: return &PdThroughDoorRun;
    case kPd_FollowOwnerState: return &PdFollowOwnerRun;
    case kPd_RelieveSelfState: return &PdRelieveRun;
    case kPd_CarriedByOwnerState: return &PdCarriedRun;
    case kPd_StopBloodTrailState: return &PdStopBloodTrailRun;
    default: return PoodleReactionRunOf(state);
    }
}

// An entry here has no effect unless the state's row in kPdRows also has kPdEnter.
ScriptFunction PoodleEnterOf(int state)
{
    switch (state) {
    case kPd_DieState: return &PdDieEnter;
    case kPd_StayWithOwnerState: return &PdStayEnter;
    case kPd_CarriedByOwnerState: return &PdCarriedEnter;
    case kPd_StopBloodTrailState: return &PdStopBloodTrailEnter;
    default: return PoodleReactionEnterOf(state);
    }
}

// The three states named here are the ones whose rows in kPdRows have kPdDestroy; a new one needs
// both. The rest get an empty function rather than null.
ScriptFunction PoodleDestroyOf(int state)
{
    if (state == kPd_EatItemState)
        return &Alllevels_Poodle_EatItemState_destroy;
    if (state == kPd_AskToBePickedUpState)
        return &PdAskDestroy;
    return state == kPd_CarriedByOwnerState ? &PdCarriedDestroy : &Alllevels_Basefunc_EmptyStateFunction;
}

// Unlike enter and destroy, the handler has no bit in kPdRows: what is returned here goes into the
// state as it is.
ScriptMessageHandler PoodleHandlerOf(int state)
{
    switch (state) {
    case kPd_AskToBePickedUpState: return &PdAskMessages;
    case kPd_CarriedByOwnerState: return &PdCarriedMessages;
    case kPd_DieState: return &PdDieMessages;
    default: return PoodleReactionHandlerOf(state);
    }
}

#undef KVN_PD_PLAY
#undef KVN_PD_ENTER_IDLE
