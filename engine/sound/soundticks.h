// Seconds as game-clock ticks (1/1024 s), as sound timing converts them: truncated toward zero
// and held inside int32, so lengths and delays from sound data or saved games of any value
// stay a tick count (one that is no number counts as 0).
#pragma once

#include <cstdint>

namespace Audio {

inline int32_t SecondsToTicks(float seconds)
{
    const double ticks = double(seconds) * 1024.0;
    if (ticks != ticks)
        return 0;
    if (ticks <= double(INT32_MIN))
        return INT32_MIN;
    if (ticks >= double(INT32_MAX))
        return INT32_MAX;
    return static_cast<int32_t>(ticks);
}

}  // namespace Audio
