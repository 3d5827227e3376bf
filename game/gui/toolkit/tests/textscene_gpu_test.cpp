// The whole program plays the kit's TextScene under Xvfb (five deterministic frames after the
// load, at 640 x 480): a wrapped line, a centred line with the pad glyph, a right-aligned line,
// and a rich-text page with a centred picture over three columns. Every line's ink lies in the
// box of glyph cells the Python transcription of the layout rules gives (and reaches its
// edges), no ink lies elsewhere, the picture shows its texels, and the capture matches its
// golden picture.
#include "game/gui/toolkit/tests/fonttestsupport.h"
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace textscenetest {

TEST(TextScenePlay, LinesAndAPageWhereTheLayoutPutsThem)
{
    kvntest::TempDir dir;
    const kvntest::SProcessResult made = kvntest::RunPython(
        {kvntest::FixturePath("scenekit/textscene.py"), "build", dir / "pc", kvntest::FontFace()});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const std::string captures = dir / "captures";
    const kvntest::SKitPlay play{
        {}, {"KELVANE_CAPTURE_DIR", "KELVANE_CAPTURE_EVERY", "SDL_VIDEO_DRIVER", "KELVANE_CAMERA", "KELVANE_HIDE_ENTRY"}, 180};
    const kvntest::SProcessResult r = kvntest::PlayKitScene(
        dir, dir / "pc", "TextScene/TextScene",
        {"--deterministic", "--frames", "5", "--width", "640", "--height", "480", "--capture-dir", captures,
         "--capture-every", "10"},
        play);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The first capture shows the load; the second the scene.
    const std::vector<std::string> files = kvntest::ListDir(captures);
    ASSERT_EQ(files.size(), 2u);
    const std::string frame = captures + "/" + files.back();
    const kvntest::SProcessResult placed =
        kvntest::RunPython({kvntest::FixturePath("textcapture.py"), dir / "pc/text.json", frame, "640", "480"});
    EXPECT_EQ(placed.exitCode, 0) << placed.out << placed.err;
    const kvntest::SProcessResult same =
        kvntest::RunPython({kvntest::FixturePath("pngcompare.py"), frame,
                            kvntest::SourceDir() + "/game/gui/toolkit/tests/data/textscene_640x480.png",
                            dir / "difference.png"});
    EXPECT_EQ(same.exitCode, 0) << same.out << same.err;
}

}  // namespace textscenetest
