// The enhancement module's GPU objects and its full-screen draw (shared by its pass files).
#pragma once

#include "host/gpu/gpudevice.h"

#include <SDL3/SDL_gpu.h>

#include <cstdint>

enum EEnhanceProgramSDL {
    eEnhanceOcclusion = 0,
    eEnhanceBlur = 1,
    eEnhanceApply = 2,
    eEnhanceFxaa = 3,
    eEnhanceBrightness = 4,
    eEnhanceProgramCount = 5,
};

// The 208-byte uniform block EnhanceUniforms, then the scissor in picture pixels.
struct SEnhancePassSDL {
    float m_afClipToCamera[16];
    float m_afCameraToClip[16];
    float m_afTarget[4];
    float m_afOcclusion[4];
    float m_afFog[4];
    float m_afBlur[4];
    float m_afGrade[4];
    int32_t m_alScissor[4];   // x, y, width, height
};
static_assert(sizeof(SEnhancePassSDL) == 208 + 16);

constexpr uint32_t kEnhancePassMax = 16;

// The work textures: W0 and W1 hold the occlusion term, W2 a copy of the picture.
enum EEnhanceWorkSDL { eEnhanceW0 = 0, eEnhanceW1 = 1, eEnhanceW2 = 2 };

// Makes the GPU objects on the first call; false when that failed once (logged) or there is no
// device.
bool EnhanceOpen(SGpuSDL* gpu);
SDL_GPUTexture* EnhanceWork(EEnhanceWorkSDL which);
// A cleared record for the viewport from this GPU frame's pool; null when the pool is used up or
// the viewport has no area in the picture.
SEnhancePassSDL* EnhanceNewPass(const unsigned viewport[4]);
// One render pass on target: the program over the record's scissor, source in texture slot 0
// and the depth target (or source again) in slot 1.
void EnhanceDraw(SDL_GPUCommandBuffer* cmd, EEnhanceProgramSDL program, SDL_GPUTexture* target,
                 SDL_GPUTexture* source, const SEnhancePassSDL* record);
// Copies the whole picture into W2 in a copy pass.
void EnhanceCopyPicture(SDL_GPUCommandBuffer* cmd);
