// The whole program plays a level-control kit scene for 300 deterministic frames without a
// window: both runs end well and write the same log, and the level control made on its box
// ran to the end. The tutorial's scene (levelcontrol143scene.py), M04's (levelcontrol144scene.py:
// its target draw, context actions and frames) and the boat mission's M08 (levelcontrol145scene.py:
// banks, wheels and splashes moving every frame), the final mission's M13 (levelcontrol146scene.py:
// the struggle to wake on the table at the console rate); the hideout's (levelcontrol143scene.py) once and
// briefly.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

void PlayLevelControlScene(const std::string& kit, const std::string& code, int frames, int runs)
{
    kvntest::TempDir home;
    const kvntest::SProcessResult made = kvntest::RunKitInstall({kit, home / "pc", code});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const std::string scene = "LevelControl" + code;
    std::string logs[2];
    for (int run = 0; run < runs; ++run) {
        std::string& log = logs[run];
        kvntest::SKitPlay play;
        play.env = {{"SDL_VIDEO_DRIVER", "dummy"}, {"SDL_LOGGING", "app=debug"}, {"KELVANE_DUMP_OBJECTS", "1"}};
        play.unsetEnv = {"KELVANE_INPUT_SCRIPT", "KELVANE_CAPTURE_DIR", "KELVANE_CAPTURE_EVERY"};
        const kvntest::SProcessResult r = kvntest::PlayKitScene(
            home, home / "pc", scene + "/" + scene,
            {"--deterministic", "--frames", std::to_string(frames), "--width", "320", "--height", "240", "--aa", "off"}, play);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        log = r.err;
    }
    if (runs == 2)
        EXPECT_TRUE(logs[0] == logs[1]) << logs[0] << "\n-----\n" << logs[1];
    EXPECT_EQ(kvntest::LogLines(logs[0], "object events at end: +Control[^\n]*" + scene).size(), 1u) << logs[0];
    EXPECT_EQ(kvntest::LogLines(logs[0], "main loop: engine run ended after [0-9]+ frames").size(), 1u) << logs[0];
}

TEST(LevelControlPlay, TheTutorialSceneRunsThreeHundredFramesTheSameTwice)
{
    PlayLevelControlScene("levelcontrol143", "M00", 300, 2);
}

TEST(LevelControl144Play, TheM04SceneRunsThreeHundredFramesTheSameTwice)
{
    PlayLevelControlScene("levelcontrol144", "M04", 300, 2);
}

TEST(LevelControl145Play, TheBoatSceneRunsThreeHundredFramesTheSameTwice)
{
    PlayLevelControlScene("levelcontrol145", "M08", 300, 2);
}

TEST(LevelControl146Play, TheFinalMissionSceneRunsThreeHundredFramesTheSameTwice)
{
    PlayLevelControlScene("levelcontrol146", "M13", 300, 2);
}

TEST(LevelControlHideoutPlay, TheHideoutSceneRunsAndEndsWell)
{
    PlayLevelControlScene("levelcontrol143", "Hideout", 30, 1);
}

}  // namespace
