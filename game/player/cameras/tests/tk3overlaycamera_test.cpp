// The overlay camera's distances: the scope's ease-in and the kick-back on firing.
#include "game/player/cameras/tk3overlaycamera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using OC = ZTK3OverlayCameraClass;

TEST(OverlayCamera118, TheScopeEasesInUnlessCentredAndAShotKicksItBack)
{
    OC overlay;
    overlay.ActivateOverlay(OC::eSniper, false);
    EXPECT_FLOAT_EQ(overlay.CameraDistance(), -495.0f);
    for (int i = 0; i < 10; ++i)
        overlay.StepOffsets(0.01f);
    EXPECT_NEAR(overlay.m_fEaseIn, 10.0f, 1e-4f) << "100 a second";
    for (int i = 0; i < 30; ++i)
        overlay.StepOffsets(0.01f);
    EXPECT_FLOAT_EQ(overlay.m_fEaseIn, 25.0f);
    EXPECT_FALSE(overlay.m_bEaseInRunning);

    overlay.ActivateOverlay(OC::eSniper, true);
    EXPECT_FLOAT_EQ(overlay.m_fEaseIn, 25.0f) << "\"USECENTER\": no ease-in";
    EXPECT_FALSE(overlay.m_bEaseInRunning);

    overlay.BumpDistanceToOverlay(25.0f);
    EXPECT_FLOAT_EQ(overlay.CameraDistance(), -495.0f + 25.0f + 25.0f);
    overlay.StepOffsets(0.01f);
    EXPECT_NEAR(overlay.m_fKickBack, 9.0f, 1e-4f) << "1600 a second";
    overlay.StepOffsets(0.01f);
    EXPECT_FLOAT_EQ(overlay.m_fKickBack, 0.0f);
    overlay.BumpDistanceToOverlay(0.0f);
    EXPECT_FLOAT_EQ(overlay.m_fKickBack, 200.0f);

    overlay.ActivateOverlay(OC::eKeyhole, false);
    EXPECT_FLOAT_EQ(overlay.m_fEaseIn, 0.0f);
    EXPECT_FLOAT_EQ(overlay.m_fKickBack, 0.0f);
}

// The highlight group's turn: its z axis is the direction (-x.x * y.y, x.z / y.y, 0) of the
// camera's axes, with no z part. A camera looking straight down has y.y = 0, which the division
// cannot take: the group keeps its last matrix rather than turning to nonsense.
TEST(OverlayCamera118, TheRotateGroupFollowsTheCameraAndKeepsItsLastMatrixWhenItLooksStraightDown)
{
    const float a = 0.3f, b = 0.4f;  // yaw about y, then pitch about x
    const float ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
    // A camera turned by a and pitched by b; the engine's rows z, y, x.
    const float c[9] = {sa * cb, -sb, ca * cb, sa * sb, cb, ca * sb, ca, 0.0f, -sa};
    float out[9] = {};
    ASSERT_TRUE(OverlayRotateMatrix(c, out));
    float d[3] = {-c[6] * c[4], c[8] / c[4], 0.0f};
    const float len = std::sqrt(d[0] * d[0] + d[1] * d[1]);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(out[i], d[i] / len, 1e-5f) << i;
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) {
            float dot = 0.0f;
            for (int j = 0; j < 3; ++j)
                dot += out[3 * r + j] * out[3 * k + j];
            EXPECT_NEAR(dot, r == k ? 1.0f : 0.0f, 1e-5f) << r << k;
        }

    // Looking straight down: z = (0, -1, 0), y = (0, 0, 1), y.y = 0.
    const float down[9] = {0.0f, -1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f};
    float kept[9];
    std::copy(out, out + 9, kept);
    EXPECT_FALSE(OverlayRotateMatrix(down, out));
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(out[i], kept[i]) << i;
        EXPECT_TRUE(std::isfinite(out[i])) << i;
    }
}

}  // namespace
