// A whole program run of the kit's SpawnScene: the spawner has made one copy of its template for
// every 102 ticks (0.1 s) of game time that passed since the load, the dart has flown its
// gravity curve, and the flyers past their 0.5 s took their group along only when alone in it.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <sstream>
#include <string>

namespace {

int CountLines(const std::string& text, const std::string& start, const std::string& part)
{
    std::istringstream lines(text);
    std::string line;
    int n = 0;
    while (std::getline(lines, line))
        n += line.rfind(start, 0) == 0 && line.find(part) != std::string::npos;
    return n;
}

TEST(EventsGeomSpawnPlay, CopiesCountTheDueTimesAndFlyersKeepTheirCurves)
{
    kvntest::TempDir dir;
    kvntest::SProcessResult made = kvntest::RunKitInstall({"spawn", dir / "pc"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    kvntest::SKitPlay play;
    play.env = {{"SDL_VIDEO_DRIVER", "dummy"}, {"SDL_LOGGING", "app=debug"}, {"KELVANE_DUMP_OBJECTS", "1"}};
    kvntest::SProcessResult r =
        kvntest::PlayKitScene(dir, dir / "pc", "SpawnScene/SpawnScene", {"--deterministic", "--frames", "30"}, play);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::smatch ended;
    ASSERT_TRUE(std::regex_search(r.err, ended, std::regex("engine run ended after 31 frames, game time ([0-9]+)")))
        << r.err;
    const int ticks = std::stoi(ended[1].str());
    ASSERT_GT(ticks, 256) << "the run should span several due times";

    // Loaded: the template alone. At the end: one copy per due time 0, 102, 204, ... below the
    // last frame's time, each where the spawner stands.
    EXPECT_EQ(CountLines(r.err, "objects: ", " Crate ZSTDOBJ"), 1) << r.err;
    const int copies = (ticks + 101) / 102;
    EXPECT_EQ(CountLines(r.err, "objects at end: ", " Crate ZSTDOBJ (0, 100, 0) world (0, 100, 0)"), 1 + copies)
        << r.err;

    // The dart: start velocity (0, 0, 50) from its companion, gravity 100 down, from game time 0.
    std::smatch dart;
    ASSERT_TRUE(std::regex_search(r.err, dart, std::regex("objects at end: +Dart ZSTDOBJ \\(([^,]+), ([^,]+), ([^)]+)\\)")))
        << r.err;
    const double t = ticks / 1024.0;
    EXPECT_NEAR(std::stod(dart[1].str()), -300.0, 1e-3);
    EXPECT_NEAR(std::stod(dart[2].str()), 300.0 - 50.0 * t * t, 1e-2);
    EXPECT_NEAR(std::stod(dart[3].str()), 50.0 * t, 1e-2);

    // The pebble has landed on the floor and stays above it.
    std::smatch pebble;
    ASSERT_TRUE(
        std::regex_search(r.err, pebble, std::regex("objects at end: +Pebble ZSTDOBJ \\(([^,]+), ([^,]+), ([^)]+)\\)")))
        << r.err;
    EXPECT_GT(std::stod(pebble[1].str()), 0.0);
    EXPECT_GT(std::stod(pebble[2].str()), 0.0);
    EXPECT_LT(std::stod(pebble[2].str()), 0.05);

    EXPECT_EQ(CountLines(r.err, "objects at end: ", " ShardGroup "), 0) << r.err;
    EXPECT_EQ(CountLines(r.err, "objects at end: ", " Twin "), 0) << r.err;
    EXPECT_EQ(CountLines(r.err, "objects at end: ", " PairGroup "), 1) << r.err;
    EXPECT_EQ(CountLines(r.err, "objects at end: ", " Sibling "), 1) << r.err;
}

}  // namespace
