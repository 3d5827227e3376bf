// The whole program on the kit level's main-mission scene (kitinstall.py mainlevel: the kit level
// with a level control) as a new user would play a mod's custom level
// (tests/fixtures/mods/kitlevelmission.py): KELVANE_CUSTOM_LEVEL picks the level, its Lua mission
// loads for the scene, timed reactions ragdoll the two targets and the mission hears of each
// death only from the engine (the level control's "actor_killed"), the exit object is shown, the
// input script walks the player into the walk-in exit and the mission completes; the stock
// completion unloads the scene, the level mission goes with it, and with no campaign scene to
// follow the game ends cleanly. The mod's log
// equals the golden tests/fixtures/mods/kitlevelmission.golden (KELVANE_UPDATE_TRACE=1 writes it).
// The ghost replaying the recorded walk stands at his start in the last capture, left of the
// picture's middle: its dark body and lit head, colours nothing else in the level has.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> MissionLines(const std::string& log)
{
    std::vector<std::string> out;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("[mod:kit.levelmission] ", 0) == 0 || line.rfind("mods: level mission ", 0) == 0 ||
            line.rfind("mods: stock mission ", 0) == 0)
            out.push_back(line);
    return out;
}

TEST(ModLevelMissionPlay, OnTheKitLevelTheEnginesKillsCountAndTheWalkInExitCompletesTheMission)
{
    kvntest::TempDir dir;
    const kvntest::SProcessResult made = kvntest::RunKitInstall({"mainlevel", dir / "pc"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const kvntest::SProcessResult mod =
        kvntest::RunPython({kvntest::FixturePath("mods/kitlevelmission.py"), dir / "mods", dir / "input.txt"});
    ASSERT_EQ(mod.exitCode, 0) << mod.err;
    kvntest::SKitPlay play;
    play.env = {{"KELVANE_CUSTOM_LEVEL", "kit_exit"}};
    play.unsetEnv = {"KELVANE_MODS_DIR", "KELVANE_BUILTIN_MODS_DIR", "KELVANE_NO_MODS", "KELVANE_ENABLE_MOD",
                     "KELVANE_ONLY_MODS", "KELVANE_INPUT_SCRIPT", "KELVANE_CAPTURE_DIR", "KELVANE_CAPTURE_EVERY",
                     "SDL_VIDEO_DRIVER"};
    const std::string captures = dir / "captures";
    play.timeoutSeconds = 400;  // a drawn run of the whole kit level: slow under a loaded machine
    const kvntest::SProcessResult r = kvntest::PlayKitScene(
        dir, dir / "pc", "KitLevel/KitLevel_Main",
        {"--deterministic", "--frames", "300", "--width", "320", "--height", "240", "--aa", "off", "--mods-dir",
         dir / "mods", "--enable-mod", "kit.levelmission", "--input-script", dir / "input.txt", "--capture-dir",
         captures, "--capture-every", "200"},
        play);
    // The stock completion fades out and unloads the scene; outside a campaign no scene follows,
    // and the game ends there (before the 300th frame) without trying to load one.
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("main loop: the scene was unloaded and no scene follows; the game ends"), std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("scene: cannot load"), std::string::npos) << r.err;
    const std::string goldenPath = kvntest::FixturePath("mods/kitlevelmission.golden");
    const std::vector<std::string> lines = MissionLines(r.err);
    if (std::getenv("KELVANE_UPDATE_TRACE")) {
        std::ofstream out(goldenPath);
        out << "# The mod's log of the custom level's run on the kit level "
               "(host/mods/tests/modlevelmissionplay_test.cpp).\n"
               "# Written by the test with KELVANE_UPDATE_TRACE=1.\n";
        for (const std::string& line : lines)
            out << line << '\n';
    }
    std::vector<std::string> golden;
    {
        std::ifstream in(goldenPath);
        for (std::string line; std::getline(in, line);)
            if (!line.empty() && line[0] != '#')
                golden.push_back(line);
    }
    EXPECT_EQ(lines, golden) << r.err;
    // Each kill is the engine's report, before the reaction that caused it logs its answer: the
    // two targets', and before them the death of the body the level's guards bag, at the start.
    int engineKills = 0;
    for (const std::string& line : lines)
        engineKills += line.rfind("[mod:kit.levelmission] engine: actor_killed ", 0) == 0;
    EXPECT_EQ(engineKills, 3) << r.err;
    const std::vector<std::string> files = kvntest::ListDir(captures);
    ASSERT_FALSE(files.empty());
    const std::string last = captures + "/" + files.back();
    for (const char* colour : {"=121418", "=997e6a"}) {
        const kvntest::SProcessResult shows =
            kvntest::RunPython({kvntest::FixturePath("kitshows.py"), last, colour, "0.0", "0.3", "0.5", "0.75", "200"});
        EXPECT_EQ(shows.exitCode, 0) << colour << " " << shows.out << shows.err;
    }
}

}  // namespace
