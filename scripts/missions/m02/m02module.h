// M02, the level module of the party mission ("M02.ps2"): its level control (the laser-beam
// barrier, its switch and alarm, the television on the utility box, the bunny target), the
// sleeping pilot, the door and post guards, the fuse-box guard and the laser-beam guard; its
// other level classes (in their least form until their behaviour is built) and its copy of the
// library.
#pragma once

#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/civilian/civiliansubclass.h"
#include "scripts/missions/missionframe.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace M02 {

KVN_MISSION_MODULE(57);

// The records of one of the module's own classes derived from a library class: its class, root,
// root run and enter, its states, the descriptors of its overrides and own functions, its
// function table (the base's with its overrides in place and its root's run and enter
// appended), its virtual states and its property list.
template <int States, uint32_t Slots, uint32_t Places, int Own>
struct SClassRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _FUNCTIONCONTROLLER m_RootEnter;
    SBfState m_aStates[States];
    _FUNCTIONCONTROLLER m_aOwn[Own];
    _FUNCTIONCONTROLLER* m_apFunctions[Slots];
    _STATECONTROLLER* m_apPlaces[Places];
    uint16_t m_aProperties[kMissionPropertyRoom];
    char m_szName[32];
};

// A slot of the table and the class's function put there.
struct SSlotOverride {
    uint32_t m_lSlot;
    _FUNCTIONCONTROLLER* m_pFunction;
};

// Fills a class's records from its base at every attach: its base, instance and state sizes,
// its table (the base's, the overrides, then the root's run and enter in the last two slots),
// its root's class level and pointer map (its own part holds no pointers), its states (`rows`,
// each a child of its root with the class's table), and its property list (the base's with its
// own codes after it). The virtual states are the caller's (KvStateTable).
void ClassUse(_SCRIPTCREATOR* c, _STATECONTROLLER* root, _FUNCTIONCONTROLLER* rootRun, _FUNCTIONCONTROLLER* rootEnter,
              _FUNCTIONCONTROLLER** table, uint32_t slots, std::initializer_list<SSlotOverride> overrides,
              SBfState* states, const SCvSubclassStateRow* rows, int count, _SCRIPTCREATOR* base, uint32_t size,
              uint16_t* props, const uint16_t* own, size_t owns);
// The class records' first fields: name, instance size, class handler, Imports; the root with the
// table; the root's run and enter.
#define KVN_M02_CLASS_INIT(r, size, handler, imports, rootRun, rootEnter, text)                                   \
    {{r.m_szName, size, 0, &r.m_Root, nullptr, r.m_apPlaces, handler, nullptr, nullptr, imports, nullptr, nullptr,  \
      nullptr, r.m_aProperties},                                                                                   \
     {&r.m_RootRun, nullptr, nullptr, nullptr, r.m_apFunctions, 1, 1, 0, nullptr, nullptr},                        \
     {&rootRun, KvFrameSize<KvNoLocals>(), 0, 0, nullptr},                                                         \
     {&rootEnter, KvFrameSize<KvNoLocals>(), 0, 0, nullptr},                                                       \
     {},                                                                                                           \
     {},                                                                                                           \
     {},                                                                                                           \
     {},                                                                                                           \
     {},                                                                                                           \
     text}

// Reads `n` property words into the instance's record from byte `at` on (read and dropped when
// the instance has no record or the words would pass its end).
void ReadWords(_ScriptState* root, size_t at, int n);
// The player's ref as the converter keeps it.
uint32_t Player();
// The stored perception's level (0: reacting to nothing).
uint32_t StoredLevel(_ScriptState* ctx);
// Sends `id` without payload to `target` from the instance's own geom (SendCommand).
void Tell(_ScriptState* ctx, uint32_t target, unsigned short id);
// MakeActorVisible of the human on the player, called at once.
void MakePlayerVisible(_ScriptState* ctx);
// Payload word `i` (0 without a payload).
uint32_t Word(const void* payload, int i);

// ---------------------------------------------------------------------------------------------
// M02_M02_Levelcontrol.
struct SLevelcontrolVars {
    ::SLevelcontrolVars m_Base;
    uint32_t m_lLaserFlags;        // bit 0: the barrier is on
    uint32_t m_hAlarmSound;        // the alarm playing, 0 for none
    uint32_t m_rLaserAlarmGuard;   // the properties, in import order
    uint32_t m_rLaserAlarmListeners;
    uint32_t m_rLaserObject1;
    uint32_t m_rLaserObject2;
    uint32_t m_rLaserOffMarker;
    uint32_t m_rLaserOnMarker;
    uint32_t m_rAlarmResetObject;
    uint32_t m_rLaserObject3;
    int32_t m_iAlarmSound;
    uint32_t m_rAlarmSoundSource;
    uint32_t m_rBunnyTarget;
    uint32_t m_rSwitchFeedbackObject;
    uint32_t m_arIgnoredA[2];
    uint32_t m_rTvController;
    uint32_t m_arIgnoredB[4];
    uint32_t m_rLaserObject4;
};
inline constexpr int kLevelcontrolProperties = 20;
static_assert(offsetof(SLevelcontrolVars, m_rLaserAlarmGuard) == 12 && offsetof(SLevelcontrolVars, m_rLaserObject4) == 88 &&
              sizeof(SLevelcontrolVars) == 92);
inline constexpr uint32_t kLaserOn = 1u << 0;
inline constexpr float kAlarmSeconds = 3.0f;
inline constexpr float kResetSeconds = 30.0f;

struct SLevelcontrolRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _FUNCTIONCONTROLLER m_RootEnter;
    _STATECONTROLLER m_DeactivateLaser;
    _FUNCTIONCONTROLLER m_DeactivateLaserRun;
    _STATECONTROLLER m_LaserAlarmSound;
    _FUNCTIONCONTROLLER m_LaserAlarmSoundRun;
    _FUNCTIONCONTROLLER m_SendEventToActorsInBox;
    _STATECONTROLLER* m_apStates[1];  // virtual state 0: LaserAlarmSoundState
    uint16_t m_aProperties[4];
    char m_szName[24];
};
extern SLevelcontrolRecords g_Levelcontrol;
void LevelcontrolUse(SLibraryRecords& lib);
// SendEventToActorsInBox (resume, box): unpausescript when resuming, else pausescript, to every
// actor in the box. No script of the module calls it.
struct SSendEventToActorsInBoxArgs {
    uint8_t m_bResume;
    uint32_t m_rBox;
    uint32_t m_lResult;
};

// ---------------------------------------------------------------------------------------------
// The guards. Each class's members, then its properties in import order.
inline constexpr uint32_t kGuardTable = kGdSlots + 2;  // the guard's, then root run and enter
inline constexpr uint32_t kCameraguardTable = kCgSlots + 2;

// M02_M02_Pilot.
struct SPilotVars {
    SGuardVars m_Guard;
    uint32_t m_lPilotFlags;  // bit 0: may fall asleep
    float m_fSleepTime;      // game time at which he falls asleep
    int16_t m_nAnimSitSleeping;
    uint32_t m_rSeatWaypoint;
    uint32_t m_rPilotSpare;
    uint32_t m_rSeatApproachWaypoint;
    uint32_t m_rFleeWaypoint;
};
static_assert(offsetof(SPilotVars, m_rSeatWaypoint) == 860 && sizeof(SPilotVars) == 880);
enum EPilotState : int { kPilot_WalkToSeat, kPilot_FleeToWaypoint, kPilot_SitDown, kPilot_ApproachSeat, kPilotStates };
inline constexpr uint32_t kPilotPlaceSitDown = 31, kPilotPlaceFlee = 32;
using SPilotRecords = SClassRecords<kPilotStates, kGuardTable, kGdPlaces + 2, 3>;
extern SPilotRecords g_Pilot;
void PilotUse(SLibraryRecords& lib);
inline constexpr float kPilotSleepDelay = 10.0f, kPilotMumbleDelay = 20.0f;
inline constexpr int32_t kPilotSeatSeconds = 45;

// M02_M02_Friskalarmguard.
struct SFriskalarmVars {
    SGuardVars m_Guard;
    uint32_t m_rTrespassPost;
    uint32_t m_rFriskSpare;
};
static_assert(sizeof(SFriskalarmVars) == 856);
using SFriskalarmRecords = SClassRecords<1, kGuardTable, kGdPlaces, 1>;
extern SFriskalarmRecords g_Friskalarmguard;
inline constexpr float kFriskWatchSeconds = 54.0f;

// M02_M02_Pierguard.
struct SPierVars {
    SGuardVars m_Guard;
    uint32_t m_lPierFlags;  // bit 0: the alarm is not given yet
    uint32_t m_rPierAlarmGuard;
};
static_assert(sizeof(SPierVars) == 856);
using SPierRecords = SClassRecords<1, kGuardTable, kGdPlaces, 1>;
extern SPierRecords g_Pierguard;
inline constexpr float kPierSpotDistance = 50.0f;

// M02_M02_Staffwelcomeguard.
struct SWelcomeVars {
    SGuardVars m_Guard;
    uint32_t m_lWelcomeFlags;  // bit 0: a trespass was signalled; bit 1: the player in his box
    uint32_t m_rStaffPostWaypoint;
    uint32_t m_rStaffRouteWaypoint;
};
static_assert(sizeof(SWelcomeVars) == 864);
enum EWelcomeState : int { kWelcome_ReturnToPost, kWelcome_RespondToTrespass, kWelcomeStates };
inline constexpr uint32_t kWelcomePlaceRespond = 31;
using SWelcomeRecords = SClassRecords<kWelcomeStates, kGuardTable, kGdPlaces + 1, 1>;
extern SWelcomeRecords g_Staffwelcomeguard;
inline constexpr uint32_t kWelcomeTrespass = 1u << 0, kWelcomeInBox = 1u << 1;
inline constexpr float kWelcomeNear = 100.0f;
// CheckCanWelcomeTesker: a trespass signalled, the player in the box and seen (then made
// visible to him).
bool CheckCanWelcomeTesker(_ScriptState* ctx);

// M02_M02_Studioguard.
using SStudioRecords = SClassRecords<1, kGuardTable, kGdPlaces, 1>;
extern SStudioRecords g_Studioguard;

void DoorGuardsUse(SLibraryRecords& lib);
void PostGuardsUse(SLibraryRecords& lib);

// M02_M02_Fuseboxguard.
struct SFuseboxVars {
    SGuardVars m_Guard;
    uint32_t m_lFuseFlags;  // bit 0: at his post; bit 1: the box works
    uint32_t m_rBrokenUtilBox;
    int16_t m_nAnimScratchHead;
    uint32_t m_rFuseBoxSpot;
    uint32_t m_rFuseSeatWaypoint;
    uint32_t m_rFusePostWaypoint;
    uint32_t m_rFuseApproachWaypoint;
    uint32_t m_rFuseSpare;
};
static_assert(offsetof(SFuseboxVars, m_rFuseBoxSpot) == 860 && sizeof(SFuseboxVars) == 880);
inline constexpr uint32_t kFuseAtPost = 1u << 0, kFuseBoxWorks = 1u << 1;
enum EFuseboxState : int { kFuse_InspectFuseBox, kFuse_FuseBoxEventCamera, kFuse_WalkToPostAndSit, kFuseStates };
inline constexpr uint32_t kFusePlaceEventCamera = 31;
using SFuseboxRecords = SClassRecords<kFuseStates, kGuardTable, kGdPlaces + 1, 1>;
extern SFuseboxRecords g_Fuseboxguard;
void FuseboxguardUse(SLibraryRecords& lib);

// M02_M02_Laserbeamguard.
struct SLaserguardVars {
    SCameraguardVars m_Cameraguard;
    uint16_t m_nLaserGuardFlags;  // bit 0: the barrier is on; bit 3: ready to answer an alarm
    int16_t m_nStandCount;
    int16_t m_nAnimPushButton;
    uint32_t m_rAlarmSpot;
    uint32_t m_rLaserSpare1;
    uint32_t m_rLaserSpare2;
    uint32_t m_rLaserPostWaypoint;
    uint32_t m_rLaserSwitch;
    uint32_t m_rLaserLevelControl;
    uint32_t m_rLaserSeatObject;
    uint32_t m_rTrespassGuard;
    uint32_t m_rLaserSpare3;
};
static_assert(offsetof(SLaserguardVars, m_rAlarmSpot) == 896 && sizeof(SLaserguardVars) == 936);
inline constexpr uint16_t kLaserGuardBarrierOn = 1u << 0, kLaserGuardReady = 1u << 3;
// LaserAlarmResponseState's variables.
struct SLaserAlarmVars {
    uint8_t m_bAlarmRepeated;
    uint8_t m_bAlertStarted;
};
enum ELaserguardState : int {
    kLaser_WalkToPost,
    kLaser_TurnOnLaser,
    kLaser_WalkToSeat,
    kLaser_LaserAlarmResponse,
    kLaserStates
};
inline constexpr uint32_t kLaserPlaceWalkToSeat = 32, kLaserPlaceAlarmResponse = 33;
using SLaserguardRecords = SClassRecords<kLaserStates, kCameraguardTable, kCgPlaces + 2, 1>;
extern SLaserguardRecords g_Laserbeamguard;
void LaserbeamguardUse(SLibraryRecords& lib);
inline constexpr float kLaserAlertSeconds = 8.0f, kLaserAlertTest = 0.2f, kLaserAfterTurnSeconds = 4.0f;
inline constexpr int16_t kLaserStandsPerSeat = 3;

// ---------------------------------------------------------------------------------------------
// The other level classes, in their least form, in class-list order.
enum EM02LeastForm : int {
    kM02Pornboss,
    kM02Sweetheartassassin,
    kM02Kissingcouple,
    kM02Governorson,
    kM02Santa,
    kM02Waiter,
    kM02Partymember,
    kM02Partyguest,
    kM02Waitergreeting,
    kM02Pianobartender,
    kM02Playboystaff,
    kM02Balconyguy,
    kM02Studiogirl,
    kM02Studiogirlpat,
    kM02Studiophotographer,
    kM02Jacuzzigirl,
    kM02Grothobunny,
    kM02Showerguy,
    kM02Ordinaryphotographer,
    kM02Partygirl,
    kM02Drinkingvipguest,
    kM02Pleasureguest,
    kM02Targetbunny,
    kM02Vipgrottoguard,
    kM02Casanova,
    kM02Braggingvip,
    kM02LeastForms
};
extern SMissionLeastForm g_aLeastForms[kM02LeastForms];
void LeastFormsUse(SLibraryRecords& lib);

// The greeting waiter's saved static (its first value from Initialize).
struct SWaitergreetingStatics {
    uint8_t savedTeskerGreeted;
};
SWaitergreetingStatics& WaitergreetingStatics();

}  // namespace M02
