/*
 * Checks the camera as an object in the geom tree: its settings, its activation, its always-drawn
 * list, its bound and root, and its saved form. Each test creates cameras under the fixture's root
 * and reads their fields directly after calling a setter. Many checks turn on the changed flag,
 * which setters raise and which the tests clear by hand before showing that a call leaves it
 * alone. Activation is observed through a render that counts forced leaves, and the save tests
 * send clip planes from one camera to another through a packed stream.
 */
#include "engine/objects/zcamera.h"

#include "engine/foundation/packed.h"
#include "engine/foundation/tests/streamtestsupport.h"
#include "engine/foundation/zstream.h"

#include "engine/scene/tests/geomtestsupport.h"
#include "tests/support/testrender.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// A render that counts how often its entries were made to leave.
class SLeaveRender : public kvntest::TestRender {
public:
    // Counts the call and passes it on, so the base render still behaves as usual.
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
    // SetFOV only ever raises the flag here, so it has to be lowered by hand before the second
    // call can show anything.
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
    // A new camera is already active, so it is switched off first to make the next activation a
    // real change. Switching off also forces a leave, which is why the counter is reset
    // afterwards.
    camera->DeactivateCam();
    render.m_iLeaves = 0;
    EXPECT_FALSE(camera->IsActive());
    camera->ActivateCam();
    EXPECT_TRUE(camera->IsActive());
    camera->ActivateCam();
    EXPECT_EQ(render.m_iLeaves, 1) << "already active: nothing leaves";
    camera->DeactivateCam();
    EXPECT_FALSE(camera->IsActive());
    // One leave from the activation and one from the deactivation; the repeated ActivateCam added
    // none.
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
    // Adding the same geom twice keeps a single entry, so one removal is enough and the second
    // removal reports false.
    camera->AddAlwaysDrawGeom(a);
    camera->AddAlwaysDrawGeom(b);
    ASSERT_EQ(camera->AlwaysDrawCount(), 2u);
    EXPECT_TRUE(camera->RemoveAlwaysDrawGeom(a));
    EXPECT_FALSE(camera->RemoveAlwaysDrawGeom(a));
    ASSERT_EQ(camera->AlwaysDrawCount(), 1u);
    EXPECT_EQ(camera->AlwaysDrawGeom(0), b) << "the last entry moved into the freed place";
    camera->AddAlwaysDrawGeom(a);
    // The list holds two geoms. It goes from A, B to B alone, then to B, A, and the camera is
    // turned away without any report.
    camera->AddAlwaysDrawGeom(camera);
    EXPECT_EQ(camera->AlwaysDrawCount(), 2u) << "a third geom never enters";
    EXPECT_EQ(camera->AlwaysDrawGeom(1), a);
}

}  // namespace

namespace {

class CameraTable : public kvntest::GeomTest {
protected:
    ZCAMERA* Camera(const char* name)
    {
        return static_cast<ZCAMERA*>(m_pRoot->CreateGeom(name, ZCAMERA::kClass, false));
    }
};

TEST_F(CameraTable, DefaultsSettersAndAspectModes)
{
    ZCAMERA* camera = Camera("Cam");
    EXPECT_NEAR(camera->GetFOV(), 67.0f, 1e-3f);
    EXPECT_NEAR(camera->GetFOVFirstPerson(), 30.0f, 1e-3f);
    EXPECT_EQ(camera->m_fNear, 5.0f);
    EXPECT_EQ(camera->m_fFar, 20000.0f);
    EXPECT_EQ(camera->m_fTargetLen, 400.0f);
    float v[4];
    camera->GetViewport(v);
    EXPECT_EQ(std::vector<float>(v, v + 4), (std::vector<float>{0, 0, 1, 1}));
    EXPECT_EQ(camera->GetViewAspect(), 1.0f);
    EXPECT_TRUE(camera->IsActive());

    camera->SetNear(0.2f);
    EXPECT_EQ(camera->m_fNear, 1.0f);
    // Written past the setter, which would have raised it at once, so that PostLoad is what
    // applies the lower limit of 1.
    camera->m_fNear = 0.5f;
    kvntest::StringInput source(std::string{});
    ZInputStream in(source);
    ZPackedInput stream(in, nullptr);
    EXPECT_TRUE(camera->PostLoad(stream));
    EXPECT_EQ(camera->m_fNear, 1.0f) << "a loaded near below 1 is raised";

    camera->m_lFlags &= ~uint32_t(ZCAMERA::kChanged);
    // Wide screen changes the angle from 67 to 81 degrees, and switching back must give 67 again
    // without marking a change.
    camera->SetWideScreen(true);
    EXPECT_NEAR(camera->GetFOV(), 81.0f, 1e-3f);
    camera->SetWideScreen(false);
    EXPECT_NEAR(camera->GetFOV(), 67.0f, 1e-3f);
    EXPECT_FALSE(camera->m_lFlags & ZCAMERA::kChanged) << "the wide-screen switch marks no change";
    // The angle goes from radians to degrees and back, and the result must still count as the same
    // value. Far and target distance are set to their defaults for the same reason.
    camera->SetFOV(camera->GetFOV());
    camera->SetFar(20000.0f);
    camera->SetTargetLen(400.0f);
    EXPECT_FALSE(camera->m_lFlags & ZCAMERA::kChanged) << "unchanged values keep 0x2 as it was";
    camera->SetFar(100.0f);
    EXPECT_TRUE(camera->m_lFlags & ZCAMERA::kChanged);

    camera->SetAspect(CAMERA_ASPECT_PANAVISION);
    camera->GetViewport(v);
    // The picture is a centred band: 0.216 above, 0.568 of the height, and 0.216 below add up to
    // 1.
    EXPECT_FLOAT_EQ(v[1], 0.216f);
    EXPECT_FLOAT_EQ(v[3], 0.568f);
    EXPECT_EQ(v[0], 0.0f);
    EXPECT_EQ(v[2], 1.0f);
    EXPECT_EQ(camera->m_lClearType, ZCAMERA::kClearLetterbox);
    EXPECT_FLOAT_EQ(camera->GetViewAspect(), 0.568f);

    // The whole call is dropped, not just the width: y stays at 0.216 instead of becoming 0.2.
    camera->SetViewport(0.1f, 0.2f, 0.0f, 0.5f);
    camera->GetViewport(v);
    EXPECT_FLOAT_EQ(v[1], 0.216f) << "a width of 0 keeps the viewport";
    camera->SetAspect(CAMERA_ASPECT_FORCE_4_3);
    camera->GetViewport(v);
    EXPECT_EQ(v[0], 0.0f) << "without a wide source 4:3 keeps the full width";
    EXPECT_EQ(v[2], 1.0f);

    // Each component is cut to its low byte before packing, so 0x1AB becomes 0xAB and can't spill
    // into the top byte.
    camera->SetBackColProperty(0x1AB, 0x22, 0x33);
    EXPECT_EQ(camera->m_lBackColor, 0x00AB2233u);
    int rgb[3];
    camera->GetBackColProperty(rgb);
    EXPECT_EQ(rgb[0], 0xAB);
    camera->SetFogEnabled(false);
    EXPECT_TRUE(camera->m_lFlags & ZCAMERA::kFogDisabled);
    // The last two values are a size, not a far corner: x 0.5 with width 0.5 covers the right
    // half.
    camera->SetWinPos(0.5f, 0.0f, 0.5f, 1.0f);
    camera->GetViewport(v);
    EXPECT_FLOAT_EQ(v[0], 0.5f);
    EXPECT_FLOAT_EQ(v[2], 0.5f);
}

TEST_F(CameraTable, FindsItsRoomAndKeepsItsBoundWhileDisplayed)
{
    ZCAMERA* camera = Camera("Cam");
    camera->CalcCenSize();
    EXPECT_EQ(camera->m_pBaseGeom->GetRadius(), 0.0f) << "not displayed: no bound";
    camera->Display(true);
    camera->CalcCenSize();
    float size[3];
    camera->GetSize(size);
    // 1.16937 is the default 67 degrees in radians and 400 the default target distance, so the
    // half width at the target is about 264.8.
    const float h = 400.0f * std::tan(1.16937f / 2.0f);
    EXPECT_NEAR(size[0], h, 1e-2f);
    EXPECT_NEAR(size[2], 240.0f, 1e-3f);
    EXPECT_TRUE(camera->DisableParentBoundAdjust());
    EXPECT_EQ(camera->GetCameraRoot(), reinterpret_cast<ZGEOM*>(m_pRoot));
    // A number that names no geom must not be followed; the camera answers with the scene root
    // instead.
    camera->SetCameraRoot(123456);
    EXPECT_EQ(camera->GetCameraRoot(), reinterpret_cast<ZGEOM*>(m_pRoot)) << "a stale root falls back";
}

}  // namespace

namespace {

class CameraSave : public kvntest::GeomTest {
protected:
    // Writes the camera through the same LoadSave that Load uses with `false`. The stream is ended
    // before the bytes are read, so the returned string is complete.
    std::string Save(ZCAMERA& camera)
    {
        kvntest::StringOutput out;
        {
            ZPackedOutput stream(out, nullptr, ISerializerStream::EType(3), ISerializerStream::CONTENT_SAVEGAME, false);
            camera.LoadSave(stream, true);
            stream.End();
        }
        return out.data;
    }
    void Load(ZCAMERA& camera, const std::string& bytes)
    {
        kvntest::StringInput source(bytes);
        ZInputStream in(source);
        ZPackedInput stream(in, nullptr);
        camera.LoadSave(stream, false);
    }
};

TEST_F(CameraSave, ClipPlanesRoundTripAndOutOfRangeSetsAreEmptied)
{
    auto* camera = static_cast<ZCAMERA*>(m_pRoot->CreateGeom("Cam", ZCAMERA::kClass, false));
    camera->SetCam6ClipPlanes(1.2f, 5.0f, 1000.0f, 640, 480, 1.0f);
    const std::string saved = Save(*camera);
    // The planes are loaded into a second camera that never computed any, so matching values can
    // only have come through the stream.
    auto* other = static_cast<ZCAMERA*>(m_pRoot->CreateGeom("Other", ZCAMERA::kClass, false));
    Load(*other, saved);
    ASSERT_EQ(other->m_ClipPlanes.m_nCount, 6u);
    ASSERT_EQ(other->m_ClipPlanes.m_nActive, 6u);
    for (unsigned i = 0; i < 6; ++i) {
        EXPECT_EQ(other->m_ClipPlanes.m_anActive[i], i);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(other->m_ClipPlanes.m_aPlanes[i][k], camera->m_ClipPlanes.m_aPlanes[i][k]);
    }

    // The same stream with 13 planes, and with an active index of 12.
    struct {
        uint32_t count, active0, index;
    } cases[] = {{13, 6, 0}, {6, 13, 0}, {6, 6, 12}};
    for (auto& c : cases) {
        // The bad values are written straight into the source camera and saved as they are, so the
        // rejection has to happen on loading.
        camera->m_ClipPlanes.m_nCount = c.count;
        camera->m_ClipPlanes.m_nActive = c.active0;
        camera->m_ClipPlanes.m_anActive[0] = c.index;
        Load(*other, Save(*camera));
        // One bad number empties the whole set. On the first pass the target still holds six good
        // planes, so 0 shows that they were dropped rather than kept.
        EXPECT_EQ(other->m_ClipPlanes.m_nCount, 0u) << c.count << " " << c.active0 << " " << c.index;
        EXPECT_EQ(other->m_ClipPlanes.m_nActive, 0u);
        camera->m_ClipPlanes.m_anActive[0] = 0;
    }
}

}  // namespace
