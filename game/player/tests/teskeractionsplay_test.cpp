// The whole program plays the kit level's variant for the player's actions (tests/fixtures/
// scenekit/kitactionlevel.py, written by `kitinstall.py actionlevel`), undrawn and deterministic,
// under its input script: at the locked door he picks its lock (the door opens itself when the
// lock gives), walks to the pistol and picks it up, cycles the inventory, drops the pistol, walks
// on to the sausage and picks it up (a small item goes into the inventory), cycles twice (the
// pistol's leaving makes the first step the empty one) to take the sausage into his hand, holds
// and lets go of the throw input (a sausage is a throwable kind: it winds up, leaves the hand,
// flies as a rigid body and lands on the floor), walks to the closet and hides in it.
//
// The player's action lines (KELVANE_TRACE_PLAYER: each link action's start and end, each context
// action the input performs, the inventory's cycle steps) and the door's states
// (KELVANE_TRACE_DOORS) equal tests/fixtures/scenekit/kitactionlevel.trace, and the end dump's
// player and item lines (KELVANE_DUMP_OBJECTS) equal kitactionlevel.dump, numbers within 0.01;
// both were written by an earlier run, so a match is also the run's repeatability. To write them
// anew after a deliberate change, run this test with KELVANE_UPDATE_TRACE=1.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>
#include <vector>

namespace teskeractionsplaytest {

// kitactionlevel.FRAMES.
const char* const kFrames = "860";

struct SActionsRun {
    kvntest::SProcessResult result;
    std::vector<std::string> trace;
    std::vector<std::string> dump;
};

const SActionsRun& ActionsRun()
{
    static const SActionsRun run = [] {
        SActionsRun out;
        static kvntest::TempDir dir;
        const kvntest::SProcessResult made = kvntest::RunKitInstall({"actionlevel", dir / "pc"});
        if (made.exitCode != 0) {
            out.result = made;
            return out;
        }
        kvntest::SKitPlay play;
        play.env = {{"SDL_VIDEO_DRIVER", "dummy"}, {"SDL_LOGGING", "app=debug"}, {"KELVANE_TRACE_PLAYER", "1"},
                    {"KELVANE_TRACE_DOORS", "1"}, {"KELVANE_DUMP_OBJECTS", "1"}};
        play.unsetEnv = {"KELVANE_CAPTURE_DIR", "KELVANE_CAPTURE_EVERY", "KELVANE_CAMERA", "KELVANE_MODS_DIR",
                         "KELVANE_BUILTIN_MODS_DIR", "KELVANE_NO_MODS", "KELVANE_ENABLE_MOD", "KELVANE_ONLY_MODS"};
        play.timeoutSeconds = 180;
        out.result = kvntest::PlayKitScene(dir, dir / "pc", "KitActionLevel/KitActionLevel",
                                           {"--deterministic", "--frames", kFrames, "--width", "320", "--height",
                                            "240", "--aa", "off", "--input-script", dir / "pc/actions.txt"},
                                           play);
        out.trace = kvntest::LogLines(out.result.err, "(player (action|context|inventory) |door: frame )[^\n]*");
        out.dump = kvntest::LogLines(out.result.err, "(player|items) at end: [^\n]*");
        return out;
    }();
    return run;
}

struct SItemAtEnd {
    std::string owner;
    double at[3] = {0.0, 0.0, 0.0};
    bool found = false;
};

SItemAtEnd ItemAtEnd(const std::vector<std::string>& dump, const std::string& name)
{
    static const std::regex line(R"(items at end: (\S+) owner (\S+) state -?[0-9]+ world \(([-0-9.]+), ([-0-9.]+), ([-0-9.]+)\))");
    SItemAtEnd out;
    for (const std::string& text : dump) {
        std::smatch m;
        if (std::regex_match(text, m, line) && m[1] == name) {
            out.owner = m[2];
            for (int k = 0; k < 3; ++k)
                out.at[k] = std::stod(m[3 + k].str());
            out.found = true;
        }
    }
    return out;
}

// The player's root in the last frame trace line.
std::vector<double> LastRoot(const std::string& log)
{
    static const std::regex root(R"(player trace [0-9]+: .* root ([-0-9.]+) ([-0-9.]+) ([-0-9.]+) )");
    std::vector<double> out;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), root); it != std::sregex_iterator(); ++it)
        out = {std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3])};
    return out;
}

double Across(const double* a, const std::vector<double>& b)
{
    return std::hypot(a[0] - b[0], a[2] - b[2]);
}

TEST(TeskerActionsPlay, DoorPistolSausageThrowAndClosetEachStartAndEndInOrderAndEqualTheCommittedPair)
{
    const SActionsRun& run = ActionsRun();
    ASSERT_EQ(run.result.exitCode, 0) << run.result.err;
    ASSERT_NE(run.result.err.find("main loop: engine run ended after 861 frames"), std::string::npos) << run.result.err;
    const std::vector<std::string>& t = run.trace;

    // The lock: picked from the context action on the door, which opens when the lock gives.
    const int pick = kvntest::FindLine(t, 0, "player context 6 type 29 on DoorLeaf");
    const int pickStart = kvntest::FindLine(t, pick, "player action start 0x10000005 ZTeskerActionPickLock");
    const int opening = kvntest::FindLine(t, pickStart, "door: frame");
    const int pickEnd = kvntest::FindLine(t, pickStart, "player action end 0x10000005 ZTeskerActionPickLock");
    ASSERT_GE(pick, 0) << run.result.err;
    ASSERT_GT(pickStart, pick);
    EXPECT_NE(t[opening].find("DoorLeaf opening"), std::string::npos) << t[opening];
    ASSERT_GT(pickEnd, opening);
    // The pistol: into the right hand, cycled, dropped.
    const int pistol = kvntest::FindLine(t, pickEnd, "player context 16 type 0 on Sidearm");
    const int pistolIn = kvntest::FindLine(t, pistol, "player action end 0x4 ZTeskerActionPickupItem");
    const int cycled = kvntest::FindLine(t, pistolIn, "player inventory cycle step 0 of 1: Sidearm");
    const int dropped = kvntest::FindLine(t, cycled, "player action end 0xa ZTeskerActionDropItem");
    ASSERT_GT(pistol, pickEnd) << run.result.err;
    ASSERT_GT(pistolIn, pistol);
    ASSERT_GT(cycled, pistolIn);
    ASSERT_GT(dropped, cycled);
    // The sausage: picked up into the left hand and put away; the first cycle step is the empty
    // one, the second takes it into the right hand; the held throw input throws it.
    const int sausage = kvntest::FindLine(t, dropped, "player context 16 type 0 on Sausage");
    const int putAway = kvntest::FindLine(t, sausage, "player action end 0x5 ZTeskerActionPutItem");
    const int empty = kvntest::FindLine(t, putAway, "player inventory cycle step 1 of 1: empty");
    const int taken = kvntest::FindLine(t, empty, "player inventory cycle step 0 of 1: Sausage");
    const int inHand = kvntest::FindLine(t, taken, "player action end 0x8 ZTeskerActionGetItem");
    const int windUp = kvntest::FindLine(t, inHand, "player action start 0x10000004 ZTeskerActionThrowItem");
    const int let = kvntest::FindLine(t, windUp, "player action end 0x10000004 ZTeskerActionThrowItem");
    ASSERT_GT(sausage, dropped) << run.result.err;
    ASSERT_GT(putAway, sausage);
    ASSERT_GT(empty, putAway);
    ASSERT_GT(taken, empty);
    ASSERT_GT(inHand, taken);
    ASSERT_GT(windUp, inHand);
    ASSERT_GT(let, windUp);
    // The closet.
    EXPECT_GT(kvntest::FindLine(t, let, "player context 25 type 15 on Closet"), let) << run.result.err;

    // The end: his hands empty and nothing carried, in the closet; the pistol ownerless on the
    // floor where he dropped it (not carried along in his moving group), the sausage ownerless,
    // on the floor (it flew in the room, not in his group) and away from him.
    ASSERT_FALSE(run.dump.empty()) << run.result.err;
    EXPECT_EQ(run.dump[0], "player at end: Hero right - left - closet Closet inventory 0: ");
    const std::vector<double> root = LastRoot(run.result.err);
    ASSERT_EQ(root.size(), 3u) << run.result.err;
    const SItemAtEnd sidearm = ItemAtEnd(run.dump, "Sidearm"), thrown = ItemAtEnd(run.dump, "Sausage");
    ASSERT_TRUE(sidearm.found && thrown.found) << run.result.err;
    EXPECT_EQ(sidearm.owner, "-");
    EXPECT_EQ(thrown.owner, "-");
    EXPECT_GE(sidearm.at[1], 0.0);
    EXPECT_LT(sidearm.at[1], 15.0);
    EXPECT_GE(thrown.at[1], 0.0);
    EXPECT_LT(thrown.at[1], 15.0);
    EXPECT_GT(Across(sidearm.at, root), 80.0);
    EXPECT_GT(Across(thrown.at, root), 40.0);

    const std::string trace = kvntest::GoldenLinesDiffer(
        t, "scenekit/kitactionlevel.trace",
        "# The player's action lines and the door's states of the kit's action level run\n"
        "# (game/player/tests/teskeractionsplay_test.cpp). Written by the test with KELVANE_UPDATE_TRACE=1.\n",
        0.01);
    EXPECT_EQ(trace, "");
    const std::string dump = kvntest::GoldenLinesDiffer(
        run.dump, "scenekit/kitactionlevel.dump",
        "# The player's and the items' end-of-run lines of the kit's action level run\n"
        "# (game/player/tests/teskeractionsplay_test.cpp). Written by the test with KELVANE_UPDATE_TRACE=1.\n",
        0.01);
    EXPECT_EQ(dump, "");
}

}  // namespace teskeractionsplaytest
