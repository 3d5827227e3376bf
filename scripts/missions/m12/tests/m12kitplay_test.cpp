// The kit's M12 variant (tests/fixtures/scenekit/missionlevel_m12.py) played by the whole program,
// undrawn: the module attaches as native code beside the game's "LevelControlM12" on one box; the
// player's walk through the boxes lets one tourist in (the second question, with the entrance
// zone occupied, goes unanswered; the entrance marine is told a second later), calls the marines
// to the main hall at the third entry, starts the sweep (a statue in the guards' list skipped),
// sounds the exhibit alarm for the lady, sends a placed item to the x-ray machine, wakes the bomb
// responder and starts the showdown once. The albino patrols, takes his post, holds the showdown
// dialogue, sets off the west wing (whose sequence runs on its seconds), runs his getaway route,
// fights from cover and sets off his bombs, and kills the player from the kill zone's firing
// spot; the storm rises, the sprinklers go off and the basement camera shows for 5 s. Two runs'
// script traces are the same, and their condensed form equals the golden
// tests/fixtures/scenekit/missionm12.trace (written anew with KELVANE_UPDATE_TRACE=1). Saved in the
// dialogue and mid-admission, the run restores and saves again alike at the load and runs on as
// the unsaved one does.
#include "tests/support/kitmission.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using kvntest::CountOf;
using kvntest::MessageFrames;

constexpr int kFrames = 1800;
// In the player's line of the showdown's dialogue, before the word to the entrance marine; the
// saved run ends once the albino has taken cover and set off his bombs.
constexpr int kSaveFrame = 175;
constexpr int kSavedFrames = 900;
const std::vector<std::string> kActors = {"Control",  "Sweep", "Alarm",      "Hall",     "Entrance", "WestWing",
                                          "Storm",    "Sprinklers", "Basement", "Albino", "HeroGroup"};

// The albino's native calls in a log ("<native> <arguments>" a line), read line by line: a
// regular expression over a whole run's log is slow.
std::string AlbinoCalls(const std::string& log)
{
    static const std::string head = "script call ", own = " M12_M12_Albinoassassin";
    std::istringstream in(log);
    std::string out;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(head, 0) != 0 || line.size() < own.size() ||
            line.compare(line.size() - own.size(), own.size(), own) != 0)
            continue;
        const size_t native = line.find(' ', head.size());
        if (native != std::string::npos)
            out += line.substr(native + 1, line.size() - own.size() - native - 1) + "\n";
    }
    return out;
}

// The log without what no check here reads and what makes it long: the runs' and their frames'
// lines and the albino's polls while he runs and aims (a follow-up called until the run's slice
// is spent), so that the expressions below go over a short text.
std::string Checked(const std::string& log)
{
    static const char* const kPolls[] = {"Ztk3Actor__Aimweaponatgeom ", "Ztk3Actor__Isweapondrawn ",
                                         "Ztk3Actor__Isteskervisible ", "Zactor__Getlookat ",
                                         "Ztk3Actor__Ownsownweapon ",   "Engine__Gettime "};
    std::istringstream in(log);
    std::string out;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("script run ", 0) == 0 || line.rfind("script ran ", 0) == 0 ||
            (line.rfind("script sf ", 0) == 0 &&
             (line.find(" Alloc ") != std::string::npos || line.find(" CheckTimeout ") != std::string::npos)))
            continue;
        bool poll = false;
        if (line.rfind("script call ", 0) == 0 && line.find(" M12_M12_Albinoassassin") != std::string::npos)
            for (const char* p : kPolls)
                poll = poll || line.find(p) != std::string::npos;
        if (!poll)
            out += line + "\n";
    }
    return out;
}

// The lines of `log` that send `id` (four hex digits) with the given service.
size_t Sent(const std::string& log, const char* how, const char* id)
{
    return kvntest::LogLines(log, std::string("script sf [0-9a-f]+ ") + how + " [0-9a-f]+" + id + " ").size();
}

TEST(M12KitPlay, TheEntranceHallSweepAlarmAndShowdownRunTheSameTwiceAndEqualTheGolden)
{
    const kvntest::SMissionRun run = kvntest::PlayMissionTwiceAgainstGolden("M12", "missionm12.trace", kFrames, kActors, 150);
    const std::string log = Checked(run.log);
    // One tourist let in (0x0b33 back to the box), the second question unanswered; the marine
    // told (0x0b28) a second after the admission.
    const std::vector<int> asks = MessageFrames(log, "Entrance m12_iwanttoenter");
    ASSERT_EQ(asks.size(), 2u) << log.substr(0, 4000);
    EXPECT_LT(asks[0], asks[1]);
    EXPECT_EQ(Sent(log, "SendScriptCommand", "0b33"), 1u);
    EXPECT_EQ(Sent(log, "SendScriptCommand", "0b28"), 1u);
    // The hall's call at the third entry: three marines sent to their positions (0x0b22).
    EXPECT_EQ(MessageFrames(log, "Hall checkinsideenter").size(), 3u);
    EXPECT_EQ(Sent(log, "SendScriptCommand", "0b22"), 3u);
    // The sweep's two commands (0x0b2f); the statue skipped with one line.
    EXPECT_EQ(Sent(log, "SendCommand", "0b2f"), 2u);
    EXPECT_EQ(kvntest::LogLines(log, "M12 sweep controller: guard [0-9]+ has no m12.m12_guardbase script, skipped").size(),
              1u);
    // The alarm for the lady (0x0b29): the receiver by script, the two others by command.
    EXPECT_EQ(Sent(log, "SendScriptCommand", "0b29"), 1u);
    EXPECT_EQ(Sent(log, "SendCommand", "0b29"), 2u);
    // The item to the x-ray machine (0x0b2d), the responder woken (activate, 0x0868), the albino
    // told of the showdown once (0x0b0b) and the door unlocked (0x082d).
    EXPECT_EQ(Sent(log, "SendScriptCommand", "0b2d"), 1u);
    // The responder woken and, by the albino's gesture, the west-wing bomb activated (0x0868).
    EXPECT_EQ(Sent(log, "SendScriptCommand", "0868"), 2u);
    EXPECT_EQ(Sent(log, "SendScriptCommand", "0b0b"), 1u);
    EXPECT_EQ(Sent(log, "SendCommand", "082d"), 1u);
    // The albino. On patrol from the start (the path follower's walk); the kill zone's first
    // entry (the player stands in it at the start) is ignored then. His post zone, entered as the
    // tourist asks, pulls him off the patrol to post A.
    const std::vector<int> showdown = MessageFrames(log, "Control m12_startshowdown");
    const std::vector<int> post = MessageFrames(log, "Albino checkinsideenter 8 bytes 1800000000000000");
    const std::vector<int> kill = MessageFrames(log, "Albino checkinsideenter 8 bytes 1900000000000000");
    ASSERT_EQ(showdown.size(), 1u);
    ASSERT_EQ(post.size(), 1u);
    ASSERT_EQ(kill.size(), 2u);
    EXPECT_EQ(MessageFrames(log, "Albino pathnotify").front(), 1);
    EXPECT_EQ(kill[0], 1);
    EXPECT_GE(post[0], asks[0]);
    EXPECT_LT(post[0], showdown[0]);
    EXPECT_EQ(MessageFrames(log, "Albino pathcanceled").front(), post[0] + 1);
    // Told of the showdown, relaxed, he places the player, takes his controls, is put at post A
    // and holds the unskippable dialogue: the player's line and his, five silent seconds each,
    // polled every 0.2 s. Then, uninterruptibly, the bomb gesture and the west wing activated
    // (the blast after his line), the controls given back; drawn, he runs his getaway route at
    // 2.5 times his speed, his two bombs (state 2 from the start) armed on its leg (state 1, on
    // the armed list), and takes cover at the escape point his choice names.
    const std::vector<int> heroLine = MessageFrames(log, "Hero actorisspeaking");
    const std::vector<int> albinoLine = MessageFrames(log, "Albino actorisspeaking");
    ASSERT_EQ(heroLine.size(), 1u);
    ASSERT_EQ(albinoLine.size(), 1u);
    EXPECT_GT(heroLine[0], showdown[0]);
    EXPECT_NEAR(albinoLine[0] - heroLine[0], 300, 2);
    const std::string albino = AlbinoCalls(run.log);
    EXPECT_GE(CountOf(albino, "Dialog__Isplaying\n"), 50u);
    const char* const kShowdown[] = {"Silevelcontrol__Copytktoref ",           "M12Levelcontrol__Disableteskercontrols 1\n",
                                     "Pathfinder__Teleportboid ",              "Dialog__Setdialogskipable 0\n",
                                     "Dialog__Startdialog ",                   "M12Levelcontrol__Disableteskercontrols 0\n",
                                     "Zactor__Setmovespeedmultiplier ",        "Zlist__Add ",
                                     "Zlist__Add ",                            "Zactor__Setmovespeedmultiplier ",
                                     "Zgeom__Getsize ",                        "Zlist__Remove ",
                                     "Zlist__Remove ",                         "Ztk3Actor__M12_Albinofireweapon "};
    size_t at = 0;
    for (const char* call : kShowdown) {
        SCOPED_TRACE(call);
        const size_t found = albino.find(call, at);
        ASSERT_NE(found, std::string::npos);
        at = found + 1;
    }
    EXPECT_EQ(kvntest::LogLines(albino, "Zactor__Setmovespeedmultiplier [0-9a-f]+ 2.5\n").size(), 1u);
    EXPECT_EQ(kvntest::LogLines(albino, "Item__Setitemstate [0-9a-f]+ 2\n").size(), 2u);
    EXPECT_EQ(kvntest::LogLines(albino, "Item__Setitemstate [0-9a-f]+ 1\n").size(), 2u);
    EXPECT_EQ(CountOf(albino, "M12Levelcontrol__Disableteskercontrols "), 2u);
    // In cover, far from his bombs and the player by them, he sets both off in one pass, the
    // list walked from its end.
    const std::vector<int> bomb0 = MessageFrames(log, "AbBomb0 tk3explodebomb");
    ASSERT_EQ(bomb0.size(), 1u);
    EXPECT_EQ(MessageFrames(log, "AbBomb1 tk3explodebomb"), bomb0);
    EXPECT_LT(log.find("AbBomb1 tk3explodebomb"), log.find("AbBomb0 tk3explodebomb"));
    // The player's walk back out enters the kill zone: from its firing spot the albino kills
    // him outright (a draw above 0.3), and fires on at his body.
    EXPECT_GT(kill[1], MessageFrames(log, "Entrance checkinsideleave").front());
    const std::vector<int> killed = MessageFrames(log, "Hero forcedie");
    ASSERT_EQ(killed.size(), 1u);
    EXPECT_GT(killed[0], kill[1]);
    EXPECT_EQ(MessageFrames(log, "Albino teskerisdead"), killed);
    EXPECT_GE(CountOf(albino, "Ztk3Actor__M12_Albinofireweapon "), 5u);
    // The four objects hidden and the corpse laid down at the start; five seconds on, the corpse,
    // a plain object, is left unmarked with one line.
    EXPECT_EQ(MessageFrames(log, "ExitAction actionhide"), std::vector<int>{1});
    EXPECT_EQ(kvntest::LogLines(log, "the preset corpse [0-9]+ has no civilian script, not marked found").size(), 1u);
    // High noon. The west-wing bomb, activated by the albino after his line, blows its bomb up at
    // once (the switches and the player's fall with it), plays the explosion at its two spots, and 3.5 s (211 frames at the
    // run's 60 a second) after the blast deactivates its barrier, activates its charge and starts
    // the high noon.
    const std::vector<int> blast = MessageFrames(log, "WwBomb tk3explodebombnodelay");
    ASSERT_EQ(blast.size(), 1u);
    const std::vector<int> unlocked = MessageFrames(log, "ShowdownDoor msg_unlockdoor");
    ASSERT_EQ(unlocked.size(), 1u);
    EXPECT_GT(blast[0], albinoLine[0] + 300);
    EXPECT_GT(blast[0], unlocked[0]);
    const std::vector<int> charge = MessageFrames(log, "WwCharge activate");
    ASSERT_EQ(charge.size(), 1u);
    EXPECT_NEAR(charge[0] - blast[0], 211, 1);
    EXPECT_EQ(MessageFrames(log, "WwBarrier deactivate"), charge);
    const char* const kBombCalls[] = {"Scene__Makeactive", "Scene__Makeinactive", "M12Levelcontrol__Teskerfallforward",
                                      "M12Levelcontrol__Sionhighnoon"};
    for (const char* call : kBombCalls)
        EXPECT_EQ(kvntest::LogLines(log, std::string("script call [0-9a-f]+ ") + call + " .*M12_M12_Wwbombcontroller").size(),
                  1u)
            << call;
    EXPECT_EQ(kvntest::LogLines(log, "script call [0-9a-f]+ Audio__Playsound3D .*M12_M12_Wwbombcontroller").size(), 2u);
    // The sprinklers deactivated in order the frame after their activation; the basement camera
    // started and, 5 s on, ended.
    EXPECT_EQ(MessageFrames(log, "SprinklerA deactivate"), MessageFrames(log, "SprinklerB deactivate"));
    EXPECT_EQ(MessageFrames(log, "SprinklerA deactivate").size(), 1u);
    EXPECT_EQ(kvntest::LogLines(log, "script call [0-9a-f]+ Silevelcontrol__Starteventcameralookatgeom .*"
                                     "M12_M12_Suitcasebasementcontroller")
                  .size(),
              1u);
    EXPECT_EQ(
        kvntest::LogLines(log, "script call [0-9a-f]+ Silevelcontrol__Endeventcamera .*M12_M12_Suitcasebasementcontroller")
            .size(),
        1u);
    // The storm at level 1 visits its two flashes, both hidden at its start.
    EXPECT_EQ(MessageFrames(log, "Storm activate").size(), 1u);
    EXPECT_GE(kvntest::LogLines(log, "script call [0-9a-f]+ Zgeom__Hide .*M12_M12_Thundercontroller").size(), 2u);
}

// Saved in the showdown's dialogue (the player's line playing, his controls off) and between the
// tourist's admission and the word to the entrance marine, restored at once and saved again at the
// load: the two images differ only where a restore changes what it must (the clock's step in the
// sleeps, the scene's boxes). After the restart the dialogue goes on to the albino's line, the
// west wing is set off once and the controls come back once; the marine is told once.
TEST(M12KitPlay, ASaveMidDialogueAndMidAdmissionRestoresSavesAgainAlikeAndRunsOn)
{
    kvntest::TempDir dir;
    const std::string install = kvntest::InstallMission(dir, "M12");
    ASSERT_FALSE(install.empty());
    kvntest::SMissionResave s;
    ASSERT_TRUE(kvntest::PlayMissionSavedAndResaved(install, "M12", kSavedFrames, kSaveFrame, &s, "BGALQPS", 150));
    const std::string before = Checked(s.before), after = Checked(s.after);
    EXPECT_EQ(Sent(before, "SendScriptCommand", "0b33"), 1u);
    EXPECT_EQ(Sent(before, "SendScriptCommand", "0b28"), 0u);
    EXPECT_EQ(Sent(after, "SendScriptCommand", "0b28"), 1u);
    EXPECT_EQ(Sent(after, "SendScriptCommand", "0b33"), 0u);
    EXPECT_EQ(MessageFrames(before, "Hero actorisspeaking").size(), 1u);
    EXPECT_EQ(CountOf(before, "Dialog__Startdialog "), 1u);
    EXPECT_EQ(CountOf(before, "M12Levelcontrol__Disableteskercontrols 1 "), 1u);
    EXPECT_EQ(CountOf(before, "M12Levelcontrol__Disableteskercontrols 0 "), 0u);
    EXPECT_EQ(CountOf(after, "Dialog__Startdialog "), 0u);
    EXPECT_EQ(MessageFrames(after, "Albino actorisspeaking").size(), 1u);
    EXPECT_EQ(MessageFrames(after, "WwBomb tk3explodebombnodelay").size(), 1u);
    EXPECT_EQ(CountOf(after, "M12Levelcontrol__Disableteskercontrols 0 "), 1u);
    EXPECT_EQ(MessageFrames(after, "AbBomb0 tk3explodebomb").size(), 1u);
}

}  // namespace
