// The HUD kit's band, icons and glyphs painted through Dear ImGui and its SDL GPU backend under
// Xvfb, read back at probe points in their colours.
#include "game/gui/hud/hudicons.h"
#include "game/gui/hud/hudprimitives.h"
#include "tests/support/gpuharness.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_impl_sdl3.h>
#include <imgui_impl_sdlgpu3.h>

#include <cstdlib>
#include <vector>

namespace {

constexpr int kW = 160;
constexpr int kH = 96;

class HudKitDraw : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Harness = kvntest::GpuHarnessOpen(kW, kH);
        ASSERT_TRUE(m_Harness.ok) << m_Harness.error;
        m_pContext = ImGui::CreateContext();
        ImGui::GetIO().IniFilename = nullptr;
        ASSERT_TRUE(ImGui_ImplSDL3_InitForSDLGPU(m_Harness.window));
        ImGui_ImplSDLGPU3_InitInfo init{};
        init.Device = m_Harness.device;
        init.ColorTargetFormat = SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM;
        init.MSAASamples = SDL_GPU_SAMPLECOUNT_1;
        ASSERT_TRUE(ImGui_ImplSDLGPU3_Init(&init));
        m_bBackend = true;
        ImGui_ImplSDLGPU3_NewFrame();
        ImGui_ImplSDL3_NewFrame();
        ImGui::GetIO().DisplaySize = ImVec2(float(kW), float(kH));
        ImGui::NewFrame();
    }
    void TearDown() override
    {
        if (m_bBackend) {
            ImGui_ImplSDLGPU3_Shutdown();
            ImGui_ImplSDL3_Shutdown();
        }
        if (m_pContext)
            ImGui::DestroyContext(m_pContext);
        kvntest::GpuHarnessClose(m_Harness);
    }
    // Renders the frame onto a target cleared to mid grey and reads it back.
    void Render()
    {
        ImGui::Render();
        SDL_GPUTexture* tex = kvntest::GpuHarnessTarget(m_Harness, kW, kH);
        ASSERT_NE(tex, nullptr);
        SDL_GPUCommandBuffer* cmd = SDL_AcquireGPUCommandBuffer(m_Harness.device);
        ImGui_ImplSDLGPU3_PrepareDrawData(ImGui::GetDrawData(), cmd);
        SDL_GPUColorTargetInfo color{};
        color.texture = tex;
        color.clear_color = SDL_FColor{0.5f, 0.5f, 0.5f, 1.0f};
        color.load_op = SDL_GPU_LOADOP_CLEAR;
        color.store_op = SDL_GPU_STOREOP_STORE;
        SDL_GPURenderPass* pass = SDL_BeginGPURenderPass(cmd, &color, 1, nullptr);
        ImGui_ImplSDLGPU3_RenderDrawData(ImGui::GetDrawData(), cmd, pass);
        SDL_EndGPURenderPass(pass);
        ASSERT_TRUE(SDL_SubmitGPUCommandBuffer(cmd));
        ASSERT_TRUE(kvntest::GpuHarnessReadback(m_Harness, tex, kW, kH, &m_Pixels));
        SDL_ReleaseGPUTexture(m_Harness.device, tex);
    }
    // Whether the pixel is within 3 of the colour (0xRRGGBB).
    ::testing::AssertionResult Is(int x, int y, uint32_t rgb) const
    {
        const uint8_t* p = &m_Pixels[size_t((y * kW + x) * 4)];
        const int want[3] = {int(rgb >> 16 & 0xFF), int(rgb >> 8 & 0xFF), int(rgb & 0xFF)};
        for (int i = 0; i < 3; ++i)
            if (std::abs(p[i] - want[i]) > 3)
                return ::testing::AssertionFailure() << "(" << x << ", " << y << ") is " << int(p[0]) << " "
                                                     << int(p[1]) << " " << int(p[2]);
        return ::testing::AssertionSuccess();
    }

    kvntest::SGpuHarness m_Harness;
    ImGuiContext* m_pContext = nullptr;
    bool m_bBackend = false;
    std::vector<uint8_t> m_Pixels;
};

TEST_F(HudKitDraw, BandIconsAndGlyphsInTheirColours)
{
    ImDrawList* list = ImGui::GetForegroundDrawList();
    // Band: red edges 3 high at top and bottom, the dark fill (alpha 0.82 over grey) between.
    HudBand(list, ImVec2(4, 4), ImVec2(44, 34), 3, 1.0f);
    HudIconExit(list, ImVec2(70, 20), 12, 1.0f);
    HudIconTarget(list, ImVec2(110, 20), 10, 1.0f);
    HudIconPointOfInterest(list, ImVec2(20, 70), 14, 1.0f);
    HudGlyphHealth(list, ImVec2(60, 70), 10, HudColor(0x20C040, 1.0f));
    HudGlyphAlert(list, ImVec2(95, 70), 10, HudColor(0xF2EEE6, 1.0f));
    HudIconPerson(list, ImVec2(135, 72), 8, 0x3060FF, 0.0f, false, 1.0f);
    Render();

    const uint32_t dark = 0x1C1C1D;  // 0x060607 at 209/255 over 0x808080
    EXPECT_TRUE(Is(24, 5, 0xC81822));
    EXPECT_TRUE(Is(24, 32, 0xC81822));
    EXPECT_TRUE(Is(5, 5, 0xC81822));  // square corners
    EXPECT_TRUE(Is(24, 19, dark));
    EXPECT_TRUE(Is(50, 19, 0x808080));

    EXPECT_TRUE(Is(59, 20, 0xF2EEE6));  // exit: the light border
    EXPECT_TRUE(Is(78, 28, 0x060607));  // the dark inside, clear of the door
    EXPECT_TRUE(Is(75, 20, 0xF2EEE6));  // the arrow head
    EXPECT_TRUE(Is(110, 20, 0xF04040)); // target: the red centre disc
    EXPECT_TRUE(Is(20, 58, 0xF2EEE6));  // point of interest: the light diamond's top
    EXPECT_TRUE(Is(27, 70, 0x060607));  // its dark inner diamond
    EXPECT_TRUE(Is(20, 66, 0xF2EEE6));  // the alert bar
    EXPECT_TRUE(Is(60, 70, 0x20C040));  // health cross, centre and arm
    EXPECT_TRUE(Is(66, 70, 0x20C040));
    EXPECT_TRUE(Is(66, 64, 0x808080));
    EXPECT_TRUE(Is(95, 65, 0xF2EEE6));  // alert: bar and dot, gap between
    EXPECT_TRUE(Is(95, 78, 0xF2EEE6));
    EXPECT_TRUE(Is(95, 75, 0x808080));
    EXPECT_TRUE(Is(135, 72, 0x3060FF)); // person: the disc and the wedge above it
    EXPECT_TRUE(Is(135, 60, 0x3060FF));
    EXPECT_TRUE(Is(135, 84, 0x808080));
}

}  // namespace
