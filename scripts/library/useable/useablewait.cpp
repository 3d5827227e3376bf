// Waiting time at a use point: Wait (stand for a set time with random extra animations),
// Ambientub (one random upper-body fidget), Lookaround (looking about with the head) and
// Waypointnotify (the arriving character is told which waypoint it reached, with a code).
#include "scripts/library/useable/useablecalls.h"

#include "script/scriptmsgids.h"

namespace {

// V must match the running class: the functions below read the same pointer as different layouts,
// such as SUseWaitVars or SUseLookaroundVars, and nothing checks the choice.
template <class V>
V* Own(_ScriptState* ctx)
{
    return reinterpret_cast<V*>(ctx->m_pInstanceVars);
}

// Rising thresholds on one draw: the first phase whose chance is set and above the draw.
int WaitChoice(const SUseWaitVars* v, float r)
{
    // The chances are cumulative, not separate. With 0.2, 0 and 0.5, a draw of 0.1 gives phase 0,
    // 0.3 skips the unset phase 1 and gives 2, and 0.7 gives none. Phase 2 thus has a share of
    // 0.3, and a threshold no higher than an earlier one is never picked.
    for (int i = 0; i < 3; ++i) {
        if (v->m_afAnimChance[i] != 0.0f && r < v->m_afAnimChance[i])
            return i;
    }
    // The caller takes a negative phase as a round without an extra animation.
    return -1;
}

// Five bands of 0.2: cough, grumble, scratch head, yawn, shrug.
int16_t AmbientChoice(const SUseableStatics& s, float r)
{
    // The upper edge of a band belongs to the next one: a draw of exactly 0.2 is a grumble, and
    // 0.8 or more is a shrug.
    return r < 0.2f ? s.savedAnim_UpperBody_Cough
           : r < 0.4f ? s.savedAnim_UpperBody_Grumble
           : r < 0.6f ? s.savedAnim_UpperBody_ScratchHead
           : r < 0.8f ? s.savedAnim_UpperBody_Yawn
                      : s.savedAnim_UpperBody_ShrugShoulder;
}

_FUNCTIONCONTROLLER* StandByTension()
{
    return HumanInUse() ? &HumanInUse()->m_PlayStandAnimationByTension : nullptr;
}

_FUNCTIONCONTROLLER* WalkToWaypoint()
{
    return BasefuncInUse() ? &BasefuncInUse()->m_WalkToWaypoint : nullptr;
}

}  // namespace

// Alternates the user's standing animation with at most one extra animation per round until the
// end time has passed, then releases the point.
float Alllevels_Useable_Useable_Wait_UseObject(_ScriptState* ctx)
{
    KVN_BEGIN(SUseFrame, kUseCallee);
    USE_FETCH_USER_OF(UseUserIsHuman);
    {
        SUseWaitVars* v = Own<SUseWaitVars>(ctx);
        for (int i = 0; i < 3; ++i) {
            // Only a phase that can be drawn and has a name is resolved, and only while its id is
            // still 0, so later uses skip the lookup.
            if (v->m_afAnimChance[i] != 0.0f && UseNamed(v->m_apAnimName[i]) && v->m_anAnim[i] == 0)
                v->m_anAnim[i] = static_cast<uint16_t>(UseResolve(UseUserGeom(self->m_Locals), v->m_apAnimName[i]));
        }
    }
    USE_TURN_USER();
    // The end is an absolute time kept in the frame, set after the turn, so turning does not
    // shorten the wait. A duration of 0 or less plays no round at all.
    self->m_Locals.m_Use.m_fEnd = USE_NATIVE(Engine__Gettime)() + Own<SUseWaitVars>(ctx)->m_fWaitDuration;
    // The clock is read only between rounds. With a duration of 10, a round begun at 9.9 is still
    // played out, so the stay can run longer than set.
    while (self->m_Locals.m_Use.m_fEnd > USE_NATIVE(Engine__Gettime)()) {
        USE_USER_CALL(StandByTension(), SHmDurationArgs, 0, 0.0f, 0u);
        // One draw decides the whole round; the phase is kept in the frame because the call below
        // still needs it as its index.
        self->m_Locals.m_Use.m_iPhase = WaitChoice(Own<SUseWaitVars>(ctx), USE_NATIVE(Engine__Random)());
        if (self->m_Locals.m_Use.m_iPhase >= 0) {
            USE_USER_CALL(UseUserSlot(self->m_Locals, BfPlayAnimationSegmentAndWait::kIndex), SBfAnimArgs, 1u, static_cast<int16_t>(Own<SUseWaitVars>(ctx)->m_anAnim[self->m_Locals.m_Use.m_iPhase]), 0u);
        }
    }
    USE_CLEANUP();
    UseReleaseNow(ctx);
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Useable_Useable_Ambientub_UseObject(_ScriptState* ctx)
{
    KVN_BEGIN(SUseFrame, kUseCallee);
    USE_FETCH_USER_OF(UseUserIsBasefunc);
    {
        SUseableStatics& s = UseableInUse()->m_Statics;
        // The cough id stands for all five: they are resolved together, with the first user's
        // geom, and then shared through the class statics.
        if (s.savedAnim_UpperBody_Cough == 0) {
            const uint32_t geom = UseUserGeom(self->m_Locals);
            s.savedAnim_UpperBody_Cough = UseResolve(geom, "/UpperBody/Cough");
            s.savedAnim_UpperBody_Grumble = UseResolve(geom, "/UpperBody/Grumble");
            s.savedAnim_UpperBody_ScratchHead = UseResolve(geom, "/UpperBody/ScratchHead");
            s.savedAnim_UpperBody_Yawn = UseResolve(geom, "/UpperBody/Yawn");
            s.savedAnim_UpperBody_ShrugShoulder = UseResolve(geom, "/UpperBody/ShrugShoulder");
        }
    }
    USE_USER_CALL(WalkToWaypoint(), SBfWaypointArgs, ctx->m_rGeom, 0u, nullptr, 0u, 0u);
    // Without the flag the user keeps the facing it had when the walk ended.
    if (Own<SUseFlagsVars>(ctx)->m_lUseFlags & kTurnToPoint) {
        USE_TURN_USER();
    }
    USE_USER_CALL(UseUserSlot(self->m_Locals, BfPlayScriptUbAnimationAndWait::kIndex), SBfUbArgs, AmbientChoice(UseableInUse()->m_Statics, USE_NATIVE(Engine__Random)()), 0u);
    USE_CLEANUP();
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Useable_Useable_Lookaround_UseObject(_ScriptState* ctx)
{
    KVN_BEGIN(SUseFrame, kUseCallee);
    USE_FETCH_USER_OF(UseUserIsBasefunc);
    {
        SUseableStatics& s = UseableInUse()->m_Statics;
        // The id is borrowed from the human class instead of being resolved from a path. If that
        // class is not in use it stays 0, and the next use tries again.
        if (s.savedAnim_UpperBody_HeadLook == 0 && HumanInUse())
            s.savedAnim_UpperBody_HeadLook = HumanInUse()->m_Statics.savedAnim_UpperBody_HeadLook;
    }
    USE_USER_CALL(WalkToWaypoint(), SBfWaypointArgs, ctx->m_rGeom, 0u, nullptr, 0u, 0u);
    // The flag decides two things at once: whether the user turns to the point, and whether each
    // look is waited for before the next one starts.
    if (Own<SUseLookaroundVars>(ctx)->m_lUseFlags & kTurnToPoint) {
        USE_TURN_USER();
        for (self->m_Locals.m_Use.m_iCount = 0; self->m_Locals.m_Use.m_iCount < Own<SUseLookaroundVars>(ctx)->m_iLookCount;
             ++self->m_Locals.m_Use.m_iCount) {
            USE_USER_CALL(UseUserSlot(self->m_Locals, BfPlayScriptUbAnimationAndWait::kIndex), SBfUbArgs, UseableInUse()->m_Statics.savedAnim_UpperBody_HeadLook, 0u);
        }
    } else {
        // Started without waiting: the repetitions follow each other within the run's budget.
        for (self->m_Locals.m_Use.m_iCount = 0; self->m_Locals.m_Use.m_iCount < Own<SUseLookaroundVars>(ctx)->m_iLookCount;
             ++self->m_Locals.m_Use.m_iCount) {
            USE_USER_CALL(UseUserSlot(self->m_Locals, BfPlayScriptUbAnimation::kIndex), SBfUbArgs, UseableInUse()->m_Statics.savedAnim_UpperBody_HeadLook, 0u);
            // No call in this loop waits for its animation, so the run's time is checked on every
            // pass.
            KVN_CHECK_TIMEOUT();
        }
    }
    USE_CLEANUP();
    KVN_RETURN();
    KVN_END();
}

// Accepts whoever asks and records nothing, so one user's acceptance never keeps another out.
float Alllevels_Useable_Useable_Waypointnotify_TryReserveUsePoint(_ScriptState* ctx)
{
    KVN_BEGIN(SUseUserArgs, 0);
    self->m_Locals.m_lResult = 1;
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Useable_Useable_Waypointnotify_UseObject(_ScriptState* ctx)
{
    KVN_BEGIN(SUseFrame, 0);
    {
        _ScriptState* user = ScriptSF::GetAlienScriptState(self->m_Locals.m_Use.m_Args.m_rUser);
        // With no script behind the user there is nobody to tell, and -2 ends this script. The
        // frame was begun with callee size 0, so there is no callee to free first.
        if (!user)
            return -2.0f;
        // The receiver gets two words: this point's geom, then the code. The code travels as
        // unsigned, so -1 arrives as 0xFFFFFFFF and has to be cast back. The array is local and
        // ends with this block.
        uint32_t payload[2] = {ctx->m_rGeom, static_cast<uint32_t>(Own<SUseWaypointnotifyVars>(ctx)->m_iNotifyCode)};
        ScriptSF::SendCommand(user->m_rGeom, kScriptMsg_waypointnotify, payload, ctx->m_rGeom);
    }
    KVN_RETURN();
    KVN_END();
}
