// The camera the room-walk tests look through: an eye looking along +z through a square window,
// far distance 1000, and the six planes of that window at half-angle 45 degrees.
#pragma once

#include "engine/foundation/zmathvector.h"
#include "engine/render/roomwalk.h"

#include <cstring>

namespace kvntest {

// An eye at `position` (the origin when null) looking along +z through a window of half-angle
// 45 degrees (or the given tangent), far distance 1000.
inline SWalkCamera WalkEye(const float* position = nullptr, float tangent = 1.0f)
{
    SWalkCamera c{};
    const float identity[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    std::memcpy(c.m_InvMat, identity, sizeof(identity));
    if (position)
        std::memcpy(c.m_Pos, position, sizeof(c.m_Pos));
    const float t = tangent;
    // Corners top-left, bottom-left, bottom-right, top-right at depth 1, then outward planes.
    const float corners[4][3] = {{-t, t, 1}, {-t, -t, 1}, {t, -t, 1}, {t, t, 1}};
    for (int k = 0; k < 4; ++k) {
        CreatePlane(c.m_Exit.m_Planes[k], corners[k], corners[(k + 1) & 3]);
        if (c.m_Exit.m_Planes[k][2] > 0)
            vneg(c.m_Exit.m_Planes[k]);
        for (int i = 0; i < 3; ++i)
            c.m_Corners[k][i] = corners[k][i] * 1000.0f;
    }
    return c;
}

// Near 0.5, far 1000 and the four sides of the 45-degree window (inside when n.p + d <= 0).
inline constexpr float kWalkEyePlanes[6][4] = {
    {0, 0, -1, 0.5f},          {0, 0, 1, -1000},           {-0.7071f, 0, -0.7071f, 0},
    {0.7071f, 0, -0.7071f, 0}, {0, -0.7071f, -0.7071f, 0}, {0, 0.7071f, -0.7071f, 0}};

}  // namespace kvntest
