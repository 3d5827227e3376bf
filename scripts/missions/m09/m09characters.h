// The M09 characters built on the level's bases and the library's: the estate's guard base, the
// dog that tells its listeners when it barks, the three smoking use points, the garbage waiter
// and the drunk guest who is sick and passes out.
#pragma once

#include "scripts/library/animals/dog.h"
#include "scripts/library/guard/guard.h"
#include "scripts/library/useable/useable.h"
#include "scripts/missions/m09/m09module.h"

#include <cstddef>
#include <cstdint>

namespace M09 {

// The guests' noise filter run on a perception: the windows, the members it moves, the states it
// changes to and the look it queues (a function taking SGuLookAtArgs), for the guest and the
// guard bases.
struct SGuFilterSetup {
    const SGuNoiseWindows* m_pWindows;
    uint8_t* m_pHearCount;
    float* m_pLastHearTime;
    float* m_pLastWarning;
    uint8_t* m_pWarnStep;
    PerceptionRecord* m_pSavedTesker;
    SLevelcontrolVars* (*m_pfnLevelControl)();
    _STATECONTROLLER* m_pWarnState;
    _STATECONTROLLER* m_pLookState;
    _FUNCTIONCONTROLLER* m_pLookAt;
};
void GuFilterPerception(_ScriptState* ctx, unsigned short id, void* payload, const SGuFilterSetup& s);
// The look at a target (SGuLookAtArgs) unless a fight is on, its delayed m09_stoplookat forked
// when none is pending: the guests' slot 185 and the guard's own function. The pending stop's
// handle of the guest or the guard it runs in.
float GuLookAtUnlessFighting(_ScriptState* ctx);
uint64_t* GuStopLookAtHandle(_ScriptState* ctx);

// ---------------------------------------------------------------------------------------------
// M09_M09_Guard.

struct SM09GuardVars {
    SGuardVars m_Guard;
    uint8_t m_iWarnStep;
    uint8_t m_iHearCount;
    float m_fLastHearTime;
    uint64_t m_hStopLookAt;
};
static_assert(offsetof(SM09GuardVars, m_iWarnStep) == sizeof(SGuardVars) &&
              offsetof(SM09GuardVars, m_hStopLookAt) == sizeof(SGuardVars) + 8 && sizeof(SM09GuardVars) == 864);

struct SM09GuardStatics {
    int16_t savedAnim_Ambient_02_Smoking;
    int16_t savedAnim_UpperBody_Cough;
    int16_t savedAnim_UpperBody_LookLeftRight;
    uint32_t savedFirstTarget;
    uint32_t savedLevelControl;
    uint8_t savedStatic5;  // mocking lines spoken, by all guards
    float savedStatic6;    // the last mocking line
    float savedStatic7;    // the last warning any guard gave
    PerceptionRecord savedTeskerPerception;
};

// The guard's noise windows: repeats within 3 s, the warn step reset 5 s after the last player
// perception.
inline constexpr SGuNoiseWindows kM9gNoiseWindows = {3.0f, 3.0f, 200.0f, 1500.0f, 500.0f, 1000.0f, 3, 2, 1, 5.0f};
inline constexpr float kM9gMockSpacing = 20.0f;
inline constexpr int kM9gMockLines = 3;

using M9gPlaySmokingIdleAnimations = KvSlot<204, KvNoLocals>;
using M9gSpeakWarningLine = KvSlot<205, KvNoLocals>;
inline constexpr uint32_t kM9gSlots = kGdSlots + 2;
inline constexpr uint32_t kM9gPlaceWarnTesker = kGdPlaces;
inline constexpr uint32_t kM9gPlaces = kGdPlaces + 1;
enum EM09GuardState : int { kM9g_LookAtTeskerState, kM9g_WarnTeskerState, kM9g_IdleAnimationState, kM9gStates };
// SetIdleState's record.
struct SM9gIdleArgs {
    _STATECONTROLLER* m_pState;
};

struct SM09GuardRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _FUNCTIONCONTROLLER m_RootEnter;
    SBfState m_aStates[kM9gStates];
    _FUNCTIONCONTROLLER m_aOwn[3];  // 204, 205, then 11
    _FUNCTIONCONTROLLER m_LookAtTargetUnlessInCombat;
    _FUNCTIONCONTROLLER m_MockTeskerInSuit;
    _FUNCTIONCONTROLLER m_SetIdleState;
    _FUNCTIONCONTROLLER* m_apFunctions[kM9gSlots];
    _STATECONTROLLER* m_apPlaces[kM9gPlaces];
    SM09GuardStatics m_Statics;
    SPcStaticRow m_aStaticRows[10];
    uint16_t m_aPointerMap[25 + 3];
    char m_szName[16];
};
extern SM09GuardRecords g_Guard;
void GuardUse(SLibraryRecords& lib);
SM09GuardVars* M9gVars(_ScriptState* ctx);
_STATECONTROLLER* M9gState(EM09GuardState state);
const char* M9gStateName(int state);

// ---------------------------------------------------------------------------------------------
// M09_M09_Dog.

struct SM09DogVars {
    SDogVars m_Dog;
    uint32_t m_rBarkListeners;
};
static_assert(offsetof(SM09DogVars, m_rBarkListeners) == sizeof(SDogVars));

struct SM09DogRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_AfterBarkSound;
    _FUNCTIONCONTROLLER* m_apFunctions[kDogSlots];
    uint16_t m_aProperties[kMissionPropertyRoom];
    char m_szName[16];
};
extern SM09DogRecords g_Dog;
void DogUse(SLibraryRecords& lib);

// ---------------------------------------------------------------------------------------------
// The use points.

struct SAmbientsmokingVars {
    int32_t m_iAnimationCount;
    int16_t m_nSmoking, m_nCough, m_nYawn, m_nLookLeftRight;
};
static_assert(sizeof(SAmbientsmokingVars) == 12);

struct SAmbientsmokingRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _STATECONTROLLER m_State1;
    _FUNCTIONCONTROLLER m_State1Run;
    _FUNCTIONCONTROLLER m_UseObject;
    _FUNCTIONCONTROLLER* m_apFunctions[kUseSlots];
    uint16_t m_aProperties[4];
    char m_szName[40];
};
extern SAmbientsmokingRecords g_Ambientsmoking;

// The two smoking spots share a form: the base's table with BeginSmoking, TakePuff and EndSmoking
// replaced.
struct SSmokingSpotStatics {
    int16_t m_anAnim[3];  // Lean: forward, smoking, backward; Widdow: start, nervous smoking, end
    uint8_t m_bLookedUp;
};
struct SSmokingSpotRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _FUNCTIONCONTROLLER m_aOwn[4];  // Begin, TakePuff, End, LookUpSmokingAnimations
    _FUNCTIONCONTROLLER* m_apFunctions[kUseMaxSlots];
    SSmokingSpotStatics m_Statics;
    SPcStaticRow m_aStaticRows[5];
    char m_szName[40];
};
enum : int { kSpotLean, kSpotWiddow, kSpots };
extern SSmokingSpotRecords g_aSmokingSpots[kSpots];
void UsePointsUse(SLibraryRecords& lib);

// ---------------------------------------------------------------------------------------------
// M09_M09_Garbagewaiter.

struct SGarbagewaiterVars {
    SGuestVars m_Guest;
    uint32_t m_rGarbageContainer;
    uint32_t m_rGarbageBag;
    uint32_t m_rGarbageBagSpot;
    uint32_t m_rAfterWeddingSpot;
    uint8_t m_bWeddingWalkPending;
};
static_assert(offsetof(SGarbagewaiterVars, m_rGarbageContainer) == sizeof(SGuestVars));
enum EGarbagewaiterState : int {
    kGw_CollectGarbageState,
    kGw_PickUpGarbageState,
    kGw_ThrowGarbageInContainerState,
    kGw_WalkAfterWeddingState,
    kGwStates
};
struct SGarbagewaiterRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _FUNCTIONCONTROLLER m_RootEnter;
    SBfState m_aStates[kGwStates];
    _FUNCTIONCONTROLLER m_EnterIdle;
    _FUNCTIONCONTROLLER* m_apFunctions[kGuSlots];
    uint16_t m_aProperties[kMissionPropertyRoom];
    char m_szName[24];
};
extern SGarbagewaiterRecords g_Garbagewaiter;
_STATECONTROLLER* GwState(EGarbagewaiterState state);
const char* GwStateName(int state);
void GarbagewaiterUse(SLibraryRecords& lib);

// ---------------------------------------------------------------------------------------------
// M09_M09_Passedout.

struct SPassedoutVars {
    SGuestVars m_Guest;
    uint32_t m_rSickSpot;
    uint32_t m_rThrowUpSpot;  // read, not used
    uint32_t m_rLieDownSpot;
    uint32_t m_rMouthEmitter;
    int32_t m_iSickSound;
    int16_t m_iSleepSitDownAnim;
    int16_t m_iSickAnim;
    int32_t m_iFleeMode;  // 2, 0 while fleeing
};
static_assert(offsetof(SPassedoutVars, m_rSickSpot) == sizeof(SGuestVars));
// SnoringState's own words in the state block: the sick sound's handle and the cycle.
struct SPoSickVars {
    uint32_t m_hSickSound;
    int32_t m_iCycle;
};
enum EPassedoutState : int {
    kPo_PassedOutState,
    kPo_WalkToSnoreSpotState,
    kPo_SnoringState,
    kPo_LieDownState,
    kPoStates
};
inline constexpr int kPoSickCycles = 2;
struct SPassedoutRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _FUNCTIONCONTROLLER m_RootEnter;
    SBfState m_aStates[kPoStates];
    _FUNCTIONCONTROLLER m_OnFleeStarted;
    _FUNCTIONCONTROLLER m_OnFleeEnded;
    _FUNCTIONCONTROLLER* m_apFunctions[kGuSlots];
    uint16_t m_aProperties[kMissionPropertyRoom];
    char m_szName[24];
};
extern SPassedoutRecords g_Passedout;
_STATECONTROLLER* PoState(EPassedoutState state);
const char* PoStateName(int state);
void PassedoutUse(SLibraryRecords& lib);

}  // namespace M09
