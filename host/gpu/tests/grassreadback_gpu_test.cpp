// Grass blades on the GPU: blades placed on a cell triangle in console screen space and sent as
// one batch stand, in the picture read back, on the rectangles their CPU-placed corners give.
#include "host/gpu/drawlist.h"
#include "host/gpu/drawstate.h"
#include "host/gpu/gpudevice.h"
#include "host/gpu/grassrecord.h"
#include "host/gpu/tests/gputestsupport.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace grassreadback_gpu_test {

std::vector<uint8_t> g_Types;
std::vector<uint8_t> g_Variants;

SGrassBlockSDL Resolve(int32_t reference)
{
    if (reference == 1)
        return {g_Types.data(), uint32_t(g_Types.size())};
    if (reference == 2)
        return {g_Variants.data(), uint32_t(g_Variants.size())};
    return {nullptr, 0};
}

// A 1 x 1 record whose blades sit at the given barycentric weights (e, g) of the cell triangle.
std::vector<uint8_t> Record(const std::vector<std::pair<uint8_t, uint8_t>>& weights)
{
    std::vector<uint8_t> r(160 + 16 + 4 * 8, 0);
    r[56] = 1;
    r[57] = 1;
    r[59] = 1;
    const int32_t types = 1, variants = 2;
    const uint32_t blades = uint32_t(weights.size());
    std::memcpy(&r[72], &types, 4);
    std::memcpy(&r[80], &variants, 4);
    std::memcpy(&r[92], &blades, 4);
    g_Types.assign(128 + 3 * weights.size(), 0);
    for (size_t n = 0; n < weights.size(); ++n) {
        g_Types[128 + 3 * n] = weights[n].first;
        g_Types[128 + 3 * n + 1] = weights[n].second;
        g_Types[128 + 3 * n + 2] = 255;
    }
    g_Variants.assign(weights.size(), 0);
    return r;
}

class GrassReadBack : public kvntest::GpuDrawTest {
protected:
    static uint32_t Px(float x) { return uint32_t((x - GpuView().m_fLeft) * GpuView().m_fScaleX); }
    static uint32_t Py(float y) { return uint32_t(y * GpuView().m_fScaleY); }
};

TEST_F(GrassReadBack, BladesStandWhereTheCpuPlacesThem)
{
    // Blades at a, at b, at c and in the middle of the triangle (a weight of 0 everywhere gives c).
    std::vector<uint8_t> r = Record({{255, 0}, {0, 255}, {0, 0}, {85, 85}});
    SGrassRecordSDL record;
    ASSERT_TRUE(GrassReadRecord(r.data(), uint32_t(r.size()), Resolve, &record));

    // Object to console screen: screen x = ground x + 1792, screen y = ground z + 1824, w = 1,
    // as the view's object-to-screen matrix puts a flat field facing the camera.
    SGrassSetupSDL setup;
    SDL_zero(setup);
    setup.m_pRecord = &record;
    const float m[16] = {1, 0, 0, 1792, 0, 0, 1, 1824, 0, 0, 0, 0.5f, 0, 0, 0, 1};
    std::memcpy(setup.m_afToScreen, m, sizeof m);
    setup.m_fHalfWidth = 6.0f;
    setup.m_fHeightA = 24.0f;
    for (int k = 0; k < 3; ++k)
        setup.m_afColourA[k] = setup.m_afColourB[k] = 1.0f;
    GrassAtlasRanges(1, setup.m_afAtlas);

    SDrawUniformsSDL vertexBlock;
    DrawUniformsDefault(&vertexBlock);
    GpuScreenToClip(vertexBlock.ObjectToClip, 1792.0f, 1824.0f);
    SFragmentUniformsSDL fragmentBlock;
    SDL_zero(fragmentBlock);
    fragmentBlock.Modulate[0] = 1.0f;
    const uint32_t uniform = DrawListAddUniforms(&s_DrawList, &vertexBlock, &fragmentBlock);
    SDrawStateSDL state;
    DrawStateOpaque(&state);
    state.depthTest = 1;
    state.depthWrite = 0;
    state.colorMask = 7;
    SGrassBatchSDL* batch = static_cast<SGrassBatchSDL*>(SDL_calloc(1, sizeof(SGrassBatchSDL)));
    ASSERT_NE(batch, nullptr);
    const SGrassPassesSDL passes{&s_DrawList, {&state, &state}, {uniform, uniform}, nullptr, 0, true};

    SGrassVertexSDL a{}, b{}, c{};
    const float corners[3][2] = {{100, 120}, {300, 120}, {100, 360}};
    SGrassVertexSDL* points[3] = {&a, &b, &c};
    for (int i = 0; i < 3; ++i) {
        points[i]->m_afGround[0] = corners[i][0];
        points[i]->m_afGround[1] = corners[i][1];
        points[i]->m_fSize = 1.0f;
        points[i]->m_afColour[0] = points[i]->m_afColour[1] = points[i]->m_afColour[2] = 128.0f;
        points[i]->m_fFade = 64.0f;
    }
    uint32_t random = 0x3F800000u | 0x2345;
    GrassTriangle(passes, batch, setup, a, b, c, 0, 4, &random);
    ASSERT_EQ(batch->m_lBlades, 4u);
    std::vector<SDrawVertexSDL> placed(batch->m_aVertices, batch->m_aVertices + 16);
    GrassFlush(passes, batch);
    SDL_free(batch);
    ASSERT_EQ(s_DrawList.m_lCallCount, 1u);

    const kvntest::SPicture p = Frame();
    const char* keep = SDL_getenv("KELVANE_GRASS_PNG");
    if (keep && *keep)
        GpuWritePNG(keep, p.pixels.data(), p.width, p.height, false);
    const uint8_t* background = p.At(Px(400), Py(400));
    auto lit = [&](float x, float y) {
        const uint8_t* px = p.At(Px(x - 1792.0f), Py(y - 1824.0f));
        return px[0] != background[0] || px[1] != background[1] || px[2] != background[2];
    };
    for (int k = 0; k < 4; ++k) {
        const SDrawVertexSDL* q = &placed[4 * k];
        const float x0 = q[0].x, x1 = q[1].x, top = q[0].y, base = q[2].y;
        EXPECT_FLOAT_EQ(base - top, 24.0f) << k;
        const float cx = (x0 + x1) * 0.5f, cy = (top + base) * 0.5f;
        EXPECT_TRUE(lit(cx, cy)) << "blade " << k << " at " << cx << "," << cy;
        EXPECT_TRUE(lit(x0 + 1.5f, top + 1.5f)) << k;
        EXPECT_TRUE(lit(x1 - 1.5f, base - 1.5f)) << k;
        EXPECT_FALSE(lit(x1 + 3.0f, cy)) << k;
        EXPECT_FALSE(lit(cx, top - 3.0f)) << k;
        EXPECT_FALSE(lit(cx, base + 3.0f)) << k;
    }
    // The blades stand on their weights: a, b, c and the middle of the triangle.
    const float expect[4][2] = {{100, 120}, {300, 120}, {100, 360}};
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(placed[4 * k + 2].x + 6.0f - 1792.0f, expect[k][0], 1e-3) << k;
        EXPECT_NEAR(placed[4 * k + 2].y - 1824.0f, expect[k][1], 1e-3) << k;
    }
}

}  // namespace grassreadback_gpu_test
