// Alllevels_Rat, the script class of rats: on top of the base functions a blind animal that
// scurries between the waypoints of its patrol list with idle clips between, freezes at strange
// sounds and runs to a waypoint on the far side of a frightening one until it is well away, and
// dies when hit. This header holds the class's data, slots, states, places and one module's
// records (filled at attach by RatUse).
#pragma once

#include "engine/script/scriptkit.h"
#include "scripts/library/basefunc/basefunc.h"
#include "scripts/library/perception/perceptionconverter.h"

#include <cstddef>
#include <cstdint>

// The rat's bit of the base's behaviourFlags word.
enum : uint32_t { kRatKilledByHeadShot = 1u << 0 };

#define KVN_RAT_ANIMS(X)                                                                                \
    X(Die, "/Movement/Die") X(Hit, "/Movement/Hit") X(HitHeadShot, "/Movement/Hit_HeadShot")             \
    X(RunForward, "/Movement/Run_Forward") X(StandRelaxed, "/Movement/Stand_Relaxed")                   \
    X(StandTense, "/Movement/Stand_Tense") X(WalkForward, "/Movement/Walk_Forward")
inline constexpr int kRatAnims = 7;

struct SRatVars {
    SBasefuncVars m_Base;
    int16_t m_nAnimDie, m_nAnimHit, m_nAnimHitHeadShot, m_nAnimRunForward, m_nAnimStandRelaxed, m_nAnimStandTense,
        m_nAnimWalkForward;
    uint32_t m_rPatrolWaypoints;  // patrolWaypoints
};
static_assert(offsetof(SRatVars, m_nAnimDie) == 456 && offsetof(SRatVars, m_nAnimWalkForward) == 468 &&
              offsetof(SRatVars, m_rPatrolWaypoints) == 472 && sizeof(SRatVars) == 480);

struct SRatObjectArgs {  // slot 74 MoveAwayFromObject
    uint32_t m_rObject;
    uint32_t m_lMoved;  // 0: no waypoint lay on the far side
};
struct SRatPointArgs {  // MoveToWaypointAwayFromPoint
    float m_afPoint[3];
    uint32_t m_lMoved;
};
struct SRatRunLocals {  // the states' runs
    float m_fPassStart;
    float m_fDistance;
};

using RatEnterIdle = KvSlot<3, KvNoLocals>;
using RatSelectBehaviorStates = KvSlot<71, KvNoLocals>;
using RatWaitForDeath = KvSlot<72, KvNoLocals>;
using RatPlayRareIdleAnimation = KvSlot<73, KvNoLocals>;
using RatMoveAwayFromObject = KvSlot<74, SRatObjectArgs>;
inline constexpr uint32_t kRatFirstOwnSlot = 71;
inline constexpr uint32_t kRatSlots = 75;
inline constexpr int kRatOverrides = 5;  // 3-7

#define KVN_RAT_STATES(X) X(DeathState) X(PatrolState) X(RareIdleState) X(ScaredState) X(MoveAwayFromObjectState)
enum ERatState : int {
#define KVN_RAT_STATE_ENUM_(n) kRat_##n,
    KVN_RAT_STATES(KVN_RAT_STATE_ENUM_)
#undef KVN_RAT_STATE_ENUM_
        kRatStates
};
inline constexpr uint32_t kRatPlaceRareIdle = 7;
inline constexpr uint32_t kRatPlaces = 8;

struct SRatRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _FUNCTIONCONTROLLER m_RootEnter;
    SBfState m_aStates[kRatStates];
    _FUNCTIONCONTROLLER m_PatrolToRandomWaypoint;
    _FUNCTIONCONTROLLER m_MoveToWaypointAwayFromPoint;
    _FUNCTIONCONTROLLER m_aSlots[kRatSlots - kRatFirstOwnSlot + kRatOverrides];  // 71-74, then 3-7
    _FUNCTIONCONTROLLER* m_apFunctions[kRatSlots];
    _STATECONTROLLER* m_apPlaces[kRatPlaces];
    uint16_t m_aProperties[5];  // the base's, then patrolWaypoints
    char m_szName[16];
};

void RatUse(SRatRecords* records, SBasefuncRecords* base);
SRatRecords* RatInUse();
SRatVars* RatVars(_ScriptState* ctx);
_STATECONTROLLER* RatState(ERatState state);
const char* RatStateName(int state);
// The sound levels the rat puts into the converter's table (InitInterestLevels).
void Alllevels_Rat_InitInterestLevels(_ScriptState* ctx);

void Alllevels_Rat_Imports(_ScriptState* root);
void Alllevels_Rat_ProcessMessage(_ScriptState* ctx, unsigned short id, void* payload);
float Alllevels_Rat_root_run(_ScriptState* ctx);
float Alllevels_Rat_root_enter(_ScriptState* ctx);
float Alllevels_Rat_PatrolToRandomWaypoint(_ScriptState* ctx);
float Alllevels_Rat_MoveToWaypointAwayFromPoint(_ScriptState* ctx);

#define KVN_RAT_DESC_(fn, Locals) {&fn, KvFrameSize<Locals>(), 0, 0, nullptr}

// The class's records in a module (states, table and places are filled by RatUse). Its block
// holds no pointers past the base's: the base's pointer map describes it.
#define KVN_RAT_RECORDS_INIT(name, bf)                                                                            \
    {{name.m_szName, sizeof(SRatVars), sizeof(SBasefuncStateVars), &name.m_Root, &bf.m_Class, name.m_apPlaces,     \
      &Alllevels_Rat_ProcessMessage, nullptr, nullptr, &Alllevels_Rat_Imports, nullptr, nullptr, nullptr,          \
      name.m_aProperties},                                                                                        \
     {&name.m_RootRun, nullptr, nullptr, nullptr, name.m_apFunctions, 1, 3, kRatSlots, nullptr, bf.m_aPointerMap}, \
     KVN_RAT_DESC_(Alllevels_Rat_root_run, KvNoLocals),                                                           \
     KVN_RAT_DESC_(Alllevels_Rat_root_enter, KvNoLocals),                                                         \
     {},                                                                                                          \
     KVN_RAT_DESC_(Alllevels_Rat_PatrolToRandomWaypoint, KvNoLocals),                                             \
     KVN_RAT_DESC_(Alllevels_Rat_MoveToWaypointAwayFromPoint, SRatPointArgs),                                     \
     {},                                                                                                          \
     {},                                                                                                          \
     {},                                                                                                          \
     {(2 << 3) | 0, (1 << 3) | 2, (1 << 3) | 5, (1 << 3) | 5, 6},                                                 \
     "Alllevels_Rat"}
