// The kit's M06 variant (tests/fixtures/scenekit/missionlevel_m06.py: the kit level naming
// "M06.ps2", the game's level control of M06 and the module's on one box, the three targets as
// walkie carriers in the Hall (the third the assassins' leader) with their walkie list, the
// guards' suit, the secret service agent, and the money delivery: the delivery guy with his three
// routes and the suitcase, his friend, the office, hotel and door guards, a frisk point and the
// place-item spot at the drop point) played by the whole program, undrawn, with the player walking
// on the kit's input script into the door guard's box, picking up a walkie, stepping back out of
// the box, taking the briefcase and walking back into the box. The module attaches as native
// code; the level control registers the three targets and hides the exit at the start. The guy
// walks his drawn route to its notice point and announces himself; the leader has the office
// guard tell the guy to put the suitcase down, which delivers the money (the info line, the event
// camera, the suitcase at the drop point, the level control told); the leader sits 10 s by his
// wait point, receives the money (a delivery the level control knows: no impersonation), walks to
// his post and reports over the walkie, which tells the other two; the level control teases an
// assassin 30 to 44 s after the delivery and passes the briefcase on. The friend chats with the
// guy, the hotel guard keeps his post, the door guard keeps silent in the level's first 30 s and
// turns the player's suit away after them. Two runs' script traces are the same and their
// condensed form equals the golden tests/fixtures/scenekit/missionm06.trace (written anew with
// KELVANE_UPDATE_TRACE=1). On the variant's second input script the player makes the delivery
// himself in the delivery suit, and that run is saved while the leader waits for him.
#include "tests/support/kitmission.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

// A namespace of its own: the kit-play tests share unity batches.
namespace m06kitplay {

using kvntest::CountOf;
using kvntest::MessageFrames;

// The runs: 2,880 frames (a frame is 17 ticks of 1/1024 s: some 48 s; the first tease comes 30 to
// 44 s after the delivery), the walk into the door's box between frames 120 and 180, the walkie
// picked up at frame 190, the step back out of the box until frame 290, the briefcase at frame
// 2100, the walk back into the box from frame 2200.
constexpr int kFrames = 2880, kParadeWalkTo = 180, kBriefcaseKey = 2100, kDoorReturn = 2200, kTicksPerFrame = 17;
constexpr int kTimeout = 180;
constexpr int FramesOf(int seconds)
{
    return seconds * 1024 / kTicksPerFrame;
}

const std::vector<std::string> kActors = {"Control",     "HeroGroup",      "Raymond",     "Angelina",
                                          "Leader",      "Agent",          "Walkie",      "Briefcase",
                                          "DeliveryGuy", "DeliveryFriend", "OfficeGuard", "HotelGuard",
                                          "DoorGuard",   "Suitcase"};

// The addressee of each traced script command with the message id (4 hex digits), in order.
std::vector<std::string> ScriptCommandTargets(const std::string& log, const std::string& id)
{
    std::vector<std::string> out;
    for (const std::string& line : kvntest::LogLines(log, "script sf [0-9a-f]+ SendScriptCommand [0-9a-f]+" + id + " ")) {
        const size_t word = line.rfind(' ', line.size() - 2) + 1;
        out.push_back(line.substr(word, line.size() - 1 - word - id.size()));
    }
    return out;
}

// The script object a class's runs name ("script run <object> <class> ..."), "" when none ran.
std::string ObjectOf(const std::string& log, const std::string& cls)
{
    const std::vector<std::string> runs = kvntest::LogLines(log, "script run [0-9a-f]+ " + cls + " ");
    return runs.empty() ? std::string() : runs[0].substr(11, runs[0].find(' ', 11) - 11);
}

// For each script command `from` sends `to` with the message id (4 hex digits), the frame of the
// first message line logged after it: the frame the command was sent in.
std::vector<int> ScriptCommandFrames(const std::string& log, const std::string& from, const std::string& to,
                                     const std::string& id)
{
    static const std::string head = "script message: frame ";
    const std::string sent = "script sf " + from + " SendScriptCommand " + to + id + " ";
    std::vector<int> frames;
    for (size_t at = log.find(sent); at != std::string::npos; at = log.find(sent, at + 1)) {
        const size_t next = log.find("\n" + head, at);
        if (next != std::string::npos)
            frames.push_back(std::stoi(log.substr(next + 1 + head.size())));
    }
    return frames;
}

// What holds at the parade's end: who owns the walkies and the briefcase, what the player
// carries, and the suitcase lying at the drop point.
void ExpectTheRunsEnd(const std::string& log)
{
    EXPECT_EQ(CountOf(log, "items at end: WalkieRaymond owner Raymond "), 1u);
    EXPECT_EQ(CountOf(log, "items at end: WalkieAngelina owner Angelina "), 1u);
    EXPECT_EQ(CountOf(log, "items at end: WalkieLeader owner Leader "), 1u);
    EXPECT_EQ(CountOf(log, "items at end: WalkieSpare owner Hero "), 1u);
    EXPECT_EQ(CountOf(log, "items at end: Briefcase owner Hero "), 1u);
    EXPECT_EQ(CountOf(log, "inventory 2: WalkieSpare, Briefcase"), 1u);
    EXPECT_EQ(CountOf(log, "items at end: Suitcase owner - state 1 world (118.000, 0.000, 235.000)"), 1u);
}

// The lines of `text` holding both `first` and, after it, `second`.
size_t LinesWith(const std::string& text, const std::string& first, const std::string& second)
{
    size_t n = 0;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const size_t at = line.find(first);
        n += at != std::string::npos && line.find(second, at + first.size()) != std::string::npos;
    }
    return n;
}

// The single frame of a message that must come once.
int OnlyFrame(const std::string& log, const std::string& what)
{
    const std::vector<int> frames = MessageFrames(log, what);
    EXPECT_EQ(frames.size(), 1u) << what;
    return frames.empty() ? -1 : frames[0];
}

TEST(M06KitPlay, TheParadeRunsTheSameTwiceAndEqualsItsGolden)
{
    const kvntest::SMissionRun run =
        kvntest::PlayMissionTwiceAgainstGolden("M06", "missionm06.trace", kFrames, kActors, kTimeout);
    const std::string& log = run.log;
    EXPECT_EQ(CountOf(log, "Silevelcontrol__Settargetnum"), 3u);
    EXPECT_EQ(MessageFrames(log, "Exit actionhide").size(), 1u);
    // The delivery: at his route's notice point (code 1) the guy, suitcase in hand, tells the
    // level control he is in the meeting and the leader that he is ready; the leader at once has
    // the office guard tell him to put it down; the guard walks to his post and does; the guy shows
    // the info line and the event camera (type 11), puts the suitcase down at the drop point,
    // tells the level control the money is delivered and leaves the meeting, then walks his
    // after-delivery list.
    const int notified = OnlyFrame(log, "DeliveryGuy waypointnotify");
    EXPECT_EQ(LinesWith(log, "DeliveryGuy waypointnotify 8 bytes ", "01000000"), 1u);
    EXPECT_EQ(OnlyFrame(log, "Control m06_assassininmeeting 1 bytes 01"), notified);
    EXPECT_EQ(OnlyFrame(log, "Leader m06_deliversuitcaseready"), notified);
    const int told = OnlyFrame(log, "OfficeGuard telldeliveryguytoputdownsuitcase");
    EXPECT_EQ(told, notified + 1);
    // The order goes to the guy's script straight (a script command, putdownsuitcase 0xa4e), once.
    const std::string guy = ObjectOf(log, "M06_M06_Deliveryguy");
    ASSERT_FALSE(guy.empty());
    const std::vector<int> ordered = ScriptCommandFrames(log, ObjectOf(log, "M06_M06_Costumeguardoffice"), guy, "0a4e");
    ASSERT_EQ(ordered.size(), 1u);
    EXPECT_EQ(CountOf(log, " SendScriptCommand " + guy + "0a4e "), 1u);
    EXPECT_TRUE(MessageFrames(log, "DeliveryGuy putdownsuitcase").empty());
    const int putDown = ordered[0];
    EXPECT_GT(putDown, told);
    const std::vector<int> arrived = MessageFrames(log, "OfficeGuard pathfinished");
    EXPECT_EQ(std::count(arrived.begin(), arrived.end(), putDown - 1), 1);
    EXPECT_EQ(CountOf(log, "Tk3Gui__Displaypipinfo p M06_M06_Deliveryguy"), 1u);
    EXPECT_EQ(LinesWith(log, "Silevelcontrol__Starteventcamera ", " b 0 0 M06_M06_Deliveryguy"), 1u);
    const int delivered = OnlyFrame(log, "Control m06_moneydelivered");
    EXPECT_EQ(delivered, putDown + 1);
    EXPECT_EQ(OnlyFrame(log, "Control m06_assassininmeeting 1 bytes 00"), delivered);
    EXPECT_GE(MessageFrames(log, "DeliveryGuy pathnotify").size(), 10u);
    // Passed on to the leader (a script command, m06_moneydelivered 0xa46), once.
    const std::vector<std::string> leader = ScriptCommandTargets(log, "0a46");
    ASSERT_EQ(leader.size(), 1u);
    // The leader's wait: to his wait point, onto the chair by it for 10 s, then the receipt: the
    // delivery known (no impersonation), to his post and the report over the walkie, whose end
    // tells the other two assassins.
    const int sat = OnlyFrame(log, "Leader sitdown");
    EXPECT_GT(sat, notified);
    EXPECT_EQ(CountOf(log, "Silevelcontrol__Incimpersonations"), 0u);
    const int reported = OnlyFrame(log, "Raymond m06_moneydelivered");
    EXPECT_EQ(OnlyFrame(log, "Angelina m06_moneydelivered"), reported);
    EXPECT_GE(reported - sat, FramesOf(10));
    EXPECT_LE(reported - sat, FramesOf(14));
    // The briefcase taken after the delivery: the game's level control tells "Control", which
    // passes it on (m06_briefcasepickedup 0x8d3) to the leader and to its listener.
    const std::vector<int> briefcase = MessageFrames(log, "Control m06_briefcasepickedup");
    ASSERT_EQ(briefcase.size(), 1u);
    EXPECT_GT(briefcase[0], kBriefcaseKey);
    const std::vector<std::string> toldOf = ScriptCommandTargets(log, "08d3");
    ASSERT_EQ(toldOf.size(), 2u);
    EXPECT_EQ(toldOf[0], leader[0]);
    EXPECT_NE(toldOf[1], leader[0]);
    // The first tease to target 2, 30 to 44 s after the delivery.
    const std::vector<int> teased = MessageFrames(log, "Raymond m06_tease");
    ASSERT_EQ(teased.size(), 1u);
    EXPECT_GE(teased[0] - delivered, FramesOf(30));
    EXPECT_LE(teased[0] - delivered, FramesOf(44) + 2);
    EXPECT_TRUE(MessageFrames(log, "Angelina m06_tease").empty());
    // The carriers: the two carriers and the leader ask the level control for the guards'
    // outfit; Raymond and the leader take their walkies where they stand, Angelina walks to hers
    // first and back to her post; the guy takes his suitcase into his left hand.
    EXPECT_EQ(CountOf(log, "Silevelcontrol__Getlevelcontrol M06_M06_Armedwalkie"), 2u);
    EXPECT_TRUE(MessageFrames(log, "Raymond pathrequest").empty());
    const std::vector<int> walked = MessageFrames(log, "Angelina pathfinished");
    ASSERT_EQ(walked.size(), 2u);
    EXPECT_EQ(CountOf(log, "Item__Attachlhand "), 4u);
    EXPECT_EQ(LinesWith(log, "Item__Attachlhand ", " M06_M06_Deliveryguy"), 1u);
    // The agent: no ragdoll, no shooting into the ground, never a path of his own.
    EXPECT_EQ(CountOf(log, "Ztk3Actor__Disableragdollanddieanim "), 1u);
    EXPECT_EQ(kvntest::LogLines(log, "Zactor__Setshootintoground [0-9a-f]+ 0 M06_M06_Secretservice").size(), 1u);
    EXPECT_TRUE(MessageFrames(log, "Agent pathrequest").empty());
    // The friend goes to her post and chats with the guy before his delivery.
    const std::vector<int> chat = MessageFrames(log, "DeliveryFriend enterdialog");
    ASSERT_GE(chat.size(), 1u);
    EXPECT_LT(chat[0], notified);
    EXPECT_EQ(MessageFrames(log, "DeliveryGuy enterdialog").size(), chat.size());
    // The hotel guard keeps his post (a wait there), never a walk every frame.
    EXPECT_LE(MessageFrames(log, "HotelGuard pathrequest").size(), 4u);
    // The door guard: the player in his own suit, the suit the door turns away, enters his box
    // in the level's first 30 s (silence) and again after them: he turns to the player and speaks
    // the bird-terrorist line, once.
    const std::vector<int> door = MessageFrames(log, "DoorGuard checkinsideenter");
    ASSERT_EQ(door.size(), 2u);
    EXPECT_LE(door[0], kParadeWalkTo);
    EXPECT_GT(door[1], kDoorReturn);
    EXPECT_EQ(MessageFrames(log, "DoorGuard checkinsideleave").size(), 1u);
    EXPECT_EQ(LinesWith(log, "Ztk3Actor__Playlocaleresourceasspeech ", " M06_M06_Costumeguarddoor"), 1u);
    ExpectTheRunsEnd(log);
}

// The player's own delivery, on the variant's second input script (suit.txt) and saved while the
// leader waits for him: the pick-up key at frame 160 changes him into the delivery suit from its
// clothes, the walk from frame 285 takes him into the check area by the office (the leader and
// the office guard told), the pick-up key at 345 takes the briefcase container and the use key at
// 440 places it at the place-item spot. The leader, the suit the delivery guy's and the money not
// delivered, waits: he has the office guard tell the player (not the guy) to put it down, walks
// to his wait point and sits while the player is near. Saved on his chair (frame 395, the player's
// pick-up of the case under way), restored at once and saved again at the load alike but for what
// a restore changes by rule (the game's random seed among the same), the game runs on: the pick-up
// ends, the placed case tells the leader and the office guard ("itemplaced"); the leader receives
// money the level control does not know of (it is told, an impersonation counted), walks to his
// post and reports over the walkie, which tells the other two; the office guard reacts with its
// line. The guy, announced at his notice point, never gets the order and keeps his suitcase.
constexpr int kSuitFrames = 780, kSuitSave = 395, kSuitChange = 160, kSuitPlace = 440;

TEST(M06KitPlay, TheDeliverySuitRunSavedWhileTheLeaderWaitsRestoresSavesAgainAndRunsOn)
{
    kvntest::TempDir dir;
    const std::string install = kvntest::InstallMission(dir, "M06");
    ASSERT_FALSE(install.empty());
    std::string suit;
    ASSERT_TRUE(kvntest::ReadFile(install + "/suit.txt", &suit));
    ASSERT_TRUE(kvntest::WriteFile(install + "/input.txt", suit));
    kvntest::SMissionResave s;
    ASSERT_TRUE(kvntest::PlayMissionSavedAndResaved(install, "M06", kSuitFrames, kSuitSave, &s, "BGALQPS", kTimeout));
    const std::string &before = s.before, &after = s.after;
    // Before the save: the change of clothes, then the check area (both told in one frame), the
    // leader's wait at once (the order to the office guard, again when the guy announces himself),
    // his sit; the office guard at its post speaks to the player and sends no put-down order.
    const int changed = OnlyFrame(before, "Control teskerchangeclothes");
    EXPECT_GE(changed, kSuitChange);
    const int entered = OnlyFrame(before, "Leader checkinsideenter");
    EXPECT_GT(entered, changed);
    EXPECT_EQ(OnlyFrame(before, "OfficeGuard checkinsideenter"), entered);
    const std::vector<int> told = MessageFrames(before, "OfficeGuard telldeliveryguytoputdownsuitcase");
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0], entered + 1);
    EXPECT_EQ(told[1], OnlyFrame(before, "Leader m06_deliversuitcaseready"));
    const int sat = OnlyFrame(before, "Leader sitdown");
    EXPECT_GT(sat, told[1]);
    EXPECT_LT(sat, kSuitSave);
    EXPECT_GE(LinesWith(before, "Ztk3Actor__Playlocaleresourceasspeech ", " M06_M06_Costumeguardoffice"), 1u);
    const std::string guy = ObjectOf(before, "M06_M06_Deliveryguy");
    ASSERT_FALSE(guy.empty());
    EXPECT_EQ(CountOf(s.log, "SendScriptCommand " + guy + "0a4e "), 0u);
    EXPECT_TRUE(MessageFrames(before, "Control m06_moneydelivered").empty());
    // After the load: the placing tells both, the receipt tells the level control of the money
    // (notify 1) and counts the impersonation, the report tells the other two.
    const int placed = OnlyFrame(after, "Leader itemplaced");
    EXPECT_GE(placed, kSuitPlace);
    EXPECT_EQ(OnlyFrame(after, "OfficeGuard itemplaced"), placed);
    EXPECT_EQ(OnlyFrame(after, "Control m06_moneydelivered"), placed + 1);
    EXPECT_EQ(CountOf(after, "Silevelcontrol__Incimpersonations"), 1u);
    const int reported = OnlyFrame(after, "Raymond m06_moneydelivered");
    EXPECT_GT(reported, placed);
    EXPECT_EQ(OnlyFrame(after, "Angelina m06_moneydelivered"), reported);
    EXPECT_GE(LinesWith(after, "Ztk3Actor__Playlocaleresourceasspeech ", " M06_M06_Costumeguardoffice"), 1u);
    EXPECT_TRUE(MessageFrames(after, "Leader checkinsideenter").empty());
    EXPECT_TRUE(MessageFrames(after, "Control teskerchangeclothes").empty());
    EXPECT_EQ(CountOf(after, "items at end: DeliveryCase owner - state 1 world (-200.000, 0.000, 340.000)"), 1u);
    EXPECT_EQ(CountOf(after, "items at end: Suitcase owner DeliveryGuy "), 1u);
}

}  // namespace m06kitplay
