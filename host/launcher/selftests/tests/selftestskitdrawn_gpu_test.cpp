// The self-test captures on drawn runs of the kit level's mission scene with the game's camera
// controller on its scene camera (kitinstall.py selftestlevel): the first-person scenario's on
// its frame 400 and the binoculars' on their frame 350, one run each (both are the tuning test's
// scenarios), in the smallest window the settings take, with no periodic captures, so each
// capture folder holds the one picture its scenario asked for. A capture is named by the
// renderer's frame, which runs ahead of the scenario's count by the frames before the player was
// in play: the same in both runs of the one level.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct SDrawnCapture {
    int logged = -1;    // the frame of the scenario's "capture at frame" line
    int numbered = -1;  // the frame in the name of the one capture written
    std::string path;
};

SDrawnCapture DrawnCapture(const kvntest::TempDir& kit, const char* scenario, const char* frames)
{
    SDrawnCapture out;
    const std::string captures = kit / (std::string("captures-") + scenario);
    const kvntest::SKitPlay play{{{"KELVANE_PCTUNING_TEST", scenario}},
                                 {"SDL_VIDEO_DRIVER", "KELVANE_MODELS_TEST", "KELVANE_PCANIM_TEST",
                                  "KELVANE_PCFIXES_TEST", "KELVANE_PCLAYOUT_TEST", "KELVANE_PCTEXT_TEST",
                                  "KELVANE_SCENEFX_TEST", "KELVANE_INPUT_SCRIPT", "KELVANE_DEBUG_UI",
                                  "KELVANE_CAPTURE_LIMIT", "KELVANE_CAPTURE_RING"},
                                 600};
    const kvntest::SProcessResult run = kvntest::PlayKitScene(
        kit, kit / "pc", "KitLevel/KitLevel_Main",
        {"--deterministic", "--frames", frames, "--width", "320", "--height", "240", "--aa", "off", "--capture-dir",
         captures, "--capture-every", "0"},
        play);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    for (const std::string& line : kvntest::SelfTestLines(run.err))
        if (line.rfind("pctuning test: capture at frame ", 0) == 0)
            out.logged = std::atoi(line.c_str() + 32);
    const std::vector<std::string> files = kvntest::ListDir(captures);
    EXPECT_EQ(files.size(), 1u) << run.err;
    if (files.size() == 1 && files[0].rfind("frame", 0) == 0) {
        out.numbered = std::atoi(files[0].c_str() + 5);   // frameNNNNN.png
        out.path = captures + "/" + files[0];
    }
    return out;
}

// Python reads a capture: it passes when every pixel is a shade of one colour (R G B, each channel
// within 3 of the colour scaled by the pixel's own factor) and more than MIN pixels differ from
// the commonest by more than 2 in a channel.
const char* kReadCapture = R"(
import sys
import numpy as np
sys.path.insert(0, sys.argv[1])
import pngfile
w, h, rgba = pngfile.read(open(sys.argv[2], 'rb').read())
px = np.frombuffer(rgba, dtype=np.uint8).reshape(h * w, 4)[:, :3].astype(np.float64)
colours, counts = np.unique(px, axis=0, return_counts=True)
common = colours[counts.argmax()]
off = int((np.abs(px - common).max(axis=1) > 2).sum())
colour = np.array([float(v) for v in sys.argv[3:6]])
scale = (px @ colour / (colour @ colour))[:, None]
worst = float(np.abs(px - scale * colour).max())
print(w, h, len(colours), 'colours,', off, 'off the commonest', common, 'worst', worst)
sys.exit(0 if worst <= 3.0 and off >= int(sys.argv[6]) else 1)
)";

kvntest::SProcessResult ReadCapture(const std::string& path, std::vector<std::string> mode)
{
    std::vector<std::string> args{"-c", kReadCapture, kvntest::FixturePath(""), path};
    args.insert(args.end(), mode.begin(), mode.end());
    return kvntest::RunPython(args);
}

// The binoculars narrow the view from the player's eyes onto the Hall's west wall ahead of him
// (kitlevel.MESHES WallWest, 230 200 60), lit in shades across it; the scene camera's view of the
// room would show many colours. The first-person camera stands at his eyes inside the kit's
// one-mesh body, which has no head to leave out, so its picture is his body's colour
// (kitplayer.PLAYER_COLOUR, 110 40 250) in one shade.
TEST(SelfTestsKitDrawn, TheFirstPersonAndBinocularsCapturesAreTheirLoggedFramesSeenFromThePlayersEyes)
{
    kvntest::TempDir kit;
    const kvntest::SProcessResult made = kvntest::RunKitInstall({"selftestlevel", kit / "pc"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const SDrawnCapture binoculars = DrawnCapture(kit, "binoculars", "360");
    const SDrawnCapture firstPerson = DrawnCapture(kit, "firstperson", "410");
    EXPECT_EQ(binoculars.logged, 350);
    EXPECT_EQ(firstPerson.logged, 400);
    ASSERT_FALSE(binoculars.path.empty());
    ASSERT_FALSE(firstPerson.path.empty());
    const int ahead = binoculars.numbered - binoculars.logged;
    EXPECT_GE(ahead, 0);
    EXPECT_LT(ahead, 100);
    EXPECT_EQ(firstPerson.numbered - firstPerson.logged, ahead) << "both runs come into play on the same frame";

    const kvntest::SProcessResult wall = ReadCapture(binoculars.path, {"230", "200", "60", "1000"});
    EXPECT_EQ(wall.exitCode, 0) << wall.out << wall.err;
    const kvntest::SProcessResult inside = ReadCapture(firstPerson.path, {"110", "40", "250", "0"});
    EXPECT_EQ(inside.exitCode, 0) << inside.out << inside.err;
    // KELVANE_KEEP_CAPTURES=folder keeps the captures for a look.
    if (const char* keep = std::getenv("KELVANE_KEEP_CAPTURES"))
        kvntest::RunProcess({"cp", binoculars.path, firstPerson.path, keep});
}

}  // namespace
