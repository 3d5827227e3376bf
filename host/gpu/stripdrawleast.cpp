// DrawStrips as the view needs it until the strip renderer lands: the prim's triangles decoded
// every frame and drawn plainly with its texture and the camera's matrix. It has no mesh cache,
// staged uploads, lighting, depth bias, fade, scrolling or plane alignment yet.
#include "host/gpu/olddrawsdl.h"

#include "engine/render/drawcontainers.h"
#include "engine/render/drawentries.h"
#include "engine/render/viewentries.h"
#include "host/gpu/cameraviewentrysdl.h"
#include "host/gpu/drawlist.h"
#include "host/gpu/drawstate.h"
#include "host/gpu/primdecode.h"
#include "host/gpu/texturecache.h"

#include <SDL3/SDL_stdinc.h>

#include <cstring>

namespace {

// Owns the four decoded arrays and frees them on every way out of DrawStrips. SDL_free accepts
// null, so a half-finished allocation is released too. Pass it by pointer: a copy would free the
// same arrays twice.
struct SDecoded {
    SPrimDecodeMesh m_Mesh{};
    ~SDecoded()
    {
        SDL_free(m_Mesh.m_pSubMeshes);
        SDL_free(m_Mesh.m_pVertices);
        SDL_free(m_Mesh.m_pIndices);
        SDL_free(m_Mesh.m_pVariantVertices);
    }
};

// Asks for the sizes first, allocates, then decodes into the arrays. It expects a fresh object,
// since existing pointers would be overwritten and lost. After a failure the object may already
// hold arrays, which its destructor releases.
bool Decode(const SPrimStripsPS2* record, SDecoded* out)
{
    SPrimDecodeSizes sizes{};
    if (!PrimDecodeQueryStrips(record, &sizes) || sizes.m_lVertices == 0 || sizes.m_lIndices == 0)
        return false;
    SPrimDecodeMesh& m = out->m_Mesh;
    // At least one element is requested, so a null pointer can only mean a failed allocation. The
    // capacities below keep the true counts: with no variant vertices, one is allocated but the
    // capacity stays 0.
    m.m_pSubMeshes = static_cast<SPrimDecodeSubMesh*>(SDL_calloc(SDL_max(sizes.m_lSubMeshes, 1u), sizeof(SPrimDecodeSubMesh)));
    m.m_pVertices = static_cast<SPrimDecodeVertex*>(SDL_calloc(sizes.m_lVertices, sizeof(SPrimDecodeVertex)));
    m.m_pIndices = static_cast<uint16_t*>(SDL_calloc(sizes.m_lIndices, sizeof(uint16_t)));
    m.m_pVariantVertices =
        static_cast<SPrimDecodeVertex*>(SDL_calloc(SDL_max(sizes.m_lVariantVertices, 1u), sizeof(SPrimDecodeVertex)));
    if (!m.m_pSubMeshes || !m.m_pVertices || !m.m_pIndices || !m.m_pVariantVertices)
        return false;
    m.m_lSubMeshCapacity = sizes.m_lSubMeshes;
    m.m_lVertexCapacity = sizes.m_lVertices;
    m.m_lIndexCapacity = sizes.m_lIndices;
    m.m_lVariantCapacity = sizes.m_lVariantVertices;
    return PrimDecodeStrips(record, 0, &m);
}

}  // namespace

// Each call decodes the prim afresh and drops the result at the end, so nothing has to be
// invalidated when the prim changes. The entry itself must not be null; its links are tested one
// by one.
void ZOldViewSDL::DrawStrips(const SDrawSortEntry* entry)
{
    const ZPrimInstViewEntry* instance = entry->m_pEntry;
    const ZPrimInstDrawEntry* draw = instance ? instance->m_pDrawEntry : nullptr;
    const ZPrimDrawEntry* prim = draw ? draw->m_pPrimEntry : nullptr;
    if (!prim) {
        DrawTraceReason("strips: no prim draw entry");
        return;
    }
    const auto* record = reinterpret_cast<const unsigned char*>(prim->m_pPrim);
    uint32_t flags = 0;
    uint16_t type = 0, textureId = 0;
    if (record) {
        std::memcpy(&flags, record + 16, 4);
        std::memcpy(&type, record + 2, 2);
        std::memcpy(&textureId, record + 4, 2);
    }
    if (!record || (flags & (1u << 23))) {
        DrawTraceReason("strips: hidden");
        return;
    }
    if (type != 0 && type != 3 && type != 4 && type != 6) {
        DrawTraceReason("strips: prim type");
        return;
    }
    if (flags & (1u << 16)) {
        DrawTraceReason("strips: mirror glass");
        return;
    }
    const ZGeomViewEntry* geomView = instance->m_pOwner;
    const ZGeomDrawEntry* geom = geomView ? geomView->m_pDrawEntry : nullptr;
    // The cast is unchecked, so the geom's camera must really be a ZCameraViewEntrySDL.
    auto* camera = geomView ? static_cast<ZCameraViewEntrySDL*>(geomView->m_pCamera) : nullptr;
    SDecoded decoded;
    const bool mesh = Decode(reinterpret_cast<const SPrimStripsPS2*>(record), &decoded);
    if (!mesh || !geom || !camera) {
        DrawTraceReason(mesh ? "strips: no geom or camera" : "strips: no mesh");
        return;
    }

    SDrawListSDL* list = DrawList();
    SGsStateSDL gs;
    GsCalcMaterialState(&gs, 0, flags, type, textureId, record[66], true);
    // Fog is switched off in the state before it is translated, whatever the material calculation
    // chose.
    gs.m_bFog = 0;
    SDL_GPUTexture* texture = nullptr;
    bool linear = true;
    const ZTextureDrawEntry* textureEntry = draw->TextureDrawEntry();
    if (gs.m_bTextured && textureEntry && textureEntry->m_pTexture)
        texture = TextureForDraw(list, textureEntry->m_pTexture, &linear);
    // Must happen before GsToDrawState, so that a prim whose texture is absent is drawn as
    // untextured instead of sampling nothing.
    if (!texture)
        gs.m_bTextured = 0;
    SDrawStateSDL state;
    SFragmentUniformsSDL fragment;
    SDL_zero(fragment);
    uint32_t blendConstant = 0;
    GsToDrawState(&gs, &state, &fragment, &blendConstant);

    float model[16] = {};
    for (int row = 0; row < 3; ++row) {
        // Row 0 reads elements 6-8 and row 2 reads elements 0-2. The position goes into the fourth
        // row, as row vectors need.
        for (int col = 0; col < 3; ++col)
            model[row * 4 + col] = geom->m_Mat[(2 - row) * 3 + col];   // rows stored in reverse
        model[12 + row] = geom->m_Pos[row];
    }
    model[15] = 1.0f;
    SDrawUniformsSDL uniforms;
    DrawUniformsDefault(&uniforms);
    CameraMul44(uniforms.ObjectToClip, model, camera->m_FullMatrix);
    uniforms.FogDepth[0] = camera->m_fFogScale;
    uniforms.FogDepth[1] = camera->m_fFogOffset;
    const uint32_t uniform = DrawListAddUniforms(list, &uniforms, &fragment);
    const uint32_t sampler = GsSampler(&gs, !texture || linear);

    const SPrimDecodeMesh& m = decoded.m_Mesh;
    uint32_t* indices = nullptr;
    SDrawVertexSDL* v = DrawListAddIndexed(list, &state, texture, sampler, uniform, blendConstant, m.m_lVertexCount,
                                           m.m_lIndexCount, &indices);
    // The list hands back storage for the caller to fill; without both arrays there is nowhere to
    // write, so the draw is dropped.
    if (!v || !indices)
        return;
    for (uint32_t i = 0; i < m.m_lVertexCount; ++i) {
        const SPrimDecodeVertex& d = m.m_pVertices[i];
        // Every vertex gets the same 0x80 in all four colour channels, so the prim's own colour
        // and light do not show.
        v[i] = SDrawVertexSDL{d.m_vPosition[0], d.m_vPosition[1], d.m_vPosition[2], 1.0f, d.m_vTexture[0],
                              d.m_vTexture[1], 0x80, 0x80, 0x80, 0x80};
    }
    for (uint32_t s = 0; s < m.m_lSubMeshCount; ++s) {
        const SPrimDecodeSubMesh& sub = m.m_pSubMeshes[s];
        for (uint32_t k = 0; k < sub.m_lIndexCount; ++k) {
            // All sub-meshes go into a single draw, so there is no vertex offset per sub-mesh and
            // each index is rebased here. An index of 5 in a sub-mesh whose first vertex is 100
            // becomes 105. The sum is stored in 32 bits, so it may exceed the 16-bit range of the
            // decoded indices, and the bounds test skips positions past the index count.
            const uint32_t at = sub.m_lFirstIndex + k;
            if (at < m.m_lIndexCount)
                indices[at] = sub.m_lFirstVertex + m.m_pIndices[at];
        }
    }
}
