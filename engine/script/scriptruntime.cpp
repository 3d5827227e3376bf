#include "engine/script/scriptruntime.h"

#include "engine/foundation/fataltrap.h"
#include "engine/scene/scheduledevent.h"
#include "engine/script/scriptengine.h"
#include "engine/script/scriptheap.h"
#include "engine/script/scriptkit.h"
#include "engine/script/scriptrecordcheck.h"
#include "engine/script/scriptservices.h"

#include <SDL3/SDL_log.h>

#include <cstring>

const uint16_t g_aScriptTransitionMap[4] = {6, 0, 64, 0};

namespace {

ScriptRuntimeRecords* s_pRecords = nullptr;

// More queued calls than this keep a state change from being queued.
constexpr int kQueuedCallsForChange = 16;

// A call through an empty slot (a restored thread whose class table is shorter than the caller
// expects, or a slot a class leaves unset) goes on past the call, as a function that returned at
// once with its result record untouched.
bool SkipsMissingFunction(ScriptFrame* frame, uint16_t label, const _FUNCTIONCONTROLLER* descriptor)
{
    if (descriptor)
        return false;
    if (frame)
        frame->m_nLabel = label;
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Scripts: a call through an empty function slot was skipped");
    return true;
}

// True when a change's target is a state of the attached module. Targets come from variables
// and frames a saved game may have set to any record of the module; the states found sound are
// remembered for the module in use, so the walk runs once per state.
bool TargetIsModuleState(const _STATECONTROLLER* target)
{
    static const uint8_t* s_pCheckedModule = nullptr;
    static const _STATECONTROLLER* s_apChecked[64] = {};
    static uint32_t s_lChecked = 0;
    if (s_pCheckedModule != ScriptEngine::GetScriptBaseAddress()) {
        s_pCheckedModule = ScriptEngine::GetScriptBaseAddress();
        s_lChecked = 0;
    }
    for (uint32_t i = 0; i < s_lChecked && i < 64; ++i) {
        if (s_apChecked[i] == target)
            return true;
    }
    if (!ScriptIsModuleState(target))
        return false;
    s_apChecked[s_lChecked++ % 64] = target;
    return true;
}

ScriptRuntimeRecords& Records()
{
    if (!s_pRecords)
        ZFatalTrap("scripts: a compiled function ran without a module's runtime records");
    return *s_pRecords;
}

bool RunsQueuedCall(const _ScriptState* ctx)
{
    return (ctx->m_nFlags & (_ScriptState::kQueuedCall | _ScriptState::kHandler)) == _ScriptState::kQueuedCall &&
           ctx->m_pFirstCall;
}

ScriptQueuedCall* FirstCall(const _ScriptState* ctx)
{
    return static_cast<ScriptQueuedCall*>(ctx->m_pFirstCall);
}

void SetCurrentFrame(_ScriptState* ctx, ScriptFrame* frame)
{
    if (RunsQueuedCall(ctx))
        FirstCall(ctx)->m_pFrame = frame;
    else
        ctx->m_pFrame = reinterpret_cast<uint8_t*>(frame);
}

ScriptFrame* StateFrame(const _ScriptState* ctx)
{
    return reinterpret_cast<ScriptFrame*>(ctx->m_pFrame);
}

// Gives a callee frame its header; the trailing bytes its descriptor names are zeroed.
void StartFrame(ScriptFrame* callee, ScriptFrame* caller, _FUNCTIONCONTROLLER* descriptor)
{
    callee->m_pFunction = descriptor;
    callee->m_pCaller = caller;
    callee->m_pCallee = nullptr;
    callee->m_nLabel = 0;
    callee->m_nInterrupt = 0x7FFF;
    uint16_t size = descriptor->m_nFrameSize;
    uint16_t zeroed = descriptor->m_nZeroedBytes <= size ? descriptor->m_nZeroedBytes : size;
    uint16_t from = size - zeroed < 32 ? 32 : size - zeroed;
    if (size > from)
        std::memset(reinterpret_cast<uint8_t*>(callee) + from, 0, size - from);
}

// The record a call's arguments were written to: the frame's callee buffer, or the frame.
uint8_t* CalleeRecord(ScriptFrame* frame)
{
    return frame->m_pCallee ? frame->m_pCallee : reinterpret_cast<uint8_t*>(frame);
}

int QueuedCallCount(const _ScriptState* ctx)
{
    int n = 0;
    for (ScriptQueuedCall* q = FirstCall(ctx); q; q = q->m_pNext)
        ++n;
    return n;
}

// True while the state's chain holds a transition frame of the module.
bool InTransition(const _ScriptState* ctx)
{
    if (!(ctx->m_nFlags & _ScriptState::kChanging) || !s_pRecords)
        return false;
    for (ScriptFrame* f = StateFrame(ctx); f; f = f->m_pCaller) {
        if (f->m_pFunction == s_pRecords->m_pTransition)
            return true;
    }
    return false;
}

// Raises every frame of a queued call to its interrupt label, as a state change does to the
// state's own chain: a function with a clean-up step resumes there, any other one finishes.
void UnwindCall(ScriptFrame* bottom)
{
    for (ScriptFrame* f = bottom; f; f = f->m_pCallee ? reinterpret_cast<ScriptFrame*>(f->m_pCallee) : nullptr) {
        if ((f->m_nLabel & 0x7FFF) < f->m_nInterrupt)
            f->m_nLabel = f->m_nInterrupt;
        if (!f->m_pFunction)
            break;
    }
}

// The root state of the thread a running state belongs to (an alien state shares its caller's).
_ScriptState* ThreadRoot(_ScriptState* ctx)
{
    auto* info = ctx->m_pThread ? static_cast<ScriptThreadInfo*>(ctx->m_pThread->m_pThreadState) : nullptr;
    return info && info->m_pRoot ? info->m_pRoot : ctx;
}

float ForkStateFree(_ScriptState* ctx)
{
    ScriptFrame* self = __kv_rt_frame(ctx);
    ScriptFrame* caller = self->m_pCaller;
    ScriptFree(self->m_pCallee);
    ScriptFree(self);
    if (caller) {
        caller->m_pCallee = nullptr;
        caller->m_nCalleeSize = 0;
    }
    SetCurrentFrame(ctx, caller);
    return -3.0f;
}

// Ends a transition: the bottom frame of the chain starts the state's run function anew.
float FinishTransition(_ScriptState* ctx, ScriptTransitionFrame* t, _STATECONTROLLER* current)
{
    ScriptFree(t->m_ppEnter);
    ScriptFree(t->m_Header.m_pCallee);
    ctx->m_pCurrent = current;
    ctx->m_pNext = nullptr;
    ctx->m_ppFunctions = ScriptFunctionTableFor(ctx, current);
    ScriptFrame* bottom = t->m_Header.m_pCaller;
    if (bottom) {
        bottom->m_pFunction = nullptr;
        bottom->m_pCallee = nullptr;
        bottom->m_nCalleeSize = 0;
    }
    ctx->m_pFrame = reinterpret_cast<uint8_t*>(bottom);
    ScriptFree(t);
    ctx->m_nFlags &= static_cast<uint16_t>(~(_ScriptState::kBusy | _ScriptState::kChanging));
    return -3.0f;
}

}  // namespace

_FUNCTIONCONTROLLER g_ForkStateFreeDescriptor = {&ForkStateFree, 0, 0, 0, nullptr};

void ScriptRuntimeUse(ScriptRuntimeRecords* records)
{
    s_pRecords = records;
}

ScriptRuntimeRecords* ScriptRuntimeRecordsInUse()
{
    return s_pRecords;
}

_FUNCTIONCONTROLLER** ScriptFunctionTableFor(const _ScriptState* ctx, const _STATECONTROLLER* controller)
{
    const _STATECONTROLLER* root = ctx->m_pClass ? ctx->m_pClass->m_pRootState : nullptr;
    if (!controller)
        return root ? root->m_ppFunctions : ctx->m_ppFunctions;
    if (root && root->m_nClassLevel > controller->m_nClassLevel)
        return root->m_ppFunctions;
    return controller->m_ppFunctions;
}

uint16_t ScriptCalleeSize(const ScriptFrame* frame)
{
    if (!frame || !frame->m_pCallee)
        return 0;
    if (frame->m_nCalleeSize)
        return frame->m_nCalleeSize;
    uint32_t block = ScriptHeapBlockSize(frame->m_pCallee);
    return static_cast<uint16_t>(block < 0x7FFF ? block : 0x7FFF);
}

uint32_t ScriptFunctionTableLengthOf(const _ScriptState* state, _FUNCTIONCONTROLLER* const* table)
{
    if (!state || !table)
        return 0;
    const _STATECONTROLLER* root = state->m_pClass ? state->m_pClass->m_pRootState : nullptr;
    if (state->m_pCurrent && state->m_pCurrent->m_ppFunctions == table)
        return state->m_pCurrent->m_lFunctionCount;
    if (root && root->m_ppFunctions == table)
        return root->m_lFunctionCount;
    // An alien call's state has no current state to own its table: it keeps the count of the
    // table it was given.
    if (!state->m_pCurrent && state->m_ppFunctions == table)
        return state->m_lFunctionCount;
    return 0;
}

uint32_t ScriptFunctionTableLength(const _ScriptState* state)
{
    return state ? ScriptFunctionTableLengthOf(state, state->m_ppFunctions) : 0;
}

_FUNCTIONCONTROLLER* ScriptOwnFunction(const _ScriptState* ctx, uint32_t index)
{
    if (!ctx)
        return nullptr;
    // The state running now decides (during a transition, the one being entered or left); an
    // alien call's state runs with the table it was given.
    _FUNCTIONCONTROLLER** table = ctx->m_pCurrent ? ScriptFunctionTableFor(ctx, ctx->m_pCurrent) : ctx->m_ppFunctions;
    return index < ScriptFunctionTableLengthOf(ctx, table) ? table[index] : nullptr;
}

bool ScriptChangeQueued(const _ScriptState* ctx)
{
    ScriptQueuedCall* q = FirstCall(ctx);
    if (!q || !s_pRecords)
        return false;
    ScriptFrame* bottom = q->m_pFrame;
    while (bottom && bottom->m_pCaller)
        bottom = bottom->m_pCaller;
    return bottom && bottom->m_pFunction == s_pRecords->m_pChangeState;
}

void __kv_rt_call(_ScriptState* ctx, ScriptFrame* frame, uint16_t label, _FUNCTIONCONTROLLER* descriptor)
{
    if (ctx->m_nFlags & _ScriptState::kHandler) {
        ScriptFrame* current = StateFrame(ctx);
        if (current && !(current->m_nLabel & 0x8000))
            current->m_nLabel = label;
        if (!descriptor) {
            SkipsMissingFunction(nullptr, label, descriptor);
            return;
        }
        auto* callee = reinterpret_cast<ScriptFrame*>(CalleeRecord(frame));
        StartFrame(callee, nullptr, descriptor);
        uint8_t* saved = ctx->m_pFrame;
        ctx->m_pFrame = reinterpret_cast<uint8_t*>(callee);
        ScriptSF::RunNoBreak(ctx);
        ctx->m_pFrame = saved;
        return;
    }
    if (SkipsMissingFunction(frame, label, descriptor))
        return;
    frame->m_nLabel = label;
    if (!frame->m_pCallee)
        ZFatalTrap("scripts: a compiled function called without a callee buffer");
    auto* callee = reinterpret_cast<ScriptFrame*>(frame->m_pCallee);
    StartFrame(callee, frame, descriptor);
    SetCurrentFrame(ctx, callee);
}

void __kv_rt_call_any(_ScriptState* ctx, ScriptFrame* frame, uint16_t label, _FUNCTIONCONTROLLER* descriptor)
{
    if (ctx->m_nFlags & _ScriptState::kHandler)
        __kv_rt_queue_call(ctx, frame, label, descriptor);
    else
        __kv_rt_call(ctx, frame, label, descriptor);
}

void __kv_rt_queue_call(_ScriptState* ctx, ScriptFrame* frame, uint16_t label, _FUNCTIONCONTROLLER* descriptor)
{
    if (SkipsMissingFunction(frame, label, descriptor))
        return;
    frame->m_nLabel = label;
    bool change = s_pRecords && descriptor == s_pRecords->m_pChangeState;
    if (change && (ScriptChangeQueued(ctx) || QueuedCallCount(ctx) > kQueuedCallsForChange))
        return;
    auto* call = static_cast<ScriptQueuedCall*>(ScriptAllocNM(sizeof(ScriptQueuedCall)));
    uint16_t size = descriptor->m_nFrameSize < 32 ? 32 : descriptor->m_nFrameSize;
    auto* bottom = static_cast<ScriptFrame*>(call ? ScriptAllocNM(size) : nullptr);
    if (!call || !bottom) {
        ScriptFreeNM(call);
        return;
    }
    uint16_t zeroed = descriptor->m_nZeroedBytes <= size ? descriptor->m_nZeroedBytes : size;
    std::memcpy(bottom, CalleeRecord(frame), size - zeroed);
    std::memset(reinterpret_cast<uint8_t*>(bottom) + (size - zeroed), 0, zeroed);
    bottom->m_pFunction = descriptor;
    bottom->m_pCallee = nullptr;
    bottom->m_pCaller = nullptr;
    bottom->m_nLabel = 0;
    bottom->m_nInterrupt = 0x7FFF;
    bottom->m_nCalleeSize = 0;
    call->m_pFrame = bottom;
    call->m_fWait = 0.0f;
    call->m_pNext = nullptr;
    if (change || !ctx->m_pFirstCall) {
        call->m_pNext = FirstCall(ctx);
        ctx->m_pFirstCall = call;
        if (!ctx->m_pLastCall)
            ctx->m_pLastCall = call;
    } else {
        static_cast<ScriptQueuedCall*>(ctx->m_pLastCall)->m_pNext = call;
        ctx->m_pLastCall = call;
    }
}

void __kv_rt_call_state(_ScriptState* ctx, ScriptFrame* frame, uint16_t label, _FUNCTIONCONTROLLER* descriptor)
{
    uint16_t flags = ctx->m_nFlags;
    bool handler = (flags & _ScriptState::kHandler) != 0;
    // A function of an alien chain has no state of its own to change: its request is queued on
    // the thread's root, as one from a message handler is.
    if (!handler && (flags & _ScriptState::kAlienChain) && !ctx->m_pCurrent) {
        _ScriptState* root = ThreadRoot(ctx);
        frame->m_nLabel = label;
        if (root == ctx)
            return;
        auto* record = reinterpret_cast<ScriptTransitionFrame*>(CalleeRecord(frame));
        record->m_ppEnter = nullptr;
        record->m_pLeft = nullptr;
        root->m_nFlags |= _ScriptState::kBusy | _ScriptState::kYield;
        __kv_rt_queue_call(root, frame, label, descriptor);
        return;
    }
    if (!handler && (((flags & _ScriptState::kBusy) && !(flags & _ScriptState::kChanging)) ||
                     (flags & _ScriptState::kAlienChain))) {
        frame->m_nLabel = label;
        return;
    }
    auto* record = reinterpret_cast<ScriptTransitionFrame*>(CalleeRecord(frame));
    record->m_ppEnter = nullptr;
    record->m_pLeft = nullptr;
    ctx->m_nFlags |= _ScriptState::kBusy | _ScriptState::kYield;
    // A request made while a transition runs (from an exit or enter function) waits as a queued
    // change: the transition stops at the state it reached and the change runs from there.
    if (handler || RunsQueuedCall(ctx) || InTransition(ctx))
        __kv_rt_queue_call(ctx, frame, label, descriptor);
    else
        __kv_rt_call(ctx, frame, label, descriptor);
}

float __kv_rt_return(_ScriptState* ctx, float /*value*/)
{
    if (RunsQueuedCall(ctx)) {
        ScriptQueuedCall* call = FirstCall(ctx);
        ScriptFrame* done = call->m_pFrame;
        if (done->m_pCaller) {
            call->m_pFrame = done->m_pCaller;
        } else {
            ctx->m_pFirstCall = call->m_pNext;
            if (ctx->m_pLastCall == call)
                ctx->m_pLastCall = nullptr;
            ScriptFreeNM(done);
            ScriptFreeNM(call);
        }
        return -3.0f;
    }
    ctx->m_nFlags &= static_cast<uint16_t>(~_ScriptState::kRunOnce);
    ScriptFrame* current = StateFrame(ctx);
    if (!current)
        return -3.0f;
    if (ctx->m_nFlags & _ScriptState::kHandler)
        current->m_pFunction = nullptr;
    else if (current->m_pCaller)
        ctx->m_pFrame = reinterpret_cast<uint8_t*>(current->m_pCaller);
    else if (ctx->m_nFlags & _ScriptState::kAlienChain)
        current->m_pFunction = nullptr;
    return -3.0f;
}

bool __kv_rt_check_timeout(_ScriptState* ctx, uint16_t label)
{
    // Functions a message handler runs go on to the end: nothing would resume them later.
    if (ctx->m_nFlags & _ScriptState::kHandler)
        return false;
    bool yield = (ctx->m_nFlags & _ScriptState::kYield) != 0;
    if (!yield && !ScriptSF::CheckTimeout())
        return false;
    if (ScriptFrame* frame = __kv_rt_frame(ctx))
        frame->m_nLabel = label;
    return true;
}

bool __kv_rt_copy_async(_ScriptState* ctx, uint16_t* sizeWord, uint16_t newSize)
{
    ScriptFrame* frame = __kv_rt_frame(ctx);
    if (!frame || !sizeWord)
        return false;
    auto* block = static_cast<uint8_t*>(ScriptAlloc(newSize));
    if (!block)
        return false;
    uint16_t old = *sizeWord;
    if (frame->m_pCallee)
        std::memcpy(block, frame->m_pCallee, old < newSize ? old : newSize);
    ScriptFree(frame->m_pCallee);
    frame->m_pCallee = block;
    *sizeWord = newSize;
    return true;
}

void __kv_rt_free_async(_ScriptState* ctx, ScriptQueuedCall* call)
{
    ScriptQueuedCall* previous = nullptr;
    for (ScriptQueuedCall* q = FirstCall(ctx); q; previous = q, q = q->m_pNext) {
        if (q != call)
            continue;
        (previous ? previous->m_pNext : *reinterpret_cast<ScriptQueuedCall**>(&ctx->m_pFirstCall)) = q->m_pNext;
        if (ctx->m_pLastCall == q)
            ctx->m_pLastCall = previous;
        // Every frame above the bottom lives in its caller's callee buffer: each frame's buffer
        // goes (the current frame's own one too), then the bottom frame.
        for (ScriptFrame* f = q->m_pFrame; f;) {
            ScriptFrame* caller = f->m_pCaller;
            ScriptFree(f->m_pCallee);
            if (!caller)
                ScriptFreeNM(f);
            f = caller;
        }
        ScriptFreeNM(q);
        return;
    }
}

void __kv_rt_unwind(_ScriptState* ctx)
{
    if (ctx->m_pAlien)
        __kv_rt_unwind(ctx->m_pAlien);
    for (ScriptQueuedCall* q = FirstCall(ctx); q; q = q->m_pNext) {
        ScriptFrame* bottom = q->m_pFrame;
        while (bottom && bottom->m_pCaller)
            bottom = bottom->m_pCaller;
        if (bottom && !(s_pRecords && bottom->m_pFunction == s_pRecords->m_pChangeState))
            UnwindCall(bottom);
    }
}

void __kv_rt_state_distance(const _STATECONTROLLER* from, const _STATECONTROLLER* to, int* exits, int* enters)
{
    int out = 0;
    int in = 0;
    while (from && to && from->m_nDepth > to->m_nDepth) {
        from = from->m_pParent;
        ++out;
    }
    while (from && to && to->m_nDepth > from->m_nDepth) {
        to = to->m_pParent;
        ++in;
    }
    while (from && to && from != to) {
        from = from->m_pParent;
        to = to->m_pParent;
        ++out;
        ++in;
    }
    if (out == 0 && in == 0)
        out = in = 1;
    *exits = out;
    *enters = in;
}

float __kv_rt_alien_call(_ScriptState* ctx, uint32_t eventRef, ScriptFrame* frame, uint16_t label,
                         _FUNCTIONCONTROLLER* descriptor)
{
    frame->m_nLabel = label;
    // Refused in a message handler (and in what it runs) and while this state's own alien call
    // runs: the caller goes on past the call with a zero result record. A function of a chain
    // may call further: the new state hangs below it. An empty slot of the other's table is
    // skipped the same way.
    if ((ctx->m_nFlags & _ScriptState::kHandler) || ctx->m_pAlien || SkipsMissingFunction(frame, label, descriptor)) {
        if (frame->m_pCallee)
            std::memset(frame->m_pCallee, 0, ScriptCalleeSize(frame));
        return -3.0f;
    }
    _ScriptState* other = ScriptSF::GetAlienScriptState(eventRef);
    if (!other) {
        // No script there: the caller's script ends through the module's TerminateState, whose
        // change runs the destroy functions of the states it leaves.
        const ScriptRuntimeRecords* rt = ScriptRuntimeRecordsInUse();
        if (!rt || !rt->m_pTerminate || !rt->m_pChangeState)
            return -2.0f;
        KvWriteTarget(frame, rt->m_pTerminate);
        __kv_rt_call_state(ctx, frame, label, rt->m_pChangeState);
        return -3.0f;
    }
    auto* alien = static_cast<_ScriptState*>(ScriptAlloc(sizeof(_ScriptState)));
    if (!alien) {
        --frame->m_nLabel;
        return 0.0f;
    }
    alien->m_pInstanceVars = other->m_pInstanceVars;
    alien->m_pClass = other->m_pClass;
    alien->m_rGeom = other->m_rGeom;
    // The call looks slots up as the other's own thread does (in the table of its current state,
    // also while that one is being entered or left) and keeps that table's length: it has no
    // current state to own it.
    alien->m_ppFunctions = other->m_pCurrent ? ScriptFunctionTableFor(other, other->m_pCurrent) : other->m_ppFunctions;
    alien->m_lFunctionCount = ScriptFunctionTableLengthOf(other, alien->m_ppFunctions);
    alien->m_pThread = ctx->m_pThread;
    auto* callee = reinterpret_cast<ScriptFrame*>(frame->m_pCallee);
    // The chain keeps the buffer's size (in the alien state's reserved word) so the splice gives
    // it back with the buffer.
    alien->m_nReserved = callee ? ScriptCalleeSize(frame) : 0;
    frame->m_pCallee = nullptr;
    frame->m_nCalleeSize = 0;
    if (callee)
        StartFrame(callee, nullptr, descriptor);
    alien->m_pFrame = reinterpret_cast<uint8_t*>(callee);
    uint16_t flags = ctx->m_nFlags & static_cast<uint16_t>(~_ScriptState::kQueuedCall);
    if (RunsQueuedCall(ctx))
        flags |= _ScriptState::kAlienBelowQueued;
    alien->m_nFlags = flags | _ScriptState::kAlienChain;
    ctx->m_pAlien = alien;
    ctx->m_nFlags |= _ScriptState::kAlienChain;
    return ScriptSF::CheckTimeout() ? 0.0f : -3.0f;
}

float __kv_rt_change_state_function(_ScriptState* ctx)
{
    ScriptFrame* request = __kv_rt_frame(ctx);
    auto* t = static_cast<ScriptTransitionFrame*>(ScriptAlloc(sizeof(ScriptTransitionFrame)));
    if (!t)
        return 0.0f;
    _STATECONTROLLER* target = reinterpret_cast<ScriptTransitionFrame*>(request)->m_pTarget;
    ctx->m_nFlags &= static_cast<uint16_t>(~_ScriptState::kKeepRunning);
    ctx->m_nFlags |= _ScriptState::kChanging;
    ScriptFrame* bottom = nullptr;
    ScriptFrame* above = nullptr;
    for (ScriptFrame* f = StateFrame(ctx); f; f = f->m_pCaller) {
        if (f != request && (f->m_nLabel & 0x7FFF) < f->m_nInterrupt)
            f->m_nLabel = f->m_nInterrupt;
        if (f->m_pCaller)
            above = f;
        bottom = f;
    }
    // The change abandons the thread's alien chain: every frame of the called functions is
    // raised to its interrupt label too, so each resumes once at its clean-up step (or finishes)
    // before the transition runs, at once rather than when a long use would have ended.
    // A called function that has not run its first step yet (the call ended the run's time) still
    // has the start's interrupt label: it goes to its clean-up step too, so a use cut off before
    // it began still gives its point back.
    // The walk starts at the called function's frame, below the frames it has called in turn.
    for (_ScriptState* a = ctx->m_pAlien; a; a = a->m_pAlien) {
        auto* called = reinterpret_cast<ScriptFrame*>(a->m_pFrame);
        while (called && called->m_pCaller)
            called = called->m_pCaller;
        if (called && (called->m_nLabel & 0x7FFF) == 0 && called->m_nInterrupt == 0x7FFF)
            called->m_nInterrupt = kKvCleanupLabel;
        UnwindCall(called);
    }
    t->m_Header.m_pFunction = Records().m_pTransition;
    t->m_Header.m_nLabel = 0;
    t->m_Header.m_nInterrupt = 0xFFFF;
    t->m_pTarget = target;
    ctx->m_pNext = target;
    if (bottom) {
        t->m_Header.m_pCallee = bottom->m_pCallee;
        t->m_Header.m_nCalleeSize = bottom->m_nCalleeSize;
        t->m_Header.m_pCaller = bottom;
        bottom->m_pCallee = reinterpret_cast<uint8_t*>(t);
        bottom->m_nCalleeSize = sizeof(ScriptTransitionFrame);
        if (above && above->m_pCaller == bottom)
            above->m_pCaller = &t->m_Header;
        if (StateFrame(ctx) == bottom)
            ctx->m_pFrame = reinterpret_cast<uint8_t*>(t);
    } else {
        ctx->m_pFrame = reinterpret_cast<uint8_t*>(t);
    }
    if (RunsQueuedCall(ctx)) {
        for (ScriptQueuedCall* q = FirstCall(ctx); q; q = q->m_pNext)
            q->m_fWait = 0.0f;
    }
    return __kv_rt_return(ctx, 0.0f);
}

float __kv_rt_transition_function(_ScriptState* ctx)
{
    auto* t = reinterpret_cast<ScriptTransitionFrame*>(StateFrame(ctx));
    ScriptFrame* self = &t->m_Header;
    for (;;) {
        switch (self->m_nLabel & 0x7FFF) {
        case 0: {
            if (t->m_pTarget && !TargetIsModuleState(t->m_pTarget)) {
                SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Scripts: a state change to a record that is no state was dropped");
                t->m_pTarget = nullptr;
            }
            if (!t->m_pTarget)
                return -2.0f;
            int exits = 0;
            int enters = 0;
            __kv_rt_state_distance(ctx->m_pCurrent, t->m_pTarget, &exits, &enters);
            // A change to a state outside the class's tree (the terminate state) enters nothing.
            if (!t->m_ppEnter && enters > 0) {
                t->m_ppEnter = static_cast<_STATECONTROLLER**>(ScriptAlloc(static_cast<uint32_t>(enters) * 8u));
                if (!t->m_ppEnter)
                    return 0.0f;
            }
            uint32_t need = 32;
            _STATECONTROLLER* s = t->m_pTarget;
            for (int i = 0; i < enters && s; ++i, s = s->m_pParent) {
                t->m_ppEnter[i] = s;
                if (s->m_pEnter && s->m_pEnter->m_nFrameSize > need)
                    need = s->m_pEnter->m_nFrameSize;
            }
            s = ctx->m_pCurrent;
            for (int i = 0; i < exits && s; ++i, s = s->m_pParent) {
                if (s->m_pExit && s->m_pExit->m_nFrameSize > need)
                    need = s->m_pExit->m_nFrameSize;
            }
            if (self->m_nCalleeSize < need || !self->m_pCallee) {
                ScriptFree(self->m_pCallee);
                self->m_pCallee = static_cast<uint8_t*>(ScriptAlloc(need));
                self->m_nCalleeSize = self->m_pCallee ? static_cast<uint16_t>(need) : 0;
                if (!self->m_pCallee)
                    return 0.0f;
            }
            t->m_nExits = static_cast<uint16_t>(exits);
            t->m_nEnters = static_cast<uint16_t>(enters);
            t->m_pLeft = ctx->m_pCurrent;
            self->m_nLabel = 4;
            break;
        }
        case 4:  // the exit function of the current state, if it has one
            if (t->m_nExits == 0) {
                // The previous state is the one really left: a descent (or a redirect's second
                // half, which starts where the first stopped) leaves none and keeps it.
                if (ctx->m_pCurrent != t->m_pLeft)
                    ctx->m_pPrevious = t->m_pLeft;
                self->m_nLabel = 10;
                break;
            }
            if (ctx->m_pCurrent && ctx->m_pCurrent->m_pExit) {
                __kv_rt_call(ctx, self, 5, ctx->m_pCurrent->m_pExit);
                return -3.0f;
            }
            self->m_nLabel = 5;
            break;
        case 5:  // an exit function has returned
            if (ScriptChangeQueued(ctx)) {
                ctx->m_pPrevious = t->m_pLeft;
                return FinishTransition(ctx, t, ctx->m_pCurrent ? ctx->m_pCurrent->m_pParent : nullptr);
            }
            ctx->m_pCurrent = ctx->m_pCurrent ? ctx->m_pCurrent->m_pParent : nullptr;
            --t->m_nExits;
            self->m_nLabel = 4;
            break;
        case 10:  // the enter function of the next state inward
            if (t->m_nEnters == 0)
                return FinishTransition(ctx, t, t->m_pTarget);
            ctx->m_pCurrent = t->m_ppEnter[t->m_nEnters - 1];
            if (ctx->m_pCurrent->m_pEnter) {
                __kv_rt_call(ctx, self, 11, ctx->m_pCurrent->m_pEnter);
                return -3.0f;
            }
            self->m_nLabel = 11;
            break;
        case 11:  // an enter function has returned
            --t->m_nEnters;
            if (ScriptChangeQueued(ctx))
                return FinishTransition(ctx, t, ctx->m_pCurrent);
            self->m_nLabel = 10;
            break;
        default:  // raised by a state change that should not reach a transition
            return FinishTransition(ctx, t, ctx->m_pCurrent);
        }
    }
}

float __kv_rt_terminate_function(_ScriptState* /*ctx*/)
{
    return -2.0f;
}

float __kv_rt_suspend_function(_ScriptState* /*ctx*/)
{
    return -1.0f;
}

void KvHandlerCallFatal(uint32_t size)
{
    ZFatalTrap("scripts: out of script memory for the %u-byte frame of a call from a message handler", size);
}
