// Small inline 3-vector helpers of the constraint bodies (float arrays).
#pragma once

namespace Fysix {

inline void VSub(float* out, const float* a, const float* b)
{
    out[0] = a[0] - b[0];
    out[1] = a[1] - b[1];
    out[2] = a[2] - b[2];
}

inline float VDot(const float* a, const float* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// a += b·s
inline void VAddScaled(float* a, const float* b, float s)
{
    a[0] += b[0] * s;
    a[1] += b[1] * s;
    a[2] += b[2] * s;
}

}  // namespace Fysix
