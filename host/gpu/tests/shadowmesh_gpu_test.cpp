// A static-shadow record's packet stream built into the mesh cache on Mesa's software Vulkan:
// one sub-mesh of kind 10 with the stream's counts, uploaded and drawn through the draw list.
#include "host/gpu/shadowmesh.h"

#include "engine/render/primhandles.h"
#include "host/gpu/drawlist.h"
#include "host/gpu/drawstate.h"
#include "host/gpu/meshcache.h"
#include "host/gpu/tests/gputestsupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace kvntest {
namespace shadowmeshgputest {

void Put(std::vector<uint8_t>* out, uint32_t word)
{
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&word);
    out->insert(out->end(), p, p + 4);
}

// One chunk: a 40 x 40 pixel square as a four-byte strip (two triangles), shadow bytes 200.
std::vector<uint8_t> SquareStream()
{
    std::vector<uint8_t> s;
    Put(&s, 0x30u << 24);
    for (uint32_t w : {100u, 100u, 0u, 0u})
        Put(&s, w);
    Put(&s, (0x64u << 24) | (1u << 16));
    Put(&s, 4);
    const float scale = 1.0f;
    uint32_t bits;
    std::memcpy(&bits, &scale, 4);
    Put(&s, bits);
    Put(&s, (0x62u << 24) | (4u << 16) | 2u);
    Put(&s, 0xc8c8c8c8u);
    Put(&s, (0x69u << 24) | (4u << 16) | 2u);
    const int16_t offsets[12] = {0, 0, 0, 40, 0, 0, 0, 40, 0, 40, 40, 0};
    s.insert(s.end(), reinterpret_cast<const uint8_t*>(offsets), reinterpret_cast<const uint8_t*>(offsets) + 24);
    Put(&s, (0x6eu << 24) | (1u << 16) | 130u);
    Put(&s, 0x03020100u);
    Put(&s, 0x14u << 24);
    return s;
}

class ShadowMeshGpu : public GpuDrawTest {};

TEST_F(ShadowMeshGpu, AStreamBecomesOneKindTenSubMeshDrawnFromTheCache)
{
    MeshCacheClear(s_Gpu.m_pDevice);
    std::vector<uint8_t> stream = SquareStream();
    alignas(16) uint8_t record[96] = {};
    record[2] = 10;
    const uint32_t length = uint32_t(stream.size()), handle = 40951;
    std::memcpy(record + kShadowRecordStreamLength, &length, 4);
    std::memcpy(record + kShadowRecordStreamHandle, &handle, 4);
    g_apPrimHandleToPointerTable[handle] = stream.data();
    g_alPrimHandleToSizeTable[handle] = length;
    const auto* prim = reinterpret_cast<const SPrims*>(record);
    SMeshSDL* mesh = MeshForDraw(&s_DrawList, prim);
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->m_lSubMeshCount, 1u);
    EXPECT_EQ(mesh->m_pSubMeshes[0].m_uKind, 10u);
    EXPECT_EQ(mesh->m_pSubMeshes[0].m_lVertexCount, 4u);
    EXPECT_EQ(mesh->m_pSubMeshes[0].m_lIndexCount, 6u);
    // Drawn in picture pixels: the square's shadow byte 200 in every channel.
    SDrawStateSDL state;
    DrawStateOpaque(&state);
    state.depthTest = 1;
    ASSERT_TRUE(DrawListAddMesh(&s_DrawList, &state, nullptr, 2, Uniforms(), 0, mesh->m_pVertices, mesh->m_pIndices,
                                true, 0, 6, 0));
    const SPicture picture = Frame();
    ASSERT_FALSE(picture.pixels.empty());
    const uint8_t grey[4] = {200, 200, 200, 200};
    EXPECT_TRUE(PixelNear(picture.At(120, 120), grey, 2, false));
    g_apPrimHandleToPointerTable[handle] = nullptr;
    g_alPrimHandleToSizeTable[handle] = 0;
    MeshCacheClear(s_Gpu.m_pDevice);
}

}  // namespace shadowmeshgputest
}  // namespace kvntest
