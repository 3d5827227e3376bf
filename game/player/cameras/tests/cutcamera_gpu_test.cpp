// The whole program on the kit's CutCamera scene under Xvfb (tests/fixtures/scenekit/cutcamerascene.py):
// at 0.2 s a script takes the player into a cut sequence and plays his camera-bone animation,
// whose cuts are kind 7 at frame 0 and at frame 10 (follow: the bone jumps from one shot to the
// other there) and kind 8 at frame 20 (hold, while the bone moves on). The camera trace shows the
// positional camera (mode 7) at the first shot, then at the second, held there to the end of the
// animation, then the follow camera again; the player stands held in the cut-sequence state all
// the while. Every frame is captured and read by tests/fixtures/cutcameracapture.py: the quad
// where each shot's camera sees it, the first shot's captures before the second's, the jump
// within the one animation frame of the cut. The camera trace and the player's held lines equal
// the committed tests/fixtures/scenekit/cutcamera.trace (numbers within 1e-3).
//
// To write the trace anew after a deliberate change of behaviour, run this test with
// KELVANE_UPDATE_TRACE=1 in the environment; it then writes the file in the source tree.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kFrames = 100;
// The shots in the player's space, as cutcamerascene.py places the camera bone.
const double kShotA[3] = {0.0, 110.0, 250.0};
const double kShotB[3] = {40.0, 150.0, 0.0};

double Number(const std::string& line, const char* key, int index = 0)
{
    const size_t at = line.find(std::string(" ") + key + " ");
    if (at == std::string::npos)
        return NAN;
    std::istringstream in(line.substr(at + std::strlen(key) + 2));
    double v = NAN;
    for (int i = 0; i <= index; ++i)
        in >> v;
    return v;
}

bool AtShot(const std::string& camera, const std::string& player, const double* shot)
{
    for (int k = 0; k < 3; ++k)
        if (std::fabs(Number(camera, "pos", k) - (Number(player, "root", k) + shot[k])) > 1e-3)
            return false;
    return true;
}

// The captures the checker finds showing `shot`'s picture, by index.
std::vector<bool> ShotCaptures(const std::string& install, const char* shot, const std::string& camera,
                               const std::string& player, const std::vector<std::string>& pngs)
{
    std::vector<std::string> args = {kvntest::FixturePath("cutcameracapture.py"), install + "/cutcamera.json", shot,
                                      camera, player};
    args.insert(args.end(), pngs.begin(), pngs.end());
    const kvntest::SProcessResult read = kvntest::RunPython(args);
    EXPECT_EQ(read.exitCode, 0) << read.out << read.err;
    std::vector<bool> ok;
    std::istringstream lines(read.out);
    std::string line;
    while (std::getline(lines, line))
        ok.push_back(line.find(" ok ") != std::string::npos);
    EXPECT_EQ(ok.size(), pngs.size()) << read.out << read.err;
    return ok;
}

// The first and last index of the one run of true values; false when there is none or more.
bool OneRun(const std::vector<bool>& v, int& first, int& last)
{
    first = last = -1;
    for (int i = 0; i < int(v.size()); ++i) {
        if (!v[i])
            continue;
        if (first >= 0 && last != i - 1)
            return false;
        if (first < 0)
            first = i;
        last = i;
    }
    return first >= 0;
}

TEST(CutCameraPlay, TheCameraBoneCarriesTheCameraThroughItsCutAndHoldWhileThePlayerIsHeld)
{
    kvntest::TempDir dir;
    const std::string install = dir / "pc";
    const kvntest::SProcessResult made = kvntest::RunKitInstall({"cutcamera", install});
    ASSERT_EQ(made.exitCode, 0) << made.err;

    const std::string captures = dir / "captures";
    kvntest::SKitPlay play;
    play.env = {{"KELVANE_TRACE_CAMERA", "1"}, {"KELVANE_TRACE_PLAYER", "1"}};
    play.unsetEnv = {"KELVANE_CAPTURE_DIR", "KELVANE_CAPTURE_EVERY", "SDL_VIDEO_DRIVER", "KELVANE_CAMERA"};
    play.timeoutSeconds = 180;
    const kvntest::SProcessResult run = kvntest::PlayKitScene(
        dir, install, "CutCamera/CutCamera",
        {"--deterministic", "--frames", std::to_string(kFrames), "--width", "320", "--height", "240", "--aa", "off",
         "--capture-dir", captures, "--capture-every", "1", "--capture-limit", std::to_string(kFrames + 10)},
        play);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> camera = kvntest::LogLines(run.err, "camera trace [^\n]*");
    const std::vector<std::string> player = kvntest::LogLines(run.err, "player trace [^\n]*");
    const std::vector<std::string> held = kvntest::LogLines(run.err, "player guide [^\n]*");
    ASSERT_EQ(camera.size(), size_t(kFrames + 1)) << run.err;
    ASSERT_EQ(player.size(), camera.size()) << run.err;

    // The shot: positional from the animation's start for its 30 frames at 25 a second (1.2 s,
    // 72 frames at 60), the follow camera before and after.
    int start = -1, end = -1;
    for (int i = 0; i < int(camera.size()); ++i) {
        const bool positional = Number(camera[i], "mode") == 7.0;
        if (positional && start < 0)
            start = i;
        if (!positional && start >= 0 && end < 0)
            end = i;
        if (end >= 0)
            EXPECT_EQ(Number(camera[i], "mode"), 1.0) << camera[i];
    }
    ASSERT_GT(start, 0) << run.err;
    ASSERT_GT(end, start) << run.err;
    EXPECT_NEAR(start, 12, 1) << "0.2 s in";
    EXPECT_NEAR(end - start, 72, 1);

    // The camera at the first shot, then (after the in-between of the cut's one animation frame)
    // at the second to the end: the hold keeps it there while the bone moves on. The first
    // frame of the shot still has the body's pose of the frame before, which the bone pass has
    // not yet drawn with the animation.
    int lastA = -1, firstB = -1;
    for (int i = start; i < end; ++i) {
        if (AtShot(camera[i], player[i], kShotA))
            lastA = i;
        if (firstB < 0 && AtShot(camera[i], player[i], kShotB))
            firstB = i;
        EXPECT_NEAR(Number(camera[i], "mat", 2), i == start ? 0.0 : -1.0, 1e-5) << camera[i];
    }
    ASSERT_GT(lastA, start) << run.err;
    ASSERT_GT(firstB, lastA) << run.err;
    // Cut frame 10 at 25 a second: 24 frames at 60 after the start.
    EXPECT_NEAR(lastA - start, 22, 1);
    EXPECT_LE(firstB - lastA, 4) << "the jump takes one animation frame";
    for (int i = start + 1; i <= lastA; ++i)
        EXPECT_TRUE(AtShot(camera[i], player[i], kShotA)) << camera[i];
    for (int i = firstB; i < end; ++i)
        EXPECT_TRUE(AtShot(camera[i], player[i], kShotB)) << camera[i];

    // Held in the cut-sequence state (21) while the shot lasts, never moved; free before and after.
    ASSERT_FALSE(held.empty()) << run.err;
    EXPECT_NEAR(double(held.size()), double(end - start), 1.0);
    for (const std::string& line : held) {
        EXPECT_NE(line.find(" move 21 sub 0 "), std::string::npos) << line;
        EXPECT_NE(line.find(" anim held"), std::string::npos) << line;
        const int frame = std::stoi(line.substr(std::strlen("player guide ")));
        EXPECT_GE(frame, start - 1) << line;
        EXPECT_LT(frame, end) << line;
    }
    for (const std::string& line : player) {
        EXPECT_NEAR(Number(line, "root", 0), Number(player[0], "root", 0), 1e-3) << line;
        EXPECT_NEAR(Number(line, "root", 1), Number(player[0], "root", 1), 1e-3) << line;
        EXPECT_NEAR(Number(line, "root", 2), Number(player[0], "root", 2), 1e-3) << line;
    }

    // The pictures: the quad where the first shot's camera sees it, then where the second's
    // does, each in one unbroken run of captures as long as the trace's (the pictures come a
    // few frames after the trace's numbers), the jump between them within the cut's frame.
    std::vector<std::string> pngs;
    for (const std::string& name : kvntest::ListDir(captures))
        pngs.push_back(captures + "/" + name);
    ASSERT_GE(pngs.size(), size_t(kFrames)) << run.err;
    const std::vector<bool> a = ShotCaptures(install, "a", camera[lastA], player[lastA], pngs);
    const std::vector<bool> b = ShotCaptures(install, "b", camera[firstB], player[firstB], pngs);
    int a0, a1, b0, b1;
    ASSERT_TRUE(OneRun(a, a0, a1));
    ASSERT_TRUE(OneRun(b, b0, b1));
    EXPECT_NEAR(a1 - a0, lastA - (start + 1), 2);
    EXPECT_NEAR(b1 - b0, end - 1 - firstB, 2);
    EXPECT_GT(b0, a1);
    EXPECT_LE(b0 - a1, 4);
    // The follow camera's own picture is neither shot's.
    EXPECT_GT(a0, 0);
    EXPECT_LT(b1, int(pngs.size()) - 1);

    // The camera trace and the held lines against the committed ones.
    std::vector<std::string> traced = camera;
    traced.insert(traced.end(), held.begin(), held.end());
    EXPECT_EQ(kvntest::GoldenLinesDiffer(traced, "scenekit/cutcamera.trace",
                                         "# The camera trace and the player's held lines of the cut-sequence run on\n"
                                         "# the kit's CutCamera scene (game/player/cameras/tests/cutcamera_gpu_test.cpp).\n"
                                         "# Written by the test with KELVANE_UPDATE_TRACE=1.\n",
                                         1e-3),
              "");
}

}  // namespace
