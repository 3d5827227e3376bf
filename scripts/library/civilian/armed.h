// Alllevels_Armed, a civilian that may carry a weapon: it draws it at start when it cannot be
// holstered, answers threats with the weapon in hand, fights from a cover near a shot, holsters
// when the fight is over, picks its weapon up after a knock-out and, when set up for it, warns
// trespassers with the weapon drawn. This header holds the class's data: its instance and state
// variables, slots, states, virtual places and one module's records.
//
// As with the civilian, the code is compiled once; each module places its own copy of the records
// through KVN_LIBRARY_RECORDS and ArmedUse points the code at them.
#pragma once

#include "engine/script/scriptkit.h"
#include "scripts/library/civilian/civilian.h"

#include <cstddef>
#include <cstdint>

// armedFlags bits.
enum : uint32_t {
    kArConfrontsTrespassers = 1u << 0,
};

// The class's instance variables, in order after the civilian's.
struct SArmedVars {
    SCivilianVars m_Civilian;
    uint32_t m_lArmedFlags;      // armedFlags
    float m_fTargetQueryRange;   // targetQueryRange
    uint32_t m_rWeaponTemplate;  // weaponTemplate (0: unarmed)
    int32_t m_iCombatProfile;    // combatProfile
};
static_assert(offsetof(SArmedVars, m_lArmedFlags) == 752 && sizeof(SArmedVars) == 768);

// HolsterAfterCombatState's own part of the state block.
struct SArHolsterVars {
    float m_fHolsterTime;
};
union UArStateVars {
    UCvStateVars m_Civilian;
    SArHolsterVars m_Holster;
};
static_assert(sizeof(UArStateVars) == sizeof(UCvStateVars));

// MoveIntoCoverFromShot's own.
struct SArCoverLocals {
    int32_t m_iTries;  // runs to the cover that did not reach it
    float m_afPosition[3];
    float m_afDirection[3];
};
// The confronting trespass warning (slot 174): the civilian's record, then its own.
struct SArTrespassArgs {
    PerceptionRecord m_Record;
    // The function's own.
    float m_fInterval;
    float m_fNext;
    int32_t m_iWarning;
};

// The slots the class overrides or adds.
using ArEnterIdle = KvSlot<3, KvNoLocals>;
using ArRecoverFromUnconsciousness = KvSlot<64, KvNoLocals>;
using ArHolsterWeaponBeforeHiding = KvSlot<152, SHmAnyArgs>;
using ArHolsterWeaponBeforeMovingToHide = KvSlot<153, SHmAnyArgs>;
using ArWarnAboutTrespassing = KvSlot<174, SArTrespassArgs>;
using ArSetThreatAndObjectResponseStates = KvSlot<181, KvNoLocals>;
using ArAfterInterestResponse = KvSlot<182, KvNoLocals>;
inline constexpr uint32_t kArFirstOwnSlot = 181;
inline constexpr uint32_t kArSlots = 183;
inline constexpr int kArOverrides = 5;  // 3, 64, 152, 153, 174

// The states of the class, in their list's order (root first).
#define KVN_ARMED_STATES(X) X(PickUpDroppedWeaponState) X(FightFromCoverState) X(HolsterAfterCombatState) X(InterestResponseState)
enum EArmedState : int {
#define KVN_ARMED_STATE_ENUM_(n) kAr_##n,
    KVN_ARMED_STATES(KVN_ARMED_STATE_ENUM_)
#undef KVN_ARMED_STATE_ENUM_
        kArStates
};

// The places of the virtual-state table past the civilian's.
enum : uint32_t {
    kArPlacePickUpDroppedWeapon = 24,
    kArPlaceFightFromCover = 25,
};
inline constexpr uint32_t kArPlaces = 26;

// Runs to an unreachable cover given up after this many.
inline constexpr int kArCoverTries = 3;
// The pass of the confronting warning's alarm.
inline constexpr float kArAlarmPass = 0.25f;

// One module's records of the class.
struct SArmedRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _FUNCTIONCONTROLLER m_RootEnter;
    SBfState m_aStates[kArStates];
    _FUNCTIONCONTROLLER m_HolsterWeaponAndPullItems;
    _FUNCTIONCONTROLLER m_aSlots[kArSlots - kArFirstOwnSlot + kArOverrides];  // 181, 182, overrides
    _FUNCTIONCONTROLLER* m_apFunctions[kArSlots];
    _STATECONTROLLER* m_apPlaces[kArPlaces];
    uint16_t m_aProperties[10];  // the civilian's, then the armed civilian's three
    SPcStaticRow m_aStaticRows[1];
    char m_szName[24];
    // The cover move after a shot (the guard's fight from cover takes it too).
    _FUNCTIONCONTROLLER m_MoveIntoCover;
};

// Points the class's code at a module's records and fills its states, table and places from the
// civilian's records (LibraryUse calls it after the civilian's).
void ArmedUse(SArmedRecords* records, SCivilianRecords* civilian);
SArmedRecords* ArmedInUse();

SArmedVars* ArVars(_ScriptState* ctx);
_STATECONTROLLER* ArState(EArmedState state);
const char* ArStateName(int state);
bool ArIsArmed(const _ScriptState* ctx);

// The end frame of the startle without a cover for a draw r in [0, 1).
float ArStartleEnd(float r);

// Class entry points.
void Alllevels_Armed_Initialize();
void Alllevels_Armed_Imports(_ScriptState* root);
float Alllevels_Armed_root_run(_ScriptState* ctx);
float Alllevels_Armed_root_enter(_ScriptState* ctx);

float Alllevels_Armed_EnterIdle(_ScriptState* ctx);
float Alllevels_Armed_HolsterWeaponAndPullItems(_ScriptState* ctx);
float Alllevels_Armed_RecoverFromUnconsciousness(_ScriptState* ctx);
float Alllevels_Armed_HolsterWeaponBeforeHiding(_ScriptState* ctx);  // 152 and 153
float Alllevels_Armed_WarnAboutTrespassing(_ScriptState* ctx);
float Alllevels_Armed_SetThreatAndObjectResponseStates(_ScriptState* ctx);
float Alllevels_Armed_AfterInterestResponse(_ScriptState* ctx);

float Alllevels_Armed_PickUpDroppedWeaponState_run(_ScriptState* ctx);
float Alllevels_Armed_FightFromCoverState_run(_ScriptState* ctx);
float Alllevels_Armed_MoveIntoCoverFromShot(_ScriptState* ctx);
float Alllevels_Armed_FightFromCoverState_destroy(_ScriptState* ctx);
float Alllevels_Armed_HolsterAfterCombatState_enter(_ScriptState* ctx);
float Alllevels_Armed_HolsterAfterCombatState_run(_ScriptState* ctx);
float Alllevels_Armed_InterestResponseState_run(_ScriptState* ctx);

#define KVN_AR_DESC_(fn, Locals) {&fn, KvFrameSize<Locals>(), 0, 0, nullptr}

// The class's records in a module (states, table and places are filled by ArmedUse). Its block
// holds no pointers past the human's: the human's pointer map describes it.
#define KVN_ARMED_RECORDS_INIT(name, cv, hm)                                                                      \
    {{name.m_szName, sizeof(SArmedVars), sizeof(UArStateVars), &name.m_Root, &cv.m_Class, name.m_apPlaces,        \
      nullptr, &Alllevels_Armed_Initialize, name.m_aStaticRows, &Alllevels_Armed_Imports, nullptr, nullptr, \
      nullptr, name.m_aProperties},                                                                              \
     {&name.m_RootRun, nullptr, nullptr, nullptr, name.m_apFunctions, 1, 5, kArSlots, nullptr, hm.m_aPointerMap}, \
     KVN_AR_DESC_(Alllevels_Armed_root_run, KvNoLocals),                                                          \
     KVN_AR_DESC_(Alllevels_Armed_root_enter, KvNoLocals),                                                        \
     {},                                                                                                          \
     KVN_AR_DESC_(Alllevels_Armed_HolsterWeaponAndPullItems, KvNoLocals),                                         \
     {},                                                                                                          \
     {},                                                                                                          \
     {},                                                                                                          \
     {(2 << 3) | 0, (1 << 3) | 2, (1 << 3) | 5, (1 << 3) | 2, (1 << 3) | 2, (1 << 3) | 0, (1 << 3) | 5,           \
      (1 << 3) | 0, (1 << 3) | 2, 6},                                                                             \
     {{5, 0, nullptr}},                                                                                           \
     "Alllevels_Armed",                                                                                           \
     KVN_AR_DESC_(Alllevels_Armed_MoveIntoCoverFromShot, SArCoverLocals)}
