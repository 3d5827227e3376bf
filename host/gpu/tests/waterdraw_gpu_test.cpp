// Water on Mesa's software Vulkan: a camera at the origin looks along +z over a flat console
// water patch 50 units below it. The texture pass paints the patch in its colour 1 (bytes of
// c x 128, untextured) wherever its projection falls, the sky stays the camera's background; with
// flag bit 1 the frame copy (the background) is mixed in by the Fresnel weight of each point as
// an evaluation of the documented term at the point predicts. The depth format chosen here has a
// stencil, which mirrors and water reflections need; the stencil form of a water reflection shows
// the reflected view only on the water and copies the frame into the reflection texture. Set KELVANE_TEST_PICTURES to a folder to
// keep the pictures.
#include "engine/foundation/envswitch.h"
#include "engine/foundation/sysinterface.h"
#include "engine/objects/zcamera.h"
#include "engine/render/drawcontainers.h"
#include "engine/render/drawidlist.h"
#include "engine/render/primhandles.h"
#include "engine/render/viewentries.h"
#include "engine/render/watermanager.h"
#include "engine/scene/cameraspace.h"
#include "host/disc.h"
#include "host/gpu/cameraviewentrysdl.h"
#include "host/gpu/drawlist.h"
#include "host/gpu/drawstate.h"
#include "host/gpu/gpudevice.h"
#include "host/gpu/olddrawsdl.h"
#include "host/gpu/tests/gputestsupport.h"
#include "host/gpu/tests/oldviewgputest.h"
#include "host/gpu/waterdraw.h"
#include "host/gpu/waterpatches.h"
#include "tests/support/testsupport.h"
#include "host/gpu/tests/gpuloglines.h"

#include <SDL3/SDL.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace waterdraw_gpu_test {

using kvntest::PixelNear;
using kvntest::SPicture;

using WaterLogLines = kvntest::GpuLogLines;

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
                       uint32_t colour2, float fresnelBase, bool pcSurface = false)
    {
        std::vector<uint8_t> r(pcSurface ? 196 + 132 : 196, 0);
        if (pcSurface)
            std::memcpy(r.data() + 196, "PCWS", 4);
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
    // A square strip prim (x, y from -10 to 10, z 0) of a colour word.
    uint32_t Square(uint32_t colour)
    {
        const int8_t positions[4][4] = {{-10, -10, 0, 0}, {20, 0, 0, 0}, {-20, 20, 0, 0}, {20, 0, 0, 0}};
        const int8_t uvs[4][4] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {-1, 1, 0, 0}, {1, 0, 0, 0}};
        const std::vector<uint8_t> s1 = Stream(positions, 4), s2 = Stream(uvs, 4);
        const uint32_t lengths = Block({4});
        std::vector<uint8_t> table(28, 0);
        table[0] = uint8_t(s1.size() / 16);
        table[1] = uint8_t(s2.size() / 16);
        table[2] = 1;
        table[3] = 4;
        const float scale = 1.0f;
        std::memcpy(table.data() + 4, &lengths, 4);
        std::memcpy(table.data() + 8, &scale, 4);
        const uint32_t hs1 = Block(s1), hs2 = Block(s2), ht = Block(table);
        std::vector<uint8_t> r(72, 0);
        r[12] = 0xFF;
        const uint16_t strips = 1;
        std::memcpy(r.data() + 20, &colour, 4);
        std::memcpy(r.data() + 28, &strips, 2);
        std::memcpy(r.data() + 32, &hs1, 4);
        std::memcpy(r.data() + 56, &hs2, 4);
        std::memcpy(r.data() + 60, &ht, 4);
        r[67] = 1;
        std::memcpy(r.data() + 68, &scale, 4);
        return Block(r);
    }
    // A float of the PC extension (offset from its tag) in the data record of a water prim.
    void PcField(uint32_t prim, uint32_t at, float value)
    {
        uint32_t data = 0;
        std::memcpy(&data, g_apPrimHandleToPointerTable[prim] + 24, 4);
        std::memcpy(g_apPrimHandleToPointerTable[data] + 196 + at, &value, 4);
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

// KELVANE_WATER_STENCIL_REFLECTION on PC data: the PC pool's surface is marked in the stencil and
// painted in the room's fog colour (black), the reflected view is drawn only inside the mark, and
// the frame is then copied into the reflection texture. A red square 10 units above the pool shows
// mirrored on the water; a blue square higher up, whose mirror image falls below the pool's near
// edge, is held out by the mark; round the pool the background stays.
TEST_F(WaterDrawGpu, TheStencilPathDrawsTheReflectionOnlyOnTheWaterAndCopiesIt)
{
    kvntest::TempDir install;
    SDL_CreateDirectory((install / "Scenes").c_str());
    if (SDL_IOStream* archive = SDL_IOFromFile((install / "Scenes/TeskerAshenTally.ZIP").c_str(), "wb"))
        SDL_CloseIO(archive);
    ASSERT_TRUE(DiscOpen(install.path().c_str()));
    setenv("KELVANE_WATER_STENCIL_REFLECTION", "1", 1);
    EnvSwitchForget();
    WaterGroupsClear();

    auto* camera = static_cast<ZCAMERA*>(m_pRoot->CreateGeom("Eye", ZCAMERA::kClass, false));
    camera->m_lFlags |= ZCAMERA::kDisableGates;
    camera->m_lBackColor = 0x204060;
    m_pView->AddCamera(camera);
    // The pool: x from -100 to 100, z from 150 to 350, at y = -50.
    kvntest::STestGeom* pool =
        Plain("Pool", WaterPrim(32, 200.0f, -100.0f, -100.0f, 0xFF3264C8u, 0, 0xFFFFFFFFu, 0.0f, true));
    const float poolAt[3] = {0, -50, 250}, poolSize[3] = {100, 1, 100};
    pool->m_pBaseGeom->SetPos(poolAt);
    pool->m_pBaseGeom->SetSize(poolSize);
    kvntest::STestGeom* red = Plain("Red", Square(0x80000080u));
    const float redAt[3] = {0, -35, 250}, squareSize[3] = {10, 10, 0.5f};
    red->m_pBaseGeom->SetPos(redAt);
    red->m_pBaseGeom->SetSize(squareSize);
    kvntest::STestGeom* blue = Plain("Blue", Square(0x80800000u));
    const float blueAt[3] = {0, 0, 250};
    blue->m_pBaseGeom->SetPos(blueAt);
    blue->m_pBaseGeom->SetSize(squareSize);
    Draw();

    ZCameraViewEntrySDL* entry = nullptr;
    for (int i = 0; i < 8 && !entry; ++i) {
        auto* e = static_cast<ZCameraViewEntrySDL*>(m_pView->CameraEntry(i));
        entry = e && e->Camera() == camera ? e : nullptr;
    }
    ASSERT_NE(entry, nullptr);
    const ZOldDrawSortList<4096>& sorted = m_pView->SortList();
    SDrawSortEntry water{}, reflected[2] = {};
    ZGeomViewEntry* poolView = nullptr;
    for (uint32_t i = 0; i < sorted.m_lCount; ++i) {
        const ZPrimInstViewEntry* instance = sorted.m_aEntries[i].m_pEntry;
        ZGeomViewEntry* owner = instance ? instance->m_pOwner : nullptr;
        const ZBaseGeom* geom = owner && owner->m_pDrawEntry ? owner->m_pDrawEntry->m_pGeom : nullptr;
        if (geom == pool->m_pBaseGeom) {
            water = sorted.m_aEntries[i];
            poolView = owner;
        } else if (geom == red->m_pBaseGeom) {
            reflected[0] = sorted.m_aEntries[i];
        } else if (geom == blue->m_pBaseGeom) {
            reflected[1] = sorted.m_aEntries[i];
        }
    }
    ASSERT_NE(poolView, nullptr);
    ASSERT_NE(reflected[0].m_pEntry, nullptr);
    ASSERT_NE(reflected[1].m_pEntry, nullptr);
    bool pc = false;
    ASSERT_NE(WaterPatchFor(water.m_pEntry->m_pDrawEntry, &pc), nullptr);
    ASSERT_TRUE(pc) << "the pool has its PC surface";
    auto* group = static_cast<ZOldDrawIdListMirrorGroup*>(m_pView->AddDrawIdList(ZOldDrawIdList::eMirrorGroup, nullptr));
    ASSERT_NE(group, nullptr);
    group->m_nGroupId = 1;
    poolView->m_pDrawEntry->m_nMirror = 1;
    ASSERT_TRUE(group->AddViewEntry(poolView));
    ZCameraSpace space;
    space = *camera;
    group->UpdateCamera(space, entry);

    DrawListReset(&s_DrawList);
    DrawListFillRect(&s_DrawList, 0.0f, 0.0f, 512.0f, 448.0f, 0x204060u, true, false, 128);
    const bool visible = m_pView->DrawWaterMirrorGroup(group, entry, &water, 1, reflected, 2, nullptr);
    const SPicture frame = Frame();
    group->RemoveViewEntry(poolView);
    m_pView->RemoveDrawIdList(group);
    poolView->m_pDrawEntry->m_nMirror = 0;
    unsetenv("KELVANE_WATER_STENCIL_REFLECTION");
    EnvSwitchForget();
    DiscClose();
    ASSERT_TRUE(visible);
    ASSERT_FALSE(frame.pixels.empty());
    SPicture reflection;
    const SGpuViewSDL& v = GpuView();
    ASSERT_TRUE(kvntest::GpuReadTexture(GpuReflectTarget(&s_Gpu), v.m_lPictureWidth, v.m_lPictureHeight, &reflection));
    Keep(frame, "waterstencil.png");
    Keep(reflection, "waterstencilreflection.png");

    const uint8_t redColour[4] = {0x40, 0, 0, 255}, black[4] = {0, 0, 0, 255}, back[4] = {0x20, 0x40, 0x60, 255};
    struct SProbe {
        float x, y, z;
        const uint8_t* colour;
        const char* what;
    };
    // The red square (y -45 to -25) has its mirror image from y -75 to -55 at z 250; the blue
    // one's spans -110 to -90, seen below the pool's near edge (y -50 at z 150).
    const SProbe probes[] = {
        {0, -65, 250, redColour, "the red square's reflection"},
        {-5, -60, 250, redColour, "the red square's reflection"},
        {60, -50, 300, black, "the pool away from the reflection"},
        {-60, -50, 200, black, "the pool away from the reflection"},
        {0, -100, 250, back, "the blue square's reflection, held out"},
        {0, 0, 400, back, "above the pool"},
    };
    for (const SProbe& probe : probes) {
        uint32_t px, py;
        ASSERT_TRUE(Project(camera, probe.x, probe.y, probe.z, &px, &py)) << probe.what;
        EXPECT_TRUE(PixelNear(reflection.At(px, py), probe.colour, 3, false))
            << probe.what << " at " << px << "," << py << " in the reflection texture";
        EXPECT_TRUE(PixelNear(frame.At(px, py), probe.colour, 3, false)) << probe.what << " in the frame";
    }
}

// A whole PC water run on PC data: the pool's geom belongs to mirror group 1, whose reflected run
// was recorded this frame, so the water pass draws the group's reflection into the reflection
// texture and the pool shows it: with Fresnel 1, reflection colour (1, 0.5, 1) and neither
// refraction nor normal map, each water pixel is the reflection texture's pixel times that colour,
// the red square mirrored on it and the reflection's clear colour (the camera's background)
// round it.
TEST_F(WaterDrawGpu, APcWaterRunShowsItsGroupsReflection)
{
    kvntest::TempDir install;
    SDL_CreateDirectory((install / "Scenes").c_str());
    if (SDL_IOStream* archive = SDL_IOFromFile((install / "Scenes/TeskerAshenTally.ZIP").c_str(), "wb"))
        SDL_CloseIO(archive);
    ASSERT_TRUE(DiscOpen(install.path().c_str()));
    setenv("KELVANE_TRACE_WATER", "1", 1);
    unsetenv("KELVANE_WATER_STENCIL_REFLECTION");
    EnvSwitchForget();
    WaterGroupsClear();

    auto* camera = static_cast<ZCAMERA*>(m_pRoot->CreateGeom("Eye", ZCAMERA::kClass, false));
    camera->m_lFlags |= ZCAMERA::kDisableGates;
    camera->m_lBackColor = 0x204060;
    m_pView->AddCamera(camera);
    const uint32_t poolPrim = WaterPrim(32, 200.0f, -100.0f, -100.0f, 0xFF3264C8u, 0, 0xFFFFFFFFu, 0.0f, true);
    uint32_t data = 0;
    std::memcpy(&data, g_apPrimHandleToPointerTable[poolPrim] + 24, 4);
    const uint32_t reflectionOn = 4;
    std::memcpy(g_apPrimHandleToPointerTable[data] + 196 + 4, &reflectionOn, 4);
    // Fresnel minimum, maximum and power 1; reflection colour (1, 0.5, 1).
    const std::pair<uint32_t, float> fields[] = {{68, 1.0f}, {72, 1.0f}, {76, 1.0f}, {88, 1.0f}, {92, 0.5f}, {96, 1.0f}};
    for (const auto& [at, value] : fields)
        PcField(poolPrim, at, value);
    kvntest::STestGeom* pool = Plain("Pool", poolPrim);
    const float poolAt[3] = {0, -50, 250}, poolSize[3] = {100, 1, 100};
    pool->m_pBaseGeom->SetPos(poolAt);
    pool->m_pBaseGeom->SetSize(poolSize);
    kvntest::STestGeom* red = Plain("Red", Square(0x80000080u));
    const float redAt[3] = {0, -35, 250}, squareSize[3] = {10, 10, 0.5f};
    red->m_pBaseGeom->SetPos(redAt);
    red->m_pBaseGeom->SetSize(squareSize);
    Draw();

    ZCameraViewEntrySDL* entry = nullptr;
    for (int i = 0; i < 8 && !entry; ++i) {
        auto* e = static_cast<ZCameraViewEntrySDL*>(m_pView->CameraEntry(i));
        entry = e && e->Camera() == camera ? e : nullptr;
    }
    ASSERT_NE(entry, nullptr);
    const ZOldDrawSortList<4096>& sorted = m_pView->SortList();
    SDrawSortEntry water{}, reflected{};
    ZGeomViewEntry* poolView = nullptr;
    for (uint32_t i = 0; i < sorted.m_lCount; ++i) {
        const ZPrimInstViewEntry* instance = sorted.m_aEntries[i].m_pEntry;
        ZGeomViewEntry* owner = instance ? instance->m_pOwner : nullptr;
        const ZBaseGeom* geom = owner && owner->m_pDrawEntry ? owner->m_pDrawEntry->m_pGeom : nullptr;
        if (geom == pool->m_pBaseGeom) {
            water = sorted.m_aEntries[i];
            poolView = owner;
        } else if (geom == red->m_pBaseGeom) {
            reflected = sorted.m_aEntries[i];
        }
    }
    ASSERT_NE(poolView, nullptr);
    ASSERT_NE(reflected.m_pEntry, nullptr);
    auto* group = static_cast<ZOldDrawIdListMirrorGroup*>(m_pView->AddDrawIdList(ZOldDrawIdList::eMirrorGroup, nullptr));
    ASSERT_NE(group, nullptr);
    group->m_nGroupId = 1;
    poolView->m_pDrawEntry->m_nMirror = 1;
    ASSERT_TRUE(group->AddViewEntry(poolView));
    ZCameraSpace space;
    space = *camera;
    group->UpdateCamera(space, entry);

    m_pSys->m_lFrameCount = 800;
    DrawListReset(&s_DrawList);
    DrawListFillRect(&s_DrawList, 0.0f, 0.0f, 512.0f, 448.0f, 0x204060u, true, false, 128);
    SPicture frame;
    {
        WaterLogLines log;
        WaterRecordMirrorGroup(group, &reflected, 1);
        m_pView->DrawWaterPc(&water, 1);
        frame = Frame();
        EXPECT_EQ(log.Count("water: frame 800 group 1: sub-list recorded (1 entries), reflection drawn"), 1);
    }
    group->RemoveViewEntry(poolView);
    m_pView->RemoveDrawIdList(group);
    poolView->m_pDrawEntry->m_nMirror = 0;
    WaterGroupsClear();
    unsetenv("KELVANE_TRACE_WATER");
    EnvSwitchForget();
    DiscClose();
    ASSERT_FALSE(frame.pixels.empty());
    SPicture reflection;
    const SGpuViewSDL& v = GpuView();
    ASSERT_TRUE(kvntest::GpuReadTexture(GpuReflectTarget(&s_Gpu), v.m_lPictureWidth, v.m_lPictureHeight, &reflection));
    Keep(frame, "waterpcrun.png");
    Keep(reflection, "waterpcrunreflection.png");

    // The red square (y -45 to -25) mirrored: y -75 to -55 at z 250, on the water.
    const uint8_t redColour[4] = {0x40, 0, 0, 255}, back[4] = {0x20, 0x40, 0x60, 255};
    const uint8_t tinted[4] = {0x40, 0, 0, 255}, tintedBack[4] = {0x20, 0x20, 0x60, 255};
    struct SProbe {
        float x, y, z;
        const uint8_t* reflection;
        const uint8_t* frame;
        const char* what;
    };
    const SProbe probes[] = {
        {0, -65, 250, redColour, tinted, "the red square's reflection"},
        {-5, -60, 250, redColour, tinted, "the red square's reflection"},
        {60, -50, 300, back, tintedBack, "the pool away from the reflection"},
        {-60, -50, 200, back, tintedBack, "the pool away from the reflection"},
        {0, 0, 400, back, back, "above the pool"},
    };
    for (const SProbe& probe : probes) {
        uint32_t px, py;
        ASSERT_TRUE(Project(camera, probe.x, probe.y, probe.z, &px, &py)) << probe.what;
        EXPECT_TRUE(PixelNear(reflection.At(px, py), probe.reflection, 3, false))
            << probe.what << " at " << px << "," << py << " in the reflection texture";
        EXPECT_TRUE(PixelNear(frame.At(px, py), probe.frame, 3, false)) << probe.what << " in the frame";
    }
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
