#include "engine/script/scriptrunning.h"

uint32_t g_lLastScriptMessage = 0;
uint32_t g_ScriptMessageCounts[65536];

// No script module runs scripts yet: nothing is ever running.
const char* ScriptRunningName()
{
    return "-";
}

uint32_t ScriptRunningObject()
{
    return 0;
}

uint32_t ScriptRunningVariables(const uint8_t** block)
{
    if (block)
        *block = nullptr;
    return 0;
}
