// Bone tables of vehicles: the indexes of the bones a car or a boat knows by name, found once in
// the link object's bone definitions (a name it does not know is ignored; a missing name keeps
// index 0). Car names compare without regard to case, boat names exactly.
#pragma once

#include <cstdint>

class ZLNKOBJ;

struct ZCarMoveModelIF {
    enum : int {
        eBody,
        eWheelFrontLeft,
        eWheelFrontRight,
        eWheelBackLeft,
        eWheelBackRight,
        eWheelBackLeft2,
        eWheelBackRight2,
        eSeatFrontLeft,
        eSeatFrontRight,
        eSeatBackLeft,
        eSeatBackRight,
        eDoorFrontLeft,
        eDoorFrontRight,
        eDoorBackLeft,
        eDoorBackRight,
        eNames
    };
    enum : int { kMaxWheels = 8 };

    void Scan(const ZLNKOBJ& object);
    void ClearBoneGroups() { m_iWheels = 0; }
    bool IsFrontWheel(int bone) const { return bone == m_aIndex[eWheelFrontLeft] || bone == m_aIndex[eWheelFrontRight]; }

    uint16_t m_aIndex[eNames] = {};
    int32_t m_iWheels = 0;
    uint16_t m_aWheels[kMaxWheels] = {};
};

struct ZBoatMoveModelIF {
    enum : int { eBody, eSeatFrontLeft, eSeatFrontRight, eSeatMidLeft, eSeatMidRight, eSeatBackLeft, eSeatBackRight, eNames };

    void Scan(const ZLNKOBJ& object);

    uint16_t m_aIndex[eNames] = {};
};
