// The whole program on the kit level with the mod kit.world (tests/fixtures/mods/kitworld.py): a
// mod sees the level's game actor and security camera as tables, switches the camera off (and it
// stays off while the level runs), moves the actor and gives it a patrol.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> WorldModLines(const std::string& log)
{
    std::vector<std::string> out;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("[mod:kit.world] ", 0) == 0)
            out.push_back(line);
    return out;
}

TEST(ModWorldPlay, AModListsTheLevelsActorAndCameraAndSwitchesTheCameraOff)
{
    kvntest::TempDir dir;
    const kvntest::SProcessResult made = kvntest::RunKitInstall({"level", dir / "pc"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const kvntest::SProcessResult mod = kvntest::RunPython({kvntest::FixturePath("mods/kitworld.py"), dir / "mods"});
    ASSERT_EQ(mod.exitCode, 0) << mod.err;
    kvntest::SKitPlay play;
    play.env = {{"SDL_VIDEO_DRIVER", "dummy"}};
    play.unsetEnv = {"KELVANE_MODS_DIR", "KELVANE_BUILTIN_MODS_DIR", "KELVANE_NO_MODS", "KELVANE_ENABLE_MOD",
                     "KELVANE_ONLY_MODS", "KELVANE_INPUT_SCRIPT", "KELVANE_CAPTURE_DIR", "KELVANE_CAPTURE_EVERY"};
    const kvntest::SProcessResult r = kvntest::PlayKitScene(
        dir, dir / "pc", "KitLevel/KitLevel",
        {"--deterministic", "--frames", "24", "--width", "320", "--height", "240", "--aa", "off", "--mods-dir",
         dir / "mods", "--enable-mod", "kit.world"},
        play);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The level puts the Walker's group at (0, 0, 200).
    const std::vector<std::string> expected = {
        "[mod:kit.world] actors Walker | cameras 1 CameraHead true",
        "[mod:kit.world] camera off true false",
        "[mod:kit.world] walker at 0 0 200",
        "[mod:kit.world] moved true to 100 0 200",
        "[mod:kit.world] patrol true",
        "[mod:kit.world] camera still off true",
    };
    EXPECT_EQ(WorldModLines(r.err), expected) << r.err;
}

}  // namespace
