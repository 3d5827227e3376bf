// Alllevels_Guard, the armed characters of the levels: on top of the civilian class they arm
// themselves at their posts or paths, register with their quarters and the radio, and react to
// perceptions more firmly. This header holds the class's data: its instance variables, statics,
// function-table slots, states, virtual places and one module's records.
//
// As with the civilian, the code is compiled once; each module places its own copy of the records
// through KVN_LIBRARY_RECORDS and GuardUse points the code at them.
#pragma once

#include "engine/script/scriptkit.h"
#include "scripts/library/civilian/civilian.h"

#include <cstddef>
#include <cstdint>

// guardFlags bits.
enum : uint32_t {
    kGdUsesQuarters = 1u << 0,
    kGdWeaponAlwaysDrawn = 1u << 1,
    kGdTeskerHoldsSuitcase = 1u << 2,
    kGdFriskInProgress = 1u << 3,
    kGdAccessGrantFlag = 1u << 4,
    kGdWeaponSurrendered = 1u << 5,
    kGdLockpickSearchPending = 1u << 6,
    kGdLoadedBit7 = 1u << 7,
};

// The class's instance variables, in order after the civilian's.
struct SGuardVars {
    SCivilianVars m_Civilian;
    uint32_t m_lGuardFlags;          // guardFlags
    int8_t m_cDenyAccessCount;       // denyAccessCount
    int8_t m_cClothDenyCount;        // clothDenyCount
    int8_t m_cFriskWarningCount;     // friskWarningCount
    int32_t m_iGuardRadioChannel;    // guardRadioChannel (-1: none)
    float m_fLastFriskWarningTime;   // lastFriskWarningTime
    uint32_t m_rGrantedActor;        // grantedActor
    uint32_t m_rFriskTarget;         // friskTarget
    uint32_t m_rCarriedItem;         // carriedItem
    uint32_t m_rConfiscatedWeapon;   // confiscatedWeapon
    uint32_t m_rSecurityDevice;      // securityDevice
    uint32_t m_rSuitcaseAtFriskStart;  // suitcaseAtFriskStart
    uint32_t m_rSuitcaseToCheck;     // suitcaseToCheck
    uint32_t m_rQuartersGeom;        // quartersGeom
    uint32_t m_rWeaponTemplate;      // weaponTemplate
    _STATECONTROLLER* m_pIdleBeforeRearm;  // idleBeforeRearm
    _STATECONTROLLER* m_pIdleBeforeTask;   // idleBeforeTask
    uint32_t m_rQuarterController;   // quarterController (0: none)
    float m_afFriskAnchor[3];        // friskAnchor
    int32_t m_iCombatProfile;        // combatProfile
};
#define KVN_GD_AT_(rec, field, at, width) static_assert(offsetof(rec, field) == (at) && sizeof(rec::field) == (width))
KVN_GD_AT_(SGuardVars, m_lGuardFlags, 752, 4);
KVN_GD_AT_(SGuardVars, m_cDenyAccessCount, 756, 1);
KVN_GD_AT_(SGuardVars, m_cClothDenyCount, 757, 1);
KVN_GD_AT_(SGuardVars, m_cFriskWarningCount, 758, 1);
KVN_GD_AT_(SGuardVars, m_iGuardRadioChannel, 760, 4);
KVN_GD_AT_(SGuardVars, m_fLastFriskWarningTime, 764, 4);
KVN_GD_AT_(SGuardVars, m_rGrantedActor, 768, 4);
KVN_GD_AT_(SGuardVars, m_rFriskTarget, 772, 4);
KVN_GD_AT_(SGuardVars, m_rCarriedItem, 776, 4);
KVN_GD_AT_(SGuardVars, m_rConfiscatedWeapon, 780, 4);
KVN_GD_AT_(SGuardVars, m_rSecurityDevice, 784, 4);
KVN_GD_AT_(SGuardVars, m_rSuitcaseAtFriskStart, 788, 4);
KVN_GD_AT_(SGuardVars, m_rSuitcaseToCheck, 792, 4);
KVN_GD_AT_(SGuardVars, m_rQuartersGeom, 796, 4);
KVN_GD_AT_(SGuardVars, m_rWeaponTemplate, 800, 4);
KVN_GD_AT_(SGuardVars, m_pIdleBeforeRearm, 808, 8);
KVN_GD_AT_(SGuardVars, m_pIdleBeforeTask, 816, 8);
KVN_GD_AT_(SGuardVars, m_rQuarterController, 824, 4);
KVN_GD_AT_(SGuardVars, m_afFriskAnchor, 828, 12);
KVN_GD_AT_(SGuardVars, m_iCombatProfile, 840, 4);
static_assert(sizeof(SGuardVars) == 848);

// The class statics of one module, in their saved order.
struct SGuardStatics {
    uint32_t savedTrespassResponder;
    uint32_t savedReverseStorageDirection;
    int32_t savedStorageApproachCount;
    float savedLastTrespassCheckTime;
    uint32_t savedBodyToBag;
};
KVN_GD_AT_(SGuardStatics, savedBodyToBag, 16, 4);
static_assert(sizeof(SGuardStatics) == 20);
#undef KVN_GD_AT_

// The slots the class overrides or adds.
using GdEnterIdle = KvSlot<3, KvNoLocals>;
using GdRecoverFromUnconsciousness = KvSlot<64, KvNoLocals>;
using GdReactToIntrusion = KvSlot<164, KvNoLocals>;
using GdReactToPerceivedEvent = KvSlot<169, SCvEventArgs>;
using GdReactToVisibleBody = KvSlot<170, SCvGeomArgs>;
using GdSpeakWarningForPerceptionLevel = KvSlot<172, SCvSuitReasonArgs>;
using GdInvestigateDistractionSound = KvSlot<173, KvNoLocals>;
using GdSetReactionLevels = KvSlot<181, KvNoLocals>;
// The trespass answer (slot 182) and the shadowing: the perception, then the function's own.
struct SGdTrespassArgs {
    PerceptionRecord m_Record;
    int32_t m_iWarning;
    float m_fInterval;
    float m_fDeadline;
    float m_fLastMove;
    float m_afAnchor[3];
    float m_fDistance;
};
using GdRespondToTrespassingTesker = KvSlot<182, SGdTrespassArgs>;
// A warning's step (slots 186, 191-193) and a yes/no answer (slot 194).
struct SGdCountArgs {
    int32_t m_iCount;
};
struct SGdAnswerArgs {
    uint32_t m_lResult;
};
using GdSpeakFriskWontStandStillWarning = KvSlot<186, SGdCountArgs>;
using GdSpeakFriskStart = KvSlot<187, KvNoLocals>;
using GdSpeakFriskOk = KvSlot<188, KvNoLocals>;
using GdSpeakFriskConfiscate = KvSlot<189, KvNoLocals>;
using GdSpeakAttackingPain = KvSlot<190, KvNoLocals>;
using GdSpeakFriskWithGunWarning = KvSlot<191, SGdCountArgs>;
using GdSpeakFriskWithGunAggressiveWarning = KvSlot<192, SGdCountArgs>;
using GdSpeakTrespassWarning = KvSlot<193, SGdCountArgs>;
using GdShouldDenyAccess = KvSlot<194, SGdAnswerArgs>;
using GdDenyAccess = KvSlot<203, SCvGeomArgs>;
using GdFinishQuartersTask = KvSlot<183, KvNoLocals>;
// The weapon put away at the storage (slot 184) and a stored weapon taken: the weapon, the
// storage reference (slot 184 only), then the function's own.
struct SGdWeaponArgs {
    uint32_t m_rWeapon;
    uint32_t m_rStorageRef;
    int32_t m_iKey;
    uint32_t m_rTemplate;
};
using GdStoreConfiscatedWeapon = KvSlot<184, SGdWeaponArgs>;
// The frisk's steps: the denials the box counted (slot 201), the box and whether the weapon was
// given up (slot 202).
struct SGdDenialsArgs {
    int32_t m_iDenials;
};
struct SGdBoxArgs {
    uint32_t m_rBox;
    uint32_t m_lResult;
    float m_fStart;  // the function's own
};
// The frisk another script starts (slot 185): the actor and the level's frisk operation.
struct SGdFriskOpArgs {
    uint32_t m_rActor;
    int32_t m_iOperation;
};
using GdSetupFriskOperation = KvSlot<185, SGdFriskOpArgs>;
using GdAfterFriskTurn = KvSlot<195, KvNoLocals>;
using GdPutAwaySecurityDevice = KvSlot<196, KvNoLocals>;
using GdMoveToWarnedActor = KvSlot<197, SGdAnswerArgs>;
using GdStartFrisk = KvSlot<198, KvNoLocals>;
using GdPlayFriskOkAnimation = KvSlot<199, KvNoLocals>;
using GdOnFriskWeaponWaitFailed = KvSlot<200, KvNoLocals>;
using GdHandleFriskFailure = KvSlot<201, SGdDenialsArgs>;
using GdHandleSurrenderWeapon = KvSlot<202, SGdBoxArgs>;

// FollowTargetWithOffset: run beyond the run distance to the offset point in the target's frame,
// calling the while-waiting function between looks; the result (1 no move, 2 close enough,
// else the path status).
struct SGdFollowArgs {
    float m_fRunDistance;
    float m_afOffset[3];
    uint32_t m_rTarget;
    BfFollowUp m_pWhileWaiting;
    int32_t m_iResult;
    // The function's own.
    float m_afGoal[3];
    float m_afNew[3];
    float m_fStop;
    uint32_t m_lMove;   // a move is to be started
    uint32_t m_lMoved;  // the goal moved this round: the wait follows at once
};

// The level's frisk operation.
enum EFriskOp : int32_t {
    eFriskOp_Attack = 0,
    eFriskOp_DefendAreaNormal = 1,
    eFriskOp_DefendAreaAggressive = 2,
    eFriskOp_TakeWeapons = 3,
};
// The search's own words in the state variables: the device found a weapon (bit 0), the handle
// of the device's looping sound.
struct SGdFriskVars {
    uint32_t m_lWeaponFound;
    uint32_t m_hDetectorSound;
};
inline constexpr uint32_t kGdFirstOwnSlot = 181;
inline constexpr uint32_t kGdSlots = 204;
inline constexpr int kGdOverrides = 15;

// The states of the class, in their list's order (root first), each after its parent.
#define KVN_GUARD_STATES(X)                                                                                        \
    X(WalkToSuitcasePlaceState) X(FriskSearchState) X(FriskTeskerState) X(SuitcaseCheckState)                     \
    X(GetWeaponFromStorageState) X(QuartersIdleState) X(PickUpSuitcaseState) X(PickUpConfiscatedWeaponState)      \
    X(StoreConfiscatedWeaponState) X(StoreHeldWeaponState) X(DeliverItemToStorageState) X(WalkToBodyToBagState)   \
    X(DragBodyToBagState) X(ReactToPerceptionState) X(NotorietyResponseState) X(KeyholeReactionState)             \
    X(UseObjectState) X(ConfrontIntruderState) X(InvestigateClimbingTeskerState) X(SoundResponseState)            \
    X(WarnAboutLockpickingState) X(FightFromCoverState)
enum EGuardState : int {
#define KVN_GUARD_STATE_ENUM_(n) kGd_##n,
    KVN_GUARD_STATES(KVN_GUARD_STATE_ENUM_)
#undef KVN_GUARD_STATE_ENUM_
        kGdStates
};

// The places of the virtual-state table past the civilian's (20 is replaced).
enum : uint32_t {
    kGdPlaceWalkToBodyToBag = 24,
    kGdPlaceDeliverItemToStorage = 25,
    kGdPlaceStoreHeldWeapon = 26,
    kGdPlaceWalkToSuitcasePlace = 27,
    kGdPlaceNotorietyResponse = 28,
    kGdPlaceFriskSearch = 29,
    kGdPlaceFriskTesker = 30,
};
inline constexpr uint32_t kGdPlaces = 31;

// One state's descriptors.
struct SGdState {
    _STATECONTROLLER m_State;
    _FUNCTIONCONTROLLER m_Run;
};

// One module's records of the class.
struct SGuardRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _FUNCTIONCONTROLLER m_RootEnter;
    SGdState m_aStates[kGdStates];
    _FUNCTIONCONTROLLER m_YieldOneFrame;
    _FUNCTIONCONTROLLER m_aSlots[kGdSlots - kGdFirstOwnSlot + kGdOverrides];  // 181-203, overrides
    _FUNCTIONCONTROLLER* m_apFunctions[kGdSlots];
    _STATECONTROLLER* m_apPlaces[kGdPlaces];
    uint16_t m_aPointerMap[22 + 3];  // the human's entries, then the two saved idle states
    uint16_t m_aProperties[13];      // the civilian's, then the guard's six
    SGuardStatics m_Statics;
    SPcStaticRow m_aStaticRows[2];
    char m_szName[24];
    // Functions called directly, placed last so the records before them keep their offsets.
    _FUNCTIONCONTROLLER m_CheckAndDenyAccess;
    _FUNCTIONCONTROLLER m_AttachSecurityDevice;
    _FUNCTIONCONTROLLER m_FriskSearchEnter;
    _FUNCTIONCONTROLLER m_FriskSearchDestroy;
    _FUNCTIONCONTROLLER m_ReactToDroppedWeapon;
    _FUNCTIONCONTROLLER m_HandleItemPickedUp;
    _FUNCTIONCONTROLLER m_DeliverEnter;
    _FUNCTIONCONTROLLER m_DeliverDestroy;
    _FUNCTIONCONTROLLER m_HandlePickedUpWeapon;
    _FUNCTIONCONTROLLER m_HandlePickedUpProjectileWeapon;
    _FUNCTIONCONTROLLER m_StoreConfiscatedDestroy;
    _FUNCTIONCONTROLLER m_GetWeaponFromStorage;
    _FUNCTIONCONTROLLER m_RetrieveStoredWeapon;
    _FUNCTIONCONTROLLER m_QuartersIdleEnter;
    _FUNCTIONCONTROLLER m_FollowTargetWithOffset;
    _FUNCTIONCONTROLLER m_WarnActor;
    _FUNCTIONCONTROLLER m_SuitcaseCheckEnter;
    _FUNCTIONCONTROLLER m_FriskTeskerDestroy;
    _FUNCTIONCONTROLLER m_ReactToVisibleBody;
    _FUNCTIONCONTROLLER m_ReportDeadBody;
    _FUNCTIONCONTROLLER m_ReportCorpseVisible;
    _FUNCTIONCONTROLLER m_PlayLookWatchAnimation;
    _FUNCTIONCONTROLLER m_WalkToBodyEnter;
    _FUNCTIONCONTROLLER m_WalkToBodyDestroy;
    _FUNCTIONCONTROLLER m_DragBodyEnter;
    _FUNCTIONCONTROLLER m_DragBodyDestroy;
    _FUNCTIONCONTROLLER m_ApproachTrespasser;
    _FUNCTIONCONTROLLER m_CheckTrespassPeriodically;
    _FUNCTIONCONTROLLER m_ReactToPerceptionDestroy;
    _FUNCTIONCONTROLLER m_ConfrontEnter;
    _FUNCTIONCONTROLLER m_ConfrontDestroy;
    _FUNCTIONCONTROLLER m_WalkToSuitcasePlaceEnter;
};

// Points the class's code at a module's records and fills its states, table and places from the
// civilian's records (LibraryUse calls it after the civilian's).
void GuardUse(SGuardRecords* records, SCivilianRecords* civilian, SHumanRecords* human);
SGuardRecords* GuardInUse();

SGuardVars* GdVars(_ScriptState* ctx);
_STATECONTROLLER* GdState(EGuardState state);
const char* GdStateName(int state);
bool GdIsGuard(const _ScriptState* ctx);
// The state in a place of the instance's class's virtual-state table (the most derived one's).
_STATECONTROLLER* GdPlace(const _ScriptState* ctx, uint32_t place);

// Whether the distraction filter lets a guard of `profile` investigate at `difficulty`.
bool GdInvestigatesDistraction(uint32_t difficulty, int32_t profile);
// The speech of a warning step: the trespass warning's 37, 36, 35, the frisk's 54, 52, 53.
int32_t GdTrespassWarningSpeech(int32_t count);
int32_t GdFriskWontStandStillSpeech(int32_t count);
// The step after `count` of the access-denial warnings: 1, 2, 3, 0, 1, ...
int8_t GdNextDenyCount(int8_t count);

// The rounds a profile-0 guard loads for a draw r in [0, 1).
int GdStartRounds(float r);

// Class entry points.
void Alllevels_Guard_Initialize();
void Alllevels_Guard_Imports(_ScriptState* root);
void Alllevels_Guard_ProcessMessage(_ScriptState* ctx, unsigned short id, void* payload);
float Alllevels_Guard_root_run(_ScriptState* ctx);
float Alllevels_Guard_root_enter(_ScriptState* ctx);
void Alllevels_Guard_ChooseDefaultStates(_ScriptState* ctx);

float Alllevels_Guard_EnterIdle(_ScriptState* ctx);
float Alllevels_Guard_RecoverFromUnconsciousness(_ScriptState* ctx);
float Alllevels_Guard_ReactToIntrusion(_ScriptState* ctx);
float Alllevels_Guard_ReactToPerceivedEvent(_ScriptState* ctx);
float Alllevels_Guard_SpeakWarningForPerceptionLevel(_ScriptState* ctx);
float Alllevels_Guard_InvestigateDistractionSound(_ScriptState* ctx);
float Alllevels_Guard_SetReactionLevels(_ScriptState* ctx);
float Alllevels_Guard_YieldOneFrame(_ScriptState* ctx);
float Alllevels_Guard_DenyAccess(_ScriptState* ctx);
float Alllevels_Guard_CheckAndDenyAccess(_ScriptState* ctx);
// The speech slots and the do-nothing answers of the access denials and the frisk.
void GuardFillAccessSlots(SGuardRecords* records);
// The frisk's slots, its direct functions and its states' run, enter, destroy and messages.
void GuardFillFriskSlots(SGuardRecords* records);
void GuardFillFriskStates(SGuardRecords* records);
SGdFriskVars* GdFriskVars(_ScriptState* ctx);
// The frisk's messages: to the own geom without payload, to the frisk box with the frisked actor.
void GdTellSelf(_ScriptState* ctx, unsigned short id);
void GdTellBox(_ScriptState* ctx, uint32_t box, unsigned short id);
int16_t GdAnim(_ScriptState* ctx, const char* name);
// The frisk's approach (slot 197 and the follow with its warnings), the surrender (slot 202), the
// frisk other scripts start (slot 185) and the suitcase check.
void GuardFillApproachSlots(SGuardRecords* records);
void GuardFillSuitcaseSlots(SGuardRecords* records);
void GuardFillSuitcaseStates(SGuardRecords* records);
// The storage's slots (127, 130) and the delivery state's run, enter and destroy.
void GuardFillStorageSlots(SGuardRecords* records);
void GuardFillStorageStates(SGuardRecords* records);
// The bodies: slots 135, 136 and 170, the bagging's states and the mood of its bag change.
void GuardFillBodySlots(SGuardRecords* records);
void GuardFillBodyStates(SGuardRecords* records);
void Alllevels_Guard_SetRandomDisgustMood(_ScriptState* ctx);
// The trespass answer (slot 182), the shadowing and the follow's check.
void GuardFillTrespassSlots(SGuardRecords* records);
// The suspicious level's state (its run, destroy and messages) and the intruder's confrontation.
void GuardFillSuspiciousStates(SGuardRecords* records);
// The threatening level's state (the attack) and the dangerous level's (the source object used).
void GuardFillThreatStates(SGuardRecords* records);
// Takes an accepted quarter task (type 1, a weapon, or 3, a suitcase: true, the idle state is now
// its fetch); other types are ignored.
bool GdStartQuartersTask(_ScriptState* ctx, int32_t type, uint32_t item);
// The idle state saved before a task or a weapon fetch, to go back to: a state of the guard, the
// civilian, the human or the path follow; anything else (a save may name any module data) is
// replaced by the idle state the start would choose. Null stays null.
_STATECONTROLLER* GdSavedIdle(_ScriptState* ctx, _STATECONTROLLER* saved);
// A guard of the quarters: usesQuarters and quartersGeom set.
bool GdQuartersGuard(_ScriptState* ctx);
// The weapon routes (slots 125, 128, 184 and their states) and the rearming (GetWeaponFromStorage,
// its states and RetrieveStoredWeapon).
void GuardFillWeaponSlots(SGuardRecords* records);
void GuardFillWeaponStates(SGuardRecords* records);
void GuardFillRearmSlots(SGuardRecords* records);
void GuardFillRearmStates(SGuardRecords* records);
// Takes `actor` as the one to frisk unless a frisk is in progress; true when the search (the
// class's place 29) is to follow.
bool GdBeginSuitcaseCheck(_ScriptState* ctx, uint32_t actor);
float Alllevels_Guard_GoIdle_run(_ScriptState* ctx);

#define KVN_GD_DESC_(fn, Locals) {&fn, KvFrameSize<Locals>(), 0, 0, nullptr}

// The class's records in a module (states, table, places and pointer map are filled by GuardUse).
#define KVN_GUARD_RECORDS_INIT(name, cv)                                                                           \
    {{name.m_szName, sizeof(SGuardVars), sizeof(UCvStateVars), &name.m_Root, &cv.m_Class, name.m_apPlaces,          \
      &Alllevels_Guard_ProcessMessage, &Alllevels_Guard_Initialize, name.m_aStaticRows, &Alllevels_Guard_Imports,  \
      nullptr, nullptr, nullptr, name.m_aProperties},                                                              \
     {&name.m_RootRun, nullptr, nullptr, nullptr, name.m_apFunctions, 1, 5, kGdSlots, nullptr, name.m_aPointerMap}, \
     KVN_GD_DESC_(Alllevels_Guard_root_run, KvNoLocals),                                                           \
     KVN_GD_DESC_(Alllevels_Guard_root_enter, KvNoLocals),                                                         \
     {},                                                                                                           \
     KVN_GD_DESC_(Alllevels_Guard_YieldOneFrame, KvNoLocals),                                                      \
     {},                                                                                                           \
     {},                                                                                                           \
     {},                                                                                                           \
     {},                                                                                                           \
     {(2 << 3) | 0, (1 << 3) | 2, (1 << 3) | 5, (1 << 3) | 2, (1 << 3) | 2, (1 << 3) | 0, (1 << 3) | 5,           \
      (1 << 3) | 2, (1 << 3) | 2, (1 << 3) | 5, (2 << 3) | 0, 6},                                                   \
     {},                                                                                                           \
     {{static_cast<uint32_t>(sizeof(SGuardStatics)) << 8, 0, &name.m_Statics}, {5, 0, nullptr}},                   \
     "Alllevels_Guard",                                                                                              \
     {},                                                                                                           \
     {},                                                                                                           \
     {},                                                                                                           \
     {},                                                                                                           \
     {},                                                                                                           \
     {},                                                                                                           \
     {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}}
