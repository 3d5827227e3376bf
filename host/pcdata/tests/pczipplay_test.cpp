// A kit installation zipped with the zip tool one folder down plays from the files extracted
// into the user cache, and its scene members pass the hub.
#include "host/tests/hosttestsupport.h"
#include "tests/support/kitplay.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kvntest::RunProcess;
using kvntest::RunPython;
using kvntest::SProcessOptions;
using kvntest::SProcessResult;

TEST(PcDataZipPlay, KitSceneRunsFromTheZip)
{
    kvntest::TempDir dir;
    const std::string tree = dir / "tree";
    SProcessResult r = kvntest::RunKitInstall({"install", tree + "/Game", "0"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string zip = dir / "install.zip";
    SProcessOptions zipOptions;
    zipOptions.workDir = tree;
    ASSERT_EQ(RunProcess({"zip", "-q", "-r", zip, "Game"}, zipOptions).exitCode, 0);
    r = RunPython({kvntest::FixturePath("pczip.py"), "hash", zip, zip});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string root = dir / "user/pc-zip-cache/" + r.out.substr(0, 8);

    const kvntest::SKitPlay play{
        {{"SDL_VIDEO_DRIVER", "dummy"}, {"SDL_LOGGING", "app=debug"}}, {"KELVANE_DETERMINISTIC"}, 120};
    r = kvntest::PlayKitScene(dir, zip, "KitScene/KitScene", {"--deterministic", "--frames", "10"}, play);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("pc data: playing from the PC installation at " + root), std::string::npos) << r.err;
    // The scene archive was read from its extracted copy, byte for byte the one in the ZIP.
    const std::string scene = "/Scenes/KITSCENE/KitScene.zip";
    EXPECT_EQ(RunProcess({"cmp", root + scene, tree + "/Game" + scene}).exitCode, 0) << r.err;
    for (const std::string& name : kvntest::ListDir(root + "/Scenes/KITSCENE"))
        EXPECT_EQ(name.find(".part"), std::string::npos) << name;
    EXPECT_EQ(r.err.find("pc zip: "), std::string::npos) << r.err;
}

}  // namespace
