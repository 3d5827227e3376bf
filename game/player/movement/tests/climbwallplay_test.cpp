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

// The states and sub-states a run's guide lines pass through, each once in the order reached.
std::vector<std::string> GuideSteps(const std::vector<std::string>& lines)
{
    std::vector<std::string> steps;
    for (const std::string& line : lines) {
        const size_t at = line.find(": move ");
        const size_t root = line.find(" root ");
        if (line.rfind("player guide ", 0) != 0 || at == std::string::npos || root == std::string::npos)
            continue;
        std::string step = line.substr(at + 2, root - at - 2);
        const size_t anim = line.find(" anim ");
        if (anim != std::string::npos)
            step += line.substr(anim);
        if (steps.empty() || steps.back() != step)
            steps.push_back(step);
    }
    return steps;
}

// The frame of the first guide line of a run whose text holds `what`; -1 when none does.
int FirstGuideFrame(const std::vector<std::string>& lines, const std::string& what)
{
    for (const std::string& line : lines)
        if (line.rfind("player guide ", 0) == 0 && line.find(what) != std::string::npos)
            return std::stoi(line.substr(13));
    return -1;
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
    const std::vector<std::string> steps30 = GuideSteps(at30);
    ASSERT_EQ(steps30.size(), 6u) << err30;
    EXPECT_EQ(GuideSteps(at60), steps30) << err60;
    for (const char* what : {"move 10 sub 91 ", "move 11 sub 1 ", "anim /Climb/LedgeLeft", "move 11 sub 5 ", "move 11 sub 0 "}) {
        const int f30 = FirstGuideFrame(at30, what), f60 = FirstGuideFrame(at60, what);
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
                  "# second (game/player/movement/tests/climbwallplay_test.cpp). Written by the test with\n"
                  "# KELVANE_UPDATE_TRACE=1.\n",
                  1e-3),
              "")
        << err;
    EXPECT_EQ(GuideSteps(lines), kTraversalSteps) << err;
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
    ASSERT_EQ(GuideSteps(at30), kTraversalSteps) << err30;
    EXPECT_EQ(GuideSteps(at60), kTraversalSteps) << err60;
    const struct {
        const char* what;
        double frames;
    } steps[] = {{"move 12 sub 1 ", 1.0}, {"move 13 sub 1 ", 1.0}, {"move 15 sub 1 ", 1.0}, {"move 14 sub 1 ", 2.0},
                 {"move 14 sub 3 ", 2.0}, {"move 17 sub 5 ", 2.0}, {"move 17 sub 4 ", 2.0}, {"move 17 sub 0 ", 2.0},
                 {"move 18 sub 1 ", 6.0}, {"move 11 sub 0 ", 6.0}};
    for (const auto& step : steps) {
        const int f30 = FirstGuideFrame(at30, step.what), f60 = FirstGuideFrame(at60, step.what);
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
