// The whole program plays the kit's CreditsPlay (tests/fixtures/scenekit/creditsplay.py) under
// Xvfb, deterministic, 640 x 480, pc_hud_size off, with "--menu credits": the credits window opens
// over MenuScene and its front-end credits fade in for 2 s, wait 4 s and roll up 2 lines a second.
// The captures of frames 60 (fading in), 180 (at rest) and 390 (rolling) are checked against the
// roll's oracle (tests/fixtures/creditscapture.py: every row's line at its place within 2 pixels,
// centred on the element's x, headings in grey 176 without their "*", other lines in 246, the top
// row dimmed by the fraction rolled, nothing below the last line); the resting and rolling
// captures match their golden pictures.
#include "game/gui/toolkit/tests/fonttestsupport.h"
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CreditsPlay, TheFrontEndCreditsFadeInWaitAndRollUpInTheirGreys)
{
    kvntest::TempDir dir;
    const kvntest::SProcessResult made = kvntest::RunPython(
        {kvntest::FixturePath("scenekit/creditsplay.py"), "build", dir / "pc", kvntest::FontFace()});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const std::string captures = dir / "captures";
    kvntest::SKitPlay play;
    play.timeoutSeconds = 240;
    const kvntest::SProcessResult r = kvntest::PlayKitScene(
        dir, dir / "pc", "KitTeskerAshentally/KitTeskerAshentally",
        {"--deterministic", "--frames", "420", "--width", "640", "--height", "480", "--set", "pc_hud_size=0",
         "--capture-dir", captures, "--capture-every", "30", "--menu", "credits"},
        play);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("cli: opened front-end menu \"CreditsMenu\""), std::string::npos) << r.err;
    const kvntest::SProcessResult seen = kvntest::RunPython(
        {kvntest::FixturePath("creditscapture.py"), dir / "pc/credits.json", "60", captures + "/frame00060.png:60",
         captures + "/frame00180.png:180", captures + "/frame00390.png:390"});
    EXPECT_EQ(seen.exitCode, 0) << seen.out << seen.err;
    for (const auto& [frame, golden] : {std::pair<const char*, const char*>{"frame00180.png", "creditsplay_rest.png"},
                                        {"frame00390.png", "creditsplay_rolling.png"}}) {
        const std::string capture = captures + "/" + frame;
        const kvntest::SProcessResult same = kvntest::RunPython(
            {kvntest::FixturePath("pngcompare.py"), capture,
             kvntest::SourceDir() + "/game/gui/menus/tests/data/" + golden, capture + ".diff.png"});
        EXPECT_EQ(same.exitCode, 0) << golden << ": " << same.out << same.err;
    }
}

}  // namespace
