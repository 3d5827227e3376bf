// The whole program plays the kit's InventoryRingPlay (tests/fixtures/scenekit/inventoryringplay.py)
// under Xvfb, deterministic, 640 x 480: an input script holds the right mouse button from tick 60
// (the in-game GUI opens the inventory on the hold) and taps the right arrow twice while the ring
// still turns from the first (the second turn queues). The capture of frame 60 (named 51: the
// load's steps through the scene's objects are not numbered) shows the ring at rest with the first
// weapon carried in front, that of frame 100 (named 91) the ring at rest two entries on with the
// Browning in front; in both the four weapons' boxes stand where the projection oracle of the kit
// puts them (tests/fixtures/inventorycapture.py: every edge within 2 pixels) and the panel shows
// the front weapon's name, the labels of rows 2 to 8 and the values its texts give. Both match
// their golden pictures.
#include "game/gui/toolkit/tests/fonttestsupport.h"
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

// Three input ticks a frame.
const char kScript[] = "0 330 keyboard\n60 330 mouseright\n150 153 right\n165 168 right\n";

TEST(InventoryRingPlay, HoldingTheKeyOpensTheRingAndTwoTurnsBringTheThirdWeaponToTheFront)
{
    kvntest::TempDir dir;
    const kvntest::SProcessResult made = kvntest::RunPython(
        {kvntest::FixturePath("scenekit/inventoryringplay.py"), "build", dir / "pc", kvntest::FontFace()});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const std::string script = dir / "script.txt";
    std::ofstream(script) << kScript;
    const std::string captures = dir / "captures";
    kvntest::SKitPlay play;
    play.timeoutSeconds = 180;
    const kvntest::SProcessResult r = kvntest::PlayKitScene(
        dir, dir / "pc", "InventoryRingPlay/InventoryRingPlay",
        {"--deterministic", "--frames", "100", "--width", "640", "--height", "480", "--capture-dir", captures,
         "--capture-every", "1", "--capture-limit", "100", "--input-script", script},
        play);
    ASSERT_EQ(r.exitCode, 0) << r.err;

    const struct {
        const char* m_pszFrame;
        const char* m_pszFront;  // the front weapon's index in inventory order
        const char* m_pszGolden;
    // Numbered from the load's first frame, its steps through the scene's objects not counted.
    } kShots[] = {{"frame00051.png", "0", "inventoryring_open.png"},
                  {"frame00091.png", "2", "inventoryring_turned.png"}};
    for (const auto& shot : kShots) {
        SCOPED_TRACE(shot.m_pszGolden);
        const std::string capture = captures + "/" + shot.m_pszFrame;
        const kvntest::SProcessResult seen = kvntest::RunPython(
            {kvntest::FixturePath("inventorycapture.py"), dir / "pc/inventory.json", capture, shot.m_pszFront});
        EXPECT_EQ(seen.exitCode, 0) << seen.out << seen.err;
        const kvntest::SProcessResult same = kvntest::RunPython(
            {kvntest::FixturePath("pngcompare.py"), capture,
             kvntest::SourceDir() + "/game/gui/menus/tests/data/" + shot.m_pszGolden, capture + ".diff.png"});
        EXPECT_EQ(same.exitCode, 0) << same.out << same.err;
    }
}

}  // namespace
