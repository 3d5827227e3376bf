// Whole program runs of kit scenes with link objects and sound emitters: the scene loads and
// runs its frames; a link object without a prim deletes itself at class initialisation, a boned
// one with its animation database stays, and the emitter stays in the scene.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace {

TEST(LinkObjectPlay, AKitSceneWithABodyAndAnEmitterRuns)
{
    kvntest::TempDir dir;
    kvntest::SProcessResult made = kvntest::RunKitInstall({"bodies", dir / "pc"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    kvntest::SKitPlay play;
    play.env = {{"SDL_VIDEO_DRIVER", "dummy"}, {"SDL_LOGGING", "app=debug"}, {"KELVANE_DUMP_OBJECTS", "1"}};
    kvntest::SProcessResult r =
        kvntest::PlayKitScene(dir, dir / "pc", "KitScene/KitScene", {"--deterministic", "--frames", "10"}, play);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> objects;
    std::regex line("objects: [^\n]*");
    for (auto it = std::sregex_iterator(r.err.begin(), r.err.end(), line); it != std::sregex_iterator(); ++it)
        objects.push_back(it->str());
    const std::vector<std::string> expected = {
        "objects: ROOT ZROOM (0, 0, 0)",
        "objects:   Hall ZGROUP (0, 0, 0)",
        "objects:     Lamp ZSTDOBJ (0, 0, 0)",
        "objects:     Crate ZSTDOBJ (0, 0, 0)",
        "objects:   Yard ZSTDOBJ (0, 0, 0)",
        "objects:   Hum ZSNDOBJ (0, 0, 0)",
        "objects:   DefaultCam ZCAMERA (0, 50, -200)",
    };
    EXPECT_EQ(objects, expected) << r.err;
}

// StartAnimScene: a boned link object whose animation file holds the kind-6 variation chunk and
// pose data, a sound emitter and a link object without a prim.
TEST(LinkObjectPlay, ABonedBodyWithItsAnimationsAndAnEmitterRun)
{
    kvntest::TempDir dir;
    kvntest::SProcessResult made = kvntest::RunKitInstall({"startanim", dir / "pc"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    kvntest::SKitPlay play;
    play.env = {{"SDL_VIDEO_DRIVER", "dummy"}, {"SDL_LOGGING", "app=debug"}, {"KELVANE_DUMP_OBJECTS", "1"}};
    kvntest::SProcessResult r = kvntest::PlayKitScene(dir, dir / "pc", "StartAnimScene/StartAnimScene",
                                                      {"--deterministic", "--frames", "10"}, play);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> objects;
    std::regex line("objects at end: *([A-Za-z]+) ([A-Za-z]+)");
    for (auto it = std::sregex_iterator(r.err.begin(), r.err.end(), line); it != std::sregex_iterator(); ++it)
        objects.push_back((*it)[1].str() + " " + (*it)[2].str());
    const std::vector<std::string> expected = {
        "ROOT ZROOM",       "Stage ZROOM",  "GhostGroup ZGROUP", "DancerGroup ZGROUP", "Dancer ZLNKOBJ",
        "SpotGroup ZGROUP", "Spot ZSTDOBJ", "Hum ZSNDOBJ",       "DefaultCam ZCAMERA",
    };
    EXPECT_EQ(objects, expected) << r.err;
}

}  // namespace
