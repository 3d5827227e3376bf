// The character shadow maps' frame state, shared by the recording side (shadowmap.cpp) and the
// GPU side (shadowmapgpu.cpp).
#pragma once

#include "host/gpu/shadowmapgeometry.h"

#include <SDL3/SDL_gpu.h>

#include <cstdint>

struct SDrawListSDL;
class ZBaseGeom;

constexpr uint32_t kShadowMeshRecordsMax = 512;
constexpr uint32_t kShadowRequestsMax = 16;
constexpr uint32_t kShadowPassesMax = 16;
constexpr uint32_t kShadowBatchesMax = 16;
constexpr uint32_t kShadowAtlasSize = 2048;
constexpr uint32_t kShadowTileSize = 512;

// One caster draw of the frame: a range of the draw list's own buffers.
struct SShadowMeshRecordSDL {
    const void* m_pDrawData;
    float m_afModel[16];
    uint32_t m_lFirstIndex;
    uint32_t m_lIndexCount;
    uint32_t m_lFirstVertex;
    uint32_t m_lVertexCount;
};

struct SShadowRequestSDL {
    const ZBaseGeom* m_pLight;
    const ZBaseGeom* m_pCaster;
    const void* m_pDrawData;
    float m_fStrength;
};

// The shadowmask program's uniform block (272 bytes).
struct SShadowMaskUniformsSDL {
    float ClipToRoot[16];
    float RootToLight[16];
    float Target[4];      // picture width, height, 1 / width, 1 / height
    float Tile[4];        // atlas corner u, v; 0.25, 0.25
    float Light[4];       // light position; w 1 for a directional light
    float LightAxis[4];   // direction from the light to the caster; w the distance K
    float Shadow[4];      // strength, depth bias, soft radius, self-shadow amount
    float Fade[4];        // light near and far range, fade length, caster radius
    float Camera[4];
    float AtlasSize[4];
    float Color[4];       // shadow colour; w 1 when the frame's static shadows were kept for this camera
};
static_assert(sizeof(SShadowMaskUniformsSDL) == 272);

// The shadowcaster program's vertex block.
struct SShadowCasterUniformsSDL {
    float ObjectToLight[16];
    float CasterDepth[4];
};

struct SShadowPassSDL {
    SDrawListSDL* m_pList;
    uint32_t m_lIndex;   // the atlas tile
    uint32_t m_lFirstMesh;
    uint32_t m_lMeshCount;
    float m_afRootToLight[16];
    float m_fCasterDepth;
    int32_t m_alBounds[4];
    int32_t m_aalScissors[kShadowScissorsMax][4];
    uint32_t m_lScissorCount;
    SShadowMaskUniformsSDL m_Mask;
};

struct SShadowBatchSDL {
    uint32_t m_lFirst;
    uint32_t m_lEnd;
};

struct SShadowFrameSDL {
    uint32_t m_lFrame;
    bool m_bCamera;
    float m_afRootToClip[16];
    float m_afCamera[3];
    uint32_t m_alViewport[4];
    uint32_t m_lMeshes;
    uint32_t m_lRequests;
    uint32_t m_lPasses;
    uint32_t m_lBatches;
    bool m_bAtlasCleared;
    bool m_bMaskCleared;
    int32_t m_alApplyRect[4];
    bool m_bApplyRect;
    bool m_bApplyWhole;
    uint32_t m_alApplyViewport[4];
    uint32_t m_lKeptFrame;
    float m_afStaticRootToClip[16];
    bool m_bSuspended;
};

extern SShadowFrameSDL s_ShadowFrame;
extern SShadowMeshRecordSDL s_aShadowMeshes[kShadowMeshRecordsMax];
extern SShadowPassSDL s_aShadowPasses[kShadowPassesMax];
extern SShadowBatchSDL s_aShadowBatches[kShadowBatchesMax];
// Forgets the frame's records, requests and kept static shadows (the draw list's frame numbers
// start again after a close).
void ShadowFrameForget();

// The GPU objects of the shadow maps.
struct SShadowGpuSDL {
    SDL_GPUDevice* m_pDevice;
    SDL_GPUShader* m_apShaders[6];
    SDL_GPUGraphicsPipeline* m_pCaster;
    SDL_GPUGraphicsPipeline* m_pMask;
    SDL_GPUGraphicsPipeline* m_pApply;
    SDL_GPUTexture* m_pAtlas;
    SDL_GPUTexture* m_pMaskTexture;
    SDL_GPUTexture* m_pStatic;
    uint32_t m_lWidth;    // of the mask and static-shadows textures
    uint32_t m_lHeight;
    SDL_GPUSampler* m_pSampler;
    bool m_bOpen;
    bool m_bFailed;
};
extern SShadowGpuSDL s_ShadowGpu;

// The viewport (logical left, top, right, bottom) as picture pixels (x, y, width, height).
void ShadowViewportPixels(const uint32_t* viewport, int32_t out[4]);
// Draw-list pass callbacks.
void RunShadows(void* batch, SDL_GPUCommandBuffer* commandBuffer);
void RunApply(void* userData, SDL_GPUCommandBuffer* commandBuffer);
void RunKeepStatic(void* userData, SDL_GPUCommandBuffer* commandBuffer);
