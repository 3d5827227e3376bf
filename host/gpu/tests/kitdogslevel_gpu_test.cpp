// The kit level's "dogs" variant (kitinstall.py dogs: the guard dog, the ordinary dog and the
// poodle with its owner on the open floor behind the Store's back wall, with clips of their own;
// the birds; the alligator served a standing civilian late in the run): one undrawn
// deterministic run of 3600 frames, shared by the tests below. Its condensed trace
// (tests/fixtures/kitactorstrace.py) equals the golden tests/fixtures/scenekit/kitdogs.trace,
// whose digest covers every script call's arguments in order; written anew with
// KELVANE_UPDATE_TRACE=1.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace kitdogsleveltest {

// The frame the alligator is served its meal (kitactors.MEAL_SECONDS at 60 frames a second).
constexpr int kMealFrame = 3000;

struct SDogsRun {
    std::string log;        // the whole run's log
    std::string condensed;  // its condensed trace
    bool ok = false;
};

const SDogsRun& DogsRun()
{
    static const SDogsRun run = [] {
        SDogsRun r;
        kvntest::TempDir dir;
        const kvntest::SProcessResult made = kvntest::RunKitInstall({"dogs", dir / "pc"});
        if (made.exitCode != 0) {
            ADD_FAILURE() << made.err;
            return r;
        }
        const kvntest::SKitPlay play{{{"SDL_VIDEO_DRIVER", "dummy"},
                                      {"SDL_LOGGING", "app=debug"},
                                      {"KELVANE_DUMP_OBJECTS", "1"},
                                      {"KELVANE_TRACE_SCRIPT_CALLS", "1"},
                                      {"KELVANE_TRACE_SCRIPT_MESSAGES", "1"}},
                                     {"KELVANE_CAPTURE_DIR", "KELVANE_CAPTURE_EVERY", "KELVANE_CAMERA",
                                      "KELVANE_HIDE_ENTRY", "KELVANE_MODS_DIR", "KELVANE_BUILTIN_MODS_DIR",
                                      "KELVANE_NO_MODS", "KELVANE_ENABLE_MOD", "KELVANE_ONLY_MODS"},
                                     600};
        const kvntest::SProcessResult played =
            kvntest::PlayKitScene(dir, dir / "pc", "KitLevel/KitLevel", {"--deterministic", "--frames", "3600"}, play);
        if (played.exitCode != 0) {
            ADD_FAILURE() << played.err.substr(0, 4000);
            return r;
        }
        r.log = played.err;
        const std::string file = dir / "run.log";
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

}  // namespace kitdogsleveltest
