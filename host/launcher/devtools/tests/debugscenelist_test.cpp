// The Scenarios tab's scene list on disc folders written by tests/fixtures/scenelistdisc.py: the
// scenes of SCENES and of its level folders by the names inside their archives, sorted without
// case, without the loader, error-message and ALLLEVEL scenes, each once, at most 192.
#include "host/launcher/devtools/debugoverlay.h"

#include "host/disc.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <SDL3/SDL_stdinc.h>

#include <string>
#include <vector>

namespace {

// The list filled from the disc folder the fixture's `command` writes.
std::vector<std::string> ListedScenesOf(const char* command)
{
    kvntest::TempDir dir;
    const kvntest::SProcessResult made =
        kvntest::RunPython({kvntest::FixturePath("scenelistdisc.py"), command, dir / "disc"});
    EXPECT_EQ(made.exitCode, 0) << made.err;
    EXPECT_TRUE(DiscOpen((dir / "disc").c_str()));
    std::vector<std::string> scenes;
    const uint32_t count = DebugScenarioRefreshScenes();
    for (uint32_t i = 0; i < count; ++i)
        scenes.emplace_back(DebugScenarioScene(i));
    EXPECT_EQ(DebugScenarioScene(count), nullptr);
    DiscClose();
    return scenes;
}

TEST(DebugSceneList, ScenesOfTheDiscAndItsLevelFoldersSortedWithoutCase)
{
    std::vector<std::string> scenes = ListedScenesOf("edges");
    ASSERT_EQ(scenes.size(), 6u);
    // "Beta" and "BETA" differ only in case: whichever the folder lists first stays.
    EXPECT_TRUE(scenes[1] == "Beta" || scenes[1] == "BETA") << scenes[1];
    scenes[1] = "Beta";
    EXPECT_EQ(scenes,
              (std::vector<std::string>{"alpha", "Beta", "Gamma", "M01/M01_Main", "m02/Intro", "TeskerAshenTally"}));
}

TEST(DebugSceneList, AFullListKeepsOneHundredNinetyTwoInOrder)
{
    const std::vector<std::string> scenes = ListedScenesOf("many");
    ASSERT_EQ(scenes.size(), 192u);
    for (size_t i = 1; i < scenes.size(); ++i)
        EXPECT_LT(SDL_strcasecmp(scenes[i - 1].c_str(), scenes[i].c_str()), 0) << i;
}

}  // namespace
