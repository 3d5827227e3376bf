// The level modules of compiled scripts built into the program, found by level name. Attaching
// one checks that it was built against this host's tables, brings its data section back to the
// bytes it had before its first attach, installs the runtime services and the natives and
// reports where its data lies. Main thread only.
#pragma once

#include "engine/script/scriptrecords.h"

#include <cstdint>

// One built-in module: its level name, its library entry, its data section and, for a module
// whose level the host's budget table does not know, its own script heap budget (0: the host's).
struct SScriptLevelRow {
    const char* m_pName;
    ScriptLibraryTables* (*m_pfnLibrary)();
    uint8_t* m_pStart;
    uint8_t* m_pEnd;
    uint32_t m_lHeapBudget;
};

// The table of built-in modules and its length, defined with the modules (scripts/scriptlevels.cpp).
extern const SScriptLevelRow g_aScriptLevels[];
extern const uint32_t g_lScriptLevels;

// The level name of a module path: the text after the last "/", ":" or "\", upper-cased up to
// the first "." or ";" and at most 31 characters.
void ScriptLevelBaseName(const char* path, char (&name)[32]);
// The row of a path's level, or null.
const SScriptLevelRow* ScriptLevelFind(const char* path);
// Attaches the module of a path's level; logs why and returns false when it cannot.
bool ScriptLevelAttach(const char* path, ScriptLevel* out);
// Logs one line for each class whose root state is not at depth 1 without enter and exit, and
// for each root whose function table records no length; answers the count (attach goes on).
int ScriptLevelCheckRoots(const char* module, _SCRIPTCREATOR* const* creators);
// Tells the mod system the scripts were unloaded and empties the host-handle table.
void ScriptLevelDetach();
