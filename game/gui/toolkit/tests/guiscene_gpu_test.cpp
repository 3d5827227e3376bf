// The whole program plays the kit's GuiScene (three pictures on the 2-D camera: three
// alignments, one mirrored, one showing a quarter of its texture) under Xvfb for ten
// deterministic frames at 640 x 480: each picture lies where the transcription of the placement
// and of the picture rectangle puts it (within a pixel) with the texels its coordinates select,
// and the capture matches its golden picture.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace guiscenetest {

TEST(GuiScenePlay, ThreePicturesWhereThePlacementPutsThem)
{
    kvntest::TempDir dir;
    const kvntest::SProcessResult made =
        kvntest::RunPython({kvntest::FixturePath("scenekit/guiscene.py"), "build", dir / "pc"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const std::string captures = dir / "captures";
    const kvntest::SKitPlay play{
        {}, {"KELVANE_CAPTURE_DIR", "KELVANE_CAPTURE_EVERY", "SDL_VIDEO_DRIVER", "KELVANE_CAMERA", "KELVANE_HIDE_ENTRY"}, 180};
    const kvntest::SProcessResult r = kvntest::PlayKitScene(
        dir, dir / "pc", "GuiScene/GuiScene",
        {"--deterministic", "--frames", "10", "--width", "640", "--height", "480", "--capture-dir", captures,
         "--capture-every", "10"},
        play);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The first capture shows the load; the tenth frame the scene.
    const std::vector<std::string> files = kvntest::ListDir(captures);
    ASSERT_EQ(files.size(), 2u);
    const std::string frame = captures + "/" + files.back();
    const kvntest::SProcessResult placed =
        kvntest::RunPython({kvntest::FixturePath("guicapture.py"), dir / "pc/gui.json", frame, "640", "480"});
    EXPECT_EQ(placed.exitCode, 0) << placed.out << placed.err;
    const kvntest::SProcessResult same =
        kvntest::RunPython({kvntest::FixturePath("pngcompare.py"), frame,
                            kvntest::SourceDir() + "/game/gui/toolkit/tests/data/guiscene_640x480.png",
                            dir / "difference.png"});
    EXPECT_EQ(same.exitCode, 0) << same.out << same.err;
}

}  // namespace guiscenetest
