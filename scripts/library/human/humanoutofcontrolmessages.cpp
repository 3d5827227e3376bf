// The messages of a person out of its own control. Knocked out, only the anaesthetic spares it
// and a revive wakes it; dying slowly, any damage ends it; a zombie takes hits on its own health
// (a head hit kills, below 0 it goes down to rise again); the ragdoll dies of a real hit, is
// pushed, falls, is knocked out, held as a shield or brought back from the zombie state.
#include "scripts/library/human/humanoutofcontrol.h"

#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/human/humanmsgrecords.h"
#include "scripts/library/human/humanrestmessages.h"

#include <cstring>
#include <initializer_list>

namespace {

void OocmChange(_ScriptState* ctx, _STATECONTROLLER* to)
{
    if (to)
        KvHandlerChangeState(ctx, to);
}

void OocmDie(_ScriptState* ctx)
{
    OocmChange(ctx, HmPlace(ctx, kBfPlaceDead));
}

SHmDamageMsg OocmDamage(const void* payload)
{
    SHmDamageMsg m{};
    if (payload)
        std::memcpy(&m, payload, sizeof m);
    return m;
}

// The messages these states hand to the class handlers; the rest they drop.
bool OocmForClass(unsigned short id)
{
    return id == kScriptMsg_lnkanimend || id == kScriptMsg_cam_leavecamera || id == kScriptMsg_cam_entercamera ||
           id == kScriptMsg_updatescriptpriority;
}

// Without its records or variables a state only passes its messages on.
bool OocmReady(const _ScriptState* ctx)
{
    return ctx && ctx->m_pInstanceVars && ctx->m_pStateVars && BasefuncInUse() && PerceptionconverterInUse();
}

// A threatening sighting of the player kept unless a stronger one is held.
void OocmStoreThreat(_ScriptState* ctx)
{
    if (PcVars(ctx)->m_StoredPerception.m_lLevel <= 3)
        Alllevels_Perceptionconverter_StorePerception(ctx, PcStatics().m_rTesker, 0, 4, SeenTesker);
}

// The idle animation through the class's own slot (a subclass may play it otherwise).
void OocmPlayIdle(_ScriptState* ctx, int16_t anim)
{
    SBfAnimArgs play{1, anim, 0};
    PcCallSlot<BfPlayIdleAnimationSegment>(ctx, play);
}

bool OocmWasIn(_STATECONTROLLER* previous, std::initializer_list<EHumanState> states)
{
    for (EHumanState s : states) {
        if (previous && previous == HmState(s))
            return true;
    }
    return false;
}

// Back from the zombie state: seated or abed before, it gets up alert; standing relaxed, it
// reacts to the threat in every case.
void OocmResumeFromZombie(_ScriptState* ctx)
{
    OocmStoreThreat(ctx);
    _STATECONTROLLER* previous = KvPreviousState(ctx);
    _STATECONTROLLER* getUp = nullptr;
    if (OocmWasIn(previous, {kHm_StandUpState, kHm_SitDownState, kHm_SittingIdleState}))
        getUp = HmState(kHm_StandUpState);
    else if (OocmWasIn(previous, {kHm_WakeUpState, kHm_LieDownState, kHm_SleepingState}))
        getUp = HmState(kHm_WakeUpState);
    if (getUp) {
        SPcLevelArgs level{3};
        PcCallSlot<PcSetAlertLevel>(ctx, level);
        HmVars(ctx)->m_pStateAfterStandUp = PcVars(ctx)->m_pThreateningState;
        OocmChange(ctx, getUp);
    }
    OocmPlayIdle(ctx, BasefuncInUse()->m_Statics.m_nAnimStandRelaxed);
    SPcRecordArgs threat{&PcVars(ctx)->m_StoredPerception};
    PcCallSlot<PcReactToThreateningPerception>(ctx, threat);
}

// The health is a restored state word: any value may come back from a save, so the hit wraps
// instead of overflowing.
void OocmLowerHealth(SHmZombieVars* z, int32_t amount)
{
    z->m_iZombieHealth = static_cast<int32_t>(static_cast<uint32_t>(z->m_iZombieHealth) - static_cast<uint32_t>(amount));
}

}  // namespace

void Alllevels_Human_UnconsciousState_messages(_ScriptState* ctx, unsigned short id, void* payload)
{
    _STATECONTROLLER* self = HmState(kHm_UnconsciousState);
    if (!OocmReady(ctx)) {
        KvPassOn(ctx, self, id, payload);
        return;
    }
    switch (id) {
    case kScriptMsg_actionanimfinished:
        HmFlags(ctx) |= kHmActionAnimFinished;  // the wake-up waits for the chair's move
        KvPassOn(ctx, self, id, payload);
        return;
    case kScriptMsg_scriptlnkubanimend: KvPassOn(ctx, self, id, payload); return;
    case kScriptMsg_actordamage:
        // Only the anaesthetic leaves it lying; a close-combat blow counts as such a kill.
        if (static_cast<int32_t>(OocmDamage(payload).m_lDamageType) != BasefuncInUse()->m_Statics.m_iDamageAnesthetic)
            Alllevels_Human_DieGettingUp(ctx, payload);
        return;
    case kScriptMsg_ragdollinwater:
        BF_NATIVE(Silevelcontrol__Incaccidentkill)(BfOwnGeom(ctx));
        OocmDie(ctx);
        return;
    case kScriptMsg_actordead: OocmDie(ctx); return;
    case kScriptMsg_revive:
        HmUnconsciousVars(ctx)->m_lUnconsciousFlags |= kHmReviveRequested;
        HmUnconsciousVars(ctx)->m_rReviver = payload ? *static_cast<const uint32_t*>(payload) : 0u;
        return;
    default:
        if (OocmForClass(id))
            KvPassOn(ctx, self, id, payload);
        return;
    }
}

void Alllevels_Human_NearDeathState_messages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id == kScriptMsg_actordamage && OocmReady(ctx)) {
        OocmDie(ctx);
        return;
    }
    if (OocmForClass(id) || id == kScriptMsg_actordead || !OocmReady(ctx))
        KvPassOn(ctx, HmState(kHm_NearDeathState), id, payload);
}

// Also the handler of the follow and the punch, which have none of their own.
void Alllevels_Human_ZombieState_messages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (!OocmReady(ctx) || (id != kScriptMsg_perception && id != kScriptMsg_actordamage)) {
        KvPassOn(ctx, HmState(kHm_ZombieState), id, payload);
        return;
    }
    if (id == kScriptMsg_perception)
        return;
    const SHmDamageMsg m = OocmDamage(payload);
    SHmZombieVars* z = HmZombieVars(ctx);
    OocmLowerHealth(z, m.m_iAmount);
    if (m.m_pHitAnim) {
        const auto hit = static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(BfOwnGeom(ctx), m.m_pHitAnim));
        OocmPlayIdle(ctx, hit);
    }
    if (m.m_lHitZone == 1)
        OocmDie(ctx);
    else if (z->m_iZombieHealth < 0)
        OocmChange(ctx, HmState(kHm_ZombieRiseState));
}

// Lying to rise again: only a head hit still kills; the rise is never started over.
void Alllevels_Human_ZombieRiseState_messages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id != kScriptMsg_actordamage || !OocmReady(ctx)) {
        KvPassOn(ctx, HmState(kHm_ZombieRiseState), id, payload);
        return;
    }
    const SHmDamageMsg m = OocmDamage(payload);
    OocmLowerHealth(HmZombieVars(ctx), m.m_iAmount);
    if (m.m_lHitZone == 1)
        OocmDie(ctx);
}

// The player in sight is followed; the sighting goes on to the zombie's handler all the same.
void Alllevels_Human_DrunkStandState_messages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id == kScriptMsg_objectvisible && payload && OocmReady(ctx)) {
        uint32_t seen = 0;
        std::memcpy(&seen, payload, sizeof seen);
        if (seen != 0 && seen == PcStatics().m_rTesker)
            OocmChange(ctx, HmState(kHm_FollowTeskerCarryingBoxState));
    }
    KvPassOn(ctx, HmState(kHm_DrunkStandState), id, payload);
}

void Alllevels_Human_RagdollWaitState_messages(_ScriptState* ctx, unsigned short id, void* payload)
{
    _STATECONTROLLER* self = HmState(kHm_RagdollWaitState);
    if (!OocmReady(ctx) || OocmForClass(id)) {
        KvPassOn(ctx, self, id, payload);
        return;
    }
    switch (id) {
    case kScriptMsg_actordamage:
        if (OocmDamage(payload).m_iAmount >= 1)
            OocmDie(ctx);
        return;
    case kScriptMsg_actorpushed: Alllevels_Basefunc_on_actorpushed(ctx); return;
    case kScriptMsg_actorpushedfalling: Alllevels_Basefunc_on_actorpushedfalling(ctx); return;
    case kScriptMsg_actorunconscious: Alllevels_Basefunc_SetAlertTarget(ctx, 0); return;
    case kScriptMsg_actordead: OocmDie(ctx); return;
    case kScriptMsg_actorhurt: {
        SHmHurtMsg m{};
        if (payload)
            std::memcpy(&m, payload, sizeof m);
        HmVars(ctx)->m_nHeldAsShieldAnim =
            m.m_pAnim ? static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(BfOwnGeom(ctx), m.m_pAnim)) : int16_t{0};
        OocmChange(ctx, HmState(kHm_HeldAsHumanShieldState));
        return;
    }
    case kScriptMsg_resumefromzombie: OocmResumeFromZombie(ctx); return;
    case kScriptMsg_disarm: Alllevels_Basefunc_on_disarm(ctx); return;
    default: return;
    }
}

// Taken as a shield for real: the base functions' shield state, by its own record (a subclass's
// virtual place may name another).
void Alllevels_Human_HeldAsHumanShieldState_messages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id == kScriptMsg_enterhumanshieldstate && OocmReady(ctx)) {
        Alllevels_Basefunc_on_enterhumanshieldstate(ctx);
        return;
    }
    KvPassOn(ctx, HmState(kHm_HeldAsHumanShieldState), id, payload);
}
