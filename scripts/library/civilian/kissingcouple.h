// Alllevels_Kissingcouple, one member of a couple that walks to its kiss point, waits for the
// partner, kisses in a loop and, when the time is up or it is disturbed, ends the kiss and
// follows its path again. The leading member (the one given the partner's kiss point) places
// that point, gives the start signal and keeps both loops in step. This header holds the class's
// data: its instance and state variables, slots, states and one module's records.
#pragma once

#include "engine/script/scriptkit.h"
#include "scripts/library/civilian/civilian.h"

#include <cstddef>
#include <cstdint>

// kissFlags bits.
enum : uint32_t {
    kKcEndingFromHere = 1u << 0,  // the kiss is ended from this side: the partner is not interrupted
    kKcWaitingOrKissing = 1u << 1,
};

// The class's instance variables, in order after the civilian's.
struct SKissingcoupleVars {
    SCivilianVars m_Civilian;
    uint32_t m_lKissFlags;             // kissFlags
    int32_t m_iKissLoops;              // kissLoops (0: no limit)
    uint32_t m_rPartner;               // partner
    _STATECONTROLLER* m_pResumeState;  // resumeState
    uint32_t m_hPartnerScript;         // partnerScript
    uint32_t m_lKissPlacement;         // kissPlacement
    int16_t m_nKissEndAnim;            // kissEndAnimation
    int16_t m_nKissLoopAnim;           // kissLoopAnimation
    int16_t m_nKissStartAnim;          // kissStartAnimation
    uint32_t m_rPartnerKissPoint;      // partnerKissPoint (set on the leading member only)
    uint32_t m_rKissPoint;             // kissPoint
};
#define KVN_KC_AT_(field, at, width) \
    static_assert(offsetof(SKissingcoupleVars, field) == (at) && sizeof(SKissingcoupleVars::field) == (width))
KVN_KC_AT_(m_lKissFlags, 752, 4);
KVN_KC_AT_(m_iKissLoops, 756, 4);
KVN_KC_AT_(m_rPartner, 760, 4);
KVN_KC_AT_(m_pResumeState, 768, 8);
KVN_KC_AT_(m_hPartnerScript, 776, 4);
KVN_KC_AT_(m_lKissPlacement, 780, 4);
KVN_KC_AT_(m_nKissEndAnim, 784, 2);
KVN_KC_AT_(m_nKissLoopAnim, 786, 2);
KVN_KC_AT_(m_nKissStartAnim, 788, 2);
KVN_KC_AT_(m_rPartnerKissPoint, 792, 4);
KVN_KC_AT_(m_rKissPoint, 796, 4);
#undef KVN_KC_AT_
static_assert(sizeof(SKissingcoupleVars) == 800);

// KissingState's words of the state block.
struct SKcKissVars {
    int32_t m_iKissCycles;
    int32_t m_iCyclesSinceSync;
};

// The kiss loop's length and the distances of the player that break it off and let it resume.
inline constexpr float kKcLoopSeconds = 7.32f;
inline constexpr float kKcTurnDistance = 120.0f;
inline constexpr float kKcResumeDistance = 150.0f;
inline constexpr int32_t kKcSyncCycles = 5;

// The partner's kiss point from the own one's position and facing, for a placement.
void KcPartnerKissPoint(uint32_t placement, const float* position, const float* direction, float* outPosition,
                        float* outDirection);

// The states of the class, in their list's order (root first).
#define KVN_KISSINGCOUPLE_STATES(X)                                                                         \
    X(WalkToKissPointState) X(TurnToTeskerState) X(KissingState) X(FinishKissState) X(InterpolateToKissPointState) \
    X(WaitForKissGoState)
enum EKissingcoupleState : int {
#define KVN_KISSINGCOUPLE_STATE_ENUM_(n) kKc_##n,
    KVN_KISSINGCOUPLE_STATES(KVN_KISSINGCOUPLE_STATE_ENUM_)
#undef KVN_KISSINGCOUPLE_STATE_ENUM_
        kKcStates
};
enum : uint32_t {
    kKcPlaceWaitForKissGo = 24,
    kKcPlaceKissing = 25,
    kKcPlaceTurnToTesker = 26,
};
inline constexpr uint32_t kKcPlaces = 27;

// One module's records of the class.
struct SKissingcoupleRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _FUNCTIONCONTROLLER m_RootEnter;
    SBfState m_aStates[kKcStates];
    _FUNCTIONCONTROLLER m_AdjustSoundPerceptionLevel;
    _FUNCTIONCONTROLLER* m_apFunctions[kCvSlots];
    _STATECONTROLLER* m_apPlaces[kKcPlaces];
    uint16_t m_aPointerMap[22 + 3 + 3];  // the human's entries, then resumeState
    uint16_t m_aProperties[9];           // the civilian's, then the couple's five
    SPcStaticRow m_aStaticRows[1];
    char m_szName[24];
};

// Points the class's code at a module's records and fills its states, table, places and pointer
// map from the civilian's and the human's (LibraryUse calls it after the civilian's).
void KissingcoupleUse(SKissingcoupleRecords* records, SCivilianRecords* civilian, SHumanRecords* human);
SKissingcoupleRecords* KissingcoupleInUse();

SKissingcoupleVars* KcVars(_ScriptState* ctx);
SKcKissVars* KcKissVars(_ScriptState* ctx);
_STATECONTROLLER* KcState(EKissingcoupleState state);
const char* KcStateName(int state);

void Alllevels_Kissingcouple_Initialize();
void Alllevels_Kissingcouple_Imports(_ScriptState* root);
void Alllevels_Kissingcouple_ProcessMessage(_ScriptState* ctx, unsigned short id, void* payload);
float Alllevels_Kissingcouple_root_run(_ScriptState* ctx);
float Alllevels_Kissingcouple_root_enter(_ScriptState* ctx);
float Alllevels_Kissingcouple_AdjustSoundPerceptionLevel(_ScriptState* ctx);
void Alllevels_Kissingcouple_PlayKissLoop(_ScriptState* ctx);

#define KVN_KC_DESC_(fn, Locals) {&fn, KvFrameSize<Locals>(), 0, 0, nullptr}

// The class's records in a module (states, table, places and pointer map are filled by
// KissingcoupleUse).
#define KVN_KISSINGCOUPLE_RECORDS_INIT(name, cv)                                                                   \
    {{name.m_szName, sizeof(SKissingcoupleVars), sizeof(UCvStateVars), &name.m_Root, &cv.m_Class, name.m_apPlaces,  \
      &Alllevels_Kissingcouple_ProcessMessage, &Alllevels_Kissingcouple_Initialize, name.m_aStaticRows,            \
      &Alllevels_Kissingcouple_Imports, nullptr, nullptr, nullptr, name.m_aProperties},                            \
     {&name.m_RootRun, nullptr, nullptr, nullptr, name.m_apFunctions, 1, 5, kCvSlots, nullptr, name.m_aPointerMap}, \
     KVN_KC_DESC_(Alllevels_Kissingcouple_root_run, KvNoLocals),                                                   \
     KVN_KC_DESC_(Alllevels_Kissingcouple_root_enter, KvNoLocals),                                                 \
     {},                                                                                                           \
     KVN_KC_DESC_(Alllevels_Kissingcouple_AdjustSoundPerceptionLevel, SKvSoundLevelArgs),                          \
     {},                                                                                                           \
     {},                                                                                                           \
     {},                                                                                                           \
     {(2 << 3) | 0, (1 << 3) | 2, (1 << 3) | 5, (1 << 3) | 2, (1 << 3) | 2, (1 << 3) | 0, (3 << 3) | 5,           \
      (2 << 3) | 2, 6},                                                                                            \
     {{5, 0, nullptr}},                                                                                            \
     "Alllevels_Kissingcouple"}
