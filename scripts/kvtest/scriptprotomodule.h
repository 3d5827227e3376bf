// Kvtest_Proto: a class of the KVTEST module that exercises the runtime protocol. Its idle
// state's run function plays a program of steps the tests set (sleep, nested call, state change,
// time-out check, fork, alien call); its enter and exit functions and its message handler note
// what they do in a log and may redirect a state change, as the tests ask.
#pragma once

class ZScriptC;

#include "engine/script/scriptrecords.h"

#include <cstdint>

namespace KvProto {

enum EOp : uint8_t {
    kSleep,       // returns m_fValue
    kCall,        // calls Nested, which calls Inner (which sleeps 0)
    kChange,      // changes to m_pState
    kChangeCheck, // changes to m_pState, then checks the time-out (notes "yield" when it yields)
    kCheck,       // checks the time-out
    kFork,        // forks m_pState
    kAlien,       // calls Alien on the instance of event REF m_lRef
    kPriority,    // returns -6 with m_lRef as the priority
    kRepeat,      // starts the program again
    kCallGiven,   // calls g_pGivenCallee, then notes "call-result" with the first word of its locals
};

struct SStep {
    EOp m_eOp;
    float m_fValue;
    _STATECONTROLLER* m_pState;
    uint32_t m_lRef;
};

// What the handler does with a message.
enum EHandlerOp : uint8_t {
    kNothing,
    kHandlerChange,     // changes to g_pHandlerTarget
    kHandlerChangeTwice,// changes to g_pHandlerTarget, then to g_pHandlerSecond
    kHandlerCall,       // runs Nested at once
    kHandlerQueue,      // queues Queued (which takes a callee buffer, sleeps g_fQueuedSleep, then returns g_fQueuedResult)
    kHandlerForward,    // sends the message on to g_pForwardTo's scripts once, then sleeps g_fHandlerSleep
};

struct SNote {
    const char* m_pWhat;
    const char* m_pState;
    int m_iValue;
};

// The bytes its Imports reads into the start of the instance variables.
inline constexpr uint32_t kImportBytes = 35;

extern SStep g_aSteps[16];
extern int g_iSteps;
extern EHandlerOp g_eHandler;
extern _STATECONTROLLER* g_pHandlerTarget;
extern _STATECONTROLLER* g_pHandlerSecond;
extern float g_fQueuedSleep;
extern float g_fQueuedResult;
extern ZScriptC* g_pForwardTo;
extern float g_fHandlerSleep;
// The function that kCallGiven calls (a test's own); its first local word is its result.
extern _FUNCTIONCONTROLLER* g_pGivenCallee;
// Redirects: the exit (enter) function of g_pExitOf (g_pEnterOf) changes to g_pExitTo (g_pEnterTo),
// then checks the time-out; with g_pThirdTo set the enter function asks for a third change.
extern _STATECONTROLLER* g_pExitOf;
extern _STATECONTROLLER* g_pExitTo;
extern _STATECONTROLLER* g_pEnterOf;
extern _STATECONTROLLER* g_pEnterTo;
extern _STATECONTROLLER* g_pThirdTo;

extern SNote g_aNotes[256];
extern int g_iNotes;
// Clears the program, the redirects and the notes.
void Reset();
// Points the runtime at the module's runtime records (the module's library entry does this).
void UseRuntime();

extern _SCRIPTCREATOR g_Class;
extern _STATECONTROLLER g_Root;    // depth 1: changes to Idle at once
extern _STATECONTROLLER g_Idle;    // depth 2: plays the steps
extern _STATECONTROLLER g_Other;   // depth 2: stops
extern _STATECONTROLLER g_Deep;    // depth 3 below Other: stops
extern _STATECONTROLLER g_Forked;  // depth 2: notes its run, then stops
extern _FUNCTIONCONTROLLER* g_apFunctions[1];  // [0] Alien

// The state's name for the notes.
const char* StateName(const _STATECONTROLLER* state);

}  // namespace KvProto
