// The guard's suspicious level (ReactToPerceptionState): a door the player picks is protected, or
// the player attacked when the door stands at status 0 or 2; a call for help is accepted with the
// come-to-me byte set; the weapon is drawn (not for denials and frisks); the perception goes to the
// threat answer and the dispatch; then the guard looks around the spot and goes back to idle.
// Every doorprotect sent is answered by one un-protect when the state is left. An intruder who
// came too close is warned every 3 s while he moves, turned on at the fourth round, and left alone
// once he has stood still for 3 s.
#include "scripts/library/guard/guard.h"

#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/civilian/civiliancalls.h"
#include "scripts/library/human/humanmsgrecords.h"
#include "scripts/library/human/humanslots.h"

#include <cstring>

namespace {

// The acceptance goes to the caller's script alone, with the come-to-me byte set.
void GdAcceptHelp(_ScriptState* ctx, uint32_t caller)
{
    SHmHelpAcceptedMsg m{BfOwnGeom(ctx), 1};
    ScriptSF::SendScriptCommand(caller, kScriptMsg_helprequestaccepted, &m, BfOwnGeom(ctx));
}

// Kinds for which the guard keeps its weapon away: denials and frisks.
bool GdKeepsWeaponAway(uint32_t kind)
{
    return kind == AccessDenied || kind == InvalidClothDenied || kind == FriskInitiated;
}

float Alllevels_Guard_ReactToPerceptionState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // The stored reason may be out of date, so the level control is asked whether the picking
    // still goes on, and the guard must see the player now.
    if (PcVars(ctx)->m_StoredPerception.m_lReason == ReasonLockpicking && BF_NATIVE(Silevelcontrol__Isteskerlockpicking)() &&
        BF_NATIVE(Ztk3Actor__Isteskervisible)(BfOwnGeom(ctx))) {
        // True only for a door status that calls for an attack. On false the door may still have
        // been protected, and the reaction simply goes on below.
        if (GdProtectPickedDoor(ctx)) {
            BF_ARGS(SHmActorArgs) = {CvPlayer()};
            KVN_CALL(*BfSlot<HmMakeActorVisible>(ctx));
        }
        KVN_CHECK_TIMEOUT();
    }
    if (PcVars(ctx)->m_StoredPerception.m_lKind == HeardHelpRequest) {
        // Raised before the record is handed on, so the threat answer and the dispatch below both
        // start from level 2.
        PcVars(ctx)->m_StoredPerception.m_lLevel = 2;
        // Answers the call that brought the guard into this state; calls that arrive while it is
        // already here are accepted by the message handler.
        GdAcceptHelp(ctx, PcVars(ctx)->m_StoredPerception.m_rSource);
        KVN_CHECK_TIMEOUT();
    }
    CV_TURN_TO(PcVars(ctx)->m_StoredPerception.m_rSource, 1u);
    if (!GdKeepsWeaponAway(PcVars(ctx)->m_StoredPerception.m_lKind)) {
        BF_ARGS(SHmWaitArgs) = {1};
        KVN_CALL(HumanInUse()->m_DrawWeapon);
    }
    BF_ARGS(SCvRecordArgs) = {PcVars(ctx)->m_StoredPerception};
    KVN_CALL(*BfSlot<CvReactToPerceivedThreat>(ctx));
    // The stored perception is read again instead of reusing the first copy, so a change made
    // during the threat answer reaches the dispatch.
    BF_ARGS(SCvEventArgs) = {PcVars(ctx)->m_StoredPerception, 0, 0, 0};
    KVN_CALL(*BfSlot<GdReactToPerceivedEvent>(ctx));
    BF_ARGS(SHmResultArgs) = {0};
    KVN_CALL(HumanInUse()->m_ConsiderJoiningFight);
    BF_ARGS(SBfDistanceArgs) = {1000.0f, {}, 0};
    // Writes straight into the argument block, so it has to follow the assignment above, which
    // would otherwise reset the position to zero.
    BF_NATIVE(Pathfinder__Getposaroundpos)(BF_ARGS(SBfDistanceArgs).m_afPosition,
                                           PcVars(ctx)->m_StoredPerception.m_afPosition, 200.0f);
    KVN_CALL(BasefuncInUse()->m_WalkIfNearElseRunToPosition);
    if (PcVars(ctx)->m_StoredPerception.m_lReason == 23)
        BF_NATIVE(Ztk3Actor__Playactorspeech)(BfOwnGeom(ctx), 63, 0);
    CV_STAND();
    BF_ARGS(SHmWaitArgs) = {1};
    KVN_CALL(*BfSlot<HmHolsterWeapon>(ctx));
    KVN_CALL(*BfSlot<GdEnterIdle>(ctx));
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

float Alllevels_Guard_ReactToPerceptionState_destroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    {
        SCivilianVars* v = CvVars(ctx);
        // The un-protect needs both a door and the flag that a protect was sent. It sits in the
        // state's exit function so that a change of state out of the middle of the run also gives
        // the door back.
        if (v->m_rProtectedDoor && (v->m_nCivilianFlags & kCvDoorProtectSent)) {
            SCvDoorProtectMsg m{BfOwnGeom(ctx)};
            ScriptSF::SendCommand(v->m_rProtectedDoor, kScriptMsg_doorunprotect, &m, BfOwnGeom(ctx));
        }
        // Cleared even when nothing was sent, so a later exit without a new protect sends no
        // second un-protect.
        v->m_nCivilianFlags &= static_cast<uint8_t>(~kCvDoorProtectSent);
    }
    KVN_RETURN();
    KVN_END();
}

void Alllevels_Guard_ReactToPerceptionState_messages(_ScriptState* ctx, unsigned short id, void* payload)
{
    // A message taken here is not passed on; if the helper says no, it falls through to KvPassOn.
    // The handler has no KVN frame, so it fills and calls the slot through KvHandlerArgs instead
    // of KVN_CALL.
    if (id == kScriptMsg_doorprotectopen && CvPlayerOpensProtectedDoor(ctx, payload)) {
        KvHandlerArgs<SHmActorArgs> call(KvFunctionOf<SHmActorArgs>{BfSlot<HmMakeActorVisible>(ctx)});
        call->m_rActor = CvPlayer();
        call.Call(ctx);
        return;
    }
    if (id == kScriptMsg_perception && payload) {
        PerceptionRecord r;
        // Copied into a local record, so the untyped payload need not be aligned for
        // PerceptionRecord. The acceptance does not use the message up: it is still passed on
        // below.
        std::memcpy(&r, payload, sizeof r);
        if (r.m_lKind == HeardHelpRequest)
            GdAcceptHelp(ctx, r.m_rSource);
    }
    KvPassOn(ctx, GdState(kGd_ReactToPerceptionState), id, payload);
}

// ConfrontIntruderState's words in the state block.
struct SGdConfrontVars {
    // Serves both as the count that decides when to attack and as the index of the next warning.
    // It is reset only on entering the state, so it carries over when the guard has to walk up
    // again.
    int32_t m_iWarningsGiven;
    // Written by the message handler and polled by the run; this word is the only link between
    // them.
    float m_fLastMovementTime;
};

SGdConfrontVars* GdConfront(_ScriptState* ctx)
{
    // The words are laid over the shared state block, so a field added beyond its size would
    // overwrite whatever follows; this stops the build instead.
    static_assert(sizeof(SGdConfrontVars) <= sizeof(UCvStateVars));
    return reinterpret_cast<SGdConfrontVars*>(CvStateVars(ctx));
}

// Forces one warning on arrival even if the walk took longer than the 2 s window and no movement
// was seen on the way.
struct SGdConfrontLocals {
    uint32_t m_lJustArrived;
};

float Alllevels_Guard_ConfrontIntruderState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    GdConfront(ctx)->m_iWarningsGiven = 0;
    // Entering counts as movement, so the stillness is measured from now and not from a value some
    // other state left in the block.
    GdConfront(ctx)->m_fLastMovementTime = PcNow();
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Guard_ConfrontIntruderState_destroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, 0);
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Guard_ConfrontIntruderState_run(_ScriptState* ctx)
{
    KVN_BEGIN(SGdConfrontLocals, kBfCallee);
    // Each pass walks to the stored position as it is then, warns while there is movement and
    // tests whether to leave. An intruder who moves again during the pause at the end brings the
    // guard round once more.
    for (;;) {
        Alllevels_Human_SetRandomAngryMood(ctx);
        BF_NATIVE(Zactor__Setstopdistance)(BfOwnGeom(ctx), -200.0f);
        BF_ARGS(SBfDistanceArgs) = {1000.0f, {}, 0};
        for (int i = 0; i < 3; ++i)
            BF_ARGS(SBfDistanceArgs).m_afPosition[i] = PcVars(ctx)->m_StoredPerception.m_afPosition[i];
        KVN_CALL(BasefuncInUse()->m_WalkIfNearElseRunToPosition);
        self->m_Locals.m_lJustArrived = 1;
        // The warning rounds while the intruder moves.
        while (PcNow() - GdConfront(ctx)->m_fLastMovementTime < 2.0f || self->m_Locals.m_lJustArrived) {
            KVN_CHECK_TIMEOUT();
            // Rounds one to three find 0, 1 and 2 here; the fourth finds 3 and makes the player
            // visible before it speaks. The count does not fall again, so every later round does
            // so too.
            if (GdConfront(ctx)->m_iWarningsGiven >= 3) {
                BF_ARGS(SHmActorArgs) = {CvPlayer()};
                KVN_CALL(*BfSlot<HmMakeActorVisible>(ctx));
            }
            self->m_Locals.m_lJustArrived = 0;
            CV_TURN_TO(CvPlayer(), 1u);
            BF_NATIVE(Ztk3Actor__Increasetension)(BfOwnGeom(ctx),
                                                  static_cast<int>(PcVars(ctx)->m_StoredPerception.m_lLevel), 10.0f);
            BF_NATIVE(Ztk3Actor__Playactorspeech)(BfOwnGeom(ctx), 21, 0);
            // Uses the count before it is raised, so the first warning has index 0.
            BF_ARGS(SHmSpeakArgs) = {GdConfront(ctx)->m_iWarningsGiven, PcVars(ctx)->m_StoredPerception.m_rSource};
            KVN_CALL(HumanInUse()->m_FaceTargetAndSpeak);
            GdConfront(ctx)->m_iWarningsGiven += 1;
            // Longer than the 2 s window, so movement early in the wait does not earn another
            // round. Movement seen 0.5 s into it is about 2.5 s old at the test and ends the loop.
            KVN_SLEEP(3.0f);
        }
        // Still for 2 s: the weapon goes away; still for more than 3 s in all: the guard leaves.
        BF_ARGS(SHmWaitArgs) = {1};
        KVN_CALL(*BfSlot<HmHolsterWeapon>(ctx));
        KVN_SLEEP(1.0f);
        // If the last movement was 2.5 s old when the rounds ended, it is at least 3.5 s old here
        // and the guard leaves. If he moved again 0.5 s ago, the outer loop starts over.
        if (PcNow() - GdConfront(ctx)->m_fLastMovementTime > 3.0f) {
            KVN_CALL(*BfSlot<GdEnterIdle>(ctx));
        }
        KVN_SLEEP(kBfWaitFrame);
    }
    KVN_END_RUN();
}

void Alllevels_Guard_ConfrontIntruderState_messages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id == kScriptMsg_perception && payload) {
        PerceptionRecord r;
        std::memcpy(&r, payload, sizeof r);
        // A sighting alone is not enough: the movement must be visible too, or a player who stands
        // still in view would keep the warnings going.
        if (r.m_lKind == SeenTesker && Alllevels_Perceptionconverter_IsMovementVisible(ctx))
            GdConfront(ctx)->m_fLastMovementTime = PcNow();
    }
    KvPassOn(ctx, GdState(kGd_ConfrontIntruderState), id, payload);
}

_FUNCTIONCONTROLLER GdSuspiciousDesc(ScriptFunction code, uint16_t frame)
{
    return {code, frame, 0, 0, nullptr};
}

}  // namespace

// Returns whether the player is to be attacked, not whether a door was protected. A door at status
// 1 is protected and still gives false.
bool GdProtectPickedDoor(_ScriptState* ctx)
{
    SGuardVars* v = GdVars(ctx);
    const uint32_t door = BF_NATIVE(Silevelcontrol__Getdoorpickedbytk)();
    // Stored even when it is zero, so an older door is forgotten and the state's exit sends
    // nothing to it. CvSendDoorProtect receives only ctx, so the door must be in place before that
    // call.
    v->m_Civilian.m_rProtectedDoor = door;
    if (!door)
        return false;
    // Read before the protect message goes out, so the answer rests on the door as the player left
    // it.
    const int status = BF_NATIVE(Scene__Getdoorstatus)(door);
    // Reached only with a door in hand; without one the pending search stays set.
    v->m_lGuardFlags &= ~kGdLockpickSearchPending;
    CvSendDoorProtect(ctx);
    return status == 0 || status == 2;
}

void GuardFillSuspiciousStates(SGuardRecords* r)
{
    SGdState& s = r->m_aStates[kGd_ReactToPerceptionState];
    s.m_Run = GdSuspiciousDesc(&Alllevels_Guard_ReactToPerceptionState_run, KvFrameSize<KvNoLocals>());
    r->m_ReactToPerceptionDestroy =
        GdSuspiciousDesc(&Alllevels_Guard_ReactToPerceptionState_destroy, KvFrameSize<KvNoLocals>());
    // Only the address of the record is taken, so the exit function is found there as long as the
    // records do not move.
    s.m_State.m_pExit = &r->m_ReactToPerceptionDestroy;
    s.m_State.m_pfnHandler = &Alllevels_Guard_ReactToPerceptionState_messages;
    SGdState& c = r->m_aStates[kGd_ConfrontIntruderState];
    // This state alone in the file keeps a local across waits, so its frame size comes from
    // SGdConfrontLocals, the type its run names in KVN_BEGIN.
    c.m_Run = GdSuspiciousDesc(&Alllevels_Guard_ConfrontIntruderState_run, KvFrameSize<SGdConfrontLocals>());
    r->m_ConfrontEnter = GdSuspiciousDesc(&Alllevels_Guard_ConfrontIntruderState_enter, KvFrameSize<KvNoLocals>());
    r->m_ConfrontDestroy = GdSuspiciousDesc(&Alllevels_Guard_ConfrontIntruderState_destroy, KvFrameSize<KvNoLocals>());
    c.m_State.m_pEnter = &r->m_ConfrontEnter;
    c.m_State.m_pExit = &r->m_ConfrontDestroy;
    c.m_State.m_pfnHandler = &Alllevels_Guard_ConfrontIntruderState_messages;
}
