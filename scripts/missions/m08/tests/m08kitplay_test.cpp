// The kit's M08 variant (tests/fixtures/scenekit/missionlevel_m08.py: the kit level naming
// "M08.ps2", the game's level control of the river boat and the module's on one box, the
// kitchen's food-cycle controller over its stock, plates and slots) played by the whole program,
// undrawn, with the player walking on the kit's input script into a box that tells the level
// control he holds the pictures. The module attaches as native code; two runs' script traces are
// the same and their condensed form equals the golden tests/fixtures/scenekit/missionm08.trace
// (written anew with KELVANE_UPDATE_TRACE=1); saved after the pictures, the run restores, saves
// again byte for byte at the load and runs on as the unsaved run does.
#include "tests/support/kitmission.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kFrames = 600;

using kvntest::CountOf;
using kvntest::MessageFrames;

// The player's walk (the input script's key held from 2 s, 120 frames, to 3 s) takes him into the
// level's box within it.
constexpr int kWalkFrom = 120, kWalkTo = 180;

TEST(M08KitPlay, TheRiverBoatRunsTheSameTwiceAndEqualsItsGolden)
{
    const kvntest::SMissionRun run =
        kvntest::PlayMissionTwiceAgainstGolden("M08", "missionm08.trace", kFrames, {"Control", "Kitchen", "HeroGroup"});
    // The start: the two targets named, two items hidden from the characters, the exit and
    // delivery actions hidden; the kitchen hides its ten props and its two trays.
    EXPECT_EQ(CountOf(run.log, "Silevelcontrol__Settargetnum"), 2u);
    EXPECT_EQ(CountOf(run.log, "Item__Setvisibletonpcs"), 2u);
    EXPECT_EQ(CountOf(run.log, "Item__Hideitem"), 10u);
    // The walk into the box: the pictures held, objective 3 completed, the exit re-evaluated.
    const std::vector<int> held = MessageFrames(run.log, "Control m08_pickuppictures");
    ASSERT_EQ(held.size(), 1u);
    EXPECT_GT(held[0], kWalkFrom);
    EXPECT_LE(held[0], kWalkTo);
    EXPECT_EQ(CountOf(run.log, "Silevelcontrol__Completeobjective"), 1u);
}

// Saved after the pictures (frame 256), restored at once and saved again at the load: the two
// images are the same bytes, and the restored run holds the pictures without the walk's message.
TEST(M08KitPlay, TheRiverBoatSavedAfterThePicturesRestoresSavesAgainAlikeAndRunsOn)
{
    kvntest::TempDir dir;
    const std::string install = kvntest::InstallMission(dir, "M08");
    ASSERT_FALSE(install.empty());
    kvntest::SMissionResave s;
    ASSERT_TRUE(kvntest::PlayMissionSavedAndResaved(install, "M08", kFrames, 256, &s));
    const std::string &before = s.before, &after = s.after;
    EXPECT_EQ(CountOf(before, "m08_pickuppictures"), 1u);
    EXPECT_EQ(CountOf(after, "m08_pickuppictures"), 0u);
}

}  // namespace
