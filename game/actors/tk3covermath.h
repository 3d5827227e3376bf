// Small vector steps shared by the cover shapes, the cover finder and the cover list.
#pragma once

#include <cmath>

namespace CoverMath {

inline float Dot(const float* a, const float* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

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

inline float Length(const float* v)
{
    return std::sqrt(Dot(v, v));
}

inline float Distance(const float* a, const float* b)
{
    float d[3];
    Sub(d, a, b);
    return Length(d);
}

// Normalised in place; a zero vector stays zero. Answers the length.
inline float Normalise(float* v)
{
    const float l = Length(v);
    if (l > 0) {
        v[0] /= l;
        v[1] /= l;
        v[2] /= l;
    }
    return l;
}

// y set to 0, then normalised.
inline float Horizontal(float* v)
{
    v[1] = 0;
    return Normalise(v);
}

inline void Cross(float* out, const float* a, const float* b)
{
    const float x = a[1] * b[2] - a[2] * b[1];
    const float y = a[2] * b[0] - a[0] * b[2];
    const float z = a[0] * b[1] - a[1] * b[0];
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

// The vertical component of a x b.
inline float CrossY(const float* a, const float* b)
{
    return a[2] * b[0] - a[0] * b[2];
}

// out = a + b * s.
inline void AddScaled(float* out, const float* a, const float* b, float s)
{
    out[0] = a[0] + b[0] * s;
    out[1] = a[1] + b[1] * s;
    out[2] = a[2] + b[2] * s;
}

// (0, 1, 0) x n.
inline void UpCross(float* out, const float* n)
{
    const float x = n[2], z = -n[0];
    out[0] = x;
    out[1] = 0;
    out[2] = z;
}

}  // namespace CoverMath
