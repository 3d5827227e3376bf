// The whole program plays the kit's MenuScene under Xvfb at 640 x 480, deterministic: the scene's
// menu event brings the XML menus up from Menu/default.xml as a front end does. Input scripts walk
// the main window (down twice focuses its third button; back closes the menu, and the frame
// clock, standing while the menu was up, runs again), open the options window and change its
// toggle and slider, and quit the game; --menu opens the dialog over the overlay. Captures are
// checked against the window layout (tests/fixtures/menucapture.py), repeat byte for byte and
// match their golden pictures. With pc_hud_size on (the default) the menu cameras are fitted to
// the window's HUD area: the 512 x 448 GUI screen is drawn one pixel to a pixel in the middle of
// the 640 x 480 window, black around it.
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

namespace menuscenetest {

// The menu scene's load presents eight frames of steps through its objects.
constexpr int kLoadObjectSteps = 8;

class MenuScenePlay : public ::testing::Test {
protected:
    // The kit installation is written once for the suite: the runs only read it.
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
    // Plays 150 frames with the input script (none when empty), capturing every second frame into
    // <dir>/<captures>.
    kvntest::SProcessResult Play(const std::string& captures, const std::string& script,
                                 std::vector<std::string> more = {})
    {
        std::vector<std::string> args = {"--deterministic", "--frames", "150", "--width", "640", "--height", "480",
                                         "--capture-dir", m_Dir / captures, "--capture-every", "2",
                                         "--capture-limit", "200"};
        if (!script.empty()) {
            const std::string path = m_Dir / (captures + ".txt");
            std::ofstream(path) << script;
            args.insert(args.end(), {"--input-script", path});
        }
        args.insert(args.end(), more.begin(), more.end());
        const kvntest::SKitPlay play{{{"SDL_LOGGING", "app=debug"}},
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
    // menucapture.py's check of a capture.
    void ExpectSeen(const std::string& capture, const std::vector<std::string>& check)
    {
        std::vector<std::string> args = {kvntest::FixturePath("menucapture.py"), Install() + "/menu.json", capture};
        args.insert(args.end(), check.begin(), check.end());
        const kvntest::SProcessResult seen = kvntest::RunPython(args);
        EXPECT_EQ(seen.exitCode, 0) << capture << "\n" << seen.out << seen.err;
    }
    void ExpectGolden(const std::string& capture, const char* golden)
    {
        const kvntest::SProcessResult same = kvntest::RunPython(
            {kvntest::FixturePath("pngcompare.py"), capture,
             kvntest::SourceDir() + "/game/gui/xmlmenu/tests/data/" + golden, capture + ".diff.png"});
        EXPECT_EQ(same.exitCode, 0) << capture << "\n" << same.out << same.err;
    }
    // The game time and the frame clock at the end of a run (ticks of 1/1024 s).
    static void Clocks(const std::string& log, int& game, int& frame)
    {
        std::smatch m;
        game = frame = -1;
        if (std::regex_search(log, m, std::regex("engine run ended after [0-9]+ frames, game time ([0-9]+)")))
            game = std::stoi(m[1].str());
        if (std::regex_search(log, m, std::regex("frame clock at the end ([0-9]+)")))
            frame = std::stoi(m[1].str());
    }
    static kvntest::TempDir* s_pKit;
    static kvntest::SProcessResult s_Made;
    kvntest::TempDir m_Dir;
};

kvntest::TempDir* MenuScenePlay::s_pKit = nullptr;
kvntest::SProcessResult MenuScenePlay::s_Made;

TEST_F(MenuScenePlay, DownTwiceFocusesTheThirdButtonAndBackClosesTheMenu)
{
    const std::string walk = "60 64 down\n80 84 down\n160 164 triangle\n";
    const kvntest::SProcessResult r = Play("walk", walk);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The scene's four menu cameras are set up: the window manager's camera is the menu camera,
    // the others draw their layer groups of the root window.
    EXPECT_EQ(kvntest::LogLines(r.err, "menu: camera [A-Za-z]+ in view [0-9]+: [a-z]+, flags 0x[0-9a-f]+"),
              (std::vector<std::string>{"menu: camera BackgroundCam in view 2: shown, flags 0x200000",
                                        "menu: camera MenuCam in view 3: shown, flags 0x200000",
                                        "menu: camera DialogCam in view 177: shown, flags 0x208000",
                                        "menu: camera TRCCam in view 178: shown, flags 0x208000"}))
        << r.err;
    // The window is centred; the first button has the focus, then the third.
    ExpectSeen(Capture("walk", "frame00030.png"), {"window", "KitMain", "3", "1"});
    ExpectSeen(Capture("walk", "frame00060.png"), {"window", "KitMain", "3", "3"});
    ExpectGolden(Capture("walk", "frame00060.png"), "menuscene_third_640x480.png");
    // Back closed the menu: its camera is off and nothing of it is drawn.
    ExpectSeen(Capture("walk", "frame00100.png"), {"closed"});
    ExpectGolden(Capture("walk", "frame00100.png"), "menuscene_closed_640x480.png");

    // The game clock ran all along; the frame clock stood while the menu was up and ran again
    // once it closed. With the menu left open it stands from the first frame of the menu on.
    int game = 0, frame = 0;
    Clocks(r.err, game, frame);
    const kvntest::SProcessResult open = Play("open", "60 64 down\n");
    ASSERT_EQ(open.exitCode, 0) << open.err;
    int openGame = 0, openFrame = 0;
    Clocks(open.err, openGame, openFrame);
    EXPECT_EQ(openGame, game);
    EXPECT_GE(openFrame, 0);
    EXPECT_LE(openFrame, 2 * 17) << open.err;
    EXPECT_GT(frame, game / 2) << r.err;
    EXPECT_LT(frame, game - 20 * 17) << r.err;

    // The same run again gives the same pictures, byte for byte.
    const kvntest::SProcessResult again = Play("again", walk);
    ASSERT_EQ(again.exitCode, 0) << again.err;
    for (const char* name : {"frame00030.png", "frame00060.png", "frame00100.png"}) {
        std::string first, second;
        ASSERT_TRUE(kvntest::ReadFile(Capture("walk", name), &first));
        ASSERT_TRUE(kvntest::ReadFile(Capture("again", name), &second));
        EXPECT_TRUE(first == second) << name;
    }
}

TEST_F(MenuScenePlay, TheMenuOptionOpensTheDialogOverItsOverlay)
{
    const kvntest::SProcessResult r = Play("dialog", "", {"--menu", "KitDialog"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("cli: opened front-end menu \"KitDialog\""), std::string::npos) << r.err;
    ExpectSeen(Capture("dialog", "frame00120.png"), {"dialog", "KitDialog", "KitMain", "2", "2"});
    ExpectGolden(Capture("dialog", "frame00120.png"), "menuscene_dialog_640x480.png");
}

TEST_F(MenuScenePlay, AnInputScriptChangesTheOptionsOfTheOptionsWindow)
{
    // Down to "Options", select it; right turns the subtitles on; down to the music slider, left
    // twice takes it from 100 to 80, and down goes on to "Done".
    const kvntest::SProcessResult r = Play(
        "options", "60 64 down\n80 84 cross\n120 124 right\n140 144 down\n160 164 left\n180 184 left\n200 204 down\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ExpectSeen(Capture("options", "frame00050.png"), {"window", "KitOptions", "3", "1"});
    ExpectGolden(Capture("options", "frame00050.png"), "menuscene_options_640x480.png");
    // The slider has the focus: its label shows in the focus colour as letters, as the others.
    ExpectSeen(Capture("options", "frame00080.png"), {"window", "KitOptions", "3", "2"});
    ExpectSeen(Capture("options", "frame00100.png"), {"window", "KitOptions", "3", "3"});
    ExpectGolden(Capture("options", "frame00100.png"), "menuscene_changed_640x480.png");
}

// The menu keeps the scene paused and the frame clock stands meanwhile: the timers count the
// frames' own length.
TEST_F(MenuScenePlay, ATimerOpensItsWindowAfterTwoSecondsAndATimeoutClosesEveryWindow)
{
    // KitTimer comes up at capture 16; its timer opens KitTimed on the first frame after 2 s
    // (121 frames of 1/60 s later: capture 137); KitTimed's timeout closes every window on the
    // 16th frame after that (0.25 s), untouched: capture 153. The frame clock stood all along.
    const kvntest::SProcessResult r = Play("timer", "", {"--menu", "KitTimer"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ExpectSeen(Capture("timer", "frame00130.png"), {"window", "KitTimer", "1", "0"});
    ExpectSeen(Capture("timer", "frame00140.png"), {"window", "KitTimed", "2", "0"});
    ExpectSeen(Capture("timer", "frame00150.png"), {"window", "KitTimed", "2", "0"});
    ExpectSeen(Capture("timer", "frame00160.png"), {"closed"});
    int game = 0, frame = 0;
    Clocks(r.err, game, frame);
    EXPECT_LT(frame, game - 130 * 17) << r.err;
}

// The same timeout in a run driven by a pad: closing every window takes the menu cameras down and
// flushes the views while a prim of the window manager's view holds a texture the pad's button
// prompts changed; the run ends cleanly.
TEST_F(MenuScenePlay, ATimeoutClosingEveryWindowInAPadRunEndsCleanly)
{
    const kvntest::SProcessResult r = Play("padtimer", "1 2 down\n", {"--menu", "KitTimer"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("fatal"), std::string::npos) << r.err;
    ExpectSeen(Capture("padtimer", "frame00140.png"), {"window", "KitTimed", "2", "0"});
    ExpectSeen(Capture("padtimer", "frame00160.png"), {"closed"});
}

TEST_F(MenuScenePlay, UnderDisableMenuTimersTheTimersFireAtOnce)
{
    // KitTimer's timer opens KitTimed on its first update, and KitTimed's timeout closes every
    // window on its own first one.
    const kvntest::SProcessResult r = Play("fast", "", {"--menu", "KitTimer", "DisableMenuTimers=1"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("cli: opened front-end menu \"KitTimer\""), std::string::npos) << r.err;
    ExpectSeen(Capture("fast", "frame00030.png"), {"closed"});
    ExpectSeen(Capture("fast", "frame00100.png"), {"closed"});
}

TEST_F(MenuScenePlay, RollingBackWithoutAWindowToPushReturnsToTheMainWindowAlone)
{
    // KitBack over KitMain: its edit field has the focus (its label in the focus colour, the
    // blinking cursor after it: the golden), down moves it to "Back" (the cursor goes), select
    // rolls back to KitMain and pushes nothing, so back then closes the menu.
    const kvntest::SProcessResult r =
        Play("rollback", "60 64 down\n100 104 cross\n160 164 triangle\n", {"--menu", "KitBack"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ExpectGolden(Capture("rollback", "frame00030.png"), "menuscene_edit_640x480.png");
    ExpectSeen(Capture("rollback", "frame00040.png"), {"window", "KitBack", "2", "2"});
    ExpectSeen(Capture("rollback", "frame00060.png"), {"window", "KitMain", "3", "1"});
    ExpectSeen(Capture("rollback", "frame00080.png"), {"closed"});
}

TEST_F(MenuScenePlay, DoneClosesTheOptionsWindow)
{
    // "CloseWindowOptions" closes as "CloseWindow": Done pressed in KitOptions closes it, and
    // KitMain shows again with "Options" focused.
    const kvntest::SProcessResult r =
        Play("done", "60 64 down\n80 84 cross\n100 104 down\n110 114 down\n120 124 cross\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ExpectSeen(Capture("done", "frame00150.png"), {"window", "KitMain", "3", "2"});
}

TEST_F(MenuScenePlay, TheOnScreenKeyboardTypesAName)
{
    // Down twice to "k", select; up and right eight times to "i", select; down and right to "t",
    // select.
    std::string keys;
    int frame = 40;
    for (const char* button : {"down", "down", "cross", "up", "right", "right", "right", "right", "right", "right",
                               "right", "right", "cross", "down", "right", "cross"}) {
        keys += std::to_string(frame) + " " + std::to_string(frame + 2) + " " + button + "\n";
        frame += 6;
    }
    const kvntest::SProcessResult r = Play("keys", keys, {"--menu", "KitName"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ExpectSeen(Capture("keys", "frame00030.png"), {"window", "KitName", "2", "0"});
    ExpectSeen(Capture("keys", "frame00150.png"), {"window", "KitName", "3", "0"});
    ExpectGolden(Capture("keys", "frame00150.png"), "menuscene_keyboard_640x480.png");
}

TEST_F(MenuScenePlay, QuitGameEndsTheRun)
{
    const kvntest::SProcessResult r = Play("quit", "60 64 down\n80 84 down\n100 104 cross\n");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.err, m, std::regex("engine run ended after ([0-9]+) frames"))) << r.err;
    EXPECT_LT(std::stoi(m[1].str()), 100);
}

}  // namespace menuscenetest
