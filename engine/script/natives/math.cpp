/*
 * Does the vector arithmetic for scripts. Results written to a separate output go through Store,
 * which holds the null check for them, while Math__Vneg, Math__Vnorm and Math__Vrot work in place
 * and check their pointer themselves.
 */
#include "engine/script/natives/math.h"

#include "engine/foundation/zmathvector.h"

#include <cmath>

namespace {

// π/180 as a 32-bit float.
constexpr float kDegToRad = 0.0174532905f;

void Store(float* out, float x, float y, float z)
{
    if (!out)
        return;
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

}  // namespace

void Math__Vset(float* out, float x, float y, float z) { Store(out, x, y, z); }

void Math__Vcpy(float* out, ZVector3<float> v) { Store(out, v.x, v.y, v.z); }

void Math__Vscalar(float* out, ZVector3<float> v, float s) { Store(out, v.x * s, v.y * s, v.z * s); }

void Math__Vaddscalar(float* out, ZVector3<float> a, ZVector3<float> b, float s)
{
    Store(out, a.x + b.x * s, a.y + b.y * s, a.z + b.z * s);
}

float Math__Vdist(const float* a, const float* b)
{
    // A null point gives 0, the same answer as two equal points.
    if (!a || !b)
        return 0.0f;
    const float dx = a[0] - b[0];
    const float dy = a[1] - b[1];
    const float dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

void Math__Vsub(float* out, ZVector3<float> a, ZVector3<float> b) { Store(out, a.x - b.x, a.y - b.y, a.z - b.z); }

void Math__Vadd(float* out, ZVector3<float> a, ZVector3<float> b) { Store(out, a.x + b.x, a.y + b.y, a.z + b.z); }

void Math__Vneg(float* v)
{
    if (v)
        vneg(v);
}

void Math__Vreset(float* v) { Store(v, 0.0f, 0.0f, 0.0f); }

// Float addition is not associative, so another grouping could change the last bits of the result.
float Math__Vdot(ZVector3<float> a, ZVector3<float> b) { return a.z * b.z + (a.x * b.x + a.y * b.y); }

float Math__Vlen(ZVector3<float> v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

float Math__Vnorm(float* v) { return v ? vnorm(v) : 0.0f; }

void Math__Vpul(float* out, ZVector3<float> a, ZVector3<float> b, float t)
{
    // t is not clamped: 0 gives a, and 1.5 goes half the distance beyond b. With a.x = 2, b.x = 6
    // and t = 0.25 the x is 3.
    Store(out, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
}

float Math__Sqrt(float x) { return std::sqrt(x); }

void Math__Vrot(float* v, ZVector3<float> angles)
{
    if (!v)
        return;
    const float radians[3] = {angles.x * kDegToRad, angles.y * kDegToRad, angles.z * kDegToRad};
    vrot(v, radians);
}
