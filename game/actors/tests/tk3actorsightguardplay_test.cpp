// The whole program plays the kit scene "PercepSight" (percepscene.py sight_scene) undrawn for 80
// deterministic frames: the test guard Kvtest_SightGuard, a seer from his class init, enables
// his vision and sets his relaxed range in his root state; the player stands ahead of him within
// his range but outside the visibility service's space, which the scene's "VisionSpaceBox" room
// alone spans; at 1 s of game time Kvtest_Placer sets the player's group inside it. The
// natives' trace (KELVANE_TRACE_SCRIPT_CALLS) shows the guard's "objectvisible" handler asking
// Ztk3Actor__Isteskervisible and setting mood 9 only after that step, once, and the end dump
// shows the mood and the player in view; a second run traces and ends alike.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// The natives the scripts called, in order, without the clock reads of the placer's wait and the
// player lookup the module's boid class makes when the module is attached.
std::vector<std::string> SightCalls(const std::string& log)
{
    std::vector<std::string> calls;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("script call ", 0) == 0 && line.find(" Engine__Gettime ") == std::string::npos &&
            line != "script call 0 Silevelcontrol__Gettesker -")
            calls.push_back(line);
    return calls;
}

// The `n`-th word (from 0) of a line ("" when it has fewer).
std::string Word(const std::string& line, size_t n)
{
    std::istringstream words(line);
    std::string word;
    for (size_t i = 0; i <= n; ++i)
        if (!(words >> word))
            return "";
    return word;
}

TEST(PercepSightPlay, TheGuardSetsHisMoodOnceThePlayerStepsIntoTheVisionSpace)
{
    kvntest::TempDir dir;
    kvntest::SProcessResult made = kvntest::RunKitInstall({"sightguard", dir / "pc"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    kvntest::SKitPlay play;
    play.env = {{"SDL_VIDEO_DRIVER", "dummy"}, {"KELVANE_TRACE_SCRIPT_CALLS", "1"}, {"KELVANE_DUMP_OBJECTS", "1"}};
    play.unsetEnv = {"KELVANE_CAPTURE_DIR", "KELVANE_CAPTURE_EVERY"};
    kvntest::SProcessResult r = kvntest::PlayKitScene(
        dir, dir / "pc", "PercepSight/PercepSight",
        {"--deterministic", "--frames", "80", "--width", "320", "--height", "240", "--aa", "off"}, play);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // A second run of the same installation traces the same calls, clock reads included (one per
    // wake of the placer), and ends with the same objects.
    kvntest::SProcessResult again = kvntest::PlayKitScene(
        dir, dir / "pc", "PercepSight/PercepSight",
        {"--deterministic", "--frames", "80", "--width", "320", "--height", "240", "--aa", "off"}, play);
    ASSERT_EQ(again.exitCode, 0) << again.err;
    const char* traced = "(script call |game actors at end: |objects at end: )[^\n]*";
    EXPECT_EQ(kvntest::LogLines(again.err, traced), kvntest::LogLines(r.err, traced));

    const std::vector<std::string> calls = SightCalls(r.err);
    ASSERT_EQ(calls.size(), 5u) << r.err;
    // "script call <running object> <native> <arguments> <class>": the guard is the running object
    // of his root state's calls, the placer of its step; the step's first argument is the
    // player's group.
    const std::string guard = Word(calls[0], 2), placer = Word(calls[2], 2), group = Word(calls[2], 4);
    ASSERT_FALSE(guard.empty() || placer.empty() || group.empty());
    EXPECT_NE(guard, placer);
    // Before the step nothing but the root state's vision; after it exactly the handler's two
    // calls (a handler runs outside a scheduled run: no running object or class).
    const std::vector<std::string> expected = {
        "script call " + guard + " Ztk3Actor__Enablevision 0 " + guard + " Kvtest_SightGuard",
        "script call " + guard + " Ztk3Actor__Setvisionrangesandfovs " + guard + " 2000 90 3000 120 Kvtest_SightGuard",
        "script call " + placer + " Zgeom__Setposition " + group + " 400 0 0 Kvtest_Placer",
        "script call 0 Ztk3Actor__Isteskervisible " + guard + " -",
        "script call 0 Ztk3Actor__Setmood " + guard + " 9 20 -",
    };
    EXPECT_EQ(calls, expected);

    // The end: the guard's mood and sight, the player's group where the step set it, and the
    // service the scene's own list carries (the tracking list made no second one).
    EXPECT_EQ(kvntest::LogLines(r.err, "game actors at end: [^\n]*"),
              std::vector<std::string>{"game actors at end: Guard mood 9 player in view 1"});
    EXPECT_EQ(kvntest::LogLines(r.err, "objects at end: +HeroGroup ZGROUP [^\n]* world \\(400, [^,]*, 0\\)").size(),
              1u)
        << r.err;
    EXPECT_EQ(kvntest::LogLines(r.err, "object events at end: Visibility CheckVisible\n").size(), 1u);
    const std::vector<std::string> tracking = kvntest::LogLines(r.err, "object events at end: TrackLinkObjects[^\n]*");
    ASSERT_EQ(tracking.size(), 1u);
    EXPECT_EQ(tracking[0].find("CheckVisible"), std::string::npos) << tracking[0];
}

}  // namespace
