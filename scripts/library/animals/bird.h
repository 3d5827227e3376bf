// Alllevels_Bird, the script class of birds: a boid that flies about inside its flight area
// (alone or in a flock), alternating flapping cruises and gliding descents, lands on perches and
// patches of ground taken from a list shared by the level's birds, pecks and walks about there,
// and flies off when frightened; shot, it tumbles down or dies where it stands. This header holds
// the class's data: instance and state variables, function-table slots, states and one module's
// records (filled at attach by BirdUse).
#pragma once

#include "scripts/library/animals/baseboid.h"

#include <cstddef>
#include <cstdint>

// birdFlags bits.
enum : uint32_t {
    kBirdFlocks = 1u << 0,
    kBirdMayLand = 1u << 1,
    kBirdReturnsToFlightArea = 1u << 2,
    kBirdWatchesForPlayer = 1u << 3,
};

// The animations, in the order they are resolved at root entry.
#define KVN_BIRD_ANIMS(X)                                                                                        \
    X(Die, "/Movement/Die_01") X(DieTumble, "/Movement/Die_Tumble") X(FlyFlap, "/Movement/Fly_Flap")               \
    X(FlyGlide, "/Movement/Fly_Glide") X(HeadShot, "/Movement/HeadShot")                                          \
    X(FlyFlapBeforeLanding, "/Movement/Fly_Flap_BeforeLanding") X(RunForward, "/Movement/Run_Forward")            \
    X(StandPecking, "/Movement/Stand_Pecking") X(StandRelaxed, "/Movement/Stand_Relaxed")                         \
    X(StandTense, "/Movement/Stand_Tense") X(WalkForward, "/Movement/Walk_Forward")
inline constexpr int kBirdAnims = 11;

struct SBirdVars {
    SBaseboidVars m_Base;
    uint32_t m_lBirdFlags;          // birdFlags
    uint32_t m_hFlightSound;        // flightSoundHandle
    float m_fPlayerNearDistance;    // playerNearDistance
    float m_fMaxForce;              // maxForce
    float m_fMaxSpeed;              // maxSpeed
    float m_fMinSpeed;              // minSpeed
    uint32_t m_rLandingSpot;        // landingSpot
    uint32_t m_rFlightArea;         // flightArea
    uint32_t m_lReservedValueA;     // reservedValueA: read, not used
    uint32_t m_rCallSound;          // callSound
    uint32_t m_lReservedValueB;     // reservedValueB: read, not used
    uint32_t m_rFlightSound;        // flightSound
    _ScriptState* m_pWatchThread;   // watchThread
    uint32_t m_rLandingSpots;       // landingSpots
    float m_afLandingPosition[3];   // landingPosition
    int16_t m_nAnimDie, m_nAnimDieTumble, m_nAnimFlyFlap, m_nAnimFlyGlide, m_nAnimHeadShot,
        m_nAnimFlyFlapBeforeLanding, m_nAnimRunForward, m_nAnimStandPecking, m_nAnimStandRelaxed, m_nAnimStandTense,
        m_nAnimWalkForward;
    uint32_t m_rShotActivationList; // shotActivationList
    float m_afFlyToPosition[3];     // flyToPosition
};
#define KVN_BIRD_AT_(field, at, width) \
    static_assert(offsetof(SBirdVars, field) == (at) && sizeof(SBirdVars::field) == (width))
KVN_BIRD_AT_(m_lBirdFlags, 12, 4);
KVN_BIRD_AT_(m_fPlayerNearDistance, 20, 4);
KVN_BIRD_AT_(m_fMinSpeed, 32, 4);
KVN_BIRD_AT_(m_rLandingSpot, 36, 4);
KVN_BIRD_AT_(m_rFlightArea, 40, 4);
KVN_BIRD_AT_(m_rFlightSound, 56, 4);
KVN_BIRD_AT_(m_pWatchThread, 64, 8);
KVN_BIRD_AT_(m_rLandingSpots, 72, 4);
KVN_BIRD_AT_(m_afLandingPosition, 76, 12);
KVN_BIRD_AT_(m_nAnimDie, 88, 2);
KVN_BIRD_AT_(m_nAnimWalkForward, 108, 2);
KVN_BIRD_AT_(m_rShotActivationList, 112, 4);
KVN_BIRD_AT_(m_afFlyToPosition, 116, 12);
static_assert(sizeof(SBirdVars) == 128);
#undef KVN_BIRD_AT_

// The state variables (each state its own part, valid while it is active).
struct SBirdFlightVars {  // CruiseFlightState, DescendingApproachState
    float m_fLeaveChance;
};
struct SBirdApproachVars {  // FlyToLandingSpotState
    uint32_t m_lSpotIsArea;
    float m_afApproachPoint[3];
    float m_afLandingHeading[3];
};
struct SBirdFallVars {  // ShotDownFallState
    uint32_t m_lGroundHit;
};
struct SBirdGroundVars {  // LandedState (hitZone) and its children
    int32_t m_iHitZone;
    float m_fFlyAwayChance;
    float m_fWalkBias;
};
union UBirdStateVars {
    SBirdFlightVars m_Flight;
    SBirdApproachVars m_Approach;
    SBirdFallVars m_Fall;
    SBirdGroundVars m_Ground;
};

// The records of the class's functions.
struct SBirdChanceArgs {  // slot 2 WaitThenChooseNextBehavior
    float m_fChance;
    float m_fResult;
};
struct SBirdRunLocals {  // the states' runs
    float m_afWords[4];
};

using BirdPlayProximitySound = KvSlot<0, KvNoLocals>;
using BirdActivateListedObjectsAtOwnPosition = KvSlot<1, KvNoLocals>;
using BirdWaitThenChooseNextBehavior = KvSlot<2, SBirdChanceArgs>;
using BirdDieAndLand = KvSlot<3, KvNoLocals>;
using BirdFallWhenShotDown = KvSlot<4, KvNoLocals>;
using BirdFlyToNewPosition = KvSlot<5, KvNoLocals>;
using BirdPlayRandomStandingAnimation = KvSlot<6, KvNoLocals>;
using BirdConfigureBoidFlocking = KvSlot<7, KvNoLocals>;
using BirdLand = KvSlot<8, KvNoLocals>;
inline constexpr uint32_t kBirdSlots = 9;

#define KVN_BIRD_STATES(X)                                                                                         \
    X(StartFlyingState) X(ShotDownFallState) X(CruiseFlightState) X(FlockingFlightState)                           \
    X(DescendingApproachState) X(FlyToLandingSpotState) X(FlyToPositionState) X(WatchForPlayerState) X(LandedState) \
    X(DieAndLandState) X(LandedWatchState) X(StandingIdleState)
enum EBirdState : int {
#define KVN_BIRD_STATE_ENUM_(n) kBird_##n,
    KVN_BIRD_STATES(KVN_BIRD_STATE_ENUM_)
#undef KVN_BIRD_STATE_ENUM_
        kBirdStates
};
inline constexpr uint32_t kBirdPlaceLanded = 0;
inline constexpr uint32_t kBirdPlaces = 1;

// A state of a boid class with its own functions.
struct SBoidState {
    _STATECONTROLLER m_State;
    _FUNCTIONCONTROLLER m_Run;
    _FUNCTIONCONTROLLER m_Enter;
    _FUNCTIONCONTROLLER m_Exit;
};

struct SBirdRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    SBoidState m_aStates[kBirdStates];
    _FUNCTIONCONTROLLER m_aSlots[kBirdSlots];
    _FUNCTIONCONTROLLER m_ConfigureBoidFlockingWithClip;
    _FUNCTIONCONTROLLER m_PeckAtGroundRandomly;
    _FUNCTIONCONTROLLER m_ForkWatcher;
    _FUNCTIONCONTROLLER* m_apFunctions[kBirdSlots];
    _STATECONTROLLER* m_apPlaces[kBirdPlaces];
    uint16_t m_aPointerMap[4];
    uint16_t m_aProperties[9];
    char m_szName[16];
};

void BirdUse(SBirdRecords* records, SBaseboidRecords* base);
SBirdRecords* BirdInUse();
SBirdVars* BirdVars(_ScriptState* ctx);
UBirdStateVars* BirdStateVars(_ScriptState* ctx);
_STATECONTROLLER* BirdState(EBirdState state);
const char* BirdStateName(int state);

void Alllevels_Bird_Imports(_ScriptState* root);
float Alllevels_Bird_root_run(_ScriptState* ctx);
// The root entry (it never waits): a derived class's root runs it first.
void Alllevels_Bird_RootEnter(_ScriptState* ctx);

// The class's functions (birdframe.cpp). Those that never wait are plain calls.
void Alllevels_Bird_PlayProximitySoundNow(_ScriptState* ctx);
void Alllevels_Bird_ActivateListedObjectsNow(_ScriptState* ctx);
void Alllevels_Bird_AddDestinationToList(_ScriptState* ctx);
void Alllevels_Bird_PlaySecondSound(_ScriptState* ctx);
void Alllevels_Bird_StopSound(_ScriptState* ctx);
float Alllevels_Bird_PlayProximitySound(_ScriptState* ctx);
float Alllevels_Bird_ActivateListedObjectsAtOwnPosition(_ScriptState* ctx);
float Alllevels_Bird_WaitThenChooseNextBehavior(_ScriptState* ctx);
float Alllevels_Bird_DieAndLand(_ScriptState* ctx);
float Alllevels_Bird_FallWhenShotDown(_ScriptState* ctx);
float Alllevels_Bird_FlyToNewPosition(_ScriptState* ctx);
float Alllevels_Bird_Land(_ScriptState* ctx);
// The ground functions (birdground.cpp).
float Alllevels_Bird_PlayRandomStandingAnimation(_ScriptState* ctx);
float Alllevels_Bird_ConfigureBoidFlocking(_ScriptState* ctx);
float Alllevels_Bird_ConfigureBoidFlockingWithClip(_ScriptState* ctx);
float Alllevels_Bird_PeckAtGroundRandomly(_ScriptState* ctx);
float Alllevels_Bird_ForkWatcher(_ScriptState* ctx);

// The states' functions and handlers (birdflight.cpp, birdground.cpp).
ScriptFunction BirdRunOf(int state);
ScriptFunction BirdEnterOf(int state);
ScriptFunction BirdExitOf(int state);
ScriptMessageHandler BirdHandlerOf(int state);
float Alllevels_Bird_EmptyFunction(_ScriptState* ctx);
float Alllevels_Bird_StartFlyingState_run(_ScriptState* ctx);
float Alllevels_Bird_FlockingFlightState_enter(_ScriptState* ctx);
float Alllevels_Bird_FlockingFlightState_run(_ScriptState* ctx);
float Alllevels_Bird_CruiseFlightState_enter(_ScriptState* ctx);
float Alllevels_Bird_CruiseFlightState_run(_ScriptState* ctx);
float Alllevels_Bird_SoundState_exit(_ScriptState* ctx);
float Alllevels_Bird_DescendingApproachState_enter(_ScriptState* ctx);
float Alllevels_Bird_DescendingApproachState_run(_ScriptState* ctx);
float Alllevels_Bird_FlyToLandingSpotState_enter(_ScriptState* ctx);
float Alllevels_Bird_FlyToLandingSpotState_run(_ScriptState* ctx);
float Alllevels_Bird_FlyToPositionState_enter(_ScriptState* ctx);
float Alllevels_Bird_FlyToPositionState_run(_ScriptState* ctx);
float Alllevels_Bird_ShotDownFallState_enter(_ScriptState* ctx);
float Alllevels_Bird_ShotDownFallState_run(_ScriptState* ctx);
void Alllevels_Bird_FlightState_messages(_ScriptState* ctx, unsigned short id, void* payload);
void Alllevels_Bird_ShotDownFallState_messages(_ScriptState* ctx, unsigned short id, void* payload);
float Alllevels_Bird_LandedState_run(_ScriptState* ctx);
float Alllevels_Bird_LandedWatchState_enter(_ScriptState* ctx);
float Alllevels_Bird_LandedWatchState_run(_ScriptState* ctx);
float Alllevels_Bird_LandedWatchState_exit(_ScriptState* ctx);
float Alllevels_Bird_StandingIdleState_enter(_ScriptState* ctx);
float Alllevels_Bird_StandingIdleState_run(_ScriptState* ctx);
float Alllevels_Bird_DieAndLandState_run(_ScriptState* ctx);
float Alllevels_Bird_WatchForPlayerState_run(_ScriptState* ctx);
void Alllevels_Bird_LandedState_messages(_ScriptState* ctx, unsigned short id, void* payload);
void Alllevels_Bird_IdleState_messages(_ScriptState* ctx, unsigned short id, void* payload);
void Alllevels_Bird_DieAndLandState_messages(_ScriptState* ctx, unsigned short id, void* payload);
void Alllevels_Bird_WatchForPlayerState_messages(_ScriptState* ctx, unsigned short id, void* payload);

#define KVN_BIRD_DESC_(fn, Locals) {&fn, KvFrameSize<Locals>(), 0, 0, nullptr}

// The class's records in a module (states, table and place are filled by BirdUse). Properties:
// flightArea, reservedValueA, landingSpots, a byte, three speeds and forces, a byte, the two
// sounds, reservedValueB and shotActivationList (42 bytes).
#define KVN_BIRD_RECORDS_INIT(name, bb)                                                                           \
    {{name.m_szName, sizeof(SBirdVars), sizeof(UBirdStateVars), &name.m_Root, &bb.m_Class, name.m_apPlaces,        \
      nullptr, nullptr, nullptr, &Alllevels_Bird_Imports, nullptr, nullptr, nullptr, name.m_aProperties},          \
     {&name.m_RootRun, nullptr, nullptr, nullptr, name.m_apFunctions, 1, 2, kBirdSlots, nullptr,                   \
      name.m_aPointerMap},                                                                                        \
     KVN_BIRD_DESC_(Alllevels_Bird_root_run, KvNoLocals),                                                         \
     {},                                                                                                          \
     {},                                                                                                          \
     KVN_BIRD_DESC_(Alllevels_Bird_ConfigureBoidFlockingWithClip, KvNoLocals),                                    \
     KVN_BIRD_DESC_(Alllevels_Bird_PeckAtGroundRandomly, KvNoLocals),                                             \
     KVN_BIRD_DESC_(Alllevels_Bird_ForkWatcher, KvNoLocals),                                                      \
     {},                                                                                                          \
     {},                                                                                                          \
     {2, 64, 72, 0},                                                                                              \
     {(1 << 3) | 5, (1 << 3) | 2, (1 << 3) | 5, (1 << 3) | 0, (3 << 3) | 3, (1 << 3) | 0, (3 << 3) | 2,           \
      (1 << 3) | 5, 6},                                                                                           \
     "Alllevels_Bird"}
