// The whole program on the kit's ElevatorScene, undrawn (`kitinstall.py elevator`): the call
// sent to the button at 0.25 s starts the car's trip to the upper floor, and two runs of 300
// deterministic frames end on the same object dump, the car on its way up.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace {

// The end dump of a run of 300 frames.
std::vector<std::string> EndOfPlay()
{
    kvntest::TempDir dir;
    const kvntest::SProcessResult r = kvntest::PlayKitDumpingObjects(dir, {"elevator"}, "ElevatorScene/ElevatorScene", "300", false);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return kvntest::EndDump(r.err);
}

TEST(ElevatorPlay, TheCalledCarRisesTheSameWayEachRun)
{
    const std::vector<std::string> first = EndOfPlay();
    const std::vector<std::string> again = EndOfPlay();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, again) << "two deterministic runs";
    // After the 2 s wait at the floor the car has risen, but not yet reached 600 at 60 units a
    // second in the last 300.
    double height = -1.0;
    const std::regex car(R"(objects at end:\s+Car ZGROUP \([-0-9.e]+, ([-0-9.e]+), )");
    for (const std::string& line : first) {
        std::smatch m;
        if (std::regex_search(line, m, car))
            height = std::stod(m[1].str());
    }
    EXPECT_GT(height, 300.0);
    EXPECT_LT(height, 600.0);
}

}  // namespace
