// The whole program killing the player on the kit's death scenes (tests/fixtures/scenekit/
// deathcamscene.py), undrawn and deterministic: a script event sends him "forcedie" one second
// into the game. On level ground he dies the whole way with the scene's group of death cameras
// placed on him, the view cutting once 3.24 s of game time after the start at 30 and at 60 frames
// a second, the end input failing the mission the frame it is pressed, and the normal speed back
// at the end; near the floor's edge he dies the short way, 35 frames and then the ragdoll. The
// death's own trace lines (KELVANE_TRACE_PLAYER) are read.
//
// The death slows the game to a fifth; a folder mod runs the clock four times as fast, so that
// the 3.24 s come within a few hundred frames (the cut is reckoned in game time either way).
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace teskerdeathplaytest {

// The death's cut: (now - start) × 25 reaches 82944 game ticks × 25, i.e. 3317.76 ticks.
constexpr int kCutTicks = 3318;
// The die animation of the scene: 100 frames at 25 a second, so its last frame comes 3.96 s
// (4055 ticks) after the start.
constexpr int kEndTicks = 99 * 1024 / 25;
// The end input (the pad's start, as the installation's pad bindings bind it) on script ticks
// 150 to 153: three script ticks a frame, so in frame 50 of the run.
const char kPressScript[] = "0 2000 pad\n150 153 start\n";
constexpr int kPressFrame = 50;
// The time multiplier the death plays at, times the mod's clock.
constexpr double kDeathRate = 0.2 * 4.0;

struct SDeath {
    kvntest::SProcessResult result;
    std::vector<std::string> lines;  // "player death" and "player trace" lines, in order
};

const std::string& Install()
{
    static const std::string dir = [] {
        static kvntest::TempDir keep;
        const kvntest::SProcessResult made =
            kvntest::RunPython({kvntest::FixturePath("scenekit/deathcamscene.py"), "build", keep / "pc"});
        EXPECT_EQ(made.exitCode, 0) << made.err;
        EXPECT_TRUE(kvntest::MakeDirs(keep / "mods/clock/scripts"));
        EXPECT_TRUE(kvntest::WriteFile(keep / "mods/clock/mod.json", "{\"id\": \"kit.clock\", \"name\": \"Kit clock\"}"));
        EXPECT_TRUE(kvntest::WriteFile(keep / "mods/clock/scripts/main.lua",
                                       "kvn.on('scene_loaded', function() kvn.time.set_scale(4) end)\n"));
        return keep.path();
    }();
    return dir;
}

SDeath Play(const std::string& scene, int fps, int frames, const char* script)
{
    kvntest::TempDir home;
    const std::string input = home / "input.txt";
    EXPECT_TRUE(kvntest::WriteFile(input, script));
    kvntest::SKitPlay play;
    play.env = {{"KELVANE_TRACE_PLAYER", "1"}, {"SDL_VIDEO_DRIVER", "dummy"}};
    play.unsetEnv = {"KELVANE_CAPTURE_DIR", "KELVANE_CAPTURE_EVERY", "KELVANE_CAMERA", "KELVANE_MODS_DIR",
                     "KELVANE_BUILTIN_MODS_DIR", "KELVANE_NO_MODS", "KELVANE_ENABLE_MOD", "KELVANE_ONLY_MODS"};
    play.timeoutSeconds = 120;
    SDeath run;
    run.result = kvntest::PlayKitScene(
        home, Install() + "/pc", "DEATHCAM/" + scene,
        {"--deterministic", "--fps", std::to_string(fps), "--frames", std::to_string(frames), "--width", "320",
         "--height", "240", "--aa", "off", "--mods-dir", Install() + "/mods", "--enable-mod", "kit.clock",
         "--input-script", input},
        play);
    run.lines = kvntest::LogLines(run.result.err, "player (death|trace) [^\n]*");
    return run;
}

// The death lines that start with `head` ("player death cut at"), with the number of player
// trace lines before each (the frame it came in).
struct SLine {
    std::string text;
    int frame;
};
std::vector<SLine> Lines(const SDeath& run, const std::string& head)
{
    std::vector<SLine> out;
    int frames = 0;
    for (const std::string& line : run.lines) {
        if (line.rfind("player trace", 0) == 0)
            ++frames;
        else if (line.rfind(head, 0) == 0)
            out.push_back({line, frames});
    }
    return out;
}

// The game time in ticks a death line gives ("... at 4443: ...").
int At(const std::string& line)
{
    const size_t at = line.find(" at ");
    return at == std::string::npos ? -1 : std::atoi(line.c_str() + at + 4);
}

// The six numbers after "camera" ("camera x y z looking at x y z").
std::vector<double> View(const std::string& line)
{
    std::smatch m;
    static const std::regex view("camera (\\S+) (\\S+) (\\S+) looking at (\\S+) (\\S+) (\\S+)");
    std::vector<double> out;
    if (std::regex_search(line, m, view))
        for (int k = 1; k <= 6; ++k)
            out.push_back(std::stod(m[k].str()));
    return out;
}

void ExpectView(const std::string& line, const std::vector<double>& want)
{
    const std::vector<double> got = View(line);
    ASSERT_EQ(got.size(), want.size()) << line;
    for (size_t k = 0; k < want.size(); ++k)
        EXPECT_NEAR(got[k], want[k], 0.05) << line << " (number " << k << ")";
}

// deathcamscene.py's BOXES placed on the player standing at (0, 0, -300) facing +z (his root
// 0.012 above the floor): the first camera, its target, the second camera, its target.
const std::vector<double> kFirstView = {0.0, 150.012, 100.0, 0.0, 100.012, -300.0};
const std::vector<double> kSecondView = {300.0, 200.012, -550.0, 0.0, 50.012, -300.0};

TEST(TeskerDeathPlay, TheWholeDeathCutsOnceAt324SecondsOfGameTimeAndTheEndInputFailsAtOnce)
{
    for (const int fps : {30, 60}) {
        SCOPED_TRACE("at " + std::to_string(fps) + " frames a second");
        // Through the animation's end: the cut at about 4.1 s of real time after the death.
        const SDeath run = Play("DeathCamPlay", fps, fps * 11 / 2, kPressScript);
        ASSERT_EQ(run.result.exitCode, 0) << run.result.err;
        const std::vector<SLine> start = Lines(run, "player death start at");
        ASSERT_EQ(start.size(), 1u) << run.result.err;
        EXPECT_NE(start[0].text.find("full form, frames 100, multiplier 0.200"), std::string::npos) << start[0].text;
        const int from = At(start[0].text);
        // Killed one second into the game (four times as fast before the death).
        EXPECT_NEAR(from, 1024, 1024.0 * 4.0 / fps + 1.0);

        const std::vector<SLine> view = Lines(run, "player death view at");
        ASSERT_EQ(view.size(), 1u);
        ExpectView(view[0].text, kFirstView);

        // One cut, in the first frame whose game time reaches 3.24 s after the start.
        const std::vector<SLine> cut = Lines(run, "player death cut at");
        ASSERT_EQ(cut.size(), 1u) << run.result.err;
        const int perFrame = int(1024.0 * kDeathRate / fps);
        EXPECT_GE(At(cut[0].text) - from, kCutTicks) << cut[0].text;
        EXPECT_LT(At(cut[0].text) - from, kCutTicks + perFrame) << cut[0].text;
        ExpectView(cut[0].text, kSecondView);

        // The end input is seen the frame it is pressed, once, long before the end.
        const std::vector<SLine> input = Lines(run, "player death end input at");
        ASSERT_EQ(input.size(), 1u) << run.result.err;
        EXPECT_NEAR(input[0].frame, kPressFrame, 2) << input[0].text;

        // The animation plays to its last frame, and the game has its normal speed back.
        const std::vector<SLine> end = Lines(run, "player death end at");
        ASSERT_EQ(end.size(), 1u) << run.result.err;
        EXPECT_GE(At(end[0].text) - from, kEndTicks) << end[0].text;
        EXPECT_LT(At(end[0].text) - from, kEndTicks + 2 * perFrame) << end[0].text;
        EXPECT_NE(end[0].text.find("frame 99.000, ragdoll -1"), std::string::npos) << end[0].text;
        EXPECT_NE(end[0].text.find("multiplier 1.000"), std::string::npos) << end[0].text;
    }
}

TEST(TeskerDeathPlay, OnGroundThatIsNotLevelHeDiesTheShortWayIntoTheRagdoll)
{
    const int fps = 30;
    const SDeath run = Play("DeathCamStairs", fps, 165, "0 2000 pad\n");
    ASSERT_EQ(run.result.exitCode, 0) << run.result.err;
    const std::vector<SLine> start = Lines(run, "player death start at");
    ASSERT_EQ(start.size(), 1u) << run.result.err;
    EXPECT_NE(start[0].text.find("short form, frames 100"), std::string::npos) << start[0].text;
    // Standing when he dies: the short form is the ground's doing, not a fall's.
    const std::vector<std::string> traces = kvntest::LogLines(run.result.err, "player trace [0-9]+: [^\n]*");
    ASSERT_GT(traces.size(), size_t(start[0].frame));
    EXPECT_NE(traces[start[0].frame - 1].find("root 300.000 0.012 -300.000"), std::string::npos)
        << traces[start[0].frame - 1];
    // No positional camera: the first view is never set.
    EXPECT_TRUE(Lines(run, "player death view at").empty());
    // Frames 0 to 35 slowed to the whole animation's length, then the ragdoll.
    const std::vector<SLine> end = Lines(run, "player death end at");
    ASSERT_EQ(end.size(), 1u) << run.result.err;
    const int from = At(start[0].text);
    const int perFrame = int(1024.0 * kDeathRate / fps);
    EXPECT_GE(At(end[0].text) - from, kEndTicks) << end[0].text;
    EXPECT_LT(At(end[0].text) - from, kEndTicks + 2 * perFrame) << end[0].text;
    EXPECT_NE(end[0].text.find("frame 35.000, ragdoll 1"), std::string::npos) << end[0].text;
    EXPECT_NE(end[0].text.find("multiplier 1.000"), std::string::npos) << end[0].text;
}

}  // namespace teskerdeathplaytest
