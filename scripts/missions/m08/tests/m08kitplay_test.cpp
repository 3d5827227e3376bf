// The kit's M08 variant (tests/fixtures/scenekit/missionlevel_m08.py: the kit level naming
// "M08.ps2", the game's level control of the river boat and the module's on one box, the
// kitchen's food-cycle controller over its stock, plates and slots, the six gang members, the
// boss, his two waiters and the food-elevator man in the Store) played by the whole program,
// undrawn. On the kit's input script the player walks through six boxes that kill the gang in the
// variant's seeded order and into a box that tells the level control he holds the pictures, then
// takes the parcel, brings it to his hand and drops it. The module attaches as native code; two
// runs' script traces are the same and their condensed form equals the golden
// tests/fixtures/scenekit/missionm08.trace (written anew with KELVANE_UPDATE_TRACE=1); saved with
// the gang dead and the parcel taken, the run restores, saves again byte for byte at the load and
// runs on as the unsaved run does.
#include "tests/support/kitmission.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kFrames = 600;

using kvntest::CountOf;
using kvntest::MessageFrames;

// The player's walk (the input script's key held from 2 s, 120 frames, to 3 s) takes him through
// the kill boxes and into the level's box within it.
constexpr int kWalkFrom = 120, kWalkTo = 180;
// The input script's parcel: taken (space) at 200, into his hand (i) at 300, dropped (g) at 420.
constexpr int kTake = 200, kDrop = 420;
// The save: the gang dead, the pictures held, the parcel in his inventory.
constexpr int kSaveFrame = 290;
// The kill boxes' order (missionlevel_m08.GANG_ORDER, its seeded shuffle).
const std::vector<std::string> kGangOrder = {"Gang1", "Gang4", "Gang5", "Gang2", "Gang3", "Gang6"};

TEST(M08KitPlay, TheRiverBoatRunsTheSameTwiceAndEqualsItsGolden)
{
    const kvntest::SMissionRun run = kvntest::PlayMissionTwiceAgainstGolden(
        "M08", "missionm08.trace", kFrames,
        {"Control", "Kitchen", "HeroGroup", "Gang", "Boss", "ElevatorMan", "HallWaiter", "VipWaiter"});
    const std::string& log = run.log;
    // The start: the two targets named, two items hidden from the characters, the exit and
    // delivery actions hidden; the kitchen hides its ten props and its two trays.
    EXPECT_EQ(CountOf(log, "Silevelcontrol__Settargetnum"), 2u);
    EXPECT_EQ(CountOf(log, "Item__Setvisibletonpcs"), 2u);
    EXPECT_EQ(CountOf(log, "Item__Hideitem"), 10u);
    // The staff and the boss run their own classes on their bodies.
    for (const char* cls : {"M08_Boatboss", "M08_Foodelevatorguy", "M08_Bosshallwaiter", "M08_Bosswaiter"})
        EXPECT_GT(CountOf(log, std::string(" ") + cls + " 0\n"), 0u) << cls;
    // The walk kills the gang one by one in the seeded order; each death reaches the level
    // control the frame after the box's message, which names the next text of objective 2 and
    // looks at the exit again; the sixth completes the objective.
    const std::vector<int> reported = MessageFrames(log, "Control characterkilled");
    ASSERT_EQ(reported.size(), kGangOrder.size()) << log.substr(0, 4000);
    int last = kWalkFrom;
    for (size_t i = 0; i < kGangOrder.size(); ++i) {
        const std::vector<int> killed = MessageFrames(log, kGangOrder[i] + " actordead");
        ASSERT_FALSE(killed.empty()) << kGangOrder[i];
        EXPECT_GT(killed[0], last) << kGangOrder[i];
        EXPECT_EQ(reported[i], killed[0] + 1) << kGangOrder[i];
        last = killed[0];
    }
    EXPECT_EQ(CountOf(log, "Silevelcontrol__Changeobjectivetext 2 "), 6u);
    EXPECT_EQ(CountOf(log, "Silevelcontrol__Completeobjective 2 "), 1u);
    // The walk into the box: the pictures held, objective 3 completed, the exit re-evaluated; the
    // target lives, so the exit stays hidden.
    const std::vector<int> held = MessageFrames(log, "Control m08_pickuppictures");
    ASSERT_EQ(held.size(), 1u);
    EXPECT_GT(held[0], last);
    EXPECT_LE(held[0], kWalkTo);
    EXPECT_EQ(CountOf(log, "Silevelcontrol__Completeobjective 3 "), 1u);
    EXPECT_EQ(MessageFrames(log, "ExitAction actionhide").size(), 8u);
    EXPECT_TRUE(MessageFrames(log, "ExitAction actionshow").empty());
    // The parcel: its watch shows the delivery prompt when he takes it and hides it when he drops
    // it, in the same frames.
    const std::vector<int> watched = MessageFrames(log, "Control itemwatch");
    ASSERT_EQ(watched.size(), 2u) << log.substr(0, 4000);
    EXPECT_GT(watched[0], kTake);
    EXPECT_LT(watched[0], kSaveFrame);
    EXPECT_GT(watched[1], kDrop);
    EXPECT_EQ(MessageFrames(log, "DeliveryAction actionshow"), std::vector<int>{watched[0]});
    const std::vector<int> hidden = MessageFrames(log, "DeliveryAction actionhide");
    ASSERT_EQ(hidden.size(), 2u);
    EXPECT_EQ(hidden[1], watched[1]);
}

// Saved with the gang dead, the pictures held and the parcel in his inventory, restored at once
// and saved again at the load: the two images are the same bytes, the restored run neither kills
// nor counts anyone again and holds the pictures without the walk's message, and the parcel's
// drop still hides the prompt.
TEST(M08KitPlay, TheRiverBoatSavedWithTheGangDeadRestoresSavesAgainAlikeAndRunsOn)
{
    kvntest::TempDir dir;
    const std::string install = kvntest::InstallMission(dir, "M08");
    ASSERT_FALSE(install.empty());
    kvntest::SMissionResave s;
    ASSERT_TRUE(kvntest::PlayMissionSavedAndResaved(install, "M08", kFrames, kSaveFrame, &s));
    const std::string &before = s.before, &after = s.after;
    EXPECT_EQ(CountOf(before, "m08_pickuppictures"), 1u);
    EXPECT_EQ(CountOf(before, "Control characterkilled"), 6u);
    EXPECT_EQ(CountOf(after, "m08_pickuppictures"), 0u);
    EXPECT_EQ(CountOf(after, "Control characterkilled"), 0u);
    EXPECT_EQ(CountOf(after, "Control itemwatch"), 1u);
    EXPECT_EQ(CountOf(after, "DeliveryAction actionhide"), 1u);
}

}  // namespace
