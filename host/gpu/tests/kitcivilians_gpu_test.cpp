// The kit level's "civilians" variant (tests/fixtures/scenekit/kitcivilians.py): ten civilians
// pacing lanes behind the Store's back wall, six of them (two armed) watching the door the
// player picks by input script, and a dead civilian that KVTEST's drag pulls up the lanes' middle
// column, dropping a blood trail. One undrawn deterministic run of 900 frames, shared by the
// tests here: its condensed trace (tests/fixtures/kitactorstrace.py) equals the golden
// tests/fixtures/scenekit/kitcivilians.trace, which a second run would match as well (the digest
// covers every script call's arguments in order). Written anew with KELVANE_UPDATE_TRACE=1.
//
// Two more runs are saved in play (the program's save test), restored at once and saved again on
// the next frame: one while the body's finder watches it in its event camera, one while the
// door's protectors warn the player off the lock he picks. The level's opening cut sequence does not play in this variant:
// a load would play it again and take the player from the lock.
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
    // The drag pulls the body to its end marker and its five drops lie along the column behind
    // it; civilians see them as a blood trail.
    EXPECT_EQ(kvntest::LogLines(run.condensed, "objects at end: +CivBody ZTK3Actor [^\n]* world \\(0, 0, 1440\\)").size(), 1u);
    EXPECT_EQ(kvntest::LogLines(run.condensed, "objects at end: +CivTrail[0-9]+ ZBloodTrail \\(0, 0, [^\n]*").size(), 5u);
    size_t trails = 0;
    for (const SCall& c : Calls(log, "Bloodtrail__Gettrailnumber"))
        trails += c.cls == "Alllevels_Civilian" || c.cls == "Alllevels_Armed";
    EXPECT_GT(trails, 0u);

    // The lock: every civilian that tells the door it protects it (2087, its own geom) tells it
    // again when it stops (2088), after; the player's opening (2089) reaches the protectors, and
    // each protector spoke its suspicious-behaviour line as it began.
    const std::vector<std::pair<int, std::string>> protect = Messages(run.condensed, "DoorLeaf", "doorprotect");
    const std::vector<std::pair<int, std::string>> unprotect = Messages(run.condensed, "DoorLeaf", "doorunprotect");
    ASSERT_GE(protect.size(), 2u) << run.condensed;
    ASSERT_EQ(unprotect.size(), protect.size());
    for (const auto& p : protect) {
        const auto u = std::find_if(unprotect.begin(), unprotect.end(), [&](const auto& q) { return q.second == p.second; });
        ASSERT_NE(u, unprotect.end()) << p.second;
        EXPECT_GT(u->first, p.first);
    }
    EXPECT_EQ(Messages(run.condensed, "Civ[A-Za-z]+[0-9]", "doorprotectopen").size(), protect.size());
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

// The in-play saves: at frame 200 the body's finder investigates it under its event camera
// (frames 100 to 281; it kneels on until the lock is picked at frame 505); at frame 560 the
// door's protectors warn the player, who picks the lock from frame 500 until the door opens at
// frame 623.
TEST(KitCivilians, SavedMidInvestigationAndMidWarningTheRestoreSavesAgainAndRunsOn)
{
    const SCivilianRun& run = CivilianRun();
    ASSERT_EQ(run.result.exitCode, 0) << run.result.err.substr(0, 4000);
    const std::vector<std::string> unsavedEnd = RunEnds(run.result.err);
    ASSERT_EQ(unsavedEnd.size(), 1u);
    const std::vector<SCall> counted = Calls(run.result.err, "Silevelcontrol__Incbodiesfound");
    ASSERT_EQ(counted.size(), 1u);
    const std::vector<std::pair<int, std::string>> protect = Messages(run.condensed, "DoorLeaf", "doorprotect");
    const std::vector<std::pair<int, std::string>> opened = Messages(run.condensed, "Civ[A-Za-z]+[0-9]", "doorprotectopen");
    ASSERT_FALSE(protect.empty());
    ASSERT_FALSE(opened.empty());
    const std::vector<SCall> cameraEnd = Calls(run.result.err, "Silevelcontrol__Endeventcamera");
    ASSERT_EQ(cameraEnd.size(), 1u);
    for (const int frame : {200, 560}) {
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
        // from what every restore changes (kitsave.h) and what these restores change besides,
        // none of it in the civilians' script blocks: two records of the level's own (half size
        // 50), whose bounds the restore grows from 0 (kitsave.h's 'B') while it sets bit 0x04 of
        // the word after them.
        const std::string first = kvntest::KitSaveImage(home, summary, "savetest");
        const std::string second = kvntest::KitSaveImage(home, summary, "savetest2");
        ASSERT_GT(first.size(), 36u);
        ASSERT_EQ(first.size(), second.size());
        const std::string changes = kvntest::KitRestoreChanges(first, second);
        EXPECT_EQ(changes.rfind("B?B?", 0), 0u) << changes;
        EXPECT_EQ(std::count(changes.begin(), changes.end(), '?'), 2) << changes;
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
            // finder goes on with the unsaved run's calls, in order, until the lock is picked,
            // and counts nothing anew; the drag ends at its marker as unsaved. (The camera's
            // end is compared apart: after a load the camera thread runs after the finder's own
            // in the frame, before it unsaved. The frame before the lock's first protection is
            // left out: there the finder draws the mood it protects the door in, and after a
            // load the run's draws come in another order, so that mood differs.)
            const std::vector<SCall> ended = Calls(after, "Silevelcontrol__Endeventcamera");
            ASSERT_EQ(ended.size(), 1u);
            EXPECT_EQ(ended[0].frame, cameraEnd[0].frame);
            EXPECT_EQ(ended[0].args, cameraEnd[0].args);
            const int before = protect[0].first - 1;
            auto finderCalls = [&](const std::string& log) {
                std::vector<std::string> calls = CallsOf(log, counted[0].geom, frame, before);
                calls.erase(std::remove_if(calls.begin(), calls.end(),
                                           [](const std::string& c) {
                                               return c.find(" Silevelcontrol__Endeventcamera ") != std::string::npos;
                                           }),
                            calls.end());
                return calls;
            };
            const std::vector<std::string> want = finderCalls(run.result.err);
            EXPECT_GT(want.size(), 200u);
            EXPECT_EQ(finderCalls(after), want);
            EXPECT_TRUE(Calls(after, "Silevelcontrol__Incbodiesfound").empty());
            EXPECT_EQ(kvntest::LogLines(Summary(after), "objects at end: +CivBody ZTK3Actor [^\n]* world \\(0, 0, 1440\\)").size(), 1u);
        } else {
            // Each protector warns on with the unsaved run's calls, in order, up to and with the
            // frame the picked door opens; none tells the door anew that it protects it. The
            // restored pick opens the door on the unsaved run's frame: every protector hears of
            // it and stops protecting the door as unsaved. (Past the opening the protectors draw
            // their moods, and after a load the run's draws come in another order.)
            for (const auto& p : protect) {
                const std::string geom = p.second.substr(0, 2);
                const std::vector<std::string> want = CallsOf(run.result.err, geom, frame, opened[0].first + 1);
                EXPECT_FALSE(want.empty()) << geom;
                EXPECT_EQ(CallsOf(after, geom, frame, opened[0].first + 1), want) << geom;
            }
            EXPECT_TRUE(Messages(after, "DoorLeaf", "doorprotect").empty());
            auto sorted = [](std::vector<std::pair<int, std::string>> m) {
                std::sort(m.begin(), m.end());
                return m;
            };
            EXPECT_EQ(sorted(Messages(after, "Civ[A-Za-z]+[0-9]", "doorprotectopen")), sorted(opened));
            EXPECT_EQ(sorted(Messages(after, "DoorLeaf", "doorunprotect")),
                      sorted(Messages(run.condensed, "DoorLeaf", "doorunprotect")));
        }
    }
}

}  // namespace kitcivilianstest
