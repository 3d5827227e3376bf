// The particle system's small arithmetic: the fast e^-x of the closed-form motion, the position
// and velocity of a particle at an age, and the controller's drift generator.
#pragma once

#include <cstdint>

// e^-x as 1 / q^4 with a sixth-order polynomial q; within 1e-6 of exp(-x) on [0, 8].
float EEXP(float x);

// Position B + V e + W a and velocity W - k V e at age a, e = EEXP(k a).
void ParticleStateAt(const float* base, const float* damped, const float* terminal, float drag, float age,
                     float* position, float* velocity);

// The drift generator: seed <- seed * 69069 + 1, each component ((seed >> 8) & 0x7FFF - 16384)
// / 16384, x then y then z. It starts at kParticleDriftSeed once per engine run.
constexpr uint32_t kParticleDriftSeed = 0x1234256B;
extern uint32_t g_seed;
void ParticleDriftVector(float* out);
