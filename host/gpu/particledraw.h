// Particle systems (sprite type 7): every particle of a group moves in closed form from its
// birth, and is drawn as a spinning (or velocity-stretched) square on the console's GS screen,
// coloured from eight colour keys over its life.
#pragma once

#include "host/gpu/drawuniforms.h"

#include <cstdint>

// Depth limits of particles (w) and the GS coordinate range every corner must keep to.
constexpr float kParticleNearW = 50.0f;
constexpr float kParticleFarW = 10000.0f;
constexpr float kParticleMaxCoordinate = 4095.9375f;
// Particles are converted to draw records in batches of this many.
constexpr int kParticleBatch = 41;

// What every particle of one draw shares.
struct SParticleFrameSDL {
    float m_Matrix[16];        // world (or camera) space to GS screen
    float m_Rotation[9];       // row-vector 3 x 3: model rotation into camera axes (stretch only)
    float m_fFocal;
    float m_fAspect;
    float m_fNow;              // seconds
    float m_fSize, m_fGrowth, m_fGrowth2;
    float m_fSpin, m_fSpinAcceleration, m_fSpinJerk;
    float m_fDrag;
    float m_fStretch;
    float m_vAcceleration[3];
    const float* m_pKeys;      // 8 keys of red, green, blue, alpha (0-255)
};

// A particle skipped without a trace reason (its screen velocity is zero).
extern const char kParticleSkipped[];

// The colour at age term u: the keys blended between trunc(u) and the next one; key 0 at or
// below -1 and key 7 from 7 on, unblended; channels kept within a byte.
void ParticleColour(const float* keys, float u, uint8_t out[4]);
// One draw record (start position, birth, velocity, rate) and its start angle (1/4096 turns) as
// six vertices: null, kParticleSkipped, or the reason it is not drawn.
const char* ParticleProject(const SParticleFrameSDL& frame, const float record[8], int16_t angle, SDrawVertexSDL out[6]);
