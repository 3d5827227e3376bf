// The kit level played with a mod (tests/fixtures/scenekit/kitlevelmod.py) that replaces one
// texture by a PNG of a new flat colour under assets/textures/ and the level's static buffer under
// raw/ by one that names a geom anew: a deterministic run under Xvfb with --mods-dir and
// --enable-mod shows the new colour inside that object's rectangle of the level's expect.json
// (and its own colour nowhere), everything else as the level shows it, and the new name in the
// end-of-run object dump in place of the old one.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(KitLevelMods, AModsTextureAndRawMemberReplaceTheLevels)
{
    kvntest::TempDir dir;
    const kvntest::SProcessResult made = kvntest::RunKitInstall({"level", dir / "pc"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const kvntest::SProcessResult mod =
        kvntest::RunPython({kvntest::FixturePath("scenekit/kitlevelmod.py"), dir / "pc", dir / "mods"});
    ASSERT_EQ(mod.exitCode, 0) << mod.err;

    const kvntest::SKitPlay play{{{"SDL_LOGGING", "app=debug"}, {"KELVANE_DUMP_OBJECTS", "1"}},
                                 {"KELVANE_CAPTURE_DIR", "KELVANE_CAPTURE_EVERY", "SDL_VIDEO_DRIVER", "KELVANE_CAMERA",
                                  "KELVANE_HIDE_ENTRY", "KELVANE_MODS_DIR", "KELVANE_BUILTIN_MODS_DIR", "KELVANE_NO_MODS",
                                  "KELVANE_ENABLE_MOD", "KELVANE_ONLY_MODS"},
                                 500};  // ~1 min alone; a fully loaded machine took over 240 s
    const std::string captures = dir / "captures";
    // The pictures are read inside and outside the objects' rectangles only: the anti-aliasing
    // pass, a quarter of a software-rendered frame, is left out.
    const kvntest::SProcessResult run = kvntest::PlayKitScene(
        dir, dir / "pc", "KitLevel/KitLevel",
        {"--deterministic", "--frames", "240", "--width", "400", "--height", "240", "--aa", "off", "--capture-dir", captures,
         "--capture-every", "20", "--mods-dir", dir / "mods", "--enable-mod", "kit.files"},
        play);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("mods: discovered 1 mod(s), 1 active"), std::string::npos) << run.err;

    const kvntest::SProcessResult pictures =
        kvntest::RunPython({kvntest::FixturePath("kitlevelcheck.py"), "pictures", dir / "mods/expect.json", captures});
    EXPECT_EQ(pictures.exitCode, 0) << pictures.out << pictures.err;
    // The level's own expectations no longer hold for the retextured crate.
    const kvntest::SProcessResult before =
        kvntest::RunPython({kvntest::FixturePath("kitlevelcheck.py"), "pictures", dir / "pc/expect.json", captures});
    EXPECT_NE(before.exitCode, 0) << before.out;

    EXPECT_NE(run.err.find("objects at end:     CrateTeal ZSTDOBJ (160, 30, 330)"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("objects at end:     CrateBlue "), std::string::npos);
    EXPECT_NE(run.err.find("objects at end:     CrateRed ZSTDOBJ (-180, 40, 280)"), std::string::npos);
}

}  // namespace
