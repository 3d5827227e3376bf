// The kit level's "dogs" variant (kitinstall.py dogs: the guard dog, the ordinary dog and the
// poodle with its owner on the open floor behind the Store's back wall, with clips of their own;
// the birds; the alligator served a standing civilian late in the run): one undrawn
// deterministic run of 3600 frames, shared by the tests below. Its condensed trace
// (tests/fixtures/kitactorstrace.py) equals the golden tests/fixtures/scenekit/kitdogs.trace,
// whose digest covers every script call's arguments in order; written anew with
// KELVANE_UPDATE_TRACE=1.
#include "tests/support/kitplay.h"
#include "tests/support/kitsave.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace kitdogsleveltest {

// The frame the alligator is served its meal (kitactors.MEAL_SECONDS at 60 frames a second), and
// the in-play save's frame, while it drags him to its lair (frames 3009-3114 of the run).
constexpr int kMealFrame = 3000;
constexpr int kDragSaveFrame = 3060;
const char* const kFrames = "3600";

kvntest::SKitPlay DogsPlay()
{
    return kvntest::KitScriptTracePlay();
}

struct SDogsRun {
    std::string log;        // the whole run's log
    std::string condensed;  // its condensed trace
    std::string install;    // the variant's installation (kept for the saving run)
    bool ok = false;
};

const SDogsRun& DogsRun()
{
    static const SDogsRun run = [] {
        SDogsRun r;
        static kvntest::TempDir dir;
        r.install = dir / "pc";
        const kvntest::SProcessResult made = kvntest::RunKitInstall({"dogs", r.install});
        if (made.exitCode != 0) {
            ADD_FAILURE() << made.err;
            return r;
        }
        kvntest::TempDir home;
        const kvntest::SProcessResult played =
            kvntest::PlayKitScene(home, r.install, "KitLevel/KitLevel", {"--deterministic", "--frames", kFrames}, DogsPlay());
        if (played.exitCode != 0) {
            ADD_FAILURE() << played.err.substr(0, 4000);
            return r;
        }
        r.log = played.err;
        const std::string file = home / "run.log";
        const kvntest::SProcessResult condensed =
            kvntest::WriteFile(file, r.log)
                ? kvntest::RunPython({kvntest::FixturePath("kitactorstrace.py"), file, "Dog", "Gator"})
                : kvntest::SProcessResult{};
        if (condensed.exitCode != 0 || condensed.out.empty()) {
            ADD_FAILURE() << condensed.err;
            return r;
        }
        r.condensed = condensed.out;
        r.ok = true;
        return r;
    }();
    return run;
}

// The frames of the message lines "script message: frame F `object` `message` ...", in order.
std::vector<int> MessageFrames(const std::string& log, const std::string& object, const std::string& message)
{
    std::vector<int> frames;
    std::istringstream lines(log);
    const std::string tail = " " + object + " " + message + " ";
    for (std::string line; std::getline(lines, line);) {
        const size_t at = line.find("script message: frame ");
        if (at == std::string::npos || line.find(tail, at) == std::string::npos)
            continue;
        frames.push_back(std::atoi(line.c_str() + at + 22));
    }
    return frames;
}

// The count of the condensed trace's "calls NATIVE CLASS N" line; 0 when it has none.
int CallCount(const std::string& condensed, const std::string& native, const std::string& cls)
{
    const std::string head = "calls " + native + " " + cls + " ";
    const size_t at = condensed.find("\n" + head);
    return at == std::string::npos ? 0 : std::atoi(condensed.c_str() + at + 1 + head.size());
}

// The world position (x, z) of the dumped object `name` at the end of the run.
bool EndPlace(const std::string& condensed, const std::string& name, float* x, float* z)
{
    std::istringstream lines(condensed);
    for (std::string line; std::getline(lines, line);) {
        const size_t at = line.find(" " + name + " ");
        const size_t world = line.find(" world (");
        float y = 0;
        if (line.rfind("objects at end: ", 0) == 0 && at != std::string::npos && world != std::string::npos)
            return std::sscanf(line.c_str() + world, " world (%f, %f, %f)", x, &y, z) == 3;
    }
    return false;
}

TEST(KitDogsLevel, TheRunEqualsItsGolden)
{
    const SDogsRun& run = DogsRun();
    ASSERT_TRUE(run.ok);
    const std::string golden = kvntest::FixturePath("scenekit/kitdogs.trace");
    if (std::getenv("KELVANE_UPDATE_TRACE")) {
        std::ofstream(golden, std::ios::binary) << run.condensed;
        return;
    }
    std::string want;
    ASSERT_TRUE(kvntest::ReadFile(golden, &want)) << golden;
    EXPECT_EQ(run.condensed, want);
}

// With clips of their own the dogs live by their needs: they play their idle and posture clips
// (each pass waits on its clip's end), serve a need (set back to 0), walk to their waypoints and
// finish those walks; the guard dog takes its guard area's default states when told it is inside.
TEST(KitDogsLevel, TheDogsPlayTheirIdleAndNeedCyclesAndTheGuardDogTakesItsArea)
{
    const SDogsRun& run = DogsRun();
    ASSERT_TRUE(run.ok);
    EXPECT_GT(CallCount(run.condensed, "Zlink__Playanimsegment", "Alllevels_Dog"), 50);
    EXPECT_GT(MessageFrames(run.condensed, "DogGuard", "lnkanimend").size(), 20u);
    EXPECT_GT(MessageFrames(run.condensed, "DogStray", "lnkanimend").size(), 20u);
    EXPECT_GT(CallCount(run.condensed, "Ztk3Actor__Setneed", "Alllevels_Dog"), 0);
    EXPECT_GT(CallCount(run.condensed, "Ztk3Actor__Getmaxneed", "Alllevels_Dog"), 4);
    EXPECT_FALSE(MessageFrames(run.condensed, "DogStray", "pathfinished").empty());
    EXPECT_TRUE(MessageFrames(run.condensed, "DogStray", "patherror").empty());
    EXPECT_EQ(MessageFrames(run.condensed, "DogGuard", "checkinsideenter"), std::vector<int>{118});
}

// The guard dog hears a distraction from outside its area (the cue "DogIntruderCue", south of
// it) and guards: each pass tests whether it and the source are inside the area and the door's
// status, then either (on one side, or the door open) runs after the source (stop distance
// -150) or (different sides, the door shut) takes the closest point inside the area with the
// margin 100 and runs there.
TEST(KitDogsLevel, TheGuardDogGuardsItsAreaAgainstASoundFromOutside)
{
    const SDogsRun& run = DogsRun();
    ASSERT_TRUE(run.ok);
    const std::vector<int> heard = MessageFrames(run.condensed, "DogGuard", "perception");
    ASSERT_EQ(heard.size(), 1u);
    size_t at = run.log.find("script message: frame " + std::to_string(heard[0]) + " DogGuard perception 40 bytes 1e000000");
    ASSERT_NE(at, std::string::npos);
    auto lineAt = [&](size_t pos) {
        const size_t start = run.log.rfind('\n', pos) + 1;
        return run.log.substr(start, run.log.find('\n', pos) - start);
    };
    // The guard dog's geom: the first inside test after the perception is its own.
    char dog[16] = {};
    ASSERT_EQ(std::sscanf(lineAt(run.log.find(" Zgeom__Checkworldpointinside ", at)).c_str(), "script call %15s", dog), 1);
    const std::string calls = "script call " + std::string(dog) + " ", own = std::string(" ") + dog + " ";
    for (const char* step : {"Zgeom__Checkworldpointinside", "Zgeom__Checkworldpointinside", "Scene__Getdoorstatus"}) {
        at = run.log.find(calls + step, at);
        ASSERT_NE(at, std::string::npos) << step;
        ++at;
    }
    const size_t chase = run.log.find(calls + "Zactor__Setstopdistance" + own + "-150 ", at);
    const size_t closest = run.log.find(calls + "Zgeom__Getclosestposdirinbox" + own, at);
    ASSERT_TRUE(chase != std::string::npos || closest != std::string::npos);
    if (closest < chase) {
        const std::string line = lineAt(closest);
        EXPECT_EQ(line.substr(line.size() - 22), " 100 p p Alllevels_Dog") << line;
    }
    EXPECT_NE(run.log.find(calls + "Zactor__Movetoposq" + own, at), std::string::npos);
}

// The Store's back wall stops sight: the dogs and the poodle behind it never see the alligator's
// meal die inside the Store (its ref, the one the alligator takes off the map).
TEST(KitDogsLevel, TheDogsBehindTheBackWallDoNotSeeTheMealInTheStore)
{
    const SDogsRun& run = DogsRun();
    ASSERT_TRUE(run.ok);
    const size_t removed = run.log.find(" Ztk3Actor__Removefrommap ");
    ASSERT_NE(removed, std::string::npos);
    unsigned meal = 0;
    ASSERT_EQ(std::sscanf(run.log.c_str() + removed, " Ztk3Actor__Removefrommap %x", &meal), 1);
    char bytes[9];
    std::snprintf(bytes, sizeof bytes, "%02x%02x%02x%02x", meal & 0xff, (meal >> 8) & 0xff, (meal >> 16) & 0xff, meal >> 24);
    std::istringstream lines(run.log);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("script message: frame ", 0) == 0 && line.find(" objectvisible 12 bytes ") != std::string::npos &&
            line.find(" Dog") != std::string::npos)
            EXPECT_EQ(line.find(std::string("12 bytes ") + bytes), std::string::npos) << line;
    }
}

// The poodle keeps to its owner: its random walks within the leash finish (none ends in a path
// error before the alligator's meal, whose body then draws it to the pond off its grid), it plays
// its own clips, and it ends within its leash (3, 300 units) of its owner.
TEST(KitDogsLevel, ThePoodleWalksWithItsOwner)
{
    const SDogsRun& run = DogsRun();
    ASSERT_TRUE(run.ok);
    EXPECT_GE(MessageFrames(run.condensed, "DogPoodle", "pathfinished").size(), 5u);
    for (const int frame : MessageFrames(run.condensed, "DogPoodle", "patherror"))
        EXPECT_GT(frame, kMealFrame);
    EXPECT_GT(CallCount(run.condensed, "Zlink__Playanimsegment", "Alllevels_Poodle"), 10);
    float px = 0, pz = 0, ox = 0, oz = 0;
    ASSERT_TRUE(EndPlace(run.condensed, "DogPoodleGroup", &px, &pz));
    ASSERT_TRUE(EndPlace(run.condensed, "DogOwnerGroup", &ox, &oz));
    EXPECT_LE(std::hypot(px - ox, pz - oz), 300.0f);
}

// The alligator's meal: served the civilian standing in its pond, it seizes him (his death as an
// accident), drags him (target 6), lets go at its lair, hides him, takes him off the map and
// sends removefromwaterbox (2065, 0x811) with him to the level control, in that order.
TEST(KitDogsLevel, TheAlligatorDragsItsMealToTheLairAndSendsRemoveFromWaterbox)
{
    const SDogsRun& run = DogsRun();
    ASSERT_TRUE(run.ok);
    const std::vector<int> served = MessageFrames(run.condensed, "Gator", "dinnerisserved");
    ASSERT_EQ(served.size(), 1u);
    EXPECT_GE(served[0], kMealFrame);
    EXPECT_EQ(MessageFrames(run.condensed, "GatorMeal", "actordead").size(), 1u);
    size_t at = run.log.find("script message: frame " + std::to_string(served[0]) + " Gator dinnerisserved");
    ASSERT_NE(at, std::string::npos);
    for (const char* step : {"Silevelcontrol__Incaccidentkill", "Ztk3Actor__Die ", "Ztk3Boid__Setdragtarget ",
                             "Ztk3Boid__Releasedragtarget ", "Zgeom__Hide ", "Ztk3Actor__Removefrommap ",
                             "SendCommand 811 "}) {
        at = run.log.find(step, at);
        ASSERT_NE(at, std::string::npos) << step;
    }
    const size_t drag = run.log.find("Ztk3Boid__Setdragtarget ", run.log.find("Gator dinnerisserved"));
    const size_t line = run.log.rfind('\n', drag) + 1;
    EXPECT_NE(run.log.substr(line, run.log.find('\n', line) - line).find(" 6 p Alllevels_Alligator"), std::string::npos);
}

// The birds' watcher threads: each polls its bird's distance to the player every 0.1 s until the
// player comes near or it is killed (the birds' flight and landing never ask for that distance).
// Over the run's 60 s one watcher polls at most 601 times, so a bird's polls beyond twice that,
// or the flock's beyond twice that for each bird, would be more than two watchers a bird.
TEST(KitDogsLevel, TheBirdsWatcherThreadsStayWithinTwiceTheBirds)
{
    const SDogsRun& run = DogsRun();
    ASSERT_TRUE(run.ok);
    std::map<std::string, std::map<std::string, int>> polls;  // target -> bird -> polls
    std::istringstream lines(run.log);
    for (std::string line; std::getline(lines, line);) {
        char bird[16] = {}, target[16] = {}, cls[32] = {};
        if (line.rfind("script call ", 0) == 0 && line.find(" Zgeom__Getdistancetoobject ") != std::string::npos &&
            std::sscanf(line.c_str(), "script call %*s Zgeom__Getdistancetoobject %15s %15s %31s", bird, target, cls) == 3 &&
            std::string(cls) == "Alllevels_Bird")
            ++polls[target][bird];
    }
    // One target, the player, and birds of all twelve watching at some time.
    ASSERT_EQ(polls.size(), 1u);
    const std::map<std::string, int>& byBird = polls.begin()->second;
    EXPECT_EQ(byBird.size(), 12u);
    int all = 0;
    for (const auto& [bird, n] : byBird) {
        EXPECT_LE(n, 2 * 601) << bird;
        all += n;
    }
    EXPECT_LE(all, 2 * 12 * 601);
    EXPECT_GT(all, 601);
    // Each bird's watcher ends as it flies off (killthread), so the flock's watchers come and go.
    size_t killed = 0;
    for (int i = 0; i < 12; ++i)
        killed += MessageFrames(run.condensed, "Bird" + std::to_string(i), "killthread").size();
    EXPECT_GT(killed, 0u);
}

// The script call lines of class `cls` after the message lines of frame `after`, in order; with
// `restart` only those after the log's restart line, the load of an in-play save.
std::vector<std::string> CallsAfter(const std::string& log, int after, const std::string& cls, bool restart)
{
    std::vector<std::string> calls;
    const size_t from = restart ? log.find("(restart)\n") : 0;
    if (from == std::string::npos)
        return calls;
    std::istringstream lines(log.substr(from));
    const std::string message = "script message: frame ";
    int frame = 0;
    for (std::string line; std::getline(lines, line);) {
        const size_t framed = line.find(message);
        if (framed != std::string::npos)
            frame = std::atoi(line.c_str() + framed + message.size());
        if (frame > after && line.rfind("script call ", 0) == 0 && line.size() > cls.size() &&
            line.compare(line.size() - cls.size(), cls.size(), cls) == 0)
            calls.push_back(line);
    }
    return calls;
}

// "engine run ended after N frames, game time T": {N, T} of each such line, in order.
std::vector<std::pair<long, long>> RunEnds(const std::string& log)
{
    std::vector<std::pair<long, long>> ends;
    for (const std::string& line : kvntest::LogLines(log, "engine run ended after [0-9]+ frames, game time [0-9]+")) {
        long frames = 0, ticks = 0;
        if (std::sscanf(line.c_str(), "engine run ended after %ld frames, game time %ld", &frames, &ticks) == 2)
            ends.push_back({frames, ticks});
    }
    return ends;
}

// Saved in play mid-drag (the program's save test), restored at once and saved again on the next
// frame: the second save holds what the restore gave back, apart from the marks every restore
// leaves (kitsave.h); the restored run ends on the unsaved run's frame and clock, and the
// alligator goes on with the unsaved run's calls to the lair, the release and the removal.
TEST(KitDogsLevel, SavedMidDragTheRestoreSavesAgainAndRunsOn)
{
    const SDogsRun& run = DogsRun();
    ASSERT_TRUE(run.ok);
    kvntest::TempDir home;
    kvntest::SKitPlay saving = DogsPlay();
    saving.env.push_back({"KELVANE_SAVE_TEST_FRAME", std::to_string(kDragSaveFrame)});
    saving.env.push_back({"KELVANE_SAVE_TEST_RESAVE", "1"});
    const kvntest::SProcessResult saved =
        kvntest::PlayKitScene(home, run.install, "KitLevel/KitLevel", {"--deterministic", "--frames", kFrames}, saving);
    ASSERT_EQ(saved.exitCode, 0) << saved.err.substr(0, 4000);
    EXPECT_EQ(kvntest::LogLines(saved.err, "save test: savetest2?\\.control [0-9]+ bytes").size(), 2u);
    const std::vector<std::pair<long, long>> ends = RunEnds(saved.err), unsavedEnd = RunEnds(run.log);
    ASSERT_EQ(ends.size(), 2u);
    ASSERT_EQ(unsavedEnd.size(), 1u);
    EXPECT_EQ(ends[0].first, kDragSaveFrame);
    EXPECT_EQ(ends[1], unsavedEnd[0]);
    const std::string first = kvntest::KitSaveImage(home, saved.err, "savetest");
    const std::string second = kvntest::KitSaveImage(home, saved.err, "savetest2");
    ASSERT_GT(first.size(), 36u);
    ASSERT_EQ(first.size(), second.size());
    const std::string changes = kvntest::KitRestoreChanges(first, second);
    EXPECT_EQ(changes.find('?'), std::string::npos) << changes;
    // The unsaved run drags from before the save's frame to after it.
    const std::vector<std::string> want = CallsAfter(run.log, kDragSaveFrame, "Alllevels_Alligator", false);
    const std::vector<std::string> got = CallsAfter(saved.err, kDragSaveFrame, "Alllevels_Alligator", true);
    auto has = [](const std::vector<std::string>& calls, const char* native) {
        for (const std::string& c : calls)
            if (c.find(native) != std::string::npos)
                return true;
        return false;
    };
    EXPECT_TRUE(has(want, " Ztk3Boid__Releasedragtarget "));
    // Birds watch at the save (their watchers poll within the 20 frames before it), and the
    // restored watchers of those birds poll again after the load. A watcher polls every 0.1 s,
    // so a bird counts as watching with two polls in the window: a flight state asks the same
    // distance once, as it begins, for its sound. After the load every call counts up to the
    // window's end: the restored run's first calls come before its first message line, and its
    // first messages name frames before the save's.
    auto watching = [](const std::string& log, int from, int to, bool restart) {
        std::map<std::string, int> polls;
        std::istringstream lines(log.substr(restart ? log.find("(restart)\n") : 0));
        int frame = restart ? from : 0;
        char bird[16] = {};
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("script message: frame ", 0) == 0)
                frame = std::atoi(line.c_str() + 22);
            else if ((restart || frame >= from) && frame <= to && line.size() > 15 &&
                     line.compare(line.size() - 15, 15, " Alllevels_Bird") == 0 &&
                     std::sscanf(line.c_str(), "script call %*s Zgeom__Getdistancetoobject %15s", bird) == 1)
                ++polls[bird];
        }
        std::set<std::string> birds;
        for (const auto& [name, n] : polls)
            if (n >= 2)
                birds.insert(name);
        return birds;
    };
    const std::set<std::string> before = watching(run.log, kDragSaveFrame - 20, kDragSaveFrame, false);
    const std::set<std::string> after = watching(saved.err, kDragSaveFrame, kDragSaveFrame + 20, true);
    EXPECT_FALSE(before.empty());
    for (const std::string& bird : before)
        EXPECT_TRUE(after.count(bird)) << bird;
    EXPECT_FALSE(has(CallsAfter(run.log, kDragSaveFrame, "Alllevels_Alligator", false), " Ztk3Boid__Setdragtarget "));
    EXPECT_EQ(got, want);
}

}  // namespace kitdogsleveltest
