// Shadow packet streams on arbitrary bytes: the decoder reads only inside the stream's block and
// the length the record gives, and whatever the query accepts decodes into exactly the counted
// vertices and indices, every index naming a decoded vertex. The first 4 bytes are the record's
// stream length, the next 48 (when the input's first bit asks) a projection matrix, the rest
// the stream block.
#include "engine/render/primhandles.h"
#include "host/gpu/drawuniforms.h"
#include "host/gpu/shadowmesh.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {
constexpr uint32_t kRecordHandle = 40950, kStreamHandle = 40951, kProjectionHandle = 40952;

void SetBlock(uint32_t handle, void* p, uint32_t size)
{
    g_apPrimHandleToPointerTable[handle] = static_cast<unsigned char*>(p);
    g_alPrimHandleToSizeTable[handle] = size;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4 || size > (1u << 20))
        return 0;
    uint8_t record[96] = {};
    record[2] = 10;
    std::memcpy(record + kShadowRecordStreamLength, data, 4);
    const uint32_t stream = kStreamHandle;
    std::memcpy(record + kShadowRecordStreamHandle, &stream, 4);
    data += 4;
    size -= 4;
    std::vector<float> projection;
    if ((record[kShadowRecordStreamLength] & 1) && size >= 48) {
        projection.resize(12);
        std::memcpy(projection.data(), data, 48);
        data += 48;
        size -= 48;
        const uint32_t handle = kProjectionHandle;
        std::memcpy(record + kShadowRecordProjection, &handle, 4);
        SetBlock(kProjectionHandle, projection.data(), 48);
    }
    // Exactly the stream's bytes, so that a read past them is caught.
    std::vector<uint8_t> block(data, data + size);
    uint8_t empty = 0;
    SetBlock(kRecordHandle, record, sizeof record);
    SetBlock(kStreamHandle, block.empty() ? &empty : block.data(), uint32_t(block.size()));

    const auto* mesh = ShadowDecodeRecord(kRecordHandle);
    if (!mesh)
        __builtin_trap();
    SShadowDecodeSizes sizes{};
    if (ShadowDecodeQuery(mesh, &sizes)) {
        if (sizes.m_lVertices < 1 || sizes.m_lVertices > kShadowMeshVerticesMax)
            __builtin_trap();
        std::vector<SDrawVertexSDL> vertices(sizes.m_lVertices);
        std::vector<uint16_t> indices(sizes.m_lIndices);
        SShadowDecodeMesh out{vertices.data(), sizes.m_lVertices, indices.data(), sizes.m_lIndices, 0, 0};
        if (!ShadowDecode(mesh, &out) || out.m_lVertexCount != sizes.m_lVertices ||
            out.m_lIndexCount != sizes.m_lIndices)
            __builtin_trap();
        for (uint16_t i : indices) {
            if (i >= sizes.m_lVertices)
                __builtin_trap();
        }
    }
    for (uint32_t h : {kRecordHandle, kStreamHandle, kProjectionHandle})
        SetBlock(h, nullptr, 0);
    return 0;
}
