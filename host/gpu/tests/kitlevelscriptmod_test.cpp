// The kit level played with a mod that replaces the guard's script class (Kvtest_Sender) by Lua:
// its coroutine waits one second of game time and sends the bell's message itself, so the bell
// rings a second early, and the compiled sender never sends its own. A deterministic run with
// the message trace shows the mod's message near frame 60 and none near frame 118 (where the
// level's own run sends it, kitlevel.trace).
//
// A second deterministic run hooks the native the compiled sender reads its clock with
// (Engine__Gettime, through KVTEST's import table) for that class alone: the hook puts the guard's
// clock a second ahead, so the compiled sender itself rings the bell at 1 s, and blocks the
// liftman's (its clock reads 0), so the lift is never called. The dispatcher's call trace shows
// the calls, the message trace where they led.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The frames of the lines "message: frame N <what>" in a run's log.
std::vector<int> MessageFrames(const std::string& log, const std::string& what)
{
    std::vector<int> frames;
    const std::regex line("message: frame ([0-9]+) " + what);
    std::istringstream lines(log);
    for (std::string l; std::getline(lines, l);) {
        std::smatch m;
        if (std::regex_search(l, m, line))
            frames.push_back(std::stoi(m[1].str()));
    }
    return frames;
}

// The folder mod kit.rules: it replaces Kvtest_Sender by a coroutine that waits one second and
// sends the bell's message itself.
bool WriteRulesMod(const kvntest::TempDir& dir)
{
    return kvntest::WriteKitFolderMod(dir, "rules", "kit.rules", "Kit rules",
                                      "kvn.scripts.replace('Kvtest_Sender', {run = function(self)\n"
                                      "  self:wait(1)\n"
                                      "  kvn.log('sender ' .. self.script .. ' rings ' .. self.imports[2] .. ': ' ..\n"
                                      "          tostring(kvn.scripts.send(self.imports[2], 'scarysound', self.ref)))\n"
                                      "end})\n");
}

TEST(KitLevelScriptMod, AReplacedSenderRingsTheBellEarly)
{
    kvntest::TempDir dir;
    const kvntest::SProcessResult made = kvntest::RunKitInstall({"level", dir / "pc"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    ASSERT_TRUE(WriteRulesMod(dir));

    // Only the log is read: no window, so nothing is drawn.
    const kvntest::SKitPlay play{{{"SDL_LOGGING", "app=debug"}, {"KELVANE_TRACE_MESSAGES", "1"}, {"SDL_VIDEO_DRIVER", "dummy"}},
                                 {"KELVANE_CAPTURE_DIR", "KELVANE_CAPTURE_EVERY", "KELVANE_CAMERA",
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
    const std::vector<int> frames = MessageFrames(run.err, "Guard -> Bell scarysound");
    ASSERT_EQ(frames.size(), 1u) << run.err;
    EXPECT_GE(frames[0], 55);
    EXPECT_LE(frames[0], 65);
}

TEST(KitLevelScriptMod, AHookOnTheSendersClockMovesTheBellAndStopsTheLift)
{
    kvntest::TempDir dir;
    const kvntest::SProcessResult made = kvntest::RunKitInstall({"level", dir / "pc"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    ASSERT_TRUE(kvntest::WriteKitFolderMod(
        dir, "clock", "kit.clock", "Kit clock",
        "kvn.scripts.hook_api('Engine__Gettime', {script = 'Kvtest_Walker'}, function(c)\n"
        "  kvn.log('clock read by ' .. c.script)\n"
        "  return 1000\n"
        "end)\n"
        "local names, seen = {}, {}\n"
        "local function geom(ref)\n"
        "  if names[ref] == nil then\n"
        "    for _, s in ipairs(kvn.scripts.list()) do names[s.ref] = s.geom end\n"
        "  end\n"
        "  return names[ref] or '?'\n"
        "end\n"
        "kvn.scripts.hook_api('Engine__Gettime', {script = 'Kvtest_Sender'}, function(c)\n"
        "  local who = geom(c.object)\n"
        "  if not seen[who] then\n"
        "    seen[who] = true\n"
        "    kvn.log('clock of ' .. who .. ' read by ' .. c.script .. ' through ' .. c.api .. ', ' .. #c.args .. ' args')\n"
        "  end\n"
        "  if who == 'Guard' then return kvn.api.Engine__Gettime() + 1 end\n"
        "  if who == 'Liftman' then return kvn.scripts.BLOCK end\n"
        "end)\n"
));

    const kvntest::SKitPlay play{{{"SDL_LOGGING", "app=debug"},
                                  {"KELVANE_TRACE_MESSAGES", "1"},
                                  {"KELVANE_TRACE_SCRIPT_CALLS", "1"},
                                  {"SDL_VIDEO_DRIVER", "dummy"}},
                                 {"KELVANE_CAPTURE_DIR", "KELVANE_CAPTURE_EVERY", "KELVANE_CAMERA",
                                  "KELVANE_HIDE_ENTRY", "KELVANE_MODS_DIR", "KELVANE_BUILTIN_MODS_DIR", "KELVANE_NO_MODS",
                                  "KELVANE_ENABLE_MOD", "KELVANE_ONLY_MODS"},
                                 120};
    const kvntest::SProcessResult run = kvntest::PlayKitScene(
        dir, dir / "pc", "KitLevel/KitLevel",
        {"--deterministic", "--frames", "150", "--width", "320", "--height", "200", "--mods-dir", dir / "mods",
         "--enable-mod", "kit.clock"},
        play);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The hook saw both senders' reads, the class they ran in and no arguments; the hook before
    // it, for another class, was passed over.
    EXPECT_NE(run.err.find("[mod:kit.clock] clock of Guard read by Kvtest_Sender through Engine__Gettime, 0 args"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("[mod:kit.clock] clock of Liftman read by Kvtest_Sender through Engine__Gettime, 0 args"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find("[mod:kit.clock] clock read by"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("[mod:kit.clock] clock of ?"), std::string::npos) << run.err;
    // The reads passed the dispatcher as the sender's.
    EXPECT_FALSE(kvntest::LogLines(run.err, "script call [0-9a-f]+ Engine__Gettime Kvtest_Sender").empty()) << run.err;

    // Changed: the compiled sender rang the bell once, a second early (kitlevel.trace: frame 118).
    const std::vector<int> bell = MessageFrames(run.err, "Guard -> Bell scarysound");
    ASSERT_EQ(bell.size(), 1u) << run.err;
    EXPECT_GE(bell[0], 55);
    EXPECT_LE(bell[0], 65);
    // Blocked: the liftman's clock stood at 0, so it never called the lift (kitlevel.trace: frame 13).
    EXPECT_TRUE(MessageFrames(run.err, "Liftman -> ").empty()) << run.err;
}

// The early bell heard: a real-time run on SDL's disk audio driver (a deterministic run opens no
// audio device), its game time from the main loop's last line. The one-shot tone starts a second
// of game time (at the run's pace) after the level's first sound, sounds, and its band is silent
// before it and after it to the end, where the compiled sender's bell would ring at two
// (tests/fixtures/modbellcheck.py, with sox and numpy).
TEST(KitLevelScriptMod, TheEarlyBellIsHeardASecondIn)
{
    kvntest::TempDir dir;
    const kvntest::SProcessResult made = kvntest::RunKitInstall({"level", dir / "pc"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    ASSERT_TRUE(WriteRulesMod(dir));
    const std::string disk = dir / "disk.raw";
    kvntest::SKitPlay play = kvntest::KitDiskAudioPlay(
        disk, {"KELVANE_MODS_DIR", "KELVANE_BUILTIN_MODS_DIR", "KELVANE_NO_MODS", "KELVANE_ENABLE_MOD", "KELVANE_ONLY_MODS"});
    play.env.push_back({"SDL_LOGGING", "app=debug"});
    const kvntest::SProcessResult run = kvntest::PlayKitScene(
        dir, dir / "pc", "KitLevel/KitLevel", {"--frames", "240", "--mods-dir", dir / "mods", "--enable-mod", "kit.rules"},
        play);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_NE(run.err.find("[mod:kit.rules] sender Kvtest_Sender rings "), std::string::npos) << run.err;
    const std::vector<std::string> ended = kvntest::LogLines(run.err, "main loop: engine run ended after [0-9]+ frames, game time [0-9]+");
    ASSERT_EQ(ended.size(), 1u) << run.err;
    const std::string ticks = ended[0].substr(ended[0].rfind(' ') + 1);
    const kvntest::SProcessResult heard =
        kvntest::RunPython({kvntest::FixturePath("modbellcheck.py"), dir / "pc/expect.json", disk, ticks, "1"});
    EXPECT_EQ(heard.exitCode, 0) << heard.out << heard.err << run.err;
}

}  // namespace
