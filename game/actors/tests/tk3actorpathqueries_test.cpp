// Path queries of the game actor: the point ahead of or behind an actor along the path it follows
// (or along its facing where the path does not reach), and how far short of the player to stop
// on the staircase mesh of tests/fixtures/navblock.py, whose inner corners a path to the player
// hugs, and on two graphs joined by a passage.
#include "game/actors/tests/tk3actortestsupport.h"

#include "engine/actors/humanboid.h"
#include "engine/actors/pf4data.h"
#include "engine/actors/tests/navtestsupport.h"
#include "engine/scene/enginedatabase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

class TK3PathQueries : public kvntest::TK3ActorTest {
protected:
    void SetUp() override
    {
        TK3ActorTest::SetUp();
        m_pActor = Actor<ZTK3Actor>("walker");
        m_pOther = Actor<ZTK3Actor>("leader");
    }
    void TearDown() override
    {
        m_pDb->m_pPathFinder = nullptr;
        m_pNav.reset();
        TK3ActorTest::TearDown();
    }
    // The walker at (x, z) on the mesh, the player at (px, pz).
    float StopDistance(float x, float z, float px, float pz)
    {
        m_pActor->m_EntityNode.m_Location = kvntest::NavAt(*m_pNav, x, 0.0f, z);
        Place(Player(), px, 0.0f, pz);
        return m_pActor->CalculateStopDistanceToAvoidObstacle();
    }

    ZTK3Actor* m_pActor = nullptr;
    ZTK3Actor* m_pOther = nullptr;
    std::unique_ptr<PF4RunTime::ZData> m_pNav;
    PF4::ZDataRef m_aBuffer[8];
};

// Along the leader's path of 700 (300 along x, then 400 along z) with 200 of it walked: points
// ahead and behind within the path lie on it (its end included); beyond either end the point
// along his facing is answered.
TEST_F(TK3PathQueries, PointsOnThePathWhereItReachesElseAlongTheFacing)
{
    m_pOther->m_Path = PF4::ZPath(m_aBuffer, 8);
    const float corners[3][3] = {{0, 0, 0}, {300, 0, 0}, {300, 0, 400}};
    for (const auto& at : corners)
        m_pOther->m_Path.AddVertex(at);
    ASSERT_FLOAT_EQ(m_pOther->m_Path.Length(), 700.0f);
    ASSERT_NE(m_pOther->m_pBoid, nullptr);
    m_pOther->m_pBoid->m_eState = ZBoid::BOID_INACTIVE;
    m_pOther->m_pBoid->m_PathRemaining = 500.0f;
    // Turned 0.5 rad about y: the facing (minus the first row) leaves the path's way.
    const float c = std::cos(0.5f), s = std::sin(0.5f);
    const float m[9] = {c, 0, -s, 0, 1, 0, s, 0, c};
    Place(m_pOther, 200.0f, 0.0f, 0.0f, m);
    const struct {
        float offset;
        bool onPath;
        float at[3];
    } cases[] = {
        {50.0f, true, {250, 0, 0}},   {200.0f, true, {300, 0, 100}}, {500.0f, true, {300, 0, 400}},
        {-150.0f, true, {50, 0, 0}},  {-200.0f, true, {0, 0, 0}},    {500.5f, false, {}},
        {-200.5f, false, {}},         {0.0f, true, {200, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        float out[3] = {-1, -1, -1};
        m_pActor->GetPosOnPath(m_pOther->GetRef(), c.offset, out);
        // An actor faces along minus its z axis, the first stored row.
        const float facing[3] = {200.0f - m[0] * c.offset, -m[1] * c.offset, -m[2] * c.offset};
        const float* want = c.onPath ? c.at : facing;
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(out[k], want[k], 1e-3f) << k;
    }
    float out[3] = {-1, -1, -1};
    m_pActor->GetPosOnPath(0, 10.0f, out);
    EXPECT_EQ(out[0], -1.0f) << "no actor: nothing written";
}

// The staircase of cells (0,0) (1,0) (1,1) (2,1) (2,2) (3,2), 200 each. The path finder's way
// from (50, 150) bends round the inner corners; the walker stops at the earliest path node from
// which on the player sees every node to the end, measured back from the path's end. A player in
// plain sight, no mesh or no player asks for nothing.
TEST_F(TK3PathQueries, TheStopFallsAtTheFirstPathNodeThePlayerSees)
{
    EXPECT_EQ(m_pActor->CalculateStopDistanceToAvoidObstacle(), 0.0f) << "no path finder";
    m_pNav = kvntest::NavRuntimeOf("stairs");
    ASSERT_GT(m_pNav->Count(3), 0);
    m_pDb->m_pPathFinder = m_pNav.get();
    EXPECT_EQ(m_pActor->CalculateStopDistanceToAvoidObstacle(), 0.0f) << "no player";

    const struct {
        float px, pz;
        int nodes;  // of the path to the player; 0: no path asked for
        int stop;   // the path node stopped at
        const char* what;
    } cases[] = {
        {750, 450, 4, 2, "the first bend hidden by the wall below cell (2,2)"},
        {790, 590, 4, 1, "both bends seen"},
        {650, 580, 3, 1, "one bend, seen"},
        {610, 590, 7, 1, "a long way whose every bend is seen"},
        {150, 50, 0, 0, "in plain sight"},
        {380, 120, 0, 0, "in plain sight across a gate"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        float want = 0.0f;
        if (c.nodes > 0) {
            PF4::ZLocation from = kvntest::NavAt(*m_pNav, 50, 0, 150), to = kvntest::NavAt(*m_pNav, c.px, 0, c.pz);
            PF4::ZPath path;
            PF4::ZPathRequest request;
            request.m_pStart = &from;
            request.m_pGoal = &to;
            request.m_pResult = &path;
            ASSERT_TRUE(m_pNav->FindPath(&request));
            EXPECT_EQ(path.Size(), c.nodes);
            want = path.GetDistanceFromStart(c.stop) - path.Length();
            m_pNav->FreePath(&path);
            EXPECT_LT(want, -100.0f);
        }
        EXPECT_NEAR(StopDistance(50, 150, c.px, c.pz), want, 1e-3f);
    }
}

// navblock.py's two graphs joined by a door (lower row) and a passage of path action 7 (upper
// row) whose edge is a doorway one sees across. A walker in graph 0 whose way to the player goes
// through the passage stops at the passage when the player sees everything from it to the end:
// not at node 1, where the player sight alone would put him. A walker whose node before the
// passage is hidden stops at the passage too.
TEST_F(TK3PathQueries, AWalkerStopsAtAPassageBeforeTheLastSeenNode)
{
    m_pNav = kvntest::NavRuntimeOf("softpassage");
    ASSERT_GT(m_pNav->Count(7), 0);
    m_pDb->m_pPathFinder = m_pNav.get();
    m_pActor->m_iPathfinderDoorKeyMask = 0x0001;  // the passage's key, not the door's
    const struct {
        float x, z;
        int nodes;
        int stop;
        const char* what;
    } cases[] = {
        {100, 100, 8, 4, "every node from node 1 seen: the passage stops the search"},
        {300, 100, 7, 3, "the node before the passage hidden"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PF4::ZLocation from = kvntest::NavAt(*m_pNav, c.x, 0, c.z), to = kvntest::NavAt(*m_pNav, 1100, 0, 100);
        PF4::ZPath path;
        PF4::ZPathRequest request;
        request.m_pStart = &from;
        request.m_pGoal = &to;
        request.m_pResult = &path;
        request.m_lKeyMask = 0x0001;
        ASSERT_TRUE(m_pNav->FindPath(&request));
        ASSERT_EQ(path.Size(), c.nodes);
        EXPECT_EQ(path.GetAction(c.stop), 7);
        EXPECT_NE(path.GetAction(c.nodes - 2), 7) << "the passage lies before node N-2";
        const float want = path.GetDistanceFromStart(c.stop) - path.Length();
        EXPECT_GT(path.GetDistanceFromStart(c.stop), path.GetDistanceFromStart(1) + 100.0f);
        m_pNav->FreePath(&path);
        EXPECT_NEAR(StopDistance(c.x, c.z, 1100, 100), want, 1e-3f);
    }
}

}  // namespace
