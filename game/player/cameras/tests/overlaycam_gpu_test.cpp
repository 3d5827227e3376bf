// The whole program on the kit's OverlayCam scene under Xvfb (tests/fixtures/scenekit/
// overlaycamscene.py): at 0.3 s a script class puts the scoped rifle in the player's hand and his
// camera enters the scope, whose overlay camera draws the scope's overlay after the follow
// camera in the same view; at 1.0 s the zoom key closes the overlay's shutter. Every 4th frame is
// captured and read by tests/fixtures/overlaycamcapture.py: nothing of the overlay shows before the
// push; after it the separator shows where its quad projects, the distance digits show the
// distance from the scope's eye to the floor where it looks (worked out here from the traced
// camera), and after the zoom key the blade closes over the middle across frames and opens again.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kFrames = 132;
constexpr int kEvery = 4;

struct SFrame {
    int number = 0;
    double border = 0.0, blade = 0.0;
    int digits[3] = {-1, -1, -1};
};

TEST(OverlayCamPlay, TheScopesSeparatorDigitsAndShutterShowInItsOverlay)
{
    kvntest::TempDir dir;
    const std::string install = dir / "pc";
    const kvntest::SProcessResult made = kvntest::RunKitInstall({"overlaycam", install});
    ASSERT_EQ(made.exitCode, 0) << made.err;

    const std::string captures = dir / "captures";
    kvntest::SKitPlay play;
    play.env = {{"KELVANE_TRACE_CAMERA", "1"}};
    play.unsetEnv = {"KELVANE_CAPTURE_DIR", "KELVANE_CAPTURE_EVERY", "SDL_VIDEO_DRIVER", "KELVANE_CAMERA"};
    play.timeoutSeconds = 180;
    const kvntest::SProcessResult run = kvntest::PlayKitScene(
        dir, install, "OverlayCam/OverlayCam",
        {"--deterministic", "--frames", std::to_string(kFrames), "--width", "640", "--height", "480", "--aa", "off",
         "--input-script", install + "/overlaycam.txt", "--capture-dir", captures, "--capture-every",
         std::to_string(kEvery), "--capture-limit", std::to_string(kFrames / kEvery + 2)},
        play);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_NE(run.err.find("Kvtest_ScopeAtTime at"), std::string::npos) << run.err;

    // The scope's eye and viewing axis (the matrix's z row, stored first) once in the scope: the
    // distance to the floor's top (y = 0) along the axis, in metres.
    double metres = -1.0;
    for (const std::string& line : kvntest::LogLines(run.err, "camera trace [^\n]*")) {
        int frame = 0, mode = 0;
        double p[3], z[3];
        if (std::sscanf(line.c_str(),
                        "camera trace %d: mode %d yaw %*f pitch %*f dist %*f focal %*f %*f %*f fov %*f pos %lf %lf %lf "
                        "mat %lf %lf %lf",
                        &frame, &mode, &p[0], &p[1], &p[2], &z[0], &z[1], &z[2]) == 8 &&
            mode == 3 && z[1] < 0.0)
            metres = p[1] / -z[1] / 100.0;
    }
    ASSERT_GT(metres, 0.0) << "no scope frame in the camera trace";
    const int want[3] = {int(metres / 10.0) % 10, int(metres) % 10, int(metres * 10.0) % 10};

    const kvntest::SProcessResult read = kvntest::RunPython(
        {kvntest::FixturePath("overlaycamcapture.py"), captures, install + "/overlaycam.json"});
    ASSERT_EQ(read.exitCode, 0) << read.err;
    std::vector<SFrame> frames;
    std::istringstream lines(read.out);
    std::string line;
    while (std::getline(lines, line)) {
        SFrame f;
        if (std::sscanf(line.c_str(), "frame%d.png border %lf blade %lf digits %d %d %d", &f.number, &f.border,
                        &f.blade, &f.digits[0], &f.digits[1], &f.digits[2]) == 6)
            frames.push_back(f);
    }
    ASSERT_GE(frames.size(), size_t(kFrames / kEvery)) << read.out;

    // The push comes at frame 18 (0.3 s); before it the follow camera's picture alone.
    int closedFirst = -1, closedLast = -1, closing = 0, opening = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        const SFrame& f = frames[i];
        if (f.number <= 16) {
            EXPECT_EQ(f.border, 0.0) << "frame " << f.number;
            EXPECT_EQ(f.blade, 0.0) << "frame " << f.number;
            for (int d : f.digits)
                EXPECT_EQ(d, -1) << "frame " << f.number;
            continue;
        }
        if (f.number < 28)
            continue;
        EXPECT_GE(f.border, 0.98) << "the separator, frame " << f.number;
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(f.digits[k], want[k]) << "digit " << k << " of " << metres << " m, frame " << f.number;
        // Open until the zoom key at frame 60 and the shutter's first frames.
        if (f.number <= 64)
            EXPECT_EQ(f.blade, 0.0) << "frame " << f.number;
        if (f.blade >= 0.98) {
            if (closedFirst < 0)
                closedFirst = f.number;
            closedLast = f.number;
        } else if (f.blade > 0.0) {
            (closedFirst < 0 ? closing : opening) += 1;
        }
    }
    // Closed over the middle for a while, reached and left across frames, open again at the end.
    EXPECT_GT(closedFirst, 64) << read.out;
    EXPECT_GE(closedLast - closedFirst, 5 * kEvery) << read.out;
    EXPECT_GE(closing, 1) << read.out;
    EXPECT_GE(opening, 1) << read.out;
    EXPECT_EQ(frames.back().blade, 0.0) << read.out;
}

}  // namespace
