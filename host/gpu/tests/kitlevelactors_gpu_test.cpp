// The behaviour-script library's animals and civilians on the kit level
// (tests/fixtures/scenekit/kitactors.py): one deterministic run, in a window under Xvfb, with the
// script call and message traces on and the debug camera in the Store looking east across the
// corner where the three rats patrol and the birds' flight area above it. The condensed trace
// (tests/fixtures/kitactorstrace.py: every script message, the dispatcher's calls per native and
// class with the digest of them all, and the places at the end of the rats, the ten civilians,
// the twelve birds, the alligator, the television with its screens, the use points with their
// civilians, tests/fixtures/scenekit/kitusepoints.py, the dogs, the poodle and its owner,
// tests/fixtures/scenekit/kitdogs.py, and the guards with their quarters, the body they bag and
// the box they bring it to, tests/fixtures/scenekit/kitguards.py) equals the
// committed golden tests/fixtures/scenekit/kitactors.trace; since the digest covers every call's
// arguments in order, a second run matching the same golden is the same run. The captures show
// the rats moving, the flock in the air, the television's first channel on, its second hidden,
// the use points' two civilians at their points and the dogs on their yard
// (tests/fixtures/kitshows.py).
//
// The level's "controllers" variant (tests/fixtures/scenekit/kitcontrollers.py: a car with two
// roads, a radio, a second television, a level control with two people, the test module's cues
// that tell them, and five civilians resting at one point of each kind of seat, bed, animation
// player, waiting spot, idle and notice, behind the Store's back wall, the bed in a room of its
// own around its point) has a run of its own, 1200 frames undrawn: its objects add loading-bar
// frames, which would move the numbered captures of the level's play run. Its condensed trace
// equals tests/fixtures/scenekit/kitcontrollers.trace (the digest covers every call, so this one
// run stands for two identical ones). A second run is saved at frame 100, restored at once and
// saved again straight after the load; from the load on its controllers run as in the unsaved
// run.
//
// To write the goldens anew after a deliberate change of what the level's people do, run this
// test with KELVANE_UPDATE_TRACE=1; it then writes the file in the source tree instead of
// comparing, and the change is reviewed like code.
#include "tests/support/kitplay.h"
#include "tests/support/kitsave.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace kitlevelactorstest {

// The run's length: the rats set off along their waypoints and the civilians pace their lanes
// within it, and the quarters' guard delivers the body to the box (a drawn frame is the run's
// main cost under the sanitizers).
const char* const kActorFrames = "300";
const char* const kActorEvery = "150";
// The debug camera: eye, then target (world units), inside the Store west of the middle, looking
// east at the rats' corner (the right of the picture) and the birds over the floor beyond it.
const char* const kStripCamera = "-100,240,740,235,60,740";
// Where the flock hangs in the picture (fractions of its width and height), and its lit colour
// (no other thing in the view has it).
const char* const kFlockBox[] = {"0.5", "0.2", "0.8", "0.45"};
const char* const kFlockLit = "=16495E";
// Where the television's screens stand in the picture, and their lit colours: channel 0's must
// show and channel 1's (in front of it, so it would cover it) must not, for the controller hides
// every channel screen but the one it shows.
const char* const kScreenBox[] = {"0.0", "0.55", "0.25", "0.72"};
const char* const kChannelOnLit = "=2F071A";
const char* const kChannelOffLit = "=1A2F06";
// The use points' civilians (a body of their own): the visitor on its round of points left of
// the smoker, who stands at the smoking point by the right edge; their lit colour.
const char* const kVisitorBox[] = {"0.62", "0.2", "0.82", "1.0"};
const char* const kSmokerBox[] = {"0.82", "0.2", "1.0", "1.0"};
const char* const kUserLit = "=565656";
// The dogs' yard right of the middle, left of the rats' corner: the guard dog in its area, the
// ordinary dog, the poodle and its owner, all four in the walker's body (its lit colour; the rats,
// in it too, stand further right).
const char* const kDogYardBox[] = {"0.52", "0.22", "0.68", "0.62"};
const char* const kWalkerLit = "=5C5C2C";

// The condensed trace equals the fixture golden `name`, or (KELVANE_UPDATE_TRACE) is written to it.
void KitActorsMatchGolden(const std::string& condensed, const std::string& name)
{
    const std::string golden = kvntest::FixturePath(name);
    if (std::getenv("KELVANE_UPDATE_TRACE")) {
        std::ofstream(golden, std::ios::binary) << condensed;
        return;
    }
    std::string want;
    ASSERT_TRUE(kvntest::ReadFile(golden, &want)) << golden;
    EXPECT_EQ(condensed, want);
}

TEST(KitLevelActors, TheLibrarysAnimalsAndCiviliansMoveAndRunRepeatExactly)
{
    kvntest::TempDir dir;
    const kvntest::SProcessResult made = kvntest::RunKitInstall({"level", dir / "pc"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const std::string captures = dir / "captures";
    const kvntest::SKitPlay play{{{"SDL_LOGGING", "app=debug"},
                                  {"KELVANE_DUMP_OBJECTS", "1"},
                                  {"KELVANE_TRACE_SCRIPT_CALLS", "1"},
                                  {"KELVANE_TRACE_SCRIPT_MESSAGES", "1"},
                                  {"KELVANE_CAMERA", kStripCamera}},
                                 {"KELVANE_CAPTURE_DIR", "KELVANE_CAPTURE_EVERY", "SDL_VIDEO_DRIVER",
                                  "KELVANE_HIDE_ENTRY", "KELVANE_MODS_DIR", "KELVANE_BUILTIN_MODS_DIR",
                                  "KELVANE_NO_MODS", "KELVANE_ENABLE_MOD", "KELVANE_ONLY_MODS"},
                                 600};
    const kvntest::SProcessResult run = kvntest::PlayKitScene(
        dir, dir / "pc", "KitLevel/KitLevel",
        {"--deterministic", "--frames", kActorFrames, "--width", "320", "--height", "240", "--capture-dir", captures,
         "--capture-every", kActorEvery},
        play);
    ASSERT_EQ(run.exitCode, 0) << run.err.substr(0, 4000);

    const std::string log = dir / "run.log";
    ASSERT_TRUE(kvntest::WriteFile(log, run.err));
    const kvntest::SProcessResult condensed =
        kvntest::RunPython({kvntest::FixturePath("kitactorstrace.py"), log, "Rat", "Civ", "Bird", "Gator", "Tv", "Use", "Dog",
                            "Guard"});
    ASSERT_EQ(condensed.exitCode, 0) << condensed.err;
    // The television's start hides both channel screens and shows the first one.
    EXPECT_NE(condensed.out.find("calls Zgeom__Hide Alllevels_Tvcontroller 3\n"), std::string::npos);
    // The guards armed from their template and registered with the quarters, whose rack holds two
    // of its weapons; the lane guard walks his lane.
    for (const char* armed : {"calls Ztk3Actor__Setweapontemplate Alllevels_Guard 4\n",
                              "calls Guardquartercontroller__Initializeweaponstorage Alllevels_Guard ",
                              "calls Guardquartercontroller__Registeractor Alllevels_Guard "})
        EXPECT_NE(condensed.out.find(armed), std::string::npos) << armed;
    // The use points' civilians at work: the smoker takes a cigarette from the pool and its smoke
    // is started before each puff; the visitor drinks at the first point of its round.
    for (const char* used : {"calls Cigs__Getcig Alllevels_Civilian ", "calls Ztk3Actor__Addmouthemitter Alllevels_Civilian ",
                             " UseCig1_smoke activate ", "calls Ztk3Actor__Restoreitembites Alllevels_Civilian "})
        EXPECT_NE(condensed.out.find(used), std::string::npos) << used;
    // The quarters' guard bags the body on the strip: it changes the body into a bag, drags it to
    // the box, uses the box's room and lets go of it.
    for (const char* bagged : {"calls Ztk3Actor__Changeintobodybag Alllevels_Guard 1\n", "calls Ztk3Actor__Dragbody Alllevels_Guard 2\n",
                               "calls Guardquartercontroller__Decreasebodybagboxcapacity Alllevels_Guard 1\n"})
        EXPECT_NE(condensed.out.find(bagged), std::string::npos) << bagged;
    KitActorsMatchGolden(condensed.out, "scenekit/kitactors.trace");

    // The corner changes between the captures: the rats walk.
    const std::string first = captures + "/frame00150.png", last = captures + "/frame00300.png";
    const kvntest::SProcessResult moved =
        kvntest::RunPython({kvntest::FixturePath("kitshows.py"), "moved", first, last, "0", "0", "1", "1", "200"});
    EXPECT_EQ(moved.exitCode, 0) << moved.out << moved.err;
    const kvntest::SProcessResult flock = kvntest::RunPython({kvntest::FixturePath("kitshows.py"), last, kFlockLit,
                                                              kFlockBox[0], kFlockBox[1], kFlockBox[2], kFlockBox[3], "500"});
    EXPECT_EQ(flock.exitCode, 0) << flock.out << flock.err;
    for (const std::string& frame : {first, last}) {
        const kvntest::SProcessResult on = kvntest::RunPython({kvntest::FixturePath("kitshows.py"), frame, kChannelOnLit,
                                                               kScreenBox[0], kScreenBox[1], kScreenBox[2], kScreenBox[3], "2000"});
        EXPECT_EQ(on.exitCode, 0) << frame << ": " << on.out << on.err;
        const kvntest::SProcessResult off =
            kvntest::RunPython({kvntest::FixturePath("kitshows.py"), "none", frame, kChannelOffLit, kScreenBox[0],
                                kScreenBox[1], kScreenBox[2], kScreenBox[3], "0"});
        EXPECT_EQ(off.exitCode, 0) << frame << ": " << off.out << off.err;
        const kvntest::SProcessResult dogs = kvntest::RunPython({kvntest::FixturePath("kitshows.py"), frame, kWalkerLit,
                                                                 kDogYardBox[0], kDogYardBox[1], kDogYardBox[2],
                                                                 kDogYardBox[3], "8000"});
        EXPECT_EQ(dogs.exitCode, 0) << frame << ": " << dogs.out << dogs.err;
        for (const char* const* box : {kVisitorBox, kSmokerBox}) {
            const kvntest::SProcessResult user = kvntest::RunPython(
                {kvntest::FixturePath("kitshows.py"), frame, kUserLit, box[0], box[1], box[2], box[3], "3000"});
            EXPECT_EQ(user.exitCode, 0) << frame << ": " << user.out << user.err;
        }
    }
}

// The frames at which the condensed trace's messages matching `what` (a receiver and a message
// name) were delivered, in order.
std::vector<int> KitActorsMessageFrames(const std::string& condensed, const std::string& what)
{
    std::vector<int> frames;
    const std::regex line("script message: frame ([0-9]+) " + what + " ");
    for (std::sregex_iterator it(condensed.begin(), condensed.end(), line), end; it != end; ++it)
        frames.push_back(std::stoi((*it)[1].str()));
    return frames;
}

// The lines of a run's log that hold `needle`, each with its newline: a long run's log is read by
// the patterns below only through such a cut, which a plain search makes quickly.
std::string KitLinesWith(const std::string& log, const std::string& needle)
{
    std::string out;
    for (size_t at = log.find(needle); at != std::string::npos; at = log.find(needle, at)) {
        const size_t start = log.rfind('\n', at);
        const size_t begin = start == std::string::npos ? 0 : start + 1;
        const size_t end = std::min(log.find('\n', at), log.size() - 1);
        out.append(log, begin, end + 1 - begin);
        at = end + 1;
    }
    return out;
}

// The controllers' lines of a condensed trace: the messages to the car, its watch spot, the
// television, the radio, the level control and the cues from frame `after` on, without the
// camera's enter and leave messages (they follow the on-screen marks, which a load leaves as
// the save had them while the saving run's drawn frames set them anew), then their end dump.
// The level control's two people and the resting users are not among them: every watcher
// starts seeing nothing after a load and perceives its surroundings anew, so they take other
// turns from the load on.
std::vector<std::string> KitControllersRunOn(const std::string& condensed, int after)
{
    std::vector<std::string> kept;
    const std::regex message("script message: frame ([0-9]+) (CtlCar|CtlCarWatch|CtlTv|CtlRadio|CtlLevel|Ctl[A-Za-z]*Cue) (\\S+) .*");
    const std::regex dumped("objects at end: +(Ctl(Car|Tv|Radio|Level|Switch|Road)\\S*) .*");
    std::istringstream lines(condensed);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_match(line, m, message) && std::stoi(m[1].str()) > after && m[3].str().rfind("cam_", 0) != 0)
            kept.push_back(line);
        else if (std::regex_match(line, m, dumped))
            kept.push_back(line);
    }
    return kept;
}

// The resting user `who`'s messages in a condensed trace after frame `after` up to frame `upto`,
// in order, without their frames and data (an animation's end names its sequence number, which
// counts the run's animations) and without the camera's enter and leave messages; at most `most`
// of them.
std::vector<std::string> KitRestingUserRunOn(const std::string& condensed, const std::string& who, int after, int upto,
                                             size_t most)
{
    std::vector<std::string> kept;
    const std::regex message("script message: frame ([0-9]+) " + who + " (\\S+) .*");
    std::istringstream lines(KitLinesWith(condensed, " " + who + " "));
    for (std::string line; kept.size() < most && std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_match(line, m, message) && std::stoi(m[1].str()) > after && std::stoi(m[1].str()) <= upto &&
            m[2].str().rfind("cam_", 0) != 0 &&
            m[2].str() != "updatescriptpriority" && line.find(" lnkanimend 4 bytes 00000000") == std::string::npos)
            kept.push_back(m[2].str());
    }
    return kept;
}

// The animation players' plays of a run's log (their slot 7 plays the phase's animation from the
// point's place: blend 10, from 0 to the end, speed 1, flag 1): the frame of the message before,
// the user's geom and the animation, in order.
struct SKitPhasePlay {
    int frame;
    std::string user, anim;
};
std::vector<SKitPhasePlay> KitPlayanimPlays(const std::string& log)
{
    std::vector<SKitPhasePlay> plays;
    const std::string frame = "script message: frame ";
    const std::regex play("^script call ([0-9a-f]+) Zlink__Playaniminterpolated ([0-9a-f]+) ([0-9a-f]+) p p 10 0 -1 1 1 ");
    std::istringstream lines(log);
    int at = 0;
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (line.compare(0, frame.size(), frame) == 0)
            at = std::atoi(line.c_str() + frame.size());
        else if (line.find(" Zlink__Playaniminterpolated ") != std::string::npos && std::regex_search(line, m, play) &&
                 m[1].str() == m[2].str())
            plays.push_back({at, m[2].str(), m[3].str()});
    }
    return plays;
}

// A person's seat, bed, use-point and move calls in a run's log: each call's frame (of the message
// before it), its native and its first argument, in order. `who` is the person's geom (hex).
struct SKitRestCall {
    int frame;
    std::string call;
};
std::vector<SKitRestCall> KitRestCalls(const std::string& log, const std::string& who)
{
    std::vector<SKitRestCall> calls;
    const std::string frame = "script message: frame ";
    const std::string mine = "script call " + who + " ";
    const std::regex rest("script call [0-9a-f]+ ((Ztk3Actor__(Sit|Lie|Find)[A-Za-z]*|Zactor__Set(sleeping|awake)|"
                          "Zactor__Move[a-z]*|Zactor__Stoppath|Zusepoint__[A-Za-z]*) [0-9a-f]+) .*");
    std::istringstream lines(log);
    int at = 0;
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (line.compare(0, frame.size(), frame) == 0)
            at = std::atoi(line.c_str() + frame.size());
        else if (line.compare(0, mine.size(), mine) == 0 && std::regex_match(line, m, rest))
            calls.push_back({at, m[1].str()});
    }
    return calls;
}

// The quarters' guard's drag of the body on the main kit level, undrawn: the run's length (he
// delivers the body before its end) and the in-play save's frame, while he drags the body to the
// box after two walks that ended in a path error: the lane guard's reserved goal then lies
// within 70 of the box, and on the strip, 55 wide, every detour the goal reservation tries meets
// the strip's edge before its first candidate 50 out, so the search fails; the third walk comes
// when his goal is elsewhere.
const char* const kDragFrames = "420";
const int kDragSaveFrame = 340;

// The calls of the guard of geom `guard` (hex) from the first frame after `after` on (the drag's
// natives, the box's room, his moves), in order; with `restarted`, those after the load's restart.
std::vector<std::string> KitDragCalls(const std::string& log, const std::string& guard, int after, bool restarted)
{
    std::vector<std::string> calls;
    const std::regex frame("script message: frame ([0-9]+) .*");
    const std::regex call("script call ([0-9a-f]+) ((Ztk3Actor__(Dragbody|Makeactorvisible|Makeactorinvisible|Changeintobodybag|"
                          "Enablepickupclothes|Disablepickupclothes))|Guardquartercontroller__[A-Za-z]*bodybag[A-Za-z]*|"
                          "Zactor__Move[A-Za-z]*) .* Alllevels_Guard");
    std::istringstream lines(restarted ? log.substr(log.find("(restart)\n")) : log);
    bool on = restarted;
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (!restarted && std::regex_match(line, m, frame))
            on = std::stoi(m[1].str()) > after;
        else if (on && std::regex_match(line, m, call) && m[1].str() == guard)
            calls.push_back(line);
    }
    return calls;
}

TEST(KitLevelActors, TheQuartersGuardSavedMidDragDeliversTheBodyAsUnsaved)
{
    // KVN_OWN_ENTRY: two undrawn runs of an installation of its own, beside the drawn run.
    kvntest::TempDir dir;
    const kvntest::SProcessResult made = kvntest::RunKitInstall({"level", dir / "pc"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const kvntest::SKitPlay play = kvntest::KitScriptTracePlay();
    const kvntest::SProcessResult run =
        kvntest::PlayKitScene(dir, dir / "pc", "KitLevel/KitLevel", {"--deterministic", "--frames", kDragFrames}, play);
    ASSERT_EQ(run.exitCode, 0) << run.err.substr(0, 4000);
    // Unsaved: at the save's frame the guard drags the body (taken, hidden, the box asked for) and
    // has not reached the box; after it he uses the box's room once and lets go of the body.
    std::smatch bagger;
    ASSERT_TRUE(std::regex_search(run.err, bagger, std::regex("script call ([0-9a-f]+) Ztk3Actor__Changeintobodybag ")));
    const std::string guard = bagger[1].str();
    const std::vector<std::string> before = KitDragCalls(run.err.substr(0, run.err.find("script message: frame " +
                                                                                        std::to_string(kDragSaveFrame + 1) + " ")),
                                                         guard, 0, false);
    ASSERT_FALSE(before.empty());
    EXPECT_NE(before.back().find("Zactor__Movetolocationq"), std::string::npos) << before.back();
    const std::vector<std::string> want = KitDragCalls(run.err, guard, kDragSaveFrame, false);
    ASSERT_GE(want.size(), 3u);
    EXPECT_NE(want[0].find("Guardquartercontroller__Decreasebodybagboxcapacity"), std::string::npos) << want[0];
    EXPECT_NE(want[1].find("Ztk3Actor__Dragbody"), std::string::npos) << want[1];

    // Saved there, restored at once and saved again on the next frame: the restored guard goes
    // on with the same calls to the same end (his walk reaches the box a few frames later than
    // the unsaved one: the actor's path is planned anew after the load, so his own end place is
    // not compared); the body and the box end as in the unsaved run.
    kvntest::SKitPlay saving = play;
    saving.env.push_back({"KELVANE_SAVE_TEST_FRAME", std::to_string(kDragSaveFrame)});
    saving.env.push_back({"KELVANE_SAVE_TEST_RESAVE", "1"});
    const kvntest::SProcessResult saved =
        kvntest::PlayKitScene(dir, dir / "pc", "KitLevel/KitLevel", {"--deterministic", "--frames", kDragFrames}, saving);
    ASSERT_EQ(saved.exitCode, 0) << saved.err.substr(0, 4000);
    EXPECT_EQ(kvntest::LogLines(saved.err, "save test: savetest2?\\.control [0-9]+ bytes").size(), 2u);
    ASSERT_NE(saved.err.find("(restart)\n"), std::string::npos) << saved.err.substr(0, 4000);
    EXPECT_EQ(KitDragCalls(saved.err, guard, kDragSaveFrame, true), want);
    const std::vector<std::string> unsavedEnd = kvntest::LogLines(run.err, "objects at end: +(GuardBody|GuardBagBox)[^\n]*");
    const std::vector<std::string> savedEnd = kvntest::LogLines(saved.err.substr(saved.err.find("(restart)\n")),
                                                                "objects at end: +(GuardBody|GuardBagBox)[^\n]*");
    EXPECT_EQ(unsavedEnd.size(), 3u);
    EXPECT_EQ(savedEnd, unsavedEnd);
}

// The run's length: the car drives both roads, the radio and the television run through their
// programs and the people go round their points more than once within it.
const char* const kControllerFrames = "1200";
// The in-play save of the variant's second run (the program's save test) is taken at this frame:
// after the level's opening cut sequence (frames 1-95), which a load starts again (a saved game
// keeps no cut-sequence flags), so that its camera shows the same things in both runs.
const int kKitSaveFrame = 100;

TEST(KitLevelActors, TheControllersAndRestingPeopleBehindTheBackWallRunRepeatExactly)
{
    // KVN_OWN_ENTRY: two undrawn runs of an installation of its own, beside the drawn run.
    kvntest::TempDir dir;
    const kvntest::SProcessResult made = kvntest::RunKitInstall({"controllerlevel", dir / "pc"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const kvntest::SKitPlay play = kvntest::KitScriptTracePlay();
    const kvntest::SProcessResult run =
        kvntest::PlayKitScene(dir, dir / "pc", "KitLevel/KitLevel", {"--deterministic", "--frames", kControllerFrames}, play);
    ASSERT_EQ(run.exitCode, 0) << run.err.substr(0, 4000);
    const std::string log = dir / "run.log";
    ASSERT_TRUE(kvntest::WriteFile(log, run.err));
    const kvntest::SProcessResult condensed =
        kvntest::RunPython({kvntest::FixturePath("kitactorstrace.py"), log, "Ctl", "Rest"});
    ASSERT_EQ(condensed.exitCode, 0) << condensed.err;

    // The car finishes its short road, keeps the long one asked for in the stop zone until the
    // zone's exit and then drives it to the end: at the in-play save's frame it holds the
    // request, and the television shows its arrival program (its hold lasts past the run).
    const std::vector<int> asked = KitActorsMessageFrames(condensed.out, "CtlCar car_follow_path");
    const std::vector<int> finished = KitActorsMessageFrames(condensed.out, "CtlCarWatch car_path_finished");
    const std::vector<int> entered = KitActorsMessageFrames(condensed.out, "CtlCar tesker_stop_box_enter");
    const std::vector<int> left = KitActorsMessageFrames(condensed.out, "CtlCar tesker_stop_box_exit");
    const std::vector<int> arrived = KitActorsMessageFrames(condensed.out, "CtlTv tvcontroller_tkarriving");
    ASSERT_EQ(asked.size(), 2u) << condensed.out;
    ASSERT_EQ(finished.size(), 2u);
    ASSERT_EQ(entered.size(), 1u);
    ASSERT_EQ(left.size(), 1u);
    ASSERT_EQ(arrived.size(), 1u);
    EXPECT_LT(finished[0], entered[0]);
    EXPECT_LT(entered[0], asked[1]);
    EXPECT_LT(asked[1], kKitSaveFrame);
    EXPECT_LT(arrived[0], kKitSaveFrame);
    EXPECT_GT(left[0], kKitSaveFrame);
    EXPECT_GT(finished[1], left[0]);
    for (const char* told : {
             // the car's drive: both roads set, slowed in the slow zone and back to full speed
             "calls Zcar__Setpath Alllevels_Vehicles_Car 2\n", "calls Zcar__Settargetspeedmultiplier Kvtest_Cue 2\n",
             // the warning sound of the slow zone's entry (the stop zone's came after the road's end)
             "calls Audio__Playsound3D Kvtest_Cue 1\n",
             // this television's start hides its two channel screens and shows the first, for
             // the arrival hides them again and shows the arrival screen, and at the arrival
             // program's end hides it and shows its channel again (9; the Store's own television's
             // start and its three channel switches 12 more); its emitters, read from its
             // properties by name, are silenced at the start
             "calls Zgeom__Hide Alllevels_Tvcontroller 21\n", " CtlTvSound0 deactivate ", " CtlTvSound1 deactivate ",
             // the level control tells both people of the switch, mode 1, and makes its debug line
             " CtlHuman0 lightswitchchanged 8 bytes ", " CtlHuman1 lightswitchchanged 8 bytes ",
             "calls Debugfunctions__Displaypermanentscriptline Kvtest_Cue 1\n",
             "calls Audio__Playsound3D Alllevels_Radiocontroller ",
             // the ground seat taken, and the waypoint notice with its point and code 7
             " RestDozer sitdown ", " RestGuard waypointnotify 8 bytes ",
             // the bed's sleepers lie down on it (the class-wide animation found), fall asleep and
             // wake: the bed's own user once, the chair's sitter twice (its first lie-down is
             // broken off awake before it lies: it sees the player through the walls)
             "calls Ztk3Actor__Liedown Alllevels_Civilian 3\n", "calls Zactor__Setsleeping Alllevels_Civilian 3\n",
             "calls Zactor__Setawake Alllevels_Civilian 4\n"})
        EXPECT_NE(condensed.out.find(told), std::string::npos) << told;
    // The bed's lie-down finds the bed in the room its user's point lies in, lies down, sleeps
    // and stands up from it again: it gets up off the bed after it has woken. The bed is taken by
    // one at a time: neither of its two users lies down while the other lies there.
    const std::vector<int> lay = KitActorsMessageFrames(condensed.out, "RestDozer liedown");
    const std::vector<int> slept = KitActorsMessageFrames(condensed.out, "RestDozer inventoryownerunconsious");
    const std::vector<int> woke = KitActorsMessageFrames(condensed.out, "RestDozer inventoryownerawake");
    const std::vector<int> sitterLay = KitActorsMessageFrames(condensed.out, "RestSitter liedown");
    const std::vector<int> sitterWoke = KitActorsMessageFrames(condensed.out, "RestSitter inventoryownerawake");
    ASSERT_FALSE(lay.empty()) << condensed.out;
    ASSERT_EQ(slept.size(), lay.size());
    ASSERT_EQ(woke.size(), lay.size());
    ASSERT_FALSE(sitterLay.empty());
    ASSERT_EQ(sitterWoke.size(), sitterLay.size());
    for (size_t k = 0; k < lay.size(); ++k) {
        EXPECT_LT(lay[k], slept[k]) << k;
        EXPECT_LT(slept[k], woke[k]) << k;
        for (size_t j = 0; j < sitterLay.size(); ++j)
            EXPECT_TRUE(sitterWoke[j] < lay[k] || sitterLay[j] > woke[k]) << k << " " << j;
    }
    std::smatch wake;
    const std::string rests = KitLinesWith(run.err, " Zactor__Setawake ") + KitLinesWith(run.err, " Ztk3Actor__Situp ");
    ASSERT_TRUE(std::regex_search(rests, wake, std::regex("script call ([0-9a-f]+) Zactor__Setawake ")));
    const std::string sleeper = wake[1].str();
    const size_t firstWake = run.err.find(wake[0].str());
    EXPECT_NE(run.err.find("script call " + sleeper + " Ztk3Actor__Situp " + sleeper + " ", firstWake), std::string::npos);
    // Every kind of seat, bed, waiting spot and idle is used past its start within the run: the
    // chair seat (its first use instant), the ground seat, the bed, the ambient idle, the
    // look-about and the waiting spot.
    const std::string useRuns = KitLinesWith(run.err, " Alllevels_Useable_Useable_");
    for (const char* kind : {"Sitdown", "Sitdownground", "Liedown", "Ambientub", "Lookaround", "Wait"})
        EXPECT_FALSE(kvntest::LogLines(useRuns, std::string("script run [0-9a-f]+ Alllevels_Useable_Useable_") + kind +
                                                    " [1-9][0-9]*\n")
                         .empty())
            << kind;
    // A seated person whose body lacks the seated animation plays one pass a frame, not one
    // after another for the rest of the run's budget; the animation player's wait checks the
    // player every sixth frame, not every sixth turn.
    EXPECT_LT(kvntest::LogLines(condensed.out, "RestSitter lnkanimend 4 bytes 00000000").size(), 1200u);
    const std::vector<std::string> checks = kvntest::LogLines(condensed.out, "calls Silevelcontrol__Gettesker Alllevels_Civilian [0-9]+");
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_LE(std::atoi(checks[0].c_str() + checks[0].rfind(' ') + 1), std::atoi(kControllerFrames) / 6);
    // The car's waits (for its path's end) yield until the next frame: a turn or two a frame.
    EXPECT_LT(kvntest::LogLines(KitLinesWith(run.err, " Alllevels_Vehicles_Car "), "script run [0-9a-f]+ Alllevels_Vehicles_Car ").size(),
              600u);
    KitActorsMatchGolden(condensed.out, "scenekit/kitcontrollers.trace");

    // The same run saved at the kit's in-play save frame (the car holding its request in the stop
    // zone, the television in its arrival program), restored at once and saved again on the
    // next frame: it plays on to the same end.
    kvntest::SKitPlay saving = play;
    saving.env.push_back({"KELVANE_SAVE_TEST_FRAME", std::to_string(kKitSaveFrame)});
    saving.env.push_back({"KELVANE_SAVE_TEST_RESAVE", "load"});
    const kvntest::SProcessResult saved =
        kvntest::PlayKitScene(dir, dir / "pc", "KitLevel/KitLevel", {"--deterministic", "--frames", kControllerFrames}, saving);
    ASSERT_EQ(saved.exitCode, 0) << saved.err.substr(0, 4000);
    const std::string savedNotes = KitLinesWith(saved.err, "save test: ") + KitLinesWith(saved.err, "engine run ended after ");
    EXPECT_EQ(kvntest::LogLines(savedNotes, "save test: savetest2?\\.control [0-9]+ bytes").size(), 2u);
    EXPECT_EQ(kvntest::LogLines(savedNotes, "engine run ended after " + std::to_string(kKitSaveFrame) + " frames").size(), 1u);
    // The save and load take no frame step: the restored run ends on the unsaved run's frame
    // count and game time.
    const std::vector<std::string> unsavedEnd =
        kvntest::LogLines(KitLinesWith(run.err, "engine run ended after "), "engine run ended after [0-9]+ frames, game time [0-9]+");
    const std::vector<std::string> savedEnd = kvntest::LogLines(savedNotes, "engine run ended after [0-9]+ frames, game time [0-9]+");
    ASSERT_EQ(unsavedEnd.size(), 1u);
    ASSERT_EQ(savedEnd.size(), 2u);
    EXPECT_EQ(savedEnd[1], unsavedEnd[0]);
    const size_t restart = saved.err.find("(restart)\n");
    ASSERT_NE(restart, std::string::npos) << saved.err.substr(0, 4000);
    const std::string restoredLog = dir / "restored.log";
    ASSERT_TRUE(kvntest::WriteFile(restoredLog, saved.err.substr(restart)));
    const kvntest::SProcessResult restored =
        kvntest::RunPython({kvntest::FixturePath("kitactorstrace.py"), restoredLog, "Ctl", "Rest"});
    ASSERT_EQ(restored.exitCode, 0) << restored.err;
    // From the load to the run's end the controllers run as in the unsaved run, frame for frame:
    // the car leaves the stop zone, crosses the slow zone and ends its road on the same frames,
    // the radio and the televisions play the same programs, and every controller ends where it
    // did, the car at its height on its springs. (Saved within the opening cut
    // sequence, the car drove on the ground after the load: the sequence, started again, kept
    // it on screen longer, and a car off screen stands its body on the ground instead.)
    std::vector<std::string> want = KitControllersRunOn(condensed.out, kKitSaveFrame);
    std::vector<std::string> got = KitControllersRunOn(restored.out, kKitSaveFrame);
    EXPECT_GT(want.size(), 20u);
    EXPECT_EQ(got, want);
    // At the save the animation player's user is in its second phase: the brief first phase's one
    // play has ended and the second's first play is under way. For the next 300 frames it gets
    // the unsaved run's messages in order (the rest of its phases), on their frames: the load
    // does not play the opening cut sequence again, which ended before the save, so the user
    // stays on screen, where a person steps its animations every frame and not in half-second
    // slices. (Further on the two runs part: on its walk to its next point it sees the player at
    // other times, and every watcher perceives anew after a load.)
    const std::vector<SKitPhasePlay> plays = KitPlayanimPlays(run.err);
    std::vector<SKitPhasePlay> user;
    for (const SKitPhasePlay& p : plays)
        if (!user.empty() ? p.user == user[0].user : p.frame < kKitSaveFrame)
            user.push_back(p);
    ASSERT_GE(user.size(), 3u) << condensed.out;
    EXPECT_LT(user[1].frame, kKitSaveFrame);
    EXPECT_GT(user[2].frame, kKitSaveFrame);
    EXPECT_NE(user[0].anim, user[1].anim);
    EXPECT_EQ(user[1].anim, user[2].anim);
    const std::vector<std::string> playerWant =
        KitRestingUserRunOn(condensed.out, "RestPlayer", kKitSaveFrame, kKitSaveFrame + 300, SIZE_MAX);
    const std::vector<std::string> playerGot =
        KitRestingUserRunOn(restored.out, "RestPlayer", kKitSaveFrame, INT32_MAX, playerWant.size());
    EXPECT_GE(playerWant.size(), 3u);
    EXPECT_EQ(playerGot, playerWant);
    auto animEnds = [](const std::string& condensedLog) {
        std::vector<int> frames;
        for (int f : KitActorsMessageFrames(condensedLog, "RestPlayer lnkanimend"))
            if (f > kKitSaveFrame && f <= kKitSaveFrame + 300)
                frames.push_back(f);
        return frames;
    };
    EXPECT_EQ(animEnds(restored.out), animEnds(condensed.out));
    EXPECT_EQ(KitActorsMessageFrames(run.err, "CutCam cutsequence_startscene"), std::vector<int>{1});
    EXPECT_EQ(KitActorsMessageFrames(saved.err.substr(restart), "CutCam cutsequence_startscene"), std::vector<int>{})
        << "the opening cut sequence played again after the load";
    // At the save the chair's sitter is seated: it sat at once (its first use instant) after the
    // opening cut sequence and gets up at its stand-up time after the save. After the load it is
    // still seated and on screen again at once, as the unsaved sitter is from frame 96 (the
    // opening cut sequence, ended before the save, is not played again). On the first frame after
    // the load it sees the player (every watcher perceives anew after a load) and breaks off its
    // seated idle: it gets up long before the unsaved sitter's stand-up time and makes the
    // unsaved run's first calls of the next 300 frames (getting up, the walk to the bed) and finds
    // the bed. From there the runs part: it reaches the bed some 160 frames before the unsaved
    // sitter, lies down on it and sleeps, where the unsaved one, coming later, locks the bed's
    // point, sees the player on its way, breaks the walk off and frees the point.
    const std::vector<int> unsavedInView = KitActorsMessageFrames(condensed.out, "RestSitter cam_entercamera");
    const std::vector<int> restoredInView = KitActorsMessageFrames(restored.out, "RestSitter cam_entercamera");
    const std::vector<int> restoredSees = KitActorsMessageFrames(restored.out, "RestSitter objectvisible");
    ASSERT_FALSE(unsavedInView.empty());
    ASSERT_FALSE(restoredInView.empty());
    ASSERT_FALSE(restoredSees.empty());
    EXPECT_LT(unsavedInView[0], kKitSaveFrame);
    EXPECT_LE(restoredInView[0], kKitSaveFrame + 2);
    EXPECT_LE(restoredSees[0], kKitSaveFrame + 1);
    std::smatch sat;
    const std::string sits = KitLinesWith(run.err, " Ztk3Actor__Sitdowninstant ");
    ASSERT_TRUE(std::regex_search(sits, sat, std::regex("script call ([0-9a-f]+) Ztk3Actor__Sitdowninstant ")));
    const std::vector<SKitRestCall> sitterAll = KitRestCalls(run.err, sat[1].str());
    std::vector<std::string> sitterWant, sitterGot;
    int satAt = -1, upAt = -1;
    for (const SKitRestCall& c : sitterAll) {
        if (satAt < 0 && c.call.rfind("Ztk3Actor__Sitdowninstant ", 0) == 0)
            satAt = c.frame;
        if (satAt >= 0 && upAt < 0 && c.call.rfind("Ztk3Actor__Situp ", 0) == 0)
            upAt = c.frame;
        if (c.frame > kKitSaveFrame && c.frame <= kKitSaveFrame + 300)
            sitterWant.push_back(c.call);
    }
    EXPECT_GT(satAt, 0);
    EXPECT_LE(satAt, kKitSaveFrame);
    EXPECT_GT(upAt, kKitSaveFrame);
    ASSERT_GE(sitterWant.size(), 5u);
    EXPECT_EQ(sitterWant[0].rfind("Ztk3Actor__Situp ", 0), 0u) << sitterWant[0];
    EXPECT_EQ(sitterWant[2].rfind("Ztk3Actor__Findliedowngeom ", 0), 0u) << sitterWant[2];
    EXPECT_EQ(sitterWant[3].rfind("Zusepoint__Lock ", 0), 0u) << sitterWant[3];
    const std::vector<SKitRestCall> restoredSitter = KitRestCalls(saved.err.substr(restart), sat[1].str());
    for (const SKitRestCall& c : restoredSitter)
        if (sitterGot.size() < 3)
            sitterGot.push_back(c.call);
    EXPECT_EQ(sitterGot, std::vector<std::string>(sitterWant.begin(), sitterWant.begin() + 3));
    ASSERT_GE(restoredSitter.size(), 6u);
    EXPECT_LT(restoredSitter[0].frame, upAt - 60) << "it got up at its stand-up time, not on seeing the player";
    EXPECT_EQ(restoredSitter[5].call.rfind("Ztk3Actor__Liedown ", 0), 0u) << restoredSitter[5].call;

    // The save taken straight after the restore, before any frame, holds what the restored one
    // held: the same clock and every sleep's time left; only the restore's own steps differ (the
    // moved-object queue's and the light lists' marks on control words, previous move-set
    // entries; the two items' bounds, the pen's and the sidearm's, which the restore's pass of
    // moved objects grows from their ground meshes before the scene takes its bounds lock, while
    // in a run their radius stays 0 under that lock; and one rat's program in control, none at
    // the save just after its path ended, which the load's program selection makes the idle
    // program as the rat's next full frame would). Before, the cigarette pool's order came back
    // empty.
    const std::string first = kvntest::KitSaveImage(dir, savedNotes, "savetest");
    const std::string second = kvntest::KitSaveImage(dir, savedNotes, "savetest2");
    ASSERT_GT(first.size(), 36u);
    ASSERT_EQ(first.size(), second.size());
    EXPECT_EQ(first.substr(0, 36), second.substr(0, 36));
    const std::string changes = kvntest::KitRestoreChanges(first, second);
    EXPECT_EQ(changes.find_first_not_of("QLPBA"), std::string::npos) << changes;
    EXPECT_EQ(std::count(changes.begin(), changes.end(), 'B'), 2) << changes;
    EXPECT_EQ(std::count(changes.begin(), changes.end(), 'A'), 1) << changes;
    // The kinds are read from the bytes' values only, not their places: a byte of 1 or 2 lost
    // anywhere (a seat taken, a count) reads as a move-set entry and a flag byte that loses 0x20
    // as a queue mark. The run is deterministic, so the restore's changes are its golden, in order.
    EXPECT_EQ(changes, "QLPQLPLPQLPQLPLLLPLQLPQLPLPLQQQLPQLPQLPQLPQLPQLPQLPQLPQLPQLPLAPLPLPLLBLBLLQLQLPLQ");
}

}  // namespace kitlevelactorstest
