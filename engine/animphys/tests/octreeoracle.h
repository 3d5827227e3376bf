// Test and benchmark helpers for compiled trees: a small compiler that lays quantised boxes out
// as compiled tree data (each box in the deepest node whose loose box holds it), and the
// exhaustive scans the tree walks must agree with.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/foundation/octreekernel.h"

namespace octreeoracle {

struct SBox {
    uint32_t m_lId;
    uint16_t m_nMin[3];
    uint16_t m_nMax[3];
};

struct SBuildNode {
    int m_iChild[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    std::vector<uint32_t> m_Objects;
};

// Compiles the boxes into tree data with the given origin and scale. maxDepth caps the depth.
inline std::vector<uint8_t> CompileTree(const std::vector<SBox>& boxes, const float* origin, float scale,
                                        int maxDepth = 16)
{
    std::vector<SBuildNode> nodes(1);
    for (uint32_t i = 0; i < boxes.size(); ++i) {
        const SBox& b = boxes[i];
        int node = 0;
        long centre[3] = {32768, 32768, 32768};
        for (int d = 1; d <= maxDepth; ++d) {
            const long h = 32768L >> d, w = 65536L >> d;
            long cc[3];
            unsigned octant = 0;
            bool fits = true;
            for (int k = 0; k < 3; ++k) {
                const long mid = (long(b.m_nMin[k]) + long(b.m_nMax[k])) / 2;
                const bool plus = mid >= centre[k];
                octant |= plus ? 1u << k : 0u;
                cc[k] = centre[k] + (plus ? h : -h);
                fits = fits && b.m_nMin[k] >= cc[k] - w && b.m_nMax[k] < cc[k] + w;
            }
            if (!fits || h == 0)
                break;
            if (nodes[node].m_iChild[octant] < 0) {
                nodes[node].m_iChild[octant] = static_cast<int>(nodes.size());
                nodes.emplace_back();
            }
            node = nodes[node].m_iChild[octant];
            std::memcpy(centre, cc, sizeof(cc));
        }
        nodes[node].m_Objects.push_back(i);
    }
    // Lay out: children of a node consecutive, breadth first.
    std::vector<int> order{0}, octantOf{0};
    std::vector<uint32_t> firstChild(nodes.size(), 0), lastMark(nodes.size(), 0), flatIndex(nodes.size(), 0);
    for (size_t at = 0; at < order.size(); ++at) {
        const int n = order[at];
        flatIndex[n] = static_cast<uint32_t>(at);
        int last = -1;
        for (int o = 0; o < 8; ++o)
            if (nodes[n].m_iChild[o] >= 0) {
                if (last < 0)
                    firstChild[n] = static_cast<uint32_t>(order.size());
                order.push_back(nodes[n].m_iChild[o]);
                octantOf.push_back(o);
                last = nodes[n].m_iChild[o];
            }
        if (last >= 0)
            lastMark[last] = 1;
    }
    uint32_t table = 20 + 6 * static_cast<uint32_t>(order.size());
    table = (table + 3) & ~3u;
    std::vector<uint8_t> data(table + 16 * boxes.size(), 0);
    std::memcpy(&data[0], &table, 4);
    std::memcpy(&data[4], origin, 12);
    std::memcpy(&data[16], &scale, 4);
    uint32_t nextObject = 0;
    for (size_t at = 0; at < order.size(); ++at) {
        const SBuildNode& n = nodes[order[at]];
        const uint16_t rec[3] = {
            static_cast<uint16_t>(octantOf[at] | (n.m_Objects.size() << 3) | (lastMark[order[at]] ? 0x8000 : 0)),
            static_cast<uint16_t>(firstChild[order[at]]), static_cast<uint16_t>(nextObject)};
        std::memcpy(&data[20 + 6 * at], rec, 6);
        for (uint32_t i : n.m_Objects) {
            uint8_t* item = &data[table + 16 * nextObject++];
            std::memcpy(item, &boxes[i].m_lId, 4);
            std::memcpy(item + 4, boxes[i].m_nMin, 6);
            std::memcpy(item + 10, boxes[i].m_nMax, 6);
        }
    }
    return data;
}

// Exhaustive scans over the boxes, in quantised space.
inline bool PointIn(const SBox& b, const long* q)
{
    for (int k = 0; k < 3; ++k)
        if (!(b.m_nMin[k] <= q[k] && q[k] <= b.m_nMax[k]))
            return false;
    return true;
}

// lo and hi: the clamped quantised query (hi inclusive).
inline bool CubeHits(const SBox& b, const long* lo, const long* hi)
{
    for (int k = 0; k < 3; ++k)
        if (!(b.m_nMin[k] <= hi[k] && lo[k] < b.m_nMax[k]))
            return false;
    return true;
}

// The segment s..s+d (quantised) touches the box at t in [0, limit): t out.
inline bool SegmentHits(const SBox& b, const float* s, const float* d, float limit, float* t)
{
    SLineOct oct{};
    std::memcpy(oct.m_vStart, s, 12);
    std::memcpy(oct.m_vDelta, d, 12);
    oct.m_fBestFraction = limit;
    const float lo[3] = {float(b.m_nMin[0]), float(b.m_nMin[1]), float(b.m_nMin[2])};
    const float hi[3] = {float(b.m_nMax[0]), float(b.m_nMax[1]), float(b.m_nMax[2])};
    return LineHitsBox(&oct, lo, hi, t);
}

}  // namespace octreeoracle
