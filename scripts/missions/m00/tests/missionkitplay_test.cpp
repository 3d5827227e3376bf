// The kit's mission variants (tests/fixtures/scenekit/missionlevelscene.py: the kit level naming
// the module, the game's level control and the module's on one box) played by the whole program,
// undrawn, with the player walking on the kit's input script: HIDEOUT (the level control over its
// item lists, the canary, the kit's rats sent to their happy place when the walk takes the player
// into a box) and M00 (tests/fixtures/scenekit/missionlevel_m00.py: the briefing started when the
// walk takes him into the box that tells the level control, and then his picking up a watched pen
// sends "itemwatch" to it, which it passes on to the game's; the office story: the flirting
// guard's visit, the secretary sending her boss to the phone, his phone call, her cup and desk,
// the gate guard's dialogue once the briefing and the gate's trigger came, the elevator guard's
// cycle, the frisk guard and the patrol, and the player's walk into the office: the target's
// meeting with him, the pen's hand-over, the call to the secretary and the begging). Each module
// attaches as native code; two runs' script
// traces (runs, messages, calls) are the same, and their condensed form
// (tests/fixtures/kitactorstrace.py) equals the golden tests/fixtures/scenekit/mission<level>.trace
// (written anew with KELVANE_UPDATE_TRACE=1). M00 saved mid-briefing and mid-phone-call, and saved
// mid-meeting, restores, saves again byte for byte at the load, and plays on as the unsaved run
// does.
#include "tests/support/kitmission.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using kvntest::CountOf;
using kvntest::MessageFrames;

kvntest::SMissionRun PlayTwiceAgainstGolden(const std::string& level, const std::string& golden)
{
    return kvntest::PlayMissionTwiceAgainstGolden(level, golden, 600, {"Control", "Canary", "Rat", "HeroGroup"});
}

// The player's walk (the input script's key held from 2 s, 120 frames, to 3 s) takes him into the
// level's box within it; in M00 he then picks up the watched pen (the key pressed at frame 190)
// and, after the gate dialogue, walks east into the office (from frame 650). M00's runs last
// 1,800 frames: the meeting's two lines (5 s each) and the first two beg lines.
constexpr int kWalkFrom = 120, kWalkTo = 180, kPickUp = 190, kOfficeWalk = 650, kM00Frames = 1800;
// A frame of the meeting after the hand-over (the handset dropped at frame 916, the player's line
// at 1199, the pen in his right hand from 1202) and before its end (1506).
constexpr int kMidMeeting = 1300;

// The script commands of a log with the message id (4 hex digits) to the script whose geom's
// ref is `to` (hex), from any sender.
size_t CommandsTo(const std::string& log, const std::string& to, const std::string& id)
{
    const std::string command = " SendScriptCommand " + to + id + " ";
    size_t n = 0;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);)
        n += line.rfind("script sf ", 0) == 0 && line.find(command) != std::string::npos;
    return n;
}

// The log's lines holding `call` and ending in `tail` (line by line: an expression over a whole
// run's log is slow).
size_t LinesWith(const std::string& log, const std::string& call, const std::string& tail)
{
    size_t n = 0;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);)
        n += line.find(call) != std::string::npos && line.size() >= tail.size() &&
             line.compare(line.size() - tail.size(), tail.size(), tail) == 0;
    return n;
}

// The frames of the log's lines holding `what`: each the frame of the last traced message before it.
std::vector<int> FramesOfLines(const std::string& log, const std::string& what)
{
    static const std::string head = "script message: frame ";
    std::vector<int> frames;
    int frame = 0;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(head, 0) == 0)
            frame = std::atoi(line.c_str() + head.size());
        else if (line.find(what) != std::string::npos)
            frames.push_back(frame);
    }
    return frames;
}

// The frame of the first traced message at or after the first line holding `what`.
int FrameOfFirst(const std::string& log, const std::string& what)
{
    const size_t at = log.find(what);
    if (at == std::string::npos)
        return -1;
    const size_t line = log.find("script message: frame ", at);
    return line == std::string::npos ? -1 : std::atoi(log.c_str() + line + 22);
}

TEST(MissionKitPlay, TheHideoutRunsTheSameTwiceAndEqualsItsGolden)
{
    const kvntest::SMissionRun run = PlayTwiceAgainstGolden("HIDEOUT", "missionhideout.trace");
    // Both item lists checked at the start, each of the three rats sent once by the player's
    // walk into the box, the canary on its perch every frame.
    EXPECT_EQ(CountOf(run.log, "Holevelcontrol__Hideoutcheckitem"), 3u);
    for (const char* rat : {"Rat0", "Rat1", "Rat2"}) {
        const std::vector<int> sent = MessageFrames(run.log, std::string(rat) + " ho_happyfunness");
        ASSERT_EQ(sent.size(), 1u) << rat;
        EXPECT_GT(sent[0], kWalkFrom);
        EXPECT_LE(sent[0], kWalkTo);
    }
    EXPECT_GE(CountOf(run.log, "Zgeom__Setposition"), 590u);
}

TEST(MissionKitPlay, TheTutorialRunsTheSameTwiceAndEqualsItsGolden)
{
    const kvntest::SMissionRun run = kvntest::PlayMissionTwiceAgainstGolden(
        "M00", "missionm00.trace", kM00Frames,
        {"Control", "HeroGroup", "SwingKing", "Secretary", "FlirtGuard", "GateGuard", "ElevatorGuard", "FriskGuard",
         "Patrol", "SkPhone", "SeCup"});
    const std::vector<int> entered = MessageFrames(run.log, "Control checkinsideenter");
    ASSERT_EQ(entered.size(), 1u);
    EXPECT_GT(entered[0], kWalkFrom);
    EXPECT_LE(entered[0], kWalkTo);
    EXPECT_EQ(CountOf(run.log, "GateGuard m00_triggergateguardbackup"), 1u);
    // The pen's watch tells the module's level control, which passes the item and the pick-up
    // flag on to its own geom as "m00_itemwatch", where the game's level control takes it.
    std::smatch pen;
    ASSERT_TRUE(std::regex_search(run.log, pen, std::regex("Control itemwatch 8 bytes ([0-9a-f]{8})00000000\n")));
    const std::vector<int> watched = MessageFrames(run.log, "Control itemwatch 8 bytes " + pen[1].str() + "00000000");
    const std::vector<int> passed = MessageFrames(run.log, "Control m00_itemwatch 8 bytes " + pen[1].str() + "00000000");
    ASSERT_EQ(watched.size(), 1u);
    EXPECT_GT(watched[0], kPickUp);
    EXPECT_EQ(passed, watched);
    // The four parts, none of whose sounds the kit has, one a second.
    EXPECT_EQ(CountOf(run.log, "Audio__Playlocaleresource2D"), 4u);
    EXPECT_EQ(CountOf(run.log, "Silevelcontrol__Settargetnum"), 1u);
    const std::string& log = run.log;
    // The flirting guard, told by the box at the player's start, sends the secretary to her flirt
    // spot, walks to the office, starts the target's phone counter (m00_startbuzzcounter 0x965)
    // and flirts with her (the dialogue, its lines missing, ends as it starts); entering his
    // return he tells the level control the office dialogue ended.
    ASSERT_EQ(MessageFrames(log, "FlirtGuard checkinsideenter").size(), 1u);
    // The target's ref: the one actor whose vision range is set to 1100.
    std::smatch vision;
    ASSERT_TRUE(std::regex_search(log, vision, std::regex("Setvisionrangesandfovs ([0-9a-f]+) 1100 ")));
    const std::string king = vision[1].str();
    ASSERT_FALSE(king.empty());
    EXPECT_EQ(CommandsTo(log, king, "0965"), 1u);
    const std::vector<int> flirt = MessageFrames(log, "FlirtGuard enterdialog");
    ASSERT_EQ(flirt.size(), 1u);
    EXPECT_EQ(MessageFrames(log, "Control m00_officedialogended").size(), 1u);
    EXPECT_GT(MessageFrames(log, "Control m00_officedialogended")[0], flirt[0]);
    // Back from the flirt she walks to the office and sends her boss to the phone
    // (m00_startdialog 0x964): their dialogue, then he takes the handset into his left hand,
    // starts his wife's voice and keeps talking: a line on about every other pass while none
    // plays (the kit has none of them), the voice restarted whenever it has no time left (the
    // kit has no sound for it either).
    const std::vector<int> told = MessageFrames(log, "SwingKing enterdialog");
    ASSERT_EQ(told.size(), 1u);
    EXPECT_GT(told[0], flirt[0]);
    EXPECT_EQ(CommandsTo(log, king, "0964"), 1u);
    EXPECT_EQ(LinesWith(log, "Item__Attachlhand ", " M00_Swingking"), 1u);
    // His lines until the player walks into the office (the phone call's).
    const std::vector<int> said = FramesOfLines(log, "Playlocaleresourceasspeech " + king + " p M00_Swingking");
    const std::vector<int> office = MessageFrames(log, "SwingKing checkinsideroomenter");
    ASSERT_EQ(office.size(), 1u);
    const size_t lines = static_cast<size_t>(std::count_if(said.begin(), said.end(), [&](int f) { return f <= office[0]; }));
    EXPECT_GT(lines, 300u);
    // The pick-up sound, the voice started with the handset and again before each line.
    EXPECT_EQ(CountOf(log, "Audio__Playsound3D "), lines + 2);
    // The briefing's second part shows the target in the event camera (m00_swingkingpip 0x962).
    EXPECT_EQ(CommandsTo(log, king, "0962"), 1u);
    EXPECT_EQ(CountOf(log, "Silevelcontrol__Starteventcamera " + king + " 4 0 0 M00_Swingking"), 1u);
    // The secretary's routine: the cup taken at the coffee spot, drunk from and put down at its
    // place, then her desk, where she sits.
    EXPECT_EQ(LinesWith(log, "Item__Attachlhand ", " M00_Secretary"), 1u);
    EXPECT_EQ(LinesWith(log, "Item__Detachlhand ", " M00_Secretary"), 1u);
    const std::vector<int> sat = MessageFrames(log, "Secretary sitdown");
    ASSERT_EQ(sat.size(), 1u);
    EXPECT_GT(sat[0], told[0]);
    // The gate guard: the gate's trigger (the walk's box) and then the briefing's end; he stands
    // 3 s, walks to his gate post and, the player within 400, starts the gate dialogue with the
    // cut-sequence player told at its end (cutsequence_startscene 0x820).
    ASSERT_EQ(MessageFrames(log, "GateGuard checkinsideenter").size(), 1u);
    const int briefed = FrameOfFirst(log, "SendScriptCommand [0-9a-f]+0956 ");
    const std::vector<int> posted = MessageFrames(log, "GateGuard pathfinished");
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_GT(posted[0] - briefed, 180);
    EXPECT_EQ(LinesWith(log, "Dialog__Startdialog ", " p p p M00_M00_Gateguard"), 1u);
    EXPECT_EQ(LinesWith(log, "Dialog__Setnotifytarget ", " 820 M00_M00_Gateguard"), 1u);
    EXPECT_LT(FrameOfFirst(log, "Dialog__Startdialog "), kOfficeWalk);
    // The elevator guard walks to his car spot and keeps his cycle's lines (four to a cycle).
    EXPECT_EQ(MessageFrames(log, "ElevatorGuard pathfinished").size(), 1u);
    EXPECT_GE(CountOf(log, "Playlocaleresourceasspeech") - said.size(), 8u);
    // The frisk guard is told by the walk's box; the patrol walks its lane.
    EXPECT_EQ(MessageFrames(log, "FriskGuard checkinsideenter").size(), 1u);
    EXPECT_GE(MessageFrames(log, "Patrol pathnotify").size(), 10u);
    // The office walk takes the player into the target's room, where he sees him: he stops his
    // wife's voice, turns, takes his meeting place and holds the meeting (its two lines, 5 s
    // each); past its fifth second he takes the pen from the player into his right hand. At its
    // end he calls his secretary (m00_callsecretary 0x963), the level control shows its
    // kill-the-target hint, and he runs to his beg place, drops the pen and begs, a line each 4 s.
    EXPECT_GT(office[0], kOfficeWalk);
    const std::vector<int> met = FramesOfLines(log, "Dialog__Startdialog " + king + " ");
    ASSERT_EQ(met.size(), 1u);
    EXPECT_GE(met[0], office[0]);
    EXPECT_LT(met[0] - office[0], 30);
    const std::vector<int> teleported = FramesOfLines(log, "Pathfinder__Teleportboid " + king + " ");
    ASSERT_EQ(teleported.size(), 1u);
    EXPECT_GE(teleported[0], office[0]);
    EXPECT_LE(teleported[0], met[0]);
    EXPECT_EQ(FramesOfLines(log, "Audio__Stopsound ").size(), 1u);
    const std::vector<int> taken = FramesOfLines(log, "Item__Attachrhand " + king + " ");
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_GT(taken[0] - met[0], 300);
    EXPECT_LT(taken[0] - met[0], 330);
    std::smatch secretary;
    ASSERT_TRUE(std::regex_search(log, secretary, std::regex("Setvisionrangesandfovs ([0-9a-f]+) [0-9 ]+ M00_Secretary")));
    EXPECT_EQ(CommandsTo(log, secretary[1].str(), "0963"), 1u);
    const std::vector<int> hint = MessageFrames(log, "Control m00_killtargethint");
    ASSERT_EQ(hint.size(), 1u);
    EXPECT_GT(hint[0] - met[0], 600);
    EXPECT_EQ(FramesOfLines(log, "Item__Sliprighthanditem " + king + " ").size(), 1u);
    std::vector<int> begged;
    for (int frame : said)
        if (frame >= hint[0])
            begged.push_back(frame);
    ASSERT_EQ(begged.size(), 2u);
    EXPECT_EQ(begged[1] - begged[0], 240);
}

// Saved 1.5 s into the briefing (the walk starts it at frame 162; two parts started, the pen in
// the player's hands) while the target talks on the phone (the handset in his hand, his wife's
// voice on), restored at once and saved again at the load: the two images are the same bytes,
// and the restored run starts the last two parts and leaves the briefing, the target talks on
// without taking the handset again, and the gate guard posts himself and starts the gate
// dialogue at the unsaved run's frames.
TEST(MissionKitPlay, TheTutorialSavedMidBriefingRestoresSavesAgainAlikeAndRunsOn)
{
    kvntest::TempDir dir;
    const std::string install = kvntest::InstallMission(dir, "M00");
    ASSERT_FALSE(install.empty());
    kvntest::SMissionResave s;
    ASSERT_TRUE(kvntest::PlayMissionSavedAndResaved(install, "M00", 700, 256, &s));
    const std::string &before = s.before, &after = s.after;
    EXPECT_EQ(CountOf(before, "Audio__Playlocaleresource2D"), 2u);
    EXPECT_EQ(CountOf(after, "Audio__Playlocaleresource2D"), 2u);
    // m00_missionbriefingdone (0x956) to the gate guard, once, after the restore.
    const std::string done = "SendScriptCommand [0-9a-f]+0956 ";
    EXPECT_EQ(kvntest::LogLines(before, done).size(), 0u);
    EXPECT_EQ(kvntest::LogLines(after, done).size(), 1u);
    EXPECT_EQ(LinesWith(before, "Item__Attachlhand ", " M00_Swingking"), 1u);
    EXPECT_TRUE(LinesWith(after, "Item__Attachlhand ", " M00_Swingking") == 0);
    EXPECT_GT(LinesWith(after, "Playlocaleresourceasspeech ", " p M00_Swingking"), 100u);
    std::string golden;
    ASSERT_TRUE(kvntest::ReadFile(kvntest::FixturePath("scenekit/missionm00.trace"), &golden));
    EXPECT_EQ(MessageFrames(after, "GateGuard pathfinished"), MessageFrames(golden, "GateGuard pathfinished"));
    EXPECT_EQ(CountOf(after, "Dialog__Startdialog "), 1u);
}

// Saved mid-meeting after the hand-over (the handset lying where he dropped it, the pen in his
// right hand), restored at once and saved again at the load: the two images are the same bytes,
// and the restored run neither starts the meeting again nor teleports him nor takes the pen
// again; it ends the meeting, runs to the beg place and drops the pen at the unsaved run's frames.
TEST(MissionKitPlay, TheTutorialSavedMidMeetingRestoresSavesAgainAlikeAndRunsOn)
{
    kvntest::TempDir dir;
    const std::string install = kvntest::InstallMission(dir, "M00");
    ASSERT_FALSE(install.empty());
    kvntest::SMissionResave s;
    ASSERT_TRUE(kvntest::PlayMissionSavedAndResaved(install, "M00", 1600, kMidMeeting, &s));
    const std::string &before = s.before, &after = s.after;
    EXPECT_EQ(LinesWith(before, "Dialog__Startdialog ", " p p p M00_Swingking"), 1u);
    EXPECT_EQ(LinesWith(before, "Item__Sliplefthanditem ", " M00_Swingking"), 1u);
    EXPECT_EQ(LinesWith(before, "Item__Attachrhand ", " M00_Swingking"), 1u);
    EXPECT_TRUE(LinesWith(after, "Dialog__Startdialog ", " p p p M00_Swingking") == 0);
    EXPECT_TRUE(LinesWith(after, "Pathfinder__Teleportboid ", " p M00_Swingking") == 0);
    EXPECT_TRUE(LinesWith(after, "Item__Sliplefthanditem ", " M00_Swingking") == 0);
    EXPECT_TRUE(LinesWith(after, "Item__Attachrhand ", " M00_Swingking") == 0);
    EXPECT_EQ(LinesWith(after, "Item__Sliprighthanditem ", " M00_Swingking"), 1u);
    std::string golden;
    ASSERT_TRUE(kvntest::ReadFile(kvntest::FixturePath("scenekit/missionm00.trace"), &golden));
    // The meeting's end and the run to the beg place at the golden's frames.
    for (const char* what : {"Control m00_killtargethint", "SwingKing pathfinished"}) {
        std::vector<int> want;
        for (int frame : MessageFrames(golden, what))
            if (frame > kMidMeeting)
                want.push_back(frame);
        EXPECT_FALSE(want.empty()) << what;
        EXPECT_EQ(MessageFrames(after, what), want) << what;
    }
}

}  // namespace
