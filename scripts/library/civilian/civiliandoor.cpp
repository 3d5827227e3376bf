// The civilian's suspicious level: ProtectDoorState tells a door being picked that it is
// protected and warns the picker, or answers the threat, relays help requests, warns a
// trespasser or calls for help; CallForHelpState looks for a guard; WarnAboutLockpickingState
// warns in rounds of 3.5 s (one civilian of the module speaks) and then watches the player.
// Every doorprotect sent is answered by a doorunprotect when the door state is left.
#include "scripts/library/civilian/civiliancalls.h"
#include "scripts/library/civilian/civilianstates.h"

#include "scripts/library/human/humanmsgrecords.h"
#include "script/scriptmsgids.h"

#include <cstring>

namespace {

constexpr float kCvLockpickRound = 3.5f;

bool CvDoorTeskerVisible(_ScriptState* ctx)
{
    return CV_NATIVE(Ztk3Actor__Isteskervisible)(BfOwnGeom(ctx)) != 0;
}

bool CvIsLockpickingWarner(_ScriptState* ctx)
{
    return CivilianInUse()->m_Statics.savedLockpickingWarner == BfOwnGeom(ctx);
}

// Tells the protected door that this civilian protects it.
void CvSendDoorProtect(_ScriptState* ctx)
{
    SCivilianVars* v = CvVars(ctx);
    v->m_nCivilianFlags |= kCvDoorProtectSent;
    SCvDoorProtectMsg m{BfOwnGeom(ctx)};
    ScriptSF::SendCommand(v->m_rProtectedDoor, kScriptMsg_doorprotect, &m, BfOwnGeom(ctx));
}

// Tells the protected door that this civilian no longer protects it, once for its doorprotect.
void CvSendDoorUnprotect(_ScriptState* ctx)
{
    SCivilianVars* v = CvVars(ctx);
    if (v->m_rProtectedDoor && (v->m_nCivilianFlags & kCvDoorProtectSent)) {
        SCvDoorProtectMsg m{BfOwnGeom(ctx)};
        ScriptSF::SendCommand(v->m_rProtectedDoor, kScriptMsg_doorunprotect, &m, BfOwnGeom(ctx));
    }
    v->m_nCivilianFlags &= static_cast<uint8_t>(~kCvDoorProtectSent);
}

// The door being picked becomes the protected one. The run starts again without leaving the
// state when a child state is left for it: a door told already is not told again, and a door
// given up for another one is told first.
void CvProtectPickedDoor(_ScriptState* ctx, uint32_t door)
{
    SCivilianVars* v = CvVars(ctx);
    if (v->m_rProtectedDoor != door)
        CvSendDoorUnprotect(ctx);
    v->m_rProtectedDoor = door;
}

// A guard (type 1) or police officer (type 5) within 1500.
bool CvHelperNear(_ScriptState* ctx)
{
    float direction[3] = {0.0f, 0.0f, 0.0f};
    return CV_NATIVE(Ztk3Actor__Findclosestcharactertype)(BfOwnGeom(ctx), 34, direction, 1500.0f) != 0;
}

}  // namespace

bool CvPlayerOpensProtectedDoor(_ScriptState* ctx, const void* payload)
{
    if (!payload || !ctx || !ctx->m_pInstanceVars)
        return false;
    SCvDoorOpenMsg m;
    std::memcpy(&m, payload, sizeof m);
    return m.m_rDoor != 0 && m.m_rDoor == CvVars(ctx)->m_rProtectedDoor && m.m_rOpener == CvPlayer();
}

// Doors standing at status 0 or 2 send the civilian into hiding.
float Alllevels_Civilian_F181(_ScriptState* ctx)
{
    KVN_BEGIN(SCvDoorArgs, kBfCallee);
    {
        const int status = CV_NATIVE(Scene__Getdoorstatus)(self->m_Locals.m_rDoor);
        if (status != 0 && status != 2) {
            KVN_RETURN();
        }
    }
    KVN_CHANGE_STATE(HmState(kHm_HideFromThreatState));
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Civilian_ProtectDoorState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    for (;;) {
        Alllevels_Human_SetRandomAnxiousMood(ctx);
        if (PcVars(ctx)->m_StoredPerception.m_lReason == ReasonLockpicking &&
            CV_NATIVE(Silevelcontrol__Isteskerlockpicking)() && CvDoorTeskerVisible(ctx)) {
            CvProtectPickedDoor(ctx, CV_NATIVE(Silevelcontrol__Getdoorpickedbytk)());
            if (CvVars(ctx)->m_rProtectedDoor) {
                BF_ARGS(SCvDoorArgs) = {CvVars(ctx)->m_rProtectedDoor};
                KVN_CALL(CivilianInUse()->m_F181);
                if (!(CvVars(ctx)->m_nCivilianFlags & kCvDoorProtectSent))
                    CvSendDoorProtect(ctx);
            }
            KVN_CALL(*BfSlot<CvSpeakSuspiciousTeskerBehavior>(ctx));
            KVN_CHANGE_STATE(CvState(kCv_WarnAboutLockpickingState));
        } else {
            BF_ARGS(SCvRecordArgs) = {PcVars(ctx)->m_StoredPerception};
            KVN_CALL(*BfSlot<CvReactToPerceivedThreat>(ctx));
            {
                const PerceptionRecord& s = PcVars(ctx)->m_StoredPerception;
                if (s.m_lKind == HeardHelpRequest && s.m_rSource) {
                    SHmHelpAcceptedMsg m{BfOwnGeom(ctx), 0};
                    ScriptSF::SendCommand(s.m_rSource, kScriptMsg_helprequestaccepted, &m, BfOwnGeom(ctx));
                }
            }
            if (PcVars(ctx)->m_StoredPerception.m_lKind == SeenInUnallowedZone &&
                (CvVars(ctx)->m_nCivilianFlags & kCvWarnsTrespassers) &&
                CivilianInUse()->m_Statics.savedTrespassWarner == 0) {
                CivilianInUse()->m_Statics.savedTrespassWarner = BfOwnGeom(ctx);
                BF_ARGS(SCvTrespassArgs) = {};
                BF_ARGS(SCvTrespassArgs).m_Record = PcVars(ctx)->m_StoredPerception;
                KVN_CALL(*BfSlot<CvWarnAboutTrespassing>(ctx));
            } else if (PcVars(ctx)->m_StoredPerception.m_lReason == ReasonSneakingClose ||
                       PcVars(ctx)->m_StoredPerception.m_lReason == ReasonRunningClose) {
                KVN_CHANGE_STATE(CvState(kCv_CallForHelpState));
            } else if (PcVars(ctx)->m_StoredPerception.m_lReason == ReasonRecognised ||
                       PcVars(ctx)->m_StoredPerception.m_lKind == HeardHelpRequest) {
                KVN_CALL(*BfSlot<CvEnterIdle>(ctx));
            } else {
                KVN_CHANGE_STATE(HmState(kHm_HideFromThreatState));
            }
        }
        // Back here only when a change was refused or a call returned: the next pass waits.
        KVN_SLEEP(kBfWaitFrame);
    }
    KVN_END_RUN();
}

float Alllevels_Civilian_ProtectDoorState_destroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    CvSendDoorUnprotect(ctx);
    KVN_RETURN();
    KVN_END();
}

void Alllevels_Civilian_ProtectDoorState_messages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id == kScriptMsg_doorprotectopen && CvPlayerOpensProtectedDoor(ctx, payload)) {
        KvHandlerChangeState(ctx, HmState(kHm_HideFromThreatState));
        return;
    }
    KvPassOn(ctx, CvState(kCv_ProtectDoorState), id, payload);
}

float Alllevels_Civilian_CallForHelpState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    CvStateVars(ctx)->m_Door.m_fLastMovementSeenTime = PcNow();
    CvStateVars(ctx)->m_Door.m_lCallForHelpFlags |= 1u;
    KVN_RETURN();
    KVN_END();
}

// Calls out to the player, then waits for a guard or police officer within 1500 (and hides) or
// for the player to stay unseen for 3 s (and goes idle).
float Alllevels_Civilian_CallForHelpState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    Alllevels_Human_SetRandomAngryMood(ctx);
    CV_NATIVE(Zactor__Setstopdistance)(BfOwnGeom(ctx), -200.0f);
    {
        SBfDistanceArgs& a = BF_ARGS(SBfDistanceArgs);
        a = {};
        a.m_fWalkDistance = 1000.0f;
        std::memcpy(a.m_afPosition, PcVars(ctx)->m_StoredPerception.m_afPosition, sizeof a.m_afPosition);
    }
    KVN_CALL(BasefuncInUse()->m_WalkIfNearElseRunToPosition);
    CV_TURN_TO(CvPlayer(), 1u);
    CvSpeak(ctx, 21);
    BF_ARGS(SHmSpeakArgs) = {1, PcVars(ctx)->m_StoredPerception.m_rSource};
    KVN_CALL(HumanInUse()->m_FaceTargetAndSpeak);
    KVN_SLEEP(4.0f);
    for (;;) {
        if (PcNow() - CvStateVars(ctx)->m_Door.m_fLastMovementSeenTime > 3.0f) {
            KVN_CALL(*BfSlot<CvEnterIdle>(ctx));
        } else if (CvHelperNear(ctx)) {
            KVN_CHANGE_STATE(HmState(kHm_HideFromThreatState));
        }
        KVN_SLEEP(kBfWaitFrame);
    }
    KVN_END_RUN();
}

float Alllevels_Civilian_CallForHelpState_destroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, 0);
    KVN_RETURN();
    KVN_END();
}

void Alllevels_Civilian_CallForHelpState_messages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id == kScriptMsg_perception && payload && ctx && ctx->m_pInstanceVars) {
        PerceptionRecord r;
        std::memcpy(&r, payload, sizeof r);
        if (r.m_lKind == SeenTesker && Alllevels_Perceptionconverter_IsMovementVisible(ctx))
            CvStateVars(ctx)->m_Door.m_fLastMovementSeenTime = PcNow();
    }
    KvPassOn(ctx, CvState(kCv_CallForHelpState), id, payload);
}

float Alllevels_Civilian_WarnAboutLockpickingState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    if (CivilianInUse()->m_Statics.savedLockpickingWarner == 0)
        CivilianInUse()->m_Statics.savedLockpickingWarner = BfOwnGeom(ctx);
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Civilian_WarnAboutLockpickingState_destroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    if (CvIsLockpickingWarner(ctx))
        CivilianInUse()->m_Statics.savedLockpickingWarner = 0;
    KVN_RETURN();
    KVN_END();
}

void Alllevels_Civilian_WarnAboutLockpickingState_messages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id == kScriptMsg_perception && payload && ctx && ctx->m_pInstanceVars) {
        PerceptionRecord r;
        std::memcpy(&r, payload, sizeof r);
        if (r.m_lReason == ReasonLockpicking && !(CvVars(ctx)->m_nCivilianFlags & kCvDoorProtectSent)) {
            CvVars(ctx)->m_rProtectedDoor = CV_NATIVE(Silevelcontrol__Getdoorpickedbytk)();
            if (CvVars(ctx)->m_rProtectedDoor)
                CvSendDoorProtect(ctx);
        }
    }
    KvPassOn(ctx, CvState(kCv_WarnAboutLockpickingState), id, payload);
}

// While the player picks the door: rounds of 3.5 s, the warner speaking at the second and third,
// hiding after the fourth. Then, at the stored level 2, the warner watches the player and rebukes
// them every 10 s within 400; the others go idle at once.
float Alllevels_Civilian_WarnAboutLockpickingState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    Alllevels_Human_SetRandomAngryMood(ctx);
    if (CV_NATIVE(Zgeom__Getdistancetopos)(BfOwnGeom(ctx), PcVars(ctx)->m_StoredPerception.m_afPosition) > 100.0f) {
        CV_NATIVE(Zactor__Setstopdistance)(BfOwnGeom(ctx), -100.0f);
        {
            SBfPositionFollowArgs& a = BF_ARGS(SBfPositionFollowArgs);
            a = {};
            std::memcpy(a.m_afPosition, PcVars(ctx)->m_StoredPerception.m_afPosition, sizeof a.m_afPosition);
        }
        KVN_CALL(BasefuncInUse()->m_RunToPositionWithFollowUp);
    }
    CV_TURN_TO(CvPlayer(), 1u);
    if (CV_NATIVE(Silevelcontrol__Isteskerlockpicking)()) {
        if (!(CvVars(ctx)->m_nCivilianFlags & kCvDoorProtectSent)) {
            CvVars(ctx)->m_rProtectedDoor = CV_NATIVE(Silevelcontrol__Getdoorpickedbytk)();
            if (CvVars(ctx)->m_rProtectedDoor) {
                BF_ARGS(SCvDoorArgs) = {CvVars(ctx)->m_rProtectedDoor};
                KVN_CALL(CivilianInUse()->m_F181);
                CvSendDoorProtect(ctx);
            }
        }
        CvStateVars(ctx)->m_Door.m_fNextWarning = PcNow() + kCvLockpickRound;
        CvStateVars(ctx)->m_Door.m_iWarningCount = 1;
        while (CV_NATIVE(Scene__Getdistancebetweenobjects)(CvPlayer(), CvVars(ctx)->m_rProtectedDoor) < 300.0f) {
            CV_TURN_TO(CvPlayer(), 1u);
            if (PcNow() > CvStateVars(ctx)->m_Door.m_fNextWarning) {
                if (CvStateVars(ctx)->m_Door.m_iWarningCount >= 4) {
                    KVN_CHANGE_STATE(HmState(kHm_HideFromThreatState));
                }
                SCvDoorVars& d = CvStateVars(ctx)->m_Door;
                d.m_fNextWarning = PcNow() + kCvLockpickRound;
                d.m_iWarningCount += 1;
                if (CvIsLockpickingWarner(ctx) && (d.m_iWarningCount == 2 || d.m_iWarningCount == 3))
                    CvSpeak(ctx, d.m_iWarningCount == 2 ? 66u : 67u);
            }
            KVN_SLEEP(0.2f);
        }
    }
    PcVars(ctx)->m_StoredPerception.m_lLevel = Strange;
    CV_TURN_TO(CvPlayer(), 1u);
    CvStateVars(ctx)->m_Door.m_fNextRebuke = PcNow() + 10.0f;
    while ((CV_NATIVE(Zgeom__Getdistancetoobject)(BfOwnGeom(ctx), CvPlayer()) < 300.0f || CvDoorTeskerVisible(ctx)) &&
           CvIsLockpickingWarner(ctx)) {
        CV_TURN_TO(CvPlayer(), 1u);
        if (CV_NATIVE(Zlink__Checkanimrunning)(BfOwnGeom(ctx), BfVars(ctx)->m_hIdleAnim)) {
            KVN_SLEEP(0.5f);
            continue;
        }
        if (PcNow() > CvStateVars(ctx)->m_Door.m_fNextRebuke) {
            CvStateVars(ctx)->m_Door.m_fNextRebuke = PcNow() + 10.0f;
            for (;;) {
                CV_TURN_TO(PcVars(ctx)->m_StoredPerception.m_rSource, 1u);
                if (!BF_ARGS(SBfCopyArgs).m_lResult)
                    break;
                KVN_SLEEP(0.01f);
            }
            if (CV_NATIVE(Zgeom__Getdistancetoobject)(BfOwnGeom(ctx), CvPlayer()) < 400.0f) {
                CvSpeak(ctx, 68);
                BF_ARGS(SBfAnimArgs) = CvDenyAccessArgs();
                KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
            }
        }
        BF_ARGS(SBfAnimArgs) = CvStandRelaxedArgs();
        KVN_CALL(*BfSlot<BfPlayIdleAnimationSegment>(ctx));
        KVN_SLEEP(0.5f);
    }
    KVN_CALL(*BfSlot<CvEnterIdle>(ctx));
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}
