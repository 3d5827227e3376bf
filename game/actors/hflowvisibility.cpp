/*
 * Works out which flow map cells a camera can see, lists the instances in them, and keeps the
 * records they are drawn with. The camera point and four far corners are projected to map
 * coordinates; rays between them mark unblocked cells in a bit plane, and per-row spans outline
 * the same frustum on the flow map. A cell's instance list is collected only if it lies in a span
 * and its bit is set, so the plane must be traced before the links are collected. Polygon queries
 * use the spans alone. The record store is separate: after Init, each Flip starts a new frame's
 * allotment.
 */
#include "game/actors/hflowvisibility.h"

#include "engine/foundation/zmathvector.h"
#include "engine/scene/cameraspace.h"
#include "game/actors/hflowrawbones.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// The points of a walk from p towards q, stepped as a line test walks: once per cell boundary
// crossed along the larger axis of q - p (once, by the whole difference, when both ends share a
// cell), q itself not reached.
template <class F>
void Walk(const float* p, const float* q, F&& visit)
{
    const float from[3] = {p[0], p[1], 0.0f}, to[3] = {q[0], q[1], 0.0f};
    ZHFlow::SLineSteps s;
    ZHFlow::CalcLineSteps(s, from, to);
    // At least one step, so the cell holding p is visited even when no boundary is crossed.
    const int steps = s.m_lSteps > 0 ? s.m_lSteps : 1;
    float x = p[0], y = p[1];
    for (int i = 0; i < steps; ++i, x += s.m_vStep[0], y += s.m_vStep[1])
        if (!visit(x, y))
            return;
}

// Spans of `rows` rows, each empty until a segment widens it.
struct SSpans {
    float m_afMin[ZHFlow::kMaxMapRows], m_afMax[ZHFlow::kMaxMapRows];
    int m_nRows;
    explicit SSpans(int rows) : m_nRows(rows)
    {
        for (int r = 0; r < rows; ++r) {
            // A minimum above the maximum marks an empty row, and the first point added replaces
            // both. Only `rows` entries are set, so callers check rows against kMaxMapRows first.
            m_afMin[r] = 1e38f;
            m_afMax[r] = -1e38f;
        }
    }
    void Add(const float* p0, const float* p1);
    // Each cell (x, y) of the spans inside a map `width` cells wide, rows in order, until
    // `visit` returns false.
    template <class F>
    void ForEachCell(int width, F&& visit) const
    {
        for (int y = 0; y < m_nRows; ++y) {
            if (m_afMin[y] > m_afMax[y])
                continue;
            // Spans may reach far past the map (a polygon far off it): the ends are held to the
            // map before they become cells.
            const float lo = m_afMin[y], hi = m_afMax[y];
            // The comparisons are made in floats because converting a value beyond int's range is
            // undefined. On a map 64 wide, a span from 70.2 to 90 gives 64 to 63 and visits
            // nothing; -3.5 to 2.7 gives 0 to 2.
            const int from = lo > 0.0f ? (lo < float(width) ? int(lo) : width) : 0;
            const int to = hi < float(width - 1) ? (hi > -1.0f ? int(hi) : -1) : width - 1;
            for (int x = from; x <= to; ++x)
                if (!visit(x, y))
                    return;
        }
    }
};

}  // namespace

namespace ZHFlowVisibility {

void TraceTriangle(const float* apex, const float* b, const float* c, ZFlowWritablePlane& out,
                   const ZFlowBitPlane& occluders)
{
    Walk(b, c, [&](float ex, float ey) {
        const float e[2] = {ex, ey};
        Walk(apex, e, [&](float x, float y) {
            // Truncation puts -1 < x < 0 into cell 0, as it does for the line tests.
            const int cx = int(x), cy = int(y);
            // A cell off the plane is passed over instead of ending the ray, so a camera outside
            // the map can still see into it.
            if (!occluders.Inside(cx, cy))
                return true;
            // The occluding cell itself is not set here; ExtendVisibleMap may add it later as a
            // neighbour of a visible one.
            if (occluders.Get(cx, cy))
                return false;
            out.Set(cx, cy);
            return true;
        });
        // One blocked ray does not end the walk along the edge.
        return true;
    });
}

void TraceVisibleMap(const float* points, ZFlowWritablePlane& out, const ZFlowBitPlane& occluders)
{
    float cells[5][2];
    for (int i = 0; i < 5; ++i) {
        // Shifts -0.5..0.5 to 0..width: -0.25 on a plane 64 wide becomes cell 16.
        cells[i][0] = (points[3 * i] + 0.5f) * float(occluders.m_lWidth);
        cells[i][1] = (points[3 * i + 1] + 0.5f) * float(occluders.m_lHeight);
    }
    // The last triangle wraps to corner 1. The end that each edge leaves out is the start of the
    // next.
    for (int k = 1; k <= 4; ++k)
        TraceTriangle(cells[0], cells[k], cells[k == 4 ? 1 : k + 1], out, occluders);
}

void ExtendVisibleMap(ZFlowWritablePlane& plane)
{
    const uint32_t h = plane.m_lHeight, bytes = plane.m_lWidth / 8;
    if (h < 2 || bytes == 0)
        return;
    uint8_t* bits = plane.m_pWrite;
    // Rows: each with the rows above and below as they were.
    uint8_t* prev = new uint8_t[bytes];
    uint8_t* row = new uint8_t[bytes];
    // Row 0 has nothing above it, so it stands in as its own upper neighbour.
    std::memcpy(prev, bits, bytes);
    for (uint32_t y = 0; y < h; ++y) {
        uint8_t* r = bits + size_t(y) * bytes;
        // The unmodified row is kept for the row below; reading the grown one would smear a set
        // bit down the whole plane.
        std::memcpy(row, r, bytes);
        for (uint32_t i = 0; i < bytes; ++i) {
            uint8_t v = uint8_t(row[i] | prev[i]);
            if (y + 1 < h)
                v = uint8_t(v | r[bytes + i]);
            r[i] = v;
        }
        std::memcpy(prev, row, bytes);
    }
    // Sideways, every row including the last: each bit with its left and right neighbours.
    for (uint32_t y = 0; y < h; ++y) {
        uint8_t* r = bits + size_t(y) * bytes;
        std::memcpy(row, r, bytes);
        for (uint32_t i = 0; i < bytes; ++i) {
            // Bit 7 of the previous byte is the left neighbour of bit 0. A row 0x80, 0x00 becomes
            // 0xC0, 0x01. Working on rows already grown vertically also fills the diagonals.
            const uint8_t left = i > 0 ? uint8_t(row[i - 1] >> 7) : 0;
            const uint8_t right = i + 1 < bytes ? uint8_t(row[i + 1] << 7) : 0;
            r[i] = uint8_t(row[i] | (row[i] << 1) | left | (row[i] >> 1) | right);
        }
    }
    delete[] prev;
    delete[] row;
}

void AddLineMaxMin(float* minima, float* maxima, int rows, const float* p0, const float* p1)
{
    float x0 = p0[0], y0 = p0[1], x1 = p1[0], y1 = p1[1];
    // A segment with a point that is no number widens nothing.
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
        return;
    // Ordered by y so that the rows can be walked upwards.
    if (y1 < y0) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    if (y1 < 0.0f || y0 >= float(rows))
        return;
    const float slope = y1 > y0 ? (x1 - x0) / (y1 - y0) : 0.0f;
    // Moves the start along the segment to row 0, so x values from before the map do not widen the
    // first row.
    if (y0 < 0.0f) {
        x0 += (0.0f - y0) * slope;
        y0 = 0.0f;
    }
    // Rows past the map are never reached: the far end is held to them before it becomes a row.
    const int top = y1 < float(rows) ? int(y1) : rows;
    // A segment within one row adds nothing itself. A neighbouring segment that leaves the row
    // brings in their shared end through the clamp below.
    if (int(y0) == top)
        return;
    const float lo = x0 < x1 ? x0 : x1, hi = x0 < x1 ? x1 : x0;
    const int last = top < rows - 1 ? top : rows - 1;
    for (int r = int(y0); r <= last; ++r) {
        // Both boundaries of the row are sampled, and x is clamped because they may lie beyond the
        // segment's ends. From (2, 1.5) to (6, 3.5), row 1 samples 1 and 3 and keeps 2 to 3; row 3
        // samples 5 and 7 and keeps 5 to 6.
        for (float y : {float(r), float(r + 1)}) {
            float x = x0 + (y - y0) * slope;
            x = x < lo ? lo : (x > hi ? hi : x);
            if (x < minima[r])
                minima[r] = x;
            if (x > maxima[r])
                maxima[r] = x;
        }
    }
}

}  // namespace ZHFlowVisibility

void SSpans::Add(const float* p0, const float* p1)
{
    ZHFlowVisibility::AddLineMaxMin(m_afMin, m_afMax, m_nRows, p0, p1);
}

namespace ZHFlowVisibility {

void DetailLimits(float fieldOfView, int detail, int* limits)
{
    // The ratio is 1 at a field of view of about 1.176 radians, where detail 2 gives limits of 10
    // and 20 cells. A narrower view enlarges distant figures and pushes the limits out, up to 256,
    // the number of distance buckets.
    const float f = std::tan(0.5881759f) / std::tan(fieldOfView * 0.5f) * float(detail);
    const int l0 = int(5.0f * f), l1 = int(10.0f * f);
    limits[0] = l0 < 256 ? l0 : 256;
    limits[1] = l1 < 256 ? l1 : 256;
    limits[2] = 256;
}

}  // namespace ZHFlowVisibility

ZVisibleFlowInstances::ZVisibleFlowInstances()
{
    for (int16_t& head : m_anHeads)
        head = -1;
}

void ZVisibleFlowInstances::Add(ZHFlow::ZFlowInstance* first, int x, int y)
{
    // Once the table is full, further cells are dropped.
    if (m_nEntries >= kMaxEntries)
        return;
    const int dx = std::abs(x - m_nCameraX), dy = std::abs(y - m_nCameraY);
    // The camera cell must be set before the first Add. From (0, 0), cell (300, 4) has distance
    // 300 and shares the last bucket, 255.
    int k = dx > dy ? dx : dy;
    if (k > kBuckets - 1)
        k = kBuckets - 1;
    // The entry takes the old head as its next before the head moves to it; -1 ends the chain.
    m_aEntries[m_nEntries] = {first, m_anHeads[k]};
    m_anHeads[k] = int16_t(m_nEntries++);
}

const float* ZBoneArrayManager::ResetBones()
{
    static float s_Bones[kHFlowBoneSetFloats];
    // The static initialiser fills the array on the first call only, and the records share it
    // without owning it.
    static const bool s_bMade = (HFlowIdentityBones(s_Bones), true);
    (void)s_bMade;
    return s_Bones;
}

ZBoneArrayManager::~ZBoneArrayManager()
{
    delete[] m_pArrays;
    delete[] m_pInstances;
}

bool ZBoneArrayManager::Init(uint32_t arrays, uint32_t instances, bool doubleBuffered)
{
    delete[] m_pArrays;
    delete[] m_pInstances;
    m_lArrays = arrays;
    m_lPerBuffer = instances;
    m_lTotal = doubleBuffered ? 2 * instances : instances;
    m_pArrays = new SBonesArray[arrays]();
    m_pInstances = new SInstance[m_lTotal];
    for (uint32_t i = 0; i < m_lTotal; ++i) {
        SInstance& s = m_pInstances[i];
        std::memset(&s, 0, sizeof s);
        // Gives the rows (0, 0, 1), (0, 1, 0) and (1, 0, 0), so a record has a usable rotation
        // before its first update.
        s.m_mMatrix[2] = s.m_mMatrix[4] = s.m_mMatrix[6] = 1.0f;
        s.m_pBones = ResetBones();
    }
    m_pCurrent = m_pInstances;
    Reset();
    return true;
}

void ZBoneArrayManager::Flip()
{
    // With 100 records per buffer the start alternates between 0 and 100, leaving the previous
    // frame's records untouched. A single buffer is simply reused from its start.
    if (m_lTotal == 2 * m_lPerBuffer && m_lPerBuffer > 0)
        m_pCurrent = m_pCurrent == m_pInstances ? m_pInstances + m_lPerBuffer : m_pInstances;
    Reset();
}

ZBoneArrayManager::SBonesArray* ZBoneArrayManager::GetBoneArray(uint32_t n)
{
    // Compared against what is left, which cannot wrap because the used count never exceeds the
    // total; adding n to it could. On failure nothing is taken.
    if (n > m_lArrays - m_lUsedArrays)
        return nullptr;
    SBonesArray* a = m_pArrays + m_lUsedArrays;
    m_lUsedArrays += n;
    return a;
}

ZBoneArrayManager::SInstance* ZBoneArrayManager::GetBoneInstances(uint32_t n)
{
    if (n > m_lPerBuffer - m_lUsedInstances)
        return nullptr;
    SInstance* s = m_pCurrent + m_lUsedInstances;
    m_lUsedInstances += n;
    // The run is contiguous and its records still hold whatever was last written to them.
    return s;
}

int ZHFlow::CollectFlowInstances(ZFlowInstance** out, int max, const float* polygon, int count) const
{
    const int rows = int(m_Flow.m_lHeight), width = int(m_Flow.m_lWidth);
    if (!m_pLookupMap || rows <= 0 || rows > kMaxMapRows || count < 2)
        return 0;
    SSpans spans(rows);
    // The modulo closes the polygon from its last point to its first.
    for (int j = 0; j < count; ++j)
        spans.Add(polygon + 2 * j, polygon + 2 * ((j + 1) % count));
    int found = 0;
    spans.ForEachCell(width, [&](int x, int y) {
        if (found >= max)
            return false;
        // Stores the first instance of each occupied cell, so the count is of cells and the caller
        // follows the lists. A full output array ends the search.
        if (ZFlowInstance* first = FlowInstancesLookup(x, y))
            out[found++] = first;
        return true;
    });
    return found;
}

void ZHFlow::MarkPolygonCells(uint8_t* mask, uint8_t value, const float* polygon, int count) const
{
    const int rows = int(m_Flow.m_lHeight), width = int(m_Flow.m_lWidth);
    if (!mask || rows <= 0 || rows > kMaxMapRows || count < 2)
        return;
    SSpans spans(rows);
    for (int j = 0; j < count; ++j)
        spans.Add(polygon + 2 * j, polygon + 2 * ((j + 1) % count));
    spans.ForEachCell(width, [&](int x, int y) {
        // The mask needs width * rows bytes; cells outside the polygon keep their value.
        mask[size_t(y) * size_t(width) + size_t(x)] = value;
        return true;
    });
}

void ZHFlow::ProjectVertices(float* points, int count) const
{
    for (int i = 0; i < count; ++i) {
        float* p = points + 3 * i;
        // The root offset is removed before the rotation, the reverse of placing an instance. A
        // local x of 150 on a map of size 3 then becomes 0.5, its edge; z is not scaled.
        const float d[3] = {p[0] - m_vRoot[0], p[1] - m_vRoot[1], p[2] - m_vRoot[2]};
        vmtmul(p, d, m_mRoot);
        p[0] /= m_fMapSizeX * 100.0f;
        p[1] /= m_fMapSizeY * 100.0f;
    }
}

void ZHFlow::CalcProjectedFrustrum(float* points, const ZCameraSpace& camera) const
{
    // Limits the view to 5000 units however far the camera reaches.
    const float far = camera.m_fFar < 5000.0f ? camera.m_fFar : 5000.0f;
    static const float kCorners[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    points[0] = camera.m_Pos[0];
    points[1] = camera.m_Pos[1];
    points[2] = camera.m_Pos[2];
    for (int k = 0; k < 4; ++k) {
        const float corner[3] = {kCorners[k][0], kCorners[k][1], far};
        float local[3] = {0.0f, 0.0f, far};
        camera.Proj3D(local, corner);
        float* p = points + 3 * (k + 1);
        // Takes the corner from camera space to world space, which ProjectVertices expects.
        vmmul(p, local, camera.m_Mat);
        for (int i = 0; i < 3; ++i)
            p[i] += camera.m_Pos[i];
    }
    ProjectVertices(points, 5);
}

void ZHFlow::CollectAllVisibleLinks(ZVisibleFlowInstances& visible, const float* points,
                                    const ZFlowBitPlane& plane) const
{
    const int rows = int(m_Flow.m_lHeight), width = int(m_Flow.m_lWidth);
    if (!m_pLookupMap || rows <= 0 || rows > kMaxMapRows || plane.m_lWidth == 0 || plane.m_lHeight == 0)
        return;
    float cells[5][2];
    for (int i = 0; i < 5; ++i) {
        cells[i][0] = (points[3 * i] + 0.5f) * float(width);
        cells[i][1] = (points[3 * i + 1] + 0.5f) * float(rows);
    }
    SSpans spans(rows);
    // Four edges from the camera and four around the far face. Their order does not matter, as the
    // spans keep only each row's extremes.
    static const int kEdges[8][2] = {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 2}, {2, 3}, {3, 4}, {4, 1}};
    for (const auto& e : kEdges)
        spans.Add(cells[e[0]], cells[e[1]]);
    spans.ForEachCell(width, [&](int x, int y) {
        // Converts a flow map cell to the plane's resolution: x = 130 of 256 falls in column 32 of
        // 64. The 64-bit product avoids overflow.
        const int bx = int(int64_t(x) * plane.m_lWidth / uint32_t(width));
        const int by = int(int64_t(y) * plane.m_lHeight / uint32_t(rows));
        if (plane.Get(bx, by))
            if (ZFlowInstance* first = FlowInstancesLookup(x, y))
                visible.Add(first, x, y);
        return true;
    });
}
