// Mod props and the immediate 3-D batches on Mesa's software Vulkan: a GLB crate loaded on its
// first draw, drawn with its texture where its box projects, reloaded only for a new path, its
// buffers released a mod frame late; failures stay failed; after the props the four batches are
// drawn in their order and states, a depth-tested box hidden behind a nearer quad and x-ray
// lines seen through it.
#include "host/mods/draw/modprops.h"

#include "host/gpu/tests/gputestsupport.h"
#include "host/mods/draw/draw3d.h"
#include "host/mods/draw/modtextures.h"
#include "host/mods/draw/tests/glbtestsupport.h"
#include "host/mods/modmodels.h"
#include "host/tests/hosttestsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using kvntest::PixelNear;
using kvntest::SPicture;

constexpr int kCrate[3] = {200, 40, 90};

class ModPropsGpu : public kvntest::GpuDrawTest {
protected:
    void SetUp() override
    {
        GpuDrawTest::SetUp();
        ModPropsClear();
        ModDraw3DClear();
        ModGlbReleaseDeferred();
    }
    void TearDown() override
    {
        ModPropsClear();
        ModDraw3DClear();
        DrawListReset(&s_DrawList);
        ModModelsShutdownGpu();
    }
    // Picture pixels for x and y, depth 0.5 + z / 100 (nearer is larger).
    static void ViewProj(float* m)
    {
        DrawPixelToClip(m, 512.0f, 448.0f);
        m[10] = 0.01f;
        m[14] = 0.5f;
    }
};

bool Reddish(const uint8_t* p)
{
    // The crate's texel colour in chromaticity, however bright.
    const float sum = float(p[0]) + p[1] + p[2];
    if (sum < 30)
        return false;
    const float want = float(kCrate[0]) + kCrate[1] + kCrate[2];
    for (int k = 0; k < 3; ++k)
        if (std::fabs(p[k] / sum - kCrate[k] / want) > 0.03f)
            return false;
    return true;
}

TEST_F(ModPropsGpu, ACrateLoadsOnItsFirstDrawAndShowsWhereItsBoxProjects)
{
    const glbtest::GlbMod mod({{"models/crate.glb", glbtest::Crate(kCrate[0], kCrate[1], kCrate[2], 20)},
                               {"models/small.glb", glbtest::Crate(kCrate[0], kCrate[1], kCrate[2], 5)}});
    ASSERT_TRUE(mod.ready());
    float viewProj[16];
    ViewProj(viewProj);
    ASSERT_TRUE(ModPropsSpawn("crate", "models/crate.glb", 100, 100, 0, 0, 45, 0, 1, true));
    ASSERT_TRUE(ModPropsSpawn("gone", "models/missing.glb", 300, 100, 0, 0, 0, 0, 1, true));
    float distance;
    const float origin[3] = {0, 100, 0}, along[3] = {1, 0, 0};
    EXPECT_FALSE(ModPropsRaycast(origin, along, 1000, &distance, nullptr, nullptr, 0)) << "not drawn yet";
    ModPropsDraw3D(nullptr, viewProj, 0, 0);
    ModPropsDraw3D(&s_DrawList, nullptr, 0, 0);
    EXPECT_EQ(ModPropsGet(0)->m_bLoaded, 0) << "nothing without a list or a matrix";

    hosttest::LogCapture log;
    const uint32_t calls = s_DrawList.m_lCallCount;
    ModPropsDraw3D(&s_DrawList, viewProj, 0, 0);
    EXPECT_EQ(log.Count("mod props: spawned 'crate' (models/crate.glb, 72 indices, tex=yes)"), 1) << log.All();
    EXPECT_EQ(log.Count("mod props: "), 1) << "the failed prop logs nothing";
    ASSERT_EQ(s_DrawList.m_lCallCount, calls + 1) << "one indexed draw, no batches";
    const SModPropRuntime* crate = ModPropsGet(0);
    EXPECT_EQ(crate->m_bLoaded, 1);
    EXPECT_EQ(crate->m_afBoundsMin[0], -20.0f);
    EXPECT_EQ(crate->m_afBoundsMax[2], 20.0f);
    EXPECT_EQ(s_DrawList.m_pCalls[calls].m_pTexture, crate->m_pTexture);
    EXPECT_EQ(s_DrawList.m_pCalls[calls].m_lCount, 72u);
    EXPECT_EQ(ModPropsGet(1)->m_bFailed, 1);
    EXPECT_EQ(ModPropsCount(), 2) << "a failed prop stays listed";
    ASSERT_TRUE(ModPropsRaycast(origin, along, 1000, &distance, nullptr, nullptr, 0));
    EXPECT_EQ(distance, 80.0f) << "its unrotated box";

    // Turned 45 degrees about y the crate shows a corner: its picture spans 100 +- 20 x sqrt 2
    // across and 100 +- 20 down.
    SPicture p = Frame();
    EXPECT_TRUE(Reddish(p.At(100, 100)));
    EXPECT_TRUE(Reddish(p.At(74, 100))) << "past the unrotated box's side: the corner";
    EXPECT_FALSE(Reddish(p.At(100, 124)));
    EXPECT_FALSE(Reddish(p.At(132, 100)));
    int reddish = 0;
    for (uint32_t y = 0; y < p.height; ++y)
        for (uint32_t x = 0; x < p.width; ++x)
            if (Reddish(p.At(x, y))) {
                ++reddish;
                EXPECT_TRUE(x >= 70 && x <= 130 && y >= 79 && y <= 121) << x << ", " << y;
            }
    EXPECT_GT(reddish, 1500);

    // The same path (in any case) keeps the mesh; another one reloads it on the next draw and
    // hands the old buffers to the next mod frame.
    DrawListReset(&s_DrawList);
    ASSERT_TRUE(ModPropsSpawn("CRATE", "Models/Crate.glb", 100, 100, 0, 0, 0, 0, 1, true));
    EXPECT_EQ(ModGlbDeferredCount(), 0u);
    ASSERT_TRUE(ModPropsSpawn("crate", "models/small.glb", 100, 100, 0, 0, 0, 0, 1, true));
    EXPECT_EQ(ModGlbDeferredCount(), 2u);
    ModPropsDraw3D(&s_DrawList, viewProj, 0, 0);
    EXPECT_EQ(log.Count("mod props: spawned 'crate' (models/small.glb, 72 indices, tex=yes)"), 1);
    EXPECT_EQ(ModPropsGet(0)->m_afBoundsMax[0], 5.0f);
    Frame();   // the staged uploads go out before anything is released
    ModGlbReleaseDeferred();
    EXPECT_EQ(ModGlbDeferredCount(), 0u);
    ASSERT_TRUE(ModPropsRemove("crate"));
    EXPECT_EQ(ModGlbDeferredCount(), 2u);
    EXPECT_STREQ(ModPropsGet(0)->m_szId, "gone");

    // The GPU shutdown forgets the buffers; the prop loads again with the next device.
    ASSERT_TRUE(ModPropsSpawn("again", "models/crate.glb", 100, 100, 0, 0, 0, 0, 1, true));
    ModPropsDraw3D(&s_DrawList, viewProj, 0, 0);
    Frame();
    ModModelsShutdownGpu();
    EXPECT_EQ(ModPropsGet(1)->m_bLoaded, 0);
    EXPECT_EQ(ModPropsGet(1)->m_pVertexBuffer, nullptr);
    EXPECT_EQ(ModPropsGet(0)->m_bFailed, 0) << "a failed prop is tried again too";
    DrawListReset(&s_DrawList);
    ModPropsDraw3D(&s_DrawList, viewProj, 0, 0);
    EXPECT_EQ(ModPropsGet(1)->m_bLoaded, 1);
    EXPECT_EQ(log.Count("mod props: spawned 'again'"), 2);
    Frame();
}

TEST_F(ModPropsGpu, TheBatchesFollowThePropsInTheirOrderAndStates)
{
    float viewProj[16];
    ViewProj(viewProj);
    // A near quad (depth 0.9) over x 200..300, y 100..200 with depth writes.
    SDrawStateSDL opaque;
    DrawStateOpaque(&opaque);
    const uint8_t grey[4] = {40, 40, 40, 128};
    ASSERT_NE(Quad(opaque, Uniforms(), 200, 100, 300, 200, grey, 0.9f), nullptr);
    // Behind it (depth 0.5 +- 0.1) a depth-tested green box; through it x-ray blue lines; beside
    // it an x-ray white triangle fan and depth-tested lines.
    ModDraw3DBox(250, 150, 0, 30, 60, 10, 0x00FF00, 1, false);
    for (int y = 140; y <= 150; ++y)
        ModDraw3DLine(210, float(y), -10, 290, float(y), -10, 0x0000FF, 1, true);
    ModDraw3DCone(400, 300, 0, 1, 0, 0, 50, 20, 0xFFFFFF, 1, true);
    ModDraw3DCircle(100, 300, 0, 20, 0xFF0000, 1, false);
    const uint32_t calls = s_DrawList.m_lCallCount;
    ModPropsDraw3D(&s_DrawList, viewProj, 0, 0);
    ASSERT_EQ(s_DrawList.m_lCallCount, calls + 4);
    const struct {
        uint8_t depthTest, depthWrite, lines;
        uint32_t count;
    } expected[4] = {{2, 1, 0, 12 * 3}, {2, 0, 1, 28 * 2}, {1, 0, 0, 12 * 3}, {1, 0, 1, 11 * 2 + 14 * 2}};
    for (uint32_t i = 0; i < 4; ++i) {
        const SDrawCallSDL& call = s_DrawList.m_pCalls[calls + i];
        EXPECT_EQ(call.m_State.depthTest, expected[i].depthTest) << i;
        EXPECT_EQ(call.m_State.depthWrite, expected[i].depthWrite) << i;
        EXPECT_EQ(call.m_State.lines, expected[i].lines) << i;
        EXPECT_EQ(call.m_State.blend, 1) << i;
        EXPECT_EQ(call.m_State.cull, 0) << i;
        EXPECT_EQ(call.m_lCount, expected[i].count) << i;
        EXPECT_EQ(call.m_lSampler, 2u) << i;
    }
    const SDrawVertexSDL& first = s_DrawList.m_pVertices[s_DrawList.m_pCalls[calls].m_lFirstVertex];
    EXPECT_EQ(first.w, 1.0f);
    EXPECT_EQ(first.g, 91) << "the first face: 127 x 0.72";
    EXPECT_EQ(first.a, 128);
    EXPECT_EQ(ModDraw3DCount(eMod3DTrianglesDepth), 12u) << "the pass does not empty the batches";

    SPicture p = Frame();
    const uint8_t* behind = p.At(250, 170);
    EXPECT_TRUE(behind[1] < 80) << "the green box stays behind the quad: " << int(behind[1]);
    const uint8_t* through = p.At(250, 145);
    EXPECT_GT(through[2], 150) << "the x-ray lines show through it";
    EXPECT_LT(through[0], 60);
    const uint8_t* open = p.At(250, 205);
    EXPECT_GT(open[1], 150) << "below the quad the box shows";
}

}  // namespace
