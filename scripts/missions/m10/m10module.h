// M10, the level module of the hotel with its casino, bar, lounge and guest rooms ("M10.ps2"): its
// level controller (the three targets, the arrival cars and their passengers, the player's
// disguise flags, the exit and the paused box), the sound control that tells the level control
// where the targets and the two suitcases are, the eight character bases most of its people stand
// on, its module functions, its other level classes (in their least form until their behaviour
// is built) and its copy of the library.
#pragma once

#include "scripts/library/civilian/armed.h"
#include "scripts/library/controllers/levelcontrol.h"
#include "scripts/library/guard/guard.h"
#include "scripts/missions/missionframe.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace M10 {

KVN_MISSION_MODULE(75);

#define KVN_M10_AT_(rec, field, at, width) \
    static_assert(offsetof(rec, field) == (at) && sizeof(rec::field) == (width))

// ---------------------------------------------------------------------------------------------
// Payloads of the level's own messages (the scripts' 32-bit layout).

struct SCarFollowPathMsg {  // car_follow_path (2356)
    uint32_t m_rPath;
    float m_fSpeedMultiplier;
    uint8_t m_bStartAtPathStart;
    uint8_t m_aPad[3];
    uint32_t m_rReplyTo;
};
KVN_M10_AT_(SCarFollowPathMsg, m_fSpeedMultiplier, 4, 4);
KVN_M10_AT_(SCarFollowPathMsg, m_bStartAtPathStart, 8, 1);
KVN_M10_AT_(SCarFollowPathMsg, m_rReplyTo, 12, 4);
static_assert(sizeof(SCarFollowPathMsg) == 16);
struct STeleportIntoCarMsg {  // m10_teleportintocar (2753)
    uint32_t m_rCar;
};
struct SOrderDrinkMsg {  // evm10_orderdrink (2737)
    uint32_t m_rServeWaypoint;
    uint32_t m_rBottle;
    uint32_t m_rServedGlass;
    uint32_t m_rBottleSpot;
    uint32_t m_rServedGlassSpot;
    uint32_t m_rUsePoint;
};
static_assert(sizeof(SOrderDrinkMsg) == 24);
struct SPhotoStepMsg {  // evm10_comesowecantakepicture, _readyforpicture, _atpoint (2741-2743)
    int32_t m_iPoint;
};
struct SPictureDoneMsg {  // evm10_picturedone (2747)
    uint8_t m_bLast;
};
struct SRefMsg {  // m10_masterarrived (2706), m10_dialogbegins (2736), m10_sendacticaterecursive (2293)
    uint32_t m_rRef;
};
struct SInRoomMsg {  // m10_afrikaanerinroom (2286), m10_scientistinroom (2287)
    uint8_t m_bInRoom;
};
struct SSuitcaseRoomMsg {  // m10_suitcasedna (2288), m10_suitcasediamonds (2289): 0 none, 1 or 2
    int32_t m_iRoom;
};
static_assert(sizeof(SInRoomMsg) == 1 && sizeof(SSuitcaseRoomMsg) == 4 && sizeof(STeleportIntoCarMsg) == 4 &&
              sizeof(SPictureDoneMsg) == 1 && sizeof(SPhotoStepMsg) == 4 && sizeof(SRefMsg) == 4);

// ---------------------------------------------------------------------------------------------
// M10_M10_Levelcontrol.

// The flag word, by bit: other classes read these positions through the controller's state.
enum : uint32_t {
    kLcAfrikaanerKilled = 1u << 0,
    kLcTeskerWelcomed = 1u << 1,
    kLcCarPathFinished = 1u << 2,
    kLcTeskerInExitZone = 1u << 3,
    kLcSuitInListB = 1u << 4,
    kLcSuitMatchingOrInList = 1u << 5,
    kLcSuitInListA = 1u << 6,
    kLcSuitMatching = 1u << 7,
    kLcSuitInListC = 1u << 8,
    kLcPassengerArrived = 1u << 9,
    kLcScientistKilled = 1u << 10,
    kLcSheikKilled = 1u << 11,
};
inline constexpr uint32_t kLcAllTargetsKilled = kLcAfrikaanerKilled | kLcScientistKilled | kLcSheikKilled;
inline constexpr int kLcImports = 32;
inline constexpr float kLcFollowSpeedMultiplier = 1.0f;  // constFollowSpeedMultiplier
inline constexpr float kLcInitialRouteDelay = 26.0f;     // constInitialRouteDelay
// The car sequence's timed waits, in their order.
inline constexpr float kLcWaits[10] = {20.0f, kLcInitialRouteDelay, 5.0f, 20.0f, 5.0f, 20.0f, 5.0f, 10.0f, 10.0f, 31.0f};
// The delayed command keeps at most this many payload bytes of its own.
inline constexpr uint32_t kLcDelayedPayloadMax = 64;

struct SLevelcontrolVars {
    ::SLevelcontrolVars m_Base;
    uint32_t m_rSheik;
    uint32_t m_rSpare1, m_rSpare2, m_rSpare3, m_rSpare4;
    uint32_t m_rScientist;
    uint32_t m_rSpare5, m_rSpare6;
    uint32_t m_rAfrikaaner;
    uint32_t m_rSpare7, m_rSpare8, m_rSpare9;
    uint32_t m_rHiddenAtStart;
    uint32_t m_rActivateAtStart;
    uint32_t m_rPauseZone;
    uint32_t m_rPauseBox;
    uint32_t m_rIgnoredZone;
    uint32_t m_rSpare10;
    uint32_t m_rCar2;
    uint32_t m_rCar3;
    uint32_t m_rCar1;
    uint32_t m_rArrivalPath;
    uint32_t m_rDeparturePath;
    uint32_t m_rTourist2;
    uint32_t m_rTourist1;
    uint32_t m_rGate;
    uint32_t m_rMatchingSuit;
    uint32_t m_rSuitList;
    uint32_t m_rSuitListA;
    uint32_t m_rSuitListC;
    uint32_t m_rSuitListB;
    uint32_t m_rKilledListeners;
    uint32_t m_lFlags;
    uint32_t m_rLevelControl;
    float m_fDelay;
    uint32_t m_rCommandTarget;
    uint16_t m_iCommandMessage;
    uint64_t m_lCommandPayload;  // the caller's payload pointer, only read at the fork
};
KVN_M10_AT_(SLevelcontrolVars, m_rSheik, 4, 4);
KVN_M10_AT_(SLevelcontrolVars, m_rScientist, 24, 4);
KVN_M10_AT_(SLevelcontrolVars, m_rAfrikaaner, 36, 4);
KVN_M10_AT_(SLevelcontrolVars, m_rHiddenAtStart, 52, 4);
KVN_M10_AT_(SLevelcontrolVars, m_rCar2, 76, 4);
KVN_M10_AT_(SLevelcontrolVars, m_rCar1, 84, 4);
KVN_M10_AT_(SLevelcontrolVars, m_rGate, 104, 4);
KVN_M10_AT_(SLevelcontrolVars, m_rKilledListeners, 128, 4);
KVN_M10_AT_(SLevelcontrolVars, m_lFlags, 132, 4);
KVN_M10_AT_(SLevelcontrolVars, m_rLevelControl, 136, 4);
KVN_M10_AT_(SLevelcontrolVars, m_iCommandMessage, 148, 2);
KVN_M10_AT_(SLevelcontrolVars, m_lCommandPayload, 152, 8);
static_assert(sizeof(SLevelcontrolVars) == 160);

// The second per-thread block: a delayed-command thread's own copy of the command, its payload
// bytes among it.
struct SDelayedCommandBlock {
    float m_fDelay;
    uint32_t m_rTarget;
    uint16_t m_iMessage;
    uint16_t m_nPayloadSize;  // 0: no payload
    uint32_t m_lPad;
    uint8_t m_aPayload[kLcDelayedPayloadMax];
};
static_assert(sizeof(SDelayedCommandBlock) == 80);

// The function table's three entries, in order, and the other functions' records.
struct SLcSuitArgs {
    uint32_t m_rSuit;
    uint32_t m_lResult;
};
using LcIsSuitMatching = KvSlot<0, SLcSuitArgs>;
using LcIsSuitInListA = KvSlot<1, SLcSuitArgs>;
using LcIsSuitInListB = KvSlot<2, SLcSuitArgs>;
inline constexpr uint32_t kLcSlots = 3;
struct SLcDelayedArgs {  // StartDelayedCommandFork
    float m_fDelay;
    uint32_t m_rTarget;
    uint16_t m_iMessage;
    uint64_t m_lPayload;  // a pointer to the payload, or 0
    uint64_t m_lHandle;   // the new thread's
};

struct SLevelcontrolRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _STATECONTROLLER m_SendCarsAlongPaths;
    _FUNCTIONCONTROLLER m_SendCarsAlongPathsRun;
    _STATECONTROLLER m_SendDelayedCommand;
    _FUNCTIONCONTROLLER m_SendDelayedCommandRun;
    _FUNCTIONCONTROLLER m_aSlots[kLcSlots];
    _FUNCTIONCONTROLLER* m_apFunctions[kLcSlots];
    _FUNCTIONCONTROLLER m_IsSuitMatchingOrInList;
    _FUNCTIONCONTROLLER m_IsSuitInListC;
    _FUNCTIONCONTROLLER m_StartDelayedCommandFork;
    _STATECONTROLLER* m_apPlaces[1];  // virtual state 0: SendCarsAlongPathsState
    uint16_t m_aProperties[4];
    uint16_t m_aForkMap[4];  // the fork's handle, a running state of the script
    char m_szName[24];
};
extern SLevelcontrolRecords g_Levelcontrol;
void LevelcontrolUse(SLibraryRecords& lib);
SLevelcontrolVars* LcVars(_ScriptState* ctx);
// The level controller's instance from its script state handle (FindScriptStateByRef's answer);
// null when it is gone or is no M10 controller.
SLevelcontrolVars* LcFromState(uint32_t state);
// The five disguise flags for a suit, as the controller sets them on teskerchangeclothes.
uint32_t LcDisguiseFlags(const SLevelcontrolVars& v, uint32_t suit, uint32_t flags);

// ---------------------------------------------------------------------------------------------
// M10_M10_Soundcontrol.

struct SSoundcontrolVars {
    uint32_t m_rAfrikaanerRoomBox1;
    uint32_t m_rScientistRoomBox;
    uint32_t m_rAfrikaanerRoomBox2;
    uint32_t m_rScientist;
    uint32_t m_rAfrikaaner;
    uint32_t m_rDnaSuitcase;
    uint32_t m_rDiamondsSuitcase;
    uint8_t m_bAfrikaanerInRoom;
    uint8_t m_bScientistInRoom;
    int32_t m_iSuitcaseDnaRoom;
    int32_t m_iSuitcaseDiamondsRoom;
    uint32_t m_rLevelControl;
    uint32_t m_rLevelControlState;
};
KVN_M10_AT_(SSoundcontrolVars, m_bAfrikaanerInRoom, 28, 1);
KVN_M10_AT_(SSoundcontrolVars, m_iSuitcaseDnaRoom, 32, 4);
KVN_M10_AT_(SSoundcontrolVars, m_rLevelControlState, 44, 4);
static_assert(sizeof(SSoundcontrolVars) == 48);

struct SSoundcontrolRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _FUNCTIONCONTROLLER m_RootEnter;
    _STATECONTROLLER m_Idle;
    _FUNCTIONCONTROLLER m_IdleRun;
    _FUNCTIONCONTROLLER m_ReportAfrikaanerInRoom;
    _FUNCTIONCONTROLLER m_ReportScientistInRoom;
    _FUNCTIONCONTROLLER m_ReportSuitcaseDna;
    _FUNCTIONCONTROLLER m_ReportSuitcaseDiamonds;
    uint16_t m_aProperties[2];
    char m_szName[24];
};
extern SSoundcontrolRecords g_Soundcontrol;
void SoundcontrolUse(SLibraryRecords& lib);
SSoundcontrolVars* ScVars(_ScriptState* ctx);

// ---------------------------------------------------------------------------------------------
// The character bases.

// M10_M10_Civilian: the library civilian, then its four switches.
struct SCivilianVars {
    ::SCivilianVars m_Civilian;
    uint8_t m_bInitIgnoresTrespassing;
    uint8_t m_bInitWarnsTrespassers;
    uint8_t m_bInitDeaf;
    uint8_t m_bInitBlind;
};
static_assert(offsetof(SCivilianVars, m_bInitIgnoresTrespassing) == 752 && sizeof(SCivilianVars) == 760);
// M10_M10_Armed and M10_M10_Guard: the library class, then three switches.
struct SArmedVars {
    ::SArmedVars m_Armed;
    uint8_t m_bInitIgnoresTrespassing;
    uint8_t m_bInitDeaf;
    uint8_t m_bInitBlind;
};
static_assert(offsetof(SArmedVars, m_bInitIgnoresTrespassing) == 768 && sizeof(SArmedVars) == 776);
struct SGuardVars {
    ::SGuardVars m_Guard;
    uint8_t m_bInitIgnoresTrespassing;
    uint8_t m_bInitDeaf;
    uint8_t m_bInitBlind;
};
static_assert(offsetof(SGuardVars, m_bInitIgnoresTrespassing) == 848 && sizeof(SGuardVars) == 856);

// The private area of the room classes, after their base's part (at a 4-byte boundary).
struct SRoomArea {
    uint32_t m_rAreaRoom1;
    uint32_t m_rAreaRoom2;
    uint32_t m_rAreaRoom3;
    uint32_t m_rAreaBox1;
    uint32_t m_rAreaBox2;  // 0: none
    uint8_t m_bAllowListBSuits;
    uint32_t m_rLevelControlState;
};
KVN_M10_AT_(SRoomArea, m_bAllowListBSuits, 20, 1);
KVN_M10_AT_(SRoomArea, m_rLevelControlState, 24, 4);
static_assert(sizeof(SRoomArea) == 28);
struct SCivilianRoomVars {
    SCivilianVars m_Base;
    SRoomArea m_Area;
};
struct SArmedRoomVars {
    SArmedVars m_Base;
    SRoomArea m_Area;
};
struct SGuardRoomVars {
    SGuardVars m_Base;
    SRoomArea m_Area;
};
static_assert(offsetof(SCivilianRoomVars, m_Area) == 760 && offsetof(SArmedRoomVars, m_Area) == 776 &&
              offsetof(SGuardRoomVars, m_Area) == 856);
// M10_M10_Guard_Viplounge: the guard's, then the next warning's number.
struct SViploungeVars {
    SGuardVars m_Base;
    int32_t m_iTrespassWarning;
};
KVN_M10_AT_(SViploungeVars, m_iTrespassWarning, 856, 4);

// The trespassing mark in a sighting's perception flags, and the sighting's payload.
inline constexpr uint32_t kTrespassingMark = 1u << 27;
struct SSightingMsg {  // objectvisible (2056), objectvisibleupdate (2338)
    uint32_t m_rObject;
    uint32_t m_lPerceptionFlags;
    uint32_t m_lRest;
};
static_assert(sizeof(SSightingMsg) == 12);
inline constexpr const char* kTrespassLines[3] = {
    "AllLevels/Oneliners/Generic/Guards/Visuals/Trespassing/FirstWarnings/All_G_G_V_Tres_1W_01G",
    "AllLevels/Oneliners/Generic/Guards/Visuals/Trespassing/SecondWarnings/All_G_G_V_Tres_2W_02G",
    "AllLevels/Oneliners/Generic/Guards/Visuals/Trespassing/ThirdWarnings/All_G_G_V_Tres_3W_01G"};

// IsObjectInArea's record.
struct SRoomAreaArgs {
    uint32_t m_rObject;
    uint32_t m_lResult;
};

// One base class's records: its class, its root with its run and enter, its property list and,
// for the two with overrides, its own table.
struct SBaseRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _FUNCTIONCONTROLLER m_RootEnter;
    uint16_t m_aProperties[kMissionPropertyRoom];
    char m_szName[40];
};
extern SBaseRecords g_Civilian, g_Armed, g_Guard;
// A room class's records: the base's, and its IsObjectInArea (SRoomAreaArgs).
struct SRoomRecords {
    SBaseRecords m_Base;
    _FUNCTIONCONTROLLER m_IsObjectInArea;
};
extern SRoomRecords g_CivilianRoom, g_ArmedRoom, g_GuardRoom;
struct SStaffRecords {
    SBaseRecords m_Base;
    _FUNCTIONCONTROLLER m_DisableUpperBodyHoldAnimations;
    _FUNCTIONCONTROLLER m_OnStandUp;
    _FUNCTIONCONTROLLER* m_apFunctions[kCvSlots];
};
extern SStaffRecords g_Staffsittobekilled;
struct SViploungeRecords {
    SBaseRecords m_Base;
    _FUNCTIONCONTROLLER m_SpeakTrespassWarning;
    _FUNCTIONCONTROLLER* m_apFunctions[kGdSlots];
};
extern SViploungeRecords g_GuardViplounge;
inline constexpr uint32_t kStaffDisableUbSlot = 145;  // Alllevels_Human_DisableUpperBodyHoldAnimations
inline constexpr uint32_t kStaffOnStandUpSlot = 146;  // Alllevels_Human_OnStandUp

// The library flags the bases' switches decide at their start: m_bIgnoresTrespassing,
// m_bDeaf and m_bBlind in the converter's flag word, m_bWarnsTrespassers in the civilian's flags.
void BaseSetIgnoresTrespassing(_ScriptState* ctx, bool on);
void BaseSetDeaf(_ScriptState* ctx, bool on);
void BaseSetBlind(_ScriptState* ctx, bool on);
void BaseSetWarnsTrespassers(_ScriptState* ctx, bool on);
// A base's records filled at attach from its base (its table, virtual states and root; its
// property list the base's with `own` after it).
void BaseUse(SBaseRecords& r, _SCRIPTCREATOR* base, std::initializer_list<uint16_t> own);

// The room civilian's root run (the scientist's least form starts with it; his patch row names it).
float CivilianRoomRootRun(_ScriptState* ctx);

void CivilianUse(SLibraryRecords& lib);
void CivilianRoomUse(SLibraryRecords& lib);
void ArmedUse(SLibraryRecords& lib);
void ArmedRoomUse(SLibraryRecords& lib);
void GuardUse(SLibraryRecords& lib);
void GuardRoomUse(SLibraryRecords& lib);
void StaffsittobekilledUse(SLibraryRecords& lib);
void GuardViploungeUse(SLibraryRecords& lib);

// The room classes' shared steps: the area's six properties read after the base's, the root
// enter's search for the controller's state, the area test and the sighting's step.
void RoomAreaImports(SRoomArea* area);
void RoomAreaFindControl(SRoomArea* area);
bool RoomIsObjectInArea(const SRoomArea& area, uint32_t object);
// The sighting's step: false when the controller's state could not be had (the thread is ended
// and the message kept from the base), else true with the mark set in the payload when due.
bool RoomSighting(_ScriptState* ctx, const SRoomArea& area, void* payload);

// ---------------------------------------------------------------------------------------------
// The module functions.

// The members of the calling character that M10_RetrieveItem and M10_ExplodeBombInSuitcase use,
// as byte offsets into its instance (the caller's class names them).
struct SCallerMembers {
    uint32_t m_lRetrieveItem;     // REF
    uint32_t m_lBombSuitcase;     // REF
    uint32_t m_lPutSuitcaseAnim;  // 16-bit animation id
    uint32_t m_lGetSuitcaseAnim;
    uint32_t m_lCheckSuitcaseAnim;
};
struct SChangeStateArgs {  // M10_ChangeState3
    _STATECONTROLLER* m_pState;
};
struct SItemFnArgs {  // M10_RetrieveItem, M10_ExplodeBombInSuitcase
    const SCallerMembers* m_pMembers;
    uint32_t m_lResult;
    // The function's own.
    uint32_t m_rItem;
    uint32_t m_rBomb;
    int16_t m_nSuitcasePut;
    int16_t m_nSuitcaseGet;
};
inline constexpr float kRetrieveReach = 500.0f;
inline constexpr float kRetrievePickUp = 100.0f;
inline constexpr const char* kSuitcasePutAnim = "/Movement/Put_Suitcase";
inline constexpr const char* kSuitcaseGetAnim = "/Movement/Get_Suitcase";
inline constexpr const char* kBombItem = "Equip_Bomb_01";
inline constexpr uint32_t kSuitcaseAnimMode = 0x801;

struct SModuleFnRecords {
    _FUNCTIONCONTROLLER m_ChangeState3;
    _FUNCTIONCONTROLLER m_RetrieveItem;
    _FUNCTIONCONTROLLER m_ExplodeBombInSuitcase;
};
extern SModuleFnRecords g_ModuleFns;
// The module's function of a name (its own, the library's under the level's name, or an alias of
// one of the three bodies); null for a name the module does not carry.
_FUNCTIONCONTROLLER* ModuleFunction(const char* name);
// The names the module carries, in their order (null-ended).
extern const char* const kModuleFunctionNames[];

// ---------------------------------------------------------------------------------------------
// The other level classes, in their least form, in class-list order.
enum EM10LeastForm : int {
    kM10CroupierBlackjack,
    kM10GamblerBlackjack,
    kM10Angryneighbor,
    kM10Pokerplayer,
    kM10Cowboy,
    kM10CivilianDialog,
    kM10GuardDialog,
    kM10Afrikaaner,
    kM10Scientist,
    kM10Scientistbodyguard,
    kM10Scientistbodyguard2,
    kM10Sheik,
    kM10Sheikbodyguard,
    kM10SheikbodyguardKemal,
    kM10Checkpointguard,
    kM10Sittingguard,
    kM10Receptionist,
    kM10Bartender,
    kM10Waitress,
    kM10Drunkenfemale,
    kM10Drunkenmale,
    kM10UsepointBar,
    kM10Croupierroulette,
    kM10Gambler,
    kM10Flirters,
    kM10Welcomegirl,
    kM10Bellydancer,
    kM10Cleaningstaff,
    kM10Lobbysuitecasemover,
    kM10Lobbyphototourists,
    kM10Slotmachinegambler,
    kM10Casinobarpatron,
    kM10WaitressBuzzgirl,
    kM10Drunkmaninbar,
    kM10Ledgerpigeon,
    kM10Floor7Waiter,
    kM10CivilianNexttoscientistguy,
    kM10CivilianSmokingwaiter,
    kM10ScientistbodyguardRoom,
    kM10TouristArrive,
    kM10LeastForms
};
static_assert(kM10LeastForms == 40);
extern SMissionLeastForm g_aLeastForms[kM10LeastForms];
void LeastFormsUse(SLibraryRecords& lib);

}  // namespace M10
