// What a hurt character does: the poison or sedative taking effect by the body position it had,
// the hit and the hurt reactions, and near death: refused on stairs, otherwise a fall, a
// bloodstain and a moan a second until the time to bleed to death has come.
#include "scripts/library/human/humaneveryday.h"

#include "scripts/library/basefunc/basefuncnatives.h"

// The whole-body sedated animation for a body position, 0 where only the upper body reacts.
int16_t HmSedatedAnimation(uint8_t bodyPosition)
{
    const SHumanStatics& s = HumanInUse()->m_Statics;
    switch (bodyPosition) {
    case 0: return s.savedAnim_Movement_Ambient_Stand_Sedated;
    case 1: return s.savedAnim_Sit_SitSedated_Fall;
    case 5: return s.savedAnim_Sit_SitSedated;
    default: return 0;
    }
}

float Alllevels_Human_ReactToDamageStatus(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    Alllevels_Human_InterruptConsumeObjectThread(ctx);
    BF_NATIVE(Item__Sliplefthanditem)(BfOwnGeom(ctx));
    BF_NATIVE(Item__Sliprighthanditem)(BfOwnGeom(ctx));
    BF_NATIVE(Ztk3Actor__Generateaudioevent)(BfOwnGeom(ctx), 15);
    if (BfVars(ctx)->m_nDizzyBodyPosition == 3) {
        BF_NATIVE(Ztk3Actor__Disableragdollanddieanim)(BfOwnGeom(ctx));
        KVN_RETURN();
    }
    if (HmSedatedAnimation(BfVars(ctx)->m_nDizzyBodyPosition) == 0) {
        BF_ARGS(SBfUbArgs) = {HumanInUse()->m_Statics.savedAnim_UpperBody_Sedated, 0};
        KVN_CALL(*BfSlot<BfPlayScriptUbAnimationAndWait>(ctx));
        KVN_RETURN();
    }
    BF_ARGS(SBfAnimArgs) = {1, HmSedatedAnimation(BfVars(ctx)->m_nDizzyBodyPosition), 0};
    KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Human_PlayHitReaction(_ScriptState* ctx)
{
    KVN_BEGIN(SBfGeomArgs, kBfCallee);
    BF_ARGS(SBfAnimArgs) = {1, HumanInUse()->m_Statics.savedAnim_Hit_UB_Hit_Torso, 0};
    KVN_CALL(*BfSlot<BfPlayIdleAnimationSegment>(ctx));
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Human_StartHurtReaction(_ScriptState* ctx)
{
    KVN_BEGIN(SBfHurtArgs, kBfCallee);
    HmVars(ctx)->m_nHeldAsShieldAnim = self->m_Locals.m_nAnim;
    KVN_CHANGE_STATE(HmState(kHm_HeldAsHumanShieldState));
    KVN_END();
}

float Alllevels_Human_EnterNearDeathState(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (BF_NATIVE(Zactor__Isonstairs)(BfOwnGeom(ctx))) {
        KVN_RETURN();
    }
    BasefuncInUse()->m_Statics.m_fLastNearDeathTime = BF_NATIVE(Engine__Gettime)();
    KVN_CHANGE_STATE(HmState(kHm_NearDeathState));
    KVN_END();
}

// The fall the actor may not play where it lies skips the dying; otherwise it lies moaning, one
// speech a second (the wait's draw is an integer part below 2, so always 1 s), until its time.
float Alllevels_Human_NearDeathState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    BF_ARGS(SHmAnimIfArgs) = {1, HmNearDeathVars(ctx)->m_nNearDeathFallAnim, 0};
    KVN_CALL(HumanInUse()->m_PlayAnimationIfAllowed);
    if (!BF_ARGS(SHmAnimIfArgs).m_lResult) {
        KVN_CHANGE_STATE(HmPlace(ctx, kBfPlaceDead));
    }
    BF_NATIVE(Ztk3Actor__Dropbloodstain)(BfOwnGeom(ctx));
    Alllevels_Basefunc_StartAnimationSegment(ctx, 5, HmNearDeathVars(ctx)->m_nNearDeathIdleAnim);
    for (;;) {
        if (HmNearDeathVars(ctx)->m_fDeathTime <= PcNow()) {
            KVN_CHANGE_STATE(HmPlace(ctx, kBfPlaceDead));
        }
        {
            const float r = BF_NATIVE(Engine__Random)();
            BF_NATIVE(Ztk3Actor__Playactorspeech)(BfOwnGeom(ctx), r < 0.5f ? 47 : r < 0.75f ? 70 : 0, 4);
        }
        KVN_SLEEP(static_cast<float>(BF_NATIVE(Engine__Randomrange)(1, 2)));
    }
    KVN_END_RUN();
}
