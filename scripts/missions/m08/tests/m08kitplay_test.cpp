// The kit's M08 variant (tests/fixtures/scenekit/missionlevel_m08.py: the kit level naming
// "M08.ps2", the game's level control of the river boat and the module's on one box, the
// kitchen's food-cycle controller over its stock, plates and slots) played by the whole program,
// undrawn, with the player walking on the kit's input script into a box that tells the level
// control he holds the pictures. The module attaches as native code; two runs' script traces are
// the same and their condensed form equals the golden tests/fixtures/scenekit/missionm08.trace
// (written anew with KELVANE_UPDATE_TRACE=1); saved after the pictures, the run restores, saves
// again byte for byte at the load and runs on as the unsaved run does.
#include "tests/support/kitplay.h"
#include "tests/support/kitsave.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kFrames = 600;

struct SMissionRun {
    std::string install;
    std::string log;
    std::string condensed;
};

kvntest::SKitPlay MissionPlay()
{
    kvntest::SKitPlay play = kvntest::KitMissionPlay(100);   // undrawn: the runs check traces and saves
    play.env.push_back({"KELVANE_TRACE_SCRIPT_RUNS", "1"});
    play.unsetEnv.push_back("KELVANE_SAVE_TEST_FRAME");
    play.unsetEnv.push_back("KELVANE_SAVE_TEST_RESAVE");
    play.unsetEnv.push_back("KELVANE_INPUT_SCRIPT");
    return play;
}

std::string Scene(const std::string& level)
{
    const std::string name = "Mission" + level;
    return name + "/" + name;
}

kvntest::SProcessResult PlayMission(const kvntest::TempDir& home, const std::string& install, const std::string& level,
                                    int frames, const kvntest::SKitPlay& play)
{
    return kvntest::PlayKitScene(home, install, Scene(level),
                                 {"--deterministic", "--frames", std::to_string(frames), "--input-script",
                                  install + "/input.txt"},
                                 play);
}

// The script lines of a log (the trace's runs, services, calls and messages), in order.
std::string ScriptLines(const std::string& log)
{
    std::istringstream in(log);
    std::string out;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("script ", 0) == 0)
            out += line + "\n";
    return out;
}

std::string Condense(const kvntest::TempDir& dir, const std::string& log)
{
    const std::string file = dir / "run.log";
    EXPECT_TRUE(kvntest::WriteFile(file, log));
    const kvntest::SProcessResult r =
        kvntest::RunPython({kvntest::FixturePath("kitactorstrace.py"), file, "Control", "Kitchen", "HeroGroup"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.out;
}

// Two runs: the same script lines, the condensed trace equal to the golden.
SMissionRun PlayTwiceAgainstGolden(const std::string& level, const std::string& golden)
{
    static kvntest::TempDir dir;
    SMissionRun run;
    run.install = dir / ("pc" + level);
    const kvntest::SProcessResult made = kvntest::RunKitInstall({"missionlevel", run.install, level});
    EXPECT_EQ(made.exitCode, 0) << made.err;
    std::string logs[2];
    for (std::string& log : logs) {
        kvntest::TempDir home;
        const kvntest::SProcessResult r = PlayMission(home, run.install, level, kFrames, MissionPlay());
        EXPECT_EQ(r.exitCode, 0) << r.err.substr(0, 4000);
        log = r.err;
    }
    EXPECT_EQ(kvntest::LogLines(logs[0], "Scripts: " + level + " as native code, built into the executable").size(), 1u)
        << logs[0].substr(0, 4000);
    EXPECT_EQ(kvntest::LogLines(logs[0], "main loop: engine run ended after [0-9]+ frames").size(), 1u);
    EXPECT_TRUE(ScriptLines(logs[0]) == ScriptLines(logs[1])) << "the two runs' script traces differ";
    run.log = logs[0];
    run.condensed = Condense(dir, logs[0]);
    const std::string path = kvntest::FixturePath("scenekit/" + golden);
    if (std::getenv("KELVANE_UPDATE_TRACE")) {
        std::ofstream(path, std::ios::binary) << run.condensed;
        return run;
    }
    std::string want;
    EXPECT_TRUE(kvntest::ReadFile(path, &want)) << path;
    EXPECT_TRUE(run.condensed == want) << "the run's condensed trace differs from " << path << ":\n" << run.condensed;
    return run;
}

// The frames of the messages `what` ("GEOM message", or more of the line: a regular expression)
// in a log, in order.
std::vector<int> MessageFrames(const std::string& log, const std::string& what)
{
    std::vector<int> frames;
    const std::regex line("script message: frame ([0-9]+) " + what + "(?=[ \n])");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it)
        frames.push_back(std::stoi((*it)[1].str()));
    return frames;
}

// The player's walk (the input script's key held from 2 s, 120 frames, to 3 s) takes him into the
// level's box within it.
constexpr int kWalkFrom = 120, kWalkTo = 180;

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST(M08KitPlay, TheRiverBoatRunsTheSameTwiceAndEqualsItsGolden)
{
    const SMissionRun run = PlayTwiceAgainstGolden("M08", "missionm08.trace");
    // The start: the two targets named, two items hidden from the characters, the exit and
    // delivery actions hidden; the kitchen hides its ten props and its two trays.
    EXPECT_EQ(Count(run.log, "Silevelcontrol__Settargetnum"), 2u);
    EXPECT_EQ(Count(run.log, "Item__Setvisibletonpcs"), 2u);
    EXPECT_EQ(Count(run.log, "Item__Hideitem"), 10u);
    // The walk into the box: the pictures held, objective 3 completed, the exit re-evaluated.
    const std::vector<int> held = MessageFrames(run.log, "Control m08_pickuppictures");
    ASSERT_EQ(held.size(), 1u);
    EXPECT_GT(held[0], kWalkFrom);
    EXPECT_LE(held[0], kWalkTo);
    EXPECT_EQ(Count(run.log, "Silevelcontrol__Completeobjective"), 1u);
}

// Saved after the pictures (frame 256), restored at once and saved again at the load: the two
// images are the same bytes, and the restored run holds the pictures without the walk's message.
TEST(M08KitPlay, TheRiverBoatSavedAfterThePicturesRestoresSavesAgainAlikeAndRunsOn)
{
    kvntest::TempDir dir;
    const std::string install = dir / "pc";
    const kvntest::SProcessResult made = kvntest::RunKitInstall({"missionlevel", install, "M08"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    kvntest::SKitPlay saving = MissionPlay();
    saving.env.push_back({"KELVANE_SAVE_TEST_FRAME", "256"});
    saving.env.push_back({"KELVANE_SAVE_TEST_RESAVE", "load"});
    kvntest::TempDir home;
    const kvntest::SProcessResult saved = PlayMission(home, install, "M08", kFrames, saving);
    ASSERT_EQ(saved.exitCode, 0) << saved.err.substr(0, 4000);
    EXPECT_EQ(kvntest::LogLines(saved.err, "save test: savetest2?\\.control [0-9]+ bytes").size(), 2u);
    const std::string first = kvntest::KitSaveImage(home, saved.err, "savetest");
    const std::string second = kvntest::KitSaveImage(home, saved.err, "savetest2");
    ASSERT_GT(first.size(), 36u);
    ASSERT_EQ(first.size(), second.size());
    const std::string changes = kvntest::KitRestoreChanges(first, second);
    EXPECT_EQ(changes.find_first_not_of("BGALQPS"), std::string::npos) << changes;
    const size_t restart = saved.err.find("(restart)\n");
    ASSERT_NE(restart, std::string::npos) << saved.err.substr(0, 4000);
    const std::string before = saved.err.substr(0, restart), after = saved.err.substr(restart);
    EXPECT_EQ(Count(before, "m08_pickuppictures"), 1u);
    EXPECT_EQ(Count(after, "m08_pickuppictures"), 0u);
}

}  // namespace
