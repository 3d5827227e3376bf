// Flanking a player who holds a hostage: the flankers of a module are shared out between his left
// and his right, each side-steps (the way his shots ask, else its own side) and runs to flanking
// positions until the hostage is let go or it leaves the camera's view. And the stand-off in an
// elevator with the player on its roof: the aim at the hatch, kneeling, and one character of the
// module alerting the others in the car.
#include "scripts/library/human/human.h"

#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/human/humanmsgrecords.h"
#include "script/scriptmsgids.h"

#include <cstring>

namespace {

uint32_t HmFlankTarget(_ScriptState* ctx)
{
    return PcVars(ctx)->m_rFightTarget;
}

bool HmFromPlayer(uint32_t who)
{
    return who != 0 && PerceptionconverterInUse() && who == PcStatics().m_rTesker;
}

}  // namespace

SHmFlankVars* HmFlankVars(_ScriptState* ctx)
{
    return reinterpret_cast<SHmFlankVars*>(ctx->m_pStateVars);
}

// The side with fewer flankers (a tie goes left) takes one more.
float Alllevels_Human_FlankTargetState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    {
        SHmFlankVars* f = HmFlankVars(ctx);
        SHumanStatics& st = HumanInUse()->m_Statics;
        f->m_lFlankFlags &= ~(kHmFlankLeftCameraView | kHmFlankStepLeftRequest | kHmFlankStepRightRequest);
        f->m_iFlankSide = st.savedRightFlankerCount < st.savedLeftFlankerCount ? 1 : 0;
        ++(f->m_iFlankSide ? st.savedRightFlankerCount : st.savedLeftFlankerCount);
    }
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Human_FlankTargetState_destroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    {
        SHumanStatics& st = HumanInUse()->m_Statics;
        --(HmFlankVars(ctx)->m_iFlankSide ? st.savedRightFlankerCount : st.savedLeftFlankerCount);
    }
    BF_NATIVE(Zlink__Lockfacing)(BfOwnGeom(ctx), 0);
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Human_FlankTargetState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    BF_NATIVE(Ztk3Actor__Playactorspeech)(BfOwnGeom(ctx), 44, 20);
    BF_ARGS(SHmWaitArgs) = {1};
    KVN_CALL(HumanInUse()->m_DrawWeapon);
    for (;;) {
        if ((HmFlankVars(ctx)->m_lFlankFlags & kHmFlankLeftCameraView) ||
            BF_NATIVE(Silevelcontrol__Gethumanshieldtarget)() == 0) {
            BF_ARGS(SHmShootArgs) = {3, 999.0f, HmFlankTarget(ctx), 0, 0.0f};
            KVN_CALL(*BfSlot<HmAimAtTargetOrPosition>(ctx));
            KVN_CHANGE_STATE(HmPlace(ctx, kHmPlaceAttackTarget));
        }
        KVN_SLEEP(kBfWaitFrame);
        HmFlankVars(ctx)->m_fDistance = BF_NATIVE(Zgeom__Getdistancetoobject)(BfOwnGeom(ctx), HmFlankTarget(ctx));
        if (HmFlankVars(ctx)->m_fDistance < 250.0f) {
            KVN_CALL(HumanInUse()->m_RetreatFromTarget);
        } else if (HmFlankVars(ctx)->m_fDistance > HmVars(ctx)->m_fEngageDistance) {
            BF_ARGS(SHmResultArgs) = {0};
            KVN_CALL(HumanInUse()->m_RepositionAndFireState_F162);
        }
        {
            SHmFlankVars* f = HmFlankVars(ctx);
            f->m_lFlankFlags |= f->m_iFlankSide ? kHmFlankStepRightRequest : kHmFlankStepLeftRequest;
            BF_ARGS(SHmSideStepArgs) = {(f->m_lFlankFlags & kHmFlankStepRightRequest) ? 1 : 0, 0};
        }
        KVN_CALL(HumanInUse()->m_SideStep);
        HmFlankVars(ctx)->m_lStepped = BF_ARGS(SHmSideStepArgs).m_lResult;
        HmFlankVars(ctx)->m_lFlankFlags &= ~(kHmFlankStepLeftRequest | kHmFlankStepRightRequest);
        if (!HmFlankVars(ctx)->m_lStepped) {
            {
                SHmFlankVars* f = HmFlankVars(ctx);
                f->m_lStepped = BF_NATIVE(Ztk3Actor__Getflankingpos)(BfOwnGeom(ctx), PcStatics().m_rTesker,
                                                                     static_cast<uint32_t>(f->m_iFlankSide),
                                                                     f->m_afPosition)
                                    ? 2u
                                    : 0u;
            }
            if (!HmFlankVars(ctx)->m_lStepped) {
                Alllevels_Human_UpdateAimCooldownByWeapon(ctx);
                KVN_CHANGE_STATE(HmState(kHm_AttackHumanShieldState));
            }
            BF_ARGS(SHmAimArgs) = {0.0f, 0};
            KVN_CALL(*BfSlot<HmAimWeaponAtObject>(ctx));
            BF_ARGS(SBfPositionFollowArgs) = {};
            std::memcpy(BF_ARGS(SBfPositionFollowArgs).m_afPosition, HmFlankVars(ctx)->m_afPosition,
                        sizeof HmFlankVars(ctx)->m_afPosition);
            KVN_CALL(BasefuncInUse()->m_RunToPositionWithFollowUp);
            BF_ARGS(SBfCopyArgs) = {1, 10.0f, HmFlankTarget(ctx), 0};
            KVN_CALL(HumanInUse()->m_TurnToFaceObject);
        }
        BF_ARGS(SBfCopyArgs) = {1, 10.0f, HmFlankTarget(ctx), 0};
        KVN_CALL(HumanInUse()->m_TurnToFaceObject);
        BF_ARGS(SHmAimArgs) = {0.0f, HmFlankTarget(ctx)};
        KVN_CALL(*BfSlot<HmAimWeaponAtObject>(ctx));
    }
    KVN_END_RUN();
}

// Leaving the camera's view ends the flanking at the next turn; a shot of the player asks for a
// step to the side it names and stops the run; the camera's entry is not the flanker's business.
void Alllevels_Human_FlankTargetState_messages(_ScriptState* ctx, unsigned short id, void* payload)
{
    switch (id) {
    case kScriptMsg_cam_leavecamera: HmFlankVars(ctx)->m_lFlankFlags |= kHmFlankLeftCameraView; return;
    case kScriptMsg_cam_entercamera: return;
    case kScriptMsg_tk3underfire: {
        SHmUnderFireMsg m{};
        if (payload)
            std::memcpy(&m, payload, sizeof m);
        if (HmFromPlayer(m.m_rShooter)) {
            HmFlankVars(ctx)->m_lFlankFlags |= m.m_nSide ? kHmFlankStepRightRequest : kHmFlankStepLeftRequest;
            Alllevels_Human_StopMovingAtDistance(ctx, 70.0f);
        }
        return;
    }
    default: break;
    }
    KvPassOn(ctx, HmState(kHm_FlankTargetState), id, payload);
}

float Alllevels_Human_ReactInElevatorState_destroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    if (HumanInUse()->m_Statics.savedElevatorAlertSender == BfOwnGeom(ctx))
        HumanInUse()->m_Statics.savedElevatorAlertSender = 0;
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Human_ReactInElevatorState_run(_ScriptState* ctx)
{
    KVN_BEGIN(SHmElevatorRunLocals, kBfCallee);
    self->m_Locals.m_rHatch = BF_NATIVE(Ztk3Actor__Getelevatorhatchgeom)(BfOwnGeom(ctx));
    if (self->m_Locals.m_rHatch) {
        BF_ARGS(SBfCopyArgs) = {1, 10.0f, self->m_Locals.m_rHatch, 0};
        KVN_CALL(HumanInUse()->m_TurnToFaceObject);
    }
    Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, self->m_Locals.m_rHatch);
    for (;;) {
        KVN_CHECK_TIMEOUT();
        self->m_Locals.m_rHatch = BF_NATIVE(Ztk3Actor__Getelevatorhatchgeom)(BfOwnGeom(ctx));
        if (self->m_Locals.m_rHatch) {
            BF_ARGS(SBfCopyArgs) = {1, 10.0f, self->m_Locals.m_rHatch, 0};
            KVN_CALL(HumanInUse()->m_TurnToFaceObject);
        }
        BF_ARGS(SHmAimArgs) = {0.0f, self->m_Locals.m_rHatch};
        KVN_CALL(*BfSlot<HmAimWeaponAtObject>(ctx));
        {
            // Kneeling for the rifles and the gun; other weapons aim standing with their delay.
            SHumanVars* v = HmVars(ctx);
            const SHumanStatics& st = HumanInUse()->m_Statics;
            if (v->m_iWeaponType == 3 || v->m_iWeaponType == 4 || v->m_iWeaponType == 2) {
                Alllevels_Basefunc_StartAnimationSegment(ctx, 5,
                                                         v->m_iWeaponType == 2 ? st.savedAnim_Weapon_ShootPoseGun_Kneel
                                                                               : st.savedAnim_Weapon_ShootPoseRifle_Kneel);
                v->m_fAimDelayBase = 0.0f;
            }
        }
        {
            // One character of the module at a time alerts the others in the car. A sender no
            // longer in an elevator (taken out of the level, which runs no clean-up) is replaced.
            SHumanStatics& st = HumanInUse()->m_Statics;
            if (st.savedElevatorAlertSender != 0 && st.savedElevatorAlertSender != BfOwnGeom(ctx) &&
                BF_NATIVE(Ztk3Actor__Isinelevator)(st.savedElevatorAlertSender) == 0)
                st.savedElevatorAlertSender = 0;
            if (st.savedElevatorAlertSender == 0)
                st.savedElevatorAlertSender = BfOwnGeom(ctx);
            if (st.savedElevatorAlertSender == BfOwnGeom(ctx)) {
                PerceptionRecord r = PcVars(ctx)->m_StoredPerception;
                r.m_lReason = 24;
                BF_NATIVE(Ztk3Actor__Broadcasttoothersinelevator)(
                    BfOwnGeom(ctx), BF_NATIVE(Ztk3Actor__Isinelevator)(BfOwnGeom(ctx)), _ZSC_EVENT{kScriptMsg_perception, &r});
            }
        }
        KVN_SLEEP(1.0f);
    }
    KVN_END_RUN();
}

// The player seen (not through the car's own alert) brings the fight back; the player noticed
// becomes the target. Every message then goes to the attack's handler.
void Alllevels_Human_ReactInElevatorState_messages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id == kScriptMsg_perception && payload) {
        PerceptionRecord r{};
        std::memcpy(&r, payload, sizeof r);
        if ((r.m_lKind == SeenKnownSuspect || r.m_lKind == SeenHumanShield) && r.m_lReason != 24) {
            KvHandlerChangeState(ctx, HmPlace(ctx, kHmPlaceAttackTarget));
        } else if (r.m_lKind == SeenTesker) {
            Alllevels_Perceptionconverter_SetFightTarget(ctx, r.m_lSuit, r.m_rSource);
            if (r.m_lReason != 24)
                KvHandlerChangeState(ctx, HmPlace(ctx, kHmPlaceAttackTarget));
        }
    }
    KvPassOn(ctx, HmState(kHm_ReactInElevatorState), id, payload);
}
