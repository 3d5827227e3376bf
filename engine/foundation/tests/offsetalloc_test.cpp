#include "engine/foundation/offsetalloc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

namespace {

using Ranges = std::vector<std::pair<uint32_t, uint32_t>>;  // (offset, size) in table order

Ranges Links(const ZOffsetAlloc& a)
{
    Ranges r;
    for (uint32_t i = 0; i < a.m_lCount; ++i)
        r.emplace_back(a.m_pLinks[i].m_lOffset, a.m_pLinks[i].m_lSize);
    return r;
}

TEST(FoundationOffsetAlloc, LowestWasteAndExactFit)
{
    ZOffsetAlloc a(0, 1000, 16);
    EXPECT_EQ(a.Alloc(100), 0u);
    EXPECT_EQ(a.Alloc(100), 100u);
    EXPECT_EQ(a.Alloc(100), 200u);
    a.Free(0, 100);                   // [0,100)
    a.Free(200, 100);                 // [200,300), not touching [300,1000)? it touches: merged
    EXPECT_EQ(Links(a), (Ranges{{200, 800}, {0, 100}}));
    EXPECT_EQ(a.Alloc(50), 0u);       // the smaller range wastes less
    EXPECT_EQ(Links(a), (Ranges{{200, 800}, {50, 50}}));
    // An exact fit takes the link whole and moves the last link into its place.
    a.AddFreeSpace(5000, 10);
    EXPECT_EQ(a.Alloc(800), 200u);
    EXPECT_EQ(Links(a), (Ranges{{5000, 10}, {50, 50}}));
    EXPECT_EQ(a.Alloc(51), ZOffsetAlloc::kNoRoom);
    EXPECT_EQ(a.GetLargestFreeBlock(), 50u);
    EXPECT_EQ(a.Alloc(50), 50u);
    EXPECT_EQ(a.Alloc(10), 5000u);
    EXPECT_EQ(a.GetLargestFreeBlock(), 0u);
}

TEST(FoundationOffsetAlloc, AllocHiTakesTheTopOfTheHighestRange)
{
    ZOffsetAlloc a(0, 100, 8);
    a.AddFreeSpace(500, 40);
    a.AddFreeSpace(200, 100);
    EXPECT_EQ(a.AllocHi(30), 510u);  // highest range that fits, from its top
    EXPECT_EQ(a.AllocHi(60), 240u);  // 500 has 10 left; 200 is the highest with room
    EXPECT_EQ(a.AllocHi(10), 500u);  // exact fit
    EXPECT_EQ(a.AllocHi(200), ZOffsetAlloc::kNoRoom);
}

TEST(FoundationOffsetAlloc, FreeBetweenTwoRangesMergesAllThreeInEitherOrder)
{
    for (bool lowerFirst : {true, false}) {
        ZOffsetAlloc a(0, 300, 8);
        ASSERT_EQ(a.Alloc(300), 0u);
        if (lowerFirst) {
            a.Free(0, 100);
            a.Free(200, 100);
        } else {
            a.Free(200, 100);
            a.Free(0, 100);
        }
        ASSERT_EQ(a.m_lCount, 2u);
        a.Free(100, 100);
        EXPECT_EQ(Links(a), (Ranges{{0, 300}})) << lowerFirst;
    }
}

// Random traffic against a model: handed-out ranges never overlap, and freeing everything
// leaves one range over the whole region.
TEST(FoundationOffsetAlloc, RandomTrafficEndsInOneRange)
{
    ZOffsetAlloc a(64, 64 + 65536, 512);
    std::mt19937 rng(7);
    std::vector<std::pair<uint32_t, uint32_t>> live;
    for (int step = 0; step < 20000; ++step) {
        if (live.empty() || rng() % 2) {
            uint32_t size = 1 + rng() % 700;
            uint32_t off = rng() % 3 ? a.Alloc(size) : a.AllocHi(size);
            if (off == ZOffsetAlloc::kNoRoom)
                continue;
            ASSERT_GE(off, 64u);
            ASSERT_LE(off + size, 64u + 65536u);
            for (auto& l : live)
                ASSERT_TRUE(off + size <= l.first || l.first + l.second <= off);
            live.emplace_back(off, size);
        } else {
            size_t i = rng() % live.size();
            a.Free(live[i].first, live[i].second);
            live[i] = live.back();
            live.pop_back();
        }
    }
    for (auto& l : live)
        a.Free(l.first, l.second);
    EXPECT_EQ(Links(a), (Ranges{{64, 65536}}));
}

TEST(FoundationOffsetAlloc, FullTableDropsTheRangeInsteadOfOverrunning)
{
    ZOffsetAlloc::ZLink table[2];
    ZOffsetAlloc a(0, 100, 2, table);
    a.AddFreeSpace(1000, 10);
    a.Free(500, 10);  // no neighbour and no room: reported, not recorded
    EXPECT_EQ(Links(a), (Ranges{{0, 100}, {1000, 10}}));
}

TEST(FoundationOffsetAllocDeathTest, EmptyRegionTraps)
{
    EXPECT_DEATH(ZOffsetAlloc(10, 10, 4), "empty region");
    ZOffsetAlloc a(0, 10, 4);
    EXPECT_DEATH(a.Reset(20, 5), "empty region");
}

}  // namespace
