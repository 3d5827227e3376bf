// The whole program plays the kit's MapPlay (tests/fixtures/scenekit/map134scene.py) under Xvfb,
// deterministic, 320 x 240, with "--menu map": the display opens the map window, the player's
// camera goes off and the map's cameras take the picture. The capture of frame 30 shows the map
// window over them with the title of the map group found from the player, "MAPSTREET", the map
// model's plate centred under the map camera (the player stands over its centre) with the map
// text "EXIT" on it, the quad's exit icon where the map camera shows the quad (within 2 pixels),
// and none of the game's own scene (tests/fixtures/mapcapture.py, which fails on the game's
// picture and on black); the capture matches its golden picture (data/mapplay_open.png).
#include "game/gui/toolkit/tests/fonttestsupport.h"
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

TEST(MapPlay, TheMenuOptionOpensTheMapOnThePlayersGroup)
{
    kvntest::TempDir dir;
    const kvntest::SProcessResult made = kvntest::RunPython(
        {kvntest::FixturePath("scenekit/map134scene.py"), "build", dir / "pc", kvntest::FontFace()});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const std::string script = dir / "script.txt";
    std::ofstream(script) << "0 100 keyboard\n";
    const std::string captures = dir / "captures";
    kvntest::SKitPlay play;
    play.timeoutSeconds = 180;
    const kvntest::SProcessResult r = kvntest::PlayKitScene(
        dir, dir / "pc", "MapPlay/MapPlay",
        {"--deterministic", "--frames", "30", "--width", "320", "--height", "240", "--aa", "off", "--capture-dir",
         captures, "--capture-every", "30", "--menu", "map", "--input-script", script},
        play);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("cli: opened in-game map"), std::string::npos) << r.err;
    const kvntest::SProcessResult seen =
        kvntest::RunPython({kvntest::FixturePath("mapcapture.py"), captures + "/frame00030.png"});
    EXPECT_EQ(seen.exitCode, 0) << seen.out << seen.err;
    const kvntest::SProcessResult same = kvntest::RunPython(
        {kvntest::FixturePath("pngcompare.py"), captures + "/frame00030.png",
         kvntest::SourceDir() + "/game/gui/map/tests/data/mapplay_open.png", captures + "/frame00030.diff.png"});
    EXPECT_EQ(same.exitCode, 0) << same.out << same.err;
}

}  // namespace
