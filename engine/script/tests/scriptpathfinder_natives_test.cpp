// The Pathfinder natives through their adapters on a kit navigation block (two cells from
// tests/fixtures/navblock.py, x from 0 to 400, z from 0 to 200): walkable points, points around
// a centre pulled in from a wall, and walls between points.
#include "engine/actors/tests/navtestsupport.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "script/scriptadaptersgen.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kvntest {
namespace {

class ScriptPathfinderNatives : public GeomTest {
protected:
    void SetUp() override
    {
        GeomTest::SetUp();
        m_pNav = NavRuntimeOf("statics");
        m_pDb->m_pPathFinder = m_pNav.get();
    }
    void TearDown() override
    {
        m_pDb->m_pPathFinder = nullptr;
        m_pNav.reset();
        GeomTest::TearDown();
    }
    std::unique_ptr<PF4RunTime::ZData> m_pNav;
};

TEST_F(ScriptPathfinderNatives, InsideAndWalls)
{
    const float on[3] = {300, 0, 100}, off[3] = {900, 0, 100};
    EXPECT_EQ(ScriptAdapter_Pathfinder__Isvectinside(on), 1);
    EXPECT_EQ(ScriptAdapter_Pathfinder__Isvectinside(off), 0);
    EXPECT_EQ(ScriptAdapter_Pathfinder__Isposinside(300, 0, 100), 1);
    EXPECT_EQ(ScriptAdapter_Pathfinder__Isposinside(-5, 0, 100), 0);
    const float beyond[3] = {500, 0, 100}, near[3] = {350, 0, 150};
    EXPECT_EQ(ScriptAdapter_Pathfinder__Iswallbetweenpoints(on, on), 0);
    EXPECT_EQ(ScriptAdapter_Pathfinder__Iswallbetweenpoints(on, near), 0);
    EXPECT_EQ(ScriptAdapter_Pathfinder__Iswallbetweenpoints(on, beyond), 1);
    // A point off the ground maps nowhere: no wall is found from it.
    EXPECT_EQ(ScriptAdapter_Pathfinder__Iswallbetweenpoints(off, on), 0);
}

TEST_F(ScriptPathfinderNatives, PointsAroundACentre)
{
    float out[3];
    // Index 0 goes along +x: the full radius when no wall is near.
    const float open[3] = {300, 7, 100};
    ScriptAdapter_Pathfinder__Getsearchposaroundpos(out, open, 5, 8, 0);
    EXPECT_NEAR(out[0], 305, 1e-4f);
    EXPECT_EQ(out[1], 7.0f);
    EXPECT_NEAR(out[2], 100, 1e-4f);
    // The far wall at x = 400 lies 1 away: the point comes in to 0.9 of the distance found.
    const float walled[3] = {399, 0, 100};
    ScriptAdapter_Pathfinder__Getsearchposaroundpos(out, walled, 5, 8, 0);
    EXPECT_NEAR(out[0] - 399, 0.9f, 0.1f);
    EXPECT_LT(out[0], 400.0f);
    EXPECT_NEAR(out[2], 100, 1e-4f);
    // Odd indexes add half a turn: index 1 of 4 lies at 3/4 of a turn, −z.
    ScriptAdapter_Pathfinder__Getsearchposaroundpos(out, open, 5, 4, 1);
    EXPECT_NEAR(out[0], 300, 1e-3f);
    EXPECT_NEAR(out[2], 95, 1e-3f);
    // The random form: one FRand draw for the angle.
    m_pSys->SRand(9, nullptr, 0);
    const uint32_t seed = m_pSys->m_lRandSeed;
    const float draw = m_pSys->FRand(nullptr, 0);
    m_pSys->m_lRandSeed = seed;
    ScriptAdapter_Pathfinder__Getposaroundpos(out, open, 5);
    EXPECT_NEAR(std::hypot(out[0] - 300, out[2] - 100), 5, 1e-3f);
    EXPECT_NEAR(std::atan2(out[2] - 100, out[0] - 300), std::remainder(draw * 6.2831855, 6.283185307179586), 1e-3);
    // Without a navigation runtime: the full offset.
    m_pDb->m_pPathFinder = nullptr;
    ScriptAdapter_Pathfinder__Getsearchposaroundpos(out, walled, 5, 8, 0);
    EXPECT_NEAR(out[0], 404, 1e-4f);
    EXPECT_EQ(ScriptAdapter_Pathfinder__Isvectinside(open), 0);
}

}  // namespace
}  // namespace kvntest
