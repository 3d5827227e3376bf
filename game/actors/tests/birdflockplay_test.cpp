// A whole-program run of the kit's BirdFlock (birdflockscene.py): the scene's script switches the
// flocking on for its eight birds, which fly off together along their start facing (-z) and keep
// within reach of one another and of the flock's centre; the fireworks box launches its five
// rockets; two deterministic runs of 300 frames end with the same object dump.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>
#include <vector>

namespace {

struct SBirdFlockPoint {
    double x, y, z;
};

// The world positions of the dump's objects `name` of class `cls`, in dump order.
std::vector<SBirdFlockPoint> BirdFlockWorlds(const std::string& log, const std::string& name, const std::string& cls)
{
    std::vector<SBirdFlockPoint> out;
    const std::regex line("objects at end: +" + name + " " + cls + " \\([^)]*\\) world \\(([-0-9.e]+), ([-0-9.e]+), "
                          "([-0-9.e]+)\\)");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it)
        out.push_back({std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3])});
    return out;
}

TEST(BirdFlockPlay, TheBirdsFlyOffAsAFlockTheRocketsGoUpAndTheRunRepeats)
{
    kvntest::TempDir homes[2];
    std::vector<std::string> dumps[2];
    std::string last;
    for (int run = 0; run < 2; ++run) {
        const kvntest::SProcessResult r =
            kvntest::PlayKitDumpingObjects(homes[run], {"birdflock"}, "BirdFlock/BirdFlock", "300", false);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        dumps[run] = kvntest::EndDump(r.err);
        ASSERT_FALSE(dumps[run].empty()) << r.err;
        last = r.err;
    }
    EXPECT_EQ(dumps[0], dumps[1]);
    EXPECT_EQ(kvntest::LogLines(last, "object events at end: FlockCue ScriptC\n").size(), 1u) << last;

    // Where the scene puts them: four in a row 60 apart, the second row 20 higher and 40 back.
    SBirdFlockPoint mean{0, 0, 0};
    std::vector<SBirdFlockPoint> birds;
    for (int i = 0; i < 8; ++i) {
        const std::vector<SBirdFlockPoint> at = BirdFlockWorlds(last, "Bird" + std::to_string(i), "ZTK3Boid");
        ASSERT_EQ(at.size(), 1u) << i << "\n" << last;
        const SBirdFlockPoint start{60.0 * (i % 4), 200.0 + 20.0 * (i / 4), 40.0 * (i / 4)};
        // Every bird flew the same way, along the facing it started with, well away from its start.
        EXPECT_LT(at[0].z - start.z, -150.0) << i << "\n" << last;
        EXPECT_GT(at[0].y, 100.0) << i;
        birds.push_back(at[0]);
        mean = {mean.x + at[0].x / 8, mean.y + at[0].y / 8, mean.z + at[0].z / 8};
    }
    for (size_t i = 0; i < birds.size(); ++i) {
        const SBirdFlockPoint& b = birds[i];
        // Together: near the flock's middle; and kept within the sphere of 600 about (0, 250, 0).
        EXPECT_LT(std::hypot(b.x - mean.x, b.y - mean.y, b.z - mean.z), 200.0) << i << "\n" << last;
        EXPECT_LT(std::hypot(b.x, b.y - 250.0, b.z), 600.0) << i;
    }

    // The template stays at the launcher; five copies went up within the cone (launched up to
    // 100 along the box's tilted up axis).
    const std::vector<SBirdFlockPoint> rockets = BirdFlockWorlds(last, "Rocket", "ZSTDOBJ");
    ASSERT_EQ(rockets.size(), 6u) << last;
    EXPECT_EQ(rockets[0].y, 0.0);
    for (size_t i = 1; i < rockets.size(); ++i) {
        EXPECT_GT(rockets[i].y, 0.0) << i;
        EXPECT_LE(rockets[i].y, 100.0) << i;
        EXPECT_LT(std::hypot(rockets[i].x - 300.0, rockets[i].z + 300.0), 0.3 * 100.0) << i;
    }
    EXPECT_EQ(kvntest::LogLines(last, "object events at end: Launcher FireworkBox\n").size(), 1u) << last;
}

}  // namespace
