// A whole program run of the kit scene with a keyed object: the matrix-position animation
// finds its keys in the scene's static buffer and places the object at its first key plus its
// offset at Init, where numpy's pose puts it (the object dump written when the scene has
// loaded); after 60 frames the object stands where numpy's pose at the run's last game time puts
// it (the object dump written when the run ends).
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>

namespace {

TEST(EventsMatPosPlay, TheKeyedObjectStandsAtTheOraclesPlace)
{
    kvntest::TempDir dir;
    kvntest::SProcessResult made = kvntest::RunKitInstall({"matpos", dir / "pc"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    std::string pose;
    ASSERT_TRUE(kvntest::ReadFile(dir / "pc/pose.txt", &pose));
    std::istringstream want(pose);
    double expected[3] = {};
    want >> expected[0] >> expected[1] >> expected[2];

    kvntest::SKitPlay play;
    play.env = {{"SDL_VIDEO_DRIVER", "dummy"}, {"SDL_LOGGING", "app=debug"}, {"KELVANE_DUMP_OBJECTS", "1"}};
    kvntest::SProcessResult r =
        kvntest::PlayKitScene(dir, dir / "pc", "KitScene/KitScene", {"--deterministic", "--frames", "60"}, play);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("main loop: engine run ended after 61 frames"), std::string::npos) << r.err;
    std::smatch match;
    const std::regex line("objects:   Keyed ZSTDOBJ \\(([^,]+), ([^,]+), ([^)]+)\\)");
    ASSERT_TRUE(std::regex_search(r.err, match, line)) << r.err;
    for (int i = 0; i < 3; ++i)   // the dump prints six digits
        EXPECT_NEAR(std::stod(match[1 + i].str()), expected[i], 1e-3) << i;

    // The keys play from game time 0 (Init during the load); the last frame update ran at the
    // game time the run reports at its end.
    std::smatch ended;
    ASSERT_TRUE(std::regex_search(r.err, ended, std::regex("engine run ended after 61 frames, game time ([0-9]+)")))
        << r.err;
    const std::string ticks = ended[1].str();
    EXPECT_GT(std::stoi(ticks), 1024) << "the run should pass the loop's end";
    kvntest::SProcessResult oracle =
        kvntest::RunPython({kvntest::FixturePath("matposanim.py"), dir / "oracle", ticks});
    ASSERT_EQ(oracle.exitCode, 0) << oracle.err;
    std::smatch posed;
    ASSERT_TRUE(std::regex_search(oracle.out, posed,
                                  std::regex("pose " + ticks + " 1 -> [^ ]+ ([^ ]+) ([^ ]+) ([^ ]+) ")))
        << oracle.out;
    std::smatch last;
    const std::regex endLine("objects at end:   Keyed ZSTDOBJ \\(([^,]+), ([^,]+), ([^)]+)\\)");
    ASSERT_TRUE(std::regex_search(r.err, last, endLine)) << r.err;
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(std::stod(last[1 + i].str()), std::stod(posed[1 + i].str()), 1e-3) << i;
}

}  // namespace
