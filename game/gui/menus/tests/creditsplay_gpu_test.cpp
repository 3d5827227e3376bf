// The whole program plays the kit's CreditsPlay (tests/fixtures/scenekit/creditsplay.py) under
// Xvfb, deterministic, 640 x 480, pc_hud_size off, with "--menu credits": the credits window opens
// over MenuScene and its front-end credits fade in for 2 s, wait 4 s and roll up 2 lines a second.
// The captures of frames 60 (fading in), 180 (at rest) and 390 (rolling) are checked against the
// roll's oracle (tests/fixtures/creditscapture.py: every row's line at its place within 2 pixels,
// centred on the element's x, headings in grey 176 without their "*", other lines in 246, the top
// row dimmed by the fraction rolled, nothing below the last line); the resting and rolling
// captures match their golden pictures. Run again with pc_hud_size on, the rows stand in pixels of
// the HUD area: centred on its middle and below its top line whatever the window's own place on
// the screen (the credits window is narrower than the screen).
#include "game/gui/toolkit/tests/fonttestsupport.h"
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds the kit's CreditsPlay in dir and plays it with the credits open, pc_hud_size as given,
// capturing every 2nd frame into dir/captures; the checker's verdict on frames 60, 180 and 390
// (named 52, 172 and 382: the load's eight steps through the scene's objects are not numbered).
void PlayCredits(const kvntest::TempDir& dir, bool hudSize)
{
    const kvntest::SProcessResult made = kvntest::RunPython(
        {kvntest::FixturePath("scenekit/creditsplay.py"), "build", dir / "pc", kvntest::FontFace()});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const std::string captures = dir / "captures";
    kvntest::SKitPlay play;
    play.timeoutSeconds = 240;
    const kvntest::SProcessResult r = kvntest::PlayKitScene(
        dir, dir / "pc", "KitTeskerAshentally/KitTeskerAshentally",
        {"--deterministic", "--frames", "420", "--width", "640", "--height", "480", "--set",
         hudSize ? "pc_hud_size=1" : "pc_hud_size=0", "--capture-dir", captures, "--capture-every", "2", "--capture-limit", "220", "--menu",
         "credits"},
        play);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("cli: opened front-end menu \"CreditsMenu\""), std::string::npos) << r.err;
    std::vector<std::string> args = {kvntest::FixturePath("creditscapture.py")};
    if (hudSize)
        args.push_back("--hud");
    for (const std::string& arg : {dir / "pc/credits.json", std::string("60"), captures + "/frame00052.png:60",
                                   captures + "/frame00172.png:180", captures + "/frame00382.png:390"})
        args.push_back(arg);
    const kvntest::SProcessResult seen = kvntest::RunPython(args);
    EXPECT_EQ(seen.exitCode, 0) << seen.out << seen.err;
}

TEST(CreditsPlay, TheFrontEndCreditsFadeInWaitAndRollUpInTheirGreys)
{
    kvntest::TempDir dir;
    PlayCredits(dir, false);
    if (HasFatalFailure())
        return;
    const std::string captures = dir / "captures";
    for (const auto& [frame, golden] : {std::pair<const char*, const char*>{"frame00172.png", "creditsplay_rest.png"},
                                        {"frame00382.png", "creditsplay_rolling.png"}}) {
        const std::string capture = captures + "/" + frame;
        const kvntest::SProcessResult same = kvntest::RunPython(
            {kvntest::FixturePath("pngcompare.py"), capture,
             kvntest::SourceDir() + "/game/gui/menus/tests/data/" + golden, capture + ".diff.png"});
        EXPECT_EQ(same.exitCode, 0) << golden << ": " << same.out << same.err;
    }
}

TEST(CreditsPlay, OnTheDesktopHudTheRollStandsOnTheAreasMiddleWhereverItsWindowIs)
{
    kvntest::TempDir dir;
    PlayCredits(dir, true);
}

}  // namespace
