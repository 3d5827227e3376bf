// Navigation obstacles, walls, meta nodes, the entity tracker and the plane side and box tests.
#include "engine/actors/entitytracker.h"
#include "engine/actors/planefunctions.h"
#include "engine/actors/tests/navtestsupport.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using kvntest::NavAt;
using kvntest::NavRuntimeOf;

TEST(ActorsNavObstacle, BoxHullsAndRegistration)
{
    const float half[3] = {50, 0, 20};
    PF4::ZDynamicObstacle box(half, 1);
    EXPECT_NEAR(box.m_fRadius, 80.78f, 0.01f);
    EXPECT_EQ(box.m_iPoints, 4);

    auto data = NavRuntimeOf("grid");
    const float centre[3] = {300, 0, 100};
    data->AddObstacle(&box, centre);
    EXPECT_TRUE(data->HasObstacles());
    EXPECT_GT(box.m_iEntries, 0);
    PF4::ZDynamicObstacle* found[4];
    EXPECT_EQ(data->FindObstacles(NavAt(*data, 310, 0, 110), found, 4), 1);
    EXPECT_EQ(found[0], &box);
    EXPECT_EQ(data->FindObstacles(NavAt(*data, 380, 0, 180), found, 4), 0);   // outside the hull

    // Pushing out: the centre itself goes along +x, just past the hull's side at x + 20.
    PF4::ZMetaNode node;
    data->AddNode(&node, NavAt(*data, 300, 0, 100));
    float pos[3] = {300, 7, 100};
    data->PushOutOfObstacles(&node, 1, pos);
    EXPECT_GT(pos[0], 320);
    EXPECT_LT(pos[0], 321.5f);
    EXPECT_FLOAT_EQ(pos[2], 100);
    EXPECT_FLOAT_EQ(pos[1], 7);
    float other[3] = {300, 0, 100};
    data->PushOutOfObstacles(&node, 2, other);   // kinds share no bit
    EXPECT_FLOAT_EQ(other[0], 300);

    // Walls: the obstacle is nearer than the wall below it.
    float wall[3];
    EXPECT_GT(data->FindWalls(NavAt(*data, 300, 0, 40), 100, wall), 0);
    EXPECT_NEAR(wall[2], 10, 0.01);   // the hull's side at z 50 (half-size 50 along x -> local z)

    data->RemoveObstacle(&box);
    EXPECT_FALSE(data->HasObstacles());
    EXPECT_EQ(box.m_Location.m_iComponent, -1);
    EXPECT_EQ(data->FindObstacles(NavAt(*data, 310, 0, 110), found, 4), 0);
    data->RemoveObstacle(&box);   // unregistered: ignored
    EXPECT_EQ(data->FindWalls(NavAt(*data, 300, 0, 40), 100, wall), 1);
    EXPECT_NEAR(wall[2], 40, 0.01);
    PF4::ZLocation nowhere;
    EXPECT_EQ(data->FindWalls(nowhere, 100, wall), 0);
    data->RemoveNode(&node);
}

TEST(ActorsNavObstacle, WallRays)
{
    auto data = NavRuntimeOf("statics");   // two cells; a post from (80, 80) to (120, 120) in the first
    float wall[2][3], detour[3];
    bool hitWall = true;
    PF4::ZLocation end;
    PF4::ZLocation from = NavAt(*data, 20, 0, 100);
    const float east[2] = {380, 100};
    float d = data->FindWallIntersection(from, east, 1000, wall, detour, hitWall, &end, false, false);
    EXPECT_NEAR(d, 60.1f, 0.01f);   // measured from the start moved 0.1 back
    EXPECT_FALSE(hitWall);
    EXPECT_NEAR(end.m_vPos[0], 80, 0.01f);
    // Ignoring obstacles the ray crosses into the second cell and meets its far wall.
    d = data->FindWallIntersection(from, east, 1000, wall, detour, hitWall, &end, false, true);
    EXPECT_NEAR(d, 380.1f, 0.01f);
    EXPECT_TRUE(hitWall);
    EXPECT_EQ(end.m_iComponent, 1);
    EXPECT_FLOAT_EQ(wall[0][0], 400);
    // A short limit stops at the limit.
    d = data->FindWallIntersection(from, east, 30, wall, detour, hitWall, &end, false, true);
    EXPECT_EQ(d, -1);
    EXPECT_NEAR(end.m_vPos[0], 20 - 0.1f + 30, 0.01f);
    // A dynamic obstacle: its near side, its silhouette corners and a detour 20 beyond one of them.
    const float half[3] = {50, 0, 20};   // 40 wide in x, 100 in z, at (300, 100)
    PF4::ZDynamicObstacle box(half, 1);
    const float centre[3] = {300, 0, 100};
    data->AddObstacle(&box, centre);
    PF4::ZLocation west = NavAt(*data, 220, 0, 100);
    d = data->FindWallIntersection(west, east, 1000, wall, detour, hitWall, &end, false, false);
    EXPECT_NEAR(d, 60.1f, 0.01f);
    EXPECT_FALSE(hitWall);
    EXPECT_NEAR(end.m_vPos[0], 280, 0.01f);
    EXPECT_EQ(end.m_iComponent, 1);
    EXPECT_FLOAT_EQ(wall[0][0], 280);
    EXPECT_FLOAT_EQ(wall[1][0], 280);
    EXPECT_FLOAT_EQ(std::fabs(wall[0][2] - wall[1][2]), 100);
    EXPECT_LT(detour[0], 280);
    EXPECT_GT(std::fabs(detour[2] - 100), 50 + 10);
    data->RemoveObstacle(&box);

    // No move: -1.
    const float here[2] = {20, 100};
    EXPECT_EQ(data->FindWallIntersection(from, here, 100, wall, detour, hitWall, nullptr, false, false), -1);
}

TEST(ActorsNavObstacle, MetaNodesTeleportAndFind)
{
    auto data = NavRuntimeOf("grid");
    ZEntityTracker tracker(data.get());
    EXPECT_EQ(tracker.m_alMetaIds[0], 1u);
    EXPECT_EQ(tracker.m_alMetaIds[1], 2u);
    EXPECT_EQ(tracker.m_alMetaIds[2], 3u);
    ZEntityTracker later(data.get());
    EXPECT_EQ(later.m_alMetaIds[0], 4u);

    PF4::ZMetaNode a, b, c;
    a.m_lType = b.m_lType = 2;
    c.m_lType = 3;
    const float pa[3] = {100, 0, 100}, pb[3] = {150, 0, 120}, pc[3] = {700, 0, 500};
    EXPECT_TRUE(data->TeleportNode(&a, pa));
    EXPECT_TRUE(data->TeleportNode(&b, pb));
    EXPECT_TRUE(data->TeleportNode(&c, pc));
    PF4::ZInterface::ZResult results[8];
    // The asking node is among the results at distance 0.
    int n = tracker.GetClosest(&a, results, 8, 100);
    ASSERT_EQ(n, 2);
    bool self = false;
    for (int i = 0; i < n; ++i)
        self = self || (results[i].m_pNode == &a && results[i].m_fDistance == 0);
    EXPECT_TRUE(self);
    EXPECT_EQ(tracker.GetClosest(a.m_Location, results, 8, 10000, 3), 1);
    // max is never overrun.
    PF4::ZInterface::ZResult one[2];
    one[1].m_fDistance = -7;
    EXPECT_EQ(data->FindNodes(a.m_Location, one, 1, 10000, -1), 1);
    EXPECT_EQ(one[1].m_fDistance, -7);

    // Teleports: a short move stays constrained; a long one maps anew; into nowhere fails.
    const float near[3] = {160, 0, 100};
    EXPECT_TRUE(data->TeleportNode(&a, near));
    EXPECT_FLOAT_EQ(a.m_Location.m_vPos[0], 160);
    const float far[3] = {500, 0, 500};
    EXPECT_TRUE(data->TeleportNode(&a, far));
    EXPECT_EQ(a.m_Location.m_iComponent, 10);
    const float away[3] = {5000, 0, 5000};
    EXPECT_FALSE(data->TeleportNode(&a, away));
    EXPECT_EQ(a.m_Location.m_iComponent, 10);
    // Constrained moves stop at walls.
    const float out[3] = {560, 0, 650};
    data->MoveNodeConstrained(&a, out);
    EXPECT_FLOAT_EQ(a.m_Location.m_vPos[2], 600);
    data->RemoveNode(&a);
    EXPECT_EQ(a.m_Location.m_iComponent, -1);
    data->RemoveNode(&a);
    data->RemoveNode(&b);
    data->RemoveNode(&c);
    EXPECT_EQ(data->FindNodes(NavAt(*data, 100, 0, 100), results, 8, 10000, -1), 0);
}

TEST(ActorsNavObstacleDeathTest, NestedFloodTraps)
{
    auto data = NavRuntimeOf("grid");
    PF4::ZLocation l = NavAt(*data, 100, 0, 100);
    EXPECT_DEATH(data->Flood(l, 50, 10, false, [&](int) {
        int out[4];
        data->FindComponents(l, out, 4, 50);
        return true;
    }),
                 "flood");
}

}  // namespace

namespace {

// The silhouette seen along a ray past a hull point square to it (from x = -20) and just before
// it (-20.001), on either side of the ray: the mirror keeps the hull's winding.
TEST(ActorsNavObstacle, SilhouettesTakeThePointsSquareToTheRay)
{
    const struct {
        float hull[4][2];
        float fromX;
        int offIndex, posIndex;
    } cases[] = {
        {{{10, 0}, {0, 20}, {-20, 5}, {0, -10}}, -20, 2, 3},
        {{{10, 0}, {0, 20}, {-20, 5}, {0, -10}}, -20.001f, 2, 3},
        {{{0, 10}, {-20, -5}, {0, -20}, {10, 0}}, -20, 0, 1},
        {{{0, 10}, {-20, -5}, {0, -20}, {10, 0}}, -20.001f, 0, 1},
    };
    for (int i = 0; i < 4; ++i) {
        const auto& c = cases[i];
        PF4::ZDynamicObstacle hull;
        std::memcpy(hull.m_vHull, c.hull, sizeof c.hull);
        hull.m_iPoints = 4;
        const float from[3] = {c.fromX, 0, 0}, to[3] = {20, 0, 0};
        float out[2][2];
        int posIndex = 0, offIndex = 0;
        const float d = hull.Intersect(from, to, 0, 1000, out, posIndex, offIndex);
        EXPECT_NEAR(d, -40.0f / 3 - c.fromX, 1e-3f) << i;
        EXPECT_EQ(offIndex, c.offIndex) << i;
        EXPECT_EQ(posIndex, c.posIndex) << i;
        EXPECT_FLOAT_EQ(out[0][0], c.hull[c.offIndex][0]);
        EXPECT_FLOAT_EQ(out[0][1], c.hull[c.offIndex][1]);
        EXPECT_FLOAT_EQ(out[1][0], c.hull[c.posIndex][0]);
        EXPECT_FLOAT_EQ(out[1][1], c.hull[c.posIndex][1]);
    }

    // Without points nothing is hit; a move of no length is no ray.
    PF4::ZDynamicObstacle empty;
    const float from[3] = {-20, 0, 0}, to[3] = {20, 0, 0};
    int posIndex = 0, offIndex = 0;
    EXPECT_EQ(empty.Intersect(from, to, 0, 1000, nullptr, posIndex, offIndex), 1000);
    EXPECT_EQ(posIndex, -1);
    EXPECT_EQ(offIndex, -1);
    EXPECT_EQ(empty.Intersect(from, from, 0, 1000, nullptr, posIndex, offIndex), -1);
}

TEST(ActorsNavObstacle, PlaneSidesAndTurnedBoxes)
{
    struct SSide {
        float p[3];
        int side;
    } sides[] = {{{0, 1, 0}, 1}, {{0, -1, 0}, -1}, {{5, 1e-6f, 0}, 0}, {{5, 0, 0}, 0}};
    const float a[3] = {0, 0, 0}, b[3] = {1, 0, 0};
    for (const SSide& s : sides)
        EXPECT_EQ(LinePointSide(a, b, s.p, 1e-5f), s.side) << s.p[0] << "," << s.p[1];
    EXPECT_EQ(LinePointSide(a, b, sides[0].p, 2), 0);   // within a wider tolerance
    // On x and z: the second coordinate is z.
    const float up[3] = {0, 50, 1}, down[3] = {0, -50, -1}, level[3] = {3, 9, 0};
    EXPECT_EQ(LinePointSideXZ(a, b, up), 1);
    EXPECT_EQ(LinePointSideXZ(a, b, down), -1);
    EXPECT_EQ(LinePointSideXZ(a, b, level), 0);

    // A box turned a quarter about y: its x axis runs along world z, its z axis along world -x.
    // Rows in reverse order: z row, y row, x row.
    const float turned[9] = {-1, 0, 0, 0, 1, 0, 0, 0, 1};
    const float identity[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    const float centre[3] = {10, 0, 10}, half[3] = {1, 2, 3};
    struct SBox {
        float p[3];
        bool turned, straight;
    } boxes[] = {{{12.5f, 0, 10.5f}, true, false},
                 {{10.5f, 0, 12.5f}, false, true},
                 {{10, 2, 10}, true, true},
                 {{10, 2.5f, 10}, false, false},
                 {{7, -2, 11}, true, false}};
    for (const SBox& s : boxes) {
        EXPECT_EQ(CheckPointInsideBox(s.p, turned, centre, half), s.turned) << s.p[0] << "," << s.p[2];
        EXPECT_EQ(CheckPointInsideBox(s.p, identity, centre, half), s.straight) << s.p[0] << "," << s.p[2];
    }
}

}  // namespace

namespace {

// A hub with 150 open edges: a component flood holds 100 pending components, a node query 299.
TEST(ActorsNavObstacle, FloodStacksHold100And299Pending)
{
    auto data = NavRuntimeOf("star");
    ASSERT_EQ(data->GraphCount(), 1);
    ASSERT_EQ(data->Count(3), 151);
    PF4::ZLocation hub;
    hub.m_iComponent = 0;
    hub.m_iGraph = 0;
    hub.m_bInside = 1;
    std::vector<int> found(300, -1);
    EXPECT_EQ(data->FindComponents(hub, found.data(), 300, 1e6f), 101);
    EXPECT_EQ(found[101], -1);

    std::vector<PF4::ZMetaNode> nodes(150);
    for (int i = 0; i < 150; ++i) {
        PF4::ZLocation spoke = hub;
        spoke.m_iComponent = static_cast<int16_t>(i + 1);
        data->AddNode(&nodes[i], spoke);
        ASSERT_EQ(nodes[i].m_Location.m_iComponent, i + 1);
    }
    std::vector<PF4::ZInterface::ZResult> results(300);
    EXPECT_EQ(data->FindNodes(hub, results.data(), 300, 1e6f, -1), 150);
    for (auto& node : nodes)
        data->RemoveNode(&node);
}

}  // namespace
