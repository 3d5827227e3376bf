// A whole program run of the kit's cut scene: the player plays its pair at the first update,
// and with "CutsceneEndStopsEngine" the camera's last key (frame 40 of the cut-sequence clock)
// closes the engine down long before the run's 600 frames; without the option the run goes on.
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

}  // namespace
