// Random prim blocks in the handle table, read the way the renderer reads them: the mesh cache's
// decode of a strip record, the lit-mesh decode and static lighting of its vertices, the light
// records of a light set and the linked record of a distance fade. The first byte gives the
// number of blocks (1-16), the next bytes their lengths (one byte each, times 4); the rest is
// their contents. Handle 1 is the strip record (padded to 160 bytes as the store's records are),
// every handle is also tried as a light record and as a linked record.
#include "engine/foundation/zmathmatrix.h"
#include "engine/render/drawentries.h"
#include "engine/render/primhandles.h"
#include "host/gpu/drawlist.h"
#include "host/gpu/gpulighting.h"
#include "host/gpu/litmesh.h"
#include "host/gpu/meshcache.h"
#include "host/gpu/stripdraw.h"
#include "fuzz/primblockfuzzsupport.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kMeshFuzzBlocks = 16;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const uint32_t count = 1 + data[0] % kMeshFuzzBlocks;
    if (size < 1 + count)
        return 0;
    size_t at = 1 + count;
    kvnfuzz::FuzzPrimBlocks blocks = kvnfuzz::FuzzPrimBlocksRead(data, size, count, at);
    kvnfuzz::FuzzPrimBlocksInstall(blocks, kMeshFuzzBlocks);

    // The strip record as the mesh cache gets it.
    alignas(16) unsigned char record[160] = {};
    if (!blocks[0].empty())
        std::memcpy(record, blocks[0].data(), blocks[0].size() < sizeof record ? blocks[0].size() : sizeof record);
    const auto* prim = reinterpret_cast<const SPrims*>(record);
    SDrawListSDL list{};   // no device: the decode runs, the upload fails
    MeshForDraw(&list, prim);
    MeshCacheClear(nullptr);

    // Lights and linked records by every handle.
    SLightSetSDL set{};
    const float mat[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    const float pos[3] = {1, 2, 3};
    for (uint32_t h = 1; h <= count; ++h) {
        if (set.m_lCount < kLightSetMax && LightsReadRecord(h, mat, pos, (h & 1) != 0, &set.m_aLights[set.m_lCount]))
            ++set.m_lCount;
        if (set.m_lCount < kLightSetMax && LightsReadRecord(h | 0x80000000u, mat, pos, true, &set.m_aLights[set.m_lCount]))
            ++set.m_lCount;
        float terms[4];
        float scale = 0;
        StripsLinkedFade(h, terms, &scale);
        StripsLinkedFade(h | 0x80000000u, terms, &scale);
    }
    ZGeomDrawEntry geom;
    mreset(geom.m_Mat);
    ZPrimInstDrawEntry instance;
    LitMeshUpdate(&instance, prim, &geom, &set);
    LitMeshCacheClear(nullptr);
    kvnfuzz::FuzzPrimBlocksClear(kMeshFuzzBlocks);
    return 0;
}
