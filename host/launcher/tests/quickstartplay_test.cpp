// Whole-program quick starts on a kit installation whose mission 6 scene (M02/M02_Main) is a
// one-object kit scene: the command line's mission, difficulty and loadout start in that scene
// and reach the campaign record; a contract asks for its own scene.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

kvntest::SProcessResult QuickPlay(const kvntest::TempDir& home, const std::vector<std::string>& start)
{
    std::vector<std::string> argv{"--user-dir", home / "user", "--play", "--pc-install", home / "pc"};
    argv.insert(argv.end(), start.begin(), start.end());
    for (const char* a : {"--deterministic", "--frames", "10", "--width", "320", "--height", "240", "--aa", "off"})
        argv.push_back(a);
    kvntest::SProcessOptions options;
    options.env = {{"HOME", home.path()}, {"KELVANE_DUMP_OBJECTS", "1"}};
    options.unsetEnv = {"KELVANE_USER_DIR", "KELVANE_CONFIG", "KELVANE_SETTINGS", "KELVANE_FRAMES", "KELVANE_CAPTURE_DIR",
                        "KELVANE_CAPTURE_EVERY", "SDL_VIDEO_DRIVER", "KELVANE_EDITOR_SKIP_BRIEFING"};
    options.timeoutSeconds = 120;
    return kvntest::RunKelvane(argv, options);
}

TEST(QuickStartPlay, MissionDifficultyAndLoadoutFromTheCommandLine)
{
    kvntest::TempDir home;
    const kvntest::SProcessResult made = kvntest::RunKitInstall({"mission02", home / "pc"});
    ASSERT_EQ(made.exitCode, 0) << made.err;

    kvntest::SProcessResult r = QuickPlay(home, {"--mission", "6", "--difficulty", "2", "--loadout", "1,3,1200,0,0,0,0,0,8"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> dump = kvntest::EndDump(r.err);
    EXPECT_EQ(kvntest::LogLines(r.err, "objects at end:   Pier ZSTDOBJ").size(), 1u) << r.err;
    // Difficulty 2 and level 6; the M4 bare, the pair of pistols with its silencer, the MP5.
    EXPECT_EQ(kvntest::LogLines(r.err, "campaign at end: [^\n]*"),
              (std::vector<std::string>{"campaign at end: difficulty 2, current level 6, suitcase 6:0 3:1200 33:0"}))
        << r.err;

    r = QuickPlay(home, {"--contract", "suburban_phantom"});
    EXPECT_EQ(kvntest::LogLines(r.err, "scene: cannot load host0:SCENES\\\\M05\\\\M05_Main\\.gms").size(), 1u) << r.err;
}

}  // namespace
