// What the water drawing shares between its console path, its PC path and the water
// reflections: the frame copies, the water mirror groups a frame records, the reflection's clear
// colour, the debug view, and the rows of the PC surface's fragment uniforms.
#pragma once

#include <SDL3/SDL_gpu.h>

#include <cstdint>

class ZOldDrawIdListMirrorGroup;
struct SDrawListSDL;
struct SDrawSortEntry;
struct SFragmentUniformsSDL;
struct ZCameraViewEntrySDL;

// Queues a copy of the frame target into the frame-copy texture, or into the reflection
// texture with `reflection` (nothing when that texture cannot be had).
void WaterCopyFrame(SDrawListSDL* list, bool reflection);
// The copies as pass callbacks (user data: the draw list): the whole view from the frame target,
// skipped when the destination does not exist.
void RunWaterCopy(void* list, SDL_GPUCommandBuffer* commandBuffer);
void RunWaterReflectCopy(void* list, SDL_GPUCommandBuffer* commandBuffer);

// A water mirror group's run of reflected entries, kept for the water pass of the same frame.
struct SWaterGroupSDL {
    ZOldDrawIdListMirrorGroup* m_pGroup;
    const SDrawSortEntry* m_pEntries;
    uint32_t m_lCount;
    uint32_t m_lFrame;
};
// Records the run under the group's draw id (1-15; other ids record nothing) with the system's
// frame counter.
void WaterRecordMirrorGroup(ZOldDrawIdListMirrorGroup* group, const SDrawSortEntry* entries, uint32_t count);
// The record of a draw id, null past 15.
const SWaterGroupSDL* WaterGroupRecord(uint32_t id);
// Forgets every record (tests).
void WaterGroupsClear();

// The colour a water reflection is cleared to (0xRRGGBB): the camera's background (1 means
// black), the room's fog colour without a camera.
uint32_t WaterReflectionClearColor(const ZCameraViewEntrySDL* camera);

// KELVANE_WATER_DEBUG, read once: 0 off, 1 refraction, 2 reflection, 3 Fresnel, 4 fog and facing.
int WaterDebugView();

// The PC surface program's fragment rows (kept in the block's rows after its bone terms).
enum : int {
    kWaterRowEye = 0,
    kWaterRowFog,
    kWaterRowScreen,
    kWaterRowBump,
    kWaterRowFresnel,
    kWaterRowLight,
    kWaterRowReflection,
    kWaterRowRefraction,
    kWaterRowSpecular,
    kWaterRowDebug,
    kWaterRowCount
};
float* WaterFragmentRow(SFragmentUniformsSDL* block, int row);

struct SWaterSurfaceSDL;
// A water sort entry's linked surface and its camera entry (null without).
const SWaterSurfaceSDL* WaterEntrySurface(const SDrawSortEntry* entry);
ZCameraViewEntrySDL* WaterEntryCamera(const SDrawSortEntry* entry);
// The camera entry's world-to-clip matrix as the draw uniforms take it, with fog by the distance
// from the eye (vertex uniforms of both paths).
struct SDrawUniformsSDL;
void WaterVertexUniforms(const ZCameraViewEntrySDL* camera, SDrawUniformsSDL* out);
