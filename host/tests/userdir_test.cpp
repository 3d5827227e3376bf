// The user root's precedence, paths under it, the configuration location, and safe writing,
// including what a crash at each step of a write leaves behind.
#include "host/userdir.h"

#include "host/settings.h"
#include "host/tests/hosttestsupport.h"

#include <SDL3/SDL_filesystem.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using hosttest::LogCapture;
using hosttest::SetEnv;
using kvntest::FileExists;
using kvntest::ListDir;
using kvntest::ReadFile;
using kvntest::TempDir;
using kvntest::WriteFile;

// Runs with a clean environment and a private preference folder, and forgets the root after.
class HostUserDir : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetEnv("KELVANE_USER_DIR", nullptr);
        SetEnv("KELVANE_CONFIG", nullptr);
        // The value is copied before the variable changes, as the returned pointer may not survive
        // that.
        const char* xdg = SDL_getenv("XDG_DATA_HOME");
        m_savedXdg = xdg ? xdg : "";
        // Tells an unset variable from an empty one, so that TearDown can unset it again instead
        // of leaving it empty.
        m_hadXdg = xdg != nullptr;
        // SDL builds its preference folder from this variable on Linux, which keeps the tests away
        // from the user's real data.
        SetEnv("XDG_DATA_HOME", m_prefs.path().c_str());
        // Null drops both a root given earlier and the one already resolved, so the next UserRoot
        // call looks again.
        UserSetRoot(nullptr);
        UserSetConfigPath(nullptr);
        // The save directory is read from the settings, and PathsUnderTheRoot changes it.
        SettingsDefaults(Settings());
    }
    void TearDown() override
    {
        UserSetRoot(nullptr);
        UserSetConfigPath(nullptr);
        SetEnv("KELVANE_USER_DIR", nullptr);
        SetEnv("KELVANE_CONFIG", nullptr);
        SetEnv("XDG_DATA_HOME", m_hadXdg ? m_savedXdg.c_str() : nullptr);
    }
    // The platform directory expected while XDG_DATA_HOME points to the private folder.
    std::string PlatformDir() const { return m_prefs.path() + "/Kelvane/"; }

    TempDir m_prefs;
    std::string m_savedXdg;
    bool m_hadXdg = false;
};

TEST_F(HostUserDir, EnvironmentRootGetsItsSlash)
{
    TempDir dir;
    SetEnv("KELVANE_USER_DIR", dir.path().c_str());
    EXPECT_EQ(std::string(UserRoot()), dir.path() + "/");
    EXPECT_STREQ(UserRootMode(), "override");
    EXPECT_TRUE(UserRootIsOverridden());
    // No test file is left behind.
    EXPECT_TRUE(ListDir(dir.path()).empty());
    LogCapture log;
    UserLogRootOnce();
    UserLogRootOnce();
    // Two calls give one line. The capture starts after the root was resolved, so it holds nothing
    // else.
    EXPECT_EQ(log.All(), "user dir: " + dir.path() + "/ (override)\n");
}

TEST_F(HostUserDir, CommandLineRootWinsOverTheEnvironment)
{
    TempDir env, given;
    SetEnv("KELVANE_USER_DIR", env.path().c_str());
    const std::string backslashed = given.path() + "\\sub\\";
    UserSetRoot(backslashed.c_str());
    // Backslashes become slashes, and the closing one serves as the final slash, so no second is
    // added. The missing folder is created on the way.
    EXPECT_EQ(std::string(UserRoot()), given.path() + "/sub/");
    EXPECT_TRUE(FileExists(given / "sub"));
    EXPECT_STREQ(UserRootMode(), "override");
}

TEST_F(HostUserDir, UnusableRootFallsBackToThePlatformDirectory)
{
    TempDir dir;
    ASSERT_TRUE(WriteFile(dir / "file", "x"));
    // A folder cannot be made below a regular file, whatever rights the tests run with. Removing
    // write permission would not stop a run as root.
    const std::string bad = dir / "file/sub";
    const std::string tooLong = "/tmp/" + std::string(1100, 'x');
    for (const std::string& given : {bad, tooLong}) {
        UserSetRoot(given.c_str());
        // A capture for each root, so that the line count below covers this root alone.
        LogCapture log;
        EXPECT_EQ(std::string(UserRoot()), PlatformDir()) << given;
        EXPECT_STREQ(UserRootMode(), "platform");
        EXPECT_FALSE(UserRootIsOverridden());
        // Three calls give one warning: the root is resolved once and then remembered, together
        // with its mode.
        ASSERT_EQ(log.lines().size(), 1u);
        // Only the first 40 characters of the path are compared, so the check does not depend on
        // how much of the long one is logged.
        EXPECT_EQ(log.lines()[0].rfind("user dir: " + given.substr(0, 40), 0), 0u) << log.All();
        EXPECT_NE(log.lines()[0].find(" is not writable, falling back to " + PlatformDir()), std::string::npos)
            << log.All();
    }
    // An overlong environment value is refused the same way, not cut.
    UserSetRoot(nullptr);
    // With the given root dropped the environment is consulted again.
    SetEnv("KELVANE_USER_DIR", tooLong.c_str());
    LogCapture log;
    EXPECT_EQ(std::string(UserRoot()), PlatformDir());
    EXPECT_EQ(log.Count("is not writable"), 1);
}

TEST_F(HostUserDir, WithoutOverrideThePlatformDirectoryIsTheRoot)
{
    EXPECT_EQ(std::string(UserRoot()), PlatformDir());
    EXPECT_STREQ(UserRootMode(), "platform");
    char out[kUserPathMax];
    ASSERT_TRUE(UserPlatformDir(out));
    EXPECT_EQ(std::string(out), PlatformDir());
}

// Run as a child from a hard link of the test program: reports the root it resolves.
TEST(HostUserDirChild, ReportsRootWhenRunAsChild)
{
    // The test is also part of a normal run, where it has nothing to report. The variable is set
    // by the parent test alone.
    if (!SDL_getenv("KVN_USERDIR_CHILD"))
        GTEST_SKIP() << "only run as a child of HostUserDir.PortableProgramFolder";
    // The parent searches the output for exactly this text, so the format and the strings in
    // PortableProgramFolder must change together.
    std::printf("ROOT=%s\nMODE=%s\n", UserRoot(), UserRootMode());
}

TEST_F(HostUserDir, PortableProgramFolder)
{
    // The program is linked (not copied) into folders beside the build tree, where
    // SDL_GetBasePath finds it, and the four copies run side by side.
    const std::string programDir = SDL_GetBasePath();
    // The process id keeps test runs going on at the same time apart. The folder lies beside the
    // program because a hard link cannot cross file systems, and a temporary folder may be on
    // another one.
    const std::string base = programDir + "userdir-child-" + std::to_string(getpid());
    const std::string plain = base + "/plain/";
    const std::string portable = base + "/portable/";
    const std::string config = base + "/config/";
    // The upper-case extension checks that a bundle is recognised whatever the letter case.
    const std::string bundle = base + "/Kelvane.APP/Contents/MacOS/";
    const std::string self = programDir + "kvn_tests";
    for (const std::string& dir : {plain, portable, config, bundle}) {
        ASSERT_TRUE(kvntest::MakeDirs(dir));
        ASSERT_EQ(link(self.c_str(), (dir + "kvn_tests").c_str()), 0) << dir;
    }
    // Either marker file beside the program makes its folder the root: portable.txt here, a
    // configuration file in the next case. The plain folder has neither.
    ASSERT_TRUE(WriteFile(portable + "portable.txt", ""));
    ASSERT_TRUE(WriteFile(config + "kvn.config.json", "{}"));
    ASSERT_TRUE(WriteFile(bundle + "portable.txt", ""));   // ignored inside an application bundle
    kvntest::SProcessOptions options;
    options.env = {{"KVN_USERDIR_CHILD", "1"}, {"XDG_DATA_HOME", m_prefs.path()}};
    // An inherited override would win over the folder beside the program and hide what is tested.
    options.unsetEnv = {"KELVANE_USER_DIR"};
    // A shell "for d" without a list walks the arguments, and the second "sh" only fills $0. A
    // plain wait returns 0 whatever the children did, so the exit code covers the shell alone and
    // the reports below show whether each child worked.
    kvntest::SProcessResult r = kvntest::RunProcess(
        {"sh", "-c",
         "for d; do \"$d/kvn_tests\" --gtest_filter=HostUserDirChild.ReportsRootWhenRunAsChild >\"$d/out.txt\" 2>&1 & "
         "done; wait",
         "sh", plain, portable, config, bundle},
        options);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto report = [](const std::string& dir) {
        std::string out;
        EXPECT_TRUE(ReadFile(dir + "out.txt", &out));
        return out;
    };
    // The root is followed directly by the mode, so a root with anything added to it would not
    // match.
    EXPECT_NE(report(plain).find("ROOT=" + PlatformDir() + "\nMODE=platform\n"), std::string::npos) << report(plain);
    EXPECT_NE(report(portable).find("ROOT=" + portable + "\nMODE=portable\n"), std::string::npos) << report(portable);
    EXPECT_NE(report(config).find("ROOT=" + config + "\nMODE=portable\n"), std::string::npos) << report(config);
    EXPECT_NE(report(bundle).find("ROOT=" + PlatformDir() + "\nMODE=platform\n"), std::string::npos) << report(bundle);
    kvntest::RunProcess({"rm", "-rf", base});
}

TEST_F(HostUserDir, PathsUnderTheRoot)
{
    TempDir dir;
    UserSetRoot(dir.path().c_str());
    const std::string root = dir.path() + "/";
    char out[kUserPathMax];
    // The device prefix is removed and the backslash turned, so a console-style name ends up below
    // the root.
    ASSERT_TRUE(UserFilePath("host0:/save\\slot.bin", out));
    EXPECT_EQ(std::string(out), root + "save/slot.bin");
    // Leading separators are dropped; otherwise the name would be taken for an absolute path.
    ASSERT_TRUE(UserCachePath("\\\\pc-cache/a", out));
    EXPECT_EQ(std::string(out), root + "pc-cache/a");
    ASSERT_TRUE(UserExternalPath("contracts/c.json", out));
    EXPECT_EQ(std::string(out), root + "contracts/c.json");
    // A path that would be cut is refused.
    const std::string longName(kUserPathMax - root.size(), 'n');
    // Root and name together have exactly kUserPathMax characters, which leaves no room for the
    // terminator. The output is emptied, so a caller who ignores the result does not use a cut
    // path. One character less fits.
    EXPECT_FALSE(UserFilePath(longName.c_str(), out));
    EXPECT_STREQ(out, "");
    EXPECT_TRUE(UserFilePath(longName.substr(1).c_str(), out));

    // A relative directory goes below the root and an absolute one stays where it is. Both come
    // back with one closing slash.
    ASSERT_TRUE(UserResolveDirectory("saves", out));
    EXPECT_EQ(std::string(out), root + "saves/");
    ASSERT_TRUE(UserResolveDirectory("/abs/dir/", out));
    EXPECT_EQ(std::string(out), "/abs/dir/");
    // One character decides here, because the closing slash and the terminator must fit as well.
    EXPECT_FALSE(UserResolveDirectory(hosttest::Rooted(1021, 'd').c_str(), out));
    EXPECT_TRUE(UserResolveDirectory(hosttest::Rooted(1020, 'd').c_str(), out));

    // With the default settings saves go straight into the root.
    UserSaveRootDir(out);
    EXPECT_EQ(std::string(out), root);
    SDL_strlcpy(Settings()->m_szSaveDirectory, "my saves", kSettingsTextMax);
    ASSERT_TRUE(UserSavePath("host0:game.sav", out));
    EXPECT_EQ(std::string(out), root + "my saves/game.sav");
    // A save directory too long to use falls back to the root, so saving still has a place to go.
    SDL_strlcpy(Settings()->m_szSaveDirectory, hosttest::Rooted(1022, 's').c_str(), kSettingsTextMax);
    UserSaveRootDir(out);
    EXPECT_EQ(std::string(out), root);

    ASSERT_TRUE(WriteFile(dir / "here.txt", "x"));
    EXPECT_TRUE(IsFileInDir(root.c_str(), "host0:/here.txt"));
    EXPECT_FALSE(IsFileInDir(root.c_str(), "missing.txt"));
    EXPECT_FALSE(IsFileInDir((dir.path() + "/").c_str(), ""));

    // Creates the folders down to the last slash but not the file itself.
    EXPECT_TRUE(UserFileMakeParent((root + "a/b/c/file.txt").c_str()));
    EXPECT_TRUE(FileExists(dir / "a/b/c"));
    // A name without a folder part has nothing to create, which counts as success.
    EXPECT_TRUE(UserFileMakeParent("nodir.txt"));

    EXPECT_TRUE(UserResolveContainerPath("/data/game.zip", out));
    EXPECT_STREQ(out, "/data/game.zip");
    EXPECT_FALSE(UserResolveContainerPath("", out));
    EXPECT_STREQ(out, "");
}

TEST_F(HostUserDir, ConfigurationLocationPrecedence)
{
    TempDir dir;
    UserSetRoot(dir.path().c_str());
    const std::string root = dir.path() + "/";
    char out[kUserPathMax];
    ASSERT_TRUE(UserConfigPath(out));
    EXPECT_EQ(std::string(out), root + "kvn.config.json");
    EXPECT_FALSE(UserConfigPathOverridden());

    // A remembered relative directory, read once and used as it is.
    ASSERT_TRUE(UserRememberConfigDirectory("cfg"));
    std::string stored;
    ASSERT_TRUE(ReadFile(dir / "kvn.config-location", &stored));
    EXPECT_EQ(stored, "cfg");
    ASSERT_TRUE(UserConfigPath(out));
    // A relative directory counts from the root; an absolute one, as tested next, replaces it.
    EXPECT_EQ(std::string(out), root + "cfg/kvn.config.json");
    UserSetRoot(dir.path().c_str());   // forgets the cached directory
    ASSERT_TRUE(WriteFile(dir / "kvn.config-location", "/elsewhere"));
    ASSERT_TRUE(UserConfigPath(out));
    EXPECT_EQ(std::string(out), "/elsewhere/kvn.config.json");
    // Once read, the directory is remembered, so a change to the file shows only after the root is
    // set again.
    UserSetRoot(dir.path().c_str());
    // The explicit length 7 keeps the zero byte inside the string. Such a text is refused as a
    // whole, not read as "bad".
    ASSERT_TRUE(WriteFile(dir / "kvn.config-location", std::string("bad\0dir", 7)));
    EXPECT_STREQ(UserConfigDirectory(), "");

    // The environment beats the remembered directory, and a path given through UserSetConfigPath
    // beats both.
    SetEnv("KELVANE_CONFIG", "C:\\cfg\\env.json");
    EXPECT_TRUE(UserConfigPathOverridden());
    ASSERT_TRUE(UserConfigPath(out));
    EXPECT_EQ(std::string(out), "C:/cfg/env.json");
    UserSetConfigPath("/given/kvn.json");
    ASSERT_TRUE(UserConfigPath(out));
    EXPECT_EQ(std::string(out), "/given/kvn.json");
    // A path too long to hold is not cut onto another file.
    UserSetConfigPath(hosttest::Rooted(1100, 'c').c_str());
    // The override still counts although its path cannot be used. The caller gets a failure and
    // not the default file.
    EXPECT_TRUE(UserConfigPathOverridden());
    EXPECT_FALSE(UserConfigPath(out));
    EXPECT_STREQ(out, "");
    UserSetConfigPath(nullptr);
    // With the given path dropped the environment decides again, and its long value is refused
    // too.
    SetEnv("KELVANE_CONFIG", hosttest::Rooted(1100, 'c').c_str());
    EXPECT_FALSE(UserConfigPath(out));

    // Builds the path for a directory passed in and ignores the override, which is still set here.
    // No directory means the root.
    EXPECT_TRUE(UserConfigDirectoryPath("", out));
    EXPECT_EQ(std::string(out), root + "kvn.config.json");
    EXPECT_TRUE(UserConfigDirectoryPath("/x/", out));
    EXPECT_EQ(std::string(out), "/x/kvn.config.json");
    // The directory alone would fit, but not with the file name added.
    EXPECT_FALSE(UserConfigDirectoryPath(hosttest::Rooted(1010, 'd').c_str(), out));
}

TEST_F(HostUserDir, WritesReplaceAndKeepTheBackup)
{
    TempDir dir;
    const std::string target = dir / "deep/er/file.json";
    // The missing folders deep/er are created by the write itself.
    ASSERT_TRUE(UserWriteFileBackup(target.c_str(), "first", 5));
    // The first write has no earlier version to keep.
    EXPECT_FALSE(FileExists(target + ".bak"));
    ASSERT_TRUE(UserWriteFileBackup(target.c_str(), "second", 6));
    std::string text;
    ASSERT_TRUE(ReadFile(target, &text));
    EXPECT_EQ(text, "second");
    ASSERT_TRUE(ReadFile(target + ".bak", &text));
    // The backup holds what the target had just before the last write with backup.
    EXPECT_EQ(text, "first");
    // Zero bytes are valid content. The listing below shows the target and its backup alone, with
    // no temporary file left over.
    ASSERT_TRUE(UserWriteFile(target.c_str(), "", 0));
    ASSERT_TRUE(ReadFile(target, &text));
    EXPECT_EQ(text, "");
    EXPECT_EQ(ListDir(dir / "deep/er"), (std::vector<std::string>{"file.json", "file.json.bak"}));

    // A failed write leaves the target alone and no temporary file.
    ASSERT_TRUE(kvntest::MakeDirs(dir / "blocked/file.json/inner"));
    EXPECT_FALSE(UserWriteFileBackup((dir / "blocked/file.json").c_str(), "x", 1));
    EXPECT_FALSE(UserWriteFile((dir / "blocked/file.json").c_str(), "x", 1));
    EXPECT_EQ(ListDir(dir / "blocked"), (std::vector<std::string>{"file.json"}));
    EXPECT_FALSE(UserWriteFile((dir.path() + hosttest::Rooted(1020, 'p')).c_str(), "x", 1));
    EXPECT_FALSE(UserWriteFile("", "x", 1));
}

// Set in the forked child alone. The steps count from 1, so 0 matches none.
int s_iStopAt = 0;

// Called at each step of a write. _exit ends the process at once, without flushing buffers or
// running destructors, so the files stay as the write left them and the child does not remove the
// parent's temporary folder.
void StopAt(int step)
{
    if (step == s_iStopAt)
        _exit(0);
}

TEST_F(HostUserDir, ACrashAtAnyStepLeavesAWholeFileAndTheBackup)
{
    // Contents and lengths all differ, so a cut or mixed file cannot pass for a whole one.
    const std::string v1(3000, '1'), v2(5000, '2'), v3(7000, '3');
    for (int step = 1; step <= 6; ++step) {
        TempDir dir;
        const std::string target = dir / "kvn.config.json";
        // Two saves set the scene: the target holds v2 and the backup v1 when the child starts its
        // own save.
        ASSERT_TRUE(UserWriteFileBackup(target.c_str(), v1.data(), v1.size()));
        ASSERT_TRUE(UserWriteFileBackup(target.c_str(), v2.data(), v2.size()));
        // The child gets its own copy of the hook, so the parent's writes further down run through
        // unstopped.
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            s_iStopAt = step;
            UserWriteSetStepHook(StopAt);
            UserWriteFileBackup(target.c_str(), v3.data(), v3.size());
            _exit(3);   // the step was never reached
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        // 0 comes from StopAt and 3 from a save that ran to its end, so this also catches a write
        // with fewer than six steps.
        EXPECT_EQ(WEXITSTATUS(status), 0) << "step " << step << " never reached";
        std::string target_text, backup_text;
        ASSERT_TRUE(ReadFile(target, &target_text)) << step;
        ASSERT_TRUE(ReadFile(target + ".bak", &backup_text)) << step;
        // The new content appears at step 6 in one go; up to step 5 the target is still the whole
        // v2.
        EXPECT_EQ(target_text, step < 6 ? v2 : v3) << step;
        // The backup is replaced one step before the target. A stop at step 5 therefore finds v2
        // in both files, and no stop leaves the target or the backup missing.
        EXPECT_EQ(backup_text, step < 5 ? v1 : v2) << step;
        // The next save completes over whatever the crash left.
        ASSERT_TRUE(UserWriteFileBackup(target.c_str(), "after", 5)) << step;
        ASSERT_TRUE(ReadFile(target, &target_text));
        EXPECT_EQ(target_text, "after");
        ASSERT_TRUE(ReadFile(target + ".bak", &backup_text));
        // The later save backs up whatever the target held after the crash: v2 for steps 1 to 5,
        // v3 for step 6.
        EXPECT_EQ(backup_text, step < 6 ? v2 : v3) << step;
    }
}

TEST_F(HostUserDir, DamagedFilesMoveToTheFirstFreeName)
{
    TempDir dir;
    const std::string path = dir / "kvn.config.json";
    char out[kUserPathMax];
    ASSERT_TRUE(WriteFile(path, "{"));
    // Moves the file aside instead of deleting it, and returns the new name for the caller to
    // report.
    ASSERT_TRUE(UserRenameDamagedFile(path.c_str(), out, sizeof out));
    EXPECT_EQ(std::string(out), path + ".damaged");
    // With .damaged and .damaged.1 both taken, the next file has to become .damaged.2; earlier
    // ones are not overwritten.
    ASSERT_TRUE(WriteFile(path + ".damaged.1", "old"));
    ASSERT_TRUE(WriteFile(path, "[,"));
    ASSERT_TRUE(UserRenameDamagedFile(path.c_str(), out, sizeof out));
    EXPECT_EQ(std::string(out), path + ".damaged.2");
    std::string text;
    ASSERT_TRUE(ReadFile(path + ".damaged.2", &text));
    EXPECT_EQ(text, "[,");
    // The original name is free again, so a new file can be written there.
    EXPECT_FALSE(FileExists(path));
    EXPECT_FALSE(UserRenameDamagedFile(path.c_str(), out, sizeof out));   // nothing to move
    EXPECT_STREQ(out, "");
    EXPECT_FALSE(UserRenameDamagedFile("", out, sizeof out));
}

}  // namespace
