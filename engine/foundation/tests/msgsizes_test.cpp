/*
 * Checks message body sizes by id, with -1 for the two sampled ids below 2048 and 0 for the large
 * id 100000.
 */
#include "engine/foundation/msgsizes.h"

#include <gtest/gtest.h>

namespace {

TEST(FoundationMessageSizes, BodySizesById)
{
    struct { unsigned id; int size; } cases[] = {
        {0, -1}, {2047, -1}, {2048, 8}, {2049, 8}, {2050, 0}, {2051, 4}, {2061, 20}, {2135, 68},
        {2174, 1}, {2287, 1}, {2339, 36}, {2524, 2}, {2532, 3}, {2805, 4}, {2818, 4}, {2875, 4},
        {2879, 0}, {2880, 0}, {100000, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetMessageBodySize(c.id), c.size) << c.id;
    // Counting the nonzero entries also covers ids not sampled above.
    int nonzero = 0;
    for (unsigned short size : ZMSG_Sizes)
        nonzero += size != 0;
    EXPECT_EQ(nonzero, 216);
}

}  // namespace
