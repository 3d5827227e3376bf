// Kvtest_Corners: a class of the KVTEST module, three classes deep (Kvtest_CornerBase, then
// Kvtest_CornerMid, then Kvtest_Corners), for the runtime's corners: what exit and enter
// functions read of a change, clean-up steps, message routing through states and classes,
// calls from handlers (argument records, large frames, forks, priorities, terminations, calls
// that never end), alien calls (refused, nested, changing state from the chain) and the hold
// flag. Its run function plays a program of steps the tests set; its functions note what they do.
#pragma once

#include "engine/script/scriptrecords.h"

#include <cstdint>

namespace KvCorners {

enum EOp : uint8_t {
    kSleep,        // returns m_fValue
    kChange,       // changes to m_pState
    kHolder,       // calls Holder (takes, waits stopped, then releases in its clean-up step)
    kHolderShort,  // calls Holder without the wait: the normal path falls into the clean-up
    kAlien,        // alien call of function m_lIndex on event REF m_lRef, with argument 7; with
                   // m_fValue > 0 the callee buffer then grows to that many bytes (copy_async)
    kHoldSleep,    // sets the hold flag, sleeps m_fValue, notes "held-woke", clears the flag
    kHoldChange,   // sets the hold flag and changes to m_pState
    kDelayed,      // a delayed command: message m_lIndex to REF m_lRef after m_fValue seconds;
                   // its thread's handle goes to g_alHandles
    kEmptySlot,    // a call through an empty function slot; notes "empty-back"
    kSend,         // sends message m_lIndex to the scripts of geom REF m_lRef (SendScriptCommand) and goes on
};

struct SStep {
    EOp m_eOp;
    float m_fValue;
    _STATECONTROLLER* m_pState;
    uint32_t m_lRef;
    uint32_t m_lIndex;
};

// Message ids the class handler acts on (anything else is routed and noted).
enum : unsigned short {
    kMsgSum = 2700,        // typed call of Sum: a = 2, b = 3, c unset; notes the result
    kMsgBig = 2701,        // call of Big (a 300-byte record); notes its result
    kMsgFork = 2702,       // call of ForkIt (forks Forked)
    kMsgForever = 2703,    // call of Forever (sleeps for ever)
    kMsgEnd = 2704,        // call of Ender (returns -2)
    kMsgPriority = 2705,   // call of Prio (returns -6 with priority 9)
    kMsgAlien = 2706,      // call of AlienFromHandler (an alien call, refused in a handler)
    kMsgQueueHolder = 2707,// queues Holder
    kMsgUnwind = 2708,     // __kv_rt_unwind on the state
    kMsgChange = 2709,     // changes to g_pHandlerTarget
    kMsgSlot9 = 2710,      // calls the state's slot 9 with level 3 for kinds 5 and 22; notes both
    kMsgQueueAlien = 2711, // queues QueuedAlien (an alien call of g_rAlienRef's slot 0)
    kMsgEmptySlot = 2712,  // runs, then queues, a call through an empty slot; notes "empty-back"
    // Routing: 2600 + 2k and 2601 + 2k are taken by handler k (Inner, Middle, Outer, the three
    // classes from the instance's down); others go through all of them and are dropped.
    kMsgRouteFirst = 2600,
};

struct SNote {
    const char* m_pWhat;
    const char* m_pState;
    intptr_t m_iValue;
};

extern SStep g_aSteps[16];
extern int g_iSteps;
extern int g_iPc;
extern _STATECONTROLLER* g_pStart;          // the root's run changes here (default Outer)
extern _STATECONTROLLER* g_pHandlerTarget;
extern _STATECONTROLLER* g_pExitOf;         // its exit redirects to g_pExitTo
extern _STATECONTROLLER* g_pExitTo;
extern _STATECONTROLLER* g_pEnterOf;        // its enter redirects to g_pEnterTo
extern _STATECONTROLLER* g_pEnterTo;
extern _STATECONTROLLER* g_pChainTarget;    // AlienOne asks for this change from the chain
extern uint32_t g_rNestedRef;               // AlienOne calls AlienTwo on this event, when set
extern uint32_t g_rAlienRef;                // the event AlienFromHandler and QueuedAlien call
extern float g_fChainWait;                  // AlienOne then sleeps this long, three rounds
extern _STATECONTROLLER* g_apBaseStates[3];   // the virtual-state tables of the three classes
extern _STATECONTROLLER* g_apMidStates[3];
extern _STATECONTROLLER* g_apCornerStates[4];
extern uint64_t g_alHandles[4];
extern int g_iHandles;
extern SNote g_aNotes[512];
extern int g_iNotes;
void Reset();

extern _SCRIPTCREATOR g_Class;      // Kvtest_Corners
extern _SCRIPTCREATOR g_MidClass;   // Kvtest_CornerMid
extern _SCRIPTCREATOR g_BaseClass;  // Kvtest_CornerBase
extern _STATECONTROLLER g_Root;     // depth 1: changes to g_pStart
extern _STATECONTROLLER g_Outer;    // depth 2, own handler
extern _STATECONTROLLER g_Middle;   // depth 3 below Outer, own handler
extern _STATECONTROLLER g_Inner;    // depth 4 below Middle, own handler
extern _STATECONTROLLER g_Leaf;     // depth 5 below Inner, no handler of its own
extern _STATECONTROLLER g_Sit;      // depth 2
extern _STATECONTROLLER g_Away;     // depth 2
extern _STATECONTROLLER g_Forked;   // depth 2: notes its run, then stops
extern _STATECONTROLLER g_BaseState;// depth 2 below the base class's root
extern _STATECONTROLLER g_Direct;   // depth 2: its own handler notes what the routed chain's six do

// Fills the handlers of the states without one (the module's library entry calls it).
void UseCorners();
const char* StateName(const _STATECONTROLLER* state);

}  // namespace KvCorners
