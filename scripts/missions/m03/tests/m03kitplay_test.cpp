// The kit's M03 variant (tests/fixtures/scenekit/missionlevel_m03.py: the game's M03 level control
// and the module's on one box, with the level's music as the level control's sound set, the
// stage controller, its deaf-maker, the physics object, the opera singer and the actor with his
// two pistols in the Store, the stage boxes on the player's walk) played by the whole program,
// undrawn, at 30 frames a second, with the player walking on the kit's input script into the
// stage box in performer five's costume (his own suit in the kit) while the boxes standing in for
// the choreographer and two other performers report their arrival and the choreographer's neutral
// state: the controller calls the singer and the actor to the stage, she walks to her stage
// waypoint, he takes the real pistol (the stage pistol lies too far from his table to count) and
// goes backstage, and with everybody there the first performance starts: the rehearsal to each
// performer, her act on her mark, his walk to his mark. The controller has the level control
// start the opera, is told it has started, and at 171.3 s into it gives the cue: the actor shoots
// her with the real pistol, she dies for real, the level control is told at once (her map icon,
// the objective) and the choreographer some seconds later. Two runs' script traces are the same
// and their condensed form equals tests/fixtures/scenekit/missionm03.trace (written anew with
// KELVANE_UPDATE_TRACE=1). Saved during the rehearsal, restored at once and saved again at the
// load, the two images are the same bytes, and the restored run goes on to the cue as the unsaved
// one does.
#include "tests/support/kitmission.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using kvntest::CountOf;
using kvntest::MessageFrames;

// 214 s at 30 a second (missionlevel_m03.RUN_FRAMES, FPS): the walk (2 to 3 s), the call to the
// stage at about 3 s, both on the stage by 8 s, the performance from 8.8 s, the opera from about
// 30 s, the cue 171.3 s into it, the choreographer told 5 s after her death.
constexpr int kFps = 30;
constexpr int kFrames = 6420;
// During the rehearsal, before the opera starts (a save once the opera plays does not save again
// alike: see the save test).
constexpr int kSaveFrame = 600;
// The cue's place in the first performance's music.
constexpr double kCueSeconds = 171.3;

// The script objects' sends of message `id` (the receiver's ref and the id in the traced word).
constexpr unsigned kComeToStage = 2569, kActorArrived = 2578, kChoreographerAsksActors = 2527, kRehearsal = 2579,
                   kTkPlayingOneOfTheActors = 2540, kActorShootingNow = 2571, kActorShotSinger = 2522,
                   kSingerDead = 2544, kDialogChoreActor = 2533, kOperaSingerIsDead = 2568,
                   kTellAllToLeaveStage = 2574;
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
// The frame of a log's first script line matching `pattern`, -1 when there is none: the frame of
// the last traced message before it (a send between scripts is not traced with its frame), so at
// most the frames between two messages early.
int FrameOf(const std::string& log, const std::string& pattern)
{
    static const std::string head = "script message: frame ";
    const std::regex expression(pattern);
    std::istringstream in(log);
    int frame = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(head, 0) == 0)
            frame = std::stoi(line.substr(head.size()));
        else if (line.rfind("script ", 0) == 0 && std::regex_search(line, expression))
            return frame;
    }
    return -1;
}
// The actor taking a pistol into his right hand, and his real pistol as his weapon for the shot.
constexpr const char* kPistolTaken = "Item__Attachrhand [0-9a-f]+ [0-9a-f]+ M03_M03_Actormauser";
constexpr const char* kRealDeath = "script call [0-9a-f]+ Silevelcontrol__Incaccidentkillignoredamage";
// The level control's handling of her death: her map icon and character type, her objective.
constexpr const char* kMapIcon = "script call [0-9a-f]+ Ztk3Actor__Changemapiconandcharactertype [0-9a-f]+ 3 1 ";
constexpr const char* kObjective = "script call [0-9a-f]+ Silevelcontrol__Completeobjective 1 ";

TEST(M03KitPlay, TheSingerAndTheActorRehearseToTheOperaAndAtItsCueHeShootsHerDeadTheSameTwice)
{
    const kvntest::SMissionRun run =
        kvntest::PlayMissionTwiceAgainstGolden("M03", "missionm03.trace", kFrames,
                                               {"Control", "Stage", "Deaf", "Physics", "HeroGroup", "SingerGroup",
                                                "ActorGroup", "StagePistol", "RealPistol"},
                                               200, kFps);
    const std::string& log = run.log;
    // The player in performer five's costume walks into the stage box: the singer is told he
    // plays one of the actors; the arrival boxes and the choreographer's neutral state follow,
    // and the controller calls the singer and the actor (the two not there yet) to the stage.
    ASSERT_EQ(MessageFrames(log, "Stage checkinsideenter").size(), 1u);
    EXPECT_EQ(Sends(log, kTkPlayingOneOfTheActors), 1u);
    EXPECT_EQ(MessageFrames(log, "Stage evm03_actorarrived").size(), 3u);
    ASSERT_EQ(MessageFrames(log, "Stage evm03_choreographeriaminneutralstate").size(), 1u);
    EXPECT_EQ(Sends(log, kComeToStage), 2u);
    // Each walks there on a path of his own; the actor, holding no pistol, takes the one near his
    // table and reports his arrival as she does; with all six there the choreographer asks the
    // actors and the rehearsal reaches all.
    EXPECT_GE(MessageFrames(log, "Singer pathfinished").size(), 1u);
    EXPECT_GE(MessageFrames(log, "Actor pathfinished").size(), 3u);
    EXPECT_EQ(kvntest::LogLines(log, kPistolTaken).size(), 1u);
    EXPECT_EQ(Sends(log, kActorArrived), 2u);
    EXPECT_EQ(Sends(log, kChoreographerAsksActors), 1u);
    EXPECT_EQ(Sends(log, kRehearsal), 6u);
    // The level control starts the opera for the first performance and the controller hears it
    // start; nobody sends the performance off before its cue.
    const std::vector<int> music = MessageFrames(log, "Control m03_startoperamusic");
    ASSERT_EQ(music.size(), 1u);
    const std::vector<int> started = MessageFrames(log, "Stage msg_soundnotifystarted");
    ASSERT_EQ(started.size(), 1u);
    EXPECT_LE(started[0] - music[0], 2);
    EXPECT_EQ(Sends(log, kTellAllToLeaveStage), 0u);
    // The cue at its place in the music, to all six; the actor shoots with the real pistol (a 2522
    // of 1) and she dies for real: the accident kill, the level control told at once, which marks
    // her map icon and objective, and the choreographer some seconds later (the 5 s are the
    // bench's to time: sends between scripts are traced without their frames).
    const int cue = FrameOf(log, Sent(kActorShootingNow));
    EXPECT_NEAR(cue, music[0] + kCueSeconds * kFps, kFps);
    EXPECT_EQ(Sends(log, kActorShootingNow), 6u);
    ASSERT_EQ(Sends(log, kActorShotSinger), 1u);
    EXPECT_EQ(Sends(log, kOperaSingerIsDead), 1u);
    EXPECT_EQ(kvntest::LogLines(log, kRealDeath).size(), 1u);
    const int dead = FrameOf(log, Sent(kSingerDead));
    EXPECT_GT(dead, cue);
    EXPECT_EQ(Sends(log, kSingerDead), 1u);
    EXPECT_EQ(kvntest::LogLines(log, kMapIcon).size(), 1u);
    EXPECT_EQ(kvntest::LogLines(log, kObjective).size(), 1u);
    EXPECT_EQ(FrameOf(log, kRealDeath), dead);
    EXPECT_EQ(FrameOf(log, kObjective), dead);
    EXPECT_EQ(Sends(log, kDialogChoreActor), 1u);
    EXPECT_GE(FrameOf(log, Sent(kDialogChoreActor)), dead + 3 * kFps);
}

// Saved during the rehearsal, restored at once and saved again at the load: the same bytes, and the
// restored run starts the opera, gives the cue and has her shot dead as the unsaved run does. (Saved
// once the opera plays, the second image differs in the group-chain word of the opera and the
// singer's speech, which the level control groups: the load rebuilds every chain in new nodes.)
TEST(M03KitPlay, SavedDuringTheRehearsalItRestoresSavesAgainAlikeAndGoesOnToTheCueAsUnsaved)
{
    kvntest::TempDir dir;
    const std::string install = kvntest::InstallMission(dir, "M03");
    ASSERT_FALSE(install.empty());
    kvntest::SMissionResave s;
    ASSERT_TRUE(
        kvntest::PlayMissionSavedAndResaved(install, "M03", kFrames, kSaveFrame, &s, "BGALQPS", 200, kFps));
    const std::string &before = s.before, &after = s.after;
    // Called, the pistol taken, both arrived and rehearsing before the save; after it the music,
    // the cue, the shot and her real death with the level control's handling, once each.
    EXPECT_EQ(Sends(before, kComeToStage), 2u);
    EXPECT_EQ(kvntest::LogLines(before, kPistolTaken).size(), 1u);
    EXPECT_EQ(Sends(before, kRehearsal), 6u);
    EXPECT_EQ(CountOf(before, "Control m03_startoperamusic"), 0u);
    EXPECT_EQ(Sends(after, kComeToStage), 0u);
    EXPECT_EQ(Sends(after, kRehearsal), 0u);
    EXPECT_EQ(MessageFrames(after, "Control m03_startoperamusic").size(), 1u);
    EXPECT_EQ(MessageFrames(after, "Stage msg_soundnotifystarted").size(), 1u);
    EXPECT_EQ(Sends(after, kActorShootingNow), 6u);
    EXPECT_EQ(Sends(after, kActorShotSinger), 1u);
    EXPECT_EQ(kvntest::LogLines(after, kRealDeath).size(), 1u);
    EXPECT_EQ(Sends(after, kSingerDead), 1u);
    EXPECT_EQ(kvntest::LogLines(after, kObjective).size(), 1u);
    EXPECT_EQ(Sends(after, kDialogChoreActor), 1u);
    EXPECT_EQ(Sends(after, kTellAllToLeaveStage), 0u);
}

}  // namespace
