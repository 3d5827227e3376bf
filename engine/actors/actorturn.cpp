// Turning: the limited turn step of the body, directions in the actor's frame and banking,
// which nothing in the system switches on, so the banking operations keep the lean at zero.
#include "engine/actors/actorturn.h"

#include "engine/actors/actor.h"

#include <cmath>

// The arguments are x before y, so the angle is measured from the y axis: (0, 1) gives 0 and (1,
// 0) gives a quarter turn.
float RelativeDirAngle(const float* rel)
{
    return std::atan2(rel[0], rel[1]);
}

void GetV2DirRelativeToActorDir(const float* forward, const float* dir, float* out)
{
    // Both parts are computed before out is written, so out may be the same array as dir. Forward
    // (0, -1) and dir (1, 0) give (-1, 0).
    const float x = dir[0] * forward[1] - dir[1] * forward[0];
    const float y = dir[0] * forward[0] + dir[1] * forward[1];
    const float length = std::sqrt(x * x + y * y);
    out[0] = length > 0.0f ? x / length : 0.0f;
    out[1] = length > 0.0f ? y / length : 0.0f;
}

void GetV2DirRelativeToActorDir(const ZActor* actor, const float* dir, float* out)
{
    float forward[2];
    actor->GetActorForward2D(forward);
    GetV2DirRelativeToActorDir(forward, dir, out);
}

// The sense of the angle matches turnTowardsRelative: (0, 1) turned by a quarter turn becomes (1,
// 0), the direction for which that function measures a positive quarter turn. The input is copied
// first, so out may be forward itself.
void RotateDir2D(const float* forward, float angle, float* out)
{
    const float c = std::cos(angle), s = std::sin(angle);
    const float x = forward[0], z = forward[1];
    out[0] = c * x + s * z;
    out[1] = c * z - s * x;
}

float turnTowardsRelative(const float* forward, const float* dir, float rate, float dt)
{
    float f[2] = {forward[0], forward[1]}, d[2] = {dir[0], dir[1]};
    const float lf = std::sqrt(f[0] * f[0] + f[1] * f[1]), ld = std::sqrt(d[0] * d[0] + d[1] * d[1]);
    if (lf == 0.0f || ld == 0.0f)
        return 0.0f;
    f[0] /= lf, f[1] /= lf, d[0] /= ld, d[1] /= ld;
    const float across = d[0] * f[1] - d[1] * f[0];
    const float along = d[0] * f[0] + d[1] * f[1];
    const float angle = std::atan2(across, along);
    // The turn speed grows with the angle left, but the floor of 2.5 radians per second keeps the
    // end of a turn from creeping. At rate 5 and dt 0.1, an angle of 1 allows 0.3, while 0.5 falls
    // to the floor and allows 0.25. An angle within the limit is returned whole, so the turn ends
    // exactly on dir.
    float limit = std::fabs(angle) * rate * 0.6f;
    if (limit < 2.5f)
        limit = 2.5f;
    limit *= dt;
    return angle > limit ? limit : (angle < -limit ? -limit : angle);
}

void ZActor::GetActorForward2D(float* out) const
{
    float matrix[9], position[3];
    GetActorRootTM(matrix, position);
    // Forward is the negated first matrix row. Dropping its height shortens it on a tilted body,
    // hence the normalising; a row pointing straight up or down falls back to (0, -1).
    out[0] = -matrix[0];
    out[1] = -matrix[2];
    const float length = std::sqrt(out[0] * out[0] + out[1] * out[1]);
    if (length > 0.0f) {
        out[0] /= length;
        out[1] /= length;
    } else {
        out[0] = 0.0f;
        out[1] = -1.0f;
    }
}

void ZActor::TurnActor(float angle)
{
    if (angle == 0.0f)
        return;
    float matrix[9], position[3], forward[2], turned[2];
    GetActorRootTM(matrix, position);
    GetActorForward2D(forward);
    RotateDir2D(forward, angle, turned);
    // The new direction is level, whatever tilt the old root had.
    const float dir[3] = {turned[0], 0.0f, turned[1]};
    SetActorPosDir(position, dir);
}

namespace {

void ClearLean(ZActor* actor)
{
    actor->m_AnimModel.m_vTurn[0] = 0.0f;
    actor->m_AnimModel.m_vTurn[2] = 0.0f;
    actor->m_fCurrentBank = 0.0f;
}

}  // namespace

// Banking stays off (g_BankingEnabled): every operation keeps the lean at zero.
void ZActor::DetermineBanking(LocomotionInfo&) { ClearLean(this); }
void ZActor::UpdateBanking(LocomotionInfo&) { ClearLean(this); }
void ZActor::FadeOutBanking(LocomotionInfo&) { ClearLean(this); }
void ZActor::FadeOutBanking(float) { ClearLean(this); }

bool PullToValue(float& value, float target, float step)
{
    // The last step lands on the target itself, so the exact comparison at the end is reliable: 9
    // towards 10 by 3 gives 10 and true.
    if (value < target)
        value = value + step < target ? value + step : target;
    else if (value > target)
        value = value - step > target ? value - step : target;
    return value == target;
}

bool PullToValue(float& value, int target, float step)
{
    return PullToValue(value, float(target), step);
}

float vlenXZ(const float* v)
{
    return std::sqrt(v[0] * v[0] + v[2] * v[2]);
}
