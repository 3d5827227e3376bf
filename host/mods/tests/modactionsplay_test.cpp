// The whole program on the kit's PlayerScene with the mod kit.actions
// (tests/fixtures/mods/kitactions.py): of two actions within reach of the player the nearer one
// takes the focus, and the input script's press of their key E, held for ten ticks, calls its
// callback once.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> ModLines(const std::string& log)
{
    std::vector<std::string> out;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("[mod:kit.actions] ", 0) == 0)
            out.push_back(line);
    return out;
}

TEST(ModActionsPlay, TheNearerActionTakesTheFocusAndItsKeyCallsItOnce)
{
    kvntest::TempDir dir;
    const kvntest::SProcessResult made = kvntest::RunKitInstall({"player", dir / "pc"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const kvntest::SProcessResult mod = kvntest::RunPython({kvntest::FixturePath("mods/kitactions.py"), dir / "mods"});
    ASSERT_EQ(mod.exitCode, 0) << mod.err;
    const std::string script = dir / "input.txt";
    std::ofstream(script) << "30 40 E\n";
    kvntest::SKitPlay play;
    play.env = {{"SDL_VIDEO_DRIVER", "dummy"}};
    play.unsetEnv = {"KELVANE_MODS_DIR", "KELVANE_BUILTIN_MODS_DIR", "KELVANE_NO_MODS", "KELVANE_ENABLE_MOD",
                     "KELVANE_ONLY_MODS", "KELVANE_INPUT_SCRIPT"};
    const kvntest::SProcessResult r = kvntest::PlayKitScene(
        dir, dir / "pc", "PlayerScene/PlayerScene",
        {"--deterministic", "--frames", "80", "--mods-dir", dir / "mods", "--enable-mod", "kit.actions",
         "--input-script", script},
        play);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> expected = {"[mod:kit.actions] registered true true",
                                               "[mod:kit.actions] action near"};
    EXPECT_EQ(ModLines(r.err), expected) << r.err;
}

}  // namespace
