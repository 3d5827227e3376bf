// KVLIB and KVLIB2: two test modules built into the program for the tests of the behaviour-script
// library (their level names are no levels of the game). Each carries the library's classes with
// its own copy of their records, and a row of reaction recorders that tests may put into the
// converter's function table: a recorder notes its slot and the record it was given.
#pragma once

#include "engine/script/scriptrecords.h"
#include "scripts/library/libraryrecords.h"

#include <cstdint>

namespace KvLib {

struct SReactionNote {
    uint32_t m_lSlot;
    PerceptionRecord m_Record;
};

// One module's test records: the library, and a recorder descriptor per converter slot.
struct SModule {
    SLibraryRecords* m_pLibrary;
    _FUNCTIONCONTROLLER* m_pRecorders;  // kPcSlots of them
};

ScriptLibraryTables* KelvaneScriptLibrary();
ScriptLibraryTables* KelvaneScriptLibrary2();
SModule Module1();
SModule Module2();

// The reactions noted since the last clear (at most 64).
extern SReactionNote g_aNotes[64];
extern int g_iNotes;

}  // namespace KvLib
