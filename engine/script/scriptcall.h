// The native call path: the record a script's call travels in, the rows of the native interface
// table, the dispatcher with its count, trace and hooks, and the lookup of a row by name.
// Compiled scripts call import slot i, which holds row i's adapter; the adapter packs the
// arguments into a ScriptCall, ScriptDispatch offers it to the hooks and runs the row's thunk, and
// the thunk unpacks it and calls the native of the row's name. Main thread only.
#pragma once

#include <cstdint>

// One call's arguments and results, built zeroed on the adapter's stack.
struct alignas(16) ScriptCall {
    enum { kWordSlots = 16, kFloatSlots = 8 };
    // The non-float arguments in argument order: 32-bit signed integers and REFs sign-extended,
    // unsigned 8- and 16-bit values zero-extended, pointers as they are.
    uint64_t m_aWords[kWordSlots];
    // The payload of an event argument, at the index of that argument's word slot.
    void* m_apPayloads[kWordSlots];
    // The float arguments in argument order.
    float m_afFloats[kFloatSlots];
    // A word result, zero-extended from 32 bits; for rows with a three-float result, the pointer
    // the floats were written through.
    uint64_t m_lWordResult;
    float m_fFloatResult;
};

// Zeroes a whole record with plain 16-byte stores: a string instruction's start-up, which
// compilers choose for a block of this size, would cost more than the rest of a call.
inline void ScriptCallClear(ScriptCall& call)
{
#if defined(__GNUC__)
    typedef unsigned long long Block __attribute__((vector_size(16), may_alias));
    Block* blocks = reinterpret_cast<Block*>(&call);
#pragma GCC unroll 32
    for (unsigned i = 0; i < sizeof(ScriptCall) / sizeof(Block); ++i)
        blocks[i] = Block{};
#else
    call = ScriptCall{};
#endif
}

// An event argument as a script passes it: a message id and the message's payload.
struct _ZSC_EVENT {
    unsigned short m_nId;
    void* m_pPayload;
};

// A task as a script passes it: two 32-bit fields, carried in one word slot (first field in the
// low half).
struct ScriptTask {
    uint32_t m_lFirst;
    uint32_t m_lSecond;
};

// Argument codes, one byte per argument.
enum : uint8_t { kScriptArgWord = 0, kScriptArgRecord = 1, kScriptArgFloat = 2, kScriptArgPointer = 3 };

// One row of the native interface table.
struct ScriptInterface {
    const char* m_pName;              // class and method joined by two underscores, title case
    void (*m_pfnThunk)(ScriptCall*);  // unpacks the record and runs the native
    void* m_pAdapter;                 // the function with the script-side signature (import slot)
    const uint8_t* m_pArgCodes;       // one code per argument (the hidden result pointer included)
    uint8_t m_nArgCount;
    uint8_t m_bWordResult;            // 1 when the result travels in a result slot ("w", "f")
    uint8_t m_aPad[6];
    const char* m_pSignature;         // result letter, one letter per argument, "v" for a variable list
};

extern const ScriptInterface g_aScriptInterfaces[];
extern const uint32_t g_lScriptInterfaces;

// The mod system's call hook: may answer a call by writing the result slots and returning a
// value with bit 0 set (no thunk runs then).
using ScriptCallHook = uint32_t (*)(const ScriptInterface* row, ScriptCall* call);
// The script checker's after-call hook, given the row's name.
using ScriptCheckHook = void (*)(const char* name);

extern uint64_t g_ScriptCallCount;
extern ScriptCallHook g_pScriptCallHook;
extern ScriptCheckHook g_pScriptCheckHook;

// Counts the call, traces it when KELVANE_TRACE_SCRIPT_CALLS is set, offers it to the call hook,
// then runs the row's thunk and the check hook.
void ScriptDispatch(const ScriptInterface* row, ScriptCall* call);

// The row whose name equals `name` without regard to case (the first such row), or null; null
// and "" find nothing.
const ScriptInterface* ScriptFindInterface(const char* name);

// True when KELVANE_TRACE_SCRIPT_CALLS is set (read once into g_iScriptTraceCalls, -1 until then).
extern int g_iScriptTraceCalls;
bool ScriptTracingCallsRead();
inline bool ScriptTracingCalls()
{
    return g_iScriptTraceCalls >= 0 ? g_iScriptTraceCalls != 0 : ScriptTracingCallsRead();
}
// For tests: forgets the cached switch, so the next call reads the environment again.
void ScriptTracingCallsResetForTests();
