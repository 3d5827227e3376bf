// Silhouette highlights on Mesa's software Vulkan: quads drawn through the draw list stand for
// scene objects, their meshes are recorded as the drawing routines record them, and the picture
// after the highlight pass is compared with the same frame without it.
#include "engine/scene/basegeom.h"
#include "host/gpu/highlight.h"
#include "host/gpu/tests/gputestsupport.h"

#include <SDL3/SDL.h>

#include <array>
#include <cmath>
#include <cstdlib>

namespace highlightgputest {

using kvntest::PixelNear;
using kvntest::SPicture;

const unsigned kFullView[4] = {0, 0, 512, 448};

class HighlightGpu : public kvntest::GpuDrawTest {
protected:
    static void TearDownTestSuite()
    {
        HighlightClose(s_Gpu.m_pDevice);
        kvntest::GpuDrawTest::TearDownTestSuite();
    }
    void SetUp() override
    {
        kvntest::GpuDrawTest::SetUp();
        HighlightClose(s_Gpu.m_pDevice);
        HighlightClear();
        HighlightSetDim(0.0f, 0.0f);
        HighlightSetPulse(0.0f);
        HighlightSetFill(0.0f);
        DrawPixelToClip(m_afPixelToClip, 512.0f, 448.0f);
        for (int i = 0; i < 16; ++i)
            m_afCamera[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    }
    // The style outlives a test: later suites draw with the module's start values again.
    void TearDown() override
    {
        HighlightClear();
        HighlightSetDim(0.0f, 0.0f);
        HighlightSetPulse(0.0f);
        HighlightSetFill(0.0f);
    }

    // An indexed quad of picture pixels at depth z, recorded for the highlights as `object`.
    void Object(const ZBaseGeom* object, float x0, float y0, float x1, float y1, float z, const uint8_t rgb[3])
    {
        SDrawStateSDL state;
        DrawStateOpaque(&state);
        const uint32_t firstVertex = s_DrawList.m_lVertexCount;
        const uint32_t firstIndex = s_DrawList.m_lIndexCount;
        uint32_t* indices = nullptr;
        SDrawVertexSDL* v = DrawListAddIndexed(&s_DrawList, &state, nullptr, 2, Uniforms(), 0, 4, 6, &indices);
        ASSERT_NE(v, nullptr);
        const float xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1};
        for (int i = 0; i < 4; ++i)
            v[i] = SDrawVertexSDL{xs[i], ys[i], z, 1.0f, 0.0f, 0.0f, rgb[0], rgb[1], rgb[2], 128};
        const uint32_t order[6] = {0, 1, 2, 0, 2, 3};
        for (int i = 0; i < 6; ++i)
            indices[i] = order[i];
        HighlightRecordMesh(&s_DrawList, object, m_afPixelToClip, firstIndex, 6, int32_t(firstVertex), m_afCamera,
                            nullptr, nullptr, false);
    }

    SPicture FlushedFrame()
    {
        HighlightFlush(&s_DrawList, m_afCamera, kFullView);
        return Frame();
    }

    float m_afPixelToClip[16];
    float m_afCamera[16];
};

const uint8_t kGrey[3] = {160, 160, 160};
const uint8_t kBlue[3] = {40, 60, 200};

TEST_F(HighlightGpu, DimWithoutHighlightsHalvesThePicture)
{
    const uint8_t colour[4] = {200, 120, 60, 128};
    SDrawStateSDL state;
    DrawStateOpaque(&state);
    Quad(state, Uniforms(), 0, 0, 512, 448, colour);
    const SPicture plain = Frame();
    ASSERT_FALSE(plain.pixels.empty());
    EXPECT_FALSE(HighlightOpened()) << "nothing to draw made the GPU objects";

    DrawListReset(&s_DrawList);
    Quad(state, Uniforms(), 0, 0, 512, 448, colour);
    HighlightSetDim(0.5f, 0.0f);
    const SPicture dimmed = FlushedFrame();
    ASSERT_FALSE(dimmed.pixels.empty());
    for (uint32_t y = 0; y < 448; y += 5) {
        for (uint32_t x = 0; x < 512; x += 5) {
            for (int c = 0; c < 3; ++c)
                ASSERT_LE(std::abs(2 * int(dimmed.At(x, y)[c]) - int(plain.At(x, y)[c])), 2) << x << "," << y;
        }
    }
}

TEST_F(HighlightGpu, AnOccluderInFrontHidesTheOutline)
{
    ZBaseGeom target, player;
    // The highlighted object (red outline, seen through walls) and the occluder in front of its
    // right half.
    const auto draw = [&](bool withOccluder) {
        DrawListReset(&s_DrawList);
        HighlightClear();
        HighlightAdd(&target, 0xff0000, true, false, false);
        if (withOccluder)
            HighlightSetOccluder(&player);
        Object(&target, 100, 100, 300, 300, 0.3f, kGrey);
        Object(&player, 200, 150, 400, 250, 0.6f, kBlue);
        return FlushedFrame();
    };
    const SPicture without = draw(false);
    const SPicture with = draw(true);
    ASSERT_FALSE(with.pixels.empty());
    const uint8_t red[4] = {255, 0, 0, 255};
    const uint8_t blue[4] = {kBlue[0], kBlue[1], kBlue[2], 255};
    // The visible outline is drawn either way.
    EXPECT_TRUE(PixelNear(with.At(100, 200), red, 1, false));
    EXPECT_TRUE(PixelNear(with.At(150, 100), red, 1, false));
    EXPECT_TRUE(PixelNear(without.At(100, 200), red, 1, false));
    // Where the occluder stands in front: the hidden outline and the faint silhouette show
    // without it, and nothing shows with it.
    EXPECT_TRUE(PixelNear(without.At(299, 200), red, 1, false));
    EXPECT_FALSE(PixelNear(without.At(250, 200), blue, 3, false));
    EXPECT_TRUE(PixelNear(with.At(299, 200), blue, 1, false));
    EXPECT_TRUE(PixelNear(with.At(250, 200), blue, 1, false));
    EXPECT_TRUE(PixelNear(with.At(350, 200), blue, 1, false));
}

TEST_F(HighlightGpu, ThroughWallsShowsTheHiddenPartFaintly)
{
    ZBaseGeom target;
    const auto draw = [&](bool throughWalls) {
        DrawListReset(&s_DrawList);
        HighlightClear();
        HighlightAdd(&target, 0x00ff00, throughWalls, false, false);
        Object(&target, 100, 100, 300, 300, 0.3f, kGrey);
        // A wall in front of the object's right half, not an occluder.
        SDrawStateSDL state;
        DrawStateOpaque(&state);
        const uint8_t wall[4] = {kBlue[0], kBlue[1], kBlue[2], 128};
        Quad(state, Uniforms(), 200, 0, 512, 448, wall, 0.6f);
        return FlushedFrame();
    };
    const SPicture hidden = draw(false);
    const SPicture seen = draw(true);
    ASSERT_FALSE(seen.pixels.empty());
    const uint8_t blue[4] = {kBlue[0], kBlue[1], kBlue[2], 255};
    EXPECT_TRUE(PixelNear(hidden.At(250, 200), blue, 1, false)) << "hidden without through walls";
    // The faint silhouette: the wall x 0.78 plus the colour x 0.22.
    const uint8_t faint[4] = {uint8_t(std::lround(kBlue[0] * 0.78)), uint8_t(std::lround(kBlue[1] * 0.78 + 255 * 0.22)),
                              uint8_t(std::lround(kBlue[2] * 0.78)), 255};
    EXPECT_TRUE(PixelNear(seen.At(250, 200), faint, 2, false));
    // Beyond the object the wall stays as it is; the visible part is outlined in both.
    EXPECT_TRUE(PixelNear(seen.At(350, 200), blue, 1, false));
    const uint8_t green[4] = {0, 255, 0, 255};
    EXPECT_TRUE(PixelNear(hidden.At(100, 200), green, 1, false));
    EXPECT_TRUE(PixelNear(seen.At(100, 200), green, 1, false));
}

TEST_F(HighlightGpu, WithoutASampleableDepthTargetThereAreNoHighlights)
{
    ZBaseGeom target;
    HighlightAdd(&target, 0xff0000, true, false, false);
    HighlightSetDim(0.5f, 0.2f);
    Object(&target, 100, 100, 300, 300, 0.3f, kGrey);
    const bool sampleable = s_Gpu.m_bDepthSampleable;
    s_Gpu.m_bDepthSampleable = false;
    HighlightFlush(&s_DrawList, m_afCamera, kFullView);
    s_Gpu.m_bDepthSampleable = sampleable;
    EXPECT_EQ(s_DrawList.m_lPassCount, 0u);
    EXPECT_FALSE(HighlightOpened());
    // The failure is final for the run.
    HighlightFlush(&s_DrawList, m_afCamera, kFullView);
    EXPECT_EQ(s_DrawList.m_lPassCount, 0u);
}

}  // namespace highlightgputest
