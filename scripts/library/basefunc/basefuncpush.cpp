// The player's body actions on a character: pushed (the damage collected until the push is over),
// pushed off a ledge (the fall's height adds damage, beyond the lethal height it kills), held as a
// human shield, strangled, and dragged along panicking.
#include "scripts/library/basefunc/basefunc.h"

#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/basefuncnatives.h"

#include <cmath>

namespace {

// Gives 0 when the perception converter is not in use. The result is stored as the killer, the
// alert target and the source of perceptions in the states below.
uint32_t PushPlayer()
{
    return PerceptionconverterInUse() ? PcStatics().m_rTesker : 0;
}

// The result may be null: the enter functions and message handlers test it before use, while
// PushEnd relies on the test its calling handler has made.
SBasefuncStateVars* PushVars(_ScriptState* ctx)
{
    return reinterpret_cast<SBasefuncStateVars*>(ctx->m_pStateVars);
}

// A null state is ignored, so the character simply stays in the state it is in.
void PushChangeTo(_ScriptState* ctx, _STATECONTROLLER* state)
{
    if (state)
        KvHandlerChangeState(ctx, state);
}

// Hit points taken cut to an integer (toward zero).
int32_t PushTakeDamage(_ScriptState* ctx, float amount)
{
    const float hp = BF_NATIVE(Ztk3Actor__Takedamage)(BfOwnGeom(ctx), amount);
    // The bound keeps the cast within the range of int32_t, where a larger float would be
    // undefined behaviour. Cutting toward zero turns -0.5 into 0 and -1.5 into -1, and callers
    // take only a negative result as death. A value too large to cast keeps just its sign: minus
    // infinity gives -1, while NaN gives 0 because it compares false.
    return std::isfinite(hp) && std::fabs(hp) < 2.0e9f ? static_cast<int32_t>(hp) : (hp < 0.0f ? -1 : 0);
}

// Decides whether a death raises the pushed-death count, both for a fatal blackout after a push
// and for a fall beyond the lethal height.
bool PushCountsAsPushedDeath(_ScriptState* ctx)
{
    const int32_t type = BfVars(ctx)->m_iCharacterType;
    return type == 1 || type == 3 || type == 5;
}

// A stored perception of level 4 or higher is left in place, so a push does not overwrite it.
void PushStoreIfWeaker(_ScriptState* ctx)
{
    if (PcVars(ctx)->m_StoredPerception.m_lLevel <= 3)
        Alllevels_Perceptionconverter_StorePerception(ctx, PushPlayer(), 0, 4, 2);
}

// The animation number is kept in the class statics, so without a class in use nothing is played.
void PushStandRelaxed(_ScriptState* ctx)
{
    if (!BasefuncInUse())
        return;
    SBfAnimArgs stand{1, BasefuncInUse()->m_Statics.m_nAnimStandRelaxed, 0};
    PcCallSlot<BfPlayIdleAnimationSegment>(ctx, stand);
}

// Applies the collected damage in one go and lets the hit points left choose the outcome. Negative
// means dead. Otherwise an evaluated fall ends in death if it was into water, or in the
// alert-target call if it was on land. A push without a fall has the character stand up and react
// to the player.
void PushEnd(_ScriptState* ctx)
{
    SBasefuncStateVars* p = PushVars(ctx);
    SBasefuncVars* v = BfVars(ctx);
    const int32_t r = PushTakeDamage(ctx, static_cast<float>(p->m_iPushDamage));
    if (r < 0) {
        v->m_rKiller = PushPlayer();
        PushChangeTo(ctx, BfPlace(ctx, kBfPlaceDead));
    } else if (p->m_lPushFlags & kBfFallEvaluated) {
        // Only the falling state's handler sets this flag, so a plain push takes the last branch.
        // The accident count for water is raised here only when the damage itself did not kill.
        if (p->m_lPushFlags & kBfFellInWater) {
            v->m_rKiller = PushPlayer();
            BF_NATIVE(Silevelcontrol__Incaccidentkill)(BfOwnGeom(ctx));
            PushChangeTo(ctx, BfPlace(ctx, kBfPlaceDead));
        } else {
            Alllevels_Basefunc_SetAlertTarget(ctx, PushPlayer());  // knocked out by the fall
        }
    } else {
        PushStandRelaxed(ctx);
        // The record must be stored before the dispatch, which is handed a pointer to that same
        // record.
        Alllevels_Perceptionconverter_StorePerception(ctx, PushPlayer(), 0, 4, 2);
        SPcRecordArgs args{&PcVars(ctx)->m_StoredPerception};
        PcCallSlot<PcDispatchPerceptionToHandler>(ctx, args);
    }
}

// 8 to 16 seconds for a draw in [0, 1] (a draw outside it is held to it).
float ShieldWait(float r)
{
    // A draw of 0.25 gives 10 seconds and a draw of 1.5 is held to 16. NaN or infinity gives the
    // shortest wait, 8.
    return std::isfinite(r) ? 8.0f + 8.0f * std::fmin(std::fmax(r, 0.0f), 1.0f) : 8.0f;
}

}  // namespace

float Alllevels_Basefunc_WaitForPushEndState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    if (SBasefuncStateVars* p = PushVars(ctx)) {
        // Clears the low three flag bits and the damage sum, so nothing from an earlier push
        // counts in this one.
        p->m_lPushFlags &= ~0x7u;
        p->m_iPushDamage = 0;
    }
    __kv_rt_unwind(ctx);
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Basefunc_WaitForPushEndState_destroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    KVN_RETURN();
    KVN_END();
}

// A second after the push ended the script resumes; while the state lasts, every second again.
float Alllevels_Basefunc_WaitForPushEndState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    for (;;) {
        while (BF_NATIVE(Ztk3Actor__Actorbeingpushed)(BfOwnGeom(ctx))) {
            KVN_CHECK_TIMEOUT();
            KVN_SLEEP(1.0f);
        }
        KVN_SLEEP(1.0f);
        // The command goes to the character itself. Its handler's resumescript case calls PushEnd,
        // which chooses what follows; this loop never changes the state on its own.
        ScriptSF::SendScriptCommand(BfOwnGeom(ctx), kScriptMsg_resumescript, nullptr, BfOwnGeom(ctx));
        KVN_SLEEP(0.0f);
    }
    KVN_END_RUN();
}

void Alllevels_Basefunc_WaitForPushEndState_messages(_ScriptState* ctx, unsigned short id, void* payload)
{
    SBasefuncStateVars* p = PushVars(ctx);
    if (!p || !BasefuncInUse())
        return;
    switch (id) {
    case kScriptMsg_actordamage:
        if (payload) {
            // Collected, applied when the push is over (wrapping as the script's integers do).
            p->m_iPushDamage = static_cast<int32_t>(static_cast<uint32_t>(p->m_iPushDamage) +
                                                    static_cast<uint32_t>(static_cast<SScriptActorDamage*>(payload)->m_iAmount));
            // The sum is only compared here, not yet taken from the hit points. With 50 hit
            // points, hits of 30 and 25 add up to 55 and kill at once, while a sum of exactly 50
            // does not.
            if (BF_NATIVE(Ztk3Actor__Gethitpoints)(BfOwnGeom(ctx)) < static_cast<float>(p->m_iPushDamage))
                PushChangeTo(ctx, BfPlace(ctx, kBfPlaceDead));
        }
        return;
    case kScriptMsg_ragdollinwater: p->m_lPushFlags |= kBfFellInWater; return;
    case kScriptMsg_actorhurt: {
        const char* name = payload ? static_cast<SScriptActorHurt*>(payload)->m_pHurtAnimName : nullptr;
        // The reaction is called directly from the handler, through the instance's slot, and is
        // skipped when that slot is empty.
        SBfHurtArgs hurt{static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(BfOwnGeom(ctx), name))};
        if (_FUNCTIONCONTROLLER* f = BfSlot<BfStartHurtReaction>(ctx))
            BfCallNow(ctx, f, hurt);
        return;
    }
    case kScriptMsg_disarm: BfVars(ctx)->m_lBaseFlags &= ~kBfHasWeaponSettings; return;
    case kScriptMsg_actorunconscious: {
        const int32_t r = PushTakeDamage(ctx, static_cast<float>(p->m_iPushDamage));
        // Landing in water kills an unconscious character whatever hit points are left.
        if (r < 0 || (p->m_lPushFlags & kBfFellInWater)) {
            BfVars(ctx)->m_rKiller = PushPlayer();
            if (PushCountsAsPushedDeath(ctx))
                BF_NATIVE(Silevelcontrol__Incpusheddeath)();
            PushChangeTo(ctx, BfPlace(ctx, kBfPlaceDead));
        }
        // A change asked for first holds (a second one before it ran is dropped).
        Alllevels_Basefunc_SetAlertTarget(ctx, PushPlayer());
        return;
    }
    case kScriptMsg_resumescript: PushEnd(ctx); return;
    // These messages alone are passed on to the class handler; those without a case are dropped
    // while the push lasts.
    case kScriptMsg_actordead:
    case kScriptMsg_lnkanimend:
    case kPcMsgLeaveCamera:
    case kPcMsgEnterCamera:
    case kPcMsgUpdateScriptPriority: KvPassOn(ctx, &BasefuncInUse()->m_WaitForPushEnd.m_State, id, payload); return;
    default: return;
    }
}

float Alllevels_Basefunc_FallingState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    if (SBasefuncStateVars* p = PushVars(ctx)) {
        p->m_fFallHeight = 0.0f;
        // The start position is the reference for the fall's height, so it has to be taken before
        // the body begins to drop.
        BF_NATIVE(Zgeom__Getposition)(p->m_afStartPosition, BfOwnGeom(ctx));
    }
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Basefunc_FallingState_destroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    KVN_RETURN();
    KVN_END();
}

// The fall is watched until the body rests, lands in water or passes the lethal height.
float Alllevels_Basefunc_FallingState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    if (!PushVars(ctx)) {
        KVN_SLEEP(-1.0f);
    }
    // The ragdoll must be active before the fall is watched. The next loop ends as soon as it is
    // inactive, and would otherwise report the fall as over before it began.
    while (!BF_NATIVE(Zactor__Isragdollactive)(BfOwnGeom(ctx), BfOwnGeom(ctx))) {
        KVN_CHECK_TIMEOUT();
        KVN_SLEEP(0.05f);
    }
    while (BF_NATIVE(Zactor__Isragdollactive)(BfOwnGeom(ctx), BfOwnGeom(ctx)) &&
           !(PushVars(ctx)->m_lPushFlags & kBfFellInWater) &&
           PushVars(ctx)->m_fFallHeight < BfVars(ctx)->m_fLethalFallHeight) {
        {
            SBasefuncStateVars* p = PushVars(ctx);
            BF_NATIVE(Zgeom__Getposition)(p->m_afCurrentPosition, BfOwnGeom(ctx));
            // Height counts downward as positive: from 500 at the start to 200 now gives 300.
            p->m_fFallHeight = p->m_afStartPosition[1] - p->m_afCurrentPosition[1];
        }
        KVN_SLEEP(0.05f);
        if (BF_NATIVE(Silevelcontrol__Isactorinwaterbox)(BfOwnGeom(ctx)))
            PushVars(ctx)->m_lPushFlags |= kBfFellInWater;
    }
    // Reaches FallingState_messages, which evaluates the fall before the push is ended.
    ScriptSF::SendScriptCommand(BfOwnGeom(ctx), kScriptMsg_resumescript, nullptr, BfOwnGeom(ctx));
    KVN_SLEEP(0.0f);
    for (;;) {
        KVN_SLEEP(10000000.0f);  // the handler leaves the state
    }
    KVN_END_RUN();
}

// On resumescript the fall is turned into damage first, then the message goes to the push handler
// like the others, where PushEnd applies the total. Reversing the order would end the push without
// the fall's damage.
void Alllevels_Basefunc_FallingState_messages(_ScriptState* ctx, unsigned short id, void* payload)
{
    SBasefuncStateVars* p = PushVars(ctx);
    if (id == kScriptMsg_resumescript && p && BasefuncInUse()) {
        SBasefuncVars* v = BfVars(ctx);
        // Measured afresh, since the run's last sample was taken before its sleep.
        BF_NATIVE(Zgeom__Getposition)(p->m_afCurrentPosition, BfOwnGeom(ctx));
        p->m_fFallHeight = p->m_afStartPosition[1] - p->m_afCurrentPosition[1];
        // Each unit of height adds 0.05 damage: 10 collected and a fall of 400 make 30. A result
        // that is not finite or too large for the cast becomes 0.
        const float damage = static_cast<float>(p->m_iPushDamage) + p->m_fFallHeight * 0.05f;
        p->m_iPushDamage = std::isfinite(damage) && std::fabs(damage) < 2.0e9f ? static_cast<int32_t>(damage) : 0;
        if (p->m_fFallHeight > v->m_fLethalFallHeight) {
            if (PushCountsAsPushedDeath(ctx))
                BF_NATIVE(Silevelcontrol__Incpusheddeath)();
            BF_NATIVE(Silevelcontrol__Incaccidentkill)(BfOwnGeom(ctx));
            // Added on top of the collected damage so that the hit points PushEnd gets back fall
            // below zero for any character with fewer than about a thousand.
            p->m_iPushDamage += 1000;
        }
        // Tells PushEnd to choose among the outcomes of a fall instead of letting the character
        // stand up.
        p->m_lPushFlags |= kBfFallEvaluated;
    }
    if (BasefuncInUse())
        Alllevels_Basefunc_WaitForPushEndState_messages(ctx, id, payload);
}

float Alllevels_Basefunc_HeldAsHumanShieldState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    BF_NATIVE(Ztk3Actor__Stopspeech)(BfOwnGeom(ctx));
    Alllevels_Perceptionconverter_StorePerception(ctx, PushPlayer(), 0, 4, 3);
    // Paired with the unlock in the state's destroy function; the two must stay together or the
    // character would remain locked after the hold.
    BF_NATIVE(Zactor__Lockmovement)(BfOwnGeom(ctx));
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Basefunc_HeldAsHumanShieldState_destroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    BF_NATIVE(Zactor__Unlockmovement)(BfOwnGeom(ctx));
    KVN_RETURN();
    KVN_END();
}

// The shield pleads every 8 to 16 seconds and keeps the player's position in view.
float Alllevels_Basefunc_HeldAsHumanShieldState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    for (;;) {
        // Refreshed once per plea, so the stored position can be up to 16 seconds old.
        BF_NATIVE(Scene__Getobjectposition)(PcVars(ctx)->m_StoredPerception.m_afPosition, PushPlayer());
        BF_NATIVE(Ztk3Actor__Playactorspeech)(BfOwnGeom(ctx), 45, 20);
        KVN_SLEEP(ShieldWait(BF_NATIVE(Engine__Random)()));
    }
    KVN_END_RUN();
}

void Alllevels_Basefunc_HeldAsHumanShieldState_messages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (!BasefuncInUse())
        return;
    switch (id) {
    case kScriptMsg_actordamage:
        if (payload) {
            // Damage is taken at once here, not collected as during a push.
            const float hp = BF_NATIVE(Ztk3Actor__Takedamage)(
                BfOwnGeom(ctx), static_cast<float>(static_cast<SScriptActorDamage*>(payload)->m_iAmount));
            BF_NATIVE(Ztk3Actor__Playactorspeech)(BfOwnGeom(ctx), 0, 4);
            if (hp < 0.0f)
                PushChangeTo(ctx, BfPlace(ctx, kBfPlaceDead));
        }
        return;
    case kScriptMsg_actordead: PushChangeTo(ctx, BfPlace(ctx, kBfPlaceDead)); return;
    case kScriptMsg_actorunconscious: Alllevels_Basefunc_SetAlertTarget(ctx, 0); return;
    case kScriptMsg_actorpushed:
        // The perception is stored before the change of state is asked for, as in the falling case
        // below.
        PushStoreIfWeaker(ctx);
        PushChangeTo(ctx, BfPlace(ctx, kBfPlacePush));
        return;
    case kScriptMsg_actorpushedfalling:
        PushStoreIfWeaker(ctx);
        PushChangeTo(ctx, &BasefuncInUse()->m_Falling.m_State);
        return;
    case kScriptMsg_resumefromzombie: {
        // The order matters: the reaction at the end is given the stored record, so that record is
        // brought up to date first.
        PushStoreIfWeaker(ctx);
        PushStandRelaxed(ctx);
        SPcRecordArgs args{&PcVars(ctx)->m_StoredPerception};
        PcCallSlot<PcReactToThreateningPerception>(ctx, args);
        return;
    }
    case kScriptMsg_lnkanimend: KvPassOn(ctx, &BasefuncInUse()->m_HeldAsHumanShield.m_State, id, payload); return;
    default: return;
    }
}

float Alllevels_Basefunc_BeingStrangledState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    __kv_rt_unwind(ctx);
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Basefunc_BeingStrangledState_destroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Basefunc_BeingStrangledState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    for (;;) {
        // The run has no work of its own; the loop only keeps it from ending while the state
        // lasts.
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

// The strangling's damage report reaches the class handler (ApplyDamage); nothing else does.
void Alllevels_Basefunc_BeingStrangledState_messages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id == kScriptMsg_actordamage && BasefuncInUse())
        KvPassOn(ctx, &BasefuncInUse()->m_BeingStrangled.m_State, id, payload);
}

// Dragged along: no more messages, the drag and panic animations, then the subclass's pace over
// and over. Without a pace the character waits a second at a time (a null pace would spin the
// run's whole budget every frame).
float Alllevels_Basefunc_DragAmbientState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // From here BfCannotWait answers true for this thread, so a waiting loop that asks it, inside
    // the pace as well, gives up its wait.
    ctx->m_nFlags |= _ScriptState::kNoMessages;
    {
        const auto drag = static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(BfOwnGeom(ctx), "/Drag/Ambient"));
        const auto panic = static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(BfOwnGeom(ctx), "/UpperBody/Panic"));
        Alllevels_Basefunc_StartAnimationSegment(ctx, 5, drag);
        Alllevels_Basefunc_PlayScriptUbAnimationLooped(ctx, panic, 0);
    }
    for (;;) {
        // The pace runs in this frame's callee buffer, so one whose frame exceeds 256 bytes is
        // treated like a missing one. The pointer is read again on each pass, so a pace set later
        // is picked up.
        if (BfVars(ctx)->m_pDragPace && BfVars(ctx)->m_pDragPace->m_pfnCode &&
            BfVars(ctx)->m_pDragPace->m_nFrameSize <= kBfCallee) {
            KVN_CALL(*BfVars(ctx)->m_pDragPace);
        } else if (BasefuncInUse()) {
            // The slot index counts the converter's slots first, so their number is subtracted to
            // index the class's own array.
            KVN_CALL(BasefuncInUse()->m_aSlots[BfWaitOneSecond::kIndex - kPcSlots]);
        }
        KVN_CHECK_TIMEOUT();
    }
    KVN_END_RUN();
}
