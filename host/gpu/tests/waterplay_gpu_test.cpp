// The whole program draws a PC water surface: `kelvane --play` on the kit's WaterScene (one
// standard object whose prim is a PC water block with a water material, converted to a console
// water prim and its water record with the PC extension) shows the surface where the default
// camera projects it, in the colours the PC water program's Fresnel mix of the refraction and
// the reflection's clear colour predicts (watercapture.py), with nothing of it dropped.
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(WaterPlay, ThePcSurfaceShowsTheFresnelMixOfItsRefractionAndReflection)
{
    kvntest::TempDir dir;
    kvntest::SProcessResult kit =
        kvntest::RunPython({kvntest::FixturePath("scenekit/kitinstall.py"), "water", dir / "pc"});
    ASSERT_EQ(kit.exitCode, 0) << kit.err;
    kvntest::SProcessOptions options;
    options.env = {{"HOME", dir.path()}, {"KELVANE_TRACE_DROPS", "2"}, {"KELVANE_TRACE_WATER", "1"}};
    for (const char* name : {"KELVANE_USER_DIR", "KELVANE_CONFIG", "KELVANE_SETTINGS", "KELVANE_FRAMES",
                             "KELVANE_CAPTURE_DIR", "KELVANE_CAPTURE_EVERY", "SDL_VIDEO_DRIVER", "KELVANE_CAMERA",
                             "KELVANE_HIDE_ENTRY", "KELVANE_WATER_DEBUG", "KELVANE_WATER_STENCIL_REFLECTION"})
        options.unsetEnv.push_back(name);
    options.timeoutSeconds = 180;
    const std::string captures = dir / "captures";
    kvntest::SProcessResult r = kvntest::RunKelvane(
        {"--user-dir", dir / "user", "--play", "--pc-install", dir / "pc", "--scene", "WaterScene/WaterScene",
         "--deterministic", "--frames", "20", "--width", "640", "--height", "480", "--capture-dir", captures,
         "--capture-every", "10"},
        options);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("drop:"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("rejected"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(", PC surface"), std::string::npos) << "the patch has its PC extension: " << r.err;

    // The first capture shows the load; the scene's frames follow it.
    const std::vector<std::string> files = kvntest::ListDir(captures);
    ASSERT_GE(files.size(), 3u);
    for (size_t i = 1; i < files.size(); ++i) {
        kvntest::SProcessResult check = kvntest::RunPython(
            {kvntest::FixturePath("watercapture.py"), dir / "pc/water.json", captures + "/" + files[i]});
        EXPECT_EQ(check.exitCode, 0) << files[i] << ": " << check.out << check.err;
    }
}

}  // namespace
