// The line and box tests of the cover shapes and the cover finder, against the scene's
// collision (tree type 0).
#pragma once

// A segment from start along segment; on a hit, the hit point and the hit triangle's normal
// (world space, unnormalised: (p2 - p0) x (p1 - p0)) when asked for.
bool CoverLineHit(const float* start, const float* segment, unsigned mask, float* hit, float* normal = nullptr);
