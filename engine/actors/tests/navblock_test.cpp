// The navigation block read by the runtime: its checks, and the location queries on blocks
// from the fixture writer.
#include "engine/actors/tests/navtestsupport.h"

#include <cstring>
#include <functional>

namespace {

using kvntest::NavAt;
using kvntest::NavBlock;
using kvntest::NavRuntime;
using kvntest::NavRuntimeOf;

constexpr unsigned kRecord[13] = {16, 16, 12, 20, 48, 20, 20, 16, 2, 4, 8, 2, 4};

// Offset of array `index` (0-based) in a block, from its counts.
size_t ArrayAt(const std::string& b, int index)
{
    size_t at = 28;
    for (int i = 0; i < index; ++i) {
        int16_t c;
        std::memcpy(&c, b.data() + 2 * i, 2);
        at += static_cast<size_t>(i == 8 ? static_cast<uint16_t>(c) : (c < 0 ? 0 : c)) * kRecord[i];
    }
    return at;
}

void Put16(std::string& b, size_t at, int16_t v)
{
    std::memcpy(&b[at], &v, 2);
}

TEST(ActorsNavBlock, EmptyBlockAnswersNothing)
{
    auto data = NavRuntimeOf("empty");
    EXPECT_EQ(data->GraphCount(), 0);
    PF4::ZLocation l = NavAt(*data, 10, 0, 10);
    EXPECT_EQ(l.m_iGraph, -1);
    EXPECT_EQ(l.m_iComponent, -1);
    EXPECT_FALSE(data->PositionInside(l.m_vPos));
    PF4::ZLocation out;
    EXPECT_FALSE(data->MapValidLocation(l.m_vPos, out));
    EXPECT_FALSE(data->MapOntoComponent(l, out));
    PF4::ZPath path;
    PF4::ZPathRequest request;
    request.m_pStart = request.m_pGoal = &l;
    request.m_pResult = &path;
    EXPECT_FALSE(data->FindPath(&request));
    EXPECT_EQ(path.Size(), 0);
    float walls[3];
    EXPECT_EQ(data->FindWalls(l, 100, walls), 0);
}

// A damaged block is refused as a whole: the runtime is empty and every query fails.
TEST(ActorsNavBlock, DamagedBlocksGiveAnEmptyRuntime)
{
    const std::string grid = NavBlock("grid");
    ASSERT_EQ(NavRuntime(grid)->GraphCount(), 1);
    struct SCase {
        const char* what;
        std::function<void(std::string&)> damage;
    };
    const SCase cases[] = {
        {"cut short", [](std::string& b) { b.resize(b.size() - 1); }},
        {"header only", [](std::string& b) { b.resize(20); }},
        {"tree child past the nodes", [](std::string& b) { Put16(b, ArrayAt(b, 0), 30000); }},
        {"tree cycle", [](std::string& b) { Put16(b, ArrayAt(b, 0) + 16, 0); }},   // node 1 back to node 0
        {"tree leaf past the components", [](std::string& b) { Put16(b, ArrayAt(b, 0) + 16 * 4 + 2, -500); }},
        {"component edges past the edges", [](std::string& b) { Put16(b, ArrayAt(b, 3) + 10, 9999); }},
        {"component graph", [](std::string& b) { Put16(b, ArrayAt(b, 3) + 8, 5); }},
        {"graph gates past the gates", [](std::string& b) { Put16(b, ArrayAt(b, 4) + 6, 500); }},
        {"graph points below gates", [](std::string& b) { Put16(b, ArrayAt(b, 4) + 2, 1); }},
        {"table past its array", [](std::string& b) { Put16(b, ArrayAt(b, 4) + 16, 30000); }},
        {"table hop past the connections", [](std::string& b) { Put16(b, ArrayAt(b, 8) + 2, 9999); }},
        {"table hop past the links", [](std::string& b) { Put16(b, ArrayAt(b, 8) + 2, -50); }},
        {"gate component", [](std::string& b) { Put16(b, ArrayAt(b, 5) + 16, -3); }},
        {"edge corner", [](std::string& b) { Put16(b, ArrayAt(b, 9) + 2, 9999); }},
        {"edge neighbour", [](std::string& b) { Put16(b, ArrayAt(b, 9), -200); }},
        {"connection gate", [](std::string& b) { Put16(b, ArrayAt(b, 10), 9999); }},
        {"connection edge", [](std::string& b) { Put16(b, ArrayAt(b, 10) + 2, 4); }},
    };
    for (const SCase& c : cases) {
        std::string b = grid;
        c.damage(b);
        auto data = NavRuntime(b);
        EXPECT_EQ(data->GraphCount(), 0) << c.what;
        EXPECT_EQ(NavAt(*data, 100, 0, 100).m_iGraph, -1) << c.what;
    }
    // Links: a target gate outside its graph.
    std::string two = NavBlock("twograph");
    ASSERT_EQ(NavRuntime(two)->GraphCount(), 2);
    Put16(two, ArrayAt(two, 7) + 2, 1000);
    EXPECT_EQ(NavRuntime(two)->GraphCount(), 0);
}

TEST(ActorsNavBlock, BoxBordersHeightsAndMapping)
{
    auto data = NavRuntimeOf("grid");   // 4 x 3 cells of 200, flat, graph box y -100 .. 100
    int graph, component;
    const float border[3] = {0, 0, 100};
    EXPECT_TRUE(data->GetGraphAndComponent(border, graph, component));
    EXPECT_EQ(component, 0);
    float out[3];
    EXPECT_FALSE(data->GetClosestGraphAndComponent(border, out, graph, component, true));
    EXPECT_EQ(graph, -1);

    struct SCase {
        float y;
        bool inside;   // MapLocation's answer
    } cases[] = {{0, true}, {150, true}, {250, false}};
    for (const SCase& c : cases) {
        PF4::ZLocation l = NavAt(*data, 300, c.y, 100);
        EXPECT_EQ(l.m_iComponent, 1) << c.y;
        EXPECT_EQ(l.m_iGraph, 0) << c.y;
        EXPECT_EQ(l.m_bInside, c.inside ? 1 : 0) << c.y;
        EXPECT_EQ(l.m_vPos[1], c.y);
        PF4::ZLocation valid;
        EXPECT_EQ(data->MapValidLocation(l.m_vPos, valid), c.inside) << c.y;
    }
    // Far off: the nearest edge within reach, not inside; beyond 500 nothing.
    PF4::ZLocation near = NavAt(*data, -100, 0, 100);
    EXPECT_EQ(near.m_iComponent, 0);
    EXPECT_EQ(near.m_bInside, 0);
    EXPECT_EQ(NavAt(*data, -800, 0, 100).m_iGraph, -1);

    // MapInside moves an outside point onto the nearest wall.
    PF4::ZLocation in;
    ASSERT_TRUE(data->MapInside(near, in, false));
    EXPECT_FLOAT_EQ(in.m_vPos[0], 0);
    EXPECT_FLOAT_EQ(in.m_vPos[2], 100);
    EXPECT_EQ(in.m_bInside, 1);

    // FindComponents: max 0 still answers the start; a radius reaching the corner takes four.
    int found[16];
    PF4::ZLocation centre = NavAt(*data, 300, 0, 100);
    EXPECT_EQ(data->FindComponents(centre, found, 0, 0), 1);
    EXPECT_EQ(found[0], 1);
    PF4::ZLocation corner = NavAt(*data, 390, 0, 190);
    EXPECT_EQ(data->FindComponents(corner, found, 16, 20), 4);
}

TEST(ActorsNavBlock, SlopedPlanesHeightTreeAndCorners)
{
    auto data = NavRuntimeOf("lshape");
    // Components 0 and 1: height 0.1 x; component 2: 0 below x 100, -10 + 0.2 z from x 100.
    EXPECT_FLOAT_EQ(data->ComponentHeight(0, 50, 50), 5);
    EXPECT_FLOAT_EQ(data->ComponentHeight(1, 300, 50), 30);
    EXPECT_FLOAT_EQ(data->ComponentHeight(2, 50, 300), 0);
    EXPECT_FLOAT_EQ(data->ComponentHeight(2, 150, 300), 50);
    EXPECT_FLOAT_EQ(data->ComponentHeight(-1, 150, 300), 0);
    PF4::ZLocation l = NavAt(*data, 300, 30 + 150, 50);
    EXPECT_EQ(l.m_iComponent, 1);
    EXPECT_EQ(l.m_bInside, 1);
    PF4::ZLocation onto;
    ASSERT_TRUE(data->MapOntoComponent(l, onto));
    EXPECT_FLOAT_EQ(onto.m_vPos[1], 30);

    // The L's outline has one corner turning the other way (the inner corner at (200, 200)).
    float corners[9 * 8];
    int count = 8;
    data->FindCornersInGraph(0, count, corners);
    ASSERT_EQ(count, 1);
    EXPECT_FLOAT_EQ(corners[0], 200);
    EXPECT_FLOAT_EQ(corners[2], 200);
    count = 8;
    data->FindCornersInGraph(-1, count, corners);
    EXPECT_EQ(count, 0);

    // MapNodeIdx: a gate and a corner.
    float pos[3] = {-1, -1, -1}, normal[3] = {0, 0, 0};
    PF4::EPathWayActions action = PF4::PATHWAY_NONE;
    unsigned long flags = 9;
    data->MapNodeIdx(PF4::ZDataRef::Make(PF4::ZDataRef::GATE, 0, 0, 0), pos, normal, action, flags);
    EXPECT_EQ(flags, 0u);
    EXPECT_TRUE(data->PositionInside(pos));
    data->MapNodeIdx(PF4::ZDataRef::Make(PF4::ZDataRef::CORNER, 1, 0, 0), pos, normal, action, flags);
    EXPECT_FLOAT_EQ(pos[0], 200);   // corner 1 of component 0: (200, 200), height 20
    EXPECT_FLOAT_EQ(pos[1], 20);
    EXPECT_FLOAT_EQ(normal[0], 1);   // its edge runs along -z: outward +x
}

}  // namespace

namespace {

// A wall ray walks at most 512 components: an open edge that leads back into its own component
// (the block checks cannot see that) ends the walk instead of turning it into an endless loop.
TEST(ActorsNavBlock, WallRaysEndAfter512Components)
{
    std::string b = NavBlock("grid");
    auto intact = NavRuntime(b);
    const PF4::ZLocation from = NavAt(*intact, 100, 0, 100);
    ASSERT_EQ(from.m_iComponent, 0);
    const float east[2] = {1000, 100};
    float wall[2][3], detour[3];
    bool hitWall = false;
    EXPECT_NEAR(intact->FindWallIntersection(from, east, 5000, wall, detour, hitWall, nullptr, false, true), 700.1f,
                0.01f);
    EXPECT_TRUE(hitWall);
    int edge = -1;
    for (int k = 0; k < intact->Component(0).m_bEdges; ++k)
        if (intact->Edge(0, k).m_iNeighbour == 1)
            edge = intact->Component(0).m_iFirstEdge + k;
    ASSERT_GE(edge, 0);
    Put16(b, ArrayAt(b, 9) + 4 * static_cast<size_t>(edge), 0);
    auto looped = NavRuntime(b);
    ASSERT_EQ(looped->GraphCount(), 1);
    PF4::ZLocation end;
    end.m_iComponent = 77;
    EXPECT_EQ(looped->FindWallIntersection(from, east, 5000, wall, detour, hitWall, &end, false, true), -1);
    EXPECT_FALSE(hitWall);
    EXPECT_EQ(end.m_iComponent, 77);
}

}  // namespace

namespace {

// A graph without gates reads no table, wherever its table offset points.
TEST(ActorsNavBlock, AGraphWithoutGatesReadsNoTable)
{
    std::string b = NavBlock("star");
    Put16(b, ArrayAt(b, 4) + 16, 299);
    auto data = NavRuntime(b);
    EXPECT_EQ(data->GraphCount(), 1);
    PF4::ZLocation hub;
    hub.m_iComponent = 0;
    hub.m_iGraph = 0;
    int found[4];
    EXPECT_EQ(data->FindComponents(hub, found, 4, 1e6f), 4);
}

}  // namespace
