#include "engine/objects/particlemath.h"

#include "engine/foundation/componentlist.h"

#include <cstdint>

uint32_t g_seed = kParticleDriftSeed;

namespace {

// Made anew with every engine run: each run's drift starts from the same seed.
class ZParticleDriftRestart : public ZComponent<ZRuntimeComponentBase, ZRuntimeComponentDescription> {
public:
    ZParticleDriftRestart() { g_seed = kParticleDriftSeed; }
};
using ZParticleDriftRestartSingleton = ZComponentSingleton<ZParticleDriftRestart, ZRuntimeComponentBase>;
ZComponentRegistration<ZParticleDriftRestartSingleton, ZRuntimeComponentBase, ZRuntimeComponentDescription>
    s_DriftRegistration("ZParticleDriftRestart");

}  // namespace

float EEXP(float x)
{
    const float q =
        1.0f + x * (0.24999869f + x * (0.031257585f + x * (0.0025913713f + x * (1.71562e-4f + x * (5.4302e-6f + x * 6.906e-7f)))));
    const float q2 = q * q;
    return 1.0f / (q2 * q2);
}

void ParticleStateAt(const float* base, const float* damped, const float* terminal, float drag, float age,
                     float* position, float* velocity)
{
    const float e = EEXP(drag * age);
    for (int k = 0; k < 3; ++k) {
        if (position)
            position[k] = base[k] + damped[k] * e + terminal[k] * age;
        if (velocity)
            velocity[k] = terminal[k] - drag * damped[k] * e;
    }
}

void ParticleDriftVector(float* out)
{
    for (int k = 0; k < 3; ++k) {
        g_seed = g_seed * 69069u + 1u;
        out[k] = float(int((g_seed >> 8) & 0x7FFF) - 16384) / 16384.0f;
    }
}

int32_t ParticleTicks(double ticks)
{
    constexpr double kLimit = 1073741824.0;
    if (!(ticks == ticks))
        return 0;
    if (ticks > kLimit)
        return int32_t(kLimit);
    if (ticks < -kLimit)
        return -int32_t(kLimit);
    return int32_t(ticks);
}

int32_t ParticleTimeAdd(int32_t time, int32_t ticks)
{
    const int64_t sum = int64_t(time) + int64_t(ticks);
    if (sum > INT32_MAX)
        return INT32_MAX;
    return sum < INT32_MIN ? INT32_MIN : int32_t(sum);
}
