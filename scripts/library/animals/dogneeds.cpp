// The dog's needs and idles: choosing what a need asks for, standing, sitting, lying and
// sleeping with the postures' transitions, the walks to the food and to a spot to relieve
// itself. Every idle loop yields a frame when a pass let no game time go by (a body without the
// idle animations would otherwise spin in one frame).
#include "scripts/library/animals/dog.h"

#include "scripts/library/animals/dogstates.h"
#include "scripts/library/basefunc/basefuncnatives.h"

#include <cstring>

namespace {

// Values that must last across a KVN_CALL or KVN_SLEEP are kept here and not in C++ variables.
// m_fPassStart is the game time at which the pass began, which KVN_DOG_IDLE_PASS_END compares with
// the time at its end; m_fR holds a random draw or a 0/1 condition.
struct SDogIdleLocals {
    float m_fPassStart;
    float m_fR;
};
struct SDogPostureLocals {
    uint32_t m_lNext;
    int16_t m_nAnim;
};

float DogNeedsRandom()
{
    return BF_NATIVE(Engine__Random)();
}

SDogIdleVars& DogIdle(_ScriptState* ctx)
{
    return DogStateVars(ctx)->m_Idle;
}

// The window end is an absolute time, and a bark moves it up to 10 s past the bark. The loops test
// it only between clips: with a draw of 0.1 it closes after 1 s, so a check after a 4 s clip finds
// it shut, and it stays shut until an enter sets a new one.
bool DogBarksWhenIdle(_ScriptState* ctx)
{
    return !(BfVars(ctx)->m_lHumanFlags & kDogNeverBarksWhenIdle) && PcNow() < DogIdle(ctx).m_fBarkWindowEnd;
}

// Asks with 50, while DogChooseStateForNeed asks with 80. A need of 60 therefore leads to that
// call, finds nothing urgent there and goes on to the choice of the idle state.
bool DogNeedsAttention(_ScriptState* ctx)
{
    return BF_NATIVE(Ztk3Actor__Getmaxneed)(BfOwnGeom(ctx), 50.0f) != 0;
}

}  // namespace

// Expands to two statements, the filling of the argument block and the call, so it needs braces
// when it is the body of an if.
#define KVN_DOG_PLAY(animField)                                           \
    BF_ARGS(SBfAnimArgs) = {1, DogVars(ctx)->animField, 0};               \
    KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx))
// A pass that let no game time go by (nothing it waited for took any) waits a frame.
#define KVN_DOG_IDLE_PASS_END() if (PcNow() == self->m_Locals.m_fPassStart) {KVN_SLEEP(kBfWaitFrame);}
// Stands ahead of the random choice of the next idle, so that a need comes before chance.
#define KVN_DOG_NEED_CHECK()                           \
    if (DogNeedsAttention(ctx)) {                      \
        KVN_CALL(*BfSlot<DogChooseStateForNeed>(ctx)); \
    }

// Handles an urgent need first and otherwise picks the idle state. The eating and relieving states
// call it at the end of a pass, which is how they get back to the idles.
float Alllevels_Dog_ChooseStateForNeed(_ScriptState* ctx)
{
    KVN_BEGIN(SDogNeedLocals, kBfCallee);
    self->m_Locals.m_lNeed = BF_NATIVE(Ztk3Actor__Getmaxneed)(BfOwnGeom(ctx), 80.0f);
    if (self->m_Locals.m_lNeed != 0) {
        // The need is zeroed when its state is chosen, not when it has been served. Otherwise the
        // call at the end of eating would find the same need still high and choose eating again.
        BF_NATIVE(Ztk3Actor__Setneed)(BfOwnGeom(ctx), self->m_Locals.m_lNeed, 0.0f);
        // Needs 1 and 2 lead to the food, 3 to relieving, and any higher number to sleep.
        if (self->m_Locals.m_lNeed <= 2) {
            KVN_CHANGE_STATE(DogState(kDog_WalkToFoodAndEatState));
        } else if (self->m_Locals.m_lNeed == 3) {
            KVN_CHANGE_STATE(DogState(kDog_RelieveSelfState));
        } else {
            KVN_CHANGE_STATE(DogState(kDog_SleepState));
        }
        KVN_RETURN();
    }
    if (!(BfVars(ctx)->m_lHumanFlags & kDogHasPatrolPath)) {
        PcVars(ctx)->m_pIdleState = DogState(kDog_NeedsState);
    } else if (PcNow() > DogVars(ctx)->m_fNextPatrolChoiceTime) {
        // The time is set before the draw, so either outcome holds for 60 to 90 s: a draw of 0.5
        // gives 75 s. Until then the idle state chosen last is kept.
        DogVars(ctx)->m_fNextPatrolChoiceTime = PcNow() + 60.0f + DogNeedsRandom() * 30.0f;
        if (DogNeedsRandom() < 0.5f) {
            // Brings a sitting or lying dog to its feet before the path state takes over.
            KVN_CALL(*BfSlot<DogPlayStandAnimation>(ctx));
            // May be null when the base functions are not in use; the test before the change of
            // state below skips a null.
            PcVars(ctx)->m_pIdleState = BasefuncInUse() ? &BasefuncInUse()->m_FollowPath.m_State : nullptr;
        } else {
            PcVars(ctx)->m_pIdleState = DogState(kDog_NeedsState);
        }
    }
    // From a state below the idle state (the idles, the walk to the food) this is a change too: a
    // need of 50-79 at the end of an idle period starts the idles over.
    if (PcVars(ctx)->m_pIdleState && ctx->m_pCurrent != PcVars(ctx)->m_pIdleState) {
        KVN_CHANGE_STATE(PcVars(ctx)->m_pIdleState);
    }
    KVN_RETURN();
    KVN_END();
}

// Hands over to standing at once. The loop after it only keeps the run from returning, as the
// idles do the work.
float Alllevels_Dog_NeedsState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    KVN_CHECK_TIMEOUT();
    KVN_CHANGE_STATE(DogState(kDog_StandIdleState));
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

float Alllevels_Dog_NeedsState_destroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // Only the record goes back to standing (0) and no clip is played, so the next posture
    // function starts as if the dog were on its feet.
    DogVars(ctx)->m_lPosture = 0;
    KVN_RETURN();
    KVN_END();
}

// The postures: the transitions to the posture (updating it as they go), then one idle clip.
float Alllevels_Dog_PlayStandAnimation(_ScriptState* ctx)
{
    KVN_BEGIN(SDogPostureLocals, kBfCallee);
    // Postures are 0 standing, 1 sitting and 2 lying, and a transition moves one step. From 2 the
    // loop plays lie-to-sit and sets 1, plays sit-to-stand and sets 0, then ends; from 0 it is
    // skipped.
    while (DogVars(ctx)->m_lPosture != 0) {
        self->m_Locals.m_nAnim =
            DogVars(ctx)->m_lPosture == 2 ? DogVars(ctx)->m_nAnimLieToSit : DogVars(ctx)->m_nAnimSitToStand;
        // Changed after the clip is picked, since the choice needs the old posture, and before the
        // clip plays, so that the record already names the posture the clip leads to.
        DogVars(ctx)->m_lPosture = DogVars(ctx)->m_lPosture == 2 ? 1 : 0;
        BF_ARGS(SBfAnimArgs) = {1, self->m_Locals.m_nAnim, 0};
        KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
    }
    BF_ARGS(SBfAnimArgs) = {1, DogNeedsRandom() < 0.5f ? DogVars(ctx)->m_nAnimStand : DogVars(ctx)->m_nAnimStandDoNothing,
                            0};
    KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Dog_PlaySitAnimation(_ScriptState* ctx)
{
    KVN_BEGIN(SDogPostureLocals, kBfCallee);
    // Sitting lies between the other two postures, so a single transition is enough and no loop is
    // needed.
    if (DogVars(ctx)->m_lPosture != 1) {
        self->m_Locals.m_nAnim =
            DogVars(ctx)->m_lPosture == 2 ? DogVars(ctx)->m_nAnimLieToSit : DogVars(ctx)->m_nAnimStandToSit;
        DogVars(ctx)->m_lPosture = 1;
        BF_ARGS(SBfAnimArgs) = {1, self->m_Locals.m_nAnim, 0};
        KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
    }
    BF_ARGS(SBfAnimArgs) = {1, DogNeedsRandom() < 0.5f ? DogVars(ctx)->m_nAnimSitAmbient : DogVars(ctx)->m_nAnimSitDoNothing,
                            0};
    KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Dog_PlayLieAnimation(_ScriptState* ctx)
{
    KVN_BEGIN(SDogPostureLocals, kBfCallee);
    // The stand loop in reverse: from 0 it plays stand-to-sit and then sit-to-lie, from 1 only the
    // second, from 2 neither.
    while (DogVars(ctx)->m_lPosture != 2) {
        self->m_Locals.m_nAnim =
            DogVars(ctx)->m_lPosture == 0 ? DogVars(ctx)->m_nAnimStandToSit : DogVars(ctx)->m_nAnimSitToLie;
        DogVars(ctx)->m_lPosture = DogVars(ctx)->m_lPosture == 0 ? 1 : 2;
        BF_ARGS(SBfAnimArgs) = {1, self->m_Locals.m_nAnim, 0};
        KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
    }
    BF_ARGS(SBfAnimArgs) = {1, DogNeedsRandom() < 0.5f ? DogVars(ctx)->m_nAnimLieAmbient : DogVars(ctx)->m_nAnimLieDoNothing,
                            0};
    KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
    KVN_RETURN();
    KVN_END();
}

// StandIdleState and SitIdleState: the idle's end in 5-25 s, the barking window up to 10 s.
float Alllevels_Dog_StandIdleState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // An absolute time, drawn anew on each entry: a draw of 0.25 ends the idle after 10 s.
    DogIdle(ctx).m_fIdleEndTime = PcNow() + DogNeedsRandom() * 20.0f + 5.0f;
    DogIdle(ctx).m_fBarkWindowEnd = PcNow() + DogNeedsRandom() * 10.0f;
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Dog_StandIdleState_run(_ScriptState* ctx)
{
    KVN_BEGIN(SDogIdleLocals, kBfCallee);
    for (;;) {
        // A pass plays one clip and then makes its checks, so the idle can outlast its end time by
        // the length of a clip and its barks.
        self->m_Locals.m_fPassStart = PcNow();
        KVN_CALL(*BfSlot<DogPlayStandAnimation>(ctx));
        {
            const PerceptionRecord& p = PcVars(ctx)->m_StoredPerception;
            // In the rule's order: the kind, the distance, then the window and the flag.
            self->m_Locals.m_fR = p.m_lKind == HeardFootsteps &&
                                          BF_NATIVE(Zgeom__Getdistancetoobject)(BfOwnGeom(ctx), p.m_rSource) < 1000.0f &&
                                          DogBarksWhenIdle(ctx)
                                      ? 1.0f
                                      : 0.0f;
        }
        // After this bark the window is open again for any draw above 0, so the check below
        // usually passes too and near footsteps get two barks in a row.
        if (self->m_Locals.m_fR != 0.0f) {
            BF_ARGS(SDogBarkArgs) = {0, 0, 0};
            KVN_CALL(*BfSlot<DogPlayBarkSound>(ctx));
            DogIdle(ctx).m_fBarkWindowEnd = PcNow() + DogNeedsRandom() * 10.0f;
        }
        if (DogBarksWhenIdle(ctx)) {
            BF_ARGS(SDogBarkArgs) = {0, 0, 0};
            KVN_CALL(*BfSlot<DogPlayBarkSound>(ctx));
            DogIdle(ctx).m_fBarkWindowEnd = PcNow() + DogNeedsRandom() * 10.0f;
        }
        if (PcNow() > DogIdle(ctx).m_fIdleEndTime) {
            KVN_DOG_NEED_CHECK();
            // Only the state changes here. The posture stays at 0, and the next state's first clip
            // call plays the transitions.
            KVN_CHANGE_STATE(DogState(DogNeedsRandom() < 0.5f ? kDog_SitIdleState : kDog_LieIdleState));
        }
        KVN_DOG_IDLE_PASS_END();
    }
    KVN_END_RUN();
}

float Alllevels_Dog_SitIdleState_run(_ScriptState* ctx)
{
    KVN_BEGIN(SDogIdleLocals, kBfCallee);
    for (;;) {
        self->m_Locals.m_fPassStart = PcNow();
        KVN_CALL(DogInUse()->m_PlaySitAnimation);
        if (DogBarksWhenIdle(ctx)) {
            BF_ARGS(SDogBarkArgs) = {0, 0, 0};
            KVN_CALL(*BfSlot<DogPlayBarkSound>(ctx));
            DogIdle(ctx).m_fBarkWindowEnd = PcNow() + DogNeedsRandom() * 10.0f;
        }
        if (PcNow() > DogIdle(ctx).m_fIdleEndTime) {
            KVN_DOG_NEED_CHECK();
            if (DogNeedsRandom() < 0.5f) {
                KVN_CHANGE_STATE(DogState(kDog_StandIdleState));
            }
            // Set to lying along with the sit-to-lie clip, so that DogPlayLieAnimation in the next
            // state finds 2 and does not play the transition a second time.
            DogVars(ctx)->m_lPosture = 2;
            KVN_DOG_PLAY(m_nAnimSitToLie);
            KVN_CHANGE_STATE(DogState(kDog_LieIdleState));
        }
        KVN_DOG_IDLE_PASS_END();
    }
    KVN_END_RUN();
}

float Alllevels_Dog_LieIdleState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // The barking window is left alone, because the lying loop never barks.
    DogIdle(ctx).m_fIdleEndTime = PcNow() + DogNeedsRandom() * 20.0f + 5.0f;
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Dog_LieIdleState_run(_ScriptState* ctx)
{
    KVN_BEGIN(SDogIdleLocals, kBfCallee);
    for (;;) {
        while (PcNow() <= DogIdle(ctx).m_fIdleEndTime) {
            self->m_Locals.m_fPassStart = PcNow();
            KVN_CALL(*BfSlot<DogPlayLieAnimation>(ctx));
            KVN_DOG_IDLE_PASS_END();
        }
        KVN_DOG_NEED_CHECK();
        // Drawn once and kept, since two tests share it: 0.8 and above sleeps (one in five), below
        // 0.4 stands, and the rest sits. A draw of 0.6 sits.
        self->m_Locals.m_fR = DogNeedsRandom();
        if (self->m_Locals.m_fR >= 0.8f) {
            KVN_CHANGE_STATE(DogState(kDog_SleepState));
        } else if (self->m_Locals.m_fR < 0.4f) {
            KVN_CHANGE_STATE(DogState(kDog_StandIdleState));
        } else {
            KVN_CHANGE_STATE(DogState(kDog_SitIdleState));
        }
        KVN_SLEEP(kBfWaitFrame);
    }
    KVN_END_RUN();
}

float Alllevels_Dog_SleepState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // 30 to 60 s counted from entry, so the walk home uses up part of it. If the walk takes
    // longer, the sleep clip is not played at all.
    DogIdle(ctx).m_fIdleEndTime = PcNow() + DogNeedsRandom() * 30.0f + 30.0f;
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Dog_SleepState_run(_ScriptState* ctx)
{
    KVN_BEGIN(SDogIdleLocals, kBfCallee);
    for (;;) {
        BF_ARGS(SBfWaypointArgs) = {DogVars(ctx)->m_rHomeWaypoint, 0, nullptr, 0, 0};
        KVN_CALL(BasefuncInUse()->m_WalkToWaypoint);
        // The lie-to-sleep clip starts from lying, so the posture is brought to 2 first. Sleep has
        // no posture of its own: the record stays at 2, and the next stand or sit begins with
        // lie-to-sit.
        KVN_CALL(*BfSlot<DogPlayLieAnimation>(ctx));
        KVN_DOG_PLAY(m_nAnimLieToSleep);
        while (PcNow() <= DogIdle(ctx).m_fIdleEndTime) {
            self->m_Locals.m_fPassStart = PcNow();
            KVN_DOG_PLAY(m_nAnimSleep);
            KVN_DOG_IDLE_PASS_END();
        }
        KVN_DOG_NEED_CHECK();
        KVN_CHANGE_STATE(DogState(DogNeedsRandom() < 0.5f ? kDog_StandIdleState : kDog_SitIdleState));
        KVN_SLEEP(kBfWaitFrame);
    }
    KVN_END_RUN();
}

float Alllevels_Dog_WalkToFoodAndEatState_run(_ScriptState* ctx)
{
    KVN_BEGIN(SDogIdleLocals, kBfCallee);
    for (;;) {
        self->m_Locals.m_fPassStart = PcNow();
        BF_ARGS(SBfWaypointArgs) = {DogVars(ctx)->m_rFoodWaypoint, 1, nullptr, 0, 0};
        KVN_CALL(BasefuncInUse()->m_WalkToWaypoint);
        KVN_DOG_PLAY(m_nAnimEat);
        // Called without the check against 50, so each meal ends in a choice: another need of 80
        // or more, or else the idle state. If neither changes the state, the dog walks and eats
        // again.
        KVN_CALL(*BfSlot<DogChooseStateForNeed>(ctx));
        KVN_DOG_IDLE_PASS_END();
    }
    KVN_END_RUN();
}

float Alllevels_Dog_RelieveSelfState_run(_ScriptState* ctx)
{
    KVN_BEGIN(SDogIdleLocals, kBfCallee);
    for (;;) {
        self->m_Locals.m_fPassStart = PcNow();
        KVN_CALL(*BfSlot<DogRelieveSelf>(ctx));
        KVN_CALL(*BfSlot<DogChooseStateForNeed>(ctx));
        KVN_DOG_IDLE_PASS_END();
    }
    KVN_END_RUN();
}

float Alllevels_Dog_PlayDefecateAnimation(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    KVN_DOG_PLAY(m_nAnimShit);
    KVN_RETURN();
    KVN_END();
}

// A guard dog, or one without a spot within 5,000, defecates where it stands; another walks
// onto the spot of the cover list, pisses, and walks home.
float Alllevels_Dog_RelieveSelf(_ScriptState* ctx)
{
    KVN_BEGIN(SDogRelieveLocals, kBfCallee);
    if (DogVars(ctx)->m_rGuardArea != 0) {
        KVN_CALL(DogInUse()->m_PlayDefecateAnimation);
        KVN_RETURN();
    }
    {
        const uint32_t list = BasefuncInUse()->m_Statics.m_rCoverList;
        // The slot belongs to the actor's variables and outlives this block, which lets the index
        // be tested again below; -1 means no spot was found.
        _sCover& cover = BfVars(ctx)->m_CoverSlot;
        BF_NATIVE(Coverlist__Getpisscover)(&cover, list, BfOwnGeom(ctx), 5000.0f);
        if (cover.m_iIndex != -1) {
            BF_NATIVE(Coverlist__Getpissposdir)(list, BfOwnGeom(ctx), &cover);
            // Three floats each, copied to the locals because both the run and the interpolated
            // walk after it need them.
            std::memcpy(self->m_Locals.m_afPosition, cover.m_vPos, 12);
            std::memcpy(self->m_Locals.m_afDirection, cover.m_vDir, 12);
        }
    }
    if (BfVars(ctx)->m_CoverSlot.m_iIndex == -1) {
        KVN_CALL(DogInUse()->m_PlayDefecateAnimation);
        KVN_RETURN();
    }
    // Cleared first, so that the fields not set here do not keep values from an earlier call.
    BF_ARGS(SBfPositionFollowArgs) = {};
    std::memcpy(BF_ARGS(SBfPositionFollowArgs).m_afPosition, self->m_Locals.m_afPosition, 12);
    KVN_CALL(BasefuncInUse()->m_RunToPositionWithFollowUp);
    {
        SBfInterpolatedArgs& a = BF_ARGS(SBfInterpolatedArgs);
        a = {};
        a.m_lMode = 1;
        a.m_nAnim = DogVars(ctx)->m_nAnimWalk;
        std::memcpy(a.m_afPosition, self->m_Locals.m_afPosition, 12);
        std::memcpy(a.m_afDirection, self->m_Locals.m_afDirection, 12);
        a.m_fArrival = -1.0f;
        a.m_fFirst = 0.0f;
        a.m_fLast = -1.0f;
        a.m_fSpeed = 1.0f;
        a.m_pFollowUp = nullptr;
    }
    // The run brings the dog to the spot; this walk clip is then given the same position together
    // with the direction, before the clip that needs both.
    KVN_CALL(*BfSlot<BfPlayInterpolatedAnimationAndWait>(ctx));
    KVN_DOG_PLAY(m_nAnimPiss);
    // Reached only by a dog that went to a spot; the two early returns leave the dog where it
    // stands.
    BF_ARGS(SBfWaypointArgs) = {DogVars(ctx)->m_rHomeWaypoint, 0, nullptr, 0, 0};
    KVN_CALL(BasefuncInUse()->m_WalkToWaypoint);
    KVN_RETURN();
    KVN_END();
}

#undef KVN_DOG_PLAY
#undef KVN_DOG_IDLE_PASS_END
#undef KVN_DOG_NEED_CHECK
