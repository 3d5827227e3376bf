// The kit's M05 variant (tests/fixtures/scenekit/missionlevel_m05.py) played by the whole program,
// undrawn: the module attaches as native code beside the game's "LevelControlM05" on one box; the
// player's walk into a box rings the phone, sets the barbecue on fire and sends
// "m05_callforsupport" to the level control, which passes it on to the backup controller, whose
// arrival runs 10, 13 and 23 s after the call. Two runs' script
// traces (runs, messages, calls) are the same, and their condensed form equals the golden
// tests/fixtures/scenekit/missionm05.trace (written anew with KELVANE_UPDATE_TRACE=1). Saved mid
// arrival, the run restores, saves again byte for byte at the load, and ends the arrival as the
// unsaved run does.
#include "tests/support/kitmission.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using kvntest::CountOf;
using kvntest::MessageFrames;

constexpr int kFrames = 1600;

// The level control's runs between the first line holding `from` and the first after it holding
// `to` (with `later`, the second such line).
int Between(const std::string& log, const std::string& from, const std::string& to, bool later = false)
{
    std::istringstream in(log);
    int runs = 0, seen = 0;
    bool counting = false;
    for (std::string line; std::getline(in, line);) {
        if (!counting && line.find(from) != std::string::npos) {
            counting = true;
            continue;
        }
        if (counting && line.find(to) != std::string::npos && (!later || ++seen == 1))
            return runs;
        if (counting && line.rfind("script run ", 0) == 0 && line.find("M05_M05_Levelcontrol") != std::string::npos)
            ++runs;
    }
    return -1;
}

TEST(M05KitPlay, TheBackupArrivesTheSameTwiceAndEqualsItsGolden)
{
    const kvntest::SMissionRun run = kvntest::PlayMissionTwiceAgainstGolden(
        "M05", "missionm05.trace", kFrames, {"Control", "BackupController", "Phone", "Bbq", "HeroGroup"}, 150);
    const std::string& log = run.log;
    // The call on the player's walk, passed on to the backup controller (id 0x8ca); the gates
    // open (0x82f) and car A starts (0x934) 10 s later with the info line and the camera, car B
    // 3 s after, the gates close (0x82b) 10 s after that and the camera ends.
    ASSERT_EQ(MessageFrames(log, "Control m05_callforsupport").size(), 1u) << log.substr(0, 4000);
    const std::string backup = "script sf [0-9a-f]+ Send[A-Za-z]*Command [0-9a-f]+";
    EXPECT_EQ(kvntest::LogLines(log, "script sf [0-9a-f]+ SendScriptCommand [0-9a-f]+08ca ").size(), 1u);
    EXPECT_EQ(kvntest::LogLines(log, backup + "082f ").size(), 2u);
    EXPECT_EQ(kvntest::LogLines(log, backup + "0934 ").size(), 2u);
    EXPECT_EQ(kvntest::LogLines(log, backup + "082b ").size(), 2u);
    EXPECT_EQ(CountOf(log, "Tk3Gui__Displaypipinfo"), 1u);
    EXPECT_EQ(CountOf(log, "Silevelcontrol__Starteventcameralookatgeom"), 1u);
    EXPECT_EQ(CountOf(log, "Silevelcontrol__Endeventcamera"), 1u);
    // The level control runs once a frame: its runs between the steps count the frames.
    EXPECT_NEAR(Between(log, "08ca ", "082f "), 600, 6);
    EXPECT_NEAR(Between(log, "082f ", "0934 "), 0, 1);
    EXPECT_NEAR(Between(log, "Tk3Gui__Displaypipinfo", "0934 ", true), 180, 3);
    EXPECT_NEAR(Between(log, "082f ", "082b "), 780, 6);
    EXPECT_GE(CountOf(log, "M05_M05_Levelcontrol 538"), static_cast<size_t>(kFrames - 10));
    EXPECT_LE(CountOf(log, "M05_M05_Levelcontrol 538"), static_cast<size_t>(kFrames));
    // The start's prompts hidden and the fire out at the first frame.
    EXPECT_EQ(MessageFrames(log, "ExitAction actionhide"), std::vector<int>{1});
    ASSERT_GE(MessageFrames(log, "BurnEffect deactivate").size(), 1u);
    EXPECT_EQ(MessageFrames(log, "BurnEffect deactivate")[0], 1);
    // The walk rings the phone: the witness told once, the first phone's ring started every 3 s
    // (no ring sound starts in the kit, so none ends), no time-out within the run.
    ASSERT_EQ(MessageFrames(log, "Phone m05_phonestartringing").size(), 1u);
    EXPECT_EQ(kvntest::LogLines(log, "script sf [0-9a-f]+ SendScriptCommand [0-9a-f]+0a1f ").size(), 1u);
    EXPECT_EQ(kvntest::LogLines(log, "script sf [0-9a-f]+ SendScriptCommand [0-9a-f]+0a20 ").size(), 0u);
    const size_t rings = kvntest::LogLines(log, "script call [0-9a-f]+ Audio__Playsound3D .*M05_M05_Phonecontroller").size();
    EXPECT_GE(rings, 2u * 8u);
    EXPECT_LE(rings, 2u * 9u);
    // ... and sets the barbecue on fire: the game's level control told, the flames 16 s later.
    const std::vector<int> fire = MessageFrames(log, "Control evm05_bbqfire");
    const std::vector<int> flames = MessageFrames(log, "BurnEffect activate");
    ASSERT_EQ(fire.size(), 1u);
    ASSERT_EQ(flames.size(), 1u);
    EXPECT_NEAR(flames[0] - fire[0], 960, 6);
}

// Saved between car A's start and car B's (frame 900), restored at once and saved again at the
// load: the two images are the same bytes, and the restored run sends car B and closes the gates
// once, as the unsaved run does after that frame.
TEST(M05KitPlay, ASaveMidArrivalRestoresSavesAgainAlikeAndRunsOn)
{
    kvntest::TempDir dir;
    const std::string install = kvntest::InstallMission(dir, "M05");
    ASSERT_FALSE(install.empty());
    kvntest::SMissionResave s;
    ASSERT_TRUE(kvntest::PlayMissionSavedAndResaved(install, "M05", kFrames, 900, &s, "BGALQPS", 150));
    const std::string &before = s.before, &after = s.after;
    const std::string send = "script sf [0-9a-f]+ SendCommand [0-9a-f]+";
    EXPECT_EQ(kvntest::LogLines(before, send + "0934 ").size(), 1u);
    EXPECT_EQ(kvntest::LogLines(after, send + "0934 ").size(), 1u);
    EXPECT_EQ(kvntest::LogLines(before, send + "082b ").size(), 0u);
    EXPECT_EQ(kvntest::LogLines(after, send + "082b ").size(), 2u);
    EXPECT_EQ(CountOf(after, "Silevelcontrol__Endeventcamera"), 1u);
}

}  // namespace
