// The kit's M11 variant (tests/fixtures/scenekit/missionlevel_m11.py: the game's M11 level control
// and the module's on the box "Control", the projector, pyro, karaoke and rig controllers) played
// by the whole program, undrawn, with the player walking into six boxes and back out: up to
// heaven, the laptop checked, the film switched on, the karaoke started and a pyro sweep cued
// while the effects are off; back down to hell, the film off (its beam out 8 s later), the song
// stopped and a burst cued that fires. Two runs' script traces are the same, and their condensed form equals the
// golden tests/fixtures/scenekit/missionm11.trace (written anew with KELVANE_UPDATE_TRACE=1).
// Saved while the beam waits to go out, the run restores, saves again alike and runs on.
#include "tests/support/kitmission.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kvntest::CountOf;
using kvntest::MessageFrames;

// The input script: the walk in between frames 120 and 180, back out between 900 and 960.
constexpr int kFrames = 1800, kWalkFrom = 120, kWalkTo = 180, kOutFrom = 900, kOutTo = 960;

TEST(M11KitPlay, HeavenToHellTheLaptopAndTheFilmRunTheSameTwiceAndEqualTheGolden)
{
    const kvntest::SMissionRun run = kvntest::PlayMissionTwiceAgainstGolden(
        "M11", "missionm11.trace", kFrames, {"Control", "Projector", "Pyro", "Karaoke", "RigController", "HeroGroup"},
        150);
    const std::string& log = run.log;
    // The four targets registered, the two later objectives hidden, the exit hidden at the start.
    EXPECT_EQ(CountOf(log, "Silevelcontrol__Settargetnum"), 4u);
    EXPECT_EQ(CountOf(log, "Silevelcontrol__Hideobjective"), 2u);
    EXPECT_EQ(MessageFrames(log, "ExitAction actionhide").size(), 1u);
    // Up to heaven and the laptop on the way in, down to hell on the way out.
    const std::vector<int> heaven = MessageFrames(log, "Control evm11_enterheaven");
    const std::vector<int> laptop = MessageFrames(log, "Control m11_checklaptop");
    const std::vector<int> hell = MessageFrames(log, "Control evm11_enterhell");
    ASSERT_EQ(heaven.size(), 1u) << log.substr(0, 3000);
    ASSERT_EQ(laptop.size(), 1u);
    ASSERT_EQ(hell.size(), 1u);
    EXPECT_GT(heaven[0], kWalkFrom);
    EXPECT_LE(laptop[0], kWalkTo);
    EXPECT_GT(hell[0], kOutFrom);
    EXPECT_LE(hell[0], kOutTo + 10);
    EXPECT_EQ(CountOf(log, "Silevelcontrol__Unhideobjective"), 2u);
    EXPECT_EQ(CountOf(log, "M11Levelcontrol__Usecomputer"), 1u);
    EXPECT_EQ(CountOf(log, "M11Levelcontrol__Disablecrowdframeupdate"), 2u);
    // The pyro controller and the arranger told the effects are live at the start, not in heaven,
    // live in hell (id 0x0b03, to the scripts only).
    EXPECT_EQ(kvntest::LogLines(log, "script sf [0-9a-f]+ SendScriptCommand [0-9a-f]+0b03 ").size(), 6u);
    // The film on and off: the player works the projector twice, the beam goes out 8 s after the
    // film (the frames' 0.9 s switch and 8 s wait).
    const std::vector<int> on = MessageFrames(log, "Projector evm11_projectorturnedon");
    const std::vector<int> off = MessageFrames(log, "Projector evm11_projectorturnedoff");
    ASSERT_EQ(on.size(), 1u);
    ASSERT_EQ(off.size(), 1u);
    EXPECT_EQ(CountOf(log, "M11Levelcontrol__Operateprojector"), 2u);
    EXPECT_EQ(CountOf(log, "M11Levelcontrol__Startprojector"), 2u);
    EXPECT_GT(on[0], kWalkFrom);
    EXPECT_GT(off[0], kOutFrom);
    // Root's four, the beam after the switch-on, the film's three at the switch-off, the beam.
    EXPECT_EQ(kvntest::LogLines(log, "script call [0-9a-f]+ Zgeom__Makeinactive .*M11_M11_Projectorcontroller").size(),
              9u);
    // The karaoke: its start reaches the game's level control and then the controller, which
    // watches the song's time until the stop on the way out and then tells the level control.
    const std::vector<int> sing = MessageFrames(log, "Karaoke evm11_startkaraoke");
    ASSERT_EQ(sing.size(), 1u);
    EXPECT_EQ(MessageFrames(log, "Control evm11_startkaraoke"), sing);
    const std::vector<int> stop = MessageFrames(log, "Karaoke evm11_stopkaraoke");
    const std::vector<int> told = MessageFrames(log, "Control evm11_stopkaraoke");
    ASSERT_EQ(stop.size(), 1u);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_GT(stop[0], kOutFrom);
    EXPECT_GE(told[0], stop[0]);
    EXPECT_GT(CountOf(log, "M11Levelcontrol__Karoketimeplayed"), 10u);
    // The pyro controller: the sweep cued upstairs (effects off) fires nothing; the burst cued in
    // hell has the level control set off both sets' two pairs, each shot with its sound. A box's
    // message gives the box's ref for the side mode, which fires side 0 with one line each.
    ASSERT_EQ(MessageFrames(log, "Pyro ev_m11pyrosweepleft").size(), 1u);
    const std::vector<int> burst = MessageFrames(log, "Pyro ev_m11pyroburstall");
    ASSERT_EQ(burst.size(), 1u);
    EXPECT_GT(burst[0], hell[0]);
    const std::vector<int> shots = MessageFrames(log, "Control m11_sendacticaterecursive");
    ASSERT_EQ(shots.size(), 4u);
    EXPECT_GE(shots[0], burst[0]);
    for (const char* launcher : {"S0 activate", "S2 activate", "F0 activate", "F2 activate"})
        EXPECT_EQ(MessageFrames(log, launcher).size(), 1u) << launcher;
    EXPECT_EQ(kvntest::LogLines(log, "script call [0-9a-f]+ Audio__Playsound3D .*M11_M11_Pyrocontroller").size(), 4u);
    EXPECT_EQ(kvntest::LogLines(log, "Scripts: M11: pyro cue 28(05|14) with side mode [0-9]+ fires side 0").size(), 2u);
    // Idle at the start, then out of it and back for each of the two cues (id 0x0af3, to the arranger).
    EXPECT_EQ(kvntest::LogLines(log, "script sf [0-9a-f]+ SendScriptCommand [0-9a-f]+0af3 ").size(), 5u);
}

// Saved at frame 1200 (the film off, the beam waiting its 8 s), restored at once and saved again
// at the load: the same bytes, and the restored run puts the beam out without a new switch.
TEST(M11KitPlay, SavedWhileTheBeamWaitsTheRunRestoresSavesAgainAndRunsOn)
{
    kvntest::TempDir dir;
    const std::string install = kvntest::InstallMission(dir, "M11");
    ASSERT_FALSE(install.empty());
    kvntest::SMissionResave s;
    ASSERT_TRUE(kvntest::PlayMissionSavedAndResaved(install, "M11", kFrames, 1200, &s, "BGALQPS", 150));
    EXPECT_EQ(MessageFrames(s.before, "Projector evm11_projectorturnedoff").size(), 1u);
    EXPECT_TRUE(MessageFrames(s.after, "Projector evm11_projectorturnedoff").empty());
    EXPECT_EQ(CountOf(s.after, "Silevelcontrol__Settargetnum"), 0u);
    EXPECT_EQ(CountOf(s.after, "M11Levelcontrol__Operateprojector"), 0u);
}

}  // namespace
