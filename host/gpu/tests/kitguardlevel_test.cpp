// The kit level's "guards" variant (tests/fixtures/scenekit/kitguardlevel.py: six guards, a
// restricted zone on the player's way, a shot the Hall guard hears at 9 s, and the variant's own
// input script walking the player into the zone at 2 s, straight out again, in again at 5 s and
// out at 24 s): one undrawn deterministic run of 1800 frames, shared by the tests below. Its condensed trace (tests/fixtures/kitactorstrace.py) equals the golden
// tests/fixtures/scenekit/kitguardlevel.trace; since the digest covers every script call's
// arguments in order, a run matching it is the same run (written anew with
// KELVANE_UPDATE_TRACE=1). The other tests read the answer to the trespasser from the same log:
// a call belongs to the frame of the last "player trace" or script message line before it. One more
// run, saving in play mid-drag, restores and saves again at the load.
#include "tests/support/kitplay.h"
#include "tests/support/kitsave.h"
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
// ... and ends here (26 s).
constexpr int kWalkOutEnd = 26 * kFps;
// The player's second walk into the zone starts here (5 s).
constexpr int kWalkBackFrame = 5 * kFps;
// The Hall guard hears the shot here (9 s).
constexpr int kShotFrame = 9 * kFps;

struct SGuardRun {
    bool ran = false;
    std::string install;
    std::string log;
    std::string condensed;
};

// The variant's undrawn traced runs: the script calls and messages, the player and the object dump.
kvntest::SKitPlay GuardPlay()
{
    kvntest::SKitPlay play = kvntest::KitScriptTracePlay(600);
    play.env.push_back({"KELVANE_TRACE_PLAYER", "1"});
    play.unsetEnv.push_back("KELVANE_SAVE_TEST_FRAME");
    play.unsetEnv.push_back("KELVANE_SAVE_TEST_RESAVE");
    return play;
}

// A run of `frames` frames on the installation with the variant's input script.
kvntest::SProcessResult PlayGuards(const kvntest::TempDir& home, const std::string& install, const char* frames,
                                   const kvntest::SKitPlay& play)
{
    return kvntest::PlayKitScene(home, install, "KitLevel/KitLevel",
                                 {"--deterministic", "--frames", frames, "--input-script", install + "/guards.txt"}, play);
}

// The one run of the variant in this process.
const SGuardRun& GuardRun()
{
    static SGuardRun run;
    if (run.ran)
        return run;
    run.ran = true;
    static kvntest::TempDir dir;
    run.install = dir / "pc";
    const kvntest::SProcessResult made = kvntest::RunKitInstall({"guards", run.install});
    EXPECT_EQ(made.exitCode, 0) << made.err;
    const kvntest::SProcessResult played = PlayGuards(dir, run.install, kGuardFrames, GuardPlay());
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

// One script message of the run: its frame, the receiver and the message's name.
struct SMessage {
    int frame;
    std::string receiver;
    std::string name;
};

struct SRunFacts {
    std::vector<SCall> calls;        // the guards' calls
    std::vector<SMessage> messages;  // every script message
    std::map<int, double> rootZ;     // the player's root z by frame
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
            std::istringstream words(line.substr(at + message.size()));
            SMessage m{frame, {}, {}};
            int ignored = 0;
            words >> ignored >> m.receiver >> m.name;
            facts.messages.push_back(m);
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
    // All six guards are placed, with the zone, the body and its box, and the shot's spot.
    for (const char* placed : {"GuardFrisk ", "GuardHall ", "GuardWest ", "GuardEast ", "GuardLane ", "GuardQuarter ",
                               "GuardZone ", "GuardBody ", "GuardBagBox ", "GuardShot "})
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
    // Speech 36 twice: as he follows the player on his first, short walk in (which ends in no
    // warning, TheFollowStopsWithinASecondOfThePlayerLeaving) and on the second walk in.
    const std::vector<int> starts = Frames("Ztk3Actor__Playactorspeech", {r, "24"});
    const std::vector<int> second = Frames("Ztk3Actor__Playactorspeech", {r, "25"});
    const std::vector<int> third = Frames("Ztk3Actor__Playactorspeech", {r, "23"});
    ASSERT_EQ(starts.size(), 2u);
    ASSERT_EQ(second.size(), 1u);
    ASSERT_EQ(third.size(), 1u);
    const std::vector<int> first{starts[1]};
    EXPECT_GT(first[0], kWalkBackFrame);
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
    const int warned = Frames("Ztk3Actor__Playactorspeech", {r, "24"}).back();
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
    // The lane guard shadows from the Store; the quarters' guard stays with the body he bags and
    // the Hall's other guards do not look towards the zone.
    EXPECT_GE(shadows.size(), 1u);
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

// The responder sets off after the player on his first, short walk into the zone; the player
// steps straight out again while the guard runs. The follow's check, at most once a second, sees
// him inside on its first look and outside on its next, a second later: it stops the guard
// within a second of the player's leaving, and the answer ends without a warning. When the
// player comes back, the same guard answers him again from the start.
TEST(KitGuardLevel, TheFollowStopsWithinASecondOfThePlayerLeaving)
{
    const std::string r = Responder();
    ASSERT_FALSE(r.empty());
    const int set = Frames("Ztk3Actor__Playactorspeech", {r, "24"}).front();
    ASSERT_TRUE(Facts().rootZ.count(set));
    EXPECT_GE(Facts().rootZ.at(set), kZoneSouth) << "the follow starts with the player in the zone";
    int stop = -1;
    for (const SCall& c : Facts().calls)
        if (c.object == r && c.native == "Zactor__Stoppath" && c.frame > set) {
            stop = c.frame;
            break;
        }
    ASSERT_GT(stop, set) << "the follow never stopped";
    // The guard ran after the player before the stop.
    const std::vector<int> runs = Frames("Zactor__Movetoposq", {r});
    EXPECT_TRUE(std::any_of(runs.begin(), runs.end(), [&](int f) { return f >= set && f < stop; }));
    // The checks of the follow: the last one before the stop saw the player inside, at least a
    // second before the one that stops.
    std::vector<int> checks;
    for (const SCall& c : Facts().calls)
        if (c.object == r && c.native == "Silevelcontrol__Isteskertrespassing" && c.frame >= set && c.frame <= stop)
            checks.push_back(c.frame);
    ASSERT_GE(checks.size(), 2u);
    EXPECT_EQ(checks.back(), stop);
    const int before = checks[checks.size() - 2];
    EXPECT_GE(stop - before, kFps);
    int left = -1;
    for (const auto& [frame, z] : Facts().rootZ)
        if (frame > set && z < kZoneSouth) {
            left = frame;
            break;
        }
    ASSERT_GT(left, before) << "the player left the zone before the check that saw him in it";
    EXPECT_LE(left, stop);
    EXPECT_LE(stop - left, kFps);
    // No warning follows the stop until the player is back, and the guard answers him again.
    const std::vector<int> again = Frames("Ztk3Actor__Playactorspeech", {r, "24"});
    ASSERT_EQ(again.size(), 2u);
    EXPECT_GT(again[1], kWalkBackFrame);
    for (const char* speech : {"25", "23"})
        for (const int f : Frames("Ztk3Actor__Playactorspeech", {r, speech}))
            EXPECT_GE(f, again[1]) << speech;
}

// At 9 s the Hall guard hears a shot from a spot in the Hall's south-east (well within 1000, so
// the shooter's target is asked with the close query, and, the shot being the last one heard,
// by radio channel too). He takes the one cover between him and the shot, the low crate south of
// his post: he runs to it and arrives, faces along it, draws, takes the shooting spot and gives
// the cover back; with the shot still recent he answers it as a sound (the warning speech), gives
// the cover back again as that answer ends it, and holsters. The shot's heard place lies on a
// navigation island of its own, so the answer's walk to it fails and he stays at the cover.
TEST(KitGuardLevel, TheHallGuardTakesCoverFromAHeardShotAndGivesItUp)
{
    std::string guard;
    for (const SMessage& m : Facts().messages)
        if (m.receiver == "GuardHall" && m.name == "perception") {
            EXPECT_EQ(m.frame, kShotFrame);
            break;
        }
    std::vector<SCall> after;
    for (const SCall& c : Facts().calls)
        if (c.frame >= kShotFrame && c.native == "Coverlist__Getbestcoverfrompos" && c.args.size() == 6 &&
            c.args[4] == "1000" && c.args[5] == "4") {
            guard = c.object;
            break;
        }
    ASSERT_FALSE(guard.empty()) << "no guard looked for a cover after the shot";
    for (const SCall& c : Facts().calls)
        if (c.object == guard && c.frame >= kShotFrame)
            after.push_back(c);
    // The order of the steps, each found after the one before.
    const std::vector<std::string> steps = {"Fightcontroller__Querytargetclose", "Fightcontroller__Querytarget",
                                            "Coverlist__Getbestcoverfrompos", "Coverlist__Getcoverposdir_Pos",
                                            "Zactor__Movetoposq", "Zactor__Setactorposdir", "Ztk3Actor__Pullweapon",
                                            "Coverlist__Getshootposdir_Pos", "Coverlist__Releasecover",
                                            "Fightcontroller__Iscombathappening", "Ztk3Actor__Playactorspeech",
                                            "Coverlist__Releasecover", "Ztk3Actor__Holsterweapon"};
    size_t at = 0;
    std::vector<int> frames;
    for (const std::string& step : steps) {
        while (at < after.size() && after[at].native != step)
            ++at;
        ASSERT_LT(at, after.size()) << "no " << step << " after the steps before it";
        frames.push_back(after[at].frame);
        ++at;
    }
    // Both queries ask about the one shooter, the second by the guards' radio channel (none, -1).
    std::vector<std::vector<std::string>> queries;
    for (const SCall& c : after)
        if (c.native.rfind("Fightcontroller__Querytarget", 0) == 0 && queries.size() < 2)
            queries.push_back(c.args);
    ASSERT_EQ(queries.size(), 2u);
    ASSERT_EQ(queries[1].size(), 2u);
    EXPECT_EQ(queries[0], std::vector<std::string>{queries[1][0]});
    EXPECT_EQ(queries[1][1], "ffffffff");
    // The run to the cover ends where it was going: the guard's next path message after the run
    // is "pathfinished", before he faces along the cover.
    std::string arrived;
    for (const SMessage& m : Facts().messages)
        if (m.receiver == "GuardHall" && m.frame >= frames[4] && m.name.rfind("path", 0) == 0 && m.name != "pathrequest") {
            arrived = m.name;
            EXPECT_LE(m.frame, frames[5]);
            break;
        }
    EXPECT_EQ(arrived, "pathfinished");
    // He stays at the cover's spot: 55 out from the middle of the crate's north face (x 80, z 370).
    const std::vector<std::string> end = kvntest::LogLines(GuardRun().condensed, "objects at end: +GuardHall ZTK3Actor[^\n]*");
    ASSERT_EQ(end.size(), 1u);
    double x = 0, y = 0, z = 0;
    const size_t world = end[0].find("world (");
    ASSERT_NE(world, std::string::npos);
    ASSERT_EQ(std::sscanf(end[0].c_str() + world, "world (%lf, %lf, %lf)", &x, &y, &z), 3) << end[0];
    EXPECT_NEAR(x, 80.0, 10.0);
    EXPECT_NEAR(z, 425.0, 10.0);
    // All within a few seconds of the shot, and no cover asked for again.
    EXPECT_LE(frames.back() - kShotFrame, 3 * kFps);
    for (const SCall& c : after)
        if (c.frame > frames.back())
            EXPECT_NE(c.native, "Coverlist__Getcoverposdir_Pos") << "frame " << c.frame;
}

// The responder's attack on the staying player: each round of the attack asks for a cover
// between him and the player within 1000 from the player's place, and the low crate south of the
// zone gives one (its south side's spot). He takes it: the cover asked for against the player,
// the one run to its spot that finishes, facing along it, then the shooting spot from it. When
// the player walks out past the crate the cover is reported bad and given up for a new search.
TEST(KitGuardLevel, TheAttackerTakesTheCoverBetweenHimAndThePlayer)
{
    const std::string r = Responder();
    ASSERT_FALSE(r.empty());
    const auto [attack, player] = Attack(r);
    ASSERT_GT(attack, 0) << "the responder never attacked";
    std::vector<SCall> after;
    for (const SCall& c : Facts().calls)
        if (c.object == r && c.frame >= attack)
            after.push_back(c);
    const std::vector<std::string> steps = {"Fightcontroller__Attackingtarget", "Coverlist__Checkcoverfrompos",
                                            "Coverlist__Getbestcover",         "Coverlist__Getcoverposdir",
                                            "Zactor__Movetoposq",              "Zactor__Setactorposdir",
                                            "Coverlist__Getshootposdir"};
    size_t at = 0;
    std::vector<size_t> found;
    for (const std::string& step : steps) {
        while (at < after.size() && after[at].native != step)
            ++at;
        ASSERT_LT(at, after.size()) << "no " << step << " after the steps before it";
        found.push_back(at++);
    }
    // The round's check and the search: within 1000, between him and the player (4), the search
    // against the player himself.
    const std::vector<std::string>& check = after[found[1]].args;
    ASSERT_EQ(check.size(), 6u);
    EXPECT_EQ(check[2], r);
    EXPECT_EQ(check[4], "1000");
    EXPECT_EQ(check[5], "4");
    const std::vector<std::string>& search = after[found[2]].args;
    ASSERT_EQ(search.size(), 6u);
    EXPECT_EQ(search[3], player);
    EXPECT_EQ(search[4], "1000");
    EXPECT_EQ(search[5], "4");
    // All in the attack's frame but the arrival; one run to the spot, which finishes: no second
    // look for the spot before the shooting spot, and no other search.
    for (const size_t k : {found[1], found[2], found[3], found[4]})
        EXPECT_EQ(after[k].frame, attack) << after[k].native;
    for (size_t k = found[3] + 1; k < found[6]; ++k) {
        EXPECT_NE(after[k].native, "Coverlist__Getcoverposdir") << "frame " << after[k].frame;
        EXPECT_NE(after[k].native, "Coverlist__Getbestcover") << "frame " << after[k].frame;
    }
    EXPECT_EQ(after[found[5]].frame, after[found[6]].frame);
    EXPECT_LE(after[found[5]].frame - attack, 2 * kFps);
    // The cover turns bad while the player walks out past it, and he searches again.
    int again = -1;
    for (size_t k = found[6]; k < after.size() && again < 0; ++k)
        if (after[k].native == "Coverlist__Getbestcover")
            again = after[k].frame;
    ASSERT_GT(again, 0) << "the cover was never given up";
    EXPECT_GT(again, ExitFrame());
    EXPECT_LE(again, kWalkOutEnd);
}

// Saved in play while the lane guard drags the bagged body to the box (the program's save test),
// restored at once and saved again straight after the load, before anything of the restored
// scene runs: the second image holds what the first held but for the marks every restore leaves
// (kitsave.h) and two bytes not told apart yet (a word of a record ahead of the scene's objects
// gains bits 0x40 and 0x400; a float after the frisk point guard's position, 100 saved, reads 300).
// The restored guard holds the body as he did at the save: the load's frame ends his drag (see
// below), and its clean-up lets go of that body and shows it again.
TEST(KitGuardLevel, SavedMidDragTheRestoreSavesAgainAtTheLoad)
{
    const SGuardRun& run = GuardRun();
    ASSERT_FALSE(run.log.empty());
    std::vector<SCall> bagged;
    for (const SCall& c : Facts().calls)
        if (c.native == "Ztk3Actor__Changeintobodybag" || c.native == "Guardquartercontroller__Decreasebodybagboxcapacity")
            bagged.push_back(c);
    ASSERT_EQ(bagged.size(), 2u);
    ASSERT_EQ(bagged[0].args.size(), 2u);
    const std::string guard = bagged[0].object, body = bagged[0].args[1];
    int dragFrom = -1;
    for (const SCall& c : Facts().calls)
        if (c.object == guard && c.native == "Ztk3Actor__Dragbody" && c.args.size() == 2 && c.args[1] == body) {
            dragFrom = c.frame;
            break;
        }
    ASSERT_GT(dragFrom, 0);
    const int save = (dragFrom + bagged[1].frame) / 2;
    ASSERT_GT(save, dragFrom);
    kvntest::TempDir home;
    kvntest::SKitPlay saving = GuardPlay();
    saving.env.push_back({"KELVANE_SAVE_TEST_FRAME", std::to_string(save)});
    saving.env.push_back({"KELVANE_SAVE_TEST_RESAVE", "load"});
    const std::string frames = std::to_string(save + 10);
    const kvntest::SProcessResult saved = PlayGuards(home, run.install, frames.c_str(), saving);
    ASSERT_EQ(saved.exitCode, 0) << saved.err.substr(0, 4000);
    EXPECT_EQ(kvntest::LogLines(saved.err, "save test: savetest2?\\.control [0-9]+ bytes").size(), 2u);
    const std::string first = kvntest::KitSaveImage(home, saved.err, "savetest");
    const std::string second = kvntest::KitSaveImage(home, saved.err, "savetest2");
    ASSERT_GT(first.size(), 36u);
    ASSERT_EQ(first.size(), second.size());
    const std::string changes = kvntest::KitRestoreChanges(first, second);
    // Every change is one a restore makes by rule (a guard's drawn weapon, held under his dynamic
    // group, keeps the room flags its pick-up left it).
    EXPECT_EQ(changes.find_first_not_of("BGALQP"), std::string::npos) << changes;
    // The save flushes the draw base (it lends the save its memory), so every object leaves the
    // views and comes back two frames after the load; meanwhile the restored lane guard sees as
    // an undrawn one does, along his heading instead of his root's x axis, and the player in the
    // zone is in that view: the trespasser's answer breaks the drag off on the load's frame.
    const size_t restart = saved.err.find("(restart)\n");
    ASSERT_NE(restart, std::string::npos);
    std::vector<std::string> after;
    std::istringstream lines(saved.err.substr(restart));
    for (std::string line; std::getline(lines, line) && after.size() < 4;)
        if (line.rfind("script call " + guard + " Ztk3Actor__", 0) == 0)
            after.push_back(line.substr(line.find(" Ztk3Actor__") + 1));
    const std::string tail = " Alllevels_Guard";
    const std::vector<std::string> want = {"Ztk3Actor__Dragbody " + guard + " 0" + tail,
                                           "Ztk3Actor__Isactor " + guard + " " + body + tail,
                                           "Ztk3Actor__Enablepickupclothes " + guard + " " + body + tail,
                                           "Ztk3Actor__Makeactorvisible " + guard + " " + body + tail};
    EXPECT_EQ(after, want);
}

}  // namespace kitguardleveltest
