// The desktop view's camera update picks levels of detail with the picture's field of view and
// the draw-distance setting, stretches the camera entry's far distance by the same setting, and
// gives the camera entry the flagged lights of the rooms it walked; a camera that walks the rooms
// also collects the dynamic objects under the scene's root. A mod's camera override replaces the
// pose of cameras that clear their area, and the mods see the pose drawn with.
#include "engine/objects/zcamera.h"
#include "engine/objects/zlight.h"
#include "engine/render/drawentries.h"
#include "engine/render/lodmemo.h"
#include "engine/render/render.h"
#include "engine/render/tests/drawscenesupport.h"
#include "engine/render/viewentries.h"
#include "engine/scene/cameraspace.h"
#include "engine/scene/zroom.h"
#include "host/gpu/cameraviewentrysdl.h"
#include "host/gpu/drawdistance.h"
#include "host/gpu/olddrawsdl.h"
#include "host/gpu/renderdllsdl.h"
#include "host/gpu/tests/desktopdrawtest.h"
#include "host/mods/lua/tests/luatestsupport.h"
#include "host/mods/modrenderhooks.h"

#include <gtest/gtest.h>

#include <cmath>

namespace oldviewsdlcamera_test {

using namespace kvntest;

class DesktopCamera : public DesktopDrawTest {
protected:
    void SetUp() override
    {
        DesktopDrawTest::SetUp();
        m_fSavedScale = g_fPortDrawDistanceScale;
        m_pView = static_cast<ZOldViewSDL*>(m_pSdl->CreateView(m_pRender, 1, 0));
        // Levels by distance bucket: 0 up to 11, 1 up to 19, 2 beyond.
        for (int b = 0; b < 256; ++b)
            m_pRender->m_anGeomLOD[b] = uint8_t(b < 12 ? 0 : b < 20 ? 1 : 2);
    }
    void TearDown() override
    {
        g_fPortDrawDistanceScale = m_fSavedScale;
        DesktopDrawTest::TearDown();
    }
    // A room round the origin, 5,000 units each way.
    ZROOM* BigRoom(const char* name)
    {
        ZROOM* room = Room(m_pRoot, name);
        const float size[3] = {5000, 5000, 5000};
        room->m_pBaseGeom->SetSize(size);
        return room;
    }
    STestGeom* Ahead(ZGROUP* room, const char* name, float z)
    {
        STestGeom* g = Object(room, name);
        g->m_pBaseGeom->m_lPrim = Prim(0);
        const float at[3] = {0, 0, z};
        g->m_pBaseGeom->SetPos(at);
        return g;
    }
    ZGeomViewEntry* EntryOf(ZGEOM* geom) const
    {
        const uint32_t id = geom->m_pBaseGeom->m_nDrawId;
        ZOldDrawResource* e = id ? m_pView->GetViewEntry(id) : nullptr;
        return e && e->m_nKind == eDrawKindGeom ? static_cast<ZGeomViewEntry*>(e) : nullptr;
    }
    // One frame of the view: visibility (the camera update) and the update.
    void Frame()
    {
        NextFrame();
        m_pView->GetVisible();
        m_pView->Update();
    }

    ZOldViewSDL* m_pView = nullptr;
    float m_fSavedScale = 1.0f;
};

TEST_F(DesktopCamera, LevelsFollowTheFieldOfViewAndTheDrawDistanceSetting)
{
    ZROOM* room = BigRoom("Hall");
    STestGeom* pillar = Ahead(room, "Pillar", 1000);
    auto* camera = static_cast<ZCAMERA*>(m_pRoot->CreateGeom("Eye", ZCAMERA::kClass, false));
    // 90 degrees: 1,000 units count as bucket 15 (at 67.4 degrees they would be bucket 10).
    camera->m_fFOV = 1.5707964f;
    m_pView->AddCamera(camera);
    Frame();
    ZGeomViewEntry* entry = EntryOf(pillar);
    ASSERT_NE(entry, nullptr) << "the pillar is seen";
    EXPECT_EQ(entry->m_nWantedLod, 1u << 1) << "bucket 15 is level 1";
    EXPECT_EQ(SceneryLODOverride(entry), 0u) << "no draw-distance scale, no override";
    EXPECT_FLOAT_EQ(camera->m_fFOV, 1.5707964f) << "the stored field of view is kept";
    auto* cameraEntry = static_cast<ZCameraViewEntrySDL*>(m_pView->CameraEntry(0));
    ASSERT_NE(cameraEntry, nullptr);
    EXPECT_EQ(cameraEntry->m_fDrawDistance, 1.0f);

    // Twice the draw distance: the scenery takes the level of half its distance, and the camera
    // reaches twice as far.
    g_fPortDrawDistanceScale = 2.0f;
    Frame();
    EXPECT_EQ(entry->m_nWantedLod, 1u << 1);
    EXPECT_EQ(SceneryLODOverride(entry), 1u << 0) << "bucket 7.5 is level 0";
    EXPECT_EQ(ZOldViewBase::EffectiveLevelMask(entry), 1u << 0);
    EXPECT_EQ(cameraEntry->m_fDrawDistance, 2.0f);

    // A camera that walks no rooms, or an orthographic one, keeps its distances.
    for (uint32_t flag : {uint32_t(ZCAMERA::kDisableGates), uint32_t(ZCAMERA::kOrthographic)}) {
        camera->m_lFlags |= flag;
        Frame();
        ZCameraSpace space;
        space = *camera;
        EXPECT_EQ(PortDrawDistanceScale(&space), 1.0f) << flag;
        EXPECT_EQ(cameraEntry->m_fDrawDistance, 1.0f) << flag;
        if (flag == ZCAMERA::kDisableGates) {
            EXPECT_EQ(SceneryLODOverride(entry), 0u) << "the override is cleared";
            EXPECT_EQ(entry->m_nWantedLod, 1u << 1);
        }
        camera->m_lFlags &= ~flag;
    }
    EXPECT_EQ(PortDrawDistanceScale(nullptr), 1.0f);
    m_pView->RemoveCamera(camera);
}

TEST_F(DesktopCamera, TheCameraEntryTakesTheFlaggedLightsOfItsRooms)
{
    ZROOM* room = BigRoom("Hall");
    STestLight* plain = Light(room, "Plain");
    STestLight* flagged = Light(room, "Flagged");
    for (STestLight* light : {plain, flagged}) {
        const float at[3] = {0, 0, 200};
        light->m_pBaseGeom->SetPos(at);
        room->AddDynamicGeomToRoom(light->m_pBaseGeom);
    }
    flagged->m_lLightFlags |= ZOldViewBase::kCameraLightFlag;
    auto* camera = static_cast<ZCAMERA*>(m_pRoot->CreateGeom("Eye", ZCAMERA::kClass, false));
    m_pView->AddCamera(camera);
    Frame();
    const ZCameraViewEntry* entry = m_pView->CameraEntry(0);
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry->m_lLights, 1u);
    EXPECT_EQ(entry->m_apLights[0], flagged->m_pBaseGeom);

    // Walking the group tree instead, no room holds the camera and it has no lights.
    camera->m_lFlags |= ZCAMERA::kDisableGates;
    Frame();
    EXPECT_EQ(entry->m_lLights, 0u);
    m_pView->RemoveCamera(camera);
}

TEST_F(DesktopCamera, TheRoomWalkTakesTheSceneRootAsARoomOnceTheCameraKnowsItsRoom)
{
    ZROOM* room = BigRoom("Hall");
    // A dynamic object listed in the root's dynamic draw list (as the particle controller is).
    STestGeom* sparks = Ahead(m_pRoot, "Sparks", 1000);
    sparks->m_pBaseGeom->m_lControl |= ZBaseGeom::kControlDynamic;
    sparks->m_pBaseGeom->AddToRoomList(m_pRoot);
    auto* camera = static_cast<ZCAMERA*>(m_pRoot->CreateGeom("Eye", ZCAMERA::kClass, false));
    m_pView->AddCamera(camera);
    // The first frame finds the camera's room; the later ones walk from it.
    for (int frame = 0; frame < 3; ++frame) {
        Frame();
        ZGeomViewEntry* entry = EntryOf(sparks);
        ASSERT_NE(entry, nullptr) << "frame " << frame;
        EXPECT_TRUE(entry->InUse()) << "frame " << frame;
    }
    EXPECT_EQ(camera->CurrentRoom(), room);
    m_pView->RemoveCamera(camera);
}

// Overlay cameras (no clear) and letterbox cameras keep their own pose; the pose recorded for the
// mods is the one the entry draws with, override or not, and only for the cameras it may replace.
TEST_F(DesktopCamera, TheModOverrideReplacesOnlyACameraThatClearsItsArea)
{
    BigRoom("Hall");
    auto* camera = static_cast<ZCAMERA*>(m_pRoot->CreateGeom("Eye", ZCAMERA::kClass, false));
    const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, own[3] = {40, 100, -300};
    camera->SetRootTM(identity, own);
    m_pView->AddCamera(camera);
    Frame();
    auto* entry = static_cast<ZCameraViewEntrySDL*>(m_pView->CameraEntry(0));
    ASSERT_NE(entry, nullptr);

    luatest::LuaRuntime lua;
    ASSERT_TRUE(lua.Mod("cam.a", "-- a"));
    lua.Start();
    ASSERT_EQ(luatest::LuaRuntime::Call("cam.a", "kvn.camera.set_override(5, 60, 7, 5, 60, 500)"), "");
    float overridePosition[3], overrideRotation[9];
    ASSERT_TRUE(PortModGetCameraOverride(overridePosition, overrideRotation));

    struct SCase {
        const char* what;
        uint32_t flags;
        int32_t clearType;
        bool overrideOn;
        bool replaced;
        bool recorded;
    };
    const SCase cases[] = {
        {"plain", 0, ZCAMERA::kClearFill, true, true, true},
        {"no clear", ZCAMERA::kNoClear, ZCAMERA::kClearFill, true, false, false},
        {"letterbox", 0, ZCAMERA::kClearLetterbox, true, false, false},
        {"override off", 0, ZCAMERA::kClearFill, false, false, true},
    };
    SModPresentState& present = g_ModLua.m_Present;
    for (const SCase& c : cases) {
        if (!c.overrideOn)
            ASSERT_EQ(luatest::LuaRuntime::Call("cam.a", "kvn.camera.clear_override()"), "");
        camera->m_lFlags = (camera->m_lFlags & ~uint32_t(ZCAMERA::kNoClear)) | c.flags;
        camera->m_lClearType = c.clearType;
        present.m_bPoseRecorded = 0;
        entry->Update(m_pView);
        const float* position = c.replaced ? overridePosition : own;
        const float* rotation = c.replaced ? overrideRotation : identity;
        for (int k = 0; k < 3; ++k)
            EXPECT_FLOAT_EQ(entry->m_Pos[k], position[k]) << c.what << " " << k;
        for (int k = 0; k < 9; ++k)
            EXPECT_FLOAT_EQ(entry->m_Mat[k], rotation[k]) << c.what << " " << k;
        EXPECT_EQ(present.m_bPoseRecorded != 0, c.recorded) << c.what;
        if (c.recorded) {
            for (int k = 0; k < 3; ++k)
                EXPECT_FLOAT_EQ(present.m_afPosePosition[k], position[k]) << c.what << " " << k;
        }
    }
    camera->m_lFlags &= ~uint32_t(ZCAMERA::kNoClear);
    camera->m_lClearType = ZCAMERA::kClearFill;
    m_pView->RemoveCamera(camera);
}

}  // namespace oldviewsdlcamera_test
