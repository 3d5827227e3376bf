// The whole program plays the kit's TextScene under Xvfb (five deterministic frames after the
// load, at 640 x 480): a wrapped line, a centred line with the pad glyph, a right-aligned line,
// and a rich-text page with a centred picture over three columns. Every line's ink lies in the
// box of glyph cells the Python transcription of the layout rules gives (and reaches its
// edges), no ink lies elsewhere, the picture shows its texels, and the capture matches its
// golden picture.
#include "game/gui/toolkit/tests/fonttestsupport.h"
#include "game/gui/toolkit/tests/kitcapturesupport.h"

#include <gtest/gtest.h>

#include <string>

namespace textscenetest {

TEST(TextScenePlay, LinesAndAPageWhereTheLayoutPutsThem)
{
    kvntest::TempDir dir;
    const kvntest::SProcessResult made = kvntest::RunPython(
        {kvntest::FixturePath("scenekit/textscene.py"), "build", dir / "pc", kvntest::FontFace()});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const std::string frame = kvntest::CaptureGuiKitScene(dir, dir / "pc", "TextScene/TextScene", "5");
    ASSERT_FALSE(frame.empty());
    const kvntest::SProcessResult placed =
        kvntest::RunPython({kvntest::FixturePath("textcapture.py"), dir / "pc/text.json", frame, "640", "480"});
    EXPECT_EQ(placed.exitCode, 0) << placed.out << placed.err;
    kvntest::ExpectGuiGolden(dir, frame, "textscene_640x480.png");
}

}  // namespace textscenetest
