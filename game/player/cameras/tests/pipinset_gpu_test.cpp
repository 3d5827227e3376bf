// The whole program on the kit's PipInset scene under Xvfb (tests/fixtures/scenekit/pipinsetscene.py):
// a script event sends "Activate" to the scene's "EventCameraAtGeom" routine at 0.25 s, which
// pushes a shot of the event camera looking at a quad high above the room, where the follow
// camera never looks, for one second. Every frame is captured and read by
// tests/fixtures/pipinsetcapture.py: the inset at the right grows from a strip to a third of the
// picture within 0.125 s of game time (one frame either way), shows the quad, holds for the
// shot's second, and once the shot has popped the picture is the follow camera's alone again.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kFrames = 96;

struct SFrame {
    int inset = 0, quad = 0, differ = 0, outside = 0, picture = 0;
};

TEST(PipInsetPlay, TheEventCamerasInsetSlidesInShowsItsQuadAndGoesWhenTheShotPops)
{
    kvntest::TempDir dir;
    const std::string install = dir / "pc";
    const kvntest::SProcessResult made =
        kvntest::RunPython({kvntest::FixturePath("scenekit/pipinsetscene.py"), "build", install});
    ASSERT_EQ(made.exitCode, 0) << made.err;

    const std::string captures = dir / "captures";
    kvntest::SKitPlay play;
    play.unsetEnv = {"KELVANE_CAPTURE_DIR", "KELVANE_CAPTURE_EVERY", "SDL_VIDEO_DRIVER", "KELVANE_CAMERA", "KELVANE_PIP"};
    play.timeoutSeconds = 180;
    const kvntest::SProcessResult run = kvntest::PlayKitScene(
        dir, install, "PipInset/PipInset",
        {"--deterministic", "--frames", std::to_string(kFrames), "--width", "320", "--height", "240", "--aa", "off",
         "--capture-dir", captures, "--capture-every", "1", "--capture-limit", std::to_string(kFrames + 4)},
        play);
    ASSERT_EQ(run.exitCode, 0) << run.err;

    // Frame 10: the follow camera's picture before any shot.
    const kvntest::SProcessResult read = kvntest::RunPython(
        {kvntest::FixturePath("pipinsetcapture.py"), captures, captures + "/frame00010.png"});
    ASSERT_EQ(read.exitCode, 0) << read.err;
    std::vector<SFrame> frames;
    std::istringstream lines(read.out);
    std::string name, word;
    SFrame f;
    while (lines >> name >> word >> f.inset >> word >> f.quad >> word >> f.differ >> word >> f.outside >> word >>
           f.picture)
        frames.push_back(f);
    ASSERT_GE(frames.size(), size_t(kFrames)) << read.out;

    int first = -1, full = -1, last = -1, width = 0;
    for (int i = 0; i < int(frames.size()); ++i) {
        if (frames[i].inset == 0)
            continue;
        if (first < 0)
            first = i;
        last = i;
        width = std::max(width, frames[i].inset);
    }
    ASSERT_GT(first, 0) << read.out;
    for (int i = first; i <= last; ++i)
        if (full < 0 && frames[i].inset == width)
            full = i;
    // A third of the picture's width once slid in.
    EXPECT_NEAR(double(width), frames[first].picture / 3.0, 1.5);
    EXPECT_LE(frames[first].inset, width / 10) << "a strip first";
    // 0.125 s at 60 frames a second is 7.5 frames: full within 7 to 9 frames of the first strip.
    EXPECT_GE(full - first, 7) << read.out;
    EXPECT_LE(full - first, 9) << read.out;
    for (int i = first + 1; i <= full; ++i)
        EXPECT_GT(frames[i].inset, frames[i - 1].inset) << "frame " << i;
    for (int i = full; i <= last; ++i) {
        EXPECT_EQ(frames[i].inset, width) << "frame " << i;
        EXPECT_GT(frames[i].quad, 1000) << "the quad the event camera sees, frame " << i;
    }
    // The shot's second: 60 frames shown, one either way.
    EXPECT_NEAR(last - first + 1, 60, 1) << read.out;
    // The quad is not in the follow camera's picture: outside the inset nothing differs.
    for (int i = first; i <= last; ++i)
        EXPECT_EQ(frames[i].outside, 0) << "frame " << i;
    // After the pop the picture is the main view's again.
    ASSERT_LT(last + 1, int(frames.size()));
    for (int i = last + 1; i < int(frames.size()); ++i) {
        EXPECT_EQ(frames[i].inset, 0) << "frame " << i;
        EXPECT_EQ(frames[i].differ, 0) << "frame " << i;
    }
}

}  // namespace
