// Whole program runs on fixture installations of kit scenes: a scene loads from its files (and
// its default camera feeds the render's view 0), a scene change restarts the run with the next
// scene, each run has its own game data, and scenes that cannot load end the program with exit
// code 1 and one line saying why.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace {

using kvntest::SProcessResult;

class ScenePlay : public ::testing::Test {
protected:
    // A fixture installation at `where`: without damage, or with the kind of damage given.
    static bool MakeInstall(const std::string& where, const char* damage = nullptr)
    {
        std::vector<std::string> argv{damage ? "broken" : "install", where};
        if (damage)
            argv.push_back(damage);
        SProcessResult r = kvntest::RunKitInstall(argv);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return r.exitCode == 0;
    }

    // kelvane --play on the installation at `where`, starting in the kit scene.
    SProcessResult Play(const std::string& where, const std::vector<std::string>& extra)
    {
        std::vector<std::string> args{"--deterministic"};
        args.insert(args.end(), extra.begin(), extra.end());
        kvntest::SKitPlay play;
        play.env = {{"SDL_VIDEO_DRIVER", "dummy"}, {"SDL_LOGGING", "app=debug"}, {"KELVANE_DUMP_OBJECTS", "1"}};
        return kvntest::PlayKitScene(m_Dir, where, "KitScene/KitScene", args, play);
    }

    // The log's lines from the pattern's match to their end.
    static std::vector<std::string> Lines(const std::string& err, const std::string& pattern)
    {
        std::vector<std::string> lines;
        std::regex line(pattern + "[^\n]*");
        for (auto it = std::sregex_iterator(err.begin(), err.end(), line); it != std::sregex_iterator(); ++it)
            lines.push_back(it->str());
        return lines;
    }

    kvntest::TempDir m_Dir;
};

TEST_F(ScenePlay, TheKitSceneLoadsWithItsObjectsAndTheDefaultCamera)
{
    ASSERT_TRUE(MakeInstall(m_Dir / "pc"));
    SProcessResult r = Play(m_Dir / "pc", {"--frames", "10"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> expected = {
        "objects: ROOT ZROOM (0, 0, 0)",
        "objects:   Hall ZGROUP (0, 0, 0)",
        "objects:     Lamp ZSTDOBJ (0, 0, 0)",
        "objects:     Crate ZSTDOBJ (0, 0, 0)",
        "objects:   Yard ZSTDOBJ (0, 0, 0)",
        "objects:   DefaultCam ZCAMERA (0, 50, -200)",
    };
    EXPECT_EQ(Lines(r.err, "objects: "), expected) << r.err;
    EXPECT_EQ(Lines(r.err, "scene: cannot load"), std::vector<std::string>{}) << r.err;
    // View 0 comes from the default camera, and every frame after the three undrawn ones runs
    // the render's frame.
    const std::vector<std::string> render = {"render: view 0 made for camera \"DefaultCam\"",
                                             "render: 8 frames rendered"};
    EXPECT_EQ(Lines(r.err, "render: "), render) << r.err;
}

TEST_F(ScenePlay, ASceneChangeRestartsTheRunWithTheNextSceneAndTheCarriedValues)
{
    // DemoFinalTimeOut=50 changes to the start scene in the third frame; the values given on the
    // command line are carried into the restarted run.
    ASSERT_TRUE(MakeInstall(m_Dir / "pc"));
    SProcessResult r = Play(m_Dir / "pc", {"--frames", "6", "--fps", "30", "DemoFinalTimeOut=50", "HeroControlMode=3"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> objects = Lines(r.err, "objects: ");
    const std::vector<std::string> expected = {
        "objects: ROOT ZROOM (0, 0, 0)",      "objects:   Gate ZGROUP (0, 0, 0)",
        "objects:     Post ZSTDOBJ (0, 0, 0)", "objects:   Well ZSTDOBJ (0, 0, 0)",
        "objects:   DefaultCam ZCAMERA (0, 50, -200)",
    };
    ASSERT_GE(objects.size(), 11u) << r.err;
    EXPECT_EQ(objects[1], "objects:   Hall ZGROUP (0, 0, 0)") << r.err;
    EXPECT_EQ(std::vector<std::string>(objects.begin() + 6, objects.begin() + 11), expected) << r.err;
    const std::vector<std::string> runs = Lines(r.err, "main loop: start scene");
    ASSERT_GE(runs.size(), 2u) << r.err;
    EXPECT_EQ(runs[1], "main loop: start scene \"teskerashentally.gms\", project path \"host0:\", hero control mode 3 "
                       "(restart)")
        << r.err;
}

TEST_F(ScenePlay, EachRunMakesItsGameDataAsItsSceneLoadsAndDeletesItWhenItEnds)
{
    // The scene changes restart the run: the game data of each run is made before its scene's
    // objects exist and deleted after its last frame, at the restart or, for the last run, at the
    // quit.
    ASSERT_TRUE(MakeInstall(m_Dir / "pc"));
    SProcessResult r = Play(m_Dir / "pc", {"--frames", "6", "--fps", "30", "DemoFinalTimeOut=50"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> seen;
    for (const std::string& line : Lines(r.err, "(game data: |objects: ROOT |main loop: engine run ended)"))
        seen.push_back(line.substr(0, line.find(" after ")));
    const std::vector<std::string> run = {"game data: ZTK3GameData made", "objects: ROOT ZROOM (0, 0, 0)",
                                          "main loop: engine run ended", "game data: deleted"};
    ASSERT_GE(seen.size(), 2 * run.size()) << r.err;
    ASSERT_EQ(seen.size() % run.size(), 0u) << r.err;
    for (size_t at = 0; at < seen.size(); at += run.size())
        EXPECT_EQ(std::vector<std::string>(seen.begin() + long(at), seen.begin() + long(at + run.size())), run) << r.err;
}

// Scenes that cannot load: the kind of damage and the start of the one line that says why.
struct SBrokenScene {
    const char* damage;
    const char* line;
};

class ScenePlayBroken : public ScenePlay, public ::testing::WithParamInterface<SBrokenScene> {};

TEST_P(ScenePlayBroken, EndsWithOneLineAndExitCodeOne)
{
    ASSERT_TRUE(MakeInstall(m_Dir / "pc", GetParam().damage));
    SProcessResult r = Play(m_Dir / "pc", {"--frames", "10"});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    std::vector<std::string> lines = Lines(r.err, "scene: ");
    ASSERT_EQ(lines.size(), 1u) << r.err;
    EXPECT_EQ(lines[0].rfind(GetParam().line, 0), 0u) << r.err;
    EXPECT_EQ(Lines(r.err, "objects: ").size(), 0u);
    EXPECT_EQ(Lines(r.err, "main loop: start scene").size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Damage, ScenePlayBroken,
    ::testing::Values(
        SBrokenScene{"no-sup", "scene: cannot load host0:SCENES\\KitScene\\KitScene.gms: the support file "
                               "host0:SCENES\\KitScene\\KitScene.sup is missing"},
        SBrokenScene{"short-objects", "scene: cannot load host0:SCENES\\KitScene\\KitScene.gms: the objects file "
                                      "is cut short or damaged"},
        SBrokenScene{"bad-material", "scene: cannot load host0:SCENES\\KitScene\\KitScene.gms: a header offset "
                                     "lies outside the static buffer"},
        SBrokenScene{"bad-static", "scene: cannot load host0:SCENES\\KitScene\\KitScene.gms: a header offset "
                                   "lies outside the static buffer"},
        SBrokenScene{"bad-prims", "scene: cannot load host0:SCENES\\KitScene\\KitScene.gms: the prims file is not "
                                  "a prim file"},
        SBrokenScene{"bad-index", "scene: objects data unusable: record of object 0 at 67108860 outside"},
        SBrokenScene{"bad-define", "scene: define \"KitOdd\" has the unknown type 99"}),
    [](const ::testing::TestParamInfo<SBrokenScene>& info) {
        std::string name = info.param.damage;
        for (char& c : name)
            c = c == '-' ? '_' : c;
        return name;
    });

}  // namespace
