// SDrawListSDL: the one per-frame recording of everything the renderer draws (s_DrawList).
// During a frame the drawing modules append draws, uniform blocks and passes; nothing reaches
// the GPU until DrawListSubmit turns the list into the render passes of the frame's one command
// buffer. The list owns the frame's vertex and index buffers, the shaders of the 25 programs,
// the 18 samplers, the pipeline cache and a 1 x 1 white texture for draws without a texture.
// All 2D coordinates handed to it are logical (512 x 448, widened on wide pictures).
#pragma once

#include "host/gpu/drawstate.h"
#include "host/gpu/drawuniforms.h"
#include "host/gpu/gpudevice.h"

#include <SDL3/SDL_gpu.h>

#include <cstdint>

constexpr uint32_t kDrawRecordMax = 16384;
constexpr uint32_t kDrawUniformMax = 8192;
constexpr uint32_t kDrawPassMax = 64;
// What DrawListAddUniforms answers past the blocks of a frame: no draw accepts it.
constexpr uint32_t kDrawUniformNone = 0xffffffffu;
constexpr uint32_t kDrawVertexStart = 0x40000;
constexpr uint32_t kDrawIndexStart = 0x60000;
constexpr uint32_t kDrawVertexTop = 0x200000;      // capacities double up to this and no further
constexpr uint32_t kDrawShaderSlots = 32;
constexpr uint32_t kPipelineMax = 256;
constexpr uint32_t kPipelineSlots = 1024;
constexpr uint32_t kTextureUploadQueueBytes = 94216;

typedef void (*FnDrawPassSDL)(void* userData, SDL_GPUCommandBuffer* commandBuffer);

// A point where the targets change or a module records its own GPU work.
struct SDrawPassSDL {
    FnDrawPassSDL m_pCallback;
    void* m_pUserData;
    SDL_GPUTexture* m_pColorTarget;   // null: the picture target
    uint8_t m_bClearColor;
    SDL_GPUTexture* m_pDepthTarget;   // null: the context's depth target
    uint8_t m_bClearDepth;
    uint8_t m_bCancelled;
};

// Applied to every draw recorded while it is set.
struct SDrawOverrideSDL {
    float m_afClipPlane[4];
    float m_afFogColor[3];
    uint8_t m_bStencil;
    uint8_t m_bFog;
    uint8_t m_bNoDestinationAlpha;
    uint8_t m_bFlipCull;
};

// One draw or pass marker.
struct SDrawCallSDL {
    SDrawStateSDL m_State;
    SDrawPassSDL* m_pPass;            // pass markers only
    SDL_GPUTexture* m_pTexture;
    uint32_t m_lSampler;
    SDL_GPUBuffer* m_pMeshVertices;
    SDL_GPUBuffer* m_pMeshIndices;
    uint8_t m_bIndexed;
    uint8_t m_bSixteenBit;
    uint32_t m_lFirstVertex;
    uint32_t m_lFirstIndex;
    uint32_t m_lCount;
    uint32_t m_lUniform;
    uint32_t m_lBlendConstant;
    int32_t m_alScissor[4];
    uint32_t m_bScissorExact;
    uint8_t m_bTarget;
    uint8_t m_bExtraCount;
    uint8_t m_abExtraSamplers[8];
    SDL_GPUTexture* m_apExtra[8];
};

struct SDrawListSDL {
    SGpuSDL* m_pGpu;
    void* m_pTextureUploads;          // owned by the texture cache
    void* m_pMeshUploads;             // owned by the mesh cache
    SDrawVertexSDL* m_pVertices;
    uint32_t m_lVertexCount;
    uint32_t* m_pIndices;
    uint32_t m_lIndexCount;
    SDrawCallSDL* m_pCalls;
    uint32_t m_lCallCount;
    SDrawUniformsSDL* m_pVertexUniforms;
    SFragmentUniformsSDL* m_pFragmentUniforms;
    uint32_t m_lUniformCount;
    int32_t m_alScissor[4];
    uint32_t m_bScissorExact;
    uint8_t m_bTarget;
    uint8_t m_bOverflow;
    uint32_t m_lVertexCapacity;
    uint32_t m_lIndexCapacity;
    uint8_t m_bGrow;
    SDL_GPUBuffer* m_pVertexBuffer;
    SDL_GPUBuffer* m_pIndexBuffer;
    SDL_GPUTransferBuffer* m_pTransfer;
    SDL_GPUShader* m_apVertexShaders[kDrawShaderSlots];
    SDL_GPUShader* m_apFragmentShaders[kDrawShaderSlots];
    SDrawStateSDL m_aPipelineKeys[kPipelineMax];
    SDL_GPUGraphicsPipeline* m_apPipelines[kPipelineMax];
    uint32_t m_lPipelineCount;
    uint16_t m_aPipelineSlots[kPipelineSlots];
    SDL_GPUTexture* m_pWhite;
    SDL_GPUSampler* m_apSamplers[kDrawSamplerCount];
    SDrawPassSDL m_aPasses[kDrawPassMax];
    uint32_t m_lPassCount;
    uint8_t m_bColorMaskOverride;
    SDrawOverrideSDL m_Override;
    uint8_t m_bKeepColor;
    uint32_t m_lFrame;
};

extern SDrawListSDL s_DrawList;

bool DrawListOpen(SDrawListSDL* list, SGpuSDL* gpu);
void DrawListClose(SDrawListSDL* list);
void DrawListReset(SDrawListSDL* list);
void DrawListSetScissor(SDrawListSDL* list, int left, int top, int right, int bottom);
void DrawListSetScissorExact(SDrawListSDL* list, int left, int top, int right, int bottom);
void DrawListSetTarget(SDrawListSDL* list, uint8_t target);
uint32_t DrawListAddUniforms(SDrawListSDL* list, const SDrawUniformsSDL* vertexBlock,
                             const SFragmentUniformsSDL* fragmentBlock);
SDrawVertexSDL* DrawListAddVertices(SDrawListSDL* list, const SDrawStateSDL* state, SDL_GPUTexture* texture,
                                    uint32_t sampler, uint32_t uniform, uint32_t blendConstant, uint32_t count);
SDrawVertexSDL* DrawListAddIndexed(SDrawListSDL* list, const SDrawStateSDL* state, SDL_GPUTexture* texture,
                                   uint32_t sampler, uint32_t uniform, uint32_t blendConstant, uint32_t vertexCount,
                                   uint32_t indexCount, uint32_t** indices);
SDrawVertexSDL* DrawListReserveVertices(SDrawListSDL* list, uint32_t count, uint32_t* first);
bool DrawListAddMesh(SDrawListSDL* list, const SDrawStateSDL* state, SDL_GPUTexture* texture, uint32_t sampler,
                     uint32_t uniform, uint32_t blendConstant, SDL_GPUBuffer* vertexBuffer, SDL_GPUBuffer* indexBuffer,
                     bool sixteenBitIndices, uint32_t firstIndex, uint32_t indexCount, uint32_t vertexOffset);
void DrawListSetExtraTextures(SDrawListSDL* list, uint32_t count, SDL_GPUTexture* const* textures,
                              const uint32_t* samplers);
void DrawListAddPass(SDrawListSDL* list, FnDrawPassSDL callback, void* userData, SDL_GPUTexture* colourTarget,
                     bool clearColour);
void DrawListAddTargetPass(SDrawListSDL* list, SDL_GPUTexture* colourTarget, bool clearColour,
                           SDL_GPUTexture* depthTarget, bool clearDepth);
void DrawListCancelPasses(SDrawListSDL* list, void* userData);
void DrawListSetColorMaskOverride(SDrawListSDL* list, uint8_t mask);
void DrawListSetOverride(SDrawListSDL* list, const SDrawOverrideSDL* override);
void DrawListClearOverride(SDrawListSDL* list);
void DrawListKeepColor(SDrawListSDL* list);
SDrawVertexSDL* DrawListFillRect(SDrawListSDL* list, float left, float top, float right, float bottom,
                                 uint32_t colour, bool colourWrites, bool depthWrites, uint8_t alpha);
void DrawListSubmit(SDrawListSDL* list, SDL_GPUCommandBuffer* commandBuffer);

// A column-major matrix mapping pixels (0, 0 top left) of a width x height target to clip space.
void DrawPixelToClip(float matrix[16], float width, float height);
// The program index of surfacelight.
uint8_t DrawSurfaceLightShader();

// The pipeline of a state (created on first use; null when the cache is full or creation failed).
SDL_GPUGraphicsPipeline* FindPipeline(SDrawListSDL* list, const SDrawStateSDL* state);
// Releases every cached pipeline (DrawListClose).
void DrawPipelinesRelease(SDrawListSDL* list);
// The 18 samplers (created at open, released at close).
bool DrawSamplersCreate(SDrawListSDL* list);
void DrawSamplersRelease(SDrawListSDL* list);

// Drop traces (KELVANE_TRACE_DROPS).
bool DrawTraceEnabled();
void DrawTraceReason(const char* text);
void DrawTraceEntry(uint32_t kind, const char* name, bool drawn);
void DrawTraceFrame(uint32_t frame);
// The colour and alpha blend of a blending state (preset, or derived from (A - B) x C + D).
void DrawBlendFactors(const SDrawStateSDL& state, SDL_GPUColorTargetBlendState* blend);
