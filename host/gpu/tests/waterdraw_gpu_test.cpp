// Water on Mesa's software Vulkan: a camera at the origin looks along +z over a flat console
// water patch 50 units below it. The texture pass paints the patch in its colour 1 (bytes of
// c x 128, untextured) wherever its projection falls, the sky stays the camera's background; with
// flag bit 1 the frame copy (the background) is mixed in by the Fresnel weight of each point as
// an evaluation of the documented term at the point predicts. The depth format chosen here has a
// stencil, which mirrors and water reflections need. Set KELVANE_TEST_PICTURES to a folder to
// keep the pictures.
#include "engine/foundation/sysinterface.h"
#include "engine/objects/zcamera.h"
#include "engine/render/drawcontainers.h"
#include "engine/render/drawidlist.h"
#include "engine/render/primhandles.h"
#include "engine/render/watermanager.h"
#include "host/gpu/cameraviewentrysdl.h"
#include "host/gpu/drawlist.h"
#include "host/gpu/drawstate.h"
#include "host/gpu/gpudevice.h"
#include "host/gpu/olddrawsdl.h"
#include "host/gpu/tests/gputestsupport.h"
#include "host/gpu/tests/oldviewgputest.h"
#include "host/gpu/waterdraw.h"
#include "host/gpu/waterpatches.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace waterdraw_gpu_test {

using kvntest::PixelNear;
using kvntest::SPicture;

class WaterDrawGpu : public kvntest::OldViewGpuTest {
protected:
    void SetUp() override
    {
        OldViewGpuTest::SetUp();
        WaterManagerReplace(new ZWaterManager(4));
    }
    void TearDown() override
    {
        CloseView();
        WaterManagerReplace(nullptr);
        OldViewGpuTest::TearDown();
    }
    // A water prim (kind 11) whose data handle names a water record of `segments` x `segments`
    // over size x size units, its corner at the geom's position + (offset x, offset z).
    uint32_t WaterPrim(int32_t segments, float size, float offsetX, float offsetZ, uint32_t colour1, uint32_t flags,
                       uint32_t colour2, float fresnelBase)
    {
        std::vector<uint8_t> r(196, 0);
        auto put = [&](uint32_t at, const void* v) { std::memcpy(r.data() + at, v, 4); };
        put(56, &segments);
        put(60, &segments);
        put(64, &size);
        put(68, &size);
        put(72, &offsetX);
        put(80, &offsetZ);
        put(84, &flags);
        put(172, &fresnelBase);
        put(188, &colour1);
        put(192, &colour2);
        const uint32_t data = Block(r);
        std::vector<uint8_t> prim(80, 0);
        const uint16_t kind = 11;
        std::memcpy(prim.data() + 2, &kind, 2);
        prim[12] = 0xFF;
        std::memcpy(prim.data() + 24, &data, 4);
        return Block(prim);
    }
    static void Keep(const SPicture& p, const char* name)
    {
        if (const char* folder = std::getenv("KELVANE_TEST_PICTURES"))
            GpuWritePNG((std::string(folder) + "/" + name).c_str(), p.pixels.data(), p.width, p.height, false);
    }
    // The picture pixel of a world point seen by a camera at the origin looking along +z.
    bool Project(ZCAMERA* camera, float x, float y, float z, uint32_t* px, uint32_t* py)
    {
        const SGpuViewSDL& v = GpuView();
        float ax = 1, ay = 1;
        m_pRender->PixelAspectXY(&ax, &ay);
        const float focal = 256.0f / std::tan(camera->m_fFOV / 2.0f);
        const float lx = 256.0f + focal * x / z, ly = 224.0f - focal * y / z * ay / ax;
        const float fx = (lx - v.m_fLeft) * v.m_fScaleX, fy = ly * v.m_fScaleY;
        if (fx < 0 || fy < 0 || fx >= float(v.m_lPictureWidth) || fy >= float(v.m_lPictureHeight))
            return false;
        *px = uint32_t(fx), *py = uint32_t(fy);
        return true;
    }
    SPicture Draw()
    {
        DrawListReset(&s_DrawList);
        ++m_pSys->m_lFrameCount;
        m_pSdl->Update(m_pRender);
        return Frame();
    }
};

TEST_F(WaterDrawGpu, TheDepthFormatHasAStencil)
{
    EXPECT_TRUE(s_Gpu.m_bDepthHasStencil) << "depth format " << int(s_Gpu.m_eDepthFormat);
}

TEST_F(WaterDrawGpu, AFlatConsolePatchDrawsItsColourOneAndTheFrameCopyByItsFresnelWeight)
{
    auto* camera = static_cast<ZCAMERA*>(m_pRoot->CreateGeom("Eye", ZCAMERA::kClass, false));
    camera->m_lFlags |= ZCAMERA::kDisableGates;
    camera->m_lBackColor = 0x204060;
    m_pView->AddCamera(camera);
    // 32 x 32 segments over 200 x 200 units: x from -100 to 100, z from 150 to 350, at y = -50.
    const uint32_t colour1 = 0xFF3264C8u;   // R 200, G 100, B 50
    kvntest::STestGeom* pond = Plain("Pond", WaterPrim(32, 200.0f, -100.0f, -100.0f, colour1, 0, 0xFFFFFFFFu, 0.0f));
    const float at[3] = {0, -50, 250};
    const float size[3] = {100, 1, 100};
    pond->m_pBaseGeom->SetPos(at);
    pond->m_pBaseGeom->SetSize(size);

    const uint8_t water[4] = {100, 50, 25, 255}, back[4] = {0x20, 0x40, 0x60, 255};
    SPicture p = Draw();
    ASSERT_FALSE(p.pixels.empty());
    Keep(p, "water.png");
    ASSERT_EQ(WaterLinkCount(), 1u) << "the patch is linked";
    int inside = 0;
    for (float z = 165.0f; z <= 335.0f; z += 10.0f) {
        for (float x = -90.0f; x <= 90.0f; x += 10.0f) {
            uint32_t px, py;
            if (!Project(camera, x, -50.0f, z, &px, &py))
                continue;
            ++inside;
            ASSERT_TRUE(PixelNear(p.At(px, py), water, 2)) << "water at " << x << "," << z;
        }
    }
    EXPECT_GT(inside, 100);
    EXPECT_TRUE(PixelNear(p.At(256, 100), back, 2)) << "the sky above the horizon";

    // Flag bit 1: the frame copy (the background) through the surface, weighted by the point's
    // Fresnel term e^4 with e = 1 - |r . n| / |r| (base 0, flat normal (0, 1, 0)).
    CloseView();
    WaterManagerReplace(new ZWaterManager(4));
    m_pSdl = new ZOldDrawSDL();
    m_pSdl->Init();
    m_pSdl->Flush();
    m_pView = static_cast<ZOldViewSDL*>(m_pSdl->CreateView(m_pRender, 1, 1));
    m_pView->m_alViewport[2] = 512;
    m_pView->m_alViewport[3] = 448;
    m_pView->AddCamera(camera);
    pond->m_pBaseGeom->m_lPrim = WaterPrim(32, 200.0f, -100.0f, -100.0f, colour1, 2, 0xFFFFFFFFu, 0.0f);
    p = Draw();
    ASSERT_FALSE(p.pixels.empty());
    Keep(p, "watercopy.png");
    inside = 0;
    for (float z = 165.0f; z <= 335.0f; z += 10.0f) {
        for (float x = -90.0f; x <= 90.0f; x += 10.0f) {
            uint32_t px, py;
            if (!Project(camera, x, -50.0f, z, &px, &py))
                continue;
            ++inside;
            const float r = std::sqrt(x * x + 50.0f * 50.0f + z * z);
            const float e = 1.0f - 50.0f / r;
            const float f = std::floor(std::fmin(e * e * e * e * 128.0f, 255.0f)) * 1.9921875f / 255.0f;
            uint8_t expected[4] = {0, 0, 0, 255};
            for (int c = 0; c < 3; ++c)
                expected[c] = uint8_t(std::lround(back[c] * (1.0f - f) + water[c] * f));
            ASSERT_TRUE(PixelNear(p.At(px, py), expected, 4, false)) << "mixed at " << x << "," << z << " weight " << f;
        }
    }
    EXPECT_GT(inside, 100);
}

TEST_F(WaterDrawGpu, AWaterMirrorGroupsRunIsRecordedForTheWaterPassAndDrawsNothing)
{
    WaterGroupsClear();
    auto* camera = static_cast<ZCAMERA*>(m_pRoot->CreateGeom("Eye", ZCAMERA::kClass, false));
    m_pView->AddCamera(camera);
    auto* group = static_cast<ZOldDrawIdListMirrorGroup*>(m_pView->AddDrawIdList(ZOldDrawIdList::eMirrorGroup, nullptr));
    ASSERT_NE(group, nullptr);
    group->m_nGroupId = 3;
    const uint32_t list = uint32_t(group->ListIndex());
    ASSERT_TRUE(list >= 1 && list <= 14) << list;
    SDrawSortEntry entries[3] = {};
    entries[0].m_lKey = entries[1].m_lKey = (list << 24) | 0x10u;
    entries[2].m_lKey = 0x10u;   // the main list ends the walk
    ZCameraViewEntrySDL cameraEntry;
    m_pSys->m_lFrameCount = 700;
    const uint32_t calls = s_DrawList.m_lCallCount;
    EXPECT_EQ(m_pView->DrawMirrors(&cameraEntry, entries, 3), 2u);
    EXPECT_EQ(s_DrawList.m_lCallCount, calls) << "nothing drawn";
    const SWaterGroupSDL* record = WaterGroupRecord(3);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->m_pGroup, group);
    EXPECT_EQ(record->m_pEntries, entries);
    EXPECT_EQ(record->m_lCount, 2u);
    EXPECT_EQ(record->m_lFrame, 700u);

    // Group ids outside 1-15 are never recorded: such water is drawn without reflection.
    for (const uint8_t id : {uint8_t(0), uint8_t(16), uint8_t(200)}) {
        group->m_nGroupId = id;
        WaterRecordMirrorGroup(group, entries, 1);
    }
    EXPECT_EQ(WaterGroupRecord(16), nullptr);
    EXPECT_EQ(WaterGroupRecord(0)->m_pGroup, nullptr);
    EXPECT_EQ(WaterGroupRecord(3)->m_lCount, 2u) << "id 3 keeps its run";
    WaterGroupsClear();
    m_pView->RemoveDrawIdList(group);
}

TEST_F(WaterDrawGpu, TheReflectionClearsToTheCamerasBackgroundWithOneForBlack)
{
    EXPECT_EQ(WaterReflectionClearColor(nullptr), GsRoomFogColor()) << "no camera: the room's fog";
    auto* camera = static_cast<ZCAMERA*>(m_pRoot->CreateGeom("Eye", ZCAMERA::kClass, false));
    m_pView->AddCamera(camera);
    camera->m_lBackColor = 0x7F123456u;
    DrawListReset(&s_DrawList);
    m_pSdl->Update(m_pRender);
    ZCameraViewEntrySDL* entry = nullptr;
    for (uint32_t i = 0; i < 8 && !entry; ++i) {
        auto* e = static_cast<ZCameraViewEntrySDL*>(m_pView->CameraEntry(int(i)));
        entry = e && e->Camera() == camera ? e : nullptr;
    }
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(WaterReflectionClearColor(entry), 0x123456u);
    camera->m_lBackColor = 1;
    EXPECT_EQ(WaterReflectionClearColor(entry), 0u);
}

}  // namespace waterdraw_gpu_test
