// M12, the level module of the guarded museum ("M12.ps2"): its level control (the two targets, the
// preset corpse, the exit, the showdown with the albino, the items sent to the x-ray machine and
// the bomb near its reference point), the module function SetRequestedTarget that runs in the
// poodle's script, the sweep, exhibit-alarm, main-hall and entrance controllers, its other level
// classes (in their least form until their behaviour is built) and its copy of the library.
#pragma once

#include "scripts/library/animals/poodle.h"
#include "scripts/library/basefunc/basefunc.h"
#include "scripts/library/civilian/armed.h"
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


// M12_M12_Wwbombcontroller, the west-wing bomb: its eight imported values.
struct SWwbombVars {
    uint32_t m_rWwBomb;
    uint32_t m_rActivateList;
    uint32_t m_rDeactivateTarget;
    uint32_t m_rSoundSpots;
    int32_t m_iExplosionSound;
    uint32_t m_rMakeActiveTarget;
    uint32_t m_rMakeInactiveTargetA;
    uint32_t m_rMakeInactiveTargetB;
};
static_assert(offsetof(SWwbombVars, m_iExplosionSound) == 16 && sizeof(SWwbombVars) == 32);
inline constexpr float kWwbombIdleSleep = 1000.0f;
inline constexpr float kWwbombSoundAfter = 3.0f;
inline constexpr float kWwbombActivateAfter = 0.5f;

struct SWwbombRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _STATECONTROLLER m_Idle;
    _FUNCTIONCONTROLLER m_IdleRun;
    _STATECONTROLLER m_DetonateBomb;
    _FUNCTIONCONTROLLER m_DetonateBombRun;
    uint16_t m_aProperties[4];
    char m_szName[28];
};
extern SWwbombRecords g_Wwbomb;

// M12_M12_Thundercontroller, the thunderstorm: its activation count, four sounds heard outside,
// four heard inside and the flashes' list.
inline constexpr int kThunderSounds = 4;
struct SThunderVars {
    int8_t m_cStormLevel;
    int32_t m_aiOutsideThunderSounds[kThunderSounds];
    int32_t m_aiInsideThunderSounds[kThunderSounds];
    uint32_t m_rLightningFlashes;
};
static_assert(offsetof(SThunderVars, m_aiOutsideThunderSounds) == 4 && offsetof(SThunderVars, m_rLightningFlashes) == 36 &&
              sizeof(SThunderVars) == 40);
inline constexpr int8_t kStormLevelMost = 127;
inline constexpr float kFlashSeconds = 0.1f;
// A pass over an empty flashes' list waits this long before the next.
inline constexpr float kEmptyStormPass = 1.0f;
// The pause after a visit of a flash with the random draw `r` at `level` (a level below 1, which
// only a loaded game can hold, counts as 1).
float ThunderPause(int8_t level, float r);

struct SThunderArgs {
    uint32_t m_rFlash;
};
struct SThunderRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _STATECONTROLLER m_Idle;
    _FUNCTIONCONTROLLER m_IdleRun;
    _STATECONTROLLER m_StrikeLightning;
    _FUNCTIONCONTROLLER m_StrikeLightningRun;
    _FUNCTIONCONTROLLER m_PlayThunderStrike;
    uint16_t m_aProperties[3];
    char m_szName[28];
};
extern SThunderRecords g_Thunder;

// M12_M12_Sprinklercontroller: the sprinklers' list.
struct SSprinklerVars {
    uint32_t m_rSprinklerList;
};
inline constexpr float kSprinklerIdleSleep = 100.0f;
struct SSprinklerRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _STATECONTROLLER m_Idle;
    _FUNCTIONCONTROLLER m_IdleRun;
    _STATECONTROLLER m_DeactivateSprinklers;
    _FUNCTIONCONTROLLER m_DeactivateSprinklersRun;
    uint16_t m_aProperties[2];
    char m_szName[28];
};
extern SSprinklerRecords g_Sprinkler;

// M12_M12_Suitcasebasementcontroller, the basement camera: the camera's spot and target, then
// the handle of the event camera it shows (0 for none), which a restart ends.
struct SBasementCameraVars {
    uint32_t m_rCameraSpot;
    uint32_t m_rCameraTarget;
    uint32_t m_hCamera;
};
static_assert(sizeof(SBasementCameraVars) == 12);
inline constexpr float kBasementCameraSeconds = 5.0f;
inline constexpr float kBasementIdleSleep = 100.0f;
struct SBasementCameraRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _STATECONTROLLER m_Idle;
    _FUNCTIONCONTROLLER m_IdleRun;
    _STATECONTROLLER m_SuitcaseCamera;
    _FUNCTIONCONTROLLER m_SuitcaseCameraRun;
    _FUNCTIONCONTROLLER m_SuitcaseCameraDestroy;
    uint16_t m_aProperties[2];
    char m_szName[36];
};
extern SBasementCameraRecords g_BasementCamera;


// M12_M12_Albinoassassin, target one: the armed civilian's part, his flags and counts, his 22
// imported values, the route he runs and the state after it, and his two animations.
enum : uint8_t {
    kAbBombsArmed = 1u << 0,
    kAbLowCover = 1u << 1,
    kAbLeaveCover = 1u << 2,
    kAbShowdownDone = 1u << 3,
    kAbMayGreet = 1u << 4,
};
inline constexpr int kAlbinoImports = 22;
struct SAlbinoVars {
    SArmedVars m_Armed;
    uint8_t m_nAlbinoFlags;
    int8_t m_cNearShotCount;
    uint8_t m_nLastEscapeIndex;
    int8_t m_cRouteIndex;
    float m_fLastSpreadTime;
    uint32_t m_rPatrolWaypoints;
    uint32_t m_rGreetingWaypoint;
    uint32_t m_rMrX;
    uint32_t m_rGreetingZone;
    uint32_t m_rShowdownPlayerSpot;
    uint32_t m_rPostA;
    uint32_t m_rPostZoneA;
    uint32_t m_rPostZoneB;
    uint32_t m_rPostB;
    uint32_t m_lUnused10;  // read, not used
    uint32_t m_rHeldItem;
    uint32_t m_rSpreadTarget;
    uint32_t m_rEscapePoints;
    uint32_t m_rGetawayRoute;
    float m_fCloseRange;
    uint32_t m_rBombList;
    uint32_t m_rArmedBombs;
    uint32_t m_rKillZoneA;
    uint32_t m_rFiringSpotA;
    uint32_t m_rKillZoneB;
    uint32_t m_rFiringSpotB;
    uint32_t m_rShowdownTrigger;
    uint32_t m_rCurrentRoute;
    _STATECONTROLLER* m_pStateAfterRoute;
    int16_t m_nAnimGreeting;
    int16_t m_nAnimUseBomb;
};
static_assert(offsetof(SAlbinoVars, m_nAlbinoFlags) == 768 && offsetof(SAlbinoVars, m_fLastSpreadTime) == 772 &&
              offsetof(SAlbinoVars, m_rPatrolWaypoints) == 776 && offsetof(SAlbinoVars, m_rShowdownTrigger) == 860 &&
              offsetof(SAlbinoVars, m_rCurrentRoute) == 864 && offsetof(SAlbinoVars, m_pStateAfterRoute) == 872 &&
              sizeof(SAlbinoVars) == 888);
// FightFromCoverState's own part of the state block, shared with its three substates.
struct SAlbinoCoverVars {
    uint32_t m_rAimSpot;
    uint32_t m_rItemToPickUp;
};
union UAlbinoStateVars {
    UArStateVars m_Armed;
    SAlbinoCoverVars m_Cover;
};
static_assert(sizeof(UAlbinoStateVars) == sizeof(UArStateVars));

inline constexpr float kShowdownTension = 20.0f;
inline constexpr float kAlbinoAimDelay = 0.6f;
inline constexpr float kDialoguePoll = 0.2f;
inline constexpr float kRouteSpeed = 2.5f;
inline constexpr float kSpreadMoveAfter = 2.0f;
inline constexpr int kNearShotKind = 21;
inline constexpr int kRemoteBombKind = 14;
inline constexpr float kNearShotDistance = 200.0f;
inline constexpr int8_t kNearShotsToMove = 4;
inline constexpr float kKillDistance = 800.0f;
inline constexpr float kAmmoDistance = 2000.0f;
inline constexpr int32_t kAmmoRefill = 7;
inline constexpr float kDummyFireDistance = 3000.0f;
inline constexpr float kBombOwnDistance = 500.0f;
inline constexpr float kBombPlayerDistance = 300.0f;
inline constexpr float kLowCoverHeight = 50.0f;
inline constexpr float kBeyondEscapePoint = 100.0f;
inline constexpr float kKillZoneChance = 0.3f;  // forcedie when the draw is above it
inline constexpr uint8_t kNoEscapePoint = 255;

// His states, in their list's order.
enum EAlbinoState : int {
    kAbPatrolWaypoints,
    kAbRunToPosition,
    kAbRunToAlternatePosition,
    kAbGreeting,
    kAbShowdownDialog,
    kAbDrawWeapon,
    kAbRunAlongRoute,
    kAbFightFromCover,
    kAbAttackTesker,
    kAbPickUpItem,
    kAbAimAndFire,
    kAbStates
};
// His places after the armed ones': RunToPositionState, GreetingState, FightFromCoverState,
// DrawWeaponState.
inline constexpr uint32_t kAbPlaces = kArPlaces + 4;
// His slots after the armed ones'.
inline constexpr uint32_t kAbSlotActivateListedItems = kArSlots;  // 183
inline constexpr uint32_t kAbSlotDrawWeaponAndAimAtTesker = kArSlots + 1;
inline constexpr uint32_t kAbSlotPickSpreadTargetPosition = kArSlots + 2;
inline constexpr uint32_t kAbSlots = kArSlots + 3;

struct SAlbinoSpreadArgs {  // PickSpreadTargetPosition
    float m_fDistance;
};
struct SAlbinoFollowUpArgs {  // DrawWeaponAndAimAtTesker
    uint32_t m_lResult;
};

struct SAlbinoRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _FUNCTIONCONTROLLER m_RootEnter;
    SBfState m_aStates[kAbStates];
    _FUNCTIONCONTROLLER m_GetAimDelay;
    _FUNCTIONCONTROLLER m_ActivateListedItems;
    _FUNCTIONCONTROLLER m_DrawWeaponAndAimAtTesker;
    _FUNCTIONCONTROLLER m_PickSpreadTargetPosition;
    _FUNCTIONCONTROLLER m_FightFromCover;
    _FUNCTIONCONTROLLER* m_apFunctions[kAbSlots];
    _STATECONTROLLER* m_apPlaces[kAbPlaces];
    uint16_t m_aProperties[40];
    char m_szName[24];
    uint16_t m_aPointerMap[22 + 3];  // the armed class's entries, then the state after the route
};
extern SAlbinoRecords g_Albino;
void AlbinoUse(SLibraryRecords& lib);
_STATECONTROLLER* AlbinoState(EAlbinoState state);
const char* AlbinoStateName(int state);

// Four times the usual hit points, cut to an integer (held within the integer's range; a value
// that is no number gives 0).
int32_t AlbinoHitPoints(float usual);

// An escape point as ChooseEscapePoint weighs it: its position and its height.
struct SEscapePoint {
    float m_afPosition[3];
    float m_fHeight;
};
// The choice among `count` points for a player at `player` and him at `own`, the point at
// `skip` left out: the index (kNoEscapePoint for none), whether it is low, and the position he
// runs to (his own position when none qualifies).
struct SEscapeChoice {
    uint8_t m_nIndex;
    bool m_bLow;
    float m_afTarget[3];
};
SEscapeChoice ChooseEscapePoint(const float* player, const float* own, const SEscapePoint* points, int count,
                                uint8_t skip);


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
    kM12Ssaffairguy,
    kM12Tourguide,
    kM12Tourist,
    kM12Touristpushable,
    kM12Touristwithsuitcase,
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
