// Random prim blocks in the handle table, read the way normal-mapped drawing reads them: the
// dot3 mesh decode of a kind-6 record and the vertex terms of its vertices under a light set of
// an environment and one light of each kind. The first byte gives the number of blocks (1-16),
// the next bytes their lengths (one byte each, times 4); the rest is their contents. Handle 1 is
// the record (padded to 96 bytes, its kind forced to 6).
#include "engine/foundation/zmathmatrix.h"
#include "engine/render/dot3light.h"
#include "engine/render/primhandles.h"
#include "host/gpu/dot3mesh.h"
#include "host/gpu/gpulighting.h"
#include "fuzz/primblockfuzzsupport.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kDot3FuzzBlocks = 16;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const uint32_t count = 1 + data[0] % kDot3FuzzBlocks;
    if (size < 1 + count)
        return 0;
    size_t at = 1 + count;
    kvnfuzz::FuzzPrimBlocks blocks = kvnfuzz::FuzzPrimBlocksRead(data, size, count, at);
    kvnfuzz::FuzzPrimBlocksInstall(blocks, kDot3FuzzBlocks);
    alignas(16) unsigned char record[96] = {};
    if (!blocks[0].empty())
        std::memcpy(record, blocks[0].data(), blocks[0].size() < sizeof record ? blocks[0].size() : sizeof record);
    const uint16_t kind = 6;
    std::memcpy(record + 2, &kind, 2);

    const SDot3MeshSDL* mesh = Dot3MeshForDraw(reinterpret_cast<const SPrims*>(record));
    if (mesh) {
        SDot3LightingSDL lighting;
        std::memset(&lighting, 0, sizeof lighting);
        lighting.m_bEnvironment = 1;
        lighting.m_bEnvironmentType = record[0] & 1;
        lighting.m_vEnvironmentDirection[2] = -1.0f;
        for (int k = 0; k < 3; ++k)
            lighting.m_vColourA[k] = lighting.m_vColourB[k] = 0.5f;
        for (uint32_t type : {SDot3Light::ePoint, SDot3Light::eRoundSpot, SDot3Light::eSquareSpot}) {
            SDot3Light& l = lighting.m_aLights[lighting.m_lCount++];
            std::memset(&l, 0, sizeof l);
            l.m_lType = type;
            l.m_Pos[2] = 10.0f;
            l.m_Color[0] = l.m_Color[1] = l.m_Color[2] = 1.0f;
            l.m_fDirectionWeight = 1.0f;
            l.m_fAttenuationOffset = 1.0f;
            l.m_SpotDir[2] = -1.0f;
            l.m_fConeScale = 1.0f;
            mreset(l.m_Orientation);
        }
        SDot3VertexSDL* out = Dot3Scratch(mesh->m_lVertexCount);
        const float eye[3] = {0.0f, 0.0f, 100.0f};
        if (out) {
            LightVertices(mesh, &lighting, eye, true, out);
            LightVertices(mesh, nullptr, eye, false, out);
        }
    }
    Dot3MeshClear();
    kvnfuzz::FuzzPrimBlocksClear(kDot3FuzzBlocks);
    return 0;
}
