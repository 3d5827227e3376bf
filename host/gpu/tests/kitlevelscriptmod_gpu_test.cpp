// The kit level played with a mod that replaces the guard's script class (Kvtest_Sender) by Lua:
// its coroutine waits one second of game time and sends the bell's message itself, so the bell
// rings a second early, and the compiled sender never sends its own. A deterministic run with
// the message trace shows the mod's message near frame 60 and none near frame 118 (where the
// level's own run sends it, kitlevel.trace).
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

TEST(KitLevelScriptMod, AReplacedSenderRingsTheBellEarly)
{
    kvntest::TempDir dir;
    const kvntest::SProcessResult made = kvntest::RunKitInstall({"level", dir / "pc"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    ASSERT_TRUE(kvntest::MakeDirs(dir / "mods/rules/scripts"));
    ASSERT_TRUE(kvntest::WriteFile(dir / "mods/rules/mod.json", "{\"id\": \"kit.rules\", \"name\": \"Kit rules\"}"));
    ASSERT_TRUE(kvntest::WriteFile(
        dir / "mods/rules/scripts/main.lua",
        "kvn.scripts.replace('Kvtest_Sender', {run = function(self)\n"
        "  self:wait(1)\n"
        "  kvn.log('sender ' .. self.script .. ' rings ' .. self.imports[2] .. ': ' ..\n"
        "          tostring(kvn.scripts.send(self.imports[2], 'scarysound', self.ref)))\n"
        "end})\n"));

    const kvntest::SKitPlay play{{{"SDL_LOGGING", "app=debug"}, {"KELVANE_TRACE_MESSAGES", "1"}},
                                 {"KELVANE_CAPTURE_DIR", "KELVANE_CAPTURE_EVERY", "SDL_VIDEO_DRIVER", "KELVANE_CAMERA",
                                  "KELVANE_HIDE_ENTRY", "KELVANE_MODS_DIR", "KELVANE_BUILTIN_MODS_DIR", "KELVANE_NO_MODS",
                                  "KELVANE_ENABLE_MOD", "KELVANE_ONLY_MODS"},
                                 120};
    const kvntest::SProcessResult run = kvntest::PlayKitScene(
        dir, dir / "pc", "KitLevel/KitLevel",
        {"--deterministic", "--frames", "150", "--width", "320", "--height", "200", "--mods-dir", dir / "mods",
         "--enable-mod", "kit.rules"},
        play);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("[mod:kit.rules] sender Kvtest_Sender rings "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(": true"), std::string::npos);
    std::vector<int> frames;
    static const std::regex bell(R"(message: frame ([0-9]+) Guard -> Bell scarysound)");
    std::istringstream lines(run.err);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_search(line, m, bell))
            frames.push_back(std::stoi(m[1].str()));
    }
    ASSERT_EQ(frames.size(), 1u) << run.err;
    EXPECT_GE(frames[0], 55);
    EXPECT_LE(frames[0], 65);
}

}  // namespace
