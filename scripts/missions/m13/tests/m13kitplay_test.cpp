// The kit's M13 variant (tests/fixtures/scenekit/missionlevel_m13.py: the game's M13 level control
// and the module's on the box "Control") played by the whole program, undrawn, with the player
// laid on the game's table: the module attaches as native code, its level control sends the
// ranged settarget once, three seconds in; the priest walks to his podium and his second place
// and stands at the podium, the podium not lowered; two runs' script traces are the same, and their
// condensed form equals the golden tests/fixtures/scenekit/missionm13.trace (written anew with
// KELVANE_UPDATE_TRACE=1). Saved once the announcement is made, the game restores, saves again
// byte for byte at the load and does not announce again; the priest walks on.
#include "tests/support/kitmission.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kvntest::CountOf;

// The variant's runs last the input script's 600 frames (17 ticks each: 3 s are frame 181).
constexpr int kFrames = 600;

TEST(M13KitPlay, TheChurchRunsTheSameTwiceAndEqualsItsGolden)
{
    const kvntest::SMissionRun run =
        kvntest::PlayMissionTwiceAgainstGolden("M13", "missionm13.trace", kFrames, {"Control", "Priest", "HeroGroup"});
    EXPECT_EQ(CountOf(run.log, "Actorcommunication__Sendrangedmessage"), 1u);
    EXPECT_GE(kvntest::MessageFrames(run.log, "Priest pathfinished").size(), 3u);
    EXPECT_TRUE(kvntest::MessageFrames(run.log, "Control lowerpodium").empty());
}

TEST(M13KitPlay, TheChurchSavedAfterTheAnnouncementRestoresSavesAgainAndRunsOn)
{
    kvntest::TempDir dir;
    const std::string install = kvntest::InstallMission(dir, "M13");
    ASSERT_FALSE(install.empty());
    kvntest::SMissionResave s;
    ASSERT_TRUE(kvntest::PlayMissionSavedAndResaved(install, "M13", kFrames, 300, &s));
    EXPECT_EQ(CountOf(s.before, "Actorcommunication__Sendrangedmessage"), 1u);
    EXPECT_EQ(CountOf(s.after, "Actorcommunication__Sendrangedmessage"), 0u);
    EXPECT_FALSE(kvntest::MessageFrames(s.after, "Priest pathfinished").empty());
}

}  // namespace
