// The view's water run: the leading water entries are taken together. On PC data a run with a
// PC surface goes to the PC path; otherwise the frame so far is copied and each patch is drawn
// the console way: its grid in colour 1 (with the prim's texture), then, when its flags ask,
// the frame copy seen through the waves and mixed in by the Fresnel term.
#include "host/gpu/olddrawsdl.h"

#include "engine/render/drawcontainers.h"
#include "engine/render/drawentries.h"
#include "engine/render/drawprimfields.h"
#include "engine/render/viewentries.h"
#include "engine/render/watermanager.h"
#include "host/gpu/cameraviewentrysdl.h"
#include "host/gpu/drawlist.h"
#include "host/gpu/drawstate.h"
#include "host/gpu/gpudevice.h"
#include "host/gpu/shaderblobs.h"
#include "host/gpu/texturecache.h"
#include "host/gpu/waterdraw.h"
#include "host/gpu/watergrid.h"
#include "host/gpu/waterpatches.h"
#include "host/pcdata/pcdata.h"

#include <cstring>

namespace {

uint8_t ColourByte(float c)
{
    const float v = c * 128.0f;
    return v <= 0.0f ? 0 : (v >= 255.0f ? 255 : uint8_t(v));
}

// The grid's points as vertices and its triangles, in one indexed draw; false when the list is
// full.
template <class Fill>
bool AddGrid(SDrawListSDL* list, const SDrawStateSDL* state, SDL_GPUTexture* texture, uint32_t sampler,
             uint32_t uniform, uint32_t blendConstant, int sx, int sz, Fill fill)
{
    const uint32_t points = uint32_t(sx + 1) * uint32_t(sz + 1);
    uint32_t* indices = nullptr;
    SDrawVertexSDL* v = DrawListAddIndexed(list, state, texture, sampler, uniform, blendConstant, points,
                                           uint32_t(sx) * uint32_t(sz) * 6, &indices);
    if (!v || !indices)
        return false;
    const SWaterGridPointSDL* grid = WaterGrid();
    for (uint32_t i = 0; i < points; ++i)
        fill(grid[i], &v[i]);
    WaterGridIndices(sx, sz, indices);
    return true;
}

}  // namespace

unsigned ZOldViewSDL::DrawWater(const SDrawSortEntry* entries, unsigned count)
{
    const uint32_t run = WaterRunLength(entries, count);
    if (!run)
        return 0;
    if (WaterPcRunLength(entries, run)) {
        DrawWaterPc(entries, run);
        return run;
    }
    DrawListAddPass(DrawList(), RunWaterCopy, DrawList(), nullptr, false);
    for (uint32_t i = 0; i < run; ++i)
        DrawWaterPatch(&entries[i]);
    return run;
}

bool ZOldViewSDL::DrawWaterPatch(const SDrawSortEntry* entry)
{
    const SWaterSurfaceSDL* surface = WaterEntrySurface(entry);
    const ZCameraViewEntrySDL* camera = WaterEntryCamera(entry);
    const SWaterPatchInst* patch = surface ? surface->m_pPatch : nullptr;
    if (!patch || !camera || patch->m_iCellsX < 1 || patch->m_iCellsZ < 1)
        return false;
    SDrawListSDL* list = DrawList();
    WaterBuildGrid(surface, camera->m_Pos);

    // The texture pass.
    const ZPrimInstDrawEntry* instance = entry->m_pEntry->m_pDrawEntry;
    const SPrims* prim = instance->m_pPrimEntry ? instance->m_pPrimEntry->m_pPrim : nullptr;
    uint16_t textureId = 0;
    if (prim)
        std::memcpy(&textureId, reinterpret_cast<const unsigned char*>(prim) + kPrimTextureId, 2);
    SGsStateSDL gs{};
    gs.m_lTest = 0x50000;   // depth test greater-or-equal, no alpha test
    gs.m_bDepthWrite = 1;
    gs.m_bFog = 1;
    gs.m_lFogColor = GsRoomFogColor();
    gs.m_lFrameMask = 0xFF000000u;
    bool linear = true;
    SDL_GPUTexture* texture = nullptr;
    ZTextureDrawEntry* textureEntry = instance->TextureDrawEntry();
    if ((textureId & 0x7FF) && textureEntry)
        texture = TextureForDraw(list, textureEntry->m_pTexture, &linear);
    gs.m_bTextured = texture ? 1 : 0;
    SDrawStateSDL state;
    SFragmentUniformsSDL fragment;
    uint32_t blendConstant = 0;
    GsToDrawState(&gs, &state, &fragment, &blendConstant);
    SDrawUniformsSDL uniforms;
    WaterVertexUniforms(camera, &uniforms);
    const uint32_t block = DrawListAddUniforms(list, &uniforms, &fragment);
    const int sx = patch->m_iCellsX, sz = patch->m_iCellsZ;
    uint8_t colour1[4];
    for (int c = 0; c < 4; ++c)
        colour1[c] = ColourByte(surface->m_afColour1[c]);
    const bool drawn = AddGrid(list, &state, texture, GsSampler(&gs, linear), block, blendConstant, sx, sz,
                               [&](const SWaterGridPointSDL& p, SDrawVertexSDL* v) {
                                   *v = {p.x, p.y, p.z, 1.0f, p.u, p.v, colour1[0], colour1[1], colour1[2], colour1[3]};
                               });
    if (!drawn || !(surface->m_lFlags & 2))
        return drawn;

    // The frame copy seen through the surface: source x (1 - alpha) + destination x alpha.
    SDrawStateSDL copyState;
    DrawStateOpaque(&copyState);
    copyState.blend = 1;
    copyState.blendA = 1;
    copyState.blendB = 0;
    copyState.blendC = 0;
    copyState.blendD = 0;
    copyState.depthWrite = 0;
    copyState.colorMask = 15;
    copyState.program = uint8_t(ShaderIndexSDL("water"));
    const SGpuViewSDL& view = GpuView();
    float* screen = WaterFragmentRow(&fragment, 0);
    screen[0] = view.m_lPictureWidth ? 1.0f / float(view.m_lPictureWidth) : 0.0f;
    screen[1] = view.m_lPictureHeight ? 1.0f / float(view.m_lPictureHeight) : 0.0f;
    screen[2] = view.m_fWidth > 0.0f ? 512.0f / view.m_fWidth : 1.0f;
    screen[3] = 16.0f / 7.0f;
    const uint32_t copyBlock = DrawListAddUniforms(list, &uniforms, &fragment);
    const float scale = surface->m_fCopyScale;
    uint8_t colour2[3];
    for (int c = 0; c < 3; ++c)
        colour2[c] = ColourByte(surface->m_afColour2[c]);
    return AddGrid(list, &copyState, list->m_pGpu ? list->m_pGpu->m_pFrameCopy : nullptr, 3, copyBlock, 0, sx, sz,
                   [&](const SWaterGridPointSDL& p, SDrawVertexSDL* v) {
                       *v = {p.x, p.y, p.z, 1.0f, p.nx * scale, p.nz * scale, colour2[0], colour2[1], colour2[2],
                             ColourByte(p.fresnel)};
                   });
}
