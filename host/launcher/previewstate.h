// The preview's one state record, shared by its loading (launchermodel.cpp) and drawing
// (previewdraw*.cpp) halves. Main thread only, except `m_Done`, which the worker sets last.
#pragma once

#include "host/launcher/previewload.h"

#include <SDL3/SDL_atomic.h>
#include <SDL3/SDL_gpu.h>
#include <SDL3/SDL_thread.h>

struct SGpuSubMesh {
    uint32_t m_lFirstIndex, m_lIndexCount;
    int32_t m_aiTextures[4];                 // into the model's textures, -1 none
    uint8_t m_bSecondTextureOn, m_bSwitch2, m_bSwitch3;
    float m_vColourScale[4];
    float m_vSpecularColour[4];
    float m_fSpecularPower;
    float m_fSpecularLevel;
    float m_vReflectionColour[4];
    float m_fReflectionLevel;
    float m_vBumpScale[2];
};

struct SPreviewModelState {
    SDL_GPUDevice* m_pDevice;
    SDL_GPUTextureFormat m_eColourFormat;
    SDL_GPUTextureFormat m_eDepthFormat;
    SDL_GPUSampleCount m_eSamples;
    SDL_GPUGraphicsPipeline* m_pMainPipeline;
    SDL_GPUGraphicsPipeline* m_pDepthPipeline;
    SDL_GPUGraphicsPipeline* m_pDofPipeline;
    SDL_GPUGraphicsPipeline* m_pDofFinishPipeline;
    SDL_GPUSampler* m_pSamplerA;
    SDL_GPUSampler* m_pSamplerB;
    SDL_GPUSampler* m_pSamplerC;
    SDL_GPUTexture* m_pMsColour;
    SDL_GPUTexture* m_pDepth;
    SDL_GPUTexture* m_pDofColour;
    SDL_GPUTexture* m_pDofDepth;
    SDL_GPUTexture* m_pDofOutput;
    int m_iTargetWidth, m_iTargetHeight;
    uint8_t m_bDepthOfFieldAvailable;
    SDL_GPUTexture* m_pWhite;
    SDL_GPUTexture* m_pFlatNormal;
    SDL_GPUTexture* m_pGrey;
    SDL_GPUTexture* m_pRamp;
    SDL_GPUTexture* m_pCube;

    char m_szSourcePath[512];
    SDL_Thread* m_pWorker;
    SDL_AtomicInt m_Done;
    SLoadJob* m_pPendingJob;

    SDL_GPUBuffer* m_pVertexBuffer;
    SDL_GPUBuffer* m_pIndexBuffer;
    SDL_GPUTexture* m_apTextures[kPreviewMaxTextures];
    uint32_t m_lTextureCount;
    SGpuSubMesh m_aSubMeshes[kPreviewMaxSubMeshes];
    uint32_t m_lSubMeshCount;
    float m_fRadius;
    uint8_t m_bReady;
    float m_fSpinAngle, m_fSpinTime;
};

SPreviewModelState* PreviewState();
// Main thread: replaces the GPU model by the CPU model; releases the GPU model.
void UploadCpuModelToGpu(const SCpuModelData& model);
void ReleaseModelGpuResources();
// Waits for a running worker, frees its job, clears the done flag.
void PreviewStopWorker();
