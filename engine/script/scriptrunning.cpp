/*
 * Each query fetches the running thread anew and tests pointers before following them, so it still
 * answers when no script runs.
 */
#include "engine/script/scriptrunning.h"

#include "engine/script/scriptengine.h"
#include "engine/script/scriptrecords.h"

uint32_t g_lLastScriptMessage = 0;
uint32_t g_ScriptMessageCounts[65536];

const char* ScriptRunningName()
{
    _ScriptState* state = ScriptEngine::GetRunningThread();
    return state && state->m_pClass && state->m_pClass->m_pName ? state->m_pClass->m_pName : "-";
}

uint32_t ScriptRunningObject()
{
    _ScriptState* state = ScriptEngine::GetRunningThread();
    return state ? state->m_rGeom : 0;
}

uint32_t ScriptRunningVariables(const uint8_t** block)
{
    _ScriptState* state = ScriptEngine::GetRunningThread();
    // The block comes from the state and its size from the class; missing either gives null and 0
    // together.
    bool known = state && state->m_pInstanceVars && state->m_pClass;
    if (block)
        *block = known ? state->m_pInstanceVars : nullptr;
    return known ? state->m_pClass->m_lInstanceSize : 0;
}
