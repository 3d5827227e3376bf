// The whole program plays the kit's ClubDanceShow scene (the dancing crowd ahead of the default
// camera under three spot lights on keyed animations) under Xvfb for 80 deterministic frames:
// in the last capture some dancers are lit and some are not, and from the capture before it
// pixels change only on the crowd and enough of them to show the beams passing over the
// dancers (clubshowcapture.py; with the lights held still almost nothing changes).
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(HFlowClubShowPlay, TheBeamsLightTheDancersTheyPassOver)
{
    kvntest::TempDir dir;
    const std::string install = dir / "pc", captures = dir / "captures";
    const kvntest::SProcessResult made = kvntest::RunKitInstall({"clubdanceshow", install});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const kvntest::SKitPlay play{
        {}, {"KELVANE_CAPTURE_DIR", "KELVANE_CAPTURE_EVERY", "SDL_VIDEO_DRIVER", "KELVANE_CAMERA", "KELVANE_HIDE_ENTRY"}, 240};
    const kvntest::SProcessResult r = kvntest::PlayKitScene(
        dir, install, "ClubDanceShow/ClubDanceShow",
        {"--deterministic", "--frames", "80", "--width", "320", "--height", "240", "--aa", "off", "--capture-dir",
         captures, "--capture-every", "40"},
        play);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> files = kvntest::ListDir(captures);
    ASSERT_EQ(files.size(), 3u);
    const kvntest::SProcessResult check = kvntest::RunPython(
        {kvntest::FixturePath("clubshowcapture.py"), captures + "/" + files[1], captures + "/" + files[2]});
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
}

}  // namespace
