// The kit's M13 variant (tests/fixtures/scenekit/missionlevel_m13.py: the game's M13 level control
// and the module's on the box "Control", the priest in the Store, the funeral party behind its back
// wall) played by the whole program, undrawn, with the player laid on the game's table: the module
// attaches as native code, its level control sends the ranged settarget once, three seconds in;
// the priest walks to his podium and his second place, the podium not lowered; twenty seconds in
// the man in the wheelchair sets off along his path, each walk a command to his chair and to the
// journalist, who stops with him at the talk point; turned back towards the Hall he sees the
// player, radios the alarm and is rushed to his car, where he turns this way and that on the chair; the
// driver gets out of his car after thirty seconds and walks his path. Two runs' script traces are
// the same, and their condensed form equals the golden tests/fixtures/scenekit/missionm13.trace
// (written anew with KELVANE_UPDATE_TRACE=1). Saved once the announcement is made, the game
// restores, saves again byte for byte at the load and does not announce again; the man sets off
// after the load as he does unsaved.
#include "tests/support/kitmission.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kvntest::CountOf;
using kvntest::MessageFrames;

// The variant's runs last the input script's 2400 frames (17 ticks each: 3 s are frame 181, 20 s
// frame 1205, 30 s frame 1807).
constexpr int kFrames = 2400;
// The man's car waypoint ("WcCarPoint"), as the walk commands carry it.
const char* const kToTheCar = "walktorefcommand 4 bytes 4e000000";

TEST(M13KitPlay, TheFuneralRunsTheSameTwiceAndEqualsItsGolden)
{
    const kvntest::SMissionRun run = kvntest::PlayMissionTwiceAgainstGolden(
        "M13", "missionm13.trace", kFrames, {"Control", "Priest", "Chair", "Man", "Journalist", "Driver", "HeroGroup"});
    const std::string& log = run.log;
    EXPECT_EQ(CountOf(log, "Actorcommunication__Sendrangedmessage"), 1u);
    EXPECT_GE(MessageFrames(log, "Priest pathfinished").size(), 3u);
    EXPECT_TRUE(MessageFrames(log, "Control lowerpodium").empty());
    // Twenty seconds in the man's first walk goes to his chair and, the same frame, to the
    // journalist; the chair's ends of path reach him, and each of his next walks goes to both.
    const std::vector<int> chair = MessageFrames(log, "Chair walktorefcommand");
    ASSERT_GE(chair.size(), 4u);
    EXPECT_GE(chair[0], 1200);
    EXPECT_LE(chair[0], 1210);
    EXPECT_EQ(MessageFrames(log, "Journalist walktorefcommand"), chair);
    EXPECT_GE(MessageFrames(log, "Man pathfinished").size(), 3u);
    // At the talk point the journalist's follow ends; the man waits there before he goes on.
    const std::vector<int> stop = MessageFrames(log, "Journalist pathcanceled");
    ASSERT_FALSE(stop.empty());
    EXPECT_GT(chair[2] - stop[0], 60);
    // Seen, the player alarms him: the radio alarm and the run to the car, then turns on the chair.
    const std::vector<int> seen = MessageFrames(log, "Man objectvisible");
    const std::vector<int> toCar = MessageFrames(log, std::string("Chair ") + kToTheCar);
    ASSERT_FALSE(seen.empty());
    ASSERT_EQ(toCar.size(), 1u);
    EXPECT_GT(toCar[0], chair[2]);
    EXPECT_LE(toCar[0] - seen[0], 2);
    EXPECT_EQ(CountOf(log, "Actorcommunication__Sendradiomessage"), 1u);
    const std::vector<int> arrived = MessageFrames(log, "Chair pathfinished");
    ASSERT_FALSE(arrived.empty());
    EXPECT_GT(arrived.back(), toCar[0]);
    EXPECT_GE(CountOf(log, "Engine__Randomrange"), 2u);
    EXPECT_GE(CountOf(log, "Zactor__Turnactor"), 10u);
    // The driver: out of his car's seat after thirty seconds, then on his path.
    EXPECT_EQ(CountOf(log, "Zcar__Attachactortoseat"), 1u);
    EXPECT_EQ(CountOf(log, "Zcar__Detachactorfromseat"), 1u);
    EXPECT_GE(MessageFrames(log, "Driver pathnotify").size(), 1u);
    EXPECT_GE(MessageFrames(log, "Driver pathnotify")[0], 1805);
}

TEST(M13KitPlay, TheFuneralSavedAfterTheAnnouncementRestoresSavesAgainAndRunsOn)
{
    kvntest::TempDir dir;
    const std::string install = kvntest::InstallMission(dir, "M13");
    ASSERT_FALSE(install.empty());
    kvntest::SMissionResave s;
    ASSERT_TRUE(kvntest::PlayMissionSavedAndResaved(install, "M13", kFrames, 300, &s));
    EXPECT_EQ(CountOf(s.before, "Actorcommunication__Sendrangedmessage"), 1u);
    EXPECT_EQ(CountOf(s.after, "Actorcommunication__Sendrangedmessage"), 0u);
    EXPECT_FALSE(MessageFrames(s.after, "Priest pathfinished").empty());
    const std::vector<int> chair = MessageFrames(s.after, "Chair walktorefcommand");
    ASSERT_FALSE(chair.empty());
    EXPECT_EQ(MessageFrames(s.after, "Journalist walktorefcommand"), chair);
    EXPECT_FALSE(MessageFrames(s.after, "Man pathfinished").empty());
}

}  // namespace
