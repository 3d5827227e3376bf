// The kit level's "guards" variant (tests/fixtures/scenekit/kitguardlevel.py: six guards, a
// restricted zone on the player's way, and the variant's own input script walking the player
// into it at 2 s and out again at 24 s): one undrawn deterministic run of 1800 frames, shared by
// the tests below. Its condensed trace (tests/fixtures/kitactorstrace.py) equals the golden
// tests/fixtures/scenekit/kitguardlevel.trace; since the digest covers every script call's
// arguments in order, a run matching it is the same run (written anew with
// KELVANE_UPDATE_TRACE=1). The other tests read the answer to the trespasser from the same log:
// a call belongs to the frame of the last "player trace" or script message line before it.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <utility>
#include <string>
#include <vector>

namespace kitguardleveltest {

const char* const kGuardFrames = "1800";
constexpr int kFps = 60;
// The zone's south face (z 420) widened by the 10 the zone's test adds round its box: walking
// back out, the player has left it once his root is south of this.
constexpr double kZoneSouth = 410.0;
// The input script's walk out of the zone starts here (24 s).
constexpr int kWalkOutFrame = 24 * kFps;

struct SGuardRun {
    bool ran = false;
    std::string log;
    std::string condensed;
};

// The one run of the variant in this process.
const SGuardRun& GuardRun()
{
    static SGuardRun run;
    if (run.ran)
        return run;
    run.ran = true;
    static kvntest::TempDir dir;
    const kvntest::SProcessResult made = kvntest::RunKitInstall({"guards", dir / "pc"});
    EXPECT_EQ(made.exitCode, 0) << made.err;
    const kvntest::SKitPlay play{{{"SDL_VIDEO_DRIVER", "dummy"},
                                  {"SDL_LOGGING", "app=debug"},
                                  {"KELVANE_DUMP_OBJECTS", "1"},
                                  {"KELVANE_TRACE_PLAYER", "1"},
                                  {"KELVANE_TRACE_SCRIPT_CALLS", "1"},
                                  {"KELVANE_TRACE_SCRIPT_MESSAGES", "1"}},
                                 {"KELVANE_CAPTURE_DIR", "KELVANE_CAPTURE_EVERY", "KELVANE_CAMERA", "KELVANE_HIDE_ENTRY",
                                  "KELVANE_MODS_DIR", "KELVANE_BUILTIN_MODS_DIR", "KELVANE_NO_MODS",
                                  "KELVANE_ENABLE_MOD", "KELVANE_ONLY_MODS"},
                                 600};
    const kvntest::SProcessResult played =
        kvntest::PlayKitScene(dir, dir / "pc", "KitLevel/KitLevel",
                              {"--deterministic", "--frames", kGuardFrames, "--input-script", dir / "pc/guards.txt"}, play);
    EXPECT_EQ(played.exitCode, 0) << played.err.substr(0, 4000);
    run.log = played.err;
    const std::string file = dir / "run.log";
    EXPECT_TRUE(kvntest::WriteFile(file, run.log));
    const kvntest::SProcessResult condensed = kvntest::RunPython({kvntest::FixturePath("kitactorstrace.py"), file, "Guard"});
    EXPECT_EQ(condensed.exitCode, 0) << condensed.err;
    run.condensed = condensed.out;
    return run;
}

// One script call of the run: its frame, the running object, the native and its arguments.
struct SCall {
    int frame;
    std::string object;
    std::string native;
    std::vector<std::string> args;
};

struct SRunFacts {
    std::vector<SCall> calls;     // the guards' calls
    std::map<int, double> rootZ;  // the player's root z by frame
};

const SRunFacts& Facts()
{
    static SRunFacts facts;
    static bool read = false;
    if (read)
        return facts;
    read = true;
    std::istringstream lines(GuardRun().log);
    int frame = 0;
    const std::string message = "script message: frame ", player = "player trace ", call = "script call ";
    for (std::string line; std::getline(lines, line);) {
        size_t at = line.find(message);
        if (at != std::string::npos) {
            frame = std::atoi(line.c_str() + at + message.size());
            continue;
        }
        at = line.find(player);
        if (at != std::string::npos) {
            frame = std::atoi(line.c_str() + at + player.size());
            const size_t root = line.find(" root ", at);
            double x = 0, y = 0, z = 0;
            if (root != std::string::npos && std::sscanf(line.c_str() + root, " root %lf %lf %lf", &x, &y, &z) == 3)
                facts.rootZ[frame] = z;
            continue;
        }
        at = line.find(call);
        const std::string guard = " Alllevels_Guard";
        if (at == std::string::npos || line.size() < guard.size() ||
            line.compare(line.size() - guard.size(), guard.size(), guard) != 0)
            continue;
        std::istringstream words(line.substr(at + call.size(), line.size() - guard.size() - at - call.size()));
        SCall c{frame, {}, {}, {}};
        words >> c.object >> c.native;
        for (std::string w; words >> w;)
            c.args.push_back(w);
        facts.calls.push_back(c);
    }
    return facts;
}

// The frames of the calls of `native` whose arguments begin with `args`.
std::vector<int> Frames(const std::string& native, const std::vector<std::string>& args)
{
    std::vector<int> out;
    for (const SCall& c : Facts().calls) {
        if (c.native != native || c.args.size() < args.size())
            continue;
        bool same = true;
        for (size_t i = 0; i < args.size(); ++i)
            same = same && c.args[i] == args[i];
        if (same)
            out.push_back(c.frame);
    }
    return out;
}

// The guard that says speech 36 (the first warning, hex in the trace) answers the trespasser.
std::string Responder()
{
    for (const SCall& c : Facts().calls)
        if (c.native == "Ztk3Actor__Playactorspeech" && c.args.size() == 3 && c.args[1] == "24")
            return c.object;
    return "";
}

// The frame on which the player, walking back, is out of the zone again.
int ExitFrame()
{
    for (const auto& [frame, z] : Facts().rootZ)
        if (frame > kWalkOutFrame && z < kZoneSouth)
            return frame;
    return -1;
}

// The frame of the responder's attack on the player (the fight controller is told whom he
// attacks), and the player's ref; -1 and "" without one.
std::pair<int, std::string> Attack(const std::string& r)
{
    for (const SCall& c : Facts().calls)
        if (c.object == r && c.native == "Fightcontroller__Attackingtarget" && c.args.size() == 3)
            return {c.frame, c.args[2]};
    return {-1, ""};
}

TEST(KitGuardLevel, TheSixGuardsRunEqualsItsGolden)
{
    const SGuardRun& run = GuardRun();
    ASSERT_FALSE(run.condensed.empty());
    // All six guards are placed, with the zone, the body and its box.
    for (const char* placed : {"GuardFrisk ", "GuardHall ", "GuardWest ", "GuardEast ", "GuardLane ", "GuardQuarter ",
                               "GuardZone ", "GuardBody ", "GuardBagBox "})
        EXPECT_EQ(kvntest::LogLines(run.condensed, std::string("objects at end: +") + placed).size(), 1u) << placed;
    const std::string golden = kvntest::FixturePath("scenekit/kitguardlevel.trace");
    if (std::getenv("KELVANE_UPDATE_TRACE")) {
        std::ofstream(golden, std::ios::binary) << run.condensed;
        return;
    }
    std::string want;
    ASSERT_TRUE(kvntest::ReadFile(golden, &want)) << golden;
    EXPECT_TRUE(run.condensed == want) << "the run's condensed trace differs from " << golden;
}

// One guard answers: speech 36 as he sets off after the visible trespasser, 37 with the first
// gesture, 35 with the second; the third warning has no speech but raises the tension again and
// aims at the player; then the threat, and the guard attacks him. The player stands within 300
// of the guard in plain view, so from 3 s after the guard's last move each round of 0.25 s moves
// the next deadline n x 0.05 + 0.2 s earlier: every warning comes after more than 3 s and before
// the full 10 s.
TEST(KitGuardLevel, TheResponderWarnsOnScheduleAndTurnsOnTheStayingTrespasser)
{
    const std::string r = Responder();
    ASSERT_FALSE(r.empty()) << "no guard warned the trespasser";
    const std::vector<int> first = Frames("Ztk3Actor__Playactorspeech", {r, "24"});
    const std::vector<int> second = Frames("Ztk3Actor__Playactorspeech", {r, "25"});
    const std::vector<int> third = Frames("Ztk3Actor__Playactorspeech", {r, "23"});
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    ASSERT_EQ(third.size(), 1u);
    // The player is in the zone when he is first warned.
    ASSERT_TRUE(Facts().rootZ.count(first[0]));
    EXPECT_GE(Facts().rootZ.at(first[0]), kZoneSouth);
    EXPECT_LE(second[0] - first[0], 2);
    EXPECT_GT(third[0] - second[0], 3 * kFps);
    EXPECT_LE(third[0] - second[0], 10 * kFps);
    // The tension rises with the second and the third warning.
    const std::vector<int> tension = Frames("Ztk3Actor__Increasetension", {r});
    ASSERT_EQ(tension.size(), 2u);
    EXPECT_LE(tension[0] - third[0], 1);
    EXPECT_GT(tension[1] - tension[0], 3 * kFps);
    EXPECT_LE(tension[1] - tension[0], 10 * kFps);
    // The attack on the player.
    const auto [attack, player] = Attack(r);
    ASSERT_FALSE(player.empty()) << "the responder never attacked";
    EXPECT_GT(attack - tension[1], 0);
    EXPECT_LE(attack - tension[1], 10 * kFps);
    // The third warning aims at him on its frame, and no speech of the warnings follows.
    const std::vector<int> aims = Frames("Ztk3Actor__Aimweaponatgeom", {r, player});
    ASSERT_FALSE(aims.empty());
    EXPECT_EQ(aims[0], tension[1]);
    for (const char* speech : {"24", "25", "23"})
        for (const int f : Frames("Ztk3Actor__Playactorspeech", {r, speech}))
            EXPECT_LE(f, third[0]) << speech;
}

// The other guards who see the trespasser while the responder warns him shadow him: each sets a
// stop distance of 200 to 500 and does not warn. The attack frees the responder's token, and a
// shadow takes over with the first two warnings. Once the player is out of the zone every
// guard's trespass check ends within a second.
TEST(KitGuardLevel, TheShadowsKeepTheirDistanceTakeOverAndStopWhenThePlayerLeaves)
{
    const std::string r = Responder();
    ASSERT_FALSE(r.empty());
    const int exit = ExitFrame();
    ASSERT_GT(exit, kWalkOutFrame) << "the player never left the zone";
    const int warned = Frames("Ztk3Actor__Playactorspeech", {r, "24"}).front();
    const int attack = Attack(r).first;
    ASSERT_GT(attack, warned);
    std::set<std::string> shadows;
    double nearest = -1000.0, farthest = 0.0;
    for (const SCall& c : Facts().calls) {
        if (c.native != "Zactor__Setstopdistance" || c.object == r || c.frame < warned || c.frame > attack ||
            c.args.size() != 2)
            continue;
        const double d = std::atof(c.args[1].c_str());
        if (d == -50.0)  // a walk of their own (the quarters' guard with the body, the lane guard)
            continue;
        EXPECT_GE(d, -500.0) << c.object << " frame " << c.frame;
        EXPECT_LE(d, -200.0) << c.object << " frame " << c.frame;
        shadows.insert(c.object);
        nearest = std::max(nearest, d);
        farthest = std::min(farthest, d);
    }
    EXPECT_GE(shadows.size(), 2u);
    // The stops are drawn over the whole span.
    EXPECT_GT(nearest, -300.0);
    EXPECT_LT(farthest, -400.0);
    // No shadow warns while the responder holds the token; one of them takes over after the
    // attack, within a few of their rounds of 0.25 s.
    int takeOver = -1;
    for (const std::string& s : shadows)
        for (const char* speech : {"24", "25", "23"})
            for (const int f : Frames("Ztk3Actor__Playactorspeech", {s, speech})) {
                EXPECT_GE(f, attack) << s << " said " << speech;
                if (speech[1] == '4' && (takeOver < 0 || f < takeOver))
                    takeOver = f;
            }
    ASSERT_GE(takeOver, attack) << "no shadow took over";
    EXPECT_LE(takeOver - attack, kFps);
    // Each shadow went on checking until the player left, and no guard checks a second after.
    for (const std::string& s : shadows) {
        int last = -1;
        for (const SCall& c : Facts().calls)
            if (c.object == s && c.native == "Silevelcontrol__Isteskertrespassing")
                last = c.frame;
        EXPECT_GE(last, exit - kFps / 2) << s;
    }
    for (const int f : Frames("Silevelcontrol__Isteskertrespassing", {}))
        EXPECT_LE(f, exit + kFps);
}

}  // namespace kitguardleveltest
