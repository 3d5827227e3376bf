#include "engine/foundation/allocindex.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(FoundationAllocIndex, LastFreedIsReusedFirst)
{
    ZAllocIndex a(2);
    std::vector<uint32_t> got;
    for (int i = 0; i < 4; ++i)
        got.push_back(a.New());
    EXPECT_EQ(got, (std::vector<uint32_t>{0, 1, 2, 3}));
    EXPECT_EQ(a.Count(), 4u);
    a.Free(1);
    a.Free(3 + 4 * 7);  // only the low bits count
    EXPECT_EQ(a.Count(), 2u);
    EXPECT_EQ(a.New(), 3u);
    EXPECT_EQ(a.New(), 1u);
    // Use counts: index 1 and 3 were handed out twice.
    EXPECT_EQ(a.m_pTable[1], 1u + 2 * 4);
    EXPECT_EQ(a.m_pTable[0], 0u + 1 * 4);
    a.Clean();
    EXPECT_EQ(a.Count(), 0u);
    EXPECT_EQ(a.New(), 0u);
    EXPECT_EQ(a.m_pTable[0], 4u);
}

TEST(FoundationAllocIndex, WrappedUseCountDropsTheIndex)
{
    ZAllocIndex a(1);  // n = 2: a use count wraps after 2^31 uses
    a.m_pTable[0] = 0xFFFFFFFEu | 1u;  // index 0 free, next is 1, count at its last step
    EXPECT_EQ(a.New(), 1u);  // 0 was dropped
    EXPECT_EQ(a.Count(), 1u);
}

TEST(FoundationAllocIndexDeathTest, ExhaustionTraps)
{
    ZAllocIndex a(1);
    a.New();
    a.New();
    EXPECT_DEATH(a.New(), "all 2 indices in use");
}

}  // namespace
