// The preview's depth-of-field pass on Mesa's software Vulkan: a flat picture over a depth target
// cleared to the stored depth of one view distance, and the near-field blur amount the pass
// writes in alpha read back.
#include "host/gpu/tests/gputestsupport.h"
#include "host/launcher/launchermodel.h"
#include "host/launcher/previewdraw.h"
#include "host/launcher/previewstate.h"

#include <SDL3/SDL.h>

namespace {

constexpr int kSide = 32;

SDL_GPUTexture* MakeTexture(SDL_GPUTextureFormat format, SDL_GPUTextureUsageFlags usage)
{
    SDL_GPUTextureCreateInfo info{};
    info.type = SDL_GPU_TEXTURETYPE_2D;
    info.format = format;
    info.usage = usage;
    info.width = kSide;
    info.height = kSide;
    info.layer_count_or_depth = 1;
    info.num_levels = 1;
    return SDL_CreateGPUTexture(s_Gpu.m_pDevice, &info);
}

// The stored depth of view distance `z` under the preview's projection (0 near, 1 far).
float StoredDepth(float nearPlane, float farPlane, float z)
{
    return farPlane * (z - nearPlane) / (z * (farPlane - nearPlane));
}

class PreviewDofGpu : public kvntest::GpuDrawTest {
protected:
    void SetUp() override
    {
        kvntest::GpuDrawTest::SetUp();
        LauncherModelInit(s_Gpu.m_pDevice, SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM);
    }
    void TearDown() override { LauncherModelShutdown(); }

    // The first pass over a grey picture whose every depth is that of distance `z`; the alpha byte.
    static int NearBlurAt(float distance, float radius, float z)
    {
        SPreviewModelState* m = PreviewState();
        const SDL_GPUTextureUsageFlags colourUse = SDL_GPU_TEXTUREUSAGE_SAMPLER | SDL_GPU_TEXTUREUSAGE_COLOR_TARGET;
        SDL_GPUTexture* colour = MakeTexture(SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM, colourUse);
        SDL_GPUTexture* output = MakeTexture(SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM, colourUse);
        SDL_GPUTexture* depth =
            MakeTexture(m->m_eDepthFormat, SDL_GPU_TEXTUREUSAGE_SAMPLER | SDL_GPU_TEXTUREUSAGE_DEPTH_STENCIL_TARGET);
        SLauncherDofUniforms u;
        PreviewDofUniforms(distance, radius, kSide, kSide, &u);
        SDL_GPUCommandBuffer* cmd = SDL_AcquireGPUCommandBuffer(s_Gpu.m_pDevice);
        SDL_GPUColorTargetInfo clearColour{};
        clearColour.texture = colour;
        clearColour.clear_color = SDL_FColor{0.5f, 0.5f, 0.5f, 1.0f};
        clearColour.load_op = SDL_GPU_LOADOP_CLEAR;
        clearColour.store_op = SDL_GPU_STOREOP_STORE;
        SDL_GPUDepthStencilTargetInfo clearDepth{};
        clearDepth.texture = depth;
        clearDepth.clear_depth = StoredDepth(u.Occlusion[0], u.Occlusion[1], z);
        clearDepth.load_op = SDL_GPU_LOADOP_CLEAR;
        clearDepth.store_op = SDL_GPU_STOREOP_STORE;
        clearDepth.stencil_load_op = SDL_GPU_LOADOP_DONT_CARE;
        clearDepth.stencil_store_op = SDL_GPU_STOREOP_DONT_CARE;
        if (SDL_GPURenderPass* pass = SDL_BeginGPURenderPass(cmd, &clearColour, 1, &clearDepth))
            SDL_EndGPURenderPass(pass);
        DrawDofPass(cmd, output, m->m_pDofPipeline, kSide, kSide, colour, depth, u);
        SDL_SubmitGPUCommandBuffer(cmd);
        kvntest::SPicture picture;
        const bool read = kvntest::GpuReadTexture(output, kSide, kSide, &picture);
        for (SDL_GPUTexture* t : {colour, output, depth})
            SDL_ReleaseGPUTexture(s_Gpu.m_pDevice, t);
        return read ? picture.At(kSide / 2, kSide / 2)[3] : -1;
    }
};

TEST_F(PreviewDofGpu, TheNearBlurInAlphaFollowsTheViewDistance)
{
    ASSERT_TRUE(PreviewState()->m_bDepthOfFieldAvailable);
    // d 2.48, r 1: near 1.23, far 3.73, in focus 1.68 to 2.28, near transition 0.5, strength 0.28.
    struct SCase {
        float z;
        int alpha;
    } const cases[] = {
        {1.33f, 50},   // 0.35 in front of the band: 0.28 x 0.7 of the full near blur
        {1.98f, 0},    // the focus distance
        {3.63f, 0},    // behind the band: blurred far, no near-field amount
    };
    for (const SCase& c : cases)
        EXPECT_NEAR(NearBlurAt(2.48f, 1.0f, c.z), c.alpha, 3) << "view distance " << c.z;
}

}  // namespace
