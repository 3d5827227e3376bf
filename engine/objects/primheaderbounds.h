// The centre and half size that scatter and shadow-mesh prims keep in their data header: six
// floats from a fixed byte offset, read only when the header holds them all.
#pragma once

#include <cstdint>

constexpr uint32_t kScatterBoundsAt = 120;
constexpr uint32_t kShadowMeshBoundsAt = 64;

// The header of `size` bytes (null allowed); false, leaving the outputs alone, when the six
// floats from `at` do not lie inside it.
bool ReadPrimHeaderBounds(const uint8_t* header, uint32_t size, uint32_t at, float* centre, float* half);

// The same through a prim handle of the installed prim buffer (0 or a handle naming nothing:
// false).
bool ReadPrimHandleBounds(uint32_t prim, uint32_t at, float* centre, float* half);
