// A whole program run of the kit's cut scene: the player plays its pair at the first update,
// and with "CutsceneEndStopsEngine" the camera's last key (frame 40 of the cut-sequence clock)
// closes the engine down long before the run's 600 frames; without the option the run goes on.
// Then the same scene whose player first plays a long sound, on SDL's dummy audio driver with the
// desktop sound module: the player's wait ends once the sound has started, and the cut sequence
// plays to its end while the sound goes on.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace {

TEST(EventsCutScenePlay, TheLastCutEndsTheRunWithTheOption)
{
    kvntest::TempDir dir;
    kvntest::SProcessResult made = kvntest::RunKitInstall({"cutscene", dir / "pc"});
    ASSERT_EQ(made.exitCode, 0) << made.err;

    kvntest::SKitPlay play;
    play.env = {{"SDL_VIDEO_DRIVER", "dummy"}, {"SDL_AUDIO_DRIVER", "dummy"}, {"SDL_LOGGING", "app=debug"}};
    play.timeoutSeconds = 90;
    const std::regex ended("engine run ended after ([0-9]+) frames, game time ([0-9]+)");
    for (bool stops : {true, false}) {
        SCOPED_TRACE(stops);
        std::vector<std::string> args = {"--deterministic", "--frames", "600"};
        if (stops)
            args.push_back("CutsceneEndStopsEngine=1");
        kvntest::SProcessResult r = kvntest::PlayKitScene(dir, dir / "pc", "CutScene/CutScene", args, play);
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
    ASSERT_EQ(kvntest::RunProcess({"sox", "-n", "-r", "48000", "-c", "1", "-b", "16", tone, "synth", "4.0", "sine",
                                   "440", "vol", "0.5"})
                  .exitCode,
              0);
    kvntest::SProcessResult made = kvntest::RunKitInstall({"cutsound", dir / "pc", tone});
    ASSERT_EQ(made.exitCode, 0) << made.err;

    kvntest::SKitPlay play;
    play.env = {{"SDL_VIDEO_DRIVER", "dummy"}, {"SDL_AUDIO_DRIVER", "dummy"}, {"SDL_LOGGING", "app=debug"}};
    play.unsetEnv = {"KELVANE_DETERMINISTIC", "KELVANE_SOUND_DUMP"};
    play.timeoutSeconds = 120;
    // Not deterministic: that mode runs without the sound module.
    kvntest::SProcessResult r = kvntest::PlayKitScene(dir, dir / "pc", "CutScene/CutScene",
                                                      {"--frames", "3000", "CutsceneEndStopsEngine=1"}, play);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("sound: wave bank"), std::string::npos) << "the sound module took the scene's waves";
    std::smatch match;
    const std::regex ended("engine run ended after ([0-9]+) frames, game time ([0-9]+)");
    ASSERT_TRUE(std::regex_search(r.err, match, ended)) << r.err;
    EXPECT_LT(std::stoi(match[1].str()), 3000) << "the wait for the sound ended and the last cut was reached";
    // The pair starts as soon as the sound has started, not once its four seconds are over: the
    // last key (frame 40) is reached well before three seconds of game time.
    EXPECT_GE(std::stoi(match[2].str()) * 25, 40 * 1024);
    EXPECT_LT(std::stoi(match[2].str()) * 25, 75 * 1024);
}

}  // namespace
