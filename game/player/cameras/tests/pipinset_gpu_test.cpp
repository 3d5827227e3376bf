// The whole program on the kit's PipInset scene in a 1280 x 720 window under Xvfb
// (tests/fixtures/scenekit/pipinsetscene.py): a script event sends "Activate" to the scene's
// "EventCameraAtGeom" routine at 0.25 s, which pushes a shot of the event camera looking at a
// quad high above the room, where the follow camera never looks, for one second. Every frame is
// captured and read by tests/fixtures/pipinsetcapture.py: the inset at the right grows from a
// 10-pixel strip to a third of the picture (426 pixels) within 0.125 s of game time (one frame
// either way), shows the quad, holds for the shot's second, and once the shot has popped the
// picture is the follow camera's alone again. The run has a server of its own, larger than the
// window (a 1280 x 720 window on the shared 1280 x 1024 server comes out a few pixels smaller).
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The shot shows from frame 21 to 80; a few frames after its pop.
constexpr int kFrames = 86;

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
    kvntest::SProcessOptions options;
    options.env = {{"HOME", dir.path()}};
    options.unsetEnv = {"KELVANE_USER_DIR", "KELVANE_CONFIG",       "KELVANE_SETTINGS", "KELVANE_FRAMES",
                        "KELVANE_CAPTURE_DIR", "KELVANE_CAPTURE_EVERY", "SDL_VIDEO_DRIVER", "KELVANE_CAMERA",
                        "KELVANE_PIP"};
    options.timeoutSeconds = 180;
    const kvntest::SProcessResult run = kvntest::RunProcess(
        {"xvfb-run", "-a", "-s", "-screen 0 1920x1080x24 -nolisten tcp -noreset", kvntest::KelvanePath(),
         "--user-dir", dir / "user", "--play", "--pc-install", install, "--scene", "PipInset/PipInset",
         "--deterministic", "--frames", std::to_string(kFrames), "--width", "1280", "--height", "720", "--aa", "off",
         "--capture-dir", captures, "--capture-every", "1", "--capture-limit", std::to_string(kFrames + 4)},
        options);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_NE(run.err.find("picture 1280 x 720"), std::string::npos) << run.err;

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
    // From a 10-pixel strip to a third of the picture. The inset's rectangle is in the render's
    // whole units, 1.875 pixels each across a 1280-pixel picture, and the view's scissor takes
    // its left edge to the unit below: two pixels either way.
    EXPECT_EQ(frames[first].picture, 1280);
    EXPECT_NEAR(double(frames[first].inset), 10.0, 2.0) << read.out;
    EXPECT_NEAR(double(width), 1280.0 / 3.0, 2.0) << read.out;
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
