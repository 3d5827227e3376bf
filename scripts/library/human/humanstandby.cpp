// The end of a fight and the characters too far away to join it: standing by for 45 s off screen
// beyond 2000 from the player, standing down for the difficulty's time, then idle. And the turn
// on an actor made known (MakeActorVisible), and the seated character's stand-up time.
#include "scripts/library/human/human.h"
#include "scripts/library/human/humaneveryday.h"

#include "scripts/library/basefunc/basefuncnatives.h"
#include "script/scriptmsgids.h"

#include <cmath>
#include <cstring>

namespace {

SHmStandbyVars* HmStandbyVars(_ScriptState* ctx)
{
    return reinterpret_cast<SHmStandbyVars*>(ctx->m_pStateVars);
}

uint32_t HmStandbyPlayer()
{
    return PerceptionconverterInUse() ? PcStatics().m_rTesker : 0;
}

}  // namespace

// Whether the character joins the fight (the subclass's answer); one far from the player, off
// screen, in a fight it is not asked to attack in, stands by.
float Alllevels_Human_ConsiderJoiningFight(_ScriptState* ctx)
{
    KVN_BEGIN(SHmResultArgs, kBfCallee);
    BF_ARGS(SHmResultArgs) = {0};
    KVN_CALL(*BfSlot<HmShouldJoinFight>(ctx));
    self->m_Locals.m_lResult = BF_ARGS(SHmResultArgs).m_lResult;
    if (self->m_Locals.m_lResult) {
        KVN_RETURN();
    }
    if (BF_NATIVE(Fightcontroller__Iscombathappening)() &&
        !BF_NATIVE(Fightcontroller__Queryshouldattack)(BfOwnGeom(ctx), HmStandbyPlayer()) &&
        !BF_NATIVE(Zgeom__Isinview)(BfOwnGeom(ctx)) &&
        BF_NATIVE(Scene__Getdistancebetweenobjects)(BfOwnGeom(ctx), HmStandbyPlayer()) > 2000.0f &&
        PcVars(ctx)->m_StoredPerception.m_rSource != 0) {
        Alllevels_Perceptionconverter_SetFightTarget(ctx, PcVars(ctx)->m_StoredPerception.m_lSuit,
                                                     PcVars(ctx)->m_StoredPerception.m_rSource);
        KVN_CHANGE_STATE(HmState(kHm_StandbyForFightState));
    }
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Human_StandbyForFightState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    HmStandbyVars(ctx)->m_fEndTime = PcNow() + 45.0f;
    BF_NATIVE(Fightcontroller__Standby)(BfOwnGeom(ctx), static_cast<uint32_t>(HmVars(ctx)->m_nRadioChannel),
                                        PcVars(ctx)->m_rFightTarget);
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Human_StandbyForFightState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    while (HmStandbyVars(ctx)->m_fEndTime > PcNow()) {
        KVN_SLEEP(kBfWaitFrame);
        BF_ARGS(SBfCopyArgs) = {1, 10.0f, HmStandbyPlayer(), 0};
        KVN_CALL(HumanInUse()->m_TurnToFaceObject);
        BF_ARGS(SHmDurationArgs) = {0, 0.0f, 0};
        KVN_CALL(HumanInUse()->m_PlayStandAnimationByTension);
    }
    KVN_CHANGE_STATE(HmState(kHm_StandDownState));
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

// Coming on screen or hearing a call for help or seeing the suspect brings the attack back; the
// message then gets the attack's handling.
void Alllevels_Human_StandbyForFightState_messages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id == kScriptMsg_cam_entercamera) {
        KvHandlerChangeState(ctx, HmPlace(ctx, kHmPlaceAttackTarget));
    } else if (id == kScriptMsg_perception && payload) {
        PerceptionRecord r{};
        std::memcpy(&r, payload, sizeof r);
        if (r.m_lKind == AssistanceRequested) {
            Alllevels_Perceptionconverter_SetFightTarget(ctx, r.m_lSuit, r.m_rSource);
            KvHandlerChangeState(ctx, HmPlace(ctx, kHmPlaceAttackTarget));
        } else if (r.m_lKind == SeenKnownSuspect) {
            KvHandlerChangeState(ctx, HmPlace(ctx, kHmPlaceAttackTarget));
        }
    }
    KvPassOn(ctx, HmState(kHm_StandbyForFightState), id, payload);
}

float Alllevels_Human_StandDownState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    PcVars(ctx)->m_StoredPerception.m_lLevel = 0;
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Human_StandDownState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    HmStandbyVars(ctx)->m_fEndTime = PcNow() + PcStatics().m_DifficultySettings.StandDownTime;
    while (HmStandbyVars(ctx)->m_fEndTime > PcNow()) {
        KVN_SLEEP(kBfWaitFrame);
        BF_ARGS(SHmDurationArgs) = {0, 0.0f, 0};
        KVN_CALL(HumanInUse()->m_PlayStandAnimationByTension);
    }
    BF_ARGS(SHmWaitArgs) = {1};
    KVN_CALL(*BfSlot<HmHolsterWeapon>(ctx));
    KVN_CALL(*BfSlot<PcEnterIdle>(ctx));
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

// Slot 117: the actor becomes the fight target (the player in his current suit, seen; any other
// actor made visible to the character, lost from sight) and the attack begins.
float Alllevels_Human_MakeActorVisible(_ScriptState* ctx)
{
    KVN_BEGIN(SHmActorArgs, kBfCallee);
    {
        const uint32_t actor = self->m_Locals.m_rActor;
        const bool player = actor != 0 && actor == HmStandbyPlayer();
        uint32_t suit = 0;
        if (player)
            suit = BF_NATIVE(Silevelcontrol__Getcurrentteskersuit)();
        else
            BF_NATIVE(Ztk3Actor__Makeactorvisible)(BfOwnGeom(ctx), actor);
        Alllevels_Perceptionconverter_SetFightTarget(ctx, suit, actor);
        Alllevels_Perceptionconverter_StorePerception(ctx, actor, 0, 4, player ? SeenTesker : LostSource);
    }
    KVN_CHANGE_STATE(HmPlace(ctx, kHmPlaceAttackTarget));
    KVN_RETURN();
    KVN_END();
}

// Whole seconds of game time in 16 bits. A stand-up time counts as past when now lies ahead of it
// by less than half the count, so the wrap after 32,767 s changes nothing for a sitter.
int16_t HmStandUpTimeAfter(float now, int32_t duration)
{
    const int64_t at = static_cast<int64_t>(std::floor(static_cast<double>(now) + static_cast<double>(duration)));
    const auto kept = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint64_t>(at) & 0xFFFFu));
    return kept == -1 ? int16_t{0} : kept;
}

// By whole seconds now must have reached the next second after the stand-up time; otherwise any
// fraction past it will do.
bool HmStandUpTimePassed(int16_t standUpTime, float now, EHmStandUpReading reading)
{
    if (standUpTime == -1)
        return false;
    const double whole = std::floor(static_cast<double>(now));
    const auto seconds = static_cast<uint16_t>(static_cast<uint64_t>(static_cast<int64_t>(whole)) & 0xFFFFu);
    const auto ahead = static_cast<int16_t>(static_cast<uint16_t>(seconds - static_cast<uint16_t>(standUpTime)));
    if (reading == EHmStandUpReading::kFraction && ahead == 0)
        return static_cast<double>(now) > whole;
    return ahead > 0;
}

// Slot 147: the current state; past its stand-up time (whole seconds) the character stands up.
float Alllevels_Human_SaveInterruptedState(_ScriptState* ctx)
{
    KVN_BEGIN(SHmStateResultArgs, kBfCallee);
    self->m_Locals.m_pResult = ctx->m_pCurrent;
    if (HmStandUpTimePassed(HmVars(ctx)->m_nStandUpTime, PcNow(), EHmStandUpReading::kWholeSeconds)) {
        KVN_CHANGE_STATE(HmState(kHm_StandUpState));
    }
    KVN_RETURN();
    KVN_END();
}
