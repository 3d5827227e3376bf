// Whole-program runs of the kit's FlowCrowdScene (flowcrowdscene.py): its three crowds load
// from their flow blocks, and two deterministic runs of 150 frames end with the same object
// dump, whose crowd lines give each crowd's people and the CRC of their save records.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(HFlowPlay, FlowCrowdsRunAlike)
{
    kvntest::TempDir homes[2];
    std::vector<std::string> dumps[2];
    std::string last;
    for (int run = 0; run < 2; ++run) {
        kvntest::SProcessResult r =
            kvntest::PlayKitDumpingObjects(homes[run], {"flowcrowd"}, "FlowCrowdScene/FlowCrowdScene", "150", false);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        dumps[run] = kvntest::LogLines(r.err, "objects at end: [^\n]*");
        ASSERT_FALSE(dumps[run].empty()) << r.err;
        last = r.err;
    }
    EXPECT_EQ(dumps[0], dumps[1]);
    const auto crowds = kvntest::LogLines(last, "objects at end: crowd [^\n]*");
    ASSERT_EQ(crowds.size(), 3u) << last;
    EXPECT_NE(crowds[0].find("crowd Crowd instances 400 records "), std::string::npos) << crowds[0];
    EXPECT_NE(crowds[1].find("crowd Square instances 300 records "), std::string::npos) << crowds[1];
    EXPECT_EQ(crowds[2], "objects at end: crowd Broken instances 0 records 00000000");
    // The one bad block is the inert crowd's; the templates' blocks all read.
    EXPECT_EQ(kvntest::LogLines(last, "crowd: [^\n]*").size(), 1u) << last;
    for (const char* object : {"Walker ZHFlowLnkObj", "Hat ZHFlowAccessory", "Lamp ZHFlowObstacle"})
        EXPECT_EQ(kvntest::LogLines(last, std::string("objects at end: +") + object).size(), 1u) << object;
}

}  // namespace
