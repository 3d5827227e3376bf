// Visibility culling of cube-grid particle items and rain boxes against view or room planes.
// A plane is four floats n.x, n.y, n.z, d; the signed distance of p is n·p + d, positive outside.
#pragma once

#include <cstdint>

// A cube-grid item: centre, radius and eight corner offsets (signed 16-bit) from the centre.
struct SParticleVisiItem {
    float m_vCentre[3];
    float m_fRadius;
    int16_t m_Corners[8][3];
};
static_assert(sizeof(SParticleVisiItem) == 64);

constexpr int kMaxVisibleParticleItems = 128;

// Culls the items against six planes and writes the indices of the visible ones (unsigned
// 32-bit) into the scratchpad at kScratchpadVisibleParticles; returns their number, at most 128.
int ZParticleBox_CalcVisi(const SParticleVisiItem* items, const float* planes, int count);
// False when, for some plane, the box centre lies farther outside than the limit or the oriented
// box (centre, orientation matrix, half-sizes) lies wholly outside; true otherwise.
bool RainRoomVisi(const float* planes, const float* centre, const float* m, const float* halfSize, int planeCount,
                  float limit);
