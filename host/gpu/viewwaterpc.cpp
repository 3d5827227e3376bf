// The PC water surfaces: a run is drawn over a copy of the frame whose alpha marks where water
// lies, each surface in one pass of the PC water program (bumps, Fresnel mix of its group's
// reflection and the frame beneath, specular highlight, fog); and the bare grids the
// reflections mark, clear and restore through the stencil.
#include "host/gpu/olddrawsdl.h"

#include "engine/foundation/envswitch.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/objects/zcamera.h"
#include "engine/render/drawcontainers.h"
#include "engine/render/drawentries.h"
#include "engine/render/drawidlist.h"
#include "engine/render/renderbasedll.h"
#include "engine/render/viewentries.h"
#include "engine/render/watermanager.h"
#include "host/gpu/cameraviewentrysdl.h"
#include "host/gpu/drawlist.h"
#include "host/gpu/drawstate.h"
#include "host/gpu/gpudevice.h"
#include "host/gpu/gpulighting.h"
#include "host/gpu/mirrorstate.h"
#include "host/gpu/shaderblobs.h"
#include "host/gpu/texturecache.h"
#include "host/gpu/waterdraw.h"
#include "host/gpu/watergrid.h"
#include "host/gpu/waterpatches.h"

#include <SDL3/SDL_log.h>

#include <cmath>
#include <cstring>

namespace {

// Packs a component from -1 to 1 into a byte centred on 128: -1 gives 1, 0 gives 128 and 1 gives
// 255. The clamp is needed because converting a float outside the byte's range is undefined.
uint8_t NormalByte(float n)
{
    const float v = n * 127.0f + 128.0f;
    return v <= 0.0f ? 0 : (v >= 255.0f ? 255 : uint8_t(v));
}

// Gives null when a link on the way to the geom is missing; the callers then fall back to group 0
// or to a light from straight above.
const ZGeomDrawEntry* EntryGeom(const SDrawSortEntry* entry)
{
    const ZPrimInstViewEntry* view = entry ? entry->m_pEntry : nullptr;
    return view && view->m_pOwner ? view->m_pOwner->m_pDrawEntry : nullptr;
}

// The draw id of an entry's geom: its mirror group's number.
uint32_t EntryGroup(const SDrawSortEntry* entry)
{
    const ZGeomDrawEntry* geom = EntryGeom(entry);
    return geom ? geom->m_nMirror : 0;
}

// The dot3 light at the patch's centre, normalised; straight up without one.
void WaterLight(const SDrawSortEntry* entry, const SWaterPatchInst* patch, float* out)
{
    // Set before anything can return, so that the caller gets a unit vector on every path.
    out[0] = 0.0f, out[1] = 1.0f, out[2] = 0.0f;
    auto* geom = const_cast<ZGeomDrawEntry*>(EntryGeom(entry));
    if (!geom)
        return;
    // Declared outside the branch below because set may point to it until the end of the function.
    SLightSetSDL own;
    const SLightSetSDL* set = LightsForGeom(geom);
    if (!set) {
        std::memset(&own, 0, sizeof own);
        LightsEnvironment(geom, &own);
        set = &own;
    }
    // An identity matrix adds no object transform: the centre and the up vector are used just as
    // they are computed from the patch.
    ZMatrix identity;
    mreset(identity.m_Mat);
    identity.m_Pos[0] = identity.m_Pos[1] = identity.m_Pos[2] = 0.0f;
    SDot3LightingSDL dot3;
    LightsDot3Setup(set, &identity, &dot3);
    // Half the patch's extent is added to its origin: 10 cells of size 8 from origin 100 put the
    // centre at 140.
    const float centre[3] = {patch->m_fOriginX + patch->m_fCellSizeX * float(patch->m_iCellsX) / 2.0f,
                             patch->m_fHeight,
                             patch->m_fOriginZ + patch->m_fCellSizeZ * float(patch->m_iCellsZ) / 2.0f};
    const float up[3] = {0.0f, 1.0f, 0.0f};
    float direction[3] = {}, colour[3] = {};
    LightsDot3Vertex(&dot3, centre, up, direction, colour);
    const float length = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]);
    // Without light, or with lights that cancel out, there is no direction to normalise. The
    // vector set at the start stays, and a division by nearly zero is avoided.
    if (length < 1e-6f)
        return;
    for (int i = 0; i < 3; ++i)
        out[i] = direction[i] / length;
}

// Limits the trace to frames whose number divides by 100, frame 0 included.
bool TraceWaterNow(uint32_t frame)
{
    return EnvSwitchOn("KELVANE_TRACE_WATER") && frame % 100 == 0;
}

}  // namespace

// Prepares the marked frame copy, then works group by group: a group's reflection is made first
// and its patches are drawn with it. The copy must be complete before the first patch, since the
// patches sample it.
void ZOldViewSDL::DrawWaterPc(const SDrawSortEntry* entries, unsigned count)
{
    SDrawListSDL* list = DrawList();
    ZCameraViewEntrySDL* camera = nullptr;
    // One camera serves all mirror groups of the run. If no entry has one, no reflection is drawn.
    for (unsigned i = 0; i < count && !camera; ++i)
        camera = WaterEntryCamera(&entries[i]);
    // The frame so far, its alpha 1 exactly where water lies.
    DrawListAddPass(list, RunWaterCopy, list, nullptr, false);
    // This pass draws into the frame copy itself. Mask 8 is alpha alone, so the copied colours
    // survive while the fill sets alpha to 0 over the whole 512 by 448 picture.
    DrawListAddPass(list, nullptr, nullptr, list->m_pGpu ? list->m_pGpu->m_pFrameCopy : nullptr, false);
    DrawListSetColorMaskOverride(list, 8);
    DrawListFillRect(list, 0.0f, 0.0f, 512.0f, 448.0f, 0, true, false, 0);
    DrawListSetColorMaskOverride(list, 0);
    // Group 0 takes the surfaces of every group, and mode 3 writes only their alpha, which is 255
    // at each vertex.
    DrawWaterSurfaces(entries, count, 0, 3, 0);
    // Leaves the pass that targets the frame copy; a texture cannot be sampled in the pass that
    // renders to it.
    DrawListAddPass(list, nullptr, nullptr, nullptr, false);

    const uint32_t frame = g_pSysInterface ? g_pSysInterface->m_lFrameCount : 0;
    uint32_t handled = 0;   // bit d: group d is drawn
    for (unsigned i = 0; i < count; ++i) {
        const uint32_t d = EntryGroup(&entries[i]);
        // Groups above 15 get no reflection and are drawn at once. This also keeps the shift below
        // within the width of the word.
        if (d > 15) {
            DrawWaterPatchPc(&entries[i], nullptr);
            continue;
        }
        // The first entry of a group draws all of its patches. With groups 1, 2, 1 the first entry
        // draws patches 0 and 2, the second draws patch 1, and the third is skipped here.
        if (handled & (1u << d))
            continue;
        handled |= 1u << d;
        SDL_GPUTexture* reflection = nullptr;
        const SWaterGroupSDL* record = d ? WaterGroupRecord(d) : nullptr;
        // A record counts only if it was made in this frame and its group still carries this
        // number; one left from an earlier frame would mirror an old view.
        const bool recorded = record && record->m_pGroup && record->m_lFrame == frame &&
                              record->m_pGroup->m_nGroupId == d;
        bool drawn = false;
        if (camera && recorded) {
            const SPcWaterExtension* extension = nullptr;
            // The group's first PC surface supplies the settings for the mirror. The search can
            // start at i because an earlier entry of this group would already have handled it.
            for (unsigned k = i; k < count && !extension; ++k) {
                const SWaterSurfaceSDL* s = EntryGroup(&entries[k]) == d ? WaterEntrySurface(&entries[k]) : nullptr;
                extension = s && s->m_bPc ? &s->m_Pc : nullptr;
            }
            drawn = DrawWaterMirrorGroup(record->m_pGroup, camera, entries, count, record->m_pEntries,
                                         record->m_lCount, extension);
            // The target is asked for without a group number, so this group's patches are added
            // below before the next group's mirror is drawn.
            reflection = drawn && list->m_pGpu ? GpuReflectTarget(list->m_pGpu) : nullptr;
        }
        if (TraceWaterNow(frame))
            SDL_Log("water: frame %u group %u: sub-list %s (%u entries), reflection %s", frame, d,
                    recorded ? "recorded" : "none", recorded ? record->m_lCount : 0u, drawn ? "drawn" : "none");
        for (unsigned k = i; k < count; ++k) {
            if (EntryGroup(&entries[k]) == d)
                DrawWaterPatchPc(&entries[k], reflection);
        }
    }
}

// Adds one patch as a single indexed draw: the frame copy is its main texture, the reflection and
// normal map are its extra ones. Returns false when the entry is no drawable PC surface or the
// list has no room. A null reflection is allowed.
bool ZOldViewSDL::DrawWaterPatchPc(const SDrawSortEntry* entry, SDL_GPUTexture* reflection)
{
    const SWaterSurfaceSDL* surface = WaterEntrySurface(entry);
    const ZCameraViewEntrySDL* camera = WaterEntryCamera(entry);
    const SWaterPatchInst* patch = surface ? surface->m_pPatch : nullptr;
    // At least one cell each way is also needed by the divisions by sx and sz further down.
    if (!patch || !surface->m_bPc || !camera || patch->m_iCellsX < 1 || patch->m_iCellsZ < 1)
        return false;
    SDrawListSDL* list = DrawList();
    const SPcWaterExtension& e = surface->m_Pc;
    // The grid is shared, not owned by the surface: WaterGrid returns these points below, so no
    // other surface may be built in between.
    WaterBuildGrid(surface, camera->m_Pos);

    SDrawUniformsSDL uniforms;
    WaterVertexUniforms(camera, &uniforms);
    if (e.m_lFlags & 0x10) {
        // The frame time counts 1024 to the second: 2560 is 2.5 seconds.
        const double time = g_pSysInterface ? double(g_pSysInterface->m_FrameTime.secs) / 1024.0 : 0.0;
        for (int i = 0; i < 2; ++i) {
            const double t = time * double(e.m_afScroll[i]);
            // Only the fraction is kept, worked out in double so that a long running time does not
            // make the scroll jerky. At 2.5 seconds a speed of 0.5 gives 1.25, stored as 0.25;
            // floor also turns -0.25 into 0.75.
            uniforms.ColorScale[i] = float(t - std::floor(t));
        }
    } else {
        uniforms.ColorScale[0] = uniforms.ColorScale[1] = 0.0f;
    }
    uniforms.ProgramRows[0][0] = camera->m_Pos[0];
    uniforms.ProgramRows[0][1] = camera->m_Pos[1];
    uniforms.ProgramRows[0][2] = camera->m_Pos[2];
    uniforms.ProgramRows[0][3] = patch->m_fHeight;
    float light[3];
    WaterLight(entry, patch, light);

    SGsStateSDL gs{};
    gs.m_lTest = 0x50000;
    gs.m_bDepthWrite = 1;
    gs.m_bFog = 1;
    gs.m_lFogColor = GsRoomFogColor();
    gs.m_lFrameMask = 0xFF000000u;
    SDrawStateSDL state;
    SFragmentUniformsSDL fragment;
    uint32_t blendConstant = 0;
    GsToDrawState(&gs, &state, &fragment, &blendConstant);
    // Set after the conversion, which fills the whole state. Blending is off because the program
    // itself mixes in the frame beneath, from the copy.
    state.blend = 0;
    state.depthWrite = 1;
    state.program = uint8_t(ShaderIndexSDL("waterpc"));

    SDL_GPUTexture* normalMap = nullptr;
    if (e.m_lFlags & 1) {
        bool linear = true;
        // A surface may lack the flag, the texture or its upload; in each case the map stays null
        // and the eye row's last value tells the program so.
        ZTextureBase* map = g_pRenderDll ? g_pRenderDll->GetTexture(e.m_lNormalMap) : nullptr;
        normalMap = map ? TextureForDraw(list, map, &linear) : nullptr;
    }
    const uint32_t fog = GsRoomFogColor();
    // With a reflection, white leaves the reflection colour unchanged. Without one, the colour is
    // multiplied by the camera's clear colour instead, so a red byte of 0x80 scales red by about
    // 0.5.
    const uint32_t clear = reflection ? 0xFFFFFFu : WaterReflectionClearColor(camera);
    const SGpuViewSDL& view = GpuView();
    auto row = [&](int r, float x, float y, float z, float w) {
        float* v = WaterFragmentRow(&fragment, r);
        v[0] = x, v[1] = y, v[2] = z, v[3] = w;
    };
    // Where the fourth value of a row is 1 or 0, it is a switch for the program, taken from the
    // surface's flags or from whether a texture was found.
    row(kWaterRowEye, camera->m_Pos[0], camera->m_Pos[1], camera->m_Pos[2], normalMap ? 1.0f : 0.0f);
    row(kWaterRowFog, float((fog >> 16) & 0xFF) / 255.0f, float((fog >> 8) & 0xFF) / 255.0f,
        float(fog & 0xFF) / 255.0f, (e.m_lFlags & 0x20) ? 1.0f : 0.0f);
    // The size of one pixel, or 0 while the picture has no size, which avoids dividing by zero.
    row(kWaterRowScreen, view.m_lPictureWidth ? 1.0f / float(view.m_lPictureWidth) : 0.0f,
        view.m_lPictureHeight ? 1.0f / float(view.m_lPictureHeight) : 0.0f, 0.0f, 0.0f);
    row(kWaterRowBump, e.m_afBump[0], e.m_afBump[1], e.m_fFresnelPower, e.m_fSpecularLevel);
    row(kWaterRowFresnel, e.m_fFresnelMin, e.m_fFresnelMax, e.m_fReflectDistortion, e.m_fRefractDistortion);
    row(kWaterRowLight, light[0], light[1], light[2], e.m_fSpecularPower);
    row(kWaterRowReflection, e.m_afReflectColour[0] * float((clear >> 16) & 0xFF) / 255.0f,
        e.m_afReflectColour[1] * float((clear >> 8) & 0xFF) / 255.0f, e.m_afReflectColour[2] * float(clear & 0xFF) / 255.0f,
        (e.m_lFlags & 4) ? 1.0f : 0.0f);
    row(kWaterRowRefraction, e.m_afRefractColour[0], e.m_afRefractColour[1], e.m_afRefractColour[2],
        (e.m_lFlags & 8) ? 1.0f : 0.0f);
    row(kWaterRowSpecular, e.m_afSpecular[0], e.m_afSpecular[1], e.m_afSpecular[2], (e.m_lFlags & 2) ? 1.0f : 0.0f);
    row(kWaterRowDebug, float(WaterDebugView()), 0.0f, 0.0f, 0.0f);
    const uint32_t block = DrawListAddUniforms(list, &uniforms, &fragment);

    const int sx = patch->m_iCellsX, sz = patch->m_iCellsZ;
    // Points lie on the cell corners, one more than the cells each way: 4 by 3 cells need 20
    // points and, at two triangles a cell, 72 indices.
    const uint32_t points = uint32_t(sx + 1) * uint32_t(sz + 1);
    uint32_t* indices = nullptr;
    SDrawVertexSDL* v = DrawListAddIndexed(list, &state, list->m_pGpu ? list->m_pGpu->m_pFrameCopy : nullptr, 3,
                                           block, blendConstant, points, uint32_t(sx) * uint32_t(sz) * 6, &indices);
    if (!v || !indices)
        return false;
    // The order is fixed: reflection first with sampler 3, then normal map with sampler 1. Either
    // may be null.
    SDL_GPUTexture* extra[2] = {reflection, normalMap};
    const uint32_t samplers[2] = {3, 1};
    DrawListSetExtraTextures(list, 2, extra, samplers);
    const SWaterGridPointSDL* grid = WaterGrid();
    // The span covers the whole patch, not one cell: a span of 2 over 8 cells steps by 0.25 and
    // ends at the offset plus 2.
    const float du = e.m_afUvSpan[0] / float(sx), dv = e.m_afUvSpan[1] / float(sz);
    for (int j = 0, i = 0; j <= sz; ++j) {
        for (int k = 0; k <= sx; ++k, ++i) {
            const SWaterGridPointSDL& p = grid[i];
            // The colour bytes carry the wave normal's x and z instead of a colour; its y is not
            // passed.
            v[i] = {p.x, p.y, p.z, 1.0f, e.m_afUvOffset[0] + du * float(k), e.m_afUvOffset[1] + dv * float(j),
                    NormalByte(p.nx), NormalByte(p.nz), 0, 255};
        }
    }
    WaterGridIndices(sx, sz, indices);
    return true;
}

// Draws the bare shape of the PC surfaces, untextured, for the alpha marks and for the mirror's
// stencil steps. The mode decides what is written; colour matters only when painting.
void ZOldViewSDL::DrawWaterSurfaces(const SDrawSortEntry* entries, unsigned count, uint32_t group, int mode,
                                    uint32_t colour)
{
    SDrawListSDL* list = DrawList();
    for (unsigned n = 0; n < count; ++n) {
        const SWaterSurfaceSDL* surface = WaterEntrySurface(&entries[n]);
        const ZCameraViewEntrySDL* camera = WaterEntryCamera(&entries[n]);
        const SWaterPatchInst* patch = surface ? surface->m_pPatch : nullptr;
        if (!patch || !surface->m_bPc || !camera || patch->m_iCellsX < 1 || patch->m_iCellsZ < 1)
            continue;
        if (group != 0 && EntryGroup(&entries[n]) != group)
            continue;
        WaterBuildGrid(surface, camera->m_Pos);
        SDrawUniformsSDL uniforms;
        WaterVertexUniforms(camera, &uniforms);
        SFragmentUniformsSDL fragment;
        // No conversion fills the fragment values here, so they start at zero and only the
        // painting mode sets some.
        std::memset(&fragment, 0, sizeof fragment);
        SDrawStateSDL state;
        // Mode 3 is handled here and not passed to the mirror states: it writes alpha alone and
        // leaves depth as it is.
        if (mode == 3) {
            DrawStateOpaque(&state);
            state.depthWrite = 0;
            state.colorMask = 8;
        } else {
            MirrorSurfaceState(&state, mode);
        }
        if (mode == kMirrorMarkAndPaint) {
            // Full fog in the flat colour.
            uniforms.FogDepth[0] = 0.0f;
            uniforms.FogDepth[1] = 1.0f;
            uniforms.FogDepth[3] = 0.0f;
            fragment.FogColor[0] = float((colour >> 16) & 0xFF) / 255.0f;
            fragment.FogColor[1] = float((colour >> 8) & 0xFF) / 255.0f;
            fragment.FogColor[2] = float(colour & 0xFF) / 255.0f;
            fragment.FogColor[3] = 1.0f;
        } else if (mode == kMirrorClearDepth) {
            // Zeroes the matrix elements that produce clip z, so each point lands at depth 0 and
            // keeps its place on screen. Under the greater-or-equal depth test used for water, 0
            // is the farthest value.
            for (int r = 0; r < 4; ++r)
                uniforms.ObjectToClip[r * 4 + 2] = 0.0f;
        }
        const uint32_t block = DrawListAddUniforms(list, &uniforms, &fragment);
        const int sx = patch->m_iCellsX, sz = patch->m_iCellsZ;
        const uint32_t points = uint32_t(sx + 1) * uint32_t(sz + 1);
        uint32_t* indices = nullptr;
        SDrawVertexSDL* v =
            DrawListAddIndexed(list, &state, nullptr, 2, block, 0, points, uint32_t(sx) * uint32_t(sz) * 6, &indices);
        // A failed add ends the whole call, not just this surface; those added before it stay in
        // the list.
        if (!v || !indices)
            return;
        const SWaterGridPointSDL* grid = WaterGrid();
        // The alpha of 255 is what mode 3 writes as 1 into the frame copy.
        for (uint32_t i = 0; i < points; ++i)
            v[i] = {grid[i].x, grid[i].y, grid[i].z, 1.0f, 0.0f, 0.0f, 0, 0, 0, 255};
        WaterGridIndices(sx, sz, indices);
    }
}
