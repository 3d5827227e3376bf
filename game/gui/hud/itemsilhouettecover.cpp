// The coverage raster of the item silhouettes: cells whose centre lies inside or on the edges of
// a triangle, either winding. Each row's covered span is found from the edges' crossings and
// settled at both ends by the edge test itself, then filled with memset.
#include "game/gui/hud/itemsilhouettesteps.h"

#include <cmath>
#include <cstring>

namespace {

struct SCoverTriangle {
    float m_aX[3];
    float m_aY[3];
    float m_fSign;
};

// The edge from corner i to the next, at the point (x, y), with the triangle's sign: inside or on
// the edge when not negative.
inline float CoverEdge(const SCoverTriangle& t, int i, float x, float y)
{
    const int j = i == 2 ? 0 : i + 1;
    return ((t.m_aX[j] - t.m_aX[i]) * (y - t.m_aY[i]) - (t.m_aY[j] - t.m_aY[i]) * (x - t.m_aX[i])) * t.m_fSign;
}

inline bool CoverInside(const SCoverTriangle& t, int x, int y)
{
    const float cx = float(x) + 0.5f;
    const float cy = float(y) + 0.5f;
    return CoverEdge(t, 0, cx, cy) >= 0.0f && CoverEdge(t, 1, cx, cy) >= 0.0f && CoverEdge(t, 2, cx, cy) >= 0.0f;
}

void CoverTriangle(const SCoverTriangle& t, uint8_t* raster, int width, int height)
{
    const float minX = std::fmin(t.m_aX[0], std::fmin(t.m_aX[1], t.m_aX[2]));
    const float maxX = std::fmax(t.m_aX[0], std::fmax(t.m_aX[1], t.m_aX[2]));
    const float minY = std::fmin(t.m_aY[0], std::fmin(t.m_aY[1], t.m_aY[2]));
    const float maxY = std::fmax(t.m_aY[0], std::fmax(t.m_aY[1], t.m_aY[2]));
    const float fx0 = std::fmax(std::floor(minX), 0.0f), fx1 = std::fmin(std::ceil(maxX), float(width - 1));
    const float fy0 = std::fmax(std::floor(minY), 0.0f), fy1 = std::fmin(std::ceil(maxY), float(height - 1));
    if (!(fx0 <= fx1) || !(fy0 <= fy1))
        return;
    const int x0 = int(fx0), x1 = int(fx1), y0 = int(fy0), y1 = int(fy1);
    for (int y = y0; y <= y1; ++y) {
        const float cy = float(y) + 0.5f;
        // The span from the crossings of the three edges with the row of centres.
        float lo = float(x0), hi = float(x1);
        for (int i = 0; i < 3 && lo <= hi; ++i) {
            const int j = i == 2 ? 0 : i + 1;
            const float dy = (t.m_aY[j] - t.m_aY[i]) * t.m_fSign;
            if (dy == 0.0f) {
                if (CoverEdge(t, i, t.m_aX[i], cy) < 0.0f)
                    hi = lo - 1.0f;
                continue;
            }
            const float cross = t.m_aX[i] + (t.m_aX[j] - t.m_aX[i]) * (cy - t.m_aY[i]) / (t.m_aY[j] - t.m_aY[i]);
            // The edge grows along x when dy < 0: inside to the right of the crossing.
            if (dy < 0.0f)
                lo = std::fmax(lo, std::ceil(cross - 0.5f) - 1.0f);
            else
                hi = std::fmin(hi, std::floor(cross - 0.5f) + 1.0f);
        }
        if (!(lo <= hi))
            continue;
        int a = int(lo), b = int(hi);
        // The crossings are estimates; the edge test decides every cell at the span's ends.
        while (a <= b && !CoverInside(t, a, y))
            ++a;
        while (b >= a && !CoverInside(t, b, y))
            --b;
        while (a > x0 && CoverInside(t, a - 1, y))
            --a;
        while (b < x1 && CoverInside(t, b + 1, y))
            ++b;
        if (a <= b)
            std::memset(raster + size_t(y) * size_t(width) + size_t(a), 1, size_t(b - a + 1));
    }
}

}  // namespace

uint32_t Cover(const float* corners, uint32_t n, const float* min, const float* max, uint8_t* raster, int width,
               int height, int margin)
{
    if (!corners || !raster || width <= 0 || height <= 0)
        return 0;
    const float ex = max[0] - min[0], ey = max[1] - min[1];
    if (!(ex > 0.0f) || !(ey > 0.0f))
        return 0;
    const float s = std::fmin(float(width - 2 * margin) / ex, float(height - 2 * margin) / ey);
    const float ox = (float(width) - ex * s) / 2.0f, oy = (float(height) - ey * s) / 2.0f;
    for (uint32_t k = 0; k < n; ++k) {
        SCoverTriangle t;
        for (int c = 0; c < 3; ++c) {
            t.m_aX[c] = ox + (corners[6 * k + 2 * c] - min[0]) * s;
            t.m_aY[c] = oy + (corners[6 * k + 2 * c + 1] - min[1]) * s;
        }
        const float area = (t.m_aX[1] - t.m_aX[0]) * (t.m_aY[2] - t.m_aY[0]) - (t.m_aY[1] - t.m_aY[0]) * (t.m_aX[2] - t.m_aX[0]);
        if (area == 0.0f || !std::isfinite(area))
            continue;
        t.m_fSign = area > 0.0f ? 1.0f : -1.0f;
        CoverTriangle(t, raster, width, height);
    }
    uint32_t covered = 0;
    const size_t cells = size_t(width) * size_t(height);
    for (size_t i = 0; i < cells; ++i)
        covered += raster[i];
    return covered;
}
