// Mod GLB models on fuzzed files: the mesh decode and the image lookup read only inside the
// file, every decoded index names a vertex of the mesh, and a failed decode leaves nothing.
#include "host/gpu/primdecode.h"
#include "host/mods/draw/glbreader.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SPrimDecodeMesh mesh;
    float low[3], high[3];
    if (ModGlbParseMesh(data, size, nullptr, &mesh, low, high)) {
        for (uint32_t i = 0; i < mesh.m_lIndexCount; ++i)
            if (mesh.m_pIndices[i] >= mesh.m_lVertexCount)
                abort();
        for (uint32_t s = 0; s < mesh.m_lSubMeshCount; ++s) {
            const SPrimDecodeSubMesh& sub = mesh.m_pSubMeshes[s];
            if (sub.m_lFirstVertex + sub.m_lVertexCount > mesh.m_lVertexCount ||
                sub.m_lFirstIndex + sub.m_lIndexCount > mesh.m_lIndexCount)
                abort();
        }
        ModGlbFreeMesh(&mesh);
    } else if (mesh.m_pVertices || mesh.m_pIndices || mesh.m_pSubMeshes || mesh.m_pVariantVertices) {
        abort();
    }
    const uint8_t* image;
    uint32_t length;
    if (ModGlbFindEmbeddedImage(data, size, &image, &length)) {
        if (image < data || image + length > data + size)
            abort();
        uint32_t width, height;
        (void)ModGlbPngSizeAllowed(image, length, &width, &height);
    }
    return 0;
}
