// The whole program plays the kit scene "LevelControlM08" (levelcontrol145scene.py), whose box
// primitive carries the boat mission's level control (banks, wheels and splashes moving every
// frame), for 300 deterministic frames without a window: both runs end well and write the same
// log, and the level control is still on its box at the end.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LevelControl145Play, TheBoatSceneRunsThreeHundredFramesTheSameTwice)
{
    kvntest::TempDir home;
    const kvntest::SProcessResult made = kvntest::RunKitInstall({"levelcontrol145", home / "pc", "M08"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    std::string logs[2];
    for (std::string& log : logs) {
        kvntest::SKitPlay play;
        play.env = {{"SDL_VIDEO_DRIVER", "dummy"}, {"SDL_LOGGING", "app=debug"}, {"KELVANE_DUMP_OBJECTS", "1"}};
        play.unsetEnv = {"KELVANE_INPUT_SCRIPT", "KELVANE_CAPTURE_DIR", "KELVANE_CAPTURE_EVERY"};
        const kvntest::SProcessResult r = kvntest::PlayKitScene(
            home, home / "pc", "LevelControlM08/LevelControlM08",
            {"--deterministic", "--frames", "300", "--width", "320", "--height", "240", "--aa", "off"}, play);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        log = r.err;
    }
    EXPECT_TRUE(logs[0] == logs[1]) << logs[0] << "\n-----\n" << logs[1];
    EXPECT_EQ(kvntest::LogLines(logs[0], "object events at end: +Control[^\n]*LevelControlM08").size(), 1u) << logs[0];
    EXPECT_EQ(kvntest::LogLines(logs[0], "main loop: engine run ended after [0-9]+ frames").size(), 1u) << logs[0];
}

}  // namespace
