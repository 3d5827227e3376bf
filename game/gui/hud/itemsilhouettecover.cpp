// The coverage raster of the item silhouettes: cells whose centre lies inside or on the edges of
// a triangle, either winding. Each row's covered span starts from the edges' crossings, is
// settled at each end by the tests of the edges bounding that end, then filled with memset.
#include "game/gui/hud/itemsilhouettesteps.h"

#include <cmath>
#include <cstring>

namespace {

struct SCoverTriangle {
    float m_aX[3];
    float m_aY[3];
    float m_fSign;
    float m_aDx[3];   // x and y steps of each edge (corner i to the next)
    float m_aDy[3];
};

// One row of cell centres: the edges' row terms, so that each cell costs one product per edge.
struct SCoverRow {
    float m_fY;
    float m_aTerm[3];
};

// The edge from corner i to the next at the cell centre x of the row, with the triangle's sign:
// inside or on the edge when not negative. The same operations as (dx (y - yi) - dy (x - xi)) s.
inline float CoverEdge(const SCoverTriangle& t, const SCoverRow& r, int i, float x)
{
    return (r.m_aTerm[i] - t.m_aDy[i] * (x - t.m_aX[i])) * t.m_fSign;
}

// Each edge's test is monotone along a row: edges whose value grows with x (dy s < 0) bound the
// span on the left, the others (dy s > 0) on the right; an edge with dy = 0 is the same for the
// whole row. So a cell whose left edges hold has them hold for every cell to its right, and
// likewise to the left for the right edges: the span is settled at each end by that end's edges.
inline bool CoverSide(const SCoverTriangle& t, const SCoverRow& r, const int* edges, int count, int x)
{
    const float cx = float(x) + 0.5f;
    for (int k = 0; k < count; ++k)
        if (!(CoverEdge(t, r, edges[k], cx) >= 0.0f))
            return false;
    return true;
}

void CoverTriangle(SCoverTriangle& t, uint8_t* raster, int width, int height)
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
    // Per edge: its steps, x per unit of y and the end of the span it bounds.
    float slope[3];
    int left[3], right[3], lefts = 0, rights = 0;
    for (int i = 0; i < 3; ++i) {
        const int j = i == 2 ? 0 : i + 1;
        t.m_aDx[i] = t.m_aX[j] - t.m_aX[i];
        t.m_aDy[i] = t.m_aY[j] - t.m_aY[i];
        slope[i] = t.m_aDy[i] != 0.0f ? t.m_aDx[i] / t.m_aDy[i] : 0.0f;
        const float dy = t.m_aDy[i] * t.m_fSign;
        if (dy < 0.0f)
            left[lefts++] = i;
        else if (dy > 0.0f)
            right[rights++] = i;
    }
    for (int y = y0; y <= y1; ++y) {
        SCoverRow r;
        r.m_fY = float(y) + 0.5f;
        // The span from the crossings of the three edges with the row of centres (cells whose
        // centre x + 0.5 lies between them), as estimates to start the end searches from.
        float lo = float(x0), hi = float(x1);
        bool empty = false;
        for (int i = 0; i < 3; ++i) {
            r.m_aTerm[i] = t.m_aDx[i] * (r.m_fY - t.m_aY[i]);
            const float dy = t.m_aDy[i] * t.m_fSign;
            if (dy == 0.0f) {
                empty = empty || r.m_aTerm[i] * t.m_fSign < 0.0f;
                continue;
            }
            const float cross = t.m_aX[i] + slope[i] * (r.m_fY - t.m_aY[i]) - 0.5f;
            if (dy < 0.0f)
                lo = std::fmax(lo, cross);
            else
                hi = std::fmin(hi, cross);
        }
        if (empty)
            continue;
        // Whole cells within the box; the edge tests decide both ends exactly, whatever the
        // estimates' rounding.
        lo = lo > float(x1) ? float(x1) : lo;
        hi = hi < float(x0) ? float(x0) : hi > float(x1) ? float(x1) : hi;
        int a = int(lo), b = int(hi) + 1;
        b = b > x1 ? x1 : b;
        if (CoverSide(t, r, left, lefts, a)) {
            while (a > x0 && CoverSide(t, r, left, lefts, a - 1))
                --a;
        } else {
            do
                ++a;
            while (a <= x1 && !CoverSide(t, r, left, lefts, a));
        }
        if (a > b && a <= x1)
            b = a;   // the left end lies past the estimate: the right end is at least there
        if (CoverSide(t, r, right, rights, b)) {
            while (b < x1 && CoverSide(t, r, right, rights, b + 1))
                ++b;
        } else {
            do
                --b;
            while (b >= a && !CoverSide(t, r, right, rights, b));
        }
        if (a > b)
            continue;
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
