// The messages of a person seated, getting up, asleep or waking, and of the light states.
#include "scripts/library/human/humanrestmessages.h"

#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/human/humaneveryday.h"
#include "scripts/library/human/humanmsgrecords.h"

#include <cstring>

namespace {

// The damage kinds are values held in the basefunc statics, not constants, so the caller must have
// checked BasefuncInUse() first.
bool RestCloseCombatKind(int32_t kind)
{
    const SBasefuncStatics& s = BasefuncInUse()->m_Statics;
    return kind == s.m_iDamageUnarmed || kind == s.m_iDamageStrangulate || kind == s.m_iDamageCutThroat ||
           kind == s.m_iDamageCloseCombat || kind == s.m_iDamageStrangleInElevator;
}

SHmSittingIdleVars* RestSittingVars(_ScriptState* ctx)
{
    // The cast holds only while the seated idle is the current state, and the pointer may be null:
    // the caller checks it.
    return reinterpret_cast<SHmSittingIdleVars*>(ctx->m_pStateVars);
}

// The switch's state as the light message reports it.
bool RestSwitchOn(const void* payload)
{
    // Starts zeroed, so a message without a payload reads as a switch that is off.
    SHmLightMsg m{};
    if (payload)
        std::memcpy(&m, payload, sizeof m);
    return m.m_nState != 0;
}

// The light is as the character wanted it (and it is not its own toggle): back to the idle.
void RestIdleWhenAsWanted(_ScriptState* ctx, bool on)
{
    // Off counts as wanted too: with kHmWantsLightOn clear, a switch reported off leads to the
    // idle, and one reported on changes nothing.
    if (!(HmFlags(ctx) & kHmIgnoresLightSwitches) && on == ((HmFlags(ctx) & kHmWantsLightOn) != 0))
        PcCallSlot<PcEnterIdle>(ctx);
}

bool RestKnockedOutOfSeat(unsigned short id)
{
    // Damage is not in this list because the seated handler deals with it before asking.
    return id == kScriptMsg_actorpushed || id == kScriptMsg_actorpushedfalling || id == kScriptMsg_actordead ||
           id == kScriptMsg_actorhurt;
}

}  // namespace

void Alllevels_Human_TakeDamageAtRest(_ScriptState* ctx, void* payload)
{
    // StandUpState_run reads this flag and plays the fast get-up at double speed, without pushing
    // the chair back.
    HmFlags(ctx) |= kHmGetUpFast;
    SHmDamageMsg m{};
    if (payload)
        std::memcpy(&m, payload, sizeof m);
    // An amount of 20 in zone 1 becomes 1000; an amount of 0, or the anaesthetic kind, stays as it
    // was.
    if (m.m_lHitZone == 1 && m.m_iAmount > 0 &&
        static_cast<int32_t>(m.m_lDamageType) != BasefuncInUse()->m_Statics.m_iDamageAnesthetic) {
        m.m_iAmount = 1000;
        // Only the amount is written back into the sender's record, so whoever reads the payload
        // after this sees 1000 as well.
        if (payload)
            std::memcpy(static_cast<uint8_t*>(payload) + offsetof(SHmDamageMsg, m_iAmount), &m.m_iAmount,
                        sizeof m.m_iAmount);
    }
    // A result of exactly 0 is still alive. The dead return at once, so no damage perception is
    // sent for them.
    if (BF_NATIVE(Ztk3Actor__Takedamage)(BfOwnGeom(ctx), static_cast<float>(m.m_iAmount)) < 0.0f) {
        HmToDeadState(ctx);
        return;
    }
    SBfDamagePerceptionArgs a{};
    a.m_rAttacker = m.m_rAttacker;
    BfCallNow(ctx, &BasefuncInUse()->m_SendDamagePerception, a);
}

void Alllevels_Human_DieGettingUp(_ScriptState* ctx, const void* payload)
{
    SHmDamageMsg m{};
    if (payload)
        std::memcpy(&m, payload, sizeof m);
    // The amount is not looked at, since any damage here is fatal; the kind decides only whether
    // the kill is counted. A missing payload is compared as kind 0.
    if (BasefuncInUse() && RestCloseCombatKind(static_cast<int32_t>(m.m_lDamageType)))
        BF_NATIVE(Silevelcontrol__Incclosecombatkill)();
    HmToDeadState(ctx);
}

void Alllevels_Human_SitState_messages(_ScriptState* ctx, unsigned short id, void* payload)
{
    // Without instance variables or the basefunc module the flags and damage kinds cannot be read,
    // so the message is just passed on, damage included.
    if (ctx->m_pInstanceVars && BasefuncInUse()) {
        if (id == kScriptMsg_actordamage) {
            Alllevels_Human_TakeDamageAtRest(ctx, payload);
            return;
        }
        // Only marks the get-up as fast; the message itself still goes on below.
        if (RestKnockedOutOfSeat(id))
            HmFlags(ctx) |= kHmGetUpFast;
    }
    KvPassOn(ctx, HmState(kHm_SitState), id, payload);
}

// Up to eight footsteps within 15 s of the first are let pass; the ninth is heard.
void Alllevels_Human_SittingIdleState_messages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id == kScriptMsg_stopsitdown) {
        KvHandlerChangeState(ctx, HmState(kHm_StandUpState));
        return;
    }
    if (id == kScriptMsg_perception && payload && ctx->m_pStateVars) {
        PerceptionRecord r{};
        std::memcpy(&r, payload, sizeof r);
        SHmSittingIdleVars* s = RestSittingVars(ctx);
        // With steps at 100, 101 and so on up to 107 s, the first sets the count to 1 and the
        // eighth brings it to 8. The step at 108 s fails this test and is passed on, as are later
        // ones while the count stays at 8.
        if (r.m_lKind == HeardFootsteps && s->m_cDisturbCount <= 7) {
            const float now = BF_NATIVE(Engine__Gettime)();
            // The window runs from its first step and does not slide: m_fDisturbTime is set only
            // here. A step exactly 15 s later still belongs to the old window.
            if (now - s->m_fDisturbTime > 15.0f) {
                s->m_fDisturbTime = now;
                s->m_cDisturbCount = 1;
            } else {
                ++s->m_cDisturbCount;
            }
            return;
        }
    }
    KvPassOn(ctx, HmState(kHm_SittingIdleState), id, payload);
}

// SitDownState and StandUpState: the chair's move reports its end.
void Alllevels_Human_SitDownState_messages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id == kScriptMsg_stopsitdown) {
        KvHandlerChangeState(ctx, HmState(kHm_StandUpState));
        return;
    }
    // MoveToSitPositionAndSit polls this flag while the chair is pulled in; without it that wait
    // ends only by an interruption. The message is passed on all the same.
    if (id == kScriptMsg_actionanimfinished && ctx->m_pInstanceVars)
        HmFlags(ctx) |= kHmActionAnimFinished;
    KvPassOn(ctx, HmState(kHm_SitDownState), id, payload);
}

// Getting up: a stronger perception is kept for the end, any damage or death kills, the
// animation ends go on; everything else is dropped.
void Alllevels_Human_StandUpState_messages(_ScriptState* ctx, unsigned short id, void* payload)
{
    switch (id) {
    case kScriptMsg_actionanimfinished:
        // Ends the wait for the chair being pushed back in StandUpState_run.
        if (ctx->m_pInstanceVars)
            HmFlags(ctx) |= kHmActionAnimFinished;
        KvPassOn(ctx, HmState(kHm_StandUpState), id, payload);
        return;
    case kScriptMsg_lnkanimend:
    case kScriptMsg_scriptlnkubanimend: KvPassOn(ctx, HmState(kHm_StandUpState), id, payload); return;
    case kScriptMsg_perception: {
        if (!payload || !ctx->m_pInstanceVars)
            return;
        PerceptionRecord r{};
        std::memcpy(&r, payload, sizeof r);
        // Only a strictly higher level replaces the record: with 3 stored, another 3 is dropped
        // and a 4 is kept. StandUpState_run tests this level for 4 or more to choose the fast
        // get-up, and hands the record to the perception handler at the end.
        if (r.m_lLevel > PcVars(ctx)->m_StoredPerception.m_lLevel)
            PcVars(ctx)->m_StoredPerception = r;
        return;
    }
    case kScriptMsg_actordamage: Alllevels_Human_DieGettingUp(ctx, payload); return;
    // Unlike damage, this counts no close-combat kill.
    case kScriptMsg_actordead: HmToDeadState(ctx); return;
    default: return;
    }
}

void Alllevels_Human_ReactToBrokenLightState_messages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id != kScriptMsg_lightswitchchanged) {
        KvPassOn(ctx, HmState(kHm_ReactToBrokenLightState), id, payload);
        return;
    }
    // Only a switch reported on ends this state. One reported off is consumed here and not passed
    // on.
    if (!(HmFlags(ctx) & kHmIgnoresLightSwitches) && RestSwitchOn(payload))
        PcCallSlot<PcEnterIdle>(ctx);
}

void Alllevels_Human_ToggleLightOnEnterRoomState_messages(_ScriptState* ctx, unsigned short id, void* payload)
{
    // Only notes the wish; the state goes on until a switch message shows the light on.
    if (id == kScriptMsg_togglelightswitchonenterroom) {
        HmFlags(ctx) |= kHmWantsLightOn;
        return;
    }
    if (id == kScriptMsg_lightswitchchanged) {
        RestIdleWhenAsWanted(ctx, RestSwitchOn(payload));
        return;
    }
    KvPassOn(ctx, HmState(kHm_ToggleLightOnEnterRoomState), id, payload);
}

void Alllevels_Human_ReactToLightSwitchChangedState_messages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id != kScriptMsg_lightswitchchanged) {
        KvPassOn(ctx, HmState(kHm_ReactToLightSwitchChangedState), id, payload);
        return;
    }
    const bool on = RestSwitchOn(payload);
    // Recorded before the comparison, so the flag follows the switch even when the character
    // ignores switches and stays in this state.
    HmFlags(ctx) = on ? (HmFlags(ctx) | kHmLightSwitchOn) : (HmFlags(ctx) & ~kHmLightSwitchOn);
    RestIdleWhenAsWanted(ctx, on);
}
