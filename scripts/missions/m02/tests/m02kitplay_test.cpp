// The kit's M02 variant (tests/fixtures/scenekit/missionlevel_m02.py) played by the whole program,
// undrawn, with the player walking on the kit's input script: the module attaches as native code,
// its level control switches the barrier on at the start, and the player's walk into the box
// that stands for the barrier's trigger raises the alarm: the guard and the listener are told,
// the alarm state runs its three seconds (the kit has no alarm sound) and the control goes back
// to its reset state. Two runs' script traces are the same and their condensed form equals the
// golden tests/fixtures/scenekit/missionm02.trace (written anew with KELVANE_UPDATE_TRACE=1). A
// save taken mid-alarm restores, saves again byte for byte at the load and runs on to the
// alarm's end as the unsaved run does.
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

kvntest::SKitPlay M02Play()
{
    kvntest::SKitPlay play = kvntest::KitMissionPlay(100);  // undrawn: the runs check traces and saves
    play.env.push_back({"KELVANE_TRACE_SCRIPT_RUNS", "1"});
    play.unsetEnv.push_back("KELVANE_SAVE_TEST_FRAME");
    play.unsetEnv.push_back("KELVANE_SAVE_TEST_RESAVE");
    play.unsetEnv.push_back("KELVANE_INPUT_SCRIPT");
    return play;
}

kvntest::SProcessResult PlayM02(const kvntest::TempDir& home, const std::string& install, int frames,
                                const kvntest::SKitPlay& play)
{
    return kvntest::PlayKitScene(home, install, "MissionM02/MissionM02",
                                 {"--deterministic", "--frames", std::to_string(frames), "--input-script",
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

// The walk (the input script's key held from 2 s, frame 120, to 3 s) takes the player into the
// box within it.
constexpr int kWalkFrom = 120, kWalkTo = 180, kRunFrames = 600;

TEST(M02KitPlay, TheBarrierAlarmRunsTheSameTwiceAndEqualsItsGolden)
{
    kvntest::TempDir dir;
    const std::string install = dir / "pc";
    const kvntest::SProcessResult made = kvntest::RunKitInstall({"missionlevel", install, "M02"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    std::string logs[2];
    for (std::string& log : logs) {
        kvntest::TempDir home;
        const kvntest::SProcessResult r = PlayM02(home, install, kRunFrames, M02Play());
        EXPECT_EQ(r.exitCode, 0) << r.err.substr(0, 4000);
        log = r.err;
    }
    const std::string& log = logs[0];
    EXPECT_EQ(kvntest::LogLines(log, "Scripts: M02 as native code, built into the executable").size(), 1u)
        << log.substr(0, 4000);
    EXPECT_TRUE(ScriptLines(logs[0]) == ScriptLines(logs[1])) << "the two runs' script traces differ";
    const std::vector<int> crossed = MessageFrames(log, "Control m02_laserbeamalarm");
    ASSERT_EQ(crossed.size(), 1u) << log.substr(0, 4000);
    EXPECT_GT(crossed[0], kWalkFrom);
    EXPECT_LE(crossed[0], kWalkTo);
    EXPECT_EQ(MessageFrames(log, "LaserGuard m02_laserbeamalarmon"), crossed);
    EXPECT_EQ(MessageFrames(log, "AlarmListener m02_laserbeamalarmon"), crossed);
    // The start's barrier: three objects activated and the markers, once each.
    EXPECT_EQ(MessageFrames(log, "LaserObject3 activate").size(), 1u);
    EXPECT_EQ(MessageFrames(log, "LaserObject4 activate").size(), 0u);
    EXPECT_EQ(MessageFrames(log, "LaserOnMarker actionshow").size(), 1u);
    const std::string path = kvntest::FixturePath("scenekit/missionm02.trace");
    const std::string file = dir / "run.log";
    ASSERT_TRUE(kvntest::WriteFile(file, log));
    const kvntest::SProcessResult condensed = kvntest::RunPython(
        {kvntest::FixturePath("kitactorstrace.py"), file, "Control", "LaserGuard", "AlarmListener", "HeroGroup"});
    ASSERT_EQ(condensed.exitCode, 0) << condensed.err;
    if (std::getenv("KELVANE_UPDATE_TRACE")) {
        std::ofstream(path, std::ios::binary) << condensed.out;
        return;
    }
    std::string want;
    EXPECT_TRUE(kvntest::ReadFile(path, &want)) << path;
    EXPECT_TRUE(condensed.out == want) << "the run's condensed trace differs from " << path << ":\n" << condensed.out;
}

// Saved a second into the alarm, restored at once and saved again at the load: the two images are
// the same bytes, and the restored run leaves the alarm once, as the unsaved one does.
TEST(M02KitPlay, ASaveMidAlarmRestoresSavesAgainAlikeAndRunsOn)
{
    kvntest::TempDir dir;
    const std::string install = dir / "pc";
    const kvntest::SProcessResult made = kvntest::RunKitInstall({"missionlevel", install, "M02"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    kvntest::SKitPlay saving = M02Play();
    saving.env.push_back({"KELVANE_SAVE_TEST_FRAME", "230"});
    saving.env.push_back({"KELVANE_SAVE_TEST_RESAVE", "load"});
    kvntest::TempDir home;
    const kvntest::SProcessResult saved = PlayM02(home, install, kRunFrames, saving);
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
    // The alarm came before the save; the restored alarm state sleeps out its three seconds and
    // goes back to the reset state, whose run sleeps 30 s (0x41f00000) as it did at the start.
    EXPECT_EQ(MessageFrames(before, "Control m02_laserbeamalarm").size(), 1u);
    EXPECT_EQ(MessageFrames(after, "Control m02_laserbeamalarm").size(), 0u);
    const std::string reset = "script ran [0-9]+ f 41f00000";
    EXPECT_EQ(kvntest::LogLines(before, reset).size(), 1u);
    EXPECT_EQ(kvntest::LogLines(after, reset).size(), 1u);
    EXPECT_EQ(Count(after, "Audio__Playsound3D"), 0u);
}

}  // namespace
