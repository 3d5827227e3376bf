// Float to integer conversion for the run-time animation players: toward zero, saturating at
// the 32-bit range, NaN giving 0, so time and frame arithmetic on scene or saved data never
// meets an undefined conversion.
#pragma once

#include <cstdint>

inline int64_t RtAnimTrunc(float value)
{
    if (!(value == value))
        return 0;
    if (value >= 2147483647.0f)
        return 2147483647;
    if (value <= -2147483648.0f)
        return -2147483647 - 1;
    return static_cast<int64_t>(value);
}
