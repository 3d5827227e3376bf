// A Dear ImGui frame through the SDL3 platform backend and the SDL GPU renderer backend,
// drawn offscreen and read back.
#include "tests/support/gpuharness.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_impl_sdl3.h>
#include <imgui_impl_sdlgpu3.h>

namespace {

// Two ImGui frames are built and rendered into an offscreen texture, and the pixels left by the
// second are read back and counted. Within a frame the order is fixed: backend new-frame calls,
// ImGui::NewFrame, widgets, Render, upload of the draw data, then the render pass.
TEST(HarnessImgui, FrameRendersThroughSdlGpuBackend)
{
    EXPECT_GE(IMGUI_VERSION_NUM, 19200);
    kvntest::SGpuHarness h = kvntest::GpuHarnessOpen(128, 96);
    ASSERT_TRUE(h.ok) << h.error;

    IMGUI_CHECKVERSION();
    ImGuiContext* ctx = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // A null name keeps ImGui from loading or saving window settings on disk, so earlier runs
    // cannot affect the layout.
    io.IniFilename = nullptr;
    ASSERT_TRUE(ImGui_ImplSDL3_InitForSDLGPU(h.window));
    ImGui_ImplSDLGPU3_InitInfo init{};
    init.Device = h.device;
    // This has to match the format of the texture rendered to, since the backend builds its
    // pipeline for it.
    init.ColorTargetFormat = SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM;
    init.MSAASamples = SDL_GPU_SAMPLECOUNT_1;
    ASSERT_TRUE(ImGui_ImplSDLGPU3_Init(&init));

    const int w = 128, hgt = 96;
    SDL_GPUTexture* tex = kvntest::GpuHarnessTarget(h, w, hgt);
    ASSERT_NE(tex, nullptr);
    std::vector<uint8_t> px;
    for (int frame = 0; frame < 2; ++frame) {
        ImGui_ImplSDLGPU3_NewFrame();
        ImGui_ImplSDL3_NewFrame();
        // The SDL3 backend has just set the display size from the window; overriding it must come
        // after that and before ImGui::NewFrame reads it.
        io.DisplaySize = ImVec2(float(w), float(hgt));
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(float(w), float(hgt)));
        ImGui::Begin("Harness");
        ImGui::TextUnformatted("Kelvane");
        ImGui::End();
        ImGui::Render();
        ImDrawData* draw = ImGui::GetDrawData();
        ASSERT_GT(draw->TotalVtxCount, 0);

        SDL_GPUCommandBuffer* cmd = SDL_AcquireGPUCommandBuffer(h.device);
        // This uploads vertices and indices in a copy pass, which cannot run inside a render pass,
        // so it precedes the begin call.
        ImGui_ImplSDLGPU3_PrepareDrawData(draw, cmd);
        SDL_GPUColorTargetInfo color{};
        color.texture = tex;
        color.clear_color = {0, 0, 0, 0};
        color.load_op = SDL_GPU_LOADOP_CLEAR;
        color.store_op = SDL_GPU_STOREOP_STORE;
        SDL_GPURenderPass* pass = SDL_BeginGPURenderPass(cmd, &color, 1, nullptr);
        ImGui_ImplSDLGPU3_RenderDrawData(draw, cmd, pass);
        SDL_EndGPURenderPass(pass);
        ASSERT_TRUE(SDL_SubmitGPUCommandBuffer(cmd));
    }
    ASSERT_TRUE(kvntest::GpuHarnessReadback(h, tex, w, hgt, &px));
    // The window background covers the target: almost every pixel is opaque and not black.
    int painted = 0;
    for (int i = 0; i < w * hgt; ++i)
        if (px[i * 4 + 3] > 200 && (px[i * 4] | px[i * 4 + 1] | px[i * 4 + 2]) != 0)
            ++painted;
    // Integer arithmetic gives 12288 * 9 / 10 = 11059, so at least 11060 pixels must count.
    EXPECT_GT(painted, w * hgt * 9 / 10);

    SDL_ReleaseGPUTexture(h.device, tex);
    // Both backends keep their state in the ImGui context, so they shut down before it is
    // destroyed.
    ImGui_ImplSDLGPU3_Shutdown();
    ImGui_ImplSDL3_Shutdown();
    ImGui::DestroyContext(ctx);
    kvntest::GpuHarnessClose(h);
}

}  // namespace
