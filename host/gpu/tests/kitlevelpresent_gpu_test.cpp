// The kit level played with a mod that changes its presentation
// (tests/fixtures/scenekit/kitlevelpresent.py): a GLB crate placed by kvn.props.spawn, a box
// drawn through a wall by kvn.draw3d, a red point light, a red surface light and a global light
// tint. Two deterministic runs under Xvfb, with the mod and without it, capture the same frame:
// the crate's texel colour and the box's colour fill their projected rectangles, the tinted
// meshes' green and blue are the run without the mod's times the tint, the floor is redder, and
// redder still under the surface light. A run on SDL's disk audio driver hears the WAV the mod
// plays at its frame (sox).
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <SDL3/SDL_stdinc.h>
#include <gtest/gtest.h>

#include <string>

namespace {

const kvntest::SKitPlay& PicturePlay()
{
    static const kvntest::SKitPlay play{{{"SDL_LOGGING", "app=debug"}},
                                        {"KELVANE_CAPTURE_DIR", "KELVANE_CAPTURE_EVERY", "SDL_VIDEO_DRIVER",
                                         "KELVANE_CAMERA", "KELVANE_HIDE_ENTRY", "KELVANE_MODS_DIR",
                                         "KELVANE_BUILTIN_MODS_DIR", "KELVANE_NO_MODS", "KELVANE_ENABLE_MOD",
                                         "KELVANE_ONLY_MODS"},
                                        400};  // as the kit level's other drawn runs: two loaded cores need it
    return play;
}

TEST(KitLevelPresent, AModsPropLightTintAndSoundShowOnTheLevel)
{
    kvntest::TempDir dir;
    const kvntest::SProcessResult made = kvntest::RunKitInstall({"level", dir / "pc"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const std::string fixture = kvntest::FixturePath("scenekit/kitlevelpresent.py");
    const kvntest::SProcessResult mod = kvntest::RunPython({fixture, "make", dir / "mods"});
    ASSERT_EQ(mod.exitCode, 0) << mod.err;

    // Colours inside rectangles and the two runs' ratios are read: the anti-aliasing pass, a
    // quarter of a software-rendered frame, is left out of both.
    const std::vector<std::string> common = {"--deterministic", "--frames", "200", "--width", "400", "--height", "240",
                                             "--aa", "off", "--capture-every", "20", "--mods-dir", dir / "mods"};
    std::vector<std::string> with = common, without = common;
    with.insert(with.end(), {"--capture-dir", dir / "with", "--enable-mod", "kit.present"});
    without.insert(without.end(), {"--capture-dir", dir / "without", "--no-mods"});
    const kvntest::SProcessResult on = kvntest::PlayKitScene(dir, dir / "pc", "KitLevel/KitLevel", with, PicturePlay());
    ASSERT_EQ(on.exitCode, 0) << on.err;
    EXPECT_NE(on.err.find("[mod:kit.present] prop true"), std::string::npos) << on.err;
    EXPECT_NE(on.err.find("[mod:kit.present] light true"), std::string::npos);
    EXPECT_NE(on.err.find("[mod:kit.present] glow true"), std::string::npos);
    EXPECT_NE(on.err.find("mod props: spawned 'kitprop' (models/prop.glb, 72 indices, tex=yes)"), std::string::npos);
    const kvntest::SProcessResult off =
        kvntest::PlayKitScene(dir, dir / "pc", "KitLevel/KitLevel", without, PicturePlay());
    ASSERT_EQ(off.exitCode, 0) << off.err;
    const kvntest::SProcessResult pictures =
        kvntest::RunPython({fixture, "pictures", dir / "mods/present.json", dir / "with", dir / "without"});
    EXPECT_EQ(pictures.exitCode, 0) << pictures.out << pictures.err;
    // KELVANE_KEEP_CAPTURES=folder keeps the two captures for a look.
    if (const char* keep = SDL_getenv("KELVANE_KEEP_CAPTURES")) {
        kvntest::RunProcess({"cp", dir / "with/frame00200.png", std::string(keep) + "/with.png"});
        kvntest::RunProcess({"cp", dir / "without/frame00200.png", std::string(keep) + "/without.png"});
    }

    const std::string disk = dir / "disk.raw";
    const kvntest::SKitPlay sound = kvntest::KitDiskAudioPlay(
        disk, {"KELVANE_MODS_DIR", "KELVANE_BUILTIN_MODS_DIR", "KELVANE_NO_MODS", "KELVANE_ENABLE_MOD", "KELVANE_ONLY_MODS"});
    const kvntest::SProcessResult heard = kvntest::PlayKitScene(
        dir, dir / "pc", "KitLevel/KitLevel",
        {"--frames", "200", "--mods-dir", dir / "mods", "--enable-mod", "kit.present"}, sound);
    ASSERT_EQ(heard.exitCode, 0) << heard.err;
    EXPECT_NE(heard.err.find("[mod:kit.present] chime true"), std::string::npos) << heard.err;
    const kvntest::SProcessResult chime = kvntest::RunPython({fixture, "audio", dir / "mods/present.json", disk});
    EXPECT_EQ(chime.exitCode, 0) << chime.out << chime.err;
}

}  // namespace
