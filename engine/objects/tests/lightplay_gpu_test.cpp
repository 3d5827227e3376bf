// The whole program plays the kit's LightScene under Xvfb for ten deterministic frames: the
// camera and every light class are created and listed by the object dump, and each frame is
// captured. The scene's camera is on the screen (TargetSubWindow 1), so no default camera is
// made and its picture band is cleared to its back colour 0x2060A0 around the quad it sees.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace {

TEST(LightScenePlay, EveryClassIsCreatedAndEveryFrameCaptured)
{
    kvntest::TempDir dir;
    kvntest::SProcessResult made = kvntest::RunKitInstall({"lights", dir / "pc"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const std::string captures = dir / "captures";
    const kvntest::SKitPlay play{
        {{"KELVANE_DUMP_OBJECTS", "1"}}, {"KELVANE_CAPTURE_DIR", "KELVANE_CAPTURE_EVERY", "SDL_VIDEO_DRIVER"}, 120};
    kvntest::SProcessResult r = kvntest::PlayKitScene(dir, dir / "pc", "LightScene/LightScene",
                                                      {"--deterministic", "--frames", "10", "--width", "320",
                                                       "--height", "240", "--capture-dir", captures,
                                                       "--capture-every", "1"},
                                                      play);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string classes;
    std::regex line("objects: +([^ ]+) ([^ ]+) ");
    for (auto it = std::sregex_iterator(r.err.begin(), r.err.end(), line); it != std::sregex_iterator(); ++it)
        classes += (*it)[1].str() + ":" + (*it)[2].str() + " ";
    for (const char* expected :
         {"KitCam:ZCAMERA", "Hall_env:ZENVIRONMENT", "Sampler:ZEnvSampler", "Lamp:ZOMNILIGHT", "Spot:ZSPOTLIGHT",
          "Square:ZSPOTLIGHTSQUARE", "User:ZUSERLIGHT", "Gate:ZGateLightOmni", "GateSpot:ZGateLightSpot",
          "GateSquare:ZGateLightSpotSquare", "Glare:ZLightOverlay"})
        EXPECT_NE(classes.find(std::string(expected) + " "), std::string::npos) << expected << "\n" << r.err;
    EXPECT_EQ(r.err.find("scene: cannot load"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("DefaultCam"), std::string::npos) << r.err;
    const std::vector<std::string> files = kvntest::ListDir(captures);
    ASSERT_GE(files.size(), 5u);
    // The panavision band (0.216 .. 0.784 of the height) in the camera's colour.
    kvntest::SProcessResult band = kvntest::RunPython({kvntest::FixturePath("kitshows.py"), captures + "/" + files.back(),
                                                       "=2060a0", "0.0", "0.25", "1.0", "0.75", "10000"});
    EXPECT_EQ(band.exitCode, 0) << band.out << band.err;
}

}  // namespace
