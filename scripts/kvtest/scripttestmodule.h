// KVTEST: a small level module built into the program for the tests of the script host (its
// level name is no level of the game). It has two classes, "Kvtest_Base" and "Kvtest_Derived"
// (derived from the first), the shared library class "Kvlib_Counter", statics in its data section, and counts the Initialize calls of
// each class outside its data.
#pragma once

#include "engine/script/scriptrecords.h"
#include "scripts/kvtest/scripttestlibrary.h"

#include <cstdint>

namespace KvTest {

ScriptLibraryTables* KelvaneScriptLibrary();
// The module's import table: slot i holds native row i's adapter once the module is attached.
void* const* Imports();
// The game clock, read through the module's import slot as compiled scripts read it: the call
// passes the dispatcher, its trace and its hooks.
float Now();
// What is left of the wait until `time`, as a sleep: at least one tick. A sleep is counted in
// ticks of 1/1024 s, truncated, so less than a tick would be no sleep at all: the thread would
// take its next turn in the same frame, on the same clock, and read it again and again until
// the frame's budget was spent.
float WaitUntil(float time);

extern uint32_t g_aStatics[8];
extern _SCRIPTCREATOR g_Base;
extern _SCRIPTCREATOR g_Derived;
// The shared library class "Kvlib_Counter", this module's copy of its records.
extern KvLibRecords g_LibCounter;
// Initialize calls since the process started: [0] the base class, [1] the derived class.
extern int g_aInitializeCalls[2];

}  // namespace KvTest
