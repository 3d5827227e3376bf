// Whole-program runs on kit installations: kitinstall.py writes an installation, and the built
// program plays one of its scenes with a scratch folder as its home.
#pragma once

#include "tests/support/testsupport.h"

#include <string>
#include <utility>
#include <vector>

namespace kvntest {

// Runs kitinstall.py with `args`: the kit's command, the installation's folder, the command's own
// arguments.
SProcessResult RunKitInstall(const std::vector<std::string>& args);

// What a play run sets besides its home: HOME is the home, and the user's own KELVANE_USER_DIR,
// KELVANE_CONFIG, KELVANE_SETTINGS and KELVANE_FRAMES are unset.
struct SKitPlay {
    std::vector<std::pair<std::string, std::string>> env;  // set after HOME
    std::vector<std::string> unsetEnv;                       // unset after those four
    int timeoutSeconds = 60;
};

// An undrawn run (SDL's dummy video driver) with the object dump and the script call and message
// traces, the capture, camera and mod switches unset: the behaviour-script kit runs.
SKitPlay KitScriptTracePlay(int timeoutSeconds = 600);

// A run of a kit mission variant (kitinstall.py missionlevel): undrawn by default, with the
// behaviour-script kit runs' traces and dump (KitScriptTracePlay), since such a run checks
// traces, end dumps and saves. `drawn` gives it a window, for a test that reads a capture: it
// then sets its capture switches and the smallest window its check needs itself.
SKitPlay KitMissionPlay(int timeoutSeconds = 600, bool drawn = false);

// A run on SDL's disk audio driver into `disk` (48 kHz, stereo, signed 16-bit), without a window,
// deterministic mode (which opens no audio device), sound dumps or captures; `unset` names more
// variables to unset.
SKitPlay KitDiskAudioPlay(const std::string& disk, const std::vector<std::string>& unset = {});

// kelvane --user-dir <home>/user --play --pc-install `install` --scene `scene`, then `args`.
SProcessResult PlayKitScene(const TempDir& home, const std::string& install, const std::string& scene,
                            const std::vector<std::string>& args, const SKitPlay& play);

// A folder mod for a kit run, <home>/mods/<folder>: a manifest of `id` and `name` and the script
// scripts/main.lua holding `lua`.
bool WriteKitFolderMod(const TempDir& home, const std::string& folder, const std::string& id, const std::string& name,
                       const std::string& lua);

// The parts of a run's log that match the regular expression `pattern`, in order.
std::vector<std::string> LogLines(const std::string& log, const std::string& pattern);

// The scripted self-tests' lines of a run's log, each from its test's prefix ("models test: ",
// "pcanim test: ", "pcfixes test: ", "pclayout test: ", "pctext test: ", "pctuning test: ",
// "scenefx test: ") to its end, in order.
std::vector<std::string> SelfTestLines(const std::string& log);

// The lines of the committed fixture tests/fixtures/`rel`, in order; empty when it cannot be read.
std::vector<std::string> FixtureLines(const std::string& rel);

// The index of the first of `lines` at or after `from` that holds `text`, or -1.
int FindLine(const std::vector<std::string>& lines, int from, const std::string& text);

// The movement states and sub-states the "player guide" lines of a player trace pass through
// ("move M sub S", with " anim NAME" when the line names one), each once in the order reached.
std::vector<std::string> GuideSteps(const std::vector<std::string>& lines);

// The frame of the first "player guide" line that holds `what`; -1 when none does.
int FirstGuideFrame(const std::vector<std::string>& lines, const std::string& what);

// Checks `lines` against the committed fixture tests/fixtures/`rel` (its lines that do not begin
// with '#'): the same count, each line the same text once every decimal number in it is set
// aside, and each number within `tolerance`. Answers "" when they agree, else what differs
// first. With KELVANE_UPDATE_TRACE set (not "0") it writes `header` (comment lines) and the lines
// into the source tree instead and answers "".
std::string GoldenLinesDiffer(const std::vector<std::string>& lines, const std::string& rel, const std::string& header,
                              double tolerance);

// The drawn bones of object `name` in a run's object dump (KELVANE_DUMP_OBJECTS=1): its "bones at
// end" lines in order, twelve floats a bone (the matrix, then the position); empty when the lines
// are missing or out of order.
std::vector<std::vector<double>> DumpedBones(const std::string& log, const std::string& name);

// The end-of-run object dump of a run's log (KELVANE_DUMP_OBJECTS=1): its "objects at end",
// "object events at end" and "bones at end" lines, in order.
std::vector<std::string> EndDump(const std::string& log);

// Writes the kit installation `kitArgs` (command, then its own arguments) into <home>/pc and plays
// `scene` there for `frames` deterministic frames at 320 x 240 with the object dump on and no
// anti-aliasing. Undrawn, the run has no window (SDL's dummy video driver): the scene plays the
// same frames without a renderer, which is most of a frame's cost on a software renderer.
SProcessResult PlayKitDumpingObjects(const TempDir& home, const std::vector<std::string>& kitArgs,
                                     const std::string& scene, const std::string& frames, bool drawn = true);

}  // namespace kvntest
