/*
 * Opens a real GPU context and draw list on a 512 x 448 window, lets tests queue quads, and reads
 * the rendered picture back as bytes. The suite's setup overwrites the global settings before
 * opening and its teardown puts them back. Each test starts from a reset list, adds a uniform
 * block, then quads that refer to it by index, and finally draws a frame, which submits the list
 * and waits for the copy to reach the CPU. The context and list are shared by the whole suite.
 */
#include "host/gpu/tests/gputestsupport.h"

#include <SDL3/SDL.h>

#include <cstdlib>

namespace kvntest {

bool GpuDrawTest::s_bOpen = false;
SSettingsSDL GpuDrawTest::s_SavedSettings;

// The texture must hold 4 bytes a pixel. On failure the result is false and `out` keeps what it
// had.
bool GpuReadTexture(SDL_GPUTexture* texture, uint32_t width, uint32_t height, SPicture* out)
{
    SDL_GPUDevice* device = s_Gpu.m_pDevice;
    SDL_GPUTransferBufferCreateInfo info{};
    info.usage = SDL_GPU_TRANSFERBUFFERUSAGE_DOWNLOAD;
    // Rows are tightly packed, since the transfer info leaves its row length at zero: 512 x 448
    // takes 917,504 bytes.
    info.size = width * height * 4;
    SDL_GPUTransferBuffer* transfer = SDL_CreateGPUTransferBuffer(device, &info);
    if (!transfer)
        return false;
    SDL_GPUCommandBuffer* cmd = SDL_AcquireGPUCommandBuffer(device);
    SDL_GPUCopyPass* copy = SDL_BeginGPUCopyPass(cmd);
    SDL_GPUTextureRegion region{};
    region.texture = texture;
    region.w = width;
    region.h = height;
    region.d = 1;
    SDL_GPUTextureTransferInfo destination{};
    destination.transfer_buffer = transfer;
    SDL_DownloadFromGPUTexture(copy, &region, &destination);
    SDL_EndGPUCopyPass(copy);
    SDL_GPUFence* fence = SDL_SubmitGPUCommandBufferAndAcquireFence(cmd);
    // Without this wait the mapping below could read the buffer before the copy has run.
    SDL_WaitForGPUFences(device, true, &fence, 1);
    SDL_ReleaseGPUFence(device, fence);
    const uint8_t* p = static_cast<const uint8_t*>(SDL_MapGPUTransferBuffer(device, transfer, false));
    if (p) {
        out->width = width;
        out->height = height;
        out->pixels.assign(p, p + size_t(width) * height * 4);
        SDL_UnmapGPUTransferBuffer(device, transfer);
    }
    SDL_ReleaseGPUTransferBuffer(device, transfer);
    return p != nullptr;
}

void GpuDrawTest::SetUpTestSuite()
{
    s_SavedSettings = *Settings();
    SSettingsSDL* s = Settings();
    s->m_eWindowMode = 0;
    s->m_lWindowWidth = 512;
    s->m_lWindowHeight = 448;
    s->m_lResolutionScale = 1;
    s->m_bHudToEdges = true;
    // The list is opened on the context, so it is tried only after the context has opened.
    s_bOpen = GpuOpen(&s_Gpu) && DrawListOpen(&s_DrawList, &s_Gpu);
}

void GpuDrawTest::TearDownTestSuite()
{
    DrawListClose(&s_DrawList);
    GpuClose(&s_Gpu);
    *Settings() = s_SavedSettings;
    s_bOpen = false;
}

void GpuDrawTest::SetUp()
{
    // A fatal failure here returns before the reset and keeps the test body from running.
    ASSERT_TRUE(s_bOpen) << "the GPU context did not open: " << SDL_GetError();
    ASSERT_EQ(GpuView().m_lPictureWidth, 512u);
    ASSERT_EQ(GpuView().m_lPictureHeight, 448u);
    DrawListReset(&s_DrawList);
}

SPicture GpuFrame()
{
    SPicture picture;
    SDL_GPUCommandBuffer* cmd = GpuBeginFrame(&s_Gpu);
    EXPECT_NE(cmd, nullptr);
    if (!cmd)
        return picture;
    DrawListSubmit(&s_DrawList, cmd);
    SDL_SubmitGPUCommandBuffer(cmd);
    // SDL forbids further use of a command buffer once it is submitted.
    s_Gpu.m_pFrame = nullptr;
    EXPECT_TRUE(GpuReadTexture(s_Gpu.m_pPicture, 512, 448, &picture));
    return picture;
}

SPicture GpuDrawTest::Frame()
{
    return GpuFrame();
}

uint32_t GpuDrawTest::Uniforms(const SFragmentUniformsSDL& fragment)
{
    SDrawUniformsSDL vertex;
    DrawUniformsDefault(&vertex);
    DrawPixelToClip(vertex.ObjectToClip, 512.0f, 448.0f);
    return DrawListAddUniforms(&s_DrawList, &vertex, &fragment);
}

uint32_t GpuDrawTest::Uniforms()
{
    SFragmentUniformsSDL fragment;
    SDL_zero(fragment);
    return Uniforms(fragment);
}

SDrawVertexSDL* GpuDrawTest::Quad(const SDrawStateSDL& state, uint32_t uniform, float x0, float y0, float x1, float y1,
                                  const uint8_t rgba[4], float z, uint32_t blendConstant)
{
    SDrawVertexSDL* v = DrawListAddVertices(&s_DrawList, &state, nullptr, 2, uniform, blendConstant, 6);
    if (!v)
        return nullptr;
    // Two triangles of the same winding share the diagonal from (x1, y0) to (x0, y1).
    const float xs[6] = {x0, x1, x0, x1, x1, x0};
    const float ys[6] = {y0, y0, y1, y0, y1, y1};
    for (int i = 0; i < 6; ++i)
        v[i] = SDrawVertexSDL{xs[i], ys[i], z, 1.0f, 0.0f, 0.0f, rgba[0], rgba[1], rgba[2], rgba[3]};
    return v;
}

::testing::AssertionResult PixelNear(const uint8_t* pixel, const uint8_t expected[4], int tolerance, bool alpha)
{
    // The tolerance is inclusive: with 2, a difference of 2 passes and 3 fails. Without alpha the
    // fourth byte is printed but not compared.
    for (int c = 0; c < (alpha ? 4 : 3); ++c) {
        if (std::abs(int(pixel[c]) - int(expected[c])) > tolerance)
            return ::testing::AssertionFailure()
                   << "pixel " << int(pixel[0]) << "," << int(pixel[1]) << "," << int(pixel[2]) << "," << int(pixel[3])
                   << " expected " << int(expected[0]) << "," << int(expected[1]) << "," << int(expected[2]) << ","
                   << int(expected[3]);
    }
    return ::testing::AssertionSuccess();
}

}  // namespace kvntest
