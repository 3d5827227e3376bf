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
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kClimbFrames = 96;

// The run at `fps` frames a second over the same game time (kClimbFrames at 30).
std::vector<std::string> ClimbPlay(std::string& err, int& exitCode, int fps = 30)
{
    kvntest::TempDir dir;
    const std::string install = dir / "pc";
    const kvntest::SProcessResult kit = kvntest::RunKitInstall({"climbwall", install});
    EXPECT_EQ(kit.exitCode, 0) << kit.err;
    // Three ticks a frame: forward from frame 10 to the hand-over onto the ledge (frame 44), then
    // nothing while he turns his back to the ledge, then the side key from frame 60 on. The script
    // counts frames, so at 60 frames a second its ticks double, but for the forward key's end: the
    // hand-over comes at frame 87 there (43.5 at 30: the finer steps reach the top without the
    // overshoot) and a released key reaches the movement two frames later instead of one, so the
    // key goes up at frame 86 (a key still down on the ledge climbs back down onto the wall).
    const std::string script = dir / "climb.txt";
    {
        const auto tick = [fps](int at30) { return std::to_string(at30 * fps / 30); };
        std::ofstream out(script);
        out << "0 " << tick(400) << " keyboard\n"
            << tick(30) << " " << (fps == 60 ? std::string("258") : tick(133)) << " w\n"
            << tick(180) << " " << tick(400) << " d\n";
    }
    kvntest::SKitPlay play;
    play.env = {{"KELVANE_TRACE_PLAYER", "1"}, {"SDL_VIDEO_DRIVER", "dummy"}};
    play.timeoutSeconds = 120;
    const kvntest::SProcessResult r = kvntest::PlayKitScene(
        dir, install, "ClimbWall/ClimbWall",
        {"--deterministic", "--frames", std::to_string(kClimbFrames * fps / 30), "--fps", std::to_string(fps), "--width", "320", "--height",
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
    const int landed = kvntest::FindLine(lines, end, "0.012 51.380 facing");
    ASSERT_GT(landed, end) << "back on the floor";
    EXPECT_NE(lines.back().find("anim /Movement/Walk/Forward"), std::string::npos) << lines.back();
}

// Where a run first stands on the floor again after the drop-off: the root's x and z of the first
// trace line past the drop-off's end whose root is at the floor's height; {} when none is.
std::vector<double> LandedAt(const std::vector<std::string>& lines)
{
    const int off = kvntest::FindLine(lines, 0, "move 11 sub 5 ");
    const int end = off < 0 ? -1 : kvntest::FindLine(lines, off, "move 11 sub 0 ");
    for (size_t i = end < 0 ? lines.size() : size_t(end); i < lines.size(); ++i) {
        const size_t at = lines[i].find(" root ");
        if (lines[i].rfind("player trace ", 0) != 0 || at == std::string::npos)
            continue;
        double x = 0.0, y = 0.0, z = 0.0;
        if (std::sscanf(lines[i].c_str() + at, " root %lf %lf %lf", &x, &y, &z) == 3 && y < 0.1)
            return {x, z};
    }
    return {};
}

// The same run at 60 frames a second over the same game time: the same states in the same order
// (mount, climb, hand-over, hug, along the ledge, the drop-off), with the same animations, each
// beginning within two frames (at 30) of its time in the run at 30: the mount and the hand-over
// come two frames sooner there, the key reaching the movement a frame sooner at the start.
TEST(ClimbWallPlay, AtSixtyFramesASecondTheSameStatesComeInTheSameOrder)
{
    std::string err30, err60;
    int exit30 = -1, exit60 = -1;
    const std::vector<std::string> at30 = ClimbPlay(err30, exit30, 30);
    ASSERT_EQ(exit30, 0) << err30;
    const std::vector<std::string> at60 = ClimbPlay(err60, exit60, 60);
    ASSERT_EQ(exit60, 0) << err60;
    const std::vector<std::string> steps30 = kvntest::GuideSteps(at30);
    ASSERT_EQ(steps30.size(), 6u) << err30;
    EXPECT_EQ(kvntest::GuideSteps(at60), steps30) << err60;
    for (const char* what : {"move 10 sub 91 ", "move 11 sub 1 ", "anim /Climb/LedgeLeft", "move 11 sub 5 ", "move 11 sub 0 "}) {
        const int f30 = kvntest::FirstGuideFrame(at30, what), f60 = kvntest::FirstGuideFrame(at60, what);
        ASSERT_GE(f30, 0) << what;
        ASSERT_GE(f60, 0) << what;
        EXPECT_NEAR(f60 / 2.0, double(f30), 2.0) << what;
    }
    // Steered forward through the fall off the ledge's end, he comes down in the same place: the
    // fall takes the same time at either rate (the landing frame steps 8 at 30, 4 at 60).
    const std::vector<double> land30 = LandedAt(at30), land60 = LandedAt(at60);
    ASSERT_EQ(land30.size(), 2u) << err30;
    ASSERT_EQ(land60.size(), 2u) << err60;
    EXPECT_LT(std::hypot(land60[0] - land30[0], land60[1] - land30[1]), 4.0)
        << "30: " << land30[0] << " " << land30[1] << ", 60: " << land60[0] << " " << land60[1];
}

}  // namespace
