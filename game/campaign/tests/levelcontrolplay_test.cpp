// The whole program plays a level-control kit scene for 300 deterministic frames without a
// window: both runs end well and write the same log, and the level control made on its box
// ran to the end. The tutorial's scene (levelcontrolbasescene.py), M04's (levelcontrolm04m05m07scene.py:
// its target draw, context actions and frames) and the boat mission's M08 (levelcontrolm06to10scene.py:
// banks, wheels and splashes moving every frame), the final mission's M13 (levelcontrolm11to13scene.py:
// the kit's player lies on the table and struggles to wake, his heartbeats in the log); the
// hideout's (levelcontrolbasescene.py) once and briefly.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Plays the scene `runs` times; the first run's log goes to *first when it is given.
void PlayLevelControlScene(const std::string& kit, const std::string& code, int frames, int runs,
                           std::string* first = nullptr)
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
    if (first)
        *first = logs[0];
}

TEST(LevelControlPlay, TheTutorialSceneRunsThreeHundredFramesTheSameTwice)
{
    PlayLevelControlScene("levelcontrolbase", "M00", 300, 2);
}

TEST(LevelControlM04M05M07Play, TheM04SceneRunsThreeHundredFramesTheSameTwice)
{
    PlayLevelControlScene("levelcontrolm04m05m07", "M04", 300, 2);
}

TEST(LevelControlM06To10Play, TheBoatSceneRunsThreeHundredFramesTheSameTwice)
{
    PlayLevelControlScene("levelcontrolm06to10", "M08", 300, 2);
}

// Lying still on the table for the run's five seconds of game time (60 frames a second), the
// player keeps 1 hit point and his heart beats on the first frame and then about once a second.
TEST(LevelControlM11To13Play, TheFinalMissionSceneRunsThreeHundredFramesTheSameTwice)
{
    std::string log;
    PlayLevelControlScene("levelcontrolm11to13", "M13", 300, 2, &log);
    const std::vector<std::string> beats =
        kvntest::LogLines(log, "campaign: M13 heartbeat at [0-9.]+ s, [0-9.]+ of [0-9]+ hit points");
    ASSERT_EQ(beats.size(), 6u) << log;
    float last = 0.0f;
    for (size_t i = 0; i < beats.size(); ++i) {
        SCOPED_TRACE(beats[i]);
        const size_t at = beats[i].find(" at ") + 4;
        const float when = std::strtof(beats[i].c_str() + at, nullptr);
        EXPECT_NE(beats[i].find(", 1.00 of 60 hit points"), std::string::npos);
        if (i == 0)
            EXPECT_LT(when, 0.05f);
        else
            EXPECT_NEAR(when - last, 1.0f - 1.0f / 60.0f, 1.5f / 60.0f);
        last = when;
    }
}

TEST(LevelControlHideoutPlay, TheHideoutSceneRunsAndEndsWell)
{
    PlayLevelControlScene("levelcontrolbase", "Hideout", 30, 1);
}

}  // namespace
