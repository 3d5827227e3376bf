// The 27 runtime services a compiled module reaches through its service table, in the slot order
// the modules call them by, and the process-wide values the scheduler and the script event set
// for them: the special return value, the delivering thread, the start of the running thread's
// run, the running script event and the property data being imported. Main thread only.
#pragma once

#include "engine/script/scriptcall.h"

#include <cstdint>

class ZScheduledEvent;
struct _ScriptState;
struct _FUNCTIONCONTROLLER;

namespace ScriptSF {

void SetForkStateController(void* controller);
void* GetForkThread();
void Sleep(float seconds);
void StopThread(_ScriptState* state);
void TerminateThread(_ScriptState* state);
void ResumeThread(_ScriptState* state);
bool CheckTimeout();
void SendCommand(uint32_t ref, unsigned short id, void* payload, uint32_t sender);
void SendScriptCommand(uint32_t ref, unsigned short id, void* payload, uint32_t sender);
void DebugPrint(const char* format, ...);
void SF_Pack(void* data, uint32_t length);
void SF_Unpack(void* data, uint32_t length);
void* PortScriptInput(void* destination, uint32_t length);
void SF_GetZDefine(const char* name, void* destination, uint32_t length);
void RunNoBreak(_ScriptState* state);
uint32_t FindScriptStateByRef(uint32_t ref, const char* name);
_FUNCTIONCONTROLLER* GetAlienVirtualTableEntry(uint32_t ref, int offset);
_ScriptState* GetAlienScriptState(uint32_t ref);
uint32_t GetRootScriptStateRef();
void* Memcpy(void* destination, const void* source, uint32_t length);
void* Memset(void* destination, int value, uint32_t length);
unsigned GetPriority(_ScriptState* state);
unsigned SetPriority(_ScriptState* state, unsigned priority);

}  // namespace ScriptSF

// The host's service table in slot order (slots 14-17 are the heap's, scriptheap.h).
extern void* const g_apScriptServices[27];
// Copies the host's services into a module's service table (27 slots).
void ScriptInstallFunctions(void** table);

// The special return value: a state controller for a fork, a priority for -6, the new state
// after a fork.
extern void* g_pScriptSpecialValue;
// The thread a message is being delivered to (Sleep acts on it), or null.
extern ZScheduledEvent* g_pScriptDeliveringThread;
// The cycle-clock reading when the running thread's run began.
extern uint64_t g_lScriptRunStart;
// The REF of the script event whose thread runs now.
extern uint32_t g_rScriptRunningEvent;

// The property data the running import reads (PortScriptInput): `size` bytes; reads past the
// end give zero bytes. With `record` the bytes read are also kept (ScriptInputRecorded).
void ScriptInputBegin(const uint8_t* data, uint32_t size, bool record);
// The bytes read since ScriptInputBegin (all counted, even those growth failed to keep) and the
// kept copy (null when nothing was kept); ScriptInputEnd frees the copy.
uint32_t ScriptInputRecorded(const uint8_t** kept);
void ScriptInputEnd();

// The checker's hooks: one for every traced service (name and two values), one for every block
// freed (the block and "SF.Free" or "SF.FreeNM"). Null: none.
using ScriptServiceCheckHook = void (*)(const char* name, uint64_t first, uint64_t second);
using ScriptFreeCheckHook = void (*)(const void* block, const char* what);
extern ScriptServiceCheckHook g_pScriptServiceCheckHook;
extern ScriptFreeCheckHook g_pScriptFreeCheckHook;

// Traces a service: passes it to the check hook, then logs "script sf %x %s %x %x" when
// KELVANE_TRACE_SCRIPT_CALLS is set. Every heap block traces, so the tests are inline and only
// the report is out of line.
void ScriptServiceTraceReport(const char* name, uint64_t first, uint64_t second);
inline void ScriptServiceTrace(const char* name, uint64_t first, uint64_t second)
{
    if (g_pScriptServiceCheckHook || ScriptTracingCalls())
        ScriptServiceTraceReport(name, first, second);
}
inline void ScriptServiceCheckFree(const void* block, const char* what)
{
    if (g_pScriptFreeCheckHook)
        g_pScriptFreeCheckHook(block, what);
}

// 32-bit FNV-1a of a payload's bytes (0 for null).
uint32_t ScriptPayloadHash(const void* payload, int bytes);
