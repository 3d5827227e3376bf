// Light frames, the camera inverse and the screen rectangles of shadow volumes.
#include "host/gpu/shadowmapgeometry.h"

#include "engine/foundation/zmathmatrix.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Turns a light position and a bounding sphere into a perspective frame, then works out which
// pixels the pyramid of that frame can touch. ShadowLightFrame comes first, because
// ShadowScreenRect builds its corner rays from the axes and spread stored there. The corners pass
// through RootToClip, are cut where w gets too small to divide by, and become pixel points. Hull
// orders those points so that horizontal bands can be measured against the outline. No state is
// kept between calls.
constexpr double kNearW = 0.001;
constexpr uint32_t kBandRows = 48;

struct SPoint {
    double x, y;
};

void Cross(const double* a, const double* b, double* out)
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

// A zero vector is left as it is, so no division by zero takes place.
void Normalise(double* v)
{
    const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (l > 0.0) {
        v[0] /= l;
        v[1] /= l;
        v[2] /= l;
    }
}

// Twice the signed area of the triangle o, a, b: positive for one turning direction, negative for
// the other, 0 when the points lie on one line.
double Turn(const SPoint& o, const SPoint& a, const SPoint& b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The convex hull, counter-clockwise, of up to 32 points (monotone chain); its size.
int Hull(SPoint* p, int n, SPoint* hull)
{
    std::sort(p, p + n, [](const SPoint& a, const SPoint& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    if (n < 3) {
        std::copy(p, p + n, hull);
        return n;
    }
    int k = 0;
    for (int i = 0; i < n; ++i) {
        while (k >= 2 && Turn(hull[k - 2], hull[k - 1], p[i]) <= 0)
            --k;
        hull[k++] = p[i];
    }
    // `lower` stops the way back from popping points of the finished first chain.
    for (int i = n - 2, lower = k + 1; i >= 0; --i) {
        while (k >= lower && Turn(hull[k - 2], hull[k - 1], p[i]) <= 0)
            --k;
        hull[k++] = p[i];
    }
    // The last stored point repeats hull[0] and is not counted.
    return k - 1;
}

}  // namespace

bool ShadowLightFrame(const float light[3], const float centre[3], float radius, SShadowLightFrameSDL* out)
{
    *out = SShadowLightFrameSDL{};
    const double d[3] = {double(centre[0]) - light[0], double(centre[1]) - light[1], double(centre[2]) - light[2]};
    const double k = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // Written as a negated comparison so that a NaN distance is refused too. Passing it also keeps
    // k * k - radius * radius above zero for the square root below.
    if (!(k >= 1.1 * double(radius)) || k <= 0.0)
        return false;
    double dir[3] = {d[0] / k, d[1] / k, d[2] / k};
    // The helper axis is y, or x when the direction is almost parallel to y, where the cross
    // product would shrink towards zero and give no usable right vector.
    const double reference[3] = {std::fabs(dir[1]) > 0.99 ? 1.0 : 0.0, std::fabs(dir[1]) > 0.99 ? 0.0 : 1.0, 0.0};
    double right[3], up[3];
    Cross(reference, dir, right);
    Normalise(right);
    Cross(dir, right, up);
    Normalise(up);
    // Tangent of the half angle under which the light sees the sphere: radius 3 at distance 5
    // gives 3 / sqrt(25 - 9) = 0.75.
    const double spread = double(radius) / std::sqrt(k * k - double(radius) * radius);
    for (int i = 0; i < 3; ++i) {
        out->m_afRight[i] = float(right[i]);
        out->m_afUp[i] = float(up[i]);
        out->m_afDir[i] = float(dir[i]);
    }
    out->m_fDistance = float(k);
    out->m_fSpread = float(spread);
    // Rows of the light-space result: x, y, z, w.
    const double* axes[4] = {right, up, dir, dir};
    // z is half of w, so z / w is 0.5 for each point in front of the light and the depth range
    // cuts none of them off.
    const double scale[4] = {1.0 / spread, 1.0 / spread, 0.5, 1.0};
    float* m = out->m_afRootToLight;
    for (int i = 0; i < 4; ++i) {
        const double* a = axes[i];
        for (int j = 0; j < 3; ++j)
            m[4 * j + i] = float(a[j] * scale[i]);
        m[12 + i] = float(-(a[0] * light[0] + a[1] * light[1] + a[2] * light[2]) * scale[i]);
    }
    return true;
}

// The result is built in `d` first, so `inverse` stays untouched on failure and may be the same
// array as `matrix`.
bool ShadowInvert(const float* matrix, float* inverse)
{
    double d[16];
    if (!minv44(d, matrix, 1e-30))
        return false;
    for (int i = 0; i < 16; ++i)
        inverse[i] = float(d[i]);
    return true;
}

// `out` must not overlap `p`, since all of `p` is read again for each component.
void RootToClip(const float* m, const double p[4], double out[4])
{
    for (int i = 0; i < 4; ++i)
        out[i] = p[0] * m[i] + p[1] * m[4 + i] + p[2] * m[8 + i] + p[3] * m[12 + i];
}

// Works on edges, not sizes: (10, 10, 20, 20) with (25, 5, 10, 10) gives (10, 5, 25, 25).
void UniteRect(int32_t* rect, bool* set, const int32_t* add)
{
    if (!*set) {
        std::memcpy(rect, add, 4 * sizeof(int32_t));
        *set = true;
        return;
    }
    const int32_t x0 = std::min(rect[0], add[0]), y0 = std::min(rect[1], add[1]);
    const int32_t x1 = std::max(rect[0] + rect[2], add[0] + add[2]);
    const int32_t y1 = std::max(rect[1] + rect[3], add[1] + add[3]);
    rect[0] = x0;
    rect[1] = y0;
    rect[2] = x1 - x0;
    rect[3] = y1 - y0;
}

bool ShadowScreenRect(const SShadowLightFrameSDL& frame, const float light[3], float nearDistance, float farDistance,
                      const float* worldToClip, uint32_t width, uint32_t height, const int32_t viewport[4],
                      int32_t bounds[4], int32_t bands[kShadowScissorsMax][4], uint32_t* bandCount)
{
    *bandCount = 0;
    // Corners 0-3 near, 4-7 far, in clip space.
    double clip[8][4];
    const double t = frame.m_fSpread;
    // The corners run around the square, so neighbours in this list share an edge; the edge table
    // below relies on that.
    const double signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 4; ++i) {
        double f[3];
        for (int k = 0; k < 3; ++k)
            f[k] = frame.m_afDir[k] + signs[i][0] * t * frame.m_afRight[k] + signs[i][1] * t * frame.m_afUp[k];
        // f has length 1 along the light axis, so the distances are measured along the axis and
        // not along the slanted corner ray.
        const double nearPoint[4] = {light[0] + f[0] * nearDistance, light[1] + f[1] * nearDistance,
                                     light[2] + f[2] * nearDistance, 1.0};
        RootToClip(worldToClip, nearPoint, clip[i]);
        if (farDistance > 0.0f) {
            const double farPoint[4] = {light[0] + f[0] * farDistance, light[1] + f[1] * farDistance,
                                        light[2] + f[2] * farDistance, 1.0};
            RootToClip(worldToClip, farPoint, clip[4 + i]);
        } else {
            // With w = 0 this is the point at infinity along the ray, which still interpolates
            // correctly against the near corner.
            const double direction[4] = {f[0], f[1], f[2], 0.0};
            RootToClip(worldToClip, direction, clip[4 + i]);
        }
    }
    // Eight corners and at most one cut on each of twelve edges make 20 points at the most.
    SPoint points[32];
    int n = 0;
    auto add = [&](const double* c) {
        double x = (c[0] / c[3] + 1.0) / 2.0 * width;
        double y = (1.0 - c[1] / c[3]) / 2.0 * height;
        // A w close to kNearW can give huge coordinates; the clamp keeps them in range for the
        // int32_t conversions below.
        points[n++] = {std::clamp(x, -1.0, double(width) + 1.0), std::clamp(y, -1.0, double(height) + 1.0)};
    };
    for (const auto& c : clip) {
        if (c[3] >= kNearW)
            add(c);
    }
    const int edges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (const auto& e : edges) {
        const double* a = clip[e[0]];
        const double* b = clip[e[1]];
        // Only edges with one end on each side of kNearW are cut, so the divisor below is never
        // zero. For w = 1 and w = -1, s is 0.4995.
        if ((a[3] >= kNearW) == (b[3] >= kNearW))
            continue;
        const double s = (kNearW - a[3]) / (b[3] - a[3]);
        double c[4];
        for (int k = 0; k < 4; ++k)
            c[k] = a[k] + (b[k] - a[k]) * s;
        c[3] = kNearW;
        add(c);
    }
    if (n == 0)
        return false;
    double minX = points[0].x, maxX = minX, minY = points[0].y, maxY = minY;
    for (int i = 1; i < n; ++i) {
        minX = std::min(minX, points[i].x);
        maxX = std::max(maxX, points[i].x);
        minY = std::min(minY, points[i].y);
        maxY = std::max(maxY, points[i].y);
    }
    // Two spare pixels on each side, then the cut to the viewport.
    const int32_t x0 = std::max(int32_t(std::floor(minX)) - 2, viewport[0]);
    const int32_t y0 = std::max(int32_t(std::floor(minY)) - 2, viewport[1]);
    const int32_t x1 = std::min(int32_t(std::ceil(maxX)) + 2, viewport[0] + viewport[2]);
    const int32_t y1 = std::min(int32_t(std::ceil(maxY)) + 2, viewport[1] + viewport[3]);
    if (x1 <= x0 || y1 <= y0)
        return false;
    bounds[0] = x0;
    bounds[1] = y0;
    bounds[2] = x1 - x0;
    bounds[3] = y1 - y0;
    SPoint hull[33];
    const int h = Hull(points, n, hull);
    const uint32_t rows = uint32_t(y1 - y0);
    // One band for each 48 full rows, from 1 to 8: 100 rows give 2 bands of 50, while 500 rows
    // give 8 bands, seven of 63 rows and a last one of 59.
    const uint32_t count = rows < kBandRows ? 1 : rows < 9 * kBandRows ? rows / kBandRows : kShadowScissorsMax;
    const uint32_t bandRows = (rows + count - 1) / count;
    for (uint32_t b = 0; b < count; ++b) {
        const double top = double(y0) + double(b * bandRows);
        const double bottom = std::min(top + bandRows, double(y1));
        if (bottom <= top)
            break;
        double lo = 1e300, hi = -1e300;
        for (int i = 0; i < h; ++i) {
            const SPoint& p = hull[i];
            // A band's extent comes from the hull points inside it and from the places where hull
            // edges cross its top or bottom line. The strict tests below skip edges that merely
            // touch a line, since such an end point is already counted here.
            if (p.y >= top && p.y <= bottom) {
                lo = std::min(lo, p.x);
                hi = std::max(hi, p.x);
            }
            const SPoint& q = hull[(i + 1) % h];
            for (double line : {top, bottom}) {
                if ((p.y < line && q.y > line) || (p.y > line && q.y < line)) {
                    const double x = p.x + (q.x - p.x) * (line - p.y) / (q.y - p.y);
                    lo = std::min(lo, x);
                    hi = std::max(hi, x);
                }
            }
        }
        // No part of the hull reaches this band. Skipped bands leave no gap in `bands`, as the
        // index advances only when a rectangle is stored.
        if (hi < lo)
            continue;
        const int32_t left = std::max(int32_t(std::floor(lo)) - 2, x0);
        const int32_t right = std::min(int32_t(std::ceil(hi)) + 2, x1);
        if (right <= left)
            continue;
        int32_t* r = bands[*bandCount];
        r[0] = left;
        r[1] = int32_t(top);
        r[2] = right - left;
        r[3] = int32_t(bottom - top);
        if (++*bandCount == kShadowScissorsMax)
            break;
    }
    return *bandCount > 0;
}
