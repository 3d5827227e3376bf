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
#include "tests/support/kitplay.h"
#include "tests/support/kitsave.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

kvntest::SKitPlay M04Play()
{
    kvntest::SKitPlay play = kvntest::KitMissionPlay(100);  // undrawn: the runs check traces
    play.env.push_back({"KELVANE_TRACE_SCRIPT_RUNS", "1"});
    play.unsetEnv.push_back("KELVANE_SAVE_TEST_FRAME");
    play.unsetEnv.push_back("KELVANE_SAVE_TEST_RESAVE");
    play.unsetEnv.push_back("KELVANE_INPUT_SCRIPT");
    return play;
}

std::string ScriptLines(const std::string& log)
{
    std::istringstream in(log);
    std::string out;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("script ", 0) == 0)
            out += line + "\n";
    return out;
}

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST(M04KitPlay, TheCoffeeCornerRunsTheSameTwiceAndEqualsItsGolden)
{
    kvntest::TempDir dir;
    const std::string install = dir / "pc";
    const kvntest::SProcessResult made = kvntest::RunKitInstall({"missionlevel", install, "M04"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    std::string logs[2];
    for (std::string& log : logs) {
        kvntest::TempDir home;
        const kvntest::SProcessResult r = kvntest::PlayKitScene(
            home, install, "MissionM04/MissionM04",
            {"--deterministic", "--frames", "600", "--input-script", install + "/input.txt"}, M04Play());
        ASSERT_EQ(r.exitCode, 0) << r.err.substr(0, 4000);
        log = r.err;
    }
    EXPECT_EQ(kvntest::LogLines(logs[0], "Scripts: M04 as native code, built into the executable").size(), 1u)
        << logs[0].substr(0, 4000);
    EXPECT_TRUE(ScriptLines(logs[0]) == ScriptLines(logs[1])) << "the two runs' script traces differ";
    // The point reserved and locked for each use, unlocked at its end; the cup asked after.
    const size_t locks = Count(logs[0], "Zusepoint__Lock ");
    EXPECT_GE(locks, 2u);
    EXPECT_GE(Count(logs[0], "Zusepoint__Unlock "), locks - 1);
    EXPECT_GE(Count(logs[0], "Item__Getowner "), 2u);
    EXPECT_EQ(Count(logs[0], "patherror"), Count(logs[1], "patherror"));
    const std::string file = dir / "run.log";
    ASSERT_TRUE(kvntest::WriteFile(file, logs[0]));
    const kvntest::SProcessResult r = kvntest::RunPython(
        {kvntest::FixturePath("kitactorstrace.py"), file, "Control", "UseCoffee", "UseCup"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string path = kvntest::FixturePath("scenekit/missionm04.trace");
    if (std::getenv("KELVANE_UPDATE_TRACE")) {
        std::ofstream(path, std::ios::binary) << r.out;
        return;
    }
    std::string want;
    EXPECT_TRUE(kvntest::ReadFile(path, &want)) << path;
    EXPECT_TRUE(r.out == want) << "the run's condensed trace differs from " << path << ":\n" << r.out;
}

// Saved at frame 150, while the second civilian walks to the cup in his use of the point (he takes
// it at frame 206 and puts it back at 244).
TEST(M04KitPlay, ASaveMidUseRestoresSavesAgainAlikeAndRunsOn)
{
    kvntest::TempDir dir;
    const std::string install = dir / "pc";
    const kvntest::SProcessResult made = kvntest::RunKitInstall({"missionlevel", install, "M04"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    kvntest::SKitPlay saving = M04Play();
    saving.env.push_back({"KELVANE_SAVE_TEST_FRAME", "150"});
    saving.env.push_back({"KELVANE_SAVE_TEST_RESAVE", "load"});
    kvntest::TempDir home;
    const kvntest::SProcessResult saved = kvntest::PlayKitScene(
        home, install, "MissionM04/MissionM04",
        {"--deterministic", "--frames", "600", "--input-script", install + "/input.txt"}, saving);
    ASSERT_EQ(saved.exitCode, 0) << saved.err.substr(0, 4000);
    EXPECT_EQ(kvntest::LogLines(saved.err, "save test: savetest2?\\.control [0-9]+ bytes").size(), 2u);
    const std::string first = kvntest::KitSaveImage(home, saved.err, "savetest");
    const std::string second = kvntest::KitSaveImage(home, saved.err, "savetest2");
    ASSERT_GT(first.size(), 36u);
    ASSERT_EQ(first.size(), second.size());
    const std::string changes = kvntest::KitRestoreChanges(first, second);
    EXPECT_EQ(changes.find_first_not_of("BGALQPS"), std::string::npos) << changes;
    const size_t restart = saved.err.find("(restart)\n");
    ASSERT_NE(restart, std::string::npos) << saved.err.substr(0, 4000);
    const std::string before = saved.err.substr(0, restart), after = saved.err.substr(restart);
    EXPECT_EQ(Count(before, "Item__Attachlhand "), 0u);
    // The restored run does not go on as the unsaved one: at the restored frame the walking
    // civilian perceives the player and turns to him (the perception after a restore is not the
    // unsaved run's), which cuts his use short; its clean-up step still releases the point and
    // the machine, and later uses lock and unlock it in pairs.
    EXPECT_GE(Count(after, "Zusepoint__Unlock "), 1u);
    EXPECT_LE(Count(after, "Zusepoint__Lock "), Count(after, "Zusepoint__Unlock ") + 1);
}

}  // namespace
