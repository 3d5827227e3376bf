// The kit's M13 variant (tests/fixtures/scenekit/missionlevel_m13.py: the game's M13 level control
// and the module's on the box "Control", the priest in the Store, the funeral party behind its back
// wall) played by the whole program, undrawn, with the player laid on the game's table: the module
// attaches as native code, its level control sends the ranged settarget once, three seconds in,
// through the level's relay to every character within 100000 of its box (a mourner at 99999 gets
// it, one at 100001 does not); the priest walks to his podium and his second place, the podium not lowered; twenty seconds in
// the man in the wheelchair sets off along his path, carried at the chair's seat, each walk a
// command to his chair and to the journalist, who stops with him at the talk point; turned back
// towards the Hall he sees the player, radios the alarm and is rushed to his car, where he tells
// the level control he has reached it and turns this way and that on the chair; the driver gets
// out of his car after thirty seconds and walks his path, a leg at a time. Two runs' script traces are the same,
// and their condensed form equals the golden tests/fixtures/scenekit/missionm13.trace (written
// anew with KELVANE_UPDATE_TRACE=1). Saved in the middle of his first turn at the car, the game
// restores, saves again byte for byte at the load, does not announce again, and the turn goes on
// to its end; the chair ends where the unsaved run's does.
#include "tests/support/kitmission.h"

#include "tests/support/kitplay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using kvntest::CountOf;
using kvntest::MessageFrames;

// The variant's runs last the input script's 2400 frames (17 ticks each: 3 s are about frame 180, 20 s
// frame 1205, 30 s frame 1807).
constexpr int kFrames = 2400;
// The man's car waypoint ("WcCarPoint"), as the walk commands carry it.
const char* const kToTheCar = "walktorefcommand 4 bytes 50000000";
// A frame in the man's first turn at the car (he arrives at frame 2057 and turns for 40 frames).
constexpr int kMidTurn = 2085;

// The end-of-run line of an object ("objects at end:   NAME CLASS (local) world (world)").
std::string EndLine(const std::vector<std::string>& lines, const std::string& name)
{
    for (const std::string& line : lines)
        if (line.rfind("objects at end:", 0) == 0 && line.find(" " + name + " ") != std::string::npos)
            return line;
    return "";
}

// The man's turn steps on his chair in the log, in order ("Zactor__Turnactor CHAIR STEP M13_Wheelchairguy").
std::vector<float> ManTurnSteps(const std::string& log)
{
    std::vector<float> steps;
    for (const std::string& line : kvntest::LogLines(log, "Zactor__Turnactor [0-9a-f]+ [-0-9.e]+ M13_Wheelchairguy"))
        steps.push_back(std::stof(line.substr(line.find(' ', line.find(' ') + 1) + 1)));
    return steps;
}

TEST(M13KitPlay, TheFuneralRunsTheSameTwiceAndEqualsItsGolden)
{
    const kvntest::SMissionRun run = kvntest::PlayMissionTwiceAgainstGolden(
        "M13", "missionm13.trace", kFrames,
        {"Control", "Priest", "Chair", "Man", "Journalist", "Driver", "NearMourner", "FarMourner", "HeroGroup"});
    const std::string& log = run.log;
    // Three seconds in, the ranged fight target reaches everyone within 100000 of the box: the
    // mourner at 99999 too, not the one at 100001, who keeps his own.
    EXPECT_EQ(CountOf(log, "Actorcommunication__Sendrangedmessage"), 1u);
    const std::vector<int> target = MessageFrames(log, "Man settarget");
    ASSERT_EQ(target.size(), 1u);
    EXPECT_GE(target[0], 178);
    EXPECT_LE(target[0], 182);
    for (const char* name : {"Priest", "Journalist", "Driver", "NearMourner"})
        EXPECT_EQ(MessageFrames(log, std::string(name) + " settarget"), target) << name;
    EXPECT_TRUE(MessageFrames(log, "FarMourner settarget").empty());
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
    // Carried at the seat all the way, he is within 300 of the car waypoint on arrival and says so
    // once; his group has kept its place in the chair's.
    const std::vector<int> reached = MessageFrames(log, "Control wcreachedcar");
    ASSERT_EQ(reached.size(), 1u);
    EXPECT_GE(reached[0], arrived.back());
    EXPECT_LE(reached[0] - arrived.back(), 2);
    const std::string seat = EndLine(kvntest::LogLines(log, "objects at end:[^\n]*"), "ManGroup");
    float x = 1.0f, y = 1.0f, z = 0.0f;
    ASSERT_EQ(std::sscanf(seat.c_str(), "objects at end: ManGroup ZGROUP (%f, %f, %f)", &x, &y, &z), 3) << seat;
    EXPECT_NEAR(x, 0.0f, 0.01f);
    EXPECT_NEAR(y, 0.0f, 0.01f);
    EXPECT_NEAR(z, -10.0f, 0.01f);
    // At the car each idle turn draws its angle; the second comes 3 to 8 s after the first.
    EXPECT_EQ(CountOf(log, "Engine__Randomrange"), 2u);
    EXPECT_GE(CountOf(log, "Zactor__Turnactor"), 10u);
    // The driver: out of his car's seat after thirty seconds, then on his path, each leg a walk of
    // its own (a leg within the follower's notify distance would be noticed at its request, one
    // notice and one path a frame without a step).
    EXPECT_EQ(CountOf(log, "Zcar__Attachactortoseat"), 1u);
    EXPECT_EQ(CountOf(log, "Zcar__Detachactorfromseat"), 1u);
    const std::vector<int> notices = MessageFrames(log, "Driver pathnotify");
    ASSERT_GE(notices.size(), 3u);
    EXPECT_GE(notices[0], 1805);
    EXPECT_LE(notices.size(), 20u);
    for (size_t i = 1; i < notices.size(); ++i)
        EXPECT_GT(notices[i] - notices[i - 1], 30) << i;
}

TEST(M13KitPlay, TheFuneralSavedMidTurnRestoresSavesAgainAndTurnsOnAsUnsaved)
{
    kvntest::TempDir dir;
    const std::string install = kvntest::InstallMission(dir, "M13");
    ASSERT_FALSE(install.empty());
    kvntest::SMissionResave s;
    ASSERT_TRUE(kvntest::PlayMissionSavedAndResaved(install, "M13", kFrames, kMidTurn, &s));
    EXPECT_EQ(CountOf(s.before, "Actorcommunication__Sendrangedmessage"), 1u);
    EXPECT_EQ(CountOf(s.after, "Actorcommunication__Sendrangedmessage"), 0u);
    // The save falls in the turn: he has reached the car and turned before it, turns on after it.
    const std::vector<int> reached = MessageFrames(s.before, "Control wcreachedcar");
    ASSERT_EQ(reached.size(), 1u);
    EXPECT_LT(reached[0], kMidTurn);
    EXPECT_NE(s.before.find("Zactor__Turnactor", s.before.find("Control wcreachedcar")), std::string::npos);
    EXPECT_GE(CountOf(s.after, "Zactor__Turnactor"), 5u);
    EXPECT_TRUE(MessageFrames(s.after, "Control wcreachedcar").empty());
    // The first turn goes on after the load the way it went before the save and ends at its angle
    // (its last step cut short) before his wait's draw; the chair ends where the unsaved run (the
    // golden) ends it. (The man's later turns need not match that run: the load announces again
    // what the characters see and ends the ambient animations playing at the save, so the other
    // characters draw numbers the unsaved run does not, and his next draw differs.)
    const std::vector<float> before = ManTurnSteps(s.before.substr(s.before.find("Control wcreachedcar")));
    const std::string after = s.after.substr(0, s.after.find("Engine__Random M13_Wheelchairguy"));
    const std::vector<float> onward = ManTurnSteps(after);
    ASSERT_GE(before.size(), 5u);
    ASSERT_GE(onward.size(), 5u);
    const float step = before.back();
    ASSERT_NE(step, 0.0f);
    for (float f : onward)
        EXPECT_GE(f * step, 0.0f) << f;
    EXPECT_LT(std::fabs(onward.back()), std::fabs(step));
    const std::vector<std::string> golden = kvntest::FixtureLines("scenekit/missionm13.trace");
    const std::vector<std::string> restored = kvntest::LogLines(s.after, "objects at end:[^\n]*");
    const std::string want = EndLine(golden, "Chair");
    ASSERT_FALSE(want.empty());
    EXPECT_EQ(EndLine(restored, "Chair"), want);
}

}  // namespace
