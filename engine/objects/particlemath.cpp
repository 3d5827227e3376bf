/*
 * Evaluates damped particle motion directly from age, without stepping, and draws drift vectors
 * from one shared seed.
 */
#include "engine/objects/particlemath.h"

uint32_t g_seed = kParticleDriftSeed;

float EEXP(float x)
{
    // q approximates e^(x/4), so the inverse of its fourth power is e^-x.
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
        // Each component runs from -1 to just under 1.
        out[k] = float(int((g_seed >> 8) & 0x7FFF) - 16384) / 16384.0f;
    }
}
