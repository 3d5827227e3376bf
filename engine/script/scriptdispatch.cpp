// ScriptDispatch: the count, the trace and the hooks every native call passes.
#include "engine/foundation/envswitch.h"
#include "engine/script/scriptcall.h"
#include "engine/script/scriptrunning.h"

#include <SDL3/SDL_log.h>

#include <cstdio>

uint64_t g_ScriptCallCount = 0;
ScriptCallHook g_pScriptCallHook = nullptr;
ScriptCheckHook g_pScriptCheckHook = nullptr;
// -1 until the environment was read, then 0 or 1.
int g_iScriptTraceCalls = -1;

namespace {

// Logs the running script's variable block, one line per 32-bit word.
void DumpRunningVariables()
{
    const uint8_t* block = nullptr;
    uint32_t size = ScriptRunningVariables(&block);
    if (!block || size < 4)
        return;
    // Bytes past the last whole word are left out: a block of 10 bytes logs offsets 0 and 4 only.
    for (uint32_t offset = 0; offset + 4 <= size; offset += 4) {
        uint32_t value = static_cast<uint32_t>(block[offset]) | (static_cast<uint32_t>(block[offset + 1]) << 8) |
                         (static_cast<uint32_t>(block[offset + 2]) << 16) |
                         (static_cast<uint32_t>(block[offset + 3]) << 24);
        SDL_Log("script vars %x +%04x %08x", ScriptRunningObject(), offset, value);
    }
}

void TraceCall(const ScriptInterface* row, const ScriptCall* call)
{
    // The count starts at 0 and is compared before it rises, so a setting of 0 dumps ahead of the
    // first traced call, while the default of -1 matches none.
    static long s_lDumpAt = EnvSwitchInt("KELVANE_DUMP_SCRIPT_VARS_AT", -1);
    static long s_lTraced = 0;
    if (s_lTraced == s_lDumpAt)
        DumpRunningVariables();
    ++s_lTraced;

    char text[512];
    size_t used = 0;
    text[0] = '\0';
    int word = 0;
    int real = 0;
    // Words and floats are counted apart because the call keeps them in separate arrays. For the
    // codes pointer, float, integer, the float comes from m_afFloats[0] and the integer from
    // m_aWords[1], since the pointer used up word 0 though only "p" is printed.
    for (int i = 0; i < row->m_nArgCount && used < 480; ++i) {
        int n = 0;
        switch (row->m_pArgCodes[i]) {
        case kScriptArgPointer:
            n = std::snprintf(text + used, sizeof text - used, " p");
            ++word;
            break;
        case kScriptArgFloat:
            n = std::snprintf(text + used, sizeof text - used, " %g",
                              real < ScriptCall::kFloatSlots ? static_cast<double>(call->m_afFloats[real]) : 0.0);
            ++real;
            break;
        default:
            n = std::snprintf(text + used, sizeof text - used, " %x",
                              word < ScriptCall::kWordSlots ? static_cast<uint32_t>(call->m_aWords[word]) : 0u);
            ++word;
            break;
        }
        if (n > 0)
            used += static_cast<size_t>(n);
        // snprintf returns the length it wanted to write, which may exceed the room left, so the
        // position is held at the last byte.
        if (used >= sizeof text)
            used = sizeof text - 1;
    }
    SDL_Log("script call %x %s%s %s", ScriptRunningObject(), row->m_pName, text, ScriptRunningName());
}

}  // namespace

bool ScriptTracingCallsRead()
{
    if (g_iScriptTraceCalls < 0)
        g_iScriptTraceCalls = EnvSwitchValue("KELVANE_TRACE_SCRIPT_CALLS") ? 1 : 0;
    return g_iScriptTraceCalls != 0;
}

void ScriptTracingCallsResetForTests()
{
    EnvSwitchForget();
    g_iScriptTraceCalls = -1;
}

// The count and the trace come first, so they include calls that the call hook takes over. Bit 0
// of that hook's result ends the dispatch: neither the thunk nor the check hook runs then.
void ScriptDispatch(const ScriptInterface* row, ScriptCall* call)
{
    ++g_ScriptCallCount;
    // An unread switch (-1) passes the first test too, leaving the decision to ScriptTracingCalls;
    // once it is 0, the call is skipped.
    if (g_iScriptTraceCalls != 0 && ScriptTracingCalls())
        TraceCall(row, call);
    if (g_pScriptCallHook && (g_pScriptCallHook(row, call) & 1u))
        return;
    row->m_pfnThunk(call);
    if (g_pScriptCheckHook)
        g_pScriptCheckHook(row->m_pName);
}
