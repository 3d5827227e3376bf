// The engine's one global work area, standing in for the console's scratchpad memory. Kernels
// leave results at fixed places in it; it has no owner and no lock (main thread only).
#pragma once

#include <cstddef>

constexpr size_t kScratchpadSize = 16384;
constexpr size_t kScratchpadClothNormals = 0;        // cloth vertex normals, 3 floats each
constexpr size_t kScratchpadVisibleParticles = 4608; // up to 128 visible cube-grid item indices
constexpr size_t kScratchpadShadowExtent = 5248;     // bone-shadow projection extent, 4 floats

alignas(64) extern unsigned char g_Scratchpad[kScratchpadSize];
