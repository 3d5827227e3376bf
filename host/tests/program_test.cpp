// The kelvane program run as a child process: help, command-line errors, the user directory,
// one-off and saved settings, listings and the start-up errors.
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using kvntest::RunKelvane;
using kvntest::SProcessOptions;
using kvntest::SProcessResult;

// Google Test builds a new fixture for each TEST_F, so each test starts with two empty temporary
// directories. m_Home serves the child as HOME and as its working directory. m_User takes effect
// only where a test passes it through User() as --user-dir. Several runs within one test share
// both, which is how the override test can save a file in one run and look at it after the next.
class HostProgram : public ::testing::Test {
protected:
    // A private user directory and HOME, no environment overrides and no display needed.
    SProcessResult Run(const std::vector<std::string>& args, std::vector<std::pair<std::string, std::string>> env = {})
    {
        SProcessOptions options;
        options.env = {{"HOME", m_Home.path()}, {"SDL_VIDEO_DRIVER", "dummy"}};
        // A test's own pairs join the two defaults and do not replace the list, so a run that adds
        // KELVANE_DUMP_OBJECTS still has the private HOME and the dummy video driver.
        for (auto& kv : env)
            options.env.push_back(kv);
        // Values left in the shell that starts the tests would change the results:
        // KELVANE_SETTINGS, for one, overrides settings as they are loaded, so the listings could
        // differ from the expected text.
        options.unsetEnv = {"KELVANE_USER_DIR", "KELVANE_CONFIG", "KELVANE_SETTINGS", "KELVANE_FRAMES",
                            "KELVANE_DETERMINISTIC"};
        // Relative paths on the command line resolve here. The game source test relies on this
        // when it passes bare names such as "good.zip".
        options.workDir = m_Home.path();
        options.timeoutSeconds = 30;
        return RunKelvane(args, options);
    }
    std::string User() const { return m_User.path(); }
    // The file --save-config writes when the child was given User() as its user directory. Without
    // that option this path has no bearing on the run.
    std::string ConfigPath() const { return m_User / "kvn.config.json"; }

    kvntest::TempDir m_Home;
    kvntest::TempDir m_User;
};

std::string FirstLine(const std::string& text)
{
    // Without a newline, find gives npos and substr returns the whole text, so a one-line or empty
    // output needs no special case.
    return text.substr(0, text.find('\n'));
}

TEST_F(HostProgram, HelpPrintsUsageAndExitsZero)
{
    for (const char* flag : {"--help", "-h"}) {
        SProcessResult r = Run({flag});
        EXPECT_EQ(r.exitCode, 0);
        // rfind with start position 0 can match only at the very beginning. The result is 0 when
        // the output opens with this text and npos otherwise, so stray output before the title
        // fails the test.
        EXPECT_EQ(r.out.rfind("Kelvane - Tesker: Ashen Tally (SDL3 Port)\n\nUsage:\n"
                              "  kelvane [options] [pc_install_path] [EngineOption=Value ...]\n\n"
                              "Configuration (kvn.config.json in the user directory):\n"
                              "  --config <path>              Use an alternate kvn.config.json file\n",
                              0),
                  0u)
            << r.out;
        EXPECT_NE(r.out.find("\n  -h, --help                   Show this help message\n"), std::string::npos);
        EXPECT_NE(r.out.find("\nConfig Shortcuts (also editable via --set):\n"
                             "  --pc-install <path>          --texture-pack <path>      --width <px>\n"),
                  std::string::npos);
        // The help must not offer a --reverb option, although reverb is a key in the table of
        // settings.
        EXPECT_EQ(r.out.find("--reverb"), std::string::npos);
        EXPECT_EQ(r.err, "");
    }
}

TEST_F(HostProgram, CommandLineErrorsExitOne)
{
    // The second case shows that --help does not end the parsing: a bad option after it still
    // wins, and no help is printed. In the third, --play is not swallowed as the value of
    // --pc-install, because a word that looks like an option counts as a missing value.
    struct {
        std::vector<std::string> args;
        const char* error;
    } const cases[] = {
        {{"--bogus"}, "kelvane: unknown option: --bogus (run with --help for usage)"},
        {{"--help", "--bogus"}, "kelvane: unknown option: --bogus (run with --help for usage)"},
        {{"--pc-install", "--play"}, "kelvane: option --pc-install requires a value"},
        {{"--config", "--list-config"}, "kelvane: option --config requires a value"},
    };
    for (const auto& c : cases) {
        SProcessResult r = Run(c.args);
        EXPECT_EQ(r.exitCode, 1) << c.args[0];
        // Equality, not a search: the message and its newline must be all of stderr, so an added
        // warning line would fail here.
        EXPECT_EQ(r.err, std::string(c.error) + "\n") << c.args[0];
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(HostProgram, PrintUserDirHonoursUserDirAnywhere)
{
    // The first form asks for the directory before naming it, so the program has to read its whole
    // command line before it prints. The two forms also cover the value as a separate word and
    // after an equals sign.
    for (auto args : {std::vector<std::string>{"--print-user-dir", "--user-dir", User()},
                      std::vector<std::string>{"--user-dir=" + User(), "--print-user-dir"}}) {
        SProcessResult r = Run(args);
        EXPECT_EQ(r.exitCode, 0);
        // The printed path ends in a slash that User() does not have, and scripts that join file
        // names to it depend on that.
        EXPECT_EQ(r.out, User() + "/\n");
    }
}

TEST_F(HostProgram, OneOffOverridesAreListedButNotSaved)
{
    // This run puts a file of defaults in place, so that there is something to compare with.
    // --no-run ends it without going on to the launcher.
    SProcessResult saved = Run({"--user-dir", User(), "--save-config", "--no-run"});
    ASSERT_EQ(saved.exitCode, 0) << saved.err;
    std::string before;
    ASSERT_TRUE(kvntest::ReadFile(ConfigPath(), &before));
    // The default width is 1920. Checking that 1280 is absent now means the later match can come
    // only from the override.
    EXPECT_EQ(before.find("\"window_width\": 1280"), std::string::npos);

    SProcessResult listed = Run({"--user-dir", User(), "--set", "display.window_width=1280", "--list-config"});
    EXPECT_EQ(listed.exitCode, 0) << listed.err;
    EXPECT_NE(listed.out.find("\"window_width\": 1280"), std::string::npos) << listed.out;
    EXPECT_EQ(listed.err, "");
    std::string after;
    ASSERT_TRUE(kvntest::ReadFile(ConfigPath(), &after));
    // The whole file is compared, not just the width, so a rewrite that changed any other byte
    // would show too.
    EXPECT_EQ(after, before);
    // The listing is the JSON document itself.
    SProcessResult check = kvntest::RunPython(
        {"-c", "import json,sys; d=json.loads(sys.stdin.read()); print(d['display']['window_width'])"},
        [&] {
            // The lambda is called on the spot. It exists only to fill in the input member, which
            // feeds the listing to Python's standard input.
            SProcessOptions o;
            o.input = listed.out;
            return o;
        }());
    EXPECT_EQ(check.out, "1280\n") << check.err;

    // The width comes through its shortcut this time, and together with --save-config the same
    // kind of change becomes permanent.
    SProcessResult kept = Run({"--user-dir", User(), "--width", "1280", "--save-config"});
    EXPECT_EQ(kept.exitCode, 0) << kept.err;
    // Python parses the file and looks under "display", so this proves valid JSON and the right
    // section, which a text search would not.
    SProcessResult read = kvntest::RunPython(
        {"-c", "import json,sys; print(json.load(open(sys.argv[1]))['display']['window_width'])", ConfigPath()});
    EXPECT_EQ(read.out, "1280\n") << read.err;
}

TEST_F(HostProgram, UnknownSettingPathExitsOneAfterApplyingTheOthers)
{
    // One unknown path is enough to hold back the listing: stdout stays empty although
    // --list-config was given and display.vsync is a known path. The message quotes the path
    // alone, without its "=1".
    SProcessResult r = Run({"--user-dir", User(), "--set", "display.bogus=1", "--set", "display.vsync=0",
                            "--list-config"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "kelvane: unknown setting \"display.bogus\"\n");
    EXPECT_EQ(r.out, "");
}

TEST_F(HostProgram, Listings)
{
    SProcessResult missions = Run({"--user-dir", User(), "--list-missions"});
    EXPECT_EQ(missions.exitCode, 0);
    EXPECT_EQ(FirstLine(missions.out), "Quick Play missions (start the tutorial through Play):");
    // The number in front is a position in the list, not the digits of the mission's name: 6 is
    // M02 and 12 is M13. It is right-aligned in four columns, hence the differing spaces in the
    // three searches. M00 must not appear, since Quick Play does not start the tutorial.
    EXPECT_NE(missions.out.find("\n   1  M01   "), std::string::npos) << missions.out;
    EXPECT_NE(missions.out.find("\n   6  M02   "), std::string::npos);
    EXPECT_NE(missions.out.find("\n  12  M13   "), std::string::npos);
    EXPECT_EQ(missions.out.find("M00"), std::string::npos);
    EXPECT_EQ(missions.err, "");

    // The user directory is fresh, which gives "0 user, 0 active". The full text is compared, so
    // the order by id, the column widths and the two counts are all fixed. A new built-in mod or a
    // changed default toggle means updating the rows and the header line together.
    SProcessResult mods = Run({"--user-dir", User(), "--list-mods", "--no-run"});
    EXPECT_EQ(mods.exitCode, 0);
    // The seven built-in mods shipped beside the program; those whose toggles are off are OFF.
    EXPECT_EQ(mods.out, "Discovered mods (0 user, 0 active; 7 built-in, 4 active):\n"
                        "  OFF      BUILTIN   GAMEPLAY     kelvane.aim_slowdown          Aim Assist\n"
                        "  OFF      BUILTIN   UI           kelvane.hud_style             HUD Style\n"
                        "  ACTIVE   BUILTIN   GAMEPLAY     kelvane.instinct              Instinct\n"
                        "  OFF      BUILTIN   UI           kelvane.rating                Live Rating\n"
                        "  ACTIVE   BUILTIN   CAMERA       kelvane.vesprin_aim           Vesprin Aim\n"
                        "  ACTIVE   BUILTIN   GAMEPLAY     kelvane.vesprin_graphics      Vesprin Graphics\n"
                        "  ACTIVE   BUILTIN   GAMEPLAY     kelvane.vesprin_weapons       Vesprin Weapons\n");

    // Finding nothing is an ordinary result: the message goes to stdout and the exit code is 0.
    SProcessResult profiles = Run({"--user-dir", User(), "--list-profiles"});
    EXPECT_EQ(profiles.exitCode, 0);
    EXPECT_EQ(profiles.out, "No *.kvnprofile.json profiles found.\n");
    EXPECT_EQ(profiles.err, "");
}

TEST_F(HostProgram, QuickStartAndGameSourceErrors)
{
    // M00 is recognised but refused, with a message of its own and not the one for unknown
    // missions. The text is searched for, not compared, so other lines on stderr do not matter.
    SProcessResult tutorial = Run({"--user-dir", User(), "--mission", "M00"});
    EXPECT_EQ(tutorial.exitCode, 1);
    EXPECT_NE(tutorial.err.find("cli: Final Rehearsal is the campaign tutorial. Choose Play to start it.\n"),
              std::string::npos)
        << tutorial.err;

    // A bare "13" is not read as M13, which is number 12 in the listing.
    SProcessResult unknown = Run({"--user-dir", User(), "--mission", "13"});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_NE(unknown.err.find("cli: unknown mission \"13\" (use --list-missions)\n"), std::string::npos);

    // No run in this test saves a configuration, so game.pc_install is still empty and --play has
    // nothing to open.
    SProcessResult noSource = Run({"--user-dir", User(), "--play"});
    EXPECT_EQ(noSource.exitCode, 1);
    EXPECT_NE(noSource.err.find("no PC installation configured; set game.pc_install in kvn.config.json or pass "
                                "--pc-install\n"),
              std::string::npos)
        << noSource.err;

    // Without --play the launcher runs; it returns as the user quitting.
    SProcessResult launcher = Run({"--user-dir", User()});
    EXPECT_EQ(launcher.exitCode, 0) << launcher.err;
}

TEST_F(HostProgram, QuickStartValuesThatNameNothingAreRefused)
{
    // The values sit just outside what is accepted: 7 is beyond the difficulties 0..3 and 9 is
    // beyond the slots 1..3. The numeric loadout text has eight numbers, against nine in the one
    // accepted further down.
    struct {
        std::vector<std::string> args;
        const char* line;
    } const cases[] = {
        {{"--contract", "nosuch"}, "cli: unknown contract \"nosuch\" (the launcher's CONTRACTS screen lists them)"},
        {{"--difficulty", "impossible"},
         "cli: unknown difficulty \"impossible\" (use rookie, normal, expert, professional or 0..3)"},
        {{"--difficulty", "7"}, "cli: unknown difficulty \"7\" (use rookie, normal, expert, professional or 0..3)"},
        {{"--loadout", "9"}, "cli: unknown loadout \"9\" (use a slot 1..3 or a loadout text the launcher saved)"},
        {{"--loadout", "garbage"},
         "cli: unknown loadout \"garbage\" (use a slot 1..3 or a loadout text the launcher saved)"},
        {{"--loadout", "1,9,0,0,0,0,0,0"},
         "cli: unknown loadout \"1,9,0,0,0,0,0,0\" (use a slot 1..3 or a loadout text the launcher saved)"},
        {{"--launcher", "nosuchscreen"},
         "cli: unknown launcher screen \"nosuchscreen\" (use main, missions, contracts, mods, settings, settings:<tab> "
         "or bindings; tabs: display, graphics, gameplay, controls, buttons, files)"},
        {{"--launcher", "settings:nosuchtab"},
         "cli: unknown launcher screen \"settings:nosuchtab\" (use main, missions, contracts, mods, settings, "
         "settings:<tab> or bindings; tabs: display, graphics, gameplay, controls, buttons, files)"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--user-dir", User()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SProcessResult r = Run(args);
        // Exit code 2 marks a refused quick-start value. The mission and game source errors give
        // 1, so the code alone tells the two stages apart. args[1] is the offending value.
        EXPECT_EQ(r.exitCode, 2) << c.args[1] << "\n" << r.err;
        EXPECT_NE(r.err.find(std::string(c.line) + "\n"), std::string::npos) << r.err;
    }
    // Names and texts that are known pass the check (and reach the missing game source).
    for (const std::vector<std::string>& known :
         {std::vector<std::string>{"--difficulty", "PRO", "--loadout", "1,3,1200,0,0,0,0,0,8", "--play"},
          std::vector<std::string>{"--loadout", "2", "--play"}}) {
        std::vector<std::string> args = {"--user-dir", User()};
        args.insert(args.end(), known.begin(), known.end());
        SProcessResult r = Run(args);
        // Code 1 instead of 2 shows that the values were accepted and the run failed later, for
        // want of an installation.
        EXPECT_EQ(r.exitCode, 1) << r.err;
        EXPECT_EQ(r.err.find("cli: unknown"), std::string::npos) << r.err;
    }
}

// A game source that is named but cannot be opened is reported with its path and the reason; a
// good ZIP of a kit installation plays.
TEST_F(HostProgram, EachNamedGameSourceOpensOrIsReportedByItsPath)
{
    const std::string tree = m_Home / "tree";
    SProcessResult made = kvntest::RunKitInstall({"install", tree + "/Game"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    SProcessOptions zipOptions;
    zipOptions.workDir = tree;
    // zip runs inside the tree, so the entries in the archive begin with "Game/" and not with the
    // path of the temporary directory. The zip tool must be installed.
    ASSERT_EQ(kvntest::RunProcess({"zip", "-q", "-r", m_Home / "good.zip", "Game"}, zipOptions).exitCode, 0);
    std::string zip;
    ASSERT_TRUE(kvntest::ReadFile(m_Home / "good.zip", &zip));
    // Guards the next step: if the archive were 5000 bytes or shorter, the cut would remove
    // nothing and "trunc.zip" would be a good file. A ZIP keeps its central directory at the end,
    // so the cut loses it.
    ASSERT_GT(zip.size(), 5000u);
    ASSERT_TRUE(kvntest::WriteFile(m_Home / "trunc.zip", zip.substr(0, 5000)));
    ASSERT_TRUE(kvntest::WriteFile(m_Home / "notzip.zip", "this is not a zip archive\n"));
    ASSERT_TRUE(kvntest::MakeDirs(m_Home / "empty"));
    ASSERT_TRUE(kvntest::WriteFile(m_Home / "plain.txt", "a file\n"));
    ASSERT_TRUE(kvntest::MakeDirs(m_Home / "other/Stuff"));
    ASSERT_TRUE(kvntest::WriteFile(m_Home / "other/Stuff/a.txt", "a file\n"));
    // The options object is used again with another directory. This archive is sound but holds
    // only Stuff/a.txt, so it tests the contents check and not the ZIP reader.
    zipOptions.workDir = m_Home / "other";
    ASSERT_EQ(kvntest::RunProcess({"zip", "-q", "-r", m_Home / "nogame.zip", "Stuff"}, zipOptions).exitCode, 0);

    // The names are relative to the child's working directory, and the message must repeat them as
    // they were given. Something absent gives the same reason with or without a .zip ending.
    struct {
        const char* source;
        const char* reason;
    } const failures[] = {
        {"missing", "nothing is there"},
        {"empty", "the folder holds no Scenes/TeskerAshenTally.ZIP"},
        {"plain.txt", "it is a file, neither a folder nor a .zip archive"},
        {"trunc.zip", "it is not a readable ZIP archive (damaged, cut short or not a ZIP)"},
        {"notzip.zip", "it is not a readable ZIP archive (damaged, cut short or not a ZIP)"},
        {"nogame.zip", "it holds no installation (no Scenes/TeskerAshenTally.ZIP)"},
        {"missing.zip", "nothing is there"},
    };
    for (const auto& f : failures) {
        const std::string source = f.source;
        SProcessResult r = Run({"--user-dir", User(), "--play", "--pc-install", source, "--scene", "KITSCENE/KitScene"});
        EXPECT_EQ(r.exitCode, 1) << source << "\n" << r.err;
        const std::string line = "cannot open the Ashen Tally PC installation at " + source + ": " + f.reason + "\n";
        EXPECT_GE(r.err.size(), line.size()) << source;
        // The message must be the last thing on stderr, so only the tail is compared. The min
        // keeps the unsigned subtraction from wrapping: with 10 bytes of output and a 90-byte line
        // the start is 0 and the comparison fails normally, where a wrapped start would make
        // substr throw.
        EXPECT_EQ(r.err.substr(r.err.size() - std::min(r.err.size(), line.size())), line) << source << "\n" << r.err;
    }
    // --frames 3 lets the run end by itself. The object dump shows that the scene inside the
    // archive was really loaded, which the exit code alone would not.
    SProcessResult good = Run({"--user-dir", User(), "--play", "--pc-install", "good.zip", "--scene",
                               "KITSCENE/KitScene", "--deterministic", "--frames", "3"},
                              {{"KELVANE_DUMP_OBJECTS", "1"}});
    EXPECT_EQ(good.exitCode, 0) << good.err;
    EXPECT_NE(good.err.find("objects: ROOT ZROOM"), std::string::npos) << good.err;
    EXPECT_EQ(good.err.find("cannot open"), std::string::npos) << good.err;
}

}  // namespace
