// A bone hit as the collision reports it to a body: the body part hit (0 default, 1 torso,
// 2 head, 3 face, 4 left hand, 5 left arm, 6 left leg, 7 right hand, 8 right arm, 9 right leg)
// and whether it came from the front.
#pragma once

#include <cstdint>

struct SIKBoneCollision {
    uint8_t m_nGroup = 0;
    uint8_t m_bFront = 0;
};
