// Finding the PC installation: candidates, the program and current folders, and Steam's
// library folders under a fake HOME.
#include "host/pcinstall.h"

#include "host/configfile.h"
#include "host/tests/hosttestsupport.h"
#include "host/tests/hostzip.h"

#include <SDL3/SDL_filesystem.h>
#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

namespace {

using hosttest::LogCapture;
using hosttest::SetEnv;
using hosttest::SettingsSandbox;
using kvntest::MakeDirs;
using kvntest::WriteFile;

// An installation folder with its scenes archive under the given spelling.
void MakeInstall(const std::string& folder, const std::string& scenes = "Scenes/TeskerAshenTally.ZIP")
{
    // Creates just the part before the slash, so scenes needs exactly one folder level. A failed
    // ASSERT here leaves this helper but not the calling test.
    ASSERT_TRUE(MakeDirs(folder + "/" + scenes.substr(0, scenes.find('/'))));
    // Two bytes are enough, because a folder is accepted by its archive's name and not by its
    // contents.
    ASSERT_TRUE(WriteFile(folder + "/" + scenes, "PK"));
}

// Fake HOME and a scratch working directory for one test; both are put back afterwards.
class HostPcInstall : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* home = SDL_getenv("HOME");
        // Copied before SetEnv, which may invalidate the pointer that SDL_getenv returned.
        m_savedHome = home ? home : "";
        SetEnv("HOME", (m_dir / "home").c_str());
        ASSERT_TRUE(MakeDirs(m_dir / "home"));
        char* cwd = SDL_GetCurrentDirectory();
        m_savedCwd = cwd ? cwd : "/";
        // SDL allocates the returned path, so it is freed once copied.
        SDL_free(cwd);
        ASSERT_TRUE(MakeDirs(m_dir / "cwd"));
        // The working directory belongs to the whole process, so the search sees it, and later
        // tests would too if TearDown did not put it back.
        ASSERT_EQ(chdir((m_dir / "cwd").c_str()), 0);
    }
    void TearDown() override
    {
        // Runs before the members are destroyed, so the process has left the temporary folder by
        // the time m_dir goes away.
        ASSERT_EQ(chdir(m_savedCwd.c_str()), 0);
        SetEnv("HOME", m_savedHome.c_str());
    }

    SettingsSandbox m_sandbox;
    kvntest::TempDir m_dir;
    std::string m_savedHome;
    std::string m_savedCwd;
};

TEST_F(HostPcInstall, CandidateFolders)
{
    struct SCase {
        const char* m_pszFolder;
        const char* m_pszScenes;   // null: none
        bool m_bConsole;
        bool m_bAccepted;
    };
    // Either case works for the S of Scenes and for the whole extension, but not SCENES or a
    // lower-case base name. Case h has a proper archive and is still refused, because TESKER3.ELF
    // lies beside it.
    const SCase cases[] = {
        {"a", "Scenes/TeskerAshenTally.ZIP", false, true},
        {"b", "Scenes/TeskerAshenTally.zip", false, true},
        {"c", "scenes/TeskerAshenTally.ZIP", false, true},
        {"d", "scenes/TeskerAshenTally.zip", false, true},
        {"e", "SCENES/TeskerAshenTally.zip", false, false},
        {"f", "Scenes/teskerashentally.zip", false, false},
        {"g", nullptr, false, false},
        {"h", "Scenes/TeskerAshenTally.ZIP", true, false},
    };
    for (const SCase& c : cases) {
        // An accepted folder stays in the settings, so without the reset the next refused case
        // would find the previous path instead of an empty one.
        SettingsResetAll();
        const std::string folder = m_dir / c.m_pszFolder;
        ASSERT_TRUE(MakeDirs(folder));
        if (c.m_pszScenes) {
            MakeInstall(folder, c.m_pszScenes);
        }
        if (c.m_bConsole) {
            ASSERT_TRUE(WriteFile(folder + "/TESKER3.ELF", "ELF"));
        }
        LogCapture log;
        // The two trailing slashes must be trimmed, as the stored path and the log line are
        // compared with the bare folder.
        EXPECT_EQ(TryPcInstallCandidate((folder + "//").c_str()), c.m_bAccepted) << c.m_pszFolder;
        EXPECT_EQ(std::string(Settings()->m_szPcInstall), c.m_bAccepted ? folder : "") << c.m_pszFolder;
        EXPECT_EQ(log.All(), c.m_bAccepted ? "settings: auto-detected PC installation at " + folder + "\n" : "");
    }
    SettingsResetAll();
    EXPECT_FALSE(TryPcInstallCandidate((m_dir / "a/Scenes/TeskerAshenTally.ZIP").c_str()));   // a file
    EXPECT_FALSE(TryPcInstallCandidate(""));
    EXPECT_FALSE(TryPcInstallCandidate(nullptr));
    EXPECT_FALSE(TryPcInstallCandidate(hosttest::Rooted(1100, 'x').c_str()));
}

TEST_F(HostPcInstall, SteamLibraryFromAFakeHome)
{
    // The library named by the list, written with doubled backslashes as Steam writes them.
    const std::string library = m_dir / "library two";
    const std::string install = library + "/steamapps/common/Tesker Ashen Tally";
    MakeInstall(install);
    std::string escaped;
    // Each slash becomes two backslashes, one escaping the other, so /a/b is written as \\a\\b.
    // The reader has to turn them back into slashes.
    for (char c : library)
        escaped += c == '/' ? std::string("\\\\") : std::string(1, c);
    // Entry 0 holds decoys: a folder that does not exist here, a label whose value contains a
    // quoted "path", and a key that merely begins with path. The real entry spells its key PATH,
    // so keys must match in any case.
    const std::string vdf = "\"libraryfolders\"\n{\n"
                            "\t\"0\"\n\t{\n\t\t\"path\"\t\t\"C:\\\\Program Files (x86)\\\\Steam\"\n"
                            "\t\t\"label\"\t\t\"say \\\"path\\\"\"\n\t\t\"pathological\"\t\"/nope\"\n\t}\n"
                            "\t\"1\"\n\t{\n\t\t\"PATH\"\t\t\"" + escaped + "\"\n\t}\n}\n";
    const std::string steam = m_dir / "home/.local/share/Steam/steamapps";
    ASSERT_TRUE(MakeDirs(steam));
    ASSERT_TRUE(WriteFile(steam + "/libraryfolders.vdf", vdf));
    LogCapture log;
    ASSERT_TRUE(SettingsDetectPcInstall());
    EXPECT_EQ(std::string(Settings()->m_szPcInstall), install);
    EXPECT_EQ(log.All(), "settings: auto-detected PC installation at " + install + "\n");

    // Already set: nothing is searched and nothing is logged.
    log.Clear();
    // False means that nothing new was detected, not that no installation is known.
    EXPECT_FALSE(SettingsDetectPcInstall());
    EXPECT_FALSE(SettingsDetectPcInstallInDir(m_dir.path().c_str()));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(HostPcInstall, SteamRootsInOrder)
{
    // Listed from the last searched to the first. The installations pile up, so each newly added
    // root has to win over those already there.
    const char* const roots[] = {"Library/Application Support/Steam", ".var/app/com.valvesoftware.Steam/.local/share/Steam",
                                 ".steam/steam", ".local/share/Steam"};
    for (const char* root : roots) {
        MakeInstall(m_dir / ("home/" + std::string(root) + "/steamapps/common/Tesker Ashen Tally"));
        SettingsResetAll();
        ASSERT_TRUE(SettingsDetectPcInstall()) << root;
        EXPECT_EQ(std::string(Settings()->m_szPcInstall),
                  m_dir / ("home/" + std::string(root) + "/steamapps/common/Tesker Ashen Tally"));
    }
    // The installations still exist under the fake home, but with HOME empty none of them may be
    // reached.
    SetEnv("HOME", "");
    SettingsResetAll();
    EXPECT_FALSE(SettingsDetectPcInstall());
}

TEST_F(HostPcInstall, ZipInTheCurrentDirectoryInAnyCase)
{
    const std::string zip = m_dir / "cwd/TESKER ashen Tally.Zip";
    ASSERT_TRUE(hosttest::MakeZip(zip, {"Tesker Ashen Tally/Scenes/TeskerAshenTally.zip"}));
    // Holds a proper archive under a name that does not end in .zip, so it must be ignored.
    ASSERT_TRUE(hosttest::MakeZip(m_dir / "cwd/Tesker Ashen Tally.zip.bak", {"Scenes/TeskerAshenTally.zip"}));
    LogCapture log;
    ASSERT_TRUE(SettingsDetectPcInstall());
    // The setting keeps the path of the ZIP itself, while SettingsPcInstall returns the folder
    // unpacked from it.
    EXPECT_EQ(std::string(Settings()->m_szPcInstall), zip);
    EXPECT_EQ(log.All(), "settings: auto-detected PC installation ZIP at " + zip + "\n");
    // The installation path of a ZIP is its folder in the cache.
    EXPECT_EQ(std::string(SettingsPcInstall()).rfind(m_sandbox.root() + "pc-zip-cache/", 0), 0u);
}

TEST_F(HostPcInstall, InsideOneDirectory)
{
    // Only a subfolder named after the game counts, in any case; the folder itself does not.
    const std::string dir = m_dir / "programs";
    MakeInstall(dir);
    EXPECT_FALSE(SettingsDetectPcInstallInDir(dir.c_str()));
    MakeInstall(dir + "/tesker ashen TALLY");
    // The trailing slash must not lead to a doubled one in the stored path.
    ASSERT_TRUE(SettingsDetectPcInstallInDir((dir + "/").c_str()));
    EXPECT_EQ(std::string(Settings()->m_szPcInstall), dir + "/tesker ashen TALLY");
    // For a plain folder the setting and the installation path are the same text, unlike for a
    // ZIP.
    EXPECT_STREQ(SettingsPcInstall(), Settings()->m_szPcInstall);
    // A ZIP that holds no installation is passed over for the folder.
    SettingsResetAll();
    ASSERT_TRUE(hosttest::MakeZip(dir + "/Tesker Ashen Tally.zip", {"readme.txt"}));
    // The differently spelled folder from above is still there, so the exact name also has to win
    // over it.
    MakeInstall(dir + "/Tesker Ashen Tally");
    ASSERT_TRUE(SettingsDetectPcInstallInDir(dir.c_str()));
    EXPECT_EQ(std::string(Settings()->m_szPcInstall), dir + "/Tesker Ashen Tally");
    SettingsResetAll();
    EXPECT_FALSE(SettingsDetectPcInstallInDir(""));
    EXPECT_FALSE(SettingsDetectPcInstallInDir(nullptr));
}

// The library list reader on its own.
bool Collect(const char* path, void* user)
{
    // Stores the path before deciding, so "stop" itself is in the list. Returning true ends the
    // reading.
    static_cast<std::vector<std::string>*>(user)->push_back(path);
    return std::string(path) == "stop";
}

TEST(HostSteamLibrary, ReadsPathValues)
{
    struct SCase {
        std::string m_Text;
        std::vector<std::string> m_Paths;
    };
    // A doubled backslash turns into a slash; before any other character the backslash is dropped,
    // so \path counts as the key path. A value cut off by the end of the text is still reported,
    // but a lone key is not. Values may be up to 1,023 characters long; a longer one is skipped
    // and reading goes on with the next.
    const SCase cases[] = {
        {"\"path\" \"a\" \"Path\"\t\"b\\\\c\" \"path\"\n\"d\"", {"a", "b/c"}},
        {"\"paths\" \"x\" \"pat\" \"y\" \"\\path\" \"z\"", {"z"}},
        {"\"path\" \"a\\\"b\\q\"", {"a\"bq"}},
        {"\"path\" \"stop\" \"path\" \"after\"", {"stop"}},
        {"\"path\" \"unterminated", {"unterminated"}},
        {"\"path", {}},
        {"\"path\" \"" + std::string(1024, 'l') + "\" \"path\" \"ok\"", {"ok"}},
        {"\"path\" \"" + std::string(1023, 'l') + "\"", {std::string(1023, 'l')}},
        {"", {}},
    };
    for (const SCase& c : cases) {
        std::vector<std::string> paths;
        // The text goes in with its length, and the return value tells whether the callback ended
        // the reading.
        const bool stopped = SteamLibraryForEachPath(c.m_Text.data(), c.m_Text.size(), Collect, &paths);
        EXPECT_EQ(paths, c.m_Paths) << c.m_Text.substr(0, 60);
        EXPECT_EQ(stopped, !paths.empty() && paths.back() == "stop");
    }
}

}  // namespace
