#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "engine/animphys/quadtree.h"
#include "engine/foundation/collide.h"

namespace {

struct SFound : SRecurseInfoCompiled {
    std::vector<uint32_t> m_Ids;
    CQuadtree* m_pDeleteFrom = nullptr;
    std::vector<CQuadtreeObj*>* m_pObjects = nullptr;
};

int Found(uint32_t id, SRecurseInfoCompiled* info)
{
    auto* f = static_cast<SFound*>(info);
    f->m_Ids.push_back(id);
    if (f->m_pDeleteFrom)  // a callback may delete the object it is given
        f->m_pDeleteFrom->Delete((*f->m_pObjects)[id]);
    return 1;
}

SFound Query()
{
    SFound f{};
    f.m_fBestFraction = 1.0f;
    f.m_pCallback = Found;
    return f;
}

}  // namespace

TEST(AnimphysQuadtree, BoxesAreQuantisedAndOutOfRangeBoxesGoToTheFarCorner)
{
    CQuadtree tree(16);
    const float origin[3] = {100, 0, 0};
    tree.SetOrigin(origin);
    tree.SetScale(2.0f);
    struct Case {
        float min[3], max[3];
        uint16_t qmin[3], qmax[3];
    };
    const Case cases[] = {
        // Inside: minimum truncated, maximum truncated + 1.
        {{100, 0.2f, -1}, {101.7f, 3, 1}, {32768, 32768, 32766}, {32772, 32775, 32771}},
        // Beyond the top on x: shifted so that every maximum lies on 65535, extents kept.
        {{20000, 0, 0}, {20001, 1, 1}, {65532, 65532, 65532}, {65535, 65535, 65535}},
        // Below 0 on y: shifted the same way.
        {{100, -20000, 0}, {101, -19999, 1}, {65532, 65532, 65532}, {65535, 65535, 65535}},
    };
    for (const Case& c : cases) {
        CQuadtreeObj* o = tree.AddMinMax(c.min, c.max, 1);
        ASSERT_NE(o, nullptr);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(o->m_nMin[k], c.qmin[k]) << k;
            EXPECT_EQ(o->m_nMax[k], c.qmax[k]) << k;
        }
    }
    EXPECT_EQ(tree.Count(), 3);
    // A move clamps into the range instead.
    CQuadtreeObj* o = tree.AddMinMax(cases[0].min, cases[0].max, 2);
    const float min[3] = {-20000, 0, 0}, max[3] = {100, 40000, 0};
    tree.Move(o, min, max);
    EXPECT_EQ(o->m_nMin[0], 0);
    EXPECT_EQ(o->m_nMax[1], 65535);
    EXPECT_EQ(o->m_nMin[1], 32768);
}

TEST(AnimphysQuadtree, QueriesFindTheBoxesTheyMeetAndSurviveDeletionInCallbacks)
{
    CQuadtree tree(16), other(16);
    tree.SetScale(1.0f);
    std::vector<CQuadtreeObj*> objects;
    for (uint32_t i = 0; i < 10; ++i) {
        const float min[3] = {10.0f * i, 0, 0}, max[3] = {10.0f * i + 5, 5, 5};
        objects.push_back(tree.AddMinMax(min, max, i));
    }
    SFound box = Query();
    const float min[3] = {12, 1, 1}, max[3] = {33, 2, 2};
    tree.CheckCube(&box, min, max);
    std::sort(box.m_Ids.begin(), box.m_Ids.end());
    EXPECT_EQ(box.m_Ids, (std::vector<uint32_t>{1, 2, 3}));

    SFound line = Query();
    const float a[3] = {-10, 2, 2}, b[3] = {200, 2, 2}, c[3] = {-10, 20, 2}, d[3] = {200, 20, 2};
    EXPECT_EQ(tree.CheckLinesegment(&line, a, b), 1);
    EXPECT_EQ(line.m_Ids.size(), 10u);
    SFound above = Query();
    EXPECT_EQ(tree.CheckLinesegment(&above, c, d), 0);
    EXPECT_TRUE(above.m_Ids.empty());

    other.Delete(objects[0]);  // another tree's object is left alone
    EXPECT_EQ(tree.Count(), 10);
    SFound all = Query();
    all.m_pDeleteFrom = &tree;
    all.m_pObjects = &objects;
    tree.GetEverything(&all);
    EXPECT_EQ(all.m_Ids.size(), 10u);
    EXPECT_EQ(tree.Count(), 0);
}

namespace {

struct SChurn {
    CQuadtreeObj* m_pObject;
    int m_nMin[3], m_nMax[3];
};

void RandomBox(std::mt19937& rng, int* lo, int* hi)
{
    const int extent = 1 << (rng() % 14);
    for (int k = 0; k < 3; ++k) {
        lo[k] = static_cast<int>(rng() % 65536);
        hi[k] = std::min(65535, lo[k] + static_cast<int>(rng() % extent) + 1);
    }
}

std::vector<uint32_t> SortedIds(std::vector<uint32_t> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

}  // namespace

TEST(AnimphysQuadtree, QueriesUnderChurnAgreeWithExhaustiveScans)
{
    std::mt19937 rng(123);
    for (unsigned capacity : {4096u, 40u}) {  // a small pool stops descents and sibling moves
        SCOPED_TRACE(capacity);
        CQuadtree tree(capacity);
        tree.SetScale(1.0f);
        std::vector<SChurn> live;
        uint32_t nextId = 0;
        std::vector<SChurn> byId;
        for (int step = 0; step < 10000; ++step) {
            const unsigned op = rng() % 10;
            if (op < 3 || live.size() < 50) {
                SChurn c{};
                RandomBox(rng, c.m_nMin, c.m_nMax);
                c.m_pObject = tree.AddMinMax(c.m_nMin[0], c.m_nMin[1], c.m_nMin[2], c.m_nMax[0], c.m_nMax[1],
                                             c.m_nMax[2], nextId++);
                live.push_back(c);
            } else if (op < 6) {
                SChurn& c = live[rng() % live.size()];
                if (rng() % 2) {
                    RandomBox(rng, c.m_nMin, c.m_nMax);
                } else {  // a small step: mostly within the cell or into a sibling
                    const int dx = static_cast<int>(rng() % 2001) - 1000, dz = static_cast<int>(rng() % 2001) - 1000;
                    c.m_nMin[0] = std::clamp(c.m_nMin[0] + dx, 0, 65535);
                    c.m_nMax[0] = std::clamp(c.m_nMax[0] + dx, 0, 65535);
                    c.m_nMin[2] = std::clamp(c.m_nMin[2] + dz, 0, 65535);
                    c.m_nMax[2] = std::clamp(c.m_nMax[2] + dz, 0, 65535);
                }
                tree.Move(c.m_pObject, c.m_nMin, c.m_nMax);
            } else if (op < 7) {
                const size_t i = rng() % live.size();
                tree.Delete(live[i].m_pObject);
                live[i] = live.back();
                live.pop_back();
            } else {
                SFound f = Query();
                if (op < 9) {
                    int lo[3], hi[3];
                    RandomBox(rng, lo, hi);
                    tree.CheckCube(&f, lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);
                    // Every overlapping object is found; extras (a child reported whole) meet
                    // the query on x and z.
                    std::vector<uint32_t> exact, loose;
                    for (const SChurn& c : live) {
                        bool xz = lo[0] <= c.m_nMax[0] && c.m_nMin[0] <= hi[0] && lo[2] <= c.m_nMax[2] &&
                                  c.m_nMin[2] <= hi[2];
                        bool all = true;
                        for (int k = 0; k < 3; ++k)
                            all = all && lo[k] < c.m_nMax[k] && c.m_nMin[k] < hi[k];
                        if (all)
                            exact.push_back(c.m_pObject->m_lId);
                        if (xz)
                            loose.push_back(c.m_pObject->m_lId);
                    }
                    std::vector<uint32_t> got = SortedIds(f.m_Ids), ex = SortedIds(exact), lz = SortedIds(loose);
                    ASSERT_TRUE(std::includes(got.begin(), got.end(), ex.begin(), ex.end())) << step;
                    ASSERT_TRUE(std::includes(lz.begin(), lz.end(), got.begin(), got.end())) << step;
                } else {
                    float a[3], b[3];
                    for (int k = 0; k < 3; ++k) {
                        a[k] = static_cast<float>(rng() % 65536) - 32768.0f;
                        b[k] = (rng() % 2) ? a[k] + static_cast<float>(rng() % 4001) - 2000.0f
                                           : static_cast<float>(rng() % 65536) - 32768.0f;
                    }
                    std::vector<uint32_t> expect;
                    float s[3], d[3], t;
                    for (int k = 0; k < 3; ++k) {
                        s[k] = a[k] + 32768.0f;
                        d[k] = b[k] - a[k];
                    }
                    for (const SChurn& c : live)
                        if (LineVS_AABB(&t, c.m_pObject->m_nMin[0], c.m_pObject->m_nMin[1], c.m_pObject->m_nMin[2],
                                        c.m_pObject->m_nMax[0], c.m_pObject->m_nMax[1], c.m_pObject->m_nMax[2], s[0],
                                        s[1], s[2], d[0], d[1], d[2]))
                            expect.push_back(c.m_pObject->m_lId);
                    EXPECT_EQ(tree.CheckLinesegment(&f, a, b), expect.empty() ? 0 : 1);
                    ASSERT_EQ(SortedIds(f.m_Ids), SortedIds(expect)) << step;
                }
            }
            ASSERT_EQ(tree.Count(), static_cast<int>(live.size()));
        }
        SFound all = Query();
        tree.GetEverything(&all);
        EXPECT_EQ(all.m_Ids.size(), live.size());
    }
}

TEST(AnimphysQuadtree, DepthsMovesAndEmptyNodesFollowTheCells)
{
    struct DepthCase {
        int extent, depth;
    } depths[] = {{0, 15}, {1, 15}, {2, 14}, {3, 14}, {4, 13}, {40000, 0}, {65536, 0}};
    for (const DepthCase& c : depths)
        EXPECT_EQ(CQuadtree::GetDepth(c.extent), c.depth) << c.extent;

    CQuadtree tree(64);
    CQuadtreeObj* dot = tree.AddMinMax(1000, 5, 1000, 1000, 5, 1000, 1);  // extent 1 everywhere
    EXPECT_EQ(dot->m_pNode->m_nDepth, 15);
    CQuadtreeObj* huge = tree.AddMinMax(0, 0, 0, 39999, 10, 10, 2);
    EXPECT_EQ(huge->m_pNode, tree.Node(0));
    tree.Delete(dot);
    EXPECT_EQ(tree.NodesInUse(), 2u);  // the root and its child stay; the chain below is freed

    // Extent 1000 lives at depth 6 (cells 1024 wide): a small step stays, a step across the
    // border into the sibling cell moves it there.
    int lo[3] = {2100, 0, 2100}, hi[3] = {3099, 999, 3099};
    CQuadtreeObj* o = tree.AddMinMax(lo[0], lo[1], lo[2], hi[0], hi[1], hi[2], 3);
    CNodeQuad* first = o->m_pNode;
    EXPECT_EQ(first->m_nDepth, 6);
    auto slot = [&tree](CQuadtreeObj* obj) {  // which child of its parent holds the object
        const CNodeQuad* parent = tree.Node(obj->m_pNode->m_nParent);
        for (int q = 0; q < 4; ++q)
            if (parent->m_nChild[q] == tree.IndexOf(obj->m_pNode))
                return q;
        return -1;
    };
    const int before = slot(o);
    int lo2[3] = {2110, 0, 2100}, hi2[3] = {3109, 999, 3099};
    tree.Move(o, lo2, hi2);
    EXPECT_EQ(o->m_pNode, first);
    int lo3[3] = {2700, 0, 2100}, hi3[3] = {3699, 999, 3099};  // centre 3200: the next cell on x
    tree.Move(o, lo3, hi3);
    EXPECT_EQ(slot(o), before | 1);  // the sibling on +x (the emptied node went back to the pool)
    EXPECT_EQ(o->m_pNode->m_nDepth, 6);

    // A box query that covers a child's loose square reports its objects without tests, even
    // outside the query's y range.
    CQuadtree covered(64);
    covered.AddMinMax(100, 60000, 100, 200, 60010, 200, 9);
    SFound f = Query();
    covered.CheckCube(&f, 0, 0, 0, 65535, 10, 65535);
    EXPECT_EQ(f.m_Ids, (std::vector<uint32_t>{9}));
    // ...and one that only partly covers it tests the boxes.
    SFound g = Query();
    covered.CheckCube(&g, 0, 0, 0, 150, 10, 150);
    EXPECT_TRUE(g.m_Ids.empty());

    // A vertical segment beside a child's square does not enter it.
    const float s[3] = {32768.0f, 0, 32768.0f}, d[3] = {0, 100, 0};
    float t;
    EXPECT_FALSE(Line2D_VS_AABB(0, 0, 1000, 1000, s, d, &t));
    EXPECT_TRUE(Line2D_VS_AABB(32000, 32000, 33000, 33000, s, d, &t));

    // With the pool full, a move into a missing sibling keeps the object where it was.
    CQuadtree tight(3);  // root, one child, one grandchild
    CQuadtreeObj* p = tight.AddMinMax(1000, 0, 1000, 17000, 10, 17000, 4);  // extent 16001: depth 1
    CQuadtreeObj* q = tight.AddMinMax(1000, 0, 1000, 9000, 10, 9000, 5);    // extent 8001: depth 2
    ASSERT_EQ(q->m_pNode->m_nDepth, 2);
    CNodeQuad* held = q->m_pNode;
    int mlo[3] = {9000, 0, 1000}, mhi[3] = {17000, 10, 9000};  // the sibling cell on x
    tight.Move(q, mlo, mhi);
    EXPECT_EQ(q->m_pNode, held);
    EXPECT_EQ(q->m_nMin[0], 9000);
    SFound h = Query();
    tight.CheckCube(&h, 12000, 0, 2000, 12001, 5, 2001);
    EXPECT_EQ(SortedIds(h.m_Ids), (std::vector<uint32_t>{4, 5}));
    (void)p;
}
