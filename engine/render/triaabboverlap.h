// Triangle against an axis-aligned box centred at the origin (the separating-axis test: nine
// edge cross products, the three box axes, then the triangle's plane). The vertices must already
// be in the box's frame. Touching counts as overlapping.
#pragma once

bool TriangleAABBOverlap(const float* halfSize, const float* p0, const float* p1, const float* p2);
