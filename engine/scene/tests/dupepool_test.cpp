#include <gtest/gtest.h>

#include "engine/scene/basegeom.h"
#include "engine/scene/dupepool.h"
#include "engine/scene/tests/geomtestsupport.h"

using namespace kvntest;

namespace {

class SceneDupePool : public GeomTest {
protected:
    void SetUp() override
    {
        GeomTest::SetUp();
        ZGROUP* templ = Group(m_pRoot, "T");
        // New group children go first: made in reverse, the template's child order is A B C.
        for (const char* name : {"C", "B", "A"}) {
            auto* m = static_cast<ZAllocMany*>(templ->CreateGeom(name, ZAllocMany::m_OldClassInfo.m_lKey, false));
            m->m_bMember = true;
            m->ClassInit2();
            m_apMembers.insert(m_apMembers.begin(), m);
        }
        m_pPool = static_cast<ZAllocMany*>(m_pRoot->CreateGeom("P", ZAllocMany::m_OldClassInfo.m_lKey, false));
        m_pPool->m_nPoolSize = 3;
        m_pPool->m_Template = templ->GetRef();
        m_pPool->ClassInit2();
        m_pPool->PostClassInit();
        m_pTarget = Group(m_pRoot, "Target");
    }
    std::string Order() const
    {
        std::string s;
        for (int i = 0; i < m_pPool->m_nPoolSize; ++i)
            s += m_pPool->m_ppPool[i]->m_pBaseGeom->DisplayName();
        return s;
    }

    std::vector<ZAllocMany*> m_apMembers;
    ZAllocMany* m_pPool = nullptr;
    ZGROUP* m_pTarget = nullptr;
};

}  // namespace

TEST_F(SceneDupePool, FillsFromTheTemplateWithInactiveMembers)
{
    EXPECT_EQ(Order(), "ABC");
    EXPECT_EQ(m_pPool->m_nFreeCount, 3);
    EXPECT_FALSE(m_pPool->m_bFillPending);
    for (ZAllocMany* m : m_apMembers) {
        EXPECT_EQ(m->m_pOwner, m_pPool);
        EXPECT_TRUE(m->m_pBaseGeom->m_lControl & ZBaseGeom::kControlInactive);
    }
}

TEST_F(SceneDupePool, DuplicatesWrapAroundAPoolOfThree)
{
    const char* expected[] = {"A", "B", "C", "A"};
    for (const char* name : expected) {
        ZGEOM* got = m_pPool->Duplicate(m_pTarget, nullptr, false);
        ASSERT_NE(got, nullptr);
        EXPECT_STREQ(got->m_pBaseGeom->DisplayName(), name);
        EXPECT_FALSE(got->m_pBaseGeom->m_lControl & ZBaseGeom::kControlInactive);
        EXPECT_EQ(got->ParentGroup(), m_pTarget);
    }
    EXPECT_EQ(m_pPool->m_nFreeCount, -1);
    EXPECT_EQ(m_pPool->AllocOne(m_pTarget, false), nullptr);
    EXPECT_EQ(m_pPool->m_nFreeCount, -1);
}

TEST_F(SceneDupePool, FreeingWithReorderMovesTheMemberLast)
{
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(m_pPool->AllocOne(m_pTarget, false), nullptr);
    EXPECT_EQ(m_pPool->AllocOne(m_pTarget, false), nullptr);
    EXPECT_EQ(m_pPool->m_nNextIndex, 3);
    m_apMembers[0]->Free(true);
    EXPECT_EQ(Order(), "BCA");
    EXPECT_EQ(m_pPool->m_nNextIndex, 2);
    EXPECT_EQ(m_pPool->m_nFreeCount, 1);
    m_apMembers[0]->Free(true);  // now at the new next index: stays
    EXPECT_EQ(Order(), "BCA");
    EXPECT_EQ(m_pPool->m_nNextIndex, 1);
}

TEST_F(SceneDupePool, FreeingAtIndexZeroNeverHandsOutMinusOne)
{
    // Three forced allocations wrap the next index to 0.
    for (int i = 0; i < 3; ++i)
        m_pPool->AllocOne(m_pTarget, true);
    EXPECT_EQ(m_pPool->m_nNextIndex, 0);
    m_apMembers[1]->Free(true);
    EXPECT_EQ(m_pPool->m_nNextIndex, 0);
    ZAllocMany* next = m_pPool->AllocOne(m_pTarget, true);
    ASSERT_NE(next, nullptr);
    EXPECT_STREQ(next->m_pBaseGeom->DisplayName(), "A");
}

TEST_F(SceneDupePool, FreeOnANonMemberIsFatal)
{
    EXPECT_DEATH(m_pPool->Free(false), "not a pool member");
}
