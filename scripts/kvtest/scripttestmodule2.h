// KVTEST2: a second test module built into the program for the tests of the script host (its
// level name is no level of the game). It carries only the shared library class "Kvlib_Counter"
// (scripttestlibrary.h) with its own copy of the class's records and its own runtime records.
#pragma once

#include "engine/script/scriptrecords.h"
#include "scripts/kvtest/scripttestlibrary.h"

namespace KvTest2 {

ScriptLibraryTables* KelvaneScriptLibrary();

extern KvLibRecords g_LibCounter;

}  // namespace KvTest2
