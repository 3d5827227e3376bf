// M12, the level module of the guarded museum ("M12.ps2"): its level control (the two targets, the
// preset corpse, the exit, the showdown with the albino, the items sent to the x-ray machine and
// the bomb near its reference point), the module function SetRequestedTarget that runs in the
// poodle's script, the sweep, exhibit-alarm, main-hall and entrance controllers, its other level
// classes (in their least form until their behaviour is built) and its copy of the library.
#pragma once

#include "scripts/library/animals/poodle.h"
#include "scripts/library/controllers/levelcontrol.h"
#include "scripts/missions/missionframe.h"

#include <cstddef>
#include <cstdint>

namespace M12 {

KVN_MISSION_MODULE(60);

// SetRequestedTarget(target): runs in the poodle's script (by alien call) and works on its data:
// the owner becomes `target` and the help-request bit of the flag word is set, on every call.
struct SSetRequestedTargetArgs {
    uint32_t m_rTarget;
};
extern _FUNCTIONCONTROLLER __kvn_M12_SetRequestedTarget;
inline constexpr uint32_t kHelpRequestBit = kPdOwnerAlarmAudible;
static_assert(kHelpRequestBit == 1u << 4);
static_assert(offsetof(SPoodleVars, m_Base.m_lHumanFlags) == 452 && offsetof(SPoodleVars, m_rOwner) == 544);

// M12_M12_Levelcontrol: its flag word, then its fourteen imported values.
enum : uint32_t {
    kLcTargetOneDead = 1u << 0,
    kLcTargetTwoDead = 1u << 1,
    kLcShowdownPending = 1u << 2,
};
inline constexpr uint32_t kLcStartClear = 0xFu;
struct SLevelcontrolVars {
    ::SLevelcontrolVars m_Base;
    uint32_t m_lLevelFlags;
    uint32_t m_rExitAction;
    uint32_t m_rTargetTwo;
    uint32_t m_rTargetOne;
    uint32_t m_rPresetCorpse;
    uint32_t m_rXrayMachine;
    uint32_t m_lUnused6;  // read, not used
    uint32_t m_rStartHiddenA;
    uint32_t m_rShowdownDoor;
    uint32_t m_rShowdownHidden;
    uint32_t m_lUnused10;  // read, not used
    uint32_t m_rStartHiddenB;
    uint32_t m_rDrillSuit;
    uint32_t m_rBombReference;
    uint32_t m_rBombResponder;
};
inline constexpr int kLevelcontrolImports = 14;
static_assert(offsetof(SLevelcontrolVars, m_lLevelFlags) == 4 && offsetof(SLevelcontrolVars, m_rExitAction) == 8 &&
              offsetof(SLevelcontrolVars, m_rBombResponder) == 60 && sizeof(SLevelcontrolVars) == 64);
// A bomb closer than this to the reference point wakes the responder.
inline constexpr float kBombWakeDistance = 1000.0f;
inline constexpr float kCorpseFoundAfter = 5.0f;
inline constexpr float kIdleSleep = 1000.0f;

struct SLevelcontrolRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _FUNCTIONCONTROLLER m_RootEnter;
    _STATECONTROLLER m_Idle;
    _FUNCTIONCONTROLLER m_IdleRun;
    _STATECONTROLLER m_Showdown;
    _FUNCTIONCONTROLLER m_ShowdownRun;
    _FUNCTIONCONTROLLER m_ShowdownEnter;
    _FUNCTIONCONTROLLER m_ShowdownDestroy;
    _STATECONTROLLER* m_apStates[1];  // virtual state 0: ShowdownState
    uint16_t m_aProperties[2];
    char m_szName[24];
};
extern SLevelcontrolRecords g_Levelcontrol;
void LevelcontrolUse(SLibraryRecords& lib);

// M12_M12_Sweepcontroller: the guards' list and the waypoints' list.
struct SSweepVars {
    uint32_t m_rSweepGuards;
    uint32_t m_rSweepWaypoints;
};
static_assert(sizeof(SSweepVars) == 8);
// m12_sweepcommand's body: the list, the visit count and the start index.
struct SSweepCommand {
    uint32_t m_rWaypoints;
    uint8_t m_nVisits;
    uint8_t m_nStart;
};
static_assert(offsetof(SSweepCommand, m_nVisits) == 4 && offsetof(SSweepCommand, m_nStart) == 5 &&
              sizeof(SSweepCommand) == 8);
inline constexpr float kSweepIdleSleep = 100.0f;
inline constexpr float kClaimRetry = 1.0f;
// The sweep's visit count and start index for guard `i` of `guards` over `waypoints`.
SSweepCommand SweepShare(uint32_t list, int32_t guards, int32_t waypoints, int32_t i);

struct SSweepRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _STATECONTROLLER m_Idle;
    _FUNCTIONCONTROLLER m_IdleRun;
    _STATECONTROLLER m_AssignSweep;
    _FUNCTIONCONTROLLER m_AssignSweepRun;
    _STATECONTROLLER m_ClaimSweeper;
    _FUNCTIONCONTROLLER m_ClaimSweeperRun;
    SPcStaticRow m_aStatics[2];
    uint16_t m_aProperties[2];
    char m_szName[24];
};
extern SSweepRecords g_Sweep;
// savedStatic0, the claim marker.
uint8_t& SweepClaimMarker();

// M12_M12_Montrealarmcontroller: its flags and lady, the seven imported values, and the game time
// of its last alarm.
enum : uint32_t {
    kAlPushReported = 1u << 0,
    kAlZoneOccupied = 1u << 1,
    kAlAlarmReady = 1u << 2,
};
struct SAlarmVars {
    uint32_t m_lAlarmFlags;
    uint32_t m_rAlarmLady;
    uint32_t m_rAlarmReceiver;
    uint32_t m_rAlarmCommandTargetA;
    uint32_t m_rAlarmCommandTargetB;
    uint32_t m_rPushLady;
    int32_t m_iAlarmSound;
    uint32_t m_lUnused6;  // read, not used
    uint32_t m_rAlarmPost;
    float m_fLastAlarmTime;
};
static_assert(offsetof(SAlarmVars, m_rAlarmReceiver) == 8 && offsetof(SAlarmVars, m_rAlarmPost) == 32 &&
              sizeof(SAlarmVars) == 40);
inline constexpr int kAlarmImports = 7;
// m12_montrealarm's body: the lady (0 for none) and the post.
struct SAlarmMessage {
    uint32_t m_rLady;
    uint32_t m_rPost;
};
inline constexpr float kAlarmGap = 10.0f;

struct SAlarmRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _STATECONTROLLER m_Idle;
    _FUNCTIONCONTROLLER m_IdleRun;
    _STATECONTROLLER m_SoundAlarm;
    _FUNCTIONCONTROLLER m_SoundAlarmRun;
    _STATECONTROLLER m_CheckPush;
    _FUNCTIONCONTROLLER m_CheckPushRun;
    uint16_t m_aProperties[4];
    char m_szName[32];
};
extern SAlarmRecords g_Alarm;

// M12_M12_Mainhallcontroller: its three counts, then the positions' and marines' lists.
struct SMainhallVars {
    int32_t m_iAcceptedCount;
    int32_t m_iArrivedCount;
    int32_t m_iEntryCount;
    uint32_t m_rHallPositions;
    uint32_t m_rHallMarines;
};
static_assert(offsetof(SMainhallVars, m_rHallPositions) == 12 && sizeof(SMainhallVars) == 20);
// m12_mainhall's body from the controller: itself and the marine's position.
struct SMainhallCall {
    uint32_t m_rController;
    uint32_t m_rPosition;
};
inline constexpr float kInsideMainHallSeconds = 5.0f;
inline constexpr int32_t kHallCallEntry = 3;

struct SMainhallRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _STATECONTROLLER m_Idle;
    _FUNCTIONCONTROLLER m_IdleRun;
    _STATECONTROLLER m_InsideMainHall;
    _FUNCTIONCONTROLLER m_InsideMainHallRun;
    uint16_t m_aProperties[2];
    char m_szName[28];
};
extern SMainhallRecords g_Mainhall;
// SendMainHallCommandsToListedObjects(announce), in one step: m12_mainhall {self, position i} to
// marine i when announcing, m12_mainhallactivate to each otherwise.
void SendMainHallCommandsToListedObjects(_ScriptState* ctx, bool announce);

// M12_M12_Entrancecontroller: its flags and count, then the inform receiver.
enum : uint8_t {
    kEnAdmitting = 1u << 0,
    kEnZoneOccupied = 1u << 1,
    kEnTouristsInformed = 1u << 2,
};
struct SEntranceVars {
    uint8_t m_nEntranceFlags;
    uint8_t m_nAdmittedCount;
    uint32_t m_rInformReceiver;
};
static_assert(offsetof(SEntranceVars, m_nAdmittedCount) == 1 && offsetof(SEntranceVars, m_rInformReceiver) == 4 &&
              sizeof(SEntranceVars) == 8);
// m12_touristcount: the question {0, asker}; the answer's 8 bytes, the count in byte 0.
struct STouristCountQuestion {
    uint32_t m_lZero;
    uint32_t m_rAsker;
};
struct STouristCountAnswer {
    uint8_t m_aBytes[8];
};
inline constexpr float kInformAfter = 1.0f;
inline constexpr float kEntranceIdleSleep = 100.0f;

struct SEntranceRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _STATECONTROLLER m_Idle;
    _FUNCTIONCONTROLLER m_IdleRun;
    _STATECONTROLLER m_State1;
    _FUNCTIONCONTROLLER m_State1Run;
    uint16_t m_aProperties[2];
    char m_szName[28];
};
extern SEntranceRecords g_Entrance;


// The other level classes, in their least form: bases before the classes derived from them (the
// guard and marine bases, the x-ray marine, the museum staff), then the others in class-list order.
enum EM12LeastForm : int {
    kM12Guardbase,
    kM12Marinebase,
    kM12Marinexray,
    kM12Museumstaff,
    kM12Touristwatchart,
    kM12Hammerwithnailgun,
    kM12Marinedrillpoint,
    kM12Inspect,
    kM12Multitalk,
    kM12Albinoassassin,
    kM12Carpenteralt,
    kM12Firstlady,
    kM12Justice,
    kM12Marinebasementcomputer,
    kM12Marinecameraguard,
    kM12Marineeastwingdoor,
    kM12Marineentrance,
    kM12Marineroofguard,
    kM12Mrx,
    kM12Museumstaffinshower,
    kM12Officebase,
    kM12Securitycheckpoint,
    kM12Securitycheckpointguard,
    kM12Securityxray,
    kM12Sleepingsecretserviceguy,
    kM12Sprinklercontroller,
    kM12Ssaffairguy,
    kM12Suitcasebasementcontroller,
    kM12Thundercontroller,
    kM12Tourguide,
    kM12Tourist,
    kM12Touristpushable,
    kM12Touristwithsuitcase,
    kM12Wwbombcontroller,
    kM12LeastForms
};
extern SMissionLeastForm g_aLeastForms[kM12LeastForms];
void LeastFormsUse(SLibraryRecords& lib);

// The least forms' class statics, each class's in its saved order.
inline constexpr int kDrillAnims = 8;
struct SLeastClassStatics {
    // M12_Useable_Marinedrillpoint: eight animation handles.
    int16_t m_anDrillAnims[kDrillAnims];
    // M12_M12_Carpenteralt: the carpenter who has taken the watching role.
    uint32_t m_rCarpenterWatcher;
    // M12_M12_Marinebase: marines that reached the lady, marines answering the alarm, the seeker.
    int8_t m_cMarinesAtLady;
    int32_t m_iArmingMarineCount;
    uint32_t m_rFirstLadySeeker;
    // M12_M12_Tourist: the security remark played, the finished group-photo steps.
    uint8_t m_bRemarkPlayed;
    int32_t m_iCompletedActivities;
    // M12_M12_Touristwithsuitcase: the first to react to her suitcase's watch.
    uint32_t m_rSuitcaseReactor;
};
SLeastClassStatics& LeastStatics();

}  // namespace M12
