// The whole program plays the kit's MapPlay (tests/fixtures/scenekit/mapplayscene.py) under Xvfb
// with the in-game map open ("--menu map") and a mod reading it through kvn.world.map_icons and
// kvn.world.map_labels: the icons are the ones the map draws (MapPlay's own test checks them in
// its captures), the quad's exit icon and the yard crate's point of interest at their objects'
// world positions (map.json's "quad" and "crate"), the exit gathered with or without the
// navigation option (its icon type is one the map always gathers); the label is the quad's
// "%EXIT" as the map shows it, on the player's map group.
#include "game/gui/toolkit/tests/fonttestsupport.h"
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char* const kMapLua =
    "local frame = 0\n"
    "local function icons(o)\n"
    "  local s = ''\n"
    "  for _, i in ipairs(kvn.world.map_icons(o)) do\n"
    "    s = s .. string.format(' %s:%s %.0f %.0f %.0f', i.kind, i.role, i.x, i.y, i.z)\n"
    "  end\n"
    "  return s\n"
    "end\n"
    "kvn.on('frame', function()\n"
    "  frame = frame + 1\n"
    "  if frame ~= 10 then return end\n"
    "  print('icons' .. icons())\n"
    "  print('with navigation' .. icons({navigation = true}))\n"
    "  local s = ''\n"
    "  for _, l in ipairs(kvn.world.map_labels()) do\n"
    "    s = s .. string.format(' %s %.0f %.0f %.0f %s', l.text, l.x, l.y, l.z, tostring(l.current))\n"
    "  end\n"
    "  print('labels' .. s)\n"
    "end)\n";

TEST(ModMapPlay, AModReadsTheIconsAndLabelsTheOpenMapShows)
{
    kvntest::TempDir dir;
    const kvntest::SProcessResult made = kvntest::RunPython(
        {kvntest::FixturePath("scenekit/mapplayscene.py"), "build", dir / "pc", kvntest::FontFace()});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    ASSERT_TRUE(kvntest::WriteKitFolderMod(dir, "kit.map", "kit.map", "Kit map", kMapLua));
    kvntest::SKitPlay play;
    play.timeoutSeconds = 180;
    play.unsetEnv = {"KELVANE_MODS_DIR", "KELVANE_BUILTIN_MODS_DIR", "KELVANE_NO_MODS", "KELVANE_ENABLE_MOD",
                     "KELVANE_ONLY_MODS"};
    const kvntest::SProcessResult r = kvntest::PlayKitScene(
        dir, dir / "pc", "MapPlay/MapPlay",
        {"--deterministic", "--frames", "20", "--width", "320", "--height", "240", "--aa", "off", "--menu", "map",
         "--mods-dir", dir / "mods", "--enable-mod", "kit.map"},
        play);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("cli: opened in-game map"), std::string::npos) << r.err;
    // map.json: the quad at (0, 110, -600), the crate at (20000, 0, 0).
    EXPECT_EQ(kvntest::LogLines(r.err, "\\[mod:kit\\.map\\] [^\n]*"),
              (std::vector<std::string>{
                  "[mod:kit.map] icons exit: 0 110 -600 point_of_interest: 20000 0 0",
                  "[mod:kit.map] with navigation exit: 0 110 -600 point_of_interest: 20000 0 0",
                  "[mod:kit.map] labels EXIT 0 110 -600 true"}))
        << r.err;
}

}  // namespace
