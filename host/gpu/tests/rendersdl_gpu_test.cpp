// The render object on the GPU: it opens the context, begins scenes once, fades with the engine's
// frame rate, draws the progress bar over the last picture, flips and shuts the GPU down.
#include "engine/render/drawbase.h"
#include "host/gpu/rendersdl.h"
#include "host/gpu/tests/gputestsupport.h"
#include "tests/support/testsysinterface.h"

#include <SDL3/SDL.h>

#include <array>

namespace {

int s_iFlips = 0;

TEST(RenderSDLGpu, ScenesFadesProgressBarFlipAndShutdown)
{
    const SSettingsSDL saved = *Settings();
    Settings()->m_lWindowWidth = 512;
    Settings()->m_lWindowHeight = 448;
    Settings()->m_lResolutionScale = 1;
    Settings()->m_eWindowMode = 0;
    kvntest::TestSysInterface system;
    system.m_fFramesPerSecond = 30.0f;
    ZRenderSDL* render = new ZRenderSDL();
    EXPECT_EQ(system.m_pRenderList, render) << "a render links itself in";
    render->Init();
    EXPECT_TRUE(render->IsOpen());
    EXPECT_EQ(IDraw::Instance(), render->GetDrawBase());
    ASSERT_TRUE(render->m_bGpuAvailable);
    EXPECT_TRUE(RenderGpuOpenSDL());
    EXPECT_EQ(RenderDeviceSDL(), s_Gpu.m_pDevice);
    EXPECT_EQ(render->GetSizeX(), 512u);
    EXPECT_EQ(system.m_alScreenSize[1], 448u);
    EXPECT_TRUE(render->m_bProgressBarEnabled);

    // BeginScene twice resets the draw list once.
    const uint32_t frames = s_DrawList.m_lFrame;
    EXPECT_TRUE(render->BeginScene());
    EXPECT_FALSE(render->BeginScene());
    EXPECT_EQ(s_DrawList.m_lFrame, frames + 1);
    EXPECT_TRUE(render->EndScene());
    EXPECT_FALSE(render->EndScene());

    // A half-second fade at 30 frames a second: 15 translucent overlays and one opaque.
    const uint32_t presents = s_Gpu.m_lFrameCounter;
    render->FadeScreen(0.5f, 0xFF0000);
    EXPECT_EQ(s_Gpu.m_lFrameCounter - presents, 16u);
    kvntest::SPicture p;
    ASSERT_TRUE(kvntest::GpuReadTexture(s_Gpu.m_pPicture, 512, 448, &p));
    EXPECT_TRUE(kvntest::PixelNear(p.At(256, 224), std::array<uint8_t, 4>{255, 0, 0, 255}.data(), 2, false));

    // The progress bar: half of the bar's length, over the faded picture. Logical 64..256 across,
    // 215..232 down; on this 8:7 window logical x maps to pixels (x - left) x scale.
    render->ProgressBar(0.5f, 0x00FF00, 0);
    ASSERT_TRUE(kvntest::GpuReadTexture(s_Gpu.m_pPicture, 512, 448, &p));
    const SGpuViewSDL& v = GpuView();
    auto px = [&v](float lx) { return uint32_t((lx - v.m_fLeft) * v.m_fScaleX); };
    EXPECT_TRUE(kvntest::PixelNear(p.At(px(150), 224), std::array<uint8_t, 4>{0, 255, 0, 255}.data(), 2, false));
    EXPECT_TRUE(kvntest::PixelNear(p.At(px(300), 224), std::array<uint8_t, 4>{255, 0, 0, 255}.data(), 2, false));
    EXPECT_TRUE(kvntest::PixelNear(p.At(px(150), 210), std::array<uint8_t, 4>{255, 0, 0, 255}.data(), 2, false));

    // A flip submits the frame and runs the callbacks.
    s_iFlips = 0;
    EXPECT_TRUE(AddRenderFlipCallBack([](void*) { ++s_iFlips; }, nullptr));
    const uint32_t before = s_Gpu.m_lFrameCounter;
    render->Update();
    EXPECT_EQ(s_Gpu.m_lFrameCounter, before) << "before start-up has finished a frame does nothing";
    render->Flip();
    EXPECT_EQ(s_Gpu.m_lFrameCounter, before + 1);
    EXPECT_EQ(s_iFlips, 1);
    EXPECT_GE(render->m_fFrameRate, 30.0f);

    // A second render object of the session finds the GPU open.
    ZRenderSDL* second = new ZRenderSDL();
    second->Init();
    EXPECT_TRUE(second->m_bGpuAvailable);
    delete second;
    EXPECT_EQ(system.m_pRenderList, render);

    delete render;
    EXPECT_EQ(system.m_pRenderList, nullptr);
    RenderShutdownSDL();
    EXPECT_FALSE(RenderGpuOpenSDL());
    EXPECT_EQ(RenderDeviceSDL(), nullptr);
    *Settings() = saved;
}

}  // namespace
