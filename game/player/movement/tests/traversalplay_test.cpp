// The whole program on the kit's Traversal scene (traversalscene.py), undrawn: the forward key
// held from frame 10 walks the player at a box 60 high, which he climbs with "/Climb/TableOn",
// along its top and off its far end; at an obstacle 60 high, which he vaults with
// "/Climb/PassObstacle_50_Left_Run"; at a wall 100 high, which he climbs over with
// "/Climb/Climb_Wall100_Over", letting go of the key during it; at a window just beyond, which
// he climbs through (14: aligning, then "/Climb/WindowIn") when he walks on again from standing
// (frame 250); at a ladder (17), which he mounts, climbs rung by rung and leaves at its top onto
// a roof 250 high, over which he walks and off whose far end he falls; at a drain pipe (18),
// which he mounts and climbs until the side key (from frame 606, at a height of about 150)
// steps him onto the ledge beside it, where he hugs it (11) and shuffles along it to its end.
// Each climb's destination and then its ground track carry the body.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kTraversalFrames = 730;

// The steps of the run, as GuideSteps gives them.
const std::vector<std::string> kTraversalSteps = {
    "move 12 sub 1 anim /Climb/TableOn",
    "move 13 sub 1 anim /Climb/PassObstacle_50_Left_Run",
    "move 15 sub 1 anim /Climb/Climb_Wall100_Over",
    "move 14 sub 1 anim /Climb/WindowIn",  // aligning to the window
    "move 14 sub 3 anim /Climb/WindowIn",
    "move 17 sub 5 anim ladder",  // mounted from below: the mount animation's destination lifts him
    "move 17 sub 6 anim ladder",  // climbing
    "move 17 sub 4 anim ladder",  // leaving at the top
    "move 17 sub 0 anim ladder",
    "move 18 sub 1 anim pipe",
    "move 18 sub 5 anim pipe",
    "move 18 sub 0 anim pipe",  // the side key: onto the ledge
    "move 11 sub 0 anim /Climb/LedgeRight",
    "move 11 sub 0 anim /Movement/Ambient/UB_Look_Left_Right",
    "move 11 sub 0 anim /Climb/LedgeLeft",
};

std::vector<std::string> TraversalPlay(std::string& err, int& exitCode, int fps)
{
    kvntest::TempDir dir;
    const std::string install = dir / "pc";
    const kvntest::SProcessResult kit = kvntest::RunKitInstall({"traversal", install});
    EXPECT_EQ(kit.exitCode, 0) << kit.err;
    // The script counts ticks, three a frame at 30 frames a second and so six at 60: the forward
    // key goes down at frame 10, up at frame 230 (in the wall's climb) and down again at frame 250
    // (the window wants a start from standing), the side key down at frame 606, both staying
    // down to the end.
    const std::string script = dir / "walk.txt";
    {
        const auto tick = [fps](int at30) { return std::to_string(at30 * fps / 30); };
        std::ofstream out(script);
        out << "0 " << tick(4800) << " keyboard\n"
            << tick(30) << " " << tick(690) << " w\n"
            << tick(750) << " " << tick(4800) << " w\n"
            << tick(1818) << " " << tick(4800) << " d\n";
    }
    kvntest::SKitPlay play;
    play.env = {{"KELVANE_TRACE_PLAYER", "1"}, {"SDL_VIDEO_DRIVER", "dummy"}};
    play.timeoutSeconds = 240;
    const kvntest::SProcessResult r = kvntest::PlayKitScene(
        dir, install, "Traversal/Traversal",
        {"--deterministic", "--frames", std::to_string(kTraversalFrames * fps / 30), "--fps", std::to_string(fps),
         "--width", "320", "--height", "240", "--aa", "off", "--input-script", script},
        play);
    err = r.err;
    exitCode = r.exitCode;
    return kvntest::LogLines(r.err, "player (trace|guide) [^\n]*");
}

// The root on a trace line; false when it has none.
bool RootOf(const std::string& line, double& x, double& y, double& z)
{
    const size_t at = line.find(" root ");
    return at != std::string::npos && std::sscanf(line.c_str() + at, " root %lf %lf %lf", &x, &y, &z) == 3;
}

// The last frame trace line of a run; empty when there is none.
std::string LastTrace(const std::vector<std::string>& lines)
{
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        if (it->rfind("player trace ", 0) == 0)
            return *it;
    return {};
}

TEST(TraversalPlay, TheBoxObstacleWallWindowLadderAndPipeAreClimbedInTurnAndTheTraceEqualsTheCommittedOne)
{
    std::string err;
    int exitCode = -1;
    const std::vector<std::string> lines = TraversalPlay(err, exitCode, 30);
    ASSERT_EQ(exitCode, 0) << err;
    EXPECT_EQ(kvntest::GoldenLinesDiffer(
                  lines, "scenekit/traversalplay.trace",
                  "# The player's frame trace with its guide lines on the kit's Traversal scene at 30 frames a\n"
                  "# second (game/player/movement/tests/traversalplay_test.cpp). Written by the test with\n"
                  "# KELVANE_UPDATE_TRACE=1.\n",
                  1e-3),
              "")
        << err;
    EXPECT_EQ(kvntest::GuideSteps(lines), kTraversalSteps) << err;
    // On the box's top (60) over it, on the roof (250) after the ladder, and in the end on the
    // ledge beside the pipe, at its far end.
    bool onBox = false, onRoof = false;
    for (const std::string& line : lines) {
        double x = 0.0, y = 0.0, z = 0.0;
        if (line.rfind("player trace ", 0) != 0 || !RootOf(line, x, y, z))
            continue;
        onBox = onBox || (z < -70.0 && z > -150.0 && std::fabs(y - 60.0) < 0.1);
        onRoof = onRoof || (z < -600.0 && z > -750.0 && std::fabs(y - 250.0) < 0.1);
    }
    EXPECT_TRUE(onBox) << err;
    EXPECT_TRUE(onRoof) << err;
    const std::string last = LastTrace(lines);
    double x = 0.0, y = 0.0, z = 0.0;
    ASSERT_TRUE(RootOf(last, x, y, z)) << last;
    EXPECT_NEAR(x, -210.0, 0.1) << last;
    EXPECT_GT(y, 140.0) << last;
    EXPECT_NE(last.find("00410000"), std::string::npos) << "on a guide: " << last;
}

// At 60 frames a second the same climbs come in the same order and he ends at the same end of
// the ledge. The times drift: the window comes one and a half frames (at 30) sooner at 60 (the
// key pressed again reaches the movement a frame later at 30), the ladder two, and from the
// ladder's top onto the roof and off its far edge he gains four more at 60 (the walk's start
// after the ladder; not traced further) and keeps them to the pipe: each step is held to two
// frames up to the ladder's top, the pipe's to six.
TEST(TraversalPlay, AtSixtyFramesASecondTheSameClimbsComeInTheSameOrder)
{
    std::string err30, err60;
    int exit30 = -1, exit60 = -1;
    const std::vector<std::string> at30 = TraversalPlay(err30, exit30, 30);
    ASSERT_EQ(exit30, 0) << err30;
    const std::vector<std::string> at60 = TraversalPlay(err60, exit60, 60);
    ASSERT_EQ(exit60, 0) << err60;
    ASSERT_EQ(kvntest::GuideSteps(at30), kTraversalSteps) << err30;
    EXPECT_EQ(kvntest::GuideSteps(at60), kTraversalSteps) << err60;
    const struct {
        const char* what;
        double frames;
    } steps[] = {{"move 12 sub 1 ", 1.0}, {"move 13 sub 1 ", 1.0}, {"move 15 sub 1 ", 1.0}, {"move 14 sub 1 ", 2.0},
                 {"move 14 sub 3 ", 2.0}, {"move 17 sub 5 ", 2.0}, {"move 17 sub 4 ", 2.0}, {"move 17 sub 0 ", 2.0},
                 {"move 18 sub 1 ", 6.0}, {"move 11 sub 0 ", 6.0}};
    for (const auto& step : steps) {
        const int f30 = kvntest::FirstGuideFrame(at30, step.what), f60 = kvntest::FirstGuideFrame(at60, step.what);
        ASSERT_GE(f30, 0) << step.what;
        ASSERT_GE(f60, 0) << step.what;
        EXPECT_NEAR(f60 / 2.0, double(f30), step.frames) << step.what;
    }
    const std::string last30 = LastTrace(at30), last60 = LastTrace(at60);
    double x30 = 0.0, y30 = 0.0, z30 = 0.0, x60 = 0.0, y60 = 0.0, z60 = 0.0;
    ASSERT_TRUE(RootOf(last30, x30, y30, z30)) << last30;
    ASSERT_TRUE(RootOf(last60, x60, y60, z60)) << last60;
    EXPECT_NEAR(x60, x30, 1.0) << last30 << "\n" << last60;
    // He takes the ledge at the height the side key finds him: ahead at 60, a few units higher.
    EXPECT_NEAR(y60, y30, 6.0) << last30 << "\n" << last60;
}

}  // namespace
