// The whole program plays the kit's MissionFailedPlay (tests/fixtures/scenekit/missionfailedplay.py)
// drawn under Xvfb, deterministic: a blow takes all the player's health at half a second of game
// time, his last stand ends in his death, and his in-game death sequence (the kit has no death
// animation, so it ends at once) fails the mission: the GUI's top window becomes "MissionFailedMenu"
// (KELVANE_TRACE_GUI) and the capture of frame 780 shows its panel with the reason's localized
// line in it, where the first frame's showed no panel (tests/fixtures/missionfailedcapture.py).
#include "game/gui/toolkit/tests/fonttestsupport.h"
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(MissionFailedPlay, APlayerKilledOnTheKitLevelGetsTheFailedMenuWithItsReason)
{
    kvntest::TempDir dir;
    const kvntest::SProcessResult made = kvntest::RunPython(
        {kvntest::FixturePath("scenekit/missionfailedplay.py"), "build", dir / "pc", kvntest::FontFace()});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const std::string captures = dir / "captures";
    kvntest::SKitPlay play;
    play.env = {{"SDL_LOGGING", "app=debug"}, {"KELVANE_TRACE_GUI", "1"}, {"KELVANE_TRACE_PLAYER", "1"}};
    // The built-in mods stay on: their hook logs each stock outcome.
    play.unsetEnv = {"KELVANE_INPUT_SCRIPT", "KELVANE_CAPTURE_EVERY", "KELVANE_MODS_DIR", "KELVANE_BUILTIN_MODS_DIR",
                     "KELVANE_NO_MODS", "KELVANE_ENABLE_MOD", "KELVANE_ONLY_MODS"};
    play.timeoutSeconds = 110;
    const kvntest::SProcessResult r = kvntest::PlayKitScene(
        dir, dir / "pc", "MissionFailedPlay/MissionFailedPlay",
        {"--deterministic", "--frames", "800", "--width", "320", "--height", "240", "--aa", "off", "--capture-dir",
         captures, "--capture-every", "780", "--capture-limit", "2"},
        play);
    ASSERT_EQ(r.exitCode, 0) << r.err;

    // He died, and only then did the failed menu come up, to stay.
    const std::vector<std::string> died = kvntest::LogLines(r.err, "player last stand died at [^\n]*");
    ASSERT_EQ(died.size(), 1u) << r.err;
    const size_t diedAt = r.err.find(died[0]);
    const size_t menuAt = r.err.find("top MissionFailedMenu");
    ASSERT_NE(menuAt, std::string::npos) << r.err;
    EXPECT_GT(menuAt, diedAt);
    // The mission failed once: no death delay ran beside the sequence to fail it again.
    EXPECT_EQ(kvntest::LogLines(r.err, "mods: stock mission fail [^\n]*").size(), 1u) << r.err;
    const std::vector<std::string> frames = kvntest::LogLines(r.err, "gui trace frame [^\n]*");
    ASSERT_FALSE(frames.empty());
    EXPECT_NE(frames.back().find("top MissionFailedMenu"), std::string::npos) << frames.back();

    const kvntest::SProcessResult seen =
        kvntest::RunPython({kvntest::FixturePath("missionfailedcapture.py"), dir / "pc/hudmenu.json",
                            captures + "/frame00000.png", captures + "/frame00780.png"});
    EXPECT_EQ(seen.exitCode, 0) << seen.out << seen.err;
}

}  // namespace
