// The scripted self-tests that act from frame 300 on, in one undrawn run of the kit level as a
// main mission scene ("KitLevel_Main", with the first mission's level control): SDL's dummy video
// driver gives no window, so the host runs its safe point without an overlay, and 710
// deterministic frames cost a few seconds. Their prefixed lines equal the golden
// kitselftestsundrawn.log. The captures some of them request are left to the drawn kit run
// (debugratingkitplay_gpu_test.cpp); here they go nowhere.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(SelfTestsKitPlay, UndrawnTheCloseupsLogicChecksFirstPersonAndLateHudAndAirRifleStepsEqualTheGolden)
{
    kvntest::TempDir dir;
    const kvntest::SProcessResult made = kvntest::RunKitInstall({"mainlevel", dir / "pc"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    // One scenario of each test: the close-ups at 300, 500 and 700 behind the level's actors, the
    // air rifle's steps to 640, the logic checks at 300, the HUD's containers at 300 and 500, the
    // first-person view measured at 300, 350 and 400, the rooms' shadow data at 10.
    const kvntest::SKitPlay play{{{"SDL_VIDEO_DRIVER", "dummy"},
                                  {"KELVANE_MODELS_TEST", "closeup"},
                                  {"KELVANE_PCANIM_TEST", "airrifle"},
                                  {"KELVANE_PCFIXES_TEST", "logic"},
                                  {"KELVANE_PCLAYOUT_TEST", "hud"},
                                  {"KELVANE_PCTUNING_TEST", "firstperson"},
                                  {"KELVANE_SCENEFX_TEST", "shadowdata"}},
                                 {"KELVANE_INPUT_SCRIPT", "KELVANE_CAMERA", "KELVANE_HIDE_ENTRY", "KELVANE_MODS_DIR",
                                  "KELVANE_BUILTIN_MODS_DIR", "KELVANE_ENABLE_MOD", "KELVANE_ONLY_MODS",
                                  "KELVANE_DEBUG_UI", "KELVANE_DEBUG_UI_TAB", "KELVANE_DEBUG_UI_TRACE",
                                  "KELVANE_DEBUG_SCENE_TEST", "KELVANE_DEBUG_STATE_TEST", "KELVANE_DEBUG_ITEM_TEST",
                                  "KELVANE_DEBUG_WEAPON_TEST", "KELVANE_PERF_LOG", "KELVANE_PCTEXT_TEST",
                                  "KELVANE_PCTEXT_STATS", "KELVANE_PCTUNING_PELVIS", "KELVANE_PCFIXES_WATER_AT",
                                  "KELVANE_SCENEFX_AT", "KELVANE_SCENEFX_WALK", "KELVANE_SCENEFX_LOG",
                                  "KELVANE_SCENEFX_GRIDART", "KELVANE_SCENEFX_DUMP"},
                                 90};
    const kvntest::SProcessResult run = kvntest::PlayKitScene(
        dir, dir / "pc", "KitLevel/KitLevel_Main",
        {"--deterministic", "--frames", "710", "--fps", "30", "--width", "320", "--height", "240", "--aa", "off"},
        play);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_NE(run.err.find("GPU unavailable, frames are not drawn"), std::string::npos) << run.err;
    const std::vector<std::string> lines = kvntest::SelfTestLines(run.err);
    const std::vector<std::string> expected = kvntest::FixtureLines("scenekit/kitselftestsundrawn.log");
    ASSERT_FALSE(expected.empty());
    std::string got;
    for (const std::string& line : lines)
        got += line + "\n";
    EXPECT_EQ(lines, expected) << got;
}

}  // namespace
