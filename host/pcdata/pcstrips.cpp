// The strip maker: an edge table of directed edges with chains of the corners that start
// them, and one greedy walk per seed.
#include "host/pcdata/pcstrips.h"

#include <cstdlib>
#include <cstring>

namespace {

// Turns a triangle list into strips. MakeStrips files each corner under the directed edge that
// starts there; Walk then takes the unused triangles in list order, runs Trial from three turns of
// each and appends the longest result. The edge table and chains stay fixed during the walk. What
// changes is m_pUsed, the triangles already given to a strip, and m_plStamp, the triangles taken
// by a given trial. SortStrips works on the finished set alone.
constexpr uint64_t kEmptyKey = ~uint64_t(0);

struct SEdgeTable {
    uint64_t* m_pKeys = nullptr;
    int32_t* m_piHeads = nullptr;
    uint32_t m_lMask = 0;

    // Probes linearly until it meets the key or an empty slot, so the result is either the edge's
    // slot or the place to insert it. The loop relies on MakeStrips leaving at least half the
    // slots empty, and the wrap on a power-of-two table size.
    uint32_t Slot(uint32_t u, uint32_t v) const
    {
        const uint64_t key = (uint64_t(u) << 32) | v;
        uint64_t h = (key ^ (u >> 1)) * 0xff51afd7ed558ccdull;
        h ^= h >> 33;
        uint32_t slot = uint32_t(h) & m_lMask;
        while (m_pKeys[slot] != kEmptyKey && m_pKeys[slot] != key)
            slot = (slot + 1) & m_lMask;
        return slot;
    }
    // The first corner of the chain of edge u -> v, or -1.
    int32_t Head(uint32_t u, uint32_t v) const
    {
        const uint32_t slot = Slot(u, v);
        // A head is uninitialised memory until its key is set, so the key is tested first.
        return m_pKeys[slot] == kEmptyKey ? -1 : m_piHeads[slot];
    }
};

struct SWork {
    SEdgeTable m_Edges;
    int32_t* m_piNext = nullptr;
    uint8_t* m_pUsed = nullptr;
    // The last trial that took each triangle. Each trial has a new number, so nothing needs
    // clearing between trials.
    uint32_t* m_plStamp = nullptr;
    TArray<uint32_t> m_Trial, m_TrialTriangles, m_Best, m_BestTriangles;

    void Free()
    {
        std::free(m_Edges.m_pKeys);
        std::free(m_Edges.m_piHeads);
        std::free(m_piNext);
        std::free(m_pUsed);
        std::free(m_plStamp);
        m_Trial.Free();
        m_TrialTriangles.Free();
        m_Best.Free();
        m_BestTriangles.Free();
    }
};

uint32_t Successor(uint32_t corner)
{
    return corner % 3 == 2 ? corner - 2 : corner + 1;
}

// Corner 3 gives 5, corner 5 gives 4. For the edge that starts at a corner, this is the corner
// opposite the edge.
uint32_t Predecessor(uint32_t corner)
{
    return corner % 3 == 0 ? corner + 2 : corner - 1;
}

// One trial from a seed; false when the work arrays cannot grow.
bool Trial(SWork& w, const uint32_t* v, const uint32_t seed[3], uint32_t stamp)
{
    w.m_Trial.Clear();
    w.m_TrialTriangles.Clear();
    for (int k = 0; k < 3; ++k) {
        if (!w.m_Trial.Push(seed[k]))
            return false;
    }
    for (;;) {
        const uint32_t length = w.m_Trial.m_lCount;
        const uint32_t x = w.m_Trial[length - 2], y = w.m_Trial[length - 1];
        // The winding flips with each vertex, and the lookup direction with it. After the seed p0
        // p2 p1 the length is 3 and the neighbour must run p2 -> p1, against the seed's p1 -> p2;
        // after one more vertex q it must run q -> p1.
        int32_t corner = (length & 1) ? w.m_Edges.Head(x, y) : w.m_Edges.Head(y, x);
        while (corner >= 0) {
            const uint32_t t = uint32_t(corner) / 3;
            if (!w.m_pUsed[t] && w.m_plStamp[t] != stamp)
                break;
            corner = w.m_piNext[corner];
        }
        if (corner < 0)
            return true;
        const uint32_t t = uint32_t(corner) / 3;
        w.m_plStamp[t] = stamp;
        if (!w.m_Trial.Push(v[Predecessor(uint32_t(corner))]) || !w.m_TrialTriangles.Push(t))
            return false;
    }
}

bool Copy(TArray<uint32_t>& to, const TArray<uint32_t>& from)
{
    if (!to.Reserve(from.m_lCount))
        return false;
    // A trial without neighbours leaves its triangle list empty, and memcpy must not get a null
    // pointer even for zero bytes.
    if (from.m_lCount)
        std::memcpy(to.m_pData, from.m_pData, sizeof(uint32_t) * from.m_lCount);
    to.m_lCount = from.m_lCount;
    return true;
}

bool Walk(SWork& w, const uint32_t* v, uint32_t triangles, SStrips* strips)
{
    uint32_t stamp = 0;
    for (uint32_t t = 0; t < triangles; ++t) {
        if (w.m_pUsed[t])
            continue;
        // Marked before the trials so that none of them can come back to the seed.
        w.m_pUsed[t] = 1;
        const uint32_t p0 = v[3 * t], p1 = v[3 * t + 1], p2 = v[3 * t + 2];
        // The three turns keep the winding but leave through different edges: p1-p2, p2-p0 and
        // p0-p1.
        const uint32_t seeds[3][3] = {{p0, p2, p1}, {p1, p0, p2}, {p2, p1, p0}};
        for (int s = 0; s < 3; ++s) {
            if (!Trial(w, v, seeds[s], ++stamp))
                return false;
            // The first trial replaces the best of the previous seed; on a tie the earlier turn
            // stays.
            if (s == 0 || w.m_Trial.m_lCount > w.m_Best.m_lCount) {
                if (!Copy(w.m_Best, w.m_Trial) || !Copy(w.m_BestTriangles, w.m_TrialTriangles))
                    return false;
            }
        }
        for (uint32_t k = 0; k < w.m_BestTriangles.m_lCount; ++k)
            w.m_pUsed[w.m_BestTriangles[k]] = 1;
        if (!strips->m_Indices.Reserve(strips->m_Indices.m_lCount + w.m_Best.m_lCount) ||
            !strips->m_Lengths.Push(w.m_Best.m_lCount))
            return false;
        for (uint32_t k = 0; k < w.m_Best.m_lCount; ++k)
            strips->m_Indices.Push(w.m_Best[k]);
    }
    return true;
}

}  // namespace

bool MakeStrips(const uint32_t* indices, uint32_t count, SStrips* strips)
{
    const uint32_t triangles = count / 3, corners = triangles * 3;
    if (triangles == 0)
        return true;
    // 100 triangles have 300 corners, so 64 doubles up to 1024, the first power of two not below
    // 600. The limit of 2^31 slots also keeps corner numbers within int32_t.
    uint64_t slots = 64;
    while (slots < 2ull * corners)
        slots *= 2;
    if (slots > (1ull << 31))
        return false;
    SWork w;
    w.m_Edges.m_pKeys = static_cast<uint64_t*>(std::malloc(sizeof(uint64_t) * slots));
    w.m_Edges.m_piHeads = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * slots));
    w.m_piNext = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * corners));
    w.m_pUsed = static_cast<uint8_t*>(std::calloc(triangles, 1));
    w.m_plStamp = static_cast<uint32_t*>(std::calloc(triangles, sizeof(uint32_t)));
    if (!w.m_Edges.m_pKeys || !w.m_Edges.m_piHeads || !w.m_piNext || !w.m_pUsed || !w.m_plStamp) {
        w.Free();
        return false;
    }
    std::memset(w.m_Edges.m_pKeys, 0xff, sizeof(uint64_t) * slots);
    w.m_Edges.m_lMask = uint32_t(slots - 1);
    for (uint32_t j = 0; j < corners; ++j) {
        const uint32_t u = indices[j], v = indices[Successor(j)];
        const uint32_t slot = w.m_Edges.Slot(u, v);
        if (w.m_Edges.m_pKeys[slot] == kEmptyKey) {
            w.m_Edges.m_pKeys[slot] = (uint64_t(u) << 32) | v;
            w.m_Edges.m_piHeads[slot] = -1;
        }
        // Corners are pushed at the front, so a chain runs from the highest corner down to the -1
        // set with the key.
        w.m_piNext[j] = w.m_Edges.m_piHeads[slot];
        w.m_Edges.m_piHeads[slot] = int32_t(j);
    }
    const bool ok = Walk(w, indices, triangles, strips);
    w.Free();
    return ok;
}

int CompareStrips(const void* a, const void* b)
{
    const auto* x = static_cast<const SStripOrder*>(a);
    const auto* y = static_cast<const SStripOrder*>(b);
    if (x->m_lLength != y->m_lLength)
        return x->m_lLength > y->m_lLength ? -1 : 1;
    // Positions are distinct, which makes the order total; qsort itself promises nothing about
    // equal elements.
    return x->m_lPosition < y->m_lPosition ? -1 : x->m_lPosition > y->m_lPosition ? 1 : 0;
}

bool SortStrips(SStrips* strips)
{
    const uint32_t count = strips->m_Lengths.m_lCount;
    if (count < 2)
        return true;
    auto* order = static_cast<SStripOrder*>(std::malloc(sizeof(SStripOrder) * count));
    auto* indices = static_cast<uint32_t*>(std::malloc(sizeof(uint32_t) * (strips->m_Indices.m_lCount + 1)));
    if (!order || !indices) {
        std::free(order);
        std::free(indices);
        return false;
    }
    // Lengths 3, 5, 4 start at 0, 3, 8 and are copied out as 5 from 3, 4 from 8, 3 from 0.
    uint32_t position = 0;
    for (uint32_t s = 0; s < count; ++s) {
        order[s] = {strips->m_Lengths[s], position};
        position += strips->m_Lengths[s];
    }
    std::qsort(order, count, sizeof(SStripOrder), CompareStrips);
    uint32_t at = 0;
    for (uint32_t s = 0; s < count; ++s) {
        std::memcpy(indices + at, strips->m_Indices.m_pData + order[s].m_lPosition,
                    sizeof(uint32_t) * order[s].m_lLength);
        at += order[s].m_lLength;
        strips->m_Lengths[s] = order[s].m_lLength;
    }
    std::free(strips->m_Indices.m_pData);
    strips->m_Indices.m_pData = indices;
    strips->m_Indices.m_lCapacity = strips->m_Indices.m_lCount + 1;
    std::free(order);
    return true;
}
