// The CIA agent's watch of the projector: the alert when the film starts in the wrong situation
// (in the VIP-room part of his script, seated, or when he comes into the room while it runs), the
// alert itself (tense, the run to the alert spot, the scripts listed to help, weapon drawn,
// pointing, standing alert, then back to idle), and the report of a player seen in the projector
// room in the wrong suit.
#include "scripts/missions/m11/m11agentcia.h"

#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "scripts/library/perception/perceptionconverter.h"

#include <cstring>

namespace M11 {

namespace {

using AcSuitAcceptedSlot = KvSlot<kAcSlotIsTeskerSuitAccepted, SAcResultArgs>;
using AcReportSlot = KvSlot<kAcSlotSendTeskerPerceptionToListedScripts, SAcFlagArgs>;

bool AcAlertRunning(_ScriptState* ctx)
{
    return (AcFlags(ctx) & kAcProjectorAlertActive) != 0;
}

// The projector's start in a VIP-room state: the alert only in the room and when none runs. The
// message stops here in any case.
void AcVipProjectorOn(_ScriptState* ctx)
{
    AcFlags(ctx) |= kAcProjectorOn;
    if ((AcFlags(ctx) & kAcInsideRoom) && !AcAlertRunning(ctx))
        AcStartAlert(ctx, true);
}

}  // namespace

void AcStartAlert(_ScriptState* ctx, bool raise)
{
    if (raise)
        AcFlags(ctx) |= kAcAlertRaised;
    KvHandlerChangeState(ctx, Ac(kAc_ProjectorAlertState));
}

void AcVipMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id == kScriptMsg_evm11_projectorturnedon && ctx->m_pInstanceVars) {
        AcVipProjectorOn(ctx);
        return;
    }
    KvPassOn(ctx, Ac(kAc_WaitForProjectorState), id, payload);
}

void AcAlertMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (ctx->m_pInstanceVars && id == kScriptMsg_evm11_projectorturnedon) {
        AcFlags(ctx) |= kAcProjectorOn;
        AcStartAlert(ctx, false);
        return;
    }
    if (ctx->m_pInstanceVars && id == kScriptMsg_objectvisible) {
        SAcResultArgs accepted{};
        PcCallSlot<AcSuitAcceptedSlot>(ctx, accepted);
        uint32_t seen = 0;
        if (payload)
            std::memcpy(&seen, payload, sizeof seen);
        if (seen && seen == AcPlayer() && (AcFlags(ctx) & kAcPlayerInProjectorRoom) && accepted.m_bResult &&
            AcProjectorRoomSighting(ctx, seen))
            return;
        // The suitcase rule of the class handler does not apply here: straight to the bases.
        ctx->m_pHandlerChain = g_Agentcia.m_Class.m_pBase;
        KvPassToClass(ctx, id, payload);
        return;
    }
    KvPassOn(ctx, Ac(kAc_ProjectorAlertState), id, payload);
}

bool AcProjectorClassMessage(_ScriptState* ctx, unsigned short id, void*)
{
    uint16_t& f = AcFlags(ctx);
    switch (id) {
    case kScriptMsg_evm11_projectorturnedon:
        f |= kAcProjectorOn;
        if ((HmFlags(ctx) & kHmSitting) && !AcAlertRunning(ctx))
            AcStartAlert(ctx, true);
        return true;
    case kScriptMsg_evm11_projectorturnedoff:
        f &= static_cast<uint16_t>(~kAcProjectorOn);
        return true;
    case kScriptMsg_checkinsideroomenter: {
        const bool filmOn = (f & kAcProjectorOn) != 0;
        f |= kAcInsideRoom;
        if (filmOn && PcVars(ctx)->m_StoredPerception.m_lLevel <= 2)
            AcStartAlert(ctx, false);
        return true;
    }
    case kScriptMsg_checkinsideroomleave:
        f &= static_cast<uint16_t>(~kAcInsideRoom);
        return true;
    default:
        return false;
    }
}

bool AcProjectorRoomSighting(_ScriptState* ctx, uint32_t)
{
    SAcFlagArgs report{1, 0};
    PcCallSlot<AcReportSlot>(ctx, report);
    return true;
}

float AcProjectorAlertEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    Alllevels_Perceptionconverter_StorePerception(ctx, 0, 0, 3, 39);
    AcFlags(ctx) |= kAcProjectorAlertActive;
    KVN_RETURN();
    KVN_END();
}

float AcProjectorAlertDestroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    AcFlags(ctx) &= static_cast<uint16_t>(~kAcProjectorAlertActive);
    KVN_RETURN();
    KVN_END();
}

float AcProjectorAlertRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    Alllevels_Basefunc_StartAnimationSegment(ctx, 5, HumanInUse()->m_Statics.savedAnim_Movement_Ambient_Stand_Tense);
    KVN_SLEEP(1.5f);
    BF_ARGS(SBfWaypointArgs) = {AcVars(ctx)->m_rAlertSpot, 1, nullptr, 0, 0};
    KVN_CALL(BasefuncInUse()->m_RunToWaypoint);
    BF_ARGS(SAcFlagArgs) = {0, 0};
    KVN_CALL(g_Agentcia.m_SendCommandToListedScripts);
    if (HmVars(ctx)->m_iWeaponType != 0 && !(HmFlags(ctx) & kHmWeaponPulled)) {
        BF_ARGS(SHmWaitArgs) = {1};
        KVN_CALL(HumanInUse()->m_DrawWeapon);
    }
    KVN_AC_PLAY(HumanInUse()->m_Statics.savedAnim_AI_Point_Direction);
    KVN_AC_PLAY(HumanInUse()->m_Statics.savedAnim_AI_Point_Direction);
    KVN_AC_PLAY(HumanInUse()->m_Statics.savedAnim_Movement_Ambient_Stand_Alert);
    KVN_AC_PLAY(HumanInUse()->m_Statics.savedAnim_Movement_Ambient_Stand_Alert);
    KVN_CALL(*BfSlot<PcEnterIdle>(ctx));
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

float AcIsTeskerSuitAccepted(_ScriptState* ctx)
{
    KVN_BEGIN(SAcResultArgs, kBfCallee);
    if (AcFlags(ctx) & kAcAlertRaised) {
        self->m_Locals.m_bResult = 1;
        KVN_RETURN();
    }
    BF_ARGS(SAcResultArgs) = {0, 0};
    KVN_CALL(g_Agentcia.m_IsWearingListedSuit);
    self->m_Locals.m_bResult = BF_ARGS(SAcResultArgs).m_bResult ? 0 : 1;
    KVN_RETURN();
    KVN_END();
}

// The list's entries in order, the first match true; between entries it yields when the run's
// time is spent (a handler's call goes on to the end).
float AcIsWearingListedSuit(_ScriptState* ctx)
{
    KVN_BEGIN(SAcResultArgs, 0);
    self->m_Locals.m_bResult = 0;
    self->m_Locals.m_rSuit = BF_NATIVE(Silevelcontrol__Getcurrentteskersuit)();
    self->m_Locals.m_iCount = static_cast<int32_t>(BF_NATIVE(Zlist__Getcount)(AcVars(ctx)->m_rAllowedSuits));
    for (self->m_Locals.m_iIndex = 0; self->m_Locals.m_iIndex < self->m_Locals.m_iCount; ++self->m_Locals.m_iIndex) {
        if (self->m_Locals.m_rSuit ==
            BF_NATIVE(Zlist__Getref)(AcVars(ctx)->m_rAllowedSuits, static_cast<uint32_t>(self->m_Locals.m_iIndex))) {
            self->m_Locals.m_bResult = 1;
            KVN_RETURN();
        }
        KVN_CHECK_TIMEOUT();
    }
    KVN_RETURN();
    KVN_END();
}

float AcSendTeskerPerceptionToListedScripts(_ScriptState* ctx)
{
    KVN_BEGIN(SAcFlagArgs, kBfCallee);
    if (self->m_Locals.m_bFlag) {
        BF_ARGS(SAcFlagArgs) = {0, 0};
        KVN_CALL(g_Agentcia.m_SendCommandToListedScripts);
    }
    BF_ARGS(SBfSendPerceptionArgs) = {AcPlayer(), 0, 4, 2, {}};
    KVN_CALL(BasefuncInUse()->m_SendPerception);
    KVN_RETURN();
    KVN_END();
}

// One send to each listed script in list order; between sends it yields when the run's time is
// spent (a handler's call goes on to the end).
float AcSendCommandToListedScripts(_ScriptState* ctx)
{
    KVN_BEGIN(SAcFlagArgs, 0);
    self->m_Locals.m_iCount = static_cast<int32_t>(BF_NATIVE(Zlist__Getcount)(AcVars(ctx)->m_rProjectorResponders));
    for (self->m_Locals.m_iIndex = 0; self->m_Locals.m_iIndex < self->m_Locals.m_iCount; ++self->m_Locals.m_iIndex) {
        ScriptSF::SendScriptCommand(
            BF_NATIVE(Zlist__Getref)(AcVars(ctx)->m_rProjectorResponders, static_cast<uint32_t>(self->m_Locals.m_iIndex)),
            kScriptMsg_evm11projectorturnedonhelparrangerandcia, nullptr, BfOwnGeom(ctx));
        KVN_CHECK_TIMEOUT();
    }
    KVN_RETURN();
    KVN_END();
}

}  // namespace M11
