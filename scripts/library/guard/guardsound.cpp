// The guard's answer to a suspicious sound (SoundResponseState): a warning, a position in cover
// against the spot, and, when the player made it and is near and seen, a grumbling walk up to
// him; then the stand-down and back to idle. Another sound of the same level farther than 200
// from the first starts the answer again at the new spot.
#include "scripts/library/guard/guard.h"

#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/civilian/civiliancalls.h"
#include "scripts/library/human/humanslots.h"

#include <cstring>

namespace {

// Nearer than this the player who made the sound is faced and, when seen, approached.
constexpr float kGdSoundApproach = 700.0f;

float Alllevels_Guard_SoundResponseState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    Alllevels_Human_SetRandomPuzzledMood(ctx);
    BF_ARGS(SHmResultArgs) = {0};
    KVN_CALL(HumanInUse()->m_ConsiderJoiningFight);
    BF_ARGS(SCvLevelArgs) = {PcVars(ctx)->m_StoredPerception.m_lLevel};
    KVN_CALL(*BfSlot<CvSpeakWarning>(ctx));
    BF_ARGS(SHmTakeCoverArgs) = {};
    std::memcpy(BF_ARGS(SHmTakeCoverArgs).m_afPosition, PcVars(ctx)->m_StoredPerception.m_afPosition,
                sizeof PcVars(ctx)->m_StoredPerception.m_afPosition);
    KVN_CALL(HumanInUse()->m_TakePositionInCover);
    CV_STAND();
    if (PcVars(ctx)->m_StoredPerception.m_rSource == CvPlayer() && CvPlayer() != 0 &&
        BF_NATIVE(Zgeom__Getdistancetoobject)(BfOwnGeom(ctx), CvPlayer()) < kGdSoundApproach) {
        CV_TURN_TO(CvPlayer(), 0u);
        if (BF_NATIVE(Ztk3Actor__Isteskervisible)(BfOwnGeom(ctx))) {
            KVN_CALL(GuardInUse()->m_ApproachTeskerGrumbling);
        }
    }
    BF_ARGS(SCvLevelArgs) = {PcVars(ctx)->m_StoredPerception.m_lLevel};
    KVN_CALL(*BfSlot<CvSpeakStandDown>(ctx));
    BF_ARGS(SHmWaitArgs) = {1};
    KVN_CALL(*BfSlot<HmHolsterWeapon>(ctx));
    KVN_CALL(*BfSlot<GdEnterIdle>(ctx));
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

void Alllevels_Guard_SoundResponseState_messages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id == kScriptMsg_perception && CvTakeSoundElsewhere(ctx, payload)) {
        KvHandlerChangeState(ctx, GdState(kGd_SoundResponseState));
        return;
    }
    KvPassOn(ctx, GdState(kGd_SoundResponseState), id, payload);
}

// A grumble with the free hand, the walk up to the player (stopping 200 short), another grumble
// and now and then a shrug.
float Alllevels_Guard_ApproachTeskerGrumbling(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    ctx->m_nFlags |= _ScriptState::kRunOnce;
    Alllevels_Human_SetRandomPuzzledMood(ctx);
    Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, CvPlayer());
    ctx->m_nFlags &= static_cast<uint16_t>(~_ScriptState::kRunOnce);
    CV_GESTURE(HumanInUse()->m_Statics.savedAnim_UpperBody_Grumble);
    BF_NATIVE(Zactor__Setstopdistance)(BfOwnGeom(ctx), -200.0f);
    BF_ARGS(SBfWaypointArgs) = {CvPlayer(), 0, nullptr, 0, 0};
    KVN_CALL(BasefuncInUse()->m_WalkToWaypoint);
    CV_GESTURE(HumanInUse()->m_Statics.savedAnim_UpperBody_Grumble);
    if (BF_NATIVE(Engine__Random)() < 0.1f) {
        BF_ARGS(SBfUbArgs) = {HumanInUse()->m_Statics.savedAnim_UpperBody_Shrug_Shoulder, 0};
        KVN_CALL(*BfSlot<BfPlayScriptUbAnimationAndWait>(ctx));
    }
    KVN_CHECK_TIMEOUT();
    ctx->m_nFlags |= _ScriptState::kRunOnce;
    Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, 0);
    KVN_RETURN();
    KVN_END();
}

}  // namespace

void GuardFillSoundStates(SGuardRecords* r)
{
    SGdState& s = r->m_aStates[kGd_SoundResponseState];
    s.m_Run = {&Alllevels_Guard_SoundResponseState_run, KvFrameSize<KvNoLocals>(), 0, 0, nullptr};
    s.m_State.m_pfnHandler = &Alllevels_Guard_SoundResponseState_messages;
    r->m_ApproachTeskerGrumbling = {&Alllevels_Guard_ApproachTeskerGrumbling, KvFrameSize<KvNoLocals>(), 0, 0, nullptr};
}
