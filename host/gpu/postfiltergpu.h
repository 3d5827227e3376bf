// The GPU side of the post filter: the textures, pipelines and buffers a filter makes on its
// first update, the passes it records into the frame's draw list, and the two pass callbacks
// (bloom and the main chain) that drive the "postfilter" program inside the frame's command
// buffer.
#pragma once

#include "host/gpu/postfilterblur.h"
#include "host/gpu/postfilterframe.h"

#include <SDL3/SDL_gpu.h>

#include <cstdint>

struct SDrawListSDL;
struct SGpuSDL;
class ZPostFilterSDL;

constexpr int kPostPipelines = 7;
constexpr int kPostTextures = 11;

struct SPostGpuSDL {
    SGpuSDL* m_pGpu;                                   // null until set up
    SDL_GPUShader* m_pVertexShader;
    SDL_GPUShader* m_pFragmentShader;
    SDL_GPUGraphicsPipeline* m_apPipelines[kPostPipelines];
    SDL_GPUGraphicsPipeline* m_apFloatPipelines[kPostPipelines];
    bool m_bHighPrecision;
    SDL_GPUSampler* m_pClamp;
    SDL_GPUSampler* m_pRepeat;
    SDL_GPUTexture* m_apTextures[kPostTextures];       // T0 .. T10
    uint32_t m_lWidth, m_lHeight;                      // the frame target's size at set-up
    SDL_GPUBuffer* m_pQuad;
    SDL_GPUBuffer* m_pGeometryBuffer;
    SDL_GPUTransferBuffer* m_pTransfer;
    SPostVertexSDL* m_pGeometry;                       // the CPU geometry store
    uint32_t m_alViewport[4];                          // x0, y0, x1, y1 (logical)
    bool m_bReady;
    bool m_bTried;
    SPcBlurStateSDL m_PcBlur;
};

// One full-screen pass of the "postfilter" program.
struct SPostPassSDL {
    SDL_GPUTexture* m_pTarget;
    int m_lPipeline;
    SDL_GPUTexture* m_pSource;
    SDL_GPUTexture* m_pSecond;
    SDL_GPUTexture* m_pThird;
    bool m_bRepeat;
    SDL_GPUBuffer* m_pVertices;
    uint32_t m_lFirst;
    uint32_t m_lCount;
    float m_fBlendConstant;
    float m_afPass[4];
    float m_afStep[4];
    float m_afTint[4];
};

// Sets the filter's GPU side up (once; false when it is off).
bool PostGpuSetUp(SPostGpuSDL* gpu);
// Releases everything and clears the record (the viewport is kept).
void PostGpuClose(SPostGpuSDL* gpu);
bool UploadQuad(SPostGpuSDL* gpu);

void PostRun(SPostGpuSDL* gpu, SDL_GPUCommandBuffer* cmd, const SPostPassSDL* pass);
void PostBlurAny(SPostGpuSDL* gpu, SDL_GPUCommandBuffer* cmd, const SPostFrameSDL* frame, SDL_GPUTexture* texture,
                 float amount, float intensity, int level);
// Pass callbacks; the user data is the filter.
void RunBloom(void* filter, SDL_GPUCommandBuffer* cmd);
void RunMain(void* filter, SDL_GPUCommandBuffer* cmd);
// One quad over the viewport into the draw list (depth test code, depth write, colour mask,
// alpha byte, depth).
void AddScreenQuad(SDrawListSDL* list, const uint32_t* viewport, uint8_t depthTest, bool depthWrite,
                   uint8_t colourMask, uint8_t alpha, float depth);
// Whether the filter would record its main pass for this frame.
bool PostWantsMain(const SPostFrameSDL* frame);
