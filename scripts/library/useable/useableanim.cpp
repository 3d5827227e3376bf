// The animation players: Playanim (up to three full-body animations, each a set number of
// times, an item in hand, a pause while the player is near and seen), Riflestandguard (a guard
// standing with his rifle), Playubanim (the same phases with upper-body or idle animations) and
// Playanim_Pickup (an item picked up, the phases played, the item put down at a target).
#include "scripts/library/useable/useablecalls.h"

#include <cstdint>

namespace {

// Views the instance's variable block as V without checking it, so V must be the struct that
// belongs to ctx's class. TeskerCheck therefore tests the class before it calls this.
template <class V>
V* Own(_ScriptState* ctx)
{
    return reinterpret_cast<V*>(ctx->m_pInstanceVars);
}

// The phases' ids from the user's body, once per instance; the gun statics once per class.
template <class V>
void ResolvePhases(V* v, uint32_t geom, int16_t& pullGun, int16_t& putGun)
{
    // A phase is looked up when it has a non-zero count, a name and an id still at 0. A lookup
    // that gives 0 is thus tried again at the next use, while a missing name is stored as 0xFFFF,
    // counts as settled and reads as -1 once cast back to int16_t.
    for (int i = 0; i < 3; ++i) {
        if (v->m_aiAnimCount[i] != 0 && UseNamed(v->m_apAnimName[i]) && v->m_anAnim[i] == 0)
            v->m_anAnim[i] = static_cast<uint16_t>(UseResolve(geom, v->m_apAnimName[i]));
    }
    // Both ids are references into the caller's class statics. The body of the user that first
    // fills them decides them for later users of that class too.
    if (pullGun == 0)
        pullGun = UseResolve(geom, "/Weapon/PullGun_Left");
    if (putGun == 0)
        putGun = UseResolve(geom, "/Weapon/PutGun_Left");
}

// The player near (below the distance) and seen by the user; false unless the check is on.
bool IsTeskerNearAndVisible(bool check, float nearDistance, uint32_t user)
{
    if (!check)
        return false;
    const uint32_t player = USE_NATIVE(Silevelcontrol__Gettesker)();
    // Written as a negated "less than", so a distance equal to the limit, or one that is not a
    // number, counts as not near: with a limit of 500, a distance of 500 returns false. Visibility
    // is asked after this test, for a near player.
    if (!(USE_NATIVE(Scene__Getdistancebetweenobjects)(user, player) < nearDistance))
        return false;
    return USE_NATIVE(Ztk3Actor__Isteskervisible)(user) != 0;
}

// Picks the flag bit and the distance from the variables of the instance's own class. The other
// classes, Playubanim and Playanim_Pickup among them, take the default and get false. The user is
// passed as a geom, not as a script handle.
bool TeskerCheck(_ScriptState* ctx, uint32_t user)
{
    switch (UseClassOf(ctx->m_pClass)) {
    case kUsePlayanim: {
        const SUsePlayanimVars* v = Own<SUsePlayanimVars>(ctx);
        return IsTeskerNearAndVisible((v->m_lUseFlags & kPlayCheckTesker) != 0, v->m_fTeskerNearDistance, user);
    }
    case kUseRiflestandguard: {
        const SUseRiflestandguardVars* v = Own<SUseRiflestandguardVars>(ctx);
        return IsTeskerNearAndVisible((v->m_lUseFlags & kRifleCheckTesker) != 0, v->m_fTeskerNearDistance, user);
    }
    default:
        return false;
    }
}

// The user's "no animation" id: a phase plays only an id above it. A user gone from under a
// restored use plays none.
int32_t UseNoAnimation(const SUseFrame& f)
{
    const SHumanVars* h = UseUserIsHuman(f) ? UseUserHuman(f) : nullptr;
    // INT32_MAX makes the caller's "greater than" test fail for whatever 16-bit id a phase holds,
    // so the phase loop needs no separate test for a missing user.
    return h ? h->m_iNoAnimation : INT32_MAX;
}

// Takes the function from the records of the instance's class and gives null when the class is
// none of the known ones. Callers pass the result to UseFit before they dereference it.
_FUNCTIONCONTROLLER* OwnSlot7(_ScriptState* ctx)
{
    const EUseableClass k = UseClassOf(ctx->m_pClass);
    return k == kUseClasses ? nullptr : UseRecordsOf(UseableInUse(), k)->m_apFunctions[7];
}

_FUNCTIONCONTROLLER* StandByTension()
{
    return HumanInUse() ? &HumanInUse()->m_PlayStandAnimationByTension : nullptr;
}

_FUNCTIONCONTROLLER* AttachRight()
{
    return HumanInUse() ? &HumanInUse()->m_AttachItemToRightHand : nullptr;
}

}  // namespace

// Slot 7: the animation from the use point's place, facing away from its direction; waited for
// frame by frame until its end is reported (bit 9 of the user's animationFlags), or, every
// sixth frame, until the player is near and seen (the animation is left running). The waited-for
// animation is noted in the base functions' variables: a caller of another class gets nothing.
float Alllevels_Useable_Useable_Playanim_PlayInterpolatedAnimation(_ScriptState* ctx)
{
    KVN_BEGIN(SUseInterpolatedArgs, 0);
    {
        _ScriptState* user = ScriptSF::GetAlienScriptState(self->m_Locals.m_rUser);
        // BfVars treats the user's variables as those of the base functions, so this test has to
        // come before its use here and in the wait loop.
        if (!UseIsBasefunc(user)) {
            KVN_RETURN();
        }
        float position[3] = {};
        float direction[3] = {};
        USE_NATIVE(Zgeom__Getposdir)(ctx->m_rGeom, position, direction);
        USE_NATIVE(Math__Vneg)(direction);
        SBasefuncVars* b = BfVars(user);
        // The end bit is cleared before the start. Left over from an earlier animation, it would
        // end the wait on the first pass; cleared after the start, it could wipe out an end
        // already reported.
        b->m_lBaseFlags &= ~kBfWaitedAnimEnded;
        b->m_hWaitedAnim = 0;
        b->m_hWaitedAnim = USE_NATIVE(Zlink__Playaniminterpolated)(user->m_rGeom, static_cast<uint16_t>(self->m_Locals.m_nAnim),
                                                                 position, direction, 10.0f, 0.0f, -1.0f, 1.0f, 1);
        self->m_Locals.m_iChecks = 0;
    }
    for (;;) {
        {
            // The user is looked up anew on each pass, since it can disappear during the sleep;
            // the wait then ends.
            _ScriptState* user = ScriptSF::GetAlienScriptState(self->m_Locals.m_rUser);
            if (!user || (BfVars(user)->m_lBaseFlags & kBfWaitedAnimEnded))
                break;
            // The counter goes up before the test, so the first player check falls on the sixth
            // pass, after five sleeps, and the next on the twelfth. On the passes between, the
            // distance is not asked for.
            if (++self->m_Locals.m_iChecks % 6 == 0 && TeskerCheck(ctx, user->m_rGeom))
                break;
        }
        // A frame, not a sleep of 0: that resumes within the same frame while the run's budget
        // lasts, and the checks would then count turns, several in a frame, instead of frames.
        KVN_SLEEP(-7.0f);
    }
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Useable_Useable_Playanim_UseObject(_ScriptState* ctx)
{
    KVN_BEGIN(SUseFrame, kUseCallee);
    USE_FETCH_USER_OF(UseUserIsHuman);
    {
        // s and v stay inside this block, which makes no scripted call. Later steps read the
        // variables through ctx again, and what must outlast a wait, such as the phase and the
        // count, is kept in the frame's m_Locals.
        SUseableStatics& s = UseableInUse()->m_Statics;
        SUsePlayanimVars* v = Own<SUsePlayanimVars>(ctx);
        ResolvePhases(v, UseUserGeom(self->m_Locals), s.savedPlayanimPullGun, s.savedPlayanimPutGun);
        if (v->m_lUseFlags & kPlayHoldOff)
            USE_NATIVE(Ztk3Actor__Disableubholdanims)(UseUserGeom(self->m_Locals));
    }
    if (Own<SUsePlayanimVars>(ctx)->m_rHeldItem) {
        // The flag drops the gun animation alone; the item goes through AttachRight either way,
        // here and after the phases.
        if (!(Own<SUsePlayanimVars>(ctx)->m_lUseFlags & kPlaySkipGun)) {
            USE_USER_CALL(UseUserSlot(self->m_Locals, BfPlayAnimationSegmentAndWait::kIndex), SBfAnimArgs, 0x8001u, UseableInUse()->m_Statics.savedPlayanimPullGun, 0u);
        }
        USE_USER_CALL(AttachRight(), SHmItemArgs, UseUserGeom(self->m_Locals), Own<SUsePlayanimVars>(ctx)->m_rHeldItem, 0u);
    }
    USE_TURN_USER();
    // The phases, each counted in 32 bits; a phase whose name the body lacks (-1) is skipped.
    for (self->m_Locals.m_Use.m_iPhase = 0; UsePhase(self->m_Locals.m_Use.m_iPhase); ++self->m_Locals.m_Use.m_iPhase) {
        // The cast matters: a missing name is stored as 0xFFFF and must compare as -1, not as
        // 65535, which would pass as a playable id.
        if (!(static_cast<int16_t>(Own<SUsePlayanimVars>(ctx)->m_anAnim[self->m_Locals.m_Use.m_iPhase]) >
              UseNoAnimation(self->m_Locals)))
            continue;
        // UsePhase guards the array index and so stands before the count is read. The count is
        // read afresh for each repetition. With counts 2, 0 and 3 and playable ids, phase 0 runs
        // twice, phase 1 not at all and phase 2 three times.
        for (self->m_Locals.m_Use.m_iCount = 0;
             UsePhase(self->m_Locals.m_Use.m_iPhase) && self->m_Locals.m_Use.m_iCount < Own<SUsePlayanimVars>(ctx)->m_aiAnimCount[self->m_Locals.m_Use.m_iPhase];
             ++self->m_Locals.m_Use.m_iCount) {
            // A repetition spent standing for the player still counts, as does one that slot 7
            // cuts short: with a count of 3 and the player near at the second, the animation
            // starts twice.
            if (TeskerCheck(ctx, UseUserGeom(self->m_Locals))) {
                USE_USER_CALL(StandByTension(), SHmDurationArgs, 0, 0.0f, 0u);
            } else {
                if (UseFit(ctx, &self->m_Header, OwnSlot7(ctx))) {
                    USE_ARGS(SUseInterpolatedArgs) = {self->m_Locals.m_Use.m_Args.m_rUser,
                                                      static_cast<int16_t>(Own<SUsePlayanimVars>(ctx)->m_anAnim[self->m_Locals.m_Use.m_iPhase]), 0};
                    KVN_CALL(*OwnSlot7(ctx));
                }
            }
        }
    }
    if (Own<SUsePlayanimVars>(ctx)->m_rHeldItem) {
        if (!(Own<SUsePlayanimVars>(ctx)->m_lUseFlags & kPlaySkipGun)) {
            USE_USER_CALL(UseUserSlot(self->m_Locals, BfPlayAnimationSegmentAndWait::kIndex), SBfAnimArgs, 0x8001u, UseableInUse()->m_Statics.savedPlayanimPutGun, 0u);
        }
        USE_USER_CALL(AttachRight(), SHmItemArgs, UseUserGeom(self->m_Locals), Own<SUsePlayanimVars>(ctx)->m_rHeldItem, 0u);
    }
    // A use that is broken off continues from here, so whatever must be undone in either case
    // belongs below this line.
    USE_CLEANUP();
    UseReleaseNow(ctx);
    // Pairs with the disabling at the start, under the same flag. Placed above the clean-up step,
    // it would be missed by a broken-off use and the user would be left without hold animations.
    if (Own<SUsePlayanimVars>(ctx)->m_lUseFlags & kPlayHoldOff)
        USE_NATIVE(Ztk3Actor__Enableubholdanims)(UseUserGeom(self->m_Locals));
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Useable_Useable_Riflestandguard_UseObject(_ScriptState* ctx)
{
    KVN_BEGIN(SUseFrame, kUseCallee);
    USE_FETCH_USER_OF(UseUserIsHuman);
    {
        SUseRiflestandguardVars* v = Own<SUseRiflestandguardVars>(ctx);
        const uint32_t geom = UseUserGeom(self->m_Locals);
        // Looked up at each use, unlike the ids in ResolvePhases, so a changed flag or a user with
        // another body takes effect the next time.
        v->m_nStandAnimation = static_cast<uint16_t>(
            UseResolve(geom, (v->m_lUseFlags & kRifleStandGuard) ? "/Patrol/Stand_Guard" : "/Patrol/Stand_Guard_02"));
        // The upper body is unlocked and its running script animation stopped before the yawns
        // begin; the lock returns after the clean-up step.
        USE_NATIVE(Ztk3Actor__Lockubanim)(geom, 0);
        USE_NATIVE(Ztk3Actor__Stopscriptubanimplay)(geom);
    }
    USE_TURN_USER();
    for (self->m_Locals.m_Use.m_iCount = 0; self->m_Locals.m_Use.m_iCount < Own<SUseRiflestandguardVars>(ctx)->m_iStandCount;
         ++self->m_Locals.m_Use.m_iCount) {
        // One round is a yawn followed by the stand, or the tension stand in place of both. The
        // player is checked here at the start of the round and then inside slot 7, but not between
        // the yawn and the stand.
        if (TeskerCheck(ctx, UseUserGeom(self->m_Locals))) {
            USE_USER_CALL(StandByTension(), SHmDurationArgs, 0, 0.0f, 0u);
        } else {
            USE_USER_CALL(UseUserSlot(self->m_Locals, BfPlayScriptUbAnimationAndWait::kIndex), SBfUbArgs, UseResolve(UseUserGeom(self->m_Locals), "/UpperBody/Yawn"), 0u);
            if (UseFit(ctx, &self->m_Header, OwnSlot7(ctx))) {
                USE_ARGS(SUseInterpolatedArgs) = {self->m_Locals.m_Use.m_Args.m_rUser,
                                                  static_cast<int16_t>(Own<SUseRiflestandguardVars>(ctx)->m_nStandAnimation), 0};
                KVN_CALL(*OwnSlot7(ctx));
            }
        }
    }
    USE_CLEANUP();
    // Stands below the clean-up step so that a broken-off use locks the upper body again as well.
    USE_NATIVE(Ztk3Actor__Lockubanim)(UseUserGeom(self->m_Locals), 1);
    UseReleaseNow(ctx);
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Useable_Useable_Playubanim_UseObject(_ScriptState* ctx)
{
    KVN_BEGIN(SUseFrame, kUseCallee);
    USE_FETCH_USER_OF(UseUserIsHuman);
    {
        SUseableStatics& s = UseableInUse()->m_Statics;
        // The class hands over its own pair of statics, so its gun ids are filled separately from
        // those of Playanim and Playanim_Pickup.
        ResolvePhases(Own<SUsePlayubanimVars>(ctx), UseUserGeom(self->m_Locals), s.savedPlayubanimPullGun,
                      s.savedPlayubanimPutGun);
    }
    if (Own<SUsePlayubanimVars>(ctx)->m_rHeldItem) {
        USE_USER_CALL(UseUserSlot(self->m_Locals, BfPlayAnimationSegmentAndWait::kIndex), SBfAnimArgs, 0x8001u, UseableInUse()->m_Statics.savedPlayubanimPullGun, 0u);
        USE_USER_CALL(AttachRight(), SHmItemArgs, UseUserGeom(self->m_Locals), Own<SUsePlayubanimVars>(ctx)->m_rHeldItem, 0u);
    }
    // The flag chooses between two ways through the same phases: turned to the point with
    // upper-body animations played through the user's slot, or idle animations started without a
    // turn. The item is handled before and after, whichever way is taken.
    if (Own<SUsePlayubanimVars>(ctx)->m_lUseFlags & kUbUpperBodyOnly) {
        USE_TURN_USER();
        for (self->m_Locals.m_Use.m_iPhase = 0; UsePhase(self->m_Locals.m_Use.m_iPhase); ++self->m_Locals.m_Use.m_iPhase) {
            // An id of 0 is what ResolvePhases leaves for a phase with a count of 0 or without a
            // usable name.
            if (Own<SUsePlayubanimVars>(ctx)->m_anAnim[self->m_Locals.m_Use.m_iPhase] == 0)
                continue;
            for (self->m_Locals.m_Use.m_iCount = 0;
                 UsePhase(self->m_Locals.m_Use.m_iPhase) && self->m_Locals.m_Use.m_iCount < Own<SUsePlayubanimVars>(ctx)->m_aiAnimCount[self->m_Locals.m_Use.m_iPhase];
                 ++self->m_Locals.m_Use.m_iCount) {
                USE_USER_CALL(UseUserSlot(self->m_Locals, BfPlayScriptUbAnimationAndWait::kIndex), SBfUbArgs, static_cast<int16_t>(Own<SUsePlayubanimVars>(ctx)->m_anAnim[self->m_Locals.m_Use.m_iPhase]), 0u);
            }
        }
    } else {
        // Idle animations do not wait: the repetitions follow each other within the run's budget.
        for (self->m_Locals.m_Use.m_iPhase = 0; UsePhase(self->m_Locals.m_Use.m_iPhase); ++self->m_Locals.m_Use.m_iPhase) {
            if (Own<SUsePlayubanimVars>(ctx)->m_anAnim[self->m_Locals.m_Use.m_iPhase] == 0)
                continue;
            for (self->m_Locals.m_Use.m_iCount = 0;
                 UsePhase(self->m_Locals.m_Use.m_iPhase) && self->m_Locals.m_Use.m_iCount < Own<SUsePlayubanimVars>(ctx)->m_aiAnimCount[self->m_Locals.m_Use.m_iPhase];
                 ++self->m_Locals.m_Use.m_iCount) {
                // A plain function call on the user's state, not a scripted call, so it returns
                // without giving up the run.
                Alllevels_Basefunc_PlayIdleAnimationRange(
                    UseUser(self->m_Locals), 9u,
                    static_cast<int16_t>(Own<SUsePlayubanimVars>(ctx)->m_anAnim[self->m_Locals.m_Use.m_iPhase]), 0.0f, -1.0f, 1.0f);
                // Nothing else in this loop lets the run pause, so a large count depends on this
                // check to be spread over several runs.
                KVN_CHECK_TIMEOUT();
            }
        }
    }
    if (Own<SUsePlayubanimVars>(ctx)->m_rHeldItem) {
        USE_USER_CALL(UseUserSlot(self->m_Locals, BfPlayAnimationSegmentAndWait::kIndex), SBfAnimArgs, 0x8001u, UseableInUse()->m_Statics.savedPlayubanimPutGun, 0u);
        USE_USER_CALL(AttachRight(), SHmItemArgs, UseUserGeom(self->m_Locals), Own<SUsePlayubanimVars>(ctx)->m_rHeldItem, 0u);
    }
    USE_CLEANUP();
    UseReleaseNow(ctx);
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Useable_Useable_Playanim_Pickup_UseObject(_ScriptState* ctx)
{
    KVN_BEGIN(SUseFrame, kUseCallee);
    USE_FETCH_USER_OF(UseUserIsHuman);
    {
        SUseableStatics& s = UseableInUse()->m_Statics;
        ResolvePhases(Own<SUsePickupVars>(ctx), UseUserGeom(self->m_Locals), s.savedPickupPullGun, s.savedPickupPutGun);
    }
    USE_TURN_USER();
    // Starts as 1 so that a point without a pickup item still plays its phases.
    self->m_Locals.m_Use.m_lPicked = 1;
    if (const uint32_t item = Own<SUsePickupVars>(ctx)->m_rPickupItem) {
        // The item must have no owner and lie nearer than 170: at 169 it is taken, at exactly 170
        // it is left and the phases are skipped. An item the user already owns fails this test
        // too.
        self->m_Locals.m_Use.m_lPicked =
            USE_NATIVE(Item__Getowner)(item) == 0 &&
            USE_NATIVE(Scene__Getdistancebetweenobjects)(UseUserGeom(self->m_Locals), item) < 170.0f;
    }
    if (self->m_Locals.m_Use.m_lPicked && Own<SUsePickupVars>(ctx)->m_rPickupItem) {
        USE_USER_CALL(&UseableInUse()->m_PickUpItemWithRightHand, SUsePickupArgs, Own<SUsePickupVars>(ctx)->m_rPickupItem, 0u);
    }
    USE_TURN_USER();
    // This is the result of the test made before the pick-up, not of the pick-up itself.
    if (self->m_Locals.m_Use.m_lPicked) {
        for (self->m_Locals.m_Use.m_iPhase = 0; UsePhase(self->m_Locals.m_Use.m_iPhase); ++self->m_Locals.m_Use.m_iPhase) {
            if (Own<SUsePickupVars>(ctx)->m_anAnim[self->m_Locals.m_Use.m_iPhase] == 0)
                continue;
            for (self->m_Locals.m_Use.m_iCount = 0;
                 UsePhase(self->m_Locals.m_Use.m_iPhase) && self->m_Locals.m_Use.m_iCount < Own<SUsePickupVars>(ctx)->m_aiAnimCount[self->m_Locals.m_Use.m_iPhase];
                 ++self->m_Locals.m_Use.m_iCount) {
                // Goes through the user's own slot and not slot 7, so the player check has no part
                // in this class.
                USE_USER_CALL(UseUserSlot(self->m_Locals, BfPlayAnimationSegmentAndWait::kIndex), SBfAnimArgs, 1u, static_cast<int16_t>(Own<SUsePickupVars>(ctx)->m_anAnim[self->m_Locals.m_Use.m_iPhase]), 0u);
            }
        }
    }
    // Ownership is asked again because the pick-up may have failed or the item may have changed
    // hands during the phases. An item the user owned from the start skips the phases but is still
    // put down at the target.
    if (Own<SUsePickupVars>(ctx)->m_rPickupItem &&
        USE_NATIVE(Item__Getowner)(Own<SUsePickupVars>(ctx)->m_rPickupItem) == UseUserGeom(self->m_Locals)) {
        USE_TURN_USER();
        USE_USER_CALL(UseUserSlot(self->m_Locals, kUseHumanPlaceRightHandItemAtObjectSlot), SUsePlaceArgs, 1u, Own<SUsePickupVars>(ctx)->m_rPickupItem, Own<SUsePickupVars>(ctx)->m_rPlaceTarget);
    }
    USE_CLEANUP();
    // Below the clean-up step, so the point is released after a broken-off use as well.
    UseReleaseNow(ctx);
    KVN_RETURN();
    KVN_END();
}
