// The guard's threatening and dangerous levels: a known source is attacked (a sound first sends
// the guard into cover); a perception from a usable object has the guard use that object.
#include "scripts/library/guard/guard.h"

#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/civilian/civiliancalls.h"
#include "scripts/library/human/humanslots.h"

namespace {

// NotorietyResponseState: attack the stored source, or go into cover for a sound.
float Alllevels_Guard_NotorietyResponseState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    Alllevels_Human_SetRandomAngryMood(ctx);
    if (PerceptionIsSound(PcVars(ctx)->m_StoredPerception.m_lKind)) {
        KVN_CHANGE_STATE(GdState(kGd_FightFromCoverState));
    }
    CV_TURN_TO(PcVars(ctx)->m_StoredPerception.m_rSource, 1u);
    BF_ARGS(SHmWaitArgs) = {1};
    KVN_CALL(HumanInUse()->m_DrawWeapon);
    if (!PcVars(ctx)->m_StoredPerception.m_rSource) {
        KVN_CALL(*BfSlot<GdEnterIdle>(ctx));
    }
    KVN_CALL(*BfSlot<CvSpeakThreateningTeskerBehavior>(ctx));
    if (PcVars(ctx)->m_StoredPerception.m_lReason == ReasonRecognised) {
        KVN_CALL(*BfSlot<CvRespondToNotoriety>(ctx));
    }
    Alllevels_Perceptionconverter_SetFightTarget(ctx, PcVars(ctx)->m_StoredPerception.m_lSuit,
                                                 PcVars(ctx)->m_StoredPerception.m_rSource);
    KVN_CHANGE_STATE(CvPlace(ctx, kHmPlaceAttackTarget));
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

// UseObjectState: the source's usable object drives the guard through its use (its slot 6).
float Alllevels_Guard_UseObjectState_run(_ScriptState* ctx)
{
    KVN_BEGIN(SCvRunWord, kBfCallee);
    self->m_Locals.m_lWord = ScriptSF::FindScriptStateByRef(PcVars(ctx)->m_StoredPerception.m_rSource,
                                                            "alllevels.useable.useable_object");
    if (self->m_Locals.m_lWord) {
        CV_ALIEN_CALL(self->m_Locals.m_lWord, CvAlienSlot(self->m_Locals.m_lWord, 6), SUseUserArgs,
                      a.m_rUser = ScriptSF::FindScriptStateByRef(BfOwnGeom(ctx), "alllevels.basefunc"));
    }
    KVN_CALL(*BfSlot<GdEnterIdle>(ctx));
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

_FUNCTIONCONTROLLER GdThreatDesc(ScriptFunction code, uint16_t frame)
{
    return {code, frame, 0, 0, nullptr};
}

}  // namespace

void GuardFillThreatStates(SGuardRecords* r)
{
    r->m_aStates[kGd_NotorietyResponseState].m_Run =
        GdThreatDesc(&Alllevels_Guard_NotorietyResponseState_run, KvFrameSize<KvNoLocals>());
    r->m_aStates[kGd_UseObjectState].m_Run = GdThreatDesc(&Alllevels_Guard_UseObjectState_run, KvFrameSize<SCvRunWord>());
}
