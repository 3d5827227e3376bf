// Side and box tests in the plane that movement and navigation code share.
#pragma once

// -1, 0 or 1: the side of p against the line a -> b, by the cross product
// (b0 - a0)·(p1 - a1) - (b1 - a1)·(p0 - a0) of the first two coordinates: below -tolerance,
// within it, above it.
int LinePointSide(const float* a, const float* b, const float* p, float tolerance);
// The same on x and z (coordinates 0 and 2) with tolerance 1e-5.
int LinePointSideXZ(const float* a, const float* b, const float* p);
// Whether a point lies inside (borders included) the box of half-extents halfSize around centre,
// turned by the orientation matrix (nine floats, axis rows in reverse order).
bool CheckPointInsideBox(const float* point, const float* matrix, const float* centre, const float* halfSize);
