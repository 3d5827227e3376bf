// The kit's M03 variant (tests/fixtures/scenekit/missionlevel_m03.py: the game's M03 level control
// and the module's on one box, the stage controller, its deaf-maker, the physics object) played
// by the whole program, undrawn, with the player walking on the kit's input script into the stage
// box in the actor's costume (his own suit in the kit) while the boxes standing in for the other
// performers report their arrival: the choreographer is asked, the first performance starts, its
// music (which the kit has no sound for) is asked of the game's level control and never starts,
// and 15 s later everybody leaves the stage. Two runs' script traces are the same and their
// condensed form equals tests/fixtures/scenekit/missionm03.trace (written anew with
// KELVANE_UPDATE_TRACE=1). Saved mid-performance (while the music is awaited), restored at once
// and saved again at the load, the two images are the same bytes, and the restored run ends the
// performance as the unsaved one does.
#include "tests/support/kitmission.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using kvntest::CountOf;
using kvntest::MessageFrames;

// 45 s: the walk (2 to 3 s), the performance from about 4 s, its music asked 21 s later, the
// leave 15 s after that.
constexpr int kFrames = 2700;
// Mid-performance: 30 s, while the controller waits for the music.
constexpr int kSaveFrame = 1800;

// The stage controller's sends of message `id` to script objects (the receiver's ref and the id
// in the traced word).
constexpr unsigned kTkPlayingMauserActor = 2539, kChoreographerAsksActors = 2527, kRehearsal = 2579,
                   kActorLeaveStage = 2572;
std::string Sent(unsigned id)
{
    char hex[8];
    std::snprintf(hex, sizeof hex, "%04x", id);
    return std::string("SendScriptCommand [0-9a-f]*") + hex + " ";
}

TEST(M03KitPlay, ThePlayerInTheActorsCostumeStartsAPerformanceTheSameTwiceAsItsGolden)
{
    const kvntest::SMissionRun run = kvntest::PlayMissionTwiceAgainstGolden(
        "M03", "missionm03.trace", kFrames, {"Control", "Stage", "Deaf", "Physics", "HeroGroup"}, 200);
    const std::string& log = run.log;
    // The player's walk into the stage box in the actor's costume: the singer (her arrival box)
    // is told he plays the actor, and with the five other arrivals the choreographer asks the
    // actors. (Messages to objects without a script show as the controller's sends.)
    const std::vector<int> entered = MessageFrames(log, "Stage checkinsideenter");
    ASSERT_EQ(entered.size(), 1u);
    EXPECT_EQ(MessageFrames(log, "Stage evm03_actorarrived").size(), 5u);
    EXPECT_EQ(CountOf(log, "Silevelcontrol__Getcurrentteskersuit"), 1u);
    EXPECT_EQ(kvntest::LogLines(log, Sent(kTkPlayingMauserActor)).size(), 1u);
    EXPECT_EQ(kvntest::LogLines(log, Sent(kChoreographerAsksActors)).size(), 1u);
    EXPECT_EQ(kvntest::LogLines(log, Sent(kRehearsal)).size(), 6u);
    // The music asked of the game's level control 1 + 19 + 2 s later; nothing starts it, and
    // 15 s on the window is closed (the performance's end) and the performers leave the stage.
    const std::vector<int> music = MessageFrames(log, "Control m03_startoperamusic");
    ASSERT_EQ(music.size(), 1u);
    EXPECT_NEAR(music[0] - entered[0], (1 + 19 + 2) * 60, 15);
    const std::vector<int> closed = MessageFrames(log, "Control evm03_ignoreweapons");
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_NEAR(closed[0] - music[0], 15 * 60, 12);
    EXPECT_EQ(kvntest::LogLines(log, Sent(kActorLeaveStage)).size(), 6u);
}

TEST(M03KitPlay, SavedMidPerformanceItRestoresSavesAgainAlikeAndEndsThePerformanceAsUnsaved)
{
    kvntest::TempDir dir;
    const std::string install = kvntest::InstallMission(dir, "M03");
    ASSERT_FALSE(install.empty());
    kvntest::SMissionResave s;
    ASSERT_TRUE(kvntest::PlayMissionSavedAndResaved(install, "M03", kFrames, kSaveFrame, &s, "BGALQPS", 200));
    const std::string &before = s.before, &after = s.after;
    // Asked for the music before the save; the restored controller ends the performance at its
    // deadline (the window closed, the performers sent off), once, as the unsaved run does.
    EXPECT_EQ(MessageFrames(before, "Control m03_startoperamusic").size(), 1u);
    EXPECT_EQ(MessageFrames(before, "Control evm03_ignoreweapons").size(), 0u);
    EXPECT_EQ(kvntest::LogLines(before, Sent(kActorLeaveStage)).size(), 0u);
    EXPECT_EQ(MessageFrames(after, "Control m03_startoperamusic").size(), 0u);
    EXPECT_EQ(MessageFrames(after, "Control evm03_ignoreweapons").size(), 1u);
    EXPECT_EQ(kvntest::LogLines(after, Sent(kActorLeaveStage)).size(), 6u);
}

}  // namespace
