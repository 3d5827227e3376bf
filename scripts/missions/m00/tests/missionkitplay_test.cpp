// The kit's mission variants (tests/fixtures/scenekit/missionlevelscene.py: the kit level naming
// the module, the game's level control and the module's on one box) played by the whole program,
// undrawn, with the player walking on the kit's input script: HIDEOUT (the level control over its
// item lists, the canary, the kit's rats sent to their happy place when the walk takes the player
// into a box) and M00 (the briefing started when the walk takes him into the box that tells the
// level control, and then his picking up a watched pen sends "itemwatch" to it, which it passes
// on to the game's). Each module attaches as native code; two runs' script traces (runs, messages,
// calls) are the same, and their condensed form (tests/fixtures/kitactorstrace.py) equals the
// golden tests/fixtures/scenekit/mission<level>.trace (written anew with KELVANE_UPDATE_TRACE=1).
// M00 saved mid-briefing restores, saves again byte for byte at the load, and plays the briefing's
// rest as the unsaved run does.
#include "tests/support/kitmission.h"

#include <gtest/gtest.h>

#include <regex>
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
// level's box within it; in M00 he then picks up the watched pen (the key pressed at frame 190).
constexpr int kWalkFrom = 120, kWalkTo = 180, kPickUp = 190;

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
    const kvntest::SMissionRun run = PlayTwiceAgainstGolden("M00", "missionm00.trace");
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
}

// Saved 1.5 s into the briefing (the walk starts it at frame 167; two parts started, the pen in
// the player's hands), restored
// at once and saved again at the load: the two images are the same bytes, and the restored run
// starts the last two parts and leaves the briefing, as the unsaved run does after that frame.
TEST(MissionKitPlay, TheTutorialSavedMidBriefingRestoresSavesAgainAlikeAndRunsOn)
{
    kvntest::TempDir dir;
    const std::string install = kvntest::InstallMission(dir, "M00");
    ASSERT_FALSE(install.empty());
    kvntest::SMissionResave s;
    ASSERT_TRUE(kvntest::PlayMissionSavedAndResaved(install, "M00", 600, 256, &s));
    const std::string &before = s.before, &after = s.after;
    EXPECT_EQ(CountOf(before, "Audio__Playlocaleresource2D"), 2u);
    EXPECT_EQ(CountOf(after, "Audio__Playlocaleresource2D"), 2u);
    // m00_missionbriefingdone (0x956) to the gate guard, once, after the restore.
    const std::string done = "SendScriptCommand [0-9a-f]+0956 ";
    EXPECT_EQ(kvntest::LogLines(before, done).size(), 0u);
    EXPECT_EQ(kvntest::LogLines(after, done).size(), 1u);
}

}  // namespace
