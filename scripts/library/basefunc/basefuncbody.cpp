// The states a hurt body falls into: the damage reaction after the countdown (poison kills, the
// anesthetic sedates), falling unconscious with its culprit and waking when revived (a guard
// reviver takes up the culprit too), or drowning.
#include "scripts/library/basefunc/basefunc.h"

#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/basefuncnatives.h"

#include <cstring>

namespace {

// Carries a hurt character from a pending dose to death, or to unconsciousness and possibly
// waking. The damage reaction loop polls m_cPendingDamageKind in the instance variables: poison
// goes out as an overwhelming hit through the ApplyDamage slot, while the anesthetic changes
// state. Once the character is unconscious, the message handler and the run loop work together
// through the state variables: the handler records a revive request and its reviver, and the loop
// finds them after its next sleep and does the waking. The culprit and dress must be stored before
// the body falls, because they are read only on waking.
uint32_t BodyPlayer()
{
    return PerceptionconverterInUse() ? PcStatics().m_rTesker : 0;
}

// Copies the bytes rather than casting, so the payload needs no particular alignment; a null
// payload reads as 0.
uint32_t BodyFirstWord(const void* payload)
{
    uint32_t w = 0;
    if (payload)
        std::memcpy(&w, payload, 4);
    return w;
}

// With a null state the character stays in the state it is in.
void BodyChangeTo(_ScriptState* ctx, _STATECONTROLLER* state)
{
    if (state)
        KvHandlerChangeState(ctx, state);
}

// The messages both states take alike: any damage but an anesthetic, or death, kills; the
// animation, camera and priority messages go on; the rest are dropped.
bool BodyMessage(_ScriptState* ctx, const _STATECONTROLLER* own, unsigned short id, void* payload)
{
    switch (id) {
    case kScriptMsg_actordamage: {
        // The amount is not looked at, so a report of 1 kills just as one of 1000 does. A null
        // payload counts as kind 0.
        const int32_t kind = payload ? static_cast<const SScriptActorDamage*>(payload)->m_iDamageKind : 0;
        if (BasefuncInUse() && kind != BasefuncInUse()->m_Statics.m_iDamageAnesthetic)
            BodyChangeTo(ctx, BfPlace(ctx, kBfPlaceDead));
        return true;
    }
    case kScriptMsg_actordead: BodyChangeTo(ctx, BfPlace(ctx, kBfPlaceDead)); return true;
    case kScriptMsg_lnkanimend:
    case kPcMsgLeaveCamera:
    case kPcMsgEnterCamera:
    case kScriptMsg_scriptlnkubanimend:
    case kPcMsgUpdateScriptPriority: KvPassOn(ctx, own, id, payload); return true;
    default: return false;
    }
}

}  // namespace

// The culprit's dress is the player's current suit when the player did it; with no culprit the
// dress keeps its old value.
void Alllevels_Basefunc_SetAlertTargetVars(_ScriptState* ctx, uint32_t culprit)
{
    SBasefuncVars* v = BfVars(ctx);
    v->m_rKnockoutCulprit = culprit;
    // BodyPlayer() gives 0 when its module is not in use, so without this test a culprit of 0
    // could match it and take the suit.
    if (culprit != 0) {
        v->m_iKnockoutCulpritDress = 0;
        if (culprit == BodyPlayer())
            v->m_iKnockoutCulpritDress = BF_NATIVE(Silevelcontrol__Getcurrentteskersuit)();
    }
}

void Alllevels_Basefunc_SetAlertTarget(_ScriptState* ctx, uint32_t culprit)
{
    Alllevels_Basefunc_SetAlertTargetVars(ctx, culprit);
    BodyChangeTo(ctx, BfPlace(ctx, kBfPlaceUnconscious));
}

float Alllevels_Basefunc_DamageReactionState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    PcVars(ctx)->m_StoredPerception.m_lLevel = 4;
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Basefunc_DamageReactionState_destroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // Cleared on the way out, so that a later entry does not act on the same dose again.
    BfVars(ctx)->m_cPendingDamageKind = 0;
    PcVars(ctx)->m_StoredPerception.m_lLevel = 0;
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Basefunc_DamageReactionState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    for (;;) {
        if (BfSlot<BfReactToDamageStatus>(ctx)) {
            // Runs before the kinds are tested, so a dose that becomes pending during the call is
            // handled in the same pass.
            KVN_CALL(*BfSlot<BfReactToDamageStatus>(ctx));
        }
        if (BasefuncInUse() && BfVars(ctx)->m_cPendingDamageKind == BasefuncInUse()->m_Statics.m_iDamagePoison) {
            SBfDamageArgs poison{};
            poison.m_iHitAnimMode = 1;
            // Meant to exceed any hit points: ApplyDamage takes its death branch only when
            // Takedamage returns 0 or less.
            poison.m_iAmount = 1000000;
            // The kind picks ApplyDamage's poison branch, which turns off the blood trail and
            // counts character types 1 and 5 as poisoned.
            poison.m_iDamageKind = BfVars(ctx)->m_cPendingDamageKind;
            // ApplyDamage copies this into m_rKiller, so a poison death is put down to the player.
            poison.m_rAttacker = BodyPlayer();
            poison.m_nHitAnim = BfVars(ctx)->m_nPoisonDeathAnim;
            if (_FUNCTIONCONTROLLER* f = BfSlot<BfApplyDamage>(ctx))
                BfCallNow(ctx, f, poison);
        }
        if (BasefuncInUse() && BfVars(ctx)->m_cPendingDamageKind == BasefuncInUse()->m_Statics.m_iDamageAnesthetic) {
            BfVars(ctx)->m_lBaseFlags |= kBfSedated;
            BF_NATIVE(Silevelcontrol__Incsedates)();
            // With culprit 0 the waking code skips the fight target, so a guard who revives a
            // sedated body gets nobody to pursue.
            Alllevels_Basefunc_SetAlertTargetVars(ctx, 0);
            KVN_CHANGE_STATE(BfPlace(ctx, kBfPlaceUnconscious));
        }
        // Gives up control on each pass; with an empty slot and no dose pending, the loop would
        // otherwise never yield.
        KVN_SLEEP(0.0f);
    }
    KVN_END_RUN();
}

void Alllevels_Basefunc_DamageReactionState_messages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (BasefuncInUse())
        BodyMessage(ctx, &BasefuncInUse()->m_DamageReaction.m_State, id, payload);
}

float Alllevels_Basefunc_UnconsciousState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // A request left from an earlier spell would end the run loop's wait before its first sleep.
    if (auto* s = reinterpret_cast<SBasefuncStateVars*>(ctx->m_pStateVars))
        s->m_lReviveFlags &= ~kBfReviveRequested;
    __kv_rt_unwind(ctx);
    {
        SPcLevelArgs level{0};
        PcCallSlot<PcSetAlertLevel>(ctx, level);
    }
    BF_NATIVE(Zactor__Setunconscious)(BfOwnGeom(ctx));
    BF_NATIVE(Ztk3Actor__Stopspeech)(BfOwnGeom(ctx));
    KVN_RETURN();
    KVN_END();
}

// Nothing is undone here. The sedated flag is cleared and the actor woken in the run function, so
// a body that dies while unconscious skips both.
float Alllevels_Basefunc_UnconsciousState_destroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    KVN_RETURN();
    KVN_END();
}

// Called every half second by the run loop. If the draws lie between 0 and 1 and average 0.5, the
// sum passes 20 after about 40 steps, which gives a moan roughly every 20 seconds at uneven
// intervals.
void Alllevels_Basefunc_UnconsciousMoanStep(_ScriptState* ctx, float* counter)
{
    *counter += BF_NATIVE(Engine__Random)();
    if (*counter > 20.0f) {
        *counter = 0.0f;
        BF_NATIVE(Ztk3Actor__Playactorspeech)(BfOwnGeom(ctx), 46, 18);
    }
}

// Moans now and then, drowns in a water box; revived, wakes and goes idle.
float Alllevels_Basefunc_UnconsciousState_run(_ScriptState* ctx)
{
    KVN_BEGIN(SBfUnconsciousLocals, kBfCallee);
    // A revive that arrives during this call is not lost, since the flag is cleared only on entry
    // and the loop below tests it first.
    if (BfSlot<BfOnKnockedUnconscious>(ctx)) {
        KVN_CALL(*BfSlot<BfOnKnockedUnconscious>(ctx));
    }
    self->m_Locals.m_fMoanCounter = 0.0f;
    while (ctx->m_pStateVars &&
           !(reinterpret_cast<SBasefuncStateVars*>(ctx->m_pStateVars)->m_lReviveFlags & kBfReviveRequested)) {
        KVN_CHECK_TIMEOUT();
        KVN_SLEEP(0.5f);
        Alllevels_Basefunc_UnconsciousMoanStep(ctx, &self->m_Locals.m_fMoanCounter);
        // Polled once per half-second step; the ragdollinwater message leads to the same dead
        // state without waiting for it.
        if (BF_NATIVE(Silevelcontrol__Isactorinwaterbox)(BfOwnGeom(ctx))) {
            KVN_CHANGE_STATE(BfPlace(ctx, kBfPlaceDead));
        }
    }
    if (BfVars(ctx)->m_rKnockoutCulprit != 0 && BasefuncInUse()) {
        // The lookup asks for the reviver's guard script; when it finds none, the fight target is
        // left alone on both sides.
        self->m_Locals.m_rGuardScript = ScriptSF::FindScriptStateByRef(
            reinterpret_cast<SBasefuncStateVars*>(ctx->m_pStateVars)->m_rReviver, "alllevels.guard");
        if (self->m_Locals.m_rGuardScript) {
            // A player who struck in suit 3 is passed on as suit 3, even after changing since; any
            // other culprit is passed with dress 0.
            BF_ARGS(SBfFightTargetArgs) = {static_cast<uint32_t>(BfVars(ctx)->m_iKnockoutCulpritDress),
                                           BfVars(ctx)->m_rKnockoutCulprit};
            KVN_ALIEN_CALL(self->m_Locals.m_rGuardScript, &BasefuncInUse()->m_SetFightTarget);
            // The woken character takes the same target as the guard.
            Alllevels_Perceptionconverter_SetFightTarget(ctx, static_cast<uint32_t>(BfVars(ctx)->m_iKnockoutCulpritDress),
                                                         BfVars(ctx)->m_rKnockoutCulprit);
        }
    }
    BfVars(ctx)->m_lBaseFlags &= ~kBfSedated;
    BF_NATIVE(Zactor__Setawake)(BfOwnGeom(ctx));
    BF_NATIVE(Zactor__Setshootintoground)(BfOwnGeom(ctx), 1);
    if (BfSlot<BfRecoverFromUnconsciousness>(ctx)) {
        KVN_CALL(*BfSlot<BfRecoverFromUnconsciousness>(ctx));
    }
    if (KvOwnSlot<PcEnterIdle>(ctx).m_pDescriptor) {
        KVN_CALL(*KvOwnSlot<PcEnterIdle>(ctx).m_pDescriptor);
    }
    for (;;) {
        KVN_SLEEP(-1.0f);  // awake: what follows is the subclass's idle behaviour
    }
    KVN_END_RUN();
}

void Alllevels_Basefunc_UnconsciousState_messages(_ScriptState* ctx, unsigned short id, void* payload)
{
    // Only notes the request, because waking makes calls that may wait and so belongs to the run
    // function. A second revive before the loop looks replaces the reviver.
    if (id == kScriptMsg_revive) {
        if (auto* s = reinterpret_cast<SBasefuncStateVars*>(ctx->m_pStateVars)) {
            s->m_lReviveFlags |= kBfReviveRequested;
            s->m_rReviver = BodyFirstWord(payload);
        }
        return;
    }
    if (id == kScriptMsg_ragdollinwater) {
        BodyChangeTo(ctx, BfPlace(ctx, kBfPlaceDead));
        return;
    }
    if (BasefuncInUse())
        BodyMessage(ctx, &BasefuncInUse()->m_Unconscious.m_State, id, payload);
}

// SetFightTarget run in another character's script (an alien call): the suit and the target.
float Alllevels_Basefunc_SetFightTargetCall(_ScriptState* ctx)
{
    KVN_BEGIN(SBfFightTargetArgs, 0);
    // Here ctx belongs to the called character, so it is that one's target that changes, not the
    // caller's.
    Alllevels_Perceptionconverter_SetFightTarget(ctx, self->m_Locals.m_lSuit, self->m_Locals.m_rTarget);
    KVN_RETURN();
    KVN_END();
}
