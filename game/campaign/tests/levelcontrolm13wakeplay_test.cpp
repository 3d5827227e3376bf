// The whole program plays the final mission's kit scene (levelcontrolm11to13scene.py, M13: the kit's
// player lies on the table) without a window, deterministic, under an input script that presses the
// strafe keys left and right in turn: his struggle turns the way the movement code faces him on the
// table, each turn the level control sees gives him hit points, and he wakes within a bounded
// number of frames; his heartbeats' hit points rise on the way. Lying still he stays at 1 hit point
// (LevelControlM11To13Play, the same scene without a script).
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The run's frames (60 a second) and the script's three ticks a frame: "a" and "d" held four
// frames each in turn from the first frame to the last.
constexpr int kFrames = 600;
const char kScript[] = "0 1803 keyboard\n"
                       "0 1803 a 1 24 12\n"
                       "12 1803 d 1 24 12\n";

TEST(LevelControlM13WakePlay, TheStrafeKeysPressedInTurnWakeHimOnTheTableWithinTheRunsTenSeconds)
{
    kvntest::TempDir home;
    const kvntest::SProcessResult made = kvntest::RunKitInstall({"levelcontrolm11to13", home / "pc", "M13"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const std::string script = home / "wake.txt";
    std::ofstream(script) << kScript;
    kvntest::SKitPlay play;
    play.env = {{"SDL_VIDEO_DRIVER", "dummy"}, {"SDL_LOGGING", "app=debug"}};
    play.unsetEnv = {"KELVANE_INPUT_SCRIPT", "KELVANE_CAPTURE_DIR", "KELVANE_CAPTURE_EVERY"};
    const kvntest::SProcessResult r = kvntest::PlayKitScene(
        home, home / "pc", "LevelControlM13/LevelControlM13",
        {"--deterministic", "--frames", std::to_string(kFrames), "--width", "320", "--height", "240", "--aa", "off",
         "--input-script", script},
        play);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(kvntest::LogLines(r.err, "main loop: engine run ended after [0-9]+ frames").size(), 1u) << r.err;

    // He wakes once, and no heartbeat follows: the struggle is over.
    const std::vector<std::string> awake = kvntest::LogLines(r.err, "campaign: M13 awake at [0-9.]+ s");
    ASSERT_EQ(awake.size(), 1u) << r.err;
    // The game runs slowed while he lies there: a few seconds of its time are the whole struggle.
    EXPECT_LT(std::strtof(awake[0].c_str() + awake[0].find(" at ") + 4, nullptr), 3.0f) << awake[0];
    const size_t wokeAt = r.err.find(awake[0]);
    EXPECT_EQ(r.err.find("campaign: M13 heartbeat", wokeAt), std::string::npos) << r.err;
    // Before it his heart beat with more hit points each time after the first, which he lay with.
    const std::vector<std::string> beats =
        kvntest::LogLines(r.err.substr(0, wokeAt), "campaign: M13 heartbeat at [0-9.]+ s, [0-9.]+ of 60 hit points");
    ASSERT_GE(beats.size(), 2u) << r.err;
    EXPECT_NE(beats[0].find(", 1.00 of 60 hit points"), std::string::npos) << beats[0];
    float last = 0.0f;
    for (const std::string& beat : beats) {
        const float hp = std::strtof(beat.c_str() + beat.find(" s, ") + 4, nullptr);
        EXPECT_GE(hp, last) << beat;
        last = hp;
    }
    EXPECT_GT(last, 1.0f) << r.err;
}

}  // namespace
