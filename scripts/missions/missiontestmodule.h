// KVMISSION: a test module built into the program for the level-class conventions (its level
// name is no level of the game). It carries the library and one level class over the library's
// level control, "Kvmission_Conventions", whose states ask for changes from a handler (two at
// once, to the current state, to the library's idle state), from an enter and from a destroy
// function, swallow everything with an empty catch-all, call a sleeping function at once from a
// handler, change state inside an uninterrupted stretch and make an alien call to a script that
// does not exist. Each step notes a line in g_aConventionNotes.
#pragma once

#include "engine/script/scriptrecords.h"
#include "scripts/library/libraryrecords.h"

#include <string>
#include <vector>

namespace KvMission {

ScriptLibraryTables* KelvaneScriptLibrary();
SLibraryRecords& Library();

// The messages its idle state takes (its class handler takes kNoteClass, the rest go on).
enum : unsigned short {
    kTwoChanges = 2050,
    kChangeToSelf = 2051,
    kChangeToLibraryIdle = 2052,
    kCallSleeper = 2053,
    kNoteClass = 2054,
    kNobodys = 2060,
};

struct SConventionStates {
    _STATECONTROLLER* m_pIdle;
    _STATECONTROLLER* m_pEnterAsks;    // its enter asks for m_pCatchAll
    _STATECONTROLLER* m_pCatchAll;     // swallows every message; its destroy asks for m_pStretch
    _STATECONTROLLER* m_pStretch;      // changes to m_pAfter inside an uninterrupted stretch
    _STATECONTROLLER* m_pAfter;        // yields twice, then calls a missing script
    _STATECONTROLLER* m_pRoot;
};
SConventionStates ConventionStates();
extern std::vector<std::string> g_aConventionNotes;
// The ref the alien call is made to (no script instance has it).
inline constexpr uint32_t kMissingScript = 0x7777;

}  // namespace KvMission
