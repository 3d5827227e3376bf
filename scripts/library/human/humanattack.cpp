// The attack: the state every fight of the class goes through, which reports the fight by radio
// and chooses between cover and the open by the fight controller's style; the stand-and-shoot of
// characters who are no professionals; and the shooting poses.
#include "scripts/library/human/human.h"

#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/basefuncnatives.h"

#include <cstring>

namespace {

// The perception converter's flag-word bits this file reads and writes.
constexpr uint32_t kHmTargetVisible = kPcSuspectInSight;  // fightTargetVisible
constexpr uint32_t kHmProfessional = kPcArmed;            // isProfessional
constexpr uint32_t kHmAutoLookAt = kPcLookAtPerceived;    // autoLookAt

uint32_t HmPlayer()
{
    return PerceptionconverterInUse() ? PcStatics().m_rTesker : 0;
}

uint32_t HmTarget(_ScriptState* ctx)
{
    return PcVars(ctx)->m_rFightTarget;
}

uint32_t& HmPcFlags(_ScriptState* ctx)
{
    return PcVars(ctx)->m_lPerceptionFlags;
}

// The attack choice by style: no cover near the target sends the character into the open;
// otherwise 0 enters the cover, 1 takes it, 2 draws against the cover share and 3 engages (the
// cover flag set or cleared to match). -1 for any other style.
int HmAttackChoice(_ScriptState* ctx, int32_t style)
{
    float at[3] = {};
    BF_NATIVE(Zgeom__Getposition)(at, HmTarget(ctx));
    if (!Alllevels_Human_CheckCoverAtPosition(ctx, 1000.0f, 4, at)) {
        HmFlags(ctx) &= ~kHmFightingFromCover;
        return kHm_EngageTargetState;
    }
    if (style == 0 || style == 1) {
        HmFlags(ctx) |= kHmFightingFromCover;
        return style == 0 ? kHm_EnterCoverState : kHm_TakeCoverState;
    }
    if (style != 2 && style != 3)
        return -1;
    HmFlags(ctx) &= ~kHmFightingFromCover;
    const bool cover =
        style == 2 && BF_NATIVE(Engine__Random)() < PcStatics().m_DifficultySettings.UseCoverPercentage;
    return cover ? kHm_TakeCoverState : kHm_EngageTargetState;
}

}  // namespace

SHmAttackVars* HmAttackVars(_ScriptState* ctx)
{
    return reinterpret_cast<SHmAttackVars*>(ctx->m_pStateVars);
}

float HmAimFirstChance(uint32_t difficulty)
{
    static constexpr float kChance[4] = {0.2f, 0.4f, 0.8f, 1.0f};
    return difficulty < 4 ? kChance[difficulty] : 1.0f;
}

bool Alllevels_Human_CheckCoverAtPosition(_ScriptState* ctx, float radius, int32_t kind, const float* position)
{
    _sCover found{};
    found.m_iIndex = -1;
    const uint32_t list = BasefuncInUse() ? BasefuncInUse()->m_Statics.m_rCoverList : 0;
    float at[3] = {position[0], position[1], position[2]};
    if (list)
        BF_NATIVE(Coverlist__Checkcoverfrompos)(&found, list, BfOwnGeom(ctx), at, radius,
                                                static_cast<_eDirection>(kind));
    return found.m_iIndex != -1;
}

// The shooting pose by weapon: kneeling on the player's elevator roof, else drawn at random; the
// aim delay's base follows the pose.
void Alllevels_Human_UpdateAimCooldownByWeapon(_ScriptState* ctx)
{
    SHumanVars* v = HmVars(ctx);
    SHumanStatics& st = HumanInUse()->m_Statics;
    const int32_t type = v->m_iWeaponType;
    if (type != 2 && type != 3 && type != 4)
        return;
    const uint32_t own = BF_NATIVE(Ztk3Actor__Isinelevator)(BfOwnGeom(ctx));
    const uint32_t players = BF_NATIVE(Silevelcontrol__Isteskerinelevator)();
    const bool roof = own != 0 && own == players && BF_NATIVE(Silevelcontrol__Isteskertopofelevator)() != 0;
    int16_t pose = 0;
    float base = 0.0f;
    if (type == 2) {
        const float r = roof ? 1.0f : BF_NATIVE(Engine__Random)();
        pose = r < 0.3f ? st.savedAnim_Weapon_ShootPoseGun : r < 0.6f ? st.savedAnim_Weapon_ShootPoseGun_02
                                                                     : st.savedAnim_Weapon_ShootPoseGun_Kneel;
        base = r < 0.6f ? 1.0f : 0.0f;
    } else {
        const float r = roof ? 1.0f : BF_NATIVE(Engine__Random)();
        pose = r < 0.4f ? st.savedAnim_Weapon_ShootPoseRifle : st.savedAnim_Weapon_ShootPoseRifle_Kneel;
        base = r < 0.4f ? 0.2f : 0.0f;
    }
    Alllevels_Basefunc_StartAnimationSegment(ctx, 5, pose);
    v->m_fAimDelayBase = base;
}

float Alllevels_Human_AttackTargetState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    HmAttackVars(ctx)->m_lAttackFlags &= ~7u;
    HmAttackVars(ctx)->m_iPlayerShotCount = 0;
    KVN_CALL(*BfSlot<HmSetRandomAngryMood>(ctx));
    HmPcFlags(ctx) &= ~kHmAutoLookAt;
    if (HmTarget(ctx) != 0 && HmTarget(ctx) == HmPlayer()) {
        BF_NATIVE(Ztk3Actor__Setvisibletypes)(BfOwnGeom(ctx), 8);
        BF_NATIVE(Ztk3Actor__Blowteskerdisguise)(BfOwnGeom(ctx));
    }
    KVN_RETURN();
    KVN_END();
}

// Each change of state ends the run; the next step comes only when a change was refused.
float Alllevels_Human_AttackTargetState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (!(BfVars(ctx)->m_lBaseFlags & kBfHasWeaponSettings)) {
        KVN_CHANGE_STATE(HmPlace(ctx, kHmPlaceFleeFromThreat));
    }
    BF_ARGS(SBfCopyArgs) = {1, 10.0f, HmTarget(ctx), 0};
    KVN_CALL(HumanInUse()->m_TurnToFaceObject);
    Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, HmTarget(ctx));
    if (BF_NATIVE(Ztk3Actor__Isobjectvisible)(BfOwnGeom(ctx), HmTarget(ctx)))
        HmPcFlags(ctx) |= kHmTargetVisible;
    else
        HmPcFlags(ctx) &= ~kHmTargetVisible;
    if (!(HmPcFlags(ctx) & kHmTargetVisible)) {
        BF_ARGS(SHmAnyArgs) = {};
        KVN_CALL(*BfSlot<HmStartHuntingTarget>(ctx));
    }
    BF_ARGS(SPcLevelArgs) = {4};
    KVN_CALL(*BfSlot<PcSetAlertLevel>(ctx));
    {
        const uint32_t shield = BF_NATIVE(Silevelcontrol__Gethumanshieldtarget)();
        HmAttackVars(ctx)->m_alOwn[0] = shield != 0 && shield != HmVars(ctx)->m_rLastHumanShield &&
                                               BF_NATIVE(Zgeom__Isinview)(BfOwnGeom(ctx))
                                           ? shield
                                           : 0;
    }
    if (HmAttackVars(ctx)->m_alOwn[0]) {
        {
            const int32_t type = static_cast<int32_t>(
                BF_NATIVE(Ztk3Actor__Getcharactertype)(BfOwnGeom(ctx), HmAttackVars(ctx)->m_alOwn[0]));
            HmAttackVars(ctx)->m_alOwn[1] = static_cast<uint32_t>(type);
            BF_ARGS(SHmResultArgs) = {0};
        }
        if (HmAttackVars(ctx)->m_alOwn[1] != 2 && HmAttackVars(ctx)->m_alOwn[1] != 3) {
            KVN_CALL(*BfSlot<HmIsTargetHumanShield>(ctx));
            HmAttackVars(ctx)->m_alOwn[1] = BF_ARGS(SHmResultArgs).m_lResult ? 2 : 0;
        }
        if (HmAttackVars(ctx)->m_alOwn[1] == 2 || HmAttackVars(ctx)->m_alOwn[1] == 3) {
            KVN_CHANGE_STATE(HmState(kHm_FlankTargetState));
        } else {
            KVN_CHANGE_STATE(HmState(kHm_AttackHumanShieldState));
        }
    }
    BF_ARGS(SHmAnyArgs) = {};
    KVN_CALL(*BfSlot<HmF118>(ctx));
    if (!(HmPcFlags(ctx) & kHmProfessional)) {
        KVN_CHANGE_STATE(HmState(kHm_AimAndShootState));
    }
    // The radio report, once per 5 s for the module's characters. The time is taken before the
    // aim, so a second character starting while the first still aims does not report as well.
    if (!BF_NATIVE(Fightcontroller__Iscombathappening)() && HmVars(ctx)->m_nRadioChannel != -1 &&
        HumanInUse()->m_Statics.savedLastRelaxedIdleTime < PcNow() - 5.0f) {
        HumanInUse()->m_Statics.savedLastRelaxedIdleTime = PcNow();
        if (BF_NATIVE(Engine__Random)() < HmAimFirstChance(PcStatics().m_lDifficultyLevel)) {
            BF_ARGS(SHmAimArgs) = {0.0f, HmTarget(ctx)};
            KVN_CALL(*BfSlot<HmAimWeaponAtObject>(ctx));
            Alllevels_Human_UpdateAimCooldownByWeapon(ctx);
            BF_ARGS(SHmShootArgs) = {2, 999.0f, HmTarget(ctx), 0, 0.0f};
            KVN_CALL(*BfSlot<HmAimAtTargetOrPosition>(ctx));
            BF_ARGS(SHmAimArgs) = {0.0f, 0};
            KVN_CALL(*BfSlot<HmAimWeaponAtObject>(ctx));
        }
        BF_ARGS(SBfAnimArgs) = {1, BasefuncInUse()->m_Statics.m_nAnimStandRelaxed, 0};
        KVN_CALL(*BfSlot<BfPlayIdleAnimationSegment>(ctx));
        BF_NATIVE(Ztk3Actor__Playactorspeech)(BfOwnGeom(ctx), 71, 0);
        BF_ARGS(SBfUbArgs) = {HumanInUse()->m_Statics.savedAnim_UpperBody_Headset, 0};
        KVN_CALL(*BfSlot<BfPlayScriptUbAnimationAndWait>(ctx));
    }
    HmVars(ctx)->m_iAttackStyle = static_cast<int32_t>(
        BF_NATIVE(Fightcontroller__Attackingtarget)(BfOwnGeom(ctx), static_cast<uint32_t>(HmVars(ctx)->m_nRadioChannel),
                                                    HmTarget(ctx)));
    BF_ARGS(SHmStyleArgs) = {HmVars(ctx)->m_iAttackStyle, 0};
    KVN_CALL(HumanInUse()->m_ChooseCoverOrAttack);
    HmFlags(ctx) &= ~kHmFightingFromCover;
    {
        float at[3] = {};
        BF_NATIVE(Zgeom__Getposition)(at, HmTarget(ctx));
        HmAttackVars(ctx)->m_alOwn[1] = Alllevels_Human_CheckCoverAtPosition(ctx, 1000.0f, 4, at) ? 1 : 0;
    }
    if (HmAttackVars(ctx)->m_alOwn[1]) {
        KVN_CHANGE_STATE(HmState(kHm_TakeCoverState));
    } else {
        KVN_CHANGE_STATE(HmState(kHm_EngageTargetState));
    }
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

float Alllevels_Human_AttackTargetState_destroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, 0);
    BF_ARGS(SHmAimArgs) = {0.0f, 0};
    KVN_CALL(*BfSlot<HmAimWeaponAtObject>(ctx));
    if (HmTarget(ctx) != 0 && HmTarget(ctx) == HmPlayer())
        BF_NATIVE(Ztk3Actor__Setvisibletypes)(BfOwnGeom(ctx), 255);
    BF_NATIVE(Fightcontroller__Signoff)(BfOwnGeom(ctx));
    HmVars(ctx)->m_iAttackStyle = 2;
    HmPcFlags(ctx) |= kHmAutoLookAt;
    KVN_RETURN();
    KVN_END();
}

// Style 0 enters cover, 1 takes it, 3 attacks in the open; 2 draws against the difficulty's
// cover share: below it the character takes cover, otherwise it engages. Without a cover near
// the target every style engages; an unknown style changes nothing.
float Alllevels_Human_ChooseCoverOrAttack(_ScriptState* ctx)
{
    KVN_BEGIN(SHmStyleArgs, kBfCallee);
    // The chosen state's index + 1 (0: none) is kept in the frame across the change.
    self->m_Locals.m_lCover = static_cast<uint32_t>(HmAttackChoice(ctx, self->m_Locals.m_iStyle) + 1);
    if (self->m_Locals.m_lCover) {
        KVN_CHANGE_STATE(HmState(static_cast<EHumanState>(self->m_Locals.m_lCover - 1)));
    }
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Human_EnterCoverState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    HmFlags(ctx) |= kHmFightingFromCover;
    KVN_CHANGE_STATE(HmState(kHm_TakeCoverState));
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

// The stand-and-shoot: until the target dies or the magazine is nearly empty, then the flight.
float Alllevels_Human_AimAndShootState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    BF_ARGS(SBfCopyArgs) = {1, 10.0f, HmTarget(ctx), 0};
    KVN_CALL(HumanInUse()->m_TurnToFaceObject);
    if (!(HmPcFlags(ctx) & kHmTargetVisible)) {
        BF_ARGS(SHmAnyArgs) = {};
        KVN_CALL(*BfSlot<HmStartHuntingTarget>(ctx));
    }
    BF_ARGS(SHmWaitArgs) = {1};
    KVN_CALL(HumanInUse()->m_DrawWeapon);
    BF_ARGS(SHmAimArgs) = {0.0f, HmTarget(ctx)};
    KVN_CALL(*BfSlot<HmAimWeaponAtObject>(ctx));
    BF_NATIVE(Zlink__Lockfacing)(BfOwnGeom(ctx), HmTarget(ctx));
    Alllevels_Human_UpdateAimCooldownByWeapon(ctx);
    for (;;) {
        if (BF_NATIVE(Zactor__Isdead)(HmTarget(ctx)) || BF_NATIVE(Ztk3Actor__Numberofshotsleft)(BfOwnGeom(ctx)) < 2) {
            KVN_CHANGE_STATE(HmPlace(ctx, kHmPlaceFleeFromThreat));
        }
        KVN_SLEEP(kBfWaitFrame);
        BF_ARGS(SHmShootArgs) = {2, 999.0f, HmTarget(ctx), 0, 0.0f};
        KVN_CALL(*BfSlot<HmAimAtTargetOrPosition>(ctx));
    }
    KVN_END_RUN();
}

float Alllevels_Human_AimAndShootState_destroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    BF_NATIVE(Zlink__Lockfacing)(BfOwnGeom(ctx), 0);
    BF_ARGS(SHmAimArgs) = {0.0f, 0};
    KVN_CALL(*BfSlot<HmAimWeaponAtObject>(ctx));
    Alllevels_Human_ResetWeaponState(ctx);
    KVN_RETURN();
    KVN_END();
}

// The handler of the attack states: a hit on something else than the target stops the burst,
// reloads are noted, a lost target is hunted (after the reload when one runs), a new human shield
// or the player seen going into hiding moves the fight, a new attack style is chosen at once and
// a backup call is kept for the next answer. The rest goes on.
void Alllevels_Human_AttackStates_messages(_ScriptState* ctx, unsigned short id, void* payload)
{
    SHmAttackVars* a = HmAttackVars(ctx);
    switch (id) {
    case kScriptMsg_tk3hitobject: {
        uint32_t hit = 0;
        if (payload)
            std::memcpy(&hit, payload, sizeof hit);
        if (hit != HmTarget(ctx)) {
            HmFlags(ctx) |= kHmStopFiring;
            return;
        }
        break;
    }
    case kScriptMsg_reload: a->m_lAttackFlags |= 2u; return;
    case kScriptMsg_reloaddone:
        a->m_lAttackFlags &= ~2u;
        if (a->m_lAttackFlags & 4u) {
            // The target lost during the reload is hunted when it is still out of sight.
            a->m_lAttackFlags &= ~4u;
            if (!(HmPcFlags(ctx) & kHmTargetVisible) &&
                !BF_NATIVE(Ztk3Actor__Isobjectvisible)(BfOwnGeom(ctx), HmTarget(ctx))) {
                SHmAimArgs lower{0.0f, 0};
                PcCallSlot<HmAimWeaponAtObject>(ctx, lower);
                BF_NATIVE(Zlink__Lockfacing)(BfOwnGeom(ctx), 0);
                SHmAnyArgs none{};
                PcCallSlot<HmStartHuntingTarget>(ctx, none);
            }
        }
        return;
    case kScriptMsg_cam_entercamera: {
        // A new human shield in view of a character that sees its target; the camera entry then
        // goes on, so the class still marks the character as in view.
        const uint32_t shield = BF_NATIVE(Silevelcontrol__Gethumanshieldtarget)();
        if (shield == 0 || shield == HmVars(ctx)->m_rLastHumanShield ||
            !BF_NATIVE(Ztk3Actor__Isobjectvisible)(BfOwnGeom(ctx), HmTarget(ctx)))
            break;
        const int32_t type = static_cast<int32_t>(BF_NATIVE(Ztk3Actor__Getcharactertype)(BfOwnGeom(ctx), shield));
        KvHandlerChangeState(ctx, HmState(type == 2 || type == 3 ? kHm_FlankTargetState : kHm_AttackHumanShieldState));
        break;
    }
    case kScriptMsg_perception: {
        // Every perception then goes on to the class handlers.
        if (!payload)
            break;
        PerceptionRecord r{};
        std::memcpy(&r, payload, sizeof r);
        if (r.m_lKind == SeenViewFlagged) {
            KvHandlerChangeState(ctx, HmState(kHm_ApproachHidingClosetState));
            break;
        }
        if (r.m_lKind == SeenHumanShield) {
            const uint32_t shield = BF_NATIVE(Silevelcontrol__Gethumanshieldtarget)();
            if (shield != 0 && shield != HmVars(ctx)->m_rLastHumanShield && BF_NATIVE(Zgeom__Isinview)(BfOwnGeom(ctx)))
                KvHandlerChangeState(ctx, HmState(kHm_AttackHumanShieldState));
            break;
        }
        if (r.m_lKind != LostSource)
            break;
        HmPcFlags(ctx) &= ~kHmTargetVisible;
        if (a->m_lAttackFlags & 2u) {
            a->m_lAttackFlags |= 4u;
            break;
        }
        SHmAimArgs lower{0.0f, 0};
        PcCallSlot<HmAimWeaponAtObject>(ctx, lower);
        BF_NATIVE(Zlink__Lockfacing)(BfOwnGeom(ctx), 0);
        SHmAnyArgs none{};
        PcCallSlot<HmStartHuntingTarget>(ctx, none);
        break;
    }
    case kScriptMsg_fightcontroller_changeattackstyle: {
        int32_t style = 0;
        if (payload)
            std::memcpy(&style, payload, sizeof style);
        if (style == HmVars(ctx)->m_iAttackStyle)
            return;
        HmVars(ctx)->m_iAttackStyle = style;
        const int next = HmAttackChoice(ctx, style);
        if (next >= 0)
            KvHandlerChangeState(ctx, HmState(static_cast<EHumanState>(next)));
        return;
    }
    case kScriptMsg_fightcontroller_backuprequested: HumanInUse()->m_Statics.savedBackupRequested = 1; return;
    default: break;
    }
    KvPassOn(ctx, HmState(kHm_AimAndShootState), id, payload);
}
