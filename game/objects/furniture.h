// ZFurniture ("Furniture"): a chair, bar stool, sofa or bed that game actors sit or lie on. It
// lists itself in its room, tells whether it is free (a dead or unconscious body lying on it
// makes it occupied), hands out sofa seats with a sideways offset, counts its users, and puts a
// chair that was pulled out back in place once the camera no longer sees it.
#pragma once

#include "engine/foundation/rtp.h"
#include "engine/scene/baseconrout.h"

#include <cstdint>

class ZTK3Actor;

enum EFurnitureType : int32_t {
    CHAIR = 0,
    MOVEABLECHAIR = 1,
    BARCHAIR = 2,
    SOFA_2PERS = 3,
    SOFA_3PERS = 4,
    BED = 5,
};

class ZFurniture : public ZBaseConRout {
public:
    static constexpr unsigned short kMsgCamLeaveCamera = 2053;
    // Seat numbers given to the actor.
    enum : uint8_t { kNoSeat = 0, kLeftSeat = 1, kMiddleSeat = 2, kRightSeat = 3 };

    struct ZBits : RTP::cBase {
        const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
        bool m_bPulledIn = false;
        bool m_bLeftUsed = false;
        bool m_bRightUsed = false;
        bool m_bMiddleUsed = false;
        static const RTP::ZPropertyInfo Info;
    };

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    // Lists the furniture in its room and takes its capacity and home position; a moveable chair
    // becomes dynamic. A type the table does not know leaves no room: it counts as occupied.
    void Init2() override;
    // "cam_leavecamera" while waiting: back home unless a body lies on it.
    int Command(unsigned short id, void* data) override;

    bool IsOccupied() const;
    void SetPulledIn(bool on) { m_Bits.m_bPulledIn = on; }
    // Takes a place: adds the seat's sideways offset to `offset` and gives the actor its seat
    // number; 1 to sit on a chair or sofa, 2 on a bar chair, 3 to lie on a bed, 0 otherwise. A
    // sofa with every seat taken gives no seat.
    int32_t AddUser(ZTK3Actor* actor, float& offset);
    // Gives the place back; a pulled-in moveable chair left away from home waits for the camera
    // to leave it.
    void RemoveUser(ZTK3Actor* actor);
    bool IsDeadActorInsideBounds() const;
    // Capacity by type; 0 for a type the table does not know.
    static uint8_t Capacity(int32_t type);

    EFurnitureType m_eType = CHAIR;
    uint8_t m_nMaxUsers = 0;
    float m_vOrgPos[3] = {};
    uint8_t m_nUsers = 0;
    ZBits m_Bits;

    static const RTP::ZPropertyInfo Info;
};
