// The whole program plays the kit's GuiScene (three pictures on the 2-D camera: three
// alignments, one mirrored, one showing a quarter of its texture) under Xvfb for ten
// deterministic frames at 640 x 480: each picture lies where the transcription of the placement
// and of the picture rectangle puts it (within a pixel) with the texels its coordinates select,
// and the capture matches its golden picture.
#include "game/gui/toolkit/tests/kitcapturesupport.h"

#include <gtest/gtest.h>

#include <string>

namespace guiscenetest {

TEST(GuiScenePlay, ThreePicturesWhereThePlacementPutsThem)
{
    kvntest::TempDir dir;
    const kvntest::SProcessResult made =
        kvntest::RunPython({kvntest::FixturePath("scenekit/guiscene.py"), "build", dir / "pc"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const std::string frame = kvntest::CaptureGuiKitScene(dir, dir / "pc", "GuiScene/GuiScene", "10");
    ASSERT_FALSE(frame.empty());
    const kvntest::SProcessResult placed =
        kvntest::RunPython({kvntest::FixturePath("guicapture.py"), dir / "pc/gui.json", frame, "640", "480"});
    EXPECT_EQ(placed.exitCode, 0) << placed.out << placed.err;
    kvntest::ExpectGuiGolden(dir, frame, "guiscene_640x480.png");
}

}  // namespace guiscenetest
