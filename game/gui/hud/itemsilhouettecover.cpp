// The coverage raster of the item silhouettes: cells whose centre lies inside or on the edges of
// a triangle, either winding. Each edge that is not level bounds a row's covered span at one end;
// its end is started from the edge's crossing with the row of centres, stepped from row to row,
// and settled by the edge's own test, so the span is exact whatever the estimate's rounding. A
// level edge holds for whole rows: it trims the triangle's rows instead. Spans are filled with
// memset.
#include "game/gui/hud/itemsilhouettesteps.h"

#include <cmath>
#include <cstring>

namespace {

// One edge, corner i to the next, with the triangle's sign folded into its steps: a product by
// +-1 is exact and rounding is symmetric, so the test is the same operations and the same result
// as (dx (y - yi) - dy (x - xi)) s.
struct SCoverEdge {
    float m_fX, m_fY;     // corner i
    float m_fDx, m_fDy;   // the edge's steps times the sign
    float m_fSlope;       // x per unit of y along the edge
    float m_fCross;       // where the span end lies on the current row, by the crossing
    float m_fTerm;        // dx (y - yi) of the current row
};

inline void CoverEdgeRow(SCoverEdge& e, float cy)
{
    e.m_fTerm = e.m_fDx * (cy - e.m_fY);
}

// Inside or on the edge at cell x of the current row. The product is a statement of its own so
// that it is rounded before the difference is taken (never fused into one multiply-add).
inline bool CoverHolds(const SCoverEdge& e, int x)
{
    const float p = e.m_fDy * ((float(x) + 0.5f) - e.m_fX);
    return e.m_fTerm - p >= 0.0f;
}

// The estimate of an end as a cell of the box (a NaN crossing starts at the box's left cell).
inline int CoverStart(float cross, float lo, float hi)
{
    float c = cross > lo ? cross : lo;
    c = c < hi ? c : hi;
    return int(c);
}

// An edge's test is monotone along a row: an edge whose value grows with x (dy s < 0) holds from
// some cell to the right end, one with dy s > 0 from the left end to some cell. So the first
// holding cell of a left edge is found from any start by stepping while the test says which way,
// and likewise the last holding cell of a right edge.
inline int CoverLeftEnd(const SCoverEdge& e, int a, int x0, int x1)
{
    if (CoverHolds(e, a)) {
        while (a > x0 && CoverHolds(e, a - 1))
            --a;
    } else {
        do
            ++a;
        while (a <= x1 && !CoverHolds(e, a));
    }
    return a;
}

inline int CoverRightEnd(const SCoverEdge& e, int b, int x0, int x1)
{
    if (CoverHolds(e, b)) {
        while (b < x1 && CoverHolds(e, b + 1))
            ++b;
    } else {
        do
            --b;
        while (b >= x0 && !CoverHolds(e, b));
    }
    return b;
}

// Sets cells [p, p + n) to 1, n > 0. Spans up to 32 cells, most of a small triangle's, are two
// fixed-size fills that may overlap, which compile to stores: a call would also make the row loop
// save and reload its state around it.
inline void CoverSpan(uint8_t* p, size_t n)
{
    if (n >= 16) {
        if (n > 32) {
            std::memset(p, 1, n);
            return;
        }
        std::memset(p, 1, 16);
        std::memset(p + n - 16, 1, 16);
    } else if (n >= 8) {
        std::memset(p, 1, 8);
        std::memset(p + n - 8, 1, 8);
    } else if (n >= 4) {
        std::memset(p, 1, 4);
        std::memset(p + n - 4, 1, 4);
    } else {
        p[0] = 1;
        p[n - 1] = 1;
        p[n / 2] = 1;
    }
}

// The rows y0..y1 of a triangle with NL edges bounding the spans on the left and NR on the right.
template <int NL, int NR>
void CoverRows(const SCoverEdge* leftEdges, const SCoverEdge* rightEdges, int x0, int x1, int y0, int y1,
               uint8_t* raster, int width)
{
    SCoverEdge left[NL > 0 ? NL : 1], right[NR > 0 ? NR : 1];
    for (int k = 0; k < NL; ++k)
        left[k] = leftEdges[k];
    for (int k = 0; k < NR; ++k)
        right[k] = rightEdges[k];
    const float fx0 = float(x0), fx1 = float(x1);
    for (int y = y0; y <= y1; ++y) {
        const float cy = float(y) + 0.5f;
        int a = x0, b = x1;
        for (int k = 0; k < NL; ++k) {
            SCoverEdge& e = left[k];
            CoverEdgeRow(e, cy);
            const int end = CoverLeftEnd(e, CoverStart(e.m_fCross, fx0, fx1), x0, x1);
            a = end > a ? end : a;
            e.m_fCross += e.m_fSlope;
        }
        for (int k = 0; k < NR; ++k) {
            SCoverEdge& e = right[k];
            CoverEdgeRow(e, cy);
            const int end = CoverRightEnd(e, CoverStart(e.m_fCross, fx0, fx1), x0, x1);
            b = end < b ? end : b;
            e.m_fCross += e.m_fSlope;
        }
        if (a <= b)
            CoverSpan(raster + size_t(y) * size_t(width) + size_t(a), size_t(b - a + 1));
    }
}

void CoverTriangle(const float* x, const float* y, float sign, uint8_t* raster, int width, int height)
{
    const float minX = std::fmin(x[0], std::fmin(x[1], x[2]));
    const float maxX = std::fmax(x[0], std::fmax(x[1], x[2]));
    const float minY = std::fmin(y[0], std::fmin(y[1], y[2]));
    const float maxY = std::fmax(y[0], std::fmax(y[1], y[2]));
    const float fx0 = std::fmax(std::floor(minX), 0.0f), fx1 = std::fmin(std::ceil(maxX), float(width - 1));
    const float fy0 = std::fmax(std::floor(minY), 0.0f), fy1 = std::fmin(std::ceil(maxY), float(height - 1));
    if (!(fx0 <= fx1) || !(fy0 <= fy1))
        return;
    int x0 = int(fx0), x1 = int(fx1), y0 = int(fy0), y1 = int(fy1);
    SCoverEdge left[2], right[2];
    int lefts = 0, rights = 0;
    const float cy0 = float(y0) + 0.5f;
    for (int i = 0; i < 3; ++i) {
        const int j = i == 2 ? 0 : i + 1;
        SCoverEdge e;
        e.m_fX = x[i];
        e.m_fY = y[i];
        e.m_fDx = (x[j] - x[i]) * sign;
        e.m_fDy = (y[j] - y[i]) * sign;
        if (e.m_fDy == 0.0f) {
            // A level edge holds or fails for a whole row, and its value is monotone in y: the
            // rows where it fails lie at one end of the triangle's rows.
            while (y0 <= y1 && (CoverEdgeRow(e, float(y0) + 0.5f), !CoverHolds(e, x0)))
                ++y0;
            while (y1 >= y0 && (CoverEdgeRow(e, float(y1) + 0.5f), !CoverHolds(e, x0)))
                --y1;
            continue;
        }
        if (e.m_fDx == 0.0f) {
            // An upright edge's row term is a zero on every row, so its test, and the end of the
            // spans it bounds, is the same on all rows: it narrows the cells instead.
            CoverEdgeRow(e, cy0);
            if (e.m_fDy < 0.0f)
                x0 = CoverLeftEnd(e, CoverStart(x[i] + 0.5f, float(x0), float(x1)), x0, x1);
            else
                x1 = CoverRightEnd(e, CoverStart(x[i] - 0.5f, float(x0), float(x1)), x0, x1);
            if (x0 > x1)
                return;
            continue;
        }
        e.m_fSlope = e.m_fDx / e.m_fDy;
        // The crossing of the row of centres, less half a cell: the last covered cell of a right
        // edge is its floor, the first of a left edge the cell after.
        const float cross = x[i] + e.m_fSlope * (cy0 - y[i]) - 0.5f;
        if (e.m_fDy < 0.0f) {
            e.m_fCross = cross + 1.0f;
            left[lefts++] = e;
        } else {
            e.m_fCross = cross;
            right[rights++] = e;
        }
    }
    if (y0 > y1)
        return;
    if (y0 > int(fy0)) {
        // Rows trimmed at the top: the crossings move to the first row left.
        const float rows = float(y0 - int(fy0));
        for (int k = 0; k < lefts; ++k)
            left[k].m_fCross += left[k].m_fSlope * rows;
        for (int k = 0; k < rights; ++k)
            right[k].m_fCross += right[k].m_fSlope * rows;
    }
    // A triangle with area has edges going up and edges going down, one or two of each, one of
    // them at most upright and one level.
    switch (lefts * 3 + rights) {
    case 1: CoverRows<0, 1>(left, right, x0, x1, y0, y1, raster, width); break;
    case 2: CoverRows<0, 2>(left, right, x0, x1, y0, y1, raster, width); break;
    case 3: CoverRows<1, 0>(left, right, x0, x1, y0, y1, raster, width); break;
    case 4: CoverRows<1, 1>(left, right, x0, x1, y0, y1, raster, width); break;
    case 5: CoverRows<1, 2>(left, right, x0, x1, y0, y1, raster, width); break;
    case 6: CoverRows<2, 0>(left, right, x0, x1, y0, y1, raster, width); break;
    case 7: CoverRows<2, 1>(left, right, x0, x1, y0, y1, raster, width); break;
    default: break;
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
    // Every product below is a statement of its own, as in the edge test, so that none is fused
    // with the sum after it: each step rounds once, on every target.
    const float s = std::fmin(float(width - 2 * margin) / ex, float(height - 2 * margin) / ey);
    const float sx = ex * s, sy = ey * s;
    const float ox = (float(width) - sx) / 2.0f, oy = (float(height) - sy) / 2.0f;
    for (uint32_t k = 0; k < n; ++k) {
        float x[3], y[3];
        for (int c = 0; c < 3; ++c) {
            const float px = (corners[6 * k + 2 * c] - min[0]) * s;
            const float py = (corners[6 * k + 2 * c + 1] - min[1]) * s;
            x[c] = ox + px;
            y[c] = oy + py;
        }
        const float ax = (x[1] - x[0]) * (y[2] - y[0]);
        const float ay = (y[1] - y[0]) * (x[2] - x[0]);
        const float area = ax - ay;
        if (area == 0.0f || !std::isfinite(area))
            continue;
        CoverTriangle(x, y, area > 0.0f ? 1.0f : -1.0f, raster, width, height);
    }
    uint32_t covered = 0;
    const size_t cells = size_t(width) * size_t(height);
    for (size_t i = 0; i < cells; ++i)
        covered += raster[i];
    return covered;
}
