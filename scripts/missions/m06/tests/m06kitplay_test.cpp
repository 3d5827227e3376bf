// The kit's M06 variant (tests/fixtures/scenekit/missionlevel_m06.py: the kit level naming
// "M06.ps2", the game's level control of M06 and the module's on one box) played by the whole
// program, undrawn, with the player walking on the kit's input script into the box that tells the
// level control the money is delivered. The module attaches as native code; the level control
// registers the three targets and hides the exit at the start, passes the delivery on to the
// leader and teases an assassin 30 to 44 s later; two runs' script traces are the same and their
// condensed form equals the golden tests/fixtures/scenekit/missionm06.trace (written anew with
// KELVANE_UPDATE_TRACE=1). Saved while the teasing sleeps, the game restores, saves again byte for
// byte at the load (its random seed too), and teases at the frame the unsaved run does.
#include "tests/support/kitmission.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kvntest::CountOf;
using kvntest::MessageFrames;

// The runs: 2,880 frames (a frame is 17 ticks of 1/1024 s: some 48 s; the first tease comes 30 to
// 44 s after the delivery), the walk into the box between frames 120 and 180.
constexpr int kFrames = 2880, kWalkFrom = 120, kWalkTo = 180, kTicksPerFrame = 17;
constexpr int FramesOf(int seconds)
{
    return seconds * 1024 / kTicksPerFrame;
}

TEST(M06KitPlay, TheParadeRunsTheSameTwiceAndEqualsItsGolden)
{
    const kvntest::SMissionRun run =
        kvntest::PlayMissionTwiceAgainstGolden("M06", "missionm06.trace", kFrames, {"Control", "HeroGroup"}, 180);
    const std::string& log = run.log;
    EXPECT_EQ(CountOf(log, "Silevelcontrol__Settargetnum"), 3u);
    EXPECT_EQ(MessageFrames(log, "Exit actionhide").size(), 1u);
    const std::vector<int> delivered = MessageFrames(log, "Control m06_moneydelivered");
    ASSERT_GE(delivered.size(), 1u);
    EXPECT_GT(delivered[0], kWalkFrom);
    EXPECT_LE(delivered[0], kWalkTo);
    // Passed on to the leader (a script command, m06_moneydelivered 0xa46), once.
    EXPECT_EQ(kvntest::LogLines(log, "script sf [0-9]+ SendScriptCommand [0-9a-f]+0a46 ").size(), 1u);
    // The first tease to target 2, 30 to 44 s after the delivery.
    const std::vector<int> teased = MessageFrames(log, "Raymond m06_tease");
    ASSERT_EQ(teased.size(), 1u);
    EXPECT_GE(teased[0] - delivered[0], FramesOf(30));
    EXPECT_LE(teased[0] - delivered[0], FramesOf(44) + 2);
    EXPECT_TRUE(MessageFrames(log, "Angelina m06_tease").empty());
}

// Saved at frame 900 (the delivery made, the tease loop asleep), restored at once and saved again
// at the load: the same bytes, the game's random seed among them (the game's level control looks
// up its dance animations after the saved seed is read back, and those look-ups draw), and the
// restored run teases at the unsaved run's frame.
TEST(M06KitPlay, TheParadeSavedWhileTheTeasingSleepsRestoresSavesAgainAndRunsOn)
{
    kvntest::TempDir dir;
    const std::string install = kvntest::InstallMission(dir, "M06");
    ASSERT_FALSE(install.empty());
    kvntest::TempDir plainHome;
    const kvntest::SProcessResult plain =
        kvntest::PlayMission(plainHome, install, "M06", kFrames, kvntest::MissionTracePlay(180));
    ASSERT_EQ(plain.exitCode, 0) << plain.err.substr(0, 4000);
    const std::vector<int> unsaved = MessageFrames(plain.err, "Raymond m06_tease");
    ASSERT_EQ(unsaved.size(), 1u);
    kvntest::SMissionResave s;
    ASSERT_TRUE(kvntest::PlayMissionSavedAndResaved(install, "M06", kFrames, 900, &s, "BGALQPS", 180));
    const std::string &before = s.before, &after = s.after;
    EXPECT_EQ(MessageFrames(before, "Control m06_moneydelivered"), MessageFrames(plain.err, "Control m06_moneydelivered"));
    EXPECT_TRUE(MessageFrames(after, "Control m06_moneydelivered").empty());
    EXPECT_EQ(MessageFrames(after, "Raymond m06_tease"), unsaved);
    EXPECT_EQ(CountOf(after, "Silevelcontrol__Settargetnum"), 0u);
}

}  // namespace
