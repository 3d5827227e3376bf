/*
 * Carries out the runtime calls of compiled level scripts: sleeping, stopping and resuming
 * threads, sending messages, finding other scripts' states, importing property data and running a
 * call to its end. Modules reach the functions through a table of untyped pointers that
 * ScriptInstallFunctions copies out. What runs now is held in process-wide values that the caller
 * sets beforehand, and fork controllers, fork results and priorities all pass through the one
 * special value. An import is bracketed by ScriptInputBegin and ScriptInputEnd, with
 * PortScriptInput reading in between.
 */
#include "engine/script/scriptservices.h"

#include "engine/foundation/fataltrap.h"
#include "engine/foundation/sysinterface.h"
#include "engine/scene/eventbase.h"
#include "engine/scene/eventbuffer.h"
#include "engine/scene/geom.h"
#include "engine/scene/scheduledevent.h"
#include "engine/script/scriptc.h"
#include "engine/script/scriptcall.h"
#include "engine/script/scriptheap.h"
#include "engine/script/scriptmessages.h"
#include "engine/script/scriptpayload.h"
#include "engine/script/scriptrecords.h"
#include "engine/script/scriptruntime.h"
#include "engine/script/scriptrunning.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <cstdlib>
#include <cstring>

void* g_pScriptSpecialValue = nullptr;
ZScheduledEvent* g_pScriptDeliveringThread = nullptr;
uint64_t g_lScriptRunStart = 0;
uint32_t g_rScriptRunningEvent = 0;
ScriptServiceCheckHook g_pScriptServiceCheckHook = nullptr;
ScriptFreeCheckHook g_pScriptFreeCheckHook = nullptr;

namespace {

// A run's budget on the cycle clock.
constexpr uint64_t kRunCycles = 5000;
// The geom's events looked at by one service.
constexpr unsigned kServiceEvents = 64;
// Runs of a call from a message handler before it is given up.
constexpr uint32_t kRunNoBreakRuns = 100000;

// The import cursor: s_pInput moves forward as s_lInputLeft falls, over bytes that belong to the
// caller of ScriptInputBegin. The kept copy is owned here; s_lInputCount can exceed its capacity
// when growth fails.
const uint8_t* s_pInput = nullptr;
uint32_t s_lInputLeft = 0;
bool s_bInputRecord = false;
uint8_t* s_pInputKept = nullptr;
uint32_t s_lInputKeptCapacity = 0;
uint32_t s_lInputCount = 0;

bool IsScriptEvent(ZEventBase* event)
{
    const char* name = event ? event->EventName() : nullptr;
    return name && std::strcmp(name, "ScriptC") == 0;
}

// The root state of a script event's current thread, or null.
_ScriptState* RootStateOf(ZEventBase* event)
{
    // The name is tested before the cast below, because m_pThreadState is untyped and is read as a
    // ScriptThreadInfo for script events alone. An unscheduled event has no thread, so it gives
    // null.
    if (!IsScriptEvent(event) || !event->m_pScheduled)
        return nullptr;
    auto* info = static_cast<ScriptThreadInfo*>(event->m_pScheduled->m_pThreadState);
    return info ? info->m_pRoot : nullptr;
}

_ScriptState* RootStateOfRef(uint32_t ref)
{
    ZEventBuffer* events = ZEventBuffer::m_Instance;
    return events ? RootStateOf(events->ConvEventRefToPtr(ref)) : nullptr;
}

uint32_t ScriptRefResult(uint64_t ref)
{
    // Scripts hold a REF in one 32-bit word. A wider one ends the process, since cutting it could
    // yield the REF of something else.
    if (ref > 0xFFFFFFFFull) {
        SDL_LogCritical(SDL_LOG_CATEGORY_APPLICATION, "script function returned a REF wider than 32 bits");
        std::abort();
    }
    return static_cast<uint32_t>(ref);
}

// One character of a class name as names are compared: ASCII letters in lower case (as
// SDL_tolower gives them) and "." as "_".
char ClassNameFold(char c)
{
    if (c == '.')
        return '_';
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// A class name matches when it begins `name`, letters compared without regard to case and "."
// counted as "_".
bool ClassNameMatches(const char* className, const char* name)
{
    if (!className || !name)
        return false;
    // The loop ends with className, so name may go on: "Kv.Guard" matches "KV_GUARD_2", but fails
    // against "kv_gua", where name runs out first.
    for (; *className; ++className, ++name) {
        char a = ClassNameFold(*className);
        char b = ClassNameFold(*name);
        if (!*name || a != b)
            return false;
    }
    return true;
}

// The first value: the receiver's ref in bits 16-31 and the id in the low half, as the log shows
// them; the sender's ref in bits 32-47 (not logged) for a hook that checks who sent.
void TraceSend(const char* service, uint32_t ref, unsigned short id, const void* payload, uint32_t sender)
{
    // Hashing reads the whole payload, so it is skipped when neither the hook nor the log wants
    // the result.
    if (!g_pScriptServiceCheckHook && !ScriptTracingCalls())
        return;
    int bytes = GetMessageBodySize(id);
    uint32_t hash = ScriptPayloadHash(payload, bytes < 0 ? 0 : bytes);
    // With sender 0x5, ref 0x12 and id 0x34 this gives 0x0000000500120034. The shift is done in 32
    // bits, so ref bits above the low 16 fall away instead of running into the sender's.
    const uint64_t first = (static_cast<uint64_t>(sender & 0xFFFFu) << 32) | ((static_cast<uint32_t>(ref) << 16) | id);
    ScriptServiceTrace(service, first, hash);
}

}  // namespace

uint32_t ScriptPayloadHash(const void* payload, int bytes)
{
    if (!payload)
        return 0;
    // The product wraps at 32 bits, as the hash requires. The single byte "a" gives 0xe40c292c; a
    // payload of no bytes gives this start value, which tells it from a null one.
    uint32_t hash = 0x811c9dc5u;
    const auto* p = static_cast<const uint8_t*>(payload);
    for (int i = 0; i < bytes; ++i)
        hash = (hash ^ p[i]) * 16777619u;
    return hash;
}

void ScriptServiceTraceReport(const char* name, uint64_t first, uint64_t second)
{
    if (g_pScriptServiceCheckHook)
        g_pScriptServiceCheckHook(name, first, second);
    // The log shows the low 32 bits of each value, while the hook above receives all 64.
    if (ScriptTracingCalls())
        SDL_Log("script sf %x %s %x %x", ScriptRunningObject(), name, static_cast<unsigned>(first),
                static_cast<unsigned>(second));
}

void ScriptSF::SetForkStateController(void* controller)
{
    g_pScriptSpecialValue = controller;
}

void* ScriptSF::GetForkThread()
{
    return g_pScriptSpecialValue;
}

void ScriptSF::Sleep(float seconds)
{
    // Milliseconds as an unsigned word; a time no 64-bit integer holds (or NaN) is traced as 0.
    float ms = seconds * 1000.0f;
    // The step through int64_t keeps negative times defined, since a negative float has no direct
    // conversion to an unsigned word: 1.5 seconds is traced as 1500, -1 second as 0xFFFFFC18.
    uint32_t traced = ms > -9.2e18f && ms < 9.2e18f ? static_cast<uint32_t>(static_cast<int64_t>(ms)) : 0u;
    ScriptServiceTrace("Sleep", traced, 0);
    if (g_pScriptDeliveringThread)
        g_pScriptDeliveringThread->Sleep(seconds);
}

void ScriptSF::StopThread(_ScriptState* state)
{
    // Stopping is a sleep of -1 second and ResumeThread's counterpart is a sleep of 0; neither
    // touches the state's flags.
    if (state && state->m_pThread)
        state->m_pThread->Sleep(-1.0f);
}

void ScriptSF::TerminateThread(_ScriptState* state)
{
    // This just marks the state. The call returns normally, and the thread ends when the code that
    // runs it acts on the flag.
    if (state)
        state->m_nFlags |= _ScriptState::kTerminate;
}

void ScriptSF::ResumeThread(_ScriptState* state)
{
    if (state && state->m_pThread)
        state->m_pThread->Sleep(0.0f);
}

bool ScriptSF::CheckTimeout()
{
    // The comparison is strict: 5000 cycles is still within the budget, 5001 is over. Without a
    // system interface there is no clock, and the answer is false.
    bool out = g_pSysInterface &&
               g_pSysInterface->TimeStampCounter(__FILE__, __LINE__) - g_lScriptRunStart > kRunCycles;
    ScriptServiceTrace("CheckTimeout", out ? 1 : 0, 0);
    return out;
}

void ScriptSF::SendCommand(uint32_t ref, unsigned short id, void* payload, uint32_t sender)
{
    // Traced before the ref is resolved, so a send to a geom that no longer exists still shows up.
    TraceSend("SendCommand", ref, id, payload, sender);
    ZGEOM* geom = ZGEOM::RefToPtr(ref);
    if (!geom)
        return;
    ScriptPayload record;
    void* converted = ScriptPayloadFromScript(id, payload, &record);
    geom->SendCommand(id, converted, ZGEOM::RefToPtr(sender));
    // Done after the command returns, so that what the receiver wrote into the converted payload
    // can reach the script's own copy.
    ScriptPayloadBackToScript(&record);
}

void ScriptSF::SendScriptCommand(uint32_t ref, unsigned short id, void* payload, uint32_t sender)
{
    TraceSend("SendScriptCommand", ref, id, payload, sender);
    ZGEOM* geom = ref ? ZGEOM::RefToPtr(ref) : nullptr;
    if (!geom)
        return;
    ZEventBase* events[kServiceEvents];
    unsigned count = geom->CollectEvents(events, kServiceEvents);
    if (count == 0)
        return;
    ScriptPayload record;
    // Converted once for all receivers: each script event gets the same pointer, so a later one
    // sees what an earlier one changed. The sender is traced but not passed on.
    void* converted = ScriptPayloadFromScript(id, payload, &record);
    for (unsigned i = 0; i < count; ++i) {
        if (IsScriptEvent(events[i]))
            events[i]->Command(id, converted);
    }
    ScriptPayloadBackToScript(&record);
}

void ScriptSF::DebugPrint(const char* /*format*/, ...) {}

void ScriptSF::SF_Pack(void* data, uint32_t length)
{
    if (data)
        std::memset(data, 0, length);
}

void ScriptSF::SF_Unpack(void* data, uint32_t length)
{
    if (data)
        std::memset(data, 0, length);
}

void* ScriptSF::PortScriptInput(void* destination, uint32_t length)
{
    auto* out = static_cast<uint8_t*>(destination);
    if (!out)
        return destination;
    // With 2 bytes left and a length of 4, two bytes are copied, two are zeroed and the cursor
    // stops at the end. A null destination has returned above and consumes nothing.
    uint32_t taken = length < s_lInputLeft ? length : s_lInputLeft;
    if (taken)
        std::memcpy(out, s_pInput, taken);
    std::memset(out + taken, 0, length - taken);
    s_pInput += taken;
    s_lInputLeft -= taken;
    if (s_bInputRecord) {
        // Summed in 64 bits so that it cannot wrap. The 0x7FFFFFFF limit below lets the doubling
        // from 256 stop at 0x80000000 at most, which still fits; a need of 300 gives 512.
        uint64_t need = static_cast<uint64_t>(s_lInputCount) + length;
        if (need <= 0x7FFFFFFFu && need > s_lInputKeptCapacity) {
            uint32_t capacity = s_lInputKeptCapacity ? s_lInputKeptCapacity : 256u;
            while (capacity < need)
                capacity *= 2u;
            if (auto* grown = static_cast<uint8_t*>(SDL_realloc(s_pInputKept, capacity))) {
                s_pInputKept = grown;
                s_lInputKeptCapacity = capacity;
            }
        }
        // The copy is taken from the destination, so the zero bytes given past the end are kept
        // and counted too.
        if (need <= s_lInputKeptCapacity)
            std::memcpy(s_pInputKept + s_lInputCount, out, length);
        s_lInputCount = need > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(need);
    }
    return destination;
}

void ScriptSF::SF_GetZDefine(const char* /*name*/, void* destination, uint32_t length)
{
    if (destination)
        std::memset(destination, 0, length);
}

void ScriptSF::RunNoBreak(_ScriptState* state)
{
    ScriptServiceTrace("RunNoBreak", 0, 0);
    for (uint32_t runs = 0; state && state->m_pFrame; ++runs) {
        _FUNCTIONCONTROLLER* function;
        // The frame's first word is the pointer to the running function. It is read again each
        // time round, because a run may have pushed or popped a frame; a null frame ends the loop.
        std::memcpy(&function, state->m_pFrame, sizeof function);
        if (!function || !function->m_pfnCode)
            return;
        // A call that waits for time to pass would spin here for ever: nothing else runs.
        if (runs == kRunNoBreakRuns) {
            SDL_LogError(SDL_LOG_CATEGORY_APPLICATION,
                         "Scripts: a call from a message handler still runs after %u runs (script %s)",
                         kRunNoBreakRuns, ScriptRunningName());
            return;
        }
        int code = static_cast<int>(function->m_pfnCode(state));  // truncated toward zero
        // Sleeps and yields go on at once; a fork, a priority and a termination are carried out
        // as the scheduler would (the termination before the thread's next run).
        if (code == -4) {
            // The controller goes in through the special value and the new state comes back
            // through it, so the script can fetch it with GetForkThread on its next run.
            g_pScriptSpecialValue = ScriptForkFrom(state, static_cast<_STATECONTROLLER*>(g_pScriptSpecialValue));
        } else if (code == -6) {
            // The number itself travels in the pointer's bits and is not an address; values above
            // 15 are clamped as in SetPriority.
            uintptr_t priority = reinterpret_cast<uintptr_t>(g_pScriptSpecialValue);
            if (state->m_pThread)
                state->m_pThread->SetPriority(priority < 15 ? static_cast<unsigned>(priority) : 15u);
        } else if (code == -2) {
            TerminateThread(state);
            return;
        }
    }
}

uint32_t ScriptSF::FindScriptStateByRef(uint32_t ref, const char* name)
{
    uint64_t found = 0;
    ZGEOM* geom = ZGEOM::RefToPtr(ref);
    ZEventBase* events[kServiceEvents];
    unsigned count = geom ? geom->CollectEvents(events, kServiceEvents) : 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        _ScriptState* root = RootStateOf(events[i]);
        // Walks from the script's own class through its bases, so a name can find a derived script
        // by its base class. The first event that matches wins, and 0 means none.
        for (const _SCRIPTCREATOR* c = root ? root->m_pClass : nullptr; c && !found; c = c->m_pBase) {
            if (ClassNameMatches(c->m_pName, name))
                found = events[i]->m_rEvent;
        }
    }
    ScriptServiceTrace("FindScriptStateByRef", ref, found);
    return ScriptRefResult(found);
}

_FUNCTIONCONTROLLER* ScriptSF::GetAlienVirtualTableEntry(uint32_t ref, int offset)
{
    ScriptServiceTrace("GetAlienVirtualTableEntry", ref, static_cast<uint32_t>(offset / 4));
    _ScriptState* root = RootStateOfRef(ref);
    if (!root || !root->m_ppFunctions || offset < 0)
        return nullptr;
    // The script counts 4 bytes to a slot whatever the host's pointer size, so offset 12 is slot
    // 3. The length check turns an index past the table into null.
    uint32_t index = static_cast<uint32_t>(offset) / 4;
    return index < ScriptFunctionTableLength(root) ? root->m_ppFunctions[index] : nullptr;
}

_ScriptState* ScriptSF::GetAlienScriptState(uint32_t ref)
{
    return RootStateOfRef(ref);
}

uint32_t ScriptSF::GetRootScriptStateRef()
{
    return ScriptRefResult(g_rScriptRunningEvent);
}

void* ScriptSF::Memcpy(void* destination, const void* source, uint32_t length)
{
    return std::memcpy(destination, source, length);
}

void* ScriptSF::Memset(void* destination, int value, uint32_t length)
{
    return std::memset(destination, value, length);
}

unsigned ScriptSF::GetPriority(_ScriptState* state)
{
    return state && state->m_pThread ? state->m_pThread->GetPriority() : 0;
}

unsigned ScriptSF::SetPriority(_ScriptState* state, unsigned priority)
{
    ScriptServiceTrace("SetPriority", priority, 0);
    if (!state || !state->m_pThread)
        return 0;
    // The trace above has the value as asked for, before this clamp to 15.
    return state->m_pThread->SetPriority(priority < 15 ? priority : 15);
}

void ScriptInputBegin(const uint8_t* data, uint32_t size, bool record)
{
    // Frees the copy and resets the counters of an earlier import, so imports do not nest. The
    // data is not copied and must stay valid until the last read.
    ScriptInputEnd();
    s_pInput = data;
    s_lInputLeft = data ? size : 0;
    s_bInputRecord = record;
}

uint32_t ScriptInputRecorded(const uint8_t** kept)
{
    // A count above the capacity means bytes are missing, so no copy is offered. The pointer stays
    // owned here and is good until the next recorded read, ScriptInputBegin or ScriptInputEnd.
    if (kept)
        *kept = s_lInputCount <= s_lInputKeptCapacity ? s_pInputKept : nullptr;
    return s_lInputCount;
}

void ScriptInputEnd()
{
    SDL_free(s_pInputKept);
    s_pInputKept = nullptr;
    s_lInputKeptCapacity = 0;
    s_lInputCount = 0;
    s_bInputRecord = false;
    s_pInput = nullptr;
    s_lInputLeft = 0;
}

// The position is the contract: a module calls slot 12 expecting PortScriptInput, so an entry
// inserted or moved misdirects the calls after it. The casts drop the signatures, so the compiler
// will not notice a changed parameter list.
void* const g_apScriptServices[27] = {
    reinterpret_cast<void*>(&ScriptSF::SetForkStateController),
    reinterpret_cast<void*>(&ScriptSF::GetForkThread),
    reinterpret_cast<void*>(&ScriptSF::Sleep),
    reinterpret_cast<void*>(&ScriptSF::StopThread),
    reinterpret_cast<void*>(&ScriptSF::TerminateThread),
    reinterpret_cast<void*>(&ScriptSF::ResumeThread),
    reinterpret_cast<void*>(&ScriptSF::CheckTimeout),
    reinterpret_cast<void*>(&ScriptSF::SendCommand),
    reinterpret_cast<void*>(&ScriptSF::SendScriptCommand),
    reinterpret_cast<void*>(&ScriptSF::DebugPrint),
    reinterpret_cast<void*>(&ScriptSF::SF_Pack),
    reinterpret_cast<void*>(&ScriptSF::SF_Unpack),
    reinterpret_cast<void*>(&ScriptSF::PortScriptInput),
    reinterpret_cast<void*>(&ScriptSF::SF_GetZDefine),
    reinterpret_cast<void*>(&ScriptAlloc),
    reinterpret_cast<void*>(&ScriptAllocNM),
    reinterpret_cast<void*>(&ScriptFree),
    reinterpret_cast<void*>(&ScriptFreeNM),
    reinterpret_cast<void*>(&ScriptSF::RunNoBreak),
    reinterpret_cast<void*>(&ScriptSF::FindScriptStateByRef),
    reinterpret_cast<void*>(&ScriptSF::GetAlienVirtualTableEntry),
    reinterpret_cast<void*>(&ScriptSF::GetAlienScriptState),
    reinterpret_cast<void*>(&ScriptSF::GetRootScriptStateRef),
    reinterpret_cast<void*>(&ScriptSF::Memcpy),
    reinterpret_cast<void*>(&ScriptSF::Memset),
    reinterpret_cast<void*>(&ScriptSF::GetPriority),
    reinterpret_cast<void*>(&ScriptSF::SetPriority),
};

void ScriptInstallFunctions(void** table)
{
    if (table)
        std::memcpy(table, g_apScriptServices, sizeof g_apScriptServices);
}
