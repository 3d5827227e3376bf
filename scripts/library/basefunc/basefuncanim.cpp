// The animation functions: full-body segments, ranges and interpolated animations with the four
// handle/end-flag pairs, the waits for their ends (each start made with the busy flag set), the
// hand target blended over game time, and the upper-body script animations.
#include "scripts/library/basefunc/basefunc.h"

#include "scripts/library/basefunc/basefuncnatives.h"

namespace {

// Returns a reference, so a caller can set bits in place, as the clean-up step of
// PlayAnimationSegmentAndWait does. It reads through the instance variables, which must exist at
// the time of the call.
uint32_t& Flags(_ScriptState* ctx)
{
    return BfVars(ctx)->m_lBaseFlags;
}

// The native takes the animation before the mode, the reverse of the order here. Both are integers
// that convert to each other, so a swap would compile. The result is the handle, and the callers
// treat 0 as nothing to wait for.
uint32_t PlaySegment(_ScriptState* ctx, uint32_t mode, int16_t anim, float first, float last, float speed)
{
    return BF_NATIVE(Zlink__Playanimsegment)(BfOwnGeom(ctx), anim, mode, first, last, speed);
}

// waitedAnim started with the busy flag, its end flag cleared.
void StartWaited(_ScriptState* ctx, uint32_t mode, int16_t anim, float first, float last, float speed)
{
    SBasefuncVars* v = BfVars(ctx);
    BfBusy(ctx, true);
    // Cleared before the native call, not after it: an end reported while the animation is being
    // started would otherwise be wiped out, and the wait that follows would miss it.
    v->m_lBaseFlags &= ~kBfWaitedAnimEnded;
    // While the native call runs, the field holds 0 and not the handle of an earlier animation.
    v->m_hWaitedAnim = 0;
    v->m_hWaitedAnim = PlaySegment(ctx, mode, anim, first, last, speed);
    BfBusy(ctx, false);
}

// Same order of steps as StartWaited, for a start that also carries a position, a direction and an
// arrival value. The follow-up in the arguments is not used here; waiting is left to the caller.
void StartWaitedInterpolated(_ScriptState* ctx, const SBfInterpolatedArgs& a)
{
    SBasefuncVars* v = BfVars(ctx);
    BfBusy(ctx, true);
    v->m_lBaseFlags &= ~kBfWaitedAnimEnded;
    v->m_hWaitedAnim = 0;
    v->m_hWaitedAnim = BF_NATIVE(Zlink__Playaniminterpolated)(BfOwnGeom(ctx), a.m_nAnim, a.m_afPosition, a.m_afDirection,
                                                               a.m_fArrival, a.m_fFirst, a.m_fLast, a.m_fSpeed, a.m_lMode);
    BfBusy(ctx, false);
}

// Also true when the script cannot wait, so a loop on this test falls through without sleeping in
// that case. Callers test the handle first, since a start that gave 0 has no end to wait for.
bool WaitedEnded(_ScriptState* ctx)
{
    return (Flags(ctx) & kBfWaitedAnimEnded) || BfCannotWait(ctx);
}

// The object's position and its direction negated.
void AtObject(_ScriptState* ctx, uint32_t object, float* position, float* direction)
{
    BF_NATIVE(Zgeom__Getposdir)(object, position, direction);
    // The direction is negated in place, so a direction of (0, 0, 1) becomes (0, 0, -1): the actor
    // is lined up against the way the object points.
    BF_NATIVE(Math__Vneg)(direction);
}

// Hand weights: frames counted at 30 a second of game time over a span of frames; a span of no
// frames is reached at once.
float HandProgress(float start, int32_t span)
{
    if (span <= 0)
        return 1.0f;
    // The value is not clamped and passes 1 once the span is over; callers compare with < 1 or >
    // 0. With a span of 15 frames, 0.1 seconds gives 0.2 and 0.5 seconds gives 1.
    return (PcNow() - start) * 30.0f / static_cast<float>(span);
}

}  // namespace

void Alllevels_Basefunc_StartAnimationSegment(_ScriptState* ctx, uint32_t mode, int16_t anim)
{
    BfBusy(ctx, true);
    // The handle is dropped and no end flag is touched, so nothing can wait for this animation
    // through the instance variables. The range 0 to -1 stands for the whole animation.
    PlaySegment(ctx, mode, anim, 0.0f, -1.0f, 1.0f);
    BfBusy(ctx, false);
}

bool Alllevels_Basefunc_TryPlayAnimationSegmentPf(_ScriptState* ctx, uint32_t mode, int16_t anim)
{
    // The test comes first, so a refusal leaves the flags and handles as they were.
    if (!BF_NATIVE(Ztk3Actor__Canplayanimpf)(BfOwnGeom(ctx), anim, static_cast<int>(mode)))
        return false;
    Alllevels_Basefunc_StartAnimationSegment(ctx, mode, anim);
    return true;
}

void Alllevels_Basefunc_PlayIdleAnimationSegmentNow(_ScriptState* ctx, uint32_t mode, int16_t anim)
{
    SBasefuncVars* v = BfVars(ctx);
    BfBusy(ctx, true);
    // The idle pair is separate from the waited pair, so starting an idle animation does not
    // disturb the flag that WaitedEnded reads.
    v->m_lBaseFlags &= ~kBfIdleAnimEnded;
    v->m_hIdleAnim = PlaySegment(ctx, mode, anim, 0.0f, -1.0f, 1.0f);
    BfBusy(ctx, false);
}

bool Alllevels_Basefunc_TryPlayIdleAnimationSegmentPf(_ScriptState* ctx, uint32_t mode, int16_t anim)
{
    if (!BF_NATIVE(Ztk3Actor__Canplayanimpf)(BfOwnGeom(ctx), anim, static_cast<int>(mode)))
        return false;
    Alllevels_Basefunc_PlayIdleAnimationSegmentNow(ctx, mode, anim);
    return true;
}

void Alllevels_Basefunc_PlayIdleAnimationRange(_ScriptState* ctx, uint32_t mode, int16_t anim, float first, float last,
                                               float speed)
{
    SBasefuncVars* v = BfVars(ctx);
    // A caller that reads the handle during the start finds 0, not the previous idle animation.
    v->m_hIdleAnim = 0;
    BfBusy(ctx, true);
    v->m_lBaseFlags &= ~kBfIdleAnimEnded;
    v->m_hIdleAnim = PlaySegment(ctx, mode, anim, first, last, speed);
    BfBusy(ctx, false);
}

bool Alllevels_Basefunc_TryPlayIdleAnimationRange(_ScriptState* ctx, uint32_t mode, int16_t anim, float first,
                                                  float last, float speed)
{
    // Asks the general Zlink check, where the Pf variant further down asks the Ztk3Actor one. The
    // two are different natives, so they should not be swapped as if they were equal.
    if (!BF_NATIVE(Zlink__Canplayanim)(BfOwnGeom(ctx), anim, mode))
        return false;
    Alllevels_Basefunc_PlayIdleAnimationRange(ctx, mode, anim, first, last, speed);
    return true;
}

void Alllevels_Basefunc_PlayIdleInterpolatedAnimation(_ScriptState* ctx, const SBfInterpolatedArgs& a)
{
    SBasefuncVars* v = BfVars(ctx);
    BfBusy(ctx, true);
    v->m_lBaseFlags &= ~kBfIdleAnimEnded;
    v->m_hIdleAnim = BF_NATIVE(Zlink__Playaniminterpolated)(BfOwnGeom(ctx), a.m_nAnim, a.m_afPosition, a.m_afDirection,
                                                             a.m_fArrival, a.m_fFirst, a.m_fLast, a.m_fSpeed, a.m_lMode);
    BfBusy(ctx, false);
}

void Alllevels_Basefunc_PlayScriptUbAnimationLooped(_ScriptState* ctx, int16_t anim, uint32_t option)
{
    SBasefuncVars* v = BfVars(ctx);
    BfBusy(ctx, true);
    v->m_hUbAnim = 0;
    // Clears the end flag of this animation and sets that of the waited upper-body animation in
    // one assignment. A script sleeping in PlayScriptUbAnimationAndWait therefore leaves its loop
    // at its next test, instead of waiting for an animation that this one takes over from.
    v->m_lBaseFlags = (v->m_lBaseFlags & ~kBfUbAnimEnded) | kBfWaitedUbAnimEnded;
    v->m_hUbAnim = BF_NATIVE(Ztk3Actor__Playscriptubanimloop)(BfOwnGeom(ctx), anim, static_cast<int>(option));
    BfBusy(ctx, false);
}

bool Alllevels_Basefunc_SetScriptUbAnimationAndLock(_ScriptState* ctx, int16_t anim)
{
    // The lock is released first so that a new animation can be set. If setting fails, the
    // function returns with the lock still released; only a success locks again.
    BF_NATIVE(Ztk3Actor__Lockubanim)(BfOwnGeom(ctx), 0);
    if (!BF_NATIVE(Ztk3Actor__Setscriptubanim)(BfOwnGeom(ctx), anim))
        return false;
    BF_NATIVE(Ztk3Actor__Lockubanim)(BfOwnGeom(ctx), 1);
    return true;
}

void Alllevels_Basefunc_StopScriptUbAnimationNow(_ScriptState* ctx)
{
    BfBusy(ctx, true);
    BF_NATIVE(Ztk3Actor__Stopscriptubanimplay)(BfOwnGeom(ctx));
    BfBusy(ctx, false);
}

// Slot 32: a cached id that is not 0 (-1 too) is kept without a look-up.
float Alllevels_Basefunc_ResolveAnimationId(_ScriptState* ctx)
{
    KVN_BEGIN(SBfResolveArgs, 0);
    // The answer goes to m_nResult in the arguments, not into the float that is returned.
    // m_nCached is left alone, so a caller that wants to save the next look-up has to store the
    // result itself.
    self->m_Locals.m_nResult = self->m_Locals.m_nCached != 0
                                   ? self->m_Locals.m_nCached
                                   : static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(BfOwnGeom(ctx), self->m_Locals.m_pName));
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Basefunc_PlayAnimationRangeAndWait(_ScriptState* ctx)
{
    KVN_BEGIN(SBfAnimRangeArgs, 0);
    StartWaited(ctx, self->m_Locals.m_lMode, self->m_Locals.m_nAnim, self->m_Locals.m_fFirst, self->m_Locals.m_fLast,
                self->m_Locals.m_fSpeed);
    // Handle 0 means that nothing was started, and no end could then set the flag, so the loop
    // must be skipped.
    if (BfVars(ctx)->m_hWaitedAnim) {
        while (!WaitedEnded(ctx)) {
            KVN_SLEEP(kBfWaitFrame);
        }
    }
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Basefunc_TryPlayIdleAnimationRangePf(_ScriptState* ctx)
{
    KVN_BEGIN(SBfAnimRangeArgs, 0);
    {
        SBfAnimRangeArgs& a = self->m_Locals;
        // The outcome is stored in the argument block, where the caller reads it; it is set on
        // refusal too, so no old value remains.
        a.m_lResult = BF_NATIVE(Ztk3Actor__Canplayanimpf)(BfOwnGeom(ctx), a.m_nAnim, static_cast<int>(a.m_lMode)) != 0;
        if (a.m_lResult)
            Alllevels_Basefunc_PlayIdleAnimationRange(ctx, a.m_lMode, a.m_nAnim, a.m_fFirst, a.m_fLast, a.m_fSpeed);
    }
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Basefunc_TryPlayAnimationSegment(_ScriptState* ctx)
{
    KVN_BEGIN(SBfAnimArgs, 0);
    self->m_Locals.m_lResult = BF_NATIVE(Zlink__Canplayanim)(BfOwnGeom(ctx), self->m_Locals.m_nAnim, self->m_Locals.m_lMode) != 0;
    // The start does not wait, so a result of 1 says that the animation was allowed and requested,
    // not that it has finished.
    if (self->m_Locals.m_lResult)
        Alllevels_Basefunc_StartAnimationSegment(ctx, self->m_Locals.m_lMode, self->m_Locals.m_nAnim);
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Basefunc_PlayIdleAnimationSegment(_ScriptState* ctx)
{
    KVN_BEGIN(SBfAnimArgs, 0);
    Alllevels_Basefunc_PlayIdleAnimationSegmentNow(ctx, self->m_Locals.m_lMode, self->m_Locals.m_nAnim);
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Basefunc_PlayIdleInterpolatedAnimationAtObject(_ScriptState* ctx)
{
    KVN_BEGIN(SBfAtObjectArgs, 0);
    {
        SBfInterpolatedArgs a{};
        // The mode is fixed at 1 and the range at the whole animation; the mode, first and last
        // frame in the arguments are not read. Only the object, animation, arrival and speed come
        // from the caller.
        a.m_lMode = 1;
        a.m_nAnim = self->m_Locals.m_nAnim;
        AtObject(ctx, self->m_Locals.m_rObject, a.m_afPosition, a.m_afDirection);
        a.m_fArrival = self->m_Locals.m_fArrival;
        a.m_fFirst = 0.0f;
        a.m_fLast = -1.0f;
        a.m_fSpeed = self->m_Locals.m_fSpeed;
        Alllevels_Basefunc_PlayIdleInterpolatedAnimation(ctx, a);
    }
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Basefunc_TryPlayIdleAnimationSegment(_ScriptState* ctx)
{
    KVN_BEGIN(SBfAnimArgs, 0);
    self->m_Locals.m_lResult = BF_NATIVE(Zlink__Canplayanim)(BfOwnGeom(ctx), self->m_Locals.m_nAnim, self->m_Locals.m_lMode) != 0;
    if (self->m_Locals.m_lResult)
        Alllevels_Basefunc_PlayIdleAnimationSegmentNow(ctx, self->m_Locals.m_lMode, self->m_Locals.m_nAnim);
    KVN_RETURN();
    KVN_END();
}

// The family's model: the whole animation into waitedAnim, waited for until its end message (or
// while the actor enters or leaves an elevator, until it stops running); the clean-up step leaves
// waitedAnimEnded set however the wait ends.
float Alllevels_Basefunc_PlayAnimationSegmentAndWait(_ScriptState* ctx)
{
    KVN_BEGIN(SBfAnimArgs, 0);
    StartWaited(ctx, self->m_Locals.m_lMode, self->m_Locals.m_nAnim, 0.0f, -1.0f, 1.0f);
    // Tested once, after the start. An actor that enters or leaves an elevator later, during the
    // wait, does not change which of the two loops is used.
    if (BF_NATIVE(Ztk3Actor__Isenteringorleavingelevator)(BfOwnGeom(ctx))) {
        if (BfVars(ctx)->m_hWaitedAnim) {
            // This loop asks the engine about the handle and does not look at the end flag. The
            // kHandler test ends it when the script is running as a handler.
            while (BF_NATIVE(Zlink__Checkanimrunning)(BfOwnGeom(ctx), static_cast<int32_t>(BfVars(ctx)->m_hWaitedAnim)) &&
                   !(ctx->m_nFlags & _ScriptState::kHandler)) {
                KVN_SLEEP(kBfWaitFrame);
            }
        }
    } else if (BfVars(ctx)->m_hWaitedAnim) {
        while (!WaitedEnded(ctx)) {
            KVN_SLEEP(kBfWaitFrame);
        }
    }
    KVN_CLEANUP();
    BfBusy(ctx, true);
    // The flags live in the instance variables, which can be gone by the time the clean-up step
    // runs, hence the test before the write.
    if (ctx->m_pInstanceVars)
        Flags(ctx) |= kBfWaitedAnimEnded;
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Basefunc_PlayInterpolatedAnimationAndWait(_ScriptState* ctx)
{
    KVN_BEGIN(SBfInterpolatedArgs, kBfCallee);
    StartWaitedInterpolated(ctx, self->m_Locals);
    if (BfVars(ctx)->m_hWaitedAnim) {
        BF_ARGS(SBfWaitArgs) = {self->m_Locals.m_pFollowUp, 0};
        // Called through the slot, so whatever function the slot holds does the waiting. The
        // default one polls the engine for the handle and can run the follow-up meanwhile, unlike
        // the loops that watch the end flag.
        KVN_CALL(*BfSlot<BfWaitForAnimationToEnd>(ctx));
    }
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Basefunc_TryPlayAnimationSegmentAndWait(_ScriptState* ctx)
{
    KVN_BEGIN(SBfAnimArgs, kBfCallee);
    self->m_Locals.m_lResult = BF_NATIVE(Zlink__Canplayanim)(BfOwnGeom(ctx), self->m_Locals.m_nAnim, self->m_Locals.m_lMode) != 0;
    if (self->m_Locals.m_lResult) {
        BF_ARGS(SBfAnimArgs) = {self->m_Locals.m_lMode, self->m_Locals.m_nAnim, 0};
        // The callee gets its own argument block, whose result field starts at 0. The m_lResult
        // set above stays in this function's block and tells the caller whether the animation was
        // allowed.
        KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
    }
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Basefunc_PlayScriptUbAnimation(_ScriptState* ctx)
{
    KVN_BEGIN(SBfUbArgs, 0);
    {
        SBasefuncVars* v = BfVars(ctx);
        BfBusy(ctx, true);
        v->m_hUbAnim = 0;
        // The mirror image of the assignment in PlayScriptUbAnimationAndWait: each start clears
        // its own end flag and marks the other animation as ended, so the two are not both counted
        // as playing.
        v->m_lBaseFlags = (v->m_lBaseFlags & ~kBfUbAnimEnded) | kBfWaitedUbAnimEnded;
        v->m_hUbAnim = BF_NATIVE(Ztk3Actor__Playscriptubanim)(BfOwnGeom(ctx), self->m_Locals.m_nAnim,
                                                               static_cast<int>(self->m_Locals.m_lOption));
        BfBusy(ctx, false);
    }
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Basefunc_StopScriptUbAnimation(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    Alllevels_Basefunc_StopScriptUbAnimationNow(ctx);
    KVN_RETURN();
    KVN_END();
}

// The clean-up step stops an upper-body animation that has not ended (a state change abandoned
// the wait, or it could not wait).
float Alllevels_Basefunc_PlayScriptUbAnimationAndWait(_ScriptState* ctx)
{
    KVN_BEGIN(SBfUbArgs, 0);
    {
        // The pointer lives only inside this scope, which closes before the first sleep. What is
        // needed after a sleep is fetched again through BfVars or kept in m_Locals; keep to this
        // when adding code.
        SBasefuncVars* v = BfVars(ctx);
        BfBusy(ctx, true);
        v->m_hWaitedUbAnim = 0;
        v->m_lBaseFlags = (v->m_lBaseFlags & ~kBfWaitedUbAnimEnded) | kBfUbAnimEnded;
        v->m_hWaitedUbAnim = BF_NATIVE(Ztk3Actor__Playscriptubanim)(BfOwnGeom(ctx), self->m_Locals.m_nAnim,
                                                                     static_cast<int>(self->m_Locals.m_lOption));
        BfBusy(ctx, false);
    }
    if (BfVars(ctx)->m_hWaitedUbAnim) {
        while (!(Flags(ctx) & kBfWaitedUbAnimEnded) && !BfCannotWait(ctx)) {
            KVN_SLEEP(kBfWaitFrame);
        }
    }
    KVN_CLEANUP();
    BfBusy(ctx, true);
    // The test is on the handle, so a start that gave 0 leads to no stop call. The instance
    // variables are checked first because the handle is read from them.
    if (ctx->m_pInstanceVars && BfVars(ctx)->m_hWaitedUbAnim) {
        // Through slot 43, run to its end at once: nothing in a clean-up step waits.
        KvNoLocals none;
        BfCallNow(ctx, BfSlot<BfStopScriptUbAnimation>(ctx), none);
    }
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Basefunc_ResetScriptUbAnimation(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    BF_NATIVE(Ztk3Actor__Resetscriptubanim)(BfOwnGeom(ctx));
    KVN_RETURN();
    KVN_END();
}

namespace {

// Shared by the two waits below; idle selects the handle. The handle is read again on every pass,
// so if another animation is started into the same field during the wait, the loop goes on to
// follow that one.
float WaitWhileRunning(_ScriptState* ctx, bool idle)
{
    KVN_BEGIN(SBfWaitArgs, kBfCallee);
    if (!BfFollowUpOrNull(self->m_Locals.m_pFollowUp)) {
        while (BF_NATIVE(Zlink__Checkanimrunning)(
                   BfOwnGeom(ctx), static_cast<int32_t>(idle ? BfVars(ctx)->m_hIdleAnim : BfVars(ctx)->m_hWaitedAnim)) &&
               !(ctx->m_nFlags & _ScriptState::kHandler)) {
            KVN_SLEEP(kBfWaitFrame);
        }
        KVN_RETURN();
    }
    // With a follow-up, it is called again and again until the animation stops running. The loop
    // has no sleep of its own, so its pace depends on the follow-up.
    while (BF_NATIVE(Zlink__Checkanimrunning)(
        BfOwnGeom(ctx), static_cast<int32_t>(idle ? BfVars(ctx)->m_hIdleAnim : BfVars(ctx)->m_hWaitedAnim))) {
        KVN_CHECK_TIMEOUT();
        KVN_CALL(*self->m_Locals.m_pFollowUp);
    }
    KVN_RETURN();
    KVN_END();
}

}  // namespace

float Alllevels_Basefunc_WaitForAnimationToEnd(_ScriptState* ctx)
{
    return WaitWhileRunning(ctx, false);
}

float Alllevels_Basefunc_WaitForIdleAnimation(_ScriptState* ctx)
{
    return WaitWhileRunning(ctx, true);
}

// Slot 47: the hand blended towards the target up to the hold frame, the action there, the hand
// blended back over the rest; the clean-up step always releases the hand.
float Alllevels_Basefunc_PlayAnimationWithHandTarget(_ScriptState* ctx)
{
    KVN_BEGIN(SBfHandTargetArgs, kBfCallee);
    {
        SBfHandTargetArgs& a = self->m_Locals;
        a.m_iLast = BF_NATIVE(Zlink__Getnumberofframes)(BfOwnGeom(ctx), a.m_nAnim);
        // Must be worked out before the next step replaces -1 with the frame count. A hold of -1
        // means no second part: the blend in takes the whole animation and there is no blend back.
        a.m_lSecondPart = a.m_iHold != -1;
        if (a.m_iHold == -1)
            a.m_iHold = a.m_iLast;
        // Still -1 only if the frame count itself was -1; there is then no range to play.
        if (a.m_iHold == -1) {
            KVN_RETURN();
        }
        a.m_fStart = PcNow();
        a.m_fWeight = 0.0f;
        // Played as an idle animation and not waited for. The blend runs off m_fStart and the game
        // clock alone, so the speed must stay 1 for the hand to keep step with frames at 30 a
        // second.
        Alllevels_Basefunc_PlayIdleAnimationRange(ctx, a.m_lMode, a.m_nAnim, 0.0f, static_cast<float>(a.m_iHold), 1.0f);
        // Worked out before the loop, so a hold frame of 0 gives 1 at once: the loop is skipped
        // and the action runs without a blend.
        a.m_fWeight = HandProgress(a.m_fStart, a.m_iHold);
    }
    // Weights of 1 or more end the loop and are not sent to the actor, so the last weight set
    // before the action is a little under 1.
    while (self->m_Locals.m_fWeight < 1.0f) {
        KVN_CHECK_TIMEOUT();
        BF_NATIVE(Zactor__Sethandtarget)(BfOwnGeom(ctx), static_cast<int>(self->m_Locals.m_lHand), self->m_Locals.m_rTarget,
                                         self->m_Locals.m_fWeight);
        KVN_SLEEP(0.01f);
        self->m_Locals.m_fWeight = HandProgress(self->m_Locals.m_fStart, self->m_Locals.m_iHold);
    }
    if (BfFollowUpOrNull(self->m_Locals.m_pAction)) {
        BF_ARGS(SBfHandActionArgs) = {self->m_Locals.m_lHand, self->m_Locals.m_rTarget};
        KVN_CALL(*self->m_Locals.m_pAction);
    }
    if (self->m_Locals.m_lSecondPart) {
        {
            SBfHandTargetArgs& a = self->m_Locals;
            a.m_fStart = PcNow();
            a.m_fWeight = 1.0f;
            // Goes on from the frame after the hold, so that frame is not played twice. With a
            // hold of 15 and a last frame of 45, frames 16 to 45 are played and the weight falls
            // from 1 to 0 over 30 frames, or one second.
            Alllevels_Basefunc_PlayIdleAnimationRange(ctx, a.m_lMode, a.m_nAnim, static_cast<float>(a.m_iHold + 1),
                                                      static_cast<float>(a.m_iLast), 1.0f);
            // If the hold is the last frame, the span is 0, the progress is 1 and the weight is 0,
            // so the loop back is skipped.
            a.m_fWeight = 1.0f - HandProgress(a.m_fStart, a.m_iLast - a.m_iHold);
        }
        while (self->m_Locals.m_fWeight > 0.0f) {
            KVN_CHECK_TIMEOUT();
            BF_NATIVE(Zactor__Sethandtarget)(BfOwnGeom(ctx), static_cast<int>(self->m_Locals.m_lHand),
                                             self->m_Locals.m_rTarget, self->m_Locals.m_fWeight);
            KVN_SLEEP(0.01f);
            self->m_Locals.m_fWeight = 1.0f - HandProgress(self->m_Locals.m_fStart, self->m_Locals.m_iLast - self->m_Locals.m_iHold);
        }
    }
    KVN_CLEANUP();
    BfBusy(ctx, true);
    // The loops stop before sending a final 0, so this call is what brings the weight down to it,
    // also when the function is left in the middle of a blend.
    BF_NATIVE(Zactor__Sethandtarget)(BfOwnGeom(ctx), static_cast<int>(self->m_Locals.m_lHand), self->m_Locals.m_rTarget, 0.0f);
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Basefunc_PlayAnimationSegmentWithRagdoll(_ScriptState* ctx)
{
    KVN_BEGIN(SBfRagdollArgs, 0);
    StartWaited(ctx, self->m_Locals.m_lMode, self->m_Locals.m_nAnim, 0.0f, -1.0f, 1.0f);
    // The delay counts from the start of the animation. If the animation ends during it, the end
    // flag is already set and the loop below does not sleep. The ragdoll is requested even when
    // the start gave handle 0.
    KVN_SLEEP_DELAY(self->m_Locals.m_fDelay);
    BF_NATIVE(Ztk3Actor__Activateragdollnextframe)(BfOwnGeom(ctx));
    if (BfVars(ctx)->m_hWaitedAnim) {
        while (!WaitedEnded(ctx)) {
            KVN_SLEEP(kBfWaitFrame);
        }
    }
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Basefunc_PlayInterpolatedAnimationAtObjectAndWait(_ScriptState* ctx)
{
    KVN_BEGIN(SBfAtObjectArgs, 0);
    {
        SBfInterpolatedArgs a{};
        a.m_lMode = self->m_Locals.m_lMode;
        a.m_nAnim = self->m_Locals.m_nAnim;
        AtObject(ctx, self->m_Locals.m_rObject, a.m_afPosition, a.m_afDirection);
        a.m_fArrival = self->m_Locals.m_fArrival;
        a.m_fFirst = self->m_Locals.m_fFirst;
        a.m_fLast = self->m_Locals.m_fLast;
        a.m_fSpeed = self->m_Locals.m_fSpeed;
        // The arguments are a plain local, which is enough because the start uses them before the
        // first sleep. The wait then watches the end flag directly and runs no follow-up.
        StartWaitedInterpolated(ctx, a);
    }
    if (BfVars(ctx)->m_hWaitedAnim) {
        while (!WaitedEnded(ctx)) {
            KVN_SLEEP(kBfWaitFrame);
        }
    }
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Basefunc_PlayInterpolatedAnimationAtObjectAndWaitForEnd(_ScriptState* ctx)
{
    KVN_BEGIN(SBfAtObjectArgs, kBfCallee);
    {
        SBfInterpolatedArgs& a = BF_ARGS(SBfInterpolatedArgs);
        // The block is filled in place for the callee, so it is cleared first; m_pFollowUp is not
        // set below and keeps its cleared value. Mode, animation, object and arrival come from the
        // caller, while range and speed are fixed.
        a = {};
        a.m_lMode = self->m_Locals.m_lMode;
        a.m_nAnim = self->m_Locals.m_nAnim;
        AtObject(ctx, self->m_Locals.m_rObject, a.m_afPosition, a.m_afDirection);
        a.m_fArrival = self->m_Locals.m_fArrival;
        a.m_fFirst = 0.0f;
        a.m_fLast = -1.0f;
        a.m_fSpeed = 1.0f;
    }
    KVN_CALL(*BfSlot<BfPlayInterpolatedAnimationAndWait>(ctx));
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Basefunc_PlayPainFacialExpression(_ScriptState* ctx)
{
    KVN_BEGIN(SBfPainArgs, kBfCallee);
    if (!BF_NATIVE(Zactor__Isdead)(BfOwnGeom(ctx))) {
        BF_ARGS(SBfAnimArgs) = {1, BasefuncInUse()->m_Statics.m_nAnimFacialPain, 0};
        KVN_CALL(*BfSlot<BfPlayIdleAnimationSegment>(ctx));
    }
    // Asked again because the actor can die while the first call runs. The perception below is
    // sent in either case, dead or alive, and only after the waiting animation call has returned.
    if (!BF_NATIVE(Zactor__Isdead)(BfOwnGeom(ctx))) {
        BF_ARGS(SBfAnimArgs) = {self->m_Locals.m_lMode, self->m_Locals.m_nAnim, 0};
        KVN_CALL(*BfSlot<BfTryPlayAnimationSegmentAndWait>(ctx));
    }
    // Cleared as a whole before the one field is set, so that nothing from earlier arguments
    // reaches the callee.
    BF_ARGS(SBfDamagePerceptionArgs) = {};
    BF_ARGS(SBfDamagePerceptionArgs).m_rAttacker = self->m_Locals.m_rAttacker;
    KVN_CALL(BasefuncInUse()->m_SendDamagePerception);
    KVN_RETURN();
    KVN_END();
}
