// The authoring kit of compiled scripts: how a level module (or a library class shared by
// several modules) writes its records and its resumable functions against the runtime. See
// engine/script/README.md for the route by which code compiled once reaches the attached
// module's records.
//
// A resumable function is a switch on its frame's resume label. Each wait point (call, sleep,
// time-out check, state change, fork, alien call) stores a label and returns; the next run
// jumps back to it through the switch:
//
//     KVN_FUNCTION(MyFunction, SMyLocals, 64)
//     {
//         KVN_BEGIN(SMyLocals, 64);
//         self->m_Locals.m_iCount = 0;
//         KVN_CALL(g_Other);
//         KVN_SLEEP(0.5f);
//         KVN_RETURN();
//         KVN_END();
//     }
//
// Locals that must survive a wait live in the frame (self->m_Locals); plain C++ locals do not.
// Wait points may not sit inside a nested switch, and a function's source lines stay below
// 16000 (labels are twice the line number, below the runtime's 0x7FFF).
#pragma once

#include "engine/script/scriptheap.h"
#include "engine/script/scriptmsgrecords.h"
#include "engine/script/scriptrecords.h"
#include "engine/script/scriptruntime.h"
#include "engine/script/scriptsection.h"
#include "engine/script/scriptservices.h"

#include <cstdint>
#include <initializer_list>
#include <type_traits>

// The frame of a kit function: the runtime's header, then the locals.
template <class L>
struct KvFrame {
    ScriptFrame m_Header;
    L m_Locals;
};
struct KvNoLocals {};

template <class L>
constexpr uint16_t KvFrameSize()
{
    static_assert(sizeof(KvFrame<L>) <= 0x7FFF, "frame too large");
    return sizeof(KvFrame<L>) < 32 ? 32 : static_cast<uint16_t>(sizeof(KvFrame<L>));
}

// A callee buffer holds any callee's frame, and the 64-byte state-change record.
inline constexpr uint16_t kKvMinCallee = 64;
// The interrupt label of every kit function: a state change (or __kv_rt_unwind) raises a waiting
// frame to it. A function with a clean-up step (KVN_CLEANUP) resumes there; any other one has no
// such case and finishes through its end, as at 0x7FFF.
inline constexpr uint16_t kKvCleanupLabel = 0x7FFE;
// The hold flag: while set, a sleep does not end the thread's run (within the run's budget).
inline constexpr uint16_t kKvHoldFlag = 0x0400;

// The runtime records of a module, in its data section: the two runtime descriptors with their
// pointer map, the terminate state, and the record the module's library entry hands the
// runtime (ScriptRuntimeUse).
#define KVN_SCRIPT_RUNTIME(level)                                                                          \
    KVN_SCRIPT_DATA(level) uint16_t __kv_rt_map[4] = {6, 0, 64, 0};                                       \
    KVN_SCRIPT_DATA(level) _FUNCTIONCONTROLLER __kv_rt_change_state = {&__kv_rt_change_state_function, 64, \
                                                                       0, 0, __kv_rt_map};                \
    KVN_SCRIPT_DATA(level) _FUNCTIONCONTROLLER __kv_rt_transition = {&__kv_rt_transition_function, 64, 0,  \
                                                                     0, __kv_rt_map};                     \
    KVN_SCRIPT_DATA(level) _FUNCTIONCONTROLLER __kv_rt_terminate_run = {&__kv_rt_terminate_function, 32,   \
                                                                        0, 0, nullptr};                   \
    KVN_SCRIPT_DATA(level) _STATECONTROLLER TerminateState = {&__kv_rt_terminate_run, nullptr, nullptr,    \
                                                              nullptr, nullptr, 0, 0, 0, nullptr, nullptr}; \
    KVN_SCRIPT_DATA(level) ScriptRuntimeRecords __kv_rt_records = {&__kv_rt_change_state,                  \
                                                                   &__kv_rt_transition, &TerminateState}

// A function's declaration with its descriptor (in the module's data section): `name` is the
// code, `name##_fc` the descriptor; `zeroed` trailing bytes of the frame are cleared per call.
#define KVN_DECLARE(name) float name(_ScriptState* ctx)
// `name##_f` is the descriptor tied to its argument and result record (KvFunctionOf<Locals>).
#define KVN_DESCRIPTOR(level, name, Locals, zeroed)                                                          \
    KVN_SCRIPT_DATA(level) _FUNCTIONCONTROLLER name##_fc = {&name, KvFrameSize<Locals>(), zeroed, 0, nullptr}; \
    [[maybe_unused]] constexpr KvFunctionOf<Locals> name##_f{&name##_fc}

// A function descriptor tied to the record its callers fill (the callee's locals): a call that
// names it takes that record and no other.
template <class L>
struct KvFunctionOf {
    _FUNCTIONCONTROLLER* m_pDescriptor;
};

// A slot of a class's function table with its record: KvSlot<9, SKvSoundLevelArgs>.
template <uint32_t Index, class L>
struct KvSlot {
    static constexpr uint32_t kIndex = Index;
    using Args = L;
};

// The first word of a perception record: its kind.
struct SKvPerceptionHead {
    uint32_t m_lKind;
};
// Slot 9, AdjustSoundPerceptionLevel: (level, perception record) -> the level the sound keeps.
struct SKvSoundLevelArgs {
    uint32_t m_lLevel;
    uint32_t m_lResult;
    const SKvPerceptionHead* m_pPerception;
    void Set(uint32_t level, const SKvPerceptionHead* perception)
    {
        m_lLevel = level;
        m_pPerception = perception;
    }
};
using KvAdjustSoundPerceptionLevel = KvSlot<9, SKvSoundLevelArgs>;

// A slot of a table (an alien call's entry, or the state's own table): the typed descriptor, null
// past the table's length.
template <class Slot>
KvFunctionOf<typename Slot::Args> KvSlotFunction(_FUNCTIONCONTROLLER* entry)
{
    return {entry};
}
template <class Slot>
KvFunctionOf<typename Slot::Args> KvOwnSlot(const _ScriptState* ctx)
{
    return {ScriptOwnFunction(ctx, Slot::kIndex)};
}

// The entries of a function table, from its array: a controller's length word is written with it.
template <class T, uint32_t N>
constexpr uint32_t KvTableLength(T (&)[N])
{
    return N;
}

// A place of a class's virtual-state table and the state the class puts there.
struct KvStatePlace {
    uint32_t m_lIndex;
    _STATECONTROLLER* m_pState;
};
// A class's virtual-state table: its base's, with the class's places replaced (places past the
// base's are the class's own; the rest stay null). From the module's library entry, at attach.
template <uint32_t N, uint32_t B>
void KvStateTable(_STATECONTROLLER* (&table)[N], _STATECONTROLLER* const (&base)[B],
                  std::initializer_list<KvStatePlace> places)
{
    static_assert(B <= N, "a class's table holds its base's places");
    for (uint32_t i = 0; i < N; ++i)
        table[i] = i < B ? base[i] : nullptr;
    for (const KvStatePlace& p : places) {
        if (p.m_lIndex < N)
            table[p.m_lIndex] = p.m_pState;
    }
}
template <uint32_t N>
void KvStateTable(_STATECONTROLLER* (&table)[N], std::initializer_list<KvStatePlace> places)
{
    for (uint32_t i = 0; i < N; ++i)
        table[i] = nullptr;
    for (const KvStatePlace& p : places) {
        if (p.m_lIndex < N)
            table[p.m_lIndex] = p.m_pState;
    }
}

// Whether a frame resumes inside its body at a step after a call: past its start, and not to its
// clean-up step (which calls nothing, and may come before the start ever ran) or its end (0x7FFF,
// which frees the buffer without reading it).
inline bool KvResumedMidBody(uint16_t label)
{
    const uint16_t at = label & 0x7FFF;
    return at != 0 && at != kKvCleanupLabel && at != 0x7FFF;
}
// A frame resumed past its start without the callee buffer its body allocates there (only a
// restored frame can be so: a saved game is outside data) gets a fresh, zeroed one of `size`
// bytes, so the steps after a call read zero results instead of a missing or short buffer;
// false when there is no memory (the step runs again at the next schedule).
inline bool KvRenewCallee(ScriptFrame* frame, uint16_t size)
{
    auto* fresh = static_cast<uint8_t*>(ScriptAlloc(size));
    if (!fresh)
        return false;
    ScriptFree(frame->m_pCallee);
    frame->m_pCallee = fresh;
    frame->m_nCalleeSize = size;
    return true;
}

// The start of a function's body: its frame, the jump to its resume label, and on the first
// entry the callee buffer (`callee` bytes, 0 for none; at least kKvMinCallee when it calls).
#define KVN_BEGIN(Locals, callee)                                                                  \
    static_assert((callee) == 0 || (callee) >= kKvMinCallee, "a callee buffer holds at least 64 bytes"); \
    auto* self = reinterpret_cast<KvFrame<Locals>*>(__kv_rt_frame(ctx));                          \
    if ((callee) && KvResumedMidBody(self->m_Header.m_nLabel) && self->m_Header.m_nCalleeSize < (callee) &&    \
        !KvRenewCallee(&self->m_Header, (callee)))                                                  \
        return 0.0f;                                                                                \
    switch (self->m_Header.m_nLabel & 0x7FFF) {                                                     \
    case 0:                                                                                         \
        if ((callee) && !self->m_Header.m_pCallee) {                                                \
            self->m_Header.m_pCallee = static_cast<uint8_t*>(ScriptAlloc(callee));                  \
            if (!self->m_Header.m_pCallee)                                                          \
                return 0.0f;                                                                        \
            self->m_Header.m_nCalleeSize = (callee);                                                \
        }                                                                                           \
        self->m_Header.m_nInterrupt = kKvCleanupLabel;

#define KVN_LABEL_ (static_cast<uint16_t>(2 * __LINE__))

// Calls a function (its descriptor) and resumes after it has returned.
#define KVN_CALL(descriptor)                                                  \
    __kv_rt_call(ctx, &self->m_Header, KVN_LABEL_, &(descriptor));            \
    return -3.0f;                                                             \
    case 2 * __LINE__:

// As KVN_CALL; inside a message handler the call is queued instead of run at once.
#define KVN_CALL_ANY(descriptor)                                              \
    __kv_rt_call_any(ctx, &self->m_Header, KVN_LABEL_, &(descriptor));        \
    return -3.0f;                                                             \
    case 2 * __LINE__:

// Sleeps (seconds; the negative codes of the runtime protocol are allowed) and resumes here.
#define KVN_SLEEP(seconds)                                                    \
    self->m_Header.m_nLabel = KVN_LABEL_;                                     \
    return static_cast<float>(seconds);                                       \
    case 2 * __LINE__:

// A delay that came from a caller, as a sleep: below zero or undefined it is no delay, for the
// runtime reads a negative sleep as a control code (-1 waits for ever, -2 ends the script).
inline float KvDelaySeconds(float seconds)
{
    return seconds >= 0.0f ? seconds : 0.0f;
}

// Sleeps a caller's delay (KvDelaySeconds) and resumes here.
#define KVN_SLEEP_DELAY(seconds) KVN_SLEEP(KvDelaySeconds(seconds))

// Yields when the run's time is up (or a state change asked for it) and resumes here.
#define KVN_CHECK_TIMEOUT()                                                   \
    if (__kv_rt_check_timeout(ctx, KVN_LABEL_))                               \
        return 0.0f;                                                          \
    case 2 * __LINE__:

// Asks for a change to a state controller; the running chain unwinds when it goes through.
#define KVN_CHANGE_STATE(target)                                                               \
    KvWriteTarget(&self->m_Header, (target));                                                  \
    __kv_rt_call_state(ctx, &self->m_Header, KVN_LABEL_, ScriptRuntimeRecordsInUse()->m_pChangeState); \
    return -3.0f;                                                                              \
    case 2 * __LINE__:

// Forks a new running state for a controller; KvForkedState() then gives it (or null).
#define KVN_FORK(controller)                                                  \
    ScriptSF::SetForkStateController(controller);                             \
    self->m_Header.m_nLabel = KVN_LABEL_;                                     \
    return -4.0f;                                                             \
    case 2 * __LINE__:

// Runs a function of another instance's script (its event REF) in this thread; retried at the
// next schedule when memory runs out.
#define KVN_ALIEN_CALL(eventRef, descriptor)                                                        \
    case 2 * __LINE__ - 1:                                                                          \
        return __kv_rt_alien_call(ctx, (eventRef), &self->m_Header, KVN_LABEL_, (descriptor));     \
    case 2 * __LINE__:

// The clean-up step: the normal path falls into it, and a state change or an unwind while the
// function waits anywhere above resumes it here, so it releases what it took. Nothing in it
// waits; interrupted again it finishes. A state's run function has none: its frame is never
// resumed after a change, so what it holds is released by the state's exit function.
#define KVN_CLEANUP()                                                         \
    case kKvCleanupLabel:                                                     \
        self->m_Header.m_nInterrupt = 0x7FFF;

// Frees the callee buffer and returns to the caller.
#define KVN_RETURN()                                                          \
    ScriptFree(self->m_Header.m_pCallee);                                     \
    self->m_Header.m_pCallee = nullptr;                                       \
    self->m_Header.m_nCalleeSize = 0;                                         \
    return __kv_rt_return(ctx, 0.0f)

// The end of a function's body: interrupted by a state change (0x7FFF) or past its last wait
// point, it frees its callee buffer and finishes.
#define KVN_END()                                                             \
    default:                                                                  \
        KVN_RETURN();                                                         \
    }

// The end of a state's run function: interrupted, it frees its callee buffer and clears its
// descriptor, so the scheduler starts the run function anew.
#define KVN_END_RUN()                                                         \
    default:                                                                  \
        ScriptFree(self->m_Header.m_pCallee);                                 \
        self->m_Header.m_pCallee = nullptr;                                   \
        self->m_Header.m_nCalleeSize = 0;                                     \
        self->m_Header.m_pFunction = nullptr;                                 \
        return 0.0f;                                                          \
    }

inline void KvWriteTarget(ScriptFrame* frame, _STATECONTROLLER* target)
{
    uint8_t* record = frame->m_pCallee ? frame->m_pCallee : reinterpret_cast<uint8_t*>(frame);
    reinterpret_cast<ScriptTransitionFrame*>(record)->m_pTarget = target;
}

inline _ScriptState* KvForkedState()
{
    return static_cast<_ScriptState*>(ScriptSF::GetForkThread());
}

// The state a pending change goes to (the next-state word), for an exit or enter function; null
// when none is pending. The previous-state word names the state a change really left.
inline _STATECONTROLLER* KvPendingState(const _ScriptState* ctx)
{
    return ctx->m_pNext;
}
inline _STATECONTROLLER* KvPreviousState(const _ScriptState* ctx)
{
    return ctx->m_pPrevious;
}

// The hold flag around code that hands something to the actor or sends messages: set it, and
// clear it on every path out (the function's clean-up step too). A state change clears it as well.
inline void KvHold(_ScriptState* ctx, bool on)
{
    ctx->m_nFlags = static_cast<uint16_t>(on ? (ctx->m_nFlags | kKvHoldFlag) : (ctx->m_nFlags & ~kKvHoldFlag));
}

// Out of script memory for the frame of a call from a message handler: the fatal end.
[[noreturn]] void KvHandlerCallFatal(uint32_t size);

// A call from a message handler with its argument and result record `L` (the callee's locals):
// the record starts cleared, so fields the caller leaves unset read 0, and the callee's results
// are read from it after Call. Frames up to 256 bytes live on the stack, larger ones come from
// Alloc (the message area during a delivery); running out of memory there is fatal.
template <class L = KvNoLocals>
class KvHandlerArgs {
public:
    // A function with a record: only its own record type.
    explicit KvHandlerArgs(KvFunctionOf<L> function) : KvHandlerArgs(function.m_pDescriptor, 0) {}
    // A bare descriptor: a function without arguments.
    explicit KvHandlerArgs(_FUNCTIONCONTROLLER* descriptor)
        requires std::is_same_v<L, KvNoLocals>
        : KvHandlerArgs(descriptor, 0)
    {
    }
    ~KvHandlerArgs() { ScriptFree(m_pBlock); }
    KvHandlerArgs(const KvHandlerArgs&) = delete;
    KvHandlerArgs& operator=(const KvHandlerArgs&) = delete;

    ScriptFrame* Frame() { return &m_Header; }
    L& Locals() { return reinterpret_cast<KvFrame<L>*>(m_Header.m_pCallee)->m_Locals; }
    L* operator->() { return &Locals(); }
    // Runs the call to its end at once.
    void Call(_ScriptState* ctx) { __kv_rt_call(ctx, &m_Header, 0, m_pDescriptor); }
    // Queues the call for the scheduler (run at once outside a handler).
    void Queue(_ScriptState* ctx) { __kv_rt_call_any(ctx, &m_Header, 0, m_pDescriptor); }

private:
    KvHandlerArgs(_FUNCTIONCONTROLLER* descriptor, int) : m_pDescriptor(descriptor)
    {
        uint32_t size = descriptor && descriptor->m_nFrameSize > sizeof(KvFrame<L>) ? descriptor->m_nFrameSize
                                                                                   : sizeof(KvFrame<L>);
        uint8_t* buffer = m_aStack;
        if (size > sizeof m_aStack) {
            buffer = m_pBlock = static_cast<uint8_t*>(ScriptAlloc(size));
            if (!buffer)
                KvHandlerCallFatal(size);
        }
        m_Header.m_pCallee = buffer;
        m_Header.m_nCalleeSize = static_cast<uint16_t>(size);
    }

    ScriptFrame m_Header{};
    alignas(16) uint8_t m_aStack[256]{};
    uint8_t* m_pBlock = nullptr;
    _FUNCTIONCONTROLLER* m_pDescriptor;
};

// From a message handler: a call run to its end at once, a call queued for the scheduler, a
// state change (queued; a second before the first ran is dropped).
inline void KvHandlerCall(_ScriptState* ctx, _FUNCTIONCONTROLLER* descriptor)
{
    KvHandlerArgs<> call(descriptor);
    call.Call(ctx);
}
inline void KvHandlerCallAny(_ScriptState* ctx, _FUNCTIONCONTROLLER* descriptor)
{
    KvHandlerArgs<> call(descriptor);
    call.Queue(ctx);
}
inline void KvHandlerChangeState(_ScriptState* ctx, _STATECONTROLLER* target)
{
    KvHandlerArgs<> change(ScriptRuntimeRecordsInUse()->m_pChangeState);
    KvWriteTarget(change.Frame(), target);
    __kv_rt_call_state(ctx, change.Frame(), 0, ScriptRuntimeRecordsInUse()->m_pChangeState);
}

// Message routing. The delivery calls the current state's handler; a state declared without one
// takes its nearest ancestor's in its record (KvInheritHandlers, from the module's library
// entry, at every attach). A handler passes a message it does not take on with KvPassOn, naming
// its own state: to the nearest state above with another handler, and above the class's root to
// the class handlers, the instance's class first, then its bases, along the chain position.
inline void KvPassToClass(_ScriptState* ctx, unsigned short id, void* payload)
{
    for (_SCRIPTCREATOR* c = ctx->m_pHandlerChain; c; c = c->m_pBase) {
        if (c->m_pfnProcessMessage) {
            ctx->m_pHandlerChain = c->m_pBase;
            c->m_pfnProcessMessage(ctx, id, payload);
            return;
        }
    }
    ctx->m_pHandlerChain = nullptr;
}
inline void KvPassOn(_ScriptState* ctx, const _STATECONTROLLER* from, unsigned short id, void* payload)
{
    ScriptMessageHandler own = from ? from->m_pfnHandler : nullptr;
    for (const _STATECONTROLLER* s = from; s && s->m_nDepth > 1; ) {
        s = s->m_pParent;
        if (s && s->m_pfnHandler && s->m_pfnHandler != own) {
            s->m_pfnHandler(ctx, id, payload);
            return;
        }
    }
    KvPassToClass(ctx, id, payload);
}
// Fills the handler of every state below a class's root that has none with its nearest
// ancestor's (up to the root).
inline void KvInheritHandlers(_STATECONTROLLER* const* states, int count)
{
    for (int i = 0; i < count; ++i) {
        _STATECONTROLLER* state = states[i];
        for (const _STATECONTROLLER* s = state; state && !state->m_pfnHandler && s && s->m_nDepth > 1;) {
            s = s->m_pParent;
            if (s)
                state->m_pfnHandler = s->m_pfnHandler;
        }
    }
}
