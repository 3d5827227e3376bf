// Smoking: the user takes a cigarette from the point's cigarette source, smokes it puff by puff
// with the smoke emitter at its mouth and throws it away; without a cigarette it stands relaxed
// as long. The point does not reserve: any number may smoke at it.
#include "scripts/library/useable/useablehands.h"

#include "script/scriptmsgids.h"

#include <cstdint>

namespace {

SUseSmokingVars* SmokeVars(_ScriptState* ctx)
{
    return reinterpret_cast<SUseSmokingVars*>(ctx->m_pInstanceVars);
}

bool SmokeRight(_ScriptState* ctx)
{
    return (SmokeVars(ctx)->m_lUseFlags & kSmokeWithRightHand) != 0;
}

// The relaxed pause in whole seconds, int(draw x range + 2), kept within 2 .. range + 1 before
// the conversion: a draw outside [0, 1) (or no number at all) neither overflows the int nor
// reaches the scheduler as one of its negative codes.
int32_t SmokePauseSeconds(float draw, int32_t range)
{
    const int64_t longest = static_cast<int64_t>(range) + 1 > INT32_MAX ? INT32_MAX : static_cast<int64_t>(range) + 1;
    const float seconds = draw * static_cast<float>(range) + 2.0f;
    if (!(seconds > 2.0f))
        return 2;
    if (seconds >= static_cast<float>(longest))
        return static_cast<int32_t>(longest);
    return static_cast<int32_t>(seconds);
}

_FUNCTIONCONTROLLER* SmokeSlot(_ScriptState* ctx, uint32_t slot)
{
    return ctx->m_ppFunctions ? ctx->m_ppFunctions[slot] : nullptr;
}

_FUNCTIONCONTROLLER* SmokeWalk()
{
    return BasefuncInUse() ? &BasefuncInUse()->m_WalkToWaypoint : nullptr;
}

_FUNCTIONCONTROLLER* SmokeWaitIdle()
{
    return BasefuncInUse() ? &BasefuncInUse()->m_WaitForIdleAnimation : nullptr;
}

// The perception bit 12 (look at perceived things) of the user.
void SmokeLookAtPerceived(const SUseFrame& f, bool on)
{
    if (_ScriptState* user = UseUser(f)) {
        uint32_t& flags = PcVars(user)->m_lPerceptionFlags;
        flags = on ? (flags | kPcLookAtPerceived) : (flags & ~kPcLookAtPerceived);
        if (!on)
            Alllevels_Perceptionconverter_LookAtIfNotAlready(user, 0);
    }
}

// The cigarette out of the hand, back to the parent it had, hidden and freed at its source;
// the emitter hidden and taken off the mouth.
void SmokeRemove(_ScriptState* ctx, const SUseRemoveArgs& a)
{
    if (a.m_rCigarette) {
        if (SmokeRight(ctx))
            USE_NATIVE(Item__Detachrhand)(a.m_rSmoker, a.m_rCigarette);
        else
            USE_NATIVE(Item__Detachlhand)(a.m_rSmoker, a.m_rCigarette);
        USE_NATIVE(Item__Setownerparent)(0, a.m_rParent, a.m_rCigarette);
        USE_NATIVE(Item__Hideitem)(a.m_rCigarette);
        USE_NATIVE(Cigs__Freecig)(a.m_rSource, a.m_rCigarette);
    }
    if (a.m_rEmitter) {
        USE_NATIVE(Zgeom__Hide)(a.m_rEmitter, true);
        USE_NATIVE(Ztk3Actor__Removemouthemitter)(a.m_rSmoker, a.m_rEmitter);
    }
}

}  // namespace

bool Alllevels_Useable_Useable_Smoking_AttachCigaretteToHand(_ScriptState* ctx, uint32_t smoker, uint32_t cigarette)
{
    const uint32_t owner = USE_NATIVE(Item__Getowner)(cigarette);
    if (owner && owner != smoker)
        return false;
    if (!owner && !USE_NATIVE(Item__Setowner)(smoker, cigarette))
        return false;
    return (SmokeRight(ctx) ? USE_NATIVE(Item__Attachrhand)(smoker, cigarette)
                            : USE_NATIVE(Item__Attachlhand)(smoker, cigarette)) != 0;
}

// Hooks of level subclasses.
float Alllevels_Useable_Useable_Smoking_BeginSmoking(_ScriptState* ctx)
{
    KVN_BEGIN(SUseUserArgs, 0);
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Useable_Useable_Smoking_EndSmoking(_ScriptState* ctx)
{
    KVN_BEGIN(SUseUserArgs, 0);
    KVN_RETURN();
    KVN_END();
}

// Slot 8: the smoking animation with the smoking hand; with an idle range, a relaxed pause of
// whole seconds from 2 to range + 1, then the wait for the idle animation.
float Alllevels_Useable_Useable_Smoking_TakePuff(_ScriptState* ctx)
{
    KVN_BEGIN(SUsePuffArgs, kUseCallee);
    USE_CALL_IN(self->m_Locals.m_rUser,
                ScriptSF::GetAlienVirtualTableEntry(self->m_Locals.m_rUser, static_cast<int>(4 * BfPlayAnimationSegmentAndWait::kIndex)),
                SBfAnimArgs, SmokeRight(ctx) ? 0x8001u : 1u, UseableInUse()->m_Statics.savedAnim_Ambient_02_Smoking, 0u);
    if (SmokeVars(ctx)->m_iIdleTimeRange > 0) {
        self->m_Locals.m_iWait = SmokePauseSeconds(USE_NATIVE(Engine__Random)(), SmokeVars(ctx)->m_iIdleTimeRange);
        if (_ScriptState* user = ScriptSF::GetAlienScriptState(self->m_Locals.m_rUser))
            Alllevels_Basefunc_StartAnimationSegment(user, 5u, UseableInUse()->m_Statics.savedSmokingStandRelaxed);
        KVN_SLEEP(static_cast<float>(self->m_Locals.m_iWait));
        USE_CALL_IN(self->m_Locals.m_rUser, SmokeWaitIdle(), SBfWaitArgs, nullptr, 0u);
    }
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Useable_Useable_Smoking_RemoveCigarette(_ScriptState* ctx)
{
    KVN_BEGIN(SUseRemoveArgs, 0);
    SmokeRemove(ctx, self->m_Locals);
    KVN_RETURN();
    KVN_END();
}

// A user that is no civilian (its pockets unknown) ends its script. A use broken off runs the
// clean-up: the perception bit back, the cigarette and the emitter removed, the hold animations
// back on; the pocketed item stays for the civilian's own idle to pull out.
float Alllevels_Useable_Useable_Smoking_UseObject(_ScriptState* ctx)
{
    KVN_BEGIN(SUseSmokeFrame, kUseCallee);
    // The clean-up reads these; a caller's frame need not come zeroed.
    self->m_Locals.m_rCigarette = 0;
    self->m_Locals.m_rParent = 0;
    self->m_Locals.m_rEmitter = 0;
    USE_FETCH_USER();
    if (!UseUserCivilian(self->m_Locals)) {
        ScriptFree(self->m_Header.m_pCallee);
        self->m_Header.m_pCallee = nullptr;
        self->m_Header.m_nCalleeSize = 0;
        return -2.0f;
    }
    {
        SUseableStatics& s = UseableInUse()->m_Statics;
        const uint32_t geom = UseUserGeom(self->m_Locals);
        if (s.savedAnim_Ambient_02_Smoking == 0)
            s.savedAnim_Ambient_02_Smoking = UseResolve(geom, "/Ambient_02/Smoking");
        if (s.savedSmokingStandRelaxed == 0)
            s.savedSmokingStandRelaxed = UseResolve(geom, "/Movement/Ambient/Stand_Relaxed");
        if (SmokeVars(ctx)->m_lUseFlags & kSmokeHoldOff)
            USE_NATIVE(Ztk3Actor__Disableubholdanims)(geom);
    }
    USE_USER_CALL(SmokeWalk(), SBfWaypointArgs, ctx->m_rGeom, 0u, nullptr, 0u, 0u);
    USE_TURN_USER();
    UseFreeHand(self->m_Locals, SmokeRight(ctx));
    SmokeLookAtPerceived(self->m_Locals, false);
    if (SmokeVars(ctx)->m_rCigaretteSource)
        self->m_Locals.m_rCigarette = USE_NATIVE(Cigs__Getcig)(SmokeVars(ctx)->m_rCigaretteSource, &self->m_Locals.m_rEmitter);
    if (!self->m_Locals.m_rCigarette) {
        for (self->m_Locals.m_Use.m_iCount = 0; self->m_Locals.m_Use.m_iCount < SmokeVars(ctx)->m_iPuffCount; ++self->m_Locals.m_Use.m_iCount) {
            USE_USER_CALL(UseUserSlot(self->m_Locals, BfPlayAnimationSegmentAndWait::kIndex), SBfAnimArgs, 1u,
                          UseableInUse()->m_Statics.savedSmokingStandRelaxed, 0u);
        }
    } else {
        {
            const uint32_t geom = UseUserGeom(self->m_Locals);
            self->m_Locals.m_rParent = USE_NATIVE(Item__Getparent)(self->m_Locals.m_rCigarette);
            Alllevels_Useable_Useable_Smoking_AttachCigaretteToHand(ctx, geom, self->m_Locals.m_rCigarette);
            USE_NATIVE(Item__Showitem)(self->m_Locals.m_rCigarette);
            if (self->m_Locals.m_rEmitter)
                USE_NATIVE(Ztk3Actor__Addmouthemitter)(geom, self->m_Locals.m_rEmitter);
        }
        if (UseFit(ctx, &self->m_Header, SmokeSlot(ctx, 7))) {
            USE_ARGS(SUseUserArgs) = {self->m_Locals.m_Use.m_Args.m_rUser, 0u};
            KVN_CALL(*SmokeSlot(ctx, 7));
        }
        for (self->m_Locals.m_Use.m_iCount = 0; self->m_Locals.m_Use.m_iCount < SmokeVars(ctx)->m_iPuffCount; ++self->m_Locals.m_Use.m_iCount) {
            if (self->m_Locals.m_rEmitter) {
                USE_NATIVE(Zgeom__Hide)(self->m_Locals.m_rEmitter, false);
                ScriptSF::SendCommand(self->m_Locals.m_rEmitter, kScriptMsg_activate, nullptr, ctx->m_rGeom);
            }
            if (UseFit(ctx, &self->m_Header, SmokeSlot(ctx, 8))) {
                USE_ARGS(SUsePuffArgs) = {self->m_Locals.m_Use.m_Args.m_rUser, 0};
                KVN_CALL(*SmokeSlot(ctx, 8));
            }
        }
        if (UseFit(ctx, &self->m_Header, SmokeSlot(ctx, 9))) {
            USE_ARGS(SUseUserArgs) = {self->m_Locals.m_Use.m_Args.m_rUser, 0u};
            KVN_CALL(*SmokeSlot(ctx, 9));
        }
    }
    UsePullBack(self->m_Locals, SmokeRight(ctx));
    KVN_CLEANUP();
    SmokeLookAtPerceived(self->m_Locals, true);
    SmokeRemove(ctx, {self->m_Locals.m_rCigarette, self->m_Locals.m_rParent, self->m_Locals.m_rEmitter, UseUserGeom(self->m_Locals),
                      SmokeVars(ctx)->m_rCigaretteSource});
    self->m_Locals.m_rCigarette = 0;
    self->m_Locals.m_rEmitter = 0;
    if (SmokeVars(ctx)->m_lUseFlags & kSmokeHoldOff)
        USE_NATIVE(Ztk3Actor__Enableubholdanims)(UseUserGeom(self->m_Locals));
    KVN_RETURN();
    KVN_END();
}
