// The kit's M01 variant (missionlevelscene.py with missionlevel_m01.py: the kit level naming the
// module, the game's M01 level control and the module's on one box, the targets, the agent, the
// exit's two actions and the outro as objects) played by the whole program, undrawn: the level
// control hides the exit's actions and registers both targets at the start, and the player's
// scripted walk into the box sends it "m01_exitplane", which completes objective 3, drops the
// event camera and starts the outro. Two runs' script traces are the same, and their condensed
// form equals the golden tests/fixtures/scenekit/missionm01.trace (written anew with
// KELVANE_UPDATE_TRACE=1).
#include "tests/support/kitmission.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kvntest::CountOf;
using kvntest::MessageFrames;

// The player's walk (the input script's key held from 2 s, frame 120, to 3 s) takes him into the box.
constexpr int kWalkFrom = 120, kWalkTo = 180;

TEST(M01KitPlay, TheEstateRunsTheSameTwiceAndEqualsItsGolden)
{
    const kvntest::SMissionRun run = kvntest::PlayMissionTwiceAgainstGolden(
        "M01", "missionm01.trace", 600, {"Control", "OutroCutSequence", "PlaneDoor", "HeroGroup"});
    const std::string& log = run.log;
    EXPECT_EQ(CountOf(log, "Silevelcontrol__Settargetnum"), 2u);
    const std::vector<int> plane = MessageFrames(log, "Control m01_exitplane");
    ASSERT_EQ(plane.size(), 1u);
    EXPECT_GT(plane[0], kWalkFrom);
    EXPECT_LE(plane[0], kWalkTo);
    EXPECT_EQ(CountOf(log, "Silevelcontrol__Completeobjective"), 1u);
    EXPECT_EQ(CountOf(log, "Silevelcontrol__Remove_Existing_Eventcam"), 1u);
    EXPECT_EQ(MessageFrames(log, "OutroCutSequence cutsequence_startscene2").size(), 1u);
    EXPECT_EQ(MessageFrames(log, "PlaneDoor actionhide").size(), 1u);
}

}  // namespace
