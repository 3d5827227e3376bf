// Shared pieces of the renderer's tests: a GPU context and draw list opened on a 512 x 448
// window, reading the picture back, and quads.
#pragma once

#include "host/gpu/drawlist.h"
#include "host/settings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace kvntest {

// The picture read back, 4 bytes a pixel.
struct SPicture {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;
    const uint8_t* At(uint32_t x, uint32_t y) const { return &pixels[(size_t(y) * width + x) * 4]; }
};

// Copies a colour texture of the context's device to the CPU (waits for the GPU).
bool GpuReadTexture(SDL_GPUTexture* texture, uint32_t width, uint32_t height, SPicture* out);

// Submits s_DrawList as one frame (without present) and reads the 512 x 448 picture back.
SPicture GpuFrame();

// A suite with s_Gpu and s_DrawList open for all its tests; each test starts with a reset list.
// Quads are given in picture pixels (the window is 512 x 448, so logical units are not pixels).
class GpuDrawTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

    // Submits the list as one frame (without present) and reads the picture back.
    SPicture Frame();
    // The default uniform block (picture pixels to clip space) with a fragment block.
    static uint32_t Uniforms(const SFragmentUniformsSDL& fragment);
    static uint32_t Uniforms();
    // A quad of logical coordinates, one colour (bytes r, g, b, a), depth z.
    static SDrawVertexSDL* Quad(const SDrawStateSDL& state, uint32_t uniform, float x0, float y0, float x1, float y1,
                                const uint8_t rgba[4], float z = 0.0f, uint32_t blendConstant = 0);

    static bool s_bOpen;
    static SSettingsSDL s_SavedSettings;
};

// Expects every channel of a pixel within `tolerance` of the expected bytes.
::testing::AssertionResult PixelNear(const uint8_t* pixel, const uint8_t expected[4], int tolerance = 2,
                                     bool alpha = true);

}  // namespace kvntest
