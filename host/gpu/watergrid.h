// The water grid: one static buffer of 256 x 256 points that every patch's surface is rebuilt
// into for each draw, from its four waves, the ripples touching it and, for surfaces with flags,
// the Fresnel term and distorted texture coordinates seen from the eye; and the triangles of a
// grid of that size. A build takes the surface's state and the eye as they are when it is asked
// for and is made when the grid is next read (not again for the same state and eye).
#pragma once

#include <cstdint>

struct SWaterSurfaceSDL;

constexpr uint32_t kWaterGridPoints = 65536;

// One grid point: position, unnormalised normal (y always 1), texture coordinate, Fresnel.
struct SWaterGridPointSDL {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
    float fresnel;
};

// Fills the grid with the surface's (segments x + 1) x (segments z + 1) points, row by row.
// Nothing for a surface without a patch.
void WaterBuildGrid(const SWaterSurfaceSDL* surface, const float* eye);
// The grid of the last build asked for.
const SWaterGridPointSDL* WaterGrid();
// The triangles of a segmentsX x segmentsZ grid: 6 indices per cell into `out` (which holds
// at least 6 x segmentsX x segmentsZ); their count.
uint32_t WaterGridIndices(int segmentsX, int segmentsZ, uint32_t* out);
