// The records elevator cars exchange with their messages and keep in their saves, and their
// enumerations. Refs are 64-bit geom refs; every layout is fixed by the assertions below it.
#pragma once

#include "engine/foundation/serializer.h"

#include <cstddef>
#include <cstdint>

class REFTAB;
namespace RTP {
struct ZPropertyInfo;
}

enum EELEVATORSTATE : int32_t {
    ES_STOPPED = 0,
    ES_MOVING_UP = 1,
    ES_MOVING_DOWN = 2,
    ES_WAITING = 3,   // doors closing before a trip
    ES_PAUSED = 4,
    ES_ARRIVED = 5,   // doors opening
    ES_NOTINIT = 6,   // preset by askers only
    ES_INITFOOD = 7,
};

enum EElevatorType : int32_t { E_NORMAL = 0, E_FOODELEVATOR = 1 };

// Reply of "RequestElevatorInfo"; the asker presets the state to ES_NOTINIT.
struct SElevatorInfo {
    int32_t m_eState;
    uint8_t m_bDoorsClosed;
    uint8_t m_bAtThisFloor;    // filled by a call button
    uint64_t m_rElevator;      // filled by a call button
    REFTAB* m_pDoors;
    int32_t m_eElevatorType;
};
static_assert(offsetof(SElevatorInfo, m_bDoorsClosed) == 4 && offsetof(SElevatorInfo, m_bAtThisFloor) == 5 &&
                  offsetof(SElevatorInfo, m_rElevator) == 8 && offsetof(SElevatorInfo, m_pDoors) == 16 &&
                  offsetof(SElevatorInfo, m_eElevatorType) == 24 && sizeof(SElevatorInfo) == 32,
              "elevator info layout");

// Reply of "REQCELL": the cell's world position and index (-1: none).
struct SCellRequest {
    float m_vPosition[3];
    int32_t m_iCell;
};
static_assert(offsetof(SCellRequest, m_iCell) == 12 && sizeof(SCellRequest) == 16, "cell request layout");

// "ActorRequestElevator".
struct SActorElevatorRequest {
    uint64_t m_rTarget;
    uint64_t m_rActor;
};
static_assert(offsetof(SActorElevatorRequest, m_rActor) == 8 && sizeof(SActorElevatorRequest) == 16,
              "actor elevator request layout");

// "GETACTIONFORFLOOR" to a panel.
struct SFloorActionQuery {
    uint64_t m_rTarget;        // in
    uint64_t m_rAction;        // out: the action event, 0 none
};
static_assert(offsetof(SFloorActionQuery, m_rAction) == 8 && sizeof(SFloorActionQuery) == 16,
              "floor action query layout");

// "RequestFloorDef": a position in, the panel target at that height out.
struct SFloorDefQuery {
    float m_vPosition[3];
    uint64_t m_rTarget;
};
static_assert(offsetof(SFloorDefQuery, m_rTarget) == 16 && sizeof(SFloorDefQuery) == 24, "floor def layout");

// One queued trip. Kind: 0 the player's; an actor's 1 when its elevator state was 1, else 2.
struct sRequest : ZSerializableBase {
    uint64_t m_rActor = 0;
    uint64_t m_rTarget = 0;
    int32_t m_iKind = 0;

    static const RTP::ZPropertyInfo Info;
};
static_assert(offsetof(sRequest, m_rTarget) == 8 && offsetof(sRequest, m_iKind) == 16 && sizeof(sRequest) == 24,
              "request layout");

// A standing cell in the car's frame (y 0).
struct sElevCell : ZSerializableBase {
    float m_vPos[3] = {};
    uint8_t m_bReserved = 0;
    uint8_t m_bOccupied = 0;

    // Within 60 of the cell in x and in z.
    bool IsPointInside(const float* p) const;

    static const RTP::ZPropertyInfo Info;
};
static_assert(offsetof(sElevCell, m_bReserved) == 12 && offsetof(sElevCell, m_bOccupied) == 13 &&
                  sizeof(sElevCell) == 16,
              "cell layout");
