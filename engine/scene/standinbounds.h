// The stand-in box a standard object without a prim takes for its bounds (half size and radius
// about its origin), so that it is still found and drawn somewhere; and the test for it.
#pragma once

#include "engine/scene/basegeom.h"

constexpr float kStandInHalfSize = 50.0f;
constexpr float kStandInRadius = 51.0f;

// True while the record's bounds are that stand-in box: it has no bounds of its own.
inline bool HasStandInBounds(const ZBaseGeom& record)
{
    float cen[3], size[3];
    record.GetCen(cen);
    record.GetSize(size);
    return record.GetPrim() == 0 && record.GetRadius() == kStandInRadius && cen[0] == 0.0f && cen[1] == 0.0f &&
           cen[2] == 0.0f && size[0] == kStandInHalfSize && size[1] == kStandInHalfSize &&
           size[2] == kStandInHalfSize;
}
