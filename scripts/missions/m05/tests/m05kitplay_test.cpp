// The kit's M05 variant (tests/fixtures/scenekit/missionlevel_m05.py) played by the whole program,
// undrawn: the module attaches as native code beside the game's "LevelControlM05" on one box; the
// player's walk into a box rings the phone, sets the barbecue on fire and sends
// "m05_callforsupport" to the level control, which passes it on to the backup controller, whose
// arrival runs 10, 13 and 23 s after the call. Two runs' script
// traces (runs, messages, calls) are the same, and their condensed form equals the golden
// tests/fixtures/scenekit/missionm05.trace (written anew with KELVANE_UPDATE_TRACE=1). Saved mid
// arrival, the run restores, saves again byte for byte at the load, and ends the arrival as the
// unsaved run does.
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

constexpr int kFrames = 1600;

kvntest::SKitPlay MissionPlay()
{
    kvntest::SKitPlay play = kvntest::KitMissionPlay(150);  // undrawn: the runs check traces and saves
    play.env.push_back({"KELVANE_TRACE_SCRIPT_RUNS", "1"});
    play.unsetEnv.push_back("KELVANE_SAVE_TEST_FRAME");
    play.unsetEnv.push_back("KELVANE_SAVE_TEST_RESAVE");
    play.unsetEnv.push_back("KELVANE_INPUT_SCRIPT");
    return play;
}

kvntest::SProcessResult PlayM05(const kvntest::TempDir& home, const std::string& install, const kvntest::SKitPlay& play)
{
    return kvntest::PlayKitScene(home, install, "MissionM05/MissionM05",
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

// The level control's runs between the first line holding `from` and the first after it holding
// `to` (with `later`, the second such line).
int Between(const std::string& log, const std::string& from, const std::string& to, bool later = false)
{
    std::istringstream in(log);
    int runs = 0, seen = 0;
    bool counting = false;
    for (std::string line; std::getline(in, line);) {
        if (!counting && line.find(from) != std::string::npos) {
            counting = true;
            continue;
        }
        if (counting && line.find(to) != std::string::npos && (!later || ++seen == 1))
            return runs;
        if (counting && line.rfind("script run ", 0) == 0 && line.find("M05_M05_Levelcontrol") != std::string::npos)
            ++runs;
    }
    return -1;
}

std::string Install(const kvntest::TempDir& dir)
{
    const std::string install = dir / "pcM05";
    const kvntest::SProcessResult made = kvntest::RunKitInstall({"missionlevel", install, "M05"});
    EXPECT_EQ(made.exitCode, 0) << made.err;
    return install;
}

TEST(M05KitPlay, TheBackupArrivesTheSameTwiceAndEqualsItsGolden)
{
    kvntest::TempDir dir;
    const std::string install = Install(dir);
    std::string logs[2];
    for (std::string& log : logs) {
        kvntest::TempDir home;
        const kvntest::SProcessResult r = PlayM05(home, install, MissionPlay());
        EXPECT_EQ(r.exitCode, 0) << r.err.substr(0, 4000);
        log = r.err;
    }
    const std::string& log = logs[0];
    EXPECT_EQ(kvntest::LogLines(log, "Scripts: M05 as native code, built into the executable").size(), 1u)
        << log.substr(0, 4000);
    EXPECT_TRUE(ScriptLines(logs[0]) == ScriptLines(logs[1])) << "the two runs' script traces differ";
    // The call on the player's walk, passed on to the backup controller (id 0x8ca); the gates
    // open (0x82f) and car A starts (0x934) 10 s later with the info line and the camera, car B
    // 3 s after, the gates close (0x82b) 10 s after that and the camera ends.
    ASSERT_EQ(MessageFrames(log, "Control m05_callforsupport").size(), 1u) << log.substr(0, 4000);
    const std::string backup = "script sf [0-9a-f]+ Send[A-Za-z]*Command [0-9a-f]+";
    EXPECT_EQ(kvntest::LogLines(log, "script sf [0-9a-f]+ SendScriptCommand [0-9a-f]+08ca ").size(), 1u);
    EXPECT_EQ(kvntest::LogLines(log, backup + "082f ").size(), 2u);
    EXPECT_EQ(kvntest::LogLines(log, backup + "0934 ").size(), 2u);
    EXPECT_EQ(kvntest::LogLines(log, backup + "082b ").size(), 2u);
    EXPECT_EQ(Count(log, "Tk3Gui__Displaypipinfo"), 1u);
    EXPECT_EQ(Count(log, "Silevelcontrol__Starteventcameralookatgeom"), 1u);
    EXPECT_EQ(Count(log, "Silevelcontrol__Endeventcamera"), 1u);
    // The level control runs once a frame: its runs between the steps count the frames.
    EXPECT_NEAR(Between(log, "08ca ", "082f "), 600, 6);
    EXPECT_NEAR(Between(log, "082f ", "0934 "), 0, 1);
    EXPECT_NEAR(Between(log, "Tk3Gui__Displaypipinfo", "0934 ", true), 180, 3);
    EXPECT_NEAR(Between(log, "082f ", "082b "), 780, 6);
    EXPECT_GE(Count(log, "M05_M05_Levelcontrol 538"), static_cast<size_t>(kFrames - 10));
    EXPECT_LE(Count(log, "M05_M05_Levelcontrol 538"), static_cast<size_t>(kFrames));
    // The start's prompts hidden and the fire out at the first frame.
    EXPECT_EQ(MessageFrames(log, "ExitAction actionhide"), std::vector<int>{1});
    ASSERT_GE(MessageFrames(log, "BurnEffect deactivate").size(), 1u);
    EXPECT_EQ(MessageFrames(log, "BurnEffect deactivate")[0], 1);
    // The walk rings the phone: the witness told once, the first phone's ring started every 3 s
    // (no ring sound starts in the kit, so none ends), no time-out within the run.
    ASSERT_EQ(MessageFrames(log, "Phone m05_phonestartringing").size(), 1u);
    EXPECT_EQ(kvntest::LogLines(log, "script sf [0-9a-f]+ SendScriptCommand [0-9a-f]+0a1f ").size(), 1u);
    EXPECT_EQ(kvntest::LogLines(log, "script sf [0-9a-f]+ SendScriptCommand [0-9a-f]+0a20 ").size(), 0u);
    const size_t rings = kvntest::LogLines(log, "script call [0-9a-f]+ Audio__Playsound3D .*M05_M05_Phonecontroller").size();
    EXPECT_GE(rings, 2u * 8u);
    EXPECT_LE(rings, 2u * 9u);
    // ... and sets the barbecue on fire: the game's level control told, the flames 16 s later.
    const std::vector<int> fire = MessageFrames(log, "Control evm05_bbqfire");
    const std::vector<int> flames = MessageFrames(log, "BurnEffect activate");
    ASSERT_EQ(fire.size(), 1u);
    ASSERT_EQ(flames.size(), 1u);
    EXPECT_NEAR(flames[0] - fire[0], 960, 6);
    // The condensed trace against the golden.
    const std::string file = dir / "run.log";
    ASSERT_TRUE(kvntest::WriteFile(file, log));
    const kvntest::SProcessResult c = kvntest::RunPython(
        {kvntest::FixturePath("kitactorstrace.py"), file, "Control", "BackupController", "Phone", "Bbq", "HeroGroup"});
    ASSERT_EQ(c.exitCode, 0) << c.err;
    const std::string path = kvntest::FixturePath("scenekit/missionm05.trace");
    if (std::getenv("KELVANE_UPDATE_TRACE")) {
        std::ofstream(path, std::ios::binary) << c.out;
        return;
    }
    std::string want;
    EXPECT_TRUE(kvntest::ReadFile(path, &want)) << path;
    EXPECT_TRUE(c.out == want) << "the run's condensed trace differs from " << path << ":\n" << c.out;
}

// Saved between car A's start and car B's (frame 900), restored at once and saved again at the
// load: the two images are the same bytes, and the restored run sends car B and closes the gates
// once, as the unsaved run does after that frame.
TEST(M05KitPlay, ASaveMidArrivalRestoresSavesAgainAlikeAndRunsOn)
{
    kvntest::TempDir dir;
    const std::string install = Install(dir);
    kvntest::SKitPlay saving = MissionPlay();
    saving.env.push_back({"KELVANE_SAVE_TEST_FRAME", "900"});
    saving.env.push_back({"KELVANE_SAVE_TEST_RESAVE", "load"});
    kvntest::TempDir home;
    const kvntest::SProcessResult saved = PlayM05(home, install, saving);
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
    const std::string send = "script sf [0-9a-f]+ SendCommand [0-9a-f]+";
    EXPECT_EQ(kvntest::LogLines(before, send + "0934 ").size(), 1u);
    EXPECT_EQ(kvntest::LogLines(after, send + "0934 ").size(), 1u);
    EXPECT_EQ(kvntest::LogLines(before, send + "082b ").size(), 0u);
    EXPECT_EQ(kvntest::LogLines(after, send + "082b ").size(), 2u);
    EXPECT_EQ(Count(after, "Silevelcontrol__Endeventcamera"), 1u);
}

}  // namespace
