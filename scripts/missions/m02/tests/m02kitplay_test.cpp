// The kit's M02 variant (tests/fixtures/scenekit/missionlevel_m02.py) played by the whole program,
// undrawn, with the player walking on the kit's input script: the module attaches as native code,
// its level control switches the barrier on at the start, and the player's walk into the box
// that stands for the barrier's trigger raises the alarm: the laser-beam guard (armed, in the
// Hall with the level's other guards) and the listener are told, the alarm state runs its three
// seconds (the kit has no alarm sound) and the control goes back to its reset state. The guard
// draws, runs to his alarm spot, stands alert, faces the switch, holsters and walks back to his
// watch. The player's walk back out of the box switches the barrier off: the guard is told, walks
// to the switch, presses it and has the control switch the barrier on again. Between, the player
// breaks the utility box on the wall before him (the use key): the game's level control tells the
// fuse-box guard and the module's level control, which switches the television off; the guard
// (in the Store, out of the player's sight) is shown by an event camera, walks to the box and
// repairs it, and the repair's end switches the television on again. Two 1800-frame runs' script
// traces are the same and their condensed form equals the golden
// tests/fixtures/scenekit/missionm02.trace (written anew with KELVANE_UPDATE_TRACE=1). A save taken
// mid-alarm, with the guard on his alarm spot, and one mid-repair each restore, save again byte
// for byte at the load and run on as the unsaved run does.
#include "tests/support/kitmission.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace m02kitplay {

using kvntest::CountOf;
using kvntest::MessageFrames;

// The walk (the input script's key held from 2 s, frame 120, to 3 s) takes the player into the
// box within it; the walk back out (frames 1320 to 1380) takes him out of it. The use key at frame
// 300 starts the break, whose first callback (its frame 121 at 25 a second) breaks the box; the
// repair's animation runs 227 frames at 25 a second.
constexpr int kWalkFrom = 120, kWalkTo = 180, kWalkOutFrom = 1320, kWalkOutTo = 1380, kRunFrames = 1800;
constexpr int kBreakKey = 300, kBreakAfter = 121 * 60 / 25, kRepairFrames = 226 * 60 / 25;

// Where the line `what` first stands in `log` from `from` on (npos when it does not).
size_t At(const std::string& log, const std::string& what, size_t from = 0)
{
    return log.find(what, from);
}

// The natives the scripts of class `cls` called, in order.
std::vector<std::string> CallsOf(const std::string& log, const std::string& cls)
{
    std::vector<std::string> out;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("script call ", 0) == 0 && line.size() > cls.size() &&
            line.compare(line.size() - cls.size(), cls.size(), cls) == 0) {
            std::istringstream words(line);
            std::string script, call, geom, native;
            words >> script >> call >> geom >> native;
            out.push_back(native);
        }
    return out;
}

// Whether `want` occurs in `calls` in this order (others between).
bool InOrder(const std::vector<std::string>& calls, const std::vector<std::string>& want)
{
    size_t at = 0;
    for (const std::string& c : calls)
        if (at < want.size() && c == want[at])
            ++at;
    return at == want.size();
}

TEST(M02KitPlay, TheBarrierAlarmRunsTheSameTwiceAndEqualsItsGolden)
{
    const kvntest::SMissionRun run = kvntest::PlayMissionTwiceAgainstGolden(
        "M02", "missionm02.trace", kRunFrames,
        {"Control", "LaserGuard", "AlarmListener", "HeroGroup", "PilotGuard", "PierGuard", "FriskGuard",
         "WelcomeGuard", "StudioGuard", "FuseGuard"},
        200);
    const std::string& log = run.log;
    const std::vector<int> crossed = MessageFrames(log, "Control m02_laserbeamalarm");
    ASSERT_EQ(crossed.size(), 1u) << log.substr(0, 4000);
    EXPECT_GT(crossed[0], kWalkFrom);
    EXPECT_LE(crossed[0], kWalkTo);
    EXPECT_EQ(MessageFrames(log, "LaserGuard m02_laserbeamalarmon"), crossed);
    EXPECT_EQ(MessageFrames(log, "AlarmListener m02_laserbeamalarmon"), crossed);
    // The start's barrier: three objects activated and the markers; the fourth object only at the
    // guard's switch-on.
    const std::vector<int> off = MessageFrames(log, "Control m02_laserbeamalarmoff");
    ASSERT_EQ(off.size(), 1u) << log.substr(0, 4000);
    EXPECT_GT(off[0], kWalkOutFrom);
    EXPECT_LE(off[0], kWalkOutTo);
    EXPECT_EQ(MessageFrames(log, "LaserGuard tk_turnedalarmoff"), off);
    const std::vector<int> on = MessageFrames(log, "Control m02_guardturnlaseron");
    ASSERT_EQ(on.size(), 1u) << log.substr(0, 4000);
    EXPECT_GT(on[0], off[0]);
    EXPECT_EQ(MessageFrames(log, "Control m02_laserbeamalarmon"), on);
    EXPECT_EQ(MessageFrames(log, "LaserGuard tk_turnedalarmon"), on);
    EXPECT_EQ(MessageFrames(log, "LaserObject3 activate"), (std::vector<int>{1, on[0]}));
    EXPECT_EQ(MessageFrames(log, "LaserObject4 activate"), (std::vector<int>{on[0]}));
    EXPECT_EQ(MessageFrames(log, "LaserOnMarker actionshow"), (std::vector<int>{1, on[0]}));
    // The guard's answer to the alarm (draw, the run, the turn to the switch, the holster, the walk
    // back), then the switch: the scratch and the push.
    EXPECT_TRUE(InOrder(CallsOf(log, "M02_M02_Laserbeamguard"),
                        {"Ztk3Actor__Pullweapon", "Zactor__Movetolocationq", "Zgeom__Getangletoobject",
                         "Ztk3Actor__Holsterweapon", "Zactor__Movetolocationq", "Ztk3Actor__Playscriptubanim",
                         "Zlink__Playanimsegment"}));
    // The utility box: broken at the break's first callback, the fuse-box guard and the level
    // control told in that frame; the television switched off (tvoff, 2443) by the control, then
    // on (tvon, 2442) when the guard's repair ends, which shows the box's action again.
    const std::vector<int> broken = MessageFrames(log, "UtilBox actionhide");
    ASSERT_EQ(broken.size(), 1u) << log.substr(0, 4000);
    EXPECT_GE(broken[0], kBreakKey + kBreakAfter - 2);
    EXPECT_LE(broken[0], kBreakKey + kBreakAfter + 4);
    EXPECT_EQ(MessageFrames(log, "FuseGuard breakutilbox"), broken);
    EXPECT_EQ(MessageFrames(log, "Control breakutilbox"), broken);
    const std::vector<int> repaired = MessageFrames(log, "FuseGuard utilboxrepaired");
    ASSERT_EQ(repaired.size(), 1u) << log.substr(0, 4000);
    EXPECT_GT(repaired[0], broken[0] + kRepairFrames);
    EXPECT_EQ(MessageFrames(log, "Control utilboxrepaired"), repaired);
    EXPECT_EQ(MessageFrames(log, "UtilBox actionshow"), repaired);
    const std::vector<int> opened = MessageFrames(log, "FuseGuard utilboxlidopened");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_GT(opened[0], broken[0]);
    EXPECT_LT(opened[0], repaired[0]);
    // The control's two sends to the television, traced as "SendScriptCommand" lines (ref and id):
    // tvoff in the break's frame, tvon in the repair's.
    EXPECT_EQ(kvntest::LogLines(log, "script sf [0-9a-f]+ SendScriptCommand [0-9a-f]+098b 0").size(), 1u);
    EXPECT_EQ(kvntest::LogLines(log, "script sf [0-9a-f]+ SendScriptCommand [0-9a-f]+098a 0").size(), 1u);
    const size_t breakLine = At(log, "Control breakutilbox"), repairLine = At(log, "Control utilboxrepaired");
    const size_t tvOff = At(log, "098b 0\n"), tvOn = At(log, "098a 0\n");
    EXPECT_GT(tvOff, breakLine);
    EXPECT_LT(tvOff, At(log, "script message: frame", breakLine + 1));
    EXPECT_GT(tvOn, repairLine);
    EXPECT_NE(tvOn, std::string::npos);
    EXPECT_TRUE(InOrder(CallsOf(log, "M02_M02_Fuseboxguard"),
                        {"Silevelcontrol__Starteventcamera", "Zactor__Movetolocationq", "Ztk3Actor__Repairutilbox",
                         "Zactor__Movetolocationq"}));
    EXPECT_EQ(CountOf(log, "Ztk3Actor__Repairutilbox"), 1u);
    // The dividing wall hides the player in the Hall from the fuse-box guard in the Store: he never
    // sees him, so never draws, and answers only the box's break.
    EXPECT_EQ(MessageFrames(log, "FuseGuard objectvisible").size(), 0u);
    EXPECT_FALSE(InOrder(CallsOf(log, "M02_M02_Fuseboxguard"), {"Ztk3Actor__Pullweapon"}));
    // Every guard is armed (none left in the library's drag state, whose panic loop is the one
    // upper-body loop a guard here would start).
    for (const char* cls : {"M02_M02_Pilot", "M02_M02_Pierguard", "M02_M02_Friskalarmguard",
                            "M02_M02_Staffwelcomeguard", "M02_M02_Studioguard", "M02_M02_Fuseboxguard",
                            "M02_M02_Laserbeamguard"}) {
        SCOPED_TRACE(cls);
        const std::vector<std::string> calls = CallsOf(log, cls);
        EXPECT_TRUE(InOrder(calls, {"Ztk3Actor__Setweapontemplate"}));
        EXPECT_FALSE(InOrder(calls, {"Ztk3Actor__Playscriptubanimloop"}));
    }
}

// A save at `frame`, restored at once and saved again at the load: the two images are the same
// bytes but for what a restore changes by rule (kitsave.h). The log before and after the restart.
struct SM02Saved {
    std::string before, after;
};

SM02Saved SaveAndRestoreAt(int frame)
{
    kvntest::TempDir dir;
    const std::string install = kvntest::InstallMission(dir, "M02");
    kvntest::SMissionResave s;
    if (install.empty() || !kvntest::PlayMissionSavedAndResaved(install, "M02", kRunFrames, frame, &s, "BGALQPS", 200))
        return {};
    return {s.before, s.after};
}

// The reset state's run sleeping its 30 s (0x41f00000).
const char kResetSleep[] = "script ran [0-9a-f]+ f 41f00000";

// Saved at frame 1100, mid-repair (the fuse-box guard before the broken box, its animation more
// than half played) and the alarm over, the laser guard back at his watch: the restored run has
// the repair end and switch the television on, the walk out switch the barrier off and the guard
// switch it on again, as the unsaved one does. The image saved again at the load differs only by
// rule, as the mid-alarm save's below.
TEST(M02KitPlay, ASaveMidRepairRestoresSavesAgainAlikeAndRunsOn)
{
    const SM02Saved s = SaveAndRestoreAt(1100);
    EXPECT_EQ(MessageFrames(s.before, "Control breakutilbox").size(), 1u);
    EXPECT_EQ(MessageFrames(s.before, "FuseGuard utilboxlidopened").size(), 1u);
    EXPECT_EQ(MessageFrames(s.before, "Control utilboxrepaired").size(), 0u);
    EXPECT_EQ(MessageFrames(s.after, "Control breakutilbox").size(), 0u);
    EXPECT_EQ(MessageFrames(s.after, "FuseGuard utilboxrepaired").size(), 1u);
    EXPECT_EQ(MessageFrames(s.after, "Control utilboxrepaired").size(), 1u);
    EXPECT_EQ(CountOf(s.after, "098a 0\n"), 1u) << "the television switched on";
    EXPECT_EQ(MessageFrames(s.before, "Control m02_laserbeamalarm").size(), 1u);
    EXPECT_EQ(MessageFrames(s.after, "Control m02_laserbeamalarm").size(), 0u);
    // The reset state's sleep at the start and again after the alarm's three seconds.
    EXPECT_EQ(kvntest::LogLines(s.before, kResetSleep).size(), 2u);
    EXPECT_EQ(MessageFrames(s.after, "LaserGuard tk_turnedalarmoff").size(), 1u);
    EXPECT_EQ(MessageFrames(s.after, "Control m02_guardturnlaseron").size(), 1u);
    EXPECT_EQ(MessageFrames(s.after, "LaserGuard tk_turnedalarmon").size(), 1u);
}

// Saved a second into the alarm, the laser guard standing alert on his alarm spot with his weapon
// drawn: the restored run leaves the alarm once and works the switch, as the unsaved one does. The
// image saved again at the load differs from the first only by rule (his drawn weapon, held under
// his dynamic group, keeps the room flags its pick-up left it).
TEST(M02KitPlay, ASaveMidAlarmRestoresSavesAgainAlikeAndRunsOn)
{
    const SM02Saved s = SaveAndRestoreAt(230);
    // The alarm came before the save; the restored alarm state sleeps out its three seconds and
    // goes back to the reset state, whose run sleeps 30 s as it did at the start.
    EXPECT_EQ(MessageFrames(s.before, "Control m02_laserbeamalarm").size(), 1u);
    EXPECT_EQ(MessageFrames(s.after, "Control m02_laserbeamalarm").size(), 0u);
    EXPECT_EQ(kvntest::LogLines(s.before, kResetSleep).size(), 1u);
    EXPECT_EQ(kvntest::LogLines(s.after, kResetSleep).size(), 1u);
    EXPECT_EQ(CountOf(s.after, "Audio__Playsound3D"), 0u);
    EXPECT_EQ(MessageFrames(s.after, "Control m02_guardturnlaseron").size(), 1u);
}

}  // namespace m02kitplay
