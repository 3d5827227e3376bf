// Whole-program runs of the kit's mission variants (kitinstall.py missionlevel OUTDIR LEVEL: the
// kit level naming a level module, the game's level control and the module's on one box),
// undrawn, with the player walking on the variant's input script. What every module's kit-play
// test shares: the run, its script lines, the condensed trace against a golden, the frames of a
// message, and a run saved and saved again at the load.
#pragma once

#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <cstddef>
#include <string>
#include <vector>

namespace kvntest {

struct SMissionRun {
    std::string install;    // the variant's installation
    std::string log;        // the first run's log
    std::string secondLog;  // the second's
    std::string condensed;  // its condensed trace (tests/fixtures/kitactorstrace.py)
};

// An undrawn mission run (KitMissionPlay) with the script run trace, the save test's and the
// user's input script switches unset.
SKitPlay MissionTracePlay(int timeoutSeconds = 240);

// The variant's scene: "Mission<LEVEL>/Mission<LEVEL>" ("MissionHideout/MissionHideout").
std::string MissionScene(const std::string& level);

// The variant's installation written to <dir>/pc<LEVEL>; "" (with a test failure) when the kit
// could not write it.
std::string InstallMission(const TempDir& dir, const std::string& level);

// --deterministic --frames `frames` --input-script <install>/input.txt on the variant's scene, at
// `fps` frames a second (0: the program's own rate).
SProcessResult PlayMission(const TempDir& home, const std::string& install, const std::string& level, int frames,
                           const SKitPlay& play, int fps = 0);

// The script lines of a log (the trace's runs, services, calls and messages), in order.
std::string ScriptLines(const std::string& log);

// The log condensed by kitactorstrace.py to the named actors' lines.
std::string CondenseMissionTrace(const TempDir& dir, const std::string& log, const std::vector<std::string>& actors);

// Installs the variant and plays it twice for `frames`: the module attaches as native code once,
// each run ends its main loop, the two runs' script lines are the same, and the first's
// condensed trace equals tests/fixtures/scenekit/`golden` (written anew with
// KELVANE_UPDATE_TRACE=1). `fps` as PlayMission's.
SMissionRun PlayMissionTwiceAgainstGolden(const std::string& level, const std::string& golden, int frames,
                                          const std::vector<std::string>& actors, int timeoutSeconds = 240,
                                          int fps = 0);

// The frames of the traced messages `what` ("GEOM message", or more of the line, as plain text
// ending at a word's end) in a log, in order.
std::vector<int> MessageFrames(const std::string& log, const std::string& what);

// How often `what` stands in `text`.
size_t CountOf(const std::string& text, const std::string& what);

// A run saved at `saveFrame` and saved again at the load (the program's in-play save test).
struct SMissionResave {
    std::string log;            // the whole run's log
    std::string first, second;  // the two saved images
    std::string before, after;  // the log before and from the restart
};

// Plays the installed variant for `frames` with the save test at `saveFrame`, restored at once
// and saved again at the load; checks that both saves were written, that the images are the same
// size, and that what the restore changed in the second is only of the kinds in `allowed`
// (KitRestoreChanges' letters). False (the failures reported) when the run is not whole. `fps` as
// PlayMission's.
bool PlayMissionSavedAndResaved(const std::string& install, const std::string& level, int frames, int saveFrame,
                                SMissionResave* out, const std::string& allowed = "BGALQPS",
                                int timeoutSeconds = 240, int fps = 0);

}  // namespace kvntest
