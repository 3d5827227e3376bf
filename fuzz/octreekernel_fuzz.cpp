// Compiled-octree queries over arbitrary node and item arrays, as a damaged scene file would
// supply them. Layout of the input: node count (1 byte), item count (1 byte), then the nodes
// (6 bytes each), the items (16 bytes each), a box query (30 bytes) and a segment (6 floats).
#include "engine/foundation/octreekernel.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

int CountItems(uint32_t, SRecurseInfoCompiled*) { return 0; }

int HitItems(uint32_t id, SRecurseInfoCompiled* info)
{
    if (id & 1)
        return 0;
    info->m_fBestFraction *= 0.5f;
    return 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    size_t nNodes = data[0], nItems = data[1];
    size_t need = 2 + nNodes * sizeof(ZNodeCompiled) + nItems * sizeof(ZItemCompiled) + sizeof(CheckCubeAsm) +
                  6 * sizeof(float);
    if (size < need)
        return 0;
    const uint8_t* p = data + 2;
    // Exact-size copies, so that a read past either array is caught.
    std::vector<ZNodeCompiled> nodes(nNodes);
    std::vector<ZItemCompiled> items(nItems);
    if (nNodes)
        std::memcpy(nodes.data(), p, nNodes * sizeof(ZNodeCompiled));
    p += nNodes * sizeof(ZNodeCompiled);
    if (nItems)
        std::memcpy(items.data(), p, nItems * sizeof(ZItemCompiled));
    p += nItems * sizeof(ZItemCompiled);
    CheckCubeAsm query;
    std::memcpy(&query, p, sizeof query);
    p += sizeof query;
    float seg[6];
    std::memcpy(seg, p, sizeof seg);

    SRecurseInfoCompiled info{};
    info.m_fBestFraction = 1.0f;
    info.m_pCallback = CountItems;
    info.m_pNodes = nodes.data();
    info.m_pItems = items.data();
    info.m_nNodes = uint32_t(nNodes);
    info.m_nItems = uint32_t(nItems);
    OctreeCompiled_CheckCube(&info, &query);

    int bounds[6];
    for (int a = 0; a < 3; ++a) {
        bounds[a] = query.m_iMinBiased[a];
        bounds[3 + a] = query.m_iMaxBiased[a];
    }
    CheckLineOct(&info, seg, seg + 3, bounds);
    info.m_pCallback = HitItems;
    CheckLineOct(&info, seg, seg + 3, bounds);
    return 0;
}
