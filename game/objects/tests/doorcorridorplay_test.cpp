// Whole program runs of the kit's CorridorScene with its two doors' level data: two
// deterministic runs of 200 frames load without a door's complaint and end alike.
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace {

std::vector<std::string> EndDump(const std::string& err)
{
    std::vector<std::string> lines;
    const std::regex line("object(s| events) at end: [^\n]*");
    for (auto it = std::sregex_iterator(err.begin(), err.end(), line); it != std::sregex_iterator(); ++it)
        lines.push_back(it->str());
    return lines;
}

TEST(DoorCorridorPlay, TwoDeterministicRunsLoadTheDoorsAndEndAlike)
{
    kvntest::TempDir dir;
    kvntest::SProcessResult made =
        kvntest::RunPython({kvntest::FixturePath("scenekit/kitinstall.py"), "corridor", dir / "pc"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    kvntest::SProcessOptions options;
    options.env = {{"HOME", dir.path()},
                   {"SDL_VIDEO_DRIVER", "dummy"},
                   {"SDL_LOGGING", "app=debug"},
                   {"KELVANE_DUMP_OBJECTS", "1"}};
    options.unsetEnv = {"KELVANE_USER_DIR", "KELVANE_CONFIG", "KELVANE_SETTINGS", "KELVANE_FRAMES"};
    options.timeoutSeconds = 60;
    std::vector<std::string> dumps[2];
    for (auto& dump : dumps) {
        kvntest::SProcessResult r = kvntest::RunKelvane({"--user-dir", dir / "user", "--play", "--pc-install",
                                                         dir / "pc", "--scene", "CorridorScene/CorridorScene",
                                                         "--deterministic", "--frames", "200"},
                                                        options);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.err.find("engine run ended after 201 frames"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("doors: "), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("scene: "), std::string::npos) << r.err;
        // Both doors stand with their context actions.
        EXPECT_NE(r.err.find("object events at end: DoorFrame MultiDoor Action"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("object events at end: Hatch SingleDoor Action"), std::string::npos) << r.err;
        dump = EndDump(r.err);
        ASSERT_FALSE(dump.empty()) << r.err;
    }
    EXPECT_EQ(dumps[0], dumps[1]);
}

}  // namespace
