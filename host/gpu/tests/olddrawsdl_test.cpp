// The desktop draw database: its shadow pass builds the frame's list in the scratch area and
// reads it back and its dynamic update lights the boned objects. Its view's camera update
// collects through the rooms with the camera's six planes and registers the camera's always-drawn
// geoms.
#include "engine/render/tests/drawscenesupport.h"
#include "engine/objects/zcamera.h"
#include "engine/objects/zlight.h"
#include "engine/render/viewentries.h"
#include "engine/render/roomwalk.h"
#include "engine/scene/cameraspace.h"
#include "host/gpu/olddrawsdl.h"
#include "host/gpu/tests/desktopdrawtest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace kvntest;

namespace {

using DesktopDraw = DesktopDrawTest;

// One light with one caster and one receiver is the smallest scene in which each of the three
// shadow figures must come out as exactly 1, so a count that lands in the wrong slot or is doubled
// shows up.
TEST_F(DesktopDraw, TheShadowPassListsEachLightsCastersAndReceivers)
{
    STestLight* light = Light(m_pRoot, "L");
    light->m_pBaseGeom->m_lPrim = LightPrim(1, 0, 2000);
    const float lightAt[3] = {0, 500, 0};
    light->m_pBaseGeom->SetPos(lightAt);
    // The cast bit is set on the light as well as on the body; the floor gets the receive bit
    // instead, which keeps it out of the caster count.
    light->m_pBaseGeom->m_lControl |= ZBaseGeom::kControlCastShadow;
    ZLNKOBJ* caster = Link("Body", 2, 0, ZIKLNKOBJ::m_OldClassInfo.m_lKey);
    const float casterAt[3] = {0, 100, 0};
    const float casterSize[3] = {10, 50, 10};
    caster->m_pBaseGeom->SetPos(casterAt);
    caster->m_pBaseGeom->SetSize(casterSize);
    caster->m_pBaseGeom->m_lControl |= ZBaseGeom::kControlCastShadow;
    // This test runs no camera update, so the body's camera distance is written by hand before the
    // shadow pass.
    LnkObjRender(caster)->m_pBoneModifier->m_fCameraDistance = 50;
    STestGeom* floor = Plain("Floor", Prim(0));
    const float floorSize[3] = {500, 1, 500};
    floor->m_pBaseGeom->SetSize(floorSize);
    floor->m_pBaseGeom->m_lControl |= ZBaseGeom::kControlReceiveShadow;
    Reach(light, caster);
    Reach(light, floor);
    // The light and both geoms are registered before the shadow pass runs. The body's entry is
    // kept because its bone block is read at the end.
    ASSERT_NE(m_pSdl->OnLightNotify(light->m_pBaseGeom), nullptr);
    ZGeomDrawEntry* body = m_pSdl->OnGeomNotify(caster->m_pBaseGeom);
    ASSERT_NE(body, nullptr);
    ASSERT_NE(m_pSdl->OnGeomNotify(floor->m_pBaseGeom), nullptr);

    m_pSdl->HandleShadows();
    EXPECT_EQ(m_pSdl->m_alShadowFigures[0], 1u) << "sets";
    EXPECT_EQ(m_pSdl->m_alShadowFigures[1], 1u) << "casters";
    EXPECT_EQ(m_pSdl->m_alShadowFigures[2], 1u) << "receivers";
    // The figures still hold 1 from the first pass, so reading 0 sets afterwards shows that a pass
    // with the setting off rewrites the count instead of leaving it.
    m_pSdl->m_lShadowSetting = 0;
    m_pSdl->HandleShadows();
    EXPECT_EQ(m_pSdl->m_alShadowFigures[0], 0u) << "shadows off";

    // The dynamic update lights the body.
    m_pSdl->UpdateDynamic();
    // The bone block is addressed in bytes: the integer at 32 + 12 = 44 must be zero, and the
    // light's first colour component is the float at 32 + 16 = 48.
    int32_t marker;
    std::memcpy(&marker, body->m_pBoneBlock + 32 + 12, 4);
    EXPECT_EQ(marker, 0);
    EXPECT_GT(reinterpret_cast<const float*>(body->m_pBoneBlock + 32 + 16)[0], 0.0f) << "the light's colour";
}

TEST_F(DesktopDraw, TheCameraUpdateFacesItsPlanesOutwardsAndRegistersAlwaysDrawnGeoms)
{
    auto* view = static_cast<ZOldViewSDL*>(m_pSdl->CreateView(m_pRender, 1, 0));
    ASSERT_NE(view, nullptr);
    auto* camera = static_cast<ZCAMERA*>(m_pRoot->CreateGeom("Cam", ZCAMERA::kClass, false));
    ZCameraSpace space;
    space = *camera;
    SWalkCamera walk{};
    // The exit has to be filled in first, since the six planes are built from it and the same
    // camera space.
    view->CalcCameraExit(walk.m_Corners, &walk.m_Exit, space);
    float planes[6][4];
    ZOldViewSDL::CameraPlanes(planes, walk.m_Exit, space);
    // The normals point outwards, so one positive distance is enough to put a point outside. A
    // point exactly on a plane gives 0 and counts as inside.
    auto inside = [&](float x, float y, float z) {
        for (const auto& p : planes) {
            if (p[0] * x + p[1] * y + p[2] * z + p[3] > 0)
                return false;
        }
        return true;
    };
    EXPECT_TRUE(inside(0, 0, 100)) << "straight ahead";
    EXPECT_TRUE(inside(10, -10, 100));
    EXPECT_FALSE(inside(0, 0, -100)) << "behind";
    // Together with the point at z 100, this puts the near plane between 1 and 100 and the far
    // plane between 100 and 30000.
    EXPECT_FALSE(inside(0, 0, 1)) << "before the near plane";
    EXPECT_FALSE(inside(0, 0, 30000)) << "past the far plane";
    // A point 1000 to the side at depth 100 would need a half-angle with tangent 10, about 84
    // degrees, to be seen.
    for (float x : {-1000.0f, 1000.0f})
        EXPECT_FALSE(inside(x, 0, 100)) << x;
    for (float y : {-1000.0f, 1000.0f})
        EXPECT_FALSE(inside(0, y, 100)) << y;

    STestGeom* always = Plain("Always", Prim(0));
    camera->AddAlwaysDrawGeom(always);
    camera->m_lFlags |= ZCAMERA::kDisableGates;
    view->UpdateCamera(camera);
    const ZOldDrawResource* e = view->GetViewEntry(always->m_pBaseGeom->m_nDrawId);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->InUse());
    EXPECT_EQ(view->GetDrawBuffer()->m_nListIndex, 255);
    camera->RemoveAlwaysDrawGeom(always);

    // An object that draws through the draw buffer gets the hook once per camera update, with
    // the view's draw buffer and a camera space; its answer is kept in its entry.
    STestGeom* drawn = Plain("Drawn", Prim(0));
    // The first switch makes the object take the hook; the second is the answer it gives, which
    // ends up as a flag in its view entry.
    drawn->m_bDrawBufferControl = true;
    drawn->m_bFillsDrawBuffer = true;
    camera->AddAlwaysDrawGeom(drawn);
    view->UpdateCamera(camera);
    ASSERT_EQ(drawn->m_DrawBufferCalls.size(), 1u);
    EXPECT_EQ(drawn->m_DrawBufferCalls[0].first, view->GetDrawBuffer());
    EXPECT_NE(drawn->m_DrawBufferCalls[0].second, nullptr);
    auto* entry = static_cast<const ZGeomViewEntry*>(view->GetViewEntry(drawn->m_pBaseGeom->m_nDrawId));
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->m_nFlags & kViewFlagFilledBuffer);
    EXPECT_EQ(view->GetDrawBuffer()->m_pGeomEntry, nullptr) << "no current object after the hooks";
    // Only the answer changes here. The second update must ask again and clear the flag, and the
    // entry pointer fetched earlier is read again to see it.
    drawn->m_bFillsDrawBuffer = false;
    view->UpdateCamera(camera);
    EXPECT_EQ(drawn->m_DrawBufferCalls.size(), 2u);
    EXPECT_FALSE(entry->m_nFlags & kViewFlagFilledBuffer);
    EXPECT_TRUE(always->m_DrawBufferCalls.empty()) << "objects without draw-buffer control are not asked";
    camera->RemoveAlwaysDrawGeom(drawn);
}

}  // namespace

namespace {

TEST_F(DesktopDraw, TheCameraUpdateCountsLevelsAtItsFieldOfViewAndSkipsPlanesWhenAsked)
{
    auto* view = static_cast<ZOldViewSDL*>(m_pSdl->CreateView(m_pRender, 1, 0));
    ASSERT_NE(view, nullptr);
    auto* camera = static_cast<ZCAMERA*>(m_pRoot->CreateGeom("Cam", ZCAMERA::kClass, false));
    camera->m_lFlags |= ZCAMERA::kDisableGates;
    // Buckets 0 to 7 each get their own level and everything farther shares level 7, so a level
    // below 7 names its bucket exactly.
    for (int i = 0; i < 256; ++i)
        m_pRender->m_anGeomLOD[i] = uint8_t(i < 8 ? i : 7);
    // Six geoms far off on every side of the camera: some lie outside its planes.
    std::vector<STestGeom*> around;
    const float places[6][3] = {{3000, 0, 0}, {-3000, 0, 0}, {0, 3000, 0}, {0, -3000, 0}, {0, 0, 3000}, {0, 0, -3000}};
    for (int i = 0; i < 6; ++i) {
        around.push_back(Plain(("Around" + std::to_string(i)).c_str(), Prim(0)));
        around.back()->m_pBaseGeom->SetPos(places[i]);
    }
    // An entry counts only if its collect frame equals the current frame count. Entries left from
    // an earlier frame are ignored, which is why the later updates each follow a NextFrame.
    auto collected = [&] {
        int n = 0;
        for (STestGeom* g : around) {
            const ZOldDrawResource* e = view->GetViewEntry(g->m_pBaseGeom->m_nDrawId);
            n += e && e->InUse() && static_cast<const ZGeomViewEntry*>(e)->m_iCollectFrame == int32_t(m_pSys->m_lFrameCount);
        }
        return n;
    };
    // A geom without an entry yields 0, the same as one with no level wanted.
    auto wanted = [&](int i) {
        const ZOldDrawResource* e = view->GetViewEntry(around[i]->m_pBaseGeom->m_nDrawId);
        return e ? static_cast<const ZGeomViewEntry*>(e)->m_nWantedLod : uint8_t(0);
    };
    view->UpdateCamera(camera);
    const int culled = collected();
    EXPECT_LT(culled, 6) << "the planes leave some out";
    EXPECT_GT(culled, 0);
    // The first geom with a wanted level is searched for, so the test does not depend on which way
    // the camera faces.
    int ahead = -1;
    for (int i = 0; i < 6 && ahead < 0; ++i) {
        if (wanted(i))
            ahead = i;
    }
    ASSERT_GE(ahead, 0);
    // 3000 units at 67.4 degrees: bucket 30, level 7.
    EXPECT_EQ(wanted(ahead), 0x80);

    // A camera of a narrower view counts distances shorter: 3000 units at the field of view
    // whose half-angle tangent is a twentieth of 67.4 degrees' fall in bucket 1.
    camera->m_fFOV = 2.0f * std::atan(std::tan(0.5881759f) / 20.0f);
    NextFrame();
    view->UpdateCamera(camera);
    // 3000 / 20 = 150 units, at 100 units a bucket, is bucket 1, so level 1 and mask 1 << 1 =
    // 0x02.
    EXPECT_EQ(wanted(ahead), 0x02);

    // The field of view goes back to 67.4 degrees, so the flag alone accounts for the difference
    // from the first count.
    camera->m_fFOV = 1.1763518f;
    camera->m_lFlags |= ZCAMERA::kFlag200000;
    NextFrame();
    view->UpdateCamera(camera);
    EXPECT_EQ(collected(), 6) << "without plane culling the whole tree is collected";
}

// The rule is a static function of three values and needs no draw scene. Each false case changes
// one argument of the single true case, so every condition is shown to matter by itself.
TEST(DesktopView, OnlyAWaterListOnPcDataWithoutTheSwitchKeepsTheCamerasSidePlanes)
{
    EXPECT_TRUE(ZOldViewSDL::WaterListKeepsCameraPlanes(true, true, 0));
    EXPECT_FALSE(ZOldViewSDL::WaterListKeepsCameraPlanes(true, true, 1)) << "KELVANE_WATER_BOUND_PLANES";
    EXPECT_FALSE(ZOldViewSDL::WaterListKeepsCameraPlanes(true, false, 0)) << "console data";
    EXPECT_FALSE(ZOldViewSDL::WaterListKeepsCameraPlanes(false, true, 0)) << "a mirror list";
}

}  // namespace
