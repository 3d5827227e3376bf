// A whole program run of the kit's cut scene: the player plays its pair at the first update,
// and with "CutsceneEndStopsEngine" the camera's last key (frame 40 of the cut-sequence clock)
// closes the engine down long before the run's 600 frames; without the option the run goes on.
// Then the same scene whose player first plays a sound, on SDL's dummy audio driver with the
// desktop sound module: the player's wait for the sound ends and the cut sequence plays to its
// end.
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace {

TEST(EventsCutScenePlay, TheLastCutEndsTheRunWithTheOption)
{
    kvntest::TempDir dir;
    kvntest::SProcessResult made =
        kvntest::RunPython({kvntest::FixturePath("scenekit/kitinstall.py"), "cutscene", dir / "pc"});
    ASSERT_EQ(made.exitCode, 0) << made.err;

    kvntest::SProcessOptions options;
    options.env = {{"HOME", dir.path()}, {"SDL_VIDEO_DRIVER", "dummy"}, {"SDL_AUDIO_DRIVER", "dummy"},
                   {"SDL_LOGGING", "app=debug"}};
    options.unsetEnv = {"KELVANE_USER_DIR", "KELVANE_CONFIG", "KELVANE_SETTINGS", "KELVANE_FRAMES"};
    options.timeoutSeconds = 90;
    const std::regex ended("engine run ended after ([0-9]+) frames, game time ([0-9]+)");
    for (bool stops : {true, false}) {
        SCOPED_TRACE(stops);
        std::vector<std::string> args = {"--user-dir", dir / "user", "--play", "--pc-install", dir / "pc",
                                         "--scene", "CutScene/CutScene", "--deterministic", "--frames", "600"};
        if (stops)
            args.push_back("CutsceneEndStopsEngine=1");
        kvntest::SProcessResult r = kvntest::RunKelvane(args, options);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        std::smatch match;
        ASSERT_TRUE(std::regex_search(r.err, match, ended)) << r.err;
        const int frames = std::stoi(match[1].str());
        const int ticks = std::stoi(match[2].str());
        if (stops) {
            EXPECT_LT(frames, 600);
            // The last key lies at cut-sequence frame 40 (40 / 25 s); the run ends once reached.
            EXPECT_GE(ticks * 25, 40 * 1024);
            EXPECT_LT(ticks * 25, 42 * 1024);
        } else {
            EXPECT_EQ(frames, 601);
        }
    }
}

TEST(EventsCutScenePlay, APlayerSoundOnTheDummyAudioDriverLetsThePairPlay)
{
    kvntest::TempDir dir;
    const std::string tone = dir / "tone.wav";
    ASSERT_EQ(kvntest::RunProcess({"sox", "-n", "-r", "48000", "-c", "1", "-b", "16", tone, "synth", "0.5", "sine",
                                   "440", "vol", "0.5"})
                  .exitCode,
              0);
    kvntest::SProcessResult made =
        kvntest::RunPython({kvntest::FixturePath("scenekit/kitinstall.py"), "cutsound", dir / "pc", tone});
    ASSERT_EQ(made.exitCode, 0) << made.err;

    kvntest::SProcessOptions options;
    options.env = {{"HOME", dir.path()}, {"SDL_VIDEO_DRIVER", "dummy"}, {"SDL_AUDIO_DRIVER", "dummy"},
                   {"SDL_LOGGING", "app=debug"}};
    options.unsetEnv = {"KELVANE_USER_DIR", "KELVANE_CONFIG", "KELVANE_SETTINGS", "KELVANE_FRAMES",
                        "KELVANE_DETERMINISTIC", "KELVANE_SOUND_DUMP"};
    options.timeoutSeconds = 120;
    // Not deterministic: that mode runs without the sound module.
    kvntest::SProcessResult r =
        kvntest::RunKelvane({"--user-dir", dir / "user", "--play", "--pc-install", dir / "pc", "--scene",
                             "CutScene/CutScene", "--frames", "3000", "CutsceneEndStopsEngine=1"},
                            options);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("sound: wave bank"), std::string::npos) << "the sound module took the scene's waves";
    std::smatch match;
    const std::regex ended("engine run ended after ([0-9]+) frames, game time ([0-9]+)");
    ASSERT_TRUE(std::regex_search(r.err, match, ended)) << r.err;
    EXPECT_LT(std::stoi(match[1].str()), 3000) << "the wait for the sound ended and the last cut was reached";
    EXPECT_GE(std::stoi(match[2].str()) * 25, 40 * 1024);
}

}  // namespace
