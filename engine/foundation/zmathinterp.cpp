/*
 * Blends vectors, quaternions and orientation matrices by a fraction, or turns a vector by a
 * limited angle. The matrix blend builds on the vector ones: it interpolates the z and y rows,
 * through vangularpul and vpul when the ends lie far apart, and rebuilds the rest with cross
 * products. Fractions are not clamped, except that mpul returns an end matrix when t is at or
 * beyond either end.
 */
#include "engine/foundation/zmathinterp.h"

#include "engine/foundation/fasttrig.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"

#include <cmath>

namespace {

constexpr float kSmall = 0.00012207031f;  // 2^-13
constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;

inline float Dot3(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Sine series used for the slerp weights.
float SinSeries(float a)
{
    float a2 = a * a;
    return a * (1.0f + a2 * (-0.16666657f + a2 * (0.0083330255f + a2 * (-0.00019807414f + a2 * 2.601887e-6f))));
}

}  // namespace

void vpul(float* out, const float* a, const float* b, float t)
{
    out[0] = a[0] + (b[0] - a[0]) * t;
    out[1] = a[1] + (b[1] - a[1]) * t;
    out[2] = a[2] + (b[2] - a[2]) * t;
}

void qpul(float* out, const float* q0, const float* q1, float t)
{
    float a[4] = {q0[0], q0[1], q0[2], q0[3]};
    float b[4] = {q1[0], q1[1], q1[2], q1[3]};
    float d = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
    float w0, w1;
    // Below 0.9 the angle is over about 0.45 radians, so dividing by its sine is well conditioned.
    // Closer quaternions use linear weights. With d = 0 and t = 0.5 both weights are about 0.707.
    if (std::fabs(d) < 0.9f) {
        float theta = fast_acos(std::fabs(d));
        float st = SinSeries(theta);
        w0 = SinSeries((1.0f - t) * theta) / st;
        w1 = SinSeries(t * theta) / st;
    } else {
        w0 = 1.0f - t;
        w1 = t;
    }
    // q and -q are the same rotation, so flipping one end selects the shorter arc. The result at t
    // = 0 is then -q0, not q0.
    if (d < 0.0f)
        for (float& c : a)
            c = -c;
    float r[4];
    for (int i = 0; i < 4; ++i)
        r[i] = a[i] * w0 + b[i] * w1;
    float l = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2] + r[3] * r[3]);
    for (int i = 0; i < 4; ++i)
        out[i] = r[i] / l;
}

void vangularpul(float* out, const float* a, const float* b, float tAngle, float tLength)
{
    float av[3] = {a[0], a[1], a[2]};
    float la = vlen(av);
    // A vector too short to have a direction is replaced by the unit x axis, and its length then
    // counts as 1 in the blend below.
    if (la < 0.00001f) {
        av[0] = 1.0f;
        av[1] = 0.0f;
        av[2] = 0.0f;
        la = 1.0f;
    }
    float lb = vlen(b);
    float na[3], nb[3];
    vnorm(na, av);
    vnorm(nb, b);
    // Frame around nb, stored as a matrix with x row nb, y row y, z row x'.
    float frame[9];
    float* fx = frame + 6;
    float* fy = frame + 3;
    float* fz = frame;
    fx[0] = nb[0];
    fx[1] = nb[1];
    fx[2] = nb[2];
    vcross(fy, na, nb);
    if (vlen(fy) < 0.001f) {
        float h[3] = {0.0f, 1.0f, 0.0f};
        if (nb[1] < 0.1f) {
            h[0] = 1.0f;
            h[1] = 0.0f;
        }
        vcross(fy, h, nb);
        // nb along the chosen reference itself would leave a zero frame (and the vector would
        // shrink through zero); the other axis then gives the turning plane.
        if (vlen(fy) < 0.001f) {
            float h2[3] = {h[1], h[0], 0.0f};
            vcross(fy, h2, nb);
        }
    }
    vcross(fz, fy, nb);
    vnorm(fy);
    vnorm(fz);
    float c[3];
    // In this frame na has no y part: c[0] is the cosine of the angle to nb and c[2] is minus its
    // sine. The whole turn therefore happens about the frame's y axis.
    vmtmul(c, na, frame);
    float phi = GetAngle(c[0], c[2]);
    if (phi < 0.0f)
        phi += kTwoPi;
    else if (phi > kPi)
        phi -= kTwoPi;
    float angles[3] = {0.0f, phi * tAngle, 0.0f};
    vrot(c, angles);
    vmmul(out, c, frame);
    vscalar(out, la + (lb - la) * tLength);
}

bool vangpul(float* out, const float* a, const float* b, float maxAngle)
{
    float na[3], nb[3];
    float la = vnorm(na, a);
    float lb = vnorm(nb, b);
    float e = Dot3(na, nb);
    float g;
    // Rounding can push the dot product of two unit vectors just past 1 or -1, so the ends are
    // handled before fast_acos.
    if (e > 1.0f)
        g = 0.0f;
    else if (e < -1.0f)
        g = kPi;
    else
        g = fast_acos(e);
    if (maxAngle >= g) {
        out[0] = b[0];
        out[1] = b[1];
        out[2] = b[2];
        return true;
    }
    // r is perpendicular to na and points away from nb, which is why its sine term is subtracted
    // below. For opposite vectors it vanishes and gives no turning plane, so a cross product with
    // the y axis replaces it.
    float r[3] = {na[0] * e - nb[0], na[1] * e - nb[1], na[2] * e - nb[2]};
    if (vnorm(r) < kSmall) {
        float up[3] = {0.0f, 1.0f, 0.0f};
        vcross(r, up, nb);
        vnorm(r);
    }
    float cs[4];
    CosSin2_Asm(cs, maxAngle, 0.0f);
    // Length advances by the same share as the angle: lengths 1 and 3 with maxAngle 0.25 and g = 1
    // give 1.5.
    float f = (g > kSmall) ? maxAngle / g : 0.0f;
    float len = la + (lb - la) * f;
    for (int i = 0; i < 3; ++i)
        out[i] = (na[i] * cs[0] - r[i] * cs[1]) * len;
    return false;
}

void mpul(float* out, const float* m0, const float* m1, float t)
{
    if (t < kSmall) {
        mcpy(out, m0);
        return;
    }
    if (t > 0.9998779f) {
        mcpy(out, m1);
        return;
    }
    float r[9];
    float* x = r + 6;
    float* y = r + 3;
    float* z = r;
    // When both row pairs are less than 90 degrees apart, a linear blend cannot pass through zero.
    // The y row keeps its blended direction here, while the other path keeps z.
    if (Dot3(m0, m1) > 0.0f && Dot3(m0 + 3, m1 + 3) > 0.0f) {
        for (int i = 0; i < 6; ++i)
            r[i] = m0[i] + (m1[i] - m0[i]) * t;
        vcross(x, y, z);
        vnorm(x);
        vnorm(y);
        vcross(z, x, y);
        mcpy(out, r);
        return;
    }
    vangularpul(z, m0, m1, t, t);
    bool degenerate = vnorm(z) < kSmall;
    vpul(y, m0 + 3, m1 + 3, t);
    // Opposed y rows can cancel, for example at t = 0.5. The rows are then unusable and m0 is
    // returned instead.
    degenerate |= vnorm(y) < kSmall;
    vcross(x, y, z);
    degenerate |= vnorm(x) < kSmall;
    vcross(y, z, x);
    mcpy(out, degenerate ? m0 : r);
}
