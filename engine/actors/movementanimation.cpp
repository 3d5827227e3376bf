// The animation mode: the ground link's step of this frame, then collision.
#include "engine/actors/movementanimation.h"

#include "engine/foundation/zmathmatrix.h"
#include "engine/scene/geomproperty.h"

namespace {

// Takes the frame's step from the active animation, derives the speed from it, and then lets the
// collision check adjust or report on the result, which is kept as a saved property.
const RTP::ZPropertyBase s_Collision = {nullptr, nullptr, RTP::kSaveStream,
                                        RTP::kMember<&ZMovementAnimation::m_bCollision>};

}  // namespace

const RTP::ZPropertyInfo ZMovementAnimation::Info = {&s_Collision, &ZMovementBase::Info, "ZMovementAnimation"};

bool ZMovementAnimation::Move(const float* mat, const float* pos, float* newMat, float* newPos, float* speed)
{
    GetActiveAnimMovement(mat, pos, newMat, newPos);
    // Speed is per sixtieth of a second: 0.5 units in 1/30 s is 2 ticks, giving 0.25. A zero frame
    // time skips the division.
    const float ticks = DeltaTime() * 60.0f;
    for (int i = 0; i < 3; ++i) {
        speed[i] = newPos[i] - pos[i];
        if (ticks != 0.0f)
            speed[i] /= ticks;
    }
    m_bCollision = CheckCollision(mat, pos, newMat, newPos, speed);
    NormalizeMat(newMat);
    return m_bCollision;
}
