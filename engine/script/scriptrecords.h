// The records compiled script modules share with the host. Compiled code reads and writes them
// at fixed offsets (64-bit pointers, little-endian), so every offset below is part of the
// modules' interface and checked at compile time.
#pragma once

#include <cstddef>
#include <cstdint>

class ZScheduledScript;
struct _ScriptState;
struct _SCRIPTCREATOR;

// A compiled function: takes the running state, returns what the scheduler does next.
using ScriptFunction = float (*)(_ScriptState* state);
// A message handler: (running state, message id, payload in the script layout or null).
using ScriptMessageHandler = void (*)(_ScriptState* state, unsigned short id, void* payload);

// Function descriptor (24 bytes).
struct _FUNCTIONCONTROLLER {
    ScriptFunction m_pfnCode;
    uint16_t m_nFrameSize;
    uint16_t m_nZeroedBytes;
    uint32_t m_lReserved;
    const uint16_t* m_pPointerMap;
};

// State controller (64 bytes).
struct _STATECONTROLLER {
    _FUNCTIONCONTROLLER* m_pRun;
    _FUNCTIONCONTROLLER* m_pEnter;
    _FUNCTIONCONTROLLER* m_pExit;
    ScriptMessageHandler m_pfnHandler;
    _FUNCTIONCONTROLLER** m_ppFunctions;
    uint16_t m_nDepth;
    uint16_t m_nClassLevel;
    uint32_t m_lFunctionCount;  // entries of m_ppFunctions; an alien lookup answers null past them
    _STATECONTROLLER* m_pParent;
    const uint16_t* m_pPointerMap;
};

// Class descriptor (104 bytes; its name text follows it in the module data).
struct _SCRIPTCREATOR {
    const char* m_pName;
    uint32_t m_lInstanceSize;
    uint32_t m_lStateSize;
    _STATECONTROLLER* m_pRootState;
    _SCRIPTCREATOR* m_pBase;
    _STATECONTROLLER** m_ppStates;
    ScriptMessageHandler m_pfnProcessMessage;
    void (*m_pfnInitialize)();
    void* m_pStatics;
    void (*m_pfnImports)(_ScriptState* root);
    void (*m_pfnStaticImports)();
    void (*m_pfnUnpackResources)(_ScriptState* root);
    void (*m_pfnUnpackStaticResources)();
    const uint16_t* m_pProperties;
};

// A running state of a script instance (128 bytes, on the script heap).
struct _ScriptState {
    enum : uint16_t {
        kRunOnce = 0x0001,        // cleared on return
        kQueuedCall = 0x0002,     // running a queued call
        kChanging = 0x0004,       // a state change is in progress
        kHandler = 0x0008,        // a message handler is running
        kAlienChain = 0x0010,     // the state has an alien-call chain
        kBusy = 0x0020,           // messages are queued instead of delivered
        kYield = 0x0040,          // yield at the next time-out check
        kTerminate = 0x0080,      // terminate requested
        kNoMessages = 0x0100,     // messages are not delivered
        kKeepRunning = 0x0600,    // keep running in the same schedule after a sleep
        kAlienBelowQueued = 0x0800,
        kQueuedMessages = 0xF000, // count of queued messages, in the top four bits
        kNewInstance = 0x0224,
    };

    uint8_t* m_pInstanceVars;
    _SCRIPTCREATOR* m_pClass;
    uint32_t m_rGeom;
    uint32_t m_lFunctionCount;  // an alien call's state (no current state): entries of the table it was given
    uint8_t* m_pFrame;  // begins with its _FUNCTIONCONTROLLER*, null when the function finished
    uint8_t* m_pStateVars;
    _STATECONTROLLER* m_pCurrent;
    _STATECONTROLLER* m_pPrevious;
    _STATECONTROLLER* m_pNext;
    uint16_t m_nReserved;
    uint16_t m_nFlags;
    uint32_t m_lPad;
    void* m_pFirstCall;
    void* m_pLastCall;
    _SCRIPTCREATOR* m_pHandlerChain;
    _ScriptState* m_pAlien;
    _FUNCTIONCONTROLLER** m_ppFunctions;
    ZScheduledScript* m_pThread;
    void* m_pFirstMessage;
};

// A resumable call frame (a heap block of its descriptor's frame size; the locals follow the
// 32-byte header).
struct ScriptFrame {
    _FUNCTIONCONTROLLER* m_pFunction;  // null: the function has finished
    uint8_t* m_pCallee;                // callee frame buffer owned by this frame
    ScriptFrame* m_pCaller;            // null for the bottom frame of a chain
    uint16_t m_nLabel;                 // low 15 bits; bit 15: keep the label during a handler
    uint16_t m_nInterrupt;             // the label a state change raises this frame to
    uint16_t m_nCalleeSize;
    uint16_t m_nPad;
};

// The frame of the two runtime functions (the state change and the transition): 64 bytes.
struct ScriptTransitionFrame {
    ScriptFrame m_Header;
    _STATECONTROLLER** m_ppEnter;  // the states to enter, innermost first
    uint16_t m_nExits;
    uint16_t m_nEnters;
    uint32_t m_lPad;
    _STATECONTROLLER* m_pTarget;
    _STATECONTROLLER* m_pLeft;
};

// A call queued to run later on a running state (24 bytes, AllocNM).
struct ScriptQueuedCall {
    ScriptQueuedCall* m_pNext;
    float m_fWait;  // seconds; negative: the thread was stopped
    uint32_t m_lReserved;
    ScriptFrame* m_pFrame;  // the call's current frame; its bottom frame has no caller
};

// What a script thread's m_pThreadState points to: its script's root and current state.
struct ScriptThreadInfo {
    _ScriptState* m_pRoot;
    _ScriptState* m_pCurrent;
};

// The tables a module keeps in its data for the host: the counts it was built against, its
// class list and the three tables the host fills at attach.
struct ScriptLibraryTables {
    uint32_t m_lInterfaceCount;
    uint32_t m_lServiceCount;
    // One 64-bit word (not read by the host), then the class descriptors, ended by null.
    _SCRIPTCREATOR** m_ppCreators;
    void** m_ppImports;
    void** m_ppServices;
    void* m_pPatches;
    uint64_t m_lPatchCount;
};

// What an attach reports.
struct ScriptLevel {
    uint8_t* m_pStart;
    size_t m_lLength;
    _SCRIPTCREATOR** m_ppCreators;
};

static_assert(sizeof(_FUNCTIONCONTROLLER) == 24);
static_assert(sizeof(_STATECONTROLLER) == 64 && offsetof(_STATECONTROLLER, m_ppFunctions) == 32 &&
              offsetof(_STATECONTROLLER, m_nDepth) == 40 && offsetof(_STATECONTROLLER, m_pParent) == 48);
static_assert(sizeof(_SCRIPTCREATOR) == 104 && offsetof(_SCRIPTCREATOR, m_pfnInitialize) == 48 &&
              offsetof(_SCRIPTCREATOR, m_pProperties) == 96);
static_assert(sizeof(_ScriptState) == 128 && offsetof(_ScriptState, m_rGeom) == 16 &&
              offsetof(_ScriptState, m_lFunctionCount) == 20 &&
              offsetof(_ScriptState, m_nFlags) == 66 && offsetof(_ScriptState, m_pFirstCall) == 72 &&
              offsetof(_ScriptState, m_pHandlerChain) == 88 && offsetof(_ScriptState, m_ppFunctions) == 104 &&
              offsetof(_ScriptState, m_pThread) == 112);
static_assert(sizeof(ScriptLibraryTables) == 48);
static_assert(sizeof(ScriptFrame) == 32 && offsetof(ScriptFrame, m_pCaller) == 16 &&
              offsetof(ScriptFrame, m_nLabel) == 24 && offsetof(ScriptFrame, m_nInterrupt) == 26 &&
              offsetof(ScriptFrame, m_nCalleeSize) == 28);
static_assert(sizeof(ScriptTransitionFrame) == 64 && offsetof(ScriptTransitionFrame, m_ppEnter) == 32 &&
              offsetof(ScriptTransitionFrame, m_nExits) == 40 && offsetof(ScriptTransitionFrame, m_nEnters) == 42 &&
              offsetof(ScriptTransitionFrame, m_pTarget) == 48 && offsetof(ScriptTransitionFrame, m_pLeft) == 56);
static_assert(sizeof(ScriptQueuedCall) == 24 && offsetof(ScriptQueuedCall, m_fWait) == 8 &&
              offsetof(ScriptQueuedCall, m_pFrame) == 16);
static_assert(offsetof(_FUNCTIONCONTROLLER, m_nFrameSize) == 8 && offsetof(_FUNCTIONCONTROLLER, m_nZeroedBytes) == 10 &&
              offsetof(_FUNCTIONCONTROLLER, m_pPointerMap) == 16);
static_assert(offsetof(_STATECONTROLLER, m_pEnter) == 8 && offsetof(_STATECONTROLLER, m_pExit) == 16 &&
              offsetof(_STATECONTROLLER, m_pfnHandler) == 24 && offsetof(_STATECONTROLLER, m_nClassLevel) == 42 &&
              offsetof(_STATECONTROLLER, m_lFunctionCount) == 44 &&
              offsetof(_STATECONTROLLER, m_pPointerMap) == 56);
static_assert(offsetof(_SCRIPTCREATOR, m_lInstanceSize) == 8 && offsetof(_SCRIPTCREATOR, m_lStateSize) == 12 &&
              offsetof(_SCRIPTCREATOR, m_pRootState) == 16 && offsetof(_SCRIPTCREATOR, m_pBase) == 24 &&
              offsetof(_SCRIPTCREATOR, m_ppStates) == 32 && offsetof(_SCRIPTCREATOR, m_pfnProcessMessage) == 40 &&
              offsetof(_SCRIPTCREATOR, m_pStatics) == 56 && offsetof(_SCRIPTCREATOR, m_pfnImports) == 64 &&
              offsetof(_SCRIPTCREATOR, m_pfnUnpackResources) == 80);
static_assert(offsetof(_ScriptState, m_pFrame) == 24 && offsetof(_ScriptState, m_pStateVars) == 32 &&
              offsetof(_ScriptState, m_pCurrent) == 40 && offsetof(_ScriptState, m_pPrevious) == 48 &&
              offsetof(_ScriptState, m_pNext) == 56 && offsetof(_ScriptState, m_pLastCall) == 80 &&
              offsetof(_ScriptState, m_pAlien) == 96 && offsetof(_ScriptState, m_pFirstMessage) == 120);

inline constexpr uint32_t kScriptServiceCount = 27;
