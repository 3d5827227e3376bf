// The whole program plays the kit's WeaponScene under Xvfb for ten deterministic frames: the
// weapon test rig's weapon item, the ammunition, the container and its box are listed by the
// object dump, and the run ends cleanly.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace weaponplaytest {

TEST(WeaponScenePlay, TheRigAndItsWeaponRunTenFrames)
{
    kvntest::TempDir dir;
    kvntest::SProcessResult made = kvntest::RunKitInstall({"weapons", dir / "pc"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const kvntest::SKitPlay play{
        {{"KELVANE_DUMP_OBJECTS", "1"}}, {"KELVANE_CAPTURE_DIR", "KELVANE_CAPTURE_EVERY", "SDL_VIDEO_DRIVER"}, 120};
    kvntest::SProcessResult r = kvntest::PlayKitScene(
        dir, dir / "pc", "WeaponScene/WeaponScene",
        {"--deterministic", "--frames", "10", "--width", "320", "--height", "240"}, play);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string classes;
    std::regex line("objects: +([^ ]+) ([^ ]+) ");
    for (auto it = std::sregex_iterator(r.err.begin(), r.err.end(), line); it != std::sregex_iterator(); ++it)
        classes += (*it)[1].str() + ":" + (*it)[2].str() + " ";
    // The rig's item takes its template's name.
    for (const char* expected : {"Pistol:ZItemTemplateWeapon", "Pistol:ZItemWeapon", "Rounds:ZItemTemplateAmmo",
                                 "Box:ZItemAmmo", "Chest:ZItemTemplateContainer", "Locker:ZItemContainer"})
        EXPECT_NE(classes.find(std::string(expected) + " "), std::string::npos) << expected << "\n" << r.err;
    EXPECT_EQ(r.err.find("scene: cannot load"), std::string::npos) << r.err;
}

}  // namespace weaponplaytest
