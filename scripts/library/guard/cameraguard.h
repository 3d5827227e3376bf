// Alllevels_Cameraguard, a guard at a desk of security-camera monitors: it sits down at its chair
// (or stands at its post) and, while it watches, turns what the cameras see into perceptions for
// itself or for the guards on the camera's radio channel; a camera that goes off is reported at
// its foot point. Everything else is the guard's. This header holds the class's data: its
// instance variables, slots, states and one module's records.
#pragma once

#include "engine/script/scriptkit.h"
#include "scripts/library/guard/guard.h"

#include <cstddef>
#include <cstdint>

// cameraGuardFlags bits.
enum : uint32_t {
    kCgSitWithoutWalkAnimations = 1u << 0,
    kCgReportToSelf = 1u << 1,
    kCgAtPost = 1u << 2,
    kCgMonitoring = 1u << 3,
    kCgSeatedAtMonitors = 1u << 4,
};

// The class's instance variables, in order after the guard's.
struct SCameraguardVars {
    SGuardVars m_Guard;
    uint32_t m_lCameraGuardFlags;   // cameraGuardFlags
    uint32_t m_rChairWaypoint;      // chairWaypoint
    uint32_t m_lUnused;             // not used by the class
    uint32_t m_rStandWaypoint;      // standWaypoint
    uint32_t m_rStandFacingTarget;  // standFacingTarget (0: none)
    uint32_t m_rChair;              // chair
    int16_t m_nGetUpAnim;           // getUpAnimation
    int16_t m_nSitDownAnim;         // sitDownAnimation
    int16_t m_nSeatedAnim;          // seatedAnimation
    int16_t m_nAlertStandAnim;      // alertStandAnimation
    int16_t m_nTenseStandAnim;      // tenseStandAnimation
};
#define KVN_CG_AT_(field, at, width) \
    static_assert(offsetof(SCameraguardVars, field) == (at) && sizeof(SCameraguardVars::field) == (width))
KVN_CG_AT_(m_lCameraGuardFlags, 848, 4);
KVN_CG_AT_(m_rChairWaypoint, 852, 4);
KVN_CG_AT_(m_rStandWaypoint, 860, 4);
KVN_CG_AT_(m_rStandFacingTarget, 864, 4);
KVN_CG_AT_(m_rChair, 868, 4);
KVN_CG_AT_(m_nGetUpAnim, 872, 2);
KVN_CG_AT_(m_nTenseStandAnim, 880, 2);
#undef KVN_CG_AT_
static_assert(sizeof(SCameraguardVars) == 888);

// The camera's sighting of a perceived object (cameraperception): 44 bytes.
struct SCgCameraPerception {
    uint32_t m_rCamera;
    uint32_t m_alUnused[2];
    float m_afPosition[3];
    uint32_t m_rObject;
    uint32_t m_lLevel;
    uint32_t m_lSuit;
    float m_fTime;
    uint32_t m_lUnused;
};
static_assert(sizeof(SCgCameraPerception) == 44 && offsetof(SCgCameraPerception, m_afPosition) == 12 &&
              offsetof(SCgCameraPerception, m_rObject) == 24 && offsetof(SCgCameraPerception, m_fTime) == 36);

// ChangeIdleState's record: the new idle state.
struct SCgIdleArgs {
    _STATECONTROLLER* m_pState;
};

// The slots the class replaces or adds.
using CgPlaySeatedAnimation = KvSlot<144, SHmAnyArgs>;
using CgDisableUpperBodyHoldAnimations = KvSlot<145, SHmAnyArgs>;
using CgOnStandUp = KvSlot<146, SHmAnyArgs>;
using CgPlayStandAnimation = KvSlot<204, SHmAnyArgs>;
inline constexpr uint32_t kCgSlots = 205;
inline constexpr int kCgOverrides = 3;  // 144, 145, 146

// The states of the class, in their list's order (root first).
#define KVN_CAMERAGUARD_STATES(X) X(SitDownState) X(MonitorCameraState)
enum ECameraguardState : int {
#define KVN_CAMERAGUARD_STATE_ENUM_(n) kCg_##n,
    KVN_CAMERAGUARD_STATES(KVN_CAMERAGUARD_STATE_ENUM_)
#undef KVN_CAMERAGUARD_STATE_ENUM_
        kCgStates
};
inline constexpr uint32_t kCgPlaceMonitorCamera = 31;
inline constexpr uint32_t kCgPlaces = 32;

// One module's records of the class.
struct SCameraguardRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _FUNCTIONCONTROLLER m_RootEnter;
    SBfState m_aStates[kCgStates];
    _FUNCTIONCONTROLLER m_ChangeIdleState;
    _FUNCTIONCONTROLLER m_aSlots[1 + kCgOverrides];  // 204, then 144-146
    _FUNCTIONCONTROLLER* m_apFunctions[kCgSlots];
    _STATECONTROLLER* m_apPlaces[kCgPlaces];
    uint16_t m_aProperties[15];  // the guard's, then the camera guard's
    SPcStaticRow m_aStaticRows[1];
    char m_szName[24];
};

// Points the class's code at a module's records and fills its states, table and places from the
// guard's records (LibraryUse calls it after the guard's).
void CameraguardUse(SCameraguardRecords* records, SGuardRecords* guard);
SCameraguardRecords* CameraguardInUse();

SCameraguardVars* CgVars(_ScriptState* ctx);
_STATECONTROLLER* CgState(ECameraguardState state);
const char* CgStateName(int state);
bool CgIsCameraguard(const _ScriptState* ctx);

// The perception a camera sighting becomes (kind RadioReport at the payload's position; the
// player seen above level 3 keeps level, suit and time, anyone else level 3, suit 0).
PerceptionRecord CgSightingReport(const SCgCameraPerception& sighting, uint32_t player);
// The report of a camera that went off, at its foot point.
PerceptionRecord CgBrokenCameraReport(uint32_t camera, const float* footPoint, float now);
// Sends a report to the own geom or on the camera's radio channel.
void Alllevels_Cameraguard_ReportBrokenCamera(_ScriptState* ctx, uint32_t camera);

void Alllevels_Cameraguard_Initialize();
void Alllevels_Cameraguard_Imports(_ScriptState* root);
void Alllevels_Cameraguard_ProcessMessage(_ScriptState* ctx, unsigned short id, void* payload);
float Alllevels_Cameraguard_root_run(_ScriptState* ctx);
float Alllevels_Cameraguard_root_enter(_ScriptState* ctx);
float Alllevels_Cameraguard_ChangeIdleState(_ScriptState* ctx);
float Alllevels_Cameraguard_PlaySeatedAnimation(_ScriptState* ctx);
float Alllevels_Cameraguard_DisableUpperBodyHoldAnimations(_ScriptState* ctx);
float Alllevels_Cameraguard_OnStandUp(_ScriptState* ctx);
float Alllevels_Cameraguard_PlayStandAnimation(_ScriptState* ctx);
float Alllevels_Cameraguard_SitDownState_run(_ScriptState* ctx);
float Alllevels_Cameraguard_SitDownState_enter(_ScriptState* ctx);
float Alllevels_Cameraguard_MonitorCameraState_run(_ScriptState* ctx);
float Alllevels_Cameraguard_MonitorCameraState_enter(_ScriptState* ctx);
float Alllevels_Cameraguard_MonitorCameraState_destroy(_ScriptState* ctx);

#define KVN_CG_DESC_(fn, Locals) {&fn, KvFrameSize<Locals>(), 0, 0, nullptr}

// The class's records in a module (states, table and places are filled by CameraguardUse). Its
// block holds no pointers past the guard's: the guard's pointer map describes it.
#define KVN_CAMERAGUARD_RECORDS_INIT(name, gd)                                                                     \
    {{name.m_szName, sizeof(SCameraguardVars), sizeof(UCvStateVars), &name.m_Root, &gd.m_Class, name.m_apPlaces,    \
      &Alllevels_Cameraguard_ProcessMessage, &Alllevels_Cameraguard_Initialize, name.m_aStaticRows,                \
      &Alllevels_Cameraguard_Imports, nullptr, nullptr, nullptr, name.m_aProperties},                              \
     {&name.m_RootRun, nullptr, nullptr, nullptr, name.m_apFunctions, 1, 6, kCgSlots, nullptr, gd.m_aPointerMap},   \
     KVN_CG_DESC_(Alllevels_Cameraguard_root_run, KvNoLocals),                                                     \
     KVN_CG_DESC_(Alllevels_Cameraguard_root_enter, KvNoLocals),                                                   \
     {},                                                                                                           \
     KVN_CG_DESC_(Alllevels_Cameraguard_ChangeIdleState, SCgIdleArgs),                                             \
     {},                                                                                                           \
     {},                                                                                                           \
     {},                                                                                                           \
     {(2 << 3) | 0, (1 << 3) | 2, (1 << 3) | 5, (1 << 3) | 2, (1 << 3) | 2, (1 << 3) | 0, (1 << 3) | 5,           \
      (1 << 3) | 2, (1 << 3) | 2, (1 << 3) | 5, (2 << 3) | 0, (3 << 3) | 5, (2 << 3) | 0, (1 << 3) | 5, 6},       \
     {{5, 0, nullptr}},                                                                                            \
     "Alllevels_Cameraguard"}
