// The kit's M01 variant (missionlevelscene.py with missionlevel_m01.py: the kit level naming the
// module, the game's M01 level control and the module's on one box, the targets, the agent, the
// exit's two actions and the outro as objects) played by the whole program, undrawn: the level
// control hides the exit's actions and registers both targets at the start, and the player's
// scripted walk into the box sends it "m01_exitplane", which completes objective 3, drops the
// event camera and starts the outro. Two runs' script traces are the same, and their condensed
// form equals the golden tests/fixtures/scenekit/missionm01.trace (written anew with
// KELVANE_UPDATE_TRACE=1).
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

kvntest::SKitPlay M01Play()
{
    kvntest::SKitPlay play = kvntest::KitMissionPlay(100);  // undrawn: the runs check traces
    play.env.push_back({"KELVANE_TRACE_SCRIPT_RUNS", "1"});
    play.unsetEnv.push_back("KELVANE_SAVE_TEST_FRAME");
    play.unsetEnv.push_back("KELVANE_SAVE_TEST_RESAVE");
    play.unsetEnv.push_back("KELVANE_INPUT_SCRIPT");
    return play;
}

std::string ScriptLines(const std::string& log)
{
    std::istringstream in(log);
    std::string out;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("script ", 0) == 0)
            out += line + "\n";
    return out;
}

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

std::vector<int> MessageFrames(const std::string& log, const std::string& what)
{
    std::vector<int> frames;
    const std::regex line("script message: frame ([0-9]+) " + what + "(?=[ \n])");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it)
        frames.push_back(std::stoi((*it)[1].str()));
    return frames;
}

// The player's walk (the input script's key held from 2 s, frame 120, to 3 s) takes him into the box.
constexpr int kWalkFrom = 120, kWalkTo = 180;

TEST(M01KitPlay, TheEstateRunsTheSameTwiceAndEqualsItsGolden)
{
    kvntest::TempDir dir;
    const std::string install = dir / "pcM01";
    const kvntest::SProcessResult made = kvntest::RunKitInstall({"missionlevel", install, "M01"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    std::string logs[2];
    for (std::string& log : logs) {
        kvntest::TempDir home;
        const kvntest::SProcessResult r = kvntest::PlayKitScene(
            home, install, "MissionM01/MissionM01",
            {"--deterministic", "--frames", "600", "--input-script", install + "/input.txt"}, M01Play());
        EXPECT_EQ(r.exitCode, 0) << r.err.substr(0, 4000);
        log = r.err;
    }
    EXPECT_EQ(kvntest::LogLines(logs[0], "Scripts: M01 as native code, built into the executable").size(), 1u)
        << logs[0].substr(0, 4000);
    EXPECT_TRUE(ScriptLines(logs[0]) == ScriptLines(logs[1])) << "the two runs' script traces differ";
    const std::string& log = logs[0];
    EXPECT_EQ(Count(log, "Silevelcontrol__Settargetnum"), 2u);
    const std::vector<int> plane = MessageFrames(log, "Control m01_exitplane");
    ASSERT_EQ(plane.size(), 1u);
    EXPECT_GT(plane[0], kWalkFrom);
    EXPECT_LE(plane[0], kWalkTo);
    EXPECT_EQ(Count(log, "Silevelcontrol__Completeobjective"), 1u);
    EXPECT_EQ(Count(log, "Silevelcontrol__Remove_Existing_Eventcam"), 1u);
    EXPECT_EQ(MessageFrames(log, "OutroCutSequence cutsequence_startscene2").size(), 1u);
    EXPECT_EQ(MessageFrames(log, "PlaneDoor actionhide").size(), 1u);

    const std::string file = dir / "run.log";
    ASSERT_TRUE(kvntest::WriteFile(file, log));
    const kvntest::SProcessResult condensed =
        kvntest::RunPython({kvntest::FixturePath("kitactorstrace.py"), file, "Control", "OutroCutSequence",
                            "PlaneDoor", "HeroGroup"});
    ASSERT_EQ(condensed.exitCode, 0) << condensed.err;
    const std::string path = kvntest::FixturePath("scenekit/missionm01.trace");
    if (std::getenv("KELVANE_UPDATE_TRACE")) {
        std::ofstream(path, std::ios::binary) << condensed.out;
        return;
    }
    std::string want;
    ASSERT_TRUE(kvntest::ReadFile(path, &want)) << path;
    EXPECT_TRUE(condensed.out == want) << "the run's condensed trace differs from " << path << ":\n" << condensed.out;
}

}  // namespace
