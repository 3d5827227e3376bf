// Alllevels_Vehicles_Car, the script class of a car: its instance record and its side of the
// car-seat protocol (reserving a seat, attaching and detaching the actor, the seat's pose and
// exit objects, the door animations). The functions run in the car's script when a person calls
// them there. It does not drive the car along paths or warn the player yet.
#pragma once

#include "engine/script/scriptkit.h"

#include <cstddef>
#include <cstdint>

// carFlags bits.
enum : uint8_t {
    kCarInWarningZone = 1u << 0,
    kCarStartAtPathStart = 1u << 1,
    kCarPathPending = 1u << 2,
    kCarPathFinished = 1u << 3,
    kCarAnimationEnded = 1u << 4,
};

inline constexpr int kCarSeats = 4;  // 0 front left, 1 front right, 2 back left, 3 back right

struct SCarVars {
    uint8_t m_nCarFlags;                          // carFlags
    uint8_t m_anSeatTaken[kCarSeats];             // seatTaken
    uint32_t m_hWarningSoundRef;                  // warningSoundRef
    uint32_t m_hCurrentAnimation;                 // currentAnimation
    float m_fPathSpeedMultiplier;                 // pathSpeedMultiplier
    uint32_t m_arSeatPoses[kCarSeats];            // seatPoses
    uint32_t m_arSeatExits[kCarSeats];            // seatExits
    uint32_t m_rPathNotifyTarget;                 // pathNotifyTarget
    uint32_t m_rPath;                             // path
    uint32_t m_rWarningSound;                     // warningSound
    int16_t m_anSeatEnterAnimations[kCarSeats];   // seatEnterAnimations
    int16_t m_anSeatExitAnimations[kCarSeats];    // seatExitAnimations
    uint32_t m_lCarProperty;                      // carProperty
};
static_assert(offsetof(SCarVars, m_anSeatTaken) == 1 && offsetof(SCarVars, m_hWarningSoundRef) == 8 &&
              offsetof(SCarVars, m_anSeatEnterAnimations) == 64 && sizeof(SCarVars) == 84);

// The records of the functions that run in the car's script.
struct SCarReserveArgs {  // ReserveCarSeat
    int32_t m_iResult;
};
struct SCarSeatArgs {  // AttachToCarSeat, DetachFromCarSeat (seat, actor); GetCarSeatPose, GetCarSeatExit
    int32_t m_iSeat;
    uint32_t m_rActor;
    uint32_t m_rResult;
};
struct SCarAnimArgs {  // PlayUnlockedAnimationSegment
    int16_t m_nAnim;
};

// One module's records of the class.
struct SCarRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _FUNCTIONCONTROLLER m_ReserveCarSeat;
    _FUNCTIONCONTROLLER m_AttachToCarSeat;
    _FUNCTIONCONTROLLER m_DetachFromCarSeat;
    _FUNCTIONCONTROLLER m_GetCarSeatPose;
    _FUNCTIONCONTROLLER m_GetCarSeatExit;
    _FUNCTIONCONTROLLER m_PlaySeatEnterAnimation;
    _FUNCTIONCONTROLLER m_PlaySeatExitAnimation;
    _FUNCTIONCONTROLLER m_PlayUnlockedAnimationSegment;
    uint16_t m_aProperties[2];
    char m_szName[24];
};

void CarUse(SCarRecords* records);
SCarRecords* CarInUse();
SCarVars* CarVars(_ScriptState* ctx);

void Alllevels_Vehicles_Car_Imports(_ScriptState* root);
float Alllevels_Vehicles_Car_root_run(_ScriptState* ctx);
float Alllevels_Vehicles_Car_ReserveCarSeat(_ScriptState* ctx);
float Alllevels_Vehicles_Car_AttachToCarSeat(_ScriptState* ctx);
float Alllevels_Vehicles_Car_DetachFromCarSeat(_ScriptState* ctx);
float Alllevels_Vehicles_Car_GetCarSeatPose(_ScriptState* ctx);
float Alllevels_Vehicles_Car_GetCarSeatExit(_ScriptState* ctx);
float Alllevels_Vehicles_Car_PlaySeatEnterAnimation(_ScriptState* ctx);
float Alllevels_Vehicles_Car_PlaySeatExitAnimation(_ScriptState* ctx);
float Alllevels_Vehicles_Car_PlayUnlockedAnimationSegment(_ScriptState* ctx);

#define KVN_CAR_DESC_(fn, Locals) {&fn, KvFrameSize<Locals>(), 0, 0, nullptr}

// The class's records in a module: no base, no function table, a root whose run sets the car up.
#define KVN_CAR_RECORDS_INIT(name)                                                                                  \
    {{name.m_szName, sizeof(SCarVars), 0, &name.m_Root, nullptr, nullptr, nullptr, nullptr, nullptr,                  \
      &Alllevels_Vehicles_Car_Imports, nullptr, nullptr, nullptr, name.m_aProperties},                                \
     {&name.m_RootRun, nullptr, nullptr, nullptr, nullptr, 1, 1, 0, nullptr, nullptr},                                \
     KVN_CAR_DESC_(Alllevels_Vehicles_Car_root_run, KvNoLocals),                                                     \
     KVN_CAR_DESC_(Alllevels_Vehicles_Car_ReserveCarSeat, SCarReserveArgs),                                          \
     KVN_CAR_DESC_(Alllevels_Vehicles_Car_AttachToCarSeat, SCarSeatArgs),                                            \
     KVN_CAR_DESC_(Alllevels_Vehicles_Car_DetachFromCarSeat, SCarSeatArgs),                                          \
     KVN_CAR_DESC_(Alllevels_Vehicles_Car_GetCarSeatPose, SCarSeatArgs),                                             \
     KVN_CAR_DESC_(Alllevels_Vehicles_Car_GetCarSeatExit, SCarSeatArgs),                                             \
     KVN_CAR_DESC_(Alllevels_Vehicles_Car_PlaySeatEnterAnimation, SCarSeatArgs),                                     \
     KVN_CAR_DESC_(Alllevels_Vehicles_Car_PlaySeatExitAnimation, SCarSeatArgs),                                      \
     KVN_CAR_DESC_(Alllevels_Vehicles_Car_PlayUnlockedAnimationSegment, SCarAnimArgs),                               \
     {(2 << 3) | 2, 6},                                                                                             \
     "Alllevels_Vehicles_Car"}
