// Turning on the spot with the turn animation that fits the angle, facing a direction, an object
// or a reference's facing, and facing someone to warn them off with a gesture graded by level.
#include "scripts/library/human/human.h"

#include "scripts/library/basefunc/basefuncnatives.h"

#include <cstring>

namespace {

constexpr uint32_t kPlain = 1;
constexpr uint32_t kMirrored = 0x8001;

// An angle, made 0 to 360, turns when it is more than the threshold either way.
bool Turns(float angle, float threshold)
{
    return angle > threshold && angle < 360.0f - threshold;
}

float Positive(float angle)
{
    return angle < 0.0f ? angle + 360.0f : angle;
}

}  // namespace

// Each row starts at its angle (a boundary takes the row that starts there). Below 180 the
// turn is mirrored, but for the plain turn between 157.5 and 180.
SHmTurnChoice HmTurnChoice(float angle, bool quick)
{
    SHumanStatics& s = HumanInUse()->m_Statics;
    SHmTurnChoice c{nullptr, angle < 180.0f ? kMirrored : kPlain, quick ? 2.0f : 1.0f};
    if (angle < 67.5f || angle >= 292.5f)
        c.m_pAnim = &s.savedAnim_Turn_Left_45;
    else if (angle < 112.5f || angle >= 247.5f)
        c.m_pAnim = quick ? &s.savedAnim_Turn_Left_90_Quick : &s.savedAnim_Turn_Left_90;
    else if (angle < 157.5f || angle >= 202.5f)
        c.m_pAnim = quick ? &s.savedAnim_Turn_Left_135_Quick : &s.savedAnim_Turn_Left_135;
    else
        c.m_pAnim = quick ? &s.savedAnim_Turn_Left_180_Quick : &s.savedAnim_Turn_Left_180;
    if (!quick && angle >= 157.5f && angle < 180.0f)
        c.m_lFlags = kPlain;
    return c;
}

// Slot 142. The target direction is the facing turned by the angle, negated, as the
// interpolated animation takes it; the actor stays where it stands.
float Alllevels_Human_TurnByAngle(_ScriptState* ctx)
{
    KVN_BEGIN(SHmTurnArgs, kBfCallee);
    {
        SHmTurnArgs& a = self->m_Locals;
        BF_NATIVE(Zgeom__Getposdir)(BfOwnGeom(ctx), a.m_afPosition, a.m_afDirection);
        const float rotation[3] = {0.0f, a.m_fAngle, 0.0f};
        BF_NATIVE(Math__Vrot)(a.m_afDirection, rotation);
        BF_NATIVE(Math__Vneg)(a.m_afDirection);
        const SHmTurnChoice c = HmTurnChoice(a.m_fAngle, a.m_lQuick != 0);
        SBfInterpolatedArgs& p = BF_ARGS(SBfInterpolatedArgs);
        p = {};
        p.m_lMode = c.m_lFlags;
        p.m_nAnim = *c.m_pAnim;
        std::memcpy(p.m_afPosition, a.m_afPosition, sizeof p.m_afPosition);
        std::memcpy(p.m_afDirection, a.m_afDirection, sizeof p.m_afDirection);
        p.m_fArrival = -1.0f;
        p.m_fFirst = 0.0f;
        p.m_fLast = -1.0f;
        p.m_fSpeed = c.m_fSpeed;
        p.m_pFollowUp = nullptr;
    }
    KVN_CALL(*BfSlot<BfPlayInterpolatedAnimationAndWait>(ctx));
    KVN_RETURN();
    KVN_END();
}

// Slot 141.
float Alllevels_Human_TurnToFaceDirection(_ScriptState* ctx)
{
    KVN_BEGIN(SHmFaceDirectionArgs, kBfCallee);
    {
        const float angle = Positive(BF_NATIVE(Zgeom__Getangletodir)(BfOwnGeom(ctx), self->m_Locals.m_afDirection));
        self->m_Locals.m_lResult = Turns(angle, self->m_Locals.m_fThreshold) ? 1u : 0u;
        BF_ARGS(SHmTurnArgs) = {self->m_Locals.m_lQuick, angle, {}, {}};
    }
    if (self->m_Locals.m_lResult) {
        KVN_CALL(*BfSlot<HmTurnByAngle>(ctx));
    }
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Human_TurnToFaceObject(_ScriptState* ctx)
{
    KVN_BEGIN(SBfCopyArgs, kBfCallee);
    self->m_Locals.m_lResult = 0;
    if (self->m_Locals.m_rReference == 0 || self->m_Locals.m_rReference == BfOwnGeom(ctx)) {
        KVN_RETURN();
    }
    {
        const float angle =
            Positive(BF_NATIVE(Zgeom__Getangletoobject)(BfOwnGeom(ctx), self->m_Locals.m_rReference));
        self->m_Locals.m_lResult = Turns(angle, self->m_Locals.m_fTolerance) ? 1u : 0u;
        BF_ARGS(SHmTurnArgs) = {self->m_Locals.m_lRun, angle, {}, {}};
    }
    if (self->m_Locals.m_lResult) {
        KVN_CALL(*BfSlot<HmTurnByAngle>(ctx));
    }
    KVN_RETURN();
    KVN_END();
}

// Slot 50 of this class: turns to the reference's facing.
float Alllevels_Human_CopyActorToReference(_ScriptState* ctx)
{
    KVN_BEGIN(SBfCopyArgs, kBfCallee);
    self->m_Locals.m_lResult = 0;
    if (self->m_Locals.m_rReference == 0) {
        KVN_RETURN();
    }
    {
        const float angle =
            Positive(BF_NATIVE(Zgeom__Getangletogeomdir)(BfOwnGeom(ctx), self->m_Locals.m_rReference));
        self->m_Locals.m_lResult = Turns(angle, self->m_Locals.m_fTolerance) ? 1u : 0u;
        BF_ARGS(SHmTurnArgs) = {self->m_Locals.m_lRun, angle, {}, {}};
    }
    if (self->m_Locals.m_lResult) {
        KVN_CALL(*BfSlot<HmTurnByAngle>(ctx));
    }
    KVN_RETURN();
    KVN_END();
}

// Levels past 3 act as 3; a negative level turns and looks but makes no gesture. The hold
// animations come back on every way out, a cut-short one too.
float Alllevels_Human_FaceTargetAndSpeak(_ScriptState* ctx)
{
    KVN_BEGIN(SHmSpeakArgs, kBfCallee);
    // The angry mood goes through the table, so a subclass's version runs.
    if (BfSlot<HmSetRandomAngryMood>(ctx)) {
        KVN_CALL(*BfSlot<HmSetRandomAngryMood>(ctx));
    }
    BfBusy(ctx, true);
    BF_NATIVE(Ztk3Actor__Disableubholdanims)(BfOwnGeom(ctx));
    BfBusy(ctx, false);
    BF_ARGS(SBfCopyArgs) = {1, 10.0f, self->m_Locals.m_rTarget, 0};
    KVN_CALL(HumanInUse()->m_TurnToFaceObject);
    BF_NATIVE(Zlink__Lockfacing)(BfOwnGeom(ctx), self->m_Locals.m_rTarget);
    Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, self->m_Locals.m_rTarget);
    BF_ARGS(SHmLevelArgs) = {self->m_Locals.m_iLevel};
    if (BfSlot<HmBeforeSpeakingToTarget>(ctx)) {
        KVN_CALL(*BfSlot<HmBeforeSpeakingToTarget>(ctx));
    }
    if (self->m_Locals.m_iLevel > 3)
        self->m_Locals.m_iLevel = 3;
    if (self->m_Locals.m_iLevel >= 2) {
        BF_ARGS(SHmAnyArgs) = {{1}};
        KVN_CALL(HumanInUse()->m_DrawWeapon);
    }
    if (self->m_Locals.m_iLevel >= 0) {
        {
            static constexpr int16_t SHumanStatics::*kGesture[4] = {
                &SHumanStatics::savedAnim_AI_Deny_Access_01, &SHumanStatics::savedAnim_AI_Deny_Access_02,
                &SHumanStatics::savedAnim_AI_Deny_Access_03, &SHumanStatics::savedAnim_AI_Deny_Access_04};
            BF_ARGS(SBfAnimArgs) = {1, HumanInUse()->m_Statics.*kGesture[self->m_Locals.m_iLevel], 0};
        }
        KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
    }
    if (self->m_Locals.m_iLevel == 3 && BfSlot<HmAimWeaponAtObject>(ctx)) {
        BF_ARGS(SHmAnyArgs) = {{0, self->m_Locals.m_rTarget}};
        KVN_CALL(*BfSlot<HmAimWeaponAtObject>(ctx));
    }
    BF_NATIVE(Zlink__Lockfacing)(BfOwnGeom(ctx), 0);
    Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, 0);
    BF_ARGS(SHmLevelArgs) = {self->m_Locals.m_iLevel};
    if (BfSlot<HmAfterSpeakingToTarget>(ctx)) {
        KVN_CALL(*BfSlot<HmAfterSpeakingToTarget>(ctx));
    }
    KVN_CLEANUP();
    BfBusy(ctx, true);
    BF_NATIVE(Ztk3Actor__Enableubholdanims)(BfOwnGeom(ctx));
    KVN_RETURN();
    KVN_END();
}
