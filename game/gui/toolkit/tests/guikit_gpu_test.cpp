// The whole program plays the kit's GuiKit window (three buttons: normal, disabled and toggle; a
// nine-piece frame; a slider) under Xvfb for 90 deterministic frames at 640 x 480 while an input
// script presses down and then cross: the focus starts on the normal button, passes the disabled
// one to the toggle, and cross checks the toggle. The captures of frames 20 and 90 show the
// buttons' art by state, the knob at its value's place and the frame's pieces where they belong,
// and match their golden pictures.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace guikittest {

TEST(GuiKitPlay, FocusPassesTheDisabledButtonAndCrossChecksTheToggle)
{
    kvntest::TempDir dir;
    const kvntest::SProcessResult made =
        kvntest::RunPython({kvntest::FixturePath("scenekit/guikit.py"), "build", dir / "pc"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const std::string script = dir / "input.txt";
    std::ofstream(script) << "60 66 down\n75 81 cross\n";
    const std::string captures = dir / "captures";
    const kvntest::SKitPlay play{
        {}, {"KELVANE_CAPTURE_DIR", "KELVANE_CAPTURE_EVERY", "SDL_VIDEO_DRIVER", "KELVANE_CAMERA", "KELVANE_HIDE_ENTRY",
             "KELVANE_INPUT_SCRIPT"}, 240};
    const kvntest::SProcessResult r = kvntest::PlayKitScene(
        dir, dir / "pc", "GuiKit/GuiKit",
        {"--deterministic", "--frames", "90", "--width", "640", "--height", "480", "--capture-dir", captures,
         "--capture-every", "10", "--input-script", script},
        play);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    struct SCase {
        const char* frame;
        const char* focused;
        const char* checked;
        const char* golden;
    } cases[] = {{"frame00020.png", "Normal", "-", "guikit_focus_640x480.png"},
                 {"frame00090.png", "-", "Toggle", "guikit_checked_640x480.png"}};
    for (const SCase& c : cases) {
        const std::string frame = captures + "/" + c.frame;
        const kvntest::SProcessResult seen = kvntest::RunPython(
            {kvntest::FixturePath("guikitcapture.py"), dir / "pc/guikit.json", frame, "640", "480", c.focused, c.checked});
        EXPECT_EQ(seen.exitCode, 0) << c.frame << "\n" << seen.out << seen.err;
        const kvntest::SProcessResult same = kvntest::RunPython(
            {kvntest::FixturePath("pngcompare.py"), frame,
             kvntest::SourceDir() + "/game/gui/toolkit/tests/data/" + c.golden, dir / (std::string(c.frame) + ".diff.png")});
        EXPECT_EQ(same.exitCode, 0) << c.frame << "\n" << same.out << same.err;
    }
}

}  // namespace guikittest
