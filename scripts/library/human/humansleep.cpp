// Lying down on a bed near the character, sleeping until a time or a disturbance, and getting up
// again before going on; and the entry into near death. A sleeper sent anywhere else first gets
// up (death, the ragdoll wait and the damage reaction excepted); a push, a hurt, death or damage
// makes it get up quickly.
#include "scripts/library/human/humaneveryday.h"

#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/human/humanmsgrecords.h"
#include "scripts/library/human/humanrestmessages.h"

#include <cstring>

namespace {

uint32_t HmLieMode(_ScriptState* ctx)
{
    return (HmFlags(ctx) & kHmLieMirrored) ? 32769u : 1u;
}

SHumanStatics& HmSleepStatics()
{
    return HumanInUse()->m_Statics;
}

SBfInterpolatedArgs HmStandUpAtRestSpot(_ScriptState* ctx, float speed)
{
    const SHumanVars* v = HmVars(ctx);
    SBfInterpolatedArgs a{};
    a.m_lMode = HmLieMode(ctx);
    a.m_nAnim = HmSleepStatics().savedAnim_Ambient_02_Sleep_StandUp;
    std::memcpy(a.m_afPosition, v->m_afRestSpotPosition, sizeof a.m_afPosition);
    std::memcpy(a.m_afDirection, v->m_afRestSpotDirection, sizeof a.m_afDirection);
    a.m_fArrival = -1.0f;
    a.m_fFirst = 0.0f;
    a.m_fLast = -1.0f;
    a.m_fSpeed = speed;
    return a;
}

SBfAnimRangeArgs HmWholeAt(_ScriptState* ctx, int16_t anim, float speed)
{
    return {HmLieMode(ctx), anim, 0.0f, -1.0f, speed, 0};
}


}  // namespace

SHmSleepVars* HmSleepVars(_ScriptState* ctx)
{
    return reinterpret_cast<SHmSleepVars*>(ctx->m_pStateVars);
}
SHmNearDeathVars* HmNearDeathVars(_ScriptState* ctx)
{
    return reinterpret_cast<SHmNearDeathVars*>(ctx->m_pStateVars);
}

// Slot 86: nothing without a place to lie down.
float Alllevels_Human_LieDown(_ScriptState* ctx)
{
    KVN_BEGIN(SHmLieDownArgs, 0);
    {
        SHumanVars* v = HmVars(ctx);
        HmFlags(ctx) = self->m_Locals.m_lOtherSide ? (HmFlags(ctx) | kHmLieMirrored) : (HmFlags(ctx) & ~kHmLieMirrored);
        if (!BF_NATIVE(Ztk3Actor__Findliedowngeom)(BfOwnGeom(ctx), v->m_afRestSpotPosition, v->m_afRestSpotDirection,
                                                    self->m_Locals.m_lOtherSide ? 1 : 0)) {
            KVN_RETURN();
        }
        BF_NATIVE(Ztk3Actor__Setbodypositionunknown)(BfOwnGeom(ctx));
        v->m_nStandUpTime =
            self->m_Locals.m_iDuration != 0 ? HmStandUpTimeAfter(PcNow(), self->m_Locals.m_iDuration) : int16_t{-1};
        ScriptSF::SendCommand(BfOwnGeom(ctx), kScriptMsg_liedown, nullptr, BfOwnGeom(ctx));
    }
    KVN_CHECK_TIMEOUT();
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Human_SleepState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    Alllevels_Human_InterruptConsumeObjectThread(ctx);
    BF_NATIVE(Zactor__Ignorereservations)(BfOwnGeom(ctx));
    BF_NATIVE(Zactor__Setmovepoolweight)(BfOwnGeom(ctx), 2.0f);
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Human_SleepState_destroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    BF_NATIVE(Zactor__Usereservations)(BfOwnGeom(ctx));
    BF_NATIVE(Zactor__Setmovepoolweight)(BfOwnGeom(ctx), 1.0f);
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Human_LieDownState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    HmSleepVars(ctx)->m_nLieStage = 0;
    HmVars(ctx)->m_pStateAfterStandUp = nullptr;
    HmFlags(ctx) |= kHmGetUpFast;
    KVN_RETURN();
    KVN_END();
}

// The walk to the spot, the turn to its direction, the actor's lie-down onto the bed, and the
// lying-down animation.
float Alllevels_Human_LieDownState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    {
        SBfPositionFollowArgs& a = BF_ARGS(SBfPositionFollowArgs);
        a = {};
        std::memcpy(a.m_afPosition, HmVars(ctx)->m_afRestSpotPosition, sizeof a.m_afPosition);
    }
    KVN_CALL(BasefuncInUse()->m_WalkToPositionWithFollowUp);
    {
        SHmFaceDirectionArgs& a = BF_ARGS(SHmFaceDirectionArgs);
        a = {0, 10.0f, {}, 0};
        std::memcpy(a.m_afDirection, HmVars(ctx)->m_afRestSpotDirection, sizeof a.m_afDirection);
    }
    KVN_CALL(*BfSlot<HmTurnToFaceDirection>(ctx));
    BfVars(ctx)->m_hWaitedAnim = 0;
    KvHold(ctx, true);
    BfVars(ctx)->m_lBaseFlags &= ~kBfWaitedAnimEnded;
    BfVars(ctx)->m_hWaitedAnim =
        BF_NATIVE(Ztk3Actor__Liedown)(BfOwnGeom(ctx), (HmFlags(ctx) & kHmLieMirrored) ? 1 : 0);
    KvHold(ctx, false);
    while (!(BfVars(ctx)->m_lBaseFlags & kBfWaitedAnimEnded) && !BfCannotWait(ctx)) {
        KVN_SLEEP(kBfWaitFrame);
    }
    HmFlags(ctx) &= ~kHmGetUpFast;
    BF_NATIVE(Ztk3Actor__Setbodyposition)(BfOwnGeom(ctx), 5);
    HmSleepVars(ctx)->m_nLieStage |= kHmOnRestSpot;
    BF_ARGS(SBfAnimArgs) = {HmLieMode(ctx), HmSleepStatics().savedAnim_Ambient_02_Sleep_LieDown, 0};
    KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
    BF_NATIVE(Ztk3Actor__Setbodyposition)(BfOwnGeom(ctx), 3);
    HmSleepVars(ctx)->m_nLieStage |= kHmLyingFlat;
    KVN_CHANGE_STATE(HmState(kHm_SleepingState));
    KVN_END_RUN();
}

float Alllevels_Human_LieDownState_destroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    if (HmRedirectsThroughGetUp(ctx, HmState(kHm_WakeUpState), HmState(kHm_SleepingState))) {
        KVN_CHANGE_STATE(HmState(kHm_WakeUpState));
        KVN_SLEEP(0.0f);
    }
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Human_SleepingState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    PcVars(ctx)->m_lPerceptionFlags |= kPcBlind;
    BF_NATIVE(Ztk3Actor__Disablevision)(BfOwnGeom(ctx), BfOwnGeom(ctx));
    BF_NATIVE(Zactor__Setsleeping)(BfOwnGeom(ctx));
    KVN_RETURN();
    KVN_END();
}

// A pass of the sleep animation at a time: once standUpTime is past the sleeper wakes, after the
// pass under way has ended.
float Alllevels_Human_SleepingState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    for (;;) {
        BF_ARGS(SBfAnimArgs) = {HmLieMode(ctx), HmSleepStatics().savedAnim_Ambient_02_Sleep, 0};
        KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
        if (HmStandUpTimePassed(HmVars(ctx)->m_nStandUpTime, PcNow(), EHmStandUpReading::kFraction)) {
            KVN_CHANGE_STATE(HmState(kHm_WakeUpState));
        }
        KVN_CHECK_TIMEOUT();
    }
    KVN_END_RUN();
}

float Alllevels_Human_SleepingState_destroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    PcVars(ctx)->m_lPerceptionFlags &= ~kPcBlind;
    BF_NATIVE(Ztk3Actor__Enablevision)(BfOwnGeom(ctx), BfOwnGeom(ctx));
    BF_NATIVE(Ztk3Actor__Setbodypositionunknown)(BfOwnGeom(ctx));
    if (HmRedirectsThroughGetUp(ctx, HmState(kHm_WakeUpState), nullptr)) {
        KVN_CHANGE_STATE(HmState(kHm_WakeUpState));
        KVN_SLEEP(0.0f);
    }
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Human_WakeUpState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    BF_NATIVE(Zactor__Setawake)(BfOwnGeom(ctx));
    BF_NATIVE(Ztk3Actor__Setbodypositionunknown)(BfOwnGeom(ctx));
    KVN_RETURN();
    KVN_END();
}

// Quickly at four times the speed when disturbed; otherwise by how alarmed the character is: at
// level 4 or more at double speed, at 0 and 1 with a yawn.
float Alllevels_Human_WakeUpState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (HmFlags(ctx) & kHmGetUpFast) {
        if (HmSleepVars(ctx)->m_nLieStage & kHmLyingFlat) {
            BF_ARGS(SBfAnimRangeArgs) = HmWholeAt(ctx, HmSleepStatics().savedAnim_Ambient_02_Sleep_GetUp, 4.0f);
            KVN_CALL(*BfSlot<BfPlayAnimationRangeAndWait>(ctx));
        }
        BF_ARGS(SBfInterpolatedArgs) = HmStandUpAtRestSpot(ctx, 4.0f);
        KVN_CALL(*BfSlot<BfPlayInterpolatedAnimationAndWait>(ctx));
    } else {
        if (HmSleepVars(ctx)->m_nLieStage & kHmLyingFlat) {
            if (static_cast<int32_t>(PcVars(ctx)->m_StoredPerception.m_lLevel) >= 4) {
                BF_ARGS(SBfAnimRangeArgs) = HmWholeAt(ctx, HmSleepStatics().savedAnim_Ambient_02_Sleep_GetUp, 2.0f);
                KVN_CALL(*BfSlot<BfPlayAnimationRangeAndWait>(ctx));
            } else {
                BF_ARGS(SBfAnimArgs) = {HmLieMode(ctx), HmSleepStatics().savedAnim_Ambient_02_Sleep_GetUp, 0};
                KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
                if (static_cast<int32_t>(PcVars(ctx)->m_StoredPerception.m_lLevel) <= 1) {
                    BF_ARGS(SBfUbArgs) = {HmSleepStatics().savedAnim_UpperBody_Yawn, 0};
                    KVN_CALL(*BfSlot<BfPlayScriptUbAnimationAndWait>(ctx));
                }
            }
        }
        if (HmSleepVars(ctx)->m_nLieStage & kHmOnRestSpot) {
            if (static_cast<int32_t>(PcVars(ctx)->m_StoredPerception.m_lLevel) >= 4) {
                BF_ARGS(SBfInterpolatedArgs) = HmStandUpAtRestSpot(ctx, 2.0f);
                KVN_CALL(*BfSlot<BfPlayInterpolatedAnimationAndWait>(ctx));
            } else {
                BF_ARGS(SBfAnimArgs) = {HmLieMode(ctx), HmSleepStatics().savedAnim_Ambient_02_Sleep_StandUp, 0};
                KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
            }
        }
    }
    BF_NATIVE(Ztk3Actor__Setbodypositionnormal)(BfOwnGeom(ctx));
    BF_NATIVE(Ztk3Actor__Situp)(BfOwnGeom(ctx));
    // Up. A character whose idle leaves it here stands and asks again each frame rather than
    // getting up from the bed once more.
    for (;;) {
        if (HmVars(ctx)->m_pStateAfterStandUp) {
            KVN_CHANGE_STATE(HmVars(ctx)->m_pStateAfterStandUp);
        }
        if (BfSlot<PcEnterIdle>(ctx)) {
            KVN_CALL(*BfSlot<PcEnterIdle>(ctx));
        }
        KVN_SLEEP(kBfWaitFrame);
    }
    KVN_END_RUN();
}

float Alllevels_Human_WakeUpState_destroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    HmVars(ctx)->m_pStateAfterStandUp = nullptr;
    KVN_RETURN();
    KVN_END();
}

// SleepState, LieDownState and SleepingState: a push, a hurt, death or damage gets the sleeper
// up quickly; damage it takes itself, a head hit killing.
void Alllevels_Human_SleepingState_messages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (!ctx->m_pInstanceVars || !BasefuncInUse()) {
        KvPassOn(ctx, HmState(kHm_SleepState), id, payload);
        return;
    }
    switch (id) {
    case kScriptMsg_actorpushed:
    case kScriptMsg_actorpushedfalling:
    case kScriptMsg_actordead:
    case kScriptMsg_actorhurt: HmFlags(ctx) |= kHmGetUpFast; break;
    case kScriptMsg_actordamage: Alllevels_Human_TakeDamageAtRest(ctx, payload); return;
    default: break;
    }
    KvPassOn(ctx, HmState(kHm_SleepState), id, payload);
}

// WakeUpState: any damage kills; the animation ends go on as in the sleep; the rest is dropped.
void Alllevels_Human_WakeUpState_messages(_ScriptState* ctx, unsigned short id, void* payload)
{
    switch (id) {
    case kScriptMsg_actordamage: Alllevels_Human_DieGettingUp(ctx, payload); return;
    case kScriptMsg_actordead: HmToDeadState(ctx); return;
    case kScriptMsg_lnkanimend:
    case kScriptMsg_scriptlnkubanimend: KvPassOn(ctx, HmState(kHm_SleepState), id, payload); return;
    default: return;
    }
}

// The enter of near death: the time it bleeds to death, the hands let go, and the fall and the
// lying animations drawn as a pair.
float Alllevels_Human_NearDeathState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    HmNearDeathVars(ctx)->m_fDeathTime = PcNow() + PcStatics().m_DifficultySettings.BleedToDeathTime;
    BF_NATIVE(Ztk3Actor__Setneardeath)(BfOwnGeom(ctx), 1);
    Alllevels_Human_StopMovingAtDistance(ctx, 70.0f);
    BF_NATIVE(Zlink__Lockfacing)(BfOwnGeom(ctx), 0);
    Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, 0);
    BF_ARGS(SHmAimArgs) = {0.0f, 0};
    KVN_CALL(*BfSlot<HmAimWeaponAtObject>(ctx));
    BF_NATIVE(Item__Sliplefthanditem)(BfOwnGeom(ctx));
    BF_NATIVE(Item__Sliprighthanditem)(BfOwnGeom(ctx));
    {
        const SHumanStatics& s = HmSleepStatics();
        SHmNearDeathVars* n = HmNearDeathVars(ctx);
        const bool first = BF_NATIVE(Engine__Random)() < 0.5f;
        n->m_nNearDeathFallAnim = first ? s.savedAnim_Die_Near_Death_Fall_01_2 : s.savedAnim_Die_Near_Death_Fall_02;
        n->m_nNearDeathIdleAnim = first ? s.savedAnim_Die_Near_Death_Ambient_01 : s.savedAnim_Die_Near_Death_Ambient_02;
    }
    KVN_RETURN();
    KVN_END();
}

void HmToDeadState(_ScriptState* ctx)
{
    if (_STATECONTROLLER* dead = HmPlace(ctx, kBfPlaceDead))
        KvHandlerChangeState(ctx, dead);
}
