/*
 * Checks the compiled octree reader by building trees from quantised boxes with the oracle's
 * compiler and comparing what the walks report with exhaustive scans over the same boxes. Each
 * query carries an SFound, which the walk passes to a callback that either collects ids or narrows
 * the best hit fraction. Beyond the random comparison, hand-picked cases pin the inclusive and
 * exclusive edges, remapping in place, and the validity rules, the last by patching single fields
 * of a good tree. A reader points into the byte vector it was built from, so that vector has to
 * outlive it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "engine/animphys/octreecompiled.h"
#include "engine/animphys/tests/octreeoracle.h"

using octreeoracle::SBox;

namespace {

// Extends the walk's own info record, so a callback given the base pointer can cast back and reach
// the test's data. That cast is valid only while queries using these callbacks are started with an
// SFound.
struct SFound : SRecurseInfoCompiled {
    std::vector<uint32_t> m_Ids;
    const ZOctreeCompiled* m_pTree = nullptr;
    const std::vector<SBox>* m_pBoxes = nullptr;
    const float* m_pStart = nullptr;  // quantised segment, for the nearest-hit callback
    const float* m_pDelta = nullptr;
};

// Leaves the best fraction alone, so a segment walk goes on to report the boxes behind the first
// one hit. Repeated ids are kept, which lets a double report show up in the comparison.
int Collect(uint32_t id, SRecurseInfoCompiled* info)
{
    static_cast<SFound*>(info)->m_Ids.push_back(id);
    return 1;
}

// Lowers the best fraction to the entry of the box the walk hands over.
int Nearest(uint32_t id, SRecurseInfoCompiled* info)
{
    // The id is used as an index into the box list, so this callback needs boxes whose ids equal
    // their positions, as RandomBoxes makes them.
    auto* f = static_cast<SFound*>(info);
    float t;
    if (!octreeoracle::SegmentHits((*f->m_pBoxes)[id], f->m_pStart, f->m_pDelta, f->m_fBestFraction, &t))
        return 0;
    f->m_fBestFraction = t;
    return 1;
}

SFound Query(int (*callback)(uint32_t, SRecurseInfoCompiled*) = Collect)
{
    SFound f{};
    // 1.0 is the far end of the segment, so the whole length counts until a callback lowers it.
    f.m_fBestFraction = 1.0f;
    f.m_pCallback = callback;
    return f;
}

// Nodes start at byte 20 and take 6 bytes: field 0 packs the octant (bits 0-2), object count (bits
// 3-14) and last-sibling mark (bit 15), field 1 is the first child's index, field 2 the first
// object's. Node 1, field 2 is therefore at 20 + 6 + 4 = 30.
void SetNode(std::vector<uint8_t>& d, int i, int field, uint16_t v) { std::memcpy(&d[20 + 6 * i + 2 * field], &v, 2); }
void SetWord(std::vector<uint8_t>& d, size_t at, uint32_t v) { std::memcpy(&d[at], &v, 4); }

// The tree reports in node order and the scans in box order, so both sides are sorted before they
// are compared.
std::vector<uint32_t> Sorted(std::vector<uint32_t> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

std::vector<SBox> RandomBoxes(std::mt19937& rng, uint32_t n)
{
    std::vector<SBox> boxes;
    std::uniform_int_distribution<int> pos(0, 65535), shift(2, 15);
    for (uint32_t i = 0; i < n; ++i) {
        SBox b{i, {}, {}};
        // Extents run from 4 to 32768 in powers of two, which spreads the boxes over shallow and
        // deep nodes.
        const int extent = 1 << shift(rng);
        for (int k = 0; k < 3; ++k) {
            const int lo = pos(rng);
            // Capped to stay within 16 bits: a low of 65000 plus 20000 gives 65535, not a wrapped
            // value below the minimum.
            const int hi = std::min(65535, lo + static_cast<int>(rng() % extent));
            b.m_nMin[k] = static_cast<uint16_t>(lo);
            b.m_nMax[k] = static_cast<uint16_t>(hi);
        }
        boxes.push_back(b);
    }
    return boxes;
}

}  // namespace

TEST(AnimphysOctreeCompiled, RandomQueriesAgreeWithExhaustiveScans)
{
    std::mt19937 rng(24);
    const float origin[3] = {-100.0f, 50.0f, 0.0f};
    const float scale = 8.0f;  // the cube spans 8192 world units
    const std::vector<SBox> boxes = RandomBoxes(rng, 700);
    std::vector<uint8_t> data = octreeoracle::CompileTree(boxes, origin, scale);
    ZOctreeCompiled tree(data.data(), static_cast<uint32_t>(data.size()));
    ASSERT_TRUE(tree.IsValid());
    ASSERT_GT(tree.NodeCount(), 50u);
    // The cube reaches 4096 units either side of the origin, so points up to 4300 away also fall
    // outside it and exercise clamping and clipping.
    std::uniform_real_distribution<float> world(-4300.0f, 4300.0f), small(-300.0f, 300.0f);
    auto point = [&](float* p) {
        for (int k = 0; k < 3; ++k)
            p[k] = origin[k] + world(rng);
    };
    for (int q = 0; q < 10000; ++q) {
        SCOPED_TRACE(q);
        const int kind = q % 4;
        float a[3], b[3];
        point(a);
        // The second point alternates between near and far in groups of four queries, so each kind
        // gets both: q = 1 is a small cube, q = 5 a large one.
        for (int k = 0; k < 3; ++k)
            b[k] = (q % 8 < 4) ? a[k] + small(rng) : origin[k] + world(rng);
        std::vector<uint32_t> expect;
        SFound f = Query();
        if (kind == 0) {
            const long p[3] = {tree.Quantise(a[0], 0), tree.Quantise(a[1], 1), tree.Quantise(a[2], 2)};
            for (const SBox& box : boxes)
                if (octreeoracle::PointIn(box, p))
                    expect.push_back(box.m_lId);
            tree.CheckPoint(&f, a);
        } else if (kind == 1) {
            float lo[3], hi[3];
            long ql[3], qh[3];
            bool none = false;
            for (int k = 0; k < 3; ++k) {
                lo[k] = std::min(a[k], b[k]);
                hi[k] = std::max(a[k], b[k]);
                // The limits matter at the rim. With the low end raised to 0, a box whose maximum
                // is 0 fails the strict test; with the high end held at 65534, a box whose minimum
                // is 65535 is not reported.
                ql[k] = std::max(0L, tree.Quantise(lo[k], k));
                qh[k] = std::min(65534L, tree.Quantise(hi[k], k));
                none = none || tree.Quantise(lo[k], k) >= 65536 || tree.Quantise(hi[k], k) < 0;
            }
            for (const SBox& box : boxes)
                if (!none && octreeoracle::CubeHits(box, ql, qh))
                    expect.push_back(box.m_lId);
            tree.CheckCube(&f, lo, hi);
        } else {
            float s[3], d[3];
            for (int k = 0; k < 3; ++k) {
                s[k] = tree.QuantiseFloat(a[k], k);
                d[k] = tree.QuantiseFloat(b[k], k) - s[k];
            }
            float best = 1.0f, t;
            // The limit stays at 1.0 here rather than shrinking to the best so far, because the
            // collecting query needs all touched boxes.
            for (const SBox& box : boxes)
                if (octreeoracle::SegmentHits(box, s, d, 1.0f, &t)) {
                    expect.push_back(box.m_lId);
                    best = std::min(best, t);
                }
            if (kind == 2) {
                EXPECT_EQ(tree.CheckLinesegment(&f, a, b), expect.empty() ? 0 : 1);
            } else {
                SFound n = Query(Nearest);
                n.m_pBoxes = &boxes;
                n.m_pStart = s;
                n.m_pDelta = d;
                EXPECT_EQ(tree.CheckLinesegment(&n, a, b), expect.empty() ? 0 : 1);
                // Exact equality is fair, since both values come from SegmentHits on the same
                // start and delta. With no hit, both remain 1.0.
                EXPECT_EQ(n.m_fBestFraction, best);
                // This kind gathers no ids, so the list comparison below would fail whenever a box
                // was hit.
                continue;
            }
        }
        ASSERT_EQ(Sorted(f.m_Ids), Sorted(expect));
    }
}

TEST(AnimphysOctreeCompiled, BoundsClampingAndClippingFollowTheQuantisedRules)
{
    const float origin[3] = {0, 0, 0};
    // Object 0: 100..200 on every axis; object 1: the top corner; object 2 at 4095 objects' node.
    std::vector<SBox> boxes = {{0, {100, 100, 100}, {200, 200, 200}}, {1, {65000, 65000, 65000}, {65535, 65535, 65535}}};
    std::vector<uint8_t> data = octreeoracle::CompileTree(boxes, origin, 1.0f);
    ZOctreeCompiled tree(data.data(), static_cast<uint32_t>(data.size()));
    ASSERT_TRUE(tree.IsValid());
    // With origin 0 and scale 1 the cube starts at world -32768, so quantised 100 is world -32668.
    auto at = [](float v) { return v - 32768.0f; };  // world value of a quantised one
    struct PointCase {
        float p;
        bool in;
    } points[] = {{at(200.0f), true}, {at(200.9f), true}, {at(201.0f), false}, {at(100.0f), true}, {at(99.5f), false}};
    // Quantising rounds down and both box edges are inclusive: 200.9 becomes 200 and is inside,
    // 99.5 becomes 99 and is not. Only x varies; y and z stay at 150.
    for (const PointCase& c : points) {
        SFound f = Query();
        const float p[3] = {c.p, at(150), at(150)};
        tree.CheckPoint(&f, p);
        EXPECT_EQ(std::count(f.m_Ids.begin(), f.m_Ids.end(), 0u), c.in ? 1 : 0) << c.p;
    }
    struct CubeCase {
        float lo, hi;
        std::vector<uint32_t> ids;
    } cubes[] = {
        {at(50), at(100), {0}},            // the object's minimum equals the query's maximum
        {at(200), at(300), {}},            // the object's maximum equals the query's minimum
        {at(60000), at(90000), {1}},       // a maximum beyond the cube is clamped
        {at(65536), at(70000), {}},        // a minimum of 65536 reports nothing
        {at(-900), at(-1), {}},            // wholly below
    };
    for (const CubeCase& c : cubes) {
        SFound f = Query();
        const float lo[3] = {c.lo, c.lo, c.lo}, hi[3] = {c.hi, c.hi, c.hi};
        tree.CheckCube(&f, lo, hi);
        EXPECT_EQ(Sorted(f.m_Ids), c.ids) << c.lo;
    }
    struct LineCase {
        float a[3], b[3];
        std::vector<uint32_t> ids;
    } lines[] = {
        {{at(-5000), at(150), at(150)}, {at(1000), at(150), at(150)}, {0}},  // starts outside, clipped
        {{at(150), at(150), at(-5000)}, {at(150), at(150), at(90000)}, {0}},  // both ends outside
        {{at(-5000), at(-10), at(150)}, {at(1000), at(-10), at(150)}, {}},    // passes beside the cube
        {{at(150), at(150), at(150)}, {at(150), at(150), at(150)}, {0}},      // a point inside
    };
    // In the first case the segment enters object 0 at x = 100, which is 5100 of its 6000 units,
    // or 0.85 along.
    for (const LineCase& c : lines) {
        SFound f = Query();
        EXPECT_EQ(tree.CheckLinesegment(&f, c.a, c.b), c.ids.empty() ? 0 : 1);
        EXPECT_EQ(Sorted(f.m_Ids), c.ids);
    }
    // A node with 4095 objects is valid and reports them all.
    std::vector<SBox> many(4095, SBox{7, {0, 0, 0}, {65535, 65535, 65535}});
    // 4095 is the most the 12-bit count can hold; one more would carry into the last-sibling bit.
    // Boxes this large fit no child, so they all stay in the root.
    std::vector<uint8_t> full = octreeoracle::CompileTree(many, origin, 1.0f);
    ZOctreeCompiled big(full.data(), static_cast<uint32_t>(full.size()));
    ASSERT_TRUE(big.IsValid());
    SFound f = Query();
    big.GetEverything(&f);
    EXPECT_EQ(f.m_Ids.size(), 4095u);
}

TEST(AnimphysOctreeCompiled, EverythingAndRemappingWalkEveryObjectOnce)
{
    std::mt19937 rng(7);
    const float origin[3] = {0, 0, 0};
    const std::vector<SBox> boxes = RandomBoxes(rng, 300);
    std::vector<uint8_t> data = octreeoracle::CompileTree(boxes, origin, 1.0f);
    ZOctreeCompiled tree(data.data(), static_cast<uint32_t>(data.size()));
    // The mapping exposes an object visited twice: id 299 should become 599, and a second pass
    // would make it 1199.
    tree.RemapObjects([](uint32_t id) { return id * 2 + 1; });
    SFound f = Query();
    tree.GetEverything(&f);
    std::vector<uint32_t> expect;
    for (const SBox& b : boxes)
        expect.push_back(b.m_lId * 2 + 1);
    EXPECT_EQ(Sorted(f.m_Ids), Sorted(expect));
    // The remapped ids are in the data itself.
    ZOctreeCompiled again(data.data(), static_cast<uint32_t>(data.size()));
    SFound g = Query();
    again.GetEverything(&g);
    EXPECT_EQ(Sorted(g.m_Ids), Sorted(expect));
}

TEST(AnimphysOctreeCompiled, DamagedTreesAreRejectedAndAnswerNothing)
{
    const float origin[3] = {0, 0, 0};
    // Root with two children (1 and 2), each holding one object; room ids at 8 are made valid
    // by the cases that need them.
    std::vector<SBox> boxes = {{0, {10, 10, 10}, {20, 20, 20}}, {1, {60000, 60000, 60000}, {60010, 60010, 60010}}};
    // The depth cap of 1 fixes the layout the cases patch: three nodes end at byte 38, the object
    // table starts at 40 and its two 16-byte entries end at 72. Uncapped, these small boxes would
    // sink further and the node numbers would change.
    const std::vector<uint8_t> good = octreeoracle::CompileTree(boxes, origin, 1.0f, 1);
    {
        ZOctreeCompiled tree(good.data(), static_cast<uint32_t>(good.size()));
        ASSERT_TRUE(tree.IsValid());
        ASSERT_EQ(tree.NodeCount(), 3u);
    }
    struct Case {
        const char* what;
        void (*damage)(std::vector<uint8_t>&);
    };
    const Case cases[] = {
        {"child outside the node array", [](std::vector<uint8_t>& d) { SetNode(d, 0, 1, 40); }},
        {"child pointing back at itself", [](std::vector<uint8_t>& d) { SetNode(d, 1, 1, 1); }},
        {"object range past the table", [](std::vector<uint8_t>& d) { SetNode(d, 1, 2, 2); }},
        {"object count past the table",
         [](std::vector<uint8_t>& d) { SetNode(d, 1, 0, static_cast<uint16_t>(0x8000 | (9 << 3))); }},
        {"no last child among eight",
         [](std::vector<uint8_t>& d) {
             uint16_t f;
             std::memcpy(&f, &d[20 + 6 * 2], 2);
             // Only bit 15 is cleared, keeping octant and count. Node 2 is the last in the array,
             // so its run of siblings now has no end.
             SetNode(d, 2, 0, static_cast<uint16_t>(f & 0x7FFF));
         }},
        {"table offset past the data", [](std::vector<uint8_t>& d) { SetWord(d, 0, 4000); }},
        {"table offset inside the header", [](std::vector<uint8_t>& d) { SetWord(d, 0, 8); }},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bad = good;
        c.damage(bad);
        ZOctreeCompiled tree(bad.data(), static_cast<uint32_t>(bad.size()));
        EXPECT_FALSE(tree.IsValid()) << c.what;
        SFound f = Query();
        // Larger than the whole cube, so on the undamaged tree this query would find both objects.
        const float lo[3] = {-40000, -40000, -40000}, hi[3] = {40000, 40000, 40000};
        tree.CheckCube(&f, lo, hi);
        tree.GetEverything(&f);
        tree.CheckPoint(&f, lo);
        EXPECT_EQ(tree.CheckLinesegment(&f, lo, hi), 0);
        EXPECT_TRUE(f.m_Ids.empty()) << c.what;
    }
    // Deeper than 16 levels: a chain of 18 nodes, each the single child of the one before.
    std::vector<uint8_t> deep(20 + 6 * 18 + 4, 0);
    const uint32_t table = static_cast<uint32_t>(deep.size());
    SetWord(deep, 0, table);
    for (int i = 0; i < 18; ++i) {
        // Octant 0, no objects, marked as last sibling. A first child of 0 means none, as index 0
        // is the root.
        SetNode(deep, i, 0, 0x8000);
        SetNode(deep, i, 1, static_cast<uint16_t>(i + 1 < 18 ? i + 1 : 0));
    }
    // The root is at depth 0, which puts node 17 at depth 17, one too deep.
    EXPECT_FALSE(ZOctreeCompiled(deep.data(), table).IsValid());
    SetNode(deep, 16, 1, 0);  // 17 nodes: the last at depth 16
    EXPECT_TRUE(ZOctreeCompiled(deep.data(), table).IsValid());
    // Room trees: every object id must name an 84-byte record inside the data.
    std::vector<uint8_t> rooms = good;
    rooms.resize(rooms.size() + 84, 0);
    uint32_t at;
    std::memcpy(&at, good.data(), 4);
    const uint32_t size = static_cast<uint32_t>(rooms.size());
    // Both ids are set to 72, where the appended record begins; 72 + 84 = 156 is exactly the data
    // size, so the record just fits.
    SetWord(rooms, at, size - 84);
    SetWord(rooms, at + 16, size - 84);
    EXPECT_TRUE(ZOctreeCompiled(rooms.data(), size, EOctreeIds::kRoomRecords).IsValid());
    // Four bytes further on, the record would end at 160, past the 156 available.
    SetWord(rooms, at + 16, size - 80);
    EXPECT_FALSE(ZOctreeCompiled(rooms.data(), size, EOctreeIds::kRoomRecords).IsValid());
    // The same bytes pass when ids carry no meaning, so it is the room rule alone that refuses
    // them above.
    EXPECT_TRUE(ZOctreeCompiled(rooms.data(), size, EOctreeIds::kAny).IsValid());
}
