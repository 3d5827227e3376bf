// Segment tests: box slabs, triangles, spheres, and the 2-D inside test they share.
#include "engine/foundation/collide.h"

#include "engine/foundation/zmathvector.h"

#include <cmath>

namespace {

// Tests segments against boxes, triangles and the unit sphere at the origin, and a triangle
// against a sphere given by a centre and a matrix. Points and vectors are plain float triples, and
// nothing is kept between calls. PolySphColl builds on two of the others: it moves the triangle
// into a space where the sphere is the unit sphere, tries the edges with LnSphColl, then lets
// CheckCutInside decide whether the centre projects into the face.
inline float Dot3(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

inline void Sub3(float* o, const float* a, const float* b)
{
    o[0] = a[0] - b[0];
    o[1] = a[1] - b[1];
    o[2] = a[2] - b[2];
}

constexpr float kInsideTolerance = -0.00012207031f;  // -2^-13

}  // namespace

bool LineVS_AABB(float* t, float minX, float minY, float minZ, float maxX, float maxY, float maxZ, float startX,
                 float startY, float startZ, float segX, float segY, float segZ)
{
    const float lo[3] = {minX, minY, minZ};
    const float hi[3] = {maxX, maxY, maxZ};
    const float s[3] = {startX, startY, startZ};
    const float d[3] = {segX, segY, segZ};
    if (s[0] >= lo[0] && s[0] <= hi[0] && s[1] >= lo[1] && s[1] <= hi[1] && s[2] >= lo[2] && s[2] <= hi[2]) {
        *t = 0.0f;
        return true;
    }
    float ta[3];
    // Finds, per axis, the segment parameter at the face the segment would enter by. For a box
    // from 0 to 1, a start of -1 and a segment of 4 this is (0 + 1) / 4 = 0.25. An axis without
    // movement gets -1, which loses to an entry at 0 or later.
    for (int i = 0; i < 3; ++i) {
        if (d[i] != 0.0f)
            ta[i] = ((d[i] < 0.0f) ? hi[i] - s[i] : lo[i] - s[i]) / d[i];
        else
            ta[i] = -1.0f;
    }
    int axis = 0;
    if (ta[1] > ta[axis])
        axis = 1;
    if (ta[2] > ta[axis])
        axis = 2;
    float tt = ta[axis];
    for (int i = 0; i < 3; ++i) {
        // The entry axis is skipped because rounding could put its coordinate just outside the
        // face it was solved for.
        if (i == axis)
            continue;
        float p = s[i] + tt * d[i];
        if (p < lo[i] || p > hi[i])
            return false;
    }
    *t = tt;
    return tt >= 0.0f && tt <= 1.0f;
}

bool IntersectTriangleAndLine(const float* start, const float* segment, const float* p0, const float* p1,
                              const float* p2, float& t, bool acceptBackFaces)
{
    float e1[3], e2[3], g[3];
    Sub3(e1, p1, p0);
    Sub3(e2, p2, p0);
    vcross(g, segment, e2);
    float det = Dot3(e1, g);
    if ((det > 0.0f && !acceptBackFaces) || std::fabs(det) < 1e-6f)
        return false;
    float s[3], q[3];
    Sub3(s, start, p0);
    vcross(q, s, e1);
    float u = Dot3(s, g);
    float v = Dot3(segment, q);
    // The tolerance carries the sign of det, and u and v stay undivided. With det = -2, eps is
    // -0.0002, so u may run from 0.0002 down to -2.0002.
    float eps = 0.0001f * det;
    if (det > 0.0f) {
        if (u < -eps || u > det + eps || v < -eps || u + v > det + eps)
            return false;
    } else {
        if (u > -eps || u < det + eps || v > -eps || u + v < det + eps)
            return false;
    }
    // t is not limited to 0..1: the hit may lie before the start or beyond the end of the segment,
    // so a caller that needs the segment alone must check the range.
    t = Dot3(e2, q) / det;
    return true;
}

float PointLineDist(const float* point, const float* direction, const float* linePoint)
{
    // The cross product's length is the distance times the length of direction, so direction must
    // be a unit vector.
    float d[3], c[3];
    Sub3(d, point, linePoint);
    vcross(c, direction, d);
    return vlen(c);
}

bool CheckCutInside(const float* triangle, const float* normal, const float* point)
{
    // Drops the axis with the largest normal component, which keeps the projected triangle from
    // collapsing to a line. The point must already lie in the triangle's plane, since its offset
    // along the dropped axis is ignored.
    float nx = std::fabs(normal[0]), ny = std::fabs(normal[1]), nz = std::fabs(normal[2]);
    int u, v;
    if (nz > std::fmax(nx, ny)) {
        u = 1;
        v = 0;
    } else if (nx < ny) {
        u = 0;
        v = 2;
    } else {
        u = 2;
        v = 1;
    }
    const float* A = triangle;
    const float* B = triangle + 3;
    const float* C = triangle + 6;
    const float* P = point;
    float o = (A[u] - B[u]) * (C[v] - B[v]) + (B[v] - A[v]) * (C[u] - B[u]);
    // Multiplying by o, twice the signed area, makes the test independent of winding. For A(0,0),
    // B(1,0), C(0,1) in (u, v), o is -1; P(0.25,0.25) gives -0.25 here and a product of 0.25,
    // which passes.
    if (o * ((A[u] - B[u]) * (P[v] - B[v]) + (B[v] - A[v]) * (P[u] - B[u])) < kInsideTolerance)
        return false;
    if (o * ((B[u] - C[u]) * (P[v] - B[v]) + (C[v] - B[v]) * (P[u] - B[u])) < kInsideTolerance)
        return false;
    if (o * ((C[u] - A[u]) * (P[v] - A[v]) + (A[v] - C[v]) * (P[u] - A[u])) < kInsideTolerance)
        return false;
    return true;
}

bool LnSphColl(const float* a, const float* b)
{
    if (Dot3(a, a) < 1.0f)
        return true;
    float d[3];
    Sub3(d, b, a);
    float len = vnorm(d);
    float h = Dot3(d, a);
    // -h is how far along the line the point nearest the origin lies; the segment must reach it.
    // Only a is tested as an end point in its own right.
    if (h > 0.0f || len < -h)
        return false;
    float c[3] = {a[0] - d[0] * h, a[1] - d[1] * h, a[2] - d[2] * h};
    return vlen(c) <= 1.0f;
}

bool PolySphColl(const float* centre, const float* m, const float* p0, const float* p1, const float* p2)
{
    float tri[9];
    const float* src[3] = {p0, p1, p2};
    for (int i = 0; i < 3; ++i) {
        float d[3];
        Sub3(d, src[i], centre);
        vmtmul(tri + i * 3, d, m);
    }
    const float* a = tri;
    const float* b = tri + 3;
    const float* c = tri + 6;
    float e0[3], e1[3], n[3];
    Sub3(e0, b, a);
    Sub3(e1, c, b);
    vcross(n, e0, e1);
    if (Dot3(n, n) < 0.00012207031f)
        return false;
    // Going round the triangle makes each vertex the first argument once, so a vertex inside the
    // sphere is found whichever edge it ends.
    if (LnSphColl(a, b) || LnSphColl(b, c) || LnSphColl(c, a))
        return true;
    vnorm(n);
    float w = Dot3(n, a);
    if (std::fabs(w) > 1.0f)
        return false;
    float foot[3] = {n[0] * w, n[1] * w, n[2] * w};
    return CheckCutInside(tri, n, foot);
}
