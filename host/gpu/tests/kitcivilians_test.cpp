// The kit level's "civilians" variant (tests/fixtures/scenekit/kitcivilians.py): ten civilians
// pacing lanes behind the Store's back wall, two of them armed, the ones within hearing
// protecting the door the player picks by input script from the start (a pick that never opens
// it), and a dead civilian that KVTEST's drag pulls up the lanes' middle column, dropping a blood
// trail. One undrawn deterministic run of 900 frames, shared by the tests here: its condensed
// trace (tests/fixtures/kitactorstrace.py) equals the golden tests/fixtures/scenekit/
// kitcivilians.trace, which a second run would match as well (the digest covers every script
// call's arguments in order). Written anew with KELVANE_UPDATE_TRACE=1.
//
// Three more runs are saved in play (the program's save test), restored at once and saved again
// on the next frame: one while the body's finder watches it in its event camera, one while a
// civilian follows the blood trail, one while the door's protectors warn the player off the lock.
// The level's opening cut sequence does not play in this variant: a load would play it again and
// take the player from the lock.
#include "tests/support/kitplay.h"
#include "tests/support/kitsave.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace kitcivilianstest {

const char* const kFrames = "900";
const char* const kScene = "KitCivilianLevel/KitCivilianLevel";

kvntest::SKitPlay CivilianPlay()
{
    return kvntest::KitScriptTracePlay();
}

struct SCivilianRun {
    std::string install;
    kvntest::SProcessResult result;
    std::string condensed;
};

std::string Condensed(const kvntest::TempDir& dir, const std::string& log)
{
    const std::string file = dir / "run.log";
    if (!kvntest::WriteFile(file, log))
        return {};
    const kvntest::SProcessResult condensed = kvntest::RunPython({kvntest::FixturePath("kitactorstrace.py"), file, "Civ"});
    return condensed.exitCode == 0 ? condensed.out : std::string();
}

kvntest::SProcessResult PlayCivilians(const kvntest::TempDir& home, const std::string& install, const kvntest::SKitPlay& play)
{
    return kvntest::PlayKitScene(home, install, kScene,
                                 {"--deterministic", "--frames", kFrames, "--input-script", install + "/actions.txt"}, play);
}

// The installation and the unsaved run, once per process.
const SCivilianRun& CivilianRun()
{
    static kvntest::TempDir dir;
    static const SCivilianRun run = [] {
        SCivilianRun out;
        out.install = dir / "pc";
        const kvntest::SProcessResult made = kvntest::RunKitInstall({"civilians", out.install});
        if (made.exitCode != 0) {
            out.result = made;
            return out;
        }
        out.result = PlayCivilians(dir, out.install, CivilianPlay());
        out.condensed = Condensed(dir, out.result.err);
        return out;
    }();
    return run;
}

// A script call of a run's log: the frame of the message line before it, the caller's geom, the
// native, its arguments and the calling class.
struct SCall {
    int frame;
    std::string geom, native, args, cls;
};

// The frame a "script message: frame N " line names, or -1 for any other line.
int MessageFrame(const std::string& line)
{
    static const std::string kMessage = "script message: frame ";
    return line.rfind(kMessage, 0) == 0 ? std::atoi(line.c_str() + kMessage.size()) : -1;
}

std::vector<SCall> Calls(const std::string& log, const std::string& native)
{
    std::vector<SCall> calls;
    const std::regex call("^script call ([0-9a-f]+) (\\S+) ?(.*) (\\S+)$");
    std::istringstream lines(log);
    int at = 0;
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (const int frame = MessageFrame(line); frame >= 0)
            at = frame;
        else if (line.find(" " + native + " ") != std::string::npos && std::regex_match(line, m, call) && m[2].str() == native)
            calls.push_back({at, m[1].str(), m[2].str(), m[3].str(), m[4].str()});
    }
    return calls;
}

// The frames and payloads of the messages `what` to `receiver` in a condensed trace or log.
std::vector<std::pair<int, std::string>> Messages(const std::string& log, const std::string& receiver, const std::string& what)
{
    std::vector<std::pair<int, std::string>> found;
    const std::regex line("script message: frame ([0-9]+) " + receiver + " " + what + " [0-9]+ bytes ?([0-9a-f]*)");
    std::istringstream lines(log);
    for (std::string text; std::getline(lines, text);) {
        std::smatch m;
        if (text.find(" " + what + " ") != std::string::npos && std::regex_match(text, m, line))
            found.push_back({std::stoi(m[1].str()), m[2].str()});
    }
    return found;
}

TEST(KitCivilians, TheDraggedBodyAndThePickedLockRunAsTheGoldenHasThem)
{
    const SCivilianRun& run = CivilianRun();
    ASSERT_EQ(run.result.exitCode, 0) << run.result.err.substr(0, 4000);
    ASSERT_FALSE(run.condensed.empty());
    const std::string& log = run.result.err;

    // The body is found: one civilian counts it (once), announces it, claims it and investigates
    // it in its own script, its event camera on the body (priority 1, the body); the others
    // report it.
    const std::vector<SCall> counted = Calls(log, "Silevelcontrol__Incbodiesfound");
    ASSERT_EQ(counted.size(), 1u) << run.condensed;
    const std::string finder = counted[0].geom, body = counted[0].args;
    const std::vector<SCall> announced = Calls(log, "Tk3Gui__Displaypipinfo");
    ASSERT_FALSE(announced.empty());
    EXPECT_EQ(announced[0].geom, finder);
    const std::vector<SCall> camera = Calls(log, "Silevelcontrol__Starteventcamera");
    ASSERT_EQ(camera.size(), 1u);
    EXPECT_EQ(camera[0].geom, finder);
    EXPECT_EQ(camera[0].args.rfind(finder + " 1 " + body + " ", 0), 0u) << camera[0].args;
    std::set<std::string> reporters;
    for (const SCall& c : Calls(log, "Ztk3Actor__Registerdeadbody"))
        if (c.args == c.geom + " " + body)
            reporters.insert(c.geom);
    EXPECT_GE(reporters.size(), 5u);
    // The drag pulls the body to its end marker and its two drops lie along the column behind
    // it; civilians see them as a blood trail.
    EXPECT_EQ(kvntest::LogLines(run.condensed, "objects at end: +CivBody ZTK3Actor [^\n]* world \\(0, 0, 1440\\)").size(), 1u);
    EXPECT_EQ(kvntest::LogLines(run.condensed, "objects at end: +CivTrail[0-9]+ ZBloodTrail \\(0, 0, [^\n]*").size(), 2u);
    size_t trails = 0;
    for (const SCall& c : Calls(log, "Bloodtrail__Gettrailnumber"))
        trails += c.cls == "Alllevels_Civilian" || c.cls == "Alllevels_Armed";
    EXPECT_GT(trails, 0u);

    // The lock: every civilian that tells the door it protects it (2087, its own geom) tells it
    // again when it stops (2088), after; the door is never opened (no 2089), and each protector
    // spoke its suspicious-behaviour line as it began.
    const std::vector<std::pair<int, std::string>> protect = Messages(run.condensed, "DoorLeaf", "doorprotect");
    const std::vector<std::pair<int, std::string>> unprotect = Messages(run.condensed, "DoorLeaf", "doorunprotect");
    ASSERT_GE(protect.size(), 2u) << run.condensed;
    ASSERT_EQ(unprotect.size(), protect.size());
    for (const auto& p : protect) {
        const auto u = std::find_if(unprotect.begin(), unprotect.end(), [&](const auto& q) { return q.second == p.second; });
        ASSERT_NE(u, unprotect.end()) << p.second;
        EXPECT_GT(u->first, p.first);
    }
    EXPECT_TRUE(Messages(run.condensed, "Civ[A-Za-z]+[0-9]", "doorprotectopen").empty());
    for (const SCall& c : Calls(log, "Scene__Getdoorstatus"))
        EXPECT_EQ(kvntest::LogLines(log, "script call " + c.geom + " Ztk3Actor__Playactorspeech " + c.geom + " 14 13 ").size(), 1u)
            << c.geom;

    const std::string golden = kvntest::FixturePath("scenekit/kitcivilians.trace");
    if (std::getenv("KELVANE_UPDATE_TRACE")) {
        std::ofstream(golden, std::ios::binary) << run.condensed;
        return;
    }
    std::string want;
    ASSERT_TRUE(kvntest::ReadFile(golden, &want)) << golden;
    EXPECT_EQ(run.condensed, want);
}

// The save test's, the run's end and the end's object lines of a log: a restored run's log is
// large, and a pattern searched over all of it costs more than the run.
std::string Summary(const std::string& log)
{
    static const char* const kKept[] = {"save test: ", "main loop: engine run ended ", "objects at end: "};
    std::string kept;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        if (std::any_of(std::begin(kKept), std::end(kKept), [&](const char* k) { return line.rfind(k, 0) == 0; }))
            kept += line + "\n";
    return kept;
}

// "engine run ended after N frames, game time T" lines of a log.
std::vector<std::string> RunEnds(const std::string& log)
{
    return kvntest::LogLines(log, "engine run ended after [0-9]+ frames, game time [0-9]+");
}

// The script calls of geom `geom` (hex) after frame `after` and before frame `before`, in order,
// without the calls a character makes on every pass of a wait (the clock, the elevator, combat,
// look-at and tension polls, the animation reads): where in such a pass a load resumes is not the
// unsaved run's place.
std::vector<std::string> CallsOf(const std::string& log, const std::string& geom, int after, int before)
{
    static const char* const kPolls[] = {" Engine__Gettime ", " Ztk3Actor__Isenteringorleavingelevator ",
                                         " Fightcontroller__Iscombathappening ", " Zactor__Getlookat ",
                                         " Ztk3Actor__Gettension ", " Zlink__Getanim "};
    std::vector<std::string> kept;
    const std::string prefix = "script call " + geom + " ";
    std::istringstream lines(log);
    int at = 0;
    for (std::string line; std::getline(lines, line);) {
        if (const int frame = MessageFrame(line); frame >= 0)
            at = frame;
        else if (at > after && at < before && line.rfind(prefix, 0) == 0 &&
                 std::none_of(std::begin(kPolls), std::end(kPolls),
                              [&](const char* poll) { return line.find(poll) != std::string::npos; }))
            kept.push_back(line);
    }
    return kept;
}

// The lock's warning rounds (3.5 s each, from a protector's start): the protectors start
// together, one of them, the warner, alone speaks the lines of the second and third rounds (66,
// 67), and every protector hides after the fourth (its flight looks for a guard or police within
// 3000) on the frame it stops protecting the door.
TEST(KitCivilians, OnlyTheWarnerSpeaksTheRoundsAndEveryProtectorHidesAfterTheFourth)
{
    const SCivilianRun& run = CivilianRun();
    ASSERT_EQ(run.result.exitCode, 0) << run.result.err.substr(0, 4000);
    const std::string& log = run.result.err;
    const std::vector<std::pair<int, std::string>> protect = Messages(run.condensed, "DoorLeaf", "doorprotect");
    const std::vector<std::pair<int, std::string>> unprotect = Messages(run.condensed, "DoorLeaf", "doorunprotect");
    ASSERT_GE(protect.size(), 3u) << run.condensed;
    std::map<std::string, int> started;
    for (const auto& p : protect)
        started.emplace(p.second.substr(0, 2), p.first);
    ASSERT_EQ(started.size(), protect.size());

    std::vector<SCall> lines;
    for (const SCall& c : Calls(log, "Ztk3Actor__Playactorspeech"))
        if (c.args.rfind(c.geom + " 42 ", 0) == 0 || c.args.rfind(c.geom + " 43 ", 0) == 0)
            lines.push_back(c);
    ASSERT_EQ(lines.size(), 2u);
    const std::string warner = lines[0].geom;
    ASSERT_TRUE(started.count(warner)) << warner;
    EXPECT_EQ(lines[1].geom, warner);
    EXPECT_EQ(lines[0].args.rfind(warner + " 42 ", 0), 0u);
    EXPECT_EQ(lines[1].args.rfind(warner + " 43 ", 0), 0u);
    // A round ends on the first 0.2 s pass after its 3.5 s.
    EXPECT_GE(lines[0].frame - started[warner], 210);
    EXPECT_LE(lines[0].frame - started[warner], 225);
    EXPECT_GE(lines[1].frame - lines[0].frame, 210);
    EXPECT_LE(lines[1].frame - lines[0].frame, 225);

    const std::vector<SCall> flights = Calls(log, "Ztk3Actor__Findclosestcharactertype");
    for (const auto& protector : started) {
        const std::string& geom = protector.first;
        const int from = protector.second;
        SCOPED_TRACE(geom);
        EXPECT_LE(from, started[warner] + 12);
        const auto u = std::find_if(unprotect.begin(), unprotect.end(), [&](const auto& q) { return q.second.substr(0, 2) == geom; });
        ASSERT_NE(u, unprotect.end());
        EXPECT_GE(u->first - from, 4 * 210);
        EXPECT_LE(u->first - from, 4 * 225);
        EXPECT_TRUE(std::any_of(flights.begin(), flights.end(), [&](const SCall& c) {
            return c.geom == geom && c.frame == u->first && c.args == geom + " 22 p 3000";
        }));
    }
}

// Whether calls[from..] hold, in order, a call containing each of `patterns`: the index past the
// last one matched, or 0 when one is missing.
size_t InOrder(const std::vector<std::string>& calls, size_t from, const std::vector<std::string>& patterns)
{
    size_t at = from;
    for (const std::string& p : patterns) {
        while (at < calls.size() && calls[at].find(p) == std::string::npos)
            ++at;
        if (at == calls.size())
            return 0;
        ++at;
    }
    return at;
}

// One civilian, out of the lock's hearing, follows the blood trail: it draws its choice (below
// 0.25), walks to the point it saw, reacts to the blood, finds no further point, searches around
// the last one and, leaving, counts the trail found and deactivates it, once in the run. An armed
// civilian that set out on the trail before (no draw, its weapon drawn) was cut short by the
// body: it gave its count back, so the trail waited for the other follower's end.
TEST(KitCivilians, OneCivilianFollowsTheTrailToItsEndAndDeactivatesIt)
{
    const SCivilianRun& run = CivilianRun();
    ASSERT_EQ(run.result.exitCode, 0) << run.result.err.substr(0, 4000);
    const std::string& log = run.result.err;
    const std::vector<SCall> deactivated = Calls(log, "Bloodtrail__Deactivatetrail");
    ASSERT_EQ(deactivated.size(), 1u);
    ASSERT_EQ(Calls(log, "Silevelcontrol__Incbloodtrailsfound").size(), 1u);
    const std::string follower = deactivated[0].geom, point = deactivated[0].args;
    EXPECT_EQ(deactivated[0].cls, "Alllevels_Civilian");

    std::vector<std::string> calls;
    for (const std::string& line : CallsOf(log, follower, 0, deactivated[0].frame + 1))
        calls.push_back(line.substr(std::string("script call ").size()));
    size_t choice = 0;
    while (choice + 1 < calls.size() && !(calls[choice].find(" Bloodtrail__Gettrailnumber " + point + " ") != std::string::npos &&
                                          calls[choice + 1].find(" Engine__Random ") != std::string::npos))
        ++choice;
    ASSERT_LT(choice + 1, calls.size());
    const std::string g = follower + " ";
    const size_t end = InOrder(calls, choice, {
        " Bloodtrail__Gettrailnumber " + point + " ", " Engine__Random ", " Ztk3Actor__Setmood " + g,
        " Zactor__Setstopdistance " + g + "-50 ", " Zactor__Movetoposq " + g,
        " Ztk3Actor__Playactorspeech " + g + "10 ", " Engine__Random ", " Zlink__Playanimsegment " + g,
        " Engine__Random ", " Bloodtrail__Getnexttrailpoint " + point + " ", " Scene__Getobjectposition p " + point + " ",
        " Ztk3Actor__Setissearching " + g + "1 ", " Ztk3Actor__Setissearching " + g + "0 ",
        " Bloodtrail__Gettrailnumber " + point + " ", " Silevelcontrol__Incbloodtrailsfound ",
        " Bloodtrail__Deactivatetrail " + point + " "});
    EXPECT_NE(end, 0u) << follower;
    EXPECT_EQ(std::count_if(calls.begin() + choice, calls.end(),
                            [](const std::string& c) { return c.find(" Bloodtrail__Getnexttrailpoint ") != std::string::npos; }),
              1);
    EXPECT_TRUE(std::none_of(calls.begin() + choice, calls.end(),
                             [](const std::string& c) { return c.find(" Ztk3Actor__Pullweapon ") != std::string::npos; }));

    bool armedFollow = false;
    for (const SCall& drawn : Calls(log, "Ztk3Actor__Pullweapon"))
        if (drawn.cls == "Alllevels_Armed" && drawn.frame < deactivated[0].frame) {
            const std::vector<std::string> own = CallsOf(log, drawn.geom, drawn.frame - 1, drawn.frame + 1);
            armedFollow = armedFollow || InOrder(own, 0, {" Bloodtrail__Gettrailnumber ", " Ztk3Actor__Setmood ",
                                                          " Bloodtrail__Gettrailnumber ", " Ztk3Actor__Pullweapon "}) != 0;
        }
    EXPECT_TRUE(armedFollow);
}

// The in-play saves: at frame 200 the body's finder investigates it under its event camera
// (frames 166 to 347); at frame 250 a civilian walks to the blood trail's point it saw (the
// follow runs from frame 178 to 502); at frame 560 the door's protectors warn the player, who
// picks the lock from frame 20 to the end, in their third round (they hide at frames 889 and 895).
TEST(KitCivilians, SavedMidInvestigationMidFollowAndMidWarningTheRestoreSavesAgainAndRunsOn)
{
    const SCivilianRun& run = CivilianRun();
    ASSERT_EQ(run.result.exitCode, 0) << run.result.err.substr(0, 4000);
    const std::vector<std::string> unsavedEnd = RunEnds(run.result.err);
    ASSERT_EQ(unsavedEnd.size(), 1u);
    const std::vector<SCall> counted = Calls(run.result.err, "Silevelcontrol__Incbodiesfound");
    ASSERT_EQ(counted.size(), 1u);
    const std::vector<std::pair<int, std::string>> protect = Messages(run.condensed, "DoorLeaf", "doorprotect");
    const std::vector<std::pair<int, std::string>> unprotect = Messages(run.condensed, "DoorLeaf", "doorunprotect");
    ASSERT_FALSE(protect.empty());
    ASSERT_FALSE(unprotect.empty());
    const std::vector<SCall> cameraEnd = Calls(run.result.err, "Silevelcontrol__Endeventcamera");
    ASSERT_EQ(cameraEnd.size(), 1u);
    const std::vector<SCall> deactivated = Calls(run.result.err, "Bloodtrail__Deactivatetrail");
    ASSERT_EQ(deactivated.size(), 1u);
    for (const int frame : {200, 250, 560}) {
        SCOPED_TRACE(frame);
        kvntest::TempDir home;
        kvntest::SKitPlay saving = CivilianPlay();
        saving.env.push_back({"KELVANE_SAVE_TEST_FRAME", std::to_string(frame)});
        saving.env.push_back({"KELVANE_SAVE_TEST_RESAVE", "1"});
        const kvntest::SProcessResult saved = PlayCivilians(home, run.install, saving);
        ASSERT_EQ(saved.exitCode, 0) << saved.err.substr(0, 4000);
        const std::string summary = Summary(saved.err);
        EXPECT_EQ(kvntest::LogLines(summary, "save test: savetest2?\\.control [0-9]+ bytes").size(), 2u);
        // The save and the load take no frame step: the restored run ends on the unsaved run's
        // frame and clock.
        const std::vector<std::string> ends = RunEnds(summary);
        ASSERT_EQ(ends.size(), 2u);
        EXPECT_EQ(ends[1], unsavedEnd[0]);
        // The save taken on the frame after the restore holds what the restored one held, apart
        // from what a restore changes (kitsave.h's marks), none of it in the civilians' script
        // blocks; besides, a record of the level's own (half size 50) whose bounds the restore
        // grows from 0 ('B') has bit 0x04 of the word after them set (see the variant's first
        // save test).
        const std::string first = kvntest::KitSaveImage(home, summary, "savetest");
        const std::string second = kvntest::KitSaveImage(home, summary, "savetest2");
        ASSERT_GT(first.size(), 36u);
        ASSERT_EQ(first.size(), second.size());
        const std::string changes = kvntest::KitRestoreChanges(first, second);
        EXPECT_EQ(changes.find_first_not_of("SBQLPGA?"), std::string::npos) << changes;
        for (size_t at = changes.find('?'); at != std::string::npos; at = changes.find('?', at + 1))
            EXPECT_TRUE(at > 0 && changes[at - 1] == 'B') << changes;
        const size_t restart = saved.err.find("(restart)\n");
        ASSERT_NE(restart, std::string::npos);
        const std::string after = saved.err.substr(restart);
        // No civilian asks for one path after another within a frame after the load: one that
        // stood within its notify distance of both of its waypoints did so about 220 times a
        // frame (a frame's calls are counted by the message line before them, so two frames
        // may share a count).
        std::map<std::string, int> walks;
        for (const SCall& c : Calls(after, "Zactor__Movetolocationq"))
            ++walks[c.geom + " at frame " + std::to_string(c.frame)];
        for (const auto& [where, n] : walks)
            EXPECT_LE(n, 5) << where;
        if (frame == 200) {
            // The finder's camera thread ends the camera once, on the unsaved run's frame; the
            // finder goes on with the unsaved run's calls, in order, to the run's end, and counts
            // nothing anew; the drag ends at its marker as unsaved. (The camera's end is compared
            // apart: after a load the camera thread runs after the finder's own in the frame,
            // before it unsaved.)
            const std::vector<SCall> ended = Calls(after, "Silevelcontrol__Endeventcamera");
            ASSERT_EQ(ended.size(), 1u);
            EXPECT_EQ(ended[0].frame, cameraEnd[0].frame);
            EXPECT_EQ(ended[0].args, cameraEnd[0].args);
            auto finderCalls = [&](const std::string& log) {
                std::vector<std::string> calls = CallsOf(log, counted[0].geom, frame, 901);
                calls.erase(std::remove_if(calls.begin(), calls.end(),
                                           [](const std::string& c) {
                                               return c.find(" Silevelcontrol__Endeventcamera ") != std::string::npos;
                                           }),
                            calls.end());
                return calls;
            };
            const std::vector<std::string> want = finderCalls(run.result.err);
            EXPECT_GT(want.size(), 100u);
            EXPECT_EQ(finderCalls(after), want);
            EXPECT_TRUE(Calls(after, "Silevelcontrol__Incbodiesfound").empty());
            EXPECT_EQ(kvntest::LogLines(Summary(after), "objects at end: +CivBody ZTK3Actor [^\n]* world \\(0, 0, 1440\\)").size(), 1u);
        } else if (frame == 250) {
            // The follower goes on with the unsaved run's calls, in order, through its reaction
            // to the blood, the trail's end and the first walk of its search around it, and then
            // ends the follow by counting and deactivating the trail, once. The calls come some
            // 20 frames early: the follower is off screen, and an off-screen actor notices the end
            // of its walk only at its next update slice; the slice is not saved, so the restored
            // actor takes a full update on the load's first frame and draws a new interval (its
            // walk ends on frame 261 in both runs, noticed at 267 after the load, at 288
            // unsaved). Shifted so, its search meets other sightings, and the run's draws come
            // in another order after a load: its later places and its end differ.
            const std::string follower = deactivated[0].geom;
            std::vector<std::string> want = CallsOf(run.result.err, follower, frame, deactivated[0].frame + 1);
            const auto next = std::find_if(want.begin(), want.end(), [](const std::string& c) {
                return c.find(" Bloodtrail__Getnexttrailpoint ") != std::string::npos;
            });
            ASSERT_NE(next, want.end());
            const auto walk = std::find_if(next, want.end(), [](const std::string& c) {
                return c.find(" Zactor__Movetoposq ") != std::string::npos;
            });
            ASSERT_NE(walk, want.end());
            want.erase(walk + 1, want.end());
            std::vector<std::string> got = CallsOf(after, follower, frame, 901);
            ASSERT_GE(got.size(), want.size());
            got.resize(want.size());
            EXPECT_EQ(got, want);
            const std::vector<SCall> again = Calls(after, "Bloodtrail__Deactivatetrail");
            ASSERT_EQ(again.size(), 1u);
            EXPECT_EQ(again[0].geom, follower);
            EXPECT_EQ(again[0].args, deactivated[0].args);
        } else {
            // Each protector goes on with the unsaved run's round passes up to the frame it
            // hides in, where it draws its mood, and stops protecting the door on the unsaved
            // run's frame; none tells the door anew that it protects it. (The passes are
            // compared by their calls, not their count: a restored 0.2 s wait may end a frame
            // earlier than unsaved, and a pass more or less fits before the hiding.)
            auto distinct = [](const std::vector<std::string>& calls) {
                std::vector<std::string> kept;
                for (const std::string& c : calls)
                    if (std::find(kept.begin(), kept.end(), c) == kept.end())
                        kept.push_back(c);
                return kept;
            };
            for (const auto& u : unprotect) {
                const std::string geom = u.second.substr(0, 2);
                const std::vector<std::string> want = distinct(CallsOf(run.result.err, geom, frame, u.first));
                EXPECT_FALSE(want.empty()) << geom;
                EXPECT_EQ(distinct(CallsOf(after, geom, frame, u.first)), want) << geom;
            }
            EXPECT_TRUE(Messages(after, "DoorLeaf", "doorprotect").empty());
            auto sorted = [](std::vector<std::pair<int, std::string>> m) {
                std::sort(m.begin(), m.end());
                return m;
            };
            EXPECT_EQ(sorted(Messages(after, "DoorLeaf", "doorunprotect")), sorted(unprotect));
        }
    }
}

}  // namespace kitcivilianstest
