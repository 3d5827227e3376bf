// The whole program on the kit level's world variant (its walker never sets off on its scripted
// path) with the mod kit.world (tests/fixtures/mods/kitworld.py): a mod sees the level's game actor
// and security camera as tables, switches the camera off (and it stays off while the level runs),
// moves the actor and gives it a patrol, which it walks point by point; the walker's lines of the
// end-of-run object dump must equal tests/fixtures/mods/kitworld.dump (KELVANE_UPDATE_TRACE=1 writes
// the file in the source tree instead). The same run sounds the level's fire alarm and siren, locks
// the door leaf and opens it (an opener that does not resolve leaves it locked), lists the lamp
// linked to a crate, swaps the two loose items and casts a ray that meets the walker before the
// wall behind it, one that meets the east wall (given collision in this variant) and one that meets
// the floor (both report their face's outward normal), finds the walker by its scene path, has an
// infinite coordinate and a 260-byte scene path refused; it lists the window guide, changes the
// weapon template's stats through a weapon item and by part of its name (the list has neither
// near_range nor velocity), gives money down to 0, cannot remove a pen lying on the floor from
// the inventory, gives the player a pen he holds at the next safe point (a
// held item swaps with nothing) and spawns an item by its template's name in another case. After
// the patrol the walker is the player's ally: it closes to within 165 of him and keeps there
// while the input script walks him 50 units on.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> WorldModLines(const std::string& log)
{
    std::vector<std::string> out;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("[mod:kit.world] ", 0) == 0)
            out.push_back(line);
    return out;
}

// The end-dump lines of the walker and its group.
std::string WalkerDump(const std::string& log)
{
    std::string out;
    for (const std::string& line : kvntest::EndDump(log))
        if (line.find("Walker") != std::string::npos)
            out += line + "\n";
    return out;
}

TEST(ModWorldPlay, AModListsTheLevelsActorAndCameraAndSwitchesTheCameraOff)
{
    kvntest::TempDir dir;
    const kvntest::SProcessResult made = kvntest::RunKitInstall({"worldlevel", dir / "pc"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const kvntest::SProcessResult mod = kvntest::RunPython({kvntest::FixturePath("mods/kitworld.py"), dir / "mods", dir / "input.txt"});
    ASSERT_EQ(mod.exitCode, 0) << mod.err;
    kvntest::SKitPlay play;
    play.env = {{"SDL_VIDEO_DRIVER", "dummy"}, {"KELVANE_DUMP_OBJECTS", "1"}};
    play.unsetEnv = {"KELVANE_MODS_DIR", "KELVANE_BUILTIN_MODS_DIR", "KELVANE_NO_MODS", "KELVANE_ENABLE_MOD",
                     "KELVANE_ONLY_MODS", "KELVANE_INPUT_SCRIPT", "KELVANE_CAPTURE_DIR", "KELVANE_CAPTURE_EVERY"};
    const kvntest::SProcessResult r = kvntest::PlayKitScene(
        dir, dir / "pc", "KitLevel/KitLevel",
        {"--deterministic", "--frames", "220", "--width", "320", "--height", "240", "--aa", "off", "--mods-dir",
         dir / "mods", "--enable-mod", "kit.world", "--input-script", dir / "input.txt"},
        play);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The level puts the Walker's group at (0, 0, 200); the patrol runs at 140 units a second
    // (60 frames a second), from z = 150 to within 25 of 250, waits 0.1 s, and back to within 25
    // of 150. The level's alarms are FireAlarm_01 and Siren; the lamp lights every mesh. Its
    // actors are listed last placed first: the guards' body and two guards of its Store (the
    // quarters' guard, the lane guard), the dogs' four (the poodle, its owner, the two dogs), the
    // use points' two civilians, the ten civilians and three rats of its Store, then the Hall's
    // two guards and the Walker.
    const std::vector<std::string> expected = {
        "[mod:kit.world] actors GuardBody GuardQuarter GuardLane DogPoodle DogOwner DogStray DogGuard UseVisitor UseSmokerA Civ9 "
        "Civ8 Civ7 Civ6 Civ5 Civ4 Civ3 Civ2 Civ1 Civ0 Rat2 Rat1 Rat0 GuardHall GuardFrisk Walker | cameras 1 CameraHead true",
        "[mod:kit.world] camera off true false",
        "[mod:kit.world] walker at 0 0 200",
        "[mod:kit.world] path true explode 0 0 short ray nil",
        "[mod:kit.world] refused (finite number expected) (scene path too long)",
        "[mod:kit.world] moved true to 0 0 150",
        "[mod:kit.world] patrol true",
        "[mod:kit.world] alarms 2",
        "[mod:kit.world] door locked true open by nobody false still locked true",
        "[mod:kit.world] door OPEN by walker true",
        "[mod:kit.world] crate lights Lamp",
        "[mod:kit.world] swap true pen in the sidearm place true",
        "[mod:kit.world] ray Walker actor true",
        "[mod:kit.world] east ray WallEast at 490 normal 0 0 -1",
        "[mod:kit.world] floor ray HallFloor at 0 normal 0 1 0",
        "[mod:kit.world] guides window -250 90 490",
        // The level's four guns and its Sidearm are items of one weapon template.
        "[mod:kit.world] weapons 1 Gun_Browning_01: by item true range 5000, by name true damage 12, near_range nil "
        "velocity nil",
        "[mod:kit.world] money 0 remove floor pen false",
        "[mod:kit.world] give pen true inventory now 0",
        "[mod:kit.world] spawned at 20 0 100 unknown nil",
        "[mod:kit.world] held Item_Pen_01 swap false",
        "[mod:kit.world] spawned item Item_Pen_01 owned false",
        "[mod:kit.world] camera still off true",
        "[mod:kit.world] reached 250 by frame 34",
        "[mod:kit.world] reached 150 by frame 65",
        // 278 from the player when the patrol ends; 195 a second brings it to 165 by frame 118
        // (the step stops 140 short and the rule only acts beyond 165).
        "[mod:kit.world] ally from frame 66 at 278 true",
        "[mod:kit.world] ally at frame 118: 162",
        "[mod:kit.world] ally at frame 220: 165",
        "[mod:kit.world] ally kept 162 to 165; the player walked 50",
    };
    EXPECT_EQ(WorldModLines(r.err), expected) << r.err;
    const std::string golden = kvntest::FixturePath("mods/kitworld.dump");
    const std::string dump = WalkerDump(r.err);
    if (std::getenv("KELVANE_UPDATE_TRACE")) {
        std::ofstream(golden, std::ios::binary) << dump;
    } else {
        std::string want;
        ASSERT_TRUE(kvntest::ReadFile(golden, &want)) << golden;
        EXPECT_EQ(dump, want) << r.err;
    }
}

// A mod asks for a scene by a name that climbs out of the installation's scene folder to a copy
// of the kit level lying there: the disc's open refuses any name with a "." or ".." part, so the
// copy is never read and the scene is not found (a scene that cannot load ends the run, as any
// missing scene does).
TEST(ModWorldPlay, ASceneNameLeavingTheDiscIsNotOpenedEvenWhenTheFileIsThere)
{
    kvntest::TempDir dir;
    const kvntest::SProcessResult made = kvntest::RunKitInstall({"worldlevel", dir / "pc"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    // pc/Scenes/../../outside is the test's own folder "outside".
    ASSERT_TRUE(kvntest::MakeDirs(dir / "outside"));
    for (const std::string& name : kvntest::ListDir(dir / "pc/Scenes/KITLEVEL")) {
        std::string data;
        ASSERT_TRUE(kvntest::ReadFile(dir / ("pc/Scenes/KITLEVEL/" + name), &data)) << name;
        ASSERT_TRUE(kvntest::WriteFile(dir / ("outside/" + name), data)) << name;
    }
    ASSERT_TRUE(kvntest::MakeDirs(dir / "mods/kit.climb/scripts"));
    ASSERT_TRUE(kvntest::WriteFile(dir / "mods/kit.climb/mod.json", "{\"id\": \"kit.climb\", \"name\": \"Climb\"}"));
    ASSERT_TRUE(kvntest::WriteFile(dir / "mods/kit.climb/scripts/main.lua",
                                   "local frame = 0\n"
                                   "kvn.on('frame', function()\n"
                                   "  frame = frame + 1\n"
                                   "  if frame == 10 then kvn.scene.load('../../outside/KitLevel') end\n"
                                   "end)\n"));
    kvntest::SKitPlay play;
    play.env = {{"SDL_VIDEO_DRIVER", "dummy"}};
    play.unsetEnv = {"KELVANE_MODS_DIR", "KELVANE_BUILTIN_MODS_DIR", "KELVANE_NO_MODS", "KELVANE_ENABLE_MOD",
                     "KELVANE_ONLY_MODS", "KELVANE_INPUT_SCRIPT", "KELVANE_CAPTURE_DIR", "KELVANE_CAPTURE_EVERY"};
    const kvntest::SProcessResult r = kvntest::PlayKitScene(
        dir, dir / "pc", "KitLevel/KitLevel",
        {"--deterministic", "--frames", "40", "--width", "320", "--height", "240", "--aa", "off", "--mods-dir",
         dir / "mods", "--enable-mod", "kit.climb"},
        play);
    EXPECT_NE(r.err.find("scene: cannot load host0:SCENES\\..\\..\\outside\\KitLevel: the support file "
                         "host0:SCENES\\..\\..\\outside\\KitLevel.sup is missing"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.exitCode, 0) << r.err;
}

}  // namespace
