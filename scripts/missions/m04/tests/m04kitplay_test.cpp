// The kit's M04 variant (`kitinstall.py missionlevel OUTDIR M04`, missionlevel_m04.py: the game's
// M04 level control with its suit lists and the module's level control on one box, the coffee
// corner with three civilians whose paths lead through its point) played by the whole program,
// undrawn: the module attaches as native code, the civilians come to the point in turn (each
// reserving and locking it, fetching the cup, releasing it at the end), and two runs' script
// traces (runs, messages, calls) are the same, their condensed form
// (tests/fixtures/kitactorstrace.py) equal to the golden tests/fixtures/scenekit/missionm04.trace
// (written anew with KELVANE_UPDATE_TRACE=1). Saved while a civilian walks to the cup in his use of
// the point, the game restores and saves again byte for byte at the load; the use's clean-up
// releases the point when the restored run cuts it short.
#include "tests/support/kitmission.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kvntest::CountOf;

TEST(M04KitPlay, TheCoffeeCornerRunsTheSameTwiceAndEqualsItsGolden)
{
    const kvntest::SMissionRun run =
        kvntest::PlayMissionTwiceAgainstGolden("M04", "missionm04.trace", 600, {"Control", "UseCoffee", "UseCup"});
    const std::string logs[2] = {run.log, run.secondLog};
    // The point reserved and locked for each use, unlocked at its end; the cup asked after.
    const size_t locks = CountOf(logs[0], "Zusepoint__Lock ");
    EXPECT_GE(locks, 2u);
    EXPECT_GE(CountOf(logs[0], "Zusepoint__Unlock "), locks - 1);
    EXPECT_GE(CountOf(logs[0], "Item__Getowner "), 2u);
    EXPECT_EQ(CountOf(logs[0], "patherror"), CountOf(logs[1], "patherror"));
}

// Saved at frame 150, while the second civilian walks to the cup in his use of the point (he takes
// it at frame 206 and puts it back at 244).
TEST(M04KitPlay, ASaveMidUseRestoresSavesAgainAlikeAndRunsOn)
{
    kvntest::TempDir dir;
    const std::string install = kvntest::InstallMission(dir, "M04");
    ASSERT_FALSE(install.empty());
    kvntest::SMissionResave s;
    ASSERT_TRUE(kvntest::PlayMissionSavedAndResaved(install, "M04", 600, 150, &s));
    const std::string &before = s.before, &after = s.after, &first = s.first, &second = s.second;
    EXPECT_EQ(CountOf(before, "Item__Attachlhand "), 0u);
    // The restored run does not go on as the unsaved one, and the load says why: it clears the
    // seers' visibility state, so at the restored frame every seer announces again what it sees,
    // as at the scene's start. The first civilian, walking in his use of the point, takes that
    // "objectvisible" as a new sight and his walk is cancelled (in the unsaved run it came once,
    // at frame 1, and cancelled his first walk before any use), which cuts the use short; its clean-up step still releases the
    // point and the machine, and later uses lock and unlock it in pairs. (The random seed is
    // restored as saved: both images hold the same bytes there.)
    const size_t seen = after.find("UseCoffeeA objectvisible");
    ASSERT_NE(seen, std::string::npos);
    EXPECT_LT(seen, after.find("UseCoffeeA pathcanceled"));
    EXPECT_EQ(CountOf(before, "UseCoffeeA objectvisible"), 1u);
    EXPECT_EQ(CountOf(before, "UseCoffeeA pathcanceled"), 1u);
    EXPECT_EQ(first.substr(48, 4), second.substr(48, 4));
    EXPECT_GE(CountOf(after, "Zusepoint__Unlock "), 1u);
    EXPECT_LE(CountOf(after, "Zusepoint__Lock "), CountOf(after, "Zusepoint__Unlock ") + 1);
}

}  // namespace
