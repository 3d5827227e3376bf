// The fight from cover: a cover is looked for against the target, run to, and fought from by
// volleys from its shooting spot and waits down behind it, until it turns bad or four volleys
// in a row fire nothing; without a cover the character fires once and engages in the open.
#include "scripts/library/human/human.h"

#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/human/humanmsgrecords.h"

#include <cstring>

namespace {

// The cover subtree's own words of the attack state block.
constexpr int kIdleVolleys = 0;
constexpr int kLastUnderFire = 1;  // float
constexpr int kWaitUntil = 2;      // float
constexpr int kCoverFlags = 3;
constexpr int kPathErrors = 4;
constexpr uint32_t kWeaponReady = 1u << 0;
constexpr uint32_t kLastVolleyFired = 1u << 1;
constexpr uint32_t kShootPositionBad = 1u << 2;
constexpr uint32_t kCoverPositionKnown = 1u << 3;
constexpr uint32_t kMovingIntoCover = 1u << 4;

// A run to a cover that cannot be reached gives up after this many path errors in a row.
constexpr uint32_t kHmCoverPathErrors = 3;

uint32_t HmList()
{
    return BasefuncInUse() ? BasefuncInUse()->m_Statics.m_rCoverList : 0;
}

uint32_t HmFoe(_ScriptState* ctx)
{
    return PcVars(ctx)->m_rFightTarget;
}

uint32_t& HmOwn(_ScriptState* ctx, int word)
{
    return HmAttackVars(ctx)->m_alOwn[word];
}

float& HmOwnTime(_ScriptState* ctx, int word)
{
    return HmAttackVars(ctx)->m_afOwn[word];
}

bool HmHasCover(_ScriptState* ctx)
{
    return BfVars(ctx)->m_CoverSlot.m_iIndex != -1;
}

}  // namespace

// The pose a cover asks for: sidestep into it (0, 1), stand (2) or kneel (3).
float Alllevels_Human_ShootFromPose(_ScriptState* ctx)
{
    KVN_BEGIN(SHmCoverWalkArgs, kBfCallee);
    if (self->m_Locals.m_Cover.m_iCode == 0 || self->m_Locals.m_Cover.m_iCode == 1) {
        BF_ARGS(SHmCoverWalkArgs) = {self->m_Locals.m_Cover, 0, {}, 0.0f, 0.0f, 0.0f};
        KVN_CALL(HumanInUse()->m_WalkToCoverPosition);
        KVN_RETURN();
    }
    {
        SHumanStatics& st = HumanInUse()->m_Statics;
        const int32_t type = HmVars(ctx)->m_iWeaponType;
        const bool gun = type == 2, rifle = type == 3 || type == 4;
        if (self->m_Locals.m_Cover.m_iCode == 2 && (gun || rifle)) {
            const int16_t pose = rifle ? st.savedAnim_Weapon_ShootPoseRifle
                                       : BF_NATIVE(Engine__Random)() < 0.5f ? st.savedAnim_Weapon_ShootPoseGun
                                                                            : st.savedAnim_Weapon_ShootPoseGun_02;
            Alllevels_Basefunc_StartAnimationSegment(ctx, 5, pose);
            HmVars(ctx)->m_fAimDelayBase = rifle ? 0.2f : 1.0f;
        } else if (self->m_Locals.m_Cover.m_iCode == 3 && (gun || rifle)) {
            Alllevels_Basefunc_StartAnimationSegment(
                ctx, 5, rifle ? st.savedAnim_Weapon_ShootPoseRifle_Kneel : st.savedAnim_Weapon_ShootPoseGun_Kneel);
            HmVars(ctx)->m_fAimDelayBase = 0.0f;
        }
    }
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Human_TakeCoverState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    HmOwn(ctx, kIdleVolleys) = 0;
    HmOwnTime(ctx, kLastUnderFire) = 0.0f;
    HmOwn(ctx, kCoverFlags) = kWeaponReady;
    HmOwn(ctx, kPathErrors) = 0;
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Human_TakeCoverState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    KVN_CHANGE_STATE(HmState(kHm_FindCoverState));
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

float Alllevels_Human_TakeCoverState_destroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    BF_NATIVE(Coverlist__Releasecover)(HmList(), &BfVars(ctx)->m_CoverSlot);
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Human_FindCoverState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    {
        _sCover found{};
        found.m_iIndex = -1;
        if (HmList())
            BF_NATIVE(Coverlist__Getbestcover)(&found, HmList(), BfOwnGeom(ctx), HmFoe(ctx), 1000.0f,
                                               static_cast<_eDirection>(4));
        BF_NATIVE(Coverlist__Releasecover)(HmList(), &BfVars(ctx)->m_CoverSlot);
        BfVars(ctx)->m_CoverSlot = found;
        HmOwn(ctx, kIdleVolleys) = 0;
        HmOwn(ctx, kPathErrors) = 0;
    }
    if (HmHasCover(ctx)) {
        KVN_CHANGE_STATE(HmState(kHm_RunToCoverState));
    }
    BF_ARGS(SHmAimArgs) = {0.0f, HmFoe(ctx)};
    KVN_CALL(*BfSlot<HmAimWeaponAtObject>(ctx));
    Alllevels_Human_UpdateAimCooldownByWeapon(ctx);
    BF_ARGS(SHmShootArgs) = {2, 999.0f, HmFoe(ctx), 0, 0.0f};
    KVN_CALL(*BfSlot<HmAimAtTargetOrPosition>(ctx));
    BF_ARGS(SHmAimArgs) = {0.0f, 0};
    KVN_CALL(*BfSlot<HmAimWeaponAtObject>(ctx));
    KVN_CHANGE_STATE(HmState(kHm_EngageTargetState));
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

// No cover to run to: the attack chooses again.
float Alllevels_Human_CoverlessGoesBack_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (!HmHasCover(ctx)) {
        KVN_CHANGE_STATE(HmPlace(ctx, kHmPlaceAttackTarget));
    }
    KVN_RETURN();
    KVN_END();
}

// The run repeats until the path finishes; three path errors in a row (a cover that cannot be
// reached) send the character to look for another instead of running at it for ever.
float Alllevels_Human_RunToCoverState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    HmOwn(ctx, kPathErrors) = 0;
    for (;;) {
        BF_NATIVE(Coverlist__Getcoverposdir)(HmList(), &BfVars(ctx)->m_CoverSlot);
        {
            const _sCover& c = BfVars(ctx)->m_CoverSlot;
            BF_ARGS(SBfFaceArgs) = {{c.m_vPos[0], c.m_vPos[1], c.m_vPos[2]}, {c.m_vDir[0], c.m_vDir[1], c.m_vDir[2]},
                                    nullptr, 0};
        }
        KVN_CALL(BasefuncInUse()->m_RunToPositionAndFace);
        if (PcVars(ctx)->m_lPathStatus == 2)
            break;
        HmOwn(ctx, kPathErrors) = PcVars(ctx)->m_lPathStatus == 1 ? HmOwn(ctx, kPathErrors) + 1 : 0;
        if (HmOwn(ctx, kPathErrors) >= kHmCoverPathErrors) {
            KVN_CHANGE_STATE(HmState(kHm_FindCoverState));
        }
        KVN_SLEEP(kBfWaitFrame);
    }
    BF_ARGS(SHmBackupArgs) = {};
    KVN_CALL(HumanInUse()->m_RepositionAndFireState_F161);
    KVN_CHANGE_STATE(HmState(kHm_ShootFromCoverState));
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

float Alllevels_Human_ShootFromCoverState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    HmOwn(ctx, kCoverFlags) = (HmOwn(ctx, kCoverFlags) | kLastVolleyFired) & ~kShootPositionBad;
    if (!HmHasCover(ctx)) {
        KVN_CHANGE_STATE(HmPlace(ctx, kHmPlaceAttackTarget));
    }
    KVN_RETURN();
    KVN_END();
}

// Volleys from the shooting spot. A standing shooter goes down to wait one volley in five, and
// after any volley that fired nothing; a kneeling one keeps shooting.
float Alllevels_Human_ShootFromCoverState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    BF_NATIVE(Coverlist__Getshootposdir)(HmList(), &BfVars(ctx)->m_CoverSlot, 0);
    BF_ARGS(SHmAimArgs) = {0.0f, HmFoe(ctx)};
    KVN_CALL(*BfSlot<HmAimWeaponAtObject>(ctx));
    BF_ARGS(SHmCoverWalkArgs) = {BfVars(ctx)->m_CoverSlot, 0, {}, 0.0f, 0.0f, 0.0f};
    KVN_CALL(HumanInUse()->m_ShootFromPose);
    if (BfVars(ctx)->m_CoverSlot.m_iCode <= 1)
        Alllevels_Human_UpdateAimCooldownByWeapon(ctx);
    for (;;) {
        KVN_SLEEP(kBfWaitFrame);
        BF_ARGS(SHmShootArgs) = {2, 999.0f, HmFoe(ctx), 0, 0.0f};
        KVN_CALL(*BfSlot<HmAimAtTargetOrPosition>(ctx));
        if (BF_ARGS(SHmShootArgs).m_lResult) {
            HmOwn(ctx, kCoverFlags) |= kLastVolleyFired;
            HmOwn(ctx, kIdleVolleys) = 0;
        } else {
            HmOwn(ctx, kCoverFlags) &= ~kLastVolleyFired;
            ++HmOwn(ctx, kIdleVolleys);
        }
        if ((HmOwn(ctx, kCoverFlags) & kShootPositionBad) || HmOwn(ctx, kIdleVolleys) > 3) {
            KVN_CHANGE_STATE(HmState(kHm_FindCoverState));
        }
        if (BfVars(ctx)->m_CoverSlot.m_iCode == 3) {
            KVN_SLEEP(BF_NATIVE(Engine__Random)());
            continue;
        }
        if (BF_NATIVE(Engine__Random)() > 0.8f || !(HmOwn(ctx, kCoverFlags) & kLastVolleyFired)) {
            KVN_CHANGE_STATE(HmState(kHm_WaitInCoverState));
        }
        if (HumanInUse()->m_Statics.savedBackupRequested) {
            BF_ARGS(SHmBackupArgs) = {};
            KVN_CALL(HumanInUse()->m_RepositionAndFireState_F161);
        } else {
            KVN_SLEEP(BF_NATIVE(Engine__Random)());
        }
    }
    KVN_END_RUN();
}

float Alllevels_Human_WaitInCoverState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    HmOwn(ctx, kCoverFlags) &= ~(kCoverPositionKnown | kMovingIntoCover);
    HmOwnTime(ctx, kWaitUntil) = PcNow() + 1.0f + 2.0f * BF_NATIVE(Engine__Random)();
    if (!HmHasCover(ctx)) {
        KVN_CHANGE_STATE(HmPlace(ctx, kHmPlaceAttackTarget));
    }
    KVN_RETURN();
    KVN_END();
}

// Down behind the cover: waits out its time (and a second after the last shot at it), reloads,
// answers backup calls; under fire long after its wait it blind-fires with a long weapon from a
// side cover, or asks the others for cover fire.
float Alllevels_Human_WaitInCoverState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    BF_NATIVE(Coverlist__Getcoverposdir)(HmList(), &BfVars(ctx)->m_CoverSlot);
    HmOwn(ctx, kCoverFlags) |= kCoverPositionKnown;
    for (;;) {
        if (HmOwnTime(ctx, kWaitUntil) <= PcNow() && PcNow() >= HmOwnTime(ctx, kLastUnderFire) + 1.0f &&
            (HmOwn(ctx, kCoverFlags) & kWeaponReady)) {
            KVN_CHANGE_STATE(HmState(kHm_ShootFromCoverState));
        }
        KVN_SLEEP(kBfWaitFrame);
        if (HmOwn(ctx, kCoverFlags) & kCoverPositionKnown) {
            HmOwn(ctx, kCoverFlags) |= kMovingIntoCover;
            BF_ARGS(SHmCoverWalkArgs) = {BfVars(ctx)->m_CoverSlot, 0, {}, 0.0f, 0.0f, 0.0f};
            KVN_CALL(HumanInUse()->m_ShootFromPose);
            HmOwn(ctx, kCoverFlags) &= ~(kCoverPositionKnown | kMovingIntoCover);
        }
        if ((HmOwn(ctx, kCoverFlags) & kWeaponReady) && BF_NATIVE(Ztk3Actor__Reloadweapon)(BfOwnGeom(ctx), 0))
            HmOwn(ctx, kCoverFlags) &= ~kWeaponReady;
        BF_ARGS(SHmBackupArgs) = {};
        KVN_CALL(HumanInUse()->m_RepositionAndFireState_F161);
        KVN_SLEEP(0.1f);
        if (HmOwnTime(ctx, kLastUnderFire) - HmOwnTime(ctx, kWaitUntil) > 2.0f) {
            if (BfVars(ctx)->m_CoverSlot.m_iCode == 0 &&
                (HmVars(ctx)->m_iWeaponType == 3 || HmVars(ctx)->m_iWeaponType == 4)) {
                KVN_CHANGE_STATE(HmState(kHm_BlindFireFromCoverState));
            }
            BF_NATIVE(Fightcontroller__Requestcoverfire)(BfOwnGeom(ctx), HmFoe(ctx));
            HmOwnTime(ctx, kWaitUntil) = HmOwnTime(ctx, kLastUnderFire);
        }
    }
    KVN_END_RUN();
}

float Alllevels_Human_WaitInCoverState_destroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    BF_ARGS(SHmAimArgs) = {0.0f, 0};
    KVN_CALL(*BfSlot<HmAimWeaponAtObject>(ctx));
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Human_BlindFireFromCoverState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    BF_NATIVE(Coverlist__Getshootposdir)(HmList(), &BfVars(ctx)->m_CoverSlot, 1);
    BF_ARGS(SHmCoverWalkArgs) = {BfVars(ctx)->m_CoverSlot, 0, {}, 0.0f, 0.0f, 0.0f};
    KVN_CALL(HumanInUse()->m_ShootFromPose);
    Alllevels_Basefunc_StartAnimationSegment(ctx, 5, HumanInUse()->m_Statics.savedAnim_Cover_Blindfire_Rifle_Right);
    BF_ARGS(SHmShootArgs) = {2, 999.0f, 0, 0, 0.0f};
    KVN_CALL(*BfSlot<HmAimAtTargetOrPosition>(ctx));
    KVN_CHANGE_STATE(HmState(kHm_WaitInCoverState));
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

float Alllevels_Human_AimWhileInCoverState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    BF_ARGS(SHmShootArgs) = {2, 999.0f, HmFoe(ctx), 0, 0.0f};
    KVN_CALL(*BfSlot<HmAimAtTargetOrPosition>(ctx));
    KVN_CHANGE_STATE(HmState(kHm_WaitInCoverState));
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

// The cover states' handler: a bad or flanked cover is left for another; styles 1 and 2 keep the
// character in cover; sightings of kinds 1 and 16 change nothing here. The rest goes on to the
// attack's handler.
void Alllevels_Human_CoverStates_messages(_ScriptState* ctx, unsigned short id, void* payload)
{
    switch (id) {
    case kScriptMsg_reloaddone: HmOwn(ctx, kCoverFlags) |= kWeaponReady; break;
    case kScriptMsg_coverbad:
    case kScriptMsg_coverflanking: KvHandlerChangeState(ctx, HmState(kHm_FindCoverState)); return;
    case kScriptMsg_fightcontroller_changeattackstyle: {
        int32_t style = 0;
        if (payload)
            std::memcpy(&style, payload, sizeof style);
        if (style == 1 || style == 2)
            return;
        break;
    }
    case kScriptMsg_perception: {
        uint32_t kind = 0;
        if (payload)
            std::memcpy(&kind, payload, sizeof kind);
        if (kind == 1 || kind == 16)
            return;
        break;
    }
    default: break;
    }
    KvPassOn(ctx, HmState(kHm_TakeCoverState), id, payload);
}

// Shooting: a bad spot is noted for after the volley; fire sends a standing shooter down.
void Alllevels_Human_ShootFromCoverState_messages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id == kScriptMsg_coverbad)
        HmOwn(ctx, kCoverFlags) |= kShootPositionBad;
    else if (id == kScriptMsg_tk3underfire && BfVars(ctx)->m_CoverSlot.m_iCode != 3) {
        KvHandlerChangeState(ctx, HmState(kHm_WaitInCoverState));
        return;
    }
    KvPassOn(ctx, HmState(kHm_ShootFromCoverState), id, payload);
}

// Waiting: up again on a bad cover or a call for cover fire; a cover position that comes while
// the character is moving into the cover is ignored; fire at it is timed.
void Alllevels_Human_WaitInCoverState_messages(_ScriptState* ctx, unsigned short id, void* payload)
{
    switch (id) {
    case kScriptMsg_coverbad:
    case kScriptMsg_fightcontroller_requestcoverfire:
        KvHandlerChangeState(ctx, HmState(kHm_ShootFromCoverState));
        return;
    case kScriptMsg_coverupdatepos: {
        if (HmOwn(ctx, kCoverFlags) & kMovingIntoCover)
            return;
        SHmCoverMsg m{};
        if (payload)
            std::memcpy(&m, payload, sizeof m);
        _sCover& c = BfVars(ctx)->m_CoverSlot;
        std::memcpy(c.m_vPos, m.m_afPosition, sizeof c.m_vPos);
        std::memcpy(c.m_vDir, m.m_afDirection, sizeof c.m_vDir);
        c.m_iCode = m.m_iState;
        c.m_fDistance = m.m_fValue;
        HmOwn(ctx, kCoverFlags) |= kCoverPositionKnown;
        return;
    }
    case kScriptMsg_tk3underfire: HmOwnTime(ctx, kLastUnderFire) = PcNow(); return;
    case kScriptMsg_perception: {
        uint32_t kind = 0;
        if (payload)
            std::memcpy(&kind, payload, sizeof kind);
        if (kind == 27)
            KvHandlerChangeState(ctx, HmState(kHm_ShootFromCoverState));
        else if (kind == 1 || (kind == 38 && !(HmOwn(ctx, kCoverFlags) & kMovingIntoCover)))
            KvHandlerChangeState(ctx, HmState(kHm_AimWhileInCoverState));
        break;
    }
    default: break;
    }
    KvPassOn(ctx, HmState(kHm_WaitInCoverState), id, payload);
}
