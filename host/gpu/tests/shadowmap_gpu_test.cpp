// Character shadow maps on Mesa's software Vulkan: a box caster recorded from the frame's draw
// list over a ground plane seen from above, lit by a point light; the picture read back is
// compared with a numpy ray cast of the same scene. Pixels where nothing was drawn (scene depth
// 0) are never shadowed. Also the light frame and the screen rectangles on their own.
#include "host/gpu/shadowmap.h"
#include "host/gpu/shadowmapgeometry.h"

#include "engine/scene/basegeom.h"
#include "host/gpu/drawlist.h"
#include "host/gpu/drawstate.h"
#include "host/gpu/tests/gputestsupport.h"
#include "host/settings.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace kvntest {
namespace shadowmapgputest {

// Draws a box, a light and a ground plane and judges the shadow pixels, the recorder's counters
// and the light-frame arithmetic. The fixture writes ground and box into the draw list and keeps
// the box's offsets; it then records the mesh, requests a light and caster pair and flushes, in
// that order. Frame() gives the picture, which is compared with a Python oracle fed the same
// constants. Settings and shadow-map state outlive a single test, so SetUp assigns the settings
// again and the tests reset the list or close the module where a fresh start matters.
constexpr float kLight[3] = {-100.0f, 300.0f, 0.0f};
// Projected from the light onto y = 0, the box's upper right edge lands at x = -100 + 130 * 300 /
// 220 = 77.3 and its lower left edge at -100 + 70 * 300 / 260 = -19.2. With the ground ending at
// 40, part of the shadow falls on ground and the rest over bare background.
constexpr float kBoxLow[3] = {-30.0f, 40.0f, -30.0f};
constexpr float kBoxHigh[3] = {30.0f, 80.0f, 30.0f};
constexpr float kPlaneRight = 40.0f;   // world x where the ground ends (the shadow reaches past it)

// Orthographic, straight down on y = 0: pixel (px, py) shows x = px + 0.5 - 256, z = py + 0.5 - 224;
// depth (y + 100) / 400 grows towards the viewer.
void WorldToClip(float m[16])
{
    std::memset(m, 0, 16 * sizeof(float));
    // Vectors are rows, so entry 4 * r + c carries input r to output c: m[9] turns world z into
    // clip y, m[6] world y into clip z. The ground at y = 0 gets depth 0.25, clear of the 0 that
    // means nothing drawn.
    m[0] = 1.0f / 256.0f;
    m[9] = -1.0f / 224.0f;
    m[6] = 1.0f / 400.0f;
    m[14] = 0.25f;
    m[15] = 1.0f;
}

void Identity(float* m, int n)
{
    std::memset(m, 0, size_t(n * n) * sizeof(float));
    for (int i = 0; i < n; ++i)
        m[i * n + i] = 1.0f;
}

class ShadowMapGpu : public GpuDrawTest {
protected:
    static void TearDownTestSuite()
    {
        // Needs the device, so it runs before the base class's teardown.
        ShadowMapClose(s_Gpu.m_pDevice);
        GpuDrawTest::TearDownTestSuite();
    }

    void SetUp() override
    {
        GpuDrawTest::SetUp();
        SSettingsSDL* s = Settings();
        s->m_bCharacterShadows = true;
        s->m_lShadowDetail = 1;
        s->m_bSoftShadows = false;
        s->m_bSelfShadows = false;
        s->m_lPcLighting = 1;
        WorldToClip(m_afWorld);
        Identity(m_Light.m_Mat, 3);
        std::memcpy(m_Light.m_Pos, kLight, sizeof kLight);
        Identity(m_Caster.m_Mat, 3);
        for (int k = 0; k < 3; ++k) {
            // Centre (0, 60, 0) and half extents (30, 20, 30), which make a half diagonal of 46.9.
            m_Caster.m_Cen[k] = 0.5f * (kBoxLow[k] + kBoxHigh[k]);
            m_Caster.m_Size[k] = 0.5f * (kBoxHigh[k] - kBoxLow[k]);
        }
    }

    uint32_t WorldUniforms()
    {
        SDrawUniformsSDL vertex;
        DrawUniformsDefault(&vertex);
        std::memcpy(vertex.ObjectToClip, m_afWorld, sizeof m_afWorld);
        SFragmentUniformsSDL fragment{};
        return DrawListAddUniforms(&s_DrawList, &vertex, &fragment);
    }

    // White everywhere (no depth written), the white ground left of kPlaneRight (depth written),
    // and the box as an invisible draw whose vertices the caster pass reuses.
    void DrawScene()
    {
        DrawListAddTargetPass(&s_DrawList, nullptr, true, nullptr, true);
        const uint8_t white[4] = {255, 255, 255, 255};
        SDrawStateSDL background;
        DrawStateOpaque(&background);
        background.depthTest = 1;
        // Without a depth write the depth right of the ground stays 0, so those pixels count as
        // not drawn although they are white.
        background.depthWrite = 0;
        ASSERT_NE(Quad(background, Uniforms(), 0, 0, 512, 448, white), nullptr);
        const uint32_t world = WorldUniforms();
        SDrawStateSDL ground;
        DrawStateOpaque(&ground);
        ground.depthTest = 1;
        SDrawVertexSDL* v = DrawListAddVertices(&s_DrawList, &ground, nullptr, 2, world, 0, 6);
        ASSERT_NE(v, nullptr);
        const float xs[6] = {-256, kPlaneRight, -256, kPlaneRight, kPlaneRight, -256};
        const float zs[6] = {-224, -224, 224, -224, 224, 224};
        for (int i = 0; i < 6; ++i)
            v[i] = SDrawVertexSDL{xs[i], 0.0f, zs[i], 1.0f, 0, 0, 255, 255, 255, 255};
        SDrawStateSDL hidden = ground;
        // With colour and depth masked the box can't cover the ground in the picture; the draw
        // only puts its vertices and indices into the list.
        hidden.colorMask = 0;
        hidden.depthWrite = 0;
        uint32_t* indices = nullptr;
        SDrawVertexSDL* box = DrawListAddIndexed(&s_DrawList, &hidden, nullptr, 2, world, 0, 8, 36, &indices);
        ASSERT_TRUE(box && indices);
        for (int i = 0; i < 8; ++i) {
            // The bits of i pick low or high for x, y and z: corner 5 is (30, 40, 30). The face
            // triples below depend on this numbering.
            box[i] = SDrawVertexSDL{(i & 1) ? kBoxHigh[0] : kBoxLow[0], (i & 2) ? kBoxHigh[1] : kBoxLow[1],
                                    (i & 4) ? kBoxHigh[2] : kBoxLow[2], 1.0f, 0, 0, 0, 0, 0, 0};
        }
        const uint32_t faces[12][3] = {{0, 1, 3}, {0, 3, 2}, {4, 6, 7}, {4, 7, 5}, {0, 4, 5}, {0, 5, 1},
                                       {2, 3, 7}, {2, 7, 6}, {0, 2, 6}, {0, 6, 4}, {1, 5, 7}, {1, 7, 3}};
        for (int f = 0; f < 12; ++f)
            for (int k = 0; k < 3; ++k)
                indices[3 * f + k] = faces[f][k];
        // ShadowMapRecordMesh takes positions in the list's arrays, not pointers. The indices
        // count from the box's own first vertex, so the two offsets belong together.
        m_lFirstVertex = uint32_t(box - s_DrawList.m_pVertices);
        m_lFirstIndex = uint32_t(indices - s_DrawList.m_pIndices);
    }

    // Call it after DrawScene, which stores the offsets, and before Frame(). The request names the
    // caster recorded just before it, and the flush turns requests into passes.
    void RecordAndFlush()
    {
        float model[16];
        Identity(model, 4);
        const float camera[3] = {0.0f, 1000.0f, 0.0f};
        ShadowMapRecordMesh(&s_DrawList, &m_Caster, model, m_lFirstIndex, 36, m_lFirstVertex, 8, m_afWorld, camera,
                            m_alViewport);
        ShadowMapDraw(&s_DrawList, &m_Light, &m_Caster, &m_Caster, 1.0f);
        ShadowMapFlush(&s_DrawList, m_afWorld, m_alViewport);
    }

    float m_afWorld[16];
    const unsigned m_alViewport[4] = {0, 0, 512, 448};
    ZBaseGeom m_Light;
    ZBaseGeom m_Caster;
    uint32_t m_lFirstVertex = 0;
    uint32_t m_lFirstIndex = 0;
};

// The oracle's classes a pixel: 0 lit, 1 shadowed, 2 nothing drawn.
std::vector<uint8_t> Oracle()
{
    TempDir dir;
    const std::string out = dir / "shadow.bin";
    std::vector<std::string> args = {FixturePath("shadowmap_oracle.py"), out};
    for (const float* v : {kLight, kBoxLow, kBoxHigh})
        for (int k = 0; k < 3; ++k)
            args.push_back(std::to_string(v[k]));
    args.push_back(std::to_string(kPlaneRight));
    SProcessResult r = RunPython(args);
    // This can't end the test, as the function returns a value; a missing file gives an empty
    // vector, which the caller's size check catches.
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::ifstream in(out, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// One oracle result serves hard and soft shadows, because the neighbourhood check leaves out the
// edge pixels where the two may differ.
TEST_F(ShadowMapGpu, ABoxDarkensTheGroundUnderItsFootprintAndNothingWhereNothingWasDrawn)
{
    const std::vector<uint8_t> expected = Oracle();
    ASSERT_EQ(expected.size(), 512u * 448u);
    for (bool soft : {false, true}) {
        SCOPED_TRACE(soft ? "soft shadows" : "hard shadows");
        DrawListReset(&s_DrawList);
        Settings()->m_bSoftShadows = soft;
        DrawScene();
        RecordAndFlush();
        const SShadowMapStatsSDL stats = ShadowMapStats();
        ASSERT_EQ(stats.m_lPasses, 1u);
        ASSERT_TRUE(stats.m_bApply);
        const SPicture picture = Frame();
        ASSERT_EQ(picture.pixels.size(), 512u * 448u * 4u);
        // Only pixels whose 5 x 5 neighbourhood is of one class are judged: the edges are
        // filtered by the atlas taps.
        int shadowed = 0, wrong = 0, bare = 0;
        for (int y = 2; y < 446; ++y) {
            for (int x = 2; x < 510; ++x) {
                const uint8_t c = expected[size_t(y) * 512 + x];
                bool uniform = true;
                for (int dy = -2; dy <= 2 && uniform; ++dy)
                    for (int dx = -2; dx <= 2 && uniform; ++dx)
                        uniform = expected[size_t(y + dy) * 512 + x + dx] == c;
                if (!uniform)
                    continue;
                const uint8_t* p = picture.At(x, y);
                const int level = (p[0] + p[1] + p[2]) / 3;
                // Lit ground and bare background are both expected white, so only class 1 has to
                // be dark.
                const bool ok = c == 1 ? level <= 3 : level >= 252;
                shadowed += c == 1 ? 1 : 0;
                bare += c == 2 ? 1 : 0;
                if (!ok && ++wrong <= 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << " class " << int(c) << " level " << level;
            }
        }
        EXPECT_EQ(wrong, 0);
        // Keeps the test from passing with nothing to judge: the footprint on the ground is about
        // 59 pixels wide and up to 82 high, well over 2000 pixels even without its edges.
        EXPECT_GT(shadowed, 2000);
        EXPECT_GT(bare, 1000);
        // The shadow volume reaches past the ground's edge: the bare pixels beyond it stay white.
        const uint8_t* past = picture.At(256 + 60, 224);
        // World x = 60.5 lies between the ground's end at 40 and the shadow's reach of 77.3, so
        // shadowing without regard to scene depth would darken this pixel.
        EXPECT_GE(past[0], 252);
    }
}

// In the first two cases the light is 240 units above the box centre, so only the setting can stop
// the pass. In the third it is at y = 100, above the box but 40 units from its centre, less than
// the half diagonal of 46.9.
TEST_F(ShadowMapGpu, NothingIsDrawnWithShadowsSwitchedOffOrALightInsideTheCaster)
{
    struct SCase {
        const char* name;
        bool characterShadows;
        int32_t detail;
        float lightY;
    };
    const SCase cases[] = {{"character_shadows off", false, 1, kLight[1]},
                           {"shadow_detail 0", true, 0, kLight[1]},
                           {"light within 1.1 radii", true, 1, 100.0f}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        DrawListReset(&s_DrawList);
        Settings()->m_bCharacterShadows = c.characterShadows;
        Settings()->m_lShadowDetail = c.detail;
        m_Light.m_Pos[0] = 0.0f;
        m_Light.m_Pos[1] = c.lightY;
        DrawScene();
        RecordAndFlush();
        EXPECT_EQ(ShadowMapStats().m_lPasses, 0u);
        const SPicture picture = Frame();
        ASSERT_FALSE(picture.pixels.empty());
        // The light is straight overhead, so a shadow would cover the picture's centre.
        EXPECT_GE(picture.At(256, 224)[0], 252);
    }
}

TEST_F(ShadowMapGpu, OnlyTheFirstCameraRecordsAndSixteenPairsFillTheAtlas)
{
    DrawScene();
    float model[16];
    Identity(model, 4);
    const float camera[3] = {0.0f, 1000.0f, 0.0f};
    float other[16];
    std::memcpy(other, m_afWorld, sizeof other);
    // Both calls pass the same camera position, so the matrix alone tells the two views apart.
    other[14] = 0.5f;
    ShadowMapRecordMesh(&s_DrawList, &m_Caster, model, m_lFirstIndex, 36, m_lFirstVertex, 8, m_afWorld, camera,
                        m_alViewport);
    ShadowMapRecordMesh(&s_DrawList, &m_Caster, model, m_lFirstIndex, 36, m_lFirstVertex, 8, other, camera,
                        m_alViewport);
    EXPECT_EQ(ShadowMapStats().m_lMeshes, 1u) << "a second camera's mesh is ignored";
    // The same pair every time: requests are counted singly, not merged, so one caster is enough
    // to fill the list.
    for (int i = 0; i < 17; ++i)
        ShadowMapDraw(&s_DrawList, &m_Light, &m_Caster, &m_Caster, 1.0f);
    EXPECT_EQ(ShadowMapStats().m_lRequests, 16u) << "a 17th pair is dropped";
    ShadowMapFlush(&s_DrawList, m_afWorld, m_alViewport);
    const SShadowMapStatsSDL stats = ShadowMapStats();
    EXPECT_EQ(stats.m_lPasses, 16u);
    EXPECT_EQ(stats.m_lMeshes, 17u) << "the record and a copy for each pass";
    EXPECT_EQ(stats.m_lBatches, 1u);
    Frame();
}

// The list is reset only once, so the three recordings share a frame number. The first two add up
// to 2 meshes; after the close the third gives 1 instead of 3.
TEST_F(ShadowMapGpu, AfterACloseARestartedListsFrameStartsWithoutTheOldRecords)
{
    // A draw list opened again counts its frames from the start: the frame number the closed
    // one last used must not bring back that frame's casters and requests.
    float model[16];
    Identity(model, 4);
    const float camera[3] = {0.0f, 1000.0f, 0.0f};
    const auto record = [&] {
        ShadowMapRecordMesh(&s_DrawList, &m_Caster, model, 0, 36, 0, 8, m_afWorld, camera, m_alViewport);
        ShadowMapDraw(&s_DrawList, &m_Light, &m_Caster, &m_Caster, 1.0f);
    };
    DrawListReset(&s_DrawList);
    record();
    record();
    ASSERT_EQ(ShadowMapStats().m_lMeshes, 2u);
    ShadowMapClose(s_Gpu.m_pDevice);
    record();
    EXPECT_EQ(ShadowMapStats().m_lMeshes, 1u);
    EXPECT_EQ(ShadowMapStats().m_lRequests, 1u);
}

TEST(ShadowMapGeometry, TheCasterSphereFillsTheTileAndANearLightGivesNone)
{
    const float light[3] = {10.0f, 500.0f, -20.0f};
    const float centre[3] = {0.0f, 60.0f, 0.0f};
    SShadowLightFrameSDL frame;
    ASSERT_TRUE(ShadowLightFrame(light, centre, 60.0f, &frame));
    auto toLight = [&](const double p[3], double q[4]) {
        const double point[4] = {p[0], p[1], p[2], 1.0};
        RootToClip(frame.m_afRootToLight, point, q);
    };
    double q[4];
    const double c[3] = {centre[0], centre[1], centre[2]};
    toLight(c, q);
    EXPECT_NEAR(q[0] / q[3], 0.0, 1e-5);
    EXPECT_NEAR(q[1] / q[3], 0.0, 1e-5);
    EXPECT_NEAR(q[3], frame.m_fDistance, 1e-3);
    // The sphere's silhouette touches the tile's edges: the tangent point along `right`.
    const double k = frame.m_fDistance, j = 60.0;
    // With k = 440.6 and j = 60 the tangent point is 432.4 along the axis and 59.4 to the side,
    // which is 60 from the centre. The ratio 59.4 / 432.4 has to map to 1; a tile sized by 60 /
    // 440.6 would be slightly too narrow and cut the sphere.
    const double along = (k * k - j * j) / k, off = j * std::sqrt(k * k - j * j) / k;
    double tangent[3];
    for (int i = 0; i < 3; ++i)
        tangent[i] = light[i] + frame.m_afDir[i] * along + frame.m_afRight[i] * off;
    toLight(tangent, q);
    EXPECT_NEAR(q[0] / q[3], 1.0, 1e-4);
    SShadowLightFrameSDL none;
    // 65 units from the centre is outside the sphere of 60 but under the limit of 1.1 * 60 = 66.
    const float inside[3] = {0.0f, 60.0f + 65.0f, 0.0f};
    EXPECT_FALSE(ShadowLightFrame(inside, centre, 60.0f, &none)) << "within 1.1 radii";
    // A light straight above takes the other reference axis.
    const float above[3] = {0.0f, 1000.0f, 0.0f};
    ASSERT_TRUE(ShadowLightFrame(above, centre, 60.0f, &frame));
    // The absolute components of a unit vector add up to 1 only when it lies along a coordinate
    // axis; a zero or NaN vector fails here too.
    EXPECT_NEAR(std::fabs(frame.m_afRight[0]) + std::fabs(frame.m_afRight[1]) + std::fabs(frame.m_afRight[2]), 1.0,
                1e-5);
}

TEST(ShadowMapGeometry, InverseAndBandsOfTheScreenRectangle)
{
    float world[16];
    WorldToClip(world);
    float inverse[16], product[16] = {};
    ASSERT_TRUE(ShadowInvert(world, inverse));
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < 4; ++k)
                product[4 * r + c] += world[4 * r + k] * inverse[4 * k + c];
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(product[i], i % 5 == 0 ? 1.0f : 0.0f, 1e-5f) << i;
    float singular[16] = {};
    EXPECT_FALSE(ShadowInvert(singular, inverse));

    // The light far above a small caster: a short cone gives one band, a long one up to 8.
    const float light[3] = {0.0f, 400.0f, 0.0f};
    const float centre[3] = {0.0f, 60.0f, 0.0f};
    SShadowLightFrameSDL frame;
    ASSERT_TRUE(ShadowLightFrame(light, centre, 10.0f, &frame));
    const int32_t viewport[4] = {0, 0, 512, 448};
    int32_t bounds[4], bands[kShadowScissorsMax][4];
    uint32_t count = 0;
    // The caster is 340 units from the light, so 330 to 350 spans just its own sphere. The cone is
    // about 10 units to each side there, at one unit a pixel.
    ASSERT_TRUE(ShadowScreenRect(frame, light, 330.0f, 350.0f, world, 512, 448, viewport, bounds, bands, &count));
    EXPECT_LT(bounds[3], 48);
    EXPECT_EQ(count, 1u);
    ASSERT_TRUE(ShadowLightFrame(light, centre, 60.0f, &frame));
    // The slope is now 60 / 334.7 = 0.18, or 358 units to each side at distance 2000. That passes
    // the picture's half height of 224, so the rectangle takes nearly all of it.
    ASSERT_TRUE(ShadowScreenRect(frame, light, 200.0f, 2000.0f, world, 512, 448, viewport, bounds, bands, &count));
    EXPECT_GE(bounds[3], 432);
    EXPECT_EQ(count, 8u);
    for (uint32_t b = 0; b < count; ++b) {
        EXPECT_GE(bands[b][0], bounds[0]);
        EXPECT_LE(bands[b][0] + bands[b][2], bounds[0] + bounds[2]);
    }
    // All of it behind the camera: nothing.
    const float below[3] = {0.0f, -1000.0f, 0.0f};
    const float under[3] = {0.0f, -900.0f, 0.0f};
    ASSERT_TRUE(ShadowLightFrame(below, under, 10.0f, &frame));
    float flipped[16];
    std::memcpy(flipped, world, sizeof flipped);
    // Seen from the light at y = -1000, distances 50 to 150 cover y from -950 to -850, so w is
    // negative throughout.
    flipped[7] = 1.0f;   // w = y: points below the ground are behind
    flipped[15] = 0.0f;
    EXPECT_FALSE(ShadowScreenRect(frame, below, 50.0f, 150.0f, flipped, 512, 448, viewport, bounds, bands, &count));
}

}  // namespace shadowmapgputest
}  // namespace kvntest
