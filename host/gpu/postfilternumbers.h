// Settings reach the post filter from scene data, keyed animations and mods, so any of them may
// be no number or far out of range: these turn them into integers and strip heights without an
// undefined conversion.
#pragma once

#include <cstdint>

// x truncated toward zero and held within [lo, hi]; a value that is no number counts as 0.
inline int32_t PostTruncate(float x, int32_t lo, int32_t hi)
{
    if (!(x == x))
        x = 0.0f;
    if (x <= float(lo))
        return lo;
    if (x >= float(hi))
        return hi;
    return int32_t(x);
}

// The blur level of a bloom amount: truncate(amount x 128 - 64) as a signed byte.
inline int PostBloomLevel(float amount)
{
    const int32_t level = PostTruncate(amount * 128.0f - 64.0f, INT32_MIN, INT32_MAX);
    return int(int8_t(uint8_t(uint32_t(level) & 0xFFu)));
}

// The heat shimmer's strip height for a shimmer frequency: (1.01 - frequency) x 448 lines, at
// least 4 (a frequency of 1.01 or more, or one that is no number).
inline float PostShimmerStripHeight(float frequency)
{
    const float a = (1.01f - frequency) * 448.0f;
    return a >= 4.0f ? a : 4.0f;
}
