// Planes and polygons: line-plane intersection, polygon clipping, convex intersection, and the
// 3×3 determinant and inverse.
#include "engine/foundation/collide.h"

#include "engine/foundation/zmathvector.h"

#include <cmath>

namespace {

// Intersects lines with planes, clips convex polygons and inverts 3×3 matrices, all on plain float
// triples with no state between calls. PlaneDist gives the signed distance, scaled by the normal's
// length, that decides which side a point is on. MakeInclusivePolygon passes a polygon through
// ClipFace once per edge of another, each result being the input of the next pass.
inline float Dot3(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

inline float PlaneDist(const float* v, const float* p, const float* n)
{
    float d[3] = {v[0] - p[0], v[1] - p[1], v[2] - p[2]};
    return Dot3(d, n);
}

}  // namespace

float CalcDeterminant(const float* a, const float* b, const float* c)
{
    float bc[3];
    vcross(bc, b, c);
    return Dot3(a, bc);
}

bool Invert3x3System(float* out, const float* in)
{
    const float* r0 = in;
    const float* r1 = in + 3;
    const float* r2 = in + 6;
    float det = CalcDeterminant(r0, r1, r2);
    // The limit is absolute, so a uniform scale of 0.005, with determinant 1.25e-7, also counts as
    // singular. On failure out is left untouched.
    if (std::fabs(det) < 1e-6f)
        return false;
    // The inverse's columns are the cross products of the rows, divided by the determinant.
    float c0[3], c1[3], c2[3];
    // All three columns are computed before out is written, so out may be the same array as in.
    vcross(c0, r1, r2);
    vcross(c1, r2, r0);
    vcross(c2, r0, r1);
    float inv = 1.0f / det;
    for (int i = 0; i < 3; ++i) {
        out[i * 3 + 0] = c0[i] * inv;
        out[i * 3 + 1] = c1[i] * inv;
        out[i * 3 + 2] = c2[i] * inv;
    }
    return true;
}

void ClipLinePlane(float* out, const float* planePoint, const float* planeNormal, const float* linePoint,
                   const float* lineDir)
{
    float nd = Dot3(planeNormal, lineDir);
    // A line parallel to the plane, even one lying in it, yields 1e38 in each coordinate; with no
    // return value, that is the caller's only sign of it.
    if (nd == 0.0f) {
        out[0] = out[1] = out[2] = 1e38f;
        return;
    }
    float t = -PlaneDist(linePoint, planePoint, planeNormal) / nd;
    vaddscalar(out, linePoint, lineDir, t);
}

// Reads vertex i + 1 before it writes anything for edge i and keeps the first vertex aside, so a
// convex polygon may be clipped into a buffer that starts one vertex before its own.
int ClipFace(float* out, const float* planePoint, const float* planeNormal, const float* verts, int count)
{
    if (count <= 0)
        return 0;
    const float first[3] = {verts[0], verts[1], verts[2]};
    const float firstDist = PlaneDist(first, planePoint, planeNormal);
    float cur[3] = {first[0], first[1], first[2]};
    float curDist = firstDist;
    int n = 0;
    for (int i = 0; i < count; ++i) {
        float next[3];
        float nextDist;
        if (i + 1 < count) {
            const float* v = verts + (i + 1) * 3;
            next[0] = v[0];
            next[1] = v[1];
            next[2] = v[2];
            nextDist = PlaneDist(next, planePoint, planeNormal);
        } else {
            next[0] = first[0];
            next[1] = first[1];
            next[2] = first[2];
            nextDist = firstDist;
        }
        // Points on the plane count as kept. One crossing out and one back in add two points while
        // at least one vertex is dropped, so a convex polygon grows by at most one vertex.
        if (curDist >= 0.0f) {
            float* o = out + n * 3;
            o[0] = cur[0];
            o[1] = cur[1];
            o[2] = cur[2];
            ++n;
        }
        if ((curDist >= 0.0f) != (nextDist >= 0.0f)) {
            // f is the weight of cur. With curDist = 3 and nextDist = -1 it is -1 / -4 = 0.25, a
            // quarter of the way from next to cur. The sides differ, so the divisor cannot be
            // zero.
            float f = nextDist / (nextDist - curDist);
            float* o = out + n * 3;
            o[0] = next[0] + (cur[0] - next[0]) * f;
            o[1] = next[1] + (cur[1] - next[1]) * f;
            o[2] = next[2] + (cur[2] - next[2]) * f;
            ++n;
        }
        cur[0] = next[0];
        cur[1] = next[1];
        cur[2] = next[2];
        curDist = nextDist;
    }
    return n;
}

int MakeInclusivePolygon(float* out, const float* q, int n, const float* subject, int m, const float* normal)
{
    if (n <= 0 || m <= 0)
        return 0;
    const float* in = subject;
    int count = m;
    for (int j = 0; j < n; ++j) {
        const float* qj = q + j * 3;
        const float* qn = q + ((j + 1) % n) * 3;
        float edge[3] = {qj[0] - qn[0], qj[1] - qn[1], qj[2] - qn[2]};
        float planeNormal[3];
        // The winding of q must suit normal so that this vector points into q; with the opposite
        // winding each pass would keep the outer side.
        vcross(planeNormal, normal, edge);
        // Each pass writes one vertex lower than the last, leaving room for the vertex ClipFace
        // may add, and the final pass lands on out. For n = 4 the offsets are 3, 2, 1, 0. out
        // needs room for n + m vertices.
        float* dst = out + 3 * (n - 1 - j);
        count = ClipFace(dst, qj, planeNormal, in, count);
        if (count == 0)
            return 0;
        in = dst;
    }
    return count;
}
