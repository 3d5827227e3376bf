// The whole program, drawn under Xvfb, on the kit level's door variant whose guard never sets off
// (`kitinstall.py worlddoorlevel`): the door in the doorway between Hall and Store stays shut
// until a mod opens it with kvn.world.set_door. The scene camera's capture before the mod acts
// shows the leaf in the doorway and nothing of Store; the one after it shows Store's back wall
// and floor through the doorway, the leaf turned edge-on (tests/fixtures/kitdoorcapture.py, the
// doorway's rectangle from the kit's own projection). The same run casts kvn.world.raycast
// down onto Hall's floor through a mod prop standing on it (a GLB crate of kvn.props.spawn,
// loaded when first drawn): the prop, nearer than the floor, is the hit, named "prop:" and its
// id with ref 0 and its top face's normal; a ray beside it meets the floor.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The mod opens the door on its 130th frame, after the capture of frame 120 (the scene camera's
// first after the cut sequence); the leaf has swung open by frame 200 and waits there five
// seconds before it closes by itself, so the capture of frame 240 sees it open.
const char* const kDoorLua =
    "local frame, door = 0, nil\n"
    "kvn.on('frame', function()\n"
    "  frame = frame + 1\n"
    "  if frame == 1 then\n"
    "    door = kvn.world.ref('DoorLeaf')\n"
    "    print('door open ' .. tostring(kvn.world.door(door).open))\n"
    "    print('prop ' .. tostring(kvn.props.spawn('crate', 'models/crate.glb', -250, 20, 300, 0, 0, 0, 1, false)))\n"
    "  elseif frame == 60 then\n"
    "    for _, x in ipairs({-250, -200}) do\n"
    "      local hit = kvn.world.raycast(x, 100, 300, x, -50, 300)\n"
    "      print(string.format('ray at %d: %s ref %s y %.0f normal %.0f %.0f %.0f actor %s', x, hit.name,\n"
    "                          hit.ref == 0 and '0' or 'set', hit.y, hit.nx + 0, hit.ny + 0, hit.nz + 0,\n"
    "                          tostring(hit.is_actor)))\n"
    "    end\n"
    "  elseif frame == 130 then\n"
    "    print('set_door open ' .. tostring(kvn.world.set_door(door, 'open')))\n"
    "  elseif frame == 235 then\n"
    "    print('door open ' .. tostring(kvn.world.door(door).open))\n"
    "  end\n"
    "end)\n";

TEST(ModDoorPlay, TheDoorAModOpensShowsTheOtherRoomThroughTheDoorway)
{
    kvntest::TempDir dir;
    const kvntest::SProcessResult made = kvntest::RunKitInstall({"worlddoorlevel", dir / "pc"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    ASSERT_TRUE(kvntest::WriteKitFolderMod(dir, "kit.door", "kit.door", "Kit door", kDoorLua));
    ASSERT_TRUE(kvntest::MakeDirs(dir / "mods/kit.door/models"));
    const kvntest::SProcessResult crate = kvntest::RunPython(
        {kvntest::FixturePath("glbfile.py"), "crate", dir / "mods/kit.door/models/crate.glb", "200", "40", "200", "20"});
    ASSERT_EQ(crate.exitCode, 0) << crate.err;
    kvntest::SKitPlay play;
    play.unsetEnv = {"KELVANE_MODS_DIR", "KELVANE_BUILTIN_MODS_DIR", "KELVANE_NO_MODS", "KELVANE_ENABLE_MOD",
                     "KELVANE_ONLY_MODS", "KELVANE_INPUT_SCRIPT", "KELVANE_CAPTURE_DIR", "KELVANE_CAPTURE_EVERY",
                     "SDL_VIDEO_DRIVER"};
    play.timeoutSeconds = 400;  // a drawn run of the whole kit level: slow under a loaded machine
    const std::string captures = dir / "captures";
    const kvntest::SProcessResult r = kvntest::PlayKitScene(
        dir, dir / "pc", "KitDoorLevel/KitDoorLevel",
        {"--deterministic", "--frames", "240", "--width", "400", "--height", "240", "--aa", "off", "--mods-dir",
         dir / "mods", "--enable-mod", "kit.door", "--capture-dir", captures, "--capture-every", "120"},
        play);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(kvntest::LogLines(r.err, "\\[mod:kit\\.door\\] [^\n]*"),
              (std::vector<std::string>{
                  "[mod:kit.door] door open false", "[mod:kit.door] prop true",
                  "[mod:kit.door] ray at -250: prop:crate ref 0 y 40 normal 0 1 0 actor false",
                  "[mod:kit.door] ray at -200: HallFloor ref set y 0 normal 0 1 0 actor false",
                  "[mod:kit.door] set_door open true", "[mod:kit.door] door open true"}))
        << r.err;
    const kvntest::SProcessResult shut =
        kvntest::RunPython({kvntest::FixturePath("kitdoorcapture.py"), "shut", captures + "/frame00120.png"});
    EXPECT_EQ(shut.exitCode, 0) << shut.out << shut.err;
    const kvntest::SProcessResult open =
        kvntest::RunPython({kvntest::FixturePath("kitdoorcapture.py"), "open", captures + "/frame00240.png"});
    EXPECT_EQ(open.exitCode, 0) << open.out << open.err;
}

}  // namespace
