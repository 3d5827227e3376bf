// The weapon in hand: drawing and holstering it, aiming at an object or a spot, single shots and
// timed bursts, the aim delay, and the class's predicates that subclasses replace.
#include "scripts/library/human/human.h"

#include "scripts/library/basefunc/basefuncnatives.h"

#include <cmath>
#include <cstring>

namespace {

// A precision of this value stands for the character's own aim delay.
constexpr float kHmOwnAimDelay = 999.0f;

void HmHold(_ScriptState* ctx, bool on)
{
    ctx->m_nFlags = static_cast<uint16_t>(on ? (ctx->m_nFlags | kKvHoldFlag) : (ctx->m_nFlags & ~kKvHoldFlag));
}

bool HmHeld(const _ScriptState* ctx)
{
    return (ctx->m_nFlags & kKvHoldFlag) != 0;
}

// A link action (pulling or putting away the weapon) still runs and the caller waits for it.
bool HmLinkActionWait(_ScriptState* ctx, bool wait)
{
    return wait && !HmHeld(ctx) && BF_NATIVE(Ztk3Actor__Islinkactionrunning)(BfOwnGeom(ctx)) != 0;
}

void HmFire(_ScriptState* ctx, float precision)
{
    const uint32_t flags = HmFlags(ctx);
    BF_NATIVE(Ztk3Actor__Fireweapon)(BfOwnGeom(ctx), (flags & kHmIsAiming) ? 1 : 0, precision,
                                     (flags & kHmShotsAlert) ? 1 : 0);
}

}  // namespace

// An unarmed character told to draw flees instead.
float Alllevels_Human_DrawWeapon(_ScriptState* ctx)
{
    KVN_BEGIN(SHmWaitArgs, kBfCallee);
    if (!(BfVars(ctx)->m_lBaseFlags & kBfHasWeaponSettings) || !BF_NATIVE(Ztk3Actor__Ownsownweapon)(BfOwnGeom(ctx))) {
        BfVars(ctx)->m_lBaseFlags &= ~kBfHasWeaponSettings;
        KVN_CHANGE_STATE(HmPlace(ctx, kHmPlaceFleeFromThreat));
        KVN_RETURN();
    }
    if (HmFlags(ctx) & kHmWeaponPulled) {
        KVN_RETURN();
    }
    HmHold(ctx, true);
    BF_NATIVE(Ztk3Actor__Pullweapon)(BfOwnGeom(ctx));
    HmFlags(ctx) |= kHmWeaponPulled;
    HmHold(ctx, false);
    while (HmLinkActionWait(ctx, self->m_Locals.m_lWait != 0)) {
        KVN_SLEEP(0.01f);
    }
    KVN_RETURN();
    KVN_END();
}

// Slot 111. A weapon that cannot be put away, or is not out, leaves everything as it was.
float Alllevels_Human_HolsterWeapon(_ScriptState* ctx)
{
    KVN_BEGIN(SHmWaitArgs, 0);
    if (!BF_NATIVE(Ztk3Actor__Currentweaponcanbeholstered)(BfOwnGeom(ctx)) ||
        !BF_NATIVE(Ztk3Actor__Isweapondrawn)(BfOwnGeom(ctx))) {
        KVN_RETURN();
    }
    HmHold(ctx, true);
    if (BF_NATIVE(Ztk3Actor__Holsterweapon)(BfOwnGeom(ctx)))
        HmFlags(ctx) &= ~kHmWeaponPulled;
    else
        HmFlags(ctx) |= kHmWeaponPulled;
    HmHold(ctx, false);
    while (HmLinkActionWait(ctx, self->m_Locals.m_lWait != 0)) {
        KVN_SLEEP(0.01f);
    }
    KVN_RETURN();
    KVN_END();
}

void Alllevels_Human_ResetWeaponState(_ScriptState* ctx)
{
    HmHold(ctx, true);
    BF_NATIVE(Item__Sliprighthanditem)(BfOwnGeom(ctx));
    BfVars(ctx)->m_lBaseFlags &= ~kBfHasWeaponSettings;
    HmFlags(ctx) &= ~(kHmWeaponPulled | kHmCarriesConfiscatedWeapon);
    BF_NATIVE(Ztk3Actor__Resetweapon)(BfOwnGeom(ctx));
    HmHold(ctx, false);
}

// Slot 112.
float Alllevels_Human_AimWeaponAtObject(_ScriptState* ctx)
{
    KVN_BEGIN(SHmAimArgs, kBfCallee);
    if (self->m_Locals.m_fAimTime == 0.0f)
        self->m_Locals.m_fAimTime = PcStatics().m_DifficultySettings.AimSpeed + HmVars(ctx)->m_fAimDelayProfile * 0.05f;
    if (self->m_Locals.m_rObject == 0) {
        if (HmFlags(ctx) & kHmIsAiming) {
            HmFlags(ctx) &= ~kHmIsAiming;
            BF_NATIVE(Ztk3Actor__Aimweaponatgeom)(BfOwnGeom(ctx), 0, self->m_Locals.m_fAimTime);
        }
        KVN_RETURN();
    }
    if (!BF_NATIVE(Ztk3Actor__Isweapondrawn)(BfOwnGeom(ctx))) {
        HmFlags(ctx) &= ~kHmWeaponPulled;
        BF_ARGS(SHmWaitArgs) = {0};
        KVN_CALL(HumanInUse()->m_DrawWeapon);
    }
    BF_NATIVE(Ztk3Actor__Aimweaponatgeom)(BfOwnGeom(ctx), self->m_Locals.m_rObject, self->m_Locals.m_fAimTime);
    HmFlags(ctx) |= kHmIsAiming;
    KVN_RETURN();
    KVN_END();
}

// A spot's default aim time has no profile term.
float Alllevels_Human_AimWeaponAtPosition(_ScriptState* ctx)
{
    KVN_BEGIN(SHmAimPositionArgs, kBfCallee);
    if (self->m_Locals.m_fAimTime == 0.0f)
        self->m_Locals.m_fAimTime = PcStatics().m_DifficultySettings.AimSpeed;
    if (!BF_NATIVE(Ztk3Actor__Isweapondrawn)(BfOwnGeom(ctx))) {
        HmFlags(ctx) &= ~kHmWeaponPulled;
        BF_ARGS(SHmWaitArgs) = {0};
        KVN_CALL(HumanInUse()->m_DrawWeapon);
    }
    BF_NATIVE(Ztk3Actor__Aimweaponatpos)(BfOwnGeom(ctx), self->m_Locals.m_afPosition, self->m_Locals.m_fAimTime);
    HmFlags(ctx) |= kHmIsAiming;
    KVN_RETURN();
    KVN_END();
}

// Slot 113.
float Alllevels_Human_GetAimDelay(_ScriptState* ctx)
{
    KVN_BEGIN(SHmFloatResultArgs, 0);
    {
        const SHumanVars* v = HmVars(ctx);
        self->m_Locals.m_fResult = (v->m_fAimDelayBase + v->m_fAimDelayWeapon + v->m_fAimDelayProfile) *
                                   PcStatics().m_DifficultySettings.AccuracyModifier;
    }
    KVN_RETURN();
    KVN_END();
}

// Slot 114. Fires once, or a burst when burst fire is on; false when the line of fire misses the
// target or the target is more than 60 degrees off and the character may not turn.
float Alllevels_Human_AimAtTargetOrPosition(_ScriptState* ctx)
{
    KVN_BEGIN(SHmShootArgs, kBfCallee);
    self->m_Locals.m_lResult = 0;
    if (HmFlags(ctx) & kHmIsAiming) {
        while (!BF_NATIVE(Ztk3Actor__Isaiminposition)(BfOwnGeom(ctx))) {
            KVN_SLEEP(0.05f);
        }
    }
    self->m_Locals.m_fEffective = self->m_Locals.m_fPrecision;
    if (self->m_Locals.m_fPrecision == kHmOwnAimDelay) {
        BF_ARGS(SHmFloatResultArgs) = {0.0f};
        KVN_CALL(*BfSlot<HmGetAimDelay>(ctx));
        self->m_Locals.m_fEffective = BF_ARGS(SHmFloatResultArgs).m_fResult;
    }
    HmVars(ctx)->m_rAimHitObject = 0;
    if (self->m_Locals.m_rTarget != 0 && !(self->m_Locals.m_lOptions & 1u)) {
        SHumanVars* v = HmVars(ctx);
        if (!BF_NATIVE(Ztk3Actor__Isaimingattarget)(BfOwnGeom(ctx), self->m_Locals.m_rTarget,
                                                    self->m_Locals.m_fEffective, &v->m_rAimHitObject,
                                                    v->m_afAimHitPosition)) {
            KVN_RETURN();
        }
    }
    if (std::fabs(BF_NATIVE(Zgeom__Getangletoobject)(BfOwnGeom(ctx), self->m_Locals.m_rTarget)) > 60.0f) {
        if (!(self->m_Locals.m_lOptions & 2u)) {
            KVN_RETURN();
        }
        BF_ARGS(SBfCopyArgs) = {8, 10.0f, self->m_Locals.m_rTarget, 0};
        KVN_CALL(HumanInUse()->m_TurnToFaceObject);
    }
    if (HmFlags(ctx) & kHmBurstFire) {
        BF_ARGS(SHmBurstArgs) = {self->m_Locals.m_fEffective,
                                 BF_NATIVE(Engine__Random)() * 0.2f + PcStatics().m_DifficultySettings.BurstLength};
        KVN_CALL(HumanInUse()->m_FireWeaponAtPrecision);
    } else {
        BF_ARGS(SHmShotsArgs) = {1, self->m_Locals.m_fEffective, 0};
        KVN_CALL(*BfSlot<HmFireWeaponWithPrecision>(ctx));
    }
    self->m_Locals.m_lResult = 1;
    KVN_RETURN();
    KVN_END();
}

// The shots make no alert while the character aims quietly; the alert comes back on the normal
// return as on the way out of a cut-short call.
float Alllevels_Human_AimQuietlyAtTarget(_ScriptState* ctx)
{
    KVN_BEGIN(SHmShootArgs, kBfCallee);
    HmFlags(ctx) &= ~kHmShotsAlert;
    BF_ARGS(SHmShootArgs) = {self->m_Locals.m_lOptions | 2u, self->m_Locals.m_fPrecision, self->m_Locals.m_rTarget,
                             0, 0.0f};
    KVN_CALL(*BfSlot<HmAimAtTargetOrPosition>(ctx));
    self->m_Locals.m_lResult = BF_ARGS(SHmShootArgs).m_lResult;
    HmFlags(ctx) |= kHmShotsAlert;
    KVN_RETURN();
    KVN_CLEANUP();
    BfBusy(ctx, true);
    HmFlags(ctx) |= kHmShotsAlert;
    KVN_RETURN();
    KVN_END();
}

// Each shot of a burst is 0.4 less precise than the one before. Without a time between shots
// the duration never runs out: a shot a frame until firing is stopped or the state changes.
float Alllevels_Human_FireWeaponAtPrecision(_ScriptState* ctx)
{
    KVN_BEGIN(SHmBurstArgs, kBfCallee);
    if (self->m_Locals.m_fPrecision == kHmOwnAimDelay) {
        BF_ARGS(SHmFloatResultArgs) = {0.0f};
        KVN_CALL(*BfSlot<HmGetAimDelay>(ctx));
        self->m_Locals.m_fPrecision = BF_ARGS(SHmFloatResultArgs).m_fResult;
    }
    HmFlags(ctx) &= ~kHmStopFiring;
    while (self->m_Locals.m_fDuration > 0.0f) {
        HmFire(ctx, self->m_Locals.m_fPrecision);
        if (HmVars(ctx)->m_fTimeBetweenShots > 0.0f) {
            KVN_SLEEP(HmVars(ctx)->m_fTimeBetweenShots);
        } else {
            KVN_SLEEP(kBfWaitFrame);
        }
        self->m_Locals.m_fDuration -= HmVars(ctx)->m_fTimeBetweenShots;
        self->m_Locals.m_fPrecision += 0.4f;
        if (HmFlags(ctx) & kHmStopFiring)
            break;
    }
    KVN_RETURN();
    KVN_END();
}

// Slot 115. Each further shot of one call is 0.2 less precise.
float Alllevels_Human_FireWeaponWithPrecision(_ScriptState* ctx)
{
    KVN_BEGIN(SHmShotsArgs, kBfCallee);
    if (self->m_Locals.m_fPrecision == kHmOwnAimDelay) {
        BF_ARGS(SHmFloatResultArgs) = {0.0f};
        KVN_CALL(*BfSlot<HmGetAimDelay>(ctx));
        self->m_Locals.m_fPrecision = BF_ARGS(SHmFloatResultArgs).m_fResult;
    }
    HmFlags(ctx) &= ~kHmStopFiring;
    for (self->m_Locals.m_iShots = 0; self->m_Locals.m_iShots < self->m_Locals.m_iCount; ++self->m_Locals.m_iShots) {
        HmFire(ctx, self->m_Locals.m_fPrecision);
        if (HmVars(ctx)->m_fTimeBetweenShots > 0.0f) {  // below zero (a save) a sleep is a runtime code
            KVN_SLEEP(HmVars(ctx)->m_fTimeBetweenShots);
        }
        self->m_Locals.m_fPrecision += 0.2f;
        if (HmFlags(ctx) & kHmStopFiring)
            break;
    }
    KVN_RETURN();
    KVN_END();
}

// Slots 116, 119 and 154 of this class: false, so the character neither joins a fight nor sees
// a human shield; subclasses replace them.
float Alllevels_Human_FalseSlot(_ScriptState* ctx)
{
    KVN_BEGIN(SHmResultArgs, 0);
    self->m_Locals.m_lResult = 0;
    KVN_RETURN();
    KVN_END();
}
