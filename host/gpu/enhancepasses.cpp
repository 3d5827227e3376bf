// The three enhancements as the frame meets them: ambient occlusion before the post filter,
// FXAA after it (both as draw-list passes) and the brightness curve at the end of the frame.
#include "host/gpu/enhance.h"

#include "host/gpu/enhancemodule.h"
#include "host/settings.h"

#include <SDL3/SDL.h>

namespace {

// Each entry point checks its setting, makes sure the GPU objects exist and fills a pass record.
// The two draw-list hooks draw nothing themselves: they queue a callback, which later records its
// render passes on the command buffer it is given. The brightness step has no list and draws
// straight into the frame's command buffer. A pass cannot sample the texture it writes, so FXAA
// and brightness read the copy in W2, while occlusion swaps between W0 and W1 before it touches
// the picture.
constexpr float kOcclusionRadius = 60.0f;
constexpr float kOcclusionBias = 2.0f;
constexpr float kBlurSharpness = 24.0f;

// The term is made in W0, blurred along one axis into W1 and along the other back into W0, then
// applied to the picture. One record serves all four draws and is changed between them, so this
// relies on EnhanceDraw taking in the values before it returns.
void RunOcclusion(void* userData, SDL_GPUCommandBuffer* cmd)
{
    SEnhancePassSDL* record = static_cast<SEnhancePassSDL*>(userData);
    SDL_GPUTexture* w0 = EnhanceWork(eEnhanceW0);
    SDL_GPUTexture* w1 = EnhanceWork(eEnhanceW1);
    // W1 fills the source slot here because W0 is the target of this pass and cannot be bound as
    // its texture.
    EnhanceDraw(cmd, eEnhanceOcclusion, w0, w1, record);
    record->m_afBlur[0] = 1.0f;
    record->m_afBlur[1] = 0.0f;
    EnhanceDraw(cmd, eEnhanceBlur, w1, w0, record);
    record->m_afBlur[0] = 0.0f;
    record->m_afBlur[1] = 1.0f;
    EnhanceDraw(cmd, eEnhanceBlur, w0, w1, record);
    EnhanceDraw(cmd, eEnhanceApply, s_Gpu.m_pPicture, w0, record);
}

void RunFxaa(void* userData, SDL_GPUCommandBuffer* cmd)
{
    const SEnhancePassSDL* record = static_cast<const SEnhancePassSDL*>(userData);
    EnhanceCopyPicture(cmd);
    EnhanceDraw(cmd, eEnhanceFxaa, s_Gpu.m_pPicture, EnhanceWork(eEnhanceW2), record);
}

}  // namespace

void EnhanceBeforePostFilter(SDrawListSDL* list, const float cameraToClip[16], float fogScale, float fogOffset,
                             const unsigned viewport[4])
{
    const SSettingsSDL* settings = Settings();
    // The occlusion pass reads depth as a texture, so it is left out when the depth format can
    // only be a render target.
    if (!list || !list->m_pGpu || settings->m_lAmbientOcclusion < 1 || !list->m_pGpu->m_bDepthSampleable)
        return;
    float inverse[16];
    // Tested before EnhanceNewPass, so a matrix without an inverse does not use up a record of the
    // frame's pool.
    if (!EnhanceInvert4(cameraToClip, inverse))
        return;
    if (!EnhanceOpen(list->m_pGpu))
        return;
    SEnhancePassSDL* record = EnhanceNewPass(viewport);
    if (!record)
        return;
    SDL_memcpy(record->m_afClipToCamera, inverse, sizeof(inverse));
    SDL_memcpy(record->m_afCameraToClip, cameraToClip, sizeof(record->m_afCameraToClip));
    record->m_afOcclusion[0] = kOcclusionRadius;
    // Each step of the setting adds 0.05: a setting of 10 gives 0.5 and 20 gives 1.0.
    record->m_afOcclusion[1] = float(settings->m_lAmbientOcclusion) * 5.0f / 100.0f;
    record->m_afOcclusion[2] = kOcclusionBias;
    record->m_afFog[0] = fogScale;
    record->m_afFog[1] = fogOffset;
    record->m_afBlur[2] = kBlurSharpness;
    // The list keeps only the pointer to the record, which has to stay valid until the pass runs.
    DrawListAddPass(list, RunOcclusion, record, list->m_pGpu->m_pPicture, false);
}

void EnhanceAfterPostFilter(SDrawListSDL* list, const unsigned viewport[4])
{
    if (!list || !list->m_pGpu || Settings()->m_eAntiAliasing != AA_FXAA)
        return;
    if (!EnhanceOpen(list->m_pGpu))
        return;
    if (SEnhancePassSDL* record = EnhanceNewPass(viewport))
        DrawListAddPass(list, RunFxaa, record, list->m_pGpu->m_pPicture, false);
}

void EnhanceFinishFrame(SGpuSDL* gpu)
{
    const int32_t brightness = Settings()->m_lBrightness;
    // 100 is the neutral value (the factor below would be 1.0), so both the copy and the draw are
    // saved; zero and negative values must stop here because brightness is a divisor.
    if (!gpu || brightness == 100 || brightness <= 0 || !gpu->m_pFrame || !EnhanceOpen(gpu))
        return;
    // This record does not come from the pool, so a frame that used up all its records still gets
    // its brightness. It is static and must be cleared each time.
    static SEnhancePassSDL s_Grade;
    SDL_zero(s_Grade);
    const SGpuViewSDL& v = GpuView();
    // x and y stay zero from the clear, so the scissor covers the whole picture and not one
    // viewport.
    s_Grade.m_alScissor[2] = int32_t(v.m_lPictureWidth);
    s_Grade.m_alScissor[3] = int32_t(v.m_lPictureHeight);
    s_Grade.m_afTarget[0] = float(v.m_lPictureWidth);
    s_Grade.m_afTarget[1] = float(v.m_lPictureHeight);
    s_Grade.m_afTarget[2] = 1.0f / float(v.m_lPictureWidth);
    s_Grade.m_afTarget[3] = 1.0f / float(v.m_lPictureHeight);
    // Values above 100 give a factor below one: 125 becomes 0.8, while 50 becomes 2.0.
    s_Grade.m_afGrade[0] = 100.0f / float(brightness);
    EnhanceCopyPicture(gpu->m_pFrame);
    EnhanceDraw(gpu->m_pFrame, eEnhanceBrightness, gpu->m_pPicture, EnhanceWork(eEnhanceW2), &s_Grade);
}
