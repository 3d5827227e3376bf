// The particle system's small arithmetic: the fast e^-x of the closed-form motion, the position
// and velocity of a particle at an age, and the controller's drift generator.
#pragma once

#include <cstdint>

// e^-x as 1 / q^4 with a sixth-order polynomial q; within 1e-6 of exp(-x) on [0, 8].
float EEXP(float x);

// Position B + V e + W a and velocity W - k V e at age a, e = EEXP(k a).
void ParticleStateAt(const float* base, const float* damped, const float* terminal, float drag, float age,
                     float* position, float* velocity);

// A time in 1/1024-second ticks as the particle code keeps it, truncated toward zero. Values
// past 2^30 ticks (about twelve days) either way are held there and a value that is not a
// number is 0, so that scene times cannot leave the range of a game time.
int32_t ParticleTicks(double ticks);
// time + ticks, held at the largest game time.
int32_t ParticleTimeAdd(int32_t time, int32_t ticks);

// The drift generator: seed <- seed * 69069 + 1, each component ((seed >> 8) & 0x7FFF - 16384)
// / 16384, x then y then z. Every engine run starts it at kParticleDriftSeed.
constexpr uint32_t kParticleDriftSeed = 0x1234256B;
extern uint32_t g_seed;
void ParticleDriftVector(float* out);
