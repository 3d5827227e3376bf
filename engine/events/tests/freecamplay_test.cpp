// A whole program run of a kit scene with a camera carrying the base camera event: an input
// script toggles the free camera (the K key) and flies it with the pad's sticks at full
// deflection; the camera ends where the Python model of the pad mode puts it (the object dump
// written when the run ends).
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>

namespace {

TEST(EventsFreeCamPlay, TheFreeCameraFliesWhereTheModelPutsIt)
{
    kvntest::TempDir dir;
    kvntest::SProcessResult made = kvntest::RunKitInstall({"freecam", dir / "pc"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    // Turn while moving forward, tilt, then strafe.
    const std::string script = "5 6 K\n20 50 rightx 1\n20 80 lefty -1\n50 62 righty -1\n90 110 leftx 1\n";
    ASSERT_TRUE(kvntest::WriteFile(dir / "script.txt", script));

    kvntest::SKitPlay play;
    play.env = {{"SDL_VIDEO_DRIVER", "dummy"}, {"SDL_LOGGING", "app=debug"}, {"KELVANE_DUMP_OBJECTS", "1"}};
    play.unsetEnv = {"KELVANE_INPUT_SCRIPT"};
    kvntest::SProcessResult r = kvntest::PlayKitScene(
        dir, dir / "pc", "FreeCam/FreeCam",
        {"--deterministic", "--frames", "60", "--input-script", dir / "script.txt"}, play);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    ASSERT_NE(r.err.find("main loop: engine run ended after 61 frames"), std::string::npos) << r.err;
    std::smatch start, end;
    ASSERT_TRUE(std::regex_search(r.err, start, std::regex("objects:   KitCam ZCAMERA \\(0, 0, 0\\)"))) << r.err;
    EXPECT_EQ(r.err.find("DefaultCam"), std::string::npos) << "the scene's camera is on the screen: " << r.err;
    ASSERT_TRUE(std::regex_search(r.err, end, std::regex("objects at end:   KitCam ZCAMERA \\(([^,]+), ([^,]+), ([^)]+)\\)")))
        << r.err;

    kvntest::SProcessResult model =
        kvntest::RunPython({kvntest::FixturePath("freecam.py"), "play", dir / "script.txt", "61"});
    ASSERT_EQ(model.exitCode, 0) << model.err;
    std::smatch want;
    ASSERT_TRUE(std::regex_search(model.out, want, std::regex("position ([^ ]+) ([^ ]+) ([^ \\n]+)"))) << model.out;
    for (int i = 0; i < 3; ++i)   // the dump prints six digits
        EXPECT_NEAR(std::stod(end[1 + i].str()), std::stod(want[1 + i].str()), 2e-3 * (1.0 + std::fabs(std::stod(want[1 + i].str()))))
            << i;
    EXPECT_GT(std::stod(end[3].str()), 100.0);  // it flew
}

}  // namespace
