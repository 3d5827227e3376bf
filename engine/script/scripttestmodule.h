// KVTEST: a small level module built into the program for the tests of the script host (its
// level name is no level of the game). It has two classes, "Kvtest_Base" and "Kvtest_Derived"
// (derived from the first), statics in its data section, and counts the Initialize calls of
// each class outside its data.
#pragma once

#include "engine/script/scriptrecords.h"

#include <cstdint>

namespace KvTest {

ScriptLibraryTables* KelvaneScriptLibrary();

extern uint32_t g_aStatics[8];
extern _SCRIPTCREATOR g_Base;
extern _SCRIPTCREATOR g_Derived;
// Initialize calls since the process started: [0] the base class, [1] the derived class.
extern int g_aInitializeCalls[2];

}  // namespace KvTest
