// A scatter prim drawn by the desktop view: a one-cell field ahead of a real camera is collected,
// sorted and drawn through the view's grass routine; its blades stand where a pinhole camera of
// the same field of view puts them, in the draw list and in the picture read back. Fields the
// camera cannot see, or that lie far beyond their draw distance, send nothing.
#include "engine/foundation/zmathmatrix.h"
#include "engine/objects/zcamera.h"
#include "engine/render/drawentries.h"
#include "engine/render/primhandles.h"
#include "engine/render/viewentries.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/geom.h"
#include "engine/render/tests/drawscenesupport.h"
#include "host/gpu/cameraviewentrysdl.h"
#include "host/gpu/drawlist.h"
#include "host/gpu/gpudevice.h"
#include "host/gpu/olddrawsdl.h"
#include "host/gpu/tests/gputestsupport.h"
#include "host/gpu/tests/oldviewgputest.h"
#include "host/disc.h"
#include "tests/support/testsupport.h"

#include <SDL3/SDL.h>
#include <SDL3/SDL_filesystem.h>
#include <SDL3/SDL_iostream.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace grassview_gpu_test {

using kvntest::SPicture;
using kvntest::STestGeom;

template <class T>
void Put(std::vector<uint8_t>& b, uint32_t at, T v)
{
    std::memcpy(&b[at], &v, sizeof v);
}

std::vector<std::string>* g_pLines = nullptr;

void Capture(void*, int, SDL_LogPriority, const char* message)
{
    if (g_pLines)
        g_pLines->push_back(message);
}

// One blade: barycentric weights on the cell's corners P (-20, -20) and B (-20, 20) of its first
// triangle (the rest on Q (20, -20)).
struct SBlade {
    uint8_t e, g;
};

struct SField {
    std::vector<SBlade> blades;
    uint8_t tilesZ = 1;
    float drawDistance = 1e38f;
    uint32_t flags = 0;
};

// A grass call of the draw list: an indexed draw of whole blades.
struct SGrassCall {
    const SDrawCallSDL* call;
    uint32_t blades;
};

class GrassViewGpu : public kvntest::OldViewGpuTest {
protected:
    // A flat field of one 40 x 40 cell round the geom's origin (ground axes x and z, height 0),
    // green, white colours A and B, blades 4 wide and 8 high.
    uint32_t Field(const SField& f)
    {
        const uint32_t n = uint32_t(f.blades.size());
        std::vector<uint8_t> types(128 + 3 * n, 0);
        Put(types, 0, n);   // type 0: every blade on the first triangle
        for (uint32_t k = 0; k < n; ++k) {
            types[128 + 3 * k] = f.blades[k].e;
            types[128 + 3 * k + 1] = f.blades[k].g;
            types[128 + 3 * k + 2] = 255;
        }
        const uint32_t typeHandle = Block(types);
        const uint32_t variantHandle = Block(std::vector<uint8_t>(n, 0));
        std::vector<uint8_t> r(160 + 16 + 4 * 8, 0);
        Put(r, 2, uint16_t(9));
        Put(r, 16, f.flags);
        r[56] = 1;
        r[57] = f.tilesZ;
        r[59] = 1;
        Put(r, 60, 4.0f);
        Put(r, 64, 8.0f);
        Put(r, 72, typeHandle);
        Put(r, 76, 3 * n);
        Put(r, 80, variantHandle);
        Put(r, 84, n);
        Put(r, 92, n);
        Put(r, 108, 40.0f);
        Put(r, 112, 40.0f);
        Put(r, 116, 1.0f);
        Put(r, 144, f.drawDistance);
        const uint8_t white[4] = {255, 255, 255, 0};
        std::memcpy(&r[148], white, 4);
        std::memcpy(&r[152], white, 4);
        // The block: origin (-20, -20), height 0; points P, Q on the first row, B, D on the next.
        Put(r, 160, -20.0f);
        Put(r, 164, -20.0f);
        Put(r, 172, uint32_t(1 | (1 << 4)));
        const uint8_t steps[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 0}};
        for (int i = 0; i < 4; ++i) {
            uint8_t* p = &r[176 + 8 * i];
            p[0] = steps[i][0];
            p[1] = steps[i][1];
            p[5] = 255;   // green
            p[7] = 255;   // full size
        }
        return Block(r);
    }
    // A camera at the origin looking along z (in the view), and a field with its geom at `at`.
    void Meadow(const char* name, const SField& f, const float at[3])
    {
        if (!m_pCamera) {
            m_pCamera = static_cast<ZCAMERA*>(m_pRoot->CreateGeom("Eye", ZCAMERA::kClass, false));
            m_pCamera->m_lFlags |= ZCAMERA::kDisableGates;
            m_pCamera->m_lBackColor = 0x202020;
            m_pView->AddCamera(m_pCamera);
        }
        STestGeom* field = Plain(name, Field(f));
        field->m_pBaseGeom->SetPos(at);
    }
    // One frame of the draw database.
    void Update()
    {
        ++m_pSys->m_lFrameCount;
        m_pSdl->Update(m_pRender);
    }
    // The sort entries of scatter prims.
    std::vector<SDrawSortEntry> ScatterEntries() const
    {
        std::vector<SDrawSortEntry> entries;
        const ZOldDrawSortList<4096>& sorted = m_pView->SortList();
        for (uint32_t i = 0; i < sorted.m_lCount; ++i)
            if ((sorted.m_aEntries[i].m_lKey & 15) == 9)
                entries.push_back(sorted.m_aEntries[i]);
        return entries;
    }
    // The indexed draws of the list that hold whole blades.
    static std::vector<SGrassCall> GrassCalls()
    {
        std::vector<SGrassCall> calls;
        for (uint32_t i = 0; i < s_DrawList.m_lCallCount; ++i) {
            const SDrawCallSDL& c = s_DrawList.m_pCalls[i];
            if (c.m_bIndexed && !c.m_pMeshVertices && c.m_lCount && c.m_lCount % 6 == 0)
                calls.push_back({&c, c.m_lCount / 6});
        }
        return calls;
    }
    // Console x, y of a world point by a pinhole camera at the origin looking along z.
    void Pinhole(const float p[3], float* x, float* y) const
    {
        float ax = 1, ay = 1;
        m_pRender->PixelAspectXY(&ax, &ay);
        const float f = 256.0f / std::tan(m_pCamera->m_fFOV / 2.0f);
        *x = 256.0f + f * p[0] / p[2];
        *y = 224.0f - f * p[1] / p[2] * ay / ax;
    }

    ZCAMERA* m_pCamera = nullptr;
};

TEST_F(GrassViewGpu, BladesStandWhereThePinholeCameraSeesTheirGroundPoints)
{
    SDL_setenv_unsafe("KELVANE_TRACE_SCATTER", "1", 1);
    std::vector<std::string> lines;
    SDL_LogOutputFunction saved = nullptr;
    void* savedData = nullptr;
    SDL_GetLogOutputFunction(&saved, &savedData);
    g_pLines = &lines;
    SDL_SetLogOutputFunction(Capture, nullptr);

    // Blades at P, at B, at Q and in the triangle's middle.
    SField f;
    f.blades = {{255, 0}, {0, 255}, {0, 0}, {85, 85}};
    const float at[3] = {0, -10, 100};
    Meadow("Meadow", f, at);
    Update();
    SDL_SetLogOutputFunction(saved, savedData);
    g_pLines = nullptr;

    int traced = 0;
    for (const std::string& l : lines)
        traced += l.rfind("scatter: Meadow at 0 -10 100, 1 x 1 tiles, 4 objects, texture 0, draw distance", 0) == 0;
    EXPECT_EQ(traced, 1);

    // Console data: the batch is drawn twice, both passes with the same blades.
    const std::vector<SGrassCall> calls = GrassCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].blades, 4u);
    EXPECT_EQ(calls[1].blades, 4u);
    EXPECT_EQ(calls[0].call->m_State.depthWrite, 1);
    EXPECT_EQ(calls[1].call->m_State.depthWrite, 0);
    const SDrawVertexSDL* v = &s_DrawList.m_pVertices[calls[0].call->m_lFirstVertex];
    const float P[2] = {-20, -20}, B[2] = {-20, 20}, Q[2] = {20, -20};
    struct SExpect {
        float x, y, halfWidth;
    } expect[4];
    for (int k = 0; k < 4; ++k) {
        const float e = f.blades[k].e / 255.0f, g = f.blades[k].g / 255.0f, c = 1.0f - e - g;
        const float ground[3] = {e * P[0] + g * B[0] + c * Q[0] + at[0], at[1], e * P[1] + g * B[1] + c * Q[1] + at[2]};
        Pinhole(ground, &expect[k].x, &expect[k].y);
        const SDrawVertexSDL* q = v + 4 * k;
        // Homogeneous corners: the base between the lower two, the top 8 units higher.
        const float w = q[2].w;
        ASSERT_GT(w, 0.0f);
        const float baseX = (q[2].x + q[3].x) * 0.5f / w - 1792.0f, baseY = q[2].y / w - 1824.0f;
        EXPECT_NEAR(baseX, expect[k].x, 0.05f) << k;
        EXPECT_NEAR(baseY, expect[k].y, 0.05f) << k;
        const float top[3] = {ground[0], ground[1] + 8.0f, ground[2]};
        float tx, ty;
        Pinhole(top, &tx, &ty);
        EXPECT_NEAR(q[0].y / w - 1824.0f, ty, 0.05f) << k;
        const float side[3] = {ground[0] + 2.0f, ground[1], ground[2]};
        float sx, sy;
        Pinhole(side, &sx, &sy);
        expect[k].halfWidth = sx - expect[k].x;
        EXPECT_NEAR((q[3].x - q[2].x) * 0.5f / w, expect[k].halfWidth, 0.05f) << k;
        EXPECT_EQ(q[0].a, 64) << "no fading without a draw distance";
        EXPECT_EQ(q[0].g, 128) << "green at full strength";
    }

    // The picture: each blade covers its rectangle, the ground between stays background.
    SPicture p = Frame();
    ASSERT_FALSE(p.pixels.empty());
    const char* keep = SDL_getenv("KELVANE_GRASS_PNG");
    if (keep && *keep)
        GpuWritePNG(keep, p.pixels.data(), p.width, p.height, false);
    const SGpuViewSDL& view = GpuView();
    auto pixel = [&](float x, float y) { return p.At(uint32_t((x - view.m_fLeft) * view.m_fScaleX), uint32_t(y * view.m_fScaleY)); };
    auto green = [&](float x, float y) {
        const uint8_t* px = pixel(x, y);
        return px[1] > px[0] + 16 && px[1] > px[2] + 16;
    };
    for (int k = 0; k < 4; ++k) {
        const float x = expect[k].x, y = expect[k].y;
        const SDrawVertexSDL* q = v + 4 * k;
        const float top = q[0].y / q[0].w - 1824.0f;
        EXPECT_TRUE(green(x, (y + top) * 0.5f)) << "blade " << k << " at " << x << "," << y;
        EXPECT_FALSE(green(x, y + 2.0f)) << "below blade " << k;
        EXPECT_FALSE(green(x + expect[k].halfWidth + 2.0f, (y + top) * 0.5f)) << "beside blade " << k;
    }
    SDL_unsetenv_unsafe("KELVANE_TRACE_SCATTER");
}

TEST_F(GrassViewGpu, FieldsThatSendNothing)
{
    // Four fields ahead, of which only the plain one has blades to draw: one without rows, one
    // flagged not drawn, one 500 units beyond its draw distance of 100 (faded out).
    SField plain;
    plain.blades = {{85, 85}};
    SField noRows = plain;
    noRows.tilesZ = 0;
    SField hidden = plain;
    hidden.flags = 1u << 23;
    SField faded = plain;
    faded.drawDistance = 100.0f;
    const float ahead[3] = {0, -10, 100}, left[3] = {-60, -10, 100}, right[3] = {60, -10, 100},
                far[3] = {0, -10, 620};
    Meadow("Plain", plain, ahead);
    Meadow("NoRows", noRows, left);
    Meadow("Hidden", hidden, right);
    Meadow("Faded", faded, far);
    Update();
    // The view itself leaves out the prim flagged not drawn.
    const std::vector<SDrawSortEntry> scatter = ScatterEntries();
    EXPECT_EQ(scatter.size(), 3u);
    // One batch of both passes: every sorted entry is drawn once, the last as the others.
    std::vector<SGrassCall> calls = GrassCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].blades, 1u);
    EXPECT_EQ(calls[1].blades, 1u);

    // The plain field's entry drawn again with its geom moved: ahead it is drawn; its cell is
    // culled far behind the camera, far off to either side, above and below.
    const SDrawSortEntry* plainEntry = nullptr;
    for (const SDrawSortEntry& e : scatter) {
        const ZBaseGeom* g = e.m_pEntry->m_pOwner->m_pDrawEntry->m_pGeom;
        if (g && g->m_pGeom && std::strcmp(g->m_pGeom->GetName(), "Plain") == 0)
            plainEntry = &e;
    }
    ASSERT_NE(plainEntry, nullptr);
    auto* camera = static_cast<ZCameraViewEntrySDL*>(plainEntry->m_pEntry->m_pOwner->m_pCamera);
    ASSERT_NE(camera, nullptr);
    auto drawnAt = [&](float x, float y, float z) {
        ZGeomDrawEntry moved;
        mreset(moved.m_Mat);
        moved.m_Pos[0] = x;
        moved.m_Pos[1] = y;
        moved.m_Pos[2] = z;
        ZGeomViewEntry owner;
        owner.m_pDrawEntry = &moved;
        owner.m_pCamera = camera;
        ZPrimInstViewEntry instance;
        instance.m_pDrawEntry = plainEntry->m_pEntry->m_pDrawEntry;
        instance.m_pOwner = &owner;
        SDrawSortEntry entry = *plainEntry;
        entry.m_pEntry = &instance;
        DrawListReset(&s_DrawList);
        m_pView->DrawEntry(&entry, 1, camera);
        return GrassCalls().size();
    };
    EXPECT_EQ(drawnAt(0, -10, 100), 2u);
    // The sphere's radius takes the blade height terms in screen units, so it reaches far.
    EXPECT_EQ(drawnAt(0, -10, -1e5f), 0u) << "behind";
    EXPECT_EQ(drawnAt(1e6f, -10, 100), 0u) << "right";
    EXPECT_EQ(drawnAt(-1e6f, -10, 100), 0u) << "left";
    EXPECT_EQ(drawnAt(0, 1e6f, 100), 0u) << "above";
    EXPECT_EQ(drawnAt(0, -1e6f, 100), 0u) << "below";
    // Flagged not drawn after the view collected it: nothing.
    auto* record = const_cast<uint8_t*>(reinterpret_cast<const uint8_t*>(plainEntry->m_pEntry->m_pDrawEntry->m_pPrimEntry->m_pPrim));
    record[18] |= 0x80;
    EXPECT_EQ(drawnAt(0, -10, 100), 0u) << "not drawn";
    record[18] &= 0x7F;
}

TEST_F(GrassViewGpu, AFullBatchIsSentDuringPlacementAndTheRestAtTheEnd)
{
    SField f;
    f.blades.assign(2049, SBlade{85, 85});
    const float at[3] = {0, -10, 100};
    Meadow("Meadow", f, at);
    Update();
    const std::vector<SGrassCall> calls = GrassCalls();
    ASSERT_EQ(calls.size(), 4u);
    const uint32_t blades[4] = {2048, 2048, 1, 1};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(calls[i].blades, blades[i]) << i;
}

// A lamp of the camera entry: colour word, intensity and fall-off in the field's units.
struct SLamp {
    uint32_t colour;
    float intensity, nearRange, farRange;
};

TEST_F(GrassViewGpu, LightsOfTheCameraBrightenTheBladesAndPcDataDrawsOnePass)
{
    // One blade in the middle of the cell; the cell's corners P, B, Q and D all lie 28.28 units
    // from the field's origin, where the lamps stand.
    SField f;
    f.blades = {{85, 85}};
    const float at[3] = {0, -10, 100};
    Meadow("Meadow", f, at);
    Update();
    const std::vector<SDrawSortEntry> scatter = ScatterEntries();
    ASSERT_EQ(scatter.size(), 1u);
    SDrawSortEntry entry = scatter[0];
    auto* camera = static_cast<ZCameraViewEntrySDL*>(entry.m_pEntry->m_pOwner->m_pCamera);
    ASSERT_NE(camera, nullptr);
    int made = 0;
    auto lamp = [&](const SLamp& l) {
        const std::string name = "Lamp" + std::to_string(made++);
        STestGeom* g = Plain(name.c_str(), l.colour ? LightPrim(1, l.nearRange, l.farRange, l.colour, l.intensity) : 0);
        g->m_pBaseGeom->SetPos(at);
        return g->m_pBaseGeom;
    };
    // The first blade vertex of each indexed draw after drawing the entry once.
    auto draw = [&](const std::vector<SLamp>& lamps) {
        camera->m_lLights = 0;
        for (const SLamp& l : lamps)
            camera->m_apLights[camera->m_lLights++] = lamp(l);
        DrawListReset(&s_DrawList);
        m_pView->DrawEntry(&entry, 1, camera);
        camera->m_lLights = 0;
        std::vector<SDrawVertexSDL> first;
        for (const SGrassCall& c : GrassCalls())
            first.push_back(s_DrawList.m_pVertices[c.call->m_lFirstVertex]);
        return first;
    };
    const float half = 2.0f * std::sqrt(800.0f);   // weight 1/2 at 28.28 units
    struct SCase {
        std::vector<SLamp> lamps;
        int r, g, b;
        const char* what;
    };
    const SCase cases[] = {
        {{}, 0, 128, 0, "unlit: the green base colour"},
        {{{0xFF0000, 1.0f, 1000, 2000}}, 128, 128, 0, "a red lamp within its fall-off start"},
        {{{0x0000FF, 1.0f, 0, half}}, 0, 128, 64, "a blue lamp half-way through its fall-off"},
        {{{0xFF0000, 1.0f, 0, 20}}, 0, 128, 0, "a lamp beyond its fall-off"},
        {{{0xFF0000, 0.25f, 1000, 2000}, {0xFF0000, 0.25f, 1000, 2000}, {0xFF0000, 0.25f, 1000, 2000},
          {0xFF0000, 0.25f, 1000, 2000}},
         96, 128, 0, "only the first three lamps count"},
        {{{0, 0, 0, 0}, {0xFF0000, 0.25f, 1000, 2000}, {0xFF0000, 0.25f, 1000, 2000}, {0xFF0000, 0.25f, 1000, 2000}},
         96, 128, 0, "a light without light data is passed over"},
        {{{0xFF0000, 1.0f, 1000, 2000}, {0xFF0000, 1.0f, 1000, 2000}}, 128, 128, 0, "channels stop at 128"},
    };
    for (const SCase& c : cases) {
        const std::vector<SDrawVertexSDL> first = draw(c.lamps);
        ASSERT_EQ(first.size(), 2u) << c.what;
        for (const SDrawVertexSDL& v : first) {
            EXPECT_NEAR(v.r, c.r, 1) << c.what;
            EXPECT_NEAR(v.g, c.g, 1) << c.what;
            EXPECT_NEAR(v.b, c.b, 1) << c.what;
        }
    }

    // On PC data the batch is drawn once, alpha-tested with depth write.
    kvntest::TempDir install;
    SDL_CreateDirectory((install / "Scenes").c_str());
    if (SDL_IOStream* archive = SDL_IOFromFile((install / "Scenes/TeskerAshenTally.ZIP").c_str(), "wb"))
        SDL_CloseIO(archive);
    ASSERT_TRUE(DiscOpen(install.path().c_str()));
    const bool pc = DiscIsPcInstall();
    DrawListReset(&s_DrawList);
    m_pView->DrawEntry(&entry, 1, camera);
    const std::vector<SGrassCall> calls = GrassCalls();
    DiscClose();
    ASSERT_TRUE(pc);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].blades, 1u);
    EXPECT_EQ(calls[0].call->m_State.depthWrite, 1);
}

}  // namespace grassview_gpu_test
