// The flight's group functions and the flight state itself: the call for help while running
// (a tense protector stops the run and sends the character to hide anew), the choice to fight
// back with its own weapon or one lying about, the hiding where the character stands, and the
// enter, run and destroy of FleeFromThreatState.
#include "scripts/library/human/humanflight.h"

#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/human/humaneveryday.h"

#include <cmath>

namespace {

SHumanFlightRecords* s_pFlight = nullptr;

constexpr uint32_t kFlightProfessional = kPcArmed;       // isProfessional
constexpr uint32_t kFlightOnCamera = kPcInEventCamera;  // isOnCamera

uint32_t FlightPlayer()
{
    return PerceptionconverterInUse() ? PcStatics().m_rTesker : 0;
}

bool FlightIsProfessional(_ScriptState* ctx)
{
    return (PcVars(ctx)->m_lPerceptionFlags & kFlightProfessional) != 0;
}

// The hiding bits of the pose taken: a surrender sets only hidingInPlace.
void FlightClearHiding(_ScriptState* ctx)
{
    HmFleeVars(ctx)->m_lFleeFlags &= ~(kHmHidingInPlace | kHmCrouching);
}

// The tests of the fight-back choice before the class is asked about the weapon's type: the
// hands free, the player seen, no fight for 10 s, the player in sight, and a weapon given no
// nearer to the player and loaded with 2 rounds or more (any, for a professional).
bool FlightFirstFightBackTests(_ScriptState* ctx, uint32_t weapon)
{
    const uint32_t me = BfOwnGeom(ctx);
    const uint32_t player = FlightPlayer();
    const PerceptionRecord& p = PcVars(ctx)->m_StoredPerception;
    if (BF_NATIVE(Ztk3Actor__Isholdingitem)(me))
        return false;
    if (!PerceptionIsVisual(p.m_lKind) || player == 0 || p.m_rSource != player)
        return false;
    if (!(PcNow() - HmVars(ctx)->m_fLastFightTargetTime > 10.0f))
        return false;
    if (!BF_NATIVE(Ztk3Actor__Isobjectvisible)(me, player))
        return false;
    if (weapon == 0)
        return true;
    if (BF_NATIVE(Scene__Getdistancebetweenobjects)(player, weapon) < BF_NATIVE(Scene__Getdistancebetweenobjects)(me, weapon))
        return false;
    return FlightIsProfessional(ctx) || BF_NATIVE(Tk3Weapon__Getprojectilesinmagazine)(weapon) >= 2;
}

// Takes the visible types of the mask out of what the character perceives.
void FlightHideVisibleTypes(_ScriptState* ctx, int mask)
{
    const int types = BF_NATIVE(Ztk3Actor__Getvisibletypes)(BfOwnGeom(ctx));
    BF_NATIVE(Ztk3Actor__Setvisibletypes)(BfOwnGeom(ctx), types & ~mask);
}

_FUNCTIONCONTROLLER FlightDesc(ScriptFunction code, uint16_t frame)
{
    return {code, frame, 0, 0, nullptr};
}

}  // namespace

SHmFleeVars* HmFleeVars(_ScriptState* ctx)
{
    return reinterpret_cast<SHmFleeVars*>(ctx->m_pStateVars);
}

SHumanFlightRecords* HumanFlightInUse()
{
    return s_pFlight;
}

void HumanFlightUse(SHumanFlightRecords* r)
{
    s_pFlight = r;
    if (!r)
        return;
    r->m_F165 = FlightDesc(&Alllevels_Human_state26_F165, KvFrameSize<KvNoLocals>());
    r->m_F166 = FlightDesc(&Alllevels_Human_state26_F166, KvFrameSize<SHmFightBackArgs>());
    r->m_F167 = FlightDesc(&Alllevels_Human_state26_F167, KvFrameSize<SHmHideUntilArgs>());
    r->m_EquipWeaponFromItem = FlightDesc(&Alllevels_Human_EquipWeaponFromItem, KvFrameSize<SHmEquipArgs>());
    r->m_ShoutForHelp = FlightDesc(&Alllevels_Human_ShoutForHelp, KvFrameSize<KvNoLocals>());
}

bool Alllevels_Human_ChooseRandomProjectileWeapon(_ScriptState* ctx)
{
    SHmFleeVars* f = HmFleeVars(ctx);
    SHumanVars* v = HmVars(ctx);
    const int n = BF_NATIVE(Ztk3Actor__Getvisibleprojectileweapons)(BfOwnGeom(ctx), f->m_arVisibleWeapons,
                                                                     kHmVisibleWeapons, v->m_rChosenWeapon);
    f->m_iVisibleWeaponCount = n < 0 ? 0 : (n > kHmVisibleWeapons ? kHmVisibleWeapons : n);
    if (f->m_iVisibleWeaponCount == 0)
        return false;
    // A draw is below 1; a native that answers 1 or more (or no number) still picks a weapon of the
    // list, clamped before the conversion so it stays in an int's range.
    const float at = BF_NATIVE(Engine__Random)() * static_cast<float>(f->m_iVisibleWeaponCount);
    int index = 0;
    if (at >= static_cast<float>(f->m_iVisibleWeaponCount))
        index = f->m_iVisibleWeaponCount - 1;
    else if (at > 0.0f)
        index = static_cast<int>(at);
    v->m_rChosenWeapon = f->m_arVisibleWeapons[index];
    return true;
}

// The call for help on the run: a protector at tension 60 or more stops the character within 70
// and sends it to hide anew; otherwise a call at most every 2 s, else a short wait.
float Alllevels_Human_state26_F165(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (HmFleeVars(ctx)->m_rApproachedActor &&
        BF_NATIVE(Ztk3Actor__Gettension)(HmFleeVars(ctx)->m_rApproachedActor) > 59.0f) {
        Alllevels_Human_StopMovingAtDistance(ctx, 70.0f);
        KVN_CHANGE_STATE(HmState(kHm_HideFromThreatState));
    }
    if (PcNow() > HmFleeVars(ctx)->m_fNextHelpCallTime) {
        HmFleeVars(ctx)->m_fNextHelpCallTime = PcNow() + 2.0f;
        KVN_CALL(*BfSlot<HmAskForHelp>(ctx));
        KVN_RETURN();
    }
    KVN_SLEEP(0.1f);
    KVN_RETURN();
    KVN_END();
}

// Whether the character fights back, with its own weapon (0) or the one given; every condition
// in turn, the first that fails answers false.
float Alllevels_Human_state26_F166(_ScriptState* ctx)
{
    KVN_BEGIN(SHmFightBackArgs, kBfCallee);
    self->m_Locals.m_lResult = 0;
    if (!FlightFirstFightBackTests(ctx, self->m_Locals.m_rWeapon)) {
        KVN_RETURN();
    }
    if (self->m_Locals.m_rWeapon) {
        BF_ARGS(SHmResultArgs) = {0};
        KVN_CALL(*BfSlot<HmF154>(ctx));
        if (BF_ARGS(SHmResultArgs).m_lResult &&
            BF_NATIVE(Tk3Weapon__Getweapontype)(BF_NATIVE(Tk3Weapon__Getweapontemplate)(self->m_Locals.m_rWeapon)) != 2) {
            KVN_RETURN();
        }
    }
    {
        const uint32_t me = BfOwnGeom(ctx);
        const uint32_t player = FlightPlayer();
        if (BF_NATIVE(Silevelcontrol__Getcurrentteskerweapontemplate)() == 0) {
            self->m_Locals.m_lResult = 1;
            KVN_RETURN();
        }
        const float angle = std::fabs(BF_NATIVE(Ztk3Actor__Getangletoactor2)(static_cast<int>(me), player, me));
        const float share = PcStatics().m_DifficultySettings.CivilianAttackTKPercentage +
                            (FlightIsProfessional(ctx) ? 0.4f : 0.0f);
        self->m_Locals.m_lResult = BF_NATIVE(Engine__Random)() < share ||
                                   !(PcVars(ctx)->m_lPerceptionFlags & kFlightOnCamera) || angle > 90.0f;
    }
    KVN_RETURN();
    KVN_END();
}

// Hiding where the character stands until the time given: off the navigation mesh it first runs
// to a reachable point near by; it surrenders or crouches, and on each pass of the hiding
// animation calls for help and watches for a chance to fight back or to grab a gun. Without
// fighting back it only plays the hiding animation, and the camera finding it ends the hiding.
float Alllevels_Human_state26_F167(_ScriptState* ctx)
{
    KVN_BEGIN(SHmHideUntilArgs, kBfCallee);
    BF_ARGS(SHmAnyArgs) = {};
    if (self->m_Locals.m_lWithoutFightingBack) {
        KVN_CALL(*BfSlot<HmHolsterWeaponBeforeMovingToHide>(ctx));
    } else {
        KVN_CALL(*BfSlot<HmHolsterWeaponBeforeHiding>(ctx));
    }
    BF_NATIVE(Zgeom__Getposition)(self->m_Locals.m_afPosition, BfOwnGeom(ctx));
    KVN_SLEEP(0.1f);
    self->m_Locals.m_lSurrender = 0;
    if (!BF_NATIVE(Pathfinder__Isvectinside)(self->m_Locals.m_afPosition)) {
        float own[3] = {};
        BF_NATIVE(Pathfinder__Getentitypos)(own, BfOwnGeom(ctx));
        SBfPositionFollowArgs& a = BF_ARGS(SBfPositionFollowArgs);
        a = {};
        BF_NATIVE(Pathfinder__Getposaroundpos)(a.m_afPosition, own, 1000.0f);
        self->m_Locals.m_lSurrender = 2;  // the run is under way
    }
    if (self->m_Locals.m_lSurrender == 2) {
        KVN_CALL(BasefuncInUse()->m_RunToPositionWithFollowUp);
    }
    {
        const SHumanStatics& s = HumanInUse()->m_Statics;
        bool surrender = FlightIsProfessional(ctx) ||
                         (BF_NATIVE(Engine__Random)() >= 0.5f && PcVars(ctx)->m_StoredPerception.m_rSource == FlightPlayer());
        if (surrender && !BF_NATIVE(Ztk3Actor__Canplayanimpf)(BfOwnGeom(ctx), s.savedAnim_AI_Surrender_Crouch, 1))
            surrender = false;
        self->m_Locals.m_lSurrender = surrender ? 1 : 0;
        HmFleeVars(ctx)->m_lFleeFlags |= surrender ? kHmHidingInPlace : (kHmHidingInPlace | kHmCrouching);
        BF_ARGS(SBfAnimArgs) = {1, surrender ? s.savedAnim_AI_Surrender_Crouch : s.savedAnim_Crouch_Rise_Hide_Crouch_Down, 0};
    }
    KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
    while (self->m_Locals.m_fHideUntil > PcNow() &&
           !(self->m_Locals.m_lWithoutFightingBack && BF_NATIVE(Zgeom__Isinview)(BfOwnGeom(ctx)))) {
        KVN_CHECK_TIMEOUT();
        {
            const SHumanStatics& s = HumanInUse()->m_Statics;
            BF_ARGS(SBfAnimArgs) = {1, self->m_Locals.m_lSurrender ? s.savedAnim_AI_Surrender
                                                                  : s.savedAnim_Crouch_Rise_Hide_Crouch_Cycle, 0};
        }
        KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
        if (self->m_Locals.m_lWithoutFightingBack)
            continue;
        KVN_CALL(s_pFlight->m_F165);
        if (BfVars(ctx)->m_lBaseFlags & kBfHasWeaponSettings) {
            BF_ARGS(SHmFightBackArgs) = {0, 0};
            KVN_CALL(s_pFlight->m_F166);
            if (BF_ARGS(SHmFightBackArgs).m_lResult) {
                FlightClearHiding(ctx);
                HmVars(ctx)->m_fLastFightTargetTime = PcNow();
                Alllevels_Perceptionconverter_SetFightTarget(ctx, PcVars(ctx)->m_StoredPerception.m_lSuit,
                                                            PcVars(ctx)->m_StoredPerception.m_rSource);
                HmVars(ctx)->m_rChosenWeapon = BF_NATIVE(Ztk3Actor__Getweapon)(BfOwnGeom(ctx));
                KVN_CHANGE_STATE(HmPlace(ctx, kHmPlaceAttackTarget));
            }
        } else if (HmFleeVars(ctx)->m_lFleeFlags & kHmWeaponInSight) {
            if (!Alllevels_Human_ChooseRandomProjectileWeapon(ctx)) {
                HmFleeVars(ctx)->m_lFleeFlags &= ~kHmWeaponInSight;
            } else {
                BF_ARGS(SHmFightBackArgs) = {HmVars(ctx)->m_rChosenWeapon, 0};
                KVN_CALL(s_pFlight->m_F166);
                if (BF_ARGS(SHmFightBackArgs).m_lResult) {
                    FlightClearHiding(ctx);
                    KVN_CHANGE_STATE(HmState(kHm_GrabWeaponState));
                }
            }
        }
    }
    FlightClearHiding(ctx);
    BF_ARGS(SBfAnimArgs) = {1, HumanInUse()->m_Statics.savedAnim_Crouch_Rise_Hide_Crouch_Up, 0};
    KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Human_FleeFromThreatState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    {
        SHmFleeVars* f = HmFleeVars(ctx);
        f->m_iVisibleWeaponCount = 0;
        f->m_fNextHelpCallTime = 0.0f;
        f->m_rApproachedActor = 0;
        f->m_lFleeFlags &= ~(kHmHidingInPlace | kHmHelpAccepted | kHmCrouching | kHmWeaponInSight);
        if (Alllevels_Human_ChooseRandomProjectileWeapon(ctx))
            f->m_lFleeFlags |= kHmWeaponInSight;
    }
    KVN_CALL(s_pFlight->m_F165);
    BF_ARGS(SHmAnyArgs) = {};
    KVN_CALL(*BfSlot<HmOnFleeStarted>(ctx));
    if (PcVars(ctx)->m_StoredPerception.m_lLevel >= 3)
        FlightHideVisibleTypes(ctx, 52);
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Human_FleeFromThreatState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    KVN_CHANGE_STATE(HmState(kHm_RunToHidingCoverState));
    KVN_END_RUN();
}

float Alllevels_Human_FleeFromThreatState_destroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    BF_NATIVE(Ztk3Actor__Setvisibletypes)(BfOwnGeom(ctx), 255);
    BF_ARGS(SHmAnyArgs) = {};
    KVN_CALL(*BfSlot<HmOnFleeEnded>(ctx));
    KVN_RETURN();
    KVN_END();
}
