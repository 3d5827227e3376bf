// Alllevels_Poodle, the script class of a small pet dog that belongs to an owner: on top of the
// base functions it potters about within a leash distance of its owner, sits, lies and sniffs,
// follows the owner, asks to be carried, and relieves itself at a spot or drops a dropping from
// a list. This header holds the class's data: its instance and state variables, function-table
// slots, states, virtual places and one module's records (filled at attach by PoodleUse).
#pragma once

#include "engine/script/scriptkit.h"
#include "scripts/library/basefunc/basefunc.h"
#include "scripts/library/perception/perceptionconverter.h"

#include <cstddef>
#include <cstdint>

// The poodle's bits of the base's behaviourFlags word.
enum : uint32_t {
    kPdInvestigatesTesker = 1u << 0,
    kPdPlaysIdleBehavior = 1u << 1,
    kPdPickUpRequested = 1u << 2,
    kPdOwnerDead = 1u << 3,
    kPdOwnerAlarmAudible = 1u << 4,
    kPdPoisoned = 1u << 5,
    kPdCanRelieveSelf = 1u << 6,
};
// Root entry sets bits 1-6 to 9: the idle behaviour and the audible alarm.
inline constexpr uint32_t kPdStartBits = 9u << 1;
static_assert(kPdStartBits == (kPdPlaysIdleBehavior | kPdOwnerAlarmAudible));

// The animations, in the order they are resolved at root entry.
#define KVN_POODLE_ANIMS(X)                                                                                        \
    X(Run, "/Movement/Run") X(Walk, "/Movement/Walk") X(Eat, "/Movement/Eat") X(Die, "/Movement/Die")               \
    X(UbBark, "/Movement/UB_Bark") X(UbYawn, "/Movement/UB_Yawn") X(FollowForward, "/Movement/Follow_Forward")     \
    X(FollowWait, "/Movement/Follow_Wait") X(WalkSniff, "/Movement/Walk_Sniff") X(WaitTurn, "/Movement/Wait_Turn")   \
    X(WaitLiePlay, "/Movement/Wait_LiePlay") X(WaitLie, "/Movement/Wait_Lie") X(WaitLieRoll, "/Movement/Wait_LieRoll") \
    X(Shit, "/Movement/Shit") X(Piss, "/Movement/Piss") X(WaitScratch, "/Movement/Wait_Scratch")                    \
    X(Scared, "/Movement/Scared") X(WaitSit, "/Movement/Wait_Sit") X(PickUpDog, "/Movement/PickUp_Dog")             \
    X(PutDownDog, "/Movement/PutDown_Dog") X(PatDog, "/Movement/Pat_Dog") X(TurnRight45, "/Turn/Right_45")          \
    X(TurnRight90Quick, "/Turn/Right_90_Quick") X(TurnRight90, "/Turn/Right_90") X(TurnRight135, "/Turn/Right_135") \
    X(TurnRight180Quick, "/Turn/Right_180_Quick") X(TurnLeft180, "/Turn/Left_180")                                  \
    X(TurnLeft180Quick, "/Turn/Left_180_Quick") X(TurnLeft135, "/Turn/Left_135")                                    \
    X(TurnLeft90Quick, "/Turn/Left_90_Quick") X(TurnLeft90, "/Turn/Left_90") X(TurnLeft45, "/Turn/Left_45")
inline constexpr int kPoodleAnims = 32;

struct SPoodleVars {
    SBasefuncVars m_Base;
    int32_t m_iLeashDistance;  // leashDistance, in units of 100
    int32_t m_iDroppingsIndex;  // droppingsIndex
    float m_fLastMoveTime;     // lastMoveTime
    uint32_t m_rTargetFood;    // targetFood
    uint32_t m_rDroppingsSpot; // droppingsSpot
    // animDie ... animTurnRight90Quick, in the order of their names.
    int16_t m_nAnimDie, m_nAnimEat, m_nAnimFollowForward, m_nAnimFollowWait, m_nAnimWaitLie, m_nAnimWaitLiePlay,
        m_nAnimWaitLieRoll, m_nAnimPatDog, m_nAnimPickUpDog, m_nAnimPiss, m_nAnimPutDownDog, m_nAnimRun,
        m_nAnimScared, m_nAnimWaitScratch, m_nAnimShit, m_nAnimWaitSit, m_nAnimWaitTurn, m_nAnimUbBark,
        m_nAnimUbYawn, m_nAnimWalk, m_nAnimWalkSniff, m_nAnimTurnLeft135, m_nAnimTurnLeft180,
        m_nAnimTurnLeft180Quick, m_nAnimTurnLeft45, m_nAnimTurnLeft90, m_nAnimTurnLeft90Quick,
        m_nAnimTurnRight135, m_nAnimTurnRight180Quick, m_nAnimTurnRight45, m_nAnimTurnRight90,
        m_nAnimTurnRight90Quick;
    uint32_t m_lPosture;       // posture
    uint32_t m_rOwner;         // owner
    uint32_t m_rDroppingsList; // droppingsList
};
#define KVN_PD_AT_(rec, field, at, width) static_assert(offsetof(rec, field) == (at) && sizeof(rec::field) == (width))
KVN_PD_AT_(SPoodleVars, m_iLeashDistance, 456, 4);
KVN_PD_AT_(SPoodleVars, m_iDroppingsIndex, 460, 4);
KVN_PD_AT_(SPoodleVars, m_fLastMoveTime, 464, 4);
KVN_PD_AT_(SPoodleVars, m_rTargetFood, 468, 4);
KVN_PD_AT_(SPoodleVars, m_rDroppingsSpot, 472, 4);
KVN_PD_AT_(SPoodleVars, m_nAnimDie, 476, 2);
KVN_PD_AT_(SPoodleVars, m_nAnimTurnRight90Quick, 538, 2);
KVN_PD_AT_(SPoodleVars, m_lPosture, 540, 4);
KVN_PD_AT_(SPoodleVars, m_rOwner, 544, 4);
KVN_PD_AT_(SPoodleVars, m_rDroppingsList, 548, 4);
static_assert(sizeof(SPoodleVars) == 552);
#undef KVN_PD_AT_

// The state variables (each state its own part, valid while it is active).
struct SPdCarryVars {  // AskToBePickedUpState, CarriedByOwnerState
    uint32_t m_rCarryPoint;
    uint32_t m_lBeingCarried;
};
struct SPdReactVars {  // ChaseTargetState and its children
    uint32_t m_lPathBlocked;
    float m_fReactionStartTime;
};
enum : uint32_t { kPdInvestigateBarkAudible = 1u << 0, kPdInvestigatePathBlocked = 1u << 1 };
struct SPdInvestigateVars {  // InvestigateTeskerState
    uint32_t m_lFlags;
    int32_t m_iBarkCount;
};
union UPoodleStateVars {
    SBasefuncStateVars m_Base;
    SPdCarryVars m_Carry;
    SPdReactVars m_React;
    SPdInvestigateVars m_Investigate;
};

// The argument records of the class's own functions.
struct SPdRandomPositionArgs {  // slot 76 ChooseRandomPositionNearOwner
    uint32_t m_lRun;
    int32_t m_iRange;
    uint32_t m_rCentre;
};
struct SPdTurnArgs {  // slot 82 PlayTurnAnimation
    uint32_t m_lQuick;
    float m_fAngle;
};
struct SPdTurnTowardsArgs {  // TurnTowardsObject
    uint32_t m_lQuick;
    uint32_t m_rObject;
    uint32_t m_lResult;
};
struct SPdBarkArgs {  // slot 80 PlayBark
    uint32_t m_lAudible;
    uint32_t m_lEvent;
};
struct SPdFlagArgs {  // SetCanRelieveSelf, slot 73 F73
    uint32_t m_lFlag;
};
struct SPdWordArgs {  // slot 71 GetOwner, SetOwner, slot 81 IsTeskerHoldingFood
    uint32_t m_lWord;
};
struct SPdIdleLocals {  // PlayIdleBehavior's own
    float m_fR;
    int32_t m_iN;
    float m_fPassStart;
};
struct SPdPoopLocals {  // slot 79 PerformPoopingSequence's own
    uint32_t m_rDropping;
};

using PdEnterIdle = KvSlot<3, KvNoLocals>;
using PdGetOwner = KvSlot<71, SPdWordArgs>;
using PdAfterAlertBark = KvSlot<72, KvNoLocals>;
using PdF73 = KvSlot<73, SPdFlagArgs>;
using PdSelectBehaviorStates = KvSlot<74, KvNoLocals>;
using PdF75 = KvSlot<75, KvNoLocals>;
using PdChooseRandomPositionNearOwner = KvSlot<76, SPdRandomPositionArgs>;
using PdReturnToOwnerIfTooFar = KvSlot<77, KvNoLocals>;
using PdPlayPostureAnimation = KvSlot<78, KvNoLocals>;
using PdPerformPoopingSequence = KvSlot<79, SPdPoopLocals>;
using PdPlayBark = KvSlot<80, SPdBarkArgs>;
using PdIsTeskerHoldingFood = KvSlot<81, SPdWordArgs>;
using PdPlayTurnAnimation = KvSlot<82, SPdTurnArgs>;
inline constexpr uint32_t kPdFirstOwnSlot = 71;
inline constexpr uint32_t kPdSlots = 83;
inline constexpr int kPdOverrides = 9;  // 3-8, 12, 58, 60

#define KVN_POODLE_STATES(X)                                                                                      \
    X(DieState) X(ChaseTargetState) X(EatItemState) X(InspectItemState) X(StayWithOwnerState)                     \
    X(AskToBePickedUpState) X(WanderNearOwnerState) X(FollowOwnerThroughDoorState) X(BegForFoodState)             \
    X(FollowOwnerState) X(RelieveSelfState) X(CarriedByOwnerState) X(AlertBarkState) X(InvestigateTeskerState)   \
    X(StopBloodTrailState)
enum EPoodleState : int {
#define KVN_PD_STATE_ENUM_(n) kPd_##n,
    KVN_POODLE_STATES(KVN_PD_STATE_ENUM_)
#undef KVN_PD_STATE_ENUM_
        kPdStates
};
enum : uint32_t { kPdPlaceChaseTarget = 7, kPdPlaceAlertBark = 8 };
inline constexpr uint32_t kPdPlaces = 9;

struct SPoodleRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _FUNCTIONCONTROLLER m_RootEnter;
    SBfState m_aStates[kPdStates];
    _FUNCTIONCONTROLLER m_TurnTowardsObject;
    _FUNCTIONCONTROLLER m_MoveRandomlyAroundOwner;
    _FUNCTIONCONTROLLER m_ChangeStateByMaxNeed;
    _FUNCTIONCONTROLLER m_PlayIdleBehavior;
    _FUNCTIONCONTROLLER m_PlaySitAnimation;
    _FUNCTIONCONTROLLER m_PlaySitOrLieAnimation;
    _FUNCTIONCONTROLLER m_aSlots[kPdSlots - kPdFirstOwnSlot + kPdOverrides];
    _FUNCTIONCONTROLLER* m_apFunctions[kPdSlots];
    _STATECONTROLLER* m_apPlaces[kPdPlaces];
    uint16_t m_aProperties[8];  // the base's, then owner, leash, the flag byte, list and spot
    char m_szName[20];
};

void PoodleUse(SPoodleRecords* records, SBasefuncRecords* base);
SPoodleRecords* PoodleInUse();
SPoodleVars* PoodleVars(_ScriptState* ctx);
UPoodleStateVars* PoodleStateVars(_ScriptState* ctx);
_STATECONTROLLER* PoodleState(EPoodleState state);
const char* PoodleStateName(int state);

void Alllevels_Poodle_Imports(_ScriptState* root);
void Alllevels_Poodle_ProcessMessage(_ScriptState* ctx, unsigned short id, void* payload);
float Alllevels_Poodle_root_run(_ScriptState* ctx);
float Alllevels_Poodle_root_enter(_ScriptState* ctx);
void Alllevels_Poodle_SetOwner(_ScriptState* ctx, uint32_t owner);
void Alllevels_Poodle_SetCanRelieveSelf(_ScriptState* ctx, bool flag);
// The turn a poodle plays for an angle (degrees, 0-360); null for none.
int16_t* PoodleTurnFor(SPoodleVars* v, float angle, bool quick);

// Functions of the class (poodleframe.cpp, poodlelife.cpp).
float Alllevels_Poodle_EnterIdle(_ScriptState* ctx);
float Alllevels_Poodle_React(_ScriptState* ctx);
float Alllevels_Poodle_EmptySlot(_ScriptState* ctx);
float Alllevels_Poodle_GetOwner(_ScriptState* ctx);
float Alllevels_Poodle_F73(_ScriptState* ctx);
float Alllevels_Poodle_SelectBehaviorStates(_ScriptState* ctx);
float Alllevels_Poodle_F75(_ScriptState* ctx);
float Alllevels_Poodle_ChooseRandomPositionNearOwner(_ScriptState* ctx);
float Alllevels_Poodle_ReturnToOwnerIfTooFar(_ScriptState* ctx);
float Alllevels_Poodle_PlayPostureAnimation(_ScriptState* ctx);
float Alllevels_Poodle_PerformPoopingSequence(_ScriptState* ctx);
float Alllevels_Poodle_PlayBark(_ScriptState* ctx);
float Alllevels_Poodle_PlayTurnAnimation(_ScriptState* ctx);
float Alllevels_Poodle_TurnTowardsObject(_ScriptState* ctx);
float Alllevels_Poodle_MoveRandomlyAroundOwner(_ScriptState* ctx);
float Alllevels_Poodle_ChangeStateByMaxNeed(_ScriptState* ctx);
float Alllevels_Poodle_PlayIdleBehavior(_ScriptState* ctx);
float Alllevels_Poodle_PlaySitAnimation(_ScriptState* ctx);
float Alllevels_Poodle_PlaySitOrLieAnimation(_ScriptState* ctx);
// The reactions (poodlereact.cpp).
float Alllevels_Poodle_IsTeskerHoldingFood(_ScriptState* ctx);
float Alllevels_Poodle_ClassifyPerceptionLevel(_ScriptState* ctx);
float Alllevels_Poodle_ReactToDamageStatus(_ScriptState* ctx);
uint32_t PoodleVisualLevel(uint32_t flags, bool ownerIsTesker, bool edible);
ScriptFunction PoodleReactionRunOf(int state);
ScriptFunction PoodleReactionEnterOf(int state);
ScriptMessageHandler PoodleReactionHandlerOf(int state);
float Alllevels_Poodle_EatItemState_destroy(_ScriptState* ctx);
ScriptFunction PoodleRunOf(int state);
ScriptFunction PoodleEnterOf(int state);
ScriptFunction PoodleDestroyOf(int state);
ScriptMessageHandler PoodleHandlerOf(int state);

#define KVN_PD_DESC_(fn, Locals) {&fn, KvFrameSize<Locals>(), 0, 0, nullptr}

#define KVN_POODLE_RECORDS_INIT(name, bf)                                                                          \
    {{name.m_szName, sizeof(SPoodleVars), sizeof(UPoodleStateVars), &name.m_Root, &bf.m_Class, name.m_apPlaces,     \
      &Alllevels_Poodle_ProcessMessage, nullptr, nullptr, &Alllevels_Poodle_Imports, nullptr, nullptr, nullptr,     \
      name.m_aProperties},                                                                                         \
     {&name.m_RootRun, nullptr, nullptr, nullptr, name.m_apFunctions, 1, 3, kPdSlots, nullptr, bf.m_aPointerMap},   \
     KVN_PD_DESC_(Alllevels_Poodle_root_run, KvNoLocals),                                                          \
     KVN_PD_DESC_(Alllevels_Poodle_root_enter, KvNoLocals),                                                        \
     {},                                                                                                           \
     KVN_PD_DESC_(Alllevels_Poodle_TurnTowardsObject, SPdTurnTowardsArgs),                                         \
     KVN_PD_DESC_(Alllevels_Poodle_MoveRandomlyAroundOwner, KvNoLocals),                                           \
     KVN_PD_DESC_(Alllevels_Poodle_ChangeStateByMaxNeed, SPdWordArgs),                                             \
     KVN_PD_DESC_(Alllevels_Poodle_PlayIdleBehavior, SPdIdleLocals),                                              \
     KVN_PD_DESC_(Alllevels_Poodle_PlaySitAnimation, KvNoLocals),                                                  \
     KVN_PD_DESC_(Alllevels_Poodle_PlaySitOrLieAnimation, KvNoLocals),                                             \
     {},                                                                                                           \
     {},                                                                                                           \
     {},                                                                                                           \
     {(2 << 3) | 0, (1 << 3) | 2, (1 << 3) | 5, (1 << 3) | 5, (1 << 3) | 2, (1 << 3) | 0, (2 << 3) | 5, 6},        \
     "Alllevels_Poodle"}
