// The kit's M09 variant (tests/fixtures/scenekit/missionlevel_m09.py: the game's M09 level control
// and the module's on the box "Control", the wedding bell with its guest list) played by the whole
// program, undrawn, with the player walking on the kit's input script into the ceremony zone: the
// module attaches as native code; two runs' script traces are the same, and their condensed form
// equals the golden tests/fixtures/scenekit/missionm09.trace (written anew with
// KELVANE_UPDATE_TRACE=1).
#include "tests/support/kitmission.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kvntest::CountOf;
using kvntest::MessageFrames;

// The variant's runs last the input script's 600 frames; the walk takes the player into the zone
// between 2 s (frame 120) and 3 s (frame 180).
constexpr int kFrames = 600, kWalkFrom = 120, kWalkTo = 180;

TEST(MissionKitPlayM09, TheWeddingRunsTheSameTwiceAndEqualsItsGolden)
{
    const kvntest::SMissionRun run = kvntest::PlayMissionTwiceAgainstGolden(
        "M09", "missionm09.trace", kFrames, {"Control", "WeddingBell", "HeroGroup"});
    const std::string& log = run.log;
    // The two targets registered, the bride's objective fulfilled, both exit actions hidden.
    EXPECT_EQ(CountOf(log, "Silevelcontrol__Settargetnum"), 2u);
    EXPECT_EQ(CountOf(log, "Silevelcontrol__Completeobjectivenotickoffmark"), 1u);
    // The walk into the ceremony zone: one entry, within the walk.
    const std::vector<int> entered = MessageFrames(log, "Control checkinsideenter");
    ASSERT_EQ(entered.size(), 1u);
    EXPECT_GT(entered[0], kWalkFrom);
    EXPECT_LE(entered[0], kWalkTo);
}

// Saved at frame 300 (the player in the ceremony zone, the control resting in its timeout
// check, the bell idle), restored at once and saved again at the load: the same bytes, the
// game's random seed among them (the game's level control looks up its dance animation after
// the saved seed is read back, and that look-up draws), and the restored run does not start the
// mission again.
TEST(MissionKitPlayM09, TheWeddingSavedInTheZoneRestoresSavesAgainAndRunsOn)
{
    kvntest::TempDir dir;
    const std::string install = kvntest::InstallMission(dir, "M09");
    ASSERT_FALSE(install.empty());
    kvntest::SMissionResave s;
    ASSERT_TRUE(kvntest::PlayMissionSavedAndResaved(install, "M09", kFrames, 300, &s));
    const std::string &before = s.before, &after = s.after;
    EXPECT_EQ(MessageFrames(before, "Control checkinsideenter").size(), 1u);
    EXPECT_TRUE(MessageFrames(after, "Control checkinsideenter").empty());
    EXPECT_EQ(CountOf(after, "Silevelcontrol__Settargetnum"), 0u);
    EXPECT_EQ(CountOf(after, "Silevelcontrol__Completeobjectivenotickoffmark"), 0u);
}

}  // namespace
