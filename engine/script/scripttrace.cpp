// The run traces: one line after each function run and each message delivery while
// KELVANE_TRACE_SCRIPT_RUNS is set (read once).
#include "engine/foundation/envswitch.h"
#include "engine/script/scriptcheck.h"
#include "engine/script/scriptrunning.h"

#include <SDL3/SDL_log.h>

#include <cstring>

namespace {

int s_iTraceRuns = -1;

}  // namespace

bool ScriptTracingRuns()
{
    if (s_iTraceRuns < 0)
        s_iTraceRuns = EnvSwitchValue("KELVANE_TRACE_SCRIPT_RUNS") ? 1 : 0;
    return s_iTraceRuns != 0;
}

void ScriptTracingRunsResetForTests()
{
    EnvSwitchForget();
    s_iTraceRuns = -1;
}

void ScriptTraceRun(float result)
{
    if (!ScriptTracingRuns())
        return;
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
