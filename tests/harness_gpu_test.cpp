// The window and GPU chain end to end: an SDL window under X11, an SDL GPU device on SPIR-V
// (Mesa's software Vulkan), a cleared swapchain, and a triangle drawn offscreen and read back.
#include "tests/support/gpuharness.h"

#include <gtest/gtest.h>

#include <cstdlib>

// Two checks share one GPU device here: clearing the window's swapchain, then drawing a triangle
// offscreen and comparing its pixels. The precompiled SPIR-V arrays declared below go through
// MakeShader into a graphics pipeline, which a render pass uses to fill a small texture. That
// texture is then read back to CPU memory. Each half submits its own command buffer, and the
// harness must open first and close last because every GPU object hangs off its device.
extern const unsigned char kvn_spv_solid_vert[];
extern const unsigned kvn_spv_solid_vert_size;
extern const unsigned char kvn_spv_solid_frag[];
extern const unsigned kvn_spv_solid_frag_size;

namespace {

SDL_GPUShader* MakeShader(SDL_GPUDevice* device, const unsigned char* code, unsigned size,
                          SDL_GPUShaderStage stage)
{
    // Zero-initialisation leaves the sampler, storage and uniform buffer counts at 0, so a shader
    // that binds such resources needs those counts set here as well.
    SDL_GPUShaderCreateInfo info{};
    info.code = code;
    info.code_size = size;
    info.entrypoint = "main";
    info.format = SDL_GPU_SHADERFORMAT_SPIRV;
    info.stage = stage;
    return SDL_CreateGPUShader(device, &info);
}

TEST(HarnessGpu, WindowSwapchainAndOffscreenTriangle)
{
    kvntest::SGpuHarness h = kvntest::GpuHarnessOpen(64, 64);
    ASSERT_TRUE(h.ok) << h.error;
    EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
    EXPECT_STREQ(SDL_GetGPUDeviceDriver(h.device), "vulkan");

    // Clear the swapchain once.
    SDL_GPUCommandBuffer* cmd = SDL_AcquireGPUCommandBuffer(h.device);
    ASSERT_NE(cmd, nullptr);
    SDL_GPUTexture* swapchain = nullptr;
    // The call can succeed and still hand back a null texture, for instance for a minimised
    // window, so the pointer gets its own check.
    ASSERT_TRUE(SDL_WaitAndAcquireGPUSwapchainTexture(cmd, h.window, &swapchain, nullptr, nullptr));
    ASSERT_NE(swapchain, nullptr);
    SDL_GPUColorTargetInfo clear{};
    clear.texture = swapchain;
    clear.clear_color = {0.1f, 0.2f, 0.3f, 1.0f};
    clear.load_op = SDL_GPU_LOADOP_CLEAR;
    clear.store_op = SDL_GPU_STOREOP_STORE;
    // The pass holds no draws; the load op alone does the clear as the pass begins.
    SDL_EndGPURenderPass(SDL_BeginGPURenderPass(cmd, &clear, 1, nullptr));
    // Submitting also presents the swapchain texture acquired on this command buffer.
    ASSERT_TRUE(SDL_SubmitGPUCommandBuffer(cmd));

    // Draw the full-target triangle into an offscreen texture and read it back.
    SDL_GPUShader* vs = MakeShader(h.device, kvn_spv_solid_vert, kvn_spv_solid_vert_size, SDL_GPU_SHADERSTAGE_VERTEX);
    SDL_GPUShader* fs = MakeShader(h.device, kvn_spv_solid_frag, kvn_spv_solid_frag_size, SDL_GPU_SHADERSTAGE_FRAGMENT);
    ASSERT_NE(vs, nullptr) << SDL_GetError();
    ASSERT_NE(fs, nullptr) << SDL_GetError();
    // Blending stays disabled in the zeroed blend state, so the fragment output replaces the
    // cleared colour unmixed.
    SDL_GPUColorTargetDescription target{};
    target.format = SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM;
    SDL_GPUGraphicsPipelineCreateInfo pinfo{};
    pinfo.vertex_shader = vs;
    pinfo.fragment_shader = fs;
    pinfo.primitive_type = SDL_GPU_PRIMITIVETYPE_TRIANGLELIST;
    pinfo.target_info.color_target_descriptions = &target;
    pinfo.target_info.num_color_targets = 1;
    SDL_GPUGraphicsPipeline* pipeline = SDL_CreateGPUGraphicsPipeline(h.device, &pinfo);
    ASSERT_NE(pipeline, nullptr) << SDL_GetError();

    const int w = 32, hgt = 16;
    SDL_GPUTexture* tex = kvntest::GpuHarnessTarget(h, w, hgt);
    ASSERT_NE(tex, nullptr) << SDL_GetError();
    cmd = SDL_AcquireGPUCommandBuffer(h.device);
    SDL_GPUColorTargetInfo color{};
    color.texture = tex;
    color.clear_color = {0, 0, 0, 0};
    color.load_op = SDL_GPU_LOADOP_CLEAR;
    color.store_op = SDL_GPU_STOREOP_STORE;
    SDL_GPURenderPass* pass = SDL_BeginGPURenderPass(cmd, &color, 1, nullptr);
    SDL_BindGPUGraphicsPipeline(pass, pipeline);
    // No vertex buffer is bound and the pipeline declares no vertex inputs, so the vertex shader
    // has to produce the three positions itself.
    SDL_DrawGPUPrimitives(pass, 3, 1, 0, 0);
    SDL_EndGPURenderPass(pass);
    ASSERT_TRUE(SDL_SubmitGPUCommandBuffer(cmd));

    std::vector<uint8_t> px;
    ASSERT_TRUE(kvntest::GpuHarnessReadback(h, tex, w, hgt, &px));
    // Four bytes per pixel with no row padding: 32 * 16 * 4 = 2048, which is what lets the loop
    // index pixels as i * 4.
    ASSERT_EQ(px.size(), size_t(w * hgt * 4));
    for (int i = 0; i < w * hgt; ++i) {
        // The target was cleared to zero, so a pixel the triangle missed would read 0 here and
        // fail; the tolerance of 1 absorbs rounding to 8 bits.
        ASSERT_NEAR(px[i * 4 + 0], 64, 1) << "pixel " << i;
        ASSERT_NEAR(px[i * 4 + 1], 128, 1) << "pixel " << i;
        ASSERT_NEAR(px[i * 4 + 2], 191, 1) << "pixel " << i;
        ASSERT_EQ(px[i * 4 + 3], 255) << "pixel " << i;
    }

    SDL_ReleaseGPUTexture(h.device, tex);
    SDL_ReleaseGPUGraphicsPipeline(h.device, pipeline);
    SDL_ReleaseGPUShader(h.device, vs);
    SDL_ReleaseGPUShader(h.device, fs);
    kvntest::GpuHarnessClose(h);
}

}  // namespace
