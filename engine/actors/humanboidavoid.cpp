// The human boid's detours: round dynamic obstacles on the way to the current target, and round
// other walkers whose way will cross its own within the next second; waiting behind a walker
// going the same way.
#include "engine/actors/humanboid.h"

#include <algorithm>
#include <cmath>

namespace {

// Decides whether the lead point heads straight for the current target or for a side point first.
// AvoidObstacles tests the way against dynamic obstacles; AvoidBoids predicts crossings with
// neighbours, builds a point on either side of the conflict and takes one that the mesh allows.
// Both write m_SubTarget and kFollowSubTarget, which Goal() turns into the point steered for, so a
// detour set by one is seen by the other. Waiting is expressed as a zero m_fSpeedMultiplier.
constexpr float kCoincide = 1.0f / 8192;
constexpr float kWalkerRadius = ZHumanBoid::kPersonalSpace;
constexpr float kWalkerRadius2 = kWalkerRadius * kWalkerRadius;

// Distance in the ground plane from point o to the segment a-b.
float SegmentDistance(const float* o, const float* a, const float* b)
{
    const float ex = b[0] - a[0], ez = b[2] - a[2];
    const float len2 = ex * ex + ez * ez;
    // A segment of zero length gives t = 0, so the result is then the distance to a; the clamp
    // makes points beyond either end measure to that end.
    float t = len2 > 0 ? ((o[0] - a[0]) * ex + (o[2] - a[2]) * ez) / len2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    const float px = a[0] + ex * t - o[0], pz = a[2] + ez * t - o[2];
    return std::sqrt(px * px + pz * pz);
}

// Unit (x, z) direction from a to b; zero when they coincide.
void Direction(const float* a, const float* b, float* out)
{
    const float dx = b[0] - a[0], dz = b[2] - a[2];
    const float d = std::sqrt(dx * dx + dz * dz);
    out[0] = d > 0 ? dx / d : 0.0f;
    out[1] = d > 0 ? dz / d : 0.0f;
}

// True when the ray from `from` over (x, z) of `to` meets no wall before `dist` (mesh only).
bool MeshFree(PF4::ZInterface* pf, const PF4::ZLocation& from, const float* to, float dist)
{
    const float to2[2] = {to[0], to[2]};
    float wall[2][3];
    bool hitWall = false;
    const float hit = pf->FindWallIntersection(from, to2, dist, wall, nullptr, hitWall, nullptr, false, true);
    // A negative hit means nothing was met; a hit at or beyond dist does not block either.
    return hit < 0 || hit >= dist;
}

}  // namespace

// Solves |p + v*t| = radius as a quadratic in t and takes the smaller root, the moment of entry.
// With p = (100, 0), v = (-60, 0) and radius 70, a = 3600, b = -12000 and c = 5100, so t = (12000
// - 8400) / 7200 = 0.5.
float ZHumanBoid::MovingPointCircleIntersection(const float* p, const float* v, float radius)
{
    const float c = p[0] * p[0] + p[1] * p[1] - radius * radius;
    // A point already inside or on the circle counts as an immediate hit, whichever way it moves.
    if (c <= 0)
        return 0;
    const float a = v[0] * v[0] + v[1] * v[1];
    // Without relative movement the distance never changes; this also keeps the division by 2 * a
    // valid.
    if (a == 0)
        return -1;
    const float b = 2 * (p[0] * v[0] + p[1] * v[1]);
    const float disc = b * b - 4 * a * c;
    if (disc < 0)
        return -1;
    const float t = (-b - std::sqrt(disc)) / (2 * a);
    return t >= 0 && t <= 1 ? t : -1;
}

void ZHumanBoid::AvoidObstacles()
{
    if (!m_pPathFinder || !m_pPathFinder->HasObstacles() || m_eState != BOID_ACTIVE || !NodePlaced())
        return;
    const PF4::ZLocation& from = m_pNode->m_Location;
    const float* target = m_CurrentTarget.m_vPos;
    const float dist = BoidDist2D(from.m_vPos, target);
    const float to[2] = {target[0], target[2]};
    float wall[2][3];
    float detour[3] = {0, 0, 0};
    bool hitWall = false;
    const float hit = m_pPathFinder->FindWallIntersection(from, to, dist + 1, wall, detour, hitWall, nullptr, false, false);
    // What stops the ray here is no mesh wall. If an obstacle covers the target itself, no detour
    // can help, so the path is marked as ending there.
    if (!hitWall && hit > 0 && hit < dist + 1 && hit < 400) {
        PF4::ZDynamicObstacle* atTarget[1];
        if (m_pPathFinder->FindObstacles(m_CurrentTarget.m_Location, atTarget, 1) == 1) {
            m_bFlags |= kPathEndsInObstacle;
            return;
        }
    }
    // A detour being followed is kept until it is reached: chosen anew every frame, the nearer
    // side of an obstacle close by flips from one frame to the next and the walker never gets
    // round it.
    if (PathEndsInObstacle() || FollowsSubTarget() || !(hit > 10 && hit < dist + 1))
        return;
    // The detour point must be reachable with and without the dynamic obstacles.
    const float limit = BoidDist2D(from.m_vPos, detour) - 0.1f;
    // Tested 0.1 short of the detour point, so that merely touching something at the point does
    // not rule it out.
    const float via[2] = {detour[0], detour[2]};
    bool freeWith = false, freeWithout = false;
    const float h1 = m_pPathFinder->FindWallIntersection(from, via, limit, wall, nullptr, hitWall, nullptr, false, false);
    freeWith = h1 < 0 || h1 >= limit;
    const float h2 = m_pPathFinder->FindWallIntersection(from, via, limit, wall, nullptr, hitWall, nullptr, false, true);
    freeWithout = h2 < 0 || h2 >= limit;
    if (freeWith && freeWithout) {
        m_SubTarget[0] = detour[0];
        m_SubTarget[1] = m_kPosition[1];
        m_SubTarget[2] = detour[2];
        m_bFlags |= kFollowSubTarget;
    } else {
        // Once set, this flag makes the check above return before a detour is chosen, until the
        // flag is cleared.
        m_bFlags |= kPathEndsInObstacle;
    }
}

// The parameter earliest is both input and output: crossings later than it are ignored, and each
// accepted one lowers it. Times are fractions of a prediction span in which this boid covers
// `ahead` and a moving neighbour covers its full m_fMaxSpeed.
void ZHumanBoid::AvoidBoids(ZBoidSystem*, float, float& earliest)
{
    if (m_eState != BOID_ACTIVE || m_fLookAhead == 0 || !m_pPathFinder || !NodePlaced())
        return;
    const float* goal = Goal();
    float g[2];
    Direction(m_kPosition, goal, g);
    // Never looks past the goal. At the default speed of 170, 0.6 * 170 = 102, so the floor of 150
    // applies; the speed term takes over above 250.
    const float ahead = std::min(BoidDist2D(m_kPosition, goal), std::max(0.6f * m_fMaxSpeed, 150.0f));
    if (!(ahead > 0))
        return;
    const float aheadVec[2] = {g[0] * ahead, g[1] * ahead};
    PF4::ZInterface::ZResult found[15];
    const int n = m_pPathFinder->FindNodes(m_pNode->m_Location, found, 15, ahead + 100, -1);
    // A single node leaves no pair to steer apart, so the remembered side is forgotten.
    if (n < 2) {
        m_SubTargetSide = 0;
        return;
    }
    // A boid that is already waiting picks no new detour.
    if (m_fSpeedMultiplier == 0)
        return;
    const float* target = m_CurrentTarget.m_vPos;
    float toTarget[2];
    Direction(m_kPosition, target, toTarget);

    bool predicted = false;
    float points[2][3];   // A (side -1), B (side +1)
    bool usable[2] = {false, false};
    for (int i = 0; i < n; ++i) {
        ZBoid* boid = BoidOfNode(found[i].m_pNode);
        ZHumanBoid* other = boid ? boid->AsHumanBoid() : nullptr;
        if (!other || other->m_eState == BOID_INACTIVE)
            continue;
        // TargetState reads this flag to allow skipping a corner when there is company.
        m_bFlags |= kNeighbours;
        // Walkers standing around the final target are left out, otherwise they would keep
        // steering this boid away from its arrival.
        if (m_CurrentTarget.m_bFinal && BoidDist2D(other->m_kPosition, target) < 80)
            continue;
        const float rx = other->m_kPosition[0] - m_kPosition[0], rz = other->m_kPosition[2] - m_kPosition[2];
        const float d = std::sqrt(rx * rx + rz * rz);
        // Coinciding boids have no direction between them to steer by.
        if (d < kCoincide)
            return;
        float og[2];
        Direction(other->m_kPosition, other->Goal(), og);
        const bool otherActive = other->m_eState == BOID_ACTIVE;
        // A waiting walker is not yielded to, so a boid does not stop for one that has already
        // stopped.
        const bool otherWaits = other->m_fSpeedMultiplier == 0;
        // Yield to a walker just ahead going the same way.
        if (d < kWalkerRadius && otherActive && other->GetSpeed() > 0 && !otherWaits &&
            g[0] * og[0] + g[1] * og[1] > 0 && rx * (g[0] + og[0]) + rz * (g[1] + og[1]) > 0) {
            m_fSpeedMultiplier = 0;
            return;
        }
        // Already within the radius: the crossing time would be 0 and there is no tangent to pass
        // along.
        if (d <= kWalkerRadius + 0.5f)
            continue;
        const float speed = otherActive && !otherWaits ? other->m_fMaxSpeed : 0.0f;
        const float ov[2] = {og[0] * speed, og[1] * speed};
        const float rel[2] = {rx, rz};
        // Subtracting this boid's own movement leaves it fixed at the origin, so the neighbour
        // becomes the moving point of the circle test.
        const float relV[2] = {ov[0] - aheadVec[0], ov[1] - aheadVec[1]};
        const float t = MovingPointCircleIntersection(rel, relV, kWalkerRadius);
        if (t < 0 || t > earliest)
            continue;
        earliest = t;
        // The crossing must lie inside the look-ahead. With ahead = 150 and a look-ahead of 100, t
        // = 0.5 gives 80 and is handled, while t = 0.7 gives 110 and is not.
        if (!(m_fLookAhead > t * ahead + 5))
            continue;
        // Where the neighbour will be at the moment of the crossing; the detour is built round
        // this point, not round its present position.
        const float o[3] = {other->m_kPosition[0] + ov[0] * t, m_kPosition[1], other->m_kPosition[2] + ov[1] * t};
        const float D = BoidDist2D(m_kPosition, o);
        if (D < kWalkerRadius + 0.5f)
            continue;
        // First the sideways offset of the tangent point on the circle round o, then that tangent
        // line extended to 0.6 * D ahead. As the point is set only D / 2 ahead at most, it swings
        // wider than the tangent. For D = 100, s goes from 50 to about 58.8 and f is 50.
        float s = std::sqrt(D * D - kWalkerRadius2) * kWalkerRadius / D;
        s *= D * 0.6f / (D - std::sqrt(std::max(0.0f, kWalkerRadius2 - s * s)));
        float f = std::max(0.0f, std::min(D / 2, 100.0f));
        const float len2 = f * f + s * s;
        // Limits the detour point to 120 units from the boid, keeping its direction. At D = 75, s
        // is about 117 and f is 37.5, a length of about 123, so both shrink by about 0.98.
        if (len2 > 14400) {
            const float k = 120.0f / std::sqrt(len2);
            f *= k;
            s *= k;
        }
        const float dir[2] = {(o[0] - m_kPosition[0]) / D, (o[2] - m_kPosition[2]) / D};
        const float perp[2] = {dir[1], -dir[0]};
        for (int side = 0; side < 2; ++side) {
            const float sign = side == 0 ? 1.0f : -1.0f;
            float* p = points[side];
            p[0] = m_kPosition[0] + perp[0] * s * sign + dir[0] * f;
            p[1] = m_kPosition[1];
            p[2] = m_kPosition[2] + perp[1] * s * sign + dir[1] * f;
            usable[side] = true;
            if (!predicted) {
                float pd[2];
                Direction(m_kPosition, p, pd);
                // Drops a point more than about 81 degrees off the way to the target, or one whose
                // approach passes closer to the conflict than going straight on would.
                if (pd[0] * toTarget[0] + pd[1] * toTarget[1] <= 0.15f ||
                    SegmentDistance(o, m_kPosition, p) < SegmentDistance(o, m_kPosition, target))
                    usable[side] = false;
            }
        }
        predicted = true;
    }
    // No crossing needs a detour, so a sub-target already being followed stays as it is.
    if (!predicted)
        return;
    const PF4::ZLocation& from = m_pNode->m_Location;
    for (int side = 0; side < 2; ++side) {
        if (!usable[side])
            continue;
        float* p = points[side];
        const float dp = BoidDist2D(from.m_vPos, p);
        const float to2[2] = {p[0], p[2]};
        float wall[2][3];
        bool hitWall = false;
        const float hit = m_pPathFinder->FindWallIntersection(from, to2, dp, wall, nullptr, hitWall, nullptr, false, true);
        // A wall this close leaves too little room on that side.
        if (hit >= 0 && hit < 30) {
            usable[side] = false;
            continue;
        }
        // Pulls the point back to one unit before the wall: with hit = 60 and dp = 100, k = 0.59
        // and it ends 59 units out.
        if (hit >= 0 && hit < dp && dp > 0) {
            const float k = (hit - 1) / dp;
            p[0] = from.m_vPos[0] + (p[0] - from.m_vPos[0]) * k;
            p[2] = from.m_vPos[2] + (p[2] - from.m_vPos[2]) * k;
        }
        PF4::ZLocation at;
        // The point must lie on the mesh and see the target along a straight line, otherwise the
        // detour could lead into a pocket.
        usable[side] = m_pPathFinder->MapLocation(p, at) && at.m_iGraph != -1 &&
                       MeshFree(m_pPathFinder, at, target, BoidDist2D(p, target));
    }
    const float la = BoidDist2D(m_kPosition, points[0]) + BoidDist2D(points[0], target);
    const float lb = BoidDist2D(m_kPosition, points[1]) + BoidDist2D(points[1], target);
    // A side that makes the way more than twice the direct distance is refused. If both are within
    // the limit, the shorter usable one wins, and equal lengths go to the second.
    const float limit = 2 * BoidDist2D(m_kPosition, target);
    int take = -1;
    if (la > limit && lb <= limit && usable[1])
        take = 1;
    else if (la <= limit && lb > limit && usable[0])
        take = 0;
    else if (la <= limit && lb <= limit) {
        if (usable[0] && (!usable[1] || la < lb))
            take = 0;
        else if (usable[1])
            take = 1;
    }
    if (take < 0) {
        // Neither side works, so Goal() falls back to the current target. This also ends a detour
        // that AvoidObstacles had set, as both share the flag.
        m_bFlags &= static_cast<uint8_t>(~kFollowSubTarget);
        return;
    }
    m_SubTarget[0] = points[take][0];
    m_SubTarget[1] = points[take][1];
    m_SubTarget[2] = points[take][2];
    m_SubTargetSide = static_cast<int8_t>(take == 0 ? -1 : 1);
    m_bFlags |= kFollowSubTarget;
}
