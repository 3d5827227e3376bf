// Per-frame loops over particles: draw records for the renderer, and movement through a particle
// box that wraps around on every side. Float results that the console truncated are truncated
// toward zero here too.
#pragma once

#include <cstdint>

// A sprite of the particle box: position in box units (0 to 1) and the cell mask of the boxes it
// has wrapped through.
struct SSpriteArrayElementBox {
    float m_vPos[3];
    uint8_t m_Reserved[12];
    uint32_t m_uCellMask;
    uint32_t m_uCellMaskHigh;  // the cell mask shifted right by 16
};
static_assert(sizeof(SSpriteArrayElementBox) == 32);

// The element of the direction-scaled variant: the sprite followed by its scaled direction.
struct SSpriteArrayElementBoxDir {
    SSpriteArrayElementBox m_Elem;
    float m_vDir[3];
    uint32_t m_uReserved;
};
static_assert(sizeof(SSpriteArrayElementBoxDir) == 48);

// What the particle-box kernels read and update of a particle.
struct ZParticle {
    float m_vVel[3];         // box units per second
    uint32_t m_uWrapHistory; // three bits per wrap, newest in the low bits
};
static_assert(sizeof(ZParticle) == 16);

// Source records (11 floats: position, velocity, start time, end time, angle, two unread) to
// draw records (8 floats: position, start time, velocity, rate), followed in `out` by the data
// pointer, n 16-bit angle indices and 16-bit zeros up to the next 16-byte boundary. Returns the
// address just past the source records.
const float* ParticleCalc(const float* src, float* out, int n, const void* data);
void ZParticleBox_UpdateParticlePositions(SSpriteArrayElementBox* elements, ZParticle* particles, int count,
                                          float dt);
void ZParticleBox_UpdateParticlePositionsDirScale(SSpriteArrayElementBoxDir* elements, ZParticle* particles,
                                                  int count, float dt, float dirScale);
// Wraps one coordinate into [0, 1]; axis code 0 for x, 2 for y, 4 for z. On a wrap it records the
// wrap in the particle's history and rebuilds the element's cell mask.
float WrapCoordinate(SSpriteArrayElementBox* element, ZParticle* particle, int code, float v);
