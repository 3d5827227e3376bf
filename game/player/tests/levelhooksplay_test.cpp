// The whole program plays the kit's action level with a level control on it (tests/fixtures/
// scenekit/kithooklevel.py), undrawn and deterministic, under its input script, with the trace of
// the hooks the level control is told of (KELVANE_TRACE_LEVEL_HOOKS) and the door's states
// (KELVANE_TRACE_DOORS): the player's key card at the reader opens the door and tells the level of
// the door opened with a card; cycling the inventory takes the card into use and puts the pistol in
// his right hand away (the level hears both), takes the pistol into use again; later the sausage
// taken into use and thrown is a throw to the level.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// kithooklevel.FRAMES.
const char* const kFrames = "860";

TEST(LevelHooksPlay, TheCardTheCycleAndTheThrowEachTellTheLevelControlInOrder)
{
    kvntest::TempDir dir;
    const kvntest::SProcessResult made = kvntest::RunPython(
        {kvntest::FixturePath("scenekit/kithooklevel.py"), "build", dir / "pc"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    kvntest::SKitPlay play;
    play.env = {{"SDL_VIDEO_DRIVER", "dummy"}, {"SDL_LOGGING", "app=debug"}, {"KELVANE_TRACE_LEVEL_HOOKS", "1"}, {"KELVANE_TRACE_PLAYER", "1"},
                {"KELVANE_TRACE_DOORS", "1"}};
    play.unsetEnv = {"KELVANE_CAPTURE_DIR", "KELVANE_CAPTURE_EVERY", "KELVANE_CAMERA", "KELVANE_MODS_DIR",
                     "KELVANE_BUILTIN_MODS_DIR", "KELVANE_NO_MODS", "KELVANE_ENABLE_MOD", "KELVANE_ONLY_MODS"};
    play.timeoutSeconds = 120;
    const kvntest::SProcessResult r = kvntest::PlayKitScene(
        dir, dir / "pc", "KitHookLevel/KitHookLevel",
        {"--deterministic", "--frames", kFrames, "--width", "320", "--height", "240", "--aa", "off", "--input-script",
         dir / "pc/hooks.txt"},
        play);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_NE(r.err.find("main loop: engine run ended after 861 frames"), std::string::npos) << r.err;
    const std::vector<std::string> t =
        kvntest::LogLines(r.err, "(level hook: |door: frame |player context |player inventory )[^\n]*");

    // The card: the reader's context action, the door opening and the level told, in one frame.
    const int reader = kvntest::FindLine(t, 0, "player context 29 type 31 on Reader");
    const int opening = kvntest::FindLine(t, reader, "DoorLeaf opening");
    const int card = kvntest::FindLine(t, reader, "56 OnOpenedDoorWithKeycard Reader");
    ASSERT_GE(reader, 0) << r.err;
    ASSERT_GT(opening, reader) << r.err;
    ASSERT_GT(card, reader) << r.err;
    EXPECT_EQ(t[opening].substr(0, t[opening].find(" DoorLeaf")), "door: frame " + t[card].substr(18, t[card].find(' ', 18) - 18))
        << t[opening] << " / " << t[card];
    // The cycle: the card into use puts the pistol away from his right hand, the pistol again.
    const int cardStep = kvntest::FindLine(t, card, "player inventory cycle step 0 of 2: Equip_KeyCard_01");
    const int cardUsed = kvntest::FindLine(t, cardStep, "9 TeskerUseItem Equip_KeyCard_01");
    const int putAway = kvntest::FindLine(t, cardStep, "61 OnTeskerPutWeaponRightHandItem Sidearm");
    const int pistolStep = kvntest::FindLine(t, putAway, "player inventory cycle step 1 of 2: Sidearm");
    const int pistolUsed = kvntest::FindLine(t, pistolStep, "9 TeskerUseItem Sidearm");
    ASSERT_GT(cardStep, card) << r.err;
    ASSERT_GT(cardUsed, cardStep);
    ASSERT_GT(putAway, cardStep);
    ASSERT_GT(pistolStep, putAway);
    ASSERT_GT(pistolUsed, pistolStep);
    // The sausage: taken into use from the cycle, then thrown (the throw is no drop to the level).
    const int sausageUsed = kvntest::FindLine(t, pistolUsed, "9 TeskerUseItem Sausage");
    const int thrown = kvntest::FindLine(t, sausageUsed, "10 TeskerThrowItem Sausage");
    ASSERT_GT(sausageUsed, pistolUsed) << r.err;
    ASSERT_GT(thrown, sausageUsed) << r.err;
    // Nothing else was told: the pistol's drop is none of these hooks.
    EXPECT_EQ(kvntest::LogLines(r.err, "level hook: [^\n]*").size(), 7u) << r.err;
}

}  // namespace
