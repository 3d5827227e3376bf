/*
 * Checks which static containers a tree group lists as its children while groups above and below
 * them switch between plain, container and private. The first test flips one flag at a time on a
 * small hierarchy and reads the lists back after each step, so later expectations depend on the
 * state left by earlier ones. The second test covers where a dynamic container may exist and what
 * a full child list does.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/scene/tests/geomtestsupport.h"
#include "engine/scene/ztreegroup.h"

using namespace kvntest;

namespace {

class SceneTreeGroupChildren : public GeomTest {
protected:
    ZTreeGroup* Tree(ZGROUP* parent, const char* name)
    {
        return static_cast<ZTreeGroup*>(parent->CreateGeom(name, ZTreeGroup::m_OldClassInfo.m_lKey, false));
    }
    static std::vector<ZTreeGroup*> Static(const ZTreeGroup* g)
    {
        // Starts as null so that a group with no list, whose count is 0, gives an empty vector.
        ZTreeGroup* const* list = nullptr;
        const unsigned n = g->GetStaticChildTreeGroupList(&list);
        return std::vector<ZTreeGroup*>(list, list + n);
    }
};

}  // namespace

TEST_F(SceneTreeGroupChildren, ContainersAreListedUpToTheFirstPrivateOrContainerAncestor)
{
    ZTreeGroup* a = Tree(m_pRoot, "A");
    ZGROUP* plain = Group(a, "G");
    ZTreeGroup* b = Tree(plain, "B");
    b->MakeStaticContainer(true);
    EXPECT_EQ(Static(a), std::vector<ZTreeGroup*>{b});
    EXPECT_EQ(Static(m_pRoot), std::vector<ZTreeGroup*>{b});

    a->MakeStaticContainer(true);  // b is now reached through a
    EXPECT_EQ(Static(m_pRoot), std::vector<ZTreeGroup*>{a});
    EXPECT_EQ(Static(a), std::vector<ZTreeGroup*>{b});
    a->MakeStaticContainer(false);
    EXPECT_EQ(Static(m_pRoot), std::vector<ZTreeGroup*>{b});

    a->MakePrivate(true);
    EXPECT_TRUE(Static(m_pRoot).empty());
    EXPECT_EQ(m_pRoot->m_pChildLists, nullptr);  // released with its last entry
    ZTreeGroup* c = Tree(a, "C");
    c->MakeStaticContainer(true);
    EXPECT_EQ(Static(a), (std::vector<ZTreeGroup*>{b, c}));
    EXPECT_TRUE(Static(m_pRoot).empty());
    a->MakePrivate(false);
    // Reopening a returns b and c to the root's list in an order the test leaves open, so both
    // sides are sorted before comparing.
    std::vector<ZTreeGroup*> listed = Static(m_pRoot);
    std::sort(listed.begin(), listed.end());
    std::vector<ZTreeGroup*> expected{b, c};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected);

    plain->Delete();  // detaching the subtree unregisters b
    EXPECT_EQ(Static(m_pRoot), std::vector<ZTreeGroup*>{c});
    EXPECT_EQ(Static(a), std::vector<ZTreeGroup*>{c});
}

TEST_F(SceneTreeGroupChildren, DynamicContainersOnlyAtTheSceneRootAndListCapsHold)
{
    ZTreeGroup* a = Tree(m_pRoot, "A");
    a->MakeDynamicContainer(true);
    EXPECT_FALSE(a->IsDynamicContainer());
    m_pRoot->MakeDynamicContainer(true);
    EXPECT_TRUE(m_pRoot->IsDynamicContainer());
    m_pRoot->MakeDynamicContainer(false);

    std::vector<ZTreeGroup*> made;
    // Makes one container more than a list can hold. The extra one is dropped, so the last entry
    // must be the one at index kMaxStaticChildren - 1.
    for (int i = 0; i < ZTreeGroup::kMaxStaticChildren + 1; ++i) {
        ZTreeGroup* t = Tree(a, "T");
        t->MakeStaticContainer(true);
        made.push_back(t);
    }
    EXPECT_EQ(Static(a).size(), size_t(ZTreeGroup::kMaxStaticChildren));
    EXPECT_EQ(Static(a).back(), made[ZTreeGroup::kMaxStaticChildren - 1]);
}
