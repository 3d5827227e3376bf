// The armed civilian's states: the weapon-in-hand answer to threats, the fight from a cover near a
// shot (or a startle without one), holstering once combat is over and the pick-up of its own
// weapon after a knock-out.
#include "scripts/library/civilian/armed.h"

#include "scripts/library/civilian/civiliancalls.h"
#include "scripts/library/human/humaneveryday.h"
#include "scripts/library/human/humanflight.h"

namespace {

uint32_t ArCoverList()
{
    return BasefuncInUse() ? BasefuncInUse()->m_Statics.m_rCoverList : 0;
}

// The sidestep into the shooting spot by the cover's state: 0 plain, 1 mirrored, else none.
uint32_t ArCoverStepMode(int32_t state)
{
    return state == 0 ? 1u : state == 1 ? 0x8001u : 0u;
}

}  // namespace

float ArStartleEnd(float r)
{
    return 2.0f + 10.0f * r;
}

float Alllevels_Armed_HolsterAfterCombatState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    reinterpret_cast<UArStateVars*>(ctx->m_pStateVars)->m_Holster.m_fHolsterTime =
        PcNow() + PerceptionconverterInUse()->m_Statics.m_DifficultySettings.StandDownTime;
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Armed_HolsterAfterCombatState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    BF_ARGS(SHmWaitArgs) = {1};
    KVN_CALL(HumanInUse()->m_DrawWeapon);
    for (;;) {
        if (!BF_NATIVE(Fightcontroller__Iscombathappening)() &&
            PcNow() >= reinterpret_cast<UArStateVars*>(ctx->m_pStateVars)->m_Holster.m_fHolsterTime) {
            BF_ARGS(SHmWaitArgs) = {1};
            KVN_CALL(*BfSlot<HmHolsterWeapon>(ctx));
            KVN_CALL(*BfSlot<ArEnterIdle>(ctx));
        }
        BF_ARGS(SHmDurationArgs) = {0, 0.0f, 0};
        KVN_CALL(HumanInUse()->m_PlayStandAnimationByTension);
        KVN_SLEEP(kBfWaitFrame);
    }
    KVN_END_RUN();
}

// Its own weapon, lying free closer than 500, is picked up; then idle in every case.
float Alllevels_Armed_PickUpDroppedWeaponState_run(_ScriptState* ctx)
{
    KVN_BEGIN(SCvRunWord, kBfCallee);
    self->m_Locals.m_lWord = 0;
    if (!(BfVars(ctx)->m_lBaseFlags & kBfHasWeaponSettings)) {
        const uint32_t w = BF_NATIVE(Ztk3Actor__Getweapon)(BfOwnGeom(ctx));
        if (w && BF_NATIVE(Item__Getowner)(w) == 0 &&
            BF_NATIVE(Scene__Getdistancebetweenobjects)(w, BfOwnGeom(ctx)) < 500.0f)
            self->m_Locals.m_lWord = w;
    }
    if (self->m_Locals.m_lWord) {
        CV_TURN_TO(self->m_Locals.m_lWord, 0u);
        BF_ARGS(SHmPickUpArgs) = {self->m_Locals.m_lWord, 0, 0, 0, 0};
        KVN_CALL(HumanEverydayInUse()->m_PickUpItemWithRightHand);
        BfVars(ctx)->m_lBaseFlags |= kBfHasWeaponSettings;
    }
    KVN_CALL(*BfSlot<ArEnterIdle>(ctx));
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

// The threatening and dangerous levels once armed: a sound sends it to a cover, a sighting of
// a source to the attack, anything else into flight.
float Alllevels_Armed_InterestResponseState_run(_ScriptState* ctx)
{
    KVN_BEGIN(SCvRunWord, kBfCallee);
    self->m_Locals.m_lWord = PerceptionIsSound(PcVars(ctx)->m_StoredPerception.m_lKind) ? 1u : 0u;
    if (self->m_Locals.m_lWord) {
        BF_ARGS(SCvLevelArgs) = {PcVars(ctx)->m_StoredPerception.m_lLevel};
        KVN_CALL(*BfSlot<CvSpeakWarning>(ctx));
        KVN_CALL(*BfSlot<ArAfterInterestResponse>(ctx));
    }
    CV_TURN_TO(PcVars(ctx)->m_StoredPerception.m_rSource, 1u);
    if (self->m_Locals.m_lWord || !PcVars(ctx)->m_StoredPerception.m_rSource) {
        KVN_CHANGE_STATE(HmState(kHm_FleeFromThreatState));
    }
    KVN_CALL(*BfSlot<CvSpeakThreateningTeskerBehavior>(ctx));
    if (PcVars(ctx)->m_StoredPerception.m_lReason == ReasonRecognised) {
        KVN_CALL(*BfSlot<CvRespondToNotoriety>(ctx));
    }
    Alllevels_Perceptionconverter_SetFightTarget(ctx, PcVars(ctx)->m_StoredPerception.m_lSuit,
                                                 PcVars(ctx)->m_StoredPerception.m_rSource);
    KVN_CHANGE_STATE(CvPlace(ctx, kHmPlaceAttackTarget));
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

// To the best cover near the stored perception's spot, weapon drawn, the sidestep into the
// shooting spot, the cover given back. A cover the character fails to reach kArCoverTries times
// running is given up (its runs would otherwise be repeated for ever): it acts as without a
// cover, a startle and a turn to the source.
float Alllevels_Armed_MoveIntoCoverFromShot(_ScriptState* ctx)
{
    KVN_BEGIN(SArCoverLocals, kBfCallee);
    {
        const PerceptionRecord& s = PcVars(ctx)->m_StoredPerception;
        BF_ARGS(SBfCoverArgs) = {1000.0f, 4, {s.m_afPosition[0], s.m_afPosition[1], s.m_afPosition[2]}, {}};
    }
    KVN_CALL(*BfSlot<BfFindBestCoverFromPosition>(ctx));
    BfVars(ctx)->m_CoverSlot = BF_ARGS(SBfCoverArgs).m_Result;
    if (BfVars(ctx)->m_CoverSlot.m_iIndex != -1) {
        BF_NATIVE(Coverlist__Getcoverposdir_Pos)(ArCoverList(), &BfVars(ctx)->m_CoverSlot,
                                                 PcVars(ctx)->m_StoredPerception.m_afPosition);
        for (self->m_Locals.m_iTries = 0; self->m_Locals.m_iTries < kArCoverTries; ++self->m_Locals.m_iTries) {
            {
                const _sCover& c = BfVars(ctx)->m_CoverSlot;
                BF_ARGS(SBfFaceArgs) = {{c.m_vPos[0], c.m_vPos[1], c.m_vPos[2]}, {c.m_vDir[0], c.m_vDir[1], c.m_vDir[2]},
                                        nullptr, 0};
            }
            KVN_CALL(BasefuncInUse()->m_RunToPositionAndFace);
            if (PcVars(ctx)->m_lPathStatus == 2)
                break;
            KVN_SLEEP(kBfWaitFrame);
        }
        if (self->m_Locals.m_iTries >= kArCoverTries) {
            BF_NATIVE(Coverlist__Releasecover)(ArCoverList(), &BfVars(ctx)->m_CoverSlot);
            BfVars(ctx)->m_CoverSlot.m_iIndex = -1;
        }
    }
    if (BfVars(ctx)->m_CoverSlot.m_iIndex == -1) {
        BF_ARGS(SBfAnimRangeArgs) = {1, HumanInUse()->m_Statics.savedAnim_Ambient_02_Startle, 0.0f,
                                     ArStartleEnd(BF_NATIVE(Engine__Random)()), 1.0f, 0};
        KVN_CALL(*BfSlot<BfPlayAnimationRangeAndWait>(ctx));
        CV_TURN_TO(PcVars(ctx)->m_StoredPerception.m_rSource, 1u);
    } else {
        BF_ARGS(SHmWaitArgs) = {1};
        KVN_CALL(HumanInUse()->m_DrawWeapon);
        BF_NATIVE(Coverlist__Getshootposdir_Pos)(ArCoverList(), &BfVars(ctx)->m_CoverSlot,
                                                 PcVars(ctx)->m_StoredPerception.m_afPosition, 0);
        if (ArCoverStepMode(BfVars(ctx)->m_CoverSlot.m_iCode) != 0) {
            {
                const _sCover& c = BfVars(ctx)->m_CoverSlot;
                SBfInterpolatedArgs& p = BF_ARGS(SBfInterpolatedArgs);
                p = {ArCoverStepMode(c.m_iCode), HumanInUse()->m_Statics.savedAnim_Movement_Walk_Left,
                     {c.m_vPos[0], c.m_vPos[1], c.m_vPos[2]}, {c.m_vDir[0], c.m_vDir[1], c.m_vDir[2]},
                     -1.0f, 0.0f, -1.0f, 1.0f, nullptr};
            }
            KVN_CALL(*BfSlot<BfPlayInterpolatedAnimationAndWait>(ctx));
        }
        BF_NATIVE(Coverlist__Releasecover)(ArCoverList(), &BfVars(ctx)->m_CoverSlot);
    }
    KVN_RETURN();
    KVN_END();
}

// After a shot: into cover (or a startle), then holstered and idle.
float Alllevels_Armed_FightFromCoverState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    Alllevels_Human_SetRandomDistressedMood(ctx);
    {
        const PerceptionRecord& s = PcVars(ctx)->m_StoredPerception;
        if ((s.m_lKind == HeardSilencedShot || s.m_lKind == HeardShot) && s.m_rSource != CvPlayer() &&
            s.m_fDistance < ArVars(ctx)->m_fTargetQueryRange) {
            const uint32_t t = BF_NATIVE(Fightcontroller__Querytargetclose)(s.m_rSource);
            if (t == CvPlayer() && t != 0)
                Alllevels_Basefunc_SendPerceptionNow(ctx, CvPlayer(), 0, Threatening, SeenTesker);
        }
    }
    KVN_CALL(ArmedInUse()->m_MoveIntoCover);
    BF_ARGS(SHmDurationArgs) = {0, 0.0f, 0};
    KVN_CALL(HumanInUse()->m_PlayStandAnimationByTension);
    BF_ARGS(SHmWaitArgs) = {1};
    KVN_CALL(*BfSlot<HmHolsterWeapon>(ctx));
    KVN_CALL(*BfSlot<ArEnterIdle>(ctx));
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

float Alllevels_Armed_FightFromCoverState_destroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    BF_NATIVE(Coverlist__Releasecover)(ArCoverList(), &BfVars(ctx)->m_CoverSlot);
    KVN_RETURN();
    KVN_END();
}
