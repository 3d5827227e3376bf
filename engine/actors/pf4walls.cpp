// Navigation wall queries: the nearest wall or obstacle around a point, and where a straight
// walk from a point meets a wall or an obstacle.
#include "engine/actors/pf4data.h"

#include <cmath>
#include <limits>

namespace PF4RunTime {

namespace {

// Upper bound on the components one walk passes through, so a ring of neighbour links cannot keep
// FindWallIntersection looping.
constexpr int kMaxRayComponents = 512;

// Cross product of (p - F) and d, whose sign tells which side of the ray p lies on. With F = (0,
// 0) and d = (1, 0), the point (5, 2) gives -2 and (5, -2) gives 2.
float Side(const float* F, const float* d, float px, float pz)
{
    return (px - F[0]) * d[1] - (pz - F[1]) * d[0];
}

// Distance along the ray F + s·d to the line through (ax, az) and (bx, bz); NaN when parallel.
float Crossing(const float* F, const float* d, float ax, float az, float bx, float bz)
{
    const float e[2] = {bx - ax, bz - az};
    const float den = d[0] * e[1] - d[1] * e[0];
    if (den == 0)
        return NAN;
    // With F = (0, 0), d = (1, 0) and an edge from (5, 1) to (5, -1), this is -10 / -2 = 5. A
    // negative result lies behind F. The line is unbounded, so callers first check with Side that
    // the segment itself straddles the ray.
    return ((ax - F[0]) * e[1] - (az - F[1]) * e[0]) / den;
}

}  // namespace

// Returns the distance to the outline and puts the crossed edge in out. A miss returns maxDist and
// leaves out untouched, so callers must test for a result below the maxDist they passed.
float ZStaticObstacle::Intersect(const ZData* data, ZVector2<float> rayFrom, ZVector2<float> rayDir, float /*unused*/,
                                 float maxDist, float (*out)[3]) const
{
    const float from[2] = {rayFrom.x, rayFrom.y}, dir[2] = {rayDir.x, rayDir.y};
    const int n = m_iCorners;
    for (int k = 0; k < n; ++k) {
        const ZCorner& p = data->Corner(m_iFirstCorner + k);
        // The modulo joins the last corner back to the first, closing the outline.
        const ZCorner& q = data->Corner(m_iFirstCorner + (k + 1) % n);
        // Accepts edges that cross the ray in one direction only. The <= on one end and > on the
        // other give a corner lying exactly on the ray to a single side, so it is not matched
        // twice.
        if (Side(from, dir, p.m_fX, p.m_fZ) <= 0 && Side(from, dir, q.m_fX, q.m_fZ) > 0) {
            const float d = Crossing(from, dir, p.m_fX, p.m_fZ, q.m_fX, q.m_fZ);
            if (d > 0 && d < maxDist) {
                out[0][0] = p.m_fX, out[0][1] = 0, out[0][2] = p.m_fZ;
                out[1][0] = q.m_fX, out[1][1] = 0, out[1][2] = q.m_fZ;
                return d;
            }
            return maxDist;
        }
    }
    return maxDist;
}

// Writes x, z and distance of the nearest hit to out. The return value counts how often a nearer
// candidate replaced the last one, not how many walls there are; only zero against non-zero is a
// reliable answer. An unusable location returns 0 without touching out.
int ZData::FindWalls(const PF4::ZLocation& location, float radius, float* out)
{
    if (location.m_iGraph == -1 || location.m_iComponent < 0 || location.m_iComponent >= m_aCount[3])
        return 0;
    // The radius is the first distance to beat, and each hit lowers it. With no hit, out[2] stays
    // at the radius and the coordinates are not written.
    out[2] = radius;
    const float* pos = location.m_vPos;
    int count = 0;
    Flood(location, radius, kFloodStack, true, [&](int c) {
        for (PF4::ZDynamicObstacle::ZEntry* e = m_ppObstacles[c]; e; e = e->m_pNext) {
            float point[3];
            const float d = e->m_pOwner->ClosestPoint(pos, point);
            // A negative distance is no result. The comparison is strict here but not for walls
            // below, so a wall replaces an obstacle point found earlier at the same distance.
            if (d >= 0 && d < out[2] && d < 1000000.0f) {
                out[0] = point[0], out[1] = point[2], out[2] = d;
                ++count;
            }
        }
        const int n = m_pComponents[c].m_bEdges;
        for (int k = 0; k < n; ++k) {
            // Only -1 marks a solid border. Values below -1 also encode a neighbour and are passed
            // over here.
            if (Edge(c, k).m_iNeighbour != -1)
                continue;
            const ZCorner& a = EdgeCorner(c, k);
            const ZCorner& b = EdgeCorner(c, (k + 1) % n);
            const float e[3] = {b.m_fX - a.m_fX, b.m_fY - a.m_fY, b.m_fZ - a.m_fZ};
            const float len2 = e[0] * e[0] + e[1] * e[1] + e[2] * e[2];
            // Projects the position onto the edge as a fraction of its length. An edge of zero
            // length uses its first corner instead of dividing by zero.
            float t = len2 > 0 ? ((pos[0] - a.m_fX) * e[0] + (pos[1] - a.m_fY) * e[1] + (pos[2] - a.m_fZ) * e[2]) / len2
                               : 0;
            // The clamp keeps the nearest point on the edge: from (0, 0, 0) to (10, 0, 0) with the
            // position at (13, 0, 4), t = 1.3 becomes 1 and the distance is 5.
            t = t < 0 ? 0 : t > 1 ? 1 : t;
            const float q[3] = {a.m_fX + e[0] * t, a.m_fY + e[1] * t, a.m_fZ + e[2] * t};
            const float d = std::sqrt((q[0] - pos[0]) * (q[0] - pos[0]) + (q[1] - pos[1]) * (q[1] - pos[1]) +
                                      (q[2] - pos[2]) * (q[2] - pos[2]));
            if (d <= out[2]) {
                out[0] = q[0], out[1] = q[2], out[2] = d;
                ++count;
            }
        }
        return true;
    });
    return count;
}

// Walks from component to component along the ray until something stops it. Returns the distance
// to the hit, or -1 for none; hitWall is set only for edges, so an obstacle hit returns a distance
// with hitWall false.
float ZData::FindWallIntersection(const PF4::ZLocation& from, const float* to, float maxDist, float (*wall)[3],
                                  float* detour, bool& hitWall, PF4::ZLocation* end, bool softEdgesAreWalls,
                                  bool ignoreObstacles)
{
    hitWall = false;
    const float dx = to[0] - from.m_vPos[0], dz = to[1] - from.m_vPos[2];
    // Too short a move has no usable direction, and a zero length would divide by zero below.
    if (std::fabs(dx) < 1.0f / 8192 && std::fabs(dz) < 1.0f / 8192)
        return -1;
    int c = from.m_iComponent;
    if (from.m_iGraph == -1 || c < 0 || c >= m_aCount[3])
        return -1;
    const float len = std::sqrt(dx * dx + dz * dz);
    const float d[2] = {dx / len, dz / len};
    // The ray starts 0.1 behind the position so that a start right on an edge still has that edge
    // ahead of it. Returned distances count from here: a wall 5 units from the position gives 5.1.
    const float F[2] = {from.m_vPos[0] - d[0] * 0.1f, from.m_vPos[2] - d[1] * 0.1f};
    const float from3[3] = {F[0], 0, F[1]};
    const float to3[3] = {to[0], 0, to[1]};
    // Captures c by reference, so the end location belongs to the component the walk has reached
    // when this is called, not the one it started in.
    auto finish = [&](float distance) {
        if (!end)
            return;
        const float x = F[0] + d[0] * distance, z = F[1] + d[1] * distance;
        end->m_vPos[0] = x;
        end->m_vPos[1] = ComponentHeight(c, x, z);
        end->m_vPos[2] = z;
        end->m_iComponent = static_cast<int16_t>(c);
        end->m_iGraph = m_pComponents[c].m_iGraph;
        end->m_bInside = 1;
    };
    for (int step = 0; step < kMaxRayComponents; ++step) {
        const ZComponent& comp = m_pComponents[c];
        if (!ignoreObstacles) {
            float best = std::numeric_limits<float>::max();
            bool hit = false;
            for (int s = 0; s < comp.m_bStatics; ++s) {
                float corners[2][3];
                const ZStaticObstacle& so = m_pStatics[m_pStaticLists[comp.m_iFirstStatic + s]];
                const float dist = so.Intersect(this, {F[0], F[1]}, {d[0], d[1]}, 0, best, corners);
                // Each Intersect call gets the best distance so far, and a miss hands that same
                // value back, so only a strictly nearer obstacle passes.
                if (dist < best) {
                    best = dist;
                    hit = true;
                    for (int j = 0; j < 2; ++j)
                        for (int a = 0; a < 3; ++a)
                            wall[j][a] = corners[j][a];
                }
            }
            for (PF4::ZDynamicObstacle::ZEntry* e = m_ppObstacles[c]; e; e = e->m_pNext) {
                float points[2][2];
                int posIndex, offIndex;
                const float dist = e->m_pOwner->Intersect(from3, to3, 0, best, points, posIndex, offIndex);
                // Dynamic obstacles can also report a miss as a negative distance, hence the extra
                // test.
                if (dist >= 0 && dist < best) {
                    best = dist;
                    hit = true;
                    for (int j = 0; j < 2; ++j)
                        wall[j][0] = points[j][0], wall[j][1] = 0, wall[j][2] = points[j][1];
                    if (detour) {
                        e->m_pOwner->FindShortestRouteToTarget(from3, to3, posIndex, offIndex, detour);
                        detour[1] = 0;
                    }
                }
            }
            if (hit) {
                finish(best);
                return best;
            }
        }
        int exit = -1;
        const int n = comp.m_bEdges;
        for (int k = 0; k < n && exit < 0; ++k) {
            const ZCorner& a = EdgeCorner(c, k);
            const ZCorner& b = EdgeCorner(c, (k + 1) % n);
            // The same half-open test as in ZStaticObstacle::Intersect picks the edge through
            // which the ray leaves, not the one through which it came in.
            if (Side(F, d, a.m_fX, a.m_fZ) <= 0 && Side(F, d, b.m_fX, b.m_fZ) > 0)
                exit = k;
        }
        if (exit < 0)
            return -1;
        const ZCorner& a = EdgeCorner(c, exit);
        const ZCorner& b = EdgeCorner(c, (exit + 1) % n);
        const float t = Crossing(F, d, a.m_fX, a.m_fZ, b.m_fX, b.m_fZ);
        if (std::isnan(t))
            return -1;
        // The walk ends inside this component, so end is placed maxDist along the ray and no hit
        // is reported.
        if (t < 0 || t >= maxDist) {
            finish(maxDist);
            return -1;
        }
        int neighbour = Edge(c, exit).m_iNeighbour;
        if (neighbour == -1 || (softEdgesAreWalls && neighbour < -1)) {
            hitWall = true;
            wall[0][0] = a.m_fX, wall[0][1] = 0, wall[0][2] = a.m_fZ;
            wall[1][0] = b.m_fX, wall[1][1] = 0, wall[1][2] = b.m_fZ;
            auto via = [&](const ZCorner& k) {
                return std::hypot(k.m_fX - F[0], k.m_fZ - F[1]) + std::hypot(to[0] - k.m_fX, to[1] - k.m_fZ);
            };
            // Steers round the wall by the corner that gives the shorter way from start to target;
            // a tie takes the first corner.
            const ZCorner& best = via(a) <= via(b) ? a : b;
            if (detour)
                detour[0] = best.m_fX, detour[1] = 0, detour[2] = best.m_fZ;
            finish(t);
            return t;
        }
        // Soft edges store their neighbour as -index - 2, which keeps -1 free for walls: -2 leads
        // to component 0 and -5 to component 3.
        c = neighbour < -1 ? -neighbour - 2 : neighbour;
    }
    return -1;
}

}  // namespace PF4RunTime
