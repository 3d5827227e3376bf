// Random prim blocks read the way skinned drawing reads them: a strip record decoded into a skin
// mesh, then every vertex skinned by a random bone count (some bone indices past it), lit, packed
// and the shared skin cache filled and compared. The first byte gives the number of blocks
// (1-16) and the bone count; the next bytes their lengths (one byte each, times 4); the rest is
// their contents. Handle 1 is the strip record, padded to 160 bytes.
#include "engine/foundation/zmathmatrix.h"
#include "engine/render/primhandles.h"
#include "host/gpu/drawuniforms.h"
#include "host/gpu/primdecode.h"
#include "host/gpu/skincache.h"
#include "host/gpu/skindraw.h"
#include "host/gpu/skinmeshcache.h"
#include "host/gpu/skinning.h"
#include "fuzz/primblockfuzzsupport.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kSkinFuzzBlocks = 16;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const uint32_t count = 1 + data[0] % kSkinFuzzBlocks;
    const uint32_t boneCount = data[0] >> 4;
    if (size < 1 + count)
        return 0;
    size_t at = 1 + count;
    kvnfuzz::FuzzPrimBlocks blocks = kvnfuzz::FuzzPrimBlocksRead(data, size, count, at);
    kvnfuzz::FuzzPrimBlocksInstall(blocks, kSkinFuzzBlocks);
    alignas(16) unsigned char record[160] = {};
    if (!blocks[0].empty())
        std::memcpy(record, blocks[0].data(), blocks[0].size() < sizeof record ? blocks[0].size() : sizeof record);
    SSkinMeshSDL* mesh = SkinMeshForDraw(reinterpret_cast<const SPrimStripsPS2*>(record));
    if (mesh) {
        std::vector<float> bones(size_t(boneCount ? boneCount : 1) * 12, 0.5f);
        SBoneDrawSDL draw;
        std::memset(&draw, 0, sizeof draw);
        draw.m_pSkinMesh = mesh;
        draw.m_pBones = bones.data();
        draw.m_lBoneCount = boneCount;
        SLightInfo info{};
        info.m_aLights[0].m_vDirection[2] = 1.0f;
        info.m_aLights[0].m_vColour[0] = 200.0f;
        info.m_fAlpha = 128.0f;
        ZMatrix model{};
        mreset(model.m_Mat);
        BoneLighting(&draw.m_Lighting, &info, &model, 0x80808080u);
        std::vector<SDrawVertexSDL> out(mesh->m_lVertexCount);
        for (uint32_t i = 0; i < mesh->m_lVertexCount; ++i) {
            float p[3], n[3];
            SkinVertex(p, n, &mesh->m_pVertices[i], draw.m_pBones, draw.m_lBoneCount);
            SkinVertexColour(&draw, &mesh->m_pVertices[i], p, n, &out[i].r);
        }
        static uint32_t s_lFrame = 0;
        if (const SBoneSkinCacheEntry* entry = BoneSkinCacheFind(&draw, ++s_lFrame)) {
            EmitSharedSkin(out.data(), entry, &draw);
            if (BoneSkinCacheCompare(out.data(), &draw) != 0)
                __builtin_trap();
        }
        for (uint32_t i = 0; i < mesh->m_lIndexCount; ++i)
            if (mesh->m_pIndices[i] >= mesh->m_lVertexCount)
                __builtin_trap();
    }
    SkinMeshCacheClear();
    kvnfuzz::FuzzPrimBlocksClear(kSkinFuzzBlocks);
    return 0;
}
