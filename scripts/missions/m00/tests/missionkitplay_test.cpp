// The kit's mission variants (tests/fixtures/scenekit/missionlevelscene.py: the kit level naming
// the module, the game's level control and the module's on one box) played by the whole program,
// undrawn, with the player walking on the kit's input script: HIDEOUT (the level control over its
// item lists, the canary, the kit's rats sent to their happy place when the walk takes the player
// into a box) and M00 (the briefing started when the walk takes him into the box that tells the
// level control, and then his picking up a watched pen sends "itemwatch" to it, which it passes
// on to the game's). Each module attaches as native code; two runs' script traces (runs, messages,
// calls) are the same, and their condensed form (tests/fixtures/kitactorstrace.py) equals the
// golden tests/fixtures/scenekit/mission<level>.trace (written anew with KELVANE_UPDATE_TRACE=1).
// M00 saved mid-briefing restores, saves again byte for byte at the load, and plays the briefing's
// rest as the unsaved run does.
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
    const std::string name = level == "HIDEOUT" ? "MissionHideout" : "Mission" + level;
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
        kvntest::RunPython({kvntest::FixturePath("kitactorstrace.py"), file, "Control", "Canary", "Rat", "HeroGroup"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.out;
}

// Two runs of 600 frames: the same script lines, the condensed trace equal to the golden.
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
        const kvntest::SProcessResult r = PlayMission(home, run.install, level, 600, MissionPlay());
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
// level's box within it; in M00 he then picks up the watched pen (the key pressed at frame 190).
constexpr int kWalkFrom = 120, kWalkTo = 180, kPickUp = 190;

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST(MissionKitPlay, TheHideoutRunsTheSameTwiceAndEqualsItsGolden)
{
    const SMissionRun run = PlayTwiceAgainstGolden("HIDEOUT", "missionhideout.trace");
    // Both item lists checked at the start, each of the three rats sent once by the player's
    // walk into the box, the canary on its perch every frame.
    EXPECT_EQ(Count(run.log, "Holevelcontrol__Hideoutcheckitem"), 3u);
    for (const char* rat : {"Rat0", "Rat1", "Rat2"}) {
        const std::vector<int> sent = MessageFrames(run.log, std::string(rat) + " ho_happyfunness");
        ASSERT_EQ(sent.size(), 1u) << rat;
        EXPECT_GT(sent[0], kWalkFrom);
        EXPECT_LE(sent[0], kWalkTo);
    }
    EXPECT_GE(Count(run.log, "Zgeom__Setposition"), 590u);
}

TEST(MissionKitPlay, TheTutorialRunsTheSameTwiceAndEqualsItsGolden)
{
    const SMissionRun run = PlayTwiceAgainstGolden("M00", "missionm00.trace");
    const std::vector<int> entered = MessageFrames(run.log, "Control checkinsideenter");
    ASSERT_EQ(entered.size(), 1u);
    EXPECT_GT(entered[0], kWalkFrom);
    EXPECT_LE(entered[0], kWalkTo);
    EXPECT_EQ(Count(run.log, "GateGuard m00_triggergateguardbackup"), 1u);
    // The pen's watch tells the module's level control, which passes the item and the pick-up
    // flag on to its own geom as "m00_itemwatch", where the game's level control takes it.
    std::smatch pen;
    ASSERT_TRUE(std::regex_search(run.log, pen, std::regex("Control itemwatch 8 bytes ([0-9a-f]{8})00000000\n")));
    const std::vector<int> watched = MessageFrames(run.log, "Control itemwatch 8 bytes " + pen[1].str() + "00000000");
    const std::vector<int> passed = MessageFrames(run.log, "Control m00_itemwatch 8 bytes " + pen[1].str() + "00000000");
    ASSERT_EQ(watched.size(), 1u);
    EXPECT_GT(watched[0], kPickUp);
    EXPECT_EQ(passed, watched);
    // The four parts, none of whose sounds the kit has, one a second.
    EXPECT_EQ(Count(run.log, "Audio__Playlocaleresource2D"), 4u);
    EXPECT_EQ(Count(run.log, "Silevelcontrol__Settargetnum"), 1u);
}

// Saved 1.5 s into the briefing (the walk starts it at frame 167; two parts started, the pen in
// the player's hands), restored
// at once and saved again at the load: the two images are the same bytes, and the restored run
// starts the last two parts and leaves the briefing, as the unsaved run does after that frame.
TEST(MissionKitPlay, TheTutorialSavedMidBriefingRestoresSavesAgainAlikeAndRunsOn)
{
    kvntest::TempDir dir;
    const std::string install = dir / "pc";
    const kvntest::SProcessResult made = kvntest::RunKitInstall({"missionlevel", install, "M00"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    kvntest::SKitPlay saving = MissionPlay();
    saving.env.push_back({"KELVANE_SAVE_TEST_FRAME", "256"});
    saving.env.push_back({"KELVANE_SAVE_TEST_RESAVE", "load"});
    kvntest::TempDir home;
    const kvntest::SProcessResult saved = PlayMission(home, install, "M00", 600, saving);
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
    EXPECT_EQ(Count(before, "Audio__Playlocaleresource2D"), 2u);
    EXPECT_EQ(Count(after, "Audio__Playlocaleresource2D"), 2u);
    // m00_missionbriefingdone (0x956) to the gate guard, once, after the restore.
    const std::string done = "SendScriptCommand [0-9a-f]+0956 ";
    EXPECT_EQ(kvntest::LogLines(before, done).size(), 0u);
    EXPECT_EQ(kvntest::LogLines(after, done).size(), 1u);
}

}  // namespace
