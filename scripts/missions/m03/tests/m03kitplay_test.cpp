// The kit's M03 variant (tests/fixtures/scenekit/missionlevel_m03.py: the game's M03 level control
// and the module's on one box, the stage controller, its deaf-maker, the physics object, the opera
// singer and the actor with his two pistols in the Store, the stage boxes on the player's walk)
// played by the whole program, undrawn, with the player walking on the kit's input script into
// the stage box in performer five's costume (his own suit in the kit) while the boxes standing in
// for the choreographer and two other performers report their arrival and the choreographer's
// neutral state: the controller calls the singer and the actor to the stage, she walks to her
// stage waypoint, he takes the stage pistol from its place and goes backstage, and with everybody
// there the first performance starts: the rehearsal to each performer, her act on her mark, his
// walk to his mark. The player then steps out of the stage area during her act: she turns to him
// and, as it is the third warning, reports him by radio at once. Alarmed, the actor tells the
// controller to send everybody off, which it does, and takes his pistol back. The music a performance waits for before the
// cue is never reached (the variant has no music), so neither shot is. Two runs' script
// traces are the same and their condensed form equals tests/fixtures/scenekit/missionm03.trace
// (written anew with KELVANE_UPDATE_TRACE=1). Saved while both are on the stage, restored at once
// and saved again at the load, the two images are the same bytes, and the restored run goes on as
// the unsaved one does.
#include "tests/support/kitmission.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using kvntest::CountOf;
using kvntest::MessageFrames;

// 45 s: the walk (2 to 3 s), the call to the stage at about 3 s, both on the stage by 8 s, the
// performance from 8.5 s, the step aside at 15 s, the stage left at about 29 s.
constexpr int kFrames = 2700;
// While the singer plays her act and the actor walks to his mark, before the step aside.
constexpr int kSaveFrame = 800;
// The input script's step aside (missionlevel_m03.STEP_ASIDE).
constexpr int kStepAside = 900;

// The script objects' sends of message `id` (the receiver's ref and the id in the traced word).
constexpr unsigned kComeToStage = 2569, kActorArrived = 2578, kChoreographerAsksActors = 2527, kRehearsal = 2579,
                   kTkPlayingOneOfTheActors = 2540, kTellAllToLeaveStage = 2574, kActorLeaveStage = 2572;
std::string Sent(unsigned id)
{
    char hex[8];
    std::snprintf(hex, sizeof hex, "%04x", id);
    return std::string("SendScriptCommand [0-9a-f]*") + hex + " ";
}
size_t Sends(const std::string& log, unsigned id)
{
    return kvntest::LogLines(log, Sent(id)).size();
}
// The singer's report of the player: a perception record on radio channel 3.
constexpr const char* kRadioReport = "Actorcommunication__Sendradiomessage [0-9a-f]+ 3 91f M03_M03_Operasinger";
// The actor taking a pistol into his right hand, and putting it back at its place (no one's).
constexpr const char* kPistolTaken = "Item__Attachrhand [0-9a-f]+ [0-9a-f]+ M03_M03_Actormauser";
constexpr const char* kPistolPutBack = "Item__Setowner 0 [0-9a-f]+ M03_M03_Actormauser";

TEST(M03KitPlay, TheSingerAndTheActorComeToTheStageRehearseAndTheSteppedAsidePlayerIsReportedTheSameTwice)
{
    const kvntest::SMissionRun run =
        kvntest::PlayMissionTwiceAgainstGolden("M03", "missionm03.trace", kFrames,
                                               {"Control", "Stage", "Deaf", "Physics", "HeroGroup", "SingerGroup",
                                                "ActorGroup", "StagePistol", "RealPistol"},
                                               200);
    const std::string& log = run.log;
    // The player in performer five's costume walks into the stage box: the singer is told he
    // plays one of the actors; the arrival boxes and the choreographer's neutral state follow,
    // and the controller calls the singer and the actor (the two not there yet) to the stage.
    const std::vector<int> entered = MessageFrames(log, "Stage checkinsideenter");
    ASSERT_EQ(entered.size(), 1u);
    EXPECT_EQ(Sends(log, kTkPlayingOneOfTheActors), 1u);
    EXPECT_EQ(MessageFrames(log, "Stage evm03_actorarrived").size(), 3u);
    ASSERT_EQ(MessageFrames(log, "Stage evm03_choreographeriaminneutralstate").size(), 1u);
    EXPECT_EQ(Sends(log, kComeToStage), 2u);
    // Each walks there on a path of his own; the actor, holding no pistol, takes one first (the
    // two lie within 200 of his table, so the draw chooses) and then reports his arrival as she
    // does; with all six there the choreographer asks the actors and the rehearsal reaches all.
    EXPECT_GE(MessageFrames(log, "Singer pathfinished").size(), 1u);
    EXPECT_GE(MessageFrames(log, "Actor pathfinished").size(), 3u);
    EXPECT_EQ(kvntest::LogLines(log, kPistolTaken).size(), 1u);
    EXPECT_EQ(Sends(log, kActorArrived), 2u);
    EXPECT_EQ(Sends(log, kChoreographerAsksActors), 1u);
    EXPECT_EQ(Sends(log, kRehearsal), 6u);
    // Out of the stage area during her act: she is told at once and reports him on the radio
    // (the third warning reports before any line); the actor, alarmed, sends everybody off
    // through the controller, which sends its six performers off the stage once.
    const std::vector<int> left = MessageFrames(log, "Singer checkinsideleave");
    ASSERT_EQ(left.size(), 1u);
    EXPECT_NEAR(left[0], kStepAside, 60);
    EXPECT_EQ(kvntest::LogLines(log, kRadioReport).size(), 1u);
    EXPECT_GE(Sends(log, kTellAllToLeaveStage), 1u);
    EXPECT_EQ(Sends(log, kActorLeaveStage), 6u);
    EXPECT_EQ(MessageFrames(log, "Control evm03_ignoreweapons").size(), 1u);
    // Off the stage the actor takes the pistol back to its place.
    EXPECT_EQ(kvntest::LogLines(log, kPistolPutBack).size(), 1u);
    // The performance never got as far as its music.
    EXPECT_EQ(MessageFrames(log, "Control m03_startoperamusic").size(), 0u);
}

TEST(M03KitPlay, SavedWhileBothAreOnTheStageItRestoresSavesAgainAlikeAndGoesOnAsUnsaved)
{
    kvntest::TempDir dir;
    const std::string install = kvntest::InstallMission(dir, "M03");
    ASSERT_FALSE(install.empty());
    kvntest::SMissionResave s;
    ASSERT_TRUE(kvntest::PlayMissionSavedAndResaved(install, "M03", kFrames, kSaveFrame, &s, "BGALQPS", 200));
    const std::string &before = s.before, &after = s.after;
    // Called, the pistol taken, both arrived and rehearsing before the save; after it the
    // restored singer reports the stepped-aside player and the controller sends the performers
    // off, once each, as the unsaved run does.
    EXPECT_EQ(Sends(before, kComeToStage), 2u);
    EXPECT_EQ(kvntest::LogLines(before, kPistolTaken).size(), 1u);
    EXPECT_EQ(Sends(before, kRehearsal), 6u);
    EXPECT_EQ(kvntest::LogLines(before, kRadioReport).size(), 0u);
    EXPECT_EQ(Sends(before, kActorLeaveStage), 0u);
    EXPECT_EQ(Sends(after, kComeToStage), 0u);
    EXPECT_EQ(Sends(after, kRehearsal), 0u);
    EXPECT_EQ(MessageFrames(after, "Singer checkinsideleave").size(), 1u);
    EXPECT_EQ(kvntest::LogLines(after, kRadioReport).size(), 1u);
    EXPECT_EQ(Sends(after, kActorLeaveStage), 6u);
    EXPECT_EQ(kvntest::LogLines(after, kPistolPutBack).size(), 1u);
}

}  // namespace
