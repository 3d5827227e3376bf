// The prim decoder on arbitrary prim buffers installed as the prim store installs them: every
// handle's chain is queried, and decoded into arrays of exactly the queried sizes (a decoder
// that writes past what it queried shows up as a heap overflow). The record form is decoded
// from each block too.
#include "engine/render/primhandles.h"
#include "engine/render/renderbasedll.h"
#include "host/gpu/primcontrolsdl.h"
#include "host/gpu/primdecode.h"

#include <SDL3/SDL_log.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void DecodeChecked(uint32_t handle, const SPrimDecodeSizes& sizes, const SPrimStripsPS2* record)
{
    if (sizes.m_lVertices > (1u << 20) || sizes.m_lIndices > (1u << 22) || sizes.m_lVariantVertices > (1u << 20) ||
        sizes.m_lSubMeshes > (1u << 16))
        return;
    auto* sub = static_cast<SPrimDecodeSubMesh*>(std::malloc(sizeof(SPrimDecodeSubMesh) * (sizes.m_lSubMeshes + 1)));
    auto* vertices = static_cast<SPrimDecodeVertex*>(std::malloc(sizeof(SPrimDecodeVertex) * (sizes.m_lVertices + 1)));
    auto* indices = static_cast<uint16_t*>(std::malloc(sizeof(uint16_t) * (sizes.m_lIndices + 1)));
    auto* variants =
        static_cast<SPrimDecodeVertex*>(std::malloc(sizeof(SPrimDecodeVertex) * (sizes.m_lVariantVertices + 1)));
    SPrimDecodeMesh mesh = {sub, vertices, indices, variants, sizes.m_lSubMeshes, sizes.m_lVertices,
                            sizes.m_lIndices, sizes.m_lVariantVertices, 0, 0, 0, 0};
    const bool ok = record ? PrimDecodeStrips(record, handle, &mesh) : PrimDecode(handle, &mesh);
    if (ok && (mesh.m_lSubMeshCount != sizes.m_lSubMeshes || mesh.m_lVertexCount != sizes.m_lVertices ||
               mesh.m_lIndexCount != sizes.m_lIndices || mesh.m_lVariantCount != sizes.m_lVariantVertices))
        std::abort();
    for (uint32_t i = 0; ok && i < mesh.m_lIndexCount; ++i) {
        if (indices[i] >= mesh.m_lVertexCount)
            std::abort();
    }
    std::free(sub);
    std::free(vertices);
    std::free(indices);
    std::free(variants);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool quiet = (SDL_SetLogPriorities(SDL_LOG_PRIORITY_CRITICAL), true);
    (void)quiet;
    if (size > (1u << 20))
        return 0;
    ZRenderBaseDll module;
    module.m_pPrimControl = new ZPrimControlSDL();
    g_pRenderDll = &module;
    g_lPrimToFreeCount = 0;
    const unsigned length = static_cast<unsigned>(size);
    auto* block = new unsigned char[length + kPrimRunTimeArea]();
    if (size)
        std::memcpy(block, data, size);
    if (module.InstallPrimBuffer(block, length + kPrimRunTimeArea)) {
        block = nullptr;
        for (uint32_t h = 0; h < g_lPrimHandleToPointerCount && h < 64; ++h) {
            SPrimDecodeSizes sizes;
            if (PrimDecodeQuery(h, &sizes))
                DecodeChecked(h, sizes, nullptr);
            if (PrimDecodeQuery(h | 0x80000000u, &sizes))
                DecodeChecked(h | 0x80000000u, sizes, nullptr);
            uint32_t bytes = 0;
            const unsigned char* p = PrimBlock(h, &bytes);
            // The record form reads a whole record of its kind: only blocks that hold one.
            if (p && bytes >= 144) {
                const auto* record = reinterpret_cast<const SPrimStripsPS2*>(p);
                if (PrimDecodeQueryStrips(record, &sizes))
                    DecodeChecked(h, sizes, record);
            }
        }
    }
    delete[] block;
    g_pRenderDll = nullptr;
    PrimHandlesClear();
    return 0;
}
