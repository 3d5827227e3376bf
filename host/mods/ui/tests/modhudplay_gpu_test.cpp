// The whole program on the kit's PlayerScene with the mod kit.ui (tests/fixtures/mods/kitui.py),
// captured with the overlay: the mod's window "T" in its theme's active title red, its HUD
// rectangle and PNG in their colours at their HUD rectangles, the rain's streaks, the ally marker
// and the action prompt; none of the rain or the marker before the scene has loaded.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct SShows {
    const char* m_pWhat;
    const char* m_pColour;
    const char* m_pTolerance;
    const char* m_aBox[4];   // fractions of the picture
    const char* m_pLeast;
};

TEST(ModHudPlay, TheModsWindowHudRainMarkerAndPromptShowOverThePicture)
{
    kvntest::TempDir dir;
    const kvntest::SProcessResult made = kvntest::RunKitInstall({"player", dir / "pc"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const kvntest::SProcessResult mod = kvntest::RunPython({kvntest::FixturePath("mods/kitui.py"), dir / "mods"});
    ASSERT_EQ(mod.exitCode, 0) << mod.err;
    const std::string captures = dir / "captures";
    kvntest::SKitPlay play;
    play.env = {{"KELVANE_CAPTURE_OVERLAY", "1"}};
    play.unsetEnv = {"KELVANE_MODS_DIR", "KELVANE_BUILTIN_MODS_DIR", "KELVANE_NO_MODS", "KELVANE_ENABLE_MOD",
                     "KELVANE_ONLY_MODS", "KELVANE_INPUT_SCRIPT", "KELVANE_CAPTURE_DIR", "KELVANE_CAPTURE_EVERY",
                     "KELVANE_DEBUG_UI", "SDL_VIDEO_DRIVER"};
    play.timeoutSeconds = 120;
    const kvntest::SProcessResult r = kvntest::PlayKitScene(
        dir, dir / "pc", "PlayerScene/PlayerScene",
        {"--deterministic", "--frames", "40", "--width", "640", "--height", "480", "--aa", "off", "--mods-dir",
         dir / "mods", "--enable-mod", "kit.ui", "--capture-dir", captures, "--capture-every", "40"},
        play);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(kvntest::LogLines(r.err, "\\[mod:kit\\.ui\\] allies [0-9]+"), std::vector<std::string>{"[mod:kit.ui] allies 1"});
    const std::vector<std::string> files = kvntest::ListDir(captures);
    ASSERT_EQ(files.size(), 2u);
    const std::string first = captures + "/" + files.front();
    const std::string last = captures + "/" + files.back();
    // 640 x 480: HUD units are the window's; the window's title bar is at (40..240, 40..60).
    const SShows shows[] = {
        {"title bar", "941119", "2", {"0.07", "0.09", "0.37", "0.13"}, "2500"},
        {"HUD rectangle", "20C040", "2", {"0.03", "0.31", "0.125", "0.39"}, "1800"},
        {"PNG", "FF00FF", "2", {"0.16", "0.31", "0.21", "0.39"}, "1000"},
        {"rain", "rain", "0", {"0.4", "0.0", "1.0", "0.12"}, "40"},
        {"ally marker", "cyan", "0", {"0.45", "0.2", "0.6", "0.3"}, "20"},
        {"prompt text", "EECA4C", "40", {"0.42", "0.76", "0.58", "0.82"}, "10"},
    };
    for (const SShows& s : shows) {
        const kvntest::SProcessResult shown =
            kvntest::RunPython({kvntest::FixturePath("mods/kituishows.py"), last, s.m_pColour, s.m_pTolerance,
                                s.m_aBox[0], s.m_aBox[1], s.m_aBox[2], s.m_aBox[3], s.m_pLeast});
        EXPECT_EQ(shown.exitCode, 0) << s.m_pWhat << " " << shown.out << shown.err;
    }
    for (const SShows& s : {shows[3], shows[4]}) {
        const kvntest::SProcessResult before =
            kvntest::RunPython({kvntest::FixturePath("mods/kituishows.py"), first, s.m_pColour, s.m_pTolerance,
                                s.m_aBox[0], s.m_aBox[1], s.m_aBox[2], s.m_aBox[3], "1"});
        EXPECT_NE(before.exitCode, 0) << s.m_pWhat << " " << before.out;
    }
}

}  // namespace
