// Plays a kit scene of the GUI tests under Xvfb at 640 x 480, deterministic, capturing every
// tenth frame: the first capture shows the load, the second the scene.
#pragma once

#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvntest {

// The scene's capture (empty after a failure, which is reported).
inline std::string CaptureGuiKitScene(const TempDir& dir, const std::string& install, const std::string& scene,
                                      const char* frames)
{
    const std::string captures = dir / "captures";
    const SKitPlay play{
        {}, {"KELVANE_CAPTURE_DIR", "KELVANE_CAPTURE_EVERY", "SDL_VIDEO_DRIVER", "KELVANE_CAMERA", "KELVANE_HIDE_ENTRY"}, 180};
    const SProcessResult r = PlayKitScene(dir, install, scene,
                                          {"--deterministic", "--frames", frames, "--width", "640", "--height", "480",
                                           "--capture-dir", captures, "--capture-every", "10"},
                                          play);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> files = ListDir(captures);
    EXPECT_EQ(files.size(), 2u);
    return r.exitCode == 0 && files.size() == 2 ? captures + "/" + files.back() : std::string();
}

// Compares a capture with the golden picture of the GUI tests' data folder.
inline void ExpectGuiGolden(const TempDir& dir, const std::string& frame, const std::string& golden)
{
    const SProcessResult same = RunPython({FixturePath("pngcompare.py"), frame,
                                           SourceDir() + "/game/gui/toolkit/tests/data/" + golden,
                                           dir / "difference.png"});
    EXPECT_EQ(same.exitCode, 0) << same.out << same.err;
}

}  // namespace kvntest
