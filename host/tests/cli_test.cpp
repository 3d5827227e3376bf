// The command line parsed in this process: the option forms, shortcuts, launcher screens,
// engine options, limits, difficulties and missions.
#include "host/cli.h"

#include "host/tests/hosttestsupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#include <string>
#include <utility>
#include <vector>

namespace {

// Fixture for the parser tests. Parsing leaves its results in the one record behind CliOptions()
// and, for some shortcuts, in the process environment, so each Parse call is checked before the
// next one replaces the record.
class HostCliParse : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Environment variables outlive the fixture object; left set, they would carry over into
        // whichever test runs next in this process.
        for (const char* name : {"KELVANE_FRAMES", "KELVANE_DETERMINISTIC", "KELVANE_NO_MOVIES",
                                 "KELVANE_LAUNCHER_CAPTURE", "KELVANE_INPUT_SCRIPT"})
            hosttest::SetEnv(name, nullptr);
    }

    // Parses the arguments (after the program name); the record is CliOptions().
    static bool Parse(std::vector<std::string> args) { return hosttest::ParseCli(std::move(args)); }
    static const SCliOptions& C() { return *CliOptions(); }
    // Joins path and value so that one comparison covers both fields of a set operation.
    static std::string Op(int i) { return std::string(C().m_aSetOps[i].m_szPath) + "=" + C().m_aSetOps[i].m_szValue; }

    hosttest::SettingsSandbox m_Sandbox;
};

TEST_F(HostCliParse, ValuesAsNextArgumentOrAfterEquals)
{
    ASSERT_TRUE(Parse({"--width=1280", "--width", "1280", "--set=display.vsync=1", "--set", "a.b=c=d", "--fps", "144",
                       "--skip-intros", "--aa=fxaa"}));
    // Shortcuts and plain --set share one list in command line order. The repeated --width is not
    // merged, so seven arguments give seven entries.
    ASSERT_EQ(C().m_iSetOpCount, 7);
    EXPECT_EQ(Op(0), "display.window_width=1280");
    EXPECT_EQ(Op(1), "display.window_width=1280");
    EXPECT_EQ(Op(2), "display.vsync=1");
    EXPECT_EQ(Op(3), "a.b=c=d");
    EXPECT_EQ(Op(4), "display.frame_rate=144");
    EXPECT_EQ(Op(5), "game.skip_intros=true");
    EXPECT_EQ(Op(6), "graphics.anti_aliasing=fxaa");
    // Changing settings alone does not ask for the game to start.
    EXPECT_FALSE(C().m_bPlay);
}

TEST_F(HostCliParse, FlagsTextsAndEnvironmentShortcuts)
{
    ASSERT_TRUE(Parse({"-h", "--no-run", "--list-mods", "--mission", "m05", "--difficulty=pro", "--loadout", "2",
                       "--profile", "Ann", "--create-profile", "--frames", "5", "--deterministic", "--no-movies",
                       "--input-script=/tmp/in.txt", "--no-mods"}));
    EXPECT_TRUE(C().m_bHelp);
    EXPECT_TRUE(C().m_bNoRun);
    EXPECT_TRUE(C().m_bListMods);
    // No --play was given: the other arguments of this line are enough to request play.
    EXPECT_TRUE(C().m_bPlay);
    EXPECT_STREQ(C().m_szMission, "m05");
    EXPECT_STREQ(C().m_szDifficulty, "pro");
    EXPECT_STREQ(C().m_szLoadout, "2");
    EXPECT_STREQ(C().m_szProfile, "Ann");
    EXPECT_TRUE(C().m_bCreateProfile);
    EXPECT_TRUE(C().m_bNoMods);
    // These shortcuts are handed on through the environment rather than the record; a switch
    // without a value is stored as "1".
    EXPECT_STREQ(std::getenv("KELVANE_FRAMES"), "5");
    EXPECT_STREQ(std::getenv("KELVANE_DETERMINISTIC"), "1");
    EXPECT_STREQ(std::getenv("KELVANE_NO_MOVIES"), "1");
    EXPECT_STREQ(std::getenv("KELVANE_INPUT_SCRIPT"), "/tmp/in.txt");
    // A later value replaces an earlier one.
    ASSERT_TRUE(Parse({"--frames", "5", "--frames=7"}));
    EXPECT_STREQ(std::getenv("KELVANE_FRAMES"), "7");
}

TEST_F(HostCliParse, LauncherScreenAndPlay)
{
    // The word after --launcher is taken as the screen unless it is an option or holds an equals
    // sign: "--play" and "Foo=1" both leave the screen empty. A path there names a screen, while
    // the same path on its own is the install folder and starts play. The launcher wins over
    // --play in either order.
    struct {
        std::vector<std::string> args;
        const char* screen;
        bool play;
        const char* pcInstall;
    } const cases[] = {
        {{"--launcher", "settings:display"}, "settings:display", false, ""},
        {{"--launcher", "--play"}, "", false, ""},
        {{"--launcher", "/games/install"}, "/games/install", false, ""},
        {{"--launcher", "Foo=1"}, "", false, ""},
        {{"--launcher=mods"}, "mods", false, ""},
        {{"--play", "--launcher-tab", "graphics"}, "", false, ""},
        {{"/games/install"}, "", true, "/games/install"},
        {{"--scene", "M01/M01_Main"}, "", true, ""},
    };
    for (const auto& c : cases) {
        // Parse takes its arguments by value, so the table row stays intact for the messages
        // below.
        ASSERT_TRUE(Parse(c.args)) << c.args[0];
        EXPECT_STREQ(C().m_szLauncherScreen, c.screen) << c.args[0];
        EXPECT_EQ(C().m_bPlay, c.play) << c.args[0];
        EXPECT_STREQ(C().m_szPcInstall, c.pcInstall) << c.args[0];
    }
    ASSERT_TRUE(Parse({"--launcher-row", "7"}));
    EXPECT_TRUE(C().m_bLauncher);
    EXPECT_TRUE(C().m_bLauncherRowSet);
    EXPECT_EQ(C().m_iLauncherRow, 7);
    // A negative row is raised to 0 instead of failing the parse.
    ASSERT_TRUE(Parse({"--launcher-row=-3"}));
    EXPECT_EQ(C().m_iLauncherRow, 0);
}

TEST_F(HostCliParse, EngineOptionsKeepTheFirst64)
{
    std::vector<std::string> args;
    // One more than the list holds: Opt0 to Opt63 are kept, and Opt64 is dropped while the parse
    // still succeeds. Too many --set options, in contrast, are an error.
    for (int i = 0; i < 65; ++i)
        args.push_back("Opt" + std::to_string(i) + "=" + std::to_string(i));
    ASSERT_TRUE(Parse(args));
    ASSERT_EQ(C().m_iEngineOptionCount, 64);
    EXPECT_STREQ(C().m_apEngineOptions[0], "Opt0=0");
    EXPECT_STREQ(C().m_apEngineOptions[63], "Opt63=63");
}

// An absolute path of `length` characters.
std::string AbsolutePath(size_t length)
{
    // The slash replaces the first character, so the total stays at the length asked for, which
    // must be at least 1.
    std::string path(length, 'd');
    path[0] = '/';
    return path;
}

// Parses and returns what the parser wrote to the standard error stream, or "ok".
std::string ParseError(std::vector<std::string> args)
{
    kvntest::TempDir dir;
    std::string path = dir / "stderr.txt";
    // Text still buffered from before must reach the real error stream, not the capture file.
    std::fflush(stderr);
    // Keeps a second descriptor for the real stream, since dup2 below replaces the standard one.
    int saved = dup(STDERR_FILENO);
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, STDERR_FILENO);
    // The standard error descriptor now refers to the file by itself, so this one is no longer
    // needed.
    close(fd);
    args.insert(args.begin(), "kelvane");
    std::vector<char*> argv;
    // The pointers lead into the strings of args, so the program name has to be inserted first: a
    // later insert could move the strings and leave the pointers dangling.
    for (std::string& a : args)
        argv.push_back(a.data());
    bool ok = CliParse(int(argv.size()), argv.data());
    // Flushed while the redirection still holds; after the switch back, buffered text would miss
    // the file.
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    std::string text;
    kvntest::ReadFile(path, &text);
    // A successful parse that still printed something returns more than "ok", so the cases
    // expecting "ok" also check for silence.
    return ok ? "ok" + text : text;
}

TEST_F(HostCliParse, ErrorsAndLimits)
{
    // Exactly fills the list of 64 set operations. The --width added to the copy becomes number
    // 65, which shows that shortcuts count against the same limit.
    std::vector<std::string> full;
    for (int i = 0; i < 64; ++i)
        full.push_back("--set=p" + std::to_string(i) + "=v");
    std::vector<std::string> tooMany = full;
    tooMany.push_back("--width=1");
    // The cases sit on both sides of each limit: 127 and 128 characters for a set path, 1023 and
    // 1024 for a folder. "--helpme" shows that option names must match in full, and "--help"
    // followed by a bare "--width" that help does not hide a later error.
    struct {
        std::vector<std::string> args;
        std::string error;
    } const cases[] = {
        {{"--bogus"}, "kelvane: unknown option: --bogus (run with --help for usage)\n"},
        {{"-x"}, "kelvane: unknown option: -x (run with --help for usage)\n"},
        {{"--helpme"}, "kelvane: unknown option: --helpme (run with --help for usage)\n"},
        {{"--launcher-tabs"}, "kelvane: unknown option: --launcher-tabs (run with --help for usage)\n"},
        {{"first", "second"}, "kelvane: unexpected argument: second\n"},
        {{"--help", "--width"}, "kelvane: option --width requires a value\n"},
        {{"--set"}, "kelvane: option --set requires a value\n"},
        {{"--set", "=v"}, "kelvane: --set requires <path>=<value>, got \"=v\"\n"},
        {{"--set", "novalue"}, "kelvane: --set requires <path>=<value>, got \"novalue\"\n"},
        {{"--set", std::string(127, 'p') + "=v"}, "ok"},
        {{"--set", std::string(128, 'p') + "=v"}, "kelvane: --set path too long\n"},
        {full, "ok"},
        {tooMany, "kelvane: too many --set options (max 64)\n"},
        // Paths are refused rather than cut onto another path.
        {{"--user-dir", AbsolutePath(1023)}, "ok"},
        {{"--user-dir", std::string(1024, 'd')}, "kelvane: --user-dir is too long (at most 1023 bytes)\n"},
        {{"--pc-install", std::string(1024, 'd')}, "kelvane: --pc-install is too long (at most 1023 bytes)\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseError(c.args), c.error) << c.args[0];
}

TEST_F(HostCliParse, Difficulties)
{
    // Names match in any letter case, and "pro" is short for "professional". A number must be a
    // single digit from 0 to 3, so "03" fails here although mission numbers may have leading
    // zeros.
    struct {
        const char* text;
        int value;
    } const cases[] = {{"0", 0}, {"3", 3}, {"4", -1}, {"rookie", 0}, {"NORMAL", 1}, {"Expert", 2},
                       {"professional", 3}, {"PRO", 3}, {"", -1}, {"03", -1}, {"hard", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(CliResolveDifficulty(c.text), c.value) << c.text;
    EXPECT_EQ(CliResolveDifficulty(nullptr), -1);
}

TEST_F(HostCliParse, Missions)
{
    // A plain number is the index itself, from 0 to 12, and one too large for an int gives -1
    // instead of wrapping round. The number after an "m" is not the index: "m05" gives 4 and "M02"
    // gives 6, while "M07" matches no mission.
    struct {
        const char* text;
        int index;
    } const cases[] = {{"0", 0},           {"12", 12},         {"13", -1},      {"0005", 5},
                       {"99999999999", -1}, {"m05", 4},         {"M02", 6},      {"m13", 12},
                       {"M07", -1},         {"rehearsal", 0},   {"Night Ferry", 7}, {"", -1},
                       {"-1", -1},          {"nothing like it", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(CliResolveMissionIndex(c.text), c.index) << c.text;
    EXPECT_EQ(CliResolveMissionIndex(nullptr), -1);
    // Each title must lead back to its own index, so two missions cannot share a title.
    for (int i = 0; i < kCliCampaignMissions; ++i)
        EXPECT_EQ(CliResolveMissionIndex(CliMissionTitle(i)), i) << CliMissionTitle(i);
}

}  // namespace
