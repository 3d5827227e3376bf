/*
 * Turns random floats from g_pSysInterface into a unit vector or an integer, so that pointer must
 * be set before either function is called.
 */
#include "engine/foundation/zmathrand.h"

#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathvector.h"

#include <cstdint>

void vrand(float* out)
{
    float v[3];
    v[0] = g_pSysInterface->FRand1(__FILE__, __LINE__);
    v[1] = g_pSysInterface->FRand1(__FILE__, __LINE__);
    v[2] = g_pSysInterface->FRand1(__FILE__, __LINE__);
    if (vnorm(out, v) < 0.00012207031f) {  // 2^-13
        out[0] = 1.0f;
        out[1] = 0.0f;
        out[2] = 0.0f;
    }
}

int RandomRange(int lo, int hi)
{
    float r = g_pSysInterface->FRand(__FILE__, __LINE__);
    // The 64-bit subtraction keeps the span from overflowing. With lo = 2, hi = 5 and r = 0.6, v
    // is 4.4 and the result 4.
    float v = r * static_cast<float>(int64_t(hi) - lo + 1) + static_cast<float>(lo);
    // Rounding can carry a range ending at the largest int one past it.
    if (v >= 2147483648.0f)
        return INT32_MAX;
    if (v < -2147483648.0f)
        return INT32_MIN;
    return static_cast<int>(v);
}
