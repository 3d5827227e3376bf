// The scripted self-tests that act from frame 300 on, in one undrawn run of the kit level as a
// main mission scene ("KitLevel_Main", with the first mission's level control): SDL's dummy video
// driver gives no window, so the host runs its safe point without an overlay, and 710
// deterministic frames cost a few seconds. Their prefixed lines equal the golden
// kitselftestsundrawn.log. The captures some of them request are left to the drawn kit run
// (debugratingkitplay_gpu_test.cpp); here they go nowhere. The water scenario, which ends the run,
// and the newspaper scenario, which leaves the level, have runs of their own.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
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

// The undrawn run of the kit level's main mission scene with `env` set; its prefixed lines.
std::vector<std::string> SelfTestRun(const kvntest::TempDir& dir, std::vector<std::pair<std::string, std::string>> env,
                                     const char* frames)
{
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
    const kvntest::SProcessResult run = kvntest::PlayKitScene(
        dir, dir / "pc", "KitLevel/KitLevel_Main",
        {"--deterministic", "--frames", frames, "--fps", "30", "--width", "320", "--height", "240", "--aa", "off"}, play);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("GPU unavailable, frames are not drawn"), std::string::npos) << run.err;
    return kvntest::SelfTestLines(run.err);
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
    kvntest::TempDir dir;
    const kvntest::SProcessResult made = kvntest::RunKitInstall({"mainlevel", dir / "pc"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    // One scenario of each test: the close-ups at 300, 500 and 700 behind the level's actors, the
    // air rifle's steps to 640, the logic checks at 300, the HUD's containers at 300 and 500, the
    // first-person view measured at 300, 350 and 400, the rooms' shadow data at 10.
    ExpectGolden(SelfTestRun(dir,
                             {{"KELVANE_MODELS_TEST", "closeup"},
                              {"KELVANE_PCANIM_TEST", "airrifle"},
                              {"KELVANE_PCFIXES_TEST", "logic"},
                              {"KELVANE_PCLAYOUT_TEST", "hud"},
                              {"KELVANE_PCTUNING_TEST", "firstperson"},
                              {"KELVANE_SCENEFX_TEST", "shadowdata"}},
                             "710"),
                 "scenekit/kitselftestsundrawn.log");
}

TEST(SelfTestsKitPlay, TheWaterRunPutsThePlayerInThePoolSeesTheGameMarkHimInItAndEnds)
{
    kvntest::TempDir dir;
    const kvntest::SProcessResult made = kvntest::RunKitInstall({"mainlevel", dir / "pc"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    // Placed in the Hall's pool on the scenario's frame 300; short steps forward every two
    // seconds keep him moving, so the game's water check finds his feet in the pool's water box.
    // 150 frames later the unpacking check runs with the desktop fixes on and off and the run
    // ends before its frame count (exit 0).
    ASSERT_TRUE(kvntest::WriteFile(dir / "water.txt", "0 3000 keyboard\n0 3000 s 1 60 3\n"));
    const std::vector<std::string> lines = SelfTestRun(
        dir, {{"KELVANE_PCFIXES_TEST", "water"}, {"KELVANE_PCFIXES_WATER_AT", "-60,0,80"}, {"KELVANE_INPUT_SCRIPT", dir / "water.txt"}},
        "3000");
    ExpectGolden(lines, "scenekit/kitselftestswater.log");
}

TEST(SelfTestsKitPlay, TheNewsRunRaisesOneCounterCompletesTheMissionAndOpensItsNewspaper)
{
    kvntest::TempDir dir;
    const kvntest::SProcessResult made = kvntest::RunKitInstall({"mainlevel", dir / "pc"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    // On frame 300: "witnesses" raised by 3, "Witness" (another case) has no counter, the entry
    // without a value is skipped; the objectives are completed and the first mission's
    // newspaper scene is loaded, where the run goes on to its frame count.
    const kvntest::SProcessResult run = [&] {
        std::vector<std::string> unset;
        for (const std::string& name : kSelfTestVariables)
            if (name != "KELVANE_PCTEXT_TEST" && name != "KELVANE_PCTEXT_STATS")
                unset.push_back(name);
        const kvntest::SKitPlay play{{{"SDL_VIDEO_DRIVER", "dummy"},
                                      {"KELVANE_PCTEXT_TEST", "news"},
                                      {"KELVANE_PCTEXT_STATS", "witnesses=3,Witness=1,Witnesses"}},
                                     unset,
                                     90};
        return kvntest::PlayKitScene(dir, dir / "pc", "KitLevel/KitLevel_Main",
                                     {"--deterministic", "--frames", "500", "--fps", "30", "--width", "320", "--height",
                                      "240", "--aa", "off"},
                                     play);
    }();
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("SCENES\\M01\\M01_news.buf"), std::string::npos) << run.err;
    ExpectGolden(kvntest::SelfTestLines(run.err), "scenekit/kitselftestsnews.log");
}

// The scenarios whose content the kit level lacks (a scoped weapon, a camera controller, a laser
// aim, an in-game map, the event camera's picture-in-picture, binoculars) each run their frames
// and log what they miss; the mouse turn logs its headings from 310 to 900 and the climb, told to
// skip more guides than the level has, its no-guide line.
TEST(SelfTestsKitPlay, TheScenariosMissingTheirContentLogItAndRunTheirFrames)
{
    kvntest::TempDir dir;
    const kvntest::SProcessResult made = kvntest::RunKitInstall({"mainlevel", dir / "pc"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    ASSERT_TRUE(kvntest::WriteFile(dir / "mouse.txt", "0 1000 keyboard\n0 1000 mousex 4\n"));
    struct SCase {
        std::vector<std::pair<std::string, std::string>> env;
        const char* frames;
        const char* golden;
    };
    const SCase cases[] = {
        {{{"KELVANE_PCFIXES_TEST", "mouse"},
          {"KELVANE_PCTUNING_TEST", "climb"},
          {"KELVANE_PCTUNING_CLIMB_GUIDE", "5"},
          {"KELVANE_INPUT_SCRIPT", dir / "mouse.txt"}},
         "960",
         "scenekit/kitselftestsmouse.log"},
        {{{"KELVANE_PCTUNING_TEST", "laser"}}, "660", "scenekit/kitselftestslaser.log"},
        {{{"KELVANE_PCTUNING_TEST", "map"}}, "560", "scenekit/kitselftestsmap.log"},
        {{{"KELVANE_PCTUNING_TEST", "pip"}}, "300", "scenekit/kitselftestspip.log"},
        {{{"KELVANE_PCTUNING_TEST", "binoculars"}}, "660", "scenekit/kitselftestsbinoculars.log"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.golden);
        ExpectGolden(SelfTestRun(dir, c.env, c.frames), c.golden);
    }
}

}  // namespace
