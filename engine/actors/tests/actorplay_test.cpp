// Whole program runs of the kit's ActorScene: two deterministic runs of 60 frames end with the
// same objects at the same world positions.
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace {

std::vector<std::string> EndDump(const std::string& err)
{
    std::vector<std::string> lines;
    const std::regex line("objects at end: [^\n]*");
    for (auto it = std::sregex_iterator(err.begin(), err.end(), line); it != std::sregex_iterator(); ++it)
        lines.push_back(it->str());
    return lines;
}

TEST(ActorPlay, TwoDeterministicRunsEndAlike)
{
    kvntest::TempDir dir;
    kvntest::SProcessResult made =
        kvntest::RunPython({kvntest::FixturePath("scenekit/kitinstall.py"), "actors", dir / "pc"});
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
        kvntest::SProcessResult r =
            kvntest::RunKelvane({"--user-dir", dir / "user", "--play", "--pc-install", dir / "pc", "--scene",
                                 "ActorScene/ActorScene", "--deterministic", "--frames", "60"},
                                options);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.err.find("engine run ended after 61 frames"), std::string::npos) << r.err;
        dump = EndDump(r.err);
        ASSERT_FALSE(dump.empty()) << r.err;
        EXPECT_NE(r.err.find("objects at end:     CookGroup ZGROUP (0, 0, 0) world (0, 0, 0)"), std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find("objects at end:     Marker ZDummy"), std::string::npos) << r.err;
    }
    EXPECT_EQ(dumps[0], dumps[1]);
}

}  // namespace
