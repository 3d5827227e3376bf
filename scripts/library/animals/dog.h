// Alllevels_Dog, the script class of dogs: on top of the base functions a dog lives by its needs
// (eating, sleeping, relieving itself, standing, sitting and lying), runs to sounds and barks,
// eats thrown food, barks over bodies, runs home or bites when threatened, and, placed with a
// guard area, guards it. This header holds the class's data: its instance and state variables,
// function-table slots, states, virtual places and one module's records.
//
// The code is compiled once; each module places its own copy of the records through the
// library's KVN_LIBRARY_RECORDS, and its library entry points the code at them (DogUse, which
// also fills the states, the table and the places from the base's records).
#pragma once

#include "engine/script/scriptkit.h"
#include "scripts/library/basefunc/basefunc.h"
#include "scripts/library/perception/perceptionconverter.h"

#include <cstddef>
#include <cstdint>

// The dog's bits of the base's behaviourFlags word.
enum : uint32_t {
    kDogNeverBarksWhenIdle = 1u << 0,
    kDogAttacksOnThreat = 1u << 1,
    kDogHasPatrolPath = 1u << 2,
};

// The animations, in the order they are resolved at root entry.
#define KVN_DOG_ANIMS(X)                                                                                          \
    X(Attack, "/Movement/Attack") X(Bite, "/Movement/Bite") X(Die, "/Movement/Die") X(Bark01, "/Movement/Bark_01")  \
    X(Bark02, "/Movement/Bark_02") X(UbBark, "/Movement/UB_Bark") X(Howl, "/Movement/Howl") X(Eat, "/Movement/Eat")   \
    X(LieAmbient, "/Movement/Lie_Ambient") X(LieDoNothing, "/Movement/Lie_DoNothing")                               \
    X(LieToSleep, "/Movement/Lie_To_Sleep") X(Run, "/Movement/Run") X(Shit, "/Movement/Shit")                       \
    X(Piss, "/Movement/Piss") X(SitAmbient, "/Movement/Sit_Ambient") X(SitDoNothing, "/Movement/Sit_DoNothing")     \
    X(SitToLie, "/Movement/Sit_To_Lie") X(LieToSit, "/Movement/Lie_To_Sit") X(SitToStand, "/Movement/Sit_To_Stand") \
    X(Sleep, "/Movement/Sleep") X(Stand, "/Movement/Stand") X(StandDoNothing, "/Movement/Stand_DoNothing")          \
    X(StandToSit, "/Movement/Stand_To_Sit") X(Walk, "/Movement/Walk")
inline constexpr int kDogAnims = 24;

// The class's instance variables, in order after the base functions'.
struct SDogVars {
    SBasefuncVars m_Base;
    float m_fNextPatrolChoiceTime;  // nextPatrolChoiceTime
    uint32_t m_rGuardArea;          // guardArea
    uint32_t m_rGuardAreaDoor;      // guardAreaDoor
    uint32_t m_rFoodWaypoint;       // foodWaypoint
    uint32_t m_rHomeWaypoint;       // homeWaypoint
    uint32_t m_rInsideCheckArea;    // insideCheckArea
    // animAttack ... animWalk, in alphabetical order of their names.
    int16_t m_nAnimAttack, m_nAnimBark01, m_nAnimBark02, m_nAnimBite, m_nAnimDie, m_nAnimEat, m_nAnimHowl,
        m_nAnimLieAmbient, m_nAnimLieDoNothing, m_nAnimLieToSit, m_nAnimLieToSleep, m_nAnimPiss, m_nAnimRun,
        m_nAnimShit, m_nAnimSitAmbient, m_nAnimSitDoNothing, m_nAnimSitToLie, m_nAnimSitToStand, m_nAnimSleep,
        m_nAnimStand, m_nAnimStandDoNothing, m_nAnimStandToSit, m_nAnimUbBark, m_nAnimWalk;
    uint32_t m_lPosture;  // posture: 0 standing, 1 sitting, 2 lying
};
#define KVN_DOG_AT_(rec, field, at, width) static_assert(offsetof(rec, field) == (at) && sizeof(rec::field) == (width))
KVN_DOG_AT_(SDogVars, m_fNextPatrolChoiceTime, 456, 4);
KVN_DOG_AT_(SDogVars, m_rGuardArea, 460, 4);
KVN_DOG_AT_(SDogVars, m_rGuardAreaDoor, 464, 4);
KVN_DOG_AT_(SDogVars, m_rFoodWaypoint, 468, 4);
KVN_DOG_AT_(SDogVars, m_rHomeWaypoint, 472, 4);
KVN_DOG_AT_(SDogVars, m_rInsideCheckArea, 476, 4);
KVN_DOG_AT_(SDogVars, m_nAnimAttack, 480, 2);
KVN_DOG_AT_(SDogVars, m_nAnimWalk, 526, 2);
KVN_DOG_AT_(SDogVars, m_lPosture, 528, 4);
static_assert(sizeof(SDogVars) == 536);  // 532 and the base's pointer alignment

// The state variables: each state uses its own part of the block (valid while it is active).
struct SDogGuardVars {  // GuardAreaState, GuardAreaPerceivingState
    float m_afAreaFaceDirection[3];
    float m_afAreaTargetPosition[3];
    uint32_t m_lGuardBarkAudible;
    float m_fGuardEndTime;
    float m_afLastOwnPosition[3];
};
struct SDogSoundVars {  // ReactToSoundState and its children
    uint32_t m_lPathBlocked;
    float m_fReactionStartTime;
    // InvestigateDeadBodyState's own.
    uint32_t m_lCallForHelp;
    float m_fNextVocalTime;
    float m_fInvestigateEndTime;
};
struct SDogIdleVars {  // the idle states, ReturnToSleepState, BarkForHelpState
    float m_fBarkWindowEnd;
    float m_fIdleEndTime;  // lieEndTime, sleepEndTime, restEndTime
    uint32_t m_lBarkAudible;
};
union UDogStateVars {
    SBasefuncStateVars m_Base;  // the base's states (FollowPathState and the damage states)
    SDogGuardVars m_Guard;
    SDogSoundVars m_Sound;
    SDogIdleVars m_Idle;
};
static_assert(sizeof(UDogStateVars) == sizeof(SBasefuncStateVars));
KVN_DOG_AT_(SDogGuardVars, m_lGuardBarkAudible, 24, 4);
KVN_DOG_AT_(SDogGuardVars, m_afLastOwnPosition, 32, 12);
#undef KVN_DOG_AT_

// The argument records of the class's own functions.
struct SDogBarkArgs {  // slot 76 PlayBarkSound
    uint32_t m_lAudible;
    uint32_t m_lVariant;
    uint32_t m_lEvent;
};
struct SDogHowlArgs {  // PlayHowl
    uint32_t m_lAudible;
    uint32_t m_lEvent;
};
struct SDogActorArgs {  // MakeActorVisible
    uint32_t m_rActor;
};
struct SDogRelieveLocals {  // slot 77 RelieveSelf's own
    float m_afPosition[3];
    float m_afDirection[3];
};
struct SDogBiteLocals {  // ChaseAndBiteTargetState's run
    float m_afOwn[3];
    float m_afTarget[3];
    float m_afDirection[3];
    float m_afBite[3];
};
struct SDogNeedLocals {  // slot 78 ChooseStateForNeed's own
    uint32_t m_lNeed;
};
struct SDogEatLocals {  // EatItemState's run
    uint32_t m_rItem;
    int32_t m_iBitesLeft;
};

// The slots the class fills or overrides (the others are the base's).
using DogEnterIdle = KvSlot<3, KvNoLocals>;
using DogClassifyPerceptionLevel = KvSlot<12, SPcClassifyLevelArgs>;
using DogInitializeFollowPath = KvSlot<53, KvNoLocals>;
using DogEnterNearDeathState = KvSlot<60, KvNoLocals>;
using DogChooseDefaultStates = KvSlot<71, KvNoLocals>;
using DogSetSoundReactionLevels = KvSlot<72, KvNoLocals>;
using DogPlayLieAnimation = KvSlot<73, KvNoLocals>;
using DogPlayStandAnimation = KvSlot<74, KvNoLocals>;
using DogAfterBarkSound = KvSlot<75, KvNoLocals>;
using DogPlayBarkSound = KvSlot<76, SDogBarkArgs>;
using DogRelieveSelf = KvSlot<77, SDogRelieveLocals>;
using DogChooseStateForNeed = KvSlot<78, SDogNeedLocals>;
inline constexpr uint32_t kDogFirstOwnSlot = 71;
inline constexpr uint32_t kDogSlots = 79;
inline constexpr int kDogOverrides = 9;  // 3-8, 12, 53, 60

// The states of the class, in their list's order, each after its parent.
#define KVN_DOG_STATES(X)                                                                                       \
    X(ChaseAndBiteTargetState) X(BarkForHelpState) X(state3) X(GuardAreaState) X(GuardAreaPerceivingState)      \
    X(DieState) X(EatItemState) X(ReactToSoundState) X(InspectItemState) X(InvestigateDeadBodyState) X(NeedsState) \
    X(WalkToFoodAndEatState) X(LieIdleState) X(RelieveSelfState) X(SitIdleState) X(SleepState) X(StandIdleState)  \
    X(state18) X(ReturnToSleepState) X(StopBloodTrailState)
enum EDogState : int {
#define KVN_DOG_STATE_ENUM_(n) kDog_##n,
    KVN_DOG_STATES(KVN_DOG_STATE_ENUM_)
#undef KVN_DOG_STATE_ENUM_
        kDogStates
};

// The places of the virtual-state table past the base's (2 and 3 are replaced).
enum : uint32_t {
    kDogPlaceEatItem = 7,
    kDogPlaceChaseAndBite = 8,
    kDogPlaceReactToSound = 9,
    kDogPlaceState3 = 10,
};
inline constexpr uint32_t kDogPlaces = 11;

// One module's records of the class.
struct SDogRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _FUNCTIONCONTROLLER m_RootEnter;
    SBfState m_aStates[kDogStates];
    // The waiting functions that are not slots.
    _FUNCTIONCONTROLLER m_MakeActorVisible;
    _FUNCTIONCONTROLLER m_ReactToSound;
    _FUNCTIONCONTROLLER m_PlayHowl;
    _FUNCTIONCONTROLLER m_PlayDefecateAnimation;
    _FUNCTIONCONTROLLER m_PlaySitAnimation;
    _FUNCTIONCONTROLLER m_aSlots[kDogSlots - kDogFirstOwnSlot + kDogOverrides];  // 71-78, then the overrides
    _FUNCTIONCONTROLLER* m_apFunctions[kDogSlots];
    _STATECONTROLLER* m_apPlaces[kDogPlaces];
    uint16_t m_aProperties[7];  // the base's, then the four geoms and two bytes
    char m_szName[16];
};

// Points the class's code at a module's records and fills its states, table and places from the
// base's records (LibraryUse calls it after the base's).
void DogUse(SDogRecords* records, SBasefuncRecords* base);
SDogRecords* DogInUse();

SDogVars* DogVars(_ScriptState* ctx);
UDogStateVars* DogStateVars(_ScriptState* ctx);
_STATECONTROLLER* DogState(EDogState state);
const char* DogStateName(int state);
const char* DogSlotName(uint32_t slot);

// Class entry points.
void Alllevels_Dog_Imports(_ScriptState* root);
void Alllevels_Dog_ProcessMessage(_ScriptState* ctx, unsigned short id, void* payload);
float Alllevels_Dog_root_run(_ScriptState* ctx);
float Alllevels_Dog_root_enter(_ScriptState* ctx);

// The small functions that never wait.
bool Alllevels_Dog_IsActorInsideArea(_ScriptState* ctx, uint32_t actor);
bool Alllevels_Dog_GetClosestPositionInPreferredArea(_ScriptState* ctx, uint32_t target);
void Alllevels_Dog_InitializeDefaultStates(_ScriptState* ctx);
void Alllevels_Dog_InitializeNeedTimers(_ScriptState* ctx);
void Alllevels_Dog_SetSoundReactionLevelsNow(_ScriptState* ctx);
// The visual classification's level before slot 11 (flags, the record's suit test answered).
uint32_t DogVisualLevel(uint32_t flags, uint32_t perceptionFlags, bool sameTargetAndDress);

// Slots and functions (dogframe.cpp, dogreact.cpp, dogneeds.cpp).
float Alllevels_Dog_EnterIdle(_ScriptState* ctx);
float Alllevels_Dog_React(_ScriptState* ctx);  // slots 4-8
float Alllevels_Dog_ClassifyPerceptionLevel(_ScriptState* ctx);
float Alllevels_Dog_InitializeFollowPath(_ScriptState* ctx);
float Alllevels_Dog_EmptySlot(_ScriptState* ctx);  // 60 EnterNearDeathState, 75 AfterBarkSound
float Alllevels_Dog_ChooseDefaultStates(_ScriptState* ctx);
float Alllevels_Dog_SetSoundReactionLevels(_ScriptState* ctx);
float Alllevels_Dog_PlayLieAnimation(_ScriptState* ctx);
float Alllevels_Dog_PlayStandAnimation(_ScriptState* ctx);
float Alllevels_Dog_PlaySitAnimation(_ScriptState* ctx);
float Alllevels_Dog_PlayBarkSound(_ScriptState* ctx);
float Alllevels_Dog_PlayHowl(_ScriptState* ctx);
float Alllevels_Dog_PlayDefecateAnimation(_ScriptState* ctx);
float Alllevels_Dog_RelieveSelf(_ScriptState* ctx);
float Alllevels_Dog_ChooseStateForNeed(_ScriptState* ctx);
float Alllevels_Dog_MakeActorVisible(_ScriptState* ctx);
float Alllevels_Dog_ReactToSound(_ScriptState* ctx);

// The states' functions and handlers.
ScriptFunction DogRunOf(int state);
ScriptFunction DogEnterOf(int state);
ScriptFunction DogDestroyOf(int state);
ScriptMessageHandler DogHandlerOf(int state);
uint16_t DogRunFrame(int state);

#define KVN_DOG_DESC_(fn, Locals) {&fn, KvFrameSize<Locals>(), 0, 0, nullptr}

// The class's records in a module (states, table and places are filled by DogUse). Its block
// holds no pointers past the base's: the base's pointer map describes it.
#define KVN_DOG_RECORDS_INIT(name, bf)                                                                            \
    {{name.m_szName, sizeof(SDogVars), sizeof(UDogStateVars), &name.m_Root, &bf.m_Class, name.m_apPlaces,          \
      &Alllevels_Dog_ProcessMessage, nullptr, nullptr, &Alllevels_Dog_Imports, nullptr, nullptr, nullptr,          \
      name.m_aProperties},                                                                                        \
     {&name.m_RootRun, nullptr, nullptr, nullptr, name.m_apFunctions, 1, 3, kDogSlots, nullptr, bf.m_aPointerMap}, \
     KVN_DOG_DESC_(Alllevels_Dog_root_run, KvNoLocals),                                                           \
     KVN_DOG_DESC_(Alllevels_Dog_root_enter, KvNoLocals),                                                         \
     {},                                                                                                          \
     KVN_DOG_DESC_(Alllevels_Dog_MakeActorVisible, SDogActorArgs),                                                \
     KVN_DOG_DESC_(Alllevels_Dog_ReactToSound, KvNoLocals),                                                       \
     KVN_DOG_DESC_(Alllevels_Dog_PlayHowl, SDogHowlArgs),                                                         \
     KVN_DOG_DESC_(Alllevels_Dog_PlayDefecateAnimation, KvNoLocals),                                              \
     KVN_DOG_DESC_(Alllevels_Dog_PlaySitAnimation, KvNoLocals),                                                   \
     {},                                                                                                          \
     {},                                                                                                          \
     {},                                                                                                          \
     {(2 << 3) | 0, (1 << 3) | 2, (1 << 3) | 5, (4 << 3) | 5, (2 << 3) | 0, 6, 0},                                \
     "Alllevels_Dog"}
