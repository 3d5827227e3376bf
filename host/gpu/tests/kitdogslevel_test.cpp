// The kit level's "dogs" variant (kitinstall.py dogs: the guard dog, the ordinary dog and the
// poodle with its owner on the open floor behind the Store's back wall, with clips of their own,
// the owner's level script played by a test class that has the poodle carried; the birds; the
// alligator served a standing civilian late in the run): one undrawn
// deterministic run of 3600 frames, shared by the tests below. Its condensed trace
// (tests/fixtures/kitactorstrace.py) equals the golden tests/fixtures/scenekit/kitdogs.trace,
// whose digest covers every script call's arguments in order; written anew with
// KELVANE_UPDATE_TRACE=1.
#include "tests/support/kitplay.h"
#include "tests/support/kitsave.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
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
// the in-play save's frame: the alligator drags him to its lair (frames 3009-3477 of the run), the
// guard dog guards its area against the intruder's sound (from frame 3009) and the poodle's
// owner holds it (its pick-up played, frames 3038-3109, before the pat, 3109-3180).
constexpr int kMealFrame = 3000;
constexpr int kSaveFrame = 3140;
// The poodle's owner's script answers its requests to be picked up from 30 s on
// (kitdogs.ANSWER_SECONDS); an unanswered request ends after 20 s.
constexpr int kAnswerFrame = 1800;
constexpr int kAskFrames = 20 * 60;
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

// The world position (x, z, and with `y` its height) of the dumped object `name` at the end of
// the run.
bool EndPlace(const std::string& condensed, const std::string& name, float* x, float* z, float* y = nullptr)
{
    std::istringstream lines(condensed);
    for (std::string line; std::getline(lines, line);) {
        const size_t at = line.find(" " + name + " ");
        const size_t world = line.find(" world (");
        float height = 0;
        if (line.rfind("objects at end: ", 0) == 0 && at != std::string::npos && world != std::string::npos)
            return std::sscanf(line.c_str() + world, " world (%f, %f, %f)", x, y ? y : &height, z) == 3;
    }
    return false;
}

// The object (its ref in hex) of the log's first "script call" line of class `cls`; empty when
// there is none.
std::string ObjectOf(const std::string& log, const std::string& cls)
{
    std::istringstream lines(log);
    char object[16] = {};
    for (std::string line; std::getline(lines, line);) {
        if (line.size() > cls.size() && line.compare(line.size() - cls.size() - 1, cls.size() + 1, " " + cls) == 0 &&
            std::sscanf(line.c_str(), "script call %15s", object) == 1)
            return object;
    }
    return {};
}

// The log's "script call" and "script sf" lines of the running object `object`, each with the
// frame of the message line before it, in order.
std::vector<std::pair<int, std::string>> ObjectLines(const std::string& log, const std::string& object)
{
    std::vector<std::pair<int, std::string>> out;
    std::istringstream lines(log);
    const std::string call = "script call " + object + " ", sf = "script sf " + object + " ";
    int frame = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("script message: frame ", 0) == 0)
            frame = std::atoi(line.c_str() + 22);
        else if (line.rfind(call, 0) == 0 || line.rfind(sf, 0) == 0)
            out.push_back({frame, line});
    }
    return out;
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

// The poodle asks its owner to be picked up whenever its owner's script makes it want that
// (kitdogs.NEED_SECONDS): the first request, before the owner answers any, ends after its 20 s
// and the poodle goes back to its life beside its owner; the second is answered at once (2162 with the carry
// point), and the poodle runs to the carry point, takes its place, tells its owner (2164), is
// lifted off the ground's hits, plays the pick-up, the pat and the put-down, and is put back.
TEST(KitDogsLevel, ThePoodleAsksToBeCarriedAndIsCarriedWhenItsOwnerAnswers)
{
    const SDogsRun& run = DogsRun();
    ASSERT_TRUE(run.ok);
    const std::string poodle = ObjectOf(run.log, "Alllevels_Poodle");
    const std::string owner = ObjectOf(run.log, "Kvtest_PoodleOwner");
    ASSERT_FALSE(poodle.empty());
    ASSERT_FALSE(owner.empty());
    const std::vector<std::pair<int, std::string>> lines = ObjectLines(run.log, poodle);
    const std::string ask = "SendScriptCommand " + owner + "0871 ", answer = "SendScriptCommand " + poodle + "0872 ";
    std::vector<size_t> asks;
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].second.find(ask) != std::string::npos)
            asks.push_back(i);
    ASSERT_EQ(asks.size(), 2u);
    // Unanswered: the poodle's next call of its own (after the owner's look at the clock) comes
    // with its request's end.
    EXPECT_LT(lines[asks[0]].first, kAnswerFrame);
    size_t next = asks[0] + 1;
    while (next < asks[1] && (lines[next].second.find(" Engine__Gettime ") != std::string::npos ||
                              lines[next].second.rfind("script sf ", 0) == 0))
        ++next;
    ASSERT_LT(next, asks[1]);
    for (size_t i = asks[0]; i < asks[1]; ++i)
        EXPECT_EQ(lines[i].second.find(answer), std::string::npos) << lines[i].second;
    const int waited = lines[next].first - lines[asks[0]].first;
    EXPECT_GE(waited, kAskFrames) << lines[next].second;
    EXPECT_LE(waited, kAskFrames + 60) << lines[next].second;
    // Answered: the carry, in order.
    EXPECT_GT(lines[asks[1]].first, kAnswerFrame);
    size_t at = asks[1];
    std::string point;
    for (const std::string& step : {answer, std::string(" Zactor__Movetolocationq ") + poodle + " ",
                                    std::string(" Zactor__Copytoref ") + poodle + " ", "SendScriptCommand " + owner + "0874 ",
                                    std::string(" Zactor__Setshootintoground ") + poodle + " 0 ",
                                    std::string(" Zlink__Playanimsegment "), std::string(" Zlink__Playanimsegment "),
                                    std::string(" Zlink__Playanimsegment "),
                                    std::string(" Zactor__Setshootintoground ") + poodle + " 1 "}) {
        while (at < lines.size() && lines[at].second.find(step) == std::string::npos)
            ++at;
        ASSERT_LT(at, lines.size()) << step;
        if (step.find("Movetolocationq") != std::string::npos) {
            char target[16] = {};
            ASSERT_EQ(std::sscanf(lines[at].second.c_str() + lines[at].second.find(step) + step.size(), "%15s", target), 1);
            point = target;
        }
        if (step.find("Copytoref") != std::string::npos)
            EXPECT_EQ(lines[at].second.substr(lines[at].second.find(step) + step.size(), point.size() + 1), point + " ");
        ++at;
    }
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

// The script call lines of class `cls` in `log`, in order.
std::vector<std::string> ClassCalls(const std::string& log, const std::string& cls)
{
    std::vector<std::string> calls;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("script call ", 0) == 0 && line.size() > cls.size() &&
            line.compare(line.size() - cls.size() - 1, cls.size() + 1, " " + cls) == 0)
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

// Saved in play (the program's save test) mid-drag, mid-guarding and mid-carry, restored at once
// and saved again on the next frame: the second save holds what the restore gave back, apart
// from the marks every restore leaves here (kitsave.h: grown bounding radii and boxes, switched
// actor programs); the restored run ends on the unsaved run's frame and clock, and the alligator,
// the dogs and the poodle go on with the unsaved run's calls.
TEST(KitDogsLevel, SavedMidDragGuardingAndCarryTheRestoreSavesAgainAndRunsOn)
{
    const SDogsRun& run = DogsRun();
    ASSERT_TRUE(run.ok);
    // At the save's frame in the unsaved run: the poodle is held (off the ground's hits), and the
    // guard dog has heard the intruder and still runs after it.
    const std::string poodle = ObjectOf(run.log, "Alllevels_Poodle");
    int lifted = 0, putBack = 0;
    for (const auto& [frame, line] : ObjectLines(run.log, poodle)) {
        if (line.find(" Zactor__Setshootintoground " + poodle + " 0 ") != std::string::npos)
            lifted = frame;
        else if (lifted && !putBack && line.find(" Zactor__Setshootintoground " + poodle + " 1 ") != std::string::npos)
            putBack = frame;
    }
    EXPECT_GT(lifted, 0);
    EXPECT_LE(lifted, kSaveFrame);
    EXPECT_GT(putBack, kSaveFrame);
    const std::vector<int> heard = MessageFrames(run.condensed, "DogGuard", "perception");
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_LT(heard[0], kSaveFrame);
    auto has = [](const std::vector<std::string>& calls, const std::string& native) {
        for (const std::string& c : calls)
            if (c.find(native) != std::string::npos)
                return true;
        return false;
    };
    EXPECT_TRUE(has(CallsAfter(run.log, kSaveFrame, "Alllevels_Dog", false), " Zactor__Setstopdistance "));

    kvntest::TempDir home;
    kvntest::SKitPlay saving = DogsPlay();
    saving.env.push_back({"KELVANE_SAVE_TEST_FRAME", std::to_string(kSaveFrame)});
    saving.env.push_back({"KELVANE_SAVE_TEST_RESAVE", "1"});
    const kvntest::SProcessResult saved =
        kvntest::PlayKitScene(home, run.install, "KitLevel/KitLevel", {"--deterministic", "--frames", kFrames}, saving);
    ASSERT_EQ(saved.exitCode, 0) << saved.err.substr(0, 4000);
    EXPECT_EQ(kvntest::LogLines(saved.err, "save test: savetest2?\\.control [0-9]+ bytes").size(), 2u);
    const std::vector<std::pair<long, long>> ends = RunEnds(saved.err), unsavedEnd = RunEnds(run.log);
    ASSERT_EQ(ends.size(), 2u);
    ASSERT_EQ(unsavedEnd.size(), 1u);
    EXPECT_EQ(ends[0].first, kSaveFrame);
    EXPECT_EQ(ends[1], unsavedEnd[0]);
    const std::string first = kvntest::KitSaveImage(home, saved.err, "savetest");
    const std::string second = kvntest::KitSaveImage(home, saved.err, "savetest2");
    ASSERT_GT(first.size(), 36u);
    ASSERT_EQ(first.size(), second.size());
    const std::string changes = kvntest::KitRestoreChanges(first, second);
    EXPECT_EQ(changes.find('?'), std::string::npos) << changes;
    // The unsaved run drags from before the save's frame to after it.
    EXPECT_FALSE(has(CallsAfter(run.log, kSaveFrame, "Alllevels_Alligator", false), " Ztk3Boid__Setdragtarget "));
    EXPECT_TRUE(has(CallsAfter(run.log, kSaveFrame, "Alllevels_Alligator", false), " Ztk3Boid__Releasedragtarget "));
    // The saving run is the unsaved one up to its save: the restored run's calls of a class follow
    // on from as many of the unsaved run's as the saving run made before it. The alligator's do
    // to the end. The restored scheduler takes the threads in another order within a frame than
    // the saving run's (the first frame after the load: a rat's turn before a bird's second),
    // so the animals draw the shared random sequence in another order, and a thread that wakes
    // looks at its path before or after its actor's move: the poodle's calls are the unsaved
    // run's through the carry's end up to its first draw, the guard dog's through its first
    // look after the load (its next run after the intruder, with the saved target).
    const size_t restart = saved.err.find("(restart)\n");
    ASSERT_NE(restart, std::string::npos);
    // Mid-drag the pond's floor holds the meal's body up (without it he has fallen 400 by then).
    float x = 0, y = 0, z = 0;
    ASSERT_TRUE(EndPlace(saved.err.substr(0, restart), "GatorMeal", &x, &z, &y));
    EXPECT_GT(y, -20.0f);
    auto followOn = [&](const std::string& cls, const std::string& last) {
        const std::vector<std::string> unsaved = ClassCalls(run.log, cls);
        const size_t before = ClassCalls(saved.err.substr(0, restart), cls).size();
        std::vector<std::string> want(unsaved.begin() + std::min(before, unsaved.size()), unsaved.end());
        std::vector<std::string> got = ClassCalls(saved.err.substr(restart), cls);
        if (!last.empty()) {
            size_t n = 0;
            while (n < want.size() && want[n].find(last) == std::string::npos)
                ++n;
            want.resize(std::min(n + 1, want.size()));
            got.resize(std::min(n + 1, got.size()));
        }
        EXPECT_FALSE(want.empty()) << cls;
        EXPECT_EQ(got, want) << cls;
        return want;
    };
    followOn("Alllevels_Alligator", "");
    const std::vector<std::string> carry = followOn("Alllevels_Poodle", " Engine__Random ");
    EXPECT_TRUE(has(carry, " Zactor__Setshootintoground " + poodle + " 1 "));
    EXPECT_TRUE(has(followOn("Alllevels_Dog", " Zactor__Movetoposq "), " Zactor__Setstopdistance "));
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
    const std::set<std::string> before = watching(run.log, kSaveFrame - 20, kSaveFrame, false);
    const std::set<std::string> after = watching(saved.err, kSaveFrame, kSaveFrame + 20, true);
    EXPECT_FALSE(before.empty());
    for (const std::string& bird : before)
        EXPECT_TRUE(after.count(bird)) << bird;
}

}  // namespace kitdogsleveltest
