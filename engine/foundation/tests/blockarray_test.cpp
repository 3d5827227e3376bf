/*
 * Follows a block array through growth, shrinking and destruction by logging each element's
 * constructor and destructor in g_Events. The constructor argument is the base-2 logarithm of the
 * block length, so 4 means 16 elements per block. Tests clear the log and restart the counter
 * first, because both are global.
 */
#include "engine/foundation/blockarray.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The extra -1 keeps the destruction of index 0 apart from its construction.
std::vector<int> g_Events;  // +index on construction, -index - 1 on destruction

struct SCounted {
    SCounted() : m_iIndex(s_iNext++) { g_Events.push_back(m_iIndex); }
    ~SCounted() { g_Events.push_back(-m_iIndex - 1); }
    int m_iIndex;
    static int s_iNext;
};
int SCounted::s_iNext = 0;

TEST(FoundationBlockArray, GrowAndShrinkByBlocks)
{
    g_Events.clear();
    SCounted::s_iNext = 0;
    {
        ZBlockArrayBase2<SCounted> array(4);
        // 17 elements need two blocks of 16, and the table gets twice that, 4 entries.
        array.Resize(17);
        EXPECT_EQ(array.Count(), 17u);
        EXPECT_EQ(array.TableCapacity(), 4u);
        EXPECT_NE(array.Block(0), nullptr);
        EXPECT_NE(array.Block(1), nullptr);
        EXPECT_EQ(array.Block(2), nullptr);
        ASSERT_EQ(g_Events.size(), 17u);
        for (int i = 0; i < 17; ++i)
            EXPECT_EQ(array[static_cast<unsigned>(i)].m_iIndex, i);  // constructed in ascending order
        SCounted* fifth = &array[5];
        EXPECT_EQ(static_cast<void*>(array.Block(1)), static_cast<void*>(&array[16]));

        g_Events.clear();
        array.Resize(16);
        EXPECT_EQ(g_Events, (std::vector<int>{-17}));
        EXPECT_EQ(array.Block(1), nullptr);
        EXPECT_EQ(array.TableCapacity(), 4u);

        // Growing past the table doubles it; elements never move.
        array.Resize(100);
        EXPECT_EQ(array.TableCapacity(), 14u);
        EXPECT_EQ(&array[5], fifth);
        array.Resize(100);
        // Read back, not assumed to be 99: element 16 was destroyed and built again as number 17,
        // so element 99 carries number 100.
        int lastIndex = array[99].m_iIndex;
        g_Events.clear();
        array.Resize(30);
        ASSERT_EQ(g_Events.size(), 70u);
        EXPECT_EQ(g_Events.front(), -lastIndex - 1);  // the last element first
        EXPECT_EQ(array.Block(2), nullptr);
        g_Events.clear();
    }
    // Cleanup destroys from the last element to the first.
    ASSERT_EQ(g_Events.size(), 30u);
    // Later elements have larger numbers and so more negative events; destroying backwards makes
    // the log rise, ending at -1.
    for (size_t i = 1; i < g_Events.size(); ++i)
        EXPECT_GT(g_Events[i], g_Events[i - 1]);
}

TEST(FoundationBlockArray, SetupWithAndWithoutConstruction)
{
    g_Events.clear();
    SCounted::s_iNext = 0;
    {
        ZBlockArrayBase2<SCounted> array(3);
        array.Setup(20);
        EXPECT_EQ(array.Count(), 20u);
        EXPECT_EQ(array.TableCapacity(), 6u);  // twice the three blocks needed
        EXPECT_EQ(g_Events.size(), 20u);
    }
    EXPECT_EQ(g_Events.size(), 40u);

    // Blocks of 4: growing from 5 to 9 elements adds a third block and must keep the values
    // already written.
    ZBlockArrayBase2<int> raw(2);
    raw.SetupWithoutInit(5);
    EXPECT_EQ(raw.Count(), 5u);
    for (unsigned i = 0; i < 5; ++i)
        raw[i] = static_cast<int>(i * i);
    raw.Resize(9);
    EXPECT_EQ(raw[4], 16);
    EXPECT_EQ(raw[8], 0);  // new elements are constructed
}

}  // namespace
