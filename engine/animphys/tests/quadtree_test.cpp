#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/animphys/quadtree.h"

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
