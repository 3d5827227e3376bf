// The kit's M11 variant (tests/fixtures/scenekit/missionlevel_m11.py: the game's M11 level control
// and the module's on the box "Control", the projector, pyro, karaoke and rig controllers, and in
// the Hall the CIA agent with his suitcase, his restroom, the bar girl, the elevator, the VIP room
// and the party arranger) played by the whole program, undrawn, with the player walking into six
// boxes and back out: up to heaven, the laptop checked, the film switched on, the karaoke started
// and a pyro sweep cued while the effects are off; back down to hell, the film off (its beam out
// 8 s later), the song stopped and a burst cued that fires. Meanwhile the agent makes his restroom
// visits, talks to the bar girl, rides to the VIP room, holds his two dialogues with the arranger,
// exchanges the weapon (his suitcase back on the floor, where the player takes it) and sits down
// for the cuddle; the player's walk back in switches the film on again while he sits, which raises
// his projector alert. Two runs' script traces are the same, and their condensed form equals the
// golden tests/fixtures/scenekit/missionm11.trace (written anew with KELVANE_UPDATE_TRACE=1).
// Saved mid-exchange while the beam waits to go out, the run restores, saves again alike and runs on.
#include "tests/support/kitmission.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <string_view>
#include <vector>

namespace {

using kvntest::CountOf;
using kvntest::MessageFrames;

// The input script: the walk in between frames 120 and 180, back out between 900 and 960, the
// suitcase taken at 1400 and the walk back in between 2150 and 2210.
constexpr int kFrames = 2600, kWalkFrom = 120, kWalkTo = 180, kOutFrom = 900, kOutTo = 960,
              kBackIn = 2150;

// Where in the log each line `take` accepts stands (its offset), in order; line by line, as a
// regular expression over a whole run's log is slow.
template <typename Take>
std::vector<size_t> Offsets(const std::string& log, Take take)
{
    std::vector<size_t> at;
    for (size_t from = 0; from < log.size();) {
        size_t end = log.find('\n', from);
        if (end == std::string::npos)
            end = log.size();
        if (take(std::string_view(log).substr(from, end - from)))
            at.push_back(from);
        from = end + 1;
    }
    return at;
}

// The agent's message `id` (four hex digits after the receiver's ref) sent to a script.
std::vector<size_t> Sent(const std::string& log, std::string_view id)
{
    return Offsets(log, [id](std::string_view l) {
        constexpr std::string_view head = "script sf ", send = " SendScriptCommand ";
        const size_t at = l.find(send);
        if (l.substr(0, head.size()) != head || at == std::string_view::npos)
            return false;
        const std::string_view word = l.substr(at + send.size(), l.find(' ', at + send.size()) - at - send.size());
        return word.size() > id.size() && word.substr(word.size() - id.size()) == id;
    });
}

// The agent's calls of the native `call`.
std::vector<size_t> AgentCalls(const std::string& log, const std::string& call)
{
    const std::string name = " " + call + " ";
    return Offsets(log, [&name](std::string_view l) {
        constexpr std::string_view head = "script call ", cls = " M11_M11_Agentcia";
        return l.substr(0, head.size()) == head && l.find(name) != std::string_view::npos && l.size() > cls.size() &&
               l.substr(l.size() - cls.size()) == cls;
    });
}

// The agent's story in the run: three restroom visits (the other zone entered at his first, so
// two more count down), the bar girl, the elevator, the VIP room, the meetings and the exchange,
// the seat and the cuddle, the alert when the film starts while he sits, then the wandering wait,
// and the player holding his suitcase attacked.
void ExpectTheAgent(const std::string& log)
{
    // His case: taken into the left hand at the start, put down and taken up again at the toilet
    // and at the sink on each of three visits, then left on the floor at the exchange.
    const std::vector<size_t> attach = AgentCalls(log, "Item__Attachlhand");
    const std::vector<size_t> detach = AgentCalls(log, "Item__Detachlhand");
    ASSERT_EQ(attach.size(), 7u);
    ASSERT_EQ(detach.size(), 7u);
    // The bar girl: told of his approach after the last visit only, she calls him over (her call
    // comes each time he leaves her spot; he takes it only while waiting for her); the talk's
    // event camera and the done-talking word.
    const std::vector<size_t> approach = Sent(log, "0ac2"), done = Sent(log, "0ac6");
    ASSERT_EQ(approach.size(), 1u);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_GT(approach[0], attach[6]);
    EXPECT_EQ(MessageFrames(log, "Agent evm11_agenttalktofemaleheaven").size(), 3u);
    EXPECT_EQ(AgentCalls(log, "Silevelcontrol__Starteventcameralookatgeom").size(), 1u);
    EXPECT_GT(done[0], approach[0]);
    // The elevator: its door seen on the walk there, the camera cancelled as he leaves the walk
    // (2343 to himself), the arranger told of his arrival and, in the VIP room, of his coming in.
    ASSERT_EQ(MessageFrames(log, "Agent evm11_enteringelevatorheaven").size(), 1u);
    const std::vector<size_t> cancel = Sent(log, "0927"), arrived = Sent(log, "0ac7"), inRoom = Sent(log, "0ac8");
    ASSERT_EQ(cancel.size(), 1u);
    ASSERT_EQ(arrived.size(), 1u);
    ASSERT_FALSE(inRoom.empty());
    EXPECT_GT(cancel[0], done[0]);
    EXPECT_GT(arrived[0], cancel[0]);
    EXPECT_GT(inRoom[0], arrived[0]);
    // The meetings: the arranger ready, stages 1 and 2 each with a dialogue opened, then the
    // exchange (the info line, the case off his hand and back to its floor place, the item shown
    // and the case unpacked), stage 3, the sit-down's word and the seat.
    ASSERT_EQ(MessageFrames(log, "Agent evm11_arrangerreadyshow").size(), 1u);
    const std::vector<size_t> stages = Sent(log, "0acc"), sit = Sent(log, "0ac9");
    ASSERT_EQ(stages.size(), 3u);
    ASSERT_EQ(sit.size(), 1u);
    EXPECT_EQ(MessageFrames(log, "PartyArranger enterdialog").size(), 2u);
    const std::vector<size_t> info = AgentCalls(log, "Tk3Gui__Displaypipinfo");
    const std::vector<size_t> shown = AgentCalls(log, "Item__Showitem");
    ASSERT_EQ(info.size(), 1u);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_GT(info[0], stages[1]);
    EXPECT_GT(detach[6], info[0]);
    EXPECT_GT(shown[0], detach[6]);
    EXPECT_GT(stages[2], shown[0]);
    EXPECT_EQ(AgentCalls(log, "Zgeom__Copyobjectposdir").size(), 2u);
    EXPECT_EQ(AgentCalls(log, "Item__Playanimsegment").size(), 1u);
    EXPECT_GT(sit[0], stages[2]);
    const std::vector<size_t> seated = AgentCalls(log, "Ztk3Actor__Sitdown");
    ASSERT_EQ(seated.size(), 1u);
    EXPECT_GT(seated[0], sit[0]);
    // The cuddle while he sits; the film on again (the player's walk back in) raises the alert:
    // up from the seat, the arranger called to help (2776), the weapon drawn and put away, back
    // to the wandering wait.
    const std::vector<int> cuddle = MessageFrames(log, "Agent evm11cuddlestart");
    const std::vector<int> film = MessageFrames(log, "Agent evm11_projectorturnedon");
    ASSERT_EQ(cuddle.size(), 1u);
    ASSERT_EQ(film.size(), 2u);
    EXPECT_LT(film[0], kWalkTo);
    EXPECT_GT(film[1], kBackIn);
    EXPECT_GT(film[1], MessageFrames(log, "Agent evm11_arrangerdonecuddle").at(0));
    const std::vector<size_t> help = Sent(log, "0ad8"), up = AgentCalls(log, "Ztk3Actor__Situp");
    const std::vector<size_t> draw = AgentCalls(log, "Ztk3Actor__Pullweapon");
    ASSERT_EQ(help.size(), 1u);
    ASSERT_EQ(up.size(), 1u);
    ASSERT_EQ(draw.size(), 2u);  // the alert's, and the attack's at the end
    EXPECT_GT(up[0], seated[0]);
    EXPECT_GT(help[0], up[0]);
    EXPECT_GT(draw[0], help[0]);
    EXPECT_GT(AgentCalls(log, "Ztk3Actor__Holsterweapon").back(), draw[0]);
    // The film's first start (in the restroom, not seated) raised nothing: one call for help. The
    // alert's end sends him into the VIP room's part again from outside it (2760 once more), and
    // he walks his wander spots (each a use object asked for its controller).
    EXPECT_GT(inRoom.back(), draw[0]);
    EXPECT_GT(AgentCalls(log, "Scene__Objecthascontroller").back(), inRoom.back());
    // The player took the case from the floor: seen with it, he is attacked.
    EXPECT_EQ(CountOf(log, "items at end: Suitcase owner Hero"), 1u);
    const std::vector<size_t> attack = AgentCalls(log, "Fightcontroller__Attackingtarget");
    ASSERT_FALSE(attack.empty());
    EXPECT_GT(attack[0], inRoom.back());
    EXPECT_GT(draw[1], attack[0]);
}

TEST(M11KitPlay, TheLevelControlsAndTheAgentRunTheSameTwiceAndEqualTheGolden)
{
    const kvntest::SMissionRun run = kvntest::PlayMissionTwiceAgainstGolden(
        "M11", "missionm11.trace", kFrames,
        {"Control", "Projector", "Pyro", "Karaoke", "RigController", "HeroGroup", "Agent", "PartyArranger"}, 150);
    const std::string& log = run.log;
    ExpectTheAgent(log);
    // The four targets registered, the two later objectives hidden, the exit hidden at the start.
    EXPECT_EQ(CountOf(log, "Silevelcontrol__Settargetnum"), 4u);
    EXPECT_EQ(CountOf(log, "Silevelcontrol__Hideobjective"), 2u);
    EXPECT_EQ(MessageFrames(log, "ExitAction actionhide").size(), 1u);
    // Up to heaven and the laptop on the way in, down to hell on the way out, up again on the
    // walk back in.
    const std::vector<int> heaven = MessageFrames(log, "Control evm11_enterheaven");
    const std::vector<int> laptop = MessageFrames(log, "Control m11_checklaptop");
    const std::vector<int> hell = MessageFrames(log, "Control evm11_enterhell");
    ASSERT_EQ(heaven.size(), 2u) << log.substr(0, 3000);
    ASSERT_EQ(laptop.size(), 2u);
    ASSERT_EQ(hell.size(), 1u);
    EXPECT_GT(heaven[0], kWalkFrom);
    EXPECT_LE(laptop[0], kWalkTo);
    EXPECT_GT(hell[0], kOutFrom);
    EXPECT_LE(hell[0], kOutTo + 10);
    EXPECT_GT(heaven[1], kBackIn);
    EXPECT_EQ(CountOf(log, "Silevelcontrol__Unhideobjective"), 4u);
    EXPECT_EQ(CountOf(log, "M11Levelcontrol__Usecomputer"), 2u);
    EXPECT_EQ(CountOf(log, "M11Levelcontrol__Disablecrowdframeupdate"), 3u);
    // The pyro controller and the arranger told the effects are live at the start, not in heaven,
    // live in hell, not in heaven again (id 0x0b03, to the scripts only).
    EXPECT_EQ(kvntest::LogLines(log, "script sf [0-9a-f]+ SendScriptCommand [0-9a-f]+0b03 ").size(), 8u);
    // The film on and off and on again: the player works the projector three times, the beam goes
    // out 8 s after the film (the frames' 0.9 s switch and 8 s wait).
    const std::vector<int> on = MessageFrames(log, "Projector evm11_projectorturnedon");
    const std::vector<int> off = MessageFrames(log, "Projector evm11_projectorturnedoff");
    ASSERT_EQ(on.size(), 2u);
    ASSERT_EQ(off.size(), 1u);
    EXPECT_EQ(CountOf(log, "M11Levelcontrol__Operateprojector"), 3u);
    EXPECT_EQ(CountOf(log, "M11Levelcontrol__Startprojector"), 3u);
    EXPECT_GT(on[0], kWalkFrom);
    EXPECT_GT(off[0], kOutFrom);
    EXPECT_GT(on[1], kBackIn);
    // Root's four, the beam after the switch-on, the film's three at the switch-off, the beam,
    // the beam after the second switch-on.
    EXPECT_EQ(kvntest::LogLines(log, "script call [0-9a-f]+ Zgeom__Makeinactive .*M11_M11_Projectorcontroller").size(),
              10u);
    // The karaoke: its start reaches the game's level control and then the controller, which
    // watches the song's time until the stop on the way out and then tells the level control;
    // started again on the walk back in.
    const std::vector<int> sing = MessageFrames(log, "Karaoke evm11_startkaraoke");
    ASSERT_EQ(sing.size(), 2u);
    EXPECT_EQ(MessageFrames(log, "Control evm11_startkaraoke"), sing);
    const std::vector<int> stop = MessageFrames(log, "Karaoke evm11_stopkaraoke");
    const std::vector<int> told = MessageFrames(log, "Control evm11_stopkaraoke");
    ASSERT_EQ(stop.size(), 1u);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_GT(stop[0], kOutFrom);
    EXPECT_GE(told[0], stop[0]);
    EXPECT_GT(CountOf(log, "M11Levelcontrol__Karoketimeplayed"), 10u);
    // The pyro controller: the sweeps cued upstairs (effects off) fire nothing; the burst cued in
    // hell has the level control set off both sets' two pairs, each shot with its sound. A box's
    // message gives the box's ref for the side mode, which fires side 0 with one line each.
    ASSERT_EQ(MessageFrames(log, "Pyro ev_m11pyrosweepleft").size(), 2u);
    const std::vector<int> burst = MessageFrames(log, "Pyro ev_m11pyroburstall");
    ASSERT_EQ(burst.size(), 1u);
    EXPECT_GT(burst[0], hell[0]);
    const std::vector<int> shots = MessageFrames(log, "Control m11_sendacticaterecursive");
    ASSERT_EQ(shots.size(), 4u);
    EXPECT_GE(shots[0], burst[0]);
    for (const char* launcher : {"S0 activate", "S2 activate", "F0 activate", "F2 activate"})
        EXPECT_EQ(MessageFrames(log, launcher).size(), 1u) << launcher;
    EXPECT_EQ(kvntest::LogLines(log, "script call [0-9a-f]+ Audio__Playsound3D .*M11_M11_Pyrocontroller").size(), 4u);
    EXPECT_EQ(kvntest::LogLines(log, "Scripts: M11: pyro cue 28(05|14) with side mode [0-9]+ fires side 0").size(), 3u);
    // Idle at the start, then out of it and back for each of the three cues (id 0x0af3, to the
    // arranger).
    EXPECT_EQ(kvntest::LogLines(log, "script sf [0-9a-f]+ SendScriptCommand [0-9a-f]+0af3 ").size(), 7u);
}

// Saved at frame 1310 (the film off, the beam waiting its 8 s; the agent after his second
// dialogue, on his way to the exchange with the suitcase in his hand), restored at once and saved
// again at the load: the same bytes, and the restored run puts the beam out without a new switch
// and goes on with the exchange, the seat and the alert as the unsaved run does.
TEST(M11KitPlay, SavedMidExchangeWhileTheBeamWaitsTheRunRestoresSavesAgainAndRunsOn)
{
    kvntest::TempDir dir;
    const std::string install = kvntest::InstallMission(dir, "M11");
    ASSERT_FALSE(install.empty());
    kvntest::SMissionResave s;
    ASSERT_TRUE(kvntest::PlayMissionSavedAndResaved(install, "M11", kFrames, 1310, &s, "BGALQPS", 150));
    EXPECT_EQ(MessageFrames(s.before, "Projector evm11_projectorturnedoff").size(), 1u);
    EXPECT_TRUE(MessageFrames(s.after, "Projector evm11_projectorturnedoff").empty());
    EXPECT_EQ(CountOf(s.after, "Silevelcontrol__Settargetnum"), 0u);
    // Only the walk back in's switch-on.
    EXPECT_EQ(CountOf(s.after, "M11Levelcontrol__Operateprojector"), 1u);
    // Before: the visits and both dialogues' stages; after: the case off his hand once, stage 3,
    // the sit-down's word, the seat and the alert's call for help, each once.
    EXPECT_EQ(AgentCalls(s.before, "Item__Detachlhand").size(), 6u);
    EXPECT_EQ(Sent(s.before, "0acc").size(), 2u);
    EXPECT_EQ(AgentCalls(s.after, "Item__Detachlhand").size(), 1u);
    EXPECT_EQ(AgentCalls(s.after, "Item__Showitem").size(), 1u);
    EXPECT_TRUE(Sent(s.after, "0ac2").empty());
    for (const char* id : {"0acc", "0ac9", "0ad8"})
        EXPECT_EQ(Sent(s.after, id).size(), 1u) << id;
    EXPECT_EQ(AgentCalls(s.after, "Ztk3Actor__Sitdown").size(), 1u);
    // His story goes on at the unsaved run's frames (the golden's).
    std::string golden;
    ASSERT_TRUE(kvntest::ReadFile(kvntest::FixturePath("scenekit/missionm11.trace"), &golden));
    for (const char* what : {"Agent sitdown", "CuddleAnswers evm11_agentcuddle", "Agent evm11cuddlestart",
                             "Agent evm11_arrangerdonecuddle", "Agent evm11_projectorturnedon",
                             "Agent checkinsideroomleave"}) {
        std::vector<int> unsaved = MessageFrames(golden, what);
        unsaved.erase(unsaved.begin(), std::upper_bound(unsaved.begin(), unsaved.end(), 1310));
        EXPECT_FALSE(unsaved.empty()) << what;
        EXPECT_EQ(MessageFrames(s.after, what), unsaved) << what;
    }
}

}  // namespace
