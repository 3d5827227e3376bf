// The whole program plays the kit's lights scene with its camera on the screen (LightPlay: the
// camera names the first render module as its target, so loading it adds it to the module and no
// default camera is made) under Xvfb for ten deterministic frames: the captured frames show the
// camera's letterbox, black bands and the camera's own back colour between them, with only the
// quad it looks at drawn over it.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lightbackplaytest {

TEST(LightBackPlay, TheKitCamerasBackColourFillsItsLetterbox)
{
    kvntest::TempDir dir;
    const kvntest::SProcessResult made =
        kvntest::RunPython({kvntest::FixturePath("scenekit/lightplayscene.py"), "build", dir / "pc"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const std::string captures = dir / "captures";
    const kvntest::SKitPlay play{{{"SDL_LOGGING", "app=debug"}},
                                 {"KELVANE_CAPTURE_DIR", "KELVANE_CAPTURE_EVERY", "SDL_VIDEO_DRIVER", "KELVANE_CAMERA",
                                  "KELVANE_HIDE_ENTRY"},
                                 180};
    const kvntest::SProcessResult r =
        kvntest::PlayKitScene(dir, dir / "pc", "LightPlay/LightPlay",
                              {"--deterministic", "--frames", "10", "--width", "320", "--height", "240",
                               "--capture-dir", captures, "--capture-every", "1"},
                              play);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("render: view 0 made for camera \"KitCam\""), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("DefaultCam"), std::string::npos) << r.err;

    // The first captures show the load; every frame of the scene shows the clear.
    const std::vector<std::string> files = kvntest::ListDir(captures);
    ASSERT_GE(files.size(), 5u);
    int shown = 0;
    std::string last;
    for (const std::string& f : files) {
        const kvntest::SProcessResult check = kvntest::RunPython(
            {kvntest::FixturePath("lightplaycapture.py"), dir / "pc/lightplay.json", captures + "/" + f});
        if (check.exitCode == 0)
            ++shown;
        last = f + ": " + check.out + check.err;
        if (f == files.back())
            EXPECT_EQ(check.exitCode, 0) << last;
    }
    EXPECT_GE(shown, 5) << last;
}

}  // namespace lightbackplaytest
