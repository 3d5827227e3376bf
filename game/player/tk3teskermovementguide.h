// ZTK3TeskerMovementGuide: a movement guide the level places where the player can climb, hang
// or jump. So far it holds its type, its position and orientation and its two guide points, and
// Initialize sets up window guides only; the guide's plane, limits, corners, mount flags and the
// guide list are not here yet.
#pragma once

#include "engine/scene/zstdobj.h"

#include <cstdint>

class ZTK3TeskerMovementGuide : public ZSTDOBJ {
public:
    using ZSTDOBJ::ZSTDOBJ;

    enum ETK3GuideType : int32_t {
        eClimbWall = 0,
        eLedge = 1,
        eClimbBox = 2,
        ePassObstacle = 3,
        eWindow = 4,
        eScaleWall = 5,
        eLadder = 6,
        eDrainPipe = 7,
        eJumpBalcony = 8,
        eNoGuide = 0x8000,
        eAnyGuide = 0x8001,
    };

    KVN_GEOM_CLASS_IDENTITY()

    // Sets the guide up from its geom's box by its type (windows so far).
    virtual void Initialize();
    // A window guide: its position on the top face of the box, its orientation along the
    // guide's local -z, and its two points on the bottom of the box (by "pc_tuning").
    void InitializeClimbWindowGuide();

    float m_mGuide[9] = {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f};
    float m_vCenterPos[3] = {};  // world
    float m_vSecondPos[3] = {};  // world
    float m_vGuidePos[3] = {};   // world
    ETK3GuideType m_eGuideType = eClimbWall;

    static constexpr unsigned kClass = 0x20044A;
};
