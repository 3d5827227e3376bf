// M13, the level module of the church service ("M13.ps2"): its level control (three seconds in it
// makes the player, in his suit, the fight target of every character near it), the man in the
// wheelchair and his chair, the journalist who walks beside him, the priest and the limousine
// driver, its other level classes (in their least form until their behaviour is built) and its
// copy of the library.
#pragma once

#include "scripts/library/basefunc/basefunc.h"
#include "scripts/library/civilian/armed.h"
#include "scripts/library/civilian/civilian.h"
#include "scripts/library/controllers/levelcontrol.h"
#include "scripts/missions/missionframe.h"

#include <cstddef>
#include <cstdint>

namespace M13 {

KVN_MISSION_MODULE(26);

// M13_M13_Levelcontrol: the base's word only.
inline constexpr float kAnnounceDelay = 3.0f;
inline constexpr float kAnnounceRange = 100000.0f;

struct SLevelcontrolRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _FUNCTIONCONTROLLER m_RootEnter;
    _STATECONTROLLER m_AnnounceTarget;
    _FUNCTIONCONTROLLER m_AnnounceTargetRun;
    _FUNCTIONCONTROLLER* m_apFunctions[2];  // root_run, root_enter
    uint16_t m_aProperties[2];
    char m_szName[24];
};
extern SLevelcontrolRecords g_Levelcontrol;
void LevelcontrolUse(SLibraryRecords& lib);

// settarget's payload: the target and its suit.
struct SSetTargetMsg {
    uint32_t m_rTarget;
    uint32_t m_lSuit;
};
static_assert(sizeof(SSetTargetMsg) == 8);

// M13_Wheelchair: the base functions' part, then the man in it and the box of hits that count as
// his, then the speed multiplier the man's walks set.
struct SWheelchairVars {
    SBasefuncVars m_Base;
    uint32_t m_rOccupant;
    uint32_t m_rHitBox;
    float m_fSpeedMultiplier;
};
static_assert(offsetof(SWheelchairVars, m_rOccupant) == 456 && sizeof(SWheelchairVars) == 472);

// TurnActorByAngle (angle in degrees, fast) with its own locals.
struct SChairTurnArgs {
    float m_fAngle;
    uint32_t m_lFast;
    // The function's own.
    float m_fRate;
    float m_fSign;
    float m_fTurned;
    float m_fLast;
};
// SetMoveSpeedMultiplier (m), run on the chair's script.
struct SChairSpeedArgs {
    float m_fMultiplier;
};
inline constexpr float kChairTurnRate = 90.0f;
inline constexpr float kChairTurnRateFast = 180.0f;
inline constexpr float kChairTurnStep = 0.01f;
inline constexpr const char* kWheelchairScript = "m13.wheelchair";

enum EWheelchairState : int { kWcActorPushed, kWcState2, kWcFollowPath, kWcStates };
inline constexpr uint32_t kWcSlotTurnActorByAngle = kBfSlots;  // 71
inline constexpr uint32_t kWcSlotWalkToLocationThenFollowPath = kBfSlots + 1;
inline constexpr uint32_t kWcSlotRootRun = kBfSlots + 2;
inline constexpr uint32_t kWcSlots = kBfSlots + 4;
using WcTurnActorByAngle = KvSlot<kWcSlotTurnActorByAngle, SChairTurnArgs>;

struct SWheelchairRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _FUNCTIONCONTROLLER m_RootEnter;
    SBfState m_aStates[kWcStates];
    _FUNCTIONCONTROLLER m_TurnActorByAngle;
    _FUNCTIONCONTROLLER m_WalkToLocationThenFollowPath;
    _FUNCTIONCONTROLLER m_WalkToPositionThenFollowPath;
    _FUNCTIONCONTROLLER m_SetMoveSpeedMultiplier;
    _FUNCTIONCONTROLLER* m_apFunctions[kWcSlots];
    uint16_t m_aProperties[8];
    char m_szName[16];
};
extern SWheelchairRecords g_Wheelchair;
void WheelchairUse(SLibraryRecords& lib);
_STATECONTROLLER* WheelchairState(EWheelchairState state);
// The sign and the angle a turn is carried out with (above 180 the other way round).
void ChairTurnPlan(float angle, float* turn, float* sign);

// M13_Wheelchairguy: the armed part, his seven refs, then his own.
struct SWheelchairguyVars {
    SArmedVars m_Armed;
    uint32_t m_rWheelchair;
    uint32_t m_rSeatPosition;
    uint32_t m_rFollower;
    uint32_t m_rStartTarget;
    uint32_t m_rApproachWaypoint;
    uint32_t m_lUnused6;  // read, not used
    uint32_t m_rCarWaypoint;
    uint32_t m_rWheelchairScript;
    uint8_t m_bSpeedLocked;
    float m_fPushDelay;
};
static_assert(offsetof(SWheelchairguyVars, m_rWheelchair) == 768 && offsetof(SWheelchairguyVars, m_rCarWaypoint) == 792 &&
              offsetof(SWheelchairguyVars, m_rWheelchairScript) == 796 && offsetof(SWheelchairguyVars, m_bSpeedLocked) == 800 &&
              offsetof(SWheelchairguyVars, m_fPushDelay) == 804 && sizeof(SWheelchairguyVars) == 808);

inline constexpr float kStartSignalDelay = 20.0f;
inline constexpr float kFiringRange = 1000.0f;
inline constexpr float kCarReachedDistance = 300.0f;
inline constexpr float kPushDelay = 0.1f;
inline constexpr float kPushFallingDelay = 1.0f;
inline constexpr float kWalkMultiplier = 0.8f;
inline constexpr float kRunMultiplier = 2.0f;
inline constexpr float kRagdollLift = 120.0f;
inline constexpr float kRagdollRise = 0.1f;
inline constexpr float kRagdollForce = 1.5f;
inline constexpr int32_t kManRadioChannel = 1;

// His states, in their list's order.
enum EWheelchairguyState : int {
    kWgWalkToWheelchair,
    kWgStartRunToCar,
    kWgRunToCarSlot27,
    kWgRunToCarDirect,
    kWgRunToCarSlot28,
    kWgRunToCar,
    kWgWalkToCar,
    kWgState6,
    kWgState7,
    kWgIdleTurn,
    kWgAttackTesker,
    kWgChairPushed,
    kWgDieWithChair,
    kWgWalkToApproachTarget,
    kWgApproachTarget,
    kWgStates
};
// His places after the armed ones'.
inline constexpr uint32_t kWgPlaceState7 = kArPlaces;  // 26
inline constexpr uint32_t kWgPlaces = kArPlaces + 7;
// His slots after the armed ones'.
inline constexpr uint32_t kWgSlotSetSpeedUnlessLocked = kArSlots;  // 183
inline constexpr uint32_t kWgSlotAimAndFireAtTarget = kArSlots + 1;
inline constexpr uint32_t kWgSlotRootRun = kArSlots + 2;
inline constexpr uint32_t kWgSlots = kArSlots + 4;

struct SWheelchairguyRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _FUNCTIONCONTROLLER m_RootEnter;
    SBfState m_aStates[kWgStates];
    _FUNCTIONCONTROLLER m_StopMovement;
    _FUNCTIONCONTROLLER m_WalkToLocation;
    _FUNCTIONCONTROLLER m_WalkToPosition;
    _FUNCTIONCONTROLLER m_RunToLocation;
    _FUNCTIONCONTROLLER m_RunToPosition;
    _FUNCTIONCONTROLLER m_UseAtWaypoint;
    _FUNCTIONCONTROLLER m_ApplyDamage;
    _FUNCTIONCONTROLLER m_TurnByAngle;
    _FUNCTIONCONTROLLER m_SetSpeedUnlessLocked;
    _FUNCTIONCONTROLLER m_AimAndFireAtTarget;
    _FUNCTIONCONTROLLER m_ChaseTargetRunningAndShoot;
    _FUNCTIONCONTROLLER* m_apFunctions[kWgSlots];
    _STATECONTROLLER* m_apPlaces[kWgPlaces];
    uint16_t m_aProperties[24];
    char m_szName[24];
};
extern SWheelchairguyRecords g_Wheelchairguy;
void WheelchairguyUse(SLibraryRecords& lib);
_STATECONTROLLER* WheelchairguyState(EWheelchairguyState state);
const char* WheelchairguyStateName(int state);
// wcgpanic's payload: the player and his suit when the stored perception is a sighting of him,
// else zeros.
struct SPanicMsg {
    uint32_t m_rTarget;
    uint32_t m_lSuit;
};

// M13_Journalist: the civilian's part, the six refs, then the journalist's own.
struct SJournalistVars {
    SCivilianVars m_Civilian;
    uint32_t m_rHandItem;
    uint32_t m_rWheelchairguy;  // only looked up
    uint32_t m_rPaceSetter;
    uint32_t m_rFollowPoint;
    uint32_t m_rStandWaypoint;
    uint32_t m_rFirstWaypoint;
    uint8_t m_bHasPleaded;
    uint8_t m_bItemDropped;
    uint32_t m_rPanicSource;
    uint32_t m_rWalkTarget;
    int16_t m_iAnimBangDoor;
};
static_assert(offsetof(SJournalistVars, m_rHandItem) == 752 && offsetof(SJournalistVars, m_bHasPleaded) == 776 &&
              offsetof(SJournalistVars, m_rPanicSource) == 780 && offsetof(SJournalistVars, m_iAnimBangDoor) == 788 &&
              sizeof(SJournalistVars) == 792);
// WaitForLeaderState's part of the state block (its children share it).
struct SJournalistWaitVars {
    uint32_t m_lFirstFollow;
};
inline constexpr uint32_t kPanicKindJournalist = 39;
inline constexpr uint32_t kPanicKindPriest = 40;
inline constexpr float kBangDistance = 10.0f;
inline constexpr float kPleaStopDistance = 70.0f;
inline constexpr float kFollowFar = 220.0f;
inline constexpr float kFollowNear = 180.0f;
inline constexpr float kFollowFaster = 1.05f;
inline constexpr float kFollowSlower = 0.95f;
inline constexpr float kFollowMin = 0.4f;
inline constexpr float kFollowMax = 2.0f;
inline constexpr float kFollowMoved = 50.0f;
inline constexpr float kFollowStep = 0.3f;
inline constexpr const char* kBangDoorAnim = "/_Special/Bang_Door";
inline constexpr const char* kBlessAnim = "/_Special/Bless";
inline constexpr const char* kJournalistPlea = "/M13/Dialogue/JournalistPleadsWithTK/M13_JPWTK_01Journalist";
inline constexpr const char* kJournalistLines[3] = {
    "/M13/Oneliners/JournalistHorrifiedByViolence/M13_JHBV_01Journalist",
    "/M13/Oneliners/JournalistHorrifiedByViolence/M13_JHBV_02Journalist",
    "/M13/Oneliners/JournalistHorrifiedByViolence/M13_JHBV_03Journalist"};
// The follow's multiplier step: m times the pacer's speed over the own (1.0 when its square is
// below 0.0001) times the pace factor of the distance d, kept within 0.4 and 2.0.
float FollowMultiplier(float m, float pacer, float own, float d);

enum EJournalistState : int {
    kJnSignalPanic,
    kJnPanic,
    kJnPleadWithTesker,
    kJnWaitForLeader,
    kJnFollowLeader,
    kJnWalkToWaypoint,
    kJnStates
};
inline constexpr uint32_t kJnPlacePlead = kCvPlaces;  // 24
inline constexpr uint32_t kJnPlaces = kCvPlaces + 2;
inline constexpr uint32_t kJnSlotRootRun = kCvSlots;  // 181
inline constexpr uint32_t kJnSlots = kCvSlots + 2;

struct SJournalistRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _FUNCTIONCONTROLLER m_RootEnter;
    SBfState m_aStates[kJnStates];
    _FUNCTIONCONTROLLER m_AskForHelp;
    _FUNCTIONCONTROLLER m_FollowLeader;
    _FUNCTIONCONTROLLER* m_apFunctions[kJnSlots];
    _STATECONTROLLER* m_apPlaces[kJnPlaces];
    uint16_t m_aProperties[16];
    char m_szName[16];
};
extern SJournalistRecords g_Journalist;
void JournalistUse(SLibraryRecords& lib);
_STATECONTROLLER* JournalistState(EJournalistState state);
const char* JournalistStateName(int state);

// M13_Priest: the civilian's part, his three refs, then his own.
struct SPriestVars {
    SCivilianVars m_Civilian;
    uint32_t m_rHandItem;
    uint32_t m_rPodiumWaypoint;
    uint32_t m_rBlessWaypoint;
    uint32_t m_rPanicTarget;
    uint32_t m_rLevelControl;
    int16_t m_iAnimBless;
    int16_t m_iAnimBangDoor;
    uint8_t m_bCreditsEnded;
    uint8_t m_bPodiumLowered;
};
static_assert(offsetof(SPriestVars, m_rHandItem) == 752 && offsetof(SPriestVars, m_rPanicTarget) == 764 &&
              offsetof(SPriestVars, m_iAnimBless) == 772 && offsetof(SPriestVars, m_bPodiumLowered) == 777 &&
              sizeof(SPriestVars) == 784);
inline constexpr float kPodiumLookSeconds = 3.0f;

enum EPriestState : int {
    kPrPanic,
    kPrPodium,
    kPrWalkToPodium,
    kPrStandAtPodium,
    kPrLowerPodium,
    kPrStates
};
inline constexpr uint32_t kPrPlacePanic = kCvPlaces;  // 24
inline constexpr uint32_t kPrPlaces = kCvPlaces + 1;
inline constexpr uint32_t kPrSlotRootRun = kCvSlots;
inline constexpr uint32_t kPrSlots = kCvSlots + 2;

struct SPriestRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _FUNCTIONCONTROLLER m_RootEnter;
    SBfState m_aStates[kPrStates];
    _FUNCTIONCONTROLLER* m_apFunctions[kPrSlots];
    _STATECONTROLLER* m_apPlaces[kPrPlaces];
    uint16_t m_aProperties[16];
    char m_szName[16];
};
extern SPriestRecords g_Priest;
void PriestUse(SLibraryRecords& lib);
_STATECONTROLLER* PriestState(EPriestState state);
const char* PriestStateName(int state);

// M13_Limodriver: the civilian's part and his car.
struct SLimodriverVars {
    SCivilianVars m_Civilian;
    uint32_t m_rCar;
};
static_assert(offsetof(SLimodriverVars, m_rCar) == 752);
inline constexpr float kLimoExitDelay = 30.0f;
inline constexpr const char* kLimoCarAnims[5] = {"/_Special/Car_In_Left", "/_Special/Car_In_Back_Left",
                                                 "/_Special/Car_Out_Front_Left", "/_Special/Car_Out_Back_Left",
                                                 "/_Special/Car_SitPose_LeftFront"};
enum ELimodriverState : int { kLdExitCarThenIdle, kLdIdle, kLdStates };
inline constexpr uint32_t kLdPlaceIdle = kCvPlaces;
inline constexpr uint32_t kLdPlaces = kCvPlaces + 1;
inline constexpr uint32_t kLdSlotRootRun = kCvSlots;
inline constexpr uint32_t kLdSlots = kCvSlots + 2;

struct SLimodriverRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _FUNCTIONCONTROLLER m_RootEnter;
    SBfState m_aStates[kLdStates];
    _FUNCTIONCONTROLLER* m_apFunctions[kLdSlots];
    _STATECONTROLLER* m_apPlaces[kLdPlaces];
    uint16_t m_aProperties[16];
    char m_szName[16];
};
extern SLimodriverRecords g_Limodriver;
void LimodriverUse(SLibraryRecords& lib);
_STATECONTROLLER* LimodriverState(ELimodriverState state);

// The classes whose behaviour is still to come, in their least form: the guard first (the agent
// derives from it), then the others in class-list order.
enum EM13LeastForm : int { kM13Guard, kM13Sniper, kM13Secretservice, kM13Albino, kM13LeastForms };
extern SMissionLeastForm g_aLeastForms[kM13LeastForms];
void LeastFormsUse(SLibraryRecords& lib);

// The guards' class statics (the agents share them), saved in this order.
struct SGuardClassStatics {
    uint32_t savedTeskerZoneList;
    uint32_t savedGuardPosts;
    int32_t savedGuardPostCount;
    int32_t savedPostingGuardCount;
    int32_t savedWaitingGuardCount;
    uint32_t savedBombTarget;
    uint32_t savedThrownBomb;
    float savedStatic0;
};
// The agents' radio-check statics, saved in this order.
inline constexpr int kRadioCheckEntries = 10;
struct SSecretserviceClassStatics {
    int32_t savedRadioCheckActorCount;
    int32_t savedRadioCheckIndex;
    uint8_t savedRadioChecksEnabled[kRadioCheckEntries];
    uint8_t savedRadioCheckBusy;
    float savedStatic4;
    float savedStatic5;
    float savedStatic6;
};
struct SAlbinoClassStatics {
    float savedStatic0;
};
SGuardClassStatics& GuardStatics();
SSecretserviceClassStatics& SecretserviceStatics();
SAlbinoClassStatics& AlbinoStatics();

}  // namespace M13
