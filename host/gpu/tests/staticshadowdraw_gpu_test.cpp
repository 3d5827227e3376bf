// The view's static-shadow pass on the GPU, read back from Mesa's software Vulkan: two
// overlapping coloured shadows of one colour add their densities when untextured and keep the
// larger when textured; PC-lit shadows of mode 0 leave the picture alone in white and take it to
// about 0.004 in black. The shadow colours of a run share three slots, the last averaging.
#include "host/gpu/staticshadowdraw.h"

#include "engine/render/drawcontainers.h"
#include "engine/render/drawentries.h"
#include "engine/render/viewentries.h"
#include "host/disc.h"
#include "host/gpu/cameraviewentrysdl.h"
#include "host/gpu/meshcache.h"
#include "host/gpu/meshuploads.h"
#include "host/gpu/tests/oldviewgputest.h"
#include "host/settings.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace g39hshadowdraw {

// The meshes the pass draws, by record.
std::map<const SPrims*, SMeshSDL*> s_Meshes;

SMeshSDL* TestMesh(SDrawListSDL*, const SPrims* prim)
{
    auto it = s_Meshes.find(prim);
    return it == s_Meshes.end() ? nullptr : it->second;
}

// One static shadow: its record, mesh, draw entries and sort entry.
struct SShadow {
    uint32_t m_lHandle = 0;
    ZPrimDrawEntry m_Prim;
    ZGeomDrawEntry m_Geom;
    ZPrimInstDrawEntry m_Instance;
    ZGeomViewEntry m_GeomView;
    ZPrimInstViewEntry m_View;
    SMeshSDL m_Mesh{};
    SPrimDecodeSubMesh m_Sub{};
};

}  // namespace g39hshadowdraw

namespace {

using namespace g39hshadowdraw;
using kvntest::SPicture;

class StaticShadowGpu : public kvntest::OldViewGpuTest {
protected:
    void SetUp() override
    {
        OldViewGpuTest::SetUp();
        StaticShadowSetMeshSource(TestMesh);
        m_lSavedLighting = Settings()->m_lPcLighting;
        // World x and z straight onto the picture, 100 units to the half width.
        m_Camera.m_FullMatrix[0] = 0.01f;
        m_Camera.m_FullMatrix[9] = 0.01f;
        m_Camera.m_FullMatrix[14] = 0.5f;
        m_Camera.m_FullMatrix[15] = 1.0f;
        DrawListFillRect(&s_DrawList, 0, 0, 512, 448, 0xffffff, true, false, 128);
    }
    void TearDown() override
    {
        StaticShadowSetMeshSource(nullptr);
        s_Meshes.clear();
        for (auto& s : m_Shadows) {
            SDL_ReleaseGPUBuffer(s_Gpu.m_pDevice, s->m_Mesh.m_pVertices);
            SDL_ReleaseGPUBuffer(s_Gpu.m_pDevice, s->m_Mesh.m_pIndices);
        }
        m_Shadows.clear();
        Settings()->m_lPcLighting = m_lSavedLighting;
        DiscClose();
        OldViewGpuTest::TearDown();
    }
    // A shadow square over x from x0 to x0 + 100 and z from -50 to 50, vertex intensity
    // `shade`, colour mode 1 with the console colour, or PC-lit with the extension when
    // `pcMode` >= 0.
    SShadow* Shadow(float x0, uint8_t shade, bool textured, uint32_t colour, int pcMode = -1, uint32_t pcColour = 0)
    {
        auto s = std::make_unique<SShadow>();
        std::vector<uint8_t> r(108, 0);
        const uint16_t kind = 10;
        std::memcpy(r.data() + 2, &kind, 2);
        std::memcpy(r.data() + 20, &colour, 4);
        r[60] = 1;
        if (pcMode >= 0) {
            std::memcpy(r.data() + 96, "PCSS", 4);
            std::memcpy(r.data() + 100, &pcColour, 4);
            const uint32_t mode = uint32_t(pcMode);
            std::memcpy(r.data() + 104, &mode, 4);
        }
        s->m_lHandle = Block(r);
        kvntest::STestGeom* g = Plain("Shadow", s->m_lHandle);
        s->m_Prim.m_pPrim = reinterpret_cast<SPrims*>(g_apPrimHandleToPointerTable[s->m_lHandle]);
        s->m_Geom.m_pGeom = g->m_pBaseGeom;
        s->m_Instance.m_pPrimEntry = &s->m_Prim;
        s->m_Instance.m_pGeomEntry = &s->m_Geom;
        s->m_GeomView.m_pCamera = &m_Camera;
        s->m_View.m_pDrawEntry = &s->m_Instance;
        s->m_View.m_pOwner = &s->m_GeomView;
        const SDrawVertexSDL v[4] = {
            {x0, 0, -50, 1, 0, 0, shade, shade, shade, shade},
            {x0 + 100, 0, -50, 1, 0, 0, shade, shade, shade, shade},
            {x0 + 100, 0, 50, 1, 0, 0, shade, shade, shade, shade},
            {x0, 0, 50, 1, 0, 0, shade, shade, shade, shade},
        };
        const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
        EXPECT_TRUE(MeshQueueUpload(&s_DrawList, eMeshUsageVertex, v, sizeof v, &s->m_Mesh.m_pVertices));
        EXPECT_TRUE(MeshQueueUpload(&s_DrawList, eMeshUsageIndex, indices, sizeof indices, &s->m_Mesh.m_pIndices));
        s->m_Sub.m_lIndexCount = 6;
        s->m_Mesh.m_pSubMeshes = &s->m_Sub;
        s->m_Mesh.m_lSubMeshCount = 1;
        s->m_Mesh.m_bState = eMeshBuilt;
        s_Meshes[s->m_Prim.m_pPrim] = &s->m_Mesh;
        m_lKeys.push_back((6u << 15) | (textured ? 0x10u : 0u));
        m_Shadows.push_back(std::move(s));
        return m_Shadows.back().get();
    }
    // The run of the shadows made so far, drawn by the view.
    unsigned Draw()
    {
        m_Sort.clear();
        for (size_t i = 0; i < m_Shadows.size(); ++i)
            m_Sort.push_back(SDrawSortEntry{m_lKeys[i], &m_Shadows[i]->m_View});
        m_Sort.push_back(SDrawSortEntry{0x0f000000u, nullptr});
        return m_pView->DrawStaticShadows(m_Sort.data(), unsigned(m_Sort.size()));
    }
    // Red of the picture at world (x, 0) (z 0).
    static int RedAt(const SPicture& p, float x) { return p.At(uint32_t(256 + x * 2.56f), 224)[0]; }

    ZCameraViewEntrySDL m_Camera;
    std::vector<std::unique_ptr<SShadow>> m_Shadows;
    std::vector<uint32_t> m_lKeys;
    std::vector<SDrawSortEntry> m_Sort;
    int32_t m_lSavedLighting = 0;
};

// The merge pulls white towards the black shadow colour by the density (x 0.99609375).
int Merged(float density)
{
    return int(255.0f * (1.0f - density * 0.99609375f) + 0.5f);
}

TEST_F(StaticShadowGpu, UntexturedShadowsOfOneColourAddTheirDensities)
{
    Shadow(-80, 128, false, 0x000000);
    Shadow(-20, 64, false, 0x000000);
    EXPECT_EQ(Draw(), 2u) << "the run stops at the first entry of another class";
    SPicture p = Frame();
    ASSERT_FALSE(p.pixels.empty());
    EXPECT_NEAR(RedAt(p, -50), Merged(128 / 255.0f), 2) << "the first alone";
    EXPECT_NEAR(RedAt(p, 0), Merged(192 / 255.0f), 2) << "both: added";
    EXPECT_NEAR(RedAt(p, 60), Merged(64 / 255.0f), 2) << "the second alone";
    EXPECT_EQ(RedAt(p, -95), 255) << "outside";
}

TEST_F(StaticShadowGpu, TexturedShadowsOfOneColourKeepTheLargerDensity)
{
    Shadow(-80, 128, true, 0x000000);
    Shadow(-20, 64, true, 0x000000);
    Draw();
    SPicture p = Frame();
    ASSERT_FALSE(p.pixels.empty());
    EXPECT_NEAR(RedAt(p, -50), Merged(128 / 255.0f), 2);
    EXPECT_NEAR(RedAt(p, 0), Merged(128 / 255.0f), 2) << "the larger of the two";
    EXPECT_NEAR(RedAt(p, 60), Merged(64 / 255.0f), 2);
}

TEST_F(StaticShadowGpu, PcShadowsOfModeZeroLeaveTheFrameInWhiteAndNearlyBlackenItInBlack)
{
    // A folder with the PC edition's scene archive counts as a PC installation.
    kvntest::TempDir install;
    SDL_CreateDirectory((install / "Scenes").c_str());
    SDL_IOStream* archive = SDL_IOFromFile((install / "Scenes/TeskerAshenTally.ZIP").c_str(), "wb");
    ASSERT_NE(archive, nullptr);
    SDL_CloseIO(archive);
    ASSERT_TRUE(DiscOpen(install.path().c_str()));
    Settings()->m_lPcLighting = 1;
    Shadow(-80, 255, false, 0, 0, 0xFFFFFF);
    Shadow(20, 255, false, 0, 0, 0x000000);
    Draw();
    SPicture p = Frame();
    ASSERT_FALSE(p.pixels.empty());
    const uint8_t white[4] = {255, 255, 255, 255};
    EXPECT_TRUE(kvntest::PixelNear(p.At(256 - 128, 224), white, 1, false)) << "white: density 0";
    const uint8_t dark[4] = {1, 1, 1, 255};
    EXPECT_TRUE(kvntest::PixelNear(p.At(256 + 180, 224), dark, 1, false)) << "black: 255 x (1 - 0.99609375)";
}

TEST(StaticShadowColors, AFourthAndFifthColourAverageIntoTheLastSlotWithTheThird)
{
    SShadowEntrySDL e[6] = {};
    const uint8_t colours[6][3] = {{10, 0, 0}, {20, 0, 0}, {10, 0, 0}, {30, 3, 0}, {40, 4, 0}, {51, 6, 1}};
    for (int i = 0; i < 6; ++i) {
        e[i].m_bFlags = 2;
        std::memcpy(e[i].m_abColor, colours[i], 3);
    }
    uint32_t out[3] = {};
    EXPECT_EQ(ShadowChooseColors(e, 6, out, 3), 3);
    EXPECT_EQ(out[0], 10u);
    EXPECT_EQ(out[1], 20u);
    // (30 + 40 + 51) / 3 = 40, (3 + 4 + 6) / 3 = 4, 1 / 3 = 0.
    EXPECT_EQ(out[2], 40u | 4u << 8);
    const int slots[6] = {0, 1, 0, 2, 2, 2};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(e[i].m_bFlags >> 2, slots[i]) << i;
    SShadowEntrySDL two[2] = {e[0], e[1]};
    two[1].m_bFlags = 0;   // not coloured
    EXPECT_EQ(ShadowChooseColors(two, 2, out, 3), 1) << "the last slot counts only when used";
}

}  // namespace
