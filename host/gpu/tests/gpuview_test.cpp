// The picture geometry and the coordinate conversions, without a GPU: one table of windows,
// then scissors, window points, the HUD area and the clip matrix on the views they give.
#include "host/gpu/gpudevice.h"
#include "host/settings.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The view is global state computed from window sizes, so each test calls GpuViewCompute before it
// looks at anything. The settings are saved and restored around every test because the HUD test
// writes to them.
class GpuViewGeometry : public ::testing::Test {
protected:
    void SetUp() override { m_Saved = *Settings(); }
    void TearDown() override
    {
        *Settings() = m_Saved;
        // Recomputes the view with nothing known, which gives the 796 x 448 picture at 16:9, so
        // the next test does not inherit this one's geometry.
        GpuViewCompute(0, 0, 0, 0, 1);
    }
    SSettingsSDL m_Saved;
};

// Checks the whole chain from window to view: the aspect is clamped to 0.5 to 4, the logical width
// is 384 times the aspect, and the left edge is half of what 512 exceeds that width by. For 16:9
// that is 682.67 wide, starting at (512 - 682.67) / 2 = -85.33.
TEST_F(GpuViewGeometry, PictureGeometryFollowsTheWindow)
{
    // Inputs are the window size, the configured size and the resolution scale; the rest is the
    // expected view. `pw` and `ph` are the picture in pixels.
    struct SCase {
        int w, h, cw, ch, scale;
        float aspect;
        bool wide;
        float width, left;
        uint32_t pw, ph;
    };
    // The picture width follows from its height and the clamped aspect, rounded: 448 x 1.6 = 716.8
    // gives 717, and 8,192 x 4 / 3 gives 10,923. A window taller than the narrowest aspect loses
    // height instead: 448 / 0.5 = 896.
    const SCase cases[] = {
        {1920, 1080, 0, 0, 1, 1.7777778f, true, 682.6667f, -85.33333f, 1920, 1080},
        {1920, 1080, 0, 0, 2, 1.7777778f, true, 682.6667f, -85.33333f, 3840, 2160},
        {640, 400, 0, 0, 1, 1.6f, true, 614.4f, -51.2f, 717, 448},            // the minimum height
        {1344, 448, 0, 0, 1, 3.0f, true, 1152.0f, -320.0f, 1344, 448},         // 3:1 kept
        {2240, 448, 0, 0, 1, 4.0f, true, 1536.0f, -512.0f, 1792, 448},         // 5:1 clamped to 4
        {448, 1344, 0, 0, 1, 0.5f, false, 192.0f, 160.0f, 448, 896},           // 1:3 clamped to 0.5
        {1024, 768, 0, 0, 1, 4.0f / 3.0f, false, 512.0f, 0.0f, 1024, 768},
        {0, 0, 1024, 768, 1, 4.0f / 3.0f, false, 512.0f, 0.0f, 1024, 768},    // the configured size stands in
        {0, 0, 0, 0, 1, 1.7777778f, true, 682.6667f, -85.33333f, 796, 448},     // nothing known: 16:9
        {800, 600, 0, 0, 9, 4.0f / 3.0f, false, 512.0f, 0.0f, 3200, 2400},     // scale clamped to 4
        {4000, 3000, 0, 0, 4, 4.0f / 3.0f, false, 512.0f, 0.0f, 10923, 8192},  // height at most 8,192
        {1450, 1000, 0, 0, 1, 1.45f, false, 556.8f, -22.4f, 1450, 1000},       // 1.45 is not wide
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " configured " << c.cw << "x" << c.ch << " scale "
                                        << c.scale);
        GpuViewCompute(c.w, c.h, c.cw, c.ch, c.scale);
        const SGpuViewSDL& v = GpuView();
        EXPECT_NEAR(v.m_fAspect, c.aspect, 1e-5);
        EXPECT_EQ(v.m_bWidescreen, c.wide);
        EXPECT_NEAR(v.m_fWidth, c.width, 1e-3);
        EXPECT_NEAR(v.m_fLeft, c.left, 1e-3);
        EXPECT_EQ(v.m_lPictureWidth, c.pw);
        EXPECT_EQ(v.m_lPictureHeight, c.ph);
        // The two scales are checked apart because pixels need not be square in logical units: at
        // 1920 x 1080 they are 2.8125 across and about 2.4107 down.
        EXPECT_NEAR(v.m_fScaleX, float(c.pw) / c.width, 1e-4);
        EXPECT_NEAR(v.m_fScaleY, float(c.ph) / 448.0f, 1e-4);
    }
}

// Scissors come back as left, top, width and height in picture pixels. Widening applies to a
// rectangle that touches the logical 0 and 512 edges, and only on a wide picture.
TEST_F(GpuViewGeometry, ScissorsWidenToThePictureEdgesUnlessExact)
{
    GpuViewCompute(1920, 1080, 0, 0, 1);
    struct SCase {
        float x0, y0, x1, y1;
        bool widen;
        int rect[4];
    };
    // Logical x is shifted by the view's left edge before scaling. For 100 to 201 that is (100 +
    // 85.33) x 2.8125 = 521.25 and (201 + 85.33) x 2.8125 = 805.31, hence left 521 and width 805 -
    // 521 = 284. The inverted case keeps its own left and top, 805 and 24, with no size.
    const SCase cases[] = {
        {0, 0, 512, 448, true, {0, 0, 1920, 1080}},
        {0, 0, 512, 448, false, {240, 0, 1440, 1080}},
        {0.5f, 0, 511.5f, 448, true, {0, 0, 1920, 1080}},      // within a unit of the edges
        {1, 0, 511, 448, true, {243, 0, 1434, 1080}},          // not touching them
        {100, 50, 201, 100, true, {521, 120, 284, 121}},
        {201, 10, 100, 5, false, {805, 24, 0, 0}},             // inverted: empty, never negative
        {-2000, -5, 5000, 9000, false, {0, 0, 1920, 1080}},    // clamped to the picture
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1 << " widen " << c.widen);
        int rect[4];
        GpuScissorRect(c.x0, c.y0, c.x1, c.y1, c.widen, rect);
        EXPECT_EQ(rect[0], c.rect[0]);
        EXPECT_EQ(rect[1], c.rect[1]);
        EXPECT_EQ(rect[2], c.rect[2]);
        EXPECT_EQ(rect[3], c.rect[3]);
    }
    // A 4:3 picture is never widened.
    GpuViewCompute(1024, 768, 0, 0, 1);
    int rect[4];
    GpuScissorRect(0, 0, 512, 448, true, rect);
    EXPECT_EQ(rect[0], 0);
    EXPECT_EQ(rect[2], 1024);
    // The logical bottom reaches the last row of pictures whose scale is not exact in floats.
    for (int height : {480, 600, 720}) {
        GpuViewCompute(height * 4 / 3, height, 0, 0, 1);
        GpuScissorRect(0, 0, 512, 448, false, rect);
        EXPECT_EQ(rect[1] + rect[3], height) << height;
    }
    // The view is still the 4:3 one left by the loop, 960 x 720, so even edges beyond 0 and 512
    // come back untouched.
    float x0 = -10.0f, x1 = 600.0f;
    GpuWidenScreenEdges(&x0, &x1);
    EXPECT_EQ(x0, -10.0f);
    EXPECT_EQ(x1, 600.0f);
    GpuViewCompute(1920, 1080, 0, 0, 1);
    x0 = 0.0f;
    x1 = 512.0f;
    GpuWidenScreenEdges(&x0, &x1);
    EXPECT_NEAR(x0, -85.3333f, 1e-3);
    EXPECT_NEAR(x1, 597.3333f, 1e-3);
    // The right edge as an integer lies past 597.33, so the last partly covered unit is included.
    EXPECT_EQ(GetRenderRightEdge(), 598);
}

// Goes from window points to logical units and back again, with the picture fitted into the
// window's pixels. Both far edges count as inside.
TEST_F(GpuViewGeometry, WindowPointsMapIntoThePictureAndNotTheBars)
{
    GpuViewCompute(1920, 1080, 0, 0, 1);
    struct SCase {
        float pointW, pointH, pixelW, pixelH, x, y;
        bool inside;
        float lx, ly;
    };
    // In the 1440 x 1080 window the 16:9 picture is 1440 x 810 with bars of 135 rows, so y = 100
    // and y = 1000 (past 945) fall outside. In the high density row the point 480, 270 is pixel
    // 960, 540, the centre.
    const SCase cases[] = {
        {1920, 1080, 1920, 1080, 960, 540, true, 256.0f, 224.0f},
        {1920, 1080, 1920, 1080, 0, 0, true, -85.3333f, 0.0f},
        {1920, 1080, 1920, 1080, 1920, 1080, true, 597.3333f, 448.0f},
        {960, 540, 1920, 1080, 480, 270, true, 256.0f, 224.0f},         // high density: points are halves
        {1440, 1080, 1440, 1080, 720, 540, true, 256.0f, 224.0f},       // a 4:3 window shows bars above and below
        {1440, 1080, 1440, 1080, 720, 100, false, 0, 0},                // in the upper bar
        {1440, 1080, 1440, 1080, 720, 1000, false, 0, 0},               // in the lower bar
        {0, 1080, 1920, 1080, 10, 10, false, 0, 0},                     // no size
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pointW << "x" << c.pointH << " at " << c.x << "," << c.y);
        float lx = -1.0f, ly = -1.0f;
        ASSERT_EQ(GpuPointToLogical(c.pointW, c.pointH, c.pixelW, c.pixelH, c.x, c.y, &lx, &ly), c.inside);
        // A point in a bar has no logical position to compare, so only the refusal is checked.
        if (!c.inside)
            continue;
        EXPECT_NEAR(lx, c.lx, 1e-2);
        EXPECT_NEAR(ly, c.ly, 1e-2);
        float x = 0.0f, y = 0.0f;
        // The computed position is fed back rather than the table's, so this checks that the two
        // conversions undo each other.
        ASSERT_TRUE(GpuLogicalToPoint(c.pointW, c.pointH, c.pixelW, c.pixelH, lx, ly, &x, &y));
        EXPECT_NEAR(x, c.x, 1e-2);
        EXPECT_NEAR(y, c.y, 1e-2);
    }
    // The conversions of a real window fail without one.
    float lx, ly;
    EXPECT_FALSE(GpuWindowToLogical(nullptr, 1.0f, 1.0f, &lx, &ly));
    EXPECT_FALSE(GpuLogicalToWindow(nullptr, 1.0f, 1.0f, &lx, &ly));
}

// The HUD area is given in logical units together with its size in window points, which is its
// pixel size divided by the density.
TEST_F(GpuViewGeometry, TheHudReachesTheEdgesOfAWidePictureWhenAsked)
{
    GpuViewCompute(1920, 1080, 0, 0, 1);
    const float left = GpuView().m_fLeft;
    struct SCase {
        bool edges;
        float pixelW, pixelH, density;
        float x, width, pointW, pointH;
    };
    // With the edges off the area is the middle 512 units: 512 x 2.8125 = 1440 pixels of the 1920.
    // With them on it covers the full 682.67 units, and density 2 halves the points to 960 x 540.
    const SCase cases[] = {
        {true, 1920, 1080, 1, left, 512 - 2 * left, 1920, 1080},
        {false, 1920, 1080, 1, 0, 512, 1440, 1080},
        {true, 1920, 1080, 2, left, 512 - 2 * left, 960, 540},
        {true, 1920, 1080, 0, left, 512 - 2 * left, 1920, 1080},     // density not positive counts as 1
        {true, 1440, 1080, 1, left, 512 - 2 * left, 1440, 810},      // letterboxed in a 4:3 window
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "edges " << c.edges << " " << c.pixelW << "x" << c.pixelH << " density "
                                        << c.density);
        // The view is not recomputed after this write, so the setting has to take effect at the
        // time of the calls below.
        Settings()->m_bHudToEdges = c.edges;
        EXPECT_NEAR(PortHudEdgeShift(), c.edges ? -left : 0.0f, 1e-4);
        float x, width, pw, ph;
        ASSERT_TRUE(GpuHudAreaFor(c.pixelW, c.pixelH, c.density, &x, &width, &pw, &ph));
        EXPECT_NEAR(x, c.x, 1e-3);
        EXPECT_NEAR(width, c.width, 1e-3);
        EXPECT_EQ(pw, c.pointW);
        EXPECT_EQ(ph, c.pointH);
    }
    float x, width, pw, ph;
    EXPECT_FALSE(GpuHudAreaFor(0, 1080, 1, &x, &width, &pw, &ph));
    // A 4:3 picture has no edges to reach.
    GpuViewCompute(1024, 768, 0, 0, 1);
    Settings()->m_bHudToEdges = true;
    EXPECT_EQ(PortHudEdgeShift(), 0.0f);
}

// The matrix takes an origin that is subtracted from the coordinates first. Clip y points up, so
// logical row 0 maps to 1 and row 448 to -1.
TEST_F(GpuViewGeometry, ScreenToClipMapsLogicalAndGsCoordinatesOntoClipSpace)
{
    GpuViewCompute(1920, 1080, 0, 0, 1);
    const SGpuViewSDL& v = GpuView();
    // Applies the matrix to a point with z = 0 and w = 1. It is stored by columns, so the
    // translation sits in elements 12 and 13.
    auto apply = [](const float* m, float x, float y, float* cx, float* cy) {
        *cx = m[0] * x + m[4] * y + m[12];
        *cy = m[1] * x + m[5] * y + m[13];
    };
    float m[16], cx, cy;
    GpuScreenToClip(m, 0.0f, 0.0f);
    apply(m, v.m_fLeft, 0.0f, &cx, &cy);
    EXPECT_NEAR(cx, -1.0f, 1e-5);
    EXPECT_NEAR(cy, 1.0f, 1e-5);
    apply(m, v.m_fLeft + v.m_fWidth, 448.0f, &cx, &cy);
    EXPECT_NEAR(cx, 1.0f, 1e-5);
    EXPECT_NEAR(cy, -1.0f, 1e-5);
    EXPECT_EQ(m[10], 1.0f);
    EXPECT_EQ(m[15], 1.0f);
    GpuScreenToClip(m, 1792.0f, 1824.0f);
    apply(m, 1792.0f + v.m_fLeft, 1824.0f, &cx, &cy);
    EXPECT_NEAR(cx, -1.0f, 1e-4);
    EXPECT_NEAR(cy, 1.0f, 1e-4);
    // 1792 + 256 and 1824 + 224 lie at the logical centre 256, 224 once the origin is taken off,
    // which is clip 0, 0.
    apply(m, 1792.0f + 256.0f, 1824.0f + 224.0f, &cx, &cy);
    EXPECT_NEAR(cx, 0.0f, 1e-4);
    EXPECT_NEAR(cy, 0.0f, 1e-4);
}

TEST_F(GpuViewGeometry, MovieFramesAndThePictureAreLetterboxedIntoTheirTarget)
{
    struct SCase {
        float aspect;
        uint32_t w, h;
        int rect[4];
    };
    // The side that fits exactly is kept and the other centred: 1080 x 4 / 3 = 1440 leaves (1920 -
    // 1440) / 2 = 240 on the left, and 1024 x 9 / 16 = 576 leaves 96 above. At 1 x 1 the height of
    // 0.75 still gives one row, not zero.
    const SCase cases[] = {
        {4.0f / 3.0f, 1920, 1080, {240, 0, 1440, 1080}},   // a 640 x 480 movie in a 16:9 window
        {16.0f / 9.0f, 1920, 1080, {0, 0, 1920, 1080}},
        {16.0f / 9.0f, 1024, 768, {0, 96, 1024, 576}},      // bars above and below
        {4.0f / 3.0f, 1, 1, {0, 0, 1, 1}},
    };
    for (const SCase& c : cases) {
        int rect[4];
        GpuFitRect(c.aspect, c.w, c.h, rect);
        EXPECT_EQ(rect[0], c.rect[0]);
        EXPECT_EQ(rect[1], c.rect[1]);
        EXPECT_EQ(rect[2], c.rect[2]);
        EXPECT_EQ(rect[3], c.rect[3]);
    }
}

// The configured size in pixels is divided by the density, then limited to the display bounds less
// 16 across and 32 down.
TEST_F(GpuViewGeometry, TheDesktopWindowFitsTheDisplayAndNeverGrows)
{
    struct SCase {
        int cw, ch;
        float density;
        int bw, bh;
        int w, h;
    };
    // In 1280 x 1024 the limit is 1264 x 992, so 1920 x 1080 shrinks by 1264 / 1920 to 1264 x 711.
    // Shrinking the 99999 wide strip the same way would leave a height of about 13, so there each
    // side is cut separately.
    const SCase cases[] = {
        {1920, 1080, 1.0f, 2560, 1440, 1920, 1080},
        {1920, 1080, 1.0f, 1280, 1024, 1264, 711},   // scaled down uniformly to 1264 x 992 less
        {1920, 1080, 2.0f, 1280, 1024, 960, 540},
        {1920, 1080, 0.0f, 2560, 1440, 1920, 1080},  // an unknown density counts as 1
        {800, 600, 1.0f, 10, 10, 1, 1},              // a tiny bound counts as 1
        {1, 1, 1.0f, 1920, 1080, 1, 1},
        {99999, 1080, 1.0f, 1280, 1024, 1264, 992},  // a strip: each side bounded on its own
        {640, 99999, 1.0f, 1280, 1024, 640, 992},
    };
    for (const SCase& c : cases) {
        int w = 0, h = 0;
        DesktopWindowSizeFor(c.cw, c.ch, c.density, c.bw, c.bh, &w, &h);
        EXPECT_EQ(w, c.w) << c.cw << "x" << c.ch << " in " << c.bw << "x" << c.bh;
        EXPECT_EQ(h, c.h) << c.cw << "x" << c.ch << " in " << c.bw << "x" << c.bh;
    }
}

}  // namespace
