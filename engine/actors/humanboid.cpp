// The human boid's step: targets, the lead point's advance, the body-to-body push, the move on
// the navigation mesh, the tracker moves of the locomotion, its queries and placement.
#include "engine/actors/humanboid.h"

#include "engine/foundation/sysinterface.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// A body is steered by two points: the lead, m_kPosition, runs ahead towards the targets, and
// m_Tracker follows it, with m_TrackerDist as the leash. FrameUpdate sets the look-ahead and speed
// factor and advances the lead; Move works out the push from nearby bodies and fits the lead to
// the navigation mesh through the node. The tracker moves then draw the tracker after the lead and
// record the speed. Targets come as a pair, current and next, and path following heads for the
// current one.
constexpr float kCoincide = 1.0f / 8192;
constexpr float kOrigin[3] = {0, 0, 0};

void Copy3(float* out, const float* in) { std::memcpy(out, in, sizeof(float) * 3); }

// Without a system interface each draw is 0, which starts the boid at x = -100, z = -10.
float SystemFraction()
{
    return g_pSysInterface ? g_pSysInterface->FRand(__FILE__, __LINE__) : 0.0f;
}

}  // namespace

ZHumanBoid::ZHumanBoid(int id, PF4::ZInterface* pathFinder, PF4::ZMetaNode* node, ZLNKWHANDS* owner)
    : ZBoid(id, kOrigin, kOrigin), m_pPathFinder(pathFinder)
{
    // Two draws in this order: x in (-120, -100], then z in [-10, 10).
    const float x = -100.0f - 20.0f * SystemFraction();
    const float z = -10.0f + 20.0f * SystemFraction();
    m_kPosition[0] = m_Tracker[0] = x;
    m_kPosition[1] = m_Tracker[1] = 0;
    m_kPosition[2] = m_Tracker[2] = z;
    m_pNode = node;
    m_pOwner = owner;
    m_eState = BOID_IDLE;
    MapTarget(m_CurrentTarget);
    MapTarget(m_NextTarget);
}

void ZHumanBoid::MapTarget(ZTarget& target)
{
    // The reset comes first so that, without a path finder, no location mapped for an earlier
    // position remains.
    target.m_Location = PF4::ZLocation();
    if (m_pPathFinder)
        m_pPathFinder->MapLocation(target.m_vPos, target.m_Location);
}

// With both targets on one point, nothing of an earlier path is left to follow. Direction,
// remaining distance and the final flag return to their defaults.
void ZHumanBoid::SetBothTargets(const float* pos)
{
    ZTarget target;
    Copy3(target.m_vPos, pos);
    MapTarget(target);
    m_CurrentTarget = target;
    m_NextTarget = target;
}

void ZHumanBoid::SetTarget(const float* pos, const float* dir, float remaining, bool final)
{
    // A new point enters as the next target and becomes current one call later: after A and then
    // B, the current target is A and the next is B. The sub-target flag is dropped because it
    // belonged to the path towards the old current target.
    m_CurrentTarget = m_NextTarget;
    m_bFlags &= static_cast<uint8_t>(~(kFollowSubTarget | kPathEndsInObstacle));
    if (final)
        m_Mask &= ~kMaskTargetOpen;
    ZTarget& next = m_NextTarget;
    Copy3(next.m_vPos, pos);
    if (dir)
        Copy3(next.m_vDir, dir);
    else
        next.m_vDir[0] = next.m_vDir[1] = next.m_vDir[2] = 0;
    next.m_fRemaining = remaining;
    next.m_bFinal = final;
    MapTarget(next);
}

// Moves the pair on without a new point, so the last one given becomes current; both targets are
// then equal.
void ZHumanBoid::SetTarget()
{
    m_CurrentTarget = m_NextTarget;
}

int ZHumanBoid::AvoidDynamicObstacles()
{
    if (!m_pPathFinder || !NodePlaced())
        return 0;
    PF4::ZDynamicObstacle* found[20];
    const int n = m_pPathFinder->FindObstacles(m_pNode->m_Location, found, 20);
    int kinds = 0;
    // The kinds are merged as bits, so one obstacle of kind 1 and one of kind 2 give 3, and
    // FrameUpdate sends both messages. At most 20 obstacles are asked for.
    for (int i = 0; i < n; ++i)
        kinds |= found[i]->m_iKindMask;
    return kinds;
}

void ZHumanBoid::FrameUpdate(ZBoidSystem* boids, float dt)
{
    // The push and the flags are reset before the early return, so a zero dt or an unplaced node
    // leaves none from the previous frame.
    m_vPush[0] = m_vPush[1] = 0;
    m_Mask &= ~(kMaskHurry | kMaskIdle);
    if (m_eState == BOID_IDLE)
        m_Mask |= kMaskIdle;
    if (dt == 0 || !m_pPathFinder || !NodePlaced())
        return;
    m_fLookAhead = 0;
    // The look-ahead is the path still to go, capped by the top speed: 40 to the current target
    // plus 60 beyond it gives 100 if m_fMaxSpeed is 150.
    if (m_eState == BOID_ACTIVE)
        m_fLookAhead = std::min(m_fMaxSpeed, BoidDist2D(m_kPosition, m_CurrentTarget.m_vPos) +
                                                 m_CurrentTarget.m_fRemaining);
    // m_fPauseMovementAtDistance has three meanings: 0 is paused, a positive value is the distance
    // still allowed, and a negative one sets no limit.
    m_fSpeedMultiplier = m_fPauseMovementAtDistance == 0 ? 0.0f : 1.0f;
    if (m_pOwner) {
        const int kinds = AvoidDynamicObstacles();
        if (kinds & 2)
            OwnerMessage(BoidMsgPassivePushable());
        if (kinds & 1)
            OwnerMessage(BoidMsgHitBySolidObstacle());
    }
    if (m_eState != BOID_ACTIVE)
        return;
    AvoidObstacles();
    float earliest = 1.0f;
    AvoidBoids(boids, dt, earliest);
    FollowPath(dt);
}

// Returns how far the lead moved. Height is left alone, as Move takes it from the node.
float ZHumanBoid::AdvanceLead(const float* goal, float step)
{
    if (!(step > 0))
        return 0;
    const float dx = goal[0] - m_kPosition[0], dz = goal[2] - m_kPosition[2];
    const float dist = std::sqrt(dx * dx + dz * dz);
    if (!(dist > 0))
        return 0;
    const float d[2] = {dx / dist, dz / dist};
    // The leash: |lead + t d - tracker| = m_TrackerDist, the larger positive root, else the
    // smaller, else no move.
    const float px = m_kPosition[0] - m_Tracker[0], pz = m_kPosition[2] - m_Tracker[2];
    // Example: tracker at x = 0, lead at 3, goal at 10, leash 5, step 4. Then b = 3, c = -16, disc
    // = 25 and the roots are 2 and -8, so the leash of 2 beats the step and the lead stops at 5. A
    // negative disc means the line to the goal misses the leash circle.
    const float b = px * d[0] + pz * d[1];
    const float c = px * px + pz * pz - m_TrackerDist * m_TrackerDist;
    const float disc = b * b - c;
    if (disc < 0)
        return 0;
    const float r = std::sqrt(disc);
    const float far = -b + r, near = -b - r;
    const float leash = far > 0 ? far : (near > 0 ? near : 0);
    const float t = std::min({step, dist, leash});
    if (!(t > 0))
        return 0;
    // Copying the goal lands the lead on it exactly, without rounding error.
    if (t == dist) {
        m_kPosition[0] = goal[0];
        m_kPosition[2] = goal[2];
    } else {
        m_kPosition[0] += d[0] * t;
        m_kPosition[2] += d[1] * t;
    }
    return t;
}

void ZHumanBoid::FollowPath(float dt)
{
    // The lead may run at twice the top speed so that it can pull ahead; the leash in AdvanceLead
    // then holds it. At m_fMaxSpeed 150 and dt 0.04 the step is 12.
    float step = 2.0f * m_fMaxSpeed * m_fSpeedMultiplier * dt;
    if (m_fPauseMovementAtDistance >= 0)
        step = std::min(step, m_fPauseMovementAtDistance);
    float moved = 0;
    if (FollowsSubTarget()) {
        moved = AdvanceLead(m_SubTarget, step);
        if (BoidDist2D(m_kPosition, m_SubTarget) < 0.1f) {
            m_bFlags &= static_cast<uint8_t>(~kFollowSubTarget);
            // What is left of the step goes on towards the current target, so no distance is lost
            // at the corner: 5 of 12 used leaves 7.
            moved += AdvanceLead(m_CurrentTarget.m_vPos, step - moved);
        }
    } else {
        moved = AdvanceLead(m_CurrentTarget.m_vPos, step);
    }
    if (m_fPauseMovementAtDistance > 0) {
        m_fPauseMovementAtDistance -= moved;
        // A small rest is set to exactly 0, the paused value. A value that slipped below zero
        // would read as no limit.
        if (m_fPauseMovementAtDistance <= 0.1f)
            m_fPauseMovementAtDistance = 0;
    }
}

ZBoid* ZHumanBoid::BoidOfNode(const PF4::ZMetaNode* node) const
{
    if (!node || node == m_pNode || !node->m_pUserData)
        return nullptr;
    // The cast requires that the user data of other nodes, where set, was stored as a ZBoid
    // pointer.
    ZBoid* boid = static_cast<ZBoid*>(node->m_pUserData);
    return boid == this ? nullptr : boid;
}

void ZHumanBoid::Collision(ZBoidSystem*, float)
{
    m_vPush[0] = m_vPush[1] = 0;
    // Weight 0 takes no part in pushing, either way. Weight 2 pushes others but is not pushed
    // itself.
    if (m_eState == BOID_DEAD || m_eState == BOID_INACTIVE || m_Weight == 0 || m_Weight == 2 || !OwnerOnScreen())
        return;
    if (!m_pPathFinder || !NodePlaced())
        return;
    PF4::ZInterface::ZResult found[10];
    const int n = m_pPathFinder->FindNodes(m_pNode->m_Location, found, 10, 100, -1);
    float sum[2] = {0, 0};
    bool solid = false;
    for (int i = 0; i < n; ++i) {
        const ZBoid* other = BoidOfNode(found[i].m_pNode);
        if (!other || other->m_eState == BOID_DEAD || other->m_eState == BOID_INACTIVE || other->m_Weight == 0)
            continue;
        float dx = m_Tracker[0] - other->m_Tracker[0], dz = m_Tracker[2] - other->m_Tracker[2];
        float d = std::sqrt(dx * dx + dz * dz);
        if (d >= kPushRange)
            continue;
        // Trackers on the same spot give no direction, and dividing by d would blow up, so the
        // push goes along x as if they were 1 apart.
        if (d < kCoincide) {
            dx = 1, dz = 0, d = 1;
        } else {
            dx /= d, dz /= d;
        }
        const bool isSolid = other->m_Weight == 2;
        solid = solid || isSolid;
        // Two ordinary bodies share the overlap, each taking half in its own Collision. A solid
        // one does not yield, so this body takes all of it: an overlap of 10 pushes 5 or 10.
        const float strength = (kPushRange - d) * (isSolid ? 1.0f : 0.5f);
        sum[0] += dx * strength;
        sum[1] += dz * strength;
    }
    const float limit = solid ? 50.0f : 25.0f;
    const float len = std::sqrt(sum[0] * sum[0] + sum[1] * sum[1]);
    // Scaling keeps the direction: a sum of (30, 40) has length 50, and with a limit of 25 it
    // becomes (15, 20).
    if (len > limit) {
        sum[0] *= limit / len;
        sum[1] *= limit / len;
    }
    m_vPush[0] = sum[0];
    m_vPush[1] = sum[1];
}

void ZHumanBoid::Move(ZBoidSystem* boids, float dt)
{
    if (!m_pPathFinder || !NodePlaced())
        return;
    Collision(boids, dt);
    if (m_eState == BOID_UNPUSHABLE)
        return;
    // The lead is pushed out of obstacles before the node moves to it, and is then read back from
    // the node, so the mesh has the last word on the position. The tracker takes over only the
    // height.
    m_pPathFinder->PushOutOfObstacles(m_pNode, 1, m_kPosition);
    const float* at = m_pNode->m_Location.m_vPos;
    if (at[0] != m_kPosition[0] || at[1] != m_kPosition[1] || at[2] != m_kPosition[2])
        m_pPathFinder->MoveNodeConstrained(m_pNode, m_kPosition);
    Copy3(m_kPosition, m_pNode->m_Location.m_vPos);
    m_Tracker[1] = m_kPosition[1];
}

void ZHumanBoid::MoveTracker(float speed, float dx, float dz, float dt)
{
    if (!(dt > 0))
        return;
    float moved;
    // Speed -1 is a marker: dx and dz are applied as given. For other speeds they are ignored and
    // the tracker heads for the lead without passing it: speed 100 for 0.05 s allows 5, but with
    // the lead 3 away it moves 3 and records a speed of 60.
    if (speed == -1) {
        m_Tracker[0] += dx;
        m_Tracker[2] += dz;
        moved = std::sqrt(dx * dx + dz * dz);
    } else {
        const float tx = m_kPosition[0] - m_Tracker[0], tz = m_kPosition[2] - m_Tracker[2];
        const float d = std::sqrt(tx * tx + tz * tz);
        moved = std::min(d, std::max(0.0f, speed * dt));
        if (d > 0 && moved > 0) {
            m_Tracker[0] += tx / d * moved;
            m_Tracker[2] += tz / d * moved;
        }
    }
    m_fSpeed = m_ActualSpeed = moved / dt;
}

void ZHumanBoid::MoveTrackerAndSetSpeed(float step, float speed, float dt)
{
    if (!(dt > 0))
        return;
    const float tx = m_kPosition[0] - m_Tracker[0], tz = m_kPosition[2] - m_Tracker[2];
    const float d = std::sqrt(tx * tx + tz * tz);
    const float moved = std::min(d, std::max(0.0f, step));
    if (d > 0 && moved > 0) {
        m_Tracker[0] += tx / d * moved;
        m_Tracker[2] += tz / d * moved;
    }
    // The two speeds may differ here: m_fSpeed keeps the caller's value and m_ActualSpeed the one
    // achieved. A step of 5 with the lead 2 away over 0.05 s gives 40.
    m_ActualSpeed = d > 0 ? moved / dt : 0.0f;
    m_fSpeed = speed;
}

void ZHumanBoid::SetSpeed(float speed)
{
    m_fSpeed = m_ActualSpeed = speed;
}

bool ZHumanBoid::TeleportPosition(const float* pos)
{
    if (std::memcmp(pos, m_kPosition, sizeof(m_kPosition)) == 0)
        return NodePlaced();
    const bool result = TeleportPositionBoidOnly(pos);
    // The tracker copies the lead rather than pos, since the node may have changed the lead's
    // position.
    Copy3(m_Tracker, m_kPosition);
    return result;
}

bool ZHumanBoid::TeleportPositionBoidOnly(const float* pos)
{
    if (std::memcmp(pos, m_kPosition, sizeof(m_kPosition)) == 0)
        return NodePlaced();
    Copy3(m_kPosition, pos);
    bool result = false;
    if (m_pPathFinder && m_pNode) {
        result = m_pPathFinder->TeleportNode(m_pNode, pos);
        if (NodePlaced())
            Copy3(m_kPosition, m_pNode->m_Location.m_vPos);
    }
    // The targets are reset from the final position, so the boid does not walk back to its old
    // path.
    SetBothTargets(m_kPosition);
    return result;
}

void ZHumanBoid::MovePosition(const float* pos)
{
    if (std::memcmp(pos, m_kPosition, sizeof(m_kPosition)) == 0)
        return;
    Copy3(m_kPosition, pos);
    // Unlike a teleport, this keeps the targets. The tracker takes pos itself, while the lead
    // takes what the mesh allows.
    Copy3(m_Tracker, pos);
    if (m_pPathFinder && NodePlaced()) {
        m_pPathFinder->MoveNodeConstrained(m_pNode, pos);
        Copy3(m_kPosition, m_pNode->m_Location.m_vPos);
    }
}
