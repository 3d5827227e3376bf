// The kit's M12 variant (tests/fixtures/scenekit/missionlevel_m12.py) played by the whole program,
// undrawn: the module attaches as native code beside the game's "LevelControlM12" on one box; the
// player's walk through the boxes lets one tourist in (the second question, with the entrance
// zone occupied, goes unanswered; the entrance marine is told a second later), calls the marines
// to the main hall at the third entry, starts the sweep (a statue in the guards' list skipped),
// sounds the exhibit alarm for the lady, sends a placed item to the x-ray machine, wakes the bomb
// responder and starts the showdown once; then the west-wing bomb's sequence runs on its seconds,
// the storm rises, the sprinklers go off and the basement camera shows for 5 s. Two runs' script traces are the same, and their condensed
// form equals the golden tests/fixtures/scenekit/missionm12.trace (written anew with
// KELVANE_UPDATE_TRACE=1). Saved mid-admission, the run restores and saves again alike at the load,
// and the marine is told once after the restart, as in the unsaved run.
#include "tests/support/kitmission.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kvntest::CountOf;
using kvntest::MessageFrames;

constexpr int kFrames = 1800;
const std::vector<std::string> kActors = {"Control", "Sweep",    "Alarm", "Hall",      "Entrance",
                                          "WestWing", "Storm", "Sprinklers", "Basement", "HeroGroup"};

// The lines of `log` that send `id` (four hex digits) with the given service.
size_t Sent(const std::string& log, const char* how, const char* id)
{
    return kvntest::LogLines(log, std::string("script sf [0-9a-f]+ ") + how + " [0-9a-f]+" + id + " ").size();
}

TEST(M12KitPlay, TheEntranceHallSweepAlarmAndShowdownRunTheSameTwiceAndEqualTheGolden)
{
    const kvntest::SMissionRun run = kvntest::PlayMissionTwiceAgainstGolden("M12", "missionm12.trace", kFrames, kActors, 150);
    const std::string& log = run.log;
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
    EXPECT_EQ(Sent(log, "SendScriptCommand", "0868"), 1u);
    EXPECT_EQ(Sent(log, "SendScriptCommand", "0b0b"), 1u);
    EXPECT_EQ(Sent(log, "SendCommand", "082d"), 1u);
    // The four objects hidden and the corpse laid down at the start; five seconds on, the corpse,
    // a plain object, is left unmarked with one line.
    EXPECT_EQ(MessageFrames(log, "ExitAction actionhide"), std::vector<int>{1});
    EXPECT_EQ(kvntest::LogLines(log, "the preset corpse [0-9]+ has no civilian script, not marked found").size(), 1u);
    // High noon. The west-wing bomb, activated, blows its bomb up at once (the switches and the
    // player's fall with it), plays the explosion at its two spots, and 3.5 s (211 frames at the
    // run's 60 a second) after the blast deactivates its barrier, activates its charge and starts
    // the high noon.
    const std::vector<int> blast = MessageFrames(log, "WwBomb tk3explodebombnodelay");
    ASSERT_EQ(blast.size(), 1u);
    EXPECT_EQ(MessageFrames(log, "WestWing activate"), std::vector<int>{blast[0] - 1});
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

// Saved between the tourist's admission and the word to the entrance marine, restored at once and
// saved again at the load: the two images differ only where a restore changes what it must (the
// clock's step in the sleeps, the scene's boxes), and the marine is told once, after the restart.
TEST(M12KitPlay, ASaveMidAdmissionRestoresSavesAgainAlikeAndTellsTheMarineOnce)
{
    kvntest::TempDir dir;
    const std::string install = kvntest::InstallMission(dir, "M12");
    ASSERT_FALSE(install.empty());
    kvntest::SMissionResave s;
    ASSERT_TRUE(kvntest::PlayMissionSavedAndResaved(install, "M12", kFrames, 150, &s, "BGALQPS", 150));
    EXPECT_EQ(Sent(s.before, "SendScriptCommand", "0b33"), 1u);
    EXPECT_EQ(Sent(s.before, "SendScriptCommand", "0b28"), 0u);
    EXPECT_EQ(Sent(s.after, "SendScriptCommand", "0b28"), 1u);
    EXPECT_EQ(Sent(s.after, "SendScriptCommand", "0b33"), 0u);
}

}  // namespace
