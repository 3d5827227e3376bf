// The menu mouse and the menu test window in a real run of the kit's menu scene under a window
// system: KELVANE_MENU_TEST_WINDOW opens a window at a set menu-mouse frame and says so, and an
// input script that moves the pointer over the main window's third entry focuses it and a click
// selects it (the entry quits the game), and a click checks a check box. The captures are
// checked against the window layout (tests/fixtures/menucapture.py) and a golden picture.
#include "game/gui/toolkit/tests/fonttestsupport.h"
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <SDL3/SDL_stdinc.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace menumousetest {

// The menu scene's load presents eight frames of steps through its objects.
constexpr int kLoadObjectSteps = 8;

class MenuMousePlay : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_pKit = new kvntest::TempDir();
        s_Made = kvntest::RunPython(
            {kvntest::FixturePath("scenekit/menuscene.py"), "build", *s_pKit / "pc", kvntest::FontFace()});
    }
    static void TearDownTestSuite()
    {
        delete s_pKit;
        s_pKit = nullptr;
    }
    void SetUp() override { ASSERT_EQ(s_Made.exitCode, 0) << s_Made.err; }
    static std::string Install() { return *s_pKit / "pc"; }
    // Plays a few frames at 320 x 240 with the input script, capturing every second frame.
    kvntest::SProcessResult Play(const std::string& captures, const std::string& script, int frames,
                                 std::vector<std::pair<std::string, std::string>> env = {})
    {
        const std::string path = m_Dir / (captures + ".txt");
        std::ofstream(path) << script;
        const std::vector<std::string> args = {"--deterministic", "--frames", std::to_string(frames), "--width", "320",
                                               "--height", "240", "--aa", "off", "--capture-dir", m_Dir / captures,
                                               "--capture-every", "2", "--capture-limit", "200", "--input-script", path};
        env.push_back({"SDL_LOGGING", "app=debug"});
        const kvntest::SKitPlay play{env,
                                     {"KELVANE_CAPTURE_DIR", "KELVANE_CAPTURE_EVERY", "SDL_VIDEO_DRIVER", "KELVANE_CAMERA",
                                      "KELVANE_HIDE_ENTRY", "KELVANE_INPUT_SCRIPT"},
                                     240};
        return kvntest::PlayKitScene(m_Dir, Install(), "KitTeskerAshentally/KitTeskerAshentally", args, play);
    }
    // The capture of `frame`, a frame of the run as the scene's frames count (from the load's
    // first frame on, its eight steps through the menu scene's objects included), under the name
    // the captures give it: the loading screen's steps through the objects are not numbered.
    std::string Capture(const std::string& captures, const char* frame)
    {
        const int number = std::atoi(frame + 5) - kLoadObjectSteps;
        char name[32];
        SDL_snprintf(name, sizeof name, "frame%05d.png", number);
        return m_Dir / captures + "/" + name;
    }
    // The rows of the capture that show the focus colour (yellow: red well above blue) lie
    // within [top, bottom]: the focused entry's line (KitMain's lines lie at rows 152-161,
    // 183-195 and 214-225 of a 320 x 240 run's capture).
    void ExpectFocusRows(const std::string& capture, int top, int bottom)
    {
        const char* code =
            "import sys; sys.path.insert(0, sys.argv[1]); import pngfile, numpy as np\n"
            "w, h, px = pngfile.read(open(sys.argv[2], 'rb').read())\n"
            "a = np.frombuffer(px, np.uint8).reshape(h, w, -1).astype(int)\n"
            "rows = np.where((a[:, :, 0] > a[:, :, 2] + 60).any(axis=1))[0]\n"
            "ok = len(rows) > 0 and rows.min() >= int(sys.argv[3]) and rows.max() <= int(sys.argv[4])\n"
            "print('focus rows', (rows.min(), rows.max()) if len(rows) else None)\n"
            "sys.exit(0 if ok else 1)\n";
        const kvntest::SProcessResult seen = kvntest::RunPython(
            {"-c", code, kvntest::SourceDir() + "/tests/fixtures", capture, std::to_string(top), std::to_string(bottom)});
        EXPECT_EQ(seen.exitCode, 0) << capture << "\n" << seen.out << seen.err;
    }
    // The menu-space pointer (x, y), turned into capture pixels, lies inside the box of the
    // focus colour's pixels: the entry the hit test found is the one drawn under the pointer.
    void ExpectPointerOnFocus(const std::string& capture, float x, float y)
    {
        const char* code =
            "import sys; sys.path.insert(0, sys.argv[1]); import pngfile, numpy as np\n"
            "w, h, px = pngfile.read(open(sys.argv[2], 'rb').read())\n"
            "a = np.frombuffer(px, np.uint8).reshape(h, w, -1).astype(int)\n"
            "ys, xs = np.where(a[:, :, 0] > a[:, :, 2] + 60)\n"
            "px, py = float(sys.argv[3]) * w / 512.0, float(sys.argv[4]) * h / 448.0\n"
            "box = (xs.min(), ys.min(), xs.max(), ys.max()) if len(xs) else None\n"
            "print('pointer', (px, py), 'focus box', box)\n"
            "sys.exit(0 if box and box[0] <= px <= box[2] and box[1] - 4 <= py <= box[3] + 4 else 1)\n";
        const kvntest::SProcessResult seen = kvntest::RunPython({"-c", code, kvntest::SourceDir() + "/tests/fixtures",
                                                                 capture, std::to_string(x), std::to_string(y)});
        EXPECT_EQ(seen.exitCode, 0) << capture << "\n" << seen.out << seen.err;
    }
    void ExpectGolden(const std::string& capture, const char* golden)
    {
        const kvntest::SProcessResult same = kvntest::RunPython(
            {kvntest::FixturePath("pngcompare.py"), capture,
             kvntest::SourceDir() + "/game/gui/desktop/tests/data/" + golden, capture + ".diff.png"});
        EXPECT_EQ(same.exitCode, 0) << capture << "\n" << same.out << same.err;
    }
    static kvntest::TempDir* s_pKit;
    static kvntest::SProcessResult s_Made;
    kvntest::TempDir m_Dir;
};

kvntest::TempDir* MenuMousePlay::s_pKit = nullptr;
kvntest::SProcessResult MenuMousePlay::s_Made;

TEST_F(MenuMousePlay, TheTestWindowOpensAtItsFrame)
{
    const kvntest::SProcessResult r =
        Play("testwindow", "", 60, {{"KELVANE_MENU_TEST_WINDOW", "KitOptions"}, {"KELVANE_MENU_TEST_FRAME", "30"}});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(kvntest::LogLines(r.err, "menu test: opening [A-Za-z]+ at menu mouse frame [0-9]+, input script tick [0-9]+"),
              std::vector<std::string>{"menu test: opening KitOptions at menu mouse frame 30, input script tick 84"})
        << r.err;
    ExpectFocusRows(Capture("testwindow", "frame00020.png"), 150, 165);
    if (SDL_getenv("KVN_UPDATE_GOLDEN_MENUMOUSE"))
        std::system(("cp " + Capture("testwindow", "frame00060.png") + " " + kvntest::SourceDir() +
                     "/game/gui/desktop/tests/data/menumouse_testwindow_options.png").c_str());
    ExpectGolden(Capture("testwindow", "frame00060.png"), "menumouse_testwindow_options.png");
}

// The pointer rests on empty space right of the frame, where the entries' focus stays on "Leave",
// then moves onto the third entry ("Quit") and clicks it. Script positions are menu units: at
// 4:3 the menu's 512 x 448 units fill the 597 x 448 capture, so a capture's x is the menu x
// times 597 / 512 and y is 1:1. The spot (130, 220) lies on the drawn word, which the capture
// check below confirms from the picture itself.
TEST_F(MenuMousePlay, ThePointerFocusesTheThirdEntryAndAClickSelectsIt)
{
    const std::string script = "1 2 mouseposx 300\n1 2 mouseposy 60\n90 91 mouseposx 130\n90 91 mouseposy 220\n"
                               "200 206 mouseleft\n";
    const kvntest::SProcessResult r = Play("click", script, 100);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ExpectFocusRows(Capture("click", "frame00030.png"), 150, 165);   // resting on empty space
    ExpectFocusRows(Capture("click", "frame00070.png"), 210, 228);
    ExpectPointerOnFocus(Capture("click", "frame00070.png"), 130.0f, 220.0f);
    ExpectGolden(Capture("click", "frame00070.png"), "menumouse_quit_focused.png");
    // The click selected it: the game quit before its 100 frames.
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.err, m, std::regex("engine run ended after ([0-9]+) frames"))) << r.err;
    EXPECT_LT(std::stoi(m[1].str()), 90) << r.err;
    if (SDL_getenv("KVN_UPDATE_GOLDEN_MENUMOUSE"))
        std::system(("cp " + Capture("click", "frame00070.png") + " " + kvntest::SourceDir() +
                     "/game/gui/desktop/tests/data/menumouse_quit_focused.png").c_str());
}

// The check box comes up unchecked (its dark red square right of "Hints"); the pointer moves
// onto it and a click checks it (the knob's light art in place of the square). The window is up
// from frame 60; Hints lies where KitMain's first line does (capture rows 150-165), its look 70
// menu units right of the label (capture columns 190-280 hold it).
TEST_F(MenuMousePlay, AClickChecksTheCheckBox)
{
    const std::string script = "100 101 mouseposx 130\n100 101 mouseposy 157\n190 196 mouseleft\n";
    const kvntest::SProcessResult r = Play("check", script, 80,
                                           {{"KELVANE_MENU_TEST_WINDOW", "KitCheckBox"}, {"KELVANE_MENU_TEST_FRAME", "30"}});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const char* code =
        "import sys; sys.path.insert(0, sys.argv[1]); import pngfile, numpy as np\n"
        "w, h, px = pngfile.read(open(sys.argv[2], 'rb').read())\n"
        "a = np.frombuffer(px, np.uint8).reshape(h, w, -1).astype(int)[135:180, 190:280, :3]\n"
        "white = int((a.min(axis=2) > 150).sum())\n"
        "red = int(((a[:, :, 0] > 50) & (a[:, :, 0] < 100) & (a[:, :, 1] < 30) & (a[:, :, 2] < 30)).sum())\n"
        "print('white', white, 'red', red)\n"
        "checked = sys.argv[3] == 'checked'\n"
        "ok = (white > 60 and red == 0) if checked else (red > 30 and white == 0)\n"
        "sys.exit(0 if ok else 1)\n";
    for (const auto& [frame, state] : {std::pair{"frame00060.png", "unchecked"}, std::pair{"frame00080.png", "checked"}}) {
        const kvntest::SProcessResult seen = kvntest::RunPython(
            {"-c", code, kvntest::SourceDir() + "/tests/fixtures", Capture("check", frame), state});
        EXPECT_EQ(seen.exitCode, 0) << frame << " " << state << "\n" << seen.out << seen.err;
    }
    if (SDL_getenv("KVN_UPDATE_GOLDEN_MENUMOUSE"))
        std::system(("cp " + Capture("check", "frame00080.png") + " " + kvntest::SourceDir() +
                     "/game/gui/desktop/tests/data/menumouse_checkbox_checked.png").c_str());
    ExpectGolden(Capture("check", "frame00080.png"), "menumouse_checkbox_checked.png");
}

}  // namespace menumousetest
