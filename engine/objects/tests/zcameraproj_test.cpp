// The camera's clip planes and picture projections against numpy (tests/fixtures/cameraoracle.py):
// 200 random perspective and orthographic cameras.
#include "engine/objects/zcamera.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

class CameraOracle : public kvntest::GeomTest {};

// The tolerance is absolute up to a magnitude of 1 and relative above it: 1e-5 for an expected
// 0.5, but 0.2 for an expected 20000.
void Near(float actual, double expected, const std::string& what)
{
    EXPECT_LE(std::fabs(double(actual) - expected), 1e-5 * std::max(1.0, std::fabs(expected)))
        << what << ": " << actual << " vs " << expected;
}

TEST_F(CameraOracle, PlanesAndProjectionsAgreeWithNumpy)
{
    kvntest::SProcessResult r = kvntest::RunPython({kvntest::FixturePath("cameraoracle.py"), "200", "51"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::istringstream lines(r.out);
    std::string line;
    int cases = 0;
    int orthographic = 0;
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        int ortho = 0, width = 0, height = 0;
        float fov, nearDistance, farDistance, pixel, target, viewAspect, point[3], depth, picture[2];
        in >> ortho >> fov >> nearDistance >> farDistance >> width >> height >> pixel >> target >> viewAspect;
        in >> point[0] >> point[1] >> point[2] >> depth >> picture[0] >> picture[1];
        // Values 0 to 23 are the six planes of four numbers each, 24 and 25 the Proj2D result, 26
        // and 27 the Proj3D result, 28 to 30 the ray point and 31 to 33 the ray direction.
        std::vector<double> expected(34);
        for (double& v : expected)
            in >> v;
        // A failed read makes all later ones fail too, so this one check catches a short or
        // malformed line.
        ASSERT_FALSE(in.fail()) << line;
        const std::string name = "case " + std::to_string(cases);
        auto* camera = static_cast<ZCAMERA*>(m_pRoot->CreateGeom(name.c_str(), ZCAMERA::kClass, false));
        ASSERT_NE(camera, nullptr);
        if (ortho) {
            camera->m_lFlags |= ZCAMERA::kOrthographic;
            ++orthographic;
        }
        // Projection kind, target distance and view aspect must be set before SetCam6ClipPlanes,
        // which computes the planes from them. The changed flag is raised so that its clearing can
        // be seen.
        camera->m_fTargetLen = target;
        camera->m_fViewAspect = viewAspect;
        camera->m_lFlags |= ZCAMERA::kChanged;
        camera->SetCam6ClipPlanes(fov, nearDistance, farDistance, width, height, pixel);
        EXPECT_FALSE(camera->m_lFlags & ZCAMERA::kChanged);
        ASSERT_EQ(camera->m_ClipPlanes.m_nCount, 6u) << name;
        ASSERT_EQ(camera->m_ClipPlanes.m_nActive, 6u) << name;
        for (unsigned i = 0; i < 6; ++i) {
            EXPECT_EQ(camera->m_ClipPlanes.m_anActive[i], i) << name;
            for (int k = 0; k < 4; ++k)
                Near(camera->m_ClipPlanes.m_aPlanes[i][k], expected[4 * i + k], name + " plane " + std::to_string(i));
        }
        float out[3] = {};
        camera->Proj2D(out, point);
        Near(out[0], expected[24], name + " Proj2D x");
        Near(out[1], expected[25], name + " Proj2D y");
        // The depth goes in through the third component, and Proj3D fills in x and y for it.
        float back[3] = {0.0f, 0.0f, depth};
        camera->Proj3D(back, picture);
        Near(back[0], expected[26], name + " Proj3D x");
        Near(back[1], expected[27], name + " Proj3D y");
        // The picture position goes in and the ray's point comes out in the same array; the
        // direction is returned separately.
        float ray[3] = {picture[0], picture[1], 0.0f};
        float dir[3] = {};
        camera->Proj2D3D(ray, dir);
        for (int k = 0; k < 3; ++k) {
            Near(ray[k], expected[28 + k], name + " Proj2D3D point");
            Near(dir[k], expected[31 + k], name + " Proj2D3D direction");
        }
        camera->Delete();
        ++cases;
    }
    // Without these counts an empty output would pass unnoticed. The limits also make sure that
    // both kinds of camera were really covered.
    EXPECT_EQ(cases, 200);
    EXPECT_GT(orthographic, 50);
    EXPECT_LT(orthographic, 150);
}

TEST_F(CameraOracle, NearPlaneFacesForwardAndDepthZeroProjectsAtTheGuard)
{
    auto* camera = static_cast<ZCAMERA*>(m_pRoot->CreateGeom("Cam", ZCAMERA::kClass, false));
    camera->SetCam6ClipPlanes(1.0f, 5.0f, 100.0f, 640, 480, 1.0f);
    // The near plane comes first and has the form z - 5, so a point at depth 10 gives 5 and lies
    // on the positive, visible side.
    EXPECT_EQ(camera->m_ClipPlanes.m_aPlanes[0][2], 1.0f);
    EXPECT_EQ(camera->m_ClipPlanes.m_aPlanes[0][3], -5.0f);
    const float point[3] = {1.0f, 0.0f, 0.0f};
    float out[2];
    camera->Proj2D(out, point);
    // A depth of 0 is replaced by 0.001 before the division, so x = 1 lands at 1000 times the
    // projection distance instead of at infinity.
    EXPECT_FLOAT_EQ(out[0], camera->m_fProjDist / 0.001f);
}

}  // namespace
