// The whole program plays the kit's ItemScene under Xvfb for ten deterministic frames: the
// item templates and items are created and listed by the object dump, and the run ends cleanly.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace {

TEST(ItemScenePlay, TemplatesAndItemsRunTenFrames)
{
    kvntest::TempDir dir;
    kvntest::SProcessResult made = kvntest::RunKitInstall({"items", dir / "pc"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const kvntest::SKitPlay play{
        {{"KELVANE_DUMP_OBJECTS", "1"}}, {"KELVANE_CAPTURE_DIR", "KELVANE_CAPTURE_EVERY", "SDL_VIDEO_DRIVER"}, 120};
    kvntest::SProcessResult r = kvntest::PlayKitScene(
        dir, dir / "pc", "ItemScene/ItemScene",
        {"--deterministic", "--frames", "10", "--width", "320", "--height", "240"}, play);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string classes;
    std::regex line("objects: +([^ ]+) ([^ ]+) ");
    for (auto it = std::sregex_iterator(r.err.begin(), r.err.end(), line); it != std::sregex_iterator(); ++it)
        classes += (*it)[1].str() + ":" + (*it)[2].str() + " ";
    for (const char* expected : {"Crate:ZItemTemplate", "Box1:ZItem", "Box2:ZItem", "Rifle:ZItemTemplateWeapon"})
        EXPECT_NE(classes.find(std::string(expected) + " "), std::string::npos) << expected << "\n" << r.err;
    EXPECT_EQ(classes.find("Stray:"), std::string::npos) << "an active plain template deletes itself";
    EXPECT_EQ(r.err.find("scene: cannot load"), std::string::npos) << r.err;
}

}  // namespace
