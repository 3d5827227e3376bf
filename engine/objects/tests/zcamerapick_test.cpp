// Picking through the camera in the kit's collision scene: the line from the near distance (plus
// the extra) along the camera's view to the far distance finds the nearer wall, or ends at the
// far end.
#include "engine/animphys/collisionbase.h"
#include "engine/objects/zcamera.h"
#include "engine/scene/tests/kitscenetest.h"
#include "engine/scene/zroom.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class CameraPick : public kvntest::KitSceneTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenKitScene("colitrees.py' scene", "ColiScene", "meshes.txt"));
        ASSERT_TRUE(m_pDb->AllocSequence(nullptr));
        SetKitMeshPrims({"West\\", "East\\"});
        m_pCamera = static_cast<ZCAMERA*>(m_pDb->m_pRoot->CreateGeom("Picker", ZCAMERA::kClass, false));
        ASSERT_NE(m_pCamera, nullptr);
    }
    void TearDown() override
    {
        KitSceneTest::TearDown();
        ZCollisionBase::DeleteCollision();
    }
    // The camera at `position` looking along x (+1 or -1): the view axis is the matrix's first
    // row (rows are stored in reverse order).
    void Look(const float* position, float x)
    {
        const float matrix[9] = {x, 0, 0, 0, 1, 0, 0, 0, -x};
        m_pCamera->SetMatPos(matrix, position);
        m_pCamera->m_pBaseGeom->UpdateMovedGeom();
    }

    ZCAMERA* m_pCamera = nullptr;
};

}  // namespace

// Walls of one quad at x = -100 (West) and x = 100 (East), 100 units high and wide round the
// origin.
TEST_F(CameraPick, TheLineFromNearToFarFindsTheNearerWallOrEndsAtTheFarEnd)
{
    const unsigned long east = m_pDb->m_pRoot->FindGeom("East\\EastWall")->GetRef();
    const unsigned long west = m_pDb->m_pRoot->FindGeom("West\\WestWall")->GetRef();
    struct Case {
        float position[3];
        float x;       // view direction along x
        float far;
        float extra;
        unsigned long hit;   // 0: no hit
        float end[3];        // the hit point or the far end
    } cases[] = {
        {{0, 0, 0}, 1.0f, 20000.0f, 0.0f, east, {100, 0, 0}},
        {{0, 10, 5}, -1.0f, 20000.0f, 0.0f, west, {-100, 10, 5}},
        {{0, 0, 0}, 1.0f, 50.0f, 0.0f, 0, {55, 0, 0}},            // near 5 + far 50 stops short
        {{0, 0, 0}, 1.0f, 50.0f, 60.0f, east, {100, 0, 0}},       // the extra moves the start on
        {{120, 0, 0}, 1.0f, 20000.0f, 0.0f, 0, {20125, 0, 0}},    // past the east wall
        {{0, 80, 0}, 1.0f, 1000.0f, 0.0f, 0, {1005, 80, 0}},       // above the walls
    };
    for (const Case& c : cases) {
        Look(c.position, c.x);
        m_pCamera->SetFar(c.far);
        float point[3] = {-1, -1, -1};
        unsigned long ref = 12345;
        const bool hit = m_pCamera->GetScreenSelect(point, &ref, false, 0xFF, c.extra);
        const std::string what = std::to_string(c.position[0]) + " far " + std::to_string(c.far);
        EXPECT_EQ(hit, c.hit != 0) << what;
        EXPECT_EQ(ref, c.hit) << what;
        for (int a = 0; a < 3; ++a)
            EXPECT_NEAR(point[a], c.end[a], 1e-2f) << what << " axis " << a;
    }
}
