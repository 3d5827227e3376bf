// Boids: the system's step order, the constructor's draws, the lead point's leash and pause, the
// walker in front, the body push and its weights, coinciding lead points, the target state and
// the detour round a walker coming the other way.
#include "engine/actors/tests/boidtestsupport.h"

#include "tests/support/testsysinterface.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace {

using kvntest::STestBoid;

class Boids : public kvntest::BoidTest {};

// A boid that logs its steps.
class SLogBoid : public ZBoid {
public:
    SLogBoid(int id, std::string* log) : ZBoid(id, kZero, kZero), m_pLog(log) {}
    void FrameUpdate(ZBoidSystem*, float) override { *m_pLog += "F" + std::to_string(m_iId); }
    void Move(ZBoidSystem*, float) override { *m_pLog += "M" + std::to_string(m_iId); }
    static constexpr float kZero[3] = {0, 0, 0};
    std::string* m_pLog;
};

TEST(BoidSystem, EveryBoidRunsFrameUpdateBeforeAnyMoveAndRemovalKeepsTheOrder)
{
    std::string log;
    SLogBoid a(0, &log), b(1, &log), c(2, &log);
    ZBoidSystem boids;
    boids.AddBoid(&a);
    boids.AddBoid(&b);
    boids.AddBoid(&c);
    boids.Step(0.0f);
    EXPECT_EQ(log, "");
    boids.Step(0.1f);
    EXPECT_EQ(log, "F0F1F2M0M1M2");
    boids.RemoveBoid(&b);
    boids.RemoveBoid(&b);
    log.clear();
    boids.Step(0.1f);
    EXPECT_EQ(log, "F0F2M0M2");
    EXPECT_EQ(boids.NextId(), 0);
    EXPECT_EQ(boids.NextId(), 1);
}

// Two draws of the system object, x first: x in (-120, -100], z in [-10, 10); idle, both targets
// at the origin and final.
TEST(HumanBoid, ConstructorPlacesTheBoidWithTwoSystemDraws)
{
    kvntest::TestSysInterface sys, oracle;
    ZSysInterface* before = g_pSysInterface;
    g_pSysInterface = &sys;
    for (unsigned seed : {1u, 77u, 123456u}) {
        sys.SRand(seed, nullptr, 0);
        oracle.SRand(seed, nullptr, 0);
        ZHumanBoid boid(3, nullptr, nullptr, nullptr);
        const float rx = oracle.FRand(nullptr, 0), rz = oracle.FRand(nullptr, 0);
        EXPECT_FLOAT_EQ(boid.m_kPosition[0], -100.0f - 20.0f * rx);
        EXPECT_FLOAT_EQ(boid.m_kPosition[2], -10.0f + 20.0f * rz);
        EXPECT_TRUE(boid.m_kPosition[0] > -120.0f && boid.m_kPosition[0] <= -100.0f);
        EXPECT_TRUE(boid.m_kPosition[2] >= -10.0f && boid.m_kPosition[2] < 10.0f);
        EXPECT_EQ(0, std::memcmp(boid.m_kPosition, boid.m_Tracker, sizeof(boid.m_Tracker)));
        EXPECT_EQ(boid.m_eState, ZBoid::BOID_IDLE);
        EXPECT_TRUE(boid.m_CurrentTarget.m_bFinal && boid.m_NextTarget.m_bFinal);
        EXPECT_EQ(sys.m_lRandSeed, oracle.m_lRandSeed);   // exactly two draws
    }
    g_pSysInterface = before;
}

// The goal lies beyond the leash: the lead point stops on the circle of 50 round the tracker.
// A goal inside the leash is reached exactly.
TEST_F(Boids, TheLeashStopsTheLeadPointAtFifty)
{
    struct { float goalX; float endX; } cases[] = {{500.0f, 150.0f}, {130.0f, 130.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.goalX);
        Reset();
        STestBoid* boid = Add(100.0f, 100.0f);
        Aim(boid, c.goalX, 100.0f);
        Steps(20);
        EXPECT_NEAR(boid->m_kPosition[0], c.endX, 1e-3f);
        EXPECT_FLOAT_EQ(boid->m_kPosition[2], 100.0f);
        EXPECT_FLOAT_EQ(boid->m_Tracker[0], 100.0f);
    }
}

// A pause distance lets the lead point go that much further and then hold; at 0.1 or less it
// becomes 0 and the boid waits (multiplier 0).
TEST_F(Boids, PauseDistanceMovesThatFarThenHolds)
{
    struct { float pause; float lo, hi; } cases[] = {{30.0f, 29.9f, 30.0f}, {0.1f, 0.0f, 0.1f}, {0.05f, 0.0f, 0.1f},
                                                     {0.0f, 0.0f, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pause);
        Reset();
        STestBoid* boid = Add(100.0f, 100.0f);
        boid->m_TrackerDist = 1000.0f;
        Aim(boid, 700.0f, 100.0f);
        boid->m_fPauseMovementAtDistance = c.pause;
        Steps(15);
        const float moved = boid->m_kPosition[0] - 100.0f;
        EXPECT_GE(moved, c.lo - 1e-3f);
        EXPECT_LE(moved, c.hi + 1e-3f);
        EXPECT_EQ(boid->m_fPauseMovementAtDistance, 0.0f);
        EXPECT_EQ(boid->m_fSpeedMultiplier, 0.0f);
    }
}

// Two walkers heading the same way: the one behind waits when the other is within 70, active,
// moving and not waiting; otherwise it goes on.
TEST_F(Boids, TheWalkerBehindWithinSeventyWaits)
{
    struct {
        const char* name;
        float aheadX;
        float otherGoalX;
        float otherSpeed;
        bool waits;
    } cases[] = {
        {"ahead same way", 150.0f, 700.0f, 100.0f, true},
        {"ahead, standing", 150.0f, 700.0f, 0.0f, false},
        {"ahead, other way", 150.0f, 10.0f, 100.0f, false},
        {"beyond seventy", 175.0f, 700.0f, 100.0f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        STestBoid* behind = Add(100.0f, 300.0f);
        STestBoid* ahead = Add(c.aheadX, 300.0f);
        Aim(behind, 700.0f, 300.0f);
        Aim(ahead, c.otherGoalX, 300.0f);
        behind->SetSpeed(100.0f);
        ahead->SetSpeed(c.otherSpeed);
        Steps(1);
        EXPECT_EQ(behind->m_fSpeedMultiplier == 0.0f, c.waits);
        EXPECT_EQ(ahead->m_fSpeedMultiplier, 1.0f);
        if (c.waits) {
            EXPECT_FLOAT_EQ(behind->m_kPosition[0], 100.0f);
        }
    }
}

// Body push between trackers closer than 50: strength (50 - d) x 0.5, or x 1 from a solid walker
// (weight 2), summed and limited to 25 (50 with a solid one). A solid walker and a walker of
// weight 0 are never pushed; weight 0 pushes nobody; coinciding trackers push along +x.
TEST_F(Boids, PushWeights)
{
    struct {
        const char* name;
        float weight;                    // the pushed walker
        std::vector<std::pair<float, float>> others;   // (x offset, weight)
        float pushX;
    } cases[] = {
        {"normal by normal", 1.0f, {{-20.0f, 1.0f}}, 15.0f},
        {"normal by solid", 1.0f, {{-20.0f, 2.0f}}, 30.0f},
        {"solid at full strength up to 50", 1.0f, {{-1.0f, 2.0f}, {-1.0f, 2.0f}}, 50.0f},
        {"normals limited to 25", 1.0f, {{-1.0f, 1.0f}, {-2.0f, 1.0f}}, 25.0f},
        {"coinciding trackers push along +x", 1.0f, {{0.0f, 1.0f}}, 24.5f},
        {"weight 0 pushes nobody", 1.0f, {{-20.0f, 0.0f}}, 0.0f},
        {"solid is never pushed", 2.0f, {{-20.0f, 2.0f}, {-10.0f, 1.0f}}, 0.0f},
        {"weight 0 is never pushed", 0.0f, {{-20.0f, 2.0f}}, 0.0f},
        {"beyond 50", 1.0f, {{-50.0f, 2.0f}}, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        STestBoid* pushed = Add(300.0f, 300.0f, ZBoid::BOID_IDLE);
        pushed->m_Weight = c.weight;
        for (const auto& o : c.others)
            Add(300.0f + o.first, 300.0f, ZBoid::BOID_IDLE)->m_Weight = o.second;
        Steps(1);
        EXPECT_NEAR(pushed->m_vPush[0], c.pushX, 1e-3f);
        EXPECT_NEAR(pushed->m_vPush[1], 0.0f, 1e-3f);
    }
    // Off screen nobody is pushed.
    Reset();
    STestBoid* pushed = Add(300.0f, 300.0f, ZBoid::BOID_IDLE);
    Add(290.0f, 300.0f, ZBoid::BOID_IDLE)->m_Weight = 2.0f;
    pushed->m_bOnScreen = false;
    Steps(1);
    EXPECT_EQ(pushed->m_vPush[0], 0.0f);
}

// Coinciding lead points end the walker avoidance for the step: the walker that would wait
// behind a third one goes on, and its detour state stays as it was.
TEST_F(Boids, CoincidingLeadPointsEndTheAvoidance)
{
    struct { float twinOffset; bool waits; } cases[] = {{0.0f, false}, {-1.0f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.twinOffset);
        Reset();
        // The runtime lists the newest node first: A meets its twin before the one in front.
        STestBoid* front = Add(150.0f, 300.0f);
        STestBoid* twin = Add(100.0f + c.twinOffset, 300.0f, ZBoid::BOID_IDLE);
        STestBoid* a = Add(100.0f, 300.0f);
        Aim(front, 700.0f, 300.0f);
        Aim(a, 700.0f, 300.0f);
        front->SetSpeed(100.0f);
        a->m_fLookAhead = 100.0f;
        a->m_bFlags |= ZHumanBoid::kFollowSubTarget;
        const float sub[3] = {120.0f, 0.0f, 320.0f};
        std::memcpy(a->m_SubTarget, sub, sizeof(sub));
        float earliest = 1.0f;
        a->AvoidBoids(&m_System, 1.0f / 30, earliest);
        EXPECT_EQ(a->m_fSpeedMultiplier == 0.0f, c.waits);
        EXPECT_TRUE(a->FollowsSubTarget());
        EXPECT_EQ(a->m_SubTarget[2], 320.0f);
        (void)twin;
    }
}

// TargetState: 1 only when lead point and tracker are both within 1 of a final target.
TEST_F(Boids, TargetStateOneOnlyWhenBothPointsAreWithinOne)
{
    struct { float lead, tracker; bool final; int state; } cases[] = {
        {0.5f, 0.5f, true, 1}, {0.5f, 0.9f, true, 1}, {0.5f, 1.5f, true, 3}, {1.5f, 0.5f, true, 3},
        {0.5f, 0.5f, false, 2}, {0.0f, 40.0f, true, 3},
    };
    STestBoid* boid = Add(300.0f, 300.0f);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lead << " " << c.tracker << " " << c.final);
        Aim(boid, 300.0f, 300.0f, c.final);
        boid->m_kPosition[0] = 300.0f - c.lead;
        boid->m_Tracker[0] = 300.0f - c.tracker;
        EXPECT_EQ(boid->TargetState(), c.state);
    }
    // A far target that is not final: skipped (2) only on screen, with company or a detour, and
    // with the next target in plain view.
    const float corner[3] = {400.0f, 0.0f, 300.0f}, next[3] = {500.0f, 0.0f, 300.0f};
    boid->SetTarget(corner, nullptr, 100.0f, false);
    boid->SetTarget(next, nullptr, 0.0f, true);
    boid->m_kPosition[0] = boid->m_Tracker[0] = 300.0f;
    boid->m_bFlags = 0;
    EXPECT_EQ(boid->TargetState(), 3);
    boid->m_bFlags = ZHumanBoid::kNeighbours;
    EXPECT_EQ(boid->TargetState(), 2);
    boid->m_bOnScreen = false;
    EXPECT_EQ(boid->TargetState(), 3);
}

TEST(HumanBoid, MovingPointCircleIntersection)
{
    struct { float p[2], v[2], t; } cases[] = {
        {{100, 0}, {-100, 0}, 0.3f},    // meets the circle of 70 at 0.3
        {{100, 0}, {100, 0}, -1.0f},    // moves away
        {{100, 0}, {-10, 0}, -1.0f},    // too slow to arrive within 1
        {{100, 100}, {-100, 0}, -1.0f}, // passes by
        {{10, 0}, {0, 0}, 0.0f},        // already inside
    };
    for (const auto& c : cases)
        EXPECT_NEAR(ZHumanBoid::MovingPointCircleIntersection(c.p, c.v, 70.0f), c.t, 1e-5f);
}

// Two walkers coming towards each other take a detour point beside their way; the detour keeps
// them apart by more than the body push range when they pass.
TEST_F(Boids, WalkersComingTowardsEachOtherDetour)
{
    STestBoid* a = Add(100.0f, 300.0f);
    STestBoid* b = Add(500.0f, 300.0f);
    Aim(a, 700.0f, 300.0f);
    Aim(b, 0.0f, 300.0f);
    bool detoured = false;
    float closest = 1e9f;
    for (int i = 0; i < 90; ++i) {
        Steps(1);
        if (a->FollowsSubTarget() && a->m_SubTargetSide != 0)
            detoured = true;
        closest = std::min(closest, BoidDist2D(a->m_kPosition, b->m_kPosition));
        // The bodies follow their lead points.
        a->MoveTrackerAndSetSpeed(170.0f / 30, 170.0f, 1.0f / 30);
        b->MoveTrackerAndSetSpeed(170.0f / 30, 170.0f, 1.0f / 30);
    }
    EXPECT_TRUE(detoured);
    EXPECT_GT(closest, 50.0f);
    EXPECT_GT(a->m_kPosition[0], 500.0f);
    EXPECT_LT(b->m_kPosition[0], 100.0f);
}

// The tracker moves of the locomotion: towards the lead point at a speed, by a given delta, or by
// a step; speeds are the distance moved per second.
TEST_F(Boids, TrackerMoves)
{
    STestBoid* boid = Add(300.0f, 300.0f);
    boid->m_kPosition[0] = 340.0f;
    boid->MoveTracker(300.0f, 0.0f, 0.0f, 0.1f);
    EXPECT_FLOAT_EQ(boid->m_Tracker[0], 330.0f);
    EXPECT_FLOAT_EQ(boid->m_ActualSpeed, 300.0f);
    boid->MoveTracker(1000.0f, 0.0f, 0.0f, 0.1f);   // no further than the lead point
    EXPECT_FLOAT_EQ(boid->m_Tracker[0], 340.0f);
    EXPECT_FLOAT_EQ(boid->m_fSpeed, 100.0f);
    boid->MoveTracker(-1.0f, 3.0f, 4.0f, 0.5f);
    EXPECT_FLOAT_EQ(boid->m_Tracker[0], 343.0f);
    EXPECT_FLOAT_EQ(boid->m_Tracker[2], 304.0f);
    EXPECT_FLOAT_EQ(boid->m_ActualSpeed, 10.0f);
    boid->m_kPosition[0] = 343.0f;
    boid->m_kPosition[2] = 304.0f;
    boid->MoveTrackerAndSetSpeed(5.0f, 77.0f, 0.1f);
    EXPECT_EQ(boid->m_ActualSpeed, 0.0f);   // points coincide
    EXPECT_EQ(boid->m_fSpeed, 77.0f);
    boid->MoveTracker(100.0f, 0.0f, 0.0f, 0.0f);   // dt 0 changes nothing
    EXPECT_EQ(boid->m_fSpeed, 77.0f);
}

}  // namespace

namespace {

// A dynamic obstacle on the way: the boid takes the detour point beside it, keeps it until it is
// reached and never steps into the obstacle; one standing at the target ends the path in it.
TEST_F(Boids, DynamicObstacleDetourAndObstacleAtTheTarget)
{
    const float half[3] = {40.0f, 0.0f, 40.0f};
    PF4::ZDynamicObstacle box(half, 1);
    const float centre[3] = {400.0f, 0.0f, 300.0f};
    m_pNav->AddObstacle(&box, centre);
    STestBoid* a = Add(100.0f, 300.0f);
    Aim(a, 700.0f, 300.0f);
    a->AvoidObstacles();
    EXPECT_TRUE(a->FollowsSubTarget());
    EXPECT_FALSE(a->PathEndsInObstacle());
    EXPECT_GT(std::fabs(a->m_SubTarget[2] - 300.0f), 40.0f);
    bool inside = false;
    for (int i = 0; i < 150; ++i) {
        Steps(1);
        a->MoveTrackerAndSetSpeed(170.0f / 30, 170.0f, 1.0f / 30);
        inside = inside || box.IsInside(a->m_kPosition);
    }
    EXPECT_FALSE(inside);
    EXPECT_GT(a->m_kPosition[0], 340.0f);

    STestBoid* b = Add(100.0f, 100.0f);
    Aim(b, 400.0f, 300.0f);
    b->AvoidObstacles();
    EXPECT_TRUE(b->PathEndsInObstacle());
    Reset();
    m_pNav->RemoveObstacle(&box);
}

}  // namespace
