// Recognising a zipped PC installation.
#include "host/pcdata/pczip.h"

#include "host/tests/hosttestsupport.h"
#include "host/tests/hostzip.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PcDataZip, SourceNames)
{
    EXPECT_TRUE(PcZipSource("/games/Install.ZIP"));
    EXPECT_TRUE(PcZipSource("a.zip"));
    EXPECT_TRUE(PcZipSource("content://provider/doc"));
    EXPECT_FALSE(PcZipSource("/games/install"));
    EXPECT_FALSE(PcZipSource("zip"));
    EXPECT_FALSE(PcZipSource("/games/a.zip/"));
    EXPECT_FALSE(PcZipSource(nullptr));
}

TEST(PcDataZip, FindsTheInstallationInside)
{
    hosttest::SettingsSandbox sandbox;
    const kvntest::TempDir& dir = sandbox.dir();
    struct SCase {
        const char* m_pszName;
        std::vector<std::string> m_Members;
        bool m_bFound;
    };
    const SCase cases[] = {
        {"top.zip", {"Scenes/TeskerAshenTally.zip", "Movies/a.bik"}, true},
        {"folder.zip", {"Game/readme.txt", "Game/scenes/teskerashentally.ZIP"}, true},
        {"backslash.zip", {"Game\\Scenes\\TeskerAshenTally.zip"}, true},
        {"deep.zip", {"a/b/Scenes/TeskerAshenTally.zip"}, false},
        {"console.zip", {"Game/Scenes/TeskerAshenTally.zip", "Game/tesker3.elf"}, false},
        {"consoleelsewhere.zip", {"Game/Scenes/TeskerAshenTally.zip", "Other/TESKER3.ELF"}, true},
        {"nothing.zip", {"Scenes/Other.zip"}, false},
    };
    hosttest::ZipSpecs specs;
    for (const SCase& c : cases)
        specs.push_back({dir / c.m_pszName, c.m_Members});
    ASSERT_TRUE(hosttest::MakeZips(specs));
    std::string roots;
    for (const SCase& c : cases) {
        const std::string path = dir / c.m_pszName;
        const std::string root = PcZipRoot(path.c_str());
        if (!c.m_bFound) {
            EXPECT_EQ(root, "") << c.m_pszName;
            continue;
        }
        ASSERT_EQ(root.size(), sandbox.root().size() + 21) << c.m_pszName << ": " << root;
        EXPECT_EQ(root.rfind(sandbox.root() + "pc-zip-cache/", 0), 0u) << root;
        EXPECT_EQ(root.find_first_not_of("0123456789abcdef", root.size() - 8), std::string::npos) << root;
        EXPECT_EQ(roots.find(root), std::string::npos) << "two archives, one cache folder: " << root;
        roots += root + "\n";
        EXPECT_EQ(std::string(PcZipRoot(path.c_str())), root);   // the same every time
    }
    ASSERT_TRUE(kvntest::WriteFile(dir / "broken.zip", "PK not really"));
    EXPECT_STREQ(PcZipRoot((dir / "broken.zip").c_str()), "");
    EXPECT_STREQ(PcZipRoot((dir / "missing.zip").c_str()), "");
    EXPECT_STREQ(PcZipRoot(""), "");
}

TEST(PcDataZip, MemberCountLimit)
{
    hosttest::SettingsSandbox sandbox;
    const std::string fits = sandbox.dir() / "fits.zip";
    const std::string over = sandbox.dir() / "over.zip";
    kvntest::SProcessResult r = kvntest::RunPython(
        {"-c",
         "import shutil, sys, zipfile\n"
         "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
         "    z.writestr('Scenes/TeskerAshenTally.zip', 'x')\n"
         "    for i in range(15999): z.writestr('f/%d' % i, '')\n"
         "shutil.copy(sys.argv[1], sys.argv[2])\n"
         "with zipfile.ZipFile(sys.argv[2], 'a') as z: z.writestr('g', '')\n",
         fits, over});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_STRNE(PcZipRoot(fits.c_str()), "");
    EXPECT_STREQ(PcZipRoot(over.c_str()), "");
}

}  // namespace
