// Whole program runs of the kit's CorridorScene with its two doors' level data: two
// deterministic runs of 200 frames load without a door's complaint and end alike.
#include "tests/support/kitplay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(DoorCorridorPlay, TwoDeterministicRunsLoadTheDoorsAndEndAlike)
{
    kvntest::TempDir dir;
    kvntest::SProcessResult made = kvntest::RunKitInstall({"corridor", dir / "pc"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const kvntest::SKitPlay play{
        {{"SDL_VIDEO_DRIVER", "dummy"}, {"SDL_LOGGING", "app=debug"}, {"KELVANE_DUMP_OBJECTS", "1"}}, {}, 60};
    std::vector<std::string> dumps[2];
    for (auto& dump : dumps) {
        kvntest::SProcessResult r = kvntest::PlayKitScene(dir, dir / "pc", "CorridorScene/CorridorScene",
                                                          {"--deterministic", "--frames", "200"}, play);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.err.find("engine run ended after 201 frames"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("doors: "), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("scene: "), std::string::npos) << r.err;
        // Both doors stand with their context actions.
        EXPECT_NE(r.err.find("object events at end: DoorFrame MultiDoor Action"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("object events at end: Hatch SingleDoor Action"), std::string::npos) << r.err;
        dump = kvntest::LogLines(r.err, "object(s| events) at end: [^\n]*");
        ASSERT_FALSE(dump.empty()) << r.err;
    }
    EXPECT_EQ(dumps[0], dumps[1]);
}

}  // namespace
