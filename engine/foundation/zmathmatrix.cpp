/*
 * Builds, combines and inverts orientation matrices and 4×4 matrices held in caller-supplied
 * arrays. The 3×3 code works on the reversed row storage, through Row or through fixed offsets,
 * and mload44 is where those rows are put into plain order for the 4×4 functions. Axis rows are
 * derived with vcross and vnorm, whose result for a zero vector is zero. Many functions compute
 * into a local array first, so the output may be one of the inputs; mmmul44 does not.
 */
#include "engine/foundation/zmathmatrix.h"

#include "engine/foundation/fasttrig.h"
#include "engine/foundation/zmathvector.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

namespace {

// Storage offset of logical row r (0 = x, 1 = y, 2 = z).
constexpr int Row(int r) { return (2 - r) * 3; }

inline void Copy3(float* d, const float* s)
{
    d[0] = s[0];
    d[1] = s[1];
    d[2] = s[2];
}

constexpr float kSmall = 0.00012207031f;       // 2^-13
constexpr float kAlmostOne = 0.9998779f;

}  // namespace

void mreset(float* m)
{
    for (int i = 0; i < 9; ++i)
        m[i] = 0.0f;
    m[2] = m[4] = m[6] = 1.0f;
}

// memmove keeps the copy valid when the two arrays overlap.
void mcpy(float* dst, const float* src) { std::memmove(dst, src, 9 * sizeof(float)); }

// Each stored row of the product is the same stored row of A times B, so the reversed storage
// needs no extra care.
void mmmul(float* out, const float* a, const float* b)
{
    // The product is gathered here because out may be a or b; the two-argument overload passes a
    // as both.
    float r[9];
    for (int i = 0; i < 9; i += 3) {
        const float x = a[i], y = a[i + 1], z = a[i + 2];
        r[i] = x * b[6] + y * b[3] + z * b[0];
        r[i + 1] = x * b[7] + y * b[4] + z * b[1];
        r[i + 2] = x * b[8] + y * b[5] + z * b[2];
    }
    for (int i = 0; i < 9; ++i)
        out[i] = r[i];
}

void mmmul(float* a, const float* b) { mmmul(a, a, b); }

void mmtmul(float* out, const float* a, const float* b)
{
    float r[9];
    for (int i = 0; i < 9; i += 3) {
        const float x = a[i], y = a[i + 1], z = a[i + 2];
        // Each element is the dot product of a row of A with a row of B. For orthonormal matrices
        // this undoes B, and A equal to B gives the identity.
        r[i] = x * b[6] + y * b[7] + z * b[8];
        r[i + 1] = x * b[3] + y * b[4] + z * b[5];
        r[i + 2] = x * b[0] + y * b[1] + z * b[2];
    }
    for (int i = 0; i < 9; ++i)
        out[i] = r[i];
}

void mmtmul(float* a, const float* b) { mmtmul(a, a, b); }

void tmat(float* out, const float* m)
{
    float r[9];
    // Row and column swap in logical terms, not storage terms: element 8 (x row, column 2) comes
    // from element 0 (z row, column 0), while 2, 4 and 6 stay in place.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[Row(i) + j] = m[Row(j) + i];
    mcpy(out, r);
}

void NormalizeMat(float* m)
{
    float* x = m + Row(0);
    float* y = m + Row(1);
    float* z = m + Row(2);
    // The incoming z row is ignored and overwritten. Both z and x are made perpendicular to y, so
    // the last cross product returns y's own direction. If x and y have a zero cross product, all
    // three rows end up zero.
    vcross(z, x, y);
    vnorm(z);
    vcross(x, y, z);
    vnorm(x);
    vcross(y, z, x);
    vnorm(y);
}

void createmat(float* m, const float* direction, const float* up)
{
    float* x = m + Row(0);
    float* y = m + Row(1);
    float* z = m + Row(2);
    float len = direction ? vnorm(z, direction) : 0.0f;
    if (!direction || len < kSmall) {
        z[0] = 0.0f;
        z[1] = 0.0f;
        z[2] = 1.0f;
    }
    float ref[3];
    if (up) {
        if (std::fabs(z[0] * up[0] + z[1] * up[1] + z[2] * up[2]) > kAlmostOne) {
            z[0] = 0.0f;
            z[1] = 1.0f;
            z[2] = 0.0f;
        }
        Copy3(ref, up);
    } else {
        ref[0] = 0.0f;
        ref[1] = 1.0f;
        ref[2] = 0.0f;
        // Within about 0.9 degrees of the y axis the cross product with it would be too short to
        // trust, so x becomes the reference. Direction (0, 5, 0) with a null up gives z = (0, 1,
        // 0), x = (0, 0, 1) and y = (1, 0, 0).
        if (std::fabs(z[1]) > kAlmostOne) {
            ref[0] = 1.0f;
            ref[1] = 0.0f;
        }
    }
    vcross(x, ref, z);
    vnorm(x);
    // No normalisation is needed, as z and x are already perpendicular unit vectors.
    vcross(y, z, x);
}

void mrot(float* m, const float* angles)
{
    float cs[8];
    uint32_t bx, bz;
    std::memcpy(&bx, &angles[0], 4);
    std::memcpy(&bz, &angles[2], 4);
    // The test is on bits, so only +0.0 takes the shortcut for a pure y turn; -0.0 goes through
    // the general path.
    if (bx == 0 && bz == 0) {
        cs[0] = 1.0f;
        cs[1] = 0.0f;
        cs[4] = 1.0f;
        cs[5] = 0.0f;
        CosSin2_Asm(cs + 2, angles[1], 0.0f);
    } else {
        CosSin4_Asm(cs, angles[0], angles[1], angles[2], 0.0f);
    }
    float cx = cs[0], sx = cs[1], cy = cs[2], sy = cs[3], cz = cs[4], sz = cs[5];
    for (int i = 0; i < 9; i += 3) {
        float vx = m[i], vy = m[i + 1], vz = m[i + 2];
        // Each row is turned about z, then x, then y, the same order as vrot. Changing the order
        // changes the result whenever more than one angle is set. A y angle of a quarter turn
        // takes row (1, 0, 0) to about (0, 0, -1).
        float x1 = vx * cz - vy * sz;
        float y1 = vx * sz + vy * cz;
        float y2 = y1 * cx - vz * sx;
        float z2 = y1 * sx + vz * cx;
        m[i] = x1 * cy + z2 * sy;
        m[i + 1] = y2;
        m[i + 2] = -x1 * sy + z2 * cy;
    }
}

void mrotaxis(float angleDegrees, float x, float y, float z, float* m)
{
    float theta = angleDegrees * 0.01745329f;
    float cs[4];
    CosSin2_Asm(cs, theta, 0.0f);
    float c = cs[0], s = cs[1], C = 1.0f - c;
    float* rx = m + Row(0);
    float* ry = m + Row(1);
    float* rz = m + Row(2);
    // The formula assumes a unit axis and does not normalise it. Axis (0, 0, 1) at 90 degrees
    // gives x row (0, -1, 0) and y row (1, 0, 0). The old contents of m are not read.
    rx[0] = c + x * x * C;
    rx[1] = x * y * C - z * s;
    rx[2] = x * z * C + y * s;
    ry[0] = y * x * C + z * s;
    ry[1] = c + y * y * C;
    ry[2] = y * z * C - x * s;
    rz[0] = z * x * C - y * s;
    rz[1] = z * y * C + x * s;
    rz[2] = c + z * z * C;
}

void LoadRotationAxisAngle(float* m, const float* axis, float angle)
{
    float cs[4];
    CosSin2_Asm(cs, angle, 0.0f);
    float c = cs[0], s = cs[1], C = 1.0f - c;
    float x = axis[0], y = axis[1], z = axis[2];
    float* rx = m + Row(0);
    float* ry = m + Row(1);
    float* rz = m + Row(2);
    rx[0] = c + x * x * C;
    // The sine terms have the opposite signs to mrotaxis, so a quarter turn about (0, 0, 1) gives
    // x row (0, 1, 0). The axis must be of unit length here too.
    rx[1] = x * y * C + z * s;
    rx[2] = x * z * C - y * s;
    ry[0] = y * x * C - z * s;
    ry[1] = c + y * y * C;
    ry[2] = y * z * C + x * s;
    rz[0] = z * x * C + y * s;
    rz[1] = z * y * C - x * s;
    rz[2] = c + z * z * C;
}

void TransformBox(const float* m, float* halfSize)
{
    float r[3];
    for (int j = 0; j < 3; ++j) {
        // Taking absolute values finds the farthest corner along each axis without visiting all
        // eight. Half-extents (1, 2, 3) turned a quarter turn about z become (2, 1, 3).
        r[j] = std::fabs(halfSize[0] * m[Row(0) + j]) + std::fabs(halfSize[1] * m[Row(1) + j]) +
               std::fabs(halfSize[2] * m[Row(2) + j]);
    }
    Copy3(halfSize, r);
}

void mcpy44(float* dst, const float* src) { std::memmove(dst, src, 16 * sizeof(float)); }

void mload44(float* out, const ZMatrix* matPos) { mload44(out, matPos->m_Mat, matPos->m_Pos); }

void mload44(float* out, const float* m, const float* position)
{
    float r[16];
    for (int i = 0; i < 3; ++i) {
        // Row(i) restores x, y, z order, so stored element 6 becomes element 0.
        Copy3(r + i * 4, m + Row(i));
        r[i * 4 + 3] = 0.0f;
    }
    Copy3(r + 12, position);
    r[15] = 1.0f;
    mcpy44(out, r);
}

void mmmul44(float* out, const float* a, const float* b)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out[r * 4 + c] = a[r * 4] * b[c] + a[r * 4 + 1] * b[4 + c] + a[r * 4 + 2] * b[8 + c] +
                             a[r * 4 + 3] * b[12 + c];
}

void tmat44(float* out, const float* m)
{
    float r[16];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r[i * 4 + j] = m[j * 4 + i];
    mcpy44(out, r);
}

bool minv44(double* out, const float* m, double minPivot)
{
    double a[4][8];
    // The left half starts as m and the right half as the identity. Row operations that reduce the
    // left half to the identity turn the right half into the inverse.
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            a[r][c] = m[r * 4 + c];
            a[r][4 + c] = r == c ? 1.0 : 0.0;
        }
    }
    for (int c = 0; c < 4; ++c) {
        int pivot = c;
        for (int r = c + 1; r < 4; ++r) {
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c]))
                pivot = r;
        }
        // The negated comparison also rejects a NaN pivot. out is untouched on failure. minPivot
        // has to be above zero for a zero pivot to be refused before the division.
        if (!(std::fabs(a[pivot][c]) >= minPivot))
            return false;
        if (pivot != c) {
            for (int k = 0; k < 8; ++k)
                std::swap(a[c][k], a[pivot][k]);
        }
        const double p = a[c][c];
        for (int k = 0; k < 8; ++k)
            a[c][k] /= p;
        for (int r = 0; r < 4; ++r) {
            if (r == c || a[r][c] == 0.0)
                continue;
            // The factor is saved first because the loop itself clears a[r][c] when k reaches c.
            const double f = a[r][c];
            for (int k = 0; k < 8; ++k)
                a[r][k] -= f * a[c][k];
        }
    }
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c)
            out[r * 4 + c] = a[r][4 + c];
    }
    return true;
}

void qrxFpuViewScreenMatrix(float* out, float focal, float scaleX, float scaleY, float centreX,
                            float centreY, float dFar, float dNear, float nearDist, float farDist)
{
    for (int i = 0; i < 16; ++i)
        out[i] = 0.0f;
    out[0] = focal * scaleX;
    out[5] = focal * scaleY;
    out[8] = centreX;
    out[9] = centreY;
    // Together with element 14 this maps depth, and nearDist must differ from farDist. With
    // nearDist 1, farDist 3, dNear 10 and dFar 4, the elements are 1 and 9: z = 1 gives (1 + 9) /
    // 1 = 10 and z = 3 gives (3 + 9) / 3 = 4.
    out[10] = (dFar * farDist - dNear * nearDist) / (farDist - nearDist);
    out[11] = 1.0f;
    out[14] = (dNear - dFar) * nearDist * farDist / (farDist - nearDist);
}
