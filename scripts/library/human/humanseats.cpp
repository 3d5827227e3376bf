// Taking a seat and getting up again (with the chair pulled out and pushed back), the seated
// idle, and the stands a standing person plays by its tension, with the relaxed stand's radio
// chatter and upper-body idles, and the walk back to the home place.
#include "scripts/library/human/human.h"

#include "scripts/library/basefunc/basefuncnatives.h"

#include <cstring>

namespace {

uint32_t Player()
{
    return PerceptionconverterInUse() ? PcStatics().m_rTesker : 0;
}

bool Armed(_ScriptState* ctx)
{
    return (PcVars(ctx)->m_lPerceptionFlags & kPcArmed) != 0;
}

uint32_t SitFlags(_ScriptState* ctx)
{
    return (HmFlags(ctx) & kHmSitMirrored) ? 0x8001u : 1u;
}

SHumanStatics& St()
{
    return HumanInUse()->m_Statics;
}

// The get-up interpolated to the seat.
void FastGetUp(_ScriptState* ctx, SBfInterpolatedArgs& a, float speed)
{
    const SHumanVars* v = HmVars(ctx);
    a = {};
    a.m_lMode = SitFlags(ctx);
    a.m_nAnim = v->m_nGetUpFastAnim;
    std::memcpy(a.m_afPosition, v->m_afRestSpotPosition, sizeof a.m_afPosition);
    std::memcpy(a.m_afDirection, v->m_afRestSpotDirection, sizeof a.m_afDirection);
    a.m_fArrival = -1.0f;
    a.m_fFirst = 0.0f;
    a.m_fLast = -1.0f;
    a.m_fSpeed = speed;
    a.m_pFollowUp = nullptr;
}

bool ChairMoved(_ScriptState* ctx)
{
    return (HmFlags(ctx) & kHmActionAnimFinished) || BfCannotWait(ctx);
}

bool AwayFromHome(_ScriptState* ctx)
{
    float own[3] = {};
    BF_NATIVE(Scene__Getobjectposition)(own, BfOwnGeom(ctx));
    return BF_NATIVE(Math__Vdist)(own, HmVars(ctx)->m_afHomePosition) > 50.0f;
}

}  // namespace

float Alllevels_Human_SitDownState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    KVN_CALL(HumanInUse()->m_MoveToSitPositionAndSit);
    KVN_CHANGE_STATE(HmState(kHm_SittingIdleState));
    KVN_END_RUN();
}

// The chair waits have no time-out of their own (an interruption ends them), as the seats have
// always worked; a chair that never reports its move keeps the character waiting.
float Alllevels_Human_MoveToSitPositionAndSit(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (!(HmFlags(ctx) & kHmSitDirect) && HmVars(ctx)->m_cSitSide != 3) {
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
    }
    {
        SHumanVars* v = HmVars(ctx);
        BfVars(ctx)->m_hWaitedAnim = 0;
        KvHold(ctx, true);
        BfVars(ctx)->m_lBaseFlags &= ~kBfWaitedAnimEnded;
        if (v->m_nSitDownAnim == 0 || v->m_nSitDownAnim == v->m_iNoAnimation)
            v->m_nSitDownAnim = St().savedAnim_Sit_SitDownFront;
        const uint32_t mirror = (HmFlags(ctx) & kHmSitMirrored) ? 1u : 0u;
        BfVars(ctx)->m_hWaitedAnim =
            (HmFlags(ctx) & kHmSitDirect)
                ? BF_NATIVE(Ztk3Actor__Sitdowninstant)(BfOwnGeom(ctx), v->m_nSitDownAnim, mirror)
                : BF_NATIVE(Ztk3Actor__Sitdown)(BfOwnGeom(ctx), v->m_nSitDownAnim, mirror);
        v->m_nSitDownAnim = St().savedAnim_Sit_SitDownFront;
        KvHold(ctx, false);
    }
    if (BfVars(ctx)->m_hWaitedAnim) {
        while (!(BfVars(ctx)->m_lBaseFlags & kBfWaitedAnimEnded) && !BfCannotWait(ctx)) {
            KVN_SLEEP(kBfWaitFrame);
        }
    }
    BF_NATIVE(Ztk3Actor__Setbodyposition)(BfOwnGeom(ctx), HmVars(ctx)->m_nBodyPositionBeforeSitting);
    HmFlags(ctx) &= ~kHmGetUpFast;
    if (HmFlags(ctx) & kHmPullChair) {
        HmFlags(ctx) = (HmFlags(ctx) & ~(kHmChairPulledIn | kHmActionAnimFinished | kHmGetUpFast)) | kHmChairPulledIn;
        BF_NATIVE(Ztk3Actor__Movechair)(BfOwnGeom(ctx), St().savedAnim_Sit_SitPullChair, 0);
        while (!ChairMoved(ctx)) {
            KVN_SLEEP(kBfWaitFrame);
        }
    }
    if (HmVars(ctx)->m_nSitDownFollowUpAnim != 0) {
        BF_ARGS(SBfAnimArgs) = {1, HmVars(ctx)->m_nSitDownFollowUpAnim, 0};
        KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
    }
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Human_StandUpState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    BF_NATIVE(Ztk3Actor__Setbodypositionunknown)(BfOwnGeom(ctx));
    if (BfSlot<HmOnStandUp>(ctx)) {
        BF_ARGS(SHmAnyArgs) = {};
        KVN_CALL(*BfSlot<HmOnStandUp>(ctx));
    }
    KVN_RETURN();
    KVN_END();
}

// Still sitting down: the fast get-up at double speed, and no chair to push. Otherwise the
// lead-in, the chair pushed back, and the get-up (fast when threatened). It ends in the state
// asked for, in the stored perception's handler, or in the idle.
float Alllevels_Human_StandUpState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    for (;;) {
        if (HmFlags(ctx) & kHmGetUpFast) {
            FastGetUp(ctx, BF_ARGS(SBfInterpolatedArgs), 2.0f);
            KVN_CALL(*BfSlot<BfPlayInterpolatedAnimationAndWait>(ctx));
        } else {
            if (HmVars(ctx)->m_nStandUpLeadInAnim != 0) {
                BF_ARGS(SBfAnimArgs) = {1, HmVars(ctx)->m_nStandUpLeadInAnim, 0};
                KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
            }
            if (HmFlags(ctx) & kHmChairPulledIn) {
                HmFlags(ctx) &= ~kHmActionAnimFinished;
                BF_NATIVE(Ztk3Actor__Movechair)(BfOwnGeom(ctx), St().savedAnim_Sit_SitPushChair, 1);
                while (!ChairMoved(ctx)) {
                    KVN_SLEEP(kBfWaitFrame);
                }
                HmFlags(ctx) &= ~(kHmChairPulledIn | kHmPullChair | kHmSitDirect);
            }
            if (static_cast<int32_t>(PcVars(ctx)->m_StoredPerception.m_lLevel) >= 4 &&
                HmVars(ctx)->m_nGetUpFastAnim == St().savedAnim_Sit_GetUpFrontFast) {
                FastGetUp(ctx, BF_ARGS(SBfInterpolatedArgs), 1.0f);
                KVN_CALL(*BfSlot<BfPlayInterpolatedAnimationAndWait>(ctx));
            } else {
                BF_ARGS(SBfAnimArgs) = {SitFlags(ctx), HmVars(ctx)->m_nGetUpAnim, 0};
                KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
            }
        }
        BF_NATIVE(Zactor__Setshootintoground)(BfOwnGeom(ctx), 1);
        HmFlags(ctx) &= ~kHmSitMirrored;
        HmVars(ctx)->m_nSittingIdleAnim = St().savedAnim_Sit_SitRelaxed;
        HmVars(ctx)->m_nGetUpAnim = St().savedAnim_Sit_GetUpFront;
        HmVars(ctx)->m_nGetUpFastAnim = St().savedAnim_Sit_GetUpFrontFast;
        BF_NATIVE(Ztk3Actor__Setbodypositionnormal)(BfOwnGeom(ctx));
        if (!(HmFlags(ctx) & kHmChairPulledIn))
            BF_NATIVE(Ztk3Actor__Situp)(BfOwnGeom(ctx));
        if (HmVars(ctx)->m_pStateAfterStandUp) {
            KVN_CHANGE_STATE(HmVars(ctx)->m_pStateAfterStandUp);
        } else if (BfSlot<PcDispatchPerceptionToHandler>(ctx)) {
            BF_ARGS(SPcRecordArgs) = {&PcVars(ctx)->m_StoredPerception};
            KVN_CALL(*BfSlot<PcDispatchPerceptionToHandler>(ctx));
        }
        if (BfSlot<PcEnterIdle>(ctx)) {
            KVN_CALL(*BfSlot<PcEnterIdle>(ctx));
        }
        KVN_CHECK_TIMEOUT();
    }
    KVN_END_RUN();
}

float Alllevels_Human_StandUpState_destroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    BF_NATIVE(Ztk3Actor__Enableubholdanims)(BfOwnGeom(ctx));
    HmVars(ctx)->m_nStandUpLeadInAnim = 0;
    HmVars(ctx)->m_pStateAfterStandUp = nullptr;
    KVN_RETURN();
    KVN_END();
}

// Slot 144: now and then an idle line first.
float Alllevels_Human_PlaySeatedAnimation(_ScriptState* ctx)
{
    KVN_BEGIN(SHmAnyArgs, kBfCallee);
    if (BF_NATIVE(Engine__Random)() > 0.95f && BfSlot<HmPlayIdleSpeech>(ctx)) {
        BF_ARGS(SHmAnyArgs) = {};
        KVN_CALL(*BfSlot<HmPlayIdleSpeech>(ctx));
    }
    if (BF_NATIVE(Ztk3Actor__Isanimubanim)(BfOwnGeom(ctx), HmVars(ctx)->m_nSittingIdleAnim)) {
        BF_ARGS(SBfUbArgs) = {HmVars(ctx)->m_nSittingIdleAnim, 0};
        KVN_CALL(*BfSlot<BfPlayScriptUbAnimationAndWait>(ctx));
    } else {
        BF_ARGS(SBfAnimArgs) = {1, HmVars(ctx)->m_nSittingIdleAnim, 0};
        KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
    }
    KVN_RETURN();
    KVN_END();
}

// A duration of 1 s or more keeps choosing until it has passed (the stand under way finishes);
// otherwise one choice. A tension on a band's edge takes the higher band.
float Alllevels_Human_PlayStandAnimationByTension(_ScriptState* ctx)
{
    KVN_BEGIN(SHmDurationArgs, kBfCallee);
    self->m_Locals.m_lTimed = self->m_Locals.m_iSeconds >= 1 ? 1u : 0u;
    if (self->m_Locals.m_lTimed)
        self->m_Locals.m_fEnd = PcNow() + static_cast<float>(self->m_Locals.m_iSeconds);
    for (;;) {
        {
            const float tension = BF_NATIVE(Ztk3Actor__Gettension)(BfOwnGeom(ctx));
            self->m_Locals.m_lTimed = (self->m_Locals.m_lTimed & 1u) | (tension < 20.0f   ? 0u
                                                                        : tension < 40.0f ? 2u
                                                                        : tension < 60.0f ? 4u
                                                                                          : 6u);
        }
        if ((self->m_Locals.m_lTimed & 6u) == 0) {
            KVN_CALL(HumanInUse()->m_RunIdleBehaviour);
        } else if ((self->m_Locals.m_lTimed & 6u) == 2) {
            if (BfSlot<HmPlayTenseStandAnimation>(ctx)) {
                BF_ARGS(SHmAnyArgs) = {};
                KVN_CALL(*BfSlot<HmPlayTenseStandAnimation>(ctx));
            }
        } else if ((self->m_Locals.m_lTimed & 6u) == 4) {
            KVN_CALL(HumanInUse()->m_PlayAlertStandAnimation);
        } else if (BfSlot<HmPlayScaredStandAnimation>(ctx)) {
            BF_ARGS(SHmAnyArgs) = {};
            KVN_CALL(*BfSlot<HmPlayScaredStandAnimation>(ctx));
        }
        if (!(self->m_Locals.m_lTimed & 1u) || !(self->m_Locals.m_fEnd > PcNow()))
            break;
        KVN_CHECK_TIMEOUT();
    }
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Human_PlayAlertStandAnimation(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    BF_ARGS(SBfAnimArgs) = {1, St().savedAnim_Movement_Ambient_Stand_Alert, 0};
    KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
    KVN_RETURN();
    KVN_END();
}

// Slot 123.
float Alllevels_Human_PlayTenseStandAnimation(_ScriptState* ctx)
{
    KVN_BEGIN(SHmAnyArgs, kBfCallee);
    BF_ARGS(SBfAnimArgs) = {1, St().savedAnim_Movement_Ambient_Stand_Tense, 0};
    KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
    KVN_RETURN();
    KVN_END();
}

// Slot 124: the look-at is let go for the stand and put back as it was.
float Alllevels_Human_PlayScaredStandAnimation(_ScriptState* ctx)
{
    KVN_BEGIN(SHmAnyArgs, kBfCallee);
    {
        BfBusy(ctx, true);
        uint32_t& pf = PcVars(ctx)->m_lPerceptionFlags;
        self->m_Locals.m_alWords[0] = pf & kPcLookAtPerceived;
        pf &= ~kPcLookAtPerceived;
        Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, 0);
        BfBusy(ctx, false);
    }
    BF_ARGS(SBfAnimArgs) = {1, St().savedAnim_Movement_Ambient_Stand_Scared_2, 0};
    KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
    BfBusy(ctx, true);
    PcVars(ctx)->m_lPerceptionFlags =
        (PcVars(ctx)->m_lPerceptionFlags & ~kPcLookAtPerceived) | self->m_Locals.m_alWords[0];
    KVN_RETURN();
    KVN_END();
}

// The relaxed stand. An armed character near the player may chatter on the radio (once per
// 0-10 s for the whole module) and now and then plays an upper-body idle over the stand.
float Alllevels_Human_RunIdleBehaviour(_ScriptState* ctx)
{
    KVN_BEGIN(SHmIdleBehaviourLocals, kBfCallee);
    self->m_Locals.m_lUbStarted = 0;
    if (BF_NATIVE(Engine__Random)() > 0.95f && BfSlot<HmPlayIdleSpeech>(ctx)) {
        BF_ARGS(SHmAnyArgs) = {};
        KVN_CALL(*BfSlot<HmPlayIdleSpeech>(ctx));
    }
    self->m_Locals.m_fR = BF_NATIVE(Engine__Random)() + (Armed(ctx) ? 0.3f : 0.0f);
    if (self->m_Locals.m_fR >= 0.5f && Armed(ctx)) {
        const float now = PcNow();
        SHumanStatics& s = St();
        if (s.savedNextRadioChatterTime < now &&
            BF_NATIVE(Scene__Getdistancebetweenobjects)(BfOwnGeom(ctx), Player()) < 600.0f) {
            s.savedNextRadioChatterTime = now + BF_NATIVE(Engine__Random)() * 10.0f;
            BF_NATIVE(Ztk3Actor__Playactorspeech)(BfOwnGeom(ctx), 71, 0);
        }
    }
    if (self->m_Locals.m_fR >= 0.5f && !(HmFlags(ctx) & kHmWeaponPulled) && Armed(ctx) &&
        BF_NATIVE(Engine__Random)() < 0.2f) {
        self->m_Locals.m_lUbStarted = 1;
        {
            const float r2 = BF_NATIVE(Engine__Random)();
            BF_ARGS(SBfUbArgs) = {r2 >= 0.95f  ? St().savedAnim_UpperBody_Cough
                                  : r2 >= 0.9f ? St().savedAnim_UpperBody_LookWatch
                                               : St().savedAnim_Patrol_UB_Stand_Guard,
                                  0};
        }
        KVN_CALL(*BfSlot<BfPlayScriptUbAnimation>(ctx));
    }
    BF_ARGS(SBfAnimArgs) = {1, BasefuncInUse()->m_Statics.m_nAnimStandRelaxed, 0};
    KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
    KVN_CHECK_TIMEOUT();
    BfBusy(ctx, true);
    if ((!(BfVars(ctx)->m_lBaseFlags & kBfUbAnimEnded) || self->m_Locals.m_lUbStarted) &&
        !(HmFlags(ctx) & kHmWeaponPulled) && Armed(ctx)) {
        KVN_CALL(*BfSlot<BfStopScriptUbAnimation>(ctx));
    }
    KVN_RETURN();
    KVN_END();
}

// The first state of everyone: back to the home place when more than 50 from it, facing its
// direction, and the relaxed stand, again and again while the state lasts.
float Alllevels_Human_WalkToSuitcasePlaceState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    for (;;) {
        if (AwayFromHome(ctx)) {
            {
                SBfPositionFollowArgs& a = BF_ARGS(SBfPositionFollowArgs);
                a = {};
                std::memcpy(a.m_afPosition, HmVars(ctx)->m_afHomePosition, sizeof a.m_afPosition);
            }
            KVN_CALL(BasefuncInUse()->m_WalkToPositionWithFollowUp);
        }
        {
            SHmFaceDirectionArgs& a = BF_ARGS(SHmFaceDirectionArgs);
            a = {0, 10.0f, {}, 0};
            std::memcpy(a.m_afDirection, HmVars(ctx)->m_afHomeDirection, sizeof a.m_afDirection);
        }
        KVN_CALL(*BfSlot<HmTurnToFaceDirection>(ctx));
        BF_ARGS(SBfAnimArgs) = {1, BasefuncInUse()->m_Statics.m_nAnimStandRelaxed, 0};
        KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
        // A stand the body refused (or one its set lacks) ends the wait at once: the next round
        // waits for the next frame instead of running again in this one.
        if (!BfVars(ctx)->m_hWaitedAnim) {
            KVN_SLEEP(kBfWaitFrame);
        } else {
            KVN_CHECK_TIMEOUT();
        }
    }
    KVN_END_RUN();
}
