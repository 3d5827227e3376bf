// Small vector steps shared by the cover shapes, the cover finder and the cover list.
#pragma once

#include "engine/foundation/zmathvector.h"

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
    return vlen(v);
}

inline float Distance(const float* a, const float* b)
{
    return vdist(a, b);
}

// Normalised in place; a zero vector stays zero. Answers the length.
inline float Normalise(float* v)
{
    return vnorm(v);
}

// y set to 0, then normalised.
inline float Horizontal(float* v)
{
    v[1] = 0;
    return Normalise(v);
}

// out must not be a or b.
inline void Cross(float* out, const float* a, const float* b)
{
    vcross(out, a, b);
}

// The vertical component of a x b.
inline float CrossY(const float* a, const float* b)
{
    return a[2] * b[0] - a[0] * b[2];
}

// out = a + b * s.
inline void AddScaled(float* out, const float* a, const float* b, float s)
{
    vaddscalar(out, a, b, s);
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
