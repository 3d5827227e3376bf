// Alllevels_Alligator, the script class of the alligator: a boid that swims about its pond (in
// a box or along a path), takes the person the level announces in the water inside its pond,
// drags them to its lair where the body disappears, eats what is thrown into its feeding area
// when a level script asks, and dies when hit. The level control hears of each meal by message.
#pragma once

#include "scripts/library/animals/baseboid.h"
#include "scripts/library/animals/bird.h"

#include <cstddef>
#include <cstdint>

#define KVN_ALLIGATOR_ANIMS(X)                                                                           \
    X(Attack, "/Movement/Attack") X(DeathCramps, "/Movement/Death_Cramps") X(Dead, "/Movement/Dead")      \
    X(EatChicken, "/Movement/Eat_Chicken") X(OpenJaw, "/Movement/UB_Open_Jaw")                           \
    X(RollVictim, "/Movement/Roll_Victim") X(ShakeVictim, "/Movement/Shake_Victim")                      \
    X(SwimForward, "/Movement/Swim_Forward")
inline constexpr int kAlligatorAnims = 8;

struct SAlligatorVars {
    SBaseboidVars m_Base;
    uint32_t m_rDinner;    // dinner: kept after the meal, so the same person is never taken twice
    uint32_t m_rLair;      // lair
    uint32_t m_rSwimArea;  // swimArea: 0 when the alligator follows a path
    uint32_t m_rSwimPath;  // swimPath
    int16_t m_nAnimAttack, m_nAnimDeathCramps, m_nAnimDead, m_nAnimEatChicken, m_nAnimOpenJaw, m_nAnimRollVictim,
        m_nAnimShakeVictim, m_nAnimSwimForward;
};
static_assert(offsetof(SAlligatorVars, m_rDinner) == 12 && offsetof(SAlligatorVars, m_rSwimPath) == 24 &&
              offsetof(SAlligatorVars, m_nAnimAttack) == 28 && offsetof(SAlligatorVars, m_nAnimSwimForward) == 42 &&
              sizeof(SAlligatorVars) == 44);

// The state word: EatChickenState's eaten mark (0 or 1); in the dragging states bit 1 says a body
// is held in the drag.
struct SAlligatorStateVars {
    uint32_t m_lChickenEaten;
};
inline constexpr uint32_t kAlHoldingBody = 1u << 1;

#define KVN_ALLIGATOR_STATES(X)                                                                        \
    X(DinnerServedState) X(DeathState) X(EatChickenState) X(SwimAroundState) X(SwimToDinnerState)     \
    X(SwimBackToLairState)
enum EAlligatorState : int {
#define KVN_AL_STATE_ENUM_(n) kAl_##n,
    KVN_ALLIGATOR_STATES(KVN_AL_STATE_ENUM_)
#undef KVN_AL_STATE_ENUM_
        kAlStates
};
inline constexpr uint32_t kAlPlaceDinnerServed = 0;
inline constexpr uint32_t kAlPlaceDeath = 1;
inline constexpr uint32_t kAlPlaces = 2;

struct SAlligatorRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    SBoidState m_aStates[kAlStates];
    SBbAnimFunctions m_Anims;  // the class's own copies of the base's waiting functions
    _STATECONTROLLER* m_apPlaces[kAlPlaces];
    uint16_t m_aProperties[2];
    char m_szName[24];
};

void AlligatorUse(SAlligatorRecords* records, SBaseboidRecords* base);
SAlligatorRecords* AlligatorInUse();
SAlligatorVars* AlligatorVars(_ScriptState* ctx);
_STATECONTROLLER* AlligatorState(EAlligatorState state);
const char* AlligatorStateName(int state);

void Alllevels_Alligator_Imports(_ScriptState* root);
void Alllevels_Alligator_ProcessMessage(_ScriptState* ctx, unsigned short id, void* payload);
float Alllevels_Alligator_root_run(_ScriptState* ctx);

// The class's records in a module (states and places are filled by AlligatorUse). Properties:
// swimArea, swimPath, lair (12 bytes).
#define KVN_ALLIGATOR_RECORDS_INIT(name, bb)                                                                 \
    {{name.m_szName, sizeof(SAlligatorVars), sizeof(SAlligatorStateVars), &name.m_Root, &bb.m_Class,          \
      name.m_apPlaces, &Alllevels_Alligator_ProcessMessage, nullptr, nullptr, &Alllevels_Alligator_Imports,   \
      nullptr, nullptr, nullptr, name.m_aProperties},                                                        \
     {&name.m_RootRun, nullptr, nullptr, nullptr, nullptr, 1, 2, 0, nullptr, nullptr},                       \
     KVN_BB_DESC_(Alllevels_Alligator_root_run, KvNoLocals),                                                 \
     {},                                                                                                     \
     KVN_BB_ANIMS_INIT_,                                                                                     \
     {},                                                                                                     \
     {(3 << 3) | 5, 6},                                                                                      \
     "Alllevels_Alligator"}
