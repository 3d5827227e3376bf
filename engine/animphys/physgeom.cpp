/*
 * Finds contacts of spheres and capsules with triangles and works out the pushes that resolve
 * them. The triangle tests solve a 3×3 system for the face first, then fall back on closest-point
 * routines for the edges, handing each distance found on as the next limit so that the nearest
 * feature wins. CollideCapsuleAndTriangle fills normal, depth and position along the axis, and
 * PullTriangleCyl2 turns these into new ends and velocities. Nothing is stored between calls. A
 * test that returns false may already have written some of its outputs, so look at the result
 * first.
 */
#include "engine/animphys/physgeom.h"

#include "engine/foundation/boxfaces.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/geom.h"

#include <cmath>

namespace {

inline float Dot(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

inline void Sub(float* out, const float* a, const float* b)
{
    out[0] = a[0] - b[0];
    out[1] = a[1] - b[1];
    out[2] = a[2] - b[2];
}

inline void Copy(float* out, const float* a)
{
    out[0] = a[0];
    out[1] = a[1];
    out[2] = a[2];
}

// Determinant of the three column vectors a, b, c.
inline float Det(const float* a, const float* b, const float* c)
{
    return a[0] * (b[1] * c[2] - b[2] * c[1]) - b[0] * (a[1] * c[2] - a[2] * c[1]) +
           c[0] * (a[1] * b[2] - a[2] * b[1]);
}

// dist := |dir|; dir normalised, or a random unit vector for coincident points.
inline void FinishDirection(float* dir, float* dist)
{
    *dist = std::sqrt(Dot(dir, dir));
    // Dividing by such a length would not give a usable direction. The random one still lets a
    // caller push the shapes apart, while *dist keeps the tiny true length.
    if (*dist <= 0.000001f) {
        RandomUnitVector(dir);
        return;
    }
    const float inv = 1.0f / *dist;
    dir[0] *= inv;
    dir[1] *= inv;
    dir[2] *= inv;
}

// The foot of point on the plane of V0, V1, V2 as (d, e, g): d along the unit normal n, e and g
// along the edges from V0. True when solvable and the foot lies inside the triangle.
bool FootInside(const float* point, const float* v0, const float* e1, const float* e2, const float* n, float* d)
{
    // Solves point − v0 = d·n + x1·e1 + x2·e2. With v0 at the origin, e1 = (2,0,0), e2 = (0,2,0)
    // and n = (0,0,1), the point (0.5, 0.5, 3) gives d = 3 and x1 = x2 = 0.25, so it lies inside.
    // Because n has unit length, d is the signed distance from the plane.
    const float m[9] = {n[0], n[1], n[2], e1[0], e1[1], e1[2], e2[0], e2[1], e2[2]};
    float rhs[3];
    Sub(rhs, point, v0);
    float x[3];
    if (!Solve3x3System(m, rhs, x))
        return false;
    *d = x[0];
    return x[1] >= 0.0f && x[1] < 1.0f && x[2] >= 0.0f && x[1] + x[2] < 1.0f;
}

// Clips [lo, hi] to q·p − offset ≤ limit along a + (b − a)·t; false when the segment lies
// wholly outside or the interval empties.
bool ClipToPlane(const float* q, float offset, float limit, const float* a, const float* b, float* lo, float* hi)
{
    const float da = Dot(q, a) - offset - limit;
    const float db = Dot(q, b) - offset - limit;
    if (da > 0.0f && db > 0.0f)
        return false;
    if (da > 0.0f || db > 0.0f) {
        // The ends lie on different sides here, so the divisor is not zero. With da = 1 and db =
        // −3 the crossing is at t = 0.25; as a is the outside end, lo rises to 0.25.
        const float t = da / (da - db);
        if (da > 0.0f) {
            if (t > *lo)
                *lo = t;
        } else if (t < *hi) {
            *hi = t;
        }
    }
    return *lo <= *hi;
}

}  // namespace

// Cramer's rule, with the columns of the matrix stored one after the other in m. The limit on the
// determinant is absolute, so very small triangles count as unsolvable as well as flat ones. On
// false, x is left untouched.
bool Solve3x3System(const float* m, const float* b, float* x)
{
    const float* c0 = m;
    const float* c1 = m + 3;
    const float* c2 = m + 6;
    const float det = Det(c0, c1, c2);
    if (std::fabs(det) < 0.000001f)
        return false;
    const float inv = 1.0f / det;
    x[0] = Det(b, c1, c2) * inv;
    x[1] = Det(c0, b, c2) * inv;
    x[2] = Det(c0, c1, b) * inv;
    return true;
}

void RandomUnitVector(float* out)
{
    for (;;) {
        // Without a system interface each component is 0.25, which still passes the length test,
        // so the loop ends. A vector too short to normalise is drawn again.
        for (int i = 0; i < 3; ++i)
            out[i] = (g_pSysInterface ? g_pSysInterface->FRand(nullptr, 0) : 0.75f) - 0.5f;
        const float len = std::sqrt(Dot(out, out));
        if (len >= 0.000001f) {
            out[0] /= len;
            out[1] /= len;
            out[2] /= len;
            return;
        }
    }
}

bool IntersectTriangleAndLine3(float* out, const float* start, const float* dir, const float* v0, const float* m,
                               float* t, bool twoSided)
{
    // m turns an offset from v0 into triangle coordinates: entries 0, 3, 6 give u, entries 1, 4, 7
    // give v, and entries 2, 5, 8 are the normal.
    const float n[3] = {m[2], m[5], m[8]};
    const float e = Dot(dir, n);
    // A line almost parallel to the plane is rejected, and so is one running along the normal,
    // that is from behind, unless twoSided is set.
    if (std::fabs(e) < 0.000001f || (e > 0.0f && !twoSided))
        return false;
    float g[3];
    Sub(g, start, v0);
    // The fraction of dir at which the plane is reached: a start 2 above the plane with dir
    // leading 8 down gives 0.25. Both ends are excluded, so a line that starts or stops exactly on
    // the plane does not hit.
    const float s = -Dot(n, g) / e;
    if (!(s > 0.0f && s < 1.0f))
        return false;
    const float q[3] = {g[0] + dir[0] * s, g[1] + dir[1] * s, g[2] + dir[2] * s};
    const float u = q[0] * m[0] + q[1] * m[3] + q[2] * m[6];
    if (u < 0.0f || u > 1.0f)
        return false;
    const float v = q[0] * m[1] + q[1] * m[4] + q[2] * m[7];
    if (v < 0.0f || u + v > 1.0f)
        return false;
    out[0] = q[0] + v0[0];
    out[1] = q[1] + v0[1];
    out[2] = q[2] + v0[2];
    *t = s;
    return true;
}

bool IntersectTriangleAndSphere(const float* tri, const float* centre, float radius, float* normal, float* depth)
{
    const float* v0 = tri;
    const float* v1 = tri + 3;
    const float* v2 = tri + 6;
    float e1[3];
    float e2[3];
    Sub(e1, v1, v0);
    Sub(e2, v2, v0);
    float n[3];
    vcross(n, e2, e1);
    const float len = std::sqrt(Dot(n, n));
    if (len < 0.000001f)
        return false;
    n[0] /= len;
    n[1] /= len;
    n[2] /= len;
    float d = 0.0f;
    if (FootInside(centre, v0, e1, e2, n, &d)) {
        // The normal reported leads from the sphere's centre towards the triangle, so moving the
        // sphere out means going against it. With radius 5, d = 3 and d = −3 both give depth 2,
        // with opposite normals.
        if (d >= 0.0f && d <= radius) {
            vneg(normal, n);
            *depth = radius - d;
            return true;
        }
        if (d >= -radius && d < 0.0f) {
            Copy(normal, n);
            *depth = d + radius;
            return true;
        }
    }
    const float* edges[3][2] = {{v1, v2}, {v0, v1}, {v2, v0}};
    float allowed = radius;
    bool hit = false;
    for (const auto& edge : edges) {
        float t;
        float dist;
        float dir[3];
        // The limit shrinks to the best distance so far, so a farther edge cannot replace a nearer
        // one. The routine clamps to the ends of the edge, which covers the corners, and its
        // direction runs from edge to centre, hence the negation.
        if (DistPointLineVar2(centre, edge[0], edge[1], &t, allowed, &dist, dir)) {
            allowed = dist;
            vneg(normal, dir);
            *depth = radius - dist;
            hit = true;
        }
    }
    return hit;
}

bool CollideCapsuleAndTriangle(const float* a, const float* b, float radius, const SFastBoxColiTri* tri,
                               SCapsuleColiInfo* info)
{
    const float* v0 = tri->m_vP0;
    const float* v1 = tri->m_vP1;
    const float* v2 = tri->m_vP2;

    // 1. Early rejection against the slab of the plane and the three edge planes moved out.
    float lo = 0.0f;
    float hi = 1.0f;
    const float* nn = tri->m_vNormal;
    const float planeOffset = Dot(nn, v0);
    const float negN[3] = {-nn[0], -nn[1], -nn[2]};
    // Each call narrows [lo, hi] to the part of the axis within one radius of a boundary plane,
    // and an empty interval ends the test. The plane is used with both signs to form a slab, and
    // the interval serves for rejection only.
    if (!ClipToPlane(nn, planeOffset, radius, a, b, &lo, &hi) ||
        !ClipToPlane(negN, -planeOffset, radius, a, b, &lo, &hi) ||
        !ClipToPlane(tri->m_vCorner, Dot(tri->m_vCorner, v1), radius, a, b, &lo, &hi) ||
        !ClipToPlane(tri->m_vEdgeA, Dot(tri->m_vEdgeA, v0), radius, a, b, &lo, &hi) ||
        !ClipToPlane(tri->m_vEdgeB, Dot(tri->m_vEdgeB, v0), radius, a, b, &lo, &hi))
        return false;

    float e1[3];
    float e2[3];
    Sub(e1, v1, v0);
    Sub(e2, v2, v0);
    float n[3];
    vcross(n, e2, e1);
    const float nlen = std::sqrt(Dot(n, n));
    if (nlen < 0.000001f)
        return false;
    n[0] /= nlen;
    n[1] /= nlen;
    n[2] /= nlen;

    // 2. The segment pierces the triangle.
    {
        // Solves a − v0 = x0·(a − b) + x1·e1 + x2·e2, so x0 is the fraction of the way from a to b
        // at which the axis meets the plane, and x1 and x2 locate that point in the triangle.
        const float m[9] = {a[0] - b[0], a[1] - b[1], a[2] - b[2], e1[0], e1[1], e1[2], e2[0], e2[1], e2[2]};
        float rhs[3];
        Sub(rhs, a, v0);
        float x[3];
        if (Solve3x3System(m, rhs, x) && x[0] >= 0.0f && x[0] <= 1.0f && x[1] >= 0.0f && x[1] < 1.0f &&
            x[2] >= 0.0f && x[1] + x[2] < 1.0f) {
            float normal[3] = {n[0], n[1], n[2]};
            // The normal is turned to point away from a's side, so a counts as the end that is
            // still on the right side of the face.
            if (Dot(rhs, n) > 0.0f)
                vneg(normal);
            float bv[3];
            Sub(bv, b, v0);
            Copy(info->m_vNormal, normal);
            info->m_fParam = 1.0f;
            // Parameter 1 puts the whole correction on b. If b is 2 past the plane and the radius
            // is 3, the depth is 5, and pulling b back by that leaves it 3 in front.
            info->m_fDepth = Dot(bv, normal) + radius;
            return true;
        }
    }

    // 3. End caps over the face.
    bool hit = false;
    float bestAbs = 0.0f;
    const float* ends[2] = {a, b};
    for (int k = 0; k < 2; ++k) {
        float d = 0.0f;
        if (!FootInside(ends[k], v0, e1, e2, n, &d) || d < -radius || d > radius)
            continue;
        // If both ends lie over the face within the radius, the one nearer the plane is reported;
        // at equal distance b replaces a.
        if (hit && std::fabs(d) > bestAbs)
            continue;
        bestAbs = std::fabs(d);
        hit = true;
        info->m_fParam = static_cast<float>(k);
        if (d >= 0.0f) {
            vneg(info->m_vNormal, n);
            info->m_fDepth = radius - d;
        } else {
            Copy(info->m_vNormal, n);
            info->m_fDepth = d + radius;
        }
    }
    if (hit)
        return true;

    // 4. Edges, then (only when no edge was close enough) vertices; the nearest feature wins.
    float allowed = radius;
    const float* edges[3][2] = {{v1, v2}, {v0, v1}, {v2, v0}};
    for (const auto& edge : edges) {
        float t;
        float s;
        float dist;
        float dir[3];
        // The direction already runs from the capsule's axis to the edge, so it is copied without
        // a change of sign. DistPointLineVar2 below likewise leads from the axis to the vertex.
        if (DistLineLineVar(edge[0], edge[1], a, b, &t, &s, allowed, &dist, dir)) {
            allowed = dist;
            Copy(info->m_vNormal, dir);
            info->m_fParam = s;
            info->m_fDepth = radius - dist;
            hit = true;
        }
    }
    if (!hit) {
        const float* vertices[3] = {v0, v1, v2};
        for (const float* vertex : vertices) {
            float t;
            float dist;
            float dir[3];
            if (DistPointLineVar2(vertex, a, b, &t, allowed, &dist, dir)) {
                allowed = dist;
                Copy(info->m_vNormal, dir);
                info->m_fParam = t;
                info->m_fDepth = radius - dist;
                hit = true;
            }
        }
    }
    return hit;
}

void PullTriangleCyl2(float* a, float* b, float* va, float* vb, const SCapsuleColiInfo& info)
{
    const float s = info.m_fParam;
    // Dividing by the sum of squared weights makes the contact point move by exactly the depth.
    // For s = 0.25 the weights are 0.75 and 0.25 and c = 0.625, so a moves 1.2 and b 0.4 times the
    // depth; at the contact that is 0.75·1.2 + 0.25·0.4 = 1.
    const float c = s * s + (1.0f - s) * (1.0f - s);
    if (std::fabs(c) < 0.001f)
        return;
    const float k = 1.0f / c;
    const float* n = info.m_vNormal;
    vaddscalar(a, n, -info.m_fDepth * k * (1.0f - s));
    vaddscalar(b, n, -info.m_fDepth * k * s);

    // The velocity of the contact point, interpolated between the ends. If it does not lead into
    // the triangle, both velocities stay as they are.
    float w[3];
    for (int i = 0; i < 3; ++i)
        w[i] = va[i] * (1.0f - s) + vb[i] * s;
    const float h = Dot(w, n);
    if (h <= 0.0f)
        return;
    vaddscalar(va, n, -h * k * (1.0f - s));
    vaddscalar(vb, n, -h * k * s);

    float tangent[3] = {w[0] - n[0] * h, w[1] - n[1] * h, w[2] - n[2] * h};
    const float tau = vnorm(tangent);
    // Friction: sliding loses up to twice the normal speed, and slow sliding stops altogether.
    // With h = 3, a sliding speed of 10 drops to 4, while one of 5 is removed entirely.
    const float cut = (tau > 1.0f && tau > 2.0f * h) ? 2.0f * h : tau;
    vaddscalar(va, tangent, -cut * k * (1.0f - s));
    vaddscalar(vb, tangent, -cut * k * s);
}

void ProjectSphereOutFromPlane(float* outPos, const float* pos, float* outVel, const float* vel, const float* normal,
                               float radius)
{
    // A velocity leading into the plane is dropped whole, its sliding part included; any other is
    // passed on unchanged.
    if (Dot(vel, normal) < 0.0f) {
        outVel[0] = outVel[1] = outVel[2] = 0.0f;
    } else {
        Copy(outVel, vel);
    }
    vaddscalar(outPos, pos, normal, radius);
}

bool CapsuleSphereCollision(float* out, const float* a, const float* b, float capsuleRadius, const float* centre,
                            float sphereRadius)
{
    float nearest[3];
    ShortestDistancePointLineSegment(nearest, centre, a, b);
    Sub(out, centre, nearest);
    const float sum = capsuleRadius + sphereRadius;
    const float len2 = Dot(out, out);
    // Shapes that just touch do not collide. Note that out already holds the centre offset by now,
    // even when false is returned.
    if (!(len2 < sum * sum))
        return false;
    float dist = 0.0f;
    FinishDirection(out, &dist);
    // The result is the push that moves the sphere clear of the capsule: radii 3 and 2 at distance
    // 4 give a vector of length 1.
    vscalar(out, sum - dist);
    return true;
}

void ShortestDistancePointLineSegment(float* out, const float* point, const float* a, const float* b)
{
    float ab[3];
    float ap[3];
    Sub(ab, b, a);
    Sub(ap, point, a);
    const float len2 = Dot(ab, ab);
    // A segment of no length yields a itself; otherwise the foot is clamped to the nearer end.
    float t = len2 > 0.0f ? Dot(ap, ab) / len2 : 0.0f;
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    vaddscalar(out, a, ab, t);
}

bool DistPointLineVar(const float* point, const float* l0, const float* l1, float* t, float maxDist, float* dist,
                      float* dir)
{
    float d[3];
    float p[3];
    Sub(d, l1, l0);
    Sub(p, point, l0);
    const float len2 = Dot(d, d);
    if (len2 <= 0.0f)
        return false;  // a segment of no length has no foot inside it
    float s = Dot(p, d);
    // Unlike DistPointLineVar2, this gives no result when the foot falls beyond an end. The
    // comparison with len2 comes before the division, so s is still unscaled here.
    if (s < 0.0f || s > len2)
        return false;
    s /= len2;
    for (int i = 0; i < 3; ++i)
        dir[i] = l0[i] + d[i] * s - point[i];
    if (Dot(dir, dir) > maxDist * maxDist)
        return false;
    *t = s;
    FinishDirection(dir, dist);
    return true;
}

bool DistPointLineVar2(const float* point, const float* l0, const float* l1, float* t, float maxDist, float* dist,
                       float* dir)
{
    float d[3];
    float p[3];
    Sub(d, l1, l0);
    Sub(p, point, l0);
    const float len2 = Dot(d, d);
    float s = Dot(p, d);
    float foot[3];
    if (len2 <= 0.0f || s < 0.0f) {
        s = 0.0f;
        Copy(foot, l0);
    } else if (s > len2) {
        s = 1.0f;
        Copy(foot, l1);
    } else {
        s /= len2;
        vaddscalar(foot, l0, d, s);
    }
    // Runs from the foot to the point, the reverse of what DistPointLineVar returns; callers rely
    // on that difference for the sign of their normals.
    Sub(dir, point, foot);
    if (Dot(dir, dir) > maxDist * maxDist)
        return false;
    *t = s;
    FinishDirection(dir, dist);
    return true;
}

bool DistLineLineVar(const float* p0, const float* p1, const float* q0, const float* q1, float* t, float* s,
                     float maxDist, float* dist, float* dir)
{
    float d1[3];
    float d2[3];
    float r[3];
    Sub(d1, p1, p0);
    // Taken from q1 to q0, so a point on the second segment is q0 − d2·s. The two unknowns then
    // follow from a11·t + a12·s = −b1 and a12·t + a22·s = −b2, the conditions for the shortest
    // connection.
    Sub(d2, q0, q1);
    Sub(r, p0, q0);
    const float a11 = Dot(d1, d1);
    const float a22 = Dot(d2, d2);
    const float a12 = Dot(d1, d2);
    const float det = a11 * a22 - a12 * a12;
    // Parallel segments have no single nearest pair and give no result here; in the capsule test
    // they are left to the end caps and vertices.
    if (std::fabs(det) < 0.000001f || a11 < 0.000001f)
        return false;
    const float b1 = Dot(d1, r);
    const float b2 = Dot(d2, r);
    const float tt = (-b1 * a22 + b2 * a12) / det;
    float ss = (-b2 * a11 + b1 * a12) / det;
    if (tt < 0.0f || tt > 1.0f)
        return false;
    // The two segments are treated differently: a foot beyond p0 or p1 is a miss, while one beyond
    // q0 or q1 is moved to that end, which is then projected onto the first segment again.
    if (ss < 0.0f || ss > 1.0f) {
        ss = ss < 0.0f ? 0.0f : 1.0f;
        *s = ss;
        return DistPointLineVar(ss == 0.0f ? q0 : q1, p0, p1, t, maxDist, dist, dir);
    }
    for (int i = 0; i < 3; ++i)
        dir[i] = (p0[i] + d1[i] * tt) - (q0[i] - d2[i] * ss);
    if (Dot(dir, dir) > maxDist * maxDist)
        return false;
    *t = tt;
    *s = ss;
    FinishDirection(dir, dist);
    return true;
}

// Builds the rotation from the cosine c and sine s of the angle; the axis must have unit length.
// For c = 0, s = 1 about z, the x row is (0, −1, 0), the y row (1, 0, 0) and the z row (0, 0, 1).
void mrotaxis2(float c, float s, const float* axis, float* out)
{
    const float x = axis[0];
    const float y = axis[1];
    const float z = axis[2];
    const float k = 1.0f - c;
    // x row at 6..8, y row at 3..5, z row at 0..2.
    out[6] = k * x * x + c;
    out[7] = k * x * y - z * s;
    out[8] = k * x * z + y * s;
    out[3] = k * x * y + z * s;
    out[4] = k * y * y + c;
    out[5] = k * y * z - x * s;
    out[0] = k * x * z - y * s;
    out[1] = k * y * z + x * s;
    out[2] = k * z * z + c;
}

void GetRootCenter(float* out, const ZGEOM* geom)
{
    float matrix[9];
    float position[3];
    geom->GetRootTM(matrix, position);
    float centre[3];
    geom->GetCen(centre);
    // The centre is given in the object's own frame, so it must be rotated before the root
    // position is added. ZPhysicsBasedAnimated compares successive results to notice that its
    // object has moved.
    vmmul(out, centre, matrix);
    out[0] += position[0];
    out[1] += position[1];
    out[2] += position[2];
}
