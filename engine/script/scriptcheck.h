// The script checker: diagnostics that watch the compiled scripts, which run without bounds
// checks on records shared with the host. A frame check always runs before a scheduled function
// run; with KELVANE_SCRIPT_CHECK (a decimal level, read once; unset or 0 is off) the checker walks
// the running states of every remembered script looking for pointers that cannot be right and
// reports who frees a block a script still uses: level 1 checks scopes and frees, 2 also every
// function run, 3 also every native call and service and message deliveries. Reports are errors
// with the "Scripts: " prefix, at most 64 per kind for the process; nothing is stopped or
// repaired. A pointer counts as plausible when it lies in the script heap or the message area
// (module records: in the attached module's data). Main thread only.
#pragma once

#include "engine/script/scriptengine.h"
#include "engine/script/scriptheap.h"
#include "engine/script/scriptrecords.h"

#include <cstdint>

class ZScriptC;

// The check level: read once into g_iScriptCheckLevel (-1 until then).
extern int g_iScriptCheckLevel;
int ScriptCheckLevelRead();
inline int ScriptCheckLevel()
{
    return g_iScriptCheckLevel >= 0 ? g_iScriptCheckLevel : ScriptCheckLevelRead();
}
// Reads the level again (tests) and forgets the reports made and the frames reported.
void ScriptCheckResetForTests();
// The checks made so far.
unsigned long long ScriptCheckCount();

// A scope around a scheduled run ("update") or a delivery ("message"): with a check level,
// opening remembers the event (and installs the after-call hooks above level 2), closing runs
// ScriptCheckAll(event, what).
class ScriptCheckScope {
public:
    ScriptCheckScope(ZScriptC* event, const char* what)
        : m_pEvent(event), m_pWhat(what), m_bOn(ScriptCheckLevel() > 0)
    {
        if (m_bOn)
            Open();
    }
    ~ScriptCheckScope()
    {
        if (m_bOn)
            Close();
    }
    ScriptCheckScope(const ScriptCheckScope&) = delete;
    ScriptCheckScope& operator=(const ScriptCheckScope&) = delete;

private:
    void Open();
    void Close();

    ZScriptC* m_pEvent;
    const char* m_pWhat;
    bool m_bOn;
};

// Up to 4096 remembered scripts, each REF once; emptied at module detach.
void ScriptCheckRemember(uint32_t eventRef, const char* className, const ScriptThreadInfo* info);
void ScriptCheckForget();
// The after-call hook of native calls and services.
void ScriptCheckAfterCall(const char* name);
// A block about to be freed by `who`.
void ScriptCheckFree(const void* block, const char* who);
// Checks every remembered script's threads (see the level rules above).
void ScriptCheckAll(ZScriptC* event, const char* what, const _FUNCTIONCONTROLLER* function);
// The first problem of a running state, with the offending value; null when none.
const char* ScriptCheckState(const _ScriptState* state, const void** value);
// Reports a heap frame of `size` usable bytes whose function is no script function, or that is
// smaller than the `needed` bytes of its function.
void ScriptCheckFrameReport(const ScriptFrame* frame, uint32_t size, uint32_t needed);
// Before a function runs in `frame`: always on. Frames in the message area and outside the heap
// are not checked.
inline void ScriptCheckFrame(const ScriptFrame* frame, uint32_t needed, const uint8_t* area)
{
    const auto* p = reinterpret_cast<const uint8_t*>(frame);
    if (!frame || (area && p >= area && p < area + kScriptMessageAreaSize))
        return;
    uint32_t size = 0;
    if (!ScriptHeapOwnBlock(frame, size))
        return;
    const _FUNCTIONCONTROLLER* function = frame->m_pFunction;
    if (function && ((function != g_pForkStateFree && !ScriptEngine::IsScriptCode(function)) || size < needed))
        ScriptCheckFrameReport(frame, size, needed);
}
// An import that read another count of property bytes than the class declares.
void ScriptCheckImports(const char* className, int read, int expected);

// Traces (KELVANE_TRACE_SCRIPT_RUNS, read once): a function run's result, a run without one, a
// message delivered.
// The switch is read once into g_iScriptTraceRuns (-1 until then).
extern int g_iScriptTraceRuns;
bool ScriptTracingRunsRead();
inline bool ScriptTracingRuns()
{
    return g_iScriptTraceRuns >= 0 ? g_iScriptTraceRuns != 0 : ScriptTracingRunsRead();
}
void ScriptTracingRunsResetForTests();
void ScriptTraceRunResult(float result);
inline void ScriptTraceRun(float result)
{
    if (ScriptTracingRuns())
        ScriptTraceRunResult(result);
}
void ScriptTraceRun();
void ScriptTraceMessage(unsigned short id);
