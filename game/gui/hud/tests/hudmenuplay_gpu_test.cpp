// The whole program plays the kit's HudMenuPlay (tests/fixtures/scenekit/hudmenuplay.py) under
// Xvfb, deterministic, 640 x 480: an input script holds E from frame 20 to 60 beside the quad
// the player can act on, then presses Escape at frame 80. The capture of frame 50 shows the
// action menu open with its key prompt ("E"), the focus bar on the first entry and the entries
// "PULL", "KNOCK" and Cancel; the capture of frame 100 shows the pause menu over the paused
// scene, the HUD gone. Each is checked for what it must show (tests/fixtures/hudmenucapture.py,
// which fails on black and on a picture without the menu) and matches its golden picture; the
// GUI's frame trace (KELVANE_TRACE_GUI: menu state, pause flag, windows, the menus' entries,
// open flags and fades) equals the committed tests/fixtures/scenekit/hudmenuplay.trace.
//
// To write the trace anew after a deliberate change, run this test with KELVANE_UPDATE_TRACE=1.
#include "game/gui/toolkit/tests/fonttestsupport.h"
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Three input ticks a frame: E held over frames 20 to 60, Escape tapped at frame 80.
const char kScript[] = "0 330 keyboard\n60 180 e\n240 246 esc\n";

const std::string& TracePath()
{
    static const std::string path = kvntest::FixturePath("scenekit/hudmenuplay.trace");
    return path;
}

TEST(HudMenuPlay, HoldingEShowsTheActionMenuAndEscapePausesUnderThePauseMenu)
{
    kvntest::TempDir dir;
    const kvntest::SProcessResult made = kvntest::RunPython(
        {kvntest::FixturePath("scenekit/hudmenuplay.py"), "build", dir / "pc", kvntest::FontFace()});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const std::string script = dir / "script.txt";
    std::ofstream(script) << kScript;
    const std::string captures = dir / "captures";
    kvntest::SKitPlay play;
    play.env = {{"KELVANE_TRACE_GUI", "1"}};
    play.timeoutSeconds = 180;
    const kvntest::SProcessResult r = kvntest::PlayKitScene(
        dir, dir / "pc", "HudMenuPlay/HudMenuPlay",
        {"--deterministic", "--frames", "100", "--width", "640", "--height", "480", "--capture-dir", captures,
         "--capture-every", "2", "--capture-limit", "100", "--input-script", script},
        play);
    ASSERT_EQ(r.exitCode, 0) << r.err;

    const struct {
        const char* m_pszFrame;
        const char* m_pszMenu;
        const char* m_pszGolden;
    // Numbered from the load's first frame, its steps through the scene's objects not counted.
    } kShots[] = {{"frame00042.png", "action", "hudmenuplay_action.png"},
                  {"frame00092.png", "pause", "hudmenuplay_pause.png"}};
    for (const auto& shot : kShots) {
        SCOPED_TRACE(shot.m_pszMenu);
        const std::string capture = captures + "/" + shot.m_pszFrame;
        const kvntest::SProcessResult seen = kvntest::RunPython(
            {kvntest::FixturePath("hudmenucapture.py"), dir / "pc/hudmenu.json", capture, shot.m_pszMenu});
        EXPECT_EQ(seen.exitCode, 0) << seen.out << seen.err;
        const kvntest::SProcessResult same = kvntest::RunPython(
            {kvntest::FixturePath("pngcompare.py"), capture,
             kvntest::SourceDir() + "/game/gui/hud/tests/data/" + shot.m_pszGolden, capture + ".diff.png"});
        EXPECT_EQ(same.exitCode, 0) << same.out << same.err;
    }

    const std::vector<std::string> lines = kvntest::LogLines(r.err, "gui trace [^\n]*");
    ASSERT_GE(lines.size(), 100u) << r.err;
    const char* update = std::getenv("KELVANE_UPDATE_TRACE");
    if (update && update[0] && update[0] != '0') {
        std::ofstream out(TracePath());
        out << "# The GUI's frame trace of the kit's HudMenuPlay run (game/gui/hud/tests/hudmenuplay_gpu_test.cpp).\n"
               "# Written by the test with KELVANE_UPDATE_TRACE=1.\n";
        for (const std::string& line : lines)
            out << line << '\n';
        return;
    }
    std::ifstream in(TracePath());
    ASSERT_TRUE(in) << TracePath();
    std::vector<std::string> golden;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#')
            golden.push_back(line);
    ASSERT_EQ(lines.size(), golden.size());
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], golden[i]) << "line " << i + 1;
}

}  // namespace
