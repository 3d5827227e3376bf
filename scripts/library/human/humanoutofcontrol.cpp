// Knocked out, lying as a ragdoll, held as a shield, and the zombie: the states in which the
// character is out of its own control. The unconscious one moans now and then, drowns in water
// and wakes when revived (a guard that revives it takes up the fight against whoever knocked
// it out); the ragdoll dies once it rests, 20 s at the earliest; the shield pleads; the zombie
// staggers, follows the player carrying a box, punches it, and rises again when beaten down.
#include "scripts/library/human/humanoutofcontrol.h"

#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/basefuncnatives.h"

namespace {

SHumanStatics& OocStatics()
{
    return HumanInUse()->m_Statics;
}

int16_t OocRiseAnimation(_ScriptState* ctx)
{
    return BF_NATIVE(Ztk3Actor__Isonback)(BfOwnGeom(ctx)) ? OocStatics().savedAnim_Crouch_Rise_From_Back
                                                          : OocStatics().savedAnim_Crouch_Rise_From_Stomach;
}

int16_t OocAnim(_ScriptState* ctx, const char* path)
{
    return static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(BfOwnGeom(ctx), path));
}

}  // namespace

SHmUnconsciousVars* HmUnconsciousVars(_ScriptState* ctx)
{
    return reinterpret_cast<SHmUnconsciousVars*>(ctx->m_pStateVars);
}
SHmRagdollVars* HmRagdollVars(_ScriptState* ctx)
{
    return reinterpret_cast<SHmRagdollVars*>(ctx->m_pStateVars);
}
SHmZombieVars* HmZombieVars(_ScriptState* ctx)
{
    return reinterpret_cast<SHmZombieVars*>(ctx->m_pStateVars);
}

void Alllevels_Human_HideVisibleTypes(_ScriptState* ctx, uint8_t types)
{
    const int old = BF_NATIVE(Ztk3Actor__Getvisibletypes)(BfOwnGeom(ctx));
    BF_NATIVE(Ztk3Actor__Setvisibletypes)(BfOwnGeom(ctx), old & (255 - types));
}

float Alllevels_Human_ReturnToPreviousState(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    if (KvPreviousState(ctx)) {
        KVN_CHANGE_STATE(KvPreviousState(ctx));
    }
    KVN_RETURN();
    KVN_END();
}

// A weapon drawn when the blow came is no longer carried.
float Alllevels_Human_UnconsciousState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    HmUnconsciousVars(ctx)->m_lUnconsciousFlags &= ~kHmReviveRequested;
    __kv_rt_unwind(ctx);
    {
        SPcLevelArgs level{0};
        PcCallSlot<PcSetAlertLevel>(ctx, level);
    }
    BF_NATIVE(Zactor__Setunconscious)(BfOwnGeom(ctx));
    BF_NATIVE(Ztk3Actor__Stopspeech)(BfOwnGeom(ctx));
    BF_NATIVE(Ztk3Actor__Setseerblind)(BfOwnGeom(ctx), 1);
    if (HmFlags(ctx) & kHmWeaponPulled)
        BfVars(ctx)->m_lBaseFlags &= ~kBfHasWeaponSettings;
    KVN_RETURN();
    KVN_END();
}

// A moan when the sum of a draw every half second passes 20 (one about every 20 s); drowned in
// a water box; revived, it wakes: a chair pushed back and a seated get-up, or a rise from the
// back or the stomach; then the recovery and the idle.
float Alllevels_Human_UnconsciousState_run(_ScriptState* ctx)
{
    KVN_BEGIN(SHmUnconsciousRunLocals, kBfCallee);
    if (BfSlot<BfOnKnockedUnconscious>(ctx)) {
        KVN_CALL(*BfSlot<BfOnKnockedUnconscious>(ctx));
    }
    self->m_Locals.m_fMoanCounter = 0.0f;
    while (!(HmUnconsciousVars(ctx)->m_lUnconsciousFlags & kHmReviveRequested)) {
        KVN_SLEEP(0.5f);
        Alllevels_Basefunc_UnconsciousMoanStep(ctx, &self->m_Locals.m_fMoanCounter);
        if (BF_NATIVE(Silevelcontrol__Isactorinwaterbox)(BfOwnGeom(ctx))) {
            BF_NATIVE(Silevelcontrol__Incaccidentkill)(BfOwnGeom(ctx));
            KVN_CHANGE_STATE(HmPlace(ctx, kBfPlaceDead));
        }
    }
    self->m_Locals.m_rGuardScript = 0;
    if (BfVars(ctx)->m_rKnockoutCulprit != 0)
        self->m_Locals.m_rGuardScript =
            ScriptSF::FindScriptStateByRef(HmUnconsciousVars(ctx)->m_rReviver, "alllevels.guard");
    if (self->m_Locals.m_rGuardScript != 0) {
        BF_ARGS(SBfFightTargetArgs) = {static_cast<uint32_t>(BfVars(ctx)->m_iKnockoutCulpritDress),
                                       BfVars(ctx)->m_rKnockoutCulprit};
        KVN_ALIEN_CALL(self->m_Locals.m_rGuardScript, &BasefuncInUse()->m_SetFightTarget);
        Alllevels_Perceptionconverter_SetFightTarget(ctx, static_cast<uint32_t>(BfVars(ctx)->m_iKnockoutCulpritDress),
                                                     BfVars(ctx)->m_rKnockoutCulprit);
    }
    BF_NATIVE(Zactor__Setawake)(BfOwnGeom(ctx));
    if (BF_NATIVE(Ztk3Actor__Getbodyposition)(BfOwnGeom(ctx)) == 1) {
        HmFlags(ctx) &= ~kHmActionAnimFinished;
        if (BF_NATIVE(Ztk3Actor__Movechairifapplicable)(BfOwnGeom(ctx), OocStatics().savedAnim_Sit_SitPushChair, 1)) {
            while (!(HmFlags(ctx) & kHmActionAnimFinished) && !BfCannotWait(ctx)) {
                KVN_SLEEP(kBfWaitFrame);
            }
        }
        BF_ARGS(SBfAnimArgs) = {1, OocStatics().savedAnim_Sit_GetUpFront, 0};
        KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
        BF_NATIVE(Ztk3Actor__Situp)(BfOwnGeom(ctx));
        BF_NATIVE(Zactor__Setshootintoground)(BfOwnGeom(ctx), 1);
    } else {
        BF_NATIVE(Zactor__Setshootintoground)(BfOwnGeom(ctx), 1);
        BF_ARGS(SBfAnimArgs) = {1, OocRiseAnimation(ctx), 0};
        KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
    }
    if (BfSlot<BfRecoverFromUnconsciousness>(ctx)) {
        KVN_CALL(*BfSlot<BfRecoverFromUnconsciousness>(ctx));
    }
    if (BfSlot<PcEnterIdle>(ctx)) {
        KVN_CALL(*BfSlot<PcEnterIdle>(ctx));
    }
    for (;;) {
        KVN_SLEEP(-1.0f);  // awake: what follows is the subclass's idle behaviour
    }
    KVN_END_RUN();
}

float Alllevels_Human_UnconsciousState_destroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    BF_NATIVE(Ztk3Actor__Setseerblind)(BfOwnGeom(ctx), 0);
    BfVars(ctx)->m_lBaseFlags &= ~kBfSedated;
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Human_RagdollWaitState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    HmRagdollVars(ctx)->m_nRagdollFlags |= kHmHoldAnimationsDisabled;
    __kv_rt_unwind(ctx);
    BfVars(ctx)->m_lBaseFlags |= kBfSedated;
    BF_NATIVE(Zactor__Ignorereservations)(BfOwnGeom(ctx));
    BF_NATIVE(Zactor__Setmovepoolweight)(BfOwnGeom(ctx), 2.0f);
    if (BF_NATIVE(Ztk3Actor__Enableubholdanim)(BfOwnGeom(ctx)))
        BF_NATIVE(Ztk3Actor__Disableubholdanims)(BfOwnGeom(ctx));
    else
        HmRagdollVars(ctx)->m_nRagdollFlags &= static_cast<uint8_t>(~kHmHoldAnimationsDisabled);
    KVN_RETURN();
    KVN_END();
}

// Dead once the ragdoll rests, asked after every second from the 20th on.
float Alllevels_Human_RagdollWaitState_run(_ScriptState* ctx)
{
    KVN_BEGIN(SHmRagdollRunLocals, kBfCallee);
    Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, 0);
    BF_NATIVE(Zactor__Lockmovement)(BfOwnGeom(ctx));
    self->m_Locals.m_iSeconds = 0;
    for (;;) {
        KVN_SLEEP(1.0f);
        if (self->m_Locals.m_iSeconds < 20)
            ++self->m_Locals.m_iSeconds;
        if (self->m_Locals.m_iSeconds >= 20 && !BF_NATIVE(Zactor__Isragdollactive)(BfOwnGeom(ctx), BfOwnGeom(ctx))) {
            KVN_CHANGE_STATE(HmPlace(ctx, kBfPlaceDead));
        }
    }
    KVN_END_RUN();
}

float Alllevels_Human_RagdollWaitState_destroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    BF_NATIVE(Zactor__Usereservations)(BfOwnGeom(ctx));
    BF_NATIVE(Zactor__Setmovepoolweight)(BfOwnGeom(ctx), 1.0f);
    if (HmRagdollVars(ctx)->m_nRagdollFlags & kHmHoldAnimationsDisabled)
        BF_NATIVE(Ztk3Actor__Enableubholdanims)(BfOwnGeom(ctx));
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Human_HeldAsHumanShieldState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    Alllevels_Perceptionconverter_StorePerception(ctx, PcStatics().m_rTesker, 0, 4, 2);
    KVN_RETURN();
    KVN_END();
}

// Pleads, plays the hurt animation chosen when it was hurt, stands and reacts to the threat; the
// stand and the reaction under the hold flag.
float Alllevels_Human_HeldAsHumanShieldState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    for (;;) {
        BF_NATIVE(Ztk3Actor__Playactorspeech)(BfOwnGeom(ctx), 70, 20);
        BF_ARGS(SBfAnimArgs) = {1, HmVars(ctx)->m_nHeldAsShieldAnim, 0};
        KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
        KvHold(ctx, true);
        BF_ARGS(SBfAnimArgs) = {1, BasefuncInUse()->m_Statics.m_nAnimStandRelaxed, 0};
        KVN_CALL(*BfSlot<BfPlayIdleAnimationSegment>(ctx));
        BF_ARGS(SPcRecordArgs) = {&PcVars(ctx)->m_StoredPerception};
        KVN_CALL(*BfSlot<PcReactToThreateningPerception>(ctx));
        KvHold(ctx, false);
        KVN_CHECK_TIMEOUT();
    }
    KVN_END_RUN();
}

// Every reaction leads back here; blind, deaf, hands empty, one of two staggering move sets.
float Alllevels_Human_ZombieState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    HmZombieVars(ctx)->m_iZombieHealth = kHmZombieFullHealth;
    {
        SPerceptionconverterVars* pc = PcVars(ctx);
        _STATECONTROLLER* zombie = HmState(kHm_ZombieState);
        pc->m_pInterestingState = pc->m_pStrangeState = pc->m_pSuspiciousState = zombie;
        pc->m_pThreateningState = pc->m_pDangerousState = pc->m_pIdleState = zombie;
    }
    BF_NATIVE(Item__Sliplefthanditem)(BfOwnGeom(ctx));
    BF_NATIVE(Item__Sliprighthanditem)(BfOwnGeom(ctx));
    PcVars(ctx)->m_lPerceptionFlags = (PcVars(ctx)->m_lPerceptionFlags & ~kPcLookAtPerceived) | kPcBlind | kPcDeaf;
    PcVars(ctx)->m_lMoveSet = BF_NATIVE(Engine__Random)() < 0.8f ? 2u : 5u;
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Human_ZombieState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    KVN_CHANGE_STATE(HmState(kHm_DrunkStandState));
    KVN_END_RUN();
}

float Alllevels_Human_DrunkStandState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    {
        const int16_t anim = OocAnim(ctx, "/Drunk/Stand");
        HmZombieVars(ctx)->m_hStateAnimation = static_cast<uint16_t>(anim);
        Alllevels_Basefunc_StartAnimationSegment(ctx, 5, anim);
    }
    KVN_RETURN();
    KVN_END();
}

// Every 2 s: the player within 1000 is followed.
float Alllevels_Human_DrunkStandState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    for (;;) {
        KVN_SLEEP(2.0f);
        if (BF_NATIVE(Zgeom__Getdistancetoobject)(BfOwnGeom(ctx), PcStatics().m_rTesker) < 1000.0f) {
            KVN_CHANGE_STATE(HmState(kHm_FollowTeskerCarryingBoxState));
        }
    }
    KVN_END_RUN();
}

float Alllevels_Human_FollowTeskerCarryingBoxState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    {
        const int16_t anim = OocAnim(ctx, "/UpperBody/CarryBox");
        HmZombieVars(ctx)->m_hStateAnimation = static_cast<uint16_t>(anim);
        Alllevels_Basefunc_PlayScriptUbAnimationLooped(ctx, anim, 0);
    }
    KVN_RETURN();
    KVN_END();
}

// The follow stops within 120 of the player (the stop distance's magnitude and 20).
float Alllevels_Human_FollowTeskerCarryingBoxState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    BF_ARGS(SBfFollowArgs) = {0.0f, -100.0f, PcStatics().m_rTesker, 0, nullptr, {}, {}, 0.0f};
    KVN_CALL(*BfSlot<BfFollowObjectWalking>(ctx));
    KVN_CHANGE_STATE(HmState(kHm_PunchTargetState));
    KVN_END_RUN();
}

float Alllevels_Human_PunchTargetState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    BF_ARGS(SBfCopyArgs) = {0, 10.0f, PcStatics().m_rTesker, 0};
    KVN_CALL(HumanInUse()->m_TurnToFaceObject);
    BF_NATIVE(Ztk3Actor__Punch)(BfOwnGeom(ctx));
    KVN_SLEEP(1.0f);
    KVN_CHANGE_STATE(HmState(kHm_FollowTeskerCarryingBoxState));
    KVN_END_RUN();
}

float Alllevels_Human_ZombieRiseState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    BF_NATIVE(Zactor__Setunconscious)(BfOwnGeom(ctx));
    KVN_RETURN();
    KVN_END();
}

// Lies until the health is back at 50, a point every quarter second, then rises and follows.
float Alllevels_Human_ZombieRiseState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    while (HmZombieVars(ctx)->m_iZombieHealth < kHmZombieFullHealth) {
        KVN_SLEEP(0.25f);
        ++HmZombieVars(ctx)->m_iZombieHealth;
    }
    BF_NATIVE(Zactor__Setawake)(BfOwnGeom(ctx));
    BF_NATIVE(Zactor__Setshootintoground)(BfOwnGeom(ctx), 1);
    BF_ARGS(SBfAnimArgs) = {1, OocRiseAnimation(ctx), 0};
    KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
    KVN_CHANGE_STATE(HmState(kHm_FollowTeskerCarryingBoxState));
    KVN_END_RUN();
}
