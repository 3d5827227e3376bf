// Alllevels_Vehicles_Car, the script class of a car: its instance record, its drive along a
// requested path (slowed or stopped while the player stands in its warning zones), and its side
// of the car-seat protocol (reserving a seat, attaching and detaching the actor, the seat's pose
// and exit objects, the door animations). The seat functions run in the car's script when a
// person calls them there; so do the module-level car functions (carmodule.cpp), by alien call.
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

// The waits yield until the next frame (the runtime's one-frame code): a sleep of 0 would resume
// within the same frame while the run's budget lasts.
inline constexpr float kCarNextFrame = -7.0f;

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

// The records of the drive functions.
struct SCarPathArgs {  // SetCarPath, FollowPath (startAtStart, path)
    uint32_t m_lStartAtStart;
    uint32_t m_rPath;
    float m_afEnd[3];
};
struct SCarSpeedArgs {  // SetCarSpeedMultiplier; StopCar (value)
    float m_fValue;
};
struct SCarMoveArgs {  // MoveCarToAndWait, MoveCarToWithoutWaiting
    float m_afPosition[3];
};
struct SCarKilledArgs {  // ReportCharacterKilled
    uint32_t m_rCharacter;
};

// car_follow_path (2356).
struct SCarFollowPathMsg {
    uint32_t m_rPath;
    float m_fSpeedMultiplier;
    uint32_t m_lStartAtStart;  // bit 0
    uint32_t m_rNotifyTarget;
};
static_assert(sizeof(SCarFollowPathMsg) == 16);

// Which module copy of the class a module carries: the differences of M01/M05 and of M11 are
// switches in the module's records, not second copies of the code. Every copy's functions are the
// drive records' descriptors; the switches say which of them the copy offers as its class's own.
// (M11's inline calls that run to their end during a delivery need no switch: a call made while a
// message is being delivered runs at once in every copy.)
enum : uint32_t {
    kCarModuleWaitFunctions = 1u << 0,  // M01, M05: WaitUntilCarStartsMoving and WaitUntilCarArrives
    kCarModuleOwnMoveWithoutWaiting = 1u << 1,  // M11: MoveCarToWithoutWaiting
};

// The drive's records: the two states, the class functions and the module-level functions.
// Kept apart from SCarRecords (placed after every other class's records) so the records laid out
// before them keep their places.
struct SCarDriveRecords {
    _STATECONTROLLER m_FollowPath;
    _FUNCTIONCONTROLLER m_FollowPathRun;
    _STATECONTROLLER m_Idle;
    _FUNCTIONCONTROLLER m_IdleRun;
    _FUNCTIONCONTROLLER m_SetCarPath;
    _FUNCTIONCONTROLLER m_SetCarSpeedMultiplier;
    _FUNCTIONCONTROLLER m_FollowPathFunction;
    _FUNCTIONCONTROLLER m_MoveCarToAndWait;
    _FUNCTIONCONTROLLER m_WaitUntilCarAnimEnds;
    // Module-level functions (run in the car's script by alien call).
    _FUNCTIONCONTROLLER m_ReportCharacterKilled;
    _FUNCTIONCONTROLLER m_ModuleMoveCarToWithoutWaiting;
    _FUNCTIONCONTROLLER m_ModuleMoveCarToAndWait;
    _FUNCTIONCONTROLLER m_ModuleStopCar;
    _FUNCTIONCONTROLLER m_ModuleWaitUntilCarStartsMoving;
    _FUNCTIONCONTROLLER m_ModuleWaitUntilCarArrives;
    uint32_t m_lModuleSwitches;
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
void CarDriveUse(SCarDriveRecords* drive);
SCarRecords* CarInUse();
SCarDriveRecords* CarDriveInUse();
SCarVars* CarVars(_ScriptState* ctx);
void Alllevels_Vehicles_Car_ProcessMessage(_ScriptState* ctx, unsigned short id, void* payload);
void Alllevels_Vehicles_Car_IdleState_messages(_ScriptState* ctx, unsigned short id, void* payload);
float Alllevels_Vehicles_Car_IdleState_run(_ScriptState* ctx);
float Alllevels_Vehicles_Car_FollowPathState_run(_ScriptState* ctx);
float Alllevels_Vehicles_Car_SetCarPath(_ScriptState* ctx);
float Alllevels_Vehicles_Car_SetCarSpeedMultiplier(_ScriptState* ctx);
float Alllevels_Vehicles_Car_FollowPath(_ScriptState* ctx);
float Alllevels_Vehicles_Car_MoveCarToAndWait(_ScriptState* ctx);
float Alllevels_Vehicles_Car_WaitUntilCarAnimEnds(_ScriptState* ctx);
float Car_ReportCharacterKilled(_ScriptState* ctx);
float Car_MoveCarToWithoutWaiting(_ScriptState* ctx);
float Car_MoveCarToAndWait(_ScriptState* ctx);
float Car_StopCar(_ScriptState* ctx);
float Car_WaitUntilCarStartsMoving(_ScriptState* ctx);
float Car_WaitUntilCarArrives(_ScriptState* ctx);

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

// The class's records in a module: no base, no function table, a root whose run sets the car up
// and goes to IdleState (in the drive's records).
#define KVN_CAR_RECORDS_INIT(name)                                                                                  \
    {{name.m_szName, sizeof(SCarVars), 0, &name.m_Root, nullptr, nullptr, &Alllevels_Vehicles_Car_ProcessMessage,     \
      nullptr, nullptr,                                                                                             \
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

// The drive's records; `switches` are the module copy's (kCarModule...).
#define KVN_CAR_DRIVE_RECORDS_INIT(name, car, switches)                                                            \
    {{&name.m_FollowPathRun, nullptr, nullptr, nullptr, nullptr, 2, 1, 0, &car.m_Root, nullptr},                    \
     KVN_CAR_DESC_(Alllevels_Vehicles_Car_FollowPathState_run, KvNoLocals),                                        \
     {&name.m_IdleRun, nullptr, nullptr, &Alllevels_Vehicles_Car_IdleState_messages, nullptr, 2, 1, 0, &car.m_Root,  \
      nullptr},                                                                                                     \
     KVN_CAR_DESC_(Alllevels_Vehicles_Car_IdleState_run, KvNoLocals),                                              \
     KVN_CAR_DESC_(Alllevels_Vehicles_Car_SetCarPath, SCarPathArgs),                                               \
     KVN_CAR_DESC_(Alllevels_Vehicles_Car_SetCarSpeedMultiplier, SCarSpeedArgs),                                   \
     KVN_CAR_DESC_(Alllevels_Vehicles_Car_FollowPath, SCarPathArgs),                                               \
     KVN_CAR_DESC_(Alllevels_Vehicles_Car_MoveCarToAndWait, SCarMoveArgs),                                         \
     KVN_CAR_DESC_(Alllevels_Vehicles_Car_WaitUntilCarAnimEnds, KvNoLocals),                                       \
     KVN_CAR_DESC_(Car_ReportCharacterKilled, SCarKilledArgs),                                                     \
     KVN_CAR_DESC_(Car_MoveCarToWithoutWaiting, SCarMoveArgs),                                                     \
     KVN_CAR_DESC_(Car_MoveCarToAndWait, SCarMoveArgs),                                                            \
     KVN_CAR_DESC_(Car_StopCar, SCarSpeedArgs),                                                                    \
     KVN_CAR_DESC_(Car_WaitUntilCarStartsMoving, KvNoLocals),                                                      \
     KVN_CAR_DESC_(Car_WaitUntilCarArrives, KvNoLocals),                                                           \
     (switches)}
