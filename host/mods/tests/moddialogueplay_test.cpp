// The whole program on the kit level with SDL's disk audio driver and the mod kit.dialogue
// (tests/fixtures/mods/kitdialogue.py): a dialogue line's sound, read from the mod's files, is
// heard at 0.9 of the same file played at full volume in the same run, measured in the tone's
// band of what the driver wrote.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ModDialoguePlay, ALinesSoundPlaysAtNineTenthsOfFullVolume)
{
    kvntest::TempDir dir;
    const kvntest::SProcessResult made = kvntest::RunKitInstall({"level", dir / "pc"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const std::string fixture = kvntest::FixturePath("mods/kitdialogue.py");
    const kvntest::SProcessResult mod = kvntest::RunPython({fixture, "make", dir / "mods"});
    ASSERT_EQ(mod.exitCode, 0) << mod.err;
    const std::string disk = dir / "disk.raw";
    const kvntest::SKitPlay play = kvntest::KitDiskAudioPlay(
        disk, {"KELVANE_MODS_DIR", "KELVANE_BUILTIN_MODS_DIR", "KELVANE_NO_MODS", "KELVANE_ENABLE_MOD", "KELVANE_ONLY_MODS"});
    const kvntest::SProcessResult r = kvntest::PlayKitScene(
        dir, dir / "pc", "KitLevel/KitLevel", {"--frames", "200", "--mods-dir", dir / "mods", "--enable-mod", "kit.dialogue"},
        play);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("[mod:kit.dialogue] said"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("[mod:kit.dialogue] reference true"), std::string::npos) << r.err;
    const kvntest::SProcessResult heard = kvntest::RunPython({fixture, "check", disk});
    EXPECT_EQ(heard.exitCode, 0) << heard.out << heard.err;
}

}  // namespace
