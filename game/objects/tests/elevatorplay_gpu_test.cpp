// The whole program on the kit's ElevatorScene under Xvfb (`kitinstall.py elevator`): the call
// sent to the button at 0.25 s starts the car's trip to the upper floor, and two runs of 300
// deterministic frames end on the same object dump, the car on its way up.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The dump's lines: the objects and their events at the end.
std::vector<std::string> Dump(const std::string& log)
{
    std::vector<std::string> out;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("objects at end", 0) == 0 || line.rfind("object events at end", 0) == 0)
            out.push_back(line);
    return out;
}

std::vector<std::string> Play()
{
    kvntest::TempDir dir;
    const kvntest::SProcessResult r = kvntest::PlayKitDumpingObjects(dir, {"elevator"}, "ElevatorScene/ElevatorScene", "300");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return Dump(r.err);
}

TEST(ElevatorPlay, TheCalledCarRisesTheSameWayEachRun)
{
    const std::vector<std::string> first = Play();
    const std::vector<std::string> again = Play();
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
