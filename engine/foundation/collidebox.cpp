// Box tests: oriented box against oriented box, triangle against oriented box, point distance,
// plane sets and the face, normal and corner helpers.
#include "engine/foundation/collide.h"

#include "engine/foundation/zmathvector.h"
#include "engine/render/triaabboverlap.h"

#include <cmath>

namespace {

inline float Dot3(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Storage offset of logical row r (0 = x, 1 = y, 2 = z).
constexpr int Row(int r) { return (2 - r) * 3; }

// Each half-size goes with its logical axis, so h[0] scales the row stored last. The output keeps
// the z, y, x storage order that GetCorners expects.
void ScaledAxes(float* out, const float* m, const float* h)
{
    for (int r = 0; r < 3; ++r)
        vscalar(out + Row(r), m + Row(r), h[r]);
}

// True when one of `axes`'s six faces has every corner of the other box on its outer side.
bool FacesSeparate(const float* axes, const float* c, const float* corners)
{
    for (int f = 0; f < 6; ++f) {
        float a[3];
        // The scaled axis serves both as the offset from centre to face and as the outward normal.
        // It need not have unit length because just the sign of the dot product is used. A zero
        // half-size gives a zero normal, and the boxes then count as separated.
        const float* axis = axes + (f % 3) * 3;
        if (f < 3)
            a[0] = axis[0], a[1] = axis[1], a[2] = axis[2];
        else
            a[0] = -axis[0], a[1] = -axis[1], a[2] = -axis[2];
        float fp[3] = {c[0] + a[0], c[1] + a[1], c[2] + a[2]};
        bool anyInside = false;
        for (int k = 0; k < 8 && !anyInside; ++k) {
            const float* p = corners + k * 3;
            float d[3] = {p[0] - fp[0], p[1] - fp[1], p[2] - fp[2]};
            // The strict comparison puts a corner lying exactly on the face outside, which is why
            // touching boxes count as separated.
            anyInside = Dot3(d, a) < 0.0f;
        }
        if (!anyInside)
            return true;
    }
    return false;
}

}  // namespace

float DistanceBoxAndPoint(const float* point, const float* halfSize)
{
    float d[3];
    for (int i = 0; i < 3; ++i)
        d[i] = std::fabs(point[i]) - halfSize[i];
    // This is not the depth to the nearest face: with half-sizes (1, 2, 1) the point (0.9, 0, 0)
    // gives -2, although the x face is 0.1 away.
    if (d[0] < 0.0f && d[2] < 0.0f)
        return d[1];
    float s = 0.0f;
    // Axes on which the point lies within the box add nothing: for the same box, (4, 6, 0) has
    // excesses 3, 4 and -1, giving 5.
    for (float c : d)
        if (c > 0.0f)
            s += c * c;
    return std::sqrt(s);
}

bool TriangleAABBOverlap(const float* centre, const float* halfSize, const float* m, const float* p0,
                         const float* p1, const float* p2)
{
    float q[3][3];
    const float* src[3] = {p0, p1, p2};
    for (int i = 0; i < 3; ++i) {
        float d[3] = {src[i][0] - centre[0], src[i][1] - centre[1], src[i][2] - centre[2]};
        // In the box's own axes and relative to its centre the box is axis-aligned at the origin,
        // so the call below needs just the half-sizes.
        vmtmul(q[i], d, m);
    }
    return TriangleAABBOverlap(halfSize, q[0], q[1], q[2]);
}

bool rectBoxColi(const float* ma, const float* ca, const float* ha, const float* mb, const float* cb,
                 const float* hb)
{
    // R[i][j] = B's row i · A's row j; T = (cb - ca) in A's axes.
    float R[3][3], AR[3][3], T[3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            R[i][j] = Dot3(mb + Row(i), ma + Row(j));
            // When two edges are nearly parallel their cross product is close to zero and rounding
            // could report a false gap. The small addition widens the projected radii, so doubtful
            // cases count as overlap.
            AR[i][j] = std::fabs(R[i][j]) + 1e-6f;
        }
    float d[3] = {cb[0] - ca[0], cb[1] - ca[1], cb[2] - ca[2]};
    for (int j = 0; j < 3; ++j)
        T[j] = Dot3(d, ma + Row(j));

    for (int j = 0; j < 3; ++j) {  // A's axes
        float rb = hb[0] * AR[0][j] + hb[1] * AR[1][j] + hb[2] * AR[2][j];
        // Separated when the centre distance exceeds both projected radii. Two aligned unit
        // half-size boxes 2 apart compare 2 with about 2.000003 and still overlap.
        if (std::fabs(T[j]) > ha[j] + rb)
            return false;
    }
    for (int i = 0; i < 3; ++i) {  // B's axes
        float ra = ha[0] * AR[i][0] + ha[1] * AR[i][1] + ha[2] * AR[i][2];
        // T is in A's axes, as are the rows of R, so this dot product is the centre distance along
        // B's axis i.
        float t = T[0] * R[i][0] + T[1] * R[i][1] + T[2] * R[i][2];
        if (std::fabs(t) > ra + hb[i])
            return false;
    }
    for (int j = 0; j < 3; ++j) {  // A's axis j × B's axis i
        int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
        for (int i = 0; i < 3; ++i) {
            int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
            // The cross axis is not normalised; its length scales both sides of the comparison
            // alike. It is perpendicular to A's axis j and B's axis i, so those two half-sizes
            // drop out of the radii.
            float t = T[j2] * R[i][j1] - T[j1] * R[i][j2];
            float ra = ha[j1] * AR[i][j2] + ha[j2] * AR[i][j1];
            float rb = hb[i1] * AR[i2][j] + hb[i2] * AR[i1][j];
            if (std::fabs(t) > ra + rb)
                return false;
        }
    }
    return true;
}

bool rectBoxColi2(const float* ma, const float* ca, const float* ha, const float* mb, const float* cb,
                  const float* hb)
{
    float axesA[9], axesB[9];
    ScaledAxes(axesA, ma, ha);
    ScaledAxes(axesB, mb, hb);
    return rectBoxColi2(axesA, ca, axesB, cb);
}

bool rectBoxColi2(const float* axesA, const float* ca, const float* axesB, const float* cb)
{
    float cornersA[24], cornersB[24];
    GetCorners(cornersA, axesA, ca);
    GetCorners(cornersB, axesB, cb);
    // Both directions are needed, since one box's faces may show a gap that the other's do not.
    // Edge-against-edge axes are not tried, so a true result can still be a near miss that
    // rectBoxColi would reject.
    if (FacesSeparate(axesA, ca, cornersB))
        return false;
    if (FacesSeparate(axesB, cb, cornersA))
        return false;
    return true;
}

bool BoxColi(const float* planePoints, const float* planeNormals, int planeCount, const float* verts,
             int vertCount)
{
    for (int j = 0; j < planeCount; ++j) {
        const float* p = planePoints + j * 3;
        const float* n = planeNormals + j * 3;
        bool allOutside = true;
        // Stops at the first vertex on the inner side. A vertex on the plane counts as outside,
        // and with no vertices the first plane already gives false. A true result does not prove
        // overlap, as the vertices may lie outside different planes.
        for (int i = 0; i < vertCount && allOutside; ++i) {
            const float* v = verts + i * 3;
            float d[3] = {v[0] - p[0], v[1] - p[1], v[2] - p[2]};
            allOutside = Dot3(d, n) >= 0.0f;
        }
        if (allOutside)
            return false;
    }
    return true;
}

void GetNorms(float* out, const float* axes)
{
    // Writes six vectors, 18 floats, with face k + 3 opposite face k.
    for (int i = 0; i < 9; ++i) {
        out[i] = axes[i];
        out[9 + i] = -axes[i];
    }
}

void GetNormVerts(float* out, const float* normals, const float* centre)
{
    // Gives face centres when the normals are already scaled by the half-sizes. Together with
    // those normals the points fit BoxColi with planeCount 6.
    for (int k = 0; k < 6; ++k)
        for (int i = 0; i < 3; ++i)
            out[k * 3 + i] = normals[k * 3 + i] + centre[i];
}

void GetCorners(float* out, const float* scaledAxes, const float* centre)
{
    const float* X = scaledAxes + Row(0);
    const float* Y = scaledAxes + Row(1);
    const float* Z = scaledAxes + Row(2);
    static const float kSigns[8][3] = {{1, 1, 1},   {1, 1, -1},  {1, -1, -1},  {1, -1, 1},
                                       {-1, 1, 1},  {-1, 1, -1}, {-1, -1, -1}, {-1, -1, 1}};
    // Corners 0 to 3 go round the +X face and corner k + 4 is corner k mirrored to the -X side;
    // corners 0 and 6 are diagonally opposite.
    for (int k = 0; k < 8; ++k)
        for (int i = 0; i < 3; ++i)
            out[k * 3 + i] = centre[i] + kSigns[k][0] * X[i] + kSigns[k][1] * Y[i] + kSigns[k][2] * Z[i];
}
