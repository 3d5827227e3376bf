/*
 * Installs a mission variant of the kit, plays it with script tracing on, and checks the logs
 * against each other, against a golden trace or across a save and reload. The two PlayMission...
 * checks at the top level build on the small steps: InstallMission gives the path,
 * MissionTracePlay the environment, PlayMission the process result whose err text is the log. The
 * log helpers then cut that text into script lines, message frames or counts. Failures are
 * recorded with EXPECT because these functions return values, which gtest's ASSERT macros do not
 * allow.
 */
#include "tests/support/kitmission.h"

#include "tests/support/kitsave.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace kvntest {

SKitPlay MissionTracePlay(int timeoutSeconds)
{
    SKitPlay play = KitMissionPlay(timeoutSeconds);
    play.env.push_back({"KELVANE_TRACE_SCRIPT_RUNS", "1"});
    // A developer may have these set in the shell; inherited, they would add a save or other input
    // to the run and change its trace.
    play.unsetEnv.push_back("KELVANE_SAVE_TEST_FRAME");
    play.unsetEnv.push_back("KELVANE_SAVE_TEST_RESAVE");
    play.unsetEnv.push_back("KELVANE_INPUT_SCRIPT");
    return play;
}

std::string MissionScene(const std::string& level)
{
    // HIDEOUT is the one level whose scene name is not simply "Mission" followed by the level as
    // given.
    const std::string name = level == "HIDEOUT" ? "MissionHideout" : "Mission" + level;
    return name + "/" + name;
}

std::string InstallMission(const TempDir& dir, const std::string& level)
{
    const std::string install = dir / ("pc" + level);
    const SProcessResult made = RunKitInstall({"missionlevel", install, level});
    EXPECT_EQ(made.exitCode, 0) << made.err;
    return made.exitCode == 0 ? install : std::string();
}

SProcessResult PlayMission(const TempDir& home, const std::string& install, const std::string& level, int frames,
                           const SKitPlay& play, int fps)
{
    std::vector<std::string> args{"--deterministic", "--frames", std::to_string(frames), "--input-script",
                                  install + "/input.txt"};
    // With 0 or less the option is left out altogether, so the program chooses its rate.
    if (fps > 0)
        args.insert(args.end(), {"--fps", std::to_string(fps)});
    return PlayKitScene(home, install, MissionScene(level), args, play);
}

std::string ScriptLines(const std::string& log)
{
    std::istringstream in(log);
    std::string out;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("script ", 0) == 0)
            out += line + "\n";
    return out;
}

std::string CondenseMissionTrace(const TempDir& dir, const std::string& log, const std::vector<std::string>& actors)
{
    // The name is fixed, so a second call with the same dir overwrites the first log.
    const std::string file = dir / "run.log";
    EXPECT_TRUE(WriteFile(file, log));
    std::vector<std::string> args = {FixturePath("kitactorstrace.py"), file};
    args.insert(args.end(), actors.begin(), actors.end());
    const SProcessResult r = RunPython(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.out;
}

SMissionRun PlayMissionTwiceAgainstGolden(const std::string& level, const std::string& golden, int frames,
                                          const std::vector<std::string>& actors, int timeoutSeconds, int fps)
{
    TempDir dir;
    SMissionRun run;
    run.install = InstallMission(dir, level);
    if (run.install.empty())
        return run;
    std::string logs[2];
    for (std::string& log : logs) {
        // A fresh home for each run keeps settings or saves of the first from reaching the second.
        TempDir home;
        const SProcessResult r = PlayMission(home, run.install, level, frames, MissionTracePlay(timeoutSeconds), fps);
        EXPECT_EQ(r.exitCode, 0) << r.err.substr(0, 4000);
        log = r.err;
    }
    EXPECT_EQ(LogLines(logs[0], "Scripts: " + level + " as native code, built into the executable").size(), 1u)
        << logs[0].substr(0, 4000);
    EXPECT_EQ(LogLines(logs[0], "main loop: engine run ended after [0-9]+ frames").size(), 1u);
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both whole traces on a failure.
    EXPECT_TRUE(ScriptLines(logs[0]) == ScriptLines(logs[1])) << "the two runs' script traces differ";
    run.log = logs[0];
    run.secondLog = logs[1];
    run.condensed = CondenseMissionTrace(dir, logs[0], actors);
    const std::string path = FixturePath("scenekit/" + golden);
    // In update mode the golden is written from this run and not compared; the checks above have
    // already been made.
    if (std::getenv("KELVANE_UPDATE_TRACE")) {
        std::ofstream(path, std::ios::binary) << run.condensed;
        return run;
    }
    std::string want;
    EXPECT_TRUE(ReadFile(path, &want)) << path;
    EXPECT_TRUE(run.condensed == want) << "the run's condensed trace differs from " << path << ":\n" << run.condensed;
    return run;
}

std::vector<int> MessageFrames(const std::string& log, const std::string& what)
{
    // Line by line: a regular expression over a whole run's log is slow.
    static const std::string head = "script message: frame ";
    std::vector<int> frames;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(head, 0) != 0)
            continue;
        // In "script message: frame 12 Stage checkinsideenter 0 bytes" the number starts at 22 and
        // the space after it is at 24, so `what` is compared from 25.
        const size_t number = head.size(), space = line.find(' ', number);
        if (space == std::string::npos || line.compare(space + 1, what.size(), what) != 0)
            continue;
        const size_t end = space + 1 + what.size();
        // The match must end with the line or at a space: "Stage check" stops before an "i" in
        // that line and is not counted, "Stage checkinsideenter" is, and gives 12.
        if (end == line.size() || line[end] == ' ')
            frames.push_back(std::stoi(line.substr(number, space - number)));
    }
    return frames;
}

size_t CountOf(const std::string& text, const std::string& what)
{
    size_t n = 0;
    // The search moves on by one character, so overlapping matches count: "aa" stands twice in
    // "aaa".
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

bool PlayMissionSavedAndResaved(const std::string& install, const std::string& level, int frames, int saveFrame,
                                SMissionResave* out, const std::string& allowed, int timeoutSeconds, int fps)
{
    SKitPlay saving = MissionTracePlay(timeoutSeconds);
    // MissionTracePlay has also put both names in the unset list, so this run depends on set
    // values winning over unset ones.
    saving.env.push_back({"KELVANE_SAVE_TEST_FRAME", std::to_string(saveFrame)});
    saving.env.push_back({"KELVANE_SAVE_TEST_RESAVE", "load"});
    TempDir home;
    const SProcessResult saved = PlayMission(home, install, level, frames, saving, fps);
    // Stored before any check, so the caller has the log even when false is returned.
    out->log = saved.err;
    EXPECT_EQ(saved.exitCode, 0) << saved.err.substr(0, 4000);
    if (saved.exitCode != 0)
        return false;
    EXPECT_EQ(LogLines(saved.err, "save test: savetest2?\\.control [0-9]+ bytes").size(), 2u);
    out->first = KitSaveImage(home, saved.err, "savetest");
    out->second = KitSaveImage(home, saved.err, "savetest2");
    EXPECT_GT(out->first.size(), 36u);
    EXPECT_EQ(out->first.size(), out->second.size());
    // EXPECT only reports and carries on, so the same conditions are tested again to stop before
    // the images are compared.
    if (out->first.size() <= 36u || out->first.size() != out->second.size())
        return false;
    const std::string changes = KitRestoreChanges(out->first, out->second);
    // Each letter of `changes` must be in `allowed`: with "BGALQPS", "BQB" passes and "BXB" fails
    // at its X. No changes at all also passes.
    EXPECT_EQ(changes.find_first_not_of(allowed), std::string::npos) << changes;
    const size_t restart = saved.err.find("(restart)\n");
    EXPECT_NE(restart, std::string::npos) << saved.err.substr(0, 4000);
    if (restart == std::string::npos)
        return false;
    out->before = saved.err.substr(0, restart);
    // The marker itself goes to `after`; `before` ends just ahead of it.
    out->after = saved.err.substr(restart);
    return changes.find_first_not_of(allowed) == std::string::npos;
}

}  // namespace kvntest
