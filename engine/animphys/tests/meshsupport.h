// Strip prims for collision tests, put straight into the prim handle table: a kind-0 record
// with its strip groups (one strip each, 8- or 16-bit delta packets from quantised vertices),
// and the oct tail of mesh trees over a unique sub-strip table.
#pragma once

#include <array>
#include <cstring>
#include <vector>

#include "engine/animphys/tests/octreeoracle.h"
#include "engine/render/primhandles.h"

namespace meshsupport {

using Vertex = std::array<int, 3>;

struct SGroup {
    std::vector<Vertex> m_Vertices;  // quantised; world = value * scale
    bool m_bWide = false;            // 16-bit deltas
    float m_fScale = 1.0f;
};

template <class T>
void Put(std::vector<uint8_t>& d, size_t at, T v)
{
    std::memcpy(&d[at], &v, sizeof v);
}

// Owns prim blocks installed at handles from 39000 up; clears them when it goes.
class CPrims {
public:
    ~CPrims()
    {
        for (uint32_t h : m_Handles) {
            g_apPrimHandleToPointerTable[h] = nullptr;
            g_alPrimHandleToSizeTable[h] = 0;
        }
    }
    uint32_t Add(std::vector<uint8_t> block)
    {
        const uint32_t h = 39000 + static_cast<uint32_t>(m_Handles.size());
        m_Blocks.push_back(std::move(block));
        g_apPrimHandleToPointerTable[h] = m_Blocks.back().data();
        g_alPrimHandleToSizeTable[h] = static_cast<uint32_t>(m_Blocks.back().size());
        m_Handles.push_back(h);
        return h;
    }
    // A strip prim of the groups; `bits` its collision bits, `tree` its mesh-tree field.
    uint32_t StripPrim(const std::vector<SGroup>& groups, uint8_t bits, uint32_t tree = 0, uint16_t texture = 0)
    {
        std::vector<uint8_t> data, table(28 * groups.size(), 0);
        for (size_t g = 0; g < groups.size(); ++g) {
            const SGroup& group = groups[g];
            const uint32_t n = static_cast<uint32_t>(group.m_Vertices.size());
            const uint32_t width = group.m_bWide ? 2 : 1;
            std::vector<uint8_t> packet(32 + 4 * width * n, 0);
            for (int k = 0; k < 3; ++k)
                Put<int32_t>(packet, 4 * k, n ? group.m_Vertices[0][k] : 0);
            Put<uint32_t>(packet, 28, (group.m_bWide ? 0x6D008000u : 0x6E008000u) + (n << 16) + n + 3);
            for (uint32_t i = 1; i < n; ++i) {
                for (int k = 0; k < 3; ++k) {
                    const int d = group.m_Vertices[i][k] - group.m_Vertices[i - 1][k];
                    if (width == 1)
                        Put<int8_t>(packet, 32 + 4 * i + k, static_cast<int8_t>(d));
                    else
                        Put<int16_t>(packet, 32 + 8 * i + 2 * k, static_cast<int16_t>(d));
                }
            }
            packet.resize((packet.size() + 15) & ~size_t{15}, 0);
            table[28 * g] = static_cast<uint8_t>(packet.size() / 16);
            table[28 * g + 2] = 1;
            table[28 * g + 3] = static_cast<uint8_t>(n);
            Put<float>(table, 28 * g + 8, group.m_fScale);
            data.insert(data.end(), packet.begin(), packet.end());
        }
        const uint32_t dataHandle = Add(data), tableHandle = Add(table);
        std::vector<uint8_t> record(72, 0);
        Put<uint16_t>(record, 2, 0);
        Put<uint16_t>(record, 4, texture);
        Put<uint32_t>(record, 32, dataHandle);
        Put<uint32_t>(record, 48, tree);
        record[52] = bits;
        Put<uint32_t>(record, 60, tableHandle);
        record[67] = static_cast<uint8_t>(groups.size());
        return Add(record);
    }

private:
    std::vector<std::vector<uint8_t>> m_Blocks;
    std::vector<uint32_t> m_Handles;
};

// World box of vertices, quantised (origin 0, scale 1) outward.
inline octreeoracle::SBox BoxOf(uint32_t id, const std::vector<std::array<float, 3>>& points)
{
    octreeoracle::SBox b{id, {65535, 65535, 65535}, {0, 0, 0}};
    for (const auto& p : points) {
        for (int k = 0; k < 3; ++k) {
            const long lo = static_cast<long>(std::floor(p[k])) + 32768 - 1;
            const long hi = static_cast<long>(std::ceil(p[k])) + 32768 + 1;
            b.m_nMin[k] = static_cast<uint16_t>(std::min<long>(b.m_nMin[k], std::max(0L, lo)));
            b.m_nMax[k] = static_cast<uint16_t>(std::max<long>(b.m_nMax[k], std::min(65535L, hi)));
        }
    }
    return b;
}

// One mesh tree record (size word, 28 reserved bytes, tree data with origin 0 and scale 1).
inline std::vector<uint8_t> MeshRecord(const std::vector<octreeoracle::SBox>& boxes)
{
    const float origin[3] = {0, 0, 0};
    std::vector<uint8_t> tree = octreeoracle::CompileTree(boxes, origin, 1.0f);
    tree.resize((tree.size() + 3) & ~size_t{3});
    std::vector<uint8_t> record(32, 0);
    record.insert(record.end(), tree.begin(), tree.end());
    Put<uint32_t>(record, 0, static_cast<uint32_t>(record.size()));
    return record;
}

}  // namespace meshsupport
