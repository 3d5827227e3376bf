// The whole program plays the kit's MapPlay (tests/fixtures/scenekit/mapplayscene.py) under Xvfb,
// deterministic, 320 x 240, with "--menu map": the display opens the map window, the player's
// camera goes off and the map's cameras take the picture. An input script then plays the desktop
// mouse on the open map: a left click at the centre (zoom in about the cursor), a drag with the
// left button, and one wheel step (the other map group). The pc-mouse trace gives each step's
// heights and view centres; the captures at rest after each step (frames 30, 60, 90, 120) show
// the group's title, its map model's plate and its icons where the map camera projects them
// (tests/fixtures/mapcapture.py: the plates within 1.5 pixels, the quad's exit icon and the
// yard crate's interest-point icon within 2; none of the game's own scene), and match their
// golden pictures (data/mapplay_*.png).
#include "game/gui/toolkit/tests/fonttestsupport.h"
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

TEST(MapPlay, TheMenuOptionOpensTheMapOnThePlayersGroup)
{
    kvntest::TempDir dir;
    const kvntest::SProcessResult made = kvntest::RunPython(
        {kvntest::FixturePath("scenekit/mapplayscene.py"), "build", dir / "pc", kvntest::FontFace()});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    // Ticks of the input script, three to a frame here: each button is held for two frames.
    const std::string script = dir / "script.txt";
    std::ofstream(script) << "0 400 keyboard\n"
                             "0 400 mouseposx 160\n0 400 mouseposy 120\n"
                             "60 66 mouseleft\n"
                             "150 170 mouseleft\n156 400 mouseposx 120\n156 400 mouseposy 140\n"
                             "250 251 mousewheel 1\n";
    const std::string captures = dir / "captures";
    kvntest::SKitPlay play;
    play.timeoutSeconds = 180;
    play.env = {{"KELVANE_TRACE_PCMOUSE", "1"}};
    const kvntest::SProcessResult r = kvntest::PlayKitScene(
        dir, dir / "pc", "MapPlay/MapPlay",
        {"--deterministic", "--frames", "120", "--width", "320", "--height", "240", "--aa", "off", "--capture-dir",
         captures, "--capture-every", "2", "--capture-limit", "100", "--menu", "map", "--input-script", script},
        play);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("cli: opened in-game map"), std::string::npos) << r.err;
    // Opening: the group's own height (clamped up to 4000), then the opening height 10000. The
    // click halves it at the centre, the drag of (-80, -40) map-window units moves the view by
    // 5000 / 420 world units a unit (the frames the button is held still drag by nothing), the
    // wheel shows the yard at the least height.
    std::vector<std::string> seen;
    for (const std::string& line : kvntest::LogLines(r.err, "pc mouse: map (zoom|drag)[^\n]*"))
        if (line.find("drag 0.0 0.0 ") == std::string::npos)
            seen.push_back(line);
    const std::vector<std::string> wanted = {
        "pc mouse: map zoom 8000.0 to 4000.0 at 0.0 -300.0, cursor 0.0 0.0",
        "pc mouse: map zoom 4000.0 to 10000.0 at 0.0 -300.0, cursor 0.0 0.0",
        "pc mouse: map zoom 10000.0 to 5000.0 at 0.0 -300.0, cursor 0.0 -0.0",
        "pc mouse: map drag -80.0 -40.0 from 0.0 -300.0",
        "pc mouse: map zoom 5000.0 to 4000.0 at 20000.0 0.0, cursor -80.0 -40.0"};
    EXPECT_EQ(seen, wanted) << r.err;
    // The map open (before the click of frame 20), zoomed, dragged and at the yard (the wheel of
    // frame 83), numbered from the load's first frame (its steps through the objects not counted).
    const char* frames[] = {"frame00022", "frame00052", "frame00082", "frame00112"};
    std::vector<std::string> args = {kvntest::FixturePath("mapcapture.py"), dir / "pc/map.json"};
    for (const char* f : frames)
        args.push_back(captures + "/" + f + ".png");
    const kvntest::SProcessResult seenOnScreen = kvntest::RunPython(args);
    EXPECT_EQ(seenOnScreen.exitCode, 0) << seenOnScreen.out << seenOnScreen.err;
    const char* goldens[] = {"open", "zoomed", "dragged", "yard"};
    for (int i = 0; i < 4; ++i) {
        const std::string capture = captures + "/" + frames[i] + ".png";
        const kvntest::SProcessResult same = kvntest::RunPython(
            {kvntest::FixturePath("pngcompare.py"), capture,
             kvntest::SourceDir() + "/game/gui/map/tests/data/mapplay_" + goldens[i] + ".png",
             captures + "/" + frames[i] + ".diff.png"});
        EXPECT_EQ(same.exitCode, 0) << goldens[i] << ": " << same.out << same.err;
    }
}

}  // namespace
