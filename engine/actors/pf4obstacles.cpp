// Dynamic navigation obstacles: convex hulls in their own frame, their tests, and their
// registration in the components they touch.
#include "engine/actors/pf4data.h"

#include <cmath>
#include <cstring>
#include <limits>

using PF4::ZDynamicObstacle;

namespace {

// Returns the length itself, whereas the locals named len2 hold squared lengths.
float Len2(float x, float z)
{
    return std::sqrt(x * x + z * z);
}

// Orders hull points by their angle around the ray: quadrant first, then the tangent.
void AngleKey(float along, float side, int& quadrant, float& tangent)
{
    // Together quadrant and tangent grow with the signed angle, without calling atan2. A point
    // with along 1 and side -1 gets (1, -1), and one with along 1 and side 1 gets (2, 1), so the
    // second ranks higher.
    if (along < 0 && side < 0)
        quadrant = 0;
    else if (along >= 0 && side < 0)
        quadrant = 1;
    else if (along > 0 && side >= 0)
        quadrant = 2;
    else
        quadrant = 3;
    // A point square to the ray opens its quadrant (1 on the negative side, 3 on the positive).
    if (along == 0)
        tangent = side != 0 ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
    else
        tangent = side / along;
}

}  // namespace

// The hull is flat, so the vertical half size at index 1 is not used.
ZDynamicObstacle::ZDynamicObstacle(const float (&halfSize)[3], int kindMask) : m_iKindMask(kindMask)
{
    const float half[2] = {halfSize[0], halfSize[2]};
    CreateHullFromBox(half);
}

void ZDynamicObstacle::CreateHullFromBox(const float (&half)[2])
{
    const float hx = half[0], hz = half[1];
    // The first local axis carries the z half size and the second the x half size. The order of
    // the corners matters: IsInside and Intersect both depend on this winding.
    const float points[4][2] = {{hz, hx}, {-hz, hx}, {-hz, -hx}, {hz, -hx}};
    std::memcpy(m_vHull, points, sizeof points);
    m_iPoints = 4;
    // The factor puts the radius beyond the corners: half sizes 30 and 40 have a half diagonal of
    // 50 and give 75. PushOutOfObstacles relies on this to start its probe outside the hull.
    m_fRadius = 1.5f * Len2(hx, hz);
}

// Undoes the rotation that ToWorld applies. With cosine 0 and sine 1, a point 10 along world x
// becomes local (0, -10), and ToWorld brings it back.
void ZDynamicObstacle::ToLocal(const float* p, float* local) const
{
    const float dx = p[0] - m_Location.m_vPos[0], dz = p[2] - m_Location.m_vPos[2];
    local[0] = dx * m_fCos + dz * m_fSin;
    local[1] = dz * m_fCos - dx * m_fSin;
}

void ZDynamicObstacle::ToWorld(const float* l, float* p) const
{
    p[0] = m_Location.m_vPos[0] + l[0] * m_fCos - l[1] * m_fSin;
    p[1] = 0;
    p[2] = m_Location.m_vPos[2] + l[0] * m_fSin + l[1] * m_fCos;
}

bool ZDynamicObstacle::IsInside(const float* pos) const
{
    float L[2];
    ToLocal(pos, L);
    for (int k = 0; k < m_iPoints; ++k) {
        const float* p = m_vHull[k];
        const float* q = m_vHull[(k + 1) % m_iPoints];
        // A positive value means the point is beyond this edge, so points on the outline count as
        // inside. Height plays no part.
        if ((q[1] - p[1]) * (L[0] - p[0]) - (q[0] - p[0]) * (L[1] - p[1]) > 0)
            return false;
    }
    return true;
}

// Returns the horizontal distance to the outline, also for a point inside the hull, or -1 without
// hull points. out may be null; its height is set to 0.
float ZDynamicObstacle::ClosestPoint(const float* pos, float* out) const
{
    if (m_iPoints == 0)
        return -1;
    float L[2];
    ToLocal(pos, L);
    float best = 1000000.0f, point[2] = {0, 0};
    bool found = false;
    for (int k = 0; k < m_iPoints; ++k) {
        const float* p = m_vHull[k];
        const float d = Len2(p[0] - L[0], p[1] - L[1]);
        if (d < best)
            best = d, point[0] = p[0], point[1] = p[1], found = true;
        const float* q = m_vHull[(k + 1) % m_iPoints];
        const float ex = q[0] - p[0], ez = q[1] - p[1];
        const float len2 = ex * ex + ez * ez;
        if (len2 <= 0)
            continue;
        const float t = ((L[0] - p[0]) * ex + (L[1] - p[1]) * ez) / len2;
        // The ends are skipped because the corner tests cover them.
        if (t <= 0 || t >= 1)
            continue;
        const float f[2] = {p[0] + ex * t, p[1] + ez * t};
        const float df = Len2(f[0] - L[0], f[1] - L[1]);
        if (df < best)
            best = df, point[0] = f[0], point[1] = f[1], found = true;
    }
    if (found && out) {
        float w[3];
        ToWorld(point, w);
        out[0] = w[0], out[1] = w[1], out[2] = w[2];
    }
    return best;
}

// The point to sets only the direction, so a hit beyond it still counts up to maxDist. Returns the
// distance to the entry point, maxDist on a miss, or -1 when both points share the same x and z.
float ZDynamicObstacle::Intersect(const float* from, const float* to, float /*unused*/, float maxDist,
                                  float (*out)[2], int& posIndex, int& offIndex) const
{
    // Set first so that the indices stay -1 unless there is a hit.
    posIndex = offIndex = -1;
    float F[2], T[2];
    ToLocal(from, F);
    ToLocal(to, T);
    float d[2] = {T[0] - F[0], T[1] - F[1]};
    const float len = Len2(d[0], d[1]);
    if (len == 0)
        return -1;
    d[0] /= len, d[1] /= len;
    auto side = [&](const float* P) { return (P[0] - F[0]) * d[1] - (P[1] - F[1]) * d[0]; };
    float D = maxDist;
    bool hit = false;
    for (int k = 0; k < m_iPoints; ++k) {
        const float* p = m_vHull[k];
        const float* q = m_vHull[(k + 1) % m_iPoints];
        // With the hull's winding, this sign change picks the edge where the ray enters, not the
        // one where it leaves. Including zero on one side only lets a corner lying on the ray
        // count for a single edge.
        if (side(p) <= 0 && side(q) > 0) {
            const float e[2] = {q[0] - p[0], q[1] - p[1]};
            const float den = d[0] * e[1] - d[1] * e[0];
            if (den == 0)
                break;
            // As d has unit length, this is a true distance. From local (-100, 0) along the first
            // axis, the edge from (-40, 30) to (-40, -30) gives -3600 / -60 = 60.
            D = ((p[0] - F[0]) * e[1] - (p[1] - F[1]) * e[0]) / den;
            hit = true;
            break;
        }
    }
    if (!hit || !(D > 0 && D < maxDist))
        return maxDist;
    // Finds the outermost corners seen from the start. The seeds lie outside the quadrants 0 to 3,
    // so the first corner replaces both. In the example above the tangents -0.5 and 0.5 pick (-40,
    // 30) for offIndex and (-40, -30) for posIndex.
    int bestQ = -1, worstQ = 4;
    float bestT = 0, worstT = 0;
    for (int k = 0; k < m_iPoints; ++k) {
        const float* P = m_vHull[k];
        int quadrant;
        float tangent;
        AngleKey((P[0] - F[0]) * d[0] + (P[1] - F[1]) * d[1], side(P), quadrant, tangent);
        if (quadrant > bestQ || (quadrant == bestQ && tangent > bestT))
            bestQ = quadrant, bestT = tangent, posIndex = k;
        if (quadrant < worstQ || (quadrant == worstQ && tangent < worstT))
            worstQ = quadrant, worstT = tangent, offIndex = k;
    }
    // Slot 0 receives the offIndex corner and slot 1 the posIndex corner, as world x and z.
    if (out) {
        float w[3];
        ToWorld(m_vHull[offIndex], w);
        out[0][0] = w[0], out[0][1] = w[2];
        ToWorld(m_vHull[posIndex], w);
        out[1][0] = w[0], out[1][1] = w[2];
    }
    return D;
}

// Takes the corner indices set by Intersect. If either is negative, as after a miss, out is left
// untouched.
void ZDynamicObstacle::FindShortestRouteToTarget(const float* from, const float* to, int posIndex, int offIndex,
                                                 float* out) const
{
    if (m_iPoints == 0 || posIndex < 0 || offIndex < 0)
        return;
    float F[2], T[2];
    ToLocal(from, F);
    ToLocal(to, T);
    auto beyond = [&](int a, int b) {   // the target on the outer side of hull edge a -> b
        const float* p = m_vHull[a];
        const float* q = m_vHull[b];
        return (q[1] - p[1]) * (T[0] - p[0]) - (q[0] - p[0]) * (T[1] - p[1]) > 0;
    };
    auto walk = [&](int startIndex, int step) {
        const float* s = m_vHull[startIndex];
        float length = Len2(s[0] - F[0], s[1] - F[1]);
        int cur = startIndex;
        for (int n = 0; n < m_iPoints; ++n) {
            // Adding m_iPoints keeps the operand of the remainder from going negative: from corner
            // 0 with step -1 and four points, the next corner is 3.
            const int next = (cur + step + m_iPoints) % m_iPoints;
            if (step > 0 ? beyond(cur, next) : beyond(next, cur))
                break;
            length += Len2(m_vHull[next][0] - m_vHull[cur][0], m_vHull[next][1] - m_vHull[cur][1]);
            cur = next;
            if (cur == startIndex)
                break;
        }
        return length + Len2(T[0] - m_vHull[cur][0], T[1] - m_vHull[cur][1]);
    };
    const int chosen = walk(posIndex, -1) <= walk(offIndex, 1) ? posIndex : offIndex;
    float p[2] = {m_vHull[chosen][0], m_vHull[chosen][1]};
    const float len = Len2(p[0], p[1]);
    // Moves the waypoint 20 units further out from the local origin, clear of the corner itself:
    // (30, 40) has length 50 and becomes (42, 56).
    if (len > 0)
        p[0] += p[0] / len * 20, p[1] += p[1] / len * 20;
    ToWorld(p, out);
}

namespace PF4RunTime {

// Does nothing for an obstacle that is already registered or a location without a graph. At most
// kMaxEntries components are recorded.
void ZData::AddObstacle(ZDynamicObstacle* obstacle, const PF4::ZLocation& location)
{
    if (obstacle->m_Location.m_iComponent != -1 || obstacle->m_iEntries > 0 || location.m_iGraph == -1)
        return;
    PF4::ZLocation mapped;
    if (!MapOntoComponent(location, mapped))
        return;
    obstacle->m_Location = mapped;
    const int n = FindComponents(mapped, obstacle->m_aiComponents, ZDynamicObstacle::kMaxEntries,
                                 obstacle->m_fRadius);
    for (int i = 0; i < n; ++i) {
        // The list entries live inside the obstacle, one per component, so it can be in several
        // lists at once. It must stay at the same address until RemoveObstacle has unlinked them.
        ZDynamicObstacle::ZEntry& e = obstacle->m_Entries[i];
        const int c = obstacle->m_aiComponents[i];
        e.m_pOwner = obstacle;
        e.m_pPrev = nullptr;
        e.m_pNext = m_ppObstacles[c];
        if (e.m_pNext)
            e.m_pNext->m_pPrev = &e;
        m_ppObstacles[c] = &e;
    }
    obstacle->m_iEntries = n;
    ++m_iObstacles;
}

void ZData::RemoveObstacle(ZDynamicObstacle* obstacle)
{
    if (obstacle->m_iEntries == 0)
        return;
    for (int i = 0; i < obstacle->m_iEntries; ++i) {
        ZDynamicObstacle::ZEntry& e = obstacle->m_Entries[i];
        if (e.m_pPrev)
            e.m_pPrev->m_pNext = e.m_pNext;
        else
            m_ppObstacles[obstacle->m_aiComponents[i]] = e.m_pNext;
        if (e.m_pNext)
            e.m_pNext->m_pPrev = e.m_pPrev;
        e.m_pNext = e.m_pPrev = nullptr;
    }
    obstacle->m_iEntries = 0;
    obstacle->m_Location.m_iComponent = obstacle->m_Location.m_iGraph = -1;
    obstacle->m_Location.m_bInside = 0;
    --m_iObstacles;
}

// Removal comes first because AddObstacle ignores a registered obstacle. If the new location
// cannot be mapped, the obstacle stays unregistered. Do not pass the obstacle's own m_Location, as
// removal resets its indices before they are read.
void ZData::MoveObstacle(ZDynamicObstacle* obstacle, const PF4::ZLocation& location)
{
    RemoveObstacle(obstacle);
    AddObstacle(obstacle, location);
}

void ZData::AddObstacle(ZDynamicObstacle* obstacle, const float (&pos)[3])
{
    PF4::ZLocation location;
    MapLocation(pos, location);
    AddObstacle(obstacle, location);
}

void ZData::MoveObstacle(ZDynamicObstacle* obstacle, const float (&pos)[3])
{
    PF4::ZLocation location;
    MapLocation(pos, location);
    MoveObstacle(obstacle, location);
}

// Looks only at the list of the location's component, which works because AddObstacle enters an
// obstacle in the components found within its radius.
int ZData::FindObstacles(const PF4::ZLocation& location, ZDynamicObstacle** out, int max)
{
    const int c = location.m_iComponent;
    if (c < 0 || c >= m_aCount[3] || location.m_iGraph == -1)
        return 0;
    int n = 0;
    for (ZDynamicObstacle::ZEntry* e = m_ppObstacles[c]; e && n < max; e = e->m_pNext)
        if (e->m_pOwner->IsInside(location.m_vPos))
            out[n++] = e->m_pOwner;
    return n;
}

// The obstacle list comes from the node's current component, not from pos. Only x and z of pos are
// changed.
void ZData::PushOutOfObstacles(PF4::ZMetaNode* node, int kindMask, float* pos)
{
    const int c = node->m_Location.m_iComponent;
    if (c < 0 || c >= m_aCount[3])
        return;
    // Obstacles are tested against this copy, not against a position already pushed. If several
    // contain it, the last one to give a hit sets the result.
    const float entry[3] = {pos[0], pos[1], pos[2]};
    for (ZDynamicObstacle::ZEntry* e = m_ppObstacles[c]; e; e = e->m_pNext) {
        const ZDynamicObstacle& o = *e->m_pOwner;
        if (!(o.m_iKindMask & kindMask) || !o.IsInside(entry))
            continue;
        const float* centre = o.m_Location.m_vPos;
        float dir[2] = {entry[0] - centre[0], entry[2] - centre[2]};
        const float len = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1]);
        if (len > 0)
            dir[0] /= len, dir[1] /= len;
        else
            dir[0] = 1, dir[1] = 0;
        const float probe[3] = {centre[0] + dir[0] * o.m_fRadius, 0, centre[2] + dir[1] * o.m_fRadius};
        int posIndex, offIndex;
        // Casts from the radius back towards the centre to find the hull face on the side where
        // the position lies. A miss returns the radius itself and fails the range test below.
        const float u = o.Intersect(probe, centre, 0, o.m_fRadius, nullptr, posIndex, offIndex);
        if (u > 0 && u < o.m_fRadius) {
            // Stopping at 99 percent of the way leaves the point just outside the face: with
            // radius 75 and a face 40 from the centre, u is 35 and the point ends about 40.35 out.
            pos[0] = probe[0] - dir[0] * 0.99f * u;
            pos[2] = probe[2] - dir[1] * 0.99f * u;
        }
    }
}

}  // namespace PF4RunTime
