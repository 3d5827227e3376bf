// What the human boid answers its body's locomotion and path following: directions, distances
// left, the state of the current target and direct-path tests on the navigation mesh.
#include "engine/actors/humanboid.h"

#include <algorithm>
#include <cmath>

namespace {

// Ground distance from `from` to the goal, through the sub-target when one is followed, plus
// the current target's remaining distance.
float DistanceLeft(const ZHumanBoid& boid, const float* from)
{
    const float* target = boid.m_CurrentTarget.m_vPos;
    float d = boid.FollowsSubTarget() ? BoidDist2D(from, boid.m_SubTarget) + BoidDist2D(boid.m_SubTarget, target)
                                      : BoidDist2D(from, target);
    return d + boid.m_CurrentTarget.m_fRemaining;
}

}  // namespace

// Offset from the tracker to the lead point as (x, z), not normalised; its length is how far the
// body lags behind.
void ZHumanBoid::TrackerDirection(float* out) const
{
    out[0] = m_kPosition[0] - m_Tracker[0];
    out[1] = m_kPosition[2] - m_Tracker[2];
}

// Also not normalised, and aimed at the sub-target while a detour is followed.
void ZHumanBoid::TargetDirection(float* out) const
{
    const float* goal = Goal();
    out[0] = goal[0] - m_kPosition[0];
    out[1] = goal[2] - m_kPosition[2];
}

// Returns the squared distance: offsets of 3 and 4 give 25, not 5, so limits compared with it must
// be squared too.
float ZHumanBoid::TrackerDistance() const
{
    const float dx = m_kPosition[0] - m_Tracker[0], dz = m_kPosition[2] - m_Tracker[2];
    return dx * dx + dz * dz;
}

// Measured from the tracker, where the body is, while BoidRemaining measures from the lead point.
// Both give 0 for a boid that is not active, so 0 alone does not prove arrival.
float ZHumanBoid::Remaining() const
{
    return m_eState == BOID_ACTIVE ? DistanceLeft(*this, m_Tracker) : 0.0f;
}

float ZHumanBoid::TotalRemaining() const
{
    // m_PathRemaining is added even when the boid is not active and Remaining() is 0.
    return Remaining() + m_PathRemaining;
}

float ZHumanBoid::BoidRemaining() const
{
    return m_eState == BOID_ACTIVE ? DistanceLeft(*this, m_kPosition) : 0.0f;
}

int ZHumanBoid::TargetState()
{
    const float* target = m_CurrentTarget.m_vPos;
    const float lead = BoidDist2D(m_kPosition, target);
    // The lead point reaching a corner is enough to move on, but a final target counts as arrived
    // only when the tracker is within one unit too; until then the answer stays 3.
    if (lead <= 1) {
        if (!m_CurrentTarget.m_bFinal)
            return 2;
        return BoidDist2D(m_Tracker, target) <= 1 ? 1 : 3;
    }
    if (m_CurrentTarget.m_bFinal)
        return 3;
    // Close to a corner with company or on a detour: the current target may be skipped when the
    // next one is in plain view.
    if (OwnerOnScreen() && lead <= 200 && (m_bFlags & (kNeighbours | kFollowSubTarget)) != 0 &&
        HasDirectPathToPFLocation(m_NextTarget.m_Location))
        return 2;
    m_Mask &= ~kMaskTargetOpen;
    return 3;
}

// The ray takes dynamic obstacles into account as well as walls. A location without a component or
// graph is refused before its component is used for the height lookup.
bool ZHumanBoid::HasDirectPathToPFLocation(const PF4::ZLocation& location)
{
    if (!m_pPathFinder || !NodePlaced() || location.m_iComponent < 0 || location.m_iGraph == -1)
        return false;
    const float to[2] = {location.m_vPos[0], location.m_vPos[2]};
    const float dist = BoidDist2D(m_pNode->m_Location.m_vPos, location.m_vPos);
    float wall[2][3];
    bool hitWall = false;
    PF4::ZLocation end = m_pNode->m_Location;
    const float hit =
        m_pPathFinder->FindWallIntersection(m_pNode->m_Location, to, dist, wall, nullptr, hitWall, &end, false, false);
    // Stopping up to 0.1 short still counts as reaching the location: for a distance of 100, a hit
    // at 99.95 passes and one at 99.5 fails.
    if (hit >= 0 && hit < dist - 0.1f)
        return false;
    // The ray is flat, so it can end at the right x and z but on another level. Comparing the
    // height of the target's component with the height where the ray ended rejects that case.
    const float height = m_pPathFinder->ComponentHeight(location.m_iComponent, location.m_vPos[0], location.m_vPos[2]);
    return std::fabs(height - end.m_vPos[1]) < 1;
}

// The offset starts at the node's mapped location and its y is ignored; unlike the test above, no
// height is compared. With dynamic false, only the mesh is tested.
bool ZHumanBoid::HasDirectPathToRelativePos(const float* offset, bool dynamic)
{
    if (!m_pPathFinder || !NodePlaced())
        return false;
    const float* at = m_pNode->m_Location.m_vPos;
    const float to[2] = {at[0] + offset[0], at[2] + offset[2]};
    const float len = std::sqrt(offset[0] * offset[0] + offset[2] * offset[2]);
    float wall[2][3];
    bool hitWall = false;
    const float hit =
        m_pPathFinder->FindWallIntersection(m_pNode->m_Location, to, len, wall, nullptr, hitWall, nullptr, false, !dynamic);
    return hit < 0 || hit >= len - 0.1f;
}

// Describes the way the body still has to go: dir points from the tracker to the lead point,
// wantDir from the lead point to its goal. The direction arrays hold two values, x and z.
void ZHumanBoid::GetLocomotionInfo(float& speed, float* dir, float* wantDir, float& remaining, float& endSpeed,
                                   float* endDir) const
{
    speed = m_ActualSpeed;
    const float tx = m_kPosition[0] - m_Tracker[0], tz = m_kPosition[2] - m_Tracker[2];
    const float toLead = std::sqrt(tx * tx + tz * tz);
    dir[0] = toLead > 0 ? tx / toLead : 0.0f;
    dir[1] = toLead > 0 ? tz / toLead : 0.0f;
    // A waiting or inactive boid lets the body close up to the lead point and stop there, so the
    // way beyond it is not reported.
    if (m_fSpeedMultiplier == 0 || m_eState != BOID_ACTIVE) {
        wantDir[0] = dir[0];
        wantDir[1] = dir[1];
        remaining = toLead;
        endSpeed = 0;
        endDir[0] = endDir[1] = 0;
        return;
    }
    const float* goal = Goal();
    const float gx = goal[0] - m_kPosition[0], gz = goal[2] - m_kPosition[2];
    const float toGoal = std::sqrt(gx * gx + gz * gz);
    // Within one unit of the goal the direction is unreliable, so the current one is kept.
    wantDir[0] = toGoal > 1 ? gx / toGoal : dir[0];
    wantDir[1] = toGoal > 1 ? gz / toGoal : dir[1];
    remaining = toLead + DistanceLeft(*this, m_kPosition);
    endSpeed = m_fEndSpeed;
    endDir[0] = m_vEndDir[0];
    endDir[1] = m_vEndDir[1];
    // A negative value means no pause. With 30 to the lead point, 200 beyond it and a pause
    // distance of 50, remaining falls from 230 to 80 and the body is told to end at speed 0.
    if (m_fPauseMovementAtDistance >= 0) {
        remaining = std::min(remaining, toLead + m_fPauseMovementAtDistance);
        endSpeed = 0;
    }
}
