// The scripted self-tests on undrawn runs of the kit level as a main mission scene
// ("KitLevel_Main", with the first mission's level control and the game's camera controller on
// its scene camera): SDL's dummy video driver gives no
// window, so the host runs its safe point without an overlay, and a few hundred deterministic
// frames cost a few seconds. Each test's prefixed lines equal a golden. One run carries a
// scenario of each of several tests (their switches differ and what they do does not meet), and
// each run is made once in the process (the level installed once too) and read by the tests of
// the scenarios it carries, each by its own prefix. The captures some scenarios request are left
// to the drawn runs (selftestskitdrawn_gpu_test.cpp, debugratingkitplay_gpu_test.cpp); here they
// go nowhere.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Every switch and refining variable of the self-tests and the overlay, cleared unless a run sets it.
const std::vector<std::string> kSelfTestVariables = {
    "KELVANE_INPUT_SCRIPT", "KELVANE_CAMERA", "KELVANE_HIDE_ENTRY", "KELVANE_MODS_DIR", "KELVANE_BUILTIN_MODS_DIR",
    "KELVANE_ENABLE_MOD", "KELVANE_ONLY_MODS", "KELVANE_DEBUG_UI", "KELVANE_DEBUG_UI_TAB", "KELVANE_DEBUG_UI_TRACE",
    "KELVANE_DEBUG_SCENE_TEST", "KELVANE_DEBUG_STATE_TEST", "KELVANE_DEBUG_ITEM_TEST", "KELVANE_DEBUG_WEAPON_TEST",
    "KELVANE_PERF_LOG", "KELVANE_PCTEXT_TEST", "KELVANE_PCTEXT_STATS", "KELVANE_PCTUNING_PELVIS",
    "KELVANE_PCFIXES_WATER_AT", "KELVANE_SCENEFX_AT", "KELVANE_SCENEFX_WALK", "KELVANE_SCENEFX_LOG",
    "KELVANE_SCENEFX_GRIDART", "KELVANE_SCENEFX_DUMP", "KELVANE_MODELS_TEST", "KELVANE_PCANIM_TEST",
    "KELVANE_PCFIXES_TEST", "KELVANE_PCLAYOUT_TEST", "KELVANE_PCTUNING_TEST", "KELVANE_SCENEFX_TEST",
    "KELVANE_PCTUNING_CLIMB_GUIDE", "KELVANE_PCTUNING_CLIMB_DISTANCE", "KELVANE_PCTUNING_CLIMB_Y",
    "KELVANE_PCFIXES_SNIPER"};

// The kit level's mission variant with the camera controller, installed once in the process.
struct SSelfTestKit {
    kvntest::TempDir dir;
    kvntest::SProcessResult made;
};

const SSelfTestKit& SelfTestKit()
{
    static SSelfTestKit kit;
    static const bool installed = [] {
        kit.made = kvntest::RunKitInstall({"selftestlevel", kit.dir / "pc"});
        return true;
    }();
    (void)installed;
    return kit;
}

// The undrawn run of the kit level's main mission scene with `env` set (the install's result when
// the level could not be made).
kvntest::SProcessResult SelfTestRun(std::vector<std::pair<std::string, std::string>> env, const char* frames)
{
    const SSelfTestKit& kit = SelfTestKit();
    if (kit.made.exitCode != 0)
        return kit.made;
    std::vector<std::string> unset;
    for (const std::string& name : kSelfTestVariables) {
        bool set = false;
        for (const auto& [key, value] : env)
            set = set || key == name;
        if (!set)
            unset.push_back(name);
    }
    env.insert(env.begin(), {"SDL_VIDEO_DRIVER", "dummy"});
    const kvntest::SKitPlay play{env, unset, 90};
    return kvntest::PlayKitScene(
        kit.dir, kit.dir / "pc", "KitLevel/KitLevel_Main",
        {"--deterministic", "--frames", frames, "--fps", "30", "--width", "320", "--height", "240", "--aa", "off"},
        play);
}

// The run's lines under any of `prefixes`, in order, after checking that it went as a run should.
std::vector<std::string> RunLines(const kvntest::SProcessResult& run, std::vector<std::string> prefixes)
{
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("GPU unavailable, frames are not drawn"), std::string::npos) << run.err;
    std::vector<std::string> out;
    for (const std::string& line : kvntest::SelfTestLines(run.err))
        for (const std::string& prefix : prefixes)
            if (line.rfind(prefix, 0) == 0) {
                out.push_back(line);
                break;
            }
    return out;
}

// An input script written into the kit's folder; its path.
std::string SelfTestInput(const char* name, const char* script)
{
    const std::string path = SelfTestKit().dir / name;
    EXPECT_TRUE(kvntest::WriteFile(path, script));
    return path;
}

// The folder the shadow dump writes its textures to.
std::string ShadowDumpDir()
{
    const std::string dir = SelfTestKit().dir / "shadowtex";
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    return dir;
}

// One scenario of each test: the close-ups at 300, 500 and 700 behind the level's actors, the
// air rifle's steps to 640, the logic checks at 300, the HUD's containers at 300 and 500, the
// first-person view measured at 300, 350 and 400, the Store's shadow data at 10 with its grids
// drawn and its textures saved.
const kvntest::SProcessResult& UndrawnRun()
{
    static const kvntest::SProcessResult run = SelfTestRun({{"KELVANE_MODELS_TEST", "closeup"},
                                                            {"KELVANE_PCANIM_TEST", "airrifle"},
                                                            {"KELVANE_PCFIXES_TEST", "logic"},
                                                            {"KELVANE_PCLAYOUT_TEST", "hud"},
                                                            {"KELVANE_PCTUNING_TEST", "firstperson"},
                                                            {"KELVANE_SCENEFX_TEST", "shadowdata"},
                                                            {"KELVANE_SCENEFX_GRIDART", "1"},
                                                            {"KELVANE_SCENEFX_DUMP", ShadowDumpDir()}},
                                                           "710");
    return run;
}

// The water run, which ends the run, with the picture-in-picture asked for on frame 200 (the kit
// has no bomb; nothing of it moves the player). Placed in the Hall's pool on the water
// scenario's frame 300; short steps forward every two seconds keep him moving, so the game's
// water check finds his feet in the pool's water box.
const kvntest::SProcessResult& WaterRun()
{
    static const kvntest::SProcessResult run =
        SelfTestRun({{"KELVANE_PCFIXES_TEST", "water"},
                     {"KELVANE_PCFIXES_WATER_AT", "-60,0,80"},
                     {"KELVANE_INPUT_SCRIPT", SelfTestInput("water.txt", "0 3000 keyboard\n0 3000 s 1 60 3\n")},
                     {"KELVANE_PCTUNING_TEST", "pip"}},
                    "3000");
    return run;
}

// The newspaper run, which leaves the level on frame 300, with the map shown on frame 200 (the
// kit has no map window, so the controls stay).
const kvntest::SProcessResult& NewsRun()
{
    static const kvntest::SProcessResult run = SelfTestRun({{"KELVANE_PCTEXT_TEST", "news"},
                                                            {"KELVANE_PCTEXT_STATS", "witnesses=3,Witness=1,Witnesses"},
                                                            {"KELVANE_PCTUNING_TEST", "map"}},
                                                           "500");
    return run;
}

// The mouse turn with the climb told to skip more guides than the level has.
const kvntest::SProcessResult& MouseRun()
{
    static const kvntest::SProcessResult run =
        SelfTestRun({{"KELVANE_PCFIXES_TEST", "mouse"},
                     {"KELVANE_PCTUNING_TEST", "climb"},
                     {"KELVANE_PCTUNING_CLIMB_GUIDE", "5"},
                     {"KELVANE_INPUT_SCRIPT", SelfTestInput("mouse.txt", "0 1000 keyboard\n0 1000 mousex 4\n")}},
                    "960");
    return run;
}

// The scope scenario to its frame 800 with the laser, which the kit's scene lacks, from 200.
const kvntest::SProcessResult& ScopeRun()
{
    static const kvntest::SProcessResult run =
        SelfTestRun({{"KELVANE_PCFIXES_TEST", "scope"}, {"KELVANE_PCTUNING_TEST", "laser"}}, "860");
    return run;
}

// The binoculars with the garage checks, which only the suburb level has.
const kvntest::SProcessResult& BinocularsRun()
{
    static const kvntest::SProcessResult run =
        SelfTestRun({{"KELVANE_PCTUNING_TEST", "binoculars"}, {"KELVANE_PCFIXES_TEST", "garage"}}, "660");
    return run;
}

// The lines against the golden; with KELVANE_UPDATE_TRACE set the golden is written anew.
void ExpectGolden(const std::vector<std::string>& lines, const char* golden)
{
    const char* update = std::getenv("KELVANE_UPDATE_TRACE");
    if (update && update[0] && update[0] != '0') {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\n";
        EXPECT_TRUE(kvntest::WriteFile(kvntest::FixturePath(golden), text));
        return;
    }
    const std::vector<std::string> expected = kvntest::FixtureLines(golden);
    ASSERT_FALSE(expected.empty());
    std::string got;
    for (const std::string& line : lines)
        got += line + "\n";
    EXPECT_EQ(lines, expected) << got;
}

TEST(SelfTestsKitPlay, UndrawnTheCloseupsLogicChecksFirstPersonAndLateHudAndAirRifleStepsEqualTheGolden)
{
    ASSERT_EQ(SelfTestKit().made.exitCode, 0) << SelfTestKit().made.err;
    ExpectGolden(RunLines(UndrawnRun(), {"models test: ", "pcanim test: ", "pcfixes test: ", "pclayout test: ",
                                         "pctuning test: ", "scenefx test: "}),
                 "scenekit/kitselftestsundrawn.log");
}

// Each shadow texture the dump describes is in its folder as a BMP file that Python's struct reads
// back to the logged size and channel means.
TEST(SelfTestsKitPlay, TheShadowDumpsTexturesReadBackAsTheirLoggedSizesAndMeans)
{
    ASSERT_EQ(SelfTestKit().made.exitCode, 0) << SelfTestKit().made.err;
    const char* script = R"(
import re, struct, sys
found = 0
for line in sys.stdin:
    m = re.match(r'scenefx test:   shadow texture (\d+) \S+, (\d+) x (\d+), \d+ levels, '
                 r'mean rgba (\d+) (\d+) (\d+) (\d+)$', line.strip())
    if not m:
        continue
    found += 1
    b = open('%s/shadowtex_%s.bmp' % (sys.argv[1], m.group(1)), 'rb').read()
    off, = struct.unpack_from('<I', b, 10)
    w, h, planes, bpp, comp = struct.unpack_from('<iiHHI', b, 18)
    masks = struct.unpack_from('<IIII', b, 54) if comp in (3, 6) else (0xff0000, 0xff00, 0xff, 0xff000000)
    px = [struct.unpack_from('<I', b, off + 4 * i)[0] for i in range(w * abs(h))]
    means = [round(sum((p & k) >> ((k & -k).bit_length() - 1) for p in px) / len(px)) for k in masks]
    got = (w, abs(h), *means)
    want = tuple(int(g) for g in m.groups()[1:])
    if got != want:
        print('texture', m.group(1), 'reads', got, 'logged', want)
        sys.exit(1)
print(found)
)";
    std::string log;
    for (const std::string& line : RunLines(UndrawnRun(), {"scenefx test: "}))
        log += line + "\n";
    kvntest::SProcessOptions options;
    options.input = log;
    const kvntest::SProcessResult read = kvntest::RunPython({"-c", script, ShadowDumpDir()}, options);
    EXPECT_EQ(read.exitCode, 0) << read.out << read.err;
    EXPECT_EQ(read.out, "2\n") << "the two textures the level has, each once";
}

// 150 frames after the game marks him in the water the unpacking check runs with the desktop
// fixes on and off and the run ends before its frame count (exit 0).
TEST(SelfTestsKitPlay, TheWaterRunPutsThePlayerInThePoolSeesTheGameMarkHimInItAndEnds)
{
    ASSERT_EQ(SelfTestKit().made.exitCode, 0) << SelfTestKit().made.err;
    ExpectGolden(RunLines(WaterRun(), {"pcfixes test: "}), "scenekit/kitselftestswater.log");
}

// On frame 300: "witnesses" raised by 3, "Witness" (another case) has no counter, the entry
// without a value is skipped; the objectives are completed and the first mission's newspaper
// scene is loaded, where the run goes on to its frame count.
TEST(SelfTestsKitPlay, TheNewsRunRaisesOneCounterCompletesTheMissionAndOpensItsNewspaper)
{
    ASSERT_EQ(SelfTestKit().made.exitCode, 0) << SelfTestKit().made.err;
    EXPECT_NE(NewsRun().err.find("SCENES\\M01\\M01_news.buf"), std::string::npos) << NewsRun().err;
    ExpectGolden(RunLines(NewsRun(), {"pctext test: "}), "scenekit/kitselftestsnews.log");
}

// The mouse turn logs its headings from 310 to 900 with the scope on at 600, and the climb its
// no-guide line.
TEST(SelfTestsKitPlay, TheMouseTurnLogsItsHeadingsAndTheClimbPastTheGuidesSaysSo)
{
    ASSERT_EQ(SelfTestKit().made.exitCode, 0) << SelfTestKit().made.err;
    ExpectGolden(RunLines(MouseRun(), {"pcfixes test: ", "pctuning test: "}), "scenekit/kitselftestsmouse.log");
}

// The level's sniper rifle, nobody's, is taken on frame 100 and drawn on 175; its template's
// scope is switched on at 300 and off at 450, the binoculars used at 550 and put away at 800.
TEST(SelfTestsKitPlay, TheScopeRunTakesTheLevelsScopedRifleDrawsItAndSwitchesItsScope)
{
    ASSERT_EQ(SelfTestKit().made.exitCode, 0) << SelfTestKit().made.err;
    const std::vector<std::string> lines = RunLines(ScopeRun(), {"pcfixes test: "});
    ExpectGolden(lines, "scenekit/kitselftestsscope.log");
    EXPECT_EQ(kvntest::FindLine(lines, 0, "pcfixes test: scoped weapon Sniper"), 0);
    EXPECT_GE(kvntest::FindLine(lines, 0, "pcfixes test: scope on"), 0);
    EXPECT_GE(kvntest::FindLine(lines, 0, "pcfixes test: binoculars off"), 0);
}

// The scenarios whose content the kit level lacks (a laser aim, an in-game map, a bomb for the
// event camera's picture-in-picture, the suburb level's garage) each run their frames and log
// what they miss, or nothing; the binoculars, which it has, are checked with them.
TEST(SelfTestsKitPlay, TheScenariosMissingTheirContentLogItAndRunTheirFrames)
{
    ASSERT_EQ(SelfTestKit().made.exitCode, 0) << SelfTestKit().made.err;
    struct SCase {
        const kvntest::SProcessResult& (*run)();
        const char* prefix;
        const char* golden;
    };
    const SCase cases[] = {
        {ScopeRun, "pctuning test: ", "scenekit/kitselftestslaser.log"},
        {NewsRun, "pctuning test: ", "scenekit/kitselftestsmap.log"},
        {WaterRun, "pctuning test: ", "scenekit/kitselftestspip.log"},
        {BinocularsRun, "pctuning test: ", "scenekit/kitselftestsbinoculars.log"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.golden);
        ExpectGolden(RunLines(c.run(), {c.prefix}), c.golden);
    }
    EXPECT_TRUE(RunLines(BinocularsRun(), {"pcfixes test: "}).empty()) << "the garage checks are the suburb's only";
}

}  // namespace
