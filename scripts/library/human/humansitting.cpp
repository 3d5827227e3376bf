// Sitting down on a seat near the character and the sitting states: choosing the seat and the
// animations for the side it sits down from, the group that holds the seated character, and the
// rule that a seated character always stands up before it goes anywhere else (death, the ragdoll
// wait and the damage reaction excepted).
#include "scripts/library/human/humaneveryday.h"

#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/basefuncnatives.h"

#include <type_traits>

namespace {

SHumanStatics& HmSitStatics()
{
    return HumanInUse()->m_Statics;
}

bool HmAnimPresent(const SHumanVars* v, int16_t anim)
{
    return anim != 0 && anim != v->m_iNoAnimation;
}

// A default sit animation replaced by another where the variable still holds the default.
void HmReplaceDefault(int16_t& var, int16_t from, int16_t to)
{
    if (var == from)
        var = to;
}

// The seat found: the body position kept, the stand-up time and the direct flag set.
void HmTakeSeat(_ScriptState* ctx)
{
    SHumanVars* v = HmVars(ctx);
    v->m_nBodyPositionBeforeSitting = static_cast<uint8_t>(BF_NATIVE(Ztk3Actor__Getbodyposition)(BfOwnGeom(ctx)));
    BF_NATIVE(Ztk3Actor__Setbodypositionunknown)(BfOwnGeom(ctx));
}
void HmSetSitTimes(_ScriptState* ctx, int32_t duration, uint32_t direct)
{
    HmVars(ctx)->m_nStandUpTime = duration != 0 ? HmStandUpTimeAfter(PcNow(), duration) : int16_t{-1};
    HmFlags(ctx) = direct ? (HmFlags(ctx) | kHmSitDirect) : (HmFlags(ctx) & ~kHmSitDirect);
}
bool HmSitsAtOnce(_ScriptState* ctx)
{
    if (!(HmFlags(ctx) & kHmSitDirect) || (HmFlags(ctx) & kHmPullChair))
        return false;
    HmVars(ctx)->m_pStateAfterStandUp = nullptr;
    HmFlags(ctx) = (HmFlags(ctx) & ~(kHmChairPulledIn | kHmPullChair)) | kHmGetUpFast;
    return true;
}

// The seat's two ways on, shared by both sit-downs: at once where the character stands, or by the
// message that takes it through SitDownState.
template <class Args>
float HmSitDownBody(_ScriptState* ctx)
{
    KVN_BEGIN(Args, kBfCallee);
    HmVars(ctx)->m_cSitSide = static_cast<int8_t>(self->m_Locals.m_iSide);
    if constexpr (std::is_same_v<Args, SHmSitWithAnimsArgs>) {
        Alllevels_Human_MirrorSitAnimationsForBodyPosition(ctx);
        HmCopyFastGetUp(ctx);
        BF_ARGS(SHmSitFindArgs) = {self->m_Locals.m_iSide, self->m_Locals.m_iSearchValue, 0, 0};
    } else {
        self->m_Locals.m_lResult = 0;
        BF_ARGS(SHmSitFindArgs) = {self->m_Locals.m_iSide, 0, 0, 0};
    }
    KVN_CALL(*BfSlot<HmFindSitDownPosition>(ctx));
    if (!BF_ARGS(SHmSitFindArgs).m_lResult) {
        KVN_RETURN();
    }
    HmTakeSeat(ctx);
    if constexpr (!std::is_same_v<Args, SHmSitWithAnimsArgs>) {
        if (HmFlags(ctx) & kHmBarSeat)
            HmUseBarAnimations(ctx);
        else
            Alllevels_Human_MirrorSitAnimationsForBodyPosition(ctx);
        HmCopyFastGetUp(ctx);
        self->m_Locals.m_lResult = 1;
    }
    HmSetSitTimes(ctx, self->m_Locals.m_iDuration, self->m_Locals.m_lDirect);
    if (HmSitsAtOnce(ctx)) {
        KVN_CALL(HumanInUse()->m_MoveToSitPositionAndSit);
        KVN_CHANGE_STATE(HmState(kHm_SittingIdleState));
    }
    ScriptSF::SendCommand(BfOwnGeom(ctx), kScriptMsg_sitdown, nullptr, BfOwnGeom(ctx));
    KVN_RETURN();
    KVN_END();
}

}  // namespace

void HmCopyFastGetUp(_ScriptState* ctx)
{
    SHumanVars* v = HmVars(ctx);
    const SHumanStatics& s = HmSitStatics();
    if (v->m_nGetUpAnim != s.savedAnim_Sit_GetUpFront && v->m_nGetUpFastAnim == s.savedAnim_Sit_GetUpFrontFast)
        v->m_nGetUpFastAnim = v->m_nGetUpAnim;
}

void HmUseBarAnimations(_ScriptState* ctx)
{
    SHumanVars* v = HmVars(ctx);
    const SHumanStatics& s = HmSitStatics();
    if (HmAnimPresent(v, s.savedAnim__Special_BarSitDown))
        HmReplaceDefault(v->m_nSitDownAnim, s.savedAnim_Sit_SitDownFront, s.savedAnim__Special_BarSitDown);
    if (HmAnimPresent(v, s.savedAnim__Special_BarAmbient))
        HmReplaceDefault(v->m_nSittingIdleAnim, s.savedAnim_Sit_SitRelaxed, s.savedAnim__Special_BarAmbient);
    if (HmAnimPresent(v, s.savedAnim__Special_BarGetUp))
        HmReplaceDefault(v->m_nGetUpAnim, s.savedAnim_Sit_GetUpFront, s.savedAnim__Special_BarGetUp);
}

// A change away from a sitting or lying state: the state asked for waits until the character is
// up (in `getUp`); the states that cut the rest short and those that belong to getting up pass.
// A redirect is a change of its own: it waits for the exit to end.
bool HmRedirectsThroughGetUp(_ScriptState* ctx, _STATECONTROLLER* getUp, _STATECONTROLLER* alsoPasses)
{
    _STATECONTROLLER* next = KvPendingState(ctx);
    if (!next || next == ScriptRuntimeRecordsInUse()->m_pTerminate || HmCutsRestShort(ctx, next))
        return false;
    if (next == getUp || next == alsoPasses) {
        HmVars(ctx)->m_pStateAfterStandUp = nullptr;
        return false;
    }
    BF_NATIVE(Ztk3Actor__Setbodypositionunknown)(BfOwnGeom(ctx));
    HmVars(ctx)->m_pStateAfterStandUp = next;
    return true;
}

bool HmCutsRestShort(const _ScriptState* ctx, const _STATECONTROLLER* next)
{
    return next && (next == HmPlace(ctx, kBfPlaceDead) || next == HmPlace(ctx, kHmPlaceRagdollWait) ||
                    (BasefuncInUse() && next == &BasefuncInUse()->m_DamageReaction.m_State));
}

// Slot 85: false without a seat (only sitSide has changed then).
float Alllevels_Human_SitDown(_ScriptState* ctx)
{
    return HmSitDownBody<SHmSitDownArgs>(ctx);
}
// At the seat the search is given; the animations are mirrored for the side before the search.
float Alllevels_Human_SitDownWithAnimations(_ScriptState* ctx)
{
    return HmSitDownBody<SHmSitWithAnimsArgs>(ctx);
}

// A set missing one of its three main animations changes nothing.
float Alllevels_Human_SetSitAnimations(_ScriptState* ctx)
{
    KVN_BEGIN(SHmSitAnimsArgs, 0);
    BfBusy(ctx, true);
    {
        SHumanVars* v = HmVars(ctx);
        const SHmSitAnimsArgs& a = self->m_Locals;
        if (HmAnimPresent(v, a.m_nSitDown) && HmAnimPresent(v, a.m_nGetUp) && HmAnimPresent(v, a.m_nGetUpFast)) {
            v->m_nSitDownAnim = a.m_nSitDown;
            v->m_nGetUpAnim = a.m_nGetUp;
            v->m_nGetUpFastAnim = a.m_nGetUpFast;
            v->m_nSitDownFollowUpAnim = a.m_nFollowUp;
            v->m_nStandUpLeadInAnim = a.m_nLeadIn;
        }
    }
    KVN_RETURN();
    KVN_END();
}

// Sides 1 and 2 take the left-side animations where the front ones are still in place; side 2
// plays them mirrored.
void Alllevels_Human_MirrorSitAnimationsForBodyPosition(_ScriptState* ctx)
{
    SHumanVars* v = HmVars(ctx);
    if (v->m_cSitSide == 0)
        return;
    const SHumanStatics& s = HmSitStatics();
    HmReplaceDefault(v->m_nSitDownAnim, s.savedAnim_Sit_SitDownFront, s.savedAnim_Sit_SitDownLeft);
    HmReplaceDefault(v->m_nGetUpAnim, s.savedAnim_Sit_GetUpFront, s.savedAnim_Sit_GetUpLeft);
    HmReplaceDefault(v->m_nGetUpFastAnim, s.savedAnim_Sit_GetUpFrontFast, s.savedAnim_Sit_GetUpLeftFast);
    if (v->m_cSitSide == 2)
        HmFlags(ctx) |= kHmSitMirrored;
}

// Slot 145: a seated character ignores perceptions below level 2.
float Alllevels_Human_DisableUpperBodyHoldAnimations(_ScriptState* ctx)
{
    KVN_BEGIN(SHmAnyArgs, 0);
    BF_NATIVE(Ztk3Actor__Disableubholdanims)(BfOwnGeom(ctx));
    Alllevels_Perceptionconverter_SetMinInterestLevel(ctx, 2);
    KVN_RETURN();
    KVN_END();
}

// Slot 146.
float Alllevels_Human_OnStandUp(_ScriptState* ctx)
{
    KVN_BEGIN(SHmAnyArgs, 0);
    Alllevels_Perceptionconverter_SetMinInterestLevel(ctx, 0);
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Human_SitState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    HmFlags(ctx) |= kHmSitting;
    BF_NATIVE(Zactor__Ignorereservations)(BfOwnGeom(ctx));
    BF_NATIVE(Zactor__Setmovepoolweight)(BfOwnGeom(ctx), 2.0f);
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Human_SitState_destroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    HmFlags(ctx) &= ~kHmSitting;
    BF_NATIVE(Zactor__Usereservations)(BfOwnGeom(ctx));
    BF_NATIVE(Zactor__Setmovepoolweight)(BfOwnGeom(ctx), 1.0f);
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Human_SitDownState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    HmVars(ctx)->m_pStateAfterStandUp = nullptr;
    HmFlags(ctx) = (HmFlags(ctx) & ~kHmChairPulledIn) | kHmGetUpFast;
    if (BfSlot<HmDisableUpperBodyHoldAnimations>(ctx)) {
        BF_ARGS(SHmAnyArgs) = {};
        KVN_CALL(*BfSlot<HmDisableUpperBodyHoldAnimations>(ctx));
    }
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Human_SitDownState_destroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    HmVars(ctx)->m_nSitDownFollowUpAnim = 0;
    if (HmRedirectsThroughGetUp(ctx, HmState(kHm_StandUpState), HmState(kHm_SittingIdleState))) {
        KVN_CHANGE_STATE(HmState(kHm_StandUpState));
        KVN_SLEEP(0.0f);
    }
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Human_SittingIdleState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    {
        auto* s = reinterpret_cast<SHmSittingIdleVars*>(ctx->m_pStateVars);
        s->m_cDisturbCount = 0;
        s->m_fDisturbTime = PcNow();
        const SHumanVars* v = HmVars(ctx);
        if (HmAnimPresent(v, v->m_nSittingUbIdleAnim))
            Alllevels_Basefunc_PlayScriptUbAnimationLooped(ctx, v->m_nSittingUbIdleAnim, 0);
    }
    KVN_RETURN();
    KVN_END();
}

// The seated idle, and the stand-up once standUpTime has passed.
float Alllevels_Human_SittingIdleState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    for (;;) {
        BF_ARGS(SHmAnyArgs) = {};
        KVN_CALL(*BfSlot<HmPlaySeatedAnimation>(ctx));
        BF_ARGS(SHmStateResultArgs) = {nullptr};
        KVN_CALL(*BfSlot<HmSaveInterruptedState>(ctx));
        // Without a seated animation (a body that lacks it) the pass takes no time: one a frame,
        // not one after another for the rest of the run's budget.
        if (!HmAnimPresent(HmVars(ctx), HmVars(ctx)->m_nSittingIdleAnim)) {
            KVN_SLEEP(kBfWaitFrame);
        }
        KVN_CHECK_TIMEOUT();
    }
    KVN_END_RUN();
}

float Alllevels_Human_SittingIdleState_destroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    KVN_CALL(*BfSlot<BfStopScriptUbAnimation>(ctx));
    HmVars(ctx)->m_nSittingUbIdleAnim = static_cast<int16_t>(HmVars(ctx)->m_iNoAnimation);
    BF_NATIVE(Ztk3Actor__Setbodypositionunknown)(BfOwnGeom(ctx));
    if (HmRedirectsThroughGetUp(ctx, HmState(kHm_StandUpState), nullptr)) {
        KVN_CHANGE_STATE(HmState(kHm_StandUpState));
        KVN_SLEEP(0.0f);
    }
    KVN_RETURN();
    KVN_END();
}

