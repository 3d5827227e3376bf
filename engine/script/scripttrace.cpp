// The run traces: one line after each function run and each message delivery while
// KELVANE_TRACE_SCRIPT_RUNS is set (read once).
#include "engine/foundation/envswitch.h"
#include "engine/script/scriptcheck.h"
#include "engine/script/scriptrunning.h"

#include <SDL3/SDL_log.h>

#include <cstring>

int g_iScriptTraceRuns = -1;

bool ScriptTracingRunsRead()
{
    if (g_iScriptTraceRuns < 0)
        g_iScriptTraceRuns = EnvSwitchValue("KELVANE_TRACE_SCRIPT_RUNS") ? 1 : 0;
    return g_iScriptTraceRuns != 0;
}

void ScriptTracingRunsResetForTests()
{
    EnvSwitchForget();
    g_iScriptTraceRuns = -1;
}

void ScriptTraceRunResult(float result)
{
    uint32_t bits;
    std::memcpy(&bits, &result, 4);
    SDL_Log("script ran %x f %08x", ScriptRunningObject(), bits);
}

void ScriptTraceRun()
{
    if (ScriptTracingRuns())
        SDL_Log("script ran %x v 00000000", ScriptRunningObject());
}

void ScriptTraceMessage(unsigned short id)
{
    if (ScriptTracingRuns())
        SDL_Log("script ran %x m %08x", ScriptRunningObject(), static_cast<unsigned>(id));
}
