// Navigation path search against a plain Dijkstra over the same gate graph (the fixture
// writer's oracle), doors, reservations, path cutting, the vertex pools and saved paths.
#include "engine/actors/tests/navtestsupport.h"

#include "engine/foundation/packed.h"
#include "engine/foundation/tests/streamtestsupport.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <vector>

namespace {

using kvntest::NavAt;
using kvntest::NavRuntimeOf;

struct SPair {
    float sx, sz, gx, gz;
    int reachable;
    double length;
};

std::vector<SPair> Oracle(const char* kind, int seed, int count, unsigned mask)
{
    kvntest::SProcessResult r = kvntest::RunPython({kvntest::FixturePath("navblock.py"), "oracle", kind,
                                                    std::to_string(seed), std::to_string(count), std::to_string(mask)});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<SPair> pairs;
    std::istringstream in(r.out);
    SPair p;
    while (in >> p.sx >> p.sz >> p.gx >> p.gz >> p.reachable >> p.length)
        pairs.push_back(p);
    EXPECT_EQ(static_cast<int>(pairs.size()), count);
    return pairs;
}

bool Find(PF4RunTime::ZData& data, PF4::ZPath& path, float sx, float sz, float gx, float gz, unsigned mask)
{
    PF4::ZLocation start = NavAt(data, sx, 0, sz), goal = NavAt(data, gx, 0, gz);
    PF4::ZPathRequest request;
    request.m_pStart = &start;
    request.m_pGoal = &goal;
    request.m_pResult = &path;
    request.m_lKeyMask = mask;
    return data.FindPath(&request);
}

bool OnComponent(PF4RunTime::ZData& data, const float* p)
{
    for (float dx : {0.0f, -1.0f, 1.0f})
        for (float dz : {0.0f, -1.0f, 1.0f}) {
            const float q[3] = {p[0] + dx, p[1], p[2] + dz};
            if (data.PositionInside(q))
                return true;
        }
    return false;
}

TEST(ActorsNavPath, AgreesWithPlainDijkstra)
{
    struct SCase {
        const char* kind;
        unsigned mask;
        double slack;   // whole-unit tables: up to one unit per table hop
    } cases[] = {{"grid", 0xFFFF, 0.01}, {"twograph", 0x0004, 3}, {"twograph", 0x0001, 3}, {"twograph", 0x0100, 0.01}};
    for (const SCase& c : cases) {
        auto data = NavRuntimeOf(c.kind);
        int reached = 0;
        for (const SPair& p : Oracle(c.kind, 26, 500, c.mask)) {
            PF4::ZPath path;
            const bool found = Find(*data, path, p.sx, p.sz, p.gx, p.gz, c.mask);
            ASSERT_EQ(found, p.reachable == 1) << c.kind << " " << p.sx << "," << p.sz << " -> " << p.gx << "," << p.gz;
            if (!found)
                continue;
            ++reached;
            const double straight = std::hypot(p.gx - p.sx, p.gz - p.sz);
            EXPECT_GE(path.Length(), straight - 0.01) << c.kind;
            EXPECT_LE(path.Length(), p.length + c.slack) << c.kind << " " << p.sx << "," << p.sz << " -> " << p.gx << ","
                                                         << p.gz;
            for (int i = 0; i < path.Size(); ++i) {
                float v[3];
                path.GetPosition(i, v);
                EXPECT_TRUE(OnComponent(*data, v)) << c.kind << " vertex " << i << " at " << v[0] << "," << v[2];
            }
            data->FreePath(&path);
        }
        EXPECT_GT(reached, 100) << c.kind;
    }
}

TEST(ActorsNavPath, DoorsCloseAndOpenTheirRoutes)
{
    auto data = NavRuntimeOf("twograph");
    // Both door links lead to the gate at (600, 100); the special passage to (600, 300).
    float a[3] = {590, -10, 90}, b[3] = {610, 10, 110};
    PF4::ZPath path;
    ASSERT_TRUE(Find(*data, path, 100, 100, 1100, 100, 0x0004));
    data->FreePath(&path);
    EXPECT_EQ(data->CloseLinks(a, b, 0x0004), 2);
    EXPECT_FALSE(Find(*data, path, 100, 100, 1100, 100, 0x0004));
    ASSERT_TRUE(Find(*data, path, 100, 100, 1100, 100, 0x0001));
    bool special = false;
    for (int i = 0; i < path.Size(); ++i)
        special = special || (path.GetRef(i).Type() == PF4::ZDataRef::LINK && path.GetAction(i) == 7);
    EXPECT_TRUE(special);
    data->FreePath(&path);
    EXPECT_EQ(data->OpenLinks(a, b, 0x0004), 2);
    EXPECT_TRUE(Find(*data, path, 100, 100, 1100, 100, 0x0004));
    data->FreePath(&path);
    // CloseExit: state-1 links within 250 only.
    float at[3] = {600, 0, 100};
    EXPECT_EQ(data->CloseExit(at), 2);
    EXPECT_FALSE(Find(*data, path, 100, 100, 1100, 100, 0x0004));
    EXPECT_TRUE(Find(*data, path, 100, 100, 1100, 100, 0x0001));
    data->FreePath(&path);

    // Door references: r in 1 .. n - 1 becomes table[r - 1].
    unsigned table[4] = {11, 22, 33, 44};
    data->RemapDoorRefs(table, 4);
    int doors = 0;
    for (int i = 0; i < data->Count(7); ++i)
        doors += data->Link(i).m_lDoorRef == 33;
    EXPECT_EQ(doors, 2);
}

TEST(ActorsNavPath, SameComponentAndRepeatable)
{
    auto data = NavRuntimeOf("grid");
    PF4::ZPath one, two;
    ASSERT_TRUE(Find(*data, one, 20, 20, 150, 170, 0xFFFF));
    EXPECT_EQ(one.Size(), 2);
    data->FreePath(&one);
    ASSERT_TRUE(Find(*data, one, 20, 20, 780, 580, 0xFFFF));
    ASSERT_TRUE(Find(*data, two, 20, 20, 780, 580, 0xFFFF));
    ASSERT_EQ(one.Size(), two.Size());
    EXPECT_EQ(std::memcmp(one.m_pBuffer, two.m_pBuffer, sizeof(PF4::ZDataRef) * one.Size()), 0);
    EXPECT_EQ(std::memcmp(&one.m_fCost, &two.m_fCost, sizeof(float)), 0);
    data->FreePath(&one);
    data->FreePath(&two);

    // FindPathLength: the length of a found path, its buffer given back.
    PF4::ZLocation a = NavAt(*data, 20, 0, 20), b = NavAt(*data, 150, 0, 170);
    PF4::ZPathRequest lengthRequest;
    lengthRequest.m_pStart = &a;
    lengthRequest.m_pGoal = &b;
    EXPECT_FLOAT_EQ(data->FindPathLength(&lengthRequest), std::hypot(130.0f, 150.0f));
    EXPECT_EQ(lengthRequest.m_pResult, nullptr);

    // An unmapped start fails without vertices.
    PF4::ZLocation nowhere, goal = NavAt(*data, 100, 0, 100);
    PF4::ZPathRequest request;
    request.m_pStart = &nowhere;
    request.m_pGoal = &goal;
    request.m_pResult = &one;
    EXPECT_FALSE(data->FindPath(&request));
    EXPECT_EQ(one.Size(), 0);
}

// A candidate spot 200 out is checked against every node near it, also one more than 250 from
// the goal: the spots 100, 150 and 200 along +x are taken, so the goal moves 100 along 60 degrees.
TEST(ActorsNavPath, AReservedSpotKeepsSeventyFromNodesBeyondTheGoalsSurroundings)
{
    auto data = NavRuntimeOf("grid");
    const unsigned type = data->GetMetaId();
    PF4::ZMetaNode own, atGoal, between, far;
    own.m_lType = atGoal.m_lType = between.m_lType = far.m_lType = type;
    data->AddNode(&own, NavAt(*data, 100, 0, 100));
    data->AddNode(&atGoal, NavAt(*data, 300, 0, 300));
    data->AddNode(&between, NavAt(*data, 425, 0, 300));
    data->AddNode(&far, NavAt(*data, 560, 0, 300));
    PF4::ZLocation start = NavAt(*data, 100, 0, 100), goal = NavAt(*data, 300, 0, 300);
    PF4::ZPath path;
    PF4::ZPathRequest request;
    request.m_pStart = &start;
    request.m_pGoal = &goal;
    request.m_pResult = &path;
    request.m_pReservation = &own;
    ASSERT_TRUE(data->FindPath(&request));
    float end[3];
    path.GetEndPosition(end);
    EXPECT_NEAR(end[0], 350.0f, 0.01f);
    EXPECT_NEAR(end[2], 386.6f, 0.05f);
    for (const PF4::ZMetaNode* other : {&atGoal, &between, &far})
        EXPECT_GE(std::hypot(other->m_Location.m_vPos[0] - end[0], other->m_Location.m_vPos[2] - end[2]), 70.0f);
    data->FreePath(&path);
    for (PF4::ZMetaNode* node : {&own, &atGoal, &between, &far})
        data->RemoveNode(node);
}

TEST(ActorsNavPath, ReservationMovesTheGoal)
{
    auto data = NavRuntimeOf("grid");
    const unsigned type = data->GetMetaId();
    PF4::ZMetaNode own, other;
    own.m_lType = other.m_lType = type;
    data->AddNode(&own, NavAt(*data, 300, 0, 300));
    PF4::ZLocation start = NavAt(*data, 100, 0, 100), goal = NavAt(*data, 300, 0, 300);
    PF4::ZPath path;
    PF4::ZPathRequest request;
    request.m_pStart = &start;
    request.m_pGoal = &goal;
    request.m_pResult = &path;
    request.m_pReservation = &own;
    // Only the requester's own node is near: the goal stays.
    ASSERT_TRUE(data->FindPath(&request));
    float end[3];
    path.GetEndPosition(end);
    EXPECT_FLOAT_EQ(end[0], 300);
    EXPECT_FLOAT_EQ(end[2], 300);
    // Another node of the type at the goal: 50 along +x is taken, 100 is free.
    data->AddNode(&other, NavAt(*data, 300, 0, 300));
    ASSERT_TRUE(data->FindPath(&request));
    path.GetEndPosition(end);
    EXPECT_FLOAT_EQ(end[0], 400);
    EXPECT_FLOAT_EQ(end[2], 300);
    EXPECT_FLOAT_EQ(own.m_Location.m_vPos[0], 400);
    // Flag bit 0 keeps the goal.
    request.m_bFlags = 1;
    ASSERT_TRUE(data->FindPath(&request));
    path.GetEndPosition(end);
    EXPECT_FLOAT_EQ(end[0], 300);
    data->FreePath(&path);
    // A cut request: the goal becomes the point at the distance along the first path.
    PF4::ZLocation ahead = NavAt(*data, 300, 0, 100);
    request.m_pGoal = &ahead;
    request.m_fCutDistance = 100;
    ASSERT_TRUE(data->FindPath(&request));
    EXPECT_NEAR(path.Length(), 100, 0.01);
    request.m_fCutDistance = -50;
    ASSERT_TRUE(data->FindPath(&request));
    EXPECT_NEAR(path.Length(), 150, 0.01);
    data->FreePath(&path);
    data->RemoveNode(&own);
    data->RemoveNode(&other);
}

TEST(ActorsNavPath, CutAndPositionAlongPaths)
{
    auto data = NavRuntimeOf("twograph");
    PF4::ZDataRef buffer[10];
    auto make = [&] {
        PF4::ZPath p(buffer, 10);
        p.m_pInterface = data.get();
        const float v[3][3] = {{0, 0, 0}, {100, 0, 0}, {100, 0, 100}};
        for (const auto& q : v)
            p.AddVertex(q);
        return p;
    };
    struct SCase {
        float d;
        bool result;
        int size;
        float length;
        float endZ;
    } cases[] = {{0.5f, false, 1, 0, 0}, {250, false, 3, 200, 100}, {150, true, 3, 150, 50}, {200, true, 3, 200, 100}};
    for (const SCase& c : cases) {
        PF4::ZPath p = make();
        EXPECT_EQ(p.CutAtDistance(c.d), c.result) << c.d;
        EXPECT_EQ(p.Size(), c.size) << c.d;
        EXPECT_FLOAT_EQ(p.Length(), c.length) << c.d;
        float end[3];
        p.GetEndPosition(end);
        EXPECT_FLOAT_EQ(end[2], c.endZ) << c.d;
    }
    // A cut on the segment that ends at a link with an action ends the path before the link.
    int special = -1;
    for (int i = 0; i < data->Count(7); ++i)
        if (data->Link(i).m_bAction == 7)
            special = i;
    ASSERT_GE(special, 0);
    float target[3];
    PF4::EPathWayActions action = PF4::PATHWAY_NONE;
    unsigned long flags = 0;
    data->MapNodeIdx(PF4::ZDataRef::Make(PF4::ZDataRef::LINK, special, 0, 0), target, nullptr, action, flags);
    EXPECT_EQ(action, 7);
    PF4::ZPath p(buffer, 10);
    p.m_pInterface = data.get();
    const float before[3] = {target[0] - 100, target[1], target[2]};
    p.AddVertex(before);
    p.AddRef(PF4::ZDataRef::Make(PF4::ZDataRef::LINK, special, target[0], target[2]));
    EXPECT_FLOAT_EQ(p.Length(), 100);
    EXPECT_TRUE(p.CutAtDistance(50));
    EXPECT_EQ(p.Size(), 1);
    EXPECT_FLOAT_EQ(p.Length(), 0);

    PF4::ZPath single(buffer, 10);
    const float only[3] = {1, 2, 3};
    single.AddVertex(only);
    float out[3] = {9, 9, 9};
    EXPECT_FALSE(single.PositionAtDistance(1, out));
    EXPECT_EQ(out[0], 9);
    PF4::ZPath q = make();
    ASSERT_TRUE(q.PositionAtDistance(150, out));
    EXPECT_FLOAT_EQ(out[0], 100);
    EXPECT_FLOAT_EQ(out[2], 50);
    EXPECT_FLOAT_EQ(q.GetDistanceFromStart(2), 200);

    // A fifth free vertex is dropped.
    PF4::ZPath five(buffer, 10);
    for (int i = 0; i < 5; ++i) {
        const float v[3] = {static_cast<float>(i), 0, 0};
        five.AddVertex(v);
    }
    EXPECT_EQ(five.Size(), 4);
    EXPECT_EQ(five.m_iCustom, 4);
}

TEST(ActorsNavPath, PoolsTakeTheSmallestFreeBlock)
{
    auto data = NavRuntimeOf("grid");
    PF4::ZDataRef buffer[200];
    PF4::ZPath eleven(buffer, 200);
    eleven.m_pInterface = data.get();
    for (int i = 0; i < 11; ++i)
        eleven.AddRef(PF4::ZDataRef::Make(PF4::ZDataRef::GATE, i, data->Gate(i).m_fX, data->Gate(i).m_fZ));
    std::vector<PF4::ZPath> held(60);
    int k = 0;
    for (; k < 20; ++k) {
        ASSERT_TRUE(data->AllocateBufferPath(eleven, &held[k]));
        EXPECT_EQ(held[k].m_iCapacity, 30);
    }
    for (; k < 30; ++k) {
        ASSERT_TRUE(data->AllocateBufferPath(eleven, &held[k]));
        EXPECT_EQ(held[k].m_iCapacity, 200);
        EXPECT_EQ(std::memcmp(held[k].m_pBuffer, buffer, sizeof(PF4::ZDataRef) * 11), 0);
    }
    EXPECT_FALSE(data->AllocateBufferPath(eleven, &held[k]));
    // With the 10-vertex blocks also taken, a found path is reported without vertices.
    PF4::ZPath two(buffer, 200);
    two.m_pInterface = data.get();
    two.AddRef(eleven.GetRef(0));
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(data->AllocateBufferPath(two, &held[30 + i]));
    PF4::ZPath result;
    EXPECT_TRUE(Find(*data, result, 20, 20, 150, 170, 0xFFFF));
    EXPECT_EQ(result.Size(), 0);
    for (int i = 0; i < 50; ++i)
        data->FreePath(&held[i]);
    EXPECT_EQ(held[0].m_pBuffer, nullptr);
    ASSERT_TRUE(Find(*data, result, 20, 20, 150, 170, 0xFFFF));
    EXPECT_EQ(result.m_iCapacity, 10);
    data->FreePath(&result);
    // A buffer from no pool is left alone.
    data->FreePath(&eleven);
    EXPECT_EQ(eleven.m_pBuffer, buffer);
}

std::string SavePath(PF4::ZPath& path)
{
    kvntest::StringOutput control;
    {
        ZPackedOutput out(control, nullptr, ISerializerStream::EType(3), ISerializerStream::EContent(1), false);
        path.LoadSave(out, true);
        out.End();
    }
    return control.data;
}

void LoadPath(PF4::ZPath& path, const std::string& bytes)
{
    kvntest::StringInput source(bytes);
    ZInputStream in(source);
    ZPackedInput reader(in, nullptr);
    path.LoadSave(reader, false);
}

TEST(ActorsNavPath, SavedPathsLoadAndSaveAgain)
{
    auto data = NavRuntimeOf("twograph");
    PF4::ZPath found;
    ASSERT_TRUE(Find(*data, found, 100, 100, 1100, 100, 0x0001));   // over the special passage
    ASSERT_GT(found.Size(), 3);
    const std::string saved = SavePath(found);
    PF4::ZPath loaded;
    loaded.m_pInterface = data.get();
    LoadPath(loaded, saved);
    ASSERT_EQ(loaded.Size(), found.Size());
    EXPECT_NE(loaded.m_pBuffer, found.m_pBuffer);
    EXPECT_EQ(SavePath(loaded), saved);
    data->FreePath(&loaded);

    // Damaged saves load empty: too many vertices, a free vertex beyond the fourth, a reference
    // outside the data.
    struct SCase {
        const char* what;
        std::function<void(PF4::ZPath&)> damage;
    } cases[] = {
        {"201 vertices", [](PF4::ZPath& p) { p.m_iSize = 201; }},
        {"custom index 5", [](PF4::ZPath& p) { p.m_pBuffer[0] = PF4::ZDataRef::Make(3, 5, 0, 0); }},
        {"gate 9999", [](PF4::ZPath& p) { p.m_pBuffer[1] = PF4::ZDataRef::Make(0, 9999, 0, 0); }},
        {"link 500", [](PF4::ZPath& p) { p.m_pBuffer[1] = PF4::ZDataRef::Make(2, 500, 0, 0); }},
    };
    for (const SCase& c : cases) {
        PF4::ZDataRef big[250];
        PF4::ZPath copy(big, 250);
        std::memcpy(big, found.m_pBuffer, sizeof(PF4::ZDataRef) * found.Size());
        copy.m_iSize = found.Size();
        copy.m_iCustom = found.m_iCustom;
        std::memcpy(copy.m_vVertices, found.m_vVertices, sizeof copy.m_vVertices);
        c.damage(copy);
        PF4::ZPath target;
        target.m_pInterface = data.get();
        LoadPath(target, SavePath(copy));
        EXPECT_EQ(target.Size(), 0) << c.what;
        EXPECT_EQ(target.m_pBuffer, nullptr) << c.what;
    }
    data->FreePath(&found);
}

}  // namespace

namespace {

// One request on one state gives one path, bit for bit, however many searches ran before.
TEST(ActorsNavPath, SearchesRepeatOnALargeBlock)
{
    auto data = NavRuntimeOf("bench2000");   // 20 x 100 cells
    std::vector<std::string> first;
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 40; ++i) {
            const float sx = 30 + (i * 733) % 4000, sz = 30 + (i * 1931) % 20000;
            const float gx = 30 + (i * 1277) % 4000, gz = 30 + (i * 389) % 20000;
            PF4::ZPath path;
            const bool found = Find(*data, path, sx, sz, gx, gz, 0xFFFF);
            std::string bytes(1, found ? '1' : '0');
            bytes.append(reinterpret_cast<const char*>(path.m_pBuffer), sizeof(PF4::ZDataRef) * path.Size());
            if (round == 0)
                first.push_back(bytes);
            else
                EXPECT_EQ(bytes, first[i]) << i;
            data->FreePath(&path);
        }
}

}  // namespace

namespace {

// The search holds 1,000 nodes: a route across the whole 2,000-cell block runs out of them and
// fails (though the cells are all connected), a shorter one fits.
TEST(ActorsNavPath, TheNodeTableEndsLongSearches)
{
    auto data = NavRuntimeOf("bench2000");
    PF4::ZPath path;
    EXPECT_FALSE(Find(*data, path, 30, 30, 3970, 19970, 0xFFFF));
    EXPECT_EQ(path.Size(), 0);
    EXPECT_TRUE(Find(*data, path, 30, 30, 3970, 1970, 0xFFFF));
    data->FreePath(&path);

    // 249 gates in a row: the chain is taken back 200 pairs only, and the path stays in its
    // buffer (a straight corridor needs no bends).
    auto corridor = NavRuntimeOf("corridor");
    ASSERT_TRUE(Find(*corridor, path, 50, 100, 49950, 100, 0xFFFF));
    EXPECT_GE(path.Size(), 2);
    EXPECT_LE(path.Size(), 200);
    float end[3];
    path.GetEndPosition(end);
    EXPECT_FLOAT_EQ(end[0], 49950);
    corridor->FreePath(&path);
}

}  // namespace

namespace {

// A portal of 100 narrows by 0.4 k from its first corner and 0.9 k from its second (k = 95): the
// ends pass each other and are used as they are, so the path bends at the second corner's end.
TEST(ActorsNavPath, CrossedPortalEndsStayUnswapped)
{
    auto data = NavRuntimeOf("narrow");
    PF4::ZPath path;
    ASSERT_TRUE(Find(*data, path, 100, 50, 300, 50, 0xFFFF));
    ASSERT_EQ(path.Size(), 3);
    EXPECT_EQ(path.GetRef(1).Type(), PF4::ZDataRef::CORNER);
    float v[3];
    path.GetPosition(1, v);
    EXPECT_FLOAT_EQ(v[0], 200);
    EXPECT_FLOAT_EQ(v[2], 85.5f);
    EXPECT_NEAR(path.Length(), 2 * std::hypot(100.0f, 35.5f), 0.01);
    data->FreePath(&path);

    // A location saves its named fields and reads them back.
    PF4::ZLocation where = NavAt(*data, 120, 0, 40), back;
    kvntest::StringOutput control;
    {
        ZPackedOutput out(control, nullptr, ISerializerStream::EType(3), ISerializerStream::EContent(1), false);
        where.LoadSave(out);
        out.End();
    }
    kvntest::StringInput source(control.data);
    ZInputStream in(source);
    ZPackedInput reader(in, nullptr);
    back.LoadSave(reader);
    EXPECT_EQ(back.m_iComponent, where.m_iComponent);
    EXPECT_EQ(back.m_iGraph, where.m_iGraph);
    EXPECT_EQ(back.m_bInside, 1);
    EXPECT_EQ(std::memcmp(back.m_vPos, where.m_vPos, sizeof where.m_vPos), 0);
}

}  // namespace

namespace {

// Nodes of equal f leave the open list newest first, and an improved node rises above the nodes
// that already had its new f; the records stay where they were made.
TEST(ActorsNavPath, EqualEstimatesLeaveNewestFirst)
{
    auto list = std::make_unique<PF4RunTime::ZOpenNodeList>();
    int16_t gateToNode[8];
    std::memset(gateToNode, 0xFF, sizeof gateToNode);
    list->m_pGateToNode = gateToNode;
    struct SOffer {
        int gate;
        float f;
    } offers[] = {{0, 10}, {1, 10}, {2, 20}, {3, 15}, {2, 15}, {4, 10}, {1, 10}, {5, 12}};
    for (const SOffer& o : offers)
        ASSERT_TRUE(list->SetNodeData(o.gate, -1, -1, -2, o.gate, o.f, o.f));
    const int order[] = {4, 1, 0, 5, 2, 3};   // gate 1 offered again at equal f: unchanged
    for (int gate : order) {
        const int slot = list->ExtractMin();
        ASSERT_GE(slot, 0);
        EXPECT_EQ(list->m_aNodes[slot].m_iGate, gate);
        EXPECT_EQ(slot, gateToNode[gate]);
    }
    EXPECT_EQ(list->ExtractMin(), -1);
    EXPECT_TRUE(list->SetNodeData(0, -1, -1, -2, 0, 1, 1));   // a closed node is kept as it is
    EXPECT_EQ(list->NodeOfGate(0)->m_fF, 10);
    EXPECT_EQ(list->ExtractMin(), -1);
    list->ResetUsedNodeData();
    for (int16_t slot : gateToNode)
        EXPECT_EQ(slot, -1);
}

// The saved fields of a location and a path, by name and in this order.
TEST(ActorsNavPath, SavedFieldsComeInTheirOrder)
{
    auto data = NavRuntimeOf("twograph");
    PF4::ZPath found;
    ASSERT_TRUE(Find(*data, found, 100, 100, 1100, 100, 0x0001));
    PF4::ZLocation where = NavAt(*data, 120, 0, 40);
    auto save = [](const std::function<void(ISerializerStream&)>& write) {
        kvntest::StringOutput control;
        {
            ZPackedOutput out(control, nullptr, ISerializerStream::EType(3), ISerializerStream::EContent(1), false);
            write(out);
            out.End();
        }
        return control.data;
    };
    const std::string path = save([&](ISerializerStream& s) { found.LoadSave(s, true); });
    const std::string expected = save([&](ISerializerStream& s) {
        const char* names[4] = {"m_Vertices0", "m_Vertices1", "m_Vertices2", "m_Vertices3"};
        for (int k = 0; k < 4; ++k)
            s.Exchange(names[k], found.m_vVertices[k]);
        s.Exchange("m_CustomVertices", found.m_iCustom);
        s.Exchange("m_Size", found.m_iSize);
        s.Exchange("m_Cost", found.m_fCost);
        for (int i = 0; i < found.Size(); ++i) {
            const PF4::ZDataRef ref = found.GetRef(i);
            unsigned short id = static_cast<unsigned short>(ref.m_wId & 0x3FFF);
            unsigned short type = static_cast<unsigned short>(ref.m_wId >> 14);
            float pos[2] = {ref.m_fX, ref.m_fZ};
            s.Exchange("m_Id", id);
            s.Exchange("m_Type", type);
            s.Exchange("m_Pos", pos);
        }
    });
    EXPECT_EQ(path, expected);
    const std::string location = save([&](ISerializerStream& s) { where.LoadSave(s); });
    const std::string expectedLocation = save([&](ISerializerStream& s) {
        short component = where.m_iComponent, graph = where.m_iGraph, inside = where.m_bInside;
        s.Exchange("m_Component", component);
        s.Exchange("m_Graph", graph);
        s.Exchange("m_Inside", inside);
        s.Exchange("m_vPos", where.m_vPos);
    });
    EXPECT_EQ(location, expectedLocation);
    data->FreePath(&found);
}

}  // namespace
