// Game-time tick sums of the animation events, done in 64 bits and saturated to the 32-bit
// tick range, so that times, offsets and speeds from scene or saved data never overflow.
#pragma once

#include "engine/foundation/sysinterface.h"

#include <cstdint>

// The game time of the current frame, in ticks (0 before the system interface exists).
inline int32_t EventNow()
{
    return g_pSysInterface ? g_pSysInterface->m_FrameTime.secs : 0;
}

inline int32_t EventTicks(int64_t ticks)
{
    if (ticks > INT32_MAX)
        return INT32_MAX;
    if (ticks < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(ticks);
}

// a * b, saturated to the 64-bit range.
inline int64_t EventMul(int64_t a, int64_t b)
{
    int64_t product;
    if (!__builtin_mul_overflow(a, b, &product))
        return product;
    return (a < 0) == (b < 0) ? INT64_MAX : INT64_MIN;
}

// a + b, saturated to the 64-bit range.
inline int64_t EventAdd(int64_t a, int64_t b)
{
    int64_t sum;
    if (!__builtin_add_overflow(a, b, &sum))
        return sum;
    return a < 0 ? INT64_MIN : INT64_MAX;
}
