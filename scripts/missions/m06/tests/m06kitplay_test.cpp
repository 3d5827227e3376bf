// The kit's M06 variant (tests/fixtures/scenekit/missionlevel_m06.py: the kit level naming
// "M06.ps2", the game's level control of M06 and the module's on one box) played by the whole
// program, undrawn, with the player walking on the kit's input script into the box that tells the
// level control the money is delivered. The module attaches as native code; the level control
// registers the three targets and hides the exit at the start, passes the delivery on to the
// leader and teases an assassin 30 to 44 s later; two runs' script traces are the same and their
// condensed form equals the golden tests/fixtures/scenekit/missionm06.trace (written anew with
// KELVANE_UPDATE_TRACE=1). Saved while the teasing sleeps, the game restores, saves again byte for
// byte at the load (its random seed too), and teases at the frame the unsaved run does.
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

// The runs: 2,880 frames (a frame is 17 ticks of 1/1024 s: some 48 s; the first tease comes 30 to
// 44 s after the delivery), the walk into the box between frames 120 and 180.
constexpr int kFrames = 2880, kWalkFrom = 120, kWalkTo = 180, kTicksPerFrame = 17;
constexpr int FramesOf(int seconds)
{
    return seconds * 1024 / kTicksPerFrame;
}

kvntest::SKitPlay MissionPlay()
{
    kvntest::SKitPlay play = kvntest::KitMissionPlay(180);  // undrawn: the runs check traces and saves
    play.env.push_back({"KELVANE_TRACE_SCRIPT_RUNS", "1"});
    play.unsetEnv.push_back("KELVANE_SAVE_TEST_FRAME");
    play.unsetEnv.push_back("KELVANE_SAVE_TEST_RESAVE");
    play.unsetEnv.push_back("KELVANE_INPUT_SCRIPT");
    return play;
}

kvntest::SProcessResult PlayMission(const kvntest::TempDir& home, const std::string& install,
                                    const kvntest::SKitPlay& play)
{
    return kvntest::PlayKitScene(home, install, "MissionM06/MissionM06",
                                 {"--deterministic", "--frames", std::to_string(kFrames), "--input-script",
                                  install + "/input.txt"},
                                 play);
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

std::vector<int> MessageFrames(const std::string& log, const std::string& what)
{
    std::vector<int> frames;
    const std::regex line("script message: frame ([0-9]+) " + what + "(?=[ \n])");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it)
        frames.push_back(std::stoi((*it)[1].str()));
    return frames;
}

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

std::string Install(const kvntest::TempDir& dir)
{
    const std::string install = dir / "pcM06";
    const kvntest::SProcessResult made = kvntest::RunKitInstall({"missionlevel", install, "M06"});
    EXPECT_EQ(made.exitCode, 0) << made.err;
    return install;
}

TEST(M06KitPlay, TheParadeRunsTheSameTwiceAndEqualsItsGolden)
{
    kvntest::TempDir dir;
    const std::string install = Install(dir);
    std::string logs[2];
    for (std::string& log : logs) {
        kvntest::TempDir home;
        const kvntest::SProcessResult r = PlayMission(home, install, MissionPlay());
        ASSERT_EQ(r.exitCode, 0) << r.err.substr(r.err.size() > 3000 ? r.err.size() - 3000 : 0);
        log = r.err;
    }
    const std::string& log = logs[0];
    EXPECT_EQ(kvntest::LogLines(log, "Scripts: M06 as native code, built into the executable").size(), 1u)
        << log.substr(0, 4000);
    EXPECT_EQ(kvntest::LogLines(log, "main loop: engine run ended after [0-9]+ frames").size(), 1u);
    EXPECT_TRUE(ScriptLines(logs[0]) == ScriptLines(logs[1])) << "the two runs' script traces differ";
    EXPECT_EQ(Count(log, "Silevelcontrol__Settargetnum"), 3u);
    EXPECT_EQ(MessageFrames(log, "Exit actionhide").size(), 1u);
    const std::vector<int> delivered = MessageFrames(log, "Control m06_moneydelivered");
    ASSERT_GE(delivered.size(), 1u);
    EXPECT_GT(delivered[0], kWalkFrom);
    EXPECT_LE(delivered[0], kWalkTo);
    // Passed on to the leader (a script command, m06_moneydelivered 0xa46), once.
    EXPECT_EQ(kvntest::LogLines(log, "script sf [0-9]+ SendScriptCommand [0-9a-f]+0a46 ").size(), 1u);
    // The first tease to target 2, 30 to 44 s after the delivery.
    const std::vector<int> teased = MessageFrames(log, "Raymond m06_tease");
    ASSERT_EQ(teased.size(), 1u);
    EXPECT_GE(teased[0] - delivered[0], FramesOf(30));
    EXPECT_LE(teased[0] - delivered[0], FramesOf(44) + 2);
    EXPECT_TRUE(MessageFrames(log, "Angelina m06_tease").empty());
    // The condensed trace against the golden.
    const std::string file = dir / "run.log";
    ASSERT_TRUE(kvntest::WriteFile(file, log));
    const kvntest::SProcessResult condensed =
        kvntest::RunPython({kvntest::FixturePath("kitactorstrace.py"), file, "Control", "HeroGroup"});
    ASSERT_EQ(condensed.exitCode, 0) << condensed.err;
    const std::string path = kvntest::FixturePath("scenekit/missionm06.trace");
    if (std::getenv("KELVANE_UPDATE_TRACE")) {
        std::ofstream(path, std::ios::binary) << condensed.out;
        return;
    }
    std::string want;
    EXPECT_TRUE(kvntest::ReadFile(path, &want)) << path;
    EXPECT_TRUE(condensed.out == want) << "the run's condensed trace differs from " << path << ":\n" << condensed.out;
}

// Saved at frame 900 (the delivery made, the tease loop asleep), restored at once and saved again
// at the load: the same bytes, the game's random seed among them (the game's level control looks
// up its dance animations after the saved seed is read back, and those look-ups draw), and the
// restored run teases at the unsaved run's frame.
TEST(M06KitPlay, TheParadeSavedWhileTheTeasingSleepsRestoresSavesAgainAndRunsOn)
{
    kvntest::TempDir dir;
    const std::string install = Install(dir);
    kvntest::TempDir plainHome;
    const kvntest::SProcessResult plain = PlayMission(plainHome, install, MissionPlay());
    ASSERT_EQ(plain.exitCode, 0) << plain.err.substr(0, 4000);
    const std::vector<int> unsaved = MessageFrames(plain.err, "Raymond m06_tease");
    ASSERT_EQ(unsaved.size(), 1u);
    kvntest::SKitPlay saving = MissionPlay();
    saving.env.push_back({"KELVANE_SAVE_TEST_FRAME", "900"});
    saving.env.push_back({"KELVANE_SAVE_TEST_RESAVE", "load"});
    kvntest::TempDir home;
    const kvntest::SProcessResult saved = PlayMission(home, install, saving);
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
    EXPECT_EQ(MessageFrames(before, "Control m06_moneydelivered"), MessageFrames(plain.err, "Control m06_moneydelivered"));
    EXPECT_TRUE(MessageFrames(after, "Control m06_moneydelivered").empty());
    EXPECT_EQ(MessageFrames(after, "Raymond m06_tease"), unsaved);
    EXPECT_EQ(Count(after, "Silevelcontrol__Settargetnum"), 0u);
}

}  // namespace
