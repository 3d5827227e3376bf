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
#include "tests/support/kitplay.h"
#include "tests/support/kitsave.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// 45 s: the walk (2 to 3 s), the performance from about 4 s, its music asked 21 s later, the
// leave 15 s after that.
constexpr int kFrames = 2700;
// Mid-performance: 30 s, while the controller waits for the music.
constexpr int kSaveFrame = 1800;

kvntest::SKitPlay MissionPlay()
{
    kvntest::SKitPlay play = kvntest::KitMissionPlay(200);
    play.env.push_back({"KELVANE_TRACE_SCRIPT_RUNS", "1"});
    play.unsetEnv.push_back("KELVANE_SAVE_TEST_FRAME");
    play.unsetEnv.push_back("KELVANE_SAVE_TEST_RESAVE");
    play.unsetEnv.push_back("KELVANE_INPUT_SCRIPT");
    return play;
}

kvntest::SProcessResult PlayM03(const kvntest::TempDir& home, const std::string& install, const kvntest::SKitPlay& play)
{
    return kvntest::PlayKitScene(home, install, "MissionM03/MissionM03",
                                 {"--deterministic", "--frames", std::to_string(kFrames), "--input-script",
                                  install + "/input.txt"},
                                 play);
}

std::string ScriptLines(const std::string& log)
{
    std::istringstream in(log);
    std::string out;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("script ", 0) == 0)
            out += line + "\n";
    return out;
}

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// The frames of the messages `what` (a regular expression after the frame) in a log.
std::vector<int> MessageFrames(const std::string& log, const std::string& what)
{
    std::vector<int> frames;
    const std::regex line("script message: frame ([0-9]+) " + what + "(?=[ \n])");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it)
        frames.push_back(std::stoi((*it)[1].str()));
    return frames;
}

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

std::string Install(const kvntest::TempDir& dir)
{
    const std::string install = dir / "pcM03";
    const kvntest::SProcessResult made = kvntest::RunKitInstall({"missionlevel", install, "M03"});
    EXPECT_EQ(made.exitCode, 0) << made.err;
    return install;
}

TEST(M03KitPlay, ThePlayerInTheActorsCostumeStartsAPerformanceTheSameTwiceAsItsGolden)
{
    kvntest::TempDir dir;
    const std::string install = Install(dir);
    std::string logs[2];
    for (std::string& log : logs) {
        kvntest::TempDir home;
        const kvntest::SProcessResult r = PlayM03(home, install, MissionPlay());
        EXPECT_EQ(r.exitCode, 0) << r.err.substr(0, 4000);
        log = r.err;
    }
    EXPECT_EQ(kvntest::LogLines(logs[0], "Scripts: M03 as native code, built into the executable").size(), 1u)
        << logs[0].substr(0, 4000);
    EXPECT_TRUE(ScriptLines(logs[0]) == ScriptLines(logs[1])) << "the two runs' script traces differ";
    const std::string file = dir / "run.log";
    ASSERT_TRUE(kvntest::WriteFile(file, logs[0]));
    const kvntest::SProcessResult condensed = kvntest::RunPython(
        {kvntest::FixturePath("kitactorstrace.py"), file, "Control", "Stage", "Deaf", "Physics", "HeroGroup"});
    ASSERT_EQ(condensed.exitCode, 0) << condensed.err;
    const std::string path = kvntest::FixturePath("scenekit/missionm03.trace");
    if (std::getenv("KELVANE_UPDATE_TRACE")) {
        std::ofstream(path, std::ios::binary) << condensed.out;
    } else {
        std::string want;
        EXPECT_TRUE(kvntest::ReadFile(path, &want)) << path;
        EXPECT_TRUE(condensed.out == want) << "the run's condensed trace differs from " << path << ":\n"
                                           << condensed.out;
    }
    const std::string& log = logs[0];
    // The player's walk into the stage box in the actor's costume: the singer (her arrival box)
    // is told he plays the actor, and with the five other arrivals the choreographer asks the
    // actors. (Messages to objects without a script show as the controller's sends.)
    const std::vector<int> entered = MessageFrames(log, "Stage checkinsideenter");
    ASSERT_EQ(entered.size(), 1u);
    EXPECT_EQ(MessageFrames(log, "Stage evm03_actorarrived").size(), 5u);
    EXPECT_EQ(Count(log, "Silevelcontrol__Getcurrentteskersuit"), 1u);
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
    const std::string install = Install(dir);
    kvntest::SKitPlay saving = MissionPlay();
    saving.env.push_back({"KELVANE_SAVE_TEST_FRAME", std::to_string(kSaveFrame)});
    saving.env.push_back({"KELVANE_SAVE_TEST_RESAVE", "load"});
    kvntest::TempDir home;
    const kvntest::SProcessResult saved = PlayM03(home, install, saving);
    ASSERT_EQ(saved.exitCode, 0) << saved.err.substr(0, 4000);
    EXPECT_EQ(kvntest::LogLines(saved.err, "save test: savetest2?\\.control [0-9]+ bytes").size(), 2u);
    const std::string first = kvntest::KitSaveImage(home, saved.err, "savetest");
    const std::string second = kvntest::KitSaveImage(home, saved.err, "savetest2");
    ASSERT_GT(first.size(), 36u);
    ASSERT_EQ(first.size(), second.size());
    const std::string changes = kvntest::KitRestoreChanges(first, second);
    EXPECT_EQ(changes.find_first_not_of("BGALQPS"), std::string::npos) << changes;
    const size_t restart = saved.err.find("(restart)\n");
    ASSERT_NE(restart, std::string::npos) << saved.err.substr(0, 4000);
    const std::string before = saved.err.substr(0, restart), after = saved.err.substr(restart);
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
