// The settings file as the program meets it: a path that is no settings file is left alone, a
// damaged one is moved aside only when the run may write and its backup is read in its place.
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using kvntest::ListDir;
using kvntest::RunKelvane;
using kvntest::SProcessOptions;
using kvntest::SProcessResult;
using Strings = std::vector<std::string>;

// GoogleTest creates a new fixture object for each test, so both folders start out empty every
// time. Several runs within one test share them, which lets a later run see what an earlier one
// left behind.
class HostConfigProgram : public ::testing::Test {
protected:
    SProcessResult Run(std::vector<std::string> args)
    {
        // HOME and the working folder point into the temporary folder, and the listed variables
        // are removed, so settings on the developer's machine cannot steer the child process. The
        // dummy video driver lets it run without a display.
        SProcessOptions options;
        options.env = {{"HOME", m_Home.path()}, {"SDL_VIDEO_DRIVER", "dummy"}};
        options.unsetEnv = {"KELVANE_USER_DIR", "KELVANE_CONFIG", "KELVANE_SETTINGS", "KELVANE_FRAMES",
                            "KELVANE_DETERMINISTIC"};
        options.workDir = m_Home.path();
        options.timeoutSeconds = 30;
        // The arguments are taken by value, so putting --user-dir in front does not alter the
        // caller's list, which the tests read again afterwards.
        args.insert(args.begin(), {"--user-dir", m_User.path()});
        return RunKelvane(args, options);
    }
    std::string Text(const std::string& path)
    {
        std::string text;
        // A file that cannot be read is recorded as a failure and gives an empty string, so the
        // test goes on to its remaining checks.
        EXPECT_TRUE(kvntest::ReadFile(path, &text)) << path;
        return text;
    }

    kvntest::TempDir m_Home;
    kvntest::TempDir m_User;
};

TEST_F(HostConfigProgram, APathThatHoldsNoSettingsIsNeverMovedOrWritten)
{
    // An installation folder given by mistake, and a text file.
    const std::string folder = m_Home / "kitlevel";
    ASSERT_TRUE(kvntest::MakeDirs(folder + "/Data"));
    ASSERT_TRUE(kvntest::WriteFile(folder + "/Data/readme.txt", "kit"));
    const std::string notes = m_Home / "afile.txt";
    ASSERT_TRUE(kvntest::WriteFile(notes, "shopping: bread, milk\n"));
    // A text that happens to parse as JSON, but not as a document.
    const std::string year = m_Home / "year.txt";
    ASSERT_TRUE(kvntest::WriteFile(year, "2024\n"));
    // These listings are taken after the test's own files exist and before the first run, so any
    // later difference comes from the program.
    const Strings home = ListDir(m_Home.path());
    const Strings inside = ListDir(folder);

    // Listing and saving print the same message for a path but end differently. Listing the
    // defaults is still a success with exit code 0, while a save that could not be done must
    // report 1.
    struct {
        std::vector<std::string> args;
        const char* line;
        int exitCode;
    } const cases[] = {
        {{"--config", folder, "--list-config"}, " is not a regular file; left untouched and starting from defaults read-only",
         0},
        {{"--config", folder, "--save-config"}, " is not a regular file; left untouched and starting from defaults read-only",
         1},
        {{"--config", notes, "--list-config"},
         " is not a settings file (invalid JSON at line 1, column 1, and it does not start with a JSON object); left "
         "untouched and starting from defaults read-only",
         0},
        {{"--config", notes, "--save-config"},
         " is not a settings file (invalid JSON at line 1, column 1, and it does not start with a JSON object); left "
         "untouched and starting from defaults read-only",
         1},
        {{"--config", year, "--save-config"},
         " is not a settings file (root value is not a JSON object, and it does not start with a JSON object); left "
         "untouched and starting from defaults read-only",
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[1] + " " + c.args[2]);
        SProcessResult r = Run(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_NE(r.err.find("settings: " + c.args[1] + c.line + "\n"), std::string::npos) << r.err;
        // New names such as a backup or a moved copy would show up in the listings, and the two
        // text checks below catch a rewrite that keeps the name. As the cases run in sequence, a
        // stray file would also fail those after it.
        EXPECT_EQ(ListDir(m_Home.path()), home);
        EXPECT_EQ(ListDir(folder), inside);
        EXPECT_EQ(Text(notes), "shopping: bread, milk\n");
        EXPECT_EQ(Text(year), "2024\n");
        if (c.args[2] == "--list-config")
            EXPECT_NE(r.out.find("\"schema_version\": 1"), std::string::npos) << "the defaults are listed";
    }
}

TEST_F(HostConfigProgram, ADamagedFileNamesWhereItBrokeAndTheBackupTakesItsPlace)
{
    const std::string path = m_User / "kvn.config.json";
    const std::string good = "{\"display\": {\"brightness\": 120}}";
    const std::string broken = "{\n  \"display\": {\"brightness\": 130,}\n}";
    ASSERT_TRUE(kvntest::WriteFile(path + ".bak", good));
    ASSERT_TRUE(kvntest::WriteFile(path, broken));

    // A listing reads the backup and moves nothing.
    SProcessResult listed = Run({"--list-config"});
    EXPECT_EQ(listed.exitCode, 0) << listed.err;
    EXPECT_NE(listed.err.find("settings: failed to parse " + path +
                              " (invalid JSON at line 2, column 33); left as it is for this run and read its backup " +
                              path + ".bak\n"),
              std::string::npos)
        << listed.err;
    EXPECT_NE(listed.out.find("\"brightness\": 120"), std::string::npos) << listed.out;
    // The next run depends on this too, since it needs the damaged file still in its place to move
    // it aside.
    EXPECT_EQ(Text(path), broken);

    // A run that may write moves it aside, starts from the backup and saves over neither.
    SProcessResult saved = Run({"--save-config"});
    EXPECT_EQ(saved.exitCode, 0) << saved.err;
    EXPECT_NE(saved.err.find("settings: failed to parse " + path + " (invalid JSON at line 2, column 33); kept as " +
                             path + ".damaged and loaded its backup " + path + ".bak"),
              std::string::npos)
        << saved.err;
    EXPECT_EQ(Text(path + ".damaged"), broken);
    // A save normally turns the previous file into the backup. Here the damaged file has already
    // been moved away, so the good backup must not be replaced by it.
    EXPECT_EQ(Text(path + ".bak"), good);
    EXPECT_NE(Text(path).find("\"brightness\": 120"), std::string::npos);
}

TEST_F(HostConfigProgram, EachHandEditedValueNotTakenAsWrittenIsNamedWithTheValueUsed)
{
    const std::string path = m_User / "kvn.config.json";
    // The expected lines follow a fixed order of settings, not that of the file: "controls" is
    // written first, yet its message comes last. Values that are understood in another form, such
    // as "yes", 1 for vsync or "90", produce no message, and neither does 0.333. A number out of
    // range goes to the nearest limit, so 500 becomes 150 and 9 becomes 3. In the last case the
    // height of 1080 is the default, as the file gives just a width.
    struct {
        const char* file;
        std::vector<std::string> lines;
    } const cases[] = {
        {"{\"controls\": {\"mouse_sensitivity\": \"fast\", \"dead_zone\": 0.333, \"invert_look_y\": \"yes\"},"
         " \"launcher\": {\"difficulty\": \"hard\"},"
         " \"display\": {\"brightness\": 500, \"window_mode\": \"bogus\", \"vsync\": 1, \"field_of_view\": \"90\"}}",
         {"settings: brightness 500 is not a value it takes; using 150",
          "settings: window_mode \"bogus\" is not a value it takes; using \"windowed\"",
          "settings: difficulty \"hard\" is not a value it takes; using 0",
          "settings: mouse_sensitivity \"fast\" is not a value it takes; using 0.1"}},
        {"{\"launcher\": {\"difficulty\": 9, \"mission\": 4}}", {"settings: difficulty 9 is not a value it takes; using 3"}},
        {"{\"display\": {\"window_width\": 100}}", {"settings: window size 100x1080 is below 320x240; using 1920x1080"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(kvntest::WriteFile(path, c.file));
        SProcessResult r = Run({"--save-config"});
        // Replacing bad values is not an error for the run, so the save still succeeds.
        EXPECT_EQ(r.exitCode, 0) << r.err;
        std::vector<std::string> lines;
        // Each message is cut out from its prefix to the end of its line, and the search resumes
        // one character further on. Comparing the whole list also catches an extra message. If the
        // last line has no line break, substr simply takes the rest.
        for (size_t at = r.err.find("settings: "); at != std::string::npos; at = r.err.find("settings: ", at + 1))
            lines.push_back(r.err.substr(at, r.err.find('\n', at) - at));
        EXPECT_EQ(lines, c.lines) << r.err;
    }
}

TEST_F(HostConfigProgram, AChosenSettingsFolderThatIsGoneFallsBackToTheUserDirectorysCopy)
{
    const std::string gone = m_Home / "moved";
    // The location file holds a folder, not a file name; the program adds kvn.config.json to it.
    // The folder itself is never created, which stands for a drive or directory that has
    // disappeared.
    ASSERT_TRUE(kvntest::WriteFile(m_User / "kvn.config-location", gone));
    ASSERT_TRUE(kvntest::WriteFile(m_User / "kvn.config.json", "{\"display\": {\"brightness\": 120}}"));
    SProcessResult listed = Run({"--list-config"});
    EXPECT_EQ(listed.exitCode, 0) << listed.err;
    EXPECT_NE(listed.err.find("settings: " + gone + "/kvn.config.json is missing; using the copy in the user directory, " +
                              m_User.path() + "/kvn.config.json for this run\n"),
              std::string::npos)
        << listed.err;
    EXPECT_NE(listed.out.find("\"brightness\": 120"), std::string::npos) << listed.out;
    // Saving writes the copy; the missing folder is not made again.
    SProcessResult saved = Run({"--set", "display.brightness=130", "--save-config"});
    EXPECT_EQ(saved.exitCode, 0) << saved.err;
    EXPECT_FALSE(kvntest::FileExists(gone));
    EXPECT_NE(Text(m_User / "kvn.config.json").find("\"brightness\": 130"), std::string::npos);
    // The user's choice stays recorded although this run used the copy, in line with the "for this
    // run" in the message.
    EXPECT_EQ(Text(m_User / "kvn.config-location"), gone);
    // With no copy either: defaults, and still said.
    std::remove((m_User / "kvn.config.json").c_str());
    // Even with nothing to load, the message names the place where a save would go, so the user
    // can tell that it is not the chosen folder.
    listed = Run({"--list-config"});
    EXPECT_NE(listed.err.find("settings: " + gone + "/kvn.config.json is missing; starting from defaults, saving to " +
                              m_User.path() + "/kvn.config.json for this run\n"),
              std::string::npos)
        << listed.err;
}

}  // namespace
