// The whole program plays the kit's HudScene (tests/fixtures/scenekit/hudscene.py): the
// on-screen display of a mission scene drawn through its own camera in render view 666, its
// health frame and compass frame, health and suspicion bars, compass strip and letters. Runs at
// 640 x 480 and 1280 x 720, with pc_hud_size on (the HUD is the window) and off (the console's
// 512 x 448 HUD in the 4:3 picture, the compass at the window's right edge), deterministic, on an
// Xvfb screen of their own that is larger than the window (a window is fitted inside the
// desktop with a margin). Each capture is checked against where the layout puts the elements
// (tests/fixtures/hudcapture.py) and matches its golden picture; a second run repeats it byte
// for byte.
#include "game/gui/toolkit/tests/fonttestsupport.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hudscenetest {

class HudScenePlay : public ::testing::Test {
protected:
    void SetUp() override
    {
        const kvntest::SProcessResult made = kvntest::RunPython(
            {kvntest::FixturePath("scenekit/hudscene.py"), "build", m_Dir / "pc", kvntest::FontFace()});
        ASSERT_EQ(made.exitCode, 0) << made.err;
    }
    // Plays 40 frames at w x h, capturing frames 0, 20 and 40 into <dir>/<name>; the last one.
    std::string Play(const std::string& name, const char* w, const char* h, bool hudSize)
    {
        kvntest::SProcessOptions options;
        options.env = {{"HOME", m_Dir.path()}};
        options.unsetEnv = {"KELVANE_USER_DIR", "KELVANE_CONFIG", "KELVANE_SETTINGS", "KELVANE_FRAMES",
                            "KELVANE_CAPTURE_DIR", "KELVANE_CAPTURE_EVERY", "SDL_VIDEO_DRIVER", "KELVANE_CAMERA",
                            "KELVANE_HIDE_ENTRY", "KELVANE_INPUT_SCRIPT"};
        options.timeoutSeconds = 180;
        std::vector<std::string> argv = {"xvfb-run", "-a", "-s", "-screen 0 1920x1080x24 -nolisten tcp -noreset",
                                         kvntest::KelvanePath(), "--user-dir", m_Dir / "user", "--play",
                                         "--pc-install", m_Dir / "pc", "--scene", "HudScene/HudScene",
                                         "--deterministic", "--frames", "40", "--width", w, "--height", h,
                                         "--capture-dir", m_Dir / name, "--capture-every", "20"};
        if (!hudSize)
            argv.insert(argv.end(), {"--set", "pc_hud_size=0"});
        const kvntest::SProcessResult r = kvntest::RunProcess(argv, options);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        const std::string picture = std::string("picture ") + w + " x " + h;
        EXPECT_NE(r.err.find(picture), std::string::npos) << r.err;
        return m_Dir / name + "/frame00040.png";
    }
    void ExpectPlaced(const std::string& capture, bool hudSize)
    {
        const kvntest::SProcessResult seen = kvntest::RunPython(
            {kvntest::FixturePath("hudcapture.py"), m_Dir / "pc/hud.json", capture, hudSize ? "on" : "off"});
        EXPECT_EQ(seen.exitCode, 0) << capture << "\n" << seen.out << seen.err;
    }
    void ExpectGolden(const std::string& capture, const std::string& golden)
    {
        const kvntest::SProcessResult same = kvntest::RunPython(
            {kvntest::FixturePath("pngcompare.py"), capture, kvntest::SourceDir() + "/game/gui/hud/tests/data/" + golden,
             capture + ".diff.png"});
        EXPECT_EQ(same.exitCode, 0) << capture << "\n" << same.out << same.err;
    }
    kvntest::TempDir m_Dir;
};

TEST_F(HudScenePlay, TheHudStandsWhereTheLayoutPutsItWithAndWithoutThePcHudSize)
{
    const struct {
        const char* m_szName;
        const char* m_szWidth;
        const char* m_szHeight;
        bool m_bHudSize;
    } kRuns[] = {{"on640", "640", "480", true},
                 {"off640", "640", "480", false},
                 {"on1280", "1280", "720", true},
                 {"off1280", "1280", "720", false}};
    for (const auto& run : kRuns) {
        SCOPED_TRACE(run.m_szName);
        const std::string capture = Play(run.m_szName, run.m_szWidth, run.m_szHeight, run.m_bHudSize);
        ExpectPlaced(capture, run.m_bHudSize);
        ExpectGolden(capture, std::string("hudscene_") + (run.m_bHudSize ? "on_" : "off_") + run.m_szWidth + "x" +
                                  run.m_szHeight + ".png");
    }
    // The same run again gives the same picture, byte for byte.
    const std::string again = Play("again", "640", "480", true);
    std::string first, second;
    ASSERT_TRUE(kvntest::ReadFile(m_Dir / "on640/frame00040.png", &first));
    ASSERT_TRUE(kvntest::ReadFile(again, &second));
    EXPECT_TRUE(first == second);
}

}  // namespace hudscenetest
