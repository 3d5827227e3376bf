// The whole program plays the kit's ObjScene for ten deterministic frames: every small
// scene-object class is created and listed by the object dump.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace {

// Installs the objects kit into a temporary directory, plays its scene in a separate process and
// judges the run by its exit code and error text. The install has to succeed before the scene can
// be played. The dump lines are then gathered into one string of name and class pairs, in which
// the expected pairs are looked up.
TEST(ObjScenePlay, EveryClassIsCreatedAndTheRunEnds)
{
    kvntest::TempDir dir;
    kvntest::SProcessResult made = kvntest::RunKitInstall({"objects", dir / "pc"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    kvntest::SKitPlay play;
    // The dummy video driver lets the run go without a display.
    play.env = {{"SDL_VIDEO_DRIVER", "dummy"}, {"KELVANE_DUMP_OBJECTS", "1"}};
    kvntest::SProcessResult r =
        kvntest::PlayKitScene(dir, dir / "pc", "ObjScene/ObjScene", {"--deterministic", "--frames", "10"}, play);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::string classes;
    std::regex line("objects: +([^ ]+) ([^ ]+) ");
    // Each pair ends in a space, and so does the search text below; without it "Marker:ZDummy"
    // would also be found in "Marker:ZDummyArrow".
    for (auto it = std::sregex_iterator(r.err.begin(), r.err.end(), line); it != std::sregex_iterator(); ++it)
        classes += (*it)[1].str() + ":" + (*it)[2].str() + " ";
    for (const char* expected :
         {"Splash:ZTriangleList", "Water:ZWaterBox", "Loading:ZLoader_Sequence_Setup", "Marker:ZDummy",
          "Arrow:ZDummyArrow", "Pillar:ZDummyCylinder", "Bound:ZBOUND", "Flat:Z2DOBJ", "Grass:ZScatterObj",
          "Shade:ZShadowMesh", "ShadeLink:ZSHADOWMESHOBJ", "Crate:ZBoxPrimitive", "Route:ZPATHGROUP",
          "Picture:ZPICOBJ"})
        EXPECT_NE(classes.find(std::string(expected) + " "), std::string::npos) << expected << "\n" << r.err;
    EXPECT_EQ(r.err.find("scene: cannot load"), std::string::npos) << r.err;
}

}  // namespace
