// Natives of the script class Physics: commands to physics objects. The REF is the script's
// word sign-extended, so a word with bit 31 set never names an object.
#pragma once

#include "engine/animphys/physanimgeom.h"
#include "engine/foundation/zmathtypes.h"

#include <cstdint>

// "Release" sends the grab/release record of the physics-animated objects.
static_assert(sizeof(SBodyGMR) == 36, "the release record is 36 bytes");

// The "SetVelocity" command record: the body moves from the first pose to the second in one step.
struct SScriptRigidBodyVelocity {
    float m_mFirst[9];
    float m_mSecond[9];
    float m_vFirstPos[3];
    float m_vSecondPos[3];
    float m_fTimeStep;  // not read by the receiver; sent 0
};
static_assert(sizeof(SScriptRigidBodyVelocity) == 100, "the velocity record is 100 bytes");

// 1 after sending "Release" at the position with the value; 0 when the REF does not resolve.
int Physics__Releasebone(long ref, ZVector3<float> position, float value);
// 1 after sending "SetVelocity": first pose identity at the origin, second pose turned about x,
// then y, then z by the angles (degrees) and moved by the displacement.
int Physics__Setvelocity(long ref, float angleX, float angleY, float angleZ, ZVector3<float> displacement);
