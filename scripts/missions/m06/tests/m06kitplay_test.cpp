// The kit's M06 variant (tests/fixtures/scenekit/missionlevel_m06.py: the kit level naming
// "M06.ps2", the game's level control of M06 and the module's on one box, the three targets as
// walkie carriers in the Hall with their walkie list, the guards' suit and the secret service
// agent) played by the whole program, undrawn, with the player walking on the kit's input script
// into the box that tells the level control the money is delivered, then picking up a walkie and
// the briefcase. The module attaches as native code; the level control registers the three
// targets and hides the exit at the start, passes the delivery on to the leader, the briefcase to
// the leader and its listener, and teases an assassin 30 to 44 s later; the carriers fetch their
// walkies once (one within reach, one a walk away, the leader's none: one attempt), the agent
// holds his post. Two runs' script traces are the same and their condensed form equals the golden
// tests/fixtures/scenekit/missionm06.trace (written anew with KELVANE_UPDATE_TRACE=1). Saved while
// the teasing sleeps and every carrier holds what he fetched, the game restores, saves again at the
// load alike but for what a restore changes by rule (its random seed the same), and runs on as the
// unsaved run does.
#include "tests/support/kitmission.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

// A namespace of its own: the kit-play tests share unity batches.
namespace m06kitplay {

using kvntest::CountOf;
using kvntest::MessageFrames;

// The runs: 2,880 frames (a frame is 17 ticks of 1/1024 s: some 48 s; the first tease comes 30 to
// 44 s after the delivery), the walk into the box between frames 120 and 180, the walkie picked up
// at frame 190, the briefcase (after a step back) at frame 300.
constexpr int kFrames = 2880, kParadeWalkFrom = 120, kParadeWalkTo = 180, kBriefcaseKey = 300, kTicksPerFrame = 17;
constexpr int kTimeout = 180;
constexpr int FramesOf(int seconds)
{
    return seconds * 1024 / kTicksPerFrame;
}

const std::vector<std::string> kActors = {"Control", "HeroGroup", "Raymond", "Angelina", "Leader", "Agent",
                                          "Walkie", "Briefcase"};

// The addressee of each traced script command with the message id (4 hex digits), in order.
std::vector<std::string> ScriptCommandTargets(const std::string& log, const std::string& id)
{
    std::vector<std::string> out;
    for (const std::string& line : kvntest::LogLines(log, "script sf [0-9]+ SendScriptCommand [0-9a-f]+" + id + " ")) {
        const size_t word = line.rfind(' ', line.size() - 2) + 1;
        out.push_back(line.substr(word, line.size() - 1 - word - id.size()));
    }
    return out;
}

// The lines of `text` that start with `head`.
std::vector<std::string> LinesFrom(const std::string& text, const std::string& head)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(head, 0) == 0)
            out.push_back(line);
    return out;
}

// What holds at a run's end, whether it was saved and restored or not: who owns the walkies and
// the briefcase, and what the player carries.
void ExpectTheRunsEnd(const std::string& log)
{
    EXPECT_EQ(CountOf(log, "items at end: WalkieRaymond owner Raymond "), 1u);
    EXPECT_EQ(CountOf(log, "items at end: WalkieAngelina owner Angelina "), 1u);
    EXPECT_EQ(CountOf(log, "items at end: WalkieSpare owner Hero "), 1u);
    EXPECT_EQ(CountOf(log, "items at end: Briefcase owner Hero "), 1u);
    EXPECT_EQ(CountOf(log, "inventory 2: WalkieSpare, Briefcase"), 1u);
}

TEST(M06KitPlay, TheParadeRunsTheSameTwiceAndEqualsItsGolden)
{
    const kvntest::SMissionRun run =
        kvntest::PlayMissionTwiceAgainstGolden("M06", "missionm06.trace", kFrames, kActors, kTimeout);
    const std::string& log = run.log;
    EXPECT_EQ(CountOf(log, "Silevelcontrol__Settargetnum"), 3u);
    EXPECT_EQ(MessageFrames(log, "Exit actionhide").size(), 1u);
    const std::vector<int> delivered = MessageFrames(log, "Control m06_moneydelivered");
    ASSERT_GE(delivered.size(), 1u);
    EXPECT_GT(delivered[0], kParadeWalkFrom);
    EXPECT_LE(delivered[0], kParadeWalkTo);
    // Passed on to the leader (a script command, m06_moneydelivered 0xa46), once.
    const std::vector<std::string> leader = ScriptCommandTargets(log, "0a46");
    ASSERT_EQ(leader.size(), 1u);
    // The briefcase taken after the delivery: the game's level control tells "Control", which
    // passes it on (m06_briefcasepickedup 0x8d3) to the leader and to its listener.
    const std::vector<int> briefcase = MessageFrames(log, "Control m06_briefcasepickedup");
    ASSERT_EQ(briefcase.size(), 1u);
    EXPECT_GT(briefcase[0], kBriefcaseKey);
    const std::vector<std::string> told = ScriptCommandTargets(log, "08d3");
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0], leader[0]);
    EXPECT_NE(told[1], leader[0]);
    // The first tease to target 2, 30 to 44 s after the delivery.
    const std::vector<int> teased = MessageFrames(log, "Raymond m06_tease");
    ASSERT_EQ(teased.size(), 1u);
    EXPECT_GE(teased[0] - delivered[0], FramesOf(30));
    EXPECT_LE(teased[0] - delivered[0], FramesOf(44) + 2);
    EXPECT_TRUE(MessageFrames(log, "Angelina m06_tease").empty());
    // The carriers: each asks the level control for the guards' outfit; Raymond takes his walkie
    // where he stands, Angelina walks to hers first and back to her post, and the leader, who has
    // none, makes one attempt (an empty walkie asked for once) and then idles.
    EXPECT_EQ(CountOf(log, "Silevelcontrol__Getlevelcontrol M06_M06_Armedwalkie"), 3u);
    EXPECT_TRUE(MessageFrames(log, "Raymond pathrequest").empty());
    const std::vector<int> walked = MessageFrames(log, "Angelina pathfinished");
    ASSERT_EQ(walked.size(), 2u);
    EXPECT_EQ(CountOf(log, "Item__Attachlhand "), 2u);
    EXPECT_EQ(CountOf(log, "Item__Getowner 0 M06_M06_Armedwalkie"), 1u);
    // The agent: no ragdoll, no shooting into the ground, never a path of his own.
    EXPECT_EQ(CountOf(log, "Ztk3Actor__Disableragdollanddieanim "), 1u);
    EXPECT_EQ(kvntest::LogLines(log, "Zactor__Setshootintoground [0-9a-f]+ 0 M06_M06_Secretservice").size(), 1u);
    EXPECT_TRUE(MessageFrames(log, "Agent pathrequest").empty());
    ExpectTheRunsEnd(log);
}

// Saved at frame 900 (the delivery made, the walkies and the briefcase taken, the tease loop
// asleep), restored at once and saved again at the load: the same bytes but for what a restore
// changes by rule, the game's random seed among the same (the game's level control looks up its
// dance animations after the saved seed is read back, and those look-ups draw). The restored run teases at the unsaved run's frame (the
// golden's), takes nothing again, and ends with every object the golden names where the unsaved
// run leaves it.
TEST(M06KitPlay, TheParadeSavedWhileTheTeasingSleepsRestoresSavesAgainAndRunsOn)
{
    std::string golden;
    ASSERT_TRUE(kvntest::ReadFile(kvntest::FixturePath("scenekit/missionm06.trace"), &golden));
    const std::vector<int> unsaved = MessageFrames(golden, "Raymond m06_tease");
    ASSERT_EQ(unsaved.size(), 1u);
    kvntest::TempDir dir;
    const std::string install = kvntest::InstallMission(dir, "M06");
    ASSERT_FALSE(install.empty());
    kvntest::SMissionResave s;
    ASSERT_TRUE(kvntest::PlayMissionSavedAndResaved(install, "M06", kFrames, 900, &s, "BGALQPS", kTimeout));
    const std::string &before = s.before, &after = s.after;
    EXPECT_EQ(MessageFrames(before, "Control m06_moneydelivered"), MessageFrames(golden, "Control m06_moneydelivered"));
    EXPECT_EQ(MessageFrames(before, "Control m06_briefcasepickedup"),
              MessageFrames(golden, "Control m06_briefcasepickedup"));
    EXPECT_TRUE(MessageFrames(after, "Control m06_moneydelivered").empty());
    EXPECT_TRUE(MessageFrames(after, "Control m06_briefcasepickedup").empty());
    EXPECT_EQ(MessageFrames(after, "Raymond m06_tease"), unsaved);
    EXPECT_EQ(CountOf(after, "Silevelcontrol__Settargetnum"), 0u);
    EXPECT_EQ(CountOf(after, "Item__Attachlhand "), 0u);
    EXPECT_EQ(CountOf(after, "Item__Getowner 0 M06_M06_Armedwalkie"), 0u);
    const std::vector<std::string> ends = LinesFrom(golden, "objects at end: ");
    ASSERT_FALSE(ends.empty());
    for (const std::string& line : ends)
        EXPECT_EQ(CountOf(after, line + "\n"), 1u) << line;
    ExpectTheRunsEnd(after);
}

}  // namespace m06kitplay
