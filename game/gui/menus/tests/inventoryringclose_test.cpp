// The whole program plays the kit's InventoryRingPlay (tests/fixtures/scenekit/inventoryringplay.py)
// with the first mission's level control on it, undrawn and deterministic, under an input script
// that holds the right mouse button (the in-game GUI opens the inventory on the hold) and lets go
// of it: the ring closes, its view copies of the four weapons are deleted while the game's view
// and the item view both hold them, the next frame's flush of every view leaves nothing behind,
// and the run ends after its frames. The level control hears the front weapon taken into use and
// the inventory closed, in the frame the button is released.
#include "game/gui/toolkit/tests/fonttestsupport.h"
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// Three input ticks a frame: the button held from frame 20 and released at frame 50.
const char kScript[] = "0 330 keyboard\n60 150 mouseright\n";

TEST(InventoryRingClosePlay, ReleasingTheKeyClosesTheRingCleanlyAndTellsTheLevelControl)
{
    kvntest::TempDir dir;
    const kvntest::SProcessResult made = kvntest::RunPython({kvntest::FixturePath("scenekit/inventoryringplay.py"), "build",
                                                             dir / "pc", kvntest::FontFace(), "--level-control"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const std::string script = dir / "script.txt";
    std::ofstream(script) << kScript;
    kvntest::SKitPlay play;
    play.env = {{"SDL_VIDEO_DRIVER", "dummy"}, {"SDL_LOGGING", "app=debug"}, {"KELVANE_TRACE_LEVEL_HOOKS", "1"}};
    play.unsetEnv = {"KELVANE_CAPTURE_DIR", "KELVANE_CAPTURE_EVERY", "KELVANE_CAMERA", "KELVANE_MODS_DIR",
                     "KELVANE_BUILTIN_MODS_DIR", "KELVANE_NO_MODS", "KELVANE_ENABLE_MOD", "KELVANE_ONLY_MODS"};
    play.timeoutSeconds = 120;
    const kvntest::SProcessResult r = kvntest::PlayKitScene(
        dir, dir / "pc", "InventoryRingPlay/InventoryRingPlay",
        {"--deterministic", "--frames", "100", "--width", "640", "--height", "480", "--input-script", script}, play);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("fatal"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("main loop: engine run ended after 101 frames"), std::string::npos) << r.err;

    const std::vector<std::string> hooks = kvntest::LogLines(r.err, "level hook: [^\n]*");
    ASSERT_EQ(hooks.size(), 2u) << r.err;
    EXPECT_EQ(hooks[0], "level hook: frame 50 9 TeskerUseItem Rifle_M14_01");
    EXPECT_EQ(hooks[1], "level hook: frame 50 19 OnTeskerCloseInventory -");
}

}  // namespace
