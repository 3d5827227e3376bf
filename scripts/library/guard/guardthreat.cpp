// The guard's threatening and dangerous levels: a known source is attacked; a sound sends the
// guard into cover (FightFromCoverState), asking the fight controller first whom the shooter
// fights, and on to the sound's answer while a shot is recent; a perception from a usable object
// has the guard use that object.
#include "scripts/library/guard/guard.h"

#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/civilian/armed.h"
#include "scripts/library/civilian/civiliancalls.h"
#include "scripts/library/human/humanslots.h"

namespace {

// Beyond this the shooter's target is asked by radio channel, nearer by the close query.
constexpr float kGdShooterFar = 1000.0f;

bool GdIsShot(uint32_t kind)
{
    return kind == HeardShot || kind == HeardSilencedShot;
}

// The player is fought by the one who shot: a threatening sighting of him, to the own script.
void GdSeePlayerFought(_ScriptState* ctx, uint32_t target)
{
    if (target != 0 && target == CvPlayer())
        Alllevels_Basefunc_SendPerceptionNow(ctx, CvPlayer(), 0, Threatening, SeenTesker);
}

// Whom the shooters of the stored shot and of a shot within the last 2 s fight.
void GdAskShootersTargets(_ScriptState* ctx)
{
    const PerceptionRecord& s = PcVars(ctx)->m_StoredPerception;
    const int channel = HmVars(ctx)->m_nRadioChannel;
    if (GdIsShot(s.m_lKind) && s.m_rSource != CvPlayer()) {
        GdSeePlayerFought(ctx, s.m_fDistance > kGdShooterFar ? BF_NATIVE(Fightcontroller__Querytarget)(s.m_rSource, channel)
                                                              : BF_NATIVE(Fightcontroller__Querytargetclose)(s.m_rSource));
    }
    const PerceptionRecord& last = PcVars(ctx)->m_LastShotPerception;
    if (PcNow() - 2.0f < last.m_fTime && last.m_rSource != CvPlayer()) {
        const uint32_t t = BF_NATIVE(Fightcontroller__Querytarget)(last.m_rSource, channel);
        if (t == CvPlayer() && BF_NATIVE(Ztk3Actor__Isteskervisible)(BfOwnGeom(ctx)))
            GdSeePlayerFought(ctx, t);
    }
}

// A shot within the last 10 s is answered as a sound: a shot stored is answered where it was
// heard, anything else at a point 300 around the last shot.
bool GdAnswerLastShot(_ScriptState* ctx)
{
    SPerceptionconverterVars* pc = PcVars(ctx);
    if (!(PcNow() - 10.0f < pc->m_LastShotPerception.m_fTime))
        return false;
    if (!GdIsShot(pc->m_StoredPerception.m_lKind)) {
        pc->m_StoredPerception = pc->m_LastShotPerception;
        BF_NATIVE(Pathfinder__Getposaroundpos)(pc->m_StoredPerception.m_afPosition, pc->m_LastShotPerception.m_afPosition,
                                               300.0f);
    }
    return true;
}

float Alllevels_Guard_FightFromCoverState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    Alllevels_Human_SetRandomDistressedMood(ctx);
    GdAskShootersTargets(ctx);
    KVN_CALL(ArmedInUse()->m_MoveIntoCover);
    if (GdAnswerLastShot(ctx)) {
        KVN_CHANGE_STATE(GdState(kGd_SoundResponseState));
    }
    CV_STAND();
    BF_ARGS(SHmWaitArgs) = {1};
    KVN_CALL(*BfSlot<HmHolsterWeapon>(ctx));
    KVN_CALL(*BfSlot<GdEnterIdle>(ctx));
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

float Alllevels_Guard_FightFromCoverState_destroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    if (BasefuncInUse())
        BF_NATIVE(Coverlist__Releasecover)(BasefuncInUse()->m_Statics.m_rCoverList, &BfVars(ctx)->m_CoverSlot);
    KVN_RETURN();
    KVN_END();
}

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
    SGdState& c = r->m_aStates[kGd_FightFromCoverState];
    c.m_Run = GdThreatDesc(&Alllevels_Guard_FightFromCoverState_run, KvFrameSize<KvNoLocals>());
    r->m_FightFromCoverDestroy = GdThreatDesc(&Alllevels_Guard_FightFromCoverState_destroy, KvFrameSize<KvNoLocals>());
    c.m_State.m_pExit = &r->m_FightFromCoverDestroy;
}
