// A mirror on Mesa's software Vulkan: the camera looks at a mirror square 100 units ahead; a red
// square 50 units behind the camera is seen only in the mirror, at the size the reflected camera
// gives it, inside the mirror's black surface (or its fog colour); the background stays round the
// mirror. A square whose reflection straddles the mirror's edge shows only inside it (the stencil
// mark); a square just behind the mirror's plane is clipped away from the reflection. A fog
// record whose end is 0 leaves the surface black; with KELVANE_MIRROR_DEBUG the reflection shows
// beyond the mirror. A water mirror group's reflection lands in the reflection texture, and
// reflected views record no shadow casters. The mirror prim's skip flag leaves out geoms hung on a
// parent entry, and sprites seen in a mirror are drawn as sprites. The mirror clip plane and the surface states are
// checked on their own. Set KELVANE_TEST_PICTURES to a folder to keep the pictures.
#include "engine/foundation/envswitch.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/objects/zcamera.h"
#include "engine/render/drawcontainers.h"
#include "engine/render/drawentries.h"
#include "engine/render/drawidlist.h"
#include "engine/render/primhandles.h"
#include "engine/render/tests/drawscenesupport.h"
#include "engine/render/viewentries.h"
#include "engine/scene/cameraspace.h"
#include "host/gpu/cameraviewentrysdl.h"
#include "host/gpu/drawstate.h"
#include "host/gpu/gpudevice.h"
#include "host/gpu/mirrorstate.h"
#include "host/gpu/olddrawsdl.h"
#include "host/gpu/shadowmap.h"
#include "host/gpu/spritearrays.h"
#include "host/gpu/spritedraw.h"
#include "host/gpu/tests/gputestsupport.h"
#include "host/gpu/tests/oldviewgputest.h"
#include "host/settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace mirrordraw_gpu_test {

using kvntest::PixelNear;
using kvntest::SPicture;
using kvntest::STestGeom;

TEST(MirrorState, TheSurfaceRolesAndTheClipPlaneKeepTheViewersSideBeyondTheMargin)
{
    SDrawStateSDL s;
    MirrorSurfaceState(&s, kMirrorMarkAndPaint);
    EXPECT_EQ(s.depthTest, 2);
    EXPECT_EQ(s.depthWrite, 0);
    EXPECT_EQ(s.colorMask, 7);
    EXPECT_EQ(s.stencil, 1);
    EXPECT_EQ(s.blend, 0);
    MirrorSurfaceState(&s, kMirrorClearDepth);
    EXPECT_EQ(s.depthTest, 1);
    EXPECT_EQ(s.depthWrite, 1);
    EXPECT_EQ(s.colorMask, 0);
    EXPECT_EQ(s.stencil, 2);
    MirrorSurfaceState(&s, kMirrorRestoreDepth);
    EXPECT_EQ(s.depthTest, 1);
    EXPECT_EQ(s.colorMask, 0);
    EXPECT_EQ(s.stencil, 3);

    // A random world-to-clip matrix: the clip-space plane dotted with a point's clip position
    // equals the point's signed distance to the mirror less the margin.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-2.0f, 2.0f);
    float m[16];
    for (float& v : m)
        v = u(rng);
    const float plane[4] = {0.0f, 0.6f, -0.8f, 5.0f};   // unit normal
    float q[4];
    MirrorClipPlane(q, m, plane, 3.0f);
    for (int k = 0; k < 20; ++k) {
        const float x[4] = {u(rng) * 50, u(rng) * 50, u(rng) * 50, 1.0f};
        float clip[4] = {};
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                clip[c] += x[r] * m[r * 4 + c];
        const float kept = q[0] * clip[0] + q[1] * clip[1] + q[2] * clip[2] + q[3] * clip[3];
        const float distance = plane[0] * x[0] + plane[1] * x[1] + plane[2] * x[2] + plane[3];
        EXPECT_NEAR(kept, distance - 3.0f, 1e-2f * (1.0f + std::fabs(distance)));
    }
    // A singular matrix clips nothing.
    const float singular[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    MirrorClipPlane(q, singular, plane, 1.0f);
    EXPECT_EQ(q[0], 0.0f);
    EXPECT_EQ(q[1], 0.0f);
    EXPECT_EQ(q[2], 0.0f);
    EXPECT_EQ(q[3], 0.0f);
}

class MirrorDrawGpu : public kvntest::OldViewGpuTest {
protected:
    // A square strip prim (x, y from -10 to 10, z 0) of a colour word and draw mode.
    uint32_t Square(uint32_t colour, uint32_t mode)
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
        std::memcpy(r.data() + 16, &mode, 4);
        std::memcpy(r.data() + 20, &colour, 4);
        std::memcpy(r.data() + 28, &strips, 2);
        std::memcpy(r.data() + 32, &hs1, 4);
        std::memcpy(r.data() + 56, &hs2, 4);
        std::memcpy(r.data() + 60, &ht, 4);
        r[67] = 1;
        std::memcpy(r.data() + 68, &scale, 4);
        return Block(r);
    }
    STestGeom* SquareAt(const char* name, uint32_t prim, float z)
    {
        STestGeom* square = Plain(name, prim);
        const float at[3] = {0, 0, z};
        const float size[3] = {10, 10, 0.5f};
        square->m_pBaseGeom->SetPos(at);
        square->m_pBaseGeom->SetSize(size);
        return square;
    }
    static void Keep(const SPicture& p, const char* name)
    {
        if (const char* folder = std::getenv("KELVANE_TEST_PICTURES"))
            GpuWritePNG((std::string(folder) + "/" + name).c_str(), p.pixels.data(), p.width, p.height, false);
    }

};

TEST_F(MirrorDrawGpu, ASquareBehindTheCameraIsSeenOnlyInTheMirror)
{
    auto* camera = static_cast<ZCAMERA*>(m_pRoot->CreateGeom("Eye", ZCAMERA::kClass, false));
    camera->m_lFlags |= ZCAMERA::kDisableGates;
    camera->m_lBackColor = 0x204060;
    const uint32_t mirrorPrim = Square(0x80808080u, 0x10000u);
    SquareAt("Mirror", mirrorPrim, 100);
    SquareAt("Red", Square(0x80000080u, 0), -50);
    // Just behind the mirror's plane: seen neither directly (the mirror is drawn over the depth it
    // leaves) nor in the reflection (clipped), so it never shows.
    SquareAt("Hidden", Square(0x80008000u, 0), 100.5f);
    // A blue square behind the camera whose reflection straddles the mirror's upper edge: only
    // its part inside the mirror shows.
    STestGeom* wide = SquareAt("Wide", Square(0x80800000u, 0), -50);
    const float wideAt[3] = {0, 20, -50};
    wide->m_pBaseGeom->SetPos(wideAt);
    m_pView->AddCamera(camera);

    // Projections through the camera (the mirror, 100 away) and its reflection (the red square,
    // 250 away from the reflected eye): a pinhole of the camera's field of view over 512 units.
    const SGpuViewSDL& v = GpuView();
    float ax = 1, ay = 1;
    m_pRender->PixelAspectXY(&ax, &ay);
    const float focal = 256.0f / std::tan(camera->m_fFOV / 2.0f);
    auto box = [&](float half, float depth, float* out) {
        const float hx = focal * half / depth, hy = hx * ay / ax;
        out[0] = (256.0f - hx - v.m_fLeft) * v.m_fScaleX;
        out[1] = (256.0f + hx - v.m_fLeft) * v.m_fScaleX;
        out[2] = (224.0f - hy) * v.m_fScaleY;
        out[3] = (224.0f + hy) * v.m_fScaleY;
    };
    float mirror[4], red[4], blue[4];
    box(10, 100, mirror);
    box(10, 250, red);
    // The blue square's reflection: 10 to 30 units up, 250 away.
    box(10, 250, blue);
    blue[3] = (224.0f - focal * 10.0f / 250.0f * ay / ax) * v.m_fScaleY;
    blue[2] = (224.0f - focal * 30.0f / 250.0f * ay / ax) * v.m_fScaleY;
    auto in = [](const float* b, float x, float y, float margin) {
        return x > b[0] + margin && x < b[1] - margin && y > b[2] + margin && y < b[3] - margin;
    };
    auto out = [](const float* b, float x, float y, float margin) {
        return x < b[0] - margin || x > b[1] + margin || y < b[2] - margin || y > b[3] + margin;
    };
    // One frame: the background round the mirror, the surface colour inside it, the reflected
    // square's colour inside that.
    auto frame = [&](const char* name, const uint8_t* surfaceColour, const uint8_t* reflectedColour,
                     const uint8_t* blueColour) {
        DrawListReset(&s_DrawList);
        ++m_pSys->m_lFrameCount;
        m_pSdl->Update(m_pRender);
        int mirrorEntries = 0;
        const ZOldDrawSortList<4096>& sorted = m_pView->SortList();
        for (uint32_t i = 0; i < sorted.m_lCount; ++i) {
            const uint32_t list = (sorted.m_aEntries[i].m_lKey >> 24) & 15;
            mirrorEntries += list != 0 && list != 15 ? 1 : 0;
        }
        EXPECT_GE(mirrorEntries, 1) << name << ": entries seen in the mirror";
        SPicture p = Frame();
        ASSERT_FALSE(p.pixels.empty());
        Keep(p, name);
        const uint8_t back[4] = {0x20, 0x40, 0x60, 255};
        int background = 0, surface = 0, reflected = 0, edge = 0;
        for (uint32_t y = 0; y < p.height; y += 2) {
            for (uint32_t x = 0; x < p.width; x += 2) {
                const float fx = float(x) + 0.5f, fy = float(y) + 0.5f;
                if (out(mirror, fx, fy, 2)) {
                    ++background;
                    ASSERT_TRUE(PixelNear(p.At(x, y), back, 2)) << name << ": background at " << x << "," << y;
                } else if (in(red, fx, fy, 2)) {
                    ++reflected;
                    ASSERT_TRUE(PixelNear(p.At(x, y), reflectedColour, 4))
                        << name << ": reflection at " << x << "," << y;
                } else if (in(mirror, fx, fy, 2) && in(blue, fx, fy, 2)) {
                    ++edge;
                    ASSERT_TRUE(PixelNear(p.At(x, y), blueColour, 4)) << name << ": blue at " << x << "," << y;
                } else if (in(mirror, fx, fy, 2) && out(red, fx, fy, 2) && out(blue, fx, fy, 2)) {
                    ++surface;
                    ASSERT_TRUE(PixelNear(p.At(x, y), surfaceColour, 2)) << name << ": surface at " << x << "," << y;
                }
            }
        }
        EXPECT_GT(background, 1000) << name;
        EXPECT_GT(surface, 100) << name;
        EXPECT_GT(reflected, 50) << name;
        EXPECT_GT(edge, 20) << name;
    };
    // No fog record: the surface is black and the reflection keeps its colour.
    const uint8_t black[4] = {0, 0, 0, 255}, redColour[4] = {0x40, 0, 0, 255}, blueColour[4] = {0, 0, 0x40, 255};
    frame("mirror.png", black, redColour, blueColour);

    // A fog record in green whose end is 0: no fog, the surface is still painted black.
    std::vector<uint8_t> fog(128, 0);
    const uint32_t green = 0x00FF00u;
    const float start = 0.0f, end = 1000.0f;
    std::memcpy(fog.data() + 112, &green, 4);
    std::memcpy(fog.data() + 116, &start, 4);
    const uint32_t linked = Block(fog);
    std::memcpy(g_apPrimHandleToPointerTable[mirrorPrim] + 24, &linked, 4);
    frame("mirrorfogend0.png", black, redColour, blueColour);

    // The mirror's fog (its prim's linked record: green, from 0 to 1,000 units): the surface is
    // painted green and the reflection, 250 units away, a quarter of the way to green.
    std::memcpy(g_apPrimHandleToPointerTable[linked] + 120, &end, 4);
    const uint8_t greenColour[4] = {0, 255, 0, 255}, foggedRed[4] = {0x30, 0x40, 0, 255};
    const uint8_t foggedBlue[4] = {0, 0x40, 0x30, 255};
    frame("mirrorfog.png", greenColour, foggedRed, foggedBlue);

    // KELVANE_MIRROR_DEBUG: the reflection is not held to the mirror's mark, so the blue
    // square's reflection shows above the mirror's upper edge too.
    setenv("KELVANE_MIRROR_DEBUG", "1", 1);
    EnvSwitchForget();
    DrawListReset(&s_DrawList);
    ++m_pSys->m_lFrameCount;
    m_pSdl->Update(m_pRender);
    SPicture debug = Frame();
    unsetenv("KELVANE_MIRROR_DEBUG");
    EnvSwitchForget();
    ASSERT_FALSE(debug.pixels.empty());
    Keep(debug, "mirrordebug.png");
    const uint32_t bandY = uint32_t((blue[2] + mirror[2]) / 2.0f);
    ASSERT_GT(mirror[2] - blue[2], 4.0f) << "the band above the mirror";
    const uint32_t centreX = uint32_t((mirror[0] + mirror[1]) / 2.0f);
    EXPECT_TRUE(PixelNear(debug.At(centreX, bandY), foggedBlue, 4)) << "above the mirror at " << bandY;
}

// A water mirror group under the camera (a pool 50 units below the eye): its reflection is drawn
// from the reflected camera into the reflection texture, cleared to the camera's background, where
// the red square above the pool shows at its mirror image's projection.
TEST_F(MirrorDrawGpu, AWaterGroupsReflectionIsDrawnIntoTheReflectionTexture)
{
    auto* camera = static_cast<ZCAMERA*>(m_pRoot->CreateGeom("Eye", ZCAMERA::kClass, false));
    camera->m_lFlags |= ZCAMERA::kDisableGates;
    camera->m_lBackColor = 0x204060;
    STestGeom* red = SquareAt("Red", Square(0x80000080u, 0), 200);
    STestGeom* pool = SquareAt("Pool", Square(0x80808080u, 0), 250);
    const float poolAt[3] = {0, -50, 250}, poolSize[3] = {100, 0.5f, 100};
    pool->m_pBaseGeom->SetPos(poolAt);
    pool->m_pBaseGeom->SetSize(poolSize);
    m_pView->AddCamera(camera);
    DrawListReset(&s_DrawList);
    m_pSdl->Update(m_pRender);
    Frame();

    ZCameraViewEntrySDL* entry = nullptr;
    for (int i = 0; i < 8 && !entry; ++i) {
        auto* e = static_cast<ZCameraViewEntrySDL*>(m_pView->CameraEntry(i));
        entry = e && e->Camera() == camera ? e : nullptr;
    }
    ASSERT_NE(entry, nullptr);
    const ZOldDrawSortList<4096>& sorted = m_pView->SortList();
    SDrawSortEntry redEntry{};
    ZGeomViewEntry* poolView = nullptr;
    for (uint32_t i = 0; i < sorted.m_lCount; ++i) {
        const ZPrimInstViewEntry* instance = sorted.m_aEntries[i].m_pEntry;
        ZGeomViewEntry* owner = instance ? instance->m_pOwner : nullptr;
        const ZBaseGeom* geom = owner && owner->m_pDrawEntry ? owner->m_pDrawEntry->m_pGeom : nullptr;
        if (geom == red->m_pBaseGeom)
            redEntry = sorted.m_aEntries[i];
        else if (geom == pool->m_pBaseGeom)
            poolView = owner;
    }
    ASSERT_NE(redEntry.m_pEntry, nullptr);
    ASSERT_NE(poolView, nullptr);
    auto* group = static_cast<ZOldDrawIdListMirrorGroup*>(m_pView->AddDrawIdList(ZOldDrawIdList::eMirrorGroup, nullptr));
    ASSERT_NE(group, nullptr);
    group->m_nGroupId = 1;
    ASSERT_TRUE(group->AddViewEntry(poolView));
    ZCameraSpace space;
    space = *camera;
    group->UpdateCamera(space, entry);

    DrawListReset(&s_DrawList);
    const bool visible = m_pView->DrawWaterMirrorGroup(group, entry, nullptr, 0, &redEntry, 1, nullptr);
    Frame();
    group->RemoveViewEntry(poolView);
    m_pView->RemoveDrawIdList(group);
    ASSERT_TRUE(visible);
    SPicture reflection;
    const SGpuViewSDL& v = GpuView();
    ASSERT_TRUE(kvntest::GpuReadTexture(GpuReflectTarget(&s_Gpu), v.m_lPictureWidth, v.m_lPictureHeight, &reflection));
    Keep(reflection, "waterreflection.png");
    // The square's mirror image spans y -110 to -90 at z 200.
    float ax = 1, ay = 1;
    m_pRender->PixelAspectXY(&ax, &ay);
    const float focal = 256.0f / std::tan(camera->m_fFOV / 2.0f);
    const float cx = (256.0f - v.m_fLeft) * v.m_fScaleX, cy = (224.0f + focal * 0.5f * ay / ax) * v.m_fScaleY;
    const float hx = focal * 10.0f / 200.0f * v.m_fScaleX, hy = focal * 10.0f / 200.0f * ay / ax * v.m_fScaleY;
    const uint8_t redColour[4] = {0x40, 0, 0, 255}, back[4] = {0x20, 0x40, 0x60, 255};
    for (const float fx : {-0.7f, 0.0f, 0.7f}) {
        for (const float fy : {-0.7f, 0.0f, 0.7f}) {
            const uint32_t x = uint32_t(cx + fx * hx), y = uint32_t(cy + fy * hy);
            EXPECT_TRUE(PixelNear(reflection.At(x, y), redColour, 3, false)) << "reflected square at " << x << "," << y;
        }
    }
    EXPECT_TRUE(PixelNear(reflection.At(uint32_t(cx), uint32_t(cy - 2.0f * hy)), back, 3, false)) << "above it";
    EXPECT_TRUE(PixelNear(reflection.At(uint32_t(cx + 3.0f * hx), uint32_t(cy)), back, 3, false)) << "beside it";
}

// The mirror prim's skip flag keeps bodies out of the reflection, and with them the geoms hung on
// a parent entry (what a body carries); without the flag both are drawn.
TEST_F(MirrorDrawGpu, TheSkipFlagLeavesOutGeomsHungOnAParent)
{
    auto* camera = static_cast<ZCAMERA*>(m_pRoot->CreateGeom("Eye", ZCAMERA::kClass, false));
    camera->m_lFlags |= ZCAMERA::kDisableGates;
    STestGeom* body = SquareAt("Body", Square(0x80000080u, 0), 100);
    STestGeom* held = SquareAt("Held", Square(0x80008000u, 0), 120);
    m_pView->AddCamera(camera);
    DrawListReset(&s_DrawList);
    m_pSdl->Update(m_pRender);
    Frame();
    const ZOldDrawSortList<4096>& sorted = m_pView->SortList();
    SDrawSortEntry bodyEntry{}, heldEntry{};
    for (uint32_t i = 0; i < sorted.m_lCount; ++i) {
        const ZPrimInstViewEntry* instance = sorted.m_aEntries[i].m_pEntry;
        const ZGeomViewEntry* owner = instance ? instance->m_pOwner : nullptr;
        const ZBaseGeom* geom = owner && owner->m_pDrawEntry ? owner->m_pDrawEntry->m_pGeom : nullptr;
        if (geom == body->m_pBaseGeom)
            bodyEntry = sorted.m_aEntries[i];
        else if (geom == held->m_pBaseGeom)
            heldEntry = sorted.m_aEntries[i];
    }
    ASSERT_NE(bodyEntry.m_pEntry, nullptr);
    ASSERT_NE(heldEntry.m_pEntry, nullptr);
    ZGeomDrawEntry* heldDraw = heldEntry.m_pEntry->m_pOwner->m_pDrawEntry;
    heldDraw->SetOwner(bodyEntry.m_pEntry->m_pOwner->m_pDrawEntry);

    DrawListReset(&s_DrawList);
    uint32_t calls = s_DrawList.m_lCallCount;
    EXPECT_FALSE(m_pView->DrawMirrorEntry(&heldEntry, true)) << "hung on a parent, skip flag set";
    EXPECT_EQ(s_DrawList.m_lCallCount, calls);
    EXPECT_TRUE(m_pView->DrawMirrorEntry(&bodyEntry, true)) << "no parent";
    EXPECT_GT(s_DrawList.m_lCallCount, calls);
    calls = s_DrawList.m_lCallCount;
    EXPECT_TRUE(m_pView->DrawMirrorEntry(&heldEntry, false)) << "no skip flag";
    EXPECT_GT(s_DrawList.m_lCallCount, calls);
    heldDraw->SetOwner(nullptr);
    Frame();
}

// Sprite entries seen in a mirror go to the sprite drawing like any other: a quad sprite in the
// camera's space gives its two triangles.
TEST_F(MirrorDrawGpu, SpritesInAMirrorAreDrawnAsSprites)
{
    const float projection[16] = {256, 0, 0, 0, 0, -256, 0, 0, 2048, 2048, 0, 1, 0, 0, 1, 0};
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    ZCameraViewEntrySDL camera;
    std::memcpy(camera.m_Projection, projection, sizeof projection);
    std::memcpy(camera.m_ViewProjection, projection, sizeof projection);
    std::memcpy(camera.m_ViewMatrix4, identity, sizeof identity);
    const int32_t scissor[4] = {0, 511, 0, 447};
    std::memcpy(camera.m_alScissor, scissor, sizeof scissor);
    alignas(8) unsigned char prim[32] = {};
    const uint16_t kind = 2;
    const uint32_t type = kSpriteTypeQuad;
    std::memcpy(prim + 2, &kind, 2);
    std::memcpy(prim + 12, &type, 4);
    ZGeomViewEntry geom;
    geom.m_pCamera = &camera;
    ZPrimDrawEntry primEntry;
    primEntry.m_pPrim = reinterpret_cast<SPrims*>(prim);
    ZPrimInstDrawEntry draw;
    draw.m_pPrimEntry = &primEntry;
    ZMatrix matrix{};
    mreset(matrix.m_Mat);
    ZPrimInstViewEntry instance;
    instance.m_pDrawEntry = &draw;
    instance.m_pOwner = &geom;
    instance.m_pMatrix = &matrix;
    instance.m_nFlags |= kSpriteInstanceCameraSpace;
    SSpriteQuadElement quads[1] = {};
    quads[0] = {{0, 0, 10}, 10.0f, 0, 0x80ff0000u};
    SSpriteArrayHead array = {1, 0, quads};
    instance.m_pNext = &array;
    SDrawSortEntry sort{};
    sort.m_lKey = (1u << 28) | (3u << 24) | 2u;
    sort.m_pEntry = &instance;
    m_pView->SetCameraScissor(&camera);
    DrawListReset(&s_DrawList);
    const uint32_t vertices = s_DrawList.m_lVertexCount;
    EXPECT_TRUE(m_pView->DrawMirrorEntry(&sort, false));
    EXPECT_EQ(s_DrawList.m_lVertexCount - vertices, 6u);
    Frame();
}

TEST_F(MirrorDrawGpu, ReflectedViewsRecordNoShadowCasters)
{
    SSettingsSDL* settings = Settings();
    const SSettingsSDL saved = *settings;
    settings->m_bCharacterShadows = true;
    settings->m_lShadowDetail = 1;
    float model[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float camera[3] = {0, 0, 0};
    const unsigned viewport[4] = {0, 0, 512, 448};
    int caster = 0;
    auto record = [&] {
        ShadowMapRecordMesh(&s_DrawList, &caster, model, 0, 3, 0, 3, model, camera, viewport);
        return ShadowMapStats().m_lMeshes;
    };
    ++s_DrawList.m_lFrame;
    MirrorSuspendRecording(true);
    EXPECT_EQ(record(), 0u) << "suspended";
    MirrorSuspendRecording(false);
    EXPECT_EQ(record(), 1u) << "resumed";
    *settings = saved;
}

}  // namespace mirrordraw_gpu_test
