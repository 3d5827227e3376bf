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

// The model-only picture of a triangle around the origin: drawn into the target (its centre
// covered, a corner left transparent); nothing drawn and false without a model.
TEST_F(PreviewDofGpu, TheModelIsDrawnCentredOnATransparentCaptureAndSaysSo)
{
    SDL_GPUTexture* target = MakeTexture(SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM,
                                         SDL_GPU_TEXTUREUSAGE_SAMPLER | SDL_GPU_TEXTUREUSAGE_COLOR_TARGET);
    SDL_GPUCommandBuffer* cmd = SDL_AcquireGPUCommandBuffer(s_Gpu.m_pDevice);
    EXPECT_FALSE(LauncherModelDraw(cmd, target, kSide, kSide, 0.0f, true)) << "no model yet";
    SDL_SubmitGPUCommandBuffer(cmd);

    SPreviewVertex vertices[3] = {};
    const float corners[3][2] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {0.0f, 1.2f}};
    for (int v = 0; v < 3; ++v) {
        vertices[v].m_vPosition[0] = corners[v][0];
        vertices[v].m_vPosition[1] = corners[v][1];
        vertices[v].m_vPosition[3] = 1.0f;
        vertices[v].m_vNormal[2] = 1.0f;
        SDL_memset(vertices[v].m_aColour, 128, 4);
    }
    uint16_t indices[3] = {0, 1, 2};
    auto* model = static_cast<SCpuModelData*>(SDL_calloc(1, sizeof(SCpuModelData)));
    model->m_pVertices = vertices;
    model->m_lVertexCount = 3;
    model->m_pIndices = indices;
    model->m_lIndexCount = 3;
    model->m_lSubMeshCount = 1;
    SCpuSubMesh& sub = model->m_aSubMeshes[0];
    sub.m_lVertexCount = 3;
    sub.m_lIndexCount = 3;
    sub.m_bSwitch2 = sub.m_bSwitch3 = 1;
    for (int k = 0; k < 4; ++k)
        sub.m_vColourScale[k] = sub.m_vSpecularColour[k] = sub.m_vReflectionColour[k] = 1.0f;
    sub.m_vBumpScale[0] = sub.m_vBumpScale[1] = 1.0f;
    model->m_fRadius = 1.2f;
    model->m_bReady = 1;
    UploadCpuModelToGpu(*model);
    SDL_free(model);
    ASSERT_TRUE(LauncherModelReady());

    cmd = SDL_AcquireGPUCommandBuffer(s_Gpu.m_pDevice);
    EXPECT_TRUE(LauncherModelDraw(cmd, target, kSide, kSide, 0.0f, true));
    SDL_SubmitGPUCommandBuffer(cmd);
    kvntest::SPicture picture;
    ASSERT_TRUE(kvntest::GpuReadTexture(target, kSide, kSide, &picture));
    SDL_ReleaseGPUTexture(s_Gpu.m_pDevice, target);
    const uint8_t* centre = picture.At(kSide / 2, kSide / 2);
    EXPECT_GT(centre[0] + centre[1] + centre[2], 0) << "the triangle covers the centre";
    const uint8_t clear[4] = {0, 0, 0, 0};
    EXPECT_TRUE(kvntest::PixelNear(picture.At(0, 0), clear, 0)) << "a transparent corner";
}

}  // namespace
