#include "engine/foundation/fasttrig.h"

#include <cmath>
#include <cstdint>

namespace {

constexpr float kInvTwoPi = 0.15915494f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kC1 = 6.2831855f;
constexpr float kC3 = -41.34168f;
constexpr float kC5 = 81.602234f;
constexpr float kC7 = -76.574974f;
constexpr float kC9 = 39.710674f;

// The arc sine series of fast_asin; fast_acos, vangle and the interpolators use it too.
float AsinSeries(float x)
{
    float s = (x < 0.0f) ? -1.0f : 1.0f;  // -0.0 counts as positive
    float a = std::fabs(x);
    float base = 0.0f;
    if (a > 0.70710677f) {
        base = s * kHalfPi;
        s = -s;
        a = std::sqrt(std::fabs(1.0f - x * x));
    }
    float e = a * a;
    return base + s * a * (1.0f + e * (0.16666667f + e * (0.075f + e * (0.04464286f + e * 0.030381944f))));
}

// The turn-reduced argument: cos x = sin 2pi·y with y = |frac(|x|/2pi) - 0.5| - 0.25.
float FastTrigReduce(float x)
{
    float u = std::fabs(x) * kInvTwoPi;
    // u is not negative: below 2^23 truncation is the floor; above, u has no fraction left (and
    // infinities and NaN keep the C library's floor).
    float f = (u < 8388608.0f) ? u - float(int32_t(u)) : u - std::floor(u);
    return std::fabs(f - 0.5f) - 0.25f;
}

// sin 2pi·y, nested form.
float FastTrigPoly(float y)
{
    float y2 = y * y;
    return y * (kC1 + y2 * (kC3 + y2 * (kC5 + y2 * (kC7 + y2 * kC9))));
}

// The same polynomial expanded, as the multi-lane forms evaluate it.
float FastTrigPolyExpanded(float y)
{
    float y2 = y * y;
    float y3 = y2 * y;
    float y5 = y3 * y2;
    float y7 = y5 * y2;
    float y9 = y7 * y2;
    return y * kC1 + y3 * kC3 + y5 * kC5 + y7 * kC7 + y9 * kC9;
}

}  // namespace

float fast_cos(float x) { return FastTrigPoly(FastTrigReduce(x)); }

float fast_sin(float x) { return FastTrigPoly(FastTrigReduce(std::fabs(x - kHalfPi))); }

void CosSin2_Asm(float* out, float a, float b)
{
    out[0] = FastTrigPolyExpanded(FastTrigReduce(a));
    out[1] = FastTrigPolyExpanded(FastTrigReduce(std::fabs(a - kHalfPi)));
    out[2] = FastTrigPolyExpanded(FastTrigReduce(b));
    out[3] = FastTrigPolyExpanded(FastTrigReduce(std::fabs(b - kHalfPi)));
}

void CosSin4_Asm(float* out, float a, float b, float c, float d)
{
    CosSin2_Asm(out, a, b);
    CosSin2_Asm(out + 4, c, d);
}

float fast_atanf(float x)
{
    float ax = std::fabs(x);
    float t = (ax - 1.0f) / (ax + 1.0f);
    float t2 = t * t;
    float p = t;
    float r = p * 0.99999934f;
    p *= t2;
    r += p * -0.33329856f;
    p *= t2;
    r += p * 0.19946536f;
    p *= t2;
    r += p * -0.13908534f;
    p *= t2;
    r += p * 0.09642004f;
    p *= t2;
    r += p * -0.055909887f;
    p *= t2;
    r += p * 0.02186123f;
    p *= t2;
    r += p * -0.004054058f;
    r += 0.7853982f;
    return (x < 0.0f) ? -r : r;
}

float fast_asin(float x) { return AsinSeries(x); }

float fast_acos(float x) { return kHalfPi - AsinSeries(x); }

float fast_mod(float a, float b) { return a - std::trunc(a / b) * b; }

float GetAngle(float x, float y)
{
    if (x == 0.0f)
        return (y > 0.0f) ? 1.570796f : 4.712388f;
    float a = fast_atanf(y / x);
    if (x < 0.0f)
        return a + 3.141592f;
    if (y < 0.0f)
        return a + 6.283184f;
    return a;
}

float vangle(const float* a, const float* b)
{
    float dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    float la = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    float lb = std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
    float c = dot / (la * lb);
    if (c > 1.0f)
        return 0.0f;
    if (c < -1.0f)
        return 3.1415927f;
    return fast_acos(c);
}
