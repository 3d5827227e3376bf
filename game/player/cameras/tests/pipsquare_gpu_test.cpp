// The whole program on the kit's PipSquare scene under Xvfb (tests/fixtures/scenekit/pipsquarescene.py):
// one square stands square-on before the follow camera, another before the event camera's eye,
// whose shot a script event starts at 0.25 s. Frames are captured and measured by
// tests/fixtures/pipsquarecapture.py: the square before the follow camera is drawn as the renderer
// projects, and the inset, once slid in, draws its square in the same proportions.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

namespace {

constexpr int kPipSquareFrames = 36;

struct SPipSquareBox {
    int x0 = -1, x1 = -1, y0 = -1, y1 = -1;
    int Width() const { return x1 - x0 + 1; }
    int Height() const { return y1 - y0 + 1; }
};

struct SPipSquareFrame {
    int width = 0, height = 0, inset = 0;
    SPipSquareBox main, pip;
};

SPipSquareFrame PipSquareMeasure(const std::string& png)
{
    const kvntest::SProcessResult read = kvntest::RunPython({kvntest::FixturePath("pipsquarecapture.py"), png});
    SPipSquareFrame f;
    EXPECT_EQ(read.exitCode, 0) << read.err;
    std::istringstream line(read.out);
    std::string name, word;
    line >> name >> word >> f.width >> f.height >> word >> f.inset >> word >> f.main.x0 >> f.main.x1 >> f.main.y0 >>
        f.main.y1 >> word >> f.pip.x0 >> f.pip.x1 >> f.pip.y0 >> f.pip.y1;
    EXPECT_FALSE(line.fail()) << read.out;
    return f;
}

TEST(PipSquarePlay, ASquareSeenHeadOnKeepsTheMainViewsProportionsInTheInset)
{
    kvntest::TempDir dir;
    const std::string install = dir / "pc";
    const kvntest::SProcessResult made =
        kvntest::RunPython({kvntest::FixturePath("scenekit/pipsquarescene.py"), "build", install});
    ASSERT_EQ(made.exitCode, 0) << made.err;

    const std::string captures = dir / "captures";
    kvntest::SKitPlay play;
    play.unsetEnv = {"KELVANE_CAPTURE_DIR", "KELVANE_CAPTURE_EVERY", "SDL_VIDEO_DRIVER", "KELVANE_CAMERA", "KELVANE_PIP"};
    play.timeoutSeconds = 180;
    const kvntest::SProcessResult run = kvntest::PlayKitScene(
        dir, install, "PipSquare/PipSquare",
        {"--deterministic", "--frames", std::to_string(kPipSquareFrames), "--width", "320", "--height", "240", "--aa",
         "off", "--capture-dir", captures, "--capture-every", "5", "--capture-limit", "10"},
        play);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::string taken;
    for (const auto& entry : std::filesystem::directory_iterator(captures))
        taken += entry.path().filename().string() + " ";
    SCOPED_TRACE("captures: " + taken);

    // The renderer draws the console's 512 x 448 units into the 4:3 picture with the field of
    // view across the 512 units and down the 448 (tests/fixtures/quadcapture.py): a square
    // seen head-on is three quarters as tall as wide, in every view alike.
    // Frame 10: the follow camera's picture, no shot yet. CamSquare, 200 units wide 700 units
    // ahead at the follow camera's 67.4 degrees: 128 pixels across the 597-pixel picture, 96
    // down its 448.
    const SPipSquareFrame before = PipSquareMeasure(captures + "/frame00010.png");
    EXPECT_EQ(before.inset, 0);
    ASSERT_GE(before.main.x0, 0) << "the main view's square";
    EXPECT_NEAR(before.main.Width(), 128, 2);
    EXPECT_NEAR(before.main.Height(), 96, 2);

    // Frame 35: the inset has slid in (a third of the picture) and shows PipQuad, 200 units wide
    // 300 units ahead at 90 degrees across the inset: 66 pixels. The inset is the main view's
    // projection scaled by its share, so it keeps the main view's proportions.
    const SPipSquareFrame shot = PipSquareMeasure(captures + "/frame00035.png");
    EXPECT_NEAR(shot.inset, shot.width / 3.0, 1.5);
    ASSERT_GE(shot.pip.x0, 0) << "the inset's square";
    EXPECT_NEAR(shot.pip.Width(), 66, 2);
    const double mainRatio = double(before.main.Height()) / before.main.Width();
    EXPECT_NEAR(shot.pip.Height(), shot.pip.Width() * mainRatio, 1.5)
        << "main " << before.main.Width() << " x " << before.main.Height() << ", inset " << shot.pip.Width() << " x "
        << shot.pip.Height();
    // The main view's square is where it was: the event camera draws into its inset only.
    EXPECT_EQ(shot.main.x0, before.main.x0);
    EXPECT_EQ(shot.main.y0, before.main.y0);
    EXPECT_EQ(shot.main.Height(), before.main.Height());
}

}  // namespace
