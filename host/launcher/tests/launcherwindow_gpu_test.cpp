// The launcher window of the built program under Xvfb on Mesa's software Vulkan, without game
// data: captures of the main menu (also in safe mode, and with the preview of the kit's hideout
// pistol, its sight left out, and the model alone), the mods screen with two fixture mods and
// the settings screen's FILES tab, quick play with and without data, the contracts and the
// DISPLAY to BUTTONS tabs at 800 x 450 (scale 0.5), each leaving kvn.config.json byte for
// byte as it was, and the two capture failures' lines; an oversized window size opening within
// the display; a live window driven by xdotool on a server of its own; and PLAY on the kit
// installation starting the kit level in the launcher's window, its captures the same as those
// of a --play run. The pictures and keys are checked by tests/fixtures/launcherwindow.py.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

const char* const kAlpha =
    R"({"id": "test.alpha", "name": "Alpha Tools", "version": "1.2.0", "author": "Tester", "category": "gameplay",
 "description": "Alpha's description.",
 "settings": [{"key": "loud", "label": "Loud steps", "type": "bool", "default": true},
              {"key": "level", "label": "Level", "type": "int", "default": 3, "min": 0, "max": 10, "step": 1, "tab": "files"}]})";
const char* const kBeta = R"({"id": "test.beta", "name": "Beta Pack", "version": "0.3.0", "author": "Someone", "category": "ui"})";

class LauncherWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!getenv("DISPLAY"))
            GTEST_SKIP() << "no X server";
    }
    // The two fixture mods in <user>/mods.
    void AddMods(const std::string& user)
    {
        ASSERT_TRUE(kvntest::MakeDirs(user + "/mods/alpha") && kvntest::MakeDirs(user + "/mods/beta"));
        ASSERT_TRUE(kvntest::WriteFile(user + "/mods/alpha/mod.json", kAlpha));
        ASSERT_TRUE(kvntest::WriteFile(user + "/mods/beta/mod.json", kBeta));
    }
    kvntest::SProcessOptions Options(std::vector<std::pair<std::string, std::string>> env = {}, bool safe = false)
    {
        kvntest::SProcessOptions o;
        o.env = std::move(env);
        o.env.emplace_back("HOME", m_Dir.path());
        o.unsetEnv = {"KELVANE_USER_DIR", "KELVANE_CONFIG", "KELVANE_SETTINGS", "KELVANE_MODS_DIR",
                      "KELVANE_BUILTIN_MODS_DIR", "KELVANE_ENABLE_MOD", "KELVANE_ONLY_MODS", "KELVANE_LAUNCHER_SCREEN",
                      "KELVANE_LAUNCHER_TAB", "KELVANE_LAUNCHER_ROW", "KELVANE_LAUNCHER_PLAY", "KELVANE_LAUNCHER_MISSION",
                      "KELVANE_CAPTURE_DIR"};
        if (!safe)
            o.unsetEnv.push_back("KELVANE_NO_MODS");
        o.timeoutSeconds = 120;
        return o;
    }
    // A capture run of `screen` with the user folder, then the picture's check of `kind`.
    void Capture(const std::string& user, const std::string& screen, const std::string& kind, bool safe,
                 const std::vector<std::string>& extra = {})
    {
        std::string before;
        ASSERT_TRUE(kvntest::ReadFile(user + "/kvn.config.json", &before));
        const std::string png = m_Dir / (kind + ".png");
        std::vector<std::pair<std::string, std::string>> env{{"KELVANE_LAUNCHER_CAPTURE", png}};
        if (safe)
            env.emplace_back("KELVANE_NO_MODS", "1");
        std::vector<std::string> args{"--user-dir", user};
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back("--launcher");
        if (!screen.empty())
            args.push_back(screen);
        for (const char* a : {"--width", "800", "--height", "450"})
            args.push_back(a);
        const kvntest::SProcessResult r = kvntest::RunKelvane(args, Options(env, safe));
        EXPECT_EQ(r.exitCode, 0) << kind << ": a capture run returns as a quit\n" << r.err;
        const kvntest::SProcessResult check =
            kvntest::RunPython({kvntest::FixturePath("launcherwindow.py"), "capture", png, kind});
        EXPECT_EQ(check.exitCode, 0) << kind << ": " << check.out << check.err;
        std::string after;
        ASSERT_TRUE(kvntest::ReadFile(user + "/kvn.config.json", &after));
        EXPECT_TRUE(after == before) << kind << ": the capture run changed kvn.config.json";
    }
    // Runs the fixture's live-window command on an X server of its own.
    kvntest::SProcessResult OwnServer(std::vector<std::string> args)
    {
        std::vector<std::string> argv{"xvfb-run", "-a", "-s", "-screen 0 1280x1024x24 -nolisten tcp -noreset",
                                      kvntest::PythonPath(), kvntest::FixturePath("launcherwindow.py")};
        argv.insert(argv.end(), args.begin(), args.end());
        return kvntest::RunProcess(argv, Options());
    }
    bool Tools()
    {
        return kvntest::RunProcess({"xdotool", "version"}).exitCode == 0 &&
               kvntest::RunProcess({"sh", "-c", "command -v xvfb-run"}).exitCode == 0;
    }
    kvntest::TempDir m_Dir;
};

TEST_F(LauncherWindow, CapturesShowTheScreensAndLeaveTheConfigurationAsItWas)
{
    const std::string plain = m_Dir / "plain", mods = m_Dir / "mods";
    ASSERT_TRUE(kvntest::MakeDirs(plain) && kvntest::MakeDirs(mods));
    ASSERT_TRUE(kvntest::WriteFile(plain + "/kvn.config.json", "{\"display\": {\"vsync\": true}}\n"));
    AddMods(mods);
    ASSERT_TRUE(kvntest::WriteFile(mods + "/kvn.config.json",
                                   "{\"mods\": {\"enabled\": [\"test.alpha\"], \"order\": [\"test.alpha\", \"test.beta\"]}}"));
    Capture(plain, "", "menu", false);
    Capture(plain, "", "safe", true);
    Capture(mods, "mods", "mods", false);
    Capture(mods, "settings:FILES", "files", false);

    // The preview alone waits for a model no source has; a path that cannot be written is logged.
    const std::string model = m_Dir / "model.png", nowhere = m_Dir / "no/such/folder/out.png";
    const kvntest::SProcessResult m =
        kvntest::RunKelvane({"--user-dir", plain, "--launcher", "--width", "320", "--height", "240"},
                            Options({{"KELVANE_LAUNCHER_CAPTURE", model}, {"KELVANE_LAUNCHER_MODEL_ONLY", ""}}));
    EXPECT_EQ(m.exitCode, 0) << m.err;
    EXPECT_NE(m.err.find("launcher capture: select a game source with the Ridavizovo model"), std::string::npos) << m.err;
    EXPECT_FALSE(kvntest::FileExists(model));
    const kvntest::SProcessResult w = kvntest::RunKelvane({"--user-dir", plain, "--launcher", "--width", "320", "--height", "240"},
                                                          Options({{"KELVANE_LAUNCHER_CAPTURE", nowhere}}));
    EXPECT_EQ(w.exitCode, 0) << w.err;
    EXPECT_NE(w.err.find("launcher capture: cannot write " + nowhere), std::string::npos) << w.err;
}

// A window size far beyond the display opens within the display's usable area (the Xvfb screen is
// 1280 x 1024; the window keeps the 16 x 32 margin), not as a strip.
TEST_F(LauncherWindow, AnOversizedWindowOpensWithinTheDisplay)
{
    const std::string user = m_Dir / "user";
    ASSERT_TRUE(kvntest::MakeDirs(user));
    for (const std::vector<std::string>& size : {std::vector<std::string>{"--width", "99999"},
                                                 std::vector<std::string>{"--set", "display.window_height=99999"}}) {
        const std::string png = m_Dir / "size.png";
        std::vector<std::string> args{"--user-dir", user, "--launcher"};
        args.insert(args.end(), size.begin(), size.end());
        const kvntest::SProcessResult r = kvntest::RunKelvane(args, Options({{"KELVANE_LAUNCHER_CAPTURE", png}}));
        EXPECT_EQ(r.exitCode, 0) << r.err;
        const kvntest::SProcessResult py = kvntest::RunPython(
            {"-c", "import struct,sys; d=open(sys.argv[1],'rb').read(24); print(*struct.unpack('>II', d[16:24]))", png});
        EXPECT_EQ(py.out, "1264 992\n") << size[1] << py.err;
        std::remove(png.c_str());
    }
}

// Quick play with the kit installation (the card, START MISSION enabled) and without data (the
// bar disabled), the contracts of a mod that enables them (the three seeded ones and the first
// one's card), and the DISPLAY, GRAPHICS, GAMEPLAY and CONTROLS tabs.
TEST_F(LauncherWindow, CapturesShowQuickPlayContractsAndTheSettingsTabs)
{
    // The kit with its hideout scene: the preview's pistol too.
    const kvntest::SProcessResult made = kvntest::RunKitInstall({"hideout", m_Dir / "pc"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const std::vector<std::string> source{"--pc-install", m_Dir / "pc"};
    const std::string plain = m_Dir / "plain", board = m_Dir / "board";
    ASSERT_TRUE(kvntest::MakeDirs(plain) && kvntest::MakeDirs(board + "/mods/board"));
    ASSERT_TRUE(kvntest::WriteFile(plain + "/kvn.config.json", "{\"display\": {\"vsync\": true}}\n"));
    ASSERT_TRUE(kvntest::WriteFile(board + "/kvn.config.json", "{\"mods\": {\"enabled\": [\"test.board\"]}}\n"));
    ASSERT_TRUE(kvntest::WriteFile(board + "/mods/board/mod.json", R"({"id": "test.board", "name": "Board", "contracts": true})"));
    Capture(plain, "missions", "missions", false, source);
    Capture(plain, "missions", "missions_nodata", false);
    Capture(board, "contracts", "contracts", false, source);
    for (const char* tab : {"display", "graphics", "gameplay", "controls", "buttons"})
        Capture(plain, std::string("settings:") + tab, tab, false);

    // The main menu with the preview behind it, and the model alone (transparent, 1,024 square,
    // whatever the window's size): the kit pistol's body without the sight on its second bone,
    // which is not a stock one (one sub-mesh and one texture of two).
    Capture(plain, "", "menu_model", false, source);
    const std::string model = m_Dir / "model.png";
    const kvntest::SProcessResult m = kvntest::RunKelvane(
        {"--user-dir", plain, "--pc-install", m_Dir / "pc", "--launcher", "--width", "320", "--height", "240"},
                            Options({{"KELVANE_LAUNCHER_CAPTURE", model}, {"KELVANE_LAUNCHER_MODEL_ONLY", ""}}));
    EXPECT_EQ(m.exitCode, 0) << m.err;
    EXPECT_NE(m.err.find("launcher model: loaded Dual Ridavizovo (1 submeshes, 8 verts, 4 tris, 1 textures, span="),
              std::string::npos)
        << m.err;
    const kvntest::SProcessResult check = kvntest::RunPython({kvntest::FixturePath("launcherwindow.py"), "model", model});
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
}

TEST_F(LauncherWindow, KeysMoveThroughTheMenusSwitchAndOrderModsAndQuit)
{
    if (!Tools())
        GTEST_SKIP() << "xdotool or xvfb-run is not installed";
    const std::string user = m_Dir / "user";
    AddMods(user);
    const kvntest::SProcessResult r = OwnServer({"keys", kvntest::KelvanePath(), user});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
}

TEST_F(LauncherWindow, SelectPcZipWithoutAFileDialogNamesTheOptionAndTheSetting)
{
    if (!Tools())
        GTEST_SKIP() << "xdotool or xvfb-run is not installed";
    if (kvntest::RunProcess({"sh", "-c", "command -v zenity || command -v kdialog"}).exitCode == 0)
        GTEST_SKIP() << "a file dialog program is installed";
    const kvntest::SProcessResult r = OwnServer({"nodialog", kvntest::KelvanePath(), m_Dir / "user"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
}

TEST_F(LauncherWindow, TheDisplayTabStoresWhatItShowsAndResizesTheWindowAtOnce)
{
    if (!Tools())
        GTEST_SKIP() << "xdotool or xvfb-run is not installed";
    const kvntest::SProcessResult r = OwnServer({"display", kvntest::KelvanePath(), m_Dir / "user"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
}

TEST_F(LauncherWindow, POnQuickPlayStartsTheStoredMissionFromAnotherRow)
{
    if (!Tools())
        GTEST_SKIP() << "xdotool or xvfb-run is not installed";
    const kvntest::SProcessResult made = kvntest::RunKitInstall({"mission02", m_Dir / "pc"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const kvntest::SProcessResult r =
        OwnServer({"quickplay", kvntest::KelvanePath(), m_Dir / "user", m_Dir / "pc", "--deterministic", "--frames", "10",
                   "--width", "320", "--height", "240", "--aa", "off"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
}

TEST_F(LauncherWindow, PlayStartsTheKitLevelInTheLaunchersWindow)
{
    if (!Tools())
        GTEST_SKIP() << "xdotool or xvfb-run is not installed";
    const kvntest::SProcessResult made = kvntest::RunKitInstall({"level", m_Dir / "pc"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    ASSERT_TRUE(kvntest::MakeDirs(m_Dir / "user") && kvntest::MakeDirs(m_Dir / "direct"));
    const std::vector<std::string> game{"--scene", "KitLevel/KitLevel", "--deterministic", "--frames", "40", "--width",
                                        "400", "--height", "240", "--capture-every", "20"};
    const std::string launched = m_Dir / "launched", played = m_Dir / "played";
    std::vector<std::string> args{"play", kvntest::KelvanePath(), m_Dir / "user", m_Dir / "pc", launched};
    args.insert(args.end(), game.begin(), game.end());
    const kvntest::SProcessResult r = OwnServer(args);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;

    // The same frames as a run that skips the launcher.
    std::vector<std::string> direct{"--user-dir", m_Dir / "direct", "--pc-install", m_Dir / "pc", "--play", "--capture-dir",
                                    played};
    direct.insert(direct.end(), game.begin(), game.end());
    const kvntest::SProcessResult p = kvntest::RunKelvane(direct, Options());
    ASSERT_EQ(p.exitCode, 0) << p.err;
    const std::vector<std::string> files = kvntest::ListDir(launched);
    ASSERT_EQ(files, kvntest::ListDir(played));
    ASSERT_EQ(files.size(), 3u);
    for (const std::string& f : files) {
        std::string a, b;
        ASSERT_TRUE(kvntest::ReadFile(launched + "/" + f, &a) && kvntest::ReadFile(played + "/" + f, &b));
        EXPECT_TRUE(a == b) << f << " differs from the --play run's";
    }
}

}  // namespace
