// The props' pass of a camera view: each prop decoded and uploaded on its first draw, then one
// uniform block and one indexed draw a prop, then the immediate 3-D batches.
#include "engine/foundation/sysmem.h"
#include "host/gpu/cameraviewentrysdl.h"
#include "host/gpu/drawlist.h"
#include "host/gpu/meshcache.h"
#include "host/gpu/meshuploads.h"
#include "host/gpu/primdecode.h"
#include "host/mods/draw/draw3d.h"
#include "host/mods/draw/glbreader.h"
#include "host/mods/draw/modprops.h"
#include "host/mods/draw/modtextures.h"
#include "host/mods/modvfs.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <cmath>
#include <cstring>

namespace {

// Decodes and uploads the prop's mesh; false marks it failed.
bool LoadProp(SDrawListSDL* list, SDL_GPUDevice* device, SModPropRuntime* p)
{
    // Each failure returns before m_bLoaded is set. The caller turns that false into m_bFailed, so
    // nothing is tried again until ModPropsShutdownGpu clears the flag.
    size_t size = 0;
    uint8_t* data = ModVfsReadFile(p->m_szGlbPath, &size);
    if (!data)
        return false;
    SPrimDecodeMesh mesh;
    // The null template leaves the sub-meshes zeroed with a texture scale of 1. The bounds go
    // straight into the prop, so they are already written if a later upload step fails.
    const bool decoded = ModGlbParseMesh(data, size, nullptr, &mesh, p->m_afBoundsMin, p->m_afBoundsMax);
    // Freed before the result is tested, so both outcomes release the file bytes.
    SDL_free(data);
    if (!decoded)
        return false;
    // The count is widened to size_t first, so the byte size is not worked out in 32 bits where
    // size_t is wider.
    auto* vertices = static_cast<SDrawVertexSDL*>(SDL_malloc(size_t(mesh.m_lVertexCount) * sizeof(SDrawVertexSDL)));
    if (!vertices) {
        ModGlbFreeMesh(&mesh);
        return false;
    }
    for (uint32_t i = 0; i < mesh.m_lVertexCount; ++i)
        MeshGpuVertex(mesh.m_pVertices[i], mesh.m_pVertices[i].m_aColor, &vertices[i]);
    // The && stops at the first failure, so no index buffer is queued without a vertex buffer. If
    // the index upload fails, the vertex buffer stays in the prop for ModPropsShutdownGpu to
    // release. Indices are 16-bit: 36 of them make 72 bytes.
    const bool ok =
        MeshQueueUpload(list, eMeshUsageVertex, vertices, mesh.m_lVertexCount * uint32_t(sizeof(SDrawVertexSDL)),
                        &p->m_pVertexBuffer) &&
        MeshQueueUpload(list, eMeshUsageIndex, mesh.m_pIndices, mesh.m_lIndexCount * 2u, &p->m_pIndexBuffer);
    // Copied out now because ModGlbFreeMesh resets the mesh's counts.
    const uint32_t indices = mesh.m_lIndexCount;
    SDL_free(vertices);
    ModGlbFreeMesh(&mesh);
    if (!ok)
        return false;
    p->m_lIndexCount = indices;
    // A missing texture is not a failure: the prop is then drawn untextured. The cache owns the
    // texture and the prop just borrows the pointer.
    p->m_pTexture = GetOrCacheGlbTexture(device, p->m_szGlbPath);
    p->m_bLoaded = 1;
    SDL_Log("mod props: spawned '%s' (%s, %u indices, tex=%s)", p->m_szId, p->m_szGlbPath, indices,
            p->m_pTexture ? "yes" : "no");
    return true;
}

// Row by row with the translation in the fourth row: translation x Rz x Ry x Rx x scale.
void ModelMatrix(const SModPropRuntime& p, float* m)
{
    // The prop stores its angles in degrees; the factor is pi / 180, so 90 becomes about 1.5708.
    const float a = p.m_fRx * 0.017453292f, b = p.m_fRy * 0.017453292f, c = p.m_fRz * 0.017453292f;
    const float s = p.m_fScale;
    const float sa = std::sin(a), ca = std::cos(a), sb = std::sin(b), cb = std::cos(b), sc = std::sin(c),
                cc = std::cos(c);
    // Points are row vectors multiplied from the left, so the first three rows are the images of
    // the prop's own axes. With scale 2, Rz 90 and the other angles 0, the rows are (0, 2, 0),
    // (-2, 0, 0) and (0, 0, 2), and the point (1, 0, 0) lands 2 above the prop's position in y.
    const float rows[16] = {s * cb * cc,
                            s * cb * sc,
                            -s * sb,
                            0.0f,
                            s * (sa * sb * cc - ca * sc),
                            s * (sa * sb * sc + ca * cc),
                            s * sa * cb,
                            0.0f,
                            s * (ca * sb * cc + sa * sc),
                            s * (ca * sb * sc - sa * cc),
                            s * ca * cb,
                            0.0f,
                            p.m_fX,
                            p.m_fY,
                            p.m_fZ,
                            1.0f};
    std::memcpy(m, rows, sizeof rows);
}

void DrawProp(SDrawListSDL* list, const SModPropRuntime& p, const float* viewProj, float fogScale, float fogOffset)
{
    float model[16];
    ModelMatrix(p, model);
    SDrawUniformsSDL vertexBlock;
    DrawUniformsDefault(&vertexBlock);
    // The model matrix comes first, in keeping with row vectors: a point is placed in the world,
    // then projected.
    CameraMul44(vertexBlock.ObjectToClip, model, viewProj);
    vertexBlock.FogDepth[0] = fogScale;
    vertexBlock.FogDepth[1] = fogOffset;
    SGsStateSDL gs;
    GsCalcMaterialState(&gs, 0, 0, 0, 0, 0, true);
    // Set after GsCalcMaterialState has filled the state and before GsToDrawState turns it into
    // draw state and fragment uniforms; in another order the flag would be lost.
    gs.m_bTextured = p.m_pTexture != nullptr;
    SDrawStateSDL state;
    SFragmentUniformsSDL fragmentBlock;
    uint32_t blendConstant = 0;
    GsToDrawState(&gs, &state, &fragmentBlock, &blendConstant);
    // The index returned here ties the draw below to its own uniform block.
    const uint32_t uniform = DrawListAddUniforms(list, &vertexBlock, &fragmentBlock);
    DrawListAddMesh(list, &state, p.m_pTexture, 1, uniform, blendConstant, p.m_pVertexBuffer, p.m_pIndexBuffer, true, 0,
                    p.m_lIndexCount, 0);
}

}  // namespace

void ModPropsDraw3D(SDrawListSDL* drawList, const float* viewProj, float fogScale, float fogOffset)
{
    // A null list, a list without a GPU or a GPU without a device all end as a null device. The
    // early return also skips the flush of the immediate batches.
    SDL_GPUDevice* device = drawList && drawList->m_pGpu ? drawList->m_pGpu->m_pDevice : nullptr;
    if (!viewProj || !device)
        return;
    ZSysMemHostScope hostMemory;   // the driver's memory outlives engine runs
    // Done before the loop, so buffers queued by ModGlbDeferRelease can be released even when no
    // prop's GLB had an image to load.
    ModGlbSetDevice(device);
    for (int i = 0; i < ModPropsCount(); ++i) {
        SModPropRuntime* p = ModPropsMutable(i);
        if (!p || p->m_bFailed)
            continue;
        // Loading is tried on the first draw and its uploads go into the same list, so a prop can
        // be drawn in the pass that loads it.
        if (!p->m_bLoaded && !LoadProp(drawList, device, p)) {
            // Without this mark an unreadable file would be read and parsed again on every pass.
            p->m_bFailed = 1;
            continue;
        }
        // A mesh without indices counts as loaded but adds no draw.
        if (p->m_pVertexBuffer && p->m_pIndexBuffer && p->m_lIndexCount)
            DrawProp(drawList, *p, viewProj, fogScale, fogOffset);
    }
    // Comes after the props in the list, and also runs when there are no props.
    ModDraw3DFlush(drawList, viewProj);
}

void ModPropsShutdownGpu(SDL_GPUDevice* device)
{
    for (int i = 0; i < ModPropsCount(); ++i) {
        SModPropRuntime* p = ModPropsMutable(i);
        if (!p)
            continue;
        // Without a device nothing can be released, but the pointers and flags below are still
        // reset.
        if (device) {
            if (p->m_pVertexBuffer)
                SDL_ReleaseGPUBuffer(device, p->m_pVertexBuffer);
            if (p->m_pIndexBuffer)
                SDL_ReleaseGPUBuffer(device, p->m_pIndexBuffer);
        }
        p->m_pVertexBuffer = p->m_pIndexBuffer = nullptr;
        // Not released here, since other props may share it through the cache;
        // ModTexturesShutdownGpu releases it.
        p->m_pTexture = nullptr;
        // With both flags cleared, the next ModPropsDraw3D loads the prop afresh, including one
        // that had failed.
        p->m_bLoaded = p->m_bFailed = 0;
    }
}
