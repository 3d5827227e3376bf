// The camera's window: four planes through the eye facing out of the picture, and the far
// corner points, for a plain and a wide-screen picture.
#include "engine/render/renderexit.h"
#include "engine/scene/cameraspace.h"
#include "host/gpu/cameraexit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(CameraExit, PlanesFaceOutAndCornersLieAtTheFarDistance)
{
    ZCameraSpace space;
    space.m_fProjFactor = 1.0f;
    space.m_fYScale = 1.0f;
    space.m_fViewAspect = 1.0f;
    space.m_fFar = 1000.0f;
    for (bool wide : {false, true}) {
        float corners[4][3];
        SRenderExit exit;
        CalcCameraExit(corners, &exit, space, wide);
        const float x = wide ? 2000.0f / 3.0f : 500.0f;
        for (int k = 0; k < 4; ++k) {
            EXPECT_FLOAT_EQ(corners[k][2], 1000.0f);
            EXPECT_NEAR(std::fabs(corners[k][0]), x, 1e-2f);
            EXPECT_NEAR(std::fabs(corners[k][1]), 500.0f, 1e-2f);
        }
        // The view direction is inside every plane, the far corners on them, a point past a
        // corner outside; every plane passes the eye with a unit normal.
        const float ahead[3] = {0, 0, 1};
        for (int k = 0; k < 4; ++k) {
            const float* n = exit.m_Planes[k];
            EXPECT_LT(n[0] * ahead[0] + n[1] * ahead[1] + n[2] * ahead[2], 0.0f) << k;
            EXPECT_NEAR(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1.0f, 1e-5f);
            EXPECT_NEAR(n[0] * corners[k][0] + n[1] * corners[k][1] + n[2] * corners[k][2], 0.0f, 1e-2f);
        }
        const float beyondRight[3] = {x * 1.1f, 0, 1000};
        SRenderExit clipped;
        const float exitCorners[12] = {beyondRight[0], 1, 1000, beyondRight[0], -1, 1000, beyondRight[0] + 5, -1, 1000,
                                       beyondRight[0] + 5, 1, 1000};
        EXPECT_FALSE(ClipRenderExit(&clipped, exitCorners, &exit)) << wide;
    }
}

}  // namespace
