// The kit level's "bar" variant (tests/fixtures/scenekit/kitbar.py: the armed bartender with its
// two guest spots and their guests, a kissing couple, a camera guard at his monitor with two
// cameras, a second smoker and a talking pair, behind the Store's back wall): two undrawn
// deterministic runs of 2400 frames. The condensed trace (tests/fixtures/kitactorstrace.py) of
// the first equals the golden tests/fixtures/scenekit/kitbar.trace, and the second's equals the
// first's (the digest covers every script call's arguments in order). Written anew with
// KELVANE_UPDATE_TRACE=1.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace kitbarleveltest {

const char* const kBarFrames = "2400";

std::string BarRun(const kvntest::TempDir& dir, const std::string& install)
{
    const kvntest::SKitPlay play{{{"SDL_VIDEO_DRIVER", "dummy"},
                                  {"SDL_LOGGING", "app=debug"},
                                  {"KELVANE_DUMP_OBJECTS", "1"},
                                  {"KELVANE_TRACE_SCRIPT_CALLS", "1"},
                                  {"KELVANE_TRACE_SCRIPT_MESSAGES", "1"}},
                                 {"KELVANE_CAPTURE_DIR", "KELVANE_CAPTURE_EVERY", "KELVANE_CAMERA", "KELVANE_HIDE_ENTRY",
                                  "KELVANE_MODS_DIR", "KELVANE_BUILTIN_MODS_DIR", "KELVANE_NO_MODS", "KELVANE_ENABLE_MOD",
                                  "KELVANE_ONLY_MODS"},
                                 600};
    const kvntest::SProcessResult run =
        kvntest::PlayKitScene(dir, install, "KitLevel/KitLevel", {"--deterministic", "--frames", kBarFrames}, play);
    EXPECT_EQ(run.exitCode, 0) << run.err.substr(0, 4000);
    const std::string log = dir / "run.log";
    EXPECT_TRUE(kvntest::WriteFile(log, run.err));
    const kvntest::SProcessResult condensed = kvntest::RunPython({kvntest::FixturePath("kitactorstrace.py"), log, "Bar"});
    EXPECT_EQ(condensed.exitCode, 0) << condensed.err;
    return condensed.out;
}

TEST(KitBarLevel, TheBarTheCoupleTheCameraGuardTheSmokerAndTheTalkersRunRepeatExactly)
{
    kvntest::TempDir dir;
    const kvntest::SProcessResult made = kvntest::RunKitInstall({"barlevel", dir / "pc"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const std::string first = BarRun(dir, dir / "pc");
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
    const std::string golden = kvntest::FixturePath("scenekit/kitbar.trace");
    if (std::getenv("KELVANE_UPDATE_TRACE")) {
        std::ofstream(golden, std::ios::binary) << first;
    } else {
        std::string want;
        ASSERT_TRUE(kvntest::ReadFile(golden, &want)) << golden;
        EXPECT_EQ(first, want);
    }
    kvntest::TempDir again;
    EXPECT_TRUE(BarRun(again, dir / "pc") == first) << "the second run's condensed trace is the first's";
}

}  // namespace kitbarleveltest
