// The prop store without a GPU: the 128-record bound, respawns, removal order, the scale rule,
// and the slab raycast and the push-out against props marked loaded with known bounds.
#include "host/mods/draw/modprops.h"

#include "host/mods/draw/modtextures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// Tests the prop store on its records alone: nothing is drawn, so no model is ever read and a prop
// counts as loaded only when Loaded marks it. The store lives outside the fixture and is cleared
// around each test. The first tests follow spawning, renaming, removal and the loaded and failed
// flags. The later ones place boxes with known bounds and compare ray distances and pushed
// positions exactly, using numbers that floats hold without rounding.
class ModProps : public ::testing::Test {
protected:
    void SetUp() override { ModPropsClear(); }
    void TearDown() override
    {
        ModPropsClear();
        // Comes after the clear, so that anything the clear hands to the deferred list is released
        // too.
        ModGlbReleaseDeferred();
    }
    // A loaded prop whose model spans the box lo..hi.
    static void Loaded(const char* id, float x, float y, float z, const float lo[3], const float hi[3], float scale = 1,
                       bool solid = true, float ry = 0)
    {
        // A failed ASSERT leaves only this helper; the calling test would go on without the prop.
        ASSERT_TRUE(ModPropsSpawn(id, "p.glb", x, y, z, 0, ry, 0, scale, solid));
        for (int i = 0; i < ModPropsCount(); ++i) {
            SModPropRuntime* p = ModPropsMutable(i);
            // Looks the record up by id because its index depends on earlier spawns and removals.
            // The spelling matches since a spawn stores the id as given.
            if (std::string(p->m_szId) == id) {
                for (int k = 0; k < 3; ++k) {
                    p->m_afBoundsMin[k] = lo[k];
                    p->m_afBoundsMax[k] = hi[k];
                }
                // Raycasts skip a record without this flag, whatever its bounds say.
                p->m_bLoaded = 1;
            }
        }
    }
};

TEST_F(ModProps, TheStoreHolds128AndRemovalMovesTheLastIn)
{
    EXPECT_FALSE(ModPropsSpawn(nullptr, "a.glb", 0, 0, 0, 0, 0, 0, 1, true));
    EXPECT_FALSE(ModPropsSpawn("", "a.glb", 0, 0, 0, 0, 0, 0, 1, true));
    EXPECT_FALSE(ModPropsSpawn("a", "", 0, 0, 0, 0, 0, 0, 1, true));
    for (int i = 0; i < 128; ++i)
        ASSERT_TRUE(ModPropsSpawn(("p" + std::to_string(i)).c_str(), "a.glb", float(i), 0, 0, 0, 0, 0, 1, true));
    EXPECT_FALSE(ModPropsSpawn("p128", "a.glb", 0, 0, 0, 0, 0, 0, 1, true));
    // The store is full, yet this succeeds: P5 matches p5 without letter case, so record 5 is
    // updated in place and takes the new spelling.
    EXPECT_TRUE(ModPropsSpawn("P5", "A.GLB", 55, 0, 0, 0, 0, 0, 1, false)) << "an id in use is reused";
    EXPECT_EQ(ModPropsCount(), 128);
    EXPECT_EQ(ModPropsGet(5)->m_fX, 55.0f);
    EXPECT_STREQ(ModPropsGet(5)->m_szId, "P5");
    EXPECT_EQ(ModPropsGet(128), nullptr);
    EXPECT_EQ(ModPropsGet(-1), nullptr);
    ModPropsClear();

    for (const char* id : {"zero", "one", "two"})
        ASSERT_TRUE(ModPropsSpawn(id, "a.glb", 0, 0, 0, 0, 0, 0, 1, true));
    // The last record fills the gap: zero, one, two becomes two, one. An index taken before a
    // removal may therefore name another prop afterwards.
    EXPECT_TRUE(ModPropsRemove("ZERO"));
    EXPECT_FALSE(ModPropsRemove("zero"));
    ASSERT_EQ(ModPropsCount(), 2);
    EXPECT_STREQ(ModPropsGet(0)->m_szId, "two");
    EXPECT_STREQ(ModPropsGet(1)->m_szId, "one");
    EXPECT_EQ(ModPropsGet(2), nullptr);
    const std::string longId(80, 'x');
    ASSERT_TRUE(ModPropsSpawn(longId.c_str(), "a.glb", 0, 0, 0, 0, 0, 0, 1, true));
    // The stored id keeps 63 characters, so the 80 are cut and the spawn still succeeds.
    EXPECT_EQ(std::string(ModPropsGet(2)->m_szId), longId.substr(0, 63));
}

TEST_F(ModProps, ScalesNotAbove001BecomeOne)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        // 0.01 itself is replaced, 0.02 is kept. NaN compares false with everything, so the rule
        // has to ask whether the scale is above the limit; asking whether it is at or below would
        // let NaN through.
        float in, stored;
    } rows[] = {{0, 1}, {-2, 1}, {0.01f, 1}, {nan, 1}, {0.02f, 0.02f}, {3, 3}};
    for (const auto& row : rows) {
        ASSERT_TRUE(ModPropsSpawn("s", "a.glb", 0, 0, 0, 0, 0, 0, row.in, true));
        EXPECT_EQ(ModPropsGet(0)->m_fScale, row.stored) << row.in;
        // The transform call must apply the same scale rule as the spawn, and it finds the id in
        // either letter case.
        ASSERT_TRUE(ModPropsSetTransform("S", 1, 2, 3, 4, 5, 6, row.in, false));
        EXPECT_EQ(ModPropsGet(0)->m_fScale, row.stored) << row.in;
    }
    EXPECT_EQ(ModPropsGet(0)->m_fRz, 6.0f);
    EXPECT_EQ(ModPropsGet(0)->m_bSolid, 0);
    EXPECT_FALSE(ModPropsSetTransform("none", 0, 0, 0, 0, 0, 0, 1, true));
}

// A respawn with another path (any letter case counts as the same) drops the loaded mesh; the
// buffers wait for the next mod frame.
TEST_F(ModProps, ARespawnWithAnotherPathLoadsAgain)
{
    const float lo[3] = {0, 0, 0}, hi[3] = {1, 1, 1};
    Loaded("a", 0, 0, 0, lo, hi);
    // Loaded spawned this prop with p.glb, so only the letter case differs and the mesh stays.
    ASSERT_TRUE(ModPropsSpawn("a", "P.GLB", 5, 0, 0, 0, 0, 0, 1, true));
    EXPECT_EQ(ModPropsGet(0)->m_bLoaded, 1);
    ASSERT_TRUE(ModPropsSpawn("a", "q.glb", 5, 0, 0, 0, 0, 0, 1, true));
    EXPECT_EQ(ModPropsGet(0)->m_bLoaded, 0);
    EXPECT_STREQ(ModPropsGet(0)->m_szGlbPath, "q.glb");
    SModPropRuntime* p = ModPropsMutable(0);
    // Set by hand, since no load runs here. The flag belongs to the path: a respawn clears it only
    // when the path changes.
    p->m_bFailed = 1;
    ASSERT_TRUE(ModPropsSpawn("a", "Q.glb", 5, 0, 0, 0, 0, 0, 1, true));
    EXPECT_EQ(ModPropsGet(0)->m_bFailed, 1) << "the same path stays failed";
    ASSERT_TRUE(ModPropsSpawn("a", "r.glb", 5, 0, 0, 0, 0, 0, 1, true));
    EXPECT_EQ(ModPropsGet(0)->m_bFailed, 0);
}

TEST_F(ModProps, RaysHitTheNearestBoxStrictlyBeforeTheirMaximum)
{
    const float lo[3] = {0, 0, 0}, hi[3] = {10, 10, 10};
    // Seeded with values no hit would give, so a write on a miss would show.
    float distance = -1, normal[3] = {9, 9, 9};
    char id[8] = "none";
    const float origin[3] = {-100, 5, 5}, along[3] = {1, 0, 0};
    EXPECT_FALSE(ModPropsRaycast(origin, along, 1000, &distance, normal, id, sizeof id)) << "no props";
    Loaded("crate", 0, 0, 0, lo, hi);
    ASSERT_TRUE(ModPropsRaycast(origin, along, 1000, &distance, normal, id, sizeof id));
    // From x -100 to the face at x 0. The normal points back along the ray, hence -1 in x.
    EXPECT_EQ(distance, 100.0f);
    EXPECT_EQ(normal[0], -1.0f);
    EXPECT_EQ(normal[1], 0.0f);
    EXPECT_EQ(normal[2], 0.0f);
    EXPECT_STREQ(id, "crate");
    distance = -1;
    // The hit lies at exactly 100, and the maximum is exclusive, so this is a miss.
    EXPECT_FALSE(ModPropsRaycast(origin, along, 100, &distance, normal, id, sizeof id));
    EXPECT_EQ(distance, -1.0f) << "nothing written on a miss";
    // Over 1000 units this slope adds only 0.0005 to y, so the ray stays at about 12, outside the
    // box's 0 to 10.
    const float above[3] = {-100, 12, 5}, slight[3] = {1, 5e-7f, 0};
    EXPECT_FALSE(ModPropsRaycast(above, slight, 1000, &distance, nullptr, nullptr, 0)) << "parallel in y, above";
    const float inside[3] = {5, 5, 5};
    ASSERT_TRUE(ModPropsRaycast(inside, along, 1000, &distance, normal, nullptr, 0));
    EXPECT_EQ(distance, 0.0f);
    EXPECT_EQ(normal[0], 0.0f) << "from inside: no face";
    const float down[3] = {5, 100, 5}, fall[3] = {0, -1, 0};
    ASSERT_TRUE(ModPropsRaycast(down, fall, 1000, &distance, normal, nullptr, 0));
    // From y 100 down to the top face at y 10.
    EXPECT_EQ(distance, 90.0f);
    EXPECT_EQ(normal[1], 1.0f);

    // A second, nearer box wins whatever their order; a shorter id buffer cuts it.
    Loaded("near", -50, 0, 0, lo, hi, 1, false);
    // Room for two characters and the terminator.
    char cut[3];
    ASSERT_TRUE(ModPropsRaycast(origin, along, 1000, &distance, normal, cut, sizeof cut));
    // The box at x -50 was added second and is not solid. Rays hit it all the same: solidity
    // matters only to the push-out.
    EXPECT_EQ(distance, 50.0f);
    EXPECT_STREQ(cut, "ne");
    // Rotation is ignored and the scale applies: a 45-degree prop twice the size is its box.
    ModPropsClear();
    Loaded("turned", 0, 0, 0, lo, hi, 2, true, 45);
    ASSERT_TRUE(ModPropsRaycast(origin, along, 1000, &distance, normal, nullptr, 0));
    EXPECT_EQ(distance, 100.0f);
    // y and z of 15 miss the unscaled box, which ends at 10, but hit the doubled one, which ends
    // at 20.
    const float high[3] = {-100, 15, 15};
    EXPECT_TRUE(ModPropsRaycast(high, along, 1000, &distance, nullptr, nullptr, 0));
    // A prop not yet drawn (not loaded) is not there.
    ASSERT_TRUE(ModPropsSpawn("later", "p.glb", -80, 0, 0, 0, 0, 0, 1, true));
    ASSERT_TRUE(ModPropsRaycast(origin, along, 1000, &distance, nullptr, nullptr, 0));
    EXPECT_EQ(distance, 100.0f);
}

TEST_F(ModProps, SolidPropsPushThePointOutAcrossXAndZ)
{
    const float lo[3] = {0, 0, 0}, hi[3] = {100, 50, 100};
    const float r = 38;
    Loaded("box", 0, 0, 0, lo, hi);
    // The sides are grown by r, so x and z run from -38 to 138. The shallowest side wins: in the
    // first row x is -28, 10 inside, and z is 108, 30 inside. At the centre all four sides are 88
    // deep and x-low is taken. In height, y 0 is pushed and -20 is not, while the upper end, 180
    // over the top, is exclusive.
    const struct {
        float in[3];
        bool moved;
        float out[3];
        const char* why;
    } rows[] = {
        {{-r + 10, 0, 100 + r - 30}, true, {-r, 0, 100 + r - 30}, "10 inside x-low, 30 inside z-high: x-low"},
        {{50, 10, 50}, true, {-r, 10, 50}, "equal x-low and x-high: x-low"},
        {{120, 10, 50}, true, {100 + r, 10, 50}, "x-high"},
        {{50, 10, -20}, true, {50, 10, -r}, "z-low"},
        {{50, 10, 130}, true, {50, 10, 100 + r}, "z-high"},
        {{50, 50 + 179, 50}, true, {-r, 50 + 179, 50}, "179 above the top"},
        {{50, 50 + 180, 50}, false, {50, 50 + 180, 50}, "180 above the top"},
        {{50, -20, 50}, false, {50, -20, 50}, "20 below"},
        {{-r, 10, 50}, false, {-r, 10, 50}, "on the grown face"},
    };
    for (const auto& row : rows) {
        // The call moves the point in place, so each row works on a copy.
        float p[3] = {row.in[0], row.in[1], row.in[2]};
        EXPECT_EQ(ModPropsResolveCollision(p, r), row.moved) << row.why;
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(p[k], row.out[k]) << row.why << " axis " << k;
    }
    // A non-solid prop never pushes; a second prop sees the point the first moved.
    ModPropsClear();
    Loaded("ghost", 0, 0, 0, lo, hi, 1, false);
    float p[3] = {50, 10, 50};
    EXPECT_FALSE(ModPropsResolveCollision(p, r));
    const float wall[3] = {-150, 0, 0}, wallHi[3] = {-10, 50, 100};
    Loaded("first", 0, 0, 0, lo, hi);
    Loaded("second", 0, 0, 0, wall, wallHi);
    // The first box moves x from 50 to -38. The second, grown, spans -188 to 28, where x-high is
    // nearest at 66 against 150 for x-low and 88 for either z side, so x ends at 28.
    EXPECT_TRUE(ModPropsResolveCollision(p, r));
    EXPECT_EQ(p[0], -10 + r) << "pushed to x-low of the first, then to x-high of the second";
}

}  // namespace
