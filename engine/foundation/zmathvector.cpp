/*
 * Basic arithmetic on vectors of two or three floats, plus products with matrices and rotation by
 * angles. The functions keep no state, and the in-place overloads forward to the out-of-place ones
 * with the same array as input and output, except v2norm, where the forwarding runs the other way.
 * That works because each component is written after its last use, or the inputs are first copied
 * to locals. Normalising treats a zero vector as a special case instead of dividing by its length.
 */
#include "engine/foundation/zmathvector.h"

#include "engine/foundation/fasttrig.h"

#include <cmath>

namespace {

inline float Dot3(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

}  // namespace

float vlen(const float* v) { return std::sqrt(Dot3(v, v)); }

float vlen2(const float* v) { return Dot3(v, v); }

float vdist(const float* a, const float* b) { return std::sqrt(vdist2(a, b)); }

float vdist2(const float* a, const float* b)
{
    float d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    return Dot3(d, d);
}

// Distance in the x-z plane: the y difference is ignored, so points directly above one another are
// 0 apart.
float vdist2d(const float* a, const float* b)
{
    float dx = a[0] - b[0];
    float dz = a[2] - b[2];
    return std::sqrt(dx * dx + dz * dz);
}

void vsetlen(float* v, float length)
{
    float l2 = Dot3(v, v);
    // A zero vector has no direction to scale along, so it stays zero whatever length is asked
    // for.
    if (l2 == 0.0f)
        return;
    vscalar(v, length / std::sqrt(l2));
}

float vnorm(float* out, const float* in)
{
    float l2 = Dot3(in, in);
    // The squared length is tested, so components small enough for their squares to underflow,
    // such as 1e-23, also count as zero. Callers can detect this from the returned length, which
    // is the one before normalising.
    if (l2 == 0.0f) {
        out[0] = out[1] = out[2] = 0.0f;
        return 0.0f;
    }
    float l = std::sqrt(l2);
    out[0] = in[0] / l;
    out[1] = in[1] / l;
    out[2] = in[2] / l;
    return l;
}

float vnorm(float* v) { return vnorm(v, v); }

void vscalar(float* out, const float* in, float s)
{
    out[0] = in[0] * s;
    out[1] = in[1] * s;
    out[2] = in[2] * s;
}

void vscalar(float* v, float s) { vscalar(v, v, s); }

void vaddscalar(float* out, const float* a, const float* b, float s)
{
    out[0] = a[0] + b[0] * s;
    out[1] = a[1] + b[1] * s;
    out[2] = a[2] + b[2] * s;
}

void vaddscalar(float* a, const float* b, float s) { vaddscalar(a, a, b, s); }

void vmul(float* out, const float* a, const float* b)
{
    out[0] = a[0] * b[0];
    out[1] = a[1] * b[1];
    out[2] = a[2] * b[2];
}

void vmul(float* a, const float* b) { vmul(a, a, b); }

void vneg(float* out, const float* in)
{
    out[0] = -in[0];
    out[1] = -in[1];
    out[2] = -in[2];
}

void vneg(float* v) { vneg(v, v); }

void vabs(float* out, const float* in)
{
    out[0] = std::fabs(in[0]);
    out[1] = std::fabs(in[1]);
    out[2] = std::fabs(in[2]);
}

void vabs(float* v) { vabs(v, v); }

void vmax(float* a, const float* b)
{
    // The larger component is kept in a. A NaN in b fails the comparison and leaves a's value in
    // place; vmin behaves the same way.
    for (int i = 0; i < 3; ++i)
        if (b[i] > a[i])
            a[i] = b[i];
}

void vmin(float* a, const float* b)
{
    for (int i = 0; i < 3; ++i)
        if (b[i] < a[i])
            a[i] = b[i];
}

void vcross(float* out, const float* a, const float* b)
{
    // All three results are held in locals because each depends on two components of both inputs,
    // and out may be either of them. Order matters: (1, 0, 0) with (0, 1, 0) gives (0, 0, 1), and
    // swapping them flips the sign.
    float x = a[1] * b[2] - a[2] * b[1];
    float y = a[2] * b[0] - a[0] * b[2];
    float z = a[0] * b[1] - a[1] * b[0];
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

// Storage: elements 6-8 the x row, 3-5 the y row, 0-2 the z row.
void vmmul(float* out, const float* v, const float* m)
{
    // The copy allows out to be v, but out must not overlap m, which is still read after the first
    // write.
    float x = v[0], y = v[1], z = v[2];
    out[0] = x * m[6] + y * m[3] + z * m[0];
    out[1] = x * m[7] + y * m[4] + z * m[1];
    out[2] = x * m[8] + y * m[5] + z * m[2];
}

void vmmul(float* v, const float* m) { vmmul(v, v, m); }

// Each result is the dot product of v with one axis row, that is, v's coordinate along that axis.
// For an orthonormal matrix this undoes vmmul.
void vmtmul(float* out, const float* v, const float* m)
{
    float x = v[0] * m[6] + v[1] * m[7] + v[2] * m[8];
    float y = v[0] * m[3] + v[1] * m[4] + v[2] * m[5];
    float z = v[0] * m[0] + v[1] * m[1] + v[2] * m[2];
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

void vmtmul(float* v, const float* m) { vmtmul(v, v, m); }

void vrot(float* out, const float* v, const float* angles)
{
    float cs[8];
    CosSin4_Asm(cs, angles[0], angles[1], angles[2], 0.0f);
    float cx = cs[0], sx = cs[1], cy = cs[2], sy = cs[3], cz = cs[4], sz = cs[5];
    float x = v[0], y = v[1], z = v[2];
    // The turns run about z, then x, then y, each using the output of the one before. With only a
    // z angle of a quarter turn, (1, 0, 0) becomes about (0, 1, 0).
    float x1 = x * cz - y * sz;
    float y1 = x * sz + y * cz;
    float y2 = y1 * cx - z * sx;
    float z2 = y1 * sx + z * cx;
    float x3 = x1 * cy + z2 * sy;
    float z3 = -x1 * sy + z2 * cy;
    out[0] = x3;
    out[1] = y2;
    out[2] = z3;
}

void vrot(float* v, const float* angles) { vrot(v, v, angles); }

void v2add(float* out, const float* a, const float* b)
{
    out[0] = a[0] + b[0];
    out[1] = a[1] + b[1];
}

void v2add(float* a, const float* b) { v2add(a, a, b); }

void v2sub(float* out, const float* a, const float* b)
{
    out[0] = a[0] - b[0];
    out[1] = a[1] - b[1];
}

void v2sub(float* a, const float* b) { v2sub(a, a, b); }

void v2neg(float* v)
{
    v[0] = -v[0];
    v[1] = -v[1];
}

void v2scalar(float* v, float s) { v2scalar(v, v, s); }

void v2scalar(float* dst, const float* src, float s)
{
    dst[0] = src[0] * s;
    dst[1] = src[1] * s;
}

void v2addscalar(float* out, const float* a, const float* b, float s)
{
    out[0] = a[0] + b[0] * s;
    out[1] = a[1] + b[1] * s;
}

float v2len(const float* v) { return std::sqrt(v2len2(v)); }

float v2len2(const float* v) { return v[0] * v[0] + v[1] * v[1]; }

float v2dist(const float* a, const float* b)
{
    float d[2] = {a[0] - b[0], a[1] - b[1]};
    return v2len(d);
}

float v2dot(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1]; }

float v2norm(float* v)
{
    float l2 = v2len2(v);
    // A zero vector is left as it is and reported by the return value 0.
    if (l2 == 0.0f)
        return 0.0f;
    float l = std::sqrt(l2);
    v[0] /= l;
    v[1] /= l;
    return l;
}

float v2norm(float* out, const float* in)
{
    // Copying first lets the in-place version do the work, and the zero case then leaves zeros in
    // out.
    out[0] = in[0];
    out[1] = in[1];
    return v2norm(out);
}

void v2mmul(float* out, const float* v, const float* m)
{
    // The 2×2 matrix is in plain row order, not reversed like the 3×3 ones: vector (1, 0) returns
    // m[0] and m[1]. Locals keep v[0] intact for the second sum when out is v.
    float x = v[0] * m[0] + v[1] * m[2];
    float y = v[0] * m[1] + v[1] * m[3];
    out[0] = x;
    out[1] = y;
}

void v2mmul(float* v, const float* m) { v2mmul(v, v, m); }
