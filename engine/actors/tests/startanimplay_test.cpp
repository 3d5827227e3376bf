// A whole program run of the kit's StartAnimScene: the start-animation event puts the link
// object's group at its marker when the scene loads and sets its ground variation looping;
// after 300 frames the end dump shows the group where numpy's composition of the ground track
// from the marker puts it.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>

namespace {

TEST(StartAnimPlay, TheGroupEndsWhereTheGroundTrackTakesIt)
{
    kvntest::TempDir dir;
    kvntest::SProcessResult made = kvntest::RunKitInstall({"startanim", dir / "pc"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    kvntest::SKitPlay play;
    play.env = {{"SDL_VIDEO_DRIVER", "dummy"}, {"SDL_LOGGING", "app=debug"}, {"KELVANE_DUMP_OBJECTS", "1"}};
    kvntest::SProcessResult r = kvntest::PlayKitScene(dir, dir / "pc", "StartAnimScene/StartAnimScene",
                                                      {"--deterministic", "--frames", "300"}, play);
    ASSERT_EQ(r.exitCode, 0) << r.err;

    // The event removed itself at initialisation: the body keeps only its class call.
    EXPECT_NE(r.err.find("object events: Dancer -\n"), std::string::npos) << r.err;
    EXPECT_FALSE(std::regex_search(r.err, std::regex("object events[^\n]*StartAnim"))) << r.err;
    const std::regex start(R"(objects:     DancerGroup ZGROUP \(([-0-9.e+]+), ([-0-9.e+]+), ([-0-9.e+]+)\))");
    std::smatch placed;
    ASSERT_TRUE(std::regex_search(r.err, placed, start)) << r.err;
    EXPECT_NEAR(std::stod(placed[1].str()), 12.5, 1e-3);
    EXPECT_NEAR(std::stod(placed[3].str()), -7.25, 1e-3);

    // Every one of the 301 frames, the loading one included, steps the body by the frame's time:
    // deterministic frames of a whole number of ticks (1/1024 s).
    std::smatch ended;
    ASSERT_TRUE(std::regex_search(r.err, ended, std::regex("engine run ended after 301 frames, game time ([0-9]+)")))
        << r.err;
    const int ticks = std::stoi(ended[1].str());
    ASSERT_EQ(ticks % 301, 0) << ticks;
    char dt[32];
    std::snprintf(dt, sizeof dt, "%.10g", double(ticks / 301) / 1024.0);
    kvntest::SProcessResult oracle =
        kvntest::RunPython({kvntest::FixturePath("scenekit/startanimscene.py"), "oracle", "301", dt});
    ASSERT_EQ(oracle.exitCode, 0) << oracle.err;
    std::smatch want;
    ASSERT_TRUE(std::regex_search(oracle.out, want, std::regex(R"(position ([^ ]+) ([^ ]+) ([^\s]+))")))
        << oracle.out;

    const std::regex end(
        R"(objects at end:     DancerGroup ZGROUP \(([-0-9.e+]+), ([-0-9.e+]+), ([-0-9.e+]+)\))");
    std::smatch got;
    ASSERT_TRUE(std::regex_search(r.err, got, end)) << r.err;
    for (int i = 1; i <= 3; ++i)   // the dump prints six digits
        EXPECT_NEAR(std::stod(got[i].str()), std::stod(want[i].str()), 1e-3) << i << "\n" << r.err;
}

}  // namespace
