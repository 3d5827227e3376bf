// The whole program plays the kit's GuiKit window (three buttons: normal, disabled and toggle; a
// nine-piece frame; a slider over 0..10) under Xvfb for 90 deterministic frames at 640 x 480
// while an input script presses right four times, up, down and then cross: the focus starts on
// the normal button, goes right to the slider's knob, whose three steps put the slider on 0.3,
// comes back up, passes the disabled button down to the toggle, and cross checks the toggle. The
// captures of frames 20 and 90 show the buttons' art by state, the knob at its value's place and
// the frame's pieces where they belong, and match their golden pictures.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace guikittest {

TEST(GuiKitPlay, FocusStepsTheSliderPassesTheDisabledButtonAndCrossChecksTheToggle)
{
    kvntest::TempDir dir;
    const kvntest::SProcessResult made =
        kvntest::RunPython({kvntest::FixturePath("scenekit/guikit.py"), "build", dir / "pc"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const std::string script = dir / "input.txt";
    std::ofstream(script) << "50 54 right\n56 60 right\n62 66 right\n68 72 right\n74 78 up\n84 90 down\n100 106 cross\n";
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
        const char* position;
        const char* golden;
    } cases[] = {{"frame00020.png", "Normal", "-", "0", "guikit_focus_640x480.png"},
                 {"frame00090.png", "-", "Toggle", "0.3", "guikit_checked_640x480.png"}};
    for (const SCase& c : cases) {
        const std::string frame = captures + "/" + c.frame;
        const kvntest::SProcessResult seen = kvntest::RunPython(
            {kvntest::FixturePath("guikitcapture.py"), dir / "pc/guikit.json", frame, "640", "480", c.focused, c.checked,
             c.position});
        EXPECT_EQ(seen.exitCode, 0) << c.frame << "\n" << seen.out << seen.err;
        const kvntest::SProcessResult same = kvntest::RunPython(
            {kvntest::FixturePath("pngcompare.py"), frame,
             kvntest::SourceDir() + "/game/gui/toolkit/tests/data/" + c.golden, dir / (std::string(c.frame) + ".diff.png")});
        EXPECT_EQ(same.exitCode, 0) << c.frame << "\n" << same.out << same.err;
    }
}

}  // namespace guikittest
