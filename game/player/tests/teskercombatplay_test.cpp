// The whole program playing the kit level's close-combat variant (tests/fixtures/scenekit/
// kitcombatlevel.py, written by `kitinstall.py combatlevel`), undrawn and deterministic, under its
// input script: the player walks up behind "Mark" with the knife and stabs, the stab becoming the
// knife kill lined up behind him, and Mark (his script the KVTEST class that dies when told)
// dies where he stands; then the player takes the pistol, walks up behind "Hostage", grabs him as
// a human shield, walks with him, fires a round over his shoulder, reloads behind him and lets him
// go. Dying actors play their death animation (the engine option "AlwaysUseDieAnims": the kit
// walker's body carries no ragdoll). The player's frame trace, its fight lines
// (KELVANE_TRACE_PLAYER: the action, movement, shield state, camera mode and distance, the
// right hand's magazine, the weapons control's flags and the other body) and the dead body's lines
// (its state, die animation and place) equal the golden
// tests/fixtures/scenekit/kitcombatlevel.trace frame by frame (a second run, compared across
// time); the rows below say what the golden must show.
//
// To write the golden anew after a deliberate change, run this test with KELVANE_UPDATE_TRACE=1.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace teskercombatplaytest {

// kitcombatlevel.FRAMES.
const char* const kFrames = "870";

struct SFight {
    int frame;
    std::string action;
    int movement;
    int sub;
    int depth;
    double distance;
    int rounds;
    std::string victim;
    double at[3];
};

std::vector<SFight> Fights(const std::vector<std::string>& lines)
{
    static const std::regex fight(
        R"(player fight ([0-9]+): action (\S+) move ([0-9]+) sub (-?[0-9]+) camera -?[0-9]+ dist ([0-9]+) ([-0-9.]+) )"
        R"(rounds (-?[0-9]+) weapons [0-9a-f]+ victim (\S+) state -?[0-9]+ hp [-0-9.]+ at ([-0-9.]+) ([-0-9.]+) ([-0-9.]+))");
    std::vector<SFight> out;
    for (const std::string& line : lines) {
        std::smatch m;
        if (!std::regex_match(line, m, fight))
            continue;
        out.push_back({std::stoi(m[1]), m[2], std::stoi(m[3]), std::stoi(m[4]), std::stoi(m[5]), std::stod(m[6]),
                       std::stoi(m[7]), m[8], {std::stod(m[9]), std::stod(m[10]), std::stod(m[11])}});
    }
    return out;
}

// The dead body's lines: its state, die animation and frame, and where it is.
struct SBody {
    int frame;
    std::string name;
    int state;
    std::string die;
    double dieFrame;
    double at[3];
};

std::vector<SBody> Bodies(const std::vector<std::string>& lines)
{
    static const std::regex body(
        R"(player body ([0-9]+): (\S+) state (-?[0-9]+) die (\S+) frame ([-0-9.]+) at ([-0-9.]+) ([-0-9.]+) ([-0-9.]+))");
    std::vector<SBody> out;
    for (const std::string& line : lines) {
        std::smatch m;
        if (std::regex_match(line, m, body))
            out.push_back({std::stoi(m[1]), m[2], std::stoi(m[3]), m[4], std::stod(m[5]),
                           {std::stod(m[6]), std::stod(m[7]), std::stod(m[8])}});
    }
    return out;
}

// The player's root and the x and z of his matrix's z row in trace line `frame`.
struct SPose {
    double root[3];
    double facing[2];
};

bool Pose(const std::vector<std::string>& lines, int frame, SPose* pose)
{
    static const std::regex trace(
        R"(player trace ([0-9]+): .* root ([-0-9.]+) ([-0-9.]+) ([-0-9.]+) facing ([-0-9.]+) ([-0-9.]+) anim .*)");
    for (const std::string& line : lines) {
        std::smatch m;
        if (std::regex_match(line, m, trace) && std::stoi(m[1]) == frame) {
            *pose = {{std::stod(m[2]), std::stod(m[3]), std::stod(m[4])}, {std::stod(m[5]), std::stod(m[6])}};
            return true;
        }
    }
    return false;
}

TEST(TeskerCombatPlay, HeKillsFromBehindThenTakesAShieldWalksFiresReloadsAndLetsHimGo)
{
    kvntest::TempDir dir;
    const kvntest::SProcessResult made = kvntest::RunKitInstall({"combatlevel", dir / "pc"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    kvntest::SKitPlay play;
    play.env = {{"KELVANE_TRACE_PLAYER", "1"}, {"SDL_VIDEO_DRIVER", "dummy"}};
    play.unsetEnv = {"KELVANE_CAPTURE_DIR", "KELVANE_CAPTURE_EVERY", "KELVANE_CAMERA", "KELVANE_MODS_DIR",
                     "KELVANE_BUILTIN_MODS_DIR", "KELVANE_NO_MODS", "KELVANE_ENABLE_MOD", "KELVANE_ONLY_MODS"};
    play.timeoutSeconds = 180;
    const kvntest::SProcessResult r = kvntest::PlayKitScene(
        dir, dir / "pc", "KITCOMBATLEVEL/KitCombatLevel",
        {"--deterministic", "--frames", kFrames, "--width", "320", "--height", "240", "--aa", "off",
         "--input-script", dir / "pc/combat.txt", "AlwaysUseDieAnims=1"},
        play);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> lines = kvntest::LogLines(r.err, "player (trace|fight|body) [^\n]*");
    const std::vector<SFight> fights = Fights(lines);
    ASSERT_FALSE(fights.empty()) << r.err;

    // The stab: the knife's charge hit runs while he stands behind Mark (230, -90), facing the way
    // Mark faces (+z: the z row along -z).
    int knife = -1, grab = -1, shield = -1, release = -1;
    for (const SFight& f : fights) {
        if (f.action == "ZTeskerActionChargeHitKnife" && knife < 0)
            knife = f.frame;
        if (f.action == "ZTeskerActionHumanShield" && grab < 0)
            grab = f.frame;
        if (f.movement == 9 && shield < 0)
            shield = f.frame;
        if (f.action == "ZTeskerActionHumanShieldRelease" && release < 0)
            release = f.frame;
    }
    ASSERT_GE(knife, 0);
    SPose pose{};
    ASSERT_TRUE(Pose(lines, knife, &pose));
    EXPECT_NEAR(pose.root[0], 230.0, 1.0);
    EXPECT_LT(pose.root[2], -90.0 - 30.0) << "behind him";
    EXPECT_GT(pose.root[2], -90.0 - 70.0) << "within the knife's reach";
    EXPECT_LT(pose.facing[1], -0.99) << "facing as he does";

    // The stab finds Mark where he stands, and the knife kill lines the player up behind him:
    // 60 back along Mark's facing (the knife's victim offset), facing as he does, until the
    // line-up's end deals the blow; the frame after, Mark once more.
    int lineup = -1, lineupEnd = -1;
    for (const SFight& f : fights) {
        if (f.movement == 20 && f.victim == "Mark") {
            if (lineup < 0)
                lineup = f.frame;
            lineupEnd = f.frame;
            EXPECT_NEAR(f.at[0], 230.0, 0.01) << f.frame;
            EXPECT_NEAR(f.at[2], -90.0, 0.01) << f.frame;
        }
    }
    ASSERT_GT(lineup, knife) << "the stab hits Mark";
    ASSERT_TRUE(Pose(lines, lineupEnd, &pose));
    EXPECT_NEAR(pose.root[0], 230.0, 0.5);
    EXPECT_NEAR(pose.root[2], -90.0 - 60.0, 0.5) << "lined up behind him";
    EXPECT_LT(pose.facing[1], -0.99);
    const auto after = std::find_if(fights.begin(), fights.end(), [&](const SFight& f) { return f.frame == lineupEnd + 1; });
    ASSERT_NE(after, fights.end());
    EXPECT_EQ(after->victim, "Mark");
    EXPECT_NE(after->movement, 20) << "the line-up is over";

    // Mark dies of the blow: dead from the frame after the line-up, his death animation played
    // from its start to its end (the kit walker's "/Die/Die_OnSpot", 25 frames) where he stood,
    // and one line after it.
    const std::vector<SBody> bodies = Bodies(lines);
    ASSERT_GE(bodies.size(), 3u);
    EXPECT_EQ(bodies.front().frame, lineupEnd + 2) << "the death request is taken at his next frame";
    double dieFrame = -1.0;
    for (size_t k = 0; k < bodies.size(); ++k) {
        const SBody& b = bodies[k];
        SCOPED_TRACE("body frame " + std::to_string(b.frame));
        EXPECT_EQ(b.name, "Mark");
        EXPECT_EQ(b.state, 0) << "dead";
        EXPECT_NEAR(b.at[0], 230.0, 0.01);
        EXPECT_NEAR(b.at[2], -90.0, 0.01);
        if (k + 1 < bodies.size()) {
            EXPECT_EQ(b.die, "Kit_Die");
            EXPECT_GT(b.dieFrame, dieFrame);
            dieFrame = b.dieFrame;
        } else {
            EXPECT_EQ(b.die, "-") << "the animation is over";
        }
    }
    EXPECT_DOUBLE_EQ(dieFrame, 24.0) << "played to its last frame";

    // The shield: the grab, then the shield's movement holding him at the player's root with the
    // camera pushed to the shield's distance (outside the reload), walking forward with him (+z) without turning round
    // to the camera, then the release.
    ASSERT_GE(grab, 0);
    ASSERT_GT(shield, grab);
    ASSERT_GT(release, shield);
    double firstZ = 0.0, lastZ = 0.0;
    bool first = true;
    for (const SFight& f : fights) {
        if (f.frame < shield || f.frame >= release)
            continue;
        SCOPED_TRACE("frame " + std::to_string(f.frame));
        EXPECT_EQ(f.movement, 9);
        EXPECT_EQ(f.victim, "Hostage");
        if (f.sub == 0) {
            EXPECT_EQ(f.depth, 2);
            EXPECT_DOUBLE_EQ(f.distance, 100.0);
        }
        ASSERT_TRUE(Pose(lines, f.frame, &pose));
        EXPECT_NEAR(f.at[0], pose.root[0], 0.01);
        EXPECT_NEAR(f.at[2], pose.root[2], 0.01);
        EXPECT_LT(pose.facing[1], -0.99) << "still facing away from the camera";
        if (first)
            firstZ = pose.root[2];
        first = false;
        lastZ = pose.root[2];
    }
    EXPECT_GT(lastZ - firstZ, 30.0) << "walked forward with him";

    // Behind him he fires one round (12 to 11), then reloads: the gun lowered (7) with the
    // camera's reload distance 150 pushed on the hold's 100, reloaded (8; the magazine full
    // again), raised (9), and walking again (0) with the reload distance popped.
    int fired = -1, lowered = -1, reloaded = -1, raised = -1, again = -1;
    for (const SFight& f : fights) {
        if (f.frame < shield || f.frame >= release)
            continue;
        if (fired < 0 && f.rounds == 11 && f.sub == 0)
            fired = f.frame;
        if (fired >= 0 && lowered < 0 && f.sub == 7)
            lowered = f.frame;
        if (lowered >= 0 && reloaded < 0 && f.sub == 8)
            reloaded = f.frame;
        if (reloaded >= 0 && raised < 0 && f.sub == 9)
            raised = f.frame;
        if (raised >= 0 && again < 0 && f.sub == 0)
            again = f.frame;
        if (f.sub >= 7) {
            EXPECT_EQ(f.depth, 3) << f.frame;
            EXPECT_DOUBLE_EQ(f.distance, 150.0) << f.frame;
        }
    }
    ASSERT_GT(fired, shield) << "a round fired from behind the shield";
    ASSERT_GT(lowered, fired);
    ASSERT_GT(reloaded, lowered);
    ASSERT_GT(raised, reloaded);
    ASSERT_GT(again, raised) << "the reload is over within the hold";
    for (const SFight& f : fights)
        if (f.frame >= reloaded && f.frame < release)
            EXPECT_EQ(f.rounds, 12) << f.frame;
    // The release ends within the run: nobody is in hand after it.
    EXPECT_LT(fights.back().frame, std::atoi(kFrames) - 1) << "the release ended within the run";

    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    const std::string golden = kvntest::FixturePath("scenekit/kitcombatlevel.trace");
    if (std::getenv("KELVANE_UPDATE_TRACE")) {
        std::ofstream(golden, std::ios::binary) << text;
        return;
    }
    std::ifstream in(golden, std::ios::binary);
    std::ostringstream want;
    want << in.rdbuf();
    EXPECT_EQ(text, want.str());
}

}  // namespace teskercombatplaytest
