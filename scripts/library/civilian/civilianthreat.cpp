// The civilian under threat: the dangerous-level turn, the threatening-level reaction (flee, or
// attack when armed and lucky), the threat response of the door state, the speech of
// suspicious and threatening behaviour, the answer to a notorious player (one pointing gesture
// every 2 s among all civilians of the module) and the check of the nearest wanted poster.
#include "scripts/library/civilian/civiliancalls.h"
#include "scripts/library/civilian/civilianstates.h"

#include <cstring>

namespace {

uint32_t CvThreatSource(_ScriptState* ctx)
{
    return PcVars(ctx)->m_StoredPerception.m_rSource;
}

struct SCvSpeechRow {
    uint32_t m_lReason;
    uint32_t m_lSpeech;
    uint32_t m_lEvent;
};
constexpr SCvSpeechRow kCvSuspiciousRows[] = {
    {ReasonLockpicking, 20, 19}, {ReasonSneakingClose, 21, 19}, {ReasonSuspiciousMovement, 22, 0},
    {ReasonRecognised, 59, 0}};
constexpr SCvSpeechRow kCvThreateningRows[] = {
    {ReasonViolence, 27, 20},     {ReasonChangingClothes, 28, 20},   {ReasonDraggingBody, 29, 20},
    {ReasonDraggingFemaleBody, 30, 20}, {ReasonWeaponSeen, 31, 20}, {ReasonSpecialWeaponSeen, 38, 20},
    {ReasonRecognised, 60, 20}};

template <size_t N>
uint32_t CvSpeechOf(const SCvSpeechRow (&rows)[N], uint32_t reason, uint32_t* event)
{
    for (const SCvSpeechRow& r : rows) {
        if (r.m_lReason == reason) {
            if (event)
                *event = r.m_lEvent;
            return r.m_lSpeech;
        }
    }
    if (event)
        *event = 0;
    return 0;
}

void CvSpeakWithEvent(_ScriptState* ctx, uint32_t speech, uint32_t event)
{
    if (speech)
        CV_NATIVE(Ztk3Actor__Playactorspeech)(BfOwnGeom(ctx), speech, event);
}

// The speech of a table for the stored reason.
void CvSpeakForStoredReason(_ScriptState* ctx, uint32_t (*table)(uint32_t, uint32_t*))
{
    uint32_t event = 0;
    const uint32_t speech = table(PcVars(ctx)->m_StoredPerception.m_lReason, &event);
    CvSpeakWithEvent(ctx, speech, event);
}

}  // namespace

uint32_t CvSuspiciousSpeech(uint32_t reason, uint32_t* event)
{
    return CvSpeechOf(kCvSuspiciousRows, reason, event);
}

uint32_t CvThreateningSpeech(uint32_t reason, uint32_t* event)
{
    return CvSpeechOf(kCvThreateningRows, reason, event);
}

uint32_t CvTrespassSpeech(uint32_t warning)
{
    return warning <= 2 ? 37 - warning : 0;
}

float Alllevels_Civilian_SpeakSuspiciousTeskerBehavior(_ScriptState* ctx)
{
    KVN_BEGIN(SHmAnyArgs, 0);
    CvSpeakForStoredReason(ctx, &CvSuspiciousSpeech);
    KVN_RETURN();
    KVN_END();
}

// An intrusion is no speech: it goes to the intrusion slot.
float Alllevels_Civilian_SpeakThreateningTeskerBehavior(_ScriptState* ctx)
{
    KVN_BEGIN(SHmAnyArgs, kBfCallee);
    if (PcVars(ctx)->m_StoredPerception.m_lReason == ReasonIntruding) {
        KVN_CALL(*BfSlot<CvReactToIntrusion>(ctx));
        KVN_RETURN();
    }
    CvSpeakForStoredReason(ctx, &CvThreateningSpeech);
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Civilian_SpeakTrespassWarning(_ScriptState* ctx)
{
    KVN_BEGIN(SCvWarningArgs, 0);
    CvSpeakWithEvent(ctx, CvTrespassSpeech(self->m_Locals.m_lWarning), 0);
    KVN_RETURN();
    KVN_END();
}

// The dangerous level: a usable object as source is used; anything else is faced and fled.
float Alllevels_Civilian_TurnToFaceDisturbanceState_run(_ScriptState* ctx)
{
    KVN_BEGIN(SCvRunWord, kBfCallee);
    Alllevels_Human_SetRandomDistressedMood(ctx);
    self->m_Locals.m_lWord =
        ScriptSF::FindScriptStateByRef(CvThreatSource(ctx), "alllevels.useable.useable_object");
    if (self->m_Locals.m_lWord) {
        CV_ALIEN_CALL(self->m_Locals.m_lWord, CvAlienSlot(self->m_Locals.m_lWord, 6),
                      SUseUserArgs, a.m_rUser = ScriptSF::FindScriptStateByRef(BfOwnGeom(ctx), "alllevels.basefunc"));
        KVN_CALL(*BfSlot<CvEnterIdle>(ctx));
    }
    CV_TURN_TO(CvThreatSource(ctx), 1u);
    KVN_CHANGE_STATE(HmState(kHm_FleeFromThreatState));
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

// The threatening level: an armed civilian facing the player's sight or damage attacks when the
// draw is below the difficulty's attack chance or its weapon is out; anyone else flees, marking a
// seen player as a known suspect and its fight target first.
float Alllevels_Civilian_ThreatReactionState_run(_ScriptState* ctx)
{
    KVN_BEGIN(SCvRunWord, kBfCallee);
    Alllevels_Human_SetRandomDistressedMood(ctx);
    if (PerceptionIsSound(PcVars(ctx)->m_StoredPerception.m_lKind)) {
        BF_ARGS(SCvLevelArgs) = {PcVars(ctx)->m_StoredPerception.m_lLevel};
        KVN_CALL(*BfSlot<CvSpeakWarning>(ctx));
    }
    CV_TURN_TO(CvThreatSource(ctx), 1u);
    KVN_CALL(*BfSlot<CvSpeakThreateningTeskerBehavior>(ctx));
    if (PcVars(ctx)->m_StoredPerception.m_lReason == ReasonRecognised) {
        KVN_CALL(*BfSlot<CvRespondToNotoriety>(ctx));
    }
    {
        const PerceptionRecord& s = PcVars(ctx)->m_StoredPerception;
        const bool player = s.m_rSource == CvPlayer() && s.m_rSource != 0;
        const bool visual = PerceptionIsVisual(s.m_lKind);
        if (player && (visual || s.m_lKind == Damaged) && (BfVars(ctx)->m_lBaseFlags & kBfHasWeaponSettings) &&
            (BF_NATIVE(Engine__Random)() <
                 PerceptionconverterInUse()->m_Statics.m_DifficultySettings.CivilianAttackTKPercentage ||
             (BfVars(ctx)->m_lHumanFlags & kHmWeaponPulled))) {
            Alllevels_Perceptionconverter_SetFightTarget(ctx, s.m_lSuit, s.m_rSource);
            self->m_Locals.m_lWord = 1;
        } else {
            if (player && visual) {
                PcVars(ctx)->m_StoredPerception.m_lKind = SeenKnownSuspect;
                Alllevels_Perceptionconverter_SetFightTarget(ctx, s.m_lSuit, CvPlayer());
            }
            self->m_Locals.m_lWord = 0;
        }
    }
    if (self->m_Locals.m_lWord) {
        KVN_CHANGE_STATE(CvPlace(ctx, kHmPlaceAttackTarget));
    } else {
        KVN_CHANGE_STATE(HmState(kHm_FleeFromThreatState));
    }
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

// The threat response of the door state.
float Alllevels_Civilian_ReactToPerceivedThreat(_ScriptState* ctx)
{
    KVN_BEGIN(SCvRecordArgs, kBfCallee);
    if (PerceptionIsSound(PcVars(ctx)->m_StoredPerception.m_lKind)) {
        BF_ARGS(SCvLevelArgs) = {PcVars(ctx)->m_StoredPerception.m_lLevel};
        KVN_CALL(*BfSlot<CvSpeakWarning>(ctx));
    } else if (CvThreatSource(ctx) == CvPlayer()) {
        KVN_CALL(*BfSlot<CvSpeakSuspiciousTeskerBehavior>(ctx));
    }
    CV_TURN_TO(self->m_Locals.m_Record.m_rSource, 1u);
    if (self->m_Locals.m_Record.m_lReason == ReasonRecognised) {
        KVN_CALL(*BfSlot<CvReactToPoster>(ctx));
    }
    KVN_RETURN();
    KVN_END();
}

// Turns to the source; points at it unless another civilian of the module pointed within 2 s.
float Alllevels_Civilian_RespondToNotoriety(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    CV_TURN_TO(CvThreatSource(ctx), 1u);
    if (PcNow() > CivilianInUse()->m_Statics.savedStatic3 + 2.0f) {
        CivilianInUse()->m_Statics.savedStatic3 = PcNow();
        if (CV_NATIVE(Item__Getlhanditem)(BfOwnGeom(ctx)) == 0) {
            BF_ARGS(SBfUbArgs) = {HumanInUse()->m_Statics.savedAnim_AI_Point_Direction, 0};
            KVN_CALL(*BfSlot<BfPlayScriptUbAnimationAndWait>(ctx));
        }
    }
    KVN_RETURN();
    KVN_END();
}

bool Alllevels_Civilian_PosterRaises(_ScriptState* ctx)
{
    (void)ctx;
    const int32_t notoriety = PerceptionconverterInUse()->m_Statics.m_iNotoriety;
    const float r = BF_NATIVE(Engine__Random)();
    return notoriety < 60 ? r < 0.5f : r < 0.75f;
}

// At the nearest poster a gesture, and by the notoriety a raise to the threatening level; with
// no poster a grumble or a scratch and a shrug. The look is put back however it ends.
float Alllevels_Civilian_ReactToPoster(_ScriptState* ctx)
{
    KVN_BEGIN(SCvPosterArgs, kBfCallee);
    self->m_Locals.m_rPoster = 0;
    std::memset(self->m_Locals.m_afPosition, 0, sizeof self->m_Locals.m_afPosition);
    {
        CV_NATIVE(Silevelcontrol__Getclosestposter)(BfOwnGeom(ctx), &self->m_Locals.m_rPoster,
                                                    self->m_Locals.m_afPosition);
    }
    if (self->m_Locals.m_rPoster) {
        {
            SBfPositionFollowArgs& a = BF_ARGS(SBfPositionFollowArgs);
            a = {};
            std::memcpy(a.m_afPosition, self->m_Locals.m_afPosition, sizeof a.m_afPosition);
        }
        KVN_CALL(BasefuncInUse()->m_RunToPositionWithFollowUp);
        CV_TURN_TO(self->m_Locals.m_rPoster, 0u);
        BF_ARGS(SHmResultArgs) = {0};
        KVN_CALL(*BfSlot<CvPlayHandGesture>(ctx));
        if (Alllevels_Civilian_PosterRaises(ctx)) {
            PcVars(ctx)->m_StoredPerception.m_lLevel = Threatening;
            BF_ARGS(SPcRecordArgs) = {&PcVars(ctx)->m_StoredPerception};
            KVN_CALL(*BfSlot<PcDispatchPerceptionToHandler>(ctx));
        }
    } else {
        self->m_Locals.m_rPoster = static_cast<uint32_t>(CvGestureHand(ctx) + 1);  // 2 right, 1 left, 0 none
        if (self->m_Locals.m_rPoster) {
            BF_ARGS(SBfUbArgs) = {BF_NATIVE(Engine__Random)() < 0.8f
                                      ? HumanInUse()->m_Statics.savedAnim_UpperBody_Grumble
                                      : HumanInUse()->m_Statics.savedAnim_UpperBody_ScratchHead,
                                  self->m_Locals.m_rPoster - 1};
            KVN_CALL(*BfSlot<BfPlayScriptUbAnimationAndWait>(ctx));
        }
        BF_ARGS(SBfUbArgs) = {HumanInUse()->m_Statics.savedAnim_UpperBody_Shrug_Shoulder, 0};
        KVN_CALL(*BfSlot<BfPlayScriptUbAnimationAndWait>(ctx));
    }
    KVN_CALL(*BfSlot<CvEnterIdle>(ctx));
    KVN_CLEANUP();
    Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, 0);
    KVN_RETURN();
    KVN_END();
}
