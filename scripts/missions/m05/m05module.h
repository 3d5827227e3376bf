// M05, the level module of the guarded suburb house ("M05.ps2"): its level control (objectives,
// the level's action prompts, the rigging of the barbecue and the panties, the burning wife's
// alarm or the guards' notice, and the forwards between the game's level control and the
// characters), the phone and barbecue controllers, the backup controller and its guards, its
// other level classes (in their least form until their behaviour is built) and its copy of the
// library.
#pragma once

#include "scripts/library/animals/dog.h"
#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/civilian/civiliansubclass.h"
#include "scripts/library/guard/guard.h"
#include "scripts/library/perception/perceptionrecord.h"
#include "scripts/missions/missionframe.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace M05 {

KVN_MISSION_MODULE(42);

// M05_M05_Levelcontrol: its 27 imported values, then its own flags and counters.
struct SLevelcontrolVars {
    ::SLevelcontrolVars m_Base;
    uint32_t m_rWitness;
    uint32_t m_rWife;
    uint32_t m_rExitAction;
    uint32_t m_rExitZone;
    uint32_t m_rPlayer;
    uint32_t m_rIgnoredItem;
    uint32_t m_rDartsItem;
    uint32_t m_rDonutsPlacedTarget;
    uint32_t m_lUnused;  // read, not used
    uint32_t m_rBackupController;
    uint32_t m_rWitnessGuard;
    uint32_t m_rSniffingAgent;
    uint32_t m_rKnockTarget;
    uint32_t m_rKnockDoor;
    uint32_t m_rBbqAction;
    uint32_t m_rPantiesAction;
    uint32_t m_rBbqFluidA;
    uint32_t m_rBbqFluidB;
    uint32_t m_rPantiesFluid;
    uint32_t m_rEmptiedWeapon;
    uint32_t m_rObjectiveItem;
    int32_t m_iTeddySound;
    uint32_t m_rTeddy;
    uint32_t m_rTvControllerA;
    uint32_t m_rTvControllerB;
    uint32_t m_rGuardList;
    uint32_t m_rAlarmBox;
    uint8_t m_bBurnNotifiesGuards;
    uint8_t m_bBbqRigged;
    uint8_t m_bHasObjectiveItem;
    uint8_t m_bPantiesRigged;
    uint8_t m_bWitnessDead;
    int8_t m_iBbqFluidCount;
    int8_t m_iPantiesFluidCount;
};
inline constexpr int kLevelcontrolImports = 27;
static_assert(offsetof(SLevelcontrolVars, m_rWitness) == 4 && offsetof(SLevelcontrolVars, m_rAlarmBox) == 108 &&
              offsetof(SLevelcontrolVars, m_bBurnNotifiesGuards) == 112 &&
              offsetof(SLevelcontrolVars, m_iPantiesFluidCount) == 118 && sizeof(SLevelcontrolVars) == 120);

// NotifyWifeDeadInPoolState's counter.
struct SNotifyVars {
    uint16_t m_nCounter;
};

// The explosion alarm's perception: kind 22 heard at the wife's position, from the alarm box.
inline constexpr uint32_t kAlarmKind = 22;
inline constexpr uint32_t kAlarmLevel = 5;
inline constexpr float kNotifyDelay = 20.0f;
inline constexpr float kNotifyGap = 0.3f;
// A one-frame wait's run result.
inline constexpr float kFrameWait = -7.0f;

struct SLevelcontrolRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _STATECONTROLLER m_State2;
    _FUNCTIONCONTROLLER m_State2Run;
    _STATECONTROLLER m_Notify;
    _FUNCTIONCONTROLLER m_NotifyRun;
    _FUNCTIONCONTROLLER m_NotifyEnter;
    _STATECONTROLLER* m_apStates[1];  // virtual state 0: NotifyWifeDeadInPoolState
    uint16_t m_aProperties[8];
    char m_szName[24];
};
extern SLevelcontrolRecords g_Levelcontrol;
void LevelcontrolUse(SLibraryRecords& lib);
// The alarm's record: kind 22, distance 0, the position, the source, level 5, suit 0, the game
// time, value 0.
PerceptionRecord ExplosionAlarm(const float* position, uint32_t source, float now);

// M05_M05_Phonecontroller.
struct SPhoneVars {
    uint32_t m_rPhoneZone;
    uint32_t m_rWitness;
    uint32_t m_lUnused3;
    uint32_t m_rPhoneAction;
    uint32_t m_rSecondPhone;
    int32_t m_iRingSound;
    uint32_t m_lUnused7;
    uint8_t m_bRingStarted;
    uint8_t m_bCanRing;
    int8_t m_iMaxRings;
    int8_t m_iRingCount;
    uint32_t m_rRingSoundA;
    uint32_t m_rRingSoundB;
};
static_assert(offsetof(SPhoneVars, m_bRingStarted) == 28 && offsetof(SPhoneVars, m_iRingCount) == 31 &&
              offsetof(SPhoneVars, m_rRingSoundB) == 36 && sizeof(SPhoneVars) == 40);
inline constexpr int8_t kMaxRings = 12;
inline constexpr float kRingGap = 3.0f;

struct SPhoneRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _STATECONTROLLER m_State1;
    _FUNCTIONCONTROLLER m_State1Run;
    _STATECONTROLLER m_Ringing;
    _FUNCTIONCONTROLLER m_RingingRun;
    _FUNCTIONCONTROLLER m_RingingEnter;
    _FUNCTIONCONTROLLER m_RingingDestroy;
    uint16_t m_aProperties[4];
    char m_szName[32];
};
extern SPhoneRecords g_Phone;

// M05_M05_Bbqcontroller.
struct SBbqVars {
    int32_t m_iFireSound;
    uint32_t m_rFireSoundGeom;
    uint32_t m_rBurnEffect;
    uint32_t m_rFireSoundHandle;
};
static_assert(sizeof(SBbqVars) == 16);
inline constexpr float kSmallFireSeconds = 15.0f;
inline constexpr float kLargeFireSoundSeconds = 16.0f;
inline constexpr float kLargeFireEffectSeconds = 30.0f;

struct SBbqRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _STATECONTROLLER m_BurnSmall;
    _FUNCTIONCONTROLLER m_BurnSmallRun;
    _FUNCTIONCONTROLLER m_BurnSmallDestroy;
    _STATECONTROLLER m_BurnLarge;
    _FUNCTIONCONTROLLER m_BurnLargeRun;
    _FUNCTIONCONTROLLER m_BurnLargeDestroy;
    _STATECONTROLLER m_BurnedOut;
    _FUNCTIONCONTROLLER m_BurnedOutRun;
    _FUNCTIONCONTROLLER m_BurnedOutEnter;
    uint16_t m_aProperties[4];
    char m_szName[32];
};
extern SBbqRecords g_Bbq;

// M05_M05_Backupcontroller.
struct SBackupVars {
    uint32_t m_rCameraLookAt;
    uint32_t m_rCameraSubject;
    uint32_t m_rCarA;
    uint32_t m_rPathA;
    uint32_t m_rCarB;
    uint32_t m_rPathB;
    uint32_t m_rGateA;
    uint32_t m_rGateB;
};
static_assert(sizeof(SBackupVars) == 32);
// BackupArrivesState's camera id.
struct SArrivalVars {
    uint32_t m_lCamera;
};
inline constexpr float kGatesOpenAfter = 10.0f;
inline constexpr float kCarBAfter = 3.0f;
inline constexpr float kGatesCloseAfter = 10.0f;
inline constexpr float kCarPathSpeed = 2.0f;
inline constexpr const char* kBackupArrivesInfo = "/M05/Info/BackupArrives";

struct SBackupRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _STATECONTROLLER m_State1;
    _FUNCTIONCONTROLLER m_State1Run;
    _STATECONTROLLER m_Arrives;
    _FUNCTIONCONTROLLER m_ArrivesRun;
    _FUNCTIONCONTROLLER m_ArrivesEnter;
    _FUNCTIONCONTROLLER m_ArrivesDestroy;
    _FUNCTIONCONTROLLER m_StopBothCars;
    _FUNCTIONCONTROLLER m_StopCarOfVehicle;
    uint16_t m_aProperties[4];
    char m_szName[32];
};
extern SBackupRecords g_Backup;
// StopCarOfVehicle's record: the car.
struct SStopCarArgs {
    uint32_t m_rCar;
};

// M05_M05_Backupguard: the guard's part, then its own.
struct SBackupguardVars {
    SGuardVars m_Guard;
    uint32_t m_rSupportWaypoint;
    uint32_t m_rCar;
    float m_fStateEndTime;
};
static_assert(offsetof(SBackupguardVars, m_rSupportWaypoint) == sizeof(SGuardVars) &&
              offsetof(SBackupguardVars, m_fStateEndTime) == sizeof(SGuardVars) + 8);
// StandAlertState's bit.
struct SStandAlertVars {
    uint8_t m_bStartAnim;
};
inline constexpr float kAlertSeconds = 40.0f;
inline constexpr float kIdleSeconds = 60.0f;
inline constexpr float kAlertCheck = 5.0f;
inline constexpr float kCarStopDistance = -250.0f;
inline constexpr uint32_t kSupportInterest = 4;
inline constexpr const char* kBackupCarAnims[5] = {"/_Special/Car_In_Front_Left", "/_Special/Car_In_Back_Left",
                                                   "/_Special/Car_Out_Front_Left", "/_Special/Car_Out_Back_Left",
                                                   "/_Special/Car_SitPose_LeftFront"};

// The backup guard's states, in their list's order.
enum EBackupguardState : int {
    kBgEnterCar,
    kBgRideInCar,
    kBgExitCar,
    kBgRunToSupport,
    kBgStandAlert,
    kBgIdleWait,
    kBgWalkToQuarters,
    kBgWalkToWaypoint,
    kBgWaitForSupportCall,
    kBgStates
};
// Its places after the guard's and its slots after the guard's.
inline constexpr uint32_t kBgPlaceRideInCar = kGdPlaces;
inline constexpr uint32_t kBgPlaces = kGdPlaces + 4;
inline constexpr uint32_t kBgSlotRootRun = kGdSlots;
inline constexpr uint32_t kBgSlots = kGdSlots + 2;

struct SBackupguardRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _FUNCTIONCONTROLLER m_RootEnter;
    SBfState m_aStates[kBgStates];
    _FUNCTIONCONTROLLER m_SetIdleStateAndEnterIdle;
    _FUNCTIONCONTROLLER* m_apFunctions[kBgSlots];
    _STATECONTROLLER* m_apPlaces[kBgPlaces];
    uint16_t m_aProperties[24];
    char m_szName[24];
};
extern SBackupguardRecords g_Backupguard;
_STATECONTROLLER* BackupguardState(EBackupguardState state);
const char* BackupguardStateName(int state);
// SetIdleStateAndEnterIdle's record: the state.
struct SIdleStateArgs {
    _STATECONTROLLER* m_pState;
};
void BackupguardUse(SLibraryRecords& lib);

// M05_M05_Guard: the guard's part, then its five imports and its own.
struct SM05GuardVars {
    SGuardVars m_Guard;
    uint32_t m_lUnused;  // read, not used
    uint32_t m_rKeyPersonA;
    uint32_t m_rGuardee;
    uint32_t m_rDog;
    uint32_t m_rGuardeeWaypoint;
    uint8_t m_bCountedSuspicious;
    uint8_t m_bCountedThreatening;
    uint8_t m_bGuardeeAlive;
    int16_t m_iAnimClap;
    uint32_t m_rLevelControl;
    float m_fStateEndTime;
    float m_fClapEndTime;
};
static_assert(offsetof(SM05GuardVars, m_lUnused) == sizeof(SGuardVars) &&
              offsetof(SM05GuardVars, m_bCountedSuspicious) == sizeof(SGuardVars) + 20);

// The guard's class statics, saved in this order: 80 + 1 + 2 + 2 bytes.
inline constexpr int kRegisteredActors = 20;
struct SGuardClassStatics {
    uint32_t savedRegisteredActors[kRegisteredActors];
    uint8_t savedGuardRunningToDog;
    int16_t savedAnim_Crouch_Ambient;
    int16_t savedAnim__Special_Wave;
};

// Its states, in their list's order; its overrides and its own function.
enum EM05GuardState : int { kM5gWatchClown, kM5gCrouchAndWave, kM5gRunToDog, kM5gStates };
enum : int {
    kM5gEnterIdle,
    kM5gReactToSuspicious,
    kM5gReactToThreatening,
    kM5gHandleDeath,
    kM5gReportDeadBody,
    kM5gReactToIntrusion,
    kM5gSpeakFriskStart,
    kM5gSpeakAttackingPain,
    kM5gSpeakFriskWithGunAggressiveWarning,
    kM5gSpeakTrespassWarning,
    kM5gRegisterActor,
    kM5gOwn
};
// Its slots after the guard's (RegisterActor, root run, root enter) and its one place.
inline constexpr uint32_t kM5gSlotRegisterActor = kGdSlots;
inline constexpr uint32_t kM5gSlots = kGdSlots + 3;
inline constexpr uint32_t kM5gPlaceWatchClown = kGdPlaces;
inline constexpr uint32_t kM5gPlaces = kGdPlaces + 1;
inline constexpr float kWatchClownSeconds = 8.0f;
inline constexpr float kClapSeconds = 16.0f;
inline constexpr float kWaveSeconds = 24.0f;
inline constexpr float kRunToDogStop = -150.0f;
inline constexpr uint32_t kDogPerceptionKind = 31;
// RegisterActor's record: the actor, then whether a free entry took it.
struct SM5gRegisterArgs {
    uint32_t m_rActor;
    uint32_t m_lResult;
};

struct SM05GuardRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _FUNCTIONCONTROLLER m_RootEnter;
    SBfState m_aStates[kM5gStates];
    _FUNCTIONCONTROLLER m_aOwn[kM5gOwn];
    _FUNCTIONCONTROLLER* m_apFunctions[kM5gSlots];
    _STATECONTROLLER* m_apPlaces[kM5gPlaces];
    uint16_t m_aProperties[kMissionPropertyRoom];
    SGuardClassStatics m_Statics;
    SPcStaticRow m_aStaticRows[5];
    char m_szName[24];
};
extern SM05GuardRecords g_Guard;
_STATECONTROLLER* GuardState(EM05GuardState state);
const char* GuardStateName(int state);
void GuardUse(SLibraryRecords& lib);
// The shared table of reported bodies.
bool IsActorRegistered(uint32_t actor);
bool RegisterActor(uint32_t actor);
// Payload word `i` of a message in the script layout (0 without a payload).
inline uint32_t M05Word(const void* payload, int i)
{
    uint32_t w = 0;
    if (payload)
        std::memcpy(&w, static_cast<const uint8_t*>(payload) + 4 * i, 4);
    return w;
}
// The M05 guard's part of an instance of it or of a class derived from it.
inline SM05GuardVars* M5gVars(_ScriptState* ctx)
{
    return reinterpret_cast<SM05GuardVars*>(ctx->m_pInstanceVars);
}

// M05_M05_Sniffingfbi: the M05 guard's part, then its five imports and its own.
struct SSniffVars {
    SM05GuardVars m_Guard;
    uint32_t m_lUnused;  // read, not used
    uint32_t m_rPanties;
    uint32_t m_rPantiesPlace;
    uint32_t m_rPantiesWaypoint;
    uint32_t m_rSearchPointWaypoint;
    uint8_t m_bPantiesRigged;
    int16_t m_iAnimSniffPanties;
};
static_assert(offsetof(SSniffVars, m_lUnused) == sizeof(SM05GuardVars));
enum ESniffState : int { kSnInvestigateSearchPoint, kSnInvestigateItem, kSnStates };
inline constexpr uint32_t kSnSlots = kM5gSlots + 2;
inline constexpr uint32_t kSnPlaceSearchPoint = kM5gPlaces;
inline constexpr uint32_t kSnPlaces = kM5gPlaces + 1;
inline constexpr float kPantiesStop = -40.0f;
inline constexpr float kPantiesFetchStop = -50.0f;
inline constexpr float kPantiesMoved = 50.0f;
inline constexpr int32_t kPantiesInfection = 14;
inline constexpr int32_t kPantiesCountdown = 15;
inline constexpr float kPantiesAlertFrame = 81.0f;

// The records of one of the classes derived from the M05 guard: its states, table and places.
template <int States, uint32_t Slots, uint32_t Places>
struct SM05GuardClassRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _FUNCTIONCONTROLLER m_RootEnter;
    SBfState m_aStates[States];
    _FUNCTIONCONTROLLER* m_apFunctions[Slots];
    _STATECONTROLLER* m_apPlaces[Places];
    uint16_t m_aProperties[kMissionPropertyRoom];
    char m_szName[24];
};
using SSniffRecords = SM05GuardClassRecords<kSnStates, kSnSlots, kSnPlaces>;
extern SSniffRecords g_Sniffingfbi;
_STATECONTROLLER* SniffState(ESniffState state);
const char* SniffStateName(int state);
void SniffingfbiUse(SLibraryRecords& lib);
// A class derived from the M05 guard filled from it at attach: its base, sizes, its root (the next
// class level, the guard's pointer map), its table (the guard's, `slots` long, with its root's
// run and enter in the last two), its states (`rows`) and its property list (the guard's with
// `own` after it). The virtual states are the caller's.
void M05GuardClassUse(_SCRIPTCREATOR* c, _STATECONTROLLER* root, _FUNCTIONCONTROLLER* rootRun,
                      _FUNCTIONCONTROLLER* rootEnter, _FUNCTIONCONTROLLER** table, uint32_t slots, SBfState* states,
                      const SCvSubclassStateRow* rows, int count, uint32_t size, uint16_t* props, const uint16_t* own,
                      size_t owns);

// M05_M05_Dogguard: the M05 guard's part, then his four refs.
struct SDogguardVars {
    SM05GuardVars m_Guard;
    uint32_t m_rPatrolWaypointA;
    uint32_t m_rPatrolWaypointB;
    uint32_t m_rDogSearchWaypoint;
    uint32_t m_rHandledDog;
};
enum EDogguardState : int { kDgLookForDog, kDgRunToDog, kDgPatrol, kDgOrderAttack, kDgStates };
inline constexpr uint32_t kDgPlaceLookForDog = kM5gPlaces;
inline constexpr uint32_t kDgPlaces = kM5gPlaces + 2;
inline constexpr float kLookForDogStop = -100.0f;
// The player's visibility flag that sets the dog on him.
inline constexpr uint32_t kDogAttackVisibilityBit = 1u << 27;
inline constexpr float kAttackOrderGap = 1.0f;
using SDogguardRecords = SM05GuardClassRecords<kDgStates, kM5gSlots, kDgPlaces>;
extern SDogguardRecords g_Dogguard;
_STATECONTROLLER* DogguardState(EDogguardState state);
const char* DogguardStateName(int state);
void DogguardUse(SLibraryRecords& lib);

// M05_M05_Dog: the library dog's part, then its eight refs and its own.
struct SM05DogVars {
    SDogVars m_Dog;
    uint32_t m_rReturnWaypoint;
    uint32_t m_rDogguard;
    uint32_t m_rChaseZone;
    uint32_t m_lUnused;  // read, not used
    uint32_t m_rFetchZone;
    uint32_t m_rAlertZone;
    uint32_t m_rFetchPointList;
    uint32_t m_rChasePointList;
    uint8_t m_bObjectInFetchZone;
    uint8_t m_bLookForDogSent;
    uint8_t m_bRunningToChasePoint;
    int32_t m_iNextLookForDogTime;
    uint32_t m_rFetchTarget;
};
static_assert(offsetof(SM05DogVars, m_rReturnWaypoint) == sizeof(SDogVars));
enum EM05DogState : int { kM5dRunToClosestObject, kM5dStartChase, kM5dChase, kM5dFetch, kM5dRelax, kM5dStates };
inline constexpr uint32_t kM5dSlotPosture = kDogSlots;
inline constexpr uint32_t kM5dSlots = kDogSlots + 3;
inline constexpr uint32_t kM5dPlaceRunToClosestObject = kDogPlaces;
inline constexpr uint32_t kM5dPlaces = kDogPlaces + 2;
inline constexpr float kDogBarkInPlace = 300.0f;
inline constexpr float kDogFollowStop = -200.0f;
inline constexpr float kDogFollowMargin = 20.0f;
inline constexpr int32_t kLookForDogGap = 30;
inline constexpr uint32_t kDogAlertPerceptionKind = 30;
struct SM05DogRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _FUNCTIONCONTROLLER m_RootEnter;
    SBfState m_aStates[kM5dStates];
    _FUNCTIONCONTROLLER m_EnterIdle;
    _FUNCTIONCONTROLLER m_ChooseStateForNeed;
    _FUNCTIONCONTROLLER m_PlayPostureTransitionAnimation;
    _FUNCTIONCONTROLLER* m_apFunctions[kM5dSlots];
    _STATECONTROLLER* m_apPlaces[kM5dPlaces];
    uint16_t m_aProperties[kMissionPropertyRoom];
    char m_szName[16];
};
extern SM05DogRecords g_Dog;
_STATECONTROLLER* M05DogState(EM05DogState state);
const char* M05DogStateName(int state);
void M05DogUse(SLibraryRecords& lib);
// The entry of `list` nearest to `object` (distances cut to whole units, from 32000; the earlier
// entry keeps a tie; an empty list gives entry 0).
uint32_t FindClosestObjectInList(uint32_t object, uint32_t list);

// M05_M05_Clown: the civilian's part, then his ten refs and his own.
struct SClownVars {
    SCivilianVars m_Civilian;
    uint32_t m_rBalloonTrickSpot;
    uint32_t m_rPerformWaypoint;
    uint32_t m_rEntertainWaypoint;
    uint32_t m_lUnused;  // read, not used
    uint32_t m_rAudienceA;
    uint32_t m_rAudienceB;
    uint32_t m_rDrinkWaypoint;
    uint32_t m_rDrink;
    uint32_t m_rTrickItem;
    uint32_t m_rBalloonList;
    uint8_t m_bCanNotice;
    uint8_t m_bMourning;
    int32_t m_iBalloonIndex;
    int32_t m_iBalloonCount;
    uint32_t m_rCurrentBalloon;
    int16_t m_iAnimBalloon, m_iAnimTrick, m_iAnimDrink, m_iAnimMourning;
    int32_t m_aiBalloonKeys[6];  // the balloon's meta keys 0, 1, 5, 2, 16 and 18
};
static_assert(offsetof(SClownVars, m_rBalloonTrickSpot) == sizeof(SCivilianVars));
enum EClownState : int {
    kClBalloonTrick,
    kClWalkToDrink,
    kClEntertain,
    kClPerformDrinkOrMourning,
    kClWalkToBalloonTrickSpot,
    kClStates
};
enum : uint32_t {
    kClSlotSelectNextBalloon = kCvSlots,
    kClSlotPlayMourning,
    kClSlotPullBalloon,
    kClSlots = kCvSlots + 5
};
inline constexpr uint32_t kClPlaceBalloonTrick = kCvPlaces;
inline constexpr uint32_t kClPlaces = kCvPlaces + 2;
inline constexpr float kClownNoticeDistance = 250.0f;
inline constexpr float kClownBalloonEndFrame = 357.0f;
inline constexpr uint32_t kSeenBodyKind = 11;
inline constexpr const char* kClownLaugh = "/M05/ActorSounds/ClownLaugh";
struct SClownRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _FUNCTIONCONTROLLER m_RootEnter;
    SBfState m_aStates[kClStates];
    _FUNCTIONCONTROLLER m_SelectNextBalloon;
    _FUNCTIONCONTROLLER m_PlayMourningAnimation;
    _FUNCTIONCONTROLLER m_PullBalloonFromPocket;
    _FUNCTIONCONTROLLER m_PlayDrinkAnimation;
    _FUNCTIONCONTROLLER m_PlayTrickAnimation;
    _FUNCTIONCONTROLLER m_NoticeTeskerNearby;
    _FUNCTIONCONTROLLER* m_apFunctions[kClSlots];
    _STATECONTROLLER* m_apPlaces[kClPlaces];
    uint16_t m_aProperties[kMissionPropertyRoom];
    char m_szName[16];
};
extern SClownRecords g_Clown;
_STATECONTROLLER* ClownState(EClownState state);
const char* ClownStateName(int state);
void ClownUse(SLibraryRecords& lib);
// SelectNextBalloon's answer.
struct SClBalloonArgs {
    uint32_t m_rBalloon;
};

// The other level classes, in their least form, in class-list order.
enum EM05LeastForm : int {
    kM05Witness,
    kM05Witnesswife,
    kM05Witnessguard,
    kM05Jogger,
    kM05Gardener,
    kM05Garbageman,
    kM05Caterer,
    kM05Cameraguard,
    kM05Collectinggarbageman,
    kM05Poolcleaner,
    kM05Donutguard,
    kM05LeastForms
};
extern SMissionLeastForm g_aLeastForms[kM05LeastForms];
void LeastFormsUse(SLibraryRecords& lib);

SGuardClassStatics& GuardStatics();

}  // namespace M05
