// Side and box tests in the plane.
#include "engine/actors/planefunctions.h"

#include <cmath>

namespace {

int Side(float cross, float tolerance)
{
    // The borders count as on the line: with tolerance 0.5, a cross of 0.5 gives 0 and 0.6 gives
    // 1.
    return cross < -tolerance ? -1 : cross > tolerance ? 1 : 0;
}

}  // namespace

int LinePointSide(const float* a, const float* b, const float* p, float tolerance)
{
    // The cross product grows with the length of a -> b, so the tolerance is no plain distance.
    return Side((b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0]), tolerance);
}

int LinePointSideXZ(const float* a, const float* b, const float* p)
{
    return Side((b[0] - a[0]) * (p[2] - a[2]) - (b[2] - a[2]) * (p[0] - a[0]), 1e-5f);
}

bool CheckPointInsideBox(const float* point, const float* matrix, const float* centre, const float* halfSize)
{
    const float d[3] = {point[0] - centre[0], point[1] - centre[1], point[2] - centre[2]};
    // Rows x, y, z lie at elements 6, 3 and 0.
    const int rows[3] = {6, 3, 0};
    for (int axis = 0; axis < 3; ++axis) {
        const float* r = matrix + rows[axis];
        // Projects the offset onto one box axis; exceeding a single half-size settles the answer.
        if (std::fabs(d[0] * r[0] + d[1] * r[1] + d[2] * r[2]) > halfSize[axis])
            return false;
    }
    return true;
}
