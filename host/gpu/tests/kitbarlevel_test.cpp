// The kit level's "bar" variant (tests/fixtures/scenekit/kitbar.py: the armed bartender with its
// two guest spots and their guests, a kissing couple, a camera guard at his monitor with two
// cameras, a second smoker and a talking pair, behind the Store's back wall): an undrawn
// deterministic run of 2400 frames, made once per process and read by both tests. Its condensed
// trace (tests/fixtures/kitactorstrace.py) equals the golden tests/fixtures/scenekit/kitbar.trace
// (the digest covers every script call's arguments in order, so a run that did not repeat
// exactly would not match it). The level's own use points are in the run as well, so it holds
// all seven kinds of hand and voice point. Written anew with KELVANE_UPDATE_TRACE=1.
//
// Two more runs are saved in play (the program's save test), restored at once and saved again
// on the next frame: mid-kiss with the bartender serving its guest, and with the talkers in
// their dialogue. Each save holds what the restore gave back, apart from the marks every restore
// leaves, and the restored run ends on the unsaved run's frame and clock; the couple, saved
// mid-kiss, kisses to the end of its loops and ends as in the unsaved run. The others do not run
// on as unsaved, as the save is made: it keeps no sightings, no cut sequence's progress (the
// load at frame 50 plays the opening cut sequence again from its start), no script-priority
// counters and no off-screen update slices (an actor's first frame after the load is a full
// update that draws a new slice, so the ends of off-screen animations fall on other frames).
#include "tests/support/kitplay.h"
#include "tests/support/kitsave.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace kitbarleveltest {

const char* const kBarFrames = "2400";

kvntest::SKitPlay BarPlay()
{
    return kvntest::KitScriptTracePlay();
}

std::string BarCondensed(const kvntest::TempDir& dir, const std::string& log)
{
    const std::string file = dir / "run.log";
    EXPECT_TRUE(kvntest::WriteFile(file, log));
    const kvntest::SProcessResult condensed = kvntest::RunPython({kvntest::FixturePath("kitactorstrace.py"), file, "Bar"});
    EXPECT_EQ(condensed.exitCode, 0) << condensed.err;
    return condensed.out;
}

// The installation and the unsaved run, made once per process and shared by both tests: `made`
// is the install's result, `run` the run's (empty when the install failed), `trace` its
// condensed trace. The installation's folder lives to the process's end.
struct SBarRun {
    kvntest::SProcessResult made;
    kvntest::SProcessResult run;
    std::string trace;
};

const kvntest::TempDir& BarInstallDir()
{
    static const kvntest::TempDir s_Dir;
    return s_Dir;
}

const SBarRun& UnsavedBarRun()
{
    static const SBarRun s_Run = [] {
        SBarRun out;
        out.made = kvntest::RunKitInstall({"barlevel", BarInstallDir() / "pc"});
        if (out.made.exitCode != 0)
            return out;
        kvntest::TempDir plain;
        out.run = kvntest::PlayKitScene(plain, BarInstallDir() / "pc", "KitLevel/KitLevel",
                                        {"--deterministic", "--frames", kBarFrames}, BarPlay());
        if (out.run.exitCode == 0)
            out.trace = BarCondensed(plain, out.run.err);
        return out;
    }();
    return s_Run;
}

TEST(KitBarLevel, TheBarTheCoupleTheCameraGuardTheSmokerAndTheTalkersRunRepeatExactly)
{
    const SBarRun& bar = UnsavedBarRun();
    ASSERT_EQ(bar.made.exitCode, 0) << bar.made.err;
    ASSERT_EQ(bar.run.exitCode, 0) << bar.run.err.substr(0, 4000);
    const std::string& first = bar.trace;
    // The bartender (unarmed: its weapon template, a geom, names nothing) lays its bar out:
    // bottle, glass and guest spot placed from its waypoint, the markers copied; both guests
    // reach their spots; the cameras' sightings reach the camera
    // guard's monitor; the talkers' dialogue starts; the second smoker takes a cigarette.
    for (const char* seen : {"calls Zgeom__Setposdir Alllevels_Armedbartender 3\n",
                             "calls Zgeom__Copyobjectposdir Alllevels_Armedbartender ",
                             " BarGuestA pathfinished ", " BarGuestB pathfinished ",
                             " BarDesk securitycamera_objectvisible 16 bytes ", " BarTalkerA enterdialog ",
                             "calls Cigs__Getcig Alllevels_Civilian "})
        EXPECT_NE(first.find(seen), std::string::npos) << seen;
    // The run holds the level's use points too, so every kind of hand and voice point is used in
    // it: both of the pool's cigarettes are lit (the Store's smoker and the bar's hold one each
    // while they smoke together), and the Store's visitor drinks (the bites restored), finds the light switch, is checked for
    // watchers at the urinal and says the one-liner's lines; the talkers meet at the talk point.
    for (const char* used : {" UseCig0_smoke activate ", " UseCig1_smoke activate ",
                             "calls Ztk3Actor__Restoreitembites Alllevels_Civilian ",
                             "calls Ztk3Actor__Findlightswitch Alllevels_Civilian ",
                             "calls Ztk3Actor__Isteskervisible Alllevels_Civilian ",
                             "calls Ztk3Actor__Playlocaleresourceasspeech Alllevels_Civilian ",
                             "calls Dialog__Actorplaynextdialog Alllevels_Civilian "})
        EXPECT_NE(first.find(used), std::string::npos) << used;
    const std::string golden = kvntest::FixturePath("scenekit/kitbar.trace");
    if (std::getenv("KELVANE_UPDATE_TRACE")) {
        std::ofstream(golden, std::ios::binary) << first;
    } else {
        std::string want;
        ASSERT_TRUE(kvntest::ReadFile(golden, &want)) << golden;
        EXPECT_EQ(first, want);
    }
}

// The script call lines of class `cls` from the frame after `after` on, in order (a call line
// belongs to the frame of the last message line before it); with `restart` only those after the
// log's restart line, the load of an in-play save.
std::vector<std::string> BarCallsAfter(const std::string& log, int after, const std::string& cls, bool restart)
{
    std::vector<std::string> calls;
    const size_t from = restart ? log.find("(restart)\n") : 0;
    if (from == std::string::npos)
        return calls;
    std::istringstream lines(log.substr(from));
    const std::string message = "script message: frame ";
    int frame = 0;
    for (std::string line; std::getline(lines, line);) {
        const size_t framed = line.find(message);
        if (framed != std::string::npos)
            frame = std::atoi(line.c_str() + framed + message.size());
        const size_t at = line.find("script call ");
        if (at != std::string::npos && frame > after && line.size() > cls.size() &&
            line.compare(line.size() - cls.size(), cls.size(), cls) == 0)
            calls.push_back(line.substr(at));
    }
    return calls;
}

// The end-of-run places of the objects whose names start with `prefix`.
std::vector<std::string> BarEndPlaces(const std::string& condensed, const std::string& prefix)
{
    std::vector<std::string> kept;
    std::istringstream lines(condensed);
    const std::string dumped = "objects at end: ";
    for (std::string line; std::getline(lines, line);) {
        const size_t name = line.find_first_not_of(' ', dumped.size());
        if (line.rfind(dumped, 0) == 0 && name != std::string::npos && line.compare(name, prefix.size(), prefix) == 0)
            kept.push_back(line);
    }
    return kept;
}

// The save test's and the main loop's end lines of a run's log (the regular expressions of the
// checks then read a few lines, not the whole trace).
std::string BarNotes(const std::string& log)
{
    std::string kept;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        if (line.find("save test: ") != std::string::npos || line.find("engine run ended after ") != std::string::npos)
            kept += line + "\n";
    return kept;
}

// "engine run ended after N frames, game time T": {N, T} of each such line, in order.
std::vector<std::pair<long, long>> BarRunEnds(const std::string& log)
{
    std::vector<std::pair<long, long>> ends;
    for (const std::string& line : kvntest::LogLines(BarNotes(log), "engine run ended after [0-9]+ frames, game time [0-9]+")) {
        long frames = 0, ticks = 0;
        if (std::sscanf(line.c_str(), "engine run ended after %ld frames, game time %ld", &frames, &ticks) == 2)
            ends.push_back({frames, ticks});
    }
    return ends;
}

// The in-play saves: at frame 250 the couple is in its first kiss loop (frames 173-1496 of the
// unsaved run), guest A waits at its spot for the drink it asked for (2626 at frame 225) and the
// bartender holds the request on its way to pour (frame 276); at frame 50 the talkers are in
// the dialogue states (their exchange runs from frame 38 to 70).
TEST(KitBarLevel, SavedInPlayMidKissAndMidDialogueTheRestoreSavesAgainAndRunsOn)
{
    // The unsaved run: KitBarLevel's first test has it equal the golden.
    const SBarRun& bar = UnsavedBarRun();
    ASSERT_EQ(bar.made.exitCode, 0) << bar.made.err;
    const kvntest::SProcessResult& unsaved = bar.run;
    ASSERT_EQ(unsaved.exitCode, 0) << unsaved.err.substr(0, 4000);
    const std::string& unsavedTrace = bar.trace;
    const std::vector<std::pair<long, long>> unsavedEnd = BarRunEnds(unsaved.err);
    ASSERT_EQ(unsavedEnd.size(), 1u);
    for (const int frame : {250, 50}) {
        SCOPED_TRACE(frame);
        kvntest::TempDir home;
        kvntest::SKitPlay saving = BarPlay();
        saving.env.push_back({"KELVANE_SAVE_TEST_FRAME", std::to_string(frame)});
        saving.env.push_back({"KELVANE_SAVE_TEST_RESAVE", "1"});
        const kvntest::SProcessResult saved =
            kvntest::PlayKitScene(home, BarInstallDir() / "pc", "KitLevel/KitLevel", {"--deterministic", "--frames", kBarFrames}, saving);
        ASSERT_EQ(saved.exitCode, 0) << saved.err.substr(0, 4000);
        const std::string notes = BarNotes(saved.err);
        EXPECT_EQ(kvntest::LogLines(notes, "save test: savetest2?\\.control [0-9]+ bytes").size(), 2u);
        // The save and the load take no frame step: the restored run ends on the unsaved run's
        // frame and clock.
        const std::vector<std::pair<long, long>> ends = BarRunEnds(notes);
        ASSERT_EQ(ends.size(), 2u);
        EXPECT_EQ(ends[0].first, frame);
        EXPECT_EQ(ends[1], unsavedEnd[0]);
        // The save taken on the frame after the restore holds what the restored one held, apart
        // from what every restore changes (kitsave.h).
        const std::string first = kvntest::KitSaveImage(home, notes, "savetest");
        const std::string second = kvntest::KitSaveImage(home, notes, "savetest2");
        ASSERT_GT(first.size(), 36u);
        ASSERT_EQ(first.size(), second.size());
        const std::string changes = kvntest::KitRestoreChanges(first, second);
        EXPECT_EQ(changes.find('?'), std::string::npos) << changes;
        if (frame != 250)
            continue;
        // Saved mid-kiss, the couple makes every call of the unsaved run from the load on, with
        // the same arguments in the same order (the rest of its loops, the end of the kiss and
        // the walk after it), and ends where it did.
        const std::vector<std::string> want = BarCallsAfter(unsaved.err, frame, "Alllevels_Kissingcouple", false);
        const std::vector<std::string> got = BarCallsAfter(saved.err, frame, "Alllevels_Kissingcouple", true);
        EXPECT_GT(want.size(), 20u);
        EXPECT_EQ(got, want);
        const std::string restored = BarCondensed(home, saved.err.substr(saved.err.find("(restart)\n")));
        EXPECT_EQ(BarEndPlaces(restored, "BarKiss"), BarEndPlaces(unsavedTrace, "BarKiss"));
        EXPECT_EQ(BarEndPlaces(restored, "BarKiss").size(), 6u);
    }
}

}  // namespace kitbarleveltest
