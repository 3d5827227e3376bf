/*
 * Finds the items of a compiled octree that a box or a line segment may touch and passes their ids
 * to the callback. Both queries start at node 0 with depth 1, test a node's own items, then enter
 * the children whose bounds pass. The box query takes children in stored order; the segment query
 * takes them by entry fraction and stops once the best hit is nearer. Nodes store no position: it
 * is derived from the parent's centre and the octant bits.
 */
#include "engine/foundation/octreekernel.h"

#include <cstdio>

namespace {

constexpr int kMaxChildren = 8;

void WarnDamagedTree()
{
    static bool s_bWarned = false;
    if (!s_bWarned) {
        s_bWarned = true;
        std::fprintf(stderr, "octree: node or item index outside the compiled tree; walk cut short\n");
    }
}

// The node's items as a range inside the item array (empty when the range lies outside).
void ItemRange(const SRecurseInfoCompiled* info, const ZNodeCompiled& node, uint32_t* first, uint32_t* count)
{
    // Flags of 0x8029, for example, mean octant 1, five items and last child.
    uint32_t n = (node.m_uFlags >> 3) & 0xFFF;
    uint32_t f = node.m_uFirstItem;
    // f is checked first so that the subtraction cannot wrap. With 10 items in the array, a node
    // claiming 5 from index 8 keeps 2.
    if (n && (f >= info->m_nItems || n > info->m_nItems - f)) {
        WarnDamagedTree();
        n = (f < info->m_nItems) ? info->m_nItems - f : 0;
    }
    *first = f;
    *count = n;
}

// Children of a node: consecutive nodes from the first child up to the one marked last, at most
// eight of them; calls fn(index, octant) for each.
template <typename Fn>
void ForEachChild(const SRecurseInfoCompiled* info, const ZNodeCompiled& node, Fn fn)
{
    uint32_t c = node.m_uFirstChild;
    if (c == 0)
        return;
    for (int k = 0; k < kMaxChildren; ++k, ++c) {
        if (c >= info->m_nNodes) {
            WarnDamagedTree();
            return;
        }
        const ZNodeCompiled& child = info->m_pNodes[c];
        // fn runs before the mark is tested, so the last child is handled too.
        fn(c, child.m_uFlags & 7u);
        if (child.m_uFlags & 0x8000u)
            return;
    }
}

struct SHeapEntry {
    float m_fT;
    uint32_t m_uNode;
    float m_vCentre[3];
};

// Binary min-heap on the entry fraction.
struct SChildHeap {
    // Push has no bounds check: ForEachChild yields at most eight children, which is the capacity.
    SHeapEntry m_Entries[kMaxChildren];
    int m_n = 0;

    void Push(const SHeapEntry& e)
    {
        int i = m_n++;
        while (i > 0) {
            int p = (i - 1) / 2;
            if (!(e.m_fT < m_Entries[p].m_fT))
                break;
            m_Entries[i] = m_Entries[p];
            i = p;
        }
        m_Entries[i] = e;
    }

    SHeapEntry Pop()
    {
        SHeapEntry top = m_Entries[0];
        // The last entry fills the hole at the top and sinks below smaller children. Pop needs m_n
        // above 0.
        SHeapEntry last = m_Entries[--m_n];
        int i = 0;
        for (;;) {
            int c = 2 * i + 1;
            if (c >= m_n)
                break;
            if (c + 1 < m_n && m_Entries[c + 1].m_fT < m_Entries[c].m_fT)
                ++c;
            if (!(m_Entries[c].m_fT < last.m_fT))
                break;
            m_Entries[i] = m_Entries[c];
            i = c;
        }
        if (m_n > 0)
            m_Entries[i] = last;
        return top;
    }
};

}  // namespace

void OctreeCompiled_CheckCube(SRecurseInfoCompiled* info, const CheckCubeAsm* query)
{
    if (info->m_nNodes == 0)
        return;
    uint32_t visited = 0;
    CheckCubeNode(info, query, 0, 32768, 32768, 32768, 1, &visited);
}

void CheckCubeNode(SRecurseInfoCompiled* info, const CheckCubeAsm* query, uint32_t node, int cx, int cy, int cz,
                   int depth, uint32_t* visited)
{
    // The counter is shared by the whole recursion. A sound tree enters each node at most once, so
    // a higher count means that links loop or share nodes.
    if (++*visited > info->m_nNodes) {
        WarnDamagedTree();
        return;
    }
    const ZNodeCompiled& n = info->m_pNodes[node];
    uint32_t first, count;
    ItemRange(info, n, &first, &count);
    for (uint32_t i = first; i < first + count; ++i) {
        const ZItemCompiled& item = info->m_pItems[i];
        bool overlap = true;
        for (int a = 0; a < 3 && overlap; ++a) {
            int lo = int(item.m_uMin[a]) - 32768;
            int hi = int(item.m_uMax[a]) - 32768;
            // m_iMaxBiased holds maximum + 1, hence the - 1. For a box of 100 to 200, an item
            // starting at 200 overlaps, while one ending at 100 does not.
            overlap = lo <= query->m_iMaxBiased[a] - 1 && hi > query->m_iMinBiased[a];
        }
        if (overlap)
            info->m_pCallback(item.m_uId, info);
    }
    if (depth >= kOctreeMaxDepth)
        return;
    // Half the child's size, 16384 below the root. Children are tested at centre ± 2h, twice their
    // size, so octant 0 there spans -16384 to 49152 on each axis. This leaves room for items that
    // reach over the cell's edge.
    const int h = 32768 >> depth;
    ForEachChild(info, n, [&](uint32_t c, unsigned octant) {
        int centre[3] = {cx + ((octant & 1) ? h : -h), cy + ((octant & 2) ? h : -h), cz + ((octant & 4) ? h : -h)};
        for (int a = 0; a < 3; ++a)
            if (!(centre[a] + 2 * h > int(query->m_uMin[a]) && centre[a] - 2 * h < int(query->m_uMaxPlusOne[a])))
                return;
        CheckCubeNode(info, query, c, centre[0], centre[1], centre[2], depth + 1, visited);
    });
}

int CheckLineOct(SRecurseInfoCompiled* info, const float* start, const float* end, const int* bounds)
{
    SLineOct oct;
    oct.m_pInfo = info;
    for (int a = 0; a < 3; ++a) {
        oct.m_vStart[a] = start[a];
        oct.m_vDelta[a] = end[a] - start[a];
    }
    // Adding 32768 undoes the caller's bias, giving the 0 to 65535 space of the item bounds.
    for (int i = 0; i < 6; ++i)
        oct.m_iBounds[i] = bounds[i] + 32768;
    oct.m_fBestFraction = info->m_fBestFraction;
    oct.m_bHit = 0;
    oct.m_nVisited = 0;
    if (info->m_nNodes == 0)
        return 0;
    const float centre[3] = {32768.0f, 32768.0f, 32768.0f};
    CheckNode(&oct, 0, centre, 65536.0f, 1);
    return oct.m_bHit ? 1 : 0;
}

void CheckNode(SLineOct* oct, uint32_t node, const float* centre, float size, int depth)
{
    SRecurseInfoCompiled* info = oct->m_pInfo;
    if (++oct->m_nVisited > info->m_nNodes) {
        WarnDamagedTree();
        return;
    }
    const ZNodeCompiled& n = info->m_pNodes[node];
    const int32_t* bb = oct->m_iBounds;
    uint32_t first, count;
    ItemRange(info, n, &first, &count);
    for (uint32_t i = first; i < first + count; ++i) {
        const ZItemCompiled& item = info->m_pItems[i];
        bool overlap = true;
        for (int a = 0; a < 3 && overlap; ++a)
            overlap = int32_t(item.m_uMin[a]) <= bb[3 + a] && int32_t(item.m_uMax[a]) >= bb[a];
        if (!overlap)
            continue;
        float lo[3] = {float(item.m_uMin[0]), float(item.m_uMin[1]), float(item.m_uMin[2])};
        float hi[3] = {float(item.m_uMax[0]), float(item.m_uMax[1]), float(item.m_uMax[2])};
        float t;
        if (!LineHitsBox(oct, lo, hi, &t))
            continue;
        if (info->m_pCallback(item.m_uId, info))
            oct->m_bHit = 1;
        // The callback may have lowered the limit; later box tests and the child loop read this
        // copy.
        oct->m_fBestFraction = info->m_fBestFraction;
    }
    if (depth >= kOctreeMaxDepth)
        return;
    SChildHeap heap;
    const float quarter = size * 0.25f;
    const float half = size * 0.5f;
    ForEachChild(info, n, [&](uint32_t c, unsigned octant) {
        SHeapEntry e;
        e.m_uNode = c;
        e.m_vCentre[0] = centre[0] + ((octant & 1) ? quarter : -quarter);
        e.m_vCentre[1] = centre[1] + ((octant & 2) ? quarter : -quarter);
        e.m_vCentre[2] = centre[2] + ((octant & 4) ? quarter : -quarter);
        float lo[3], hi[3];
        for (int a = 0; a < 3; ++a) {
            lo[a] = e.m_vCentre[a] - half;
            hi[a] = e.m_vCentre[a] + half;
        }
        for (int a = 0; a < 2; ++a)
            if (!(lo[a] <= float(bb[3 + a]) && hi[a] >= float(bb[a])))
                return;
        if (LineHitsBox(oct, lo, hi, &e.m_fT))
            heap.Push(e);
    });
    while (heap.m_n > 0) {
        SHeapEntry e = heap.Pop();
        // Entries come nearest first, so the rest can be dropped too: with a best hit at 0.3, a
        // child entered at 0.4 ends the loop.
        if (oct->m_fBestFraction <= e.m_fT)
            return;
        CheckNode(oct, e.m_uNode, e.m_vCentre, half, depth + 1);
    }
}

// Each axis gives the fraction at which the line crosses the box's near face. The largest is the
// entry point, provided the other two coordinates lie within the box there. From (0, 5, 5) with
// delta (100, 0, 0), a box of x 20 to 40 and y, z 0 to 10 gives 0.2, -1, -1, so t is 0.2.
bool LineHitsBox(const SLineOct* oct, const float* min, const float* max, float* t)
{
    const float* s = oct->m_vStart;
    const float* d = oct->m_vDelta;
    // A start inside the box counts as fraction 0, whatever the current limit is.
    if (s[0] >= min[0] && s[0] <= max[0] && s[1] >= min[1] && s[1] <= max[1] && s[2] >= min[2] &&
        s[2] <= max[2]) {
        *t = 0.0f;
        return true;
    }
    float ta[3];
    // An axis without movement gets -1, which loses to any crossing ahead; if -1 still wins, the
    // final test rejects the box.
    for (int a = 0; a < 3; ++a)
        ta[a] = (d[a] != 0.0f) ? ((d[a] < 0.0f) ? max[a] - s[a] : min[a] - s[a]) / d[a] : -1.0f;
    int axis = 0;
    if (ta[1] > ta[axis])
        axis = 1;
    if (ta[2] > ta[axis])
        axis = 2;
    float tt = ta[axis];
    for (int a = 0; a < 3; ++a) {
        if (a == axis)
            continue;
        float p = s[a] + tt * d[a];
        if (p < min[a] || p > max[a])
            return false;
    }
    *t = tt;
    return tt >= 0.0f && tt < oct->m_fBestFraction;
}
