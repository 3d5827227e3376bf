/*
 * Checks the camera space used for viewing: its clip planes, mirroring, the change from world to
 * camera coordinates, the projections in both directions, and the assignment from a camera object.
 * Planes are normalised when added to a CCLIPPLANES set and reversed when a ZCameraSpace takes
 * them over, so the signs expected depend on which of the two is read. Most tests fill a space by
 * hand; the last one needs the geometry fixture to create a real camera.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/objects/zcamera.h"
#include "engine/scene/cameraspace.h"
#include "engine/scene/tests/geomtestsupport.h"

TEST(SceneCameraSpace, ClipPlanesNormaliseAndKeepOrder)
{
    CCLIPPLANES planes;
    // The normal has length 2, so all four numbers are halved, the distance included. The next
    // plane has length 5, which turns 3, 4 and 10 into 0.6, 0.8 and 2.
    const float p0[4] = {0, 0, 2, 4};
    const float p1[4] = {3, 0, 4, 10};
    const float p2[4] = {0, 0, 0, 5};  // zero normal stays as it is
    EXPECT_TRUE(planes.Add(p0, 0));
    EXPECT_TRUE(planes.Add(p1, 1));
    EXPECT_TRUE(planes.Add(p2, 2));
    float out[CCLIPPLANES::kMaxPlanes][4];
    ASSERT_EQ(planes.GetClipPlanes(out), 3u);
    const float expected[3][4] = {{0, 0, 1, 2}, {0.6f, 0, 0.8f, 2}, {0, 0, 0, 5}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_FLOAT_EQ(out[i][j], expected[i][j]) << i << "," << j;
}

TEST(SceneCameraSpace, ThirteenthPlaneIsRefused)
{
    CCLIPPLANES planes;
    const float p[4] = {1, 0, 0, 1};
    for (unsigned i = 0; i < CCLIPPLANES::kMaxPlanes; ++i)
        ASSERT_TRUE(planes.Add(p, i));
    // The index is the right next one, so the refusal comes from the full set alone. A full set
    // returns false and keeps its twelve planes, unlike a wrong index, which ends the process.
    EXPECT_FALSE(planes.Add(p, CCLIPPLANES::kMaxPlanes));
    EXPECT_EQ(planes.m_nCount, 12u);
    EXPECT_EQ(planes.m_nActive, 12u);
}

TEST(SceneCameraSpaceDeathTest, PlaneAtWrongIndexIsFatal)
{
    CCLIPPLANES planes;
    const float p[4] = {1, 0, 0, 1};
    // The set is empty, so the only index accepted is 0: planes must be added in order without
    // gaps.
    EXPECT_DEATH(planes.Add(p, 1), "CCLIPPLANES");
}

TEST(SceneCameraSpace, CopiedPlanesAreReversed)
{
    CCLIPPLANES planes;
    // Normalised to (0, 1, 0, 3) by Add, then negated as a whole by SetClipPlanes.
    const float p[4] = {0, 2, 0, 6};
    planes.Add(p, 0);
    ZCameraSpace space;
    space.SetClipPlanes(planes);
    ASSERT_EQ(space.m_nClipPlanes, 1u);
    EXPECT_FLOAT_EQ(space.m_aClipPlanes[0][1], -1.0f);
    EXPECT_FLOAT_EQ(space.m_aClipPlanes[0][3], -3.0f);
}

TEST(SceneCameraSpace, MirrorAndFlip)
{
    ZCameraSpace space;
    EXPECT_FALSE(space.IsMirror());
    space.m_nClipPlanes = 1;
    space.m_aClipPlanes[0][0] = 0.5f;
    // The flip has to change the matrix and the planes together, or the planes would cut the wrong
    // side of the mirrored picture. A second flip restores both.
    space.FlipXForMatrixAndPlanes();
    EXPECT_TRUE(space.IsMirror());
    EXPECT_FLOAT_EQ(space.m_aClipPlanes[0][0], -0.5f);
    space.FlipXForMatrixAndPlanes();
    EXPECT_FALSE(space.IsMirror());
    EXPECT_FLOAT_EQ(space.m_aClipPlanes[0][0], 0.5f);
    EXPECT_FLOAT_EQ(space.m_Mat[6], 1.0f);
}

TEST(SceneCameraSpace, WorldToCameraBothWaysAgree)
{
    ZCameraSpace space;
    // Camera turned 90 degrees about y: its x axis is world -z, its z axis world x.
    const float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, -1};
    for (int i = 0; i < 9; ++i)
        space.m_Mat[i] = m[i];
    space.m_Pos[0] = 1;
    space.m_Pos[1] = 2;
    // The point (4, 2, 3) lies 3 units along world x from this position. World x is the camera's z
    // axis, hence the expected x of 0 and z of 3.
    space.m_Pos[2] = 3;
    float matA[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    float posA[3] = {4, 2, 3};
    // Both methods write over their arguments, so each gets its own copy of the same input.
    float matB[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    float posB[3] = {4, 2, 3};
    space.TransformInversMatPos(matA, posA);
    space.GetLocalMatPos(matB, posB);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(matA[i], matB[i], 1e-6f) << i;
    EXPECT_NEAR(posA[0], 0.0f, 1e-6f);
    EXPECT_NEAR(posA[2], 3.0f, 1e-6f);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(posA[i], posB[i], 1e-6f);
}

TEST(SceneCameraSpace, ProjectionsRoundTripAndGuardDepth)
{
    ZCameraSpace space;
    space.m_fProjFactor = 2.0f;
    space.m_fYScale = 1.5f;
    float out[3];
    // A depth of 0 is replaced by 0.001 before the division: 1 * 2 / 0.001 = 2000.
    const float nearPoint[3] = {1, 1, 0};
    space.Proj2D(out, nearPoint);
    EXPECT_FLOAT_EQ(out[0], 2000.0f);  // depth 0.001
    const float point[3] = {3, -2, 4};
    space.Proj2D(out, point);
    // Proj3D takes the depth from the third element, so it must be filled in before the call. For
    // x, 3 * 2 / 4 = 1.5 goes out and 1.5 * 4 / 2 = 3 comes back.
    float back[3] = {0, 0, 4};
    space.Proj3D(back, out);
    EXPECT_NEAR(back[0], 3.0f, 1e-5f);
    EXPECT_NEAR(back[1], -2.0f, 1e-5f);
    float zero[3] = {7, 7, 0};
    space.Proj3D(zero, out);
    EXPECT_TRUE(std::isfinite(zero[0]) && std::isfinite(zero[1]));
}

namespace {
using SceneCameraSpaceFromCamera = kvntest::GeomTest;
}  // namespace

TEST_F(SceneCameraSpaceFromCamera, TakesTransformPlanesViewportFogAndFlags)
{
    auto* camera = static_cast<ZCAMERA*>(m_pRoot->CreateGeom("Cam", ZCAMERA::kClass, false));
    ASSERT_NE(camera, nullptr);
    const float m[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0}, p[3] = {1, 2, 3};
    camera->SetMatPos(m, p);
    camera->m_fFar = 100.0f;
    // Fog distances are fractions of the far distance, so 0.25 of 100 starts the fog at 25.
    camera->m_fFogStart = 0.25f;
    camera->m_lBackColor = 0x00123456;
    camera->m_lFlags = ZCAMERA::kFlag1 | ZCAMERA::kMainCamera | ZCAMERA::kDisableGates;
    camera->m_afViewport[2] = 0.5f;
    camera->m_fViewAspect = 1.5f;
    const float plane[4] = {0, 3, 4, 10};
    camera->m_ClipPlanes.Add(plane, 0);

    ZCameraSpace space;
    space = *camera;
    EXPECT_EQ(space.m_Pos[2], 3.0f);
    EXPECT_EQ(space.m_Pos2[1], 2.0f);
    EXPECT_EQ(space.m_fNear, 5.0f);
    ASSERT_EQ(space.m_nClipPlanes, 1u);
    // The plane has a normal of length 5 and becomes (0, 0.6, 0.8, 2) before its signs are turned.
    EXPECT_FLOAT_EQ(space.m_aClipPlanes[0][1], -0.6f);  // reversed and normalised
    EXPECT_FLOAT_EQ(space.m_aClipPlanes[0][3], -2.0f);
    EXPECT_EQ(space.m_aViewport[2], 0.5f);
    EXPECT_EQ(space.m_fViewAspect, 1.5f);
    EXPECT_EQ(space.m_lBackColor, 0x00123456u);
    EXPECT_EQ(space.m_fFogStart, 25.0f);
    EXPECT_EQ(space.m_fFogEnd, 100.0f);  // an end fraction of 0 means the far distance
    EXPECT_TRUE(space.IsMain());
    EXPECT_EQ(space.m_bFlag1, 1);
    EXPECT_EQ(space.m_bGatesEnabled, 0);
    EXPECT_EQ(space.m_bNoFlag200000, 1);

    // Replaces the whole flag word, so the main camera and disabled gates flags are gone as well.
    // Disabled fog is moved out to between one and two far distances, and kWholePicture overrides
    // the 0.5 viewport and the 1.5 aspect still stored in the camera.
    camera->m_lFlags = ZCAMERA::kFogDisabled | ZCAMERA::kWholePicture;
    space = *camera;
    EXPECT_EQ(space.m_fFogStart, 100.0f);
    EXPECT_EQ(space.m_fFogEnd, 200.0f);
    EXPECT_EQ(space.m_aViewport[2], 1.0f);
    EXPECT_EQ(space.m_fViewAspect, 1.0f);
    EXPECT_FALSE(space.IsMain());
    EXPECT_EQ(space.m_bGatesEnabled, 1);
}
