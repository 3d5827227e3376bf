// The whole program on the kit's ClimbWall scene (climbwallscene.py), undrawn, at 30 deterministic
// frames a second: the input script walks the player into the wall, he mounts it, climbs up and
// hands over to the ledge above, lets go of the keys while he turns his back to it, shuffles along
// it to its x-minimum end (the end with a sill below and the house front beyond: 0x1 and 0x200),
// drops off there at 45 % of "/Climb/Ledge_Off_Left", falls and walks on. The per-frame player
// trace with its guide lines (movement id, sub-state, root, progress, animation) must equal the
// committed tests/fixtures/scenekit/climbwallplay.trace, numbers within 1e-3.
//
// To write the trace anew after a deliberate change of behaviour, run this test with
// KELVANE_UPDATE_TRACE=1 in the environment; it then writes the file in the source tree.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kClimbFrames = 96;

std::vector<std::string> ClimbPlay(std::string& err, int& exitCode)
{
    kvntest::TempDir dir;
    const std::string install = dir / "pc";
    const kvntest::SProcessResult kit = kvntest::RunKitInstall({"climbwall", install});
    EXPECT_EQ(kit.exitCode, 0) << kit.err;
    // Three ticks a frame: forward from frame 10 to the hand-over onto the ledge (frame 44), then
    // nothing while he turns his back to the ledge, then the side key from frame 60 on.
    const std::string script = dir / "climb.txt";
    {
        std::ofstream out(script);
        out << "0 400 keyboard\n30 133 w\n180 400 d\n";
    }
    kvntest::SKitPlay play;
    play.env = {{"KELVANE_TRACE_PLAYER", "1"}, {"SDL_VIDEO_DRIVER", "dummy"}};
    play.timeoutSeconds = 120;
    const kvntest::SProcessResult r = kvntest::PlayKitScene(
        dir, install, "ClimbWall/ClimbWall",
        {"--deterministic", "--frames", std::to_string(kClimbFrames), "--fps", "30", "--width", "320", "--height",
         "240", "--aa", "off", "--input-script", script},
        play);
    err = r.err;
    exitCode = r.exitCode;
    return kvntest::LogLines(r.err, "player (trace|guide) [^\n]*");
}

TEST(ClimbWallPlay, MountClimbHandOverHugAlongAndDropOffTheEndEqualTheCommittedTrace)
{
    std::string err;
    int exitCode = -1;
    const std::vector<std::string> lines = ClimbPlay(err, exitCode);
    ASSERT_EQ(exitCode, 0) << err;
    EXPECT_EQ(kvntest::GoldenLinesDiffer(
                  lines, "scenekit/climbwallplay.trace",
                  "# The player's frame trace with its guide lines on the kit's ClimbWall scene at 30 frames a\n"
                  "# second (game/player/movement/tests/climbwallplay_test.cpp). Written by the test with\n"
                  "# KELVANE_UPDATE_TRACE=1.\n",
                  1e-3),
              "")
        << err;
    // What the run shows, in order: the front mount is decided under the walk and the climbing
    // state (10) holds him from the next frame; up the wall; handed over to the ledge (11);
    // shuffling along it; off its end, the drop-off ending at 45 %; on the floor again, walking.
    const int walk = kvntest::FindLine(lines, 0, "anim /Movement/Walk/Forward");
    const int climb = kvntest::FindLine(lines, walk, "move 10 sub 91 ");
    ASSERT_GT(walk, 0) << err;
    ASSERT_GT(climb, walk) << err;
    EXPECT_NE(lines[climb].find("anim /Climb/FenceUp"), std::string::npos) << lines[climb];
    EXPECT_NE(lines[climb - 1].find("status 00000001 00400000"), std::string::npos)
        << "on the guide from the frame the climbing state takes control: " << lines[climb - 1];
    EXPECT_NE(lines[climb - 2].find("anim /Movement/Walk/Forward"), std::string::npos)
        << "the frame before, the mount is decided under the walk: " << lines[climb - 2];
    const int hug = kvntest::FindLine(lines, climb, "move 11 sub 1 ");
    const int along = kvntest::FindLine(lines, hug, "anim /Climb/LedgeLeft");
    const int off = kvntest::FindLine(lines, along, "move 11 sub 5 ");
    const int end = kvntest::FindLine(lines, off, "move 11 sub 0 ");
    ASSERT_GT(hug, climb) << err;
    ASSERT_GT(along, hug) << err;
    ASSERT_GT(off, along) << err;
    ASSERT_GT(end, off) << err;
    EXPECT_NE(lines[off].find("anim /Climb/Ledge_Off_Left"), std::string::npos) << lines[off];
    EXPECT_NE(lines[end - 2].find("prc 0.450 anim /Climb/Ledge_Off_Left"), std::string::npos) << lines[end - 2];
    const int landed = kvntest::FindLine(lines, end, "0.012 43.450 facing");
    ASSERT_GT(landed, end) << "back on the floor";
    EXPECT_NE(lines.back().find("anim /Movement/Walk/Forward"), std::string::npos) << lines.back();
}

}  // namespace
