// The player hiding in a closet: the run to where he was last perceived, the aim at the closet, a
// shot a second and the kill while he stays inside; out of it, he is attacked as anywhere.
#include "scripts/library/human/human.h"

#include "scripts/library/basefunc/basefuncnatives.h"
#include "script/scriptmsgids.h"

#include <cstring>

namespace {

SHmClosetVars* HmClosetVars(_ScriptState* ctx)
{
    return reinterpret_cast<SHmClosetVars*>(ctx->m_pStateVars);
}

uint32_t HmClosetPlayer()
{
    return PerceptionconverterInUse() ? PcStatics().m_rTesker : 0;
}

}  // namespace

float Alllevels_Human_ApproachHidingClosetState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    HmClosetVars(ctx)->m_rHidingCloset = BF_NATIVE(Silevelcontrol__Getteskerhidecloset)();
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Human_ApproachHidingClosetState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    BF_NATIVE(Zactor__Setstopdistance)(BfOwnGeom(ctx), -200.0f);
    BF_ARGS(SBfPositionFollowArgs) = {};
    std::memcpy(BF_ARGS(SBfPositionFollowArgs).m_afPosition, PcVars(ctx)->m_StoredPerception.m_afPosition,
                sizeof(float[3]));
    KVN_CALL(BasefuncInUse()->m_RunToPositionWithFollowUp);
    if (HmClosetVars(ctx)->m_rHidingCloset != 0 &&
        BF_NATIVE(Silevelcontrol__Isteskerincloset)(HmClosetVars(ctx)->m_rHidingCloset)) {
        KVN_CHANGE_STATE(HmState(kHm_KillTeskerInClosetState));
    }
    KVN_CHANGE_STATE(HmPlace(ctx, kHmPlaceAttackTarget));
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

float Alllevels_Human_KillTeskerInClosetState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    BF_ARGS(SBfCopyArgs) = {1, 10.0f, HmClosetVars(ctx)->m_rHidingCloset, 0};
    KVN_CALL(HumanInUse()->m_TurnToFaceObject);
    BF_ARGS(SHmSpeakArgs) = {2, HmClosetPlayer()};
    KVN_CALL(HumanInUse()->m_FaceTargetAndSpeak);
    BF_ARGS(SHmAimArgs) = {0.0f, HmClosetVars(ctx)->m_rHidingCloset};
    KVN_CALL(*BfSlot<HmAimWeaponAtObject>(ctx));
    KVN_CHECK_TIMEOUT();
    while (BF_NATIVE(Silevelcontrol__Isteskerincloset)(HmClosetVars(ctx)->m_rHidingCloset)) {
        KVN_SLEEP(1.0f);
        BF_ARGS(SHmShootArgs) = {2, 999.0f, 0, 0, 0.0f};
        KVN_CALL(*BfSlot<HmAimAtTargetOrPosition>(ctx));
        BF_NATIVE(Silevelcontrol__Killteskerincloset)();
    }
    BF_ARGS(SHmAimArgs) = {0.0f, HmClosetPlayer()};
    KVN_CALL(*BfSlot<HmAimWeaponAtObject>(ctx));
    KVN_CHANGE_STATE(HmPlace(ctx, kHmPlaceAttackTarget));
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

// Both closet states: the lost-sight perception is dropped whatever its source; any other
// perception of the player brings the attack back; the rest goes to the attack's handler.
void Alllevels_Human_ClosetStates_messages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id == kScriptMsg_perception && payload) {
        PerceptionRecord r{};
        std::memcpy(&r, payload, sizeof r);
        if (r.m_lKind == LostSource)
            return;
        if (r.m_rSource != 0 && r.m_rSource == HmClosetPlayer()) {
            KvHandlerChangeState(ctx, HmPlace(ctx, kHmPlaceAttackTarget));
            return;
        }
    }
    KvPassOn(ctx, HmState(kHm_KillTeskerInClosetState), id, payload);
}
