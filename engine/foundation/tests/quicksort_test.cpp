#include "engine/foundation/quicksort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

namespace {

// One advance of the shared pivot seed.
unsigned NextSeed(unsigned seed)
{
    unsigned s = seed & 31;
    unsigned t = seed << s;
    unsigned r = seed >> ((0u - t) & 31);
    return seed + (t | r) + 3;
}

// A range of one key is still a partition step: it takes a pivot and so advances the seed that
// every later sort continues from. An empty range takes none.
TEST(FoundationQuickSort, OneKeyRangeAdvancesTheSeedOnce)
{
    std::uint64_t key = 7;
    unsigned k32 = 3;
    unsigned v32 = 9;
    uSeed = 0x026065CAu;
    QuickSort(&key, 0, 0);
    EXPECT_EQ(uSeed, NextSeed(0x026065CAu));
    unsigned before = uSeed;
    QuickSort(&k32, &v32, 0, 0);
    EXPECT_EQ(uSeed, NextSeed(before));
    EXPECT_EQ(key, 7u);
    EXPECT_EQ(v32, 9u);
    before = uSeed;
    QuickSort(&key, 0, -1);
    EXPECT_EQ(uSeed, before);
}

TEST(FoundationQuickSort, KeysWithValues)
{
    unsigned keys[] = {5, 1, 4, 1};
    unsigned values[] = {'a', 'b', 'c', 'd'};
    QuickSort(keys, values, 0, 3);
    EXPECT_EQ(std::vector<unsigned>(keys, keys + 4), (std::vector<unsigned>{1, 1, 4, 5}));
    EXPECT_EQ(values[2], unsigned('c'));
    EXPECT_EQ(values[3], unsigned('a'));
    EXPECT_TRUE((values[0] == 'b' && values[1] == 'd') || (values[0] == 'd' && values[1] == 'b'));
}

TEST(FoundationQuickSort, RandomSortedAndReversedInputs)
{
    std::mt19937_64 rng(11);
    for (int round = 0; round < 200; ++round) {
        size_t n = 1 + rng() % 3000;
        int shape = round % 5;
        std::vector<std::uint64_t> keys(n);
        for (size_t i = 0; i < n; ++i) {
            switch (shape) {
            case 0: keys[i] = rng(); break;
            case 1: keys[i] = rng() % 4; break;              // many equal keys
            case 2: keys[i] = i; break;                       // sorted
            case 3: keys[i] = n - i; break;                   // reversed
            default: keys[i] = ~0ull - (rng() % 3); break;    // near the top of the range
            }
        }
        std::vector<std::uint64_t> expected = keys;
        std::sort(expected.begin(), expected.end());
        QuickSort(keys.data(), 0, static_cast<int>(n) - 1);
        ASSERT_EQ(keys, expected) << "round " << round;

        // The 32-bit form moves the values along with their keys.
        std::vector<unsigned> k32(n), v32(n);
        std::vector<std::pair<unsigned, unsigned>> pairs(n);
        for (size_t i = 0; i < n; ++i) {
            k32[i] = static_cast<unsigned>(rng() % (shape == 1 ? 5 : 100000));
            v32[i] = static_cast<unsigned>(i);
            pairs[i] = {k32[i], v32[i]};
        }
        QuickSort(k32.data(), v32.data(), 0, static_cast<int>(n) - 1);
        ASSERT_TRUE(std::is_sorted(k32.begin(), k32.end()));
        std::vector<std::pair<unsigned, unsigned>> after(n);
        for (size_t i = 0; i < n; ++i)
            after[i] = {k32[i], v32[i]};
        std::sort(pairs.begin(), pairs.end());
        std::sort(after.begin(), after.end());
        ASSERT_EQ(after, pairs);
    }
    // A sub-range leaves the rest alone.
    std::uint64_t part[] = {9, 3, 2, 1, 0};
    QuickSort(part, 1, 3);
    EXPECT_EQ(std::vector<std::uint64_t>(part, part + 5), (std::vector<std::uint64_t>{9, 1, 2, 3, 0}));
}

}  // namespace
