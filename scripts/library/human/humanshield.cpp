// The attack on a player who holds a hostage: the warning, the aim and a hold of fire while he
// keeps the hostage, until his shots reach the module's burst limit (one more for a guard hostage
// on the two easy levels), he hits the character or it leaves the camera's view; then a volley
// that may hit the hostage. Either way the character goes on flanking.
#include "scripts/library/human/human.h"

#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/human/humanmsgrecords.h"
#include "script/scriptmsgids.h"

#include <cstring>

namespace {

uint32_t HmShieldTarget(_ScriptState* ctx)
{
    return PcVars(ctx)->m_rFightTarget;
}

bool HmShotByPlayer(uint32_t who)
{
    return who != 0 && PerceptionconverterInUse() && who == PcStatics().m_rTesker;
}

// Fire is allowed: the hostage reacted to is remembered, so the attack does not start another
// reaction to the same one.
void HmReleaseFire(_ScriptState* ctx)
{
    HmShieldVars(ctx)->m_lShieldFlags &= ~kHmShieldHoldFire;
    HmVars(ctx)->m_rLastHumanShield = BF_NATIVE(Silevelcontrol__Gethumanshieldtarget)();
}

}  // namespace

SHmShieldVars* HmShieldVars(_ScriptState* ctx)
{
    return reinterpret_cast<SHmShieldVars*>(ctx->m_pStateVars);
}

float Alllevels_Human_AttackHumanShieldState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    {
        SHmShieldVars* s = HmShieldVars(ctx);
        s->m_hHumanShieldScript = 0;
        s->m_lShieldFlags |= kHmShieldHoldFire;
        s->m_iExtraShotAllowance = 0;
        s->m_rHumanShield = BF_NATIVE(Silevelcontrol__Gethumanshieldtarget)();
        s->m_hHumanShieldScript = ScriptSF::FindScriptStateByRef(s->m_rHumanShield, "alllevels.guard");
        const uint32_t level = PcStatics().m_lDifficultyLevel;
        if (s->m_hHumanShieldScript != 0 && (level == 0 || level == 1))
            s->m_iExtraShotAllowance = 1;
    }
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Human_AttackHumanShieldState_destroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    BF_NATIVE(Zlink__Lockfacing)(BfOwnGeom(ctx), 0);
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Human_AttackHumanShieldState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    BF_NATIVE(Ztk3Actor__Playactorspeech)(BfOwnGeom(ctx), 44, 20);
    BF_ARGS(SHmWaitArgs) = {1};
    KVN_CALL(HumanInUse()->m_DrawWeapon);
    BF_ARGS(SHmAimArgs) = {0.0f, HmShieldTarget(ctx)};
    KVN_CALL(*BfSlot<HmAimWeaponAtObject>(ctx));
    BF_NATIVE(Zlink__Lockfacing)(BfOwnGeom(ctx), HmShieldTarget(ctx));
    while ((HmShieldVars(ctx)->m_lShieldFlags & kHmShieldHoldFire) &&
           BF_NATIVE(Silevelcontrol__Gethumanshieldtarget)() != 0) {
        KVN_CHECK_TIMEOUT();
        HmShieldVars(ctx)->m_fDistance = BF_NATIVE(Zgeom__Getdistancetoobject)(BfOwnGeom(ctx), HmShieldTarget(ctx));
        if (HmShieldVars(ctx)->m_fDistance < 250.0f) {
            KVN_CALL(HumanInUse()->m_RetreatFromTarget);
        } else if (HmShieldVars(ctx)->m_fDistance > HmVars(ctx)->m_fEngageDistance) {
            BF_ARGS(SHmResultArgs) = {0};
            KVN_CALL(HumanInUse()->m_RepositionAndFireState_F162);
        }
        KVN_SLEEP(0.1f);
        BF_ARGS(SHmBackupArgs) = {};
        KVN_CALL(HumanInUse()->m_RepositionAndFireState_F161);
    }
    if (!(HmShieldVars(ctx)->m_lShieldFlags & kHmShieldHoldFire)) {
        // Released to shoot: a volley at the player, whoever it hits.
        BF_ARGS(SHmShootArgs) = {3, 999.0f, HmShieldTarget(ctx), 0, 0.0f};
        KVN_CALL(*BfSlot<HmAimAtTargetOrPosition>(ctx));
    }
    KVN_CHANGE_STATE(HmState(kHm_FlankTargetState));
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

// The hostage seen again changes nothing; the player heard reloading is flanked; leaving the
// camera's view, a hit by the player or his shots reaching the limit release the fire. Every
// message then goes to the attack's handler, but the hostage sighting.
void Alllevels_Human_AttackHumanShieldState_messages(_ScriptState* ctx, unsigned short id, void* payload)
{
    SHmShieldVars* s = HmShieldVars(ctx);
    switch (id) {
    case kScriptMsg_perception: {
        if (!payload)
            break;
        PerceptionRecord r{};
        std::memcpy(&r, payload, sizeof r);
        if (r.m_lKind == SeenHumanShield)
            return;
        if (r.m_lKind == HeardReload && HmShotByPlayer(r.m_rSource))
            KvHandlerChangeState(ctx, HmState(kHm_FlankTargetState));
        break;
    }
    case kScriptMsg_cam_leavecamera: s->m_lShieldFlags &= ~kHmShieldHoldFire; break;
    case kScriptMsg_actordamage: {
        SHmDamageMsg m{};
        if (payload)
            std::memcpy(&m, payload, sizeof m);
        if (HmShotByPlayer(m.m_rAttacker))
            HmReleaseFire(ctx);
        break;
    }
    case kScriptMsg_tk3underfire: {
        SHmUnderFireMsg m{};
        if (payload)
            std::memcpy(&m, payload, sizeof m);
        if (HmShotByPlayer(m.m_rShooter)) {
            ++s->m_iPlayerShotCount;
            if (s->m_iPlayerShotCount >= HumanInUse()->m_Statics.savedBurstShotLimit + s->m_iExtraShotAllowance)
                HmReleaseFire(ctx);
        }
        break;
    }
    default: break;
    }
    KvPassOn(ctx, HmState(kHm_AttackHumanShieldState), id, payload);
}
