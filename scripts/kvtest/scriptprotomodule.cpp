/*
 * Defines a script class that exercises the script runtime, steered by globals and leaving a trail
 * of notes. Root changes to Idle at once, and Idle works through g_aSteps, sleeping, calling,
 * forking or changing state as each step says. Enter and Exit can redirect a change under way, and
 * ProcessMessage acts on g_eHandler when a message arrives. The functions add to g_aNotes as they
 * go, so the order of the notes shows the order in which control passed. Settings and notes are
 * shared by all instances and last until Reset, which belongs before a new set-up.
 */
#include "scripts/kvtest/scriptprotomodule.h"

#include "engine/script/scriptc.h"
#include "engine/script/scriptkit.h"

namespace KvProto {

// IdleRun reads entries 0 to g_iSteps - 1 without checking the array's size, so g_iSteps must stay
// at 16 or below.
SStep g_aSteps[16];
int g_iSteps = 0;
EHandlerOp g_eHandler = kNothing;
_STATECONTROLLER* g_pHandlerTarget = nullptr;
_STATECONTROLLER* g_pHandlerSecond = nullptr;
// Zero switches this off: Queued then skips its sleep, and likewise its special result when
// g_fQueuedResult is zero.
float g_fQueuedSleep = 0.0f;
float g_fQueuedResult = 0.0f;
ZScriptC* g_pForwardTo = nullptr;
float g_fHandlerSleep = 0.0f;
_FUNCTIONCONTROLLER* g_pGivenCallee = nullptr;
// A redirect needs both halves: Exit asks for g_pExitTo only while the current state is g_pExitOf.
// The enter pair works the same way, and g_pThirdTo adds one more request after it.
_STATECONTROLLER* g_pExitOf = nullptr;
_STATECONTROLLER* g_pExitTo = nullptr;
_STATECONTROLLER* g_pEnterOf = nullptr;
_STATECONTROLLER* g_pEnterTo = nullptr;
_STATECONTROLLER* g_pThirdTo = nullptr;
SNote g_aNotes[256];
int g_iNotes = 0;

namespace {

void Note(const char* what, const _ScriptState* ctx, int value = 0)
{
    // Once 256 notes are held, later ones are dropped, so the beginning of a run is what remains.
    // A null context is noted with the state name "-".
    if (g_iNotes < 256)
        g_aNotes[g_iNotes++] = {what, StateName(ctx ? ctx->m_pCurrent : nullptr), value};
}

// Locals kept in the script frame. The step counter has to live here because a C++ local would be
// lost whenever the function returns to yield.
struct SStepLocals {
    int32_t m_iStep;
    int32_t m_iPad;
};
struct SRedirectLocals {
    int32_t m_iDone;
    int32_t m_iPad;
};

// Asks for a state change (and a second when `second` is set), then checks the time-out at once;
// true (noted "yield") when the function must yield.
bool ChangeThenCheck(_ScriptState* ctx, ScriptFrame* frame, uint16_t label, _STATECONTROLLER* target,
                     _STATECONTROLLER* second = nullptr)
{
    // The target is written into the frame before the call that asks for the change. With a second
    // target, both requests are made under the same label and with no time-out check between them.
    KvWriteTarget(frame, target);
    __kv_rt_call_state(ctx, frame, label, ScriptRuntimeRecordsInUse()->m_pChangeState);
    if (second) {
        KvWriteTarget(frame, second);
        __kv_rt_call_state(ctx, frame, label, ScriptRuntimeRecordsInUse()->m_pChangeState);
    }
    // On false no "yield" is noted, and Enter and Exit carry on past their case label without
    // returning.
    if (!__kv_rt_check_timeout(ctx, label))
        return false;
    Note("yield", ctx);
    return true;
}

EOp StepOp(int i)
{
    return g_aSteps[i].m_eOp;
}

}  // namespace

KVN_DECLARE(RootRun);
KVN_DECLARE(IdleRun);
KVN_DECLARE(StopRun);
KVN_DECLARE(ForkedRun);
KVN_DECLARE(Enter);
KVN_DECLARE(Exit);
KVN_DECLARE(Nested);
KVN_DECLARE(Inner);
KVN_DECLARE(Queued);
KVN_DECLARE(Alien);

KVN_SCRIPT_RUNTIME(KVTEST);
KVN_DESCRIPTOR(KVTEST, RootRun, KvNoLocals, 0);
KVN_DESCRIPTOR(KVTEST, IdleRun, SStepLocals, 0);
KVN_DESCRIPTOR(KVTEST, StopRun, KvNoLocals, 0);
KVN_DESCRIPTOR(KVTEST, ForkedRun, KvNoLocals, 0);
KVN_DESCRIPTOR(KVTEST, Enter, SRedirectLocals, 8);
KVN_DESCRIPTOR(KVTEST, Exit, SRedirectLocals, 8);
KVN_DESCRIPTOR(KVTEST, Nested, KvNoLocals, 0);
KVN_DESCRIPTOR(KVTEST, Inner, KvNoLocals, 0);
KVN_DESCRIPTOR(KVTEST, Queued, KvNoLocals, 0);
KVN_DESCRIPTOR(KVTEST, Alien, KvNoLocals, 0);

// One table shared by all five states. A kAlien step asks for entry 0, so Alien must stay first.
KVN_SCRIPT_DATA(KVTEST) _FUNCTIONCONTROLLER* g_apFunctions[1] = {&Alien_fc};
// Root has no enter or exit function, so the redirects never apply to it.
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER g_Root = {&RootRun_fc, nullptr, nullptr, nullptr, g_apFunctions,
                                                   1, 1, KvTableLength(g_apFunctions), nullptr, nullptr};
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER g_Idle = {&IdleRun_fc, &Enter_fc, &Exit_fc, nullptr, g_apFunctions,
                                                   2, 1, KvTableLength(g_apFunctions), &g_Root, nullptr};
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER g_Other = {&StopRun_fc, &Enter_fc, &Exit_fc, nullptr, g_apFunctions,
                                                    2, 1, KvTableLength(g_apFunctions), &g_Root, nullptr};
// Hangs under g_Other where the other states hang under g_Root, and its first number is one higher
// to match: Root 1, Other 2, Deep 3.
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER g_Deep = {&StopRun_fc, &Enter_fc, &Exit_fc, nullptr, g_apFunctions,
                                                   3, 1, KvTableLength(g_apFunctions), &g_Other, nullptr};
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER g_Forked = {&ForkedRun_fc, &Enter_fc, &Exit_fc, nullptr,
                                                     g_apFunctions, 2, 1, KvTableLength(g_apFunctions), &g_Root, nullptr};
KVN_SCRIPT_DATA(KVTEST) char s_szName[] = "Kvtest_Proto";
// A byte, a 16-bit value, two integers, a float, two texts and a REF: 35 bytes.
KVN_SCRIPT_DATA(KVTEST) uint16_t s_aProperties[] = {1 * 8 + 0, 1 * 8 + 1, 2 * 8 + 2, 1 * 8 + 3, 2 * 8 + 4, 1 * 8 + 5, 6};

namespace {

void ProcessMessage(_ScriptState* ctx, unsigned short id, void* /*payload*/)
{
    // Noted before the handler acts, so "message" precedes any note its action causes.
    Note("message", ctx, id);
    switch (g_eHandler) {
    case kNothing:
        break;
    case kHandlerChange:
        KvHandlerChangeState(ctx, g_pHandlerTarget);
        break;
    case kHandlerChangeTwice:
        // Both requests are made before the handler returns, so the runtime gets two changes from
        // a single message.
        KvHandlerChangeState(ctx, g_pHandlerTarget);
        KvHandlerChangeState(ctx, g_pHandlerSecond);
        break;
    case kHandlerCall:
        KvHandlerCall(ctx, &Nested_fc);
        // Noted as soon as KvHandlerCall returns, so its place among the "nested" and "inner"
        // notes shows how far the callee had got by then.
        Note("handler-back", ctx);
        break;
    case kHandlerQueue:
        KvHandlerCallAny(ctx, &Queued_fc);
        break;
    case kHandlerForward:
        if (ZScriptC* to = g_pForwardTo) {
            // Cleared before the command is sent. The receiver may be of this same class and read
            // the same g_eHandler, and with the pointer still set it would forward the message
            // again.
            g_pForwardTo = nullptr;
            to->Command(id, nullptr);
            ScriptSF::Sleep(g_fHandlerSleep);
        }
        break;
    }
}

void Imports(_ScriptState* root)
{
    ScriptSF::PortScriptInput(root->m_pInstanceVars, kImportBytes);
}

}  // namespace

// Only g_Root is named here, so the other states are reached through change and fork requests.
KVN_SCRIPT_DATA(KVTEST) _SCRIPTCREATOR g_Class = {s_szName, 48, 8, &g_Root, nullptr, nullptr, &ProcessMessage,
                                                  nullptr, nullptr, &Imports, nullptr, nullptr, nullptr,
                                                  s_aProperties};

const char* StateName(const _STATECONTROLLER* state)
{
    if (state == &g_Root)
        return "Root";
    if (state == &g_Idle)
        return "Idle";
    if (state == &g_Other)
        return "Other";
    if (state == &g_Deep)
        return "Deep";
    if (state == &g_Forked)
        return "Forked";
    if (state == &TerminateState)
        return "Terminate";
    // A state that is not one of those above gives "?", and null gives "-".
    return state ? "?" : "-";
}

void Reset()
{
    // Only the counts go back to zero. Old steps and notes stay in their arrays, so entries at or
    // beyond the counts mean nothing.
    g_iSteps = 0;
    g_eHandler = kNothing;
    g_pHandlerTarget = g_pHandlerSecond = nullptr;
    g_fQueuedSleep = 0.0f;
    g_fQueuedResult = 0.0f;
    g_pForwardTo = nullptr;
    g_fHandlerSleep = 0.0f;
    g_pGivenCallee = nullptr;
    g_pExitOf = g_pExitTo = g_pEnterOf = g_pEnterTo = g_pThirdTo = nullptr;
    g_iNotes = 0;
}

void UseRuntime()
{
    // ChangeThenCheck takes its change-state record from whichever runtime is in use, so this
    // choice also decides what it calls.
    ScriptRuntimeUse(&__kv_rt_records);
}

float RootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 64);
    Note("root-run", ctx);
    KVN_CHANGE_STATE(&g_Idle);
    KVN_END_RUN();
}

float IdleRun(_ScriptState* ctx)
{
    KVN_BEGIN(SStepLocals, 256);
    Note("idle-run", ctx);
    // Control can leave in the middle of this body and come back at a case label, so the loop
    // relies only on the frame's counter and the globals. A single kSleep step gives "idle-run",
    // "sleep" 0, "woke" 0 and "idle-done".
    for (; self->m_Locals.m_iStep < g_iSteps; ++self->m_Locals.m_iStep) {
        // A chain of ifs, not a switch on the op: the resume points are case labels of the
        // function's outer switch, and an inner switch would capture them.
        if (StepOp(self->m_Locals.m_iStep) == kSleep) {
            Note("sleep", ctx, self->m_Locals.m_iStep);
            KVN_SLEEP(g_aSteps[self->m_Locals.m_iStep].m_fValue);
            Note("woke", ctx, self->m_Locals.m_iStep);
        } else if (StepOp(self->m_Locals.m_iStep) == kCall) {
            KVN_CALL(Nested_fc);
            Note("called", ctx);
        } else if (StepOp(self->m_Locals.m_iStep) == kChange) {
            KVN_CHANGE_STATE(g_aSteps[self->m_Locals.m_iStep].m_pState);
            Note("after-change", ctx);
        } else if (StepOp(self->m_Locals.m_iStep) == kChangeCheck) {
            // Returns whatever the check answered, so "checked" is noted only if the function is
            // resumed at the label. The label's value comes from __LINE__, so it must stay on the
            // line of the request.
            ChangeThenCheck(ctx, &self->m_Header, KVN_LABEL_, g_aSteps[self->m_Locals.m_iStep].m_pState); return 0.0f; case 2 * __LINE__:
            Note("checked", ctx);
        } else if (StepOp(self->m_Locals.m_iStep) == kCheck) {
            KVN_CHECK_TIMEOUT();
            Note("checked", ctx);
        } else if (StepOp(self->m_Locals.m_iStep) == kFork) {
            KVN_FORK(g_aSteps[self->m_Locals.m_iStep].m_pState);
            // The value is 1 where KvForkedState() holds and 0 where it does not.
            Note("forked", ctx, KvForkedState() ? 1 : 0);
        } else if (StepOp(self->m_Locals.m_iStep) == kAlien) {
            KVN_ALIEN_CALL(g_aSteps[self->m_Locals.m_iStep].m_lRef,
                           ScriptSF::GetAlienVirtualTableEntry(g_aSteps[self->m_Locals.m_iStep].m_lRef, 0));
            Note("alien-back", ctx);
        } else if (StepOp(self->m_Locals.m_iStep) == kRepeat) {
            // The loop's increment turns -1 into 0, so the list starts over and steps after this
            // one are never reached. Some earlier step has to yield, or the loop would not give up
            // control.
            self->m_Locals.m_iStep = -1;
        } else if (StepOp(self->m_Locals.m_iStep) == kPriority) {
            ScriptSF::SetForkStateController(reinterpret_cast<void*>(uintptr_t{g_aSteps[self->m_Locals.m_iStep].m_lRef}));
            // The label is stored by hand because this return carries its own value instead of
            // going through one of the macros. The next run then resumes at the case on this line.
            self->m_Header.m_nLabel = KVN_LABEL_; return -6.0f; case 2 * __LINE__:
            Note("priority", ctx);
        } else if (StepOp(self->m_Locals.m_iStep) == kCallGiven && g_pGivenCallee) {
            KVN_CALL(*g_pGivenCallee);
            // The result as a caller reads it: from the callee's locals in this frame's buffer.
            Note("call-result", ctx, reinterpret_cast<KvFrame<int32_t>*>(self->m_Header.m_pCallee)->m_Locals);
        }
    }
    Note("idle-done", ctx);
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

// Serves both Other and Deep; the state name in the note tells them apart.
float StopRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    Note("stop-run", ctx);
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

float ForkedRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    Note("forked-run", ctx);
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

float Enter(_ScriptState* ctx)
{
    KVN_BEGIN(SRedirectLocals, 64);
    Note("enter", ctx);
    // Four states share this function, so the current state is compared to redirect just one of
    // them. The globals are not cleared, so the redirect applies on every entry to that state.
    if (ctx->m_pCurrent == g_pEnterOf && g_pEnterTo) {
        // The redirect, a third request when asked for, and the time-out check at once after.
        if (ChangeThenCheck(ctx, &self->m_Header, KVN_LABEL_, g_pEnterTo, g_pThirdTo)) return 0.0f; case 2 * __LINE__:;
    }
    KVN_RETURN();
    KVN_END();
}

float Exit(_ScriptState* ctx)
{
    KVN_BEGIN(SRedirectLocals, 64);
    Note("exit", ctx);
    if (ctx->m_pCurrent == g_pExitOf && g_pExitTo) {
        // The if governs only the return. Without a time-out, control runs on past the label, and
        // after a yield it resumes there, so both ways reach KVN_RETURN. The lone semicolon gives
        // the label a statement.
        if (ChangeThenCheck(ctx, &self->m_Header, KVN_LABEL_, g_pExitTo)) return 0.0f; case 2 * __LINE__:;
    }
    KVN_RETURN();
    KVN_END();
}

// Calls Inner, which sleeps, so a wait can be tried two calls deep. If nothing cuts it short, the
// notes read "nested", "inner", "inner-back", "nested-back".
float Nested(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 64);
    Note("nested", ctx);
    KVN_CALL(Inner_fc);
    Note("nested-back", ctx);
    KVN_RETURN();
    KVN_END();
}

float Inner(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    Note("inner", ctx);
    KVN_SLEEP(0.0f);
    Note("inner-back", ctx);
    KVN_RETURN();
    KVN_END();
}

float Queued(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 64);
    Note("queued", ctx);
    if (g_fQueuedSleep != 0.0f) {
        KVN_SLEEP(g_fQueuedSleep);
        Note("queued-woke", ctx);
    }
    // Read after the sleep, so a result set while the function was asleep still takes effect.
    if (g_fQueuedResult != 0.0f) {
        self->m_Header.m_nLabel = KVN_LABEL_;
        // The value goes back as it is, in place of the ordinary KVN_RETURN.
        return g_fQueuedResult;
    }
    KVN_RETURN();
    KVN_END();
}

float Alien(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    Note("alien", ctx, static_cast<int>(ctx->m_rGeom));
    KVN_SLEEP(0.0f);
    // Noted again after the sleep, so the two values show whether m_rGeom is the same once the
    // function resumes.
    Note("alien-woke", ctx, static_cast<int>(ctx->m_rGeom));
    KVN_RETURN();
    KVN_END();
}

}  // namespace KvProto
