// What the crash report asks of the script host: the running script, the last message delivered
// to a script and the count of delivered messages by id.
#pragma once

#include <cstdint>

// The name of the running script class, or "-" when no script runs.
const char* ScriptRunningName();
// The ref of the geom whose script runs now, 0 when none.
uint32_t ScriptRunningObject();

extern uint32_t g_lLastScriptMessage;
extern uint32_t g_ScriptMessageCounts[65536];

// The running script's variable block and its size in bytes; null and 0 when none runs.
uint32_t ScriptRunningVariables(const uint8_t** block);
