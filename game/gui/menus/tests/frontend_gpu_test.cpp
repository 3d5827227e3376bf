// The whole program plays the kit's front end (tests/fixtures/scenekit/frontendscene.py) under
// Xvfb, deterministic, at 320 x 240: the game's menu event opens "MainMenu" of "frontend.xml"
// once the stand-in cut sequence has relayed its open message, the main-menu event shows the
// stage camera of a fresh profile (stage 0, dark red) behind it with that stage's scenery and the
// progress object of the first level beside the menu, and an input script selects
// "Play", whose LoadScene changes the scene to MenuScene's front end. Captures match golden
// pictures; tests/fixtures/frontendcapture.py checks the stage colour round the window, the
// scenery shown and hidden beside it and the menu's text in it.
#include "game/gui/toolkit/tests/fonttestsupport.h"
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

TEST(FrontEndPlay, AFreshProfilesStageShowsBehindTheMenuAndPlayChangesTheScene)
{
    kvntest::TempDir dir;
    const kvntest::SProcessResult made = kvntest::RunPython(
        {kvntest::FixturePath("scenekit/frontendscene.py"), "build", dir / "pc", kvntest::FontFace()});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const std::string script = dir / "play.txt";
    std::ofstream(script) << "60 64 cross\n";
    const kvntest::SKitPlay play{{{"SDL_LOGGING", "app=debug"}},
                                 {"KELVANE_CAPTURE_DIR", "KELVANE_CAPTURE_EVERY", "SDL_VIDEO_DRIVER", "KELVANE_CAMERA",
                                  "KELVANE_HIDE_ENTRY", "KELVANE_INPUT_SCRIPT"},
                                 240};
    const kvntest::SProcessResult r = kvntest::PlayKitScene(
        dir, dir / "pc", "FrontTeskerAshentally/FrontTeskerAshentally",
        {"--deterministic", "--frames", "60", "--width", "320", "--height", "240", "--aa", "off", "--capture-dir",
         dir / "cap", "--capture-every", "20", "--input-script", script},
        play);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The menu's choice names the new scene, which then runs.
    EXPECT_NE(r.err.find("menu: loading scene KitTeskerAshentally/KitTeskerAshentally"), std::string::npos) << r.err;
    EXPECT_EQ(kvntest::LogLines(r.err, "main loop: engine run ended after [0-9]+ frames").size(), 2u) << r.err;

    // The stage before the cross, and the new scene in the run's last capture (the captures are
    // numbered without the loading screen's steps through the two scenes' objects).
    const std::vector<std::string> files = kvntest::ListDir(dir / "cap");
    ASSERT_FALSE(files.empty());
    const std::string front = dir / "cap/frame00020.png", after = dir / ("cap/" + files.back());
    for (const auto& [capture, check] : {std::pair<std::string, const char*>{front, "front"}, {after, "after"}}) {
        const kvntest::SProcessResult seen = kvntest::RunPython(
            {kvntest::FixturePath("frontendcapture.py"), dir / "pc/front.json", capture, check});
        EXPECT_EQ(seen.exitCode, 0) << capture << "\n" << seen.out << seen.err;
    }
    for (const auto& [capture, golden] :
         {std::pair<std::string, const char*>{front, "frontend_stage0.png"}, {after, "frontend_after.png"}}) {
        const kvntest::SProcessResult same = kvntest::RunPython(
            {kvntest::FixturePath("pngcompare.py"), capture,
             kvntest::SourceDir() + "/game/gui/menus/tests/data/" + golden, capture + ".diff.png"});
        EXPECT_EQ(same.exitCode, 0) << capture << "\n" << same.out << same.err;
    }
}

}  // namespace
