// The kit's M09 variant (tests/fixtures/scenekit/missionlevel_m09.py: the game's M09 level control
// and the module's on the box "Control", the wedding bell with its guest list) played by the whole
// program, undrawn, with the player walking on the kit's input script into the ceremony zone: the
// module attaches as native code; two runs' script traces are the same, and their condensed form
// equals the golden tests/fixtures/scenekit/missionm09.trace (written anew with
// KELVANE_UPDATE_TRACE=1).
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

constexpr const char* kScene = "MissionM09/MissionM09";
// The variant's runs last the input script's 600 frames; the walk takes the player into the zone
// between 2 s (frame 120) and 3 s (frame 180).
constexpr int kFrames = 600, kWalkFrom = 120, kWalkTo = 180;

kvntest::SKitPlay WeddingPlay()
{
    kvntest::SKitPlay play = kvntest::KitMissionPlay(100);  // undrawn: the runs check traces and saves
    play.env.push_back({"KELVANE_TRACE_SCRIPT_RUNS", "1"});
    play.unsetEnv.push_back("KELVANE_SAVE_TEST_FRAME");
    play.unsetEnv.push_back("KELVANE_SAVE_TEST_RESAVE");
    play.unsetEnv.push_back("KELVANE_INPUT_SCRIPT");
    return play;
}

kvntest::SProcessResult PlayWedding(const kvntest::TempDir& home, const std::string& install,
                                    const kvntest::SKitPlay& play)
{
    return kvntest::PlayKitScene(home, install, kScene,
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

std::string MakeInstall(const kvntest::TempDir& dir)
{
    const std::string install = dir / "pcM09";
    const kvntest::SProcessResult made = kvntest::RunKitInstall({"missionlevel", install, "M09"});
    EXPECT_EQ(made.exitCode, 0) << made.err;
    return install;
}

TEST(MissionKitPlayM09, TheWeddingRunsTheSameTwiceAndEqualsItsGolden)
{
    kvntest::TempDir dir;
    const std::string install = MakeInstall(dir);
    std::string logs[2];
    for (std::string& log : logs) {
        kvntest::TempDir home;
        const kvntest::SProcessResult r = PlayWedding(home, install, WeddingPlay());
        EXPECT_EQ(r.exitCode, 0) << r.err.substr(0, 4000);
        log = r.err;
    }
    EXPECT_EQ(kvntest::LogLines(logs[0], "Scripts: M09 as native code, built into the executable").size(), 1u)
        << logs[0].substr(0, 4000);
    EXPECT_TRUE(ScriptLines(logs[0]) == ScriptLines(logs[1])) << "the two runs' script traces differ";
    // The two targets registered, the bride's objective fulfilled, both exit actions hidden.
    EXPECT_EQ(Count(logs[0], "Silevelcontrol__Settargetnum"), 2u);
    EXPECT_EQ(Count(logs[0], "Silevelcontrol__Completeobjectivenotickoffmark"), 1u);
    // The walk into the ceremony zone: one entry, within the walk.
    const std::vector<int> entered = MessageFrames(logs[0], "Control checkinsideenter");
    ASSERT_EQ(entered.size(), 1u);
    EXPECT_GT(entered[0], kWalkFrom);
    EXPECT_LE(entered[0], kWalkTo);
    const std::string file = dir / "run.log";
    ASSERT_TRUE(kvntest::WriteFile(file, logs[0]));
    const kvntest::SProcessResult condensed = kvntest::RunPython(
        {kvntest::FixturePath("kitactorstrace.py"), file, "Control", "WeddingBell", "HeroGroup"});
    ASSERT_EQ(condensed.exitCode, 0) << condensed.err;
    const std::string path = kvntest::FixturePath("scenekit/missionm09.trace");
    if (std::getenv("KELVANE_UPDATE_TRACE")) {
        std::ofstream(path, std::ios::binary) << condensed.out;
        return;
    }
    std::string want;
    EXPECT_TRUE(kvntest::ReadFile(path, &want)) << path;
    EXPECT_TRUE(condensed.out == want) << "the run's condensed trace differs from " << path << ":\n" << condensed.out;
}


// Saved at frame 300 (the player in the ceremony zone, the control resting in its timeout
// check, the bell idle), restored at once and saved again at the load: the same bytes, the
// game's random seed among them (the game's level control looks up its dance animation after
// the saved seed is read back, and that look-up draws), and the restored run does not start the
// mission again.
TEST(MissionKitPlayM09, TheWeddingSavedInTheZoneRestoresSavesAgainAndRunsOn)
{
    kvntest::TempDir dir;
    const std::string install = MakeInstall(dir);
    kvntest::SKitPlay saving = WeddingPlay();
    saving.env.push_back({"KELVANE_SAVE_TEST_FRAME", "300"});
    saving.env.push_back({"KELVANE_SAVE_TEST_RESAVE", "load"});
    kvntest::TempDir home;
    const kvntest::SProcessResult saved = PlayWedding(home, install, saving);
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
    EXPECT_EQ(MessageFrames(before, "Control checkinsideenter").size(), 1u);
    EXPECT_TRUE(MessageFrames(after, "Control checkinsideenter").empty());
    EXPECT_EQ(Count(after, "Silevelcontrol__Settargetnum"), 0u);
    EXPECT_EQ(Count(after, "Silevelcontrol__Completeobjectivenotickoffmark"), 0u);
}

}  // namespace
