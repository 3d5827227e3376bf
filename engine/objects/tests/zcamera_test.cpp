#include "engine/objects/zcamera.h"

#include "engine/scene/tests/geomtestsupport.h"
#include "tests/support/testrender.h"

#include <gtest/gtest.h>

namespace {

// A render that counts how often its entries were made to leave.
class SLeaveRender : public kvntest::TestRender {
public:
    void ForceAllLeave() override
    {
        ++m_iLeaves;
        kvntest::TestRender::ForceAllLeave();
    }
    int m_iLeaves = 0;
};

class CameraObject : public kvntest::GeomTest {
protected:
    ZCAMERA* Camera(const char* name)
    {
        return static_cast<ZCAMERA*>(m_pRoot->CreateGeom(name, ZCAMERA::kClass, false));
    }
};

TEST_F(CameraObject, FieldOfViewInDegreesMarksAChangeOnlyWhenItChanges)
{
    ZCAMERA* camera = Camera("Cam");
    camera->SetFOV(90.0f);
    EXPECT_FLOAT_EQ(camera->m_fFOV, 1.5707961f) << "stored in radians";
    EXPECT_NEAR(camera->GetFOV(), 90.0f, 1e-4f);
    EXPECT_TRUE(camera->m_lFlags & ZCAMERA::kChanged);
    camera->m_lFlags &= ~uint32_t(ZCAMERA::kChanged);
    camera->SetFOV(90.0f);
    EXPECT_FALSE(camera->m_lFlags & ZCAMERA::kChanged) << "the same angle is no change";
    camera->SetBackColor(0x00A0B0C0);
    EXPECT_EQ(camera->m_lBackColor, 0x00A0B0C0u);
}

TEST_F(CameraObject, ActivationMakesTheFirstRenderLeaveOnlyOnAChange)
{
    SLeaveRender render;
    render.Attach();
    ZCAMERA* camera = Camera("Cam");
    EXPECT_TRUE(camera->IsActive()) << "a new camera is active";
    camera->DeactivateCam();
    render.m_iLeaves = 0;
    EXPECT_FALSE(camera->IsActive());
    camera->ActivateCam();
    EXPECT_TRUE(camera->IsActive());
    camera->ActivateCam();
    EXPECT_EQ(render.m_iLeaves, 1) << "already active: nothing leaves";
    camera->DeactivateCam();
    EXPECT_FALSE(camera->IsActive());
    EXPECT_EQ(render.m_iLeaves, 2);
    const uint32_t flags = camera->m_lFlags;
    camera->ViewUpdateBegin();
    camera->ViewUpdateEnd();
    EXPECT_EQ(camera->m_lFlags, flags) << "the update bracket does nothing at this level";
}

TEST_F(CameraObject, AlwaysDrawnGeomsAreListedOnceAndRemovedByMovingTheLast)
{
    ZCAMERA* camera = Camera("Cam");
    ZGEOM* a = m_pRoot->CreateGeom("A", kvntest::STestGeom::kClass, false);
    ZGEOM* b = m_pRoot->CreateGeom("B", kvntest::STestGeom::kClass, false);
    camera->AddAlwaysDrawGeom(a);
    camera->AddAlwaysDrawGeom(a);
    camera->AddAlwaysDrawGeom(b);
    ASSERT_EQ(camera->AlwaysDrawCount(), 2u);
    EXPECT_TRUE(camera->RemoveAlwaysDrawGeom(a));
    EXPECT_FALSE(camera->RemoveAlwaysDrawGeom(a));
    ASSERT_EQ(camera->AlwaysDrawCount(), 1u);
    EXPECT_EQ(camera->AlwaysDrawGeom(0), b) << "the last entry moved into the freed place";
    camera->AddAlwaysDrawGeom(a);
    camera->AddAlwaysDrawGeom(camera);
    EXPECT_EQ(camera->AlwaysDrawCount(), 2u) << "a third geom never enters";
    EXPECT_EQ(camera->AlwaysDrawGeom(1), a);
}

}  // namespace
