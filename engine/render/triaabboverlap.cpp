/*
 * Tries one candidate separating direction after another and returns false at the first that parts
 * the triangle from the box; the answer is true when none does. The edge and plane tests share the
 * same three edge vectors, taken p0 to p1, p1 to p2, p2 to p0.
 */
#include "engine/render/triaabboverlap.h"

#include <cmath>

namespace {

inline float Dot3(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

inline void Sub3(float* o, const float* a, const float* b)
{
    o[0] = a[0] - b[0];
    o[1] = a[1] - b[1];
    o[2] = a[2] - b[2];
}

inline void Cross3(float* o, const float* a, const float* b)
{
    o[0] = a[1] * b[2] - a[2] * b[1];
    o[1] = a[2] * b[0] - a[0] * b[2];
    o[2] = a[0] * b[1] - a[1] * b[0];
}

// True when the projections of the triangle and the box onto the axis are apart.
bool SeparatedOn(const float* axis, const float* h, const float* const* v)
{
    float p0 = Dot3(axis, v[0]), p1 = Dot3(axis, v[1]), p2 = Dot3(axis, v[2]);
    float lo = std::fmin(p0, std::fmin(p1, p2));
    float hi = std::fmax(p0, std::fmax(p1, p2));
    // Half the box's length along the axis: halfSize (1, 2, 3) and axis (0, -1, 1) give 2 + 3 = 5.
    // The axis need not be a unit vector, since rad and the projections scale with it alike.
    float rad = h[0] * std::fabs(axis[0]) + h[1] * std::fabs(axis[1]) + h[2] * std::fabs(axis[2]);
    return lo > rad || hi < -rad;
}

}  // namespace

bool TriangleAABBOverlap(const float* halfSize, const float* p0, const float* p1, const float* p2)
{
    const float* v[3] = {p0, p1, p2};
    float edges[3][3];
    Sub3(edges[0], p1, p0);
    Sub3(edges[1], p2, p1);
    Sub3(edges[2], p0, p2);

    for (const auto& e : edges) {
        for (int i = 0; i < 3; ++i) {
            float unit[3] = {0.0f, 0.0f, 0.0f};
            unit[i] = 1.0f;
            float axis[3];
            // An edge parallel to the unit axis gives a zero vector; the projections and rad are
            // then 0, so such an axis never separates.
            Cross3(axis, unit, e);
            if (SeparatedOn(axis, halfSize, v))
                return false;
        }
    }

    for (int i = 0; i < 3; ++i) {
        float lo = std::fmin(p0[i], std::fmin(p1[i], p2[i]));
        float hi = std::fmax(p0[i], std::fmax(p1[i], p2[i]));
        if (lo > halfSize[i] || hi < -halfSize[i])
            return false;
    }

    float n[3];
    Cross3(n, edges[0], edges[1]);
    float vmin[3], vmax[3];
    for (int q = 0; q < 3; ++q) {
        // vmin is the box corner least far along n and vmax the one furthest along it, both
        // relative to p0. The plane meets the box when the first is not in front of it and the
        // second not behind it.
        if (n[q] > 0.0f) {
            vmin[q] = -halfSize[q] - p0[q];
            vmax[q] = halfSize[q] - p0[q];
        } else {
            vmin[q] = halfSize[q] - p0[q];
            vmax[q] = -halfSize[q] - p0[q];
        }
    }
    if (Dot3(n, vmin) > 0.0f)
        return false;
    return Dot3(n, vmax) >= 0.0f;
}
