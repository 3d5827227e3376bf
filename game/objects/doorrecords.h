// The records doors exchange with their messages, and their enumerations. Refs are 64-bit geom
// refs; every layout is fixed by the assertions below it.
#pragma once

#include <cstddef>
#include <cstdint>

class ZBaseGeom;
class ZGEOM;

enum EDoorState : int32_t {
    DS_OPEN = 0,       // fully open, nothing pending
    DS_CLOSED = 1,
    DS_OPENING = 2,
    DS_CLOSING = 3,
    DS_WAITCLOSE = 4,  // fully open, closing by itself later
    DS_SHOTBOUNCE = 5, // flung open by a shot, rebounding
};

enum EDoorType : int32_t { DT_NORMAL = 0, DT_MATPOSANIM = 1, DT_VERTANIM = 2 };
enum EInitialDoorState : int32_t { IDS_CLOSED = 0, IDS_OPEN = 1, IDS_LOCKED = 2 };
enum EOpenDirection : int32_t { AWAY = 0, TOWARDS = 1, _IN = 2, _OUT = 3 };
enum ELockPickable : int32_t { IMPOSSIBLE = 0, HARD = 1, EASY = 2 };
enum EShotResponse : int32_t { NOTHING = 0, OPEN = 1, UNLOCK = 2 };
enum EPenetrableBy : int32_t { PNOTHING = 0, PALL = 1, PUPGRADEDAMMO = 2 };
enum ESoundState : int32_t { SERIAL = 0, PARALLEL = 1, SSOPEN = 2, SSCLOSE = 3, SSDEFAULT = 4 };

// Reply of "RequestDoorInfo".
struct SDoorInfo {
    int32_t m_eDoorState;
    uint8_t m_bLocked;
    uint8_t m_bKeyHole;
    const char* m_pKeyItems;   // the door's key-item text, or null
    uint64_t m_rKeycardReader1;
    uint64_t m_rKeycardReader2;
    float m_vRefNormal[3];     // the reference axis in the door's frame
    float m_vRootNormal[3];    // the reference axis in the world
    uint8_t m_bLockPickable;
};
static_assert(offsetof(SDoorInfo, m_pKeyItems) == 8 && offsetof(SDoorInfo, m_rKeycardReader2) == 24 &&
                  offsetof(SDoorInfo, m_vRefNormal) == 32 && offsetof(SDoorInfo, m_vRootNormal) == 44 &&
                  offsetof(SDoorInfo, m_bLockPickable) == 56 && sizeof(SDoorInfo) == 64,
              "door info layout");

// A character near a door ("RegisterNearbyUser", "GetUserInFrontOfMe").
struct SDoorUserInfo {
    ZGEOM* m_pUser;
    float m_vPosition[3];
    float m_fDistance;
    uint8_t m_lFlags;          // bit 0 direction, bit 1 keep the door open

    enum : uint8_t { kDirection = 0x1, kKeepDoorOpen = 0x2 };
};
static_assert(offsetof(SDoorUserInfo, m_vPosition) == 8 && offsetof(SDoorUserInfo, m_fDistance) == 20 &&
                  offsetof(SDoorUserInfo, m_lFlags) == 24 && sizeof(SDoorUserInfo) == 32,
              "door user layout");

// "MSG_PEEKHOLEREQUEST": the camera placement for looking through the keyhole.
struct SPeekKeyHoleRequest {
    uint64_t m_rViewer;
    float m_vCameraPos[3];
    float m_mCameraMat[9];
    uint8_t m_bDoorNotClosed;
};
static_assert(offsetof(SPeekKeyHoleRequest, m_vCameraPos) == 8 && offsetof(SPeekKeyHoleRequest, m_mCameraMat) == 20 &&
                  offsetof(SPeekKeyHoleRequest, m_bDoorNotClosed) == 56 && sizeof(SPeekKeyHoleRequest) == 64,
              "keyhole peek layout");

// "MSG_PICKLOCKREQUEST".
struct SPickLockRequest {
    uint64_t m_rRequester;
    uint8_t m_bAttempt;        // 1: one picking step
    uint8_t m_bFinished;       // written by the door
};
static_assert(offsetof(SPickLockRequest, m_bAttempt) == 8 && offsetof(SPickLockRequest, m_bFinished) == 9 &&
                  sizeof(SPickLockRequest) == 16,
              "pick lock layout");

// "IsLinkedDoorBlocked".
struct SLinkedDoorQuery {
    int32_t m_iDirection;
    uint64_t m_rBlocker;       // written by the door; 0 = none
};
static_assert(offsetof(SLinkedDoorQuery, m_rBlocker) == 8 && sizeof(SLinkedDoorQuery) == 16, "linked door layout");

// "DoorProtectOpen" to a door's protectors.
struct SDoorProtectOpen {
    uint64_t m_rDoor;
    uint64_t m_rRequester;     // 0 without a requester
};
static_assert(offsetof(SDoorProtectOpen, m_rRequester) == 8 && sizeof(SDoorProtectOpen) == 16,
              "door protect layout");

// One of a door's three nearby users, the same in memory and in saves.
struct SNearbyUser {
    int32_t m_tTime = 0;       // game ticks at registration or refresh
    uint64_t m_rActor = 0;     // 0: empty
    bool m_bDirection = false;
    bool m_bKeepDoorOpen = false;
};
