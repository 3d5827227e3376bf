// The whole program plays the kit scene "LevelControlM04" (levelcontrol144scene.py), whose box
// primitive carries M04's level control (its target draw, context actions and frames), for 300
// deterministic frames without a window: both runs end well and write the same log.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LevelControl144Play, TheM04SceneRunsThreeHundredFramesTheSameTwice)
{
    kvntest::TempDir home;
    const kvntest::SProcessResult made = kvntest::RunKitInstall({"levelcontrol144", home / "pc", "M04"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    std::string logs[2];
    for (std::string& log : logs) {
        kvntest::SKitPlay play;
        play.env = {{"SDL_VIDEO_DRIVER", "dummy"}, {"SDL_LOGGING", "app=debug"}, {"KELVANE_DUMP_OBJECTS", "1"}};
        play.unsetEnv = {"KELVANE_INPUT_SCRIPT", "KELVANE_CAPTURE_DIR", "KELVANE_CAPTURE_EVERY"};
        const kvntest::SProcessResult r = kvntest::PlayKitScene(
            home, home / "pc", "LevelControlM04/LevelControlM04",
            {"--deterministic", "--frames", "300", "--width", "320", "--height", "240", "--aa", "off"}, play);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        log = r.err;
    }
    EXPECT_TRUE(logs[0] == logs[1]) << logs[0] << "\n-----\n" << logs[1];
    EXPECT_EQ(kvntest::LogLines(logs[0], "object events at end: +Control[^\n]*LevelControlM04").size(), 1u) << logs[0];
    EXPECT_EQ(kvntest::LogLines(logs[0], "main loop: engine run ended after [0-9]+ frames").size(), 1u) << logs[0];
}

}  // namespace
