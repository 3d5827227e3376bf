// The enhancement passes on Mesa's software Vulkan: a frame is drawn, the passes recorded as the
// view records them, and the picture read back and compared with the same frame without them.
#include "host/gpu/enhance.h"
#include "host/gpu/tests/gputestsupport.h"

#include <SDL3/SDL.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace enhancegputest {

using kvntest::SPicture;

// Left, top, right and bottom edges, not a size; the area test below relies on this with equal
// left and right edges.
const unsigned kFullView[4] = {0, 0, 512, 448};

// Puts each test on neutral settings with the enhancement module closed, and adds the drawing and
// readback helpers. The GPU objects and the draw list are shared statics, so a test that changes
// them has to restore them.
class EnhanceGpu : public kvntest::GpuDrawTest {
protected:
    static void TearDownTestSuite()
    {
        // The module is closed while the device pointer is still at hand, before the base class
        // tears the suite down.
        EnhanceClose(s_Gpu.m_pDevice);
        kvntest::GpuDrawTest::TearDownTestSuite();
    }
    void SetUp() override
    {
        kvntest::GpuDrawTest::SetUp();
        // An earlier test may have opened the module. Closing it here is what lets a test use
        // EnhanceOpened to learn whether its own frame needed it.
        EnhanceClose(s_Gpu.m_pDevice);
        SSettingsSDL* s = Settings();
        // These three values are the ones that ask for no pass. Settings are global and would
        // otherwise carry over from the test before.
        s->m_lAmbientOcclusion = 0;
        s->m_eAntiAliasing = AA_OFF;
        s->m_lBrightness = 100;
    }

    // One frame: the list submitted, then the end-of-frame brightness curve, then read back.
    static SPicture FinishedFrame()
    {
        SPicture picture;
        SDL_GPUCommandBuffer* cmd = GpuBeginFrame(&s_Gpu);
        // The picture stays empty on failure, so callers check its pixels before they use At.
        if (!cmd)
            return picture;
        DrawListSubmit(&s_DrawList, cmd);
        // Recorded into the same frame after the draw list, so the curve works on the finished
        // picture; it has to come before the submit.
        EnhanceFinishFrame(&s_Gpu);
        SDL_SubmitGPUCommandBuffer(cmd);
        // A submitted command buffer may not be used again, so the current frame is cleared before
        // the readback.
        s_Gpu.m_pFrame = nullptr;
        kvntest::GpuReadTexture(s_Gpu.m_pPicture, 512, 448, &picture);
        return picture;
    }

    // A triangle of picture pixels in one colour, depth z.
    static void Triangle(float x0, float y0, float x1, float y1, float x2, float y2, uint8_t grey)
    {
        SDrawStateSDL state;
        DrawStateOpaque(&state);
        SDrawVertexSDL* v = DrawListAddVertices(&s_DrawList, &state, nullptr, 2, Uniforms(), 0, 3);
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_NE(v, nullptr);
        const float xs[3] = {x0, x1, x2}, ys[3] = {y0, y1, y2};
        for (int i = 0; i < 3; ++i)
            v[i] = SDrawVertexSDL{xs[i], ys[i], 0.5f, 1.0f, 0.0f, 0.0f, grey, grey, grey, 128};
    }
};

TEST_F(EnhanceGpu, NeutralSettingsRecordNoPassAndMakeNoGpuObject)
{
    const float projection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0};
    EnhanceBeforePostFilter(&s_DrawList, projection, 0.0f, 0.0f, kFullView);
    EnhanceAfterPostFilter(&s_DrawList, kFullView);
    // The picture is not needed; the frame is run so that the brightness step also gets its chance
    // to open the module.
    FinishedFrame();
    EXPECT_EQ(s_DrawList.m_lPassCount, 0u);
    EXPECT_FALSE(EnhanceOpened());
}

TEST_F(EnhanceGpu, PassesAreSkippedForNoAreaSingularCamerasAndUnsampleableDepth)
{
    Settings()->m_lAmbientOcclusion = 100;
    Settings()->m_eAntiAliasing = AA_FXAA;
    const float projection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0};
    // The last two columns are zero, so the matrix has no inverse and view positions cannot be
    // recovered from depth.
    const float singular[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // Left and right are both 100, so the area is zero pixels wide though 200 high.
    const unsigned empty[4] = {100, 100, 100, 300};
    EnhanceBeforePostFilter(&s_DrawList, projection, 0.0f, 0.0f, empty);
    EnhanceAfterPostFilter(&s_DrawList, empty);
    EnhanceBeforePostFilter(&s_DrawList, singular, 0.0f, 0.0f, kFullView);
    // The flag belongs to the shared GPU state, so its real value is kept and put back after each
    // use.
    const bool sampleable = s_Gpu.m_bDepthSampleable;
    s_Gpu.m_bDepthSampleable = false;
    EnhanceBeforePostFilter(&s_DrawList, projection, 0.0f, 0.0f, kFullView);
    s_Gpu.m_bDepthSampleable = sampleable;
    // One check covers three refusals: the empty area for both passes, the singular camera, and
    // the depth target that cannot be sampled.
    EXPECT_EQ(s_DrawList.m_lPassCount, 0u);
    // FXAA does not need the depth target.
    s_Gpu.m_bDepthSampleable = false;
    EnhanceAfterPostFilter(&s_DrawList, kFullView);
    s_Gpu.m_bDepthSampleable = sampleable;
    EXPECT_EQ(s_DrawList.m_lPassCount, 1u);
    // Sixteen records a frame.
    for (int i = 0; i < 20; ++i)
        EnhanceAfterPostFilter(&s_DrawList, kFullView);
    // One pass was already recorded, so 21 were asked for in total and the last five were dropped
    // without harm.
    EXPECT_EQ(s_DrawList.m_lPassCount, 16u);
}

TEST_F(EnhanceGpu, BrightnessRaisesAGreyRampToTheExponentHundredOverBrightness)
{
    SDrawStateSDL state;
    DrawStateOpaque(&state);
    // 256 bars of two pixels fill the 512 columns, so each grey level appears in the picture.
    for (int i = 0; i < 256; ++i) {
        const uint8_t g[4] = {uint8_t(i), uint8_t(i), uint8_t(i), 128};
        Quad(state, Uniforms(), float(i) * 2.0f, 0.0f, float(i) * 2.0f + 2.0f, 448.0f, g);
    }
    // Taken at brightness 100 as the input of the curve, so the expected values start from what
    // was really drawn and not from the bar colours.
    const SPicture plain = FinishedFrame();
    ASSERT_FALSE(plain.pixels.empty());
    EXPECT_FALSE(EnhanceOpened()) << "brightness 100 made the module";

    for (int brightness : {150, 50}) {
        Settings()->m_lBrightness = brightness;
        // The draw list was not reset, so the same bars are submitted again and only the
        // brightness differs.
        const SPicture graded = FinishedFrame();
        ASSERT_FALSE(graded.pixels.empty());
        // At brightness 50 the exponent is 2 and grey 64 becomes 255 * (64 / 255)^2 = 16. At 150
        // it is 2/3 and 64 becomes 101.
        const double exponent = 100.0 / double(brightness);
        for (uint32_t x = 0; x < 512; x += 1) {
            for (int c = 0; c < 4; ++c) {
                const int v = plain.At(x, 200)[c];
                // Channel 3 is alpha, which the curve must leave alone.
                const int want = c == 3 ? v : int(std::lround(255.0 * std::pow(v / 255.0, exponent)));
                ASSERT_LE(std::abs(int(graded.At(x, 200)[c]) - want), 1)
                    << "brightness " << brightness << " x " << x << " channel " << c << " from " << v;
            }
        }
        // 0 and 1 stay fixed under any positive exponent, so both ends are checked exactly,
        // without the tolerance of one.
        EXPECT_EQ(graded.At(0, 10)[0], 0) << "black stays black";
        EXPECT_EQ(graded.At(511, 10)[0], 255) << "white stays white";
    }
}

TEST_F(EnhanceGpu, FxaaSoftensADiagonalEdgeAndLeavesFlatAreasExact)
{
    // The long edge runs along y = x, so each row has one stair step for the filter to work on.
    Triangle(0, 0, 0, 448, 448, 448, 230);
    const SPicture hard = Frame();
    ASSERT_FALSE(hard.pixels.empty());

    // Without the reset the second frame would hold the first triangle as well.
    DrawListReset(&s_DrawList);
    Settings()->m_eAntiAliasing = AA_FXAA;
    Triangle(0, 0, 0, 448, 448, 448, 230);
    EnhanceAfterPostFilter(&s_DrawList, kFullView);
    const SPicture soft = Frame();
    ASSERT_FALSE(soft.pixels.empty());
    EXPECT_TRUE(EnhanceOpened());

    int softened = 0;
    // The outermost pixels are left out so that the 3 x 3 neighbourhood stays inside the picture.
    for (uint32_t y = 1; y + 1 < 448; ++y) {
        for (uint32_t x = 1; x + 1 < 512; ++x) {
            bool flat = true;
            // A pixel is flat when all nine red values of the unfiltered frame agree; red is
            // enough because the triangle is grey.
            for (int dy = -1; dy <= 1 && flat; ++dy)
                for (int dx = -1; dx <= 1 && flat; ++dx)
                    flat = hard.At(x + dx, y + dy)[0] == hard.At(x, y)[0];
            const uint8_t* h = hard.At(x, y);
            const uint8_t* s = soft.At(x, y);
            if (flat) {
                ASSERT_EQ(std::memcmp(h, s, 4), 0) << "flat pixel changed at " << x << "," << y;
            } else if (s[0] != h[0]) {
                ++softened;
                // A softened pixel must lie strictly between the background 0 and the triangle's
                // 230, since blending two shades cannot leave their range.
                EXPECT_GT(s[0], 0);
                EXPECT_LT(s[0], 230);
            }
            ASSERT_EQ(s[3], h[3]);
        }
    }
    // Most of the 448 rows of the edge gain an in-between shade.
    EXPECT_GT(softened, 300);
}

// A reversed-depth perspective, column-major: clip = (x, -y, 1, z), so depth = 1 / z.
const float kProjection[16] = {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0};

// Adds scenes with real depth: the walls are given in camera space and projected by kProjection,
// the same matrix the occlusion pass receives.
class EnhanceOcclusionGpu : public EnhanceGpu {
protected:
    // A camera-space quad (four corners in order around it) in one grey.
    void Wall(const float corners[4][3], uint8_t grey)
    {
        // Only the object-to-clip matrix differs from the defaults, so the corners pass as
        // camera-space points.
        SDrawUniformsSDL vertex;
        DrawUniformsDefault(&vertex);
        std::memcpy(vertex.ObjectToClip, kProjection, sizeof(kProjection));
        SFragmentUniformsSDL fragment;
        SDL_zero(fragment);
        const uint32_t block = DrawListAddUniforms(&s_DrawList, &vertex, &fragment);
        SDrawStateSDL state;
        DrawStateOpaque(&state);
        SDrawVertexSDL* v = DrawListAddVertices(&s_DrawList, &state, nullptr, 2, block, 0, 6);
        ASSERT_NE(v, nullptr);
        // Two triangles that share the diagonal from corner 0 to corner 2, which is why the
        // corners must be given in order around the quad.
        const int order[6] = {0, 1, 2, 0, 2, 3};
        for (int i = 0; i < 6; ++i) {
            const float* c = corners[order[i]];
            v[i] = SDrawVertexSDL{c[0], c[1], c[2], 1.0f, 0.0f, 0.0f, grey, grey, grey, 128};
        }
    }

    // A flat wall on the left; on the right a back wall meeting a side wall in an inner corner
    // (the corner projects to x = 0.4 in clip space, pixel 358).
    void Scene()
    {
        // Screen x is (x / z + 1) * 256. This wall ends at -50 / 500, pixel 230, and the back wall
        // starts at pixel 256, so a gap parts them. The heights of 600 at depth 500 reach 1.2 in
        // clip space, past the top and bottom of the picture.
        const float flat[4][3] = {{-600, -600, 500}, {-50, -600, 500}, {-50, 600, 500}, {-600, 600, 500}};
        const float back[4][3] = {{0, -600, 500}, {200, -600, 500}, {200, 600, 500}, {0, 600, 500}};
        // Runs from the back wall's edge towards the camera, from depth 500 to 300, and so covers
        // pixels 358 to about 427.
        const float side[4][3] = {{200, -600, 500}, {200, -600, 300}, {200, 600, 300}, {200, 600, 500}};
        Wall(flat, 200);
        Wall(back, 200);
        Wall(side, 200);
    }
};

TEST_F(EnhanceOcclusionGpu, DarkensAnInnerCornerAndLeavesAFlatWall)
{
    if (!s_Gpu.m_bDepthSampleable)
        GTEST_SKIP() << "the depth target cannot be sampled here";
    Scene();
    const SPicture plain = Frame();
    ASSERT_FALSE(plain.pixels.empty());
    // Pixel 300 lies on the back wall. This guards the later comparisons, which an empty picture
    // could partly satisfy.
    ASSERT_EQ(plain.At(300, 224)[0], 200) << "the scene did not draw";

    DrawListReset(&s_DrawList);
    Settings()->m_lAmbientOcclusion = 100;
    Scene();
    // The matrix must be the one the walls were drawn with, because positions are rebuilt from
    // depth through its inverse.
    EnhanceBeforePostFilter(&s_DrawList, kProjection, 0.0f, 0.0f, kFullView);
    ASSERT_EQ(s_DrawList.m_lPassCount, 1u);
    const SPicture occluded = Frame();
    ASSERT_FALSE(occluded.pixels.empty());

    // The flat wall, away from its edge, is untouched within 1/255.
    for (uint32_t y = 40; y < 408; y += 8) {
        // Columns 40 to 192 keep well clear of the wall's edge at pixel 230.
        for (uint32_t x = 40; x < 200; x += 8)
            ASSERT_LE(std::abs(int(occluded.At(x, y)[1]) - int(plain.At(x, y)[1])), 1) << x << "," << y;
    }
    // The back wall next to the corner is darker than the same wall far from it.
    const int corner = occluded.At(355, 224)[1];
    // Pixel 275 is 83 pixels from the corner, while 355 is only three away.
    const int open = occluded.At(275, 224)[1];
    EXPECT_LT(corner, 200 - 20) << "corner " << corner;
    // The corner is also compared with the open wall, so darkening the whole picture evenly would
    // not pass.
    EXPECT_LT(corner, open - 20) << "corner " << corner << ", open wall " << open;
    EXPECT_EQ(occluded.At(355, 224)[3], plain.At(355, 224)[3]);
}

}  // namespace enhancegputest
