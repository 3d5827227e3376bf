// Script patches: a few behaviours of the compiled level scripts are replaced at attach time by
// hand-written functions that follow the compiled-script protocol. Every module carries the same
// five-row patch table (72-byte rows in its data) and its records for the patch functions
// (KVN_SCRIPT_PATCHES in scriptpatchkit.h); each attach, after the module's data is restored,
// writes the replacements into the data, but only where a slot still holds the expected compiled
// function. The rows belong to set 1, tested against the `pc_scripts` setting's byte. Main thread
// only.
#pragma once

#include "engine/script/scriptrecords.h"

#include <cstdint>

// One row of a module's patch table.
struct SScriptPatchRow {
    uint32_t m_lSets;        // applies when (sets AND the pc_scripts byte) is not 0
    uint32_t m_lReserved0;
    const char* m_pLevel;    // the level's base name, or null for every level
    const char* m_pName;     // printed in the log
    uint32_t m_lKind;        // 1 class message handler, 2 function table entry, 3 function code
    uint32_t m_lReserved1;
    void* m_pTarget;         // a class (kinds 1, 2) or a function descriptor (3)
    uint32_t m_lIndex;       // kind 2: the entry of the root state's function table
    uint32_t m_lReserved2;
    void* m_pExpected;       // null: any value
    void* m_pReplacement;
    void** m_ppKeep;         // where the replaced value is kept, or null
};
static_assert(sizeof(SScriptPatchRow) == 72);

inline constexpr uint32_t kScriptPatchRows = 5;

// Applies the rows of a module's tables to its data [start, end).
void ScriptPatchesApply(const char* level, ScriptLibraryTables* tables, uint8_t* start, uint8_t* end);
// The pc_scripts setting's byte (0 without settings).
uint32_t ScriptPatchSets();
// With KELVANE_TRACE_SCRIPT_PATCHES set (read once): "Scripts: patch in %s (%x): %s" with the
// instance's class name and REF (for a null state "?" and 0) and the formatted text (256 bytes).
void ScriptPatchNote(const _ScriptState* state, const char* format, ...);
void ScriptPatchNotesResetForTests();
// The placeholder of rows whose class a module lacks: ends the program when called.
void KelvaneScriptAbsent();
