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

// The use-point noter (a class "Kvlib_Usenoter" of KVLIB, derived from the usable objects' base): its instance
// answers TryReserveUsePoint with m_lReserve and GetUseableObject with m_rObject, and every call
// of its table entries 0, 1, 3 and 6 is noted with its argument.
struct SUseLookalikeVars {
    uint32_t m_lReserve;
    uint32_t m_rObject;
};
struct SUseNote {
    uint32_t m_rGeom;   // the look-alike's geom
    uint32_t m_lEntry;  // 0, 1, 3 or 6
    uint32_t m_lArgument;
};
extern SUseNote g_aUseNotes[64];
extern int g_iUseNotes;

// The base-function tests' driver (KVLIB only): put in the place of state11's run, it copies
// m_aRecord into a call of m_pCall, runs it from the character's own thread, copies the record
// back, sets m_bDone and suspends. HandAction() is an action for PlayAnimationWithHandTarget that
// notes its hand and target in m_alAction.
struct SBasefuncDriver {
    _FUNCTIONCONTROLLER* m_pCall;
    alignas(8) uint8_t m_aRecord[200];
    int m_iRuns;
    bool m_bDone;
    uint32_t m_alAction[3];  // calls, hand, target
};
extern SBasefuncDriver g_BasefuncDriver;
_FUNCTIONCONTROLLER* BasefuncDriverRun();
_FUNCTIONCONTROLLER* HandAction();

// Kvlib_WalkStarter (KVLIB only, kvlibwalkstarter.cpp): its values are kStreetWalkers
// characters of the base-function class and as many waypoint lists; at 0.5 s of game time each
// character follows its list through FollowExternalWaypoints.
constexpr int kStreetWalkers = 20;
extern _SCRIPTCREATOR g_WalkStarter;

// Kvlib_Usecaller (KVLIB only): the benches' user of a use point; every run calls slot 6 of the
// point's script m_rPoint, by alien call or, with m_lOwnThread, in its own thread, and sleeps 0.
struct SUseCallerVars {
    uint32_t m_rPoint;
    uint32_t m_lOwnThread;
};

// Kvlib_TestGuard (KVLIB only, kvlibtestguard.cpp): a guard-like class derived from the human
// class. Its post state takes only reloaddone, its class handler notes every message and takes
// only reload; slots 3, 123 and 138-140 of its table are recorders (139 answers m_alVisible).
struct STestGuardHooks {
    uint32_t m_alCalls[64];  // the recorded slots, in call order
    int m_iCalls;
    uint32_t m_alVisible[16];
    int m_iVisibleAt;
    unsigned short m_anClassMessages[32];
    int m_iClassMessages;
    int m_iPostTook;
};
extern STestGuardHooks g_TestGuard;
extern _SCRIPTCREATOR g_TestGuardClass;
_STATECONTROLLER* TestGuardPostState();
_FUNCTIONCONTROLLER* TestGuardRecorder(uint32_t slot);
void TestGuardUse(SHumanRecords* human);

// The reactions noted since the last clear (at most 64).
extern SReactionNote g_aNotes[64];
extern int g_iNotes;

}  // namespace KvLib

namespace KvLib {

// Kvlib_TestMission (KVLIB only, kvlibtestmission.cpp): a mission controller derived from the
// level-control base class; its own state counts its runs in m_lRuns.
struct STestMissionVars {
    SLevelcontrolVars m_Base;
    uint32_t m_lRuns;
};
extern _SCRIPTCREATOR g_TestMissionClass;
void TestMissionUse(SLevelcontrolRecords* base);

// A call the controllers' tests run from a person's thread (the base-function driver's m_pCall):
// m_aRecord becomes the arguments of m_pFunction, run in the script m_hScript by alien call.
struct STestCarCall {
    uint32_t m_hScript;
    _FUNCTIONCONTROLLER* m_pFunction;
    uint8_t m_aRecord[16];
};
_FUNCTIONCONTROLLER* TestCarCaller();

}  // namespace KvLib
