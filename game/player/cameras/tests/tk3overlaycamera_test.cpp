// The overlay camera's distances: the scope's ease-in and the kick-back on firing.
#include "game/player/cameras/tk3overlaycamera.h"

#include <gtest/gtest.h>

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

}  // namespace
