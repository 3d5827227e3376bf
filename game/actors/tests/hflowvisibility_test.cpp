// What a view of the crowd sees: rays over the occlusion plane and the one-cell growth, spans and
// polygon queries (maps of up to 512 rows), distance buckets, level-of-detail limits and the
// drawing-record store.
#include "engine/scene/cameraspace.h"
#include "game/actors/hflowvisibility.h"
#include "game/actors/tests/hflowtestsupport.h"
#include "tests/support/flowblock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <vector>

namespace {

struct SPlane {
    std::vector<uint8_t> m_Bits;
    ZFlowWritablePlane m_Plane;
    SPlane(uint32_t w, uint32_t h) : m_Bits(w / 8 * h, 0)
    {
        m_Plane.m_lWidth = w;
        m_Plane.m_lHeight = h;
        m_Plane.m_pBits = m_Plane.m_pWrite = m_Bits.data();
    }
};

}  // namespace

// Against the plain rule: a cell is set when any cell within one step (eight directions) was.
TEST(HFlowVisibility, GrowingSetsEveryNeighbourIncludingTheLastRow)
{
    std::mt19937 rng(107);
    for (auto [w, h] : {std::pair<uint32_t, uint32_t>{64, 16}, {8, 8}, {24, 2}, {2048, 3}}) {
        for (int round = 0; round < 20; ++round) {
            SPlane p(w, h);
            for (uint8_t& b : p.m_Bits)
                b = uint8_t(rng() & rng() & rng());
            const SPlane before = p;
            ZHFlowVisibility::ExtendVisibleMap(p.m_Plane);
            ZFlowBitPlane old = before.m_Plane;
            old.m_pBits = before.m_Bits.data();
            int wrong = 0;
            for (int y = 0; y < int(h); ++y)
                for (int x = 0; x < int(w); ++x) {
                    bool any = false;
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx)
                            any = any || (old.Inside(x + dx, y + dy) && old.Get(x + dx, y + dy));
                    wrong += any != p.m_Plane.Get(x, y);
                }
            EXPECT_EQ(wrong, 0) << w << " x " << h;
        }
    }
    SPlane one(16, 1);
    one.m_Bits[0] = 0x10;
    ZHFlowVisibility::ExtendVisibleMap(one.m_Plane);
    EXPECT_EQ(one.m_Bits[0], 0x10) << "a plane of one row is left as it is";
}

// A wall of occluders in front of the camera shadows the cells behind it; the growth by one cell
// does not reach far behind it; occluders themselves are never marked.
TEST(HFlowVisibility, OccludersShadowTheCellsBehindThem)
{
    SPlane occ(16, 16);
    ZFlowBitPlane occluders = occ.m_Plane;
    for (int y = 6; y <= 10; ++y)
        occ.m_Bits[size_t(y) * 2 + 1] |= 0x01;  // x = 8
    SPlane out(16, 16);
    const float apex[2] = {1.5f, 8.5f}, b[2] = {15.5f, 0.5f}, c[2] = {15.5f, 15.5f};
    ZHFlowVisibility::TraceTriangle(apex, b, c, out.m_Plane, occluders);
    EXPECT_TRUE(out.m_Plane.Get(1, 8)) << "the apex cell";
    EXPECT_TRUE(out.m_Plane.Get(7, 8));
    EXPECT_TRUE(out.m_Plane.Get(12, 2)) << "a ray past the wall";
    EXPECT_FALSE(out.m_Plane.Get(15, 8)) << "the edge itself is not reached";
    for (int y = 6; y <= 10; ++y)
        EXPECT_FALSE(out.m_Plane.Get(8, y));
    for (int x = 10; x < 16; ++x)
        EXPECT_FALSE(out.m_Plane.Get(x, 8)) << x;
    ZHFlowVisibility::ExtendVisibleMap(out.m_Plane);
    EXPECT_TRUE(out.m_Plane.Get(8, 8)) << "the growth reaches the wall";
    EXPECT_FALSE(out.m_Plane.Get(11, 8)) << "but not far behind it";

    // The whole view from the middle of an empty plane, given as map fractions.
    SPlane all(16, 16), none(16, 16);
    const float points[15] = {0.0f, 0.0f, 0, -0.45f, 0.45f, 0, 0.45f, 0.45f, 0, 0.45f, -0.45f, 0, -0.45f, -0.45f, 0};
    ZFlowBitPlane empty = none.m_Plane;
    ZHFlowVisibility::TraceVisibleMap(points, all.m_Plane, empty);
    EXPECT_TRUE(all.m_Plane.Get(8, 8));
    EXPECT_TRUE(all.m_Plane.Get(2, 13));
    EXPECT_TRUE(all.m_Plane.Get(13, 2));
}

// Rays step once per cell boundary crossed along their larger axis (the whole way at once when
// both ends share a cell), the end not reached; a point between -1 and 0 lies in cell 0, which it
// marks or where an occluder stops it. Single rays (b = c) on an empty 8 x 8 plane.
TEST(HFlowVisibility, RaysStepOncePerCellCrossedAndCellZeroStartsAtMinusOne)
{
    struct SCase {
        float apex[2], edge[2];
        int occluder[2];   // x < 0: none
        std::set<std::pair<int, int>> set;
    } const cases[] = {
        {{0.9f, 0.5f}, {2.1f, 0.5f}, {-1, 0}, {{0, 0}, {1, 0}}},            // 1.2 apart, two cells crossed
        {{0.2f, 0.5f}, {0.8f, 0.5f}, {-1, 0}, {{0, 0}}},                    // one cell: the apex alone
        {{-0.5f, 0.5f}, {3.5f, 0.5f}, {-1, 0}, {{0, 0}, {2, 0}}},           // three steps of 4/3
        {{-0.5f, 0.5f}, {3.5f, 0.5f}, {0, 0}, {}},                          // stopped in cell 0
        {{2.5f, -0.6f}, {0.5f, 0.0f}, {-1, 0}, {{2, 0}, {1, 0}}},           // y below 0 is row 0
        {{2.5f, -0.6f}, {0.5f, 0.0f}, {1, 0}, {{2, 0}}},
        {{-1.5f, 0.5f}, {1.5f, 0.5f}, {-1, 0}, {{0, 0}}},                   // cell -1 is outside
    };
    for (const SCase& c : cases) {
        SPlane occ(8, 8), out(8, 8);
        if (c.occluder[0] >= 0)
            occ.m_Bits[size_t(c.occluder[1])] |= uint8_t(1u << c.occluder[0]);
        ZHFlowVisibility::TraceTriangle(c.apex, c.edge, c.edge, out.m_Plane, occ.m_Plane);
        std::set<std::pair<int, int>> got;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                if (out.m_Plane.Get(x, y))
                    got.insert({x, y});
        EXPECT_EQ(got, c.set) << "apex (" << c.apex[0] << ", " << c.apex[1] << ") to (" << c.edge[0] << ", "
                              << c.edge[1] << ")";
    }
}

TEST(HFlowVisibility, DetailLimitsFollowTheFieldOfViewAndDetail)
{
    struct {
        float fov;
        int detail, l0, l1;
    } cases[] = {{1.1763518f, 1, 5, 10}, {1.1763518f, 4, 20, 40}, {0.6f, 1, 10, 21}, {0.1f, 4, 256, 256},
                 {2.0f, 1, 2, 4}};
    for (const auto& c : cases) {
        int limits[3];
        ZHFlowVisibility::DetailLimits(c.fov, c.detail, limits);
        EXPECT_EQ(limits[0], c.l0) << c.fov << " " << c.detail;
        EXPECT_EQ(limits[1], c.l1) << c.fov << " " << c.detail;
        EXPECT_EQ(limits[2], 256);
    }
}

TEST(HFlowVisibility, CellsGoToBucketsByDistanceFrontFirstUpTo4000)
{
    auto* v = new ZVisibleFlowInstances();
    v->m_nCameraX = 10;
    v->m_nCameraY = 10;
    ZHFlow::ZFlowInstance f[4] = {};
    v->Add(&f[0], 13, 8);
    v->Add(&f[1], 7, 12);
    v->Add(&f[2], 10, 10);
    v->Add(&f[3], 400, 10);
    ASSERT_GE(v->m_anHeads[3], 0);
    EXPECT_EQ(v->m_aEntries[v->m_anHeads[3]].m_pFirst, &f[1]) << "the latest first";
    EXPECT_EQ(v->m_aEntries[v->m_aEntries[v->m_anHeads[3]].m_nNext].m_pFirst, &f[0]);
    EXPECT_EQ(v->m_aEntries[v->m_anHeads[0]].m_pFirst, &f[2]);
    EXPECT_EQ(v->m_aEntries[v->m_anHeads[255]].m_pFirst, &f[3]) << "capped at 255";
    while (v->m_nEntries < ZVisibleFlowInstances::kMaxEntries)
        v->Add(&f[0], 11, 10);
    v->Add(&f[1], 12, 10);
    EXPECT_EQ(v->m_nEntries, 4000);
    EXPECT_EQ(v->m_anHeads[2], -1) << "the 4,001st cell is left out";
    delete v;
}

TEST(HFlowVisibility, TheRecordStoreHalvesAlternateAndRefuseOverflow)
{
    ZBoneArrayManager m;
    ASSERT_TRUE(m.Init(2, 4, true));
    ZBoneArrayManager::SInstance* a = m.GetBoneInstances(3);
    ASSERT_EQ(a, m.m_pInstances);
    EXPECT_EQ(m.GetBoneInstances(2), nullptr);
    EXPECT_EQ(m.GetBoneInstances(1), a + 3);
    EXPECT_EQ(a[0].m_pBones, ZBoneArrayManager::ResetBones());
    EXPECT_FLOAT_EQ(a[0].m_mMatrix[6], 1.0f);
    EXPECT_EQ(m.GetBoneArray(3), nullptr);
    EXPECT_NE(m.GetBoneArray(2), nullptr);
    m.Flip();
    EXPECT_EQ(m.GetBoneInstances(4), m.m_pInstances + 4) << "the other half";
    m.Flip();
    EXPECT_EQ(m.GetBoneInstances(1), m.m_pInstances);
    ZBoneArrayManager single;
    single.Init(1, 4, false);
    single.Flip();
    EXPECT_EQ(single.GetBoneInstances(1), single.m_pInstances);
}

class HFlowPolygon : public kvntest::HFlowTest {};

// A map of 512 rows: polygon queries reach its last rows and agree with the cells they cover.
TEST_F(HFlowPolygon, QueriesCoverTheirCellsOnAMapOf512Rows)
{
    const std::string map = kvntest::FlowBlock(8, 512, [](uint32_t, uint32_t) { return 0x05003333u; });
    const auto at = SetStatic({map});
    ZHFlow* crowd = Crowd(at[0], 1500, {Template("Walker")}, 8.0f, 512.0f);
    ASSERT_TRUE(crowd->Active());
    std::vector<ZHFlow::ZFlowInstance*> out(4096);
    const float square[8] = {0.0f, 300.0f, 8.0f, 300.0f, 8.0f, 512.0f, 0.0f, 512.0f};
    const int n = crowd->CollectFlowInstances(out.data(), 4096, square, 4);
    std::set<ZHFlow::ZFlowInstance*> expected;
    for (int y = 300; y < 512; ++y)
        for (int x = 0; x < 8; ++x)
            if (ZHFlow::ZFlowInstance* f = crowd->FlowInstancesLookup(x, y))
                expected.insert(f);
    ASSERT_GT(expected.size(), 100u);
    EXPECT_EQ(std::set<ZHFlow::ZFlowInstance*>(out.begin(), out.begin() + n), expected);
    EXPECT_EQ(size_t(n), expected.size());
    EXPECT_EQ(crowd->CollectFlowInstances(out.data(), 5, square, 4), 5) << "at most max";

    // A triangle: every occupied cell whose centre is inside is found, none outside its box.
    const float tri[6] = {1.0f, 400.0f, 7.5f, 500.0f, 0.5f, 510.0f};
    const int m = crowd->CollectFlowInstances(out.data(), 4096, tri, 3);
    std::set<ZHFlow::ZFlowInstance*> got(out.begin(), out.begin() + m);
    auto side = [](const float* a, const float* b, float x, float y) {
        return (b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0]);
    };
    for (int y = 395; y < 512; ++y)
        for (int x = 0; x < 8; ++x) {
            ZHFlow::ZFlowInstance* f = crowd->FlowInstancesLookup(x, y);
            if (!f)
                continue;
            const float cx = x + 0.5f, cy = y + 0.5f;
            const float s0 = side(tri, tri + 2, cx, cy), s1 = side(tri + 2, tri + 4, cx, cy), s2 = side(tri + 4, tri, cx, cy);
            if ((s0 > 0 && s1 > 0 && s2 > 0) || (s0 < 0 && s1 < 0 && s2 < 0))
                EXPECT_TRUE(got.count(f)) << x << ", " << y;
            if (y < 400 || y > 510)
                EXPECT_FALSE(got.count(f)) << x << ", " << y;
        }
}

// The view's cells: those under the frustum's spans whose visibility bit is set, each occupied
// cell once, in the bucket of its distance from the camera cell.
TEST_F(HFlowPolygon, VisibleLinksAreTheSetCellsUnderTheFrustum)
{
    const std::string map = kvntest::FlowBlock(32, 32, [](uint32_t, uint32_t) { return 0x05003333u; });
    const auto at = SetStatic({map});
    ZHFlow* crowd = Crowd(at[0], 900, {Template("Walker")}, 32.0f, 32.0f);
    ASSERT_TRUE(crowd->Active());
    SPlane bits(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (x < 20 || x >= 24)
                bits.m_Plane.Set(x, y);
    const float points[15] = {-0.4f, 0.0f, 0, 0.4f, -0.3f, 0, 0.45f, -0.1f, 0, 0.45f, 0.1f, 0, 0.4f, 0.3f, 0};
    auto* visible = new ZVisibleFlowInstances();
    visible->m_nCameraX = 3;
    visible->m_nCameraY = 16;
    crowd->CollectAllVisibleLinks(*visible, points, bits.m_Plane);
    std::set<ZHFlow::ZFlowInstance*> seen;
    for (int k = 0; k < 256; ++k)
        for (int e = visible->m_anHeads[k]; e >= 0; e = visible->m_aEntries[e].m_nNext) {
            ZHFlow::ZFlowInstance* f = visible->m_aEntries[e].m_pFirst;
            EXPECT_TRUE(seen.insert(f).second) << "each cell once";
            const int x = int(f->m_vPos[0]), y = int(f->m_vPos[1]);
            EXPECT_EQ(crowd->FlowInstancesLookup(x, y), f);
            EXPECT_EQ(std::max(std::abs(x - 3), std::abs(y - 16)), k) << x << ", " << y;
            EXPECT_TRUE(x < 20 || x >= 24) << "hidden cells stay out";
            EXPECT_GE(x, 3) << "nothing behind the camera";
        }
    for (auto [x, y] : {std::pair<int, int>{10, 16}, {26, 14}, {27, 20}})
        if (ZHFlow::ZFlowInstance* f = crowd->FlowInstancesLookup(x, y))
            EXPECT_TRUE(seen.count(f)) << x << ", " << y;
    EXPECT_GT(seen.size(), 100u);
    delete visible;
}

// The frustum: the camera position and the picture corners at the far distance (at most 5,000),
// carried to map fractions.
TEST_F(HFlowPolygon, TheFrustumEndsAtTheFarDistanceInMapFractions)
{
    const std::string map = kvntest::FlowBlock(32, 32, [](uint32_t, uint32_t) { return 0x05003333u; });
    const auto at = SetStatic({map});
    ZHFlow* crowd = Crowd(at[0], 10, {Template("Walker")}, 100.0f, 50.0f);
    ASSERT_TRUE(crowd->Active());
    ZCameraSpace camera;
    camera.m_Pos[0] = 1000.0f;
    camera.m_Pos[1] = -500.0f;
    camera.m_Pos[2] = 30.0f;
    camera.m_fFar = 8000.0f;
    float points[15];
    crowd->CalcProjectedFrustrum(points, camera);
    EXPECT_NEAR(points[0], 0.1f, 1e-6);
    EXPECT_NEAR(points[1], -0.1f, 1e-6);
    const float expected[4][2] = {{-2500.0f, 2500.0f}, {2500.0f, 2500.0f}, {2500.0f, -2500.0f}, {-2500.0f, -2500.0f}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(points[3 * (k + 1)], (expected[k][0] + 1000.0f) / 10000.0f, 1e-5) << k;
        EXPECT_NEAR(points[3 * (k + 1) + 1], (expected[k][1] - 500.0f) / 5000.0f, 1e-5) << k;
        EXPECT_NEAR(points[3 * (k + 1) + 2], 5030.0f, 1e-2) << k;
    }
}
