// The live rating on the kit level placed as a main mission scene ("KitLevel_Main", with the
// first mission's level control): a fixture mod reads kvn.rating.live() and shows the rating in
// its overlay tab. The name comes from the news archive of the kit (kitinstall.py news_archive),
// in capitals. The overlay opens on the Scenarios tab, which lists the kit's scenes, before the mod
// opens its own tab. The same run, the one kit level in play with a level control, carries the
// scripted self-tests that act in its first 156 frames: their prefixed lines equal the golden
// kitselftests.log, and the scene-effects walk's five captures are taken ten frames apart.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <SDL3/SDL_stdinc.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The folder mod kit.ratingtab: its tab shows the live rating; it prints the rating and opens the
// tab at its 20th frame.
bool WriteRatingTabMod(const kvntest::TempDir& dir)
{
    return kvntest::WriteKitFolderMod(dir, "ratingtab", "kit.ratingtab", "Rating tab",
                                      "local frames = 0\n"
                                      "local function rating()\n"
                                      "  local live = kvn.rating.live()\n"
                                      "  return live and live.rating or 'no level control'\n"
                                      "end\n"
                                      "kvn.debug.add_tab('Rating tab', function()\n"
                                      "  kvn.ui.text('Live rating: ' .. rating())\n"
                                      "end)\n"
                                      "kvn.on('frame', function()\n"
                                      "  frames = frames + 1\n"
                                      "  if frames == 20 then\n"
                                      "    print('rating ' .. rating())\n"
                                      "    kvn.debug.open('Rating tab')\n"
                                      "  end\n"
                                      "end)\n");
}

TEST(DebugRatingKitPlay, AMainSceneOfTheKitLevelShowsANewsRatingNameInCapitals)
{
    kvntest::TempDir dir;
    const kvntest::SProcessResult made = kvntest::RunKitInstall({"mainlevel", dir / "pc"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    ASSERT_TRUE(WriteRatingTabMod(dir));
    // The self-tests: the environment lights on frame 10, the player held at (0 0 100) on frames
    // 60 to 90 and walked from frame 100 with a capture every 10 frames, the HUD texts and the
    // missing gun, the window guide's points, the missing air rifle and scoped weapon.
    const kvntest::SKitPlay play{{{"SDL_LOGGING", "app=debug"},
                                  {"KELVANE_DEBUG_UI", "1"},
                                  {"KELVANE_DEBUG_UI_TAB", "1"},
                                  {"KELVANE_DEBUG_UI_TRACE", "1"},
                                  {"KELVANE_CAPTURE_OVERLAY", "1"},
                                  {"KELVANE_SCENEFX_TEST", "lights"},
                                  {"KELVANE_SCENEFX_AT", "0,0,100,0.5,0.1"},
                                  {"KELVANE_SCENEFX_WALK", "2,1,50,10"},
                                  {"KELVANE_SCENEFX_LOG", "1"},
                                  {"KELVANE_PCLAYOUT_TEST", "hud"},
                                  {"KELVANE_PCTUNING_TEST", "window"},
                                  {"KELVANE_PCANIM_TEST", "airrifle"},
                                  {"KELVANE_PCFIXES_TEST", "scope"}},
                                 {"KELVANE_INPUT_SCRIPT", "KELVANE_CAMERA", "KELVANE_HIDE_ENTRY", "KELVANE_MODS_DIR",
                                  "KELVANE_BUILTIN_MODS_DIR", "KELVANE_NO_MODS", "KELVANE_ENABLE_MOD", "KELVANE_ONLY_MODS",
                                  "KELVANE_DEBUG_SCENE_TEST",
                                  "KELVANE_DEBUG_STATE_TEST", "KELVANE_DEBUG_ITEM_TEST", "KELVANE_DEBUG_WEAPON_TEST",
                                  "KELVANE_PERF_LOG"},
                                 // ~21 s alone at 320x240, ~240 s on a loaded two-core machine at 640x480;
                                 // the checks read log lines and capture names only.
                                 480};
    const kvntest::SProcessResult run = kvntest::PlayKitScene(
        dir, dir / "pc", "KitLevel/KitLevel_Main",
        {"--deterministic", "--frames", "156", "--width", "320", "--height", "240", "--capture-dir", dir / "captures",
         "--capture-every", "30", "--mods-dir", dir / "mods", "--enable-mod", "kit.ratingtab"},
        play);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // By the mod's 20th frame the only thing that happened is the body behind the Store, which the
    // guards and civilians there found at once: noise class 1, violence class 0 (not "RATING
    // UNAVAILABLE" nor "N/A").
    EXPECT_NE(run.err.find("[mod:kit.ratingtab] rating KIT RATING 1 BY 0\n"), std::string::npos) << run.err;
    // The Scenarios tab listed the kit's disc once, by the names inside the scene archives.
    EXPECT_EQ(kvntest::LogLines(run.err, "debug ui scene [0-9]+: \\S+"),
              (std::vector<std::string>{"debug ui scene 0: KITLEVEL/KitLevel_Main", "debug ui scene 1: KITSCENE/KitScene",
                                        "debug ui scene 2: M01/M01_Main", "debug ui scene 3: M01/M01_news",
                                        "debug ui scene 4: TeskerAshenTally"}))
        << run.err;
    const std::vector<std::string> captures = kvntest::ListDir(dir / "captures");
    EXPECT_FALSE(captures.empty());

    const std::vector<std::string> lines = kvntest::SelfTestLines(run.err);
    if (const char* update = std::getenv("KELVANE_UPDATE_TRACE"); update && update[0] && update[0] != '0') {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\n";
        EXPECT_TRUE(kvntest::WriteFile(kvntest::FixturePath("scenekit/kitselftests.log"), text));
    }
    const std::vector<std::string> expected = kvntest::FixtureLines("scenekit/kitselftests.log");
    ASSERT_FALSE(expected.empty());
    std::string got;
    for (const std::string& line : lines)
        got += line + "\n";
    EXPECT_EQ(lines, expected) << got;
    // Besides the captures every 30 frames (the Scenarios tab at 30, the mod's tab later), the
    // walk's five (frames 100 to 140 of the test), 10 frames apart.
    std::vector<int> walk;
    for (const std::string& name : captures) {
        const int frame = std::atoi(name.c_str() + 5);   // frameNNNNN.png
        if (frame % 30 != 0)
            walk.push_back(frame);
    }
    ASSERT_EQ(walk.size(), 5u);
    for (size_t i = 1; i < walk.size(); ++i)
        EXPECT_EQ(walk[i] - walk[i - 1], 10);
    // KELVANE_KEEP_CAPTURES=folder keeps the captures for a look.
    if (const char* keep = SDL_getenv("KELVANE_KEEP_CAPTURES"))
        kvntest::RunProcess({"cp", "-r", dir / "captures", keep});
}

}  // namespace
