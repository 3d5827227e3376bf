/*
 * Checks two octree queries, a box query and a segment query, against a plain loop over the items.
 * Random items are put into a pointer tree, flattened into the node and item arrays the kernel
 * reads, and queried; callbacks record the reported ids in the global s_Query, whose called set
 * must be cleared before a new count. Further tests pin down exact bounds with hand-made trees and
 * check that damaged node arrays end the walk with a limited number of calls. Coordinates run from
 * 0 to 65535, and query bounds are also passed shifted down by 32768.
 */
#include "engine/foundation/octreekernel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <set>
#include <vector>

namespace {

// A loose octree built the way the collision compiler lays it out: each item sits in the deepest
// node whose loose cell (twice the node's cell) holds it; children follow one another.
struct STestTree {
    // nodes[0] is the root; nodes refer to their children and items by index into these two
    // vectors.
    std::vector<ZNodeCompiled> nodes;
    std::vector<ZItemCompiled> items;
};

struct SBuildNode {
    std::vector<ZItemCompiled> items;
    std::unique_ptr<SBuildNode> children[8];
};

void Insert(SBuildNode* node, const ZItemCompiled& item, double cx, double cy, double cz, double size, int depth)
{
    // Nodes at depth 7 take whatever reaches them; their cells are 65536 / 128 = 512 wide.
    if (depth < 7) {
        double c[3] = {cx, cy, cz};
        unsigned oct = 0;
        double cc[3];
        for (int a = 0; a < 3; ++a) {
            // The item's midpoint picks the octant, one bit per axis. From the root's centre 32768
            // and size 65536, the child centres lie at 16384 and 49152.
            double mid = (item.m_uMin[a] + double(item.m_uMax[a])) / 2;
            bool pos = mid >= c[a];
            oct |= pos ? (1u << a) : 0u;
            cc[a] = c[a] + (pos ? size / 4 : -size / 4);
        }
        double half = size / 2;  // the child's loose box is its centre ± its cell size
        bool fits = true;
        // One unit is kept free on each side: the low child of the root has the loose box -16384
        // to 49152 and takes items up to 49151.
        for (int a = 0; a < 3; ++a)
            fits = fits && item.m_uMin[a] >= cc[a] - half + 1 && item.m_uMax[a] <= cc[a] + half - 1;
        if (fits) {
            if (!node->children[oct])
                node->children[oct] = std::make_unique<SBuildNode>();
            Insert(node->children[oct].get(), item, cc[0], cc[1], cc[2], size / 2, depth + 1);
            return;
        }
    }
    // The item stays here when the child's loose box cannot hold it or the depth limit is reached.
    node->items.push_back(item);
}

STestTree Flatten(const SBuildNode& root)
{
    STestTree t;
    struct Pending {
        const SBuildNode* node;
        size_t index;
    };
    // Working through a queue lets the children of one node be appended together, so one first
    // index is enough to find them.
    std::vector<Pending> queue{{&root, 0}};
    t.nodes.push_back({});
    for (size_t q = 0; q < queue.size(); ++q) {
        const SBuildNode* n = queue[q].node;
        // This reference points into t.nodes and is last used before the push_back calls below,
        // which may move the vector.
        ZNodeCompiled& out = t.nodes[queue[q].index];
        // Octant (bits 0 to 2) and last-child mark (bit 15) were set by the parent; the item count
        // goes into the 12 bits between, enough for up to 4095 items.
        out.m_uFlags = uint16_t((out.m_uFlags & 0x8007u) | (n->items.size() << 3));
        out.m_uFirstItem = uint16_t(t.items.size());
        t.items.insert(t.items.end(), n->items.begin(), n->items.end());
        std::vector<unsigned> octs;
        for (unsigned o = 0; o < 8; ++o)
            if (n->children[o])
                octs.push_back(o);
        // Siblings may come in an arbitrary octant order; the seed q makes the shuffle repeatable.
        std::shuffle(octs.begin(), octs.end(), std::mt19937(unsigned(q)));
        // 0 can mean no children because index 0 is the root, which is nobody's child.
        out.m_uFirstChild = octs.empty() ? 0 : uint16_t(t.nodes.size());
        for (size_t k = 0; k < octs.size(); ++k) {
            ZNodeCompiled child{};
            child.m_uFlags = uint16_t(octs[k] | (k + 1 == octs.size() ? 0x8000u : 0u));
            queue.push_back({n->children[octs[k]].get(), t.nodes.size()});
            t.nodes.push_back(child);
        }
    }
    return t;
}

STestTree RandomTree(std::mt19937& rng, int count)
{
    SBuildNode root;
    // Sizes are spread evenly over their logarithm, from 1 to 12000, so small items that can sink
    // deep and large ones that stay near the root both occur.
    std::uniform_real_distribution<double> pos(0, 65535), logSize(0, std::log(12000.0));
    for (int i = 0; i < count; ++i) {
        ZItemCompiled it{};
        it.m_uId = uint32_t(1000 + i);
        for (int a = 0; a < 3; ++a) {
            double s = std::exp(logSize(rng));
            double lo = std::clamp(pos(rng), 0.0, 65535.0 - s);
            it.m_uMin[a] = uint16_t(lo);
            it.m_uMax[a] = uint16_t(std::min(65535.0, lo + s));
        }
        Insert(&root, it, 32768, 32768, 32768, 65536, 0);
    }
    return Flatten(root);
}

// What the callbacks see.
struct SQueryState {
    const STestTree* tree = nullptr;
    // Points into the current tree's items, so it must be filled again for each new tree.
    std::vector<const ZItemCompiled*> byId;  // index id - 1000
    float start[3], delta[3];
    std::multiset<uint32_t> called;
} s_Query;


// Entry fraction of the segment into the item's box, by the same slab rule as the kernel.
bool Entry(const ZItemCompiled& it, float limit, float* t)
{
    // Calling the kernel's own LineHitsBox gives the same rounding, which lets the best fractions
    // be compared exactly.
    SLineOct oct{};
    for (int a = 0; a < 3; ++a) {
        oct.m_vStart[a] = s_Query.start[a];
        oct.m_vDelta[a] = s_Query.delta[a];
    }
    oct.m_fBestFraction = limit;
    float lo[3] = {float(it.m_uMin[0]), float(it.m_uMin[1]), float(it.m_uMin[2])};
    float hi[3] = {float(it.m_uMax[0]), float(it.m_uMax[1]), float(it.m_uMax[2])};
    return LineHitsBox(&oct, lo, hi, t);
}

int RecordCallback(uint32_t id, SRecurseInfoCompiled*)
{
    // Returning 0 reports no hit, so the best fraction stays and the walk is not shortened.
    s_Query.called.insert(id);
    return 0;
}

// Every other item is solid: the hit lies at the item's entry fraction.
int SolidCallback(uint32_t id, SRecurseInfoCompiled* info)
{
    s_Query.called.insert(id);
    if (id % 2 != 0)
        return 0;
    float t;
    // The limit 2 lies beyond the segment's end at 1, so the cut is left to the comparison with
    // the best fraction so far.
    if (Entry(*s_Query.byId.at(id - 1000), 2.0f, &t) && t < info->m_fBestFraction) {
        info->m_fBestFraction = t;
        return 1;
    }
    return 0;
}

SRecurseInfoCompiled MakeInfo(const STestTree& t, OctreeItemCallback cb, float best)
{
    // The result points into t's vectors, so t must live on and not grow while it is used.
    SRecurseInfoCompiled info{};
    info.m_fBestFraction = best;
    info.m_pCallback = cb;
    info.m_pNodes = t.nodes.data();
    info.m_pItems = t.items.data();
    info.m_nNodes = uint32_t(t.nodes.size());
    info.m_nItems = uint32_t(t.items.size());
    return info;
}

TEST(FoundationOctreeKernel, BoxQueryAgreesWithBruteForce)
{
    std::mt19937 rng(7);
    for (int tree = 0; tree < 10; ++tree) {
        STestTree t = RandomTree(rng, 3000);
        s_Query.tree = &t;
        // Positions stop at 65534 so that the maximum plus one still fits 16 bits.
        std::uniform_int_distribution<int> pos(0, 65534), ext(0, 12000);
        for (int q = 0; q < 150; ++q) {
            CheckCubeAsm query{};
            int lo[3], hi[3];
            for (int a = 0; a < 3; ++a) {
                lo[a] = pos(rng);
                hi[a] = std::min(65534, lo[a] + ext(rng));
                // The same bounds are passed in two forms: shifted by 32768 they fit a signed
                // 16-bit value, so 100 becomes -32668.
                query.m_iMinBiased[a] = int16_t(lo[a] - 32768);
                query.m_iMaxBiased[a] = int16_t(hi[a] + 1 - 32768);
                query.m_uMin[a] = uint16_t(lo[a]);
                query.m_uMaxPlusOne[a] = uint16_t(hi[a] + 1);
            }
            s_Query.called.clear();
            SRecurseInfoCompiled info = MakeInfo(t, RecordCallback, 1.0f);
            OctreeCompiled_CheckCube(&info, &query);
            std::multiset<uint32_t> want;
            for (const auto& it : t.items) {
                // The lower bound is exclusive and the upper one inclusive: an item ending exactly
                // at lo is not wanted, one starting at hi is.
                bool overlap = true;
                for (int a = 0; a < 3; ++a)
                    overlap = overlap && it.m_uMin[a] <= hi[a] && it.m_uMax[a] > lo[a];
                if (overlap)
                    want.insert(it.m_uId);
            }
            ASSERT_EQ(s_Query.called, want) << "tree " << tree << " query " << q;
        }
    }
}

void RandomSegment(std::mt19937& rng, float* start, float* end, int* bounds)
{
    std::uniform_real_distribution<float> pos(0, 65535), len(-40000, 40000);
    for (int a = 0; a < 3; ++a) {
        start[a] = pos(rng);
        end[a] = std::clamp(start[a] + len(rng), 0.0f, 65535.0f);
        // Rounded outward so the box holds the whole segment; entries 0 to 2 are minima, 3 to 5
        // maxima, both shifted.
        bounds[a] = int(std::floor(std::min(start[a], end[a]))) - 32768;
        bounds[3 + a] = int(std::ceil(std::max(start[a], end[a]))) - 32768;
        s_Query.start[a] = start[a];
        s_Query.delta[a] = end[a] - start[a];
    }
}

// Touching counts as overlap on both sides here, unlike the box query's lower bound.
bool BoundsOverlap(const ZItemCompiled& it, const int* bounds)
{
    for (int a = 0; a < 3; ++a)
        if (int(it.m_uMin[a]) > bounds[3 + a] + 32768 || int(it.m_uMax[a]) < bounds[a] + 32768)
            return false;
    return true;
}

TEST(FoundationOctreeKernel, SegmentQueryAgreesWithBruteForce)
{
    std::mt19937 rng(11);
    int hits = 0, pruned = 0;
    for (int tree = 0; tree < 10; ++tree) {
        STestTree t = RandomTree(rng, 3000);
        s_Query.tree = &t;
        s_Query.byId.assign(t.items.size(), nullptr);
        for (const auto& it : t.items)
            s_Query.byId.at(it.m_uId - 1000) = &it;
        for (int q = 0; q < 250; ++q) {
            float start[3], end[3];
            int bounds[6];
            RandomSegment(rng, start, end, bounds);

            // Nothing is hit: every item whose box the segment crosses is offered once.
            s_Query.called.clear();
            SRecurseInfoCompiled info = MakeInfo(t, RecordCallback, 1.0f);
            ASSERT_EQ(CheckLineOct(&info, start, end, bounds), 0);
            std::multiset<uint32_t> want;
            for (const auto& it : t.items) {
                float te;
                if (BoundsOverlap(it, bounds) && Entry(it, 1.0f, &te))
                    want.insert(it.m_uId);
            }
            ASSERT_EQ(s_Query.called, want) << "tree " << tree << " query " << q;

            // Solid items: the nearest hit is found however early the walk stops.
            s_Query.called.clear();
            info = MakeInfo(t, SolidCallback, 1.0f);
            int hit = CheckLineOct(&info, start, end, bounds);
            float best = 1.0f;
            for (const auto& it : t.items) {
                float te;
                if (it.m_uId % 2 == 0 && BoundsOverlap(it, bounds) && Entry(it, 1.0f, &te))
                    best = std::min(best, te);
            }
            ASSERT_EQ(hit, best < 1.0f ? 1 : 0) << "tree " << tree << " query " << q;
            ASSERT_EQ(info.m_fBestFraction, best) << "tree " << tree << " query " << q;
            hits += hit;
            ASSERT_LE(s_Query.called.size(), want.size());
            pruned += s_Query.called.size() < want.size();  // the walk stopped early
        }
    }
    // Makes sure the 2,500 random segments really produced hits and shortened walks, or the
    // comparisons above would show little.
    EXPECT_GT(hits, 500);
    EXPECT_GT(pruned, 100);
}

TEST(FoundationOctreeKernel, EdgeCases)
{
    // Root with one child in the negative octant, holding one item.
    STestTree t;
    // The fields are flags, first child and first item; the child is marked last and holds one
    // item.
    t.nodes = {{uint16_t(0), 1, 0}, {uint16_t(0x8000u | (1u << 3)), 0, 0}};
    ZItemCompiled item{};
    item.m_uId = 5;
    for (int a = 0; a < 3; ++a) {
        item.m_uMin[a] = 10000;
        item.m_uMax[a] = 20000;
    }
    t.items = {item};
    s_Query.tree = &t;

    // The start inside the item: t = 0 and the callback runs.
    const float start[3] = {15000, 15000, 15000}, end[3] = {60000, 15000, 15000};
    const int bounds[6] = {15000 - 32768, 15000 - 32768, 15000 - 32768, 60000 - 32768, 15000 - 32768, 15000 - 32768};
    s_Query.called.clear();
    SRecurseInfoCompiled info = MakeInfo(t, RecordCallback, 1.0f);
    EXPECT_EQ(CheckLineOct(&info, start, end, bounds), 0);
    EXPECT_EQ(s_Query.called.count(5u), 1u);

    // A child entered exactly at the best fraction is not entered.
    SLineOct oct{};
    oct.m_pInfo = &info;
    // From 57344 the segment runs 8192 of its 16384 units to reach 49152, so it enters at 0.5.
    const float s2[3] = {57344, 16384, 16384};
    for (int a = 0; a < 3; ++a)
        oct.m_vStart[a] = s2[a];
    oct.m_vDelta[0] = -16384;  // enters the child's loose box (-16384 to 49152) at t = 0.5
    // CheckNode is called directly, with bounds in plain coordinates, not shifted as for
    // CheckLineOct.
    const int b2[6] = {40960, 16384, 16384, 57344, 16384, 16384};
    for (int i = 0; i < 6; ++i)
        oct.m_iBounds[i] = b2[i];
    const float centre[3] = {32768, 32768, 32768};
    for (float best : {0.5f, 0.5000001f}) {
        oct.m_fBestFraction = best;
        oct.m_nVisited = 0;
        CheckNode(&oct, 0, centre, 65536, 1);
        EXPECT_EQ(oct.m_nVisited, best == 0.5f ? 1u : 2u) << best;
    }

    // Box query bounds: an item reaching the query's maximum is reported, one ending at its
    // minimum is not.
    struct BoxCase {
        uint16_t lo, hi;
        bool reported;
    } boxCases[] = {{300, 400, true}, {301, 400, false}, {50, 100, false}, {50, 101, true}, {100, 300, true}};
    // Against 100 to 300, the item 300-400 is in because 300 <= 300, and 50-100 is out because 100
    // is not above 100.
    for (const auto& bc : boxCases) {
        STestTree one;
        one.nodes = {{uint16_t(1u << 3), 0, 0}};
        ZItemCompiled it{};
        it.m_uId = 9;
        for (int a = 0; a < 3; ++a) {
            it.m_uMin[a] = (a == 0) ? bc.lo : 0;
            it.m_uMax[a] = (a == 0) ? bc.hi : 65535;
        }
        one.items = {it};
        CheckCubeAsm q{};
        for (int a = 0; a < 3; ++a) {  // the box 100 to 300 on every axis
            q.m_iMinBiased[a] = int16_t(100 - 32768);
            q.m_iMaxBiased[a] = int16_t(301 - 32768);
            q.m_uMin[a] = 100;
            q.m_uMaxPlusOne[a] = 301;
        }
        s_Query.called.clear();
        SRecurseInfoCompiled bi = MakeInfo(one, RecordCallback, 1.0f);
        OctreeCompiled_CheckCube(&bi, &q);
        EXPECT_EQ(s_Query.called.size(), bc.reported ? 1u : 0u) << bc.lo << "-" << bc.hi;
    }

    // A first-child index of 0 means no children, whatever the other fields say.
    t.nodes[0].m_uFlags = 0x7FFF & ~uint16_t(0xFFF << 3);
    t.nodes[0].m_uFirstChild = 0;
    s_Query.called.clear();
    info = MakeInfo(t, RecordCallback, 1.0f);
    EXPECT_EQ(CheckLineOct(&info, start, end, bounds), 0);
    EXPECT_TRUE(s_Query.called.empty());
}

TEST(FoundationOctreeKernel, DamagedTreesStayInBounds)
{
    ZItemCompiled items[2] = {};
    for (auto& it : items)
        for (int a = 0; a < 3; ++a)
            it.m_uMax[a] = 65535;
    CheckCubeAsm everything{};
    for (int a = 0; a < 3; ++a) {
        everything.m_iMinBiased[a] = -32768;
        everything.m_iMaxBiased[a] = 32767;
        everything.m_uMaxPlusOne[a] = 65535;
    }
    const float start[3] = {1, 1, 1}, end[3] = {65000, 65000, 65000};
    const int bounds[6] = {-32767, -32767, -32767, 32232, 32232, 32232};
    struct Case {
        const char* what;
        std::vector<ZNodeCompiled> nodes;
    } cases[] = {
        {"child index past the end", {{0, 7, 0}}},
        {"item range past the end", {{uint16_t(40u << 3), 0, 1}}},
        {"first item past the end", {{uint16_t(1u << 3), 0, 9}}},
        {"node its own child", {{0, 1, 0}, {uint16_t(0x8000u | (2u << 3)), 1, 0}}},
        {"children without a last one", std::vector<ZNodeCompiled>(40, ZNodeCompiled{uint16_t(1u << 3), 1, 0})},
    };
    for (const auto& c : cases) {
        STestTree t;
        t.nodes = c.nodes;
        t.items.assign(items, items + 2);
        s_Query.tree = &t;
        s_Query.called.clear();
        SRecurseInfoCompiled info = MakeInfo(t, RecordCallback, 1.0f);
        OctreeCompiled_CheckCube(&info, &everything);
        // The array has two items, so the bound allows two calls per node; a cycle that kept going
        // would pass it.
        EXPECT_LE(s_Query.called.size(), 2 * t.nodes.size()) << c.what;
        s_Query.called.clear();
        EXPECT_EQ(CheckLineOct(&info, start, end, bounds), 0) << c.what;
        EXPECT_LE(s_Query.called.size(), 2 * t.nodes.size()) << c.what;
    }
    // An empty tree is not walked at all.
    SRecurseInfoCompiled none{};
    none.m_pCallback = RecordCallback;
    OctreeCompiled_CheckCube(&none, &everything);
    EXPECT_EQ(CheckLineOct(&none, start, end, bounds), 0);
}

}  // namespace
