// Character shadow maps: every frame up to 16 caster-light pairs chosen by the shadow collection
// are rendered from the light into 512 x 512 tiles of a 2048 x 2048 float depth atlas; a
// full-screen mask pass compares the scene's depth with the atlas near each caster, and an apply
// pass darkens the picture by the mask. The casters are not built again: skinned drawing records
// each character draw's range of the draw list's buffers with its model matrix, and the caster
// pass draws those ranges again. Projected static shadows draw into the same mask.
#pragma once

#include <SDL3/SDL_gpu.h>

#include <cstdint>

struct SDrawListSDL;
struct SGpuSDL;
class ZBaseGeom;

// A character draw of this frame (from skinned drawing): `drawData` names the caster (its geom
// draw entry), `model` its model matrix (16 floats); only the first camera of a frame records.
void ShadowMapRecordMesh(SDrawListSDL* list, const void* drawData, const float* model, unsigned firstIndex,
                         unsigned indexCount, unsigned firstVertex, unsigned vertexCount, const float* worldToClip,
                         const float* cameraPosition, const unsigned* viewport);
// A caster-light pair of this frame (at most 16).
void ShadowMapDraw(SDrawListSDL* list, const ZBaseGeom* light, const ZBaseGeom* caster, const void* drawData,
                   float strength);
// Requests taken since the process started.
unsigned ShadowMapRequests();
// Mirrors and water reflections suspend mesh recording while they draw.
void ShadowMapSuspendRecording(bool suspend);
// The PC static shadows of this frame were drawn into the shadow target for this camera: note
// the frame and the matrix and copy the target for the mask (when shadow maps can open).
void ShadowMapKeepStaticShadows(SDrawListSDL* list, const float* worldToClip);
// The frame of the last ShadowMapKeepStaticShadows (0 none) and its matrix.
unsigned ShadowMapKeptStaticFrame(float* worldToClip);
// Once per view after its entries: the camera's world-to-clip matrix and the view's viewport
// (logical left, top, right, bottom). Adds the caster, mask and apply passes the frame needs.
void ShadowMapFlush(SDrawListSDL* list, const float* worldToClip, const unsigned* viewport);
// A render pass on the mask (cleared at the frame's first use), scissored to the viewport; null
// when it cannot begin.
SDL_GPURenderPass* ShadowMapBeginMask(SDL_GPUCommandBuffer* commandBuffer, const unsigned* viewport);
// The GPU objects: made at the first open (false, logged once, when the device lacks a
// sampleable depth target or float colour targets); released by close, which also forgets the
// frame's records.
bool ShadowOpen(SGpuSDL* gpu);
void ShadowMapClose(SDL_GPUDevice* device);

// What the frame holds (tests and traces).
struct SShadowMapStatsSDL {
    uint32_t m_lMeshes;
    uint32_t m_lRequests;
    uint32_t m_lPasses;
    uint32_t m_lBatches;
    bool m_bApply;
    bool m_bApplyWhole;
};
SShadowMapStatsSDL ShadowMapStats();
// The mask texture (null before a successful open).
SDL_GPUTexture* ShadowMapMaskTexture();
