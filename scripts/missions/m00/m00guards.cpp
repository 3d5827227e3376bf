// The M00 guards' set pieces: the guard who leaves his post to flirt with the secretary, the one
// who tinkers with a car by the elevator, the frisk point's guard with his own lines, the gate
// guard who posts himself and holds the gate dialogue with the player once both the briefing and
// the gate's trigger came, and the patrol that follows its path from the start.
#include "scripts/missions/m00/m00module.h"

#include "engine/script/scriptsection.h"
#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/basefuncdelayed.h"
#include "scripts/library/perception/perceptionconverter.h"

namespace M00 {

namespace {

// The cast is unchecked: V must be the variables type that the running script's record was
// declared with, and m_pInstanceVars must be non-null before the result is used, which is why
// handlers and root entries test it first.
template <class V>
V* M0Vars(_ScriptState* ctx)
{
    return reinterpret_cast<V*>(ctx->m_pInstanceVars);
}

// Lives in the script's frame rather than in a C++ local, because the start time must outlast the
// calls and sleeps inside a pass.
struct SM0PassLocals {
    float m_fPassStart;  // a pass in which no time went by yields a frame
};

// ---------------------------------------------------------------------------------------------
// M00_Flirtingguard.

SFlirtingguardVars* FgVars(_ScriptState* ctx)
{
    return M0Vars<SFlirtingguardVars>(ctx);
}
_STATECONTROLLER* FgState(EFlirtingguardState s)
{
    return &g_Flirtingguard.m_aStates[s].m_State;
}

void FgImports(_ScriptState* root)
{
    uint32_t w[4] = {};
    // The words are read before the check below, so the read is made even when there is nowhere to
    // store them. The count of 4 has to agree with the four reference properties that
    // FlirtingguardUse declares, and the order of w with the order of the imports.
    MissionReadWords(root, &Alllevels_Guard_Imports, w, 4);
    if (!root || !root->m_pInstanceVars)
        return;
    SFlirtingguardVars* v = FgVars(root);
    v->m_rFlirtPartner = w[0];
    v->m_rBuzzCounterTarget = w[1];
    v->m_rOfficeWaypoint = w[2];
    v->m_rReturnWaypoint = w[3];
}

// The one handler of this script, since none of his state rows names its own. The partner is told
// to start before the state change, and the message is consumed; whatever else arrives goes on to
// the class.
void FgProcessMessage(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id == kScriptMsg_checkinsideenter && ctx->m_pInstanceVars) {
        M0SendScript(ctx, FgVars(ctx)->m_rFlirtPartner, kScriptMsg_m00_startdialog);
        KvHandlerChangeState(ctx, FgState(kFg_FlirtDialogueState));
        return;
    }
    KvPassToClass(ctx, id, payload);
}

float FgRootEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (!GuardInUse() || !ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    KVN_CALL(GuardInUse()->m_RootEnter);
    // Set after the library's entry has run, so that this value is the one that stands. The
    // variables are tested again because that entry ran in between.
    if (ctx->m_pInstanceVars)
        PcVars(ctx)->m_pIdleState = FgState(kFg_IdleState);
    KVN_RETURN();
    KVN_END();
}
// The own root entry is handed over only while the guard library is in use; otherwise HmRunRoot
// gets null in its place.
float FgRootRun(_ScriptState* ctx)
{
    return HmRunRoot(ctx, GuardInUse() ? &g_Flirtingguard.m_RootEnter : nullptr, CvState(kCv_IdleState));
}

float FgIdleEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    PcVars(ctx)->m_pIdleState = FgState(kFg_IdleState);
    // The level of 5 belongs to this state alone: FgInterestOffDestroy puts it back to 0 on
    // leaving. FgFlirtEnter sets none, so he flirts at 0 when he comes from here.
    Alllevels_Perceptionconverter_SetMinInterestLevel(ctx, 5);
    KVN_RETURN();
    KVN_END();
}
// The counterpart of an entry that raises the minimum level. It serves the idle and return states
// here and the frisk guard's speech state as well, so it must not touch this guard's own
// variables.
float FgInterestOffDestroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    Alllevels_Perceptionconverter_SetMinInterestLevel(ctx, 0);
    KVN_RETURN();
    KVN_END();
}
float FgIdleRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    M0StandRelaxed(ctx);
    // Nothing in the loop ends it; he leaves when the message handler or other code changes his
    // state.
    for (;;) {
        KVN_SLEEP(1.0f);
    }
    KVN_END_RUN();
}

float FgFlirtEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    PcVars(ctx)->m_pIdleState = FgState(kFg_FlirtDialogueState);
    KVN_RETURN();
    KVN_END();
}
// Walks to the office, starts the buzz counter, holds the dialogue and then moves on to the return
// state, each step waiting for the one before it.
float FgFlirtRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    KVN_M0_WALK(FgVars(ctx)->m_rOfficeWaypoint, 0);
    // Moved on before the dialogue rather than after it: until here the recorded idle state is the
    // flirt itself, so going back to it repeats the walk. From here on it leads to the way back,
    // and the dialogue is not started a second time.
    PcVars(ctx)->m_pIdleState = FgState(kFg_ReturnFromOfficeState);
    M0SendScript(ctx, FgVars(ctx)->m_rBuzzCounterTarget, kScriptMsg_m00_startbuzzcounter);
    // The arguments are laid into the callee's part of the frame, so they must be written directly
    // before the call; another call in between would use the same space.
    BF_ARGS(SHmDialogueArgs) =
        MissionDialogue("M00/Dialogue/CarolAnneFlirtGB/M00_CAFGB_", "GB", "CarolAnne", FgVars(ctx)->m_rFlirtPartner);
    KVN_CALL(*BfSlot<HmStartDialogue>(ctx));
    KVN_CHANGE_STATE(FgState(kFg_ReturnFromOfficeState));
    KVN_END_RUN();
}

float FgReturnEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // Sent from this entry and not from the end of FgFlirtRun, so the level control also hears of
    // it when the dialogue was cut short and he came here through the recorded idle state.
    M0SendLevelControl(ctx, kScriptMsg_m00_officedialogended);
    PcVars(ctx)->m_pIdleState = FgState(kFg_ReturnFromOfficeState);
    // Lower than the 5 of his idle state. The destroy function of this state takes it back to 0.
    Alllevels_Perceptionconverter_SetMinInterestLevel(ctx, 2);
    KVN_RETURN();
    KVN_END();
}
// Walks back once, then runs the library's idle behaviour for as long as the state lasts.
float FgReturnRun(_ScriptState* ctx)
{
    KVN_BEGIN(SM0PassLocals, kBfCallee);
    KVN_M0_WALK(FgVars(ctx)->m_rReturnWaypoint, 1);
    for (;;) {
        self->m_Locals.m_fPassStart = BF_NATIVE(Engine__Gettime)();
        KVN_CALL(HumanInUse()->m_RunIdleBehaviour);
        // Exact comparison of floats is meant here, as both values come from the same clock. If a
        // pass starts at 12.0 and the clock still reads 12.0 afterwards, nothing in it waited, and
        // without this one-frame sleep the loop would spin without ever handing control back. If
        // it reads 12.5, the pass has already yielded and the next starts at once.
        if (BF_NATIVE(Engine__Gettime)() == self->m_Locals.m_fPassStart) {
            KVN_SLEEP(kBfWaitFrame);
        }
    }
    KVN_END_RUN();
}

// ---------------------------------------------------------------------------------------------
// M00_Guardinelevator.

SGuardinelevatorVars* GeVars(_ScriptState* ctx)
{
    return M0Vars<SGuardinelevatorVars>(ctx);
}
_STATECONTROLLER* GeState(EGuardinelevatorState s)
{
    return &g_Guardinelevator.m_aStates[s].m_State;
}

void GeImports(_ScriptState* root)
{
    uint32_t w[1] = {};
    // One word only, matching the single reference in GuardinelevatorUse. It serves both as the
    // goal of the walk and as the object the car animation is played at.
    MissionReadWords(root, &Alllevels_Guard_Imports, w, 1);
    if (root && root->m_pInstanceVars)
        GeVars(root)->m_rCarSpot = w[0];
}

float GeRootEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (!GuardInUse() || !ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    KVN_CALL(GuardInUse()->m_RootEnter);
    if (ctx->m_pInstanceVars) {
        SGuardinelevatorVars* v = GeVars(ctx);
        // Both animations are looked up by name once, on his own geometry, and kept as 16-bit
        // numbers for the cycle in GeElevatorIdleRun. This has to happen before that state can
        // run.
        v->m_nAnimFixCar1 = static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(BfOwnGeom(ctx), "/_Special/FixCar_01"));
        v->m_nAnimFixCar2 = static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(BfOwnGeom(ctx), "/_Special/FixCar_02"));
        PcVars(ctx)->m_pIdleState = GeState(kGe_WalkToWaypointState);
    }
    KVN_RETURN();
    KVN_END();
}
float GeRootRun(_ScriptState* ctx)
{
    return HmRunRoot(ctx, GuardInUse() ? &g_Guardinelevator.m_RootEnter : nullptr, CvState(kCv_IdleState));
}

// The row has no entry function, so the recorded idle state during the walk is still the one
// GeRootEnter set, this very state. An interrupted walk is therefore taken up again from its
// start.
float GeWalkRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    KVN_M0_WALK(GeVars(ctx)->m_rCarSpot, 1);
    KVN_CHANGE_STATE(GeState(kGe_ElevatorIdleState));
    KVN_END_RUN();
}

float GeElevatorIdleEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // From now on going back to idle means the cycle by the car and no longer the walk to it.
    PcVars(ctx)->m_pIdleState = GeState(kGe_ElevatorIdleState);
    KVN_RETURN();
    KVN_END();
}
// The cycle: stand, scratch the head, the lines 01, 06, 05 and 04 with the car's animations.
float GeElevatorIdleRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // The cycle keeps no position of its own: when the state is entered anew it begins again with
    // the two seconds of standing.
    for (;;) {
        M0StandRelaxed(ctx);
        KVN_SLEEP(2.0f);
        BF_ARGS(SBfUbArgs) = {HumanInUse()->m_Statics.savedAnim_UpperBody_ScratchHead, 0};
        KVN_CALL(*BfSlot<BfPlayScriptUbAnimation>(ctx));
        M0Say(ctx, kGeLines[0]);
        M0StandRelaxed(ctx);
        KVN_SLEEP(3.0f);
        M0Say(ctx, kGeLines[1]);
        {
            SBfAtObjectArgs& a = BF_ARGS(SBfAtObjectArgs);
            // Cleared first, because the callee's space may still hold the arguments of the call
            // before; the fields not set below must read as zero.
            a = {};
            a.m_lMode = 1;
            a.m_fArrival = 5.0f;
            a.m_nAnim = GeVars(ctx)->m_nAnimFixCar1;
            a.m_rObject = GeVars(ctx)->m_rCarSpot;
        }
        KVN_CALL(BasefuncInUse()->m_PlayInterpolatedAnimationAtObjectAndWaitForEnd);
        // The standing pose is played between the two car animations, so the second starts from it
        // and not from the end of the first.
        KVN_M0_PLAY(BasefuncInUse()->m_Statics.m_nAnimStandRelaxed, 1);
        KVN_M0_PLAY(GeVars(ctx)->m_nAnimFixCar2, 1);
        M0Say(ctx, kGeLines[2]);
        KVN_M0_PLAY(GeVars(ctx)->m_nAnimFixCar1, 1);
        M0Say(ctx, kGeLines[3]);
    }
    KVN_END_RUN();
}

// The frisk guard's stand state uses this function too, and his variables are plain SGuardVars. It
// must therefore stay free of GeVars. The time check works as in FgReturnRun: a pass in which the
// clock stood still sleeps one frame.
float GeStandIdleRun(_ScriptState* ctx)
{
    KVN_BEGIN(SM0PassLocals, kBfCallee);
    for (;;) {
        self->m_Locals.m_fPassStart = BF_NATIVE(Engine__Gettime)();
        KVN_M0_STAND_BY_TENSION(0);
        if (BF_NATIVE(Engine__Gettime)() == self->m_Locals.m_fPassStart) {
            KVN_SLEEP(kBfWaitFrame);
        }
    }
    KVN_END_RUN();
}
void GeStandIdleMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id == kScriptMsg_checkinsideenter && ctx->m_pInstanceVars) {
        KvHandlerChangeState(ctx, GeState(kGe_ElevatorIdleState));
        return;
    }
    // The state passes itself along, so that handling goes on from this state to whatever comes
    // after it.
    KvPassOn(ctx, GeState(kGe_StandIdleState), id, payload);
}

// ---------------------------------------------------------------------------------------------
// M00_M00_Friskguard.

_STATECONTROLLER* FrState(EFriskguardState s)
{
    return &g_Friskguard.m_aStates[s].m_State;
}

float FrRootEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (!GuardInUse() || !ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    KVN_CALL(GuardInUse()->m_RootEnter);
    // He begins in the speech state, which therefore needs no line of its own to record itself as
    // idle; FrStandIdleEnter replaces the value later.
    if (ctx->m_pInstanceVars)
        PcVars(ctx)->m_pIdleState = FrState(kFr_SpeechContextState);
    KVN_RETURN();
    KVN_END();
}
float FrRootRun(_ScriptState* ctx)
{
    return HmRunRoot(ctx, GuardInUse() ? &g_Friskguard.m_RootEnter : nullptr, CvState(kCv_IdleState));
}

float FrSpeechContextEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    Alllevels_Perceptionconverter_SetMinInterestLevel(ctx, 5);
    KVN_RETURN();
    KVN_END();
}
// Only waits. Should the sleep end, the loop goes straight back to it, so the way out is the state
// change in FrSpeechContextMessages.
float FrSpeechContextRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}
void FrSpeechContextMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id == kScriptMsg_checkinsideenter && ctx->m_pInstanceVars) {
        // Leaving the speech state also runs its destroy function, so the minimum interest level
        // falls from 5 to 0 as he starts to stand idle.
        KvHandlerChangeState(ctx, FrState(kFr_StandIdleState));
        return;
    }
    KvPassOn(ctx, FrState(kFr_SpeechContextState), id, payload);
}

float FrStandIdleEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    PcVars(ctx)->m_pIdleState = FrState(kFr_StandIdleState);
    KVN_RETURN();
    KVN_END();
}

// A perception of type 9 is threatening (level 4); the others keep the guard's level.
float FrAdjustFinalPerceptionLevel(_ScriptState* ctx)
{
    KVN_BEGIN(SPcFinalLevelArgs, kBfCallee);
    // The record may be null, in which case the library decides. For kind 9 the library's function
    // is not asked at all.
    if (self->m_Locals.m_pRecord && self->m_Locals.m_pRecord->m_lKind == 9) {
        self->m_Locals.m_lResult = 4;
        KVN_RETURN();
    }
    BF_ARGS(SPcFinalLevelArgs) = self->m_Locals;
    // Called through the guard library's own table and not through the slot of this script's
    // class: FriskguardUse puts this function into that slot, so a call by that way would come
    // back here without end.
    KVN_CALL(*GuardInUse()->m_apFunctions[PcAdjustFinalPerceptionLevel::kIndex]);
    // The callee worked on its own copy of the arguments, so its result has to be carried back
    // into this frame, where the caller reads it.
    self->m_Locals.m_lResult = BF_ARGS(SPcFinalLevelArgs).m_lResult;
    KVN_RETURN();
    KVN_END();
}
float FrReactToIntrusion(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // An even choice between two lines: a draw of 0.3 gives the first, a draw of 0.5 or more the
    // second.
    M0Say(ctx, kFrRunThroughLines[BF_NATIVE(Engine__Random)() < 0.5f ? 0 : 1]);
    KVN_RETURN();
    KVN_END();
}
float FrSpeakTrespassWarning(_ScriptState* ctx)
{
    // The count argument is not used, but the frame must still have this type, since FriskguardUse
    // registers the function with the size of SGdCountArgs.
    KVN_BEGIN(SGdCountArgs, 0);
    M0Say(ctx, kFrTrespassLine);
    KVN_RETURN();
    KVN_END();
}

// ---------------------------------------------------------------------------------------------
// M00_M00_Gateguard.

SGateguardVars* GgVars(_ScriptState* ctx)
{
    return M0Vars<SGateguardVars>(ctx);
}
_STATECONTROLLER* GgState(EGateguardState s)
{
    return &g_Gateguard.m_aStates[s].m_State;
}

void GgImports(_ScriptState* root)
{
    uint32_t w[4] = {};
    // He is built on the civilian and not on the guard, so the civilian's imports come first. The
    // second word is stored although nothing here uses it: all four must be read for the gate post
    // and the cut sequence to get the right ones.
    MissionReadWords(root, &Alllevels_Civilian_Imports, w, 4);
    if (!root || !root->m_pInstanceVars)
        return;
    SGateguardVars* v = GgVars(root);
    v->m_rDialogueSpot = w[0];
    v->m_rUnused2 = w[1];
    v->m_rGatePostWaypoint = w[2];
    v->m_rCutSequence = w[3];
}

// Two events must both have come before he walks, in either order. If the trigger comes first,
// m_bGateTriggered becomes 1 and he stays; the briefing's end then finds it set and sends him off.
// The other way round, the trigger finds m_bBriefingDone set.
void GgProcessMessage(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (!ctx->m_pInstanceVars) {
        KvPassToClass(ctx, id, payload);
        return;
    }
    SGateguardVars* v = GgVars(ctx);
    switch (id) {
    case kScriptMsg_checkinsideenter:
        if (!v->m_bDialogueDone) {
            v->m_bGateTriggered = 1;
            if (v->m_bBriefingDone)
                KvHandlerChangeState(ctx, GgState(kGg_WalkToGatePostState));
        }
        return;
    case kScriptMsg_m00_missionbriefingdone:
        // This message can come twice: from the level control when its briefing state ends, and
        // from the delayed one he sends himself below. The first to arrive sets m_bBriefingSeen
        // and counts; the second stops here.
        if (v->m_bBriefingSeen)
            return;
        v->m_bBriefingSeen = 1;
        if (!v->m_bDialogueDone) {
            v->m_bBriefingDone = 1;
            if (v->m_bGateTriggered)
                KvHandlerChangeState(ctx, GgState(kGg_WalkToGatePostState));
        }
        return;
    case kScriptMsg_m00_triggergateguardbackup: {
        // A message handler has no frame in which it could wait, so the delayed send is queued as
        // a call of its own. It goes to himself and stands in for the end of the briefing: if the
        // real message has not come after kGgBackupDelay, this one lets him go on.
        KvHandlerArgs<SBasefuncDelayedSend> call(
            KvFunctionOf<SBasefuncDelayedSend>{BfSlot<BfSendDelayedMessageInFork>(ctx)});
        call.Locals() = {};
        call->m_fDelay = kGgBackupDelay;
        call->m_rTarget = BfOwnGeom(ctx);
        call->m_Message.m_nId = kScriptMsg_m00_missionbriefingdone;
        call.Queue(ctx);
        return;
    }
    default:
        break;
    }
    KvPassToClass(ctx, id, payload);
}

float GgRootEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (!CivilianInUse() || !ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    KVN_CALL(CivilianInUse()->m_RootEnter);
    if (ctx->m_pInstanceVars) {
        SGateguardVars* v = GgVars(ctx);
        // All four flags start at 0 once the civilian's entry is through. The level of 5 set next
        // has no counterpart here, as none of his states has a destroy function.
        v->m_bBriefingDone = v->m_bDialogueDone = v->m_bGateTriggered = v->m_bBriefingSeen = 0;
        Alllevels_Perceptionconverter_SetMinInterestLevel(ctx, 5);
    }
    KVN_RETURN();
    KVN_END();
}
float GgRootRun(_ScriptState* ctx)
{
    return HmRunRoot(ctx, CivilianInUse() ? &g_Gateguard.m_RootEnter : nullptr, CvState(kCv_IdleState));
}

float GgWalkToPostEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // The waiting and dialogue states record nothing, so this remains his idle state while he
    // waits: if he is sent back to idle, he walks to the post again and then goes on waiting.
    PcVars(ctx)->m_pIdleState = GgState(kGg_WalkToGatePostState);
    KVN_RETURN();
    KVN_END();
}
float GgWalkToPostRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    M0StandRelaxed(ctx);
    KVN_SLEEP(3.0f);
    KVN_M0_WALK(GgVars(ctx)->m_rGatePostWaypoint, 1);
    KVN_CHANGE_STATE(GgState(kGg_WaitForTeskerAtGateState));
    KVN_END_RUN();
}

float GgWaitRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    M0StandRelaxed(ctx);
    for (;;) {
        // The sleep comes first, so the player's distance is looked at half a second after he
        // arrives at the earliest, and twice a second from then on.
        KVN_SLEEP(0.5f);
        if (BF_NATIVE(Zgeom__Getdistancetoobject)(BfOwnGeom(ctx), M0Player()) < kGgDialogueDistance) {
            KVN_CHANGE_STATE(GgState(kGg_GateDialogueState));
        }
    }
    KVN_END_RUN();
}

float GgDialogueRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    for (;;) {
        {
            float at[3] = {};
            BF_NATIVE(Zgeom__Getposition)(at, GgVars(ctx)->m_rDialogueSpot);
            // The player's place is set before the dialogue is started, and the cut sequence is
            // named as the one to notify after it.
            BF_NATIVE(Dialog__Settkposbeforedialog)(at);
            BF_NATIVE(Dialog__Startdialog)(BfOwnGeom(ctx), M0Player(), "/M00/Dialogue/GuardAtGate/M00_GAG_", "GBGuard",
                                           "TK");
            BF_NATIVE(Dialog__Setnotifytarget)(GgVars(ctx)->m_rCutSequence,
                                               _ZSC_EVENT{kScriptMsg_cutsequence_startscene, nullptr});
            // Set when the dialogue has been started, not when it is over. From here on
            // GgProcessMessage swallows the gate's trigger, and a late end of the briefing no
            // longer moves him.
            GgVars(ctx)->m_bDialogueDone = 1;
        }
        KVN_SLEEP(10000.0f);
    }
    KVN_END_RUN();
}

// Takes the on-knocked-unconscious slot through GateguardUse and does not call on to the function
// it replaces.
float GgOnKnockedUnconscious(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    BF_NATIVE(Ztk3Actor__Disabledrag)(0, BfOwnGeom(ctx));
    KVN_RETURN();
    KVN_END();
}

// ---------------------------------------------------------------------------------------------
// M00_Outsidepatrol.

float OpRootEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (!GuardInUse() || !ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    KVN_CALL(GuardInUse()->m_RootEnter);
    KVN_RETURN();
    KVN_END();
}
float OpRootRun(_ScriptState* ctx)
{
    // Unlike the others, the patrol starts in a state of its own, the only one it has, and not in
    // the library's idle state.
    return HmRunRoot(ctx, GuardInUse() ? &g_Outsidepatrol.m_RootEnter : nullptr, &g_Outsidepatrol.m_aStates[0].m_State);
}
float OpStartFollowPathEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // The change is made in the entry already, so the patrol is handed to the library's path state
    // at once. The run function below is a mere wait.
    KVN_CHANGE_STATE(&BasefuncInUse()->m_FollowPath.m_State);
    KVN_RETURN();
    KVN_END();
}
float OpStartFollowPathRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    for (;;) {
        KVN_SLEEP(10000.0f);
    }
    KVN_END_RUN();
}

}  // namespace

// The record names only the functions and the variables type; base class, state rows and
// properties are filled in by FlirtingguardUse, which has to run before the class is used.
KVN_SCRIPT_DATA(M00) FlirtingguardRecords g_Flirtingguard = KVN_M0_CHARACTER_INIT(
    g_Flirtingguard, SFlirtingguardVars, &FgProcessMessage, &FgImports, FgRootRun, FgRootEnter, "M00_Flirtingguard");
KVN_SCRIPT_DATA(M00) GuardinelevatorRecords g_Guardinelevator = KVN_M0_CHARACTER_INIT(
    g_Guardinelevator, SGuardinelevatorVars, nullptr, &GeImports, GeRootRun, GeRootEnter, "M00_Guardinelevator");
// He imports no words of his own, so the library's import function stands here directly and his
// variables are plain SGuardVars. The patrol does the same.
KVN_SCRIPT_DATA(M00) FriskguardRecords g_Friskguard = KVN_M0_CHARACTER_INIT(
    g_Friskguard, SGuardVars, nullptr, &Alllevels_Guard_Imports, FrRootRun, FrRootEnter, "M00_M00_Friskguard");
KVN_SCRIPT_DATA(M00) GateguardRecords g_Gateguard = KVN_M0_CHARACTER_INIT(
    g_Gateguard, SGateguardVars, &GgProcessMessage, &GgImports, GgRootRun, GgRootEnter, "M00_M00_Gateguard");
KVN_SCRIPT_DATA(M00) OutsidepatrolRecords g_Outsidepatrol = KVN_M0_CHARACTER_INIT(
    g_Outsidepatrol, SGuardVars, nullptr, &Alllevels_Guard_Imports, OpRootRun, OpRootEnter, "M00_Outsidepatrol");

void FlirtingguardUse(SLibraryRecords& lib)
{
    auto& r = g_Flirtingguard;
    // The rows are run, entry, destroy and messages. Their order must be that of
    // EFlirtingguardState, because FgState picks a state by its index.
    const SM0StateRow rows[kFgStates] = {{&FgIdleRun, &FgIdleEnter, &FgInterestOffDestroy, nullptr},
                                         {&FgFlirtRun, &FgFlirtEnter, nullptr, nullptr},
                                         {&FgReturnRun, &FgReturnEnter, &FgInterestOffDestroy, nullptr}};
    M0CharacterUse(r, rows, &lib.m_Guard.m_Class, kGdSlots + 2, {}, kGdPlaces, {FgState(kFg_FlirtDialogueState)},
                   {MissionProp(kMpRef, 4)});
}

void GuardinelevatorUse(SLibraryRecords& lib)
{
    auto& r = g_Guardinelevator;
    const SM0StateRow rows[kGeStates] = {{&GeWalkRun, nullptr, nullptr, nullptr},
                                         {&GeElevatorIdleRun, &GeElevatorIdleEnter, nullptr, nullptr},
                                         {&GeStandIdleRun, nullptr, nullptr, &GeStandIdleMessages}};
    M0CharacterUse(r, rows, &lib.m_Guard.m_Class, kGdSlots + 2, {}, kGdPlaces, {GeState(kGe_StandIdleState)},
                   {MissionProp(kMpRef)});
}

void FriskguardUse(SLibraryRecords& lib)
{
    auto& r = g_Friskguard;
    // Each size must be that of the locals type the function names in KVN_BEGIN; change one and
    // the other has to follow.
    r.m_aOwn[0] = {&FrAdjustFinalPerceptionLevel, KvFrameSize<SPcFinalLevelArgs>(), 0, 0, nullptr};
    r.m_aOwn[1] = {&FrReactToIntrusion, KvFrameSize<KvNoLocals>(), 0, 0, nullptr};
    r.m_aOwn[2] = {&FrSpeakTrespassWarning, KvFrameSize<SGdCountArgs>(), 0, 0, nullptr};
    const SM0StateRow rows[kFrStates] = {
        {&FrSpeechContextRun, &FrSpeechContextEnter, &FgInterestOffDestroy, &FrSpeechContextMessages},
        {&GeStandIdleRun, &FrStandIdleEnter, nullptr, nullptr}};
    // Each pair gives a slot of the library and the index in m_aOwn of the function that takes it,
    // so the order of the three entries above matters.
    M0CharacterUse(r, rows, &lib.m_Guard.m_Class, kGdSlots + 2,
                   {{PcAdjustFinalPerceptionLevel::kIndex, 0}, {GdReactToIntrusion::kIndex, 1},
                    {GdSpeakTrespassWarning::kIndex, 2}},
                   kGdPlaces, {FrState(kFr_StandIdleState)}, {});
}

void GateguardUse(SLibraryRecords& lib)
{
    auto& r = g_Gateguard;
    r.m_aOwn[0] = {&GgOnKnockedUnconscious, KvFrameSize<KvNoLocals>(), 0, 0, nullptr};
    const SM0StateRow rows[kGgStates] = {{&GgWalkToPostRun, &GgWalkToPostEnter, nullptr, nullptr},
                                         {&GgWaitRun, nullptr, nullptr, nullptr},
                                         {&GgDialogueRun, nullptr, nullptr, nullptr}};
    // Base, slot count and places must all be the civilian's. Mixing in the guard's would not fit
    // the SGateguardVars imports above.
    M0CharacterUse(r, rows, &lib.m_Civilian.m_Class, kCvSlots + 2, {{BfOnKnockedUnconscious::kIndex, 0}}, kCvPlaces,
                   {GgState(kGg_WaitForTeskerAtGateState)}, {MissionProp(kMpRef, 4)});
}

void OutsidepatrolUse(SLibraryRecords& lib)
{
    auto& r = g_Outsidepatrol;
    const SM0StateRow rows[1] = {{&OpStartFollowPathRun, &OpStartFollowPathEnter, nullptr, nullptr}};
    M0CharacterUse(r, rows, &lib.m_Guard.m_Class, kGdSlots + 2, {}, kGdPlaces, {}, {});
}

}  // namespace M00
