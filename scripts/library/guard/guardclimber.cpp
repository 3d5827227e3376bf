// The guard after a player seen climbing or moving oddly (InvestigateClimbingTeskerState): runs to
// the exit closest to the climber (or, when that cannot be reached, to a reachable point near
// him), faces him and remarks on it, and stays while he is still seen at it, warning him now and
// then with the deny gesture. A trespass seen meanwhile is answered as a threat.
#include "scripts/library/guard/guard.h"

#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/civilian/civiliancalls.h"
#include "scripts/library/human/humanslots.h"

#include <cstring>

namespace {

// The chance of a warning in each round of the watch.
constexpr float kGdClimberWarning = 0.2f;

struct SGdClimbLocals {
    float m_afExit[3];
};

// The level's exit closest to the climber, seen from the guard; false when there is none.
bool GdClimberExit(_ScriptState* ctx, float* exit)
{
    float own[3] = {};
    BF_NATIVE(Zgeom__Getposition)(own, BfOwnGeom(ctx));
    BF_NATIVE(Math__Vreset)(exit);
    return BF_NATIVE(Silevelcontrol__Getclosestexitposforclimbingtesker)(own, exit) != 0;
}

float Alllevels_Guard_InvestigateClimbingTeskerState_run(_ScriptState* ctx)
{
    KVN_BEGIN(SGdClimbLocals, kBfCallee);
    Alllevels_Human_SetRandomPuzzledMood(ctx);
    if (!GdClimberExit(ctx, self->m_Locals.m_afExit)) {
        KVN_CALL(*BfSlot<GdEnterIdle>(ctx));
        KVN_SLEEP(-1.0f);
    }
    BF_NATIVE(Zactor__Setstopdistance)(BfOwnGeom(ctx), -200.0f);
    BF_ARGS(SBfPositionFollowArgs) = {};
    std::memcpy(BF_ARGS(SBfPositionFollowArgs).m_afPosition, self->m_Locals.m_afExit, sizeof self->m_Locals.m_afExit);
    KVN_CALL(BasefuncInUse()->m_RunToPositionWithFollowUp);
    if (PcVars(ctx)->m_lPathStatus != 2) {
        BF_ARGS(SBfPositionFollowArgs) = {};
        BF_NATIVE(Silevelcontrol__Getreachableteskerpfpos)(BF_ARGS(SBfPositionFollowArgs).m_afPosition);
        BF_NATIVE(Zactor__Setstopdistance)(BfOwnGeom(ctx), -200.0f);
        KVN_CALL(BasefuncInUse()->m_RunToPositionWithFollowUp);
    }
    CV_TURN_TO(CvPlayer(), 1u);
    Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, CvPlayer());
    KVN_CALL(*BfSlot<CvSpeakSuspiciousTeskerBehavior>(ctx));
    while (Alllevels_Perceptionconverter_HasLastVisualKindBit(ctx, 18)) {
        KVN_CHECK_TIMEOUT();
        if (BF_NATIVE(Engine__Random)() < kGdClimberWarning) {
            KVN_CALL(*BfSlot<CvSpeakSuspiciousTeskerBehavior>(ctx));
            GD_DENY_GESTURE();
        }
        KVN_CALL(HumanInUse()->m_RunIdleBehaviour);
    }
    KVN_CALL(*BfSlot<GdEnterIdle>(ctx));
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

float Alllevels_Guard_InvestigateClimbingTeskerState_destroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, 0);
    BF_NATIVE(Ztk3Actor__Enableubholdanims)(BfOwnGeom(ctx));
    KVN_RETURN();
    KVN_END();
}

// A trespass seen while the guard watches the climber reaches the suspicious state's handler as a
// threat.
void Alllevels_Guard_InvestigateClimbingTeskerState_messages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id == kScriptMsg_perception && payload) {
        PerceptionRecord r;
        std::memcpy(&r, payload, sizeof r);
        if (r.m_lKind == SeenInUnallowedZone) {
            r.m_lLevel = Threatening;
            KvPassOn(ctx, GdState(kGd_InvestigateClimbingTeskerState), id, &r);
            return;
        }
    }
    KvPassOn(ctx, GdState(kGd_InvestigateClimbingTeskerState), id, payload);
}

}  // namespace

void GuardFillClimberStates(SGuardRecords* r)
{
    SGdState& s = r->m_aStates[kGd_InvestigateClimbingTeskerState];
    s.m_Run = {&Alllevels_Guard_InvestigateClimbingTeskerState_run, KvFrameSize<SGdClimbLocals>(), 0, 0, nullptr};
    r->m_InvestigateClimbingDestroy = {&Alllevels_Guard_InvestigateClimbingTeskerState_destroy,
                                       KvFrameSize<KvNoLocals>(), 0, 0, nullptr};
    s.m_State.m_pExit = &r->m_InvestigateClimbingDestroy;
    s.m_State.m_pfnHandler = &Alllevels_Guard_InvestigateClimbingTeskerState_messages;
}
