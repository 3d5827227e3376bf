// The whole program on the kit's WalkMission scene as a new user would play a mod's custom level
// (tests/fixtures/mods/kitmission.py): KELVANE_CUSTOM_LEVEL picks the level, its Lua mission
// loads for the scene, timed reactions ragdoll the two targets, the exit object is shown, an
// input script walks the player into the walk-in exit and the mission completes; the mod's log equals the golden
// tests/fixtures/mods/kitmission.golden. The ghost that replays the recorded walk shows in the
// last capture: its dark body and lit head, colours nothing else in the scene has.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> MissionModLines(const std::string& log)
{
    std::vector<std::string> out;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("[mod:kit.mission] ", 0) == 0 || line.rfind("mods: level mission ", 0) == 0)
            out.push_back(line);
    return out;
}

TEST(ModMissionPlay, ACustomLevelsMissionCompletesAtTheWalkInExitAndItsGhostWalks)
{
    kvntest::TempDir dir;
    const kvntest::SProcessResult made = kvntest::RunKitInstall({"walkmission", dir / "pc"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const kvntest::SProcessResult mod = kvntest::RunPython({kvntest::FixturePath("mods/kitmission.py"), dir / "mods"});
    ASSERT_EQ(mod.exitCode, 0) << mod.err;
    // Three ticks a frame: from frame 10 to 150 the player walks right and forward, towards the
    // floor's origin from his start at (100, 0, 100).
    const std::string script = dir / "walk.txt";
    ASSERT_TRUE(kvntest::WriteFile(script, "0 1000 keyboard\n30 450 d\n30 450 w\n"));
    const std::string captures = dir / "captures";
    kvntest::SKitPlay play;
    play.env = {{"KELVANE_CUSTOM_LEVEL", "walk_exit"}};
    play.unsetEnv = {"KELVANE_MODS_DIR", "KELVANE_BUILTIN_MODS_DIR", "KELVANE_NO_MODS", "KELVANE_ENABLE_MOD",
                     "KELVANE_ONLY_MODS", "KELVANE_INPUT_SCRIPT", "KELVANE_CAPTURE_DIR", "KELVANE_CAPTURE_EVERY",
                     "SDL_VIDEO_DRIVER"};
    play.timeoutSeconds = 120;
    const kvntest::SProcessResult r = kvntest::PlayKitScene(
        dir, dir / "pc", "WalkMission/WalkMission",
        {"--deterministic", "--frames", "300", "--width", "320", "--height", "240", "--aa", "off", "--mods-dir",
         dir / "mods", "--enable-mod", "kit.mission", "--input-script", script, "--capture-dir", captures,
         "--capture-every", "300"},
        play);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string goldenPath = kvntest::FixturePath("mods/kitmission.golden");
    std::vector<std::string> golden;
    {
        std::ifstream in(goldenPath);
        for (std::string line; std::getline(in, line);)
            if (!line.empty() && line[0] != '#')
                golden.push_back(line);
    }
    const std::vector<std::string> lines = MissionModLines(r.err);
    if (std::getenv("KELVANE_UPDATE_TRACE")) {
        std::ofstream out(goldenPath);
        out << "# The mod's log of the custom level's run (host/mods/tests/modmissionplay_gpu_test.cpp).\n"
               "# Written by the test with KELVANE_UPDATE_TRACE=1.\n";
        for (const std::string& line : lines)
            out << line << '\n';
    }
    EXPECT_EQ(lines, golden) << r.err;
    const std::vector<std::string> files = kvntest::ListDir(captures);
    ASSERT_FALSE(files.empty());
    const std::string last = captures + "/" + files.back();
    for (const char* colour : {"=121418", "=997e6a"}) {
        const kvntest::SProcessResult shows =
            kvntest::RunPython({kvntest::FixturePath("kitshows.py"), last, colour, "0.5", "0.0", "1.0", "0.7", "500"});
        EXPECT_EQ(shows.exitCode, 0) << colour << " " << shows.out << shows.err;
    }
}

}  // namespace
