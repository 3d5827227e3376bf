// M09_M09_Levelcontrol: registers the two targets, keeps the bride's objective fulfilled while she
// lives, follows the player's clothes, the items he holds and the zones he enters, starts the
// ceremony when bride, groom and priest have arrived and steps it through its seven speeches to
// the kiss, lets the player perform the wedding through the cut sequence instead, shows the exit
// actions when both targets are dead and ends the mission at the boats. What it does not take
// goes on to the library's level control.
#include "scripts/missions/m09/m09module.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptsection.h"
#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "scripts/library/perception/perceptionnatives.h"

#include <cstdint>
#include <cstring>

namespace M09 {

namespace {

// Reads the level's 19 references into the block that starts at m_rExitAction1. Those fields must
// stay adjacent and in import order, and their number must match the count in the property list at
// the end of the record.
void M9LcImports(_ScriptState* root)
{
    // Read into a local array first, so the input moves on by all 19 values even when there is no
    // instance to take them.
    uint32_t refs[19] = {};
    for (uint32_t& r : refs)
        ScriptSF::PortScriptInput(&r, 4);
    if (!root || !root->m_pInstanceVars)
        return;
    std::memcpy(&LcVars(root)->m_rExitAction1, refs, sizeof refs);
}

// The controller's own geom goes along as the sender.
void M9Send(_ScriptState* ctx, uint32_t to, unsigned short id, void* payload = nullptr)
{
    ScriptSF::SendCommand(to, id, payload, ctx->m_rGeom);
}

// The ceremony-action check.
void M9ShowCeremonyActionWhenReady(_ScriptState* ctx)
{
    // Sends show or hide on each call, changed or not, so it can simply be called after any flag
    // the decision rests on.
    const SLevelcontrolVars* v = LcVars(ctx);
    M9Send(ctx, v->m_rCeremonyAction,
           LcCeremonyActionShown(v->m_iFlags) ? kScriptMsg_actionshow : kScriptMsg_actionhide);
}

// The start check (slot 2).
void M9StartCeremonyWhenReady(_ScriptState* ctx)
{
    // For use from message handlers; M9StartCeremonySlot makes the same check for callers that run
    // as script functions.
    if (LcCeremonyReady(LcVars(ctx)->m_iFlags))
        KvHandlerChangeState(ctx, &g_Levelcontrol.m_WeddingCeremony);
}

// The exit-action check (slot 3).
void M9ShowBothActionsWhenReady(_ScriptState* ctx)
{
    const SLevelcontrolVars* v = LcVars(ctx);
    // One dead target is not enough. The death of either one leads here, and the second brings the
    // actions up whichever order they die in.
    if ((v->m_iFlags & kLcFirstTargetDead) && (v->m_iFlags & kLcSecondTargetDead)) {
        M9Send(ctx, v->m_rExitAction1, kScriptMsg_actionshow);
        M9Send(ctx, v->m_rExitAction2, kScriptMsg_actionshow);
    }
}

bool M9InList(uint32_t list, uint32_t suit)
{
    return PC_NATIVE(Zlist__Contains)(list, suit) != 0;
}

void M9SetFlag(SLevelcontrolVars* v, uint16_t bit, bool on)
{
    v->m_iFlags = static_cast<uint16_t>(on ? (v->m_iFlags | bit) : (v->m_iFlags & ~bit));
}

void M9Arrived(_ScriptState* ctx, uint16_t bit)
{
    SLevelcontrolVars* v = LcVars(ctx);
    // A repeated arrival changes nothing, so it cannot trigger the start check a second time.
    if (v->m_iFlags & bit)
        return;
    v->m_iFlags |= bit;
    // The bit must be set before both checks, since they read the flags: with bride and groom
    // there, the priest's arrival is the one that starts the ceremony.
    M9StartCeremonyWhenReady(ctx);
    M9ShowCeremonyActionWhenReady(ctx);
}

// Game time in whole seconds, truncated; a time no 32-bit second count holds (an answer the
// clock never gives) is held at the nearest end, and none at all at 0.
int32_t M9WholeSeconds(float t)
{
    // A value that is not a number is unequal to itself and is caught here, before the comparisons
    // that it would all fail.
    if (!(t == t))
        return 0;
    // This is the largest float below 2 to the 31st. Converting a float outside the range of the
    // integer is undefined in C++, so the ends are dealt with before the cast; 12.9 passes through
    // and becomes 12.
    if (t >= 2147483520.0f)
        return INT32_MAX;
    if (t <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(t);
}

// Both boats end here: the exit objective is completed first, then the mission.
void M9ExitMission()
{
    PC_NATIVE(Silevelcontrol__Completeobjective)(4);
    PC_NATIVE(Silevelcontrol__Missioncompleted)();
}

void M9LcProcessMessage(_ScriptState* ctx, unsigned short id, void* payload)
{
    // The cases below write to the instance, so without one the message goes to the class
    // untouched.
    if (!ctx->m_pInstanceVars) {
        KvPassToClass(ctx, id, payload);
        return;
    }
    SLevelcontrolVars* v = LcVars(ctx);
    // The payload is seen as 32-bit words and may be null; the cases that read it test for that
    // first.
    const auto* words = static_cast<const uint32_t*>(payload);
    switch (id) {
    case kScriptMsg_teskerchangeclothes: {
        // The four suit flags are worked out afresh from the suit now worn, so nothing is left
        // over from the one before.
        const uint32_t suit = PC_NATIVE(Silevelcontrol__Getcurrentteskersuit)();
        M9SetFlag(v, kLcOwnSuit, suit == v->m_rTeskerSuit);
        M9SetFlag(v, kLcWatchedSuit, suit == v->m_rWatchedSuit);
        M9SetFlag(v, kLcSuitInSecondList, M9InList(v->m_rSecondSuitList, suit));
        M9SetFlag(v, kLcSuitInSuitList, M9InList(v->m_rSuitList, suit));
        return;
    }
    // Only noted here; M9WeddingByTeskerRun waits for the flag and clears it.
    case kScriptMsg_cutend: v->m_iFlags |= kLcCutEnded; return;
    case kScriptMsg_itemwatch: {
        const uint32_t item = words ? words[0] : 0u;
        // A second word other than 0 means the item is no longer held. Without a payload the item
        // is 0 and neither branch is taken.
        const bool held = !(words && words[1]);
        if (item != 0 && item == v->m_rBoatKey) {
            M9SetFlag(v, kLcHoldsBoatKey, held);
            M9ShowBothActionsWhenReady(ctx);
        } else if (item != 0 && item == v->m_rCeremonyItem) {
            M9SetFlag(v, kLcHoldsCeremonyItem, held);
            M9ShowCeremonyActionWhenReady(ctx);
        }
        return;
    }
    case kScriptMsg_characterkilled: {
        const uint32_t killed = words ? words[0] : 0u;
        // A reference that was left unset is 0 too, so a killed value of 0 must not reach the
        // comparisons.
        if (killed == 0)
            return;
        // The first match wins: the bride's death fails the mission through its own state, while
        // the targets' deaths complete objectives 1 and 2.
        if (killed == v->m_rFirstTarget) {
            v->m_iFlags |= kLcFirstTargetDead;
            PC_NATIVE(Silevelcontrol__Completeobjective)(1);
            M9ShowBothActionsWhenReady(ctx);
        } else if (killed == v->m_rSecondTarget) {
            v->m_iFlags |= kLcSecondTargetDead;
            PC_NATIVE(Silevelcontrol__Completeobjective)(2);
            M9ShowBothActionsWhenReady(ctx);
        } else if (killed == v->m_rBride) {
            KvHandlerChangeState(ctx, &g_Levelcontrol.m_BlackWidowKilled);
        }
        return;
    }
    case kScriptMsg_checkinsideenter:
        if (words && words[0] == v->m_rCeremonyZone) {
            v->m_iFlags |= kLcInCeremonyZone;
            M9ShowCeremonyActionWhenReady(ctx);
        } else {
            v->m_iFlags |= kLcInOtherZone;
        }
        return;
    case kScriptMsg_checkinsideleave:
        if (words && words[0] == v->m_rCeremonyZone) {
            v->m_iFlags &= static_cast<uint16_t>(~kLcInCeremonyZone);
            // On leaving the zone the action is hidden outright, whatever the other flags say.
            M9Send(ctx, v->m_rCeremonyAction, kScriptMsg_actionhide);
        } else {
            v->m_iFlags &= static_cast<uint16_t>(~kLcInOtherZone);
        }
        return;
    case kScriptMsg_activate: KvHandlerChangeState(ctx, &g_Levelcontrol.m_WeddingByTesker); return;
    case kScriptMsg_m09_exittkboat: M9ExitMission(); return;
    case kScriptMsg_m09_exitpriestboat:
        // The priest's boat needs the key. Without it the mission goes on and the controller sends
        // the hint message to its own geom.
        if (v->m_iFlags & kLcHoldsBoatKey)
            M9ExitMission();
        else
            M9Send(ctx, ctx->m_rGeom, kScriptMsg_m09_displayboatkeyhint);
        return;
    case kScriptMsg_m09_crapganggroomarrived: M9Arrived(ctx, kLcGroomArrived); return;
    case kScriptMsg_m09_blackwiddowarrived: M9Arrived(ctx, kLcBrideArrived); return;
    case kScriptMsg_m09_priestarrived: M9Arrived(ctx, kLcPriestArrived); return;
    default: KvPassToClass(ctx, id, payload); return;
    }
}

void M9CeremonyMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id == kScriptMsg_m09_speechdone && ctx->m_pInstanceVars) {
        SLevelcontrolVars* v = LcVars(ctx);
        // The step is moved on and the same state entered again, which ends the long sleep in
        // M9WeddingCeremonyRun and lets it act on the new step. After speech 7 the step is 8 and
        // the run goes on to the kiss.
        v->m_iCeremonyStep = static_cast<uint8_t>(v->m_iCeremonyStep + 1);
        KvHandlerChangeState(ctx, &g_Levelcontrol.m_WeddingCeremony);
        return;
    }
    KvPassOn(ctx, &g_Levelcontrol.m_WeddingCeremony, id, payload);
}

// The mission is failing: nothing more is taken.
void M9BlackWidowKilledMessages(_ScriptState*, unsigned short, void*) {}

float M9LcRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    // Nothing can be set up before the instance exists, so the script sleeps and looks again each
    // time it wakes.
    while (!ctx->m_pInstanceVars) {
        KVN_SLEEP(-1.0f);
    }
    // The function table is taken from the class's root state, so calls by slot reach this class's
    // four functions.
    if (ctx->m_pClass && ctx->m_pClass->m_pRootState)
        ctx->m_ppFunctions = ctx->m_pClass->m_pRootState->m_ppFunctions;
    {
        // The base's root entry, then the class's own.
        SLevelcontrolVars* v = LcVars(ctx);
        v->m_Base.m_iLightDebugLine = -1;
        v->m_pWeddingBellScript = 0;
        v->m_rTesker = 0;
        // Assigned, not added: the level starts with the own suit worn and the other flags clear.
        v->m_iFlags = kLcOwnSuit;
        v->m_iCeremonyStep = 0;
        // The exit actions stay hidden until M9ShowBothActionsWhenReady finds both targets dead.
        M9Send(ctx, v->m_rExitAction1, kScriptMsg_actionhide);
        M9Send(ctx, v->m_rExitAction2, kScriptMsg_actionhide);
        PC_NATIVE(Silevelcontrol__Settargetnum)(v->m_rFirstTarget, 1);
        PC_NATIVE(Silevelcontrol__Settargetnum)(v->m_rSecondTarget, 2);
        // Kept for the calls that run in the bell's script: the end of the wedding and its calling
        // off.
        v->m_pWeddingBellScript = ScriptSF::FindScriptStateByRef(v->m_rWeddingBell, "m09.m09_weddingbellscript");
        v->m_rTesker = PC_NATIVE(Silevelcontrol__Gettesker)();
        // Kept in whole seconds; M9WaitForWeddingTimeoutRun measures from here.
        v->m_iStartTime = M9WholeSeconds(PC_NATIVE(Engine__Gettime)());
        // The objective about the bride counts as fulfilled from the start; M9BlackWidowKilledRun
        // takes it back if she dies.
        PC_NATIVE(Silevelcontrol__Completeobjectivenotickoffmark)(3);
    }
    KVN_CHANGE_STATE(&g_Levelcontrol.m_WaitForWeddingTimeout);
    KVN_END_RUN();
}

// Every 10 s; past the 360-s mark the bit is set and the state rests for good.
float M9WaitForWeddingTimeoutRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    for (;;) {
        KVN_SLEEP(kLcTimeoutCheck);
        // Measured from the start of the level and not from entry, so coming back here after a
        // wedding does not restart the time. With a start at 12.9 s stored as 12 and exact sleeps,
        // the check at 372.9 s sees 360.9 and sets the bit.
        if (PC_NATIVE(Engine__Gettime)() - static_cast<float>(LcVars(ctx)->m_iStartTime) > kLcTimeoutSeconds)
            break;
    }
    LcVars(ctx)->m_iFlags |= kLcTimeoutPassed;
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

float M9WeddingCeremonyEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    {
        SLevelcontrolVars* v = LcVars(ctx);
        // Set before the action check, which reads the flags. It also keeps LcCeremonyReady false
        // from now on, so the ceremony cannot be started a second time by that check.
        v->m_iFlags |= kLcWeddingBegun;
        M9ShowCeremonyActionWhenReady(ctx);
        // The state is entered again for each speech; the test keeps the three from being told to
        // begin more than once.
        if (v->m_iCeremonyStep == 0) {
            M9Send(ctx, v->m_rPriest, kScriptMsg_m09_weddingbegin);
            M9Send(ctx, v->m_rFirstTarget, kScriptMsg_m09_weddingbegin);
            M9Send(ctx, v->m_rBride, kScriptMsg_m09_weddingbegin);
        }
    }
    KVN_RETURN();
    KVN_END();
}

// The speaker of each step 1-7: priest, bride, priest, bride, priest, groom, priest.
uint32_t M9Speaker(const SLevelcontrolVars* v, int step)
{
    // The default covers the odd steps 1, 3, 5 and 7, which are the priest's. The groom is the
    // first target.
    switch (step) {
    case 2:
    case 4: return v->m_rBride;
    case 6: return v->m_rFirstTarget;
    default: return v->m_rPriest;
    }
}

// One entry of the state handles one step: step 0 waits a second and becomes 1, steps 1 to 7 send
// a speech and sleep, and a higher step ends the ceremony.
float M9WeddingCeremonyRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    if (LcVars(ctx)->m_iCeremonyStep == 0) {
        KVN_SLEEP(1.0f);
        LcVars(ctx)->m_iCeremonyStep = 1;
    }
    if (LcVars(ctx)->m_iCeremonyStep >= 1 && LcVars(ctx)->m_iCeremonyStep <= kLcSpeechSteps) {
        {
            // The speaker gets the step number with the message, so he knows which of his speeches
            // is due.
            SCeremonySpeechMsg m{LcVars(ctx)->m_iCeremonyStep};
            M9Send(ctx, M9Speaker(LcVars(ctx), m.m_iStep), kScriptMsg_m09_ceremonyspeech, &m);
        }
        // Until the speech is done and the state entered again.
        for (;;) {
            // The length does not matter: the loop sleeps again when it wakes, and only a change
            // of state leads out, normally the one made on the speech-done message.
            KVN_SLEEP(10000.0f);
        }
    }
    {
        SLevelcontrolVars* v = LcVars(ctx);
        M9Send(ctx, v->m_rCeremonyEndGeom, kScriptMsg_activate);
        PC_NATIVE(Tk3Gui__Displaypipinfo)(kLcKissInfo);
    }
    // Runs M9EndWedding with the bell's context, through the handle found at the start.
    KVN_ALIEN_CALL(LcVars(ctx)->m_pWeddingBellScript, &g_Levelcontrol.m_EndWedding);
    // The step stays past the last speech and the begun flag stays set, so the ceremony is not
    // repeated from the waiting state.
    KVN_CHANGE_STATE(&g_Levelcontrol.m_WaitForWeddingTimeout);
    KVN_END_RUN();
}

// The player's own wedding: groom and bride are told, the priest is not, and the cut sequence is
// started in place of the speeches.
float M9WeddingByTeskerRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    {
        SLevelcontrolVars* v = LcVars(ctx);
        v->m_iFlags |= kLcWeddingBegun;
        M9ShowCeremonyActionWhenReady(ctx);
        M9Send(ctx, v->m_rFirstTarget, kScriptMsg_m09_weddingbeginbytk);
        M9Send(ctx, v->m_rBride, kScriptMsg_m09_weddingbeginbytk);
        // The controller's geom is sent as the payload of the start message, beside being its
        // sender.
        uint32_t self_geom = ctx->m_rGeom;
        M9Send(ctx, v->m_rWeddingCutSequence, kScriptMsg_cutsequence_startscene, &self_geom);
    }
    while (!(LcVars(ctx)->m_iFlags & kLcCutEnded) && !(ctx->m_nFlags & 0x0008u)) {
        KVN_SLEEP(-7.0f);
    }
    // Cleared after use, so that a later wait does not take this cut's end for its own.
    LcVars(ctx)->m_iFlags &= static_cast<uint16_t>(~kLcCutEnded);
    KVN_ALIEN_CALL(LcVars(ctx)->m_pWeddingBellScript, &g_Levelcontrol.m_EndWedding);
    KVN_CHANGE_STATE(&g_Levelcontrol.m_WaitForWeddingTimeout);
    KVN_END_RUN();
}

float M9BlackWidowKilledRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // The objective is taken back at once, the failure follows 2 s later. After that the state
    // rests, and its empty message handler lets nothing lead out of it.
    PC_NATIVE(Silevelcontrol__Uncompleteobjective)(3);
    KVN_SLEEP(2.0f);
    PC_NATIVE(Silevelcontrol__Missionfailed)(kLcBrideDiedText);
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

// The table's entries as functions, for callers in other scripts.
float M9IsSuitMatching(_ScriptState* ctx)
{
    KVN_BEGIN(SLcSuitArgs, 0);
    // Tests the instance before reading it; without one the answer is 0. The caller's suit comes
    // in through the frame and the result goes back the same way.
    self->m_Locals.m_lResult = ctx->m_pInstanceVars && self->m_Locals.m_rSuit == LcVars(ctx)->m_rTeskerSuit;
    KVN_RETURN();
    KVN_END();
}
float M9IsSuitInSecondList(_ScriptState* ctx)
{
    KVN_BEGIN(SLcSuitArgs, 0);
    self->m_Locals.m_lResult = ctx->m_pInstanceVars && M9InList(LcVars(ctx)->m_rSecondSuitList, self->m_Locals.m_rSuit);
    KVN_RETURN();
    KVN_END();
}
float M9StartCeremonySlot(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    // The check is M9StartCeremonyWhenReady's, but the state is changed from within a running
    // function, hence the KVN form.
    if (ctx->m_pInstanceVars && LcCeremonyReady(LcVars(ctx)->m_iFlags)) {
        KVN_CHANGE_STATE(&g_Levelcontrol.m_WeddingCeremony);
    }
    KVN_RETURN();
    KVN_END();
}
float M9ShowBothActionsSlot(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    if (ctx->m_pInstanceVars)
        M9ShowBothActionsWhenReady(ctx);
    KVN_RETURN();
    KVN_END();
}

// Runs in the wedding bell's script: the guests hear that the wedding is over and the bell ends
// the fireworks 10 s later.
float M9EndWedding(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    if (ctx->m_pInstanceVars) {
        uint32_t zero = 0;
        // The context is the bell's here, so the guest list comes from its variables. Each guest's
        // event carries a pointer to a zero word.
        PC_NATIVE(Zlist__Sendeventtolist)(WbVars(ctx)->m_rGuestList, _ZSC_EVENT{kScriptMsg_m09_weddingover, &zero});
        WbChangeState(ctx, &g_Weddingbell.m_EndWedding);
    }
    KVN_RETURN();
    KVN_END();
}

// Runs in the level controller's script for the bride, groom or priest calling the wedding off.
float M9AbortWeddingViaBell(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    // Forwards the call from the controller to the bell, so callers need to know only the
    // controller. Without an instance the handle passed is 0.
    KVN_ALIEN_CALL(ctx->m_pInstanceVars ? LcVars(ctx)->m_pWeddingBellScript : 0u,
                   &__kvn_M09_M09_AbortWeddingCeremony);
    KVN_RETURN();
    KVN_END();
}

// Takes the larger of the frame the locals need and the room asked for callees. Functions that
// call or change state pass kKvMinCallee, the others 0; the value must agree with the one in their
// KVN_BEGIN.
#define KVN_M9_DESC_(fn, Locals, callee) {&fn, KvFrameSize<Locals>() < (callee) ? (callee) : KvFrameSize<Locals>(), 0, 0, nullptr}

}  // namespace

bool LcCeremonyActionShown(uint16_t flags)
{
    // An exact match within the mask: the bits in kLcActionReady must be set, and those that are
    // only in kLcActionBits must be clear.
    return (flags & kLcActionBits) == kLcActionReady;
}

bool LcCeremonyReady(uint16_t flags)
{
    // Two arrivals are not enough, and once the wedding has begun the answer stays false even with
    // the three present.
    const uint16_t all = kLcBrideArrived | kLcGroomArrived | kLcPriestArrived;
    return (flags & all) == all && !(flags & kLcWeddingBegun);
}

SLevelcontrolVars* LcVars(_ScriptState* ctx)
{
    return reinterpret_cast<SLevelcontrolVars*>(ctx->m_pInstanceVars);
}

// Finds the level's controller and checks its class before the cast. The handle is written even
// when null is returned, and is 0 if no script was found; callers that do not want it pass null.
SLevelcontrolVars* FindLevelControl(uint32_t* script)
{
    const uint32_t found =
        ScriptSF::FindScriptStateByRef(PC_NATIVE(Silevelcontrol__Getlevelcontrol)(), "m09.m09_levelcontrol");
    if (script)
        *script = found;
    _ScriptState* state = found ? ScriptSF::GetAlienScriptState(found) : nullptr;
    return state && state->m_pInstanceVars && state->m_pClass == &g_Levelcontrol.m_Class ? LcVars(state) : nullptr;
}

// The record points into itself for its states and tables. The order of the four slots is what
// callers in other scripts go by, so a new one belongs at the end.
KVN_SCRIPT_DATA(M09) SLevelcontrolRecords g_Levelcontrol = {
    {g_Levelcontrol.m_szName, sizeof(SLevelcontrolVars), 0, &g_Levelcontrol.m_Root, nullptr, g_Levelcontrol.m_apPlaces,
     &M9LcProcessMessage, nullptr, nullptr, &M9LcImports, nullptr, nullptr, nullptr, g_Levelcontrol.m_aProperties},
    {&g_Levelcontrol.m_RootRun, nullptr, nullptr, nullptr, g_Levelcontrol.m_apFunctions, 1, 2, kLcSlots, nullptr,
     nullptr},
    KVN_M9_DESC_(M9LcRootRun, KvNoLocals, kKvMinCallee),
    {&g_Levelcontrol.m_WaitForWeddingTimeoutRun, nullptr, nullptr, nullptr, g_Levelcontrol.m_apFunctions, 2, 2,
     kLcSlots, &g_Levelcontrol.m_Root, nullptr},
    KVN_M9_DESC_(M9WaitForWeddingTimeoutRun, KvNoLocals, 0),
    {&g_Levelcontrol.m_WeddingCeremonyRun, &g_Levelcontrol.m_WeddingCeremonyEnter, nullptr, &M9CeremonyMessages,
     g_Levelcontrol.m_apFunctions, 2, 2, kLcSlots, &g_Levelcontrol.m_Root, nullptr},
    KVN_M9_DESC_(M9WeddingCeremonyRun, KvNoLocals, kKvMinCallee),
    KVN_M9_DESC_(M9WeddingCeremonyEnter, KvNoLocals, 0),
    {&g_Levelcontrol.m_WeddingByTeskerRun, nullptr, nullptr, nullptr, g_Levelcontrol.m_apFunctions, 2, 2, kLcSlots,
     &g_Levelcontrol.m_Root, nullptr},
    KVN_M9_DESC_(M9WeddingByTeskerRun, KvNoLocals, kKvMinCallee),
    {&g_Levelcontrol.m_BlackWidowKilledRun, nullptr, nullptr, &M9BlackWidowKilledMessages, g_Levelcontrol.m_apFunctions,
     2, 2, kLcSlots, &g_Levelcontrol.m_Root, nullptr},
    KVN_M9_DESC_(M9BlackWidowKilledRun, KvNoLocals, 0),
    {KVN_M9_DESC_(M9IsSuitMatching, SLcSuitArgs, 0), KVN_M9_DESC_(M9IsSuitInSecondList, SLcSuitArgs, 0),
     KVN_M9_DESC_(M9StartCeremonySlot, KvNoLocals, kKvMinCallee), KVN_M9_DESC_(M9ShowBothActionsSlot, KvNoLocals, 0)},
    {&g_Levelcontrol.m_aSlots[0], &g_Levelcontrol.m_aSlots[1], &g_Levelcontrol.m_aSlots[2], &g_Levelcontrol.m_aSlots[3]},
    KVN_M9_DESC_(M9EndWedding, KvNoLocals, 0),
    KVN_M9_DESC_(M9AbortWeddingViaBell, KvNoLocals, kKvMinCallee),
    {&g_Levelcontrol.m_WeddingCeremony, &g_Levelcontrol.m_BlackWidowKilled},
    {MissionProp(kMpRef, 19), kMpEnd},
    "M09_M09_Levelcontrol"};

void LevelcontrolUse(SLibraryRecords& lib)
{
    // Linking the base gives KvPassToClass somewhere to send what this class does not take, so it
    // must be done before messages arrive.
    g_Levelcontrol.m_Class.m_pBase = &lib.m_Levelcontrol.m_Class;
}

}  // namespace M09
#undef KVN_M9_DESC_
